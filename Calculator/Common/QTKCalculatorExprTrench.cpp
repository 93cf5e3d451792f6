/*
 * Writes the formula texts for strip foundation units and trench units. Both families share the
 * templates below, which differ only in type number, unit interface, tolerance and wording.
 * RectSection is the gate for all but the free end's text: it rejects other records and hands out
 * sizes already in printed units. The product of those printed sizes is then compared with the
 * rule's area, so a text that does not state the quantity is left out. Plastering assembles its
 * text itself because deductions follow the product.
 */
#include "Calculator/Common/QTKCalculatorExprTrench.h"

#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorExprMeasure.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Common/QTKStripFDCalcEDOIntf.h"
#include "Calculator/Common/QTKTrenchCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr int CStripFDUnitType = 81;
constexpr int CTrenchUnitType = 84;

// A unit of the type with a rectangular section, in expression mode: its
// printed width and height (m); nil otherwise.
const IPropValues* RectSection(const IRDXRecord* record, int typeId, double& width, double& height)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {typeId});
    const IPropValues* props = drawObj ? drawObj->GetPropValues() : nullptr;
    if (!props || props->GetInteger("SectionTypeID") != 0)
        return nullptr;
    // Converted here, so that callers multiply the very numbers the text shows and compare the
    // product with ExprArea of the area: 800 and 600 mm become 0.8 and 0.6.
    width = ExprLength(props->GetFloat("SectionWidth"));
    height = ExprLength(props->GetFloat("SectionHeight"));
    return props;
}

// The unit's object as its family interface (nil for another object).
template <class TUnit>
Ref<TUnit> UnitOf(IRDXRecord* record)
{
    return RefCast<TUnit>(GetCalcEDO(record, true));
}

// Printed lengths of the unit's left and right lines; False without both lines.
template <class TUnit>
bool SideLineLengths(TUnit& unit, double& left, double& right)
{
    // Each side is measured on its own, since the two lines of a unit need not be equally long.
    const TVRMCustomLine2d* l = unit.GetLeftLine();
    const TVRMCustomLine2d* r = unit.GetRightLine();
    if (!l || !r)
        return false;
    left = ExprLength(l->Length());
    right = ExprLength(r->Length());
    return true;
}

// "%g<宽度>*%g<高度>" of a unit that offers its family interface.
template <class TUnit>
void WriteSectionArea(IRDXRecord* record, int typeId, double area)
{
    double w = 0, h = 0;
    // The unit is fetched only to test that it offers the interface; the sizes come from the
    // properties. 0.8 x 0.6 = 0.48 must meet an area of 480000 mm².
    if (RectSection(record, typeId, w, h) && UnitOf<TUnit>(record))
        AddCheckedExprText(record, w * h, ExprArea(area), CVRMEpsilon, "%g<宽度>*%g<高度>", {w, h});
}

// The side formwork: both side lines times the height.
template <class TUnit>
void WriteSideFormboard(IRDXRecord* record, int typeId, double area, double tolerance, const char* format)
{
    double w = 0, h = 0, left = 0, right = 0;
    if (!RectSection(record, typeId, w, h))
        return;
    const Ref<TUnit> unit = UnitOf<TUnit>(record);
    // With sides of 5 and 4.6 m and a height of 0.6 m the value compared is 9.6 x 0.6 = 5.76 m².
    // The order left, right, height must match the placeholders of the format passed in.
    if (unit && SideLineLengths(*unit, left, right))
        AddCheckedExprText(record, (left + right) * h, ExprArea(area), tolerance, format, {left, right, h});
}

// The two ends: width x height x 2.
void WriteHeadFormboard(IRDXRecord* record, int typeId, double area, const char* format)
{
    double w = 0, h = 0;
    // The factor 2 is part of the format's own text, so only two values are passed; a format
    // without it would print half of what was compared.
    if (RectSection(record, typeId, w, h))
        AddCheckedExprText(record, w * h * 2, ExprArea(area), CQTKExprAreaTolerance, format, {w, h});
}

// A bottom board plastered as a floor: "%g<宽度>*%g<长度>" with the width the
// area gives over the unit line; empty when it does not state the area.
std::string BottomBoardText(IQTKTrenchUnitCalcEDO& unit, const IPropValues& props, double area, double deductions)
{
    const Ref<IQTKTrenchCalcEDO> trench = RefCast<IQTKTrenchCalcEDO>(GetCalcEDO(unit.GetTrenchRecord(), true));
    const TVRMCustomLine2d* line = unit.GetUnitLine();
    // The width is the area over the line: a line without length states nothing.
    if (!trench || !trench->GetHoleSolid() || !line || IsZero(line->Length()))
        return {};
    // The width is derived from the area, not read from the section: 4000000 mm² over a line of
    // 5000 mm gives 800 mm.
    const double width = area / line->Length();
    // A width more than 0.1 mm above the section's cannot be that of the board, so no text is
    // given. A smaller width is accepted.
    if (GreaterThan(width, props.GetFloat("SectionWidth"), 0.1))
        return {};
    const double w = ExprLength(width);
    const double l = ExprLength(line->Length());
    if (!IsExprConsistent(l * w - deductions, ExprArea(area), CQTKExprAreaTolerance))
        return {};
    return Format("%g<宽度>*%g<长度>", {w, l});
}

