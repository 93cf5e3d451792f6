// Whether a solid given by its faces crosses itself: the fold of a face is found whether the face
// is given as one polygon or as triangles, and the triangles of one plane, looked at as one
// region, give the answer every pair of them gives.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMSelfCrossing3d.h"

namespace {

TVRMPolyhedron3d SolidOf(const std::vector<TVRMPoint3d>& points, const std::vector<std::vector<int>>& faces)
{
    std::vector<TVRMFace3d> made;
    for (const auto& face : faces) {
        TVRMLoop3d loop;
        for (int i : face)
            loop.push_back(points[static_cast<size_t>(i)]);
        made.push_back(TVRMFace3d::FromLoop(std::move(loop)));
    }
    return TVRMPolyhedron3d(std::move(made));
}

}  // namespace

// A 400 x 400 column from -1000 to 2900 with one top corner moved down: below the bottom, the two
// side faces at that corner fold over themselves (their edges cross in their planes); above it,
// the top face is only bent (out of its plane: seen along the axis it runs least along, two of its
// corners are at one point). Given as quadrilaterals or as triangles (either diagonal), the answer
// is the same, and a face named holds the moved corner.
TEST(SelfCrossing, AFoldIsFoundWhetherItsFacesAreGivenAsPolygonsOrAsTriangles)
{
    const std::vector<std::vector<int>> quads = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                 {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    // Each quadrilateral a, b, c, d split along a-c, or along b-d.
    const auto split = [&quads](bool other) {
        std::vector<std::vector<int>> triangles;
        for (const auto& q : quads) {
            if (other) {
                triangles.push_back({q[1], q[2], q[3]});
                triangles.push_back({q[1], q[3], q[0]});
            } else {
                triangles.push_back({q[0], q[1], q[2]});
                triangles.push_back({q[0], q[2], q[3]});
            }
        }
        return triangles;
    };
    const struct {
        const char* form;
        std::vector<std::vector<int>> faces;
        int perCorner;  // faces per quadrilateral
    } forms[] = {{"quadrilaterals", quads, 1},
                 {"triangles split one way", split(false), 2},
                 {"triangles split the other way", split(true), 2}};
    for (const auto& [z, crosses] : {std::pair{-2000.0, true}, std::pair{1000.0, false}, std::pair{2900.0, false}}) {
        const std::vector<TVRMPoint3d> points = {{11800, 2800, -1000}, {12200, 2800, -1000}, {12200, 3200, -1000},
                                                 {11800, 3200, -1000}, {11800, 2800, 2900},  {12200, 2800, 2900},
                                                 {12200, 3200, z},     {11800, 3200, 2900}};
        for (const auto& form : forms) {
            SCOPED_TRACE(std::string(form.form) + ", corner at " + std::to_string(z));
            int first = -1, second = -1;
            ASSERT_EQ(FindCrossingFaces(SolidOf(points, form.faces), first, second), crosses) << first << " " << second;
            if (!crosses)
                continue;
            // Faces 1, 3 and 4 of the quadrilaterals hold corner 6 (the other face named may be
            // the bottom, which the moved corner's faces pass through).
            const auto holds = [&form](int face) {
                const int quad = face / form.perCorner;
                return quad == 1 || quad == 3 || quad == 4;
            };
            EXPECT_TRUE(holds(first) || holds(second)) << first << " " << second;
        }
    }
}

// Bars whose ends are made of many triangles in one plane: a fan from a corner of the end, a fan
// from a corner in its middle, and a ring round a hole (a tube). One corner or two are moved, in
// the end's plane or out of it, to points of a coarse grid (so that corners land on edges and on
// each other's lines as often as apart): the regions of one plane give the answer of testing
// their triangles pair by pair, and both answers come up.
TEST(SelfCrossing, TrianglesOfOnePlaneAnswerAsEveryPairOfThemDoes)
{
    enum class TEnd { CornerFan, MiddleFan, Ring };
    constexpr int n = 24;
    constexpr double length = 3000;
    std::mt19937 random(20260516);
    int crossing = 0, apart = 0;
    for (TEnd end : {TEnd::CornerFan, TEnd::MiddleFan, TEnd::Ring}) {
        // Points: the outer ring at the near end (0..n-1) and the far end (n..2n-1), then the
        // inner ring or the middle, near and far.
        std::vector<TVRMPoint3d> base;
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < n; ++k) {
                const double a = 2 * M_PI * k / n;
                base.push_back({200 * std::cos(a), side * length, 150 * std::sin(a)});
            }
        const int inner = 2 * n;
        if (end == TEnd::MiddleFan) {
            base.push_back({0, 0, 0});
            base.push_back({0, length, 0});
        } else if (end == TEnd::Ring) {
            for (int side = 0; side < 2; ++side)
                for (int k = 0; k < n; ++k) {
                    const double a = 2 * M_PI * k / n;
                    base.push_back({100 * std::cos(a), side * length, 75 * std::sin(a)});
                }
        }
        std::vector<std::vector<int>> faces;
        const auto near = [](int k) { return k % n; };
        const auto far = [](int k) { return n + k % n; };
        for (int k = 0; k < n; ++k) {
            faces.push_back({near(k), far(k), far(k + 1)});
            faces.push_back({near(k), far(k + 1), near(k + 1)});
        }
        if (end == TEnd::CornerFan) {
            for (int k = 1; k + 1 < n; ++k) {
                faces.push_back({near(0), near(k), near(k + 1)});
                faces.push_back({far(0), far(k + 1), far(k)});
            }
        } else if (end == TEnd::MiddleFan) {
            for (int k = 0; k < n; ++k) {
                faces.push_back({inner, near(k), near(k + 1)});
                faces.push_back({inner + 1, far(k + 1), far(k)});
            }
        } else {
            const auto in = [inner](int side, int k) { return inner + side * n + k % n; };
            for (int k = 0; k < n; ++k) {
                faces.push_back({in(0, k), near(k), near(k + 1)});
                faces.push_back({in(0, k), near(k + 1), in(0, k + 1)});
                faces.push_back({in(1, k), far(k + 1), far(k)});
                faces.push_back({in(1, k), in(1, k + 1), far(k + 1)});
                faces.push_back({in(0, k), in(0, k + 1), in(1, k + 1)});
                faces.push_back({in(0, k), in(1, k + 1), in(1, k)});
            }
        }
        const TVRMPolyhedron3d asBuilt = SolidOf(base, faces);
        ASSERT_FALSE(TrianglesCrossThemselves(asBuilt, false));
        ASSERT_FALSE(TrianglesCrossThemselves(asBuilt, true));
        std::uniform_int_distribution<int> corner(0, static_cast<int>(base.size()) - 1), grid(-10, 10), many(1, 2),
            lift(0, 4);
        for (int trial = 0; trial < 400; ++trial) {
            std::vector<TVRMPoint3d> points = base;
            std::string moved;
            for (int m = many(random); m > 0; --m) {
                const int k = corner(random);
                // Mostly into the near end's plane; now and then a little off it, or along the bar.
                const int up = lift(random);
                const double y = up == 0 ? 1.0 : up == 1 ? length / 2 : 0.0;
                points[static_cast<size_t>(k)] = {25.0 * grid(random), y, 20.0 * grid(random)};
                moved += " " + std::to_string(k);
            }
            SCOPED_TRACE("end " + std::to_string(static_cast<int>(end)) + ", trial " + std::to_string(trial) +
                         ", moved" + moved);
            const TVRMPolyhedron3d bar = SolidOf(points, faces);
            const bool pairwise = TrianglesCrossThemselves(bar, false);
            EXPECT_EQ(TrianglesCrossThemselves(bar, true), pairwise);
            ++(pairwise ? crossing : apart);
        }
    }
    EXPECT_GT(crossing, 100);
    EXPECT_GT(apart, 100);
}
