// Whether a solid's surface crosses itself: the test the model reader asks of every solid given
// by its faces. The solid's triangles (as the general boolean makes them) are looked at on plain
// arrays: each triangle's neighbours across its edges, the planes that runs of triangles make, and
// the pairs of triangles whose boxes meet, decided with exact predicates on the corners' doubles.
// First: the exact kernel's tests the engine's predicates fall back on are the ones the whole
// library uses.
#include "Host/VRM/Geometry3d/VRMExactProjection3d.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/box_intersection_d.h>
#include <CGAL/intersections.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "Host/VRM/Geometry3d/VRMSelfCrossing3d.h"
#include "Host/VRM/Geometry3d/VRMSolidTriangles3d.h"

namespace vrm3d {

namespace {

using IK = CGAL::Exact_predicates_inexact_constructions_kernel;
using TPoint = IK::Point_3;
constexpr uint32_t kNone = 0xffffffffu;

// A surface of triangles: halfedge 3t + i of triangle t runs from its corner i to corner i + 1,
// `twin` is the halfedge that runs back along the same edge in the neighbouring triangle.
struct TSurface {
    std::vector<TPoint> points;
    std::vector<std::array<uint32_t, 3>> corners;
    std::vector<uint32_t> twin;
    std::vector<uint32_t> entering;  // per corner one halfedge that ends at it (kNone: none)
    // Every corner joins one fan of triangles (else the surface meets itself at a corner, and
    // only the engine's own mesh tells whether it takes the surface as closed).
    bool manifold = true;

