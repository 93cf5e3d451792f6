#include <algorithm>
#include <cmath>

#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMGeom2dUtils.h"
#include "Host/VRM/Geometry2d/VRMSplit2d.h"
#include "Host/VRM/VRMCommon2d.h"

using namespace VRMGeom2d;

namespace {

bool IsTrueArc(const TVRMCustomLine2d& line)
{
    return line.GetArcData().valid;
}

// Inside test over a ring's n edges, edge i with its arc data from edgeAt(i) (the boundary is
// handled by the caller): even-odd over the chords, and a toggle for each arc segment (between
// an arc and its chord) that holds the point.
template <class TEdgeAt>
bool InsideEdges(const TVRMPoint2d& p, int n, const TEdgeAt& edgeAt)
{
    bool inside = false;
    for (int i = 0; i < n; ++i) {
        const TVRMRingEdge& at = edgeAt(i);
        const TVRMCustomLine2d& e = at.edge;
        const TVRMPoint2d a = e.StartPt(), b = e.EndPt();
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x)
                inside = !inside;
        }
        const TVRMArcData& d = at.d;
        if (d.valid && p.DistanceTo(d.center) < e.Radius()) {
            // The segment lies on the side of the chord where the arc's middle is.
            const TVRMVector2d chord = b - a;
            // A point on the chord's line counts as moved up by a hair (and right by less), as in
            // the crossing test above, so that two arcs sharing a chord toggle exactly once.
            double sideP = chord.CrossProduct(p - a);
            if (sideP == 0.0)
                sideP = chord.x != 0.0 ? chord.x : -chord.y;
            const double sideM = chord.CrossProduct((at.hasMiddle ? at.middle : LineMiddle(e, d)) - a);
            if (sideP * sideM > 0.0)
                inside = !inside;
        }
    }
    return inside;
}

// Inside test of one ring (the boundary is handled by the caller).
bool InsideRing(const TVRMPoint2d& p, const TVRMPolygon2d& ring)
{
    TVRMRingEdge at;
    return InsideEdges(p, ring.GetEdgeCount(), [&ring, &at](int i) -> const TVRMRingEdge& {
        at.edge = ring.GetEdge(i);
        at.d = at.edge.GetArcData();
        return at;
    });
}

// Whether p lies within tol of one of a ring's n edges (edge i with its arc data from
// edgeAt(i)), the ring's box being `box`.
template <class TEdgeAt>
bool OnEdges(const TVRMPoint2d& p, const TVRMBox2d& box, int n, const TEdgeAt& edgeAt, double tol)
{
    if (!box.Contains(p, tol))
        return false;
    for (int i = 0; i < n; ++i) {
        const TVRMRingEdge& at = edgeAt(i);
        if (p.DistanceTo(ClosestPointWith(p, at.edge, at.d, true)) <= tol)
            return true;
    }
    return false;
}

bool OnRingBoundary(const TVRMPoint2d& p, const TVRMPolygon2d& ring, double tol)
{
    TVRMRingEdge at;
    return OnEdges(
        p, ring.Box(), ring.GetEdgeCount(),
        [&ring, &at](int i) -> const TVRMRingEdge& {
            at.edge = ring.GetEdge(i);
            at.d = at.edge.GetArcData();
            return at;
        },
        tol);
}

