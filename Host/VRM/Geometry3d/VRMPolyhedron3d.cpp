#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <utility>

#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"
#include "Host/VRM/Geometry3d/VRMPlan3d.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vrm3d {

double SignedArea2(const std::vector<TPoint2>& ring)
{
    double s = 0;
    const size_t n = ring.size();
    if (n < 3)
        return 0;
    for (size_t i = 0; i < n; ++i) {
        const TPoint2& p = ring[i];
        const TPoint2& q = ring[(i + 1) % n];
        s += (p.x - ring[0].x) * (q.y - ring[0].y) - (q.x - ring[0].x) * (p.y - ring[0].y);
    }
    return s / 2;
}

namespace {
constexpr double kFlatAxis = 1e-9;  // a facet whose normal meets its arc's axis below this runs along it

double SegmentDistance2(const TPoint2& p, const TPoint2& a, const TPoint2& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
    return std::sqrt(ex * ex + ey * ey);
}
}  // namespace

namespace {

// 0 inside, 1 on the boundary (within tol), 2 outside of the ring whose
// points at(0) .. at(n - 1) give (either orientation).
template <class At>
int RingPosition(const TPoint2& p, size_t n, At at, double tol)
{
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const TPoint2 a = at(i), b = at(j);
        const bool near = p.x >= std::min(a.x, b.x) - tol && p.x <= std::max(a.x, b.x) + tol &&
                          p.y >= std::min(a.y, b.y) - tol && p.y <= std::max(a.y, b.y) + tol;
        if (near && SegmentDistance2(p, a, b) <= tol)
            return 1;
        if ((a.y > p.y) != (b.y > p.y)) {
            const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x)
                inside = !inside;
        }
    }
    return inside ? 0 : 2;
}

// Crossing parity over `count` loops (a face may hold several outer loops),
// position(k) giving the position in loop k.
template <class Position>
int LoopsPosition(size_t count, Position position)
{
    bool inside = false;
    for (size_t k = 0; k < count; ++k)
        switch (position(k)) {
            case 1:
                return 1;
            case 0:
                inside = !inside;
                break;
            default:
                break;
        }
    return inside ? 0 : 2;
}

}  // namespace

int PointInRing2(const TPoint2& p, const std::vector<TPoint2>& ring, double tol)
{
    return RingPosition(
        p, ring.size(), [&ring](size_t i) { return ring[i]; }, tol);
}

int PointInLoops2(const TPoint2& p, const std::vector<std::vector<TPoint2>>& loops, double tol)
{
    return LoopsPosition(loops.size(), [&](size_t k) { return PointInRing2(p, loops[k], tol); });
}

int PointInLoops2(const TPoint2& p, const TFrame& frame, const std::vector<TVRMLoop3d>& loops, double tol)
{
    return LoopsPosition(loops.size(), [&](size_t k) {
        const TVRMLoop3d& l = loops[k];
        return RingPosition(
            p, l.size(), [&](size_t i) { return frame.To2d(l[i]); }, tol);
    });
}

std::vector<TPoint2> ToFrame(const TFrame& frame, const TVRMLoop3d& loop)
{
    std::vector<TPoint2> r;
    r.reserve(loop.size());
    for (const auto& p : loop)
        r.push_back(frame.To2d(p));
    return r;
}

int FacePosition(const TVRMFace3d& face, const TVRMPoint3d& p, double tol)
{
    const auto& loops = face.GetLoops();
    if (std::fabs(face.GetPlane().GetDistance(p)) > tol || loops.empty())
        return -1;
    // Frame coordinates shrink distances by the normal's dominant component.
    const TFrame frame(face.GetNormal());
    const double scale = std::fabs(face.GetNormal()[frame.drop]);
    // The frame's two axes as members: each corner read straight, as To2d reads it.
    const TFrameAxes axes(frame);
    const TPoint2 q = axes.To2d(p);
    const int position = LoopsPosition(loops.size(), [&](size_t k) {
        const TVRMLoop3d& l = loops[k];
        return RingPosition(
            q, l.size(), [&](size_t i) { return axes.To2d(l[i]); }, tol * scale);
    });
    return position == 2 ? -1 : position;
}

namespace {

// Every edge of the piece either runs square to the facet's axis or lies on
// an edge of the facet.
bool IsCutSquareToAxis(const TVRMFace3d& source, const TVRMFace3d& piece)
{
    constexpr double kOn = 1e-6;
    const TVRMVector3d& axis = source.GetArc()->axis;
    const auto onSegment = [](const TVRMPoint3d& p, const TVRMPoint3d& a, const TVRMPoint3d& b) {
        const TVRMVector3d ab = b - a;
        const double len2 = ab.InnerProduct(ab);
        const double t = len2 > 0 ? std::clamp((p - a).InnerProduct(ab) / len2, 0.0, 1.0) : 0.0;
        return p.DistanceTo(a + ab * t) <= kOn;
    };
    const auto onSource = [&](const TVRMPoint3d& p, const TVRMPoint3d& q) {
        for (const TVRMLoop3d& loop : source.GetLoops())
            for (size_t i = 0; i < loop.size(); ++i) {
                const TVRMPoint3d& a = loop[i];
                const TVRMPoint3d& b = loop[(i + 1) % loop.size()];
                if (onSegment(p, a, b) && onSegment(q, a, b))
                    return true;
            }
        return false;
    };
    // The usual piece keeps the plan points of the facet's upright sides: an edge on such a side,
    // between its ends, lies on it (the distance onSegment works out is a rounding error then,
    // for coordinates well below kFar).
    const auto onUprightSide = [&source](const TVRMPoint3d& p, const TVRMPoint3d& q) {
        constexpr double kFar = 1e9;
        if (p.x != q.x || p.y != q.y)
            return false;
        for (const TVRMLoop3d& loop : source.GetLoops())
            for (size_t i = 0; i < loop.size(); ++i) {
                const TVRMPoint3d& a = loop[i];
                const TVRMPoint3d& b = loop[(i + 1) % loop.size()];
                if (a.x != p.x || a.y != p.y || b.x != p.x || b.y != p.y)
                    continue;
                const double lo = std::min(a.z, b.z), hi = std::max(a.z, b.z);
                if (lo > -kFar && hi < kFar && p.z >= lo && p.z <= hi && q.z >= lo && q.z <= hi)
                    return true;
            }
        return false;
    };
    for (const TVRMLoop3d& loop : piece.GetLoops())
        for (size_t i = 0; i < loop.size(); ++i) {
            const TVRMPoint3d& p = loop[i];
            const TVRMPoint3d& q = loop[(i + 1) % loop.size()];
            if (std::fabs((q - p).InnerProduct(axis)) > kOn && !onUprightSide(p, q) && !onSource(p, q))
                return false;
        }
    return true;
}

}  // namespace

void InheritArc(const TVRMFace3d& source, TVRMFace3d& piece, const TVRMFace3d* shape)
{
    if (!source.GetArc() && source.GetArcArea() == 0 && source.GetArcVolume() == 0)
        return;
    const TVRMFace3d& geometry = shape ? *shape : piece;
    // The piece has the source's area: the same loops on the same normal give the same
    // doubles without the two sums.
    const auto whole = [&source, &geometry] {
        if (geometry.GetNormal() == source.GetNormal() && geometry.GetLoops() == source.GetLoops())
            return true;
        const double area = source.GetPlanarArea();
        return SameValue(geometry.GetPlanarArea(), area, 1e-9 * std::fabs(area));
    };
    // A plan face that comes through whole keeps its arc segments.
    if ((source.GetArcArea() != 0 || source.GetArcVolume() != 0) && whole()) {
        piece.SetArcArea(source.GetArcArea());
        piece.SetArcVolume(source.GetArcVolume());
    }
    const auto& arc = source.GetArc();
    if (!arc)
        return;
    // A facet that comes through whole keeps its circle, whatever its outline;
    // so does a piece cut from it only square to its axis (a level cut of an
    // upright facet): such a cut meets the facet where it meets the cylinder.
    // The edges are looked at first: they settle the usual pieces without the two areas.
    if (IsCutSquareToAxis(source, geometry) || whole()) {
        piece.SetArc(arc);
        return;
    }
    // Width of the piece across the facet: its extent along the chord direction. Every corner
    // must lie on one of the facet's two sides: a piece that is full width over part of its
    // height only (a notch cut into it) is not a strip of the facet.
    const TVRMVector3d across = arc->axis.CrossProduct(source.GetNormal()).Unit();
    // `places(f)` calls f with each corner's place across the facet.
    auto isStrip = [&](auto places) {
        double lo = 1e300, hi = -1e300;
        places([&](double t) { lo = std::min(lo, t), hi = std::max(hi, t); });
        if (!SameValue(hi - lo, arc->chord, CVRMEpsilon))
            return false;
        bool onSides = true;
        places([&](double t) { onSides = onSides && !(t - lo > CVRMEpsilon && hi - t > CVRMEpsilon); });
        return onSides;
    };
    if (const auto& loops = geometry.GetLoops(); loops.size() == 1 && loops[0].size() == 4) {
        // A strip of the facet (the common piece): each corner's place worked out once.
        const TVRMLoop3d& l = loops[0];
        const double t[4] = {across.InnerProduct(l[0]), across.InnerProduct(l[1]), across.InnerProduct(l[2]),
                             across.InnerProduct(l[3])};
        if (!isStrip([&](auto f) {
                for (double x : t)
                    f(x);
            }))
            return;
    } else if (!isStrip([&](auto f) {
                   for (const auto& loop : loops)
                       for (const auto& p : loop)
                           f(across.InnerProduct(p));
               })) {
        return;
    }
    piece.SetArc(arc);
}

}  // namespace vrm3d

using namespace vrm3d;

