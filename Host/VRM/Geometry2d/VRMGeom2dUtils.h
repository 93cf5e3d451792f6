// Small helpers shared by the plan geometry units (not part of the public interface).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <vector>

#include "Host/VRM/Geometry2d/VRMLine2d.h"

namespace VRMGeom2d {

inline constexpr double TwoPi = 6.28318530717958647692;

// Angle in [0, 2pi).
inline double NormalizeAngle(double a) noexcept
{
    a = std::fmod(a, TwoPi);
    if (a < 0.0)
        a += TwoPi;
    return a >= TwoPi ? 0.0 : a;
}

// Same arc travelled the other way: counter-clockwise and clockwise swap, the sweep stays.
inline int FlipArcKind(int kind) noexcept
{
    static constexpr int flipped[] = {0, 2, 1, 4, 3};
    return kind >= 0 && kind <= 4 ? flipped[kind] : 0;
}

// The position k of a list of vertices given by a function of k (MakeVertices).
template <class F>
struct TVertexAt {
    using iterator_category = std::random_access_iterator_tag;
    using value_type = TVRMVertex2d;
    using difference_type = std::ptrdiff_t;
    using pointer = const TVRMVertex2d*;
    using reference = TVRMVertex2d;

    const F* f;
    size_t k;

    TVRMVertex2d operator*() const { return (*f)(k); }
    TVertexAt& operator++() noexcept
    {
        ++k;
        return *this;
    }
    difference_type operator-(const TVertexAt& from) const noexcept
    {
        return static_cast<difference_type>(k) - static_cast<difference_type>(from.k);
    }
    bool operator==(const TVertexAt& other) const noexcept { return k == other.k; }
};

// The list of `count` vertices vertexAt(0) .. vertexAt(count - 1), made in one pass: each vertex
// written once, not made empty first and then given its values.
template <class F>
std::vector<TVRMVertex2d> MakeVertices(size_t count, const F& vertexAt)
{
    return std::vector<TVRMVertex2d>(TVertexAt<F>{&vertexAt, 0}, TVertexAt<F>{&vertexAt, count});
}

inline TVRMPoint2d Lerp(const TVRMPoint2d& a, const TVRMPoint2d& b, double t) noexcept
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

inline TVRMPoint2d MidPoint(const TVRMPoint2d& a, const TVRMPoint2d& b) noexcept
{
    return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
}

inline double TotalLength(const std::vector<TVRMCustomLine2d>& lines) noexcept
{
    double sum = 0.0;
    for (const TVRMCustomLine2d& l : lines)
        sum += l.Length();
    return sum;
}

// TVRMBox2d::Add inline, without calls to libm: a bound moves only for a number strictly past it,
// so of two zeros the bound stays (libm's fmin(number, bound) and fmax(number, bound)); a NaN is
// left to libm, which keeps the other number.
inline double BoxMin(double bound, double v) noexcept
{
    return std::isunordered(bound, v) ? std::fmin(v, bound) : v < bound ? v : bound;
}

inline double BoxMax(double bound, double v) noexcept
{
    return std::isunordered(bound, v) ? std::fmax(v, bound) : v > bound ? v : bound;
}

inline void AddToBox(TVRMBox2d& box, const TVRMPoint2d& p) noexcept
{
    box.min.x = BoxMin(box.min.x, p.x), box.min.y = BoxMin(box.min.y, p.y);
    box.max.x = BoxMax(box.max.x, p.x), box.max.y = BoxMax(box.max.y, p.y);
}

inline void AddToBox(TVRMBox2d& box, const TVRMBox2d& b) noexcept
{
    if (!b.IsEmpty())
        AddToBox(box, b.min), AddToBox(box, b.max);
}

// TVRMCustomLine2d::Box of a line whose arc data (GetArcData) is at hand.
TVRMBox2d LineBox(const TVRMCustomLine2d& line, const TVRMArcData& d) noexcept;

// TVRMCustomLine2d::IsValidaty of a line whose arc data (GetArcData) is at hand.
bool LineIsValid(const TVRMCustomLine2d& line, const TVRMArcData& d, double tol) noexcept;

// TVRMCustomLine2d::MiddlePoint of a line whose arc data (GetArcData) is at hand.
TVRMPoint2d LineMiddle(const TVRMCustomLine2d& line, const TVRMArcData& d) noexcept;

// TVRMPositionFunc2d::ClosestPointTo of a line whose arc data (GetArcData) is at hand.
inline TVRMPoint2d ClosestPointWith(const TVRMPoint2d& p, const TVRMCustomLine2d& line, const TVRMArcData& d,
                                    bool segment)
{
    if (!d.valid) {
        const double len = line.StartPt().DistanceTo(line.EndPt());
        if (len == 0.0)
            return line.StartPt();
        double t = line.LengthAtPoint(p);
        if (segment)
            t = std::clamp(t, 0.0, len);
        if (t == 0.0)
            return line.StartPt();
        if (t == len)
            return line.EndPt();
        return line.PointAtLength(t);
    }
    const TVRMVector2d radial = (p - d.center).Normal();
    if (radial == TVRMVector2d{})
        return line.StartPt();
    const TVRMPoint2d foot = d.center + radial * line.Radius();
    if (!segment)
        return foot;
    const double delta = NormalizeAngle(d.sense * (std::atan2(radial.y, radial.x) - d.startAngle));
    if (delta <= d.sweep)
        return foot;
    return p.DistanceTo(line.StartPt()) <= p.DistanceTo(line.EndPt()) ? line.StartPt() : line.EndPt();
}

inline TVRMBox2d BoxOfLines(const std::vector<TVRMCustomLine2d>& lines) noexcept
{
    TVRMBox2d box;
    for (const TVRMCustomLine2d& l : lines)
        AddToBox(box, l.Box());
    return box;
}

// The same path travelled backwards.
inline std::vector<TVRMCustomLine2d> ReversedLines(std::vector<TVRMCustomLine2d> lines)
{
    std::reverse(lines.begin(), lines.end());
    for (TVRMCustomLine2d& l : lines)
        l.Reverse();
    return lines;
}

// The infinite line through a directed line, as a piece reaching margin beyond a box.
inline TVRMCustomLine2d LineOverBox(const TVRMCustomLine2d& line, const TVRMBox2d& box, double margin)
{
    const TVRMVector2d u = line.Vector().Normal();
    double tMin = HUGE_VAL, tMax = -HUGE_VAL;
    for (const TVRMPoint2d& corner :
         {box.min, box.max, TVRMPoint2d{box.min.x, box.max.y}, TVRMPoint2d{box.max.x, box.min.y}}) {
        const double t = (corner - line.StartPt()).InnerProduct(u);
        tMin = std::min(tMin, t), tMax = std::max(tMax, t);
    }
    return TVRMCustomLine2d(line.StartPt() + u * (tMin - margin), line.StartPt() + u * (tMax + margin));
}

}  // namespace VRMGeom2d
