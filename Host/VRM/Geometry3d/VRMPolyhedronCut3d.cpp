// Plane cuts of faces and solids, and the rebuilding of planar faces from
// their boundary edges.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numeric>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace vrm3d {

namespace {

constexpr double kAreaTol = 1e-8;  // loops with less area are dropped (mm2)

// Points closer than kMergeTol are one node: the first one met.
struct TNodeSet {
    std::vector<TVRMPoint3d> points;
    // The point last asked for and its node: consecutive edges share a point.
    TVRMPoint3d last;
    int lastNode = -1;
    // From kGridFrom nodes on, a point's node is looked for among the nodes in the cells of a grid
    // (cells kCell wide) that the points within kMergeTol of it lie in, and among the nodes whose
    // cells have no number (a coordinate no number, or too large); the first node within kMergeTol
    // is found all the same. A point with no cell is looked for among all nodes.
    static constexpr size_t kGridFrom = 64;
    static constexpr double kCell = 4 * kMergeTol;
    std::unordered_multimap<uint64_t, int> cells;
    std::vector<int> unnumbered;
    bool gridded = false;

    void Clear()
    {
        points.clear();
        lastNode = -1;
        cells.clear();
        unnumbered.clear();
        gridded = false;
    }

    // The cells along one axis that a coordinate reaches within `reach`; false when they have no number.
    static bool CellsOf(double c, double reach, int64_t& from, int64_t& to)
    {
        constexpr double kLimit = 1e15;
        const double lo = std::floor((c - reach) / kCell), hi = std::floor((c + reach) / kCell);
        if (!(lo >= -kLimit && hi <= kLimit))
            return false;
        from = static_cast<int64_t>(lo), to = static_cast<int64_t>(hi);
        return true;
    }
    static uint64_t Key(int64_t x, int64_t y, int64_t z)
    {
        return static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^
               static_cast<uint64_t>(z) * 0x165667B19E3779F9ull;
    }
    void Index(int node)
    {
        const TVRMPoint3d& p = points[static_cast<size_t>(node)];
        int64_t x0, x1, y0, y1, z0, z1;
        if (CellsOf(p.x, 0, x0, x1) && CellsOf(p.y, 0, y0, y1) && CellsOf(p.z, 0, z0, z1))
            cells.emplace(Key(x0, y0, z0), node);
        else
            unnumbered.push_back(node);
    }
    // The first node within kMergeTol of p; -1 when none is.
    int Find(const TVRMPoint3d& p) const
    {
        const auto reach = [](double c) { return kMergeTol * (1 + 1e-9) + 1e-12 * (1 + std::fabs(c)); };
        int64_t x0, x1, y0, y1, z0, z1;
        if (!gridded || !CellsOf(p.x, reach(p.x), x0, x1) || !CellsOf(p.y, reach(p.y), y0, y1) ||
            !CellsOf(p.z, reach(p.z), z0, z1)) {
            for (size_t i = 0; i < points.size(); ++i)
                if (points[i].IsEqualTo(p, kMergeTol))
                    return static_cast<int>(i);
            return -1;
        }
        int node = -1;
        const auto take = [&](int i) {
            if ((node < 0 || i < node) && points[static_cast<size_t>(i)].IsEqualTo(p, kMergeTol))
                node = i;
        };
        for (int64_t x = x0; x <= x1; ++x)
            for (int64_t y = y0; y <= y1; ++y)
                for (int64_t z = z0; z <= z1; ++z)
                    for (auto [at, end] = cells.equal_range(Key(x, y, z)); at != end; ++at)
                        take(at->second);
        for (const int i : unnumbered)
            take(i);
        return node;
    }

    int Add(const TVRMPoint3d& p)
    {
        // A point met before finds the node it found then: the nodes before
        // that one were too far from it and are still.
        if (lastNode >= 0 && p.x == last.x && p.y == last.y && p.z == last.z)
            return lastNode;
        int node = Find(p);
        if (node < 0) {
            points.push_back(p);
            node = static_cast<int>(points.size() - 1);
            if (gridded) {
                Index(node);
            } else if (points.size() >= kGridFrom) {
                gridded = true;
                for (int i = 0; i < static_cast<int>(points.size()); ++i)
                    Index(i);
            }
        }
        last = p;
        lastNode = node;
        return node;
    }
};

// A point inside `hole` that is not on the boundary of `outer`, for the containment test.
bool HoleProbe(const std::vector<TPoint2>& hole, const std::vector<TPoint2>& outer, TPoint2& probe)
{
    for (size_t i = 0; i < hole.size(); ++i) {
        const TPoint2& a = hole[i];
        const TPoint2& b = hole[(i + 1) % hole.size()];
        for (const TPoint2& c : {a, TPoint2{(a.x + b.x) / 2, (a.y + b.y) / 2}})
            if (PointInRing2(c, outer, kMergeTol) != 1) {
                probe = c;
                return true;
            }
    }
    return false;
}

// The working lists of BuildFacesFromEdges, kept by each thread from one call to the next.
struct TEdgeScratch {
    struct TCount {
        std::pair<int, int> edge;
        int count;
    };
    TNodeSet nodes;
    std::vector<std::pair<int, int>> edges, live;
    std::vector<TCount> count;
    std::vector<int> outBegin;
    std::vector<char> used;
    std::vector<int> loopNodes;    // the loops' nodes, loop after loop
    std::vector<size_t> loopEnds;  // where each loop's nodes end

    void Clear()
    {
        nodes.Clear();
        edges.clear();
        live.clear();
        count.clear();
        outBegin.clear();
        used.clear();
        loopNodes.clear();
        loopEnds.clear();
    }
};

// The very same point, to the bit (a zero of the other sign is another point here).
bool SamePoint(const TVRMPoint3d& p, const TVRMPoint3d& q)
{
    return std::bit_cast<uint64_t>(p.x) == std::bit_cast<uint64_t>(q.x) &&
           std::bit_cast<uint64_t>(p.y) == std::bit_cast<uint64_t>(q.y) &&
           std::bit_cast<uint64_t>(p.z) == std::bit_cast<uint64_t>(q.z);
}

// Points within kMergeTol of each other (IsEqualTo); points apart by more than twice that
// along an axis are settled without the distance (no rounding of it comes near the margin).
constexpr double kApart = 2 * kMergeTol;
bool NearPoint(const TVRMPoint3d& p, const TVRMPoint3d& q)
{
    if (std::fabs(p.x - q.x) > kApart || std::fabs(p.y - q.y) > kApart || std::fabs(p.z - q.z) > kApart)
        return false;
    return p.IsEqualTo(q, kMergeTol);
}

// The indices 0 ... n-1 in order of x(k), ties in any order (the sweeps below read only the
// order of x). When x rises and then falls once going round (the corners of a convex ring in
// order, a section's edges as its faces give them) the two runs from the least x are merged;
// otherwise they are sorted. Every x is a number.
template <class X>
void OrderByX(size_t n, X x, std::vector<size_t>& order)
{
    order.resize(n);
    size_t lo = 0;
    for (size_t k = 1; k < n; ++k)
        if (x(k) < x(lo))
            lo = k;
    const auto after = [n](size_t k) { return k + 1 < n ? k + 1 : 0; };
    size_t k = lo, seen = 1;
    while (seen < n && x(after(k)) >= x(k))
        k = after(k), ++seen;
    const size_t rising = seen;  // from lo to here x does not fall
    while (seen < n && x(after(k)) <= x(k))
        k = after(k), ++seen;
    if (seen < n) {
        for (size_t i = 0; i < n; ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&x](size_t a, size_t b) { return x(a) < x(b); });
        return;
    }
    // Merge the run from lo going forward with the one from before lo going back.
    size_t up = lo, down = lo > 0 ? lo - 1 : n - 1;
    size_t leftUp = rising, leftDown = n - rising;
    for (size_t i = 0; i < n; ++i)
        if (leftDown == 0 || (leftUp > 0 && !(x(down) < x(up)))) {
            order[i] = up, up = after(up), --leftUp;
        } else {
            order[i] = down, down = down > 0 ? down - 1 : n - 1, --leftDown;
        }
}

// Whether two of the points lie near each other (NearPoint). A few are compared pair by pair;
// more (the piece of a faceted cap that a plane cuts through) are swept in order of x: points
// further apart along x than kApart are not near, so each is compared only with those after it
// in that order up to that distance, which meets every pair the pair by pair look would find.
bool AnyNearPair(const TVRMLoop3d& points)
{
    constexpr size_t kFew = 16;
    const size_t n = points.size();
    const bool sweep =
        n > kFew && std::all_of(points.begin(), points.end(), [](const TVRMPoint3d& p) { return std::isfinite(p.x); });
    if (!sweep) {
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < i; ++j)
                if (NearPoint(points[i], points[j]))
                    return true;
        return false;
    }
    thread_local std::vector<size_t> byX;
    OrderByX(
        n, [&points](size_t k) { return points[k].x; }, byX);
    for (size_t i = 0; i < n; ++i) {
        const TVRMPoint3d& p = points[byX[i]];
        for (size_t j = i + 1; j < n && points[byX[j]].x - p.x <= kApart; ++j)
            if (NearPoint(p, points[byX[j]]))
                return true;
    }
    return false;
}

// Whether the point's coordinates are all numbers of finite size.
bool Finite(const TVRMPoint3d& p)
{
    return std::isfinite(p.x + p.y + p.z);
}

