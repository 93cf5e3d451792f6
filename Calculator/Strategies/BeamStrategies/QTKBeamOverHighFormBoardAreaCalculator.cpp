/*
 * Works out a beam's over-height formwork area and the amounts that walls, slabs, tie columns,
 * lintels and openings take from it or haunches add to it. One routine fetches or builds the
 * beam's over-height shell, and the original-area rule reports the area of that shell. The
 * deduction rules share a template base that aims inherited formwork rules at the same shell, so
 * most of them only choose a solid and the kinds of overlap to subtract. The haunch and opening
 * rules also split heights into weighted layers, using the same builder type as the shell.
 * Registration at the end makes the rules known to the registry.
 */
#include "Calculator/Strategies/BeamStrategies/QTKBeamOverHighFormBoardAreaCalculator.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Calculator/Common/QTKBeamCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Common/QTKOverhighExprHandler.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Common/QTKWallHollowCalcEDOIntf.h"
#include "Calculator/Strategies/BeamStrategies/QTKBeamCalcCommon.h"
#include "Calculator/Strategies/Common/OverHigh/QTKBeamOverHighCalcBuilder.h"
#include "Calculator/Strategies/Common/OverHigh/QTKOverHighFormboardStore.h"
#include "Calculator/Strategies/Common/OverHigh/QTKOverHighLayerSum.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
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

// Compared with the beam's element type ID in the opening rule, where such a beam is handled like
// one in a concrete wall when the reveal edges meet a band.
constexpr int CTieBeamType = 18;
// The ring beam's soffit over a lintel is taken by a prism this high under it.
constexpr double CSoffitPrismHeight = 0.1;

// Uses the builder type that also makes the shell. Keep the two the same, or haunch and reveal
// strips would be cut at other heights than the formwork they adjust.
std::vector<TQTKOverHighLayer> BeamLayers(const RecordRef& beam, const TableSourceRef& business,
                                          const TableSourceRef& ruleContext)
{
    return GetOverhighLayers<TQTkBeamOverHighCalcBuilder>(beam, business, ruleContext);
}

// True only for a strictly negative comparison, so equal priority falls on the same side as a
// positive one. The beam is the first argument wherever this file compares priorities, which keeps
// the sign's meaning the same throughout.
bool IsFormboardFirst(IRDXRecord* beam, IRDXRecord* object, const TableSourceRef& ruleContext)
{
    return CompareFormboardPriority(beam, object, ruleContext) < 0;
}

}  // namespace

// The result can be null, and the caller has to test it before use.
std::shared_ptr<TVRMOverhighShellCalc3d> GetOrBuildBeamOverHighFormboard(const RecordRef& subject,
                                                                         const TableSourceRef& business,
                                                                         const TableSourceRef& ruleContext)
{
    return GetOrBuildOverhighFormboard<TQTkBeamOverHighCalcBuilder>(subject, business, ruleContext);
}

double TQTKBeamOriginalOverHighFormBoardArea::Calculate(const RecordRef& subject, const RecordRef&,
                                                        const TableSourceRef& business,
                                                        const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    const std::shared_ptr<TVRMOverhighShellCalc3d> calc =
        GetOrBuildBeamOverHighFormboard(subject, business, ruleContext);
    // No shell means no over-height area, so the rule ends with 0 before the pointer reaches the
    // expression builder.
    if (!calc)
        return 0.0;
    // The expression is built from the same calculator whose area is returned, so text and number
    // describe the same pieces.
    TQTKOverhighExprHandler::BuildOverhighExpr(subject.get(), ruleContext, calc.get());
    return calc->GetArea();
}

double TQTKBeamOverHighFormBoardAreaDeductByFact::Deduct(const TQTKShellTarget& calc, IRDXRecord* beam,
                                                         IRDXRecord* object, const TableSourceRef& ruleContext) const
{
    // The priority test is settled here and handed on as a flag; the object itself is passed
    // whole, whatever its type.
    return DeductByPrecedence(calc, object, IsFormboardFirst(beam, object, ruleContext));
}

// Only the parallel flag decides; neither record is looked at.
TQTKBeamFormBoardAreaWallPart::TPart TQTKBeamOverHighFormBoardAreaGiveParallelWallDeductNotParallelWall::PartOf(
    bool parallel, IRDXRecord*, IRDXRecord*) const
{
    return parallel ? TPart::SpanPrism : TPart::ByPrecedence;
}

