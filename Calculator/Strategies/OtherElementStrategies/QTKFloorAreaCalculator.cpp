#include "Calculator/Strategies/OtherElementStrategies/QTKFloorAreaCalculator.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKBalconyAndSwingWinCalcEDOIntf.h"
#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonComposite.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorExprFlatEdge.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Calculator/Common/QTKCompositeElementCalcCommon.h"
#include "Calculator/Common/QTKCourtyardCalcEDOIntf.h"
#include "Calculator/Common/QTKFloorAreaCalcEDOIntf.h"
#include "Calculator/Common/QTKInsulatingLayerCalcEDOIntf.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Calculator/Common/QTKPendingQty.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Calculator/Strategies/OtherElementStrategies/QTKPlanPolygonDetail.h"
#include "Host/ElementModel/LineCalculator/QTKLineEdoInfo.h"
#include "Host/ElementModel/QTKBoxService.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKCalculatorThreadSyncUtil.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/Interface.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CTol = 0.0010123456789;
constexpr double CPlaneTol = 1.0123456789e-5;

constexpr int CWallType = 0;
constexpr int CInsulatingWallType = 1;
constexpr int CSlabType = 19;
constexpr int CSlabKind2Type = 20;
constexpr int CColumnType = 25;
constexpr int CTieColumnType = 26;
constexpr int CFloorAreaType = 58;
constexpr int CCourtyardType = 59;
constexpr int CInsulatingLayerType = 68;
constexpr int CParapetType = 69;

// Under a sloped slab: the part more than 2.1 m above the floor counts in
// full, the part between 1.2 m and 2.1 m half.
constexpr double CFullHeight = 2100.0;
constexpr double CHalfHeight = 1200.0;
// A wall along a slab edge extends the slab's cover only over a stretch longer than this.
constexpr double CWallStretchTol = 10.0;
// An insulating layer counts where its top rises more than this above the
// floor and where it runs along a floor area for more than the length.
constexpr double CLayerRiseTol = 1.0;
constexpr double CLayerLeastLength = 100.0;
// An outline whose box stays this far (mm) from a polygon's box takes nothing off it.
constexpr double CApartMargin = 1.0;

const IQTKElementDrawObj* DrawObjOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    if (!drawObj)
        throw EQTKShapeLacking("element " + std::to_string(record ? record->GetID() : 0) + " has no drawing");
    return drawObj;
}

const TVRMMultiPolygon2d& OutlineOf(IRDXRecord* record)
{
    return ShapeOf(DrawObjOf(record)).GetOutline();
}

int TypeOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    return drawObj ? drawObj->GetElementTypeID() : -1;
}

double TopElevOf(IRDXRecord* record)
{
    return EdoPropValueFloat(DrawObjOf(record)->GetPropValues(), "TopElev");
}

// The element is a component of a composite element ("CompositeEDOPID" set).
bool IsCompositeMember(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    const IPropValues* values = drawObj ? drawObj->GetPropValues() : nullptr;
    return values && values->HasProp("CompositeEDOPID") && !values->IsPropNull("CompositeEDOPID");
}

// The components of a composite element; nil when its table names none.
ViewRef CompositeChildren(IRDXRecord* record)
{
    const IRDXTable* table = record->GetTable();
    return table && table->FindField("CompositeEDOPID") ? GetCompositeChildRecords(record) : ViewRef();
}

Ref<IQTKFloorAreaCalcEDO> FloorAreaEdo(IRDXRecord* record)
{
    Ref<IQTKFloorAreaCalcEDO> edo = RefCast<IQTKFloorAreaCalcEDO>(GetCalcEDO(record, true));
    if (!edo)
        throw EIntfCastError("element " + std::to_string(record->GetID()) + " is no floor area");
    return edo;
}

TRecordList RelatedOfTypes(IRDXRecord* record, std::initializer_list<int> types, bool prepare = true)
{
    TRecordList list;
    if (const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(record, prepare))
        edo->GetRelatedByTypes(MakeElementTypeSet(types), &list);
    return list;
}

// a united with b (b may be nil).
std::unique_ptr<TVRMMultiPolygon2d> Unite(std::unique_ptr<TVRMMultiPolygon2d> a, const TVRMMultiPolygon2d* b)
{
    if (!b || b->IsEmpty())
        return a;
    if (!a || a->IsEmpty())
        return b->Clone();
    return TVRMIntersectFunc2d::MergePolygon(*a, *b);
}

