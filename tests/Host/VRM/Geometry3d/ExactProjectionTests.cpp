// The exact in-circle and turn tests on a face's plane that the boolean engine's triangulation of
// cut faces uses give the signs of the engine's own tests, its exact side of a plane the engine's
// sign, and its exact cut points of a line and a plane and cross products the engine's points and
// vectors, which are worked out here by the engine's formulas on another exact number type.
#include "Host/VRM/Geometry3d/VRMExactProjection3d.h"

#include <CGAL/Gmpq.h>
#include <CGAL/Simple_cartesian.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>

namespace {

using vrm3d::TExactKernel;
using FT = TExactKernel::FT;
using OtherKernel = CGAL::Simple_cartesian<CGAL::Gmpq>;
using EngineTest =
    CGAL::TriangulationProjectionTraitsCartesianFunctors::Projected_side_of_oriented_circle_with_normal_3<
        CGAL::Projection_traits_base_3<OtherKernel>>;
using EngineTurn = CGAL::TriangulationProjectionTraitsCartesianFunctors::Projected_orientation_with_normal_3<
    CGAL::Projection_traits_base_3<OtherKernel>>;

// num/den.
FT R(long num, long den = 1)
{
    return FT(num) / FT(den);
}

CGAL::Gmpq Other(const FT& x)
{
    CGAL::Gmpq q;
    mpq_set(q.mpq(), x.backend().data());
    return q;
}

OtherKernel::Point_3 Other(const TExactKernel::Point_3& p)
{
    return {Other(p.x()), Other(p.y()), Other(p.z())};
}

OtherKernel::Vector_3 Other(const TExactKernel::Vector_3& v)
{
    return {Other(v.x()), Other(v.y()), Other(v.z())};
}

struct TCase {
    std::string name;
    TExactKernel::Point_3 p, q, r, t;
    TExactKernel::Vector_3 normal;
};

void ExpectSameSign(const TCase& c)
{
    const CGAL::Oriented_side engine = EngineTest(Other(c.normal))(Other(c.p), Other(c.q), Other(c.r), Other(c.t));
    EXPECT_EQ(vrm3d::ExactProjectedSideOfCircle(c.p, c.q, c.r, c.t, c.normal), engine) << c.name;
    for (const auto& [p, q, r] : {std::array{c.p, c.q, c.r}, std::array{c.q, c.p, c.t}, std::array{c.p, c.r, c.t}})
        EXPECT_EQ(vrm3d::ExactProjectedOrientation(p, q, r, c.normal),
                  EngineTurn(Other(c.normal))(Other(p), Other(q), Other(r)))
            << c.name;
}

TEST(ExactProjection, GivesTheEngineTestsSignsOnEveryKindOfFace)
{
    using P = TExactKernel::Point_3;
    using V = TExactKernel::Vector_3;
    const V up(0, 0, 1);
    const std::vector<TCase> cases = {
        {"inside, level", P(0, 0, 0), P(4, 0, 0), P(0, 4, 0), P(1, 1, 0), up},
        {"outside, level", P(0, 0, 0), P(4, 0, 0), P(0, 4, 0), P(5, 5, 0), up},
        {"the corners of a rectangle lie on one circle", P(0, 0, 0), P(6, 0, 0), P(6, 4, 0), P(0, 4, 0), up},
        {"turned the other way", P(0, 0, 0), P(0, 4, 0), P(4, 0, 0), P(1, 1, 0), up},
        {"three in line", P(0, 0, 0), P(1, 0, 0), P(2, 0, 0), P(1, 1, 0), up},
        {"normal not of unit length", P(0, 0, 0), P(4, 0, 0), P(0, 4, 0), P(1, 1, 0), V(0, 0, 7)},
        {"upright face, rectangle", P(0, 5, 0), P(0, 5, 3), P(2, 5, 3), P(2, 5, 0), V(0, -1, 0)},
        {"sloped face, cut points of thirds and sevenths", P(R(1, 3), R(2, 7), R(1, 3) + R(2, 7)),
         P(R(10, 3), R(2, 7), R(10, 3) + R(2, 7)), P(R(1, 3), R(30, 7), R(1, 3) + R(30, 7)),
         P(R(4, 3), R(9, 7), R(4, 3) + R(9, 7)), V(-1, -1, 1)},
        {"far from the origin, a rounding error off the circle", P(R(123456789, 8), R(987654321, 16), 0),
         P(R(123456789, 8) + 4000, R(987654321, 16), 0), P(R(123456789, 8) + 4000, R(987654321, 16) + 3000, 0),
         P(R(123456789, 8), R(987654321, 16) + 3000 + R(1, 1 << 20), 0), up},
    };
    for (const TCase& c : cases)
        ExpectSameSign(c);
}

// Points of faces tilted every way, on rational coordinates of unlike denominators (cut points),
// many of them on one circle or in line: the sign agrees every time.
TEST(ExactProjection, AgreesOnTiltedFacesWithRationalCutPoints)
{
    std::mt19937 random(20261218);
    std::uniform_int_distribution<long> small(-50, 50), den(1, 97);
    const auto rational = [&] { return R(small(random), den(random)); };
    int zeros = 0;
    for (int i = 0; i < 3000; ++i) {
        // A plane through o spanned by a and b; the normal their cross product (or a multiple).
        const TExactKernel::Point_3 o(rational() * 1000, rational() * 1000, rational() * 1000);
        const TExactKernel::Vector_3 a(rational(), rational(), rational()), b(rational(), rational(), rational());
        const TExactKernel::Vector_3 n = CGAL::cross_product(a, b) * FT(den(random));
        const auto at = [&](const FT& s, const FT& t) { return o + a * s + b * t; };
        TCase c{"sample " + std::to_string(i), at(0, 0), at(rational(), rational()), at(rational(), rational()),
                at(rational(), rational()),    n};
        if (i % 3 == 0) {  // the corners of a rectangle in the plane: on one circle
            const TExactKernel::Vector_3 across = CGAL::cross_product(n, a);
            c.p = o, c.q = o + a * 4, c.r = o + a * 4 + across * 2, c.t = o + across * 2;
        }
        if (i % 5 == 0)  // three in line
            c.r = at(2, 0);
        ExpectSameSign(c);
        zeros += vrm3d::ExactProjectedSideOfCircle(c.p, c.q, c.r, c.t, c.normal) == CGAL::ON_ORIENTED_BOUNDARY;
    }
    EXPECT_GT(zeros, 0);  // the degenerate answers were met too
}

// Lines through triangles' planes on rational coordinates of unlike denominators: the same point
// as the engine's, coordinate for coordinate; a line along a plane has none.
TEST(ExactProjection, CutPointsAreTheEnginesOnRationalCoordinates)
{
    std::mt19937 random(20261218);
    std::uniform_int_distribution<long> small(-50, 50), den(1, 97);
    const auto rational = [&] { return R(small(random), den(random)) * 1000; };
    const auto point = [&] { return TExactKernel::Point_3(rational(), rational(), rational()); };
    int along = 0;
    for (int i = 0; i < 2000; ++i) {
        const TExactKernel::Point_3 p1 = point(), p2 = point(), p3 = point(), l1 = point();
        // Every fourth line runs along the plane (from l1 parallel to p1-p2).
        const TExactKernel::Point_3 l2 = i % 4 == 0 ? l1 + (p2 - p1) * R(small(random) + 51, 7) : point();
        const std::optional<TExactKernel::Point_3> mine = vrm3d::ExactPlaneLineIntersection(p1, p2, p3, l1, l2);
        const OtherKernel::Plane_3 plane(Other(p1), Other(p2), Other(p3));
        const auto engine = CGAL::intersection(plane, OtherKernel::Line_3(Other(l1), Other(l2)));
        const OtherKernel::Point_3* expected = engine ? boost::get<OtherKernel::Point_3>(&*engine) : nullptr;
        ASSERT_EQ(mine.has_value(), expected != nullptr) << i;
        if (!mine) {
            ++along;
            continue;
        }
        EXPECT_EQ(Other(*mine), *expected) << i;
        EXPECT_EQ(
            CGAL::CommonKernelFunctors::Construct_plane_line_intersection_point_3<TExactKernel>()(p1, p2, p3, l1, l2),
            *mine)
            << i;
    }
    EXPECT_GT(along, 0);
}

// Which side of a plane a point lies on, and cross products, on rational coordinates of unlike
// denominators, a quarter of the points in the plane: the engine's sign and vector every time.
TEST(ExactProjection, SidesOfPlanesAndCrossProductsAreTheEngines)
{
    std::mt19937 random(20261218);
    std::uniform_int_distribution<long> small(-50, 50), den(1, 97);
    const auto rational = [&] { return R(small(random), den(random)) * 1000; };
    const auto point = [&] { return TExactKernel::Point_3(rational(), rational(), rational()); };
    const CGAL::CartesianKernelFunctors::Orientation_3<TExactKernel> side;
    const CGAL::CartesianKernelFunctors::Construct_cross_product_vector_3<TExactKernel> cross;
    int inPlane = 0;
    for (int i = 0; i < 3000; ++i) {
        const TExactKernel::Point_3 p = point(), q = point(), r = point();
        // Every fourth point in the plane of the others, every seventh on the line through two.
        const TExactKernel::Point_3 t = i % 4 == 0 ? p + (q - p) * R(small(random), 7) + (r - p) * R(small(random), 11)
                                        : i % 7 == 0 ? p + (q - p) * R(small(random), 13)
                                                     : point();
        const CGAL::Orientation engine = CGAL::orientation(Other(p), Other(q), Other(r), Other(t));
        EXPECT_EQ(vrm3d::ExactOrientation(p, q, r, t), engine) << i;
        EXPECT_EQ(side(p, q, r, t), engine) << i;
        EXPECT_EQ(side(CGAL::ORIGIN, q, r, t),
                  CGAL::orientation(Other(q - CGAL::ORIGIN), Other(r - CGAL::ORIGIN), Other(t - CGAL::ORIGIN)))
            << i;
        EXPECT_EQ(side(q - p, r - p, t - p), engine) << i;
        inPlane += engine == CGAL::COPLANAR;
        const TExactKernel::Vector_3 v = q - p, w = t - p;
        EXPECT_EQ(Other(vrm3d::ExactCrossProduct(v, w)), CGAL::cross_product(Other(v), Other(w))) << i;
        EXPECT_EQ(cross(v, w), vrm3d::ExactCrossProduct(v, w)) << i;
        EXPECT_EQ(vrm3d::ExactTriangleNormal(p, q, t), vrm3d::ExactCrossProduct(v, w)) << i;
    }
    EXPECT_GT(inPlane, 0);
    const TExactKernel::Vector_3 x(1, 0, 0);
    EXPECT_EQ(vrm3d::ExactCrossProduct(x, x * R(-3, 7)), TExactKernel::Vector_3(0, 0, 0));  // parallel
}

}  // namespace
