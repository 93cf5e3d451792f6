/*
 * Answers geometric questions about walls and the openings, slabs, columns, piers and layers that
 * meet them, for rules that measure a wall or take something off it. Records go in; their draw
 * objects or calculators supply shapes, plans and solids, and the answers come back as a yes or
 * no, a length, a new solid, or entries put into a calculation the caller owns. File-local
 * templates and helpers hold the shared loops, and the public functions differ mainly in the
 * filter or flag they hand over. An element without the needed shape mostly yields false, 0 or an
 * empty solid. Lengths are in mm.
 */
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonOpening.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKInsulatingWallCalcEDOIntf.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Common/QTKSlabCalcEDOIntf.h"
#include "Calculator/Common/QTKWallHollowCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr int CWallType = 0;
constexpr int CInsulatingWallType = 1;
constexpr int CRibbonWindowType = 8;
constexpr int CRibbonOpeningType = 9;
constexpr int CInsulatingWallUnitType = 86;

// A missing draw object reads as 0, so a width or elevation taken through here is 0 rather than a
// failure.
double PropFloat(const IQTKElementDrawObj* drawObj, std::string_view name)
{
    return drawObj ? EdoPropValueFloat(drawObj->GetPropValues(), name) : 0.0;
}

bool IsRibbonType(int typeId)
{
    return typeId == CRibbonWindowType || typeId == CRibbonOpeningType;
}

// The first ring of an opening's plan polygon (a ribbon's from its line element object); nil without one.
const TVRMPolygon2d* OpeningPlanRing(IRDXRecord* opening)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(opening, true);
    const TVRMMultiPolygon2d* plan = nullptr;
    // Only the first interface that matches is asked: an element that counts as a wall hollow is
    // not tried as a line element, even when its hollow plan is nil.
    if (auto* hollow = Supports<IQTKWallHollowCalcEDO>(edo.get()))
        plan = hollow->GetPlanPolygon();
    else if (auto* line = Supports<IQTKLineEntBaseCalcEDO>(edo.get()))
        plan = line->GetPlanPolygon();
    return plan && !plan->IsEmpty() ? &plan->GetItems(0) : nullptr;
}

// The plane of the reference face of a slab's original solid: the face before
// the last (its top).
std::optional<TVRMPlane3d> SlabReferencePlane(IQTKCalculatorEDO* slab)
{
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(slab);
    // The index below is the face count less two, so a solid needs at least two faces. A slab with
    // six faces gives face 4.
    if (!solid || solid->GetFaceCount() < 2)
        return std::nullopt;
    return solid->GetFace(solid->GetFaceCount() - 2).GetPlane();
}

// Goes by the intersection points alone: one point is enough, and how long the line runs inside
// the outline plays no part.
bool LineCrossesOutline(const TVRMCustomLine2d& line, const TVRMMultiPolygon2d& outline)
{
    std::vector<TVRMPoint2d> points;
    TVRMIntersectFunc2d::Intersect(line, outline, points);
    return !points.empty();
}

// The lowest bottom of the related members of Types that pass Candidate and span the wall's higher top.
template <class Candidate>
double WallTopUnder(IRDXRecord* wall, const TQTKElementTypeSet& types, Candidate candidate)
{
    const IQTKLineShape* wallShape = GetMeasuredLineShape(wall);
    if (!wallShape)
        return 0.0;
    // A sloping wall counts by its higher end, while the members are measured at the middle of the
    // wall's line.
    const double top = std::max(wallShape->GetStartPtTopElev(), wallShape->GetEndPtTopElev());
    const TVRMPoint2d middle = wallShape->GetLine().MiddlePoint();
    double result = top;
    TRecordList members;
    GetCalcEDO(wall, true)->GetRelatedByTypes(types, &members);
    for (const RecordRef& member : members) {
        if (!candidate(member.get()))
            continue;
        const IQTKLineShape* shape = GetDrawObjLineShape(GetRecordDrawObj(member.get()));
        if (!shape)
            continue;
        const double memberTop = shape->GetTopElevAt(middle);
        const double memberBottom = shape->GetBottomElevAt(middle);
        // The member has to reach the wall's top from below: with a top of 3000, a beam from 2500
        // to 3000 lowers the result to 2500, a beam from 2400 to 2900 ends too low and is passed
        // over, and so is a slab from 3100 up. When no member qualifies the wall's own top comes
        // back.
        if (!LessThan(memberTop, top) && !GreaterThan(memberBottom, top))
            result = std::min(result, memberBottom);
    }
    return result;
}

// Appends the overlay outlines on Wall of the fill walls related to Element; Flag(outline) gives each one's detail
// flag.
template <class FlagOf>
void AppendOverlays(IRDXRecord* element, IRDXRecord* wall, TVRMMultiPolyLinearCalc2d& calc, FlagOf flagOf)
{
    // The neighbours are those of Element, while the overlay outlines are asked for on Wall. The
    // two may be different elements, so a fill wall that Element is not related to is not
    // appended.
    const IQTKElementDrawObj* wallDrawObj = GetRecordDrawObj(wall);
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(element, true);
    const int count = edo->GetRelatedCount();
    for (int i = 0; i < count; ++i) {
        const RecordRef related = edo->GetRelated(i);
        const Ref<IQTKCalculatorEDO> relatedEdo = GetCalcEDO(related, true);
        auto* fillWall = Supports<IQTKWallCalcEDO>(relatedEdo.get());
        // Wall itself can be among Element's relations; comparing index keys keeps it from being
        // laid over itself.
        if (!fillWall || !wallDrawObj || relatedEdo->GetElementDrawObj()->GetIndexKey() == wallDrawObj->GetIndexKey())
            continue;
        // Both conditions are needed: the state belongs to the fill wall alone, and the link ties
        // it to this particular wall. Without the link test a fill wall overlaying another wall
        // would be appended here as well.
        if (fillWall->GetFillWallOverlayState() != 2 || !WallLinksId(related->GetID(), wall))
            continue;
        if (const TVRMMultiPolygon2d* overlay = fillWall->GetOverlayPolygon(wall))
            calc.Append(*overlay, 1, nullptr, flagOf(*overlay));
    }
}

