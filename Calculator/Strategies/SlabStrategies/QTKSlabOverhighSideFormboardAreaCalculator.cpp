/*
 * Measures the weighted over-height formwork at a slab's edges and takes the elements that touch
 * them off it. The measuring rule and the deductions all reach the pieces through
 * GetOrBuildSlabOverhighSideFormboard, so they work on the same stored calculator. A deduction
 * holds the element's original solid, cuts it from the pieces and returns what Subtract reports.
 * SideKinds settles which faces go, except for a neighbouring slab, where the kinds are fixed.
 */
#include "Calculator/Strategies/SlabStrategies/QTKSlabOverhighSideFormboardAreaCalculator.h"

#include <memory>

#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKOverhighExprHandler.h"
#include "Calculator/Strategies/SlabStrategies/QTKSlabCalcCommon.h"
#include "Calculator/Strategies/SlabStrategies/QTKSlabOverhighCalcBuilder.h"
#include "Calculator/Strategies/SlabStrategies/QTKSlabSideFormboardAreaCalculator.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

// The deductions come through this virtual, so a descendant can point them at other pieces; the
// measuring rule calls the builder itself and would not follow such an override.
std::shared_ptr<TVRMOverhighShellCalc3d> TQTKSlabCustomOverhighSideFormboardArea::OverhighSideFormboardOf(
    const RecordRef& subject, const TableSourceRef& business, const TableSourceRef& ruleContext) const
{
    return GetOrBuildSlabOverhighSideFormboard(subject, business, ruleContext);
}

int TQTKSlabCustomOverhighSideFormboardArea::SideKinds(IRDXRecord* slab, IRDXRecord* element,
                                                       const TableSourceRef& ruleContext) const
{
    return SlabSideFormboardKinds(slab, element, ruleContext);
}

double TQTKSlabOriginalOverhighSideFormboardArea::Calculate(const RecordRef& subject, const RecordRef&,
                                                            const TableSourceRef& business,
                                                            const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    const std::shared_ptr<TVRMOverhighShellCalc3d> calc =
        GetOrBuildSlabOverhighSideFormboard(subject, business, ruleContext);
    // Read before the calculator goes to the expression handler, so the returned figure cannot
    // depend on what the handler does with it.
    const double result = calc->GetArea();
    TQTKOverhighExprHandler::BuildOverhighSideFormboardExpr(subject.get(), ruleContext, calc.get());
    return result;
}

double TQTKSlabDeductOverhighSideFormboardArea::Calculate(const RecordRef& subject, const RecordRef& object,
                                                          const TableSourceRef& business,
                                                          const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    // Asked first, so an object that is ruled out returns 0 without causing the pieces to be
    // built.
    if (!Deducts(object.get()))
        return 0.0;
    const std::shared_ptr<TVRMOverhighShellCalc3d> calc = OverhighSideFormboardOf(subject, business, ruleContext);
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get());
    // Without a solid nothing is cut, though the pieces have been fetched by now and stay on the
    // slab for the next rule.
    if (!solid)
        return 0.0;
    return calc->Subtract(*solid, object.get(), SideKinds(subject.get(), object.get(), ruleContext));
}

bool TQTKSlabDeductCrocreteWallOverhighSideFormboardArea::Deducts(IRDXRecord* wall) const
{
    // Judged by the wall's drawing object; for any other wall Calculate returns 0 and leaves the
    // pieces alone.
    return IsConcreteElement(GetRecordDrawObj(wall));
}

double TQTKSlabDeductSlabOverhighSideFormboardArea::Calculate(const RecordRef& subject, const RecordRef& object,
                                                              const TableSourceRef& business,
                                                              const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    // One Subtract runs for the solid and one for each skin, all on this calculator and under the
    // neighbour's record.
    const std::shared_ptr<TVRMOverhighShellCalc3d> calc = OverhighSideFormboardOf(subject, business, ruleContext);
    // The faces flush with the neighbour's go too, whichever formwork comes first.
    return SubtractSlabWithSkins(object.get(),
                                 [&](const TVRMPolyhedron3d& solid) { return calc->Subtract(solid, object.get(), 3); });
}

void RegisterSlabOverhighSideFormboardAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKSlabCustomOverhighSideFormboardArea);
    QTK_REGISTER(registry, TQTKSlabOriginalOverhighSideFormboardArea);
    QTK_REGISTER(registry, TQTKSlabDeductOverhighSideFormboardArea);
    QTK_REGISTER(registry, TQTKSlabDeductBlockWallOverhighSideFormboardArea);
    QTK_REGISTER(registry, TQTKSlabDeductCrocreteWallOverhighSideFormboardArea);
    QTK_REGISTER(registry, TQTKSlabDeductSlabOverhighSideFormboardArea);
}
