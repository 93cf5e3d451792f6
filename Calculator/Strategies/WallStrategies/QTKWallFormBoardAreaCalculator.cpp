/*
 * Works out how much formwork area, in mm², each neighbouring element takes off or gives back to a
 * wall. A rule's Calculate first checks whether the pair concerns it, then resolves the wall's
 * calculation object, fetches its side-face shell and subtracts the neighbour's solid or adds
 * faces. That shell is shared state: a rule finds only what earlier rules left on it, so results
 * depend on the order in which rules run. Reveals, junctions and alcove sides are measured apart
 * from the shell, as a line length that loses its covered pieces and is then multiplied by a
 * thickness or depth. RegisterWallFormBoardAreaRules hands the rule classes to the registry.
 */
#include "Calculator/Strategies/WallStrategies/QTKWallFormBoardAreaCalculator.h"

#include <memory>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonOpening.h"
#include "Calculator/Common/QTKCalculatorCommonOpeningMeasures.h"
#include "Calculator/Common/QTKCalculatorCommonPartSolid.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKInsulatingWallCalcEDOIntf.h"
#include "Calculator/Common/QTKPierCalcEDOIntf.h"
#include "Calculator/Common/QTKStrategiesCommonWallFace.h"
#include "Calculator/Common/QTKTrenchCalcEDOIntf.h"
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Compared with GetElementTypeID to tell a plain wall from other elements, so the concrete-wall
// branches need both this type and a concrete material.
constexpr int CWallType = 0;
// Extension of a wall's middle line at each end, in wall thicknesses, for the
// tie-beam bands (the beam may run on past the wall's ends).
constexpr double CTieBeamLineExtension = 10.0;
// The column sides counted are those within this many wall thicknesses.
constexpr double COnePointFive = 1.5;

// Throws instead of returning null, so callers use the result without a check. An element whose
// calculation object lacks the wall interface cannot pass through here; the routines that also
// serve insulating wall units take the shell as a parameter instead.
Ref<IQTKWallCalcEDO> WallEDO(IRDXRecord* record)
{
    const Ref<IQTKWallCalcEDO> edo = RefCast<IQTKWallCalcEDO>(GetCalcEDO(record, true));
    if (!edo)
        throw EIntfCastError("element " + std::to_string(record->GetID()) + " is no wall");
    return edo;
}

// A record without a draw object reads as 0, which turns the area computed from a thickness or
// depth into 0 instead of failing.
double PropFloat(IRDXRecord* record, std::string_view name)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? EdoPropValueFloat(drawObj->GetPropValues(), name) : 0.0;
}

// Solid taken off the wall's formwork on behalf of Record.
double SubtractFromWall(IRDXRecord* wall, const TVRMPolyhedron3d* solid, IRDXRecord* record, int kinds,
                        bool formulaText = true)
{
    // Leaves before the wall is resolved, so an absent or faceless solid gives 0 without touching
    // the shell. Callers can pass the result of a cut that left nothing.
    if (!solid || !solid->HasFaces())
        return 0.0;
    // A wall without a side-face shell has nothing to take off and also gives 0.
    const std::shared_ptr<TQTKShellCalc3d> shell = WallEDO(wall)->GetSideFaceShellCalc();
    return shell ? shell->Subtract(*solid, record, kinds, nullptr, true, formulaText) : 0.0;
}

double SubtractObject(IRDXRecord* wall, IRDXRecord* object, int kinds)
{
    // The held solid is a temporary that lives until the whole call ends, so the raw pointer stays
    // valid during the subtraction.
    return SubtractFromWall(wall, HoldOriginalSolid(object).get(), object, kinds);
}

