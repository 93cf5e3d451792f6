// The exact tests, in the plane of a face, of whether a point lies in the circle through three
// others and of which way three points turn, as the engine's triangulation of a cut face asks
// them where the tests on intervals cannot tell; the exact test of which side of a plane a point
// lies on and the exact cross product, as the engine and the reading of its result ask them; and
// the exact point where an edge of one solid cuts the plane of a triangle of the other, as the
// engine works it out when it needs it exactly. The engine's own exact tests and constructions
// are worked out on rational numbers, each product and difference reduced to lowest terms; here
// the points are put on one common denominator and the normal on another, and the determinants
// are worked out on whole numbers (the cut point and the cross product too, with one division at
// the end). The signs and results are the same: each determinant is a polynomial in the points
// and in the normal whose terms are all of one degree in each (4 and 3 for the circle, 2 and 1
// for the turn, 3 in the points for the side of a plane, 1 in each vector of the three), so
// scaling them by positive whole numbers scales it by a positive number; a cut point or a cross
// product is one rational point or vector. Included, before the engine's headers, by every unit
// that includes the engine's kernels (the exact one, and the inexact one whose predicates fall
// back on the same exact kernel), so that the whole program uses these; the exact kernel is named
// here, before the engine's kernels (which build on it) are included. It is the one header that
// includes CGAL: only those units (and the test and benchmark of the engine) include it, never a
// header.
#pragma once

#include <CGAL/Intersections_3/Line_3_Plane_3.h>
#include <CGAL/Kernel_23/internal/Projection_traits_base_3.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/boost_mp.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace vrm3d {

using TExactKernel = CGAL::Simple_cartesian<boost::multiprecision::mpq_rational>;

// The sign of the determinant (rows tp, tr, tq, u; columns x, y, z and |t·|²|u|² - (t·u)²) of
// the engine's test, for exact points p, q, r, t and normal u.
CGAL::Oriented_side ExactProjectedSideOfCircle(const TExactKernel::Point_3& p, const TExactKernel::Point_3& q,
                                               const TExactKernel::Point_3& r, const TExactKernel::Point_3& t,
                                               const TExactKernel::Vector_3& u);
// Where the line through l1 and l2 meets the plane through p1, p2 and p3; nothing where it runs
// along the plane.
std::optional<TExactKernel::Point_3> ExactPlaneLineIntersection(const TExactKernel::Point_3& p1,
                                                                const TExactKernel::Point_3& p2,
                                                                const TExactKernel::Point_3& p3,
                                                                const TExactKernel::Point_3& l1,
                                                                const TExactKernel::Point_3& l2);
// The sign of the determinant of q - p, r - p and the normal u.
CGAL::Orientation ExactProjectedOrientation(const TExactKernel::Point_3& p, const TExactKernel::Point_3& q,
                                            const TExactKernel::Point_3& r, const TExactKernel::Vector_3& u);
// The sign of the determinant of q - p, r - p and s - p: which side of the plane through p, q and
// r the point s lies on.
CGAL::Orientation ExactOrientation(const TExactKernel::Point_3& p, const TExactKernel::Point_3& q,
                                   const TExactKernel::Point_3& r, const TExactKernel::Point_3& s);
// The sign of the determinant of u, v and w.
CGAL::Orientation ExactOrientation(const TExactKernel::Vector_3& u, const TExactKernel::Vector_3& v,
                                   const TExactKernel::Vector_3& w);
// v x w.
TExactKernel::Vector_3 ExactCrossProduct(const TExactKernel::Vector_3& v, const TExactKernel::Vector_3& w);
// (q - p) x (r - p): the normal of the triangle p, q, r.
TExactKernel::Vector_3 ExactTriangleNormal(const TExactKernel::Point_3& p, const TExactKernel::Point_3& q,
                                           const TExactKernel::Point_3& r);

}  // namespace vrm3d

namespace vrm3d {

// A test in the plane of a face: the face's normal, given when the triangulation makes it.
class TFaceNormalTest {
public:
    explicit TFaceNormalTest(const TExactKernel::Vector_3& normal) : normal_(normal) {}

protected:
    TExactKernel::Vector_3 normal_;
};

}  // namespace vrm3d