// Copy of Piece less the fill walls overlaying the wall that it meets.
std::unique_ptr<TVRMPolyhedron3d> CutPieceBackToWall(const TVRMPolyhedron3d& piece, IRDXRecord* wall)
{
    // The caller's piece is left as it is; the cuts are made in the copy, which also comes back
    // whole when the wall has no overlaying fill walls.
    auto result = piece.Clone();
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(wall, true);
    auto* wallEdo = Supports<IQTKWallCalcEDO>(edo.get());
    if (!wallEdo || wallEdo->GetOverlayFillWallCount() <= 0)
        return result;
    TRecordList walls;
    edo->GetRelatedByType(CWallType, &walls);
    for (const RecordRef& other : walls) {
        const Ref<IQTKCalculatorEDO> otherEdo = GetCalcEDO(other, true);
        auto* otherWall = Supports<IQTKWallCalcEDO>(otherEdo.get());
        if (!otherWall || otherWall->GetFillWallOverlayState() != 2 ||
            !WallLinksId(otherEdo->GetElementDrawObj()->GetIndexKey(), wall))
            continue;
        const std::shared_ptr<const TVRMPolyhedron3d> otherSolid = HoldOriginalSolid(otherEdo.get());
        // The copy shrinks from wall to wall, so each intersection test sees what the earlier cuts
        // have left.
        if (otherSolid && IsIntersectant(*otherSolid, *result))
            TVRMNewPolyBooleanOperator::BooleanOperate(*result, *otherSolid, CVRMBoolSubtract);
    }
    return result;
}

// The pointer refers to a solid the wall's calculator keeps, and is nil for an element that is no
// wall. The callers below clone it before passing it on, so that a calculation does not work on
// the calculator's own solid.
const TVRMPolyhedron3d* WallSolidWithoutFillWalls(IRDXRecord* wall)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(wall, true);
    auto* wallEdo = Supports<IQTKWallCalcEDO>(edo.get());
    return wallEdo ? wallEdo->GetSolidWithoutOverlayFillWalls() : nullptr;
}

int ShellKinds(bool bothKinds)
{
    return bothKinds ? CVRMSuperpositionBoth : CVRMSuperpositionContact;
}

}  // namespace

// Throws instead of returning nil, so callers can use the result without a check. Only for records
// already known to be insulating wall units.
Ref<IQTKInsulatingWallUnitCalcEDO> GetInsulatingUnitEDO(IRDXRecord* record)
{
    const auto edo = RefCast<IQTKInsulatingWallUnitCalcEDO>(GetCalcEDO(record, true));
    if (!edo)
        throw EIntfCastError("element " + std::to_string(record->GetID()) + " is no insulating wall unit");
    return edo;
}

// Parallel alone is not enough: the middle lines must share a piece of some length. Lines from 0
// to 3000 and from 2000 to 5000 on one axis share 1000 and pass; from 0 to 3000 and from 3000 to
// 6000 they share only a point and fail.
bool IsParallelLineEntOverlapping(IRDXRecord* a, IRDXRecord* b)
{
    if (!IsLineEntsParallel(a, b))
        return false;
    auto* lineA = Supports<IQTKLineEntBaseCalcEDO>(GetCalcEDO(a, true).get());
    auto* lineB = Supports<IQTKLineEntBaseCalcEDO>(GetCalcEDO(b, true).get());
    const TVRMCustomLine2d* midA = lineA ? lineA->GetMidLine() : nullptr;
    const TVRMCustomLine2d* midB = lineB ? lineB->GetMidLine() : nullptr;
    if (!midA || !midB)
        return false;
    TVRMCustomLine2d piece;
    return TVRMPositionFunc2d::SubSeg(*midA, *midB, piece) && GreaterThan(piece.Length(), 0.0);
}

// Places one test line just outside each face and asks that the outline crosses neither. For a
// wall 200 thick with an axis offset of 100 the lines run at -101 and, 202 further right, at +101.
// The 1 mm margin lets an outline flush with a face pass. Negative offsets go left of the line,
// positive ones right.
bool IsOutlineBetweenWallFaces(IQTKElementDrawObj* wall, IQTKElementDrawObj* element)
{
    if (!wall || !element || !element->GetShape())
        return false;
    TVRMCustomLine2d line;
    double axisOffset = 0.0;
    if (wall->GetElementTypeID() == CWallType) {
        const IQTKLineShape* shape = GetDrawObjLineShape(wall);
        if (!shape)
            return false;
        line = shape->GetLine();
        // The line shape's offset is the "AxisOffset" property, half the
        // width when the wall has none.
        axisOffset = shape->GetAxisOffset();
    } else {
        // Whatever is not a plain wall must be an insulating wall unit. Its line is the middle
        // line, so the faces lie half the thickness to each side: at 50 thick the test lines run
        // at -26 and +26.
        const Ref<IQTKCalculatorEDO> edo = GetOrCreateCalcEDO(wall, true);
        auto* unit = Supports<IQTKInsulatingWallUnitCalcEDO>(edo.get());
        if (!unit || !unit->GetMidLine())
            return false;
        line = *unit->GetMidLine();
        axisOffset = PropFloat(wall, "Thickness") / 2.0;
    }
    const TVRMMultiPolygon2d& outline = ShapeOf(element).GetOutline();
    // 1 mm beyond the left face, then 1 mm beyond the right one.
    const TVRMCustomLine2d beyondLeft = TVRMOffsetFunc2d::Offset(line, -axisOffset - 1.0);
    if (LineCrossesOutline(beyondLeft, outline))
        return false;
    const TVRMCustomLine2d beyondRight = TVRMOffsetFunc2d::Offset(beyondLeft, PropFloat(wall, "Thickness") + 2.0);
    return !LineCrossesOutline(beyondRight, outline);
}

