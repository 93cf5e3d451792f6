// The earth solid of an excavation whose bottom is an inclined plane.
//
// The excavation's outline lies on the bottom plane; its top is level. Each
// side stands on one edge of the outline and leans outward by its slope
// factor (horizontal run per unit of height), so that a side over an edge
// that climbs with the bottom plane is lower and narrower at that end. A
// factor of 0 gives an upright side.
#pragma once

#include <memory>
#include <vector>

#include "Host/VRM/Geometry3d/VRMGeometry3d.h"

class TVRMMultiPolygon2d;
class TVRMPolyhedron3d;

class TQTKSlopeEarthPolyBuilder {
public:
    // The bottom plane (copied) and the level of the top.
    TQTKSlopeEarthPolyBuilder(const TVRMPlane3d& plane, double topElev);

    // The solid from the bottom plane up to the top level over the outline
    // (outer rings counter-clockwise, holes clockwise), one slope factor per
    // edge over all rings in order (0 past the end of Factors). Failed is set,
    // and the solid is empty, when the plane is upright, the outline reaches
    // the top level, a ring widened by its slopes loses an edge, turns round
    // or crosses itself, or a sloping outline has an arc edge. Upright sides
    // (every factor 0) take arc edges. The last flag is accepted for the
    // callers and has no effect.
    std::unique_ptr<TVRMPolyhedron3d> BuildEarthPoly(const TVRMMultiPolygon2d& outline,
                                                     const std::vector<double>& factors, bool& failed,
                                                     bool flag = true) const;

private:
    TVRMPlane3d plane_;
    double topElev_;
};