namespace {

// Twice a loop's Newell area vector, from ref: each point's offset worked out once for both its
// edges (the same doubles as per edge), each corner handed to `corner` as it is passed.
template <class TCorner>
TVRMVector3d NewellSum(const TVRMLoop3d& loop, const TVRMPoint3d& ref, TCorner corner)
{
    TVRMVector3d s;
    const size_t n = loop.size();
    if (n == 0)
        return s;
    const TVRMVector3d first = loop[0] - ref;
    TVRMVector3d from = first;
    for (size_t i = 0; i < n; ++i) {
        const TVRMVector3d to = i + 1 < n ? loop[i + 1] - ref : first;
        s += from.CrossProduct(to);
        from = to;
        corner(loop[i]);
    }
    return s;
}

TVRMVector3d NewellVector(const TVRMLoop3d& loop, const TVRMPoint3d& ref)
{
    if (loop.size() == 4) {  // a side quad: the same sum, without the loop
        TVRMVector3d s;
        const TVRMVector3d a = loop[0] - ref, b = loop[1] - ref, c = loop[2] - ref, d = loop[3] - ref;
        s += a.CrossProduct(b);
        s += b.CrossProduct(c);
        s += c.CrossProduct(d);
        s += d.CrossProduct(a);
        return s * 0.5;
    }
    return NewellSum(loop, ref, [](const TVRMPoint3d&) {}) * 0.5;
}

// TVRMPolyhedron3d::GetVolume summed face by face: each face with its area vector
// (GetAreaVector), measured from `origin`, a vertex of the solid, which keeps the terms small.
class TVolumeSum {
public:
    explicit TVolumeSum(const TVRMPoint3d& origin) : origin_(origin) {}
    void Add(const TVRMFace3d& f, const TVRMVector3d& area)
    {
        v_ += (f.GetLoops()[0][0] - origin_).InnerProduct(area) / 3 + f.GetArcVolume();
        const auto& arc = f.GetArc();
        if (!arc || !(arc->chord > 0))
            return;
        // The circular segment between the facet's chord and its arc, on the material side when
        // the facet bulges outward. A facet along the axis keeps one distance from it: any of its
        // corners tells the side.
        TVRMPoint3d mid = f.GetLoops()[0][0];
        if (std::fabs(arc->axis.InnerProduct(f.GetNormal())) > kFlatAxis && !f.GetOnePointInLoop(mid))
            return;
        TVRMVector3d radial = mid - arc->centre;
        radial -= arc->axis * radial.InnerProduct(arc->axis);
        const double sign = radial.InnerProduct(f.GetNormal()) >= 0 ? 1 : -1;
        if (std::bit_cast<uint64_t>(arc->sweep) != sineOf_) {
            sineOf_ = std::bit_cast<uint64_t>(arc->sweep);
            sine_ = std::sin(arc->sweep);
        }
        const double segment = arc->radius * arc->radius / 2 * (arc->sweep - sine_);
        v_ += sign * segment * f.GetNormal().InnerProduct(area) / arc->chord;  // the planar area
    }
    double Get() const { return v_; }

private:
    TVRMPoint3d origin_;
    double v_ = 0;
    // The facets of a round member share one sweep: its sine is worked out once for them.
    uint64_t sineOf_ = 0;  // the bits of the sweep that `sine_` is of
    double sine_ = std::sin(0.0);
};

// The box of the points met so far taken out to p (a point not a number leaves it as it is).
[[gnu::always_inline]] inline void Extend(TVRMPoint3d& lo, TVRMPoint3d& hi, const TVRMPoint3d& p)
{
    lo.x = std::min(lo.x, p.x), lo.y = std::min(lo.y, p.y), lo.z = std::min(lo.z, p.z);
    hi.x = std::max(hi.x, p.x), hi.y = std::max(hi.y, p.y), hi.z = std::max(hi.z, p.z);
}

// MeasureFaces' sums over a loop whose corners all lie at ref's level: the Newell vector (added
// to n, which is zero) and the box. Across the level every difference is zero, so the terms of the
// vector's level components are zeros, and those components stay +0, as the full sums leave them
// where the coordinates are finite. False (nothing added to n) where the loop is not level or its
// level is not finite (the differences across it are then not zeros), or, the box taken out, where
// the upright component is not finite (a coordinate is not): the full sums then go over the loop
// again (the box takes each corner again as it was).
bool LevelLoop(const TVRMLoop3d& l, const TVRMPoint3d& ref, TVRMPoint3d& lo, TVRMPoint3d& hi, TVRMVector3d& n)
{
    if (!std::isfinite(ref.z))
        return false;
    for (const TVRMPoint3d& p : l)
        if (p.z != ref.z)
            return false;
    // Each point's offset from ref worked out once for both its edges.
    const size_t size = l.size();
    const double firstX = l[0].x - ref.x, firstY = l[0].y - ref.y;
    double fromX = firstX, fromY = firstY, z = 0;
    for (size_t i = 0; i < size; ++i) {
        const bool last = i + 1 == size;
        const double toX = last ? firstX : l[i + 1].x - ref.x, toY = last ? firstY : l[i + 1].y - ref.y;
        z += fromX * toY - fromY * toX;
        fromX = toX, fromY = toY;
        Extend(lo, hi, l[i]);
    }
    if (!std::isfinite(z))
        return false;
    n += TVRMVector3d(0, 0, z) * 0.5;
    return true;
}

// PlanarMeasure of the faces faceAt(0) .. faceAt(count - 1); with `volume`, their GetVolume
// too, in the same pass.
template <class FaceAt>
TPlanarMeasure MeasureFaces(int count, FaceAt faceAt, double* volume = nullptr)
{
    TPlanarMeasure m;
    if (count == 0 || faceAt(0).GetLoops().empty() || faceAt(0).GetLoop(0).empty())
        return m;
    const TVRMPoint3d origin = faceAt(0).GetLoop(0)[0];
    TVRMPoint3d lo = origin, hi = origin;
    TVolumeSum sum(origin);
    for (int k = 0; k < count; ++k) {
        const TVRMFace3d& f = faceAt(k);
        if (f.GetLoops().empty() || f.GetLoop(0).empty())
            continue;
        // The face's Newell area vector (as GetAreaVector) and the box, in one pass.
        const std::vector<TVRMLoop3d>& loops = f.GetLoops();
        const TVRMPoint3d& ref = loops[0][0];
        TVRMVector3d n;
        if (loops.size() == 1 && loops[0].size() == 4) {
            // A quad (a side face): its area vector as NewellVector sums a quad, then the box.
            n += NewellVector(loops[0], ref);
            for (const TVRMPoint3d& p : loops[0])
                Extend(lo, hi, p);
        } else if (loops.size() > 1 || !LevelLoop(loops[0], ref, lo, hi, n)) {
            for (const auto& l : loops)
                n += NewellSum(l, ref, [&lo, &hi](const TVRMPoint3d& p) { Extend(lo, hi, p); }) * 0.5;
        }
        m.volume += (ref - origin).InnerProduct(n) / 3;
        m.area += n.Length();
        if (volume)
            sum.Add(f, n);
    }
    m.box = TVRMBox3d(lo, hi);
    if (volume)
        *volume = sum.Get();
    return m;
}

}  // namespace

TPlanarMeasure vrm3d::PrismMeasure(const std::vector<TVRMLoop3d>& rings, const TVRMVector3d& v)
{
    TPrismMeasurer m(rings[0][0]);
    for (const auto& ring : rings)
        for (size_t i = 0, n = ring.size(); i < n; ++i) {
            const TVRMPoint3d &p = ring[i], &q = ring[i + 1 < n ? i + 1 : 0];
            m.Add(p, q, std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y)));
        }
    return m.Measure(v);
}

