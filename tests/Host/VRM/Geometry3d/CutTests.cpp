#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Geometry3dTestUtils.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

struct CutCase {
    const char* name;
    TVRMPlane3d plane;
    double first, second;
};

void ExpectCut(const TVRMPolyhedron3d& solid, const CutCase& c)
{
    SCOPED_TRACE(c.name);
    const double before = solid.GetVolume();
    std::unique_ptr<TVRMPolyhedron3d> second;
    auto first = solid.Cut(c.plane, second);
    ASSERT_TRUE(first && second);
    EXPECT_NEAR(first->GetVolume(), c.first, 1e-9 * before);
    EXPECT_NEAR(second->GetVolume(), c.second, 1e-9 * before);
    EXPECT_EQ(first->HasFaces(), c.first > 0);
    EXPECT_EQ(second->HasFaces(), c.second > 0);
    EXPECT_DOUBLE_EQ(solid.GetVolume(), before);  // input unchanged
    // Every part lies on its side of the plane.
    for (const auto& p : first->GetVertices())
        EXPECT_LE(c.plane.GetDistance(p), CVRMPlaneEpsilon);
    for (const auto& p : second->GetVertices())
        EXPECT_GE(c.plane.GetDistance(p), -CVRMPlaneEpsilon);
}

TEST(Cut3dTest, BoxSidesFollowThePlaneNormal)
{
    auto box = Box(0, 0, 0, 1000, 1000, 1000);
    const CutCase cases[] = {
        {"z=400 up", TVRMPlane3d({0, 0, 1}, {0, 0, 400}), 4e8, 6e8},
        {"z=500 down", TVRMPlane3d({0, 0, -1}, {0, 0, 500}), 5e8, 5e8},
        {"z=400 down", TVRMPlane3d({0, 0, -1}, {0, 0, 400}), 6e8, 4e8},
        {"along the top face", TVRMPlane3d({0, 0, 1}, {0, 0, 1000}), 1e9, 0},
        {"along the bottom face", TVRMPlane3d({0, 0, 1}, {0, 0, 0}), 0, 1e9},
        {"within PL of the top", TVRMPlane3d({0, 0, 1}, {0, 0, 1000 - 5e-6}), 1e9, 0},
        {"outside", TVRMPlane3d({0, 0, 1}, {0, 0, 2000}), 1e9, 0},
        {"diagonal through two edges", TVRMPlane3d({1, 1, 0}, {1000, 0, 0}), 5e8, 5e8},
        {"through one vertex", TVRMPlane3d({1, 1, 1}, {1000, 0, 0}), 1e9 / 6, 1e9 - 1e9 / 6},
    };
    for (const auto& c : cases)
        ExpectCut(*box, c);
}

TEST(Cut3dTest, CutFaceOrderAndCaps)
{
    auto box = Box(0, 0, 0, 1000, 1000, 1000);
    std::unique_ptr<TVRMPolyhedron3d> upper;
    auto lower = box->Cut(TVRMPlane3d({0, 0, 1}, {0, 0, 400}), upper);
    // Sides keep their order and tags; the cap closes the part last.
    ASSERT_EQ(lower->GetFaceCount(), 6);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lower->GetFace(i).GetTag(), i);
    EXPECT_EQ(lower->GetFace(5).GetNormal(), (TVRMVector3d{0, 0, 1}));
    EXPECT_DOUBLE_EQ(lower->GetFace(5).GetArea(), 1e6);
    EXPECT_EQ(upper->GetFace(5).GetNormal(), (TVRMVector3d{0, 0, -1}));
    EXPECT_DOUBLE_EQ(lower->GetFace(0).GetArea(), 4e5);
}

