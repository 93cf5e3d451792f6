// A member given as an extruded section (a steel section converted to triangles: two end caps of
// many triangles in parallel planes, long side faces between them) taken off a wall it lies in or
// enters, without the general engine: each face of the wall that the member passes through loses
// the member's section, each face the member lies flush with loses the member's side in it, and
// the member's sides (and its ends within the wall) line the hole. Only where the wall's faces
// near the member are plainly such faces: anything else is left to the general boolean.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"

namespace vrm3d {

struct TExtrudedMember {
    int axis = 0;           // the coordinate axis the sides run along
    double t0 = 0, t1 = 0;  // the ends' planes on that axis, t0 < t1
    // The section in the two axes after `axis` in turn, counter-clockwise seen from +axis; per
    // edge (ring[i] to the next), the first face of the member on it.
    std::vector<TPoint2> ring;
    std::vector<int> side;
    int end0 = -1, end1 = -1;  // the first face of each end
    TPoint2 lo, hi;            // the section's box
    double area = 0;
};

namespace {

constexpr size_t kMinMemberFaces = kMeshFaces;  // a member of few faces costs the engine little
// Faces of the wall this near the member's box are looked at; the member's box is met within it.
constexpr double kNear = 10 * kMergeTol;

int AxisAfter(int axis, int n)
{
    return (axis + n) % 3;
}

TVRMPoint3d Lift(const TPoint2& p, int axis, double t)
{
    TVRMPoint3d q;
    q[axis] = t;
    q[AxisAfter(axis, 1)] = p.x;
    q[AxisAfter(axis, 2)] = p.y;
    return q;
}

bool SamePoint(const TPoint2& p, const TPoint2& q)
{
    return p.x == q.x && p.y == q.y;
}

bool Relative(double x, double y, double tol)
{
    return std::fabs(x - y) <= tol * std::max(std::fabs(x), std::fabs(y));
}

// The faces of a solid read as a section extruded along `axis` between t0 and t1: every face an
// end (all corners in one end plane, facing out along the axis) or a side (its corners over two
// points of the section, facing out across the axis), and the sides chained into rings, each run
// with the solid on its left (a hole's ring clockwise). The first ring starts at the least corner.
struct TSectionRings {
    std::vector<std::vector<TPoint2>> rings;
    std::vector<std::vector<int>> sides;  // per edge of a ring (ring[i] to the next), its first face
    int end0 = -1, end1 = -1;             // the first face of each end
    double ends[2] = {0, 0};              // the ends' areas
    double sideArea = 0;
    std::vector<std::array<TPoint2, 2>> runs;  // per face of a side, its edge of the section as run
};

// False when a face is neither an end nor a side, when two sides leave one corner of the section or
// when they do not close into rings.
bool SectionRings(const TVRMPolyhedron3d& solid, int axis, double t0, double t1, TSectionRings& out)
{
    const int u = AxisAfter(axis, 1), v = AxisAfter(axis, 2);
    struct TSide {
        TPoint2 from, to;
        int face;
    };
    std::vector<TSide> sides;
    std::vector<TPoint2> flat;
    out.runs.assign(static_cast<size_t>(solid.GetFaceCount()), {});
    for (int i = 0; i < solid.GetFaceCount(); ++i) {
        const TVRMFace3d& f = solid.GetFace(i);
        const TVRMLoop3d& loop = f.GetLoop(0);
        bool at0 = true, at1 = true;
        for (const auto& p : loop)
            at0 = at0 && p[axis] == t0, at1 = at1 && p[axis] == t1;
        if (at0 || at1) {
            flat.clear();
            for (const auto& p : loop)
                flat.push_back({p[u], p[v]});
            const double area = SignedArea2(flat);
            if (at0 ? !(area < 0) : !(area > 0))
                return false;
            out.ends[at1 ? 1 : 0] += std::fabs(area);
            int& first = at1 ? out.end1 : out.end0;
            if (first < 0)
                first = i;
            continue;
        }
        TPoint2 p{loop[0][u], loop[0][v]}, q = p;
        for (const auto& c : loop) {
            const TPoint2 s{c[u], c[v]};
            if (SamePoint(s, p) || SamePoint(s, q))
                continue;
            if (!SamePoint(q, p))
                return false;  // over a third point: no side along the axis
            q = s;
        }
        if (SamePoint(p, q))
            return false;
        // Run counter-clockwise, the section's edge has the outward normal on its right.
        const TVRMVector3d& n = f.GetNormal();
        const double du = q.x - p.x, dv = q.y - p.y;
        const double right = dv * n[u] - du * n[v];
        if (std::fabs(right) < 0.5 * std::hypot(du, dv) || std::fabs(n[axis]) > 1e-9)
            return false;
        if (right < 0)
            std::swap(p, q);
        sides.push_back({p, q, i});
        out.runs[static_cast<size_t>(i)] = {p, q};
        out.sideArea += f.GetPlanarArea();
    }
    if (sides.size() < 3 || out.end0 < 0 || out.end1 < 0)
        return false;
    // The two triangles of a side give one edge of the section; its first face stands for it.
    auto before = [](const TSide& x, const TSide& y) {
        return std::tie(x.from.x, x.from.y, x.to.x, x.to.y, x.face) <
               std::tie(y.from.x, y.from.y, y.to.x, y.to.y, y.face);
    };
    std::sort(sides.begin(), sides.end(), before);
    sides.erase(
        std::unique(sides.begin(), sides.end(),
                    [](const TSide& x, const TSide& y) { return SamePoint(x.from, y.from) && SamePoint(x.to, y.to); }),
        sides.end());
    for (size_t i = 1; i < sides.size(); ++i)
        if (SamePoint(sides[i - 1].from, sides[i].from))
            return false;  // two edges leave one corner
    auto next = [&sides](const TPoint2& p) -> const TSide* {
        const auto it = std::lower_bound(sides.begin(), sides.end(), p, [](const TSide& s, const TPoint2& x) {
            return std::tie(s.from.x, s.from.y) < std::tie(x.x, x.y);
        });
        return it != sides.end() && SamePoint(it->from, p) ? &*it : nullptr;
    };
    std::vector<char> chained(sides.size(), 0);
    size_t count = 0;
    for (size_t first = 0; first < sides.size(); ++first) {
        if (chained[first])
            continue;
        std::vector<TPoint2>& ring = out.rings.emplace_back();
        std::vector<int>& faces = out.sides.emplace_back();
        const TSide* s = &sides[first];
        do {
            chained[static_cast<size_t>(s - sides.data())] = 1;
            ring.push_back(s->from);
            faces.push_back(s->face);
            s = next(s->to);
        } while (s && !chained[static_cast<size_t>(s - sides.data())]);
        if (s != &sides[first])
            return false;  // open, or run into another ring
        count += ring.size();
    }
    return count == sides.size();
}

// The member along `axis` between t0 and t1, when its faces make a section of one ring
// (SectionRings) and the ends and sides have the areas that ring gives them.
std::shared_ptr<const TExtrudedMember> DescribeAlong(const TVRMPolyhedron3d& solid, int axis, double t0, double t1)
{
    TSectionRings section;
    if (!SectionRings(solid, axis, t0, t1, section) || section.rings.size() != 1)
        return nullptr;
    auto m = std::make_shared<TExtrudedMember>();
    m->axis = axis, m->t0 = t0, m->t1 = t1;
    m->end0 = section.end0, m->end1 = section.end1;
    m->ring = std::move(section.rings[0]);
    m->side = std::move(section.sides[0]);
    double perimeter = 0;
    m->lo = m->hi = m->ring[0];
    for (size_t i = 0; i < m->ring.size(); ++i) {
        const TPoint2 &from = m->ring[i], &to = m->ring[(i + 1) % m->ring.size()];
        perimeter += std::hypot(to.x - from.x, to.y - from.y);
        m->lo = {std::min(m->lo.x, from.x), std::min(m->lo.y, from.y)};
        m->hi = {std::max(m->hi.x, from.x), std::max(m->hi.y, from.y)};
    }
    m->area = SignedArea2(m->ring);
    constexpr double kTol = 1e-9;
    if (!(m->area > 0) || !Relative(section.ends[0], m->area, kTol) || !Relative(section.ends[1], m->area, kTol) ||
        !Relative(section.sideArea, perimeter * (t1 - t0), kTol))
        return nullptr;
    return m;
}

// The planes of the ends of a solid that may be a section extruded along `axis`: the two values
// the axis coordinate of every corner takes, false when it takes another number of them.
bool EndsAlong(const TVRMPolyhedron3d& solid, int axis, double& t0, double& t1)
{
    const double first = solid.GetFace(0).GetLoop(0)[0][axis];
    double second = first;
    for (const auto& f : solid.GetFaces())
        for (const auto& p : f.GetLoop(0)) {
            const double c = p[axis];
            if (c == first || c == second)
                continue;
            if (second != first)
                return false;
            second = c;
        }
    t0 = std::min(first, second), t1 = std::max(first, second);
    return second != first;
}

// Whether a solid may be read as a section extruded along an axis: enough faces, each of one loop
// and flat.
bool MayBeMember(const TVRMPolyhedron3d& solid)
{
    if (solid.GetFaces().size() < kMinMemberFaces)
        return false;
    for (const auto& f : solid.GetFaces())
        if (f.GetArc() || f.GetArcArea() != 0 || f.GetArcVolume() != 0 || f.GetLoopCount() != 1)
            return false;
    return true;
}

std::shared_ptr<const TExtrudedMember> DescribeMember(const TVRMPolyhedron3d& solid)
{
    if (!MayBeMember(solid))
        return nullptr;
    // The axis: the coordinate that takes two values only (the ends' planes).
    for (int axis = 0; axis < 3; ++axis)
        if (double t0 = 0, t1 = 0; EndsAlong(solid, axis, t0, t1))
            if (auto m = DescribeAlong(solid, axis, t0, t1))
                return m;
    return nullptr;
}

// Segments p-q and r-s cross at a point inside both. A corner off the other's line by no more
// than rounding (a point worked out on an oblique face) counts as on it.
bool Crossing(const TPoint2& p, const TPoint2& q, const TPoint2& r, const TPoint2& s)
{
    if (std::max(p.x, q.x) < std::min(r.x, s.x) || std::max(r.x, s.x) < std::min(p.x, q.x) ||
        std::max(p.y, q.y) < std::min(r.y, s.y) || std::max(r.y, s.y) < std::min(p.y, q.y))
        return false;
    const double scale = (std::fabs(q.x - p.x) + std::fabs(q.y - p.y)) * (std::fabs(s.x - r.x) + std::fabs(s.y - r.y));
    auto sign = [scale](double d) { return std::fabs(d) <= 1e-12 * scale ? 0 : d > 0 ? 1 : -1; };
    const int d1 = sign(Cross2(p, q, r)), d2 = sign(Cross2(p, q, s)), d3 = sign(Cross2(r, s, p)),
              d4 = sign(Cross2(r, s, q));
    return d1 * d2 < 0 && d3 * d4 < 0;
}

// The face `f` less the regions `cut` (loops in its plane, each facing as the face does), into
// `pieces`; false unless each region lies within the face, meeting its edges only along them or
// at corners.
bool CutAway(const TVRMFace3d& f, const std::vector<TVRMLoop3d>& cut, std::vector<TVRMFace3d>& pieces)
{
    const TFrame frame(f.GetNormal());
    auto flat = [&frame](const TVRMLoop3d& loop) {
        std::vector<TPoint2> ring;
        ring.reserve(loop.size());
        for (const auto& p : loop)
            ring.push_back(frame.To2d(p));
        return ring;
    };
    std::vector<std::vector<TPoint2>> face, regions;
    for (const auto& l : f.GetLoops())
        face.push_back(flat(l));
    for (const auto& l : cut)
        regions.push_back(flat(l));
    constexpr double kOn = 1e-9;
    bool inside = false;
    for (const auto& r : regions)
        for (size_t i = 0; i < r.size(); ++i) {
            const TPoint2& p = r[i];
            const TPoint2& q = r[(i + 1) % r.size()];
            const TPoint2 mid{(p.x + q.x) / 2, (p.y + q.y) / 2};
            const int at = PointInLoops2(mid, face, kOn);
            if (at == 2 || PointInLoops2(p, face, kOn) == 2)
                return false;
            inside = inside || at == 0;
            for (const auto& g : face)
                for (size_t j = 0; j < g.size(); ++j)
                    if (Crossing(p, q, g[j], g[(j + 1) % g.size()]))
                        return false;
        }
    if (!inside)
        return false;
    // No corner or edge of the face within a region (a hole of the face left by an earlier cut).
    for (const auto& g : face)
        for (size_t j = 0; j < g.size(); ++j) {
            const TPoint2& p = g[j];
            const TPoint2& q = g[(j + 1) % g.size()];
            const TPoint2 mid{(p.x + q.x) / 2, (p.y + q.y) / 2};
            for (const auto& r : regions)
                if (PointInRing2(p, r, kOn) == 0 || PointInRing2(mid, r, kOn) == 0)
                    return false;
        }
    std::vector<TEdge3> edges;
    for (const auto& l : f.GetLoops())
        for (size_t i = 0; i < l.size(); ++i)
            edges.push_back({l[i], l[(i + 1) % l.size()]});
    for (const auto& l : cut)
        for (size_t i = 0; i < l.size(); ++i)
            edges.push_back({l[(i + 1) % l.size()], l[i]});
    return BuildFacesFromEdges(edges, f.GetPlane(), f.GetTag(), pieces, true);
}

// Area and centroid of a ring.
void Moments(const std::vector<TPoint2>& ring, double& area, TPoint2& centre)
{
    double twice = 0, cx = 0, cy = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const TPoint2& p = ring[i];
        const TPoint2& q = ring[(i + 1) % ring.size()];
        const double w = p.x * q.y - q.x * p.y;
        twice += w, cx += (p.x + q.x) * w, cy += (p.y + q.y) * w;
    }
    area = twice / 2;
    centre = {cx / (3 * twice), cy / (3 * twice)};
}

// The side p, q, r, s (run so that it faces out of the member), or turned to face into it.
TVRMLoop3d Quad(const TVRMPoint3d& p, const TVRMPoint3d& q, const TVRMPoint3d& r, const TVRMPoint3d& s, bool reversed)
{
    return reversed ? TVRMLoop3d{s, r, q, p} : TVRMLoop3d{p, q, r, s};
}

}  // namespace

