// A generated family of deductions from sloped solids, for the result check: sloped slabs
// (rectangles, L and U plans, a plan with a hole; slopes 1:4, 1:20, 1:100 along x or y, rising
// or falling) less vertical boxes through them, from below into them and from above into them;
// gradient beams along x and y less sloped slabs flush with their top, reaching under their
// bottom, over part of them; chains of two and three deductions; boxes that touch a sloped
// slab on a face, an edge or a corner, and boxes that miss it. Nested loops only: the same
// cases in the same order on every run. Coordinates lie on the mm grid, some with 0.5 and 0.1
// mm fractions.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "bench/Geometry3d/BuildingFrame.h"

namespace geometry3d_bench::sweep {

using Solid = std::shared_ptr<const TVRMPolyhedron3d>;

// A subject less each of `cuts` in turn (every step deducts from what the last one left).
struct Case {
    Solid subject;
    std::vector<Solid> cuts;
};

struct Group {
    const char* name;
    std::vector<Case> cases;
};

// A whole mm value with one of the fractions 0, 0.5 and 0.1 (by k).
inline double Snap(double v, int k)
{
    static constexpr double kFraction[] = {0, 0.5, 0.1};
    return std::round(v) + kFraction[k % 3];
}

inline Solid Block(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return Box(x0, y0, z0, x1, y1, z1);
}

// A plane through `p` rising by `slope` along x (axis 0) or y (axis 1).
inline TVRMPlane3d Sloped(double slope, int axis, const TVRMPoint3d& p)
{
    return TVRMPlane3d(axis == 0 ? TVRMVector3d{-slope, 0, 1} : TVRMVector3d{0, -slope, 1}, p);
}

// A sloped slab with what its cuts are placed by: the plan's box and the solid's height range.
struct Slab {
    Solid solid;
    TVRMPlane3d plane;
    double thickness;  // across the slab
    double x0, y0, x1, y1, zMin, zMax;
};

inline Slab MakeSlab(const TVRMMultiPolygon2d& plan, const TVRMPlane3d& plane, double thickness)
{
    Slab s{TVRMPolyhedron3d::CreateOnPlane(plan, plane, thickness), plane, thickness, 0, 0, 0, 0, 0, 0};
    const TVRMBox2d pb = plan.Box();
    const TVRMBox3d b = s.solid->GetBox();
    s.x0 = pb.min.x, s.y0 = pb.min.y, s.x1 = pb.max.x, s.y1 = pb.max.y;
    s.zMin = b.min.z, s.zMax = b.max.z;
    return s;
}

inline TVRMMultiPolygon2d Plan(std::initializer_list<std::vector<TVRMPoint2d>> rings, double dx, double dy)
{
    TVRMMultiPolygon2d plan;
    for (const auto& ring : rings) {
        std::vector<TVRMPoint2d> moved;
        for (const auto& p : ring)
            moved.push_back({p.x + dx, p.y + dy});
        plan.Add(TVRMPolygon2d(moved));
    }
    return plan;
}

inline TVRMMultiPolygon2d Rectangle(double x, double y, double w, double h)
{
    return Plan({{{0, 0}, {w, 0}, {w, h}, {0, h}}}, x, y);
}

// Height of a vertical cut through, from below into or from above into a slab: `kind` 0 through,
// 1-3 from below up to 0.2, 0.5, 0.8 of the slab's height range, 4-6 from above down to those.
inline std::pair<double, double> CutHeights(const Slab& s, int kind, int k)
{
    static constexpr double kAt[] = {0.2, 0.5, 0.8};
    const double h = s.zMax - s.zMin;
    if (kind == 0)
        return {Snap(s.zMin - 300, k), Snap(s.zMax + 300, k + 1)};
    const double at = Snap(s.zMin + kAt[(kind - 1) % 3] * h, k);
    return kind <= 3 ? std::pair{Snap(s.zMin - 800, k + 2), at} : std::pair{at, Snap(s.zMax + 800, k + 1)};
}

// Plan positions of the cuts over a slab's plan box: 0 a beam along y across it, 1 a beam along
// x across it, 2 a column inside, 3 a box over its +x edge, 4 a box over a corner, 5 a wide box
// over a quarter and beyond, 6 a column at the middle (in the hole or notch of the plans that
// have one). Each bound: a fraction of the plan box's width or depth, put on the grid, and an
// offset from there.
inline TVRMBox2d CutPlan(const Slab& s, int position, int k)
{
    struct Bound {
        double at, offset;
    };
    static constexpr Bound kPlaces[7][4] = {
        {{0.4, -150}, {0, -500}, {0.4, 150}, {1, 500}},        // beam along y
        {{0, -500}, {0.6, -150}, {1, 500}, {0.6, 150.5}},      // beam along x
        {{0.25, -200}, {0.3, -200}, {0.25, 200}, {0.3, 200}},  // column inside
        {{1, -250}, {0.5, -300}, {1, 350}, {0.5, 300}},        // over the +x edge
        {{0, -300}, {1, -500.5}, {0, 500}, {1, 300}},          // over a corner
        {{0.5, 0}, {0, -1000}, {1, 1000}, {0.5, 0}},           // a quarter and beyond
        {{0.5, -300}, {0.45, -300}, {0.5, 300}, {0.45, 300}},  // column at the middle
    };
    const Bound* b = kPlaces[position];
    auto x = [&](const Bound& c) { return Snap(s.x0 + c.at * (s.x1 - s.x0), k) + c.offset; };
    auto y = [&](const Bound& c) { return Snap(s.y0 + c.at * (s.y1 - s.y0), k + 1) + c.offset; };
    TVRMBox2d r;
    r.min = {x(b[0]), y(b[1])}, r.max = {x(b[2]), y(b[3])};
    return r;
}

inline Solid Cut(const Slab& s, int position, int kind, int k)
{
    const TVRMBox2d r = CutPlan(s, position, k);
    const auto [z0, z1] = CutHeights(s, kind, k);
    return Block(r.min.x, r.min.y, z0, r.max.x, r.max.y, z1);
}

// The twelve slopes: 1:4, 1:20, 1:100, along x or y, rising or falling.
inline void ForEachSlope(const std::function<void(double slope, int axis, int index)>& each)
{
    int index = 0;
    for (double run : {4.0, 20.0, 100.0})
        for (int axis = 0; axis < 2; ++axis)
            for (double sign : {1.0, -1.0})
                each(sign / run, axis, index++);
}

// Rectangular sloped slabs at several places, sizes, heights and thicknesses.
inline std::vector<Slab> RectangleSlabs(int plans)
{
    struct Place {
        double x, y, w, h, z, t;
    };
    static constexpr Place kPlaces[] = {{0, 0, 6000, 6000, 3000, 150},
                                        {1200.5, -300, 4800, 3600.5, 2880.5, 120},
                                        {-2500.1, 1000, 3000, 7000.1, 6000.1, 200.5},
                                        {10000, 20000.5, 9000, 2400, -150, 250}};
    std::vector<Slab> slabs;
    ForEachSlope([&](double slope, int axis, int) {
        for (int i = 0; i < plans; ++i) {
            const Place& p = kPlaces[i];
            slabs.push_back(MakeSlab(Rectangle(p.x, p.y, p.w, p.h), Sloped(slope, axis, {p.x, p.y, p.z}), p.t));
        }
    });
    return slabs;
}

// L-shaped, U-shaped and holed sloped slabs.
inline std::vector<Slab> ShapedSlabs()
{
    const std::vector<TVRMPoint2d> l{{0, 0}, {6000, 0}, {6000, 3000}, {3000, 3000}, {3000, 6000}, {0, 6000}};
    const std::vector<TVRMPoint2d> u{{0, 0},       {7000, 0},    {7000, 5000}, {5000, 5000},
                                     {5000, 2000}, {2000, 2000}, {2000, 5000}, {0, 5000}};
    const std::vector<TVRMPoint2d> outer{{0, 0}, {6000, 0}, {6000, 5000}, {0, 5000}};
    const std::vector<TVRMPoint2d> hole{{2000, 1500}, {2000, 3000}, {4000, 3000}, {4000, 1500}};  // clockwise
    std::vector<Slab> slabs;
    ForEachSlope([&](double slope, int axis, int index) {
        const double dx = index % 2 ? 300.5 : -1200, dy = index % 3 ? 2000 : -700.1;
        const double z = 2880 + 0.5 * (index % 2), t = index % 2 ? 150 : 200;
        slabs.push_back(MakeSlab(Plan({l}, dx, dy), Sloped(slope, axis, {dx, dy, z}), t));
        slabs.push_back(MakeSlab(Plan({u}, dx, dy), Sloped(slope, axis, {dx, dy, z}), t));
        slabs.push_back(MakeSlab(Plan({outer, hole}, dx, dy), Sloped(slope, axis, {dx, dy, z}), t));
    });
    return slabs;
}

// Groups 1 and 2: each slab less every cut kind at every position, one deduction each.
inline std::vector<Case> SlabCases(const std::vector<Slab>& slabs, int positions)
{
    std::vector<Case> cases;
    for (size_t i = 0; i < slabs.size(); ++i)
        for (int position = 0; position < positions; ++position)
            for (int kind = 0; kind < 7; ++kind)
                cases.push_back({slabs[i].solid, {Cut(slabs[i], position, kind, int(i) + position + kind)}});
    return cases;
}

// A gradient beam along x (axis 0) or y (axis 1) from `o`, with its top plane and its extent.
struct Beam {
    Solid solid;
    TVRMPlane3d top;
    int axis;
    double along0, along1, across, width, depth;
};

inline Beam MakeBeam(int axis, const TVRMPoint2d& o, double length, double width, double startBottom, double startTop,
                     double endBottom, double endTop)
{
    const TVRMPoint2d end = axis == 0 ? TVRMPoint2d{o.x + length, o.y} : TVRMPoint2d{o.x, o.y + length};
    Beam b{TVRMPolyhedron3d::CreateBand(TVRMCustomLine2d(o, end), width, width / 2, startBottom, startTop, endBottom,
                                        endTop),
           Sloped((endTop - startTop) / length, axis, {o.x, o.y, startTop}),
           axis,
           axis == 0 ? o.x : o.y,
           (axis == 0 ? o.x : o.y) + length,
           axis == 0 ? o.y : o.x,
           width,
           startTop - startBottom};
    return b;
}

// A slab over the plan [a0, a1] along the beam and [c0, c1] across it, on `plane`.
inline Solid SlabOver(const Beam& b, double a0, double a1, double c0, double c1, const TVRMPlane3d& plane, double t)
{
    const TVRMMultiPolygon2d plan =
        b.axis == 0 ? Rectangle(a0, c0, a1 - a0, c1 - c0) : Rectangle(c0, a0, c1 - c0, a1 - a0);
    return TVRMPolyhedron3d::CreateOnPlane(plan, plane, t);
}

// The seven slabs a gradient beam is deducted by: flush with its top over half its width, over
// its whole width, over the other half from a third of its length; flush and reaching under
// its bottom; flush over the middle of its length only; parallel 50.5 above its top with the
// bottom inside it; flush over its start and most of its width.
inline std::vector<Solid> SlabsOnBeam(const Beam& b)
{
    const double a0 = b.along0, a1 = b.along1, len = a1 - a0, c = b.across, w = b.width;
    const TVRMPoint3d& p = b.top.GetBasePoint();
    const TVRMPlane3d above(b.top.GetNormal(), {p.x, p.y, p.z + 50.5});
    return {SlabOver(b, a0 - 1000, a1 + 1000, c, c + 4000, b.top, 120),
            SlabOver(b, a0 - 1000, a1 + 1000, c - 3000, c + 3000, b.top, 150),
            SlabOver(b, Snap(a0 + 0.3 * len, 1), a1 + 1000, c - 4000, c, b.top, 200.5),
            SlabOver(b, a0 - 1000, a1 + 1000, c - 100.5, c + 3000, b.top, b.depth + 300),
            SlabOver(b, Snap(a0 + 0.25 * len, 2), Snap(a0 + 0.7 * len, 0), c - 2000, c + 2000, b.top, 120),
            SlabOver(b, a0 - 1000, a1 + 1000, c - w / 4, c + 3000, above, 250),
            SlabOver(b, a0 - 500, Snap(a0 + 0.5 * len, 1), c - w / 2 + 50, c + 2000, b.top, 150)};
}

// Gradient beams: along x and y, rising 1:20, falling about 1:20, rising 1:4 and 1:100, three
// widths, two places.
inline std::vector<Beam> GradientBeams(int widths, int places)
{
    struct Gradient {
        double length, startBottom, startTop, endBottom, endTop;
    };
    static constexpr Gradient kGradients[] = {{6000, 2400, 3000, 2700, 3300},
                                              {6000.5, 3000.5, 3600.5, 2700.5, 3300.5},
                                              {4000, 1000, 1500, 2000, 2500},
                                              {6000, 2880, 3480, 2940, 3540}};
    static constexpr double kWidths[] = {300, 250.5, 400};
    static constexpr TVRMPoint2d kPlaces[] = {{0, 0}, {12000.5, -3000.1}};
    std::vector<Beam> beams;
    for (int axis = 0; axis < 2; ++axis)
        for (const Gradient& g : kGradients)
            for (int wi = 0; wi < widths; ++wi)
                for (int pi = 0; pi < places; ++pi)
                    beams.push_back(MakeBeam(axis, kPlaces[pi], g.length, kWidths[wi], g.startBottom, g.startTop,
                                             g.endBottom, g.endTop));
    return beams;
}

// A column through a beam at a fraction of its length.
inline Solid ColumnThrough(const Beam& b, double at, int k)
{
    const double a = Snap(b.along0 + at * (b.along1 - b.along0), k), c = b.across;
    const TVRMBox3d box = b.solid->GetBox();
    const double z0 = Snap(box.min.z - 500, k), z1 = Snap(box.max.z + 500, k + 1);
    return b.axis == 0 ? Block(a - 200, c - 300, z0, a + 200, c + 300, z1)
                       : Block(c - 300, a - 200, z0, c + 300, a + 200, z1);
}

// Group 4: chains of two and three deductions.
inline std::vector<Case> ChainCases()
{
    std::vector<Case> cases;
    const std::vector<Slab> slabs = RectangleSlabs(2);
    for (size_t i = 0; i < slabs.size(); ++i) {
        const Slab& s = slabs[i];
        const int k = int(i);
        cases.push_back({s.solid, {Cut(s, 0, 0, k), Cut(s, 1, 0, k + 1)}});
        cases.push_back({s.solid, {Cut(s, 0, 0, k), Cut(s, 2, 0, k + 2), Cut(s, 1, 2, k)}});
        cases.push_back({s.solid, {Cut(s, 2, 0, k), Cut(s, 0, 5, k + 1)}});
        cases.push_back({s.solid, {Cut(s, 0, 2, k), Cut(s, 2, 0, k + 1)}});
        cases.push_back({s.solid, {Cut(s, 3, 0, k), Cut(s, 4, 0, k + 1), Cut(s, 5, 0, k + 2)}});
        cases.push_back({s.solid, {Cut(s, 1, 4, k), Cut(s, 0, 3, k + 2)}});
    }
    for (const Beam& b : GradientBeams(1, 1)) {
        const std::vector<Solid> on = SlabsOnBeam(b);
        cases.push_back({b.solid, {ColumnThrough(b, 0.5, 0), on[0]}});
        cases.push_back({b.solid, {on[0], ColumnThrough(b, 0.5, 1)}});
        cases.push_back({b.solid, {ColumnThrough(b, 0.2, 2), ColumnThrough(b, 0.8, 0), on[1]}});
    }
    return cases;
}

// Group 5: boxes that touch a sloped slab (on each side, at each plan corner, at its highest
// and lowest edge) and the same moved 1, 0.5 and 0.1 mm away; boxes over its low half above its
// top and under its high half below its bottom (their boxes overlap the slab's, the solids do
// not).
inline std::vector<Case> TouchCases()
{
    std::vector<Case> cases;
    const std::vector<Slab> slabs = RectangleSlabs(2);
    for (size_t i = 0; i < slabs.size(); ++i) {
        const Slab& s = slabs[i];
        const TVRMBox3d b = s.solid->GetBox();
        const double z0 = Snap(b.min.z - 300, int(i)), z1 = Snap(b.max.z + 300, int(i) + 1);
        for (double gap : {0.0, 1.0, 0.5, 0.1}) {
            const double x0 = b.min.x - gap, x1 = b.max.x + gap, y0 = b.min.y - gap, y1 = b.max.y + gap;
            const double mx = Snap((b.min.x + b.max.x) / 2, int(i)), my = Snap((b.min.y + b.max.y) / 2, int(i) + 1);
            std::vector<Solid> boxes{Block(x0 - 400, my - 300, z0, x0, my + 300, z1),
                                     Block(x1, my - 300, z0, x1 + 400, my + 300, z1),
                                     Block(mx - 300, y0 - 400, z0, mx + 300, y0, z1),
                                     Block(mx - 300, y1, z0, mx + 300, y1 + 400, z1),
                                     Block(x0 - 400, y0 - 400, z0, x0, y0, z1),
                                     Block(x1, y0 - 400, z0, x1 + 400, y0, z1),
                                     Block(x1, y1, z0, x1 + 400, y1 + 400, z1),
                                     Block(x0 - 400, y1, z0, x0, y1 + 400, z1),
                                     Block(x0 - 100, y0 - 100, b.max.z + gap, x1 + 100, y1 + 100, z1 + 500),
                                     Block(x0 - 100, y0 - 100, z0 - 500, x1 + 100, y1 + 100, b.min.z - gap)};
            for (auto& box : boxes)
                cases.push_back({s.solid, {std::move(box)}});
        }
        // Over the low half, above the top (the top is the slab's plane); under the high half,
        // below the bottom (the plane lowered by the thickness measured upright).
        const double rise = s.plane.GetNormal().x != 0 ? s.plane.GetNormal().x : s.plane.GetNormal().y;
        const bool alongX = s.plane.GetNormal().x != 0;
        const bool risesUp = rise < 0;  // normal (-slope, 1): a negative component rises
        const double lo0 = alongX ? s.x0 : s.y0, lo1 = alongX ? s.x1 : s.y1, mid = (lo0 + lo1) / 2;
        auto height = [&](double along) {
            double z = 0;
            alongX ? s.plane.GetZ(along, s.y0, z) : s.plane.GetZ(s.x0, along, z);
            return z;
        };
        const double lowEnd = risesUp ? lo0 : lo1, highEnd = risesUp ? lo1 : lo0;
        const double overTop = Snap(std::max(height(lowEnd), height(mid)) + 0.5, int(i)) + 1;
        const double underBottom =
            Snap(std::min(height(highEnd), height(mid)) - s.thickness / s.plane.GetNormal().z - 0.5, int(i)) - 1;
        const double l0 = std::min(lowEnd, mid), l1 = std::max(lowEnd, mid);
        const double h0 = std::min(highEnd, mid), h1 = std::max(highEnd, mid);
        cases.push_back({s.solid,
                         {alongX ? Block(l0 + 100, s.y0 + 100, overTop, l1 - 100, s.y1 - 100, z1 + 500)
                                 : Block(s.x0 + 100, l0 + 100, overTop, s.x1 - 100, l1 - 100, z1 + 500)}});
        cases.push_back({s.solid,
                         {alongX ? Block(h0 + 100, s.y0 + 100, z0 - 500, h1 - 100, s.y1 - 100, underBottom)
                                 : Block(s.x0 + 100, h0 + 100, z0 - 500, s.x1 - 100, h1 - 100, underBottom)}});
    }
    return cases;
}

inline std::vector<Group> SlopedSweep()
{
    std::vector<Group> groups;
    groups.push_back({"sloped slabs", SlabCases(RectangleSlabs(4), 6)});
    groups.push_back({"L, U and holed sloped slabs", SlabCases(ShapedSlabs(), 7)});
    std::vector<Case> onBeams;
    for (const Beam& b : GradientBeams(3, 2))
        for (Solid& slab : SlabsOnBeam(b))
            onBeams.push_back({b.solid, {std::move(slab)}});
    groups.push_back({"gradient beams less sloped slabs", std::move(onBeams)});
    groups.push_back({"chains", ChainCases()});
    groups.push_back({"touching and missing boxes", TouchCases()});
    return groups;
}

}  // namespace geometry3d_bench::sweep
