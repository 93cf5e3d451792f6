/*
 * Measures a spiral slab's soffit and registers the rules that take its neighbours off it. The
 * original area rule has to run before the deductions, because it replaces the slab's area
 * calculator and with it whatever had already been taken off. A deduction that finds no calculator
 * builds one itself.
 */
#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabAreaCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Strategies/SlabStrategies/QTKSlabCalcCommon.h"
#include "Host/Runtime/Assert.h"

double TQTKSpiralSlabOriginalArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                             const TableSourceRef&)
{
    QTK_ASSERT(subject);
    // The result is the integrated area, not the sum of the facets; the calculator stored on the
    // way carries the ratio between the two for the deductions.
    return CalcSpiralSlabOriginalArea(subject.get());
}

bool TQTKSpiralSlabDeductExternalTieBeamArea::Deducts(IRDXRecord* tieBeam) const
{
    return IsExternalTieBeam(tieBeam);
}

void RegisterSpiralSlabAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKSpiralSlabOriginalArea);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductAreaByFact);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductExternalTieBeamArea);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductAreaByArea);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductAreaByDot3M2);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductAreaBy1M2);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductAreaBy5M2);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductAreaAddSideArea);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductAreaAddSideAreaByArea);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductAreaAddSideAreaByDot3M2);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductAreaAddSideAreaBy1M2);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductAreaAddSideAreaBy5M2);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductOutBeamArea);
}
