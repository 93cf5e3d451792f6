/*
 * Computes how much over-height formwork area a wall has and how neighbouring elements change it.
 * The original-area rule builds the weighted formwork and returns its area; the other rules go
 * through one Calculate, which applies an optional size limit, fetches the element's formwork and
 * hands both to the rule's Deduct. Taking a solid off changes that shared formwork, so what a rule
 * finds depends on the rules run before it. Reveals, junctions and pier sides are not cut from the
 * formwork but summed layer by layer, as length or width times the other dimension times the
 * layer's weight. The registration routine at the end enters the rules in the registry.
 */
#include "Calculator/Strategies/WallStrategies/QTKWallOverhighFormBoardCalculator.h"

#include <algorithm>
#include <memory>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonOpeningMeasures.h"
#include "Calculator/Common/QTKCalculatorCommonPartSolid.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKOverhighExprHandler.h"
#include "Calculator/Common/QTKStrategiesCommonWallFace.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Calculator/Strategies/Common/OverHigh/QTKOverHighFormboardStore.h"
#include "Calculator/Strategies/Common/OverHigh/QTKWallOverHighCalcBuilder.h"
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"
#include "Calculator/Strategies/WallStrategies/QTKWallFormBoardAreaCalculator.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKCalculatorExprContainer.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Element type ID reported for a wall. It decides whether a record is its own host in the arc
// test, and whether a neighbour is compared as a wall or by formwork priority.
constexpr int CWallType = 0;
// Extension of a wall's middle line at each end, in wall thicknesses, for the
// tie-beam bands (the beam may run on past the wall's ends).
constexpr double CTieBeamLineExtension = 10.0;

// The wall (or the unit's wall) runs along an arc: its formwork pieces say so.
bool IsOnArc(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    // Anything that is not itself a wall is judged by its parent record. A record with no draw
    // object is judged by itself, and a missing parent or line shape ends up as not on an arc.
    IRDXRecord* host = drawObj && drawObj->GetElementTypeID() != CWallType ? drawObj->GetParentRecord() : record;
    const IQTKLineShape* shape = host ? GetRecordLineShape(host) : nullptr;
    return shape && shape->GetLine().IsArc();
}

Ref<IQTKWallCalcEDO> WallEDO(IRDXRecord* record)
{
    // Throwing here, rather than returning null, lets the callers dereference the result without a
    // check. They must therefore pass a record that really is a wall.
    const Ref<IQTKWallCalcEDO> edo = RefCast<IQTKWallCalcEDO>(GetCalcEDO(record, true));
    if (!edo)
        throw EIntfCastError("element " + std::to_string(record->GetID()) + " is no wall");
    return edo;
}

// An object that goes first takes the faces flush with it as well as those in contact; one that
// goes second takes only the contact.
int KindsFor(bool objectFirst)
{
    return objectFirst ? CVRMSuperpositionBoth : CVRMSuperpositionContact;
}

// The object less its part in the band of Width beside Line (right of it
// when RightSide): what lies over the other side of the line.
double SubtractBeyondBand(const TQTKShellTarget& calc, IRDXRecord* object, const TVRMCustomLine2d& line, bool rightSide,
                          double width, int kinds)
{
    // The shared pointer keeps the solid alive while the band is cut out of it. Without a solid
    // there is nothing to dereference, so the object takes nothing.
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object);
    if (!solid)
        return 0.0;
    // RightSide names the side that is removed, so the part that still counts lies on the opposite
    // side. With true, the band right of the line goes and the part on the left is subtracted.
    // Anything farther than Width from the line on the removed side also stays.
    const std::unique_ptr<TVRMPolyhedron3d> beyond = CutLineBandFromSolid(*solid, line, rightSide, width);
    return calc.Subtract(beyond.get(), object, kinds);
}

// Sum of the unmarked base lines per layer x width x weight, each layer's
// length x width term written outside detail mode.
double SumRevealLayers(std::unique_ptr<TVRMMultiPolyLinearCalc2d> calc, IRDXRecord* wall, IRDXRecord* other, bool flag,
                       double width, const std::vector<TQTKOverHighLayer>& layers)
{
    if (!calc)
        return 0.0;
    // For example, a layer with 1200 mm of line, a width of 200 mm and a weight of 1.5 adds 1200 x
    // 200 x 1.5 = 360,000 mm². The callback only records the term, so the sum is the same in
    // detail mode.
    return SumLayerLengths(*calc, layers, width, [&](double length, double weight) {
        if (!GIsDetailMode)
            AddAreaExprDetail(wall, other, length, width, weight, flag);
    });
}

}  // namespace

