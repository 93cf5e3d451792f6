#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Geometry3dTestUtils.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"

namespace {

using Ring = std::vector<std::pair<double, double>>;
const Ring kLShape{{0, 0}, {2000, 0}, {2000, 1000}, {1000, 1000}, {1000, 2000}, {0, 2000}};

// An upright facet 100 wide and 3000 high of a circle about (50, 500).
TVRMFace3d UprightFacet()
{
    TVRMFace3d facet = TVRMFace3d::FromLoop({{0, 0, 0}, {100, 0, 0}, {100, 0, 3000}, {0, 0, 3000}});
    TVRMFaceArc arc;
    arc.centre = {50, 500, 0};
    arc.radius = std::sqrt(50.0 * 50 + 500 * 500);
    arc.sweep = 2 * std::asin(50 / arc.radius);
    arc.chord = 100;
    facet.SetArc(arc);
    return facet;
}

// A piece of an upright facet keeps the facet's circle when it is cut from it level only, or
// when it is a strip of the facet's full width; a notch or a narrower piece does not.
TEST(Polyhedron3dTest, PiecesOfAFacetKeepItsCircleWhenCutLevelOrFullWidth)
{
    const TVRMFace3d facet = UprightFacet();
    struct Case {
        const char* name;
        TVRMLoop3d piece;
        bool keeps;
    };
    const std::vector<Case> cases = {
        {"the whole facet", {{0, 0, 0}, {100, 0, 0}, {100, 0, 3000}, {0, 0, 3000}}, true},
        {"the part under a level cut", {{0, 0, 0}, {100, 0, 0}, {100, 0, 2400}, {0, 0, 2400}}, true},
        {"a band between level cuts", {{0, 0, 1000}, {100, 0, 1000}, {100, 0, 2000}, {0, 0, 2000}}, true},
        {"a band reaching past the top", {{0, 0, 2000}, {100, 0, 2000}, {100, 0, 3500}, {0, 0, 3500}}, true},
        {"a strip cut aslant", {{0, 0, 0}, {100, 0, 0}, {100, 0, 1000}, {0, 0, 2000}}, true},
        {"a notch", {{0, 0, 0}, {100, 0, 0}, {100, 0, 1000}, {50, 0, 1000}, {50, 0, 3000}, {0, 0, 3000}}, false},
        {"half the width", {{0, 0, 0}, {50, 0, 0}, {50, 0, 3000}, {0, 0, 3000}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVRMFace3d piece = TVRMFace3d::FromLoop(c.piece);
        vrm3d::InheritArc(facet, piece);
        EXPECT_EQ(piece.GetArc().has_value(), c.keeps);
    }
}

// A copy of a facet shares its circle until one of them moves: the moved face's circle moves with
// it, the other's stays.
TEST(Polyhedron3dTest, AMovedFacetMovesItsCircleAlone)
{
    const TVRMFace3d facet = UprightFacet();
    TVRMFace3d moved = facet;
    moved.Move({10, -20, 300});
    ASSERT_TRUE(moved.GetArc() && facet.GetArc());
    EXPECT_EQ(moved.GetArc()->centre, (TVRMPoint3d{60, 480, 300}));
    EXPECT_EQ(facet.GetArc()->centre, (TVRMPoint3d{50, 500, 0}));
    EXPECT_EQ(moved.GetArc()->radius, facet.GetArc()->radius);
    EXPECT_EQ(moved.GetArea(), facet.GetArea());
}

// A plan face's arc segments go to a piece of the same area only: the face itself, or the face
// drawn from another corner.
TEST(Polyhedron3dTest, APlanFaceKeepsItsArcSegmentsOnlyWhole)
{
    const TVRMLoop3d outline{{0, 0, 0}, {1000, 0, 0}, {1000, 600, 0}, {0, 600, 0}};
    TVRMFace3d face = TVRMFace3d::FromLoop(outline);
    face.SetArcArea(1234.5);
    face.SetArcVolume(67.5);
    struct Case {
        const char* name;
        TVRMLoop3d piece;
        bool keeps;
    };
    const std::vector<Case> cases = {
        {"the same loop", outline, true},
        {"from another corner", {{1000, 600, 0}, {0, 600, 0}, {0, 0, 0}, {1000, 0, 0}}, true},
        {"a half", {{0, 0, 0}, {500, 0, 0}, {500, 600, 0}, {0, 600, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVRMFace3d piece = TVRMFace3d::FromLoop(c.piece);
        vrm3d::InheritArc(face, piece);
        EXPECT_EQ(piece.GetArcArea(), c.keeps ? 1234.5 : 0);
        EXPECT_EQ(piece.GetArcVolume(), c.keeps ? 67.5 : 0);
        EXPECT_FALSE(piece.GetArc().has_value());
    }
}

TEST(Polyhedron3dTest, BoxFaceOrderAndMeasures)
{
    auto box = Box(0, 0, 0, 1000, 1000, 3000);
    ASSERT_EQ(box->GetFaceCount(), 6);
    const TVRMVector3d normals[] = {{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(box->GetFace(i).GetNormal().IsEqualTo(normals[i], 1e-15)) << i;
        EXPECT_EQ(box->GetFace(i).GetTag(), i);
        EXPECT_TRUE(box->GetFace(i).IsRectangle());
    }
    EXPECT_DOUBLE_EQ(box->GetFace(4).GetPlane().GetBasePoint().z, 3000);
    EXPECT_DOUBLE_EQ(box->GetVolume(), 3e9);
    EXPECT_DOUBLE_EQ(box->GetFace(0).GetArea(), 3e6);
    EXPECT_DOUBLE_EQ(box->GetFace(0).GetLength(), 8000);
    EXPECT_EQ(box->GetVertexCount(), 8);
    EXPECT_TRUE(TVRMPolyhedron3d().GetVolume() == 0 && !TVRMPolyhedron3d().HasFaces());
}

TEST(Polyhedron3dTest, PrismsWithNotchesAndHoles)
{
    auto l = Prism({kLShape}, 0, 300);
    EXPECT_EQ(l->GetFaceCount(), 8);
    EXPECT_DOUBLE_EQ(l->GetVolume(), 3e6 * 300);
    EXPECT_DOUBLE_EQ(l->GetFace(6).GetArea(), 3e6);  // top n-2
    EXPECT_FALSE(l->GetFace(6).IsRectangle());

    auto holed =
        Prism({{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, {{400, 400}, {400, 600}, {600, 600}, {600, 400}}}, 0, 100);
    EXPECT_EQ(holed->GetFaceCount(), 10);
    EXPECT_DOUBLE_EQ(holed->GetVolume(), (1e6 - 4e4) * 100);
    const TVRMFace3d& top = holed->GetFace(8);
    EXPECT_EQ(top.GetLoopCount(), 2);
    TVRMPoint3d inside;
    ASSERT_TRUE(top.GetOnePointInLoop(inside));
    EXPECT_EQ(top.VertexPosition(inside), 0);
    EXPECT_EQ(top.VertexPosition({500, 500, 100}), -1);  // in the hole
    EXPECT_EQ(top.VertexPosition({400, 500, 100}), 1);
    EXPECT_EQ(top.VertexPosition({100, 100, 101}), -1);  // off the plane
    EXPECT_EQ(holed->VertexPosition({200, 200, 50}), 0);
    EXPECT_EQ(holed->VertexPosition({500, 500, 50}), 2);
    EXPECT_EQ(holed->VertexPosition({1000, 500, 50}), 1);
    EXPECT_EQ(holed->VertexPosition({1000.0005, 500, 50}), 1);
    EXPECT_EQ(holed->VertexPosition({1200, 500, 50}), 2);
}

TEST(Polyhedron3dTest, ExtrusionCapsAndSides)
{
    // On a plane by a thickness: extruded against the plane normal, cap on the plane n-2.
    const TVRMLoop3d ring{{0, 0, 3000}, {1000, 0, 3000}, {1000, 1000, 3000}, {0, 1000, 3000}};
    auto slab = TVRMPolyhedron3d::CreateExtrusion({ring}, {0, 0, 1}, {0, 0, -120}, true);
    ASSERT_EQ(slab->GetFaceCount(), 6);
    EXPECT_DOUBLE_EQ(slab->GetVolume(), 1.2e8);
    EXPECT_EQ(slab->GetFace(4).GetNormal(), (TVRMVector3d{0, 0, 1}));
    EXPECT_DOUBLE_EQ(slab->GetFace(4).GetLoop(0)[0].z, 3000);
    EXPECT_DOUBLE_EQ(slab->GetBox().min.z, 2880);
    // Side faces still follow the ring's edges and face outward.
    EXPECT_TRUE(slab->GetFace(0).GetNormal().IsEqualTo({0, -1, 0}, 1e-15));

    // Prism on a sloped plane keeps the volume area x thickness.
    const TVRMVector3d n = TVRMVector3d{-0.1, 0, 1}.Unit();
    TVRMLoop3d sloped;
    for (auto [x, y] : Ring{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}})
        sloped.push_back({x, y, 3000 + 0.1 * x});
    auto onSlope = TVRMPolyhedron3d::CreateExtrusion({sloped}, n, n * -120, true);
    EXPECT_NEAR(onSlope->GetVolume(), 1e6 * std::sqrt(1.01) * 120, 1e-6);

    EXPECT_FALSE(TVRMPolyhedron3d::CreateExtrusion({ring}, {0, 0, 1}, {100, 0, 0}, true)->HasFaces());
}

TEST(Polyhedron3dTest, LoftKeepsTopSecondToLast)
{
    // Frustum: 1000 square bottom, 2000 square top (slopes of 500 per side), 1000 high.
    const TVRMLoop3d bottom{{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}};
    const TVRMLoop3d top{{-500, -500, 1000}, {1500, -500, 1000}, {1500, 1500, 1000}, {-500, 1500, 1000}};
    auto frustum = TVRMPolyhedron3d::CreateLoft(bottom, top);
    ASSERT_EQ(frustum->GetFaceCount(), 6);
    EXPECT_EQ(frustum->GetFace(4).GetNormal(), (TVRMVector3d{0, 0, 1}));
    EXPECT_DOUBLE_EQ(frustum->GetFace(4).GetArea(), 4e6);
    const double h = 1000, a1 = 1e6, a2 = 4e6;
    EXPECT_NEAR(frustum->GetVolume(), h / 3 * (a1 + a2 + std::sqrt(a1 * a2)), 1e-3);
}

TEST(Polyhedron3dTest, CloneKeepsOrderAndData)
{
    auto l = Prism({kLShape}, 0, 300);
    l->SetData({1, 2, 3});
    l->ExchangeFace(0, 6);
    auto copy = l->Clone();
    ASSERT_EQ(copy->GetFaceCount(), l->GetFaceCount());
    for (int i = 0; i < l->GetFaceCount(); ++i)
        EXPECT_EQ(copy->GetFace(i).GetTag(), l->GetFace(i).GetTag());
    EXPECT_EQ(copy->GetFace(0).GetTag(), 6);
    EXPECT_EQ(copy->GetData(), (std::vector<int32_t>{1, 2, 3}));
    copy->Move({0, 0, 100});
    EXPECT_DOUBLE_EQ(copy->GetBox().min.z, 100);
    EXPECT_DOUBLE_EQ(l->GetBox().min.z, 0);
    copy->Negate();
    EXPECT_DOUBLE_EQ(copy->GetVolume(), -l->GetVolume());
}

TEST(Polyhedron3dTest, IntersectantCountsTouching)
{
    auto a = Box(0, 0, 0, 1000, 1000, 1000);
    struct Case {
        TVRMBox3d b;
        bool meets;
    };
    const Case cases[] = {
        {{{500, 500, 500}, {1500, 1500, 1500}}, true},     // overlap
        {{{1000, 0, 0}, {2000, 1000, 1000}}, true},        // shared face
        {{{1000, 1000, 1000}, {2000, 2000, 2000}}, true},  // shared vertex
        {{{1001, 0, 0}, {2000, 1000, 1000}}, false},       // apart
        {{{200, 200, 200}, {300, 300, 300}}, true},        // nested
        {{{-100, 400, 1000}, {1100, 600, 1100}}, true},    // crossing edges on a shared plane
    };
    for (const auto& c : cases) {
        auto b = TVRMPolyhedron3d::CreateBox(c.b);
        EXPECT_EQ(IsIntersectant(*a, *b), c.meets) << c.b.min.x << "," << c.b.min.z;
        EXPECT_EQ(IsIntersectant(*b, *a), c.meets);
    }
    // Crossed bars touching along a square where neither has a vertex inside the other.
    auto bar1 = Box(0, 1000, 0, 3000, 2000, 1000);
    auto bar2 = Box(1000, 0, 1000, 2000, 3000, 2000);
    EXPECT_TRUE(IsIntersectant(*bar1, *bar2));
    EXPECT_FALSE(IsIntersectant(*bar1, TVRMPolyhedron3d()));
    // A round column (radius 200, faceted every 5 degrees: each corner met at three faces)
    // beside the box: its corner at 180 degrees on the box's face, the column 1 mm off, the
    // column reaching into the box, the box inside the column.
    const struct {
        double x;
        double radius;
        bool meets;
    } round[] = {{1200, 200, true}, {1201, 200, false}, {1100, 200, true}, {500, 2000, true}};
    for (const auto& c : round) {
        TVRMMultiPolygon2d plan;
        plan.Add(TVRMPolygon2d::CreateCircle({c.x, 500}, c.radius));
        const auto column = TVRMPolyhedron3d::CreatePrism(plan, -500, 3000);
        EXPECT_EQ(IsIntersectant(*a, *column), c.meets) << c.x << ", " << c.radius;
        EXPECT_EQ(IsIntersectant(*column, *a), c.meets) << c.x << ", " << c.radius;
    }
}

// Crossed bars, neither with a corner in the other, the upper `gap` above the lower, or one
// standing `gap` beside the lower's end: they meet only where edges of one cross or lie on faces
// of the other, within the tolerance (the edges near enough lie beyond the other's box by less).
TEST(Polyhedron3dTest, IntersectantCrossedBarsByGap)
{
    const double tol = CVRMPlaneEpsilon;
    const struct {
        double gap;
        bool meets;
    } cases[] = {{-1, true},         {-tol / 2, true}, {0, true},        {tol / 2, true},
                 {1.5 * tol, false}, {3 * tol, false}, {5 * tol, false}, {10, false}};
    auto lower = Box(0, 1000, 0, 3000, 2000, 1000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gap);
        auto upper = Box(1000, 0, 1000 + c.gap, 2000, 3000, 2000 + c.gap);
        EXPECT_EQ(IsIntersectant(*lower, *upper), c.meets);
        EXPECT_EQ(IsIntersectant(*upper, *lower), c.meets);
        auto beside = Box(3000 + c.gap, 0, 400, 4000 + c.gap, 3000, 600);
        EXPECT_EQ(IsIntersectant(*lower, *beside), c.meets);
        EXPECT_EQ(IsIntersectant(*beside, *lower), c.meets);
    }
}

// A round column of many facets keeps its face planes with how far its corners reach in front
// of each (its cache): whether another solid meets it is then told by the planes where a corner
// lies clearly inside or clearly off it, and by its faces near its surface. Each answer is the
// one the same faces give without the cache: probes (10 mm blocks square to a facet) inside it,
// in it or off it within the tolerance and just beyond, above its top; and, for a column with a
// slot cut in from its side, probes in the slot (inside the planes' hull, outside the column)
// and beside it (inside the column, in front of the slot's far side); a plate that only a corner
// of the column's rim lies in (the column's corners, kept once each with its cache, tested there).
TEST(Polyhedron3dTest, IntersectantRoundColumnByItsPlanesAsByItsFaces)
{
    TVRMMultiPolygon2d plan;
    plan.Add(TVRMPolygon2d::CreateCircle({0, 0}, 300));
    const auto column = TVRMPolyhedron3d::CreatePrism(plan, 0, 3000);
    TVRMMultiPolygon2d slot;
    slot.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{-400, -50}, {0, -50}, {0, 50}, {-400, 50}}));
    const auto slotted = TVRMPolyhedron3d::CreatePrism(*TVRMIntersectFunc2d::SubPolygon(plan, slot), 0, 3000);
    // The facet whose outward normal runs at 2.5 degrees (facets every 5 degrees from 0).
    const double a = CVRMArcFacetAngle / 2;
    const TVRMVector3d u{std::cos(a), std::sin(a), 0}, v{-std::sin(a), std::cos(a), 0};
    const double facet = 300 * std::cos(a);
    // A block whose side nearest the column lies `off` in front of that facet (behind it when
    // negative), reaching 10 mm away from the column (or into it when `inward`), z from z0 to z1.
    const auto probe = [&](double off, bool inward, double z0, double z1) {
        const TVRMVector3d n = inward ? u * -10.0 : u * 10.0;
        const TVRMPoint3d p = TVRMPoint3d{0, 0, 0} + u * (facet + off);
        std::vector<TVRMPoint2d> ring{{p.x - 5 * v.x, p.y - 5 * v.y},
                                      {p.x + 5 * v.x, p.y + 5 * v.y},
                                      {p.x + 5 * v.x + n.x, p.y + 5 * v.y + n.y},
                                      {p.x - 5 * v.x + n.x, p.y - 5 * v.y + n.y}};
        if (inward)
            std::reverse(ring.begin(), ring.end());
        TVRMMultiPolygon2d square;
        square.Add(TVRMPolygon2d(ring));
        return TVRMPolyhedron3d::CreatePrism(square, z0, z1 - z0);
    };
    const double tol = CVRMPlaneEpsilon;
    const struct {
        const char* what;
        const TVRMPolyhedron3d* solid;
        std::unique_ptr<TVRMPolyhedron3d> other;
        bool meets;
    } cases[] = {
        {"deep inside", column.get(), probe(-50, true, 1000, 1010), true},
        {"inside, three tolerances deep", column.get(), probe(-3 * tol, true, 1000, 1010), true},
        {"in the surface, half a tolerance deep", column.get(), probe(-tol / 2, true, 1000, 1010), true},
        {"off the surface by half a tolerance", column.get(), probe(tol / 2, false, 1000, 1010), true},
        {"off the surface by three tolerances", column.get(), probe(3 * tol, false, 1000, 1010), false},
        {"off the surface by 1 mm", column.get(), probe(1, false, 1000, 1010), false},
        {"on the top within the tolerance", column.get(), probe(-50, true, 3000 + tol / 2, 3010), true},
        {"above the top by 1 mm", column.get(), probe(-50, true, 3001, 3010), false},
        {"in the slot", slotted.get(), Box(-200, -20, 1000, -150, 20, 1100), false},
        {"in the slot, on its side", slotted.get(), Box(-200, 0, 1000, -150, 50, 1100), true},
        {"beside the slot, in front of its far side", slotted.get(), Box(-200, -220, 1000, -150, -180, 1100), true},
        {"in the column's middle", slotted.get(), Box(100, -20, 1000, 150, 20, 1100), true},
        // A plate whose corners all lie off the column, the column's rim corner at 0 degrees in it.
        {"a rim corner in a plate", column.get(), Box(300 - 1e-4, -1, 3000 - 1e-4, 310, 1, 3010), true},
        {"a plate beside the rim corner", column.get(), Box(300 + 1, -1, 3000 - 1e-4, 310, 1, 3010), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TVRMPolyhedron3d faces(c.solid->GetFaces());  // the same faces, without the cache
        EXPECT_EQ(IsIntersectant(*c.other, *c.solid), c.meets);
        EXPECT_EQ(IsIntersectant(*c.solid, *c.other), c.meets);
        EXPECT_EQ(IsIntersectant(*c.other, faces), c.meets);
        EXPECT_EQ(IsIntersectant(faces, *c.other), c.meets);
    }
}

// Solids that meet only where an edge of one crosses a face of the other (no corner of either in
// the other): a thin bar past a round column, square to the diagonal where a corner of its rim
// stands, `off` clear of that corner. Its edges cross the planes of many facets off the facets
// (those facets passed over by the box of their corners), and the column's upright edge there
// meets the bar's side within the tolerance or not.
TEST(Polyhedron3dTest, IntersectantByEdgesAcrossFaces)
{
    TVRMMultiPolygon2d plan;
    plan.Add(TVRMPolygon2d::CreateCircle({0, 0}, 300));
    const auto column = TVRMPolyhedron3d::CreatePrism(plan, 0, 3000);
    const TVRMVector3d u{std::sqrt(0.5), std::sqrt(0.5), 0}, v{-std::sqrt(0.5), std::sqrt(0.5), 0};
    const auto bar = [&](double off) {
        const TVRMPoint3d p = TVRMPoint3d{0, 0, 0} + u * (300 + off);
        const TVRMPoint3d q = p + u * 10.0;
        TVRMMultiPolygon2d ring;
        ring.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{p.x - 400 * v.x, p.y - 400 * v.y},
                                                        {q.x - 400 * v.x, q.y - 400 * v.y},
                                                        {q.x + 400 * v.x, q.y + 400 * v.y},
                                                        {p.x + 400 * v.x, p.y + 400 * v.y}}));
        return TVRMPolyhedron3d::CreatePrism(ring, 1000, 10);
    };
    const double tol = CVRMPlaneEpsilon;
    const struct {
        double off;
        bool meets;
    } cases[] = {{-20, true}, {-tol / 2, true}, {tol / 2, true}, {3 * tol, false}, {1, false}, {5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.off);
        const auto other = bar(c.off);
        const TVRMPolyhedron3d faces(column->GetFaces());  // the same faces, without the cache
        EXPECT_EQ(IsIntersectant(*other, *column), c.meets);
        EXPECT_EQ(IsIntersectant(*column, *other), c.meets);
        EXPECT_EQ(IsIntersectant(*other, faces), c.meets);
        EXPECT_EQ(IsIntersectant(faces, *other), c.meets);
    }
}

// A face of many corners that is not quite flat (one corner of a round column's top raised, as a
// converted model can give it) lies partly behind the plane fitted to it: a block just above the
// flat part of that top, under the fitted plane, is off the column, with its cache or without.
TEST(Polyhedron3dTest, IntersectantByPlanesOfAFaceNotQuiteFlat)
{
    TVRMMultiPolygon2d plan;
    plan.Add(TVRMPolygon2d::CreateCircle({0, 0}, 300));
    const auto column = TVRMPolyhedron3d::CreatePrism(plan, 0, 3000);
    // The top's corner farthest from its first one, raised by 30 mm.
    const TVRMFace3d* top = nullptr;
    for (const TVRMFace3d& f : column->GetFaces())
        if (f.GetNormal().z > 0.5)
            top = &f;
    ASSERT_NE(top, nullptr);
    const TVRMLoop3d& rim = top->GetLoop(0);
    const TVRMPoint3d first = rim[0], raised = rim[rim.size() / 2];
    std::vector<TVRMFace3d> faces;
    for (const TVRMFace3d& f : column->GetFaces()) {
        TVRMLoop3d loop = f.GetLoop(0);
        bool moved = false;
        for (TVRMPoint3d& p : loop)
            if (p.x == raised.x && p.y == raised.y && p.z == raised.z)
                p.z += 30, moved = true;
        faces.push_back(moved ? TVRMFace3d::FromLoop(std::move(loop), f.GetTag()) : f);
    }
    TVRMPolyhedron3d warped(faces);
    warped.KeepBooleanFindings();
    const TVRMPolyhedron3d plain(faces);  // the same faces, without the cache
    // Between the first corner and the middle: the top is flat there (its triangles from the first
    // corner that do not reach the raised one), the fitted plane above it.
    const double x = first.x / 2 + 20, y = first.y / 2 + 60;
    const auto block = Box(x - 1, y - 1, 3000.01, x + 1, y + 1, 3000.02);
    for (const TVRMFace3d& f : warped.GetFaces()) {
        if (f.GetNormal().z > 0.5) {
            ASSERT_LT(f.GetPlane().GetDistance({x, y, 3000.02}), -0.01);
        }
    }
    EXPECT_FALSE(IsIntersectant(*block, plain));
    EXPECT_FALSE(IsIntersectant(*block, warped));
    EXPECT_FALSE(IsIntersectant(warped, *block));
}

// A point and its position to a solid.
struct TPositionCase {
    const char* what;
    const TVRMPolyhedron3d* solid;
    TVRMPoint3d p;
    int position;  // 0 inside, 1 on, 2 off
};

// A point's position to a solid of few faces is told by the face planes where they settle it
// (clearly behind them all, or clearly in front of one beyond every corner), else by the faces:
// the answers are those of the faces alone. An L-shaped prism (its notch inside the planes' hull)
// and a box with a hole through it; points inside, within the tolerance of a face or just beyond,
// in the notch and in the hole; and blocks with a corner at such points.
TEST(Polyhedron3dTest, PositionInAFewFacedSolidByItsPlanes)
{
    const auto l = Prism({kLShape}, 0, 300);
    const auto holed =
        Prism({{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, {{400, 400}, {400, 600}, {600, 600}, {600, 400}}}, 0, 100);
    const double tol = CVRMPlaneEpsilon;
    const TPositionCase cases[] = {
        {"deep inside", l.get(), {500, 500, 150}, 0},
        {"inside, three tolerances deep", l.get(), {3 * tol, 500, 150}, 0},
        {"inside, five tolerances deep", l.get(), {5 * tol, 500, 150}, 0},
        {"in the surface, half a tolerance deep", l.get(), {tol / 2, 500, 150}, 1},
        {"off the surface by half a tolerance", l.get(), {-tol / 2, 500, 150}, 1},
        {"off the surface by three tolerances", l.get(), {-3 * tol, 500, 150}, 2},
        {"off the surface by five tolerances", l.get(), {-5 * tol, 500, 150}, 2},
        {"above the top by five tolerances", l.get(), {500, 500, 300 + 5 * tol}, 2},
        {"in the notch", l.get(), {1500, 1500, 150}, 2},
        {"in the notch, five tolerances off its side", l.get(), {1000 + 5 * tol, 1500, 150}, 2},
        {"on the notch's side", l.get(), {1000, 1500, 150}, 1},
        {"beside the notch, five tolerances in", l.get(), {1000 - 5 * tol, 1500, 150}, 0},
        {"in the hole", holed.get(), {500, 500, 50}, 2},
        {"in the hole, on its side", holed.get(), {400, 500, 50}, 1},
        {"beside the hole", holed.get(), {200, 200, 50}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.solid->VertexPosition(c.p, tol), c.position);
    }
    const struct {
        const char* what;
        const TVRMPolyhedron3d* solid;
        std::unique_ptr<TVRMPolyhedron3d> block;
        bool meets;
    } blocks[] = {
        {"inside", l.get(), Box(400, 400, 100, 600, 600, 200), true},
        {"three tolerances into a side", l.get(), Box(-10, 400, 100, 3 * tol, 600, 200), true},
        {"off a side by half a tolerance", l.get(), Box(-10, 400, 100, -tol / 2, 600, 200), true},
        {"off a side by five tolerances", l.get(), Box(-10, 400, 100, -5 * tol, 600, 200), false},
        {"in the notch", l.get(), Box(1400, 1400, 100, 1600, 1600, 200), false},
        {"in the hole", holed.get(), Box(450, 450, 20, 550, 550, 80), false},
        {"across the hole's side", holed.get(), Box(350, 450, 20, 450, 550, 80), true},
    };
    for (const auto& c : blocks) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IsIntersectant(*c.block, *c.solid), c.meets);
        EXPECT_EQ(IsIntersectant(*c.solid, *c.block), c.meets);
    }
}

