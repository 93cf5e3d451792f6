#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "Geometry2dTestUtils.h"

using IF = TVRMIntersectFunc2d;

namespace {

constexpr double Pi = std::numbers::pi;

TVRMMultiPolygon2d CircleSet(double cx, double cy, double r)
{
    return SetOf({TVRMPolygon2d::CreateCircle({cx, cy}, r)});
}

// Room 6000 x 4500 with a 400 x 400 column in a corner and a 240 wall band across.
struct Footprints {
    TVRMMultiPolygon2d room = BoxSet(0, 0, 6000, 4500);
    TVRMMultiPolygon2d column = BoxSet(-200, -200, 200, 200);
    TVRMMultiPolygon2d wall = BoxSet(-120, 2000, 6120, 2240);
};

// The vertices of each ring of a set, ring by ring in their order.
std::vector<std::vector<TVRMVertex2d>> RingVertices(const TVRMMultiPolygon2d& set)
{
    std::vector<std::vector<TVRMVertex2d>> rings;
    for (const TVRMPolygon2d& ring : set.Items())
        rings.push_back(ring.Vertices());
    return rings;
}

}  // namespace

TEST(Boolean2d, RectilinearShapesAreExact)
{
    const Footprints f;
    EXPECT_EQ(IF::SyncSubPolygon(f.room, f.column)->Area(), 6000.0 * 4500 - 200 * 200);
    EXPECT_EQ(IF::IntPolygon(f.room, f.wall)->Area(), 6000.0 * 240);
    const auto split = IF::SyncSubPolygon(f.room, f.wall);
    EXPECT_EQ(split->GetCount(), 2);
    EXPECT_EQ(split->Area(), 6000.0 * 4260);
    EXPECT_EQ(IF::MergePolygon(f.room, f.wall)->Area(), 6000.0 * 4500 + 2 * 120 * 240);
    // Exact input coordinates come back unchanged.
    const auto cut = IF::IntPolygon(BoxSet(0.1234, 0.5678, 1000.3333, 2000.7777), BoxSet(-1, -1, 500.25, 3000));
    const TVRMBox2d box = cut->Box();
    EXPECT_EQ(box.min.x, 0.1234);
    EXPECT_EQ(box.max.y, 2000.7777);
    EXPECT_EQ(box.max.x, 500.25);
    // A hole in the result runs clockwise.
    const auto framed = IF::SyncSubPolygon(BoxSet(0, 0, 1000, 1000), BoxSet(400, 400, 600, 600));
    ASSERT_EQ(framed->GetCount(), 2);
    EXPECT_EQ(framed->IsHole(0) + framed->IsHole(1), 1);
    EXPECT_EQ(framed->SignArea(), 1e6 - 4e4);
}

TEST(Boolean2d, ArcShapesWithinClosedForms)
{
    const double r = 1000;
    // Three quarters of a circle; lens of two circles at distance r; a ring around a column.
    const double lens = 2 * r * r * std::acos(0.5) - 0.5 * r * std::sqrt(3.0) * r;
    struct Case {
        const char* name;
        std::unique_ptr<TVRMMultiPolygon2d> result;
        double area;
    };
    Case cases[] = {
        {"circle minus quadrant", IF::SyncSubPolygon(CircleSet(0, 0, r), BoxSet(0, 0, 2000, 2000)), 0.75 * Pi * r * r},
        {"lens", IF::IntPolygon(CircleSet(0, 0, r), CircleSet(r, 0, r)), lens},
        {"two circles", IF::MergePolygon(CircleSet(0, 0, r), CircleSet(r, 0, r)), 2 * Pi * r * r - lens},
        {"annulus", IF::SyncSubPolygon(CircleSet(5e5, 5e5, r), CircleSet(5e5, 5e5, r / 2)), 0.75 * Pi * r * r},
        {"square minus circle", IF::SyncSubPolygon(BoxSet(-r, -r, r, r), CircleSet(0, 0, r)), (4 - Pi) * r * r},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.result->Area(), c.area, 1e-6 * c.area);
        // The arcs come back as arcs, not as thousands of chords.
        EXPECT_GT(ArcVertexCount(*c.result), 0);
        EXPECT_LT(c.result->GetEdgeCount(), 12);
    }
    // An untouched circle comes back as the same circle.
    const auto same = IF::MergePolygon(CircleSet(0, 0, r), BoxSet(5000, 5000, 6000, 6000));
    ASSERT_EQ(same->GetCount(), 2);
    EXPECT_NEAR(same->Area(), Pi * r * r + 1e6, 1e-9 * (Pi * r * r + 1e6));
}

TEST(Boolean2d, RoundColumnsApartFromEverythingElse)
{
    // Circles that touch no other ring: inside the room, outside it, in the room's courtyard.
    TVRMMultiPolygon2d frame = SetOf({Box2d(0, 0, 10000, 10000), Box2d(4000, 4000, 6000, 6000)});
    frame.GetItems(1).Reverse();
    const double room = 1e8 - 4e6, c = Pi * 300 * 300;
    struct Case {
        const char* name;
        TVRMPoint2d centre;
        double difference, intersection, union_;
    };
    for (const Case& k :
         {Case{"inside", {2000, 2000}, room - c, c, room}, Case{"outside", {20000, 0}, room, 0, room + c},
          Case{"in the courtyard", {5000, 5000}, room, 0, room + c}}) {
        SCOPED_TRACE(k.name);
        const TVRMMultiPolygon2d column = CircleSet(k.centre.x, k.centre.y, 300);
        EXPECT_NEAR(IF::SyncSubPolygon(frame, column)->Area(), k.difference, 1e-9 * room);
        EXPECT_NEAR(IF::IntPolygon(frame, column)->Area(), k.intersection, 1e-9 * room);
        EXPECT_NEAR(IF::MergePolygon(frame, column)->Area(), k.union_, 1e-9 * room);
        EXPECT_NEAR(IF::SyncSubPolygon(column, frame)->Area(), c - k.intersection, 1e-9 * room);
    }
    // Two columns, one inside the other's circle: the general way, same answer.
    const TVRMMultiPolygon2d nested =
        SetOf({TVRMPolygon2d::CreateCircle({0, 0}, 500), TVRMPolygon2d::CreateCircle({0, 0}, 200)});
    EXPECT_NEAR(IF::MergePolygon(nested)->Area(), Pi * 500 * 500, 1e-6);
    EXPECT_NEAR(IF::SyncSubPolygon(CircleSet(0, 0, 500), CircleSet(0, 0, 200))->SignArea(),
                Pi * (500 * 500 - 200 * 200), 1e-6);
}

TEST(Boolean2d, CutByLineAndSectionBand)
{
    TVRMMultiPolygon2d left, right;
    IF::Cut(BoxSet(0, 0, 1000, 1000), TVRMCustomLine2d({300, 0}, {300, 1}), left, right);
    EXPECT_EQ(left.Area(), 300.0 * 1000);
    EXPECT_EQ(right.Area(), 700.0 * 1000);
    IF::Cut(BoxSet(0, 0, 1000, 1000), TVRMCustomLine2d({2000, 0}, {2000, 1}), left, right);
    EXPECT_EQ(left.Area(), 1e6);
    EXPECT_TRUE(right.IsEmpty());
    IF::Cut(CircleSet(0, 0, 1000), TVRMCustomLine2d({0, 0}, {1, 1}), left, right);
    EXPECT_NEAR(left.Area(), Pi * 1e6 / 2, 1e-6 * Pi * 1e6);
    EXPECT_NEAR(right.Area(), Pi * 1e6 / 2, 1e-6 * Pi * 1e6);
    EXPECT_EQ(IF::IntPolygon(BoxSet(0, 0, 1000, 3000), 1200, 800)->Area(), 1000.0 * 400);
    EXPECT_TRUE(IF::IntPolygon(BoxSet(0, 0, 1000, 3000), 5000, 6000)->IsEmpty());
    EXPECT_TRUE(IF::IsMultiPolyInt(BoxSet(0, 0, 10, 10), BoxSet(5, 5, 15, 15)));
    EXPECT_FALSE(IF::IsMultiPolyInt(BoxSet(0, 0, 10, 10), BoxSet(10, 0, 15, 15)));
    EXPECT_FALSE(IF::IsMultiPolyInt(BoxSet(0, 0, 10, 10), BoxSet(9.9995, 0, 15, 15)));
}