TEST(Cut3dTest, NonConvexSolidsWithHoles)
{
    // Square ring with a hole, cut through the hole and at the notch level of an L step.
    auto holed = Prism({{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, {{400, 400}, {400, 600}, {600, 600}, {600, 400}}},
                       0, 1000);
    const double half = (500000.0 - 200.0 * 100.0) * 1000;
    ExpectCut(*holed, {"through the hole", TVRMPlane3d({1, 0, 0}, {500, 0, 0}), half, half});
    ExpectCut(*holed, {"along the hole's side", TVRMPlane3d({1, 0, 0}, {400, 0, 0}), 4e8, 6e8 - 4e7});
    ExpectCut(*holed, {"level", TVRMPlane3d({0, 0, 1}, {0, 0, 250}), 0.25 * 9.6e8, 0.75 * 9.6e8});

    // U in elevation: two legs under a bar, cut below the bar into two separate legs.
    std::vector<TVRMLoop3d> u{{{0, 0, 0},
                               {300, 0, 0},
                               {300, 0, 700},
                               {700, 0, 700},
                               {700, 0, 0},
                               {1000, 0, 0},
                               {1000, 0, 1000},
                               {0, 0, 1000}}};
    auto arch = TVRMPolyhedron3d::CreateExtrusion(u, {0, -1, 0}, {0, 200, 0}, false);
    const double total = (1e6 - 400.0 * 700) * 200;
    ASSERT_NEAR(arch->GetVolume(), total, 1e-6);
    ExpectCut(*arch,
              {"legs", TVRMPlane3d({0, 0, 1}, {0, 0, 350}), 2 * 300 * 350 * 200.0, total - 2 * 300 * 350 * 200.0});
    ExpectCut(*arch, {"at the soffit", TVRMPlane3d({0, 0, 1}, {0, 0, 700}), 2 * 300 * 700 * 200.0, 1000 * 300 * 200.0});
    std::unique_ptr<TVRMPolyhedron3d> top;
    auto legs = arch->Cut(TVRMPlane3d({0, 0, 1}, {0, 0, 350}), top);
    EXPECT_EQ(legs->DivideUp().size(), 2u);
    // The soffit lies in the plane: the bar's bottom face stays with the upper part.
    legs = arch->Cut(TVRMPlane3d({0, 0, 1}, {0, 0, 700}), top);
    EXPECT_EQ(top->GetFaceCount(), 6);
}

TEST(Cut3dTest, StepFaceInThePlane)
{
    // L step in elevation: a low block with a tower; the plane runs along the step's top.
    std::vector<TVRMLoop3d> l{
        {{0, 0, 0}, {2000, 0, 0}, {2000, 0, 1000}, {1000, 0, 1000}, {1000, 0, 2000}, {0, 0, 2000}}};
    auto step = TVRMPolyhedron3d::CreateExtrusion(l, {0, -1, 0}, {0, 1000, 0}, false);
    ExpectCut(*step, {"step level", TVRMPlane3d({0, 0, 1}, {0, 0, 1000}), 2e9, 1e9});
    ExpectCut(*step, {"step level, reversed", TVRMPlane3d({0, 0, -1}, {0, 0, 1000}), 1e9, 2e9});
    std::unique_ptr<TVRMPolyhedron3d> tower;
    auto low = step->Cut(TVRMPlane3d({0, 0, 1}, {0, 0, 1000}), tower);
    EXPECT_EQ(low->GetFaceCount(), 6);
    EXPECT_EQ(tower->GetFaceCount(), 6);
}

TEST(Cut3dTest, BooleanResultsCutCleanly)
{
    // Wall with two windows (900..2400 high), built by each engine, cut through and along the openings.
    for (TVRMBooleanPath path : {TVRMBooleanPath::Prism, TVRMBooleanPath::General}) {
        TVRMPolyhedron3d wall = *Box(0, 0, 0, 6000, 200, 3000);
        for (double x : {1000.0, 3500.0})
            ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(wall, *Box(x, 0, 900, x + 1000, 200, 2400),
                                                                   CVRMBoolSubtract, path));
        const double total = 6000 * 200 * 3000.0 - 2 * 1000 * 200 * 1500.0;
        ASSERT_NEAR(wall.GetVolume(), total, 1e-6);
        const double perHeight = 6000 * 200.0, inOpenings = 4000 * 200.0;
        const CutCase cases[] = {
            {"through the openings", TVRMPlane3d({0, 0, 1}, {0, 0, 1500}), 900 * perHeight + 600 * inOpenings,
             total - 900 * perHeight - 600 * inOpenings},
            {"at the sills", TVRMPlane3d({0, 0, 1}, {0, 0, 900}), 900 * perHeight, total - 900 * perHeight},
            {"along a jamb", TVRMPlane3d({1, 0, 0}, {1000, 0, 0}), 1000 * 200 * 3000.0, total - 1000 * 200 * 3000.0},
            {"through an opening", TVRMPlane3d({-1, 0, 0}, {1500, 0, 0}),
             total - (1500 * 200 * 3000.0 - 500 * 200 * 1500.0), 1500 * 200 * 3000.0 - 500 * 200 * 1500.0},
        };
        for (const auto& c : cases)
            ExpectCut(wall, c);
    }
}

