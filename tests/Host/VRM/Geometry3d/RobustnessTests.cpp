#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "Geometry3dTestUtils.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/Geometry3d/VRMSelfCrossing3d.h"

namespace {

using Path = TVRMBooleanPath;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::unique_ptr<TVRMPolyhedron3d> RoundColumn(double x, double y, double r, double z0, double z1)
{
    TVRMMultiPolygon2d plan;
    plan.Add(TVRMPolygon2d::CreateCircle({x, y}, r));
    return TVRMPolyhedron3d::CreatePrism(plan, z0, z1 - z0);
}

TVRMFace3d Square(double z, bool up)
{
    TVRMLoop3d l{{0, 0, z}, {1000, 0, z}, {1000, 1000, z}, {0, 1000, z}};
    if (!up)
        std::reverse(l.begin(), l.end());
    return TVRMFace3d(TVRMPlane3d({0, 0, up ? 1.0 : -1.0}, {0, 0, z}), {l});
}

// Solids without volume, as callers can make them.
struct Degenerate {
    const char* name;
    std::unique_ptr<TVRMPolyhedron3d> solid;
    bool fromConstructor;  // a constructor must give the empty solid
};

std::vector<Degenerate> DegenerateSolids()
{
    std::vector<Degenerate> cases;
    const TVRMCustomLine2d axis({0, 500}, {1000, 500});
    cases.push_back({"zero-height band", TVRMPolyhedron3d::CreateBand(axis, 200, 100, 500, 500, 500, 500), true});
    cases.push_back({"zero-height arc band",
                     TVRMPolyhedron3d::CreateBand(TVRMCustomLine2d({0, 500}, {1000, 500}, 600, CVRMArcKindCCW), 200,
                                                  100, 500, 500, 500, 500),
                     true});
    TVRMMultiPolygon2d repeated;
    repeated.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{100, 100}, {100, 100}, {100, 100}, {100, 100}}));
    cases.push_back({"prism over repeated points", TVRMPolyhedron3d::CreatePrism(repeated, 0, 1000), true});
    TVRMMultiPolygon2d collinear;
    collinear.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{0, 0}, {500, 500}, {1000, 1000}}));
    cases.push_back({"prism over points in line", TVRMPolyhedron3d::CreatePrism(collinear, 0, 1000), true});
    cases.push_back(
        {"extrusion of repeated points",
         TVRMPolyhedron3d::CreateExtrusion({{{5, 5, 0}, {5, 5, 0}, {5, 5, 0}}}, {0, 0, 1}, {0, 0, 100}, false), true});
    cases.push_back({"flat box", Box(0, 0, 500, 1000, 1000, 500), true});
    cases.push_back({"loft with top on bottom",
                     TVRMPolyhedron3d::CreateLoft({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}},
                                                  {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}}),
                     true});
    // Given as faces: a box of six faces squashed to one level, and two opposite squares.
    const auto cube = Box(0, 0, 0, 1000, 1000, 1000);
    std::vector<TVRMFace3d> six;
    for (const auto& f : cube->GetFaces()) {
        TVRMLoop3d l = f.GetLoop(0);
        for (auto& p : l)
            p.z = 500;
        six.push_back(TVRMFace3d(f.GetPlane(), {l}));
    }
    cases.push_back({"flat six-face solid", std::make_unique<TVRMPolyhedron3d>(std::move(six)), false});
    cases.push_back({"two-face solid",
                     std::make_unique<TVRMPolyhedron3d>(std::vector<TVRMFace3d>{Square(500, true), Square(500, false)}),
                     false});
    std::vector<TVRMFace3d> nan;
    for (const auto& f : cube->GetFaces()) {
        TVRMLoop3d l = f.GetLoop(0);
        l[0].x = kNaN;
        nan.push_back(TVRMFace3d(f.GetPlane(), {l}));
    }
    cases.push_back({"solid with a NaN corner", std::make_unique<TVRMPolyhedron3d>(std::move(nan)), false});
    return cases;
}

TEST(Boolean3dRobustnessTest, SolidsWithoutVolumeAreEmptyOperands)
{
    auto box = Box(0, 0, 0, 1000, 1000, 1000);
    for (auto& c : DegenerateSolids()) {
        SCOPED_TRACE(c.name);
        if (c.fromConstructor) {
            EXPECT_FALSE(c.solid->HasFaces());
        }
        // Box op flat: A - 0 = A, A * 0 = 0, A + 0 = A; flat op box: 0 - B = 0, 0 * B = 0, 0 + B = B.
        const double withBox[] = {0, 1e9, 1e9};
        const double ofFlat[] = {0, 1e9, 0};
        for (Path path : {Path::Auto, Path::Prism, Path::General})
            for (int kind : {CVRMBoolIntersect, CVRMBoolUnion, CVRMBoolSubtract}) {
                SCOPED_TRACE(testing::Message() << "kind " << kind << " path " << static_cast<int>(path));
                TVRMPolyhedron3d a = *box;
                ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, *c.solid, kind, path));
                EXPECT_DOUBLE_EQ(a.GetVolume(), withBox[kind]);
                TVRMPolyhedron3d flat = *c.solid;
                ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(flat, *box, kind, path));
                EXPECT_DOUBLE_EQ(flat.GetVolume(), ofFlat[kind]);
                EXPECT_EQ(flat.HasFaces(), kind == CVRMBoolUnion);
            }
        // A shell loses nothing to it and keeps nothing inside it.
        TVRMPolyhedronShell3d shell(*box, std::vector<int>{0, 1, 2, 3, 4, 5});
        EXPECT_DOUBLE_EQ(shell.Subtract(*c.solid, CVRMSuperpositionBoth), 0);
        EXPECT_DOUBLE_EQ(shell.GetArea(), 6e6);
    }
}