// A plan detail of the element in the floor area's quantity in progress.
void AddPlanDetail(IRDXRecord* floorArea, IRDXRecord* element, const TVRMMultiPolygon2d& polygon,
                   const TVRMMultiPolygon2d& source, double area, bool addition)
{
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    if (!GIsDetailMode || !container)
        return;
    TQTKCurrentQty qty = CurrentQtyOf(floorArea);
    auto detail = std::make_unique<TQTKPoly2dDeductDetail>(RecordRef(element), std::move(qty.code), std::move(qty.desc),
                                                           polygon, source, MM2ToM2(area));
    detail->SetIsAddition(addition);
    container->Add(std::move(detail));
    if (addition)
        SetLastDeductDetailFlag(element, 1);
}

// ---------------------------------------------------------------------------
// Courtyards and the other floor areas of an element

// The part of the polygon lying in the courtyards related to the element; nil without courtyards.
std::unique_ptr<TVRMMultiPolygon2d> GetCourtyardPart(IRDXRecord* record, const TVRMMultiPolygon2d& polygon)
{
    const TRecordList courtyards = RelatedOfTypes(record, {CCourtyardType});
    if (courtyards.empty())
        return nullptr;
    auto part = std::make_unique<TVRMMultiPolygon2d>();
    for (const RecordRef& courtyard : courtyards) {
        const Ref<IQTKCourtyardCalcEDO> edo = RefCast<IQTKCourtyardCalcEDO>(GetCalcEDO(courtyard, true));
        const TVRMMultiPolygon2d* plan = edo ? edo->GetPlanPolygon() : nullptr;
        if (!plan)
            continue;
        const auto inside = TVRMIntersectFunc2d::IntPolygon(*plan, polygon);
        part = Unite(std::move(part), inside.get());
    }
    return part;
}

// The polygon less the outlines of the element's related floor areas other
// than this one (the element object is not prepared for it).
std::unique_ptr<TVRMMultiPolygon2d> SubtractOtherFloorAreas(IRDXRecord* element, const TVRMMultiPolygon2d& polygon,
                                                            IRDXRecord* floorArea)
{
    // Every floor area of the storey is related to the element: only those
    // whose outlines come near its polygon can take something off.
    std::unique_ptr<TVRMMultiPolygon2d> rest = polygon.Clone();
    const TVRMBox2d box = polygon.Box();
    for (const RecordRef& other : RelatedOfTypes(element, {CFloorAreaType}, false))
        if (other.get() != floorArea) {
            const TVRMMultiPolygon2d& outline = OutlineOf(other.get());
            if (box.Meets(outline.Box(), CApartMargin))
                rest = SyncSubPolygon(*rest, outline);
        }
    return rest;
}

// The plan's part in the courtyards related to the element and the plan less
// the floor area's outline: what the element adds before the polygons added
// so far are taken off.
void FindUncoveredParts(IRDXRecord* floorArea, IRDXRecord* element, TQTKFloorAreaElementPlan& plan)
{
    plan.courtyardPart = GetCourtyardPart(element, *plan.plan);
    plan.outsideOutline = SyncSubPolygon(*plan.plan, OutlineOf(floorArea));
    plan.outsideBox = plan.outsideOutline->Box();
}

// Runs a rule of the building-area item: when it fails, what measures by the
// area the item leaves (an over-height scaffold) fails as the item does,
// rather than take what the item had added up so far.
template <class TMeasure>
double MeasuringArea(const RecordRef& floorArea, TMeasure&& measure)
{
    try {
        return measure();
    } catch (const std::exception& error) {
        if (floorArea)
            FloorAreaEdo(floorArea.get())->SetAreaFault(error.what());
        throw;
    }
}

// Adds to the floor area what the element's plan leaves uncovered, with its
// courtyard part, times the factor; records the added polygon. A courtyard
// part that an earlier addition took is not added again. Returns the amount
// added (0 when nothing is uncovered).
double AddUncoveredArea(IRDXRecord* floorArea, IRDXRecord* element, const TQTKFloorAreaElementPlan& plan,
                        const TVRMMultiPolygon2d& detailSource, double factor, bool detailWhenZero)
{
    const Ref<IQTKFloorAreaCalcEDO> edo = FloorAreaEdo(floorArea);
    std::unique_ptr<TVRMMultiPolygon2d> courtyardPart;
    if (plan.courtyardPart)
        courtyardPart = edo->GetUnaddedPolygon(*plan.courtyardPart);
    std::unique_ptr<TVRMMultiPolygon2d> uncovered =
        Unite(edo->GetUnaddedPolygon(*plan.outsideOutline, plan.outsideBox), courtyardPart.get());
    const double area = uncovered->Area();
    if (IsZero(area, CTol))
        return 0.0;
    edo->AddAreaPolygon(uncovered->Clone());
    const double added = area * factor;
    edo->SetArea(edo->GetArea() + added);
    if (detailWhenZero || added != 0.0)
        AddPlanDetail(floorArea, element, *uncovered, detailSource, added, true);
    return added;
}

