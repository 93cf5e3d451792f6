// The plan polygons of a room's floor or ceiling face by the four measuring
// variants (axis, middle, room, less main walls).
#include <algorithm>
#include <cmath>
#include <utility>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Calculator/Common/QTKRoomHorizonCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorThreadSyncUtil.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
constexpr double CParallelTol = 0.002;
// Faces and pieces under this area (mm²) are not worth measuring.
constexpr double CMinHorizonArea = 200.0;
constexpr int CParapetType = 69;
// A subtraction the boolean engine cannot resolve is tried once more with the
// element's plan nudged by this much (mm), after the other elements.
constexpr TVRMVector2d CRetryNudge{2.27, 1.98};

const IQTKFaceShape& HorizonFaceShape(IRDXRecord* horizon)
{
    QTK_ASSERT(horizon != nullptr);
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(horizon);
    const auto* shape = drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
    if (!shape)
        RaiseShapeLacking(drawObj, "face shape");
    return *shape;
}

IQTKRoomHorizonCalcEDO& HorizonEdo(IRDXRecord* horizon, Ref<IQTKCalculatorEDO>& hold)
{
    hold = GetCalcEDO(horizon, true);
    auto* edo = FastCast<IQTKRoomHorizonCalcEDO>(hold.get());
    QTK_ASSERT_MSG(edo != nullptr, "a room floor or ceiling face");
    return *edo;
}

// The face's element object as the related lists need it: a room floor or
// ceiling face, or a hung ceiling.
IQTKCalculatorEDO& FaceEdo(IRDXRecord* horizon, Ref<IQTKCalculatorEDO>& hold)
{
    hold = GetCalcEDO(horizon, true);
    QTK_ASSERT_MSG(hold != nullptr, "a face with an element object");
    return *hold;
}

// The face's own outline, the copy the builders work on, and whether the
// outline has a straight run split in two.
struct TStartPoly {
    const TVRMMultiPolygon2d* outline = nullptr;
    std::unique_ptr<TVRMMultiPolygon2d> polygon;
    bool collinear = false;
};

TStartPoly StartPoly(IRDXRecord* horizon, bool needRing)
{
    TStartPoly start;
    start.outline = &HorizonFaceShape(horizon).GetOutline();
    start.polygon = start.outline->Clone();
    start.collinear = HasCollinearEdges(*start.polygon);
    if (needRing)
        QTK_ASSERT_MSG(start.polygon->GetCount() > 0, "a room face without an outline");
    return start;
}

TRecordList RelatedOfTypes(IRDXRecord* horizon, std::initializer_list<int> types)
{
    TRecordList list;
    Ref<IQTKCalculatorEDO> hold;
    FaceEdo(horizon, hold).GetRelatedByTypes(MakeElementTypeSet(types), &list);
    return list;
}

const TVRMMultiPolygon2d* ElementOutline(IRDXRecord* element)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(element);
    const IQTKShape* shape = drawObj ? drawObj->GetShape() : nullptr;
    if (!shape)
        RaiseShapeLacking(drawObj, "shape");
    return &shape->GetOutline();
}

// A wall the face's edges may be pushed to: its calculated middle line, half
// its thickness and whether it is an outer wall.
struct TEdgeWall {
    Ref<IQTKCalculatorEDO> edo;
    const TVRMCustomLine2d* mid = nullptr;
    double halfThickness = 0.0;
    bool outer = false;
};

std::vector<TEdgeWall> EdgeWalls(const TRecordList& walls)
{
    std::vector<TEdgeWall> result;
    result.reserve(walls.size());
    for (const RecordRef& wall : walls) {
        TEdgeWall item;
        item.edo = GetCalcEDO(wall.get(), true);
        auto* line = FastCast<IQTKLineEntBaseCalcEDO>(item.edo.get());
        item.mid = line ? line->GetMidLine() : nullptr;
        item.halfThickness = GetRecordPropFloat(wall.get(), "Thickness") / 2.0;
        item.outer = IsOuterDrawObj(GetRecordDrawObj(wall.get()));
        result.push_back(std::move(item));
    }
    return result;
}

// The first wall whose middle line runs along the edge, beside the edge's
// middle point and no farther from it than half the wall's thickness.
const TEdgeWall* FindEdgeWall(const TVRMCustomLine2d& edge, const std::vector<TEdgeWall>& walls)
{
    const TVRMPoint2d p = edge.MiddlePoint();
    for (const TEdgeWall& wall : walls) {
        if (!wall.mid || !TVRMPositionFunc2d::IsParallel(*wall.mid, edge, CParallelTol))
            continue;
        const double at = TVRMPositionFunc2d::LengthAtPoint(*wall.mid, p);
        if (at < -CLengthTol || at > wall.mid->Length() + CLengthTol)
            continue;
        if (TVRMPositionFunc2d::DistanceTo(p, *wall.mid) <= wall.halfThickness + CLengthTol)
            return &wall;
    }
    return nullptr;
}

