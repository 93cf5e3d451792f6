/*
 * Writes the formula texts of a sump's quantities onto its record. Each entry method resolves the
 * record first and returns without writing when it is no sump in expression mode. It then tries
 * the forms of a text from the simplest to the most general, and writes nothing when none fits.
 * Sizes stay in mm while they are compared; ExprLength and ExprArea convert them for printing.
 * Where the caller passes an area, a candidate form is measured against it before its text is
 * added.
 */
#include "Calculator/Common/QTKCalculatorExprSump.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorExprMeasure.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Common/QTKSumpCalcEDOIntf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/ElementModel/QTKSumpCommon.h"
#include "Host/QTKCommon/VRMCalculatorExprAnalyser.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

constexpr int CSumpType = 56;

// The sump element object of a record in expression mode; nil otherwise.
Ref<IQTKSumpCalcEDO> Sump(IRDXRecord* record)
{
    // The type is tested before the calculation object is fetched, so callers need only the nil
    // test on the result.
    if (!GetExprElement(record, {CSumpType}))
        return nullptr;
    return RefCast<IQTKSumpCalcEDO>(GetCalcEDO(record, true));
}

bool IsUpright(const TVRMExprInfo3dRecord& part)
{
    // The sign is dropped: -1 is as upright as 1.
    return SameValue(std::abs(part.orientation), 1.0);
}

}  // namespace

// Tries the analyser's upright parts in turn and takes the first whose own sizes give the whole
// solid's volume. The outputs are written only on success, so callers may chain another attempt
// after a False.
bool TQTKSumpExprHandler::GetColumnBoxSize(const TVRMPolyhedron3d* solid, double& first, double& height, double& second)
{
    QTK_ASSERT(solid != nullptr);
    // The analyser works on a clone; the caller's solid is only read.
    const std::unique_ptr<TVRMPolyhedron3d> copy = solid->Clone();
    const double volume = copy->GetVolume();
    for (const TVRMExprInfo3dRecord& part : TVRMColumnInfoAnalyser::Analyse(*copy, true)) {
        if (!IsUpright(part))
            continue;
        if (part.kind == 3) {
            // The analyser gives its cap's edge 0 first; the text wants the longer side first.
            const double longer = std::max(part.firstSize, part.secondSize);
            const double shorter = std::min(part.firstSize, part.secondSize);
            // The factor 1e-9 turns mm³ into m³ before the tolerance applies. A part of 2000 x
            // 1000 x 500 mm gives 1 m³ and passes only if the solid also holds 1 m³, so one block
            // of a larger body is refused.
            if (IsPrintedZero((longer * shorter * part.thirdSize - volume) * 1e-9, CQTKExprVolumeTolerance)) {
                first = longer, second = shorter, height = part.thirdSize;
                return true;
            }
        } else if (part.kind == 4) {
            // For this kind firstSize is already the section's area, hence only two factors.
            if (IsPrintedZero((part.firstSize * part.thirdSize - volume) * 1e-9, CQTKExprVolumeTolerance)) {
                // The -1 marks first as an area. Callers test second >= 0 to choose between three
                // factors and two, so the mark must stay negative.
                first = part.firstSize, second = -1.0, height = part.thirdSize;
                return true;
            }
        }
    }
    return false;
}

bool TQTKSumpExprHandler::BuildPrismText(const TVRMPolyhedron3d* solid, std::string& text)
{
    double first = 0.0, height = 0.0, second = 0.0;
    if (!GetColumnBoxSize(solid, first, height, second))
        return false;
    const double h = ExprLength(height);
    if (second >= 0.0)
        text = Format("%g<长度>*%g<宽度>*%g<高度>", {ExprLength(first), ExprLength(second), h});
    else
        text = Format("%g<面积>*%g<高度>", {ExprArea(first), h});
    return true;
}