namespace CGAL::TriangulationProjectionTraitsCartesianFunctors {

template <>
class Projected_side_of_oriented_circle_with_normal_3<CGAL::Projection_traits_base_3<vrm3d::TExactKernel>>
    : public vrm3d::TFaceNormalTest {
public:
    using Oriented_side = CGAL::Oriented_side;
    using result_type = CGAL::Oriented_side;
    using TFaceNormalTest::TFaceNormalTest;

    CGAL::Oriented_side operator()(const vrm3d::TExactKernel::Point_3& p, const vrm3d::TExactKernel::Point_3& q,
                                   const vrm3d::TExactKernel::Point_3& r, const vrm3d::TExactKernel::Point_3& t) const
    {
        return vrm3d::ExactProjectedSideOfCircle(p, q, r, t, normal_);
    }
};

template <>
class Projected_orientation_with_normal_3<CGAL::Projection_traits_base_3<vrm3d::TExactKernel>>
    : public vrm3d::TFaceNormalTest {
public:
    using Orientation = CGAL::Orientation;
    using result_type = CGAL::Orientation;
    using TFaceNormalTest::TFaceNormalTest;

    CGAL::Orientation operator()(const vrm3d::TExactKernel::Point_3& p, const vrm3d::TExactKernel::Point_3& q,
                                 const vrm3d::TExactKernel::Point_3& r) const
    {
        return vrm3d::ExactProjectedOrientation(p, q, r, normal_);
    }
};

}  // namespace CGAL::TriangulationProjectionTraitsCartesianFunctors

namespace CGAL::CartesianKernelFunctors {

template <>
class Orientation_3<vrm3d::TExactKernel> {
    using Point = vrm3d::TExactKernel::Point_3;
    using Vector = vrm3d::TExactKernel::Vector_3;

public:
    using result_type = CGAL::Orientation;

    CGAL::Orientation operator()(const Point& p, const Point& q, const Point& r, const Point& s) const
    {
        return vrm3d::ExactOrientation(p, q, r, s);
    }

    CGAL::Orientation operator()(const Vector& u, const Vector& v, const Vector& w) const
    {
        return vrm3d::ExactOrientation(u, v, w);
    }

    CGAL::Orientation operator()(CGAL::Origin, const Point& u, const Point& v, const Point& w) const
    {
        return vrm3d::ExactOrientation(u - CGAL::ORIGIN, v - CGAL::ORIGIN, w - CGAL::ORIGIN);
    }

    CGAL::Orientation operator()(const vrm3d::TExactKernel::Tetrahedron_3& t) const { return t.rep().orientation(); }

    CGAL::Orientation operator()(const vrm3d::TExactKernel::Sphere_3& s) const { return s.rep().orientation(); }
};

template <>
class Construct_cross_product_vector_3<vrm3d::TExactKernel> {
    using Vector = vrm3d::TExactKernel::Vector_3;

public:
    using result_type = Vector;

    Vector operator()(const Vector& v, const Vector& w) const { return vrm3d::ExactCrossProduct(v, w); }
};

}  // namespace CGAL::CartesianKernelFunctors

namespace CGAL::CommonKernelFunctors {

template <>
class Construct_plane_line_intersection_point_3<vrm3d::TExactKernel> {
    using Point = vrm3d::TExactKernel::Point_3;
    using Plane = vrm3d::TExactKernel::Plane_3;

    // A line along the plane (or a plane of no three points) has no one cut point: the boolean
    // that asks for it fails (the engine's callers take a throw as its failure).
    static Point Intersect(const Plane& plane, const Point& l1, const Point& l2)
    {
        const auto res = vrm3d::TExactKernel::Intersect_3()(plane, vrm3d::TExactKernel::Line_3(l1, l2));
        if (const Point* point = res ? boost::get<Point>(&*res) : nullptr)
            return *point;
        throw std::domain_error("the line runs along the plane: it cuts it at no one point");
    }

public:
    using result_type = Point;

    Point operator()(const Point& p1, const Point& p2, const Point& p3, const Point& l1, const Point& l2) const
    {
        if (std::optional<Point> point = vrm3d::ExactPlaneLineIntersection(p1, p2, p3, l1, l2))
            return *point;
        return Intersect(Plane(p1, p2, p3), l1, l2);
    }

    Point operator()(const Plane& plane, const Point& l1, const Point& l2) const { return Intersect(plane, l1, l2); }
};

}  // namespace CGAL::CommonKernelFunctors

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>

static_assert(std::is_same_v<CGAL::Exact_predicates_exact_constructions_kernel::Exact_kernel, vrm3d::TExactKernel>,
              "the engine's exact kernel is the one named here");
static_assert(std::is_same_v<vrm3d::TExactKernel::Orientation_3,
                             CGAL::CartesianKernelFunctors::Orientation_3<vrm3d::TExactKernel>> &&
                  std::is_same_v<vrm3d::TExactKernel::Construct_cross_product_vector_3,
                                 CGAL::CartesianKernelFunctors::Construct_cross_product_vector_3<vrm3d::TExactKernel>>,
              "the exact kernel's orientation and cross product are the ones given here");
static_assert(
    std::is_same_v<vrm3d::TExactKernel::Construct_plane_line_intersection_point_3,
                   CGAL::CommonKernelFunctors::Construct_plane_line_intersection_point_3<vrm3d::TExactKernel>>,
    "the exact kernel's cut point is the one given here");