// ---------------------------------------------------------------------------
// Shared routines

std::shared_ptr<TVRMOverhighShellCalc3d> GetOrBuildWallOverhighFormboard(const RecordRef& subject,
                                                                         const TableSourceRef& business,
                                                                         const TableSourceRef& ruleContext)
{
    // The arc flag comes from the host wall, so a unit on a curved wall is treated as curved too.
    return GetOrBuildOverhighFormboard<TQTkWallOverHeightCalcBuilder>(subject, business, ruleContext,
                                                                      IsOnArc(subject.get()));
}

// Uses the same builder type and arc flag as the formwork itself, so the layers used for reveals
// and piers match the partition behind the formwork pieces.
std::vector<TQTKOverHighLayer> GetWallOverhighLayers(const RecordRef& subject, const TableSourceRef& business,
                                                     const TableSourceRef& ruleContext)
{
    return GetOverhighLayers<TQTkWallOverHeightCalcBuilder>(subject, business, ruleContext, IsOnArc(subject.get()));
}

// Returns a positive amount; a rule that gives the reveal back has to subtract it. The lines come
// from the wall and opening together, and the caller chooses the width: wall thickness for an
// opening, depth for an alcove.
double GetWallOverhighHoleSideArea(IRDXRecord* wall, IRDXRecord* opening, bool flag, double width,
                                   const std::vector<TQTKOverHighLayer>& layers)
{
    return SumRevealLayers(BuildHoleRevealLinearCalc(wall, opening), wall, opening, flag, width, layers);
}

double GetWallOverhighJunctionSideArea(IRDXRecord* wall, IRDXRecord* fillWall, bool flag, double width,
                                       const std::vector<TQTKOverHighLayer>& layers)
{
    return SumRevealLayers(BuildFillWallJunctionLinearCalc(wall, fillWall), wall, fillWall, flag, width, layers);
}

// Multiplies one plan width, the same for the whole pier, by the weighted height each layer has
// there. The pier must have a point shape and the holder a line shape, otherwise the result is 0.
double GetWallOverhighPierSideArea(IRDXRecord* holder, IRDXRecord* pier, const std::vector<TQTKOverHighLayer>& layers,
                                   const TQTKPierLayerTerm& term)
{
    const IQTKElementDrawObj* pierDrawObj = GetRecordDrawObj(pier);
    const auto* pierShape = pierDrawObj ? FastCast<const IQTKPointShape>(pierDrawObj->GetShape()) : nullptr;
    const IQTKElementDrawObj* holderDrawObj = GetRecordDrawObj(holder);
    const auto* holderShape = holderDrawObj ? FastCast<const IQTKLineShape>(holderDrawObj->GetShape()) : nullptr;
    // The plan is an output parameter, so MeetsHolder may only be asked after GetPierPlanSides has
    // succeeded. For a 400 x 400 pier with one side on the wall, P is 1600 and E is 1200, which
    // gives a width of 1200 - 400 = 800.
    TQTKPierPlanSides plan;
    if (!pierShape || !holderShape || layers.empty() || !GetPierPlanSides(holder, pier, plan) || !plan.MeetsHolder())
        return 0.0;
    // The holder's exposed sides less its face behind the pier: for a wall,
    // with perimeter P and exposed part E, E - (P - E).
    const double width = plan.Width();
    // The holder's height where the pier stands.
    const TVRMPoint2d at = TVRMPositionFunc2d::ClosestPointTo(pierShape->GetInsertPt(), holderShape->GetLine());
    // Top and bottom are read at the point of the holder's line nearest the pier's insertion
    // point, so a holder whose height varies along its length is measured where the pier stands.
    const double top = holderShape->GetTopElevAt(at);
    const double bottom = holderShape->GetBottomElevAt(at);
    // With a holder from 0 to 4200, a layer from 3600 to 4800 counts 4200 - 3600 = 600. A layer
    // from 4800 to 6000 would give -600 and is held at 0, so that it cannot reduce the other
    // layers.
    return width * SumOverLayers(
                       layers,
                       [&](const TQTKOverHighLayer& layer, int) {
                           // A layer outside the holder's height at the pier has none there.
                           return std::max(0.0, std::min(layer.top, top) - std::max(layer.bottom, bottom));
                       },
                       [&](double height, double weight) {
                           // The term callback is optional. An empty function would throw when
                           // called, hence the test.
                           if (term)
                               term(width, height, weight);
                       });
}

