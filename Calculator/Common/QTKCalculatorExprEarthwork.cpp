/*
 * Writes the calculation text for the volumes, bottom areas, side areas and lagging boards of
 * excavations, ditches and pits. Excavation, Pit and Ditch look up the calculation object and
 * return nil when the record does not qualify, which ends the builder without text. Excavations
 * and pits share one interface: a sloped one is stated as prismoids between plans at different
 * heights, a straight one as its bottom plan times a depth. Ditches are stated by layer widths or
 * a section area times one length. The layers lie on each other from the bottom up as cut, wet and
 * frozen, so the plan of an upper layer is taken at the summed depths below it.
 */
#include "Calculator/Common/QTKCalculatorExprEarthwork.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonEarthwork.h"
#include "Calculator/Common/QTKCalculatorExprMeasure.h"
#include "Calculator/Common/QTKEarthworkCalcEDOIntf.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/VRMCalculatorExprAnalyser.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"

namespace {

constexpr int CExcavatedType = 40;
constexpr int CDitchType = 41;
constexpr int CPitType = 42;

// An excavation stated by its layers: a level face shape with an excavation object.
Ref<IQTKPitEarthCalcEDO> Excavation(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {CExcavatedType});
    // The flag of the face shape must be set; a shape of another kind or with flag 0 gives no
    // excavation and so no text.
    const auto* shape = drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
    if (!shape || shape->GetFlag() == 0)
        return nullptr;
    const auto edo = RefCast<IQTKExcavatedEarthCalcEDO>(GetCalcEDO(record, true));
    // The bottom polygon is tested here so that BottomPlan and the perimeter text can dereference
    // it. The object is handed on as a pit interface, which lets both kinds use the same layer
    // writers.
    return edo && edo->GetSlopeBottomPolygon() ? Ref<IQTKPitEarthCalcEDO>(edo.get()) : nullptr;
}

// A pit earth object of a record in expression mode (with a point shape when asked).
Ref<IQTKPitEarthCalcEDO> Pit(IRDXRecord* record, bool pointShape)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {CPitType});
    // With pointShape False a pit of any shape is accepted; the wet volume and bottom area
    // builders ask for it that way.
    if (!drawObj || (pointShape && !FastCast<const IQTKPointShape>(drawObj->GetShape())))
        return nullptr;
    const auto edo = RefCast<IQTKPitEarthCalcEDO>(GetCalcEDO(record, true));
    return edo && edo->GetSlopeBottomPolygon() ? edo : nullptr;
}

// The factor is preset to 0, so earthwork for which the call sets nothing counts as
// straight-sided.
bool IsSloped(IRDXRecord* record)
{
    double factor = 0.0;
    GetEarthSlopeFactor(record, factor);
    return GreaterThan(factor, 0.0);
}

// The layer outline at a height above the slope bottom, with its printed area and its formula (if any).
struct TLayerPlan {
    double area = 0.0;  // m², rounded
    std::string formula;
    bool hasFormula = false;
};

// The height is measured from the slope bottom. The slope widths at that height are used to offset
// the record's polygon, and the result is measured and parsed.
TLayerPlan PlanAt(IRDXRecord* record, IQTKPitEarthCalcEDO& edo, double height)
{
    std::vector<double> widths;
    edo.GetSlopeWidths(widths, height);
    const std::unique_ptr<TVRMMultiPolygon2d> polygon = GetEarthPolygonOffset(record, widths);
    TLayerPlan plan;
    // Without a polygon the plan keeps area 0 and no formula, and the volume comparison in the
    // writers then decides whether any text appears.
    if (!polygon)
        return plan;
    plan.area = ExprArea(polygon->Area());
    plan.hasFormula = TVRMPoly2dAnalyser::ParseMultiPolygonToString(*polygon, plan.formula, 3);
    return plan;
}

// The caller must hold an object from Excavation or Pit, since the polygon is used without a nil
// test.
TLayerPlan BottomPlan(IQTKPitEarthCalcEDO& edo)
{
    const TVRMMultiPolygon2d& polygon = *edo.GetSlopeBottomPolygon();
    TLayerPlan plan;
    plan.area = ExprArea(polygon.Area());
    plan.hasFormula = TVRMPoly2dAnalyser::ParseMultiPolygonToString(polygon, plan.formula, 3);
    return plan;
}

