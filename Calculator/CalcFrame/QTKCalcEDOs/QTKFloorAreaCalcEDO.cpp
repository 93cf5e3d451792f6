#include "Calculator/CalcFrame/QTKCalcEDOs/QTKFloorAreaCalcEDO.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKOverHighBottomElevCalcInfo.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKCalculatorThreadSyncUtil.h"
#include "Host/QTKCommon/QTKSessionStamp.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr int CFloorAreaType = 58;
constexpr int CSwingWindowType = 66;
constexpr int CInsulatingLayerType = 68;
// An upper floor area counts as above when its top is more than this higher.
constexpr double CLayerTolerance = 100.0;
// The least area (mm2) an upper floor area must cover of this one.
constexpr double CCoverArea = 250000.0;
// An added polygon whose box stays this far (mm) from a plan's box takes
// nothing off it.
constexpr double CApartMargin = 1.0;

struct TFloorAreaEntry {
    IRDXRecord* record = nullptr;
    double top = 0.0;
    const IQTKElementDrawObj* drawObj = nullptr;
    const IQTKShape* shape = nullptr;
    TVRMBox2d box;  // of the shape's outline
};
using TFloorAreaEntries = std::vector<TFloorAreaEntry>;

// The floor areas of the element table, sorted by "TopElev" (equal tops in
// table order), with the boxes of their outlines: built once per calculation
// session and table, under one lock, and shared by every floor area.
class TFloorAreaList {
public:
    std::shared_ptr<const TFloorAreaEntries> Get(const IRDXTable* table)
    {
        std::lock_guard guard(lock_);
        const uint64_t session = GetCalculationSessionNumber();
        if (stamp_.Renew(session, table))
            items_.reset();
        if (!items_) {
            auto items = std::make_shared<TFloorAreaEntries>();
            for (IRDXRecord* row : GetElementRowsOfType(table, CFloorAreaType)) {
                TFloorAreaEntry entry{row, 0.0, GetRecordDrawObj(row), nullptr, {}};
                entry.top = entry.drawObj ? EdoPropValueFloat(entry.drawObj->GetPropValues(), "TopElev")
                                          : FieldValueFloat(row, "TopElev", 0.0);
                entry.shape = entry.drawObj ? entry.drawObj->GetShape() : nullptr;
                if (entry.shape)
                    entry.box = entry.shape->GetOutline().Box();
                items->push_back(entry);
            }
            std::stable_sort(items->begin(), items->end(),
                             [](const TFloorAreaEntry& a, const TFloorAreaEntry& b) { return a.top < b.top; });
            items_ = std::move(items);
        }
        return items_;
    }

private:
    std::mutex lock_;
    TQTKSessionStamp<const IRDXTable*> stamp_;
    std::shared_ptr<const TFloorAreaEntries> items_;
};

TFloorAreaList& SharedFloorAreas()
{
    static TFloorAreaList list;
    return list;
}

// The same rings with the same vertices, in the same order.
bool SameRings(const TVRMMultiPolygon2d& a, const TVRMMultiPolygon2d& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i)
        if (a.GetItems(i).Vertices() != b.GetItems(i).Vertices())
            return false;
    return true;
}

double StoreyHeight(const IRDXRecord* record)
{
    return FieldValueFloat(RequireRecordStorey(record), "Height", 0.0) * 1000.0;
}

}  // namespace

TQTKFloorAreaCalcEDO::~TQTKFloorAreaCalcEDO() = default;

int TQTKFloorAreaCalcEDO::GetAreaCalcMethod()
{
    std::lock_guard guard(DataLock());
    return areaCalcMethod_;
}

void TQTKFloorAreaCalcEDO::SetAreaCalcMethod(int method)
{
    std::lock_guard guard(DataLock());
    areaCalcMethod_ = method;
}

void TQTKFloorAreaCalcEDO::AddAreaPolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon)
{
    const TVRMBox2d box = polygon ? polygon->Box() : TVRMBox2d();
    std::lock_guard guard(DataLock());
    addedPolygons_.push_back({std::move(polygon), box});
    addedBoxes_.Add(box);
}

