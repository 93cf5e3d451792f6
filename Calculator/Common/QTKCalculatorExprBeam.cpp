/*
 * Writes the formula texts for section areas, perimeters, volumes and formwork or face areas of
 * beams, lintels and copings, and for free-standing rectangular or circular sections. A builder
 * takes the element by type, measures its section and, where needed, its middle line, converts the
 * sizes with ExprLength or ExprArea and adds the text. Closed forms that may miss the real
 * quantity go through AddCheckedExprText, whose result tells some builders whether to try another
 * form. Other texts are made to agree with the quantity by deriving one factor from it, or by
 * summing the shell's faces into labelled terms.
 */
#include "Calculator/Common/QTKCalculatorExprBeam.h"

#include <cmath>
#include <string>
#include <vector>

#include "Calculator/Common/QTKBeamCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorExprMeasure.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Common/QTKLintelCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

constexpr int CLintelType = 12;
constexpr int CFDBeamType = 47;
constexpr int CCopingType = 70;

// Middle-line length x length rate of a beam or coping (mm); False without a middle line.
bool MiddleLineLength(IRDXRecord* record, double& length)
{
    // The output is written only on success, so callers must test the result before reading it.
    // The rate scales the drawn length: a line of 6000 with a rate of 1.25 counts as 7500.
    const Ref<IQTKHasSectionInfoWithLengthRateCalcEDO> edo =
        RefCast<IQTKHasSectionInfoWithLengthRateCalcEDO>(GetCalcEDO(record, true));
    const TVRMCustomLine2d* midLine = edo ? edo->GetMidLine() : nullptr;
    if (!midLine)
        return false;
    length = midLine->Length() * edo->GetLengthRate();
    return true;
}

// Section sizes of the quick formwork forms: the properties, or an axis-parallel drawn rectangle.
bool QuickSectionSizes(IRDXRecord* record, const IPropValues* props, double& width, double& height)
{
    // Kind 0 takes its sizes from the properties and kind 2 measures the drawn section; other
    // kinds are refused, which sends the formwork builder on to its face sums.
    switch (props->GetInteger("SectionTypeID")) {
        case 0:
            width = props->GetFloat("SectionWidth");
            height = props->GetFloat("SectionHeight");
            return true;
        case 2: {
            // The order around && matters: axisParallel is read only after GetRecordRectSize has
            // had the chance to set it. On False the sizes are not to be used.
            bool axisParallel = false;
            return GetRecordRectSize(record, width, height, axisParallel) && axisParallel;
        }
        default:
            return false;
    }
}

// Sums the half-open range from..to, cut to the faces the shell has: from 4 to 6 adds faces 4 and
// 5. A range whose end is not above its start gives 0.
double FacesArea(const TVRMPolyhedronShell3d& shell, int from, int to)
{
    double area = 0.0;
    for (int i = std::max(from, 0); i < to && i < shell.GetFaceCount(); ++i)
        area += shell.GetFace(i).GetArea();
    return area;
}

}  // namespace

void BuildBeamSectionAreaExpr(IRDXRecord* record)
{
    double width = 0, height = 0;
    if (GetExprElement(record, {15, 17, 18, 47}) && GetBeamSectionSize(record, width, height))
        AddExprText(record, Format("%g<宽度>*%g<高度>", {ExprLength(width), ExprLength(height)}));
}

void BuildBeamPerimeterExpr(IRDXRecord* record)
{
    // Type 47 gets a section area text above but no perimeter text.
    double width = 0, height = 0;
    if (GetExprElement(record, {15, 17, 18}) && GetBeamSectionSize(record, width, height))
        AddExprText(record, Format("(%g<宽度>+%g<高度>)*2", {ExprLength(width), ExprLength(height)}));
}

void BuildBeamVolExpr(IRDXRecord* record, bool byAxisLine, double volume)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {15, 17, 18});
    const auto* shape = drawObj ? FastCast<const IQTKLineShape>(drawObj->GetShape()) : nullptr;
    // The beam stays null when the element or its line shape is lacking, so the single test below
    // covers all three.
    const Ref<IQTKBeamCalcEDO> beam = shape ? RefCast<IQTKBeamCalcEDO>(GetCalcEDO(record, true)) : nullptr;
    double width = 0, height = 0;
    if (!beam || !GetBeamSectionSize(record, width, height))
        return;
    // The length is derived by dividing by the section: none without one.
    if (IsZero(width) || IsZero(height))
        return;
    const double w = ExprLength(width);
    const double h = ExprLength(height);
    // The axis length is measured, so its product has to be compared with the given volume. If it
    // does not fit, control falls through to the centre line form instead of leaving the record
    // without text.
    if (byAxisLine) {
        const double axis = ExprLength(shape->GetLine().Length() * beam->GetLengthRate());
        if (AddCheckedExprText(record, axis * w * h, ExprVolume(volume), CQTKExprVolumeTolerance,
                               "%g<宽度>*%g<高度>*%g<轴线长度>", {w, h, axis}))
            return;
    }
    // The length is whatever makes the product equal the volume, so no comparison is needed:
    // 900000000 over a section of 300 by 500 gives 6000. The division uses the raw sizes, and only
    // its result is converted.
    AddExprText(record, Format("%g<宽度>*%g<高度>*%g<中心线长度>", {w, h, ExprLength(volume / width / height)}));
}

