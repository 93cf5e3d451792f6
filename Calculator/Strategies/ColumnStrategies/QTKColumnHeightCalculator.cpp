/*
 * Measures a column along its axis: the full height from its calculated elevations, and the length
 * of centre line that a neighbour's solid removes. The second rule shortens the line held by the
 * column object, so its result depends on the neighbours already cut.
 */
#include "Calculator/Strategies/ColumnStrategies/QTKColumnHeightCalculator.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKColumnCalcCommon.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronLines3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;

}  // namespace

double TQTKColumnOriginalHeight::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                           const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const Ref<IQTKColumnCalculatorEDO> column = GetColumnEdo(subject.get());
    const double height = column->GetCalcTopElev() - column->GetCalcBottomElev();
    // Negative differences end here too: bottom 3000 and top 2990 give -10, returned as 0.
    return LessThan(height, 1.0, CLengthTol) ? 0.0 : height;
}

double TQTKColumnVolHeightDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                  const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject);
    QTK_ASSERT(object);
    TVRMPolyhedronLines3d* line = GetColumnEdo(subject.get())->GetCenterLine3d();
    const Ref<IQTKPolyhedron3dIntf> solid = GetOriginalSolidHolder(object.get());
    if (!line || !solid)
        return 0.0;
    // The length must be read before the cut, which changes the line itself: 3000 before and 2600
    // after returns 400.
    const double before = line->GetLength();
    line->Subtract(*solid->GetPolyhedron(), true);
    return before - line->GetLength();
}

void RegisterColumnHeightRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKColumnOriginalHeight);
    QTK_REGISTER(registry, TQTKColumnVolHeightDeductByFact);
}
