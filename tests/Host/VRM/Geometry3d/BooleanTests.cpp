#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "Geometry3dTestUtils.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMFaceLoan.h"
#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"

namespace {

using Path = TVRMBooleanPath;

// NearlyOff by its definition: some value's nearest at or above it in the set, or its nearest
// below it, lies off it by more than the merge tolerance and at most the length tolerance.
bool NearlyOffByDefinition(const std::vector<double>& set, const std::vector<double>& values)
{
    for (const double v : values) {
        double above = HUGE_VAL, below = -HUGE_VAL;
        for (const double u : set) {
            if (u >= v)
                above = std::min(above, u);
            else
                below = std::max(below, u);
        }
        const auto off = [](double d) { return d > vrm3d::kMergeTol && d <= CVRMEpsilon; };
        if ((above != HUGE_VAL && off(above - v)) || (below != -HUGE_VAL && off(v - below)))
            return true;
    }
    return false;
}

// The set sorted to look the values up, and the values sorted and given their nearest in one
// pass over the set: corners touching, within the merge tolerance, just off, at and past the
// length tolerance, a nearer corner hiding one off by a sliver, on either side, far from the
// origin. Padding the set with corners far away changes nothing but the way taken.
TEST(BooleanTests, NearlyOffAgreesBothWays)
{
    const double eps = CVRMEpsilon, merge = vrm3d::kMergeTol;
    struct TCase {
        std::vector<double> set, values;
        bool off;
    };
    const std::vector<TCase> cases = {
        {{0, 400}, {0, 400}, false},                               // touching
        {{0, 400}, {merge / 2, 400}, false},                       // within the merge tolerance
        {{0, 400}, {2 * merge, 800}, true},                        // just off
        {{0, 400}, {400 + eps, 800}, true},                        // at the length tolerance
        {{0, 400}, {400 + 1.5 * eps, 800}, false},                 // past it
        {{0, 400}, {-eps / 2, 800}, true},                         // off below the lowest
        {{0, 400, 400 + eps / 2}, {400, 900}, false},              // the nearest above is the value itself
        {{0, 400 - eps / 2, 400}, {400 + merge / 4, 900}, false},  // the nearest below hides one off
        {{0, 400 - eps / 2, 400.5}, {400, 900}, true},             // the nearest below is off
        {{-1e7, -1e7 + 300}, {-1e7 + 300 - 4e-4, 5}, true},        // far from the origin
        {{1e7, 1e7 + 300}, {1e7 + 300 + 3e-3, 5}, false},
    };
    for (size_t k = 0; k < cases.size(); ++k) {
        const TCase& c = cases[k];
        ASSERT_EQ(NearlyOffByDefinition(c.set, c.values), c.off) << k;
        std::vector<double> set = c.set, values = c.values;
        EXPECT_EQ(vrm3d::NearlyOff(set, values, true), c.off) << k << " set sorted";
        std::vector<double> padded = c.set, again = c.values;
        for (int i = 0; i < 8; ++i)
            padded.push_back(1e9 + 100.0 * i);
        ASSERT_GT(padded.size(), again.size());
        EXPECT_EQ(vrm3d::NearlyOff(padded, again, true), c.off) << k << " values sorted";
    }
    // Many corners on a grid of steps near the tolerances, both ways against the definition.
    std::mt19937 random(7);
    const double steps[] = {0, merge / 3, 3 * merge, eps / 2, eps, 1.5 * eps, 1, 250};
    for (int round = 0; round < 500; ++round) {
        std::vector<double> set, values;
        const auto pick = [&] { return 1000.0 * static_cast<int>(random() % 3) + steps[random() % 8]; };
        for (size_t i = 0, n = 1 + random() % 12; i < n; ++i)
            set.push_back(pick());
        for (size_t i = 0, n = 1 + random() % 12; i < n; ++i)
            values.push_back(pick());
        const bool expected = NearlyOffByDefinition(set, values);
        std::vector<double> s = set, v = values;
        EXPECT_EQ(vrm3d::NearlyOff(s, v, true), expected) << round;
    }
}

// A round column (its corner at x = 300 on the chord ring) and a box over it whose side lies
// off that corner by less than the length tolerance but more than a rounding error: the prism
// paths leave the pair to corefinement, whichever of the two has the more corners and whichever
// is the subject; a side farther off lets them take it.
TEST(BooleanTests, PrismPathsLeaveCornersThatNearlyMeet)
{
    const auto column = [] {
        TVRMMultiPolygon2d plan;
        plan.Add(TVRMPolygon2d::CreateCircle({0, 0}, 300));
        return TVRMPolyhedron3d::CreatePrism(plan, 0, 3000);
    };
    const double near = 300 + CVRMEpsilon / 2, far = 300 + 3 * CVRMEpsilon;
    struct Case {
        const char* name;
        bool columnFirst;
        double side;
        bool taken;
    };
    const Case cases[] = {
        {"column less a beam along it, nearly on its corner", true, near, false},
        {"column less a beam along it, off its corner", true, far, true},
        {"slab less the column, its edge nearly on the corner", false, near, false},
        {"slab less the column, its edge off the corner", false, far, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The box reaches over the column to just past its corner.
        const auto box =
            c.columnFirst ? Box(-2000, -100, 2400, c.side, 100, 3000) : Box(-4000, -2000, 2880, c.side, 2000, 3000);
        const auto round = column();
        TVRMPolyhedron3d a = c.columnFirst ? *round : *box;
        const TVRMPolyhedron3d& b = c.columnFirst ? *box : *round;
        EXPECT_EQ(TVRMNewPolyBooleanOperator::BooleanOperate(a, b, CVRMBoolSubtract, Path::Prism), c.taken);
    }
}

// A prism set against another along a short slanted edge (a chord half a millimetre long on a
// beam's pocket), a corner of its plan midway along that edge reaching into the other by a few
// ten-thousandths of a millimetre (a slab's facet corner in that pocket): the difference takes that
// sliver exactly, as the general engine does, however the pair is turned and wherever it stands;
// the prism paths leave it to that engine, up to twice the length tolerance and a little more (a
// sliver the plan booleans may drop from one layer's cap and keep in the next layer's plan). A
// corner past that they take themselves.
TEST(BooleanTests, APrismTakesASliverOffAShortSlantedEdgeAlikeInEveryPlacing)
{
    const double pi = std::acos(-1.0);
    struct Case {
        const char* name;
        double into;  // how far the corner reaches into the subject
        bool prismPaths;
    };
    const Case cases[] = {
        {"a few ten-thousandths in", 6e-4, false},
        {"just past the merge tolerance", 3 * vrm3d::kMergeTol, false},
        {"at the length tolerance", CVRMEpsilon * 0.99, false},
        {"twice the length tolerance", 2 * CVRMEpsilon, false},
        {"past twice the length tolerance", 3 * CVRMEpsilon, true},
    };
    const double placings[][3] = {{0, 0, 0}, {37.3, 0, 0}, {90, 0, 0}, {128.9, 1e7, -1e7}, {-71.7, 1e7, 0}};
    for (const Case& c : cases)
        for (const auto& [degrees, dx, dy] : placings) {
            SCOPED_TRACE(std::string(c.name) + ", turned " + std::to_string(degrees) + ", moved " + std::to_string(dx));
            const double cs = std::cos(degrees * pi / 180), sn = std::sin(degrees * pi / 180);
            const auto at = [&](double x, double y) { return TVRMPoint2d{cs * x - sn * y + dx, sn * x + cs * y + dy}; };
            const auto prism = [&](const std::vector<TVRMPoint2d>& ring, double z0, double z1) {
                TVRMMultiPolygon2d plan;
                plan.Add(TVRMPolygon2d(ring));
                return TVRMPolyhedron3d::CreatePrism(plan, z0, z1 - z0);
            };
            // The subject's top runs along y = 0, then along the chord from (0.25, 0) to
            // (-0.25, 0.03), then along y = 0.03; the other lies on it, its corner off the chord's
            // middle, square to it, into the subject.
            const double length = std::hypot(0.5, 0.03);
            const double mx = -c.into * 0.03 / length, my = 0.015 - c.into * 0.5 / length;
            const auto a =
                prism({at(-1000, -1000), at(1000, -1000), at(1000, 0), at(0.25, 0), at(-0.25, 0.03), at(-1000, 0.03)},
                      0, 1000);
            const auto b = prism({at(1000, 0), at(1000, 1000), at(-1000, 1000), at(-1000, 0.03), at(-0.25, 0.03),
                                  at(mx, my), at(0.25, 0)},
                                 200, 1200);
            const double sliver = length * c.into / 2 * 800;
            for (Path path : {Path::Auto, Path::General}) {
                TVRMPolyhedron3d rest = *a;
                ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(rest, *b, CVRMBoolSubtract, path));
                if (!c.prismPaths) {
                    EXPECT_NEAR(rest.GetVolume(), a->GetVolume() - sliver, 1e-12 * a->GetVolume()) << int(path);
                }
            }
            TVRMPolyhedron3d rest = *a;
            EXPECT_EQ(TVRMNewPolyBooleanOperator::BooleanOperate(rest, *b, CVRMBoolSubtract, Path::Prism),
                      c.prismPaths);
        }
}

// Runs a chain of operations on both engines; both must give the expected volume.
struct Step {
    std::unique_ptr<TVRMPolyhedron3d> other;
    int kind;
};

void ExpectChain(const char* name, const TVRMPolyhedron3d& subject, const std::vector<Step>& steps, double volume,
                 bool prismPath = true)
{
    SCOPED_TRACE(name);
    for (Path path : {Path::Auto, Path::Prism, Path::General}) {
        if (path == Path::Prism && !prismPath)
            continue;
        SCOPED_TRACE(static_cast<int>(path));
        TVRMPolyhedron3d a = subject;
        for (const auto& s : steps)
            ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, *s.other, s.kind, path));
        EXPECT_NEAR(a.GetVolume(), volume, 1e-9 * std::max(1.0, subject.GetVolume()));
        EXPECT_EQ(a.HasFaces(), volume > 0);
    }
}

std::vector<Step> One(std::unique_ptr<TVRMPolyhedron3d> other, int kind)
{
    std::vector<Step> steps;
    steps.push_back({std::move(other), kind});
    return steps;
}

std::unique_ptr<TVRMPolyhedron3d> RoundColumn(double x, double y, double r, double z0, double z1)
{
    TVRMMultiPolygon2d plan;
    plan.Add(TVRMPolygon2d::CreateCircle({x, y}, r));
    return TVRMPolyhedron3d::CreatePrism(plan, z0, z1 - z0);
}