// Differs from the rule above only for parallel walls, which are treated as coming first rather
// than cut by the span prism.
TQTKBeamFormBoardAreaWallPart::TPart
TQTKBeamOverHighFormBoardAreaGiveWallWhenSameThicknessDeductNotParallelWall::PartOf(bool parallel, IRDXRecord*,
                                                                                    IRDXRecord*) const
{
    return parallel ? TPart::WallFirst : TPart::ByPrecedence;
}

double TQTKBeamOverHighFormBoardAreaGiveWallWhenSameThickness::Deduct(const TQTKShellTarget& calc, IRDXRecord* beam,
                                                                      IRDXRecord* object, const TableSourceRef&) const
{
    // Both conditions must hold: a wall across the beam, or one not within its width, deducts
    // nothing here.
    if (!IsLineEntsParallel(beam, object) || !IsWallWithinBeamWidth(beam, object))
        return 0.0;
    // The prism is owned by this call and lives until it returns, so the subtraction may use it by
    // plain pointer or reference.
    const std::unique_ptr<TVRMPolyhedron3d> prism = BuildBeamPrismOverWallSpan(beam, object);
    // A prism can exist and still have no faces; both cases mean there is nothing to subtract.
    if (!prism || !prism->HasFaces())
        return 0.0;
    // A concrete wall goes through the wall-piece routine, which gets the wall record along with
    // the prism; other walls have the bare prism subtracted with both overlap kinds.
    if (IsConcreteWallRecord(object))
        return calc.SubtractWallPiece(*prism, object, true);
    return calc.Subtract(prism.get(), object, CVRMSuperpositionBoth);
}

double TQTKSingleBeamOverHighTieColumn::Deduct(const TQTKShellTarget& calc, IRDXRecord* beam, IRDXRecord* object,
                                               const TableSourceRef& ruleContext) const
{
    if (!IsSingleBeamRecord(beam))
        return 0.0;
    // The held solid is a temporary that lasts to the end of the full expression, so the raw
    // pointer stays valid during the subtraction.
    return calc.Subtract(HoldOriginalSolid(object).get(), object,
                         KindsFor(IsFormboardFirst(beam, object, ruleContext)));
}

double TQTKBeamOverHighFormBoardAreaDeductSameBottomElevBoard::Deduct(const TQTKShellTarget& calc, IRDXRecord* beam,
                                                                      IRDXRecord* object, const TableSourceRef&) const
{
    // Here the overlap kinds follow from the bottom elevations, not from formwork priority as in
    // the tie column rule.
    return calc.Subtract(HoldOriginalSolid(object).get(), object, KindsFor(IsSameBottomElev(beam, object)));
}

double TQTKTieBeamOverHighFormBoardAreaDeductLinTel::Deduct(const TQTKShellTarget& calc, IRDXRecord* beam,
                                                            IRDXRecord* object, const TableSourceRef&) const
{
    // This part stands on its own: each early return below still hands it back, leaving out just
    // the soffit part.
    double result = calc.Subtract(HoldOriginalSolid(object).get(), object, CVRMSuperpositionBoth);
    const IQTKLineShape* ring = GetRecordLineShape(beam);
    const IQTKElementDrawObj* lintel = GetRecordDrawObj(object);
    const double length = GetRecordPropFloat(object, "Len", 0.0);
    // A missing "Len" reads as 0 and so ends here, as does a zero or negative one.
    if (!ring || !lintel || LessEqualThan(length, 0.0))
        return result;
    // The lintel's point: its insertion point, or the middle of its line.
    TVRMPoint2d at;
    if (const auto* point = FastCast<const IQTKPointShape>(lintel->GetShape()))
        at = point->GetInsertPt();
    else if (!LineReferencePoint(object, at))
        return result;
    const TVRMCustomLine2d& line = ring->GetLine();
    // The lintel's point may lie off the beam's line, so it is first moved to the closest point on
    // it. With that point 2000 along and a length of 1500, the piece runs from 1250 to 2750.
    const double along = line.LengthAtPoint(TVRMPositionFunc2d::ClosestPointTo(at, line));
    const TVRMCustomLine2d piece = TVRMPositionFunc2d::SubSeg(line, along - length / 2.0, along + length / 2.0, true);
    // The bottom is read at both ends of the piece, so the prism follows a beam whose soffit
    // slopes.
    const double startBottom = ring->GetBottomElevAt(piece.StartPt());
    const double endBottom = ring->GetBottomElevAt(piece.EndPt());
    // The prism's top lies on the soffit and its body below it: a bottom at 3000 gives a band from
    // 2999.9 to 3000. It therefore meets the beam in a face, which is why only the contact kind is
    // subtracted next.
    const auto soffit = TVRMPolyhedron3d::CreateBand(piece, GetBeamEdo(beam)->GetSectionWidth(), ring->GetAxisOffset(),
                                                     startBottom - CSoffitPrismHeight, startBottom,
                                                     endBottom - CSoffitPrismHeight, endBottom);
    result += calc.Subtract(soffit.get(), object, CVRMSuperpositionContact);
    return result;
}

