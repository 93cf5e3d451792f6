/*
 * Sweeps a line element's section along its lengthened line and trims the result at two cut lines.
 * SweepPathOf settles the path, reference point and elevations for the three public builders,
 * which then share the same pattern: check the sweep is valid, sweep, cut. BuildLineEntSweptSolid
 * tries the solid builder first and hands over to BuildLineEntSectionSweptSolid when that gives
 * nothing. An invalid sweep gives an empty object, not null, so callers need no null check there.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKLineEntSweep.h"

#include "Calculator/CalcFrame/QTKCalcEDOs/QTKSolidBuilder.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Host/ElementModel/LineCalculator/QTKLineCalculator.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Lengths and areas must exceed this to count as more than zero.
constexpr double CTol = 0.0010123456789;

// Where a line element's section travels: its line lengthened at both ends
// by the extension lengths for ExtendType, the section's reference point
// ("AxisOffset" right of the section box's left edge, at its top) and the
// top elevations at the path's ends. Not valid for a line without length or
// a section without area: nothing can be swept then.
struct TSweepPath {
    bool valid = false;
    TVRMCustomLine2d path;
    TVRMPoint2d reference;
    double startElevation = 0.0, endElevation = 0.0;
};

// A null section stands for the polygon of the element's own shape. An element without a line
// shape leaves the result invalid, so a valid sweep also tells callers that the line shape exists.
TSweepPath SweepPathOf(const IQTKElementDrawObj* drawObj, const TVRMMultiPolygon2d* section, int extendType)
{
    TSweepPath sweep;
    const IQTKLineShape* shape = GetDrawObjLineShape(drawObj);
    if (!shape)
        return sweep;
    const TVRMCustomLine2d& line = shape->GetLine();
    if (!section)
        section = &shape->GetPolygon();
    if (!GreaterThan(line.Length(), 0.0, CTol) || !GreaterThan(section->Area(), 0.0, CTol))
        return sweep;
    // The end extension comes first in the argument list, then the start one; swapping them would
    // lengthen the wrong ends.
    double endExt = 0.0, startExt = 0.0;
    CalcLineEDOExtendLength(line, endExt, startExt, extendType, drawObj->GetIndexKey());
    sweep.path = line.SubLine(-startExt, line.Length() + endExt);
    const TVRMBox2d box = section->Box();
    sweep.reference = {box.min.x + EdoPropValueFloat(drawObj->GetPropValues(), "AxisOffset"), box.max.y};
    // Elevations are taken at the lengthened path's ends, since the sweep begins and finishes
    // there.
    sweep.startElevation = shape->GetTopElevAt(sweep.path.StartPt());
    sweep.endElevation = shape->GetTopElevAt(sweep.path.EndPt());
    sweep.valid = true;
    return sweep;
}

}  // namespace

std::unique_ptr<TVRMPolyhedron3d> BuildLineEntSweptSolid(const IQTKElementDrawObj* drawObj,
                                                         const TVRMCustomLine2d& cut1, const TVRMCustomLine2d& cut2)
{
    QTK_ASSERT(drawObj != nullptr);
    // Serves here only as a check, so that the solid builder isn't asked about a line or section
    // with nothing to sweep.
    const TSweepPath sweep = SweepPathOf(drawObj, nullptr, drawObj->GetElementTypeID());
    if (!sweep.valid)
        return std::make_unique<TVRMPolyhedron3d>();
    if (auto solid = TQTKSolidBuilder::BuildSolidBetweenLines(drawObj, cut1, cut2))
        return solid;
    // The shape can be dereferenced because a valid sweep has already found it.
    return BuildLineEntSectionSweptSolid(drawObj, GetDrawObjLineShape(drawObj)->GetPolygon(), cut1, cut2);
}

std::unique_ptr<TVRMPolyhedron3d> BuildLineEntSectionSweptSolid(const IQTKElementDrawObj* drawObj,
                                                                const TVRMMultiPolygon2d& section,
                                                                const TVRMCustomLine2d& cut1,
                                                                const TVRMCustomLine2d& cut2)
{
    QTK_ASSERT(drawObj != nullptr);
    const TSweepPath sweep = SweepPathOf(drawObj, &section, drawObj->GetElementTypeID());
    if (!sweep.valid)
        return std::make_unique<TVRMPolyhedron3d>();
    auto solid =
        TVRMPolyhedron3d::CreateSweep(section, sweep.path, sweep.reference, sweep.startElevation, sweep.endElevation);
    TVRMNewPolyBooleanOperator::Cut(*solid, cut1, cut2);
    return solid;
}

std::unique_ptr<TVRMPolyhedronShell3d> BuildLineEntSweptShell(const IQTKElementDrawObj* drawObj,
                                                              const std::vector<TVRMCustomLine2d>& sectionLines,
                                                              const TVRMCustomLine2d& cut1,
                                                              const TVRMMultiPolygon2d* section,
                                                              const TVRMCustomLine2d& cut2)
{
    QTK_ASSERT(drawObj != nullptr);
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    // Passes -1 as the extend type where the solids pass the element's type, so the extensions may
    // differ from theirs.
    const TSweepPath sweep = SweepPathOf(drawObj, section, -1);
    if (!sweep.valid)
        return shell;
    for (const TVRMCustomLine2d& sectionLine : sectionLines)
        for (const TVRMFace3d& face : TVRMPolyhedron3d::CreateSweptFaces(sectionLine, sweep.path, sweep.reference,
                                                                         sweep.startElevation, sweep.endElevation))
            shell->AddFace(face);
    TVRMNewPolyBooleanOperator::Cut(*shell, cut1, cut2, CVRMSuperpositionBoth);
    return shell;
}