TEST(Boolean3dRobustnessTest, CutsWithExtremeValuesFailOrSucceedButNeverCrash)
{
    const double big = 1e300, max = DBL_MAX, inf = std::numeric_limits<double>::infinity();
    struct PlaneCase {
        const char* name;
        TVRMVector3d normal;
        TVRMPoint3d base;
    };
    const PlaneCase planes[] = {
        {"far plane", {0, 0, 1}, {0, 0, big}},
        {"plane at the largest double", {1, 0, 0}, {max, 0, 0}},
        {"almost level tilted plane", {1e-300, 0, 1}, {0, 0, 500}},
        {"steep plane through a corner", {1, 1e-12, 0}, {0, 0, 0}},
        {"NaN normal", {kNaN, 0, 1}, {0, 0, 500}},
        {"NaN base point", {0, 0, 1}, {0, 0, kNaN}},
        {"infinite base point", {0, 0, 1}, {inf, 0, 0}},
        {"zero normal", {0, 0, 0}, {0, 0, 500}},
    };
    auto box = Box(0, 0, 0, 1000, 1000, 1000);
    auto column = RoundColumn(500, 500, 300, 0, 1000);
    for (const TVRMPolyhedron3d* solid : {box.get(), column.get()})
        for (const auto& c : planes) {
            SCOPED_TRACE(c.name);
            std::unique_ptr<TVRMPolyhedron3d> second;
            auto first = solid->Cut(TVRMPlane3d(c.normal, c.base), second);
            ASSERT_TRUE(first && second);
            // Whatever comes back has a finite volume no larger than the solid's.
            for (const TVRMPolyhedron3d* part : {first.get(), second.get()}) {
                const double v = part->GetVolume();
                EXPECT_TRUE(std::isfinite(v));
                EXPECT_LE(v, solid->GetVolume() * (1 + 1e-9));
            }
        }
    struct LineCase {
        const char* name;
        TVRMCustomLine2d left, right;
    };
    const LineCase lines[] = {
        {"far lines", TVRMCustomLine2d({-big, big}, {big, big}), TVRMCustomLine2d({-big, -big}, {big, -big})},
        {"lines at the largest double", TVRMCustomLine2d({-max, max}, {max, max}),
         TVRMCustomLine2d({-max, -max}, {max, -max})},
        {"NaN end", TVRMCustomLine2d({0, 1000}, {kNaN, 1000}), TVRMCustomLine2d({0, 0}, {1000, 0})},
        {"infinite end", TVRMCustomLine2d({0, 1000}, {inf, 1000}), TVRMCustomLine2d({0, 0}, {1000, 0})},
        {"one point", TVRMCustomLine2d({500, 500}, {500, 500}), TVRMCustomLine2d({500, 500}, {500, 500})},
        {"arc of huge radius", TVRMCustomLine2d({0, 1000}, {1000, 1000}, max, CVRMArcKindCCWMajor),
         TVRMCustomLine2d({0, 0}, {1000, 0})},
        {"arc to a NaN end", TVRMCustomLine2d({0, 1000}, {kNaN, 1000}, 600, CVRMArcKindCCW),
         TVRMCustomLine2d({0, 0}, {1000, 0})},
        {"lines crossing", TVRMCustomLine2d({0, 0}, {1000, 1000}), TVRMCustomLine2d({0, 1000}, {1000, 0})},
    };
    for (const TVRMPolyhedron3d* solid : {box.get(), column.get()})
        for (const auto& c : lines) {
            SCOPED_TRACE(c.name);
            TVRMPolyhedron3d a = *solid;
            if (TVRMNewPolyBooleanOperator::Cut(a, c.left, c.right)) {
                EXPECT_TRUE(std::isfinite(a.GetVolume()));
                EXPECT_LE(a.GetVolume(), solid->GetVolume() * (1 + 1e-9));
            } else {
                EXPECT_DOUBLE_EQ(a.GetVolume(), solid->GetVolume());
            }
            TVRMPolyhedronShell3d shell(*solid, std::vector<int>{0, 1});
            TVRMNewPolyBooleanOperator::Cut(shell, c.left, c.right, CVRMSuperpositionBoth);
            EXPECT_TRUE(std::isfinite(shell.GetArea()));
        }
}

