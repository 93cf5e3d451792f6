#include "Calculator/Strategies/Common/QTKSizeLimit.h"

#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/VRM/VRMCommon2d.h"

bool IsAboveSizeLimit(double measure, std::optional<double> limit)
{
    return limit && !LessEqualThan(measure, *limit);
}

double GetPlanOutlineArea(IRDXRecord* record)
{
    // An element given only by a solid has no outline: it fails naming the element.
    const IQTKShape* shape = GetMeasuredShape(record);
    return shape ? shape->GetOutline().Area() : 0.0;
}

bool IsPlanAreaAboveLimit(IRDXRecord* record, std::optional<double> limit)
{
    return limit && IsAboveSizeLimit(GetPlanOutlineArea(record), limit);
}