// A rectangular element is tested against the faces of the given wall only. For other outlines the
// given wall plays no special part: the plans of all related walls, insulating walls and units are
// subtracted in turn, and what is left decides. This lets an L-shaped column count as covered by
// the two walls that meet in it, though neither covers it alone.
bool IsCoveredByWalls(IRDXRecord* wall, IRDXRecord* element)
{
    IQTKElementDrawObj* elementDrawObj = GetRecordDrawObj(element);
    if (!elementDrawObj || !elementDrawObj->GetShape())
        return false;
    auto rest = elementDrawObj->GetShape()->GetOutline().Clone();
    if (rest->IsRectangle())
        return IsOutlineBetweenWallFaces(GetRecordDrawObj(wall), elementDrawObj);
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(element, true);
    const int count = edo->GetRelatedCount();
    for (int i = 0; i < count && !rest->IsEmpty(); ++i) {
        const RecordRef related = edo->GetRelated(i);
        const int typeId = GetRecordElementTypeID(related.get());
        const TVRMMultiPolygon2d* plan = nullptr;
        // Owns the polygon made for a unit, since "plan" only points at it; it has to live until
        // the subtraction at the end of the pass.
        std::unique_ptr<TVRMMultiPolygon2d> unitPlan;
        if (typeId == CWallType || typeId == CInsulatingWallType) {
            if (auto* line = Supports<IQTKLineEntBaseCalcEDO>(GetCalcEDO(related, true).get()))
                plan = line->GetPlanPolygon();
        } else if (typeId == CInsulatingWallUnitType) {
            // A unit's plan: the polygon between its side lines.
            auto* unit = Supports<IQTKInsulatingWallUnitCalcEDO>(GetCalcEDO(related, true).get());
            if (unit && unit->GetLeftLine() && unit->GetRightLine())
                plan = (unitPlan = CreateMultiPolygonFromLines(*unit->GetLeftLine(), *unit->GetRightLine())).get();
        }
        if (plan)
            rest = TVRMIntersectFunc2d::SyncSubPolygon(*rest, *plan);
    }
    if (rest->IsEmpty() || SameValue(rest->Area(), 0.0, 1.0))
        return true;
    // A sliver thinner than about 1 mm left over counts as covered.
    const double perimeter = rest->Perimeter();
    // For a long strip, area over perimeter is about half its width, hence 0.5 for 1 mm. A remnant
    // of 400 by 0.8 gives 320 / 801.6, about 0.4, and is covered; one of 400 by 2 gives 800 / 804,
    // about 1, and is not.
    return GreaterThan(perimeter, 0.0) && LessThan(rest->Area() / perimeter, 0.5);
}

// The concrete link is asked in both directions, because either of the two may be the concrete
// wall. Only a pair that passes these exclusions is tested for the cut, where the order of the
// arguments matters: it asks whether the other wall cuts this one, not the reverse.
bool IsWallDeductedByWall(IRDXRecord* wall, IRDXRecord* other)
{
    if (IsConcreteWallLinked(wall, other) || IsConcreteWallLinked(other, wall) || IsWallPairSameKind(wall, other))
        return false;
    return IsLineEntCutBy(wall, other, true);
}

// An element without the "Type" property is not type 0: the property must exist, and the fallback
// of -1 keeps an unreadable value from passing as 0.
bool IsTypeZeroElement(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj && drawObj->GetPropValues() && drawObj->GetPropValues()->HasProp("Type") &&
           drawObj->GetPropValues()->GetInteger("Type", -1) == 0;
}

bool IsOpeningOnWallPlan(IRDXRecord* wall, IRDXRecord* opening)
{
    // A unit is judged by the wall it belongs to, since openings name that wall and not its
    // layers. A unit whose master is not found goes on as itself.
    if (GetRecordElementTypeID(wall) == CInsulatingWallUnitType)
        if (IRDXRecord* host = FindMasterRecord(wall, "EDOPID"))
            wall = host;
    if (!wall || !opening)
        return false;
    // An opening that names this wall is accepted without looking at the plans; the geometry below
    // is for openings that belong to another element, such as a wall lying in the same place.
    if (FieldValueInteger(opening, "EDOPID", -1) == wall->GetID())
        return true;
    auto* wallLine = Supports<IQTKLineEntBaseCalcEDO>(GetCalcEDO(wall, true).get());
    const TVRMMultiPolygon2d* wallPlan = wallLine ? wallLine->GetPlanPolygon() : nullptr;
    const TVRMPolygon2d* openingPlan = OpeningPlanRing(opening);
    if (!wallPlan || wallPlan->IsEmpty() || !openingPlan)
        return false;
    // Only the first ring of each plan is compared, so further rings of a wall's plan have no
    // influence.
    const int position = TVRMPositionFunc2d::PolyPolyPosition(wallPlan->GetItems(0), *openingPlan);
    return position != 0 && position != 2;
}

// A ribbon has a line of its own to compare. Other openings take their direction from the parent
// record, which need not be this wall, only parallel to it.
bool IsHollowHostParallel(IRDXRecord* wall, IRDXRecord* opening)
{
    if (IsRibbonType(GetRecordElementTypeID(opening)))
        return IsLineEntsParallel(wall, opening);
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(opening);
    return drawObj && IsLineEntsParallel(wall, drawObj->GetParentRecord());
}