// The object less its part in the band of Width beside Line (right of it
// when RightSide) taken off the wall's formwork: a band laid over the
// external side keeps the object off that face.
double SubtractBeyondBand(IRDXRecord* wall, IRDXRecord* object, const TVRMCustomLine2d& line, bool rightSide,
                          double width, int kinds)
{
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object);
    if (!solid)
        return 0.0;
    // The band is cut from the object, not from the wall: a beam 300 wide centred on the line,
    // with a band of 300 on its right, keeps only the 150 on the left, and only that half can take
    // formwork off.
    const std::unique_ptr<TVRMPolyhedron3d> rest = CutLineBandFromSolid(*solid, line, rightSide, width);
    return SubtractFromWall(wall, rest.get(), object, kinds);
}

bool IsAboveLimit(double measure, const std::optional<double>& limit)
{
    // No limit lets every measure through. A measure equal to the limit is refused: with 300000,
    // an opening of 500 x 600 fails and one of 600 x 600 (360000) passes.
    return !limit || !LessEqualThan(measure, *limit);
}

}  // namespace

// ---------------------------------------------------------------------------
// Routines shared with the insulating wall units

std::unique_ptr<TVRMMultiPolyLinearCalc2d> BuildHoleRevealLinearCalc(IRDXRecord* wall, IRDXRecord* opening)
{
    // The outline has to be in the calculator before any cover is appended, since the later calls
    // only mark pieces of it. An empty outline is reported as null, so callers have one case to
    // test.
    std::unique_ptr<TVRMMultiPolyLinearCalc2d> calc = BuildAlcoveSideLinearCalc(wall, opening);
    if (!calc || calc->GetCount() == 0)
        return nullptr;
    AppendOtherRibbonSections(opening, wall, *calc, 1);
    const IQTKElementDrawObj* wallDrawObj = GetRecordDrawObj(wall);
    // Fill walls can cover the reveal only in a plain concrete wall; for other holders this step
    // is left out. It also needs the opening's section on the wall, and is skipped when there is
    // none.
    if (wallDrawObj->GetElementTypeID() == CWallType && IsConcreteElement(wallDrawObj)) {
        const Ref<IQTKSectionPoly> section = GetOpeningSectionOnWall(opening, wall);
        if (section && section->GetPolygon())
            AppendOverlayFillWallPolygonsByPosition(opening, wall, *calc, true, *section->GetPolygon());
    }
    AppendPriorBeamFacesOfHost(opening, wall, *calc, 1);
    return calc;
}

std::unique_ptr<TVRMMultiPolyLinearCalc2d> BuildFillWallJunctionLinearCalc(IRDXRecord* wall, IRDXRecord* fillWall)
{
    // Follows the same pattern as the reveal: base lines first, then the covers. Openings count as
    // covers here, because where one cuts the joint the fill wall does not meet the wall.
    std::unique_ptr<TVRMMultiPolyLinearCalc2d> calc = BuildWallJunctionLinearCalc(wall, fillWall);
    if (!calc || calc->GetCount() == 0)
        return nullptr;
    AppendOverlayFillWallPolygons(fillWall, wall, *calc, true);
    AppendOpeningSectionsOnWall(*calc, wall);
    AppendPriorBeamFaces(fillWall, wall, *calc, 1);
    return calc;
}

namespace {

// The uncovered length of the calculator times the wall's thickness, with its
// detail on Other.
double SideAreaOfLength(IRDXRecord* wall, IRDXRecord* other, const TVRMMultiPolyLinearCalc2d* calc, bool flag)
{
    // The builders return null when there is no outline, which counts as no area.
    if (!calc)
        return 0.0;
    const double thickness = PropFloat(wall, "Thickness");
    // Only the pieces that no cover has marked are counted. With a base of 5100 mm, 400 mm covered
    // and a 200 mm wall, the length is 4700 and the area 940000 mm².
    const double length = calc->GetNullLength();
    const double area = length * thickness;
    // The tolerant comparison keeps terms of practically zero out of the detail. The detail
    // affects only the report; the returned area is the same in either mode.
    if (!SameValue(area, 0.0) && !GIsDetailMode)
        AddAreaExprDetail(wall, other, length, thickness, 1.0, flag);
    return area;
}

}  // namespace

