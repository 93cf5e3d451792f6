/*
 * Measures a courtyard's plan polygon by area or by perimeter. TQTKCourtyardMeasureBase::Calculate
 * runs the common path: it fetches the polygon, calls Measure, then WriteExpr for a result above
 * the tolerance, and last adds the plan detail with the text from DetailText. The two derived
 * rules supply just these three steps.
 */
#include "Calculator/Strategies/OtherElementStrategies/QTKCourtyardCalculator.h"

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorExprFlatEdge.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKCourtyardCalcEDOIntf.h"
#include "Calculator/Strategies/OtherElementStrategies/QTKPlanPolygonDetail.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/Runtime/Interface.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CTol = 0.0010123456789;

}  // namespace

double TQTKCourtyardMeasureBase::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                           const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const Ref<IQTKCourtyardCalcEDO> courtyard = RefCast<IQTKCourtyardCalcEDO>(GetCalcEDO(subject, true));
    // An element of another kind is an error and throws, while a courtyard that has no plan
    // polygon simply measures 0.
    if (!courtyard)
        throw EIntfCastError("element " + std::to_string(subject->GetID()) + " is no courtyard");
    const TVRMMultiPolygon2d* plan = courtyard->GetPlanPolygon();
    if (!plan)
        return 0.0;
    const double measure = Measure(*plan);
    if (GreaterThan(measure, 0.0, CTol))
        WriteExpr(subject.get(), measure);
    // Added for a measure of 0 as well, unlike the formula above.
    AddPlanPolygonOriginalDetail(subject.get(), *plan, DetailText(measure));
    return measure;
}

double TQTKCourtyardArea::Measure(const TVRMMultiPolygon2d& plan) const
{
    return plan.Area();
}

void TQTKCourtyardArea::WriteExpr(IRDXRecord* courtyard, double) const
{
    // The area formula is built from the courtyard alone, so the measure is not passed on; the
    // perimeter formula does take it.
    BuildCourtyardAreaExpr(courtyard);
}

std::string TQTKCourtyardArea::DetailText(double measure) const
{
    return MM2ToM2(measure);
}

double TQTKCourtyardPerimeter::Measure(const TVRMMultiPolygon2d& plan) const
{
    return plan.Perimeter();
}

void TQTKCourtyardPerimeter::WriteExpr(IRDXRecord* courtyard, double measure) const
{
    BuildCourtyardPerimeterExpr(courtyard, measure);
}

std::string TQTKCourtyardPerimeter::DetailText(double measure) const
{
    return MMToM(measure);
}

// The base is left out, as its own Measure gives 0 for each plan.
void RegisterCourtyardRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKCourtyardArea);
    QTK_REGISTER(registry, TQTKCourtyardPerimeter);
}
