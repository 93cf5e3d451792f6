#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Geometry3dTestUtils.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// One face: the square z = 0, x, y in [0, 1000], normal +z.
TVRMPolyhedronShell3d SquareShell()
{
    TVRMPolyhedronShell3d shell;
    shell.AddFace(TVRMFace3d::FromLoop({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}}));
    return shell;
}

struct KindCase {
    const char* name;
    TVRMBox3d solid;
    double removed[4];  // by superposition bit value 0..3
    double kept[3];     // intersection, by bit value 0..2; < 0: not checked
};

const KindCase kCases[] = {
    {"crosses the interior", {{200, 200, -100}, {400, 400, 100}}, {4e4, 4e4, 4e4, 4e4}, {4e4, 4e4, 4e4}},
    {"flush below", {{0, 0, -100}, {500, 1000, 0}}, {0, 0, 5e5, 5e5}, {0, 0, 5e5}},
    {"contact above", {{0, 0, 0}, {500, 1000, 100}}, {0, 5e5, 0, 5e5}, {0, 5e5, 0}},
    {"edge contact only", {{1000, 0, -100}, {1200, 1000, 100}}, {0, 0, 0, 0}, {0, 0, 0}},
    {"partial", {{800, 800, -100}, {1200, 1200, 100}}, {4e4, 4e4, 4e4, 4e4}, {4e4, 4e4, 4e4}},
    {"flush within PL", {{0, 0, -100}, {500, 1000, 1e-6}}, {0, 0, 5e5, 5e5}, {-1, -1, -1}},
    {"beyond PL: interior", {{0, 0, -100}, {500, 1000, 1e-4}}, {5e5, 5e5, 5e5, 5e5}, {-1, -1, -1}},
};

TEST(Shell3dTest, SuperpositionKindsOfSubtractAndIntersect)
{
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto solid = TVRMPolyhedron3d::CreateBox(c.solid);
        for (int kinds = 0; kinds < 4; ++kinds) {
            SCOPED_TRACE(kinds);
            TVRMPolyhedronShell3d shell = SquareShell();
            EXPECT_NEAR(shell.Subtract(*solid, kinds), c.removed[kinds], 1e-6);
            EXPECT_NEAR(shell.GetArea(), 1e6 - c.removed[kinds], 1e-6);
            // Nothing taken (none of the kinds, or only where the solid is not): the face stays point
            // for point.
            if (c.removed[kinds] == 0) {
                ASSERT_EQ(shell.GetFaceCount(), 1);
                EXPECT_EQ(shell.GetFace(0).GetLoops(), SquareShell().GetFace(0).GetLoops());
            }
            // Removing the same solid again removes nothing.
            EXPECT_NEAR(shell.Subtract(*solid, kinds), 0, 1e-6);
            if (kinds < 3 && c.kept[kinds] >= 0) {
                TVRMPolyhedronShell3d inside = SquareShell();
                ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(inside, *solid, CVRMBoolIntersect, kinds));
                EXPECT_NEAR(inside.GetArea(), c.kept[kinds], 1e-6);
            }
        }
    }
    // The partial overlap leaves one L-shaped face.
    TVRMPolyhedronShell3d shell = SquareShell();
    shell.Subtract(*TVRMPolyhedron3d::CreateBox(kCases[4].solid), CVRMSuperpositionBoth);
    ASSERT_EQ(shell.GetFaceCount(), 1);
    EXPECT_EQ(shell.GetFace(0).GetLoopCount(), 1);
    EXPECT_EQ(shell.GetFace(0).GetLoop(0).size(), 6u);
    EXPECT_DOUBLE_EQ(shell.GetArea(), 960000);
    EXPECT_EQ(shell.GetFace(0).GetNormal(), (TVRMVector3d{0, 0, 1}));
}

