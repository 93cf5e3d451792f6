/*
 * Finds out whether an element, polygon, face or shell has a form that a few sizes describe, and
 * hands those sizes back in mm. Element routines fetch the element behind the record, read its
 * properties by section type, and turn to its drawn shape when the section is not given by
 * properties. Polygon and face routines add up parallel sides, while the band and coping routines
 * sort a shell's faces into side, end and level ones and divide the remaining area by the height.
 * Nothing is kept between calls. Results go out through reference parameters, some of which may
 * already be written when a routine returns False, so they count only after True.
 */
#include "Calculator/Common/QTKCalculatorExprMeasure.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "Calculator/Common/QTKBeddingCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonOpeningMeasures.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Common/QTKStripFDCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

// The properties of an element of the given type; nil for another type.
const IPropValues* PropsOfType(const IRDXRecord* record, int typeId)
{
    // A nil record ends here as well, because GetExprElement then gives nil. Expression mode is
    // not tested; only the overload with a type list does that.
    const IQTKElementDrawObj* drawObj = GetExprElement(record);
    return drawObj && drawObj->GetElementTypeID() == typeId ? drawObj->GetPropValues() : nullptr;
}

// The single polygon of a set; nil when the set holds none or several.
const TVRMPolygon2d* SinglePolygon(const TVRMMultiPolygon2d& set)
{
    // The pointer leads into the set, so it must not outlive it.
    return set.GetCount() == 1 ? &set.GetItems(0) : nullptr;
}

// Width and length of the single rectangle of a shape's polygon (outline).
bool ShapeRectSize(const IQTKShape* shape, bool outline, double& width, double& length)
{
    if (!shape)
        return false;
    // The result is ordered by size, shorter side first, whatever the direction of the sides. A
    // nil from SinglePolygon is turned down by GetPolygonRectSize.
    return GetPolygonRectSize(SinglePolygon(outline ? shape->GetOutline() : shape->GetPolygon()), width, length);
}

// Sizes by "SectionTypeID": 0 the two properties, 2 the point shape's plan
// rectangle, 4 the face shape's outline rectangle (when allowed).
bool SectionSizes(const IQTKElementDrawObj* drawObj, const char* firstProp, const char* secondProp, bool withFace,
                  double& first, double& second)
{
    // The element and its properties are used without a nil test, so callers go through
    // PropsOfType first.
    const IPropValues* props = drawObj->GetPropValues();
    switch (props->GetInteger("SectionTypeID")) {
        case 0:
            // Here the order is that of the property names, so first may be the larger one; the
            // shape cases below always put the shorter side first.
            first = props->GetFloat(firstProp);
            second = props->GetFloat(secondProp);
            return true;
        case 2:
            return ShapeRectSize(drawObj->GetShape(), false, first, second);
        case 4:
            // The flag is tested first: a caller that passes False gets no sizes for section type
            // 4, whatever the shape is.
            return withFace && FastCast<const IQTKFaceShape>(drawObj->GetShape()) &&
                   ShapeRectSize(drawObj->GetShape(), true, first, second);
        default:
            return false;
    }
}

// Shared by the isolated foundation and the pile cap, which differ only in type number and in the
// names of the two plan properties.
bool PointFDUnitSize(IRDXRecord* record, int typeId, const char* firstProp, const char* secondProp, double& first,
                     double& second, double& third)
{
    const IPropValues* props = PropsOfType(record, typeId);
    if (!props || !SectionSizes(GetExprElement(record), firstProp, secondProp, true, first, second))
        return false;
    third = props->GetFloat("Height");
    return true;
}

