/*
 * Writes the printed formula behind a foundation quantity onto the record, for pile cap units,
 * isolated and strip units, beddings and rafts. A builder first makes sure the record holds the
 * right element, then reads the sizes or the outline in mm, converts them for print and stores the
 * text. Where the rule passes its quantity in, or a bedding calculator that holds it, most
 * builders compare the formula with that quantity first, so that a text does not contradict the
 * number beside it. Nothing is kept between calls except the record's own text. That text matters
 * for the raft's external wall area, whose deduction is appended and so has to come after the base
 * formula.
 */
#include "Calculator/Common/QTKCalculatorExprFoundation.h"

#include <string>
#include <string_view>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorExprMeasure.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/QTKCommon/VRMCalculatorExprAnalyser.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

constexpr int CBeddingType = 55;
constexpr int CPileCapUnitType = 83;

// A unit's two plan sizes and height (mm), in expression mode; False when the reader fails.
using TUnitSizeReader = bool (*)(IRDXRecord*, double&, double&, double&);
// The meaning of the three outputs depends on the reader: GetIsolatedFDUnitSize fills width,
// length and height, while GetStripFDUnitSize fills width, section height and line length. Callers
// must name their variables in that order.
bool UnitSizes(IRDXRecord* record, TUnitSizeReader reader, double& first, double& second, double& third)
{
    // The mode is tested first, so outside expression mode the reader does not run and the
    // caller's zeros stay as they were.
    return IsExprMode(record) && reader(record, first, second, third);
}

// "%g<长度>*%g<宽度>" of two sizes, checked against the area when asked.
void WriteLengthWidth(IRDXRecord* record, double length, double width, double area)
{
    // The product is taken from the converted sizes, so the check runs on the same numbers that go
    // into the text.
    const double l = ExprLength(length);
    const double w = ExprLength(width);
    AddCheckedExprText(record, l * w, ExprArea(area), CQTKExprAreaTolerance, "%g<长度>*%g<宽度>", {l, w});
}

// The plan of a pile cap unit: its own outline (section types 0 to 2) or its owner's (4).
const TVRMMultiPolygon2d* PileCapOutline(const IQTKElementDrawObj* drawObj, int& sectionType)
{
    // Set before any return, so the caller has the section type even when no outline comes back.
    // Type 3 and anything outside 0 to 4 give null.
    sectionType = drawObj->GetPropValues()->GetInteger("SectionTypeID");
    const IQTKElementDrawObj* owner = drawObj;
    if (sectionType == 4) {
        // Section type 4 has its plan on the parent record. A missing parent, or one whose object
        // is no drawing element, ends in a null outline instead of falling back to the unit's own.
        IRDXRecord* parent = drawObj->GetParentRecord();
        owner = parent ? FastCast<const IQTKElementDrawObj>(parent->GetObject()) : nullptr;
    } else if (sectionType < 0 || sectionType > 2) {
        return nullptr;
    }
    const IQTKShape* shape = owner ? owner->GetShape() : nullptr;
    // The pointer reaches into the shape, which keeps ownership. Callers only read it during the
    // call.
    return shape ? &shape->GetOutline() : nullptr;
}

// A raft that can be stated by its outline: a level face without per-edge information.
const IQTKFaceShape* RaftShape(const IQTKElementDrawObj* drawObj)
{
    const auto* shape = drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
    // The conditional binds more loosely than the && chain, so the whole chain decides between the
    // shape and null.
    return shape && !HasShapeEdgeInfo(shape) && shape->GetFlag() != 0 ? shape : nullptr;
}

// A raft stated by its outline (RaftShape) and its "Thickness"; nil otherwise.
const TVRMMultiPolygon2d* RaftOutline(const IRDXRecord* record, double& thickness)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {48});
    const IQTKFaceShape* shape = RaftShape(drawObj);
    if (!shape)
        return nullptr;
    // Read only once the shape is accepted, which also proves drawObj is not null. On a null
    // return the thickness keeps the caller's value, so test the pointer before using it.
    thickness = drawObj->GetPropValues()->GetFloat("Thickness");
    return &shape->GetOutline();
}

// The outline's area formula (precision 3); empty when the host has none.
std::string OutlineFormula(const TVRMMultiPolygon2d& outline)
{
    return PolygonAreaFormula(outline, 3);
}