// For each edge the edge that follows it, when each edge's start is a point of its own (none
// near another) and the end of exactly one other edge; false otherwise. A start near an end that
// is the very start of another edge lies near that start, so once no two starts lie near each
// other the ends need only their own start found. A few edges are compared pair by pair; the
// starts of more (the section of a round member, a faceted cap cut through) are swept in order
// of x for near pairs (starts further apart along x than kApart are not near) and each end's
// start is looked up by its bits.
bool FollowingEdges(const std::vector<TEdge3>& input, std::vector<size_t>& next)
{
    constexpr size_t kFew = 16;
    const size_t n = input.size();
    next.assign(n, n);
    // Edge j follows edge i when its start is the very end of i; false when a second one does.
    const auto follow = [&](size_t i, size_t j) {
        if (j == i || !SamePoint(input[j].from, input[i].to))
            return true;
        if (next[i] != n)
            return false;
        next[i] = j;
        return true;
    };
    for (size_t i = 0; i < n; ++i)
        if (SamePoint(input[i].from, input[i].to))
            return false;
    if (n <= kFew) {
        for (size_t i = 1; i < n; ++i)
            for (size_t j = 0; j < i; ++j)
                if (NearPoint(input[j].from, input[i].from))
                    return false;
        // Starts that are numbers and not near each other are not the same point either: the
        // start found first (looked for from the edge after in the input, as the faces of a
        // section come) is the only one.
        const bool finite = std::all_of(input.begin(), input.end(), [](const TEdge3& e) { return Finite(e.from); });
        for (size_t i = 0; i < n; ++i) {
            if (finite) {
                for (size_t j = i + 1 < n ? i + 1 : 0; j != i; j = j + 1 < n ? j + 1 : 0)
                    if (SamePoint(input[j].from, input[i].to)) {
                        next[i] = j;
                        break;
                    }
            } else {
                for (size_t j = 0; j < n; ++j)
                    if (!follow(i, j))
                        return false;
            }
            if (next[i] == n)
                return false;
        }
        return true;
    }
    for (const TEdge3& e : input)
        if (!Finite(e.from) || !Finite(e.to))
            return false;
    thread_local std::vector<size_t> byX;
    OrderByX(
        n, [&input](size_t k) { return input[k].from.x; }, byX);
    for (size_t i = 0; i < n; ++i) {
        const TVRMPoint3d& p = input[byX[i]].from;
        for (size_t j = i + 1; j < n && input[byX[j]].from.x - p.x <= kApart; ++j)
            if (NearPoint(p, input[byX[j]].from))
                return false;
    }
    // No two starts are now the same point (they would lie near), so the start found first is
    // the only one: the edge after or before in the input, as the faces of a section come, or
    // the one start of its bits, looked up in a table of the starts made at the first need.
    thread_local std::vector<uint32_t> slots;  // 0 empty, else an edge's index + 1
    size_t mask = 0;
    const auto slot = [&mask](const TVRMPoint3d& p) {
        uint64_t h = std::bit_cast<uint64_t>(p.x) * 0x9e3779b97f4a7c15ull ^
                     std::bit_cast<uint64_t>(p.y) * 0xc2b2ae3d27d4eb4full ^ std::bit_cast<uint64_t>(p.z);
        h ^= h >> 29;
        h *= 0xbf58476d1ce4e5b9ull;
        return static_cast<size_t>(h ^ (h >> 32)) & mask;
    };
    for (size_t i = 0; i < n; ++i) {
        const TVRMPoint3d& to = input[i].to;
        const size_t after = i + 1 < n ? i + 1 : 0, before = i > 0 ? i - 1 : n - 1;
        if (SamePoint(input[after].from, to)) {
            next[i] = after;
            continue;
        }
        if (SamePoint(input[before].from, to)) {
            next[i] = before;
            continue;
        }
        if (mask == 0) {
            size_t size = 16;
            while (size < 2 * n)
                size *= 2;
            slots.assign(size, 0);
            mask = size - 1;
            for (size_t k = 0; k < n; ++k) {
                size_t at = slot(input[k].from);
                while (slots[at] != 0)
                    at = (at + 1) & mask;
                slots[at] = static_cast<uint32_t>(k + 1);
            }
        }
        for (size_t at = slot(to); slots[at] != 0; at = (at + 1) & mask)
            if (SamePoint(input[slots[at] - 1].from, to)) {
                next[i] = slots[at] - 1;
                break;
            }
        if (next[i] == n)
            return false;
    }
    return true;
}

// The ring of edges that chain into one closed ring through points each met once (a face cut
// once by a plane, the section of a convex solid): from the first edge's start, as the walk
// below finds it. False for anything else (points within kMergeTol of another, a point met
// twice, two rings, too little area), which the walk then sorts out.
bool OneRingOf(const std::vector<TEdge3>& input, const TVRMVector3d& normal, TVRMLoop3d& ring)
{
    const size_t n = input.size();
    if (n < 3)
        return false;
    thread_local std::vector<size_t> next;
    if (!FollowingEdges(input, next))
        return false;
    ring.reserve(n);
    size_t k = 0;
    do {
        ring.push_back(input[k].from);
        k = next[k];
    } while (k != 0 && ring.size() <= n);
    return ring.size() == n && SignedArea2(TFrameAxes(normal), ring) > kAreaTol;
}

bool OneRing(const std::vector<TEdge3>& input, const TVRMPlane3d& plane, int tag, std::vector<TVRMFace3d>& faces)
{
    thread_local TVRMLoop3d ring;
    ring.clear();
    if (!OneRingOf(input, plane.GetNormal(), ring))
        return false;
    // The ring in the storage of a face given up before, when there is one.
    std::vector<TVRMLoop3d> loops = TSpareLoops::Local().TakeFor(1, ring.size());
    loops[0].assign(ring.begin(), ring.end());
    faces.emplace_back(plane, std::move(loops), tag);
    return true;
}

}  // namespace

bool BuildFacesFromEdges(const std::vector<TEdge3>& input, const TVRMPlane3d& plane, int tag,
                         std::vector<TVRMFace3d>& faces, bool splitAtVertices, std::vector<TVRMLoop3d>* slivers)
{
    if (!splitAtVertices && OneRing(input, plane, tag, faces))
        return true;
    const TFrame frame(plane.GetNormal());
    thread_local TEdgeScratch scratch;
    scratch.Clear();
    TNodeSet& nodes = scratch.nodes;
    std::vector<std::pair<int, int>>& edges = scratch.edges;
    for (const auto& e : input) {
        const int a = nodes.Add(e.from), b = nodes.Add(e.to);
        if (a != b)
            edges.emplace_back(a, b);
    }
    if (splitAtVertices) {
        // A node within kMergeTol of an edge lies within the edge's run along x widened by that
        // (and the rounding of the point of the edge it is measured from): the nodes are looked
        // for in order of x, all of them where a coordinate is no number.
        const std::vector<TVRMPoint3d>& points = nodes.points;
        const bool finite = std::all_of(points.begin(), points.end(), [](const TVRMPoint3d& p) { return Finite(p); });
        std::vector<int> byX(points.size());
        std::iota(byX.begin(), byX.end(), 0);
        if (finite)
            std::sort(byX.begin(), byX.end(), [&points](int l, int r) { return points[l].x < points[r].x; });
        std::vector<std::pair<int, int>> split;
        for (auto [a, b] : edges) {
            const TVRMPoint3d pa = nodes.points[a], d = nodes.points[b] - pa;
            const double len2 = d.InnerProduct(d);
            std::vector<std::pair<double, int>> inner;
            auto first = byX.cbegin(), last = byX.cend();
            if (finite) {
                const double x0 = std::min(pa.x, points[b].x), x1 = std::max(pa.x, points[b].x);
                const double reach = kMergeTol * (1 + 1e-9) + 1e-12 * (1 + std::fabs(x0) + std::fabs(x1));
                first = std::lower_bound(byX.cbegin(), byX.cend(), x0 - reach,
                                         [&points](int k, double x) { return points[k].x < x; });
                last = std::upper_bound(first, byX.cend(), x1 + reach,
                                        [&points](double x, int k) { return x < points[k].x; });
            }
            for (auto at = first; at != last; ++at) {
                const int k = *at;
                if (k == a || k == b)
                    continue;
                const double t = (nodes.points[k] - pa).InnerProduct(d) / len2;
                if (t > 0 && t < 1 && (pa + d * t).IsEqualTo(nodes.points[k], kMergeTol))
                    inner.emplace_back(t, k);
            }
            std::sort(inner.begin(), inner.end());
            int from = a;
            for (auto [t, k] : inner) {
                split.emplace_back(from, k);
                from = k;
            }
            split.emplace_back(from, b);
        }
        edges.swap(split);
    }
    // Opposite edges cancel: they are where two adjoining pieces meet.
    using TCount = TEdgeScratch::TCount;
    std::sort(edges.begin(), edges.end());
    std::vector<TCount>& count = scratch.count;
    for (const auto& e : edges) {
        if (!count.empty() && count.back().edge == e)
            ++count.back().count;
        else
            count.push_back({e, 1});
    }
    for (TCount& c : count) {
        if (c.edge.first > c.edge.second)
            continue;
        const std::pair<int, int> back{c.edge.second, c.edge.first};
        const auto it = std::lower_bound(count.begin(), count.end(), back,
                                         [](const TCount& x, const std::pair<int, int>& e) { return x.edge < e; });
        if (it == count.end() || it->edge != back)
            continue;
        const int m = std::min(c.count, it->count);
        c.count -= m;
        it->count -= m;
    }
    // The live edges in order; those leaving node v are live[outBegin[v]] up to live[outBegin[v + 1]].
    std::vector<std::pair<int, int>>& live = scratch.live;
    for (const TCount& c : count)
        for (int k = 0; k < c.count; ++k)
            live.push_back(c.edge);
    std::vector<int>& outBegin = scratch.outBegin;
    outBegin.assign(nodes.points.size() + 1, 0);
    for (const auto& e : live)
        ++outBegin[static_cast<size_t>(e.first) + 1];
    for (size_t v = 1; v < outBegin.size(); ++v)
        outBegin[v] += outBegin[v - 1];
    std::vector<char>& used = scratch.used;
    used.assign(live.size(), 0);
    std::vector<int>& loopNodes = scratch.loopNodes;
    std::vector<size_t>& loopEnds = scratch.loopEnds;
    for (size_t start = 0; start < live.size(); ++start) {
        if (used[start])
            continue;
        const size_t loopStart = loopNodes.size();
        loopNodes.push_back(live[start].first);
        int cur = static_cast<int>(start);
        while (true) {
            used[cur] = 1;
            const int from = live[cur].first, v = live[cur].second;
            if (v == loopNodes[loopStart])
                break;
            loopNodes.push_back(v);
            const TPoint2 p0 = frame.To2d(nodes.points[from]), p1 = frame.To2d(nodes.points[v]);
            int next = -1;
            double bestTurn = -10;
            for (int cand = outBegin[v]; cand < outBegin[v + 1]; ++cand) {
                if (used[cand])
                    continue;
                const TPoint2 p2 = frame.To2d(nodes.points[live[cand].second]);
                const double dx1 = p1.x - p0.x, dy1 = p1.y - p0.y, dx2 = p2.x - p1.x, dy2 = p2.y - p1.y;
                double turn = std::atan2(dx1 * dy2 - dy1 * dx2, dx1 * dx2 + dy1 * dy2);
                if (live[cand].second == from)
                    turn = -4;  // going straight back is the last resort
                if (turn > bestTurn) {
                    bestTurn = turn;
                    next = cand;
                }
            }
            if (next < 0)
                return false;  // a chain that does not close
            cur = next;
        }
        loopEnds.push_back(loopNodes.size());
    }

    struct TRing {
        TVRMLoop3d points;
        std::vector<TPoint2> flat;
        double area;
    };
    std::vector<TRing> outers, holes;
    size_t loopStart = 0;
    for (const size_t loopEnd : loopEnds) {
        TRing r;
        r.points.reserve(loopEnd - loopStart);
        for (size_t k = loopStart; k < loopEnd; ++k)
            r.points.push_back(nodes.points[static_cast<size_t>(loopNodes[k])]);
        loopStart = loopEnd;
        r.flat = ToFrame(frame, r.points);
        r.area = SignedArea2(r.flat);
        if (r.area > kAreaTol)
            outers.push_back(std::move(r));
        else if (r.area < -kAreaTol)
            holes.push_back(std::move(r));
        else if (slivers)
            slivers->push_back(std::move(r.points));
    }
    std::vector<std::vector<TVRMLoop3d>> faceLoops;
    for (auto& o : outers)
        faceLoops.emplace_back().push_back(std::move(o.points));
    for (auto& h : holes) {
        int host = -1;
        for (size_t i = 0; i < outers.size(); ++i) {
            TPoint2 probe;
            if (!HoleProbe(h.flat, outers[i].flat, probe) || PointInRing2(probe, outers[i].flat, 0) != 0)
                continue;
            if (host < 0 || outers[i].area < outers[host].area)
                host = static_cast<int>(i);
        }
        if (host >= 0)
            faceLoops[host].push_back(std::move(h.points));
    }
    for (auto& l : faceLoops)
        faces.emplace_back(plane, std::move(l), tag);
    return true;
}

