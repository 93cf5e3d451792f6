// The out-lines of one band of a column: every free outline edge between the
// places where finishes reach the column goes to a finish, moved out by the
// finish's offset, cut where other finishes, insulating layers or walls
// cover it, and tagged by whether it lies on the finish's face line.
#include <algorithm>
#include <cmath>

#include "Calculator/Common/QTKAttachWallFaceCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKColumnCalcEDOIntf.h"
#include "Calculator/Common/QTKFinishColumnOutLines.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Calculator/Strategies/FinishStrategies/QTKColumnOutLines.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Shared by point matching, positions along a face line and the intersection calls, so that a
// point accepted by one step is judged by the same measure in the next.
constexpr double CLengthTol = 0.0010123456789;
constexpr double CParallelTol = 0.002;
constexpr double CPi = 3.14159265358979323846;

bool SamePoint(const TVRMPoint2d& a, const TVRMPoint2d& b)
{
    return a.DistanceTo(b) <= CLengthTol;
}

// Arcs count as parallel to nothing. An arc edge is therefore put wholly off the face line by
// SplitEdgeAlongFaceLine and stops a run from being treated as a plain corner.
bool IsParallel(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b)
{
    if (a.IsArc() || b.IsArc())
        return false;
    return a.Vector().IsParallelTo(b.Vector(), CParallelTol);
}

// The point at a length along the straight line through Line (before its
// start for a negative length, past its end beyond its length).
TVRMPoint2d PointAlong(const TVRMCustomLine2d& line, double length)
{
    // The direction is brought to unit length, so the argument is a true distance: on
    // (0,0)-(10,0), -2 gives (-2,0) and 12 gives (12,0).
    const TVRMVector2d u = line.Vector().Normal();
    return {line.StartPt().x + u.x * length, line.StartPt().y + u.y * length};
}

// The vertices I to J of a piece.
TVRMLines2d SubRun(const TVRMLines2d& piece, int i, int j)
{
    const std::vector<TVRMVertex2d>& v = piece.Vertices();
    std::vector<TVRMVertex2d> run(v.begin() + i, v.begin() + j + 1);
    // The edge that left vertex J is not part of the run, so an arc kind remaining on that vertex
    // would describe an edge that no longer exists.
    if (!run.empty())
        run.back().kind = CVRMArcKindNone;
    return TVRMLines2d(std::move(run));
}

// The polyline moved outward (to the right of its direction) by D; tried
// twice, then left where it is.
TVRMLines2d OffsetRun(const TVRMLines2d& run, double d)
{
    // A zero offset returns the outline untouched, which lets callers treat such a finish as lying
    // directly on the column.
    if (d == 0.0 || run.GetEdgeCount() == 0)
        return run;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            TVRMLines2d result;
            // A result with another number of vertices is refused, because callers go through the
            // moved line with edge indexes taken from the original piece. On failure the unmoved
            // run comes back, so the finish still gets lines, on the column's own face.
            if (TVRMOffsetFunc2d::Offset(run, d, result) && result.GetCount() == run.GetCount())
                return result;
        } catch (const EVRMIntersectException&) {
        }
    }
    return run;
}

// Every edge moved outward by its own offset, corners mitred; an edge that
// runs on in the direction of the one before keeps the step between them.
TVRMLines2d OffsetPolylinePerEdge(const TVRMLines2d& run, const std::vector<double>& offsets)
{
    // Needs one offset for each edge; with any other number, or when one edge cannot be moved, the
    // run comes back unchanged as a whole rather than partly moved.
    const int n = run.GetEdgeCount();
    if (n == 0 || static_cast<int>(offsets.size()) != n)
        return run;
    std::vector<TVRMCustomLine2d> moved;
    for (int k = 0; k < n; ++k) {
        TVRMCustomLine2d edge;
        if (!TVRMOffsetFunc2d::Offset(run.GetEdge(k), offsets[static_cast<size_t>(k)], edge))
            return run;
        moved.push_back(edge);
    }
    TVRMLines2d result;
    result.Add(moved.front().StartPt());
    for (int k = 1; k < n; ++k) {
        const TVRMCustomLine2d& a = moved[static_cast<size_t>(k - 1)];
        const TVRMCustomLine2d& b = moved[static_cast<size_t>(k)];
        TVRMPoint2d corner;
        // Edges that meet at an angle are extended or shortened to their common point. Parallel
        // neighbours have no such point: with offsets 10 and 20 the line goes to the end of the
        // first, then across a step of 10 to the start of the second, so the result has one edge
        // more than the run.
        if (!IsParallel(a, b) && TVRMIntersectFunc2d::FirstExtIntersect(a, b, corner, CLengthTol) == 1) {
            result.Add(corner);
        } else {
            result.Add(a.EndPt());
            if (!SamePoint(a.EndPt(), b.StartPt()))
                result.Add(b.StartPt());
        }
    }
    result.Add(moved.back().EndPt());
    return result;
}

// The run cut at half its length, the first half moved out by D1 and the
// second by D2 (each tried twice, then left where it is).
std::vector<TVRMLines2d> OffsetHalves(const TVRMLines2d& run, double d1, double d2)
{
    // For (0,0), (6,0), (6,4) the length is 10 and the cut falls at 5 on the first edge: the
    // halves are (0,0), (5,0) and (5,0), (6,0), (6,4).
    const double half = run.Length() / 2.0;
    TVRMLines2d first, second;
    double at = 0.0;
    first.Add(run.Vertices().front().pt);
    for (int k = 0; k < run.GetEdgeCount(); ++k) {
        const TVRMCustomLine2d edge = run.GetEdge(k);
        const double length = edge.Length();
        // An empty second half means the cut has not been made yet. The tolerance lets a middle
        // that falls on a vertex be taken at the end of the edge reaching it, not slip to the next
        // edge.
        if (second.GetCount() == 0 && at + length >= half - CLengthTol) {
            const TVRMPoint2d cut = edge.PointAtLength(half - at);
            // A cut on a vertex already present is not repeated, which would leave an edge without
            // length or direction for the offset.
            if (!SamePoint(cut, first.Vertices().back().pt))
                first.Add(cut);
            second.Add(cut);
            if (!SamePoint(cut, edge.EndPt()))
                second.Add(edge.EndPt());
        } else if (second.GetCount() == 0) {
            first.Add(edge.EndPt());
        } else {
            second.Add(edge.EndPt());
        }
        at += length;
    }
    std::vector<TVRMLines2d> halves;
    // Two entries are returned in every case, an empty polyline standing for a half without an
    // edge, because the caller picks them by index 0 and 1.
    if (first.GetCount() >= 2)
        halves.push_back(OffsetRun(first, d1));
    else
        halves.emplace_back();
    if (second.GetCount() >= 2)
        halves.push_back(OffsetRun(second, d2));
    else
        halves.emplace_back();
    return halves;
}

