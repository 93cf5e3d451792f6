/*
 * Beam formwork is worked out in two stages that share the formwork shell held by the beam's
 * calculation object. The original rules come first: they add groups of faces to that shell and
 * return the area added. The deductions then fetch the shell's calculator through ShellOf and take
 * one neighbour's solid off it, so run before any faces exist they yield 0. Calculate in each base
 * class fixes the sequence, and subclasses fill in HasFormwork and AddFaces, or Deduct. Wall rules
 * go one step further: each only picks a TPart in PartOf, and the shared Deduct turns that choice
 * into a solid and a superposition kind. RegisterBeamFormBoardAreaRules puts the concrete rules
 * into the registry.
 */
#include "Calculator/Strategies/BeamStrategies/QTKBeamFormBoardAreaCalculator.h"

#include <algorithm>
#include <memory>

#include "Calculator/Common/QTKBeamCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonPartSolid.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKCalculatorExprBeam.h"
#include "Calculator/Common/QTKCalculatorExprCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Common/QTKStrategiesCommonWallFace.h"
#include "Calculator/Common/QTKWallHollowCalcEDOIntf.h"
#include "Calculator/Strategies/BeamStrategies/QTKBeamCalcCommon.h"
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr int CLintelType = 12;
constexpr int CTieBeamType = 18;

// Switches the beam's face queries to its solid without haunches while it lives.
class TArchSolidSwitch {
public:
    // With on false the pointer stays null and both constructor and destructor do nothing, so
    // callers can declare the switch unconditionally and pass the haunch test as the flag.
    TArchSolidSwitch(IQTKBeamCalcEDO& beam, bool on) : beam_(on ? &beam : nullptr)
    {
        if (beam_)
            beam_->SetUseArchSolid(true);
    }
    // The flag is set to false, not put back to an earlier value, so a second switch on the same
    // beam would end the effect of the first when it dies. Keep one per beam at a time.
    ~TArchSolidSwitch()
    {
        if (beam_)
            beam_->SetUseArchSolid(false);
    }
    // A copy would turn the flag off when it dies, while the first switch still counts on it.
    TArchSolidSwitch(const TArchSolidSwitch&) = delete;
    TArchSolidSwitch& operator=(const TArchSolidSwitch&) = delete;

private:
    // Not owned: the beam must outlive the switch. Null means the switch is off.
    IQTKBeamCalcEDO* beam_;
};

// A beam without a shell counts as zero faces, so the count can be read after a group that added
// nothing.
int FormboardFaceCount(IQTKBeamCalcEDO& beam)
{
    const TVRMPolyhedronShell3d* shell = beam.GetFormboardShell();
    return shell ? shell->GetFaceCount() : 0;
}

double SubtractSolid(const TQTKShellTarget& calc, const TVRMPolyhedron3d* solid, IRDXRecord* record, int kinds)
{
    return calc.Subtract(solid, record, kinds);
}

// The neighbour's own solid with both kinds when it goes first, else the
// contact kind; a concrete wall without the fill walls laid in it.
double DeductByPrecedence(const TQTKShellTarget& calc, IRDXRecord* object, bool objectFirst)
{
    // Concrete walls go through SubtractWall, which gets the precedence flag itself; any other
    // neighbour has the flag turned into superposition kinds by KindsFor.
    if (IsConcreteWallRecord(object))
        return calc.SubtractWall(object, objectFirst);
    // The held solid is a temporary that lives to the end of this full expression, so the raw
    // pointer stays valid for the whole subtraction.
    return SubtractSolid(calc, HoldOriginalSolid(object).get(), object, KindsFor(objectFirst));
}

// A piece of a wall's solid; a concrete wall's without the fill walls overlaying it.
double DeductWallPiece(const TQTKShellTarget& calc, const TVRMPolyhedron3d& piece, IRDXRecord* wall, bool wallFirst)
{
    if (IsConcreteWallRecord(wall))
        return calc.SubtractWallPiece(piece, wall, wallFirst);
    return SubtractSolid(calc, &piece, wall, KindsFor(wallFirst));
}

// Between beams of one type the cut priority decides, otherwise the formwork priority.
bool IsObjectFirst(IRDXRecord* beam, IRDXRecord* object, const TableSourceRef& ruleContext)
{
    if (IsSameElementType(beam, object))
        return IsLineEntCutBy(beam, object, false);
    return CompareFormboardPriority(beam, object, ruleContext) < 0;
}

