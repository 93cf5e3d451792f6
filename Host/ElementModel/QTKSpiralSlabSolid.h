// The solid of a spiral slab: the landing of a spiral stair or a ramp that
// winds round a centre (element type 21 drawn as a point).
//
// Properties: "InternalRadius" r_i, "Width" w (the band runs from r_i to
// r_o = r_i + w about the centre), "SpiralAngle" (degrees turned from the
// start to the end; "ClockWise" 1 turns clockwise), "BottomElev" and
// "TopElev" (the slab's top surface at the start and at the end: it rises
// evenly with the angle) and "Thickness" (measured upright under the top).
// In the point shape's own frame the centre is the origin and the band
// starts on the +x axis; the shape places that frame (base point, rotation,
// mirror, insertion point).
//
// The helicoid is faceted in n equal steps of at most CVRMArcFacetAngle
// (each step a plane triangle pair across the band above and below, and one
// plane quad on each side): its faces are plane and measure the facets, not
// the helicoid (the spiral slab rules scale them to the exact surface).
// Face order (6n + 2 faces):
//   0 … 2n-1     the soffit, two triangles per step from the start (the
//                surface range)
//   2n … 4n-1    the top surface, the same way
//   4n … 5n-1    side A, the inner side
//   5n … 6n-1    side B, the outer side
//   6n           face C, the upright end face at the start (bottom end)
//   6n + 1       face D, the upright end face at the end (top end)
// The construction data (GetData) holds these ranges, CSpiralSolidDataSize
// entries indexed below.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class IPropValues;
class TVRMMultiPolygon2d;
class TVRMPolyhedron3d;
struct TVRMPoint2d;

// Entries of a spiral slab solid's construction data (inclusive ranges).
enum : int {
    CSpiralSideAFirst = 0,
    CSpiralSideALast = 1,
    CSpiralSideBFirst = 2,
    CSpiralSideBLast = 3,
    CSpiralFaceC = 4,
    CSpiralFaceD = 5,
    CSpiralSurfaceFirst = 6,
    CSpiralSurfaceLast = 7,
    CSpiralSolidDataSize = 8,
};

// A spiral slab's dimensions (mm, degrees).
struct TQTKSpiralSlabGeometry {
    double innerRadius = 0.0;
    double width = 0.0;
    double sweep = 0.0;  // "SpiralAngle", degrees
    bool clockwise = false;
    double startElev = 0.0;  // top surface at the start ("BottomElev")
    double endElev = 0.0;    // and at the end ("TopElev")
    double thickness = 0.0;

    // A band of some width, turning, with some thickness.
    bool IsValid() const;
};

// The dimensions from the element's properties.
TQTKSpiralSlabGeometry GetSpiralSlabGeometry(const IPropValues& values);

// The number of steps the helicoid is faceted in (at least 1).
int GetSpiralSlabStepCount(double sweepDegrees);

// The plan of the band in the shape's own frame: the annular sector (its arcs
// exact), a full ring from a turn on; empty when the band is not valid.
std::unique_ptr<TVRMMultiPolygon2d> BuildSpiralSlabPlan(const TQTKSpiralSlabGeometry& geometry);

// The faceted solid (face order above); `toPlan` places a point of the own
// frame, `mirrored` when that placing turns the plan over. Empty when the
// band is not valid.
std::unique_ptr<TVRMPolyhedron3d> BuildSpiralSlabSolid(const TQTKSpiralSlabGeometry& geometry,
                                                       const std::function<TVRMPoint2d(const TVRMPoint2d&)>& toPlan,
                                                       bool mirrored);

// The construction data of a solid when it carries a spiral slab's; nil otherwise.
const std::int32_t* GetSpiralSolidData(const TVRMPolyhedron3d& solid);
