/*
 * Builds the printed calculation texts of eave and canopy quantities and stores them on the
 * quantity's record. A builder first tests the mode or the element type, then converts sizes with
 * ExprLength and ExprArea and joins them as labelled terms; a shape it cannot express leaves the
 * record without a new text. The three parapet length builders share WriteParapetSideLengths,
 * which walks the eave's related records, keeps the parapets that IsParapetOnEaveEdge assigns to
 * this eave and reads their lengths through GetParapetSideLength. In detail mode that last call
 * also records a length detail, so it has an effect beyond its result.
 */
#include "Calculator/Common/QTKCalculatorExprEave.h"

#include <cmath>
#include <memory>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKCalculatorExprMeasure.h"
#include "Calculator/Common/QTKCompositeElementCalcCommon.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/VRMCalculatorExprAnalyser.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr int CEaveType = 64;
// Canopies pass the type test of the plan area and formwork texts only; the face area, wall
// contact and parapet texts accept type 64 alone.
constexpr int CCanopyType = 65;
constexpr int CParapetType = 69;

// Radius of a polygon set whose first polygon is a circle; False otherwise.
bool FirstCircleRadius(const TVRMMultiPolygon2d& polygon, double& radius)
{
    // The empty test must come first because GetItems(0) needs a polygon. Later polygons are not
    // looked at, so a set that starts with a circle is treated as that circle.
    return !polygon.IsEmpty() && polygon.GetItems(0).IsCircle(CVRMEpsilon, &radius);
}

// The label of a formwork deduction by the deducting element's type; nil for another type.
const char* DeductLabel(int typeId)
{
    // A label carries its own minus sign and one %g, so the caller can append it straight after
    // the previous term. A new deducting type needs a case here, otherwise its row stays out of
    // the text.
    switch (typeId) {
        case 0:
            return "-%g<扣墙面积>";
        case 1:
            return "-%g<扣保温墙面积>";
        case 3:
            return "-%g<扣墙垛面积>";
        case 15:
            return "-%g<扣梁面积>";
        case 17:
            return "-%g<扣连梁面积>";
        case 18:
            return "-%g<扣圈梁面积>";
        case 19:
            return "-%g<扣现浇板面积>";
        case 20:
            return "-%g<扣预制板面积>";
        case 21:
            return "-%g<扣螺旋板面积>";
        case 24:
            return "-%g<扣板洞面积>";
        case 25:
            return "-%g<扣柱面积>";
        case 26:
            return "-%g<扣构造柱面积>";
        case 27:
            return "-%g<扣柱冒面积>";
        case 28:
            return "-%g<扣柱墩面积>";
        case 29:
            return "-%g<扣楼梯面积>";
        case 30:
            return "-%g<扣直形梯段面积>";
        case 31:
            return "-%g<扣旋转楼梯面积>";
        case 47:
            return "-%g<扣基础梁面积>";
        case 69:
            return "-%g<扣栏板面积>";
        default:
            return nullptr;
    }
}

// The sides of a one-polygon eave: a rectangle by its sizes (the shorter
// printed first), a circle by its radius, else every edge's length.
std::string SideFormboardText(const TVRMPolygon2d& polygon, double t)
{
    double width = 0, length = 0, radius = 0;
    // The order of the tests matters: the rectangle and circle forms are short, and the edge list
    // is the fallback for the rest. A 1000 by 6000 mm rectangle with t = 0.1 gives ((1+6)*2*0.1),
    // which is 1.4 m² of side formwork.
    if (GetPolygonRectSize(&polygon, width, length))
        return Format("((%g<长度>+%g<宽度>)*2*%g<厚度>)<侧面模板面积>", {ExprLength(width), ExprLength(length), t});
    if (polygon.IsCircle(CVRMEpsilon, &radius))
        return Format("(2*Pi*%g<半径>*%g<厚度>)<侧面模板面积>", {ExprLength(radius), t});
    // Edges of 3, 4 and 5 m become "3+4+5" inside the brackets, so the thickness multiplies the
    // whole sum and not just the last edge.
    std::string lengths;
    for (const TVRMCustomLine2d& edge : polygon.GetEdges()) {
        if (!lengths.empty())
            lengths += '+';
        lengths += Format("%g", {ExprLength(edge.Length())});
    }
    return Format("((%s)*%g<厚度>)<侧面模板面积>", {lengths, t});
}