// Shared part of the band and coping measures: end faces summed, side faces
// of one elevation range. Level: receives the level faces' area, or nil when
// a face that is not vertical fails the measure.
bool MeasureBand(const TVRMPolyhedronShell3d& shell, const TVRMCustomLine2d& line, double& endArea, double& height,
                 double* levelArea)
{
    // Only the end area is reset here. The level area is just added to, so the caller has to set
    // it to 0 before the call.
    endArea = 0.0;
    std::optional<std::pair<double, double>> range;
    for (const TVRMFace3d& face : shell.GetFaces()) {
        const TVRMVector3d& n = face.GetNormal();
        // Without levelArea this test is skipped, and a face that is not vertical goes on to the
        // tests below like the others.
        if (levelArea && !IsZero(n.z)) {
            // The absolute value lets faces looking up and faces looking down both count as level.
            // A slope with n.z = 0.8 fails the whole measure, since its area belongs neither to
            // the sides nor to the level part.
            if (!SameValue(std::abs(n.z), 1.0))
                return false;
            *levelArea += face.GetArea();
            continue;
        }
        // On a curved line the direction changes, so the tangent is taken near the face. Clamping
        // keeps the position between 0 and the line's length, so a face lying beyond an end is
        // compared with the tangent at that end.
        const TVRMPoint3d& origin = face.GetPlane().GetBasePoint();
        const TVRMPoint2d foot =
            line.PointAtLength(std::clamp(line.LengthAtPoint({origin.x, origin.y}), 0.0, line.Length()));
        // A normal running along the line means the face stands square to it. For a line along x,
        // a face with normal (1, 0) is an end face and one with normal (0, 1) is a side face.
        if (TVRMVector2d{n.x, n.y}.IsParallelTo(line.TangentAt(foot), CVRMEpsilon)) {
            endArea += face.GetArea();
            continue;
        }
        double bottom = 0.0;
        double top = 0.0;
        if (!GetFaceElevRange(face, bottom, top))
            return false;
        // One height has to serve for all side faces, because the callers divide the summed area
        // by it. Faces from 0 to 3000 and from 0 to 2800 together fail.
        if (range && (!SameValue(range->first, bottom) || !SameValue(range->second, top)))
            return false;
        range = std::make_pair(bottom, top);
    }
    // The height is divided by: a band without height has no length.
    if (!range || SameValue(range->first, range->second))
        return false;
    height = range->second - range->first;
    return true;
}

}  // namespace

const IQTKElementDrawObj* GetExprElement(const IRDXRecord* record)
{
    return record ? FastCast<const IQTKElementDrawObj>(record->GetObject()) : nullptr;
}

const IQTKElementDrawObj* GetExprElement(const IRDXRecord* record, std::initializer_list<int> types)
{
    // Outside expression mode the element is not even looked up, so a builder that starts with
    // this call stops at once. An empty type list gives nil too.
    const IQTKElementDrawObj* drawObj = IsExprMode(record) ? GetExprElement(record) : nullptr;
    if (drawObj)
        for (int type : types)
            if (drawObj->GetElementTypeID() == type)
                return drawObj;
    return nullptr;
}

double CalcArcLengthOnPlane(const TVRMCustomLine2d& segment, const TVRMVector3d& normal)
{
    // A vertical plane has no height over the plan: the plan length stands.
    if (IsZero(normal.z, 1e-12))
        return segment.Length();
    // An arc without valid arc data is measured like a straight segment, between its end points.
    const TVRMArcData arc = segment.IsArc() ? segment.GetArcData() : TVRMArcData{};
    if (arc.valid) {
        const double a0 = arc.startAngle;
        // The sense gives the sweep its sign, so a1 may be smaller than a0.
        const double a1 = a0 + arc.sense * arc.sweep;
        const double radius = segment.Radius();
        // Half the angle range and its middle map x from -1 to 1 onto the arc. The half range can
        // be negative, which is why the sum is made absolute at the end.
        const double h = (a0 - a1) / 2.0;
        const double m = (a0 + a1) / 2.0;
        // Speed along the lifted arc: g is the rise on the plane per unit of plan length at angle
        // t, so the root stretches the plan length. On a level plane g is 0 and the plain arc
        // length remains.
        const auto f = [&](double x) {
            const double t = m + h * x;
            const double g = (normal.x * std::sin(t) - normal.y * std::cos(t)) / normal.z;
            return radius * h * std::sqrt(1.0 + g * g);
        };
        // Five-point Gauss-Legendre quadrature, an approximation for inclined planes. The weights
        // add up to 2, so a level quarter circle of radius 1000 gives 1000 * 0.7854 * 2, about
        // 1570.8.
        return std::abs(0.5688889 * f(0.0) + 0.4786287 * (f(0.5384693) + f(-0.5384693)) +
                        0.2369269 * (f(0.9061798) + f(-0.9061798)));
    }
    // Solves the plane equation for z. Only ratios of the normal's parts matter, and a plane
    // shifted in height gives the same length. With normal (0, -0.6, 0.8), a segment from (0, 0)
    // to (0, 4000) rises by 3000 and measures 5000.
    const auto lift = [&](const TVRMPoint2d& p) {
        return TVRMPoint3d{p.x, p.y, -(normal.x * p.x + normal.y * p.y) / normal.z};
    };
    return lift(segment.StartPt()).DistanceTo(lift(segment.EndPt()));
}