void BuildBeamFormboardAreaExpr(IRDXRecord* record, const TVRMPolyhedronShell3d* shell, int countAfterLeft,
                                int countAfterRight, int countAfterBottom, int countAfterTop)
{
    // Works in two stages: closed forms from section and middle line first, then, if none fits,
    // the area of each face group. The shell's faces must therefore be ordered left, right,
    // bottom, top, with the counts giving the running total after each group.
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {15, 17, 18, 47});
    if (!drawObj || !shell)
        return;
    double width = 0, height = 0, length = 0;
    // A section of another kind or a missing middle line is no failure here; it only skips the
    // closed forms.
    if (QuickSectionSizes(record, drawObj->GetPropValues(), width, height) && MiddleLineLength(record, length)) {
        const double w = ExprLength(width);
        const double h = ExprLength(height);
        const double ml = ExprLength(length);
        const double quantity = ExprArea(shell->GetArea());
        // Type 47 is tried with its two sides alone. The other types are tried with two sides and
        // one width, then with two sides and two widths. For h 0.5, w 0.3 and length 6 the
        // candidates are 6.0 for type 47, and 7.8 or 9.6 for the others; the first that matches
        // the shell's area is written.
        if (drawObj->GetElementTypeID() == CFDBeamType) {
            if (AddCheckedExprText(record, h * 2 * ml, quantity, CQTKExprAreaTolerance, "%g<高度>*%g<中心线长度>*2",
                                   {h, ml}))
                return;
        } else if (AddCheckedExprText(record, (h * 2 + w) * ml, quantity, CQTKExprAreaTolerance,
                                      "(%g<高度>*2+%g<宽度>)*%g<中心线长度>", {h, w, ml}) ||
                   AddCheckedExprText(record, (h * 2 + w * 2) * ml, quantity, CQTKExprAreaTolerance,
                                      "(%g<高度>*2+%g<宽度>*2)*%g<中心线长度>", {h, w, ml})) {
            return;
        }
    }
    // Each group runs from the end of the groups before it (a group not added ends nowhere).
    const int ends[] = {countAfterLeft, countAfterRight, countAfterBottom, countAfterTop};
    static constexpr const char* CLabels[] = {"%g<左侧支模面积>", "%g<右侧支模面积>", "%g<底部支模面积>",
                                              "%g<顶部支模面积>"};
    TQTKExprTerms terms;
    int start = 0;
    for (int g = 0; g < 4; ++g) {
        // With ends 2, 4, -1 and 5, left takes faces 0 and 1, right takes 2 and 3, bottom counts
        // as 0 and top takes face 4.
        const double area = ends[g] < 0 ? 0.0 : ExprArea(FacesArea(*shell, start, ends[g]));
        terms.Add(area, CLabels[g], {area});
        // The maximum keeps the start in place across a group with a negative end, so the next
        // group neither repeats faces nor begins below 0.
        start = std::max(start, ends[g]);
    }
    if (!terms.IsEmpty())
        AddExprText(record, terms.Text());
}

void BuildFDBeamBottomAreaExpr(IRDXRecord* record, const TVRMPolyhedronShell3d* shell)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {CFDBeamType});
    double width = 0, height = 0, length = 0;
    // The height is a by-product of the measuring and takes no part in the product. Unlike the
    // formwork builder above, this one needs both the section and the middle line and has no face
    // sums to fall back on.
    if (!drawObj || !shell || !QuickSectionSizes(record, drawObj->GetPropValues(), width, height) ||
        !MiddleLineLength(record, length))
        return;
    const double w = ExprLength(width);
    const double ml = ExprLength(length);
    // The result is ignored because there is no second form: if width times length misses the
    // shell's area, the record stays without text.
    AddCheckedExprText(record, w * ml, ExprArea(shell->GetArea()), CQTKExprAreaTolerance, "%g<宽度>*%g<中心线长度>",
                       {w, ml});
}

