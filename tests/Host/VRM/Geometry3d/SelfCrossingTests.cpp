// Whether a solid given by its faces crosses itself: the fold of a face is found whether the face
// is given as one polygon or as triangles, and the triangles of one plane, looked at as one
// region, give the answer every pair of them gives.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Geometry3dTestUtils.h"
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

namespace {

struct TPoint {
    double x = 0, y = 0;
};

// A closed surface of triangles, each turning outwards.
struct TTriangleMesh {
    std::vector<TVRMPoint3d> points;
    std::vector<std::vector<int>> triangles;

    int Add(const TVRMPoint3d& p)
    {
        for (size_t i = 0; i < points.size(); ++i)
            if (points[i].x == p.x && points[i].y == p.y && points[i].z == p.z)
                return static_cast<int>(i);
        points.push_back(p);
        return static_cast<int>(points.size()) - 1;
    }
    // The quadrilateral a, b, c, d (turning outwards) as two triangles, split along a-c or b-d.
    void Quad(int a, int b, int c, int d, bool other)
    {
        if (other) {
            triangles.push_back({b, c, d});
            triangles.push_back({b, d, a});
        } else {
            triangles.push_back({a, b, c});
            triangles.push_back({a, c, d});
        }
    }
};

// A box of 600 x 400 x 300, each face a grid of m x m quadrilaterals (coordinates held exactly).
TTriangleMesh SubdividedBox(int m)
{
    TTriangleMesh mesh;
    const TVRMVector3d size{600, 400, 300};
    // Each face from a corner along two edges, their cross product pointing out.
    const std::array<std::array<TVRMVector3d, 3>, 6> faces = {{
        {TVRMVector3d{0, 0, 0}, TVRMVector3d{0, 1, 0}, TVRMVector3d{1, 0, 0}},  // bottom
        {TVRMVector3d{0, 0, 1}, TVRMVector3d{1, 0, 0}, TVRMVector3d{0, 1, 0}},  // top
        {TVRMVector3d{0, 0, 0}, TVRMVector3d{1, 0, 0}, TVRMVector3d{0, 0, 1}},  // front
        {TVRMVector3d{0, 1, 0}, TVRMVector3d{0, 0, 1}, TVRMVector3d{1, 0, 0}},  // back
        {TVRMVector3d{0, 0, 0}, TVRMVector3d{0, 0, 1}, TVRMVector3d{0, 1, 0}},  // left
        {TVRMVector3d{1, 0, 0}, TVRMVector3d{0, 1, 0}, TVRMVector3d{0, 0, 1}},  // right
    }};
    const auto scaled = [&size](const TVRMVector3d& v) {
        return TVRMVector3d{v.x * size.x, v.y * size.y, v.z * size.z};
    };
    for (const auto& [o, u, v] : faces) {
        std::vector<std::vector<int>> grid(static_cast<size_t>(m + 1));
        for (int i = 0; i <= m; ++i)
            for (int j = 0; j <= m; ++j) {
                const TVRMVector3d p =
                    scaled(o) + scaled(u) * (static_cast<double>(i) / m) + scaled(v) * (static_cast<double>(j) / m);
                grid[static_cast<size_t>(i)].push_back(mesh.Add({p.x, p.y, p.z}));
            }
        for (int i = 0; i < m; ++i)
            for (int j = 0; j < m; ++j) {
                const auto at = [&grid](int a, int b) { return grid[static_cast<size_t>(a)][static_cast<size_t>(b)]; };
                mesh.Quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), (i + j) % 2 == 1);
            }
    }
    return mesh;
}

// A ring (counter-clockwise in plan) raised from 0 to `height`, each end a fan of triangles from
// its corner `from`, or from a point `centre` of its own when `from` is -1.
TTriangleMesh Prism(const std::vector<TPoint>& ring, double height, int from, TPoint centre = {})
{
    TTriangleMesh mesh;
    const int n = static_cast<int>(ring.size());
    for (double z : {0.0, height})
        for (const auto& p : ring)
            mesh.points.push_back({p.x, p.y, z});
    const auto at = [n](int level, int k) { return level * n + (k % n + n) % n; };
    for (int k = 0; k < n; ++k)
        mesh.Quad(at(0, k), at(0, k + 1), at(1, k + 1), at(1, k), k % 3 == 0);
    if (from >= 0) {
        for (int k = 1; k + 1 < n; ++k) {
            mesh.triangles.push_back({at(0, from), at(0, from + k + 1), at(0, from + k)});
            mesh.triangles.push_back({at(1, from), at(1, from + k), at(1, from + k + 1)});
        }
    } else {
        mesh.points.push_back({centre.x, centre.y, 0});
        mesh.points.push_back({centre.x, centre.y, height});
        for (int k = 0; k < n; ++k) {
            mesh.triangles.push_back({2 * n, at(0, k + 1), at(0, k)});
            mesh.triangles.push_back({2 * n + 1, at(1, k), at(1, k + 1)});
        }
    }
    return mesh;
}