TEST(Boolean3dTest, TouchingCoplanarAndNestedBoxes)
{
    auto box = Box(0, 0, 0, 1000, 1000, 1000);
    ExpectChain("minus a box sharing a face", *box, One(Box(1000, 0, 0, 2000, 1000, 1000), CVRMBoolSubtract), 1e9);
    ExpectChain("minus a box sharing part of a face", *box, One(Box(0, 0, 500, 1000, 1000, 1500), CVRMBoolSubtract),
                5e8);
    ExpectChain("minus a nested box", *box, One(Box(250, 250, 250, 750, 750, 750), CVRMBoolSubtract), 1e9 - 1.25e8);
    ExpectChain("minus a flush notch", *box, One(Box(0, 0, 0, 500, 1000, 500), CVRMBoolSubtract), 7.5e8);
    ExpectChain("minus itself", *box, One(Box(0, 0, 0, 1000, 1000, 1000), CVRMBoolSubtract), 0);
    ExpectChain("minus a cover", *box, One(Box(-10, -10, -10, 1010, 1010, 1010), CVRMBoolSubtract), 0);
    ExpectChain("with a box on top", *box, One(Box(0, 0, 1000, 1000, 1000, 2000), CVRMBoolUnion), 2e9);
    ExpectChain("with an offset box", *box, One(Box(500, 500, 500, 1500, 1500, 1500), CVRMBoolUnion), 2e9 - 1.25e8);
    ExpectChain("common part", *box, One(Box(500, 500, 500, 1500, 1500, 1500), CVRMBoolIntersect), 1.25e8);
    ExpectChain("common part of touching boxes", *box, One(Box(1000, 0, 0, 2000, 1000, 1000), CVRMBoolIntersect), 0);
    ExpectChain("apart", *box, One(Box(2000, 0, 0, 3000, 1000, 1000), CVRMBoolSubtract), 1e9);
}

TEST(Boolean3dTest, BothEnginesAgreeOnShiftedBoxes)
{
    // B = A shifted by whole and half sizes: apart, touching, overlapping, coplanar, equal.
    auto a = Box(0, 0, 0, 1000, 1000, 1000);
    auto overlap = [](double lo, double hi) { return std::max(0.0, std::min(1000.0, hi) - std::max(0.0, lo)); };
    for (double dx : {-1000.0, -500.0, 0.0, 500.0, 1000.0})
        for (double dz : {-1000.0, -500.0, 0.0, 500.0}) {
            auto b = Box(dx, 250, dz, dx + 1000, 750, dz + 1000);
            const double common = overlap(dx, dx + 1000) * 500 * overlap(dz, dz + 1000);
            const double expected[] = {common, 1e9 + 5e8 - common, 1e9 - common};
            for (int kind : {CVRMBoolIntersect, CVRMBoolUnion, CVRMBoolSubtract})
                for (Path path : {Path::Prism, Path::General}) {
                    SCOPED_TRACE(testing::Message()
                                 << dx << " " << dz << " kind " << kind << " path " << static_cast<int>(path));
                    TVRMPolyhedron3d r = *a;
                    ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(r, *b, kind, path));
                    EXPECT_NEAR(r.GetVolume(), expected[kind], 1e-6);
                }
        }
}

TEST(Boolean3dTest, ElementDeductionChains)
{
    // Beam 300 x 600 under a slab whose top is flush with the beam's, then a column through both.
    auto beam = Box(0, 0, 2400, 6000, 300, 3000);
    std::vector<Step> steps;
    steps.push_back({Box(-1000, -2000, 2880, 7000, 2000, 3000), CVRMBoolSubtract});
    steps.push_back({Box(-200, -200, 0, 400, 500, 3000), CVRMBoolSubtract});
    ExpectChain("beam - slab - column", *beam, steps, (6000 - 400) * 300 * 480.0);

    // Wall 200 thick, 3000 high, minus five windows 900 x 1500 from 900, exactly wall-thick.
    auto wall = Box(0, 0, 0, 10000, 200, 3000);
    std::vector<Step> windows;
    for (int i = 0; i < 5; ++i)
        windows.push_back({Box(500 + 1900.0 * i, 0, 900, 1400 + 1900.0 * i, 200, 2400), CVRMBoolSubtract});
    ExpectChain("wall - five windows", *wall, windows, 10000 * 200 * 3000.0 - 5 * 900 * 200 * 1500.0);

    // L-shaped slab minus a column notch at its corner.
    auto l = Prism({{{0, 0}, {2000, 0}, {2000, 1000}, {1000, 1000}, {1000, 2000}, {0, 2000}}}, 2880, 3000);
    ExpectChain("L slab - column", *l, One(Box(900, 900, 0, 1100, 1100, 3000), CVRMBoolSubtract),
                (3e6 - 30000) * 120.0);
}

TEST(Boolean3dTest, PlansAlongTheAxesAndOthers)
{
    // Plans of the prism path: holes, rings meeting at a corner, slanted edges.
    auto box = Box(0, 0, 0, 1000, 1000, 1000);
    auto ring = Prism({{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, {{250, 250}, {250, 750}, {750, 750}, {750, 250}}},
                      0, 1000);
    auto l = Prism({{{0, 0}, {2000, 0}, {2000, 1000}, {1000, 1000}, {1000, 2000}, {0, 2000}}}, 0, 1000);
    auto triangle = Prism({{{0, 0}, {1000, 0}, {0, 1000}}}, 0, 1000);
    struct Case {
        const char* name;
        const TVRMPolyhedron3d& subject;
        std::unique_ptr<TVRMPolyhedron3d> other;
        int kind;
        double volume;
    };
    Case cases[] = {
        {"a column inside leaves a hole", *box, Box(400, 400, -100, 600, 600, 1100), CVRMBoolSubtract, 9.6e8},
        {"union of boxes meeting at a corner", *box, Box(1000, 1000, 0, 2000, 2000, 1000), CVRMBoolUnion, 2e9},
        {"union along part of an edge", *box, Box(1000, 0, 0, 2000, 500, 1000), CVRMBoolUnion, 1.5e9},
        {"a bar across a hole", *ring, Box(0, 450, 0, 1000, 550, 1000), CVRMBoolSubtract, 7e8},
        {"common part at a reflex corner", *l, Box(500, 500, 0, 1500, 1500, 1000), CVRMBoolIntersect, 7.5e8},
        {"a slanted edge", *triangle, Box(0, 0, 0, 400, 400, 1000), CVRMBoolSubtract, 3.4e8},
    };
    for (auto& c : cases)
        ExpectChain(c.name, c.subject, One(std::move(c.other), c.kind), c.volume);
}

TEST(Boolean3dTest, GeneralSolidsUseCorefinement)
{
    // A sloped solid (wedge) less a block that neither reaches under its bottom nor over its top
    // keeps two heights over part of its plan: the block lies between two level planes, so the
    // wedge keeps what lies under and over them and, between them, what lies outside the block.
    const TVRMLoop3d bottom{{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}};
    const TVRMLoop3d top{{0, 0, 1000}, {1000, 0, 2000}, {1000, 1000, 2000}, {0, 1000, 1000}};
    auto wedge = TVRMPolyhedron3d::CreateLoft(bottom, top);
    ASSERT_DOUBLE_EQ(wedge->GetVolume(), 1.5e9);
    TVRMPolyhedron3d a = *wedge;
    EXPECT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, *Box(0, 0, 100, 500, 1000, 500), 2, Path::Prism));
    EXPECT_NEAR(a.GetVolume(), 1.5e9 - 2e8, 1e-6);
    ExpectChain("wedge - block within its height", *wedge, One(Box(0, 0, 100, 500, 1000, 500), CVRMBoolSubtract),
                1.5e9 - 2e8, true);
    // A block over its top takes the wedge down to the block's bottom (the fast path).
    ExpectChain("wedge - block over its top", *wedge, One(Box(0, 0, 1000, 500, 1000, 3000), CVRMBoolSubtract),
                1.5e9 - 1.25e8, true);
}

TEST(Boolean3dTest, ResultKeepsSubjectFaceOrderAndTags)
{
    auto box = Box(0, 0, 0, 1000, 1000, 1000);
    for (Path path : {Path::Prism, Path::General}) {
        TVRMPolyhedron3d a = *box;
        a.SetData({7});
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, *Box(400, -100, -100, 600, 1100, 1100), 2, path));
        ASSERT_GE(a.GetFaceCount(), 7);
        // Pieces of the subject's faces first, in its order and with its tags; B's faces last with -1.
        int last = -1;
        for (const auto& f : a.GetFaces()) {
            if (f.GetTag() < 0) {
                last = 100;
                continue;
            }
            EXPECT_LT(last, 100);
            EXPECT_GE(f.GetTag(), last);
            last = f.GetTag();
        }
        EXPECT_EQ(a.GetData(), std::vector<int32_t>{7});
        EXPECT_EQ(a.DivideUp().size(), 2u);
    }
}

TEST(Boolean3dTest, ADeductionWhosePlanMissesTheSubjectLeavesItAsItWas)
{
    // Boxes that overlap, plans that do not meet: the subject comes through face for face (corners,
    // plane, tag, circle, order), with its data and its volume to the bit, and a later deduction
    // that does reach it takes what it should.
    auto round = [](double x, double y, double r) { return RoundColumn(x, y, r, 0, 3000); };
    struct Case {
        const char* name;
        std::unique_ptr<TVRMPolyhedron3d> subject, missing, reaching;
        double taken;
    };
    Case cases[] = {
        // The beam's corner (150, 150) lies 212 from the axis, outside the 200 circle.
        {"round column and a beam past its box corner", round(0, 0, 200), Box(150, 150, 2400, 2000, 450, 3000),
         Box(-1000, -100, 2400, 1000, 100, 3000), 0},
        // The square's corner (60, 60) lies beyond the hypotenuse x + y = 100.
        {"triangular prism and a box over its hypotenuse", Prism({{{0, 0}, {100, 0}, {0, 100}}}, 0, 100),
         Box(60, 60, 20, 200, 200, 80), Box(-10, -10, 50, 20, 20, 200), 20.0 * 20.0 * 50.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (Path path : {Path::Auto, Path::Prism}) {
            SCOPED_TRACE(static_cast<int>(path));
            TVRMPolyhedron3d a = *c.subject;
            a.SetData({7});
            ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, *c.missing, CVRMBoolSubtract, path));
            ASSERT_EQ(a.GetFaceCount(), c.subject->GetFaceCount());
            for (int k = 0; k < a.GetFaceCount(); ++k) {
                const TVRMFace3d &f = a.GetFace(k), &g = c.subject->GetFace(k);
                EXPECT_EQ(f.GetLoops(), g.GetLoops()) << "face " << k;
                EXPECT_EQ(f.GetNormal(), g.GetNormal()) << "face " << k;
                EXPECT_EQ(f.GetTag(), g.GetTag()) << "face " << k;
                EXPECT_EQ(f.GetArc().has_value(), g.GetArc().has_value()) << "face " << k;
            }
            EXPECT_EQ(a.GetData(), std::vector<int32_t>{7});
            EXPECT_EQ(a.GetVolume(), c.subject->GetVolume());
            ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, *c.reaching, CVRMBoolSubtract, path));
            if (c.taken > 0)
                EXPECT_NEAR(a.GetVolume(), c.subject->GetVolume() - c.taken, 1e-6);
            else
                EXPECT_LT(a.GetVolume(), c.subject->GetVolume() - 1e6);
            EXPECT_EQ(a.GetData(), std::vector<int32_t>{7});
        }
    }
}