// The prismoid of a sloped layer: (bottom + top + middle x 4) x depth / 6, checked against the volume.
void WritePrismoid(IRDXRecord* record, const TLayerPlan& bottom, const TLayerPlan& top, const TLayerPlan& middle,
                   double depth, double volume, const char* formulaFormat, const char* areaFormat)
{
    const double d = ExprLength(depth);
    // The rounded terms are compared, not the raw ones. A bottom of 2 by 2, a top of 3 by 3 and a
    // middle of 2.5 by 2.5 with depth 2 give (4 + 9 + 6.25 * 4) * 2 / 6 = 12.667.
    if (!IsExprConsistent((bottom.area + top.area + middle.area * 4) * d / 6, ExprVolume(volume),
                          CQTKExprVolumeTolerance))
        return;
    // Formulas are used only when all three plans have one; otherwise all three are printed as
    // areas, so the two styles are not mixed in one text.
    if (bottom.hasFormula && top.hasFormula && middle.hasFormula)
        AddExprText(record, Format(formulaFormat, {bottom.formula, top.formula, middle.formula, d}));
    else
        AddExprText(record, Format(areaFormat, {bottom.area, top.area, middle.area, d}));
}

// The ordinary and the wet layer of a sloped pit or excavation as prismoids
// (between the bottom and the cut depth, between the cut depth and the wet
// earth's top); False when the earthwork does not slope.
bool WriteSlopedCutLayer(IRDXRecord* record, IQTKPitEarthCalcEDO& edo, double volume)
{
    // False sends the caller on to its text for straight sides, which would misstate a sloped
    // layer.
    if (!IsSloped(record))
        return false;
    const double depth = edo.GetCutDepth();
    // Bottom, top and middle are passed in this order, matching the placeholders of both formats;
    // the middle plan lies at half the depth.
    WritePrismoid(record, BottomPlan(edo), PlanAt(record, edo, depth), PlanAt(record, edo, depth / 2), depth, volume,
                  "((%s)<底面积>+(%s)<顶面积>+(%s)<中截面面积>*4)*%g<挖土深度>/6",
                  "(%g<底面积>+%g<顶面积>+%g<中截面面积>*4)*%g<挖土深度>/6");
    // True means the earthwork is sloped, not that a text was written. Even when the volume
    // comparison failed, the caller must not go on to the straight form.
    return true;
}

bool WriteSlopedWetLayer(IRDXRecord* record, IQTKPitEarthCalcEDO& edo, double volume)
{
    if (!IsSloped(record))
        return false;
    const double cut = edo.GetCutDepth();
    const double wet = edo.GetWetDepth();
    // The wet layer starts where the cut ends: with a cut of 2000 and a wet depth of 1000 the
    // plans lie at 2000, 3000 and 2500.
    WritePrismoid(record, PlanAt(record, edo, cut), PlanAt(record, edo, cut + wet), PlanAt(record, edo, cut + wet / 2),
                  wet, volume, "((%s)<湿土底面积>+(%s)<湿土顶面积>+(%s)<湿土中截面面积>*4)*%g<湿土深度>/6",
                  "(%g<湿土底面积>+%g<湿土顶面积>+%g<湿土中截面面积>*4)*%g<湿土深度>/6");
    return true;
}

// The frozen layer on the plan under it, checked against the volume.
void WriteFrozenLayer(IRDXRecord* record, const TLayerPlan& plan, double depth, double volume)
{
    const double d = ExprLength(depth);
    // The frozen layer is taken as straight-sided even on sloped earthwork, so one plan times the
    // depth must give the volume.
    if (!IsExprConsistent(plan.area * d, ExprVolume(volume), CQTKExprVolumeTolerance))
        return;
    if (plan.hasFormula)
        AddExprText(record, Format("(%s)<顶面积>*%g<冻土深度>", {plan.formula, d}));
    else
        AddExprText(record, Format("%g<顶面积>*%g<冻土深度>", {plan.area, d}));
}

