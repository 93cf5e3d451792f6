// The exact tests, in the plane of a face, of whether a point lies in the circle through three
// others and of which way three points turn, as the engine's triangulation of a cut face asks
// them where the tests on intervals cannot tell. The engine's own exact tests work their
// determinants out on rational numbers, each product and difference reduced to lowest terms;
// here the points are put on one common denominator and the normal on another, and the
// determinants are worked out on whole numbers. Their signs are the same: each determinant is a
// polynomial in the points and in the normal whose terms are all of one degree in each (4 and 3
// for the circle, 2 and 1 for the turn), so scaling them by positive whole numbers scales it by
// a positive number. Included, before the engine's headers, by every unit that runs the engine
// on exact constructions, so that the whole program uses these tests.
#pragma once

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Kernel_23/internal/Projection_traits_base_3.h>

#include <array>

namespace vrm3d {

using TExactKernel = CGAL::Exact_predicates_exact_constructions_kernel::Exact_kernel;

// The sign of the determinant (rows tp, tr, tq, u; columns x, y, z and |t·|²|u|² - (t·u)²) of
// the engine's test, for exact points p, q, r, t and normal u.
CGAL::Oriented_side ExactProjectedSideOfCircle(const TExactKernel::Point_3& p, const TExactKernel::Point_3& q,
                                               const TExactKernel::Point_3& r, const TExactKernel::Point_3& t,
                                               const TExactKernel::Vector_3& u);
// The sign of the determinant of q - p, r - p and the normal u.
CGAL::Orientation ExactProjectedOrientation(const TExactKernel::Point_3& p, const TExactKernel::Point_3& q,
                                            const TExactKernel::Point_3& r, const TExactKernel::Vector_3& u);

}  // namespace vrm3d

namespace CGAL::TriangulationProjectionTraitsCartesianFunctors {

template <>
class Projected_side_of_oriented_circle_with_normal_3<CGAL::Projection_traits_base_3<vrm3d::TExactKernel>> {
    vrm3d::TExactKernel::Vector_3 normal_;

public:
    using Oriented_side = CGAL::Oriented_side;
    using result_type = CGAL::Oriented_side;

    explicit Projected_side_of_oriented_circle_with_normal_3(const vrm3d::TExactKernel::Vector_3& normal)
        : normal_(normal)
    {
    }

    CGAL::Oriented_side operator()(const vrm3d::TExactKernel::Point_3& p, const vrm3d::TExactKernel::Point_3& q,
                                   const vrm3d::TExactKernel::Point_3& r, const vrm3d::TExactKernel::Point_3& t) const
    {
        return vrm3d::ExactProjectedSideOfCircle(p, q, r, t, normal_);
    }
};

template <>
class Projected_orientation_with_normal_3<CGAL::Projection_traits_base_3<vrm3d::TExactKernel>> {
    vrm3d::TExactKernel::Vector_3 normal_;

public:
    using Orientation = CGAL::Orientation;
    using result_type = CGAL::Orientation;

    explicit Projected_orientation_with_normal_3(const vrm3d::TExactKernel::Vector_3& normal) : normal_(normal) {}

    CGAL::Orientation operator()(const vrm3d::TExactKernel::Point_3& p, const vrm3d::TExactKernel::Point_3& q,
                                 const vrm3d::TExactKernel::Point_3& r) const
    {
        return vrm3d::ExactProjectedOrientation(p, q, r, normal_);
    }
};

}  // namespace CGAL::TriangulationProjectionTraitsCartesianFunctors
