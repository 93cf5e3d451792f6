// General boolean of solids by corefinement of triangle meshes with exact
// constructions.
// First: the engine's exact tests and constructions are replaced before its headers use them.
#include "Host/VRM/Geometry3d/VRMExactProjection3d.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Intersections_2/Segment_2_Segment_2.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/manifoldness.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/boost/graph/helpers.h>
#include <CGAL/box_intersection_d.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"
#include "Host/VRM/Geometry3d/VRMSolidTriangles3d.h"
#include "Host/VRM/VRMHashMix.h"

namespace vrm3d {

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using EK = CGAL::Exact_predicates_exact_constructions_kernel;
using IK = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<EK::Point_3>;
using VIndex = Mesh::Vertex_index;
using FIndex = Mesh::Face_index;
// The same mesh on doubles, for the tests that ask only predicates of it (crossings): exact
// predicates on the same coordinates give the same answers, without the lazy exact numbers.
using PlainMesh = CGAL::Surface_mesh<IK::Point_3>;

struct TFaceInfo {
    int nesting = -1;
};
// Index of the solid's vertex at a triangulation vertex; -1 for a vertex the
// triangulation made itself (where constraints cross: the face is not simple).
struct TVertexInfo {
    int index = -1;
};
using Vb = CGAL::Triangulation_vertex_base_with_info_2<TVertexInfo, IK>;
using Fbi = CGAL::Triangulation_face_base_with_info_2<TFaceInfo, IK>;
using Fb = CGAL::Constrained_triangulation_face_base_2<IK, Fbi>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<IK, Tds, CGAL::Exact_predicates_tag>;

void MarkDomain(CDT& cdt, CDT::Face_handle start, int index, std::list<CDT::Edge>& border)
{
    if (start->info().nesting != -1)
        return;
    std::list<CDT::Face_handle> queue{start};
    while (!queue.empty()) {
        CDT::Face_handle fh = queue.front();
        queue.pop_front();
        if (fh->info().nesting != -1)
            continue;
        fh->info().nesting = index;
        for (int i = 0; i < 3; ++i) {
            CDT::Face_handle n = fh->neighbor(i);
            if (n->info().nesting != -1)
                continue;
            if (cdt.is_constrained(CDT::Edge(fh, i)))
                border.emplace_back(fh, i);
            else
                queue.push_back(n);
        }
    }
}

// Faces with odd nesting (inside an outer loop, outside its holes) are the face.
void MarkDomains(CDT& cdt)
{
    std::list<CDT::Edge> border;
    MarkDomain(cdt, cdt.infinite_face(), 0, border);
    while (!border.empty()) {
        CDT::Edge e = border.front();
        border.pop_front();
        CDT::Face_handle n = e.first->neighbor(e.second);
        if (n->info().nesting == -1)
            MarkDomain(cdt, n, e.first->info().nesting + 1, border);
    }
}

// For each point, the first earlier point within tol of it (itself when there
// is none): near-coincident points become one node. Non-finite points stay apart.
std::vector<int> MergeNearPoints(const std::vector<TVRMPoint3d>& points, double tol)
{
    std::vector<int> rep(points.size());
    // The cells of the points kept (the point found is the earliest one, whatever the order in
    // which the cells are read).
    std::unordered_map<std::tuple<long long, long long, long long>, std::vector<int>, TTripleHash> cells;
    cells.reserve(points.size());
    auto cell = [tol](double v) { return static_cast<long long>(std::floor(v / tol)); };
    for (size_t i = 0; i < points.size(); ++i) {
        const TVRMPoint3d& p = points[i];
        rep[i] = static_cast<int>(i);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) ||
            std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}) / tol > 1e15)
            continue;
        const long long cx = cell(p.x), cy = cell(p.y), cz = cell(p.z);
        int found = -1;
        for (long long dx = -1; dx <= 1 && found < 0; ++dx)
            for (long long dy = -1; dy <= 1 && found < 0; ++dy)
                for (long long dz = -1; dz <= 1 && found < 0; ++dz) {
                    const auto it = cells.find({cx + dx, cy + dy, cz + dz});
                    if (it == cells.end())
                        continue;
                    for (int k : it->second)
                        if (points[k].IsEqualTo(p, tol) && (found < 0 || k < found))
                            found = k;
                }
        if (found >= 0)
            rep[i] = found;
        else
            cells[{cx, cy, cz}].push_back(static_cast<int>(i));
    }
    return rep;
}

double Coordinate(const TVRMPoint3d& p, int axis)
{
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

// Where the constrained triangulation of a face of three corners, inserted in their order and
// joined by constraints, puts them in the one triangle it makes: per turn of the corners
// (clockwise, counter-clockwise) the corner at each place of the triangle. It depends on that
// turn only; learnt from the triangulation itself, so that such a face is cut without one into
// the triangle it would make.
const std::array<std::array<int, 3>, 2>& TrianglePlaces()
{
    static const std::array<std::array<int, 3>, 2> places = [] {
        std::array<std::array<int, 3>, 2> found{};
        for (int ccw = 0; ccw < 2; ++ccw) {
            const std::array<IK::Point_2, 3> corners = {IK::Point_2(0, 0), IK::Point_2(ccw ? 1 : 0, ccw ? 0 : 1),
                                                        IK::Point_2(ccw ? 0 : 1, ccw ? 1 : 0)};
            CDT cdt;
            std::vector<CDT::Vertex_handle> handles;
            for (int k = 0; k < 3; ++k) {
                handles.push_back(cdt.insert(corners[static_cast<size_t>(k)]));
                handles.back()->info().index = k;
            }
            for (size_t i = 0; i < 3; ++i)
                cdt.insert_constraint(handles[i], handles[(i + 1) % 3]);
            for (CDT::Face_handle fh : cdt.finite_face_handles())
                for (int i = 0; i < 3; ++i)
                    found[static_cast<size_t>(ccw)][static_cast<size_t>(i)] = fh->vertex(i)->info().index;
        }
        return found;
    }();
    return places;
}

}  // namespace