// Builds the column's plan with a tooth on every edge that faces a masonry wall, then raises it
// from "BottomElev" to "TopElev". A 240 by 240 column with an "IndentingWidth" of 60 and one wall
// beside it gets a plan of 57,600 + 240 × 60 = 72,000 mm²; with half teeth the tooth is 30 and the
// plan 64,800 mm². Without a point shape or an outline the solid is empty, not nil.
std::unique_ptr<TVRMPolyhedron3d> BuildColumnIndentingSolid(IRDXRecord* column, bool whole)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(column);
    const auto* pointShape = drawObj ? FastCast<const IQTKPointShape>(drawObj->GetShape()) : nullptr;
    if (!pointShape || pointShape->GetOutline().IsEmpty())
        return std::make_unique<TVRMPolyhedron3d>();
    // The masonry walls beside the column: walls that are not concrete, and insulating walls.
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(column, true);
    TRecordList related, walls;
    edo->GetRelatedByType(CWallType, &related);
    for (const RecordRef& wall : related)
        if (!IsConcreteElement(GetRecordDrawObj(wall.get())))
            walls.push_back(wall);
    edo->GetRelatedByType(CInsulatingWallType, &related);
    walls.insert(walls.end(), related.begin(), related.end());

    TVRMPolygon2d ring = pointShape->GetOutline().GetItems(0);
    const TVRMPoint2d insertPt = pointShape->GetInsertPt();
    double width = PropFloat(drawObj, "IndentingWidth");
    if (!whole)
        width /= 2.0;
    // A positive offset moves to the right of an edge. That is the outside of a counter-clockwise
    // ring but the inside of a clockwise one, so there the sign is turned.
    if (ring.IsClockwise())
        width = -width;  // every offset moves an edge away from the column
    // Backwards, so that the indexes of the edges still to come stay valid.
    for (int i = ring.GetEdgeCount() - 1; i >= 0; --i) {
        const TVRMCustomLine2d edge = ring.GetEdge(i);
        for (const RecordRef& wall : walls) {
            const IQTKLineShape* wallShape = GetDrawObjLineShape(GetRecordDrawObj(wall.get()));
            if (!wallShape)
                continue;
            // The wall's line moved parallel through the insertion point.
            const TVRMCustomLine2d& axis = wallShape->GetLine();
            // Moving the line to the insertion point finds the edges the wall runs into even when
            // the column sits off the wall's axis.
            const TVRMCustomLine2d through =
                TVRMOffsetFunc2d::Offset(axis, TVRMPositionFunc2d::SignedDistanceTo(insertPt, axis));
            std::vector<TVRMPoint2d> points;
            // Exactly one crossing is wanted; an edge the line misses, or one an arc meets twice,
            // gets no tooth from this wall.
            if (TVRMIntersectFunc2d::Intersect(through, edge, points) != 1)
                continue;
            TVRMCustomLine2d moved;
            if (TVRMOffsetFunc2d::Offset(edge, width, moved)) {
                // The edge becomes a tooth: out to the moved edge, along it, back to the edge's end.
                auto& vertices = ring.Vertices();
                // A vertex carries the curve of the edge that starts at it. That edge is now the
                // straight step out to the tooth, so its curve is cleared here and goes to the
                // tooth's first vertex instead; the step back from the tooth's end is straight.
                vertices[static_cast<size_t>(i)].radius = 0.0;
                vertices[static_cast<size_t>(i)].kind = CVRMArcKindNone;
                const TVRMVertex2d toothStart{moved.StartPt(), moved.IsArc() ? moved.Radius() : 0.0, moved.ArcKind()};
                const TVRMVertex2d toothEnd{moved.EndPt()};
                // For the last edge this position is the end of the list, and the ring closes from
                // there to vertex 0: in a ring of four, edge 3 puts its two vertices at 4 and 5.
                vertices.insert(vertices.begin() + i + 1, {toothStart, toothEnd});
            }
            break;  // the first wall whose line crosses the edge decides it
        }
    }
    TVRMMultiPolygon2d plan;
    plan.Add(std::move(ring));
    const double bottom = PropFloat(drawObj, "BottomElev");
    return TVRMPolyhedron3d::CreatePrism(plan, bottom, PropFloat(drawObj, "TopElev") - bottom);
}

// Extends a slab's polygon across the wall wherever this slab alone reaches the wall's line, and
// makes a solid of it. Every slab that may lie on the wall is entered along the line, neighbours
// with mark 1 and this one with mark 0; the stretches left with mark 0 become bands that are
// merged into the polygon. Without a line shape or a reference plane the solid is empty.
std::unique_ptr<TVRMPolyhedron3d> BuildSlabPolygonSolidOverWall(IRDXRecord* slab, IRDXRecord* wall,
                                                                const TVRMMultiPolygon2d& polygon)
{
    const IQTKElementDrawObj* wallDrawObj = GetRecordDrawObj(wall);
    const IQTKLineShape* wallShape = GetDrawObjLineShape(wallDrawObj);
    const Ref<IQTKCalculatorEDO> slabEdo = GetCalcEDO(slab, true);
    const std::optional<TVRMPlane3d> reference = SlabReferencePlane(slabEdo.get());
    if (!wallShape || !reference)
        return std::make_unique<TVRMPolyhedron3d>();
    const Ref<IQTKCalculatorEDO> wallEdo = GetCalcEDO(wall, true);
    double width = wallShape->GetWidth(), axisOffset = wallShape->GetAxisOffset();
    // The calculator's width and offset take precedence over those of the drawn shape, which serve
    // only when it does not offer them.
    if (auto* info = Supports<IQTKLineEdoInfo>(wallEdo.get())) {
        width = info->GetWidth();
        axisOffset = info->GetAxisOffset();
    }
    TQTKLinearCalc2d calc(wallShape->GetLine(), true, 1.0, 0.0);
    // Coplanar slabs of the same kind claim their stretch of the wall line first.
    const int slabType = GetRecordElementTypeID(slab);
    TRecordList neighbours;
    wallEdo->GetRelatedByType(slabType, &neighbours);
    for (const RecordRef& other : neighbours) {
        if (other->GetID() == slab->GetID())
            continue;
        const Ref<IQTKCalculatorEDO> otherEdo = GetCalcEDO(other, true);
        const std::optional<TVRMPlane3d> plane = SlabReferencePlane(otherEdo.get());
        // Only slabs whose reference planes coincide compete for the line. A slab at another level
        // over the same wall must not take a stretch from this one.
        if (plane && plane->IsSuperposition(*reference) && otherEdo->GetElementDrawObj()->GetShape())
            calc.Append(otherEdo->GetElementDrawObj()->GetShape()->GetOutline(), width, axisOffset, 1, nullptr, true);
    }
    calc.Append(polygon, width, axisOffset, 0, nullptr, true);
    calc.DeleteSameMark();
    // A band twice the wall's width centred on each piece the slab alone covers.
    TVRMMultiPolygon2d bands;
    const TVRMSeg2dList pieces = calc.BuildSubLines(0);
    // A full width to each side reaches both faces wherever the axis lies between them: with a
    // width of 200 and an offset of 50 the faces are 50 and 150 away, both within 200.
    for (const TVRMCustomLine2d& piece : pieces.Items())
        bands.Add(TVRMPolygon2d::CreateBand(piece, width, width));
    const auto merged = TVRMIntersectFunc2d::MergePolygon(polygon, bands);
    // Built on the slab's own reference plane, so the part added over the wall follows a sloping
    // slab.
    return TVRMPolyhedron3d::CreateOnPlane(*merged, *reference, GetRecordThickness(slab));
}

