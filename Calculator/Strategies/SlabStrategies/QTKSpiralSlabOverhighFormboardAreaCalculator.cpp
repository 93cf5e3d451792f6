/*
 * Supplies the over-height soffit area of a spiral slab and the pieces its deduction rules work
 * on. The original rule and the deductions go through the same stored calculator, so whichever
 * runs first has it built and the others reuse it. An opening's sides take another path: they are
 * cut afresh on each call and not put in that store.
 */
#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabOverhighFormboardAreaCalculator.h"

#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKOverhighExprHandler.h"
#include "Calculator/Strategies/SlabStrategies/QTKSlabCalcCommon.h"
#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabCalcCommon.h"
#include "Calculator/Strategies/SlabStrategies/QTKSpiralSlabOverhighCalcBuilder.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

// The deduction template in the header reaches the stored pieces through this function, so the
// header needs no knowledge of the builder.
std::shared_ptr<TVRMOverhighShellCalc3d> GetSpiralSlabOverhighFormboard(const RecordRef& subject,
                                                                        const TableSourceRef& business,
                                                                        const TableSourceRef& ruleContext)
{
    return GetOrBuildSpiralSlabOverhighFormboard(subject, business, ruleContext);
}

std::unique_ptr<TVRMOverhighShellCalc3d> BuildSpiralSlabOpeningSidePieces(const RecordRef& subject,
                                                                          const TableSourceRef& business,
                                                                          const TableSourceRef& ruleContext,
                                                                          const TVRMPolyhedron3d& slab,
                                                                          const TVRMPolyhedron3d& opening)
{
    // The builder is made anew to apply the same elevation cuts and weights to the sides as to the
    // soffit. The ratio is 1.0 because exact over faceted corrects the helicoid's facets and has
    // no bearing on an opening's sides: with a soffit ratio of 1.02, sides of 2 m² would wrongly
    // be given back as 2.04 m².
    TQTkSpiralSlabOverhighFormboardCalcBuilder builder(subject, business, ruleContext);
    return builder.BuildShellCalc(*BuildSideShellInSlab(slab, opening, false), 1.0);
}

double TQTKSpiralSlabCustomOverhighFormboardArea::Calculate(const RecordRef& subject, const RecordRef&,
                                                            const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject);
    // The whole soffit, with no height test and no weights, so a slab that is not over height
    // still gets its full area from this rule.
    return CalcSpiralSlabOriginalArea(subject.get());
}

double TQTKSpiralSlabOriginalOverhighFormboardArea::Calculate(const RecordRef& subject, const RecordRef&,
                                                              const TableSourceRef& business,
                                                              const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    const std::shared_ptr<TVRMOverhighShellCalc3d> calc =
        GetOrBuildSpiralSlabOverhighFormboard(subject, business, ruleContext);
    // The expression is built from the same calculator that yields the returned area, so the text
    // and the number describe the same pieces. For a slab that is not over height that calculator
    // is empty but still present, and the call goes through with it.
    TQTKOverhighExprHandler::BuildOverhighExpr(subject.get(), ruleContext, calc.get());
    return calc->GetArea();
}

bool TQTKSpiralSlabDeductConcreteWallOverhighFormboardAreaByFact::Deducts(IRDXRecord* wall) const
{
    // The wall's material decides, read from its draw object; the rest of the deduction is
    // inherited from the ByFact rule.
    return IsConcreteElement(GetRecordDrawObj(wall));
}

void RegisterSpiralSlabOverhighFormboardAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKSpiralSlabCustomOverhighFormboardArea);
    QTK_REGISTER(registry, TQTKSpiralSlabOriginalOverhighFormboardArea);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductOverhighFormboardAreaByFact);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductBeamOverhighFormboardArea);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductConcreteWallOverhighFormboardAreaByFact);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductBlockWallOverhighFormboardAreaByFact);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductBlockWallOverhighFormboardAreaWithoutFillerWallAndPartitionWall);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductOverhighFormboardAreaAddSideArea);
    // This class sets no limit of its own; the three after it differ from it in SizeLimit alone.
    // An opening of 2 m² is 2,000,000 mm², above the limits of the 0.3 and 1 m² rules but below
    // the 5,000,000 of the last.
    QTK_REGISTER(registry, TQTKSpiralSlabDeductOverhighFormboardAreaAddSizeByArea);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductOverhighFormboardAreaAddSizeByDot3M2);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductOverhighFormboardAreaAddSizeBy1M2);
    QTK_REGISTER(registry, TQTKSpiralSlabDeductOverhighFormboardAreaAddSizeBy5M2);
}