// Holds at most one stretch of each sort; a line has meaning just when its flag is set.
struct TEdgeParts {
    bool hasOff = false, hasOn = false;
    TVRMCustomLine2d off, on;
};

// Takes over the end points alone, in exchanged order.
TVRMCustomLine2d Reversed(const TVRMCustomLine2d& line)
{
    return TVRMCustomLine2d(line.EndPt(), line.StartPt());
}

// The part of an edge lying on the face line (on) and the rest (off), each
// running the way the edge does. An edge that is not parallel to the face
// line or does not start on it is all off.
TEdgeParts SplitEdgeAlongFaceLine(const TVRMCustomLine2d& edge, const TVRMCustomLine2d& face)
{
    TEdgeParts parts;
    const double L = face.Length();
    // The position test looks at the start point, which is enough once the edge is known to be
    // parallel. A face line with practically no length has no direction to measure along, so it
    // also leaves the edge off.
    if (L <= CLengthTol || !IsParallel(edge, face) ||
        std::abs(TVRMPositionFunc2d::SignedDistanceTo(edge.StartPt(), face, false)) > CLengthTol) {
        parts.hasOff = true;
        parts.off = edge;
        return parts;
    }
    const TVRMVector2d u = face.Vector().Normal();
    // From here the edge is treated as running the face line's way, so that r is not greater than
    // s; the lambdas turn the results back.
    const bool swapped = edge.Vector().InnerProduct(u) < 0.0;
    const TVRMCustomLine2d e = swapped ? Reversed(edge) : edge;
    // Positions along the face line, 0 at its start and L at its end. With face (0,0)-(10,0) and
    // edge (12,0)-(4,0) the turned edge has r = 4 and s = 12: 4 to 10 is on and 10 to 12 is off,
    // returned as (10,0)-(4,0) and (12,0)-(10,0).
    const double r = (e.StartPt() - face.StartPt()).InnerProduct(u);
    const double s = (e.EndPt() - face.StartPt()).InnerProduct(u);
    auto sub = [&](double a, double b) { return TVRMCustomLine2d(PointAlong(face, a), PointAlong(face, b)); };
    auto on = [&](const TVRMCustomLine2d& line) {
        parts.hasOn = true;
        parts.on = swapped ? Reversed(line) : line;
    };
    auto off = [&](const TVRMCustomLine2d& line) {
        parts.hasOff = true;
        parts.off = swapped ? Reversed(line) : line;
    };
    if (LessThan(r, 0.0, CLengthTol)) {
        if (LessEqualThan(s, 0.0, CLengthTol)) {
            off(e);
        } else if (LessEqualThan(s, L, CLengthTol)) {
            off(sub(r, 0.0));
            on(sub(0.0, s));
        } else {
            // An edge reaching past both ends of the face line is taken as on in its full length,
            // not divided into three.
            on(e);
        }
    } else if (SameValue(r, 0.0, CLengthTol)) {
        if (LessEqualThan(s, L, CLengthTol)) {
            on(e);
        } else {
            on(sub(0.0, L));
            off(sub(L, s));
        }
    } else if (LessThan(r, L, CLengthTol)) {
        if (LessEqualThan(s, L, CLengthTol)) {
            on(e);
        } else {
            on(sub(r, L));
            off(sub(L, s));
        }
    } else {
        // The edge starts at the end of the face line or beyond it, so the two share no length.
        off(e);
    }
    return parts;
}

// Counter-clockwise angle from A to B in [0, 2 pi).
double CcwAngle(const TVRMVector2d& a, const TVRMVector2d& b)
{
    // A negative angle is brought round by a full turn, so a quarter turn clockwise reads as three
    // quarters counter-clockwise; comparing sweeps from the same direction depends on this.
    double angle = a.AngleTo(b);
    if (angle < 0.0)
        angle += 2.0 * CPi;
    return angle;
}

// Offsets per edge of a corner run: the first half of the edges by the first
// finish, the second by the second, an odd middle edge by the finish it is
// parallel to; or each edge by the finish whose line it is parallel to.
std::vector<double> OffsetsByHalves(const TVRMLines2d& run, const TVRMCustomLine2d& face1, double d1, double d2)
{
    const int n = run.GetEdgeCount();
    std::vector<double> offsets(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        // With three edges, edge 0 takes the first offset, edge 2 the second, and edge 1 the
        // offset of the finish it runs along. SplitCornerAtMiddle shares out edges by the same
        // rule.
        if (n % 2 == 1 && k == n / 2)
            offsets[static_cast<size_t>(k)] = IsParallel(run.GetEdge(k), face1) ? d1 : d2;
        else
            offsets[static_cast<size_t>(k)] = k < n / 2 ? d1 : d2;
    }
    return offsets;
}

// Whatever is not parallel to the first face line takes the second offset. That holds because a
// corner gets here after IsRunAlongFaceLines has found each edge parallel to one of the two.
std::vector<double> OffsetsByParallel(const TVRMLines2d& run, const TVRMCustomLine2d& face1, double d1, double d2)
{
    std::vector<double> offsets;
    for (int k = 0; k < run.GetEdgeCount(); ++k)
        offsets.push_back(IsParallel(run.GetEdge(k), face1) ? d1 : d2);
    return offsets;
}

}  // namespace

TVRMCustomLine2d TQTKColumnOutLinesCalculator::GetFinishFaceLine(IQTKAttachWallFaceEntBaseCalcEDO& edo)
{
    const TVRMCustomLine2d* line = nullptr;
    // The block layer is decided first, so the insulating layer question affects the plastering
    // line alone.
    if (BlockFlag)
        line = edo.GetMidLine();
    else if (edo.IsPlasteringConsiderInsulatingLayer())
        line = edo.GetAttachFaceLine();
    else
        line = edo.GetFaceLine();
    return line ? *line : TVRMCustomLine2d();
}

// Zero has a meaning of its own in the builders: the lines then lie on the column outline, which
// is already free of walls, and are not clipped again.
double TQTKColumnOutLinesCalculator::GetFinishOffset(IRDXRecord* finish)
{
    return GetHalfThicknessWithLayer(finish, BlockFlag);
}

