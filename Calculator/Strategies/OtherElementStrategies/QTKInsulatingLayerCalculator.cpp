/*
 * Works out the quantities of insulating layers: line lengths, height, sizes of a host column,
 * what openings, columns, beams and balconies take from the layer's area, and what reveals, piers,
 * columns and beams add. The deduction rules cut the shell calculator that the layer itself hands
 * out, while the adding rules measure lengths or build shells of their own. The line mode is state
 * kept on the layer: the length rules set it, and many other rules read it. In mode 0 the layer is
 * measured on its middle, so neighbouring solids are grown by half the depth to reach it. Faces of
 * columns and beams outside the wall are kept in lists on the layer and reused.
 */
#include "Calculator/Strategies/OtherElementStrategies/QTKInsulatingLayerCalculator.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Calculator/Common/QTKBalconyAndSwingWinCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonOpeningMeasures.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorCommonPlanLine.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorCommonThickness.h"
#include "Calculator/Common/QTKCalculatorExprCommon.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKExtendableCalcEDOIntf.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKFinishColumnOutLines.h"
#include "Calculator/Common/QTKFinishPolyAndShellBuilder.h"
#include "Calculator/Common/QTKInsulatingLayerCalcEDOIntf.h"
#include "Calculator/Common/QTKInsulatingLayerHeight.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Common/QTKWallHollowCalcEDOIntf.h"
#include "Calculator/Strategies/Common/QTKFamilyEDO.h"
#include "Calculator/Strategies/Common/QTKSizeLimit.h"
#include "Calculator/Strategies/Common/QTKStrategiesCommon.h"
#include "Calculator/Strategies/FinishStrategies/QTKCalcOutWallShell.h"
#include "Calculator/Strategies/FinishStrategies/QTKColumnOutLines.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishCalcCommon.h"
#include "Calculator/Strategies/FinishStrategies/QTKFinishElevRelation.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/Interface.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Used for lengths, levels and areas alike, so a change here affects all of these comparisons.
constexpr double CLengthTol = 0.0010123456789;
constexpr double CParallelTol = 0.002;
// Element type codes. The same codes also appear as plain numbers in the type sets and deduction
// steps below, such as 19 and 27, and have to stay equal to these.
constexpr int CPierType = 3;
constexpr int CAlcoveType = 13;
constexpr int CSlabType = 19;
constexpr int CSlabType20 = 20;
constexpr int CBeamType = 15;
constexpr int CColumnCapType = 27;
constexpr int CBalconyType = 66;
constexpr int CInsulatingLayerType = 68;
constexpr int CParapetType = 69;
// Superposition kind sets: the layer keeps the faces it shares (1), gives them up (3).
constexpr int CKeepShared = 1;
constexpr int CGiveShared = 3;
// Section edge kinds of a beam's faces: all five.
constexpr int CAllBeamEdges = 31;

// The layer's element object; an element that is no insulating layer fails naming it.
Ref<IQTKInsulatingLayerCalcEDO> LayerOf(IRDXRecord* record)
{
    QTK_ASSERT(record != nullptr);
    Ref<IQTKInsulatingLayerCalcEDO> layer = GetFamilyEDO<IQTKInsulatingLayerCalcEDO>(record, "insulating layer");
    // Every measure of the layer runs along its line: one given only by a
    // solid fails naming it.
    if (!GetMeasuredLineShape(record))
        RaiseShapeLacking(GetRecordDrawObj(record), "line shape");
    return layer;
}

// An opening is measured by its outline on its wall: one given only by a
// solid fails naming it.
void RequireOpeningShape(IRDXRecord* opening)
{
    if (!GetMeasuredShape(opening))
        RaiseShapeLacking(GetRecordDrawObj(opening), "shape");
}

// Types 0 and 1 are the same pair that the wall deductions ask for. A parapet is tested separately
// because the axis line rule treats it differently.
bool IsWallHost(int hostType)
{
    return hostType == 0 || hostType == 1;
}

bool IsWallOrParapetHost(int hostType)
{
    return IsWallHost(hostType) || hostType == CParapetType;
}

bool IsColumnHost(int hostType)
{
    return hostType == 25 || hostType == 26;
}

// Null when there is no draw object as well as when there is no parent, so callers have to test
// the result before comparing IDs.
IRDXRecord* ParentOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? drawObj->GetParentRecord() : nullptr;
}

// Fails on a missing line shape instead of giving null, which is why it can return a reference.
// That reference points into the record's shape and must not be kept longer than the record.
const IQTKLineShape& LineShapeOf(IRDXRecord* record)
{
    const IQTKLineShape* shape = GetMeasuredLineShape(record);
    if (!shape)
        RaiseShapeLacking(GetRecordDrawObj(record), "line shape");
    return *shape;
}

// Where a point element (a column) stands.
TVRMPoint2d InsertPointOf(IRDXRecord* record)
{
    const auto* point = FastCast<const IQTKPointShape>(&ShapeOf(GetRecordDrawObj(record)));
    if (!point)
        RaiseShapeLacking(GetRecordDrawObj(record), "point shape");
    return point->GetInsertPt();
}

// The host column of a layer on a column; nil on any other host.
RecordRef HostColumnOf(IQTKInsulatingLayerCalcEDO& layer)
{
    return IsColumnHost(layer.GetHostElementType()) ? layer.GetHostRecord() : RecordRef();
}

// The object's solid grown to the layer's middle (toward the layer's side of
// its host); nil when it cannot be grown.
Ref<IQTKPolyhedron3dIntf> ExtendedSolidOf(IRDXRecord* object, IQTKInsulatingLayerCalcEDO& layer, double distance)
{
    // Elements that do not support growing give null here, and the callers then take nothing from
    // the area.
    const auto extendable = RefCast<IQTKExtendableCalcEdo>(GetCalcEDO(object, true));
    if (!extendable)
        return nullptr;
    const RecordRef host = layer.GetHostRecord();
    Ref<IQTKPolyhedron3dIntf> grown = extendable->GetExtendedPolyhedron(host.get(), layer.IsOnHostLeftSide(), distance);
    // A wrapper without a polyhedron counts as a failure too, so callers can use GetPolyhedron
    // once the reference itself is set.
    return grown && grown->GetPolyhedron() ? grown : nullptr;
}

