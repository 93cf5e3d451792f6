// Moving a slab's soffit along its normal: the sides follow it, the solid
// stays closed, and a sloped slab thickens square to its surface.
#include <gtest/gtest.h>

#include <cmath>

#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMMoveFace3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

TVRMMultiPolygon2d Square()
{
    TVRMMultiPolygon2d plan;
    plan.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}));
    return plan;
}

TEST(MoveFace3dTest, LevelSlabSoffitMovesDownOrUp)
{
    // 120 thick, top at 3000: the bottom is the last face.
    const auto slab = TVRMPolyhedron3d::CreatePrism(Square(), 2880, 120);
    const int bottom = slab->GetFaceCount() - 1;
    for (double d : {100.0, -40.0}) {
        SCOPED_TRACE(d);
        const auto moved = MoveFace(*slab, bottom, d);
        ASSERT_EQ(moved->GetFaceCount(), slab->GetFaceCount());
        EXPECT_NEAR(moved->GetBox().min.z, 2880 - d, 1e-9);
        EXPECT_NEAR(moved->GetBox().max.z, 3000, 1e-9);
        EXPECT_NEAR(moved->GetVolume(), 1e6 * (120 + d), 1e-3);
        EXPECT_NEAR(moved->GetFace(bottom).GetNormal().z, -1, 1e-12);
    }
    EXPECT_ANY_THROW(MoveFace(*slab, slab->GetFaceCount(), 10));
}

TEST(MoveFace3dTest, SlopedSlabThickensSquareToItsSurface)
{
    // The surface rises 1 in 4 along x; 150 thick square to it.
    const TVRMPlane3d top({-0.25, 0, 1}, {0, 0, 3000});
    const auto slab = TVRMPolyhedron3d::CreateOnPlane(Square(), top, 150);
    const int bottom = slab->GetFaceCount() - 1;
    const auto moved = MoveFace(*slab, bottom, 80);
    // The plan area times the vertical thickness, which grows by 80 / cos.
    const double cosine = 1 / std::sqrt(1 + 0.25 * 0.25);
    EXPECT_NEAR(moved->GetVolume() - slab->GetVolume(), 1e6 * 80 / cosine, 1.0);
    EXPECT_TRUE(moved->GetFace(bottom).GetNormal().IsEqualTo(slab->GetFace(bottom).GetNormal(), 1e-9));
}

}  // namespace