std::unique_ptr<TVRMPolyhedron3d> BuildSlabSolidOverWall(IRDXRecord* slab, IRDXRecord* wall)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(slab);
    const auto* faceShape = drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
    if (!faceShape)
        return std::make_unique<TVRMPolyhedron3d>();
    return BuildSlabPolygonSolidOverWall(slab, wall, faceShape->GetPolygon());
}

std::optional<TVRMPlane3d> GetSlabReferencePlane(IQTKCalculatorEDO& slab)
{
    return SlabReferencePlane(&slab);
}

// Handles joints where a thicker slab meets thinner ones in the same plane along an element. Each
// joint edge becomes a strip between the element's left and right lines, clipped to Plan; the
// hooks choose its thickness and measure it, and the measures are summed. Rest is both input and
// output: it supplies the joint edges and comes back without the strips. Left and right must run
// the same way, because the signed distances to both are applied to one piece.
double DeductSlabJointStrips(IQTKCalculatorEDO& element, IQTKSlabCalculator& slab, IRDXRecord* slabRecord,
                             const TVRMMultiPolygon2d& plan, const TVRMCustomLine2d& left,
                             const TVRMCustomLine2d& right, std::unique_ptr<TVRMMultiPolygon2d>& rest,
                             const TQTKSlabJointHooks& hooks)
{
    const std::optional<TVRMPlane3d> reference = GetSlabReferencePlane(slab);
    if (!reference)
        return 0.0;
    const int writerId = element.GetElementDrawObj()->GetRecord()->GetID();
    double result = 0.0;
    TRecordList candidates;
    element.GetRelatedByType(slab.GetElementDrawObj()->GetElementTypeID(), &candidates);
    for (const RecordRef& candidate : candidates) {
        if (candidate->GetID() == slabRecord->GetID())
            continue;
        const Ref<IQTKSlabCalculator> other = RefCast<IQTKSlabCalculator>(GetCalcEDO(candidate, true));
        const std::optional<TVRMPlane3d> otherPlane = other ? GetSlabReferencePlane(*other) : std::nullopt;
        const IQTKShape* otherShape = other ? other->GetElementDrawObj()->GetShape() : nullptr;
        // Strictly thicker only: where slabs of 120 and 100 meet, the joint is handled when the
        // 120 one is passed as Slab and skipped when the 100 one is. Equal slabs have no strip.
        if (!otherPlane || !otherShape || !otherPlane->IsSuperposition(*reference) ||
            !GreaterThan(slab.GetThickness(), other->GetThickness()))
            continue;
        // The edges of the remaining outline along the element that lie in the thinner slab.
        std::vector<TVRMCustomLine2d> pieces;
        // The pieces are gathered before any strip is cut, because the loop further down replaces
        // Rest and would pull the rings from under this one.
        for (const TVRMPolygon2d& ring : rest->Items())
            for (const TVRMCustomLine2d& edge : ring.GetEdges()) {
                if (!TVRMPositionFunc2d::IsParallel(edge, left))
                    continue;
                std::vector<TVRMCustomLine2d> inside;
                TVRMIntersectFunc2d::Intersect(edge, otherShape->GetOutline(), inside);
                pieces.insert(pieces.end(), inside.begin(), inside.end());
            }
        for (const TVRMCustomLine2d& piece : pieces) {
            // The strip across the element along the joint: the piece, running
            // against the left line, moved onto the left and onto the right line.
            TVRMCustomLine2d first = piece;
            // The reversal makes the signs below come out right. If the piece starts 80 to the
            // right of the left line, the distance is +80; running against that line, the piece's
            // own right is the side the line lies on, so an offset of +80 lands on it. A piece
            // running along the line would move 80 the wrong way.
            if (GreaterThan(left.TangentAt(first.StartPt()).InnerProduct(first.StartDirection()), 0.0))
                first.Reverse();
            const TVRMCustomLine2d onLeft =
                TVRMOffsetFunc2d::Offset(first, TVRMPositionFunc2d::SignedDistanceTo(first.StartPt(), left));
            const TVRMCustomLine2d onRight =
                TVRMOffsetFunc2d::Offset(first, TVRMPositionFunc2d::SignedDistanceTo(first.StartPt(), right));
            const auto strip = CreateMultiPolygonFromLines(onLeft, onRight);
            const auto clipped = TVRMIntersectFunc2d::IntPolygon(*strip, plan);
            if (clipped->IsEmpty())
                continue;
            if (hooks.recordJointPolygons) {
                // Must come before Rest is reduced below, or the intersection would no longer
                // contain this strip. The thicker slab records the strip only as far as Rest still
                // holds it, the thinner one the whole clipped strip, both under the id of the
                // element.
                slab.AddDeductPolygon(writerId, TVRMIntersectFunc2d::IntPolygon(*clipped, *rest));
                other->AddAddPolygon(writerId, clipped->Clone());
            }
            const auto prism = TVRMPolyhedron3d::CreateOnPlane(
                *clipped, *reference, hooks.combineThickness(slab.GetThickness(), other->GetThickness()));
            result += hooks.deductPiece(*prism);
            // Taking the strip out keeps later pieces from recording the same ground again, and
            // later candidates from finding joint edges in it.
            rest = TVRMIntersectFunc2d::SyncSubPolygon(*rest, *clipped);
        }
    }
    return result;
}