// Cuts the layer's own area calculator and passes on the result of that Subtract. A layer without
// such a calculator gives 0.
double SubtractFromArea(IQTKInsulatingLayerCalcEDO& layer, const TVRMPolyhedron3d& solid, IRDXRecord* object, int kinds)
{
    const std::shared_ptr<TQTKShellCalc3d> area = layer.GetAreaShellCalc();
    return area ? area->Subtract(solid, object, kinds, nullptr, true, true) : 0.0;
}

double SubtractOriginalFromArea(IQTKInsulatingLayerCalcEDO& layer, IRDXRecord* object, int kinds)
{
    const auto solid = HoldOriginalSolid(object);
    return solid ? SubtractFromArea(layer, *solid, object, kinds) : 0.0;
}

// The wall's side of a line along the host: the side of it where the host's
// middle lies (0 when the host has no line shape).
int HostSideOf(IQTKInsulatingLayerCalcEDO& layer, const TVRMCustomLine2d& line)
{
    const RecordRef host = layer.GetHostRecord();
    const IQTKLineShape* shape = host ? GetMeasuredLineShape(host.get()) : nullptr;
    if (!shape)
        return 0;
    // The axis need not run in the middle of the host, so it is moved by half the width less its
    // offset. A host 200 wide with an axis offset of 50 is moved by 50, and with an offset of 100
    // it stays.
    const TVRMCustomLine2d middle =
        TVRMOffsetFunc2d::Offset(shape->GetLine(), shape->GetWidth() / 2 - shape->GetAxisOffset());
    // The side number is later used as a bit position by BuildPierSideArea, where 0 stands for no
    // usable side.
    return TVRMPositionFunc2d::PointSegSide(middle.MiddlePoint(), line, CLengthTol);
}

// Other insulating layers of the layer, by their half-thickness solids, both kinds.
void SubtractOtherLayers(IRDXRecord* layer, TQTKShellCalc3d& calc, double onSwitch)
{
    // The value acts purely as a switch and its size does not matter: the pier rule passes the
    // half depth, the beam rule passes 1 or 0.
    if (SameValue(onSwitch, 0.0, CLengthTol))
        return;
    TRecordList layers;
    GetCalcEDO(layer, true)->GetRelatedByType(CInsulatingLayerType, &layers);
    for (const RecordRef& other : layers) {
        // Related elements that are not attached to a wall face, or have no half block, are
        // skipped.
        const auto attached = RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(other.get(), true));
        const Ref<IQTKPolyhedron3dIntf> half = attached ? attached->GetHalfBlockPolyhedron() : nullptr;
        if (half && half->GetPolyhedron())
            calc.Subtract(*half->GetPolyhedron(), other.get(), CGiveShared, nullptr, true, true);
    }
}

// The walls and insulating walls related to the element, kind set 1.
void SubtractRelatedWalls(IRDXRecord* element, TQTKShellCalc3d& calc)
{
    SubtractRelatedByTypes(element, calc, MakeElementTypeSet({0, 1}), CKeepShared, true);
}

// Runs the steps on the calculator; each step that takes area adds a row
// (the element type it stands for, the area taken).
struct TDeductStep {
    int elementType;
    std::function<void(TQTKShellCalc3d&)> run;
};

// Each step is charged with the drop in area since the step before it. Areas of 10, 8, 8 and 7
// give a row of 2 for the first step, none for the second and 1 for the third. Where two steps
// would take the same piece, the earlier one gets it, so the order of the steps decides what the
// rows say.
std::vector<TQTKOutWallFaceDeduct> RunDeductSteps(TQTKShellCalc3d& calc, const std::vector<TDeductStep>& steps)
{
    std::vector<TQTKOutWallFaceDeduct> rows;
    double before = calc.GetArea();
    for (const TDeductStep& step : steps) {
        step.run(calc);
        const double after = calc.GetArea();
        if (GreaterThan(before - after, 0.0, CLengthTol))
            rows.push_back({static_cast<double>(step.elementType), before - after});
        // Carried forward even when no row was added, so a tiny loss is not charged to the next
        // step.
        before = after;
    }
    return rows;
}

// Vertical faces on the segments from Bottom to Top, each facing away from
// the ring it was cut from (CCW: to the right of the ring's edges).
std::unique_ptr<TVRMPolyhedronShell3d> PierFaces(const std::vector<TVRMCustomLine2d>& segs, const TVRMPolygon2d& ring,
                                                 double bottom, double top)
{
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    // The side that faces outward depends on the direction of the ring, so the flag for AddFace is
    // taken from the ring and not from the single segments.
    const bool ccw = !ring.IsClockwise();
    for (const TVRMCustomLine2d& seg : segs)
        shell->AddFace(seg, !ccw, bottom, top, bottom, top);
    return shell;
}

