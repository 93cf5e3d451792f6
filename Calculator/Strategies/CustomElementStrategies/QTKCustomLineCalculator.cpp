/*
 * Measures custom lines: net length, section area and net volume. The length rule splits on
 * whether the bottom is level. A level line gathers the plan regions of the deducting elements in
 * a 2D calculator, while a sloping one subtracts solids from a 3D line drawn along its top. Both
 * paths get their deducting elements from ForEachDeductingCustomElement, then apply their own
 * geometric test, since an element that touches the line without interrupting it must not shorten
 * it.
 */
#include "Calculator/Strategies/CustomElementStrategies/QTKCustomLineCalculator.h"

#include <memory>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKCustomElementCalcEDOIntf.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Strategies/CustomElementStrategies/QTKCustomElementCalcCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKDeductPolyhedronLines.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronLines3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// A sloping line's cutting solids reach this far beyond its box.
constexpr double CCutMargin = 1000.0;

Ref<IQTKCustomLineCalcEDO> LineOf(IRDXRecord* record)
{
    return record ? RefCast<IQTKCustomLineCalcEDO>(GetCalcEDO(record, true)) : nullptr;
}

const IPropValues* PropsOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? drawObj->GetPropValues() : nullptr;
}

// True when some stretch of the line lies in the outline, found by collecting the pieces of their
// intersection. A missing line crosses nothing.
bool CrossesLine(const TVRMMultiPolygon2d& outline, const TVRMCustomLine2d* line)
{
    if (!line)
        return false;
    std::vector<TVRMCustomLine2d> pieces;
    TVRMIntersectFunc2d::Intersect(*line, outline, pieces, CVRMEpsilon);
    return !pieces.empty();
}

TVRMBox3d SolidBoxOf(IRDXRecord* record)
{
    const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(record);
    return solid ? solid->GetBox() : TVRMBox3d();
}

// The two solids' height ranges overlap.
bool AreSolidBoxesLevelOverlapping(IRDXRecord* a, IRDXRecord* b)
{
    const TVRMBox3d boxA = SolidBoxOf(a), boxB = SolidBoxOf(b);
    // Strict comparison on both sides: a line from 0 to 500 and one from 500 to 900 just touch and
    // do not overlap.
    return LessThan(boxA.min.z, boxB.max.z) && LessThan(boxB.min.z, boxA.max.z);
}

// A point or face element spanning the line's height (from at or below its
// bottom to at or above its top) across both side lines.
bool SpansLevelLine(IRDXRecord* other, int type, double bottom, double top, IQTKCustomLineCalcEDO& line)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(other);
    const IQTKShape* shape = drawObj ? drawObj->GetShape() : nullptr;
    if (!shape)
        return false;
    double otherBottom = 0.0, otherTop = 0.0;
    // The two kinds state their heights differently. A point shape carries both elevations, while
    // a face gives its top and thickness, so a top of 3000 and a thickness of 120 put its bottom
    // at 2880.
    if (type == CQTKCustomPointType) {
        const auto* point = FastCast<const IQTKPointShape>(shape);
        if (!point)
            return false;
        otherBottom = point->GetBottomElev();
        otherTop = point->GetTopElev();
    } else {
        otherTop = EdoPropValueFloat(drawObj->GetPropValues(), "TopElev", 0.0);
        otherBottom = otherTop - EdoPropValueFloat(drawObj->GetPropValues(), "Thickness", 0.0);
    }
    // For a line from 2400 to 3000, a point from 0 to 3000 passes but one from 0 to 2800 does not,
    // as part of the line runs on above it. Both side lines must be crossed too, so an element
    // that bites into one side leaves the length alone.
    return LessEqualThan(otherBottom, bottom) && GreaterEqualThan(otherTop, top) &&
           CrossesLine(shape->GetOutline(), line.GetLeftLine()) &&
           CrossesLine(shape->GetOutline(), line.GetRightLine());
}

double LevelLineLength(IRDXRecord* subject, IQTKCustomLineCalcEDO& line, const IQTKLineShape& shape)
{
    const std::shared_ptr<TQTKLinearCalc2d> calc = line.GetLengthCalc();
    if (!calc)
        return 0.0;
    // The start point's elevations serve for the whole line, which holds because the caller has
    // found the bottom level.
    const double bottom = shape.GetStartPtBottomElev(), top = shape.GetStartPtTopElev();
    ForEachDeductingCustomElement(subject, [&](IRDXRecord* other, int type) {
        if (type == CQTKCustomLineType) {
            // The plan band below knows nothing of height, so lines that pass above or below one
            // another have to be dropped first.
            if (!AreSolidBoxesLevelOverlapping(subject, other))
                return;
            const Ref<IQTKCustomLineCalcEDO> otherLine = LineOf(other);
            const TVRMCustomLine2d* mid = otherLine ? otherLine->GetMidLine() : nullptr;
            if (!mid)
                return;
            // The band the other line covers, centred on its middle line.
            const double width = EdoPropValueFloat(PropsOf(other), "SectionWidth", 0.0);
            TVRMMultiPolygon2d band;
            // Half the width goes to each side of the middle line: a section width of 300 gives
            // 150 left and 150 right.
            band.Add(TVRMPolygon2d::CreateBand(*mid, width / 2.0, width / 2.0));
            calc->Append(band, other->GetID(), other, true, CVRMEpsilon);
            return;
        }
        if (!SpansLevelLine(other, type, bottom, top, line))
            return;
        // The element's whole plan outline is handed over; the calculator works out how much of
        // the line it covers.
        calc->Append(ShapeOf(GetRecordDrawObj(other)).GetOutline(), other->GetID(), other, true, CVRMEpsilon);
    });
    // The rate stays 1 unless the calculation object supplies its own. It scales the net length,
    // after the deductions.
    double rate = 1.0;
    if (const auto withRate = RefCast<IQTKHasSectionInfoWithLengthRateCalcEDO>(GetCalcEDO(subject, true)))
        rate = withRate->GetLengthRate();
    return calc->GetNullLength() * rate;
}