// ---------------------------------------------------------------------------
// Haunches

double TQTKBeamOverHighFormBoardAreaAddHaunchingArea::Calculate(const RecordRef& subject, const RecordRef&,
                                                                const TableSourceRef& business,
                                                                const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject);
    // Without an over-height shell there is nothing to add to, so the haunches are not examined.
    if (!BuiltOverhighShellTarget(subject))
        return 0.0;
    const auto* owner = FastCast<const IQTKBeamHaunchInfoOwner>(GetRecordDrawObj(subject.get()));
    const IQTKBeamHaunchInfoList* list = owner ? owner->GetHaunchInfos() : nullptr;
    if (!list)
        return 0.0;
    const std::vector<TQTKOverHighLayer> layers = BeamLayers(subject, business, ruleContext);
    // The sloped faces of a haunch from Low to High (slope Rise = h / L) and
    // its added width, within each layer.
    const auto haunch = [&](double rise, double width, double low, double high) {
        // Height divided by rise gives the haunch's horizontal length at that height. The two
        // height terms together cover both side faces as trapezoids, and the width term adds width
        // times the horizontal run. With rise 0.5, width 200, a haunch from 2700 to 3000 and a
        // layer from 2800 to 3500, the clipped part is 2800 to 3000 and gives (100 + 300 + 200) /
        // 0.5 * 200 = 240000. The layer weight is not applied inside this function.
        return SumOverLayers(layers, [&](const TQTKOverHighLayer& layer, int) {
            const double e = std::max(layer.bottom, low);
            const double f = std::min(layer.top, high);
            // A layer wholly above or below the haunch leaves an empty range after clipping;
            // without this test its negative height would enter the sum.
            if (!LessThan(e, f))
                return 0.0;
            return ((e - low) + (f - low) + width) / rise * (f - e);
        });
    };
    double result = 0.0;
    for (int i = 0; i < list->GetCount(); ++i) {
        const IQTKBeamHaunchInfo* item = list->GetItem(i);
        // Both tests guard a division: a zero length would break the rise, and a zero height would
        // make the rise 0, by which the layer formula divides.
        if (!item || SameValue(item->GetHaunchLength(), 0.0) || SameValue(item->GetHaunchHeight(), 0.0))
            continue;
        const double h = item->GetHaunchHeight();
        const double rise = h / item->GetHaunchLength();
        const double w = item->GetHaunchWidth();
        // An end is skipped only when both its A and B are exactly 0; one non-zero value is enough
        // to count it. The haunch hangs down from its top by its height.
        if (!(item->GetStartHaunchA() == 0.0 && item->GetStartHaunchB() == 0.0))
            result += haunch(rise, w, item->GetStartHaunchTop() - h, item->GetStartHaunchTop());
        if (!(item->GetEndHaunchA() == 0.0 && item->GetEndHaunchB() == 0.0))
            result += haunch(rise, w, item->GetEndHaunchTop() - h, item->GetEndHaunchTop());
    }
    return result;
}

// ---------------------------------------------------------------------------
// Openings

