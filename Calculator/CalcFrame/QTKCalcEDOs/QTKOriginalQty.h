// Original quantities that no rule computes: the host reads them from the
// calculator the element object carries (a wall's volume and faces, a
// column's volume and side faces, an insulating wall layer's and a strip
// foundation unit's, a trench unit's and a parapet's volume, an insulating
// layer's and a skirting's areas), by the quantity record's id.
#pragma once

#include <optional>

#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"

class IQTKCalculatorEDO;

// The quantity id of an insulating wall layer's volume.
inline constexpr int CQTKInsulatingUnitQtyVolume = 861;
// The quantity ids of a strip foundation unit's volume.
inline constexpr int CQTKStripFDUnitQtyVolume = 411;
inline constexpr int CQTKStripFDUnitQtyVolumeAlt = 631;
// The quantity ids of a trench unit's volume.
inline constexpr int CQTKTrenchUnitQtyVolume = 580;
inline constexpr int CQTKTrenchUnitQtyVolumeAlt = 634;
// The quantity id of an insulating layer's area.
inline constexpr int CQTKInsulatingLayerQtyArea = 334;
// The quantity id of a parapet's volume.
inline constexpr int CQTKParapetQtyVolume = 47;

// The quantity ids of a skirting's plastering and block areas.
inline constexpr int CQTKSkirtQtyPlasteringArea = 572;
inline constexpr int CQTKSkirtQtyBlockArea = 573;
inline constexpr int CQTKSkirtQtyPlasteringAreaAlt = 576;
inline constexpr int CQTKSkirtQtyBlockAreaAlt = 577;

// The quantity (mm, mm², mm³) of the element object's calculator for a bill
// item id; none when the object carries no calculator for it.
std::optional<double> GetOriginalQtyByQtyId(IQTKCalculatorEDO* edo, int qtyId);