void TQTKColumnOutLinesCalculator::BuildBandOutLines(const TQTKFinishs& band, std::vector<TVRMLines2d>& outline)
{
    // AddGroupToFinish and the corner code read the band through this pointer. It refers to the
    // caller's object and is cleared at the end, so those helpers may be called just while this
    // method runs.
    Band = &band;
    BandFinishes.clear();
    for (const RecordRef& record : band.Finishes) {
        TBandFinish finish;
        finish.Record = record;
        finish.EDO = RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(record, true));
        // A skipped finish shifts the numbering, so the indexes used from here on belong to
        // BandFinishes and not to the band's own list.
        if (!finish.EDO)
            continue;
        finish.FaceLine = finish.EDO->GetFaceLine();
        finish.FinishFaceLine = GetFinishFaceLine(*finish.EDO);
        finish.Offset = GetFinishOffset(record.get());
        BandFinishes.push_back(std::move(finish));
    }
    BandWalls = GetRelatedInBand(MakeElementTypeSet({0, 1, 69}), band.Bottom, band.Top);

    for (TVRMLines2d& piece : outline) {
        std::vector<TVRMVertex2d>& vertices = piece.Vertices();
        // A cut made exactly on a vertex can leave the same point twice. Such an edge has no
        // direction, which the vertex tests below need.
        for (int k = static_cast<int>(vertices.size()) - 2; k >= 0; --k) {
            if (SamePoint(vertices[static_cast<size_t>(k)].pt, vertices[static_cast<size_t>(k) + 1].pt))
                vertices.erase(vertices.begin() + k + 1);
        }
        if (piece.GetCount() < 2)
            continue;
        TVertexFinishes v = AssignFinishesToVertices(piece);
        // After this an end vertex holds at most one finish, so the walk starts and finishes with
        // a clear owner.
        ResolveEndVertexFinishes(v, piece);
        const int last = piece.GetCount() - 1;
        auto anyBefore = [&](int p) {
            for (int q = 0; q < p; ++q) {
                // Consumed entries count here as well, since they stay in the list as -1. That is
                // what stops the stretch before the first finish from being handed out a second
                // time.
                if (!v[static_cast<size_t>(q)].empty())
                    return true;
            }
            return false;
        };
        auto anyAfter = [&](int p) {
            for (int q = p + 1; q <= last; ++q) {
                if (!v[static_cast<size_t>(q)].empty())
                    return true;
            }
            return false;
        };
        auto live = [&](int q, int e) {
            const std::vector<int>& list = v[static_cast<size_t>(q)];
            return std::find(list.begin(), list.end(), e) != list.end();
        };
        // The farthest later vertex holding E.
        auto findFinish = [&](int e, int p) {
            for (int q = last; q > p; --q) {
                if (live(q, e))
                    return q;
            }
            return -1;
        };
        // The first other finish after P that is alone at its vertex or does not come again.
        auto findNextOther = [&](int e, int p, int& found) {
            for (int q = p + 1; q <= last; ++q) {
                const std::vector<int>& list = v[static_cast<size_t>(q)];
                for (int f : list) {
                    if (f < 0 || f == e)
                        continue;
                    // A finish that shares its vertex and returns later is passed over, because
                    // its own run will be built when the walk gets to it.
                    if (list.size() == 1 || findFinish(f, q) < 0) {
                        found = f;
                        return q;
                    }
                }
            }
            return -1;
        };
        // Callers stop one short of Q so that the finish waiting there can start the next run.
        // Each live finish first gets its group, since once blanked it may not be visited again.
        auto consume = [&](int from, int to) {
            for (int q = from; q <= to; ++q) {
                for (int& f : v[static_cast<size_t>(q)]) {
                    if (f >= 0)
                        EnsureFinishGroup(BandFinishes[static_cast<size_t>(f)].Record.get(), band);
                    f = -1;
                }
            }
        };
        // Goes along the piece once and tries, for each live finish, a clean corner with the next
        // finish, then a run to its own last vertex, then a shared stretch with the next finish,
        // and last the tail of the piece. The order matters: a corner tried after the run would be
        // swallowed by it.
        for (int p = 0; p <= last; ++p) {
            const size_t count = v[static_cast<size_t>(p)].size();
            for (size_t k = 0; k < count; ++k) {
                // Read afresh on every turn, because consuming vertex P for one finish blanks the
                // others listed there. Entries are overwritten, not removed, so the count taken
                // above stays right.
                const int e = v[static_cast<size_t>(p)][k];
                if (e < 0)
                    continue;
                // The stretch before the first finish has no other claimant and goes to that
                // finish.
                if (p != 0 && !anyBefore(p))
                    BuildFinishSpanLines(e, piece, 0, p);
                int f = -1;
                // When E also holds the next vertex, the search starts beyond it, so the corner
                // covers E's whole edge. For the lists {0}, {0,1}, {1} finish 1 is then found at
                // vertex 2 and the corner runs from 0 to 2.
                int q = findNextOther(e, p < last && live(p + 1, e) ? p + 1 : p, f);
                // Likewise the second finish's edge is taken into the corner when it holds the
                // following vertex too.
                if (q >= 0 && q < last && live(q + 1, f))
                    ++q;
                if (q >= 0 && CanJoinFinishes(e, f, piece, p, q)) {
                    BuildCornerLines(e, f, piece, p, q, true);
                    consume(p, q - 1);
                    continue;
                }
                // Finishes at vertices between P and Q are passed by this run and get an empty
                // group when it is consumed.
                q = findFinish(e, p);
                if (q >= 0) {
                    BuildFinishRunLines(e, piece, p, q);
                    const bool shared = v[static_cast<size_t>(q)].size() > 1;
                    consume(p, q - 1);
                    // At a shared vertex E has had its run and is blanked, leaving the vertex to
                    // the others. Alone, it stays live and goes on from there.
                    if (shared)
                        std::replace(v[static_cast<size_t>(q)].begin(), v[static_cast<size_t>(q)].end(), e, -1);
                    continue;
                }
                // This time the search begins directly after P, and the pair need not form a clean
                // corner; BuildCornerLines chooses how to divide the stretch.
                q = findNextOther(e, p, f);
                if (q >= 0) {
                    BuildCornerLines(e, f, piece, p, q, false);
                    break;
                }
                // Nothing follows, so the rest of the piece goes to this finish. At the last
                // vertex itself the span is empty and adds nothing.
                if (!anyAfter(p)) {
                    BuildFinishSpanLines(e, piece, p, last);
                    break;
                }
                EnsureFinishGroup(BandFinishes[static_cast<size_t>(e)].Record.get(), band);
            }
        }
    }
    // Reaches finishes that touched no vertex and those left out of BandFinishes, so every finish
    // with a writable container carries the column's key.
    EnsureAllFinishGroups(band);
    BandFinishes.clear();
    BandWalls.clear();
    Band = nullptr;
}

