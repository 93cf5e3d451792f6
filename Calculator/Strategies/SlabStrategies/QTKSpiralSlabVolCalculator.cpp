/*
 * Measures the plan area and the undeducted volume of a spiral slab by formula from its spiral
 * properties, and registers them with the thickness and deduction rules, whose work is inherited
 * from the general slab rules.
 */
#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabVolCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabCalcCommon.h"
#include "Host/Runtime/Assert.h"

double TQTKSpiralSlabExpandingArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                              const TableSourceRef&)
{
    QTK_ASSERT(subject);
    return GetSpiralPlanArea(KeepSpiralProps(subject.get()));
}

double TQTKSpiralSlabOriginalVol::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                            const TableSourceRef&)
{
    QTK_ASSERT(subject);
    // One set of properties supplies both factors, so area and thickness belong to the same state
    // of the slab. A plan area of 3,000,000 mm² with a thickness of 120 mm gives 360,000,000 mm³,
    // or 0.36 m³.
    const TQTKSpiralSlabGeometry spiral = KeepSpiralProps(subject.get());
    return GetSpiralPlanArea(spiral) * spiral.thickness;
}

void RegisterSpiralSlabVolRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKSpiralSlabExpandingArea);
    QTK_REGISTER(registry, TQTKSpiralSlabOriginalVol);
    QTK_REGISTER(registry, TQTKSpiralSlabThickness);
    QTK_REGISTER(registry, TQTKSpiralSlabVolDeductByFact);
    QTK_REGISTER(registry, TQTKSpiralSlabVolDeductCroctereExternalWallByFact);
    QTK_REGISTER(registry, TQTKSpiralSlabVolDeductByArea);
    QTK_REGISTER(registry, TQTKSpiralSlabVolDeductByDot3M2);
    QTK_REGISTER(registry, TQTKSpiralSlabVolDeductBy1M2);
    QTK_REGISTER(registry, TQTKSpiralSlabVolDeductByDot05M2);
    QTK_REGISTER(registry, TQTKSpiralSlabVolDeductByVol);
    QTK_REGISTER(registry, TQTKSpiralSlabVolDeductByDot05M3);
    QTK_REGISTER(registry, TQTKSpiralSlabVolDeductOutBeam);
}
