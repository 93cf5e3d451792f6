/*
 * Calculates the formwork area of a cast slab and what walls, beams, openings and other elements
 * take off it. A plane slab's original area is read straight from its solid, a curved slab's from
 * a shell calculator. The deduct rules cut that calculator, which is kept on the slab and built on
 * first use with the settings of the rule context. The opening rules then give back the opening's
 * sides within the slab, so their result is a net figure and can be negative.
 */
#include "Calculator/Strategies/SlabStrategies/QTKSlabFormboardAreaCalculator.h"

#include <memory>

#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprFinish.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKSlabCalcEDOIntf.h"
#include "Calculator/Strategies/SlabStrategies/QTKSlabCalcCommon.h"
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr int CWallType = 0;
// Superposition kinds: the faces an element stands against go (1); with the
// faces flush with its own too (3), when the element's formwork comes first.
constexpr int CContactKinds = 1;
constexpr int CContactAndFlushKinds = 3;

// Whether a plane slab's top (face n-2) gets formwork too.
bool IsTopDoubled(const TVRMPolyhedron3d& solid, const TableSourceRef& ruleContext)
{
    // Has to agree with BuildSlabFormboardShell, which puts the same test to the same face. If the
    // two differed, the original area and the shell that the deductions cut would disagree on
    // whether the top counts.
    const int n = solid.GetFaceCount();
    return n >= 2 && IsDoubleFormboardFace(solid.GetFace(n - 2).GetNormal(), ruleContext);
}

// Builds the slab's formwork calculator and stores it on the slab.
void BuildSlabFormboardCalc(IQTKSlabCalculator& slab, const TableSourceRef& ruleContext)
{
    const TVRMPolyhedron3d* solid = slab.GetOriginalPolyhedron();
    const IQTKElementDrawObj* drawObj = slab.GetElementDrawObj();
    // A slab without a solid gets an empty shell, so a calculator is stored either way.
    std::unique_ptr<TVRMPolyhedronShell3d> shell =
        solid ? BuildSlabFormboardShell(*solid, slab.IsCurvedFaceShape(), ruleContext)
              : std::make_unique<TVRMPolyhedronShell3d>();
    // Replaces the calculator the slab held, and cuts made in the old one are not carried over. Go
    // through EnsureSlabFormboardCalc where they must be kept.
    slab.SetFormboardCalc(
        std::make_shared<TQTKShellCalc3d>(std::move(shell), RecordRef(drawObj ? drawObj->GetRecord() : nullptr), 1.0));
}

std::shared_ptr<TQTKShellCalc3d> EnsureSlabFormboardCalc(IQTKSlabCalculator& slab, const TableSourceRef& ruleContext)
{
    // The settings matter only when the calculator is built; once one is stored, ruleContext is
    // not read here.
    if (!slab.GetFormboardCalc())
        BuildSlabFormboardCalc(slab, ruleContext);
    return slab.GetFormboardCalc();
}

// The area of an opening's sides inside the slab.
double SideAreaInSlab(const TVRMPolyhedron3d& slabSolid, const TVRMPolyhedron3d& opening, bool curvedSlab)
{
    // A 1000 by 800 mm opening right through a plane slab of 120 mm gives 2 × (1000 + 800) × 120 =
    // 432 000 mm².
    return BuildSideShellInSlab(slabSolid, opening, curvedSlab)->GetArea();
}

}  // namespace

// The deduct rules here reach the calculator through this method, so a change to it redirects all
// their cuts.
std::shared_ptr<TQTKShellCalc3d> TQTKSlabCustomFormboardArea::FormboardCalcOf(IRDXRecord* slab,
                                                                              const TableSourceRef& ruleContext) const
{
    return EnsureSlabFormboardCalc(*GetSlabEDO(slab), ruleContext);
}

int TQTKSlabCustomFormboardArea::FormboardKinds(IRDXRecord* slab, IRDXRecord* element,
                                                const TableSourceRef& ruleContext) const
{
    return SlabFormboardKinds(slab, element, ruleContext);
}