namespace {

// Whether the rings of a section are simple and apart: no two edges meet but neighbours of one ring
// at their corner, and no corner turns back on its edge. The edges are swept along the coordinate
// of the section's longer extent, each against those whose boxes meet its own.
bool RingsApart(const std::vector<std::vector<TPoint2>>& rings, TTurn turn)
{
    struct TEdge {
        double lo, hi;  // along the sweep
        uint32_t ring, at;
    };
    // Swept along the coordinate of the longer extent.
    double lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (const std::vector<TPoint2>& ring : rings)
        for (const TPoint2& p : ring) {
            lo[0] = std::min(lo[0], p.x), hi[0] = std::max(hi[0], p.x);
            lo[1] = std::min(lo[1], p.y), hi[1] = std::max(hi[1], p.y);
        }
    const bool alongX = hi[0] - lo[0] >= hi[1] - lo[1];
    const auto along = [alongX](const TPoint2& p) { return alongX ? p.x : p.y; };
    const auto across = [alongX](const TPoint2& p) { return alongX ? p.y : p.x; };
    std::vector<TEdge> edges;
    for (uint32_t k = 0; k < rings.size(); ++k) {
        const std::vector<TPoint2>& ring = rings[k];
        const size_t n = ring.size();
        if (n < 3)
            return false;
        for (size_t i = 0; i < n; ++i) {
            const TPoint2& p = ring[i];
            const TPoint2& q = ring[(i + 1) % n];
            const TPoint2& r = ring[(i + 2) % n];
            // In line, the next edge goes on the way this one runs (the signs of differences are exact).
            if (turn(p, q, r) == 0 &&
                (p.x != q.x ? (q.x > p.x) != (r.x > q.x) || r.x == q.x : (q.y > p.y) != (r.y > q.y) || r.y == q.y))
                return false;
            edges.push_back({std::min(along(p), along(q)), std::max(along(p), along(q)), k, static_cast<uint32_t>(i)});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const TEdge& a, const TEdge& b) { return a.lo < b.lo; });
    for (size_t i = 0; i < edges.size(); ++i) {
        const TEdge& e = edges[i];
        const std::vector<TPoint2>& er = rings[e.ring];
        const TPoint2& p = er[e.at];
        const TPoint2& q = er[(e.at + 1) % er.size()];
        for (size_t j = i + 1; j < edges.size() && edges[j].lo <= e.hi; ++j) {
            const TEdge& f = edges[j];
            const std::vector<TPoint2>& fr = rings[f.ring];
            if (f.ring == e.ring && (f.at == (e.at + 1) % er.size() || e.at == (f.at + 1) % er.size()))
                continue;  // neighbours at their corner
            const TPoint2& r = fr[f.at];
            const TPoint2& t = fr[(f.at + 1) % fr.size()];
            if (std::max(across(p), across(q)) < std::min(across(r), across(t)) ||
                std::max(across(r), across(t)) < std::min(across(p), across(q)))
                continue;
            // Apart: both corners of one edge on one side of the other's line.
            if (turn(p, q, r) * turn(p, q, t) <= 0 && turn(r, t, p) * turn(r, t, q) <= 0)
                return false;
        }
    }
    return true;
}

// How many times the ring winds counter-clockwise around a point not on it, exactly.
int Winding(const std::vector<TPoint2>& ring, const TPoint2& p, TTurn turn)
{
    int winding = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const TPoint2& a = ring[i];
        const TPoint2& b = ring[(i + 1) % ring.size()];
        if (a.y <= p.y) {
            if (b.y > p.y && turn(a, b, p) > 0)
                ++winding;
        } else if (b.y <= p.y && turn(a, b, p) < 0) {
            --winding;
        }
    }
    return winding;
}