void BuildLintelVolExpr(IRDXRecord* record, double volume)
{
    // Arched lintels are left out here, while the formwork builder below accepts only those.
    if (!GetExprElement(record, {CLintelType}) || IsArchRecord(record))
        return;
    const Ref<IQTKLintelCalcEDO> lintel = RefCast<IQTKLintelCalcEDO>(GetCalcEDO(record, true));
    const TVRMMultiPolygon2d* section = lintel ? lintel->GetPlanPolygon() : nullptr;
    if (!section)
        return;
    // The plan polygon serves as the section, and the length is derived from it, so an area of
    // zero has to stop the builder before the division.
    const double sectionArea = section->Area();
    if (IsZero(sectionArea))
        return;
    // A volume of 72000000 over a section of 60000 gives a length of 1200; the product returns the
    // given volume by construction.
    AddExprText(record, Format("%g<截面面积>*%g<长度>", {ExprArea(sectionArea), ExprLength(volume / sectionArea)}));
}

void BuildLintelOutBottomFormboardAreaExpr(IRDXRecord* record, const TQTKShellCalc3d* calc, double area)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {CLintelType});
    if (!drawObj || !calc || !calc->GetShell() || !IsArchRecord(record))
        return;
    const Ref<IQTKLintelCalcEDO> lintel = RefCast<IQTKLintelCalcEDO>(GetCalcEDO(record, true));
    const TVRMCustomLine2d* line = lintel ? lintel->GetCalcLine() : nullptr;
    if (!line)
        return;
    const TVRMPolyhedron3d* solid = lintel->GetOriginalPolyhedron();
    // Without an original solid n is 0, and the two face indices passed on below become -1 and -2.
    const int n = solid ? solid->GetFaceCount() : 0;
    std::vector<int> indices;
    GetInclinedShellFaceIndices(drawObj, *calc, *line, MakeFaceCodeSet({3}), {n - 1, n - 2}, indices);
    // Indices outside the shell are skipped, since GetFace may be called only for faces the shell
    // has.
    double bottom = 0.0;
    for (int i : indices)
        if (i >= 0 && i < calc->GetShell()->GetFaceCount())
            bottom += calc->GetShell()->GetFace(i).GetArea();
    const double b = ExprArea(bottom);
    // The top is not measured but is the rest of the given area: with 5.0 in total and 2.0 found
    // at the bottom, 3.0 is printed as top. The area passed in must therefore cover the same faces
    // as the shell in calc.
    const double t = ExprArea(area - bottom);
    std::string text;
    if (CompareValue(b, 0.0) > 0)
        text = Format("%g<底部外露面积>", {b});
    // The plus sign depends on whether a bottom term was written, so a lone top term does not
    // start with a sign. If neither part is positive, nothing is added.
    if (CompareValue(t, 0.0) > 0)
        text += Format(text.empty() ? "%g<顶部外露面积>" : "+%g<顶部外露面积>", {t});
    if (!text.empty())
        AddExprText(record, text);
}

void BuildCopingSectionAreaExpr(IRDXRecord* record)
{
    double width = 0, height = 0, length = 0;
    // The length comes along with the section sizes and is not used here.
    if (GetExprElement(record, {CCopingType}) && GetCopingSectionSize(record, width, height, length))
        AddExprText(record, Format("%g<宽度>*%g<高度>", {ExprLength(width), ExprLength(height)}));
}

void BuildCopingFaceAreaExpr(IRDXRecord* record, const TQTKShellCalc3d* calc, bool byFaceKind)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {CCopingType});
    const TVRMPolyhedronShell3d* shell = calc ? calc->GetShell() : nullptr;
    if (!drawObj || !shell || !shell->HasFaces())
        return;
    // Only kinds 0 and 2 get a text. For kind 2 the drawn shape must be a single polygon that
    // measures as a rectangle; its sizes serve only as this test and are not used afterwards.
    switch (drawObj->GetPropValues()->GetInteger("SectionTypeID")) {
        case 0:
            break;
        case 2: {
            const IQTKShape* shape = drawObj->GetShape();
            double width = 0, length = 0;
            if (!shape || shape->GetPolygon().GetCount() != 1 ||
                !GetPolygonRectSize(&shape->GetPolygon().GetItems(0), width, length))
                return;
            break;
        }
        default:
            return;
    }
    double bottom = 0.0, side = 0.0, top = 0.0;
    for (const TVRMFace3d& face : shell->GetFaces()) {
        // The factor of the calc is applied to every face before sorting, so the printed terms
        // refer to the scaled quantity and not to the bare shell.
        const double area = ExprArea(face.GetArea() * calc->GetFactor());
        const TVRMVector3d& n = face.GetNormal();
        // The horizontal part of the normal; it is 0 for a level face, which the test below must
        // rule out before dividing. A normal of (0.8, 0, 0.6) gives 0.6/0.8 = 0.75 and counts as
        // side, while (0.6, 0, 0.8) gives 1.33 and does not.
        const double h = std::hypot(n.x, n.y);
        // Steeper than 45 degrees, 45 included: a side face.
        if (!IsZero(h) && !GreaterThan(std::abs(n.z) / h, 1.0, 1e-9))
            side += area;
        else if (byFaceKind && GreaterThan(n.z, 0.0))
            top += area;
        else
            bottom += area;
    }
    TQTKExprTerms terms;
    // The flag changes both the labels and the grouping. Without it the sorting above puts upward
    // faces into the bottom sum, so the two terms still cover all the shell's faces.
    if (byFaceKind) {
        terms.Add(bottom, "%g<底面面积>", {bottom});
        terms.Add(side, "%g<侧面面积>", {side});
        terms.Add(top, "%g<顶面面积>", {top});
    } else {
        terms.Add(bottom, "%g<底面模板面积>", {bottom});
        terms.Add(side, "%g<侧面模板面积>", {side});
    }
    if (!terms.IsEmpty())
        AddExprText(record, terms.Text());
}