TQTKColumnOutLinesCalculator::TVertexFinishes TQTKColumnOutLinesCalculator::AssignFinishesToVertices(
    const TVRMLines2d& piece)
{
    const int count = piece.GetCount();
    TVertexFinishes v(static_cast<size_t>(count));
    for (int fi = 0; fi < static_cast<int>(BandFinishes.size()); ++fi) {
        const TVRMCustomLine2d* face = BandFinishes[static_cast<size_t>(fi)].FaceLine;
        if (!face)
            continue;
        for (int i = 0; i < count; ++i) {
            const TVRMPoint2d& point = piece.Vertices()[static_cast<size_t>(i)].pt;
            // As used here, 0 is a point within the face line, 1 a point at one of its ends, and 2
            // a point away from it. An end needs a closer look, since a face line may touch a
            // corner without belonging to the faces that meet there.
            const int position = TVRMPositionFunc2d::PointPosition(point, *face, CLengthTol);
            bool add = position == 0;
            if (position == 1) {
                const TVRMVector2d d =
                    (SamePoint(point, face->StartPt()) ? face->StartDirection() : face->EndDirection()).Normal();
                // An end of the piece has a single edge, so there is no corner to compare with and
                // touching is enough.
                if (i == 0 || i == count - 1) {
                    add = true;
                } else {
                    TVRMVector2d a = piece.GetEdge(i - 1).EndDirection().Normal();
                    TVRMVector2d b = piece.GetEdge(i).StartDirection().Normal();
                    bool decided = false;
                    // The incoming edge is tested before the outgoing one. Running the same way as
                    // the face line accepts the finish; running against it at a left turn refuses
                    // it; against it at any other turn leaves the matter to the next test.
                    for (const TVRMVector2d* w : {&a, &b}) {
                        if (decided || !w->IsParallelTo(d, CParallelTol))
                            continue;
                        if (w->InnerProduct(d) > 0.0) {
                            add = decided = true;
                        } else if (a.CrossProduct(b) > 0.0) {
                            decided = true;
                        }
                    }
                    if (!decided) {
                        // Both directions are turned round and the face line must fall within the
                        // counter-clockwise sweep from the outgoing to the incoming one. For edges
                        // along (1,0) then (0,1) the sweep is 270 degrees: a face line at 45
                        // degrees comes at 135 and is accepted, one at 225 comes at 315 and is
                        // not.
                        a = -a;
                        b = -b;
                        add = CcwAngle(b, d) < CcwAngle(b, a);
                    }
                }
            }
            if (add)
                v[static_cast<size_t>(i)].push_back(fi);
        }
    }
    // Where a virtual wall meets an end of the piece, the finish next to that
    // end reaches it too.
    for (const RecordRef& line : ColumnEDO->GetRelatedLineEntList()) {
        const IQTKLineShape* shape = GetDrawObjLineShape(GetRecordDrawObj(line.get()));
        if (!shape || count < 2)
            continue;
        // No face line need touch an end made by such a cut. Borrowing the nearest finish gives
        // that end an owner. A finish may be listed twice through this, which
        // ResolveEndVertexFinishes reduces to one.
        if (TVRMPositionFunc2d::PointPosition(piece.Vertices().front().pt, shape->GetLine(), CLengthTol) != 2) {
            for (int i = 1; i < count; ++i) {
                if (!v[static_cast<size_t>(i)].empty()) {
                    v.front().push_back(v[static_cast<size_t>(i)].front());
                    break;
                }
            }
        }
        if (TVRMPositionFunc2d::PointPosition(piece.Vertices().back().pt, shape->GetLine(), CLengthTol) != 2) {
            for (int i = count - 2; i >= 0; --i) {
                if (!v[static_cast<size_t>(i)].empty()) {
                    v.back().push_back(v[static_cast<size_t>(i)].front());
                    break;
                }
            }
        }
    }
    return v;
}

void TQTKColumnOutLinesCalculator::ResolveEndVertexFinishes(TVertexFinishes& v, const TVRMLines2d& piece)
{
    const int last = static_cast<int>(v.size()) - 1;
    // The start is settled first, so the search from the far end already sees it reduced to one
    // finish.
    for (const bool atStart : {true, false}) {
        std::vector<int>& list = atStart ? v.front() : v.back();
        if (list.size() <= 1)
            continue;
        // The first finish that comes again further along the piece stays alone.
        int kept = -1;
        for (int f : list) {
            // Looks from the end inwards up to and including the opposite end. A finish found
            // again can have a run built between its two vertices, which is why it takes
            // precedence over the angle.
            for (int q = atStart ? 1 : last - 1; kept < 0 && (atStart ? q <= last : q >= 0); q += atStart ? 1 : -1) {
                const std::vector<int>& other = v[static_cast<size_t>(q)];
                if (std::find(other.begin(), other.end(), f) != other.end())
                    kept = f;
            }
            if (kept >= 0)
                break;
        }
        if (kept < 0)
            kept = ChooseEndFinishByAngle(list, piece, atStart);
        list.assign(1, kept);
    }
}