double GetWallHoleSideFormboardArea(IRDXRecord* wall, IRDXRecord* opening, bool flag)
{
    // The calculator is a temporary that outlives the call, so passing its raw pointer is valid.
    return SideAreaOfLength(wall, opening, BuildHoleRevealLinearCalc(wall, opening).get(), flag);
}

double GetFillWallJunctionSideArea(IRDXRecord* wall, IRDXRecord* fillWall, bool flag)
{
    return SideAreaOfLength(wall, fillWall, BuildFillWallJunctionLinearCalc(wall, fillWall).get(), flag);
}

double GetAlcoveSideFormboardArea(IRDXRecord* wall, IRDXRecord* alcove, double depth, bool markOtherAlcoves)
{
    // Starts from the same outline as an opening's reveal but multiplies by the alcove's depth,
    // not the wall's thickness, because an alcove need not go through the wall.
    const std::unique_ptr<TVRMMultiPolyLinearCalc2d> calc = BuildAlcoveSideLinearCalc(wall, alcove);
    if (!calc || calc->GetCount() == 0)
        return 0.0;
    // Without this mark, a side shared by two alcoves would count in full for both.
    if (markOtherAlcoves)
        AppendAlcoveFaces(alcove, wall, *calc, 1);
    const double length = calc->GetNullLength();
    const double area = length * depth;
    if (!SameValue(area, 0.0) && !GIsDetailMode)
        AddAreaExprDetail(wall, alcove, length, depth, 1.0, true);
    return area;
}

double DeductOpeningGivingRevealBack(TQTKShellCalc3d& shell, IRDXRecord* wall, IRDXRecord* opening)
{
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(opening);
    if (!solid)
        return 0.0;
    // The subtraction comes first because its result decides whether a reveal is due at all, and
    // because it produces the detail that is rewritten below.
    double result = shell.Subtract(*solid, opening, CVRMSuperpositionFlush, nullptr, true, true);
    // An opening already taken off by an earlier rule gives no reveal back.
    if (!GreaterEqualThan(result, 1.0))
        return result;
    // A 900 x 2100 opening takes 1890000; a free reveal of 5100 x 200 gives back 1020000, leaving
    // 870000. A 300 x 300 opening with 1200 x 200 of reveal gives 90000 - 240000 = -150000, so
    // callers must accept a negative result. The reveal changes only the returned figure and the
    // detail: it is not added to the shell.
    result -= GetWallHoleSideFormboardArea(wall, opening, false);
    // The detail shows the net amount, with its sign: a reveal larger than the
    // opening is an addition to the formwork.
    ReplaceLastDeductExpr(opening, MM2ToM2, result);
    // The rewritten expression is the opening's last one, so no other deduction for this opening
    // may be recorded between the subtraction and the rewrite.
    return result;
}