// Smallest distance between two pieces.
double EdgeDistance(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b, double tol)
{
    std::vector<TVRMPoint2d> points;
    const int code = TVRMIntersectFunc2d::Intersect(a, b, points, tol);
    if (code >= 1 && code <= 3)
        return 0.0;
    double best =
        std::min({TVRMPositionFunc2d::DistanceTo(a.StartPt(), b), TVRMPositionFunc2d::DistanceTo(a.EndPt(), b),
                  TVRMPositionFunc2d::DistanceTo(b.StartPt(), a), TVRMPositionFunc2d::DistanceTo(b.EndPt(), a)});
    // Inner nearest points: an arc's point nearest the other piece lies on the normal of the
    // line, or on the line through both centres.
    auto innerCandidates = [&best](const TVRMCustomLine2d& arc, const TVRMCustomLine2d& other) {
        const TVRMArcData d = arc.GetArcData();
        if (!d.valid)
            return;
        TVRMVector2d dir;
        if (const TVRMArcData od = other.GetArcData(); od.valid)
            dir = (od.center - d.center).Normal();
        else
            dir = other.Vector().Normal().RotateHalfPi(false);
        for (double s : {1.0, -1.0}) {
            const TVRMPoint2d q = d.center + dir * (s * arc.Radius());
            if (TVRMPositionFunc2d::DistanceTo(q, arc) <= 1e-9 * std::max(1.0, arc.Radius()))
                best = std::min(best, TVRMPositionFunc2d::DistanceTo(q, other));
        }
    };
    innerCandidates(a, b);
    innerCandidates(b, a);
    return best;
}

// `boxA` and `boxB`, when given, are the sets' boxes (Box): a set of one ring (an element's
// outline, a round column's of arc edges) takes its ring's box from there, the same bounds.
bool BoundariesMeet(const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d& b, double tol,
                    const TVRMBox2d* boxA = nullptr, const TVRMBox2d* boxB = nullptr)
{
    const auto ringBox = [](const TVRMMultiPolygon2d& set, const TVRMPolygon2d& ring, const TVRMBox2d* box) {
        return box && set.Items().size() == 1 ? *box : ring.Box();
    };
    for (const TVRMPolygon2d& ra : a.Items())
        for (const TVRMPolygon2d& rb : b.Items()) {
            const TVRMBox2d ringB = ringBox(b, rb, boxB);
            if (!ringBox(a, ra, boxA).Meets(ringB, tol))
                continue;
            for (int i = 0; i < ra.GetEdgeCount(); ++i) {
                const TVRMCustomLine2d ea = ra.GetEdge(i);
                const TVRMBox2d boxA = ea.Box();
                // The ring's box holds its edges' boxes: an edge away from it meets none of them.
                if (!boxA.Meets(ringB, tol))
                    continue;
                for (int j = 0; j < rb.GetEdgeCount(); ++j) {
                    const TVRMCustomLine2d eb = rb.GetEdge(j);
                    if (boxA.Meets(eb.Box(), tol) && EdgeDistance(ea, eb, tol) <= tol)
                        return true;
                }
            }
        }
    return false;
}

// A test of two sets asked of two rings: each ring as a set of its own.
template <class Test>
auto OnSetsOf(const TVRMPolygon2d& a, const TVRMPolygon2d& b, Test test)
{
    TVRMMultiPolygon2d setA, setB;
    setA.Add(a);
    setB.Add(b);
    return test(setA, setB);
}

// Finite corners and a box (the set's Box, which the caller has at hand) well inside the range
// the polygon booleans take.
bool WellWithinRange(const TVRMMultiPolygon2d& set, const TVRMBox2d& box)
{
    constexpr double CLimit = 1e10;
    for (const TVRMPolygon2d& ring : set.Items())
        for (const TVRMVertex2d& v : ring.Vertices())
            if (!std::isfinite(v.pt.x) || !std::isfinite(v.pt.y))
                return false;
    return std::abs(box.min.x) < CLimit && std::abs(box.min.y) < CLimit && std::abs(box.max.x) < CLimit &&
           std::abs(box.max.y) < CLimit;
}

}  // namespace

bool TVRMPositionFunc2d::IsParallel(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b, double tol)
{
    const bool arcA = IsTrueArc(a), arcB = IsTrueArc(b);
    if (arcA != arcB)
        return false;
    if (arcA)
        return a.GetArcData().center.DistanceTo(b.GetArcData().center) <= CVRMEpsilon;
    return a.Vector().IsParallelTo(b.Vector(), tol);
}