// Faces rebuilt from the edges of rings (a section of a round member has one
// edge per facet, a faceted cap cut through some forty): each ring comes back
// point for point as the general walk of the edges finds it, however many
// edges it has and in whatever order they come (the walk with vertices split
// on edges is that walk here: no vertex lies on another edge).
TEST(Cut3dTest, RingsOfManyEdgesComeBackAsTheWalkFindsThem)
{
    const auto polygon = [](int n, double cx, double r, std::vector<vrm3d::TEdge3>& edges) {
        for (int k = 0; k < n; ++k) {
            const double a = 2 * CVRMPi * k / n, b = 2 * CVRMPi * (k + 1) / n;
            edges.push_back(
                {{cx + r * std::cos(a), r * std::sin(a), 300}, {cx + r * std::cos(b), r * std::sin(b), 300}});
        }
    };
    struct TCase {
        std::string name;
        std::vector<vrm3d::TEdge3> edges;
    };
    std::vector<TCase> cases;
    for (const int n : {3, 4, 7, 16, 17, 72, 300}) {
        TCase c{"ring of " + std::to_string(n), {}};
        polygon(n, 0, 200, c.edges);
        cases.push_back(c);
        std::rotate(c.edges.begin(), c.edges.begin() + n / 3, c.edges.end());
        c.name += ", from a later edge";
        cases.push_back(c);
        std::reverse(c.edges.begin() + 1, c.edges.end());
        c.name += ", out of order";
        cases.push_back(c);
    }
    // Corners of the same x (upright sides, the least and the greatest x met more than once), and
    // two corners nearer each other than the merge tolerance, for the order by x of a ring.
    TCase upright{"a square ring of 5 edges a side", {}};
    std::vector<TVRMPoint3d> square;
    for (int k = 0; k < 20; ++k) {
        const double t = 60.0 * (k % 5), side = k / 5;
        square.push_back(side == 0   ? TVRMPoint3d{t, 0, 300}
                         : side == 1 ? TVRMPoint3d{300, t, 300}
                         : side == 2 ? TVRMPoint3d{300 - t, 300, 300}
                                     : TVRMPoint3d{0, 300 - t, 300});
    }
    for (size_t k = 0; k < square.size(); ++k)
        upright.edges.push_back({square[k], square[(k + 1) % square.size()]});
    cases.push_back(upright);
    std::rotate(upright.edges.begin(), upright.edges.begin() + 17, upright.edges.end());
    upright.name += ", from the side of the least x";
    cases.push_back(upright);
    TCase near{"a ring of 72 with a corner split off by less than the merge tolerance", {}};
    polygon(72, 0, 200, near.edges);
    const TVRMPoint3d split = near.edges[20].from + (near.edges[20].to - near.edges[20].from).Unit() * 5e-8;
    near.edges.insert(near.edges.begin() + 21, {split, near.edges[20].to});
    near.edges[20].to = split;
    cases.push_back(near);
    // A ring whose lower side rises to (100, 50) and whose upper side comes down to just above it:
    // the two corners lie near each other though far apart along the ring.
    TCase waist{"a ring pinched at its waist", {}};
    const std::vector<TVRMPoint3d> bow{{0, 50, 300},   {50, 0, 300},    {100, 50, 300},        {150, 0, 300},
                                       {200, 50, 300}, {150, 100, 300}, {100, 50 + 5e-8, 300}, {50, 100, 300}};
    for (size_t k = 0; k < bow.size(); ++k) {
        const TVRMPoint3d &p = bow[k], &q = bow[(k + 1) % bow.size()];
        for (int i = 0; i < 3; ++i)
            waist.edges.push_back({p + (q - p) * (i / 3.0), p + (q - p) * ((i + 1) / 3.0)});
    }
    cases.push_back(waist);
    // Two rings of n edges, the second's centre at x = second (at 400 they touch at (200, 0)).
    const auto twoRings = [&](std::string name, int n, double second) {
        TCase c{std::move(name), {}};
        polygon(n, 0, 200, c.edges);
        polygon(n, second, 200, c.edges);
        cases.push_back(c);
    };
    twoRings("two rings of 40", 40, 1000);
    twoRings("a point met twice", 40, 400);
    // The same with a few edges, which are chained pair by pair.
    twoRings("two rings of 3", 3, 1000);
    twoRings("a point met twice by two rings of 4", 4, 400);
    const TVRMPlane3d plane({0, 0, 1}, {0, 0, 300});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TVRMFace3d> faces, walked;
        ASSERT_TRUE(vrm3d::BuildFacesFromEdges(c.edges, plane, 7, faces));
        ASSERT_TRUE(vrm3d::BuildFacesFromEdges(c.edges, plane, 7, walked, true));
        ASSERT_EQ(faces.size(), walked.size());
        for (size_t f = 0; f < faces.size(); ++f) {
            EXPECT_EQ(faces[f].GetTag(), 7);
            ASSERT_EQ(faces[f].GetLoops(), walked[f].GetLoops());
        }
    }
}

