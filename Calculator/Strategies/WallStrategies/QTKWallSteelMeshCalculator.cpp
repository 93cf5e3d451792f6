/*
 * Measures mesh runs where a wall meets concrete beams, copings, columns and walls, and takes
 * openings off them. A length rule wraps its subject in TMeshWall, tests how the member meets the
 * wall, builds runs on the sides of the asked kind, marks what covers them and files them in the
 * wall's container. An opening rule works on those filed runs, so it gives 0 until the length rule
 * for the same member and side kind has run. Both hold the container's lock while they read or
 * change runs. The external area rule uses no runs and cuts a solid off the side shell instead.
 */
#include "Calculator/Strategies/WallStrategies/QTKWallSteelMeshCalculator.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Common/QTKWallCalcEDOIntf.h"
#include "Calculator/Common/QTKWallHollowCalcEDOIntf.h"
#include "Calculator/Strategies/WallStrategies/QTKWallCalcCommon.h"
#include "Calculator/Strategies/WallStrategies/QTKWallSteelMeshCalcCommon.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr int CWallType = 0;
constexpr int CColumnType = 25;
constexpr int CRibbonWindowType = 8;
constexpr int CRibbonOpeningType = 9;
constexpr int CAlcoveType = 13;

// Creation codes of the host's restricted line calculators.
constexpr int CMemberRunCode = -6310;
constexpr int CWallRunCode = -6309;

// Elevation ranges meet when they overlap by more than this; walls overlap
// by length by more than this.
constexpr double CElevOverlap = 0.5;
constexpr double CWallOverlap = 0.1;

// The mark a vertical run gives the part an earlier run at its point covers.
constexpr int CSamePointMark = 1;
// The mark an opening gives the part of a horizontal run it takes.
constexpr int COpeningMark = 0;

// Superposition kinds {0, 1}: touching and flush faces go too.
constexpr int CContactAndFlush = 3;

using TRunList = TQTKWallSteelMeshCalcContnr::TRunList;

// ---------------------------------------------------------------------------
// Element access

Ref<IQTKWallCalcEDO> WallOf(IRDXRecord* record)
{
    const Ref<IQTKWallCalcEDO> wall = RefCast<IQTKWallCalcEDO>(GetCalcEDO(record, true));
    if (!wall)
        throw EIntfCastError("element " + std::to_string(record ? record->GetID() : 0) + " is no wall");
    return wall;
}

Ref<IQTKWallHollowCalcEDO> HollowOf(IRDXRecord* record)
{
    const Ref<IQTKWallHollowCalcEDO> hollow = RefCast<IQTKWallHollowCalcEDO>(GetCalcEDO(record, true));
    if (!hollow)
        throw EIntfCastError("element " + std::to_string(record ? record->GetID() : 0) + " is no opening");
    return hollow;
}

// An element without a draw object gives -1, which equals none of the type constants, so type
// tests on it simply fail.
int TypeOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? drawObj->GetElementTypeID() : -1;
}

const IQTKLineShape* LineShapeOf(IRDXRecord* record)
{
    return GetDrawObjLineShape(GetRecordDrawObj(record));
}

const IQTKPointShape* PointShapeOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? FastCast<const IQTKPointShape>(drawObj->GetShape()) : nullptr;
}

const IQTKFaceShape* FaceShapeOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
}

// A face with elevation info can differ in height from point to point; one without it is taken as
// level. For slabs the callers treat the result as the top and subtract the thickness to get the
// bottom.
double FaceElevAt(const IQTKFaceShape& shape, const TVRMPoint2d& point)
{
    const IQTKFaceElevInfo* info = shape.GetFaceElevInfo();
    return info ? info->GetElevAt(point) : shape.GetElev();
}

// Null when the element is no line entity. Callers read that as nothing to mark, no run to build,
// or a point that lies outside.
const TVRMMultiPolygon2d* PlanPolygonOf(IRDXRecord* record)
{
    const Ref<IQTKLineEntBaseCalcEDO> line = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(record, true));
    return line ? line->GetPlanPolygon() : nullptr;
}

bool IsConcreteObject(IRDXRecord* record)
{
    return IsConcreteElement(GetRecordDrawObj(record));
}

// Elements that are no wall count as state 1, so they drop out of the tests for state 2 that pick
// fill walls.
int OverlayStateOf(IRDXRecord* record)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
    auto* wall = Supports<IQTKWallCalcEDO>(edo.get());
    return wall ? wall->GetFillWallOverlayState() : 1;
}

// Compares ids, not pointers. Null matches nothing, not even another null, so passing nullptr as
// the element to skip or exclude leaves all elements in.
bool IsSameRecord(IRDXRecord* a, IRDXRecord* b)
{
    return a && b && a->GetID() == b->GetID();
}

bool SamePoint(const TVRMPoint2d& a, const TVRMPoint2d& b)
{
    return a.DistanceTo(b) <= CVRMEpsilon;
}

// ---------------------------------------------------------------------------
// The wall's sides

struct TMeshWall {
    RecordRef record;
    Ref<IQTKWallCalcEDO> edo;
    std::shared_ptr<TQTKWallSteelMeshCalcContnr> contnr;

    explicit TMeshWall(IRDXRecord* wall) : record(wall), edo(WallOf(wall))
    {
        IQTKWallCalcEDO& object = *edo;
        // The factory is handed over for the case that the wall has no container yet. Rules on the
        // same wall thus meet in one container, which is how an opening rule finds the runs a
        // length rule built.
        contnr = edo->GetOrCreateSteelMeshCalcContnr(
            [&object] { return std::make_shared<TQTKWallSteelMeshCalcContnr>(object); });
    }

    bool IsSideOfKind(bool left, bool inner) const
    {
        // A side is inner exactly when it is not external, so an inner rule and an outer rule
        // split the two sides between them without overlap.
        const bool external = left ? edo->IsLeftSideExternal() : edo->IsRightSideExternal();
        return inner ? !external : external;
    }
    bool HasSideOfKind(bool inner) const { return IsSideOfKind(true, inner) || IsSideOfKind(false, inner); }
    const TVRMCustomLine2d* SideLine(bool left) const { return left ? edo->GetLeftLine() : edo->GetRightLine(); }
    const IQTKLineShape* Shape() const { return LineShapeOf(record.get()); }
};

