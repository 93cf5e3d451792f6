/*
 * Checks `CutConvex`, which subtracts one convex ring from a plan or keeps their common part, and
 * the facets that `FacetRing` and `FacetLine` make of rings with arcs. Small builders turn corner
 * lists into polygon sets. The cut's results are then held against areas worked out by hand,
 * against the same cut of a fresh copy of the plan, and against the plan boolean and the solid
 * boolean of prisms over the plans. Where the cut reports the origins of its edges, one shared
 * helper checks that each result edge lies on the input edge it names. `CutConvex` may also
 * decline by returning false, so one test expects that, and the random test skips such cuts but
 * limits how many there may be.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPlan3d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"

namespace {

using vrm3d::CutConvex;

// Rings go in with their corners in the order given, and nothing here turns them round. The caller
// therefore decides the sense: counter-clockwise for an outline, clockwise for a hole.
TVRMMultiPolygon2d Set(const std::vector<std::vector<TVRMPoint2d>>& rings)
{
    TVRMMultiPolygon2d set;
    for (const auto& r : rings)
        set.Add(TVRMPolygon2d(r));
    return set;
}

// The ring is counter-clockwise only if x0 < x1 and y0 < y1. Swapping one pair would give a
// clockwise ring, which `CutConvex` declines as a cutter.
TVRMMultiPolygon2d Rect(double x0, double y0, double x1, double y1)
{
    return Set({{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}});
}

// The chord ring of a round column: n facets from angle `start`, counter-clockwise.
TVRMMultiPolygon2d Chords(double cx, double cy, double r, int n, double start = 0)
{
    std::vector<TVRMPoint2d> ring;
    for (int k = 0; k < n; ++k) {
        // With n = 72 the step is 5 degrees, so from start 0 the corners k = 0, 18, 36 and 54 fall
        // on the axes through the centre, to within rounding. The cases with quarter points on the
        // slab's edges depend on this.
        const double a = start + 2 * CVRMPi * k / n;
        ring.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return Set({ring});
}

// The polygon is n triangles with two sides r and the angle 2 pi / n between them. For r = 250 and
// n = 72 that gives about 196100.4, against 196349.5 for the true circle, so the circle's formula
// would miss the tolerance of the tests.
double ChordArea(double r, int n)
{
    return n / 2.0 * r * r * std::sin(2 * CVRMPi / n);
}

// One cut worked out by hand: `x` is the plan that is cut and `c` the convex cutter. `rings`
// counts holes as well, so a slab with a diamond cut out of its middle has 2.
struct TCutCase {
    const char* name;
    TVRMMultiPolygon2d x, c;
    int kind;
    double area;  // by hand
    int rings;
    bool traced = true;  // the origins of the result's edges known (not with c a ring of its own)
};

// Every edge of `result` lies on the input edge its origin names (x's edge k for k >= 0, c's
// edge -1 - k otherwise), both ends within that edge.
void ExpectEdgesOnTheirOrigins(const TVRMMultiPolygon2d& x, const TVRMMultiPolygon2d& c,
                               const TVRMMultiPolygon2d& result, const std::vector<int>& origins)
{
    using TEdge = std::pair<TVRMPoint2d, TVRMPoint2d>;
    // Edges are numbered straight through the rings of a set in order, the last corner of each
    // ring joined back to its first. In a square slab with a square hole the hole's edges are
    // therefore 4 to 7. The origins use this same numbering.
    auto edges = [](const TVRMMultiPolygon2d& set) {
        std::vector<TEdge> all;
        for (const auto& item : set.Items())
            for (size_t i = 0, n = item.Vertices().size(); i < n; ++i)
                all.push_back({item.Vertices()[i].pt, item.Vertices()[(i + 1) % n].pt});
        return all;
    };
    const std::vector<TEdge> xs = edges(x), cs = edges(c), rs = edges(result);
    ASSERT_EQ(origins.size(), rs.size());
    for (size_t k = 0; k < rs.size(); ++k) {
        SCOPED_TRACE(k);
        const int o = origins[k];
        // An origin of -1 is c's edge 0 and -3 is c's edge 2. The index must be proved in range
        // here because the next line looks the edge up unchecked.
        ASSERT_LT(o >= 0 ? o : -1 - o, static_cast<int>(o >= 0 ? xs.size() : cs.size()));
        const auto& [a, b] = o >= 0 ? xs[o] : cs[-1 - o];
        const TVRMVector2d d = b - a;
        const double length = std::sqrt(d.InnerProduct(d));
        for (const TVRMPoint2d& p : {rs[k].first, rs[k].second}) {
            // The cross product over the edge's length is the distance from the edge's line in mm,
            // while t below is the share of the way along the edge. The sense of the result's edge
            // is not compared, as c's edges run backwards where they bound a subtraction.
            EXPECT_NEAR(d.CrossProduct(p - a) / length, 0, 1e-9);
            const double t = d.InnerProduct(p - a) / (length * length);
            EXPECT_GE(t, -1e-12);
            EXPECT_LE(t, 1 + 1e-12);
        }
    }
}

TEST(PlanCutTest, CasesGiveTheHandComputedAreas)
{
    const TVRMMultiPolygon2d slab = Rect(0, 0, 1000, 1000);
    const TVRMMultiPolygon2d holed =
        Set({{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, {{400, 400}, {400, 600}, {600, 600}, {600, 400}}});
    // The half diagonals are 100, so the whole diamond is 2e4 and the half above the slab's bottom
    // edge 1e4.
    const TVRMMultiPolygon2d diamond = Set({{{600, 0}, {500, 100}, {400, 0}, {500, -100}}});
    const TVRMMultiPolygon2d inner = Set({{{600, 500}, {500, 600}, {400, 500}, {500, 400}}});
    const TVRMMultiPolygon2d corner = Set({{{100, 0}, {0, 100}, {-100, 0}, {0, -100}}});
    // The triangle is 200 wide at y = -100 and closes at y = 100, so it is 100 wide where it
    // crosses y = 0. The part inside the slab is 100 x 100 / 2 = 5e3.
    const TVRMMultiPolygon2d spike = Set({{{400, -100}, {600, -100}, {500, 100}}});
    // The notch takes 200 x 100 / 2 = 1e4 off the slab. A cutter from y = 800 covers 400 x 200 =
    // 8e4 of the square, notch included, so the common part is 7e4 and what remains is 1e6 - 8e4.
    const TVRMMultiPolygon2d notched =
        Set({{{0, 0}, {1000, 0}, {1000, 1000}, {600, 1000}, {500, 900}, {400, 1000}, {0, 1000}}});
    // Only the strip from x = 600 to 700 meets material, 100 x 100 = 1e4; the rest of the
    // rectangle lies over the hole.
    const TVRMMultiPolygon2d across = Set({{{500, 450}, {700, 450}, {700, 550}, {500, 550}}});
    const double quarter = ChordArea(250, 72) / 4;
    const TCutCase cases[] = {
        {"round column at a corner, quarter points on the edges", slab, Chords(0, 0, 250, 72), CVRMBoolSubtract,
         1e6 - quarter, 1},
        {"common part with a round column at a corner", slab, Chords(0, 0, 250, 72), CVRMBoolIntersect, quarter, 1},
        {"round column on an edge", slab, Chords(500, 0, 250, 72), CVRMBoolSubtract, 1e6 - 2 * quarter, 1},
        {"round column turned off the grid lines", slab, Chords(500, 500, 250, 72, 0.01), CVRMBoolSubtract,
         1e6 - ChordArea(250, 72), 2, false},
        {"diamond with its corners on an edge", slab, diamond, CVRMBoolSubtract, 1e6 - 1e4, 1},
        {"diamond inside: a hole", slab, inner, CVRMBoolSubtract, 1e6 - 2e4, 2, false},
        {"diamond inside: itself in common", slab, inner, CVRMBoolIntersect, 2e4, 1, false},
        {"diamond at a corner, common part", slab, corner, CVRMBoolIntersect, 5e3, 1},
        {"triangle through an edge", slab, spike, CVRMBoolSubtract, 1e6 - 5e3, 1},
        {"triangle through an edge, common part", slab, spike, CVRMBoolIntersect, 5e3, 1},
        {"across a hole's edge: the hole grows", holed, across, CVRMBoolSubtract, 1e6 - 4e4 - 1e4, 2},
        {"across a hole's edge, common part", holed, across, CVRMBoolIntersect, 1e4, 1},
        {"apart", slab, Rect(2000, 0, 3000, 1000), CVRMBoolSubtract, 1e6, 1},
        // The notch's edges lie inside the cutter: its tip 100 mm in, then 0.015 mm (under twice
        // the clearance a vertex keeps from the other's boundary).
        {"a notch's edges inside the cutter", notched, Rect(300, 800, 700, 1100), CVRMBoolSubtract, 1e6 - 8e4, 1},
        {"a notch's tip just inside the cutter", notched, Rect(300, 899.985, 700, 1100), CVRMBoolSubtract,
         1e6 - 1e4 - (400 * 100.015 - 1e4), 1},
        {"a notch inside the cutter, common part", notched, Rect(300, 800, 700, 1100), CVRMBoolIntersect, 7e4, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVRMMultiPolygon2d result;
        std::vector<int> origins;
        ASSERT_TRUE(CutConvex(c.x, c.c, c.kind, result, &origins));
        EXPECT_NEAR(result.Area(), c.area, 1e-9 * 1e6);
        EXPECT_EQ(result.GetCount(), c.rings);
        // Untraced cases must return no origins at all, so a caller can tell them by the empty
        // list.
        EXPECT_EQ(!origins.empty(), c.traced);
        if (c.traced)
            ExpectEdgesOnTheirOrigins(c.x, c.c, result, origins);
    }
}

// Declining means returning false with the result left empty. Corners on an edge are not refused
// as such: the diamond above, whose boundary passes through the edge there, is cut, while a corner
// that merely touches from outside is not.
TEST(PlanCutTest, PositionsNotGeneralAreLeftToThePlanBoolean)
{
    const TVRMMultiPolygon2d slab = Rect(0, 0, 1000, 1000);
    const struct {
        const char* name;
        TVRMMultiPolygon2d c;
    } cases[] = {
        {"a corner touching an edge from outside", Set({{{500, 0}, {550, -100}, {450, -100}}})},
        {"a corner just short of an edge", Set({{{500, -0.005}, {450, -100}, {550, -100}}})},
        {"an edge along an edge", Rect(200, -100, 400, 0)},
        {"a corner on a corner", Rect(-100, -100, 0, 0)},
        {"a clockwise ring", Set({{{400, 400}, {400, 600}, {600, 600}, {600, 400}}})},
        {"a ring that is not convex", Set({{{400, 400}, {600, 400}, {500, 450}, {600, 600}, {400, 600}}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVRMMultiPolygon2d result;
        EXPECT_FALSE(CutConvex(slab, c.c, CVRMBoolSubtract, result));
        EXPECT_TRUE(result.IsEmpty());
    }
}

// A plan that a cut left (its ring as the cleaning left it) is cut again as a fresh copy of it:
// the cleaning looks only at what the new cut changed, and decides as a full cleaning does.
TEST(PlanCutTest, CutsOfACutPlanAgreeWithCutsOfAFreshCopy)
{
    TVRMMultiPolygon2d cut;
    ASSERT_TRUE(CutConvex(Rect(0, 0, 1000, 1000), Chords(0, 0, 250, 72), CVRMBoolSubtract, cut));
    ASSERT_EQ(cut.GetCount(), 1);
    ASSERT_TRUE(cut.GetItems(0).IsNormalized());
    TVRMMultiPolygon2d fresh;
    // Building the polygon anew from a copy of the vertices drops the normalized mark but keeps
    // corners and their order. Edge numbers thus mean the same in both plans, and the origins
    // below can be compared directly.
    fresh.Add(TVRMPolygon2d(std::vector<TVRMVertex2d>(cut.GetItems(0).Vertices())));
    ASSERT_FALSE(fresh.GetItems(0).IsNormalized());
    const struct {
        const char* name;
        TVRMMultiPolygon2d c;
    } cases[] = {
        {"a round column at the opposite corner", Chords(1000, 1000, 300, 72)},
        {"a wider column over the first one's facets", Chords(0, 0, 400, 72, 0.01)},
        {"a beam across the first column's facets", Set({{{-100, 150}, {1100, 150}, {1100, 300}, {-100, 300}}})},
        {"a square column just past the first one's end", Rect(250.5, -100, 400, 100)},
        {"a diamond through the slab's far edge", Set({{{600, 1100}, {500, 1200}, {400, 1100}, {500, 900}}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int kind : {CVRMBoolSubtract, CVRMBoolIntersect}) {
            TVRMMultiPolygon2d again, expected;
            std::vector<int> origins, expectedOrigins;
            ASSERT_TRUE(CutConvex(fresh, c.c, kind, expected, &expectedOrigins));
            ASSERT_TRUE(CutConvex(cut, c.c, kind, again, &origins));
            ASSERT_EQ(again.GetCount(), expected.GetCount());
            // Vertices are compared for equality, not within a tolerance: both plans must lead to
            // the same decisions and the same arithmetic.
            for (int k = 0; k < again.GetCount(); ++k)
                EXPECT_EQ(again.GetItems(k).Vertices(), expected.GetItems(k).Vertices());
            EXPECT_EQ(origins, expectedOrigins);
        }
    }
}

// Random slabs already cut by a column, less or intersected with random round columns and
// turned rectangles: the same area and rings as the plan boolean.
TEST(PlanCutTest, RandomCutsAgreeWithThePlanBoolean)
{
    // The engine's sequence is fixed by its seed, but the distributions and the order in which
    // call arguments are evaluated may differ between compilers, so a trial number need not mean
    // the same shapes everywhere.
    std::mt19937 rng(20261211);
    std::uniform_real_distribution<double> at(-500, 1500), radius(50, 400), turn(0, CVRMPi);
    int taken = 0;
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        auto x = TVRMIntersectFunc2d::SubPolygon(Rect(0, 0, 1000, 1000), Chords(at(rng), at(rng), radius(rng), 72));
        TVRMMultiPolygon2d c;
        if (trial % 2 == 0) {
            c = Chords(at(rng), at(rng), radius(rng), 72, turn(rng));
        } else {
            const TVRMRectangle2d r({at(rng), at(rng)}, radius(rng), radius(rng) / 2, turn(rng));
            c.Add(r);
        }
        for (int kind : {CVRMBoolSubtract, CVRMBoolIntersect}) {
            TVRMMultiPolygon2d result;
            std::vector<int> origins;
            // A declined position is allowed here, and the count of cuts taken keeps the test from
            // passing on skips alone.
            if (!CutConvex(*x, c, kind, result, &origins))
                continue;
            ++taken;
            if (!origins.empty())
                ExpectEdgesOnTheirOrigins(*x, c, result, origins);
            const auto expected = kind == CVRMBoolSubtract ? TVRMIntersectFunc2d::SubPolygon(*x, c)
                                                           : TVRMIntersectFunc2d::IntPolygon(*x, c);
            EXPECT_EQ(result.GetCount(), expected->GetCount());
            EXPECT_EQ(result.GetEdgeCount(), expected->GetEdgeCount());
            // The plan boolean leaves a grazing crossing on its grid (a hundredth of a square
            // millimetre); exact corefinement of the prisms over the plans settles the area.
            EXPECT_NEAR(result.Area(), expected->Area(), 1e-2);
            auto prism = TVRMPolyhedron3d::CreatePrism(*x, 0, 1000);
            ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(*prism, *TVRMPolyhedron3d::CreatePrism(c, 0, 1000),
                                                                   kind, TVRMBooleanPath::General));
            // The prisms are 1000 high, so volume / 1000 is the plan area. For a plan of 1e6 the
            // tolerance is 1e-6, far tighter than the 1e-2 allowed against the plan boolean.
            EXPECT_NEAR(result.Area(), prism->GetVolume() / 1000, 1e-12 * x->Area());
        }
    }
    // There are 60 trials of two kinds, 120 cuts in all, so at most 19 may be declined.
    EXPECT_GT(taken, 100);
}

}  // namespace

namespace {

TEST(PlanFacetsTest, ARingIsItsEdgesFacetsJoined)
{
    // Straight edges, arcs both ways (minor and major), an arc too short for its chord (taken by
    // the chord), and a circle: a ring's facets are its edges' facets, each end point once.
    TVRMPolygon2d mixed;
    mixed.Add(TVRMVertex2d{{0, 0}, 0, CVRMArcKindNone});
    mixed.Add(TVRMVertex2d{{1000, 0}, 700, CVRMArcKindCCW});
    // A vertex carries the arc of the edge that leaves it. A radius of 450 reaches 900 at most,
    // short of the 1000 to the next corner, so this is the edge taken by its chord.
    mixed.Add(TVRMVertex2d{{1000, 800}, 450, CVRMArcKindCWMajor});
    mixed.Add(TVRMVertex2d{{0, 800}, 0, CVRMArcKindNone});
    mixed.Add(TVRMVertex2d{{-10.5, 400.25}, 2000, CVRMArcKindCW});
    TVRMPolygon2d major;
    major.Add(TVRMVertex2d{{0, 0}, 600, CVRMArcKindCCWMajor});
    major.Add(TVRMVertex2d{{1000, 0}, 0, CVRMArcKindNone});
    for (const TVRMPolygon2d& ring : {mixed, major, TVRMPolygon2d::CreateCircle({3.3, -7.7}, 301.5)}) {
        SCOPED_TRACE(ring.GetEdgeCount());
        const vrm3d::TPlanRing r = vrm3d::FacetRing(ring);
        std::vector<TVRMPoint2d> points;
        std::vector<TVRMFaceArcRef> arcs;
        double arcArea = 0;
        for (int i = 0; i < ring.GetEdgeCount(); ++i) {
            const vrm3d::TPlanRing edge = vrm3d::FacetLine(ring.GetEdge(i));
            // The last point of an edge is the first of the next, so it is left out; arcs are held
            // per facet and are all kept.
            points.insert(points.end(), edge.points.begin(), edge.points.end() - 1);
            arcs.insert(arcs.end(), edge.arcs.begin(), edge.arcs.end());
            arcArea += edge.arcArea;
        }
        // Guards against comparing nothing but straight facets.
        EXPECT_GT(std::count_if(arcs.begin(), arcs.end(), [](const auto& a) { return a.has_value(); }), 2);
        // Bits are compared so that even a last-place difference shows. The sum above must
        // therefore add the edges in ring order, as floating-point addition depends on order.
        EXPECT_EQ(std::bit_cast<uint64_t>(r.arcArea), std::bit_cast<uint64_t>(arcArea));
        ASSERT_EQ(r.points.size(), points.size());
        ASSERT_EQ(r.arcs.size(), arcs.size());
        for (size_t j = 0; j < points.size(); ++j) {
            EXPECT_EQ(std::bit_cast<uint64_t>(r.points[j].x), std::bit_cast<uint64_t>(points[j].x));
            EXPECT_EQ(std::bit_cast<uint64_t>(r.points[j].y), std::bit_cast<uint64_t>(points[j].y));
            // Both must agree on having an arc before either is dereferenced.
            ASSERT_EQ(r.arcs[j].has_value(), arcs[j].has_value());
            if (arcs[j]) {
                EXPECT_EQ(std::bit_cast<uint64_t>(r.arcs[j]->radius), std::bit_cast<uint64_t>(arcs[j]->radius));
                EXPECT_EQ(std::bit_cast<uint64_t>(r.arcs[j]->sweep), std::bit_cast<uint64_t>(arcs[j]->sweep));
                EXPECT_EQ(std::bit_cast<uint64_t>(r.arcs[j]->chord), std::bit_cast<uint64_t>(arcs[j]->chord));
                EXPECT_EQ(std::bit_cast<uint64_t>(r.arcs[j]->centre.x), std::bit_cast<uint64_t>(arcs[j]->centre.x));
                EXPECT_EQ(std::bit_cast<uint64_t>(r.arcs[j]->centre.y), std::bit_cast<uint64_t>(arcs[j]->centre.y));
            }
        }
    }
}

}  // namespace