double AddPierSidesToShell(TQTKShellCalc3d& shell, IRDXRecord* holder, const TVRMPolyhedron3d& holderSolid,
                           IRDXRecord* pier, bool corrective)
{
    // The holder may be a wall or an insulating unit, so its calculation object is fetched through
    // the general interface and then asked whether it can remember pier results.
    const Ref<IQTKCalculatorEDO> holderEdo = GetCalcEDO(holder, true);
    auto* kept = Supports<IQTKPierFormboardHolder>(holderEdo.get());
    // A remembered result returns before the shell is touched; otherwise the same sides would be
    // joined to it twice. A holder without this interface has no such protection, and each call
    // works on the shell again.
    double result = 0.0;
    if (kept && kept->FindPierFormboard(pier, result))
        return result;
    // The sides stand on the pier's outline: a pier given only by a solid fails naming it.
    const auto* shape = FastCast<const IQTKPointShape>(GetMeasuredShape(pier));
    const std::shared_ptr<const TVRMPolyhedron3d> pierSolid = HoldOriginalSolid(pier);
    TQTKPierPlanSides plan;
    // A pier without outline, solid or plan sides, or one that does not meet the holder, leaves
    // the shell unchanged. This 0 is not remembered, so the test runs again on the next call.
    if (!shape || !pierSolid || !GetPierPlanSides(holder, pier, plan) || !plan.MeetsHolder())
        return 0.0;
    // Takes off the holder's faces that the pier touches. This must happen before the pier's own
    // sides join the shell, or the pier's solid would be subtracted from its own faces too.
    const double covered = shell.Subtract(*pierSolid, pier, CVRMSuperpositionContact, nullptr, true, false);
    TVRMPolyhedronShell3d sides;
    sides.AddFace(shape->GetOutline(), shape->GetBottomElev(), shape->GetTopElev(), false);
    // Removes from the pier's sides what the holder's solid covers or touches, so the side
    // standing against the wall is not counted as exposed.
    TVRMNewPolyBooleanOperator::BooleanOperate(sides, holderSolid, CVRMBoolSubtract, CVRMSuperpositionContact, 1);
    KeepPierSidesOfHolder(sides, holder, pier);
    // Measured after both trims. A pier 400 wide and 500 deep, 3000 high, has 1400 x 3000 =
    // 4200000 of exposed sides and covers 400 x 3000 = 1200000, so the net is 3000000.
    result = sides.GetArea() - covered;
    shell.AddShell(sides, pier, pierSolid.get());
    // The holder's solid is cloned, so the detail owns its copy and does not depend on the
    // holder's solid staying alive.
    if (corrective && GIsDetailMode)
        if (TQTKDeductDetailContainer* details = GetDeductDetailContainer(); details && details->GetLast())
            details->GetLast()->AddCorrecticeEDO(
                std::make_unique<TQTKCorrectiveEDO>(RecordRef(holder), holderSolid.Clone()));
    // The shell has just gained faces, so its area is computed again for rules that read it
    // afterwards, such as the fill wall rule.
    shell.CalcArea();
    if (kept)
        kept->KeepPierFormboard(pier, result);
    return result;
}

// ---------------------------------------------------------------------------

double TQTKWallEndSideFormBoardOriginalArea::Calculate(const RecordRef& subject, const RecordRef&,
                                                       const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject);
    // Reads a quantity the wall itself provides. The second record is not used and the side-face
    // shell is left alone.
    return WallEDO(subject.get())->GetConnectedEndFaceArea();
}

// ---------------------------------------------------------------------------
// By fact

double TQTKWallFormBoardAreaDeductByFact::DeductByFact(IRDXRecord* wall, IRDXRecord* object,
                                                       const TableSourceRef& ruleContext)
{
    // A negative comparison means the object's formwork goes first, so faces flush with it are
    // lost as well as those it touches. Otherwise the wall keeps its flush faces.
    const int kinds =
        CompareFormboardPriority(wall, object, ruleContext) < 0 ? CVRMSuperpositionBoth : CVRMSuperpositionContact;
    return SubtractObject(wall, object, kinds);
}

double TQTKWallFormBoardAreaDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                    const TableSourceRef&, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    // Derived rules narrow the case through Deducts alone. It is asked before the shell is used,
    // so a refused object changes nothing for later rules.
    if (!Deducts(subject.get(), object.get()))
        return 0.0;
    return DeductByFact(subject.get(), object.get(), ruleContext);
}

bool TQTKWallFormBoardAreaDeductNotParallelBeam::Deducts(IRDXRecord* wall, IRDXRecord* beam) const
{
    // The exact opposite of the parallel rule's test, so when both rules are in use a beam is
    // taken by one of them and not by both.
    return !IsLineEntsParallel(wall, beam);
}

bool TQTKWallFormBoardAreaDeductParallelBeam::Deducts(IRDXRecord* wall, IRDXRecord* beam) const
{
    return IsLineEntsParallel(wall, beam);
}

bool TQTKWallFormBoardAreaDeductColumnOnWall::Deducts(IRDXRecord* wall, IRDXRecord* column) const
{
    return !IsCoveredByWalls(wall, column);
}

