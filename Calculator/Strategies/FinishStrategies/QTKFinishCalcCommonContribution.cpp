// What openings, piers, columns and partition walls add to a finish band: an
// opening's bottom in a floor and its reveal edges in a wall finish, the
// finish on a partition wall's end, where openings interrupt a skirting and
// how far a skirting runs round a pier.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonOpeningMeasures.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonRelations.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKRibbonCalcEDOIntf.h"
#include "Calculator/Common/QTKSkirtCalcEDOIntf.h"
#include "Calculator/Common/QTKWallAttachCalcEDOIntf.h"
#include "Calculator/Common/QTKWallHollowCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommonColumn.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishElevRelation.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Measures lengths, areas and ranges by cutting lines and polygons against each other, in plan or
// in a wall's elevation plane. The public functions keep no state of their own: they take records,
// resolve the calculator EDOs and measured shapes behind them, and hand the geometry to the small
// helpers here. The block flag in several of them chooses the block layer's line or heights over
// the plastering's, so one calculation must keep to one layer. An element that does not meet the
// finish gives zero or false, while a shape that has to be there and is lacking is raised as an
// error.
constexpr double CLengthTol = 0.0010123456789;
constexpr int CDoorType = 4;
constexpr int CDoorWindowType = 6;
constexpr int CWallFaceFinishType = 36;
constexpr int CDadoType = 37;
constexpr int CSkirtType = 38;
constexpr int CWallType = 0;
// The line calculator's marks: counted, left out.
constexpr int CCounted = 1;
constexpr int CExcluded = 2;

bool IsRibbonType(int type)
{
    return type == 8 || type == 9;
}

// The line the layer is measured along.
TVRMCustomLine2d LayerLine(IQTKAttachWallFaceEntBaseCalcEDO& finish, bool block)
{
    // The block layer goes by the finish's own calculation line. Plastering goes by the face line
    // on the host, which can be lacking; that is raised instead of falling back to the calculation
    // line, since a length along that would belong to the other layer.
    if (block)
        return finish.GetCalcLine();
    const TVRMCustomLine2d* line = finish.GetAttachFaceLine();
    if (!line)
        RaiseShapeLacking(finish.GetElementDrawObj(), "face line on its host");
    return *line;
}

void ElevRangeAt(IQTKWallAttachCalcEDO& finish, bool block, const TVRMPoint2d& point, double& top, double& bottom)
{
    if (block)
        finish.GetBlockElevRangeAt(point, top, bottom);
    else
        finish.GetPlasteringElevRangeAt(point, top, bottom);
}

// Where an opening stands: a point opening's insertion point and bottom, a
// ribbon opening's line start and its bottom there.
struct TOpeningPlace {
    TVRMPoint2d point;
    double bottom = 0.0;
};

TOpeningPlace OpeningPlace(IRDXRecord* opening)
{
    // The point shape is tried first, the line shape second. An opening with neither is raised as
    // an error, so callers use the place without checking it.
    const IQTKShape* shape = GetMeasuredShape(opening);
    if (const auto* point = FastCast<const IQTKPointShape>(shape))
        return {point->GetInsertPt(), point->GetBottomElev()};
    if (const auto* line = FastCast<const IQTKLineShape>(shape))
        return {line->GetLine().StartPt(), line->GetStartPtBottomElev()};
    RaiseShapeLacking(GetRecordDrawObj(opening), "insertion point");
}

// The opening's outline in the elevation plane of the wall (nil: the
// opening's own wall); nil when it has none there.
const TVRMMultiPolygon2d* SectionOnWall(IRDXRecord* opening, IRDXRecord* wall, Ref<IQTKSectionPoly>& holder)
{
    // The polygon comes out of holder, which the caller passes in and must keep alive for as long
    // as it reads the returned pointer. An empty polygon is turned into nil, so callers have one
    // condition to test.
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(opening, true);
    if (const auto ribbon = RefCast<IQTKRibbonOpeningCalcEDO>(edo))
        holder = ribbon->GetSectionPolyOnWall(wall);
    else if (const auto hollow = RefCast<IQTKWallHollowCalcEDO>(edo))
        holder = hollow->GetSectionPolyOnWall(wall);
    const TVRMMultiPolygon2d* section = holder ? holder->GetPolygon() : nullptr;
    return section && !section->IsEmpty() ? section : nullptr;
}