// The ring of an L (legs 1200 long, 300 wide), each side cut into `pieces`.
std::vector<TPoint> LRing(int pieces)
{
    const std::vector<TPoint> corners = {{0, 0}, {1200, 0}, {1200, 300}, {300, 300}, {300, 1200}, {0, 1200}};
    std::vector<TPoint> ring;
    for (size_t i = 0; i < corners.size(); ++i) {
        const TPoint &a = corners[i], &b = corners[(i + 1) % corners.size()];
        for (int k = 0; k < pieces; ++k)
            ring.push_back({a.x + (b.x - a.x) * k / pieces, a.y + (b.y - a.y) * k / pieces});
    }
    return ring;
}

std::vector<TPoint> Circle(int facets, double radius)
{
    std::vector<TPoint> ring;
    for (int k = 0; k < facets; ++k) {
        const double a = 2 * M_PI * k / facets;
        ring.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return ring;
}

// A mesh's point as given (form 0), turned a quarter about two axes and moved 10 km (1), turned
// about a slanting axis and moved 1 km (2), or turned about the vertical and moved 10 km (3).
constexpr int kForms = 4;
TVRMPoint3d Turned(const TVRMPoint3d& p, int form)
{
    if (form == 0)
        return p;
    if (form == 1)
        return {p.y + 1e7, p.z - 3e6, p.x + 2.5e5};
    if (form == 3) {
        // About the vertical by 37.3 degrees, then moved 10 km.
        const double a = 37.3 * M_PI / 180, c = std::cos(a), s = std::sin(a);
        return {c * p.x - s * p.y + 1e7, s * p.x + c * p.y - 4e6, p.z + 150};
    }
    // About a slanting axis, then moved.
    const TVRMPoint3d r = TurnedAboutSlant(p);
    return {r.x + 1e6, r.y - 7e5, r.z + 3e5};
}

}  // namespace

// Closed meshes of many kinds (a box with faces of many triangles, an L-shaped prism with ends
// fanned from a point inside, cylinders of many facets with ends fanned from a corner or from the
// centre, a long rod: turned about the slanting axis, its triangles' boxes along the axes span it
// and are looked at in a frame along it), as built and with one corner moved: within the plane of a face (by steps of a
// coarse grid, so that corners land on edges and on each other's lines as often as apart: folds and valid moves both
// come up), or across the solid (a face pushed through another). Each as given, turned a quarter about two axes and
// moved 10 km (coordinates still exact, planes still exact), turned about a slanting axis and moved 1 km, and turned
// about the vertical and moved 10 km (the faces no longer quite in their planes on the doubles of their corners). The
// planes of many triangles looked at as regions give the answer of every pair of triangles tested; the reader's test
// agrees.
TEST(SelfCrossing, TheFastTestAnswersAsEveryPairOfTrianglesDoesOnMeshesOfManyKinds)
{
    struct TKind {
        const char* name;
        TTriangleMesh mesh;
        double step;  // a grid step of the mesh's size
    };
    const std::vector<TKind> kinds = {
        {"subdivided box", SubdividedBox(5), 40},
        {"L-prism fanned from inside", Prism(LRing(6), 900, -1, {150, 150}), 50},
        {"cylinder of 64 facets fanned from a corner", Prism(Circle(64, 400), 700, 0), 50},
        {"cylinder of 48 facets fanned from its centre", Prism(Circle(48, 400), 700, -1), 50},
        {"rod of 24 facets 6 m long fanned from its centre", Prism(Circle(24, 150), 6000, -1), 50},
    };
    std::mt19937 random(20261216);
    int crossing = 0, apart = 0;
    for (const TKind& kind : kinds) {
        const int n = static_cast<int>(kind.mesh.points.size());
        double top = 0;
        for (const auto& p : kind.mesh.points)
            top = std::max(top, p.z);
        std::uniform_int_distribution<int> corner(0, n - 1), grid(-4, 4), across(0, 3);
        for (int trial = 0; trial < 60; ++trial) {
            std::vector<TVRMPoint3d> points = kind.mesh.points;
            std::string moved = "as built";
            if (trial > 0) {
                const int k = corner(random);
                TVRMPoint3d& p = points[static_cast<size_t>(k)];
                if (across(random) == 0) {
                    // Up or down, through the faces on the other side or only part way.
                    p.z += kind.step * 5 * grid(random);
                } else {
                    // Within a plane of the faces at it: an end's (or the box's top or bottom), or
                    // a side's.
                    p.x += kind.step * grid(random);
                    if (p.z == 0 || p.z == top)
                        p.y += kind.step * grid(random);
                    else
                        p.z += kind.step * grid(random);
                }
                moved = "corner " + std::to_string(k) + " to " + std::to_string(p.x) + ", " + std::to_string(p.y) +
                        ", " + std::to_string(p.z);
            }
            for (int form = 0; form < kForms; ++form) {
                std::vector<TVRMPoint3d> placed;
                for (const auto& p : points)
                    placed.push_back(Turned(p, form));
                SCOPED_TRACE(std::string(kind.name) + ", trial " + std::to_string(trial) + ", " + moved + ", form " +
                             std::to_string(form));
                const TVRMPolyhedron3d solid = SolidOf(placed, kind.mesh.triangles);
                const bool pairwise = TrianglesCrossThemselves(solid, false);
                EXPECT_EQ(TrianglesCrossThemselves(solid, true), pairwise);
                int first = -1, second = -1;
                EXPECT_EQ(FindCrossingFaces(solid, first, second), pairwise);
                if (trial == 0) {
                    EXPECT_FALSE(pairwise);
                }
                ++(pairwise ? crossing : apart);
            }
        }
    }
    EXPECT_GT(crossing, 100);
    EXPECT_GT(apart, 100);
}