// Every number of some faces (normal, base point, tag, loops), as bits.
std::vector<uint64_t> FaceBits(const std::vector<TVRMFace3d>& faces)
{
    std::vector<double> all;
    for (const TVRMFace3d& f : faces) {
        const TVRMVector3d& n = f.GetNormal();
        const TVRMPoint3d& o = f.GetPlane().GetBasePoint();
        all.insert(all.end(), {n.x, n.y, n.z, o.x, o.y, o.z, double(f.GetTag())});
        for (const TVRMLoop3d& l : f.GetLoops()) {
            all.push_back(double(l.size()));
            for (const TVRMPoint3d& p : l)
                all.insert(all.end(), {p.x, p.y, p.z});
        }
    }
    std::vector<uint64_t> out;
    for (double d : all)
        out.push_back(std::bit_cast<uint64_t>(d));
    return out;
}

// The section's caps on both sides of the plane are the cuts of the solid from either side.
void ExpectSectionCapsAreCuts(const TVRMPolyhedron3d& solid, const TVRMPlane3d& plane)
{
    std::vector<TVRMFace3d> below, above, back, front;
    const bool both = vrm3d::SectionCaps(solid, plane, CVRMPlaneEpsilon, below, above);
    const bool cut = vrm3d::CutSide(solid, plane, plane.GetNormal(), CVRMPlaneEpsilon, nullptr, back) &&
                     vrm3d::CutSide(solid, plane, -plane.GetNormal(), CVRMPlaneEpsilon, nullptr, front);
    ASSERT_EQ(both, cut);
    EXPECT_EQ(FaceBits(below), FaceBits(back));
    EXPECT_EQ(FaceBits(above), FaceBits(front));
}

// A solid's section on both sides of a plane is what cutting it from either side gives, face for
// face and bit for bit: planes that cut a round column, a box and a turned prism cleanly (the
// cap in front read off the one behind), and planes through a corner, along a face or past the
// solid.
TEST(Cut3dTest, SectionCapsAreTheCutsOfBothSides)
{
    TVRMMultiPolygon2d round, turned;
    round.Add(TVRMPolygon2d::CreateCircle({1000, 2000}, 200));
    turned.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{0, 0}, {300, 100}, {200, 400}, {-100, 300}}));
    const std::unique_ptr<TVRMPolyhedron3d> solids[] = {
        TVRMPolyhedron3d::CreatePrism(round, -1100, 4400),
        TVRMPolyhedron3d::CreateBox({{0, 0, 3180}, {4500, 6000, 3300}}),
        TVRMPolyhedron3d::CreatePrism(turned, 0, 500),
    };
    const TVRMPlane3d planes[] = {
        {{0, 0, 1}, {0, 0, 3250}},                 // level, through all three
        {{0, 0, -1}, {0, 0, 100}},                 // level, turned down
        {{0, 0, 1}, {0, 0, 3300}},                 // along the box's top
        {{1, 0, 0}, {1110, 0, 0}},                 // upright, across the column
        {{0.6, 0.8, 0}, {1000, 2100, 0}},          // upright, slanting across
        {{0.3, -0.4, 0.866}, {1000, 2000, 2000}},  // leaning
        {{0, 1, 0}, {0, 1800, 0}},                 // through the column's quarter point
        {{1, 0, 0}, {300, 0, 0}},                  // through a corner of the turned prism
        {{1, 0, 0}, {9000, 0, 0}},                 // past everything
    };
    for (size_t s = 0; s < std::size(solids); ++s)
        for (size_t p = 0; p < std::size(planes); ++p) {
            SCOPED_TRACE(std::to_string(s) + " " + std::to_string(p));
            ExpectSectionCapsAreCuts(*solids[s], planes[p]);
        }
}