TVRMFace3d CopyFace(const TVRMFace3d& face)
{
    const std::vector<TVRMLoop3d>& from = face.GetLoops();
    std::vector<TVRMLoop3d> loops = TSpareLoops::Local().TakeFor(from.size(), from.empty() ? 0 : from[0].size());
    for (size_t k = 0; k < from.size(); ++k)
        loops[k].assign(from[k].begin(), from[k].end());
    TVRMFace3d copy(face.GetPlane(), std::move(loops), face.GetTag());
    copy.SetArc(face.GetArc());
    copy.SetArcArea(face.GetArcArea());
    copy.SetArcVolume(face.GetArcVolume());
    return copy;
}

namespace {

// Whether both ends of a stretch lie within kMergeTol of one edge of the face's loops.
bool AlongAnEdge(const TVRMFace3d& face, const TVRMPoint3d& a, const TVRMPoint3d& b)
{
    const auto near = [](const TVRMPoint3d& p, const TVRMPoint3d& c, const TVRMVector3d& d, double len2) {
        const double t = len2 > 0 ? std::clamp((p - c).InnerProduct(d) / len2, 0.0, 1.0) : 0;
        return p.IsEqualTo(c + d * t, kMergeTol);
    };
    for (const TVRMLoop3d& l : face.GetLoops())
        for (size_t i = 0; i < l.size(); ++i) {
            const TVRMPoint3d& c = l[i];
            const TVRMVector3d d = l[i + 1 < l.size() ? i + 1 : 0] - c;
            const double len2 = d.InnerProduct(d);
            if (near(a, c, d, len2) && near(b, c, d, len2))
                return true;
        }
    return false;
}

// ClipFace; without Pieces only the edges in the plane are wanted.
TClip ClipFaceTo(const TVRMFace3d& face, const TVRMPlane3d& plane, const TVRMVector3d& away, double tol,
                 std::vector<TVRMFace3d>* pieces, std::vector<TEdge3>& onPlane)
{
    const double sense = away.InnerProduct(plane.GetNormal()) > 0 ? 1 : -1;
    // Working lists kept by each thread from one call to the next.
    thread_local std::vector<double> dist;  // of every loop's points, loop after loop
    thread_local std::vector<TEdge3> edges;
    thread_local std::vector<TVRMPoint3d> linePoints;
    thread_local std::vector<TVRMFace3d> built;
    thread_local std::vector<TVRMLoop3d> slivers;
    dist.clear();
    bool anyIn = false, anyOut = false;
    for (const auto& l : face.GetLoops())
        for (const auto& p : l) {
            double v = plane.GetDistance(p);
            if (std::fabs(v) <= tol)
                v = 0;
            dist.push_back(v);
            anyIn = anyIn || sense * v < 0;
            anyOut = anyOut || sense * v > 0;
        }
    if (!anyIn && !anyOut)
        return TClip::Coplanar;
    auto addOnPlaneEdges = [&](const TVRMLoop3d& l) {
        for (size_t i = 0; i < l.size(); ++i) {
            const TVRMPoint3d& p = l[i];
            const TVRMPoint3d& q = l[(i + 1) % l.size()];
            if (std::fabs(plane.GetDistance(p)) <= tol && std::fabs(plane.GetDistance(q)) <= tol)
                onPlane.push_back({p, q});
        }
    };
    auto addFaceOnPlaneEdges = [&](const TVRMFace3d& f) {
        for (const auto& l : f.GetLoops())
            addOnPlaneEdges(l);
    };
    if (!anyIn)
        return TClip::Done;
    if (!anyOut) {
        addFaceOnPlaneEdges(face);
        if (pieces)
            pieces->push_back(CopyFace(face));
        return TClip::Done;
    }
    const TVRMVector3d nf = face.GetNormal();
    const TVRMVector3d u = nf.CrossProduct(away);
    edges.clear();
    linePoints.clear();
    size_t first = 0;  // the loop's first distance
    for (size_t li = 0; li < face.GetLoops().size(); ++li) {
        const auto& l = face.GetLoop(static_cast<int>(li));
        const double* d = dist.data() + first;
        first += l.size();
        for (size_t i = 0; i < l.size(); ++i) {
            const size_t j = (i + 1) % l.size();
            const TVRMPoint3d& p = l[i];
            const TVRMPoint3d& q = l[j];
            const double kp = sense * d[i], kq = sense * d[j];
            if (kp == 0)
                linePoints.push_back(p);
            if (kp == 0 && kq == 0) {
                if (nf.CrossProduct(q - p).InnerProduct(away) < 0)
                    edges.push_back({p, q});
            } else if (kp <= 0 && kq <= 0) {
                edges.push_back({p, q});
            } else if (kp * kq < 0) {
                const TVRMPoint3d x = PlaneCrossing(p, q, d[i], d[j]);
                linePoints.push_back(x);
                edges.push_back(kp < 0 ? TEdge3{p, x} : TEdge3{x, q});
            }
        }
    }
    // Stretches of the cutting line inside the face bound the piece too.
    std::sort(linePoints.begin(), linePoints.end(),
              [&](const TVRMPoint3d& a, const TVRMPoint3d& b) { return u.InnerProduct(a) < u.InnerProduct(b); });
    const TFrame frame(nf);
    for (size_t i = 0; i + 1 < linePoints.size(); ++i) {
        const TVRMPoint3d& a = linePoints[i];
        const TVRMPoint3d& b = linePoints[i + 1];
        if (a.IsEqualTo(b, kMergeTol))
            continue;
        // A middle within the tolerance of the face's rings is on an edge in the plane (the piece
        // has it already) or in a sliver facet narrower there than twice the tolerance, whose
        // stretch bounds the piece: the middle's own side tells which.
        const TPoint2 middle = frame.To2d((a + b) * 0.5);
        const int at = PointInLoops2(middle, frame, face.GetLoops(), kMergeTol);
        if (at == 0 || (at == 1 && !AlongAnEdge(face, a, b) && PointInLoops2(middle, frame, face.GetLoops(), 0) == 0))
            edges.push_back({a, b});
    }
    if (!pieces) {
        // Only the edges in the plane are wanted: when the piece is one ring, they are read off
        // it without making the face.
        thread_local TVRMLoop3d ring;
        ring.clear();
        if (OneRingOf(edges, face.GetNormal(), ring)) {
            addOnPlaneEdges(ring);
            return TClip::Done;
        }
    }
    built.clear();
    slivers.clear();
    if (!BuildFacesFromEdges(edges, face.GetPlane(), face.GetTag(), built, false, &slivers))
        return TClip::Failed;
    // A piece too thin to be a face (the tip of a sliver facet that the plane cuts near its
    // corner) is no piece, but its stretch of the plane's line bounds the section all the same:
    // the faces beside it end their stretches at its ends.
    for (const TVRMLoop3d& sliver : slivers)
        addOnPlaneEdges(sliver);
    for (auto& piece : built) {
        addFaceOnPlaneEdges(piece);
        if (pieces) {
            InheritArc(face, piece);
            pieces->push_back(std::move(piece));
        }
    }
    return TClip::Done;
}

}  // namespace

