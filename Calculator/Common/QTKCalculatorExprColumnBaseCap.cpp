/*
 * Writes the calculation text of column caps and column bases into a record: volume, formwork,
 * face area and perimeter. Each builder first asks GetExprElement for an element of the accepted
 * types and leaves the record without text when there is none. The geometry is then tried against
 * simple forms, and AddExprText is reached only when one fits. Volumes go through SolidText, and a
 * cap that fails as a whole is passed on to be split in two. The area builders use the passed
 * quantity only to accept or reject a form, while the volume text is not compared with it.
 */
#include "Calculator/Common/QTKCalculatorExprColumnBaseCap.h"

#include <algorithm>
#include <memory>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorEDOBaseIntf.h"
#include "Calculator/Common/QTKCalculatorExprMeasure.h"
#include "Calculator/Common/QTKCalculatorExprSump.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/VRMCalculatorExprAnalyser.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

constexpr int CColumnCapType = 27;
constexpr int CColumnBaseType = 28;

// The text of a solid as a prism, else as a prismoid.
bool SolidText(const TVRMPolyhedron3d* solid, std::string& text)
{
    // The prismoid is tried only when the solid is no prism, so a solid that fits both is stated
    // in the prism form.
    return TQTKSumpExprHandler::BuildPrismText(solid, text) || TQTKSumpExprHandler::BuildPrismoidVolText(solid, text);
}

// The plan of one face (its outline seen from above).
std::unique_ptr<TVRMMultiPolygon2d> FacePlan(const TVRMFace3d& face)
{
    // The face is copied because the shell is const and Negate would otherwise have to turn the
    // shell's own face.
    TVRMFace3d upward = face;
    if (upward.GetNormal().z < 0.0)
        upward.Negate();
    TVRMPolyhedron3d holder;
    holder.AddFace(upward);
    return holder.GetProjectiveXYPoly();
}

}  // namespace

// A base has one attempt as a whole solid, while a cap that fails it can still be stated as the
// sum of two parts.
void TQTKColumnBaseCapExprHandler::BuildColumnBaseCapVolExpr(IRDXRecord* record, const TVRMPolyhedron3d* solid,
                                                             double /*volume*/)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {CColumnCapType, CColumnBaseType});
    if (!drawObj || !solid)
        return;
    const IPropValues* props = drawObj->GetPropValues();
    std::string text;
    if (drawObj->GetElementTypeID() == CColumnBaseType) {
        if (props->GetInteger("ColumnBaseType") != 4 && SolidText(solid, text))
            AddExprText(record, text);
        return;
    }
    const int capType = props->GetInteger("ColumnCapType");
    // These two cap types get no text at all, not even when the solid would parse as a prism.
    if (capType == 8 || capType == 9)
        return;
    if (SolidText(solid, text))
        AddExprText(record, text);
    else
        BuildSplitCapVolExpr(record, solid);
}

// Element and cap type are tested again here because the method is public and can be called
// without BuildColumnBaseCapVolExpr. Cap types outside the four listed end without text.
void TQTKColumnBaseCapExprHandler::BuildSplitCapVolExpr(IRDXRecord* record, const TVRMPolyhedron3d* solid)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {CColumnCapType});
    if (!drawObj || !solid)
        return;
    const IPropValues* props = drawObj->GetPropValues();
    const int capType = props->GetInteger("ColumnCapType");
    if (capType != 2 && capType != 3 && capType != 6 && capType != 7)
        return;
    // Height1 is measured down from the top: TopElev 3000 and Height1 400 put the cut at 2600.
    const double elevation = props->GetFloat("TopElev") - props->GetFloat("Height1");
    // The cut returns the part against the normal first: with the normal up, the part below.
    std::unique_ptr<TVRMPolyhedron3d> above;
    const std::unique_ptr<TVRMPolyhedron3d> below =
        solid->Cut(TVRMPlane3d({0, 0, 1}, {0, 0, elevation}), above, CVRMPlaneEpsilon);
    const TVRMPolyhedron3d empty;
    // A side that the cut left null is replaced by an empty solid, so the loops below can use both
    // entries without null checks.
    const TVRMPolyhedron3d* parts[2] = {below ? below.get() : &empty, above ? above.get() : &empty};
    std::string texts[2];
    bool written[2];
    for (int i = 0; i < 2; ++i)
        written[i] = parts[i]->HasFaces() && SolidText(parts[i], texts[i]);
    // At least one part must have a real formula; two bare volumes would explain nothing.
    if (!written[0] && !written[1])
        return;
    // A part without a formula is stated by its volume as a plain number, which keeps the sum at
    // two terms, lower part first.
    for (int i = 0; i < 2; ++i)
        if (!written[i])
            texts[i] = Format("%g", {ExprVolume(parts[i]->GetVolume())});
    AddExprText(record, texts[0] + "+" + texts[1]);
}