// ---------------------------------------------------------------------------
// Walls and fill walls

double TQTKWallFormBoardAreaDeductWall::Calculate(const RecordRef& subject, const RecordRef& object,
                                                  const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    // A concrete wall and the fill wall laid in it are left to the fill wall rule, which makes the
    // opposite test. Changing only one of the two tests would count such a pair twice or not at
    // all.
    if (IsConcreteWallLinked(subject.get(), object.get()))
        return 0.0;
    const IQTKElementDrawObj* other = GetRecordDrawObj(object.get());
    const Ref<IQTKWallCalcEDO> wall = WallEDO(subject.get());
    const std::shared_ptr<TQTKShellCalc3d> shell = wall->GetSideFaceShellCalc();
    if (!shell)
        return 0.0;
    // Elements other than plain concrete walls go through the general cutter routine, which works
    // on calculation objects. Concrete walls take the path below, where the cut relation between
    // the two lines is passed along.
    if (other->GetElementTypeID() != CWallType || !IsConcreteElement(other))
        return SubtractCutterFromShellCalc(wall.get(), GetCalcEDO(object, true).get(), *shell);
    return SubtractWallFromShell(*shell, object.get(), IsLineEntCutBy(subject.get(), object.get(), false), true);
}

double TQTKWallFormBoardAreaDeductFillWall::Calculate(const RecordRef& subject, const RecordRef& object,
                                                      const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    if (!IsConcreteWallLinked(subject.get(), object.get()))
        return 0.0;
    double result = SubtractObject(subject.get(), object.get(), CVRMSuperpositionFlush);
    const std::shared_ptr<TQTKShellCalc3d> shell = WallEDO(subject.get())->GetSideFaceShellCalc();
    // The junction is given back only if the fill wall took something and the wall still has
    // formwork. If 12000000 was taken and the free junction is 8000 x 200 = 1600000, the result is
    // 10400000.
    if (!SameValue(result, 0.0) && shell && !SameValue(shell->GetArea(), 0.0))
        result -= GetFillWallJunctionSideArea(subject.get(), object.get(), false);
    return result;
}

// ---------------------------------------------------------------------------
// Openings

double TQTKWallFormBoardAreaDeductHole::Calculate(const RecordRef& subject, const RecordRef& object,
                                                  const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    // The size is tested before the position, and both before the shell is touched, so an opening
    // that is refused leaves its faces for other rules.
    if (!IsAboveLimit(GetOpeningOutlineArea(object.get()), SizeLimit()))
        return 0.0;
    if (!IsOpeningInWall(subject.get(), object.get()))
        return 0.0;
    return SubtractObject(subject.get(), object.get(), CVRMSuperpositionFlush);
}

double TQTKWallFormBoardAreaDeductHoleAndAddHoleSideArea::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                    const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    if (!IsAboveLimit(GetOpeningOutlineArea(object.get()), SizeLimit()))
        return 0.0;
    if (!IsOpeningInWall(subject.get(), object.get()))
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> shell = WallEDO(subject.get())->GetSideFaceShellCalc();
    // The shell is resolved here because the shared routine takes it by reference, which lets it
    // serve holders that are not plain walls.
    return shell ? DeductOpeningGivingRevealBack(*shell, subject.get(), object.get()) : 0.0;
}

double TQTKWallFormBoardAreaAddAlcoveSideArea::Calculate(const RecordRef& subject, const RecordRef& object,
                                                         const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    // The shape is read only when there is a limit. An alcove without a shape then counts as area
    // 0 and adds nothing, whereas the rule without a limit goes straight on to the position test.
    if (const std::optional<double> limit = SizeLimit()) {
        const IQTKElementDrawObj* alcove = GetRecordDrawObj(object.get());
        const IQTKShape* shape = alcove ? alcove->GetShape() : nullptr;
        if (!IsAboveLimit(shape ? shape->GetPolygon().Area() : 0.0, limit))
            return 0.0;
    }
    if (!IsOpeningInWall(subject.get(), object.get()))
        return 0.0;
    // The sides are returned as an area but not added to the shell, so later deductions cannot
    // reduce them.
    return GetAlcoveSideFormboardArea(subject.get(), object.get(), PropFloat(object.get(), "Depth"), true);
}