// Unlike IsObjectFirst, this goes by formwork priority even when both elements have the same type.
bool IsFormboardFirst(IRDXRecord* beam, IRDXRecord* object, const TableSourceRef& ruleContext)
{
    return CompareFormboardPriority(beam, object, ruleContext) < 0;
}

}  // namespace

// ---------------------------------------------------------------------------

double TQTKBeamOriginalFormboardArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                const TableSourceRef&)
{
    QTK_ASSERT(subject);
    const Ref<IQTKBeamCalcEDO> beam = GetBeamEdo(subject.get());
    // Declared after the beam reference, so it is destroyed first and resets the flag while the
    // beam is still held. It covers all four groups and the expression built from them.
    const TArchSolidSwitch arch(*beam, IsHaunchedBeamDrawObj(GetRecordDrawObj(subject.get())));
    double area = beam->AddLeftSideFormboard();
    // The counts are running totals that mark where each group ends in the shell. Starting from an
    // empty shell, one left, one right, one bottom and no top face give 1, 2, 3 and 3; the equal
    // last pair means an empty top group. The groups must therefore be added in the order in which
    // the expression takes their counts.
    const int afterLeft = FormboardFaceCount(*beam);
    area += beam->AddRightSideFormboard();
    const int afterRight = FormboardFaceCount(*beam);
    area += beam->AddBottomFormboard();
    const int afterBottom = FormboardFaceCount(*beam);
    area += beam->AddTopFormboard();
    const int afterTop = FormboardFaceCount(*beam);
    BuildBeamFormboardAreaExpr(subject.get(), beam->GetFormboardShell(), afterLeft, afterRight, afterBottom, afterTop);
    return area;
}

// ---------------------------------------------------------------------------

bool TQTKBeamFacesOriginalFormboardArea::HasFormwork(IRDXRecord*) const
{
    return true;
}

double TQTKBeamFacesOriginalFormboardArea::AddFaces(IQTKBeamCalcEDO&, IRDXRecord*) const
{
    return 0.0;
}

double TQTKBeamFacesOriginalFormboardArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                     const TableSourceRef&)
{
    QTK_ASSERT(subject);
    // Asked before the beam's calculation object is fetched, so a rule that does not apply leaves
    // the shell untouched.
    if (!HasFormwork(subject.get()))
        return 0.0;
    // The reference returned by GetBeamEdo is a temporary that lives until AddFaces returns, so
    // AddFaces may use the beam but must not keep its address.
    return AddFaces(*GetBeamEdo(subject.get()), subject.get());
}

double TQTKBeamLeftOriginalFromboardArea::AddFaces(IQTKBeamCalcEDO& beam, IRDXRecord*) const
{
    return beam.AddLeftSideFormboard();
}

double TQTKBeamRightOriginalFromboardArea::AddFaces(IQTKBeamCalcEDO& beam, IRDXRecord*) const
{
    return beam.AddRightSideFormboard();
}

double TQTKBeamBottomOriginalFromboardArea::AddFaces(IQTKBeamCalcEDO& beam, IRDXRecord*) const
{
    return beam.AddBottomFormboard();
}

double TQTKBeamEndOriginalFromboardArea::AddFaces(IQTKBeamCalcEDO& beam, IRDXRecord* record) const
{
    const TArchSolidSwitch arch(beam, IsHaunchedBeamDrawObj(GetRecordDrawObj(record)));
    return beam.GetEndFormboardArea();
}

double TQTKFDBeamOriginalSideFormBoardArea::AddFaces(IQTKBeamCalcEDO& beam, IRDXRecord* record) const
{
    // Stays on until the expression is built, so both sides and the shell read for the expression
    // come from the same state of the beam.
    const TArchSolidSwitch arch(beam, IsHaunchedBeamRecord(record));
    double area = beam.AddLeftSideFormboard();
    const int afterLeft = FormboardFaceCount(beam);
    area += beam.AddRightSideFormboard();
    // The two -1 values take the places of the bottom and top counts, because this rule adds
    // neither group. The right count is read here, after both sides are in.
    BuildBeamFormboardAreaExpr(record, beam.GetFormboardShell(), afterLeft, FormboardFaceCount(beam), -1, -1);
    return area;
}

namespace {

// A brick mould against the sides replaces their formwork.
bool HasNoBrickMould(IRDXRecord* beam)
{
    // The fallback is 0.0, so a beam without the property is treated as having no mould and keeps
    // its side formwork. The comparison goes through SameValue rather than an exact test on a
    // double.
    return SameValue(GetRecordPropFloat(beam, "BrickMoldThickness", 0.0), 0.0);
}

}  // namespace

