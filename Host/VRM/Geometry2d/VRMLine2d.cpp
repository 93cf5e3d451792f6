/*
 * Measures and reshapes straight segments and circular arcs in the plane, and polylines made of
 * them. An arc's centre, start angle and sweep are not stored: they are derived afresh from the
 * end points, radius and kind, and the measuring methods branch on the resulting valid flag, using
 * the chord when it is false. Helpers whose names end in With take circle data already at hand, so
 * the member methods and the VRMGeom2d functions share one calculation. Positions are lengths from
 * the start, and cutting or extending a line goes through SubLine. Polylines keep an edge's arc
 * data on its first vertex and are measured by expanding them into lines.
 */
#include "Host/VRM/Geometry2d/VRMLine2d.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMGeom2dUtils.h"
#include "Host/VRM/VRMCommon2d.h"

using namespace VRMGeom2d;

double TVRMVector2d::Angle() const noexcept
{
    return NormalizeAngle(std::atan2(y, x));
}

bool TVRMVector2d::IsParallelTo(const TVRMVector2d& v, double tol) const noexcept
{
    // Both vectors are brought to unit length first, so the cross product is the sine of the angle
    // between them and tol does not depend on their lengths. Opposite directions count as parallel
    // too.
    const TVRMVector2d a = Normal(), b = v.Normal();
    if (a == TVRMVector2d{} || b == TVRMVector2d{})
        return false;
    return std::abs(a.CrossProduct(b)) <= tol;
}

int GetSweepArcKind(bool clockwise, double sweep) noexcept
{
    // A half circle counts as major, so a sweep of exactly pi gives kind 3 or 4.
    const bool major = sweep >= CVRMPi;
    if (clockwise)
        return major ? CVRMArcKindCWMajor : CVRMArcKindCW;
    return major ? CVRMArcKindCCWMajor : CVRMArcKindCCW;
}

TVRMCustomLine2d::TVRMCustomLine2d(const TVRMPoint2d& startPt, const TVRMPoint2d& endPt, double radius, int kind)
    : start_(startPt), end_(endPt)
{
    // Anything that fails here stays a straight segment with radius 0 and kind 0; a NaN radius
    // fails the comparison with zero. The arc methods rely on this when they divide by radius_.
    if (kind >= CVRMArcKindCCW && kind <= CVRMArcKindCWMajor && radius > 0.0 && std::isfinite(radius)) {
        radius_ = radius;
        kind_ = kind;
    }
}

TVRMCustomLine2d TVRMCustomLine2d::ArcByCenter(const TVRMPoint2d& center, double radius, double startAngle,
                                               double sweep)
{
    const TVRMPoint2d s = center + TVRMVector2d{std::cos(startAngle), std::sin(startAngle)} * radius;
    const TVRMPoint2d e = center + TVRMVector2d{std::cos(startAngle + sweep), std::sin(startAngle + sweep)} * radius;
    // The sign of the sweep becomes the turning sense and its size picks minor or major: -pi/2
    // gives kind 2, 3pi/2 gives kind 3.
    return TVRMCustomLine2d(s, e, radius, GetSweepArcKind(sweep < 0.0, std::abs(sweep)));
}

namespace {

// The circle data of an arc (GetArcData).
TVRMArcData ArcDataOfArc(const TVRMCustomLine2d& arc) noexcept
{
    TVRMArcData d;
    const TVRMPoint2d &start = arc.StartPt(), &end = arc.EndPt();
    const double radius = arc.Radius();
    const TVRMVector2d chordVec = end - start;
    const double chord = chordVec.Length();
    const double half = chord / 2.0;
    // A radius short of half the chord by no more than CVRMEpsilon is still accepted; the clamp
    // below then makes h zero, which puts the centre on the middle of the chord.
    if (radius < half - CVRMEpsilon)
        return d;
    // Distance from the chord to the centre by Pythagoras: radius 5 and chord 6 give half 3 and h
    // 4.
    const double h = std::sqrt(std::max(0.0, radius * radius - half * half));
    const bool clockwise = arc.IsClockwise();
    const bool major = arc.ArcKind() >= CVRMArcKindCCWMajor;
    if (chord == 0.0) {
        // Whole circle through one point: no centre can be derived.
        return d;
    }
    const TVRMVector2d left = chordVec.Normal().RotateHalfPi(false);
    // Minor CCW and major CW arcs have their centre on the left of the chord.
    const double side = (clockwise == major) ? 1.0 : -1.0;
    d.center = TVRMPoint2d{(start.x + end.x) / 2.0, (start.y + end.y) / 2.0} + left * (h * side);
    // alpha is half the angle the chord spans at the centre. With half 3 and h 4 it is about
    // 0.644, so the minor sweep is about 1.287 and the major one about 4.996.
    const double alpha = std::atan2(half, h);
    d.sweep = major ? 2.0 * CVRMPi - 2.0 * alpha : 2.0 * alpha;
    d.sense = clockwise ? -1.0 : 1.0;
    d.startAngle = std::atan2(start.y - d.center.y, start.x - d.center.x);
    // An end point or radius that is not finite (or a radius so large that
    // its square is not) gives no arc.
    d.valid = std::isfinite(d.center.x) && std::isfinite(d.center.y) && std::isfinite(d.sweep) &&
              std::isfinite(d.startAngle) && d.sweep > 0.0;
    return d;
}

// GetArcData, inline here: the measures of a straight line (most lines) skip the call.
inline TVRMArcData ArcData(const TVRMCustomLine2d& line) noexcept
{
    return line.IsArc() ? ArcDataOfArc(line) : TVRMArcData();
}

}  // namespace