TEST(Boolean3dTest, ABooleanThatLeavesItsSubjectGivesWhatTheOneInPlaceGives)
{
    // The result, or the word that there is none because a op b is a, matches the boolean in
    // place bit for bit, and the subject stays as it was: whether its faces come over whole
    // (moved in place, copied here), are cut, or the whole subject is copied for a path.
    using Outcome = TVRMBooleanOutcome;
    struct Case {
        const char* name;
        std::unique_ptr<TVRMPolyhedron3d> subject, other;
        int kind;
        Outcome outcome;
    };
    Case cases[] = {
        {"round column less a beam past its box corner", RoundColumn(0, 0, 200, 0, 3000),
         Box(150, 150, 2400, 2000, 450, 3000), CVRMBoolSubtract, Outcome::Unchanged},
        {"box less a box sharing a face", Box(0, 0, 0, 1000, 1000, 1000), Box(1000, 0, 0, 2000, 1000, 1000),
         CVRMBoolSubtract, Outcome::Unchanged},
        {"box less a box apart", Box(0, 0, 0, 1000, 1000, 1000), Box(2000, 0, 0, 3000, 1000, 1000), CVRMBoolSubtract,
         Outcome::Unchanged},
        {"box with a box apart", Box(0, 0, 0, 1000, 1000, 1000), Box(2000, 0, 0, 3000, 1000, 1000), CVRMBoolUnion,
         Outcome::Changed},
        {"box in common with a box apart", Box(0, 0, 0, 1000, 1000, 1000), Box(2000, 0, 0, 3000, 1000, 1000),
         CVRMBoolIntersect, Outcome::Changed},
        {"slab less a round column through it", Box(0, 0, 2880, 4500, 6000, 3000), RoundColumn(0, 0, 200, 0, 3000),
         CVRMBoolSubtract, Outcome::Changed},
        {"slab less a round column standing on it", Box(0, 0, 2880, 4500, 6000, 3000),
         RoundColumn(0, 0, 200, 3000, 6000), CVRMBoolSubtract, Outcome::Unchanged},
        {"slab less a round column under it", Box(0, 0, 2880, 4500, 6000, 3000), RoundColumn(0, 0, 200, 0, 2880),
         CVRMBoolSubtract, Outcome::Unchanged},
        {"box less a box on it, their corners 0.001 apart", Box(0, 0, 0, 1000, 1000, 1000),
         Box(0.001, 0, 1000, 1000.001, 1000, 2000), CVRMBoolSubtract, Outcome::Unchanged},
        {"round column less a beam framing into its top", RoundColumn(0, 0, 250, 0, 3000),
         Box(-1000, -100, 2400, 1000, 100, 3000), CVRMBoolSubtract, Outcome::Changed},
        {"gradient beam less a column at its end",
         TVRMPolyhedron3d::CreateBand(TVRMCustomLine2d({0, 0}, {6000, 0}), 300, 150, 2400, 3000, 2700, 3300),
         Box(-200, -300, 0, 200, 300, 4000), CVRMBoolSubtract, Outcome::Changed},
        {"box with an overlapping box", Box(0, 0, 0, 1000, 1000, 1000), Box(500, 500, 500, 1500, 1500, 1500),
         CVRMBoolUnion, Outcome::Changed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVRMPolyhedron3d subject = *c.subject;
        subject.SetData({7});
        const TVRMPolyhedron3d before = subject;
        TVRMPolyhedron3d inPlace = subject;
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(inPlace, *c.other, c.kind));
        TVRMPolyhedron3d result = *Box(0, 0, 0, 1, 1, 1);  // replaced
        const Outcome outcome = TVRMNewPolyBooleanOperator::BooleanOperate(subject, *c.other, c.kind, result);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_TRUE(subject.IsSameAs(before));
        EXPECT_TRUE((outcome == Outcome::Unchanged ? before : result).IsSameAs(inPlace));
        if (outcome == Outcome::Changed) {
            EXPECT_EQ(result.GetVolume(), inPlace.GetVolume());
        }
        // The faces the result keeps whole lent out of the subject instead of copied: the same
        // result, and once they are given back the subject as it was, face for face and for the
        // next boolean (what is known of it comes back with them).
        TVRMPolyhedron3d lender = before, lent = *Box(0, 0, 0, 1, 1, 1);
        TVRMFaceLoan loan;
        EXPECT_EQ(loan.Operate(lender, *c.other, c.kind, lent), c.outcome);
        if (outcome == Outcome::Changed) {
            EXPECT_TRUE(lent.IsSameAs(inPlace));
            EXPECT_EQ(lent.GetVolume(), inPlace.GetVolume());
        }
        loan.GiveBack(lender, lent);
        EXPECT_TRUE(lender.IsSameAs(before));
        EXPECT_EQ(lender.GetVolume(), before.GetVolume());
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(lender, *c.other, c.kind));
        EXPECT_TRUE(lender.IsSameAs(inPlace));
    }
}

TEST(Boolean3dTest, FacesADeductionDoesNotReachComeThroughUnchanged)
{
    // A second deduction far from some faces of the first result: those faces come through
    // as they were (corners, plane, tag, circle), in the same order among themselves.
    auto round = [](double x, double y, double r) { return RoundColumn(x, y, r, 0, 3000); };
    // Faces out of the second member's reach: the first column's facets inside the subject
    // (a quarter: 18; between the beam's sides at |y| = 150 = 250 sin 36.87 deg: 14 whole facets
    // and 2 pieces), and the subject's sides and notch faces away from the second member.
    struct Case {
        const char* name;
        std::unique_ptr<TVRMPolyhedron3d> subject, first, second;
        int kept;
    };
    Case cases[] = {
        {"slab less round columns at two corners", Box(0, 0, 2880, 4500, 6000, 3000), round(0, 0, 200),
         round(4500, 6000, 250), 18 + 2},
        {"slab less a square column and a beam", Box(0, 0, 2880, 4500, 6000, 3000), Box(-200, -200, 0, 200, 200, 3000),
         Box(0, 5850, 2400, 4500, 6150, 3000), 1 + 2},
        {"beam less round columns at its ends", Box(0, -150, 2400, 6000, 150, 3000), round(0, 0, 250),
         round(6000, 0, 250), 14 + 2},
        // The first column's face across the beam; the sides, top and bottom reach the second.
        {"gradient beam less columns at its ends",
         TVRMPolyhedron3d::CreateBand(TVRMCustomLine2d({0, 0}, {6000, 0}), 300, 150, 2400, 3000, 2700, 3300),
         Box(-200, -300, 0, 200, 300, 4000), Box(5800, -300, 0, 6200, 300, 4000), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVRMPolyhedron3d a = *c.subject;
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, *c.first, CVRMBoolSubtract, Path::Prism));
        TVRMPolyhedron3d b = a;
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(b, *c.second, CVRMBoolSubtract, Path::Prism));
        const TVRMBox3d reach = c.second->GetBox();
        int kept = 0, last = -1;
        for (const auto& f : a.GetFaces()) {
            const TVRMBox3d box = f.GetBox();
            if (box.max.x >= reach.min.x - 1 && box.min.x <= reach.max.x + 1 && box.max.y >= reach.min.y - 1 &&
                box.min.y <= reach.max.y + 1)
                continue;
            const auto same = std::find_if(b.GetFaces().begin(), b.GetFaces().end(), [&](const TVRMFace3d& g) {
                return g.GetLoops() == f.GetLoops() && g.GetNormal() == f.GetNormal() && g.GetTag() == f.GetTag() &&
                       g.GetArc().has_value() == f.GetArc().has_value() &&
                       (!f.GetArc() || g.GetArc()->radius == f.GetArc()->radius);
            });
            ASSERT_NE(same, b.GetFaces().end()) << "face " << kept;
            const int at = static_cast<int>(same - b.GetFaces().begin());
            EXPECT_GT(at, last);
            last = at;
            ++kept;
        }
        EXPECT_EQ(kept, c.kept);
    }
}

TEST(Boolean3dTest, SidePiecesTakeTheOriginsASearchFinds)
{
    // Side faces left shorter by a deduction come with the subject's face they lie on: each
    // result, its origins searched again face by face, keeps every face's tag, circle, arc
    // measures and place.
    auto round = [](double r) { return RoundColumn(0, 0, r, 0, 3000); };
    struct Case {
        const char* name;
        std::unique_ptr<TVRMPolyhedron3d> subject;
        std::vector<std::unique_ptr<TVRMPolyhedron3d>> members;
    };
    std::vector<Case> cases;
    auto add = [&cases](const char* name, std::unique_ptr<TVRMPolyhedron3d> subject,
                        std::vector<std::unique_ptr<TVRMPolyhedron3d>> members) {
        cases.push_back({name, std::move(subject), std::move(members)});
    };
    auto members = [](auto... m) {
        std::vector<std::unique_ptr<TVRMPolyhedron3d>> list;
        (list.push_back(std::move(m)), ...);
        return list;
    };
    add("round column under a slab", round(300), members(Box(-5000, -5000, 2880, 5000, 5000, 3000)));
    add("round column through a slab", round(300), members(Box(-5000, -5000, 1000, 5000, 5000, 1200)));
    add("round column under a beam, then a slab", round(300),
        members(Box(-5000, -150, 2400, 5000, 150, 3000), Box(-5000, -5000, 2880, 5000, 5000, 3000)));
    add("round column under a beam end, then another", round(250),
        members(Box(-100, -150, 2400, 5000, 150, 3000), Box(-150, -5000, 2500, 150, 100, 3000)));
    add("square column under beams and a slab", Box(-200, -200, 0, 200, 200, 3000),
        members(Box(-5000, -150, 2400, 5000, 150, 3000), Box(-150, -100, 2500, 150, 5000, 3000),
                Box(-5000, -5000, 2880, 5000, 5000, 3000)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVRMPolyhedron3d a = *c.subject;
        for (const auto& m : c.members) {
            const TVRMPolyhedron3d before = a;
            ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, *m, CVRMBoolSubtract, Path::Prism));
            ASSERT_LT(a.GetVolume(), before.GetVolume() - 1);
            TVRMPolyhedron3d searched = a;
            vrm3d::RestoreOrigins(searched, before, *m, CVRMBoolSubtract);
            ASSERT_EQ(searched.GetFaceCount(), a.GetFaceCount());
            for (int k = 0; k < a.GetFaceCount(); ++k) {
                const TVRMFace3d &f = a.GetFaces()[k], &g = searched.GetFaces()[k];
                EXPECT_EQ(g.GetLoops(), f.GetLoops()) << "face " << k;
                EXPECT_EQ(g.GetTag(), f.GetTag()) << "face " << k;
                ASSERT_EQ(g.GetArc().has_value(), f.GetArc().has_value()) << "face " << k;
                if (f.GetArc()) {
                    EXPECT_EQ(g.GetArc()->radius, f.GetArc()->radius) << "face " << k;
                    EXPECT_EQ(g.GetArc()->sweep, f.GetArc()->sweep) << "face " << k;
                }
                EXPECT_EQ(g.GetArcArea(), f.GetArcArea()) << "face " << k;
                EXPECT_EQ(g.GetArcVolume(), f.GetArcVolume()) << "face " << k;
            }
        }
    }
}

TEST(Boolean3dTest, PositionOfTwoSolids)
{
    auto box = Box(0, 0, 0, 1000, 1000, 1000);
    EXPECT_EQ(Position(*box, *Box(500, 0, 0, 1500, 1000, 1000)), 1);
    EXPECT_EQ(Position(*box, *Box(1000, 0, 0, 2000, 1000, 1000)), 2);
    EXPECT_EQ(Position(*box, *Box(1100, 0, 0, 2000, 1000, 1000)), 0);
    EXPECT_EQ(Position(*box, *Box(100, 100, 100, 200, 200, 200)), 1);
}

}  // namespace