    uint32_t From(uint32_t h) const { return corners[h / 3][h % 3]; }
    uint32_t To(uint32_t h) const { return corners[h / 3][(h % 3 + 1) % 3]; }
    static uint32_t Next(uint32_t h) { return h - h % 3 + (h % 3 + 1) % 3; }
    static uint32_t Prev(uint32_t h) { return h - h % 3 + (h % 3 + 2) % 3; }
    const TPoint& At(uint32_t v) const { return points[v]; }
};

// The surface of the triangles; false when they make no closed surface: an edge run twice the same
// way, or not run back.
bool MakeSurface(const TTriangles& triangles, TSurface& s)
{
    s.corners = triangles.corners;
    s.points.reserve(triangles.points.size());
    for (const TVRMPoint3d& p : triangles.points)
        s.points.emplace_back(p.x, p.y, p.z);
    const size_t nv = s.points.size(), nh = 3 * s.corners.size();
    if (s.corners.empty())
        return false;
    for (const auto& c : s.corners)
        for (uint32_t v : c)
            if (v >= nv)
                return false;
    // The halfedges leaving each corner, by the corner they run to.
    std::vector<uint32_t> start(nv + 1, 0), leaving(nh);
    for (uint32_t h = 0; h < nh; ++h)
        ++start[s.From(h) + 1];
    for (size_t v = 0; v < nv; ++v)
        start[v + 1] += start[v];
    {
        std::vector<uint32_t> next(start.begin(), start.end() - 1);
        for (uint32_t h = 0; h < nh; ++h)
            leaving[next[s.From(h)]++] = h;
    }
    std::vector<uint32_t> to(nh);
    for (uint32_t h = 0; h < nh; ++h)
        to[h] = s.To(h);
    for (size_t v = 0; v < nv; ++v)
        std::sort(leaving.begin() + start[v], leaving.begin() + start[v + 1],
                  [&to](uint32_t g, uint32_t h) { return to[g] < to[h]; });
    s.twin.assign(nh, kNone);
    s.entering.assign(nv, kNone);
    for (size_t v = 0; v < nv; ++v)
        for (uint32_t i = start[v]; i + 1 < start[v + 1]; ++i)
            if (to[leaving[i]] == to[leaving[i + 1]])
                return false;  // run twice the same way
    for (uint32_t h = 0; h < nh; ++h) {
        const uint32_t from = s.From(h), end = to[h];
        if (from == end)
            return false;
        s.entering[end] = h;
        const auto first = leaving.begin() + start[end], last = leaving.begin() + start[end + 1];
        const auto it =
            std::lower_bound(first, last, from, [&to](uint32_t g, uint32_t target) { return to[g] < target; });
        if (it == last || to[*it] != from)
            return false;  // not run back
        s.twin[h] = *it;
    }
    // Fans: around a corner, from a halfedge leaving it to the next one (the twin of the
    // halfedge that comes back to it in the same triangle).
    std::vector<char> seen(nh, 0);
    std::vector<uint32_t> fans(nv, 0);
    for (uint32_t h = 0; h < nh; ++h) {
        if (seen[h])
            continue;
        ++fans[s.From(h)];
        for (uint32_t g = h; !seen[g]; g = s.twin[TSurface::Prev(g)])
            seen[g] = 1;
    }
    s.manifold = std::all_of(fans.begin(), fans.end(), [](uint32_t n) { return n <= 1; });
    return true;
}

// Whether four corners lie in one plane, exactly: at once where they share a coordinate, or where
// seen along an axis they show two points at most (they lie on two lines along it: a side of a
// solid drawn up along an axis), which the exact predicate would find only by exact numbers (a
// zero is never decided by the rounded ones); else by that predicate.
bool Coplanar(const TPoint& p, const TPoint& q, const TPoint& r, const TPoint& s)
{
    for (int axis = 0; axis < 3; ++axis) {
        if (p[axis] == q[axis] && q[axis] == r[axis] && r[axis] == s[axis])
            return true;
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        const auto same = [u, v](const TPoint& a, const TPoint& b) { return a[u] == b[u] && a[v] == b[v]; };
        // Two points at most among the four seen along the axis.
        const bool qp = same(q, p), rp = same(r, p), rq = same(r, q), sp = same(s, p), sq = same(s, q), sr = same(s, r);
        const int distinct = 1 + (qp ? 0 : 1) + (rp || rq ? 0 : 1) + (sp || sq || sr ? 0 : 1);
        if (distinct <= 2)
            return true;
    }
    return CGAL::coplanar(p, q, r, s);
}

// Whether triangles f and g meet other than along the edge or at the corner they share: the
// answer the engine's own test of a pair of faces gives (two that share an edge meet beyond it
// only when they lie in one plane on one side of it; two that share a corner when the edge of
// either opposite that corner meets the other).
bool PairMeets(const TSurface& s, uint32_t f, uint32_t g)
{
    const auto &cf = s.corners[f], &cg = s.corners[g];
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t h = 3 * f + i;
        if (s.twin[h] / 3 != g)
            continue;
        const TPoint &p = s.At(cf[i]), &q = s.At(cf[(i + 1) % 3]), &r = s.At(cf[(i + 2) % 3]);
        const TPoint& far = s.At(s.corners[g][(s.twin[h] % 3 + 2) % 3]);
        return Coplanar(q, r, p, far) && CGAL::coplanar_orientation(p, q, r, far) == CGAL::POSITIVE;
    }
    const IK::Triangle_3 tf(s.At(cf[0]), s.At(cf[1]), s.At(cf[2])), tg(s.At(cg[0]), s.At(cg[1]), s.At(cg[2]));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (cf[i] == cg[j]) {
                const IK::Segment_3 ef(s.At(cf[(i + 1) % 3]), s.At(cf[(i + 2) % 3])),
                    eg(s.At(cg[(j + 1) % 3]), s.At(cg[(j + 2) % 3]));
                return CGAL::do_intersect(tf, eg) || CGAL::do_intersect(tg, ef);
            }
    return CGAL::do_intersect(tf, tg);
}

using TBox =
    CGAL::Box_intersection_d::Box_with_info_d<double, 3, uint32_t, CGAL::Box_intersection_d::ID_FROM_BOX_ADDRESS>;

// The search sorts pointers to the boxes: a box's identity is its address.
std::vector<const TBox*> PointersTo(const std::vector<TBox>& boxes)
{
    std::vector<const TBox*> pointers;
    pointers.reserve(boxes.size());
    for (const TBox& b : boxes)
        pointers.push_back(&b);
    return pointers;
}

// Below how many boxes the search compares them in a sweep: a few more than the square root of
// their number, so that a run of long boxes along one axis (the sides of a member along its axis)
// is split up further.
std::ptrdiff_t Cutoff(size_t boxes)
{
    return static_cast<std::ptrdiff_t>(2 * std::sqrt(static_cast<double>(boxes))) + 10;
}

TBox BoxOf(const TSurface& s, uint32_t t)
{
    const auto& c = s.corners[t];
    return TBox(s.At(c[0]).bbox() + s.At(c[1]).bbox() + s.At(c[2]).bbox(), t);
}

// The boxes of the triangles in a frame of the solid's own: a member sloping across the axes has
// long triangles whose boxes along the axes span the member (each meets all the others), while
// along its length and across it they are as thin as the member. The frame runs along the longest
// edge; a triangle's box there holds the triangle, each corner taken with a bound on the rounding
// of its coordinates, so that two triangles that meet have boxes that meet (the boxes only choose
// which pairs the exact tests look at). The frame is used when its boxes are less than half as
// large (by their sides) as those along the axes.
class TBoxFrame {
public:
    explicit TBoxFrame(const TSurface& s)
    {
        std::array<double, 3> u{};
        double longest = 0;
        for (uint32_t h = 0; h < 3 * s.corners.size(); ++h) {
            const TPoint &p = s.At(s.From(h)), &q = s.At(s.To(h));
            const std::array<double, 3> d{q.x() - p.x(), q.y() - p.y(), q.z() - p.z()};
            const double l = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            if (l > longest)
                longest = l, u = d;
        }
        if (!(longest > 0) || !std::isfinite(longest))
            return;
        // Across it: square to the axis it runs least along, then square to both.
        int least = 0;
        for (int k = 1; k < 3; ++k)
            if (std::fabs(u[k]) < std::fabs(u[least]))
                least = k;
        std::array<double, 3> e{};
        e[least] = 1;
        const auto cross = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
            return std::array<double, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                         a[0] * b[1] - a[1] * b[0]};
        };
        const auto unit = [](std::array<double, 3> a) {
            const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
            for (double& c : a)
                c /= l;
            return a;
        };
        u = unit(u);
        const std::array<double, 3> w = unit(cross(u, e)), v = cross(w, u);
        rows_ = {u, v, w};
        // Each corner in the frame, with its bound.
        corners_.resize(s.points.size());
        for (size_t i = 0; i < s.points.size(); ++i) {
            const TPoint& p = s.points[i];
            for (int k = 0; k < 3; ++k) {
                const auto& m = rows_[static_cast<size_t>(k)];
                const double c = m[0] * p.x() + m[1] * p.y() + m[2] * p.z();
                const double size = std::fabs(m[0] * p.x()) + std::fabs(m[1] * p.y()) + std::fabs(m[2] * p.z());
                corners_[i][static_cast<size_t>(k)] = {c, 1e-15 * size + 1e-300};
            }
        }
        // Used when the boxes are much smaller so.
        double inFrame = 0, alongAxes = 0;
        for (uint32_t t = 0; t < s.corners.size(); ++t) {
            inFrame += HalfSurface(Framed(s, t).bbox());
            alongAxes += HalfSurface(BoxOf(s, t).bbox());
        }
        used_ = std::isfinite(inFrame) && inFrame < 0.5 * alongAxes;
    }

    TBox Of(const TSurface& s, uint32_t t) const { return used_ ? Framed(s, t) : BoxOf(s, t); }

private:
    static double HalfSurface(const CGAL::Bbox_3& b)
    {
        const double x = b.xmax() - b.xmin(), y = b.ymax() - b.ymin(), z = b.zmax() - b.zmin();
        return x * y + y * z + z * x;
    }

    TBox Framed(const TSurface& s, uint32_t t) const
    {
        std::array<double, 3> lo, hi;
        lo.fill(std::numeric_limits<double>::infinity());
        hi.fill(-std::numeric_limits<double>::infinity());
        for (const uint32_t v : s.corners[t])
            for (size_t k = 0; k < 3; ++k) {
                const auto [c, bound] = corners_[v][k];
                lo[k] = std::min(lo[k], c - bound), hi[k] = std::max(hi[k], c + bound);
            }
        return TBox(CGAL::Bbox_3(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]), t);
    }

    std::array<std::array<double, 3>, 3> rows_{};
    std::vector<std::array<std::pair<double, double>, 3>> corners_;  // per corner, each coordinate and its bound
    bool used_ = false;
};

