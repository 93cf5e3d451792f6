// The place and outline of an opening given only by its solid in its host wall: a door, window or
// wall opening that a modelling tool hands over as a closed solid (a box, a mesh, an arched
// window) is measured like its twin drawn in the wall. The solid stays what the wall deducts; its
// place and outline give the measures of the opening's own size.
#pragma once

#include <optional>

#include "Host/VRM/Geometry2d/VRMPolygon2d.h"

struct TQTKSolidData;
class IQTKLineShape;

// The element kinds that stand in a host wall as openings: doors (4), windows (5), door-windows
// (6), wall openings (7) and alcoves (13).
constexpr bool IsWallOpeningKind(int type)
{
    return (type >= 4 && type <= 7) || type == 13;
}

// An opening's place in its host wall, as a drawn opening gives it.
struct TQTKOpeningOfSolid {
    double at = 0.0;             // the middle of its extent along the wall's axis, from the axis's start
    double bottom = 0.0;         // its lowest point
    TVRMMultiPolygon2d outline;  // in the wall's plane: x along the axis from `at`, y up from `bottom`
};

// The opening a solid makes in the wall: `at` and the outline's width from the solid's extent along
// the wall's axis (for an arc wall, along the arc), its bottom and height from the solid's extent in
// z. The outline is the solid's section square across the wall, cut mid-way between the two
// vertex depths nearest the middle of the wall (within the solid) where that section spans the
// same extent; otherwise (a sill or frame reaching beyond the opening on one side) the rectangle
// of the extent. Nil when the solid has no extent along the axis or in z.
std::optional<TQTKOpeningOfSolid> OpeningOfSolid(const TQTKSolidData& solid, const IQTKLineShape& wall);
