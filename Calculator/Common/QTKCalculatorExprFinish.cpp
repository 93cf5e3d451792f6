/*
 * Writes the calculation texts of room finishes and cast slabs by recognising simple shapes in
 * measured geometry. Most builders test the element type, ask a helper for the two sides of a
 * rectangle and store a product of printed sizes; if the shape is no rectangle, the record gets no
 * text. The finish areas are also compared with the computed quantity before they are stored. The
 * slab volume has the longest path: it tries the polygon's formula, a rectangle and finally area
 * times thickness, and passes slabs without a drawn thickness to BuildSolidSlabVolExpr.
 */
#include "Calculator/Common/QTKCalculatorExprFinish.h"

#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorExprMeasure.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Common/QTKSlabCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/VRMCalculatorExprAnalyser.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

constexpr int CSlabType = 19;
constexpr int CFloorType = 33;
constexpr int CCeilingType = 34;

void WriteShellRectangle(IRDXRecord* record, int elementType, const TVRMPolyhedronShell3d* shell)
{
    // The product is stored without a comparison with a computed area, so the shell passed in must
    // be the one that the quantity was measured on.
    double width = 0, length = 0;
    if (GetExprElement(record, {elementType}) && GetShellRectSize(shell, width, length))
        AddExprText(record, Format("%g<长度>*%g<宽度>", {ExprLength(length), ExprLength(width)}));
}

// A slab given by its solid alone, without "Thickness": its plan is what its faces facing down
// cover, its thickness its volume over that plan, so that the product is its volume; one such
// face that is a rectangle prints by its sides.
void BuildSolidSlabVolExpr(IRDXRecord* record, const TVRMPolyhedron3d& solid)
{
    std::vector<int> down;
    double area = 0;
    for (int i = 0; i < solid.GetFaceCount(); ++i)
        if (const TVRMFace3d& face = solid.GetFace(i); face.GetNormal().z < 0) {
            down.push_back(i);
            // The normal's z is negative here, so subtracting adds. Multiplying by it projects a
            // sloped face onto the plan: a 10 m² face with z = -0.8 adds 8 m². Vertical faces have
            // z = 0 and do not count.
            area -= face.GetArea() * face.GetNormal().z;
        }
    // This guards the division below. Written as a negation, it also turns away an area that is
    // not a number.
    if (!(area > 0))
        return;
    // A mean thickness: 2.4 m³ over a plan of 20 m² gives 0.12 m, whatever the real thickness is
    // at a single point.
    const double thickness = ExprLength(solid.GetVolume() / area);
    double width = 0, length = 0;
    // With several faces down, one rectangle would not stand for the whole plan, so the summed
    // area is printed instead.
    if (const TVRMPolyhedronShell3d bottom(solid, down); down.size() == 1 && GetShellRectSize(&bottom, width, length))
        AddExprText(record, Format("%g<长度>*%g<宽度>*%g<厚度>", {ExprLength(length), ExprLength(width), thickness}));
    else
        AddExprText(record, Format("%g<原始面积>*%g<厚度>", {ExprArea(area), thickness}));
}

}  // namespace