// Stands faces on the pier's edges that project beyond the layer's line, over the height range the
// layer has at the pier, and then takes off whatever covers them. Returns 0 as soon as the host,
// the height range, the outline or the host's side gives nothing to build on.
double BuildPierSideArea(IRDXRecord* layerRecord, IRDXRecord* pier, const TableSourceRef& business,
                         const TableSourceRef& ruleContext)
{
    if (!IsHostWallOrParapet(layerRecord))
        return 0.0;
    const Ref<IQTKInsulatingLayerCalcEDO> layer = LayerOf(layerRecord);
    const bool middle = layer->GetLineMode() == 0;
    double top = 0.0, bottom = 0.0;
    // Fills top first and bottom second, the reverse of the order in which PierFaces takes them.
    TQTKAddColumnSide().GetFinishElevRangeAt(layerRecord, pier, LineShapeOf(layerRecord).GetLine(), middle, top, bottom,
                                             business, ruleContext);
    if (!GreaterThan(top, bottom, CLengthTol))
        return 0.0;
    // The line and the half depth both follow the line mode. In mode 0 the line is the layer's
    // middle and the outline is offset to match, otherwise d is 0.
    const TVRMCustomLine2d line = GetAttachedFaceLine(layerRecord, middle);
    const double d = GetLayerHalfDepth(layerRecord);
    // Becomes part of the mask for cutting the edges: a side of 2 gives 1 | 4 = 5, with bit 0
    // standing for edges on the line.
    const int hostSide = HostSideOf(*layer, line);
    const auto outline = GetOffsetOutline(pier, layer->GetHostSideLine(), layer->IsOnHostLeftSide(), d);
    // Without a known host side there is no telling which edges project from the wall, so nothing
    // is measured.
    if (!outline || outline->IsEmpty() || hostSide == 0)
        return 0.0;
    const TVRMPolygon2d& ring = outline->GetItems(0);
    // The pier's edges beyond the line: what lies on the line (the cut across
    // the pier among it: the layer itself runs there) or on the wall's side goes.
    const std::vector<TVRMCustomLine2d> edges =
        FilterSegsNotOnLine(TVRMMiscFunc2d::CutEdges(ring, line, 1 | (1 << hostSide), CLengthTol), line);
    // The calculator gets its own copy of the pier's solid, or null when the pier has none.
    const auto solid = HoldOriginalSolid(pier);
    TQTKShellCalc3d calc(PierFaces(edges, ring, bottom, top), RecordRef(layerRecord),
                         solid ? std::make_unique<TVRMPolyhedron3d>(*solid) : nullptr, 1.0);
    // Passing d as the switch means that other layers are taken just when this one is measured on
    // its middle. The next call applies the same condition through d != 0.0.
    SubtractOtherLayers(layerRecord, calc, d);
    SubtractIntersectingLineEnts(layerRecord, pier, calc, d != 0.0, CKeepShared, true);
    // From here on the relatives of the pier are taken, not those of the layer, because the faces
    // being measured belong to the pier.
    SubtractRelatedWalls(pier, calc);
    SubtractRelatedByTypes(pier, calc, MakeElementTypeSet({19, 20, 21, 64, 65, 69}), CKeepShared, true);
    SubtractExtendableRelatives(pier, layerRecord, calc, d, true);
    return calc.GetArea();
}

// The column's faces beyond the layer: its out-lines at the layer, built
// into the layer's container on first use.
std::unique_ptr<TQTKOutLinesIterator> ColumnOutLinesAt(IQTKInsulatingLayerCalcEDO& layer, IRDXRecord* layerRecord,
                                                       IRDXRecord* column)
{
    TQTKOutFinishLinesContainer* container = layer.GetColumnOutLines();
    // BuildOutLines is called for its effect on the container: it has to leave an entry under the
    // column's ID, which the lookup below then reads.
    if (!container->HasKey(column->GetID()))
        TQTKColumnOutLinesCalculator::BuildOutLines(column, layerRecord, layer.GetLineMode() == 0);
    return container->GetByKey(column->GetID());
}

}  // namespace

// Gives 0 in each line mode other than 0. Callers rely on this both as the distance to grow a
// solid and as a test for the middle line.
double GetLayerHalfDepth(IRDXRecord* layer)
{
    return LayerOf(layer)->GetLineMode() == 0 ? GetHalfThicknessWithLayer(layer, true) : 0.0;
}

// ---------------------------------------------------------------------------
// Dimensions

double TQTKInsulatingLayerLineLength::Calculate(const RecordRef& subject, const RecordRef& /*object*/,
                                                const TableSourceRef& /*business*/,
                                                const TableSourceRef& /*ruleContext*/)
{
    const Ref<IQTKInsulatingLayerCalcEDO> layer = LayerOf(subject.get());
    // LineModeOn is the hook by which the length rules differ. No value means that the host has no
    // such line, and then the layer's own line is measured.
    if (const std::optional<int> mode = LineModeOn(layer->GetHostElementType())) {
        // Must come before GetCalcSegList, which is read for the mode just set. The mode stays on
        // the layer after this rule returns and is seen by the rules that read it.
        layer->SetLineMode(*mode);
        return layer->GetCalcSegList()->GetTotalLength();
    }
    return LineShapeOf(subject.get()).GetLine().Length();
}

// Mode 0 measures along the middle of the layer.
std::optional<int> TQTKInsulatingLayerMidlineLength::LineModeOn(int hostType) const
{
    return IsWallOrParapetHost(hostType) ? std::optional<int>(0) : std::nullopt;
}

// Mode 1 measures along the side line of the host.
std::optional<int> TQTKInsulatingLayerHostSidelineLength::LineModeOn(int hostType) const
{
    return IsWallOrParapetHost(hostType) ? std::optional<int>(1) : std::nullopt;
}

std::optional<int> TQTKInsulatingLayerHostAxisLineLength::LineModeOn(int hostType) const
{
    // Mode 2 measures along the axis of a wall. A parapet falls back to mode 1, its side line.
    if (IsWallHost(hostType))
        return 2;
    return hostType == CParapetType ? std::optional<int>(1) : std::nullopt;
}

// Averages the heights at the two ends of the layer's line. Tops of 3000 and 3400 over bottoms at
// 0 give 6400 / 2 = 3200. Levels between the ends are not sampled.
double TQTKInsulatingLayerHeight::Calculate(const RecordRef& subject, const RecordRef& /*object*/,
                                            const TableSourceRef& /*business*/, const TableSourceRef& ruleContext)
{
    const Ref<IQTKInsulatingLayerCalcEDO> layer = LayerOf(subject.get());
    if (!IsWallOrParapetHost(layer->GetHostElementType()))
        return 0.0;
    const std::shared_ptr<const TVRMSeg2dList> segs = layer->GetCalcSegList();
    // Guards front and back below, which need at least one segment. A line of no length also
    // counts as having no height.
    if (!segs || segs->Items().empty() || IsZero(segs->GetTotalLength(), CLengthTol))
        return 0.0;
    const TInsulatingLayerHeight height(subject.get(), layer.get(), ruleContext);
    const TVRMPoint2d start = segs->Items().front().StartPt();
    const TVRMPoint2d end = segs->Items().back().EndPt();
    return (height.GetTopElevAt(start) + height.GetTopElevAt(end) - height.GetBottomElevAt(start) -
            height.GetBottomElevAt(end)) /
           2;
}

