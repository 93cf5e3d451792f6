// The brick mould of a strip foundation unit: brick formwork of a given
// thickness around the unit's plan outline, trimmed to a band along the unit.
#pragma once

#include <memory>

class TVRMCustomLine2d;
class TVRMMultiPolygon2d;
class TVRMPolygon2d;
class TVRMPolyhedron3d;

class TQTKStripUnitBrickMoldBuilder {
public:
    // The ring between the plan outline and the outline grown by Thickness,
    // from Bottom up by Height; nil when there is nothing to build.
    static std::unique_ptr<TVRMPolyhedron3d> BuildOneBrickMold(double thickness, double height,
                                                               const TVRMMultiPolygon2d& plan, double bottom);
    // The moulds of a unit drawn with a section of its own: brick walls
    // Thickness thick against the section's two outer sides, standing on
    // each step and leaning with each slope from the section's bottom to its
    // top, along Line, and across each end the section widened by Thickness
    // on both sides, Thickness long. A recess or notch that opens upward
    // gets none (it is no outer side). Section is in the section frame (x
    // across, positive to the right of Line; y up), its box centred on Line
    // with its lowest point at Bottom; its arc edges count by their chords.
    // Nil when there is nothing to build.
    static std::unique_ptr<TVRMPolyhedron3d> BuildAbnormityStripUnitBrickMold2(double thickness,
                                                                               const TVRMPolygon2d& section,
                                                                               const TVRMCustomLine2d& line,
                                                                               double bottom);
    // Keeps the part of Mould within HalfWidth of Line on either side, the
    // band prolonged by Reach beyond each end of the line.
    static void TrimToBand(TVRMPolyhedron3d& mould, const TVRMCustomLine2d& line, double halfWidth, double reach);
};