double TQTKBeamOverHighFormBoardAreaDeductHole::Calculate(const RecordRef& subject, const RecordRef& object,
                                                          const TableSourceRef& business,
                                                          const TableSourceRef& ruleContext)
{
    QTK_ASSERT(subject && object);
    IRDXRecord* beam = subject.get();
    IRDXRecord* opening = object.get();
    // Taken through the overridden ShellOf, so the solid is cut from the over-height shell and not
    // the ordinary one.
    const TQTKShellTarget calc = ShellOf(subject, business, ruleContext);
    if (!calc || !IsHoleOnLineEnt(beam, opening) || !SameStorey(GetRecordDrawObj(beam), GetRecordDrawObj(opening)))
        return 0.0;
    // Held in a named pointer because the solid's box is needed again further down, after the
    // subtraction.
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(opening);
    const double deducted = calc.Subtract(solid.get(), opening, CVRMSuperpositionFlush);
    const IQTKElementDrawObj* hole = GetRecordDrawObj(opening);
    IRDXRecord* wall = hole ? hole->GetParentRecord() : nullptr;
    const TableSourceRef settings = GCalculatorSetting();
    // From here on, each early return gives the plain deduction with no strip taken back. For a
    // wall that is not concrete the priority comparison is not made, and the strip is worked out
    // whatever its outcome would be.
    if (!wall || !solid || (IsConcreteWallRecord(wall) && CompareFormboardPriority(beam, wall, settings) < 0))
        return deducted;
    // The reveal strip under the beam is taken back layer by layer: the
    // opening's jambs and head (its outline's edges that rise at least as
    // much as they run) where the beam's outline on the wall covers them
    // within the layer.
    const Ref<IQTKBeamCalcEDO> beamEdo = GetBeamEdo(beam);
    const Ref<IQTKWallHollowCalcEDO> hollow = RefCast<IQTKWallHollowCalcEDO>(GetCalcEDO(object, true));
    const Ref<IQTKSectionPoly> outline = hollow ? hollow->GetSectionPolyOnWall(nullptr) : nullptr;
    const Ref<IQTKSectionPoly> projection = beamEdo->CalcProjectionOnWall(wall);
    if (!outline || !projection || !outline->GetPolygon() || !projection->GetPolygon())
        return deducted;
    TVRMMultiPolyLinearCalc2d reveals;
    // The horizontal difference is signed, so the edge's direction matters. In a counterclockwise
    // outline 1000 wide and 2000 high, the sill runs +1000 with no rise and is left out, the jambs
    // pass with 0 <= 2000, and the head passes with -1000 <= 0. A clockwise outline would swap
    // sill and head.
    for (const TVRMPolygon2d& ring : outline->GetPolygon()->Items())
        for (const TVRMCustomLine2d& edge : ring.GetEdges())
            if (edge.EndPt().x - edge.StartPt().x <= std::abs(edge.EndPt().y - edge.StartPt().y))
                reveals.Add(edge);
    const TVRMBox2d beamBox = projection->GetPolygon()->Box();
    const TVRMBox3d openingBox = solid->GetBox();
    const double head = openingBox.max.z;
    const IQTKLineShape* shape = GetRecordLineShape(beam);
    // The beam's top is read at the middle of the opening in plan, which matters when the top
    // slopes; without a line shape, the top of the projected outline serves instead.
    const TVRMPoint2d centre((openingBox.min.x + openingBox.max.x) / 2.0, (openingBox.min.y + openingBox.max.y) / 2.0);
    const double beamTop = shape ? shape->GetTopElevAt(centre) : beamBox.max.y;
    const bool concreteOrRing = IsConcreteWallRecord(wall) || GetRecordElementTypeID(beam) == CTieBeamType;
    const std::vector<TQTKOverHighLayer> layers = BeamLayers(subject, business, ruleContext);
    const double strips = SumOverLayers(layers, [&](const TQTKOverHighLayer& layer, int index) {
        // The last layer reaches up to the beam's top in place of its own upper limit.
        const double high = index + 1 == static_cast<int>(layers.size()) ? beamTop : layer.top;
        if (!GreaterThan(high, beamBox.min.y))
            return 0.0;
        // The strip never starts below the beam's projected bottom. For a beam bottom at 2800, a
        // layer from 2500 to 3200 gives 2800 to 3200.
        const double low = std::max(layer.bottom, beamBox.min.y);
        bool onHead = false;
        if (SameValue(low, head)) {
            // The beam rests on the opening: a lintel over it that gives way keeps the strip.
            const RecordRef lintel = FindLintelOver(*beamEdo, opening);
            if (lintel && CompareFormboardPriority(beam, lintel.get(), settings) > 0)
                return 0.0;
            onHead = true;
        }
        // Clipping can leave a layer with no height, for example when the beam's top lies under
        // the last layer's bottom.
        if (!GreaterThan(high, low))
            return 0.0;
        TVRMMultiPolygon2d band;
        band.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{
            {beamBox.min.x, low}, {beamBox.max.x, low}, {beamBox.max.x, high}, {beamBox.min.x, high}}));
        // The reveal edges are shared by all layers, so each band gets its own mark, starting at
        // 1, and its length is read back by that mark alone.
        const int mark = 1 + index;
        reveals.Append(band, mark, nullptr, concreteOrRing);
        const double length = reveals.GetLengthFor(mark);
        double width = GetRecordThickness(beam);
        // At the opening's head the strip is no wider than the thinner of beam and wall: a beam
        // 300 wide on a wall of 200 counts 200.
        if (onHead)
            width = std::min(width, GetRecordThickness(wall));
        // This only records the expression text; the returned area is the same with or without it.
        // The weight is passed to the text here, while the value returned below is unweighted.
        if (!GIsDetailMode && IsExprMode(beam) && length > 0.0)
            AddAreaExprDetail(beam, opening, width, length, layer.weight, false);
        return length * width;
    });
    // Two jambs covered for 300 each under a width of 240 make a strip of 600 * 240 = 144000,
    // which lowers the deduction by that amount times the layer's weight.
    return deducted - strips;
}