namespace {

// Signed solid angle of triangle (a, b, c) seen from the origin.
double TriangleSolidAngle(const TVRMVector3d& a, const TVRMVector3d& b, const TVRMVector3d& c)
{
    const double la = a.Length(), lb = b.Length(), lc = c.Length();
    const double num = a.InnerProduct(b.CrossProduct(c));
    const double den = la * lb * lc + a.InnerProduct(b) * lc + a.InnerProduct(c) * lb + b.InnerProduct(c) * la;
    return 2 * std::atan2(num, den);
}

// Does segment p-q touch segment a-b (2D, within tol)?
bool SegmentsTouch2(const TPoint2& p, const TPoint2& q, const TPoint2& a, const TPoint2& b, double tol)
{
    const double d1 = Cross2(a, b, p), d2 = Cross2(a, b, q), d3 = Cross2(p, q, a), d4 = Cross2(p, q, b);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    return SegmentDistance2(p, a, b) <= tol || SegmentDistance2(q, a, b) <= tol || SegmentDistance2(a, p, q) <= tol ||
           SegmentDistance2(b, p, q) <= tol;
}

// Does the closed segment p-q meet the closed face?
bool SegmentMeetsFace(const TVRMPoint3d& p, const TVRMPoint3d& q, const TVRMFace3d& face, double tol)
{
    const TVRMPlane3d& plane = face.GetPlane();
    const double dp = plane.GetDistance(p), dq = plane.GetDistance(q);
    const bool onP = std::fabs(dp) <= tol, onQ = std::fabs(dq) <= tol;
    if (onP && onQ) {
        const TFrame frame(face.GetNormal());
        const TPoint2 p2 = frame.To2d(p), q2 = frame.To2d(q);
        for (const auto& loop : face.GetLoops()) {
            const auto ring = ToFrame(frame, loop);
            for (size_t i = 0; i < ring.size(); ++i)
                if (SegmentsTouch2(p2, q2, ring[i], ring[(i + 1) % ring.size()], tol))
                    return true;
        }
        return face.VertexPosition(p, tol) >= 0;
    }
    if (onP)
        return face.VertexPosition(p, tol) >= 0;
    if (onQ)
        return face.VertexPosition(q, tol) >= 0;
    if (dp * dq > 0)
        return false;
    return face.VertexPosition(p + (q - p) * (dp / (dp - dq)), tol) >= 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// TVRMFace3d

TVRMFace3d::TVRMFace3d(const TVRMPlane3d& plane, std::vector<TVRMLoop3d> loops, int tag)
    : plane_(plane), loops_(std::move(loops)), tag_(tag)
{
}

TVRMPlane3d vrm3d::LoopPlane(const TVRMLoop3d& outer)
{
    const TVRMPoint3d ref = outer.empty() ? TVRMPoint3d{} : outer[0];
    return TVRMPlane3d(NewellVector(outer, ref), ref);
}

TVRMFace3d TVRMFace3d::FromLoop(TVRMLoop3d outer, int tag)
{
    const TVRMPlane3d plane = LoopPlane(outer);
    std::vector<TVRMLoop3d> loops;
    loops.push_back(std::move(outer));
    return TVRMFace3d(plane, std::move(loops), tag);
}

const TVRMLoop3d& TVRMFace3d::GetLoop(int i) const
{
    QTK_ASSERT(i >= 0 && i < GetLoopCount());
    return loops_[i];
}

int TVRMFace3d::GetVertexCount() const
{
    int n = 0;
    for (const auto& l : loops_)
        n += static_cast<int>(l.size());
    return n;
}

TVRMVector3d TVRMFace3d::GetAreaVector() const
{
    TVRMVector3d s;
    if (loops_.empty() || loops_[0].empty())
        return s;
    const TVRMPoint3d ref = loops_[0][0];
    for (const auto& l : loops_)
        s += NewellVector(l, ref);
    return s;
}

double TVRMFace3d::GetPlanarArea() const
{
    return GetNormal().InnerProduct(GetAreaVector());
}

double TVRMFace3d::GetArea() const
{
    const double a = GetPlanarArea();
    if (arc_ && arc_->chord > 0)
        return a * arc_->radius * arc_->sweep / arc_->chord;
    return a + arcArea_;
}

double TVRMFace3d::GetLength() const
{
    double s = 0;
    for (const auto& l : loops_)
        for (size_t i = 0; i < l.size(); ++i)
            s += l[i].DistanceTo(l[(i + 1) % l.size()]);
    return s;
}

namespace {

// The corners of the box of a face's points, as extending an empty box point by point gives
// it; false for a face without points. Written out because the boxes of solids are asked for
// on every test of two solids, and the per-point calls were a large share of it.
bool LoopsBounds(const std::vector<TVRMLoop3d>& loops, TVRMPoint3d& lo, TVRMPoint3d& hi)
{
    const TVRMPoint3d* first = nullptr;
    for (const auto& l : loops)
        if (!l.empty()) {
            first = &l.front();
            break;
        }
    if (!first)
        return false;
    lo = hi = *first;
    for (const auto& l : loops)
        for (const auto& p : l) {
            lo.x = std::min(lo.x, p.x), lo.y = std::min(lo.y, p.y), lo.z = std::min(lo.z, p.z);
            hi.x = std::max(hi.x, p.x), hi.y = std::max(hi.y, p.y), hi.z = std::max(hi.z, p.z);
        }
    return true;
}

TVRMBox3d LoopsBox(const std::vector<TVRMLoop3d>& loops)
{
    TVRMPoint3d lo, hi;
    return LoopsBounds(loops, lo, hi) ? TVRMBox3d(lo, hi) : TVRMBox3d();
}

}  // namespace

TVRMBox3d TVRMFace3d::GetBox() const
{
    return LoopsBox(loops_);
}

bool TVRMFace3d::GetOnePointInLoop(TVRMPoint3d& point) const
{
    if (loops_.empty() || loops_[0].size() < 3)
        return false;
    const TFrame frame(GetNormal());
    std::vector<std::vector<TPoint2>> rings;
    for (const auto& l : loops_)
        rings.push_back(ToFrame(frame, l));
    // Scan lines through the midpoints of the vertex heights: the middle of
    // the widest inside interval is well inside the face.
    std::vector<double> ys;
    for (const auto& r : rings)
        for (const auto& p : r)
            ys.push_back(p.y);
    std::sort(ys.begin(), ys.end());
    double bestWidth = 0;
    TPoint2 best;
    for (size_t k = 0; k + 1 < ys.size(); ++k) {
        if (ys[k + 1] - ys[k] <= CVRMZero)
            continue;
        const double y = (ys[k] + ys[k + 1]) / 2;
        std::vector<double> xs;
        for (const auto& r : rings)
            for (size_t i = 0; i < r.size(); ++i) {
                const TPoint2& a = r[i];
                const TPoint2& b = r[(i + 1) % r.size()];
                if ((a.y > y) != (b.y > y))
                    xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
            }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            if (xs[i + 1] - xs[i] > bestWidth) {
                bestWidth = xs[i + 1] - xs[i];
                best = {(xs[i] + xs[i + 1]) / 2, y};
            }
    }
    if (bestWidth <= 0)
        return false;
    TVRMPoint3d p;
    p[frame.a] = best.x;
    p[frame.b] = best.y;
    p[frame.drop] = 0;
    const double n = GetNormal()[frame.drop];
    p[frame.drop] = -plane_.GetDistance(p) / n;
    point = p;
    return true;
}

int TVRMFace3d::VertexPosition(const TVRMPoint3d& p, double tol) const
{
    return FacePosition(*this, p, tol);
}

bool TVRMFace3d::IsRectangle(double tol) const
{
    if (loops_.size() != 1 || loops_[0].size() != 4)
        return false;
    const auto& l = loops_[0];
    for (int i = 0; i < 4; ++i) {
        const TVRMVector3d u = (l[(i + 1) % 4] - l[i]).Unit();
        const TVRMVector3d w = (l[(i + 2) % 4] - l[(i + 1) % 4]).Unit();
        if (u.IsZeroVector(0) || w.IsZeroVector(0) || std::fabs(u.InnerProduct(w)) > tol)
            return false;
    }
    return true;
}

void TVRMFace3d::Negate()
{
    plane_.Negate();
    arcVolume_ = -arcVolume_;
    for (auto& l : loops_)
        std::reverse(l.begin(), l.end());
}

void TVRMFace3d::Move(const TVRMVector3d& v)
{
    plane_.Move(v);
    for (auto& l : loops_)
        for (auto& p : l)
            p += v;
    if (arc_) {
        TVRMFaceArc moved = *arc_;  // the circle may be another face's too
        moved.centre += v;
        arc_ = moved;
    }
}

// ---------------------------------------------------------------------------
// TVRMPolyhedron3d

std::unique_ptr<TVRMPolyhedron3d> TVRMPolyhedron3d::CreateBox(const TVRMBox3d& box)
{
    if (!box.IsValid())
        return std::make_unique<TVRMPolyhedron3d>();
    const double z = box.min.z;
    const TVRMLoop3d ring{
        {box.min.x, box.min.y, z}, {box.max.x, box.min.y, z}, {box.max.x, box.max.y, z}, {box.min.x, box.max.y, z}};
    const std::vector<TVRMLoop3d> rings{ring};
    TPlanarMeasure measure;
    auto solid = ExtrudeRings(rings, nullptr, {0, 0, 1}, {0, 0, box.max.z - box.min.z}, false, &measure);
    CachePrism(*solid, measure, rings, z + (box.max.z - box.min.z), true, true);
    return solid;
}

std::unique_ptr<TVRMPolyhedron3d> TVRMPolyhedron3d::CreateExtrusion(const std::vector<TVRMLoop3d>& rings,
                                                                    const TVRMVector3d& ringNormal,
                                                                    const TVRMVector3d& v, bool capsBaseFirst)
{
    return ExtrudeRings(rings, nullptr, ringNormal, v, capsBaseFirst);
}

size_t vrm3d::TFaceDonor::Slot(double x, double y) const
{
    // Equal coordinates give one slot (+0 and -0 alike).
    auto bits = [](double v) {
        v += 0.0;
        uint64_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    const uint64_t h = (bits(x) * 0x9E3779B97F4A7C15ull) ^ (bits(y) + 0x632BE59BD9B4E019ull + (bits(x) >> 29));
    return static_cast<size_t>((h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ull >> 17) & (table_.size() - 1);
}

int vrm3d::TFaceDonor::Find(const TVRMPoint3d& p, const TVRMPoint3d& q, const TVRMVector3d& up, int* piece)
{
    const std::vector<TVRMFace3d>& faces = solid_.GetFaces();
    const int n = static_cast<int>(faces.size());
    // The upper corners are worked out for a face whose lower edge is p-q only.
    auto matches = [&](int k) {
        const std::vector<TVRMLoop3d>& loops = faces[k].GetLoops();
        if (given_[k] || loops.size() != 1 || loops[0].size() != 4)
            return false;
        const TVRMLoop3d& l = loops[0];
        return l[0] == p && l[1] == q && l[2] == q + up && l[3] == p + up;
    };
    // An upright quad over p-q from p's level or below to 2e-3 or more above it, reaching the
    // top: the face the quad's probe (RestoreOrigins) lies on.
    const double top = p.z + up.z;
    auto holds = [&](int k) {
        const std::vector<TVRMLoop3d>& loops = faces[k].GetLoops();
        if (loops.size() != 1 || loops[0].size() != 4)
            return false;
        const TVRMLoop3d& l = loops[0];
        return l[0].x == p.x && l[0].y == p.y && l[1].x == q.x && l[1].y == q.y && l[2].x == q.x && l[2].y == q.y &&
               l[3].x == p.x && l[3].y == p.y && l[0].z == l[1].z && l[2].z == l[3].z && l[0].z <= p.z &&
               l[3].z >= top && l[3].z - p.z >= 2e-3;
    };
    if (piece)
        *piece = -1;
    if (p.DistanceTo(q) < kMinLength)
        return -1;
    if (given_.empty())
        given_.assign(n, 0);
    int found = -1;
    if (next_ < n && matches(next_)) {
        found = next_;
    } else {
        if (table_.empty()) {
            size_t size = 16;
            while (size < 2 * static_cast<size_t>(n))
                size *= 2;
            table_.assign(size, -1);
            // By the plane's base point, the first corner of a face fitted to its loop (FromLoop):
            // the loops are read for the candidates only.
            for (int k = 0; k < n; ++k) {
                const TVRMPoint3d& base = faces[k].GetPlane().GetBasePoint();
                size_t slot = Slot(base.x, base.y);
                while (table_[slot] >= 0)
                    slot = (slot + 1) & (table_.size() - 1);
                table_[slot] = k;
            }
        }
        for (size_t slot = Slot(p.x, p.y); table_[slot] >= 0 && found < 0; slot = (slot + 1) & (table_.size() - 1)) {
            const int k = table_[slot];
            if (matches(k))
                found = k;
            else if (piece && (*piece < 0 || k < *piece) && holds(k))
                *piece = k;
        }
    }
    if (found >= 0) {
        if (piece)
            *piece = -1;
        given_[found] = 1;
        next_ = found + 1;
    }
    return found;
}

void vrm3d::TakeFaces(TVRMPolyhedron3d& result, const std::vector<int>& taken, TVRMPolyhedron3d& donor)
{
    const auto first = std::find_if(taken.begin(), taken.end(), [](int k) { return k >= 0; });
    if (first == taken.end())
        return;
    // Both solids lose what is known of them, as a face taken out of one or put into the
    // other through GetFace would have it; the lists are then worked on straight.
    std::vector<TVRMFace3d>& to = FacesOf(result);
    std::vector<TVRMFace3d>& from = FacesOf(donor);
    for (auto it = first; it != taken.end(); ++it) {
        if (*it < 0)
            continue;
        const size_t k = static_cast<size_t>(it - taken.begin());
        QTK_ASSERT(k < to.size() && static_cast<size_t>(*it) < from.size());
        to[k] = std::move(from[static_cast<size_t>(*it)]);
    }
}

TVRMFace3d vrm3d::ExtrusionCap(const std::vector<TVRMLoop3d>& rings, const TVRMVector3d& m, const TVRMVector3d& shift,
                               bool facesRingNormal, std::vector<TVRMLoop3d> loops)
{
    loops.resize(rings.size());
    for (size_t r = 0; r < rings.size(); ++r) {
        const TVRMLoop3d& ring = rings[r];
        TVRMLoop3d& l = loops[r];
        l.clear();
        l.reserve(ring.size());
        if (facesRingNormal)
            for (const auto& p : ring)
                l.push_back(p + shift);
        else
            for (auto p = ring.rbegin(); p != ring.rend(); ++p)
                l.push_back(*p + shift);
    }
    return TVRMFace3d(TVRMPlane3d(facesRingNormal ? m : -m, rings[0][0] + shift), std::move(loops));
}

std::unique_ptr<TVRMPolyhedron3d> vrm3d::ExtrudeRings(const std::vector<TVRMLoop3d>& rings,
                                                      const std::vector<std::vector<TVRMFaceArcRef>>* arcs,
                                                      const TVRMVector3d& ringNormal, const TVRMVector3d& v,
                                                      bool capsBaseFirst, TPlanarMeasure* measure, TFaceDonor* donor)
{
    std::vector<TVRMFace3d> faces;
    const TVRMVector3d m = ringNormal.Unit();
    const double along = m.InnerProduct(v);
    if (donor)
        donor->taken.clear();
    if (rings.empty() || rings[0].size() < 3 || std::fabs(along) <= CVRMEpsilon)
        return std::make_unique<TVRMPolyhedron3d>();
    const bool forward = along > 0;
    TSpareLoops& spare = TSpareLoops::Local();  // new faces in the storage of faces given up
    size_t edges = 2;
    for (const auto& ring : rings)
        edges += ring.size();
    faces.reserve(edges);
    if (donor)
        donor->taken.assign(edges, -1);  // per face at most, cut to the faces built below
    for (size_t r = 0; r < rings.size(); ++r) {
        const TVRMLoop3d& ring = rings[r];
        for (size_t i = 0; i < ring.size(); ++i) {
            const TVRMPoint3d& p = ring[i];
            const TVRMPoint3d& q = ring[(i + 1) % ring.size()];
            if (p.IsEqualTo(q, CVRMZero))
                continue;
            int piece = -1;
            if (const int k = donor && forward ? donor->Find(p, q, v, &piece) : -1; k >= 0) {
                donor->taken[faces.size()] = k;
                faces.emplace_back();  // the donor's face, moved in later
            } else if (forward) {
                if (piece >= 0)
                    donor->taken[faces.size()] = -2 - piece;  // a piece of the donor's face
                spare.AddQuad(faces, p, q, q + v, p + v);
            } else {
                spare.AddQuad(faces, p, p + v, q + v, q);
            }
            if (arcs && r < arcs->size() && i < (*arcs)[r].size())
                faces.back().SetArc((*arcs)[r][i]);
        }
    }
    TVRMFace3d base = ExtrusionCap(rings, m, {0, 0, 0}, !forward, spare.Take(true));
    TVRMFace3d offset = ExtrusionCap(rings, m, v, forward, spare.Take(true));
    if (capsBaseFirst) {
        faces.push_back(std::move(base));
        faces.push_back(std::move(offset));
    } else {
        faces.push_back(std::move(offset));
        faces.push_back(std::move(base));
    }
    if (donor)
        donor->taken.resize(faces.size(), -1);
    for (size_t i = 0; i < faces.size(); ++i)
        if (!donor || donor->taken[i] < 0)  // a donor's face comes with its own
            faces[i].SetTag(static_cast<int>(i));
    auto solid = std::make_unique<TVRMPolyhedron3d>(std::move(faces));
    // With a donor (an upward prism over level rings) the measure comes from the rings: the
    // donor's faces are not read.
    const TPlanarMeasure planar = donor ? PrismMeasure(rings, v) : PlanarMeasure(*solid);
    if (IsFlat(planar)) {
        solid->Clear();
        if (donor)
            donor->taken.clear();
    }
    if (measure)
        *measure = planar;
    return solid;
}

void vrm3d::CachePrism(TVRMPolyhedron3d& solid, const TPlanarMeasure& measure, const std::vector<TVRMLoop3d>& rings,
                       double z1, bool sidesInOrder, bool boxed)
{
    if (!solid.HasFaces())
        return;
    auto cache = std::make_shared<TSolidCache>();
    cache->measure = measure;
    auto plan = std::make_shared<TVRMMultiPolygon2d>();
    for (const auto& r : rings)
        AddPlanRing(*plan, r);
    if (boxed) {
        cache->planBox = VertexBox(*plan);
        cache->planBoxed = true;
    }
    cache->plan = std::move(plan);
    cache->z0 = rings[0][0].z;
    cache->z1 = z1;
    if (sidesInOrder) {
        int face = 0;
        for (const auto& ring : rings)
            for (size_t i = 0, n = ring.size(); i < n; ++i)
                cache->sides.push_back(ring[i].IsEqualTo(ring[i + 1 < n ? i + 1 : 0], CVRMZero) ? -1 : face++);
    }
    SetCache(solid, std::move(cache));
}

std::unique_ptr<TVRMPolyhedron3d> TVRMPolyhedron3d::CreateLoft(const TVRMLoop3d& bottom, const TVRMLoop3d& top)
{
    auto solid = std::make_unique<TVRMPolyhedron3d>();
    const size_t n = bottom.size();
    if (n < 3 || top.size() != n)
        return solid;
    std::vector<TVRMFace3d> faces;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        TVRMFace3d quad = TVRMFace3d::FromLoop({bottom[i], bottom[j], top[j], top[i]});
        if (std::fabs(quad.GetPlane().GetDistance(top[i])) <= CVRMPlaneEpsilon &&
            std::fabs(quad.GetPlane().GetDistance(top[j])) <= CVRMPlaneEpsilon) {
            faces.push_back(std::move(quad));
            continue;
        }
        faces.push_back(TVRMFace3d::FromLoop({bottom[i], bottom[j], top[j]}));
        faces.push_back(TVRMFace3d::FromLoop({bottom[i], top[j], top[i]}));
    }
    // A cap off its plane becomes a fan of triangles from its first vertex.
    auto addCap = [&faces](const TVRMLoop3d& ring) {
        TVRMFace3d cap = TVRMFace3d::FromLoop(ring);
        bool plane = true;
        for (const auto& p : ring)
            plane = plane && std::fabs(cap.GetPlane().GetDistance(p)) <= CVRMPlaneEpsilon;
        if (plane) {
            faces.push_back(std::move(cap));
            return;
        }
        for (size_t i = 1; i + 1 < ring.size(); ++i)
            faces.push_back(TVRMFace3d::FromLoop({ring[0], ring[i], ring[i + 1]}));
    };
    addCap(top);
    addCap(TVRMLoop3d(bottom.rbegin(), bottom.rend()));
    for (size_t i = 0; i < faces.size(); ++i)
        faces[i].SetTag(static_cast<int>(i));
    solid->faces_ = std::move(faces);
    return EmptyIfFlat(std::move(solid));
}

vrm3d::TPlanarMeasure vrm3d::PlanarMeasure(const TVRMPolyhedron3d& solid)
{
    const auto& faces = solid.GetFaces();
    return MeasureFaces(solid.GetFaceCount(), [&faces](int k) -> const TVRMFace3d& { return faces[k]; });
}

bool vrm3d::IsFlat(const TPlanarMeasure& m)
{
    // Three times the volume over the surface is the mean thickness (1.5 t for a plate of
    // thickness t); it is not a number for non-finite coordinates, 0 over 0 for no faces.
    return !(3 * std::fabs(m.volume) > CVRMEpsilon * m.area);
}

bool vrm3d::IsFlat(const TVRMPolyhedron3d& solid)
{
    return IsFlat(PlanarMeasure(solid));
}

std::unique_ptr<TVRMPolyhedron3d> vrm3d::EmptyIfFlat(std::unique_ptr<TVRMPolyhedron3d> solid)
{
    if (solid->HasFaces() && IsFlat(*solid))
        solid->Clear();
    return solid;
}

namespace {

void SortByNormalX(const TVRMPolyhedron3d& solid, std::vector<std::pair<double, int>>& keys)
{
    keys.clear();
    keys.reserve(solid.GetFaces().size());
    for (const auto& f : solid.GetFaces())
        keys.push_back({f.GetNormal().x, static_cast<int>(keys.size())});
    std::sort(keys.begin(), keys.end());
}

}  // namespace

void vrm3d::RestoreOrigins(TVRMPolyhedron3d& result, const TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, int kind,
                           std::vector<int>* known, std::vector<int>* indexes)
{
    // The faces of a solid by the x of their normals: a face within the angle taken below
    // differs from the direction sought by less than kReach in x. Sorted only when many faces
    // are sought; a few are sought face by face in order (the same first face).
    // The buffers serve call after call on this thread.
    using TByNormal = std::vector<std::pair<double, int>>;
    auto byNormal = [](const TVRMPolyhedron3d& solid, TByNormal& keys) -> const TByNormal* {
        if (const TSolidCache* cache = CacheOf(solid).get())
            return &cache->ByNormalX(solid);
        SortByNormalX(solid, keys);
        return &keys;
    };
    thread_local TByNormal bufferA, bufferB;
    thread_local std::vector<int> rank, order, at;
    static const double kReach = std::sqrt(2 * CVRMEpsilon) + 1e-9;  // |m - n| for m.n = 1 - eps
    // The first face of `solid` on which `p` lies with the normal `n`, or -1.
    auto sourceFace = [](const TVRMPolyhedron3d& solid, const TByNormal* keys, const TVRMPoint3d& p,
                         const TVRMVector3d& n) {
        auto on = [&](const TVRMFace3d& f) {
            return f.GetNormal().InnerProduct(n) > 1 - CVRMEpsilon && FacePosition(f, p, 1e-6) >= 0;
        };
        if (!keys) {
            for (int k = 0; k < solid.GetFaceCount(); ++k)
                if (on(solid.GetFaces()[k]))
                    return k;
            return -1;
        }
        int first = -1;
        auto it = std::lower_bound(keys->begin(), keys->end(), std::pair<double, int>{n.x - kReach, -1});
        for (; it != keys->end() && it->first <= n.x + kReach; ++it)
            if ((first < 0 || it->second < first) && on(solid.GetFaces()[it->second]))
                first = it->second;
        return first;
    };
    const int n = result.GetFaceCount();
    int sought = n;
    if (known)
        sought = static_cast<int>(std::count(known->begin(), known->end(), -1)) + n - static_cast<int>(known->size());
    constexpr int kFew = 12;
    const TByNormal* keysA = sought > kFew ? byNormal(a, bufferA) : nullptr;
    const TByNormal* keysB = sought > kFew ? byNormal(b, bufferB) : nullptr;
    rank.assign(n, a.GetFaceCount() + b.GetFaceCount());
    // The faces read straight from the lists; the result's faces once one is changed (the result
    // then loses what is known of it, as through GetFace).
    const std::vector<TVRMFace3d>& facesA = a.GetFaces();
    std::vector<TVRMFace3d>* facesResult = nullptr;
    const auto resultFace = [&](int k) -> TVRMFace3d& {
        if (!facesResult)
            facesResult = &FacesOf(result);
        return (*facesResult)[static_cast<size_t>(k)];
    };
    for (int k = 0; k < n; ++k) {
        if (const int i = known && k < static_cast<int>(known->size()) ? (*known)[k] : -1; i >= 0) {
            rank[k] = i;  // a's face itself, moved in whole later (TakeFaces)
            continue;
        }
        TVRMFace3d& face = resultFace(k);
        face.SetTag(-1);
        face.SetArc(std::nullopt);
        if (const int i = known && k < static_cast<int>(known->size()) ? -2 - (*known)[k] : -1; i >= 0) {
            rank[k] = i;  // a piece of a's face i
            face.SetTag(facesA[i].GetTag());
            InheritArc(facesA[i], face);
            continue;
        }
        // A point just inside the face, next to the middle of its first edge.
        const TVRMLoop3d& loop = face.GetLoop(0);
        const TVRMVector3d edge = loop[1] - loop[0];
        const TVRMVector3d inward = face.GetNormal().CrossProduct(edge).Unit();
        const TVRMPoint3d probe = (loop[0] + loop[1]) * 0.5 + inward * std::min(1e-3, 0.01 * edge.Length());
        if (const int i = sourceFace(a, keysA, probe, face.GetNormal()); i >= 0) {
            rank[k] = i;
            face.SetTag(facesA[i].GetTag());
            InheritArc(facesA[i], face);
        } else if (const int j = sourceFace(b, keysB, probe, kind == 2 ? -face.GetNormal() : face.GetNormal());
                   j >= 0) {
            rank[k] = a.GetFaceCount() + j;
            InheritArc(b.GetFaces()[j], face);
        }
    }
    // Faces into rank order, in place: position k takes the face order[k].
    if (std::is_sorted(rank.begin(), rank.end()))
        return;
    // The faces by rank, those of one rank in their order now: a counting sort, the ranks running
    // from 0 to a's and b's face counts together (a rank beyond, from a caller's own list: sorted).
    order.resize(n);
    const int top = a.GetFaceCount() + b.GetFaceCount();
    if (std::all_of(rank.begin(), rank.end(), [top](int r) { return r >= 0 && r <= top; })) {
        at.assign(static_cast<size_t>(top) + 2, 0);
        for (int k = 0; k < n; ++k)
            ++at[rank[k] + 1];
        for (int r = 1; r <= top + 1; ++r)
            at[r] += at[r - 1];
        for (int k = 0; k < n; ++k)
            order[at[rank[k]]++] = k;
    } else {
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) { return rank[x] < rank[y]; });
    }
    // Each face moved once into its place in a list of its own (a swap moves a face three times).
    std::vector<TVRMFace3d>& faces = FacesOf(result);
    std::vector<TVRMFace3d> sorted;
    sorted.reserve(faces.size());
    for (const int k : order)
        sorted.push_back(std::move(faces[k]));
    faces = std::move(sorted);
    if (known && static_cast<int>(known->size()) == n) {
        at.assign(known->begin(), known->end());
        for (int k = 0; k < n; ++k)
            (*known)[k] = at[order[k]];
    }
    if (indexes) {
        at.resize(n);
        for (int k = 0; k < n; ++k)
            at[order[k]] = k;
        for (int& i : *indexes)
            if (i >= 0)
                i = i < n ? at[i] : -1;
    }
}

const std::vector<std::pair<double, int>>& vrm3d::TSolidCache::ByNormalX(const TVRMPolyhedron3d& solid) const
{
    std::call_once(byNormalOnce_, [&] { SortByNormalX(solid, byNormalX_); });
    return byNormalX_;
}

const std::shared_ptr<const vrm3d::TSolidCache>& vrm3d::CacheOf(const TVRMPolyhedron3d& solid)
{
    return solid.cache_;
}

void vrm3d::SetCache(TVRMPolyhedron3d& solid, std::shared_ptr<const TSolidCache> cache)
{
    solid.cache_ = std::move(cache);
}

void TVRMPolyhedron3d::ChangedKeepingSurface()
{
    std::shared_ptr<const vrm3d::TSolidCache> old = std::move(cache_);
    Changed();
    if (!old || (!old->exact && !old->planCut))
        return;
    auto cache = std::make_shared<vrm3d::TSolidCache>();
    cache->measured = false;
    cache->exact = old->exact;
    cache->lineage = old->lineage;
    cache->planCut = old->planCut;
    cache_ = std::move(cache);
}

void TVRMPolyhedron3d::KeepBooleanFindings()
{
    if (faces_.empty() || cache_)
        return;
    auto cache = std::make_shared<vrm3d::TSolidCache>();
    cache->measured = false;  // measured from the faces when asked
    cache_ = std::move(cache);
}

std::vector<TVRMFace3d>& vrm3d::FacesOf(TVRMPolyhedron3d& solid)
{
    solid.Changed();
    return solid.faces_;
}

std::vector<TVRMLoop3d> vrm3d::TakeLoops(TVRMFace3d& face)
{
    return std::exchange(face.loops_, {});
}

namespace {
// The store of this thread once made, nil before and after (a solid destroyed as the thread
// ends keeps nothing).
thread_local TSpareLoops* tSpareLoops = nullptr;
}  // namespace

TSpareLoops::TSpareLoops()
{
    quads_.reserve(kQuads);  // Keep adds without allocating
    caps_.reserve(kCaps);
}

TSpareLoops::~TSpareLoops()
{
    tSpareLoops = nullptr;
}

TSpareLoops& TSpareLoops::Local()
{
    thread_local TSpareLoops spare;
    tSpareLoops = &spare;
    return spare;
}

void TSpareLoops::AddQuad(std::vector<TVRMFace3d>& faces, const TVRMPoint3d& a, const TVRMPoint3d& b,
                          const TVRMPoint3d& c, const TVRMPoint3d& d)
{
    std::vector<TVRMLoop3d> loops = Take(false);
    loops.resize(1);
    TVRMLoop3d& l = loops[0];
    l.resize(4);
    l[0] = a, l[1] = b, l[2] = c, l[3] = d;
    const TVRMPlane3d plane = LoopPlane(l);
    faces.emplace_back(plane, std::move(loops));
}

void vrm3d::GiveUpFaces(std::vector<TVRMFace3d>& faces) noexcept
{
    TSpareLoops* spare = tSpareLoops;
    if (!spare)
        return;
    // Within the bounds reserved: no allocation here.
    auto& quads = spare->quads_;
    auto& caps = spare->caps_;
    for (TVRMFace3d& face : faces) {
        if (quads.size() == quads.capacity() && caps.size() == caps.capacity())
            return;
        const std::vector<TVRMLoop3d>& loops = face.GetLoops();
        if (loops.empty() || loops[0].capacity() < 4)
            continue;
        auto& to = loops[0].capacity() <= TSpareLoops::kQuadSize ? quads : caps;
        if (to.size() < to.capacity())
            to.emplace_back(TakeLoops(face)).resize(1);
    }
}

vrm3d::TPlanarMeasure vrm3d::MeasureOf(const TVRMPolyhedron3d& solid)
{
    const TSolidCache* cache = CacheOf(solid).get();
    return cache ? cache->Measure(solid) : PlanarMeasure(solid);
}

const TVRMFace3d& TVRMPolyhedron3d::GetFace(int i) const
{
    QTK_ASSERT(i >= 0 && i < GetFaceCount());
    return faces_[i];
}

TVRMFace3d& TVRMPolyhedron3d::GetFace(int i)
{
    QTK_ASSERT(i >= 0 && i < GetFaceCount());
    Changed();
    return faces_[i];
}

void TVRMPolyhedron3d::DeleteFace(int i)
{
    QTK_ASSERT(i >= 0 && i < GetFaceCount());
    Changed();
    faces_.erase(faces_.begin() + i);
}

void TVRMPolyhedron3d::ExchangeFace(int i, int j)
{
    QTK_ASSERT(i >= 0 && i < GetFaceCount() && j >= 0 && j < GetFaceCount());
    ChangedKeepingSurface();
    std::swap(faces_[i], faces_[j]);
}

void TVRMPolyhedron3d::Clear()
{
    faces_.clear();
    data_.clear();
    Changed();
}

std::vector<TVRMPoint3d> TVRMPolyhedron3d::GetVertices() const
{
    std::vector<TVRMPoint3d> r;
    std::map<std::tuple<double, double, double>, int> seen;
    for (const auto& f : faces_)
        for (const auto& l : f.GetLoops())
            for (const auto& p : l)
                if (seen.emplace(std::make_tuple(p.x, p.y, p.z), 0).second)
                    r.push_back(p);
    return r;
}

TVRMBox3d TVRMPolyhedron3d::GetBox() const
{
    // A solid that keeps a cache keeps its measure there (given by the constructor or boolean
    // that built it, else worked out when first asked for), its box among it: the box of its
    // vertices, as the faces give it below.
    if (const vrm3d::TSolidCache* cache = cache_.get())
        return cache->Measure(*this).box;
    TVRMBox3d kept;
    if (box_.Get(kept))
        return kept;
    // Each face's box as TVRMFace3d::GetBox gives it, a face whose box is not valid left out,
    // the boxes merged in the faces' order: worked out in place, and kept.
    bool any = false;
    TVRMPoint3d lo, hi;
    for (const auto& f : faces_) {
        TVRMPoint3d flo, fhi;
        if (!LoopsBounds(f.GetLoops(), flo, fhi))
            continue;
        if (!(flo.x <= fhi.x && flo.y <= fhi.y && flo.z <= fhi.z))
            continue;
        if (!any) {
            lo = flo, hi = fhi, any = true;
            continue;
        }
        lo.x = std::min(lo.x, flo.x), lo.y = std::min(lo.y, flo.y), lo.z = std::min(lo.z, flo.z);
        hi.x = std::max(hi.x, fhi.x), hi.y = std::max(hi.y, fhi.y), hi.z = std::max(hi.z, fhi.z);
    }
    const TVRMBox3d box = any ? TVRMBox3d(lo, hi) : TVRMBox3d();
    box_.Keep(box);
    return box;
}

namespace {

// TVRMPolyhedron3d::GetVolume worked out from the faces.
double FacesVolume(const TVRMPolyhedron3d& solid)
{
    const std::vector<TVRMFace3d>& faces = solid.GetFaces();
    if (faces.empty() || faces[0].GetLoops().empty() || faces[0].GetLoop(0).empty())
        return 0;
    TVolumeSum sum(faces[0].GetLoop(0)[0]);
    for (const auto& f : faces)
        if (!f.GetLoops().empty() && !f.GetLoops()[0].empty())
            sum.Add(f, f.GetAreaVector());
    return sum.Get();
}

}  // namespace

double TVRMPolyhedron3d::GetVolume() const
{
    // A solid that keeps a cache keeps its volume there once worked out.
    return cache_ ? cache_->Volume(*this) : FacesVolume(*this);
}

vrm3d::TPlanarMeasure vrm3d::TSolidCache::Measure(const TVRMPolyhedron3d& solid) const
{
    if (measured || measureKept_.load(std::memory_order_acquire) == 2)
        return measure;
    // The volume in the same pass, unless known.
    double volume = 0;
    const bool both = volume_.load(std::memory_order_relaxed) == kNoVolume;
    const auto& faces = solid.GetFaces();
    const TPlanarMeasure made = MeasureFaces(
        solid.GetFaceCount(), [&faces](int k) -> const TVRMFace3d& { return faces[k]; }, both ? &volume : nullptr);
    if (both)
        KeepVolume(volume);
    uint8_t none = 0;
    if (measureKept_.compare_exchange_strong(none, 1, std::memory_order_acquire)) {
        measure = made;
        measureKept_.store(2, std::memory_order_release);
    }
    return made;
}

double vrm3d::TSolidCache::Volume(const TVRMPolyhedron3d& solid) const
{
    if (const uint64_t kept = volume_.load(std::memory_order_relaxed); kept != kNoVolume)
        return std::bit_cast<double>(kept);
    // An unmeasured cache takes its measure in the same pass.
    if (!measured && measureKept_.load(std::memory_order_acquire) == 0) {
        Measure(solid);
        if (const uint64_t kept = volume_.load(std::memory_order_relaxed); kept != kNoVolume)
            return std::bit_cast<double>(kept);
    }
    const double made = FacesVolume(solid);
    KeepVolume(made);
    return made;
}

void vrm3d::TSolidCache::KeepVolume(double volume) const
{
    volume_.store(std::bit_cast<uint64_t>(volume), std::memory_order_relaxed);
}

bool TVRMPolyhedron3d::IsSameAs(const TVRMPolyhedron3d& other) const
{
    return data_ == other.data_ && SameFaces(*this, other);
}

double TVRMPolyhedron3d::GetSurfaceArea() const
{
    double s = 0;
    for (const auto& f : faces_)
        s += f.GetArea();
    return s;
}

namespace {

// Solids of more faces than this that keep a cache are told by their planes (InOrOnByPlanes); those
// of fewer by TFewPlanes.
constexpr int kManyFaces = 20;

// The greater of the farthest distance so far and d, where a distance that is not a number (of a
// corner or plane not a number) leaves it unbounded: a reach or warp so made settles nothing.
double Farther(double farthest, double d)
{
    return std::isnan(d) ? HUGE_VAL : std::max(farthest, d);
}

// Whether a solid's face planes settle a point's position: behind every plane by more than four
// times tol, it lies inside (the points behind every face plane of a closed solid are inside it) and
// off every face by more than tol, when every face lies in its plane within tol (a face not flat
// bulges out of its plane in places: a point behind the plane there may be off the solid); in front
// of a plane by more than four times tol beyond the plane's reach, it lies off the solid by more
// than tol. 1 inside, 0 off, -1 not settled. A distance that is not a number settles nothing: the
// point is not behind that plane, nor in front of it, and another plane may still find it off.
// The planes come from a source (TFewPlanes, TManyPlanes) that knows Count(), Plane(k), Reach(k) and
// Warp(); a plane's reach is asked for only where the point lies in front of the plane by more than
// four times tol (a reach is never below zero), the warp only where it lies behind every plane.
template <class TPlanes>
int SettleByPlanes(TPlanes& planes, const TVRMPoint3d& p, double tol)
{
    const double clear = 4 * tol;
    const size_t n = planes.Count();
    bool behindAll = true;
    for (size_t k = 0; k < n; ++k) {
        const double d = planes.Plane(k).GetDistance(p);
        if (d > clear && d > planes.Reach(k) + clear)
            return 0;
        behindAll = behindAll && d < -clear;
    }
    return behindAll && planes.Warp() <= tol ? 1 : -1;
}

// The planes of a solid of kManyFaces faces at most for SettleByPlanes, each plane's reach and the
// faces' warp worked out from the loops when first needed: a point inside a wall is told by its six
// planes instead of a solid angle per edge.
class TFewPlanes {
public:
    explicit TFewPlanes(const std::vector<TVRMFace3d>& faces) : faces_(faces)
    {
        QTK_ASSERT(faces.size() <= kManyFaces);
        farthest_.fill(kUnknown);
    }