// ---------------------------------------------------------------------------
// Piers

double TQTKWallFromBoardAreaAddPierFromBoard::Calculate(const RecordRef& subject, const RecordRef& object,
                                                        const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    // A pier belongs to the wall whose ID it carries. A missing field reads as -1 and so does not
    // match an ordinary wall ID.
    if (FieldValueInteger(object.get(), "EDOPID", -1) != subject->GetID())
        return 0.0;
    const Ref<IQTKWallCalcEDO> wall = WallEDO(subject.get());
    const std::shared_ptr<TQTKShellCalc3d> shell = wall->GetSideFaceShellCalc();
    const TVRMPolyhedron3d* wallSolid = wall->GetOriginalPolyhedron();
    if (!shell || !wallSolid)
        return 0.0;
    // Passing true attaches the wall's solid to the last detail, which happens in detail mode
    // only.
    return AddPierSidesToShell(*shell, subject.get(), *wallSolid, object.get(), true);
}

// ---------------------------------------------------------------------------
// Beams

double TQTKWallFormBoardAreaDeductPallelBeam::Calculate(const RecordRef& subject, const RecordRef& object,
                                                        const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    // A beam wide enough to hold the wall is left out here. For other beams both kinds of faces
    // are taken without comparing formwork priority, unlike the by-fact rules.
    if (IsWallWithinBeamWidth(object.get(), subject.get()))
        return 0.0;
    return SubtractObject(subject.get(), object.get(), CVRMSuperpositionBoth);
}

double TQTKWallFormBoardAreaDeductParallelBeamAddBeamOutSideArea::Calculate(const RecordRef& subject,
                                                                            const RecordRef& object,
                                                                            const TableSourceRef&,
                                                                            const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    if (!IsLineEntsParallel(subject.get(), object.get()))
        return 0.0;
    const Ref<IQTKWallCalcEDO> wall = WallEDO(subject.get());
    const double width = GetRecordThickness(object.get());
    // The band lies on the external side and is as wide as the beam, so for a beam over the middle
    // line it removes the whole part on that side. Only the remainder on the inner side is
    // subtracted.
    if (wall->IsLeftSideExternal())
        return SubtractBeyondBand(subject.get(), object.get(), *wall->GetMidLine(), false, width,
                                  CVRMSuperpositionContact);
    if (wall->IsRightSideExternal())
        return SubtractBeyondBand(subject.get(), object.get(), *wall->GetMidLine(), true, width,
                                  CVRMSuperpositionContact);
    return DeductByFact(subject.get(), object.get(), ruleContext);
}

double TQTKWallFormBoardAreaDeductTieBeamAddParallelBeamOutSideArea::Calculate(const RecordRef& subject,
                                                                               const RecordRef& object,
                                                                               const TableSourceRef&,
                                                                               const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    if (!IsLineEntsParallel(subject.get(), object.get()))
        return DeductByFact(subject.get(), object.get(), ruleContext);
    const Ref<IQTKWallCalcEDO> wall = WallEDO(subject.get());
    // The extension is made on a local line, so the wall's own middle line keeps its length. A 200
    // mm wall gives 2000 mm more at each end; without it, a beam running past the wall would be
    // cut only along the wall itself.
    TVRMCustomLine2d line = *wall->GetMidLine();
    const double extension = CTieBeamLineExtension * wall->GetThickness();
    line.ExtendBack(extension);
    line.ExtendForward(extension);
    const double width = GetRecordThickness(object.get());
    double result = 0.0;
    // The sides are crossed on purpose: cutting away the right band leaves the beam's left part,
    // which is the one to deduct when the left side is not external. The next step mirrors this,
    // and the two areas add up.
    if (!wall->IsLeftSideExternal())
        result += SubtractBeyondBand(subject.get(), object.get(), line, true, width, CVRMSuperpositionContact);
    if (!wall->IsRightSideExternal())
        result += SubtractBeyondBand(subject.get(), object.get(), line, false, width, CVRMSuperpositionContact);
    return result;
}