// ---------------------------------------------------------------------------
// Clear height under sloped slabs

// The slabs (types 19 and 20) whose boxes meet the floor area's box raised
// to the storey height, in id order.
std::vector<IRDXRecord*> CollectSlabsAbove(IRDXRecord* floorArea, const TableSourceRef& business)
{
    const IQTKElementDrawObj* drawObj = DrawObjOf(floorArea);
    TVRMBox3d box = drawObj->GetBox();
    const IRDXRecord* floor = RequireRecordStorey(floorArea);
    box.max.z = box.min.z + (floor ? FieldValueFloat(floor, "Height", 0.0) * 1000.0 : 0.0);
    const TableSourceRef source = business ? business : GBusiness();
    IRDXDatabase* database = source ? source->GetDatabase() : nullptr;
    IRDXTable* table = database ? database->GetTable("ElementDrawObj") : nullptr;
    const IQTKBoxService* service = GetQTKModelRuntimeOptions().GetBoxService();
    std::vector<IRDXRecord*> slabs;
    if (!table || !service)
        return slabs;
    for (int id : service->Query(box, 1)) {
        IRDXRecord* record = table->GetRecordByID(id);
        const int type = record ? TypeOf(record) : -1;
        if (record)
            RaiseIfRefusedOfKind(GetRecordDrawObj(record), type == CSlabType || type == CSlabKind2Type);
        if (type == CSlabType || type == CSlabKind2Type)
            slabs.push_back(record);
    }
    return slabs;
}

// A slab runs across the wall: some slab related to it has outline vertices
// beyond both of its faces.
bool IsWallCrossedBySlab(IRDXRecord* wall)
{
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(wall, true);
    const Ref<IQTKLineEntBaseCalcEDO> lineEdo = RefCast<IQTKLineEntBaseCalcEDO>(edo);
    const Ref<IQTKLineEdoInfo> info = RefCast<IQTKLineEdoInfo>(edo);
    const TVRMCustomLine2d* midLine = lineEdo ? lineEdo->GetMidLine() : nullptr;
    if (!midLine || !info)
        return false;
    const double half = info->GetWidth() / 2.0;
    for (const RecordRef& slab : RelatedOfTypes(wall, {CSlabType, CSlabKind2Type})) {
        const TVRMMultiPolygon2d& outline = OutlineOf(slab.get());
        if (outline.IsEmpty())
            continue;
        bool left = false, right = false;
        for (const TVRMVertex2d& vertex : outline.GetItems(0).Vertices()) {
            const double distance = TVRMPositionFunc2d::SignedDistanceTo(vertex.pt, *midLine);
            left = left || LessThan(distance, -half, CTol);
            right = right || GreaterThan(distance, half, CTol);
        }
        if (left && right)
            return true;
    }
    return false;
}

// The wall's plan between two lengths along its line.
std::unique_ptr<TVRMMultiPolygon2d> WallStretch(const TVRMMultiPolygon2d& plan, const TVRMCustomLine2d& line, double a,
                                                double b)
{
    auto piece = plan.Clone();
    // The line across the wall at a length, directed to the left of the wall's
    // line: larger lengths lie on its right.
    const auto across = [&](double at) {
        const TVRMPoint2d p = line.PointAtLength(at);
        return TVRMCustomLine2d(p, p + line.DirectionAt(at).RotateHalfPi(false));
    };
    // A stretch that begins or ends at the wall's own end (within the
    // tolerance, whatever the wall's direction in plan) takes the whole end,
    // the corner where it meets the next wall included.
    if (GreaterThan(a, 0.0, CTol)) {
        TVRMMultiPolygon2d before, after;
        TVRMIntersectFunc2d::Cut(*piece, across(a), before, after);
        *piece = std::move(after);
    }
    if (LessThan(b, line.Length(), CTol)) {
        TVRMMultiPolygon2d before, after;
        TVRMIntersectFunc2d::Cut(*piece, across(b), before, after);
        *piece = std::move(before);
    }
    return piece;
}