// PropertyName is the hook: a derived rule just names the property to read.
double TQTKInsulatingLayerPropertyValue::Calculate(const RecordRef& subject, const RecordRef& /*object*/,
                                                   const TableSourceRef& /*business*/,
                                                   const TableSourceRef& /*ruleContext*/)
{
    return GetRecordPropFloat(subject.get(), PropertyName());
}

double TQTKInsulatingLayerHostColumnPerimeter::Calculate(const RecordRef& subject, const RecordRef& /*object*/,
                                                         const TableSourceRef& /*business*/,
                                                         const TableSourceRef& /*ruleContext*/)
{
    // Gives an empty reference when the host is not a column, and the rule then returns 0.
    const RecordRef column = HostColumnOf(*LayerOf(subject.get()));
    return column ? GetPointElementPerimeter(column.get()) : 0.0;
}

double TQTKInsulatingLayerHostColumnHeight::Calculate(const RecordRef& subject, const RecordRef& /*object*/,
                                                      const TableSourceRef& /*business*/,
                                                      const TableSourceRef& /*ruleContext*/)
{
    const RecordRef column = HostColumnOf(*LayerOf(subject.get()));
    if (!column)
        return 0.0;
    // ColumnHeight is the hook that separates the original height from the net height. The rest of
    // this method is the same for both.
    const double height = ColumnHeight(column.get());
    // The detail is built just for detail mode. The returned height does not depend on it.
    TQTKDeductDetailContainer* details = GIsDetailMode ? GetDeductDetailContainer() : nullptr;
    if (details) {
        // The column's faces up to that height, shown as the original quantity.
        const double bottom = GetRecordPropFloat(column.get(), "BottomElev");
        auto shell = std::make_unique<TVRMPolyhedronShell3d>();
        shell->AddFace(ShapeOf(GetRecordDrawObj(column.get())).GetOutline(), bottom, bottom + height, false);
        // The text has to be made before the shell is moved into the detail, because the shell
        // pointer is empty after that.
        const std::string text = MM2ToM2(shell->GetArea());
        // Taken as a local copy so that its code and description can be moved into the detail.
        TQTKCurrentQty qty = CurrentQtyOf(subject.get());
        auto detail = std::make_unique<TQTKShellDeductDetail>(subject, std::move(qty.code), std::move(qty.desc),
                                                              std::move(shell), nullptr, text);
        detail->SetIsOriginalQty(true);
        details->Add(std::move(detail));
    }
    return height;
}

double TQTKInsulatingLayerHostColumnOriginalHeight::ColumnHeight(IRDXRecord* column) const
{
    return GetRecordPropFloat(column, "TopElev") - GetRecordPropFloat(column, "BottomElev");
}

// Marks the stretches of the column's height that slabs and caps occupy and returns what is left
// uncovered. A column from 0 to 3000 with a 120 thick level slab whose top is at 3000 gives 2880.
double TQTKInsulatingLayerHostColumnNetHeight::ColumnHeight(IRDXRecord* column) const
{
    const double bottom = GetRecordPropFloat(column, "BottomElev");
    const double top = GetRecordPropFloat(column, "TopElev");
    TVRMNumericalCalc2d range(bottom, top, false);
    // Sloped slabs are measured at this one point, so the net height is the one at the column's
    // insertion point.
    const TVRMPoint2d at = InsertPointOf(column);
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(column, true);
    const int count = edo ? edo->GetRelatedCount() : 0;
    for (int i = 0; i < count; ++i) {
        const RecordRef related = edo->GetRelated(i);
        // A missing relative gets type -1, which matches no branch below, so it is passed over
        // without a separate test.
        const int type = related ? GetRecordElementTypeID(related.get()) : -1;
        const double thickness = related ? GetRecordPropFloat(related.get(), "Thickness") : 0.0;
        if (type == CSlabType) {
            // The slab's vertical thickness under its face at the column.
            const IQTKFaceShape& face = RequireFaceShape(GetRecordDrawObj(related.get()));
            // A face with elevation info can slope, so its level is taken at the column and its
            // thickness is scaled by the factor: 120 with a factor of 1.25 occupies 150. Without
            // that info the face is level and the factor is 1.
            const IQTKFaceElevInfo* info = face.GetFaceElevInfo();
            const double faceTop = info ? info->GetElevAt(at) : face.GetElev();
            const double factor = info ? info->GetThicknessFactor() : 1.0;
            range.Append(faceTop - thickness * factor, faceTop, related->GetID(), related.get(), CLengthTol);
        } else if (type == CSlabType20 || type == CColumnCapType) {
            // These types are read as level bodies with a top of their own, so no point or factor
            // is needed.
            const double capTop = GetRecordPropFloat(related.get(), "TopElev");
            range.Append(capTop - thickness, capTop, related->GetID(), related.get(), CLengthTol);
        }
    }
    return range.GetNullLength();
}

// ---------------------------------------------------------------------------
// Deductions and reveals