namespace {

// A deduction through the top of a box gives a stack of two layers: a plan edge the upper layer
// keeps makes one face through both (the box's own face kept whole), one it loses ends at the
// step.
TEST(Boolean3dTest, SideFacesGoOnThroughTheLayersThatKeepTheirEdge)
{
    struct TCase {
        const char* name;
        double x0, y0, x1, y1;  // the cutter's plan, from z = 2000 past the box's top
        int faces;              // on the box's side x = 0
        double area;            // of those faces
    };
    const TCase cases[] = {
        {"a notch at the far side", 500, -100, 1100, 1100, 1, 1000 * 3000.0},
        {"a notch at this side", -100, -100, 500, 1100, 1, 1000 * 2000.0},
        {"a hole in the upper layer", 200, 200, 800, 800, 1, 1000 * 3000.0},
        {"a notch along part of this side", -100, -100, 500, 400, 2, 1000 * 2000.0 + 600 * 1000.0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TVRMPolyhedron3d a = *Box(0, 0, 0, 1000, 1000, 3000);
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, *Box(c.x0, c.y0, 2000, c.x1, c.y1, 3100),
                                                               CVRMBoolSubtract, Path::Prism));
        int faces = 0;
        double area = 0;
        for (const TVRMFace3d& f : a.GetFaces())
            if (f.GetNormal().IsEqualTo({-1, 0, 0}, 1e-12) && std::fabs(f.GetLoop(0)[0].x) < 1e-9) {
                ++faces;
                area += f.GetArea();
            }
        EXPECT_EQ(faces, c.faces);
        EXPECT_DOUBLE_EQ(area, c.area);
    }
}

TEST(Boolean3dTest, EndFacesAreMergedAndLocatedAfterADeduction)
{
    // Wall along +x (sides y = +-100) minus a column straddling its start: the start face splits in two.
    const TVRMCustomLine2d left({0, 100}, {5000, 100}), right({0, -100}, {5000, -100});
    TVRMPolyhedron3d wall = *Box(0, -100, 0, 5000, 100, 3000);
    ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(wall, *Box(-200, -50, 1000, 200, 50, 2000), 2));
    ASSERT_TRUE(wall.LocateEndFaces(left, right));
    const int n = wall.GetFaceCount();
    EXPECT_TRUE(wall.GetFace(n - 2).GetNormal().IsEqualTo({-1, 0, 0}, 1e-12));
    EXPECT_TRUE(wall.GetFace(n - 1).GetNormal().IsEqualTo({1, 0, 0}, 1e-12));
    EXPECT_DOUBLE_EQ(wall.GetFace(n - 2).GetArea(), 200 * 3000.0 - 100 * 1000.0);
    EXPECT_DOUBLE_EQ(wall.GetFace(n - 1).GetArea(), 200 * 3000.0);
    EXPECT_EQ(wall.MergeFace(left, right, true), n - 2);
    EXPECT_FALSE(wall.LocateEndFaces(TVRMCustomLine2d({100, 100}, {5000, 100}), right));

    TVRMEdgeIterator edges(wall.GetFace(n - 1));
    TVRMPoint3d p, q;
    int count = 0;
    double length = 0;
    while (edges.Next(p, q)) {
        ++count;
        length += p.DistanceTo(q);
    }
    EXPECT_EQ(count, 4);
    EXPECT_DOUBLE_EQ(length, 2 * (200 + 3000.0));
}

}  // namespace

namespace {

TEST(Boolean3dTest, InputsTheEnginesCannotTakeFailSoftly)
{
    auto box = Box(0, 0, 0, 1000, 1000, 1000);
    // An open solid (top face missing) and a solid of two overlapping boxes' faces.
    TVRMPolyhedron3d open = *box;
    open.DeleteFace(4);
    TVRMPolyhedron3d overlapping = *box;
    auto other = Box(500, 500, 500, 1500, 1500, 1500);
    for (const auto& f : other->GetFaces())
        overlapping.AddFace(f);
    for (const TVRMPolyhedron3d* bad : {&open, &overlapping}) {
        TVRMPolyhedron3d a = *Box(200, 200, 200, 1200, 1200, 700);
        const double before = a.GetVolume();
        EXPECT_FALSE(TVRMNewPolyBooleanOperator::BooleanOperate(a, *bad, CVRMBoolSubtract, Path::General));
        EXPECT_DOUBLE_EQ(a.GetVolume(), before);
    }
    // Empty operands.
    TVRMPolyhedron3d empty;
    TVRMPolyhedron3d a = *box;
    EXPECT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, empty, CVRMBoolSubtract));
    EXPECT_DOUBLE_EQ(a.GetVolume(), 1e9);
    EXPECT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, empty, CVRMBoolIntersect));
    EXPECT_FALSE(a.HasFaces());
    EXPECT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(empty, *box, CVRMBoolUnion));
    EXPECT_DOUBLE_EQ(empty.GetVolume(), 1e9);
    std::unique_ptr<TVRMPolyhedron3d> second;
    auto first = TVRMPolyhedron3d().Cut(TVRMPlane3d(), second);
    EXPECT_FALSE(first->HasFaces() || second->HasFaces());
}

TEST(Boolean3dTest, RoundColumnsKeepTheirAnalyticVolume)
{
    // A round column (radius 300, faceted every 5 degrees) under a slab, through a slab and
    // under a beam whose sides pass through facet corners (at 30 degrees): the cuts run
    // through facet corners, and every piece of a facet spans its whole width.
    TVRMMultiPolygon2d plan;
    plan.Add(TVRMPolygon2d::CreateCircle({0, 0}, 300));
    auto column = TVRMPolyhedron3d::CreatePrism(plan, 0, 3000);
    const double area = CVRMPi * 300 * 300;
    const double strip = 2 * 150 * std::sqrt(300.0 * 300 - 150 * 150) + 300.0 * 300 * CVRMPi / 3;  // |y| <= 150
    struct Case {
        const char* name;
        std::unique_ptr<TVRMPolyhedron3d> other;
        double volume;
    };
    Case cases[] = {
        {"minus the slab on top", Box(-5000, -5000, 2880, 5000, 5000, 3000), area * 2880},
        {"minus a slab through", Box(-5000, -5000, 1000, 5000, 5000, 1200), area * 2800},
        {"minus a beam across", Box(-5000, -150, 2400, 5000, 150, 3000), area * 3000 - strip * 600},
    };
    for (auto& c : cases)
        ExpectChain(c.name, *column, One(std::move(c.other), CVRMBoolSubtract), c.volume);
}

}  // namespace

namespace {

// The area under the circle x^2 + y^2 = r^2 between y = 0 and y = h (0 <= h <= r).
double UnderCircle(double r, double h)
{
    return h / 2 * std::sqrt(r * r - h * h) + r * r / 2 * std::asin(h / r);
}

// The circular segment of one facet (CVRMArcFacetAngle) of a circle of radius r.
double FacetSegment(double r)
{
    return r * r / 2 * (CVRMArcFacetAngle - std::sin(CVRMArcFacetAngle));
}

struct Chain {
    const char* name;
    std::unique_ptr<TVRMPolyhedron3d> subject;
    std::vector<std::unique_ptr<TVRMPolyhedron3d>> deductions;
    double volume;     // by hand
    double allowance;  // a facet cut across its width counts by its chord: at most its segment x height
    // The general engine too (it measures a round subject's facets by their chords).
    bool general = true;
};

// Every order of the deductions on both engines: every step succeeds, and the final volume is
// the same in every order and on both engines and matches the hand-computed one.
void ExpectEveryOrder(const Chain& c)
{
    SCOPED_TRACE(c.name);
    std::vector<size_t> order(c.deductions.size());
    std::iota(order.begin(), order.end(), 0);
    double first = -1;
    do {
        for (Path path : {Path::Auto, Path::General}) {
            if (path == Path::General && !c.general)
                continue;
            SCOPED_TRACE(testing::Message() << "path " << static_cast<int>(path) << " order " << order[0] << order[1]
                                            << (order.size() > 2 ? order[2] : 9));
            TVRMPolyhedron3d a = *c.subject;
            for (size_t i : order)
                ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, *c.deductions[i], CVRMBoolSubtract, path));
            if (first < 0)
                first = a.GetVolume();
            EXPECT_NEAR(a.GetVolume(), first, 1e-11 * c.volume);
            EXPECT_NEAR(a.GetVolume(), c.volume, c.allowance + 1e-12 * c.volume);
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(Boolean3dTest, APrismCutTheGeneralWayListsItsSidesForTheNextCut)
{
    // A prism result of the general stack way, its faces reordered by their origins, names the
    // face standing on each plan edge; the next deduction read through that list gives what the
    // same faces without it give, face for face.
    TVRMMultiPolygon2d plan;
    plan.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{0, 0}, {4500, 0}, {4500, 6000}, {0, 6000}}));
    const TVRMPlane3d level({0, 0, 1}, {0, 0, 3000});
    struct Case {
        const char* name;
        std::unique_ptr<TVRMPolyhedron3d> subject, first, second;
    };
    Case cases[] = {
        {"slab less round columns", TVRMPolyhedron3d::CreateOnPlane(plan, level, 120),
         RoundColumn(1000, 1000, 200, 0, 4000), RoundColumn(3000, 4000, 250, 0, 4000)},
        {"slab less a corner column, then a round one", TVRMPolyhedron3d::CreateOnPlane(plan, level, 120),
         Box(-200, -200, 0, 200, 200, 4000), RoundColumn(4500, 6000, 300, 0, 4000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TVRMPolyhedron3d a = *c.subject;
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, *c.first, CVRMBoolSubtract, Path::Prism));
        const auto cache = vrm3d::CacheOf(a);
        ASSERT_TRUE(cache && cache->plan);
        ASSERT_FALSE(cache->sides.empty());
        size_t i = 0;
        for (const auto& item : cache->plan->Items()) {
            const auto& vs = item.Vertices();
            for (size_t k = 0; k < vs.size(); ++k, ++i) {
                ASSERT_LT(i, cache->sides.size());
                const TVRMPoint2d &p = vs[k].pt, &q = vs[(k + 1) % vs.size()].pt;
                const int f = cache->sides[i];
                ASSERT_GE(f, 0) << "edge " << i;
                const TVRMLoop3d& l = a.GetFaces()[f].GetLoop(0);
                ASSERT_EQ(l.size(), 4u) << "edge " << i;
                EXPECT_EQ(l[0], (TVRMPoint3d{p.x, p.y, cache->z0})) << "edge " << i;
                EXPECT_EQ(l[1], (TVRMPoint3d{q.x, q.y, cache->z0})) << "edge " << i;
                EXPECT_EQ(l[2], (TVRMPoint3d{q.x, q.y, cache->z1})) << "edge " << i;
            }
        }
        EXPECT_EQ(i, cache->sides.size());
        TVRMPolyhedron3d plain(std::vector<TVRMFace3d>(a.GetFaces().begin(), a.GetFaces().end()));
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, *c.second, CVRMBoolSubtract, Path::Prism));
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(plain, *c.second, CVRMBoolSubtract, Path::Prism));
        ASSERT_EQ(a.GetFaceCount(), plain.GetFaceCount());
        for (int k = 0; k < a.GetFaceCount(); ++k) {
            const TVRMFace3d &f = a.GetFaces()[k], &g = plain.GetFaces()[k];
            EXPECT_EQ(f.GetLoops(), g.GetLoops()) << "face " << k;
            EXPECT_EQ(f.GetTag(), g.GetTag()) << "face " << k;
            EXPECT_EQ(f.GetArc().has_value(), g.GetArc().has_value()) << "face " << k;
        }
        EXPECT_EQ(a.GetVolume(), plain.GetVolume());
    }
}