// ---------------------------------------------------------------------------
// The family

TQTKShellTarget TQTKWallOverHighFormBoardRule::ShellOf(const RecordRef& subject, const TableSourceRef&,
                                                       const TableSourceRef&) const
{
    return BuiltOverhighShellTarget(subject);
}

double TQTKWallOverHighFormBoardRule::Deduct(const TArgs&) const
{
    return 0.0;
}

bool TQTKWallOverHighFormBoardRule::IsInWall(IRDXRecord* wall, IRDXRecord* opening) const
{
    return IsOpeningInWall(wall, opening);
}

// The common path of the family: derived rules change the outcome through SizeLimit, ShellOf and
// Deduct, not by overriding this method.
double TQTKWallOverHighFormBoardRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                                const TableSourceRef& business, const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    // The limit is tested first, so a small opening leaves the formwork untouched. The limit
    // itself still counts as small: with 1,000,000 mm², a 1000 x 1000 opening takes nothing, while
    // 1000 x 1100 goes on.
    if (const std::optional<double> limit = SizeLimit())
        if (LessEqualThan(GetOpeningOutlineArea(object.get()), *limit))
            return 0.0;
    const TQTKShellTarget calc = ShellOf(subject, business, ruleContext);
    if (!calc)
        return 0.0;
    // The argument structure holds references to the local target and to the caller's parameters,
    // so a Deduct must not keep it beyond the call.
    return Deduct(TArgs{calc, subject.get(), object.get(), subject, business, ruleContext});
}

// ---------------------------------------------------------------------------
// Original

double TQTKWallOverHighFormBoardOriginalArea::Calculate(const RecordRef& subject, const RecordRef&,
                                                        const TableSourceRef& business,
                                                        const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    const std::shared_ptr<TVRMOverhighShellCalc3d> calc =
        GetOrBuildWallOverhighFormboard(subject, business, ruleContext);
    if (!calc)
        return 0.0;
    // Writes the calculation expression from the same formwork whose area is returned. The object
    // parameter is unnamed because the original area involves no neighbour.
    TQTKOverhighExprHandler::BuildOverhighExpr(subject.get(), ruleContext, calc.get());
    return calc->GetArea();
}

// ---------------------------------------------------------------------------
// Openings and alcoves

double TQTKWallOverHighFormBoardAreaDeductHole::Deduct(const TArgs& a) const
{
    if (!IsInWall(a.wall, a.object))
        return 0.0;
    // Only flush faces are asked for, since an opening's faces lie in the faces of the wall it
    // stands in. The temporary shared pointer lives until the end of the statement, so the raw
    // pointer stays valid during the subtraction.
    return a.calc.Subtract(HoldOriginalSolid(a.object).get(), a.object, CVRMSuperpositionFlush);
}

double TQTKWallOverHighFormBoardAreaDeductHoleAddHoleSideArea::Deduct(const TArgs& a) const
{
    if (!IsInWall(a.wall, a.object))
        return 0.0;
    // The amount actually taken decides whether a reveal is due, so the subtraction has to come
    // before the reveal is measured.
    double result = a.calc.Subtract(HoldOriginalSolid(a.object).get(), a.object, CVRMSuperpositionFlush);
    // An opening already taken off by an earlier rule gives no reveal back.
    if (!GreaterEqualThan(result, 1.0))
        return result;
    const std::vector<TQTKOverHighLayer> layers = GetWallOverhighLayers(a.subject, a.business, a.ruleContext);
    // The reveal is as wide as the wall is thick. If the opening took 500,000 mm² and a 3000 mm
    // reveal at 200 mm and weight 1 gives 600,000, the net is -100,000 and the rule adds area. The
    // replacement of the last detail must follow both steps, because it shows this net figure.
    result -=
        GetWallOverhighHoleSideArea(a.wall, a.object, false, GetRecordPropFloat(a.wall, "Thickness", 0.0), layers);
    // The detail shows the net amount with its sign.
    ReplaceLastDeductExpr(a.object, MM2ToM2, result);
    return result;
}