void TQTKColumnBaseCapExprHandler::BuildColumnBaseCapFormboardAreaExpr(IRDXRecord* record, bool withBottomFace,
                                                                       double area)
{
    if (!GetExprElement(record, {CColumnCapType, CColumnBaseType}))
        return;
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
    if (!edo)
        return;
    const Ref<IQTKPolyhedron3dIntf> solid = edo->GetOriginalPolyhedronIntf();
    double first = 0.0, height = 0.0, second = 0.0;
    if (!TQTKSumpExprHandler::GetColumnBoxSize(solid->GetPolyhedron(), first, height, second) ||
        !GreaterThan(second, 0.0))
        return;
    // With sides 800 and 600 and height 500 this is (800 + 600) * 2 * 500 = 1400000 mm²; the
    // bottom face would add 480000.
    const double sides = (first + second) * 2 * height;
    // The unrounded sizes must give the quantity. A box whose area was reduced by something else
    // fails here and stays without text.
    if (!IsExprAreaMatch(withBottomFace ? sides + first * second - area : sides - area))
        return;
    // The larger side is printed as the length whichever order the box sizes came in.
    const double l = ExprLength(std::max(first, second));
    const double w = ExprLength(std::min(first, second));
    std::string text = Format("(%g<长度>+%g<宽度>)*2*%g<高度>", {l, w, ExprLength(height)});
    if (withBottomFace)
        text = Format("%s+%g<长度>*%g<宽度>", {text, l, w});
    AddExprText(record, text);
}

void TQTKColumnBaseCapExprHandler::BuildColumnBaseCapFaceAreaExpr(IRDXRecord* record,
                                                                  const TVRMPolyhedronShell3d* shell, double area)
{
    if (!GetExprElement(record, {CColumnCapType, CColumnBaseType}) || !shell)
        return;
    double shorter = 0.0, longer = 0.0;
    // The rectangle is tried first because it gives the shortest text and does not depend on how
    // the face lies in space.
    if (GetShellRectSize(shell, shorter, longer) && IsExprAreaMatch(shorter * longer - area)) {
        AddExprText(record, Format("%g<长度>*%g<宽度>", {ExprLength(longer), ExprLength(shorter)}));
        return;
    }
    // The plan analysis below works on one face, so a shell of several faces that is no matching
    // rectangle ends here.
    if (shell->GetFaceCount() != 1)
        return;
    const std::unique_ptr<TVRMMultiPolygon2d> plan = FacePlan(shell->GetFace(0));
    std::string formula;
    // The plan has the face's true area only when the face is level. One tilted by 60 degrees
    // projects to half its area, fails the comparison and gets no text.
    if (IsExprAreaMatch(plan->Area() - area) && TVRMPoly2dAnalyser::ParseMultiPolygonToString(*plan, formula, 8))
        AddExprText(record, formula);
}

void TQTKColumnBaseCapExprHandler::BuildColumnBaseCapPerimeterExpr(IRDXRecord* record, double length)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {CColumnCapType, CColumnBaseType});
    if (!drawObj || !drawObj->GetShape())
        return;
    const TVRMMultiPolygon2d& outline = drawObj->GetShape()->GetOutline();
    std::string formula;
    // The shape's own outline is preferred when its perimeter is the quantity; the difference in
    // mm is scaled to m before the test. Once it matches, the method ends here even if the outline
    // cannot be parsed.
    if (IsPrintedZero((outline.Perimeter() - length) * 0.001, CQTKExprAreaTolerance)) {
        if (TVRMPerimeterParamExpr::ParseMultiPolyPerimeterToString(outline, formula, -1))
            AddExprText(record, formula);
        return;
    }
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
    if (!edo)
        return;
    // When the outline does not match, the perimeter text is taken from the original solid seen
    // from above. This second way is not compared with the length.
    const std::unique_ptr<TVRMMultiPolygon2d> plan =
        edo->GetOriginalPolyhedronIntf()->GetPolyhedron()->GetProjectiveXYPoly();
    plan->Normalize(CVRMEpsilon);
    if (TVRMPerimeterParamExpr::ParseMultiPolyPerimeterToString(*plan, formula, 8))
        AddExprText(record, formula);
}