TEST(Boolean3dTest, ChainedDeductionsInEveryOrder)
{
    std::vector<Chain> chains;
    {
        // Slab 4500 x 6000 x 120 with a round column (r 200) on its corner and flush beams along
        // both edges through it (240 wide, centred on the edges): left to deduct besides the beams
        // is the column's part beyond both beams, 120 < x, y.
        // The beams' sides cut two of the column's facets across.
        Chain c{
            "slab - round column - flush beams", Box(0, 0, 3180, 4500, 6000, 3300), {}, 0, 2 * FacetSegment(200) * 120};
        c.deductions.push_back(RoundColumn(0, 0, 200, -1100, 4400));
        c.deductions.push_back(Box(0, -120, 2800, 4500, 120, 3300));
        c.deductions.push_back(Box(-120, 0, 2800, 120, 6000, 3300));
        const double corner = UnderCircle(200, 160) - UnderCircle(200, 120) - 120 * 40.0;
        c.volume = (4500 * 6000.0 - 4500 * 120.0 - 6000 * 120.0 + 120 * 120.0 - corner) * 120;
        chains.push_back(std::move(c));
    }
    {
        // Round column (r 300, 3000 high) under two beams crossing at its top (300 wide from 2400,
        // 250 wide from 2500) and a slab over it from 2880: after the first beam the column is a
        // stack whose top layers narrow, and each next deduction cuts layers lying within those
        // below them. The beams' sides cut four facets each across.
        const double strips = 4 * UnderCircle(300, 150) + 4 * UnderCircle(300, 125) - 300 * 250.0;
        Chain c{"round column - crossing beams - slab",
                RoundColumn(0, 0, 300, 0, 3000),
                {},
                0,
                4 * FacetSegment(300) * (480 + 380),
                false};
        c.deductions.push_back(Box(-5000, -150, 2400, 5000, 150, 3200));
        c.deductions.push_back(Box(-125, -5000, 2500, 125, 5000, 3200));
        c.deductions.push_back(Box(-5000, -5000, 2880, 5000, 5000, 3200));
        c.volume =
            CVRMPi * 300 * 300 * 2880 - 4 * UnderCircle(300, 150) * 480 - (strips - 4 * UnderCircle(300, 150)) * 380;
        chains.push_back(std::move(c));
    }
    {
        // Wall 6000 x 200 x 3000 starting in a round column (r 300, centre on the wall's start),
        // a window 900 x 1500, a beam over the whole wall from 2600.
        // The wall's sides cut two of the column's facets across.
        Chain c{"wall - round column - window - beam",
                Box(0, -100, 0, 6000, 100, 3000),
                {},
                0,
                2 * FacetSegment(300) * 2600};
        c.deductions.push_back(RoundColumn(0, 0, 300, 0, 3000));
        c.deductions.push_back(Box(1500, -100, 900, 2400, 100, 2400));
        c.deductions.push_back(Box(-300, -150, 2600, 6000, 150, 3200));
        c.volume = 6000 * 200 * 2600.0 - 900 * 200 * 1500.0 - 2 * UnderCircle(300, 100) * 2600;
        chains.push_back(std::move(c));
    }
    {
        // Slab sloping 1:4 (150 thick across it), two beams crossing under it and a round column
        // through it, all well inside its plan: each takes its plan area times the slab's height.
        TVRMMultiPolygon2d plan;
        plan.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{0, 0}, {4000, 0}, {4000, 6000}, {0, 6000}}));
        const TVRMPlane3d top({-0.25, 0, 1}, {0, 0, 3000});
        Chain c{"sloped slab - beams - round column", TVRMPolyhedron3d::CreateOnPlane(plan, top, 150), {}, 0, 0};
        c.deductions.push_back(Box(500, 2900, 2000, 3500, 3100, 5000));
        c.deductions.push_back(Box(1900, 500, 2000, 2100, 5500, 5000));
        c.deductions.push_back(RoundColumn(1000, 1000, 200, 0, 6000));
        const double height = 150 * std::sqrt(1 + 0.25 * 0.25);
        c.volume = (4000 * 6000.0 - 3000 * 200.0 - 5000 * 200.0 + 200 * 200.0 - CVRMPi * 200 * 200) * height;
        chains.push_back(std::move(c));
    }
    {
        // Quarter-circle wall (axis radius 5000, 200 thick, 3000 high), a window over 30..40 degrees
        // (900..2400) and a square column at its start taking y <= 200.
        const TVRMCustomLine2d axis = TVRMCustomLine2d::ArcByCenter({0, 0}, 5000, 0, CVRMPi / 2);
        // The window's radial sides run through facet corners; the column cuts the first facet
        // of either side across.
        Chain c{"arc wall - window - column",
                TVRMPolyhedron3d::CreateBand(axis, 200, 100, 0, 3000, 0, 3000),
                {},
                0,
                (FacetSegment(5100) + FacetSegment(4900)) * 3000};
        TVRMMultiPolygon2d sector;
        sector.Add(
            TVRMPolygon2d::CreateBetweenLines(TVRMCustomLine2d::ArcByCenter({0, 0}, 5200, CVRMPi / 6, CVRMPi / 18),
                                              TVRMCustomLine2d::ArcByCenter({0, 0}, 4800, CVRMPi / 6, CVRMPi / 18)));
        c.deductions.push_back(TVRMPolyhedron3d::CreatePrism(sector, 900, 1500));
        c.deductions.push_back(Box(4800, -200, 0, 5200, 200, 3000));
        const double ring = (5100 * 5100.0 - 4900 * 4900.0) / 2;  // annulus area per radian
        c.volume = ring * CVRMPi / 2 * 3000 - ring * CVRMPi / 18 * 1500 -
                   (UnderCircle(5100, 200) - UnderCircle(4900, 200)) * 3000;
        chains.push_back(std::move(c));
    }
    for (const auto& c : chains)
        ExpectEveryOrder(c);
}

// On the fast path a result's new faces take over the storage of faces the deductions before
// gave up (removed facets, cut sides, old caps with their holes): each face must still be
// only what it stands for. After every step: a level face holds the rings its plan has (a
// hole no longer there is gone), an upright face is one quad from the subject's bottom to
// its top, every corner lies in its face's plane, a circle only on a whole facet of a round
// member (its corners on that circle), a tag only on pieces of the subject's own faces.
TEST(Boolean3dTest, FacesBuiltInStorageOfDiscardedOnesCarryNothingOfThem)
{
    struct Step {
        std::unique_ptr<TVRMPolyhedron3d> cutter;
        int rings;  // of the result's top and bottom faces
    };
    struct Case {
        const char* name;
        std::unique_ptr<TVRMPolyhedron3d> subject;
        std::vector<Step> steps;
        double volume, allowance;
    };
    std::vector<Case> cases;
    auto opening = [](double x0, double y0, double x1, double y1, double z0, double z1) {
        TVRMMultiPolygon2d plan;
        plan.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}}));
        plan.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}));
        return TVRMPolyhedron3d::CreatePrism(plan, z0, z1 - z0);
    };
    {
        // A slab with an opening loses a round column (r 300) on its corner, then a beam from
        // its edge over the opening: the opening becomes part of the notch.
        Case c{"slab with an opening - corner round column - beam over the opening",
               opening(1800, 1300, 2200, 1700, 3000, 3200),
               {},
               0,
               0};
        c.steps.push_back({RoundColumn(0, 0, 300, 0, 4000), 2});
        c.steps.push_back({Box(1700, -100, 2800, 2300, 1800, 3400), 1});
        c.volume = (4000 * 3000.0 - CVRMPi * 300 * 300 / 4 - 600 * 1800.0) * 200;
        cases.push_back(std::move(c));
    }
    {
        // Round columns (r 250) at both ends of a beam 300 wide, then one (r 100) inside it:
        // the end columns' facets cut across by the beam's sides count by their chords.
        Case c{"beam - end round columns - inner round column",
               Box(0, -150, 2400, 6000, 150, 3000),
               {},
               0,
               4 * FacetSegment(250) * 600};
        c.steps.push_back({RoundColumn(0, 0, 250, 0, 3000), 1});
        c.steps.push_back({RoundColumn(6000, 0, 250, 0, 3000), 1});
        c.steps.push_back({RoundColumn(3000, 0, 100, 0, 3000), 2});
        c.volume = (6000 * 300.0 - 4 * UnderCircle(250, 150) - CVRMPi * 100 * 100) * 600;
        cases.push_back(std::move(c));
    }
    {
        // A slab with an opening less round columns on two corners, then a beam along its
        // edge through one of them: the opening stays, the corner notch widens.
        Case c{"slab with an opening - corner round columns - edge beam",
               opening(1000, 1000, 3000, 2000, 3000, 3200),
               {},
               0,
               FacetSegment(300) * 200};
        c.steps.push_back({RoundColumn(0, 0, 300, 0, 4000), 2});
        c.steps.push_back({RoundColumn(4000, 3000, 300, 0, 4000), 2});
        c.steps.push_back({Box(-100, -100, 2800, 4100, 100, 3400), 2});
        const double corner = UnderCircle(300, 300) - UnderCircle(300, 100);  // the column beyond y = 100
        c.volume = (4000 * 3000.0 - 2000 * 1000.0 - 4000 * 100.0 - corner - CVRMPi * 300 * 300 / 4) * 200;
        cases.push_back(std::move(c));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TVRMBox3d extent = c.subject->GetBox();
        TVRMPolyhedron3d a = *c.subject;
        for (size_t step = 0; step < c.steps.size(); ++step) {
            SCOPED_TRACE(testing::Message() << "step " << step);
            ASSERT_TRUE(
                TVRMNewPolyBooleanOperator::BooleanOperate(a, *c.steps[step].cutter, CVRMBoolSubtract, Path::Prism));
            for (int k = 0; k < a.GetFaceCount(); ++k) {
                SCOPED_TRACE(testing::Message() << "face " << k);
                const TVRMFace3d& f = a.GetFaces()[k];  // read only: the result keeps what it knows
                for (const auto& l : f.GetLoops()) {
                    ASSERT_GE(l.size(), 3u);
                    for (const auto& p : l)
                        EXPECT_NEAR(f.GetPlane().GetDistance(p), 0, 1e-6);
                }
                if (f.GetNormal().z != 0) {
                    EXPECT_EQ(std::fabs(f.GetNormal().z), 1);
                    EXPECT_EQ(f.GetLoopCount(), c.steps[step].rings);
                } else {
                    ASSERT_EQ(f.GetLoopCount(), 1);
                    ASSERT_EQ(f.GetLoop(0).size(), 4u);
                    const TVRMLoop3d& l = f.GetLoop(0);
                    auto at = [&](double z) {
                        return std::count_if(l.begin(), l.end(), [z](auto& p) { return p.z == z; });
                    };
                    EXPECT_EQ(at(extent.min.z), 2);
                    EXPECT_EQ(at(extent.max.z), 2);
                }
                if (const auto& arc = f.GetArc()) {
                    EXPECT_LT(f.GetTag(), 0);
                    for (const auto& p : f.GetLoop(0))
                        EXPECT_NEAR(std::hypot(p.x - arc->centre.x, p.y - arc->centre.y), arc->radius, 1e-6);
                }
                if (f.GetTag() >= 0) {
                    ASSERT_LT(f.GetTag(), c.subject->GetFaceCount());
                    const TVRMFace3d& whole = c.subject->GetFace(f.GetTag());
                    EXPECT_GT(whole.GetNormal().InnerProduct(f.GetNormal()), 1 - 1e-12);
                    for (const auto& p : f.GetLoop(0))
                        EXPECT_NEAR(whole.GetPlane().GetDistance(p), 0, 1e-6);
                } else {
                    EXPECT_EQ(f.GetNormal().z, 0);  // a side of a member deducted
                }
            }
        }
        EXPECT_NEAR(a.GetVolume(), c.volume, c.allowance + 1e-9 * c.volume);
    }
}

