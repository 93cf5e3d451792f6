/*
 * Writes the calculation texts of elements measured mainly by their outline or line: aprons,
 * parapets, balconies, courtyards, floor areas and site levelling. Small helpers fetch the
 * outline, the calculation object or the parapet's section and return nil or an empty string when
 * the record does not fit, which ends the builder without a text. Area texts come from the
 * outline's own formula, extended by coefficients and deductions. Several of the length and
 * formwork texts are stored only if their value agrees with the quantity passed in.
 */
#include "Calculator/Common/QTKCalculatorExprFlatEdge.h"

#include <string>

#include "Calculator/Common/QTKApronCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorExprMeasure.h"
#include "Calculator/Common/QTKCourtyardCalcEDOIntf.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Common/QTKParapetCalcEDOIntf.h"
#include "Calculator/Common/QTKSiteLevelingCalcEDOIntf.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr int CFloorAreaType = 58;
constexpr int CCourtyardType = 59;
constexpr int CSiteLevelingType = 60;
constexpr int CApronType = 61;
// A balcony and the swing window measured like one.
constexpr int CBalconyType = 10;
constexpr int CSwingWindowType = 66;
constexpr int CParapetType = 69;
// The parapet formwork texts are checked within 0.001 m².
constexpr double CParapetTolerance = 0.001;

// The outline of the element's shape, for a record of the type in expression mode.
const TVRMMultiPolygon2d* ShapeOutline(const IRDXRecord* record, int typeId)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {typeId});
    const IQTKShape* shape = drawObj ? drawObj->GetShape() : nullptr;
    return shape ? &shape->GetOutline() : nullptr;
}

// The area formula of the element's outline; empty without one.
std::string OutlineFormula(const IRDXRecord* record, int typeId, int precision)
{
    const TVRMMultiPolygon2d* outline = ShapeOutline(record, typeId);
    return outline ? PolygonAreaFormula(*outline, precision) : std::string();
}

void AddFormula(IRDXRecord* record, const std::string& formula)
{
    // An empty formula means the shape could not be written out, and the record's text then stays
    // untouched.
    if (!formula.empty())
        AddExprText(record, formula);
}

// "%g<1>+%g<2>..." of the items' uncovered lengths, stored when they add up to the length.
void WriteNumberedLengths(IRDXRecord* record, const TVRMLinearCalcContr* calcs, double length)
{
    if (!calcs || calcs->GetCount() == 0)
        return;
    std::string text;
    double sum = 0.0;
    for (int i = 0; i < calcs->GetCount(); ++i) {
        // The printed values are summed, not the raw ones, so the reader can add up the text and
        // get the total. Pieces of 1500 and 2250 mm print as 1.5<1>+2.25<2> and are stored for a
        // length of 3750 mm.
        const double n = ExprLength(calcs->GetItems(i)->GetNullLength());
        sum += n;
        if (i > 0)
            text += '+';
        text += Format("%g<%s>", {n, std::to_string(i + 1)});
    }
    // The limit is tight: if rounding the pieces shifts their sum away from the rounded total, no
    // text is stored.
    if (IsExprConsistent(ExprLength(length), sum, CVRMEpsilon))
        AddExprText(record, text);
}

// An apron's object, for a record of an apron in expression mode.
Ref<IQTKApronCalcEDO> Apron(IRDXRecord* record)
{
    return GetExprElement(record, {CApronType}) ? RefCast<IQTKApronCalcEDO>(GetCalcEDO(record, true)) : nullptr;
}

// A parapet drawn as a line with a rectangular section: its properties and
// the sizes of the section's first two edges (mm); nil otherwise.
const IPropValues* ParapetSection(const IRDXRecord* record, double& first, double& second)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {CParapetType});
    const auto* shape = drawObj ? FastCast<const IQTKLineShape>(drawObj->GetShape()) : nullptr;
    // The rectangle test also guards the access to the first polygon below. When it fails, first
    // and second keep the caller's values, so callers must check the result before using them.
    if (!shape || !shape->GetPolygon().IsRectangle(CVRMEpsilon))
        return nullptr;
    const TVRMPolygon2d& section = shape->GetPolygon().GetItems(0);
    first = section.GetEdge(0).Length();
    second = section.GetEdge(1).Length();
    return drawObj->GetPropValues();
}