// The raft's sides as perimeter times thickness: the perimeter's formula in
// the template (a "%s" and a "%g"), else "%g<周长>*%g<厚度>".
void WriteRaftPerimeterThickness(IRDXRecord* record, const TVRMMultiPolygon2d& outline, double thickness,
                                 std::string_view format)
{
    const double t = ExprLength(thickness);
    std::string formula;
    // When the perimeter cannot be put into a formula, its plain length is printed instead, so a
    // raft that reaches this point gets a text either way.
    if (TVRMPerimeterParamExpr::ParseMultiPolyPerimeterToString(outline, formula, -1))
        AddExprText(record, Format(format, {formula, t}));
    else
        AddExprText(record, Format("%g<周长>*%g<厚度>", {ExprLength(outline.Perimeter()), t}));
}

}  // namespace

void BuildPileCapUnitVolExpr(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {CPileCapUnitType});
    int sectionType = -1;
    const TVRMMultiPolygon2d* outline = drawObj ? PileCapOutline(drawObj, sectionType) : nullptr;
    if (!outline)
        return;
    // The height is the unit's own, even when section type 4 borrows the plan from the owner.
    const double h = ExprLength(drawObj->GetPropValues()->GetFloat("Height"));
    std::string formula;
    // No quantity is passed in, so this text is written without a comparison. An outline that
    // yields no formula is replaced by its area as a number.
    if (TVRMPoly2dAnalyser::ParseMultiPolygonToString(*outline, formula, 3))
        AddExprText(record, Format("(%s)*%g<高度>", {formula, h}));
    else
        AddExprText(record, Format("%g<面积>*%g<高度>", {ExprArea(outline->Area()), h}));
}

void BuildPileCapUnitFormboardAreaExpr(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {CPileCapUnitType});
    int sectionType = -1;
    const TVRMMultiPolygon2d* outline = drawObj ? PileCapOutline(drawObj, sectionType) : nullptr;
    if (!outline)
        return;
    const double h = ExprLength(drawObj->GetPropValues()->GetFloat("Height"));
    std::string formula;
    // Formwork is the plan's perimeter times the height, again without a quantity to compare, and
    // with the perimeter as a number when it has no formula.
    if (TVRMPerimeterParamExpr::ParseMultiPolyPerimeterToString(*outline, formula, -1))
        AddExprText(record, Format("%s*%g<高度>", {formula, h}));
    else
        AddExprText(record, Format("%g<周长>*%g<高度>", {ExprLength(outline->Perimeter()), h}));
}

void BuildPileCapUnitFaceAreaExpr(IRDXRecord* record, double area)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {CPileCapUnitType});
    int sectionType = -1;
    const TVRMMultiPolygon2d* outline = drawObj ? PileCapOutline(drawObj, sectionType) : nullptr;
    if (!outline)
        return;
    // Section type 0 is stated by its two sizes and never falls through to the outline: if the
    // reader fails or the product misses the area, no text is written.
    if (sectionType == 0) {
        double width = 0, length = 0, height = 0;
        // The reader gives width before length, while the text prints length first. The match is
        // made in mm²: 1000 by 800 gives 800000, and the sizes print as 1 and 0.8.
        if (GetPileCapUnitSize(record, width, length, height) && IsExprAreaMatch(width * length - area))
            AddExprText(record, Format("%g<长度>*%g<宽度>", {ExprLength(length), ExprLength(width)}));
        return;
    }
    std::string formula;
    // The area is compared before the outline is parsed, so a formula is built only for a match.
    // There is no numeric fallback here.
    if (IsExprAreaMatch(outline->Area() - area) && TVRMPoly2dAnalyser::ParseMultiPolygonToString(*outline, formula, 3))
        AddExprText(record, formula);
}