// Gradient beams, walls whose top slopes and slabs sloped across their thickness (their sides
// lean with them), less (or intersected with) vertical members reaching through their whole
// height, take the fast path: the plan boolean under their top and bottom faces; the result
// qualifies again for the next deduction. A member that reaches under the subject's bottom and
// ends inside it (or over its top and ends inside it), or a sloped member flush with its top,
// takes it down (up) to that member's surface with upright steps on the member's edges: fast too.
TEST(Boolean3dTest, SlopedMembersCutThroughTheirHeightTakeTheFastPath)
{
    // Wall 6000 x 200, top rising from 3000 to 4500; beam 6000 x 300 x 600 rising 300.
    auto wall = TVRMPolyhedron3d::CreateBand(TVRMCustomLine2d({0, 0}, {6000, 0}), 200, 100, 0, 3000, 0, 4500);
    auto beam = TVRMPolyhedron3d::CreateBand(TVRMCustomLine2d({0, 0}, {6000, 0}), 300, 150, 2400, 3000, 2700, 3300);
    auto wallTop = [](double x) { return 3000 + 1500 * x / 6000; };
    // Slab 4000 x 6000 with its top z = 3000 + x / 4, 150 thick across the slope (150 * sqrt(1 + 1/16) high).
    TVRMMultiPolygon2d plan;
    plan.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{0, 0}, {4000, 0}, {4000, 6000}, {0, 6000}}));
    auto slab = TVRMPolyhedron3d::CreateOnPlane(plan, TVRMPlane3d({-0.25, 0, 1}, {0, 0, 3000}), 150);
    const double h = 150 * std::sqrt(1 + 0.25 * 0.25);
    // The bottom lies s = 150 * 0.25 / sqrt(1 + 1/16) further along x than the top: over the
    // first s of the plan the vertical thickness grows from 0 to h, over the last s it falls to 0.
    const double s = 150 * 0.25 / std::sqrt(1 + 0.25 * 0.25);
    // An L-shaped slab, sloped the same way across its inner corner (its notch 3000 x 3000).
    TVRMMultiPolygon2d l;
    l.Add(TVRMPolygon2d(
        std::vector<TVRMPoint2d>{{0, 0}, {6000, 0}, {6000, 3000}, {3000, 3000}, {3000, 6000}, {0, 6000}}));
    auto lSlab = TVRMPolyhedron3d::CreateOnPlane(l, TVRMPlane3d({-0.25, 0, 1}, {0, 0, 3000}), 150);
    struct Case {
        const char* name;
        const TVRMPolyhedron3d* subject;
        std::vector<Step> steps;
        double volume;
        bool fast;
    };
    std::vector<Case> cases;
    {
        // Each column takes its width along the wall times the wall's height at its middle.
        Case c{"sloped wall - column - column at its start", wall.get(), {}, 0, true};
        c.volume = 6000 * 200 * wallTop(3000) - 400 * 200 * wallTop(3000) - 200 * 200 * wallTop(100);
        c.steps.push_back({Box(2800, -300, -100, 3200, 300, 5000), CVRMBoolSubtract});
        c.steps.push_back({Box(-200, -200, 0, 200, 200, 5000), CVRMBoolSubtract});
        cases.push_back(std::move(c));
    }
    {
        Case c{"gradient beam - column at its end", beam.get(), {}, 5800 * 300 * 600.0, true};
        c.steps.push_back({Box(5800, -300, 0, 6400, 300, 3300), CVRMBoolSubtract});
        cases.push_back(std::move(c));
    }
    {
        Case c{"gradient beam * column at its end", beam.get(), {}, 200 * 300 * 600.0, true};
        c.steps.push_back({Box(5800, -300, 0, 6400, 300, 3300), CVRMBoolIntersect});
        cases.push_back(std::move(c));
    }
    {
        // Over x 0..400 the wall's top is 3000 to 3100; the column ends at 3000: 400 x 200 x 3000 goes.
        Case c{"sloped wall - column ending below its top", wall.get(), {}, 0, true};
        c.volume = 6000 * 200 * wallTop(3000) - 400 * 200 * 3000.0;
        c.steps.push_back({Box(0, -300, -100, 400, 300, 3000), CVRMBoolSubtract});
        cases.push_back(std::move(c));
    }
    {
        // A strip 200 wide across the slab takes 200 x 4000 x h (the section across the slope is a
        // parallelogram of base 4000 and height h).
        Case c{"sloped slab - beam across", slab.get(), {}, (24e6 - 4000 * 200.0) * h, true};
        c.steps.push_back({Box(-500, 2900, 2000, 4500, 3100, 5000), CVRMBoolSubtract});
        cases.push_back(std::move(c));
    }
    {
        // A beam along its low edge takes 100 x 4000 x h; a column on that corner takes the slab's
        // part x < 200 over 100 < y < 200: 100 x (200 - s / 2) x h; a round column well inside
        // its plan (r 200) takes its plan area times h.
        Case c{"sloped slab - edge beam - corner column - round column", slab.get(), {}, 0, true};
        c.volume = (24e6 - 4000 * 100.0 - 100 * (200 - s / 2) - CVRMPi * 200 * 200) * h;
        c.steps.push_back({Box(-500, -100, 2000, 4500, 100, 5000), CVRMBoolSubtract});
        c.steps.push_back({Box(-200, -200, 2000, 200, 200, 5000), CVRMBoolSubtract});
        c.steps.push_back({RoundColumn(2000, 3000, 200, 0, 6000), CVRMBoolSubtract});
        cases.push_back(std::move(c));
    }
    {
        // The part of the slab within a column across its high edge, where the bottom reaches s
        // beyond the top: 400 x (200 + s / 2) x h.
        Case c{"sloped slab * column on its high edge", slab.get(), {}, 400 * (200 + s / 2) * h, true};
        c.steps.push_back({Box(3800, 2800, 2000, 4200, 3200, 5000), CVRMBoolIntersect});
        cases.push_back(std::move(c));
    }
    {
        // A beam 200 wide whose top (3600) passes the slab's top at x = 2400 and its bottom at
        // x = 4 (600 + h): the whole section goes up to 2400 (less the triangle s h / 2 at the low
        // edge), then a triangle of height h and length 4 h.
        Case c{"sloped slab - beam partly through", slab.get(), {}, 0, true};
        c.volume = 24e6 * h - 200 * (2400 * h - s * h / 2 + 2 * h * h);
        c.steps.push_back({Box(-500, 2900, 2000, 4500, 3100, 3600), CVRMBoolSubtract});
        cases.push_back(std::move(c));
    }
    {
        // The upright face on the notch's edge along the slope goes on past the inner corner, where
        // the top steps down onto the leaning end of the other wing: such a slab is no sloped
        // solid, but the beam lies between two level planes: the slab keeps what lies outside the
        // beam between them. A beam from below through the wing's whole height takes
        // 200 x 6000 x h.
        Case c{"L-shaped sloped slab - beam from below", lSlab.get(), {}, (27e6 - 200 * 6000.0) * h, true};
        c.steps.push_back({Box(1000, -500, 2000, 1200, 6500, 3400), CVRMBoolSubtract});
        cases.push_back(std::move(c));
    }
    {
        // A slab sloped with the beam, its top the beam's top, over half the beam's width: the
        // slab's height across the slope comes off that half.
        TVRMMultiPolygon2d half;
        half.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{-1000, 0}, {7000, 0}, {7000, 4000}, {-1000, 4000}}));
        const double t = 120 * std::sqrt(1 + 0.05 * 0.05);
        const TVRMPlane3d top({-0.05, 0, 1}, {0, 0, 3000});
        Case c{"gradient beam - slab flush on top", beam.get(), {}, 6000 * 300 * 600 - 6000 * 150 * t, true};
        c.steps.push_back({TVRMPolyhedron3d::CreateOnPlane(half, top, 120), CVRMBoolSubtract});
        // Then a column under its low end reaching 100 into it there (its bottom rises 1:20): the
        // stepped result is no sloped solid, but the column lies between two level planes.
        Case d{"gradient beam - slab flush on top - column", beam.get(), {}, c.volume, true};
        d.volume -= 300 * (100 * 150 - 0.05 * 150 * 150 / 2);
        d.steps.push_back({TVRMPolyhedron3d::CreateOnPlane(half, top, 120), CVRMBoolSubtract});
        d.steps.push_back({Box(-100, -150, 0, 150, 150, 2500), CVRMBoolSubtract});
        cases.push_back(std::move(c));
        cases.push_back(std::move(d));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double volumes[2] = {};
        for (Path path : {Path::Auto, Path::General}) {
            TVRMPolyhedron3d a = *c.subject;
            for (const auto& s : c.steps)
                ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, *s.other, s.kind, path));
            volumes[path == Path::General] = a.GetVolume();
            EXPECT_NEAR(a.GetVolume(), c.volume, 1e-9 * c.subject->GetVolume()) << static_cast<int>(path);
        }
        EXPECT_NEAR(volumes[0], volumes[1], 1e-12 * c.subject->GetVolume());
        TVRMPolyhedron3d a = *c.subject;
        bool fast = true;
        for (const auto& s : c.steps)
            fast = fast && TVRMNewPolyBooleanOperator::BooleanOperate(a, *s.other, s.kind, Path::Prism);
        EXPECT_EQ(fast, c.fast);
    }
}

}  // namespace

namespace {

// Random members of the kinds a building has: boxes, round columns, slabs sloping along x or y,
// gradient beams (bottom and top rising along the axis).
std::unique_ptr<TVRMPolyhedron3d> RandomMember(std::mt19937& rng)
{
    std::uniform_real_distribution<double> at(-1000, 1000), size(200, 1500), level(-500, 500);
    const double x = at(rng), y = at(rng), z = level(rng);
    switch (rng() % 4) {
        case 0:
            return Box(x, y, z, x + size(rng), y + size(rng), z + size(rng));
        case 1:
            return RoundColumn(x, y, size(rng) / 3, z, z + size(rng));
        case 2: {
            TVRMMultiPolygon2d plan;
            const double w = size(rng), d = size(rng);
            plan.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{x, y}, {x + w, y}, {x + w, y + d}, {x, y + d}}));
            const bool alongX = rng() % 2;
            const TVRMPlane3d top({alongX ? -0.25 : 0, alongX ? 0 : 0.25, 1}, {x, y, z + 300});
            return TVRMPolyhedron3d::CreateOnPlane(plan, top, size(rng) / 5);
        }
        default: {
            const double rise = level(rng), depth = size(rng) / 2;
            const TVRMCustomLine2d axis({x, y}, {x + 3 * size(rng), y + at(rng) / 4});
            return TVRMPolyhedron3d::CreateBand(axis, size(rng) / 4, size(rng) / 8, z, z + depth, z + rise,
                                                z + rise + depth);
        }
    }
}

// What the curved facets of a solid add to its planar faces' volume.
double SegmentVolume(const TVRMPolyhedron3d& solid)
{
    double chord = 0;
    const TVRMPoint3d origin = solid.GetFace(0).GetLoop(0)[0];
    for (const auto& f : solid.GetFaces())
        chord += (f.GetLoop(0)[0] - origin).InnerProduct(f.GetAreaVector()) / 3;
    return std::fabs(solid.GetVolume() - chord);
}