// The outline of an element's shape; nil without a shape.
const TVRMMultiPolygon2d* OutlineOf(IRDXRecord* record)
{
    // The pointer refers to the outline held by the shape. The caller does not own it and must not
    // use it after the element's shape is gone.
    const IQTKElementDrawObj* drawObj = GetExprElement(record);
    const IQTKShape* shape = drawObj ? drawObj->GetShape() : nullptr;
    return shape ? &shape->GetOutline() : nullptr;
}

// The first edge of the outline parallel to the line and at most Reach from it.
const TVRMCustomLine2d* FindParallelEdge(const std::vector<TVRMCustomLine2d>& edges, const TVRMCustomLine2d& line,
                                         double reach)
{
    // The order of the edges decides, not the distance: the search stops at the first match even
    // if a later edge is nearer.
    for (const TVRMCustomLine2d& edge : edges) {
        if (!TVRMPositionFunc2d::IsParallel(edge, line, CVRMParallelEpsilon))
            continue;
        // The distance is measured from the middle of the line. Its sign tells the side and is
        // dropped, so a line inside the outline and one outside it are treated alike. A distance
        // equal to the reach still matches.
        const double distance = std::abs(TVRMPositionFunc2d::SignedDistanceTo(line.MiddlePoint(), edge, false));
        if (!GreaterThan(distance, reach))
            return &edge;
    }
    return nullptr;
}

// Among the parapet's related eaves, the one its outline overlaps most (the
// later one on equal overlap); nil when it overlaps none.
RecordRef OwningEave(IQTKCalculatorEDO& parapet, const TVRMMultiPolygon2d& parapetOutline)
{
    TRecordList eaves;
    parapet.GetRelatedByType(CEaveType, &eaves);
    RecordRef owner;
    double most = 0.0;
    for (const RecordRef& eave : eaves) {
        const TVRMMultiPolygon2d* outline = OutlineOf(eave.get());
        if (!outline)
            continue;
        const double overlap = TVRMIntersectFunc2d::IntPolygon(*outline, parapetOutline)->Area();
        // The first eave with an outline takes the place even with no overlap, and the last line
        // turns such a result into nil. With overlaps of 2, 5 and 5 the third eave wins.
        if (!owner || overlap >= most) {
            owner = eave;
            most = overlap;
        }
    }
    return GreaterThan(most, 0.0) ? owner : nullptr;
}