int TQTKColumnOutLinesCalculator::ChooseEndFinishByAngle(const std::vector<int>& candidates, const TVRMLines2d& piece,
                                                         bool atStart)
{
    const TVRMPoint2d& at = atStart ? piece.Vertices().front().pt : piece.Vertices().back().pt;
    // The last edge is turned round so that at both ends the direction points from the end into
    // the piece.
    const TVRMCustomLine2d edge = atStart ? piece.GetEdge(0) : Reversed(piece.GetEdge(piece.GetEdgeCount() - 1));
    const TVRMVector2d e = edge.StartDirection().Normal();
    int best = candidates.front();
    // Larger than any angle in radians that can come up, so the first candidate with a face line
    // replaces it. If none has one, the first in the list is returned.
    double bestAngle = 10.0;
    for (int f : candidates) {
        const TVRMCustomLine2d* face = BandFinishes[static_cast<size_t>(f)].FaceLine;
        if (!face)
            continue;
        TVRMVector2d d = SamePoint(at, face->StartPt()) ? face->StartDirection()
                         : SamePoint(at, face->EndPt()) ? face->EndDirection()
                                                        : face->TangentAt(at);
        d.Normalize();
        // Turning the face line towards the edge makes the comparison one of slope alone: an edge
        // along (1,0) and a face line along (-1,0) differ by 0. The least angle wins, and on a tie
        // the earlier candidate stays.
        if (d.InnerProduct(e) < 0.0)
            d = -d;
        const double angle = std::abs(d.AngleTo(e));
        if (angle < bestAngle) {
            bestAngle = angle;
            best = f;
        }
    }
    return best;
}

// Each call appends another group, so a finish with several runs in the band has several groups
// with the same key and elevations. Null tells the caller to skip this finish but not its partner
// in the corner.
TQTKOutFinishLines* TQTKColumnOutLinesCalculator::AddGroupToFinish(int e)
{
    TQTKOutFinishLinesContainer* container =
        GetFinishOutLinesContainer(BandFinishes[static_cast<size_t>(e)].Record.get());
    if (!container)
        return nullptr;
    const int index = container->Add(NewOutLinesGroup(*Band));
    return &container->GetItem(index);
}

std::vector<TVRMCustomLine2d> TQTKColumnOutLinesCalculator::ClipToFreeParts(const TVRMCustomLine2d& line, int e)
{
    // The line is covered piece by piece with polygons, as the column outline was in
    // BuildBandOutline; here the marks merely count upwards, because it matters just whether a
    // stretch is covered.
    TQTKLinearCalc2d calc(line, false);
    const TBandFinish& finish = BandFinishes[static_cast<size_t>(e)];
    int mark = 0;
    for (const TBandFinish& other : BandFinishes) {
        ++mark;
        // Finishes cut each other in the block layer alone. In plastering, insulating layers and
        // walls are the things that cover.
        if (BlockFlag && other.Record != finish.Record) {
            bool endFlag = false;
            if (IsLineEntCutByForFinish(finish.Record.get(), other.Record.get(), endFlag)) {
                // The flag set by the test above chooses between the other finish's half polygon
                // and its full one.
                const TVRMMultiPolygon2d* polygon =
                    endFlag ? other.EDO->GetHalfPlanPolygon() : other.EDO->GetPlanPolygon();
                if (polygon)
                    calc.Append(*polygon, mark);
            }
        }
        // A finish measured outside its host's insulating layer: the layer covers.
        const bool overLayer = GetRecordElementTypeID(other.Record.get()) != 68 &&
                               (BlockFlag ? other.EDO->IsBlockConsiderInsulatingLayer()
                                          : other.EDO->IsPlasteringConsiderInsulatingLayer());
        if (overLayer) {
            // This also applies to the finish's own host layer, as the loop does not leave out the
            // finish itself. Type 68 is excluded, being the insulating layer.
            const RecordRef layer = other.EDO->GetHostInsulatingLayerRecord();
            const auto layerEdo = layer ? RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(layer, true))
                                        : Ref<IQTKAttachWallFaceEntBaseCalcEDO>();
            if (const TVRMMultiPolygon2d* polygon = layerEdo ? layerEdo->GetPlanPolygon() : nullptr)
                calc.Append(*polygon, mark);
        }
    }
    for (const RecordRef& wall : BandWalls) {
        const auto edo = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(wall, true));
        if (const TVRMMultiPolygon2d* polygon = edo ? edo->GetAttachWallFacePolygon() : nullptr)
            calc.Append(*polygon, ++mark);
    }
    // May be empty when everything is covered, or hold several parts when something covers the
    // middle.
    return calc.GetMarkedSegs(CQTKNullMark).Items();
}

void TQTKColumnOutLinesCalculator::AddSplitEdge(TQTKOutFinishLines& group, const TVRMCustomLine2d& edge,
                                                const TVRMCustomLine2d& splitLine, int e, bool clip)
{
    const TEdgeParts parts = SplitEdgeAlongFaceLine(edge, splitLine);
    auto add = [&](const TVRMCustomLine2d& line, bool onRefLine) {
        // Callers pass no clipping for a finish with zero offset, whose edges come straight from
        // the free outline.
        if (!clip) {
            group.AddLine(std::make_unique<TVRMCustomLine2d>(line), onRefLine);
            return;
        }
        // The edge is divided before it is clipped, so every free part inherits one clear tag.
        // Clipping first would leave parts lying half on the face line.
        for (const TVRMCustomLine2d& free : ClipToFreeParts(line, e))
            group.AddLine(std::make_unique<TVRMCustomLine2d>(free), onRefLine);
    };
    if (parts.hasOn)
        add(parts.on, true);
    if (parts.hasOff)
        add(parts.off, false);
}

