#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMBooleanMemo.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMGrazingCrossings2d.h"
#include "Host/VRM/Geometry3d/VRMFaceLoan.h"
#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"
#include "Host/VRM/Geometry3d/VRMPlan3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMHashMix.h"

using namespace vrm3d;

// The box of a plan's vertices (arc edges by their ends).
TVRMBox2d vrm3d::VertexBox(const TVRMMultiPolygon2d& plan)
{
    TVRMBox2d box;
    for (const auto& item : plan.Items())
        for (const auto& v : item.Vertices()) {
            box.min.x = std::min(box.min.x, v.pt.x), box.min.y = std::min(box.min.y, v.pt.y);
            box.max.x = std::max(box.max.x, v.pt.x), box.max.y = std::max(box.max.y, v.pt.y);
        }
    return box;
}

bool vrm3d::HasArcEdge(const TVRMMultiPolygon2d& plan)
{
    for (const auto& item : plan.Items())
        for (const auto& v : item.Vertices())
            if (v.IsArc())
                return true;
    return false;
}

namespace {

// A value off its nearest by more than the merge tolerance and at most the length tolerance.
bool Off(double d)
{
    return d > kMergeTol && d <= CVRMEpsilon;
}

// How far off an edge a corner may lie for the plan booleans to treat the two unlike in one pair's
// layers. They drop a ring no wider than the length tolerance (twice its area over its perimeter),
// and the triangle between an edge and a corner off it is at most half as wide as the corner lies
// off: a corner up to twice the tolerance off a long edge leaves a sliver that one layer's plan
// keeps as a notch while the cap that would close it is dropped (an open solid, its volume
// depending on where it stands). A quarter more for rounding.
constexpr double CNearEdge = 2.5 * CVRMEpsilon;

// NearlyOff with `set` sorted: each value looked up in it. `values(f)` calls f with each value
// in turn until f returns true, and tells whether it did.
template <class TValues>
bool OffInSorted(const std::vector<double>& set, const TValues& values)
{
    return values([&set](double v) {
        const auto it = std::lower_bound(set.begin(), set.end(), v);
        for (const auto at : {it, it == set.begin() ? it : it - 1})
            if (at != set.end() && Off(std::fabs(*at - v)))
                return true;
        return false;
    });
}

// NearlyOff with `values` sorted: each value given its nearest on either side in one pass over
// the set. `set(f)` calls f with each member (a member not a number is passed by).
template <class TSet>
bool SortedOffIn(const std::vector<double>& values, const TSet& set)
{
    if (values.empty())
        return false;
    thread_local std::vector<double> above, below;
    above.assign(values.size(), HUGE_VAL);
    below.assign(values.size(), -HUGE_VAL);
    constexpr double reach = 2 * CVRMEpsilon;  // wider than the tolerance: the exact test below
    const double low = values.front() - reach, high = values.back() + reach;
    set([&](double u) {
        if (u >= low && u <= high)
            for (auto at = std::lower_bound(values.begin(), values.end(), u - reach);
                 at != values.end() && *at <= u + reach; ++at) {
                const size_t i = static_cast<size_t>(at - values.begin());
                if (u >= *at)
                    above[i] = std::min(above[i], u);
                else
                    below[i] = std::max(below[i], u);
            }
    });
    for (size_t i = 0; i < values.size(); ++i)
        if ((above[i] != HUGE_VAL && Off(above[i] - values[i])) || (below[i] != -HUGE_VAL && Off(values[i] - below[i])))
            return true;
    return false;
}

// The corners and edges of solids or plans seen from above (arc edges by their chords).
struct TPlanView {
    using TSegment = std::pair<TVRMPoint2d, TVRMPoint2d>;
    std::vector<TVRMPoint2d> corners;
    std::vector<TSegment> edges;
    bool finite = true;
    void Clear() { corners.clear(), edges.clear(), finite = true; }
    void AddEdge(const TVRMPoint2d& p, const TVRMPoint2d& q)
    {
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(q.x) && std::isfinite(q.y);
        corners.push_back(p);
        edges.emplace_back(p, q);
    }
    void Add(const TVRMMultiPolygon2d& plan)
    {
        for (const TVRMPolygon2d& ring : plan.Items()) {
            const std::vector<TVRMVertex2d>& v = ring.Vertices();
            for (size_t i = 0; i < v.size(); ++i)
                AddEdge(v[i].pt, v[(i + 1) % v.size()].pt);
        }
    }
    void Add(const TVRMPolyhedron3d& solid)
    {
        for (const TVRMFace3d& f : solid.GetFaces())
            for (const TVRMLoop3d& l : f.GetLoops())
                for (size_t i = 0; i < l.size(); ++i) {
                    const TVRMPoint3d &p = l[i], &q = l[(i + 1) % l.size()];
                    AddEdge({p.x, p.y}, {q.x, q.y});
                }
    }
};

// Whether a corner of one of two plan views lies off an edge of the other by more than a rounding
// error and at most CNearEdge (a beam that overlaps a wall's face by 0.001 mm, a facet corner of a
// slab a few ten-thousandths of a millimetre into the pocket of a beam it is set in, a corner
// 0.002 mm off a long slanted edge): the plan booleans would take the two for one line, or drop
// the sliver from one layer and keep it in the next, where the general engine takes it exactly. Distances, not
// coordinates along the axes: the same answer however the pair is turned in plan. False where a coordinate is not a
// number (the fast paths refuse such a solid themselves).
bool CornersNearEdges(TPlanView& a, TPlanView& b)
{
    if (!a.finite || !b.finite)
        return false;
    const auto near = [](std::vector<TVRMPoint2d>& corners, const std::vector<TPlanView::TSegment>& edges) {
        const auto byX = [](const TVRMPoint2d& p, const TVRMPoint2d& q) { return p.x < q.x; };
        std::sort(corners.begin(), corners.end(), byX);
        for (const auto& [p, q] : edges) {
            const double low = std::min(p.y, q.y) - CNearEdge, high = std::max(p.y, q.y) + CNearEdge;
            const double right = std::max(p.x, q.x) + CNearEdge;
            const TVRMVector2d d = q - p;
            const double len2 = d.InnerProduct(d);
            for (auto c = std::lower_bound(corners.begin(), corners.end(),
                                           TVRMPoint2d{std::min(p.x, q.x) - CNearEdge, 0}, byX);
                 c != corners.end() && c->x <= right; ++c) {
                if (c->y < low || c->y > high)
                    continue;
                const double t = len2 > 0 ? std::clamp((*c - p).InnerProduct(d) / len2, 0.0, 1.0) : 0.0;
                if (const double off = c->DistanceTo(p + d * t); off > kMergeTol && off <= CNearEdge)
                    return true;
            }
        }
        return false;
    };
    return near(a.corners, b.edges) || near(b.corners, a.edges);
}

}  // namespace

bool vrm3d::NearlyOff(std::vector<double>& set, std::vector<double>& values, bool finite)
{
    if (set.size() <= values.size() || !finite) {
        std::sort(set.begin(), set.end());
        return OffInSorted(set, [&values](const auto& f) { return std::any_of(values.begin(), values.end(), f); });
    }
    std::sort(values.begin(), values.end());
    return SortedOffIn(values, [&set](const auto& f) { std::for_each(set.begin(), set.end(), f); });
}

namespace {

constexpr double kFlat = 1e-12;  // normal components below this count as zero

// Crossing parity over every ring of a plan (outer rings and holes; arc edges by their chords).
bool Inside(const TVRMMultiPolygon2d& plan, const TVRMPoint2d& c)
{
    bool inside = false;
    for (const auto& item : plan.Items()) {
        const auto& v = item.Vertices();
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            const TVRMPoint2d &a = v[i].pt, &b = v[j].pt;
            if ((a.y > c.y) != (b.y > c.y) && c.x < a.x + (c.y - a.y) * (b.x - a.x) / (b.y - a.y))
                inside = !inside;
        }
    }
    return inside;
}

// Plans whose edges all run along the axes (walls, beams, columns, openings
// and most slabs) are combined on the grid of their own coordinates: a cell
// is in the result when the operation takes its centre, and the result's
// rings are the cells' boundary. Coordinates that meet on the plan boolean's
// grid are one axis value, with the smallest input coordinate there (as the
// plan boolean gives input vertices back). With no vertex the cleaning would
// remove, it gives the same plans; anything it cannot settle alike (arcs,
// slanted edges, cells thinner than the length tolerance, rings meeting at a
// corner) goes to the plan boolean.
class TGridBoolean {
public:
    // The grid of this thread: its buffers serve call after call (one grid at a time).
    static TGridBoolean& Local()
    {
        thread_local TGridBoolean grid;
        return grid;
    }

    // False when the plans are not for the grid.
    bool Run(const TVRMMultiPolygon2d& x, const TVRMMultiPolygon2d& y, int kind, TVRMMultiPolygon2d& result)
    {
        const TVRMMultiPolygon2d* plans[] = {&x, &y};
        if (!Prepare(plans))
            return false;
        Cells(x, in_);
        Cells(y, other_);
        Combine(in_, other_, kind);
        return Trace(in_, result);
    }

    // The grid of every plan given; false when one is not for the grid.
    bool Prepare(std::span<const TVRMMultiPolygon2d* const> plans)
    {
        xs_.clear();
        ys_.clear();
        rawX_.clear();
        rawY_.clear();
        for (size_t k = 0; k < plans.size(); ++k)
            if (std::find(plans.begin(), plans.begin() + static_cast<long>(k), plans[k]) ==
                    plans.begin() + static_cast<long>(k) &&
                !Collect(*plans[k]))
                return false;
        if (!Axes(rawX_, xs_) || !Axes(rawY_, ys_))
            return false;
        nx_ = xs_.size() - 1, ny_ = ys_.size() - 1;
        return true;
    }

    // The cells along x and y, and the lines between them (as the plans give them).
    size_t CellsX() const { return nx_; }
    size_t CellsY() const { return ny_; }
    double LineX(size_t i) const { return xs_[i].exact; }
    double LineY(size_t j) const { return ys_[j].exact; }

    // Whether axis values a < b are two lines of the grid (not one, nor closer than it takes).
    static bool Apart(double a, double b) { return Snap(b) - Snap(a) > CVRMEpsilon; }

    // in := in op other, cell by cell.
    static void Combine(std::vector<char>& in, const std::vector<char>& other, int kind)
    {
        for (size_t k = 0; k < in.size(); ++k)
            in[k] = kind == CVRMBoolIntersect ? in[k] && other[k]
                    : kind == CVRMBoolUnion   ? in[k] || other[k]
                                              : in[k] && !other[k];
    }

    // The cells inside a plan of the grid: crossing parity along each row, from the upright edges.
    void Cells(const TVRMMultiPolygon2d& plan, std::vector<char>& in) const
    {
        in.assign(nx_ * ny_, 0);
        for (const auto& item : plan.Items()) {
            const auto& v = item.Vertices();
            for (size_t k = 0; k < v.size(); ++k) {
                const TVRMPoint2d &p = v[k].pt, &q = v[k + 1 < v.size() ? k + 1 : 0].pt;
                if (p.x != q.x || p.y == q.y)
                    continue;
                const size_t i = IndexOf(xs_, p.x);
                size_t j0 = IndexOf(ys_, p.y), j1 = IndexOf(ys_, q.y);
                if (j1 < j0)
                    std::swap(j0, j1);
                if (i < nx_)
                    for (size_t j = j0; j < j1; ++j)
                        in[j * nx_ + i] ^= 1;
            }
        }
        for (size_t j = 0; j < ny_; ++j)
            for (size_t i = 1; i < nx_; ++i)
                in[j * nx_ + i] ^= in[j * nx_ + i - 1];
    }

    // Adds the rings around the cells marked; false when rings meet at a corner. `over`: the
    // rings replace those `result` holds (in their storage).
    bool Trace(const std::vector<char>& in, TVRMMultiPolygon2d& result, bool over = false)
    {
        const size_t nx = nx_, ny = ny_;
        // The cells within a border of empty ones: a neighbour is one look-up.
        const size_t pw = nx + 2;
        std::vector<char>& padded = padded_;
        padded.assign(pw * (ny + 2), 0);
        for (size_t j = 0; j < ny; ++j)
            std::copy_n(in.begin() + static_cast<long>(j * nx), nx,
                        padded.begin() + static_cast<long>((j + 1) * pw + 1));
        auto cell = [&](long i, long j) {
            return padded[static_cast<size_t>(j + 1) * pw + static_cast<size_t>(i + 1)] != 0;
        };
        // Boundary edges between grid nodes, the region on their left: node -> next node.
        const long w = static_cast<long>(nx) + 1;  // nodes (i, j) numbered j * w + i
        std::vector<long>& next = next_;
        next.assign((nx + 1) * (ny + 1), -1);
        size_t edges = 0;
        auto edge = [&](long i0, long j0, long i1, long j1) {
            long& to = next[j0 * w + i0];
            if (to >= 0)
                return false;
            to = j1 * w + i1;
            ++edges;
            return true;
        };
        for (long j = 0; j < static_cast<long>(ny); ++j)
            for (long i = 0; i < static_cast<long>(nx); ++i) {
                if (!cell(i, j))
                    continue;
                if ((!cell(i, j - 1) && !edge(i, j, i + 1, j)) || (!cell(i + 1, j) && !edge(i + 1, j, i + 1, j + 1)) ||
                    (!cell(i, j + 1) && !edge(i + 1, j + 1, i, j + 1)) || (!cell(i - 1, j) && !edge(i, j + 1, i, j)))
                    return false;  // rings meet at a corner
            }
        std::vector<TVRMPoint2d>& ring = ring_;
        size_t rings = 0;
        for (long start = 0; edges > 0; ++start) {
            if (next[start] < 0)
                continue;
            // Round the ring from its start one step at a time along the grid, keeping the nodes
            // where it turns (a boundary never turns back on itself); the start first, once the
            // step into it is known.
            const long i0 = start % w, j0 = start / w;
            long i = i0, j = j0;
            ring.assign(1, {xs_[i0].exact, ys_[j0].exact});
            int first = -1, last = -1;  // steps: 0 +i, 1 -i, 2 +j, 3 -j
            for (long at = start; next[at] >= 0; --edges) {
                const long to = std::exchange(next[at], -1);
                const int step = to == at + 1 ? 0 : to == at - 1 ? 1 : to == at + w ? 2 : 3;
                if (at == start)
                    first = step;
                else if (step != last)
                    ring.push_back({xs_[i].exact, ys_[j].exact});
                last = step;
                i += step == 0 ? 1 : step == 1 ? -1 : 0;
                j += step == 2 ? 1 : step == 3 ? -1 : 0;
                at = to;
            }
            if (first == last)
                ring.erase(ring.begin());
            // Nodes at least a length tolerance apart, turning at each: clean already.
            if (over && rings < result.Items().size())
                AssignRing(result.Items()[rings], ring);
            else
                result.Add(TVRMPolygon2d(ring));
            ++rings;
        }
        if (over)
            result.Items().resize(rings);
        return true;
    }

    // `poly` := TVRMPolygon2d(ring), in poly's storage.
    static void AssignRing(TVRMPolygon2d& poly, const std::vector<TVRMPoint2d>& ring)
    {
        std::vector<TVRMVertex2d> vertices = std::move(poly.Vertices());
        vertices.clear();
        for (const TVRMPoint2d& p : ring)
            vertices.push_back({p});
        poly = TVRMPolygon2d(std::move(vertices));
    }

private:
    struct TAxis {
        double grid, exact;
    };
    std::vector<TAxis> xs_, ys_;
    std::vector<double> rawX_, rawY_;  // the plans' coordinates, as collected
    size_t nx_ = 0, ny_ = 0;
    std::vector<char> in_, other_;  // cells of Run's operands
    std::vector<char> padded_;      // Trace's cells with a border
    std::vector<long> next_;        // Trace's boundary: node -> next node
    std::vector<TVRMPoint2d> ring_;

    bool Collect(const TVRMMultiPolygon2d& plan)
    {
        for (const auto& item : plan.Items()) {
            const auto& v = item.Vertices();
            for (size_t i = 0; i < v.size(); ++i) {
                const TVRMPoint2d &p = v[i].pt, &q = v[i + 1 < v.size() ? i + 1 : 0].pt;
                if (v[i].IsArc() || (p.x != q.x && p.y != q.y))
                    return false;
                if (rawX_.empty() || rawX_.back() != p.x)  // along the axes, a value comes twice in a row
                    rawX_.push_back(p.x);
                if (rawY_.empty() || rawY_.back() != p.y)
                    rawY_.push_back(p.y);
            }
        }
        return true;
    }

    static size_t IndexOf(const std::vector<TAxis>& axis, double v)
    {
        // Most values are a line's own (its grid place then is theirs, and no other line has it).
        if (auto at = std::lower_bound(axis.begin(), axis.end(), v,
                                       [](const TAxis& a, double value) { return a.exact < value; });
            at != axis.end() && at->exact == v)
            return static_cast<size_t>(at - axis.begin());
        const double grid = Snap(v);
        return static_cast<size_t>(std::lower_bound(axis.begin(), axis.end(), TAxis{grid, v},
                                                    [](const TAxis& a, const TAxis& b) { return a.grid < b.grid; }) -
                                   axis.begin());
    }

    // The plan boolean's grid.
    static double Snap(double v)
    {
        const double scaled = v * 1e4;  // rounded half away from zero, as the plan boolean rounds
        if (!(std::fabs(scaled) < 1e15))
            return v;
        return static_cast<double>(static_cast<long long>(scaled + (scaled >= 0 ? 0.5 : -0.5))) / 1e4;
    }

    // The lines of the grid from the plans' coordinates: each value once, with its place on the
    // plan boolean's grid (which keeps their order), then one line per place of the grid.
    static bool Axes(std::vector<double>& raw, std::vector<TAxis>& values)
    {
        std::sort(raw.begin(), raw.end());
        raw.erase(std::unique(raw.begin(), raw.end()), raw.end());
        values.reserve(raw.size());
        for (const double v : raw)
            values.push_back({Snap(v), v});
        auto order = [](const TAxis& a, const TAxis& b) {
            return a.grid < b.grid || (a.grid == b.grid && a.exact < b.exact);
        };
        if (!std::is_sorted(values.begin(), values.end(), order))
            std::sort(values.begin(), values.end(), order);
        values.erase(
            std::unique(values.begin(), values.end(), [](const TAxis& a, const TAxis& b) { return a.grid == b.grid; }),
            values.end());
        for (size_t i = 0; i + 1 < values.size(); ++i)
            if (values[i + 1].grid - values[i].grid <= CVRMEpsilon)
                return false;
        return values.size() >= 2;
    }
};

// The part of a plan without arc edges inside a window, ring by ring (each ring clipped to the
// window's four sides in turn): inside the window every point keeps its winding number, so
// a plan cut down to a window that lies around the other operand by a margin gives the same
// difference or intersection. Only the edges that cross the window's sides are shortened,
// and the window's own edges stay the margin away from the other operand. False (and `out`
// unset) when the plan lies inside the window already or has arc edges. With `origins`: per
// vertex of `out` (its rings in order), the plan's edge that the edge from it lies on (the
// plan's vertices counted on over its rings), or -1 on a side of the window.
struct TClipBuffers {
    std::vector<TVRMPoint2d> ring, clipped;
    std::vector<int> from, clippedFrom;  // per point: the plan edge the edge from it lies on
    std::vector<TVRMBox2d> boxes;        // per ring of the plan
    std::vector<char> plain;             // per ring: no coordinate that is not a number
    std::vector<TVRMPoint2d> made;       // the points the sides put in
};

// The calling thread's buffers (looked up once per clip).
[[gnu::noinline]] TClipBuffers& ClipBuffers()
{
    thread_local TClipBuffers buffers;
    return buffers;
}

// Point p lies inside the side x >= bound (AlongX, Lower), x <= bound, y >= bound or y <= bound.
template <bool AlongX, bool Lower>
bool InsideSide(const TVRMPoint2d& p, double bound)
{
    const double d = (AlongX ? p.x : p.y) - bound;
    return Lower ? d >= 0 : -d >= 0;
}

// A ring of n points (at(i), the edge from it on plan edge fromAt(i)) clipped to one side: each
// edge gives its start when that lies inside and the point where it crosses the side. Into
// `out` and `outFrom` (room for 2 n); the points put in also into `made`. The count given.
template <bool AlongX, bool Lower, class TAt, class TFrom>
size_t ClipSide(size_t n, TAt at, TFrom fromAt, double bound, TVRMPoint2d* out, int* outFrom,
                std::vector<TVRMPoint2d>& made)
{
    size_t k = 0;
    bool pin = InsideSide<AlongX, Lower>(at(0), bound);
    for (size_t i = 0; i < n; ++i) {
        const TVRMPoint2d &p = at(i), &q = at(i + 1 < n ? i + 1 : 0);
        const bool qin = InsideSide<AlongX, Lower>(q, bound);
        if (pin) {
            out[k] = p;
            outFrom[k++] = fromAt(i);
        }
        if (pin != qin) {
            if (AlongX) {
                const double t = (bound - p.x) / (q.x - p.x);
                out[k] = {bound, p.y + t * (q.y - p.y)};
            } else {
                const double t = (bound - p.y) / (q.y - p.y);
                out[k] = {p.x + t * (q.x - p.x), bound};
            }
            made.push_back(out[k]);
            outFrom[k++] = qin ? fromAt(i) : -1;
        }
        pin = qin;
    }
    return k;
}

template <class TAt, class TFrom>
size_t ClipSide(int side, size_t n, TAt at, TFrom fromAt, double bound, TVRMPoint2d* out, int* outFrom,
                std::vector<TVRMPoint2d>& made)
{
    switch (side) {
        case 0:
            return ClipSide<true, true>(n, at, fromAt, bound, out, outFrom, made);
        case 1:
            return ClipSide<true, false>(n, at, fromAt, bound, out, outFrom, made);
        case 2:
            return ClipSide<false, true>(n, at, fromAt, bound, out, outFrom, made);
        default:
            return ClipSide<false, false>(n, at, fromAt, bound, out, outFrom, made);
    }
}

bool InsideSide(int side, const TVRMPoint2d& p, double bound)
{
    switch (side) {
        case 0:
            return InsideSide<true, true>(p, bound);
        case 1:
            return InsideSide<true, false>(p, bound);
        case 2:
            return InsideSide<false, true>(p, bound);
        default:
            return InsideSide<false, false>(p, bound);
    }
}

bool ClipToWindow(const TVRMMultiPolygon2d& plan, const TVRMBox2d& window, TVRMMultiPolygon2d& out,
                  std::vector<int>* origins, TClipBuffers& buffers)
{
    // The rings' boxes (as VertexBox takes them), and whether a ring has a coordinate that is not
    // a number (its sum then is not one either, nor when infinities of both signs meet).
    auto& boxes = buffers.boxes;
    auto& plain = buffers.plain;
    boxes.resize(plan.Items().size());
    plain.resize(boxes.size());
    TVRMBox2d box;
    int kinds = 0;  // of all vertices, or-ed: none an arc when 0
    for (size_t r = 0; r < boxes.size(); ++r) {
        TVRMBox2d b;
        double sum = 0;
        for (const auto& v : plan.Items()[r].Vertices()) {
            b.min.x = std::min(b.min.x, v.pt.x), b.min.y = std::min(b.min.y, v.pt.y);
            b.max.x = std::max(b.max.x, v.pt.x), b.max.y = std::max(b.max.y, v.pt.y);
            sum += v.pt.x + v.pt.y;
            kinds |= v.kind;
        }
        boxes[r] = b;
        plain[r] = sum == sum;
        box.min.x = std::min(box.min.x, b.min.x), box.min.y = std::min(box.min.y, b.min.y);
        box.max.x = std::max(box.max.x, b.max.x), box.max.y = std::max(box.max.y, b.max.y);
    }
    if (box.min.x >= window.min.x && box.min.y >= window.min.y && box.max.x <= window.max.x &&
        box.max.y <= window.max.y)
        return false;
    if (kinds != 0)
        for (const auto& item : plan.Items())
            if (std::any_of(item.Vertices().begin(), item.Vertices().end(), [](const auto& v) { return v.IsArc(); }))
                return false;
    if (origins)
        origins->clear();
    auto &ring = buffers.ring, &clipped = buffers.clipped, &made = buffers.made;
    auto &from = buffers.from, &clippedFrom = buffers.clippedFrom;
    const double bounds[4] = {window.min.x, window.max.x, window.min.y, window.max.y};
    int first = 0;
    for (size_t r = 0; r < boxes.size(); ++r) {
        const auto& vertices = plan.Items()[r].Vertices();
        const int base = first;
        first += static_cast<int>(vertices.size());
        const double reach[4] = {boxes[r].min.x, boxes[r].max.x, boxes[r].min.y, boxes[r].max.y};
        size_t n = vertices.size();
        bool copied = false;  // the ring now in `ring` and `from` (else still `vertices`)
        made.clear();
        // Sides: x >= min.x, x <= max.x, y >= min.y, y <= max.y, one after the other. A side
        // that finds every point of the ring inside gives it back as it is: one is passed by
        // when the ring's box lies inside it, and the points put in so far.
        for (int side = 0; side < 4 && n >= 3; ++side) {
            const double bound = bounds[side];
            const TVRMPoint2d corner = side < 2 ? TVRMPoint2d{reach[side], 0} : TVRMPoint2d{0, reach[side]};
            if (plain[r] && InsideSide(side, corner, bound) &&
                std::all_of(made.begin(), made.end(), [&](const TVRMPoint2d& p) { return InsideSide(side, p, bound); }))
                continue;
            // Each edge gives at most its start and a point on the side.
            if (clipped.size() < 2 * n)
                clipped.resize(2 * n), clippedFrom.resize(2 * n);
            n = copied ? ClipSide(
                             side, n, [&](size_t i) -> const TVRMPoint2d& { return ring[i]; },
                             [&](size_t i) { return from[i]; }, bound, clipped.data(), clippedFrom.data(), made)
                       : ClipSide(
                             side, n, [&](size_t i) -> const TVRMPoint2d& { return vertices[i].pt; },
                             [&](size_t i) { return base + static_cast<int>(i); }, bound, clipped.data(),
                             clippedFrom.data(), made);
            std::swap(ring, clipped);
            std::swap(from, clippedFrom);
            copied = true;
        }
        if (n < 3)
            continue;
        // The ring's points as TVRMPolygon2d takes a list of points (the buffers keep their size).
        std::vector<TVRMVertex2d> points(n);
        for (size_t k = 0; k < n; ++k)
            points[k].pt = copied ? ring[k] : vertices[k].pt;
        out.Add(TVRMPolygon2d(std::move(points)));
        if (origins) {
            if (copied) {
                origins->insert(origins->end(), from.begin(), from.begin() + static_cast<std::ptrdiff_t>(n));
            } else {
                for (size_t k = 0; k < n; ++k)
                    origins->push_back(base + static_cast<int>(k));
            }
        }
    }
    return true;
}