// The parapet line of the side: the middle line, else the side line facing
// (inner) or turned from (outer) the centre of the eave's outline box.
const TVRMCustomLine2d* SideLine(IQTKLineEntBaseCalcEDO& parapet, const TVRMMultiPolygon2d& eaveOutline, int side)
{
    const TVRMCustomLine2d* middle = parapet.GetMidLine();
    // The middle line serves twice: it is the answer for side 1 and the reference for finding the
    // inner side. Without it no side can be told, so the result is nil for the other sides too.
    if (side == 1 || !middle)
        return middle;
    // This is the centre of the bounding box, not of the area; for an L-shaped eave it may lie
    // outside the outline.
    const TVRMBox2d box = eaveOutline.Box();
    const TVRMPoint2d centre{(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2};
    const int centreSide = TVRMPositionFunc2d::PointSegSide(centre, *middle, CVRMEpsilon);
    // A parapet through the outline's centre faces it on neither side: no side line to show.
    if (centreSide == 0)
        return nullptr;
    // The comparison covers four cases. With the centre on side 1, the inner line is the left one
    // and the outer line the right one; with the centre on the other side, the two are swapped.
    const bool left = (centreSide == 1) == (side == 0);
    return left ? parapet.GetLeftLine() : parapet.GetRightLine();
}

// A length detail of the parapet's side line with the pieces its walls and
// columns cover, filed under the eave's current quantity.
void AddParapetSideDetail(IRDXRecord* eave, IRDXRecord* parapet, int side, double length)
{
    // The detail is an addition to the text: when the calculator, the eave's outline or the side
    // line is missing, it is left out and the length itself is not affected.
    const Ref<IQTKLineEntBaseCalcEDO> edo = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(parapet, true));
    const TVRMMultiPolygon2d* eaveOutline = OutlineOf(eave);
    const TVRMCustomLine2d* line = edo && eaveOutline ? SideLine(*edo, *eaveOutline, side) : nullptr;
    if (!line)
        return;
    TQTKLinearCalc2d calc(*line, false);
    TRecordList covering;
    // Walls (0), insulated walls (1), columns (25) and structural columns (26) related to the
    // parapet are laid over the line. Their record ids go in with the outlines, so a marked piece
    // can be traced to the element that covers it.
    edo->GetRelatedByTypes(MakeElementTypeSet({0, 1, 25, 26}), &covering);
    for (const RecordRef& r : covering)
        if (const TVRMMultiPolygon2d* outline = OutlineOf(r.get()))
            calc.Append(*outline, r->GetID());
    const TVRMMultiPolygon2d* plan = edo->GetPlanPolygon();
    // The quantity's code and description come from the eave, while the record stored with the
    // detail is the parapet. Both strings are moved out of qty, so it must not be read after this
    // call.
    TQTKCurrentQty qty = CurrentQtyOf(eave);
    // The length arrives in mm and is stored in metres. A parapet without a plan polygon gets an
    // empty one.
    AddDeductDetail(std::make_unique<TQTKLine2dDeductDetail>(RecordRef(parapet), std::move(qty.code),
                                                             std::move(qty.desc), calc.GetMarkedSegs(),
                                                             plan ? *plan : TVRMMultiPolygon2d(), MMToM(length)));
}

// The side lengths of the parapets on the eave's edges, joined by "+".
void WriteParapetSideLengths(IRDXRecord* record, int side)
{
    // The type test runs before the calculation object is requested, so a record that is not an
    // eave costs no lookup and gets no text.
    const Ref<IQTKCalculatorEDO> edo = GetExprElement(record, {CEaveType}) ? GetCalcEDO(record, true) : nullptr;
    if (!edo)
        return;
    std::string text;
    for (int i = 0; i < edo->GetRelatedCount(); ++i) {
        const RecordRef related = edo->GetRelated(i);
        // This test has to precede the length call below, which in detail mode would otherwise
        // record a detail for a parapet that belongs to another eave.
        if (GetRecordElementTypeID(related.get()) != CParapetType || !IsParapetOnEaveEdge(record, related.get()))
            continue;
        // Call this once for a parapet in a pass, since a second call in detail mode would add its
        // detail again.
        const double v = GetParapetSideLength(record, related.get(), side);
        // A length that is not positive is left out, so the text has no "+0" term. If no length
        // remains, nothing is stored.
        if (!GreaterThan(v, 0.0))
            continue;
        if (!text.empty())
            text += '+';
        text += Format("%g", {ExprLength(v)});
    }
    if (!text.empty())
        AddExprText(record, text);
}

}  // namespace

// This builder checks the expression mode but not the element type, so the caller must pass a
// suitable record. The last argument is the eave's length when lineKind is set and its thickness
// otherwise. A section of 60000 mm² along 12000 mm prints as 0.06<截面>*12<长度>.
void BuildEaveVolExpr(IRDXRecord* record, bool lineKind, const TVRMMultiPolygon2d* polygon, double area,
                      double lengthOrThickness)
{
    if (!IsExprMode(record))
        return;
    const double a = ExprArea(area);
    const double t = ExprLength(lengthOrThickness);
    if (lineKind) {
        AddExprText(record, Format("%g<截面>*%g<长度>", {a, t}));
        return;
    }
    if (!polygon || polygon->IsEmpty())
        return;
    double radius = 0;
    // The circle is tested before the general formula so that it prints by its radius.
    if (FirstCircleRadius(*polygon, radius)) {
        const double r = ExprLength(radius);
        AddExprText(record, Format("(Pi*%g<半径>*%g<半径>)*%g<厚度>", {r, r, t}));
        return;
    }
    // An empty formula means that the polygons could not be written out by their sizes. The volume
    // text then falls back to the measured area, so a nonempty polygon set gets a text in every
    // case.
    const std::string formula = PolygonAreaFormula(*polygon, 3);
    if (!formula.empty())
        AddExprText(record, Format("(%s)*%g<厚度>", {formula, t}));
    else
        AddExprText(record, Format("%g<投影面积>*%g<厚度>", {a, t}));
}