TEST(Boolean2d, RobustnessCorpus)
{
    const double far = 1e6;
    struct Case {
        const char* name;
        TVRMMultiPolygon2d a, b;
        double union_, intersection, difference;
    };
    TVRMMultiPolygon2d outerWithTouchingHole = SetOf({Box2d(0, 0, 100, 100), Box2d(0, 40, 20, 60)});
    outerWithTouchingHole.GetItems(1).Reverse();
    const TVRMPolygon2d spiky(
        std::vector<TVRMPoint2d>{{0, 0}, {100, 0}, {100, 50}, {100.0004, 50}, {100, 50.0001}, {100, 100}, {0, 100}});
    const Case cases[] = {
        {"touching at a corner", BoxSet(0, 0, 10, 10), BoxSet(10, 10, 20, 20), 200, 0, 100},
        {"shared edge", BoxSet(0, 0, 10, 10), BoxSet(10, 0, 20, 10), 200, 0, 100},
        {"shared part of an edge", BoxSet(0, 0, 10, 10), BoxSet(10, 3, 20, 7), 140, 0, 100},
        {"hole touching the outer ring", outerWithTouchingHole, BoxSet(0, 0, 50, 100), 10000, 5000 - 400, 5000},
        {"sliver under the tolerance", BoxSet(0, 0, 10, 10), BoxSet(9.9995, 0, 20, 10), 200, 0, 99.995},
        {"spike under the tolerance", SetOf({spiky}), BoxSet(50, 0, 150, 100), 15000, 5000, 5000},
        {"far from the origin", BoxSet(far, far, far + 3000, far + 2000),
         BoxSet(far + 1000, far - 500, far + 1240, far + 2500), 6e6 + 240 * 1000, 240 * 2000, 6e6 - 240 * 2000},
        {"same polygon", BoxSet(0, 0, 10, 10), BoxSet(0, 0, 10, 10), 100, 100, 0},
        {"degenerate ring", BoxSet(0, 0, 10, 10), BoxSet(0, 0, 10, 0), 100, 0, 100},
        {"empty operand", BoxSet(0, 0, 10, 10), TVRMMultiPolygon2d(), 100, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(IF::MergePolygon(c.a, c.b)->Area(), c.union_, 1e-3);
        EXPECT_NEAR(IF::IntPolygon(c.a, c.b)->Area(), c.intersection, 1e-3);
        EXPECT_NEAR(IF::SyncSubPolygon(c.a, c.b)->Area(), c.difference, 1e-3);
    }
    // Far from the origin the rectilinear result is still exact.
    EXPECT_EQ(IF::IntPolygon(cases[6].a, cases[6].b)->Area(), 240.0 * 2000);
    // Input the engine cannot take raises the boolean exception.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_THROW(IF::MergePolygon(BoxSet(0, 0, nan, 10), BoxSet(0, 0, 1, 1)), EVRMIntersectException);
    EXPECT_THROW(IF::SyncSubPolygon(BoxSet(0, 0, 1e15, 10), BoxSet(0, 0, 1, 1)), EVRMIntersectException);
}

TEST(Boolean2d, RandomShapesKeepAreaIdentities)
{
    // Circles, stars, grid rectangles and stadiums thrown together: |A u B| = |A| + |B| - |A n B|,
    // |A - B| = |A| - |A n B|, and the position code agrees with the overlap.
    std::mt19937 rng(7);
    const auto u = [&rng](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    const auto ring = [&](int kind) {
        const TVRMPoint2d c{u(-1000, 1000), u(-1000, 1000)};
        if (kind == 0)
            return TVRMPolygon2d::CreateCircle(c, u(50, 800));
        if (kind == 1) {
            std::vector<TVRMPoint2d> pts;
            const int n = 3 + static_cast<int>(rng() % 8);
            for (int i = 0; i < n; ++i) {
                const double a = 2 * Pi * i / n + u(0, 0.5), r = u(100, 900);
                pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
            }
            return TVRMPolygon2d(pts);
        }
        if (kind == 2)
            return Box2d(std::round(c.x), std::round(c.y), std::round(c.x + u(50, 1500)),
                         std::round(c.y + u(50, 1500)));
        const double w = u(200, 1500), r = u(100, 600);
        return TVRMPolygon2d(std::vector<TVRMVertex2d>{{c},
                                                       {{c.x + w, c.y}, r, CVRMArcKindCCWMajor},
                                                       {{c.x + w, c.y + 2 * r}},
                                                       {{c.x, c.y + 2 * r}, r, CVRMArcKindCCWMajor}});
    };
    const auto set = [&] {
        TVRMMultiPolygon2d s;
        for (int i = 1 + static_cast<int>(rng() % 3); i > 0; --i)
            s.Add(ring(static_cast<int>(rng() % 4)));
        return *IF::MergePolygon(s);
    };
    for (int k = 0; k < 150; ++k) {
        SCOPED_TRACE(k);
        const TVRMMultiPolygon2d a = set(), b = set();
        const double areaA = a.Area(), areaB = b.Area(), common = IF::IntPolygon(a, b)->Area();
        const double tol = 1e-7 * std::max(areaA, areaB);
        EXPECT_NEAR(IF::MergePolygon(a, b)->Area(), areaA + areaB - common, tol);
        EXPECT_NEAR(IF::SyncSubPolygon(a, b)->Area(), areaA - common, tol);
        EXPECT_NEAR(IF::SyncSubPolygon(b, a)->Area(), areaB - common, tol);
        const int code = TVRMPositionFunc2d::MultiPolyMultiPolyPosition(a, b);
        EXPECT_EQ(code == 0 || code == 2, common < 1.0) << code << " " << common;
    }
}

TEST(Boolean2d, SubtractionFromSeveralThreads)
{
    const Footprints f;
    std::vector<double> areas(8, 0.0);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < areas.size(); ++i)
        threads.emplace_back([&, i] {
            for (int k = 0; k < 50; ++k)
                areas[i] =
                    IF::SyncSubPolygon(*IF::SyncSubPolygon(f.room, f.column), CircleSet(3000, 3000, 300))->Area();
        });
    for (std::thread& t : threads)
        t.join();
    for (double a : areas)
        EXPECT_NEAR(a, 6000.0 * 4500 - 200 * 200 - Pi * 300 * 300, 1e-6 * a);
}

// The threads share the answers kept: each thread, asking the same booleans in an order of its own
// while the others keep answers and push old ones out, gets the rings of the first answer bit for
// bit. More booleans than the memo holds, of boxes and of boxes less circles.
TEST(Boolean2d, AnswersSharedBetweenThreadsAreTheFirstOnes)
{
    constexpr int CCount = 8000;
    std::vector<std::pair<TVRMMultiPolygon2d, TVRMMultiPolygon2d>> operands;
    std::vector<std::vector<std::vector<TVRMVertex2d>>> first;
    const auto ask = [&operands](int k) {
        return k % 2 ? IF::IntPolygon(operands[k].first, operands[k].second)
                     : IF::SyncSubPolygon(operands[k].first, operands[k].second);
    };
    for (int k = 0; k < CCount; ++k) {
        const double x = 10.0 * k;
        operands.emplace_back(BoxSet(x, 0, x + 1000, 700),
                              k % 4 ? BoxSet(x + 300, 200, x + 1300, 900) : CircleSet(x + 500, 350, 100 + k % 50));
        first.push_back(RingVertices(*ask(k)));
    }
    // Strides prime to the count: every thread asks every boolean, each in its own order.
    const std::array<int, 4> strides{1, 3, 7, 9};
    std::vector<int> wrong(strides.size(), 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < strides.size(); ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2 * CCount; ++i) {
                const int k = (t % 2 ? CCount - 1 - i % CCount : i % CCount) * strides[t] % CCount;
                if (RingVertices(*ask(k)) != first[k])
                    ++wrong[t];
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong, std::vector<int>(strides.size(), 0));
}

// A boolean asked again (a slab's area and its projection less one column) answers as it did
// the first time, with a set of its own; operands a bit apart are answered for themselves.
TEST(Boolean2d, AskedAgainAnswersAsTheFirstTime)
{
    const Footprints f;
    const auto vertices = [](const TVRMMultiPolygon2d& set) {
        std::vector<TVRMVertex2d> all;
        for (const TVRMPolygon2d& ring : set.Items())
            all.insert(all.end(), ring.Vertices().begin(), ring.Vertices().end());
        return all;
    };
    const auto first = IF::SyncSubPolygon(f.room, f.column);
    auto again = IF::SyncSubPolygon(f.room, f.column);
    EXPECT_EQ(vertices(*again), vertices(*first));
    again->Move({100, 100});
    EXPECT_EQ(vertices(*IF::SyncSubPolygon(f.room, f.column)), vertices(*first));
    // The column's corner a bit higher: the room's notch follows it.
    const TVRMMultiPolygon2d higher = BoxSet(-200, -200, 200, std::nextafter(200.0, 300.0));
    const std::vector<TVRMVertex2d> notched = vertices(*IF::SyncSubPolygon(f.room, higher));
    ASSERT_EQ(notched.size(), vertices(*first).size());
    EXPECT_NE(notched, vertices(*first));
    EXPECT_EQ(vertices(*IF::SyncSubPolygon(f.room, f.column)), vertices(*first));
}

// Asked again, an answer with arc edges, rectangle or circle items and holes comes back ring for
// ring as the first time: the same vertices with their arc data, item kinds and cleaning.
TEST(Boolean2d, AskedAgainKeepsArcsItemKindsAndHoles)
{
    const Footprints f;
    TVRMMultiPolygon2d holed = BoxSet(1000, 1000, 3000, 3000);
    holed.Add(TVRMPolygon2d::CreateCircle({2000, 2000}, 400, true));
    const TVRMMultiPolygon2d turned = SetOf({TVRMRectangle2d({3000, 2000}, 800, 300, 0.5)});
    const TVRMMultiPolygon2d pair = SetOf({Box2d(0, 0, 2000, 1000), Box2d(1500, 500, 3000, 1500)});
    const struct {
        const char* name;
        std::function<std::unique_ptr<TVRMMultiPolygon2d>()> ask;
    } cases[] = {
        {"circle joined with a box far off", [&] { return IF::MergePolygon(CircleSet(-5000, 0, 300), f.column); }},
        {"room less a round column on its edge", [&] { return IF::SyncSubPolygon(f.room, CircleSet(0, 2000, 300)); }},
        {"room less a box with a round hole", [&] { return IF::SyncSubPolygon(f.room, holed); }},
        {"turned rectangle item in the room", [&] { return IF::IntPolygon(turned, f.room); }},
        {"turned rectangle item and a circle apart", [&] { return IF::MergePolygon(turned, CircleSet(-900, 0, 100)); }},
        {"one set of two boxes joined", [&] { return IF::MergePolygon(pair); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto first = c.ask();
        const auto again = c.ask();
        ASSERT_EQ(again->GetCount(), first->GetCount());
        for (int k = 0; k < first->GetCount(); ++k) {
            const TVRMPolygon2d &r = first->GetItems(k), &s = again->GetItems(k);
            EXPECT_EQ(s.Vertices(), r.Vertices());
            EXPECT_EQ(s.ItemKind(), r.ItemKind());
            EXPECT_EQ(s.IsNormalized(), r.IsNormalized());
        }
    }
}

// A formwork facet of a round column in its own plane (a thin upright rectangle, whole or in
// the parts an earlier cut left) less the band or end of a beam or slab crossing it, and such a
// band joined with itself, answer ring for ring and point for point as the same rectangles given
// with one more point on a side of the band, which go the engine's general way. The engine starts
// its rings at corners that depend on which sides of the facet the band reaches, and elsewhere
// again where the band's side lies on the facet's side or touches it from outside: every such
// case must come out as the general way gives it.
TEST(Boolean2d, FacetLessABandAnswersAsTheGeneralWay)
{
    const double x0 = 1234.5678, x1 = 1297.3996, top = 3000;
    const TVRMMultiPolygon2d facet = BoxSet(x0, 0, x1, top);
    const TVRMMultiPolygon2d parts = SetOf({Box2d(x0, 1500, x1, top), Box2d(x0, 0, x1, 1000)});
    // Two parts side by side, level: the facet and a strip left of it.
    const TVRMMultiPolygon2d besides = SetOf({Box2d(x0 - 100, 0, x0 - 40, top), Box2d(x0, 0, x1, top)});
    // The band with a further point halfway along its side `side` (0 bottom, 1 right, 2 top, 3 left).
    const auto withPoint = [](double a0, double b0, double a1, double b1, int side) {
        const std::vector<TVRMPoint2d> corners{{a0, b0}, {a1, b0}, {a1, b1}, {a0, b1}};
        std::vector<TVRMPoint2d> points;
        for (int k = 0; k < 4; ++k) {
            points.push_back(corners[k]);
            if (k == side)
                points.push_back(
                    {(corners[k].x + corners[(k + 1) % 4].x) / 2, (corners[k].y + corners[(k + 1) % 4].y) / 2});
        }
        return SetOf({TVRMPolygon2d(points)});
    };
    struct Case {
        const char* what;
        double a0, b0, a1, b1;  // the band
        int rings;              // rings left of the whole facet
    };
    const Case cases[] = {
        {"a beam flush with the facet's top", x0 - 150, 2400, x1 + 150, top, 1},
        {"a slab over the top", x0 - 3000, 2880, x1 + 3000, 3120, 1},
        {"a band over the bottom", x0 - 80, -200, x1 + 80, 300, 1},
        {"a band through the middle", x0 - 80, 1200, x1 + 80, 1300, 2},
        {"a band over the whole facet", x0 - 80, -10, x1 + 80, 4000, 0},
        {"a band beside the facet", x1 + 10, 1000, x1 + 300, 1500, 1},
        {"a band beside the facet, touching it", x1, 1000, x1 + 300, 1500, 1},
        {"touching the left side in the middle", x0 - 300, 1000, x0, 1500, 1},
        {"touching the left side up to the top", x0 - 300, 1000, x0, top, 1},
        {"touching the left side from below into the middle", x0 - 300, -100, x0, 1500, 1},
        {"touching the left side from below past the top", x0 - 300, -100, x0, top + 100, 1},
        {"touching the right side up past the top", x1, 1000, x1 + 300, top + 100, 1},
        {"touching the right side up to the top", x1, 1000, x1 + 300, top, 1},
        {"touching the right side from the bottom's level", x1, 0, x1 + 300, 1500, 1},
        {"a band flush with the facet's side", x0, 2400, x1 + 150, top, 1},
        {"a beam's side through the top right", x0 + 20, 2400, x1 + 150, top, 1},
        {"a beam's side through the top left", x0 - 150, 2400, x1 - 20, top + 10, 1},
        {"a beam within the width at the top", x0 + 20, 2400, x1 - 20, top, 1},
        {"a beam's end over the right, top to bottom", x0 + 30, -10, x1 + 100, top + 10, 1},
        {"a beam's end over the left, top to bottom", x0 - 100, -10, x1 - 30, top + 10, 1},
        {"into the right side", x0 + 30, 1000, x1 + 100, 1500, 1},
        {"into the left side", x0 - 30, 1000, x1 - 30, 1500, 1},
        {"the bottom left corner", x0 - 30, -10, x1 - 30, 1500, 1},
        {"the bottom right corner", x0 + 30, -10, x1 + 30, 1500, 1},
        {"into the bottom", x0 + 20, -100, x1 - 20, 300, 1},
        {"into the bottom from its level", x0 + 20, 0, x1 - 20, 300, 1},
        {"within the width from bottom to top", x0 + 20, -100, x1 - 20, top + 100, 2},
        {"within the width from the bottom's level up past the top", x0 + 20, 0, x1 - 20, top + 100, 2},
        {"within the width from below up to the top", x0 + 20, -100, x1 - 20, top, 2},
        {"within the facet", x0 + 20, 1000, x1 - 20, 1500, 2},
        {"along the left side over the bottom", x0, -100, x1 + 50, 300, 1},
        {"along the left side from bottom to top", x0, -100, x1 - 20, top + 100, 1},
        {"along the left side into the top", x0, 1000, x1 + 50, top + 100, 1},
        {"along the left side into the middle", x0, 1000, x1 - 20, 1500, 1},
        {"along the left side over the bottom left corner", x0, -100, x1 - 20, 1500, 1},
        {"along the left side over the top left corner", x0, 1000, x1 - 20, top + 100, 1},
        {"along the left side into the top left corner", x0, 1000, x1 - 20, top, 1},
        {"along the left side up to the top", x0, 1000, x1 + 50, top, 1},
        {"along the left side through the middle", x0, 1000, x1 + 50, 1500, 2},
        {"along the right side across the top", x0 - 50, 1000, x1, top + 100, 1},
        {"along the right side up to the top", x0 - 50, 1000, x1, top, 1},
        {"along both sides over the top", x0, 1000, x1, top, 1},
        {"along the right side into the middle", x0 + 30, 1000, x1, 1500, 1},
        {"along the right side through the middle", x0 - 30, 1000, x1, 1500, 2},
        {"along the right side over the bottom right", x0 + 30, -10, x1, 1500, 1},
        {"along the right side over the bottom", x0 - 30, -10, x1, 1500, 1},
        {"along the right side from bottom to top", x0 + 30, -10, x1, top + 10, 1},
        {"along the right side into the top right", x0 + 30, 1000, x1, top + 10, 1},
        {"along the right side up to the top right", x0 + 30, 1000, x1, top, 1},
        {"along both sides over the bottom", x0, -10, x1, 1500, 1},
        {"along both sides through the middle", x0, 1000, x1, 1500, 2},
        {"along both sides over the whole facet", x0, -10, x1, top + 10, 0},
        {"a grid step inside the left side through the middle", x0 + 1e-4, 1000, x1 + 50, 1500, 2},
        {"a grid step outside the left side through the middle", x0 - 1e-4, 1000, x1 + 50, 1500, 2},
        {"a grid step below the top, over it", x0 - 50, top - 1.5e-4, x1 + 50, top + 100, 1},
        {"its corner within the facet", x0 + 20, 1000, x1 + 50, top + 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TVRMMultiPolygon2d band = BoxSet(c.a0, c.b0, c.a1, c.b1);
        EXPECT_EQ(IF::SyncSubPolygon(facet, band)->GetCount(), c.rings);
        for (const TVRMMultiPolygon2d* subject : {&facet, &parts, &besides}) {
            const auto rest = IF::SyncSubPolygon(*subject, band);
            for (int side = 0; side < 4; ++side)
                EXPECT_EQ(RingVertices(*rest),
                          RingVertices(*IF::SyncSubPolygon(*subject, withPoint(c.a0, c.b0, c.a1, c.b1, side))))
                    << (subject == &facet   ? "whole facet"
                        : subject == &parts ? "facet in two parts"
                                            : "facet beside a strip")
                    << ", point on side " << side;
        }
        EXPECT_EQ(RingVertices(*IF::MergePolygon(band, band)),
                  RingVertices(*IF::MergePolygon(band, withPoint(c.a0, c.b0, c.a1, c.b1, 2))));
        EXPECT_EQ(RingVertices(*IF::MergePolygon(band)),
                  RingVertices(*IF::MergePolygon(withPoint(c.a0, c.b0, c.a1, c.b1, 0))));
    }
    EXPECT_EQ(RingVertices(*IF::MergePolygon(parts)),
              RingVertices(*IF::SyncSubPolygon(parts, BoxSet(0, 5000, 1, 5001))));
    // Nothing taken (an empty section): the facet, whole or in parts, comes back as the same
    // rings with one more point on a side give it.
    const TVRMPolygon2d facetWithPoint(std::vector<TVRMPoint2d>{{x0, 0}, {x1, 0}, {x1, top}, {x0, top}, {x0, 1000}});
    const TVRMPolygon2d upperWithPoint(
        std::vector<TVRMPoint2d>{{x0, 1500}, {x1, 1500}, {x1, top}, {x0, top}, {x0, 2000}});
    const std::pair<const TVRMMultiPolygon2d*, TVRMMultiPolygon2d> untouched[] = {
        {&facet, SetOf({facetWithPoint})},
        {&parts, SetOf({upperWithPoint, Box2d(x0, 0, x1, 1000)})},
        {&besides, SetOf({Box2d(x0 - 100, 0, x0 - 40, top), facetWithPoint})},
    };
    for (const auto& [subject, withPoint] : untouched)
        EXPECT_EQ(RingVertices(*IF::SyncSubPolygon(*subject, TVRMMultiPolygon2d())),
                  RingVertices(*IF::SyncSubPolygon(withPoint, TVRMMultiPolygon2d())));
    // A band through the middle leaves the part above it first; each part starts at its corner
    // of greatest x and height and runs counter-clockwise.
    const auto split = IF::SyncSubPolygon(facet, BoxSet(x0 - 80, 1000, x1 + 80, 1500));
    ASSERT_EQ(split->GetCount(), 2);
    EXPECT_EQ(split->GetItems(0).GetVertex(0).pt, TVRMPoint2d(x1, top));
    EXPECT_EQ(split->GetItems(1).GetVertex(0).pt, TVRMPoint2d(x1, 1000));
    EXPECT_EQ(split->GetItems(1).GetVertex(2).pt, TVRMPoint2d(x0, 0));
}

// A ring given clockwise beside a larger one given counter-clockwise (a hole drawn outside its
// outline) fills nothing: far from the origin, where the products of a rectangle's coordinates
// lose the digits of its area, such a rectangle still answers as the same ring with one more
// point on a side, which goes the engine's general way.
TEST(Boolean2d, ClockwiseRectangleFarOutAnswersAsTheGeneralWay)
{
    for (int k = 0; k < 40; ++k) {
        SCOPED_TRACE(k);
        const double x0 = 1e10 + k * 37, y0 = 2e10 + k * 21, x1 = x0 + 10, y1 = y0 + 10;
        const TVRMPolygon2d outline = Box2d(x0 - 500, y0, x0 - 100, y0 + 400);
        const auto set = [&](std::vector<TVRMPoint2d> hole) { return SetOf({outline, TVRMPolygon2d(hole)}); };
        const TVRMMultiPolygon2d plain = set({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
        const TVRMMultiPolygon2d withPoint = set({{x0, y0}, {x0, y1}, {x1, y1}, {x1, (y0 + y1) / 2}, {x1, y0}});
        const TVRMMultiPolygon2d cutter = BoxSet(x0 - 300, y0 + 200, x0 - 200, y0 + 600);
        const auto rest = IF::SyncSubPolygon(plain, cutter);
        EXPECT_EQ(rest->GetCount(), 1);
        EXPECT_EQ(RingVertices(*rest), RingVertices(*IF::SyncSubPolygon(withPoint, cutter)));
    }
}

// A rectangle given from any of its corners, either way round, beside a larger one lower than
// it (so that the two answer apart, not as rings with level tops): the difference with a band
// answers as the same ring with one more point on a side (which goes the engine's general way),
// ring for ring and point for point; given clockwise it fills nothing.
TEST(Boolean2d, ARectangleFromAnyCornerEitherWayAnswersAsTheGeneralWay)
{
    const double x0 = 1234.5678, y0 = -20.25, x1 = 1297.3996, y1 = 3000;
    const std::vector<TVRMPoint2d> ccw{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    const TVRMPolygon2d outline = Box2d(x0 - 500, y0, x0 - 100, y1 - 700);
    // Each band with the rings left where the rectangle fills nothing (clockwise) and where it does.
    const std::tuple<TVRMMultiPolygon2d, int, int> bands[] = {
        {BoxSet(x0 - 300, 1000, x1 + 80, 1500), 1, 3},    // into the larger one, through the rectangle
        {BoxSet(x0 - 300, 2400, x1 - 20, y1 + 5), 1, 2},  // over the rectangle's top left only
    };
    for (int start = 0; start < 4; ++start)
        for (const bool clockwise : {false, true}) {
            SCOPED_TRACE(testing::Message() << "from corner " << start << (clockwise ? ", clockwise" : ""));
            std::vector<TVRMPoint2d> ring;
            for (int k = 0; k < 4; ++k)
                ring.push_back(ccw[static_cast<size_t>(clockwise ? (start + 4 - k) % 4 : (start + k) % 4)]);
            std::vector<TVRMPoint2d> withPoint = ring;
            withPoint.insert(withPoint.begin() + 1, {(ring[0].x + ring[1].x) / 2, (ring[0].y + ring[1].y) / 2});
            for (const auto& [band, clockwiseRings, rings] : bands) {
                const auto rest = IF::SyncSubPolygon(SetOf({outline, TVRMPolygon2d(ring)}), band);
                EXPECT_EQ(rest->GetCount(), clockwise ? clockwiseRings : rings);
                EXPECT_EQ(RingVertices(*rest),
                          RingVertices(*IF::SyncSubPolygon(SetOf({outline, TVRMPolygon2d(withPoint)}), band)));
            }
        }
}

// Rings with non-finite or huge values, arc vertices included: the booleans
// and Cut (built on them) raise EVRMIntersectException, never anything worse.
TEST(Boolean2d, NonFiniteAndHugeInputRaisesTheBooleanError)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = std::numeric_limits<double>::max();
    auto arcRing = [](TVRMPoint2d afterArc, double radius) {
        // An arc edge from (0, 0) to afterArc, then straight edges back.
        return SetOf(
            {TVRMPolygon2d(std::vector<TVRMVertex2d>{{{0, 0}, radius, CVRMArcKindCCW}, {afterArc}, {{0, 1000}}})});
    };
    struct Case {
        const char* what;
        TVRMMultiPolygon2d set;
    };
    const Case cases[] = {
        {"a NaN vertex after an arc", arcRing({nan, 0}, 1000)},
        {"an arc to a NaN vertex with a huge radius", arcRing({nan, nan}, huge)},
        {"an arc of radius DBL_MAX to a vertex at 1e183", arcRing({1e183, 0}, huge)},
        {"coordinates around 1e183", BoxSet(-1e183, -1e183, 1e183, 1e183)},
    };
    const TVRMMultiPolygon2d other = BoxSet(0, 0, 100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(IF::IntPolygon(c.set, other), EVRMIntersectException);
        EXPECT_THROW(IF::SyncSubPolygon(other, c.set), EVRMIntersectException);
        TVRMMultiPolygon2d left, right;
        EXPECT_THROW(IF::Cut(c.set, TVRMCustomLine2d({0, 0}, {1, 1}), left, right), EVRMIntersectException);
    }
}

// An arc whose circle cannot be computed (a non-finite end, a radius whose
// square overflows) is no arc: invalid, with no sweep.
TEST(Boolean2d, AnArcWithANonFiniteSweepIsInvalid)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = std::numeric_limits<double>::max();
    struct Case {
        const char* what;
        TVRMCustomLine2d arc;
    };
    for (const Case& c : {Case{"NaN end point", TVRMCustomLine2d({0, 0}, {nan, 0}, 1000, CVRMArcKindCCW)},
                          Case{"radius DBL_MAX", TVRMCustomLine2d({0, 0}, {1000, 0}, huge, CVRMArcKindCCW)},
                          Case{"infinite end point", TVRMCustomLine2d({0, 0}, {INFINITY, 0}, 1000, CVRMArcKindCW)}}) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.arc.GetArcData().valid);
        EXPECT_FALSE(c.arc.IsValidaty());
        EXPECT_EQ(c.arc.Sweep(), 0.0);
    }
    // A proper arc stays valid: a half circle of radius 500.
    const TVRMCustomLine2d half({0, 0}, {1000, 0}, 500, CVRMArcKindCCW);
    EXPECT_TRUE(half.GetArcData().valid);
    EXPECT_NEAR(half.Sweep(), Pi, 1e-12);
}

// A beam's plan at a corner of two slabs, all turned 17 degrees: the slabs' common corner lies on
// the beam's mitred end, and the engine's crossing of the two lands a grid step beside it. The
// difference and the intersection both keep the corner as given (the two pieces meet there, and
// the slab beside fits the cut exactly).
TEST(Boolean2d, ACrossingAtAVertexOnTheOtherBoundaryIsThatVertex)
{
    const TVRMPoint2d corner{1672.0260593290286, 9922.415474919635};
    const auto beam = SetOf({TVRMPolygon2d(std::vector<TVRMPoint2d>{{1821.8672346113212, 9842.7435087707981},
                                                                    {32.552401708172255, 15695.328615264576},
                                                                    {-196.96073972295628, 15625.159406131121},
                                                                    {1522.184884046736, 10002.087441068472}})});
    const auto slab = SetOf({TVRMPolygon2d(std::vector<TVRMPoint2d>{{-2631.3453425046309, 8606.7428036673191},
                                                                    corner,
                                                                    {-82.204169007392011, 15660.244010697848},
                                                                    {-4385.5755708410516, 14344.571339445532}})});
    for (const auto& piece : {IF::SyncSubPolygon(beam, slab), IF::IntPolygon(beam, slab)}) {
        ASSERT_EQ(piece->GetCount(), 1);
        const auto& v = piece->GetItems(0).Vertices();
        ASSERT_EQ(v.size(), 4u);
        EXPECT_EQ(std::count_if(v.begin(), v.end(), [&](const TVRMVertex2d& p) { return p.pt == corner; }), 1);
    }
}

// A room's curved edge on a curved wall's face: both arcs lie on one circle but are faceted from
// different start points, so their chords cross. The room less the wall (on the circle's inside
// or its outside) and the two merged keep one exact arc of that circle.
TEST(Boolean2d, ArcsOnOneCircleFacetedApartComeBackAsThatArc)
{
    const TVRMPoint2d c{1234.5, -678.25};
    const double r = 5000, t = 240, d = 1000;
    const double a0 = 10 * Pi / 180, a1 = 80 * Pi / 180, sweep = a1 - a0;
    auto at = [&](double radius, double a) { return c + TVRMVector2d{std::cos(a), std::sin(a)} * radius; };
    // A band between two radii from angle a to b, its outer arc counter-clockwise.
    auto band = [&](double inner, double outer, double a, double b) {
        return SetOf({TVRMPolygon2d(std::vector<TVRMVertex2d>{{at(inner, a)},
                                                              {at(outer, a), outer, CVRMArcKindCCW},
                                                              {at(outer, b)},
                                                              {at(inner, b), inner, CVRMArcKindCW}})});
    };
    auto sector = [&](double radius, double a, double b) {
        return SetOf(
            {TVRMPolygon2d(std::vector<TVRMVertex2d>{{c}, {at(radius, a), radius, CVRMArcKindCCW}, {at(radius, b)}})});
    };
    struct Case {
        const char* name;
        std::unique_ptr<TVRMMultiPolygon2d> result;
        double area, perimeter;
        int edges;
    };
    const double fan = 0.5 * r * r * sweep, ring = 0.5 * ((r + d) * (r + d) - r * r) * sweep;
    Case cases[] = {
        {"room inside the wall", IF::SyncSubPolygon(sector(r, a0, a1), band(r, r + t, 0, Pi / 2)), fan,
         2 * r + r * sweep, 3},
        {"room outside the wall", IF::SyncSubPolygon(band(r, r + d, a0, a1), sector(r, 0, Pi / 2)), ring,
         2 * d + (2 * r + d) * sweep, 4},
        {"room and wall merged", IF::MergePolygon(sector(r, a0, a1), band(r, r + t, 0, Pi / 2)),
         fan + 0.5 * ((r + t) * (r + t) - r * r) * Pi / 2, 2 * r + 2 * t + (r + t) * Pi / 2 + r * (Pi / 2 - sweep), 7},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(k.result->GetCount(), 1);
        EXPECT_NEAR(k.result->Area(), k.area, 1e-9 * k.area);
        EXPECT_NEAR(k.result->Perimeter(), k.perimeter, 1e-9 * k.perimeter);
        EXPECT_EQ(k.result->GetEdgeCount(), k.edges);
    }
}

// A straight corner lying exactly on an arc that no other arc shares (a rectangular room whose
// corners touch a curved wall's face, or a round room's outline): the arc's chords pass inside
// the corner, yet the corner stays whole, neither notched by the wall nor cut by the outline.
TEST(Boolean2d, AStraightCornerOnALoneArcStaysWhole)
{
    // Centre (3000, 0), radius 5000: the corners (0, 4000) and (6000, 4000) lie on the circle.
    const TVRMPoint2d c{3000, 0};
    const double r = 5000, t = 240;
    auto at = [&](double radius, double a) { return c + TVRMVector2d{std::cos(a), std::sin(a)} * radius; };
    const auto room = BoxSet(0, 0, 6000, 4000);
    const auto wall = SetOf({TVRMPolygon2d(std::vector<TVRMVertex2d>{
        {at(r, 0)}, {at(r + t, 0), r + t, CVRMArcKindCCW}, {at(r + t, Pi)}, {at(r, Pi), r, CVRMArcKindCW}})});
    const auto disc = SetOf({TVRMPolygon2d(std::vector<TVRMVertex2d>{{at(r, 0), r, CVRMArcKindCCW}, {at(r, Pi)}})});
    struct Case {
        const char* name;
        std::unique_ptr<TVRMMultiPolygon2d> result;
    };
    Case cases[] = {
        {"room less the wall", IF::SyncSubPolygon(room, wall)},
        {"room within the round outline", IF::IntPolygon(room, disc)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(k.result->GetCount(), 1);
        EXPECT_NEAR(k.result->Area(), 6000.0 * 4000, 1e-6);
        EXPECT_NEAR(k.result->Perimeter(), 20000.0, 1e-6);
        EXPECT_EQ(k.result->GetEdgeCount(), 4);
    }
}

// A column's top after a beam has cut a notch into it from one side up to its centre: the square
// with the notch as a hole lying on its outline. Less the beam on the other side, from the centre
// on, the top is two pieces either side of the slot. They come back as two rings of four corners,
// not as one ring that runs along the slot's end and back (a solid built on that has a face of no
// thickness there, and the next cut on it fails), turned in plan by any angle.
TEST(Boolean2d, PiecesThatMeetAlongALineComeBackAsRingsOfTheirOwn)
{
    const TVRMPoint2d centre{14024.798245053664, 10561.961663703369};
    for (const double degrees : {0.0, 17.0, 30.0, 45.0, 90.0}) {
        SCOPED_TRACE(degrees);
        const double a = degrees * Pi / 180;
        auto at = [&](double x, double y) {
            return TVRMPoint2d{centre.x + x * std::cos(a) - y * std::sin(a),
                               centre.y + x * std::sin(a) + y * std::cos(a)};
        };
        auto ring = [&](std::initializer_list<std::array<double, 2>> corners) {
            std::vector<TVRMPoint2d> points;
            for (const auto& c : corners)
                points.push_back(at(c[0], c[1]));
            return TVRMPolygon2d(points);
        };
        const auto notched = SetOf({ring({{-200, -200}, {200, -200}, {200, 200}, {-200, 200}}),
                                    ring({{-200, -80}, {-200, 160}, {0, 160}, {0, -80}})});
        const auto beam = SetOf({ring({{0, -80}, {4000, -80}, {4000, 160}, {0, 160}})});
        const auto top = IF::SyncSubPolygon(notched, beam);
        ASSERT_EQ(top->GetCount(), 2);
        std::vector<double> areas;
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(top->GetItems(i).Vertices().size(), 4u);
            EXPECT_FALSE(top->IsHole(i));
            areas.push_back(std::fabs(top->GetItems(i).SignArea()));
        }
        std::sort(areas.begin(), areas.end());
        EXPECT_NEAR(areas[0], 400.0 * 40, 1e-3);
        EXPECT_NEAR(areas[1], 400.0 * 120, 1e-3);
    }
}

// A member's plan against another whose edge its corners lie on as given, the pair turned in plan
// by every whole degree: rounded to the engine's grid, such a corner falls a step to either side
// of that edge.
class Boolean2dTurned : public ::testing::Test {
protected:
    // The ring of corners given in the frame turned by `degrees` about a point off the origin.
    static TVRMPolygon2d Ring(double degrees, std::initializer_list<std::array<double, 2>> corners)
    {
        const TVRMPoint2d centre{8485.281374238572, 21213.203435596424};
        const double a = degrees * Pi / 180;
        std::vector<TVRMPoint2d> points;
        for (const auto& c : corners)
            points.push_back({centre.x + c[0] * std::cos(a) - c[1] * std::sin(a),
                              centre.y + c[0] * std::sin(a) + c[1] * std::cos(a)});
        return TVRMPolygon2d(points);
    }
    static int CountOf(const TVRMMultiPolygon2d& set, const TVRMPoint2d& p)
    {
        int count = 0;
        for (const auto& ring : set.Items())
            count += static_cast<int>(std::count_if(ring.Vertices().begin(), ring.Vertices().end(),
                                                    [&](const TVRMVertex2d& v) { return v.pt == p; }));
        return count;
    }
};

// A column less the strip a beam through it takes, the strip's ends on two opposite sides: two
// pieces, never the column with a hole whose edges lie on its outline (a solid built on that
// has walls of no thickness where the beam comes out).
TEST_F(Boolean2dTurned, AStripAcrossAColumnCutsItInTwo)
{
    for (int degrees = 0; degrees <= 90; ++degrees) {
        SCOPED_TRACE(degrees);
        const auto column = SetOf({Ring(degrees, {{-200, -200}, {200, -200}, {200, 200}, {-200, 200}})});
        const auto strip = SetOf({Ring(degrees, {{-200, -150}, {200, -150}, {200, 150}, {-200, 150}})});
        const auto pieces = IF::SyncSubPolygon(column, strip);
        ASSERT_EQ(pieces->GetCount(), 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_FALSE(pieces->IsHole(i));
            EXPECT_EQ(pieces->GetItems(i).Vertices().size(), 4u);
            EXPECT_NEAR(std::fabs(pieces->GetItems(i).SignArea()), 400.0 * 50, 1e-6);
        }
        for (const auto& corner : strip.GetItems(0).Vertices())
            EXPECT_EQ(CountOf(*pieces, corner.pt), 1);
    }
}

// A beam's body in common with the prism between two column centres, whose corners lie on the
// body's sides: the beam cut to length keeps those corners as given (the column it ends in is cut
// along the same end face by the beam in line with it, and the two faces are one).
TEST_F(Boolean2dTurned, APieceCutToLengthKeepsItsCornersOnTheOtherSides)
{
    for (int degrees = 0; degrees <= 90; ++degrees) {
        SCOPED_TRACE(degrees);
        const auto body = SetOf({Ring(degrees, {{-300, -120}, {5000, -120}, {5000, 120}, {-300, 120}})});
        const auto span = SetOf({Ring(degrees, {{0, -120}, {4500, -120}, {4500, 120}, {0, 120}})});
        const auto piece = IF::IntPolygon(body, span);
        ASSERT_EQ(piece->GetCount(), 1);
        EXPECT_EQ(piece->GetItems(0).Vertices().size(), 4u);
        for (const auto& corner : span.GetItems(0).Vertices())
            EXPECT_EQ(CountOf(*piece, corner.pt), 1);
    }
}

// A round column's plan that crosses or touches a room's outline, in a boolean where it is the
// only ring with arcs, answers ring for ring and point for point as when a second ring with arcs
// (a circle crossing a box far off) takes the boolean the way that cuts every arc finely.
TEST(Boolean2d, ARoundColumnOnAnOutlineAnswersAsWithEveryArcCutFinely)
{
    const double far = 1e6;
    const TVRMPolygon2d farCircle = TVRMPolygon2d::CreateCircle({far, far}, 100);
    const TVRMPolygon2d farBox = Box2d(far, far, far + 300, far + 50);
    const auto with = [](const TVRMMultiPolygon2d& set, const TVRMPolygon2d& ring) {
        TVRMMultiPolygon2d more = set;
        more.Add(ring);
        return more;
    };
    // The rings of a result near the origin, in their order.
    const auto near = [far](const TVRMMultiPolygon2d& set) {
        std::vector<std::vector<TVRMVertex2d>> rings;
        for (const TVRMPolygon2d& ring : set.Items())
            if (ring.Box().min.x < far / 2)
                rings.push_back(ring.Vertices());
        return rings;
    };
    const TVRMMultiPolygon2d room = BoxSet(0, 0, 6000, 4500);
    const TVRMMultiPolygon2d turned = SetOf({TVRMRectangle2d({3000, 2250}, 6000, 4500, 0.3)});
    const TVRMMultiPolygon2d notched = SetOf({TVRMPolygon2d(
        std::vector<TVRMPoint2d>{{0, 0}, {6000, 0}, {6000, 4500}, {3000, 4500}, {3000, 2000}, {0, 2000}})});
    enum class Op { Less, LessFrom, And, Join };
    struct Case {
        const char* what;
        const TVRMMultiPolygon2d* outline;
        TVRMPoint2d centre;
        double radius;
        Op op;
    };
    const Case cases[] = {
        {"on an edge", &room, {0, 2000}, 300, Op::Less},
        {"just inside an edge", &room, {299.5, 2000}, 300, Op::Less},
        {"just outside an edge", &room, {-299.5, 2000}, 300, Op::Less},
        {"on a corner", &room, {6000, 4500}, 400, Op::Less},
        {"off a corner, the corner inside", &room, {6100.25, 4377.125}, 250, Op::Less},
        {"on the inner corner of a notch", &notched, {3000, 2000}, 300, Op::Less},
        {"across a narrow arm", &notched, {4500, 4400}, 350, Op::Less},
        {"on a turned edge", &turned, {3000 - 3000 * std::cos(0.3), 2250 - 3000 * std::sin(0.3)}, 300, Op::Less},
        {"column less the room", &room, {6000, 2000}, 300, Op::LessFrom},
        {"common part", &room, {0, 0}, 300, Op::And},
        {"common part, turned", &turned, {3000 + 3000 * std::cos(0.3), 2250 + 3000 * std::sin(0.3)}, 275, Op::And},
        {"joined", &room, {3000, 4500}, 300, Op::Join},
        {"large and off-centre", &room, {1234.5678, -987.654}, 1500, Op::Less},
        // Steps near a guard edge are measured one by one, those farther are not: an edge just
        // within and just beyond the reach of the steps near it, and a crossing where the two
        // half circles meet (the angle turning past a half turn).
        {"across an edge, grazing the next", &room, {150, 301.5}, 300, Op::Less},
        {"across an edge, just clear of the next", &room, {150, 304.5}, 300, Op::Less},
        {"across the far edge where the halves meet", &room, {6299, 2000}, 300, Op::Less},
        {"a small one across a turned edge",
         &turned,
         {3000 - 3000 * std::cos(0.3) + 1.7, 2250 - 3000 * std::sin(0.3)},
         2.5,
         Op::Less},
    };
    const auto ask = [](Op op, const TVRMMultiPolygon2d& outline, const TVRMMultiPolygon2d& column) {
        switch (op) {
            case Op::Less:
                return IF::SyncSubPolygon(outline, column);
            case Op::LessFrom:
                return IF::SyncSubPolygon(column, outline);
            case Op::And:
                return IF::IntPolygon(outline, column);
            case Op::Join:
                break;
        }
        return IF::MergePolygon(outline, column);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TVRMMultiPolygon2d column = CircleSet(c.centre.x, c.centre.y, c.radius);
        const auto alone = ask(c.op, *c.outline, column);
        // The far circle goes with the outline, the far box with the column: they cross.
        const auto cutFinely = ask(c.op, with(*c.outline, farCircle), with(column, farBox));
        EXPECT_GT(ArcVertexCount(*alone), 0);
        EXPECT_EQ(near(*alone), near(*cutFinely));
        EXPECT_EQ(static_cast<int>(near(*alone).size()), alone->GetCount());
    }
    // A round hole (its arcs turning clockwise) that a strip crosses and an edge grazes.
    for (const double y : {-120.0, -110.0, 0.0}) {
        SCOPED_TRACE(y);
        TVRMMultiPolygon2d holed = BoxSet(-500, -304, 2000, 1500);
        holed.Add(TVRMPolygon2d::CreateCircle({0, 0}, 300, true));
        const TVRMMultiPolygon2d strip = BoxSet(-1000, y, 1000, y + 240);
        const auto alone = IF::SyncSubPolygon(holed, strip);
        const auto cutFinely = IF::SyncSubPolygon(with(holed, farCircle), with(strip, farBox));
        EXPECT_GT(ArcVertexCount(*alone), 0);
        EXPECT_EQ(near(*alone), near(*cutFinely));
    }
}

// Where the boundaries of the two operands cross, off their corners, the result's point is the
// crossing of the two straight edges' lines exactly as TVRMIntersectFunc2d::ExtIntersect gives
// it (from the one edge or the other), bit for bit: for rectangles on the axes (a column's facet less a band) and
// turned ones, near the origin and far from it.
TEST(Boolean2d, ACrossingOfStraightEdgesIsTheirLinesCrossingBitForBit)
{
    const auto bits = [](const TVRMPoint2d& p) {
        return std::pair{std::bit_cast<uint64_t>(p.x), std::bit_cast<uint64_t>(p.y)};
    };
    struct Case {
        const char* what;
        TVRMPolygon2d subject, cutter;
    };
    const Case cases[] = {
        {"a facet less a band over its top", Box2d(1234.5678, 0, 1297.3996, 3000),
         Box2d(1200.25, 2880.125, 1400.5, 3120)},
        {"a facet less a band through its middle", Box2d(1234.5678, 0, 1297.3996, 3000),
         Box2d(1000, 1200.3, 1500, 1300.7)},
        {"a facet less a beam's end over its right side", Box2d(-51.1, 10.2, 12.3, 2990.9),
         Box2d(-20.3, -10, 100, 3000.05)},
        {"a facet across the origin less a band below it", Box2d(-0.0, -3000.75, 62.125, 0.0),
         Box2d(-100.5, -1500.3, 30.7, -1400.9)},
        {"a turned rectangle less a band", TVRMRectangle2d({3000.5, 2250.25}, 1200, 300, 0.3),
         Box2d(2500.125, 2000.5, 3100.75, 4000)},
        {"a rectangle less a turned band", Box2d(0, 0, 6000, 4500), TVRMRectangle2d({3000, 0}, 4000, 120.5, -0.7)},
        {"far out, both turned", TVRMRectangle2d({1e7 + 0.123, 2e7 + 0.456}, 800, 300, 1.1),
         TVRMRectangle2d({1e7 + 100.5, 2e7 - 50.25}, 700, 90, -0.2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rest = IF::SyncSubPolygon(SetOf({c.subject}), SetOf({c.cutter}));
        ASSERT_GT(rest->GetCount(), 0);
        std::vector<std::pair<uint64_t, uint64_t>> corners, crossings;
        for (const TVRMPolygon2d* ring : {&c.subject, &c.cutter})
            for (const TVRMVertex2d& v : ring->Vertices())
                corners.push_back(bits(v.pt));
        for (const TVRMCustomLine2d& e : c.subject.GetEdges())
            for (const TVRMCustomLine2d& f : c.cutter.GetEdges()) {
                std::vector<TVRMPoint2d> points;
                if (IF::ExtIntersect(e, f, points, 0.0) == 1)
                    crossings.push_back(bits(points[0]));
                if (IF::ExtIntersect(f, e, points, 0.0) == 1)
                    crossings.push_back(bits(points[0]));
            }
        int crossed = 0;
        for (const TVRMPolygon2d& ring : rest->Items())
            for (const TVRMVertex2d& v : ring.Vertices()) {
                if (std::find(corners.begin(), corners.end(), bits(v.pt)) != corners.end())
                    continue;
                ++crossed;
                EXPECT_NE(std::find(crossings.begin(), crossings.end(), bits(v.pt)), crossings.end())
                    << v.pt.x << ", " << v.pt.y;
            }
        EXPECT_GE(crossed, 2);
    }
}

// A ring joined with itself from another start (the two caps of a round column's clean section)
// answers as with a point more on one side of the second, which goes the engine's general way:
// the ring itself, counter-clockwise from the point after its lowest (the second where two are
// lowest), wherever either starts; given clockwise, it comes back counter-clockwise.
TEST(Boolean2d, ARingWithItselfFromAnotherStartAnswersAsTheGeneralWay)
{
    struct Case {
        const char* what;
        int n;         // points at equal angles on a circle of 3000 about (1000.25, -2000.5), whole mm
        double phase;  // of the first angle, in steps
        int first;     // the step of the ring's first point
        bool clockwise;
    };
    const Case cases[] = {
        {"a point lowest", 72, 0, 0, false},
        {"a point lowest, the first", 72, 0, 54, false},
        {"two points lowest", 72, 0.5, 0, false},
        {"two points lowest, the last and the first", 72, 0.5, 54, false},
        {"two points lowest, the first and the second", 72, 0.5, 53, false},
        {"a triangle", 3, 0.1, 1, false},
        {"a pentagon", 5, 0.3, 2, false},
        {"clockwise", 72, 0.5, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t n = static_cast<size_t>(c.n);
        std::vector<TVRMPoint2d> ccw;
        for (int i = 0; i < c.n; ++i) {
            const double angle = 2 * Pi * (i + c.first + c.phase) / c.n;
            ccw.push_back({1000.25 + std::round(3000 * std::cos(angle)), -2000.5 + std::round(3000 * std::sin(angle))});
        }
        std::vector<TVRMPoint2d> ring = ccw;
        if (c.clockwise)
            std::reverse(ring.begin(), ring.end());
        double lowest = ccw[0].y;
        for (const TVRMPoint2d& p : ccw)
            lowest = std::min(lowest, p.y);
        const auto from = [](const std::vector<TVRMPoint2d>& points, size_t start) {
            std::vector<TVRMPoint2d> turned;
            for (size_t i = 0; i < points.size(); ++i)
                turned.push_back(points[(start + i) % points.size()]);
            return turned;
        };
        for (const size_t shift : {size_t{1}, size_t{2}, n - 1}) {
            SCOPED_TRACE(testing::Message() << "the other from point " << shift);
            std::vector<TVRMPoint2d> withPoint = from(ring, shift);
            withPoint.insert(withPoint.begin() + 1,
                             {(withPoint[0].x + withPoint[1].x) / 2, (withPoint[0].y + withPoint[1].y) / 2});
            const auto merged =
                IF::MergePolygon(SetOf({TVRMPolygon2d(ring)}), SetOf({TVRMPolygon2d(from(ring, shift))}));
            EXPECT_EQ(RingVertices(*merged),
                      RingVertices(*IF::MergePolygon(SetOf({TVRMPolygon2d(ring)}), SetOf({TVRMPolygon2d(withPoint)}))));
            ASSERT_EQ(merged->GetCount(), 1);
            const std::vector<TVRMVertex2d>& got = merged->GetItems(0).Vertices();
            ASSERT_EQ(got.size(), n);
            size_t start = 0;
            while (start < n && !(ccw[start] == got[0].pt))
                ++start;
            ASSERT_LT(start, n);
            EXPECT_EQ(ccw[(start + n - 1) % n].y, lowest);
            EXPECT_GT(ccw[start].y, lowest);
            EXPECT_EQ(RingVertices(*merged), RingVertices(SetOf({TVRMPolygon2d(from(ccw, start))})));
        }
    }
}