// The element's type chooses the form: floors and ceilings are tried as a rectangle, wall faces
// and dados as a band along the element's line. Other types are left without a text.
void BuildFinishShellAreaExpr(IRDXRecord* record, const TQTKShellCalc3d* calc, double area)
{
    const IQTKElementDrawObj* drawObj = (IsExprMode(record) ? GetExprElement(record) : nullptr);
    if (!drawObj)
        return;
    const double quantity = ExprArea(area);
    switch (drawObj->GetElementTypeID()) {
        case 33:
        case 34:
        case 35: {
            double width = 0, length = 0;
            if (!GetShellCalcRectSize(calc, width, length))
                return;
            const double l = ExprLength(length);
            const double w = ExprLength(width);
            // The product of the printed sizes is compared with the printed area, so a rectangle
            // reduced by openings, whose sides no longer give the area, does not get a misleading
            // text.
            AddCheckedExprText(record, l * w, quantity, CQTKExprAreaTolerance, "%g<长度>*%g<宽度>", {l, w});
            return;
        }
        case 36:
        case 37: {
            const auto* shape = FastCast<const IQTKLineShape>(drawObj->GetShape());
            double length = 0, endArea = 0, height = 0;
            // The band is measured along the element's own line, so a shape that is not a line
            // cannot be handled here.
            if (!shape || !GetBandShellSize(calc, &shape->GetLine(), length, endArea, height, area))
                return;
            const double l = ExprLength(length);
            const double h = ExprLength(height);
            const double e = ExprArea(endArea);
            // The end area is tested as printed, so a tiny one does not show up as "+0". With a
            // length of 5, a height of 3 and an end area of 0.6, the second form must match 15.6.
            if (IsZero(e))
                AddCheckedExprText(record, l * h, quantity, CQTKExprAreaTolerance, "%g<长度>*%g<高度>", {l, h});
            else
                AddCheckedExprText(record, l * h + e, quantity, CQTKExprAreaTolerance, "%g<长度>*%g<高度>+%g<端头面积>",
                                   {l, h, e});
            return;
        }
        default:
            return;
    }
}

void BuildCeilingShellAreaExpr(IRDXRecord* record, const TVRMPolyhedronShell3d* shell)
{
    WriteShellRectangle(record, CCeilingType, shell);
}

void BuildFloorShellAreaExpr(IRDXRecord* record, const TVRMPolyhedronShell3d* shell)
{
    WriteShellRectangle(record, CFloorType, shell);
}

void BuildFloorPerimeterExpr(IRDXRecord* record, const TVRMPolygon2d* polygon)
{
    double width = 0, length = 0;
    if (GetExprElement(record, {CFloorType}) && GetPolygonRectSize(polygon, width, length))
        AddExprText(record, Format("(%g<长度>+%g<宽度>)*2", {ExprLength(length), ExprLength(width)}));
}

// Terms are joined over all items without a comparison with a total. An item that yields no usable
// size is skipped, and the next one that does may still become the first term.
void BuildFloorWaterProofVerticalAreaExpr(IRDXRecord* record, const std::vector<TQTKFloorUpturnItem>& items)
{
    if (!GetExprElement(record, {CFloorType}))
        return;
    std::string text;
    for (const TQTKFloorUpturnItem& item : items) {
        double width = 0, length = 0;
        bool rectangle = GetShellRectSize(item.calc ? item.calc->GetShell() : nullptr, width, length);
        // If the up-turn face is missing or is no rectangle, the wall line and the nominal height
        // stand in: a 4000 mm line with a height of 300 prints as 4*0.3.
        if (!rectangle) {
            length = item.line.Length();
            width = item.height;
            if (!GreaterThan(length, 0.0) || !GreaterThan(width, 0.0))
                continue;
        }
        // The first term has no plus sign. A later term taken from the line and height is joined
        // by a plus and a space, which tells it apart from a measured rectangle.
        const char* format = text.empty() ? "%g<长度>*%g<宽度>"
                             : rectangle  ? "+%g<长度>*%g<宽度>"
                                          : "+ %g<长度>*%g<宽度>";
        text += Format(format, {ExprLength(length), ExprLength(width)});
    }
    if (!text.empty())
        AddExprText(record, text);
}

void BuildSlabAreaExpr(IRDXRecord* record, const TQTKShellCalc3d* calc)
{
    double width = 0, length = 0;
    if (GetExprElement(record, {CSlabType}) && GetShellCalcRectSize(calc, width, length))
        AddExprText(record, Format("%g<长度>*%g<宽度>", {ExprLength(length), ExprLength(width)}));
}

// The flag adds a factor of 2 to the text alone; it has no influence on the measured face.
void BuildSlabFormboardAreaExpr(IRDXRecord* record, const TVRMFace3d* face, bool twice)
{
    double width = 0, length = 0;
    if (GetExprElement(record, {CSlabType}) && GetFaceRectSize(face, width, length))
        AddExprText(record, Format(twice ? "%g<长度>*%g<宽度>*2" : "%g<长度>*%g<宽度>",
                                   {ExprLength(length), ExprLength(width)}));
}