// Counts members that run along the wall for some length and pass the position test; parallel
// members elsewhere do not lower the top.
double GetWallTopUnderMembers(IRDXRecord* wall, const TQTKElementTypeSet& types)
{
    return WallTopUnder(wall, types, [wall](IRDXRecord* member) {
        return IsParallelLineEntOverlapping(wall, member) && IsLineEntOnPosition(wall, member, true, true);
    });
}

// Here a parallel member counts when the given line crosses its outline, so the caller chooses
// where across the wall to look, for instance at one face. An overlap of the middle lines is not
// asked for.
double GetWallTopUnderMembersOnLine(IRDXRecord* wall, const TQTKElementTypeSet& types, const TVRMCustomLine2d& line)
{
    return WallTopUnder(wall, types, [wall, &line](IRDXRecord* member) {
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(member);
        return IsLineEntsParallel(wall, member) && drawObj && drawObj->GetShape() &&
               LineCrossesOutline(line, drawObj->GetShape()->GetOutline());
    });
}

void AppendOpeningSectionsOnWall(TVRMMultiPolyLinearCalc2d& calc, IRDXRecord* wall)
{
    TRecordList openings;
    GetCalcEDO(wall, true)->GetRelatedByTypes(MakeElementTypeSet({4, 5, 6, 7, 8, 9}), &openings);
    for (const RecordRef& opening : openings) {
        // A ribbon parallel to the wall is taken without a look at its plan. One that is not
        // parallel gets the same plan test as the other openings.
        const bool onWall =
            (IsRibbonType(GetRecordElementTypeID(opening.get())) && IsLineEntsParallel(wall, opening.get())) ||
            IsOpeningOnWallPlan(wall, opening.get());
        if (!onWall)
            continue;
        const Ref<IQTKSectionPoly> section = GetOpeningSectionOnWall(opening.get(), wall);
        if (section && section->GetPolygon())
            calc.Append(*section->GetPolygon(), 1, nullptr, true);
    }
}

void AppendOverlayFillWallPolygons(IRDXRecord* element, IRDXRecord* wall, TVRMMultiPolyLinearCalc2d& calc, bool flag)
{
    AppendOverlays(element, wall, calc, [flag](const TVRMMultiPolygon2d&) { return flag; });
}

void AppendOverlayFillWallPolygonsByPosition(IRDXRecord* element, IRDXRecord* wall, TVRMMultiPolyLinearCalc2d& calc,
                                             bool flag, const TVRMMultiPolygon2d& polygon)
{
    AppendOverlays(element, wall, calc, [flag, &polygon](const TVRMMultiPolygon2d& overlay) {
        // The position decides only the detail flag. An overlay that fails the test is still
        // appended and still counts in the calculation.
        return flag && TVRMPositionFunc2d::MultiPolyMultiPolyPosition(overlay, polygon) == 2;
    });
}

// Takes the wall's solid, less its overlaying fill walls, off the shell and returns what the
// calculation reports; 0 without such a solid. LastFlag goes straight through to the calculation,
// while the other variants fix it at true.
double SubtractWallFromShell(TQTKShellCalc3d& calc, IRDXRecord* wall, bool bothKinds, bool lastFlag)
{
    const TVRMPolyhedron3d* solid = WallSolidWithoutFillWalls(wall);
    if (!solid)
        return 0.0;
    const auto copy = solid->Clone();
    return calc.Subtract(*copy, wall, ShellKinds(bothKinds), nullptr, true, lastFlag);
}

double SubtractWallFromOverhighShell(TVRMOverhighShellCalc3d& calc, IRDXRecord* wall, bool bothKinds)
{
    const TVRMPolyhedron3d* solid = WallSolidWithoutFillWalls(wall);
    if (!solid)
        return 0.0;
    const auto copy = solid->Clone();
    return calc.Subtract(*copy, wall, ShellKinds(bothKinds), nullptr, true, true);
}

// For a caller that brings its own piece in place of the wall's solid. The piece may still contain
// the fill walls overlaying the wall, so it is first cut back, in a copy.
double SubtractWallPieceFromShell(const TVRMPolyhedron3d& piece, TQTKShellCalc3d& calc, IRDXRecord* wall,
                                  bool bothKinds)
{
    const auto cut = CutPieceBackToWall(piece, wall);
    return calc.Subtract(*cut, wall, ShellKinds(bothKinds), nullptr, true, true);
}

double SubtractWallPieceFromOverhighShell(const TVRMPolyhedron3d& piece, TVRMOverhighShellCalc3d& calc,
                                          IRDXRecord* wall, bool bothKinds)
{
    const auto cut = CutPieceBackToWall(piece, wall);
    return calc.Subtract(*cut, wall, ShellKinds(bothKinds), nullptr, true, true);
}