// The slab's outline extended by the stretches of the walls, insulating walls
// and parapets that run along its edges, each limited to the overlap with the
// edge; walls a slab runs across are passed over.
std::unique_ptr<TVRMMultiPolygon2d> BuildSlabCoverPolygon(IRDXRecord* slab)
{
    const TVRMMultiPolygon2d& outline = OutlineOf(slab);
    std::unique_ptr<TVRMMultiPolygon2d> cover = outline.Clone();
    for (const RecordRef& wall : RelatedOfTypes(slab, {CWallType, CInsulatingWallType, CParapetType})) {
        if (IsWallCrossedBySlab(wall.get()))
            continue;
        const IQTKShape& shape = ShapeOf(DrawObjOf(wall.get()));
        const auto* lineShape = FastCast<const IQTKLineShape>(&shape);
        const Ref<IQTKLineEntBaseCalcEDO> lineEdo = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(wall, true));
        const TVRMMultiPolygon2d* plan = lineEdo ? lineEdo->GetPlanPolygon() : nullptr;
        if (!lineShape || !plan)
            continue;
        const TVRMCustomLine2d& line = lineShape->GetLine();
        for (const TVRMPolygon2d& ring : outline.Items())
            for (int i = 0; i < ring.GetEdgeCount(); ++i) {
                // The stretch of the edge that the wall's outline covers.
                std::vector<TVRMCustomLine2d> pieces;
                TVRMIntersectFunc2d::Intersect(ring.GetEdge(i), shape.GetOutline(), pieces, CTol);
                if (pieces.empty())
                    continue;
                double a = line.LengthAtPoint(pieces.front().StartPt()), b = line.LengthAtPoint(pieces.back().EndPt());
                if (SameValue(a, b, CWallStretchTol))
                    continue;
                if (a > b)
                    std::swap(a, b);
                const auto stretch = WallStretch(*plan, line, a, b);
                cover = Unite(std::move(cover), stretch.get());
            }
    }
    return cover;
}

// The interiors of two plan boxes overlap (a subtraction can remove something).
bool BoxesOverlap(const TVRMBox2d& a, const TVRMBox2d& b)
{
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

struct TSlabAbove {
    IRDXRecord* record = nullptr;
    const IQTKElementDrawObj* drawObj = nullptr;
    std::unique_ptr<TVRMMultiPolygon2d> cover;  // built when first needed
};

const TVRMMultiPolygon2d& CoverOf(TSlabAbove& slab)
{
    if (!slab.cover)
        slab.cover = BuildSlabCoverPolygon(slab.record);
    return *slab.cover;
}

// Under a sloped slab the plan it covers (less what higher slabs cover, and
// less what a sloped slab before it in the list has already adjusted) comes
// off the area and is added back by its clear height: in full above 2.1 m,
// half between 1.2 m and 2.1 m. Appends the slab's row and adds its plan to
// the adjusted plan; returns the net change.
double AdjustForSlopedSlab(std::vector<TSlabAbove>& slabs, size_t index, const TVRMMultiPolygon2d& outline,
                           double referenceElev, double factor, std::unique_ptr<TVRMMultiPolygon2d>& adjusted,
                           std::vector<TQTKSlopedRoofAreaRow>& rows)
{
    TSlabAbove& slab = slabs[index];
    const auto* face = FastCast<const IQTKFaceShape>(slab.drawObj->GetShape());
    const IQTKFaceElevInfo* elevInfo = face ? face->GetFaceElevInfo() : nullptr;
    const double slope = elevInfo ? elevInfo->GetSlopeFactor() : 1.0;
    if (slope == 1.0 || slope <= 0.0)
        return 0.0;

    std::unique_ptr<TVRMMultiPolygon2d> covered = CoverOf(slab).Clone();
    const double top = slab.drawObj->GetBox().max.z;
    for (size_t i = 0; i < slabs.size() && !covered->IsEmpty(); ++i) {
        if (i == index || slabs[i].drawObj->GetIndexKey() == slab.drawObj->GetIndexKey() ||
            !GreaterThan(slabs[i].drawObj->GetBox().max.z, top, CTol))
            continue;
        const TVRMMultiPolygon2d& higher = CoverOf(slabs[i]);
        if (BoxesOverlap(covered->Box(), higher.Box()))
            covered = SyncSubPolygon(*covered, higher);
    }
    covered = TVRMIntersectFunc2d::IntPolygon(*covered, outline);
    // Two slabs of one height meeting over a wall both reach over the wall:
    // its plan is adjusted once.
    if (adjusted)
        covered = SyncSubPolygon(*covered, *adjusted);
    adjusted = Unite(std::move(adjusted), covered.get());

    const std::unique_ptr<TVRMPolyhedronShell3d> shell = BuildFaceShapeShell(slab.record, *covered, false);
    TQTKSlopedRoofAreaRow& row = rows.emplace_back();
    row[0] = shell->GetArea() / slope * factor;
    std::unique_ptr<TVRMPolyhedronShell3d> above, aboveHalf;
    const std::unique_ptr<TVRMPolyhedronShell3d> below =
        shell->Cut(TVRMPlane3d({0, 0, 1}, {0, 0, referenceElev + CFullHeight}), above, CPlaneTol);
    row[1] = (above ? above->GetArea() : 0.0) / slope * factor;
    if (below)
        below->Cut(TVRMPlane3d({0, 0, 1}, {0, 0, referenceElev + CHalfHeight}), aboveHalf, CPlaneTol);
    row[2] = (aboveHalf ? aboveHalf->GetArea() : 0.0) / slope / 2.0 * factor;
    return row[1] + row[2] - row[0];
}

// ---------------------------------------------------------------------------
// Stair polygon and the owner tests

bool IsOpeningType(int type)
{
    return type == 4 || type == 5 || type == 6 || type == 8 || type == 9;
}

// The covered length of the layer's face line inside the floor area's outline.
double GetLayerLengthInFloorArea(IQTKAttachWallFaceEntBaseCalcEDO& layer, IRDXRecord* floorArea)
{
    const TVRMCustomLine2d* line = layer.GetFaceLine();
    if (!line)
        return 0.0;
    TQTKLinearCalc2d calc(*line, false);
    return calc.Append(OutlineOf(floorArea), 1, nullptr, false, CTol);
}

bool IsInsulatingLayerOwner(IRDXRecord* floorArea, IRDXRecord* layer)
{
    const Ref<IQTKInsulatingLayerCalcEDO> edo = RefCast<IQTKInsulatingLayerCalcEDO>(GetCalcEDO(layer, true));
    if (!edo)
        return false;
    TRecordList floorAreas;
    edo->GetRelatedByType(CFloorAreaType, &floorAreas);
    if (floorAreas.empty())
        return false;
    const double top = TopElevOf(floorArea);
    if (!GreaterThan(DrawObjOf(layer)->GetBox().max.z, top, CLayerRiseTol))
        return false;
    const double length = GetLayerLengthInFloorArea(*edo, floorArea);
    if (!GreaterThan(length, CLayerLeastLength, CTol))
        return false;
    // Among the floor areas of the same top the shortest run above the least
    // length takes the layer, ties the smallest id.
    for (const RecordRef& other : floorAreas) {
        if (other.get() == floorArea || !SameValue(TopElevOf(other.get()), top, CTol))
            continue;
        const double otherLength = GetLayerLengthInFloorArea(*edo, other.get());
        if (!GreaterThan(otherLength, CLayerLeastLength, CTol))
            continue;
        if (GreaterThan(length, otherLength, CTol))
            return false;
        if (SameValue(length, otherLength, CTol) && other->GetID() < floorArea->GetID())
            return false;
    }
    return true;
}

}  // namespace