    size_t Count() const { return faces_.size(); }
    const TVRMPlane3d& Plane(size_t k) const { return faces_[k].GetPlane(); }
    // The greatest distance of a loop point from plane k (none below zero); infinite where a
    // distance is not a number.
    double Reach(size_t k)
    {
        if (farthest_[k] != kUnknown)
            return farthest_[k];
        const TVRMPlane3d& plane = faces_[k].GetPlane();
        double farthest = 0;
        for (const TVRMFace3d& face : faces_)
            for (const TVRMLoop3d& loop : face.GetLoops())
                for (const TVRMPoint3d& v : loop)
                    farthest = Farther(farthest, plane.GetDistance(v));
        return farthest_[k] = farthest;
    }
    // How far a loop point lies off its own face's plane.
    double Warp()
    {
        if (warp_ != kUnknown)
            return warp_;
        double warp = 0;
        for (const TVRMFace3d& face : faces_)
            for (const TVRMLoop3d& loop : face.GetLoops())
                for (const TVRMPoint3d& v : loop)
                    warp = Farther(warp, std::fabs(face.GetPlane().GetDistance(v)));
        return warp_ = warp;
    }

private:
    static constexpr double kUnknown = -1;

    const std::vector<TVRMFace3d>& faces_;
    std::array<double, kManyFaces> farthest_;
    double warp_ = kUnknown;
};

// The position of a point to a solid whose box is known: 0 inside, 1 on the
// boundary, 2 outside. Few, when given, holds the solid's faces.
int PositionInSolid(const std::vector<TVRMFace3d>& faces, const TVRMBox3d& box, const TVRMPoint3d& p, double tol,
                    TFewPlanes* few)
{
    if (!box.Contains(p, tol))
        return 2;
    if (const int settled = few ? SettleByPlanes(*few, p, tol) : -1; settled >= 0)
        return settled == 1 ? 0 : 2;
    for (const auto& f : faces)
        if (f.VertexPosition(p, tol) >= 0)
            return 1;
    // Winding number: total signed solid angle of the faces, fanned from
    // their first vertex (overlapping fan triangles cancel by sign).
    double omega = 0;
    for (const auto& f : faces) {
        if (f.GetLoops().empty() || f.GetLoop(0).empty())
            continue;
        const TVRMVector3d c = f.GetLoop(0)[0] - p;
        for (const auto& l : f.GetLoops())
            for (size_t i = 0; i < l.size(); ++i)
                omega += TriangleSolidAngle(c, l[i] - p, l[(i + 1) % l.size()] - p);
    }
    return std::fabs(omega) > 2 * CVRMPi ? 0 : 2;
}

// The same, the planes of a solid of kManyFaces faces at most settling it where they can.
int PositionInSolid(const std::vector<TVRMFace3d>& faces, const TVRMBox3d& box, const TVRMPoint3d& p, double tol)
{
    if (faces.size() > kManyFaces)
        return PositionInSolid(faces, box, p, tol, nullptr);
    TFewPlanes few(faces);
    return PositionInSolid(faces, box, p, tol, &few);
}

}  // namespace

int TVRMPolyhedron3d::VertexPosition(const TVRMPoint3d& p, double tol) const
{
    return PositionInSolid(faces_, GetBox(), p, tol);
}

void TVRMPolyhedron3d::Negate()
{
    Changed();
    for (auto& f : faces_)
        f.Negate();
}

void TVRMPolyhedron3d::Move(const TVRMVector3d& v)
{
    Changed();
    for (auto& f : faces_)
        f.Move(v);
}

std::vector<std::unique_ptr<TVRMPolyhedron3d>> TVRMPolyhedron3d::DivideUp() const
{
    std::vector<std::unique_ptr<TVRMPolyhedron3d>> parts;
    // A face over several outer loops is split first: its pieces may belong to different bodies.
    std::vector<TVRMFace3d> simple;
    for (const auto& f : faces_) {
        const TFrame frame(f.GetNormal());
        int outers = 0;
        for (const auto& l : f.GetLoops())
            outers += SignedArea2(ToFrame(frame, l)) > 0;
        std::vector<TEdge3> edges;
        for (const auto& l : f.GetLoops())
            for (size_t i = 0; i < l.size(); ++i)
                edges.push_back({l[i], l[(i + 1) % l.size()]});
        std::vector<TVRMFace3d> pieces;
        if (outers > 1 && BuildFacesFromEdges(edges, f.GetPlane(), f.GetTag(), pieces)) {
            for (auto& p : pieces) {
                InheritArc(f, p);
                simple.push_back(std::move(p));
            }
        } else {
            simple.push_back(f);
        }
    }
    const int n = static_cast<int>(simple.size());
    std::vector<int> parent(n);
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int i) {
        while (parent[i] != i)
            i = parent[i] = parent[parent[i]];
        return i;
    };
    using Key = std::tuple<double, double, double>;
    std::map<std::pair<Key, Key>, int> edgeFace;
    for (int fi = 0; fi < n; ++fi)
        for (const auto& l : simple[fi].GetLoops())
            for (size_t i = 0; i < l.size(); ++i) {
                Key a{l[i].x, l[i].y, l[i].z};
                Key b{l[(i + 1) % l.size()].x, l[(i + 1) % l.size()].y, l[(i + 1) % l.size()].z};
                if (b < a)
                    std::swap(a, b);
                auto [it, added] = edgeFace.emplace(std::make_pair(a, b), fi);
                if (!added)
                    parent[find(fi)] = find(it->second);
            }
    std::map<int, std::unique_ptr<TVRMPolyhedron3d>> byRoot;
    for (int fi = 0; fi < n; ++fi) {
        auto& part = byRoot[find(fi)];
        if (!part)
            part = std::make_unique<TVRMPolyhedron3d>();
        part->AddFace(simple[fi]);
    }
    // A closed piece with negative volume is a cavity: it goes back into the
    // smallest piece that contains it.
    std::vector<std::unique_ptr<TVRMPolyhedron3d>> cavities;
    for (auto& [root, part] : byRoot)
        (part->GetVolume() < 0 ? cavities : parts).push_back(std::move(part));
    for (auto& cavity : cavities) {
        TVRMPolyhedron3d* host = nullptr;
        const TVRMPoint3d probe = cavity->GetFace(0).GetLoop(0)[0];
        for (auto& part : parts)
            if (part->VertexPosition(probe) == 0 && (!host || part->GetVolume() < host->GetVolume()))
                host = part.get();
        if (!host)
            continue;
        for (const auto& f : cavity->GetFaces())
            host->AddFace(f);
    }
    return parts;
}