// The face supplies the plan sizes, and the sides are its perimeter times the thickness: 4 by 3 m
// at 0.1 m gives (4+3)*2*0.1, which is 1.4 m².
void BuildSlabSideFormboardAreaExpr(IRDXRecord* record, const TVRMFace3d* face)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {CSlabType});
    const auto* shape = drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
    double width = 0, length = 0;
    if (!shape || shape->GetFlag() == 0 || !GetFaceRectSize(face, width, length))
        return;
    const double thickness = drawObj->GetPropValues()->GetFloat("Thickness");
    AddExprText(record, Format("(%g<长度>+%g<宽度>)*2*%g<厚度>",
                               {ExprLength(length), ExprLength(width), ExprLength(thickness)}));
}

// The cases are tried from the most telling text to the plainest. Slabs with a curved face and
// slabs without a solid get none.
void BuildSlabVolExpr(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {CSlabType});
    if (!drawObj)
        return;
    const Ref<IQTKSlabCalculator> slab = RefCast<IQTKSlabCalculator>(GetCalcEDO(record, true));
    if (!slab || slab->IsCurvedFaceShape())
        return;
    // The reference is kept in a local variable while the polyhedron taken from it is in use.
    const Ref<IQTKPolyhedron3dIntf> solid = slab->GetOriginalPolyhedronIntf();
    const TVRMPolyhedron3d* polyhedron = solid ? solid->GetPolyhedron() : nullptr;
    if (!polyhedron || polyhedron->GetFaceCount() == 0)
        return;
    const double drawnThickness = drawObj->GetPropValues()->GetFloat("Thickness");
    // This must come before the thickness is used below, since a missing or zero thickness would
    // print a volume of 0.
    if (!(drawnThickness > 0)) {
        BuildSolidSlabVolExpr(record, *polyhedron);
        return;
    }
    // The last face of the solid is taken as the bottom, so this relies on the order in which the
    // solid's faces are stored. The face count was tested above, so the index is valid.
    const TVRMPolyhedronShell3d bottom(*polyhedron, polyhedron->GetFaceCount() - 1);
    const double originalArea = ExprArea(bottom.GetArea());
    const double thickness = ExprLength(drawnThickness);
    const auto* shape = FastCast<const IQTKFaceShape>(drawObj->GetShape());
    const bool flag = shape && shape->GetFlag() != 0;
    if (flag && shape->GetOutline().GetCount() == 1) {
        // The calculation polygon takes precedence over the drawn outline, which is used when the
        // former is missing or empty.
        const TVRMMultiPolygon2d* calcPolygon = slab->GetCalcPolygon();
        const TVRMPolygon2d& polygon =
            calcPolygon && calcPolygon->GetCount() >= 1 ? calcPolygon->GetItems(0) : shape->GetOutline().GetItems(0);
        std::string formula;
        // If the parse fails, control falls through to the area form at the end, because the
        // rectangle form below is closed to shapes with the flag set.
        if (TVRMPoly2dAnalyser::ParsePolygonToString(polygon, formula, 3)) {
            AddExprText(record, Format("(%s)*%g<厚度>", {formula, thickness}));
            return;
        }
    }
    double width = 0, length = 0;
    if (!flag && GetShellRectSize(&bottom, width, length)) {
        AddExprText(record, Format("%g<长度>*%g<宽度>*%g<厚度>", {ExprLength(length), ExprLength(width), thickness}));
        return;
    }
    AddExprText(record, Format("%g<原始面积>*%g<厚度>", {originalArea, thickness}));
}

// There is no element type test, so this serves any record in expression mode. Sets of several
// polygons get no text.
void BuildPolygonAreaExpr(IRDXRecord* record, const TVRMMultiPolygon2d* polygons)
{
    std::string formula;
    if (IsExprMode(record) && polygons && polygons->GetCount() == 1 &&
        TVRMPoly2dAnalyser::ParsePolygonToString(polygons->GetItems(0), formula, 3))
        AddExprText(record, formula);
}
