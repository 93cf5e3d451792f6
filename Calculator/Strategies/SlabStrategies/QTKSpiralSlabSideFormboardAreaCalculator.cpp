/*
 * Measures the exact edge formwork area and edge length of a spiral slab from its spiral
 * properties, and registers both beside the deduction rule that the header builds on the slab
 * family.
 */
#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabSideFormboardAreaCalculator.h"

#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/Runtime/Assert.h"

double TQTKSpiralSlabOriginalSideFormboardArea::Calculate(const RecordRef& subject, const RecordRef&,
                                                          const TableSourceRef&, const TableSourceRef&)
{
    // Detail mode stores the edge calculator before the area is measured; the returned figure
    // still comes from the spiral properties, not from that calculator's facets.
    QTK_ASSERT(subject);
    if (GIsDetailMode)
        StoreSpiralSlabSideFormboardCalc(subject.get());
    return GetSpiralSideFormboardArea(KeepSpiralProps(subject.get()));
}

double TQTKSpiralSlabOriginalSideFormboardLength::Calculate(const RecordRef& subject, const RecordRef&,
                                                            const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject);
    return GetSpiralSideFormboardLength(KeepSpiralProps(subject.get()));
}

void RegisterSpiralSlabSideFormboardAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKSpiralSlabOriginalSideFormboardArea);
    QTK_REGISTER(registry, TQTKSpiralSlabOriginalSideFormboardLength);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductSideFormboardArea);
}