double GetFloorAreaCalcStyleFactor(IRDXRecord* record)
{
    QTK_ASSERT(record != nullptr);
    const IQTKElementDrawObj* drawObj = GetRecordDrawObj(record);
    switch (EdoPropValueInteger(drawObj ? drawObj->GetPropValues() : nullptr, "FloorAreaCalcStyle", 0)) {
        case 1:
            return 0.5;
        case 2:
            return 0.0;
        default:
            return 1.0;
    }
}

// ---------------------------------------------------------------------------
// Own area and perimeter

double TQTKFloorAreaOriginalArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                            const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const TVRMMultiPolygon2d& outline = OutlineOf(subject.get());
    const double area = outline.Area();
    if (area > 0.0)
        BuildFloorAreaOriginalAreaExpr(subject.get());
    AddPlanPolygonOriginalDetail(subject.get(), outline, MM2ToM2(area));
    return area;
}

double TQTKFloorAreaCalcAreaCalcMethod1::Calculate(const RecordRef& subject, const RecordRef&,
                                                   const TableSourceRef& business, const TableSourceRef&)
{
    return MeasuringArea(subject, [&]() -> double {
        if (!subject)
            return 0.0;
        const Ref<IQTKFloorAreaCalcEDO> edo = FloorAreaEdo(subject.get());
        edo->SetAreaCalcMethod(1);
        const TVRMMultiPolygon2d& outline = OutlineOf(subject.get());
        const double referenceElev = edo->GetTopElevMinusTwo();
        const double factor = GetFloorAreaCalcStyleFactor(subject.get());
        double area = outline.Area() * factor;
        std::vector<TQTKSlopedRoofAreaRow> rows;
        if (!IsZero(factor, CTol)) {
            std::vector<TSlabAbove> slabs;
            for (IRDXRecord* record : CollectSlabsAbove(subject.get(), business))
                slabs.push_back({record, DrawObjOf(record), nullptr});
            std::unique_ptr<TVRMMultiPolygon2d> adjusted;
            for (size_t i = 0; i < slabs.size(); ++i)
                if (!slabs[i].drawObj->GetOwnerObject())
                    area += AdjustForSlopedSlab(slabs, i, outline, referenceElev, factor, adjusted, rows);
        }
        edo->SetArea(area);
        if (area > 0.0)
            BuildFloorAreaCalcMethod1Expr(subject.get(), rows, factor);
        AddPlanPolygonOriginalDetail(subject.get(), outline, MM2ToM2(area));
        return area;
    });
}