double TQTKSlabCustomFormboardArea::SubtractElementSolid(IRDXRecord* slab, IRDXRecord* element, int kinds,
                                                         const TableSourceRef& ruleContext) const
{
    // Fetched before the solid is looked at, so the slab has its calculator even when the element
    // has no solid and the result is 0.
    const std::shared_ptr<TQTKShellCalc3d> calc = FormboardCalcOf(slab, ruleContext);
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(element);
    return solid && calc ? calc->Subtract(*solid, element, kinds, nullptr, true, true) : 0.0;
}

double TQTKSlabOriginalFormboardArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    const Ref<IQTKSlabCalculator> slab = GetSlabEDO(subject.get());
    if (slab->IsCurvedFaceShape()) {
        // A curved slab has no single soffit face to read, so its area is that of the whole shell
        // and the calculator is needed at once.
        const std::shared_ptr<TQTKShellCalc3d> calc = EnsureSlabFormboardCalc(*slab, ruleContext);
        const double result = calc->GetArea();
        calc->SetIsArc(true);
        return result;
    }
    const TVRMPolyhedron3d* solid = slab->GetOriginalPolyhedron();
    // With fewer than two faces there is no separate soffit and top; the slab ends here with 0,
    // and neither a formula nor a calculator is made.
    if (!solid || solid->GetFaceCount() < 2)
        return 0.0;
    const TVRMFace3d& bottom = solid->GetFace(solid->GetFaceCount() - 1);
    const bool doubled = IsTopDoubled(*solid, ruleContext);
    // A doubled slab counts its soffit twice instead of adding the area of face n-2: 12e6 mm²
    // becomes 24e6 mm².
    const double result = bottom.GetArea() * (doubled ? 2.0 : 1.0);
    // Detail mode builds the calculator now, replacing an older one. Otherwise it is left to the
    // first deduct rule that needs it.
    if (GIsDetailMode)
        BuildSlabFormboardCalc(*slab, ruleContext);

    // A level soffit is written by its plan polygon; a doubled one by its
    // sizes times two, so the formula always gives the number.
    const auto* shape = FastCast<const IQTKFaceShape>(slab->GetElementDrawObj()->GetShape());
    // A level top has z 1 and passes at an angle of 0, where the limit is cos 0° = 1. Such a slab
    // is level and doubled, and takes the second branch.
    if (shape && shape->IsLevel() && !doubled)
        BuildPolygonAreaExpr(subject.get(), slab->GetCalcPolygon());
    else
        BuildSlabFormboardAreaExpr(subject.get(), &bottom, doubled);
    return result;
}

double TQTKSlabDeductFormboardAreaByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                    const TableSourceRef&, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    const int kinds = FormboardKinds(subject.get(), object.get(), ruleContext);
    const IQTKElementDrawObj* objectDrawObj = GetRecordDrawObj(object.get());
    // Only concrete walls go this way. A wall of another material, or an object without a drawing
    // object, is taken off as a plain solid below.
    if (objectDrawObj && objectDrawObj->GetElementTypeID() == CWallType && IsConcreteElement(objectDrawObj)) {
        const std::shared_ptr<TQTKShellCalc3d> calc = FormboardCalcOf(subject.get(), ruleContext);
        // The kinds become a yes or no here: true (3) when the wall's formwork comes first and the
        // flush faces go too, false (1) when only the contact faces go.
        return calc ? SubtractWallFromShell(*calc, object.get(), kinds == CContactAndFlushKinds, true) : 0.0;
    }
    return SubtractElementSolid(subject.get(), object.get(), kinds, ruleContext);
}

double TQTKSlabDeductBrickStoneFormboardAreaWithoutFillerWallAndPartitionWall::Calculate(
    const RecordRef& subject, const RecordRef& object, const TableSourceRef& business,
    const TableSourceRef& ruleContext)
{
    // Checked here as well as in the base rule, because the wall's type is read before that rule
    // runs.
    QTK_ASSERT(object);
    // Returns before the calculator is touched, so the formwork along such a wall stays in the
    // shell for the rules that follow.
    if (IsFillerOrPartitionWall(object.get()))
        return 0.0;
    return TQTKSlabDeductFormboardAreaByFact::Calculate(subject, object, business, ruleContext);
}

