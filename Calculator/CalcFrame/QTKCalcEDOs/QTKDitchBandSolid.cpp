/*
 * Turns a ditch's stored widths, slope factors and depth into plan lines and solids. ReadDitchBand
 * gathers the numbers into a struct and the other functions work from it, keeping no state. For a
 * swept solid the sweep line from DitchSweepLine and, where the sides slope, the cut lines from
 * DitchEndCutLines go into BuildDitchSweptSolid; a band on a level bottom can take the shorter way
 * through BuildDitchLevelSlopedSolid. Offsets and signed distances count as positive to the right
 * of a line.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKDitchBandSolid.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;

}  // namespace

TQTKDitchBand ReadDitchBand(const IQTKElementDrawObj* drawObj, const IQTKLineShape* shape, double depth)
{
    const auto prop = [drawObj](const char* name) { return EdoPropValueFloat(drawObj->GetPropValues(), name); };
    TQTKDitchBand band;
    band.shape = shape;
    band.bottomWidth = prop("BottomWidth");
    band.leftFace = prop("LeftWorkingFaceWidth");
    band.rightFace = prop("RightWorkingFaceWidth");
    band.leftSlope = prop("LeftSlopeFactor");
    band.rightSlope = prop("RightSlopeFactor");
    band.depth = depth;
    return band;
}

double DitchBottomElevAt(const IQTKLineShape& shape, const TVRMPoint2d& p)
{
    const TVRMCustomLine2d& axis = shape.GetLine();
    const double length = axis.Length();
    // Outside the axis the fraction passes 0 or 1: from -2000 to -3000 over 10000 mm, a foot at
    // 12000 gives 1.2 and so -3200. An axis of no length takes the start's elevation instead of
    // dividing by zero.
    const double t = length > CLengthTol ? axis.LengthAtPoint(p) / length : 0.0;
    return shape.GetStartPtBottomElev() + (shape.GetEndPtBottomElev() - shape.GetStartPtBottomElev()) * t;
}

TVRMCustomLine2d DitchSweepLine(const TQTKDitchBand& band, const TVRMCustomLine2d& mid,
                                const TVRMCustomLine2d& sideLeft, const TVRMCustomLine2d& sideRight, bool extend,
                                bool widenByOverhang)
{
    double s = std::min(mid.LengthAtPoint(sideLeft.StartPt()), mid.LengthAtPoint(sideRight.StartPt()));
    double e = std::max(mid.LengthAtPoint(sideLeft.EndPt()), mid.LengthAtPoint(sideRight.EndPt()));
    const double length = mid.Length();
    if (extend) {
        // At depth 2000 with factors 0.5 and 0.33 both ends run on by 1000. A side line
        // overhanging by 1500 on a 1000 wide bottom raises the factor to 0.75, and both ends then
        // run on by 1500.
        double factor = std::max(band.leftSlope, band.rightSlope);
        // Side lines overhanging the mid line (a mitred end) carry the slope further.
        if (widenByOverhang && band.bottomWidth > CLengthTol)
            factor *= std::max(1.0, std::max(std::abs(e - length), std::abs(s)) / band.bottomWidth);
        s -= band.depth * factor;
        e += band.depth * factor;
    }
    if (mid.IsArc()) {
        // Half a circle of radius 1000 leaves 3142 mm open, so each end may run on by 1414 at
        // most; together they stay short of the gap and the sweep cannot overlap itself.
        const double reach = 0.9 * (2 * CVRMPi * mid.Radius() - length) / 2;
        s = std::max(s, -reach);
        e = std::min(e, length + reach);
    }
    return TVRMPositionFunc2d::SubSeg(mid, s, e);
}

void DitchEndCutLines(const TQTKDitchBand& band, const TVRMCustomLine2d& leftWorkingFace,
                      const TVRMCustomLine2d& rightWorkingFace, TVRMCustomLine2d& first, TVRMCustomLine2d& second)
{
    // Both distances count from the left working-face line, so the right one must first cross the
    // whole band: depth 2000, factors 0.5, bottom 1000 and faces of 300 give a = 2000 and b =
    // 3600.
    double a = band.depth * band.leftSlope + 1000;
    double b = band.depth * band.rightSlope + band.bottomWidth + band.leftFace + band.rightFace + 1000;
    if (leftWorkingFace.IsArc()) {
        const double reach = leftWorkingFace.Radius() - 5;
        // A clockwise arc has its centre on the right, so there the right line is the one that
        // could pass the centre.
        if (leftWorkingFace.IsClockwise())
            b = std::min(reach, b);
        else
            a = std::min(reach, a);
    }
    first = OffsetLineBetweenEndLines(leftWorkingFace, rightWorkingFace, -a);
    second = OffsetLineBetweenEndLines(leftWorkingFace, rightWorkingFace, b);
}

std::unique_ptr<TVRMPolyhedron3d> BuildDitchSweptSolid(const TQTKDitchBand& band, const TVRMCustomLine2d& sweep,
                                                       const TVRMCustomLine2d& sideLeft,
                                                       const TVRMCustomLine2d& sideRight, double leftFactor,
                                                       double rightFactor, const TVRMCustomLine2d& cutLeft,
                                                       const TVRMCustomLine2d& cutRight)
{
    // Each distance is positive while the side lies on its own side of the sweep line, so the sum
    // is the band's width. Measuring at the starts only supposes sides parallel to the sweep.
    const double left = -TVRMPositionFunc2d::SignedDistanceTo(sideLeft.StartPt(), sweep, false);
    const double right = TVRMPositionFunc2d::SignedDistanceTo(sideRight.StartPt(), sweep, false);
    std::unique_ptr<TVRMPolyhedron3d> solid = TVRMPolyhedron3d::CreateSlopedBand(
        sweep, left, left + right, DitchBottomElevAt(*band.shape, sweep.StartPt()),
        DitchBottomElevAt(*band.shape, sweep.EndPt()), band.shape->GetStartPtTopElev(), leftFactor, rightFactor);
    if (solid->HasFaces())
        TVRMNewPolyBooleanOperator::Cut(*solid, cutLeft, cutRight);
    return solid;
}

std::unique_ptr<TVRMPolyhedron3d> BuildDitchLevelSlopedSolid(const TQTKDitchBand& band,
                                                             const TVRMCustomLine2d& leftWorkingFace,
                                                             const TVRMCustomLine2d& rightWorkingFace, double height)
{
    TVRMMultiPolygon2d plan;
    plan.Add(CreatePolygonFromLines(leftWorkingFace, rightWorkingFace));
    const double bottom = band.shape->GetStartPtBottomElev();
    if (plan.IsEmpty())
        return std::make_unique<TVRMPolyhedron3d>();
    const TVRMPolygon2d& ring = plan.GetItems(0);
    std::vector<double> widths;
    for (int i = 0; i < ring.GetEdgeCount(); ++i) {
        const TVRMPoint2d middle = ring.GetEdge(i).MiddlePoint();
        const auto on = [&](const TVRMCustomLine2d& line) {
            return IsZero(TVRMPositionFunc2d::SignedDistanceTo(middle, line, false));
        };
        // Each edge is matched to a working-face line by its middle, so the order of edges in the
        // ring does not matter. End edges lie on neither line and get 0, which keeps them upright;
        // at height 1500 a factor of 0.5 leans a long side out by 750.
        widths.push_back(on(rightWorkingFace)  ? band.rightSlope * height
                         : on(leftWorkingFace) ? band.leftSlope * height
                                               : 0.0);
    }
    bool failed = true;
    std::unique_ptr<TVRMPolyhedron3d> solid = TVRMPolyhedron3d::CreateSlopedPrism(plan, bottom, height, widths, failed);
    // Slopes that cannot be laid on the band (they would cross) leave it upright, never empty.
    if (!solid->HasFaces())
        solid = TVRMPolyhedron3d::CreatePrism(plan, bottom, height);
    return solid;
}