// Sums the level faces at the top and bottom, cuts the solid halfway up for the middle section,
// and lets the volume decide whether the formula holds. On False some outputs may already be
// overwritten.
bool TQTKSumpExprHandler::GetPrismoidAreas(const TVRMPolyhedron3d* solid, double& bottom, double& height, double& top,
                                           double& middle)
{
    QTK_ASSERT(solid != nullptr);
    if (!solid->HasFaces())
        return false;
    const TVRMBox3d box = solid->GetBox();
    const double zb = box.min.z;
    const double zt = box.max.z;
    // No height: no prismoid (and no cut through the middle).
    if (!GreaterThan(zt, zb))
        return false;
    bottom = top = 0.0;
    for (const TVRMFace3d& face : solid->GetFaces()) {
        const double nz = face.GetNormal().z;
        const double z = face.GetPlane().GetBasePoint().z;
        if (SameValue(nz, 1.0)) {
            // An upward level face below the top is a step, and the formula has room for one top
            // level only. The same holds for downward faces above the bottom. Inclined and
            // vertical faces pass here and are judged by the volume test.
            if (!SameValue(z, zt))
                return false;
            top += face.GetArea();
        } else if (SameValue(nz, -1.0)) {
            if (!SameValue(z, zb))
                return false;
            bottom += face.GetArea();
        }
    }
    // A solid ending in a point or an edge has no level face there and is refused.
    if (IsZero(bottom) || IsZero(top))
        return false;
    std::unique_ptr<TVRMPolyhedron3d> upper;
    const std::unique_ptr<TVRMPolyhedron3d> lower =
        solid->Cut(TVRMPlane3d({0, 0, 1}, {0, 0, (zb + zt) / 2}), upper, CVRMPlaneEpsilon);
    // All upward level faces of the solid lie at its top, so those of the lower half can only come
    // from the cut: their sum is the middle section.
    middle = 0.0;
    if (lower)
        for (const TVRMFace3d& face : lower->GetFaces())
            if (SameValue(face.GetNormal().z, 1.0))
                middle += face.GetArea();
    height = zt - zb;
    // A taper from 2 x 2 m to 1 x 1 m over 1 m has a middle section of 1.5 x 1.5 = 2.25 m², so (4
    // x 2.25 + 4 + 1) x 1 / 6 = 2.333 m³, the true volume of that frustum.
    const double prismoid = (4 * middle + bottom + top) * height / 6;
    return SameValue(ExprVolume(prismoid), ExprVolume(solid->GetVolume()), CQTKExprVolumeTolerance);
}

bool TQTKSumpExprHandler::BuildPrismoidVolText(const TVRMPolyhedron3d* solid, std::string& text)
{
    double bottom = 0.0, height = 0.0, top = 0.0, middle = 0.0;
    if (!GetPrismoidAreas(solid, bottom, height, top, middle))
        return false;
    const double b = ExprArea(bottom), m = ExprArea(middle), t = ExprArea(top), h = ExprLength(height);
    // With three equal areas (b + 4b + b) x h / 6 is just b x h, so the short form is printed. The
    // printed values are compared, not the raw ones.
    if (SameValue(t, b) && SameValue(m, b))
        text = Format("%g<面积>*%g<高度>", {b, h});
    else
        text = Format("(%g<底面积>+%g<中截面面积>*4+%g<顶面积>)*%g<高度>/6", {b, m, t, h});
    return true;
}

// Gives the sizes unconverted, in mm. A nil object, or one without properties, answers False and
// leaves the outputs alone.
bool TQTKSumpExprHandler::GetSectionSize(IQTKCalculatorEDO* edo, double& width, double& height)
{
    const IQTKElementDrawObj* drawObj = edo ? edo->GetElementDrawObj() : nullptr;
    const IPropValues* props = drawObj ? drawObj->GetPropValues() : nullptr;
    if (!props || props->GetInteger("SectionTypeID") != 0)
        return false;
    width = props->GetFloat("SectionWidth");
    height = props->GetFloat("SectionHeight");
    return true;
}

bool TQTKSumpExprHandler::GetShellRectSides(const TVRMPolyhedronShell3d& shell, double& b, double& a)
{
    const TVRMExprInfo3dArray parts = TVRMShellInfoAnalyser::Analyse(*shell.Clone());
    if (parts.size() != 1 || parts[0].kind != 1)
        return false;
    // The outputs come in the order b, a, the reverse of the analyser's firstSize, secondSize.
    b = parts[0].secondSize;
    a = parts[0].firstSize;
    return true;
}