int TVRMPolyhedron3d::MergeFace(const TVRMPlane3d& plane, double tol)
{
    ChangedKeepingSurface();
    std::vector<int> members;
    std::vector<TEdge3> edges;
    for (int i = 0; i < GetFaceCount(); ++i) {
        const TVRMFace3d& f = faces_[i];
        if (!f.GetPlane().IsParallelism(plane, tol) || f.GetNormal().InnerProduct(plane.GetNormal()) <= 0)
            continue;
        bool inPlane = true;
        for (const auto& l : f.GetLoops())
            for (const auto& p : l)
                inPlane = inPlane && std::fabs(plane.GetDistance(p)) <= tol;
        if (!inPlane)
            continue;
        members.push_back(i);
        for (const auto& l : f.GetLoops())
            for (size_t k = 0; k < l.size(); ++k)
                edges.push_back({l[k], l[(k + 1) % l.size()]});
    }
    if (members.empty())
        return -1;
    if (members.size() == 1)
        return members[0];
    std::vector<TVRMFace3d> merged;
    const TVRMFace3d& first = faces_[members[0]];
    if (!BuildFacesFromEdges(edges, TVRMPlane3d(plane.GetNormal(), first.GetLoop(0)[0]), first.GetTag(), merged,
                             true) ||
        merged.size() != 1)
        return members[0];
    // Vertices left on a straight run of the merged loops go, unless another face still uses them.
    std::map<std::tuple<double, double, double>, int> used;
    std::vector<char> member(faces_.size(), 0);
    for (const int i : members)
        member[static_cast<size_t>(i)] = 1;
    for (int i = 0; i < GetFaceCount(); ++i)
        if (!member[static_cast<size_t>(i)])
            for (const auto& l : faces_[i].GetLoops())
                for (const auto& p : l)
                    used[std::make_tuple(p.x, p.y, p.z)] = 1;
    std::vector<TVRMLoop3d> loops;
    for (const auto& l : merged[0].GetLoops()) {
        TVRMLoop3d kept;
        for (size_t k = 0; k < l.size(); ++k) {
            const TVRMPoint3d& prev = l[(k + l.size() - 1) % l.size()];
            const TVRMPoint3d& next = l[(k + 1) % l.size()];
            const bool straight = (l[k] - prev).CrossProduct(next - l[k]).Length() <=
                                  CVRMZero * (l[k] - prev).Length() * (next - l[k]).Length();
            if (!straight || used.count(std::make_tuple(l[k].x, l[k].y, l[k].z)))
                kept.push_back(l[k]);
        }
        loops.push_back(std::move(kept));
    }
    faces_[members[0]] = TVRMFace3d(merged[0].GetPlane(), std::move(loops), first.GetTag());
    // The other members go, the faces after them moved down in one pass.
    size_t kept = static_cast<size_t>(members[1]);
    for (size_t i = kept; i < faces_.size(); ++i)
        if (!member[i])
            faces_[kept++] = std::move(faces_[i]);
    faces_.erase(faces_.begin() + static_cast<std::ptrdiff_t>(kept), faces_.end());
    return members[0];
}