TEST(Boolean3dRobustnessTest, ArcsWithoutAFiniteCircleCountByTheirChord)
{
    // Faceting such an arc would turn a NaN or an infinity into a facet count.
    const double max = DBL_MAX;
    struct Case {
        const char* name;
        TVRMCustomLine2d arc;
    };
    const Case cases[] = {
        {"NaN end point", TVRMCustomLine2d({0, 0}, {kNaN, 0}, 600, CVRMArcKindCCW)},
        {"NaN radius", TVRMCustomLine2d({0, 0}, {1000, 0}, kNaN, CVRMArcKindCCW)},
        {"largest radius", TVRMCustomLine2d({0, 0}, {1000, 0}, max, CVRMArcKindCCW)},
        {"largest radius, major arc", TVRMCustomLine2d({0, 0}, {1000, 0}, max, CVRMArcKindCCWMajor)},
        {"infinite radius",
         TVRMCustomLine2d({0, 0}, {1000, 0}, std::numeric_limits<double>::infinity(), CVRMArcKindCWMajor)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto band = TVRMPolyhedron3d::CreateBand(c.arc, 200, 100, 0, 1000, 0, 1000);
        EXPECT_TRUE(std::isfinite(band->GetVolume()));
        TVRMPolyhedronShell3d shell(*Box(0, -500, 0, 1000, 500, 1000), std::vector<int>{0, 1, 2, 3, 4, 5});
        TVRMNewPolyBooleanOperator::Cut(shell, c.arc, TVRMCustomLine2d({0, -400}, {1000, -400}), CVRMSuperpositionBoth);
        EXPECT_TRUE(std::isfinite(shell.GetArea()));
    }
}

// The deduction that failed once a round column had left arc facets on the slab: a beam
// flush with the slab's top, along the edge the column's centre lies on. Both orders.
TEST(Boolean3dRobustnessTest, SlabMinusRoundColumnThenFlushBeam)
{
    auto slab = Box(0, 0, 3180, 4500, 6000, 3300);
    auto column = RoundColumn(0, 0, 200, -1100, 4400);
    auto beam = Box(0, -120, 2800, 4500, 120, 3300);
    // The beam takes 4500 x 120 of the slab's plan; the column its quarter circle less the part
    // under the beam (0 <= y <= 120): the integral of sqrt(r^2 - y^2) from 0 to 120.
    const double r = 200, underBeam = 60 * std::sqrt(r * r - 120 * 120) + r * r / 2 * std::asin(120 / r);
    const double expected = (4500 * 6000.0 - 4500 * 120.0 - (CVRMPi * r * r / 4 - underBeam)) * 120;
    double general = 0;
    for (Path path : {Path::General, Path::Prism, Path::Auto}) {
        SCOPED_TRACE(static_cast<int>(path));
        TVRMPolyhedron3d a = *slab;
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, *column, CVRMBoolSubtract, path));
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, *beam, CVRMBoolSubtract, path));
        TVRMPolyhedron3d b = *slab;
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(b, *beam, CVRMBoolSubtract, path));
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(b, *column, CVRMBoolSubtract, path));
        EXPECT_NEAR(a.GetVolume(), b.GetVolume(), 1e-9 * expected);
        // A facet cut across its width counts by its chord: within the faceting error of the
        // few facets the beam's side crosses.
        EXPECT_NEAR(a.GetVolume(), expected, 1e-6 * expected);
        // The prism path gives the corefinement's volume.
        if (path == Path::General)
            general = a.GetVolume();
        EXPECT_NEAR(a.GetVolume(), general, 1e-12 * expected);
    }
}

}  // namespace

namespace {

// The solid with every loop starting `shift` corners further on: the same solid, listed otherwise.
TVRMPolyhedron3d Rotated(const TVRMPolyhedron3d& solid, size_t shift)
{
    TVRMPolyhedron3d out;
    for (const auto& f : solid.GetFaces()) {
        std::vector<TVRMLoop3d> loops = f.GetLoops();
        for (auto& l : loops)
            std::rotate(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(shift % l.size()), l.end());
        TVRMFace3d g(f.GetPlane(), std::move(loops), f.GetTag());
        g.SetArc(f.GetArc());
        out.AddFace(std::move(g));
    }
    return out;
}

}  // namespace

// The general path gives one result for one pair of solids, whatever corner their loops start at
// (the order in which the engine meets their triangles): faces in one order, each loop from one
// corner, so that callers reading faces by position see the same faces run after run.
TEST(Boolean3dRobustnessTest, GeneralPathResultDoesNotDependOnHowTheOperandsAreListed)
{
    const TVRMLoop3d bottom{{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}};
    const TVRMLoop3d top{{0, 0, 200}, {4000, 0, 1200}, {4000, 3000, 1200}, {0, 3000, 200}};
    const auto slab = TVRMPolyhedron3d::CreateLoft(bottom, top);
    struct Case {
        const char* name;
        std::unique_ptr<TVRMPolyhedron3d> other;
        int kind;
    };
    Case cases[] = {
        {"sloped slab - beam across", Box(1800, -500, -500, 2200, 3500, 900), CVRMBoolSubtract},
        {"sloped slab - round column", RoundColumn(2000, 1500, 300, -1000, 2000), CVRMBoolSubtract},
        {"sloped slab * block", Box(-100, 1000, -100, 3000, 2000, 700), CVRMBoolIntersect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVRMPolyhedron3d first = *slab;
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(first, *c.other, c.kind, Path::General));
        for (size_t shift : {1, 2, 3}) {
            SCOPED_TRACE(shift);
            TVRMPolyhedron3d a = Rotated(*slab, shift);
            ASSERT_TRUE(
                TVRMNewPolyBooleanOperator::BooleanOperate(a, Rotated(*c.other, shift + 1), c.kind, Path::General));
            ASSERT_EQ(a.GetFaceCount(), first.GetFaceCount());
            for (int k = 0; k < a.GetFaceCount(); ++k) {
                SCOPED_TRACE(k);
                const TVRMFace3d &f = a.GetFace(k), &g = first.GetFace(k);
                EXPECT_EQ(f.GetTag(), g.GetTag());
                ASSERT_EQ(f.GetLoopCount(), g.GetLoopCount());
                for (int l = 0; l < f.GetLoopCount(); ++l) {
                    ASSERT_EQ(f.GetLoop(l).size(), g.GetLoop(l).size());
                    for (size_t v = 0; v < f.GetLoop(l).size(); ++v)
                        EXPECT_TRUE(f.GetLoop(l)[v].IsEqualTo(g.GetLoop(l)[v], 1e-9));
                }
            }
        }
    }
}

namespace {

// A roof slab given by its solid: a profile in (y, z) drawn out along x from -1000 to 1000 (the
// two end caps and a side per profile edge), as a model file gives it.
TVRMPolyhedron3d RoofSlab(const std::vector<std::pair<double, double>>& profile)
{
    std::vector<TVRMPoint3d> p;
    for (double x : {-1000.0, 1000.0})
        for (const auto& [y, z] : profile)
            p.push_back({x, y, z});
    const size_t n = profile.size();
    std::vector<TVRMFace3d> faces;
    TVRMLoop3d near, far;
    for (size_t i = 0; i < n; ++i)
        near.push_back(p[n - 1 - i]), far.push_back(p[n + i]);
    faces.push_back(TVRMFace3d::FromLoop(near));
    faces.push_back(TVRMFace3d::FromLoop(far));
    for (size_t i = 0; i < n; ++i)
        faces.push_back(TVRMFace3d::FromLoop({p[i], p[(i + 1) % n], p[n + (i + 1) % n], p[n + i]}));
    return TVRMPolyhedron3d(std::move(faces));
}

}  // namespace