// Used where a finish has the outline to itself up to an end of the piece. Such a stretch can lead
// round to the far side of the host, so lines there are filtered out by the host's middle line.
void TQTKColumnOutLinesCalculator::BuildFinishSpanLines(int e, const TVRMLines2d& piece, int i, int j)
{
    QTK_ASSERT(e >= 0);
    // A span of no edge (the finish's last vertex is the piece's) adds no group.
    if (i >= j)
        return;
    const TBandFinish& finish = BandFinishes[static_cast<size_t>(e)];
    TQTKOutFinishLines* group = AddGroupToFinish(e);
    if (!group)
        return;
    const RecordRef host = finish.EDO->GetHostRecord();
    const auto hostEdo = host ? RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(host, true)) : Ref<IQTKLineEntBaseCalcEDO>();
    const TVRMCustomLine2d* mid = hostEdo ? hostEdo->GetMidLine() : nullptr;
    const bool left = finish.EDO->IsOnHostLeftSide();
    const TVRMLines2d moved = OffsetRun(piece, finish.Offset);

    auto onFinishSide = [&](const TVRMCustomLine2d& line) {
        if (!mid)
            return true;
        // Side 1 goes with the host's left and side 2 with its right. The middle of the line is
        // tested, as its ends may lie on the middle line after a split.
        const int side = TVRMPositionFunc2d::PointSegSide(line.MiddlePoint(), *mid, CLengthTol);
        if (side == 1)
            return left;
        if (side == 2)
            return !left;
        // A line lying along the middle line has no side of its own. Its direction decides
        // instead: against the host's direction counts as left, with it as right.
        if (IsParallel(line, *mid))
            return line.Vector().InnerProduct(mid->Vector()) < 0.0 ? left : !left;
        return TVRMPositionFunc2d::PointSegSide(line.StartPt(), *mid, CLengthTol) == 1 ? left : !left;
    };
    // A line crossing the host's middle line is split there; each part on the finish's side is kept.
    auto addOnSide = [&](const TVRMCustomLine2d& line, bool onRefLine) {
        std::vector<TVRMCustomLine2d> parts;
        TVRMPoint2d cross;
        // The intersection extends both lines, so a found point may lie outside the stretch. The
        // length test sorts this out: on a line of 10 a crossing at 4 gives 0-4 and 4-10, while
        // one at 12 leaves the line whole.
        const int code = mid ? TVRMIntersectFunc2d::FirstExtIntersect(line, *mid, cross, CLengthTol) : 0;
        const double at = code == 1 ? line.LengthAtPoint(cross) : -1.0;
        if (code == 1 && at > CLengthTol && at < line.Length() - CLengthTol) {
            parts.emplace_back(line.StartPt(), cross);
            parts.emplace_back(cross, line.EndPt());
        } else {
            parts.push_back(line);
        }
        for (const TVRMCustomLine2d& part : parts) {
            if (onFinishSide(part))
                group->AddLine(std::make_unique<TVRMCustomLine2d>(part), onRefLine);
        }
    };
    for (int k = i; k < j && k < moved.GetEdgeCount(); ++k) {
        const TVRMCustomLine2d edge = moved.GetEdge(k);
        if (edge.Length() <= 0.0)
            continue;
        const TEdgeParts parts = SplitEdgeAlongFaceLine(edge, finish.FinishFaceLine);
        for (const bool onRefLine : {true, false}) {
            if (!(onRefLine ? parts.hasOn : parts.hasOff))
                continue;
            const TVRMCustomLine2d& part = onRefLine ? parts.on : parts.off;
            // The outline pieces were freed of the walls when the band outline was built, so a
            // line on the column face skips the clipping and goes to the side test directly.
            if (finish.Offset == 0.0) {
                addOnSide(part, onRefLine);
                continue;
            }
            for (const TVRMCustomLine2d& free : ClipToFreeParts(part, e))
                addOnSide(free, onRefLine);
        }
    }
}

// Both limits belong to the same finish, so no test against the host's middle line is made, unlike
// in BuildFinishSpanLines.
void TQTKColumnOutLinesCalculator::BuildFinishRunLines(int e, const TVRMLines2d& piece, int i, int j)
{
    QTK_ASSERT(e >= 0);
    const TBandFinish& finish = BandFinishes[static_cast<size_t>(e)];
    TQTKOutFinishLines* group = AddGroupToFinish(e);
    if (!group)
        return;
    const TVRMLines2d moved = OffsetRun(piece, finish.Offset);
    for (int k = i; k < j && k < moved.GetEdgeCount(); ++k) {
        const TVRMCustomLine2d edge = moved.GetEdge(k);
        if (edge.Length() <= 0.0)
            continue;
        if (finish.Offset != 0.0) {
            AddSplitEdge(*group, edge, finish.FinishFaceLine, e, true);
            continue;
        }
        // On the outline itself an edge counts once: on the face line, else standing out.
        const TEdgeParts parts = SplitEdgeAlongFaceLine(edge, finish.FinishFaceLine);
        if (parts.hasOn)
            group->AddLine(std::make_unique<TVRMCustomLine2d>(parts.on), true);
        else
            group->AddLine(std::make_unique<TVRMCustomLine2d>(parts.off), false);
    }
}

// Tests the outline before any offset. A single slanting or curved edge is enough to fail, while
// an empty run passes.
bool TQTKColumnOutLinesCalculator::IsRunAlongFaceLines(int e1, int e2, const TVRMLines2d& piece, int i, int j)
{
    const TVRMCustomLine2d& f1 = BandFinishes[static_cast<size_t>(e1)].FinishFaceLine;
    const TVRMCustomLine2d& f2 = BandFinishes[static_cast<size_t>(e2)].FinishFaceLine;
    for (int k = i; k < j; ++k) {
        const TVRMCustomLine2d edge = piece.GetEdge(k);
        if (!IsParallel(edge, f1) && !IsParallel(edge, f2))
            return false;
    }
    return true;
}

// Recognises a plain corner: two face lines at an angle, joined by edges that each follow one of
// them. Just these are joined before a finish's own longer run is considered.
bool TQTKColumnOutLinesCalculator::CanJoinFinishes(int e1, int e2, const TVRMLines2d& piece, int i, int j)
{
    QTK_ASSERT(e1 >= 0);
    QTK_ASSERT(e2 >= 0);
    return !IsParallel(BandFinishes[static_cast<size_t>(e1)].FinishFaceLine,
                       BandFinishes[static_cast<size_t>(e2)].FinishFaceLine) &&
           IsRunAlongFaceLines(e1, e2, piece, i, j);
}

bool TQTKColumnOutLinesCalculator::IsCornerClockwise(int e1, int e2, const TVRMLines2d& piece, int i, int j)
{
    // Each finish's direction at its end of the run, turned to point along
    // the finish away from the run; the corner turns clockwise from the
    // first to the second when their cross product is negative.
    auto away = [&](int e, const TVRMPoint2d& at) {
        const TVRMCustomLine2d& face = BandFinishes[static_cast<size_t>(e)].FinishFaceLine;
        TVRMVector2d d = face.Vector().Normal();
        // The middle of the face line shows on which side of the vertex the finish lies, whichever
        // way the line was drawn.
        if ((face.MiddlePoint() - at).InnerProduct(d) < 0.0)
            d = -d;
        return d;
    };
    const TVRMVector2d u1 = away(e1, piece.Vertices()[static_cast<size_t>(i)].pt);
    const TVRMVector2d u2 = away(e2, piece.Vertices()[static_cast<size_t>(j)].pt);
    // With the first finish leading away along (-1,0), a second along (0,1) gives -1 and is
    // clockwise, one along (0,-1) gives 1 and is not.
    return u1.CrossProduct(u2) < 0.0;
}