bool HasShapeEdgeInfo(const IQTKShape* shape)
{
    if (const auto* point = FastCast<const IQTKPointShape>(shape)) {
        if (point->GetPolygon().IsEmpty())
            return false;
        for (int i = 0; i < point->GetEdgeCount(); ++i)
            if (point->GetEdgeInfo(i))
                return true;
        return false;
    }
    if (const auto* face = FastCast<const IQTKFaceShape>(shape)) {
        if (face->GetPolygon().IsEmpty())
            return false;
        // A face shape is asked by the edge count of its polygon, whereas a point shape above
        // gives its own count.
        const int count = face->GetPolygon().GetEdgeCount();
        for (int i = 0; i < count; ++i)
            if (face->GetEdgeInfo(i))
                return true;
    }
    // Shapes that are neither point nor face shapes end here as well, so they count as having no
    // edge information.
    return false;
}

bool GetRecordRectSize(IRDXRecord* record, double& firstSize, double& secondSize, bool& axisParallel)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record);
    const IQTKShape* shape = drawObj ? drawObj->GetShape() : nullptr;
    if (!shape || shape->GetPolygon().IsEmpty())
        return false;
    const TVRMPolygon2d& polygon = shape->GetPolygon().GetItems(0);
    if (!polygon.IsRectangle(CVRMEpsilon))
        return false;
    const double angle = polygon.GetEdge(0).Vector().Angle();
    // Only in these directions does the bounding box coincide with the rectangle; for a turned one
    // it would be too large.
    if (IsSameAnglePI(angle, 0.0) || IsSameAnglePI(angle, CVRMPi / 2.0)) {
        axisParallel = true;
        const TVRMBox2d box = polygon.Box();
        firstSize = box.Width();
        secondSize = box.Height();
        return true;
    }
    axisParallel = false;
    // Normalizing works on a copy, so the element's own polygon stays as it is. Edges 0 and 1 of
    // the result are taken as the two adjacent sides.
    TVRMPolygon2d cleaned = polygon;
    if (!cleaned.Normalize(CVRMEpsilon) || cleaned.GetEdgeCount() < 2)
        return false;
    const double a = NormalAnglePI(cleaned.GetEdge(0).Vector().Angle());
    const double edge0 = cleaned.GetEdge(0).Length();
    const double edge1 = cleaned.GetEdge(1).Length();
    // The limits are 45 and 135 degrees. With edge 0 of 600 and edge 1 of 400, a direction of 30
    // degrees gives 600 and 400, one of 60 degrees gives 400 and 600.
    const bool closerToX = a < CVRMPi / 4.0 || a > 3.0 * CVRMPi / 4.0;
    firstSize = closerToX ? edge0 : edge1;
    secondSize = closerToX ? edge1 : edge0;
    return true;
}

bool GetPolygonRectSize(const TVRMPolygon2d* polygon, double& width, double& length)
{
    if (!polygon || !polygon->IsRectangle(CVRMEpsilon))
        return false;
    const std::vector<TVRMCustomLine2d> edges = polygon->GetEdges();
    // Sides are summed by direction instead of taking two edges, so a side split by extra points
    // is still measured whole. Parts of 1500 and 2500 opposite a side of 4000 give s1 = 8000,
    // halved to 4000.
    const TVRMVector2d e0 = edges[0].Vector();
    double s1 = edges[0].Length();
    double s2 = 0.0;
    for (size_t i = 1; i < edges.size(); ++i)
        (edges[i].Vector().IsParallelTo(e0) ? s1 : s2) += edges[i].Length();
    // For a square either branch gives the same sizes, so a tie needs no case of its own.
    length = GreaterThan(s1, s2) ? s1 / 2.0 : s2 / 2.0;
    width = GreaterThan(s1, s2) ? s2 / 2.0 : s1 / 2.0;
    return true;
}