bool ClipToWindow(const TVRMMultiPolygon2d& plan, const TVRMBox2d& window, TVRMMultiPolygon2d& out,
                  std::vector<int>* origins = nullptr)
{
    return ClipToWindow(plan, window, out, origins, ClipBuffers());
}

// x op y (kind as for solids) of two plans. With `origins` (a difference): as CutConvex gives
// them (y's edges as y's own), or left empty.
std::unique_ptr<TVRMMultiPolygon2d> PlanBooleanOffGrid(const TVRMMultiPolygon2d& x, const TVRMMultiPolygon2d& y,
                                                       int kind, std::vector<int>* origins,
                                                       std::unique_ptr<TVRMMultiPolygon2d> result);

// Whether the cleaning of the plan booleans would drop a corner of the plan as it is: a straight
// corner within the length tolerance of its next one or of the line through its neighbours (a
// finely faceted curve given by its faces, the corners a hair off their neighbours' chord).
bool HasSoftCorner(const TVRMMultiPolygon2d& plan)
{
    constexpr double tol = CVRMEpsilon;
    for (const TVRMPolygon2d& ring : plan.Items()) {
        const std::vector<TVRMVertex2d>& v = ring.Vertices();
        const size_t n = v.size();
        if (ring.IsNormalized() || n < 4)
            continue;
        for (size_t i = 0; i < n; ++i) {
            const TVRMVertex2d &prev = v[(i + n - 1) % n], &cur = v[i], &next = v[(i + 1) % n];
            if (prev.IsArc() || cur.IsArc())
                continue;
            const TVRMVector2d chord = next.pt - prev.pt;
            const double len = chord.Length();
            if (cur.pt.DistanceTo(next.pt) <= tol ||
                (len > tol && std::fabs(chord.CrossProduct(cur.pt - prev.pt)) <= tol * len))
                return true;
        }
    }
    return false;
}

// Puts back into the rings of a plan boolean's result the corners of its operands that its
// cleaning dropped: where an edge of the result runs from one corner of an operand's ring to
// a later one (or an earlier one, a ring run backwards), and the ring's corners between them all
// lie within a few length tolerances of that edge, in order along it, they go back in between.
// The layers of a stack then meet corner for corner where one was cut and the next was not (a
// plate less a pin through part of its depth: the plate's facets above the pin's bottom as
// below it), and the faces the cut leaves lie where the operand's faces were, bit for bit, for
// the next member that touches them. False (nothing changed) when there is nothing to put back.
bool KeepDroppedCorners(TVRMMultiPolygon2d& result, const TVRMMultiPolygon2d& x, const TVRMMultiPolygon2d& y)
{
    struct TCorner {
        TVRMPoint2d p;
        const std::vector<TVRMVertex2d>* ring;
        size_t k;
    };
    thread_local std::vector<TCorner> corners;
    corners.clear();
    for (const TVRMMultiPolygon2d* set : {&x, &y})
        for (const TVRMPolygon2d& ring : set->Items())
            for (size_t k = 0; k < ring.Vertices().size(); ++k)
                corners.push_back({ring.Vertices()[k].pt, &ring.Vertices(), k});
    const auto before = [](const TCorner& c, const TVRMPoint2d& p) {
        return c.p.x < p.x || (c.p.x == p.x && c.p.y < p.y);
    };
    std::sort(corners.begin(), corners.end(), [&before](const TCorner& a, const TCorner& b) { return before(a, b.p); });
    const auto at = [&before](const TVRMPoint2d& p) {
        const auto from = std::lower_bound(corners.begin(), corners.end(), p, before);
        auto to = from;
        while (to != corners.end() && to->p.x == p.x && to->p.y == p.y)
            ++to;
        return std::pair{from, to};
    };
    constexpr double near = 4 * CVRMEpsilon;
    // The corners of `ring` strictly between k0 and k1 going by `step` (1 or n - 1), when they lie
    // along the edge p-q in order.
    thread_local std::vector<TVRMVertex2d> run;
    const auto between = [](const std::vector<TVRMVertex2d>& ring, size_t k0, size_t k1, size_t step,
                            const TVRMPoint2d& p, const TVRMPoint2d& q, std::vector<TVRMVertex2d>& out) {
        const size_t n = ring.size();
        out.clear();
        const TVRMVector2d d = q - p;
        const double len2 = d.InnerProduct(d);
        if (!(len2 > 0))
            return false;
        double last = 0;
        for (size_t k = (k0 + step) % n; k != k1; k = (k + step) % n) {
            if (out.size() + 2 >= n || ring[k].IsArc() || ring[(k + n - step) % n].IsArc())
                return false;
            const TVRMPoint2d& c = ring[k].pt;
            const double t = (c - p).InnerProduct(d) / len2;
            if (!(t > last) || !(t < 1) || std::fabs(d.CrossProduct(c - p)) > near * std::sqrt(len2))
                return false;
            last = t;
            out.push_back({c});
        }
        return !out.empty();
    };
    bool changed = false;
    thread_local std::vector<TVRMVertex2d> kept;
    for (TVRMPolygon2d& ring : result.Items()) {
        const std::vector<TVRMVertex2d>& v = ring.Vertices();
        const size_t n = v.size();
        if (std::any_of(v.begin(), v.end(), [](const TVRMVertex2d& c) { return c.IsArc(); }))
            continue;
        kept.clear();
        bool grown = false;
        for (size_t i = 0; i < n; ++i) {
            const TVRMPoint2d &p = v[i].pt, &q = v[(i + 1) % n].pt;
            kept.push_back(v[i]);
            const auto [p0, p1] = at(p);
            if (p0 == p1)
                continue;
            const auto [q0, q1] = at(q);
            bool found = false;
            for (auto a = p0; a != p1 && !found; ++a)
                for (auto b = q0; b != q1 && !found; ++b) {
                    if (a->ring != b->ring)
                        continue;
                    const size_t m = a->ring->size();
                    found =
                        between(*a->ring, a->k, b->k, 1, p, q, run) || between(*a->ring, a->k, b->k, m - 1, p, q, run);
                }
            if (found) {
                kept.insert(kept.end(), run.begin(), run.end());
                grown = true;
            }
        }
        if (grown) {
            ring.Vertices() = kept;
            changed = true;
        }
    }
    return changed;
}

std::unique_ptr<TVRMMultiPolygon2d> PlanBoolean(const TVRMMultiPolygon2d& x, const TVRMMultiPolygon2d& y, int kind,
                                                std::vector<int>* origins = nullptr)
{
    // A member's face a hair off another's at a small angle: the cap of a layer and the faces
    // beside it meet at the exact crossing of the two.
    const TVRMExactGrazingCrossings grazing;
    if (origins)
        origins->clear();
    auto result = TVRMMultiPolygon2d::Create();
    if (TGridBoolean::Local().Run(x, y, kind, *result))
        return result;
    // Off the grid, a pair met before on this thread has its result kept.
    TVRMBooleanMemo& memo = PlanBooleanMemo();
    const uint64_t key = TVRMBooleanMemo::Key(kind, x, &y, origins != nullptr);
    if (std::unique_ptr<TVRMMultiPolygon2d> kept = memo.Find(key, kind, x, &y, origins))
        return kept;
    result = PlanBooleanOffGrid(x, y, kind, origins, std::move(result));
    if ((HasSoftCorner(x) || HasSoftCorner(y)) && KeepDroppedCorners(*result, x, y) && origins)
        origins->clear();
    memo.Keep(key, kind, x, &y, *result, origins);
    return result;
}

// PlanBoolean for plans the grid does not take (`result` empty).
std::unique_ptr<TVRMMultiPolygon2d> PlanBooleanOffGrid(const TVRMMultiPolygon2d& x, const TVRMMultiPolygon2d& y,
                                                       int kind, std::vector<int>* origins,
                                                       std::unique_ptr<TVRMMultiPolygon2d> result)
{
    if (kind == CVRMBoolUnion)
        return TVRMIntersectFunc2d::MergePolygon(x, y);
    // Of a difference or an intersection only what lies over x counts: y is cut down to x's
    // window first (a round column of many facets at a slab's corner gives a quarter of them),
    // and for an intersection x to y's window too.
    auto window = [](const TVRMMultiPolygon2d& plan) {
        TVRMBox2d w = VertexBox(plan);
        const double margin = 1 + 1e-3 * std::max(w.max.x - w.min.x, w.max.y - w.min.y);
        w.min.x -= margin, w.min.y -= margin, w.max.x += margin, w.max.y += margin;
        return w;
    };
    TVRMMultiPolygon2d cutX, cutY;
    const TVRMMultiPolygon2d& px =
        kind == CVRMBoolIntersect && !y.IsEmpty() && ClipToWindow(x, window(y), cutX) ? cutX : x;
    if (kind != CVRMBoolSubtract)
        origins = nullptr;
    std::vector<int> clipOrigins;
    const TVRMMultiPolygon2d& py =
        !x.IsEmpty() && ClipToWindow(y, window(x), cutY, origins ? &clipOrigins : nullptr) ? cutY : y;
    if (CutConvex(px, py, kind, *result, origins)) {
        if (origins && &py == &cutY)
            for (int& code : *origins)
                if (code < 0 && (code = -1 - clipOrigins[-1 - code]) >= 0) {
                    origins->clear();  // along a side of the window
                    break;
                }
        return result;
    }
    if (origins)
        origins->clear();
    return kind == CVRMBoolIntersect ? TVRMIntersectFunc2d::IntPolygon(px, py)
                                     : TVRMIntersectFunc2d::SubPolygon(px, py);
}

// A solid of stacked vertical prisms: between consecutive levels, one plan polygon set.
struct TStack {
    std::vector<double> levels;
    std::vector<std::shared_ptr<const TVRMMultiPolygon2d>> plans;  // plans[i] between levels i and i+1
    // narrows[i]: plans[i] is plans[i - 1] less what the upward faces at level i close (a
    // column under a beam's notch), so it lies within it; widens[i]: plans[i] is plans[i - 1]
    // with what the downward faces there open, so it holds it. Neither for i = 0.
    std::vector<char> narrows, widens;
};

