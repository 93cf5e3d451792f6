/*
 * Supplies the over-height volume of a spiral slab and registers the rules of that family. The
 * original rule reads the total from the slab's stored solid calculator, and the volume target
 * wraps the same one. Unlike the formwork, the pieces get no area correction: the volume builder
 * never changes the ratio from 1.0.
 */
#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabOverhighVolCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKOverhighExprHandler.h"
#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabOverhighCalcBuilder.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/Assert.h"

// Wraps the stored calculator and not a fresh build, so a rule using the target starts from the
// pieces the original volume is read from.
TQTKVolumeTarget GetOrBuildSpiralSlabOverhighVolumeTarget(const RecordRef& subject, const TableSourceRef& business,
                                                          const TableSourceRef& ruleContext)
{
    return TQTKVolumeTarget(GetOrBuildSpiralSlabOverhighVolume(subject, business, ruleContext));
}

double TQTKSpiralSlabOriginalOverhighVol::Calculate(const RecordRef& subject, const RecordRef&,
                                                    const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    const std::shared_ptr<TVRMOverhighSolidCalc3d> calc =
        GetOrBuildSpiralSlabOverhighVolume(subject, business, ruleContext);
    // The expression and the returned volume come from one calculator, so they agree. It is used
    // without a null test, relying on the store to hand back an empty calculator for a slab that
    // is not over height.
    TQTKOverhighExprHandler::BuildOverhighExpr(subject.get(), ruleContext, calc.get());
    return calc->GetVolume();
}

void RegisterSpiralSlabOverhighVolRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKSpiralSlabCustomOverhighVol);
    QTK_REGISTER(registry, TQTKSpiralSlabOriginalOverhighVol);
    QTK_REGISTER(registry, TQTKSpiralSlabOverhighVolDeductByFact);
    QTK_REGISTER(registry, TQTKSpiralSlabOverhighVolDeductConcreteExternalWallByFact);
    QTK_REGISTER(registry, TQTKSpiralSlabOverhighVolDeductByArea);
    QTK_REGISTER(registry, TQTKSpiralSlabOverhighVolDeductByDot3M2);
    QTK_REGISTER(registry, TQTKSpiralSlabOverhighVolDeductBy1M2);
    QTK_REGISTER(registry, TQTKSpiralSlabOverhighVolDeductByDot05M2);
    QTK_REGISTER(registry, TQTKSpiralSlabOverhighVolDeductBy5M2);
    QTK_REGISTER(registry, TQTKSpiralSlabOverhighVolDeductByVol);
    QTK_REGISTER(registry, TQTKSpiralSlabOverhighVolDeductByDot05M3);
    QTK_REGISTER(registry, TQTKSpiralSlabOverhighVolDeductOutBeam);
}