std::unique_ptr<TVRMMultiPolygon2d> TQTKFloorAreaCalcEDO::GetUncoveredPolygon(const TVRMMultiPolygon2d& polygon)
{
    return GetUnaddedPolygon(*SyncSubPolygon(polygon, ShapeOf(GetElementDrawObj()).GetOutline()));
}

std::unique_ptr<TVRMMultiPolygon2d> TQTKFloorAreaCalcEDO::GetUnaddedPolygon(const TVRMMultiPolygon2d& polygon)
{
    return GetUnaddedPolygon(polygon, polygon.Box());
}

std::unique_ptr<TVRMMultiPolygon2d> TQTKFloorAreaCalcEDO::GetUnaddedPolygon(const TVRMMultiPolygon2d& polygon,
                                                                            const TVRMBox2d& box)
{
    // A floor area collects the plans of hundreds of columns. A plan is taken
    // off only where its box comes near the one asked about (one lying apart
    // takes nothing off, and what it is asked about already has the form a
    // subtraction gives), and a plan asked about again by a later item, the
    // very plan added before, is taken off whole without a boolean of a round
    // column against itself. The plans near are found in the boxes' grid, in
    // the order they were added.
    std::unique_ptr<TVRMMultiPolygon2d> result = polygon.Clone();
    std::lock_guard guard(DataLock());
    for (const int k : addedBoxes_.Near(box, CApartMargin)) {
        const TAddedPolygon& added = addedPolygons_[static_cast<size_t>(k)];
        if (!added.polygon || result->IsEmpty() || !box.Meets(added.box, CApartMargin))
            continue;
        if (SameRings(*result, *added.polygon))
            result = TVRMMultiPolygon2d::Create();
        else
            result = SyncSubPolygon(*result, *added.polygon);
    }
    return result;
}

std::shared_ptr<const TQTKFloorAreaElementPlan> TQTKFloorAreaCalcEDO::FindElementPlan(int elementId)
{
    std::lock_guard guard(DataLock());
    const auto it = elementPlans_.find(elementId);
    return it == elementPlans_.end() ? nullptr : it->second;
}

void TQTKFloorAreaCalcEDO::KeepElementPlan(int elementId, std::shared_ptr<const TQTKFloorAreaElementPlan> plan)
{
    std::lock_guard guard(DataLock());
    elementPlans_[elementId] = std::move(plan);
}

void TQTKFloorAreaCalcEDO::SetArea(double area)
{
    std::lock_guard guard(DataLock());
    area_ = area;
    areaSetInItem_ = true;
    areaMeasured_ = true;
}

void TQTKFloorAreaCalcEDO::ResetForQty(IRDXRecord* qtyRecord)
{
    TQTKCalculatorEDO::ResetForQty(qtyRecord);
    std::lock_guard guard(DataLock());
    areaSetInItem_ = false;
}

void TQTKFloorAreaCalcEDO::ItemFailed(const std::string& failure)
{
    std::lock_guard guard(DataLock());
    if (areaSetInItem_ && areaFault_.empty())
        areaFault_ = failure;
}

double TQTKFloorAreaCalcEDO::GetArea()
{
    std::lock_guard guard(DataLock());
    if (!areaFault_.empty())
        throw std::runtime_error(areaFault_);
    return area_;
}

bool TQTKFloorAreaCalcEDO::IsAreaMeasured()
{
    std::lock_guard guard(DataLock());
    return areaMeasured_;
}

void TQTKFloorAreaCalcEDO::SetAreaFault(std::string fault)
{
    std::lock_guard guard(DataLock());
    areaFault_ = std::move(fault);
}

double TQTKFloorAreaCalcEDO::GetTopElevMinusTwo()
{
    return EdoPropValueFloat(GetElementDrawObj()->GetPropValues(), "TopElev") - 2.0;
}