// A missing "Depth" reads as 0, which makes the alcove's side area 0. Rules for other elements can
// override where the depth comes from.
double TQTKWallOverHighFormBoardAreaAddAloveSideArea::AlcoveDepth(IRDXRecord*, IRDXRecord* alcove) const
{
    return GetRecordPropFloat(alcove, "Depth", 0.0);
}

// Takes nothing off the formwork: the alcove's sides are the whole result, returned as a positive
// amount. The formwork still matters, as Calculate returns 0 before reaching this when there is
// none.
double TQTKWallOverHighFormBoardAreaAddAloveSideArea::Deduct(const TArgs& a) const
{
    if (!IsInWall(a.wall, a.object))
        return 0.0;
    const std::vector<TQTKOverHighLayer> layers = GetWallOverhighLayers(a.subject, a.business, a.ruleContext);
    return GetWallOverhighHoleSideArea(a.wall, a.object, true, AlcoveDepth(a.wall, a.object), layers);
}

// ---------------------------------------------------------------------------
// Piers

bool TQTKWallOverHighFormBoardAreaAddPierFormBoard::IsPierOf(IRDXRecord* wall, IRDXRecord* pier) const
{
    // A pier without the field reads as -1, which does not match a wall with a non-negative ID.
    return FieldValueInteger(pier, "EDOPID", -1) == wall->GetID();
}

// The area and the weight are passed separately, so the expression keeps the weight as its own
// factor. Without global data for the wall the term is not recorded, but the calculated amount is
// unaffected.
void TQTKWallOverHighFormBoardAreaAddPierFormBoard::AddTerm(IRDXRecord* wall, IRDXRecord*, double width, double height,
                                                            double weight) const
{
    if (TQTKEdoGlobalData* data = GetEdoGlobalData(wall->GetID()))
        data->GetExprContainer().AddValueItem(RecordRef(wall), data->GetCurQtyKey(), width * height, weight,
                                              CQTKUnitArea, true);
}

double TQTKWallOverHighFormBoardAreaAddPierFormBoard::Deduct(const TArgs& a) const
{
    if (!IsPierOf(a.wall, a.object))
        return 0.0;
    const std::vector<TQTKOverHighLayer> layers = GetWallOverhighLayers(a.subject, a.business, a.ruleContext);
    // The lambda captures by reference, which holds because the layer sum calls it before
    // returning. Detail mode suppresses only the recording, not the area.
    return GetWallOverhighPierSideArea(a.wall, a.object, layers, [&](double width, double height, double weight) {
        if (!GIsDetailMode)
            AddTerm(a.wall, a.object, width, height, weight);
    });
}

// ---------------------------------------------------------------------------
// By fact

double TQTKWallOverHighFormBoardAreaDeductByFact::DeductByFact(const TArgs& a)
{
    const IQTKElementDrawObj* other = GetRecordDrawObj(a.object);
    const bool isWall = other && other->GetElementTypeID() == CWallType;
    // The flag means that the object goes first, which is why a negative priority comparison of
    // wall against object sets it. A record with no draw object counts as not a wall and takes the
    // priority branch.
    const bool first = isWall ? IsLineEntCutBy(a.wall, a.object, false)
                              : CompareFormboardPriority(a.wall, a.object, a.ruleContext) < 0;
    // A concrete wall goes through SubtractWall, which works without the fill walls laid in it.
    // Other walls fall through to the plain solid below, with the order already found by the wall
    // test.
    if (isWall && IsConcreteElement(other))
        return a.calc.SubtractWall(a.object, first);
    return a.calc.Subtract(HoldOriginalSolid(a.object).get(), a.object, KindsFor(first));
}

// A derived rule can narrow the choice of neighbours through Deducts alone and keep the shared
// subtraction.
double TQTKWallOverHighFormBoardAreaDeductByFact::Deduct(const TArgs& a) const
{
    return Deducts(a.wall, a.object) ? DeductByFact(a) : 0.0;
}

// The exact opposite of the parallel-beam test, so a given beam is taken by one of the two rules
// and not by both.
bool TQTKWallOverHighFormBoardAreaDeductNotParallelBeam::Deducts(IRDXRecord* wall, IRDXRecord* beam) const
{
    return !IsLineEntsParallel(wall, beam);
}

bool TQTKWallOverHighFormBoardAreaDeductParallelBeam::Deducts(IRDXRecord* wall, IRDXRecord* beam) const
{
    return IsLineEntsParallel(wall, beam);
}