double TQTKSlabDeductBeamFormboardArea::Calculate(const RecordRef& subject, const RecordRef& object,
                                                  const TableSourceRef&, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    // The kind is fixed and the formwork priority is not asked, so faces flush with the beam's own
    // stay with the slab whichever comes first.
    return SubtractElementSolid(subject.get(), object.get(), CContactKinds, ruleContext);
}

double TQTKSlabDeductFormboardAreaAddSideArea::Calculate(const RecordRef& subject, const RecordRef& object,
                                                         const TableSourceRef&, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    // Decided before anything is cut: a refused opening neither shrinks the shell nor gives back
    // its sides.
    if (!Deducts(object.get()))
        return 0.0;
    const int kinds = FormboardKinds(subject.get(), object.get(), ruleContext);
    const double removed = SubtractElementSolid(subject.get(), object.get(), kinds, ruleContext);

    const Ref<IQTKSlabCalculator> slab = GetSlabEDO(subject.get());
    const TVRMPolyhedron3d* slabSolid = slab->GetOriginalPolyhedron();
    const std::shared_ptr<const TVRMPolyhedron3d> opening = HoldOriginalSolid(object.get());
    // Measured on the slab's original solid, not on the shell just cut, so earlier deductions do
    // not change the sides.
    const double sides = slabSolid && opening ? SideAreaInSlab(*slabSolid, *opening, slab->IsCurvedFaceShape()) : 0.0;
    const std::shared_ptr<TQTKShellCalc3d> calc = FormboardCalcOf(subject.get(), ruleContext);
    // The sides are written once: as an item of their own here, or in detail mode within the net
    // figure that replaces the last deduct formula below. That replacement therefore has to come
    // after the subtraction.
    if (!SameValue(sides, 0.0) && !GIsDetailMode && calc)
        AddItemExprDetail(subject.get(), object.get(), sides, calc->GetFactor(), true);
    // In a plane slab of 120 mm with formwork on the soffit only, a 1000 by 1000 mm opening
    // removes 1 000 000 mm², adds 480 000 of sides and returns 520 000. One of 300 by 300 mm
    // removes 90 000, adds 144 000 and returns -54 000, so the slab's formwork grows.
    const double result = removed - sides;
    if (GIsDetailMode)
        ReplaceLastDeductExpr(object.get(), MM2ToM2, result);
    return result;
}

bool TQTKSlabDeductFormboardAreaAddSideAreaByArea::Deducts(IRDXRecord* object) const
{
    // The inherited Calculate asks this first, so an opening within the limit returns 0 and its
    // sides are not counted either.
    return IsPlanAreaAboveLimit(object, SizeLimit());
}

void RegisterSlabFormboardAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKSlabCustomFormboardArea);
    QTK_REGISTER(registry, TQTKSlabOriginalFormboardArea);
    QTK_REGISTER(registry, TQTKSlabDeductFormboardAreaByFact);
    QTK_REGISTER(registry, TQTKSlabDeductBrickStoneFormboardAreaWithoutFillerWallAndPartitionWall);
    QTK_REGISTER(registry, TQTKSlabDeductBeamFormboardArea);
    QTK_REGISTER(registry, TQTKSlabDeductFormboardAreaAddSideArea);
    QTK_REGISTER(registry, TQTKSlabDeductFormboardAreaAddSideAreaByArea);
    QTK_REGISTER(registry, TQTKSlabDeductFormboardAreaAddSideAreaByDot3M2);
    QTK_REGISTER(registry, TQTKSlabDeductFormboardAreaAddSideAreaBy1M2);
    QTK_REGISTER(registry, TQTKSlabDeductFormboardAreaAddSideAreaBy5M2);
}