// Every pair of triangles that meet other than along the edge or at the corner they share, and
// every triangle without area (paired with itself): each pair of triangles whose boxes meet
// tested, the answer the engine's own look for crossings gives.
std::vector<std::pair<uint32_t, uint32_t>> AllCrossings(const TSurface& s)
{
    std::vector<std::pair<uint32_t, uint32_t>> found;
    std::vector<TBox> boxes;
    for (uint32_t t = 0; t < s.corners.size(); ++t) {
        const auto& c = s.corners[t];
        if (CGAL::collinear(s.At(c[0]), s.At(c[1]), s.At(c[2])))
            found.emplace_back(t, t);
        else
            boxes.push_back(BoxOf(s, t));
    }
    std::vector<const TBox*> pointers = PointersTo(boxes);
    CGAL::box_self_intersection_d<CGAL::Sequential_tag>(
        pointers.begin(), pointers.end(),
        [&](const TBox* x, const TBox* y) {
            if (PairMeets(s, x->info(), y->info()))
                found.emplace_back(x->info(), y->info());
        },
        std::ptrdiff_t(2000));
    return found;
}

struct TFound {};

// Quick proofs, on the doubles of the corners, that two triangles meet nowhere or only at the one
// corner they share: a direction along which one of them lies wholly before the other (sharing a
// corner, the rest of each strictly on its own side of it). Each value along the direction is
// taken from one origin, a corner, with a bound on its rounding, so that what is proved holds for
// the exact numbers; what is not proved is left to the exact tests. Long triangles of a face not
// quite in one plane (turned off the axes), whose boxes meet many others', are told apart so.
class TSeparation {
public:
    explicit TSeparation(const TSurface& s) : s_(s)
    {
        const size_t n = s.corners.size();
        normals_.resize(n);
        own_.reserve(n);
        sides_.resize(n);
        for (uint32_t t = 0; t < n; ++t) {
            const auto& c = s.corners[t];
            const TVec e0 = Diff(c[1], c[0]), e1 = Diff(c[2], c[1]), e2 = Diff(c[0], c[2]);
            const TVec normal = Cross(e0, Diff(c[2], c[0]));
            normals_[t] = normal;
            sides_[t] = {Cross(normal, e0), Cross(normal, e1), Cross(normal, e2)};
            // Its own corners along its normal, from its first corner.
            std::array<double, 2> own{0, 0};
            for (int i = 1; i < 3; ++i) {
                const auto [value, bound] = Along(normal, Diff(c[static_cast<size_t>(i)], c[0]));
                own[0] = std::min(own[0], value - bound), own[1] = std::max(own[1], value + bound);
            }
            own_.push_back(own);
        }
    }

    // Whether triangles f and g, which are not neighbours across an edge, are proved to meet
    // nowhere (sharing no corner) or only at the one corner they share.
    bool Apart(uint32_t f, uint32_t g) const
    {
        const auto &cf = s_.corners[f], &cg = s_.corners[g];
        int shared = 0, atF = 0, atG = 0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (cf[i] == cg[j])
                    ++shared, atF = i, atG = j;
        if (shared == 0) {
            if (ApartAlongNormal(f, g) || ApartAlongNormal(g, f))
                return true;
            const uint32_t origin = cf[0];
            std::array<TVec, 6> d;
            for (int i = 0; i < 3; ++i)
                d[i] = Diff(cf[i], origin), d[3 + i] = Diff(cg[i], origin);
            const auto apartAlong = [&d](const TVec& u) {
                double loF = kInf, hiF = -kInf, loG = kInf, hiG = -kInf;
                for (int i = 0; i < 6; ++i) {
                    const auto [value, bound] = Along(u, d[i]);
                    double& lo = i < 3 ? loF : loG;
                    double& hi = i < 3 ? hiF : hiG;
                    lo = std::min(lo, value - bound), hi = std::max(hi, value + bound);
                }
                return hiF < loG || hiG < loF;
            };
            for (int k = 0; k < 3; ++k)
                if (apartAlong(sides_[f][k]) || apartAlong(sides_[g][k]))
                    return true;
            return false;
        }
        if (shared != 1)
            return false;
        // The other corners of each, from the shared one; a line through it between an edge of
        // each at it (along the sum of the two, which lies between them).
        const uint32_t v = cf[atF];
        const std::array<TVec, 2> df{Diff(cf[(atF + 1) % 3], v), Diff(cf[(atF + 2) % 3], v)},
            dg{Diff(cg[(atG + 1) % 3], v), Diff(cg[(atG + 2) % 3], v)};
        // Whether one pair of corners lies strictly on one side along u, the other on the other.
        const auto across = [&df, &dg](const TVec& u) {
            int sides[2][2];
            for (int i = 0; i < 2; ++i)
                for (int j = 0; j < 2; ++j) {
                    const auto [value, bound] = Along(u, (i == 0 ? df : dg)[j]);
                    sides[i][j] = value > bound ? 1 : value < -bound ? -1 : 0;
                }
            return sides[0][0] != 0 && sides[0][0] == sides[0][1] && sides[1][0] == -sides[0][0] &&
                   sides[1][1] == -sides[0][0];
        };
        for (const TVec& a : df)
            for (const TVec& b : dg) {
                const TVec w{a[0] + b[0], a[1] + b[1], a[2] + b[2]};
                if (across(Cross(normals_[f], w)) || across(Cross(normals_[g], w)))
                    return true;
            }
        return false;
    }

private:
    using TVec = std::array<double, 3>;
    static constexpr double kInf = std::numeric_limits<double>::infinity();

    // Whether o lies wholly before or beyond t along t's normal (triangles sharing no corner).
    bool ApartAlongNormal(uint32_t t, uint32_t o) const
    {
        const uint32_t origin = s_.corners[t][0];
        double lo = kInf, hi = -kInf;
        for (uint32_t v : s_.corners[o]) {
            const auto [value, bound] = Along(normals_[t], Diff(v, origin));
            lo = std::min(lo, value - bound), hi = std::max(hi, value + bound);
        }
        return hi < own_[t][0] || own_[t][1] < lo;
    }

    TVec Diff(uint32_t p, uint32_t q) const
    {
        const TPoint &a = s_.At(p), &b = s_.At(q);
        return {a.x() - b.x(), a.y() - b.y(), a.z() - b.z()};
    }
    static TVec Cross(const TVec& a, const TVec& b)
    {
        return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    }
    // The value of u . d and a bound on how far it lies from u . (p - o) for the exact p and o
    // whose rounded difference d is: the dot product and the difference are rounded by less than
    // 4.01 units of the last place of the sum of the terms' sizes; twice more allows for adding
    // the bound to the value, and a least amount for numbers below the normal range. Where a
    // product overflows, the bound is without limit.
    static std::pair<double, double> Along(const TVec& u, const TVec& d)
    {
        const double value = u[0] * d[0] + u[1] * d[1] + u[2] * d[2];
        const double size = std::fabs(u[0] * d[0]) + std::fabs(u[1] * d[1]) + std::fabs(u[2] * d[2]);
        if (!std::isfinite(value) || !std::isfinite(size))
            return {0, kInf};  // beyond the range of doubles: nothing is told apart
        return {value, 4e-15 * size + 1e-290};
    }