// A distance from a face plane that is not a number settles nothing: not behind that plane nor in
// front of it, the point is told by the other planes where they settle it, else by the faces. A
// box (its few planes) and a round column (its many planes kept in its cache), each with the plane
// of one side face lost (not a number), and a point not a number in each as built (the faces,
// compared with nothing, find it on them): the answers are those of the faces.
TEST(Polyhedron3dTest, PositionByPlanesWhereADistanceIsNotANumber)
{
    const double tol = CVRMPlaneEpsilon, nan = std::nan("");
    // The solid (with its cache) and a copy with the plane of its side face facing -x lost.
    const auto spoiled = [tol, nan](TVRMPolyhedron3d& solid, TVRMPoint3d& outside, TVRMPoint3d& inside) {
        solid.KeepBooleanFindings();
        std::vector<TVRMFace3d> faces = solid.GetFaces();
        for (TVRMFace3d& f : faces)
            if (f.GetNormal().x < -0.9) {
                // The face's middle, five tolerances off it on either side.
                TVRMPoint3d middle{0, 0, 0};
                for (const TVRMPoint3d& v : f.GetLoop(0))
                    middle += v / static_cast<double>(f.GetLoop(0).size());
                outside = middle + f.GetNormal() * (5 * tol);
                inside = middle - f.GetNormal() * (5 * tol);
                f = TVRMFace3d(TVRMPlane3d({nan, nan, nan}, f.GetPlane().GetBasePoint()), f.GetLoops(), f.GetTag());
                break;
            }
        auto made = std::make_unique<TVRMPolyhedron3d>(std::move(faces));
        made->KeepBooleanFindings();
        return made;
    };
    TVRMMultiPolygon2d plan;
    plan.Add(TVRMPolygon2d::CreateCircle({0, 0}, 300));
    TVRMPoint3d boxOut, boxIn, columnOut, columnIn;
    const auto built = Box(0, 0, 0, 1000, 1000, 1000);
    const auto builtColumn = TVRMPolyhedron3d::CreatePrism(plan, 0, 3000);
    const auto box = spoiled(*built, boxOut, boxIn);
    const auto column = spoiled(*builtColumn, columnOut, columnIn);
    ASSERT_LE(box->GetFaceCount(), 20);
    ASSERT_GT(column->GetFaceCount(), 20);
    const auto lost = [](const TVRMPolyhedron3d& s) {
        return std::count_if(s.GetFaces().begin(), s.GetFaces().end(),
                             [](const TVRMFace3d& f) { return std::isnan(f.GetNormal().x); });
    };
    ASSERT_EQ(lost(*box), 1);
    ASSERT_EQ(lost(*column), 1);
    const TPositionCase cases[] = {
        {"box: deep inside", box.get(), {500, 500, 500}, 0},
        {"box: five tolerances inside the lost plane's face", box.get(), boxIn, 0},
        {"box: five tolerances outside the lost plane's face", box.get(), boxOut, 2},
        {"box: above the top", box.get(), {500, 500, 1000 + 5 * tol}, 2},
        {"box: a point not a number", built.get(), {nan, 500, 500}, 1},
        {"column: deep inside", column.get(), {0, 0, 1500}, 0},
        {"column: five tolerances inside the lost plane's face", column.get(), columnIn, 0},
        {"column: five tolerances outside the lost plane's face", column.get(), columnOut, 2},
        {"column: above the top", column.get(), {0, 0, 3000 + 5 * tol}, 2},
        {"column: a point not a number", builtColumn.get(), {nan, 0, 1500}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.solid->VertexPosition(c.p, tol), c.position);
        EXPECT_EQ(vrm3d::InOrOnSolid(*c.solid, c.solid->GetBox(), c.p, tol), c.position != 2);
    }
}