double TQTKFloorAreaCalcAreaByPropCalcStyle::Calculate(const RecordRef& subject, const RecordRef&,
                                                       const TableSourceRef&, const TableSourceRef&)
{
    return MeasuringArea(subject, [&]() -> double {
        if (!subject)
            return 0.0;
        const Ref<IQTKFloorAreaCalcEDO> edo = FloorAreaEdo(subject.get());
        edo->SetAreaCalcMethod(0);
        const TVRMMultiPolygon2d& outline = OutlineOf(subject.get());
        const double area = outline.Area() * GetFloorAreaCalcStyleFactor(subject.get());
        edo->SetArea(area);
        AddPlanPolygonOriginalDetail(subject.get(), outline, MM2ToM2(area));
        return area;
    });
}

double TQTKFloorAreaPerimeter::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                         const TableSourceRef&)
{
    if (!subject)
        return 0.0;
    const TVRMMultiPolygon2d& outline = OutlineOf(subject.get());
    const double length = outline.Perimeter();
    if (length > 0.0)
        BuildFloorAreaPerimeterExpr(subject.get());
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    if (GIsDetailMode && container && !outline.IsEmpty()) {
        TVRMSeg2dList segments;
        const TVRMPolygon2d& ring = outline.GetItems(0);
        for (int i = 0; i < ring.GetEdgeCount(); ++i)
            segments.Add(ring.GetEdge(i));
        TQTKCurrentQty qty = CurrentQtyOf(subject.get());
        auto detail =
            std::make_unique<TQTKLine2dDeductDetail>(subject, std::move(qty.code), std::move(qty.desc),
                                                     std::move(segments), TVRMMultiPolygon2d(), MMToM(length));
        detail->SetIsOriginalQty(true);
        container->Add(std::move(detail));
    }
    return length;
}

// ---------------------------------------------------------------------------
// Over-height scaffolds

double TQTKFloorAreaOverHighScaffoldBase::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                                    const TableSourceRef&)
{
    const std::optional<double> start = StartHeight();
    if (!subject || !start)
        return 0.0;
    const Ref<IQTKFloorAreaCalcEDO> edo = FloorAreaEdo(subject.get());
    const double height = edo->GetSpaceHeight();
    if (!GreaterThan(height, *start, CTol))
        return 0.0;
    const std::optional<double> step = StepHeight();
    const double multiple = step ? static_cast<double>(Ceil((height - *start) / *step)) : BandFactor(height);
    const double area = edo->GetArea();
    // Before a building-area rule has run on the floor area, its area is no measure: a later item
    // of the floor area measures it, or none does.
    if (!edo->IsAreaMeasured())
        throw EQTKQuantityPending("it reads the building area of floor area " + std::to_string(subject->GetID()) +
                                      ", which no item of the floor area has measured before it",
                                  TQTKQtyPending::LaterInElement);
    return area * multiple;
}

double TQTKFLoorAreaOverHighScaffoldAreaBySubsection::BandFactor(double clearHeight) const
{
    if (LessEqualThan(clearHeight, 5000.0, CTol))
        return 0.4;
    if (LessEqualThan(clearHeight, 5800.0, CTol))
        return 0.6;
    return 0.8;
}

// ---------------------------------------------------------------------------
// Additions

double TQTKFloorAreaAddOtherEdoAreaBase::Calculate(const RecordRef& subject, const RecordRef& object,
                                                   const TableSourceRef&, const TableSourceRef&)
{
    return MeasuringArea(subject, [&]() -> double {
        if (!subject || !object)
            return 0.0;
        return AddElementArea(subject.get(), object.get());
    });
}

bool TQTKFloorAreaAddOtherEdoAreaBase::IsOwnerFloorArea(IRDXRecord* floorArea, IRDXRecord* element) const
{
    const TRecordList floorAreas = RelatedOfTypes(element, {CFloorAreaType});
    return !floorAreas.empty() && floorAreas.front().get() == floorArea;
}

TQTKFloorAreaElementPlan TQTKFloorAreaAddOtherEdoAreaBase::ElementPlan(IRDXRecord* floorArea, IRDXRecord* element) const
{
    TQTKFloorAreaElementPlan plan;
    plan.owned = IsOwnerFloorArea(floorArea, element);
    if (plan.owned)
        plan.plan = GetObjectPolygon(floorArea, element);
    if (plan.plan)
        FindUncoveredParts(floorArea, element, plan);
    return plan;
}

double TQTKFloorAreaAddOtherEdoAreaBase::AddElementPlan(IRDXRecord* floorArea, IRDXRecord* element,
                                                        const TQTKFloorAreaElementPlan& plan) const
{
    if (!plan.owned || !plan.plan)
        return 0.0;
    return AddUncoveredArea(floorArea, element, plan, *plan.plan, GetFloorAreaCalcStyleFactor(element), true);
}