// Sums Measure(left) over the sides of the rule's kind.
template <class Measure>
double OverSides(const TMeshWall& wall, bool inner, Measure&& measure)
{
    // With both sides inner and 4000 measured on each, the inner rule gets 8000 and the outer rule
    // 0.
    double sum = 0.0;
    for (const bool left : {true, false})
        if (wall.IsSideOfKind(left, inner))
            sum += measure(left);
    return sum;
}

// A routine measured once per member and side: a repeat gives what the first
// call measured and builds nothing.
template <class Build>
double MeasureOnce(TMeshWall& wall, TQTKSteelMeshRoutine routine, IRDXRecord* member, bool inner, bool left,
                   Build&& build)
{
    TQTKWallSteelMeshCalcContnr& contnr = *wall.contnr;
    // Held from the lookup to the store, so two threads cannot both miss and build the same runs
    // twice. FindMeasured and KeepMeasured lock again inside, which the recursive mutex allows.
    std::lock_guard guard(contnr.Lock());
    double length = 0.0;
    // A stored 0 counts as measured too, so a member that gave no run is not tried again on this
    // side.
    if (contnr.FindMeasured(routine, member->GetID(), inner, left, length))
        return length;
    length = build();
    // What is kept is the net length before openings. Marks that opening rules put on the runs
    // later do not change it, so the original length and the deductions stay separate figures.
    contnr.KeepMeasured(routine, member->GetID(), inner, left, length);
    return length;
}

// ---------------------------------------------------------------------------
// Marks on horizontal runs

// Line elements whose bottom and top at P0 (failing that at P1) hold the run strictly.
bool LineEntEnclosesRun(IRDXRecord* element, const TQTKWallHoriSteelMeshCalc& run)
{
    const IQTKLineShape* shape = LineShapeOf(element);
    if (!shape)
        return false;
    const TVRMCustomLine2d& line = run.Calc().GetLine();
    // One end inside is enough. The comparison is strict: a beam from 2600 to 3000 does not
    // enclose a run at 2600 or at 3000, so a beam does not cover a level run along its own edge.
    for (const TVRMPoint2d& p : {line.StartPt(), line.EndPt()}) {
        const double z = run.GetElevAt(p);
        if (shape->GetBottomElevAt(p) < z && z < shape->GetTopElevAt(p))
            return true;
    }
    return false;
}

void MarkBeamsOnRun(TQTKWallSteelMeshCalcContnr& contnr, TQTKWallHoriSteelMeshCalc& run)
{
    const TRecordList& beams = contnr.Beams();
    for (std::size_t i = 0; i < beams.size(); ++i) {
        if (!LineEntEnclosesRun(beams[i].get(), run))
            continue;
        // The mark is the beam's position in the container's list, and the record goes along with
        // it. A beam without a plan polygon leaves the run as it is.
        if (const TVRMMultiPolygon2d* polygon = PlanPolygonOf(beams[i].get()))
            run.Calc().Append(*polygon, static_cast<int>(i), beams[i].get(), false);
    }
}

// The ranges of a line each column's outline covers, worked out at the first run along the line
// that holds the column.
using TColumnRanges = std::vector<std::optional<std::vector<std::pair<double, double>>>>;

void MarkColumnsAndSlabsOnRun(TQTKWallSteelMeshCalcContnr& contnr, TQTKWallHoriSteelMeshCalc& run,
                              TColumnRanges& covered)
{
    const TRecordList& columns = contnr.Columns();
    // The caller keeps this cache across the bottom and the top run of one side. Resizing to the
    // same count leaves the ranges found for the first run in place.
    covered.resize(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const IQTKPointShape* shape = PointShapeOf(columns[i].get());
        if (!shape)
            continue;
        const double z = run.GetElevAt(shape->GetInsertPt());
        // Here the bounds are inclusive, unlike in the test for line elements: a column that ends
        // exactly at the joint still covers it. The elevation is taken at the column's insertion
        // point, so a sloping run can pass through one column and over the next.
        if (shape->GetBottomElev() - CVRMEpsilon <= z && shape->GetTopElev() + CVRMEpsilon >= z) {
            const TVRMMultiPolygon2d& outline = shape->GetOutline();
            // The ranges depend on the plan line alone, not on the elevation. They can be reused
            // because both runs of a side are copies of the same restricted line; a cache must not
            // be carried over to another line.
            if (!covered[i])
                covered[i] = run.Calc().CoveredRanges(outline);
            run.Calc().MarkRanges(*covered[i], outline, static_cast<int>(i), columns[i].get(), true);
        }
    }
    // Slabs are judged once for the whole run, at its mean elevation and the middle of its line.
    // With a top at 3000 and a thickness of 120, a slab covers runs whose mean lies from 2880 to
    // 3000 and leaves one at 2600 alone.
    const double mean = (run.GetStartElev() + run.GetEndElev()) / 2.0;
    const TVRMPoint2d middle = run.Calc().GetLine().MiddlePoint();
    const TRecordList& slabs = contnr.Slabs();
    for (std::size_t i = 0; i < slabs.size(); ++i) {
        const IQTKFaceShape* shape = FaceShapeOf(slabs[i].get());
        if (!shape)
            continue;
        const double top = FaceElevAt(*shape, middle);
        if (mean - CVRMEpsilon <= top && mean + CVRMEpsilon >= top - shape->GetThickness())
            run.Calc().Append(shape->GetOutline(), static_cast<int>(i), slabs[i].get(), false);
    }
}

void MarkFillWallsOnRun(TQTKWallSteelMeshCalcContnr& contnr, IRDXRecord* subject, TQTKWallHoriSteelMeshCalc& run)
{
    const TRecordList& walls = contnr.Walls();
    for (std::size_t i = 0; i < walls.size(); ++i) {
        // The subject is skipped because its own plan holds the side line the run lies on and
        // would cover the run itself.
        if (IsSameRecord(walls[i].get(), subject) || OverlayStateOf(walls[i].get()) != 2 ||
            !LineEntEnclosesRun(walls[i].get(), run))
            continue;
        if (const TVRMMultiPolygon2d* polygon = PlanPolygonOf(walls[i].get()))
            run.Calc().Append(*polygon, static_cast<int>(i), walls[i].get(), true);
    }
}

// ---------------------------------------------------------------------------
// Horizontal runs

enum class THoriMarks { Beam, Coping, Wall };