// A ditch with a level bottom, and its printed length (0.97 of the middle line with line setting 2).
Ref<IQTKDitchEarthCalcEDO> Ditch(IRDXRecord* record, double& length, double* lengthMm = nullptr)
{
    if (!GetExprElement(record, {CDitchType}))
        return nullptr;
    const auto ditch = RefCast<IQTKDitchEarthCalcEDO>(GetCalcEDO(record, true));
    const TVRMCustomLine2d* midLine = ditch ? ditch->GetMidLine() : nullptr;
    // A ditch with a bottom that is not level has no single depth to print and is refused here.
    if (!midLine || !ditch->IsLevelBottom())
        return nullptr;
    length = midLine->Length();
    // With setting 2 a middle line of 10000 counts as 9700, in the printed length and in the
    // unrounded one alike.
    if (GDitchEarthCalclineType == 2)
        length *= 0.97;
    // This copy is taken after the factor and before rounding, for callers that compare with
    // unrounded sizes.
    if (lengthMm)
        *lengthMm = length;
    length = ExprLength(length);
    return ditch;
}

// A ditch layer's volume: by its trapezoid (a rectangle when both widths
// agree), else by its section area. Formats: rectangle, trapezoid, section;
// a nil rectangle format states the layer by its bottom width only.
void WriteDitchLayer(IRDXRecord* record, double volume, int layer, double section, double depth,
                     const char* rectangleFormat, const char* trapezoidFormat, const char* sectionFormat,
                     bool checkSection)
{
    // The ditch is looked up again to get both lengths. A section of 1 mm² or less means the layer
    // does not exist, and nothing is written.
    double length = 0.0;
    double lengthMm = 0.0;
    if (!Ditch(record, length, &lengthMm) || !GreaterThan(section, 1.0))
        return;
    const double quantity = ExprVolume(volume);
    const double d = ExprLength(depth);
    const double bottomWidth = GetDitchEarthLayerWidth(record, layer, true);
    const double wb = ExprLength(bottomWidth);
    // The frozen layer comes this way. If its bottom width does not give the volume, control falls
    // through to the section area.
    if (!trapezoidFormat) {
        if (AddCheckedExprText(record, wb * d * length, quantity, CVRMEpsilon, rectangleFormat, {wb, d, length}))
            return;
    } else {
        const double topWidth = GetDitchEarthLayerWidth(record, layer, false);
        const double wt = ExprLength(topWidth);
        // Widths 1 and 2, depth 1.5 and length 10 give (1 + 2) * 1.5 / 2 * 10 = 22.5, which must
        // agree with the rounded volume.
        if (IsExprConsistent((wb + wt) * d / 2 * length, quantity, CVRMEpsilon)) {
            // Equal widths reduce the trapezoid to width times depth, so the shorter text states
            // the same value.
            if (SameValue(bottomWidth, topWidth))
                AddExprText(record, Format(rectangleFormat, {wb, d, length}));
            else
                AddExprText(record, Format(trapezoidFormat, {wb, wt, d, length}));
            return;
        }
    }
    const double s = ExprArea(section);
    // Only the ordinary layer asks for the check. It multiplies the unrounded section and length
    // before rounding, so rounding of the printed factors cannot cause a rejection.
    if (!checkSection)
        AddExprText(record, Format(sectionFormat, {s, length}));
    else if (IsExprConsistent(ExprVolume(section * lengthMm), quantity, CVRMEpsilon))
        AddExprText(record, Format(sectionFormat, {s, length}));
}

}  // namespace

// The sloped form must be tried first, because bottom times depth holds only for vertical sides.
// In the straight form a parsed outline is written as it is, and only the plain area is compared
// with the volume.
void BuildExcavatedEarthVolExpr(IRDXRecord* record, double volume)
{
    const Ref<IQTKPitEarthCalcEDO> edo = Excavation(record);
    if (!edo)
        return;
    if (WriteSlopedCutLayer(record, *edo, volume))
        return;
    const TLayerPlan bottom = BottomPlan(*edo);
    const double d = ExprLength(edo->GetCutDepth());
    if (bottom.hasFormula)
        AddExprText(record, Format("(%s)*%g<挖土深度>", {bottom.formula, d}));
    else
        AddCheckedExprText(record, bottom.area * d, ExprVolume(volume), CQTKExprVolumeTolerance,
                           "%g<底面积>*%g<挖土深度>", {bottom.area, d});
}