bool GetFaceRectSize(const TVRMFace3d* face, double& width, double& length)
{
    if (!face || !face->IsRectangle())
        return false;
    const TVRMLoop3d& loop = face->GetLoop(0);
    const TVRMVector3d e0 = loop[1] - loop[0];
    // Both sums start at 0 because the loop visits the first edge too; its cross product with
    // itself is zero, which puts it in s1. The modulo closes the loop from the last point back to
    // the first.
    double s1 = 0.0;
    double s2 = 0.0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const TVRMVector3d e = loop[(i + 1) % loop.size()] - loop[i];
        (e.CrossProduct(e0).IsZeroVector(CVRMEpsilon) ? s1 : s2) += e.Length();
    }
    length = GreaterThan(s1, s2) ? s1 / 2.0 : s2 / 2.0;
    width = GreaterThan(s1, s2) ? s2 / 2.0 : s1 / 2.0;
    return true;
}

bool GetShellRectSize(const TVRMPolyhedronShell3d* shell, double& width, double& length)
{
    // A rectangle made up of several faces is refused, even when they lie in one plane.
    return shell && shell->GetFaceCount() == 1 && GetFaceRectSize(&shell->GetFace(0), width, length);
}

bool GetShellCalcRectSize(const TQTKShellCalc3d* calc, double& width, double& length)
{
    return calc && GetShellRectSize(calc->GetShell(), width, length);
}

bool GetFaceElevRange(const TVRMFace3d& face, double& bottom, double& top)
{
    // A face with a hole has more than one loop and fails.
    if (face.GetLoopCount() != 1 || !face.IsRectangle())
        return false;
    const TVRMLoop3d& loop = face.GetLoop(0);
    bool found = false;
    for (size_t i = 0; i < loop.size(); ++i) {
        const TVRMPoint3d& a = loop[i];
        const TVRMPoint3d& b = loop[(i + 1) % loop.size()];
        // Level edges say nothing about the range. A level face has no others, so nothing is
        // found, the result is False and bottom and top stay untouched.
        if (SameValue(a.z, b.z))
            continue;
        const double low = std::min(a.z, b.z);
        const double high = std::max(a.z, b.z);
        bottom = found ? std::min(bottom, low) : low;
        top = found ? std::max(top, high) : high;
        found = true;
    }
    return found;
}

bool GetBandShellSize(const TQTKShellCalc3d* calc, const TVRMCustomLine2d* line, double& length, double& endArea,
                      double& height, double totalArea)
{
    const TVRMPolyhedronShell3d* shell = calc ? calc->GetShell() : nullptr;
    if (!shell || !shell->HasFaces() || !line)
        return false;
    // No level area is asked for, so none is taken off the total below.
    if (!MeasureBand(*shell, *line, endArea, height, nullptr))
        return false;
    // MeasureBand has already refused a height of 0. A total of 12400000 with end faces of 400000
    // and a height of 300 gives a length of 40000.
    length = (totalArea - endArea) / height;
    return true;
}

bool GetCopingShellSize(const TQTKShellCalc3d* calc, const TVRMCustomLine2d* line, double& length, double& endArea,
                        double& horizontalArea, double& height)
{
    const TVRMPolyhedronShell3d* shell = calc ? calc->GetShell() : nullptr;
    if (!shell || !shell->HasFaces() || !line)
        return false;
    // Needed because MeasureBand only adds to this value.
    horizontalArea = 0.0;
    if (!MeasureBand(*shell, *line, endArea, height, &horizontalArea))
        return false;
    // The area comes from the calculation object itself, not from the caller as for a band.
    // 10000000 less 3000000 level and 400000 end area, over a height of 200, gives 33000.
    length = (calc->GetArea() - horizontalArea - endArea) / height;
    return true;
}