void BuildCopingFormboardAreaExpr(IRDXRecord* record, const TQTKShellCalc3d* calc)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {CCopingType});
    const auto* shape = drawObj ? FastCast<const IQTKLineShape>(drawObj->GetShape()) : nullptr;
    double length = 0, endArea = 0, horizontal = 0, height = 0, middle = 0;
    // Only the end area and the height are used from the measured shell; the length in the formula
    // is the middle line's, with its rate, and the width comes from the properties.
    if (!shape || !GetCopingShellSize(calc, &shape->GetLine(), length, endArea, horizontal, height) ||
        !MiddleLineLength(record, middle))
        return;
    const double e = ExprArea(endArea);
    const double h = ExprLength(height);
    const double w = ExprLength(drawObj->GetPropValues()->GetFloat("SectionWidth"));
    const double ml = ExprLength(middle);
    // Two sides and one width along the middle line, plus the ends: h 0.2, w 0.3, length 5 and
    // ends of 0.12 give 0.7*5+0.12 = 3.62.
    const double product = (h * 2 + w) * ml + e;
    // The ends add nothing to the product when they are zero, so the two branches differ only in
    // whether the text shows that term.
    if (IsZero(e))
        AddCheckedExprText(record, product, ExprArea(calc->GetArea()), CQTKExprAreaTolerance,
                           "(%g<宽度>+%g<高度>*2)*%g<长度>", {w, h, ml});
    else
        AddCheckedExprText(record, product, ExprArea(calc->GetArea()), CQTKExprAreaTolerance,
                           "(%g<宽度>+%g<高度>*2)*%g<长度>+%g<端头面积>", {w, h, ml, e});
}

namespace {

// Width and length of a one-rectangle section, or the radius of a one-circle section.
enum class TSectionKind { None, Rectangle, Circle };

TSectionKind MeasureSection(const IRDXRecord* record, const TVRMMultiPolygon2d* section, double& width, double& length,
                            double& radius)
{
    // No element type is asked for, so expression mode is tested directly. A section of several
    // polygons is refused, as one rectangle or circle could not stand for it.
    if (!IsExprMode(record) || !section || section->GetCount() != 1)
        return TSectionKind::None;
    const TVRMPolygon2d& polygon = section->GetItems(0);
    // The returned kind tells which outputs count: width and length for a rectangle, the radius
    // for a circle. A caller must not read the others.
    if (GetPolygonRectSize(&polygon, width, length))
        return TSectionKind::Rectangle;
    return polygon.IsCircle(CVRMEpsilon, &radius) ? TSectionKind::Circle : TSectionKind::None;
}

}  // namespace

void BuildSectionAreaExpr(IRDXRecord* record, const TVRMMultiPolygon2d* section)
{
    double width = 0, length = 0, radius = 0;
    switch (MeasureSection(record, section, width, length, radius)) {
        case TSectionKind::Rectangle:
            AddExprText(record, Format("%g<长度>*%g<宽度>", {ExprLength(width), ExprLength(length)}));
            break;
        case TSectionKind::Circle:
            // Pi is written by name and the radius appears twice as a product, so the text carries
            // no rounded constant and no power.
            AddExprText(record, Format("Pi*%g<半径>*%g<半径>", {ExprLength(radius), ExprLength(radius)}));
            break;
        case TSectionKind::None:
            break;
    }
}

void BuildSectionPerimeterExpr(IRDXRecord* record, const TVRMMultiPolygon2d* section)
{
    double width = 0, length = 0, radius = 0;
    // Uses the same measuring as the area text, so a section gets either both texts or neither.
    switch (MeasureSection(record, section, width, length, radius)) {
        case TSectionKind::Rectangle:
            AddExprText(record, Format("(%g<长度>+%g<宽度>)*2", {ExprLength(width), ExprLength(length)}));
            break;
        case TSectionKind::Circle:
            AddExprText(record, Format("2*Pi*%g<半径>", {ExprLength(radius)}));
            break;
        case TSectionKind::None:
            break;
    }
}