// A solid of many faces that keeps its boolean findings keeps its sections by planes square to an
// axis too: the same plane cut again, from another base point or the same one, turned round or
// not, cleanly or not, gives what cutting it from either side gives, bit for bit, the caps on the
// plane asked for.
TEST(Cut3dTest, SquareSectionsKeptGiveTheCutsOfBothSides)
{
    TVRMMultiPolygon2d round;
    round.Add(TVRMPolygon2d::CreateCircle({1000, 2000}, 200));
    const std::unique_ptr<TVRMPolyhedron3d> column = TVRMPolyhedron3d::CreatePrism(round, -1100, 4400);
    column->KeepBooleanFindings();
    ASSERT_TRUE(vrm3d::CacheOf(*column));
    ASSERT_GT(column->GetFaceCount(), 20);
    const TVRMPlane3d planes[] = {
        {{0, 0, 1}, {0, 0, 3250}},         // level
        {{0, 0, 1}, {5000, -300, 3250}},   // the same level from another base point
        {{0, 0, -1}, {1000, 2000, 3250}},  // turned down
        {{0, 0, 1}, {0, 0, 4400}},         // along the top: not clean
        {{0, 0, 1}, {0, 0, 3250.5}},       // another level
        {{0, 0, 1}, {0, 0, 3250}},         // the first again
        {{0, 0, 1}, {0, 0, 4400}},         // the top again
        {{1, 0, 0}, {1110, 0, 0}},         // upright along y
        {{1, 0, 0}, {1110, -500, 900}},    // the same from another base point
        {{-1, 0, 0}, {1110, 2000, 0}},     // turned round
        {{0, 1, 0}, {0, 1900, 0}},         // upright along x
        {{0, 1, 0}, {700, 1900, -300}},    // the same from another base point
        {{0, 1, 0}, {0, 2200, 0}},         // along the column's side: not clean
        {{0, 1, 0}, {50, 2200, 50}},       // the same again
    };
    for (int pass = 0; pass < 2; ++pass)
        for (size_t p = 0; p < std::size(planes); ++p) {
            SCOPED_TRACE(std::to_string(pass) + " " + std::to_string(p));
            ExpectSectionCapsAreCuts(*column, planes[p]);
        }
}

// Upright prisms of many faces that keep their findings cut by planes square to an axis give what
// cutting them from either side gives, bit for bit: a round column, one with its bottom at a zero
// of the other sign, a ring with one side too narrow to be cut cleanly for certain and a solid of
// many faces whose sides lean, cut between their levels facing up and down, near and within the
// tolerance of a level, and from base points far off; and upright across the middle, near the
// rim, through the narrow side, within the tolerance of a corner and past one solid or the other.
TEST(Cut3dTest, SquareSectionsOfUprightPrismsKept)
{
    std::vector<TVRMPoint2d> corners;
    for (int i = 0; i < 30; ++i)
        corners.push_back({300 * std::cos(2 * M_PI * i / 30), 300 * std::sin(2 * M_PI * i / 30)});
    corners.insert(corners.begin() + 1, {corners[0].x - 0.0004, corners[0].y + 0.0003});
    TVRMMultiPolygon2d round, narrow;
    round.Add(TVRMPolygon2d::CreateCircle({1000, 2000}, 200));
    narrow.Add(TVRMPolygon2d(corners));
    TVRMLoop3d leaning;
    for (const TVRMPoint2d& p : corners)
        leaning.push_back({p.x, p.y, 0});
    std::unique_ptr<TVRMPolyhedron3d> solids[] = {
        TVRMPolyhedron3d::CreatePrism(round, 0, 2800),
        TVRMPolyhedron3d::CreatePrism(round, -0.0, 2800),
        TVRMPolyhedron3d::CreatePrism(narrow, 100, 2800),
        TVRMPolyhedron3d::CreateExtrusion({leaning}, {0, 0, 1}, {150, 80, 3000}, true),
    };
    const TVRMPlane3d planes[] = {
        {{0, 0, 1}, {0, 0, 1500}},               // halfway up
        {{0, 0, -1}, {7, -9, 1500}},             // turned down, another base point
        {{0, 0, -1}, {0, 0, 2799.5}},            // turned down, near the top
        {{0, 0, 1}, {0, 0, 2e-5}},               // just past the tolerance above the bottom
        {{0, 0, 1}, {0, 0, 2800 - 5e-6}},        // within the tolerance of the top
        {{0, 0, 1}, {1e299, -1e299, 900}},       // its base point far off
        {{0, 0, 1}, {-1.7e308, -1.7e308, 950}},  // so far off that the offsets grow too large
        {{0, 0, 1}, {0, 0, 3500}},               // above everything
        {{1, 0, 0}, {1000, 0, 0}},               // across the round ones' middle, past the others
        {{-1, 0, 0}, {1199.5, 7, 1e5}},          // turned, near the round ones' rim
        {{0, 1, 0}, {-1e299, 2010, 1e299}},      // its base point far off
        {{0, -1, 0}, {0, 1.7e308, 0}},           // so far off that the offsets grow too large
        {{1, 0, 0}, {299.9998, 0, 0}},           // through the narrow side
        {{0, 1, 0}, {0, 5e-6, 0}},               // within the tolerance of a corner
        {{0, -1, 0}, {0, -150, 1500}},           // across the others, past the round ones
    };
    for (size_t s = 0; s < std::size(solids); ++s) {
        ASSERT_TRUE(solids[s] && solids[s]->HasFaces()) << s;
        solids[s]->KeepBooleanFindings();
        ASSERT_GT(solids[s]->GetFaceCount(), 20) << s;
        for (size_t p = 0; p < std::size(planes); ++p) {
            SCOPED_TRACE(std::to_string(s) + " " + std::to_string(p));
            ExpectSectionCapsAreCuts(*solids[s], planes[p]);
        }
    }
}