// A side wall plastered as a wall: height times its free side lines.
std::string SideWallText(IQTKTrenchUnitCalcEDO& unit, double height, double area, double deductions)
{
    double left = 0, right = 0;
    if (!SideLineLengths(unit, left, right))
        return {};
    const int kind = unit.GetFreeHeadKind();
    // Kind 0 counts the right side, 1 the left and 2 both; any other kind counts none and gives
    // length 0.
    const double length = kind == 0 ? right : kind == 1 ? left : kind == 2 ? left + right : 0.0;
    // The area is net of the deductions while the returned text is gross, so they are taken off
    // for the comparison only. A side of 5 m, 0.6 m high, with 0.2 m² deducted must meet 5 x 0.6 -
    // 0.2 = 2.8 m². The caller appends the deduction terms.
    if (!IsExprConsistent(length * height - deductions, ExprArea(area), CVRMEpsilon))
        return {};
    if (kind == 2)
        return Format("(%g<左边线长度>+%g<右边线长度>)*%g<高度>", {left, right, height});
    return Format("%g<高度>*%g<长度>", {height, length});
}

}  // namespace

void BuildStripFDUnitSectionAreaExpr(IRDXRecord* record, double area)
{
    WriteSectionArea<IQTKStripFDUnitCalcEDO>(record, CStripFDUnitType, area);
}

void BuildStripFDUnitSideFormboardAreaExpr(IRDXRecord* record, double area)
{
    // Strip foundations are compared within CQTKExprAreaTolerance, trench units within
    // CVRMEpsilon.
    WriteSideFormboard<IQTKStripFDUnitCalcEDO>(record, CStripFDUnitType, area, CQTKExprAreaTolerance,
                                               "(%g<左边线长度>+%g<右边线长度>)*%g<高度><侧模>");
}

void BuildStripFDUnitHeadFormboardAreaExpr(IRDXRecord* record, double area)
{
    WriteHeadFormboard(record, CStripFDUnitType, area, "%g<宽度>*%g<高度>*2<端头>");
}

void BuildTrenchUnitSectionAreaExpr(IRDXRecord* record, double area)
{
    WriteSectionArea<IQTKTrenchUnitCalcEDO>(record, CTrenchUnitType, area);
}

void BuildTrenchUnitFormboardAreaExpr(IRDXRecord* record, double area)
{
    WriteSideFormboard<IQTKTrenchUnitCalcEDO>(record, CTrenchUnitType, area, CVRMEpsilon,
                                              "((%g<左边线长度>+%g<右边线长度>)*%g<高度>)<侧模>");
}

void BuildTrenchUnitHeadFormboardAreaExpr(IRDXRecord* record, double area)
{
    WriteHeadFormboard(record, CTrenchUnitType, area, "(%g<宽度>*%g<高度>*2)<端模>");
}

// Chooses the product by the unit's "Type" and then appends the deductions. The helpers return an
// empty string when their product does not fit the area.
void BuildTrenchPlasteringAreaExpr(IRDXRecord* record, double area, double endDeduction, double deduction)
{
    double w = 0, h = 0;
    const IPropValues* props = RectSection(record, CTrenchUnitType, w, h);
    const Ref<IQTKTrenchUnitCalcEDO> unit = props ? UnitOf<IQTKTrenchUnitCalcEDO>(record) : nullptr;
    if (!unit)
        return;
    // Converted before use, so the comparison in the helpers and the printed terms work with the
    // same numbers.
    const double e = ExprArea(endDeduction);
    const double r = ExprArea(deduction);
    std::string text;
    switch (props->GetInteger("Type")) {
        case 1:
            text = SideWallText(*unit, h, area, e + r);
            break;
        case 0:
            text = BottomBoardText(*unit, *props, area, e + r);
            break;
        default:
            return;
    }
    // Stops here so that deduction terms are not written without a product before them.
    if (text.empty())
        return;
    // A deduction of zero gets no term. With 0.2 m² for the ends the text reads
    // "0.6<高度>*5<长度>-0.2<扣地沟端头抹灰面积>".
    if (GreaterThan(e, 0.0))
        text += Format("-%g<扣地沟端头抹灰面积>", {e});
    if (GreaterThan(r, 0.0))
        text += Format("-%g<扣地沟抹灰面积>", {r});
    AddExprText(record, text);
}

void BuildTrenchFreeHeadPlasteringAreaExpr(IRDXRecord* record, const TVRMPolyhedronShell3d* shell)
{
    // Only the type is tested, not the section: the sizes come from the shell's face.
    const Ref<IQTKTrenchUnitCalcEDO> unit =
        GetExprElement(record, {CTrenchUnitType}) ? UnitOf<IQTKTrenchUnitCalcEDO>(record) : nullptr;
    double width = 0, length = 0;
    if (!unit || !GetShellRectSize(shell, width, length))
        return;
    // Kind 2 means both ends are free, so the one measured face counts twice. No area is passed
    // in, hence no comparison.
    const char* format = unit->GetFreeHeadKind() == 2 ? "%g<宽度>*%g<长度>*2" : "%g<宽度>*%g<长度>";
    AddExprText(record, Format(format, {ExprLength(width), ExprLength(length)}));
}