// The solid cuts the line's solid through: what is left is lower, higher or in pieces.
bool IsSolidCuttingLine(const TVRMPolyhedron3d& own, const TVRMPolyhedron3d& solid)
{
    // The subtraction works on a copy, so the line's own solid stays intact for the elements
    // tested after this one.
    TVRMPolyhedron3d rest = own;
    if (!TVRMNewPolyBooleanOperator::BooleanOperate(rest, solid, CVRMBoolSubtract))
        return false;
    // A notch in the side leaves the same height range and one piece, so it does not count. Taking
    // the top 100 off a solid from 2400 to 3000 moves its top to 2900 and does.
    const TVRMBox3d before = own.GetBox(), after = rest.GetBox();
    if (!SameValue(before.min.z, after.min.z) || !SameValue(before.max.z, after.max.z))
        return true;
    return rest.DivideUp().size() > 1;
}

double SlopedLineLength(IRDXRecord* subject, IQTKCustomLineCalcEDO& line, const IQTKLineShape& shape)
{
    const TVRMCustomLine2d* mid = line.GetMidLine();
    if (!mid)
        return 0.0;
    auto lines = std::make_unique<TVRMPolyhedronLines3d>();
    lines->AddLine(*mid, shape.GetStartPtTopElev(), shape.GetEndPtTopElev());
    // The line runs along the top elevations from start to end, so its length is the true sloping
    // length and not the plan length.
    TQTKDeductPolyhedronLines calc(std::move(lines), true, 1.0);
    const std::shared_ptr<const TVRMPolyhedron3d> own = HoldOriginalSolid(subject);
    ForEachDeductingCustomElement(subject, [&](IRDXRecord* other, int type) {
        if (type == CQTKCustomLineType) {
            const Ref<IQTKCustomLineCalcEDO> otherLine = LineOf(other);
            // Without the subject's own solid there is no height range to build the cutter from,
            // so related lines deduct nothing, and the same holds for the solids further down.
            if (!own || !otherLine || !otherLine->GetLeftLine() || !otherLine->GetRightLine())
                return;
            const std::unique_ptr<TVRMMultiPolygon2d> plan =
                CreateMultiPolygonFromLines(*otherLine->GetLeftLine(), *otherLine->GetRightLine());
            const TVRMBox3d box = own->GetBox();
            if (!plan || plan->IsEmpty())
                return;
            // The other line's plan strip is raised into an upright prism that overshoots the
            // subject by the margin at both ends. For a box from 0 to 500 it starts at -1000 and
            // is 2500 high, ending at 1500, so it cuts right through whatever the slope.
            const std::unique_ptr<TVRMPolyhedron3d> prism =
                TVRMPolyhedron3d::CreatePrism(*plan, box.min.z - CCutMargin, box.max.z - box.min.z + 2.0 * CCutMargin);
            calc.Subtract(*prism, true, other);
            return;
        }
        const std::shared_ptr<const TVRMPolyhedron3d> solid = HoldOriginalSolid(other);
        // The other element's real solid is subtracted, but not before it has been shown to cut
        // the line through.
        if (own && solid && IsSolidCuttingLine(*own, *solid))
            calc.Subtract(*solid, true, other);
    });
    return calc.GetLength();
}

}  // namespace

double TQTKCustomLineLength::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                       const TableSourceRef&)
{
    const Ref<IQTKCustomLineCalcEDO> line = LineOf(subject.get());
    if (!line)
        return 0.0;
    const IQTKLineShape* shape = GetDrawObjLineShape(line->GetElementDrawObj());
    if (!shape)
        RaiseShapeLacking(line->GetElementDrawObj(), "line shape");
    // The bottom elevations at the two ends decide, within the tolerance of SameValue; the top is
    // not looked at.
    if (SameValue(shape->GetStartPtBottomElev(), shape->GetEndPtBottomElev()))
        return LevelLineLength(subject.get(), *line, *shape);
    return SlopedLineLength(subject.get(), *line, *shape);
}

double TQTKCustomLineSectionArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                            const TableSourceRef&)
{
    // The section comes from the shape's polygon and is gross: no related element is taken off.
    const IQTKShape* shape = CustomElementShapeOf(subject.get());
    return shape ? shape->GetPolygon().Area() : 0.0;
}

double TQTKCustomLineVol::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                    const TableSourceRef&)
{
    const Ref<IQTKCustomLineCalcEDO> line = LineOf(subject.get());
    // The calculator is passed on unchecked, as CustomElementNetVolume answers 0 for a null one.
    return line ? CustomElementNetVolume(subject.get(), line->GetVolumeSolidCalc().get()) : 0.0;
}

void RegisterCustomLineRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKCustomLineLength);
    QTK_REGISTER(registry, TQTKCustomLineSectionArea);
    QTK_REGISTER(registry, TQTKCustomLineVol);
}