// Joins the rings of a level's faces given in pieces (a face split into triangles or into
// coplanar parts) where they meet edge to edge: an edge is cut where a corner of another piece
// lies on it, the stretches two pieces share running opposite ways drop out, and the rest are
// chained into rings, every corner as given (a plan boolean's cleaning would drop the corners
// that lie a hair off their neighbours' line, and the layers built on the plan would no longer
// meet the solid's own side faces). False (the plan as it was) when no two rings share an edge,
// for arc edges, and where the chaining does not come out.
bool JoinPieces(TVRMMultiPolygon2d& plan)
{
    if (plan.GetCount() < 2)
        return false;
    thread_local std::vector<TVRMPoint2d> points;
    points.clear();
    for (const TVRMPolygon2d& ring : plan.Items())
        for (const TVRMVertex2d& v : ring.Vertices()) {
            if (v.IsArc() || !std::isfinite(v.pt.x) || !std::isfinite(v.pt.y))
                return false;
            points.push_back(v.pt);
        }
    const auto less = [](const TVRMPoint2d& a, const TVRMPoint2d& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    std::sort(points.begin(), points.end(), less);
    points.erase(std::unique(points.begin(), points.end(),
                             [](const TVRMPoint2d& a, const TVRMPoint2d& b) { return a.x == b.x && a.y == b.y; }),
                 points.end());
    // The edges cut at the corners on them, each stretch once per direction and piece.
    using TEdge = std::pair<TVRMPoint2d, TVRMPoint2d>;
    thread_local std::vector<TEdge> edges;
    thread_local std::vector<std::pair<double, TVRMPoint2d>> on;
    edges.clear();
    for (const TVRMPolygon2d& ring : plan.Items()) {
        const std::vector<TVRMVertex2d>& v = ring.Vertices();
        for (size_t i = 0; i < v.size(); ++i) {
            const TVRMPoint2d &p = v[i].pt, &q = v[(i + 1) % v.size()].pt;
            const TVRMVector2d d = q - p;
            const double len2 = d.InnerProduct(d);
            if (!(len2 > 0))
                continue;
            on.clear();
            const auto from = std::lower_bound(points.begin(), points.end(),
                                               TVRMPoint2d{std::min(p.x, q.x) - kMergeTol, -HUGE_VAL}, less);
            for (auto it = from; it != points.end() && it->x <= std::max(p.x, q.x) + kMergeTol; ++it) {
                const double t = (*it - p).InnerProduct(d) / len2;
                if (t > 0 && t < 1 && !(*it == p) && !(*it == q) && (p + d * t).IsEqualTo(*it, kMergeTol))
                    on.emplace_back(t, *it);
            }
            std::sort(on.begin(), on.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            TVRMPoint2d at = p;
            for (const auto& [t, c] : on)
                edges.emplace_back(at, c), at = c;
            edges.emplace_back(at, q);
        }
    }
    // Stretches met both ways drop out in pairs.
    const auto edgeLess = [&less](const TEdge& a, const TEdge& b) {
        return less(a.first, b.first) || (!less(b.first, a.first) && less(a.second, b.second));
    };
    std::sort(edges.begin(), edges.end(), edgeLess);
    thread_local std::vector<char> gone;
    gone.assign(edges.size(), 0);
    bool shared = false;
    for (size_t i = 0; i < edges.size(); ++i) {
        if (gone[i])
            continue;
        const TEdge back{edges[i].second, edges[i].first};
        for (auto it = std::lower_bound(edges.begin(), edges.end(), back, edgeLess);
             it != edges.end() && !edgeLess(back, *it); ++it)
            if (const size_t j = static_cast<size_t>(it - edges.begin()); !gone[j]) {
                gone[i] = gone[j] = 1;
                shared = true;
                break;
            }
    }
    if (!shared)
        return false;
    // Chained into rings: at a corner with more than one way on, the one that turns least
    // clockwise from the way back keeps to the ring's own side.
    std::vector<std::vector<TVRMVertex2d>> rings;
    thread_local std::vector<char> used;
    used.assign(edges.size(), 0);
    const auto clockwise = [](const TVRMVector2d& back, const TVRMVector2d& out) {
        double a = std::atan2(back.CrossProduct(out), back.InnerProduct(out));  // counter-clockwise
        a = -a;
        return a <= 0 ? a + 2 * M_PI : a;
    };
    for (size_t s = 0; s < edges.size(); ++s) {
        if (gone[s] || used[s])
            continue;
        std::vector<TVRMVertex2d> ring;
        size_t e = s;
        while (true) {
            used[e] = 1;
            ring.push_back({edges[e].first});
            const TVRMPoint2d &from = edges[e].first, &to = edges[e].second;
            if (to == edges[s].first)
                break;
            size_t next = edges.size();
            double best = HUGE_VAL;
            for (auto it = std::lower_bound(edges.begin(), edges.end(), TEdge{to, {-HUGE_VAL, -HUGE_VAL}}, edgeLess);
                 it != edges.end() && it->first == to; ++it) {
                const size_t j = static_cast<size_t>(it - edges.begin());
                if (gone[j] || used[j])
                    continue;
                const double turn = clockwise(from - to, it->second - to);
                if (turn < best)
                    best = turn, next = j;
            }
            if (next == edges.size() || ring.size() > edges.size())
                return false;
            e = next;
        }
        if (ring.size() < 3)
            return false;
        rings.push_back(std::move(ring));
    }
    TVRMMultiPolygon2d joined;
    for (auto& ring : rings)
        joined.Add(TVRMPolygon2d(std::move(ring)));
    const double area = plan.SignArea();
    if (std::fabs(joined.SignArea() - area) > 1e-9 * std::fabs(area))
        return false;
    plan = std::move(joined);
    return true;
}

// Recognises a solid whose faces are all vertical or level. A curved facet
// (a vertical facet of a round or arc member) is taken by its chord; the
// circles of whole facets are put back on the result (RestoreOrigins).
// Going up level by level, the plan loses what the upward faces there close
// and gains what the downward faces open; the layers must make up
// `planarVolume`, the volume of the solid's planar faces.
bool AsStack(const TVRMPolyhedron3d& solid, double planarVolume, TStack& stack)
{
    stack.narrows.clear(), stack.widens.clear();
    if (const TSolidCache* cache = CacheOf(solid).get(); cache && cache->plan) {
        stack.levels = {cache->z0, cache->z1};
        stack.plans = {cache->plan};
        stack.narrows = stack.widens = {0};
        return true;
    }
    struct TLevel {
        TVRMMultiPolygon2d up, down;  // plan rings, counter-clockwise outer rings
    };
    std::map<double, TLevel> levels;
    for (const auto& f : solid.GetFaces()) {
        const TVRMVector3d& n = f.GetNormal();
        if (f.GetArcVolume() != 0)
            return false;
        if (std::fabs(n.z) <= kFlat)
            continue;
        if (f.GetArc())
            return false;
        if (std::fabs(n.x) > kFlat || std::fabs(n.y) > kFlat)
            return false;
        const double z = f.GetLoop(0)[0].z;
        TLevel& level = levels[z];
        for (const auto& l : f.GetLoops()) {
            for (const auto& p : l)
                if (p.z != z)
                    return false;
            if (n.z > 0) {
                AddPlanRing(level.up, l);
            } else {
                AddPlanRing(level.down, TVRMLoop3d(l.rbegin(), l.rend()));
            }
        }
    }
    if (levels.size() < 2)
        return false;
    // A level face given in pieces is one plan.
    for (auto& [z, level] : levels)
        for (TVRMMultiPolygon2d* plan : {&level.up, &level.down})
            JoinPieces(*plan);
    stack.levels.reserve(levels.size());
    stack.plans.reserve(levels.size() - 1);
    double volume = 0;
    const TVRMMultiPolygon2d* below = nullptr;  // the plan of the layer under this level
    for (auto it = levels.begin(); std::next(it) != levels.end(); ++it) {
        TLevel& level = it->second;
        std::shared_ptr<TVRMMultiPolygon2d> plan;
        if (!below) {
            if (!level.up.IsEmpty())
                return false;
            plan = std::make_unique<TVRMMultiPolygon2d>(std::move(level.down));
        } else {
            if (!level.up.IsEmpty())
                plan = PlanBoolean(*below, level.up, CVRMBoolSubtract);
            if (!level.down.IsEmpty())
                plan = PlanBoolean(plan ? *plan : *below, level.down, CVRMBoolUnion);
            if (!plan)
                plan = below->Clone();
        }
        stack.narrows.push_back(below && level.down.IsEmpty());
        stack.widens.push_back(below && level.up.IsEmpty());
        volume += plan->Area() * (std::next(it)->first - it->first);
        below = plan.get();
        stack.levels.push_back(it->first);
        stack.plans.push_back(std::move(plan));
    }
    stack.levels.push_back(levels.rbegin()->first);
    // The layers must account for the whole solid (a closed, consistently oriented one).
    const double actual = planarVolume;
    return std::fabs(volume - actual) <= 1e-9 * std::fabs(actual);
}

// The level face over a plan at z, facing up or down; its loops in the storage of a face given
// up before when there is one.
TVRMFace3d PlanFace(const std::vector<TPlanRing>& plan, double z, bool up)
{
    std::vector<TVRMLoop3d> loops = TSpareLoops::Local().Take(true);
    loops.resize(plan.size());
    for (size_t i = 0; i < plan.size(); ++i) {
        TVRMLoop3d& l = loops[i];
        l.clear();
        for (const auto& p : plan[i].points)
            l.push_back({p.x, p.y, z});
        if (!up)
            std::reverse(l.begin(), l.end());
    }
    return TVRMFace3d(TVRMPlane3d({0, 0, up ? 1.0 : -1.0}, {0, 0, z}), std::move(loops));
}

struct TLayer {
    double z0, z1;
    const TVRMMultiPolygon2d* plan;  // nil or empty: nothing at these levels
};

bool IsBlank(const TVRMMultiPolygon2d* plan)
{
    return !plan || plan->IsEmpty();
}

using TPlanPair = std::pair<const TVRMMultiPolygon2d*, const TVRMMultiPolygon2d*>;

// What the combination of two stacks already knows about differences x - y
// of its plans: empty when x lies inside y, a plan at hand, or x * z for a plan z (where
// y = x - z: what a deduction takes from a layer of a is a's layer in common with b's,
// the plan boolean with one convex cutter where b's layer is one).
struct TPlanFacts {
    std::set<TPlanPair> subsets;                                 // x inside y
    std::map<TPlanPair, const TVRMMultiPolygon2d*> differences;  // x - y
    std::map<TPlanPair, const TVRMMultiPolygon2d*> commons;      // x - y = x * z
};

// StackLayers' working lists of the calling thread, kept from one solid to the next (every
// deduction between members that are stacks of prisms builds one): a layer, a side face that
// may go on through the next layers, the plan edges of one layer with their sides.
struct TStackSide {
    TVRMPoint2d p, q;
    double z0, z1;
};
using TEdgeKey = std::tuple<double, double, double, double>;
using TEdgeSide = std::pair<TEdgeKey, size_t>;

// The plan edges of one layer with their sides, found by an edge equal to them coordinate by
// coordinate; of equal edges, the one with the first side. A few edges are looked through, more
// are hashed.
class TEdgeTable {
public:
    void Assign(const std::vector<TEdgeSide>& edges)
    {
        edges_ = &edges;
        if (edges.size() <= kFew) {
            slots_.clear();
            return;
        }
        size_t size = 2 * kFew;
        while (size < 2 * edges.size())
            size *= 2;
        slots_.assign(size, nullptr);
        for (const TEdgeSide& e : edges) {
            const TEdgeSide*& slot = Slot(e.first);
            if (!slot || e.second < slot->second)
                slot = &e;
        }
    }
    const TEdgeSide* Find(const TEdgeKey& key)
    {
        if (!slots_.empty())
            return Slot(key);
        const TEdgeSide* found = nullptr;
        for (const TEdgeSide& e : *edges_)
            if (e.first == key && (!found || e.second < found->second))
                found = &e;
        return found;
    }

private:
    static constexpr size_t kFew = 16;
    // The slot of the key: the one holding an equal edge, or the empty one where it would go.
    const TEdgeSide*& Slot(const TEdgeKey& key)
    {
        // 0 and -0 are one coordinate.
        auto bits = [](double v) { return std::bit_cast<uint64_t>(v == 0 ? 0.0 : v); };
        TVRMHashMix h;
        for (const double v : {std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key)})
            h.Add(bits(v));
        const size_t mask = slots_.size() - 1;
        for (size_t at = h.Value() & mask;; at = (at + 1) & mask)
            if (!slots_[at] || slots_[at]->first == key)
                return slots_[at];
    }
    const std::vector<TEdgeSide>* edges_ = nullptr;
    std::vector<const TEdgeSide*> slots_;
};

struct TLayerBuffers {
    std::vector<TLayer> merged;
    std::vector<TStackSide> sides;
    std::vector<TEdgeSide> lower, here;
    TEdgeTable below;  // `lower` by edge
    std::vector<std::pair<const TVRMMultiPolygon2d*, std::vector<TPlanRing>>> faceted;
};

[[gnu::noinline]] TLayerBuffers& LayerBuffers()
{
    thread_local TLayerBuffers buffers;
    return buffers;
}

// Solid made of stacked prisms: the sides of every layer, then the plan faces
// where the layers start, change and end. Side faces the donor holds as they are (when
// given) are taken over.
TVRMPolyhedron3d StackLayers(const std::vector<TLayer>& layers, const TPlanFacts& facts, TFaceDonor* donor)
{
    TLayerBuffers& w = LayerBuffers();
    std::vector<TLayer>& merged = w.merged;
    merged.clear();
    for (const auto& l : layers) {
        if (l.z1 <= l.z0)
            continue;
        if (!merged.empty() && merged.back().plan == l.plan && merged.back().z1 == l.z0)
            merged.back().z1 = l.z1;
        else
            merged.push_back(l);
    }
    while (!merged.empty() && IsBlank(merged.back().plan))
        merged.pop_back();
    size_t first = 0;
    while (first < merged.size() && IsBlank(merged[first].plan))
        ++first;
    merged.erase(merged.begin(), merged.begin() + static_cast<std::ptrdiff_t>(first));
    if (merged.empty())
        return {};
    if (merged.size() == 1)
        return std::move(*PrismOver(*merged[0].plan, merged[0].z0, merged[0].z1 - merged[0].z0, donor));
    // Each plan faceted once (a few plans: looked up in turn).
    auto& faceted = w.faceted;
    faceted.clear();
    auto facets = [&faceted](const TVRMMultiPolygon2d& plan) -> const std::vector<TPlanRing>& {
        for (auto& [at, rings] : faceted)
            if (at == &plan)
                return rings;
        return faceted.emplace_back(&plan, FacetPlan(plan)).second;
    };
    // Side faces; a plan edge that goes on in the next layer makes one taller face.
    std::vector<TStackSide>& sides = w.sides;
    sides.clear();
    // The plan edges of the layer below with their sides, by edge, and those of this layer.
    std::vector<TEdgeSide>&lower = w.lower, &here = w.here;
    lower.clear();
    w.below.Assign(lower);
    for (const auto& l : merged) {
        here.clear();
        if (!IsBlank(l.plan))
            for (const auto& r : facets(*l.plan)) {
                const size_t n = r.points.size();
                for (size_t i = 0; i < n; ++i) {
                    const TVRMPoint2d& p = r.points[i];
                    const TVRMPoint2d& q = r.points[i + 1 < n ? i + 1 : 0];
                    const auto key = std::make_tuple(p.x, p.y, q.x, q.y);
                    const TEdgeSide* it = w.below.Find(key);
                    if (it && sides[it->second].z1 == l.z0) {
                        sides[it->second].z1 = l.z1;
                        here.push_back(*it);
                    } else {
                        here.push_back({key, sides.size()});
                        sides.push_back({p, q, l.z0, l.z1});
                    }
                }
            }
        std::swap(lower, here);
        w.below.Assign(lower);
    }
    std::vector<TVRMFace3d> faces;
    faces.reserve(sides.size() + 2 * merged.size() + 2);
    TSpareLoops& spare = TSpareLoops::Local();  // side quads in the storage of faces given up
    // Per side, the donor's face taken for it (sized once; emptied again when none is taken).
    bool anyTaken = false;
    if (donor)
        donor->taken.assign(sides.size(), -1);
    for (const auto& f : sides) {
        // A side the donor holds as it is (a facet the deduction passes by) is taken over; one on
        // a side of the donor is a piece of it (its origin known).
        const double up = f.z1 - f.z0;
        int piece = -1;
        if (const int k = donor && f.z0 + up == f.z1
                              ? donor->Find({f.p.x, f.p.y, f.z0}, {f.q.x, f.q.y, f.z0}, {0, 0, up}, &piece)
                              : -1;
            k >= 0) {
            donor->taken[faces.size()] = k;
            faces.emplace_back();  // the donor's face, moved in later
            anyTaken = true;
            continue;
        }
        if (piece >= 0) {
            donor->taken[faces.size()] = -2 - piece;
            anyTaken = true;
        }
        spare.AddQuad(faces, {f.p.x, f.p.y, f.z0}, {f.q.x, f.q.y, f.z0}, {f.q.x, f.q.y, f.z1}, {f.p.x, f.p.y, f.z1});
    }
    if (donor && !anyTaken)
        donor->taken.clear();
    // x - y, computed once per pair (a layer met twice gives the same differences).
    std::map<std::pair<const TVRMMultiPolygon2d*, const TVRMMultiPolygon2d*>, std::unique_ptr<TVRMMultiPolygon2d>>
        differences;
    auto addPlan = [&](const TVRMMultiPolygon2d* x, const TVRMMultiPolygon2d* y, double z, bool up) {
        if (IsBlank(x) || facts.subsets.count({x, y}))
            return;
        if (IsBlank(y)) {
            faces.push_back(PlanFace(facets(*x), z, up));
            return;
        }
        if (auto known = facts.differences.find({x, y}); known != facts.differences.end()) {
            if (!IsBlank(known->second))
                faces.push_back(PlanFace(facets(*known->second), z, up));
            return;
        }
        auto& d = differences[{x, y}];
        if (!d) {
            const auto common = facts.commons.find({x, y});
            d = common != facts.commons.end() ? PlanBoolean(*x, *common->second, CVRMBoolIntersect)
                                              : PlanBoolean(*x, *y, CVRMBoolSubtract);
        }
        if (!d->IsEmpty())
            faces.push_back(PlanFace(facets(*d), z, up));
    };
    const TVRMMultiPolygon2d* below = nullptr;
    for (size_t i = 0; i <= merged.size(); ++i) {
        const TVRMMultiPolygon2d* above = i < merged.size() ? merged[i].plan : nullptr;
        const double z = i < merged.size() ? merged[i].z0 : merged.back().z1;
        addPlan(below, above, z, true);
        addPlan(above, below, z, false);
        below = above;
    }
    if (donor && !donor->taken.empty())
        donor->taken.resize(faces.size(), -1);
    return TVRMPolyhedron3d(std::move(faces));
}

// The plan of a stack at height z (nil outside it).
const TVRMMultiPolygon2d* PlanAt(const TStack& s, double z, int& index)
{
    index = -1;
    for (size_t i = 0; i + 1 < s.levels.size(); ++i)
        if (z > s.levels[i] && z < s.levels[i + 1]) {
            index = static_cast<int>(i);
            return s.plans[i].get();
        }
    return nullptr;
}

// Whether a single convex ring `outer` covers every vertex of `inner` (both
// without arc edges), so that inner lies inside outer: the common case of a
// slab over a beam or a room over a column, settled without a plan boolean.
// `outerBox`: outer's VertexBox when known (its solid's cache keeps it).
bool Covers(const TVRMMultiPolygon2d& outer, const TVRMMultiPolygon2d& inner, const TVRMBox2d* outerBox = nullptr)
{
    if (outer.GetCount() != 1)
        return false;
    const auto& ring = outer.GetItems(0).Vertices();
    const size_t n = ring.size();
    // A vertex of inner beyond outer's vertices lies outside it (the first one met settles it).
    const TVRMBox2d box = outerBox ? *outerBox : VertexBox(outer);
    for (const auto& item : inner.Items())
        for (const auto& v : item.Vertices())
            if (v.pt.x < box.min.x || v.pt.y < box.min.y || v.pt.x > box.max.x || v.pt.y > box.max.y)
                return false;
    for (size_t i = 0; i < n; ++i) {
        const TVRMPoint2d &a = ring[i].pt, &b = ring[(i + 1) % n].pt, &c = ring[(i + 2) % n].pt;
        if (ring[i].IsArc() || (b - a).CrossProduct(c - b) < 0)
            return false;
    }
    for (const auto& item : inner.Items())
        for (const auto& v : item.Vertices()) {
            if (v.IsArc())
                return false;
            for (size_t i = 0; i < n; ++i) {
                const TVRMPoint2d &a = ring[i].pt, &b = ring[(i + 1) % n].pt;
                if ((b - a).CrossProduct(v.pt - a) < 0)
                    return false;
            }
        }
    return true;
}

// The two level faces of a prism (normals straight up and down), or false.
bool PrismCaps(const TVRMPolyhedron3d& a, int& top, int& bottom)
{
    top = bottom = -1;
    const std::vector<TVRMFace3d>& faces = a.GetFaces();
    for (int k = 0; k < static_cast<int>(faces.size()); ++k) {
        const TVRMVector3d& normal = faces[k].GetNormal();
        if (normal.x != 0 || normal.y != 0)
            continue;
        int& cap = normal.z > 0 ? top : bottom;
        if (cap >= 0)
            return false;
        cap = k;
    }
    return top >= 0 && bottom >= 0;
}

// A single prism less, or in common with, another between a's own levels lies over part of
// a's plan: its top and bottom are pieces of a's (a prism's only level faces, found by their
// normals), marked for RestoreOrigins at the places PrismOver gives them (top n-2, bottom n-1).
void CapsFromPrism(const TVRMPolyhedron3d& a, const TSolidCache& ca, const TSolidCache* result, std::vector<int>& known)
{
    const size_t n = known.size();
    if (!result || !result->plan || result->z0 != ca.z0 || result->z1 != ca.z1 || n < 2 || known[n - 2] != -1 ||
        known[n - 1] != -1)
        return;
    int top = -1, bottom = -1;
    if (!PrismCaps(a, top, bottom))
        return;
    known[n - 2] = -2 - top;
    known[n - 1] = -2 - bottom;
}

size_t VertexCount(const TVRMMultiPolygon2d& plan)
{
    size_t n = 0;
    for (const auto& item : plan.Items())
        n += item.Vertices().size();
    return n;
}

// Whether a face is one quad standing on the plan's edge from its vertex k (the rings' vertices
// counted on): its first two corners over that edge's ends.
bool StandsOn(const TVRMFace3d& face, const TVRMMultiPolygon2d& plan, int k)
{
    const std::vector<TVRMLoop3d>& loops = face.GetLoops();
    if (loops.size() != 1 || loops[0].size() != 4)
        return false;
    for (const auto& item : plan.Items()) {
        const auto& v = item.Vertices();
        const int n = static_cast<int>(v.size());
        if (k >= n) {
            k -= n;
            continue;
        }
        const TVRMPoint2d &p = v[k].pt, &q = v[k + 1 < n ? k + 1 : 0].pt;
        const TVRMLoop3d& l = loops[0];
        return l[0].x == p.x && l[0].y == p.y && l[1].x == q.x && l[1].y == q.y;
    }
    return false;
}

// The first operand of a boolean: a solid that the result replaces (its faces may go over to
// the result), or one left as it is, whose faces a result takes as copies (the whole solid
// copied when a path needs one it may change), or one left as it is but for the faces a result
// takes over whole, moved out and noted to be given back (TVRMFaceLoan).
class TSubject {
public:
    explicit TSubject(TVRMPolyhedron3d& solid) : solid_(solid), own_(&solid) {}
    explicit TSubject(const TVRMPolyhedron3d& solid) : solid_(solid) {}
    TSubject(TVRMPolyhedron3d& solid, std::vector<std::pair<size_t, size_t>>& lent)
        : solid_(solid), lender_(&solid), lent_(&lent)
    {
    }
    // The solid as it stands (the copy once there is one).
    const TVRMPolyhedron3d& Get() const { return own_ ? *own_ : solid_; }
    TVRMPolyhedron3d& Own()
    {
        if (!own_)
            own_ = &copy_.emplace(solid_);
        return *own_;
    }
    // Face k for the result's face `at`: moved out of the solid the result replaces or that lends
    // it, else copied.
    TVRMFace3d TakeFace(int k, size_t at)
    {
        if (lender_ && !own_) {
            lent_->emplace_back(at, static_cast<size_t>(k));
            return std::move(FacesOf(*lender_)[static_cast<size_t>(k)]);
        }
        return own_ ? std::move(FacesOf(*own_)[k]) : CopyFace(solid_.GetFaces()[k]);
    }
    // The faces `taken` names (TakeFaces) put into the result.
    void GiveFaces(TVRMPolyhedron3d& result, const std::vector<int>& taken)
    {
        if (own_) {
            TakeFaces(result, taken, *own_);
            return;
        }
        if (lender_) {
            TakeFaces(result, taken, *lender_);
            for (size_t k = 0; k < taken.size(); ++k)
                if (taken[k] >= 0)
                    lent_->emplace_back(k, static_cast<size_t>(taken[k]));
            return;
        }
        std::vector<TVRMFace3d>& to = FacesOf(result);
        for (size_t k = 0; k < taken.size(); ++k)
            if (taken[k] >= 0)
                to[k] = CopyFace(solid_.GetFaces()[static_cast<size_t>(taken[k])]);
    }

private:
    const TVRMPolyhedron3d& solid_;
    TVRMPolyhedron3d* own_ = nullptr;
    std::optional<TVRMPolyhedron3d> copy_;
    TVRMPolyhedron3d* lender_ = nullptr;
    std::vector<std::pair<size_t, size_t>>* lent_ = nullptr;
};

// A face of the prism CutPrismByOrigins builds, in the order ExtrudeRings builds them, with its
// rank (RestoreOrigins).
struct TSide {
    int rank;
    int donor;   // a's face moved over whole, or -1
    int source;  // a's face (below a's count) or a's count + b's face it is a piece of
    TVRMPoint3d p, q;
};

// a - b for prisms over one plan each where b reaches through a's height, the plan difference
// `plan` known with the origin of every edge (PlanBoolean's origins): the result prism built
// straight in its final face order, with no search for the faces' origins. The faces a keeps
// whole are moved over, a's faces cut short become pieces with a's tags, b's faces inside a
// turn round; then the caps (new faces in the storage of faces given up before: TSpareLoops).
// Gives the solid StackBoolean's general way (StackLayers, RestoreOrigins, TakeFaces)
// gives, face for face. False (a untouched) when anything is not as that needs it: the
// general way then.
struct TOriginBuffers {
    std::vector<int> sideOf, order, position;
    std::vector<TSide> sides;
    std::vector<TVRMLoop3d> loops;
};

// The calling thread's buffers (kept from one deduction to the next).
[[gnu::noinline]] TOriginBuffers& OriginBuffers()
{
    thread_local TOriginBuffers buffers;
    return buffers;
}

[[gnu::noinline]] bool CutPrismByOrigins(TSubject& subject, const TSolidCache& ca, const TVRMPolyhedron3d& b,
                                         const TSolidCache& cb, std::unique_ptr<TVRMMultiPolygon2d>& plan,
                                         double planArea, const std::vector<int>& origins, TVRMPolyhedron3d& result,
                                         TOriginBuffers& w)
{
    const double bottom = ca.z0, height = ca.z1 - ca.z0;
    if (!(height > 0) || bottom + height != ca.z1 || ca.sides.empty() || cb.sides.empty() || !cb.plan)
        return false;
    const TVRMPolyhedron3d& a = subject.Get();
    int top = -1, base = -1;
    if (!PrismCaps(a, top, base))
        return false;
    auto& sides = w.sides;
    auto& loops = w.loops;
    auto& sideOf = w.sideOf;  // per plan vertex: its entry in `sides`, or -1
    auto &order = w.order, &position = w.position;
    const TVRMPolyhedron3d& source = a;
    if (VertexCount(*ca.plan) != ca.sides.size() || VertexCount(*cb.plan) != cb.sides.size())
        return false;
    const TVRMVector3d v{0, 0, height};
    const TVRMVector3d m = TVRMVector3d{0, 0, 1}.Unit();
    sides.clear();
    sideOf.clear();
    const std::vector<TVRMFace3d>& faces = source.GetFaces();
    const int na = a.GetFaceCount();
    // The origins read through a local view (the caller's list is the thread's own).
    const std::span<const int> codes(origins);
    sides.reserve(codes.size() + 2);
    sideOf.reserve(codes.size());
    size_t k = 0;
    int donated = 0;
    loops.resize(plan->Items().size());  // their storage kept from one deduction to the next
    for (size_t r = 0; r < loops.size(); ++r) {
        const auto& vs = std::as_const(plan->Items()[r]).Vertices();  // read only: keeps IsNormalized
        if (vs.size() < 3)
            return false;
        TVRMLoop3d& l = loops[r];
        l.clear();
        l.reserve(vs.size());
        for (const auto& p : vs)
            l.push_back({p.pt.x, p.pt.y, bottom});
    }
    // The result's measure (PrismMeasure) is taken on the way: the rings lie at one level, so
    // an edge's length is its plan length.
    TPrismMeasurer measurer(loops[0][0]);
    for (const auto& ring : loops)
        for (size_t i = 0, n = ring.size(); i < n; ++i, ++k) {
            if (k >= codes.size())
                return false;
            const TVRMPoint3d &p = ring[i], &q = ring[i + 1 < n ? i + 1 : 0];
            const double length = p.DistanceTo(q);
            measurer.Add(p, q, length);
            if (length <= CVRMZero) {  // the points are one
                sideOf.push_back(-1);
                continue;
            }
            if (length < TFaceDonor::kMinLength)
                return false;
            const int origin = codes[k];
            TSide side{0, -1, -1, p, q};
            if (origin >= 0) {
                const int f = ca.sides[origin];
                if (f < 0 || f >= na)
                    return false;
                const TVRMFace3d& face = faces[f];
                const std::vector<TVRMLoop3d>& l = face.GetLoops();
                if (l.size() == 1 && l[0].size() == 4 && l[0][0] == p && l[0][1] == q && l[0][2] == q + v &&
                    l[0][3] == p + v) {
                    // TFaceDonor finds a face by its plane's base point, its first corner.
                    const TVRMPoint3d& at = face.GetPlane().GetBasePoint();
                    if (at.x != p.x || at.y != p.y)
                        return false;
                    side.donor = f, ++donated;
                } else if (!StandsOn(face, *ca.plan, origin)) {
                    return false;
                }
                side.rank = side.source = f;
            } else {
                const int i = -1 - origin;
                const int f = i < static_cast<int>(cb.sides.size()) ? cb.sides[i] : -1;
                if (f < 0 || f >= b.GetFaceCount() || !StandsOn(b.GetFaces()[f], *cb.plan, i))
                    return false;
                side.rank = side.source = na + f;
            }
            sideOf.push_back(static_cast<int>(sides.size()));
            sides.push_back(side);
        }
    if (k != codes.size() || donated == 0)
        return false;
    const TPlanarMeasure measure = measurer.Measure(v);
    if (IsFlat(measure))
        return false;
    // The caps: the top piece of a's top, the bottom of a's bottom.
    const int nSides = static_cast<int>(sides.size());
    sides.push_back({top, -1, top, {}, {}});
    sides.push_back({base, -1, base, {}, {}});
    // By rank, in building order among equal ranks (a counting sort: ranks run below a's and
    // b's face counts together).
    const size_t ranks = static_cast<size_t>(na + b.GetFaceCount()) + 1;
    position.assign(ranks + 1, 0);
    for (const auto& side : sides)
        ++position[side.rank + 1];
    for (size_t r = 1; r <= ranks; ++r)
        position[r] += position[r - 1];
    order.resize(sides.size());
    for (size_t at = 0; at < sides.size(); ++at)
        order[position[sides[at].rank]++] = static_cast<int>(at);
    position.resize(sides.size());
    TSpareLoops& spare = TSpareLoops::Local();
    std::vector<TVRMFace3d> built;
    built.reserve(sides.size());
    for (int at : order) {
        const TSide& side = sides[at];
        position[at] = static_cast<int>(built.size());
        if (side.donor >= 0) {
            built.push_back(subject.TakeFace(side.donor, built.size()));
            continue;
        }
        const TVRMFace3d& origin = side.source < na ? faces[side.source] : b.GetFaces()[side.source - na];
        if (at < nSides) {
            spare.AddQuad(built, side.p, side.q, side.q + v, side.p + v);
        } else {
            const bool up = at == nSides;
            built.push_back(ExtrusionCap(loops, m, up ? v : TVRMVector3d{0, 0, 0}, up, spare.Take(true)));
        }
        TVRMFace3d& face = built.back();
        if (side.source < na)
            face.SetTag(origin.GetTag());
        InheritArc(origin, face);
    }
    result = TVRMPolyhedron3d(std::move(built));
    // The cache CachePrism gives, with the side faces where they now stand.
    auto cache = std::make_shared<TSolidCache>();
    cache->measure = measure;
    cache->plan = std::shared_ptr<const TVRMMultiPolygon2d>(std::move(plan));
    cache->planArea = planArea;
    cache->z0 = bottom;
    cache->z1 = bottom + height;
    cache->sides.resize(sideOf.size());
    for (size_t i = 0; i < sideOf.size(); ++i)
        cache->sides[i] = sideOf[i] < 0 ? -1 : position[sideOf[i]];
    SetCache(result, std::move(cache));
    return true;
}

// Boolean of two stacks of vertical prisms: plan booleans level by level. `untouched` when a
// difference leaves a as it is (no result built); else the subject may have given its unchanged
// faces to the result, which replaces it.
// StackBoolean's lists of the calling thread, kept from one boolean to the next.
struct TStackBuffers {
    TStack sa, sb;
    std::vector<double> levels;
    std::vector<TLayer> layers;
    std::vector<int> origins;
};

[[gnu::noinline]] TStackBuffers& StackBuffers()
{
    thread_local TStackBuffers buffers;
    return buffers;
}

// Whether a corner of one stack's plans lies off one of the other's by less than the length
// tolerance along an axis, but more than a rounding error (a beam that overlaps a wall's face by
// 0.001 mm): the plan booleans would take the two for one line and lose or keep that sliver by
// where they met it before. The general engine takes such a pair exactly.
bool CornersNearlyMeetAlongAxes(const TStack& sa, const TStack& sb)
{
    // b's corners are looked up among a's along each axis (NearlyOff). The stack of fewer corners
    // is listed; the other one's corners are read from its plans as NearlyOff would read its list
    // (a round column's many chords are not copied for every member met).
    const auto corners = [](const TStack& s, const auto& f) {
        for (const auto& plan : s.plans)
            if (plan)
                for (const auto& item : plan->Items())
                    for (const auto& v : item.Vertices())
                        if (f(v.pt))
                            return true;
        return false;
    };
    const auto count = [](const TStack& s) {
        size_t n = 0;
        for (const auto& plan : s.plans)
            if (plan)
                for (const auto& item : plan->Items())
                    n += item.Vertices().size();
        return n;
    };
    thread_local std::vector<double> xa, ya, xb, yb;
    bool finite = true;
    auto collect = [&finite, &corners](const TStack& s, std::vector<double>& xs, std::vector<double>& ys) {
        xs.clear(), ys.clear();
        corners(s, [&](const TVRMPoint2d& p) {
            xs.push_back(p.x), ys.push_back(p.y);
            finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
            return false;
        });
    };
    if (count(sa) <= count(sb)) {
        // a's corners sorted, b's looked up in them as they come (whatever the numbers).
        collect(sa, xa, ya);
        std::sort(xa.begin(), xa.end());
        std::sort(ya.begin(), ya.end());
        const auto along = [&](const std::vector<double>& set, double TVRMPoint2d::*axis) {
            return OffInSorted(
                set, [&](const auto& f) { return corners(sb, [&](const TVRMPoint2d& p) { return f(p.*axis); }); });
        };
        return along(xa, &TVRMPoint2d::x) || along(ya, &TVRMPoint2d::y);
    }
    // b's corners sorted, a's passed over as they come where every corner is finite.
    collect(sb, xb, yb);
    std::sort(xb.begin(), xb.end());
    std::sort(yb.begin(), yb.end());
    bool finiteA = true;
    const bool offX = SortedOffIn(xb, [&](const auto& f) {
        corners(sa, [&](const TVRMPoint2d& p) {
            finiteA = finiteA && std::isfinite(p.x) && std::isfinite(p.y);
            f(p.x);
            return false;
        });
    });
    if (finite && finiteA)
        return offX || SortedOffIn(yb, [&](const auto& f) {
                   corners(sa, [&](const TVRMPoint2d& p) {
                       f(p.y);
                       return false;
                   });
               });
    collect(sa, xa, ya);
    collect(sb, xb, yb);
    return NearlyOff(xa, xb, finite) || NearlyOff(ya, yb, finite);
}

// Whether a corner of one stack's plans nearly meets the other's, along an axis (above) or an
// edge of it seen from above (CornersNearEdges, however the pair is turned): the general engine
// takes such a pair exactly.
bool CornersNearlyMeet(const TStack& sa, const TStack& sb)
{
    if (CornersNearlyMeetAlongAxes(sa, sb))
        return true;
    thread_local TPlanView va, vb;
    va.Clear(), vb.Clear();
    for (const auto& plan : sa.plans)
        if (plan)
            va.Add(*plan);
    for (const auto& plan : sb.plans)
        if (plan)
            vb.Add(*plan);
    return CornersNearEdges(va, vb);
}

// A solid of many faces, or most of whose faces are triangles: a member converted to a mesh (an
// angle of a few dozen triangles as much as a hollow section of hundreds).
bool GivenAsTriangles(const TVRMPolyhedron3d& solid)
{
    const std::vector<TVRMFace3d>& faces = solid.GetFaces();
    if (faces.size() >= kMeshFaces)
        return true;
    const auto triangle = [](const TVRMFace3d& f) { return f.GetLoops().size() == 1 && f.GetLoops()[0].size() == 3; };
    return 2 * static_cast<size_t>(std::count_if(faces.begin(), faces.end(), triangle)) > faces.size();
}

// The cuts on plans that made the solid, kept where the engine may not take their results
// (TSolidCache::planCut); nil for none.
const TPlanCut* PlanCutOf(const TVRMPolyhedron3d& solid)
{
    const TSolidCache* cache = CacheOf(solid).get();
    return cache ? cache->planCut.get() : nullptr;
}

// What a cut on plans of a by b was cut from (TSolidCache::planCut): the cuts a was made by so, if
// it was, and b.
std::shared_ptr<const TPlanCut> PlanCutAfter(const TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b)
{
    auto cut = std::make_shared<TPlanCut>();
    if (const TPlanCut* before = PlanCutOf(a))
        *cut = *before;
    else
        cut->from = std::make_shared<const TVRMPolyhedron3d>(a);
    cut->less.push_back(std::make_shared<const TVRMPolyhedron3d>(b));
    return cut;
}

// Keeps with `result`, a cut on plans that the engine may not take as it stands, what it was cut
// from (PlanCutAfter). The cut stays as the plans give it: it takes what they take, bit for bit,
// wherever no later boolean on it fails.
void KeepPlanCut(TVRMPolyhedron3d& result, std::shared_ptr<const TPlanCut> cut)
{
    std::shared_ptr<TSolidCache> cache;
    if (const std::shared_ptr<const TSolidCache>& own = CacheOf(result); !own) {
        cache = std::make_shared<TSolidCache>();
        cache->measured = false;  // measured when read
    } else if (own.use_count() == 1) {
        cache = std::const_pointer_cast<TSolidCache>(own);  // built with the result, not shared yet
    } else {
        return;  // shared with another solid: kept as it is
    }
    cache->planCut = std::move(cut);
    SetCache(result, std::move(cache));
}

// Whether a corner of a plan is a corner of two of its rings, or twice one of one ring.
bool RingsMeetAtACorner(const TVRMMultiPolygon2d& plan)
{
    thread_local std::vector<std::pair<double, double>> corners;
    corners.clear();
    for (const TVRMPolygon2d& ring : plan.Items())
        for (const TVRMVertex2d& v : ring.Vertices())
            corners.emplace_back(v.pt.x, v.pt.y);
    std::sort(corners.begin(), corners.end());
    return std::adjacent_find(corners.begin(), corners.end()) != corners.end();
}

bool StackBoolean(TSubject& subject, double volumeA, const TVRMPolyhedron3d& b, double volumeB, int kind,
                  TVRMPolyhedron3d& result, bool& untouched)
{
    const TVRMPolyhedron3d& a = subject.Get();
    TStackBuffers& w = StackBuffers();
    TStack &sa = w.sa, &sb = w.sb;
    sa.levels.clear(), sa.plans.clear(), sb.levels.clear(), sb.plans.clear();
    struct TRelease {  // the stacks' plans are not held past the boolean
        TStack &sa, &sb;
        ~TRelease() { sa.plans.clear(), sb.plans.clear(); }
    } release{sa, sb};
    if (!AsStack(a, volumeA, sa) || !AsStack(b, volumeB, sb))
        return false;
    // A difference with b wholly above or below a (a column standing on a slab) keeps all of a,
    // however their corners meet.
    if (kind == CVRMBoolSubtract && (sb.levels.back() <= sa.levels.front() || sb.levels.front() >= sa.levels.back())) {
        untouched = true;
        return true;
    }
    if (CornersNearlyMeet(sa, sb))
        return false;
    // A prism less one reaching through its height: the plan difference with its edges' origins
    // builds the result straight (CutPrismByOrigins).
    const std::shared_ptr<const TSolidCache> ca = CacheOf(a), cb = CacheOf(b);
    const bool byOrigins = kind == CVRMBoolSubtract && ca && cb && ca->plan && cb->plan && !ca->sides.empty() &&
                           !cb->sides.empty() && sa.plans.size() == 1 && sa.plans[0] == ca->plan &&
                           sb.plans.size() == 1 && sb.plans[0] == cb->plan && sb.levels[0] <= sa.levels[0] &&
                           sb.levels[1] >= sa.levels[1];
    std::vector<int>& origins = w.origins;
    origins.clear();
    std::vector<double>& levels = w.levels;
    levels.assign(sa.levels.begin(), sa.levels.end());
    levels.insert(levels.end(), sb.levels.begin(), sb.levels.end());
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    // One plan per pair of layers met, so that equal neighbours merge.
    std::map<std::pair<int, int>, std::unique_ptr<TVRMMultiPolygon2d>> combined;
    std::vector<TLayer>& layers = w.layers;
    layers.clear();
    layers.reserve(levels.size());
    bool touched = false;
    double slotArea = -1;  // of the one combined plan, when worked out
    for (size_t i = 0; i + 1 < levels.size(); ++i) {
        const double m = (levels[i] + levels[i + 1]) / 2;
        int ia, ib;
        const TVRMMultiPolygon2d* pa = PlanAt(sa, m, ia);
        const TVRMMultiPolygon2d* pb = PlanAt(sb, m, ib);
        const TVRMMultiPolygon2d* plan = nullptr;
        if (pa && pb && Covers(*pb, *pa, cb && pb == cb->plan.get() && cb->planBoxed ? &cb->planBox : nullptr)) {
            // a's layer lies wholly inside b's: nothing is left of it, all of it is common.
            plan = kind == CVRMBoolIntersect ? pa : kind == CVRMBoolUnion ? pb : nullptr;
            touched = true;
        } else if (pa && pb) {
            auto& slot = combined[{ia, ib}];
            if (!slot) {
                switch (kind) {
                    case CVRMBoolIntersect:
                    case CVRMBoolUnion:
                        slot = PlanBoolean(*pa, *pb, kind);
                        break;
                    default:
                        slot = PlanBoolean(*pa, *pb, CVRMBoolSubtract, byOrigins ? &origins : nullptr);
                        if (!touched) {
                            // a's plan area comes with its cache when the boolean that built
                            // a worked it out (the next deduction from the same subject).
                            const double area =
                                ca && pa == ca->plan.get() && ca->planArea >= 0 ? ca->planArea : pa->Area();
                            slotArea = slot->Area();
                            touched = slotArea < area - CVRMZero * std::max(1.0, area);
                        }
                        break;
                }
            }
            plan = slot.get();
        } else if (kind == CVRMBoolUnion || (kind == CVRMBoolSubtract && pa)) {
            plan = pa ? pa : pb;
        }
        layers.push_back({levels[i], levels[i + 1], plan});
    }
    if (kind == CVRMBoolSubtract && !touched) {
        untouched = true;  // nothing in common
        return true;
    }
    // A difference whose plan has rings meeting at a corner (a member's corner on a slab's corner,
    // its sides along the slab's edges up to rounding: the slivers between them pinched there)
    // would give a solid that meets itself along an edge there, which the next boolean cannot
    // take: the general engine cuts it.
    if (kind == CVRMBoolSubtract)
        for (const auto& [at, slot] : combined)
            if (slot && RingsMeetAtACorner(*slot))
                return false;
    if (byOrigins && !origins.empty() && combined.size() == 1 && combined.begin()->first == std::pair<int, int>{0, 0}) {
        std::unique_ptr<TVRMMultiPolygon2d>& plan = combined.begin()->second;
        TOriginBuffers& buffers = OriginBuffers();
        if (plan && !plan->IsEmpty() &&
            CutPrismByOrigins(subject, *ca, b, *cb, plan, slotArea, origins, result, buffers))
            return true;
    }
    // What the plan booleans tell StackLayers (the way above needs none of it), and what a's
    // own layers tell: a layer narrowed from the one below (or widened into the one above) lies
    // within it, and within every layer that one lies within.
    TPlanFacts facts;
    const auto within = [&sa, &facts](const TVRMMultiPolygon2d* x, size_t i) {
        for (size_t k = i; k > 0 && sa.narrows[k]; --k)
            facts.subsets.insert({x, sa.plans[k - 1].get()});
        for (size_t k = i + 1; k < sa.plans.size() && sa.widens[k]; ++k)
            facts.subsets.insert({x, sa.plans[k].get()});
    };
    for (size_t i = 0; i < sa.plans.size(); ++i)
        within(sa.plans[i].get(), i);
    for (const auto& [at, slot] : combined) {
        const TVRMMultiPolygon2d *pa = sa.plans[at.first].get(), *pb = sb.plans[at.second].get();
        const TVRMMultiPolygon2d* c = slot.get();
        switch (kind) {
            case CVRMBoolIntersect:
                facts.subsets.insert({c, pa});
                facts.subsets.insert({c, pb});
                break;
            case CVRMBoolUnion:
                facts.subsets.insert({pa, c});
                facts.subsets.insert({pb, c});
                break;
            default:
                facts.subsets.insert({c, pa});
                within(c, static_cast<size_t>(at.first));
                if (Covers(*pa, *pb))  // an opening inside a: a - (a - b) = b
                    facts.differences[{pa, c}] = pb;
                else  // a - (a - b) = a * b
                    facts.commons[{pa, c}] = pb;
                break;
        }
    }
    // The result takes over the side faces of a that it keeps as they are (a's side faces are
    // the quads of its layers: a facet or wall face the deduction passes by).
    std::optional<TFaceDonor> donor;
    donor.emplace(a);
    result = StackLayers(layers, facts, donor ? &*donor : nullptr);
    // Origins take tags and circles, and order the faces: the measure and the plan stay, the
    // side faces of a prism (one layer) are followed to their places. The cache is the one
    // StackLayers built with the result, not shared yet.
    const std::shared_ptr<TSolidCache> cache = std::const_pointer_cast<TSolidCache>(CacheOf(result));
    std::vector<int>* taken = donor && !donor->taken.empty() ? &donor->taken : nullptr;
    if (taken && ca && ca->plan && kind != CVRMBoolUnion)
        CapsFromPrism(a, *ca, cache.get(), *taken);
    RestoreOrigins(result, a, b, kind, taken, cache && !cache->sides.empty() ? &cache->sides : nullptr);
    // A member less another on plans: where a plan's rings touch (a corner on an edge up to
    // rounding: a column's side a hair off the beam's) the solid meets itself there, which the
    // engine refuses; a later boolean it refuses is made on the engine's own cuts (RedoPlanCut).
    std::shared_ptr<const TPlanCut> cut;
    if (kind == CVRMBoolSubtract)
        cut = PlanCutAfter(a, b);
    if (taken)
        subject.GiveFaces(result, *taken);
    SetCache(result, std::move(cache));
    if (cut)
        KeepPlanCut(result, std::move(cut));
    return true;
}

// A solid that every vertical line meets in one interval, with planar faces
// above and below: its upward faces (the top) and its downward faces (the
// bottom) each cover its plan once, and its upright faces stand on the plan's
// outline. Sloped slabs and roofs (their sides upright or leaning), gradient
// beams, walls whose top slopes; no curved facets.
struct TSlopedFace {
    TVRMPlane3d plane;
    std::shared_ptr<const TVRMMultiPolygon2d> plan;  // rings counter-clockwise seen from above
    int origin = -1;                                 // the subject's face it lies on
};

// An upright face over the plan edge p-q, the solid on its left seen from above.
struct TSlopedSide {
    TVRMPoint2d p, q;
    int face;
    double length = 0;  // of p-q
};

}  // namespace

