/*
 * Calculates a composite element from the records that name it as their composite: its height
 * range, its plan outline, a solid and whether it meets other elements. The constructor gathers
 * the parts and fixes the elevations; the body solid is later extruded from the kept plan outline
 * over that range. Intersection tests ask the parts, except against floor areas and courtyards,
 * where the element's own outline decides. Formula evaluation depends on parameter info that
 * ClearQtyItems reads, so that call has to come first.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKBalconyAndSwingWinCalcEDO.h"

#include <algorithm>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCompositeElementCalcCommon.h"
#include "Calculator/Common/QTKReportExprParser.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/RDX/RDXSync.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
constexpr int CBalconyType = 10;
constexpr int CFloorAreaType = 58;
constexpr int CCourtyardType = 59;
// Quantity whose original detail is the balcony's solid.
constexpr int CBalconyDetailQty = 351;
// A wall must overlap the balcony vertically by more than this (mm).
constexpr double CWallOverlap = 100.0;

// Parts of these types give the height search their TopElev only, so a single one cannot span a
// height.
bool IsSlab(int type)
{
    return type == 19 || type == 20;
}

// Parts of these types carry elevations at both ends, so one part alone gives a top and a bottom.
bool IsLinePart(int type)
{
    return type == 0 || type == 8 || type == 9 || type == 15 || type == 17 || type == 18 || type == 69;
}

// A floor area or courtyard of the element's storey whose outline meets the
// element's outline, touching included: the building area the element stands
// out of, and the open area inside it that the element may stand over.
bool IsOnFloorArea(const IQTKElementDrawObj* own, const IQTKElementDrawObj* floorArea)
{
    const IQTKShape* ownShape = own->GetShape();
    const IQTKShape* areaShape = floorArea->GetShape();
    if (!ownShape || !areaShape || ownShape->GetOutline().IsEmpty() || areaShape->GetOutline().IsEmpty())
        return false;
    return TVRMPositionFunc2d::PolysMeet(ownShape->GetOutline().GetItems(0), areaShape->GetOutline().GetItems(0),
                                         CLengthTol) &&
           SameStorey(own, floorArea);
}

double Prop(const IQTKElementDrawObj* d, std::string_view name)
{
    return EdoPropValueFloat(d->GetPropValues(), name);
}

}  // namespace

TQTKBalconyAndSwingWinCalcEDO::TQTKBalconyAndSwingWinCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKCalculatorEDO(mode, drawObj)
{
    IRDXRecord* record = drawObj->GetRecord();
    // A model whose elements never name a composite has no parts.
    const IRDXTable* table = record ? record->GetTable() : nullptr;
    // Looked up first because the view below filters on this field. With a null record the table
    // is null too, the flag stays false and the record is not touched again.
    bool hasField = false;
    for (int i = 0; table && i < table->GetFieldCount(); ++i)
        hasField = hasField || table->GetField(i).name == "CompositeEDOPID";
    if (hasField)
        parts_ = SyncCreateRdxStaticView(record->GetTable(), "CompositeEDOPID = " + std::to_string(record->GetID()),
                                         "CompositeEDOPID", record->GetID());
    // Has to follow the creation of the parts view, which it walks. The result is kept for the
    // life of the object and decides whether GetBodySolid may use the elevations.
    elevationsFound_ = SearchElevations();
}

TQTKBalconyAndSwingWinCalcEDO::~TQTKBalconyAndSwingWinCalcEDO() = default;

// Takes the range from the slab tops when there are at least two slabs, and turns to the line
// parts otherwise. Slabs at 3000 and 2900 give 2900 to 3000, and line parts are then ignored.
// Returns false when neither kind settles a range.
bool TQTKBalconyAndSwingWinCalcEDO::SearchElevations()
{
    if (!parts_ || parts_->GetRowCount() == 0)
        return false;
    bool found = false, slabSeen = false;
    for (int i = 0; i < parts_->GetRowCount(); ++i) {
        const IQTKElementDrawObj* d = GetRecordDrawObj(parts_->GetRow(i));
        if (!d || !IsSlab(d->GetElementTypeID()))
            continue;
        const double top = Prop(d, "TopElev");
        // The first slab only seeds both values and leaves found false, so a lone slab falls
        // through to the line parts. A slab at 3000 in the first row with a line part from 3000 to
        // 4100 after it gives 3000 to 4100.
        if (!slabSeen) {
            topElev_ = bottomElev_ = top;
            slabSeen = true;
            continue;
        }
        topElev_ = std::max(topElev_, top);
        bottomElev_ = std::min(bottomElev_, top);
        found = true;
    }
    if (found)
        return true;
    for (int i = 0; i < parts_->GetRowCount(); ++i) {
        const IQTKElementDrawObj* d = GetRecordDrawObj(parts_->GetRow(i));
        if (!d || !IsLinePart(d->GetElementTypeID()))
            continue;
        // The ends of a sloping part may differ, so the higher top and the lower bottom are taken
        // to cover its whole length.
        const double top = std::max(Prop(d, "StartPtTopElev"), Prop(d, "EndPtTopElev"));
        const double bottom = std::min(Prop(d, "StartPtBottomElev"), Prop(d, "EndPtBottomElev"));
        // The first part sets both when it is of these kinds; later ones
        // widen what the slabs (or the first part) gave.
        if (i == 0)
            topElev_ = top, bottomElev_ = bottom;
        else
            topElev_ = std::max(topElev_, top), bottomElev_ = std::min(bottomElev_, bottom);
        found = true;
    }
    return found;
}

std::shared_ptr<const TVRMMultiPolygon2d> TQTKBalconyAndSwingWinCalcEDO::GetHorizonPolygon(int)
{
    return KeepOnce(horizonPolygon_, [&]() -> std::shared_ptr<const TVRMMultiPolygon2d> {
        return GetCompositeOutline(GetElementDrawObj()->GetRecord());
    });
}

// Extrudes the plan outline from the bottom elevation by the height difference, for example 100
// for the range 2900 to 3000. Without elevations, an outline or a prism it keeps an empty solid,
// so the builder never yields null. The first result is kept, so mode does not select between
// different solids.
std::shared_ptr<const TVRMPolyhedron3d> TQTKBalconyAndSwingWinCalcEDO::GetBodySolid(int mode)
{
    return KeepOnce(bodySolid_, [&]() -> std::shared_ptr<const TVRMPolyhedron3d> {
        if (elevationsFound_)
            if (const auto polygon = GetHorizonPolygon(mode))
                if (auto prism = TVRMPolyhedron3d::CreatePrism(*polygon, bottomElev_, topElev_ - bottomElev_))
                    return prism;
        return std::make_shared<const TVRMPolyhedron3d>();
    });
}

// Gives 0 as long as no parameter info is kept, which a caller cannot tell from a formula whose
// value is 0.
double TQTKBalconyAndSwingWinCalcEDO::CalcParamExpression(std::string_view formula, bool buildExpr)
{
    const auto info = Kept(paramInfo_);
    if (!info)
        return 0.0;
    return TQTKParamElementDrawObjParser::CalcFormula(GetElementDrawObj()->GetRecord(), info.get(), formula, buildExpr);
}

int TQTKBalconyAndSwingWinCalcEDO::GetParamPolyInfoType()
{
    const auto info = Kept(paramInfo_);
    return info ? info->ParamPolyID() : -1;
}

// Runs from the cheap tests to the costly ones. Floor areas and courtyards are settled before the
// parts are looked at, so they also work for an element without parts. For the rest, an element
// with no parts or an other element with an empty outline gives false, which also makes the later
// access to the first ring valid.
bool TQTKBalconyAndSwingWinCalcEDO::IsIntersectWith(IRDXRecord* record)
{
    const IQTKElementDrawObj* other = GetRecordDrawObj(record);
    const IQTKElementDrawObj* own = GetElementDrawObj();
    if (other && (other->GetElementTypeID() == CFloorAreaType || other->GetElementTypeID() == CCourtyardType))
        return IsOnFloorArea(own, other);
    if (!other || !parts_ || parts_->GetRowCount() == 0 || ShapeOf(other).GetOutline().IsEmpty())
        return false;
    // The element's own parts count as meeting it whatever their type or height. The default -1
    // stands for a record without the property.
    if (EdoPropValueInteger(other->GetPropValues(), "CompositeEDOPID", -1) == own->GetIndexKey())
        return true;
    const int type = other->GetElementTypeID();
    if (type != 0 && type != 1 && type != 66 && type != 69)
        return false;
    const Ref<IQTKPolyhedron3dIntf> relation = GetRelationPolyhedronIntf();
    const TVRMBox3d ownBox =
        relation && relation->GetPolyhedron() ? relation->GetPolyhedron()->GetBox() : own->GetBox();
    const TVRMBox3d box = other->GetBox();
    // Both comparisons are strict, so an overlap of exactly 100 is not enough. With the element
    // from 2900 to 4000, a wall from 0 to 3000 is rejected and one reaching 3001 passes.
    if (!(box.min.z + CWallOverlap < ownBox.max.z && ownBox.min.z + CWallOverlap < box.max.z))
        return false;
    const TVRMPolygon2d& first = ShapeOf(other).GetOutline().GetItems(0);
    for (int i = 0; i < parts_->GetRowCount(); ++i) {
        IRDXRecord* part = parts_->GetRow(i);
        const IQTKElementDrawObj* d = GetRecordDrawObj(part);
        if (!d || IsVirtualWallRecord(part))
            continue;
        // The part's own calculator is asked first; its refusal is not final, as the outlines may
        // still touch within the tolerance.
        const Ref<IQTKCalculatorEDO> partEdo = GetCalcEDO(part, false);
        if (partEdo && partEdo->IsIntersectWith(record))
            return true;
        const TVRMMultiPolygon2d& outline = ShapeOf(d).GetOutline();
        if (!outline.IsEmpty() && TVRMPositionFunc2d::PolysMeet(first, outline.GetItems(0), CLengthTol))
            return true;
    }
    return false;
}

// The tolerance is set even when no box can be read, so the return value alone tells whether box
// is usable.
bool TQTKBalconyAndSwingWinCalcEDO::ReadOutlinePlanBox(TVRMBox2d& box, double& tol)
{
    // The box IsOnFloorArea's outline test compares first.
    tol = CLengthTol;
    return ReadFirstRingPlanBox(box);
}

void TQTKBalconyAndSwingWinCalcEDO::ClearQtyItems()
{
    TQTKCalculatorEDO::ClearQtyItems();
    // Replaces what CalcParamExpression and GetParamPolyInfoType read, so both follow the
    // element's current parameters after each clearing.
    Keep(paramInfo_, ReadParamPolyInfo());
}

// The base runs for every quantity and its answer stands unless this is quantity 351 of an element
// of type 10. In that case the result is true even when there is no container to add to.
bool TQTKBalconyAndSwingWinCalcEDO::AddOriginalQtyDetail(IRDXRecord* qtyRecord)
{
    const bool base = TQTKCalculatorEDO::AddOriginalQtyDetail(qtyRecord);
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    if (!qtyRecord || qtyRecord->GetID() != CBalconyDetailQty || drawObj->GetElementTypeID() != CBalconyType)
        return base;
    if (TQTKDeductDetailContainer* container = GetDeductDetailContainer()) {
        const TVRMPolyhedron3d* original = GetOriginalPolyhedron();
        IRDXRecord* record = drawObj->GetRecord();
        TQTKCurrentQty qty = CurrentQtyOf(record);
        // The detail owns its solid, hence the clone; a missing original becomes an empty solid
        // rather than null.
        auto detail = std::make_unique<TQTKSolidDeductDetail>(
            RecordRef(record), std::move(qty.code), std::move(qty.desc),
            original ? original->Clone() : std::make_unique<TVRMPolyhedron3d>(), nullptr, "1");
        // Marked before Add, because the move hands the detail over to the container and leaves
        // the local pointer null.
        detail->SetIsOriginalQty(true);
        container->Add(std::move(detail));
    }
    return true;
}
