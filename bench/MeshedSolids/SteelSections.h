// Steel members given as a converter gives them: a section (a plate bent along a path, each
// corner rounded in facets) extruded along an axis, every face a triangle (each end cut into
// triangles, each side two), placed far from the origin and turned in plan as a converted building
// places them. Sizes in millimetres.
#pragma once

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "Host/VRM/Geometry3d/VRMGeometry3dInternal.h"

namespace steel {

using TFlat = std::pair<double, double>;

// A plate bent along a path of corners, its material on the left of the path and `t` thick, each
// corner rounded (radius r inside) in `facets` facets: the points of its outer and inner sides,
// pair by pair. A closed path (a hollow section) has no ends.
struct TStrip {
    std::vector<TFlat> outer, inner;
    bool closed = false;
};

inline TStrip Bent(const std::vector<TFlat>& path, bool closed, double t, double r, int facets)
{
    TStrip s;
    s.closed = closed;
    const size_t n = path.size();
    auto dir = [&](size_t i, size_t j) {
        const double dx = path[j].first - path[i].first, dy = path[j].second - path[i].second;
        const double l = std::hypot(dx, dy);
        return TFlat{dx / l, dy / l};
    };
    auto left = [](const TFlat& d) { return TFlat{-d.second, d.first}; };
    if (!closed) {
        const TFlat nl = left(dir(0, 1));
        s.outer.push_back(path[0]);
        s.inner.push_back({path[0].first + t * nl.first, path[0].second + t * nl.second});
    }
    for (size_t k = closed ? 0 : 1; k < (closed ? n : n - 1); ++k) {
        const TFlat n1 = left(dir((k + n - 1) % n, k)), n2 = left(dir(k, (k + 1) % n));
        const double big = r + t;
        const TFlat c{path[k].first + big * (n1.first + n2.first), path[k].second + big * (n1.second + n2.second)};
        const double a1 = std::atan2(-n1.second, -n1.first);
        double a2 = std::atan2(-n2.second, -n2.first);
        while (a2 < a1)
            a2 += 2 * std::acos(-1.0);
        for (int i = 0; i <= facets; ++i) {
            const double a = a1 + (a2 - a1) * i / facets;
            s.outer.push_back({c.first + big * std::cos(a), c.second + big * std::sin(a)});
            s.inner.push_back({c.first + r * std::cos(a), c.second + r * std::sin(a)});
        }
    }
    if (!closed) {
        const TFlat nl = left(dir(n - 2, n - 1));
        s.outer.push_back(path[n - 1]);
        s.inner.push_back({path[n - 1].first + t * nl.first, path[n - 1].second + t * nl.second});
    }
    return s;
}

// An equal angle 90 x 8, a channel 150 x 75 x 8 and a square hollow section 100 x 6, each corner
// rounded in `facets` facets.
inline TStrip Angle(int facets)
{
    return Bent({{0, 90}, {0, 0}, {90, 0}}, false, 8, 6, facets);
}

inline TStrip Channel(int facets)
{
    return Bent({{75, 150}, {0, 150}, {0, 0}, {75, 0}}, false, 8, 8, facets);
}

inline TStrip Hollow(int facets)
{
    return Bent({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, true, 6, 6, facets);
}

// A member's triangles on its corners: corners 4k to 4k + 3 are the outer and inner points k of
// the strip at the start and at the end of the member.
struct TMesh {
    std::vector<TVRMPoint3d> points;
    std::vector<std::array<int, 3>> triangles;
};

// The strip extruded from `origin` along the unit direction `d` for `length`, its section in the
// plane of u and v (u x v = d), every triangle counter-clockwise seen from outside.
inline TMesh Extruded(const TStrip& s, const TVRMPoint3d& origin, const TVRMVector3d& d, double length)
{
    const TVRMVector3d u =
        (std::fabs(d.z) < 0.9 ? TVRMVector3d{0, 0, 1} : TVRMVector3d{1, 0, 0}).CrossProduct(d).Unit();
    const TVRMVector3d v = d.CrossProduct(u);
    // Placed as a converted building places them: far from the origin, turned in plan.
    const double c = std::cos(0.3), sn = std::sin(0.3);
    auto at = [&](const TFlat& p, double along) {
        const TVRMPoint3d q = origin + d * along + u * p.first + v * p.second;
        return TVRMPoint3d{-31259.86 + c * q.x - sn * q.y, 104803.3 + sn * q.x + c * q.y, 4000 + q.z};
    };
    TMesh m;
    const size_t n = s.outer.size();
    for (size_t k = 0; k < n; ++k)
        for (const TFlat& p : {s.outer[k], s.inner[k]})
            for (const double along : {0.0, length})
                m.points.push_back(at(p, along));
    // Corner of the outer (or inner) point k at the start (or end).
    const auto outer = [](size_t k, bool end) { return static_cast<int>(4 * k + (end ? 1 : 0)); };
    const auto inner = [](size_t k, bool end) { return static_cast<int>(4 * k + (end ? 3 : 2)); };
    // A quad p q r w counter-clockwise seen from outside, in two triangles.
    auto quad = [&m](int p, int q, int r, int w) {
        m.triangles.push_back({p, q, r});
        m.triangles.push_back({p, r, w});
    };
    const size_t pairs = s.closed ? n : n - 1;
    for (size_t k = 0; k < pairs; ++k) {
        const size_t j = (k + 1) % n;
        // The ends: the band between the two sides, seen from outside at each end.
        quad(outer(k, true), outer(j, true), inner(j, true), inner(k, true));
        quad(outer(k, false), inner(k, false), inner(j, false), outer(j, false));
        // The sides: the outer along the path, the inner back along it.
        quad(outer(k, false), outer(j, false), outer(j, true), outer(k, true));
        quad(inner(j, false), inner(k, false), inner(k, true), inner(j, true));
    }
    if (!s.closed) {  // the plate's two edges
        quad(inner(0, false), outer(0, false), outer(0, true), inner(0, true));
        quad(outer(n - 1, false), inner(n - 1, false), inner(n - 1, true), outer(n - 1, true));
    }
    return m;
}

}  // namespace steel