TClip ClipFace(const TVRMFace3d& face, const TVRMPlane3d& plane, const TVRMVector3d& away, double tol,
               std::vector<TVRMFace3d>& pieces, std::vector<TEdge3>& onPlane)
{
    return ClipFaceTo(face, plane, away, tol, &pieces, onPlane);
}

bool CutSide(const TVRMPolyhedron3d& solid, const TVRMPlane3d& plane, const TVRMVector3d& away, double tol,
             std::vector<TVRMFace3d>* pieces, std::vector<TVRMFace3d>& caps, std::vector<int>* from)
{
    // Working lists kept by each thread from one cut to the next.
    thread_local std::vector<TEdge3> onPlane, capEdges;
    onPlane.clear();
    capEdges.clear();
    int capTag = -1;
    for (const auto& f : solid.GetFaces()) {
        const size_t before = pieces ? pieces->size() : 0;
        const TClip clip = ClipFaceTo(f, plane, away, tol, pieces, onPlane);
        if (from && pieces)
            from->insert(from->end(), pieces->size() - before, static_cast<int>(&f - solid.GetFaces().data()));
        switch (clip) {
            case TClip::Failed:
                return false;
            case TClip::Coplanar:
                if (capTag < 0 && f.GetNormal().InnerProduct(away) > 0)
                    capTag = f.GetTag();
                break;
            case TClip::Done:
                break;
        }
    }
    for (const auto& e : onPlane)
        capEdges.push_back({e.to, e.from});
    return BuildFacesFromEdges(capEdges, TVRMPlane3d(away, plane.GetBasePoint()), capTag, caps);
}