bool TVRMEdgeIterator::Next(TVRMPoint3d& start, TVRMPoint3d& end)
{
    while (loop_ < face_.GetLoopCount()) {
        const TVRMLoop3d& l = face_.GetLoop(loop_);
        if (edge_ < static_cast<int>(l.size())) {
            start = l[edge_];
            end = l[(edge_ + 1) % l.size()];
            ++edge_;
            return true;
        }
        ++loop_;
        edge_ = 0;
    }
    return false;
}

bool IsIntersectant(const TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, int)
{
    return SolidsMeet(a, b, CVRMPlaneEpsilon);
}

namespace {

// The bits of a point, and where a table of such keys first looks for it.
struct TPointKey {
    uint64_t x, y, z;
    bool operator==(const TPointKey&) const = default;
    explicit TPointKey(const TVRMPoint3d& p)
        : x(std::bit_cast<uint64_t>(p.x)), y(std::bit_cast<uint64_t>(p.y)), z(std::bit_cast<uint64_t>(p.z))
    {
    }
    size_t Slot(size_t mask) const
    {
        const uint64_t h = x * 0x9E3779B97F4A7C15ULL ^ y * 0xC2B2AE3D27D4EB4FULL ^ z * 0x165667B19E3779F9ULL;
        return static_cast<size_t>(h ^ (h >> 29)) & mask;
    }
};

// An open-addressing set of points by their bits, for `count` points at most.
struct TPointSet {
    std::vector<TPointKey> table;
    std::vector<char> used;
    size_t mask = 0;