// A small box takes the face whole when around it, a strip when 1 mm into it, and nothing when off
// it by less than the plane tolerance, on either side of either axis.
TEST(Shell3dTest, ABoxAroundIntoOrJustBesideAFace)
{
    constexpr double off = 0.9 * CVRMPlaneEpsilon;
    struct Case {
        const char* name;
        TVRMBox3d solid;
        double removed;
    };
    const Case cases[] = {
        {"around it", {{-10, -10, -100}, {1010, 1010, 100}}, 1e6},
        {"past the high x", {{1000 - off, 0, -100}, {2000, 1000, 100}}, 0},
        {"into the high x", {{999, 0, -100}, {2000, 1000, 100}}, 1000},
        {"past the low x", {{-1000, 0, -100}, {off, 1000, 100}}, 0},
        {"into the low x", {{-1000, 0, -100}, {1, 1000, 100}}, 1000},
        {"past the high y", {{0, 1000 - off, -100}, {1000, 2000, 100}}, 0},
        {"into the high y", {{0, 999, -100}, {1000, 2000, 100}}, 1000},
        {"past the low y", {{0, -1000, -100}, {1000, off, 100}}, 0},
        {"into the low y", {{0, -1000, -100}, {1000, 1, 100}}, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVRMPolyhedronShell3d shell = SquareShell();
        EXPECT_NEAR(shell.Subtract(*TVRMPolyhedron3d::CreateBox(c.solid), CVRMSuperpositionBoth), c.removed, 1e-6);
        EXPECT_EQ(shell.GetFaceCount(), c.removed == 1e6 ? 0 : 1);
    }
}

// A column side that an earlier cut split in two (one piece under a slab, one
// over it) loses nothing to the slab and keeps both pieces point for point;
// a slab across one of the pieces still cuts it.
TEST(Shell3dTest, SplitFaceAroundASlab)
{
    const TVRMLoop3d lower{{0, 0, 0}, {1000, 0, 0}, {1000, 0, 1000}, {0, 0, 1000}};
    const TVRMLoop3d upper{{0, 0, 1200}, {1000, 0, 1200}, {1000, 0, 3000}, {0, 0, 3000}};
    const TVRMFace3d split(TVRMFace3d::FromLoop(lower).GetPlane(), {lower, upper}, 7);
    struct {
        const char* name;
        TVRMBox3d slab;
        double removed;
    } cases[] = {
        {"between the pieces", {{-500, -500, 1000}, {1500, 500, 1200}}, 0},
        {"across the upper piece", {{-500, -500, 2800}, {1500, 500, 3100}}, 2e5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVRMPolyhedronShell3d shell;
        shell.AddFace(split);
        EXPECT_NEAR(shell.Subtract(*TVRMPolyhedron3d::CreateBox(c.slab), CVRMSuperpositionBoth), c.removed, 1e-6);
        ASSERT_EQ(shell.GetFaceCount(), 1);
        if (c.removed == 0) {
            EXPECT_EQ(shell.GetFace(0).GetLoops(), split.GetLoops());
            EXPECT_EQ(shell.GetFace(0).GetTag(), 7);
        }
    }
}

TEST(Shell3dTest, FacesFromSolidsAndPlanLines)
{
    auto box = Box(0, 0, 0, 1000, 1000, 3000);
    TVRMPolyhedronShell3d sides(*box, std::vector<int>{0, 1, 2, 3});
    EXPECT_DOUBLE_EQ(sides.GetArea(), 4 * 3e6);
    EXPECT_EQ(sides.GetFace(2).GetTag(), 2);
    // A column against the side x = 1000 takes the strip it covers (contact: kind set 1).
    auto column = Box(1000, 400, 0, 1400, 800, 3000);
    EXPECT_NEAR(sides.Subtract(*column, CVRMSuperpositionContact), 400 * 3000.0, 1e-6);
    EXPECT_NEAR(sides.Subtract(*column, CVRMSuperpositionFlush), 0, 1e-6);

    TVRMPolyhedronShell3d wall;
    wall.AddFace(TVRMCustomLine2d({0, 0}, {5000, 0}), true, 0, 3000, 0, 3000);
    wall.AddFace(TVRMCustomLine2d({0, 0}, {5000, 0}), false, 0, 3000, 0, 2000);
    ASSERT_EQ(wall.GetFaceCount(), 2);
    EXPECT_TRUE(wall.GetFace(0).GetNormal().IsEqualTo({0, 1, 0}, 1e-15));
    EXPECT_TRUE(wall.GetFace(1).GetNormal().IsEqualTo({0, -1, 0}, 1e-15));
    EXPECT_DOUBLE_EQ(wall.GetArea(), 1.5e7 + 1.25e7);

    // Quarter arc of radius 1000: the curved face keeps its analytic area.
    TVRMPolyhedronShell3d curved;
    curved.AddFace(TVRMCustomLine2d({1000, 0}, {0, 1000}, 1000, CVRMArcKindCCW), false, 0, 3000, 0, 3000);
    EXPECT_GT(curved.GetFaceCount(), 1);
    EXPECT_NEAR(curved.GetArea(), 1000 * CVRMPi / 2 * 3000, 1e-9 * 4.7e6);

    TVRMMultiPolygon2d square;
    square.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}));
    TVRMPolyhedronShell3d around;
    around.AddFace(square, 0, 3000, false);
    ASSERT_EQ(around.GetFaceCount(), 4);
    EXPECT_TRUE(around.GetFace(0).GetNormal().IsEqualTo({0, -1, 0}, 1e-15));
    around.Negate();
    EXPECT_TRUE(around.GetFace(0).GetNormal().IsEqualTo({0, 1, 0}, 1e-15));
}