// Whether apart rings, each with the solid on its left, bound a region of the plane once: every
// point lies within one more counter-clockwise ring than clockwise ones, or as many. Beside a
// counter-clockwise ring the other rings wind round it nowhere; beside a clockwise one (a hole)
// once. A ring's turn is the turn at its least corner, exactly.
bool RingsBoundOnce(const std::vector<std::vector<TPoint2>>& rings, TTurn turn)
{
    if (rings.size() > 256)
        return false;  // left to the general test
    for (size_t k = 0; k < rings.size(); ++k) {
        const std::vector<TPoint2>& ring = rings[k];
        const size_t n = ring.size();
        size_t least = 0;
        for (size_t i = 1; i < n; ++i)
            if (std::tie(ring[i].x, ring[i].y) < std::tie(ring[least].x, ring[least].y))
                least = i;
        const int own = turn(ring[(least + n - 1) % n], ring[least], ring[(least + 1) % n]);
        int around = 0;
        for (size_t other = 0; other < rings.size(); ++other)
            if (other != k)
                around += Winding(rings[other], ring[0], turn);
        if (own == 0 || around != (own > 0 ? 0 : 1))
            return false;
    }
    return true;
}

}  // namespace

// A solid read as a section extruded along an axis crosses itself nowhere when its section's rings
// are apart and bound a region once, each end is triangles that turn the end's way and are run
// along the rings where they meet them, each side is two triangles that halve it, and every edge
// is run once each way. The triangles of an end then cover the section once (they add up to the
// rings' winding), meet its sides only along the rings, and the sides meet only at the edges
// along the axis they share.
bool MemberCrossesNowhere(const TVRMPolyhedron3d& solid, TTurn turn)
{
    TSectionRings section;
    if (!MayBeMember(solid))
        return false;
    int k = 0;
    double t0 = 0, t1 = 0;
    for (; k < 3; ++k)
        if (EndsAlong(solid, k, t0, t1) && SectionRings(solid, k, t0, t1, section))
            break;
    if (k == 3)
        return false;
    if (!RingsApart(section.rings, turn) || !RingsBoundOnce(section.rings, turn))
        return false;
    const int u = AxisAfter(k, 1), v = AxisAfter(k, 2);
    // Every face a triangle: on an end, turning the end's way for certain; on a side, one of the
    // side's two halves, the other half its neighbour. Edges are keyed by their corners' indexes.
    std::vector<TVRMPoint3d> points;
    std::vector<uint32_t> corners;
    for (const auto& f : solid.GetFaces())
        if (f.GetLoop(0).size() != 3)
            return false;
    if (!IndexCorners(solid, points, corners))
        return false;
    const auto edgeKey = [](uint32_t from, uint32_t to) { return uint64_t{from} << 32 | to; };
    std::vector<uint64_t> edges;
    edges.reserve(corners.size());
    for (size_t at = 0; at < corners.size(); at += 3) {
        const TVRMLoop3d& l = solid.GetFace(static_cast<int>(at / 3)).GetLoop(0);
        const uint32_t* c = &corners[at];
        if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0])
            return false;
        const bool end = l[0][k] == l[1][k] && l[1][k] == l[2][k];
        if (end && turn({l[0][u], l[0][v]}, {l[1][u], l[1][v]}, {l[2][u], l[2][v]}) != (l[0][k] == t1 ? 1 : -1))
            return false;
        for (int i = 0; i < 3; ++i)
            edges.push_back(edgeKey(c[i], c[(i + 1) % 3]));
    }
    // Closed: each edge run once each way (the edges in order are the edges run back in order,
    // and no edge comes twice).
    std::vector<uint64_t> back(edges.size());
    std::transform(edges.begin(), edges.end(), back.begin(), [](uint64_t e) { return e << 32 | e >> 32; });
    SortEdgeKeys(edges, points.size());
    SortEdgeKeys(back, points.size());
    if (edges != back || std::adjacent_find(edges.begin(), edges.end()) != edges.end())
        return false;
    // Each side of two triangles that halve it along one diagonal.
    std::vector<std::pair<std::array<double, 4>, const TVRMLoop3d*>> sides;
    for (const auto& f : solid.GetFaces()) {
        const TVRMLoop3d& l = f.GetLoop(0);
        if (l[0][k] == l[1][k] && l[1][k] == l[2][k])
            continue;
        TPoint2 p{l[0][u], l[0][v]}, q = p;
        for (const auto& c : l)
            if (c[u] != p.x || c[v] != p.y)
                q = {c[u], c[v]};
        if (std::tie(q.x, q.y) < std::tie(p.x, p.y))
            std::swap(p, q);
        sides.push_back({{p.x, p.y, q.x, q.y}, &l});
        // Along an end, against the way the end runs there: at the far end from the section
        // edge's end back to its start, at the near end from its start on.
        const std::array<TPoint2, 2>& run = section.runs[static_cast<size_t>(&f - solid.GetFaces().data())];
        for (int i = 0; i < 3; ++i) {
            const TVRMPoint3d &a = l[i], &b = l[(i + 1) % 3];
            if (a[k] != b[k])
                continue;
            const TPoint2 &from = a[k] == t1 ? run[1] : run[0], &to = a[k] == t1 ? run[0] : run[1];
            if (a[u] != from.x || a[v] != from.y || b[u] != to.x || b[v] != to.y)
                return false;
        }
    }
    std::sort(sides.begin(), sides.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < sides.size(); i += 2) {
        const std::array<double, 4>& at = sides[i].first;
        if (i + 1 == sides.size() || sides[i + 1].first != at || (i + 2 < sides.size() && sides[i + 2].first == at))
            return false;
        // The corner each leaves out: opposite corners of the side (other end, other point).
        auto omitted = [&](const TVRMLoop3d& l) {
            int seen = 0;
            for (const auto& c : l)
                seen |= 1 << ((c[u] == at[0] && c[v] == at[1] ? 0 : 2) + (c[k] == t0 ? 0 : 1));
            return 15 & ~seen;
        };
        const int x = omitted(*sides[i].second), y = omitted(*sides[i + 1].second);
        if (x != 1 && x != 2 && x != 4 && x != 8)
            return false;
        if ((x | y) != 9 && (x | y) != 6)
            return false;
    }
    return true;
}