// Level caps of many corners cut by upright planes give what cutting the solid from either side
// gives, bit for bit: round and turned convex caps cut well inside, near their rim, through or
// close by a corner, and a star-shaped cap and a long thin one that are not cut cleanly for
// certain.
TEST(Cut3dTest, CapsOfManyCornersCutByUprightPlanes)
{
    const auto ringOf = [](int corners, double rx, double ry, double turn, double inner) {
        std::vector<TVRMPoint2d> points;
        for (int i = 0; i < corners; ++i) {
            const double a = turn + 2 * M_PI * i / corners;
            const double r = (inner > 0 && i % 2 == 1) ? inner : 1.0;
            points.push_back({500 + r * rx * std::cos(a), 700 + r * ry * std::sin(a)});
        }
        TVRMMultiPolygon2d plan;
        plan.Add(TVRMPolygon2d(points));
        return plan;
    };
    TVRMMultiPolygon2d round, small;
    round.Add(TVRMPolygon2d::CreateCircle({500, 700}, 200));
    small.Add(TVRMPolygon2d::CreateCircle({500, 700}, 0.01));
    const TVRMMultiPolygon2d plans[] = {
        round,
        small,
        ringOf(9, 200, 200, 0.3, 0),     // turned
        ringOf(10, 200, 200, 0.1, 0.5),  // star-shaped
        ringOf(8, 1000, 0.005, 0.2, 0),  // long and thin
        ringOf(40, 300, 120, 0.05, 0),   // an oval
    };
    const TVRMPlane3d planes[] = {
        {{1, 0, 0}, {610, 0, 0}},               // well inside
        {{0.6, 0.8, 0}, {500, 800, 0}},         // slanting
        {{1, 0, 0}, {699.99, 0, 0}},            // near the rim
        {{0, 1, 0}, {0, 700, 0}},               // through corners
        {{1, 0, 0}, {500.0004, 0, 0}},          // close by a corner
        {{-0.28, 0.96, 0}, {500, 699.999, 0}},  // turned round, near the middle
    };
    for (size_t s = 0; s < std::size(plans); ++s) {
        const std::unique_ptr<TVRMPolyhedron3d> solid = TVRMPolyhedron3d::CreatePrism(plans[s], -300, 3000);
        for (size_t p = 0; p < std::size(planes); ++p) {
            SCOPED_TRACE(std::to_string(s) + " " + std::to_string(p));
            ExpectSectionCapsAreCuts(*solid, planes[p]);
        }
    }
}