// A wall under two roof slabs that meet on a sloped face: what the first deduction leaves lies on
// that face up to the rounding of its corners, and the second slab touches it there. The second
// deduction removes that slab's overlap and nothing more, whichever slab comes first.
TEST(Boolean3dRobustnessTest, SolidsTouchingOnARoundedSlopedFaceDeductInEitherOrder)
{
    const auto wall = Box(0, 0, 0, 300, 14000, 2700);
    const TVRMPolyhedron3d slabs[] = {
        RoofSlab({{7841, 2669}, {10159, 2669}, {10184, 3049}, {7816, 3049}}),
        RoofSlab({{10159, 2669}, {12456, 2363}, {12531, 2737}, {10184, 3049}}),
    };
    const double overlap[] = {21576367, 130201096};  // of each slab alone, mm3
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        TVRMPolyhedron3d a = *wall;
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, slabs[i], CVRMBoolSubtract));
        EXPECT_NEAR(wall->GetVolume() - a.GetVolume(), overlap[i], 1);
    }
    for (const int first : {0, 1}) {
        SCOPED_TRACE(first);
        TVRMPolyhedron3d a = *wall;
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, slabs[first], CVRMBoolSubtract));
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, slabs[1 - first], CVRMBoolSubtract));
        EXPECT_NEAR(a.GetVolume(), 11.34e9 - overlap[0] - overlap[1], 2);
    }
}

// The rings of a band along a very flat arc lofted with its sloping caps as fans of triangles
// from their first corners (folded over each other when meshed), in common with a cube one of
// whose faces is bent: the general engine is not given such a surface. The boolean fails at once,
// in little memory, instead of building for many seconds and gigabytes.
TEST(Boolean3dRobustnessTest, ASurfaceThatCrossesItselfIsRefusedAtOnceAndInLittleMemory)
{
    const TVRMCustomLine2d line({0, 30}, {0.0001283, 218450}, 215890, 2);
    const auto laid = TVRMPolyhedron3d::CreateBand(line, 7690, 7.6799999999999997e-05, 10, 1000, -1000, 0);
    // The band's rings from its upright side faces (bottom corners first, then the top ones).
    TVRMLoop3d bottom, top;
    for (const TVRMFace3d& face : laid->GetFaces()) {
        if (std::fabs(face.GetNormal().z) > 1e-9)
            break;
        bottom.push_back(face.GetLoop(0)[0]);
        top.push_back(face.GetLoop(0)[3]);
    }
    const auto band = TVRMPolyhedron3d::CreateLoft(bottom, top);
    ASSERT_GT(band->GetFaceCount(), 0);
    const double s = 8010;
    std::vector<TVRMPoint3d> p;
    for (int k = 0; k < 8; ++k)
        p.push_back({(k & 1) * s, ((k >> 1) & 1) * s, ((k >> 2) & 1) * s});
    p[0].y = 1500;
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {1, 3, 7, 5}, {3, 2, 6, 7}, {2, 0, 4, 6}};
    std::vector<TVRMFace3d> faces;
    for (const auto& q : quads)
        faces.push_back(TVRMFace3d::FromLoop({p[q[0]], p[q[1]], p[q[2]], p[q[3]]}));
    const TVRMPolyhedron3d cube(std::move(faces));

    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TVRMPolyhedron3d a = *band;
        const bool done = TVRMNewPolyBooleanOperator::BooleanOperate(a, cube, CVRMBoolIntersect, Path::Auto);
        _exit(done ? 1 : 0);
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);  // refused
#ifdef NDEBUG
    EXPECT_LT(seconds, 1.0);
#else
    EXPECT_LT(seconds, 10.0);  // a debug or sanitizer build
#endif
    EXPECT_LT(static_cast<double>(usage.ru_maxrss - before.ru_maxrss) / 1024.0, 100.0);  // MB
}

namespace {

// Faces equal bit for bit: tags, planes and every corner.
bool SameBits(const TVRMPolyhedron3d& x, const TVRMPolyhedron3d& y)
{
    if (x.GetFaceCount() != y.GetFaceCount())
        return false;
    auto same = [](const TVRMPoint3d& p, const TVRMPoint3d& q) {
        return std::memcmp(&p.x, &q.x, sizeof(double)) == 0 && std::memcmp(&p.y, &q.y, sizeof(double)) == 0 &&
               std::memcmp(&p.z, &q.z, sizeof(double)) == 0;
    };
    for (int k = 0; k < x.GetFaceCount(); ++k) {
        const TVRMFace3d &f = x.GetFace(k), &g = y.GetFace(k);
        if (f.GetTag() != g.GetTag() || !same(f.GetPlane().GetBasePoint(), g.GetPlane().GetBasePoint()) ||
            f.GetLoops().size() != g.GetLoops().size())
            return false;
        const TVRMVector3d &m = f.GetNormal(), &n = g.GetNormal();
        if (!same({m.x, m.y, m.z}, {n.x, n.y, n.z}))
            return false;
        for (size_t l = 0; l < f.GetLoops().size(); ++l) {
            if (f.GetLoop(static_cast<int>(l)).size() != g.GetLoop(static_cast<int>(l)).size())
                return false;
            for (size_t v = 0; v < f.GetLoop(static_cast<int>(l)).size(); ++v)
                if (!same(f.GetLoop(static_cast<int>(l))[v], g.GetLoop(static_cast<int>(l))[v]))
                    return false;
        }
    }
    return true;
}

// A pyramid on a square in the plane y = -500 whose apex lies at `apex`.
TVRMPolyhedron3d Pyramid(const TVRMPoint3d& apex)
{
    const TVRMLoop3d base{{1800, -500, 1300}, {2200, -500, 1300}, {2200, -500, 1700}, {1800, -500, 1700}};
    std::vector<TVRMFace3d> faces{TVRMFace3d::FromLoop(base)};
    for (size_t i = 0; i < base.size(); ++i)
        faces.push_back(TVRMFace3d::FromLoop({base[(i + 1) % base.size()], base[i], apex}));
    return TVRMPolyhedron3d(std::move(faces));
}

}  // namespace