bool TQTKSumpExprHandler::GetHoleSize(IQTKSumpCalcEDO* edo, double& first, double& depth, double& second)
{
    QTK_ASSERT(edo != nullptr);
    const TVRMPolyhedron3d* hole = edo->GetHoleSolid();
    if (!hole || !hole->HasFaces())
        return false;
    // The result is dropped. Keep the call ahead of GetBodySolid, the order BuildSumpVolExpr uses
    // too.
    edo->GetOriginalPolyhedron();
    const TVRMPolyhedron3d* body = edo->GetBodySolid();
    if (!body || !body->HasFaces())
        return false;
    // Measured from the body's top, so hole solid standing above the body does not count: a top at
    // 0 and a hole bottom at -1500 give 1500.
    depth = body->GetBox().max.z - hole->GetBox().min.z;
    if (!GreaterThan(depth, 0.0))
        return false;
    double height = 0.0;
    // The section's properties win over the hole's geometry. The height found by GetColumnBoxSize
    // is ignored, since depth is already set.
    if (GetSectionSize(edo, first, second) || GetColumnBoxSize(hole, first, height, second))
        return true;
    const std::unique_ptr<TVRMMultiPolygon2d> plan = hole->GetProjectiveXYPoly();
    if (plan->GetCount() == 1 && GetPolygonRectSize(&plan->GetItems(0), first, second))
        return true;
    // Several outlines, or one that is no rectangle, leave only the projected area to state.
    first = plan->Area();
    second = -1.0;
    return true;
}

void TQTKSumpExprHandler::BuildSumpVolExpr(IRDXRecord* record)
{
    const Ref<IQTKSumpCalcEDO> sump = Sump(record);
    if (!sump)
        return;
    sump->GetOriginalPolyhedron();
    const TVRMPolyhedron3d* body = sump->GetBodySolid();
    std::string text;
    // The prismoid is tried only when the prism fails. A body that is neither gets no text at all,
    // even if its hole could be described.
    if (!body || !(BuildPrismText(body, text) || BuildPrismoidVolText(body, text)))
        return;
    double first = 0.0, depth = 0.0, second = 0.0;
    // A hole of 1000 x 800 mm, 1200 mm deep, appends "-1<长度>*0.8<宽度>*1.2<高度>". Without a hole the
    // body's text stands alone.
    if (GetHoleSize(sump.get(), first, depth, second)) {
        const double d = ExprLength(depth);
        if (second >= 0.0)
            text += Format("-%g<长度>*%g<宽度>*%g<高度>", {ExprLength(first), ExprLength(second), d});
        else
            text += Format("-%g<面积>*%g<高度>", {ExprArea(first), d});
    }
    AddExprText(record, text);
}

void TQTKSumpExprHandler::BuildSumpHoleSideFormboardAreaExpr(IRDXRecord* record, double area)
{
    const Ref<IQTKSumpCalcEDO> sump = Sump(record);
    const TVRMPolyhedron3d* hole = sump ? sump->GetHoleSolid() : nullptr;
    if (!hole || !hole->HasFaces())
        return;
    const double height = sump->GetOriginalPolyhedronIntf()->GetPolyhedron()->GetBox().max.z - hole->GetBox().min.z;
    const double h = ExprLength(height);
    double width = 0.0, length = 0.0;
    // SectionHeight is the plan length here, not a vertical size. For 800 x 1000 mm and a height
    // of 1200 mm the sides give 1800 x 2 x 1200 = 4320000 mm². A mismatch falls through to the
    // outline's perimeter.
    if (GetSectionSize(sump.get(), width, length) && IsExprAreaMatch((width + length) * 2 * height - area)) {
        AddExprText(record,
                    Format("(%g<洞口长度>+%g<洞口宽度>)*2*%g<洞口高度>", {ExprLength(length), ExprLength(width), h}));
        return;
    }
    const TVRMMultiPolygon2d& outline = ShapeOf(sump->GetElementDrawObj()).GetOutline();
    std::string perimeter;
    if (IsExprAreaMatch(outline.Perimeter() * height - area) &&
        TVRMPerimeterParamExpr::ParseMultiPolyPerimeterToString(outline, perimeter, -1))
        AddExprText(record, Format("(%s)*%g<洞口高度>", {perimeter, h}));
}