// Parallel faces are divided by how their hosts relate, irregular runs at half length, and true
// corners by their turn. Forced means CanJoinFinishes has already ruled out the first two cases,
// so they are not tested again.
void TQTKColumnOutLinesCalculator::BuildCornerLines(int e1, int e2, const TVRMLines2d& piece, int i, int j, bool forced)
{
    QTK_ASSERT(e1 >= 0);
    QTK_ASSERT(e2 >= 0);
    const TBandFinish& a = BandFinishes[static_cast<size_t>(e1)];
    const TBandFinish& b = BandFinishes[static_cast<size_t>(e2)];
    if (!forced && IsParallel(a.FinishFaceLine, b.FinishFaceLine)) {
        const RecordRef hostA = a.EDO->GetHostRecord(), hostB = b.EDO->GetHostRecord();
        if (hostA.get() != hostB.get()) {
            // Two finishes in one line on different hosts, with the column standing between them:
            // the flag asks for face lines long enough to bridge the gap.
            const bool extended = a.FaceLine && b.FaceLine &&
                                  TVRMPositionFunc2d::PointSegSide(a.FaceLine->StartPt(), *b.FaceLine, CLengthTol) == 0;
            SplitRunAtHalf(e1, e2, piece, i, j, extended);
        } else if (a.EDO->IsOnHostLeftSide() != b.EDO->IsOnHostLeftSide()) {
            // The two finishes sit on opposite faces of one host, so its middle line is the
            // natural border between them.
            SplitRunByHostMidLine(e1, e2, piece, i, j);
        } else {
            SplitRunAtHalf(e1, e2, piece, i, j, false);
        }
        return;
    }
    if (!forced && !IsRunAlongFaceLines(e1, e2, piece, i, j)) {
        SplitRunAtHalf(e1, e2, piece, i, j, false);
        return;
    }
    // The turn is taken from the original vertices, before the run is replaced by its moved copy
    // below.
    const bool clockwise = IsCornerClockwise(e1, e2, piece, i, j);
    TVRMLines2d run = SubRun(piece, i, j);
    if (a.Offset != 0.0 || b.Offset != 0.0) {
        // The offsets follow the same choice as the split after them, halves for a clockwise
        // corner and parallels otherwise, so each edge lies at the distance of the finish meant to
        // receive it. Equal offsets need no such choice.
        const std::vector<double> offsets = a.Offset == b.Offset ? std::vector<double>(run.GetEdgeCount(), a.Offset)
                                            : clockwise ? OffsetsByHalves(run, a.FinishFaceLine, a.Offset, b.Offset)
                                                        : OffsetsByParallel(run, a.FinishFaceLine, a.Offset, b.Offset);
        run = OffsetPolylinePerEdge(run, offsets);
    }
    if (clockwise)
        SplitCornerAtMiddle(e1, e2, run);
    else
        SplitCornerByParallel(e1, e2, run);
}

void TQTKColumnOutLinesCalculator::SplitCornerAtMiddle(int e1, int e2, const TVRMLines2d& run)
{
    // Both groups are opened before any edge is handed out, so a finish that gets no edge still
    // has a group for this band.
    TQTKOutFinishLines* g1 = AddGroupToFinish(e1);
    TQTKOutFinishLines* g2 = AddGroupToFinish(e2);
    const int n = run.GetEdgeCount();
    const TBandFinish& a = BandFinishes[static_cast<size_t>(e1)];
    for (int k = 0; k < n; ++k) {
        const TVRMCustomLine2d edge = run.GetEdge(k);
        // Two edges go one each. With three, the first and last are settled by count and the
        // middle one by the face line it follows; a single edge counts as a middle one.
        bool first = k < n / 2;
        if (n % 2 == 1 && k == n / 2)
            first = IsParallel(edge, a.FinishFaceLine);
        const int e = first ? e1 : e2;
        TQTKOutFinishLines* group = first ? g1 : g2;
        const TBandFinish& finish = BandFinishes[static_cast<size_t>(e)];
        if (group)
            AddSplitEdge(*group, edge, finish.FinishFaceLine, e, finish.Offset != 0.0);
    }
}

void TQTKColumnOutLinesCalculator::SplitCornerByParallel(int e1, int e2, const TVRMLines2d& run)
{
    TQTKOutFinishLines* g1 = AddGroupToFinish(e1);
    TQTKOutFinishLines* g2 = AddGroupToFinish(e2);
    const TBandFinish& a = BandFinishes[static_cast<size_t>(e1)];
    const TBandFinish& b = BandFinishes[static_cast<size_t>(e2)];
    // Each finish lies against the other's thickness at this corner.
    auto isColumnHosted = [](const TBandFinish& f) {
        const int type = f.EDO->GetHostElementType();
        return type == 25 || type == 26;
    };
    // Recorded in both directions, since each finish has to look up the other. It is skipped when
    // either finish has one of the two host types tested above.
    if (!isColumnHosted(a) && !isColumnHosted(b)) {
        const std::uint8_t side = BlockFlag ? 1 : 0;
        // This goes to the column's own object and does not depend on whether either group could
        // be opened, so it is recorded even when a finish has no container to write to.
        ColumnEDO->AddFinishThickness(a.Record->GetID(), b.Record->GetID(), Band->Bottom, Band->Top, side);
        ColumnEDO->AddFinishThickness(b.Record->GetID(), a.Record->GetID(), Band->Bottom, Band->Top, side);
    }
    for (int k = 0; k < run.GetEdgeCount(); ++k) {
        const TVRMCustomLine2d edge = run.GetEdge(k);
        // An edge goes to the first finish when it follows that finish's face line and to the
        // second otherwise, which matches the offsets from OffsetsByParallel.
        const bool first = IsParallel(edge, a.FinishFaceLine);
        const int e = first ? e1 : e2;
        TQTKOutFinishLines* group = first ? g1 : g2;
        const TBandFinish& finish = BandFinishes[static_cast<size_t>(e)];
        if (group)
            AddSplitEdge(*group, edge, finish.FinishFaceLine, e, finish.Offset != 0.0);
    }
}

// Expects a run that has already been moved and does not move it again; the offset is read just to
// decide on clipping. Without a split line the finish's own face line decides the tags.
void TQTKColumnOutLinesCalculator::AddOffsetRunLines(int e, const TVRMLines2d& run, const TVRMCustomLine2d* splitLine)
{
    TQTKOutFinishLines* group = AddGroupToFinish(e);
    if (!group)
        return;
    const TBandFinish& finish = BandFinishes[static_cast<size_t>(e)];
    for (int k = 0; k < run.GetEdgeCount(); ++k)
        AddSplitEdge(*group, run.GetEdge(k), splitLine ? *splitLine : finish.FinishFaceLine, e, finish.Offset != 0.0);
}