namespace {

// A face of the wall that the member passes through between its ends, and where the line along
// the axis through a point of the section meets its plane. A slanting face (a mitred wall end)
// may pass through the member's end (`kinked`): part of the end lies within the wall, or the
// member reaches into the wall by part of its section only (`partial`, the face's plane passing
// through the member's other end).
struct TAcross {
    int face = -1;
    bool leave = false;   // the member leaves the wall by it (its normal along the axis)
    bool square = false;  // square to the axis: met at one level
    bool kinked = false, partial = false;
    double line = 0;  // the end of the member the face's plane passes through, when kinked
    double level = 0, d = 0;
    TVRMVector3d normal;
    int k = 0, u = 1, v = 2;
    double At(const TPoint2& p) const { return square ? level : (d - normal[u] * p.x - normal[v] * p.y) / normal[k]; }
};

// A corner of the section, with the points where a kinked face's plane passes through the
// member's end inserted on its edges: the section edge it lies on, the kinked face's line it lies
// on (0 entering, 1 leaving, -1 none), and where the member enters and leaves the wall along it.
struct TCorner {
    TPoint2 p;
    int edge = 0, on = -1;
    double enter = 0, leave = 0;
};

}  // namespace

bool MemberBoolean(const TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, int kind, TVRMPolyhedron3d& result)
{
    if (kind == CVRMBoolUnion || b.GetFaces().size() < kMinMemberFaces)
        return false;
    std::shared_ptr<const TExtrudedMember> own;
    const TSolidCache* cache = CacheOf(b).get();
    const TExtrudedMember* m = cache ? cache->Member(b, DescribeMember) : (own = DescribeMember(b)).get();
    if (!m)
        return false;
    const int k = m->axis, u = AxisAfter(k, 1), v = AxisAfter(k, 2);
    const std::vector<TPoint2>& ring = m->ring;
    const size_t n = ring.size();
    const TVRMPoint3d lo = Lift(m->lo, k, m->t0), hi = Lift(m->hi, k, m->t1);
    // A wall whose box only touches the member's (a wall standing on the member's top) keeps all
    // of itself: nothing of one lies within the other.
    const TVRMBox3d boxA = MeasureOf(a).box;
    for (int c = 0; c < 3; ++c)
        if (boxA.min[c] >= hi[c] || boxA.max[c] <= lo[c]) {
            if (kind == CVRMBoolSubtract)
                result = a;
            else
                result.Clear();
            return true;
        }
    // The faces of the wall near the member: each in a plane that the member passes through
    // (across), or in the plane of one of its sides, the wall beyond it (flush) or the member
    // outside against it.
    struct TFlush {
        int face, axis;
        double at;
    };
    std::vector<TFlush> flush;
    const TAcross* enter = nullptr;
    const TAcross* leave = nullptr;
    TAcross found[2];
    bool against = false;
    for (int i = 0; i < a.GetFaceCount(); ++i) {
        const TVRMFace3d& f = a.GetFace(i);
        TVRMBox3d box;
        for (const auto& l : f.GetLoops())
            for (const auto& p : l)
                box.Extend(p);
        bool meets = true;
        for (int c = 0; c < 3; ++c)
            meets = meets && box.min[c] <= hi[c] + kNear && box.max[c] >= lo[c] - kNear;
        if (!meets)
            continue;
        if (f.GetArc() || f.GetArcArea() != 0 || f.GetArcVolume() != 0)
            return false;
        const TVRMVector3d& normal = f.GetNormal();
        int j = 0;
        while (j < 3 && box.min[j] != box.max[j])
            ++j;
        if (j != k && j < 3) {
            const TPoint2& beyond = normal[j] > 0 ? m->hi : m->lo;
            const TPoint2& before = normal[j] > 0 ? m->lo : m->hi;
            if (box.min[j] == (j == u ? beyond.x : beyond.y))
                flush.push_back({i, j, box.min[j]});
            else if (box.min[j] == (j == u ? before.x : before.y))
                against = true;
            else
                return false;
            continue;
        }
        // Across the axis: square to it, or slanting (not too flat to it).
        TAcross x;
        x.face = i, x.leave = normal[k] > 0, x.square = j == k, x.level = box.min[k];
        x.normal = normal, x.d = normal.InnerProduct(f.GetPlane().GetBasePoint()), x.k = k, x.u = u, x.v = v;
        if (!x.square && !(std::fabs(normal[k]) > 0.1))
            return false;
        // Per corner of the section: the plane beyond the member's end (the member's end there
        // within the wall), between its ends, or short of its other end (the member there
        // wholly outside the wall).
        int within = 0, crossing = 0, outside = 0;
        for (const auto& p : ring) {
            const double t = x.At(p);
            if (x.leave ? t > m->t1 + kNear : t < m->t0 - kNear)
                ++within;
            else if (t > m->t0 + kNear && t < m->t1 - kNear)
                ++crossing;
            else if (x.leave ? t < m->t0 - kNear : t > m->t1 + kNear)
                ++outside;
            else
                return false;
        }
        if (crossing == 0 && outside == 0)
            continue;  // the member lies wholly on the wall's side of the face's plane, clear of it
        if (crossing == 0 || (within > 0 && outside > 0))
            return false;
        x.kinked = within > 0 || outside > 0;
        x.partial = outside > 0;
        x.line = x.leave != x.partial ? m->t1 : m->t0;
        TAcross& slot = found[x.leave ? 1 : 0];
        if (slot.face >= 0)
            return false;  // two faces it enters by, or leaves by
        slot = x;
        (x.leave ? leave : enter) = &slot;
    }
    if (against) {
        // The member lies against the wall's faces from outside: the wall keeps all of itself.
        if (enter || leave || !flush.empty())
            return false;
        if (kind == CVRMBoolSubtract)
            result = a;
        else
            result.Clear();
        return true;
    }
    if (!enter && !leave && flush.empty())
        return false;  // wholly within the wall: a hollow in it
    if ((enter && enter->partial && leave) || (leave && leave->partial && enter))
        return false;
    auto samePlane = [](const TFlush& x, const TFlush& y) { return x.axis == y.axis && x.at == y.at; };
    std::sort(flush.begin(), flush.end(),
              [](const TFlush& x, const TFlush& y) { return std::tie(x.axis, x.at) < std::tie(y.axis, y.at); });
    if (std::adjacent_find(flush.begin(), flush.end(), samePlane) != flush.end())
        return false;  // a plane of several faces along the member
    // The section's corners, and where a kinked face's plane passes through the member's end
    // on its edges.
    const TAcross* by[2] = {enter, leave};
    const double ends[2] = {m->t0, m->t1};
    std::vector<TCorner> corners;
    corners.reserve(n + 8);
    std::vector<std::pair<double, int>> cuts;
    for (size_t i = 0; i < n; ++i) {
        const TPoint2& p = ring[i];
        const TPoint2& q = ring[(i + 1) % n];
        corners.push_back({p, static_cast<int>(i)});
        cuts.clear();
        for (int w = 0; w < 2; ++w)
            if (by[w] && by[w]->kinked) {
                const double tp = by[w]->At(p) - by[w]->line, tq = by[w]->At(q) - by[w]->line;
                if ((tp < 0) != (tq < 0))
                    cuts.push_back({tp / (tp - tq), w});
            }
        std::sort(cuts.begin(), cuts.end());
        for (const auto& [along, w] : cuts)
            corners.push_back({{p.x + (q.x - p.x) * along, p.y + (q.y - p.y) * along}, static_cast<int>(i), w});
    }
    const size_t nc = corners.size();
    // Per corner: where the member enters and leaves the wall along it; none of it within the
    // wall there (a partial face), or none where the face's line runs.
    const bool partial = (enter && enter->partial) || (leave && leave->partial);
    std::vector<char> within(nc, 1);
    for (size_t c = 0; c < nc; ++c) {
        TCorner& x = corners[c];
        x.enter = !enter ? m->t0 : x.on == 0 ? enter->line : std::max(m->t0, enter->At(x.p));
        x.leave = !leave ? m->t1 : x.on == 1 ? leave->line : std::min(m->t1, leave->At(x.p));
        if (x.on >= 0 && by[x.on]->partial)
            within[c] = 0;
        else if (partial && x.leave < x.enter - kNear)
            within[c] = 0;
        else if (!(x.enter < x.leave - kNear))
            return false;  // the faces it enters and leaves by meet within it
    }
    // A kinked face's two sides of its line through the member's end, as loops of corners: where
    // the face bounds the member within the wall (the face loses it), and where the member's end
    // does. The line runs through the section where the face's plane meets the end's; along it,
    // in turn, pieces of the line lie within the section and without.
    auto split = [&](int w, bool plane, std::vector<std::vector<int>>& loops) {
        const TAcross& x = *by[w];
        // The face's side of the line: the plane beyond the member's first end, short of its last.
        const double sense = x.line == m->t0 ? 1 : -1;
        auto side = [&](const TCorner& c) { return c.on == w ? 0 : (x.At(c.p) - x.line) * sense > 0 ? 1 : -1; };
        for (const auto& c : corners)
            if (c.on != w && std::fabs(x.At(c.p) - x.line) <= kNear)
                return false;  // the other face's line meets this one on the section's edge
        const int keep = plane ? 1 : -1;
        std::vector<int> next(nc, -1);
        for (size_t c = 0; c < nc; ++c) {
            const size_t d = (c + 1) % nc;
            if (side(corners[c]) != -keep && side(corners[d]) != -keep)
                next[c] = static_cast<int>(d);
        }
        // Where the section lies on the face's side of the line is on the line's left, run along
        // the line so.
        const TPoint2 g{-x.normal[u] / x.normal[k] * sense, -x.normal[v] / x.normal[k] * sense};
        std::vector<std::pair<double, int>> on;
        for (size_t c = 0; c < nc; ++c)
            if (corners[c].on == w)
                on.push_back({corners[c].p.x * g.y - corners[c].p.y * g.x, static_cast<int>(c)});
        std::sort(on.begin(), on.end());
        if (on.size() % 2 != 0)
            return false;
        for (size_t i = 0; i < on.size(); i += 2) {
            const int from = on[i + (plane ? 0 : 1)].second, to = on[i + (plane ? 1 : 0)].second;
            if (next[from] >= 0)
                return false;
            next[from] = to;
        }
        std::vector<char> used(nc, 0);
        for (size_t c = 0; c < nc; ++c) {
            if (next[c] < 0 || used[c])
                continue;
            std::vector<int> loop;
            int at = static_cast<int>(c);
            do {
                if (next[at] < 0 || used[at])
                    return false;
                used[at] = 1;
                loop.push_back(at);
                at = next[at];
            } while (at != static_cast<int>(c));
            if (loop.size() < 3)
                return false;
            loops.push_back(std::move(loop));
        }
        return true;
    };
    std::vector<int> whole(nc);
    for (size_t c = 0; c < nc; ++c)
        whole[c] = static_cast<int>(c);
    // Per end: the loops of the face the member passes through there, and of its end within the wall.
    std::vector<std::vector<int>> through[2], endLoops[2];
    for (int w = 0; w < 2; ++w) {
        if (!by[w]) {
            // The member's end within the wall: whole, or where the other end's face takes in
            // part of the section only.
            const TAcross* other = by[1 - w];
            if (!other || !other->partial)
                endLoops[w].push_back(whole);
            else if (!split(1 - w, true, endLoops[w]))
                return false;
        } else if (!by[w]->kinked) {
            through[w].push_back(whole);
        } else if (!split(w, true, through[w]) || (!by[w]->partial && !split(w, false, endLoops[w]))) {
            return false;
        }
    }
    auto lift = [&](const std::vector<int>& loop, int w, bool up) {
        TVRMLoop3d out;
        out.reserve(loop.size());
        for (int c : loop)
            out.push_back(Lift(corners[c].p, k, w == 0 ? corners[c].enter : corners[c].leave));
        if (!up)
            std::reverse(out.begin(), out.end());
        return out;
    };
    const bool subtract = kind == CVRMBoolSubtract;
    const int na = a.GetFaceCount();
    std::vector<std::pair<int, TVRMFace3d>> faces;  // each with its place: a's face, or na + b's face
    std::vector<char> near(na, 0);
    for (const TAcross* x : by)
        if (x)
            near[x->face] = 1;
    for (const auto& x : flush)
        near[x.face] = 1;
    if (subtract)
        for (int i = 0; i < na; ++i)
            if (!near[i])
                faces.push_back({i, a.GetFace(i)});
    std::vector<TVRMFace3d> pieces;
    auto takeAway = [&](int face, std::vector<TVRMLoop3d> cut) {
        const TVRMFace3d& f = a.GetFace(face);
        pieces.clear();
        if (!CutAway(f, cut, pieces))
            return false;
        if (subtract) {
            for (auto& p : pieces)
                faces.push_back({face, std::move(p)});
        } else {
            // Of the face, what the member covers.
            for (auto& l : cut)
                faces.push_back({face, TVRMFace3d(f.GetPlane(), {std::move(l)}, f.GetTag())});
        }
        return true;
    };
    for (int w = 0; w < 2; ++w) {
        if (!by[w])
            continue;
        std::vector<TVRMLoop3d> cut;
        for (const auto& loop : through[w])
            cut.push_back(lift(loop, w, w == 1));
        if (!takeAway(by[w]->face, std::move(cut)))
            return false;
    }
    // The member's sides, from where it enters the wall to where it leaves it; those in a flush
    // face's plane are what that face loses.
    auto side = [&](size_t c, bool reversed) {
        const TCorner& p = corners[c];
        const TCorner& q = corners[(c + 1) % nc];
        TVRMLoop3d loop =
            Quad(Lift(p.p, k, p.enter), Lift(q.p, k, q.enter), Lift(q.p, k, q.leave), Lift(p.p, k, p.leave), reversed);
        // Where a partial face's line runs, the side narrows to a point.
        loop.erase(std::unique(loop.begin(), loop.end()), loop.end());
        if (loop.size() > 1 && loop.front() == loop.back())
            loop.pop_back();
        return loop;
    };
    // The sides along the section's edges the member has within the wall.
    auto alongside = [&](size_t c) { return within[c] || within[(c + 1) % nc]; };
    std::vector<char> covered(nc, 0);
    for (const auto& x : flush) {
        const bool first = x.axis == u;
        std::vector<TVRMLoop3d> cut;
        for (size_t c = 0; c < nc; ++c) {
            const TPoint2& p = corners[c].p;
            const TPoint2& q = corners[(c + 1) % nc].p;
            if ((first ? p.x : p.y) != x.at || (first ? q.x : q.y) != x.at || !alongside(c))
                continue;
            covered[c] = 1;
            cut.push_back(side(c, false));
        }
        if (cut.empty() || !takeAway(x.face, std::move(cut)))
            return false;
    }
    // The other sides within the wall (turned to face into the hole, or as they are).
    for (size_t c = 0; c < nc; ++c)
        if (!covered[c] && alongside(c))
            faces.push_back({na + m->side[corners[c].edge], TVRMFace3d::FromLoop(side(c, subtract))});
    // Its ends, or their parts, within the wall.
    for (int w = 0; w < 2; ++w)
        for (const auto& loop : endLoops[w]) {
            const bool up = (w == 1) != subtract;
            TVRMVector3d normal;
            normal[k] = up ? 1 : -1;
            faces.push_back({na + (w == 0 ? m->end0 : m->end1),
                             TVRMFace3d(TVRMPlane3d(normal, Lift(ring[0], k, ends[w])), {lift(loop, w, up)})});
        }
    std::stable_sort(faces.begin(), faces.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<TVRMFace3d> out;
    out.reserve(faces.size());
    for (auto& [place, f] : faces) {
        if (place >= na)
            f.SetTag(-1);
        out.push_back(std::move(f));
    }
    TVRMPolyhedron3d made(std::move(out));
    // The hole takes, over the section, the length from where the member enters the wall to
    // where it leaves it: over each piece of the section that length is linear, and its mean the
    // length at the piece's centroid.
    // Measured from the section's middle and from where the member first enters the wall, so
    // that a short stretch of a long member far from the origin keeps its digits.
    const TPoint2 middle{(m->lo.x + m->hi.x) / 2, (m->lo.y + m->hi.y) / 2};
    double from = m->t1;
    for (const auto& c : corners)
        from = std::min(from, c.enter);
    double taken = 0;
    std::vector<TPoint2> flat;
    for (int w = 0; w < 2; ++w) {
        const double sense = w == 0 ? -1 : 1;
        for (const auto* loops : {&through[w], &endLoops[w]})
            for (const auto& loop : *loops) {
                flat.clear();
                for (int c : loop)
                    flat.push_back({corners[c].p.x - middle.x, corners[c].p.y - middle.y});
                double area = 0;
                TPoint2 centre;
                Moments(flat, area, centre);
                const double at =
                    loops == &through[w] ? by[w]->At({centre.x + middle.x, centre.y + middle.y}) : ends[w];
                taken += sense * area * (at - from);
            }
    }
    const double expected = subtract ? MeasureOf(a).volume - taken : taken;
    if (!(std::fabs(PlanarMeasure(made).volume - expected) <= 1e-9 * std::max(std::fabs(expected), taken)))
        return false;
    result = std::move(made);
    return true;
}

}  // namespace vrm3d