double TQTKOutSideWallFormBoardAreaDeductInnerSideFormBoard::Calculate(const RecordRef& subject,
                                                                       const RecordRef& object, const TableSourceRef&,
                                                                       const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    const Ref<IQTKWallCalcEDO> wall = WallEDO(subject.get());
    const bool left = wall->IsLeftSideExternal(), right = wall->IsRightSideExternal();
    const double width = GetRecordThickness(subject.get());
    // With exactly one external side, the value of right also names the side to cut away: true
    // removes the object's right part and keeps the left. The band is as wide as the wall, not the
    // object as in the beam rules.
    if (left != right)
        return SubtractBeyondBand(subject.get(), object.get(), *wall->GetMidLine(), right, width,
                                  CVRMSuperpositionBoth);
    // Reached when both sides or neither are external. The inner wall test then decides between a
    // full deduction and none.
    return IsInnerWallRecord(subject.get()) ? DeductByFact(subject.get(), object.get(), ruleContext) : 0.0;
}

// ---------------------------------------------------------------------------
// Columns

double TQTKWallFormBoardAreaAddOnePointFiveColumnArea::Calculate(const RecordRef& subject, const RecordRef& object,
                                                                 const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    const IQTKElementDrawObj* column = GetRecordDrawObj(object.get());
    const IQTKElementDrawObj* wall = GetRecordDrawObj(subject.get());
    if (!column || !wall)
        return 0.0;
    // The column's outline is laid against the wall: one given only by a solid has none.
    const IQTKShape* columnShape = GetMeasuredShape(object.get());
    // This reference has to stay in scope as long as plan is used, because plan is a bare pointer
    // obtained from the object it holds. Either of two interfaces can supply the plan, so
    // insulating units are served too.
    const Ref<IQTKCalculatorEDO> wallEdo = GetCalcEDO(subject, true);
    const TVRMMultiPolygon2d* plan = nullptr;
    if (auto* lineEnt = Supports<IQTKLineEntBaseCalcEDO>(wallEdo.get()))
        plan = lineEnt->GetPlanPolygon();
    else if (auto* unit = Supports<IQTKInsulatingWallUnitCalcEDO>(wallEdo.get()))
        plan = unit->GetPlanPolygon();
    if (!plan || plan->IsEmpty())
        return 0.0;
    const IPropValues* props = wall->GetPropValues();
    TVRMMultiPolygon2d ring;
    // The ring is the plan grown by one and a half thicknesses: 300 mm around a 200 mm wall. A
    // failed offset gives 0.
    if (!TVRMOffsetFunc2d::Offset(*plan, COnePointFive * EdoPropValueFloat(props, "Thickness"), ring))
        return 0.0;
    TVRMMultiPolyLinearCalc2d calc;
    calc.Add(columnShape->GetOutline(), true);
    // The wall's own outline first: the column side on the wall face keeps
    // the wall's mark, and the next mark is the ring beyond it.
    const int mark = static_cast<int>(EdoPropValueFloat(props, "ElementID"));
    calc.Append(*plan, mark, nullptr, true, CVRMEpsilon);
    calc.Append(ring, mark + 1, nullptr, true, CVRMEpsilon);
    const double height = EdoPropValueFloat(props, "TopElev") - EdoPropValueFloat(props, "BottomElev");
    // For a 500 x 500 column with one side on the face of a 200 mm wall, the two sides leaving the
    // face count 300 mm each: 600 x 3000 = 1800000 for a wall 3000 high. The side on the face
    // carries the first mark and stays out. The height is the wall's, whatever the column's own
    // is.
    return calc.GetLengthFor(mark + 1) * height;
}