// The "EDOPID" of an element; -1 when it names none.
int OwnerId(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    // The -1 is not an owner: CalcHoleSideLength starts its search only for owners from 0 up,
    // otherwise elements that name no owner would match one another.
    return drawObj ? EdoPropValueInteger(drawObj->GetPropValues(), "EDOPID", -1) : -1;
}

// The pieces of the line inside the set.
std::vector<TVRMCustomLine2d> PiecesIn(const TVRMCustomLine2d& line, const TVRMMultiPolygon2d& set)
{
    std::vector<TVRMCustomLine2d> pieces;
    TVRMIntersectFunc2d::Intersect(line, set, pieces, CLengthTol);
    return pieces;
}

// The plan an opening takes out of the wall line under it: a door-window
// whose window stands above the room face keeps only its door part, a band
// of the wall's widths (three times the left one) along the door's stretch of
// the wall line; any other opening its solid's plan.
std::unique_ptr<TVRMMultiPolygon2d> BuildOpeningFloorPolygon(IRDXRecord* opening, IRDXRecord* horizon,
                                                             IQTKLineEdoInfo& host)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(opening);
    const IPropValues* values = drawObj->GetPropValues();
    if (drawObj->GetElementTypeID() == CDoorWindowType) {
        // The window's bottom as an elevation: with the opening's bottom at 0, a window 900 above
        // the floor and a door 0 above it, the result is 900. Over a room face whose top is at 50,
        // just the door part is then taken. With the window at 0 the test fails and the solid's
        // plan below is used.
        const double elev = OpeningPlace(opening).bottom + EdoPropValueFloat(values, "WinAboveFloorHeight", 0.0) -
                            EdoPropValueFloat(values, "DoorAboveFloorHeight", 0.0);
        if (GreaterThan(elev, GetRecordPropFloat(horizon, "TopElev"), CLengthTol)) {
            TVRMCustomLine2d line = host.GetLine();
            // The door is looked for ahead of the window along the line, so a WinPosition of 1
            // turns the line round to find the door on the window's other side.
            if (EdoPropValueInteger(values, "WinPosition", 0) == 1)
                line.Reverse();
            const double at = line.LengthAtPoint(OpeningPlace(opening).point);
            const double winWidth = EdoPropValueFloat(values, "WinWidth", 0.0);
            const double gap = (GetOpeningSize(drawObj, "OpeningWidth") - winWidth) / 2;
            if (GreaterThan(gap, 0.0, CVRMEpsilon)) {
                // An opening 2400 wide with a window of 1500 gives a gap of 450, half the door.
                // With the insertion point at 3000 the door runs from 3000 - 750 - 450 = 1800 to
                // 3000 - 750 + 450 = 2700, which is 900 wide. A window as wide as the opening
                // leaves no gap, and the solid's plan is used instead.
                const TVRMCustomLine2d door =
                    TVRMPositionFunc2d::SubSeg(line, at - winWidth / 2 - gap, at - winWidth / 2 + gap);
                const IQTKLineShape* shape = host.GetShape();
                QTK_ASSERT(shape != nullptr);
                return CreateMultiPolygonFromLines(TVRMOffsetFunc2d::Offset(door, shape->GetRightWidth()),
                                                   TVRMOffsetFunc2d::Offset(door, -3 * shape->GetLeftWidth()));
            }
        }
    }
    // An opening without a solid gets an empty polygon, not nil, so the caller can dereference it
    // and finds no piece of the wall line under the opening.
    const auto solid = HoldOriginalSolid(opening);
    return solid ? solid->GetProjectiveXYPoly() : std::make_unique<TVRMMultiPolygon2d>();
}

double SumLengths(const std::vector<TVRMCustomLine2d>& pieces)
{
    double total = 0.0;
    for (const TVRMCustomLine2d& piece : pieces)
        total += piece.Length();
    return total;
}