// Says which edges of the member get a run, which set of marks goes on it, and which list it is
// filed in. The kind must match what RunKindOf gives for the same member, or the opening rules
// will look in another list.
struct THoriRequest {
    bool bottom = false;
    bool top = false;
    int code = CMemberRunCode;
    THoriMarks marks = THoriMarks::Beam;
    TQTKSteelMeshRunKind kind = TQTKSteelMeshRunKind::Beam;
};

// The runs along Member's bottom and (or) top on one side, restricted to its plan.
double AddHoriRuns(TMeshWall& wall, IRDXRecord* member, bool inner, bool left, const THoriRequest& request)
{
    const TVRMCustomLine2d* side = wall.SideLine(left);
    const TVRMMultiPolygon2d* polygon = PlanPolygonOf(member);
    const IQTKLineShape* shape = LineShapeOf(member);
    // Without a side line, a plan or a line shape there is no run, and MeasureOnce then keeps the
    // 0 as this side's result.
    if (!side || !polygon || !shape)
        return 0.0;
    // Cuts the side line down to the part that belongs to the member's plan. Bottom and top runs
    // both start from this one result, so the cut is worked out once.
    const TQTKLinearCalc2d restricted(*side, *polygon, true, 0.0, request.code, true, true, 1.0, CVRMEpsilon);
    // Elevations are read at the ends of the restricted line, not at the member's own ends, so
    // that a sloping member gives the heights of the stretch that is really measured.
    const TVRMPoint2d p0 = restricted.GetLine().StartPt(), p1 = restricted.GetLine().EndPt();
    TQTKWallSteelMeshCalcContnr& contnr = *wall.contnr;
    TRunList& list = contnr.Runs(request.kind, inner);
    double sum = 0.0;
    TColumnRanges covered;
    auto build = [&](double startElev, double endElev) {
        // Each run gets its own copy of the line, since the marks depend on the elevation and
        // those of the bottom run must not appear on the top run.
        auto run = std::make_unique<TQTKWallHoriSteelMeshCalc>(std::make_unique<TQTKLinearCalc2d>(restricted),
                                                               startElev, endElev);
        switch (request.marks) {
            case THoriMarks::Beam:
                MarkColumnsAndSlabsOnRun(contnr, *run, covered);
                MarkFillWallsOnRun(contnr, wall.record.get(), *run);
                break;
            case THoriMarks::Coping:
                MarkColumnsAndSlabsOnRun(contnr, *run, covered);
                break;
            case THoriMarks::Wall:
                MarkFillWallsOnRun(contnr, wall.record.get(), *run);
                MarkColumnsAndSlabsOnRun(contnr, *run, covered);
                MarkBeamsOnRun(contnr, *run);
                break;
        }
        // The net length is read once all marks are on and before the run moves into the list,
        // after which this pointer is empty.
        sum += run->GetNetLength();
        list.push_back(std::move(run));
    };
    // Both edges can be asked for at once, and their lengths add up: an uncovered level stretch of
    // 4000 with both edges gives 8000 and two runs in the list.
    if (request.bottom)
        build(shape->GetBottomElevAt(p0), shape->GetBottomElevAt(p1));
    if (request.top)
        build(shape->GetTopElevAt(p0), shape->GetTopElevAt(p1));
    return sum;
}

// ---------------------------------------------------------------------------
// Junction points and their validity

// Where the line crosses the polygon's boundary, as a joint of the wall side:
// one point where the crossings meet, both ends of a line that the polygon
// spans, else the first and the last crossing that are no end of the line.
std::vector<TVRMPoint2d> GetJunctionPoints(const TVRMCustomLine2d& line, const TVRMMultiPolygon2d& polygon)
{
    std::vector<TVRMPoint2d> points;
    TVRMIntersectFunc2d::Intersect(line, polygon, points, CVRMEpsilon);
    // Sorting along the line makes front and back the outermost crossings; crossings between them
    // are not used once there are two or more.
    TVRMPositionFunc2d::SortPoint(points, line);
    // No crossing gives an empty result, and a single one is returned as it is, even at an end of
    // the line.
    if (points.size() < 2)
        return points;
    const TVRMPoint2d first = points.front(), last = points.back();
    if (SamePoint(first, last))
        return {first};
    // On a side from 0 to 5000, crossings at 2000 and 2400 both stay. Crossings at 0 and 400 leave
    // just 400, because the side starts there and has no joint at its own end. Crossings at 0 and
    // 5000 both stay, as the element spans the side.
    auto isEnd = [&line](const TVRMPoint2d& p) { return SamePoint(p, line.StartPt()) || SamePoint(p, line.EndPt()); };
    if (isEnd(first) && isEnd(last))
        return {first, last};
    std::vector<TVRMPoint2d> result;
    if (!isEnd(first))
        result.push_back(first);
    if (!isEnd(last))
        result.push_back(last);
    return result;
}

// The axis lines of two line elements do not cross (apart, or running along each other).
bool AreLinesApart(IRDXRecord* a, IRDXRecord* b)
{
    const IQTKLineShape* sa = LineShapeOf(a);
    const IQTKLineShape* sb = LineShapeOf(b);
    // A missing line shape counts as apart, so such a pair is left out of the crossing tests.
    if (!sa || !sb)
        return true;
    std::vector<TVRMPoint2d> points;
    const int kind = TVRMIntersectFunc2d::Intersect(sa->GetLine(), sb->GetLine(), points, CVRMEpsilon);
    return kind == 0 || kind == 3;
}

// The related walls that share height with the wall and whose lines cross its line.
template <class Visit>
bool AllCrossingWalls(const TMeshWall& wall, IRDXRecord* skip, Visit&& visit)
{
    // Stops at the first wall the visitor rejects and returns false. With no crossing wall at all
    // the answer is true, so a joint is valid unless something speaks against it.
    for (const RecordRef& other : wall.contnr->Walls()) {
        if (IsSameRecord(other.get(), wall.record.get()) || IsSameRecord(other.get(), skip))
            continue;
        if (!IsLineEntAndLineEntIntByLength(wall.record.get(), other.get(), CWallOverlap) ||
            AreLinesApart(wall.record.get(), other.get()))
            continue;
        if (!visit(other.get()))
            return false;
    }
    return true;
}