// Upright bands and level caps cut by level and upright planes give what cutting the solid from
// either side gives, bit for bit: boxes and prisms with corners at zeros of either sign, planes
// just past and within the tolerance of a cap or a side, turned round, through an upright edge, a
// side too narrow to be cut cleanly for certain, a solid whose sides lean, and planes whose base
// points lie so far off that the sums of the corners' offsets from them grow too large.
TEST(Cut3dTest, BandsAndLevelCapsCutByLevelAndUprightPlanes)
{
    TVRMMultiPolygon2d round, narrow;  // narrow: one side 0.5 micrometres wide
    round.Add(TVRMPolygon2d::CreateCircle({0, 0}, 300));
    narrow.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{0, 0}, {800, 0}, {800, 400}, {0.0004, 400.0003}, {0, 400}}));
    const TVRMLoop3d square{{-0.0, -0.0, 0}, {400, -0.0, 0}, {400, 400, 0}, {-0.0, 400, 0}};
    const std::unique_ptr<TVRMPolyhedron3d> solids[] = {
        TVRMPolyhedron3d::CreateBox({{-0.0, -0.0, -0.0}, {400, 600, 300}}),
        TVRMPolyhedron3d::CreatePrism(round, -0.0, 2800),
        TVRMPolyhedron3d::CreatePrism(narrow, 100, 200),
        TVRMPolyhedron3d::CreateExtrusion({square}, {0, 0, 1}, {150, 80, 300}, true),  // leaning sides
        TVRMPolyhedron3d::CreateBox({{-1000, 200, 50}, {-400, 500, 500}}),
    };
    const TVRMPlane3d planes[] = {
        {{0, 0, 1}, {0, 0, 150}},                // level, through all
        {{0, 0, -1}, {7, -9, 150}},              // turned down, another base point
        {{0, 0, 1}, {0, 0, 0}},                  // along a bottom at zero
        {{0, 0, 1}, {0, 0, 2e-5}},               // just past the tolerance above zero
        {{0, 0, 1}, {0, 0, 300 - 5e-6}},         // within the tolerance of a top
        {{1, 0, 0}, {200, 0, 0}},                // upright along y
        {{0, -1, 0}, {0, 400.0001, 0}},          // upright, turned round, across the narrow side
        {{0.6, 0.8, 0}, {200, 150, 0}},          // upright, slanting
        {{1, 0, 0}, {400, 0, 0}},                // along a side
        {{0, 1, 0}, {0, 0, 0}},                  // through upright edges at zero
        {{0, 0, 1}, {-1.7e308, -1.7e308, 150}},  // level, its base point far off
        {{1, 0, 0}, {1.7e308, 1.7e308, 1e308}},  // upright, past everything, far off
    };
    for (size_t s = 0; s < std::size(solids); ++s) {
        ASSERT_TRUE(solids[s] && solids[s]->HasFaces()) << s;
        for (size_t p = 0; p < std::size(planes); ++p) {
            SCOPED_TRACE(std::to_string(s) + " " + std::to_string(p));
            ExpectSectionCapsAreCuts(*solids[s], planes[p]);
        }
    }
    // The box and the round column cut well inside by level and upright planes are clean
    // sections: the cap behind the plane comes as its ring.
    const std::pair<size_t, size_t> clean[] = {{0, 0}, {0, 1}, {0, 5}, {0, 6}, {1, 0}, {1, 1}, {1, 5}};
    for (const auto& [s, p] : clean) {
        SCOPED_TRACE(std::to_string(s) + " " + std::to_string(p));
        std::vector<TVRMFace3d> below, above;
        TVRMLoop3d back;
        EXPECT_TRUE(vrm3d::SectionCaps(*solids[s], planes[p], CVRMPlaneEpsilon, below, above, &back));
        EXPECT_GE(back.size(), 4u);
    }
}