// Unlike the volume text there is no fallback to a measured area: an outline without a formula
// leaves the record as it was.
void BuildEaveAndCanopyHorizonAreaExpr(IRDXRecord* record, const TVRMMultiPolygon2d* polygon)
{
    if (!GetExprElement(record, {CEaveType, CCanopyType}) || !polygon || polygon->IsEmpty())
        return;
    double radius = 0;
    if (FirstCircleRadius(*polygon, radius)) {
        const double r = ExprLength(radius);
        AddExprText(record, Format("Pi*%g<半径>*%g<半径>", {r, r}));
        return;
    }
    const std::string formula = PolygonAreaFormula(*polygon, 3);
    if (!formula.empty())
        AddExprText(record, formula);
}

void BuildEaveAndCanopyFormboardAreaExpr(IRDXRecord* record, const std::vector<TQTKEaveDeductRow>& rows,
                                         double eaveFormboardDeduction)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {CEaveType, CCanopyType});
    const auto* shape = drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
    // A face shape whose flag is 0 or whose outline has several polygons gets no text, because the
    // side term is built from the edges of one polygon.
    if (!shape || shape->GetFlag() == 0 || shape->GetOutline().GetCount() != 1)
        return;
    const TVRMPolygon2d& polygon = shape->GetOutline().GetItems(0);
    std::string bottom;
    // The bottom term comes first and decides for the whole text: if the polygon cannot be parsed,
    // the sides and deductions are not printed either.
    if (!TVRMPoly2dAnalyser::ParsePolygonToString(polygon, bottom, 3))
        return;
    const double t = ExprLength(drawObj->GetPropValues()->GetFloat("Thickness"));
    std::string text = Format("(%s)<底面模板面积>", {bottom}) + "+" + SideFormboardText(polygon, t);
    // The type id is kept as a floating-point number, so it is rounded to the nearest integer
    // before the lookup. A row of {15, 2500000} adds "-2.5<扣梁面积>"; a row of an unlisted type adds
    // nothing.
    for (const TQTKEaveDeductRow& row : rows)
        if (const char* label = DeductLabel(static_cast<int>(std::lround(row[0]))))
            text += Format(label, {ExprArea(row[1])});
    // The value is tested after conversion for print, so a deduction that prints as 0 adds no
    // term.
    if (const double d = ExprArea(eaveFormboardDeduction); GreaterThan(d, 0.0))
        text += Format("-%g<扣挑檐模板面积>", {d});
    AddExprText(record, text);
}

// The sum is built next to the text and decides whether the text is kept. Faces of 3000 by 500 and
// 2000 by 400 mm give 1.5 + 0.8 = 2.3; a wall deduction of 0.3 m² leaves 2, so
// "3*0.5+2*0.4-0.3<扣墙面积>" is stored if the area prints as 2 within 0.0001.
void BuildEaveFaceAreaExpr(IRDXRecord* record, const std::vector<double>& lengths, const std::vector<double>& heights,
                           double area, double wallDeduction)
{
    QTK_ASSERT(lengths.size() == heights.size());
    if (!GetExprElement(record, {CEaveType}) || lengths.empty())
        return;
    std::string text;
    double sum = 0.0;
    for (size_t i = 0; i < lengths.size(); ++i) {
        const double l = ExprLength(lengths[i]);
        const double h = ExprLength(heights[i]);
        // The first face adds its printed sizes' product, every further one its rounded area.
        sum += i == 0 ? l * h : ExprArea(lengths[i] * heights[i]);
        if (i > 0)
            text += '+';
        text += Format("%g*%g", {l, h});
    }
    if (const double d = ExprArea(wallDeduction); GreaterThan(wallDeduction, 0.0)) {
        sum -= d;
        text += Format("-%g<扣墙面积>", {d});
    }
    if (IsExprConsistent(sum, ExprArea(area), 0.0001))
        AddExprText(record, text);
}

