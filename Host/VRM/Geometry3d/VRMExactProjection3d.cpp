#include "Host/VRM/Geometry3d/VRMExactProjection3d.h"

#include <gmp.h>

#include <array>
#include <tuple>
#include <type_traits>

namespace vrm3d {

namespace {

using FT = TExactKernel::FT;
static_assert(std::is_same_v<FT, boost::multiprecision::mpq_rational>,
              "the exact numbers are GMP rationals, read through their numerator and denominator");

mpq_srcptr Q(const FT& x)
{
    return x.backend().data();
}

// Whole numbers reused by a thread's tests (they keep their storage from one test to the next).
struct TWhole {
    mpz_t v;
    TWhole() { mpz_init(v); }
    ~TWhole() { mpz_clear(v); }
    TWhole(const TWhole&) = delete;
    TWhole& operator=(const TWhole&) = delete;
    operator mpz_ptr() { return v; }
};

struct TScratch {
    TWhole common, normalCommon, factor, sum, term;
    std::array<std::array<TWhole, 3>, 5> points;  // the points on their common denominator
    std::array<TWhole, 3> normal;
    std::array<std::array<TWhole, 3>, 3> rows;  // tp, tr, tq
    std::array<TWhole, 3> lifted;               // |t.|^2 |u|^2 - (t.u)^2 per row
    std::array<TWhole, 3> minors;
    TWhole det;
};

TScratch& Scratch()
{
    thread_local TScratch s;
    return s;
}

// The least common multiple of the denominators of the numbers.
template <size_t N>
void CommonDenominator(const std::array<const FT*, N>& xs, mpz_ptr out)
{
    mpz_set_ui(out, 1);
    for (const FT* x : xs) {
        mpz_srcptr den = mpq_denref(Q(*x));
        if (mpz_cmp_ui(den, 1) != 0 && !mpz_divisible_p(out, den))
            mpz_lcm(out, out, den);
    }
}

// x times the common denominator `d` (a multiple of x's denominator): a whole number.
void OnDenominator(const FT& x, mpz_srcptr d, mpz_ptr out)
{
    mpz_divexact(out, d, mpq_denref(Q(x)));
    mpz_mul(out, out, mpq_numref(Q(x)));
}

// out = a·b for whole 3-vectors.
void Dot(std::array<TWhole, 3>& a, std::array<TWhole, 3>& b, mpz_ptr out, mpz_ptr scratch)
{
    mpz_mul(out, a[0], b[0]);
    mpz_mul(scratch, a[1], b[1]);
    mpz_add(out, out, scratch);
    mpz_mul(scratch, a[2], b[2]);
    mpz_add(out, out, scratch);
}

// The points on one common denominator, in `points`.
template <size_t N>
void PointsOnWholeNumbers(TScratch& s, const std::array<const TExactKernel::Point_3*, N>& at)
{
    static_assert(N <= std::tuple_size_v<decltype(TScratch::points)>);
    std::array<const FT*, 3 * N> xs;
    for (size_t i = 0; i < N; ++i)
        for (int k = 0; k < 3; ++k)
            xs[3 * i + static_cast<size_t>(k)] = &(*at[i])[k];
    CommonDenominator(xs, s.common);
    for (size_t i = 0; i < N; ++i)
        for (int k = 0; k < 3; ++k)
            OnDenominator((*at[i])[k], s.common, s.points[i][static_cast<size_t>(k)]);
}

// The vector on its own common denominator `den`: whole coordinates in `out`.
void VectorOnWholeNumbers(const TExactKernel::Vector_3& v, mpz_ptr den, std::array<TWhole, 3>& out)
{
    CommonDenominator(std::array<const FT*, 3>{&v.x(), &v.y(), &v.z()}, den);
    for (int k = 0; k < 3; ++k)
        OnDenominator(v[k], den, out[static_cast<size_t>(k)]);
}

// The points on one common denominator, the normal on another.
template <size_t N>
void OnWholeNumbers(TScratch& s, const std::array<const TExactKernel::Point_3*, N>& at, const TExactKernel::Vector_3& u)
{
    PointsOnWholeNumbers(s, at);
    VectorOnWholeNumbers(u, s.normalCommon, s.normal);
}

// rows[i] = points[i + 1] - points[0] for the first `count` rows: the edges from the first point.
void EdgesFromFirst(TScratch& s, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        for (size_t k = 0; k < 3; ++k)
            mpz_sub(s.rows[i][k], s.points[i + 1][k], s.points[0][k]);
}

// out = a[c1] b[c2] - a[c2] b[c1]: the 2x2 minor of rows a, b on columns c1, c2.
void Minor(const std::array<TWhole, 3>& a, const std::array<TWhole, 3>& b, size_t c1, size_t c2, mpz_ptr out,
           mpz_ptr scratch)
{
    mpz_mul(out, a[c1].v, b[c2].v);
    mpz_mul(scratch, a[c2].v, b[c1].v);
    mpz_sub(out, out, scratch);
}

// Component k of a x b: the 2x2 minor of rows a, b on the columns after k.
void CrossComponent(const std::array<TWhole, 3>& a, const std::array<TWhole, 3>& b, size_t k, mpz_ptr out,
                    mpz_ptr scratch)
{
    Minor(a, b, (k + 1) % 3, (k + 2) % 3, out, scratch);
}

// out = a . (b x c): the determinant of rows a, b and c.
void Determinant(const std::array<TWhole, 3>& a, const std::array<TWhole, 3>& b, const std::array<TWhole, 3>& c,
                 mpz_ptr out, mpz_ptr minor, mpz_ptr scratch)
{
    mpz_set_ui(out, 0);
    for (size_t k = 0; k < 3; ++k) {
        CrossComponent(b, c, k, minor, scratch);
        mpz_addmul(out, a[k].v, minor);
    }
}

}  // namespace

CGAL::Orientation ExactOrientation(const TExactKernel::Point_3& p, const TExactKernel::Point_3& q,
                                   const TExactKernel::Point_3& r, const TExactKernel::Point_3& t)
{
    TScratch& s = Scratch();
    PointsOnWholeNumbers(s, std::array<const TExactKernel::Point_3*, 4>{&p, &q, &r, &t});
    EdgesFromFirst(s, 3);
    Determinant(s.rows[0], s.rows[1], s.rows[2], s.det, s.sum, s.term);
    return static_cast<CGAL::Orientation>(mpz_sgn(s.det.v));
}

CGAL::Orientation ExactOrientation(const TExactKernel::Vector_3& u, const TExactKernel::Vector_3& v,
                                   const TExactKernel::Vector_3& w)
{
    // Each row on a denominator of its own: the determinant is of degree 1 in each.
    TScratch& s = Scratch();
    VectorOnWholeNumbers(u, s.common, s.rows[0]);
    VectorOnWholeNumbers(v, s.common, s.rows[1]);
    VectorOnWholeNumbers(w, s.common, s.rows[2]);
    Determinant(s.rows[0], s.rows[1], s.rows[2], s.det, s.sum, s.term);
    return static_cast<CGAL::Orientation>(mpz_sgn(s.det.v));
}

namespace {

// rows[0] x rows[1] over the denominator `factor` (positive).
TExactKernel::Vector_3 CrossOfRows(TScratch& s)
{
    std::array<FT, 3> c;
    for (size_t k = 0; k < 3; ++k) {
        mpq_ptr q = c[k].backend().data();
        CrossComponent(s.rows[0], s.rows[1], k, mpq_numref(q), s.term);
        mpz_set(mpq_denref(q), s.factor);
        mpq_canonicalize(q);
    }
    return TExactKernel::Vector_3(c[0], c[1], c[2]);
}

}  // namespace

TExactKernel::Vector_3 ExactCrossProduct(const TExactKernel::Vector_3& v, const TExactKernel::Vector_3& w)
{
    TScratch& s = Scratch();
    VectorOnWholeNumbers(v, s.common, s.rows[0]);
    VectorOnWholeNumbers(w, s.normalCommon, s.rows[1]);
    mpz_mul(s.factor, s.common, s.normalCommon);
    return CrossOfRows(s);
}

TExactKernel::Vector_3 ExactTriangleNormal(const TExactKernel::Point_3& p, const TExactKernel::Point_3& q,
                                           const TExactKernel::Point_3& r)
{
    TScratch& s = Scratch();
    PointsOnWholeNumbers(s, std::array<const TExactKernel::Point_3*, 3>{&p, &q, &r});
    EdgesFromFirst(s, 2);
    mpz_mul(s.factor, s.common, s.common);
    return CrossOfRows(s);
}

CGAL::Oriented_side ExactProjectedSideOfCircle(const TExactKernel::Point_3& p, const TExactKernel::Point_3& q,
                                               const TExactKernel::Point_3& r, const TExactKernel::Point_3& t,
                                               const TExactKernel::Vector_3& u)
{
    TScratch& s = Scratch();
    OnWholeNumbers(s, std::array<const TExactKernel::Point_3*, 4>{&p, &q, &r, &t}, u);

    // Rows in the engine's order: p, r, q less t.
    constexpr std::array<size_t, 3> order{0, 2, 1};
    for (size_t i = 0; i < 3; ++i)
        for (size_t k = 0; k < 3; ++k)
            mpz_sub(s.rows[i][k], s.points[order[i]][k], s.points[3][k]);
    TWhole& u2 = s.factor;
    Dot(s.normal, s.normal, u2, s.term);
    for (size_t i = 0; i < 3; ++i) {
        Dot(s.rows[i], s.rows[i], s.lifted[i], s.term);
        mpz_mul(s.lifted[i], s.lifted[i], u2);
        Dot(s.rows[i], s.normal, s.sum, s.term);
        mpz_mul(s.sum, s.sum, s.sum);
        mpz_sub(s.lifted[i], s.lifted[i], s.sum);
    }
    // Expanded along the normal's row (its last entry is 0): -u0·M0 + u1·M1 - u2·M2, Mj the
    // minor of the rows without column j, each expanded along the lifted column.
    mpz_set_ui(s.det, 0);
    for (size_t j = 0; j < 3; ++j) {
        const size_t c1 = j == 0 ? 1 : 0, c2 = j == 2 ? 1 : 2;
        mpz_set_ui(s.minors[j], 0);
        for (size_t i = 0; i < 3; ++i) {
            const size_t a = i == 0 ? 1 : 0, b = i == 2 ? 1 : 2;
            // The 2x2 minor of rows a, b on columns c1, c2, times the lifted entry of row i, with
            // the sign of its place (i, 3).
            Minor(s.rows[a], s.rows[b], c1, c2, s.sum, s.term);
            mpz_mul(s.sum, s.sum, s.lifted[i]);
            if (i == 1)
                mpz_sub(s.minors[j], s.minors[j], s.sum);
            else
                mpz_add(s.minors[j], s.minors[j], s.sum);
        }
        mpz_mul(s.sum, s.minors[j], s.normal[j]);
        if (j == 1)
            mpz_add(s.det, s.det, s.sum);
        else
            mpz_sub(s.det, s.det, s.sum);
    }
    return static_cast<CGAL::Oriented_side>(mpz_sgn(s.det.v));
}

std::optional<TExactKernel::Point_3> ExactPlaneLineIntersection(const TExactKernel::Point_3& p1,
                                                                const TExactKernel::Point_3& p2,
                                                                const TExactKernel::Point_3& p3,
                                                                const TExactKernel::Point_3& l1,
                                                                const TExactKernel::Point_3& l2)
{
    TScratch& s = Scratch();
    PointsOnWholeNumbers(s, std::array<const TExactKernel::Point_3*, 5>{&p1, &p2, &p3, &l1, &l2});
    // The plane's normal n = (p2 - p1) x (p3 - p1) in `normal`; rows[0] = p1 - l1, rows[1] = l2 - l1.
    EdgesFromFirst(s, 2);
    for (size_t k = 0; k < 3; ++k)
        CrossComponent(s.rows[0], s.rows[1], k, s.normal[k], s.term);
    for (size_t k = 0; k < 3; ++k) {
        mpz_sub(s.rows[0][k], s.points[0][k], s.points[3][k]);
        mpz_sub(s.rows[1][k], s.points[4][k], s.points[3][k]);
    }
    // t = n.(p1 - l1) / n.(l2 - l1); the point l1 + t (l2 - l1), each coordinate
    // (l1 den + num (l2 - l1)) / (den common).
    TWhole& num = s.sum;
    TWhole& den = s.det;
    Dot(s.normal, s.rows[0], num, s.term);
    Dot(s.normal, s.rows[1], den, s.term);
    if (mpz_sgn(den.v) == 0)
        return std::nullopt;
    std::array<FT, 3> c;
    mpz_mul(s.factor, den, s.common);
    for (size_t k = 0; k < 3; ++k) {
        mpz_mul(s.minors[k], s.points[3][k], den);
        mpz_mul(s.term, num, s.rows[1][k]);
        mpz_add(s.minors[k], s.minors[k], s.term);
        mpq_ptr q = c[k].backend().data();
        mpq_set_num(q, s.minors[k]);
        mpq_set_den(q, s.factor);
        if (mpz_sgn(s.factor.v) < 0) {
            mpz_neg(mpq_numref(q), mpq_numref(q));
            mpz_neg(mpq_denref(q), mpq_denref(q));
        }
        mpq_canonicalize(q);
    }
    return TExactKernel::Point_3(c[0], c[1], c[2]);
}

CGAL::Orientation ExactProjectedOrientation(const TExactKernel::Point_3& p, const TExactKernel::Point_3& q,
                                            const TExactKernel::Point_3& r, const TExactKernel::Vector_3& u)
{
    TScratch& s = Scratch();
    OnWholeNumbers(s, std::array<const TExactKernel::Point_3*, 3>{&p, &q, &r}, u);
    // The determinant of rows q - p, r - p and the normal: u . ((q - p) x (r - p)).
    EdgesFromFirst(s, 2);
    Determinant(s.normal, s.rows[0], s.rows[1], s.det, s.sum, s.term);
    return static_cast<CGAL::Orientation>(mpz_sgn(s.det.v));
}

}  // namespace vrm3d