// The side lines the alcove crosses decide the depth. Both crossed means it goes right through and
// has the unit's full thickness; neither means it does not enter, 0. With one crossed, the depth
// is the distance from that line to the back edge: in a unit 240 thick, an alcove whose back edge
// lies 100 inside the left line gives 100.
double GetAlcoveDepthInUnit(IRDXRecord* unit, IRDXRecord* alcove)
{
    const Ref<IQTKCalculatorEDO> unitEdo = GetCalcEDO(unit, true);
    auto* unitObj = Supports<IQTKInsulatingWallUnitCalcEDO>(unitEdo.get());
    auto* hollow = Supports<IQTKWallHollowCalcEDO>(GetCalcEDO(alcove, true).get());
    const TVRMMultiPolygon2d* plan = hollow ? hollow->GetPlanPolygon() : nullptr;
    if (!unitObj || !plan || !unitObj->GetLeftLine() || !unitObj->GetRightLine())
        return 0.0;
    const bool left = LineCrossesOutline(*unitObj->GetLeftLine(), *plan);
    const bool right = LineCrossesOutline(*unitObj->GetRightLine(), *plan);
    if (left && right)
        return PropFloat(unitEdo->GetElementDrawObj(), "Thickness");
    if (!left && !right)
        return 0.0;
    // The alcove's back edge: the first edge parallel to the crossed line whose middle lies in the unit.
    const TVRMCustomLine2d& crossed = left ? *unitObj->GetLeftLine() : *unitObj->GetRightLine();
    const IQTKShape* unitShape = unitEdo->GetElementDrawObj()->GetShape();
    if (!unitShape)
        return 0.0;
    const TVRMBox2d box = unitShape->GetOutline().Box();
    for (const TVRMPolygon2d& ring : plan->Items())
        for (const TVRMCustomLine2d& edge : ring.GetEdges()) {
            const TVRMPoint2d middle = edge.MiddlePoint();
            // The middle of the edge has to lie in the unit's box, which rules out the alcove's
            // front edge when that lies outside the unit. Without a matching edge the depth is 0.
            if (TVRMPositionFunc2d::IsParallel(edge, crossed) && TVRMPositionFunc2d::IsPointInBox(middle, box))
                return TVRMPositionFunc2d::DistanceTo(middle, crossed);
        }
    return 0.0;
}

namespace {

// The strip of plan across a wall that one holder answers for at a pier: the
// offsets (to the right of the wall's line, along its direction at the pier's
// foot) from From to To. A wall, or the only layer, holds the whole plan.
struct TPierStrip {
    TVRMPoint2d foot;
    TVRMVector2d right;
    // Infinite limits mean no limit on that side, so an untouched strip takes in the whole plan.
    // ShareOf works with them as they are, and KeepPierSidesOfHolder leaves out the cut for them.
    double from = -std::numeric_limits<double>::infinity();
    double to = std::numeric_limits<double>::infinity();

    double Offset(const TVRMPoint2d& p) const { return (p - foot).InnerProduct(right); }
    // The share of the straight piece from A to B whose offset lies in [from, to).
    double ShareOf(const TVRMPoint2d& a, const TVRMPoint2d& b) const
    {
        const double sa = Offset(a), sb = Offset(b), length = a.DistanceTo(b);
        // A piece parallel to the wall lies wholly in or out. The interval is open at its upper
        // end, so a piece exactly on the border of two layers goes to one of them and is not
        // counted twice.
        if (SameValue(sa, sb))
            return from <= sa && sa < to ? length : 0.0;
        // The limits as fractions of the way from A to B, clamped to the piece. For offsets from
        // -50 to 150 and a strip from 0 to 100 they are 0.25 and 0.75, so half the length counts.
        // Taking the smaller and the larger makes the direction of the piece irrelevant, and the
        // outer limit of 0 catches pieces that miss the strip.
        const double t1 = (from - sa) / (sb - sa), t2 = (to - sa) / (sb - sa);
        return length * std::max(0.0, std::min(1.0, std::max(t1, t2)) - std::max(0.0, std::min(t1, t2)));
    }
    double ShareOf(const TVRMCustomLine2d& piece) const
    {
        if (!piece.IsArc())
            return ShareOf(piece.StartPt(), piece.EndPt());
        // An arc side by short chords, each standing for its length of arc.
        constexpr int CSteps = 32;
        const double step = piece.Length() / CSteps;
        double share = 0.0;
        for (int i = 0; i < CSteps; ++i) {
            const TVRMPoint2d a = piece.PointAtLength(i * step), b = piece.PointAtLength((i + 1) * step);
            const double chord = a.DistanceTo(b);
            // The chord gives only the fraction inside the strip, which is then applied to the arc
            // length of the step. An arc wholly inside thus keeps its full length instead of the
            // shorter sum of its chords. The test avoids a division by zero.
            if (chord > 0.0)
                share += ShareOf(a, b) / chord * step;
        }
        return share;
    }
};

// The wall a holder belongs to: the layer's insulating wall, else itself.
IRDXRecord* WallOfHolder(IRDXRecord* holder, const IQTKElementDrawObj& holderDrawObj)
{
    if (holderDrawObj.GetElementTypeID() != CInsulatingWallUnitType)
        return holder;
    IRDXRecord* parent = holderDrawObj.GetParentRecord();
    const IQTKElementDrawObj* parentDrawObj = GetRecordDrawObj(parent);
    // The parent is returned only when it has a line shape. GetPierHolderShapes relies on this
    // when it reads the parent's shape without a check of its own.
    return parentDrawObj && FastCast<const IQTKLineShape>(parentDrawObj->GetShape()) ? parent : holder;
}

// The least and greatest offset of the outline's corners from the line.
std::pair<double, double> OffsetRange(const TVRMMultiPolygon2d& outline, const TVRMCustomLine2d& line)
{
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const TVRMPolygon2d& ring : outline.Items())
        for (const TVRMVertex2d& v : ring.Vertices()) {
            const double offset = TVRMPositionFunc2d::SignedDistanceTo(v.pt, line, false);
            low = std::min(low, offset);
            high = std::max(high, offset);
        }
    return {low, high};
}