bool TQTKBeamLeftOriginalFromboardAreaConsiderBrick::HasFormwork(IRDXRecord* beam) const
{
    return HasNoBrickMould(beam);
}

bool TQTKBeamRightOriginalFromboardAreaConsiderBrick::HasFormwork(IRDXRecord* beam) const
{
    return HasNoBrickMould(beam);
}

bool TQTKFDBeamOriginalSideFormBoardAreaConsiderThickness::HasFormwork(IRDXRecord* beam) const
{
    return HasNoBrickMould(beam);
}

double TQTKBeamFormBoardAddHaunchedFromBoardArea::AddFaces(IQTKBeamCalcEDO& beam, IRDXRecord* record) const
{
    // Beams without haunches add nothing and get no expression.
    if (!IsHaunchedBeamRecord(record))
        return 0.0;
    double deducted = 0.0;
    // The call fills deducted with the area taken off and returns the haunch area. Here deducted
    // only feeds the expression; it is not subtracted from the returned area again.
    const double area = beam.CalcHaunchedFormboardArea(deducted);
    BuildHaunchFormboardAreaExpr(record, deducted, area);
    return area;
}

bool TQTKFDBeamFormBoardAddHaunchedFromBoardArea::HasFormwork(IRDXRecord* beam) const
{
    // The cast gives null for a beam whose calculation object is not the foundation kind, and the
    // inherited Calculate then returns 0 without reaching AddFaces.
    return RefCast<IQTKFDBeamCalcEDO>(GetCalcEDO(beam, true)) != nullptr;
}

// ---------------------------------------------------------------------------

double TQTKBeamFormBoardAreaDeduction::Deduct(const TQTKShellTarget&, IRDXRecord*, IRDXRecord*,
                                              const TableSourceRef&) const
{
    return 0.0;
}

double TQTKBeamFormBoardAreaDeduction::DeductByPrecedence(const TQTKShellTarget& calc, IRDXRecord* object,
                                                          bool objectFirst)
{
    // The leading :: picks the file's free function. Without it the name would resolve to this
    // member, which would call itself without end.
    return ::DeductByPrecedence(calc, object, objectFirst);
}

TQTKShellTarget TQTKBeamFormBoardAreaDeduction::ShellOf(const RecordRef& subject, const TableSourceRef&,
                                                        const TableSourceRef&) const
{
    // An empty target is how this method says there is no formwork yet: Calculate tests it and
    // returns 0 without calling Deduct. An override that serves another shell has to keep to that.
    const Ref<IQTKBeamCalcEDO> beam = GetBeamEdo(subject.get());
    // Nothing to take from before the original rules added the beam's faces.
    if (!beam->GetFormboardShell())
        return TQTKShellTarget();
    return TQTKShellTarget(beam->GetFormboardShellCalc());
}

double TQTKBeamFormBoardAreaDeduction::Calculate(const RecordRef& subject, const RecordRef& object,
                                                 const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    const TQTKShellTarget calc = ShellOf(subject, business, ruleContext);
    // Only ShellOf receives the business table; Deduct gets the rule context alone, for priority
    // comparisons.
    return calc ? Deduct(calc, subject.get(), object.get(), ruleContext) : 0.0;
}

double TQTKBeamFormBoardAreaDeductByFact::Deduct(const TQTKShellTarget& calc, IRDXRecord* beam, IRDXRecord* object,
                                                 const TableSourceRef& ruleContext) const
{
    return DeductByPrecedence(calc, object, IsObjectFirst(beam, object, ruleContext));
}

double TQTKBeamFormBoardAreaDeductSlabForFUJIAN::Deduct(const TQTKShellTarget& calc, IRDXRecord* beam,
                                                        IRDXRecord* object, const TableSourceRef& ruleContext) const
{
    // The class-qualified call bypasses virtual dispatch; a plain Deduct call would come back to
    // this override. It is a separate statement so that the slab's own solid is taken off before
    // the cut solid.
    const double byFact = TQTKBeamFormBoardAreaDeductByFact::Deduct(calc, beam, object, ruleContext);
    const auto cut = BuildSlabCutSolid(GetRecordDrawObj(beam), GetRecordDrawObj(object));
    // Both kinds whatever the priority, so a slab that yields to the beam in the first step still
    // takes the full cut here.
    return byFact + SubtractSolid(calc, cut.get(), object, CVRMSuperpositionBoth);
}