// A box whose bottom is a fan of triangles from one corner, one of them a sliver 0.2 mm wide at
// the far end, as meshes converted from other tools have them: a plane square to the box just
// past that corner crosses the sliver in a stretch a few ten-millionths of a millimetre long.
// The section closes from both sides, each cap the box's cross-section, and a face in the plane
// loses that much: where the stretch's middle lies within the length tolerance of both sides of
// the sliver, and a little further on, where the sliver's tip is too small to be a face.
TEST(Cut3dTest, ASliverFacetCutNearItsTipClosesTheSection)
{
    TVRMPolyhedron3d box;
    const auto add = [&box](TVRMLoop3d loop) { box.AddFace(TVRMFace3d::FromLoop(std::move(loop))); };
    add({{0, 0, 0}, {1000, 0.2, 0}, {1000, 0, 0}});  // the sliver
    add({{0, 0, 0}, {1000, 100, 0}, {1000, 0.2, 0}});
    add({{0, 0, 0}, {0, 100, 0}, {1000, 100, 0}});
    add({{0, 0, 50}, {1000, 0, 50}, {1000, 100, 50}, {0, 100, 50}});
    add({{0, 0, 0}, {1000, 0, 0}, {1000, 0, 50}, {0, 0, 50}});
    add({{0, 100, 0}, {0, 100, 50}, {1000, 100, 50}, {1000, 100, 0}});
    add({{0, 0, 0}, {0, 0, 50}, {0, 100, 50}, {0, 100, 0}});
    add({{1000, 0, 0}, {1000, 0.2, 0}, {1000, 0, 50}});
    add({{1000, 0.2, 0}, {1000, 100, 0}, {1000, 100, 50}, {1000, 0, 50}});
    ASSERT_NEAR(box.GetVolume(), 5e6, 1e-6);
    const auto areaOf = [](const std::vector<TVRMFace3d>& faces) {
        double area = 0;
        for (const TVRMFace3d& f : faces)
            area += f.GetArea();
        return area;
    };
    for (const double x : {7e-4, 5e-3}) {  // the stretch 1.4e-7 and 1e-6 mm long
        SCOPED_TRACE(x);
        const TVRMPlane3d plane({1, 0, 0}, {x, 0, 0});
        std::vector<TVRMFace3d> back, front;
        ASSERT_TRUE(vrm3d::CutSide(box, plane, plane.GetNormal(), CVRMPlaneEpsilon, nullptr, back));
        ASSERT_TRUE(vrm3d::CutSide(box, plane, -plane.GetNormal(), CVRMPlaneEpsilon, nullptr, front));
        EXPECT_NEAR(areaOf(back), 5000, 1e-6);
        EXPECT_NEAR(areaOf(front), 5000, 1e-6);
        ExpectSectionCapsAreCuts(box, plane);
        TVRMPolyhedronShell3d shell;
        shell.AddFace(TVRMFace3d::FromLoop({{x, -50, -50}, {x, 200, -50}, {x, 200, 100}, {x, -50, 100}}));
        int unresolved = 0;
        EXPECT_NEAR(shell.Subtract(box, CVRMSuperpositionBoth, &unresolved), 5000, 1e-6);
        EXPECT_EQ(unresolved, 0);
    }
}

// Solids given by their triangles (a long thin box and a leaning wedge, every side split along a
// diagonal) cut by planes across them well inside, leaning, close by a corner (the triangles
// there cut near their tips, their pieces too thin to be sure of without measuring them), through
// the middle of a diagonal and within the tolerance of a corner give what cutting them from either
// side gives, bit for bit.
TEST(Cut3dTest, SolidsOfTrianglesCutAcross)
{
    const auto triangles = [](const TVRMPolyhedron3d& solid) {
        auto mesh = std::make_unique<TVRMPolyhedron3d>();
        for (const TVRMFace3d& f : solid.GetFaces()) {
            const TVRMLoop3d& l = f.GetLoops().front();
            for (size_t i = 1; i + 1 < l.size(); ++i)
                mesh->AddFace(TVRMFace3d::FromLoop({l[0], l[i], l[i + 1]}));
        }
        return mesh;
    };
    TVRMLoop3d leaning{{0, 0, 0}, {400, 0, 0}, {0, 300, 0}};
    const std::unique_ptr<TVRMPolyhedron3d> solids[] = {
        triangles(*TVRMPolyhedron3d::CreateBox({{0, 0, 0}, {3000, 100, 50}})),
        triangles(*TVRMPolyhedron3d::CreateExtrusion({leaning}, {0, 0, 1}, {2500, 150, 800}, true)),
    };
    const TVRMPlane3d planes[] = {
        {{1, 0, 0}, {1500, 0, 0}},                  // square, well inside
        {{0.8, 0.1, 0.59}, {1200, 60, 20}},         // leaning
        {{1, 0, 0}, {0.002, 0, 0}},                 // close by the corners at one end
        {{1, 0, 0}, {2999.9999, 0, 0}},             // closer by the other end's
        {{0.6, -0.8, 0}, {1500, 50, 0}},            // upright, slanting
        {{0, 0.0001, 1}, {1000, 0, 25}},            // nearly level, through the diagonals
        {{1, 0, 0}, {3e-6, 0, 0}},                  // within the tolerance of the corners
        {{0.7071, 0.7071, 0}, {1500.5, 0.5, 400}},  // through the wedge's sides near an edge
    };
    for (size_t s = 0; s < std::size(solids); ++s) {
        for (const TVRMFace3d& f : solids[s]->GetFaces())
            ASSERT_EQ(f.GetLoops().front().size(), 3u) << s;
        for (size_t p = 0; p < std::size(planes); ++p) {
            SCOPED_TRACE(std::to_string(s) + " " + std::to_string(p));
            ExpectSectionCapsAreCuts(*solids[s], planes[p]);
        }
    }
}

}  // namespace