// The line does not reach past the box on both sides in x, nor in y.
bool IsLineNotSpanningBox(const TVRMCustomLine2d& line, const TVRMBox2d& box)
{
    const TVRMBox2d lineBox = line.Box();
    // Both ends must lie strictly outside the box along the same axis. For a box from 2 to 3 in x,
    // a line from 0 to 10 spans it and a line from 0 to 2.5 does not. A line along x has no extent
    // in y, so x alone decides for it.
    const auto spans = [](double low, double high, double boxLow, double boxHigh) {
        return !SameValue(low, high, CLengthTol) && low < boxLow && high > boxHigh;
    };
    return !(spans(lineBox.min.x, lineBox.max.x, box.min.x, box.max.x) ||
             spans(lineBox.min.y, lineBox.max.y, box.min.y, box.max.y));
}

// Of a skirting line ending at a pier, the pieces on the pier's side of the
// probe from the line's end nearest the pier to the last piece running along
// the line: those on the side of the line's middle, a piece crossing the
// probe cut there.
std::vector<TVRMCustomLine2d> KeepPierSideSegs(const std::vector<TVRMCustomLine2d>& segs, const TVRMCustomLine2d& line,
                                               const TVRMPoint2d& insertPt)
{
    // The end nearer the pier's insertion point is taken as the one at the pier; equal distances
    // choose the start.
    const TVRMPoint2d end =
        insertPt.DistanceTo(line.StartPt()) <= insertPt.DistanceTo(line.EndPt()) ? line.StartPt() : line.EndPt();
    // The loop does not stop at the first parallel piece, so the last one in the order of segs is
    // the one the probe goes to. Without a parallel piece there is no probe, and the pieces come
    // back uncut.
    const TVRMCustomLine2d* along = nullptr;
    for (const TVRMCustomLine2d& seg : segs)
        if (TVRMPositionFunc2d::IsParallel(seg, line))
            along = &seg;
    if (!along)
        return segs;
    const TVRMPoint2d foot = TVRMPositionFunc2d::ClosestPointTo(end, *along, true);
    // An end already on that piece would give a probe of no length, which has no sides to tell
    // apart, so the pieces are kept as they are.
    if (end.DistanceTo(foot) <= CLengthTol)
        return segs;
    const TVRMCustomLine2d probe(end, foot);
    const int keep = TVRMPositionFunc2d::PointSegSide(line.MiddlePoint(), probe, CLengthTol);
    std::vector<TVRMCustomLine2d> kept;
    for (const TVRMCustomLine2d& seg : segs) {
        const int startSide = TVRMPositionFunc2d::PointSegSide(seg.StartPt(), probe, CLengthTol);
        const int endSide = TVRMPositionFunc2d::PointSegSide(seg.EndPt(), probe, CLengthTol);
        // Side 0 is a point on the probe itself and passes as the kept side, so a piece that
        // merely ends on the probe is kept whole.
        if ((startSide == keep || startSide == 0) && (endSide == keep || endSide == 0)) {
            kept.push_back(seg);
            continue;
        }
        TVRMPoint2d cross;
        // By here at least one end is on the far side. Without an end on the kept side the piece
        // goes, even if its other end touches the probe.
        if (startSide != keep && endSide != keep)
            continue;
        if (TVRMIntersectFunc2d::FirstExtIntersect(seg, probe, cross, CLengthTol) != 1)
            continue;
        // The piece keeps its direction: with its start on the kept side it runs from the start to
        // the crossing, otherwise from the crossing to its end.
        kept.push_back(startSide == keep ? TVRMPositionFunc2d::SubSeg(seg, seg.StartPt(), cross)
                                         : TVRMPositionFunc2d::SubSeg(seg, cross, seg.EndPt()));
    }
    return kept;
}

// The element's outline, first ring; nil without one.
const TVRMPolygon2d* FirstRing(IRDXRecord* record)
{
    const IQTKShape* shape = GetMeasuredShape(record);
    if (!shape || shape->GetOutline().IsEmpty())
        return nullptr;
    return &shape->GetOutline().GetItems(0);
}

// The first rings of the two outlines only touch.
bool IsTouchingOutline(IRDXRecord* element, IRDXRecord* column)
{
    const TVRMPolygon2d* a = FirstRing(element);
    const TVRMPolygon2d* c = FirstRing(column);
    return a && c && TVRMPositionFunc2d::PolyPolyPosition(*c, *a, CLengthTol) == 2;
}