// Lays out the layers' strips along the wall's right-hand direction at the point nearest the pier.
// With a wall from -100 to 200 and borders at 0 and 120, the first layer holds everything below 0,
// the second 0 to 120 and the last everything from 120 up. The strips therefore cover the plan
// without gaps, including the part where the pier stands out from the wall.
TPierStrip PierStripOf(const IQTKPointShape& pierShape, const IQTKLineShape& holderShape,
                       const IQTKLineShape& wallShape)
{
    TPierStrip strip;
    const TVRMCustomLine2d& line = wallShape.GetLine();
    strip.foot = TVRMPositionFunc2d::ClosestPointTo(pierShape.GetInsertPt(), line, false);
    strip.right = line.TangentAt(strip.foot).RotateHalfPi(true);
    // Compares addresses, not contents: GetPierHolderShapes sets both pointers to one shape when
    // the holder has no separate wall.
    if (&holderShape == &wallShape)
        return strip;
    const auto [low, high] = OffsetRange(holderShape.GetOutline(), line);
    const auto [wallLow, wallHigh] = OffsetRange(wallShape.GetOutline(), line);
    // The first and the last layer also hold what lies beyond the wall's face on their side.
    if (!SameValue(low, wallLow))
        strip.from = low;
    if (!SameValue(high, wallHigh))
        strip.to = high;
    return strip;
}

// Borrowed pointers into the draw objects of the records; nothing here is owned. "wall" equals
// "holder" when the holder is its own wall.
struct TPierHolderShapes {
    const IQTKPointShape* pier = nullptr;
    const IQTKLineShape* holder = nullptr;
    const IQTKLineShape* wall = nullptr;
    IRDXRecord* wallRecord = nullptr;
};

// On false, the pier or the holder lacks the shape it needs and the wall fields are not set, so
// the result must be checked before they are used.
bool GetPierHolderShapes(IRDXRecord* holder, IRDXRecord* pier, TPierHolderShapes& shapes)
{
    const IQTKElementDrawObj* pierDrawObj = GetRecordDrawObj(pier);
    shapes.pier = pierDrawObj ? FastCast<const IQTKPointShape>(pierDrawObj->GetShape()) : nullptr;
    const IQTKElementDrawObj* holderDrawObj = GetRecordDrawObj(holder);
    shapes.holder = holderDrawObj ? FastCast<const IQTKLineShape>(holderDrawObj->GetShape()) : nullptr;
    if (!shapes.pier || !shapes.holder)
        return false;
    shapes.wallRecord = WallOfHolder(holder, *holderDrawObj);
    shapes.wall = shapes.wallRecord == holder
                      ? shapes.holder
                      : FastCast<const IQTKLineShape>(GetRecordDrawObj(shapes.wallRecord)->GetShape());
    return true;
}

}  // namespace

// Goes by the contact with the whole wall, not the holder's own. A layer the pier does not touch
// itself still counts when the pier touches another layer of the same wall.
bool TQTKPierPlanSides::MeetsHolder() const
{
    return GreaterThan(wallContact, 0.0);
}

// Marks the pier's outline where the holder and its wall touch it and measures the marked and
// unmarked parts. A 400 by 300 pier with its long side against a plain wall has a perimeter of
// 1400, a contact of 400 and 1000 exposed. Against the right face of a layered wall, the exposed
// 1000 goes to the last layer, whose strip runs on beyond that face, and the others get 0.
bool GetPierPlanSides(IRDXRecord* holder, IRDXRecord* pier, TQTKPierPlanSides& sides)
{
    TPierHolderShapes shapes;
    if (!GetPierHolderShapes(holder, pier, shapes))
        return false;
    TVRMMultiPolyLinearCalc2d calc;
    calc.Add(shapes.pier->GetOutline(), true);
    calc.Append(shapes.holder->GetOutline(), holder->GetID(), nullptr, true, CVRMEpsilon);
    // Entered only when it is a shape of its own; for a plain wall the same outline would
    // otherwise go in twice.
    if (shapes.wall != shapes.holder)
        calc.Append(shapes.wall->GetOutline(), shapes.wallRecord->GetID(), nullptr, true, CVRMEpsilon);
    sides.perimeter = shapes.pier->GetPolygon().Perimeter();
    sides.contact = calc.GetLengthFor(holder->GetID());
    sides.wallContact = calc.GetAllLength() - calc.GetNullLength();
    const TPierStrip strip = PierStripOf(*shapes.pier, *shapes.holder, *shapes.wall);
    sides.exposed = 0.0;
    const TVRMSeg2dList exposed = calc.GetMarkedSegs(CQTKNullMark);
    for (const TVRMCustomLine2d& piece : exposed.Items())
        sides.exposed += strip.ShareOf(piece);
    return true;
}

// Does for the pier's side faces what the exposed length does in plan: by the same strip, each
// layer keeps only its part. When a shape is missing, the shell stays as it came.
void KeepPierSidesOfHolder(TVRMPolyhedronShell3d& sides, IRDXRecord* holder, IRDXRecord* pier)
{
    TPierHolderShapes shapes;
    if (!GetPierHolderShapes(holder, pier, shapes))
        return;
    const TPierStrip strip = PierStripOf(*shapes.pier, *shapes.holder, *shapes.wall);
    // Upright planes across the strip's edges; the shell keeps the side against each normal.
    const auto keepBelow = [&](double offset, double sign) {
        // For the upper limit the normal points right, so smaller offsets stay; for the lower
        // limit the sign turns it left, so larger ones stay. A strip from 0 to 120 needs both
        // cuts, and the second works on what the first has kept.
        const TVRMPoint2d at = strip.foot + strip.right * offset;
        const TVRMPlane3d plane(TVRMVector3d(sign * strip.right.x, sign * strip.right.y, 0.0),
                                TVRMPoint3d(at.x, at.y, 0.0));
        std::unique_ptr<TVRMPolyhedronShell3d> beyond;
        const std::unique_ptr<TVRMPolyhedronShell3d> kept = sides.Cut(plane, beyond, CVRMPlaneEpsilon);
        // When nothing is kept the shell becomes empty. Leaving it unchanged would credit the
        // holder with sides that lie wholly outside its strip.
        sides = kept ? *kept : TVRMPolyhedronShell3d();
    };
    if (std::isfinite(strip.to))
        keepBelow(strip.to, 1.0);
    if (std::isfinite(strip.from))
        keepBelow(strip.from, -1.0);
}