    const TSurface& s_;
    std::vector<TVec> normals_;
    std::vector<std::array<TVec, 3>> sides_;  // per edge, the direction across it in its triangle's plane
    std::vector<std::array<double, 2>> own_;  // along the normal, from the first corner, where the corners lie
};

// Whether the surface crosses itself: AllCrossings finds something. A steel member given by its
// triangles has end faces of hundreds of triangles in one plane, and long triangles that touch
// them only along that plane: such pairs, which the general test takes one by one with exact
// numbers, are told apart first in the plane (a line of it that separates them); a plane of many
// triangles is looked at once, as a region of its plane (`byRegions`); a pair not told apart so
// goes to the general test.
bool CrossesItself(const TSurface& s, bool byRegions)
{
    const size_t faceCount = s.corners.size();
    const auto& corners = s.corners;
    const auto point = [&s](uint32_t v) -> const TPoint& { return s.At(v); };
    // A point of a plane as seen along an axis the plane does not run along.
    const auto flat = [](int axis, const TPoint& p) {
        return IK::Point_2(axis == 0 ? p.y() : p.x(), axis == 2 ? p.y() : p.z());
    };
    for (const auto& c : corners)
        if (CGAL::collinear(point(c[0]), point(c[1]), point(c[2])))
            return true;
    // Planes of triangles: triangles joined across their edges where the four corners lie in one
    // plane, exactly. A corner of a plane's triangle lies in that plane.
    std::vector<uint32_t> plane(faceCount);
    std::iota(plane.begin(), plane.end(), 0u);
    const auto root = [&plane](uint32_t i) {
        while (plane[i] != i)
            i = plane[i] = plane[plane[i]];
        return i;
    };
    for (uint32_t h = 0; h < 3 * faceCount; ++h) {
        const uint32_t o = s.twin[h];
        if (o < h)
            continue;
        const uint32_t f = root(h / 3), g = root(o / 3);
        if (f != g && Coplanar(point(s.From(h)), point(s.To(h)), point(corners[h / 3][(h % 3 + 2) % 3]),
                               point(corners[o / 3][(o % 3 + 2) % 3])))
            plane[std::max(f, g)] = std::min(f, g);
    }
    for (uint32_t f = 0; f < faceCount; ++f)
        plane[f] = root(f);
    // Per plane the axis its points are seen along (its triangles keep their shape in the other
    // two: the plane's first triangle is seen with area), -1 where none is found.
    std::vector<int> along(faceCount, -1);
    for (uint32_t f = 0; f < faceCount; ++f) {
        if (plane[f] != f)
            continue;
        const auto& c = corners[f];
        const auto n = CGAL::cross_product(point(c[1]) - point(c[0]), point(c[2]) - point(c[0]));
        const std::array<double, 3> size{std::fabs(n.x()), std::fabs(n.y()), std::fabs(n.z())};
        const int axis = static_cast<int>(std::max_element(size.begin(), size.end()) - size.begin());
        if (CGAL::orientation(flat(axis, point(c[0])), flat(axis, point(c[1])), flat(axis, point(c[2]))) !=
            CGAL::COLLINEAR)
            along[f] = axis;
    }
    // Per corner the distinct planes of the triangles at it, in order (the corner a fan of many
    // triangles leaves from may be on as many planes where they are not quite in one).
    std::vector<uint32_t> planeStart(s.points.size() + 1, 0), planeEnd(s.points.size()), cornerPlanes(3 * faceCount);
    for (uint32_t f = 0; f < faceCount; ++f)
        for (uint32_t v : corners[f])
            ++planeStart[v + 1];
    for (size_t v = 0; v < s.points.size(); ++v)
        planeStart[v + 1] += planeStart[v];
    {
        std::copy(planeStart.begin(), planeStart.end() - 1, planeEnd.begin());
        for (uint32_t f = 0; f < faceCount; ++f)
            for (uint32_t v : corners[f])
                cornerPlanes[planeEnd[v]++] = plane[f];
        for (size_t v = 0; v < s.points.size(); ++v) {
            const auto first = cornerPlanes.begin() + planeStart[v];
            std::sort(first, first + (planeEnd[v] - planeStart[v]));
            planeEnd[v] =
                static_cast<uint32_t>(std::unique(first, first + (planeEnd[v] - planeStart[v])) - cornerPlanes.begin());
        }
    }
    const auto onPlane = [&](uint32_t v, uint32_t r) {
        return std::binary_search(cornerPlanes.begin() + planeStart[v], cornerPlanes.begin() + planeEnd[v], r);
    };
    // Side of q of the line from a to b in the plane seen along `axis`.
    const auto side = [&point, &flat](int axis, uint32_t a, uint32_t b, uint32_t q) {
        if (q == a || q == b)
            return 0;
        return static_cast<int>(CGAL::orientation(flat(axis, point(a)), flat(axis, point(b)), flat(axis, point(q))));
    };
    // Up to three corners.
    struct TCorners {
        std::array<uint32_t, 3> at{};
        int count = 0;
        void Add(uint32_t v) { at[static_cast<size_t>(count++)] = v; }
        bool Has(uint32_t v) const { return std::find(at.begin(), at.begin() + count, v) != at.begin() + count; }
    };
    // Whether the line of the plane through a and b has all of one set of corners on one side (or
    // on it) and all of the other strictly on the other side: the two then meet on that line at
    // most, and only where the first touches it.
    const auto separates = [&side](int axis, uint32_t a, uint32_t b, const TCorners& x, const TCorners& y) {
        bool xPos = true, xNeg = true, xStrictPos = true, xStrictNeg = true;
        for (int i = 0; i < x.count; ++i) {
            const int sx = side(axis, a, b, x.at[i]);
            xPos = xPos && sx >= 0, xNeg = xNeg && sx <= 0;
            xStrictPos = xStrictPos && sx > 0, xStrictNeg = xStrictNeg && sx < 0;
        }
        if (!xPos && !xNeg)
            return false;
        bool yPos = true, yNeg = true, yStrictPos = true, yStrictNeg = true;
        for (int i = 0; i < y.count; ++i) {
            const int sy = side(axis, a, b, y.at[i]);
            yPos = yPos && sy >= 0, yNeg = yNeg && sy <= 0;
            yStrictPos = yStrictPos && sy > 0, yStrictNeg = yStrictNeg && sy < 0;
        }
        return (xPos && yStrictNeg) || (xNeg && yStrictPos) || (yPos && xStrictNeg) || (yNeg && xStrictPos);
    };
    // A triangle of a plane and corners of another triangle in that plane (all its corners, an
    // edge or one corner) meet nowhere, or only at the corner `shared` (when not kNone) they share.
    const auto apartInPlane = [&](int axis, const std::array<uint32_t, 3>& t, const TCorners& other, uint32_t shared) {
        if (shared == kNone) {
            TCorners own;
            for (uint32_t v : t)
                own.Add(v);
            for (int i = 0; i < 3; ++i)
                if (separates(axis, t[i], t[(i + 1) % 3], own, other))
                    return true;
            for (int i = 0; i + 1 < other.count; ++i)
                for (int j = i + 1; j < other.count; ++j)
                    if (separates(axis, other.at[i], other.at[j], other, own))
                        return true;
            return false;
        }
        // Lines through the shared corner and each other corner.
        TCorners own, rest;
        for (uint32_t q : t)
            if (q != shared)
                own.Add(q);
        for (int i = 0; i < other.count; ++i)
            if (other.at[i] != shared)
                rest.Add(other.at[i]);
        for (const TCorners* lines : {&own, &rest})
            for (int i = 0; i < lines->count; ++i)
                if (separates(axis, shared, lines->at[i], own, rest))
                    return true;
        return false;
    };
    // Whether triangles f and g, with the corners they share, are told apart: in one plane, or g
    // on one side of f's plane but for the corners it has in that plane (or the other way round).
    const auto apart = [&](uint32_t f, uint32_t g) {
        const auto &cf = corners[f], &cg = corners[g];
        TCorners shared;
        for (uint32_t v : cf)
            if (std::find(cg.begin(), cg.end(), v) != cg.end())
                shared.Add(v);
        if (shared.count > 2)
            return false;
        const uint32_t corner = shared.count == 0 ? kNone : shared.at[0];
        const uint32_t rf = plane[f], rg = plane[g];
        if (rf == rg) {
            if (along[rf] < 0)
                return false;
            if (shared.count == 2) {
                const auto third = [&shared](const std::array<uint32_t, 3>& c) {
                    for (uint32_t v : c)
                        if (!shared.Has(v))
                            return v;
                    return c[0];
                };
                return side(along[rf], shared.at[0], shared.at[1], third(cf)) *
                           side(along[rf], shared.at[0], shared.at[1], third(cg)) <
                       0;
            }
            TCorners other;
            for (uint32_t v : cg)
                other.Add(v);
            return apartInPlane(along[rf], cf, other, corner);
        }
        for (const auto& [t, other, r] : {std::tuple{&cf, &cg, rf}, std::tuple{&cg, &cf, rg}}) {
            if (along[r] < 0)
                continue;
            TCorners in;
            int sign = 0;
            bool oneSide = true;
            for (uint32_t v : *other) {
                if (onPlane(v, r)) {
                    in.Add(v);
                    continue;
                }
                const int o =
                    static_cast<int>(CGAL::orientation(point((*t)[0]), point((*t)[1]), point((*t)[2]), point(v)));
                oneSide = oneSide && o != 0 && (sign == 0 || o == sign);
                sign = o;
            }
            if (!oneSide || in.count == 0 || in.count == 3)
                continue;
            // What of the other triangle lies in the plane is its corners there (and the edge
            // between them): an edge shared is all the two have in common.
            if (shared.count == 2 || apartInPlane(along[r], *t, in, corner))
                return true;
        }
        return false;
    };
    // A plane of many triangles (the end face of a member given by its triangles, hundreds of
    // them fanned out from a few corners, each one's box over many others') is looked at once,
    // as a region of its plane: its triangles overlap nowhere when they turn one way in the
    // plane, wind once around each corner they close around, turn less than once around each
    // corner on the region's border, and that border meets itself nowhere (then the triangles
    // cover each point of the plane at most once). A triangle of another plane meets such a
    // region only where it shares its corners or its edge when it lies on one side of the plane
    // but for corners of the region (or the ends of an edge of its border); other triangles are
    // tested against the region's triangles one by one, and so are all triangles of a plane not
    // found to be such a region.
    constexpr size_t kRegionMin = 16, kFewRegions = 32;
    // Triangles in groups (planes, or patches of planes below), each group by its lowest
    // triangle: per triangle its group, per group its triangles.
    struct TGroups {
        std::vector<uint32_t> of, start, members;
        bool In(uint32_t f, uint32_t r) const { return of[f] == r; }
    };
    const auto groupsOf = [faceCount](std::vector<uint32_t> of) {
        TGroups groups{std::move(of), std::vector<uint32_t>(faceCount + 1, 0), std::vector<uint32_t>(faceCount)};
        for (uint32_t f = 0; f < faceCount; ++f)
            ++groups.start[groups.of[f] + 1];
        for (size_t r = 0; r < faceCount; ++r)
            groups.start[r + 1] += groups.start[r];
        std::vector<uint32_t> next(groups.start.begin(), groups.start.end() - 1);
        for (uint32_t f = 0; f < faceCount; ++f)
            groups.members[next[groups.of[f]]++] = f;
        return groups;
    };
    const TGroups planes = groupsOf(plane);
    const std::vector<uint32_t>&memberStart = planes.start, &members = planes.members;
    const auto inPlane = [&plane](uint32_t f, uint32_t r) { return plane[f] == r; };
    std::vector<int> atCorner(s.points.size(), 0);  // per corner, triangles of the plane at it
    std::vector<uint32_t> vertices, border, ring;
    std::vector<std::pair<uint32_t, uint32_t>> fan;
    using TEdgeBox =
        CGAL::Box_intersection_d::Box_with_info_d<double, 2, uint32_t, CGAL::Box_intersection_d::ID_FROM_BOX_ADDRESS>;
    std::vector<TEdgeBox> edgeBoxes;
    std::vector<const TEdgeBox*> edgePointers;
    // Whether the triangles of group r, seen along `axis`, are such a region.
    const auto region = [&](const TGroups& groups, uint32_t r, int axis) {
        if (axis < 0)
            return false;
        const auto inPlane = [&groups](uint32_t f, uint32_t group) { return groups.In(f, group); };
        const std::vector<uint32_t>&memberStart = groups.start, &members = groups.members;
        const auto at = [&](uint32_t v) { return flat(axis, point(v)); };
        const auto turn = [&](uint32_t a, uint32_t b, uint32_t c) {
            return static_cast<int>(CGAL::orientation(at(a), at(b), at(c)));
        };
        // Every triangle turns the way of the first.
        const auto& c0 = corners[members[memberStart[r]]];
        const int sign = turn(c0[0], c0[1], c0[2]);
        bool ok = sign != 0;
        vertices.clear();
        border.clear();
        for (uint32_t i = memberStart[r]; i < memberStart[r + 1]; ++i) {
            const uint32_t f = members[i];
            const auto& c = corners[f];
            ok = ok && turn(c[0], c[1], c[2]) == sign;
            for (uint32_t h = 3 * f; h < 3 * f + 3; ++h) {
                if (atCorner[s.To(h)]++ == 0)
                    vertices.push_back(s.To(h));
                if (!inPlane(s.twin[h] / 3, r))
                    border.push_back(h);
            }
        }
        // Whether the `count` triangles of the plane at corner v cover its neighbourhood once.
        const auto fanOnce = [&](uint32_t v, int count) {
            // The triangles around the corner (each by a halfedge that ends at it, the next one
            // the twin of the halfedge after it), from one of another plane when there is one.
            ring.clear();
            const uint32_t start = s.entering[v];
            uint32_t h = start;
            do {
                ring.push_back(h);
                h = s.twin[TSurface::Next(h)];
            } while (h != start && ring.size() <= 3 * faceCount);
            const auto other = std::find_if(ring.begin(), ring.end(), [&](uint32_t g) { return !inPlane(g / 3, r); });
            const bool closed = other == ring.end();
            std::rotate(ring.begin(), closed ? ring.begin() : other, ring.end());
            // Each triangle as (v, a, b), turning the region's way.
            fan.clear();
            int runs = 0;
            bool inRun = false;
            for (uint32_t g : ring) {
                const bool own = inPlane(g / 3, r);
                runs += own && !inRun;
                inRun = own;
                if (own)
                    fan.emplace_back(s.To(TSurface::Next(g)), s.From(g));
            }
            // All of the plane's triangles at the corner are met around it, in one run.
            if (static_cast<int>(fan.size()) != count || runs != 1)
                return false;
            const IK::Point_2 p = at(v);
            if (closed) {
                // Closed around: the ring of far edges winds once around the corner.
                int winding = 0;
                for (const auto& [a, b] : fan) {
                    const IK::Point_2 pa = at(a), pb = at(b);
                    if (pa.y() <= p.y()) {
                        if (pb.y() > p.y() && CGAL::orientation(pa, pb, p) == CGAL::LEFT_TURN)
                            ++winding;
                    } else if (pb.y() <= p.y() && CGAL::orientation(pa, pb, p) == CGAL::RIGHT_TURN) {
                        --winding;
                    }
                }
                return winding == sign;
            }
            // On the border: the surface goes round the corner against the region's turn. From
            // the first edge on, no later triangle reaches round to that edge's direction again.
            std::reverse(fan.begin(), fan.end());
            for (size_t i = 1; i < fan.size(); ++i)
                if (fan[i].first != fan[i - 1].second)
                    return false;
            const IK::Point_2 d = at(fan.front().first);
            for (size_t i = 1; i < fan.size(); ++i)
                if (sign * static_cast<int>(CGAL::orientation(p, at(fan[i].first), d)) >= 0 &&
                    sign * static_cast<int>(CGAL::orientation(p, d, at(fan[i].second))) >= 0)
                    return false;
            return true;
        };
        for (uint32_t v : vertices) {
            const int count = std::exchange(atCorner[v], 0);
            ok = ok && fanOnce(v, count);
        }
        if (!ok)
            return false;
        // The border meets itself only where one edge ends and the next begins.
        edgeBoxes.clear();
        edgeBoxes.reserve(border.size());
        for (uint32_t h : border)
            edgeBoxes.emplace_back(at(s.From(h)).bbox() + at(s.To(h)).bbox(), h);
        edgePointers.clear();
        for (const TEdgeBox& b : edgeBoxes)
            edgePointers.push_back(&b);
        try {
            CGAL::box_self_intersection_d<CGAL::Sequential_tag>(
                edgePointers.begin(), edgePointers.end(),
                [&](const TEdgeBox* x, const TEdgeBox* y) {
                    const uint32_t g = x->info(), h = y->info();
                    if (s.From(g) == s.To(h) || s.To(g) == s.From(h))
                        return;  // one after the other: the corner's turn is less than once round
                    if (CGAL::do_intersect(IK::Segment_2(at(s.From(g)), at(s.To(g))),
                                           IK::Segment_2(at(s.From(h)), at(s.To(h)))))
                        throw TFound{};
                },
                Cutoff(edgePointers.size()));
        } catch (const TFound&) {
            return false;
        }
        return true;
    };
    // A face turned off the axes is not quite in one plane: its triangles, on the doubles of
    // their corners, make many planes of a few triangles each. Planes joined across edges where
    // the two triangles' normals (on doubles) are all but parallel make a patch; a patch of many
    // triangles seen along an axis as such a region (told exactly, on the coordinates seen) is
    // looked at once too: seen so, its triangles cover each point at most once, and a point two
    // of them had in common would be seen at one point from both, so they meet only where they
    // share a corner or an edge. Its triangles are tested one by one against all others.
    std::vector<uint32_t> patch = plane;
    std::vector<char> whole(faceCount, 0);  // per patch: looked at once
    if (byRegions && s.manifold) {
        std::vector<std::array<double, 3>> normals(faceCount);
        for (uint32_t f = 0; f < faceCount; ++f) {
            const TPoint &p = point(corners[f][0]), &q = point(corners[f][1]), &r = point(corners[f][2]);
            const std::array<double, 3> u{q.x() - p.x(), q.y() - p.y(), q.z() - p.z()},
                w{r.x() - p.x(), r.y() - p.y(), r.z() - p.z()};
            normals[f] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
        }
        const auto patchRoot = [&patch](uint32_t i) {
            while (patch[i] != i)
                i = patch[i] = patch[patch[i]];
            return i;
        };
        bool joined = false;
        for (uint32_t h = 0; h < 3 * faceCount; ++h) {
            const uint32_t o = s.twin[h], f = h / 3, g = o / 3;
            if (o < h || plane[f] == plane[g])
                continue;
            const auto &m = normals[f], &n = normals[g];
            const double dot = m[0] * n[0] + m[1] * n[1] + m[2] * n[2];
            const std::array<double, 3> x{m[1] * n[2] - m[2] * n[1], m[2] * n[0] - m[0] * n[2],
                                          m[0] * n[1] - m[1] * n[0]};
            if (!(dot > 0 && x[0] * x[0] + x[1] * x[1] + x[2] * x[2] <= 1e-12 * dot * dot))
                continue;
            const uint32_t a = patchRoot(plane[f]), b = patchRoot(plane[g]);
            if (a != b) {
                patch[std::max(a, b)] = std::min(a, b);
                joined = true;
            }
        }
        if (joined) {
            for (uint32_t f = 0; f < faceCount; ++f)
                patch[f] = patchRoot(plane[f]);
            const TGroups patches = groupsOf(patch);
            for (uint32_t r = 0; r < faceCount; ++r) {
                const auto first = patches.members.begin() + patches.start[r],
                           last = patches.members.begin() + patches.start[r + 1];
                // Of many triangles, in more than one plane (a plane is looked at as one below).
                if (last - first < static_cast<std::ptrdiff_t>(kRegionMin) ||
                    std::all_of(first, last, [&](uint32_t f) { return plane[f] == plane[*first]; }))
                    continue;
                // Seen along the axis its normals, summed, run most along.
                std::array<double, 3> sum{};
                for (uint32_t i = patches.start[r]; i < patches.start[r + 1]; ++i)
                    for (int k = 0; k < 3; ++k)
                        sum[k] += normals[patches.members[i]][k];
                int axis = 0;
                for (int k = 1; k < 3; ++k)
                    if (std::fabs(sum[k]) > std::fabs(sum[axis]))
                        axis = k;
                whole[r] = region(patches, r, axis) ? 1 : 0;
            }
        }
    }
    const auto inWhole = [&](uint32_t f) { return whole[patch[f]] != 0; };
    std::vector<char> regular(faceCount, 0);  // per plane: a region looked at once
    for (uint32_t r = 0; r < faceCount; ++r)
        regular[r] = byRegions && s.manifold && memberStart[r + 1] - memberStart[r] >= kRegionMin &&
                             !inWhole(members[memberStart[r]]) && region(planes, r, along[r])
                         ? 1
                         : 0;

    std::vector<TBox> boxes;
    boxes.reserve(faceCount);
    const TBoxFrame frame(s);
    for (uint32_t f = 0; f < faceCount; ++f)
        boxes.push_back(frame.Of(s, f));
    const TSeparation separation(s);
    // Neighbours across an edge are told apart by the general test at once; in two planes they
    // meet only along that edge (their four corners were found in no one plane when the planes
    // were made, and such neighbours meet beyond their edge only in one plane).
    const auto test = [&](uint32_t f, uint32_t g) {
        const bool neighbours = s.twin[3 * f] / 3 == g || s.twin[3 * f + 1] / 3 == g || s.twin[3 * f + 2] / 3 == g;
        if (neighbours && plane[f] != plane[g])
            return;
        if (!neighbours && separation.Apart(f, g))
            return;
        if ((neighbours || !apart(f, g)) && PairMeets(s, f, g))
            throw TFound{};
    };
    // Whether triangle g of another plane meets the region of plane r only at corners and an edge
    // it shares with it.
    const auto touchesOnly = [&](uint32_t g, uint32_t r) {
        const auto& c = corners[r];
        int sign = 0, on = 0;
        for (uint32_t v : corners[g]) {
            if (onPlane(v, r)) {
                ++on;
                continue;
            }
            const int o = static_cast<int>(CGAL::orientation(point(c[0]), point(c[1]), point(c[2]), point(v)));
            if (o == 0 || (sign != 0 && o != sign))
                return false;
            sign = o;
        }
        if (on < 2)
            return true;
        if (on > 2)
            return false;
        // Its edge in the plane is an edge of the region's border.
        for (uint32_t h = 3 * g; h < 3 * g + 3; ++h)
            if (onPlane(s.From(h), r) && onPlane(s.To(h), r))
                return inPlane(s.twin[h] / 3, r);
        return false;
    };
    try {
        // The triangles of no region, pair by pair.
        std::vector<TBox> loose;
        std::vector<std::vector<TBox>> patchBoxes;  // per patch looked at once, its triangles
        std::vector<uint32_t> patchIndex(faceCount, kNone);
        for (const TBox& b : boxes) {
            const uint32_t f = b.info();
            if (inWhole(f)) {
                uint32_t& at = patchIndex[patch[f]];
                if (at == kNone) {
                    at = static_cast<uint32_t>(patchBoxes.size());
                    patchBoxes.emplace_back();
                }
                patchBoxes[at].push_back(b);
            } else if (!regular[plane[f]]) {
                loose.push_back(b);
            }
        }
        std::vector<const TBox*> pointers = PointersTo(loose);
        CGAL::box_self_intersection_d<CGAL::Sequential_tag>(
            pointers.begin(), pointers.end(), [&](const TBox* x, const TBox* y) { test(x->info(), y->info()); },
            Cutoff(pointers.size()));
        // The triangles of each patch looked at once against those of no region and those of the
        // other such patches.
        const auto testAll = [&](std::vector<const TBox*>& x, std::vector<const TBox*>& y) {
            CGAL::box_intersection_d<CGAL::Sequential_tag>(
                x.begin(), x.end(), y.begin(), y.end(),
                [&](const TBox* a, const TBox* b) { test(a->info(), b->info()); }, Cutoff(x.size() + y.size()));
        };
        std::vector<const TBox*> inPatches;
        for (const std::vector<TBox>& own : patchBoxes)
            for (const TBox& b : own)
                inPatches.push_back(&b);
        testAll(inPatches, pointers);
        for (size_t i = 0; i < patchBoxes.size(); ++i) {
            std::vector<const TBox*> own = PointersTo(patchBoxes[i]);
            for (size_t j = i + 1; j < patchBoxes.size(); ++j) {
                std::vector<const TBox*> other = PointersTo(patchBoxes[j]);
                testAll(own, other);
            }
        }
        // Each region against the triangles of other planes near it.
        std::vector<TBox> regions;
        for (uint32_t r = 0; r < faceCount; ++r) {
            if (!regular[r])
                continue;
            CGAL::Bbox_3 box;
            for (uint32_t i = memberStart[r]; i < memberStart[r + 1]; ++i)
                box += boxes[members[i]].bbox();
            regions.emplace_back(box, r);
        }
        if (regions.empty())
            return false;
        // A few regions are taken one by one against every triangle, and each triangle near a
        // region against that region's triangles when they are not many; else in searches of
        // boxes.
        std::vector<std::pair<uint32_t, uint32_t>> near;  // a triangle, a region it may meet beyond what they share
        const auto nearRegion = [&](uint32_t g, uint32_t r) {
            if (plane[g] != r && !touchesOnly(g, r))
                near.emplace_back(g, r);
        };
        if (regions.size() <= kFewRegions) {
            for (const TBox& b : boxes)
                for (const TBox& region : regions)
                    if (CGAL::do_overlap(b.bbox(), region.bbox()))
                        nearRegion(b.info(), region.info());
        } else {
            std::vector<const TBox*> all = PointersTo(boxes), planes = PointersTo(regions);
            CGAL::box_intersection_d<CGAL::Sequential_tag>(
                all.begin(), all.end(), planes.begin(), planes.end(),
                [&](const TBox* x, const TBox* y) { nearRegion(x->info(), y->info()); });
        }
        if (near.empty())
            return false;
        std::sort(near.begin(), near.end());
        size_t work = 0;
        for (const auto& [g, r] : near)
            work += memberStart[r + 1] - memberStart[r];
        if (work <= 8 * faceCount) {
            for (const auto& [g, r] : near)
                for (uint32_t i = memberStart[r]; i < memberStart[r + 1]; ++i)
                    if (CGAL::do_overlap(boxes[g].bbox(), boxes[members[i]].bbox()))
                        test(g, members[i]);
        } else {
            std::vector<TBox> nearBoxes, regionBoxes;
            for (const auto& [g, r] : near)
                nearBoxes.emplace_back(boxes[g].bbox(), g);
            for (const TBox& b : boxes)
                if (regular[plane[b.info()]])
                    regionBoxes.push_back(b);
            std::vector<const TBox*> nearPointers = PointersTo(nearBoxes), regionPointers = PointersTo(regionBoxes);
            CGAL::box_intersection_d<CGAL::Sequential_tag>(
                nearPointers.begin(), nearPointers.end(), regionPointers.begin(), regionPointers.end(),
                [&](const TBox* x, const TBox* y) {
                    if (std::binary_search(near.begin(), near.end(), std::pair{x->info(), plane[y->info()]}))
                        test(x->info(), y->info());
                });
        }
    } catch (const TFound&) {
        return true;
    }
    return false;
}

