/*
 * Measures the over-height formwork area of a slab and takes neighbouring elements off it. The
 * rules for one slab work on a single shared calculator, built by whichever rule comes first, so a
 * subtraction made by one is seen by those after it. The original rule returns its area and writes
 * the formula; a deduction returns the area it removed as a positive number. Opening rules then
 * count the opening's sides inside the slab as formwork again, which lowers their result. A slab
 * that is not over height has an empty calculator.
 */
#include "Calculator/Strategies/SlabStrategies/QTKSlabOverhighFormboardAreaCalculator.h"

#include <memory>

#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKOverhighExprHandler.h"
#include "Calculator/Strategies/SlabStrategies/QTKSlabCalcCommon.h"
#include "Calculator/Strategies/SlabStrategies/QTKSlabOverhighCalcBuilder.h"
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

constexpr int CWallType = 0;
// Both superposition kinds together: the faces an element touches and those flush with its own.
// The beam rule passes 1, contact alone.
constexpr int CContactAndFlushKinds = 3;

}  // namespace

std::shared_ptr<TVRMOverhighShellCalc3d> TQTKSlabCustomOverhighFormboardArea::OverhighFormboardOf(
    const RecordRef& subject, const TableSourceRef& business, const TableSourceRef& ruleContext) const
{
    // A deduction may run before the original rule: the calculator is then built here and found by
    // the original rule later.
    return GetOrBuildSlabOverhighFormboard(subject, business, ruleContext);
}

int TQTKSlabCustomOverhighFormboardArea::FormboardKinds(IRDXRecord* slab, IRDXRecord* element,
                                                        const TableSourceRef& ruleContext) const
{
    return SlabFormboardKinds(slab, element, ruleContext);
}

std::unique_ptr<TVRMOverhighShellCalc3d> TQTKSlabCustomOverhighFormboardArea::BuildOpeningSidePieces(
    const RecordRef& subject, const TableSourceRef& business, const TableSourceRef& ruleContext,
    const TVRMPolyhedron3d& slab, const TVRMPolyhedron3d& opening) const
{
    // A second builder: the slab's top stays the one the first builder left.
    TQTkSlabOverhighFormboardCalcBuilder builder(subject, business, ruleContext);
    // Cut with the slab's own elevations, so the sides get the same layers and weights as the rest
    // of its formwork. If the slab is not over height the result is empty and nothing is given
    // back.
    return builder.BuildShellCalc(*BuildSideShellInSlab(slab, opening, builder.GetSlab().IsCurvedFaceShape()));
}

// Takes one element off the shared calculator and returns the area removed. Each call changes that
// calculator, so the result depends on which elements were taken off before.
double TQTKSlabCustomOverhighFormboardArea::SubtractByFact(const RecordRef& subject, const RecordRef& element,
                                                           const TableSourceRef& business,
                                                           const TableSourceRef& ruleContext) const
{
    const std::shared_ptr<TVRMOverhighShellCalc3d> calc = OverhighFormboardOf(subject, business, ruleContext);
    const int kinds = FormboardKinds(subject.get(), element.get(), ruleContext);
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(element.get());
    // A concrete wall goes through the wall helper, which is told only whether flush faces go too:
    // kinds 3 gives true, any other value false. An element without a draw object takes the
    // general path below.
    if (drawObj && drawObj->GetElementTypeID() == CWallType && IsConcreteElement(drawObj))
        return SubtractWallFromOverhighShell(*calc, element.get(), kinds == CContactAndFlushKinds);
    // The shared pointer keeps the solid alive while it is subtracted. An element without a solid
    // removes nothing and gives 0.
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(element.get());
    return solid ? calc->Subtract(*solid, element.get(), kinds) : 0.0;
}

double TQTKSlabOriginalOverhighFormboardArea::Calculate(const RecordRef& subject, const RecordRef&,
                                                        const TableSourceRef& business,
                                                        const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    const std::shared_ptr<TVRMOverhighShellCalc3d> calc =
        GetOrBuildSlabOverhighFormboard(subject, business, ruleContext);
    // The calculator may have been built by a deduction, which does not set this flag, so it is
    // set here before the expression is built from the pieces. Setting it again does no harm.
    if (GetSlabEDO(subject.get())->IsCurvedFaceShape())
        for (int i = 0; i < calc->GetCount(); ++i)
            calc->GetItem(i)->SetIsArc(true);
    TQTKOverhighExprHandler::BuildOverhighExpr(subject.get(), ruleContext, calc.get());
    return calc->GetArea();
}

double TQTKSlabDeductOverhighFormboardAreaByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                            const TableSourceRef& business,
                                                            const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    // Asked before the calculator is fetched, so a refused element neither builds nor changes it.
    if (!Deducts(object.get()))
        return 0.0;
    return SubtractByFact(subject, object, business, ruleContext);
}