// Gives 0 inside the outline, 1 on its boundary and 2 outside. An element without an outline
// counts as outside, so it cannot reject a point.
int PositionInPlan(IRDXRecord* element, const TVRMPoint2d& point)
{
    const TVRMMultiPolygon2d* polygon = PlanPolygonOf(element);
    return polygon ? TVRMPositionFunc2d::PointPosition(point, *polygon, CVRMEpsilon) : 2;
}

// A column joint lies in no crossing wall, nor on the face of a masonry wall
// that comes first (lower id).
bool IsColumnJunctionPointValid(const TVRMPoint2d& point, const TMeshWall& wall)
{
    const int wallId = wall.record->GetID();
    return AllCrossingWalls(wall, nullptr, [&](IRDXRecord* other) {
        const int position = PositionInPlan(other, point);
        if (position == 0)
            return false;
        // Two masonry walls whose faces share the point would both claim the joint. For walls 12
        // and 20, wall 12 keeps it and wall 20 rejects it, so it is measured once. A concrete
        // wall's face does not reject the point.
        return !(position == 1 && !IsConcreteObject(other) && other->GetID() < wallId);
    });
}

bool IsPointOnSideLines(const TMeshWall& wall, const TVRMPoint2d& point)
{
    for (const bool left : {true, false})
        if (const TVRMCustomLine2d* side = wall.SideLine(left))
            if (TVRMPositionFunc2d::PointPosition(point, *side, CVRMEpsilon) != 2)
                return true;
    // Touching either side line within the tolerance is enough; a missing side line is passed
    // over.
    return false;
}

// A wall joint lies in no column that shares height with the wall and in no
// crossing wall; on the face of a crossing wall it belongs to the wall that
// comes first.
bool IsWallJunctionPointValid(const TVRMPoint2d& point, const TMeshWall& wall, IRDXRecord* other)
{
    for (const RecordRef& column : wall.contnr->Columns()) {
        // The list also holds tie columns of type 26; these are left out here, so just type 25 can
        // take the joint away from the wall.
        if (TypeOf(column.get()) != CColumnType ||
            !IsLineEntAndPointEntInt(wall.record.get(), column.get(), CElevOverlap))
            continue;
        const IQTKPointShape* shape = PointShapeOf(column.get());
        // A point on the column's face stays valid; it has to lie inside the outline to be
        // rejected.
        if (shape && TVRMPositionFunc2d::PointPosition(point, shape->GetOutline(), CVRMEpsilon) == 0)
            return false;
    }
    const int wallId = wall.record->GetID(), otherId = other->GetID();
    const bool onSides = IsPointOnSideLines(wall, point);
    return AllCrossingWalls(wall, other, [&](IRDXRecord* crossing) {
        const int position = PositionInPlan(crossing, point);
        if (position == 0)
            return false;
        // A wall whose face touches the point matters when the point is on one of the subject's
        // side lines and that wall also crosses the member wall, which means that three walls meet
        // here. In other cases the joint stays.
        if (position != 1 || !onSides || AreLinesApart(crossing, other))
            return true;
        // Lower ids win, but against different partners: masonry is compared with the subject,
        // concrete with the member wall. For subject 30 and member 20, masonry wall 25 or concrete
        // wall 15 takes the joint away, while masonry wall 35 or concrete wall 22 leaves it.
        const bool concrete = IsConcreteObject(crossing);
        if (!concrete && crossing->GetID() < wallId)
            return false;
        return !(concrete && crossing->GetID() < otherId);
    });
}

// ---------------------------------------------------------------------------
// Vertical runs

// What covers the run at its point: beams and copings over it, columns and
// slabs holding it, and (beside a given wall, for a fill wall) the other fill
// walls laid there.
void MarkElementsOnVertRun(const TMeshWall& wall, TQTKWallVertSteelMeshCalc& run, IRDXRecord* otherWall,
                           IRDXRecord* excluded)
{
    TQTKWallSteelMeshCalcContnr& contnr = *wall.contnr;
    const TVRMPoint2d q = run.GetPosition();
    // Points on the boundary count as covered, because a junction point lies on the outline of the
    // element it was found on.
    auto covers = [&q](const TVRMMultiPolygon2d& outline) {
        return TVRMPositionFunc2d::PointPosition(q, outline, CVRMEpsilon) != 2;
    };
    for (const TRecordList* list : {&contnr.Beams(), &contnr.Copings()}) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            IRDXRecord* member = (*list)[i].get();
            const IQTKLineShape* shape = LineShapeOf(member);
            // The excluded member is the column a run is built for. The joint lies on its outline
            // and it spans the same heights, so without this test it would cover its own mesh.
            if (IsSameRecord(member, excluded) || !shape || !covers(shape->GetOutline()))
                continue;
            // The run's y axis is elevation, so a member covers it by its bottom and top at the
            // joint. Line elements are read at the point itself because they may slope.
            run.Calc().AppendY(shape->GetBottomElevAt(q), shape->GetTopElevAt(q), static_cast<int>(i), member, true);
        }
    }
    const TRecordList& columns = contnr.Columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const IQTKPointShape* shape = PointShapeOf(columns[i].get());
        if (IsSameRecord(columns[i].get(), excluded) || !shape || !covers(shape->GetOutline()))
            continue;
        run.Calc().AppendY(shape->GetBottomElev(), shape->GetTopElev(), static_cast<int>(i), columns[i].get(), true);
    }
    const TRecordList& slabs = contnr.Slabs();
    for (std::size_t i = 0; i < slabs.size(); ++i) {
        const IQTKFaceShape* shape = FaceShapeOf(slabs[i].get());
        if (!shape || !covers(shape->GetOutline()))
            continue;
        const double top = FaceElevAt(*shape, q);
        run.Calc().AppendY(top - shape->GetThickness(), top, static_cast<int>(i), slabs[i].get(), true);
    }
    // Other fill walls count just for runs beside a linked wall, and then just if the subject is a
    // fill wall itself. For other runs the marking ends here.
    if (!otherWall || wall.edo->GetFillWallOverlayState() != 2)
        return;
    const TRecordList& walls = contnr.Walls();
    for (std::size_t i = 0; i < walls.size(); ++i) {
        IRDXRecord* fill = walls[i].get();
        const IQTKLineShape* shape = LineShapeOf(fill);
        if (IsSameRecord(fill, wall.record.get()) || !shape || OverlayStateOf(fill) != 2 ||
            !covers(shape->GetOutline()))
            continue;
        run.Calc().AppendY(shape->GetBottomElevAt(q), shape->GetTopElevAt(q), static_cast<int>(i), fill, true);
    }
}