// ---------------------------------------------------------------------------
// Trenches and slabs

double TQTKWallFormBoardAreaDeductTrenchHole::Calculate(const RecordRef& subject, const RecordRef& object,
                                                        const TableSourceRef&, const TableSourceRef&)
{
    QTK_ASSERT(subject && object);
    const IQTKElementDrawObj* unit = GetRecordDrawObj(object.get());
    // The object is one unit of a trench, while the solids belong to its parent. The parent is
    // therefore required, but the deduction is recorded under the unit.
    IRDXRecord* trenchRecord = unit ? unit->GetParentRecord() : nullptr;
    QTK_ASSERT(trenchRecord);
    const Ref<IQTKTrenchCalcEDO> trench = RefCast<IQTKTrenchCalcEDO>(GetCalcEDO(trenchRecord, true));
    if (!trench)
        throw EIntfCastError("element " + std::to_string(trenchRecord->GetID()) + " is no trench");
    // The two trench rules differ only in this choice: the hollow alone or the complete body. A
    // missing solid gives 0 further on.
    const TVRMPolyhedron3d* solid = WholeSolid() ? trench->GetWholeSolid() : trench->GetHoleSolid();
    return SubtractFromWall(subject.get(), solid, object.get(), CVRMSuperpositionBoth);
}

double TQTKWallFormBoardAreaDeductSlabForFUJIAN::Calculate(const RecordRef& subject, const RecordRef& object,
                                                           const TableSourceRef&, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    // The by-fact deduction runs first, so the cut solid finds only the faces the slab itself
    // left. The two results can be added without counting a face twice.
    double result = DeductByFact(subject.get(), object.get(), ruleContext);
    const std::unique_ptr<TVRMPolyhedron3d> cut =
        BuildSlabCutSolid(GetRecordDrawObj(subject.get()), GetRecordDrawObj(object.get()));
    result += SubtractFromWall(subject.get(), cut.get(), object.get(), CVRMSuperpositionBoth);
    return result;
}

// ---------------------------------------------------------------------------

void RegisterWallFormBoardAreaRules(TStrategyRegistry& registry)
{
    // A rule class has to be listed here to reach the registry, including one that only overrides
    // SizeLimit, Deducts or WholeSolid and has no Calculate of its own.
    QTK_REGISTER(registry, TQTKWallEndSideFormBoardOriginalArea);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductByFact);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductWall);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductHole);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductRibbon);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductRibbon1M);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductRibbon5M);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductHoleAndAddHoleSideArea);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductRibbonAndAddRibbonSideArea);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductRibbonAndAddRibbonSideArea1M);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductRibbonAndAddRibbonSideArea5M);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductLargerThanPointThreeHoleArea);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductLargerThanPointThreeHoleAndAddHoleSideArea);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductLargerThanOneCentiareHole);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductLargerThanOneCentiareHoleAndAddHoleSideArea);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductLargerThanFiveCentiareHole);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductLargerThanFiveCentiareHoleAndAddHoleSideArea);
    QTK_REGISTER(registry, TQTKWallFromBoardAreaAddPierFromBoard);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaAddAlcoveSideArea);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaAddLargerThanPointTwoCentiareAlcoveSideArea);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaAddLargerThanPointThreeAlcoveSideArea);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaAddLargerThanOneCentiareAlcoveSideArea);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductNotParallelBeam);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductParallelBeam);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductParallelBeamAddBeamOutSideArea);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductTieBeamAddParallelBeamOutSideArea);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductPallelBeam);
    QTK_REGISTER(registry, TQTKOutSideWallFormBoardAreaDeductInnerSideFormBoard);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductColumnOnWall);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaAddOnePointFiveColumnArea);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductTrenchHole);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductTrench);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductFillWall);
    QTK_REGISTER(registry, TQTKWallFormBoardAreaDeductSlabForFUJIAN);
}