bool TQTKSlabDeductBlockWallOverhighFormboardAreaWithoutFillerWallAndPartitionWall::Deducts(IRDXRecord* wall) const
{
    // Only the choice of walls differs here; a wall that passes is subtracted like any other
    // element.
    return !IsFillerOrPartitionWall(wall);
}

double TQTKSlabDeductBeamOverhighFormboardArea::Calculate(const RecordRef& subject, const RecordRef& object,
                                                          const TableSourceRef& business,
                                                          const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    const std::shared_ptr<TVRMOverhighShellCalc3d> calc = OverhighFormboardOf(subject, business, ruleContext);
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get());
    // The kind is fixed at 1 and FormboardKinds is not asked, so the order of the two formworks
    // has no effect on a beam.
    return solid ? calc->Subtract(*solid, object.get(), 1) : 0.0;
}

// Takes the opening off, then gives its sides inside the slab back. For a 1000 x 1000 opening in a
// level slab 120 thick, with the soffit alone as formwork and a weight of 1, 1,000,000 comes off
// and 4 x 1000 x 120 = 480,000 returns, leaving 520,000. A 300 x 300 opening gives 90,000 -
// 144,000 = -54,000: a negative deduction, so the formwork grows.
double TQTKSlabDeductOverhighFormboardAreaAddSideArea::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                 const TableSourceRef& business,
                                                                 const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    if (!Deducts(object.get()))
        return 0.0;
    // The opening must come off before its sides are added. They lie on its own surface, so a
    // later subtraction of the same solid could remove them again.
    const double removed = SubtractByFact(subject, object, business, ruleContext);

    const std::shared_ptr<const TVRMPolyhedron3d> slabSolid = HoldOriginalSolid(subject.get());
    const std::shared_ptr<const TVRMPolyhedron3d> opening = HoldOriginalSolid(object.get());
    // Without both solids no sides can be found, so the plain deduction stands.
    if (!slabSolid || !opening)
        return removed;
    const std::unique_ptr<TVRMOverhighShellCalc3d> sides =
        BuildOpeningSidePieces(subject, business, ruleContext, *slabSolid, *opening);
    const std::shared_ptr<TVRMOverhighShellCalc3d> calc = OverhighFormboardOf(subject, business, ruleContext);
    for (int i = 0; i < sides->GetCount(); ++i) {
        const TVRMOverhighShellCalcItem3d& piece = *sides->GetItem(i);
        // The shell is cloned because the piece stays owned by the local calculator, which is gone
        // when this method returns. Kept sides join the slab's formwork, where elements deducted
        // later can be taken off them.
        if (KeepsOpeningSides())
            calc->Add(std::make_unique<TVRMOverhighShellCalcItem3d>(piece.GetShell()->Clone(), subject, nullptr,
                                                                    piece.GetWeight(), 1.0));
        if (!GIsDetailMode)
            AddItemExprDetail(subject.get(), object.get(), piece.GetShell()->GetArea(), piece.GetWeight(), true);
    }
    // The sides count in the result whether or not they were kept in the shared calculator.
    return removed - sides->GetArea();
}

bool TQTKSlabDeductFormboardAreaAddSizeByArea::Deducts(IRDXRecord* object) const
{
    // The opening's whole plan area decides, not the part removed from the over-height pieces.
    // When this gives false, Calculate returns 0 before anything is subtracted.
    return IsPlanAreaAboveLimit(object, SizeLimit());
}

void RegisterSlabOverhighFormboardAreaRules(TStrategyRegistry& registry)
{
    // The shared base is registered as well, so it is a rule in its own right and not only a
    // holder of common code.
    QTK_REGISTER(registry, TQTKSlabCustomOverhighFormboardArea);
    QTK_REGISTER(registry, TQTKSlabOriginalOverhighFormboardArea);
    QTK_REGISTER(registry, TQTKSlabDeductOverhighFormboardAreaByFact);
    QTK_REGISTER(registry, TQTKSlabDeductBlockWallOverhighFormboardAreaByFact);
    QTK_REGISTER(registry, TQTKSlabDeductBlockWallOverhighFormboardAreaWithoutFillerWallAndPartitionWall);
    QTK_REGISTER(registry, TQTKSlabDeductBeamOverhighFormboardArea);
    QTK_REGISTER(registry, TQTKSlabDeductOverhighFormboardAreaAddSideArea);
    QTK_REGISTER(registry, TQTKSlabDeductFormboardAreaAddSizeByArea);
    QTK_REGISTER(registry, TQTKSlabDeductFormboardAreaAddSizeByDot3M2);
    QTK_REGISTER(registry, TQTKSlabDeductFormboardAreaAddSizeBy1M2);
    QTK_REGISTER(registry, TQTKSlabDeductFormboardAreaAddSizeBy5M2);
}
