// What ditches (type 41) and ditch backfills (type 44) share in building
// their solids: a band between two lines along the ditch's axis, swept along
// its mid line with sides leaning out by the slope factors, ends cut upright
// on the lines joining the working-face lines' ends.
#pragma once

#include <memory>

#include "Host/VRM/Geometry2d/VRMLine2d.h"

class IQTKElementDrawObj;
class IQTKLineShape;
class TVRMPolyhedron3d;

// The widths, slope factors and depth of a ditch's band (mm), with its line shape.
struct TQTKDitchBand {
    const IQTKLineShape* shape = nullptr;
    double bottomWidth = 0.0;
    double leftFace = 0.0, rightFace = 0.0;
    double leftSlope = 0.0, rightSlope = 0.0;
    double depth = 0.0;
};
// "BottomWidth", "LeftWorkingFaceWidth", "RightWorkingFaceWidth",
// "LeftSlopeFactor" and "RightSlopeFactor" of the element.
TQTKDitchBand ReadDitchBand(const IQTKElementDrawObj* drawObj, const IQTKLineShape* shape, double depth);

// The bottom elevation along the axis at a point's foot, run on beyond the ends.
double DitchBottomElevAt(const IQTKLineShape& shape, const TVRMPoint2d& p);

// The line the solids are swept along: the mid line from the earliest start
// to the latest end of the two side lines; with Extend run on beyond both
// ends by the depth times the larger slope factor (with WidenByOverhang the
// more where the side lines overhang the mid line by more than the bottom
// width); along an arc never beyond 90 % of half the missing circle.
TVRMCustomLine2d DitchSweepLine(const TQTKDitchBand& band, const TVRMCustomLine2d& mid,
                                const TVRMCustomLine2d& sideLeft, const TVRMCustomLine2d& sideRight, bool extend,
                                bool widenByOverhang);
// The two lines a sloped solid is cut to: the left working-face line moved
// out past the slopes on either side, ending on the ditch's end lines (on the
// centre side of an arc 5 mm short of the centre).
void DitchEndCutLines(const TQTKDitchBand& band, const TVRMCustomLine2d& leftWorkingFace,
                      const TVRMCustomLine2d& rightWorkingFace, TVRMCustomLine2d& first, TVRMCustomLine2d& second);
// The band of SideLeft .. SideRight swept along Sweep from the bottom along
// the axis up to the start's top, with the given slope factors, cut to the
// region between CutLeft and CutRight.
std::unique_ptr<TVRMPolyhedron3d> BuildDitchSweptSolid(const TQTKDitchBand& band, const TVRMCustomLine2d& sweep,
                                                       const TVRMCustomLine2d& sideLeft,
                                                       const TVRMCustomLine2d& sideRight, double leftFactor,
                                                       double rightFactor, const TVRMCustomLine2d& cutLeft,
                                                       const TVRMCustomLine2d& cutRight);
// The band between the working-face lines on a level bottom, Height high,
// its long sides leaning out by the slope factors, the ends upright; a band
// whose slopes cannot be laid stands upright.
std::unique_ptr<TVRMPolyhedron3d> BuildDitchLevelSlopedSolid(const TQTKDitchBand& band,
                                                             const TVRMCustomLine2d& leftWorkingFace,
                                                             const TVRMCustomLine2d& rightWorkingFace, double height);