double TQTKFloorAreaAddOtherEdoAreaBase::AddElementArea(IRDXRecord* floorArea, IRDXRecord* element) const
{
    return AddElementPlan(floorArea, element, ElementPlan(floorArea, element));
}

std::unique_ptr<TVRMMultiPolygon2d> TQTKFloorAreaAddBalconyArea::GetObjectPolygon(IRDXRecord*,
                                                                                  IRDXRecord* balcony) const
{
    const Ref<IQTKBalconyAndSwingWinCalcEDO> edo = RefCast<IQTKBalconyAndSwingWinCalcEDO>(GetCalcEDO(balcony, true));
    const std::shared_ptr<const TVRMMultiPolygon2d> horizon = edo ? edo->GetHorizonPolygon(0) : nullptr;
    if (!horizon)
        return nullptr;
    std::unique_ptr<TVRMMultiPolygon2d> polygon = horizon->Clone();
    const ViewRef children = CompositeChildren(balcony);
    for (int i = 0; children && i < children->GetRowCount(); ++i) {
        IRDXRecord* child = children->GetRow(i);
        if (TypeOf(child) != CInsulatingLayerType)
            continue;
        const Ref<IQTKAttachWallFaceEntBaseCalcEDO> layer =
            RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(child, true));
        polygon = Unite(std::move(polygon), layer ? layer->GetPlanPolygon() : nullptr);
    }
    return polygon;
}

std::unique_ptr<TVRMMultiPolygon2d> TQTKFloorAreaAddStearArea::GetObjectPolygon(IRDXRecord*, IRDXRecord* stair) const
{
    const TVRMMultiPolygon2d& outline = OutlineOf(stair);
    const ViewRef children = CompositeChildren(stair);
    if (!children || children->GetRowCount() == 0)
        return outline.Clone();
    std::unique_ptr<TVRMMultiPolygon2d> united = std::make_unique<TVRMMultiPolygon2d>();
    for (int i = 0; i < children->GetRowCount(); ++i) {
        IRDXRecord* child = children->GetRow(i);
        if (IsVirtualWallRecord(child) || IsOpeningType(TypeOf(child)))
            continue;
        const Ref<IQTKLineEntBaseCalcEDO> line = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(child, true));
        united = Unite(std::move(united), line ? line->GetPlanPolygon() : &OutlineOf(child));
    }
    // The outer ring of the union.
    auto polygon = std::make_unique<TVRMMultiPolygon2d>();
    if (!united->IsEmpty())
        polygon->Add(united->GetItems(0));
    if (!GreaterThan(polygon->Area(), outline.Area(), CTol))
        return outline.Clone();
    return polygon;
}

bool TQTKFloorAreaAddFlightArea::IsOwnerFloorArea(IRDXRecord* floorArea, IRDXRecord* flight) const
{
    return !IsCompositeMember(flight) && TQTKFloorAreaAddStearArea::IsOwnerFloorArea(floorArea, flight);
}

double TQTKFloorAreaAddColumnArea::Calculate(const RecordRef& subject, const RecordRef&, const TableSourceRef&,
                                             const TableSourceRef&)
{
    return MeasuringArea(subject, [&]() -> double {
        if (!subject)
            return 0.0;
        // Each call adds every column of the floor area (what an earlier call
        // added is found added and taken off whole), and the host makes one call
        // per related column: each column's plan is worked out once and kept on
        // the floor area for the quantity in progress.
        double added = 0.0;
        Ref<IQTKFloorAreaCalcEDO> edo;
        for (const RecordRef& column : RelatedOfTypes(subject.get(), {CColumnType, CTieColumnType})) {
            if (!edo)
                edo = FloorAreaEdo(subject.get());
            std::shared_ptr<const TQTKFloorAreaElementPlan> plan = edo->FindElementPlan(column->GetID());
            if (!plan) {
                plan = std::make_shared<const TQTKFloorAreaElementPlan>(ElementPlan(subject.get(), column.get()));
                edo->KeepElementPlan(column->GetID(), plan);
            }
            added += AddElementPlan(subject.get(), column.get(), *plan);
        }
        return added;
    });
}

