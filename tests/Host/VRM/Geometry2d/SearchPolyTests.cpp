/*
 * Feeds small hand-made floor plans to the polygon search and checks the regions it returns: area,
 * starting corner, edge order, holes and the line indexes involved. Wall records pass through
 * AddWall, or bare lines and closed polygons through AddLine and AddPolygon, and the results are
 * then read with FindPolys and FindBigPolys. The table-driven test compares both lists with
 * Expected entries through ExpectRegions, while the later tests look at one property each. A
 * search object gathers all the input added to it, so input comes before the queries and separate
 * plans use separate objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "Geometry2dTestUtils.h"
#include "Host/VRM/Geometry2d/VRMSearchPoly2d.h"

namespace {

constexpr double Pi = std::numbers::pi;

// A wall line with its index, thickness and axis offset (distance from its left face).
struct Wall {
    TVRMCustomLine2d line;
    // Comes back in edgeIndexes and lineIndexes, so it identifies the wall in the results whatever
    // its place in the vector.
    int index;
    double thickness = 240;
    // With the default 240 thickness, 120 puts the axis on the wall's centre line.
    double axisOffset = 120;
};

TVRMCustomLine2d Seg(double x0, double y0, double x1, double y1)
{
    return TVRMCustomLine2d({x0, y0}, {x1, y1});
}

// Four 240 walls on the axis rectangle 6000 x 4000, counter-clockwise, indexes 0..3 from the bottom.
std::vector<Wall> Rectangle(double overshoot = 0)
{
    // Lengthens each line at both ends without turning it: with 120 the bottom wall runs from x =
    // -120 to 6120, so neighbours cross instead of meeting at their ends.
    const double o = overshoot;
    return {{Seg(-o, 0, 6000 + o, 0), 0},
            {Seg(6000, -o, 6000, 4000 + o), 1},
            {Seg(6000 + o, 4000, -o, 4000), 2},
            {Seg(0, 4000 + o, 0, -o), 3}};
}

std::vector<Wall> With(std::vector<Wall> walls, std::initializer_list<Wall> more)
{
    walls.insert(walls.end(), more.begin(), more.end());
    return walls;
}

// Here `at` is a position in the vector, not a wall index, and must be in range. The new wall
// brings its own index, which callers set equal to the position.
std::vector<Wall> Replace(std::vector<Wall> walls, int at, Wall wall)
{
    walls[at] = wall;
    return walls;
}

// Regions are compared in the order found, and `start` must be vertex 0 of the outer ring, so a
// change in ordering or starting corner fails even if the shape is right.
struct Expected {
    TVRMPoint2d start;
    double area;
    std::vector<int> edgeIndexes;
};

struct SearchCase {
    std::string name;
    std::vector<Wall> walls;
    bool autoClose;
    std::vector<Expected> regions;  // FindPolys
    std::vector<Expected> bigs;     // FindBigPolys
};

void ExpectRegions(const std::vector<TVRMSearchRegion2d>& found, const std::vector<Expected>& expected,
                   const std::string& what)
{
    // The sizes must match before the loop indexes `found`. ASSERT leaves only this function, so
    // the caller goes on to its next check.
    ASSERT_EQ(found.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        const TVRMSearchRegion2d& r = found[i];
        EXPECT_TRUE(r.outer.ring.GetVertex(0).pt.IsEqualTo(expected[i].start, 1e-6)) << what << " region " << i;
        EXPECT_NEAR(r.Area(), expected[i].area, 1e-3) << what << " region " << i;
        // A positive signed area means the outer ring runs counter-clockwise.
        EXPECT_GT(r.outer.ring.SignArea(), 0.0) << what << " region " << i;
        EXPECT_EQ(r.outer.edgeIndexes, expected[i].edgeIndexes) << what << " region " << i;
        // One index per ring edge: a wall cut into two collinear edges would break this.
        EXPECT_EQ(r.outer.ring.GetEdgeCount(), static_cast<int>(expected[i].edgeIndexes.size())) << what;
    }
}

}  // namespace

TEST(SearchPoly2d, WallLineSets)
{
    const double full = 6000.0 * 4000;
    const double half = 2500.0 * 4000;
    // The arc's chord is 6000, twice its radius, so it adds a half disc to the rectangle.
    const double arcRoom = full + Pi * 3000 * 3000 / 2;
    // Outer faces as axis lines: the band lies on the left (inside), axis offset = thickness.
    const std::vector<Wall> faces = {{Seg(0, 0, 6240, 0), 0, 240, 240},
                                     {Seg(6240, 0, 6240, 4240), 1, 240, 240},
                                     {Seg(6240, 4240, 0, 4240), 2, 240, 240},
                                     {Seg(0, 4240, 0, 0), 3, 240, 240}};
    // The inner wall splits 24,000,000 into 10,000,000 and 14,000,000, with walls 0 and 2 bounding
    // both rooms, while the big polygon ignores it. A gap closes up to 120 + 120 = 240 and stays
    // open at 241. In the last case the axes move 120 inwards from the outer faces to the centre
    // lines, giving x from 120 to 6120, y from 120 to 4120 and again 6000 x 4000.
    const std::vector<SearchCase> cases = {
        {"rectangle", Rectangle(), false, {{{0, 0}, full, {0, 1, 2, 3}}}, {{{0, 0}, full, {0, 1, 2, 3}}}},
        {"inner wall splits it",
         With(Rectangle(), {{Seg(2500, 0, 2500, 4000), 4}}),
         false,
         {{{0, 0}, half, {0, 4, 2, 3}}, {{2500, 0}, full - half, {0, 1, 2, 4}}},
         {{{0, 0}, full, {0, 1, 2, 3}}}},
        {"100 short closes with AutoClose",
         Replace(Rectangle(), 1, {Seg(6000, 100, 6000, 4000), 1}),
         true,
         {{{0, 0}, full, {0, 1, 2, 3}}},
         {{{0, 0}, full, {0, 1, 2, 3}}}},
        {"100 short stays open without", Replace(Rectangle(), 1, {Seg(6000, 100, 6000, 4000), 1}), false, {}, {}},
        {"240 short closes (sum of half widths)",
         Replace(Rectangle(), 1, {Seg(6000, 240, 6000, 4000), 1}),
         true,
         {{{0, 0}, full, {0, 1, 2, 3}}},
         {{{0, 0}, full, {0, 1, 2, 3}}}},
        {"241 short stays open", Replace(Rectangle(), 1, {Seg(6000, 241, 6000, 4000), 1}), true, {}, {}},
        {"400 short stays open", Replace(Rectangle(), 1, {Seg(6000, 400, 6000, 4000), 1}), true, {}, {}},
        {"overshooting corners are trimmed",
         Rectangle(120),
         true,
         {{{0, 0}, full, {0, 1, 2, 3}}},
         {{{0, 0}, full, {0, 1, 2, 3}}}},
        {"stub wall dropped",
         With(Rectangle(), {{Seg(3000, 0, 3000, 1000), 4}}),
         true,
         {{{0, 0}, full, {0, 1, 2, 3}}},
         {{{0, 0}, full, {0, 1, 2, 3}}}},
        {"arc wall of radius 3000",
         Replace(Rectangle(), 2, {TVRMCustomLine2d({6000, 4000}, {0, 4000}, 3000, CVRMArcKindCCWMajor), 2}),
         true,
         {{{0, 0}, arcRoom, {0, 1, 2, 3}}},
         {{{0, 0}, arcRoom, {0, 1, 2, 3}}}},
        {"axis on the outer face", faces, true, {{{120, 120}, full, {0, 1, 2, 3}}}, {{{120, 120}, full, {0, 1, 2, 3}}}},
    };
    for (const SearchCase& c : cases) {
        TVRMSmartSearchPolyEx2d search(CVRMEpsilon, c.autoClose);
        for (const Wall& w : c.walls)
            search.AddWall(w.line, w.index, w.thickness, w.axisOffset);
        ExpectRegions(search.FindPolys(), c.regions, c.name + " (regions)");
        ExpectRegions(search.FindBigPolys(), c.bigs, c.name + " (big)");
    }
}

TEST(SearchPoly2d, ArcEdgeStaysAnArc)
{
    TVRMSmartSearchPolyEx2d search;
    for (const Wall& w :
         Replace(Rectangle(), 2, {TVRMCustomLine2d({6000, 4000}, {0, 4000}, 3000, CVRMArcKindCCWMajor), 2}))
        search.AddWall(w.line, w.index, w.thickness, w.axisOffset);
    const auto& regions = search.FindPolys();
    ASSERT_EQ(regions.size(), 1u);
    // Edges count from the corner (0, 0), so edge 2 is the replaced top wall.
    const TVRMCustomLine2d top = regions[0].outer.ring.GetEdge(2);
    EXPECT_TRUE(top.IsArc());
    EXPECT_DOUBLE_EQ(top.Radius(), 3000);
    // Half a circle of radius 3000 is about 9424.8 long, where a straight chord would give 6000.
    EXPECT_NEAR(top.Length(), Pi * 3000, 1e-6);
}

TEST(SearchPoly2d, BigPolygonReportsEveryWallOfItsGroup)
{
    TVRMSmartSearchPolyEx2d search;
    for (const Wall& w : With(Rectangle(), {{Seg(2500, 0, 2500, 4000), 4}}))
        search.AddWall(w.line, w.index, w.thickness, w.axisOffset);
    ASSERT_EQ(search.FindBigPolys().size(), 1u);
    // The inner wall 4 is listed although it is not on the outline.
    EXPECT_EQ(search.FindBigPolys()[0].lineIndexes, (std::vector<int>{0, 1, 2, 3, 4}));
    ASSERT_EQ(search.FindPolys().size(), 2u);
    // Ascending order here, unlike edgeIndexes, which gives 0, 4, 2, 3 around the same room. Wall
    // 1 bounds only the other room.
    EXPECT_EQ(search.FindPolys()[0].lineIndexes, (std::vector<int>{0, 2, 3, 4}));
}

TEST(SearchPoly2d, SameResultWhateverTheInputOrderAndDirection)
{
    const std::vector<Wall> walls = With(Rectangle(120), {{Seg(2500, 0, 2500, 4000), 4}});
    TVRMSmartSearchPolyEx2d forward, backward;
    for (const Wall& w : walls)
        forward.AddWall(w.line, w.index, w.thickness, w.axisOffset);
    // Reversing a line swaps its left and right faces, so the offset from the left face becomes
    // thickness minus offset. For these centred walls both are 120.
    for (auto it = walls.rbegin(); it != walls.rend(); ++it)
        backward.AddWall(it->line.Reversed(), it->index, it->thickness, it->thickness - it->axisOffset);
    const auto& a = forward.FindPolys();
    const auto& b = backward.FindPolys();
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].outer.edgeIndexes, b[i].outer.edgeIndexes);
        EXPECT_EQ(a[i].outer.ring.Vertices(), b[i].outer.ring.Vertices());
    }
}

TEST(SearchPoly2d, ClosedGroupInsideARoomIsAHole)
{
    TVRMSearchPoly2d search;
    for (const Wall& w : Rectangle())
        search.AddLine(w.line, w.index);
    // All four sides of the box share index 9, and none touches the outer rectangle.
    search.AddPolygon(Box2d(2000, 1000, 3000, 2000), 9);
    const auto& regions = search.FindPolys();
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].holes.size(), 1u);
    // Area is net of holes: 24,000,000 - 1,000,000. The inner box is also a region of its own.
    EXPECT_DOUBLE_EQ(regions[0].Area(), 6000.0 * 4000 - 1000.0 * 1000);
    EXPECT_DOUBLE_EQ(regions[1].Area(), 1000.0 * 1000);
    // The two groups do not connect, so each gives its own big polygon.
    EXPECT_EQ(search.FindBigPolys().size(), 2u);
}

TEST(SearchPoly2d, TrenchRingGivesOneBigPolygonAroundTheHollow)
{
    // Bottom board, two side walls standing on it, cover board on them (sections, mm).
    const std::vector<TVRMPolygon2d> units = {Box2d(0, 0, 1000, 100), Box2d(0, 100, 100, 800),
                                              Box2d(900, 100, 1000, 800), Box2d(0, 800, 1000, 900)};
    TVRMSearchPoly2d search;
    // The side walls touch the boards along only part of a board's edge, so the search has to join
    // lines that meet away from their ends.
    for (size_t i = 0; i < units.size(); ++i)
        search.AddPolygon(units[i], static_cast<int>(i));
    const auto& bigs = search.FindBigPolys();
    ASSERT_EQ(bigs.size(), 1u);
    // The outline's area includes the hollow.
    EXPECT_DOUBLE_EQ(bigs[0].Area(), 1000.0 * 900);
    std::unique_ptr<TVRMMultiPolygon2d> hollow = bigs[0].ToMultiPolygon().Clone();
    // Taking the units off one by one leaves 900,000 - 100,000 - 70,000 - 70,000 - 100,000 =
    // 560,000, which is 800 x 700.
    for (const TVRMPolygon2d& u : units)
        hollow = TVRMIntersectFunc2d::SyncSubPolygon(*hollow, SetOf({u}));
    ASSERT_EQ(hollow->GetCount(), 1);
    EXPECT_DOUBLE_EQ(hollow->Area(), 800.0 * 700);
    EXPECT_EQ(hollow->Box().min.x, 100.0);
    EXPECT_EQ(hollow->Box().max.y, 800.0);
    // The faces: the four units and the hollow between them.
    EXPECT_EQ(search.FindPolys().size(), 5u);
}

// Line ends apart by less than the tolerance meet, wherever they fall against the cells in which
// the search files its points (cells twice the tolerance wide, edges at its multiples): a ring
// whose every corner has the end of one line on one side of a cell edge and the start of the next
// on the other closes.
TEST(SearchPoly2d, EndsWithinTheToleranceMeetAcrossCellEdges)
{
    const double tol = 1.0;
    const std::vector<TVRMPoint2d> ends = {{5999.8, -0.2}, {6000.2, 3999.8}, {0.2, 4000.2}, {-0.2, 0.2}};
    const std::vector<TVRMPoint2d> starts = {{0.3, 0.3}, {6000.3, 0.3}, {5999.7, 4000.3}, {-0.3, 3999.7}};
    // The second pass swaps the two ends of each line, so the ring is also given clockwise.
    for (const bool reversed : {false, true}) {
        TVRMSearchPoly2d search(tol);
        for (int i = 0; i < 4; ++i)
            search.AddLine(reversed ? Seg(ends[i].x, ends[i].y, starts[i].x, starts[i].y)
                                    : Seg(starts[i].x, starts[i].y, ends[i].x, ends[i].y),
                           i);
        const auto& regions = search.FindPolys();
        ASSERT_EQ(regions.size(), 1u) << reversed;
        // No coordinate is more than 0.3 off the nominal rectangle, and 0.3 along its perimeter of
        // 20,000 comes to about 6000.
        EXPECT_NEAR(regions[0].Area(), 6000.0 * 4000, 6000.0) << reversed;
        EXPECT_EQ(regions[0].lineIndexes, (std::vector<int>{0, 1, 2, 3})) << reversed;
    }
}