namespace {

// The ring of a clean section's cap in front of the plane from the one behind it, r0 ... r(k-1):
// r1, r0, r(k-1), ..., r2 (what the cut of the front would build, see CleanSectionRing).
void FrontRing(const TVRMLoop3d& back, TVRMLoop3d& ring)
{
    const size_t k = back.size();
    ring.push_back(back[1]);
    ring.push_back(back[0]);
    for (size_t i = k - 1; i >= 2; --i)
        ring.push_back(back[i]);
}

// SignedArea2 of the ring FrontRing makes of `back` (the same sums in the same order), read off
// `back` without making it.
double FrontArea2(const TFrameAxes& frame, const TVRMLoop3d& back)
{
    const size_t k = back.size();
    return SignedArea2Of(k, [&](size_t i) { return frame.To2d(back[i < 2 ? 1 - i : k + 1 - i]); });
}

// The least width (mm) of a piece that a face cut cleanly for certain keeps.
constexpr double kWide = 1e-3;

// The stretch of a level face that the plane crosses, `length` long, its corners at least
// `closest` from the plane and the face's box diagonal `size`: long enough, and far enough from
// the corners against the face's size, for both pieces and the stretch's middle to pass the
// clean section's tests (see LevelQuadCutCleanly).
bool StretchClearsLevelFace(double length, double closest, double size)
{
    return length >= kWide && length * closest >= 2 * kWide * size &&
           length * closest >= 4 * (kAreaTol + 1e-9 * size * size);
}

// Whether a level face that the plane crosses (as for BandCutCleanly) is a convex ring of four
// corners (a box's top or bottom) whose cut passes the tests of a clean section's face for
// certain: its corners at least kWide apart and from the plane, the stretch at least kWide
// long, and the stretch's length times the corners' least distance from the plane large
// against the face's size. Each piece then holds the triangle of the stretch and a corner at
// that distance at least (it is convex), so its area is at least half that product, far larger
// than the least area a piece keeps, and it turns the face's way; a crossing lies on the plane,
// so at least that distance from every corner; and the middle of the stretch lies at least that
// product over twice the face's size inside both triangles, so inside the face and off its
// edges.
bool LevelQuadCutCleanly(const TVRMFace3d& f, const std::vector<double>& dist, const TFrameAxes& axes,
                         const TEdge3& stretch)
{
    const TVRMLoop3d& loop = f.GetLoops().front();
    if (loop.size() != 4)
        return false;
    double closest = HUGE_VAL;  // the corners' least distance from the plane
    TVRMPoint3d low = loop[0], high = loop[0];
    const TPoint2 flat[4] = {axes.To2d(loop[0]), axes.To2d(loop[1]), axes.To2d(loop[2]), axes.To2d(loop[3])};
    for (size_t i = 0; i < 4; ++i) {
        const TVRMPoint3d& p = loop[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || p.z != loop[0].z)
            return false;
        for (size_t j = 0; j < i; ++j)
            if (!((p - loop[j]).Length() >= kWide))
                return false;
        if (!(Cross2(flat[i], flat[(i + 1) % 4], flat[(i + 2) % 4]) > 0))
            return false;  // not convex, or not counter-clockwise in the face's frame
        closest = std::min(closest, std::fabs(dist[i]));
        for (int k = 0; k < 2; ++k)
            low[k] = std::min(low[k], p[k]), high[k] = std::max(high[k], p[k]);
    }
    const double size = (high - low).Length();  // the face's box diagonal
    const double length = (stretch.to - stretch.from).Length();
    return closest >= kWide && StretchClearsLevelFace(length, closest, size);
}

// Whether a level face of more than four corners that the plane crosses (a faceted cap) is a
// convex ring whose cut passes the tests of a clean section's face for certain, as for
// LevelQuadCutCleanly: every corner turning left in the face's frame, the ring going round once
// (its edges' steps along x change sign twice), its corners apart, the corners at least kWide
// plus the tolerance from the plane and the stretch's length times that distance large against
// the face's size. Corners apart: two corners of a convex ring are joined by one of its two
// chains of edges turning by less than half a turn, all of whose edges then head within a
// quarter turn less half the least turn t of one way, so the chord is at least the
// shortest edge e times sin(t/2), which is at least e times the least cross product of two
// following edges over twice the longest edge squared: that is asked to be at least kWide. A
// crossing lies within the tolerance of the plane, so it is not near a corner, and the stretch
// is too long for its ends to be near; the pieces' areas and the middle of the stretch follow as
// for four corners. LevelRingShape is what does not depend on the plane: `size` is the face's
// box diagonal.
bool LevelRingShape(const TVRMFace3d& f, double& size)
{
    const TVRMLoop3d& loop = f.GetLoops().front();
    const size_t m = loop.size();
    if (m < 5)
        return false;
    // The frame of a face turned down takes y before x: its turns are those in x and y turned over.
    const double sense = f.GetNormal().z > 0 ? 1 : -1;
    double lowX = loop[0].x, lowY = loop[0].y, highX = lowX, highY = lowY;
    double shortest = HUGE_VAL, longest = 0, leastTurn = HUGE_VAL;  // squared lengths, cross product
    const double z = loop[0].z;
    int changes = 0, firstSign = 0, lastSign = 0;  // of the edges' steps along x
    double dx = loop[m - 1].x - loop[m - 2].x, dy = loop[m - 1].y - loop[m - 2].y;
    for (size_t i = 0; i < m; ++i) {
        const TVRMPoint3d& c = loop[i];
        const TVRMPoint3d& b = loop[i > 0 ? i - 1 : m - 1];
        if (!std::isfinite(c.x) || !std::isfinite(c.y) || c.z != z)
            return false;
        const double ex = c.x - b.x, ey = c.y - b.y;
        const double turn = sense * (dx * ey - dy * ex);
        if (!(turn > 0))
            return false;  // not convex, or not counter-clockwise in the face's frame
        leastTurn = std::min(leastTurn, turn);
        const double length2 = ex * ex + ey * ey;
        shortest = std::min(shortest, length2);
        longest = std::max(longest, length2);
        const int sign = ex > 0 ? 1 : ex < 0 ? -1 : 0;
        if (sign != 0) {
            changes += lastSign != 0 && sign != lastSign;
            lastSign = sign;
            if (firstSign == 0)
                firstSign = sign;
        }
        dx = ex, dy = ey;
        lowX = std::min(lowX, c.x), highX = std::max(highX, c.x);
        lowY = std::min(lowY, c.y), highY = std::max(highY, c.y);
    }
    // The last step against the first one closes the count round the ring.
    changes += firstSign != lastSign;
    if (changes != 2 || !(shortest * leastTurn * leastTurn >= 4 * kWide * kWide * longest * longest))
        return false;
    const double sx = highX - lowX, sy = highY - lowY;
    size = std::sqrt(sx * sx + sy * sy);
    return true;
}

// The cut of such a face by a plane its corners lie at least `closest` from.
bool LevelRingStretchClear(double size, double closest, const TEdge3& stretch, double tol)
{
    const double length = (stretch.to - stretch.from).Length();
    return closest >= kWide + tol && StretchClearsLevelFace(length, closest, size);
}

bool LevelRingCutCleanly(const TVRMFace3d& f, const std::vector<double>& dist, const TEdge3& stretch, double tol)
{
    double size = 0;
    if (!LevelRingShape(f, size))
        return false;
    double closest = HUGE_VAL;  // the corners' least distance from the plane
    for (size_t i = 0; i < f.GetLoops().front().size(); ++i)
        closest = std::min(closest, std::fabs(dist[i]));
    return LevelRingStretchClear(size, closest, stretch, tol);
}

// SignedArea2 of a loop of four corners, in line: every face of a box or a band that a plane
// crosses asks for it.
[[gnu::always_inline]] inline double QuadArea2(const TFrameAxes& frame, const TVRMLoop3d& loop)
{
    return SignedArea2Of(4, [&](size_t i) { return frame.To2d(loop[i]); });
}

// Whether a face is an upright band: one loop of four corners, its edges in turn upright (the
// same x and y) and level (the same z), every coordinate a number of finite size, the loop
// counter-clockwise in the face's frame, not turned up or down. `least` is then what the least
// width times the least height of a piece of it must reach for the piece to be kept for certain.
bool UprightBand(const TVRMFace3d& f, const TFrameAxes& frame, double& least)
{
    const TVRMLoop3d& loop = f.GetLoops().front();
    if (f.GetNormal().z != 0 || loop.size() != 4 || frame.drop == 2)
        return false;
    const auto upright = [&loop](size_t i) {
        const TVRMPoint3d &p = loop[i], &q = loop[(i + 1) % 4];
        return p.x == q.x && p.y == q.y && p.z != q.z;
    };
    const auto flat = [&loop](size_t i) { return loop[i].z == loop[(i + 1) % 4].z; };
    if (!((upright(0) && flat(1) && upright(2) && flat(3)) || (flat(0) && upright(1) && flat(2) && upright(3))))
        return false;
    for (const TVRMPoint3d& p : loop)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return false;
    const TVRMPoint3d &p = loop[0], &q = loop[2];  // opposite corners
    const double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
    const double size2 = dx * dx + dy * dy + dz * dz;  // the face's box diagonal, squared
    least = 4 * (kAreaTol + 1e-9 * size2);
    return QuadArea2(frame, loop) > 0;
}

// The level axis of an upright face's frame.
int LevelAxis(const TFrameAxes& frame)
{
    return frame.a == 2 ? frame.b : frame.a;
}

// Corners with the same x and y (the ends of an upright edge) and with the same z (of a level one).
bool SameXY(const TVRMPoint3d& p, const TVRMPoint3d& q)
{
    return p.x == q.x && p.y == q.y;
}
bool SameZ(const TVRMPoint3d& p, const TVRMPoint3d& q)
{
    return p.z == q.z;
}

// Of a loop of four corners whose edges 1 and 3 (0) or 0 and 2 (1) join corners `same` holds
// alike, which, as the cut finds them; -1 when neither.
template <class TSame>
int PairedEdges(const TVRMLoop3d& loop, TSame same)
{
    return same(loop[1], loop[2]) && same(loop[3], loop[0])   ? 0
           : same(loop[0], loop[1]) && same(loop[2], loop[3]) ? 1
                                                              : -1;
}

// Where a face's single loop, crossed by the plane on its edges `crossed` (dist: its corners'
// distances), leaves the back (d < 0), as `stretch.from`, and where it comes back, as
// `stretch.to`: false unless the stretch runs as the cut of the back sorts its ends (and that of
// the front the other way), has length and lies within the tolerance of the plane.
bool CrossedStretch(const TVRMFace3d& f, const std::vector<double>& dist, const size_t (&crossed)[2],
                    const TVRMVector3d& n, const TVRMPlane3d& plane, double tol, TEdge3& stretch)
{
    const TVRMLoop3d& loop = f.GetLoops().front();
    const size_t m = loop.size();
    TVRMPoint3d& leaves = stretch.from;
    TVRMPoint3d& returns = stretch.to;
    for (const size_t i : crossed) {
        const size_t j = i + 1 < m ? i + 1 : 0;
        (dist[i] < 0 ? leaves : returns) = PlaneCrossing(loop[i], loop[j], dist[i], dist[j]);
    }
    const TVRMVector3d u = f.GetNormal().CrossProduct(n);
    return u.InnerProduct(leaves) < u.InnerProduct(returns) && !leaves.IsEqualTo(returns, kMergeTol) &&
           std::fabs(plane.GetDistance(leaves)) <= tol && std::fabs(plane.GetDistance(returns)) <= tol;
}

// Whether a triangle that the plane crosses (its corners' distances `dist` from it, each beyond the
// tolerance, on both sides; `stretch` where it crosses, its ends within the tolerance of the
// plane) passes the tests of a clean section's face for certain: a facet of a member given by its
// triangles, cut across. Let A be the lone corner on its side and B, C the others, dA, dB, dC their
// distances from the plane, L the stretch's length, D the triangle's box diagonal, and let the
// triangle's area in its frame be at least half its own, turning the face's way (a length in its
// plane is then at least half as long in the frame). The piece holding A holds it at least dA from
// the stretch's line (which lies in the plane), so its area is at least L dA / 2; the other piece
// holds the triangle of the stretch and the farther of B and C, at least L max(dB, dC) / 2. The
// middle of the stretch lies inside the triangle, at least min(dB, dC) from the edge B-C, and
// from the edge A-E (E either of B and C) half as far as the stretch's end on the other edge from
// A, which is twice the first piece's area over the length from A to the stretch's end on A-E, a
// part dA / (dA + dE) of A-E: at least L (dA + dE) / (2 |AE|). The corners lie at least their
// distances from the stretch's ends. With the tolerance taken off each distance (for the
// stretch's ends and rounding), the corners and the stretch's ends at least kWide apart, the
// middle at least 4 kClear off every edge in space (at least half that in the frame) and each
// piece's area at least twice what it must pass, every test passes, far beyond what rounding
// moves on coordinates within kNear of the origin.
bool TriangleCutCleanly(const TVRMFace3d& f, const std::vector<double>& dist, const TFrameAxes& frame,
                        const TEdge3& stretch, double tol)
{
    constexpr double kNear = 1e6;
    constexpr double kClear = 1e-5;  // far above kMergeTol, against which the middle is tested
    const TVRMLoop3d& loop = f.GetLoops().front();
    if (loop.size() != 3)
        return false;
    for (const TVRMPoint3d* p : {&loop[0], &loop[1], &loop[2], &stretch.from, &stretch.to})
        if (!(std::fabs(p->x) <= kNear && std::fabs(p->y) <= kNear && std::fabs(p->z) <= kNear))
            return false;
    const size_t lone = (dist[0] < 0) == (dist[1] < 0) ? 2 : (dist[0] < 0) == (dist[2] < 0) ? 1 : 0;
    const TVRMPoint3d &a = loop[lone], &b = loop[(lone + 1) % 3], &c = loop[(lone + 2) % 3];
    const double da = std::fabs(dist[lone]), db = std::fabs(dist[(lone + 1) % 3]), dc = std::fabs(dist[(lone + 2) % 3]);
    const double length = (stretch.to - stretch.from).Length();
    if (!(std::min(std::min(da, db), dc) - tol >= kWide && length >= kWide && (b - c).Length() >= kWide))
        return false;
    const TVRMVector3d ab = b - a, ac = c - a;
    const double flat = Cross2(frame.To2d(loop[0]), frame.To2d(loop[1]), frame.To2d(loop[2]));  // twice the area there
    if (!(flat > 0 && 2 * flat >= ab.CrossProduct(ac).Length()))
        return false;
    const double ha = da - tol;
    for (const auto& [along, de] : {std::pair{&ab, db}, std::pair{&ac, dc}}) {
        const double off = length * ha * (da + de), least = 8 * kClear * da;
        if (!(off * off >= least * least * along->InnerProduct(*along)))
            return false;
    }
    const double dx = std::max(std::max(a.x, b.x), c.x) - std::min(std::min(a.x, b.x), c.x);
    const double dy = std::max(std::max(a.y, b.y), c.y) - std::min(std::min(a.y, b.y), c.y);
    const double dz = std::max(std::max(a.z, b.z), c.z) - std::min(std::min(a.z, b.z), c.z);
    return length * std::min(ha, std::max(db, dc) - tol) >= 8 * (kAreaTol + 1e-9 * (dx * dx + dy * dy + dz * dz));
}

// Whether a face that the plane crosses (its corners' distances `dist` from it, each beyond the
// tolerance, on both sides; `stretch` where it crosses) is an upright band (UprightBand) whose
// cut passes the tests of a clean section's face for certain: cut by a level plane across its
// upright edges or by an upright one across its level edges (the ends of an edge then lie as far
// from such a plane), with the stretch and the corners apart by at least kWide along the level
// axis of the frame or by more than the tolerance up. The pieces on either side are then parts
// of the band between its edges and the stretch, at least that far across each way and turning
// the band's way, far larger than the least area a piece keeps; no two of their corners lie
// near each other, and the middle of the stretch lies inside the face, off its edges. A level
// face goes to LevelQuadCutCleanly.
bool BandCutCleanly(const TVRMFace3d& f, const TVRMVector3d& n, const std::vector<double>& dist,
                    const TFrameAxes& frame, const TEdge3& stretch, double tol)
{
    const TVRMLoop3d& loop = f.GetLoops().front();
    if (f.GetNormal().x == 0 && f.GetNormal().y == 0)
        return loop.size() == 4 ? LevelQuadCutCleanly(f, dist, frame, stretch)
                                : LevelRingCutCleanly(f, dist, stretch, tol);
    const bool level = n.x == 0 && n.y == 0;
    double least = 0;
    if ((!level && n.z != 0) || !UprightBand(f, frame, least))
        return false;
    const int u = LevelAxis(frame);
    const TVRMPoint3d &p = loop[0], &q = loop[2];  // opposite corners
    double across = 0, up = 0;                     // the least width and height of a piece
    if (level) {
        across = std::fabs(p[u] - q[u]);
        up = std::min(std::min(std::fabs(dist[0]), std::fabs(dist[1])),
                      std::min(std::fabs(dist[2]), std::fabs(dist[3])));
    } else {
        up = std::fabs(p.z - q.z);
        across = std::min(std::min(std::fabs(stretch.from[u] - p[u]), std::fabs(stretch.from[u] - q[u])),
                          std::min(std::fabs(stretch.to[u] - p[u]), std::fabs(stretch.to[u] - q[u])));
        if (up < kWide)
            return false;
    }
    return across >= kWide && across * up >= least;
}

// The ring behind the plane of a clean section's cap from its edges, the faces' stretches run
// the other way; false when they do not make one.
bool CapRing(const std::vector<TEdge3>& capEdges, const TVRMPlane3d& plane, TVRMLoop3d& back)
{
    back.clear();
    // The caps' normals as their planes make them unit: the one in front is the one behind
    // turned round to the bit (the same length, each part over it).
    const TVRMVector3d unit = TVRMPlane3d(plane.GetNormal(), plane.GetBasePoint()).GetNormal();
    if (!OneRingOf(capEdges, unit, back))
        return false;
    return FrontArea2(TFrameAxes(-unit), back) > kAreaTol;
}

// The section of a solid that the plane cuts cleanly: no corner of it within tol of the plane,
// and each face it crosses one loop crossed in one stretch, its piece behind the plane one ring.
// Each face's piece in front of the plane then meets the plane in that stretch run the other way
// (its own corners apart from each other and its area clear of the least a face keeps), so the
// cap in front is the cap behind run the other way from its first edge's end: what the cut of
// the front would build, read off the back's. False, leaving the caps as they were, for any
// other section. The cap behind the plane is given as its ring (`back`); see SectionFaces.
bool CleanSectionRing(const TVRMPolyhedron3d& solid, const TVRMPlane3d& plane, double tol, TVRMLoop3d& back)
{
    const TVRMVector3d& n = plane.GetNormal();
    // The cap's edges behind the plane: each face's stretch run the other way.
    thread_local std::vector<TEdge3> capEdges;
    thread_local std::vector<double> dist;
    thread_local TVRMLoop3d piece;
    capEdges.clear();
    // The piece of a face on one side (behind: d < 0), the stretch's ends among its corners in
    // the loop's order, as the cut of that side chains it into one ring: its corners apart from
    // each other and its area clear of the least a face keeps.
    const auto oneRing = [&](const TVRMFace3d& f, const TFrameAxes& frame, double side, const TEdge3& stretch) {
        const TVRMLoop3d& loop = f.GetLoops().front();
        const size_t m = loop.size();
        piece.clear();
        for (size_t i = 0; i < m; ++i) {
            const size_t j = (i + 1) % m;
            const bool kept = side * dist[i] < 0;
            if (kept)
                piece.push_back(loop[i]);
            if (kept != (side * dist[j] < 0))
                piece.push_back(kept ? stretch.from : stretch.to);
        }
        if (AnyNearPair(piece))
            return false;
        // The diagonal of the piece's box.
        TVRMPoint3d low = piece[0], high = piece[0];
        for (const TVRMPoint3d& p : piece)
            for (int k = 0; k < 3; ++k)
                low[k] = std::min(low[k], p[k]), high[k] = std::max(high[k], p[k]);
        const double size = (high - low).Length();
        return SignedArea2(frame, piece) > kAreaTol + 1e-9 * size * size;
    };
    // A level plane's distance of a point is n.z (z - base z) to the bit when the point's offsets
    // from the base along x and y are numbers of finite size (their products with n.x and n.y are
    // zeros), and an upright plane's is n.x (x - base x) + n.y (y - base y) when the offset along
    // z is (a sum that is zero fails the tolerance either way). So the corners of a level face
    // lie as far from a level plane, and the ends of a level (upright) edge as far from a level
    // (upright) plane: their distances are found once.
    const TVRMPoint3d& base = plane.GetBasePoint();
    const bool finiteBase = std::isfinite(base.x) && std::isfinite(base.y) && std::isfinite(base.z);
    const bool levelPlane = finiteBase && n.x == 0 && n.y == 0;
    const bool uprightPlane = finiteBase && n.z == 0;
    const auto levelOffsets = [&base](const TVRMPoint3d& p) { return std::isfinite((p.x - base.x) + (p.y - base.y)); };
    const auto uprightOffsets = [&base](const TVRMPoint3d& p) { return std::isfinite(p.z - base.z); };
    for (const TVRMFace3d& f : solid.GetFaces()) {
        if (f.GetLoops().size() != 1)
            return false;
        const TVRMLoop3d& loop = f.GetLoops().front();
        const size_t m = loop.size();
        if (dist.size() < m)
            dist.resize(m);  // only grows: the first m are this face's
        // The edges whose ends lie on either side (the first two, from the first corner on, the
        // edge back to it last), counted as the distances are found.
        size_t crossed[2] = {0, 0};
        int crossings = 0;
        const auto cross = [&crossed, &crossings](size_t edge) {
            if (crossings < 2)
                crossed[crossings] = edge;
            ++crossings;
        };
        if (levelPlane && f.GetNormal().x == 0 && f.GetNormal().y == 0 && m > 0 &&
            std::all_of(loop.begin(), loop.end(),
                        [&levelOffsets, z = loop[0].z](const TVRMPoint3d& p) { return p.z == z && levelOffsets(p); })) {
            // A level face under a level plane: every corner at the first one's distance.
            if (std::fabs(plane.GetDistance(loop[0])) <= tol)
                return false;
            continue;  // wholly on one side
        }
        // A quad whose edges 1 and 3 (`first` 0) or 0 and 2 (`first` 1) have their ends as far
        // from the plane: only the other two, `first` and the one opposite, may be crossed.
        int first = -1;
        if (m == 4 && levelPlane) {
            first = PairedEdges(loop, SameZ);
            if (first >= 0 && !std::all_of(loop.begin(), loop.end(), levelOffsets))
                first = -1;
        } else if (m == 4 && uprightPlane) {
            first = PairedEdges(loop, SameXY);
            if (first >= 0 && !std::all_of(loop.begin(), loop.end(), uprightOffsets))
                first = -1;
        }
        if (first >= 0) {
            const size_t i = size_t(first);
            const double a = plane.GetDistance(loop[i]), b = plane.GetDistance(loop[i + 1]);
            if (std::fabs(a) <= tol || std::fabs(b) <= tol)
                return false;
            if ((a < 0) == (b < 0))
                continue;  // wholly on one side
            dist[i] = a, dist[(i + 3) % 4] = a;
            dist[i + 1] = b, dist[i + 2] = b;
            crossed[0] = i, crossed[1] = i + 2;
        } else {
            bool wasBehind = false;
            for (size_t i = 0; i < m; ++i) {
                const double v = plane.GetDistance(loop[i]);
                if (std::fabs(v) <= tol)
                    return false;
                dist[i] = v;
                const bool behind = v < 0;
                if (i > 0 && behind != wasBehind)
                    cross(i - 1);
                wasBehind = behind;
            }
            if (m > 0 && wasBehind != (dist[0] < 0))
                cross(m - 1);
            if (crossings == 0)
                continue;  // wholly on one side: nothing in the plane on either
            if (crossings != 2)
                return false;
        }
        TEdge3 stretch;
        if (!CrossedStretch(f, dist, crossed, n, plane, tol, stretch))
            return false;
        const TVRMPoint3d &leaves = stretch.from, &returns = stretch.to;
        const TFrame plan(f.GetNormal());
        const TFrameAxes frame(plan);
        if (!BandCutCleanly(f, n, dist, frame, stretch, tol) && !TriangleCutCleanly(f, dist, frame, stretch, tol)) {
            if (PointInLoops2(plan.To2d((leaves + returns) * 0.5), plan, f.GetLoops(), kMergeTol) != 0)
                return false;
            if (!oneRing(f, frame, 1, stretch) || !oneRing(f, frame, -1, {returns, leaves}))
                return false;
        }
        capEdges.push_back({returns, leaves});
    }
    return CapRing(capEdges, plane, back);
}

// The same number to the bit.
bool SameBits(double a, double b)
{
    return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

// Coordinates this large at most keep every difference of two a number of finite size.
constexpr double kLarge = 1e300;

}  // namespace

// A prism standing between two levels: each face one loop, level at the bottom or top level, or
// an upright band (UprightBand) whose upright edges run from the one to the other, cleanly cut
// by CleanSectionRing between them for all it knows before the plane. Such a cut finds every
// corner at one level as far from the plane (their offsets from its base along x and y are
// numbers of finite size), so each band is crossed on its upright edges, each at the same
// height (the edge's ends taken from its bottom), at its corners' x and y: all the cut asks of
// the crossings apart from the height is settled once, and the cap is a ring of those x and y.
struct TUprightPrism {
    TVRMPoint3d low, high;              // the bottom and top end of an upright edge
    std::vector<double> across, least;  // per band: its width and the least width times height of a piece
    // The x and y of the cap's ring behind a plane facing up as the cut chains it, empty when a
    // plane between the levels does not cut cleanly. A plane facing down finds every crossing
    // the other way round (its distances, and so the crossings' ends taken, turned over to the
    // bit): its cap's edges are these run back, which chain into this ring's FrontRing, and its
    // two tests of area are the up plane's two.
    std::vector<TPoint2> plan;
    // For upright planes, when there are two level faces, both convex rings (LevelRingShape):
    // such a plane finds the corners of a band's upright edge as far from it, so two distances
    // settle a band's cut. The corners are read from the faces of the solid cut (those of every
    // solid that shares the cache, which a change of the faces drops): the prism lives as long as
    // the solid, and a copy of them would double what a band holds.
    struct TBand {
        size_t face;
        size_t cross;  // the level edge from this corner, and the one opposite
    };
    struct TLevel {
        size_t face;
        double size;  // LevelRingShape's
    };
    std::vector<TBand> bands;  // empty when this is not known
    TLevel levels[2];
};

namespace {

// The bands and level faces of an upright prism as upright planes cut them (TUprightPrism), the
// bands left out when the level faces are not such rings.
void UprightPlaneCuts(const TVRMPolyhedron3d& solid, const std::vector<size_t>& levelFaces, TUprightPrism& prism)
{
    const std::vector<TVRMFace3d>& faces = solid.GetFaces();
    prism.bands.reserve(faces.size());
    for (size_t k = 0; k < faces.size(); ++k) {
        const TVRMFace3d& f = faces[k];
        if (f.GetNormal().x == 0 && f.GetNormal().y == 0)
            continue;
        // The level edges as CleanSectionRing finds them.
        const TVRMLoop3d& loop = f.GetLoops().front();
        const int first = PairedEdges(loop, SameXY);
        if (first < 0)
            return;
        prism.bands.push_back({k, size_t(first)});
    }
    for (size_t l = 0; l < 2; ++l) {
        TUprightPrism::TLevel& level = prism.levels[l];
        level.face = levelFaces[l];
        if (!LevelRingShape(faces[level.face], level.size)) {
            prism.bands.clear();
            return;
        }
    }
}

std::shared_ptr<const TUprightPrism> UprightPrismOf(const TVRMPolyhedron3d& solid)
{
    auto prism = std::make_shared<TUprightPrism>();
    const size_t faces = solid.GetFaces().size();
    prism->across.reserve(faces);
    prism->least.reserve(faces);
    struct TBand {
        const TVRMFace3d* face;
        size_t first;  // the upright edge from the first corner, and the one opposite
    };
    std::vector<TBand> bands;
    bands.reserve(faces);
    std::vector<double> levels;      // of the level faces
    std::vector<size_t> levelFaces;  // their places among the faces
    for (const TVRMFace3d& f : solid.GetFaces()) {
        if (f.GetLoops().size() != 1)
            return nullptr;
        const TVRMLoop3d& loop = f.GetLoops().front();
        if (loop.empty())
            return nullptr;
        for (const TVRMPoint3d& p : loop)
            if (!(std::fabs(p.x) <= kLarge && std::fabs(p.y) <= kLarge && std::fabs(p.z) <= kLarge))
                return nullptr;
        const bool upright = f.GetNormal().x != 0 || f.GetNormal().y != 0;
        if (!upright) {
            if (!std::all_of(loop.begin(), loop.end(), [&](const TVRMPoint3d& p) { return p.z == loop[0].z; }))
                return nullptr;
            levels.push_back(loop[0].z);
            levelFaces.push_back(size_t(&f - solid.GetFaces().data()));
            continue;
        }
        // The edges the cut takes as upright, as CleanSectionRing finds them.
        if (loop.size() != 4)
            return nullptr;
        const int first = PairedEdges(loop, SameZ);
        const TFrameAxes frame{TFrame(f.GetNormal())};
        double least = 0;
        if (first < 0 || !UprightBand(f, frame, least))
            return nullptr;
        const TVRMPoint3d &a = loop[size_t(first)], &b = loop[size_t(first) + 1];
        if (!(a.z != b.z && a.x == b.x && a.y == b.y))
            return nullptr;
        const TVRMPoint3d &low = a.z < b.z ? a : b, &high = a.z < b.z ? b : a;
        if (bands.empty())
            prism->low = low, prism->high = high;
        else if (!SameBits(low.z, prism->low.z) || !SameBits(high.z, prism->high.z))
            return nullptr;
        const double across = std::fabs(loop[0][LevelAxis(frame)] - loop[2][LevelAxis(frame)]);
        if (!(across >= kWide))
            return nullptr;
        prism->across.push_back(across);
        prism->least.push_back(least);
        bands.push_back({&f, size_t(first)});
    }
    if (bands.empty())
        return nullptr;
    for (const double z : levels)
        if (!SameBits(z, prism->low.z) && !SameBits(z, prism->high.z))
            return nullptr;
    if (levelFaces.size() == 2)
        UprightPlaneCuts(solid, levelFaces, *prism);
    // The cut by a plane halfway up, as CleanSectionRing makes it.
    std::vector<TEdge3> capEdges;
    capEdges.reserve(bands.size());
    const TVRMVector3d n{0, 0, 1};
    const TVRMPlane3d plane(n, {0, 0, prism->low.z + (prism->high.z - prism->low.z) / 2});
    for (const TBand& band : bands) {
        const TVRMLoop3d& loop = band.face->GetLoops().front();
        const size_t i = band.first;
        const double a = plane.GetDistance(loop[i]), b = plane.GetDistance(loop[i + 1]);
        const double dist[4] = {a, i == 0 ? b : a, b, i == 0 ? a : b};
        if (a == 0 || b == 0 || (a < 0) == (b < 0))
            return prism;
        TVRMPoint3d leaves, returns;
        for (const size_t e : {i, i + 2}) {
            const size_t j = (e + 1) % 4;
            (dist[e] < 0 ? leaves : returns) = PlaneCrossing(loop[e], loop[j], dist[e], dist[j]);
        }
        const TVRMVector3d u = band.face->GetNormal().CrossProduct(n);
        if (!(u.InnerProduct(leaves) < u.InnerProduct(returns)) || leaves.IsEqualTo(returns, kMergeTol))
            return prism;
        capEdges.push_back({returns, leaves});
    }
    TVRMLoop3d ring;
    const TVRMVector3d unit = TVRMPlane3d(n, plane.GetBasePoint()).GetNormal();
    if (!OneRingOf(capEdges, unit, ring) || !(FrontArea2(TFrameAxes(-unit), ring) > kAreaTol))
        return prism;
    prism->plan.reserve(ring.size());
    for (const TVRMPoint3d& p : ring)
        prism->plan.push_back({p.x, p.y});
    return prism;
}

// CleanSectionRing of an upright prism (TUprightPrism) by a level plane between its levels, read
// off what is known of it; false when that does not settle the cut (CleanSectionRing then does).
bool UprightPrismRing(const TUprightPrism& prism, const TVRMPlane3d& plane, double tol, TVRMLoop3d& back)
{
    const TVRMVector3d& n = plane.GetNormal();
    const TVRMPoint3d& base = plane.GetBasePoint();
    if (n.x != 0 || n.y != 0 || (n.z != 1 && n.z != -1) ||
        !(std::fabs(base.x) <= kLarge && std::fabs(base.y) <= kLarge && std::isfinite(base.z)))
        return false;
    const std::vector<TPoint2>& plan = prism.plan;
    if (plan.empty())
        return false;
    const double d0 = plane.GetDistance(prism.low), d1 = plane.GetDistance(prism.high);
    if (!(std::fabs(d0) > tol && std::fabs(d1) > tol) || (d0 < 0) == (d1 < 0))
        return false;
    // Each band's pieces, as BandCutCleanly measures them.
    const double up = std::min(std::fabs(d0), std::fabs(d1));
    for (size_t k = 0; k < prism.across.size(); ++k)
        if (!(prism.across[k] * up >= prism.least[k]))
            return false;
    const double z = PlaneCrossing(prism.low, prism.high, d0, d1).z;
    if (!(std::fabs(plane.GetDistance({plan[0].x, plan[0].y, z})) <= tol))
        return false;
    back.clear();
    back.reserve(plan.size());
    const size_t k = plan.size();
    for (size_t i = 0; i < k; ++i) {
        // Facing down: the ring's FrontRing, p1, p0, p(k-1), ..., p2.
        const TPoint2& p = plan[n.z > 0 ? i : i < 2 ? 1 - i : k + 1 - i];
        back.push_back({p.x, p.y, z});
    }
    return true;
}

// CleanSectionRing of an upright prism (TUprightPrism) by a plane square to x or y, its result
// in `clean`, read off what is known of it; false when that does not settle the cut.
bool UprightPlaneRing(const TVRMPolyhedron3d& solid, const TUprightPrism& prism, const TVRMPlane3d& plane, double tol,
                      bool& clean, TVRMLoop3d& back)
{
    const TVRMVector3d& n = plane.GetNormal();
    const TVRMPoint3d& base = plane.GetBasePoint();
    if (prism.bands.empty() || n.z != 0 ||
        !(std::fabs(base.x) <= kLarge && std::fabs(base.y) <= kLarge && std::fabs(base.z) <= kLarge))
        return false;
    const std::vector<TVRMFace3d>& faces = solid.GetFaces();
    const size_t bands = prism.bands.size();
    // A plane square to x or y finds a corner's distance as its one axis term: the other terms
    // are zeros (the offsets are numbers of finite size), which change no more than the sign of
    // a zero sum, and a distance within tol ends the cut whatever its sign.
    const int axis = n.y == 0 ? 0 : n.x == 0 ? 1 : -1;
    const double along = axis < 0 ? 0 : n[axis], from = axis < 0 ? 0 : base[axis];
    const auto distance = [&](const TVRMPoint3d& p) {
        return axis < 0 ? plane.GetDistance(p) : along * (p[axis] - from);
    };
    // Each band's distances of its corners cross and cross + 1: every corner's offsets from the
    // base are numbers of finite size, so a corner lies as far as the one of its upright edge.
    thread_local std::vector<double> d0, d1;
    thread_local std::vector<size_t> order;  // the faces that may be crossed
    d0.resize(bands), d1.resize(bands);
    order.clear();
    clean = false;
    for (size_t k = 0; k < bands; ++k) {
        const TUprightPrism::TBand& band = prism.bands[k];
        const TVRMLoop3d& loop = faces[band.face].GetLoops().front();
        const double a = distance(loop[band.cross]), b = distance(loop[band.cross + 1]);
        if (std::fabs(a) <= tol || std::fabs(b) <= tol)
            return true;
        d0[k] = a, d1[k] = b;
        if ((a < 0) != (b < 0))
            order.push_back(k);
    }
    // The bands crossed and the level faces in the solid's order, a level face given as its index
    // plus the bands.
    order.push_back(bands), order.push_back(bands + 1);
    const auto faceOf = [&](size_t i) { return i < bands ? prism.bands[i].face : prism.levels[i - bands].face; };
    std::sort(order.begin(), order.end(), [&](size_t i, size_t j) { return faceOf(i) < faceOf(j); });
    thread_local std::vector<TEdge3> capEdges;
    thread_local std::vector<double> dist;
    capEdges.clear();
    for (const size_t i : order) {
        const TVRMFace3d& f = faces[faceOf(i)];
        const TVRMLoop3d& loop = f.GetLoops().front();
        const size_t m = loop.size();
        if (dist.size() < m)
            dist.resize(m);
        size_t crossed[2] = {0, 0};
        double closest = HUGE_VAL;  // the corners' least distance from the plane
        if (i < bands) {
            const size_t c = prism.bands[i].cross;
            dist[c] = d0[i], dist[(c + 3) % 4] = d0[i];
            dist[c + 1] = d1[i], dist[c + 2] = d1[i];
            crossed[0] = c, crossed[1] = c + 2;
        } else {
            // A level face: as the face by face section finds its crossings.
            int crossings = 0;
            for (size_t e = 0; e < m; ++e) {
                const double v = distance(loop[e]);
                if (std::fabs(v) <= tol)
                    return true;
                dist[e] = v;
                closest = std::min(closest, std::fabs(v));
                if (e > 0 && (v < 0) != (dist[e - 1] < 0)) {
                    if (crossings < 2)
                        crossed[crossings] = e - 1;
                    ++crossings;
                }
            }
            if ((dist[m - 1] < 0) != (dist[0] < 0)) {
                if (crossings < 2)
                    crossed[crossings] = m - 1;
                ++crossings;
            }
            if (crossings == 0)
                continue;
            if (crossings != 2)
                return true;
        }
        TEdge3 stretch;
        if (!CrossedStretch(f, dist, crossed, n, plane, tol, stretch))
            return true;
        const TVRMPoint3d &leaves = stretch.from, &returns = stretch.to;
        const bool sure = i < bands ? BandCutCleanly(f, n, dist, TFrameAxes(TFrame(f.GetNormal())), stretch, tol)
                                    : LevelRingStretchClear(prism.levels[i - bands].size, closest, stretch, tol);
        if (!sure)
            return false;
        capEdges.push_back({returns, leaves});
    }
    clean = CapRing(capEdges, plane, back);
    return true;
}

// The caps of a clean section from the ring of the one behind the plane.
void SectionFaces(const TVRMLoop3d& back, const TVRMPlane3d& plane, std::vector<TVRMFace3d>& below,
                  std::vector<TVRMFace3d>& above)
{
    const TVRMVector3d& n = plane.GetNormal();
    const size_t k = back.size();
    std::vector<TVRMLoop3d> frontLoops = TSpareLoops::Local().TakeFor(1, k);
    FrontRing(back, frontLoops[0]);
    std::vector<TVRMLoop3d> backLoops = TSpareLoops::Local().TakeFor(1, k);
    backLoops[0].assign(back.begin(), back.end());
    below.emplace_back(TVRMPlane3d(n, plane.GetBasePoint()), std::move(backLoops), -1);
    above.emplace_back(TVRMPlane3d(-n, plane.GetBasePoint()), std::move(frontLoops), -1);
}

// The clean section's caps (CleanSectionRing), false leaving them as they were for any other
// section. Whether the section of a solid of many faces by a plane square to an axis is clean is
// kept with the solid's findings: one that is not is passed over when the same plane is cut again.
bool CleanSection(const TVRMPolyhedron3d& solid, const TVRMPlane3d& plane, double tol, std::vector<TVRMFace3d>& below,
                  std::vector<TVRMFace3d>& above, TVRMLoop3d* cleanBack)
{
    thread_local TVRMLoop3d back;
    const TVRMVector3d& n = plane.GetNormal();
    const int axis = n.y == 0 && n.z == 0 ? 0 : n.x == 0 && n.z == 0 ? 1 : n.x == 0 && n.y == 0 ? 2 : -1;
    double base = 0;
    const TSolidCache* cache = SquareSectionCache(solid, plane, base);
    bool clean = false;
    if (!cache || !cache->UncleanSection(n, base, tol)) {
        const TUprightPrism* prism = cache ? cache->Upright(solid, UprightPrismOf) : nullptr;
        const bool settled = prism && (axis == 2 ? (clean = UprightPrismRing(*prism, plane, tol, back))
                                                 : UprightPlaneRing(solid, *prism, plane, tol, clean, back));
        if (!settled)
            clean = CleanSectionRing(solid, plane, tol, back);
        if (cache)
            cache->KeepSquareSection(n, base, tol, clean);
    }
    if (clean && cleanBack)
        cleanBack->assign(back.begin(), back.end());
    else if (clean)
        SectionFaces(back, plane, below, above);
    return clean;
}

}  // namespace

const TSolidCache* SquareSectionCache(const TVRMPolyhedron3d& solid, const TVRMPlane3d& plane, double& base)
{
    constexpr int kManyFaces = 20;
    const TVRMVector3d& n = plane.GetNormal();
    const int axis = n.y == 0 && n.z == 0 ? 0 : n.x == 0 && n.z == 0 ? 1 : n.x == 0 && n.y == 0 ? 2 : -1;
    base = axis >= 0 ? plane.GetBasePoint()[axis] : 0;
    return solid.GetFaceCount() > kManyFaces && axis >= 0 ? CacheOf(solid).get() : nullptr;
}

TSolidCache::TSquareSection* TSolidCache::FindSection(const TVRMVector3d& normal, double base, double tol) const
{
    const auto same = [](double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); };
    for (TSquareSection& s : sections_)
        if (same(s.normal.x, normal.x) && same(s.normal.y, normal.y) && same(s.normal.z, normal.z) &&
            same(s.base, base) && same(s.tol, tol))
            return &s;
    return nullptr;
}

