// The solid of a straight stair flight (element type 30) and its face map.
//
// A straight flight is drawn as a four-cornered plan. Its base edge is the
// edge before the first edge flagged as the flight's edge (the last edge when
// none or edge 0 is flagged); the steps climb along the base edge, so the
// flagged edge that follows it is the flight's top edge, where the landing
// begins. With n = Round(Height / StepHeight) steps the plan holds n - 1
// treads of equal width w = |base edge| / (n - 1) and n - 1 risers; the
// n-th riser stands on the top edge. Under the steps runs a waist slab of
// "Thickness" (square to the slope) whose soffit is parallel to the line of
// the riser feet; where the soffit lies below the flight's bottom the flight
// stands on a level bottom face.
//
// The full solid adds the top step beyond the top edge (one more tread w wide
// at the flight's top, over the slab), the part a landing usually takes; the
// plain solid stops at the top edge. Both carry the face map (GetData,
// CFlightFaceMapSize entries):
//   0        unused (0)
//   1, 2     side face A (on the base edge) and side face B (on the opposite edge)
//   3        the soffit: the reference face; its loop runs across the width at
//            its foot (edge 0), up side B (edge 1), across at the top and down
//            side A (the last edge)
//   4        face C: the upright end face at the top
//   5        face D: the level bottom face (-1 marks a solid without one)
//   6, 7     first and last riser (range 1)
//   8, 9     first and last tread (range 2; the full solid's last tread is the
//            added top step)
//   10, 11   range 3: the soffit
//   12, 13   range 4: the end face
// Face order: side A, side B, the risers from the bottom, the treads from the
// bottom, the soffit, the end face, the bottom face (when there is one).
//
// The treads and risers run parallel to the line joining the two ends of the
// base and opposite edges at each step, so over a parallelogram they run
// parallel to the flight's ends. The soffit is the plane through the bottom
// corners and the top of the base edge: over a parallelogram it holds the
// slab's thickness everywhere.
#pragma once

#include <cstdint>
#include <memory>

class IQTKFaceShape;
class IPropValues;
class TVRMPolyhedron3d;
class TVRMPolygon2d;
struct TVRMPoint2d;

// Entries of a straight flight solid's face map.
enum : int {
    CFlightFaceSideA = 1,
    CFlightFaceSideB = 2,
    CFlightFaceReference = 3,
    CFlightFaceC = 4,
    CFlightFaceD = 5,
    CFlightRange1First = 6,
    CFlightRange1Last = 7,
    CFlightRange2First = 8,
    CFlightRange2Last = 9,
    CFlightRange3First = 10,
    CFlightRange3Last = 11,
    CFlightRange4First = 12,
    CFlightRange4Last = 13,
    CFlightFaceMapSize = 14,
};

// Entries of a spiral flight solid's face map (CSpiralFlightFaceMapSize
// entries): the outer side faces [1, 2), the soffit's first face 3, the inner
// side faces [4, 5), the end face 6, the risers [7, 8] and the treads [9, 10];
// entry 0 is unused.
//
// A spiral flight (element type 31) winds about a vertical axis over a ring
// sector of inner radius "InternalRadius", width "Width" and angle
// "SpiralAngle" (degrees), counter-clockwise from its start ("ClockWise" 1:
// clockwise), rising by "Height" in n = Round(Height / StepHeight) steps of
// equal angle; the n-th tread ends the flight at its top (a spiral flight is
// always whole). Its waist slab of "Thickness" (square to the slope at the
// middle radius) has a helical soffit through the line of the riser feet,
// lowered by the slab; where the soffit lies below the flight's bottom the
// flight stands on a level bottom face. Curved faces are cut into plane
// facets of at most CSpiralFlightFacetDegrees, every riser on a facet edge.
// Face order: the outer side facets, the inner side facets, the risers from
// the bottom, the treads from the bottom, the soffit (four triangles a facet),
// the end face at the top, the bottom face.
enum : int {
    CSpiralFlightOuterFirst = 1,
    CSpiralFlightOuterEnd = 2,
    CSpiralFlightSoffitFirst = 3,
    CSpiralFlightInnerFirst = 4,
    CSpiralFlightInnerEnd = 5,
    CSpiralFlightEndFace = 6,
    CSpiralFlightRiserFirst = 7,
    CSpiralFlightRiserLast = 8,
    CSpiralFlightTreadFirst = 9,
    CSpiralFlightTreadLast = 10,
    CSpiralFlightFaceMapSize = 11,
};

// The face map of a solid when it carries a straight flight's; nil otherwise.
const std::int32_t* GetFlightFaceMap(const TVRMPolyhedron3d& solid);

// The same for a spiral flight's face map.
const std::int32_t* GetSpiralFlightFaceMap(const TVRMPolyhedron3d& solid);

// The flight's base edge over the first ring of its outline (-1 without a shape).
int GetFlightBaseEdge(const IQTKFaceShape& shape);

// Round(height / stepHeight); 0 when the step height is not positive.
int GetFlightStepCount(double height, double stepHeight);

// The stepped solid over a four-cornered counter-clockwise plan from `bottom`
// up by `height`; nil when the flight cannot be stepped (not four corners,
// fewer than two steps, no height or slab thickness, an edge of no length, a slab too thick
// for its rise or a plan so skewed that the soffit would cut a step).
std::unique_ptr<TVRMPolyhedron3d> BuildStraightFlightSolid(const TVRMPolygon2d& plan, int baseEdge, double bottom,
                                                           double height, double stepHeight, double thickness,
                                                           bool full);

inline constexpr double CSpiralFlightFacetDegrees = 7.5;

// The stepped spiral solid about `centre`, its start at `startAngle` (radians,
// from the x axis); nil when it cannot be stepped (no inner radius or width,
// an angle outside (0, 360], fewer than two steps, no height or slab
// thickness, or a slab that reaches the flight's top before leaving its bottom).
std::unique_ptr<TVRMPolyhedron3d> BuildSpiralFlightSolid(const TVRMPoint2d& centre, double startAngle, bool clockwise,
                                                         double innerRadius, double width, double spiralAngle,
                                                         double bottom, double height, double stepHeight,
                                                         double thickness);

// The solid of a flight element from its face shape and properties ("Height",
// "StepHeight", "Thickness", "BottomElev", else the surface's elevation): the
// stepped solid, or, when the flight cannot be stepped, its plan from the
// bottom up by its height (no face map; empty without a height). A spiral
// flight (`spiral`) is centred on its outline's first arc edge's centre (without
// an arc edge, on the outline's first vertex) and starts towards the outline's
// first vertex that is not its centre (along the x axis when there is none).
// `stepped`, when given, tells whether the stepped solid was built.
std::unique_ptr<TVRMPolyhedron3d> BuildFlightElementSolid(const IQTKFaceShape& shape, const IPropValues* values,
                                                          bool full, bool spiral = false, bool* stepped = nullptr);