// The booleans given the solid's box and the faces' boxes by the caller take the same faces
// as when they work them out: each given box belongs to the face in its place.
TEST(Shell3dTest, GivenBoxesGoWithTheirFaces)
{
    auto room = Box(0, 0, 0, 1000, 1000, 3000);
    const struct {
        const char* name;
        TVRMBox3d solid;
        int kinds;
    } cases[] = {
        {"against the side x = 1000", {{1000, 400, 0}, {1400, 800, 3000}}, CVRMSuperpositionContact},
        {"through the corner at x = y = 0", {{-200, -200, 500}, {300, 300, 900}}, CVRMSuperpositionNone},
        {"flush on the side y = 1000", {{200, 600, 0}, {700, 1000, 3000}}, CVRMSuperpositionBoth},
        {"apart from every side", {{2000, 2000, 0}, {2500, 2500, 3000}}, CVRMSuperpositionBoth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto solid = TVRMPolyhedron3d::CreateBox(c.solid);
        for (const bool intersect : {false, true}) {
            SCOPED_TRACE(intersect);
            TVRMPolyhedronShell3d worked(*room, std::vector<int>{0, 1, 2, 3});
            TVRMPolyhedronShell3d given = worked;
            std::vector<TVRMBox3d> faceBoxes;
            for (const TVRMFace3d& face : given.GetFaces())
                faceBoxes.push_back(face.GetBox());
            const double expected = intersect ? worked.Intersect(*solid, c.kinds) : worked.Subtract(*solid, c.kinds);
            const double removed = intersect ? given.Intersect(*solid, solid->GetBox(), faceBoxes, c.kinds)
                                             : given.Subtract(*solid, solid->GetBox(), faceBoxes, c.kinds);
            EXPECT_EQ(removed, expected);
            ASSERT_EQ(given.GetFaceCount(), worked.GetFaceCount());
            for (int i = 0; i < given.GetFaceCount(); ++i)
                EXPECT_EQ(given.GetFace(i).GetLoops(), worked.GetFace(i).GetLoops());
        }
    }
}

TEST(Shell3dTest, CutSidesAndFacesInThePlane)
{
    TVRMPolyhedronShell3d wall;
    wall.AddFace(TVRMFace3d::FromLoop({{0, 0, 0}, {1000, 0, 0}, {1000, 0, 1000}, {0, 0, 1000}}));
    std::unique_ptr<TVRMPolyhedronShell3d> upper;
    auto lower = wall.Cut(TVRMPlane3d({0, 0, 1}, {0, 0, 300}), upper);
    EXPECT_DOUBLE_EQ(lower->GetArea(), 300000);
    EXPECT_DOUBLE_EQ(upper->GetArea(), 700000);

    for (double nz : {1.0, -1.0}) {
        TVRMPolyhedronShell3d level;
        TVRMFace3d face = TVRMFace3d::FromLoop({{0, 0, 500}, {1000, 0, 500}, {1000, 1000, 500}, {0, 1000, 500}});
        level.AddFace(face, nz < 0);
        auto first = level.Cut(TVRMPlane3d({0, 0, 1}, {0, 0, 500}), upper);
        EXPECT_EQ(first->GetFaceCount(), nz > 0 ? 1 : 0);
        EXPECT_EQ(upper->GetFaceCount(), nz > 0 ? 0 : 1);
    }
}

TEST(Shell3dTest, SimpleFaceJoinsCoplanarNeighbours)
{
    TVRMPolyhedronShell3d shell;
    shell.AddFace(TVRMFace3d::FromLoop({{0, 0, 0}, {400, 0, 0}, {400, 1000, 0}, {0, 1000, 0}}));
    shell.AddFace(TVRMFace3d::FromLoop({{400, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {400, 1000, 0}}));
    shell.AddFace(TVRMFace3d::FromLoop({{0, 0, 0}, {0, 0, 100}, {1000, 0, 100}, {1000, 0, 0}}));
    shell.SimpleFace();
    ASSERT_EQ(shell.GetFaceCount(), 2);
    EXPECT_DOUBLE_EQ(shell.GetArea(), 1e6 + 1e5);
}

TEST(Shell3dTest, CutBetweenTwoLinesKeepsTheRegion)
{
    // A wall face along y = 0 (x 0..5000, z 0..3000, normal -y) kept between two lines
    // running from x = 1000 to 3000: inside the region, and on its side y = 0 (whose
    // outward normal +y meets the face: a contact piece, kept when kind 0 is chosen).
    struct Case {
        const char* name;
        TVRMCustomLine2d left, right;
        double kept[4];  // by superposition bit value 0..3
    };
    const Case cases[] = {
        {"face across the region", {{1000, 100}, {3000, 100}}, {{1000, -100}, {3000, -100}}, {6e6, 6e6, 6e6, 6e6}},
        {"face on the region's side", {{1000, 0}, {3000, 0}}, {{1000, -200}, {3000, -200}}, {0, 6e6, 0, 6e6}},
        {"face outside", {{1000, 300}, {3000, 300}}, {{1000, 100}, {3000, 100}}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int kinds = 0; kinds < 4; ++kinds) {
            TVRMPolyhedronShell3d wall;
            wall.AddFace(TVRMCustomLine2d({0, 0}, {5000, 0}), false, 0, 3000, 0, 3000);
            ASSERT_TRUE(TVRMNewPolyBooleanOperator::Cut(wall, c.left, c.right, kinds));
            EXPECT_NEAR(wall.GetArea(), c.kept[kinds], 1e-6) << kinds;
        }
    }
}

// The shell keeps each face's area once worked out and each face's box once asked for, and a
// subtraction keeps those of the faces it leaves whole: after every change the shell's area, its
// faces' boxes and the area a subtraction removes are, bit for bit, those of the same faces given
// afresh.
TEST(Shell3dTest, KeptAreasFollowEveryChange)
{
    const auto sum = [](const TVRMPolyhedronShell3d& shell) {
        double s = 0;
        for (const TVRMFace3d& face : shell.GetFaces())
            s += face.GetArea();
        return s;
    };
    const auto afresh = [](const TVRMPolyhedronShell3d& shell) {
        TVRMPolyhedronShell3d copy;
        for (const TVRMFace3d& face : shell.GetFaces())
            copy.AddFace(face);
        return copy;
    };
    // The formwork of a round column: facets of a circle of radius 300 over 3000.
    TVRMPolyhedronShell3d shell;
    shell.AddFace(TVRMCustomLine2d({300, 0}, {-300, 0}, 300, CVRMArcKindCCW), false, 0, 3000, 0, 3000);
    shell.AddFace(TVRMCustomLine2d({-300, 0}, {300, 0}, 300, CVRMArcKindCCW), false, 0, 3000, 0, 3000);
    const auto slab = Box(-2000, -2000, 1400, 2000, 2000, 1600);
    const auto beam = Box(-2000, -150, 2400, 2000, 150, 3000);
    const auto apart = Box(5000, 5000, 0, 6000, 6000, 3000);
    const auto wall = Box(100, -2000, 0, 400, 2000, 3000);
    const std::pair<const char*, std::function<void(TVRMPolyhedronShell3d&)>> steps[] = {
        {"as built", [](TVRMPolyhedronShell3d&) {}},
        {"a slab through the middle", [&](TVRMPolyhedronShell3d& s) { s.Subtract(*slab, CVRMSuperpositionBoth); }},
        {"a beam at the top", [&](TVRMPolyhedronShell3d& s) { s.Subtract(*beam, CVRMSuperpositionContact); }},
        {"a solid apart", [&](TVRMPolyhedronShell3d& s) { s.Subtract(*apart, CVRMSuperpositionBoth); }},
        {"a wall across one side", [&](TVRMPolyhedronShell3d& s) { s.Subtract(*wall, CVRMSuperpositionBoth); }},
        {"one more face", [&](TVRMPolyhedronShell3d& s) { s.AddFace(s.GetFace(0)); }},
        {"a face less", [](TVRMPolyhedronShell3d& s) { s.DeleteFace(1); }},
        {"moved",
         [](TVRMPolyhedronShell3d& s) {
             s.Move({12.5, -3.25, 7});
         }},
        {"turned round", [](TVRMPolyhedronShell3d& s) { s.Negate(); }},
        {"kept within a box",
         [](TVRMPolyhedronShell3d& s) { s.Intersect(*Box(-400, -400, 0, 0, 400, 2000), CVRMSuperpositionBoth); }},
        {"emptied and given a face",
         [](TVRMPolyhedronShell3d& s) {
             const TVRMFace3d face = s.GetFace(0);
             s.Clear();
             s.AddFace(face);
         }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        step(shell);
        EXPECT_EQ(shell.GetArea(), sum(shell));
        EXPECT_EQ(std::as_const(shell).GetArea(), sum(shell));
        const std::vector<TVRMBox3d> boxes = shell.GetFaceBoxes();
        ASSERT_EQ(boxes.size(), shell.GetFaces().size());
        for (size_t i = 0; i < boxes.size(); ++i) {
            const TVRMBox3d box = shell.GetFace(static_cast<int>(i)).GetBox();
            EXPECT_TRUE(boxes[i].min == box.min && boxes[i].max == box.max) << i;
        }
        for (const auto* solid : {&slab, &beam, &wall}) {
            TVRMPolyhedronShell3d kept = shell, fresh = afresh(shell);
            EXPECT_EQ(kept.Subtract(**solid, CVRMSuperpositionBoth), fresh.Subtract(**solid, CVRMSuperpositionBoth));
            EXPECT_EQ(kept.GetArea(), sum(fresh));
        }
    }
}

// The same solid with its top face split along a diagonal: a face plane across the solid meets
// that diagonal too, so the booleans take the section through the plane every time.
std::unique_ptr<TVRMPolyhedron3d> WithTopSplit(const TVRMPolyhedron3d& solid)
{
    std::vector<TVRMFace3d> faces;
    for (const TVRMFace3d& face : solid.GetFaces()) {
        const TVRMLoop3d& loop = face.GetLoops().front();
        if (face.GetNormal().z < 0.5 || loop.size() != 4) {
            faces.push_back(face);
            continue;
        }
        faces.emplace_back(face.GetPlane(), std::vector<TVRMLoop3d>{{loop[0], loop[1], loop[2]}}, face.GetTag());
        faces.emplace_back(face.GetPlane(), std::vector<TVRMLoop3d>{{loop[0], loop[2], loop[3]}}, face.GetTag());
    }
    return std::make_unique<TVRMPolyhedron3d>(std::move(faces));
}

// A beam or slab along an axis takes from the facets of a round column it crosses the rectangle
// of its side, read off its corners, or where a facet leans across the beam, off the crossings of
// its edges; the faces left are those the section through each facet's plane leaves, point for
// point, whichever part the superposition kinds take and whether the part goes or stays.
TEST(Shell3dTest, SolidsAlongAnAxisTakeWhatTheirSectionsTake)
{
    TVRMPolyhedronShell3d column;
    const TVRMPoint2d ends[] = {{200, 0}, {0, 200}, {-200, 0}, {0, -200}, {200, 0}};
    for (int i = 0; i < 4; ++i)
        column.AddFace(TVRMCustomLine2d(ends[i], ends[i + 1], 200, CVRMArcKindCCW), false, -1100, 3300, -1100, 3300);
    ASSERT_GT(column.GetFaceCount(), 40);
    const struct {
        const char* name;
        std::unique_ptr<TVRMPolyhedron3d> solid;
    } cases[] = {
        {"a beam along x into the column", Box(-120, -120, 2800, 4500, 120, 3300)},
        {"a beam along y through the column", Box(-120, -4500, 2800, 120, 4500, 3300)},
        {"a beam end mitred at the centre", Prism({{{-120, -120}, {4500, -120}, {4500, 120}, {120, 120}}}, 2800, 3300)},
        {"a slab over the top", Box(-3000, -3000, 3180, 3000, 3000, 3300)},
        {"a band across the middle", Box(-4500, -150, 1000, 4500, 150, 1400)},
        {"a beam beside the column", Box(150, 250, 2800, 4500, 490, 3300)},
        {"a wide beam along x through the column", Box(-4500, -190, 2800, 4500, 190, 3300)},
        {"a wide beam along y through the column", Box(-190, -4500, 2800, 190, 4500, 3300)},
        {"a wide beam off the column's middle", Box(-4500.25, -187.3, 2800.7, 4400.125, 173.9, 3300)},
    };
    // After the band: facets of two parts, then a beam over the upper ones.
    TVRMPolyhedronShell3d banded = column;
    banded.Subtract(*cases[4].solid, CVRMSuperpositionBoth);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TVRMPolyhedron3d> split = WithTopSplit(*c.solid);
        ASSERT_EQ(split->GetFaceCount(), c.solid->GetFaceCount() + 1);
        for (const TVRMPolyhedronShell3d* start : {&column, &banded})
            for (const int kinds : {CVRMSuperpositionContact, CVRMSuperpositionFlush, CVRMSuperpositionBoth})
                for (const bool intersect : {false, true}) {
                    SCOPED_TRACE(testing::Message() << (start == &column ? "whole" : "banded") << " kinds " << kinds
                                                    << (intersect ? " intersect" : " subtract"));
                    TVRMPolyhedronShell3d read = *start, sectioned = *start;
                    const double removed = intersect ? read.Intersect(*c.solid, kinds) : read.Subtract(*c.solid, kinds);
                    EXPECT_EQ(removed,
                              intersect ? sectioned.Intersect(*split, kinds) : sectioned.Subtract(*split, kinds));
                    ASSERT_EQ(read.GetFaceCount(), sectioned.GetFaceCount());
                    for (int i = 0; i < read.GetFaceCount(); ++i) {
                        const TVRMFace3d &a = read.GetFace(i), &b = sectioned.GetFace(i);
                        EXPECT_EQ(a.GetLoops(), b.GetLoops()) << i;
                        EXPECT_EQ(a.GetNormal(), b.GetNormal()) << i;
                        EXPECT_EQ(a.GetTag(), b.GetTag()) << i;
                        EXPECT_EQ(a.GetArea(), b.GetArea()) << i;
                    }
                }
    }
}

// A round column keeps its sections by planes square to the axes, and what a shell face in such a
// plane loses to a clean one: every face, whether first to meet its plane or not, loses what it
// loses to the same faces without kept findings, whichever part the superposition kinds take and
// whether the part goes or stays.
TEST(Shell3dTest, KeptSectionsTakeWhatTheSectionTakes)
{
    TVRMMultiPolygon2d plan;
    plan.Add(TVRMPolygon2d::CreateCircle({0, 0}, 300));
    const std::unique_ptr<TVRMPolyhedron3d> column = TVRMPolyhedron3d::CreatePrism(plan, 0, 3000);
    const TVRMPolyhedron3d bare(std::vector<TVRMFace3d>(column->GetFaces()));
    ASSERT_GT(column->GetFaceCount(), 20);
    const struct {
        const char* name;
        TVRMLoop3d loop;
    } cases[] = {
        {"a floor across it", {{-1000, -1000, 100}, {1000, -1000, 100}, {1000, 1000, 100}, {-1000, 1000, 100}}},
        {"a slab's underside", {{-1000, -1000, 2800}, {-1000, 1000, 2800}, {1000, 1000, 2800}, {1000, -1000, 2800}}},
        {"a beam's side along x", {{-1000, 120, 2500}, {1000, 120, 2500}, {1000, 120, 3000}, {-1000, 120, 3000}}},
        {"a beam's side along y", {{-120, -1000, 2500}, {-120, 1000, 2500}, {-120, 1000, 3000}, {-120, -1000, 3000}}},
        {"a face on its top", {{-1000, -1000, 3000}, {1000, -1000, 3000}, {1000, 1000, 3000}, {-1000, 1000, 3000}}},
        {"a face through facet corners", {{-1000, 0, 2500}, {1000, 0, 2500}, {1000, 0, 3000}, {-1000, 0, 3000}}},
    };
    for (const auto& c : cases)
        for (int round = 0; round < 2; ++round)
            for (const int kinds :
                 {CVRMSuperpositionNone, CVRMSuperpositionContact, CVRMSuperpositionFlush, CVRMSuperpositionBoth})
                for (const bool intersect : {false, true}) {
                    SCOPED_TRACE(testing::Message() << c.name << " round " << round << " kinds " << kinds
                                                    << (intersect ? " intersect" : " subtract"));
                    TVRMPolyhedronShell3d kept, fresh;
                    kept.AddFace(TVRMFace3d::FromLoop(c.loop));
                    fresh.AddFace(TVRMFace3d::FromLoop(c.loop));
                    const double removed = intersect ? kept.Intersect(*column, kinds) : kept.Subtract(*column, kinds);
                    EXPECT_EQ(removed, intersect ? fresh.Intersect(bare, kinds) : fresh.Subtract(bare, kinds));
                    ASSERT_EQ(kept.GetFaceCount(), fresh.GetFaceCount());
                    for (int i = 0; i < kept.GetFaceCount(); ++i) {
                        EXPECT_EQ(kept.GetFace(i).GetLoops(), fresh.GetFace(i).GetLoops()) << i;
                        EXPECT_EQ(kept.GetFace(i).GetArea(), fresh.GetFace(i).GetArea()) << i;
                    }
                }
}

// A clean section keeps what it takes by superposition kinds, not its ring: a face in that plane
// (elsewhere in it, its first corner another) asking for kinds not asked before has the ring worked
// out again, and loses what it loses to the same solid without kept findings.
TEST(Shell3dTest, KeptSectionAskedForOtherKindsTakesWhatTheSectionTakes)
{
    TVRMMultiPolygon2d plan;
    plan.Add(TVRMPolygon2d::CreateCircle({0, 0}, 300));
    const TVRMPolyhedron3d bare(std::vector<TVRMFace3d>(TVRMPolyhedron3d::CreatePrism(plan, 0, 3000)->GetFaces()));
    const struct {
        const char* name;
        TVRMLoop3d first, second;
    } cases[] = {
        {"a floor across it",
         {{-1000, -1000, 100}, {1000, -1000, 100}, {1000, 1000, 100}, {-1000, 1000, 100}},
         {{-500, -800, 100}, {900, -800, 100}, {900, 700, 100}, {-500, 700, 100}}},
        {"a beam's side along x",
         {{-1000, 120, 2500}, {1000, 120, 2500}, {1000, 120, 3000}, {-1000, 120, 3000}},
         {{800, 120, 2600}, {800, 120, 3000}, {-600, 120, 3000}, {-600, 120, 2600}}},
        {"a beam's side along y",
         {{-120, -1000, 2500}, {-120, 1000, 2500}, {-120, 1000, 3000}, {-120, -1000, 3000}},
         {{-120, 700, 3000}, {-120, -900, 3000}, {-120, -900, 2400}, {-120, 700, 2400}}},
    };
    const int allKinds[] = {CVRMSuperpositionNone, CVRMSuperpositionContact, CVRMSuperpositionFlush,
                            CVRMSuperpositionBoth};
    for (const auto& c : cases)
        for (const int before : allKinds)
            for (const int kinds : allKinds)
                for (const bool intersect : {false, true}) {
                    if (kinds == before)
                        continue;
                    SCOPED_TRACE(testing::Message() << c.name << " kinds " << before << " then " << kinds
                                                    << (intersect ? " intersect" : " subtract"));
                    // Built anew: no section kept from the cases before.
                    const std::unique_ptr<TVRMPolyhedron3d> column = TVRMPolyhedron3d::CreatePrism(plan, 0, 3000);
                    ASSERT_GT(column->GetFaceCount(), 20);
                    TVRMPolyhedronShell3d first;
                    first.AddFace(TVRMFace3d::FromLoop(c.first));
                    first.Subtract(*column, before);
                    TVRMPolyhedronShell3d kept, fresh;
                    kept.AddFace(TVRMFace3d::FromLoop(c.second));
                    fresh.AddFace(TVRMFace3d::FromLoop(c.second));
                    const double removed = intersect ? kept.Intersect(*column, kinds) : kept.Subtract(*column, kinds);
                    EXPECT_EQ(removed, intersect ? fresh.Intersect(bare, kinds) : fresh.Subtract(bare, kinds));
                    EXPECT_GT(removed, 0);
                    ASSERT_EQ(kept.GetFaceCount(), fresh.GetFaceCount());
                    for (int i = 0; i < kept.GetFaceCount(); ++i) {
                        EXPECT_EQ(kept.GetFace(i).GetLoops(), fresh.GetFace(i).GetLoops()) << i;
                        EXPECT_EQ(kept.GetFace(i).GetArea(), fresh.GetFace(i).GetArea()) << i;
                    }
                }
}

}  // namespace