// The callers fill this by position, so the order of the fields matters: top stands before bottom,
// and swapping the two would leave no height to measure.
struct TVertRequest {
    IRDXRecord* otherWall = nullptr;  // marks the fill walls laid beside it
    bool samePointCheck = false;
    IRDXRecord* excluded = nullptr;
    double top = 0.0, bottom = 0.0;
};

// One run up the wall at Q from the member's bottom to its top within the
// wall's height; 0 and no run where they do not overlap.
double AddVertRun(TMeshWall& wall, const TVRMPoint2d& q, TRunList& list, const TVertRequest& request)
{
    const TVRMCustomLine2d* mid = wall.edo->GetWallMidLine();
    const IQTKLineShape* shape = wall.Shape();
    if (!mid || !shape)
        return 0.0;
    // The distance of the joint along the wall's middle line places the run in the profile plane,
    // where opening sections are cut from it later.
    const double x = mid->LengthAtPoint(q);
    // A member from 0 to 3500 against a wall from 0 to 2900 gives a run of 2900. The bounds are
    // the wall's own at this point, so a sloping top is respected.
    const double low = std::max(request.bottom, shape->GetBottomElevAt(q));
    const double high = std::min(request.top, shape->GetTopElevAt(q));
    if (high - low <= CVRMEpsilon)
        return 0.0;
    auto run = std::make_unique<TQTKWallVertSteelMeshCalc>(
        std::make_unique<TQTKLinearCalc2d>(TVRMCustomLine2d({x, low}, {x, high}), true, 1.0, 0.0), q);
    MarkElementsOnVertRun(wall, *run, request.otherWall, request.excluded);
    if (request.samePointCheck) {
        for (const auto& earlier : list) {
            // The list for walls holds horizontal runs as well; the cast drops those.
            const auto* vert = FastCast<const TQTKWallVertSteelMeshCalc>(earlier.get());
            if (!vert || !SamePoint(vert->GetPosition(), q))
                continue;
            // The earlier run's full line is marked, including parts that something else covers,
            // so height at one point counts once. After a run from 0 to 2000, a new one from 0 to
            // 3000 adds at most 1000.
            const TVRMCustomLine2d& line = vert->Calc().GetLine();
            run->Calc().AppendY(line.StartPt().y, line.EndPt().y, CSamePointMark, nullptr, false);
        }
    }
    const double length = run->GetNetLength();
    list.push_back(std::move(run));
    return length;
}

double AddColumnVertRuns(TMeshWall& wall, IRDXRecord* column, bool inner, bool left)
{
    const TVRMCustomLine2d* side = wall.SideLine(left);
    const IQTKPointShape* shape = PointShapeOf(column);
    if (!side || !shape)
        return 0.0;
    TRunList& list = wall.contnr->Runs(TQTKSteelMeshRunKind::Column, inner);
    double sum = 0.0;
    // Each valid crossing gets a run of its own: a column that meets the side at two points over a
    // free height of 3000 gives 6000. The column is passed as excluded so that it does not cover
    // the mesh at its own joint.
    for (const TVRMPoint2d& q : GetJunctionPoints(*side, shape->GetOutline()))
        if (IsColumnJunctionPointValid(q, wall))
            sum += AddVertRun(wall, q, list, {nullptr, false, column, shape->GetTopElev(), shape->GetBottomElev()});
    return sum;
}

// Runs up the joints with another wall; Linked: the subject is laid in it.
double AddWallVertRuns(TMeshWall& wall, IRDXRecord* other, bool inner, bool left, bool linked)
{
    const TVRMCustomLine2d* side = wall.SideLine(left);
    const TVRMMultiPolygon2d* otherPolygon = PlanPolygonOf(other);
    const IQTKLineShape* otherShape = LineShapeOf(other);
    if (!side || !otherPolygon || !otherShape)
        return 0.0;
    std::vector<TVRMPoint2d> points = GetJunctionPoints(*side, *otherPolygon);
    // A parallel wall may lie beside this one without its outline crossing the side line. The
    // search is then turned round: the other wall's nearer side line is crossed with this wall's
    // own outline.
    if (points.empty() && IsLineEntsParallel(wall.record.get(), other)) {
        const Ref<IQTKLineEntBaseCalcEDO> otherLine = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(other, true));
        const TVRMCustomLine2d* l = otherLine ? otherLine->GetLeftLine() : nullptr;
        const TVRMCustomLine2d* r = otherLine ? otherLine->GetRightLine() : nullptr;
        const TVRMCustomLine2d* nearer = l;
        // Nearness is measured from the start of this side, which serves for the whole line since
        // the walls are parallel. If the other wall has one side line alone, that one is used.
        if (l && r &&
            TVRMPositionFunc2d::DistanceTo(side->StartPt(), *r) < TVRMPositionFunc2d::DistanceTo(side->StartPt(), *l))
            nearer = r;
        if (!nearer)
            nearer = r;
        const TVRMMultiPolygon2d* ownPolygon = wall.edo->GetPlanPolygon();
        if (nearer && ownPolygon)
            points = GetJunctionPoints(*nearer, *ownPolygon);
    }
    TRunList& list = wall.contnr->Runs(TQTKSteelMeshRunKind::Wall, inner);
    double sum = 0.0;
    // The check for earlier runs at the same point is on for these runs, because several concrete
    // walls can meet the subject at one joint. The other wall is passed along for a linked pair
    // alone, which brings in the marks of fill walls.
    for (const TVRMPoint2d& q : points)
        if (IsWallJunctionPointValid(q, wall, other))
            sum += AddVertRun(
                wall, q, list,
                {linked ? other : nullptr, true, nullptr, otherShape->GetTopElevAt(q), otherShape->GetBottomElevAt(q)});
    return sum;
}

// ---------------------------------------------------------------------------
// Junction tests

