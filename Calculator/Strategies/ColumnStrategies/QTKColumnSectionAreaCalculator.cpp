/*
 * Measures a column's cross-section from the polygon of its point shape and hands that same
 * polygon to the formula builder, so the number and the formula describe one figure.
 */
#include "Calculator/Strategies/ColumnStrategies/QTKColumnSectionAreaCalculator.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprBeam.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"

double TQTKColumnSectionArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                        const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const auto* shape = FastCast<const IQTKPointShape>(GetMeasuredShape(subject.get()));
    // A measured shape that is no point shape gives 0. The return comes before the formula is
    // built, so such a column gets no formula from here.
    if (!shape)
        return 0.0;
    const TVRMMultiPolygon2d& section = shape->GetPolygon();
    const double area = section.Area();
    BuildSectionAreaExpr(subject.get(), &section);
    return area;
}

void RegisterColumnSectionAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKColumnSectionArea);
}
