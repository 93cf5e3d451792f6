// Small solids shared by the 3D geometry tests.
#pragma once

#include <cmath>
#include <memory>

#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

std::unique_ptr<TVRMPolyhedron3d> Box(double x0, double y0, double z0, double x1, double y1, double z1);
// Vertical prism over plan rings (outer counter-clockwise, holes clockwise) from z0 to z1.
std::unique_ptr<TVRMPolyhedron3d> Prism(const std::vector<std::vector<std::pair<double, double>>>& rings, double z0,
                                        double z1);

// A point turned about the slanting axis (1, 2, 2) / 3 by 0.7 radians: no face of an axis-aligned
// solid stays in a plane of exact coordinates.
inline TVRMPoint3d TurnedAboutSlant(const TVRMPoint3d& p)
{
    const TVRMVector3d k{1.0 / 3, 2.0 / 3, 2.0 / 3}, v{p.x, p.y, p.z};
    const double c = std::cos(0.7), s = std::sin(0.7);
    const TVRMVector3d r = v * c + k.CrossProduct(v) * s + k * (k.InnerProduct(v) * (1 - c));
    return {r.x, r.y, r.z};
}