void TQTKColumnOutLinesCalculator::SplitRunAtHalf(int e1, int e2, const TVRMLines2d& piece, int i, int j, bool extended)
{
    const TBandFinish& a = BandFinishes[static_cast<size_t>(e1)];
    const TBandFinish& b = BandFinishes[static_cast<size_t>(e2)];
    // Each half is moved by its own finish's offset after the cut, so with unequal offsets the
    // halves end at different distances from the column at the middle.
    const std::vector<TVRMLines2d> halves = OffsetHalves(SubRun(piece, i, j), a.Offset, b.Offset);
    for (int h = 0; h < 2; ++h) {
        const int e = h == 0 ? e1 : e2;
        const TBandFinish& finish = h == 0 ? a : b;
        const TBandFinish& other = h == 0 ? b : a;
        const TVRMLines2d& half = halves[static_cast<size_t>(h)];
        if (half.GetCount() < 2)
            continue;
        if (!extended) {
            AddOffsetRunLines(e, half, nullptr);
            continue;
        }
        // The face line run on to where the other finish's face line sits, so
        // that the stretch between the two lies on it.
        const TVRMCustomLine2d& face = finish.FinishFaceLine;
        const TVRMVector2d u = face.Vector().Normal();
        // Position of the other face line's middle, measured along this one from its start. For a
        // face from 0 to 10, a value of 25 stretches it to 0-25 and one of -7 to -7-10; a value
        // inside leaves it alone.
        const double at = (other.FinishFaceLine.MiddlePoint() - face.StartPt()).InnerProduct(u);
        const TVRMCustomLine2d longer(PointAlong(face, std::min(0.0, at)),
                                      PointAlong(face, std::max(face.Length(), at)));
        AddOffsetRunLines(e, half, &longer);
    }
}

// Fits a column at a wall that is finished on both faces: the outline between the finishes is cut
// at the wall's middle line, and each part goes to the finish on its side.
void TQTKColumnOutLinesCalculator::SplitRunByHostMidLine(int e1, int e2, const TVRMLines2d& piece, int i, int j)
{
    const TBandFinish& a = BandFinishes[static_cast<size_t>(e1)];
    TQTKOutFinishLines* groups[2] = {AddGroupToFinish(e1), AddGroupToFinish(e2)};
    const RecordRef host = a.EDO->GetHostRecord();
    const auto hostEdo = host ? RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(host, true)) : Ref<IQTKLineEntBaseCalcEDO>();
    const TVRMCustomLine2d* mid = hostEdo ? hostEdo->GetMidLine() : nullptr;
    const TVRMLines2d run = SubRun(piece, i, j);
    // The run cut where the host's middle line crosses it.
    std::vector<TVRMLines2d> parts(1);
    parts.back().Add(run.Vertices().front().pt);
    for (int k = 0; k < run.GetEdgeCount(); ++k) {
        const TVRMCustomLine2d edge = run.GetEdge(k);
        // The middle line stops inside the column at the wall's end: its run on crosses the outline.
        std::vector<TVRMPoint2d> points;
        const int code = mid ? TVRMIntersectFunc2d::ExtIntersect(edge, *mid, points, CLengthTol) : 0;
        if (code == 1 || code == 2) {
            for (const TVRMPoint2d& point : points) {
                // Extending both lines can give points beyond the edge. Just points within it make
                // a cut, or the part would run out to a place off the column.
                if (TVRMPositionFunc2d::PointPosition(point, edge, CLengthTol) != 0)
                    continue;
                // The crossing ends one part and starts the next. An edge (0,-100)-(0,100) with
                // the middle line along y = 0 gives (0,-100)-(0,0) and (0,0)-(0,100).
                parts.back().Add(point);
                parts.emplace_back();
                parts.back().Add(point);
            }
        }
        parts.back().Add(edge.EndPt());
    }
    for (const TVRMLines2d& part : parts) {
        if (part.GetEdgeCount() == 0)
            continue;
        // The side of the host the part lies on, by its first edge off the middle line.
        int side = 1;
        for (int k = 0; mid && k < part.GetEdgeCount(); ++k) {
            // The middle of an edge is used because the ends of a part may lie on the middle line,
            // where no side can be told. If there is no middle line, or all edges lie on it, side
            // 1 stands.
            const int s = TVRMPositionFunc2d::PointSegSide(part.GetEdge(k).MiddlePoint(), *mid, CLengthTol);
            if (s != 0) {
                side = s;
                break;
            }
        }
        // Side 1 is the host's left, so the part goes to the first finish when both are left or
        // both are not. The two finishes are on opposite sides, so the second takes the rest.
        const bool toFirst = (side == 1) == a.EDO->IsOnHostLeftSide();
        const int e = toFirst ? e1 : e2;
        const TBandFinish& finish = BandFinishes[static_cast<size_t>(e)];
        TQTKOutFinishLines* group = groups[toFirst ? 0 : 1];
        if (!group)
            continue;
        // Each part is moved separately after the cut, as the two finishes may have different
        // offsets.
        TVRMLines2d moved = OffsetRun(part, finish.Offset);
        // Its end at the finish is brought to the finish's face line.
        if (finish.Offset != 0.0 && moved.GetEdgeCount() > 0) {
            // The run starts at the first finish and ends at the second, so the first finish's
            // part is adjusted at its start and the second's at its end.
            const int k = toFirst ? 0 : moved.GetEdgeCount() - 1;
            TVRMPoint2d meet;
            // Parallel lines have no single meeting point, and the end then stays where the offset
            // put it.
            if (TVRMIntersectFunc2d::FirstExtIntersect(moved.GetEdge(k), finish.FinishFaceLine, meet, CLengthTol) == 1)
                moved.Vertices()[static_cast<size_t>(toFirst ? 0 : moved.GetCount() - 1)].pt = meet;
        }
        for (int k = 0; k < moved.GetEdgeCount(); ++k) {
            const TVRMCustomLine2d edge = moved.GetEdge(k);
            // Moving the end point can shrink an edge to almost nothing, and such an edge is not
            // passed on.
            if (edge.Length() > CLengthTol)
                AddSplitEdge(*group, edge, finish.FinishFaceLine, e, finish.Offset != 0.0);
        }
    }
}