// The points are looked for in one of two ways. An edge whose box (widened by twice kOnEdgeTol)
// holds few points on one axis, as a short edge or one along an axis does on an axis it runs
// across, reads the points whose coordinate on that axis lies within the box, from the points
// put in order on that axis: where that run begins and ends is known at once from the places of
// the edge's corners in the order. Other edges (a long edge across a face of many corners, a fan
// of triangles) look in a tree of boxes, each box its points' own extent, and only into the boxes
// they pass near; such an edge starts from the smallest part of the tree whose points are all
// those that may lie in its box (found up from the leaf of one of its corners).
std::vector<std::pair<uint64_t, int>> NearEdgePoints(const std::vector<TVRMPoint3d>& points,
                                                     const std::vector<int>& rep, const std::vector<uint64_t>& edgeKeys)
{
    std::vector<std::pair<uint64_t, int>> found;
    std::vector<uint32_t> order;
    double scale = 0;
    for (size_t k = 0; k < points.size(); ++k) {
        const TVRMPoint3d& p = points[k];
        scale = std::max({scale, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        if (rep[k] == static_cast<int>(k))
            order.push_back(static_cast<uint32_t>(k));
    }
    if (edgeKeys.empty() || order.empty())
        return found;
    // The distance from the line within which a point may be found within kOnEdgeTol of the
    // edge, however the foot of its perpendicular and the steps below are rounded.
    const double reach = 2 * kOnEdgeTol + 1e-12 * scale;
    constexpr uint32_t kNone = 0xffffffffu;
    // An edge: its box widened by twice kOnEdgeTol, its first corner and its run.
    struct TEdge {
        uint64_t key;
        std::array<double, 3> lo, hi;
        TVRMPoint3d a;
        TVRMVector3d d;
        double len2;
    };
    const auto edgeOf = [&points](uint64_t key) {
        const TVRMPoint3d &a = points[key >> 32], &b = points[key & 0xffffffffu];
        TEdge e{key, {}, {}, a, b - a, 0};
        for (int axis = 0; axis < 3; ++axis) {
            e.lo[axis] = std::min(Coordinate(a, axis), Coordinate(b, axis)) - 2 * kOnEdgeTol;
            e.hi[axis] = std::max(Coordinate(a, axis), Coordinate(b, axis)) + 2 * kOnEdgeTol;
        }
        e.len2 = e.d.InnerProduct(e.d);
        return e;
    };
    // Point p (of index k), not a corner of the edge, lies in its box and within `reach` of its line.
    const auto near = [reach](const TEdge& e, const TVRMPoint3d& p, uint32_t k) {
        if (k == e.key >> 32 || k == (e.key & 0xffffffffu) || p.x < e.lo[0] || p.x > e.hi[0] || p.y < e.lo[1] ||
            p.y > e.hi[1] || p.z < e.lo[2] || p.z > e.hi[2])
            return false;
        const TVRMVector3d w = p - e.a, off = w - e.d * (w.InnerProduct(e.d) / e.len2);
        return off.InnerProduct(off) <= reach * reach;
    };

    // Per axis the points in order of their coordinate on it, and each point's place in that
    // order; per place, the first place whose coordinate is not below its own less twice
    // kOnEdgeTol, and the last not above its own plus twice kOnEdgeTol (as an edge's box is
    // widened: the run of places of the points within an edge's box on the axis is the first
    // place of its lower corner to the last of its higher).
    struct TPlaced {
        TVRMPoint3d p;
        uint32_t k;
    };
    std::array<std::vector<TPlaced>, 3> sorted;
    std::array<std::vector<uint32_t>, 3> place, first, last;
    const size_t n = order.size();
    for (int axis = 0; axis < 3; ++axis) {
        std::vector<TPlaced>& line = sorted[axis];
        line.reserve(n);
        for (uint32_t k : order)
            line.push_back({points[k], k});
        std::sort(line.begin(), line.end(), [axis](const TPlaced& x, const TPlaced& y) {
            const double cx = Coordinate(x.p, axis), cy = Coordinate(y.p, axis);
            return cx < cy || (cx == cy && x.k < y.k);
        });
        place[axis].assign(points.size(), kNone);
        first[axis].resize(n);
        last[axis].resize(n);
        for (uint32_t i = 0, j = 0; i < n; ++i) {
            place[axis][line[i].k] = i;
            const double from = Coordinate(line[i].p, axis) - 2 * kOnEdgeTol;
            while (Coordinate(line[j].p, axis) < from)
                ++j;
            first[axis][i] = j;
        }
        for (uint32_t i = static_cast<uint32_t>(n), j = static_cast<uint32_t>(n - 1); i-- > 0;) {
            const double to = Coordinate(line[i].p, axis) + 2 * kOnEdgeTol;
            while (Coordinate(line[j].p, axis) > to)
                --j;
            last[axis][i] = j;
        }
    }
    // Up to how many points an edge reads in a run rather than look in the tree.
    constexpr uint32_t kRun = 96;

    // The tree, made when an edge first needs it. A node holds the points' box and the part of
    // space its points are split into: every point of the tree above, not below it, lies on or
    // beyond one of `below` and `above` (without limit at the top). The points of a leaf lie
    // together in `leafPoints`.
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct TNode {
        std::array<double, 3> lo, hi;
        uint32_t first, count, left = 0, right = 0, parent = 0;
        std::array<double, 3> below{-kInf, -kInf, -kInf}, above{kInf, kInf, kInf};
    };
    constexpr uint32_t kLeaf = 8;
    std::vector<TNode> nodes;
    std::vector<TPlaced> leafPoints;
    std::vector<uint32_t> leafOf;
    const auto makeTree = [&] {
        nodes.reserve(2 * n / kLeaf + 2);
        nodes.push_back({{}, {}, 0, static_cast<uint32_t>(n)});
        leafOf.assign(points.size(), 0);
        for (size_t at = 0; at < nodes.size(); ++at) {
            const uint32_t from = nodes[at].first, count = nodes[at].count;
            std::array<double, 3> lo{}, hi{};
            for (int axis = 0; axis < 3; ++axis)
                lo[axis] = hi[axis] = Coordinate(points[order[from]], axis);
            for (uint32_t i = from + 1; i < from + count; ++i)
                for (int axis = 0; axis < 3; ++axis) {
                    const double v = Coordinate(points[order[i]], axis);
                    lo[axis] = std::min(lo[axis], v), hi[axis] = std::max(hi[axis], v);
                }
            nodes[at].lo = lo, nodes[at].hi = hi;
            if (count <= kLeaf) {
                for (uint32_t i = from; i < from + count; ++i)
                    leafOf[order[i]] = static_cast<uint32_t>(at);
                continue;
            }
            int axis = 0;
            for (int k = 1; k < 3; ++k)
                if (hi[k] - lo[k] > hi[axis] - lo[axis])
                    axis = k;
            const uint32_t half = count / 2;
            std::nth_element(order.begin() + from, order.begin() + from + half, order.begin() + from + count,
                             [&points, axis](uint32_t x, uint32_t y) {
                                 const double cx = Coordinate(points[x], axis), cy = Coordinate(points[y], axis);
                                 return cx < cy || (cx == cy && x < y);
                             });
            // The points before the split are at most its coordinate, those after it at least.
            const double split = Coordinate(points[order[from + half]], axis);
            const uint32_t parent = static_cast<uint32_t>(at);
            nodes[at].left = static_cast<uint32_t>(nodes.size());
            nodes.push_back({{}, {}, from, half, 0, 0, parent, nodes[at].below, nodes[at].above});
            nodes.back().above[axis] = split;
            nodes[at].right = static_cast<uint32_t>(nodes.size());
            nodes.push_back({{}, {}, from + half, count - half, 0, 0, parent, nodes[at].below, nodes[at].above});
            nodes.back().below[axis] = split;
        }
        leafPoints.reserve(n);
        for (uint32_t k : order)
            leafPoints.push_back({points[k], k});
    };

    std::vector<uint32_t> stack;
    for (uint64_t key : edgeKeys) {
        const TEdge e = edgeOf(key);
        if (!(e.len2 > 0))
            continue;
        const uint32_t ia = static_cast<uint32_t>(key >> 32), ib = static_cast<uint32_t>(key & 0xffffffffu);
        // The axis on which the fewest points lie within the edge's box.
        int runAxis = -1;
        uint32_t runFirst = 0, runLast = 0;
        if (place[0][ia] != kNone && place[0][ib] != kNone) {
            for (int axis = 0; axis < 3; ++axis) {
                const uint32_t pa = place[axis][ia], pb = place[axis][ib];
                const uint32_t from = first[axis][std::min(pa, pb)], to = last[axis][std::max(pa, pb)];
                if (runAxis < 0 || to - from < runLast - runFirst)
                    runAxis = axis, runFirst = from, runLast = to;
            }
        }
        if (runAxis >= 0 && runLast - runFirst < kRun) {
            const std::vector<TPlaced>& line = sorted[runAxis];
            for (uint32_t i = runFirst; i <= runLast; ++i)
                if (near(e, line[i].p, line[i].k))
                    found.emplace_back(key, static_cast<int>(line[i].k));
            continue;
        }
        if (nodes.empty())
            makeTree();
        const std::array<double, 3> from{e.a.x, e.a.y, e.a.z}, span{e.d.x, e.d.y, e.d.z};
        std::array<double, 3> inverse{};
        for (int axis = 0; axis < 3; ++axis)
            inverse[axis] = span[axis] == 0 ? 0 : 1 / span[axis];
        // Whether the edge passes within `reach` of a node's box: the part of it within the box
        // widened by `reach` on every axis is not empty.
        const auto passes = [&](const TNode& node) {
            double t0 = 0, t1 = 1;
            for (int axis = 0; axis < 3; ++axis) {
                const double lo = node.lo[axis] - reach, hi = node.hi[axis] + reach;
                if (span[axis] == 0) {
                    if (from[axis] < lo || from[axis] > hi)
                        return false;
                    continue;
                }
                double u0 = (lo - from[axis]) * inverse[axis], u1 = (hi - from[axis]) * inverse[axis];
                if (u0 > u1)
                    std::swap(u0, u1);
                t0 = std::max(t0, u0), t1 = std::min(t1, u1);
            }
            // The steps above round t by far less than the margin in `reach` covers.
            return t0 <= t1 + 1e-9;
        };
        // Up from the leaf of the edge's first corner to the node whose part of space holds the
        // edge's box with room to spare: a point of the tree elsewhere lies outside that box.
        uint32_t start = leafOf[ia];
        while (start != 0) {
            const TNode& node = nodes[start];
            bool holds = true;
            for (int axis = 0; axis < 3; ++axis)
                holds = holds && e.lo[axis] > node.below[axis] && e.hi[axis] < node.above[axis];
            if (holds)
                break;
            start = node.parent;
        }
        stack.assign(1, start);
        while (!stack.empty()) {
            const TNode& node = nodes[stack.back()];
            stack.pop_back();
            if (!passes(node))
                continue;
            if (node.count > kLeaf) {
                stack.push_back(node.right);
                stack.push_back(node.left);
                continue;
            }
            for (uint32_t i = node.first; i < node.first + node.count; ++i)
                if (near(e, leafPoints[i].p, leafPoints[i].k))
                    found.emplace_back(key, static_cast<int>(leafPoints[i].k));
        }
    }
    return found;
}

namespace {

// The triangles of a solid: every face triangulated in its plane frame, with the vertices of
// neighbouring faces that lie on its edges inserted so that the mesh has no T-junctions. With
// `merge`, vertices closer than kMergeTol become one (the robust retry). False when a face
// cannot be triangulated: non-finite coordinates, a face without area, crossing edges.
// `faceVertices` gets per face the mesh vertices on its loops; `failed` the index of the face
// that could not be triangulated (-1 for non-finite coordinates); `merged` whether `merge` made
// two vertices one.
bool Triangulate(const TVRMPolyhedron3d& solid, bool merge, TTriangles& out,
                 std::vector<std::vector<VIndex>>* faceVertices = nullptr, int* failed = nullptr,
                 bool* merged = nullptr)
{
    if (failed)
        *failed = -1;
    // The distinct corners in the order the faces give them (as GetVertices lists them), and per
    // corner of every loop of the faces, in order, its index among them.
    std::vector<TVRMPoint3d> points;
    std::vector<int> loopCorners;
    {
        std::vector<uint32_t> corners;
        if (!IndexCorners(solid, points, corners))
            return false;
        loopCorners.assign(corners.begin(), corners.end());
    }
    std::vector<int> rep(points.size());
    if (merge) {
        rep = MergeNearPoints(points, kMergeTol);
        for (int& k : loopCorners)
            k = rep[static_cast<size_t>(k)];
        for (size_t i = 0; merged && i < rep.size(); ++i)
            *merged = *merged || rep[i] != static_cast<int>(i);
    } else {
        std::iota(rep.begin(), rep.end(), 0);
    }
    std::vector<VIndex> vertices(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        if (rep[i] == static_cast<int>(i)) {
            vertices[i] = VIndex(static_cast<Mesh::size_type>(out.points.size()));
            out.points.push_back(points[i]);
        }
    // Per edge of the faces (its two corners, the lower first), the distinct points that may lie
    // on it: those within twice kOnEdgeTol of the edge's extent on every axis (a point within
    // kOnEdgeTol of the edge is, and twice that allows for the rounding of the foot of the
    // perpendicular) and near its line.
    std::vector<std::pair<uint64_t, int>> nearEdge;  // (edge, point), in order
    {
        std::vector<uint64_t> edgeKeys;
        size_t at = 0;
        for (const auto& face : solid.GetFaces())
            for (const auto& loop : face.GetLoops()) {
                for (size_t i = 0; i < loop.size(); ++i) {
                    const int ia = loopCorners[at + i], ib = loopCorners[at + (i + 1) % loop.size()];
                    if (ia != ib)
                        edgeKeys.push_back(uint64_t{static_cast<uint32_t>(std::min(ia, ib))} << 32 |
                                           static_cast<uint32_t>(std::max(ia, ib)));
                }
                at += loop.size();
            }
        SortEdgeKeys(edgeKeys, points.size());
        edgeKeys.erase(std::unique(edgeKeys.begin(), edgeKeys.end()), edgeKeys.end());
        nearEdge = NearEdgePoints(points, rep, edgeKeys);
    }
    std::sort(nearEdge.begin(), nearEdge.end());

    if (faceVertices)
        faceVertices->assign(solid.GetFaces().size(), {});
    int faceIndex = -1;
    const auto fail = [&] {
        if (failed)
            *failed = faceIndex;
        return false;
    };
    std::vector<std::array<uint32_t, 3>> made;
    std::vector<std::vector<int>> rings;  // the face's loops with the corners on their edges
    std::vector<std::pair<double, int>> inner;
    size_t loopStart = 0;  // the loop's first corner in loopCorners
    for (const auto& face : solid.GetFaces()) {
        ++faceIndex;
        std::vector<VIndex>* own = faceVertices ? &(*faceVertices)[static_cast<size_t>(faceIndex)] : nullptr;
        std::optional<TVRMBox3d> box;  // the face's box, when a corner may lie on an edge of it
        rings.resize(face.GetLoops().size());
        size_t ringIndex = 0;
        for (const auto& loop : face.GetLoops()) {
            std::vector<int>& ring = rings[ringIndex++];
            ring.clear();
            const size_t start = std::exchange(loopStart, loopStart + loop.size());
            for (size_t i = 0; i < loop.size(); ++i) {
                const int ia = loopCorners[start + i], ib = loopCorners[start + (i + 1) % loop.size()];
                const TVRMPoint3d& a = points[ia];
                const TVRMPoint3d& b = points[ib];
                ring.push_back(ia);
                const TVRMVector3d d = b - a;
                const double len2 = d.InnerProduct(d);
                if (!(len2 > 0))
                    continue;
                inner.clear();
                const uint64_t key =
                    uint64_t{static_cast<uint32_t>(std::min(ia, ib))} << 32 | static_cast<uint32_t>(std::max(ia, ib));
                for (auto near = std::lower_bound(nearEdge.begin(), nearEdge.end(), std::pair<uint64_t, int>(key, -1));
                     near != nearEdge.end() && near->first == key; ++near) {
                    const int k = near->second;
                    if (!box)
                        box = face.GetBox();
                    if (k == ia || k == ib || !box->Contains(points[k], kOnEdgeTol))
                        continue;
                    const double t = (points[k] - a).InnerProduct(d) / len2;
                    if (t > 0 && t < 1 && (a + d * t).IsEqualTo(points[k], kOnEdgeTol))
                        inner.emplace_back(t, k);
                }
                std::sort(inner.begin(), inner.end());
                for (auto [t, k] : inner)
                    ring.push_back(k);
            }
            if (own)
                for (int k : ring)
                    own->push_back(vertices[k]);
        }
        if (own) {
            std::sort(own->begin(), own->end());
            own->erase(std::unique(own->begin(), own->end()), own->end());
        }
        // The face's triangles as its rings seen in a plane (`to2d`): false when two of its
        // vertices are seen at one point, when it shows no area or when its edges cross there.
        const auto cut = [&](const auto& to2d) {
            made.clear();
            if (rings.size() == 1 && rings[0].size() == 3) {
                // A triangle (with no corner of another face on its edges): no triangulation.
                const std::vector<int>& ring = rings[0];
                std::array<IK::Point_2, 3> seen;
                for (size_t i = 0; i < 3; ++i) {
                    const TPoint2 q = to2d(points[ring[i]]);
                    seen[i] = IK::Point_2(q.x, q.y);
                }
                const CGAL::Orientation turn = CGAL::orientation(seen[0], seen[1], seen[2]);
                if (turn == CGAL::COLLINEAR)
                    return false;  // no area, or two corners at one plan point
                const std::array<int, 3>& place = TrianglePlaces()[turn == CGAL::LEFT_TURN ? 1 : 0];
                made.push_back({static_cast<uint32_t>(vertices[ring[place[0]]]),
                                static_cast<uint32_t>(vertices[ring[place[1]]]),
                                static_cast<uint32_t>(vertices[ring[place[2]]])});
                return true;
            }
            CDT cdt;
            for (const std::vector<int>& ring : rings) {
                std::vector<CDT::Vertex_handle> handles;
                for (int k : ring) {
                    const TPoint2 q = to2d(points[k]);
                    CDT::Vertex_handle vh = cdt.insert(IK::Point_2(q.x, q.y));
                    if (vh->info().index >= 0 && vh->info().index != k)
                        return false;  // two vertices of the face at one plan point
                    vh->info().index = k;
                    handles.push_back(vh);
                }
                for (size_t i = 0; i < handles.size(); ++i)
                    if (handles[i] != handles[(i + 1) % handles.size()])
                        cdt.insert_constraint(handles[i], handles[(i + 1) % handles.size()]);
            }
            if (cdt.dimension() != 2)
                return false;  // a face without area
            MarkDomains(cdt);
            for (CDT::Face_handle fh : cdt.finite_face_handles()) {
                if (fh->info().nesting % 2 != 1)
                    continue;
                const int i0 = fh->vertex(0)->info().index, i1 = fh->vertex(1)->info().index,
                          i2 = fh->vertex(2)->info().index;
                if (i0 < 0 || i1 < 0 || i2 < 0)
                    return false;  // edges of the face cross
                made.push_back({static_cast<uint32_t>(vertices[i0]), static_cast<uint32_t>(vertices[i1]),
                                static_cast<uint32_t>(vertices[i2])});
            }
            return true;
        };
        // Seen along the axis its plane runs least along. A face whose corners lie off its plane
        // (a quadrilateral given with one corner moved up or down) may show two of them at one
        // point so, or its edges crossing: it is seen square onto its plane then, as its
        // triangles would be seen.
        const TFrame frame(face.GetNormal());
        if (!cut([&frame](const TVRMPoint3d& p) { return frame.To2d(p); })) {
            const TVRMPlane3d& plane = face.GetPlane();
            bool flat = true;
            for (const std::vector<int>& ring : rings)
                for (int k : ring)
                    flat = flat && std::fabs(plane.GetDistance(points[k])) <= kOnEdgeTol;
            const TVRMVector3d& w = plane.GetNormal();
            if (flat || w.IsZeroVector(0.0))
                return fail();
            const TVRMVector3d u =
                (std::fabs(w.x) < 0.9 ? TVRMVector3d{1, 0, 0} : TVRMVector3d{0, 1, 0}).CrossProduct(w);
            const TVRMVector3d e1 = u * (1.0 / u.Length()), e2 = w.CrossProduct(e1);
            if (!cut([&e1, &e2](const TVRMPoint3d& p) { return TPoint2{p.InnerProduct(e1), p.InnerProduct(e2)}; }))
                return fail();
        }
        for (const auto& corners : made) {
            out.corners.push_back(corners);
            out.faces.push_back(faceIndex);
        }
    }
    // A triangle met again the other way round (two faces of a boolean's result that both cover
    // a sliver a rounding error wide, facing away from each other) encloses nothing: both go, and
    // its edges are no longer met by four triangles.
    // Per triangle its corners in ascending order, whether they run the other way round in it,
    // and its place: a triangle met both ways is two neighbours in that order.
    std::vector<std::tuple<std::array<uint32_t, 3>, bool, size_t>> byCorners;
    byCorners.reserve(out.corners.size());
    for (size_t k = 0; k < out.corners.size(); ++k) {
        std::array<uint32_t, 3> c = out.corners[k];
        std::rotate(c.begin(), std::min_element(c.begin(), c.end()), c.end());
        const bool turned = c[2] < c[1];
        if (turned)
            std::swap(c[1], c[2]);
        byCorners.emplace_back(c, turned, k);
    }
    std::sort(byCorners.begin(), byCorners.end());
    std::vector<char> gone(out.corners.size(), 0);
    bool any = false;
    for (size_t i = 0; i + 1 < byCorners.size(); ++i) {
        const auto& [c, turned, k] = byCorners[i];
        // The last of this triangle's one way round, and the first the other way.
        const auto& [d, otherTurned, j] = byCorners[i + 1];
        if (c == d && !turned && otherTurned) {
            gone[k] = gone[j] = 1;
            any = true;
            ++i;
        }
    }
    if (any) {
        size_t to = 0;
        for (size_t k = 0; k < out.corners.size(); ++k)
            if (!gone[k]) {
                out.corners[to] = out.corners[k];
                out.faces[to++] = out.faces[k];
            }
        out.corners.resize(to);
        out.faces.resize(to);
    }
    return true;
}

// The mesh of triangles, on exact numbers (the engine's) or on doubles (for tests that ask only
// predicates of it: exact predicates on the same corners give the same answers). False when the
// triangles make no closed surface: open, or non-manifold.
template <class TMesh>
bool Assemble(const TTriangles& triangles, TMesh& mesh)
{
    using TPoint = typename TMesh::Point;
    using TVertex = typename TMesh::Vertex_index;
    for (const TVRMPoint3d& p : triangles.points)
        mesh.add_vertex(TPoint(p.x, p.y, p.z));
    for (const auto& [i, j, k] : triangles.corners)
        if (mesh.add_face(TVertex(i), TVertex(j), TVertex(k)) == TMesh::null_face())
            return false;
    return !mesh.is_empty() && CGAL::is_closed(mesh);
}

// Closed triangle mesh of a solid (Triangulate, then Assemble). False, with nothing handed to
// the engine, when the solid does not make a closed mesh: non-finite coordinates, a face
// without area, crossing edges, an open or non-manifold surface.
bool ToMesh(const TVRMPolyhedron3d& solid, Mesh& mesh, bool merge,
            std::vector<std::vector<VIndex>>* faceVertices = nullptr, bool* merged = nullptr)
{
    TTriangles triangles;
    return Triangulate(solid, merge, triangles, faceVertices, nullptr, merged) && Assemble(triangles, mesh);
}

bool Before(const TVRMPoint3d& p, const TVRMPoint3d& q)
{
    return std::tie(p.x, p.y, p.z) < std::tie(q.x, q.y, q.z);
}

// A face whose loops each start at their lowest corner, holes in the order of those corners, on
// the plane through the outer loop's first corner.
TVRMFace3d Canonical(const TVRMVector3d& normal, std::vector<TVRMLoop3d> loops)
{
    for (auto& loop : loops)
        std::rotate(loop.begin(), std::min_element(loop.begin(), loop.end(), Before), loop.end());
    std::sort(loops.begin() + 1, loops.end(),
              [](const TVRMLoop3d& x, const TVRMLoop3d& y) { return Before(x[0], y[0]); });
    const TVRMPoint3d origin = loops[0][0];
    return TVRMFace3d(TVRMPlane3d(normal, origin), std::move(loops));
}

TVRMPoint3d ToPoint(const EK::Point_3& p)
{
    // A corner held exactly by doubles (a solid's own corner) is those doubles, as the exact
    // numbers would give them, without building them. Any other is its exact numbers rounded: how
    // close the approximation has come depends on which tests the engine needed exact answers of,
    // in an order of its own.
    const auto& a = p.approx();
    if (a.x().is_point() && a.y().is_point() && a.z().is_point())
        return {a.x().inf(), a.y().inf(), a.z().inf()};
    const auto& e = CGAL::exact(p);
    return {CGAL::to_double(e.x()), CGAL::to_double(e.y()), CGAL::to_double(e.z())};
}

// Whether four corners lie in one plane, exactly. The test is made on the doubles the corners
// are held in where every corner is held exactly by doubles (the solids' own corners, and cut
// points whose exact numbers are known and are doubles), with the same exact answer, without
// building the exact numbers of the test. A cut point not known exactly is worked out first
// where its approximation lies in the others' plane up to rounding (the exact test would work it
// out too), and once worked out it is known to the next test.
bool Coplanar(const EK::Point_3& p, const EK::Point_3& q, const EK::Point_3& r, const EK::Point_3& s)
{
    const std::array<const EK::Point_3*, 4> at{&p, &q, &r, &s};
    const auto held = [](const EK::Point_3& x, IK::Point_3& out) {
        const auto& a = x.approx();
        if (!a.x().is_point() || !a.y().is_point() || !a.z().is_point())
            return false;
        out = IK::Point_3(a.x().inf(), a.y().inf(), a.z().inf());
        return true;
    };
    const auto nearlyFlat = [&at] {
        std::array<TVRMPoint3d, 4> c;
        for (size_t i = 0; i < 4; ++i) {
            const auto& a = at[i]->approx();
            c[i] = {CGAL::to_double(a.x()), CGAL::to_double(a.y()), CGAL::to_double(a.z())};
        }
        const TVRMVector3d u = c[1] - c[0], v = c[2] - c[0], w = c[3] - c[0];
        return std::fabs(u.CrossProduct(v).InnerProduct(w)) <= 1e-9 * u.Length() * v.Length() * w.Length();
    };
    std::array<IK::Point_3, 4> d;
    std::optional<bool> flat;
    for (size_t i = 0; i < 4; ++i) {
        if (held(*at[i], d[i]))
            continue;
        if (!flat)
            flat = nearlyFlat();
        if (!*flat)
            return CGAL::coplanar(p, q, r, s);
        at[i]->exact();
        if (!held(*at[i], d[i]))
            return CGAL::coplanar(p, q, r, s);
    }
    return CGAL::coplanar(d[0], d[1], d[2], d[3]);
}

// Triangles (p, q, r) and (q, p, s) across the edge p-q that lie in one plane up to the
// rounding of earlier results (a facet whose corners came back from a corefinement as doubles):
// each far corner within kMergeTol of the other triangle's plane, the normals parallel.
bool NearlyCoplanar(const TVRMPoint3d& p, const TVRMPoint3d& q, const TVRMPoint3d& r, const TVRMPoint3d& s)
{
    const TVRMVector3d n1 = (q - p).CrossProduct(r - p), n2 = (p - q).CrossProduct(s - q);
    const double l1 = n1.Length(), l2 = n2.Length();
    if (!(l1 > 0) || !(l2 > 0))
        return false;
    const TVRMVector3d u1 = n1 * (1 / l1), u2 = n2 * (1 / l2);
    return u1.InnerProduct(u2) > 1 - 1e-12 && std::fabs(u1.InnerProduct(s - p)) <= kMergeTol &&
           std::fabs(u2.InnerProduct(r - p)) <= kMergeTol;
}

double Longest(const std::array<TVRMPoint3d, 3>& c)
{
    return std::max({(c[1] - c[0]).Length(), (c[2] - c[1]).Length(), (c[0] - c[2]).Length()});
}

// Planar faces of a corefined mesh: triangles joined across edges where they
// are coplanar with the same orientation, bounded by the edges where they
// meet other groups. Vertices where only two groups meet lie on a straight
// edge and are dropped. A group keeps the plane of its largest triangle, and
// triangles nearly coplanar join only when both lie on both groups' planes (a
// sliver between two facets of a curved surface, coplanar with each of them
// in turn, exactly or nearly, joins neither to the other). With `planesMeet`, two groups join
// only where each one's largest triangle lies on the other's plane too: two slivers along the
// edge between a member's side and its corner facet lie on both, and join the two otherwise.
// `within`, when given, holds per triangle the operand's triangle it was cut from (-1 where not
// known): two cut from one lie in its plane exactly. `points` holds each vertex's corner as
// doubles (ToPoint).
void FromMesh(const Mesh& mesh, const std::vector<TVRMPoint3d>& points, TVRMPolyhedron3d& result,
              const std::vector<int64_t>* within, bool planesMeet, bool keepLost = false)
{
    std::vector<int> parent(mesh.number_of_faces());
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    auto normalOf = [&](FIndex f) {
        auto h = mesh.halfedge(f);
        const auto& p = mesh.point(mesh.source(h));
        const auto& q = mesh.point(mesh.target(h));
        const auto& r = mesh.point(mesh.target(mesh.next(h)));
        return CGAL::cross_product(q - p, r - p);
    };
    // Per triangle its corners as doubles, from its least corner on (so its numbers do not depend
    // on which of its edges the engine made its first); per group its largest triangle (by twice
    // its area).
    std::vector<std::array<TVRMPoint3d, 3>> corners(mesh.number_of_faces());
    std::vector<std::array<Mesh::Halfedge_index, 3>> edgesOf(mesh.number_of_faces());
    std::vector<int> largest(mesh.number_of_faces());
    std::vector<double> size(mesh.number_of_faces());
    for (auto f : mesh.faces()) {
        auto h = mesh.halfedge(f);
        std::array<Mesh::Halfedge_index, 3> hs{h, mesh.next(h), mesh.next(mesh.next(h))};
        std::array<TVRMPoint3d, 3> c{points[mesh.source(hs[0])], points[mesh.source(hs[1])],
                                     points[mesh.source(hs[2])]};
        const auto first = std::min_element(c.begin(), c.end(), Before) - c.begin();
        std::rotate(c.begin(), c.begin() + first, c.end());
        std::rotate(hs.begin(), hs.begin() + first, hs.end());
        corners[f] = c, edgesOf[f] = hs;
        size[f] = (c[1] - c[0]).CrossProduct(c[2] - c[0]).Length();
        largest[f] = static_cast<int>(f);
    }
    // The engine numbers its vertices, edges and triangles in an order of its own (which may
    // change with where its memory lies): the triangles are met in the order of their corners, so
    // that the groups and the faces built from them are one result for one pair of solids.
    std::vector<int> rank(mesh.number_of_faces()), byCorners(mesh.number_of_faces());
    std::iota(byCorners.begin(), byCorners.end(), 0);
    std::sort(byCorners.begin(), byCorners.end(), [&corners](int f, int g) {
        return std::lexicographical_compare(corners[f].begin(), corners[f].end(), corners[g].begin(), corners[g].end(),
                                            Before);
    });
    for (size_t i = 0; i < byCorners.size(); ++i)
        rank[byCorners[i]] = static_cast<int>(i);
    // The larger of two triangles; of two of one size, the one with the lower corners, so that a
    // group's plane does not depend on the order in which its triangles joined.
    auto Larger = [&](int f, int g) {
        if (size[f] != size[g])
            return size[f] > size[g];
        auto sorted = [&](int t) {
            std::array<TVRMPoint3d, 3> c = corners[t];
            std::sort(c.begin(), c.end(), Before);
            return c;
        };
        const auto cf = sorted(f), cg = sorted(g);
        return std::lexicographical_compare(cf.begin(), cf.end(), cg.begin(), cg.end(), Before);
    };
    auto unitOf = [&](int f) {
        const auto& c = corners[f];
        return (c[1] - c[0]).CrossProduct(c[2] - c[0]) * (1 / size[f]);
    };
    // Both triangles within the merge distance of the group's plane, which faces their way.
    auto onGroup = [&](int root, int f, int g) {
        const int ref = largest[root];
        if (!(size[ref] > kMergeTol * Longest(corners[ref])))
            return true;  // a group of slivers has no plane of its own
        const TVRMVector3d u = unitOf(ref);
        const TVRMPoint3d& o = corners[ref][0];
        for (int t : {f, g}) {
            // A sliver's own normal is rounding noise: its corners tell.
            if (size[t] > kMergeTol * Longest(corners[t]) && u.InnerProduct(unitOf(t)) <= 0)
                return false;
            for (const auto& p : corners[t])
                if (std::fabs(u.InnerProduct(p - o)) > kMergeTol)
                    return false;
        }
        return true;
    };
    for (const int t : byCorners) {
        for (const auto h : edgesOf[t]) {
            const FIndex f(t), g = mesh.face(mesh.opposite(h));
            if (g == Mesh::null_face() || rank[f] > rank[g])
                continue;
            // Triangles of one group already are not looked at again.
            const int rf = find(static_cast<int>(f)), rg = find(static_cast<int>(g));
            if (rf == rg)
                continue;
            // In one plane first: triangles across an edge meet mostly at an angle (a member's side
            // through a wall's face), where the facing of their normals is no quick test.
            const VIndex vp = mesh.source(h), vq = mesh.target(h), vr = mesh.target(mesh.next(h)),
                         vs = mesh.target(mesh.next(mesh.opposite(h)));
            const bool cutFromOne = within && (*within)[f] >= 0 && (*within)[f] == (*within)[g];
            if (!(cutFromOne || Coplanar(mesh.point(vp), mesh.point(vq), mesh.point(vr), mesh.point(vs)) ||
                  NearlyCoplanar(points[vp], points[vq], points[vr], points[vs])) ||
                CGAL::sign(normalOf(f) * normalOf(g)) != CGAL::POSITIVE ||
                !onGroup(rf, static_cast<int>(f), static_cast<int>(g)) ||
                !onGroup(rg, static_cast<int>(f), static_cast<int>(g)) ||
                (planesMeet && (!onGroup(rf, largest[rg], largest[rg]) || !onGroup(rg, largest[rf], largest[rf]))))
                continue;
            parent[rf] = rg;
            if (Larger(largest[rf], largest[rg]))
                largest[rg] = largest[rf];
        }
    }
    // Vertices on a straight edge between exactly two groups.
    std::vector<bool> removable(mesh.number_of_vertices(), false);
    for (auto v : mesh.vertices()) {
        std::vector<int> groups;
        for (auto f : CGAL::faces_around_target(mesh.halfedge(v), mesh))
            if (f != Mesh::null_face())
                groups.push_back(find(static_cast<int>(f)));
        std::sort(groups.begin(), groups.end());
        groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
        removable[v] = groups.size() == 2;
    }
    // Vertices that rounding to doubles placed within kMergeTol of each other (a cut running
    // through a corner, or past it by a rounding error) become one node on every face alike, so
    // that the faces rebuilt from them still close; a node goes only when all its vertices may.
    // The vertices in the order of their places: the node a vertex joins is the first of those near
    // it in that order (`rep`, into `placed`).
    std::vector<int> byPlace(mesh.number_of_vertices());
    std::iota(byPlace.begin(), byPlace.end(), 0);
    std::sort(byPlace.begin(), byPlace.end(), [&points](int v, int w) { return Before(points[v], points[w]); });
    std::vector<TVRMPoint3d> placed(byPlace.size());
    for (size_t i = 0; i < byPlace.size(); ++i)
        placed[i] = points[byPlace[i]];
    const std::vector<int> placedRep = MergeNearPoints(placed, kMergeTol);
    std::vector<int> rep(byPlace.size());
    for (size_t i = 0; i < byPlace.size(); ++i)
        rep[byPlace[i]] = placedRep[i];
    std::vector<char> nodeRemovable(placed.size(), 1);
    for (auto v : mesh.vertices())
        if (!removable[v])
            nodeRemovable[rep[v]] = 0;
    std::map<int, std::vector<TEdge3>> boundary;
    for (const int t : byCorners) {
        const int g = find(t);
        for (auto h : edgesOf[t]) {
            const FIndex o = mesh.face(mesh.opposite(h));
            const int from = rep[mesh.source(h)], to = rep[mesh.target(h)];
            if (from != to && (o == Mesh::null_face() || find(static_cast<int>(o)) != g))
                boundary[g].push_back({placed[from], placed[to]});
        }
    }
    std::set<std::tuple<double, double, double>> removablePoints;
    for (size_t v = 0; v < placed.size(); ++v)
        if (placedRep[v] == static_cast<int>(v) && nodeRemovable[v])
            removablePoints.insert(std::make_tuple(placed[v].x, placed[v].y, placed[v].z));
    auto dropped = [&](const TVRMPoint3d& p) { return removablePoints.count(std::make_tuple(p.x, p.y, p.z)) > 0; };

    // The normal worked out from its corners' exact numbers: the vector normalOf gives, without
    // the engine's lazy steps towards it, each of which the engine works out under a lock.
    auto unitNormal = [&](int f) {
        const auto h = mesh.halfedge(FIndex(f));
        const auto nk =
            ExactTriangleNormal(CGAL::exact(mesh.point(mesh.source(h))), CGAL::exact(mesh.point(mesh.target(h))),
                                CGAL::exact(mesh.point(mesh.target(mesh.next(h)))));
        return TVRMVector3d(CGAL::to_double(nk.x()), CGAL::to_double(nk.y()), CGAL::to_double(nk.z())).Unit();
    };
    std::vector<TVRMFace3d> built;
    // A group as its triangles, each a face.
    const auto asTriangles = [&](int g) {
        for (const int t : byCorners) {
            if (find(t) != g)
                continue;
            TVRMLoop3d loop;
            for (auto h : edgesOf[t])
                loop.push_back(placed[rep[mesh.source(h)]]);
            const TVRMVector3d m = (loop[1] - loop[0]).CrossProduct(loop[2] - loop[0]);
            if (loop[0] == loop[1] || loop[1] == loop[2] || loop[2] == loop[0] || !(m.Length() > 0))
                continue;
            built.push_back(Canonical(unitNormal(t), {std::move(loop)}));
        }
    };
    // Per group (by its root) the area of its triangles, where the faces are checked against it.
    std::vector<double> triangleArea;
    if (keepLost) {
        triangleArea.assign(mesh.number_of_faces(), 0);
        for (const int t : byCorners)
            triangleArea[static_cast<size_t>(find(t))] += size[t] / 2;
    }
    for (auto& [g, edges] : boundary) {
        const TVRMVector3d n = unitNormal(largest[g]);
        std::vector<TVRMFace3d> faces;
        if (edges.empty())
            continue;
        if (!BuildFacesFromEdges(edges, TVRMPlane3d(n, edges[0].from), -1, faces) || faces.empty()) {
            // A group whose boundary makes no face in its plane (a sliver a rounding error wide, its
            // corners all but in line) is its triangles as they are: left out, it would leave a
            // hole, and the next boolean on the result would find no closed surface.
            asTriangles(g);
            continue;
        }
        const size_t from = built.size();
        for (auto& face : faces) {
            std::vector<TVRMLoop3d> loops;
            for (const auto& loop : face.GetLoops()) {
                TVRMLoop3d kept;
                for (const auto& p : loop)
                    if (!dropped(p))
                        kept.push_back(p);
                if (kept.size() >= 3)
                    loops.push_back(std::move(kept));
            }
            if (!loops.empty())
                built.push_back(Canonical(face.GetPlane().GetNormal(), std::move(loops)));
        }
        if (!keepLost)
            continue;
        // A group whose faces do not cover its triangles (its boundary meets itself where the
        // surface all but touches itself, two corners rounded to one place, and the loops are
        // joined there the wrong way) is its triangles.
        double faceArea = 0, length = 0;
        for (size_t i = from; i < built.size(); ++i)
            faceArea += built[i].GetArea();
        for (const TEdge3& e : edges)
            length += (e.to - e.from).Length();
        const double area = triangleArea[static_cast<size_t>(g)];
        if (std::fabs(faceArea - area) > 1e-9 * area + 10 * kMergeTol * length) {
            built.resize(from);
            asTriangles(g);
        }
    }
    // The engine meets the triangles in an order of its own: faces in the order of their first
    // corners (then normals) give one result for one pair of solids.
    std::sort(built.begin(), built.end(), [](const TVRMFace3d& f, const TVRMFace3d& g) {
        const TVRMPoint3d &p = f.GetLoop(0)[0], &q = g.GetLoop(0)[0];
        const TVRMVector3d &m = f.GetNormal(), &n = g.GetNormal();
        return std::tie(p.x, p.y, p.z, m.x, m.y, m.z) < std::tie(q.x, q.y, q.z, n.x, n.y, n.z);
    });
    result.Clear();
    for (auto& face : built)
        result.AddFace(std::move(face));
}

}  // namespace

namespace {

TVRMBox3d BoxOf(const Mesh& mesh)
{
    TVRMBox3d box;
    bool first = true;
    for (auto v : mesh.vertices()) {
        const TVRMPoint3d p = ToPoint(mesh.point(v));
        if (first)
            box = TVRMBox3d(p, p), first = false;
        else
            box.Extend(p);
    }
    return box;
}

// Moves the vertices of `mesh` that lie within kMergeTol of `other`'s surface, but not on it,
// onto it exactly: onto a vertex there, else onto an edge's line, else onto a triangle's plane.
// A face an earlier result rounded to doubles lies a hair off the neighbour's face it was cut
// along (a wall cut by one roof slab, then by the next one on the same sloped face): the
// engine would take the hair for a wedge of material that meets the rest along an edge only,
// a result it cannot give. True when a vertex moved.
bool SnapOnto(Mesh& mesh, const Mesh& other)
{
    struct TTriangle {
        std::array<EK::Point_3, 3> p;
        std::array<TVRMPoint3d, 3> d;
        TVRMBox3d box;
    };
    std::vector<TTriangle> triangles;
    triangles.reserve(other.number_of_faces());
    for (auto f : other.faces()) {
        TTriangle t;
        int i = 0;
        for (auto v : CGAL::vertices_around_face(other.halfedge(f), other)) {
            if (i < 3)
                t.p[i] = other.point(v), t.d[i] = ToPoint(t.p[i]);
            ++i;
        }
        if (i != 3)
            continue;
        t.box = TVRMBox3d(t.d[0], t.d[0]);
        t.box.Extend(t.d[1]);
        t.box.Extend(t.d[2]);
        triangles.push_back(t);
    }
    const TVRMBox3d otherBox = BoxOf(other);
    bool moved = false;
    for (auto v : mesh.vertices()) {
        const TVRMPoint3d p = ToPoint(mesh.point(v));
        if (!otherBox.Contains(p, kMergeTol))
            continue;
        std::optional<EK::Point_3> onVertex, onEdge, onPlane;
        for (const TTriangle& t : triangles) {
            if (!t.box.Contains(p, kMergeTol))
                continue;
            for (int i = 0; i < 3 && !onVertex; ++i) {
                if (t.d[i].IsEqualTo(p, kMergeTol)) {
                    if (t.p[i] != mesh.point(v))
                        onVertex = t.p[i];
                    continue;
                }
                const TVRMPoint3d &q = t.d[i], &r = t.d[(i + 1) % 3];
                const TVRMVector3d e = r - q;
                const double len2 = e.InnerProduct(e);
                const double s = len2 > 0 ? (p - q).InnerProduct(e) / len2 : -1;
                if (!onEdge && s > 0 && s < 1 && (q + e * s).IsEqualTo(p, kMergeTol) &&
                    !CGAL::collinear(t.p[i], t.p[(i + 1) % 3], mesh.point(v)))
                    onEdge = EK::Line_3(t.p[i], t.p[(i + 1) % 3]).projection(mesh.point(v));
            }
            if (onVertex || onEdge || onPlane)
                continue;
            const TVRMVector3d n = (t.d[1] - t.d[0]).CrossProduct(t.d[2] - t.d[0]);
            const double len = n.Length();
            if (!(len > 0) || std::fabs(n.InnerProduct(p - t.d[0])) / len > kMergeTol)
                continue;
            // The foot of the perpendicular inside the triangle (up to the tolerance).
            bool inside = true;
            for (int i = 0; i < 3 && inside; ++i) {
                const TVRMVector3d side = n.CrossProduct(t.d[(i + 1) % 3] - t.d[i]);
                inside = side.InnerProduct(p - t.d[i]) >= -kMergeTol * side.Length();
            }
            if (inside && CGAL::orientation(t.p[0], t.p[1], t.p[2], mesh.point(v)) != CGAL::COPLANAR)
                onPlane = EK::Plane_3(t.p[0], t.p[1], t.p[2]).projection(mesh.point(v));
        }
        if (onVertex)
            mesh.point(v) = *onVertex;
        else if (onEdge)
            mesh.point(v) = *onEdge;
        else if (onPlane)
            mesh.point(v) = *onPlane;
        moved = moved || onVertex || onEdge || onPlane;
    }
    return moved;
}

// Faces of the two solids that lie in one plane up to the rounding of their corners (a beam's top
// flush with a sloped slab's top, the pair turned in plan) are put exactly into one plane: every
// corner of such a group of faces onto the plane through three corners of its first face (a
// corner in two such planes onto their common line). Rounded, the faces' triangles cross at a
// hair's angle, and the engine builds slivers along them that make no solid.
// With `tol` kMergeTol, faces in one plane up to that: their normals parallel within a hundredth
// of it, every corner of each within it of the other's plane. With a wider `tol` (the plane
// tolerance), faces that nearly touch: their normals parallel within it, and the corners of each
// that lie within the other's box within it of the other's plane (a slab whose far corner lies a
// tenth of a micron off the line of a beam's end face, which its face nearly touches where they
// meet). Put into one plane, the two touch: the engine would leave a wedge of no thickness there,
// which touches the rest along an edge only, a result it cannot give. False when no faces of the
// two lie so (nothing moved).
bool OntoCommonPlanes(const TVRMPolyhedron3d& a, const std::vector<std::vector<VIndex>>& va, Mesh& ma,
                      const TVRMPolyhedron3d& b, const std::vector<std::vector<VIndex>>& vb, Mesh& mb, double tol)
{
    struct TFaceOf {
        const TVRMFace3d* face;
        const std::vector<VIndex>* vertices;
        Mesh* mesh;
        TVRMBox3d box;
    };
    std::vector<TFaceOf> faces;
    for (size_t i = 0; i < a.GetFaces().size(); ++i)
        faces.push_back({&a.GetFaces()[i], &va[i], &ma, a.GetFaces()[i].GetBox()});
    const size_t na = faces.size();
    for (size_t j = 0; j < b.GetFaces().size(); ++j)
        faces.push_back({&b.GetFaces()[j], &vb[j], &mb, b.GetFaces()[j].GetBox()});
    const bool nearly = tol > kMergeTol;
    const auto within = [tol, nearly](const TFaceOf& f, const TFaceOf& g) {
        const TVRMPlane3d& plane = f.face->GetPlane();
        for (VIndex v : *g.vertices) {
            const TVRMPoint3d p = ToPoint(g.mesh->point(v));
            if ((!nearly || f.box.Contains(p, tol)) && std::fabs(plane.GetDistance(p)) > tol)
                return false;
        }
        return true;
    };
    // Groups of faces of a and b in one plane (a face of one solid with one or more of the other).
    std::vector<size_t> group(faces.size());
    std::iota(group.begin(), group.end(), 0);
    const auto root = [&group](size_t i) {
        while (group[i] != i)
            i = group[i] = group[group[i]];
        return i;
    };
    bool any = false;
    for (size_t i = 0; i < na; ++i)
        for (size_t j = na; j < faces.size(); ++j) {
            const TFaceOf &f = faces[i], &g = faces[j];
            if (!f.box.Meets(g.box, tol) ||
                f.face->GetNormal().CrossProduct(g.face->GetNormal()).Length() > (nearly ? tol : tol * 1e-2) ||
                !within(f, g) || !within(g, f))
                continue;
            group[root(j)] = root(i);
            any = true;
        }
    if (!any)
        return false;
    // One exact plane per group: through the first corner of its faces of a, the corner of those
    // faces farthest from it and the one that makes the largest triangle with them (a group may
    // hold a sliver of a's face beside the rest of it, whose own corners tilt their plane).
    std::map<size_t, EK::Plane_3> planes;
    std::map<size_t, std::vector<VIndex>> groupCorners;
    for (size_t i = 0; i < na; ++i) {
        const size_t r = root(i);
        bool grouped = r != i;
        for (size_t j = na; j < faces.size() && !grouped; ++j)
            grouped = root(j) == r;
        if (grouped) {
            std::vector<VIndex>& corners = groupCorners[r];
            corners.insert(corners.end(), faces[i].vertices->begin(), faces[i].vertices->end());
        }
    }
    for (const auto& [r, corners] : groupCorners) {
        if (corners.size() < 3)
            continue;
        const TVRMPoint3d p0 = ToPoint(ma.point(corners[0]));
        size_t k1 = 1, k2 = 2;
        double far = -1, area = -1;
        for (size_t k = 1; k < corners.size(); ++k)
            if (const double d = ToPoint(ma.point(corners[k])).DistanceTo(p0); d > far)
                far = d, k1 = k;
        const TVRMPoint3d p1 = ToPoint(ma.point(corners[k1]));
        for (size_t k = 1; k < corners.size(); ++k)
            if (const double s = (p1 - p0).CrossProduct(ToPoint(ma.point(corners[k])) - p0).Length(); s > area)
                area = s, k2 = k;
        if (!(area > 0) || k2 == k1)
            continue;
        planes.emplace(r, EK::Plane_3(ma.point(corners[0]), ma.point(corners[k1]), ma.point(corners[k2])));
    }
    // Each corner onto the planes of its groups.
    std::map<std::pair<Mesh*, VIndex>, std::vector<size_t>> cornerPlanes;
    for (size_t i = 0; i < faces.size(); ++i)
        if (const size_t r = root(i); planes.count(r))
            for (VIndex v : *faces[i].vertices) {
                std::vector<size_t>& own = cornerPlanes[{faces[i].mesh, v}];
                if (std::find(own.begin(), own.end(), r) == own.end())
                    own.push_back(r);
            }
    for (auto& [at, own] : cornerPlanes) {
        auto& point = at.first->point(at.second);
        if (own.size() == 1) {
            point = planes.at(own[0]).projection(point);
            continue;
        }
        // On two planes: onto their common line. On three or more (a corner of an arch's facet
        // on the face of the wall, both solids' faces there put into one plane each): onto the
        // point where the first three of them that meet in one point meet, the same point for
        // the corners of both solids there, so that every face through the corner stays in its
        // plane. Left where it is when they meet in no point near it.
        std::sort(own.begin(), own.end());
        const auto common = CGAL::intersection(planes.at(own[0]), planes.at(own[1]));
        const auto* line = common ? boost::get<EK::Line_3>(&*common) : nullptr;
        if (!line)
            continue;
        if (own.size() == 2) {
            point = line->projection(point);
            continue;
        }
        for (size_t k = 2; k < own.size(); ++k) {
            const auto meet = CGAL::intersection(*line, planes.at(own[k]));
            const auto* corner = meet ? boost::get<EK::Point_3>(&*meet) : nullptr;
            if (!corner)
                continue;
            if (ToPoint(*corner).IsEqualTo(ToPoint(point), tol))
                point = *corner;
            break;
        }
    }
    return true;
}

// Every face of a mesh is a cycle of halfedges that comes back to its start (the engine given
// a surface it cannot take may leave one that does not, and a walk round it would not end).
bool FacesClose(const Mesh& mesh)
{
    const size_t limit = mesh.number_of_halfedges();
    for (auto f : mesh.faces()) {
        const auto start = mesh.halfedge(f);
        if (start == Mesh::null_halfedge())
            return false;
        size_t steps = 0;
        auto h = start;
        do {
            if (++steps > limit || mesh.face(h) != f)
                return false;
            h = mesh.next(h);
        } while (h != start);
    }
    return true;
}

// Whether a closed mesh folds back on itself somewhere: two triangles across an edge facing
// away from each other, each within kMergeTol of the other's plane (a fin of no thickness, or a
// face doubled back over its neighbour). Faces of two solids a hair out of one plane (corners
// rounded far from the origin) leave such folds where the engine cuts the one by the other;
// the next boolean on the solid rebuilt from them cannot take it.
bool Folds(const TTriangles& triangles)
{
    // Each edge once, by its corners (the lower first), with the triangle on either side.
    std::vector<std::pair<uint64_t, uint32_t>> edges;
    edges.reserve(3 * triangles.corners.size());
    for (size_t t = 0; t < triangles.corners.size(); ++t)
        for (int i = 0; i < 3; ++i) {
            const uint32_t v = triangles.corners[t][i], w = triangles.corners[t][(i + 1) % 3];
            edges.emplace_back(uint64_t{std::min(v, w)} << 32 | std::max(v, w), static_cast<uint32_t>(t));
        }
    std::sort(edges.begin(), edges.end());
    const auto other = [&triangles](uint32_t t, uint64_t edge) {
        for (uint32_t v : triangles.corners[t])
            if (v != edge >> 32 && v != (edge & 0xffffffffu))
                return triangles.points[v];
        return triangles.points[triangles.corners[t][0]];
    };
    for (size_t k = 0; k + 1 < edges.size(); ++k) {
        const uint64_t edge = edges[k].first;
        if (edges[k + 1].first != edge)
            continue;
        const TVRMPoint3d& p = triangles.points[edge >> 32];
        const TVRMVector3d q = triangles.points[edge & 0xffffffffu] - p, r = other(edges[k].second, edge) - p,
                           s = other(edges[k + 1].second, edge) - p;
        const TVRMVector3d n1 = q.CrossProduct(r), n2 = s.CrossProduct(q);
        const double l1 = n1.Length(), l2 = n2.Length();
        if (l1 > 0 && l2 > 0 && n1.InnerProduct(n2) < 0 && std::fabs(n1.InnerProduct(s)) <= kMergeTol * l1 &&
            std::fabs(n2.InnerProduct(r)) <= kMergeTol * l2)
            return true;
    }
    return false;
}

// The solid rebuilt from the engine's triangles holds their volume: faces joined across
// triangles that only nearly share a plane (the operands' faces meeting at a hair's angle)
// can bound something else, and such a result is not taken. Held to within its faces moved by
// ten times the merge distance, a billionth of the volume, and 1e-5 mm3 (the faces of a fin a few
// thousandths of a millimetre thick, made from corners some of which round to one point).
bool SameMeasure(const Mesh& mesh, const std::vector<TVRMPoint3d>& points, const TVRMPolyhedron3d& solid)
{
    double volume = 0, area = 0;
    bool first = true;
    TVRMPoint3d origin;
    for (auto f : mesh.faces()) {
        std::array<TVRMPoint3d, 3> c;
        int i = 0;
        for (auto v : CGAL::vertices_around_face(mesh.halfedge(f), mesh))
            if (i < 3)
                c[i++] = points[v];
        if (first)
            origin = c[0], first = false;
        const TVRMVector3d p = c[0] - origin, q = c[1] - origin, r = c[2] - origin;
        volume += p.InnerProduct(q.CrossProduct(r)) / 6;
        area += (c[1] - c[0]).CrossProduct(c[2] - c[0]).Length() / 2;
    }
    return std::fabs(PlanarMeasure(solid).volume - volume) <= 1e-6 * area + 1e-9 * std::fabs(volume) + 1e-5;
}

// The closed triangle mesh of a solid as it is (nothing merged), and whether the whole of its
// surface was found to cross itself nowhere. Never changed once made: it is shared by threads.
struct TSolidMesh {
    TTriangles triangles;
    bool clean = false;
};

// The triangle meshes of the solids met last (a steel member given by its triangles, taken off
// wall after wall; a wall's result, the next deduction's operand), shared by all threads: the
// mesh of a solid whose faces are the same bit for bit is not triangulated again, and a solid
// the reader found to cross itself nowhere is not looked at for crossings again. Only solids
// of many faces are kept; bounded by entries and by faces held.
class TKeptMeshes {
public:
    static TKeptMeshes& Instance()
    {
        static TKeptMeshes kept;
        return kept;
    }
    static constexpr size_t kMinFaces = kMeshFaces;
    std::shared_ptr<const TSolidMesh> Find(const TVRMPolyhedron3d& solid, uint64_t hash)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->hash == hash && SameFaces(*it->solid, solid)) {
                entries_.splice(entries_.begin(), entries_, it);
                return it->mesh;
            }
        return nullptr;
    }
    // Keeps the mesh (a clean one in place of one not known to be).
    void Keep(const TVRMPolyhedron3d& solid, uint64_t hash, std::shared_ptr<const TSolidMesh> mesh)
    {
        const size_t faces = solid.GetFaces().size();
        if (faces < kMinFaces || faces > kMaxFaces / 4)
            return;
        auto copy = std::make_shared<const TVRMPolyhedron3d>(solid);
        std::list<TEntry> dropped;
        const std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->hash == hash && SameFaces(*it->solid, solid)) {
                if (mesh->clean)
                    it->mesh = std::move(mesh);
                return;
            }
        faces_ += faces;
        entries_.push_front({hash, std::move(copy), std::move(mesh)});
        while (entries_.size() > kMaxEntries || faces_ > kMaxFaces) {
            faces_ -= entries_.back().solid->GetFaces().size();
            dropped.splice(dropped.begin(), entries_, std::prev(entries_.end()));
        }
    }
    void Clear()
    {
        std::list<TEntry> dropped;
        const std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(entries_);
        faces_ = 0;
    }

private:
    struct TEntry {
        uint64_t hash;
        std::shared_ptr<const TVRMPolyhedron3d> solid;
        std::shared_ptr<const TSolidMesh> mesh;
    };
    static constexpr size_t kMaxEntries = 256, kMaxFaces = 400000;
    std::mutex mutex_;
    std::list<TEntry> entries_;  // the last used first
    size_t faces_ = 0;
};

// The mesh of a solid as it is, kept or made (and kept); nil when the solid makes no closed mesh.
std::shared_ptr<const TSolidMesh> MeshOf(const TVRMPolyhedron3d& solid, uint64_t hash)
{
    TKeptMeshes& kept = TKeptMeshes::Instance();
    const bool keep = solid.GetFaces().size() >= TKeptMeshes::kMinFaces;
    if (keep)
        if (auto found = kept.Find(solid, hash))
            return found;
    auto made = std::make_shared<TSolidMesh>();
    PlainMesh check;
    if (!Triangulate(solid, false, made->triangles) || !Assemble(made->triangles, check))
        return nullptr;
    // A steel member read through its section is known clean without the reader keeping its mesh.
    // Any other solid kept is looked at whole once, as the reader looks at a solid, not near the
    // other operand in each boolean it meets: a member given by its triangles is placed anew from
    // the solid read (its faces named), and each of its ends meets a column.
    made->clean = keep && (MemberCrossesNowhere(solid, ExactTurn) || TrianglesCrossNowhere(made->triangles));
    if (keep)
        kept.Keep(solid, hash, made);
    return made;
}

// The boxes of the faces and of the edges of a solid met by another one (CrossesNear).
struct TOtherBoxes {
    std::vector<CGAL::Bbox_3> faces, edges;
};

// The boxes straight from a solid's triangles (its mesh closed when it was made).
TOtherBoxes BoxesOf(const TTriangles& triangles)
{
    TOtherBoxes out;
    const auto box = [&triangles](uint32_t v) {
        const TVRMPoint3d& p = triangles.points[v];
        return CGAL::Bbox_3(p.x, p.y, p.z, p.x, p.y, p.z);
    };
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    edges.reserve(3 * triangles.corners.size());
    out.faces.reserve(triangles.corners.size());
    for (const auto& c : triangles.corners) {
        out.faces.push_back(box(c[0]) + box(c[1]) + box(c[2]));
        for (int i = 0; i < 3; ++i)
            edges.push_back(std::minmax(c[i], c[(i + 1) % 3]));
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    out.edges.reserve(edges.size());
    for (const auto& [v, w] : edges)
        out.edges.push_back(box(v) + box(w));
    return out;
}

// The boxes of an exact surface: each corner's box holds its exact numbers.
TOtherBoxes BoxesOf(const Mesh& mesh)
{
    TOtherBoxes out;
    out.faces.reserve(mesh.number_of_faces());
    for (auto f : mesh.faces()) {
        const auto h = mesh.halfedge(f);
        out.faces.push_back(mesh.point(mesh.source(h)).bbox() + mesh.point(mesh.target(h)).bbox() +
                            mesh.point(mesh.target(mesh.next(h))).bbox());
    }
    out.edges.reserve(mesh.number_of_edges());
    for (auto e : mesh.edges()) {
        const auto h = mesh.halfedge(e);
        out.edges.push_back(mesh.point(mesh.source(h)).bbox() + mesh.point(mesh.target(h)).bbox());
    }
    return out;
}

// Whether the faces of `mesh` that the engine looks at for crossings when told to (those whose
// box meets the box of an edge of the other solid, and those on either side of an edge whose box
// meets the box of a face of it) cross themselves; a face without area among them counts as a
// crossing, as it does for the engine.
bool CrossesNear(const TTriangles& own, const TOtherBoxes& others)
{
    PlainMesh mesh;
    if (!Assemble(own, mesh))
        return true;
    // Boxes are sorted by the search through pointers to them: a box's identity is its address,
    // which must not move while the boxes are sorted.
    using TBox = CGAL::Box_intersection_d::Box_with_info_d<double, 3, PlainMesh::Halfedge_index,
                                                           CGAL::Box_intersection_d::ID_FROM_BOX_ADDRESS>;
    struct TBoxes {
        std::vector<TBox> boxes;
        std::vector<const TBox*> pointers;
        void Add(const CGAL::Bbox_3& box, PlainMesh::Halfedge_index h) { boxes.emplace_back(box, h); }
        std::vector<const TBox*>& Pointers()
        {
            for (const TBox& b : boxes)
                pointers.push_back(&b);
            return pointers;
        }
    };
    auto faceBoxes = [](const PlainMesh& m, TBoxes& out) {
        out.boxes.reserve(m.number_of_faces());
        for (auto f : m.faces()) {
            const auto h = m.halfedge(f);
            out.Add(m.point(m.source(h)).bbox() + m.point(m.target(h)).bbox() + m.point(m.target(m.next(h))).bbox(), h);
        }
    };
    auto edgeBoxes = [](const PlainMesh& m, TBoxes& out) {
        out.boxes.reserve(m.number_of_edges());
        for (auto e : m.edges()) {
            const auto h = m.halfedge(e);
            out.Add(m.point(m.source(h)).bbox() + m.point(m.target(h)).bbox(), h);
        }
    };
    TBoxes ownFaces, ownEdges, otherFaces, otherEdges;
    faceBoxes(mesh, ownFaces), edgeBoxes(mesh, ownEdges);
    otherFaces.boxes.reserve(others.faces.size());
    for (const auto& b : others.faces)
        otherFaces.Add(b, PlainMesh::Halfedge_index());
    otherEdges.boxes.reserve(others.edges.size());
    for (const auto& b : others.edges)
        otherEdges.Add(b, PlainMesh::Halfedge_index());
    // The faces looked at, in the order of their numbers.
    std::vector<char> isLooked(mesh.number_of_faces(), 0);
    auto search = [](std::vector<const TBox*>& faces, std::vector<const TBox*>& edges, auto&& found) {
        const auto cutoff =
            2 * static_cast<std::ptrdiff_t>(std::sqrt(static_cast<double>(faces.size() + edges.size())));
        CGAL::box_intersection_d(faces.begin(), faces.end(), edges.begin(), edges.end(), found, cutoff);
    };
    search(ownFaces.Pointers(), otherEdges.Pointers(),
           [&](const TBox* f, const TBox*) { isLooked[mesh.face(f->info())] = 1; });
    search(otherFaces.Pointers(), ownEdges.Pointers(), [&](const TBox*, const TBox* e) {
        for (auto h : {e->info(), mesh.opposite(e->info())})
            if (!mesh.is_border(h))
                isLooked[mesh.face(h)] = 1;
    });
    std::vector<PlainMesh::Face_index> looked;
    for (auto f : mesh.faces())
        if (isLooked[f])
            looked.push_back(f);
    return !looked.empty() && PMP::does_self_intersect(looked, mesh);
}

// Per triangle of the engine's result, the operand's triangle it was cut from: the triangles of
// each operand are numbered (a's, then b's), a triangle the engine cuts into pieces through a
// triangulation hands its number on to them, and a result triangle takes the number of the one
// it was copied from. A piece made otherwise is not known (-1).
class TCutFrom : public PMP::Corefinement::Default_visitor<Mesh> {
public:
    struct TState {
        const Mesh* a = nullptr;
        std::array<std::vector<int64_t>, 2> operand;  // per triangle of a, of b
        int64_t splitting = -1;
        std::vector<int64_t> result;
    };
    explicit TCutFrom(TState& state) : state_(&state) {}
    static void Start(TState& state, const Mesh& a, const Mesh& b)
    {
        state.a = &a;
        state.operand[0].assign(a.number_of_faces(), 0);
        std::iota(state.operand[0].begin(), state.operand[0].end(), int64_t{0});
        state.operand[1].assign(b.number_of_faces(), 0);
        std::iota(state.operand[1].begin(), state.operand[1].end(), static_cast<int64_t>(a.number_of_faces()));
    }
    void before_subface_creations(FIndex split, Mesh& mesh) { state_->splitting = Of(split, mesh); }
    void after_subface_created(FIndex made, Mesh& mesh) { Set(Own(mesh), made, state_->splitting); }
    void after_face_copy(FIndex from, const Mesh& mesh, FIndex made, Mesh&)
    {
        Set(state_->result, made, Of(from, mesh));
    }

private:
    std::vector<int64_t>& Own(const Mesh& mesh) const { return state_->operand[&mesh == state_->a ? 0 : 1]; }
    int64_t Of(FIndex f, const Mesh& mesh) const
    {
        const std::vector<int64_t>& own = Own(mesh);
        const auto i = static_cast<size_t>(f);
        return i < own.size() ? own[i] : -1;
    }
    static void Set(std::vector<int64_t>& own, FIndex f, int64_t value)
    {
        const auto i = static_cast<size_t>(f);
        if (own.size() <= i)
            own.resize(i + 1, -1);
        own[i] = value;
    }
    TState* state_;
};

}  // namespace

struct TExactSurface {
    Mesh mesh;
};

namespace {

// The exact surface a solid carries; nil for none.
const TExactSurface* ExactOf(const TVRMPolyhedron3d& solid)
{
    const TSolidCache* cache = CacheOf(solid).get();
    return cache ? cache->exact.get() : nullptr;
}

// What a try of the engine changed of the two solids' meshes as they are given: whether merging
// made two vertices one, whether a vertex was put onto the other's surface, and the tolerance of
// the faces put into one plane (0 when none were).
struct TTryInput {
    bool exact = false;  // an operand given as the surface the engine built it as
    bool merged = false, snapped = false;
    double planes = 0;
    bool nudged = false;
    bool mended = false;  // an operand's triangles mended (MendTriangles)
    bool operator==(const TTryInput&) const = default;
};

// The merged triangles of a solid into `mesh` (`merged` telling whether merging made two corners
// one), mended where they do not close (MendTriangles: rims a hair apart sewn, gaps up to twice
// the length tolerance wide filled; `mended` telling so). The plan booleans drop a ring up to the
// tolerance wide (twice its area over its perimeter); the sliver between an edge and a corner up
// to 2.5 tolerances off it, kept by one layer of a cut on plans and dropped by the cap over it, is
// up to 1.25 wide so.
bool ToMendedMesh(const TVRMPolyhedron3d& solid, Mesh& mesh, bool& merged, bool& mended)
{
    TTriangles triangles;
    if (!Triangulate(solid, true, triangles, nullptr, nullptr, &merged))
        return false;
    if (!TrianglesClose(triangles)) {
        if (!MendTriangles(triangles, 2 * CVRMEpsilon))
            return false;
        mended = true;
    }
    return Assemble(triangles, mesh);
}

// The engine's result of a try into `result`. False when it fails, and, with nothing handed to
// the engine, when the meshes it would be given are those of an earlier try in `repeats` (whose
// result would be this one's again, already found not to do). `asTriangles` tells a result with
// some of its faces given as the engine's triangles.
bool CorefineOnce(const TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, int kind, const TKeptBooleans::TKey& key,
                  bool exact, bool merge, bool snap, double planes, bool nudge, bool mend,
                  const std::vector<TTryInput>& repeats, TTryInput& input, TVRMPolyhedron3d& result,
                  std::shared_ptr<TExactSurface>& surface, bool& asTriangles)
{
    try {
        Mesh ma, mb, out;
        std::vector<std::vector<VIndex>> va, vb;
        // The engine takes surfaces that do not cross themselves: told to, it looks for a
        // crossing among the faces that meet the other solid (facets of a very flat arc folded
        // over each other, a face bent out of its plane) and throws, refusing the pair. Solids
        // read from a model were refused on reading if they cross themselves anywhere: such a
        // solid as it is is not looked at again. The faces of any other that the engine would
        // look at are looked at here, on doubles with exact tests (the same answers, without
        // the exact numbers the engine builds for them), and the engine is told not to look.
        // Merged or moved, both solids are looked at by the engine.
        // A solid the engine built carries the surface it was built as (the engine's own numbers,
        // which cross themselves nowhere): the engine is given that surface, not one made again
        // from the faces' rounded corners, which may fold where a face of the solid came a hair
        // from a face of the other operand it was cut by.
        bool look = true;
        if (!merge) {
            const TExactSurface* ea = exact ? ExactOf(a) : nullptr;
            const TExactSurface* eb = exact ? ExactOf(b) : nullptr;
            input.exact = ea || eb;
            const std::shared_ptr<const TSolidMesh> ka = ea ? nullptr : MeshOf(a, key.a);
            const std::shared_ptr<const TSolidMesh> kb = eb ? nullptr : MeshOf(b, key.b);
            if ((!ea && (!ka || !Assemble(ka->triangles, ma))) || (!eb && (!kb || !Assemble(kb->triangles, mb))))
                return false;
            if (ea)
                ma = ea->mesh;
            if (eb)
                mb = eb->mesh;
            const auto boxes = [](const TExactSurface* e, const TSolidMesh* k) {
                return e ? BoxesOf(e->mesh) : BoxesOf(k->triangles);
            };
            if ((kb && !kb->clean && CrossesNear(kb->triangles, boxes(ea, ka.get()))) ||
                (ka && !ka->clean && CrossesNear(ka->triangles, boxes(eb, kb.get()))))
                return false;
            look = false;
        } else if (mend) {
            // Merged as below (on no common planes), and mended where that does not close. With
            // `exact`, a solid the engine built is given as the surface it built it as: a slab an
            // earlier cut on plans left with two corners a rounding error apart, less a beam whose
            // faces made from its surface's rounded corners fold where it was cut at another
            // beam's end.
            const TExactSurface* ea = exact ? ExactOf(a) : nullptr;
            const TExactSurface* eb = exact ? ExactOf(b) : nullptr;
            input.exact = ea || eb;
            if (ea)
                ma = ea->mesh;
            else if (!ToMendedMesh(a, ma, input.merged, input.mended))
                return false;
            if (eb)
                mb = eb->mesh;
            else if (!ToMendedMesh(b, mb, input.merged, input.mended))
                return false;
        } else if (!ToMesh(a, ma, merge, planes > 0 ? &va : nullptr, &input.merged) ||
                   !ToMesh(b, mb, merge, planes > 0 ? &vb : nullptr, &input.merged)) {
            return false;
        }
        if (planes > 0 && OntoCommonPlanes(a, va, ma, b, vb, mb, planes))
            input.planes = planes;
        if (snap) {
            input.snapped = SnapOnto(ma, mb);
            input.snapped = SnapOnto(mb, ma) || input.snapped;
        }
        if (nudge) {
            // Ten times the merge distance, so that no corner moved comes back onto where it was
            // when the faces are made from the result; along no axis nor diagonal a model draws.
            const double k = 10 * kMergeTol / std::sqrt(83.0);
            const EK::Vector_3 by(3 * k, 5 * k, 7 * k);
            for (const auto v : mb.vertices())
                mb.point(v) = mb.point(v) + by;
            input.nudged = true;
        }
        if (std::find(repeats.begin(), repeats.end(), input) != repeats.end())
            return false;
        TCutFrom::TState cutFrom;
        TCutFrom::Start(cutFrom, ma, mb);
        const auto np = CGAL::parameters::throw_on_self_intersection(look);
        const auto npa = CGAL::parameters::throw_on_self_intersection(look).visitor(TCutFrom(cutFrom));
        bool ok = false;
        switch (kind) {
            case 0:
                ok = PMP::corefine_and_compute_intersection(ma, mb, out, npa, np);
                break;
            case 1:
                ok = PMP::corefine_and_compute_union(ma, mb, out, npa, np);
                break;
            case 2:
                ok = PMP::corefine_and_compute_difference(ma, mb, out, npa, np);
                break;
            default:
                return false;
        }
        if (!ok || !FacesClose(out))
            return false;
        cutFrom.result.resize(out.number_of_faces(), -1);
        // Faces joined across two planes bound something else than the triangles do: the faces
        // are made again, each group on one plane; and then with a group whose faces do not cover
        // its triangles given as those triangles, a result taken only where no try gives one
        // made of faces alone (`asTriangles`).
        asTriangles = false;
        std::vector<TVRMPoint3d> corners(out.number_of_vertices());
        for (auto v : out.vertices())
            corners[v] = ToPoint(out.point(v));
        FromMesh(out, corners, result, &cutFrom.result, false);
        if (!SameMeasure(out, corners, result)) {
            FromMesh(out, corners, result, &cutFrom.result, true);
            if (!SameMeasure(out, corners, result)) {
                FromMesh(out, corners, result, &cutFrom.result, true, true);
                if (!SameMeasure(out, corners, result))
                    return false;
                asTriangles = true;
            }
        }
        RestoreOrigins(result, a, b, kind);
        // A surface that meets itself at a corner (two fans of triangles about one vertex, where
        // a cut runs through an edge of the solid: a column less one of two beams framing into it
        // at one level; or two corners of the engine's at one place, where a beam less a piece
        // of itself touches itself) is given a corner per fan, each moved ten times the merge
        // distance into its own fan, so that the fans no longer touch: the engine takes it again
        // so (given two corners at one place, it fails or crashes where it cuts the faces about
        // them).
        surface.reset();
        // A corner given per fan is a new vertex after the others (where no vertex was removed
        // before, none is reused): the corners rounded above stay theirs.
        const size_t rounded = out.has_garbage() ? 0 : corners.size();
        PMP::duplicate_non_manifold_vertices(out);
        // The corners in an order of their places, not the engine's own.
        std::vector<VIndex> vs(out.vertices().begin(), out.vertices().end());
        std::vector<TVRMPoint3d> at = std::move(corners);
        at.resize(out.number_of_vertices());
        for (const auto v : vs)
            if (v >= rounded)
                at[v] = ToPoint(out.point(v));
        const auto byPlace = [&](VIndex x, VIndex y) {
            if (at[x] == at[y])
                return CGAL::compare_xyz(out.point(x), out.point(y)) == CGAL::SMALLER;
            return Before(at[x], at[y]);
        };
        std::sort(vs.begin(), vs.end(), byPlace);
        // A corner with no way into its fan, or fans that meet once moved, and the surface is not
        // kept.
        std::vector<std::pair<VIndex, TVRMVector3d>> moves;
        bool apart = true;
        for (size_t i = 0; i < vs.size();) {
            size_t j = i + 1;  // past the corners at vs[i]'s place
            while (j < vs.size() && at[vs[j]] == at[vs[i]] && out.point(vs[j]) == out.point(vs[i]))
                ++j;
            for (size_t k = i; j > i + 1 && k < j; ++k) {  // two corners or more at one place
                const VIndex v = vs[k];
                TVRMVector3d towards(0, 0, 0);
                for (const auto u : CGAL::vertices_around_target(out.halfedge(v), out))
                    towards = towards + (at[u] - at[v]);
                const double length = towards.Length();
                if (length > 0)
                    moves.emplace_back(v, towards * (10 * kMergeTol / length));
                else
                    apart = false;
            }
            i = j;
        }
        std::vector<FIndex> fans;
        for (const auto& [v, by] : moves) {
            out.point(v) = out.point(v) + EK::Vector_3(by.x, by.y, by.z);
            for (const auto f : CGAL::faces_around_target(out.halfedge(v), out))
                if (f != Mesh::null_face())
                    fans.push_back(f);
        }
        std::sort(fans.begin(), fans.end());
        fans.erase(std::unique(fans.begin(), fans.end()), fans.end());
        if (apart && (fans.empty() || !PMP::does_self_intersect(fans, out)) && CGAL::is_valid_polygon_mesh(out)) {
            if (!moves.empty()) {
                for (const auto& [v, by] : moves)
                    at[v] = ToPoint(out.point(v));
                std::sort(vs.begin(), vs.end(), byPlace);
            }
            std::vector<uint32_t> place(out.number_of_vertices());
            for (size_t i = 0; i < vs.size(); ++i)
                place[vs[i]] = static_cast<uint32_t>(i);
            std::vector<std::array<uint32_t, 3>> tris;
            for (const auto f : out.faces()) {
                std::array<uint32_t, 3> t;
                int k = 0;
                for (const auto v : CGAL::vertices_around_face(out.halfedge(f), out))
                    t[k++] = place[v];
                std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
                tris.push_back(t);
            }
            std::sort(tris.begin(), tris.end());
            surface = std::make_shared<TExactSurface>();
            for (const auto v : vs)
                surface->mesh.add_vertex(out.point(v));
            for (const auto& t : tris)
                surface->mesh.add_face(VIndex(t[0]), VIndex(t[1]), VIndex(t[2]));
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

bool CorefineBoolean(const TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, int kind, TVRMPolyhedron3d& result)
{
    // The solids as they are: as the surfaces the engine built them as, where they keep them, then
    // as their faces give them; then, when the engine refuses them, with their near-coincident
    // vertices merged (what rounding an earlier result to doubles split apart). Then also with
    // the vertices of each that lie a rounding error off the other's surface put onto it. Then
    // also with the faces of the two that lie in one plane up to rounding put exactly into one.
    // Then with the faces that nearly touch (within the plane tolerance) put into one: the
    // result then differs from the one of the faces touching by no more than what that moves.
    // Last, where no try gave a result the next boolean can take (the result would meet itself
    // along an edge, which the engine does not give: a column whose cut by one beam framing into
    // it leaves an edge exactly where the next beam's edge runs; or it meets itself at a corner
    // whose fans, moved apart, cross), with b moved by a millionth of a millimetre: the result
    // then differs by no more than that times the faces the two share.
    // A result whose faces do not make a closed mesh again, or whose mesh folds back on itself
    // (faces of the two a hair out of one plane, where an earlier result rounded to doubles meets
    // a member flush with it or an arch's facets meet a wall's face far from the origin, leave a
    // fin of no thickness between them), is taken only when no later try gives one that does
    // not: the next boolean on it, the next deduction from the same backfill or of the same
    // opening, would be refused. A result that keeps the engine's surface is taken from the first
    // try that gives one the engine can be given again: the next boolean of it works on that
    // surface, not on a mesh made again from its rounded corners, which may leave a face a hair
    // from one it was cut along (a beam cut where it joins the beam it meets at a column, next to
    // the column's face).
    // A result with a group of its triangles given as those triangles (the faces made from their
    // rounded corners did not cover them) is taken only where no try gives one of faces alone.
    // Where none of these gave a result at all, the merged solids are tried with b moved, then
    // with their triangles mended where they do not close (a solid an earlier boolean on plans
    // left with a sliver a hair wide dropped between two faces, or with an edge where four faces
    // meet), then both, then the one the engine built as its surface with the other mended: the
    // result then differs by no more than the gaps filled.
    TKeptBooleans& kept = TKeptBooleans::Instance();
    TKeptBooleans::TKey key;
    if (bool ok = false; kept.Find(a, b, kind, result, ok, key))
        return ok;
    bool ok = false;
    std::optional<TVRMPolyhedron3d> first, triangles;
    std::shared_ptr<TExactSurface> surface, firstSurface, trianglesSurface;
    // The meshes of the tries whose result did not do (each try with merging looks for crossings
    // as the engine does, so the same meshes fail again): a later try that changes nothing more
    // of them is not run again.
    std::vector<TTryInput> repeats;
    struct TTry {
        bool exact, merge, snap;
        double planes;  // the tolerance of faces put into one plane, 0 for none
        bool nudge;     // b moved off a by a hair
        bool mend;      // the merged triangles mended where they do not close
        bool late;      // tried only where no try before gave a result at all
    };
    const bool carried = ExactOf(a) || ExactOf(b);
    for (const auto& [exact, merge, snap, planes, nudge, mend, late] :
         {TTry{true, false, false, 0, false, false, false}, TTry{false, false, false, 0, false, false, false},
          TTry{false, true, false, 0, false, false, false}, TTry{false, true, true, 0, false, false, false},
          TTry{false, true, true, kMergeTol, false, false, false},
          TTry{false, true, true, CVRMPlaneEpsilon, false, false, false},
          TTry{true, false, false, 0, true, false, false}, TTry{false, true, false, 0, true, false, true},
          TTry{false, true, false, 0, false, true, true}, TTry{false, true, false, 0, true, true, true},
          TTry{true, true, false, 0, false, true, true}}) {
        if (exact && !carried && !nudge)
            continue;  // the same meshes as the next try
        if (late && (first || triangles))
            break;
        TTryInput input;
        bool asTriangles = false;
        const bool once = CorefineOnce(a, b, kind, key, exact && carried, merge, snap, planes, nudge, mend, repeats,
                                       input, result, surface, asTriangles);
        if (once && !asTriangles && (surface || TakesNextBoolean(result))) {
            ok = true;
            break;
        }
        if (once || merge)
            repeats.push_back(input);
        if (once && asTriangles && !triangles) {
            triangles = std::move(result);
            trianglesSurface = std::move(surface);
        } else if (once && !asTriangles && !first) {
            first = std::move(result);
            firstSurface = std::move(surface);
        }
    }
    if (!ok && !first && triangles) {
        first = std::move(triangles);
        firstSurface = std::move(trianglesSurface);
    }
    if (!ok && first) {
        result = std::move(*first);
        surface = std::move(firstSurface);
        ok = true;
    }
    if (ok && surface) {
        // Worked out now, so that threads sharing the solid only read the numbers.
        for (const auto v : surface->mesh.vertices())
            CGAL::exact(surface->mesh.point(v));
        TVRMHashMix h(static_cast<uint64_t>(kind));
        for (const uint64_t v : {key.a, LineageOf(a), key.b, LineageOf(b)})
            h.Add(v);
        auto cache = std::make_shared<TSolidCache>();
        cache->measured = false;
        cache->exact = std::move(surface);
        cache->lineage = h.Value() | 1;
        SetCache(result, std::move(cache));
    }
    kept.Keep(a, b, kind, key, ok ? &result : nullptr);
    return ok;
}

bool TakesNextBoolean(const TVRMPolyhedron3d& solid)
{
    try {
        if (!solid.HasFaces())
            return true;
        // Its mesh is kept for the next boolean it is an operand of.
        const std::shared_ptr<const TSolidMesh> mesh = MeshOf(solid, FacesHash(solid));
        return mesh && !Folds(mesh->triangles);
    } catch (...) {
        return false;
    }
}

void ForgetKeptMeshes()
{
    TKeptMeshes::Instance().Clear();
}

bool TriangulateAsGiven(const TVRMPolyhedron3d& solid, TTriangles& out, int* failed)
{
    return Triangulate(solid, false, out, nullptr, failed);
}

bool TrianglesClose(const TTriangles& triangles)
{
    PlainMesh mesh;
    return Assemble(triangles, mesh);
}

void KeepCleanTriangles(const TVRMPolyhedron3d& solid, TTriangles triangles)
{
    auto made = std::make_shared<TSolidMesh>();
    made->triangles = std::move(triangles);
    made->clean = true;
    TKeptMeshes::Instance().Keep(solid, FacesHash(solid), std::move(made));
}

}  // namespace vrm3d