// Follows the order of the ordinary layer, but the volume is used only by the sloped form; the
// straight text is written without a comparison.
void BuildExcavatedEarthWetVolExpr(IRDXRecord* record, double volume)
{
    const Ref<IQTKPitEarthCalcEDO> edo = Excavation(record);
    if (!edo)
        return;
    if (WriteSlopedWetLayer(record, *edo, volume))
        return;
    const TLayerPlan bottom = BottomPlan(*edo);
    const double d = ExprLength(edo->GetWetDepth());
    if (bottom.hasFormula)
        AddExprText(record, Format("(%s)<湿土底面积>*%g<湿土深度>", {bottom.formula, d}));
    else
        AddExprText(record, Format("%g<湿土底面积>*%g<湿土深度>", {bottom.area, d}));
}

void BuildExcavatedEarthFrozenVolExpr(IRDXRecord* record, double volume)
{
    const Ref<IQTKPitEarthCalcEDO> edo = Excavation(record);
    if (!edo)
        return;
    // On a slope the layer rests on the outline reached at the top of the wet earth. With vertical
    // sides that outline equals the bottom, so the bottom plan serves.
    const TLayerPlan plan =
        IsSloped(record) ? PlanAt(record, *edo, edo->GetCutDepth() + edo->GetWetDepth()) : BottomPlan(*edo);
    WriteFrozenLayer(record, plan, edo->GetFrozenDepth(), volume);
}

// An excavation is looked for first, then a pit with a point shape. BuildEarthSideAreaExpr relies
// on this method too, so a change here alters both texts.
void BuildEarthLaggingBoardAreaExpr(IRDXRecord* record)
{
    Ref<IQTKPitEarthCalcEDO> edo = Excavation(record);
    if (!edo)
        edo = Pit(record, true);
    if (!edo)
        return;
    std::string formula;
    // Sloped sides are not perimeter times depth and get no text. The height printed below is cut
    // plus wet depth, without the frozen layer.
    if (IsSloped(record) ||
        !TVRMPerimeterParamExpr::ParseMultiPolyPerimeterToString(*edo->GetSlopeBottomPolygon(), formula, -1))
        return;
    AddExprText(record, Format("%s*%g<挖土深度>", {formula, ExprLength(edo->GetCutDepth() + edo->GetWetDepth())}));
}

void BuildDitchEarthVolExpr(IRDXRecord* record, double volume)
{
    double length = 0.0;
    const Ref<IQTKDitchEarthCalcEDO> ditch = Ditch(record, length);
    // The layer number selects the widths inside WriteDitchLayer: 0 for the cut, 1 for the wet and
    // 2 for the frozen earth. The section area and depth passed along must belong to the same
    // layer.
    if (ditch)
        WriteDitchLayer(record, volume, 0, ditch->GetSectionArea(true), ditch->GetCutDepth(),
                        "%g<宽度>*%g<挖土深度>*%g<长度>", "(%g<底边宽度>+%g<顶边宽度>)*%g<挖土深度>/2*%g<长度>",
                        "%g<截面面积>*%g<长度>", true);
}

void BuildDitchEarthWetVolExpr(IRDXRecord* record, double volume)
{
    double length = 0.0;
    const Ref<IQTKDitchEarthCalcEDO> ditch = Ditch(record, length);
    if (ditch)
        WriteDitchLayer(record, volume, 1, ditch->GetWetSectionArea(true), ditch->GetWetDepth(),
                        "%g<宽度>*%g<湿土深度>*%g<长度>", "(%g<底边宽度>+%g<顶边宽度>)*%g<湿土深度>/2*%g<长度>",
                        "%g<湿土截面面积>*%g<长度>", false);
}