TEST(Boolean3dTest, RandomMembersKeepVolumeIdentities)
{
    // vol(A) + vol(B) = vol(A + B) + vol(A * B), vol(A - B) = vol(A) - vol(A * B), and the
    // automatic path gives the corefinement's volumes: exactly for polygonal solids; a curved
    // facet cut across its width counts by its chord, and the engines may split such a facet
    // differently (by layers or not), so round members agree within their facets' segments.
    std::mt19937 rng(20261210);
    for (int trial = 0; trial < 24; ++trial) {
        auto a = RandomMember(rng), b = RandomMember(rng);
        SCOPED_TRACE(trial);
        double volumes[2][3] = {};
        for (int p = 0; p < 2; ++p)
            for (int kind : {CVRMBoolIntersect, CVRMBoolUnion, CVRMBoolSubtract}) {
                TVRMPolyhedron3d r = *a;
                ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(r, *b, kind, p ? Path::General : Path::Auto))
                    << "kind " << kind << " path " << p;
                volumes[p][kind] = r.GetVolume();
            }
        const double scale = a->GetVolume() + b->GetVolume();
        const double segments = SegmentVolume(*a) + SegmentVolume(*b);
        for (int p = 0; p < 2; ++p) {
            EXPECT_NEAR(a->GetVolume() + b->GetVolume(), volumes[p][CVRMBoolUnion] + volumes[p][CVRMBoolIntersect],
                        segments + 1e-9 * scale);
            EXPECT_NEAR(volumes[p][CVRMBoolSubtract], a->GetVolume() - volumes[p][CVRMBoolIntersect],
                        segments + 1e-9 * scale);
        }
        for (int kind : {CVRMBoolIntersect, CVRMBoolUnion, CVRMBoolSubtract})
            EXPECT_NEAR(volumes[0][kind], volumes[1][kind], segments + 1e-12 * scale) << "kind " << kind;
    }
}

// The box a solid answers with is the box of its vertices, whether it walks its faces or
// answers from what its builder or the boolean that made it kept: built solids, level and
// sloped, results of each path, and solids changed after they were built.
TEST(Boolean3dTest, ASolidsBoxIsTheBoxOfItsVertices)
{
    const auto vertexBox = [](const TVRMPolyhedron3d& solid) {
        TVRMBox3d box;
        bool any = false;
        for (const TVRMFace3d& face : solid.GetFaces())
            for (const TVRMLoop3d& loop : face.GetLoops())
                for (const TVRMPoint3d& p : loop) {
                    if (!any)
                        box = TVRMBox3d(p, p), any = true;
                    for (int k = 0; k < 3; ++k) {
                        box.min[k] = std::min(box.min[k], p[k]);
                        box.max[k] = std::max(box.max[k], p[k]);
                    }
                }
        return box;
    };
    TVRMMultiPolygon2d plan;
    plan.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{0, 0}, {4000, 0}, {4000, 6000}, {0, 6000}}));
    const auto slab = TVRMPolyhedron3d::CreateOnPlane(plan, TVRMPlane3d({-0.25, 0, 1}, {0, 0, 3000}), 150);
    const auto wall = TVRMPolyhedron3d::CreateBand(TVRMCustomLine2d({0, 0}, {6000, 0}), 200, 100, 0, 3000, 0, 4500);
    const auto arc =
        TVRMPolyhedron3d::CreateBand(TVRMCustomLine2d({0, 0}, {5000, 5000}, 5000, 1), 200, 100, 0, 3000, 0, 3000);
    const auto lShape = Prism({{{0, 0}, {2000, 0}, {2000, 1000}, {1000, 1000}, {1000, 2000}, {0, 2000}}}, 250.5, 3100);
    const auto column = Box(1900.5, 900.25, -100, 2300.5, 1300.25, 4000.125);
    const auto notch = Box(-500, -500, 2990, 1000, 1000, 3200);
    std::vector<std::pair<std::string, TVRMPolyhedron3d>> solids;
    const std::pair<const char*, const TVRMPolyhedron3d*> built[] = {{"box", column.get()},
                                                                     {"L prism", lShape.get()},
                                                                     {"sloped slab", slab.get()},
                                                                     {"rising wall", wall.get()},
                                                                     {"arc wall", arc.get()}};
    for (const auto& [name, solid] : built) {
        solids.emplace_back(name, *solid);
        for (const TVRMPolyhedron3d* other : {column.get(), notch.get()})
            for (int kind : {CVRMBoolSubtract, CVRMBoolIntersect})
                for (Path path : {Path::Auto, Path::General}) {
                    TVRMPolyhedron3d result = *solid;
                    if (TVRMNewPolyBooleanOperator::BooleanOperate(result, *other, kind, path))
                        solids.emplace_back(std::string(name) + ", kind " + std::to_string(kind) + ", path " +
                                                std::to_string(static_cast<int>(path)),
                                            std::move(result));
                }
    }
    for (auto& [name, solid] : solids) {
        SCOPED_TRACE(name);
        const TVRMBox3d box = solid.GetBox();
        ASSERT_EQ(box.IsValid(), solid.HasFaces());
        if (!solid.HasFaces())
            continue;
        EXPECT_TRUE(box.min == vertexBox(solid).min && box.max == vertexBox(solid).max);
        // Changed after it was built, it answers for what it is now.
        solid.Move({10, -20, 30.5});
        EXPECT_TRUE(solid.GetBox().min == vertexBox(solid).min && solid.GetBox().max == vertexBox(solid).max);
        solid.GetFace(0).Move({0, 0, 1e5});
        EXPECT_TRUE(solid.GetBox().max == vertexBox(solid).max);
    }
}

}  // namespace

namespace {

// A slab rising k along the direction turned `turn` from x (its top z = 3000 + k s, s along the
// slope, w across it; 120 thick across the slope) over s in -1000..7000, w in -3000..3000, and
// members placed in that frame: level ones raised to it, ones following it, ones touching it.
struct TSlopedFrame {
    double k, c, sn;
    double Top(double s) const { return 3000 + k * s; }
    double Thick() const { return 120 * std::sqrt(1 + k * k); }
    std::pair<double, double> At(double s, double w) const { return {c * s - sn * w, sn * s + c * w}; }
    TVRMPoint2d Plan(double s, double w) const { return {c * s - sn * w, sn * s + c * w}; }
    // A member over s0..s1, w0..w1 from z0 to z1.
    std::unique_ptr<TVRMPolyhedron3d> Member(double s0, double w0, double s1, double w1, double z0, double z1) const
    {
        return Prism({{At(s0, w0), At(s1, w0), At(s1, w1), At(s0, w1)}}, z0, z1);
    }
    std::unique_ptr<TVRMPolyhedron3d> Slab() const
    {
        TVRMMultiPolygon2d plan;
        plan.Add(TVRMPolygon2d(
            std::vector<TVRMPoint2d>{Plan(-1000, -3000), Plan(7000, -3000), Plan(7000, 3000), Plan(-1000, 3000)}));
        return TVRMPolyhedron3d::CreateOnPlane(plan, TVRMPlane3d({-k * c, -k * sn, 1}, {0, 0, 3000}), 120);
    }
};

// Runs `check` in the frames of four turns (along x, 30 and -45 degrees off it, along y) and
// three slopes (1:100, 1:20, 1:4).
template <class TCheck>
void ForEachSlopedFrame(TCheck&& check)
{
    constexpr double kTurns[] = {0, CVRMPi / 6, -CVRMPi / 4, CVRMPi / 2};
    constexpr double kSlopes[] = {0.01, 0.05, 0.25};
    for (const double turn : kTurns)
        for (const double k : kSlopes) {
            SCOPED_TRACE(testing::Message() << "slope " << k << ", turned " << turn);
            check(TSlopedFrame{k, std::cos(turn), std::sin(turn)}, turn);
        }
}

TEST(Boolean3dTest, MembersUnderAndAgainstASlopedSlab)
{
    ForEachSlopedFrame([](const TSlopedFrame& f, double turn) {
        const double k = f.k;
        const auto slab = f.Slab();
        const double t = f.Thick(), s0 = 3000;
        struct Case {
            const char* name;
            std::unique_ptr<TVRMPolyhedron3d> subject, other;
            double volume;
        };
        std::vector<Case> cases;
        // A column 400 x 400 whose top meets the slab's top over its middle: it keeps what lies
        // under the slab's bottom and the wedge over the slab's top on its low half.
        cases.push_back({"column", f.Member(s0 - 200, -200, s0 + 200, 200, 0, f.Top(s0)), nullptr,
                         400 * 400 * (f.Top(s0) - t) + 400 * k * 200 * 200 / 2});
        // The slab less that column: the column's plan through the slab's depth but that wedge.
        cases.push_back({"slab less column", f.Slab(), f.Member(s0 - 200, -200, s0 + 200, 200, 0, f.Top(s0)),
                         8000 * 6000 * t - 400 * 400 * t + 400 * k * 200 * 200 / 2});
        // A level beam 300 wide across the slope, 500 deep, raised so that its top meets the slab's
        // top along its axis.
        cases.push_back({"level beam", f.Member(s0 - 150, -2000, s0 + 150, 2000, f.Top(s0) - 500, f.Top(s0)), nullptr,
                         300 * 4000 * (500 - t) + 4000 * k * 150 * 150 / 2});
        // A beam along the slope, its top in the slab's top.
        {
            const TVRMPoint2d p = f.Plan(1000, 0), q = f.Plan(5000, 0);
            cases.push_back({"raised gradient beam",
                             TVRMPolyhedron3d::CreateBand(TVRMCustomLine2d(p, q), 300, 150, f.Top(1000) - 500,
                                                          f.Top(1000), f.Top(5000) - 500, f.Top(5000)),
                             nullptr, 300 * 4000 * (500 - t)});
        }
        // A level beam across the slope whose top edge lies on the slab's bottom: they only touch.
        {
            const double top = f.Top(s0 - 150) - t;
            cases.push_back({"level beam touching the bottom",
                             f.Member(s0 - 150, -2000, s0 + 150, 2000, top - 500, top), nullptr, 300 * 4000 * 500.0});
        }
        // Beams 240 wide across the slope past the slab's edges, level with the slab's top at their
        // inner face: each takes the slab's section over its width, which at an edge runs out in
        // the triangle between the leaning side and the top or bottom (e along the slope).
        {
            const double e = 120 * k / std::sqrt(1 + k * k);
            cases.push_back({"beam past the high edge",
                             f.Member(6880, -2000, 7120, 2000, f.Top(7000) - 500, f.Top(7000)), nullptr,
                             240 * 4000 * 500 - 4000 * (120 * t + t * e / 2)});
            cases.push_back({"beam past the low edge",
                             f.Member(-1120, -2000, -880, 2000, f.Top(-880) - 500, f.Top(-880)), nullptr,
                             240 * 4000 * 500 - 4000 * (120 * t - t * e / 2)});
        }
        // A round column r 200 under the slab, its top within the slab everywhere: what lies under
        // the slab's bottom (its plan's centroid is its centre).
        {
            const auto [x, y] = f.At(s0, 0);
            auto round = RoundColumn(x, y, 200, 0, f.Top(s0) - t / 2);
            const double volume = round->GetVolume() / (f.Top(s0) - t / 2) * (f.Top(s0) - t);
            cases.push_back({"round column", std::move(round), nullptr, volume});
        }
        for (auto& c : cases) {
            SCOPED_TRACE(c.name);
            const TVRMPolyhedron3d& other = c.other ? *c.other : *slab;
            for (Path path : {Path::Auto, Path::Prism}) {
                TVRMPolyhedron3d a = *c.subject;
                const bool done = TVRMNewPolyBooleanOperator::BooleanOperate(a, other, CVRMBoolSubtract, path);
                if (path == Path::Prism && !done) {
                    // Only the slab less a turned member, and a steep slab's edge turned off the
                    // axes, may go the general way.
                    const bool edge = std::string(c.name).find("edge") != std::string::npos;
                    EXPECT_TRUE((c.other && turn != 0) || (edge && k >= 0.25 && turn != 0 && turn != CVRMPi / 2))
                        << "not on the fast path";
                    continue;
                }
                ASSERT_TRUE(done) << static_cast<int>(path);
                EXPECT_NEAR(a.GetVolume(), c.volume, 1e-9 * c.subject->GetVolume()) << static_cast<int>(path);
                // What is left is a closed solid: the general engine takes it on.
                TVRMPolyhedron3d again = a;
                EXPECT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(again, *Box(-1e5, -1e5, -1e5, 1e5, 1e5, 0),
                                                                       CVRMBoolSubtract, Path::General));
                EXPECT_NEAR(again.GetVolume(), a.GetVolume(), 1e-9 * c.subject->GetVolume());
            }
        }
    });
}