// A column of "Type" 2 touching one of its related walls.
bool HasTouchingWall(IRDXRecord* column)
{
    // A column that has no Type reads as -1 and is turned away before its related walls are
    // gathered.
    if (GetRecordPropFloat(column, "Type", -1) != 2)
        return false;
    TRecordList walls;
    if (!GetCalcEDO(column, true)->GetRelatedByType(CWallType, &walls))
        return false;
    return std::any_of(walls.begin(), walls.end(),
                       [column](const RecordRef& wall) { return IsTouchingOutline(wall.get(), column); });
}

}  // namespace

// Works in three cuts: the parent wall's line is moved to run through the opening, reduced to the
// opening's plan, then reduced to the floor, and the lengths left are summed. An opening without a
// parent wall that offers a line, or whose plan misses the line, adds 0.
double CalcHoleBottomLengthInFloor(IRDXRecord* opening, const TVRMMultiPolygon2d& floorPolygon, IRDXRecord* horizon)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(opening);
    QTK_ASSERT(drawObj != nullptr);
    IRDXRecord* wall = drawObj->GetParentRecord();
    const auto host = wall ? RefCast<IQTKLineEdoInfo>(GetCalcEDO(wall, true)) : Ref<IQTKLineEdoInfo>();
    if (!host)
        return 0.0;
    TVRMCustomLine2d line = host->GetLine();
    const TVRMPoint2d at = OpeningPlace(opening).point;
    // The opening's point may lie off the wall line. Shifting the line by the point's signed
    // distance carries it through the opening, so that the floor is tested where the opening
    // stands and not where the wall's line runs.
    if (TVRMPositionFunc2d::PointPosition(at, line, CLengthTol) != 1)
        line = TVRMOffsetFunc2d::Offset(line, TVRMPositionFunc2d::SignedDistanceTo(at, line, false));
    const auto plan = BuildOpeningFloorPolygon(opening, horizon, *host);
    const std::vector<TVRMCustomLine2d> under = PiecesIn(line, *plan);
    if (under.empty())
        return 0.0;
    // The first piece under the opening stands for it; further pieces are not measured.
    const TVRMCustomLine2d& piece = under.front();
    std::vector<TVRMCustomLine2d> inFloor = PiecesIn(piece, floorPolygon);
    if (inFloor.empty()) {
        // The opening's line lies in the wall: its bottom reaches the floor
        // along the wall's side facing it.
        const auto wallEdo = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(wall, true));
        const TVRMCustomLine2d* left = wallEdo ? wallEdo->GetLeftLine() : nullptr;
        const TVRMCustomLine2d* right = wallEdo ? wallEdo->GetRightLine() : nullptr;
        const auto meets = [&floorPolygon](const TVRMCustomLine2d* side) {
            return side && TVRMPositionFunc2d::LineMultiPolyPosition(*side, floorPolygon, CLengthTol) != 0;
        };
        // The left side is taken when both sides meet the floor, so the bottom is counted along
        // one side and not twice. With neither side meeting it the result stays 0.
        const TVRMCustomLine2d* side = meets(left) ? left : meets(right) ? right : nullptr;
        if (side)
            inFloor = PiecesIn(TVRMPositionFunc2d::SubSeg(*side, piece.StartPt(), piece.EndPt()), floorPolygon);
    }
    return SumLengths(inFloor);
}