// Lengths are printed in the order given and none is filtered out, so the caller decides which
// pieces appear as terms.
void BuildEaveAndCanopyTouchWallLengthExpr(IRDXRecord* record, const std::vector<double>& lengths)
{
    if (!GetExprElement(record, {CEaveType}) || lengths.size() < 2)
        return;
    std::string text;
    for (double length : lengths) {
        if (!text.empty())
            text += '+';
        text += Format("%g", {ExprLength(length)});
    }
    AddExprText(record, text);
}

void BuildEaveAndCanopyParapetInnerSideLengthExpr(IRDXRecord* record)
{
    WriteParapetSideLengths(record, 0);
}

void BuildEaveAndCanopyParapetMiddleLineLengthExpr(IRDXRecord* record)
{
    WriteParapetSideLengths(record, 1);
}

void BuildEaveAndCanopyParapetOutSideLengthExpr(IRDXRecord* record)
{
    WriteParapetSideLengths(record, 2);
}

// The tests run from cheap to costly: first the parapet must lie along an edge of this eave, and
// only then are the overlaps with its other related eaves compared.
bool IsParapetOnEaveEdge(IRDXRecord* eave, IRDXRecord* parapet)
{
    const TVRMMultiPolygon2d* eaveOutline = OutlineOf(eave);
    const TVRMMultiPolygon2d* parapetOutline = OutlineOf(parapet);
    const Ref<IQTKLineEntBaseCalcEDO> edo = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(parapet, true));
    const TVRMCustomLine2d* middle = edo ? edo->GetMidLine() : nullptr;
    if (!eaveOutline || !parapetOutline || !middle)
        return false;
    // The edges of all the outline's polygons go into one list in their stored order, which is the
    // order FindParallelEdge searches.
    std::vector<TVRMCustomLine2d> edges;
    for (const TVRMPolygon2d& ring : eaveOutline->Items())
        for (const TVRMCustomLine2d& edge : ring.GetEdges())
            edges.push_back(edge);
    // The reach is measured to the parapet's middle line. A parapet 100 mm thick may have that
    // line up to 200 mm from the edge, inside or outside the outline.
    const double reach = 2 * GetDrawObjThickness(GetExprElement(parapet));
    const TVRMCustomLine2d* edge = FindParallelEdge(edges, *middle, reach);
    // A parapet beside the edge's line but past its end covers none of it.
    if (!edge || !GreaterThan(GetSubSegLength(*edge, *middle), 0.0))
        return false;
    const RecordRef owner = OwningEave(*edo, *parapetOutline);
    // Without an owner, as when the parapet stands beside the eaves and overlaps none, the edge
    // test alone is enough. Eaves are compared by id because the records come from different
    // lookups.
    return !owner || owner->GetID() == eave->GetID();
}

double GetParapetSideLength(IRDXRecord* eave, IRDXRecord* parapet, int side)
{
    // The position in this array is the side number, so the order must stay inner, middle, outer.
    static constexpr const char* CSideItems[] = {"NBXCD", "ZXXCD", "WBXCD"};
    QTK_ASSERT(side >= 0 && side <= 2);
    // The calculation object is required here, whereas IsParapetOnEaveEdge treats a missing one as
    // a plain no. Callers should run that test first.
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(parapet, true);
    QTK_ASSERT(edo != nullptr);
    // The parapet rules store the lengths in metres.
    const double length = edo->GetQtyItem(CSideItems[side]) * 1000;
    // The detail is recorded before the caller looks at the length.
    if (GIsDetailMode)
        AddParapetSideDetail(eave, parapet, side, length);
    return length;
}