// The solid's triangles made into a closed surface; false when they make none (as the engine's
// mesh would not).
bool ClosedSurface(const TTriangles& triangles, TSurface& surface)
{
    if (!MakeSurface(triangles, surface))
        return false;
    return surface.manifold || TrianglesClose(triangles);
}

}  // namespace

bool TrianglesCrossNowhere(const TTriangles& triangles)
{
    try {
        TSurface surface;
        return ClosedSurface(triangles, surface) && !CrossesItself(surface, true);
    } catch (...) {
        return false;
    }
}

int ExactTurn(const TPoint2& p, const TPoint2& q, const TPoint2& r)
{
    const CGAL::Orientation o = CGAL::orientation(IK::Point_2(p.x, p.y), IK::Point_2(q.x, q.y), IK::Point_2(r.x, r.y));
    return o == CGAL::LEFT_TURN ? 1 : o == CGAL::RIGHT_TURN ? -1 : 0;
}

}  // namespace vrm3d

bool FindCrossingFaces(const TVRMPolyhedron3d& solid, int& first, int& second)
{
    using namespace vrm3d;
    try {
        // A steel member given as an extruded section is read through its section.
        if (MemberCrossesNowhere(solid, ExactTurn))
            return false;
        TTriangles triangles;
        // A face that cannot be triangulated in its plane folds onto itself there: its edges
        // cross (a quadrilateral given with a corner moved across the opposite side, in or out of
        // its plane). Given as triangles, the same fold is a pair of them that overlap.
        if (int failed = -1; !TriangulateAsGiven(solid, triangles, &failed)) {
            if (failed < 0)
                return false;
            // A face whose corners lie on one line has no area to fold: it makes no surface to
            // test (the engine refuses it), as before.
            std::vector<IK::Point_3> corners;
            for (const auto& loop : solid.GetFaces()[static_cast<size_t>(failed)].GetLoops())
                for (const TVRMPoint3d& p : loop)
                    corners.emplace_back(p.x, p.y, p.z);
            const auto other = std::find_if(corners.begin(), corners.end(),
                                            [&corners](const IK::Point_3& p) { return p != corners.front(); });
            if (other == corners.end() || std::all_of(corners.begin(), corners.end(), [&](const IK::Point_3& p) {
                    return CGAL::collinear(corners.front(), *other, p);
                }))
                return false;
            first = second = failed;
            return true;
        }
        TSurface surface;
        if (!ClosedSurface(triangles, surface))
            return false;
        if (!CrossesItself(surface, true)) {
            KeepCleanTriangles(solid, std::move(triangles));
            return false;
        }
        // The two faces of lowest index among the pairs of triangles that meet.
        std::optional<std::pair<int, int>> lowest;
        for (const auto& [f, g] : AllCrossings(surface)) {
            const std::pair<int, int> pair = std::minmax(triangles.faces[f], triangles.faces[g]);
            if (!lowest || pair < *lowest)
                lowest = pair;
        }
        if (!lowest)
            return false;
        first = lowest->first;
        second = lowest->second;
        return true;
    } catch (...) {
        return false;
    }
}

bool TrianglesCrossThemselves(const TVRMPolyhedron3d& solid, bool byRegions)
{
    using namespace vrm3d;
    TTriangles triangles;
    TSurface surface;
    if (!TriangulateAsGiven(solid, triangles, nullptr) || !ClosedSurface(triangles, surface))
        return false;
    return byRegions ? CrossesItself(surface, true) : !AllCrossings(surface).empty();
}