double TQTKBeamFormBoardAreaDeductBeam::Deduct(const TQTKShellTarget& calc, IRDXRecord* beam, IRDXRecord* object,
                                               const TableSourceRef& ruleContext) const
{
    // Differs from the by-fact rule only in leaving out the concrete wall route: the object's
    // solid is always used as it is.
    return SubtractSolid(calc, HoldOriginalSolid(object).get(), object,
                         KindsFor(IsObjectFirst(beam, object, ruleContext)));
}

double TQTKBeamFromBoardAreaDeductSubBeam::Deduct(const TQTKShellTarget& calc, IRDXRecord* beam, IRDXRecord* object,
                                                  const TableSourceRef&) const
{
    // No priority is consulted: being secondary to the object is enough for it to take both kinds,
    // and in any other relation the beam loses nothing.
    return IsSubBeam(beam, object) ? SubtractSolid(calc, HoldOriginalSolid(object).get(), object, CVRMSuperpositionBoth)
                                   : 0.0;
}

double TQTKBeamFormBoardAreaDeductBeelineStearSeg::Deduct(const TQTKShellTarget& calc, IRDXRecord* beam,
                                                          IRDXRecord* object, const TableSourceRef& ruleContext) const
{
    if (!IsBeamOverStairSegment(beam, object))
        return 0.0;
    // The choice rests on formwork priority alone; the cut priority plays no part for a stair
    // flight.
    return SubtractSolid(calc, HoldOriginalSolid(object).get(), object,
                         KindsFor(IsFormboardFirst(beam, object, ruleContext)));
}

double TQTKBeamFormBoardAreaDeductSameBottomElevBoard::Deduct(const TQTKShellTarget& calc, IRDXRecord* beam,
                                                              IRDXRecord* object,
                                                              const TableSourceRef& ruleContext) const
{
    const std::shared_ptr<const TVRMPolyhedron3d> slab = HoldOriginalSolid(object);
    // A slab with precedence already takes both kinds, so the bottom elevation only matters for a
    // slab that yields.
    if (IsFormboardFirst(beam, object, ruleContext))
        return SubtractSolid(calc, slab.get(), object, CVRMSuperpositionBoth);
    // The null test has to come before the clones below, which dereference the slab. A yielding
    // slab that is not flush takes only what it touches.
    if (!slab || !IsSameBottomElev(beam, object))
        return SubtractSolid(calc, slab.get(), object, CVRMSuperpositionContact);
    // Flush at the bottom: the slab reaches 5 mm lower, taking the beam's faces down to there.
    auto reach = slab->Clone();
    // Both operands are clones because the held solid is shared and const. Joining the slab with
    // its lowered copy stretches it downwards without moving its top: a slab from 2900 to 3000
    // becomes one from 2895 to 3000.
    auto lowered = slab->Clone();
    lowered->Move(TVRMVector3d(0.0, 0.0, -5.0));
    TVRMNewPolyBooleanOperator::BooleanOperate(*reach, *lowered, CVRMBoolUnion);
    return SubtractSolid(calc, reach.get(), object, CVRMSuperpositionBoth);
}

double TQTKFDBeamFormBoardAreaDeductTrench::Deduct(const TQTKShellTarget& calc, IRDXRecord* beam, IRDXRecord* object,
                                                   const TableSourceRef& ruleContext) const
{
    IRDXRecord* trenchRecord = GetUnitTrench(object);
    // A trench running along the beam takes nothing; only one that crosses it is deducted.
    if (IsLineEntsParallel(beam, trenchRecord))
        return 0.0;
    // Two records are in play: the priority is compared with the trench unit, while the area
    // removed is booked to the trench record within it.
    return SubtractSolid(calc, GetUnitTrenchWholeSolid(object).get(), trenchRecord,
                         KindsFor(IsFormboardFirst(beam, object, ruleContext)));
}

// ---------------------------------------------------------------------------

