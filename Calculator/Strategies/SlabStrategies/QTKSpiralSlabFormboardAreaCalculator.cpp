/*
 * Gives the formwork area of a spiral slab's underside and registers the rules that work on it.
 * Calculate returns the exact area, while the deduction classes take their arithmetic from the
 * slab rules and swap in the spiral slab's calculator.
 */
#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabFormboardAreaCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Host/Runtime/Assert.h"

double TQTKSpiralSlabCustomFormboardArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                    const TableSourceRef&)
{
    QTK_ASSERT(subject);
    return CalcSpiralSlabOriginalArea(subject.get());
}

void RegisterSpiralSlabFormboardAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKSpiralSlabCustomFormboardArea);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductFormboardAreaByFact);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductBrickStoneFormboardAreaWithoutFillerWallAndPartitionWall);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductBeamFormboardArea);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductFormboardAreaAddSideArea);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductFormboardAreaAddSideAreaByArea);
    // SizeLimit is in mm²: an opening of 0.5 m² is 500,000, above the 300,000 of this rule but
    // below the 1,000,000 and 5,000,000 of the next two.
    QTK_REGISTER(registry, TQTKSpiralSlabDeductFormboardAreaAddSideAreaByDot3M2);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductFormboardAreaAddSideAreaBy1M2);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductFormboardAreaAddSideAreaBy5M2);
}