double TQTKFloorAreaCalcEDO::GetSpaceHeight()
{
    {
        std::lock_guard guard(DataLock());
        if (spaceHeight_ >= 0.0)
            return spaceHeight_;
    }
    // Computed with no lock held: it asks other element objects.
    const double height = CalcSpaceHeight();
    std::lock_guard guard(DataLock());
    spaceHeight_ = height;
    return height;
}

namespace {

// What an upper floor area covers of a lower one lies within both their boxes:
// where the boxes share less than half of what counts as covering, the upper
// one cannot cover the lower (the polygon subtraction is not needed to say
// so; a storey holds thousands of floor areas side by side).
bool CanCover(const TVRMBox2d& lower, const TVRMBox2d& upper)
{
    const double width = std::min(lower.max.x, upper.max.x) - std::max(lower.min.x, upper.min.x);
    const double depth = std::min(lower.max.y, upper.max.y) - std::max(lower.min.y, upper.min.y);
    return width > 0.0 && depth > 0.0 && width * depth >= CCoverArea / 2;
}

}  // namespace

double TQTKFloorAreaCalcEDO::CalcSpaceHeight()
{
    IQTKElementDrawObj* drawObj = GetElementDrawObj();
    IRDXRecord* record = drawObj->GetRecord();
    const double storey = StoreyHeight(record);
    const std::shared_ptr<const TFloorAreaEntries> areas =
        SharedFloorAreas().Get(record ? record->GetTable() : nullptr);
    const TFloorAreaEntries& list = *areas;
    const auto own =
        std::find_if(list.begin(), list.end(), [&](const TFloorAreaEntry& e) { return e.record == record; });
    if (own == list.end())
        return storey;

    const IRDXRecord* settings = GetSettingRow(nullptr, "QTKFloorAreaCalcSettings");
    if (!settings)
        return storey;
    const double ownTop = GetTopElevMinusTwo();
    std::unique_ptr<TVRMMultiPolygon2d> uncovered = ShapeOf(drawObj).GetOutline().Clone();
    double area = uncovered->Area();
    TVRMBox2d uncoveredBox = uncovered->Box();

    // The floor areas above that cover this one.
    const int method = FieldValueInteger(settings, "UnTopFloorAreaGetFloorCalcSetting", 0);
    double height = -1.0;
    bool covered = false;
    for (auto it = own + 1; it != list.end(); ++it) {
        const double top = it->top - 2.0;
        if (CompareValue(top, ownTop, CLayerTolerance) != 1)
            continue;
        if (!it->drawObj)
            continue;
        if (!it->shape)
            ShapeOf(it->drawObj);  // fails naming the element
        if (!CanCover(uncoveredBox, it->box))
            continue;
        std::unique_ptr<TVRMMultiPolygon2d> rest = SyncSubPolygon(*uncovered, it->shape->GetOutline());
        const double restArea = rest->Area();
        if (!GreaterEqualThan(area - restArea, CCoverArea))
            continue;
        covered = true;
        area = restArea;
        uncovered = std::move(rest);
        uncoveredBox = uncovered->Box();
        const double space = top - ownTop;
        switch (method) {
            case 0:
                return storey;
            case 1:
                height = std::max(height, space);
                break;
            case 2:
                if (height < 0.0 || space < height)
                    height = space;
                break;
            default:
                QTK_ASSERT_MSG(false, "UnTopFloorAreaGetFloorCalcSetting is 0, 1 or 2");
        }
    }
    if (covered)
        return height;

    // A top floor area: the elements above it.
    const int topMethod = FieldValueInteger(settings, "TopFloorAreaGetFloorCalcSetting", 0);
    if (topMethod == 0)
        return storey;
    TQTKElevEDOInfoList above;
    TQTKFloorAreaOverHighBottomElevAnalyzer(drawObj).FindBottomElement(above, CQTKNoLowerBound);
    if (above.empty())
        return storey;
    for (const Ref<IQTKElevEDOInfo>& band : above) {
        const double space = band->GetDrawObj()->GetBox().max.z - ownTop;
        switch (topMethod) {
            case 1:
                if (height < 0.0 || height > space)
                    height = space;
                break;
            case 2:
                height = std::max(height, space);
                break;
            default:
                QTK_ASSERT_MSG(false, "TopFloorAreaGetFloorCalcSetting is 0, 1 or 2");
        }
    }
    return height;
}