// The offset (positive: out to the right of the edge, as the offset takes it)
// that puts the edge's line through a target point beside it.
double OffsetOnto(const TVRMCustomLine2d& edge, const TVRMPoint2d& target)
{
    const double d = std::abs(TVRMPositionFunc2d::SignedDistanceTo(target, edge, false));
    return TVRMPositionFunc2d::PointSegSide(target, edge, CLengthTol) == 1 ? -d : d;
}

// Middle measuring: onto the wall's middle line, whichever way the wall is
// drawn (the side of the line as seen from the edge decides the sign).
double MiddleOffset(const TVRMCustomLine2d& edge, const TEdgeWall& wall)
{
    return OffsetOnto(edge, TVRMPositionFunc2d::ClosestPointTo(edge.MiddlePoint(), *wall.mid));
}

// Room measuring: an inner wall by its middle line, an outer wall by the face
// half its thickness to the right of its middle line when it runs the way the
// edge does, to the left otherwise. Outer rings run counter-clockwise, so the
// right of an edge is outside the room: the edge goes to the wall's outer
// face whichever way the wall is drawn.
double RoomOffset(const TVRMCustomLine2d& edge, const TEdgeWall& wall)
{
    const TVRMPoint2d c = TVRMPositionFunc2d::ClosestPointTo(edge.MiddlePoint(), *wall.mid);
    if (!wall.outer)
        return OffsetOnto(edge, c);
    const TVRMVector2d across = wall.mid->TangentAt(c).Normal().RotateHalfPi(true);
    const TVRMVector2d half{across.x * wall.halfThickness, across.y * wall.halfThickness};
    return OffsetOnto(edge, TVRMPositionFunc2d::IsSameDirection(edge, *wall.mid) ? c + half : c - half);
}

// Each edge of the first ring moved onto the wall that decides it; the edge
// values follow the edges (a new edge without a source edge gets 0).
void PushEdgesToWalls(TVRMMultiPolygon2d& polygon, const std::vector<TEdgeWall>& walls, bool roomMeasuring,
                      TQTKEdgeValueList* edgeValues)
{
    const TVRMPolygon2d& ring = polygon.GetItems(0);
    std::vector<double> offsets(static_cast<size_t>(ring.GetCount()), 0.0);
    bool moved = false;
    for (int i = 0; i < ring.GetEdgeCount(); ++i) {
        const TVRMCustomLine2d edge = ring.GetEdge(i);
        if (const TEdgeWall* wall = FindEdgeWall(edge, walls)) {
            offsets[static_cast<size_t>(i)] = roomMeasuring ? RoomOffset(edge, *wall) : MiddleOffset(edge, *wall);
            moved = moved || offsets[static_cast<size_t>(i)] != 0.0;
        }
    }
    // No edge to move: the ring stays as drawn, edge for edge.
    if (!moved)
        return;
    TVRMPolygon2d result;
    std::vector<int> sources;
    if (!TVRMOffsetFunc2d::Offset(ring, offsets, result, &sources))
        return;
    if (edgeValues) {
        // The other rings keep their edges after the first ring's new ones.
        const int first = ring.GetEdgeCount();
        for (int k = first; k < polygon.GetEdgeCount(); ++k)
            sources.push_back(k);
        RemapListByIndexes(&polygon, sources, edgeValues);
    }
    polygon.GetItems(0) = std::move(result);
}

// Replaces the polygon by itself less Cut, the edge values kept in step.
void ReplaceByCut(std::unique_ptr<TVRMMultiPolygon2d>& polygon, std::unique_ptr<TVRMMultiPolygon2d> next,
                  const TVRMMultiPolygon2d& cut, bool collinear, TQTKEdgeValueList* edgeValues, IRDXRecord* element)
{
    if (edgeValues)
        SplitPolyEdgesByLineEnts(*polygon, *next, cut, collinear, edgeValues, GetRecordDrawObj(element));
    polygon = std::move(next);
}