bool TVRMPositionFunc2d::IsSameDirection(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b)
{
    if (IsTrueArc(a) && IsTrueArc(b))
        return a.GetArcData().sense == b.GetArcData().sense;
    return a.StartDirection().InnerProduct(b.StartDirection()) > 0.0;
}

TVRMPoint2d TVRMPositionFunc2d::ClosestPointTo(const TVRMPoint2d& p, const TVRMCustomLine2d& line, bool segment)
{
    return ClosestPointWith(p, line, line.GetArcData(), segment);
}

double TVRMPositionFunc2d::DistanceTo(const TVRMPoint2d& p, const TVRMCustomLine2d& line)
{
    return p.DistanceTo(ClosestPointTo(p, line, true));
}

double TVRMPositionFunc2d::SignedDistanceTo(const TVRMPoint2d& p, const TVRMCustomLine2d& line, bool segment)
{
    const TVRMArcData d = line.GetArcData();
    double infinite;
    if (d.valid)
        infinite = d.sense * (p.DistanceTo(d.center) - line.Radius());  // right of travel
    else
        infinite = -line.Vector().Normal().CrossProduct(p - line.StartPt());
    if (!segment)
        return infinite;
    const double dist = DistanceTo(p, line);
    return infinite < 0.0 ? -dist : dist;
}

TVRMCustomLine2d TVRMPositionFunc2d::SubSeg(const TVRMCustomLine2d& line, double fromLength, double toLength,
                                            bool normalize)
{
    if (normalize && fromLength > toLength)
        std::swap(fromLength, toLength);
    return line.SubLine(fromLength, toLength);
}

TVRMCustomLine2d TVRMPositionFunc2d::SubSeg(const TVRMCustomLine2d& line, const TVRMPoint2d& fromPt,
                                            const TVRMPoint2d& toPt)
{
    return line.SubLine(line.LengthAtPoint(fromPt), line.LengthAtPoint(toPt));
}

bool TVRMPositionFunc2d::SubSeg(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b, TVRMCustomLine2d& piece,
                                double tol)
{
    if (!IsParallel(a, b, CVRMParallelEpsilon))
        return false;
    const double t1 = a.LengthAtPoint(b.StartPt());
    double t2;
    if (const TVRMArcData da = a.GetArcData(); da.valid) {
        const double sense = da.sense == b.GetArcData().sense ? 1.0 : -1.0;
        t2 = t1 + sense * a.Radius() * b.Sweep();
    } else {
        t2 = a.LengthAtPoint(b.EndPt());
    }
    const double from = std::max(0.0, std::min(t1, t2));
    const double to = std::min(a.Length(), std::max(t1, t2));
    if (to - from <= tol)
        return false;
    piece = a.SubLine(from, to);
    if (from == 0.0)
        piece.SetStartPt(a.StartPt());
    if (to == a.Length())
        piece.SetEndPt(a.EndPt());
    return true;
}

bool TVRMPositionFunc2d::IsSubSeg(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b, double tol)
{
    return IsParallel(a, b, CVRMParallelEpsilon) && DistanceTo(b.StartPt(), a) <= tol &&
           DistanceTo(b.EndPt(), a) <= tol && DistanceTo(b.MiddlePoint(), a) <= tol;
}

bool TVRMPositionFunc2d::GetTwoLineOverLapPoints(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b, TVRMPoint2d& p1,
                                                 TVRMPoint2d& p2, double tol)
{
    std::vector<TVRMPoint2d> points;
    if (TVRMIntersectFunc2d::Intersect(a, b, points, tol) != 3)
        return false;
    p1 = points.front();
    p2 = points.back();
    return true;
}

int TVRMPositionFunc2d::PointSegSide(const TVRMPoint2d& p, const TVRMCustomLine2d& line, double tol)
{
    const double sd = SignedDistanceTo(p, line, false);
    if (std::abs(sd) <= tol)
        return 0;
    return sd < 0.0 ? 1 : 2;
}

