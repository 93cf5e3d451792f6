/*
 * Writes the formula texts that explain the volumes of excavation, ditch and pit backfill layers
 * and the plan area of a room backfill. Each text goes onto the record passed in, and a record
 * that yields no element of the accepted types gets none. The prismoid builders go from the unit
 * to the backfill that owns it and hand WriteUnitPrismoid a callback giving the section area at a
 * height. The other builders work from the layer's solid, its bottom polygon or the drawn shape.
 * Prism, box and prismoid forms are compared with the solid's volume, so a form that does not
 * reproduce it is not written.
 */
#include "Calculator/Common/QTKCalculatorExprBackfill.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonEarthwork.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorExprMeasure.h"
#include "Calculator/Common/QTKEarthBackfillCalcEDOIntf.h"
#include "Calculator/Common/QTKExprCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/VRMCalculatorExprAnalyser.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMLine2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

constexpr int CRoomBackfillType = 46;
constexpr int CExcavatedUnitType = 87;
constexpr int CDitchUnitType = 88;
constexpr int CPitUnitType = 89;

// The section area (mm²) of a backfill at a height above its bottom.
using TSectionArea = std::function<double(double height)>;

// The backfill object that owns a unit.
template <class TBackfill>
Ref<TBackfill> UnitBackfill(IRDXRecord* unit)
{
    // Two lookups: the unit's EDO names the backfill record, then that record's EDO is cast to
    // TBackfill. The result is null when the unit has no EDO or no backfill record, so callers
    // test it before use.
    const auto edo = RefCast<IQTKEarthBackfillUnitCalcEDO>(GetCalcEDO(unit, true));
    const RecordRef backfill = edo ? edo->GetBackfillRecord() : nullptr;
    return backfill ? RefCast<TBackfill>(GetCalcEDO(backfill.get(), true)) : nullptr;
}

// The prismoid of a layer whose top and bottom are level: its sections come
// from the backfill (heights above the backfill's bottom elevation).
void WriteUnitPrismoid(IRDXRecord* record, const TVRMPolyhedron3d& solid, double backfillBottom,
                       const TSectionArea& section)
{
    const TVRMBox3d box = solid.GetBox();
    const double zb = box.min.z;
    const double zt = box.max.z;
    if (!GreaterThan(zt, zb))
        return;
    // Upward faces must lie at the top and downward faces at the bottom. In a layer from 0 to
    // 1000, a level upward face at 500 is a step where the section jumps, and three sections
    // cannot describe that. Inclined and vertical faces pass here and are judged only through the
    // volume comparison.
    for (const TVRMFace3d& face : solid.GetFaces()) {
        const double nz = face.GetNormal().z;
        const double z = face.GetPlane().GetBasePoint().z;
        if ((SameValue(nz, 1.0) && !SameValue(z, zt)) || (SameValue(nz, -1.0) && !SameValue(z, zb)))
            return;
    }
    // Elevations become heights above the backfill's bottom: a layer from -2000 to -1500 over a
    // bottom at -3000 asks for the sections at 1000, 1500 and, for the middle, 1250.
    const double b = ExprArea(section(zb - backfillBottom));
    const double t = ExprArea(section(zt - backfillBottom));
    // The middle section is measured at half height, not averaged from the other two. For a square
    // growing from side 2 to side 4 the areas are 4, 9 and 16, so the volume is (4+16+4*9)*d/6 =
    // 9.33*d, while the mean of the ends would give 10*d.
    const double m = ExprArea(section((zb + zt) / 2 - backfillBottom));
    const double d = ExprLength(zt - zb);
    AddCheckedExprText(record, (b + t + 4 * m) * d / 6, ExprVolume(solid.GetVolume()), CQTKExprVolumeTolerance,
                       "(%g<底面积>+%g<顶面积>+%g<中截面面积>*4)*%g<深度>/6", {b, t, m, d});
}

// Pit and excavation backfills: the bottom outline widened by the slope widths.
void WritePitLikePrismoid(IRDXRecord* record, int type, const TVRMPolyhedron3d* solid)
{
    if (!solid || !GetExprElement(record, {type}))
        return;
    const Ref<IQTKPitBackfillCalcEDO> backfill = UnitBackfill<IQTKPitBackfillCalcEDO>(record);
    const TVRMMultiPolygon2d* bottom = backfill ? backfill->GetBottomPolygon() : nullptr;
    if (!bottom)
        return;
    // The lambda captures locals by reference, which holds because WriteUnitPrismoid calls it only
    // before returning and does not keep it.
    WriteUnitPrismoid(record, *solid, backfill->GetBottomElev(), [&](double height) {
        std::vector<double> widths;
        backfill->CalcSlopeWidths(widths, height);
        return GetOffsetPolygonArea(*bottom, widths);
    });
}

void WriteOriginalVolume(IRDXRecord* record, int type, const TVRMPolyhedron3d* solid, const char* format)
{
    if (!solid || !GetExprElement(record, {type}))
        return;
    // The figure is the volume itself, so there is nothing to compare it with; a volume that is
    // not positive leaves no text.
    const double v = ExprVolume(solid->GetVolume());
    if (GreaterThan(v, 0.0))
        AddExprText(record, Format(format, {v}));
}

}  // namespace