void BuildPileCapUnitSideAreaExpr(IRDXRecord* record, double area)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {CPileCapUnitType});
    int sectionType = -1;
    const TVRMMultiPolygon2d* outline = drawObj ? PileCapOutline(drawObj, sectionType) : nullptr;
    if (!outline)
        return;
    if (sectionType == 0) {
        double width = 0, length = 0, height = 0;
        // Four sides of a box: length 1000, width 800 and height 500 give (1000+800)*2*500 =
        // 1800000 mm², printed as (1+0.8)*2*0.5, which is 1.8.
        if (GetPileCapUnitSize(record, width, length, height) && IsExprAreaMatch((length + width) * 2 * height - area))
            AddExprText(record, Format("(%g<长度>+%g<宽度>)*2*%g<高度>",
                                       {ExprLength(length), ExprLength(width), ExprLength(height)}));
        return;
    }
    const double height = drawObj->GetPropValues()->GetFloat("Height");
    std::string formula;
    // Other section types use the whole outline's perimeter times the height. The comparison uses
    // the unconverted values, and an outline without a perimeter formula leaves no text.
    if (IsExprAreaMatch(outline->Perimeter() * height - area) &&
        TVRMPerimeterParamExpr::ParseMultiPolyPerimeterToString(*outline, formula, -1))
        AddExprText(record, Format("(%s)*%g<高度>", {formula, ExprLength(height)}));
}

void BuildIsolatedFDUnitVolExpr(IRDXRecord* record)
{
    double width = 0, length = 0, height = 0;
    // Without a quantity to compare, the product of the three sizes is written as soon as the
    // reader succeeds.
    if (UnitSizes(record, GetIsolatedFDUnitSize, width, length, height))
        AddExprText(record,
                    Format("%g<长度>*%g<宽度>*%g<高度>", {ExprLength(length), ExprLength(width), ExprLength(height)}));
}

void BuildIsolatedFDUnitFormboardAreaExpr(IRDXRecord* record)
{
    double width = 0, length = 0, height = 0;
    if (UnitSizes(record, GetIsolatedFDUnitSize, width, length, height))
        AddExprText(record, Format("(%g<长度>+%g<宽度>)*2*%g<高度>",
                                   {ExprLength(length), ExprLength(width), ExprLength(height)}));
}

void BuildIsolatedFDUnitBottomAreaExpr(IRDXRecord* record, double area)
{
    double width = 0, length = 0, height = 0;
    if (UnitSizes(record, GetIsolatedFDUnitSize, width, length, height))
        WriteLengthWidth(record, length, width, area);
}

void BuildIsolatedFDUnitTopAreaExpr(IRDXRecord* record, double area)
{
    // The unit is treated as a box, so top and bottom share one formula. The area passed in is
    // still the top's own.
    BuildIsolatedFDUnitBottomAreaExpr(record, area);
}

void BuildIsolatedFDUnitSideAreaExpr(IRDXRecord* record, double area)
{
    double width = 0, length = 0, height = 0;
    if (!UnitSizes(record, GetIsolatedFDUnitSize, width, length, height))
        return;
    const double l = ExprLength(length);
    const double w = ExprLength(width);
    const double h = ExprLength(height);
    AddCheckedExprText(record, (l + w) * 2 * h, ExprArea(area), CQTKExprAreaTolerance, "(%g<长度>+%g<宽度>)*2*%g<高度>",
                       {l, w, h});
}

void BuildStripFDUnitBottomAreaExpr(IRDXRecord* record, double area)
{
    double width = 0, section = 0, line = 0;
    // The strip's plan is its line length times its width, so the section height is read but not
    // used: a 6000 line of width 1200 gives 6*1.2 = 7.2.
    if (UnitSizes(record, GetStripFDUnitSize, width, section, line))
        WriteLengthWidth(record, line, width, area);
}

void BuildStripFDUnitTopAreaExpr(IRDXRecord* record, double area)
{
    BuildStripFDUnitBottomAreaExpr(record, area);
}

void BuildStripFDUnitSideAreaExpr(IRDXRecord* record, double area)
{
    double width = 0, section = 0, line = 0;
    if (!UnitSizes(record, GetStripFDUnitSize, width, section, line))
        return;
    const double u = ExprLength(line);
    const double s = ExprLength(section);
    // Only the two long sides are counted, not the ends: a 6000 line with a 400 section gives
    // 6*0.4*2 = 4.8 to compare with the quantity.
    AddCheckedExprText(record, u * s * 2, ExprArea(area), CQTKExprAreaTolerance, "%g<长度>*2*%g<高度>", {u, s});
}