bool GetBeddingSize(IRDXRecord* record, int& shapeKind, int& sectionType, double& sizeB, double& sizeA,
                    double& thickness, double& lineLength, const TVRMPolyhedronShell3d* shell)
{
    // Set before the first exit, so it is -1 on an early failure; a face bedding keeps -1 even on
    // success.
    sectionType = -1;
    const IPropValues* props = PropsOfType(record, 55);
    if (!props)
        return false;
    const IQTKElementDrawObj* drawObj = GetExprElement(record);
    const IQTKShape* shape = drawObj->GetShape();
    shapeKind = props->GetInteger("Shape");
    switch (shapeKind) {
        case 0:
            if (HasShapeEdgeInfo(shape))
                return false;
            sectionType = props->GetInteger("SectionTypeID");
            thickness = props->GetFloat("Thickness");
            if (sectionType == 0) {
                sizeA = props->GetFloat("SectionWidth");
                sizeB = props->GetFloat("SectionHeight");
                return true;
            }
            // The drawn section gives B the shorter and A the longer side, whereas the properties
            // above are passed on in their own order.
            return sectionType == 2 && ShapeRectSize(shape, true, sizeB, sizeA);
        case 1: {
            const Ref<IQTKLineBeddingCalcEDO> bedding = RefCast<IQTKLineBeddingCalcEDO>(GetCalcEDO(record, true));
            const TVRMCustomLine2d* midLine = bedding ? bedding->GetMidLine() : nullptr;
            if (!midLine)
                return false;
            // The slope factor turns the plan length into the sloping one: 6000 with a factor of
            // 1.25 gives 7500.
            lineLength = midLine->Length() * bedding->GetSlopeFactor();
            sectionType = props->GetInteger("SectionTypeID");
            if (sectionType == 0) {
                // For a line bedding the thickness property goes out as size A; the thickness
                // parameter is not written in this case.
                sizeA = props->GetFloat("Thickness");
                sizeB = props->GetFloat("SectionHeight");
                return true;
            }
            return sectionType == 2 && ShapeRectSize(shape, false, sizeB, sizeA);
        }
        case 2: {
            if (HasShapeEdgeInfo(shape))
                return false;
            bool measured = false;
            if (shell) {
                // A given shell decides alone: when it is not a single rectangle, the drawn
                // outline is not tried instead.
                measured = GetShellRectSize(shell, sizeB, sizeA);
            } else {
                const auto* face = FastCast<const IQTKFaceShape>(shape);
                measured = face && face->GetFlag() != 0 && ShapeRectSize(face, true, sizeB, sizeA);
            }
            if (measured)
                thickness = props->GetFloat("Thickness");
            return measured;
        }
        default:
            return false;
    }
}

bool GetCopingSectionSize(IRDXRecord* record, double& firstSize, double& secondSize, double& length)
{
    const IPropValues* props = PropsOfType(record, 70);
    // The False shuts out section type 4, so a coping is measured only from its properties or its
    // point shape's rectangle.
    if (!props || !SectionSizes(GetExprElement(record), "SectionWidth", "SectionHeight", false, firstSize, secondSize))
        return false;
    const Ref<IQTKHasSectionInfoWithLengthRateCalcEDO> coping =
        RefCast<IQTKHasSectionInfoWithLengthRateCalcEDO>(GetCalcEDO(record, true));
    const TVRMCustomLine2d* midLine = coping ? coping->GetMidLine() : nullptr;
    if (!midLine)
        return false;
    length = midLine->Length() * coping->GetLengthRate();
    return true;
}

// Returns no success flag: without an element or properties the four values stay as the caller set
// them. The top and bottom deduction comes before the side one, the reverse of
// BuildHoleFillingAreaExpr, and as both are doubles a swap would compile unnoticed.
void GetDoorWinDoorSize(IRDXRecord* record, double& width, double& height, double& topBottomDeduct, double& sideDeduct)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record);
    const IPropValues* props = drawObj ? drawObj->GetPropValues() : nullptr;
    if (!props)
        return;
    // The sizes as the rules measured them (an outline in the wall gives a width or height the
    // properties lack).
    width = GetOpeningSize(drawObj, "OpeningWidth");
    // The door gets what the window leaves of the opening: 1500 less a window of 600 gives 900.
    // Its height is that of the whole opening.
    width -= GetOpeningSize(drawObj, "WinWidth");
    height = GetOpeningSize(drawObj, "OpeningHeight");
    sideDeduct = props->GetFloat("DoorFillingWidth");
    topBottomDeduct = props->GetFloat("DoorFillingHeight");
}