    void Reset(size_t count)
    {
        size_t size = 16;
        while (size < 2 * count)
            size *= 2;
        table.resize(size, TPointKey(TVRMPoint3d()));
        used.assign(size, 0);
        mask = size - 1;
    }
    // False when the point is in the set already.
    bool Insert(const TVRMPoint3d& p)
    {
        const TPointKey key(p);
        size_t k = key.Slot(mask);
        while (used[k] && !(table[k] == key))
            k = (k + 1) & mask;
        if (used[k])
            return false;
        used[k] = 1;
        table[k] = key;
        return true;
    }
};

size_t LoopPointCount(const TVRMPolyhedron3d& solid)
{
    size_t count = 0;
    for (const auto& f : solid.GetFaces())
        for (const auto& l : f.GetLoops())
            count += l.size();
    return count;
}

// Whether any vertex of the solid passes the test, each vertex tested once (the same point
// to the bit, as met again at the other faces round it): the answer does not depend on the
// order, so the vertices go in the order they are met and the first that passes ends it.
// `near` is a cheap test that every vertex passing `test` passes too (the other solid's box):
// a vertex that fails it is passed over before it is looked up among those met.
template <class TNear, class TTest>
bool AnyVertex(const TVRMPolyhedron3d& solid, TNear&& near, TTest&& test)
{
    // The points met so far, kept by each thread and laid out once a vertex is near.
    thread_local TPointSet met;
    bool ready = false;
    for (const auto& f : solid.GetFaces())
        for (const auto& l : f.GetLoops())
            for (const TVRMPoint3d& p : l) {
                if (!near(p))
                    continue;
                if (!ready) {
                    met.Reset(LoopPointCount(solid));
                    ready = true;
                }
                if (met.Insert(p) && test(p))
                    return true;
            }
    return false;
}

// The points of a solid's loops, each once to the bit, in the order the loops first meet them
// (the order AnyVertex tests them in), at their exact size: the solid's cache keeps them as long
// as the solid.
std::vector<TVRMPoint3d> DistinctCorners(const TVRMPolyhedron3d& solid)
{
    // The set's table and the list gathered are the thread's, kept from one solid to the next (a
    // round column's table is hundreds of slots, made afresh for each column before).
    thread_local TPointSet met;
    thread_local std::vector<TVRMPoint3d> gathered;
    met.Reset(LoopPointCount(solid));
    gathered.clear();
    for (const auto& f : solid.GetFaces())
        for (const auto& l : f.GetLoops())
            for (const TVRMPoint3d& p : l)
                if (met.Insert(p))
                    gathered.push_back(p);
    return {gathered.begin(), gathered.end()};
}

}  // namespace

const std::vector<TVRMPoint3d>& vrm3d::TSolidCache::Corners(const TVRMPolyhedron3d& solid) const
{
    if (const std::vector<TVRMPoint3d>* known = corners_.load(std::memory_order_acquire))
        return *known;
    auto made = std::make_unique<const std::vector<TVRMPoint3d>>(DistinctCorners(solid));
    const std::vector<TVRMPoint3d>* expected = nullptr;
    if (corners_.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel))
        return *made.release();
    return *expected;
}

namespace {

// A corner no difference of whose coordinates can overflow.
constexpr double kModerate = 1e150;
bool Moderate(const TVRMPoint3d& p)
{
    return std::fabs(p.x) <= kModerate && std::fabs(p.y) <= kModerate && std::fabs(p.z) <= kModerate;
}

// The bits of a reach not known yet: a NaN's (a reach is never one).
constexpr uint64_t kReachUnknown = 0x7FF8000000000001ULL;

std::shared_ptr<const TPlaneReach> PlaneReachOf(const TVRMPolyhedron3d& solid)
{
    auto reach = std::make_shared<TPlaneReach>();
    // The solid's corners, each once (every corner is met at three faces or more): those kept
    // in its cache where all are finite (the farthest of them is then the same number whichever
    // of two points equal but for the sign of a zero is kept), else GetVertices.
    const std::vector<TVRMPoint3d>& kept = CacheOf(solid)->Corners(solid);
    const bool finite = std::all_of(kept.begin(), kept.end(), [](const TVRMPoint3d& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    });
    if (finite)
        reach->kept = &kept;
    else
        reach->listed = solid.GetVertices();
    const std::vector<TVRMPoint3d>& corners = finite ? kept : reach->listed;
    // A plane standing upright (its normal's z a zero) puts a corner at the distance of the one
    // with the same x and y below or above it, but for the sign of a zero, which the farthest
    // (from zero, on the greater alone) does not take: where no difference of coordinates can
    // overflow, such a plane measures only the first corner of each x and y (a prism's bottom).
    // The plan's x and y apart: an upright plane's distance of a corner is the sum of its x and y
    // terms and a zero (its z term), which changes no more than the sign of a zero sum, and the
    // farthest (from zero, on the greater alone) is the same number without it.
    reach->upright = finite && std::all_of(corners.begin(), corners.end(), Moderate);
    if (reach->upright) {
        // Gathered in the thread's lists and kept at their exact size: the reach lives as long
        // as the solid, and a list grown by doubling holds up to twice what it needs.
        thread_local TPointSet met;  // kept from one solid to the next, as DistinctCorners' is
        thread_local std::vector<double> xs, ys;
        met.Reset(corners.size());
        xs.clear();
        ys.clear();
        for (const TVRMPoint3d& v : corners)
            if (met.Insert({v.x, v.y, 0})) {
                xs.push_back(v.x);
                ys.push_back(v.y);
            }
        reach->planX.assign(xs.begin(), xs.end());
        reach->planY.assign(ys.begin(), ys.end());
    }
    const size_t n = solid.GetFaces().size();
    reach->farthest = std::make_unique<std::atomic<uint64_t>[]>(n);
    for (size_t k = 0; k < n; ++k)
        reach->farthest[k].store(kReachUnknown, std::memory_order_relaxed);
    for (const TVRMFace3d& face : solid.GetFaces()) {
        const TVRMPlane3d& plane = face.GetPlane();
        for (const TVRMLoop3d& loop : face.GetLoops())
            for (const TVRMPoint3d& v : loop)
                reach->warp = Farther(reach->warp, std::fabs(plane.GetDistance(v)));
    }
    return reach;
}

// The reach of the solid's plane k (`plane`): worked out by the thread that first asks for it,
// the same number by any thread that asks at the same time.
double FarthestOf(const TPlaneReach& reach, const TVRMPlane3d& plane, size_t k)
{
    if (const uint64_t known = reach.farthest[k].load(std::memory_order_relaxed); known != kReachUnknown)
        return std::bit_cast<double>(known);
    const TVRMVector3d& normal = plane.GetNormal();
    const TVRMPoint3d& base = plane.GetBasePoint();
    double farthest = 0;
    if (reach.upright && normal.z == 0 && Moderate(base)) {
        // Two runs of the corners by turns, two distances at once: the greater of their
        // farthest is the farthest of all, the same number (a zero only where no distance is
        // above zero, then the zero it starts from; a distance not a number is passed over).
        // Each distance is worked out as the scalar expression would (the same operations in
        // the same order), and _mm_max_pd(d, m) keeps m unless d > m, as std::max(m, d).
        const double nx = normal.x, ny = normal.y, bx = base.x, by = base.y;
        const double* const xs = reach.planX.data();
        const double* const ys = reach.planY.data();
        const size_t count = reach.planX.size();
        double even = 0, odd = 0;
        size_t i = 0;
#if defined(__SSE2__)
        const __m128d nx2 = _mm_set1_pd(nx), ny2 = _mm_set1_pd(ny), bx2 = _mm_set1_pd(bx), by2 = _mm_set1_pd(by);
        __m128d both = _mm_setzero_pd();
        for (; i + 1 < count; i += 2) {
            const __m128d dx = _mm_mul_pd(nx2, _mm_sub_pd(_mm_loadu_pd(xs + i), bx2));
            const __m128d dy = _mm_mul_pd(ny2, _mm_sub_pd(_mm_loadu_pd(ys + i), by2));
            both = _mm_max_pd(_mm_add_pd(dx, dy), both);
        }
        even = _mm_cvtsd_f64(both);
        odd = _mm_cvtsd_f64(_mm_unpackhi_pd(both, both));
#else
        for (; i + 1 < count; i += 2) {
            even = std::max(even, nx * (xs[i] - bx) + ny * (ys[i] - by));
            odd = std::max(odd, nx * (xs[i + 1] - bx) + ny * (ys[i + 1] - by));
        }
#endif
        if (i < count)
            even = std::max(even, nx * (xs[i] - bx) + ny * (ys[i] - by));
        farthest = std::max(even, odd);
    } else {
        for (const TVRMPoint3d& v : reach.kept ? *reach.kept : reach.listed)
            farthest = Farther(farthest, plane.GetDistance(v));
    }
    reach.farthest[k].store(std::bit_cast<uint64_t>(farthest), std::memory_order_relaxed);
    return farthest;
}

// The planes of a solid of many faces for SettleByPlanes, with the reach its cache keeps.
struct TManyPlanes {
    const std::vector<TVRMFace3d>& faces;
    const TPlaneReach& reach;