double TQTKInsulatingLayerAreaDeductByFact::Calculate(const RecordRef& subject, const RecordRef& object,
                                                      const TableSourceRef& /*business*/,
                                                      const TableSourceRef& /*ruleContext*/)
{
    // Takes an element from the layer's area by one of several solids: a pier in mode 0 by its
    // grown solid, an opening by its own or its cut solid, and the rest by their original solid.
    // The return value is what the subtraction reports.
    QTK_ASSERT(object);
    const Ref<IQTKInsulatingLayerCalcEDO> layer = LayerOf(subject.get());
    if (!IsWallOrParapetHost(layer->GetHostElementType()))
        return 0.0;
    // SizeLimit is a hook. With no limit this block is skipped, and with one the element must be
    // an opening on the same host wall with an outline above the limit.
    if (const std::optional<double> limit = SizeLimit()) {
        RequireOpeningShape(object.get());
        if (!IsHostWallOrParapet(subject.get()) || !IsOnSameHostWall(subject.get(), object.get()) ||
            !IsAboveSizeLimit(GetOpeningOutlineArea(object.get()), limit))
            return 0.0;
    }
    const int type = GetRecordElementTypeID(object.get());
    // Applies to mode 0 alone. In the other modes a pier goes on to the test for types outside 4
    // to 9 and is taken by its original solid.
    if (type == CPierType && layer->GetLineMode() == 0) {
        // A pier of the layer's own wall is taken up to the layer's middle.
        const IRDXRecord* pierHost = ParentOf(object.get());
        const IRDXRecord* layerHost = ParentOf(subject.get());
        // Both parents must exist and be the same record, because a pier on another wall has no
        // part in this layer.
        if (!pierHost || !layerHost || pierHost->GetID() != layerHost->GetID())
            return 0.0;
        const Ref<IQTKPolyhedron3dIntf> grown = ExtendedSolidOf(object.get(), *layer, GetLayerHalfDepth(subject.get()));
        return grown ? SubtractFromArea(*layer, *grown->GetPolyhedron(), object.get(), CKeepShared) : 0.0;
    }
    // Types 4 to 9 are handled as openings below. The others are taken as they stand, and the
    // layer keeps the faces it shares with them.
    if (type < 4 || type > 9)
        return SubtractOriginalFromArea(*layer, object.get(), CKeepShared);
    RequireOpeningShape(object.get());
    // An opening of the layer's wall: its void lies flush with the wall's
    // face; on the layer's middle, off the face, it reaches the layer as the
    // opening cuts through.
    if (!IsOnSameHostWall(subject.get(), object.get()))
        return 0.0;
    // Off the middle line the original solid is used, and the shared faces are given up as well
    // because the void ends flush with the wall's face.
    if (layer->GetLineMode() != 0)
        return SubtractOriginalFromArea(*layer, object.get(), CGiveShared);
    const auto opening = RefCast<IQTKWallHollowCalcEDO>(GetCalcEDO(object.get(), true));
    const TVRMPolyhedron3d* cut = opening ? opening->GetCutSolid() : nullptr;
    return cut ? SubtractFromArea(*layer, *cut, object.get(), CGiveShared) : 0.0;
}

double TQTKInsulatingLayerAreaDeductHollowByFrame::Calculate(const RecordRef& subject, const RecordRef& object,
                                                             const TableSourceRef& /*business*/,
                                                             const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(object);
    // Called for its checks alone, so that an unsuitable layer is reported before the opening is
    // looked at.
    LayerOf(subject.get());
    RequireOpeningShape(object.get());
    if (!IsHostWallOrParapet(subject.get()) || !IsOnSameHostWall(subject.get(), object.get()))
        return 0.0;
    // The cut solid is used here in each line mode, whereas the rule above uses it just in mode 0.
    const auto opening = RefCast<IQTKWallHollowCalcEDO>(GetCalcEDO(object.get(), true));
    const TVRMPolyhedron3d* cut = opening ? opening->GetCutSolid() : nullptr;
    return cut ? SubtractFromArea(*LayerOf(subject.get()), *cut, object.get(), CGiveShared) : 0.0;
}

// Measures a reveal as length times depth. The length comes from the RevealLength hook, so the
// variants with and without the bottom edge share the checks, the size limit and the depth.
double TQTKInsulatingLayerRevealRule::Calculate(const RecordRef& subject, const RecordRef& object,
                                                const TableSourceRef& /*business*/,
                                                const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(object);
    IRDXRecord* layerRecord = subject.get();
    IRDXRecord* opening = object.get();
    const Ref<IQTKInsulatingLayerCalcEDO> layer = LayerOf(layerRecord);
    RequireOpeningShape(opening);
    if (!IsHostWallOrParapet(layerRecord) || !IsOnSameHostWall(layerRecord, opening))
        return 0.0;
    // An opening that is not above the limit adds no reveal.
    if (const std::optional<double> limit = SizeLimit();
        limit && !IsAboveSizeLimit(GetOpeningOutlineArea(opening), limit))
        return 0.0;
    // No reveal where the balcony the opening belongs to covers the layer.
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(opening);
    if (const IQTKElementDrawObj* owner = drawObj ? drawObj->GetOwnerObject() : nullptr)
        if (owner->GetRecord() && IsOverlappingBalcony(layerRecord, owner->GetRecord()))
            return 0.0;
    // The depth to the frame grows by the layer's thickness, as the layer stands in front of the
    // wall: 100 plus 50 gives 150. An alcove keeps the plain depth, and a depth of 0 stays 0 so
    // that the rule returns 0 below.
    double depth = GetOpeningFrameDepth(layerRecord, opening);
    if (GetRecordElementTypeID(opening) != CAlcoveType && depth > 0.0)
        depth += GetRecordPropFloat(layerRecord, "Thickness");
    // The layer's face is handed on so that the length can be limited to it. It may be null, and
    // the hook has to cope with that.
    const Ref<IQTKSectionPoly> face = layer->GetFacePoly();
    const double length = RevealLength(opening, layerRecord, face ? face->GetPolygon() : nullptr);
    if (IsZero(length, CLengthTol) || IsZero(depth, CLengthTol))
        return 0.0;
    // The expression is written outside detail mode only. A length of 5400 and a depth of 150
    // return 810000 either way.
    if (!GIsDetailMode)
        AddAreaExprDetail(layerRecord, opening, depth, length, 1.0, true);
    return length * depth;
}

double TQTKAddHollowAddPerimeterSide::RevealLength(IRDXRecord* opening, IRDXRecord* layer,
                                                   const TVRMMultiPolygon2d* face) const
{
    return GetHollowSideLength(opening, layer, face);
}

double TQTKAddHollowAddWithoutBottomSide::RevealLength(IRDXRecord* opening, IRDXRecord* layer,
                                                       const TVRMMultiPolygon2d* face) const
{
    return GetOpeningEdgeLengthIn(opening, layer, face, false);
}