// A wall's net and gross volume items take the same member off the same solid, one after the
// other: the general boolean answers a pair met again with the faces it gave the first time, on
// every thread at once, and a pair one of whose corners differs in the last bit of a coordinate
// is worked out anew (the result keeps that corner).
TEST(Boolean3dRobustnessTest, AGeneralPairMetAgainInParallelGivesItsFacesBitForBit)
{
    const auto wall = Box(0, 0, 0, 4000, 240, 3000);
    const TVRMPoint3d apex{2000, 120, 1500};
    const TVRMPolyhedron3d spike = Pyramid(apex);
    ASSERT_GT(spike.GetVolume(), 0);
    for (const int kind : {CVRMBoolSubtract, CVRMBoolIntersect}) {
        SCOPED_TRACE(kind);
        TVRMPolyhedron3d first = *wall;
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(first, spike, kind, Path::General));
        std::vector<TVRMPolyhedron3d> results(4, *wall);
        std::vector<char> done(results.size(), 0);
        std::vector<std::thread> threads;
        for (size_t t = 0; t < results.size(); ++t)
            threads.emplace_back([&, t] {
                done[t] = TVRMNewPolyBooleanOperator::BooleanOperate(results[t], spike, kind, Path::General);
            });
        for (auto& thread : threads)
            thread.join();
        for (size_t t = 0; t < results.size(); ++t) {
            EXPECT_TRUE(done[t]);
            EXPECT_TRUE(SameBits(results[t], first)) << t;
        }
        TVRMPoint3d moved = apex;
        moved.x = std::nextafter(apex.x, 1e9);
        TVRMPolyhedron3d other = *wall;
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(other, Pyramid(moved), kind, Path::General));
        EXPECT_FALSE(SameBits(other, first));
        bool keeps = false;
        for (const auto& f : other.GetFaces())
            for (const auto& p : f.GetLoop(0))
                keeps = keeps || (p.x == moved.x && p.y == moved.y && p.z == moved.z);
        EXPECT_TRUE(keeps);
    }
}

// A member given by many facets, read from a model and found to cross itself nowhere, taken
// off a solid whose surface crosses itself, or that solid taken off the member: refused where
// the member meets the crossing, not where it meets the solid away from it. (The member is not
// looked at for crossings again; the solid is, where the member meets it.)
TEST(Boolean3dRobustnessTest, ASolidCrossingItselfIsRefusedWhereTheMemberMeetsTheCrossing)
{
    // Two boxes' faces as one solid: its surface crosses itself where the boxes overlap.
    std::vector<TVRMFace3d> faces = Box(0, 0, 0, 1000, 1000, 1000)->GetFaces();
    const auto other = Box(500, 500, 500, 1500, 1500, 1500);
    faces.insert(faces.end(), other->GetFaces().begin(), other->GetFaces().end());
    const TVRMPolyhedron3d crossing(std::move(faces));
    struct Case {
        const char* name;
        double x, y;
        bool done;
    };
    for (const Case& c : {Case{"through the overlap", 1000, 1000, false}, Case{"away from it", 50, 50, true}}) {
        SCOPED_TRACE(c.name);
        const auto column = RoundColumn(c.x, c.y, 40, -100, 2000);
        ASSERT_GE(column->GetFaceCount(), 64);
        int first = -1, second = -1;
        ASSERT_FALSE(FindCrossingFaces(*column, first, second));
        TVRMPolyhedron3d a = crossing;
        EXPECT_EQ(TVRMNewPolyBooleanOperator::BooleanOperate(a, *column, CVRMBoolSubtract, Path::General), c.done);
        TVRMPolyhedron3d member = *column;
        EXPECT_EQ(TVRMNewPolyBooleanOperator::BooleanOperate(member, crossing, CVRMBoolSubtract, Path::General),
                  c.done);
    }
}

// A bar given by its triangles, as a steel member comes from a model: each end a fan of triangles
// from its first corner, each side two long triangles. Triangles in one end plane, and long ones
// touching it only along its edges, are apart; an end corner pulled past the fan's next edge
// folds its triangles over their neighbours, and a far corner laid into the near end's plane lays
// its long triangles over the near end: both cross.
TEST(Boolean3dRobustnessTest, AMemberGivenByTrianglesCrossesItselfOnlyWhereItsTrianglesOverlap)
{
    constexpr int n = 24;
    constexpr double length = 6000;
    struct Case {
        const char* name;
        int corner;      // moved corner of the near end, or n + k for corner k of the far end
        TVRMPoint3d to;  // where it goes
        bool crosses;
    };
    std::vector<TVRMPoint3d> ring;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n;
        ring.push_back({150 * std::cos(a), 0, 100 * std::sin(a)});
    }
    const TVRMPoint3d pulledIn{ring[5].x * 0.9, 0, ring[5].z * 0.9};
    const TVRMPoint3d pulledPast{ring[5].x * 0.6, 0, ring[5].z * 0.6};
    for (const Case& c : {Case{"as built", -1, {}, false},
                          Case{"an end corner pulled in, seen from the fan's corner", 5, pulledIn, false},
                          Case{"an end corner pulled past the fan's next edge", 5, pulledPast, true},
                          Case{"a far corner laid into the near end's plane", n + 12, {-20, 0, 10}, true}}) {
        SCOPED_TRACE(c.name);
        std::vector<TVRMPoint3d> near = ring, far = ring;
        for (auto& p : far)
            p.y = length;
        if (c.corner >= n)
            far[static_cast<size_t>(c.corner - n)] = c.to;
        else if (c.corner >= 0)
            near[static_cast<size_t>(c.corner)] = c.to;
        std::vector<TVRMFace3d> faces;
        for (int k = 1; k + 1 < n; ++k) {
            faces.push_back(TVRMFace3d::FromLoop({near[0], near[k], near[k + 1]}));
            faces.push_back(TVRMFace3d::FromLoop({far[0], far[k + 1], far[k]}));
        }
        for (int k = 0; k < n; ++k) {
            const int m = (k + 1) % n;
            faces.push_back(TVRMFace3d::FromLoop({near[k], far[k], far[m]}));
            faces.push_back(TVRMFace3d::FromLoop({near[k], far[m], near[m]}));
        }
        const TVRMPolyhedron3d bar(std::move(faces));
        ASSERT_EQ(bar.GetFaceCount(), 4 * n - 4);
        int first = -1, second = -1;
        EXPECT_EQ(FindCrossingFaces(bar, first, second), c.crosses);
    }
}