namespace {

// The halves of a parallel wall whose external face the outer beam's side
// lies in: the half on the flush side with both kinds, the other half,
// lowered 1 mm, by contact; the whole wall with both kinds when the beam is
// flush with both faces, by contact when with neither.
double DeductFlushFace(const TQTKShellTarget& calc, IRDXRecord* beam, IRDXRecord* wall)
{
    int side = 0;
    // Only the side value is used. 1 and 2 stand for one flush face each and lead to the split
    // below, 3 for both faces, and any other value for neither.
    IsBeamSideOnWallFace(beam, wall, side);
    if (side != 1 && side != 2)
        return DeductByPrecedence(calc, wall, side == 3);
    std::unique_ptr<TVRMPolyhedron3d> other;
    // The flag selects the half that is returned, and the opposite half arrives in other. Either
    // can be missing or without faces, hence the checks before each deduction.
    const auto flushHalf = CutSolidAtLineSide(wall, side == 1, other);
    double result = 0.0;
    if (flushHalf && flushHalf->HasFaces())
        result += DeductWallPiece(calc, *flushHalf, wall, true);
    if (other && other->HasFaces()) {
        // Done before the subtraction, so that the top of this half no longer lies level with a
        // beam bottom resting on it: a top at 3000 goes to 2999. The half is owned here, so moving
        // it leaves the wall's own solid alone.
        other->Move(TVRMVector3d(0.0, 0.0, -1.0));
        result += DeductWallPiece(calc, *other, wall, false);
    }
    return result;
}

// The part of the wall below the ring beam's bottom (its "StartPtTopElev"
// less its section height), by contact.
double DeductWallBelowRingBeam(const TQTKShellTarget& calc, IRDXRecord* ringBeam, IRDXRecord* wall)
{
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(wall);
    if (!solid)
        return 0.0;
    // With a start top of 3000 and a section height of 240 the cut lies at 2760. The plane is
    // level and taken from the start end alone.
    const double bottom = GetLineEndElevs(ringBeam).startTop - GetBeamEdo(ringBeam)->GetSectionHeight();
    // The normal points down, so the wanted piece is the one on the side the normal faces.
    const TVRMPlane3d plane(TVRMVector3d(0.0, 0.0, -1.0), TVRMPoint3d(0.0, 0.0, bottom));
    std::unique_ptr<TVRMPolyhedron3d> below;
    solid->Cut(plane, below, 1.0123456789e-5);
    // A wall that lies wholly above the cut leaves no piece and gives 0. The piece goes in as not
    // taking precedence, so it removes contact faces only.
    return below && below->HasFaces() ? DeductWallPiece(calc, *below, wall, false) : 0.0;
}

}  // namespace

TQTKBeamFormBoardAreaWallPart::TPart TQTKBeamFormBoardAreaWallPart::PartOf(bool, IRDXRecord*, IRDXRecord*) const
{
    return TPart::None;
}

double TQTKBeamFormBoardAreaWallPart::Deduct(const TQTKShellTarget& calc, IRDXRecord* beam, IRDXRecord* object,
                                             const TableSourceRef& ruleContext) const
{
    // Whether the wall is parallel is worked out once here and handed to PartOf, so the rules
    // below stay free of geometry except for the width test. The switch has no default label: a
    // new TPart value without a case would fall through to 0.
    switch (PartOf(IsLineEntsParallel(beam, object), beam, object)) {
        case TPart::ByPrecedence:
            return DeductByPrecedence(calc, object, IsFormboardFirst(beam, object, ruleContext));
        case TPart::SpanPrism: {
            // The solid is the beam's own section over the wall's span, but the area is booked to
            // the wall, which is what gives the beam's formwork there to the wall.
            const auto prism = BuildBeamPrismOverWallSpan(beam, object);
            return SubtractSolid(calc, prism.get(), object, CVRMSuperpositionBoth);
        }
        case TPart::SolidByPriority:
            // Parts from ByPrecedence only for concrete walls: here the wall's whole solid is
            // used, without the SubtractWall route that leaves out fill walls.
            return SubtractSolid(calc, HoldOriginalSolid(object).get(), object,
                                 KindsFor(IsFormboardFirst(beam, object, ruleContext)));
        case TPart::WallFirst:
            // Precedence is forced, so the priority table has no say in this case.
            return DeductByPrecedence(calc, object, true);
        case TPart::FlushFace:
            return DeductFlushFace(calc, beam, object);
        case TPart::Contact:
            return SubtractSolid(calc, HoldOriginalSolid(object).get(), object, CVRMSuperpositionContact);
        case TPart::BelowRingBeam:
            return DeductWallBelowRingBeam(calc, beam, object);
        case TPart::None:
            break;
    }
    return 0.0;
}

TQTKBeamFormBoardAreaWallPart::TPart TQTKBeamFormBoardAreaDeductParallelWall::PartOf(bool parallel, IRDXRecord*,
                                                                                     IRDXRecord*) const
{
    return parallel ? TPart::ByPrecedence : TPart::None;
}

TQTKBeamFormBoardAreaWallPart::TPart TQTKBeamFormBoardAreaDeductNotParallelWall::PartOf(bool parallel, IRDXRecord*,
                                                                                        IRDXRecord*) const
{
    return parallel ? TPart::None : TPart::ByPrecedence;
}