bool TQTKFloorAreaCalcEDO::IsIntersectWith(IRDXRecord* record)
{
    const IQTKElementDrawObj* own = GetElementDrawObj();
    const IQTKElementDrawObj* other = GetRecordDrawObj(record);
    if (!other)
        return false;
    switch (other->GetElementTypeID()) {
        case CSwingWindowType: {
            const TVRMMultiPolygon2d& a = ShapeOf(other).GetOutline();
            const TVRMMultiPolygon2d& b = ShapeOf(own).GetOutline();
            // Both tests below are of the first rings, and read their plan boxes first (the
            // window's own test with the same tolerance).
            if (a.IsEmpty() || b.IsEmpty() || !a.GetItems(0).Box().Meets(b.GetItems(0).Box(), CVRMEpsilon))
                return false;
            if (SameStorey(other, own) && GetCalcEDO(record, false)->IsIntersectWith(own->GetRecord()))
                return true;
            return TVRMPositionFunc2d::PolysMeet(a.GetItems(0), b.GetItems(0), CVRMEpsilon);
        }
        case CInsulatingLayerType: {
            const Ref<IQTKPolyhedron3dIntf> solid = GetRelationPolyhedronIntf();
            if (!solid)
                return false;
            const TVRMBox3d ownBox = solid->GetPolyhedron()->GetBox(), box = other->GetBox();
            if (!(box.min.z + CLayerTolerance < ownBox.max.z && ownBox.min.z + CLayerTolerance < box.max.z))
                return false;
            break;
        }
        default:
            break;
    }
    return TQTKCalculatorEDO::IsIntersectWith(record);
}

TQTKSettledFirst TQTKFloorAreaCalcEDO::KindSettledFirst(int typeId) const
{
    // A swing window by the plan boxes of the two outlines' first rings; an insulating layer also
    // needs its height to meet this one's relation solid's before the test boxes are read, which
    // only leaves out more (see IsIntersectWith).
    return typeId == CSwingWindowType ? TQTKSettledFirst::ByPlanBoxes : TQTKSettledFirst::ByTestBoxes;
}

void TQTKFloorAreaCalcEDO::ClearQtyItems()
{
    TQTKCalculatorEDO::ClearQtyItems();
    std::vector<TAddedPolygon> dropped;
    std::unordered_map<int, std::shared_ptr<const TQTKFloorAreaElementPlan>> droppedPlans;
    std::lock_guard guard(DataLock());
    areaCalcMethod_ = 0;
    dropped.swap(addedPolygons_);
    addedBoxes_.Clear();
    droppedPlans.swap(elementPlans_);
    area_ = 0.0;
    areaFault_.clear();
    areaSetInItem_ = false;
    areaMeasured_ = false;
    spaceHeight_ = -1.0;
}

void TQTKFloorAreaCalcEDO::FreeCalcCache()
{
    TQTKCalculatorEDO::FreeCalcCache();
    std::lock_guard guard(DataLock());
    addedPolygons_.clear();
    addedBoxes_.Clear();
    elementPlans_.clear();
}

TQTKFloorAreaCalcEDO::TQTKFloorAreaCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKCalculatorEDO(mode, drawObj)
{
    RequireStorey(drawObj);
}

std::unique_ptr<TVRMPolyhedron3d> TQTKFloorAreaCalcEDO::BuildOriginalPolyhedron()
{
    const IQTKElementDrawObj* drawObj = GetElementDrawObj();
    const IRDXRecord& floor = RequireStorey(drawObj);
    return TVRMPolyhedron3d::CreatePrism(ShapeOf(drawObj).GetOutline(),
                                         FieldValueFloat(&floor, "StructuralElevation", 0.0) * 1000.0,
                                         FieldValueFloat(&floor, "Height", 0.0) * 1000.0);
}