// A round column's planes are told by the faces of the solid that asks, with the reach its cache
// keeps: a copy shares the cache and answers as the column did once the column is gone, points
// and blocks in the corners of the column's box (off its facets) included.
TEST(Polyhedron3dTest, PositionByPlanesOfACopyOnceTheSolidIsGone)
{
    const double tol = CVRMPlaneEpsilon;
    TVRMMultiPolygon2d circle;
    circle.Add(TVRMPolygon2d::CreateCircle({0, 0}, 300));
    auto column = TVRMPolyhedron3d::CreatePrism(circle, 0, 3000);
    ASSERT_GT(column->GetFaceCount(), 20);
    const struct {
        const char* what;
        TVRMPoint3d p;
        bool inOrOn;
    } points[] = {
        {"on the axis", {0, 0, 1500}, true},
        {"near the side", {250, 0, 1500}, true},
        {"in a corner of the box", {290, 290, 1500}, false},
        {"above the top", {0, 0, 3000 + 5 * tol}, false},
    };
    for (const auto& c : points) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vrm3d::InOrOnSolid(*column, column->GetBox(), c.p, tol), c.inOrOn);
    }
    const auto copy = column->Clone();
    column.reset();
    for (const auto& c : points) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vrm3d::InOrOnSolid(*copy, copy->GetBox(), c.p, tol), c.inOrOn);
    }
    EXPECT_TRUE(IsIntersectant(*Box(-50, -50, 1000, 50, 50, 1100), *copy));
    EXPECT_FALSE(IsIntersectant(*Box(280, 280, 1000, 295, 295, 1100), *copy));
}