// Shared by the column and beam deductions, which supply IncludesParallelSide and IsDeducting. The
// element is taken by its original solid, or in mode 0 by a solid grown to the layer's middle.
double TQTKInsulatingLayerAreaDeductStanding::Calculate(const RecordRef& subject, const RecordRef& object,
                                                        const TableSourceRef& /*business*/,
                                                        const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(object);
    // Has three outcomes: no value switches the deduction off, true gives up the shared faces as
    // well, and false keeps them.
    const std::optional<bool> include = IncludesParallelSide();
    const Ref<IQTKInsulatingLayerCalcEDO> layer = LayerOf(subject.get());
    if (!include || !IsWallOrParapetHost(layer->GetHostElementType()) || !IsDeducting(subject.get(), object.get()))
        return 0.0;
    const int kinds = *include ? CGiveShared : CKeepShared;
    if (layer->GetLineMode() != 0)
        return SubtractOriginalFromArea(*layer, object.get(), kinds);
    // Without growing, the solid might end short of the middle of the layer and miss the surface
    // being measured.
    const Ref<IQTKPolyhedron3dIntf> grown = ExtendedSolidOf(object.get(), *layer, GetLayerHalfDepth(subject.get()));
    return grown ? SubtractFromArea(*layer, *grown->GetPolyhedron(), object.get(), kinds) : 0.0;
}

bool TQTKInsulatingLayerAreaDedcutBeam::IsDeducting(IRDXRecord* layer, IRDXRecord* beam) const
{
    // A parallel beam is judged by its elevation relation to the layer, and codes 0, 2 and 6 rule
    // it out. TQTKInsulatingLayerAreaOutWallBeamArea::BuildArea drops the same three codes, so the
    // two tests should be changed together. Other beams have to meet the layer in plan.
    if (IsLineEntsParallel(layer, beam)) {
        const int code = CalcLineElevRelation(layer, beam, false);
        return code != 0 && code != 2 && code != 6;
    }
    return IsLineEntAndLineEntInt(layer, beam, CLengthTol);
}

// Takes balconies and bay windows from the layer's area. Which ones count is decided by the
// element type and, for balconies, by the IsBalconyToDeduct hook.
double TQTKInsulatingLayerAreaDedcutBalcony::Calculate(const RecordRef& subject, const RecordRef& object,
                                                       const TableSourceRef& /*business*/,
                                                       const TableSourceRef& /*ruleContext*/)
{
    QTK_ASSERT(object);
    const Ref<IQTKInsulatingLayerCalcEDO> layer = LayerOf(subject.get());
    if (!IsWallOrParapetHost(layer->GetHostElementType()))
        return 0.0;
    const std::shared_ptr<TQTKShellCalc3d> area = layer->GetAreaShellCalc();
    // Only a balcony (or a bay window) has a body to take.
    if (!area || !RefCast<IQTKBalconyAndSwingWinCalcEDO>(GetCalcEDO(object.get(), true)))
        return 0.0;
    // A balcony proper has to lie outside the composite and pass the hook. The other kinds just
    // have to overlap the layer, and the hook is not asked about them.
    const bool deducts = GetRecordElementTypeID(object.get()) == CBalconyType
                             ? IsOutsideComposite(subject.get(), object.get()) && IsBalconyToDeduct(object.get())
                             : IsOverlappingBalcony(subject.get(), object.get());
    return deducts ? SubtractBalconyFromShell(*area, subject.get(), object.get()) : 0.0;
}

// This rule accepts the value 1 and the next one the value 0. The default of -1 matches neither,
// so a balcony without the field is not taken by either rule.
bool TQTKInsulatingLayerAreaDeductHalfCloseBalcony::IsBalconyToDeduct(IRDXRecord* balcony) const
{
    return FieldValueInteger(balcony, "BalconyIsClosed", -1) == 1;
}

bool TQTKInsulatingLayerAreaDeductCloseBalcony::IsBalconyToDeduct(IRDXRecord* balcony) const
{
    return FieldValueInteger(balcony, "BalconyIsClosed", -1) == 0;
}

// ---------------------------------------------------------------------------
// Piers, columns and beams standing out of the wall

double TQTKInsulatingLayerAreaAddExposePier::Calculate(const RecordRef& subject, const RecordRef& object,
                                                       const TableSourceRef& business,
                                                       const TableSourceRef& ruleContext)
{
    QTK_ASSERT(object);
    const Ref<IQTKInsulatingLayerCalcEDO> layer = LayerOf(subject.get());
    // The two defaults differ on purpose of the comparison: if both records lack the field, -1 and
    // -2 are unequal and the pier is not treated as belonging to the layer's wall.
    if (!IsWallOrParapetHost(layer->GetHostElementType()) ||
        FieldValueInteger(subject.get(), "EDOPID", -1) != FieldValueInteger(object.get(), "EDOPID", -2))
        return 0.0;
    return BuildPierSideArea(subject.get(), object.get(), business, ruleContext);
}

double TQTKInsulatingLayerOutWallArea::Calculate(const RecordRef& subject, const RecordRef& object,
                                                 const TableSourceRef& /*business*/,
                                                 const TableSourceRef& /*ruleContext*/)
{
    // Without a layer there is nothing to measure.
    const std::optional<bool> include = IncludesParallelSide();
    // IncludesParallelSide without a value switches the rule off, as it does for the deductions.
    if (!subject || !include)
        return 0.0;
    // Serves beams and columns alike. ElementType picks the list, and IsInRange, BuildArea and
    // WriteExpr do the work that differs. With an object the result covers that one element,
    // without one it is the sum over the related elements.
    const Ref<IQTKInsulatingLayerCalcEDO> layer = LayerOf(subject.get());
    const bool beams = ElementType() == CBeamType;
    TQTKOutWallFaceCalc* list = beams ? layer->GetOutWallBeamCalc() : layer->GetOutWallColumnCalc();
    // The list holds the faces of one variant.
    if ((beams ? layer->GetBeamCalcParallelSideMode() : layer->GetColumnCalcParallelSideMode()) != *include) {
        // ElementArea reuses what it finds in the list, so faces built for the other variant must
        // go before the new mode is stored, or their areas would be returned for this one.
        list->Clear();
        beams ? layer->SetBeamCalcParallelSideMode(*include) : layer->SetColumnCalcParallelSideMode(*include);
    }
    // The expression is left out for a single element and written just for the full sum further
    // down.
    if (object)
        return ElementArea(*layer, object.get(), *list, *include);
    TRecordList elements;
    layer->GetRelatedByType(ElementType(), &elements);
    double total = 0.0;
    for (const RecordRef& element : elements)
        total += ElementArea(*layer, element.get(), *list, *include);
    if (total > 0.0)
        WriteExpr(subject.get(), total);
    return total;
}