void BuildBeddingVolExpr(IRDXRecord* record, const TQTKSolidCalc3d* source)
{
    int shapeKind = -1, sectionType = -1;
    double b = 0, a = 0, thickness = 0, line = 0;
    // The element lookup serves only as a type filter here. The calculator is required for both
    // shapes, although only the line-shaped branch reads its volume.
    if (!GetExprElement(record, {CBeddingType}) || !source ||
        !GetBeddingSize(record, shapeKind, sectionType, b, a, thickness, line, nullptr))
        return;
    // For shape kinds other than 1, a is the length and b the width, with a thickness of their
    // own. This text is not compared with the calculator.
    if (shapeKind != 1) {
        AddExprText(record,
                    Format("%g<长度>*%g<宽度>*%g<厚度>", {ExprLength(a), ExprLength(b), ExprLength(thickness)}));
        return;
    }
    // For shape kind 1 the roles change: b is the width, a the thickness, and the length comes
    // from the line. With b 1000, a 100 and a 5000 line the product is 1*0.1*5 = 0.5.
    const double bw = ExprLength(b);
    const double at = ExprLength(a);
    const double u = ExprLength(line);
    AddCheckedExprText(record, bw * at * u, ExprVolume(source->GetVolume()), CQTKExprAreaTolerance,
                       "%g<宽度>*%g<厚度>*%g<长度>", {bw, at, u});
}

void BuildBeddingFormboardAreaExpr(IRDXRecord* record, const TQTKShellCalc3d* source)
{
    int shapeKind = -1, sectionType = -1;
    double b = 0, a = 0, thickness = 0, line = 0;
    if (!GetExprElement(record, {CBeddingType}) || !source ||
        !GetBeddingSize(record, shapeKind, sectionType, b, a, thickness, line, nullptr))
        return;
    if (shapeKind != 1) {
        AddExprText(record,
                    Format("(%g<长度>+%g<宽度>)*2*%g<厚度>", {ExprLength(a), ExprLength(b), ExprLength(thickness)}));
        return;
    }
    // The cast result is only tested, not used. The shell has to be checked here because the next
    // step dereferences it.
    if (!RefCast<IQTKLineEdoInfoProvider>(GetCalcEDO(record, true)) || !source->GetShell())
        return;
    // End faces are taken off first, so that what remains can be compared with two long sides. A
    // total of 1.2 with ends of 0.2 leaves 1, which fits a = 100 on a 5000 line: 0.1*2*5.
    const double end = ExprArea(GetBeddingEndArea(record, *source->GetShell()));
    const double sides = ExprArea(source->GetArea()) - end;
    double printed = 0.0;
    // Either section size may be the one standing upright, so a is tried first and then b. If
    // neither explains the sides, the record gets no text.
    if (SameValue(sides, ExprArea(a * 2 * line), CQTKExprAreaTolerance))
        printed = a;
    else if (SameValue(sides, ExprArea(b * 2 * line), CQTKExprAreaTolerance))
        printed = b;
    else
        return;
    // The end term is left out when it is zero, so no "+0" is printed.
    if (IsZero(end))
        AddExprText(record, Format("%g<厚度>*2*%g<长度>", {ExprLength(printed), ExprLength(line)}));
    else
        AddExprText(record, Format("%g<厚度>*2*%g<长度>+%g<端头面积>", {ExprLength(printed), ExprLength(line), end}));
}

void BuildBeddingBottomAreaExpr(IRDXRecord* record, const TQTKShellCalc3d* source)
{
    int shapeKind = -1, sectionType = -1;
    double b = 0, a = 0, thickness = 0, line = 0;
    // Unlike the other bedding builders, this one hands the measured shell to the size reader. The
    // null test on source must stay ahead of it.
    if (!GetExprElement(record, {CBeddingType}) || !source ||
        !GetBeddingSize(record, shapeKind, sectionType, b, a, thickness, line, source->GetShell()))
        return;
    if (shapeKind != 1) {
        AddExprText(record, Format("%g<长度>*%g<宽度>", {ExprLength(a), ExprLength(b)}));
        return;
    }
    const double quantity = ExprArea(source->GetArea());
    // The face may lie along b or along a, and the first that gives the quantity wins. With b
    // 1000, a 100 and a 5000 line, 5 picks b and 0.5 picks a.
    for (double width : {b, a}) {
        if (SameValue(ExprArea(width * line), quantity, CQTKExprAreaTolerance)) {
            AddExprText(record, Format("%g<宽度>*%g<长度>", {ExprLength(width), ExprLength(line)}));
            return;
        }
    }
}