// A solid that keeps a cache keeps its volume and measure there once asked for, whichever is
// asked first (a solid read as its faces takes both in one pass): the numbers of its faces, the
// same on a copy, and worked out again once the faces change.
TEST(Polyhedron3dTest, KeptVolumeAndMeasureAreThoseOfTheFaces)
{
    TVRMMultiPolygon2d circle;
    circle.Add(TVRMPolygon2d::CreateCircle({100, 200}, 300));
    const auto column = TVRMPolyhedron3d::CreatePrism(circle, -500, 3000);
    const auto box = Box(0, 0, 0, 1000, 2000, 500);
    const auto readAsFaces = [](const TVRMPolyhedron3d& solid) {
        auto read = std::make_unique<TVRMPolyhedron3d>(solid.GetFaces());
        read->KeepBooleanFindings();
        return read;
    };
    struct Case {
        const char* name;
        std::unique_ptr<TVRMPolyhedron3d> solid;
        bool volumeFirst;
    };
    Case cases[] = {
        {"a round column built (its measure given)", column->Clone(), true},
        {"a box read as its faces, volume first", readAsFaces(*box), true},
        {"a box read as its faces, box first", readAsFaces(*box), false},
        {"a round column read as its faces, volume first", readAsFaces(*column), true},
        {"a round column read as its faces, box first", readAsFaces(*column), false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVRMPolyhedron3d& solid = *c.solid;
        const auto expectFacesNumbers = [&solid](bool volumeFirst) {
            const TVRMPolyhedron3d plain(solid.GetFaces());  // the same faces, without a cache
            const TVRMBox3d box = plain.GetBox();
            const vrm3d::TPlanarMeasure measure = vrm3d::PlanarMeasure(plain);
            const auto copy = solid.Clone();
            const TVRMPolyhedron3d* const both[] = {&solid, copy.get()};
            for (const TVRMPolyhedron3d* s : both) {
                if (volumeFirst) {
                    EXPECT_EQ(s->GetVolume(), plain.GetVolume());
                }
                const TVRMBox3d kept = s->GetBox();
                EXPECT_EQ(kept.min, box.min);
                EXPECT_EQ(kept.max, box.max);
                const vrm3d::TPlanarMeasure m = vrm3d::MeasureOf(*s);
                EXPECT_EQ(m.volume, measure.volume);
                EXPECT_EQ(m.area, measure.area);
                EXPECT_EQ(s->GetVolume(), plain.GetVolume());
            }
        };
        expectFacesNumbers(c.volumeFirst);
        solid.Move({10, -20, 30});
        expectFacesNumbers(!c.volumeFirst);
    }
}

// The measure of a solid's faces, face by face: each face's area vector (GetAreaVector) summed
// as the measure sums it, the box of the corners in their order. Bits, not values: the measure
// must give these doubles (a zero's sign and a number that is not one included) however it walks
// a face.
TEST(Polyhedron3dTest, MeasureOfTheFacesIsTheirOwnNumbers)
{
    const auto bits = [](double v) { return std::bit_cast<uint64_t>(v); };
    TVRMMultiPolygon2d circle;
    circle.Add(TVRMPolygon2d::CreateCircle({100, 200}, 300));
    TVRMMultiPolygon2d holed;
    holed.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{0, 0}, {3000, 0}, {3000, 2000}, {0, 2000}}));
    holed.Add(TVRMPolygon2d(std::vector<TVRMPoint2d>{{1000, 500}, {1000, 1500}, {2000, 1500}, {2000, 500}}));
    // A level ring of many corners at z 0 given partly as -0, partly as +0; another with a corner
    // not a number, one with a corner off the level, and one whose level is infinite.
    const auto levelRing = [](double z, double other, size_t odd) {
        TVRMLoop3d ring;
        for (int i = 0; i < 8; ++i) {
            const double a = 2 * CVRMPi * i / 8;
            ring.push_back({1000 * std::cos(a), 1000 * std::sin(a), static_cast<size_t>(i) == odd ? other : z});
        }
        return ring;
    };
    const auto oneFace = [](TVRMLoop3d ring) {
        const TVRMPlane3d plane({0, 0, 1}, ring[0]);
        std::vector<TVRMFace3d> faces;
        faces.push_back(TVRMFace3d(plane, {std::move(ring)}));
        return std::make_unique<TVRMPolyhedron3d>(std::move(faces));
    };
    TVRMLoop3d infinite = levelRing(0, 0, 9);
    infinite[5].x = HUGE_VAL;
    struct Case {
        const char* name;
        std::unique_ptr<TVRMPolyhedron3d> solid;
    };
    Case cases[] = {
        {"a round column", TVRMPolyhedron3d::CreatePrism(circle, -500, 3000)},
        {"a slab with an opening", TVRMPolyhedron3d::CreatePrism(holed, 2880, 120)},
        {"a leaning slab of many corners",
         TVRMPolyhedron3d::CreateOnPlane(circle, TVRMPlane3d({-0.25, 0, 1}, {0, 0, 3000}), 150)},
        {"a level ring at -0 and +0", oneFace(levelRing(-0.0, 0.0, 3))},
        {"a level ring with a corner at infinity", oneFace(infinite)},
        {"a level ring at infinity", oneFace(levelRing(HUGE_VAL, HUGE_VAL, 9))},
        {"a ring with a corner off its level", oneFace(levelRing(0, 1e-7, 5))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TVRMFace3d>& faces = c.solid->GetFaces();
        ASSERT_FALSE(faces.empty());
        const TVRMPoint3d origin = faces[0].GetLoop(0)[0];
        double volume = 0, area = 0;
        TVRMPoint3d lo = origin, hi = origin;
        for (const TVRMFace3d& f : faces) {
            const TVRMVector3d n = f.GetAreaVector();
            volume += (f.GetLoop(0)[0] - origin).InnerProduct(n) / 3;
            area += n.Length();
            for (const TVRMLoop3d& l : f.GetLoops())
                for (const TVRMPoint3d& p : l) {
                    lo.x = std::min(lo.x, p.x), lo.y = std::min(lo.y, p.y), lo.z = std::min(lo.z, p.z);
                    hi.x = std::max(hi.x, p.x), hi.y = std::max(hi.y, p.y), hi.z = std::max(hi.z, p.z);
                }
        }
        const vrm3d::TPlanarMeasure m = vrm3d::PlanarMeasure(TVRMPolyhedron3d(faces));
        EXPECT_EQ(bits(m.volume), bits(volume));
        EXPECT_EQ(bits(m.area), bits(area));
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(bits(m.box.min[k]), bits(lo[k]));
            EXPECT_EQ(bits(m.box.max[k]), bits(hi[k]));
        }
    }
}