void GetDoorWinWinSize(IRDXRecord* record, double& width, double& height, double& topBottomDeduct, double& sideDeduct)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record);
    const IPropValues* props = drawObj ? drawObj->GetPropValues() : nullptr;
    if (!props)
        return;
    width = GetOpeningSize(drawObj, "WinWidth");
    // The window reaches from its height above the floor to the top of the opening: 2700 less 900
    // gives 1800.
    height = GetOpeningSize(drawObj, "OpeningHeight") - props->GetFloat("WinAboveFloorHeight");
    sideDeduct = props->GetFloat("WinFillingWidth");
    topBottomDeduct = props->GetFloat("WinFillingHeight");
}

bool GetIsolatedFDUnitSize(IRDXRecord* record, double& firstSize, double& secondSize, double& thirdSize)
{
    return PointFDUnitSize(record, 82, "SectionWidth", "SectionHeight", firstSize, secondSize, thirdSize);
}

bool GetPileCapUnitSize(IRDXRecord* record, double& firstSize, double& secondSize, double& thirdSize)
{
    return PointFDUnitSize(record, 83, "Width", "Len", firstSize, secondSize, thirdSize);
}

bool GetStripFDUnitSize(IRDXRecord* record, double& firstSize, double& secondSize, double& thirdSize)
{
    if (!PropsOfType(record, 81) ||
        !SectionSizes(GetExprElement(record), "SectionWidth", "SectionHeight", false, firstSize, secondSize))
        return false;
    const Ref<IQTKStripFDUnitCalcEDO> unit = RefCast<IQTKStripFDUnitCalcEDO>(GetCalcEDO(record, true));
    const TVRMCustomLine2d* line = unit ? unit->GetUnitLine() : nullptr;
    if (!line)
        return false;
    // The third size is the length of the unit line, not a height property as for the other two
    // foundation units.
    thirdSize = line->Length();
    return true;
}

bool GetBeamSectionSize(IRDXRecord* record, double& width, double& height)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record);
    const IPropValues* props = drawObj ? drawObj->GetPropValues() : nullptr;
    // There is no test of the element type here; an arch is turned away because its section sizes
    // alone do not describe it as a straight beam.
    if (!props || IsArchRecord(record))
        return false;
    switch (props->GetInteger("SectionTypeID")) {
        case 0:
            width = props->GetFloat("SectionWidth");
            height = props->GetFloat("SectionHeight");
            // Only elements that have this property are averaged: heights of 600 and 400 give 500.
            if (props->HasProp("EndPtGradChangeHeight"))
                height = (height + props->GetFloat("EndPtGradChangeHeight")) / 2.0;
            return true;
        case 2: {
            bool axisParallel = false;
            // Width and height follow the directions of the drawn rectangle and are not sorted by
            // size; the axis flag is not needed here.
            return GetRecordRectSize(record, width, height, axisParallel);
        }
        default:
            return false;
    }
}

double GetBeddingEndArea(IRDXRecord* record, const TVRMPolyhedronShell3d& formworkShell)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record);
    if (!drawObj)
        return 0.0;
    // Without connection data the result is 0, the same as for a bedding with no connected end.
    const Ref<IQTKLineEdoInfoProvider> provider = RefCast<IQTKLineEdoInfoProvider>(GetCalcEDO(record, true));
    const Ref<IQTKConnectedEdoIDInfo> info = provider ? provider->GetConnectedEdoIDInfo() : nullptr;
    if (!info)
        return 0.0;
    const int key = drawObj->GetIndexKey();
    const bool start = info->GetStartConnectedID(key) != 0;
    const bool end = info->GetEndConnectedID(key) != 0;
    const int count = formworkShell.GetFaceCount();
    // Relies on the end faces being the last ones in the shell: with 8 faces and both ends
    // connected, faces 7 and 6 are added.
    if (start && end && count > 1)
        return formworkShell.GetFace(count - 1).GetArea() + formworkShell.GetFace(count - 2).GetArea();
    // With exactly one connected end only the last face counts, whichever end it is. Both ends
    // connected but a single face in the shell falls through to 0.
    if (start != end && count >= 1)
        return formworkShell.GetFace(count - 1).GetArea();
    return 0.0;
}