// A parallel wall stands on this one, or a standard storey's wall reaches its storey's top.
bool IsWallContinued(const TMeshWall& wall)
{
    IRDXRecord* record = wall.record.get();
    const IQTKLineShape* shape = wall.Shape();
    if (!shape)
        return false;
    for (const RecordRef& other : wall.contnr->Walls()) {
        if (IsSameRecord(other.get(), record) || !IsLineEntsParallel(record, other.get()) ||
            !IsLineEntOnPosition(record, other.get(), true, false))
            continue;
        const IQTKLineShape* otherShape = LineShapeOf(other.get());
        TVRMCustomLine2d piece;
        // The shared piece of the two lines must have length; walls that merely meet end to end do
        // not continue each other.
        if (otherShape && TVRMPositionFunc2d::SubSeg(shape->GetLine(), otherShape->GetLine(), piece, CVRMEpsilon) &&
            piece.Length() > 0.0)
            return true;
    }
    const IRDXRecord* floor = RequireRecordStorey(record);
    // The storey's top is consulted for storeys that stand for more than one floor; with a count
    // of 1 or less the wall ends here.
    if (FieldValueInteger(floor, "StdFloorCount", 1) <= 1)
        return false;
    const double top = (shape->GetStartPtTopElev() + shape->GetEndPtTopElev()) / 2.0;
    // The storey's figures are scaled by 1000 to millimetres before comparison: an elevation of 3
    // and a height of 2.9 match a wall top at 5900.
    return SameValue(
        top, (FieldValueFloat(floor, "StructuralElevation", 0.0) + FieldValueFloat(floor, "Height", 0.0)) * 1000.0);
}

// Whether the beam's bottom (top) meets the wall within its height, at the middle of the wall's line.
bool CheckBeamJunction(const TMeshWall& wall, IRDXRecord* beam, bool& top, bool& bottom)
{
    top = bottom = false;
    const IQTKLineShape* shape = wall.Shape();
    const IQTKLineShape* beamShape = LineShapeOf(beam);
    if (!shape || !beamShape)
        return false;
    // Means of both ends stand for the wall's bottom and top, while the beam is read at the middle
    // of the wall's line, so one comparison serves sloping walls and beams too.
    const double b0 = (shape->GetStartPtBottomElev() + shape->GetEndPtBottomElev()) / 2.0;
    const double t0 = (shape->GetStartPtTopElev() + shape->GetEndPtTopElev()) / 2.0;
    const TVRMPoint2d middle = shape->GetLine().MiddlePoint();
    const double b = beamShape->GetBottomElevAt(middle), t = beamShape->GetTopElevAt(middle);
    const double e = CVRMEpsilon;
    const bool continued = IsWallContinued(wall);
    // A beam resting on the wall's top edge has its bottom joint there if the wall ends, but not
    // if it continues. For a wall from 0 to 3000 and a beam from 3000 to 3400, bottom is true in
    // the first case and false in the second.
    bottom = b0 - e < b && (continued ? b < t0 - e : b < t0 + e);
    top = b0 + e < t && t < t0 + e;
    // A beam flush with the wall's top has a joint above it just when the wall goes on. A beam
    // from 2600 to 3000 in a wall from 0 to 3000 thus gives the bottom alone when the wall ends
    // there.
    if (SameValue(t, t0))
        top = top && continued;
    // Removes what the tolerance above let in: at the wall's foot there is no wall below the beam
    // to join. A beam from 0 to 300 keeps its top joint alone.
    if (SameValue(b, b0))
        bottom = false;
    return top || bottom;
}

// Whether the wall's top (bottom) lies strictly within the other wall's height
// at the other's start point, else at its end point.
bool CheckWallJunction(const TMeshWall& wall, IRDXRecord* other, bool& top, bool& bottom)
{
    top = bottom = false;
    const IQTKLineShape* shape = wall.Shape();
    const IQTKLineShape* otherShape = LineShapeOf(other);
    if (!shape || !otherShape)
        return false;
    // Equal elevations do not count. A wall from 0 to 2800 beside one from 0 to 3000 sets top,
    // since 2800 lies between, but not bottom, since both start at 0.
    auto within = [](double z, double low, double high) { return GreaterThan(z, low) && LessThan(z, high); };
    for (const TVRMPoint2d& p : {otherShape->GetLine().StartPt(), otherShape->GetLine().EndPt()}) {
        const double low = otherShape->GetBottomElevAt(p), high = otherShape->GetTopElevAt(p);
        top = top || within(shape->GetTopElevAt(p), low, high);
        bottom = bottom || within(shape->GetBottomElevAt(p), low, high);
        if (top && bottom)
            break;
    }
    return top || bottom;
}

// ---------------------------------------------------------------------------
// Openings off runs

// The stretch of a horizontal run inside the opening's outline on the wall,
// marked on the run for the opening; returns the run's net length it took.
double DeductOpeningFromRun(const TMeshWall& wall, IRDXRecord* opening, IQTKWallHollowCalcEDO& hollow,
                            const TVRMMultiPolygon2d& section, TQTKWallHoriSteelMeshCalc& run)
{
    if (TypeOf(opening) == CAlcoveType) {
        // An alcove must also cover part of this run's line in plan; its outline on the wall alone
        // does not tell whether it reaches the side the run lies on.
        const TVRMMultiPolygon2d* plan = hollow.GetPlanPolygon();
        if (!plan || run.Calc().TestLength(*plan, CVRMEpsilon) == 0.0)
            return 0.0;
    }
    const TVRMCustomLine2d* mid = wall.edo->GetWallMidLine();
    if (!mid)
        return 0.0;
    const TVRMCustomLine2d& line = run.Calc().GetLine();
    // The run is kept in plan but the opening's outline lies in the wall's profile plane. Its ends
    // are therefore carried over as distance along the middle line and elevation, which keeps the
    // slope of the joint.
    const TVRMCustomLine2d profile({mid->LengthAtPoint(line.StartPt()), run.GetStartElev()},
                                   {mid->LengthAtPoint(line.EndPt()), run.GetEndElev()});
    TQTKLinearCalc2d crossing(profile, true, 1.0, 0.0);
    // Both lengths take part in the ratio below, so a run or a profile without length ends here.
    if (crossing.GetAllLength() <= 0.0 || run.Calc().GetAllLength() <= 0.0)
        return 0.0;
    crossing.Append(section, COpeningMark, nullptr, false, CVRMEpsilon);
    crossing.DeleteSameMark();
    // Lengths along the profile line scale to lengths along the run's plan line.
    const double ratio = run.Calc().GetAllLength() / crossing.GetAllLength();
    // The difference of the net lengths counts what was still uncovered. If an opening spans 1500
    // of a level run and a column already covers 300 of that, it takes 1200; the same opening a
    // second time takes 0.
    const double before = run.GetNetLength();
    // A run of 4000 in plan that rises 3000 has a profile of 5000 and a ratio of 0.8. A crossing
    // from 1000 to 2000 is marked from 800 to 1600, and the net length, measured along the slope,
    // drops by 1000.
    for (const TVRMRangeUnit& unit : crossing.GetUnits())
        if (unit.mark != CQTKNullMark)
            run.Calc().Append(unit.start * ratio, unit.next * ratio, COpeningMark, opening, CVRMEpsilon);
    return before - run.GetNetLength();
}