// A trench's backfill turned 70 degrees in plan: the box between the trench's sides in common
// with the pit whose sloped sides start at its bottom (its end face upright, a rounding away from
// the box's), then less the wall over it, the strip footing flush with its end and the pad
// footing under it. Each result is one the next subtraction can take: the general engine left a
// fin of no thickness where the footing's end meets the backfill's end face (a hair out of
// plane), and the pad footing could not be taken off.
TEST(Boolean3dRobustnessTest, ABackfillCutAgainAndAgainStaysASolidTheNextCutCanTake)
{
    auto face = [](TVRMVector3d n, TVRMLoop3d loop) {
        const TVRMPoint3d p = loop[0];
        return TVRMFace3d(TVRMPlane3d(n, p), {std::move(loop)});
    };
    TVRMPolyhedron3d backfill = *Prism({{{-7909.3111390643617, 6922.6293635780057},
                                         {-7430.4829384084233, 8238.1990326782779},
                                         {-11565.130469866419, 9743.0876633112221},
                                         {-12043.958670522357, 8427.5179942109498}}},
                                       -1200, -750);
    const TVRMPolyhedron3d pit(
        std::vector<TVRMFace3d>{face({0.93969262078590821, -0.34202014332566905, 5.8884836533603847e-16},
                                     {{-7909.3111390643608, 6922.6293635780057, -1200},
                                      {-7430.4829384084242, 8238.1990326782779, -1200},
                                      {-7345.8329529353214, 8470.7729563227895, -450},
                                      {-7993.9611245374645, 6690.0554399334942, -450}}),
                                face({0.32479212667227797, 0.89235903404872907, -0.3133774542039009},
                                     {{-7430.4829384084242, 8238.1990326782779, -1200},
                                      {-11565.130469866421, 9743.0876633112202, -1200},
                                      {-11480.480484393318, 9975.6615869557318, -450},
                                      {-7345.8329529353214, 8470.7729563227895, -450}}),
                                face({-0.93969262078590854, 0.34202014332566827, -1.1776967306720789e-17},
                                     {{-11565.130469866421, 9743.0876633112202, -1200},
                                      {-12043.958670522356, 8427.5179942109498, -1200},
                                      {-12128.608655995458, 8194.9440705664383, -450},
                                      {-11480.480484393318, 9975.6615869557318, -450}}),
                                face({-0.32479212667227847, -0.89235903404872896, -0.31337745420390106},
                                     {{-12043.958670522356, 8427.5179942109498, -1200},
                                      {-7909.3111390643608, 6922.6293635780057, -1200},
                                      {-7993.9611245374645, 6690.0554399334942, -450},
                                      {-12128.608655995458, 8194.9440705664383, -450}}),
                                face({0, 0, 1}, {{-7993.9611245374645, 6690.0554399334942, -450},
                                                 {-7345.8329529353214, 8470.7729563227895, -450},
                                                 {-11480.480484393318, 9975.6615869557318, -450},
                                                 {-12128.608655995458, 8194.9440705664383, -450}}),
                                face({0, 0, -1}, {{-12043.958670522356, 8427.5179942109498, -1200},
                                                  {-11565.130469866421, 9743.0876633112202, -1200},
                                                  {-7430.4829384084242, 8238.1990326782779, -1200},
                                                  {-7909.3111390643608, 6922.6293635780057, -1200}})});
    ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(backfill, pit, CVRMBoolIntersect));
    EXPECT_NEAR(backfill.GetVolume(), 2772000000, 1);
    const auto wall = Prism({{{-7071.9484738010542, 7235.0773861723783},
                              {-6989.8636394028945, 7460.603615160996},
                              {-12402.493135129725, 9430.6396407168504},
                              {-12484.577969527887, 9205.1134117282309}}},
                            -900, 2800);
    const auto strip = Prism({{{-7567.2909957386919, 7862.3219843639145},
                               {-11701.938527196688, 9367.2106149968567},
                               {-11907.150613192091, 8803.3950425253133},
                               {-7772.503081734093, 7298.5064118923692}}},
                             -1200, -900);
    const auto pad = Prism({{{-6440.004960139474, 6281.4278721783448},
                             {-5892.772730818403, 7784.9360654357988},
                             {-7396.280924075857, 8332.1682947568697},
                             {-7943.5131533969279, 6828.6601014994158}}},
                           -1500, -1200);
    const auto pedestal = Prism({{{-6619.3067033775451, 6665.9417014118189},
                                  {-6277.2865600518771, 7605.6343221977277},
                                  {-7216.9791808377859, 7947.6544655233956},
                                  {-7558.9993241634538, 7007.9618447374869}}},
                                -1200, -1100);
    double volume = backfill.GetVolume();
    for (const TVRMPolyhedron3d* cut : {wall.get(), strip.get(), pad.get(), pedestal.get()}) {
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(backfill, *cut, CVRMBoolSubtract));
        EXPECT_LE(backfill.GetVolume(), volume + 1);
        volume = backfill.GetVolume();
    }
    // 1.4 x 4.4 x 0.45 m less the wall (0.24 x 4.4 x 0.15 m) and the strip footing (0.6 x 4.4 x 0.3 m).
    EXPECT_NEAR(backfill.GetVolume(), 1821600000, 1);
}