// The beam is passed first here, unlike in the other tests: the question is whether the wall fits
// within the beam's width. If it does, this rule takes nothing.
bool TQTKWallOverHighFormBoardAreaDeductPallelBeam::Deducts(IRDXRecord* wall, IRDXRecord* beam) const
{
    return !IsWallWithinBeamWidth(beam, wall);
}

bool TQTKWallOverHighFormBoardAreaDeductColumnOnWall::Deducts(IRDXRecord* wall, IRDXRecord* column) const
{
    return !IsCoveredByWalls(wall, column);
}

// ---------------------------------------------------------------------------
// Beams along the wall

double TQTKWallOverHighFormBoardAreaDeductParallelBeamAddBeamOutSideArea::Deduct(const TArgs& a) const
{
    if (!IsLineEntsParallel(a.wall, a.object))
        return 0.0;
    // The wall data is fetched only after the parallel test, so a beam across the wall returns 0
    // without needing it.
    const Ref<IQTKWallCalcEDO> wall = WallEDO(a.wall);
    // The band is as wide as the beam, so it covers the beam's part on that side of the middle
    // line as long as the beam touches or straddles the line.
    const double width = GetRecordThickness(a.object);
    // An external left side is tested first and so decides when both sides are external. The band
    // removed lies on the external side, and the rest of the beam is what gets subtracted, by
    // contact only.
    if (wall->IsLeftSideExternal())
        return SubtractBeyondBand(a.calc, a.object, *wall->GetMidLine(), false, width, CVRMSuperpositionContact);
    if (wall->IsRightSideExternal())
        return SubtractBeyondBand(a.calc, a.object, *wall->GetMidLine(), true, width, CVRMSuperpositionContact);
    return DeductByFact(a);
}

double TQTKWallOverHighFormBoardAreaDeductTieBeamAddParallelBeamOutSideArea::Deduct(const TArgs& a) const
{
    // A beam across the wall is still taken here, by fact, whereas the rule above returns 0 for
    // it.
    if (!IsLineEntsParallel(a.wall, a.object))
        return DeductByFact(a);
    // The inner bands, as the ordinary formwork measures them.
    const Ref<IQTKWallCalcEDO> wall = WallEDO(a.wall);
    // A copy, because the line is lengthened below and the wall's own middle line must stay as it
    // is.
    TVRMCustomLine2d line = *wall->GetMidLine();
    // For a wall 200 mm thick this is 2000 mm at each end. Without it, the parts of a beam running
    // on past the wall would lie beside no line and escape the band.
    const double extension = CTieBeamLineExtension * wall->GetThickness();
    line.ExtendBack(extension);
    line.ExtendForward(extension);
    const double width = GetRecordThickness(a.object);
    double result = 0.0;
    // Each side that is not external is handled by removing the band on the opposite side. With no
    // external side both parts are added up; with two the result is 0.
    if (!wall->IsLeftSideExternal())
        result += SubtractBeyondBand(a.calc, a.object, line, true, width, CVRMSuperpositionContact);
    if (!wall->IsRightSideExternal())
        result += SubtractBeyondBand(a.calc, a.object, line, false, width, CVRMSuperpositionContact);
    return result;
}

double TQTKOutSideWallOverHighFormBoardAreaDeductInnerSideFormBoard::Deduct(const TArgs& a) const
{
    const Ref<IQTKWallCalcEDO> wall = WallEDO(a.wall);
    const bool left = wall->IsLeftSideExternal(), right = wall->IsRightSideExternal();
    // Exactly one external side: its band is removed and the element's part towards the inside is
    // subtracted, flush faces included. The band is one wall thickness wide, so it reaches past
    // the external face, which lies half a thickness from the middle line.
    if (left != right)
        return SubtractBeyondBand(a.calc, a.object, *wall->GetMidLine(), right, GetRecordThickness(a.wall),
                                  CVRMSuperpositionBoth);
    // Reached with no external side or with two. Only a wall recorded as inner is then deducted.
    return IsInnerWallRecord(a.wall) ? DeductByFact(a) : 0.0;
}

// ---------------------------------------------------------------------------
// Walls, fill walls and slabs