// What the booleans know of a sloped solid: its faces (AsSloped), its outline as Monotone has
// checked it, and the plan edges its upright faces stand on. Kept with the solid's cache: a
// member deducted again and again (and every copy of it) is read once, and a result of the
// sloped path comes with its own.
struct vrm3d::TSlopedSolid {
    std::vector<TSlopedFace> top, bottom;
    std::vector<TSlopedSide> sides;  // the upright faces
    std::shared_ptr<const TVRMMultiPolygon2d> outline;
    double area = 0;      // of the outline
    bool single = false;  // one top and one bottom face, both over the outline
};

namespace {

double HeightOn(const TVRMPlane3d& plane, const TVRMPoint2d& p)
{
    double z = 0;
    plane.GetZ(p.x, p.y, z);
    return z;
}

bool HasArcMeasure(const TVRMFace3d& f)
{
    return f.GetArc() || f.GetArcVolume() != 0 || f.GetArcArea() != 0;
}

// Recognises such a solid by its faces, at least one of them sloped (level ones are stacks);
// Monotone settles the rest.
TSlopedSide SideOf(const TVRMFace3d& face, int k);

// Walks a solid's faces: upright ones into `sides`, each top or bottom one to
// `level(face, k, up)`. False on a curved facet, when `level` refuses a face, or when no top
// or bottom face slopes.
template <class TLevel>
bool WalkSlopedFaces(const TVRMPolyhedron3d& solid, std::vector<TSlopedSide>& sides, TLevel&& level)
{
    bool sloped = false;
    for (int k = 0; k < solid.GetFaceCount(); ++k) {
        const TVRMFace3d& f = solid.GetFace(k);
        if (HasArcMeasure(f))
            return false;
        const TVRMVector3d& n = f.GetNormal();
        if (std::fabs(n.z) <= kFlat) {
            sides.push_back(SideOf(f, k));
            continue;
        }
        sloped = sloped || std::fabs(n.x) > kFlat || std::fabs(n.y) > kFlat;
        if (!level(f, k, n.z > 0))
            return false;
    }
    return sloped;
}

bool AsSloped(const TVRMPolyhedron3d& solid, TSlopedSolid& s)
{
    return WalkSlopedFaces(solid, s.sides,
                           [&s](const TVRMFace3d& f, int k, bool up) {
                               auto plan = std::make_shared<TVRMMultiPolygon2d>();
                               for (const auto& l : f.GetLoops())
                                   AddPlanRing(*plan, up ? l : TVRMLoop3d(l.rbegin(), l.rend()));
                               (up ? s.top : s.bottom).push_back({f.GetPlane(), std::move(plan), k});
                               return true;
                           }) &&
           !s.top.empty() && !s.bottom.empty();
}

// Whether the stretches of a face's plan edge between the outline's corners on it (where the
// outline turns while the face goes on) each have the solid behind them and nothing in front,
// tested `step` off their middles.
bool StandsOnOutline(const TVRMMultiPolygon2d& outline, const TSlopedSide& side, const TVRMVector2d& step)
{
    constexpr double kOn = 1e-6;  // mm
    const TVRMVector2d e = side.q - side.p;
    const double length = side.length;
    if (!(length > 2 * kOn))
        return true;
    thread_local std::vector<double> at;
    at.clear();
    for (const auto& item : outline.Items())
        for (const auto& v : item.Vertices()) {
            const TVRMVector2d w = v.pt - side.p;
            const double t = e.InnerProduct(w) / length;
            if (std::fabs(e.CrossProduct(w)) <= kOn * length && t > kOn && t < length - kOn)
                at.push_back(t);
        }
    if (at.empty())
        return true;  // the face's middle said it all
    at.push_back(0);
    at.push_back(length);
    std::sort(at.begin(), at.end());
    for (size_t i = 0; i + 1 < at.size(); ++i) {
        const double t = (at[i] + at[i + 1]) / 2 / length;
        const TVRMPoint2d m{side.p.x + e.x * t, side.p.y + e.y * t};
        if (Inside(outline, m + step) || !Inside(outline, m - step))
            return false;
    }
    return true;
}

// The top and the bottom each cover the outline once (no overhang, no fold), and the upright
// faces stand on the outline with the solid behind them (no step inside the plan: a face that
// goes on where the outline turns, as at the inner corner of an L-shaped slab sloped across
// it, has a step of the top or bottom behind that part).
bool Monotone(const TVRMPolyhedron3d& solid, const TSlopedSolid& s, const TVRMMultiPolygon2d& outline, double area)
{
    double up = 0, down = 0;
    for (const auto& f : s.top)
        up += f.plan->Area();
    for (const auto& f : s.bottom)
        down += f.plan->Area();
    if (!(area > 0) || std::fabs(up - area) > 1e-9 * area || std::fabs(down - area) > 1e-9 * area)
        return false;
    for (const auto& side : s.sides) {
        const TVRMFace3d& f = solid.GetFace(side.face);
        const TVRMLoop3d& loop = f.GetLoop(0);
        TVRMPoint2d c{0, 0};
        for (const auto& p : loop)
            c.x += p.x / static_cast<double>(loop.size()), c.y += p.y / static_cast<double>(loop.size());
        const TVRMVector2d step{f.GetNormal().x * CVRMEpsilon, f.GetNormal().y * CVRMEpsilon};
        if (Inside(outline, c + step) || !Inside(outline, c - step) || !StandsOnOutline(outline, side, step))
            return false;
    }
    return true;
}

// The plan edge an upright face stands on: its corners' extent along the edge direction that
// its outward normal gives.
TSlopedSide SideOf(const TVRMFace3d& face, int k)
{
    const TVRMVector3d& n = face.GetNormal();
    const TVRMVector2d d{-n.y, n.x};
    const TVRMLoop3d& loop = face.GetLoop(0);
    TVRMPoint2d p{loop[0].x, loop[0].y}, q = p;
    double tp = d.x * p.x + d.y * p.y, tq = tp;
    for (const auto& v : loop) {
        const double t = d.x * v.x + d.y * v.y;
        if (t < tp)
            tp = t, p = {v.x, v.y};
        if (t > tq)
            tq = t, q = {v.x, v.y};
    }
    const TVRMVector2d e = q - p;
    return {p, q, k, std::sqrt(e.x * e.x + e.y * e.y)};
}

bool SamePlan(const TVRMMultiPolygon2d& x, const TVRMMultiPolygon2d& y)
{
    if (&x == &y)
        return true;
    if (x.GetCount() != y.GetCount())
        return false;
    for (int k = 0; k < x.GetCount(); ++k)
        if (x.GetItems(k).Vertices() != y.GetItems(k).Vertices())
            return false;
    return true;
}

// One top face and one bottom face on one plan.
bool SingleTopAndBottom(const TSlopedSolid& s)
{
    return s.top.size() == 1 && s.bottom.size() == 1 && SamePlan(*s.top[0].plan, *s.bottom[0].plan);
}

// The description of a solid from its top and bottom faces as AsSloped read them into `d`; nil
// when it is not such a solid.
std::shared_ptr<const TSlopedSolid> DescribeRead(const TVRMPolyhedron3d& solid, std::shared_ptr<TSlopedSolid> d)
{
    const TSlopedSolid& s = *d;
    d->single = SingleTopAndBottom(s);
    d->outline = s.bottom[0].plan;
    for (size_t i = 1; i < s.bottom.size(); ++i)
        d->outline = PlanBoolean(*d->outline, *s.bottom[i].plan, CVRMBoolUnion);
    d->area = d->outline->Area();
    if (!Monotone(solid, s, *d->outline, d->area))
        return nullptr;
    return d;
}

// The description of a solid read from its faces; nil when it is not such a solid.
std::shared_ptr<const TSlopedSolid> DescribeSloped(const TVRMPolyhedron3d& solid)
{
    auto d = std::make_shared<TSlopedSolid>();
    return AsSloped(solid, *d) ? DescribeRead(solid, std::move(d)) : nullptr;
}

// A sloped solid against a plan: what the operation leaves of its outline (the plan of the
// result) and of each top and bottom face's plan.
struct TSlopedCut {
    std::shared_ptr<const TVRMMultiPolygon2d> plan;
    std::vector<TSlopedFace> top, bottom;
};

// The box of a plan that is one rectangle along the axes (either orientation), else false.
bool AsRectangle(const TVRMMultiPolygon2d& plan, TVRMBox2d& box)
{
    if (plan.GetCount() != 1)
        return false;
    const auto& v = plan.GetItems(0).Vertices();
    if (v.size() != 4 || v[0].IsArc() || v[1].IsArc() || v[2].IsArc() || v[3].IsArc())
        return false;
    const TVRMPoint2d &a = v[0].pt, &b = v[1].pt, &c = v[2].pt, &d = v[3].pt;
    if (!(a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y) &&
        !(a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x))
        return false;
    box.min = {std::min(a.x, c.x), std::min(a.y, c.y)};
    box.max = {std::max(a.x, c.x), std::max(a.y, c.y)};
    return box.min.x < box.max.x && box.min.y < box.max.y;
}

// r - c or r * c of two rectangles along the axes, as the grid gives it (rings counter-clockwise
// from their lowest, leftmost corner, holes clockwise from theirs, in the order of those corners
// by y, then x). False when the grid would merge their coordinates or find them too close.
// Whether sorted axis values are lines of one grid as they are (none merged, none too close).
bool OnGridAsTheyAre(const double* v, size_t n)
{
    for (size_t i = 0; i + 1 < n; ++i)
        if (v[i] != v[i + 1] && !TGridBoolean::Apart(v[i], v[i + 1]))
            return false;
    return true;
}

// r - c or r * c (kind) of boxes whose sides lie on one grid as they are.
void CutBox(const TVRMBox2d& r, const TVRMBox2d& c, int kind, TVRMMultiPolygon2d& out);

bool CutRectangle(const TVRMMultiPolygon2d& plan, const TVRMMultiPolygon2d& cut, int kind, TVRMMultiPolygon2d& out)
{
    TVRMBox2d r, c;
    if (kind == CVRMBoolUnion || !AsRectangle(plan, r) || !AsRectangle(cut, c))
        return false;
    for (bool x : {true, false}) {
        double v[4] = {x ? r.min.x : r.min.y, x ? r.max.x : r.max.y, x ? c.min.x : c.min.y, x ? c.max.x : c.max.y};
        std::sort(v, v + 4);
        if (!OnGridAsTheyAre(v, 4))
            return false;
    }
    CutBox(r, c, kind, out);
    return true;
}

void CutBox(const TVRMBox2d& r, const TVRMBox2d& c, int kind, TVRMMultiPolygon2d& out)
{
    // The part of c over r.
    const double x0 = r.min.x, y0 = r.min.y, x1 = r.max.x, y1 = r.max.y;
    const double ox0 = std::max(x0, c.min.x), oy0 = std::max(y0, c.min.y);
    const double ox1 = std::min(x1, c.max.x), oy1 = std::min(y1, c.max.y);
    const bool meet = ox0 < ox1 && oy0 < oy1;
    auto ring = [&out](std::initializer_list<TVRMPoint2d> points) {
        out.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>(points)));
    };
    auto box = [&ring](double a0, double b0, double a1, double b1) { ring({{a0, b0}, {a1, b0}, {a1, b1}, {a0, b1}}); };
    if (kind == CVRMBoolIntersect) {
        if (meet)
            box(ox0, oy0, ox1, oy1);
        return;
    }
    if (!meet) {
        box(x0, y0, x1, y1);
        return;
    }
    // The sides of r that the part reaches.
    const bool left = ox0 == x0, right = ox1 == x1, bottom = oy0 == y0, top = oy1 == y1;
    if (left && right) {  // across r: what is below, then what is above
        if (!bottom)
            box(x0, y0, x1, oy0);
        if (!top)
            box(x0, oy1, x1, y1);
        return;
    }
    if (bottom && top) {  // up through r: what is left of it, then what is right
        if (!left)
            box(x0, y0, ox0, y1);
        if (!right)
            box(ox1, y0, x1, y1);
        return;
    }
    if (left && bottom)
        ring({{ox1, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, oy1}, {ox1, oy1}});
    else if (right && bottom)
        ring({{x0, y0}, {ox0, y0}, {ox0, oy1}, {x1, oy1}, {x1, y1}, {x0, y1}});
    else if (right && top)
        ring({{x0, y0}, {x1, y0}, {x1, oy0}, {ox0, oy0}, {ox0, y1}, {x0, y1}});
    else if (left && top)
        ring({{x0, y0}, {x1, y0}, {x1, y1}, {ox1, y1}, {ox1, oy0}, {x0, oy0}});
    else if (bottom)
        ring({{x0, y0}, {ox0, y0}, {ox0, oy1}, {ox1, oy1}, {ox1, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    else if (top)
        ring({{x0, y0}, {x1, y0}, {x1, y1}, {ox1, y1}, {ox1, oy0}, {ox0, oy0}, {ox0, y1}, {x0, y1}});
    else if (left)
        ring({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, oy1}, {ox1, oy1}, {ox1, oy0}, {x0, oy0}});
    else if (right)
        ring({{x0, y0}, {x1, y0}, {x1, oy0}, {ox0, oy0}, {ox0, oy1}, {x1, oy1}, {x1, y1}, {x0, y1}});
    else {  // inside r: a hole
        box(x0, y0, x1, y1);
        ring({{ox0, oy0}, {ox0, oy1}, {ox1, oy1}, {ox1, oy0}});
    }
}

// Every face's plan, the outline and the cut rectangles along the axes whose sides lie on one
// grid as they are (a slab sloped along an axis, its leaning edges): rectangle by rectangle.
bool CutRectangles(const TSlopedSolid& d, const TVRMMultiPolygon2d& cut, int kind, TSlopedCut& out)
{
    thread_local std::vector<TVRMBox2d> boxes;
    thread_local std::vector<double> xs, ys;
    TVRMBox2d c, o;
    if (kind == CVRMBoolUnion || !AsRectangle(cut, c) || !AsRectangle(*d.outline, o))
        return false;
    boxes.clear(), xs.clear(), ys.clear();
    auto add = [](const TVRMBox2d& b) {
        xs.push_back(b.min.x), xs.push_back(b.max.x), ys.push_back(b.min.y), ys.push_back(b.max.y);
    };
    for (const auto* faces : {&d.top, &d.bottom})
        for (const auto& f : *faces) {
            if (!AsRectangle(*f.plan, boxes.emplace_back()))
                return false;
            add(boxes.back());
        }
    // The outline's sides are sides of the bottom faces (the union the grid gives).
    auto among = [](const std::vector<double>& v, double a) { return std::find(v.begin(), v.end(), a) != v.end(); };
    if (!among(xs, o.min.x) || !among(xs, o.max.x) || !among(ys, o.min.y) || !among(ys, o.max.y))
        return false;
    add(c);
    for (auto* v : {&xs, &ys}) {
        std::sort(v->begin(), v->end());
        if (!OnGridAsTheyAre(v->data(), v->size()))
            return false;
    }
    size_t k = 0;
    for (const auto* faces : {&d.top, &d.bottom})
        for (const auto& f : *faces) {
            auto piece = std::make_shared<TVRMMultiPolygon2d>();
            CutBox(boxes[k++], c, kind, *piece);
            if (!piece->IsEmpty())
                (faces == &d.top ? out.top : out.bottom).push_back({f.plane, std::move(piece), f.origin});
        }
    auto rest = std::make_shared<TVRMMultiPolygon2d>();
    CutBox(o, c, kind, *rest);
    out.plan = std::move(rest);
    return true;
}

// On one grid, when every plan is for it.
bool CutOnGrid(const TSlopedSolid& d, const TVRMMultiPolygon2d& cut, int kind, TSlopedCut& out)
{
    const TSlopedSolid& s = d;
    TGridBoolean& grid = TGridBoolean::Local();
    thread_local struct {
        std::vector<const TVRMMultiPolygon2d*> plans;
        std::vector<char> cutCells, outline, in;
    } buffers;
    auto& [plans, cutCells, outline, in] = buffers;
    // One top and one bottom face over the same plan (a right prism between two planes: a
    // gradient beam, a slab sloped as a whole): that plan is the outline, and what the cut
    // leaves of it is the plan of the result, of its top and of its bottom alike.
    if (d.single) {
        const TVRMMultiPolygon2d& plan = *d.outline;
        auto rest = std::make_shared<TVRMMultiPolygon2d>();
        if (!CutRectangle(plan, cut, kind, *rest)) {
            plans.assign({&cut, &plan});
            if (!grid.Prepare(plans))
                return false;
            grid.Cells(cut, cutCells);
            grid.Cells(plan, in);
            TGridBoolean::Combine(in, cutCells, kind);
            if (!grid.Trace(in, *rest))
                return false;
        }
        out.plan = rest;
        if (!rest->IsEmpty()) {
            out.top.push_back({s.top[0].plane, rest, s.top[0].origin});
            out.bottom.push_back({s.bottom[0].plane, rest, s.bottom[0].origin});
        }
        return true;
    }
    if (CutRectangles(d, cut, kind, out))
        return true;
    plans.assign(1, &cut);
    for (const auto* faces : {&s.top, &s.bottom})
        for (const auto& f : *faces)
            plans.push_back(f.plan.get());
    if (!grid.Prepare(plans))
        return false;
    grid.Cells(cut, cutCells);
    outline.assign(cutCells.size(), 0);
    for (const auto* faces : {&s.top, &s.bottom})
        for (const auto& f : *faces) {
            grid.Cells(*f.plan, in);
            if (faces == &s.bottom)
                TGridBoolean::Combine(outline, in, CVRMBoolUnion);
            TGridBoolean::Combine(in, cutCells, kind);
            auto piece = std::make_shared<TVRMMultiPolygon2d>();
            if (!grid.Trace(in, *piece))
                return false;
            if (!piece->IsEmpty())
                (faces == &s.top ? out.top : out.bottom).push_back({f.plane, std::move(piece), f.origin});
        }
    TGridBoolean::Combine(outline, cutCells, kind);
    auto rest = std::make_shared<TVRMMultiPolygon2d>();
    if (!grid.Trace(outline, *rest))
        return false;
    out.plan = std::move(rest);
    return true;
}

// By plan booleans.
void CutByPlanBooleans(const TSlopedSolid& d, const TVRMMultiPolygon2d& cut, int kind, TSlopedCut& out)
{
    out.plan = PlanBoolean(*d.outline, cut, kind);
    const TVRMBox2d cutBox = cut.Box();  // arcs of the cut bulge past its vertices
    for (const auto* faces : {&d.top, &d.bottom})
        for (const auto& f : *faces) {
            const TVRMBox2d fb = VertexBox(*f.plan);
            auto& pieces = faces == &d.top ? out.top : out.bottom;
            if (fb.max.x < cutBox.min.x || fb.min.x > cutBox.max.x || fb.max.y < cutBox.min.y ||
                fb.min.y > cutBox.max.y) {
                if (kind == CVRMBoolSubtract)
                    pieces.push_back(f);
                continue;
            }
            std::shared_ptr<const TVRMMultiPolygon2d> piece = PlanBoolean(*f.plan, cut, kind);
            if (!piece->IsEmpty())
                pieces.push_back({f.plane, std::move(piece), f.origin});
        }
}

// The rings of a face's plan lifted onto its plane (counter-clockwise seen from above),
// with their edges (when asked for).
std::vector<TVRMLoop3d> LiftPlan(const TSlopedFace& face, std::vector<TEdge3>* edges)
{
    const auto& items = face.plan->Items();
    std::vector<TVRMLoop3d> loops =
        TSpareLoops::Local().TakeFor(items.size(), items.empty() ? 0 : items[0].Vertices().size());
    for (size_t k = 0; k < items.size(); ++k) {
        TVRMLoop3d& l = loops[k];
        l.reserve(items[k].Vertices().size());
        for (const auto& v : items[k].Vertices())
            l.push_back({v.pt.x, v.pt.y, HeightOn(face.plane, v.pt)});
        for (size_t i = 0; edges && i < l.size(); ++i)
            edges->push_back({l[i], l[i + 1 < l.size() ? i + 1 : 0]});
    }
    return loops;
}

// The edges of `edges` along the plan segment p-q, in its direction, from p to q in order;
// false when they do not cover it end to end.
bool EdgesAlong(const std::vector<TEdge3>& edges, const TVRMPoint2d& p, const TVRMPoint2d& q,
                std::vector<std::pair<double, const TEdge3*>>& along)
{
    constexpr double kOn = 1e-6;  // mm off the segment
    const TVRMVector2d d = q - p;
    const double length = std::sqrt(d.x * d.x + d.y * d.y);
    along.clear();
    // Along an axis an edge on the segment starts within kOn of its line: the edges starting
    // beyond a far wider band are passed over before the full test (which they would fail;
    // a segment too short for that test to be computed without underflow is tested in full).
    constexpr double kBand = 1e-3;
    constexpr double kShortest = 1e-200;  // mm
    const bool alongX = length > kShortest && p.y == q.y;
    const bool alongY = length > kShortest && !alongX && p.x == q.x;
    auto test = [&](const TEdge3& e) {
        const TVRMPoint2d a{e.from.x, e.from.y}, b{e.to.x, e.to.y};
        if (std::fabs(d.CrossProduct(a - p)) > kOn * length || std::fabs(d.CrossProduct(b - p)) > kOn * length)
            return;
        const double ta = d.InnerProduct(a - p) / length, tb = d.InnerProduct(b - p) / length;
        if (tb > ta && ta >= -kOn && tb <= length + kOn)
            along.push_back({ta, &e});
    };
    if (alongX) {
        for (const auto& e : edges)
            if (std::fabs(e.from.y - p.y) <= kBand)
                test(e);
    } else if (alongY) {
        for (const auto& e : edges)
            if (std::fabs(e.from.x - p.x) <= kBand)
                test(e);
    } else {
        for (const auto& e : edges)
            test(e);
    }
    std::sort(along.begin(), along.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    auto at = [](const TVRMPoint3d& x, const TVRMPoint2d& y) {
        return std::fabs(x.x - y.x) <= kOn && std::fabs(x.y - y.y) <= kOn;
    };
    if (along.empty() || !at(along.front().second->from, p) || !at(along.back().second->to, q))
        return false;
    for (size_t i = 1; i < along.size(); ++i)
        if (!at(along[i].second->from, {along[i - 1].second->to.x, along[i - 1].second->to.y}))
            return false;
    return true;
}

// The first of `sides` (by face) that a face over the plan edge p-q, running the same way,
// holds at `m`, the plan point where RestoreOrigins probes the face (the middle of its loop's
// first edge, moved into the face by at most 1e-3); -1 when there is none, -2 when the probe
// might fall on either side of a side's end (a search settles that).
int SideUnder(const std::vector<TSlopedSide>& sides, const TVRMPoint2d& p, const TVRMPoint2d& q, const TVRMPoint2d& m)
{
    constexpr double kOn = 1e-6;     // mm off the edge
    constexpr double kProbe = 2e-3;  // mm: the probe's reach past m, and then some
    const TVRMVector2d e = q - p;
    for (const auto& s : sides) {
        const TVRMVector2d d = s.q - s.p;
        const double length = s.length;
        if (!(d.InnerProduct(e) > 0) || std::fabs(d.CrossProduct(p - s.p)) > kOn * length ||
            std::fabs(d.CrossProduct(q - s.p)) > kOn * length)
            continue;
        const double t = d.InnerProduct(m - s.p) / length;
        if (t < -kProbe || t > length + kProbe)
            continue;
        return t > kProbe && t < length - kProbe ? s.face : -2;
    }
    return -1;
}

// Faces whose origin is known into the order RestoreOrigins gives them (by that origin, in
// order of building among the pieces of one face), the rest after them in order: there is
// then little or nothing left for it to reorder.
void OrderByOrigin(std::vector<TVRMFace3d>& faces, std::vector<int>& known)
{
    const int n = static_cast<int>(faces.size());
    auto rank = [&known](int k) {
        return known[k] >= 0 ? known[k] : known[k] <= -2 ? -2 - known[k] : std::numeric_limits<int>::max();
    };
    int k = 1;
    while (k < n && rank(k - 1) <= rank(k))
        ++k;
    if (k >= n)
        return;
    thread_local std::vector<std::pair<int, int>> keyed;  // (rank, face) in order
    thread_local std::vector<char> done;
    keyed.resize(n);
    for (int i = 0; i < n; ++i)
        keyed[i] = {rank(i), i};
    for (int i = 1; i < n; ++i) {  // insertion sort: stable, without a buffer
        const std::pair<int, int> x = keyed[i];
        int j = i;
        for (; j > 0 && keyed[j - 1].first > x.first; --j)
            keyed[j] = keyed[j - 1];
        keyed[j] = x;
    }
    // Position p takes the face built as keyed[p].second: cycle by cycle.
    done.assign(n, 0);
    for (int i = 0; i < n; ++i) {
        if (done[i])
            continue;
        TVRMFace3d face = std::move(faces[i]);
        const int first = known[i];
        int j = i;
        for (;;) {
            done[j] = 1;
            const int from = keyed[j].second;
            if (from == i) {
                faces[j] = std::move(face);
                known[j] = first;
                break;
            }
            faces[j] = std::move(faces[from]);
            known[j] = known[from];
            j = from;
        }
    }
}

// The solid over `plan` between the top and bottom faces over it (their plans cover it once):
// those faces, and an upright face on every plan edge from the bottom up to the top. `known`
// takes per face -2 - i for a piece of the subject's face i (an upright one found among the
// subject's sides), -2 - (n + j) for a piece of the other operand's face j (found among its
// sides `others`; n: the subject's face count), or -1 (to be looked for). An upright face of
// `subject` the result keeps as it is (an end the cut passes by) is left empty, with its index in
// `known`, for TakeFaces to move in.
// An upright face inside the plan where the other operand took from the subject's bottom or
// top up to a level on one side of the plan segment p-q and not on the other: the subject
// stays on the left of p-q, the cut part on its right. `onTop`: the top was taken (the cut
// part's pieces are among the top faces), else the bottom.
struct TStep {
    TVRMPoint2d p, q;
};

bool BuildSloped(const TVRMMultiPolygon2d& plan, const std::vector<TSlopedFace>& top,
                 const std::vector<TSlopedFace>& bottom, const std::vector<TSlopedSide>& sides,
                 const std::vector<TSlopedSide>& others, const TVRMPolyhedron3d& subject, TVRMPolyhedron3d& result,
                 std::vector<int>& known, const std::vector<TStep>* steps = nullptr, bool onTop = false)
{
    const int n = subject.GetFaceCount();
    std::vector<TVRMFace3d> faces;
    faces.reserve(top.size() + bottom.size() + static_cast<size_t>(plan.GetEdgeCount()) + (steps ? steps->size() : 0));
    // One top and one bottom over the plan itself: each plan edge is an edge of both.
    const bool single =
        top.size() == 1 && bottom.size() == 1 && SamePlan(plan, *top[0].plan) && SamePlan(plan, *bottom[0].plan);
    thread_local std::vector<TEdge3> upper, lower;
    upper.clear(), lower.clear();
    known.clear();
    for (const auto& f : top) {
        faces.emplace_back(f.plane, LiftPlan(f, single ? nullptr : &upper));
        known.push_back(f.origin >= 0 ? -2 - f.origin : -1);
    }
    for (const auto& f : bottom) {
        std::vector<TVRMLoop3d> loops = LiftPlan(f, single ? nullptr : &lower);
        for (auto& l : loops)
            std::reverse(l.begin(), l.end());
        faces.emplace_back(f.plane, std::move(loops));
        known.push_back(f.origin >= 0 ? -2 - f.origin : -1);
    }
    thread_local std::vector<std::pair<double, const TEdge3*>> above, below;
    TSpareLoops& spare = TSpareLoops::Local();
    thread_local TVRMLoop3d loopBuffer;
    TVRMLoop3d& loop = loopBuffer;  // an upright face's loop
    // Points where top meets bottom once.
    auto add = [&loop](const TVRMPoint3d& x) {
        if (loop.empty() || !loop.back().IsEqualTo(x, kMergeTol))
            loop.push_back(x);
    };
    // The upright face on p-q (the solid on its left) that `loop` goes round, unless it has no area.
    auto addUpright = [&](const TVRMPoint2d& p, const TVRMPoint2d& q) {
        if (loop.size() > 1 && loop.back().IsEqualTo(loop.front(), kMergeTol))
            loop.pop_back();
        if (loop.size() < 3)
            return;
        // Its area in the upright plane: along the edge times height.
        const TVRMVector2d d = q - p;
        const double length = std::sqrt(d.x * d.x + d.y * d.y);
        double area = 0;
        for (size_t k = 0; k < loop.size(); ++k) {
            const TVRMPoint3d &s = loop[k], &t = loop[k + 1 < loop.size() ? k + 1 : 0];
            const double ts = d.InnerProduct(TVRMPoint2d{s.x, s.y} - p) / length;
            const double tt = d.InnerProduct(TVRMPoint2d{t.x, t.y} - p) / length;
            area += ts * t.z - tt * s.z;
        }
        if (std::fabs(area) / 2 <= CVRMEpsilon * length)
            return;  // top meets bottom along the edge
        const TVRMPoint2d m{(loop[0].x + loop[1].x) / 2, (loop[0].y + loop[1].y) / 2};
        if (const int side = SideUnder(sides, p, q, m); side != -1) {
            if (side >= 0 && subject.GetFace(side).GetLoopCount() == 1 && subject.GetFace(side).GetLoop(0) == loop) {
                faces.emplace_back();  // the subject's face, moved in later
                known.push_back(side);
                return;
            }
            known.push_back(side >= 0 ? -2 - side : -1);
        } else {
            const int other = SideUnder(others, p, q, m);
            known.push_back(other >= 0 ? -2 - (n + other) : -1);
        }
        std::vector<TVRMLoop3d> loops = spare.TakeFor(1, loop.size());
        loops[0].assign(loop.begin(), loop.end());
        faces.emplace_back(TVRMPlane3d({d.y, -d.x, 0}, {p.x, p.y, 0}), std::move(loops));
    };
    for (const auto& item : plan.Items()) {
        const auto& v = item.Vertices();
        for (size_t i = 0; i < v.size(); ++i) {
            const TVRMPoint2d &p = v[i].pt, &q = v[i + 1 < v.size() ? i + 1 : 0].pt;
            if (v[i].IsArc() || (!single && (!EdgesAlong(upper, p, q, above) || !EdgesAlong(lower, p, q, below))))
                return false;
            // Along the bottom from p to q, back along the top.
            loop.clear();
            if (single) {
                add({p.x, p.y, HeightOn(bottom[0].plane, p)});
                add({q.x, q.y, HeightOn(bottom[0].plane, q)});
                add({q.x, q.y, HeightOn(top[0].plane, q)});
                add({p.x, p.y, HeightOn(top[0].plane, p)});
            } else if (!steps) {
                add(below.front().second->from);
                for (const auto& e : below)
                    add(e.second->to);
                add(above.back().second->to);
                for (auto it = above.rbegin(); it != above.rend(); ++it)
                    add(it->second->from);
            } else {  // the top or the bottom may jump where a step meets the edge: both ends of each
                for (const auto& e : below)
                    add(e.second->from), add(e.second->to);
                for (auto it = above.rbegin(); it != above.rend(); ++it)
                    add(it->second->to), add(it->second->from);
            }
            addUpright(p, q);
        }
    }
    // Steps: along the subject's side from p to q on its left, then back along the cut part's.
    for (size_t k = 0; steps && k < steps->size(); ++k) {
        const TVRMPoint2d &p = (*steps)[k].p, &q = (*steps)[k].q;
        const std::vector<TEdge3>& edges = onTop ? upper : lower;
        if (single || !EdgesAlong(edges, p, q, onTop ? above : below) ||
            !EdgesAlong(edges, q, p, onTop ? below : above))
            return false;
        loop.clear();
        if (onTop) {  // up the cut part's top (its edges run q to p), back along the subject's
            add(below.back().second->to);
            for (auto it = below.rbegin(); it != below.rend(); ++it)
                add(it->second->from);
            add(above.back().second->to);
            for (auto it = above.rbegin(); it != above.rend(); ++it)
                add(it->second->from);
        } else {  // along the subject's bottom, back along the cut part's (its edges run q to p)
            add(below.front().second->from);
            for (const auto& e : below)
                add(e.second->to);
            add(above.front().second->from);
            for (const auto& e : above)
                add(e.second->to);
        }
        addUpright(p, q);
    }
    OrderByOrigin(faces, known);
    result = TVRMPolyhedron3d(std::move(faces));
    return true;
}

// The description of a result BuildSloped built over the cut `c` (its faces ordered by
// RestoreOrigins, `known` with them): pieces of the top and bottom keep their order among the
// pieces of one face. Nil when the result is not such a solid again (a curved facet of the
// other operand on a side, no sloped face left).
std::shared_ptr<const TSlopedSolid> DescribeResult(const TVRMPolyhedron3d& result, TSlopedCut& c, double area,
                                                   const std::vector<int>& known)
{
    auto d = std::make_shared<TSlopedSolid>();
    const bool single = c.top.size() == 1 && c.bottom.size() == 1;
    if (single) {
        d->top = std::move(c.top);
        d->bottom = std::move(c.bottom);
    }
    thread_local std::vector<char> used;
    used.assign(c.top.size() + c.bottom.size(), 0);
    d->sides.reserve(result.GetFaceCount());
    const bool walked = WalkSlopedFaces(result, d->sides, [&](const TVRMFace3d&, int k, bool up) {
        if (single) {
            (up ? d->top : d->bottom)[0].origin = k;
            return true;
        }
        const int origin = known[k] <= -2 ? -2 - known[k] : -1;
        auto& pieces = up ? c.top : c.bottom;
        const size_t first = up ? 0 : c.top.size();
        size_t j = 0;
        while (j < pieces.size() && (used[first + j] || pieces[j].origin != origin))
            ++j;
        if (j == pieces.size())
            return false;
        used[first + j] = 1;
        (up ? d->top : d->bottom).push_back({pieces[j].plane, pieces[j].plan, k});
        return true;
    });
    if (!walked || d->top.empty() || d->bottom.empty())
        return nullptr;
    d->outline = c.plan;
    d->area = area;
    d->single = d->top.size() == 1 && d->bottom.size() == 1 && SamePlan(*d->top[0].plan, *c.plan) &&
                SamePlan(*d->bottom[0].plan, *c.plan);
    return d;
}

// The plan of a vertical prism of one layer, or nil.
std::shared_ptr<const TVRMMultiPolygon2d> PrismPlan(const TVRMPolyhedron3d& b, double volume)
{
    if (const TSolidCache* cache = CacheOf(b).get(); cache && cache->plan)
        return cache->plan;
    TStack sb;
    if (!AsStack(b, volume, sb) || sb.plans.size() != 1)
        return nullptr;
    return sb.plans[0];
}

// The sloped description of a solid from its cache (worked out there once), else into `own`;
// nil when it is not such a solid.
const TSlopedSolid* SlopedOf(const TVRMPolyhedron3d& solid, std::shared_ptr<const TSlopedSolid>& own)
{
    if (const TSolidCache* cache = CacheOf(solid).get())
        return cache->Sloped(solid, DescribeSloped);
    return (own = DescribeSloped(solid)).get();
}

// The upright faces of b as a result's faces on them run: against them for a difference
// (the calling thread's list, until its next call).
const std::vector<TSlopedSide>& OtherSides(const TVRMPolyhedron3d& b, int kind)
{
    thread_local std::vector<TSlopedSide> others;
    others.clear();
    for (int k = 0; k < b.GetFaceCount(); ++k)
        if (const TVRMFace3d& f = b.GetFace(k); std::fabs(f.GetNormal().z) <= kFlat) {
            others.push_back(SideOf(f, k));
            if (kind == CVRMBoolSubtract)
                std::swap(others.back().p, others.back().q);
        }
    return others;
}

// The tags and circles of the faces of a result BuildSloped built (`known` as it gave them), a's
// faces it keeps whole moved in.
void GiveOrigins(TVRMPolyhedron3d& result, TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, int kind,
                 std::vector<int>& known)
{
    const int n = a.GetFaceCount();
    if (std::find(known.begin(), known.end(), -1) == known.end()) {
        // Every origin named, the faces in their order: what RestoreOrigins would give.
        for (int k = 0; k < result.GetFaceCount(); ++k) {
            if (known[k] >= 0)
                continue;  // a's face, moved in below
            TVRMFace3d& face = result.GetFace(k);
            const int i = -2 - known[k];
            face.SetTag(i < n ? a.GetFace(i).GetTag() : -1);
            InheritArc(i < n ? a.GetFace(i) : b.GetFace(i - n), face);
        }
    } else {
        for (int& i : known)
            i = i <= -2 - n ? -1 : i;  // faces on b are looked for
        RestoreOrigins(result, a, b, kind, &known);
    }
    if (std::any_of(known.begin(), known.end(), [](int i) { return i >= 0; }))
        TakeFaces(result, known, a);  // a is replaced by the result
}

// The lowest point of a sloped solid's bottom and the highest of its top over the plan a
// member's plan `over` shares with it, from a's box (`box`): each face's plane taken at the
// corners of the plans' common box, bounds of the heights there. A column under one end of a
// sloped slab reaches through the slab where it stands, not through its whole rise.
void HeightsOver(const TSlopedSolid& d, const TVRMBox3d& box, const TVRMMultiPolygon2d& over, double& low,
                 double& high);

// HeightsOver of one boolean's operands, worked out by the first of its paths that asks.
struct TReach {
    bool known = false;
    double low = 0, high = 0;
    void Get(const TSlopedSolid& d, const TVRMBox3d& box, const TVRMMultiPolygon2d& over, double& l, double& h)
    {
        if (!known)
            HeightsOver(d, box, over, low, high), known = true;
        l = low, h = high;
    }
};

void HeightsOver(const TSlopedSolid& d, const TVRMBox3d& box, const TVRMMultiPolygon2d& over, double& low, double& high)
{
    low = box.min.z, high = box.max.z;
    // The description's plans have straight edges only: their boxes are those of their vertices.
    const TVRMBox2d outline = VertexBox(*d.outline), member = over.Box();
    TVRMBox2d common;
    common.min = {std::max(outline.min.x, member.min.x), std::max(outline.min.y, member.min.y)};
    common.max = {std::min(outline.max.x, member.max.x), std::min(outline.max.y, member.max.y)};
    if (common.IsEmpty())
        return;
    const TVRMPoint2d corners[] = {common.min, {common.max.x, common.min.y}, common.max, {common.min.x, common.max.y}};
    double l = box.max.z, h = box.min.z;
    for (const auto* faces : {&d.top, &d.bottom})
        for (const TSlopedFace& f : *faces) {
            const TVRMBox2d fb = VertexBox(*f.plan);
            if (fb.min.x > common.max.x || fb.max.x < common.min.x || fb.min.y > common.max.y ||
                fb.max.y < common.min.y)
                continue;
            for (const TVRMPoint2d& c : corners) {
                const double z = HeightOn(f.plane, c);
                (faces == &d.top ? h : l) = faces == &d.top ? std::max(h, z) : std::min(l, z);
            }
        }
    low = std::max(low, l);
    high = std::min(high, h);
}

// Whether what the cut leaves of the top faces' plans, and of the bottom faces', each cover the
// result's plan once, as those of the solid cut covered its outline (Monotone). The plan
// booleans drop a corner that lies within their tolerance of the line through its neighbours:
// on the plan of a steep face, a sliver (the side of a member sheared upright with a slab at a
// slight slope is a millimetre or two wide in plan), such a corner stands far off that line in
// height, and the face rebuilt without it leaves a gap against its neighbours.
bool CoversOnce(const TSlopedCut& c, double area)
{
    if (c.top.size() == 1 && c.bottom.size() == 1 && c.top[0].plan == c.plan && c.bottom[0].plan == c.plan)
        return true;  // one plan for all
    for (const auto* faces : {&c.top, &c.bottom}) {
        double covered = 0;
        for (const TSlopedFace& f : *faces)
            covered += f.plan->Area();
        if (std::fabs(covered - area) > 1e-9 * std::max(1.0, area))
            return false;
    }
    return true;
}

// a - b or a * b where a is such a solid and b one vertical prism reaching from below a's
// lowest point to above its highest, or (`local`) only from below a's bottom to above its top
// wherever they share plan (a column under one end of a sloped slab): the plan boolean under a's
// top and bottom faces. The result qualifies again (and comes with its description). False for
// anything else, and with `local` for a prism through a's whole box (the first pass takes that).
// Without `describe` the result comes without its description (a caller that takes its faces).
bool SlopedBoolean(TVRMPolyhedron3d& a, const TVRMBox3d& box, const TVRMPolyhedron3d& b, const TPlanarMeasure& mb,
                   int kind, TVRMPolyhedron3d& result, bool local, bool describe = true, TReach* reach = nullptr)
{
    if (kind == CVRMBoolUnion)
        return false;
    const bool through = mb.box.min.z <= box.min.z && mb.box.max.z >= box.max.z;
    if (through == local)
        return false;
    const std::shared_ptr<const TVRMMultiPolygon2d> cut = PrismPlan(b, mb.volume);
    if (!cut)
        return false;
    std::shared_ptr<const TSlopedSolid> own;
    const TSlopedSolid* d = SlopedOf(a, own);
    if (!d)
        return false;
    if (local) {
        double low, high;
        TReach own;
        (reach ? *reach : own).Get(*d, box, *cut, low, high);
        if (mb.box.min.z > low + kMergeTol || mb.box.max.z < high - kMergeTol)
            return false;
    }
    TSlopedCut c;
    if (!CutOnGrid(*d, *cut, kind, c)) {
        c = TSlopedCut();
        CutByPlanBooleans(*d, *cut, kind, c);
    }
    const double area = c.plan->Area();
    if (kind == CVRMBoolSubtract && area >= d->area - CVRMZero * std::max(1.0, d->area)) {
        result = a;  // nothing in common
        return true;
    }
    if (c.plan->IsEmpty()) {
        result = TVRMPolyhedron3d();
        return true;
    }
    if (!CoversOnce(c, area))
        return false;
    const std::vector<TSlopedSide>& others = OtherSides(b, kind);
    thread_local std::vector<int> known;
    if (!BuildSloped(*c.plan, c.top, c.bottom, d->sides, others, a, result, known))
        return false;
    GiveOrigins(result, a, b, kind, known);
    if (!describe)
        return true;
    auto cache = std::make_shared<TSolidCache>();
    cache->measured = false;  // measured when read
    if (auto described = DescribeResult(result, c, area, known))
        cache->SetSloped(std::move(described));  // else worked out from the faces when asked for
    SetCache(result, std::move(cache));
    return true;
}

// a - b where a is a sloped solid and b takes from it from below up to its own top, or from
// above down to its own bottom, wherever they share plan: a vertical prism reaching under a's
// lowest point (a beam partly through a sloped slab) or over its highest, or a sloped solid whose
// top covers a's top (a slab flush with a gradient beam's top) or whose bottom lies under a's
// bottom. Each plan point then keeps one piece of height: a's part outside b, a's part above
// (below) b where b took from it, none where b took all; upright steps where b's edge stands
// inside a's plan. Plans along the axes, and where b's surface meets a's top or bottom a line
// along an axis (slopes along one axis, or parallel). The result is not a sloped solid again
// (its steps). False for anything else.

// The heights of a solid's top or bottom over the plan: its faces' planes, each over its plan.
struct TSurfacePiece {
    const TVRMPlane3d* plane;
    std::shared_ptr<const TVRMMultiPolygon2d> plan;
    int origin;     // the face, counted as BuildSloped counts origins
    TVRMBox2d box;  // the plan's VertexBox
    double gx, gy;  // the plane's slopes: n.x / n.z, n.y / n.z

    TSurfacePiece(const TVRMPlane3d* plane, std::shared_ptr<const TVRMMultiPolygon2d> plan, int origin,
                  const TVRMBox2d& box)
        : plane(plane),
          plan(std::move(plan)),
          origin(origin),
          box(box),
          gx(plane->GetNormal().x / plane->GetNormal().z),
          gy(plane->GetNormal().y / plane->GetNormal().z)
    {
    }
};

// Where the surfaces over `x` and `y` cross (each plane over the box of its plan): a line along
// an axis added to `lines` as a rectangle from that line to `from` (a line of the grid
// already); false when they cross along a slanted line.
bool CrossingLine(const TSurfacePiece& x, const TSurfacePiece& y, const TVRMPoint2d& from, TVRMMultiPolygon2d& lines)
{
    const TVRMBox2d &bx = x.box, &by = y.box;
    const TVRMBox2d box{{std::max(bx.min.x, by.min.x), std::max(bx.min.y, by.min.y)},
                        {std::min(bx.max.x, by.max.x), std::min(bx.max.y, by.max.y)}};
    if (!(box.min.x < box.max.x && box.min.y < box.max.y))
        return true;
    const double gx = y.gx - x.gx, gy = y.gy - x.gy;  // slopes of x - y
    constexpr double kLevel = 1e-9;                   // mm over the box: x - y does not change along that axis
    const bool alongX = std::fabs(gx) * box.Width() > kLevel, alongY = std::fabs(gy) * box.Height() > kLevel;
    if (alongX && alongY)
        return false;
    if (!alongX && !alongY)
        return true;
    const TVRMPoint2d m{(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2};
    const double dm = HeightOn(*x.plane, m) - HeightOn(*y.plane, m);
    const double at = alongX ? m.x - dm / gx : m.y - dm / gy;
    const double lo = alongX ? box.min.x : box.min.y, hi = alongX ? box.max.x : box.max.y;
    const double other = alongX ? from.x : from.y;
    if (!(at > lo && at < hi) || at == other)
        return true;
    const double a0 = std::min(at, other), a1 = std::max(at, other);
    lines.Add(alongX ? TVRMPolygon2d(
                           std::vector<TVRMPoint2d>{{a0, box.min.y}, {a1, box.min.y}, {a1, box.max.y}, {a0, box.max.y}})
                     : TVRMPolygon2d(std::vector<TVRMPoint2d>{
                           {box.min.x, a0}, {box.max.x, a0}, {box.max.x, a1}, {box.min.x, a1}}));
    return true;
}

// Plan points in order of x then y, and of y then x.
constexpr auto XThenY = [](const TVRMPoint2d& s, const TVRMPoint2d& t) {
    return s.x < t.x || (s.x == t.x && s.y < t.y);
};
constexpr auto YThenX = [](const TVRMPoint2d& s, const TVRMPoint2d& t) {
    return s.y < t.y || (s.y == t.y && s.x < t.x);
};

// Plans a stepped deduction makes and drops again (the result's plan and the pieces of its top
// and bottom), kept by the thread with their storage from one deduction to the next: handed
// out as pointers that own nothing, valid until the next deduction starts.
class TPlanPool {
public:
    void Reset() { used_ = 0; }
    // A plan of the pool, holding what it last held (storage for Trace's `over` or a copy).
    TVRMMultiPolygon2d& Next()
    {
        if (used_ == plans_.size())
            plans_.push_back(std::make_unique<TVRMMultiPolygon2d>());
        return *plans_[used_++];
    }
    static std::shared_ptr<const TVRMMultiPolygon2d> Lend(const TVRMMultiPolygon2d& plan)
    {
        return std::shared_ptr<const TVRMMultiPolygon2d>(std::shared_ptr<const void>(), &plan);
    }

private:
    std::vector<std::unique_ptr<TVRMMultiPolygon2d>> plans_;
    size_t used_ = 0;
};

// A piece of the top or bottom of a stepped deduction's result: a face of a's or b's surface
// over `plan` (the face's own when whole, else one of the pool's, `own`).
struct TSteppedPiece {
    const TSurfacePiece* face;
    std::shared_ptr<const TVRMMultiPolygon2d> plan;
    TVRMMultiPolygon2d* own;
    bool top;
};

// Adds to every ring of the piece's plan the points that lie inside its edges (edges along the
// axes), so that faces meeting along a line share its vertices; a face's own plan is copied to
// the pool first. `byX` and `byY`: the points sorted by x then y, and by y then x, without repeats.
void InsertPoints(TSteppedPiece& piece, TPlanPool& pool, const std::vector<TVRMPoint2d>& byX,
                  const std::vector<TVRMPoint2d>& byY, std::vector<TVRMPoint2d>& ring)
{
    const TVRMMultiPolygon2d& plan = *piece.plan;
    for (int k = 0; k < plan.GetCount(); ++k) {
        const auto& v = plan.GetItems(k).Vertices();
        ring.clear();
        bool added = false;
        for (size_t i = 0; i < v.size(); ++i) {
            const TVRMPoint2d &p = v[i].pt, &q = v[i + 1 < v.size() ? i + 1 : 0].pt;
            ring.push_back(p);
            // The points strictly between p and q, from p on.
            const bool upright = p.x == q.x;
            if (!upright && p.y != q.y)
                continue;
            const std::vector<TVRMPoint2d>& sorted = upright ? byX : byY;
            const bool forward = upright ? p.y < q.y : p.x < q.x;
            const TVRMPoint2d& lo = forward ? p : q;
            const TVRMPoint2d& hi = forward ? q : p;
            auto first = upright ? std::upper_bound(sorted.begin(), sorted.end(), lo, XThenY)
                                 : std::upper_bound(sorted.begin(), sorted.end(), lo, YThenX);
            if (first == sorted.end() || !(upright ? XThenY(*first, hi) : YThenX(*first, hi)))
                continue;  // none between (most edges)
            auto last = upright ? std::lower_bound(first, sorted.end(), hi, XThenY)
                                : std::lower_bound(first, sorted.end(), hi, YThenX);
            added = true;
            if (forward)
                ring.insert(ring.end(), first, last);
            else
                ring.insert(ring.end(), std::make_reverse_iterator(last), std::make_reverse_iterator(first));
        }
        if (added) {
            if (!piece.own) {
                piece.own = &pool.Next();
                *piece.own = plan;
                piece.plan = TPlanPool::Lend(*piece.own);
            }
            TGridBoolean::AssignRing(piece.own->GetItems(k), ring);
        }
    }
}

// A stepped deduction's working lists, kept by each thread from one deduction to the next
// (looked up once per deduction).

struct TSteppedBuffers {
    std::vector<TSurfacePiece> topB, bottomB;
    std::vector<TVRMPlane3d> planes;
    std::vector<TSurfacePiece> tops, bottoms;
    TVRMMultiPolygon2d lines;
    std::vector<const TVRMMultiPolygon2d*> plans;
    std::vector<char> in, inA, inB;
    std::vector<int> topOf, bottomOf, topOfB, bottomOfB;
    std::vector<char> state;
    std::vector<TStep> steps;
    std::vector<TSteppedPiece> made;
    std::vector<TVRMPoint2d> points, byY, ring;
    std::vector<int> known;
    TPlanPool pool;

    static TSteppedBuffers& Local()
    {
        thread_local TSteppedBuffers buffers;
        return buffers;
    }
};

bool SteppedBoolean(TVRMPolyhedron3d& a, const TVRMBox3d& box, const TVRMPolyhedron3d& b, const TPlanarMeasure& mb,
                    int kind, TVRMPolyhedron3d& result, bool local, TReach* reach = nullptr)
{
    if (kind != CVRMBoolSubtract)
        return false;
    // The second pass (`local`) takes only a prism b that reaches under a's bottom or over its top
    // where they share plan but not past a's whole box.
    const bool underAll = mb.box.min.z <= box.min.z, overAll = mb.box.max.z >= box.max.z;
    if (local && underAll != overAll)
        return false;
    std::shared_ptr<const TSlopedSolid> ownA, ownB;
    const TSlopedSolid* d = SlopedOf(a, ownA);
    if (!d)
        return false;
    const int n = a.GetFaceCount();
    // b's top and bottom (a prism's caps), with the planes the result's faces on them take.
    TSteppedBuffers& w = TSteppedBuffers::Local();
    // Named references, not a structured binding: the lambdas below use them, and Clang 14
    // captures no structured binding.
    auto& topB = w.topB;
    auto& bottomB = w.bottomB;
    auto& planes = w.planes;
    auto& tops = w.tops;
    auto& bottoms = w.bottoms;
    auto& lines = w.lines;
    auto& plans = w.plans;
    auto& in = w.in;
    auto& inA = w.inA;
    auto& inB = w.inB;
    auto& topOf = w.topOf;
    auto& bottomOf = w.bottomOf;
    auto& topOfB = w.topOfB;
    auto& bottomOfB = w.bottomOfB;
    auto& state = w.state;
    auto& steps = w.steps;
    auto& made = w.made;
    auto& points = w.points;
    auto& byY = w.byY;
    auto& ring = w.ring;
    auto& known = w.known;
    auto& pool = w.pool;
    pool.Reset();
    topB.clear(), bottomB.clear(), planes.clear();
    planes.reserve(16);
    const std::shared_ptr<const TVRMMultiPolygon2d> prism = PrismPlan(b, mb.volume);
    int mode = 0;  // 1: b takes from a's bottom up, -1: from its top down, 0: to be found
    if (local && !prism)
        return false;
    if (prism) {
        bool under = underAll, over = overAll;
        if (local) {
            double low, high;
            TReach own;
            (reach ? *reach : own).Get(*d, box, *prism, low, high);
            under = mb.box.min.z <= low + kMergeTol, over = mb.box.max.z >= high - kMergeTol;
        }
        if (under == over)
            return false;  // through a's height (the sloped cut), or within it
        mode = under ? 1 : -1;
        int top = -1, bottom = -1;
        const bool caps = PrismCaps(b, top, bottom);
        const TVRMBox2d prismBox = VertexBox(*prism);
        planes.push_back(TVRMPlane3d({0, 0, -1}, {0, 0, mb.box.max.z}));
        topB.push_back({&planes.back(), prism, caps ? n + top : -1, prismBox});
        planes.push_back(TVRMPlane3d({0, 0, 1}, {0, 0, mb.box.min.z}));
        bottomB.push_back({&planes.back(), prism, caps ? n + bottom : -1, prismBox});
    } else {
        const TSlopedSolid* db = SlopedOf(b, ownB);
        if (!db || db->top.size() + db->bottom.size() > planes.capacity())
            return false;
        // Its faces over a's outline (a's faces cover that).
        const TVRMBox2d boxA = VertexBox(*d->outline);
        for (const auto* faces : {&db->top, &db->bottom})
            for (const auto& f : *faces) {
                const TVRMBox2d fb = VertexBox(*f.plan);
                if (!(fb.min.x < boxA.max.x && fb.max.x > boxA.min.x && fb.min.y < boxA.max.y && fb.max.y > boxA.min.y))
                    continue;
                planes.push_back(f.plane.Reversed());
                (faces == &db->top ? topB : bottomB).push_back({&planes.back(), f.plan, n + f.origin, fb});
            }
    }
    tops.clear(), bottoms.clear();
    for (const auto& f : d->top)
        tops.push_back({&f.plane, f.plan, f.origin, VertexBox(*f.plan)});
    for (const auto& f : d->bottom)
        bottoms.push_back({&f.plane, f.plan, f.origin, VertexBox(*f.plan)});
    // One grid for every plan and every line where b's top or bottom meets a's.
    lines.Clear();
    const TVRMPoint2d from = VertexBox(*d->outline).min;
    for (const auto* surface : {&topB, &bottomB})
        for (const auto& x : *surface)
            for (const auto* own : {&tops, &bottoms})
                for (const auto& y : *own)
                    if (!CrossingLine(x, y, from, lines))
                        return false;
    plans.assign(1, &lines);
    for (const auto* surface : {&tops, &bottoms, &topB, &bottomB})
        for (const auto& f : *surface)
            plans.push_back(f.plan.get());
    TGridBoolean& grid = TGridBoolean::Local();
    if (!grid.Prepare(plans))
        return false;
    const size_t nx = grid.CellsX(), ny = grid.CellsY(), cells = nx * ny;
    // Per cell: the piece of each surface over it (-1 none), whether a and b are over it.
    const TVRMMultiPolygon2d* inOf = nullptr;  // the plan `in` holds (a prism's top and bottom share theirs)
    auto pieces = [&](const std::vector<TSurfacePiece>& surface, std::vector<int>& of) {
        of.assign(cells, -1);
        for (size_t k = 0; k < surface.size(); ++k) {
            if (surface[k].plan.get() != inOf)
                grid.Cells(*(inOf = surface[k].plan.get()), in);
            for (size_t c = 0; c < cells; ++c)
                if (in[c])
                    of[c] = static_cast<int>(k);
        }
    };
    pieces(tops, topOf);
    pieces(bottoms, bottomOf);
    pieces(topB, topOfB);
    pieces(bottomB, bottomOfB);
    inA.resize(cells), inB.resize(cells);
    for (size_t c = 0; c < cells; ++c)
        inA[c] = bottomOf[c] >= 0, inB[c] = bottomOfB[c] >= 0;
    constexpr double kTouch = 1e-6;  // mm: surfaces this close meet (flush)
    // A sloped b takes from above when its top covers a's top wherever both are, else from below
    // when its bottom lies under a's bottom: settled on the corners of the cells.
    for (const int m : {-1, 1}) {
        if (mode != 0)
            break;
        bool covers = true;
        for (size_t c = 0; c < cells && covers; ++c) {
            if (!inA[c] || !inB[c])
                continue;
            const int own = m < 0 ? topOf[c] : bottomOf[c], other = m < 0 ? topOfB[c] : bottomOfB[c];
            if (own < 0 || other < 0)
                return false;
            const TVRMPlane3d &ap = *(m < 0 ? tops : bottoms)[own].plane, &bp = *(m < 0 ? topB : bottomB)[other].plane;
            const size_t i = c % nx, j = c / nx;
            for (size_t corner = 0; corner < 4 && covers; ++corner) {
                const TVRMPoint2d p{grid.LineX(i + (corner & 1)), grid.LineY(j + (corner >> 1))};
                covers = m * (HeightOn(ap, p) - HeightOn(bp, p)) >= -kTouch;
            }
        }
        if (covers)
            mode = m;
    }
    if (mode == 0)
        return false;
    // b's surface that meets a.
    const std::vector<TSurfacePiece>& cutting = mode > 0 ? topB : bottomB;
    const std::vector<int>& cutOf = mode > 0 ? topOfB : bottomOfB;
    // Per cell: 0 outside a, 1 a as it is, 2 what b leaves of a there, 3 nothing left.
    state.assign(cells, 0);
    bool cut = false;
    for (size_t c = 0; c < cells; ++c) {
        if (!inA[c])
            continue;
        if (topOf[c] < 0 || bottomOf[c] < 0)
            return false;
        state[c] = 1;
        if (!inB[c] || cutOf[c] < 0)
            continue;
        const size_t i = c % nx, j = c / nx;
        const TVRMPoint2d m{(grid.LineX(i) + grid.LineX(i + 1)) / 2, (grid.LineY(j) + grid.LineY(j + 1)) / 2};
        const double top = HeightOn(*tops[topOf[c]].plane, m), bottom = HeightOn(*bottoms[bottomOf[c]].plane, m);
        const double level = HeightOn(*cutting[cutOf[c]].plane, m);
        if (mode * (level - (mode > 0 ? bottom : top)) <= kTouch)
            continue;  // b stays clear of a here
        cut = true;
        state[c] = mode * ((mode > 0 ? top : bottom) - level) > kTouch ? 2 : 3;
    }
    if (!cut) {
        result = a;  // nothing in common
        return true;
    }
    // The steps: grid edges between a cell as it is and one b took from, a's cell on the left,
    // joined along their line.
    steps.clear();
    auto step = [&steps](const TVRMPoint2d& p, const TVRMPoint2d& q) {
        if (!steps.empty()) {
            TStep& last = steps.back();
            const bool same = (last.q.x - last.p.x) * (q.x - p.x) + (last.q.y - last.p.y) * (q.y - p.y) > 0;
            if (same && last.q.x == p.x && last.q.y == p.y) {
                last.q = q;
                return;
            }
            if (same && last.p.x == q.x && last.p.y == q.y) {
                last.p = p;
                return;
            }
        }
        steps.push_back({p, q});
    };
    for (size_t i = 1; i < nx; ++i)
        for (size_t j = 0; j < ny; ++j) {
            const char l = state[j * nx + i - 1], r = state[j * nx + i];
            const TVRMPoint2d lo{grid.LineX(i), grid.LineY(j)}, hi{grid.LineX(i), grid.LineY(j + 1)};
            if (l == 1 && r == 2)
                step(lo, hi);
            else if (l == 2 && r == 1)
                step(hi, lo);
        }
    for (size_t j = 1; j < ny; ++j)
        for (size_t i = 0; i < nx; ++i) {
            const char below = state[(j - 1) * nx + i], above = state[j * nx + i];
            const TVRMPoint2d lo{grid.LineX(i), grid.LineY(j)}, hi{grid.LineX(i + 1), grid.LineY(j)};
            if (above == 1 && below == 2)
                step(lo, hi);
            else if (below == 1 && above == 2)
                step(hi, lo);
        }
    // The plan, and the pieces of the result's top and bottom: a's faces where a is as it is and,
    // on the side b does not reach, where b took from a too; b's faces where it took.
    // Into a plan of the pool.
    auto traced = [&](auto&& keep, TVRMMultiPolygon2d& out) {
        in.assign(cells, 0);
        bool any = false;
        for (size_t k = 0; k < cells; ++k)
            any = (in[k] = keep(k) ? 1 : 0) || any;
        if (!any)
            out.Clear();
        return !any || grid.Trace(in, out, true);
    };
    TVRMMultiPolygon2d& plan = pool.Next();
    if (!traced([&state](size_t k) { return state[k] == 1 || state[k] == 2; }, plan))
        return false;
    if (plan.IsEmpty()) {
        result = TVRMPolyhedron3d();
        return true;
    }
    made.clear();
    auto add = [&](const std::vector<TSurfacePiece>& surface, const std::vector<int>& of, bool top, bool taken,
                   bool left) {
        for (size_t k = 0; k < surface.size(); ++k) {
            const int at = static_cast<int>(k);
            auto keep = [&](size_t x) {
                return of[x] == at && (state[x] == 1 ? !taken : state[x] == 2 && (taken || left));
            };
            bool whole = !taken;  // a's face over all of its plan as it was
            for (size_t x = 0; x < cells && whole; ++x)
                whole = of[x] != at || keep(x);
            if (whole) {
                made.push_back({&surface[k], surface[k].plan, nullptr, top});
                continue;
            }
            TVRMMultiPolygon2d& piece = pool.Next();
            if (!traced(keep, piece))
                return false;
            if (!piece.IsEmpty())
                made.push_back({&surface[k], TPlanPool::Lend(piece), &piece, top});
        }
        return true;
    };
    if (!add(tops, topOf, true, false, mode > 0) || !add(bottoms, bottomOf, false, false, mode < 0) ||
        !add(cutting, cutOf, mode < 0, true, false))
        return false;
    // Faces that meet along a line share its vertices there: the outline's and the pieces' of the
    // top, or of the bottom, and the ends of the steps on the side b took from.
    TSlopedCut c;
    c.plan = TPlanPool::Lend(plan);
    const auto onTop = std::count_if(made.begin(), made.end(), [](const TSteppedPiece& m) { return m.top; });
    c.top.reserve(static_cast<size_t>(onTop));
    c.bottom.reserve(made.size() - static_cast<size_t>(onTop));
    for (const bool top : {true, false}) {
        // Each point once, in order. A few dozen, most of them repeated: while they are few, one
        // is looked up among those kept (which costs less than sorting them all).
        const auto same = [](const TVRMPoint2d& s, const TVRMPoint2d& t) { return s.x == t.x && s.y == t.y; };
        constexpr size_t kFew = 64;
        points.clear();
        auto point = [&](const TVRMPoint2d& p) {
            if (points.size() > kFew ||
                std::none_of(points.begin(), points.end(), [&](const TVRMPoint2d& s) { return same(s, p); }))
                points.push_back(p);
        };
        auto collect = [&point](const TVRMMultiPolygon2d& p) {
            for (const auto& item : p.Items())
                for (const auto& v : item.Vertices())
                    point(v.pt);
        };
        collect(plan);
        for (const auto& m : made)
            if (m.top == top)
                collect(*m.plan);
        if (top == (mode < 0))
            for (const auto& s : steps)
                point(s.p), point(s.q);
        std::sort(points.begin(), points.end(), XThenY);
        if (points.size() > kFew)
            points.erase(std::unique(points.begin(), points.end(), same), points.end());
        byY.assign(points.begin(), points.end());
        std::sort(byY.begin(), byY.end(), YThenX);
        for (auto& m : made)
            if (m.top == top) {
                InsertPoints(m, pool, points, byY, ring);
                (top ? c.top : c.bottom).push_back({*m.face->plane, std::move(m.plan), m.face->origin});
            }
    }
    if (!BuildSloped(plan, c.top, c.bottom, d->sides, OtherSides(b, kind), a, result, known, &steps, mode < 0))
        return false;
    GiveOrigins(result, a, b, kind, known);
    auto cache = std::make_shared<TSolidCache>();
    cache->measured = false;  // measured when read; not a sloped solid again (its steps)
    SetCache(result, std::move(cache));
    return true;
}

// The plan of a solid's faces lying in `plane` with its orientation (seen from above,
// counter-clockwise), and their indices.
void FacesOnPlane(const std::vector<TVRMFace3d>& faces, const TVRMPlane3d& plane, TVRMMultiPolygon2d& plan,
                  std::vector<size_t>* on)
{
    for (size_t k = 0; k < faces.size(); ++k) {
        const TVRMFace3d& f = faces[k];
        if ((f.GetNormal() - plane.GetNormal()).Length() > kMergeTol ||
            std::fabs(plane.GetDistance(f.GetLoop(0)[0])) > CVRMPlaneEpsilon)
            continue;
        for (const auto& l : f.GetLoops())
            AddPlanRing(plan, plane.GetNormal().z > 0 ? l : TVRMLoop3d(l.rbegin(), l.rend()));
        if (on)
            on->push_back(k);
    }
}

// A solid between one planar top and one planar bottom: a slab, level or sloped, a level or
// gradient beam, a column, over its plan with upright sides; or a slab laid on its sloped plane,
// whose sides run along the plane's normal (`oblique`: its top and bottom stand over plans
// shifted against each other). The planes carry the outward normals.
struct TBetweenPlanes {
    std::shared_ptr<const TVRMMultiPolygon2d> plan;        // of the solid; oblique: of its top
    std::shared_ptr<const TVRMMultiPolygon2d> bottomPlan;  // oblique: of its bottom
    TVRMPlane3d top, bottom;
    bool oblique = false;
    // The upright prism over `plan` reaching kTallReach under and over the solid, when the
    // description keeps it (ShareTallPrism): what a sloped band of a member between the planes
    // keeps outside the plan is cut by it (CutBetweenPlanes).
    std::shared_ptr<const TVRMPolyhedron3d> tall;
};

constexpr double kTallReach = 10000;  // mm: members around a slab lie within a storey or two of it

// Keeps with `pb` the upright prism over its plan from kTallReach under `box` to kTallReach
// over it (nothing for a plan with arc edges, which the deductions between planes do not take).
void ShareTallPrism(TBetweenPlanes& pb, const TVRMBox3d& box)
{
    if (HasArcEdge(*pb.plan))
        return;
    pb.tall = TVRMPolyhedron3d::CreatePrism(*pb.plan, box.min.z - kTallReach, box.max.z - box.min.z + 2 * kTallReach);
}

bool AsBetweenPlanes(const TVRMPolyhedron3d& solid, const TPlanarMeasure& m, TBetweenPlanes& out)
{
    if (std::shared_ptr<const TVRMMultiPolygon2d> plan = PrismPlan(solid, m.volume)) {
        out.plan = std::move(plan);
        out.top = TVRMPlane3d({0, 0, 1}, {0, 0, m.box.max.z});
        out.bottom = TVRMPlane3d({0, 0, -1}, {0, 0, m.box.min.z});
        return true;
    }
    // Faces that lie in one plane (a face given as triangles).
    const auto onePlane = [](const TVRMPlane3d& plane, const TVRMFace3d& f) {
        return (f.GetNormal() - plane.GetNormal()).Length() <= kMergeTol &&
               std::fabs(plane.GetDistance(f.GetLoop(0)[0])) <= CVRMPlaneEpsilon;
    };
    // Top and bottom each in one plane: one face each (on one plan), or faces that lie in one plane.
    const auto planar = [&](const TSlopedSolid& d) {
        if (SingleTopAndBottom(d))
            return true;
        for (const auto* faces : {&d.top, &d.bottom})
            for (const TSlopedFace& f : *faces)
                if (!onePlane((*faces)[0].plane, solid.GetFace(f.origin)))
                    return false;
        return true;
    };
    // A solid with a cache has its description there (worked out once). Another's top and bottom
    // faces are read first: the description's outline (the union of its bottom faces' plans,
    // hundreds of plan booleans for a meshed member whose top is no one plane) is worked out only
    // for a solid it serves.
    std::shared_ptr<const TSlopedSolid> own;
    const TSlopedSolid* d = nullptr;
    if (const TSolidCache* cache = CacheOf(solid).get()) {
        d = cache->Sloped(solid, DescribeSloped);
        d = d && planar(*d) ? d : nullptr;
    } else if (auto read = std::make_shared<TSlopedSolid>(); AsSloped(solid, *read) && planar(*read)) {
        own = DescribeRead(solid, std::move(read));
        d = own.get();
    }
    if (d) {
        out.plan = d->outline;
        out.top = d->top[0].plane;
        out.bottom = d->bottom[0].plane;
        return true;
    }
    // A slab on its plane: one face up, one down facing the other way, every other face along
    // their normal.
    for (const TVRMFace3d& f : solid.GetFaces())
        if (HasArcMeasure(f))
            return false;
    int top = -1, bottom = -1;
    // Of the pairs that qualify (a box qualifies three ways), the one facing most nearly up.
    for (int k = 0; k < solid.GetFaceCount(); ++k) {
        const TVRMVector3d& n = solid.GetFace(k).GetNormal();
        if (n.z <= kFlat)
            continue;
        bool along = true;
        int across = -1;
        for (int j = 0; j < solid.GetFaceCount() && along; ++j) {
            const TVRMFace3d& f = solid.GetFace(j);
            const double cosine = f.GetNormal().InnerProduct(n);
            if (std::fabs(cosine) <= kMergeTol)
                continue;
            // Every other face is a piece of the top or of the bottom (their planes one each).
            if (cosine > 0)
                along = onePlane(solid.GetFace(k).GetPlane(), f);
            else if (across < 0)
                across = j;
            else
                along = onePlane(solid.GetFace(across).GetPlane(), f);
        }
        if (along && across >= 0 && (solid.GetFace(across).GetNormal() + n).Length() <= kFlat &&
            (top < 0 || n.z > solid.GetFace(top).GetNormal().z))
            top = k, bottom = across;
    }
    if (top < 0 || bottom < 0)
        return false;
    TVRMMultiPolygon2d topPieces, bottomPieces;
    FacesOnPlane(solid.GetFaces(), solid.GetFace(top).GetPlane(), topPieces, nullptr);
    FacesOnPlane(solid.GetFaces(), solid.GetFace(bottom).GetPlane(), bottomPieces, nullptr);
    std::shared_ptr<TVRMMultiPolygon2d> topPlan, bottomPlan;
    for (auto [pieces, plan] : {std::pair{&topPieces, &topPlan}, std::pair{&bottomPieces, &bottomPlan}})
        *plan = pieces->GetCount() == 1
                    ? std::make_shared<TVRMMultiPolygon2d>(*pieces)
                    : std::shared_ptr<TVRMMultiPolygon2d>(PlanBoolean(*pieces, *pieces, CVRMBoolUnion));
    if (!topPlan || !bottomPlan)
        return false;
    out.plan = std::move(topPlan);
    out.bottomPlan = std::move(bottomPlan);
    out.top = solid.GetFace(top).GetPlane();
    out.bottom = solid.GetFace(bottom).GetPlane();
    out.oblique = true;
    return true;
}

// Whether a solid lies wholly on the outer side of one of the planes (within the plane
// tolerance), judged by the corners of its box.
bool OutsidePlanes(const TVRMBox3d& box, const TBetweenPlanes& pb)
{
    for (const TVRMPlane3d* plane : {&pb.bottom, &pb.top}) {
        bool outside = true;
        for (int k = 0; k < 8 && outside; ++k) {
            const TVRMPoint3d corner{k & 1 ? box.max.x : box.min.x, k & 2 ? box.max.y : box.min.y,
                                     k & 4 ? box.max.z : box.min.z};
            outside = plane->GetDistance(corner) >= -CVRMPlaneEpsilon;
        }
        if (outside)
            return true;
    }
    return false;
}

// The solid with every point moved in plan by -(v.x, v.y) times its height above z0: with v the
// plan part of a direction over its height, that direction stands upright afterwards; -v moves
// back. Faces keep their tags. False on a face that stands for a curved surface.
bool Shear(const TVRMPolyhedron3d& solid, const TVRMVector3d& v, double z0, TVRMPolyhedron3d& out)
{
    const auto move = [&v, z0](const TVRMPoint3d& p) {
        const double h = p.z - z0;
        return TVRMPoint3d{p.x - v.x * h, p.y - v.y * h, p.z};
    };
    std::vector<TVRMFace3d> faces;
    faces.reserve(solid.GetFaces().size());
    TSpareLoops& spare = TSpareLoops::Local();  // the loops in the storage of faces given up
    for (const TVRMFace3d& f : solid.GetFaces()) {
        if (HasArcMeasure(f))
            return false;
        const std::vector<TVRMLoop3d>& from = f.GetLoops();
        std::vector<TVRMLoop3d> loops = spare.TakeFor(from.size(), from.empty() ? 0 : from[0].size());
        for (size_t k = 0; k < from.size(); ++k) {
            TVRMLoop3d& moved = loops[k];
            moved.reserve(from[k].size());
            for (const auto& p : from[k])
                moved.push_back(move(p));
        }
        const TVRMVector3d& n = f.GetNormal();
        const TVRMVector3d sheared{n.x, n.y, n.z + v.x * n.x + v.y * n.y};
        faces.emplace_back(TVRMPlane3d(sheared, move(f.GetPlane().GetBasePoint())), std::move(loops), f.GetTag());
    }
    out = TVRMPolyhedron3d(std::move(faces));
    return true;
}

// Whether a part of a's plan, the plan of its face facing most nearly up, has far more than any
// tolerance outside one of the plans where b has its whole depth (a member reaching past a
// slab's edge): a's plan then lies beyond doubt not within them, without working it out (a
// member sheared upright with a slab is no prism).
bool ClearlyBeyond(const TVRMPolyhedron3d& a, const TPlanarMeasure& ma, const TBetweenPlanes& pb)
{
    const TVRMFace3d* top = nullptr;
    for (const TVRMFace3d& f : a.GetFaces())
        if (f.GetNormal().z > kFlat && (!top || f.GetNormal().z > top->GetNormal().z))
            top = &f;
    if (!top)
        return false;
    TVRMMultiPolygon2d part;
    for (const auto& l : top->GetLoops())
        AddPlanRing(part, l);
    // A tenth of a percent of a's plan's box: no rounding of the plan booleans comes near it.
    const double clear = 1e-3 * std::max(1.0, (ma.box.max.x - ma.box.min.x) * (ma.box.max.y - ma.box.min.y));
    for (const TVRMMultiPolygon2d* plan : {pb.plan.get(), pb.bottomPlan.get()}) {
        if (!plan || Covers(*plan, part))
            continue;
        const std::unique_ptr<TVRMMultiPolygon2d> outside = PlanBoolean(part, *plan, CVRMBoolSubtract);
        if (outside && outside->Area() > clear)
            return true;
    }
    return false;
}

// Whether a's plan lies within the plan where b has its whole depth. Once one of b's plans
// leaves part of a's outside, the others are not asked.
bool WithinPlan(const TVRMPolyhedron3d& a, const TPlanarMeasure& ma, const TBetweenPlanes& pb, bool& within)
{
    std::shared_ptr<const TVRMMultiPolygon2d> planA = PrismPlan(a, ma.volume);
    if (!planA) {
        if (ClearlyBeyond(a, ma, pb)) {
            within = false;
            return true;
        }
        std::shared_ptr<const TSlopedSolid> own;
        if (const TSlopedSolid* d = SlopedOf(a, own))
            planA = d->outline;
        else if (!(planA = a.GetProjectiveXYPoly()) || planA->IsEmpty())
            return false;
    }
    within = true;
    for (const TVRMMultiPolygon2d* plan : {pb.plan.get(), pb.bottomPlan.get()}) {
        if (!plan || Covers(*plan, *planA))
            continue;
        const std::unique_ptr<TVRMMultiPolygon2d> outside = PlanBoolean(*planA, *plan, CVRMBoolSubtract);
        if (!outside)
            return false;
        within = outside->Area() <= CVRMZero * std::max(1.0, planA->Area());
        if (!within)
            break;
    }
    return true;
}

// Where the edge p-q crosses the level d = 0 of the distances dp, dq: the same point whichever
// way round the edge is met (the faces on both sides of an edge share it).
TVRMPoint3d Crossing(const TVRMPoint3d& p, double dp, const TVRMPoint3d& q, double dq)
{
    if (std::tie(q.x, q.y, q.z) < std::tie(p.x, p.y, p.z))
        return Crossing(q, dq, p, dp);
    return p + (q - p) * (dp / (dp - dq));
}

// Whether a is a prism over one convex ring without arc edges (a column, a beam), its faces
// one loop each: every face of it is a convex polygon, every plane cut of it too.
bool ConvexPrism(const TVRMPolyhedron3d& a)
{
    const TSolidCache* cache = CacheOf(a).get();
    if (!cache || !cache->plan || cache->plan->GetCount() != 1)
        return false;
    const auto& ring = cache->plan->GetItems(0).Vertices();
    const size_t n = ring.size();
    if (n < 3 || a.GetFaceCount() != static_cast<int>(n) + 2)
        return false;
    for (size_t i = 0; i < n; ++i) {
        const TVRMPoint2d &p = ring[i].pt, &q = ring[(i + 1) % n].pt, &r = ring[(i + 2) % n].pt;
        if (ring[i].IsArc() || !((q - p).CrossProduct(r - q) > 0))
            return false;
    }
    for (const TVRMFace3d& f : a.GetFaces())
        if (f.GetLoopCount() != 1)
            return false;
    return true;
}

// A half-space a convex clip keeps: the points p with away . (p - base) <= 0; a point within the
// plane tolerance of its plane lies on it.
struct TKeep {
    TVRMVector3d away;
    TVRMPoint3d base;
};

enum class TConvexClip {
    Gone,     // no part with area left (for one half-space no corner lies inside it)
    Piece,    // `out` holds the part left
    InPlane,  // the loop lies in one of the planes
};

// The parts of a convex loop outside the half-spaces of a convex clip: part j lies outside
// keep[j] and inside the ones before it (empty when there is none); `whole`: it is the loop.
struct TOutside {
    std::vector<TVRMLoop3d> parts;
    std::vector<char> whole;
};

// A convex loop clipped to each half-space of `keep` in turn: the corners inside each, and where
// an edge crosses its plane the point Crossing gives (the same from the faces on both sides of
// an edge). Into `out`, with per point the bits of the planes it lies on (`on`, bit j for
// keep[j]); `whole` tells that nothing was cut off. With `outside`, what each cut takes off.
TConvexClip ClipConvex(const TVRMLoop3d& loop, std::span<const TKeep> keep, TVRMLoop3d& out, std::vector<unsigned>& on,
                       bool& whole, TOutside* outside = nullptr)
{
    thread_local TVRMLoop3d next;
    thread_local std::vector<unsigned> nextOn;
    thread_local std::vector<double> distance;
    thread_local std::vector<int> side;
    out.assign(loop.begin(), loop.end());
    on.assign(loop.size(), 0);
    whole = true;
    if (outside) {
        outside->parts.resize(keep.size());
        outside->whole.assign(keep.size(), 0);
        for (TVRMLoop3d& part : outside->parts)
            part.clear();
    }
    for (size_t j = 0; j < keep.size(); ++j) {
        const unsigned bit = 1u << j;
        const size_t m = out.size();
        distance.resize(m), side.resize(m);
        bool inside = false, allOn = true, cut = false;
        for (size_t i = 0; i < m; ++i) {
            const double d = keep[j].away.InnerProduct(out[i] - keep[j].base);
            const int s = d < -CVRMPlaneEpsilon ? -1 : d > CVRMPlaneEpsilon ? 1 : 0;
            distance[i] = d, side[i] = s;
            inside = inside || s < 0;
            allOn = allOn && s == 0;
            cut = cut || s > 0;
            if (s == 0)
                on[i] |= bit;
        }
        if (!inside) {
            if (outside && !allOn) {
                outside->parts[j].assign(out.begin(), out.end());
                outside->whole[j] = whole;
            }
            return allOn ? TConvexClip::InPlane : TConvexClip::Gone;
        }
        if (!cut)
            continue;
        whole = false;
        next.clear(), nextOn.clear();
        TVRMLoop3d* away = outside ? &outside->parts[j] : nullptr;
        for (size_t i = 0; i < m; ++i) {
            const size_t k = i + 1 < m ? i + 1 : 0;
            if (side[i] <= 0)
                next.push_back(out[i]), nextOn.push_back(on[i]);
            if (away && side[i] >= 0)
                away->push_back(out[i]);
            if (side[i] * side[k] < 0) {
                next.push_back(Crossing(out[i], distance[i], out[k], distance[k]));
                nextOn.push_back((on[i] & on[k]) | bit);
                if (away)
                    away->push_back(next.back());
            }
        }
        out.swap(next);
        on.swap(nextOn);
    }
    return TConvexClip::Piece;
}

// The cap of a convex section through its corners `on` (sorted, repeats dropped): in order of
// their angle about their middle in the plan of the axes ia, ib (reversed with `reverse`), in
// `plane`; nothing for fewer than three corners.
void AddConvexCap(std::vector<TVRMPoint3d>& on, int ia, int ib, bool reverse, const TVRMPlane3d& plane,
                  std::vector<TVRMFace3d>& caps)
{
    std::sort(on.begin(), on.end(), [](const TVRMPoint3d& p, const TVRMPoint3d& q) {
        return std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z);
    });
    on.erase(
        std::unique(on.begin(), on.end(),
                    [](const TVRMPoint3d& p, const TVRMPoint3d& q) { return p.x == q.x && p.y == q.y && p.z == q.z; }),
        on.end());
    if (on.size() < 3)
        return;
    double ma = 0, mb = 0;
    for (const TVRMPoint3d& p : on)
        ma += p[ia] / on.size(), mb += p[ib] / on.size();
    thread_local std::vector<std::pair<double, size_t>> round;
    round.clear();
    for (size_t k = 0; k < on.size(); ++k)
        round.emplace_back(std::atan2(on[k][ib] - mb, on[k][ia] - ma), k);
    std::sort(round.begin(), round.end());
    std::vector<TVRMLoop3d> loops = TSpareLoops::Local().TakeFor(1, round.size());
    TVRMLoop3d& cap = loops[0];
    cap.reserve(round.size());
    for (const auto& [angle, k] : round)
        cap.push_back(on[k]);
    if (reverse)
        std::reverse(cap.begin(), cap.end());
    caps.emplace_back(plane, std::move(loops));
}

// A piece of face f that a clip left (`whole`: f itself), in the storage of faces given up.
void AddPiece(const TVRMFace3d& f, const TVRMLoop3d& piece, bool whole, std::vector<TVRMFace3d>& pieces)
{
    if (whole) {
        pieces.push_back(CopyFace(f));
        return;
    }
    std::vector<TVRMLoop3d> loops = TSpareLoops::Local().TakeFor(1, piece.size());
    loops[0].assign(piece.begin(), piece.end());
    pieces.emplace_back(f.GetPlane(), std::move(loops), f.GetTag());  // its circle: RestoreOrigins
}

// a's part on one side of a plane (`away` pointing from it) where a is a convex prism
// (ConvexPrism): every face clipped to that side as a convex polygon, and the cap through the
// points where the pieces meet the plane, in order round them. Per piece, `from` takes the
// index of the face it is cut from. False when a is no such prism or one of its faces lies in
// the plane (CutSide then).
bool PrismCutSide(const TVRMPolyhedron3d& a, const TVRMPlane3d& plane, const TVRMVector3d& away,
                  std::vector<TVRMFace3d>& pieces, std::vector<TVRMFace3d>& caps, std::vector<int>& from)
{
    if (std::fabs(plane.GetNormal().z) <= kFlat || !ConvexPrism(a))
        return false;
    const TKeep keep[] = {{away, plane.GetBasePoint()}};
    thread_local TVRMLoop3d kept;
    thread_local std::vector<unsigned> bits;
    thread_local std::vector<TVRMPoint3d> on;
    on.clear();
    for (const TVRMFace3d& f : a.GetFaces()) {
        bool whole = false;
        const TConvexClip clip = ClipConvex(f.GetLoop(0), keep, kept, bits, whole);
        if (clip == TConvexClip::InPlane)
            return false;
        // The corners on the plane, of a face that only touches it too.
        for (size_t k = 0; k < kept.size(); ++k)
            if (bits[k])
                on.push_back(kept[k]);
        if (clip == TConvexClip::Gone)
            continue;
        from.push_back(static_cast<int>(&f - a.GetFaces().data()));
        AddPiece(f, kept, whole, pieces);
    }
    // The cap: the section is convex.
    caps.clear();
    if (!pieces.empty())
        AddConvexCap(on, 0, 1, away.z < 0, TVRMPlane3d(away, plane.GetBasePoint()), caps);
    return true;
}

// The solid a subtraction from a keeps, made of `faces` (`known` as RestoreOrigins takes it; nil:
// the faces are in their order, with their tags), into `result` with its volume; false where it
// cannot be what a keeps: larger than a, or less by more than b holds.
bool TakeKept(std::vector<TVRMFace3d> faces, std::vector<int>* known, const TVRMPolyhedron3d& a,
              const TPlanarMeasure& ma, const TVRMPolyhedron3d& b, const TPlanarMeasure& mb, TVRMPolyhedron3d& result,
              double& keptVolume)
{
    TVRMPolyhedron3d kept(std::move(faces));
    keptVolume = kept.HasFaces() ? PlanarMeasure(kept).volume : 0;
    if (keptVolume > ma.volume + kMergeTol * ma.area ||
        ma.volume - keptVolume > mb.volume * (1 + 1e-9) + kMergeTol * mb.area)
        return false;
    if (known && kept.HasFaces())
        RestoreOrigins(kept, a, b, CVRMBoolSubtract, known);
    result = std::move(kept);
    return true;
}

// a - b for b between the planes of `pb`: a keeps its part under b's bottom plane, its part over
// b's top plane, and (unless a lies `within` b's plan) between the planes its part outside b's
// plan, which b's upright sides cut off. The three share only the faces on those planes outside
// b's plan, where they are joined; over b's plan the cuts leave the faces that bound what b took.
// False where a's own faces lie in b's planes over part of them (the general engine then).
bool CutBetweenPlanes(TVRMPolyhedron3d& a, const TPlanarMeasure& ma, const TVRMPolyhedron3d& b,
                      const TPlanarMeasure& mb, const TBetweenPlanes& pb, bool within, bool general,
                      TVRMPolyhedron3d& result, double& keptVolume)
{
    // Under the bottom plane (the side its outward normal points to), over the top plane; per
    // piece the face of a it is cut from.
    std::vector<TVRMFace3d> below, above, belowCap, aboveCap;
    std::vector<int> belowFrom, aboveFrom;
    for (auto [plane, part, cap, from] :
         {std::tuple{&pb.bottom, &below, &belowCap, &belowFrom}, std::tuple{&pb.top, &above, &aboveCap, &aboveFrom}})
        if (!PrismCutSide(a, *plane, -plane->GetNormal(), *part, *cap, *from)) {
            part->clear(), cap->clear(), from->clear();
            if (!CutSide(a, *plane, -plane->GetNormal(), CVRMPlaneEpsilon, part, *cap, from))
                return false;
        }
    if (below.empty())
        belowCap.clear();
    if (above.empty())
        aboveCap.clear();
    std::vector<TVRMFace3d> faces;
    if (!within) {
        // Between the planes, a's part outside b's plan: the band cut from a, less b's plan
        // upright through it.
        std::vector<TVRMFace3d> band, bandCap;
        if (!CutSide(a, pb.bottom, pb.bottom.GetNormal(), CVRMPlaneEpsilon, &band, bandCap))
            return false;
        for (TVRMFace3d& f : bandCap)
            band.push_back(std::move(f));
        const TVRMPolyhedron3d inBand(std::move(band));
        band.clear(), bandCap.clear();
        if (inBand.HasFaces() && !CutSide(inBand, pb.top, pb.top.GetNormal(), CVRMPlaneEpsilon, &band, bandCap))
            return false;
        for (TVRMFace3d& f : bandCap)
            band.push_back(std::move(f));
        TVRMPolyhedron3d between(std::move(band));
        if (between.HasFaces()) {
            // b's plan upright through a's heights; the one kept with b's description where the
            // band is a sloped solid within its reach (the sloped path reads the prism's plan and
            // sides, not its heights), else one made for a.
            const TPlanarMeasure mBetween = MeasureOf(between);
            const bool sloped =
                std::any_of(between.GetFaces().begin(), between.GetFaces().end(), [](const TVRMFace3d& f) {
                    const TVRMVector3d& n = f.GetNormal();
                    return std::fabs(n.z) > kFlat && (std::fabs(n.x) > kFlat || std::fabs(n.y) > kFlat);
                });
            std::unique_ptr<TVRMPolyhedron3d> made;
            const auto upright = [&]() -> const TVRMPolyhedron3d& {
                if (!made)
                    made = TVRMPolyhedron3d::CreatePrism(*pb.plan, ma.box.min.z - 1000,
                                                         ma.box.max.z - ma.box.min.z + 2000);
                return *made;
            };
            const TVRMPolyhedron3d* cutter = nullptr;
            if (sloped && pb.tall && pb.tall->HasFaces()) {
                const TVRMBox3d& reach = MeasureOf(*pb.tall).box;
                if (reach.min.z <= mBetween.box.min.z && reach.max.z >= mBetween.box.max.z)
                    cutter = pb.tall.get();
            }
            if (!cutter)
                cutter = &upright();
            const TPlanarMeasure mUpright = MeasureOf(*cutter);
            TVRMPolyhedron3d outside;
            TSubject band(between);
            bool apart = false;  // the band is all outside
            // A band with a sloped face is no stack; the band of a solid that earlier cuts left
            // with steps goes through the general engine (with `general`): b's sides cross it,
            // b's planes lie beyond it.
            if (!cutter->HasFaces() ||
                !((!sloped &&
                   StackBoolean(band, mBetween.volume, *cutter, mUpright.volume, CVRMBoolSubtract, outside, apart)) ||
                  SlopedBoolean(between, mBetween.box, *cutter, mUpright, CVRMBoolSubtract, outside, false, false) ||
                  (general && upright().HasFaces() && CorefineBoolean(between, upright(), CVRMBoolSubtract, outside))))
                return false;
            faces = std::move(FacesOf(apart ? between : outside));
        }
        // On each plane the band's faces lie on the cap of the part beyond it outside b's plan:
        // both go, and the cap keeps its part over b's plan (what b took stands on it). Where a's
        // own face lies in the plane (a beam's top flush with the slab's top, a slab's bottom
        // under a rafter) the two differ there: the cap keeps what the band's faces do not
        // cover, and the band keeps what the cap does not.
        std::vector<size_t> onPlanes;
        for (auto [plane, cap] : {std::pair{&pb.bottom, &belowCap}, std::pair{&pb.top, &aboveCap}}) {
            TVRMMultiPolygon2d bandPlan, capPlan;
            FacesOnPlane(faces, *plane, bandPlan, &onPlanes);
            const TVRMPlane3d capPlane = plane->Reversed();
            FacesOnPlane(*cap, capPlane, capPlan, nullptr);
            if (!cap->empty() && capPlan.IsEmpty())
                return false;
            cap->clear();
            std::unique_ptr<TVRMMultiPolygon2d> taken = PlanBoolean(capPlan, *pb.plan, CVRMBoolIntersect), kept;
            if (!taken)
                return false;
            const double capArea = capPlan.Area();
            if (std::fabs(capArea - taken->Area() - bandPlan.Area()) > 1e-9 * std::max(1.0, capArea)) {
                taken = PlanBoolean(capPlan, bandPlan, CVRMBoolSubtract);
                kept = PlanBoolean(bandPlan, capPlan, CVRMBoolSubtract);
                if (!taken || !kept)
                    return false;
            }
            for (auto [piece, on] : {std::pair{&taken, &capPlane}, std::pair{&kept, plane}}) {
                if (!*piece || (*piece)->IsEmpty())
                    continue;
                const TSlopedFace lifted{*on, std::shared_ptr<const TVRMMultiPolygon2d>(std::move(*piece)), -1};
                std::vector<TVRMLoop3d> loops = LiftPlan(lifted, nullptr);
                if (on->GetNormal().z < 0)
                    for (TVRMLoop3d& l : loops)
                        std::reverse(l.begin(), l.end());
                cap->emplace_back(*on, std::move(loops));
            }
        }
        std::sort(onPlanes.begin(), onPlanes.end());
        for (auto k = onPlanes.rbegin(); k != onPlanes.rend(); ++k)
            faces.erase(faces.begin() + static_cast<std::ptrdiff_t>(*k));
    }
    // The pieces of a's faces are known as such (RestoreOrigins then looks for the others alone).
    std::vector<int> known(faces.size(), -1);
    using TPart = std::pair<std::vector<TVRMFace3d>*, const std::vector<int>*>;
    for (auto [part, from] :
         {TPart{&below, &belowFrom}, TPart{&belowCap, nullptr}, TPart{&above, &aboveFrom}, TPart{&aboveCap, nullptr}})
        for (size_t k = 0; k < part->size(); ++k) {
            faces.push_back(std::move((*part)[k]));
            known.push_back(from ? -2 - (*from)[k] : -1);
        }
    return TakeKept(std::move(faces), &known, a, ma, b, mb, result, keptVolume);
}

// a - b where a is a convex prism (a column, a beam) reaching past the edge of b, a slab laid on
// its plane over one convex ring (its sides lean along the plane's normal): near a, b is the
// space inside its bottom, its top and the sides a reaches past. a keeps of each of its faces
// the part under b's bottom, the part over b's top and, between the two, the part outside each
// of those sides (inside the ones before it): convex pieces all. What a has in common with b is
// closed by one face on each of those planes, its section there. Every corner is worked out
// once, on the edge or in the face of a it lies on (a shear of a upright with b and back would
// move every corner twice). False for anything else (the shear then).
bool ConvexLessSlabEdge(const TVRMPolyhedron3d& a, const TPlanarMeasure& ma, const TVRMPolyhedron3d& b,
                        const TPlanarMeasure& mb, const TBetweenPlanes& pb, TVRMPolyhedron3d& result,
                        double& keptVolume)
{
    if (!pb.oblique || pb.plan->GetCount() != 1 || !ConvexPrism(a))
        return false;
    const auto& ring = pb.plan->GetItems(0).Vertices();
    const size_t n = ring.size();
    int turn = 0;  // the sign of every turn of b's plan
    for (size_t i = 0; i < n; ++i) {
        const TVRMPoint2d &p = ring[i].pt, &q = ring[(i + 1) % n].pt, &r = ring[(i + 2) % n].pt;
        const double cross = (q - p).CrossProduct(r - q);
        const int t = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        if (ring[i].IsArc() || t == 0 || (turn != 0 && t != turn))
            return false;
        turn = t;
    }
    // b's planes, facing out of it: its bottom, its top, then each side that a reaches past (a
    // corner of a more than the plane tolerance outside it) once; per plane the face of b on it
    // when that face alone lies there, else -1.
    thread_local std::vector<TKeep> keep;
    thread_local std::vector<int> source;
    keep.assign({{pb.bottom.GetNormal(), pb.bottom.GetBasePoint()}, {pb.top.GetNormal(), pb.top.GetBasePoint()}});
    source.assign(2, -2);  // -2: none found yet
    const TSolidCache& ca = *CacheOf(a);
    const auto& plan = ca.plan->GetItems(0).Vertices();
    const TVRMVector3d& up = pb.top.GetNormal();
    const auto found = [](int& at, int k) { at = at == -2 ? k : -1; };
    for (int k = 0; k < b.GetFaceCount(); ++k) {
        const TVRMPlane3d& plane = b.GetFace(k).GetPlane();
        const double along = plane.GetNormal().InnerProduct(up);
        if (std::fabs(along) > kMergeTol) {
            found(source[along > 0 ? 1 : 0], k);  // a piece of b's top or bottom
            continue;
        }
        bool past = false;
        for (size_t i = 0; i < plan.size() && !past; ++i)
            for (const double z : {ca.z0, ca.z1})
                past = past || plane.GetDistance({plan[i].pt.x, plan[i].pt.y, z}) > CVRMPlaneEpsilon;
        if (!past)
            continue;
        const auto same = std::find_if(keep.begin() + 2, keep.end(), [&plane](const TKeep& k) {
            return (k.away - plane.GetNormal()).Length() <= kMergeTol &&
                   std::fabs(plane.GetDistance(k.base)) <= CVRMPlaneEpsilon;
        });
        if (same != keep.end()) {
            source[static_cast<size_t>(same - keep.begin())] = -1;
            continue;
        }
        keep.push_back({plane.GetNormal(), plane.GetBasePoint()});
        source.push_back(k);
    }
    constexpr size_t kMostPlanes = 31;  // the bits a corner carries
    if (keep.size() == 2 || keep.size() > kMostPlanes)
        return false;
    // Each face of a split by the planes in turn: what each takes off it is a piece a keeps, and
    // the corners of what is left (a's part in common with b) go, by the planes they lie on, to
    // the faces that close it; so do b's corners inside a (where a takes two sides' corner).
    // a's pieces by its faces in order; of one face the parts outside the sides, then under the
    // bottom, then over the top.
    thread_local TVRMLoop3d piece;
    thread_local std::vector<unsigned> bits;
    thread_local TOutside cutOff;
    thread_local std::vector<std::vector<TVRMPoint3d>> on;
    on.resize(keep.size());
    for (auto& points : on)
        points.clear();
    std::vector<TVRMFace3d> faces;
    std::vector<int> known;
    for (const TVRMFace3d& f : a.GetFaces()) {
        bool whole = false;
        const TConvexClip clip = ClipConvex(f.GetLoop(0), keep, piece, bits, whole, &cutOff);
        if (clip == TConvexClip::InPlane)
            return false;
        if (clip == TConvexClip::Piece)
            for (size_t k = 0; k < piece.size(); ++k)
                for (size_t j = 0; j < keep.size(); ++j)
                    if (bits[k] >> j & 1)
                        on[j].push_back(piece[k]);
        for (size_t i = 2; i < keep.size() + 2; ++i) {
            const size_t j = i < keep.size() ? i : i - keep.size();
            if (cutOff.parts[j].empty())
                continue;
            AddPiece(f, cutOff.parts[j], cutOff.whole[j], faces);
            known.push_back(-2 - static_cast<int>(&f - a.GetFaces().data()));
        }
    }
    if (keep.size() > 3)
        for (const TVRMFace3d& f : b.GetFaces())
            for (const TVRMPoint3d& p : f.GetLoop(0)) {
                const auto inA = [&p](const TVRMFace3d& g) { return g.GetPlane().GetDistance(p) < -CVRMPlaneEpsilon; };
                if (!std::all_of(a.GetFaces().begin(), a.GetFaces().end(), inA))
                    continue;
                for (size_t j = 0; j < keep.size(); ++j)
                    if (std::fabs(keep[j].away.InnerProduct(p - keep[j].base)) <= CVRMPlaneEpsilon)
                        on[j].push_back(p);
            }
    // The faces on b's planes, facing into b, in the order of b's faces they lie on (when each
    // lies on one face alone: a's faces carry no circle, every origin is then known).
    const size_t pieces = faces.size();
    bool named = std::none_of(a.GetFaces().begin(), a.GetFaces().end(),
                              [](const TVRMFace3d& f) { return f.GetArc().has_value(); });
    thread_local std::vector<int> rank;
    rank.clear();
    for (size_t j = 0; j < keep.size(); ++j) {
        const TVRMVector3d into = -keep[j].away;
        const TFrame frame(into);
        const size_t before = faces.size();
        AddConvexCap(on[j], frame.a, frame.b, false, TVRMPlane3d(into, keep[j].base), faces);
        if (faces.size() > before) {
            rank.push_back(source[j]);
            named = named && source[j] >= 0;
        }
    }
    if (faces.size() == pieces)
        return false;  // no section: nothing taken, or b passes a by
    if (!named) {
        known.resize(faces.size(), -1);
        return TakeKept(std::move(faces), &known, a, ma, b, mb, result, keptVolume);
    }
    for (size_t k = 1; k < rank.size(); ++k)  // a few faces: sorted by swaps
        for (size_t m = k; m > 0 && rank[m] < rank[m - 1]; --m) {
            std::swap(rank[m], rank[m - 1]);
            std::swap(faces[pieces + m], faces[pieces + m - 1]);
        }
    return TakeKept(std::move(faces), nullptr, a, ma, b, mb, result, keptVolume);
}

}  // namespace

// A solid between a top and a bottom plane (AsBetweenPlanes), and a slab laid on its plane
// (`planes.oblique`) sheared so that its sides stand upright: every point moved in plan by -v
// times its height above z0. Sheared, the slab stands upright over its top's plan, between its
// top and bottom planes as they then lie (`upright`).
struct vrm3d::TBetweenSolid {
    TBetweenPlanes planes;
    bool sheared = false;  // oblique, and the shear below is at hand
    TVRMVector3d v;
    double z0 = 0;
    TVRMPolyhedron3d solid;
    TPlanarMeasure measure;
    TBetweenPlanes upright;
};

namespace {

// Shears the slab b laid on its plane (`d.planes`) upright into `d`; false when it cannot be
// (a face standing for a curved surface, more than one face facing up).
bool ShearUpright(const TVRMPolyhedron3d& b, TBetweenSolid& d)
{
    const TVRMVector3d& n = d.planes.top.GetNormal();
    d.v = {n.x / n.z, n.y / n.z, 0};
    d.z0 = d.planes.top.GetBasePoint().z;
    if (!Shear(b, d.v, d.z0, d.solid))
        return false;
    const TVRMPolyhedron3d& sb = d.solid;
    d.measure = PlanarMeasure(sb);
    // The top and the bottom as AsBetweenPlanes told them from the sides: the faces along the
    // top's normal stand upright once sheared, whatever the rounding of their corners leaves of
    // their lean (a side a few centimetres high, its corners 10 km from the origin, leans by more
    // than any fixed bound on a normal's component).
    const TVRMFace3d *top = nullptr, *bottom = nullptr;
    for (size_t k = 0; k < sb.GetFaces().size(); ++k) {
        const double cosine = b.GetFaces()[k].GetNormal().InnerProduct(n);
        if (std::fabs(cosine) <= kMergeTol)
            continue;
        if (cosine < 0) {
            bottom = &sb.GetFaces()[k];  // the pieces of a bottom lie in one plane
        } else if (top) {
            return false;  // a top in pieces
        } else {
            top = &sb.GetFaces()[k];
        }
    }
    if (!top || !bottom)
        return false;
    auto plan = std::make_shared<TVRMMultiPolygon2d>();
    for (const auto& l : top->GetLoops())
        AddPlanRing(*plan, l);
    TBetweenPlanes& upright = d.upright;
    upright.plan = std::move(plan);
    upright.top = top->GetPlane();
    upright.bottom = bottom->GetPlane();
    return d.sheared = true;
}

// A solid (measured `m`) as one between two planes; nil when it is no such solid.
std::shared_ptr<const TBetweenSolid> DescribeBetween(const TVRMPolyhedron3d& solid, const TPlanarMeasure& m)
{
    auto d = std::make_shared<TBetweenSolid>();
    if (!AsBetweenPlanes(solid, m, d->planes))
        return nullptr;
    if (!d->planes.oblique)
        ShareTallPrism(d->planes, m.box);
    else if (ShearUpright(solid, *d))
        ShareTallPrism(d->upright, d->measure.box);
    return d;
}

// b as a solid between two planes, from its cache (worked out there once), else into `own`;
// nil when it is no such solid.
const TBetweenSolid* BetweenOf(const TVRMPolyhedron3d& b, const TPlanarMeasure& mb,
                               std::shared_ptr<const TBetweenSolid>& own)
{
    if (const TSolidCache* cache = CacheOf(b).get())
        return cache->Between(b,
                              [](const TVRMPolyhedron3d& solid) { return DescribeBetween(solid, MeasureOf(solid)); });
    return (own = DescribeBetween(b, mb)).get();
}

// Whether a corner of one of a and the plan lies near an edge of the other, seen from above
// (CornersNearEdges): the plan booleans of the cut would lose part of that sliver, as they would
// between two stacks.
bool CornersNearlyMeet(const TVRMPolyhedron3d& a, const TVRMMultiPolygon2d& plan)
{
    thread_local TPlanView va, vb;
    va.Clear(), vb.Clear();
    va.Add(a);
    vb.Add(plan);
    return CornersNearEdges(va, vb);
}

// a - b where b lies between one top and one bottom plane (a slab, level or sloped, a beam
// following it or level, a column) and a is a stack of prisms or a sloped solid (a column, a
// beam, a rafter, a slab): a column or a beam under a sloped slab, a beam raised against it, a
// slab less a beam through part of its depth. A slab laid on its plane, whose sides lean along
// its normal, is sheared upright with a (volumes stay) where a reaches past its edge. Where b
// only touches a (a beam whose top lies on the slab's bottom) a keeps all of itself. Any turn
// of the plans, any slope. False for anything else. Where a keeps all of itself `untouched`
// is set and `result` is left as it is (a stays, no copy of it is made). With `general`, a
// solid given as triangles (a steel member converted to a mesh, of many facets or of few, cut
// next by the engine where it rests on its other column) whose result the engine could not take
// is left to the engine: the caps on b's planes come back from the plan booleans on their grid,
// the pieces of a's sides are cut exactly, and where the two meet off that grid the surface does
// not close. That result is put into `unclosed` for when the engine fails too.
bool BetweenPlanesBoolean(TVRMPolyhedron3d& a, const TPlanarMeasure& ma, const TVRMPolyhedron3d& b,
                          const TPlanarMeasure& mb, int kind, bool general, TVRMPolyhedron3d& result, bool& untouched,
                          std::optional<TVRMPolyhedron3d>& unclosed)
{
    if (kind != CVRMBoolSubtract)
        return false;
    std::shared_ptr<const TBetweenSolid> own;
    const TBetweenSolid* between = BetweenOf(b, mb, own);
    if (!between)
        return false;
    const TBetweenPlanes& pb = between->planes;
    if (OutsidePlanes(ma.box, pb)) {  // under b's bottom or over its top: touching at most
        untouched = true;
        return true;
    }
    bool within = false;
    if (!WithinPlan(a, ma, pb, within) || HasArcEdge(*pb.plan) || CornersNearlyMeet(a, *pb.plan))
        return false;
    TVRMPolyhedron3d kept;
    double keptVolume = 0;
    if (within || !pb.oblique) {
        if (!CutBetweenPlanes(a, ma, b, mb, pb, within, general, kept, keptVolume))
            return false;
    } else if (!ConvexLessSlabEdge(a, ma, b, mb, pb, kept, keptVolume)) {
        const TBetweenSolid& up = *between;
        TVRMPolyhedron3d sa, cut;
        if (!up.sheared || !Shear(a, up.v, up.z0, sa))
            return false;
        const TPlanarMeasure msa = PlanarMeasure(sa);
        bool inside = false;
        if (!WithinPlan(sa, msa, up.upright, inside) ||
            !CutBetweenPlanes(sa, msa, up.solid, up.measure, up.upright, inside, general, cut, keptVolume))
            return false;
        if (cut.HasFaces() && !Shear(cut, -up.v, up.z0, kept))
            return false;
    }
    // Touching only: nothing taken but the rounding of the cuts (a shear keeps volumes).
    if (ma.volume - keptVolume <= kMergeTol * ma.area) {
        untouched = true;
        return true;
    }
    if (general && !TakesNextBoolean(kept)) {
        if (GivenAsTriangles(a)) {
            unclosed = std::move(kept);
            return false;
        }
        KeepPlanCut(kept, PlanCutAfter(a, b));
    }
    result = std::move(kept);
    return true;
}

// Union of solids that share no volume: both sets of faces (those of b tagged -1).
void AppendFaces(TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b)
{
    for (TVRMFace3d f : b.GetFaces()) {
        f.SetTag(-1);
        a.AddFace(std::move(f));
    }
}

// The solid that kept cuts on plans as the engine makes it of them; false where the engine fails.
bool Redone(const TVRMPolyhedron3d& solid, TVRMPolyhedron3d& out)
{
    const TPlanCut& cut = *PlanCutOf(solid);
    const TVRMPolyhedron3d* at = cut.from.get();
    for (const auto& b : cut.less) {
        TVRMPolyhedron3d next;
        if (!CorefineBoolean(*at, *b, CVRMBoolSubtract, next) && !RedoPlanCut(*at, *b, CVRMBoolSubtract, next))
            return false;
        out = std::move(next);
        at = &out;
    }
    return true;
}

}  // namespace

bool vrm3d::RedoPlanCut(const TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, int kind, TVRMPolyhedron3d& result)
{
    const bool ra = PlanCutOf(a), rb = PlanCutOf(b);
    if (!ra && !rb)
        return false;
    TVRMPolyhedron3d xa, xb;
    return (!ra || Redone(a, xa)) && (!rb || Redone(b, xb)) && CorefineBoolean(ra ? xa : a, rb ? xb : b, kind, result);
}

bool TVRMNewPolyBooleanOperator::BooleanOperate(TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, int kind, int)
{
    return BooleanOperate(a, b, kind, TVRMBooleanPath::Auto);
}

namespace {

// a op b into `result` (its data a's), or Unchanged when that is a itself.
TVRMBooleanOutcome Operate(TSubject& subject, const TVRMPolyhedron3d& b, int kind, TVRMBooleanPath path,
                           TVRMPolyhedron3d& result)
{
    QTK_ASSERT(kind >= CVRMBoolIntersect && kind <= CVRMBoolSubtract);
    const TVRMPolyhedron3d& a = subject.Get();
    // An operand without volume (flat, folded, non-finite) is the empty solid: A - 0 = A,
    // A * 0 = 0, A + 0 = A, 0 - B = 0, 0 + B = B. No such mesh reaches an engine.
    const TPlanarMeasure ma = MeasureOf(a), mb = MeasureOf(b);
    const bool emptyA = !a.HasFaces() || IsFlat(ma), emptyB = !b.HasFaces() || IsFlat(mb);
    if (emptyA) {
        result.Clear();
        if (kind == CVRMBoolUnion && !emptyB)
            AppendFaces(result, b);
        if (kind != CVRMBoolIntersect)
            result.SetData(a.GetData());
        return TVRMBooleanOutcome::Changed;
    }
    // Trivial cases: an empty operand, or solids whose boxes do not overlap.
    if (emptyB || !ma.box.Meets(mb.box, 0)) {
        if (kind == CVRMBoolIntersect) {
            result.Clear();
        } else if (kind == CVRMBoolUnion && !emptyB) {
            result = std::move(subject.Own());
            AppendFaces(result, b);
        } else {
            return TVRMBooleanOutcome::Unchanged;
        }
        return TVRMBooleanOutcome::Changed;
    }
    bool done = false, untouched = false;
    std::optional<TVRMPolyhedron3d> unclosed;  // a result the engine could not cut again
    if (path != TVRMBooleanPath::General) {
        try {
            // Each pair on the first path that takes it: members through a sloped solid's whole box
            // first, then through it where they stand, then members between two planes.
            TReach reach;  // how far a sloped a reaches where b stands, for the second pass
            done = StackBoolean(subject, ma.volume, b, mb.volume, kind, result, untouched) ||
                   SlopedBoolean(subject.Own(), ma.box, b, mb, kind, result, false) ||
                   SteppedBoolean(subject.Own(), ma.box, b, mb, kind, result, false) ||
                   SlopedBoolean(subject.Own(), ma.box, b, mb, kind, result, true, true, &reach) ||
                   SteppedBoolean(subject.Own(), ma.box, b, mb, kind, result, true, &reach) ||
                   BetweenPlanesBoolean(subject.Own(), ma, b, mb, kind, path == TVRMBooleanPath::Auto, result,
                                        untouched, unclosed) ||
                   MemberBoolean(subject.Get(), b, kind, result);
        } catch (const EVRMIntersectException&) {
            done = untouched = false;
        }
        if (done && untouched)
            return TVRMBooleanOutcome::Unchanged;  // a keeps all of itself
        if (!done && path == TVRMBooleanPath::Prism)
            return TVRMBooleanOutcome::Failed;
    }
    const bool engine = !done && CorefineBoolean(subject.Get(), b, kind, result);
    // A solid made by cuts on plans that the engine takes only mended gives a result without the
    // engine's surface (and without a cache): a later boolean it refuses goes back to those cuts.
    if (engine && kind == CVRMBoolSubtract && PlanCutOf(subject.Get()) && !CacheOf(result))
        KeepPlanCut(result, PlanCutAfter(subject.Get(), b));
    if (!done && !engine && !RedoPlanCut(subject.Get(), b, kind, result)) {
        if (unclosed) {
            result = std::move(*unclosed);
        } else {
            // Solids that only touch along an edge or at a point have no manifold
            // union; their union is both sets of faces.
            if (kind != CVRMBoolUnion || Position(subject.Get(), b) != 2)
                return TVRMBooleanOutcome::Failed;
            result = subject.Get();
            AppendFaces(result, b);
        }
    }
    result.SetData(subject.Get().GetData());
    return TVRMBooleanOutcome::Changed;
}

}  // namespace

bool TVRMNewPolyBooleanOperator::BooleanOperate(TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, int kind,
                                                TVRMBooleanPath path)
{
    TSubject subject(a);
    TVRMPolyhedron3d result;
    const TVRMBooleanOutcome outcome = Operate(subject, b, kind, path, result);
    if (outcome == TVRMBooleanOutcome::Changed)
        a = std::move(result);
    return outcome != TVRMBooleanOutcome::Failed;
}

TVRMBooleanOutcome TVRMNewPolyBooleanOperator::BooleanOperate(const TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b,
                                                              int kind, TVRMPolyhedron3d& result)
{
    TSubject subject(a);
    result = TVRMPolyhedron3d();
    return Operate(subject, b, kind, TVRMBooleanPath::Auto, result);
}

TVRMBooleanOutcome TVRMFaceLoan::Operate(TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, int kind,
                                         TVRMPolyhedron3d& result)
{
    faces_.clear();
    cache_ = CacheOf(a);
    TSubject subject(a, faces_);
    result = TVRMPolyhedron3d();
    return ::Operate(subject, b, kind, TVRMBooleanPath::Auto, result);
}

void TVRMFaceLoan::GiveBack(TVRMPolyhedron3d& a, TVRMPolyhedron3d& result)
{
    if (faces_.empty()) {
        cache_.reset();
        return;
    }
    std::vector<TVRMFace3d>& from = FacesOf(result);
    std::vector<TVRMFace3d>& to = FacesOf(a);
    for (const auto& [at, k] : faces_)
        to[k] = std::move(from[at]);
    faces_.clear();
    SetCache(a, std::move(cache_));
}

bool TVRMNewPolyBooleanOperator::BooleanOperate(TVRMPolyhedronShell3d& shell, const TVRMPolyhedron3d& solid, int kind,
                                                int superpositionKinds, int)
{
    QTK_ASSERT_MSG(kind == CVRMBoolIntersect || kind == CVRMBoolSubtract, "union is not defined for shells");
    int unresolved = 0;
    if (kind == CVRMBoolSubtract)
        shell.Subtract(solid, superpositionKinds, &unresolved);
    else
        shell.Intersect(solid, superpositionKinds, &unresolved);
    return unresolved == 0;
}

namespace {

// The vertical prism over the region between two lines, reaching past `box` in height.
std::unique_ptr<TVRMPolyhedron3d> BetweenLines(const TVRMCustomLine2d& left, const TVRMCustomLine2d& right,
                                               TVRMBox3d box)
{
    box.min.z -= 1000;
    box.max.z += 1000;
    return TVRMPolyhedron3d::BuildCutPolyhedron(left, right, box);
}

}  // namespace

bool TVRMNewPolyBooleanOperator::Cut(TVRMPolyhedron3d& solid, const TVRMCustomLine2d& left,
                                     const TVRMCustomLine2d& right)
{
    if (!solid.HasFaces())
        return true;
    auto region = BetweenLines(left, right, solid.GetBox());
    return BooleanOperate(solid, *region, CVRMBoolIntersect, TVRMBooleanPath::Auto);
}

bool TVRMNewPolyBooleanOperator::Cut(TVRMPolyhedronShell3d& shell, const TVRMCustomLine2d& left,
                                     const TVRMCustomLine2d& right, int superpositionKinds)
{
    TVRMBox3d box;
    for (const auto& f : shell.GetFaces())
        box.Extend(f.GetBox());
    if (!box.IsValid())
        return true;
    auto region = BetweenLines(left, right, box);
    shell.Intersect(*region, superpositionKinds);
    return true;
}

int Position(const TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, double tol)
{
    if (!SolidsMeet(a, b, tol))
        return 0;
    TVRMPolyhedron3d common = a;
    if (!TVRMNewPolyBooleanOperator::BooleanOperate(common, b, CVRMBoolIntersect, TVRMBooleanPath::Auto))
        return 1;
    const double scale = std::min(std::fabs(a.GetVolume()), std::fabs(b.GetVolume()));
    return common.GetVolume() > tol * std::max(1.0, scale) ? 1 : 2;
}