TVRMArcData TVRMCustomLine2d::GetArcData() const noexcept
{
    return ArcData(*this);
}

namespace {

// IsValidaty, the arc data asked of `arcData` only for an arc whose chord and radius pass.
template <class TArcData>
bool ValidWith(const TVRMCustomLine2d& line, const TArcData& arcData, double tol) noexcept
{
    // A straight line must be longer than tol, while an arc needs only a chord above zero, as its
    // length may be far greater than its chord. The tests run in this order so that arcData() is
    // called last.
    const double chord = line.StartPt().DistanceTo(line.EndPt());
    if (!line.IsArc())
        return chord > tol;
    return chord > 0.0 && line.Radius() >= chord / 2.0 - tol && arcData().valid;
}

}  // namespace

bool TVRMCustomLine2d::IsValidaty(double tol) const noexcept
{
    return ValidWith(
        *this, [this] { return ArcData(*this); }, tol);
}

bool VRMGeom2d::LineIsValid(const TVRMCustomLine2d& line, const TVRMArcData& d, double tol) noexcept
{
    // d must be the arc data of this same line; it is handed on by reference and not worked out
    // again.
    return ValidWith(
        line, [&d]() -> const TVRMArcData& { return d; }, tol);
}

bool TVRMCustomLine2d::CenterPt(TVRMPoint2d& center) const noexcept
{
    const TVRMArcData d = ArcData(*this);
    // The caller's center is left untouched when there is no valid arc.
    if (d.valid)
        center = d.center;
    return d.valid;
}

double TVRMCustomLine2d::Sweep() const noexcept
{
    const TVRMArcData d = ArcData(*this);
    return d.valid ? d.sweep : 0.0;
}

bool TVRMCustomLine2d::StartAndEndAngle(double& startAngle, double& endAngle, bool& clockwise) const noexcept
{
    const TVRMArcData d = ArcData(*this);
    if (!d.valid)
        return false;
    startAngle = NormalizeAngle(d.startAngle);
    // The sweep is positive, so sense gives it its direction: a clockwise quarter from angle 0
    // ends at 3pi/2.
    endAngle = NormalizeAngle(d.startAngle + d.sense * d.sweep);
    clockwise = d.sense < 0.0;
    return true;
}

namespace {

// Length of a line whose arc data is at hand.
inline double LengthWith(const TVRMCustomLine2d& line, const TVRMArcData& d) noexcept
{
    return d.valid ? line.Radius() * d.sweep : line.StartPt().DistanceTo(line.EndPt());
}

}  // namespace

double TVRMCustomLine2d::Length() const noexcept
{
    return LengthWith(*this, ArcData(*this));
}

namespace {

// The box of a line whose arc data (GetArcData) is at hand: its ends and the quadrant points the
// arc passes.
inline TVRMBox2d BoxWith(const TVRMCustomLine2d& line, const TVRMArcData& d) noexcept
{
    TVRMBox2d box;
    AddToBox(box, line.StartPt());
    AddToBox(box, line.EndPt());
    if (!d.valid)
        return box;
    // The unit circle's points at the quarter turns, worked out once.
    static const std::array<TVRMVector2d, 4> CQuarterPoints = [] {
        std::array<TVRMVector2d, 4> points;
        for (int q = 0; q < 4; ++q) {
            const double a = q * CVRMPi / 2.0;
            points[static_cast<size_t>(q)] = TVRMVector2d{std::cos(a), std::sin(a)};
        }
        return points;
    }();
    for (int q = 0; q < 4; ++q) {
        const double a = q * CVRMPi / 2.0;
        // Angle travelled from the start, in the arc's own sense, until this quarter direction is
        // reached; it is on the arc if that is within the sweep. A counter-clockwise arc from pi/4
        // with sweep pi/2 reaches pi/2 after pi/4 and is widened there, but would reach 0 only
        // after 7pi/4.
        double delta = NormalizeAngle(d.sense * (a - d.startAngle));
        if (delta <= d.sweep)
            AddToBox(box, d.center + CQuarterPoints[static_cast<size_t>(q)] * line.Radius());
    }
    return box;
}

}  // namespace