// Partition walls ("Type" 254) with a free end inside the drawn outline cut
// out of the polygon by their own outlines, in list order; with ElevTest the
// wall must also meet the face in elevation.
void CutPartitionWalls(IRDXRecord* horizon, const TRecordList& walls, TStartPoly& start, const bool* elevTest,
                       TQTKEdgeValueList* edgeValues)
{
    for (const RecordRef& wall : walls) {
        if (GetLineEndsInPolygon(wall.get(), *start.outline) == 0 || !HasPartitionWallType(wall.get()))
            continue;
        if (elevTest && !IsFaceEntAndLineEntInt(horizon, wall.get(), *elevTest, false))
            continue;
        const TVRMMultiPolygon2d& outline = *ElementOutline(wall.get());
        ReplaceByCut(start.polygon, SyncSubPolygon(*start.polygon, outline), outline, start.collinear, edgeValues,
                     wall.get());
    }
}

std::unique_ptr<TVRMMultiPolygon2d> BuildPushedPoly(IRDXRecord* horizon, bool withPartitionWalls,
                                                    TQTKEdgeValueList* edgeValues, bool roomMeasuring)
{
    TStartPoly start = StartPoly(horizon, true);
    // Walls only: insulating walls and parapets never move an edge.
    const TRecordList walls = RelatedOfTypes(horizon, {0});
    if (walls.empty())
        return std::move(start.polygon);
    PushEdgesToWalls(*start.polygon, EdgeWalls(walls), roomMeasuring, edgeValues);
    if (withPartitionWalls)
        CutPartitionWalls(horizon, walls, start, nullptr, edgeValues);
    return std::move(start.polygon);
}

// The plan an element takes out of the face: its outline joined with the plan
// polygon of its element object.
std::unique_ptr<TVRMMultiPolygon2d> MainWallPlan(IRDXRecord* element)
{
    const TVRMMultiPolygon2d& outline = *ElementOutline(element);
    const Ref<IQTKCalculatorEDO> edo = GetOrCreateCalcEDO(GetRecordDrawObj(element), true);
    auto* line = FastCast<IQTKLineEntBaseCalcEDO>(edo.get());
    const TVRMMultiPolygon2d* plan = line ? line->GetPlanPolygon() : nullptr;
    auto merged = plan ? TVRMIntersectFunc2d::MergePolygon(outline, *plan) : outline.Clone();
    merged->Normalize(CLengthTol);
    return merged;
}

// The element's plan polygon, or nil.
std::unique_ptr<TVRMMultiPolygon2d> PlanPolygonOf(IRDXRecord* element)
{
    const Ref<IQTKCalculatorEDO> edo = GetOrCreateCalcEDO(GetRecordDrawObj(element), true);
    auto* line = FastCast<IQTKLineEntBaseCalcEDO>(edo.get());
    const TVRMMultiPolygon2d* plan = line ? line->GetPlanPolygon() : nullptr;
    return plan ? plan->Clone() : nullptr;
}

void DropSmallRings(TVRMMultiPolygon2d& polygon)
{
    auto& rings = polygon.Items();
    rings.erase(std::remove_if(rings.begin(), rings.end(),
                               [](const TVRMPolygon2d& ring) { return ring.Area() < CMinHorizonArea; }),
                rings.end());
}

}  // namespace

std::unique_ptr<TVRMMultiPolygon2d> BuildHorizonMiddlePoly(IRDXRecord* horizon, bool withPartitionWalls,
                                                           TQTKEdgeValueList* edgeValues)
{
    return BuildPushedPoly(horizon, withPartitionWalls, edgeValues, false);
}

std::unique_ptr<TVRMMultiPolygon2d> BuildHorizonRoomPoly(IRDXRecord* horizon, bool withPartitionWalls,
                                                         TQTKEdgeValueList* edgeValues)
{
    return BuildPushedPoly(horizon, withPartitionWalls, edgeValues, true);
}

std::unique_ptr<TVRMMultiPolygon2d> BuildHorizonAxisPoly(IRDXRecord* horizon, bool elevTest, bool withPartitionWalls,
                                                         TQTKEdgeValueList* edgeValues)
{
    TStartPoly start = StartPoly(horizon, false);
    if (withPartitionWalls)
        CutPartitionWalls(horizon, RelatedOfTypes(horizon, {0}), start, &elevTest, edgeValues);
    NormalizeEdgeValues(edgeValues);
    return std::move(start.polygon);
}