// The opening's edges go into a linear calculator, areas that do not count are appended under the
// excluded mark and the finish's face under the counted one; the length under the counted mark is
// the result. The skirt and dado flags say whether such finishes cover the reveal, and a limit of
// infinity means no upper limit. An empty face, or a finish and opening that do not meet, gives 0.
double CalcHoleSideLength(IRDXRecord* opening, IRDXRecord* finish, const TVRMMultiPolygon2d& facePolygon, double limit,
                          bool block, bool skirt, bool dado)
{
    if (facePolygon.IsEmpty() || !IsLineEntAndPointEntInt(finish, opening, 0.01))
        return 0.0;
    const Ref<IQTKWallAttachCalcEDO> edo = WallAttachFinishEDO(finish);
    IRDXRecord* host = edo->GetHostRecord().get();
    const int type = GetRecordElementTypeID(opening);
    bool withSill = false;
    // Doors and door-windows get no sill edge. For the rest the two bottoms are compared at the
    // opening's own place, because the finish's bottom can differ from point to point: outside a
    // slab, an opening at 900 over a finish starting at 0 has a sill, one at 0 has none.
    if (type != CDoorType && type != CDoorWindowType) {
        // An opening standing at the finish's bottom or in a slab has no sill in the finish.
        const TOpeningPlace place = OpeningPlace(opening);
        const double bottom =
            block ? edo->GetBlockBottomElevAt(place.point) : edo->GetPlasteringBottomElevAt(place.point);
        withSill = !SameValue(place.bottom, bottom, CLengthTol) && IsOpeningOutsideSlab(opening);
    }
    const std::unique_ptr<TVRMLinearCalcContr> calc = BuildOpeningEdgeCalc(opening, host, withSill);
    if (!calc)
        return 0.0;
    // The dados and skirtings of the same wall cover the reveal behind them.
    const int owner = OwnerId(opening);
    for (int i = 0; owner >= 0 && i < edo->GetRelatedCount(); ++i) {
        const RecordRef related = edo->GetRelated(i);
        if (OwnerId(related.get()) != owner)
            continue;
        const int relatedType = GetRecordElementTypeID(related.get());
        Ref<IQTKSectionPoly> cover;
        // A dado's cover is taken for the same layer as the finish being measured, while a
        // skirting offers one face polygon that serves both layers.
        if (relatedType == CDadoType && dado) {
            const Ref<IQTKWallAttachCalcEDO> other = WallAttachFinishEDO(related.get());
            cover = block ? other->GetBlockOriginalPolygon(nullptr) : other->GetPlasteringOriginalPolygon(nullptr);
        } else if (relatedType == CSkirtType && skirt) {
            if (const auto other = RefCast<IQTKSkirtCalcEDO>(GetCalcEDO(related, true)))
                cover = other->GetOriginalFacePoly();
        }
        if (cover && cover->GetPolygon())
            calc->Append(*cover->GetPolygon(), CExcluded, nullptr, false, CLengthTol);
    }
    if (limit != std::numeric_limits<double>::infinity()) {
        Ref<IQTKSectionPoly> holder;
        if (const TVRMMultiPolygon2d* section = SectionOnWall(opening, host, holder)) {
            // The part of the opening above the limit does not count.
            const TVRMBox2d box = section->Box();
            // For a section from 0 to 2100 and a limit of 1500, the band from 1500 to 2110 is
            // excluded; the margin of 10 at the sides and top keeps the section's outer edges
            // inside it. A limit of 2400 makes both compared values 2400 and excludes nothing. A
            // limit below 0 starts the band at 0, the section's bottom.
            const double low = std::max(limit, box.min.y);
            if (!SameValue(low, std::max(limit, box.max.y), CLengthTol)) {
                TVRMMultiPolygon2d above;
                const double high = std::max(limit, box.max.y + 10);
                above.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{
                    {box.min.x - 10, low}, {box.max.x + 10, low}, {box.max.x + 10, high}, {box.min.x - 10, high}}));
                calc->Append(above, CExcluded, nullptr, false, CLengthTol);
            }
        }
    }
    calc->Append(facePolygon, CCounted, nullptr, true, CLengthTol);
    return calc->GetLengthFor(CCounted);
}