// A rectangular parapet's properties and its middle line's length (mm); nil otherwise.
const IPropValues* ParapetLine(IRDXRecord* record, double& length)
{
    // The two edge sizes are not needed here; the call serves to reject parapets whose section is
    // no rectangle.
    double first = 0, second = 0;
    const IPropValues* props = ParapetSection(record, first, second);
    const Ref<IQTKParapetCalcEDO> parapet = props ? RefCast<IQTKParapetCalcEDO>(GetCalcEDO(record, true)) : nullptr;
    const TVRMCustomLine2d* line = parapet ? parapet->GetMidLine() : nullptr;
    if (!line)
        return nullptr;
    length = line->Length();
    return props;
}

// A section size times the middle line (times the count of faces), checked
// unrounded against the area.
void WriteParapetLineFormboard(IRDXRecord* record, double area, const char* sizeProp, int faces, const char* format)
{
    double length = 0;
    const IPropValues* props = ParapetLine(record, length);
    if (!props)
        return;
    // The size is read from the property and not from the section's edges, so it does not depend
    // on which edge comes first.
    const double size = props->GetFloat(sizeProp);
    // The check uses unrounded sizes and rounds once at the end, so the text is not lost to
    // rounding of its two factors. The count of faces is not passed to the format, so the format
    // must contain the matching factor itself: 900 mm by 5000 mm with 2 faces is 9 m² and needs
    // the "*2".
    AddCheckedExprText(record, ExprArea(size * length * faces), ExprArea(area), CParapetTolerance, format,
                       {ExprLength(size), ExprLength(length)});
}

// The terms of one column of the sloped-roof rows: the values that are not
// 0, each printed in m², joined by "+"; Sum receives the column's total.
std::string ColumnTerms(const std::vector<TQTKSlopedRoofAreaRow>& rows, size_t column, double& sum)
{
    std::string terms;
    sum = 0.0;
    for (const TQTKSlopedRoofAreaRow& row : rows) {
        const double v = row[column];
        // The total takes in the value before the zero test, so skipping a term never changes the
        // sum.
        sum += v;
        if (IsZero(v))
            continue;
        if (!terms.empty())
            terms += '+';
        terms += Format("%g", {ExprArea(v)});
    }
    return terms;
}

// Length of an outline edge: an arc's own length when its centre is known, else the chord.
double EdgeLength(const TVRMCustomLine2d& edge)
{
    TVRMPoint2d centre;
    // An arc without a centre cannot be measured along its curve, so the distance between its ends
    // is used.
    if (edge.IsArc() && edge.CenterPt(centre))
        return edge.Length();
    return edge.StartPt().DistanceTo(edge.EndPt());
}

}  // namespace

// The deductions are attached to the outline formula and never stand alone. Each is tested as
// printed, so one that rounds to 0 is left out.
void BuildApronAreaExpr(IRDXRecord* record, double apronDeduction, double wallDeduction)
{
    std::string text = OutlineFormula(record, CApronType, 3);
    if (text.empty())
        return;
    if (const double d = ExprArea(apronDeduction); GreaterThan(d, 0.0))
        text += Format("-%g<扣散水面积>", {d});
    if (const double d = ExprArea(wallDeduction); GreaterThan(d, 0.0))
        text += Format("-%g<扣墙面积>", {d});
    AddExprText(record, text);
}

void BuildApronTouchWallLengthExpr(IRDXRecord* record, double length)
{
    if (const Ref<IQTKApronCalcEDO> apron = Apron(record))
        WriteNumberedLengths(record, apron->GetTunchWallLengthCalc().get(), length);
}

void BuildApronPerimeterExpr(IRDXRecord* record, double length)
{
    if (const Ref<IQTKApronCalcEDO> apron = Apron(record))
        WriteNumberedLengths(record, apron->GetPerimeterCalc().get(), length);
}

void BuildParapetSectionAreaExpr(IRDXRecord* record, double area)
{
    double first = 0, second = 0;
    if (!ParapetSection(record, first, second))
        return;
    const double a = ExprLength(first);
    const double b = ExprLength(second);
    // The first edge of the section is printed as the width and the second as the height. The
    // product does not depend on that order, so the check passes either way.
    AddCheckedExprText(record, b * a, ExprArea(area), CVRMEpsilon, "%g<截面宽度>*%g<截面高度>", {a, b});
}

void BuildParapetSideFormboardAreaExpr(IRDXRecord* record, double area)
{
    // The 2 counts the two long faces and repeats the factor in the format; change them together.
    WriteParapetLineFormboard(record, area, "SectionHeight", 2, "%g<截面高度>*%g<长度>*2");
}

