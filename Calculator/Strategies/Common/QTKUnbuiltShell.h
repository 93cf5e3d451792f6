// A formwork kind that the item's original rules have not built. In a bill
// item made of several kinds, a deduction takes off only what the item's
// originals built: one run before the original of a kind finds (and stores)
// an empty shell of this class for it, takes nothing off it and answers 0;
// the kind's original rule then builds the real shell in its place.
#pragma once

#include <memory>

#include "Host/QTKCommon/QTKShellCalc3d.h"

class TQTKUnbuiltShellCalc final : public TQTKShellCalc3d {
public:
    // Empty, booked under the element's record at factor 1; it writes no
    // original detail (it measures nothing).
    explicit TQTKUnbuiltShellCalc(RecordRef record);
};

// A calculator an original rule built (not nil, not an unbuilt placeholder).
bool IsBuiltShellCalc(const std::shared_ptr<TQTKShellCalc3d>& calc);