// Follows the finish's layer line through the partition wall's plan and builds one upright face
// between the outermost crossings, as high as finish and wall have in common. The step may then
// change that shell before its area is read. A finish hanging on this very wall gives 0.
double CalcPartitionWallEndArea(IRDXRecord* finish, IRDXRecord* wall, bool block, const TQTKFinishShellStep& step,
                                const TableSourceRef& database, const TableSourceRef& context)
{
    QTK_ASSERT(wall != nullptr);
    const Ref<IQTKWallAttachCalcEDO> edo = WallAttachFinishEDO(finish);
    const RecordRef host = edo->GetHostRecord();
    if (host && host->GetID() == wall->GetID())
        return 0.0;
    const int type = GetRecordElementTypeID(finish);
    if ((type == CWallFaceFinishType || type == CDadoType) && edo->GetHostFillWallOverlayKind() == 2)
        return 0.0;
    const TVRMCustomLine2d line = LayerLine(*edo, block);
    const auto wallEdo = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(wall, true));
    const TVRMMultiPolygon2d* plan = wallEdo ? wallEdo->GetPlanPolygon() : nullptr;
    if (!plan)
        return 0.0;
    std::vector<TVRMPoint2d> points;
    TVRMIntersectFunc2d::Intersect(line, *plan, points, CLengthTol);
    // A line that merely touches the wall at a point, or stops inside it, gives fewer than two
    // crossings, so there is no stretch to measure.
    if (points.size() < 2)
        return 0.0;
    // Sorted along the line, the first and last points are the outermost crossings. A plan crossed
    // four times still gives one stretch, from the first point to the fourth.
    TVRMPositionFunc2d::SortPoint(points, line);
    const TVRMPoint2d first = points.front(), last = points.back();
    if (first.DistanceTo(last) <= CLengthTol)
        return 0.0;
    const IQTKLineShape* wallShape = GetMeasuredLineShape(wall);
    if (!wallShape)
        RaiseShapeLacking(GetRecordDrawObj(wall), "line shape");
    // The finish's height at a point, cut to the wall's; false when none is left.
    const auto rangeAt = [&](const TVRMPoint2d& point, double& top, double& bottom) {
        // With a finish from 0 to 3000 and a wall from 100 to 2800, the range left is 100 to 2800.
        // Both are asked at the same point, so sloping tops and bottoms are followed at either
        // end.
        ElevRangeAt(*edo, block, point, top, bottom);
        top = std::min(top, wallShape->GetTopElevAt(point));
        bottom = std::max(bottom, wallShape->GetBottomElevAt(point));
        return GreaterThan(top, bottom, CLengthTol);
    };
    double startTop = 0.0, startBottom = 0.0, endTop = 0.0, endBottom = 0.0;
    // One end without height is enough to drop the whole face, even if the other end has some.
    if (!rangeAt(first, startTop, startBottom) || !rangeAt(last, endTop, endBottom))
        return 0.0;
    const TVRMCustomLine2d segment = TVRMPositionFunc2d::SubSeg(line, first, last);
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    shell->AddFace(segment, edo->IsOnHostLeftSide(), startBottom, startTop, endBottom, endTop);
    // The shell moves into calc here, so from now on it is reached through calc.GetShell() and no
    // longer through the local pointer.
    TQTKShellCalc3d calc(std::move(shell), RecordRef(), 1.0);
    calc.SetIsArc(segment.IsArc());
    // The area is read after the step has run, so a change the step makes to the shell shows in
    // the result. An empty step leaves the face as built.
    if (step)
        step(finish, database, context, calc, false, false);
    const double area = calc.GetArea();
    std::string text;
    GShellExprParser(finish, wall, *calc.GetShell(), text, 0, calc.GetIsArc(), area, !GIsDetailMode);
    return area;
}

namespace {

// Whether an opening (not a ribbon one) interrupts the skirting: one in the
// skirting's own wall does; one in a parallel wall only where that wall holds
// the skirting's face at the opening (a wall carrying the same face on). An
// opening in the wall across the room stands in another face.
bool IsOpeningInSkirtFace(IRDXRecord* skirt, IRDXRecord* host, const TVRMCustomLine2d& hostLine, IRDXRecord* opening)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(opening);
    IRDXRecord* wall = drawObj ? drawObj->GetParentRecord() : nullptr;
    const IQTKLineShape* wallShape = GetMeasuredLineShape(wall);
    if (!wallShape || !TVRMPositionFunc2d::IsParallel(wallShape->GetLine(), hostLine, 0.002))
        return false;
    if (wall->GetID() == host->GetID())
        return true;
    const TVRMCustomLine2d* face = AttachedFinishEDO(skirt)->GetAttachFaceLine();
    if (!face)
        return false;
    // The opening's point is brought onto the skirting's face and then tested against the outline
    // of the opening's wall. A position of 2 is the one answer that says the wall does not hold
    // the face there.
    const TVRMPoint2d at = TVRMPositionFunc2d::ClosestPointTo(OpeningPlace(opening).point, *face, false);
    return TVRMPositionFunc2d::PointPosition(at, wallShape->GetOutline(), CLengthTol) != 2;
}

}  // namespace