TEST(Polyhedron3dTest, KeptBoxGoesWithEveryChangeOfTheFaces)
{
    // Solids given by their faces (no cache): the box is kept once asked for.
    const auto plainOf = [](const TVRMPolyhedron3d& solid) { return TVRMPolyhedron3d(solid.GetFaces()); };
    const TVRMPolyhedron3d far = plainOf(*Box(5000, 0, 0, 6000, 1000, 1000));
    far.GetBox();
    struct Case {
        const char* name;
        std::function<void(TVRMPolyhedron3d&)> change;
    };
    const Case cases[] = {
        {"moved",
         [](TVRMPolyhedron3d& s) {
             s.Move({10, -20, 30});
         }},
        {"a face added", [&far](TVRMPolyhedron3d& s) { s.AddFace(far.GetFace(0)); }},
        {"a face written",
         [](TVRMPolyhedron3d& s) {
             s.GetFace(4).Move({0, 0, 100});
         }},
        {"the faces written", [&far](TVRMPolyhedron3d& s) { vrm3d::FacesOf(s).push_back(far.GetFace(1)); }},
        {"a face deleted, another written",
         [](TVRMPolyhedron3d& s) {
             s.DeleteFace(0), s.GetFace(0).Move({0, 0, -50});
         }},
        {"cleared", [](TVRMPolyhedron3d& s) { s.Clear(); }},
        {"copied over", [&far](TVRMPolyhedron3d& s) { s = far; }},
        {"moved over", [&far](TVRMPolyhedron3d& s) { s = TVRMPolyhedron3d(far); }},
        {"replaced by new faces", [&far](TVRMPolyhedron3d& s) { s = TVRMPolyhedron3d(far.GetFaces()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TVRMPolyhedron3d solid = plainOf(*Box(0, 0, 0, 1000, 2000, 500));
        const TVRMBox3d before = solid.GetBox();
        const TVRMPolyhedron3d copy = solid;  // keeps the box as it was
        c.change(solid);
        const TVRMBox3d after = solid.GetBox();
        const TVRMBox3d faces = plainOf(solid).GetBox();
        EXPECT_EQ(after.min, faces.min);
        EXPECT_EQ(after.max, faces.max);
        EXPECT_FALSE(after.min == before.min && after.max == before.max);
        EXPECT_EQ(copy.GetBox().min, before.min);
        EXPECT_EQ(copy.GetBox().max, before.max);
    }
}

TEST(Polyhedron3dTest, MergeFaceJoinsCoplanarPieces)
{
    auto box = Box(0, 0, 0, 1000, 1000, 1000);
    // Split the top into two rectangles.
    TVRMPolyhedron3d split;
    for (int i = 0; i < 4; ++i)
        split.AddFace(box->GetFace(i));
    split.AddFace(TVRMFace3d::FromLoop({{0, 0, 1000}, {400, 0, 1000}, {400, 1000, 1000}, {0, 1000, 1000}}, 4));
    split.AddFace(TVRMFace3d::FromLoop({{400, 0, 1000}, {1000, 0, 1000}, {1000, 1000, 1000}, {400, 1000, 1000}}, 4));
    split.AddFace(box->GetFace(5));
    ASSERT_EQ(split.GetFaceCount(), 7);
    EXPECT_EQ(split.MergeFace(TVRMPlane3d({0, 0, 1}, {0, 0, 1000})), 4);
    ASSERT_EQ(split.GetFaceCount(), 6);
    EXPECT_EQ(split.GetFace(4).GetLoop(0).size(), 4u);
    EXPECT_DOUBLE_EQ(split.GetFace(4).GetArea(), 1e6);
    EXPECT_EQ(split.MergeFace(TVRMPlane3d({0, 0, -1}, {0, 0, 1000})), -1);
}

TEST(Polyhedron3dTest, DivideUpSeparatesBodiesAndKeepsCavities)
{
    TVRMPolyhedron3d two;
    auto first = Box(0, 0, 0, 100, 100, 100), second = Box(500, 0, 0, 600, 100, 100);
    for (const auto* body : {first.get(), second.get()})
        for (const auto& f : body->GetFaces())
            two.AddFace(f);
    // A cavity inside the first body.
    auto cavity = Box(25, 25, 25, 75, 75, 75);
    cavity->Negate();
    for (const auto& f : cavity->GetFaces())
        two.AddFace(f);
    auto parts = two.DivideUp();
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_DOUBLE_EQ(parts[0]->GetVolume() + parts[1]->GetVolume(), 2e6 - 125000);
    EXPECT_EQ(parts[0]->GetFaceCount() + parts[1]->GetFaceCount(), 18);
}

}  // namespace