void BuildParapetBottomFormboardAreaExpr(IRDXRecord* record, double area)
{
    WriteParapetLineFormboard(record, area, "SectionWidth", 1, "%g<截面宽度>*%g<长度>");
}

// The head faces are the cross-sections at the parapet's open ends, so the text depends on what is
// joined to it. The section sizes read here are not used further; the call rejects sections that
// are no rectangle.
void BuildParapetHeadFormboardAreaExpr(IRDXRecord* record, double area)
{
    double first = 0, second = 0;
    const IPropValues* props = ParapetSection(record, first, second);
    const Ref<IQTKLineEdoInfoProvider> ends =
        props ? RefCast<IQTKLineEdoInfoProvider>(GetCalcEDO(record, true)) : nullptr;
    if (!ends)
        return;
    // An end without joined lines counts as free, giving 0, 1 or 2 faces.
    const int freeEnds = (ends->GetStartLineEdoInfos().empty() ? 1 : 0) + (ends->GetEndLineEdoInfos().empty() ? 1 : 0);
    const double width = props->GetFloat("SectionWidth");
    // The count is folded into the height, which is why the label speaks of a height sum: 900 mm
    // with two free ends prints as 1.8, and a width of 0.1 m then gives 0.18 m².
    const double heights = props->GetFloat("SectionHeight") * freeEnds;
    AddCheckedExprText(record, ExprArea(width * heights), ExprArea(area), CParapetTolerance,
                       "%g<截面宽度>*%g<截面高度和>", {ExprLength(width), ExprLength(heights)});
}

void BuildBalconyHorizonAreaExpr(IRDXRecord* record, const TVRMMultiPolygon2d* polygon)
{
    if (GetExprElement(record, {CBalconyType, CSwingWindowType}) && polygon)
        AddFormula(record, PolygonAreaFormula(*polygon, 3));
}

// The plan polygon comes from the calculation object, not from the drawn shape as in the floor
// area and apron texts. The formula is asked for with precision 6 instead of the 3 used for aprons
// and balconies.
void BuildCourtyardAreaExpr(IRDXRecord* record)
{
    const Ref<IQTKCourtyardCalcEDO> courtyard =
        GetExprElement(record, {CCourtyardType}) ? RefCast<IQTKCourtyardCalcEDO>(GetCalcEDO(record, true)) : nullptr;
    const TVRMMultiPolygon2d* plan = courtyard ? courtyard->GetPlanPolygon() : nullptr;
    if (plan)
        AddFormula(record, PolygonAreaFormula(*plan, 6));
}

void BuildCourtyardPerimeterExpr(IRDXRecord* record, double length)
{
    const Ref<IQTKCourtyardCalcEDO> courtyard =
        GetExprElement(record, {CCourtyardType}) ? RefCast<IQTKCourtyardCalcEDO>(GetCalcEDO(record, true)) : nullptr;
    const TVRMMultiPolygon2d* plan = courtyard ? courtyard->GetPlanPolygon() : nullptr;
    // The tests run in this order because GetItems(0) needs a polygon. Only the first polygon is
    // examined, and the comparison with the length below catches a perimeter that includes others.
    if (!plan || plan->IsEmpty() || !plan->GetItems(0).IsRectangle(CVRMEpsilon))
        return;
    const double a = plan->GetItems(0).GetEdge(0).Length();
    const double b = plan->GetItems(0).GetEdge(1).Length();
    // Compared in mm, unrounded.
    AddCheckedExprText(record, (a + b) * 2, length, CVRMEpsilon, "(%g<长度>+%g<宽度>)*2",
                       {ExprLength(a), ExprLength(b)});
}

void BuildFloorAreaOriginalAreaExpr(IRDXRecord* record)
{
    AddFormula(record, OutlineFormula(record, CFloorAreaType, 6));
}