TVRMBox2d TVRMCustomLine2d::Box() const noexcept
{
    return BoxWith(*this, ArcData(*this));
}

TVRMBox2d VRMGeom2d::LineBox(const TVRMCustomLine2d& line, const TVRMArcData& d) noexcept
{
    return BoxWith(line, d);
}

void TVRMCustomLine2d::Reverse() noexcept
{
    // Swapping the ends alone would put the arc on the other side of its chord; flipping the kind
    // as well keeps the same curve.
    std::swap(start_, end_);
    kind_ = FlipArcKind(kind_);
}

TVRMVector2d TVRMCustomLine2d::DirectionAt(double length) const noexcept
{
    const TVRMArcData d = ArcData(*this);
    if (!d.valid)
        return (end_ - start_).Normal();
    // Length divided by radius is the angle travelled. The tangent is the radius direction there,
    // turned a quarter to the left for counter-clockwise arcs and to the right for clockwise ones.
    const double a = d.startAngle + d.sense * length / radius_;
    return TVRMVector2d{std::cos(a), std::sin(a)}.RotateHalfPi(d.sense < 0.0);
}

TVRMVector2d TVRMCustomLine2d::TangentAt(const TVRMPoint2d& p) const noexcept
{
    const TVRMArcData d = ArcData(*this);
    if (!d.valid)
        return (end_ - start_).Normal();
    const TVRMVector2d radial = (p - d.center).Normal();
    // A point on the centre has no radial direction, so the tangent at the start is returned.
    if (radial == TVRMVector2d{})
        return DirectionAt(0.0);
    return radial.RotateHalfPi(d.sense < 0.0);
}

namespace {

// PointAtLength of a line whose arc data is at hand.
inline TVRMPoint2d PointAtLengthWith(const TVRMCustomLine2d& line, const TVRMArcData& d, double length) noexcept
{
    const TVRMPoint2d &start = line.StartPt(), &end = line.EndPt();
    if (!d.valid) {
        const double len = start.DistanceTo(end);
        if (len == 0.0)
            return start;
        return start + (end - start) * (length / len);
    }
    const double radius = line.Radius();
    // The two ends are returned as stored, without rounding from the sine and cosine. The exact
    // comparison below works because LengthWith forms the same product.
    if (length == 0.0)
        return start;
    if (length == radius * d.sweep)
        return end;
    const double a = d.startAngle + d.sense * length / radius;
    return d.center + TVRMVector2d{std::cos(a), std::sin(a)} * radius;
}

}  // namespace

TVRMPoint2d TVRMCustomLine2d::PointAtLength(double length) const noexcept
{
    return PointAtLengthWith(*this, ArcData(*this), length);
}

TVRMPoint2d VRMGeom2d::LineMiddle(const TVRMCustomLine2d& line, const TVRMArcData& d) noexcept
{
    return PointAtLengthWith(line, d, LengthWith(line, d) / 2.0);
}

double TVRMCustomLine2d::LengthAtPoint(const TVRMPoint2d& p) const noexcept
{
    const TVRMArcData d = ArcData(*this);
    if (!d.valid) {
        const TVRMVector2d u = (end_ - start_).Normal();
        // Projection onto the unit direction, hence negative for a point behind the start.
        return (p - start_).InnerProduct(u);
    }
    const TVRMVector2d r = p - d.center;
    if (r.Length() == 0.0)
        return 0.0;
    // Angle from the start to the point in the direction of travel. With radius 2, sweep pi/2 and
    // delta 7pi/4, the point is 5pi/4 past the end but only pi/4 before the start, so the result
    // is -pi/2.
    const double delta = NormalizeAngle(d.sense * (std::atan2(r.y, r.x) - d.startAngle));
    // Beyond the end or before the start: whichever gap is the nearer.
    if (delta > d.sweep && delta - d.sweep > 2.0 * CVRMPi - delta)
        return radius_ * (delta - 2.0 * CVRMPi);
    return radius_ * delta;
}

TVRMCustomLine2d TVRMCustomLine2d::SubLine(double fromLength, double toLength) const noexcept
{
    const TVRMArcData d = ArcData(*this);
    const TVRMPoint2d s = PointAtLength(fromLength);
    const TVRMPoint2d e = PointAtLength(toLength);
    if (!d.valid)
        return TVRMCustomLine2d(s, e);
    const double sweep = std::min(std::abs(toLength - fromLength) / radius_, 2.0 * CVRMPi);
    // A piece taken backwards, with toLength below fromLength, runs against the arc, so its
    // turning sense is the opposite one.
    const bool clockwise = (d.sense < 0.0) == (toLength >= fromLength);
    return TVRMCustomLine2d(s, e, radius_, GetSweepArcKind(clockwise, sweep));
}