bool TSolidCache::UncleanSection(const TVRMVector3d& normal, double base, double tol) const
{
    const std::lock_guard<std::mutex> lock(sectionsMutex_);
    const TSquareSection* s = FindSection(normal, base, tol);
    return s && !s->clean;
}

std::shared_ptr<const TVRMMultiPolygon2d> TSolidCache::SectionTaken(const TVRMVector3d& normal, double base, double tol,
                                                                    int kinds) const
{
    const std::lock_guard<std::mutex> lock(sectionsMutex_);
    const TSquareSection* s = FindSection(normal, base, tol);
    return s && s->clean ? s->taken[kinds & 3] : nullptr;
}

void TSolidCache::KeepSectionTaken(const TVRMVector3d& normal, double base, double tol, int kinds,
                                   std::shared_ptr<const TVRMMultiPolygon2d> taken) const
{
    const std::lock_guard<std::mutex> lock(sectionsMutex_);
    if (TSquareSection* s = FindSection(normal, base, tol); s && s->clean)
        s->taken[kinds & 3] = std::move(taken);
}

void TSolidCache::KeepSquareSection(const TVRMVector3d& normal, double base, double tol, bool clean) const
{
    // A member is cut by a few such planes; a solid cut by many keeps the first ones.
    constexpr size_t kMostSections = 32;
    const std::lock_guard<std::mutex> lock(sectionsMutex_);
    if (sections_.size() < kMostSections && !FindSection(normal, base, tol))
        sections_.push_back({normal, base, tol, clean, {}});
}

