// The external-wall information of each floor, as the host keeps it for a
// calculation session: the loops that the axis lines of a floor's external
// walls ("InnerOuterFlag" 1) close, and for each loop edge the wall standing
// on it. Rules grow these loops to the walls' outer faces for the building
// outline (external wall faces, aprons, rafts, column finishes).
//
// Built once before a session starts and read-only afterwards.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Host/QTKCommon/QTKCalculatorCommonData.h"

class IQTKElementDrawObj;
class IRDXTable;
class TQTKElementModel;

using TQTKExternalWallWarning = std::function<void(std::string_view message)>;

// Per floor, the closed loops of its external walls' axes, found by the region
// search: outer rings counter-clockwise, a ring standing inside another (a
// courtyard) clockwise as a hole of it. Edge i of a ring carries the wall on
// it and the flag set when that wall runs against the ring, so that the edge
// moved by "AxisOffset" (flag) or "Thickness" - "AxisOffset" away from the
// region lies on the wall's outer face. An edge lying on two collinear walls
// is one edge per wall; an arc wall gives an arc edge. A floor whose external
// walls close no loop gets information without rings and one warning naming
// the floor (by its "Name" in Floors, else its id) and its walls; one whose
// loops leave some of its external walls off them, a warning naming those; a
// floor without external walls gets neither. External walls without a storey
// close no loop: floor 0's information lists them, one edge each, with no
// outline, and a warning names them. A floor with an external wall the reader refused (no
// shape) has its loops unknown: its information holds no loops but the refused wall (the
// first by id), and a warning names it. The floors are searched side by side on
// up to `threads` threads (the calling one among them); the warnings come in
// floor order.
std::shared_ptr<const TQTKFloorExternalInfoContr> BuildFloorExternalInfos(
    const std::vector<const IQTKElementDrawObj*>& elements, const IRDXTable* floors,
    const TQTKExternalWallWarning& warn = {}, size_t threads = 1);
// The same for every element of a model (floor names from its "Floor" table).
std::shared_ptr<const TQTKFloorExternalInfoContr> BuildFloorExternalInfos(const TQTKElementModel& model,
                                                                          const TQTKExternalWallWarning& warn = {},
                                                                          size_t threads = 1);