// Cuts the opening's elevation section at the height of the skirting's top and carries the
// outermost crossings over the host's middle line to distances along the given line. The start and
// end are written only when the result is true. They follow the middle line's direction, so start
// can be the greater where the given line runs the other way, and a single crossing makes them
// equal.
bool GetSkirtOpeningRange(IRDXRecord* skirt, IRDXRecord* opening, const TVRMCustomLine2d& line, double& start,
                          double& end)
{
    const RecordRef host = AttachedFinishEDO(skirt)->GetHostRecord();
    if (!host)
        return false;
    const auto hostEdo = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(host, true));
    const IQTKLineShape* hostShape = GetMeasuredLineShape(host.get());
    const TVRMCustomLine2d* mid = hostEdo ? hostEdo->GetMidLine() : nullptr;
    if (!mid || !hostShape)
        RaiseShapeLacking(GetRecordDrawObj(host.get()), "middle line");
    const TVRMCustomLine2d& hostLine = hostShape->GetLine();
    const int type = GetRecordElementTypeID(opening);
    bool onHost = false;
    if (IsRibbonType(type) && IsOpeningOnFaceSide(skirt, opening)) {
        onHost = TVRMPositionFunc2d::IsParallel(hostLine, *mid, 0.002);
    } else {
        onHost = IsOpeningInSkirtFace(skirt, host.get(), hostLine, opening);
    }
    Ref<IQTKSectionPoly> holder;
    const TVRMMultiPolygon2d* section = onHost ? SectionOnWall(opening, host.get(), holder) : nullptr;
    if (!section)
        return false;
    const TVRMBox2d box = section->Box();
    double top = GetRecordPropFloat(skirt, "StartPtBottomElev", GetMeasuredLineShape(skirt)->GetStartPtBottomElev()) +
                 GetRecordPropFloat(skirt, "Height");
    // A skirting whose top just reaches the opening's bottom passes under it. With a skirting from
    // 0 to 100, a door from 0 to 2100 is cut at 100, while a window from 900 up is missed by that
    // cut and gives false further down.
    if (SameValue(top, box.min.y, CLengthTol))
        return false;
    // A door or window at the host's start may be another wall's.
    if (type >= CDoorType && type <= CDoorWindowType && IsZero(box.min.x, CLengthTol) &&
        OwnerId(opening) != host->GetID())
        return false;
    // An opening lower than the skirting is cut at its own top: a section from 0 to 80 beside a
    // skirting of 100 is cut at 80, since a cut at 100 would miss it.
    top = std::min(top, box.max.y);
    std::vector<TVRMPoint2d> points;
    TVRMIntersectFunc2d::Intersect(TVRMCustomLine2d({0.0, top}, {mid->Length(), top}), *section, points, CLengthTol);
    if (points.empty())
        return false;
    std::sort(points.begin(), points.end(), [](const TVRMPoint2d& a, const TVRMPoint2d& b) { return a.x < b.x; });
    const double rise = hostShape->GetEndPtBottomElev() - hostShape->GetStartPtBottomElev();
    const double run = hostLine.Length();
    // Distances in the section are taken as lengths along the sloping bottom, which are longer
    // than in plan. A rise of 600 over a run of 800 gives 1000 / 800 = 1.25, so a crossing at 500
    // in the section lies at 400 on the middle line. A level wall, or one of no length, keeps 1.
    const double slope =
        SameValue(rise, 0.0, CLengthTol) || IsZero(run, CLengthTol) ? 1.0 : std::sqrt(rise * rise + run * run) / run;
    start = line.LengthAtPoint(mid->PointAtLength(points.front().x / slope));
    end = line.LengthAtPoint(mid->PointAtLength(points.back().x / slope));
    return true;
}

bool IsOpeningAtSkirt(IRDXRecord* skirt, IRDXRecord* opening)
{
    if (GetRecordElementTypeID(opening) != CDoorWindowType)
        return false;
    const RecordRef host = AttachedFinishEDO(skirt)->GetHostRecord();
    if (!host)
        return false;
    const IQTKLineShape* hostShape = GetMeasuredLineShape(host.get());
    if (!hostShape)
        RaiseShapeLacking(GetRecordDrawObj(host.get()), "line shape");
    Ref<IQTKSectionPoly> holder;
    const TVRMMultiPolygon2d* section = SectionOnWall(opening, host.get(), holder);
    if (!section)
        return false;
    // The height is counted from the host's bottom here, whereas GetSkirtOpeningRange counts from
    // the skirting's own, and it is not lowered to the opening's top.
    const double top = GetRecordPropFloat(host.get(), "StartPtBottomElev", hostShape->GetStartPtBottomElev()) +
                       GetRecordPropFloat(skirt, "Height");
    std::vector<TVRMPoint2d> points;
    TVRMIntersectFunc2d::Intersect(TVRMCustomLine2d({0.0, top}, {hostShape->GetLine().Length(), top}), *section, points,
                                   CLengthTol);
    // Exactly two crossings mean the cut passes through the opening in one stretch; a miss, a
    // single touch or several stretches give false.
    return points.size() == 2;
}