// A box whose top is a grid of 6 x 6 quadrilaterals, one corner inside the top moved: a little
// within the top (nothing crosses), across a neighbour within the top (the top folds over itself
// inside its edges), onto a neighbour or the middle of an edge, or down onto the bottom (onto a
// corner, an edge or inside a triangle of it) and a hair above or below it. In each form, and
// turned (the top then not quite in one plane: whether a fold's triangles meet, or a corner
// touches the bottom, is told by the last bits of the coordinates), the fast test gives the
// answer of every pair of triangles tested.
TEST(SelfCrossing, AFaceNotQuiteInOnePlaneAnswersAsEveryPairOfItsTrianglesDoes)
{
    const TTriangleMesh mesh = SubdividedBox(6);
    const double cellX = 100, cellY = 400.0 / 6;
    std::vector<TVRMVector3d> moves = {{0.3 * cellX, 0.2 * cellY, 0}, {1.5 * cellX, 0, 0},
                                       {0.4 * cellX, 1.3 * cellY, 0}, {cellX, 0, 0},
                                       {0.5 * cellX, 0, 0},           {-1.2 * cellX, -1.1 * cellY, 0}};
    int crossingTurned = 0, apartTurned = 0;
    for (size_t k = 0; k < mesh.points.size(); ++k) {
        const TVRMPoint3d& p = mesh.points[k];
        if (!(p.z == 300 && p.x > 0 && p.x < 600 && p.y > 0 && p.y < 400))
            continue;
        std::vector<TVRMPoint3d> targets;
        for (const auto& m : moves)
            targets.push_back({p.x + m.x, p.y + m.y, p.z});
        // Down onto the bottom: onto a corner of its grid, the middle of an edge, inside a triangle.
        for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, {0.5 * cellX, 0.0}, {0.3 * cellX, 0.4 * cellY}})
            for (double dz : {0.0, 1e-9, -1e-9})
                targets.push_back({p.x + dx, p.y + dy, dz});
        for (const TVRMPoint3d& target : targets) {
            std::vector<TVRMPoint3d> points = mesh.points;
            points[k] = target;
            for (int form = 0; form < kForms; ++form) {
                std::vector<TVRMPoint3d> placed;
                for (const auto& q : points)
                    placed.push_back(Turned(q, form));
                SCOPED_TRACE("corner " + std::to_string(k) + " to " + std::to_string(target.x) + ", " +
                             std::to_string(target.y) + ", " + std::to_string(target.z) + ", form " +
                             std::to_string(form));
                const TVRMPolyhedron3d solid = SolidOf(placed, mesh.triangles);
                const bool pairwise = TrianglesCrossThemselves(solid, false);
                EXPECT_EQ(TrianglesCrossThemselves(solid, true), pairwise);
                int first = -1, second = -1;
                EXPECT_EQ(FindCrossingFaces(solid, first, second), pairwise);
                if (form >= 2)
                    ++(pairwise ? crossingTurned : apartTurned);
            }
        }
    }
    EXPECT_GT(crossingTurned, 100);
    EXPECT_GT(apartTurned, 100);
}
