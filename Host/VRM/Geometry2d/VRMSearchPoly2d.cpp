/*
 * Finds the closed regions that lines enclose by building a planar graph from them. Added lines
 * are stored as band middle lines, and the first query after a change runs one search that fills
 * both result lists, which later queries reuse. The search optionally closes gaps, cuts lines
 * where they meet, merges the cut ends into shared vertices and removes pieces that lie on no
 * closed loop. It then walks the remaining pieces in both directions: loops of positive area
 * become regions, and loops of negative area become group outlines and, where one stands inside a
 * region, its hole. Pieces are marked dead rather than erased, so their numbers stay valid through
 * every step.
 */
#include "Host/VRM/Geometry2d/VRMSearchPoly2d.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <unordered_map>

#include "Host/VRM/Geometry2d/VRMBoxGrid2d.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMGeom2dUtils.h"
#include "Host/VRM/Geometry2d/VRMSplit2d.h"

namespace {

using PF = TVRMPositionFunc2d;
using IF = TVRMIntersectFunc2d;

// A search line: the middle line of its band, half the band's width, its index and flag.
struct TSearchLine {
    TVRMCustomLine2d line;
    double half = 0.0;
    int index = -1;
    int flag = 0;
};

// Points merged within the tolerance: a hash grid of cells twice the tolerance, each cell's points
// chained in the order they came. A point is looked for in the cells (of the 3 x 3 around its own)
// that its reach of the tolerance touches, a row of cells after another, each cell's points in
// order: the first within the tolerance is the one it merges with. The cells sit in one open table
// and their points in arrays, so that a look-up over a storey of tens of thousands of walls costs
// a few memory reads rather than a node and a list per cell.
class TVertexTable {
public:
    // The slot count starts at 64 and only doubles, so it stays a power of two, which the mask in
    // Slot needs. The lower bound on the cell size avoids dividing by zero when the tolerance is
    // zero.
    explicit TVertexTable(double tol) : tol_(tol), cell_(std::max(tol, 1e-9) * 2.0), slots_(64) {}
    // Returns the id of the point that p merges with, or stores p under a new id. A merged point
    // keeps the coordinates of whichever came first, so the order of calls decides the exact
    // position of a vertex.
    int Find(const TVRMPoint2d& p)
    {
        const int64_t ix = CellOf(p.x), iy = CellOf(p.y);
        // A little beyond the tolerance, so that rounding never leaves out a cell a point within it
        // lies in.
        const double reach = tol_ * (1.0 + 1e-9) + 1e-12 * (std::fabs(p.x) + std::fabs(p.y));
        // Example: with a tolerance of 0.5 a cell is 1 wide, so x = 3.2 reaches from 2.7 to 3.7
        // and only columns 2 and 3 are read.
        const int64_t x0 = std::max(ix - 1, CellOf(p.x - reach)), x1 = std::min(ix + 1, CellOf(p.x + reach));
        const int64_t y0 = std::max(iy - 1, CellOf(p.y - reach)), y1 = std::min(iy + 1, CellOf(p.y + reach));
        for (int64_t cx = x0; cx <= x1; ++cx)
            for (int64_t cy = y0; cy <= y1; ++cy)
                for (int id = Slot(cx, cy).first; id >= 0; id = next_[id])
                    if (points_[id].DistanceTo(p) <= tol_)
                        return id;
        const int id = static_cast<int>(points_.size());
        points_.push_back(p);
        next_.push_back(-1);
        // A new point is filed under its own cell only; neighbours find it because they search
        // every cell within their reach.
        TSlot& slot = Slot(ix, iy);
        if (slot.first >= 0) {
            next_[slot.last] = id;
            slot.last = id;
            return id;
        }
        // The slot has to be filled before Grow runs, because Grow replaces the array that this
        // reference points into.
        slot = TSlot{ix, iy, id, id};
        // At most half the slots stay in use: the 33rd cell doubles 64 slots to 128. Probing in
        // Slot depends on this, as its loop ends only at a match or a free slot.
        if (++used_ * 2 > slots_.size())
            Grow();
        return id;
    }
    const TVRMPoint2d& Point(int id) const { return points_[id]; }
    int Count() const { return static_cast<int>(points_.size()); }

private:
    struct TSlot {
        int64_t ix = 0, iy = 0;
        int first = -1, last = -1;  // the cell's first and last point; first -1: a free slot
    };
    int64_t CellOf(double v) const { return static_cast<int64_t>(std::floor(v / cell_)); }
    // The cell's slot, or the free slot where it would go.
    TSlot& Slot(int64_t ix, int64_t iy)
    {
        // The hash spreads neighbouring cells over the table; a collision moves on to the next
        // slot, wrapping at the end. Cells are never removed, so the first free slot proves that
        // the cell is absent.
        uint64_t h = static_cast<uint64_t>(ix) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(iy);
        h ^= h >> 29, h *= 0xBF58476D1CE4E5B9ull, h ^= h >> 32;
        const size_t mask = slots_.size() - 1;
        for (size_t k = h & mask;; k = (k + 1) & mask)
            if (slots_[k].first < 0 || (slots_[k].ix == ix && slots_[k].iy == iy))
                return slots_[k];
    }
    void Grow()
    {
        // After the swap slots_ is the empty table of double size and old holds the cells, which
        // are placed again because their slots depend on the mask. The point chains are untouched,
        // since they link ids and not slots.
        std::vector<TSlot> old(slots_.size() * 2);
        old.swap(slots_);
        for (const TSlot& slot : old)
            if (slot.first >= 0)
                Slot(slot.ix, slot.iy) = slot;
    }
    double tol_, cell_;
    std::vector<TVRMPoint2d> points_;
    std::vector<int> next_;  // the next point of the same cell, -1 at the last
    std::vector<TSlot> slots_;
    size_t used_ = 0;
};

// Lines ordered by the left side of their boxes, for neighbourhood queries.
class TLineIndex {
public:
    explicit TLineIndex(const std::vector<TSearchLine>& lines)
    {
        boxes_.reserve(lines.size());
        for (const TSearchLine& l : lines)
            boxes_.push_back(l.line.Box());
        order_.resize(lines.size());
        std::iota(order_.begin(), order_.end(), 0);
        // Equal left sides fall back to the line number, which makes the order fully determined.
        std::sort(order_.begin(), order_.end(), [&](int a, int b) {
            return boxes_[a].min.x < boxes_[b].min.x || (boxes_[a].min.x == boxes_[b].min.x && a < b);
        });
        for (const TVRMBox2d& b : boxes_)
            maxWidth_ = std::max(maxWidth_, b.Width());
    }
    const TVRMBox2d& Box(int i) const { return boxes_[i]; }
    const std::vector<int>& Order() const { return order_; }
    // Lines whose boxes meet a box, ascending.
    std::vector<int> Query(const TVRMBox2d& box, double tol) const
    {
        std::vector<int> result;
        // No box is wider than maxWidth_, so one that starts further left than this can't reach
        // the query box. Example: a query from x = 10 with a widest box of 4 and a tolerance of
        // 0.1 starts at 5.9.
        const double from = box.min.x - maxWidth_ - tol;
        auto it =
            std::lower_bound(order_.begin(), order_.end(), from, [&](int i, double x) { return boxes_[i].min.x < x; });
        for (; it != order_.end() && boxes_[*it].min.x <= box.max.x + tol; ++it)
            if (boxes_[*it].Meets(box, tol))
                result.push_back(*it);
        // Callers that keep the first of equally good candidates rely on ascending numbers to
        // settle ties.
        std::sort(result.begin(), result.end());
        return result;
    }

private:
    std::vector<TVRMBox2d> boxes_;
    std::vector<int> order_;
    double maxWidth_ = 0.0;
};

TVRMBox2d PointBox(const TVRMPoint2d& p, double r)
{
    TVRMBox2d box;
    box.Add(TVRMPoint2d{p.x - r, p.y - r});
    box.Add(TVRMPoint2d{p.x + r, p.y + r});
    return box;
}

// Only the code matters here; the points are thrown away. Codes 1 to 3 count as meeting, the same
// range that Search accepts when it collects cuts.
bool LinesMeet(const TVRMCustomLine2d& a, const TVRMCustomLine2d& b, double tol)
{
    std::vector<TVRMPoint2d> points;
    const int code = IF::Intersect(a, b, points, tol);
    return code >= 1 && code <= 3;
}

// Gap closing: every open end is joined to the nearest other line whose band it reaches. Targets
// are found on the lines as given and applied afterwards, so the result does not depend on the
// order in which ends are looked at.
void CloseOpenEnds(std::vector<TSearchLine>& lines, double tol)
{
    const int n = static_cast<int>(lines.size());
    const TLineIndex index(lines);
    double maxHalf = 0.0;
    for (const TSearchLine& l : lines)
        maxHalf = std::max(maxHalf, l.half);
    auto endPt = [&](int i, int end) -> const TVRMPoint2d& {
        return end ? lines[i].line.EndPt() : lines[i].line.StartPt();
    };
    // Two entries per line: 2i for its start and 2i + 1 for its end.
    std::vector<char> open(2 * n, 0);
    for (int i = 0; i < n; ++i)
        for (int end = 0; end < 2; ++end) {
            const TVRMPoint2d& e = endPt(i, end);
            bool touches = false;
            // An end counts as joined when it lies within the tolerance of any part of another
            // line, not just of that line's ends.
            for (int j : index.Query(PointBox(e, tol), tol))
                if (j != i && PF::DistanceTo(e, lines[j].line) <= tol) {
                    touches = true;
                    break;
                }
            open[2 * i + end] = touches ? 0 : 1;
        }

    struct TMove {
        int line, end;
        TVRMPoint2d to;
    };
    std::vector<TMove> moves;
    std::vector<TSearchLine> closings;
    for (int i = 0; i < n; ++i)
        for (int end = 0; end < 2; ++end) {
            if (!open[2 * i + end])
                continue;
            const TVRMCustomLine2d& a = lines[i].line;
            const TVRMPoint2d e = endPt(i, end);
            int best = -1;
            double bestD = HUGE_VAL;
            // The partner's half width isn't known yet, so the query uses the largest one; the
            // exact limit for each pair is tested below.
            for (int j : index.Query(PointBox(e, lines[i].half + maxHalf + tol), tol)) {
                if (j == i)
                    continue;
                const double d = PF::DistanceTo(e, lines[j].line);
                // Example: half widths of 0.1 and 0.15 with a tolerance of 0.001 allow a gap of up
                // to 0.251. At equal distance the line with the lower number stays.
                if (d > lines[i].half + lines[j].half + tol || d >= bestD)
                    continue;
                if (LinesMeet(a, lines[j].line, tol))
                    continue;  // an end beyond a line it already crosses: an overshoot, not a gap
                best = j, bestD = d;
            }
            if (best < 0)
                continue;
            const TVRMCustomLine2d& b = lines[best].line;
            const double reach = lines[i].half + lines[best].half + tol;
            std::optional<TVRMPoint2d> target;
            if (!a.IsArc()) {
                // The direction points out of the line at this end, so a positive t below means
                // lengthening the line and a negative t shortening it. Arcs skip this branch and
                // can only get a closing edge.
                const TVRMVector2d u = end ? a.EndDirection() : -a.StartDirection();
                std::vector<TVRMPoint2d> points;
                const int code = IF::ExtIntersect(a, b, points, tol);
                if (code == 3 && !b.IsArc()) {
                    // Collinear: run on to the nearer end of b; of two open ends facing each other
                    // the line added first moves.
                    double bestT = HUGE_VAL;
                    for (int bEnd = 0; bEnd < 2; ++bEnd) {
                        const TVRMPoint2d& p = endPt(best, bEnd);
                        const double t = (p - e).InnerProduct(u);
                        // When both facing ends are open, only the line with the lower number
                        // takes the other's end as its target; if both did, they would swap ends
                        // instead of meeting.
                        if (t >= -tol && t <= reach && t < bestT && (!open[2 * best + bEnd] || i < best))
                            bestT = t, target = p;
                    }
                } else if (code == 1 || code == 2) {
                    double bestT = HUGE_VAL;
                    for (const TVRMPoint2d& x : points) {
                        const double t = (x - e).InnerProduct(u);
                        // Accepts points from just behind the end up to the reach ahead of it, and
                        // keeps the nearest.
                        if (t < -tol || t > reach || t >= bestT)
                            continue;
                        bool onB = PF::DistanceTo(x, b) <= tol;
                        if (!onB) {
                            // Beyond an open end of b: b runs on to the same point.
                            const int bEnd = x.DistanceTo(b.EndPt()) < x.DistanceTo(b.StartPt()) ? 1 : 0;
                            onB = open[2 * best + bEnd] && x.DistanceTo(endPt(best, bEnd)) <= reach;
                        }
                        if (onB)
                            bestT = t, target = x;
                    }
                }
            }
            if (target) {
                // A target within the tolerance needs no move, yet it still counts as a solution,
                // so no closing edge is added for it.
                if (target->DistanceTo(e) > tol)
                    moves.push_back({i, end, *target});
                continue;
            }
            // No usable extension was found, so the gap is bridged by a separate edge from the end
            // to the nearest point of b. It carries index -1 and flag 0, which is how it shows up
            // in the rings.
            const TVRMPoint2d foot = PF::ClosestPointTo(e, b, true);
            if (foot.DistanceTo(e) > tol)
                closings.push_back({TVRMCustomLine2d(e, foot), 0.0, -1, 0});
        }
    for (const TMove& m : moves) {
        if (m.end)
            lines[m.line].line.SetEndPt(m.to);
        else
            lines[m.line].line.SetStartPt(m.to);
    }
    // Closing edges go after the given lines, so the numbers stored in the moves stay valid and a
    // given line wins where the two overlap.
    lines.insert(lines.end(), closings.begin(), closings.end());
}

// A piece of a search line between two vertices of the table. Its position in the edge list also
// numbers its two half edges, so dead edges stay in place.
struct TEdge {
    int u = 0, v = 0;
    TVRMCustomLine2d geom;  // from u to v
    int ordinal = 0;        // search line it lies on
    bool alive = true;
};

// One closed walk along half edges. The sign of its area tells its role: positive for a bounded
// face, negative for the outside of a closed group.
struct TCycle {
    std::vector<int> halfEdges;
    int component = 0;
    double area = 0.0;
    TVRMSearchRing2d ring;
};

// Orders edges that leave a vertex in the same direction. Example: a straight edge gives 0, an arc
// of radius 2 with sense 1 gives 0.5 and with sense -1 gives -0.5, so the one bending furthest
// left comes last.
double SignedCurvature(const TVRMCustomLine2d& g)
{
    const TVRMArcData d = g.GetArcData();
    return d.valid ? d.sense / g.Radius() : 0.0;
}

// Rotate a ring to start at its lowest (then leftmost) vertex.
void RotateToStart(TVRMSearchRing2d& r)
{
    auto& vs = r.ring.Vertices();
    if (vs.empty())
        return;
    size_t k = 0;
    for (size_t i = 1; i < vs.size(); ++i)
        if (vs[i].pt.y < vs[k].pt.y || (vs[i].pt.y == vs[k].pt.y && vs[i].pt.x < vs[k].pt.x))
            k = i;
    std::rotate(vs.begin(), vs.begin() + static_cast<long>(k), vs.end());
    std::rotate(r.edgeIndexes.begin(), r.edgeIndexes.begin() + static_cast<long>(k), r.edgeIndexes.end());
    std::rotate(r.edgeFlags.begin(), r.edgeFlags.begin() + static_cast<long>(k), r.edgeFlags.end());
}

// Also drops -1, so closing edges and lines added without an index don't appear among a region's
// lines.
void SortUnique(std::vector<int>& v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    v.erase(std::remove(v.begin(), v.end(), -1), v.end());
}

}  // namespace