double TQTKOverHighFromBoardAreaDeductWall::Deduct(const TArgs& a) const
{
    // A linked concrete wall and fill wall are left to the fill-wall rule, which tests the
    // opposite condition, so the pair is not deducted by both.
    if (IsConcreteWallLinked(a.wall, a.object))
        return 0.0;
    const Ref<IQTKCalculatorEDO> own = GetCalcEDO(a.wall, true);
    const Ref<IQTKCalculatorEDO> other = GetCalcEDO(a.object, true);
    // Wall joins have their own priority, separate from formwork priority. If either element has
    // no calculation data, the other wall counts as going second and takes contact faces only.
    const bool first = own && other && CompareWallJoinPriority(own.get(), other.get()) < 0;
    return a.calc.Subtract(HoldOriginalSolid(a.object).get(), a.object, KindsFor(first));
}

double TQTKOverHighFormBoardAreaDeductFillWall::Deduct(const TArgs& a) const
{
    if (!IsConcreteWallLinked(a.wall, a.object))
        return 0.0;
    double result = a.calc.Subtract(HoldOriginalSolid(a.object).get(), a.object, CVRMSuperpositionFlush);
    // The junction is given back only if the fill wall took something and the formwork has any
    // area. The test is for a non-zero amount, not the 1 mm² used for openings.
    if (!SameValue(result, 0.0) && !SameValue(a.calc.GetArea(), 0.0)) {
        const std::vector<TQTKOverHighLayer> layers = GetWallOverhighLayers(a.subject, a.business, a.ruleContext);
        // The junction is as wide as the wall is thick, and subtracting it may turn the result
        // negative.
        result -= GetWallOverhighJunctionSideArea(a.wall, a.object, false, GetRecordPropFloat(a.wall, "Thickness", 0.0),
                                                  layers);
    }
    return result;
}

double TQTKWallOverHighFormBoardAreaDeductSlabForFUJIAN::Deduct(const TArgs& a) const
{
    // The slab's own solid goes first, then the solid built for its cut through the wall. Both
    // amounts are added, and the second finds the formwork as the first left it.
    double result = DeductByFact(a);
    const std::unique_ptr<TVRMPolyhedron3d> cut =
        BuildSlabCutSolid(GetRecordDrawObj(a.wall), GetRecordDrawObj(a.object));
    // The cut solid is owned by this method and handed over as a raw pointer, still recorded
    // against the slab itself.
    result += a.calc.Subtract(cut.get(), a.object, CVRMSuperpositionBoth);
    return result;
}

// ---------------------------------------------------------------------------

void RegisterWallOverhighFormBoardRules(TStrategyRegistry& registry)
{
    // A new rule class has to be added to this list to be reachable through the registry.
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardOriginalArea);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductHole);
    // The ribbon rules inherit the hole deduction unchanged; the 1M and 5M forms differ only in
    // their limits of 1,000,000 and 5,000,000 mm².
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductRibbon);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductRibbon1M);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductRibbon5M);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductHoleAddHoleSideArea);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductRibbonAddHoleSideArea);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductRibbonAddHoleSideArea1M);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductRibbonAddHoleSideArea5M);
    // The size-limited hole rules likewise reuse the plain or reveal-returning deduction and only
    // add a limit: 300,000, 1,000,000 or 5,000,000 mm².
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductLargerThanPointThreeHole);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductLargerThanPointThreeHoleAddSideArea);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductLargerThanOneCentiareHole);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductLargerThanOneCentiareHoleAddSideArea);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductLargerThanFiveCentiareHole);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductLargerThanFiveCentiareHoleAddSideArea);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaAddPierFormBoard);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaAddAloveSideArea);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaAddLargerThanPointCentiareAlcoveSideArea);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaAddLargerThanOneCentiareAlcoveSideArea);
    // Registered as a rule in its own right, and also the base of the beam, wall, column and slab
    // rules below.
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductByFact);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductNotParallelBeam);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductParallelBeam);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductParallelBeamAddBeamOutSideArea);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductTieBeamAddParallelBeamOutSideArea);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductPallelBeam);
    QTK_REGISTER(registry, TQTKOutSideWallOverHighFormBoardAreaDeductInnerSideFormBoard);
    QTK_REGISTER(registry, TQTKOverHighFromBoardAreaDeductWall);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductColumnOnWall);
    QTK_REGISTER(registry, TQTKOverHighFormBoardAreaDeductFillWall);
    QTK_REGISTER(registry, TQTKWallOverHighFormBoardAreaDeductSlabForFUJIAN);
}