std::unique_ptr<TVRMMultiPolygon2d> BuildHorizonPolyDeductedMainWall(
    IRDXRecord* horizon, bool elevTestA, bool elevTestB, bool keepInnerPartition, std::vector<RecordRef>* subtracted,
    const std::bitset<256>& types, bool keepOuterPartition, TQTKEdgeValueList* edgeValues,
    const TQTKHorizonSubtraction& subtraction)
{
    TStartPoly start = StartPoly(horizon, true);
    if (subtracted)
        subtracted->clear();
    if (start.polygon->Area() < CMinHorizonArea)
        return std::move(start.polygon);
    const auto subtract = [&](const TVRMMultiPolygon2d& polygon, const TVRMMultiPolygon2d& plan, IRDXRecord* element) {
        return subtraction ? subtraction(polygon, plan, element) : SyncSubPolygon(polygon, plan);
    };

    TRecordList kept;
    {
        Ref<IQTKCalculatorEDO> hold;
        FaceEdo(horizon, hold).GetRelatedByTypes(types, &kept);
    }
    const auto meets = [&](IRDXRecord* element) {
        return IsFaceEntAndLineEntInt(horizon, element, elevTestA, elevTestB);
    };
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const RecordRef& element) {
                                  if (GetRecordElementTypeID(element.get()) == CParapetType)
                                      return !meets(element.get());
                                  const bool freeEndInside = GetLineEndsInPolygon(element.get(), *start.outline) != 0;
                                  if (HasPartitionWallType(element.get()))
                                      return !((freeEndInside ? keepInnerPartition : keepOuterPartition) &&
                                               meets(element.get()));
                                  return freeEndInside || !meets(element.get());
                              }),
               kept.end());

    // Last to first. An element whose subtraction the boolean engine cannot
    // resolve waits for the others and is tried again nudged.
    TRecordList retry;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        IRDXRecord* element = it->get();
        try {
            const auto plan = MainWallPlan(element);
            auto next = subtract(*start.polygon, *plan, element);
            DropSmallRings(*next);
            ReplaceByCut(start.polygon, std::move(next), *plan, start.collinear, edgeValues, element);
            if (subtracted)
                subtracted->push_back(*it);
        } catch (const EVRMIntersectException&) {
            retry.push_back(*it);
        }
    }
    if (!retry.empty()) {
        auto beforeRetry = start.polygon->Clone();
        const TQTKEdgeValueList valuesBeforeRetry = edgeValues ? *edgeValues : TQTKEdgeValueList();
        try {
            for (const RecordRef& element : retry) {
                auto plan = PlanPolygonOf(element.get());
                if (!plan)
                    continue;
                TVRMMoveFunc2d::Move(*plan, CRetryNudge);
                ReplaceByCut(start.polygon, subtract(*start.polygon, *plan, element.get()), *plan, start.collinear,
                             edgeValues, element.get());
            }
            if (subtracted)
                subtracted->insert(subtracted->end(), retry.begin(), retry.end());
        } catch (const EVRMIntersectException&) {
            // The polygon and its edge values as they were before the retries.
            start.polygon = std::move(beforeRetry);
            if (edgeValues)
                *edgeValues = valuesBeforeRetry;
        }
    }
    NormalizeEdgeValues(edgeValues);
    return std::move(start.polygon);
}

const TVRMMultiPolygon2d* GetCachedHorizonPoly(IRDXRecord* horizon)
{
    Ref<IQTKCalculatorEDO> hold;
    IQTKRoomHorizonCalcEDO& edo = HorizonEdo(horizon, hold);
    if (!edo.GetSideAreaPolygon())
        edo.SetSideAreaPolygon(BuildHorizonPolyDeductedMainWall(horizon, false, false, false, nullptr,
                                                                MakeElementTypeSet({0, 1, 69}), true, nullptr));
    return edo.GetSideAreaPolygon();
}

const TVRMPolygon2d* GetMaxAreaPolygon(const TVRMMultiPolygon2d& polygon)
{
    const TVRMPolygon2d* best = nullptr;
    double bestArea = -1.0;
    for (const TVRMPolygon2d& ring : polygon.Items()) {
        const double area = ring.Area();
        if (CompareValue(bestArea, area, CLengthTol) == -1) {
            bestArea = area;
            best = &ring;
        }
    }
    return best;
}

bool HasCollinearEdges(const TVRMMultiPolygon2d& polygon)
{
    std::vector<TVRMCustomLine2d> edges;
    edges.reserve(static_cast<size_t>(polygon.GetEdgeCount()));
    for (const TVRMPolygon2d& ring : polygon.Items())
        for (int i = 0; i < ring.GetEdgeCount(); ++i)
            edges.push_back(ring.GetEdge(i));
    for (size_t i = 0; i < edges.size(); ++i) {
        const TVRMCustomLine2d& next = edges[(i + 1) % edges.size()];
        if (edges[i].EndPt().IsEqualTo(next.StartPt(), CLengthTol) &&
            TVRMPositionFunc2d::IsParallel(edges[i], next, CParallelTol))
            return true;
    }
    return false;
}

void NormalizeEdgeValues(TQTKEdgeValueList* edgeValues)
{
    if (!edgeValues)
        return;
    for (int& value : *edgeValues)
        value = std::abs(value);
}
