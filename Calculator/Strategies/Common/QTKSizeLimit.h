// Size tests of the limited rules: an opening, a hole or a point element is
// taken off only when its measure is above the limit the rule names (0.1,
// 0.3 m² and the like). Areas are mm².
#pragma once

#include <optional>

class IRDXRecord;

// A measure is above a size limit: at the limit (within the length
// tolerance) it is not; without a limit nothing is.
bool IsAboveSizeLimit(double measure, std::optional<double> limit);
// The area of the element's plan outline (its shape's outline), mm².
double GetPlanOutlineArea(IRDXRecord* record);
// The element's plan outline area is above the limit.
bool IsPlanAreaAboveLimit(IRDXRecord* record, std::optional<double> limit);