void TQTKSumpExprHandler::BuildSumpHoleBottomFormboardAreaExpr(IRDXRecord* record, double area)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {CSumpType});
    if (!drawObj || !drawObj->GetShape())
        return;
    const TVRMMultiPolygon2d& outline = drawObj->GetShape()->GetOutline();
    // The outline's area is compared once, ahead of both forms below.
    if (!IsExprAreaMatch(outline.Area() - area))
        return;
    double width = 0.0, length = 0.0;
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, true);
    if (GetSectionSize(edo.get(), width, length)) {
        AddExprText(record, Format("%g<洞口长度>*%g<洞口宽度>", {ExprLength(length), ExprLength(width)}));
        return;
    }
    std::string formula;
    if (TVRMPoly2dAnalyser::ParseMultiPolygonToString(outline, formula, 3))
        AddExprText(record, formula);
}

void TQTKSumpExprHandler::BuildSumpBottomHorizonAreaExpr(IRDXRecord* record, const TVRMPolyhedronShell3d* shell,
                                                         double area)
{
    const Ref<IQTKSumpCalcEDO> sump = Sump(record);
    if (!sump)
        return;
    // The fallback of both branches below; it writes only if the shell is one rectangle with the
    // given area.
    const auto writeShellRectangle = [&] {
        double b = 0.0, a = 0.0;
        if (shell && GetShellRectSides(*shell, b, a) && IsExprAreaMatch(a * b - area))
            AddExprText(record, Format("%g<长度>*%g<宽度>", {ExprLength(a), ExprLength(b)}));
    };
    double width = 0.0, length = 0.0;
    if (GetSectionSize(sump.get(), width, length)) {
        const double outside = sump->GetElementDrawObj()->GetPropValues()->GetFloat("Outside");
        // "Outside" counts on both sides: 1000 mm with 300 mm outside becomes 1600 mm.
        width += 2 * outside;
        length += 2 * outside;
        if (IsExprAreaMatch(width * length - area))
            AddExprText(record, Format("%g<长度>*%g<宽度>", {ExprLength(length), ExprLength(width)}));
        else
            writeShellRectangle();
        return;
    }
    // Without a rectangular section the bottom outline comes first, and the shell's rectangle only
    // if that outline is absent, differs in area or cannot be put into a formula.
    const std::unique_ptr<TVRMPolygon2d> bottom = TSumpPolyhedronBuilder(sump->GetElementDrawObj()).GetBottomPoly();
    std::string formula;
    if (bottom && IsExprAreaMatch(bottom->Area() - area) &&
        TVRMPoly2dAnalyser::ParsePolygonToString(*bottom, formula, 3))
        AddExprText(record, formula);
    else
        writeShellRectangle();
}

void TQTKSumpExprHandler::BuildSumpBottomVerticalAreaExpr(IRDXRecord* record, const TVRMPolyhedronShell3d* shell)
{
    // A shell of more than 8 faces gets no text, which keeps the sum short.
    if (!GetExprElement(record, {CSumpType}) || !shell || shell->GetFaceCount() > 8)
        return;
    std::string text;
    for (const TVRMExprInfo3dRecord& part : TVRMShellInfoAnalyser::Analyse(*shell->Clone())) {
        if (!text.empty())
            text += '+';
        if (part.kind == 1) {
            // From an orientation of 0.5 in either direction the second size is printed as the
            // length: sizes 3000 and 1200 then give "1.2<长度>*3<宽度>".
            const bool swap = std::abs(part.orientation) >= 0.5;
            const double a = ExprLength(part.firstSize), b = ExprLength(part.secondSize);
            text += Format("%g<长度>*%g<宽度>", {swap ? b : a, swap ? a : b});
        } else {
            // Only kinds 1 and 2 are expected; a part of kind 2 has no two sides to print and
            // states its area.
            QTK_ASSERT(part.kind == 2);
            text += Format("%g<面积>", {ExprArea(part.quantity)});
        }
    }
    if (!text.empty())
        AddExprText(record, text);
}