// A solid given by its faces that keeps what the booleans find of it (a member read from a model,
// met by every neighbour that deducts it) answers each boolean as the same solid that does not,
// bit for bit: taken off other solids and taken from, met again (what was found the first time
// kept), and through a copy (which shares what was found). A change of its faces lets go of it.
TEST(Boolean3dRobustnessTest, ASolidKeepingWhatTheBooleansFindAnswersAsOneThatDoesNot)
{
    const TVRMPolyhedron3d slab = RoofSlab({{-2000, 0}, {2000, 200}, {2000, 400}, {-2000, 200}});
    TVRMPolyhedron3d keeping = slab;
    keeping.KeepBooleanFindings();
    const TVRMPolyhedron3d copy = keeping;
    const std::unique_ptr<TVRMPolyhedron3d> partners[] = {
        Box(-100, -100, -500, 100, 100, 1000),  // a column through it
        Box(-1000, -50, 100, 1000, 50, 250),    // a beam partly through it
        Box(-50, -3000, -1000, 50, 3000, 150),  // a wall under it
        RoundColumn(500, 500, 150, -200, 300),  // a round column partly into it
    };
    auto faces = [](const TVRMPolyhedron3d& solid) {
        std::vector<double> numbers;
        for (const auto& f : solid.GetFaces())
            for (const auto& loop : f.GetLoops())
                for (const auto& p : loop)
                    numbers.insert(numbers.end(), {p.x, p.y, p.z});
        return numbers;
    };
    for (int round = 0; round < 2; ++round)
        for (const auto& partner : partners)
            for (const TVRMPolyhedron3d* other : {static_cast<const TVRMPolyhedron3d*>(&keeping), &copy}) {
                SCOPED_TRACE(round);
                TVRMPolyhedron3d a = *partner, b = *partner;
                ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, slab, CVRMBoolSubtract));
                ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(b, *other, CVRMBoolSubtract));
                EXPECT_EQ(faces(a), faces(b));
                TVRMPolyhedron3d c = slab, d = *other;
                ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(c, *partner, CVRMBoolSubtract));
                ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(d, *partner, CVRMBoolSubtract));
                EXPECT_EQ(faces(c), faces(d));
            }
    // Its faces changed, it answers as the changed solid.
    TVRMPolyhedron3d moved = keeping, plain = slab;
    moved.Move({0, 0, 500});
    plain.Move({0, 0, 500});
    TVRMPolyhedron3d a = *partners[0], b = *partners[0];
    ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, plain, CVRMBoolSubtract));
    ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(b, moved, CVRMBoolSubtract));
    EXPECT_EQ(faces(a), faces(b));
}

namespace {

// A solid from corners and faces (corner indexes, counter-clockwise seen from outside), its
// corners turned about the plan origin by `degrees` and moved by (dx, dy) first: each face's plane
// fitted to its corners as rounded there, as a model read in that place gives it.
std::unique_ptr<TVRMPolyhedron3d> Placed(const std::vector<TVRMPoint3d>& corners,
                                         const std::vector<std::vector<int>>& faces, double degrees, double dx,
                                         double dy)
{
    const double a = degrees * CVRMPi / 180, c = std::cos(a), s = std::sin(a);
    std::vector<TVRMFace3d> placed;
    for (const std::vector<int>& face : faces) {
        TVRMLoop3d loop;
        for (const int k : face) {
            const TVRMPoint3d& p = corners[static_cast<size_t>(k)];
            loop.push_back({c * p.x - s * p.y + dx, s * p.x + c * p.y + dy, p.z});
        }
        placed.push_back(TVRMFace3d::FromLoop(std::move(loop)));
    }
    return std::make_unique<TVRMPolyhedron3d>(std::move(placed));
}

// The faces of a solid of eight corners, bottom 0-3 and top 4-7 over them, each ring
// counter-clockwise seen from above.
const std::vector<std::vector<int>> kHexahedron = {{3, 2, 1, 0}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                   {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};

// A slab over x0..x1, y0..y1 in plan whose top rises 1 in 20 along y from z0 at y0, 120 thick,
// its sides square to its plane (leaning along y).
std::vector<TVRMPoint3d> SlabOnItsPlane(double x0, double x1, double y0, double y1, double z0)
{
    const double k = 120 / std::sqrt(1 + 0.05 * 0.05);  // the thickness along the plane's normal
    const auto top = [&](double x, double y) { return TVRMPoint3d{x, y, z0 + 0.05 * (y - y0)}; };
    const auto under = [&](const TVRMPoint3d& p) { return TVRMPoint3d{p.x, p.y + 0.05 * k, p.z - k}; };
    const TVRMPoint3d t0 = top(x0, y0), t1 = top(x1, y0), t2 = top(x1, y1), t3 = top(x0, y1);
    return {under(t0), under(t1), under(t2), under(t3), t0, t1, t2, t3};
}

struct TPlace {
    double degrees, dx, dy;
};
constexpr TPlace kPlaces[] = {{0, 0, 0},       {37.3, 0, 0},        {128.9, 1e7, -1e7},
                              {-71.7, 1e7, 0}, {211.43, -1e7, 1e7}, {8.9, 0, 1e7}};

}  // namespace

// A beam whose top the edge of a sloped slab laid on its plane grazes (the slab rises to the
// beam's top over the beam's axis), less that slab: the same volume wherever the pair stands.
// Turned and moved 10 km, the slab's sides lean by rounding alone, and the slab went to the
// general engine, which cannot take the grazing edge.
TEST(Boolean3dRobustnessTest, ABeamLessASlabOnItsPlaneGrazingItsTopIsTheSameWhereverItStands)
{
    const std::vector<TVRMPoint3d> beam = {{0, 5880, 3100}, {4500, 5880, 3100}, {4500, 6120, 3100}, {0, 6120, 3100},
                                           {0, 5880, 3600}, {4500, 5880, 3600}, {4500, 6120, 3600}, {0, 6120, 3600}};
    const std::vector<TVRMPoint3d> slab = SlabOnItsPlane(0, 4500, 0, 6000, 3300);
    double want = 0;
    for (const TPlace& place : kPlaces) {
        SCOPED_TRACE(std::to_string(place.degrees) + " degrees, moved " + std::to_string(place.dx) + ", " +
                     std::to_string(place.dy));
        auto a = Placed(beam, kHexahedron, place.degrees, place.dx, place.dy);
        const auto b = Placed(slab, kHexahedron, place.degrees, place.dx, place.dy);
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(*a, *b, CVRMBoolSubtract));
        if (want == 0)
            want = a->GetVolume();
        EXPECT_NEAR(a->GetVolume(), want, 1e-9 * want);
    }
    // The part of the beam under the slab's bottom (a wedge of 240 x 120 less its corner) goes.
    EXPECT_LT(want, 240.0 * 500 * 4500);
}