TQTKBeamFormBoardAreaWallPart::TPart TQTKBeamFormBoardAreaGiveWallFormBoardArea::PartOf(bool parallel, IRDXRecord*,
                                                                                        IRDXRecord*) const
{
    return parallel ? TPart::SpanPrism : TPart::None;
}

TQTKBeamFormBoardAreaWallPart::TPart TQTKBeamFormBoardAreaGiveWallFormBoardAreaDeductNotParallelWall::PartOf(
    bool parallel, IRDXRecord*, IRDXRecord*) const
{
    // Walls across the beam are still deducted, by priority, where the rule above ignores them.
    return parallel ? TPart::SpanPrism : TPart::SolidByPriority;
}

TQTKBeamFormBoardAreaWallPart::TPart TQTKBeamFormBoardAreaGiveWallWhenSameThickness::PartOf(bool parallel,
                                                                                            IRDXRecord* beam,
                                                                                            IRDXRecord* wall) const
{
    // The width test runs only for parallel walls. A parallel wall that fails it takes nothing
    // under this rule.
    return parallel && IsWallWithinBeamWidth(beam, wall) ? TPart::WallFirst : TPart::None;
}

TQTKBeamFormBoardAreaWallPart::TPart TQTKBeamFormBoardAreaGiveWallWhenSameThicknessDeductNotParallelWall::PartOf(
    bool parallel, IRDXRecord* beam, IRDXRecord* wall) const
{
    // Precedence is the fallback for two cases: walls across the beam, and parallel walls that do
    // not fit within its width.
    return parallel && IsWallWithinBeamWidth(beam, wall) ? TPart::WallFirst : TPart::ByPrecedence;
}

TQTKBeamFormBoardAreaWallPart::TPart TQTKOutBeamFormBoardDeductWall::PartOf(bool parallel, IRDXRecord*,
                                                                            IRDXRecord*) const
{
    return parallel ? TPart::FlushFace : TPart::None;
}

TQTKBeamFormBoardAreaWallPart::TPart TQTKOutBeamFormBoardDeductWallDeductNotParallelWall::PartOf(bool parallel,
                                                                                                 IRDXRecord*,
                                                                                                 IRDXRecord*) const
{
    // Adds walls across the beam, by precedence, to the flush-face treatment of parallel ones.
    return parallel ? TPart::FlushFace : TPart::ByPrecedence;
}

TQTKBeamFormBoardAreaWallPart::TPart TQTKTieBeamFormBoardAreaDeductParellelMasonryWallBottom::PartOf(bool parallel,
                                                                                                     IRDXRecord*,
                                                                                                     IRDXRecord*) const
{
    return parallel ? TPart::BelowRingBeam : TPart::None;
}

TQTKBeamFormBoardAreaWallPart::TPart TQTKTieBeamFormBoardAreaDeductParellelMasonryWall::PartOf(bool parallel,
                                                                                               IRDXRecord*,
                                                                                               IRDXRecord*) const
{
    // Uses the wall's whole solid by contact, whereas the rule above first cuts the wall at the
    // ring beam's bottom.
    return parallel ? TPart::Contact : TPart::None;
}

// ---------------------------------------------------------------------------

double TQTKTieBeamFormBoardAreaDeductLintel::Deduct(const TQTKShellTarget& calc, IRDXRecord* beam, IRDXRecord* object,
                                                    const TableSourceRef&) const
{
    // Across the beam the lintel's own solid is what gets removed, so its real size counts; along
    // the beam only its line does.
    if (!IsLineEntsParallel(beam, object))
        return SubtractSolid(calc, HoldOriginalSolid(object).get(), object, CVRMSuperpositionBoth);
    // The ring beam's section along the lintel's line.
    const IQTKLineShape* ring = GetRecordLineShape(beam);
    const IQTKLineShape* lintel = GetRecordLineShape(object);
    if (!ring || !lintel)
        return 0.0;
    const TVRMCustomLine2d& line = lintel->GetLine();
    // The elevations are read at both ends of the lintel's line, so the prism follows a sloping
    // ring beam: bottoms of 2700 and 2760 give a prism whose underside rises by 60 along the
    // lintel. Width and axis offset are the ring beam's as well, so the lintel's height and width
    // have no effect.
    const auto prism = TVRMPolyhedron3d::CreateBand(
        line, GetBeamEdo(beam)->GetSectionWidth(), ring->GetAxisOffset(), ring->GetBottomElevAt(line.StartPt()),
        ring->GetTopElevAt(line.StartPt()), ring->GetBottomElevAt(line.EndPt()), ring->GetTopElevAt(line.EndPt()));
    return SubtractSolid(calc, prism.get(), object, CVRMSuperpositionBoth);
}