void TVRMCustomLine2d::ExtendBack(double d) noexcept
{
    *this = SubLine(-d, Length());
}

// The kind is chosen again from the new sweep, so an extended arc can change from minor to major:
// radius 1 and sweep 3 extended by 0.5 gives 3.5, which is above pi.
void TVRMCustomLine2d::ExtendForward(double d) noexcept
{
    *this = SubLine(0.0, Length() + d);
}

TVRMCustomLine2d TVRMArc2d::ArcBy3Points(const TVRMPoint2d& startPt, const TVRMPoint2d& midPt, const TVRMPoint2d& endPt)
{
    const TVRMVector2d a = midPt - startPt, b = endPt - startPt;
    const double den = 2.0 * a.CrossProduct(b);
    // den is twice the cross product of the two chords and nears zero when the points are
    // collinear or coincide. The limit grows with the chord lengths but does not drop below 1e-12.
    if (std::abs(den) <= 1e-12 * std::max(1.0, a.Length() * b.Length()))
        return TVRMCustomLine2d(startPt, endPt);
    const double aa = a.InnerProduct(a), bb = b.InnerProduct(b);
    // Offset from the start to the centre of the circle through the three points. For (1,0),
    // (0,1), (-1,0), den is 4 and the offset is (-1,0), so the centre is the origin, the radius 1
    // and the sweep pi.
    const TVRMVector2d off{(b.y * aa - a.y * bb) / den, (a.x * bb - b.x * aa) / den};
    const TVRMPoint2d c = startPt + off;
    const bool clockwise = den < 0.0;
    const double sense = clockwise ? -1.0 : 1.0;
    const double sweep = NormalizeAngle(sense * ((endPt - c).Angle() - (startPt - c).Angle()));
    return TVRMCustomLine2d(startPt, endPt, off.Length(), GetSweepArcKind(clockwise, sweep));
}

TVRMCustomLine2d TVRMArc2d::ArcInverse(const TVRMCustomLine2d& arc)
{
    if (!arc.IsArc())
        return arc;
    // Indexed by kind. Swapping 1 with 4 and 2 with 3 changes both sense and size, which leaves
    // the centre on the same side of the chord.
    static constexpr int inverse[] = {0, 4, 3, 2, 1};
    return TVRMCustomLine2d(arc.StartPt(), arc.EndPt(), arc.Radius(), inverse[arc.ArcKind()]);
}

TVRMLines2d TVRMLines2d::FromLines(const std::vector<TVRMCustomLine2d>& lines)
{
    TVRMLines2d result;
    // Inner end points are dropped, so where one line does not end at the next one's start, its
    // edge is drawn to that start instead.
    for (const TVRMCustomLine2d& l : lines)
        result.Add(TVRMVertex2d{l.StartPt(), l.Radius(), l.ArcKind()});
    if (!lines.empty())
        result.Add(lines.back().EndPt());
    return result;
}

TVRMCustomLine2d TVRMLines2d::GetEdge(int index) const
{
    QTK_ASSERT(index >= 0 && index < GetEdgeCount());
    const TVRMVertex2d& v = vertices_[index];
    // The constructor checks radius and kind again, so a vertex with a kind but no positive radius
    // gives a straight edge.
    return TVRMCustomLine2d(v.pt, vertices_[index + 1].pt, v.radius, v.kind);
}

std::vector<TVRMCustomLine2d> TVRMLines2d::GetLines() const
{
    std::vector<TVRMCustomLine2d> lines;
    for (int i = 0; i < GetEdgeCount(); ++i)
        lines.push_back(GetEdge(i));
    return lines;
}

double TVRMLines2d::Length() const noexcept
{
    return TotalLength(GetLines());
}

TVRMBox2d TVRMLines2d::Box() const noexcept
{
    TVRMBox2d box = BoxOfLines(GetLines());
    // A single vertex has no edge to contribute, so its point is added here.
    if (vertices_.size() == 1)
        box.Add(vertices_[0].pt);
    return box;
}

void TVRMLines2d::Reverse()
{
    // Arc data sits on an edge's first vertex, so reversing the vertices alone would attach it to
    // the wrong edges. With fewer than two vertices nothing is done, as rebuilding from no lines
    // would lose a lone vertex.
    if (GetEdgeCount() > 0)
        *this = FromLines(ReversedLines(GetLines()));
}

const TVRMCustomLine2d& TVRMSeg2dList::GetItems(int index) const
{
    QTK_ASSERT(index >= 0 && index < GetCount());
    return items_[index];
}

double TVRMSeg2dList::GetTotalLength() const noexcept
{
    return TotalLength(items_);
}