// The mask depends on whether two flags agree. Reversing the line swaps its left and right, so the
// left side with the same direction and the right side with the opposite one both give 5, and a
// disagreement gives 3.
std::vector<TVRMCustomLine2d> PierSegsOnFinishSide(IQTKAttachWallFaceEntBaseCalcEDO& finish,
                                                   const TVRMCustomLine2d& line, const TVRMPolygon2d& ring,
                                                   IRDXRecord* pier)
{
    // Cut away the line itself and the side away from the room.
    const int sideMask = finish.IsOnHostLeftSide() == finish.IsSameDirectionAsHost() ? 5 : 3;
    std::vector<TVRMCustomLine2d> segs = TVRMMiscFunc2d::CutEdges(ring, line, sideMask, CLengthTol);
    // A line passing the pier on both sides keeps the pieces as cut. One that ends at the pier
    // does not divide the outline fully, so the pieces beyond its end are trimmed off.
    if (IsLineNotSpanningBox(line, ring.Box()))
        segs = KeepPierSideSegs(segs, line, MeasuredPointShape(pier).GetInsertPt());
    return segs;
}

// Offsets the pier's outline by half the finish's thickness with its layer, takes the part on the
// room's side of the layer line and adds up the pieces that leave that line. A host that is
// neither wall nor parapet gives 0.
double CalcSkirtPierSideLength(IRDXRecord* skirt, IRDXRecord* pier, bool block)
{
    if (!IsHostWallOrParapet(skirt))
        return 0.0;
    const Ref<IQTKAttachWallFaceEntBaseCalcEDO> edo = AttachedFinishEDO(skirt);
    const TVRMCustomLine2d line = LayerLine(*edo, block);
    const auto outline = GetOffsetOutline(pier, nullptr, true, GetHalfThicknessWithLayer(skirt, block));
    if (!outline || outline->IsEmpty())
        return 0.0;
    const TVRMPolygon2d& ring = outline->GetItems(0);
    const std::vector<TVRMCustomLine2d> segs = PierSegsOnFinishSide(*edo, line, ring, pier);
    // The pieces lying on the skirting's line are the wall's, not the pier's.
    double length = 0.0;
    for (const TVRMCustomLine2d& seg : segs) {
        // Both ends must be on the line for a piece to be left out; one that starts on the line
        // and leaves it counts in full.
        const bool onLine = TVRMPositionFunc2d::PointSegSide(seg.StartPt(), line, CLengthTol) == 0 &&
                            TVRMPositionFunc2d::PointSegSide(seg.EndPt(), line, CLengthTol) == 0;
        if (!onLine)
            length += seg.Length();
    }
    // For plastering, a length equal to the whole perimeter means no piece was left out as the
    // wall's, so the pier's Len is taken off once: a ring of 400 by 300 has a perimeter of 1400,
    // and a Len of 400 leaves 1000. The result does not go below 0.
    if (!block && SameValue(length, ring.Perimeter(), CLengthTol))
        length = std::max(0.0, length - GetRecordPropFloat(pier, "Len"));
    return length;
}

// The projection goes onto the finish's calculation line, not onto the line GetAttachFaceLine
// gives.
TVRMPoint2d ProjectPointToFaceLine(IRDXRecord* finish, IRDXRecord* element)
{
    return TVRMPositionFunc2d::ClosestPointTo(MeasuredPointShape(element).GetInsertPt(),
                                              AttachedFinishEDO(finish)->GetCalcLine(), true);
}

bool IsTouchingColumnWithWall(IRDXRecord* element, IRDXRecord* column)
{
    // The outlines are compared first, so the column's related walls are gathered only when it
    // touches the element.
    return IsTouchingOutline(element, column) && HasTouchingWall(column);
}