void BuildEarthBackfillUnitVolExpr(IRDXRecord* record, const TVRMMultiPolygon2d* bottomPolygon,
                                   const TVRMPolyhedron3d* solid)
{
    if (!solid || !GetExprElement(record, {CExcavatedUnitType, CDitchUnitType, CPitUnitType}))
        return;
    const double v = ExprVolume(solid->GetVolume());
    // Parts that are of another kind or not upright are skipped. The first remaining part decides
    // the outcome, because both branches below return whether or not their form fits.
    for (const TVRMExprInfo3dRecord& part : TVRMColumnInfoAnalyser::Analyse(*solid, true)) {
        if ((part.kind != 3 && part.kind != 4) || !SameValue(std::abs(part.orientation), 1.0))
            continue;
        const double h = ExprLength(part.thirdSize);
        if (part.kind == 3) {
            // The analyser's second size is the box's width, printed under 长度.
            if (IsExprConsistent(ExprVolume(part.firstSize * part.secondSize * part.thirdSize), v,
                                 CQTKExprVolumeTolerance))
                AddExprText(record, Format("%g<长度>*%g<宽度>*%g<挖土深度>",
                                           {ExprLength(part.secondSize), ExprLength(part.firstSize), h}));
            return;
        }
        // Without a polygon the area is 0, so the comparison sets a zero product against the
        // solid's volume.
        const double area = bottomPolygon ? bottomPolygon->Area() : 0.0;
        if (!IsExprConsistent(ExprVolume(part.thirdSize * area), v, CQTKExprVolumeTolerance))
            return;
        // The outline's own formula is preferred, bracketed because it is multiplied by the depth;
        // if the polygon cannot be put into a formula, its area is printed as one figure.
        std::string formula;
        if (bottomPolygon && TVRMPoly2dAnalyser::ParseMultiPolygonToString(*bottomPolygon, formula, 3))
            AddExprText(record, Format("(%s)*%g<挖土深度>", {formula, h}));
        else
            AddExprText(record, Format("%g<底面积>*%g<挖土深度>", {ExprArea(area), h}));
        return;
    }
}

void BuildExcavatedBackfillUnitPrismoidExpr(IRDXRecord* record, const TVRMPolyhedron3d* solid)
{
    WritePitLikePrismoid(record, CExcavatedUnitType, solid);
}

void BuildPitBackfillUnitPrismoidExpr(IRDXRecord* record, const TVRMPolyhedron3d* solid)
{
    WritePitLikePrismoid(record, CPitUnitType, solid);
}

void BuildDitchBackfillUnitPrismoidExpr(IRDXRecord* record, const TVRMPolyhedron3d* solid)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {CDitchUnitType});
    if (!solid || !drawObj)
        return;
    const Ref<IQTKDitchBackfillCalcEDO> backfill = UnitBackfill<IQTKDitchBackfillCalcEDO>(record);
    IRDXRecord* parent = drawObj->GetParentRecord();
    const auto* parentObj = parent ? FastCast<const IQTKElementDrawObj>(parent->GetObject()) : nullptr;
    if (!backfill || !parentObj)
        return;
    // Both sides switch together, so a section never pairs a working face line with a plain ditch
    // line.
    const bool workingFace = backfill->HasWorkingFace();
    const TVRMCustomLine2d* left = workingFace ? backfill->GetLeftWorkingFaceLine() : backfill->GetLeftLine();
    const TVRMCustomLine2d* right = workingFace ? backfill->GetRightWorkingFaceLine() : backfill->GetRightLine();
    // A ditch without length has no sections to state.
    if (!left || !right || !GreaterThan(left->Length(), 0.0) || !GreaterThan(right->Length(), 0.0))
        return;
    // The slope factors are read from the parent element's properties, not from the backfill EDO.
    // With a left factor of 0.5, the section at height 1000 offsets the left line by 500, and the
    // right line moves by its own factor.
    const double leftFactor = parentObj->GetPropValues()->GetFloat("LeftSlopeFactor");
    const double rightFactor = parentObj->GetPropValues()->GetFloat("RightSlopeFactor");
    WriteUnitPrismoid(record, *solid, backfill->GetBottomElev(), [&](double height) {
        return BuildOffsetBandPolygon(*left, *right, height * leftFactor, height * rightFactor).Area();
    });
}

void BuildExcavatedBackfillUnitOriginalVolExpr(IRDXRecord* record, const TVRMPolyhedron3d* solid)
{
    WriteOriginalVolume(record, CExcavatedUnitType, solid, "%g<原始大开挖灰土回填体积>");
}

void BuildDitchBackfillUnitOriginalVolExpr(IRDXRecord* record, const TVRMPolyhedron3d* solid)
{
    WriteOriginalVolume(record, CDitchUnitType, solid, "%g<原始基槽灰土回填体积>");
}

void BuildRoomBackfillAreaExpr(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetExprElement(record, {CRoomBackfillType});
    if (!drawObj || !drawObj->GetShape())
        return;
    std::string formula;
    // There is no fallback to a plain area here: a polygon that cannot be put into a formula
    // leaves the record without text.
    if (TVRMPoly2dAnalyser::ParseMultiPolygonToString(drawObj->GetShape()->GetPolygon(), formula, 3))
        AddExprText(record, formula);
}