bool TQTKFloorAreaAddColumnArea::IsOwnerFloorArea(IRDXRecord* floorArea, IRDXRecord* column) const
{
    const TRecordList floorAreas = RelatedOfTypes(column, {CFloorAreaType});
    if (floorAreas.empty())
        return false;
    if (floorAreas.size() == 1)
        return true;
    const auto* point = FastCast<const IQTKPointShape>(&ShapeOf(DrawObjOf(column)));
    if (!point)
        RaiseShapeLacking(DrawObjOf(column), "insertion point");
    const TVRMPoint2d insertPt = point->GetInsertPt();
    IRDXRecord* best = nullptr;
    double bestDistance = 0.0;
    for (const RecordRef& candidate : floorAreas) {
        const double distance = DistanceToPolygon(insertPt, OutlineOf(candidate.get()));
        if (!best || LessThan(distance, bestDistance, CTol) ||
            (SameValue(distance, bestDistance, CTol) && candidate->GetID() < best->GetID())) {
            best = candidate.get();
            bestDistance = distance;
        }
    }
    return best == floorArea;
}

std::unique_ptr<TVRMMultiPolygon2d> TQTKFloorAreaAddColumnArea::GetObjectPolygon(IRDXRecord* floorArea,
                                                                                 IRDXRecord* column) const
{
    return SubtractOtherFloorAreas(column, OutlineOf(column), floorArea);
}

double TQTKFloorAreaAddInsulatingLayer::Calculate(const RecordRef& subject, const RecordRef& object,
                                                  const TableSourceRef&, const TableSourceRef&)
{
    return MeasuringArea(subject, [&]() -> double {
        if (!subject || !object || IsCompositeMember(object.get()) ||
            !IsInsulatingLayerOwner(subject.get(), object.get()))
            return 0.0;
        const Ref<IQTKAttachWallFaceEntBaseCalcEDO> layer =
            RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(object, true));
        const TVRMMultiPolygon2d* plan = layer ? layer->GetPlanPolygon() : nullptr;
        if (!plan)
            return 0.0;
        TQTKFloorAreaElementPlan parts;
        parts.plan = SubtractOtherFloorAreas(object.get(), *plan, subject.get());
        FindUncoveredParts(subject.get(), object.get(), parts);
        return AddUncoveredArea(subject.get(), object.get(), parts, *plan, GetFloorAreaCalcStyleFactor(subject.get()),
                                false);
    });
}

std::unique_ptr<TVRMMultiPolygon2d> TQTKFloorAreaAddCanopyArea::GetObjectPolygon(IRDXRecord*, IRDXRecord* canopy) const
{
    return GetShapePolygonLessLineEnts(canopy);
}

double TQTKFloorAreaDeductCourtyard::Calculate(const RecordRef& subject, const RecordRef& object, const TableSourceRef&,
                                               const TableSourceRef&)
{
    return MeasuringArea(subject, [&]() -> double {
        if (!subject || !object)
            return 0.0;
        const Ref<IQTKCourtyardCalcEDO> courtyard = RefCast<IQTKCourtyardCalcEDO>(GetCalcEDO(object, true));
        const TVRMMultiPolygon2d* plan = courtyard ? courtyard->GetPlanPolygon() : nullptr;
        if (!plan)
            return 0.0;
        const Ref<IQTKFloorAreaCalcEDO> edo = FloorAreaEdo(subject.get());
        const auto inside = TVRMIntersectFunc2d::IntPolygon(*plan, OutlineOf(subject.get()));
        const double deducted = inside->Area() * GetFloorAreaCalcStyleFactor(subject.get());
        AddPlanDetail(subject.get(), object.get(), *inside, *plan, deducted, false);
        edo->SetArea(edo->GetArea() - deducted);
        return deducted;
    });
}

void RegisterFloorAreaRules(TStrategyRegistry& registry)
{
    QTK_REGISTER(registry, TQTKFloorAreaOriginalArea);
    QTK_REGISTER(registry, TQTKFloorAreaCalcAreaCalcMethod1);
    QTK_REGISTER(registry, TQTKFloorAreaCalcAreaByPropCalcStyle);
    QTK_REGISTER(registry, TQTKFloorAreaPerimeter);
    QTK_REGISTER(registry, TQTKFLoorAreaOverHighScaffoldAreaOneMeterSpace);
    QTK_REGISTER(registry, TQTKFLoorAreaOverHighScaffoldAreaOnePointTwoMeterSpace);
    QTK_REGISTER(registry, TQTKFLoorAreaOverHighScaffoldAreaBySubsection);
    QTK_REGISTER(registry, TQTKFloorAreaAddBalconyArea);
    QTK_REGISTER(registry, TQTKFloorAreaAddStearArea);
    QTK_REGISTER(registry, TQTKFloorAreaAddFlightArea);
    QTK_REGISTER(registry, TQTKFloorAreaAddSpiralFlightArea);
    QTK_REGISTER(registry, TQTKFloorAreaAddColumnArea);
    QTK_REGISTER(registry, TQTKFloorAreaAddInsulatingLayer);
    QTK_REGISTER(registry, TQTKFloorAreaAddCanopyArea);
    QTK_REGISTER(registry, TQTKFloorAreaDeductCourtyard);
}