void BuildRaftFDVolExpr(IRDXRecord* record, double volume)
{
    double thickness = 0;
    const TVRMMultiPolygon2d* outline = RaftOutline(record, thickness);
    // The difference is in mm³ and is scaled to m³ before the test. An outline of 50000000 mm² at
    // thickness 400 gives 20 m³. A raft whose volume differs from that gets no text.
    if (!outline || !IsPrintedZero((outline->Area() * thickness - volume) * 1e-9, CQTKExprVolumeTolerance))
        return;
    const double t = ExprLength(thickness);
    const std::string formula = OutlineFormula(*outline);
    if (!formula.empty())
        AddExprText(record, Format("(%s)*%g<厚度>", {formula, t}));
    else
        AddExprText(record, Format("%g<原始底面积>*%g<厚度>", {ExprArea(outline->Area()), t}));
}

void BuildRaftFDFormboardAreaExpr(IRDXRecord* record, double area)
{
    double thickness = 0;
    const TVRMMultiPolygon2d* outline = RaftOutline(record, thickness);
    if (outline &&
        SameValue(ExprArea(area), ExprLength(outline->Perimeter()) * ExprLength(thickness), CQTKExprAreaTolerance))
        WriteRaftPerimeterThickness(record, *outline, thickness, "%s*%g<厚度>");
}

void BuildRaftFDBottomAreaExpr(IRDXRecord* record)
{
    double thickness = 0;
    const TVRMMultiPolygon2d* outline = RaftOutline(record, thickness);
    const std::string formula = outline ? OutlineFormula(*outline) : std::string();
    if (!formula.empty())
        AddExprText(record, formula);
}

void BuildRaftFDProjectiveAreaExpr(IRDXRecord* record, const TVRMMultiPolygon2d* projected)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {48});
    // The shape is taken directly, without RaftShape, so a raft that is not level or carries
    // per-edge information still gets its projected area.
    const IQTKShape* shape = drawObj ? drawObj->GetShape() : nullptr;
    if (!shape || !projected)
        return;
    const TVRMMultiPolygon2d& outline = shape->GetOutline();
    const bool asOutline = IsPrintedZero((outline.Area() - projected->Area()) * 1e-6, CVRMEpsilon);
    const std::string formula = OutlineFormula(asOutline ? outline : *projected);
    if (!formula.empty())
        AddExprText(record, formula);
}

void BuildRaftFDExternalWallAreaExpr(IRDXRecord* record, const TVRMPolyhedronShell3d* shell)
{
    double thickness = 0;
    const TVRMMultiPolygon2d* outline = RaftOutline(record, thickness);
    // The shell's area has to equal the full outline's, since the text names the outline as the
    // original raft area.
    if (!outline || !shell || !IsPrintedZero((shell->GetArea() - outline->Area()) * 1e-6, CVRMEpsilon))
        return;
    const std::string formula = OutlineFormula(*outline);
    if (!formula.empty())
        AddExprText(record, Format("(%s)<原始筏板面积>", {formula}));
}

void AppendRaftFDExternalWallDeductExpr(IRDXRecord* record, double value)
{
    double thickness = 0;
    const double v = ExprArea(value);
    // The same outline condition as for the base text is repeated, and the thickness is ignored. A
    // deduction that converts to zero or less adds no term.
    if (RaftOutline(record, thickness) && GreaterThan(v, 0.0))
        AppendToExprText(record, Format("-%g<扣外墙>", {v}));
}

void BuildRaftFDVerticalAreaExpr(IRDXRecord* record, double area)
{
    double thickness = 0;
    const TVRMMultiPolygon2d* outline = RaftOutline(record, thickness);
    if (outline && IsPrintedZero((thickness * outline->Perimeter() - area) * 1e-6, CQTKExprAreaTolerance))
        WriteRaftPerimeterThickness(record, *outline, thickness, "(%s)*%g<厚度>");
}