double TQTKInsulatingLayerOutWallArea::ElementArea(IQTKInsulatingLayerCalcEDO& layer, IRDXRecord* element,
                                                   TQTKOutWallFaceCalc& list, bool include) const
{
    // Looks the element up in the list before building it. An element can own several items, so
    // their areas are added.
    IRDXRecord* layerRecord = layer.GetElementDrawObj()->GetRecord();
    if (!IsInRange(layerRecord, element))
        return 0.0;
    bool built = false;
    double area = 0.0;
    for (int i = 0; i < list.GetCount(); ++i) {
        const TQTKOutWallFaceCalcItem& item = list.GetItem(i);
        if (item.GetRecord() && item.GetRecord()->GetID() == element->GetID()) {
            // Kept apart from the area, because an element whose faces are fully covered has area
            // 0 and must still not be built a second time.
            built = true;
            area += item.GetArea();
        }
    }
    // BuildArea adds the items to the list itself. An element for which it added none is tried
    // again on the next call.
    return built ? area : BuildArea(layer, element, list, include);
}

bool TQTKInsulatingLayerAreaOutWallColumnArea::IsInRange(IRDXRecord* layer, IRDXRecord* column) const
{
    return IsInFinishElevRange(layer, column, false);
}

double TQTKInsulatingLayerAreaOutWallColumnArea::BuildArea(IQTKInsulatingLayerCalcEDO& layer, IRDXRecord* column,
                                                           TQTKOutWallFaceCalc& list, bool include) const
{
    // Turns the column's out-lines into vertical faces, records their sizes and takes off beams,
    // slabs and walls. The finished calculator goes into the list, where later calls find it.
    IRDXRecord* layerRecord = layer.GetElementDrawObj()->GetRecord();
    const std::unique_ptr<TQTKOutLinesIterator> groups = ColumnOutLinesAt(layer, layerRecord, column);
    const TVRMPoint2d at = InsertPointOf(column);
    auto shell = std::make_unique<TVRMPolyhedronShell3d>();
    std::vector<TQTKOutWallFaceDim> rows;
    bool sameHeight = true;
    while (!groups->IsDone()) {
        const TQTKOutFinishLines* group = groups->Next();
        const double height = group->TopElev - group->BottomElev;
        for (int i = 0; i < group->GetCount(); ++i) {
            const TQTKOutFinishLine& piece = group->GetItem(i);
            // Pieces on the reference line make up the parallel side and are counted just when the
            // variant asks for it.
            if (piece.OnRefLine && !include)
                continue;
            const TVRMCustomLine2d& line = *piece.Line;
            // Each piece is compared with the one before it, so a single change of height clears
            // the flag for good: 3000, 3000, 2800 ends as false.
            if (!rows.empty() && !SameValue(rows.back().height, height, CLengthTol))
                sameHeight = false;
            rows.push_back({line.Length(), height});
            // Facing away from the column.
            const bool left = TVRMPositionFunc2d::PointSegSide(at, line, CLengthTol) != 1;
            shell->AddFace(line, left, group->BottomElev, group->TopElev, group->BottomElev, group->TopElev);
        }
    }
    // Leaves before anything is added, so the list never receives a column item with an empty
    // shell from here.
    if (IsZero(shell->GetArea(), CLengthTol))
        return 0.0;
    const auto solid = HoldOriginalSolid(column);
    auto owned = std::make_unique<TQTKShellCalc3d>(std::move(shell), RecordRef(layerRecord),
                                                   solid ? std::make_unique<TVRMPolyhedron3d>(*solid) : nullptr, 1.0);
    // The list takes over the calculator, and item refers to the entry inside the list. The sizes
    // and deductions are therefore set through item and not through owned, which is empty by now.
    TQTKOutWallFaceCalcItem& item = list.AddShell(std::move(owned), RecordRef(column), false);
    item.SetSameHeight(sameHeight);
    item.SetFaceDims(std::move(rows));
    const bool middle = layer.GetLineMode() == 0;
    // The numbers 15, 19 and 0 are the element types written into the rows. The steps run in this
    // order on the same calculator, so a piece covered by both a beam and a wall is charged to the
    // beam.
    item.SetDeductAreas(RunDeductSteps(
        *item.GetShellCalc(), {{15,
                                [&](TQTKShellCalc3d& calc) {
                                    SubtractIntersectingLineEnts(layerRecord, column, calc, middle, CKeepShared, true);
                                }},
                               {19, [&](TQTKShellCalc3d& calc) { SubtractAllRelatedFromShell(column, calc); }},
                               {0, [&](TQTKShellCalc3d& calc) { SubtractRelatedWalls(column, calc); }}}));
    // Read after the deduction steps have run, so it is the area that remains.
    return item.GetArea();
}

void TQTKInsulatingLayerAreaOutWallColumnArea::WriteExpr(IRDXRecord* layer, double area) const
{
    BuildInsulatingLayerOutWallColumnAreaExpr(layer, area);
}