// ---------------------------------------------------------------------------

void RegisterBeamOverHighFormBoardAreaRules(TStrategyRegistry& registry)
{
    // A new rule class must be added to this list to be registered here. The names have to match
    // the class declarations letter for letter, unusual spellings included.
    QTK_REGISTER(registry, TQTKBeamOriginalOverHighFormBoardArea);
    QTK_REGISTER(registry, TQTKBeamOverHighFormBoardAreaDeductByFact);
    // Several classes in this list have no code of their own: they take the whole calculation from
    // an ordinary beam formwork rule and change only the shell it works on.
    QTK_REGISTER(registry, TQTKBeamOverHighFormBoardAreaDeductParallelWall);
    QTK_REGISTER(registry, TQTKBeamOverHighFormBoardAreaDeductNotParallelWall);
    QTK_REGISTER(registry, TQTKBeamOverHighFormBoardAreaGiveParallelWallDeductNotParallelWall);
    QTK_REGISTER(registry, TQTKBeamOverHighFormBoardAreaGiveWallWhenSameThicknessDeductNotParallelWall);
    QTK_REGISTER(registry, TQTKOutBeamOverHighFormBoardDeductParallelAndNotParallelWall);
    QTK_REGISTER(registry, TQTKBeamOverHighFormBoardAreaDeductSlabForFUJIAN);
    QTK_REGISTER(registry, TQTKBeamOverHighFormBoardAreaDeductBeam);
    QTK_REGISTER(registry, TQTKBeamOverHighFromBoardAreaDeductSubBeam);
    QTK_REGISTER(registry, TQTKBeamOverHighFormBoardAreaGiveWallFormBoardArea);
    QTK_REGISTER(registry, TQTKBeamOverHighFormBoardAreaGiveWallWhenSameThickness);
    QTK_REGISTER(registry, TQTKOutBeamOverHighFormBoardDeductWall);
    QTK_REGISTER(registry, TQTKSingleBeamOverHighTieColumn);
    QTK_REGISTER(registry, TQTKBeamOverHighFormBoardAreaDeductSameBottomElevBoard);
    QTK_REGISTER(registry, TQTKBeamOverHighFormBoardAreaDeductBeelineStearSeg);
    QTK_REGISTER(registry, TQTKBeamOverHighFormBoardAreaAddHaunchingArea);
    QTK_REGISTER(registry, TQTKTieBeamOverHighFormBoardAreaDeductParellelMasonryWall);
    QTK_REGISTER(registry, TQTKTieBeamOverHighFormBoardAreaDeductParellelMasonryWall2);
    QTK_REGISTER(registry, TQTKTieBeamOverHighFormBoardAreaDeductLinTel);
    QTK_REGISTER(registry, TQTKBeamOverHighFormBoardAreaDeductHole);
}