TVRMMultiPolygon2d TVRMSearchRegion2d::ToMultiPolygon() const
{
    TVRMMultiPolygon2d set;
    set.Add(outer.ring);
    for (const TVRMSearchRing2d& h : holes)
        set.Add(h.ring);
    return set;
}

double TVRMSearchRegion2d::Area() const
{
    // Hole rings run clockwise and have negative area, so adding them subtracts. Example: an outer
    // ring of 100 with a hole of 6 gives 100 + (-6) = 94.
    double a = outer.ring.SignArea();
    for (const TVRMSearchRing2d& h : holes)
        a += h.ring.SignArea();
    return a;
}

// The inputs and the cached results of one searcher. Whatever changes the inputs or the mode must
// reset searched, or the queries keep returning the old regions.
struct TVRMSearchPoly2d::TImpl {
    double tol;
    bool autoClose = false;
    std::vector<TSearchLine> inputs;
    bool searched = false;
    std::vector<TVRMSearchRegion2d> small, big;

    void Search();
};

void TVRMSearchPoly2d::TImpl::Search()
{
    small.clear(), big.clear();
    searched = true;
    std::vector<TSearchLine> lines;
    // Search works on a copy, so gap closing leaves the inputs as added and a repeated search
    // starts from the same lines. Lines that fail the check are left out, so from here on a line's
    // number is its position in this copy.
    for (const TSearchLine& l : inputs)
        if (l.line.IsValidaty(tol) && (!l.line.IsArc() || l.line.GetArcData().valid))
            lines.push_back(l);
    if (autoClose)
        CloseOpenEnds(lines, tol);

    // Split every line at its crossings and touching points. The pairs whose boxes meet come from a
    // grid of the boxes and are taken in the order of the lines' left sides, so each line collects
    // its cutting points in the same order whatever the layout.
    const int n = static_cast<int>(lines.size());
    const TLineIndex index(lines);
    std::vector<std::vector<TVRMPoint2d>> cuts(n);
    const std::vector<int>& order = index.Order();
    // Maps a line to its place in left-side order. The pairs are rewritten as places with the
    // smaller first, sorted, and turned back into line numbers through order.
    std::vector<int> rank(n);
    for (int k = 0; k < n; ++k)
        rank[order[k]] = k;
    std::vector<TVRMBox2d> boxes(n);
    for (int i = 0; i < n; ++i)
        boxes[i] = index.Box(i);
    std::vector<std::pair<int, int>> pairs = TVRMBoxGrid2d(std::move(boxes), tol).MeetingPairs();
    for (auto& [a, b] : pairs) {
        a = rank[a], b = rank[b];
        if (a > b)
            std::swap(a, b);
    }
    std::sort(pairs.begin(), pairs.end());
    std::vector<TVRMPoint2d> points;
    for (const auto& [ra, rb] : pairs) {
        const int a = order[ra], b = order[rb];
        points.clear();
        const int code = IF::Intersect(lines[a].line, lines[b].line, points, tol);
        if (code < 1 || code > 3)
            continue;
        // Both lines get the very same point, so their pieces end on the same vertex after
        // merging.
        for (const TVRMPoint2d& p : points) {
            cuts[a].push_back(p);
            cuts[b].push_back(p);
        }
    }
    // End points first, so that they keep their exact coordinates where a crossing meets them.
    TVertexTable vertices(tol);
    for (const TSearchLine& l : lines)
        vertices.Find(l.line.StartPt()), vertices.Find(l.line.EndPt());
    std::vector<TEdge> edges;
    for (int i = 0; i < n; ++i) {
        const TVRMCustomLine2d& line = lines[i].line;
        std::vector<std::pair<double, TVRMPoint2d>> sorted;
        // The cuts arrive in pair order and are put in order along the line. Example: cuts at 7
        // and 3 on a line of length 10 give pieces 0 to 3, 3 to 7 and 7 to 10.
        for (const TVRMPoint2d& p : cuts[i])
            sorted.emplace_back(line.LengthAtPoint(p), p);
        std::sort(sorted.begin(), sorted.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        std::vector<TVRMPoint2d> at;
        for (const auto& s : sorted)
            at.push_back(s.second);
        for (const TVRMCustomLine2d& piece : SplitLineAt(line, at, tol)) {
            const int u = vertices.Find(piece.StartPt()), v = vertices.Find(piece.EndPt());
            // A piece whose ends merged into one vertex is dropped. The half edge code below
            // depends on this: each edge must start at a given vertex in one direction only.
            if (u != v)
                edges.push_back({u, v, piece, i, true});
        }
    }
    const int nv = vertices.Count();
    const int ne = static_cast<int>(edges.size());

    // Pieces lying on each other (overlapping lines) are kept once, on the line added first.
    {
        std::unordered_map<uint64_t, std::vector<int>> byEnds;
        for (int e = 0; e < ne; ++e) {
            // The smaller vertex goes into the high half, so pieces running in opposite directions
            // share a key: 3 to 7 and 7 to 3 both give 3 above 7.
            const uint64_t key = static_cast<uint64_t>(std::min(edges[e].u, edges[e].v)) << 32 |
                                 static_cast<uint32_t>(std::max(edges[e].u, edges[e].v));
            std::vector<int>& same = byEnds[key];
            // Equal ends alone don't make a duplicate: an arc and its chord share both ends but
            // have different middles, and both must stay.
            const TVRMPoint2d mid = edges[e].geom.MiddlePoint();
            for (int f : same)
                if (edges[f].geom.MiddlePoint().DistanceTo(mid) <= tol) {
                    edges[e].alive = false;
                    break;
                }
            if (edges[e].alive)
                same.push_back(e);
        }
    }

    // These lists aren't shortened when an edge dies, so each reader has to check alive; degree
    // holds the count of living edges.
    std::vector<std::vector<int>> adj(nv);
    for (int e = 0; e < ne; ++e)
        if (edges[e].alive)
            adj[edges[e].u].push_back(e), adj[edges[e].v].push_back(e);
    auto other = [&](int e, int v) { return edges[e].u == v ? edges[e].v : edges[e].u; };
    std::vector<int> degree(nv, 0);
    for (int v = 0; v < nv; ++v)
        degree[v] = static_cast<int>(adj[v].size());
    // Removes loose chains from their free ends inward: killing the last edge of a vertex may
    // leave its neighbour with one edge, which then joins the stack. Vertices on a closed loop
    // keep at least two edges and stop the process.
    auto prune = [&] {
        std::vector<int> stack;
        for (int v = 0; v < nv; ++v)
            if (degree[v] == 1)
                stack.push_back(v);
        while (!stack.empty()) {
            const int v = stack.back();
            stack.pop_back();
            for (int e : adj[v]) {
                if (!edges[e].alive)
                    continue;
                edges[e].alive = false;
                --degree[v];
                const int w = other(e, v);
                if (--degree[w] == 1)
                    stack.push_back(w);
            }
        }
    };
    // Dangling pieces bound nothing.
    prune();
    // Neither do bridges between closed groups (iterative lowlink search).
    {
        // disc is the order in which vertices are reached, and low the earliest such number that a
        // vertex or its descendants can get back to without the edge they came by. An explicit
        // stack replaces recursion, so long chains of walls can't exhaust the call stack.
        std::vector<int> disc(nv, -1), low(nv, 0);
        int timer = 0;
        struct TFrame {
            int v, parentEdge;
            size_t next;
        };
        std::vector<TFrame> stack;
        for (int s = 0; s < nv; ++s) {
            if (disc[s] >= 0 || degree[s] == 0)
                continue;
            disc[s] = low[s] = timer++;
            stack.push_back({s, -1, 0});
            while (!stack.empty()) {
                TFrame& f = stack.back();
                if (f.next < adj[f.v].size()) {
                    const int e = adj[f.v][f.next++];
                    // The edge is compared, not the parent vertex, so two edges between the same
                    // vertices, such as an arc and its chord, are seen as a loop and not as a
                    // bridge.
                    if (!edges[e].alive || e == f.parentEdge)
                        continue;
                    const int w = other(e, f.v);
                    if (disc[w] < 0) {
                        disc[w] = low[w] = timer++;
                        // Pushing may move the stack's storage, so f must not be used after this
                        // line.
                        stack.push_back({w, e, 0});
                    } else
                        low[f.v] = std::min(low[f.v], disc[w]);
                    continue;
                }
                const TFrame done = f;
                stack.pop_back();
                if (stack.empty())
                    continue;
                const int p = stack.back().v;
                low[p] = std::min(low[p], low[done.v]);
                // The child's side can't get back to p or above except by this edge, so it's a
                // bridge. Example: with disc[p] = 4, a low of 5 cuts the edge, while a low of 4
                // means a loop through p and keeps it.
                if (low[done.v] > disc[p]) {
                    edges[done.parentEdge].alive = false;
                    --degree[p], --degree[done.v];
                }
            }
        }
    }
    prune();

    // Half edges 2e (u to v) and 2e+1 (v to u); at each vertex the outgoing ones counter-clockwise.
    auto halfGeom = [&](int h) { return (h & 1) ? edges[h >> 1].geom.Reversed() : edges[h >> 1].geom; };
    auto tail = [&](int h) { return (h & 1) ? edges[h >> 1].v : edges[h >> 1].u; };
    auto head = [&](int h) { return (h & 1) ? edges[h >> 1].u : edges[h >> 1].v; };
    std::vector<std::vector<int>> out(nv);
    // The place of each half edge among those leaving its tail, so that the face walk can step to
    // a neighbour without searching.
    std::vector<int> position(2 * ne, -1);
    for (int v = 0; v < nv; ++v) {
        std::vector<std::pair<std::pair<double, double>, int>> keyed;
        for (int e : adj[v]) {
            if (!edges[e].alive)
                continue;
            for (int h : {2 * e, 2 * e + 1})
                if (tail(h) == v) {
                    const TVRMCustomLine2d g = halfGeom(h);
                    keyed.push_back({{g.StartDirection().Angle(), SignedCurvature(g)}, h});
                }
        }
        std::sort(keyed.begin(), keyed.end());
        for (size_t k = 0; k < keyed.size(); ++k) {
            out[v].push_back(keyed[k].second);
            position[keyed[k].second] = static_cast<int>(k);
        }
    }

    // Closed groups.
    std::vector<int> group(nv);
    std::iota(group.begin(), group.end(), 0);
    auto find = [&](int v) {
        while (group[v] != v)
            v = group[v] = group[group[v]];
        return v;
    };
    for (const TEdge& e : edges)
        if (e.alive)
            group[find(e.u)] = find(e.v);

    // Faces, each with the face on the left of its half edges.
    std::vector<char> visited(2 * ne, 0);
    std::vector<TCycle> cycles;
    for (int h0 = 0; h0 < 2 * ne; ++h0) {
        if (visited[h0] || !edges[h0 >> 1].alive)
            continue;
        TCycle c;
        int h = h0;
        while (!visited[h]) {
            visited[h] = 1;
            c.halfEdges.push_back(h);
            const int t = head(h);
            // The way back along the arriving edge is looked up at t, and the next half edge
            // clockwise from it is the sharpest left turn. Example: arriving eastward where east,
            // north and west leave as 0, 1 and 2, the way back is 2, so the walk takes 1, north.
            // Adding deg wraps place 0 round to the last.
            const int k = position[h ^ 1];
            const int deg = static_cast<int>(out[t].size());
            h = out[t][(k - 1 + deg) % deg];
        }
        // Consecutive pieces of one line make one edge.
        std::vector<int>& hs = c.halfEdges;
        auto ordinal = [&](int x) { return edges[x >> 1].ordinal; };
        size_t shift = 0;
        while (shift < hs.size() && ordinal(hs[shift]) == ordinal(hs[(shift + hs.size() - 1) % hs.size()]))
            ++shift;
        if (shift < hs.size())
            std::rotate(hs.begin(), hs.begin() + static_cast<long>(shift), hs.end());
        std::vector<TVRMVertex2d> verts;
        for (size_t i = 0; i < hs.size();) {
            size_t j = i + 1;
            // If the whole ring lies on one line, shift equals the size and the pieces stay
            // separate, since joining them would leave a ring with one vertex.
            while (j < hs.size() && ordinal(hs[j]) == ordinal(hs[i]) && shift < hs.size())
                ++j;
            const TVRMCustomLine2d first = halfGeom(hs[i]);
            // The position comes from the vertex table and not from the piece, so faces that share
            // a corner get identical coordinates.
            TVRMVertex2d vx{vertices.Point(tail(hs[i]))};
            const TVRMArcData d = first.GetArcData();
            if (d.valid) {
                // The arc kind needs the sweep of the whole joined run: two pieces of 100 degrees
                // each make one arc of 200.
                double sweep = 0.0;
                for (size_t k = i; k < j; ++k)
                    sweep += halfGeom(hs[k]).Sweep();
                vx.radius = first.Radius();
                vx.kind = GetSweepArcKind(d.sense < 0.0, sweep);
            }
            verts.push_back(vx);
            const TSearchLine& src = lines[ordinal(hs[i])];
            c.ring.edgeIndexes.push_back(src.index);
            c.ring.edgeFlags.push_back(src.flag);
            i = j;
        }
        c.ring.ring = TVRMPolygon2d(std::move(verts));
        c.area = c.ring.ring.SignArea();
        c.component = find(tail(hs.front()));
        RotateToStart(c.ring);
        cycles.push_back(std::move(c));
    }

    // Gathers every living line of a group, including those between two of its faces that the
    // group's outline doesn't touch.
    std::vector<std::vector<int>> groupLines(nv);
    for (const TEdge& e : edges)
        if (e.alive)
            groupLines[find(e.u)].push_back(lines[e.ordinal].index);
    // Links a face to its region in small. These positions hold only while small keeps its order,
    // so sorting has to wait until the holes are assigned.
    std::vector<int> smallOf(cycles.size(), -1);
    // The faces a point may stand in are those whose boxes hold it.
    std::vector<TVRMBox2d> faceBoxes(cycles.size());
    for (size_t i = 0; i < cycles.size(); ++i)
        if (cycles[i].area > 0.0)
            faceBoxes[i] = cycles[i].ring.ring.Box();
    const TVRMBoxGrid2d faceGrid(std::move(faceBoxes), tol);
    for (size_t i = 0; i < cycles.size(); ++i)
        if (cycles[i].area > 0.0) {
            smallOf[i] = static_cast<int>(small.size());
            TVRMSearchRegion2d r;
            r.outer = cycles[i].ring;
            small.push_back(std::move(r));
        }
    for (size_t i = 0; i < cycles.size(); ++i) {
        if (cycles[i].area >= 0.0)
            continue;
        TVRMSearchRegion2d r;
        r.outer = cycles[i].ring;
        // The outside loop runs clockwise, so a copy is turned round for the group outline, and
        // its start is chosen afresh. The loop itself stays clockwise for use as a hole.
        r.outer.ring.Reverse();
        std::reverse(r.outer.edgeIndexes.begin(), r.outer.edgeIndexes.end());
        std::reverse(r.outer.edgeFlags.begin(), r.outer.edgeFlags.end());
        RotateToStart(r.outer);
        r.lineIndexes = groupLines[cycles[i].component];
        SortUnique(r.lineIndexes);
        big.push_back(std::move(r));
        // A closed group standing inside a face of another group is a hole of the smallest such face.
        const TVRMPoint2d probe = cycles[i].ring.ring.GetVertex(0).pt;
        int host = -1;
        for (const int k : faceGrid.Holding(probe))
            if (cycles[k].area > 0.0 && cycles[k].component != cycles[i].component &&
                (host < 0 || cycles[k].area < cycles[host].area) &&
                PF::PointPosition(probe, cycles[k].ring.ring, tol) == 0)
                host = k;
        if (host >= 0)
            small[smallOf[host]].holes.push_back(cycles[i].ring);
    }
    // Runs after the holes are assigned, because their lines count towards the region too.
    for (TVRMSearchRegion2d& r : small) {
        r.lineIndexes = r.outer.edgeIndexes;
        for (const TVRMSearchRing2d& h : r.holes)
            r.lineIndexes.insert(r.lineIndexes.end(), h.edgeIndexes.begin(), h.edgeIndexes.end());
        SortUnique(r.lineIndexes);
    }
    // Regions can share a start vertex, as faces meeting at a corner do; the direction of the
    // first edge then decides.
    auto before = [](const TVRMSearchRegion2d& a, const TVRMSearchRegion2d& b) {
        const TVRMPoint2d& pa = a.outer.ring.GetVertex(0).pt;
        const TVRMPoint2d& pb = b.outer.ring.GetVertex(0).pt;
        if (pa.y != pb.y)
            return pa.y < pb.y;
        if (pa.x != pb.x)
            return pa.x < pb.x;
        return a.outer.ring.GetEdge(0).StartDirection().Angle() < b.outer.ring.GetEdge(0).StartDirection().Angle();
    };
    std::stable_sort(small.begin(), small.end(), before);
    std::stable_sort(big.begin(), big.end(), before);
}

TVRMSearchPoly2d::TVRMSearchPoly2d(double tol) : impl_(std::make_unique<TImpl>())
{
    impl_->tol = tol;
}

TVRMSearchPoly2d::~TVRMSearchPoly2d() = default;

void TVRMSearchPoly2d::AddLine(const TVRMCustomLine2d& line, int index, int flag)
{
    AddLine(line, index, 0.0, 0.0, flag);
}

void TVRMSearchPoly2d::AddLine(const TVRMCustomLine2d& line, int index, double leftWidth, double rightWidth, int flag)
{
    // Example: widths of 0.1 left and 0.3 right give a half width of 0.2 and a shift of 0.1
    // towards the right side.
    TSearchLine l{line, (leftWidth + rightWidth) / 2.0, index, flag};
    const double shift = (rightWidth - leftWidth) / 2.0;
    // With equal widths the line is stored exactly as given. If the offset fails, the line isn't
    // added and GetLineCount doesn't grow.
    if (shift != 0.0 && !TVRMOffsetFunc2d::Offset(line, shift, l.line))
        return;
    impl_->inputs.push_back(l);
    impl_->searched = false;
}

// Example: a thickness of 0.3 with an axis offset of 0.1 becomes widths of 0.1 and 0.2, so the
// search line moves by 0.05 and the half width is half the thickness.
void TVRMSearchPoly2d::AddWall(const TVRMCustomLine2d& line, int index, double thickness, double axisOffset, int flag)
{
    AddLine(line, index, axisOffset, thickness - axisOffset, flag);
}

// Each edge becomes a search line of its own, so corners survive although the index is shared:
// pieces are joined by line number, not by index.
void TVRMSearchPoly2d::AddPolygon(const TVRMPolygon2d& ring, int index, int flag)
{
    for (const TVRMCustomLine2d& edge : ring.GetEdges())
        AddLine(edge, index, flag);
}

// Counts stored lines, including any that Search later leaves out as not valid.
int TVRMSearchPoly2d::GetLineCount() const noexcept
{
    return static_cast<int>(impl_->inputs.size());
}

// Drops lines and results but keeps the tolerance and the auto-close mode.
void TVRMSearchPoly2d::Clear()
{
    impl_->inputs.clear();
    impl_->small.clear();
    impl_->big.clear();
    impl_->searched = false;
}

void TVRMSearchPoly2d::SetAutoCloseMode(bool on)
{
    impl_->autoClose = on;
    impl_->searched = false;
}

// The returned list belongs to this object and is refilled by the next search, so references into
// it don't outlast a change followed by a new query. The same search also fills the list for
// FindBigPolys.
const std::vector<TVRMSearchRegion2d>& TVRMSearchPoly2d::FindPolys()
{
    if (!impl_->searched)
        impl_->Search();
    return impl_->small;
}

const std::vector<TVRMSearchRegion2d>& TVRMSearchPoly2d::FindBigPolys()
{
    if (!impl_->searched)
        impl_->Search();
    return impl_->big;
}