    size_t Count() const { return faces.size(); }
    const TVRMPlane3d& Plane(size_t k) const { return faces[k].GetPlane(); }
    double Reach(size_t k) const { return FarthestOf(reach, faces[k].GetPlane(), k); }
    double Warp() const { return reach.warp; }
};

// Whether a point is in a solid or on it within tol (PositionInSolid is not 2), told by the
// solid's face planes where they settle it (SettleByPlanes); reach is the solid's.
int InOrOnByPlanes(const TVRMPolyhedron3d& solid, const TPlaneReach& reach, const TVRMPoint3d& p, double tol)
{
    TManyPlanes planes{solid.GetFaces(), reach};
    return SettleByPlanes(planes, p, tol);
}

// The box of a face's loops' corners in the face's frame (TFrame), worked out when first asked
// for; its margin takes in the rounding of an edge's crossing there. Not known (no box) where a
// corner is not finite or there is none.
struct TFrameBox {
    double loA = 0, hiA = 0, loB = 0, hiB = 0;
    bool asked = false, known = false;

    void Ask(const TVRMFace3d& face, const TFrame& frame, double tol)
    {
        asked = true;
        loA = loB = std::numeric_limits<double>::infinity();
        hiA = hiB = -loA;
        for (const TVRMLoop3d& l : face.GetLoops())
            for (const TVRMPoint3d& v : l) {
                const TPoint2 v2 = frame.To2d(v);
                if (!std::isfinite(v2.x) || !std::isfinite(v2.y))
                    return;
                loA = std::min(loA, v2.x), hiA = std::max(hiA, v2.x);
                loB = std::min(loB, v2.y), hiB = std::max(hiB, v2.y);
            }
        if (!(loA <= hiA))
            return;  // no corners
        const double size = std::max({std::fabs(loA), std::fabs(hiA), std::fabs(loB), std::fabs(hiB)});
        const double margin = 2 * tol + 1e-9 * (1 + size);
        loA -= margin, hiA += margin, loB -= margin, hiB += margin;
        known = true;
    }
};

// SegmentMeetsFace, a segment that crosses the face's plane at a point clear of the face's corners
// passed over before the face is asked. The face holds a point (FacePosition) only where, in the
// face's frame, the point lies within tol of a loop's edge or inside a loop by the parity of the
// edges it crosses: off the box of the loops' corners there by more than tol, it is near no edge,
// and the edges it crosses are none (above or below the box, or right of it) or an even number
// (left of it).
// dp and dq are the distances of p and q from the face's plane (GetDistance).
bool SegmentMeetsFaceNear(const TVRMPoint3d& p, const TVRMPoint3d& q, double dp, double dq, const TVRMFace3d& face,
                          TFrameBox& box, double tol)
{
    if (std::fabs(dp) <= tol || std::fabs(dq) <= tol)
        return SegmentMeetsFace(p, q, face, tol);
    if (dp * dq > 0)
        return false;
    // The crossing as SegmentMeetsFace works it out.
    const TVRMPoint3d x = p + (q - p) * (dp / (dp - dq));
    const TFrame frame(face.GetNormal());
    if (!box.asked)
        box.Ask(face, frame, tol);
    if (box.known) {
        const TPoint2 x2 = frame.To2d(x);
        if (x2.x < box.loA || x2.x > box.hiA || x2.y < box.loB || x2.y > box.hiB)
            return false;
    }
    return face.VertexPosition(x, tol) >= 0;
}

}  // namespace

bool vrm3d::InOrOnSolid(const TVRMPolyhedron3d& solid, const TVRMBox3d& box, const TVRMPoint3d& p, double tol)
{
    if (!box.Contains(p, tol))
        return false;
    if (solid.GetFaceCount() > kManyFaces)
        if (const TSolidCache* cache = CacheOf(solid).get())
            if (const int settled = InOrOnByPlanes(solid, *cache->Reach(solid, PlaneReachOf), p, tol); settled >= 0)
                return settled == 1;
    return PositionInSolid(solid.GetFaces(), box, p, tol) != 2;
}

bool vrm3d::SolidsMeet(const TVRMPolyhedron3d& a, const TVRMPolyhedron3d& b, double tol)
{
    if (!a.HasFaces() || !b.HasFaces())
        return false;
    const TVRMBox3d boxA = a.GetBox(), boxB = b.GetBox();
    if (!boxA.Meets(boxB, tol))
        return false;
    // A vertex of one in the other, or on it: the vertices are tested against the solid of fewer
    // faces first (a beam's corners in a round column cost a test of every facet each; the
    // column's corners under the beam are found in it by its six faces).
    // A solid of many faces that keeps a cache (a round column) is told by its planes where they
    // settle it (InOrOnByPlanes), each of its facets tested only for points near its surface.
    const auto vertexIn = [tol](const TVRMPolyhedron3d& s, const TVRMPolyhedron3d& t, const TVRMBox3d& boxT) {
        const TSolidCache* cache = t.GetFaceCount() > kManyFaces ? CacheOf(t).get() : nullptr;
        const TPlaneReach* reach = nullptr;  // asked for once a point lies in t's box
        std::optional<TFewPlanes> few;       // made once a point lies in t's box
        // boxT.Contains(p, tol), its bounds widened by tol once instead of for every vertex.
        const bool valid = boxT.IsValid();
        const TVRMPoint3d low{boxT.min.x - tol, boxT.min.y - tol, boxT.min.z - tol};
        const TVRMPoint3d high{boxT.max.x + tol, boxT.max.y + tol, boxT.max.z + tol};
        const auto near = [valid, &low, &high](const TVRMPoint3d& p) {
            return valid && !(p.x < low.x || p.x > high.x) && !(p.y < low.y || p.y > high.y) &&
                   !(p.z < low.z || p.z > high.z);
        };
        const auto test = [&](const TVRMPoint3d& p) {
            if (cache && !reach)
                reach = cache->Reach(t, PlaneReachOf);
            if (const int settled = reach ? InOrOnByPlanes(t, *reach, p, tol) : -1; settled >= 0)
                return settled == 1;
            if (!reach && t.GetFaceCount() <= kManyFaces && !few)
                few.emplace(t.GetFaces());
            return PositionInSolid(t.GetFaces(), boxT, p, tol, few ? &*few : nullptr) != 2;
        };
        // A solid of many faces that keeps a cache walks its corners kept there (each once, in
        // the order AnyVertex meets them): a 72-facet prism's 144 instead of its loops' 432.
        if (const TSolidCache* own = s.GetFaceCount() > kManyFaces ? CacheOf(s).get() : nullptr) {
            for (const TVRMPoint3d& p : own->Corners(s))
                if (near(p) && test(p))
                    return true;
            return false;
        }
        return AnyVertex(s, near, test);
    };
    if (b.GetFaceCount() <= a.GetFaceCount() ? vertexIn(a, b, boxB) || vertexIn(b, a, boxA)
                                             : vertexIn(b, a, boxA) || vertexIn(a, b, boxB))
        return true;
    // Otherwise the boundaries meet only where an edge of one crosses a face of the other. A
    // corner's distances from the face planes are worked out once for the two edges of its loop
    // that end there, and an edge with both ends on one side of a plane by more than tol is passed
    // over without a call (SegmentMeetsFaceNear answers false for it). An edge with both ends
    // beyond one side of the other's box by more than four times tol (and the rounding of a
    // crossing there) comes near none of its faces: passed over before its ends are measured.
    auto edgesHit = [tol](const TVRMPolyhedron3d& s, const TVRMPolyhedron3d& t, const TVRMBox3d& boxT) {
        const std::vector<TVRMFace3d>& faces = t.GetFaces();
        const size_t n = faces.size();
        std::vector<TFrameBox> boxes(n);
        // The distances of a loop's first corner, then of an edge's two ends by turns.
        thread_local std::vector<double> distances;
        distances.resize(3 * n);
        double* const first = distances.data();
        double* const spare[2] = {first + n, first + 2 * n};
        const auto measure = [&faces, n](const TVRMPoint3d& p, double* d) {
            for (size_t k = 0; k < n; ++k)
                d[k] = faces[k].GetPlane().GetDistance(p);
        };
        const bool bounded = boxT.IsValid();
        const double size = bounded ? std::max({std::fabs(boxT.min.x), std::fabs(boxT.min.y), std::fabs(boxT.min.z),
                                                std::fabs(boxT.max.x), std::fabs(boxT.max.y), std::fabs(boxT.max.z)})
                                    : 0.0;
        const double margin = 4 * tol + 1e-9 * (1 + size);
        const TVRMPoint3d low{boxT.min.x - margin, boxT.min.y - margin, boxT.min.z - margin};
        const TVRMPoint3d high{boxT.max.x + margin, boxT.max.y + margin, boxT.max.z + margin};
        const auto beyond = [&](const TVRMPoint3d& p, const TVRMPoint3d& q) {
            return bounded && std::isfinite(size) &&
                   ((p.x < low.x && q.x < low.x) || (p.x > high.x && q.x > high.x) || (p.y < low.y && q.y < low.y) ||
                    (p.y > high.y && q.y > high.y) || (p.z < low.z && q.z < low.z) || (p.z > high.z && q.z > high.z));
        };
        for (const auto& f : s.GetFaces())
            for (const auto& l : f.GetLoops()) {
                bool firstMeasured = false;
                const double* dp = nullptr;  // the distances of l[i], when measured
                for (size_t i = 0; i < l.size(); ++i) {
                    const size_t next = i + 1 < l.size() ? i + 1 : 0;
                    if (beyond(l[i], l[next])) {
                        dp = nullptr;
                        continue;
                    }
                    if (!dp && i == 0) {
                        measure(l[0], first);
                        firstMeasured = true;
                        dp = first;
                    } else if (!dp) {
                        measure(l[i], spare[0]);
                        dp = spare[0];
                    }
                    double* dq = first;
                    if (next) {
                        dq = dp == spare[0] ? spare[1] : spare[0];
                        measure(l[next], dq);
                    } else if (!firstMeasured) {
                        measure(l[0], first);
                        firstMeasured = true;
                    }
                    for (size_t k = 0; k < n; ++k) {
                        const bool apart = std::fabs(dp[k]) > tol && std::fabs(dq[k]) > tol && dp[k] * dq[k] > 0;
                        if (!apart && SegmentMeetsFaceNear(l[i], l[next], dp[k], dq[k], faces[k], boxes[k], tol))
                            return true;
                    }
                    dp = dq;
                }
            }
        return false;
    };
    return edgesHit(a, b, boxB) || edgesHit(b, a, boxA);
}