void BuildDitchEarthFrozenVolExpr(IRDXRecord* record, double volume)
{
    double length = 0.0;
    const Ref<IQTKDitchEarthCalcEDO> ditch = Ditch(record, length);
    // The nil trapezoid format makes WriteDitchLayer state the frozen layer by its bottom width
    // alone, without asking for a top width.
    if (ditch)
        WriteDitchLayer(record, volume, 2, ditch->GetFrozenSectionArea(true), ditch->GetFrozenDepth(),
                        "%g<宽度>*%g<冻土深度>*%g<长度>", nullptr, "%g<冻土截面面积>*%g<长度>", false);
}

void BuildDitchEarthBottomAreaExpr(IRDXRecord* record, double area)
{
    double length = 0.0;
    if (!Ditch(record, length))
        return;
    // The width is that of the cut layer at its bottom. A width of 1.2 and a length of 9.7 give
    // 11.64, which has to agree with the area.
    const double w = ExprLength(GetDitchEarthLayerWidth(record, 0, true));
    AddCheckedExprText(record, w * length, ExprArea(area), CVRMEpsilon, "%g<宽度>*%g<长度>", {w, length});
}

// States the two sides separately, each as a line length times the height along the slope. These
// lengths come from the side lines themselves, so the factor that Ditch applies to the middle line
// plays no part.
void BuildDitchEarthSideAreaExpr(IRDXRecord* record, double area)
{
    double length = 0.0;
    const Ref<IQTKDitchEarthCalcEDO> ditch = Ditch(record, length);
    if (!ditch)
        return;
    // With a working face the sides stand at its outer lines, so both lines are switched together.
    const bool workingFace = ditch->HasWorkingFace();
    const TVRMCustomLine2d* left = workingFace ? ditch->GetLeftWorkingFaceLine() : ditch->GetLeftLine();
    const TVRMCustomLine2d* right = workingFace ? ditch->GetRightWorkingFaceLine() : ditch->GetRightLine();
    if (!left || !right)
        return;
    const double depth = ditch->GetCutDepth() + ditch->GetWetDepth();
    double h1 = depth;
    double h2 = depth;
    if (IsSloped(record)) {
        // The element can be used without a nil test because Ditch has already found it under the
        // same type.
        const IPropValues* props = GetExprElement(record, {CDitchType})->GetPropValues();
        // The slope factor is the horizontal run per unit of depth: 0.5 at a depth of 2000 gives a
        // run of 1000 and a slant of about 2236. A side with factor 0 keeps the plain depth.
        h1 = std::hypot(props->GetFloat("LeftSlopeFactor") * depth, depth);
        h2 = std::hypot(props->GetFloat("RightSlopeFactor") * depth, depth);
    }
    const double l1 = left->Length();
    const double l2 = right->Length();
    // The unrounded products are added first and then rounded for the comparison, and a mismatch
    // leaves the record without text.
    if (!SameValue(ExprArea(l1 * h1 + l2 * h2), ExprArea(area)))
        return;
    // The short form with "*2" needs equal heights and equal lengths; a difference in either, such
    // as on a bent ditch, requires both products.
    if (SameValue(h1, h2) && SameValue(l1, l2))
        AddExprText(record, Format("%g<折算高度>*%g<长度>*2", {ExprLength(h1), ExprLength(l1)}));
    else
        AddExprText(record, Format("%g<折算高度1>*%g<长度1>+%g<折算高度2>*%g<长度2>",
                                   {ExprLength(h1), ExprLength(l1), ExprLength(h2), ExprLength(l2)}));
}

// Only a pit with a point shape is stated. Unlike the excavation, the straight form is compared
// with the volume before either text is chosen, so a parsed outline can be rejected as well.
void BuildPitEarthVolExpr(IRDXRecord* record, double volume)
{
    const Ref<IQTKPitEarthCalcEDO> pit = Pit(record, true);
    if (!pit)
        return;
    if (WriteSlopedCutLayer(record, *pit, volume))
        return;
    const TLayerPlan bottom = BottomPlan(*pit);
    const double d = ExprLength(pit->GetCutDepth());
    if (!IsExprConsistent(bottom.area * d, ExprVolume(volume), CQTKExprVolumeTolerance))
        return;
    if (bottom.hasFormula)
        AddExprText(record, Format("(%s)<底面积>*%g<挖土深度>", {bottom.formula, d}));
    else
        AddExprText(record, Format("%g<底面积>*%g<挖土深度>", {bottom.area, d}));
}