namespace {

// The solid's part on the side of `plane` that `away` points from, as the general engine cuts it
// with a block beyond the solid's box on that side (for a section whose stretches do not close).
// False when the engine fails.
bool PartByBlock(const TVRMPolyhedron3d& solid, const TVRMPlane3d& plane, const TVRMVector3d& away,
                 TVRMPolyhedron3d& part)
{
    const TVRMBox3d box = solid.GetBox();
    const double size = 4 * (box.Size().Length() + 1);
    const TVRMPoint3d c = plane.Project(box.Centre());
    TVRMVector3d e1 = away.CrossProduct(std::fabs(away.z) < 0.9 ? TVRMVector3d{0, 0, 1} : TVRMVector3d{1, 0, 0});
    e1 = e1.Unit() * size;
    const TVRMVector3d e2 = away.Unit().CrossProduct(e1);
    const TVRMLoop3d ring{c - e1 - e2, c + e1 - e2, c + e1 + e2, c - e1 + e2};
    const auto block = TVRMPolyhedron3d::CreateExtrusion({ring}, away, -away.Unit() * size, true);
    return CorefineBoolean(solid, *block, 0, part) || RedoPlanCut(solid, *block, 0, part);
}

}  // namespace

bool SectionCaps(const TVRMPolyhedron3d& solid, const TVRMPlane3d& plane, double tol, std::vector<TVRMFace3d>& below,
                 std::vector<TVRMFace3d>& above, TVRMLoop3d* cleanBack)
{
    if (CleanSection(solid, plane, tol, below, above, cleanBack))
        return true;
    if (CutSide(solid, plane, plane.GetNormal(), tol, nullptr, below) &&
        CutSide(solid, plane, -plane.GetNormal(), tol, nullptr, above))
        return true;
    // Stretches that do not close (a member's side a hair off the plane, its facets crossed at a
    // glancing angle the member's whole length): each side's cap is the faces in the plane of the
    // solid's part on that side, as the general engine cuts it.
    below.clear(), above.clear();
    for (const auto& [away, caps] : {std::pair{plane.GetNormal(), &below}, std::pair{-plane.GetNormal(), &above}}) {
        TVRMPolyhedron3d part;
        if (!PartByBlock(solid, plane, away, part))
            return false;
        for (const TVRMFace3d& face : part.GetFaces()) {
            if (face.GetNormal().InnerProduct(away) < 1 - CVRMPlaneEpsilon)
                continue;
            const auto& loops = face.GetLoops();
            if (std::all_of(loops.begin(), loops.end(), [&](const TVRMLoop3d& loop) {
                    return std::all_of(loop.begin(), loop.end(),
                                       [&](const TVRMPoint3d& p) { return std::fabs(plane.GetDistance(p)) <= tol; });
                }))
                caps->emplace_back(TVRMPlane3d(away, plane.GetBasePoint()), loops);
        }
    }
    return true;
}

}  // namespace vrm3d

using namespace vrm3d;

std::unique_ptr<TVRMPolyhedron3d> TVRMPolyhedron3d::Cut(const TVRMPlane3d& plane,
                                                        std::unique_ptr<TVRMPolyhedron3d>& second, double tol) const
{
    auto part = [&](const TVRMVector3d& away) {
        auto result = std::make_unique<TVRMPolyhedron3d>();
        std::vector<TVRMFace3d> pieces, caps;
        if (CutSide(*this, plane, away, tol, &pieces, caps)) {
            if (!pieces.empty()) {
                for (auto& c : caps)
                    pieces.push_back(std::move(c));
                result->faces_ = std::move(pieces);
            }
            return result;
        }
        // The section could not be closed: cut with a half-space block instead.
        if (!PartByBlock(*this, plane, away, *result))
            result->Clear();
        return result;
    };
    second = part(-plane.GetNormal());
    if (second->HasFaces())
        second->data_.clear();
    return part(plane.GetNormal());
}