int TVRMPositionFunc2d::PointPosition(const TVRMPoint2d& p, const TVRMCustomLine2d& line, double tol)
{
    if (p.DistanceTo(line.StartPt()) <= tol || p.DistanceTo(line.EndPt()) <= tol)
        return 1;
    return DistanceTo(p, line) <= tol ? 0 : 2;
}

int TVRMPositionFunc2d::PointPosition(const TVRMPoint2d& p, const TVRMPolygon2d& polygon, double tol)
{
    if (OnRingBoundary(p, polygon, tol))
        return 1;
    return InsideRing(p, polygon) ? 0 : 2;
}

int TVRMPositionFunc2d::PointPosition(const TVRMPoint2d& p, const TVRMMultiPolygon2d& set, double tol)
{
    TVRMArcRingEdges arcEdges(set);
    return PointPositionIn(p, set, arcEdges, tol);
}

const std::vector<TVRMRingEdge>& TVRMArcRingEdges::Of(size_t i, TVRMBox2d& box)
{
    if (rings_.empty())
        rings_.resize(set_.Items().size());
    TRing& ring = rings_[i];
    if (!ring.done) {
        const TVRMPolygon2d& polygon = set_.Items()[i];
        const int n = polygon.GetEdgeCount();
        ring.edges.resize(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            TVRMRingEdge& at = ring.edges[static_cast<size_t>(k)];
            at.edge = polygon.GetEdge(k);
            at.d = at.edge.GetArcData();
            at.box = LineBox(at.edge, at.d);
            if (at.d.valid) {
                at.middle = LineMiddle(at.edge, at.d);
                at.hasMiddle = true;
            }
            ring.box.Add(at.box);
        }
        ring.done = true;
    }
    box = ring.box;
    return ring.edges;
}

int PointPositionIn(const TVRMPoint2d& p, const TVRMMultiPolygon2d& set, TVRMArcRingEdges& arcEdges, double tol)
{
    int winding = 0;
    // Each ring's edges with their arc data worked out once for both tests.
    thread_local std::vector<TVRMRingEdge> straight;
    const std::vector<TVRMPolygon2d>& rings = set.Items();
    for (size_t r = 0; r < rings.size(); ++r) {
        const TVRMPolygon2d& ring = rings[r];
        const int n = ring.GetEdgeCount();
        if (n == 0) {
            if (OnRingBoundary(p, ring, tol))
                return 1;
            if (InsideRing(p, ring))
                winding += ring.IsHole() ? -1 : 1;
            continue;
        }
        const bool arcs = std::any_of(ring.Vertices().begin(), ring.Vertices().end(),
                                      [](const TVRMVertex2d& v) { return v.IsArc(); });
        TVRMBox2d box;
        const std::vector<TVRMRingEdge>* edges = &straight;
        if (arcs) {
            edges = &arcEdges.Of(r, box);
        } else {
            // A ring of straight edges is passed over when the point lies below or above its
            // corners by more than tol: not on an edge, and no edge crosses the point's level.
            // So too when it lies left or right of them by more than tol and more than the
            // rounding of a crossing's x (a few units in the last place of the coordinates):
            // the edges crossing its level, an even number, all lie on one side of it.
            double low = HUGE_VAL, high = -HUGE_VAL, left = HUGE_VAL, right = -HUGE_VAL;
            for (const TVRMVertex2d& v : ring.Vertices()) {
                low = std::min(low, v.pt.y);
                high = std::max(high, v.pt.y);
                left = std::min(left, v.pt.x);
                right = std::max(right, v.pt.x);
            }
            if (tol >= 0.0 && (p.y < low - tol || p.y > high + tol))
                continue;
            const double margin = std::max(tol, 1e-12 * (std::abs(left) + std::abs(right) + std::abs(p.x)));
            if (p.x < left - margin || p.x > right + margin)
                continue;
            box = ring.Box();
            straight.resize(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                TVRMRingEdge& at = straight[static_cast<size_t>(i)];
                at.edge = ring.GetEdge(i);
                at.d = at.edge.GetArcData();
            }
        }
        const auto edgeAt = [edges](int i) -> const TVRMRingEdge& { return (*edges)[static_cast<size_t>(i)]; };
        if (OnEdges(p, box, n, edgeAt, tol))
            return 1;
        if (InsideEdges(p, n, edgeAt))
            winding += ring.IsHole() ? -1 : 1;
    }
    return winding > 0 ? 0 : 2;
}