// The outline formula is stored first and the sloped-roof columns are appended to it, so without a
// formula the columns are not printed either. For the formula 6*4, a coefficient of 0.5 and
// first-column values of 2 and 3 m², the text is (6*4)*0.5-(2+3)<扣坡屋面面积>.
void BuildFloorAreaCalcMethod1Expr(IRDXRecord* record, const std::vector<TQTKSlopedRoofAreaRow>& rows,
                                   double coefficient)
{
    std::string text = OutlineFormula(record, CFloorAreaType, 6);
    if (text.empty())
        return;
    // The coefficient is printed as the rule gives it.
    if (coefficient != 1.0)
        text = "(" + text + ")" + Format("*%g", {coefficient});
    // This must run before the loop, which appends to the text stored here.
    AddExprText(record, text);
    // The position in this table is the column of the row: column 0 is subtracted, columns 1 and 2
    // are added. The signs live in the opening strings, so the values are expected as positive
    // areas.
    static constexpr const char* CColumns[3][2] = {
        {"-(", ")<扣坡屋面面积>"}, {"+(", ")<加净空超2.1米坡屋面面积>"}, {"+(", ")<加净空超1.2米小于2.1米坡屋面面积>"}};
    for (size_t column = 0; column < 3; ++column) {
        double sum = 0.0;
        const std::string terms = ColumnTerms(rows, column, sum);
        // The column's total is tested, so a column of zeros leaves no empty brackets behind.
        if (!IsZero(sum))
            AppendToExprText(record, CColumns[column][0] + terms + CColumns[column][1]);
    }
}

// A single polygon is required because the terms describe one closed outline. A rectangle gets the
// short form, other shapes the list of edges.
void BuildFloorAreaPerimeterExpr(IRDXRecord* record)
{
    const TVRMMultiPolygon2d* outline = ShapeOutline(record, CFloorAreaType);
    if (!outline || outline->GetCount() != 1)
        return;
    const TVRMPolygon2d& polygon = outline->GetItems(0);
    double width = 0, length = 0;
    if (GetPolygonRectSize(&polygon, width, length)) {
        AddExprText(record, Format("(%g<长度>+%g<宽度>)*2", {ExprLength(length), ExprLength(width)}));
        return;
    }
    // From the edge that ends at the first vertex.
    const int count = polygon.GetEdgeCount();
    std::string terms;
    for (int k = 0; k < count; ++k) {
        if (k > 0)
            terms += '+';
        // Adding count - 1 before the remainder shifts the start back by one without a negative
        // index: four edges are printed in the order 3, 0, 1, 2.
        terms += Format("%g", {ExprLength(EdgeLength(polygon.GetEdge((k + count - 1) % count)))});
    }
    if (!terms.empty())
        AddExprText(record, "(" + terms + ")<各边长之和>");
}

// Brackets are needed once a coefficient follows, since the formula may be a sum and the factor
// must apply to all of it.
void TQTKSiteLevelingExprHandler::BuildSiteLevelingAreaExpr(IRDXRecord* record, double coefficient)
{
    const std::string formula = OutlineFormula(record, CSiteLevelingType, 4);
    if (formula.empty())
        return;
    // The coefficient is printed as the rule gives it.
    if (SameValue(coefficient, 1.0))
        AddExprText(record, formula);
    else
        AddExprText(record, Format("(%s)*%g<系数>", {formula, coefficient}));
}

// The text is stored only if the extended outline less the deduction gives the value, for instance
// 500 - 120 = 380 m². The check runs first, on raw areas, so it covers all the forms below.
void TQTKSiteLevelingExprHandler::BuildSiteLevelingExtendAreaExpr(IRDXRecord* record, double value, double deduction)
{
    const Ref<IQTKSiteLevelingCalcEDO> site = GetExprElement(record, {CSiteLevelingType})
                                                  ? RefCast<IQTKSiteLevelingCalcEDO>(GetCalcEDO(record, true))
                                                  : nullptr;
    const TVRMMultiPolygon2d* extended = site ? site->GetExtendTwoMeterPolygon() : nullptr;
    // The areas are in mm², so the factor 1e-6 brings the difference to m², the unit of the
    // tolerance.
    if (!extended || !IsPrintedZero((extended->Area() - deduction - value) * 1e-6, CQTKExprAreaTolerance))
        return;
    const double d = ExprArea(deduction);
    const std::string formula = PolygonAreaFormula(*extended, 4);
    // A deduction that prints as 0 is dropped, and then an outline without a formula gets no text.
    // With a deduction the measured area takes the formula's place, so the subtraction can still
    // be shown.
    if (IsZero(d))
        AddFormula(record, formula);
    else if (!formula.empty())
        AddExprText(record, Format("(%s)-%g<扣平整场地>", {formula, d}));
    else
        AddExprText(record, Format("%g<原始外放2米面积>-%g<扣平整场地>", {ExprArea(extended->Area()), d}));
}