// The height of a vertical run inside the opening's outline on the wall, when
// the opening's plan holds the run's point; once per opening.
double DeductOpeningFromVertRun(TQTKWallVertSteelMeshCalc& run, const TVRMMultiPolygon2d& plan, IRDXRecord* opening,
                                const TVRMMultiPolygon2d& section)
{
    // This test comes before the opening is noted, so an opening elsewhere along the wall leaves
    // no trace on the run.
    if (TVRMPositionFunc2d::PointPosition(run.GetPosition(), plan, CVRMEpsilon) == 2)
        return 0.0;
    const int id = opening->GetID();
    // A repeated deduction gives 0 and leaves the marks alone. The opening is noted even if its
    // outline then turns out to miss the run's height.
    if (!run.TakeOpeningOnce(id))
        return 0.0;
    run.Calc().Append(section, id, opening, true, CVRMEpsilon);
    return run.GetLength(id);
}

TQTKSteelMeshRunKind RunKindOf(TQTKSteelMeshMember member)
{
    // None falls to the default as well, but the opening rule has already returned for it.
    switch (member) {
        case TQTKSteelMeshMember::Beam:
            return TQTKSteelMeshRunKind::Beam;
        case TQTKSteelMeshMember::Coping:
            return TQTKSteelMeshRunKind::Coping;
        case TQTKSteelMeshMember::Column:
            return TQTKSteelMeshRunKind::Column;
        default:
            return TQTKSteelMeshRunKind::Wall;
    }
}

bool IsRibbon(IRDXRecord* record)
{
    const int type = TypeOf(record);
    return type == CRibbonWindowType || type == CRibbonOpeningType;
}

}  // namespace

// ---------------------------------------------------------------------------
// Rules

double TQTKWallSteelMeshLengthRule::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                              const TableSourceRef&)
{
    const TQTKSteelMeshMember member = Member();
    if (member == TQTKSteelMeshMember::None || !object)
        return 0.0;
    // Throws if the subject is no wall. It comes after the early return, so a rule without a
    // member or an object gives 0 for any subject.
    TMeshWall wall(subject.get());
    IRDXRecord* other = object.get();
    const bool inner = IsInner();
    switch (member) {
        case TQTKSteelMeshMember::Beam: {
            bool top = false, bottom = false;
            // CheckBeamJunction also fills top and bottom, which choose the runs in the request
            // below, so it has to be called before that is built.
            if (!wall.HasSideOfKind(inner) || !IsLineEntsParallel(subject.get(), other) ||
                !CheckBeamJunction(wall, other, top, bottom) || !IsConcreteObject(other))
                return 0.0;
            const THoriRequest request{bottom, top, CMemberRunCode, THoriMarks::Beam, TQTKSteelMeshRunKind::Beam};
            // The result is kept per member and side, so a wall with two sides of this kind builds
            // and stores them separately.
            return OverSides(wall, inner, [&](bool left) {
                return MeasureOnce(wall, TQTKSteelMeshRoutine::BeamRuns, other, inner, left,
                                   [&] { return AddHoriRuns(wall, other, inner, left, request); });
            });
        }
        case TQTKSteelMeshMember::Coping: {
            if (!wall.HasSideOfKind(inner) || !IsLineEntsParallel(subject.get(), other) || !IsConcreteObject(other))
                return 0.0;
            // A coping gets a run along its bottom alone, and no elevation test precedes it,
            // unlike for a beam.
            const THoriRequest request{true, false, CMemberRunCode, THoriMarks::Coping, TQTKSteelMeshRunKind::Coping};
            return OverSides(wall, inner, [&](bool left) {
                return MeasureOnce(wall, TQTKSteelMeshRoutine::CopingRuns, other, inner, left,
                                   [&] { return AddHoriRuns(wall, other, inner, left, request); });
            });
        }
        case TQTKSteelMeshMember::Column:
            if (!IsConcreteObject(other))
                return 0.0;
            // No test for a side of this kind is needed first: OverSides gives 0 if there is none.
            return OverSides(wall, inner, [&](bool left) {
                return MeasureOnce(wall, TQTKSteelMeshRoutine::ColumnVertRuns, other, inner, left,
                                   [&] { return AddColumnVertRuns(wall, other, inner, left); });
            });
        case TQTKSteelMeshMember::Wall: {
            if (!IsConcreteObject(other))
                return 0.0;
            // An unlinked concrete wall meets this one at upright joints alone. A linked one can
            // also run along it, so horizontal runs are considered further down.
            if (!IsConcreteWallLinked(other, subject.get()))
                return OverSides(wall, inner, [&](bool left) {
                    return MeasureOnce(wall, TQTKSteelMeshRoutine::WallVertRuns, other, inner, left,
                                       [&] { return AddWallVertRuns(wall, other, inner, left, false); });
                });
            // Vertical and horizontal runs of a linked wall share one list but are kept under
            // different routines. Under one routine the second pass would find the first one's
            // length and build nothing.
            double sum = OverSides(wall, inner, [&](bool left) {
                return MeasureOnce(wall, TQTKSteelMeshRoutine::LinkedWallVertRuns, other, inner, left,
                                   [&] { return AddWallVertRuns(wall, other, inner, left, true); });
            });
            bool top = false, bottom = false;
            if (CheckWallJunction(wall, other, top, bottom)) {
                const THoriRequest request{bottom, top, CWallRunCode, THoriMarks::Wall, TQTKSteelMeshRunKind::Wall};
                sum += OverSides(wall, inner, [&](bool left) {
                    return MeasureOnce(wall, TQTKSteelMeshRoutine::WallRuns, other, inner, left,
                                       [&] { return AddHoriRuns(wall, other, inner, left, request); });
                });
            }
            return sum;
        }
        default:
            return 0.0;
    }
}

double TQTKWallSteelMeshDeductHollowRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                                    const TableSourceRef&, const TableSourceRef&)
{
    const TQTKSteelMeshMember member = Member();
    if (member == TQTKSteelMeshMember::None || !object)
        return 0.0;
    IRDXRecord* opening = object.get();
    // A ribbon rule passes over openings that are not parallel to the wall before the wall or the
    // opening is looked at any closer.
    if (IsRibbonRule() && !IsLineEntsParallel(subject.get(), opening))
        return 0.0;
    TMeshWall wall(subject.get());
    const Ref<IQTKWallHollowCalcEDO> hollow = HollowOf(opening);
    const bool horizontalOnly = member == TQTKSteelMeshMember::Beam || member == TQTKSteelMeshMember::Coping;
    // For runs along beams and copings, an opening that is no ribbon must lie on the wall's plan.
    // Ribbons skip this test, and so do the rules for columns and walls, which check the plan at
    // each vertical run.
    if (horizontalOnly && !IsRibbon(opening) && !IsOpeningOnWallPlan(subject.get(), opening))
        return 0.0;
    TQTKWallSteelMeshCalcContnr& contnr = *wall.contnr;
    // Held to the end, because the loop puts marks on runs that another rule on this wall may be
    // reading or adding to.
    std::lock_guard guard(contnr.Lock());
    TRunList& runs = contnr.Runs(RunKindOf(member), IsInner());
    // Empty means that the length rule for this member and side kind has not run or found no
    // joint; in both cases there is nothing to take off.
    if (runs.empty())
        return 0.0;
    // The holder stays in a local reference so that the polygon taken from it remains valid for
    // the whole loop.
    const Ref<IQTKSectionPoly> sectionHolder = hollow->GetSectionPolyOnWall(subject.get());
    const TVRMMultiPolygon2d* section = sectionHolder ? sectionHolder->GetPolygon() : nullptr;
    if (!section)
        return 0.0;
    const TVRMMultiPolygon2d* plan = nullptr;
    double sum = 0.0;
    for (const auto& run : runs) {
        // The list for walls can hold both types of run, so the type is settled run by run and not
        // by the member.
        if (auto* hori = FastCast<TQTKWallHoriSteelMeshCalc>(run.get())) {
            sum += DeductOpeningFromRun(wall, opening, *hollow, *section, *hori);
        } else if (auto* vert = FastCast<TQTKWallVertSteelMeshCalc>(run.get())) {
            // Vertical runs need the opening's plan; it is fetched when the first of them comes up
            // and reused after that. Without a plan they are left alone.
            if (!plan)
                plan = hollow->GetPlanPolygon();
            if (plan)
                sum += DeductOpeningFromVertRun(*vert, *plan, opening, *section);
        }
    }
    return sum;
}

double TQTKWallExternalSteelMeshAreaDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                            const TableSourceRef&, const TableSourceRef&)
{
    if (!object)
        return 0.0;
    if (IsRibbonRule() && !IsLineEntsParallel(subject.get(), object.get()))
        return 0.0;
    const Ref<IQTKWallCalcEDO> wall = WallOf(subject.get());
    // A concrete wall linked with this one takes nothing off the external area; the rule returns 0
    // before the solid and the shell are fetched.
    if (IsConcreteWallLinked(object.get(), subject.get()))
        return 0.0;
    // Both shared pointers keep their objects alive until the subtraction is done. If either is
    // missing there is no area to take off.
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(object.get());
    const std::shared_ptr<TQTKShellCalc3d> shell = wall->GetExternalSideShellCalc();
    if (!solid || !shell)
        return 0.0;
    return shell->Subtract(*solid, object.get(), CContactAndFlush, nullptr, true, true);
}

void RegisterWallSteelMeshRules(TStrategyRegistry& registry)
{
    // Beams, columns and walls have an original, a hollow and a ribbon rule for inner and for
    // outer sides; copings have no ribbon rule. A new rule class has to be added here to be
    // registered along with these.
    QTK_REGISTER(registry, TQTKWallSteelMeshCalcStrategy);
    QTK_REGISTER(registry, TQTKWallInnerBeamOriginalSteelMesh);
    QTK_REGISTER(registry, TQTKWallOuterBeamOriginalSteelMesh);
    QTK_REGISTER(registry, TQTKWallInnerBeamSteelMeshDedcuctHollow);
    QTK_REGISTER(registry, TQTKWallInnerBeamSteelMeshDedcuctRibbon);
    QTK_REGISTER(registry, TQTKWallOuterBeamSteelMeshDedcuctHollow);
    QTK_REGISTER(registry, TQTKWallOuterBeamSteelMeshDedcuctRibbon);
    QTK_REGISTER(registry, TQTKWallInnerCopingOriginalSteelMesh);
    QTK_REGISTER(registry, TQTKWallOuterCopingOriginalSteelMesh);
    QTK_REGISTER(registry, TQTKWallInnerCopingSteelMeshDedcuctHollow);
    QTK_REGISTER(registry, TQTKWallOuterCopingSteelMeshDedcuctHollow);
    QTK_REGISTER(registry, TQTKWallInnerColumnOriginalSteelMesh);
    QTK_REGISTER(registry, TQTKWallOuterColumnOriginalSteelMesh);
    QTK_REGISTER(registry, TQTKWallInnerColumnSteelMeshDedcuctHollow);
    QTK_REGISTER(registry, TQTKWallInnerColumnSteelMeshDedcuctRibbon);
    QTK_REGISTER(registry, TQTKWallOuterColumnSteelMeshDedcuctHollow);
    QTK_REGISTER(registry, TQTKWallOuterColumnSteelMeshDedcuctRibbon);
    QTK_REGISTER(registry, TQTKWallInnerWallOriginalSteelMesh);
    QTK_REGISTER(registry, TQTKWallOuterWallOriginalSteelMesh);
    QTK_REGISTER(registry, TQTKWallInnerWallSteelMeshDedcuctHollow);
    QTK_REGISTER(registry, TQTKWallInnerWallSteelMeshDedcuctRibbon);
    QTK_REGISTER(registry, TQTKWallOuterWallSteelMeshDedcuctHollow);
    QTK_REGISTER(registry, TQTKWallOuterWallSteelMeshDedcuctRibbon);
    QTK_REGISTER(registry, TQTKWallExternalSteelMeshAreaDeductByFact);
    QTK_REGISTER(registry, TQTKWallExternalSteelMeshAreaDeductRibbon);
}