// Accepts a pit of any shape. For straight sides a parsed outline is written directly, and only
// the plain area has to give the volume.
void BuildPitEarthWetVolExpr(IRDXRecord* record, double volume)
{
    const Ref<IQTKPitEarthCalcEDO> pit = Pit(record, false);
    if (!pit)
        return;
    if (WriteSlopedWetLayer(record, *pit, volume))
        return;
    const TLayerPlan bottom = BottomPlan(*pit);
    const double d = ExprLength(pit->GetWetDepth());
    if (bottom.hasFormula)
        AddExprText(record, Format("(%s)*%g<湿土深度>", {bottom.formula, d}));
    else
        AddCheckedExprText(record, bottom.area * d, ExprVolume(volume), CQTKExprVolumeTolerance,
                           "%g<湿土底面积>*%g<湿土深度>", {bottom.area, d});
}

void BuildPitEarthFrozenVolExpr(IRDXRecord* record, double volume)
{
    const Ref<IQTKPitEarthCalcEDO> pit = Pit(record, true);
    if (!pit)
        return;
    const double d = ExprLength(pit->GetFrozenDepth());
    if (IsSloped(record)) {
        WriteFrozenLayer(record, PlanAt(record, *pit, pit->GetCutDepth() + pit->GetWetDepth()), pit->GetFrozenDepth(),
                         volume);
        // The sloped case ends here even if WriteFrozenLayer wrote nothing, since the bottom plan
        // is smaller than the one the frozen earth lies on.
        return;
    }
    const TLayerPlan bottom = BottomPlan(*pit);
    if (bottom.hasFormula)
        AddExprText(record, Format("(%s)*%g<冻土深度>", {bottom.formula, d}));
    else
        AddCheckedExprText(record, bottom.area * d, ExprVolume(volume), CQTKExprVolumeTolerance,
                           "%g<顶面积>*%g<冻土深度>", {bottom.area, d});
}

// Only a parsed outline is written, with no fallback to the plain area. Sloped pits are left out
// here, whereas BuildEarthBottomAreaExpr states their bottom too.
void BuildPitEarthBottomAreaExpr(IRDXRecord* record)
{
    const Ref<IQTKPitEarthCalcEDO> pit = Pit(record, false);
    if (!pit || IsSloped(record))
        return;
    const TLayerPlan bottom = BottomPlan(*pit);
    if (bottom.hasFormula)
        AddExprText(record, bottom.formula);
}

// The excavation is tried before a pit of any shape. The slope is not asked for, because the
// bottom polygon is the same figure with or without it.
void BuildEarthBottomAreaExpr(IRDXRecord* record)
{
    Ref<IQTKPitEarthCalcEDO> edo = Excavation(record);
    if (!edo)
        edo = Pit(record, false);
    if (!edo)
        return;
    const TLayerPlan bottom = BottomPlan(*edo);
    if (bottom.hasFormula)
        AddExprText(record, bottom.formula);
}

void BuildEarthSideAreaExpr(IRDXRecord* record)
{
    // The sides are where the lagging boards stand.
    BuildEarthLaggingBoardAreaExpr(record);
}

void BuildDitchEarthLaggingBoardAreaExpr(IRDXRecord* record, double area)
{
    double length = 0.0;
    double lengthMm = 0.0;
    const Ref<IQTKDitchEarthCalcEDO> ditch = Ditch(record, length, &lengthMm);
    if (!ditch || !GreaterThan(lengthMm, 0.0))
        return;
    const double depth = ditch->GetCutDepth() + ditch->GetWetDepth();
    // Both sides are taken as long as the middle line: 10000 by 2000 twice is 40 m². The
    // comparison uses the unrounded length, the text the rounded one.
    if (SameValue(ExprArea(lengthMm * depth * 2), ExprArea(area)))
        AddExprText(record, Format("%g<深度>*%g<长度>*2", {ExprLength(depth), length}));
}
