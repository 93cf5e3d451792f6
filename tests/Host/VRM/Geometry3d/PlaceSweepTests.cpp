// Near-touching pairs turned about z and moved far from the origin: what a solid takes of a face
// shell, and what one stack of prisms takes of another, do not depend on where the pair stands or
// how the faces are given.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

struct TPlacing {
    double degrees, dx, dy;
};

// In place, turned by several angles, moved 10 km and 1000 km.
const TPlacing kPlacings[] = {{0, 0, 0},       {37.3, 0, 0},       {90, 0, 0},     {0, 1e7, 0},
                              {-71.7, 1e7, 0}, {128.9, 1e7, -1e7}, {0, 1e9, -1e9}, {211.4, -1e9, 1e9}};

struct TPlace {
    double c, s, dx, dy;
    explicit TPlace(const TPlacing& p)
        : c(std::cos(p.degrees * std::acos(-1.0) / 180)),
          s(std::sin(p.degrees * std::acos(-1.0) / 180)),
          dx(p.dx),
          dy(p.dy)
    {
    }
    TVRMPoint2d operator()(double x, double y) const { return {c * x - s * y + dx, s * x + c * y + dy}; }
    TVRMPoint3d operator()(double x, double y, double z) const
    {
        const TVRMPoint2d p = (*this)(x, y);
        return {p.x, p.y, z};
    }
};

std::string Name(const TPlacing& p)
{
    return "turned " + std::to_string(p.degrees) + ", moved " + std::to_string(p.dx) + ", " + std::to_string(p.dy);
}

std::unique_ptr<TVRMPolyhedron3d> Prism(const std::vector<TVRMPoint2d>& ring, double z0, double z1)
{
    TVRMMultiPolygon2d plan;
    plan.Add(TVRMPolygon2d(ring));
    return TVRMPolyhedron3d::CreatePrism(plan, z0, z1 - z0);
}

}  // namespace

// A beam's formwork (its two sides and its bottom, each whole, in two triangles or in two quads
// with a corner added on an edge) less a wall whose face the beam overlaps by 0.001 mm, their ends
// 0.002 mm apart: the beam's side inside the wall goes (100 x 2839.998), the bottom's strip of
// 0.001 mm, narrower than the length tolerance, is nothing, in every placing.
TEST(PlaceSweep, AFormworkLessAWallItOverlapsByAHairIsAlikeInEveryPlacing)
{
    const double x0 = 5575.5, x1 = 5675.5, y0 = 8080.5, y1 = 11170.5, z0 = 2600, z1 = 2700;
    const double want = 100 * (10920.498 - y0);
    for (const TPlacing& placing : kPlacings) {
        const TPlace at(placing);
        const auto wall = Prism({at(x1 - 0.001, 8080.498), at(x1 + 249.999, 8080.498), at(x1 + 249.999, 10920.498),
                                 at(x1 - 0.001, 10920.498)},
                                0, z1);
        // The three faces as rings (outward: left side -x, right side +x, bottom -z).
        const std::vector<TVRMLoop3d> faces = {
            {at(x0, y0, z0), at(x0, y0, z1), at(x0, y1, z1), at(x0, y1, z0)},
            {at(x1, y0, z0), at(x1, y1, z0), at(x1, y1, z1), at(x1, y0, z1)},
            {at(x0, y0, z0), at(x0, y1, z0), at(x1, y1, z0), at(x1, y0, z0)},
        };
        for (const char* form : {"whole", "triangles", "split"}) {
            SCOPED_TRACE(Name(placing) + ", faces " + form);
            TVRMPolyhedronShell3d shell;
            for (const TVRMLoop3d& f : faces) {
                if (form == std::string("whole")) {
                    shell.AddFace(TVRMFace3d::FromLoop(f));
                } else if (form == std::string("triangles")) {
                    shell.AddFace(TVRMFace3d::FromLoop({f[0], f[1], f[2]}));
                    shell.AddFace(TVRMFace3d::FromLoop({f[0], f[2], f[3]}));
                } else {  // two quads, a corner added midway on the first edge of each
                    const TVRMPoint3d m{(f[1].x + f[2].x) / 2, (f[1].y + f[2].y) / 2, (f[1].z + f[2].z) / 2};
                    const TVRMPoint3d n{(f[3].x + f[0].x) / 2, (f[3].y + f[0].y) / 2, (f[3].z + f[0].z) / 2};
                    shell.AddFace(TVRMFace3d::FromLoop({f[0], f[1], m, n}));
                    shell.AddFace(TVRMFace3d::FromLoop({n, m, f[2], f[3]}));
                }
            }
            const double removed = shell.Subtract(*wall, CVRMSuperpositionContact);
            EXPECT_NEAR(removed, want, 1e-9 * 3 * 309000);
            EXPECT_NEAR(shell.GetArea(), 3 * 309000 - want, 1e-9 * 3 * 309000);
        }
    }
}

// One prism less another set on it from 200 mm up, a corner of the other's plan off the middle
// of the first's long slanted edge by a hair, past the length tolerance or well past it: the
// difference takes the sliver in every placing, within 1e-9 of the volume.
TEST(PlaceSweep, APrismLessACornerOffItsEdgeTakesTheSliverInEveryPlacing)
{
    const double length = std::hypot(2000.0, 30.0);
    for (const double into : {0.6 * CVRMEpsilon, 1.1 * CVRMEpsilon, 2 * CVRMEpsilon, 3 * CVRMEpsilon, 0.01})
        for (const TPlacing& placing : kPlacings) {
            SCOPED_TRACE(Name(placing) + ", the corner " + std::to_string(into) + " in");
            const TPlace at(placing);
            const double mx = -into * 30 / length, my = 15 - into * 2000 / length;
            const auto a = Prism({at(-1000, -1000), at(1000, -1000), at(1000, 0), at(-1000, 30)}, 0, 1000);
            const auto b = Prism({at(1000, 0), at(1000, 1000), at(-1000, 1000), at(-1000, 30), at(mx, my)}, 200, 1200);
            const double volume = 2000.0 * 1015 * 1000, sliver = length * into / 2 * 800;
            TVRMPolyhedron3d rest = *a;
            ASSERT_TRUE(TVRMNewPolyBooleanOperator::BooleanOperate(rest, *b, CVRMBoolSubtract));
            EXPECT_NEAR(rest.GetVolume(), volume - sliver, 1e-9 * volume);
        }
}