int TVRMPositionFunc2d::PolyPolyPosition(const TVRMPolygon2d& a, const TVRMPolygon2d& b, double tol)
{
    return OnSetsOf(a, b,
                    [tol](const auto& setA, const auto& setB) { return MultiPolyMultiPolyPosition(setA, setB, tol); });
}

int TVRMPositionFunc2d::PolyMultiPolyPosition(const TVRMPolygon2d& a, const TVRMMultiPolygon2d& b, double tol)
{
    TVRMMultiPolygon2d setA;
    setA.Add(a);
    return MultiPolyMultiPolyPosition(setA, b, tol);
}

int TVRMPositionFunc2d::MultiPolyMultiPolyPosition(const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d& b, double tol)
{
    if (!a.Box().Meets(b.Box(), tol))
        return 0;
    if (HasSubstance(*TVRMIntersectFunc2d::IntPolygon(a, b), tol)) {
        const bool restA = HasSubstance(*TVRMIntersectFunc2d::SyncSubPolygon(a, b), tol);
        const bool restB = HasSubstance(*TVRMIntersectFunc2d::SyncSubPolygon(b, a), tol);
        if (!restA && !restB)
            return 7;
        if (!restA)
            return 3;
        if (!restB)
            return 4;
        return 1;
    }
    return BoundariesMeet(a, b, tol) ? 2 : 0;
}

bool TVRMPositionFunc2d::PolysMeet(const TVRMPolygon2d& a, const TVRMPolygon2d& b, double tol)
{
    return OnSetsOf(a, b, [tol](const auto& setA, const auto& setB) { return MultiPolysMeet(setA, setB, tol); });
}

bool TVRMPositionFunc2d::MultiPolysMeet(const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d& b, double tol)
{
    // The position is not 0 when the common part has substance or the boundaries meet: the
    // second is asked first, as it needs no boolean (a round column's plan goes through its
    // chords in one), and the common part of plans whose boundaries stay apart is one lying
    // in the other or none, where the boolean passes a ring with arcs whole. Plans the boolean
    // would refuse (coordinates not finite or out of its range) go the position's way.
    // The boxes are found once: a round column's plan works out the box of each arc edge.
    const TVRMBox2d boxA = a.Box(), boxB = b.Box();
    if (!boxA.Meets(boxB, tol))
        return false;
    if (!WellWithinRange(a, boxA) || !WellWithinRange(b, boxB))
        return MultiPolyMultiPolyPosition(a, b, tol) != 0;
    return BoundariesMeet(a, b, tol, &boxA, &boxB) || HasSubstance(*TVRMIntersectFunc2d::IntPolygon(a, b), tol);
}

int TVRMPositionFunc2d::LineMultiPolyPosition(const TVRMCustomLine2d& line, const TVRMMultiPolygon2d& set, double tol)
{
    bool in = false, on = false, out = false;
    for (const TVRMSplitPiece& piece : SplitLineBySet(line, set, tol)) {
        in = in || piece.position == 0;
        on = on || piece.position == 1;
        out = out || piece.position == 2;
    }
    if (in)
        return out ? 4 : 5;
    if (on)
        return 3;
    std::vector<TVRMPoint2d> points;
    return TVRMIntersectFunc2d::Intersect(line, set, points, tol) > 0 ? 2 : 0;
}

void TVRMPositionFunc2d::SortPoint(std::vector<TVRMPoint2d>& points, const TVRMCustomLine2d& line)
{
    std::stable_sort(points.begin(), points.end(), [&line](const TVRMPoint2d& p, const TVRMPoint2d& q) {
        return line.LengthAtPoint(p) < line.LengthAtPoint(q);
    });
}