// ---------------------------------------------------------------------------

RecordRef FindLintelOver(IQTKBeamCalcEDO& beam, IRDXRecord* opening)
{
    TRecordList lintels;
    beam.GetRelatedByType(CLintelType, &lintels);
    // Matches in list order, so with several lintels over one opening the first one wins. The link
    // is the lintel's parent record, compared by ID rather than by pointer; a lintel without a
    // draw object or parent is passed over.
    for (const RecordRef& lintel : lintels) {
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(lintel.get());
        const IRDXRecord* parent = drawObj ? drawObj->GetParentRecord() : nullptr;
        if (parent && parent->GetID() == opening->GetID())
            return lintel;
    }
    return nullptr;
}

double TQTKBeamFormBoardAreaDeductWallHole::Deduct(const TQTKShellTarget& calc, IRDXRecord* beam, IRDXRecord* object,
                                                   const TableSourceRef&) const
{
    if (!IsHoleOnLineEnt(beam, object) || !SameStorey(GetRecordDrawObj(beam), GetRecordDrawObj(object)))
        return 0.0;
    // Taken off before anything about the wall is known, so each early return below still reports
    // this area.
    const double deducted = SubtractSolid(calc, HoldOriginalSolid(object).get(), object, CVRMSuperpositionFlush);
    const IQTKElementDrawObj* hole = GetRecordDrawObj(object);
    IRDXRecord* wall = hole ? hole->GetParentRecord() : nullptr;
    const TableSourceRef settings = GCalculatorSetting();
    // A concrete wall that goes before the beam gets no strip back. Walls of other materials go on
    // whatever their priority, as does a concrete wall that ties with the beam or yields to it.
    // The comparison uses the global calculator settings, not the rule context passed in.
    if (!wall || (IsConcreteWallRecord(wall) && CompareFormboardPriority(beam, wall, settings) < 0))
        return deducted;
    // The reveal strip under the beam is taken back: the opening's jambs and
    // head (its outline's edges that rise at least as much as they run) where
    // the beam's outline on the wall covers them.
    const Ref<IQTKBeamCalcEDO> beamEdo = GetBeamEdo(beam);
    const Ref<IQTKWallHollowCalcEDO> hollow = RefCast<IQTKWallHollowCalcEDO>(GetCalcEDO(object, true));
    const Ref<IQTKSectionPoly> outline = hollow ? hollow->GetSectionPolyOnWall(nullptr) : nullptr;
    const Ref<IQTKSectionPoly> projection = beamEdo->CalcProjectionOnWall(wall);
    // Without both outlines no strip can be measured, and the plain deduction stands.
    if (!outline || !projection || !outline->GetPolygon() || !projection->GetPolygon())
        return deducted;
    const TVRMMultiPolygon2d& opening = *outline->GetPolygon();
    const TVRMMultiPolygon2d& beamOnWall = *projection->GetPolygon();
    TVRMMultiPolyLinearCalc2d reveals;
    // The horizontal run keeps its sign, which tells head from sill. In a counterclockwise opening
    // 900 wide and 2000 high, the sill has 900 <= 0 and is dropped, the jambs have 0 <= 2000 and
    // the head has -900 <= 0, so those three stay.
    for (const TVRMPolygon2d& ring : opening.Items())
        for (const TVRMCustomLine2d& edge : ring.GetEdges())
            if (edge.EndPt().x - edge.StartPt().x <= std::abs(edge.EndPt().y - edge.StartPt().y))
                reveals.Add(edge);
    const TVRMBox2d openingBox = opening.Box();
    const TVRMBox2d beamBox = beamOnWall.Box();
    bool onTop = false;
    // Equal tops are tested first, so such a beam never counts as resting on the opening and its
    // width is not limited by the wall's.
    if (SameValue(beamBox.max.y, openingBox.max.y)) {
        reveals.Append(beamOnWall, 1, nullptr, false);
    } else if (SameValue(beamBox.min.y, openingBox.max.y)) {
        // The beam rests on the opening: a lintel over it that gives way keeps the strip.
        onTop = true;
        const RecordRef lintel = FindLintelOver(*beamEdo, object);
        // The beam's outline is added when there is no lintel, or when the lintel goes first or
        // ties in priority; only a lintel that yields to the beam leaves it out.
        if (!lintel || CompareFormboardPriority(beam, lintel.get(), settings) <= 0)
            reveals.Append(beamOnWall, 1, nullptr, false);
    } else {
        reveals.Append(beamOnWall, 1, nullptr, false);
    }
    // The 1 matches the one passed to Append with the beam's outline.
    const double length = reveals.GetLengthFor(1);
    double width = GetRecordThickness(beam);
    // Where the beam sits on top of the opening, the strip can be no wider than the wall: a 300
    // beam on a 200 wall gives 200.
    if (onTop)
        width = std::min(width, GetRecordThickness(wall));
    // The detail line records the strip only when there is one and the beam is in expression mode
    // outside detail mode; the returned area does not depend on it.
    if (!GIsDetailMode && IsExprMode(beam) && length > 0.0)
        AddAreaExprDetail(beam, object, width, length, 1.0, false);
    // The strip is given back, so the result may be negative and then adds formwork: 100000
    // removed against a strip 1500 long and 200 wide gives 100000 - 300000 = -200000. Callers must
    // not assume a deduction is at least 0.
    return deducted - length * width;
}

