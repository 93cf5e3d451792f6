/*
 * Supplies the over-height edge formwork of a spiral slab and registers its rules. The original
 * rule and the deductions draw on one stored calculator of side and end pieces, built by whichever
 * needs it first.
 */
#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabOverhighSideFormboardAreaCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKOverhighExprHandler.h"
#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabOverhighCalcBuilder.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"

// Called by the header's rule template, which puts these pieces in place of the ones the inherited
// slab rule would use.
std::shared_ptr<TVRMOverhighShellCalc3d> GetSpiralSlabOverhighSideFormboard(const RecordRef& subject,
                                                                            const TableSourceRef& business,
                                                                            const TableSourceRef& ruleContext)
{
    return GetOrBuildSpiralSlabOverhighSideFormboard(subject, business, ruleContext);
}

double TQTKSpiralSlabOriginalOverhighSideFormboardArea::Calculate(const RecordRef& subject, const RecordRef&,
                                                                  const TableSourceRef& business,
                                                                  const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    const std::shared_ptr<TVRMOverhighShellCalc3d> calc =
        GetOrBuildSpiralSlabOverhighSideFormboard(subject, business, ruleContext);
    // The area is returned as it stands, because each piece already carries its weight and the
    // edge ratio; scaling it again here would count them twice.
    TQTKOverhighExprHandler::BuildOverhighExpr(subject.get(), ruleContext, calc.get());
    return calc->GetArea();
}

void RegisterSpiralSlabOverhighSideFormboardAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKSpiralSlabCustomOverhighSideFormboardArea);
    QTK_REGISTER(registry, TQTKSpiralSlabOriginalOverhighSideFormboardArea);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductOverhighSideFormboardArea);
    // Adds nothing to its parent's behaviour, but is a class of its own and so needs its own
    // registration.
    QTK_REGISTER(registry, TQTKSpiralSlabDeductBlockWallOverhighSideFormboardArea);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductSlabOverhighSideFormboardArea);
}