// Members built over their plans (a column or a beam that knows its plan) reaching past the edges
// of a slab laid on its plane: past the high or the low edge, past both (a beam along the slope,
// longer than the slab), around a corner (the slab's corner inside the column). Each is taken
// on the prism path and keeps what the same member given by its faces alone keeps (it is
// sheared upright with the slab), and what the general engine gives where the solids cross.
TEST(Boolean3dTest, PrismMembersPastTheEdgesOfASlopedSlab)
{
    ForEachSlopedFrame([](const TSlopedFrame& f, double) {
        const double k = f.k;
        const auto slab = f.Slab();
        const double t = f.Thick(), e = 120 * k / std::sqrt(1 + k * k);
        struct Case {
            const char* name;
            double s0, w0, s1, w1, z0, z1;
            double volume;  // 0: the general engine's
        } cases[] = {
            {"beam past the high edge", 6880, -2000, 7120, 2000, f.Top(7000) - 500, f.Top(7000),
             240 * 4000 * 500 - 4000 * (120 * t + t * e / 2)},
            {"beam past the low edge", -1120, -2000, -880, 2000, f.Top(-880) - 500, f.Top(-880),
             240 * 4000 * 500 - 4000 * (120 * t - t * e / 2)},
            {"beam past both edges", -1500, -150, 7500, 150, f.Top(3000) - 400, f.Top(3000) + 37, 0},
            {"column round the high corner", 6850, 2850, 7150, 3150, 0, f.Top(7000) + 200, 0},
            {"column round the low corner", -1150, -3150, -850, -2850, 0, f.Top(-1000) + 200, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            TVRMMultiPolygon2d plan;
            plan.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{f.Plan(c.s0, c.w0), f.Plan(c.s1, c.w0), f.Plan(c.s1, c.w1),
                                                            f.Plan(c.s0, c.w1)}));
            const auto member = TVRMPolyhedron3d::CreatePrism(plan, c.z0, c.z1 - c.z0);
            TVRMPolyhedron3d fast = *member, general = *member, sheared = *f.Member(c.s0, c.w0, c.s1, c.w1, c.z0, c.z1);
            ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(fast, *slab, CVRMBoolSubtract, Path::Prism));
            ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(sheared, *slab, CVRMBoolSubtract, Path::Auto));
            const double tol = 1e-9 * member->GetVolume();
            EXPECT_NEAR(fast.GetVolume(), sheared.GetVolume(), tol);
            EXPECT_LT(fast.GetVolume(), member->GetVolume() - 1e3);
            if (c.volume > 0) {
                EXPECT_NEAR(fast.GetVolume(), c.volume, tol);
                continue;
            }
            ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(general, *slab, CVRMBoolSubtract, Path::General));
            EXPECT_NEAR(fast.GetVolume(), general.GetVolume(), tol);
        }
    });
}

// Turned members over their plans near an edge or a corner of slabs laid on their planes over
// convex plans of four to six corners, at slopes from 1:100 to 3:5 in any direction: the prism
// path keeps what corefinement keeps.
TEST(Boolean3dTest, PrismMembersAtConvexSlopedSlabsAgreeWithCorefinement)
{
    std::mt19937 rng(20261213);
    const auto unit = [&rng] { return rng() / 4294967296.0; };
    constexpr double kTwoPi = 2 * CVRMPi;
    constexpr double kSlopes[] = {0.01, 0.05, 0.25, 0.6};
    int compared = 0;
    for (int it = 0; it < 150; ++it) {
        SCOPED_TRACE(it);
        const size_t corners = 4 + rng() % 3;
        const double rx = 2000 + 3000 * unit(), ry = 2000 + 3000 * unit(), turn = kTwoPi * unit();
        std::vector<TVRMPoint2d> ring;
        for (size_t i = 0; i < corners; ++i) {
            const double t = kTwoPi * (i + 0.3 * unit()) / corners, x = rx * std::cos(t), y = ry * std::sin(t);
            ring.push_back({std::round(3000 + x * std::cos(turn) - y * std::sin(turn)),
                            std::round(3000 + x * std::sin(turn) + y * std::cos(turn))});
        }
        TVRMMultiPolygon2d plan;
        plan.Add(TVRMPolygon2d(ring));
        const double k = kSlopes[rng() % 4], towards = kTwoPi * unit();
        const TVRMPlane3d top({-k * std::cos(towards), -k * std::sin(towards), 1}, {0, 0, 3000});
        const auto slab = TVRMPolyhedron3d::CreateOnPlane(plan, top, 120 + 100 * unit());
        // A member about a corner, or about a point of an edge, of the slab's plan.
        const size_t i = rng() % corners;
        const TVRMPoint2d p = ring[i], q = ring[(i + 1) % corners];
        const double along = rng() % 2 ? 0 : unit();
        const TVRMPoint2d c{p.x + (q.x - p.x) * along + 300 * (unit() - 0.5),
                            p.y + (q.y - p.y) * along + 300 * (unit() - 0.5)};
        const double w = 100 + 600 * unit(), l = 100 + 3000 * unit(), phi = kTwoPi * unit();
        TVRMMultiPolygon2d memberPlan;
        std::vector<TVRMPoint2d> memberRing;
        for (auto [u, v] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}})
            memberRing.push_back({std::round(c.x + u * w / 2 * std::cos(phi) - v * l / 2 * std::sin(phi)),
                                  std::round(c.y + u * w / 2 * std::sin(phi) + v * l / 2 * std::cos(phi))});
        memberPlan.Add(TVRMPolygon2d(memberRing));
        double z = 0;
        top.GetZ(c.x, c.y, z);
        const double z0 = std::round(z - 100 - 800 * unit()),
                     z1 = std::max(z0 + 50, std::round(z - 200 + 600 * unit()));
        const auto member = TVRMPolyhedron3d::CreatePrism(memberPlan, z0, z1 - z0);
        TVRMPolyhedron3d fast = *member, general = *member;
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(fast, *slab, CVRMBoolSubtract, Path::Prism));
        if (!TVRMNewPolyBooleanOperator::BooleanOperate(general, *slab, CVRMBoolSubtract, Path::General))
            continue;
        ++compared;
        EXPECT_NEAR(fast.GetVolume(), general.GetVolume(), 1e-9 * member->GetVolume());
    }
    EXPECT_GE(compared, 140);
}

}  // namespace

namespace {

// Members given by their faces alone (no plan known), turned off the axes, past the edge of
// slabs laid on their planes at slight slopes (1:100, 1:20) in any direction: sheared upright
// with the slab, their sides lean so little that each is a sliver a millimetre or two wide in
// plan. Each keeps what corefinement keeps. (The first is a column at a slab's edge that lost
// 5,671 mm3 of what it keeps.)
TEST(Boolean3dTest, MembersShearedUprightWithSlightlySlopedSlabsAgreeWithCorefinement)
{
    struct Case {
        struct {
            double k, towards, thickness;  // the slab's slope, the direction it rises in, its thickness
            double z0, z1;                 // the member's bottom and top
        } at;
        std::vector<TVRMPoint2d> slab;
        std::vector<std::pair<double, double>> member;
    } cases[] = {
        {{0.01, 0.46113867453846352, 196.78940527203434, 2838, 3019},
         {{1532, 1246}, {4186, 370}, {5334, 2604}, {3118, 5681}, {801, 4463}},
         {{1154, 3636}, {965, 3631}, {999, 2228}, {1188, 2233}}},
        {{0.01, 4.7914088617770707, 166.22414817567915, 2263, 3004},
         {{5928, 6346}, {1745, 5805}, {-1120, 1755}, {2261, -569}, {6439, 2270}},
         {{3808, -776}, {3810, -347}, {746, -332}, {744, -761}}},
        {{0.01, 1.6084668740272519, 174.41458846908063, 2616, 3050},
         {{-860, 2721}, {1884, 849}, {4975, 871}, {6955, 2880}, {4145, 5144}, {418, 4916}},
         {{5147, 4626}, {5243, 5063}, {3024, 5552}, {2928, 5115}}},
        {{0.01, 5.6596135705366537, 172.21333594527096, 2674, 3041},
         {{-901, 4287}, {1956, -1137}, {7002, 2023}, {5025, 6794}},
         {{8106, 2753}, {7757, 3130}, {5943, 1453}, {6291, 1076}}},
        {{0.01, 6.2618646293734903, 176.74928149674088, 2597, 3027},
         {{3419, 652}, {5200, 2399}, {4370, 4881}, {2709, 5367}, {876, 3859}, {1298, 1449}},
         {{3920, 813}, {3770, 1252}, {2365, 771}, {2515, 333}}},
        {{0.05, 2.4953829252979278, 177.89725196082145, 2769, 2883},
         {{5422, 3773}, {3733, 6089}, {646, 3349}, {2927, -107}},
         {{5177, 4128}, {4912, 3755}, {5474, 3356}, {5740, 3729}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "member from " << c.member[0].first << " " << c.member[0].second);
        TVRMMultiPolygon2d plan;
        plan.Add(TVRMPolygon2d(c.slab));
        const double k = c.at.k, towards = c.at.towards;
        const TVRMPlane3d top({-k * std::cos(towards), -k * std::sin(towards), 1}, {0, 0, 3000});
        const auto slab = TVRMPolyhedron3d::CreateOnPlane(plan, top, c.at.thickness);
        const auto member = Prism({c.member}, c.at.z0, c.at.z1);
        TVRMPolyhedron3d general = *member;
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(general, *slab, CVRMBoolSubtract, Path::General));
        EXPECT_LT(general.GetVolume(), member->GetVolume() - 1e3);
        for (Path path : {Path::Auto, Path::Prism}) {
            TVRMPolyhedron3d a = *member;
            if (!TVRMNewPolyBooleanOperator::BooleanOperate(a, *slab, CVRMBoolSubtract, path)) {
                EXPECT_EQ(path, Path::Prism);  // the prism paths may leave it to corefinement
                continue;
            }
            EXPECT_NEAR(a.GetVolume(), general.GetVolume(), 1e-9 * member->GetVolume()) << static_cast<int>(path);
        }
    }
}

}  // namespace