// ---------------------------------------------------------------------------

void RegisterBeamFormBoardAreaRules(TStrategyRegistry& registry)
{
    // The shared bases for face groups, deductions and wall parts are left out because their
    // defaults only return 0. A new concrete rule in this family needs its own line here.
    QTK_REGISTER(registry, TQTKBeamOriginalFormboardArea);
    QTK_REGISTER(registry, TQTKBeamLeftOriginalFromboardArea);
    QTK_REGISTER(registry, TQTKBeamLeftOriginalFromboardAreaConsiderBrick);
    QTK_REGISTER(registry, TQTKBeamRightOriginalFromboardArea);
    QTK_REGISTER(registry, TQTKBeamRightOriginalFromboardAreaConsiderBrick);
    QTK_REGISTER(registry, TQTKBeamBottomOriginalFromboardArea);
    QTK_REGISTER(registry, TQTKBeamEndOriginalFromboardArea);
    QTK_REGISTER(registry, TQTKFDBeamOriginalSideFormBoardArea);
    QTK_REGISTER(registry, TQTKFDBeamOriginalSideFormBoardAreaConsiderThickness);
    QTK_REGISTER(registry, TQTKBeamFormBoardAddHaunchedFromBoardArea);
    QTK_REGISTER(registry, TQTKFDBeamFormBoardAddHaunchedFromBoardArea);
    QTK_REGISTER(registry, TQTKBeamFormBoardAreaDeductByFact);
    QTK_REGISTER(registry, TQTKBeamFormBoardAreaDeductSlabForFUJIAN);
    QTK_REGISTER(registry, TQTKBeamFormBoardAreaDeductBeam);
    QTK_REGISTER(registry, TQTKBeamFromBoardAreaDeductSubBeam);
    QTK_REGISTER(registry, TQTKBeamFormBoardAreaDeductSameBottomElevBoard);
    QTK_REGISTER(registry, TQTKBeamFormBoardAreaDeductBeelineStearSeg);
    QTK_REGISTER(registry, TQTKFDBeamFormBoardAreaDeductTrench);
    QTK_REGISTER(registry, TQTKBeamFormBoardAreaDeductParallelWall);
    QTK_REGISTER(registry, TQTKBeamFormBoardAreaDeductNotParallelWall);
    QTK_REGISTER(registry, TQTKBeamFormBoardAreaGiveWallFormBoardArea);
    QTK_REGISTER(registry, TQTKBeamFormBoardAreaGiveWallFormBoardAreaDeductNotParallelWall);
    QTK_REGISTER(registry, TQTKBeamFormBoardAreaGiveWallWhenSameThickness);
    QTK_REGISTER(registry, TQTKBeamFormBoardAreaGiveWallWhenSameThicknessDeductNotParallelWall);
    QTK_REGISTER(registry, TQTKOutBeamFormBoardDeductWall);
    QTK_REGISTER(registry, TQTKOutBeamFormBoardDeductWallDeductNotParallelWall);
    QTK_REGISTER(registry, TQTKTieBeamFormBoardAreaDeductParellelMasonryWallBottom);
    QTK_REGISTER(registry, TQTKTieBeamFormBoardAreaDeductParellelMasonryWall);
    QTK_REGISTER(registry, TQTKTieBeamFormBoardAreaDeductLintel);
    QTK_REGISTER(registry, TQTKBeamFormBoardAreaDeductWallHole);
}