// A sloped beam along the edge between two sloped slabs laid on their planes, less one slab and
// then the other: the same volumes wherever the three stand, and as a model 10 km away turned
// 8.9 degrees gives them (its corners worked out there: the first cut leaves a corner of the
// beam's end 6 um from the second slab's corner along its edge, less than the length tolerance
// apart along one axis, and the second cut was refused).
TEST(Boolean3dRobustnessTest, ABeamLessTwoSlabsOnTheirPlanesIsTheSameWhereverItStands)
{
    const double low = 2811.1111111111113, high = 3088.8888888888887;  // the beam's bottom at y 9000, 15000
    const std::vector<TVRMPoint3d> beam = {{4380, 9000, low},         {4620, 9000, low},        {4620, 15000, high},
                                           {4380, 15000, high},       {4380, 9000, low + 500},  {4620, 9000, low + 500},
                                           {4620, 15000, high + 500}, {4380, 15000, high + 500}};
    const std::vector<TVRMPoint3d> left = SlabOnItsPlane(0, 4500, 9000, 15000, 3300),
                                   right = SlabOnItsPlane(4500, 9000, 9000, 15000, 3300);
    struct TCase {
        std::string what;
        std::unique_ptr<TVRMPolyhedron3d> beam, left, right;
    };
    std::vector<TCase> cases;
    for (const TPlace& place : kPlaces)
        cases.push_back({std::to_string(place.degrees) + " degrees, moved " + std::to_string(place.dx) + ", " +
                             std::to_string(place.dy),
                         Placed(beam, kHexahedron, place.degrees, place.dx, place.dy),
                         Placed(left, kHexahedron, place.degrees, place.dx, place.dy),
                         Placed(right, kHexahedron, place.degrees, place.dx, place.dy)});
    cases.push_back({"as read 10 km away",
                     Placed({{3171.981103159475, 10009606.400776628, 2811.1111111110945},
                             {2243.7187853626665, 10015534.159971245, 3088.8888888889037},
                             {2006.6084175777933, 10015497.029478531, 3088.8888888889055},
                             {2934.8707353746017, 10009569.270283915, 2811.1111111110963},
                             {3171.981103159475, 10009606.400776628, 3311.1111111110945},
                             {2243.7187853626665, 10015534.159971245, 3588.8888888889037},
                             {2006.6084175777933, 10015497.029478531, 3588.8888888889055},
                             {2934.8707353746017, 10009569.270283915, 3311.1111111110963}},
                            kHexahedron, 0, 0, 0),
                     Placed({{-1393.3205808562045, 10008897.559155283, 3180.149719334775},
                             {3052.498815106047, 10009593.755893631, 3180.149719334775},
                             {2124.2364973092385, 10015521.515088247, 3480.149719334775},
                             {-2321.5828986530128, 10014825.3183499, 3480.149719334775},
                             {-1392.3934766952129, 10008891.638791924, 3300.0000000001164},
                             {3053.4259192670384, 10009587.835530272, 3300.0000000001164},
                             {2125.1636014702299, 10015515.594724888, 3600.0000000001164},
                             {-2320.6557944920214, 10014819.397986541, 3600.0000000001164}},
                            kHexahedron, 0, 0, 0),
                     Placed({{3052.498815106047, 10009593.755893631, 3180.1497193346586},
                             {7498.3182110682974, 10010289.952631978, 3180.1497193346586},
                             {6570.0558932714894, 10016217.711826595, 3480.1497193346586},
                             {2124.2364973092385, 10015521.515088247, 3480.1497193346586},
                             {3053.4259192670384, 10009587.835530272, 3300},
                             {7499.2453152292892, 10010284.032268619, 3300},
                             {6570.9829974324812, 10016211.791463235, 3600},
                             {2125.1636014702299, 10015515.594724888, 3600}},
                            kHexahedron, 0, 0, 0)});
    double wantFirst = 0, wantBoth = 0;
    for (TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TVRMPolyhedron3d& a = *c.beam;
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, *c.left, CVRMBoolSubtract));
        const double first = a.GetVolume();
        ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(a, *c.right, CVRMBoolSubtract));
        if (wantFirst == 0)
            wantFirst = first, wantBoth = a.GetVolume();
        EXPECT_NEAR(first, wantFirst, 1e-9 * wantFirst);
        EXPECT_NEAR(a.GetVolume(), wantBoth, 1e-9 * wantBoth);
    }
    EXPECT_LT(wantBoth, wantFirst);
}