double TQTKInsulatingLayerAreaOutWallBeamArea::BuildArea(IQTKInsulatingLayerCalcEDO& layer, IRDXRecord* beam,
                                                         TQTKOutWallFaceCalc& list, bool include) const
{
    // Builds the side shells of a parallel beam, which go into the list, and runs the deduction
    // steps on each of them. Beams that are not parallel to the layer, or have elevation codes 0,
    // 2 or 6, give 0 and no shells.
    IRDXRecord* layerRecord = layer.GetElementDrawObj()->GetRecord();
    if (!TVRMPositionFunc2d::IsParallel(LineShapeOf(beam).GetLine(), LineShapeOf(layerRecord).GetLine(), CParallelTol))
        return 0.0;
    const int code = CalcLineElevRelation(layerRecord, beam, false);
    if (code == 0 || code == 2 || code == 6)
        return 0.0;
    // Mode 0 is passed on to the builder and to several steps, so that the faces and the solids
    // cut from them refer to the same line.
    const bool middle = layer.GetLineMode() == 0;
    // Holds plain pointers to the calculators made by BuildSideShells. They are matched with the
    // list's items below, so the list must not be cleared while they are in use.
    TQTKShellCalc3dDynArray calcs;
    TQTKAddBeamSide::Beams().BuildSideShells(layerRecord, beam, code, CAllBeamEdges, list, include, middle, calcs);
    // A curved beam's faces have no sizes the expression could print.
    const bool rows = !IsArchRecord(beam) && !IsGradientBeamRecord(beam) && !IsHaunchedBeamRecord(beam);
    // The lambdas refer to local variables, so the steps can be used just within this call. Their
    // order decides which element type is charged for a piece that several of them cover.
    const std::vector<TDeductStep> steps = {
        {CInsulatingLayerType, [&](TQTKShellCalc3d& calc) { SubtractOtherLayers(layerRecord, calc, middle ? 1 : 0); }},
        {25, [&](TQTKShellCalc3d& calc) { SubtractExtendables(layerRecord, beam, calc, true, false, middle); }},
        {15, [&](TQTKShellCalc3d& calc) { SubtractParallelExtendables(layerRecord, beam, calc, middle, true); }},
        {19,
         [&](TQTKShellCalc3d& calc) { SubtractParallelFaceEnts(beam, calc, static_cast<std::uint8_t>(code), true); }},
        {0, [&](TQTKShellCalc3d& calc) { SubtractRelatedWalls(beam, calc); }},
        {CColumnCapType, [&](TQTKShellCalc3d& calc) {
             SubtractRelatedByTypes(beam, calc, MakeElementTypeSet({27, 28}), CKeepShared, true);
         }}};
    double total = 0.0;
    // Each shell runs through all the steps on its own, so each gets its own rows, and the
    // remaining areas are added up.
    for (TQTKShellCalc3d* calc : calcs) {
        std::vector<TQTKOutWallFaceDeduct> taken = RunDeductSteps(*calc, steps);
        // The search runs from the end, where newly added items are expected, and stops at the
        // item that holds this very calculator. Skipping it for curved, gradient and haunched
        // beams affects the printed rows alone.
        if (rows)
            for (int i = list.GetCount() - 1; i >= 0; --i)
                if (list.GetItem(i).GetShellCalc() == calc) {
                    list.GetItem(i).SetDeductAreas(std::move(taken));
                    break;
                }
        // Added outside the test above, so beams without rows still count towards the total.
        total += calc->GetArea();
    }
    return total;
}

void TQTKInsulatingLayerAreaOutWallBeamArea::WriteExpr(IRDXRecord* layer, double area) const
{
    BuildInsulatingLayerOutWallBeamAreaExpr(layer, area);
}

void RegisterInsulatingLayerRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKInsulatingLayerMidlineLength);
    QTK_REGISTER(registry, TQTKInsulatingLayerHostMidlineLength);
    QTK_REGISTER(registry, TQTKInsulatingLayerHostSidelineLength);
    QTK_REGISTER(registry, TQTKInsulatingLayerHostAxisLineLength);
    QTK_REGISTER(registry, TQTKInsulatingLayerHeight);
    QTK_REGISTER(registry, TQTKInsulatingLayerThickness);
    QTK_REGISTER(registry, TQTKInsulatingLayerAirLayerThickness);
    QTK_REGISTER(registry, TQTKInsulatingLayerHostColumnPerimeter);
    QTK_REGISTER(registry, TQTKInsulatingLayerHostColumnOriginalHeight);
    QTK_REGISTER(registry, TQTKInsulatingLayerHostColumnNetHeight);
    QTK_REGISTER(registry, TQTKInsulatingLayerAreaDeductByFact);
    QTK_REGISTER(registry, TQTKInsulatingLayerAreaDeductDot1M2LimitedOpenning);
    QTK_REGISTER(registry, TQTKInsulatingLayerAreaDeductDot3M2LimitedOpenning);
    QTK_REGISTER(registry, TQTKInsulatingLayerAreaDeductHollowByFrame);
    QTK_REGISTER(registry, TQTKAddHollowAddPerimeterSide);
    QTK_REGISTER(registry, TQTKAddHollowAddWithoutBottomSide);
    QTK_REGISTER(registry, TQTKAddDot1M2LimitedOpenningAddPerimeterSide);
    QTK_REGISTER(registry, TQTKAddDot1M2LimitedOpenningAddWithoutBottomSide);
    QTK_REGISTER(registry, TQTKAddDot3M2LimitedOpenningAddPerimeterSide);
    QTK_REGISTER(registry, TQTKAddDot3M2LimitedOpenningAddWithoutBottomSide);
    QTK_REGISTER(registry, TQTKInsulatingLayerAreaDedcutColumn);
    QTK_REGISTER(registry, TQTKInsulatingLayerAreaDedcutColumnIncludeParallelSide);
    QTK_REGISTER(registry, TQTKInsulatingLayerAreaDedcutColumnNotIncludeParallelSide);
    QTK_REGISTER(registry, TQTKInsulatingLayerAreaDedcutBeam);
    QTK_REGISTER(registry, TQTKInsulatingLayerAreaDedcutBeamIncludeParallelSide);
    QTK_REGISTER(registry, TQTKInsulatingLayerAreaDedcutBeamNotIncludeParallelSide);
    QTK_REGISTER(registry, TQTKInsulatingLayerAreaDedcutBalcony);
    QTK_REGISTER(registry, TQTKInsulatingLayerAreaDeductHalfCloseBalcony);
    QTK_REGISTER(registry, TQTKInsulatingLayerAreaDeductCloseBalcony);
    QTK_REGISTER(registry, TQTKInsulatingLayerAreaAddExposePier);
    QTK_REGISTER(registry, TQTKInsulatingLayerAreaOutWallColumnArea);
    QTK_REGISTER(registry, TQTKInsulatingLayerAreaOutWallColumnAreaIncludeParallelSide);
    QTK_REGISTER(registry, TQTKInsulatingLayerAreaOutWallColumnAreaNotIncludeParallelSide);
    QTK_REGISTER(registry, TQTKInsulatingLayerAreaOutWallBeamArea);
    QTK_REGISTER(registry, TQTKInsulatingLayerAreaOutWallBeamAreaAddParallelSide);
    QTK_REGISTER(registry, TQTKInsulatingLayerAreaOutWallBeamAreaNotAddParallelSide);
}
