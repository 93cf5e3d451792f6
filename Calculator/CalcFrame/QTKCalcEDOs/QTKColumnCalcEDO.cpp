/*
 * Models a column as its plan outline raised between its net bottom and top elevations, or as its
 * given solid, and serves the values that quantity rules take from it. Elevations, calculators,
 * centre line and working copy are made on first request and kept, while the extended solid,
 * finish thicknesses and wall projection have locks of their own. CutSolidCopy only notes a cut;
 * the next GetSolidCopy carries it out. FillDeductDetail lets the base class go first and adds
 * something only when no detail came of it.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKColumnCalcEDO.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonOutline.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKFloatList.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKElementDrawObj.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/ElementModel/QTKSolidShapes.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronLines3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
constexpr int CColumnType = 25;
// Replaces the text of any standard exception raised while CalcProjectionOnWall builds its
// polygon.
constexpr char CProjectionError[] = "计算柱在墙上投影出错";

// Two elevation ranges overlap (touching ranges do not).
bool RangesOverlap(double b1, double t1, double b2, double t2)
{
    // The range that starts lower must reach past the start of the other. For 0 to 3000 against
    // 3000 to 6000 the test is 3000 > 3000, so they do not overlap; an overlap thinner than the
    // tolerance counts as none too.
    if (LessEqualThan(b1, b2, CLengthTol))
        return GreaterThan(t1, b2, CLengthTol);
    return LessThan(b1, t2, CLengthTol);
}

std::vector<int> SideFaceIndexes(const TVRMPolyhedron3d& solid)
{
    std::vector<int> faces;
    // Relies on the two end faces being the last two of the solid: a box with 6 faces gives 0 to
    // 3. A solid with fewer than three faces gives an empty list.
    for (int i = 0; i + 2 < solid.GetFaceCount(); ++i)
        faces.push_back(i);
    return faces;
}

}  // namespace

TQTKColumnCalculatorEDO::TQTKColumnCalculatorEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKCalculatorEDO(mode, drawObj)
{
}

// An extended-solid item keeps its column alive, so none is left here.
TQTKColumnCalculatorEDO::~TQTKColumnCalculatorEDO() = default;

const IQTKPointShape& TQTKColumnCalculatorEDO::PointShape() const
{
    const auto* shape = FastCast<const IQTKPointShape>(GetElementDrawObj()->GetShape());
    // RaiseShapeLacking must not return, since the shape is dereferenced right after it.
    if (!shape)
        RaiseShapeLacking(GetElementDrawObj(), "point shape");
    return *shape;
}

const TVRMMultiPolygon2d& TQTKColumnCalculatorEDO::Outline() const
{
    return PointShape().GetOutline();
}

// ---------------------------------------------------------------------------
// Net elevations and solids

void TQTKColumnCalculatorEDO::EnsureNetElevations()
{
    {
        std::lock_guard guard(DataLock());
        if (netRange_)
            return;
    }
    // GetColumnNetElevRange is handed this object and so runs with the lock released. Two threads
    // may both calculate; the check below keeps the pair stored first, so later readers see one
    // fixed range.
    double top = 0.0, bottom = 0.0;
    GetColumnNetElevRange(this, top, bottom);
    std::lock_guard guard(DataLock());
    // The order is top first, bottom second, and the two getters below depend on it.
    if (!netRange_)
        netRange_ = std::make_pair(top, bottom);
}

double TQTKColumnCalculatorEDO::GetCalcBottomElev()
{
    EnsureNetElevations();
    return Kept(netRange_)->second;
}

double TQTKColumnCalculatorEDO::GetCalcTopElev()
{
    EnsureNetElevations();
    return Kept(netRange_)->first;
}

std::unique_ptr<TVRMPolyhedron3d> TQTKColumnCalculatorEDO::NetPrism(const TVRMMultiPolygon2d& plan)
{
    // CreatePrism takes a base elevation and a height, not a top: a net range of -50 to 2900 gives
    // a base of -50 and a height of 2950.
    const double bottom = GetCalcBottomElev();
    return TVRMPolyhedron3d::CreatePrism(plan, bottom, GetCalcTopElev() - bottom);
}

std::unique_ptr<TVRMPolyhedron3d> TQTKColumnCalculatorEDO::BuildOriginalPolyhedron()
{
    // A column given only by its solid is that solid, whatever section its shape takes from it.
    if (IsShapeOfSolid(GetElementDrawObj()))
        return GetElementDrawObj()->BuildPolyhedron(true, nullptr, 0.0, 0);
    return NetPrism(Outline());
}

std::unique_ptr<TVRMPolyhedron3d> TQTKColumnCalculatorEDO::BuildRelationPolyhedron()
{
    // This is the solid as the host builds it, without the net elevations that NetPrism applies.
    return GetElementDrawObj()->BuildPolyhedron(true, nullptr, 0.0, 0);
}

bool TQTKColumnCalculatorEDO::IsOriginalBuiltAsRelation()
{
    const auto* drawObj = FastCast<const TQTKElementDrawObj>(GetElementDrawObj());
    if (!drawObj || !drawObj->BuildsPlainPrism())
        return false;
    // Compared bit for bit: CreatePrism is then given the same numbers.
    const IQTKPointShape& shape = PointShape();
    // No tolerance is used, so even 0.0 and -0.0 count as different here. A slight difference in
    // elevation would already give another solid.
    const auto same = [](double a, double b) {
        return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
    };
    return same(GetCalcBottomElev(), shape.GetBottomElev()) && same(GetCalcTopElev(), shape.GetTopElev());
}

void TQTKColumnCalculatorEDO::AddRelated(IRDXRecord* record)
{
    QTK_ASSERT(record != nullptr);
    // Virtual walls never reach the base class list. They go into relatedLineEnts_, and only if
    // they meet this column; a record already there is not added twice.
    if (!IsVirtualWallRecord(record)) {
        TQTKCalculatorEDO::AddRelated(record);
        return;
    }
    if (!IsLineEntAndPointEntInt(record, GetElementDrawObj()->GetRecord(), 0.5))
        return;
    std::lock_guard guard(DataLock());
    for (const RecordRef& known : relatedLineEnts_)
        if (known.get() == record)
            return;
    relatedLineEnts_.emplace_back(record);
}

TRecordList TQTKColumnCalculatorEDO::GetRelatedLineEntList()
{
    // relatedLineEnts_ is filled through AddRelated, so the related list has to be built before it
    // is read.
    EnsureRelatedList();
    return Kept(relatedLineEnts_);
}

// ---------------------------------------------------------------------------
// Extended solid

Ref<IQTKPolyhedron3dIntf> TQTKColumnCalculatorEDO::GetExtendedPolyhedron(IRDXRecord* source, bool mode, double distance)
{
    QTK_ASSERT(distance >= 0.0);
    // A distance within the tolerance of zero gives the shared original solid itself and leaves
    // the stored extended item alone.
    if (SameValue(distance, 0.0, CLengthTol))
        return GetOriginalPolyhedronIntf();
    // Held to the end of the method, so that source, mode, distance and item change together and
    // no other thread sees a new key with an old item.
    std::lock_guard guard(extendLock_);
    if (extendSource_.get() == static_cast<IInterface*>(source) && extendMode_ == mode &&
        SameValue(extendDistance_, distance, CLengthTol))
        if (Ref<IQTKPolyhedron3dIntf> kept = GExtendPolyhedronList.Touch(extendItem_))
            return kept;
    const TVRMCustomLine2d* line = nullptr;
    // Declared outside the block so that the source object stays referenced while line, a plain
    // pointer obtained from it, is still in use.
    Ref<IQTKLineEntBaseCalcEDO> sourceEdo;
    if (source) {
        sourceEdo = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(source, true));
        // The line stays null when there is no source or the source has no line entity object, and
        // the outline is then offset without one.
        if (sourceEdo)
            line = mode ? sourceEdo->GetLeftLine() : sourceEdo->GetRightLine();
    }
    const std::unique_ptr<TVRMMultiPolygon2d> polygon =
        GetOffsetOutline(GetElementDrawObj()->GetRecord(), line, mode, distance);
    std::unique_ptr<TVRMPolyhedron3d> solid = NetPrism(*polygon);
    // The key is written only after the solid exists. If building it throws, the earlier key and
    // item still belong together.
    extendSource_ = Ref<IInterface>(source);
    extendMode_ = mode;
    extendDistance_ = distance;
    return GExtendPolyhedronList.AddExtendItem(this, std::move(solid), distance, mode ? 1 : 0, extendSource_,
                                               extendItem_);
}

void TQTKColumnCalculatorEDO::ReleaseExtendItem(const TQTKExtendPolyhedronItem* item)
{
    extendItem_.Forget(item);
}

// ---------------------------------------------------------------------------
// Calculators and stored values

std::unique_ptr<TVRMPolyhedronShell3d> TQTKColumnCalculatorEDO::CreateSideFaceShell()
{
    // The local reference keeps the solid in place while the shell is made from its faces.
    const Ref<IQTKPolyhedron3dIntf> solid = GetOriginalPolyhedronIntf();
    return std::make_unique<TVRMPolyhedronShell3d>(*solid->GetPolyhedron(), SideFaceIndexes(*solid->GetPolyhedron()));
}

std::shared_ptr<TQTKSolidCalc3d> TQTKColumnCalculatorEDO::GetVolumeCalc()
{
    return KeepOnce(volumeCalc_, [this] {
        // The calculator gets a copy, so work on it cannot alter the original solid that other
        // methods read.
        return std::make_shared<TQTKSolidCalc3d>(GetOriginalPolyhedronIntf()->GetPolyhedron()->Clone(),
                                                 RecordRef(GetElementDrawObj()->GetRecord()), 1.0);
    });
}

std::shared_ptr<TQTKShellCalc3d> TQTKColumnCalculatorEDO::GetSideFaceShellCalc()
{
    return KeepOnce(sideShellCalc_, [this] {
        auto calc =
            std::make_shared<TQTKShellCalc3d>(CreateSideFaceShell(), RecordRef(GetElementDrawObj()->GetRecord()), 1.0);
        // Set before the calculator is stored, so callers that take it from the slot find the arc
        // flag already in place.
        calc->SetIsArc(PolygonHasArc(Outline()));
        return calc;
    });
}

void TQTKColumnCalculatorEDO::SetOverhighVolumeCalc(std::shared_ptr<TVRMOverhighSolidCalc3d> calc)
{
    Keep(overhighVolume_, std::move(calc));
}

void TQTKColumnCalculatorEDO::SetOverhighValueList(std::shared_ptr<TFloatList> list)
{
    Keep(overhighValues_, std::move(list));
}

void TQTKColumnCalculatorEDO::SetOverhighFormboardCalc(std::shared_ptr<TVRMOverhighShellCalc3d> calc)
{
    Keep(overhighFormboard_, std::move(calc));
}

double TQTKColumnCalculatorEDO::GetScaffoldHeight()
{
    std::lock_guard guard(DataLock());
    return scaffoldHeight_;
}

void TQTKColumnCalculatorEDO::SetScaffoldHeight(double value)
{
    std::lock_guard guard(DataLock());
    scaffoldHeight_ = value;
}

// A vertical line through the middle of the bounding box, running from top to bottom: x from 1000
// to 1600 gives 1300. For an L-shaped section this is the middle of the box, not the centroid, and
// may lie outside the section. The plain pointer is owned by the slot, which FreeCalcCache
// empties, so it must not be kept beyond that.
TVRMPolyhedronLines3d* TQTKColumnCalculatorEDO::GetCenterLine3d()
{
    return KeepOnce(centerLine_,
                    [this] {
                        const TVRMBox3d box = GetOriginalPolyhedronIntf()->GetPolyhedron()->GetBox();
                        const double x = (box.min.x + box.max.x) / 2.0;
                        const double y = (box.min.y + box.max.y) / 2.0;
                        auto lines = std::make_shared<TVRMPolyhedronLines3d>();
                        lines->AddEdge({x, y, box.max.z}, {x, y, box.min.z});
                        return lines;
                    })
        .get();
}

std::shared_ptr<TVRMPolyhedron3d> TQTKColumnCalculatorEDO::GetSolidCopy()
{
    KeepOnce(solidCopy_, [this] {
        return std::shared_ptr<TVRMPolyhedron3d>(GetOriginalPolyhedronIntf()->GetPolyhedron()->Clone());
    });
    // The noted cuts, each on a fresh copy that then replaces the one before
    // (a reader of an earlier copy keeps it as it was).
    std::lock_guard guard(DataLock());
    for (const Ref<IQTKPolyhedron3dIntf>& cutter : solidCopyCuts_) {
        std::shared_ptr<TVRMPolyhedron3d> cut(solidCopy_->Clone());
        TVRMNewPolyBooleanOperator::BooleanOperate(*cut, *cutter->GetPolyhedron(), CVRMBoolSubtract);
        solidCopy_ = std::move(cut);
    }
    // Emptied so that a cut is carried out once; the result already sits in solidCopy_, and later
    // calls add only cuts noted since.
    solidCopyCuts_.clear();
    return solidCopy_;
}

void TQTKColumnCalculatorEDO::CutSolidCopy(Ref<IQTKPolyhedron3dIntf> cutter)
{
    if (!cutter)
        return;
    // No geometry is touched here, which keeps this call cheap and puts the boolean work off until
    // the copy is asked for.
    std::lock_guard guard(DataLock());
    solidCopyCuts_.push_back(std::move(cutter));
}

void TQTKColumnCalculatorEDO::SetSolidCopy(std::shared_ptr<TVRMPolyhedron3d> solid)
{
    std::vector<Ref<IQTKPolyhedron3dIntf>> cuts;
    {
        std::lock_guard guard(DataLock());
        // Swapping instead of clearing moves the old cutters into the local list, so their
        // references are released after the lock is gone.
        std::swap(cuts, solidCopyCuts_);  // the copy given replaces them too
    }
    Keep(solidCopy_, std::move(solid));
}

void TQTKColumnCalculatorEDO::AddFinishThickness(int key, int id, double low, double high, std::uint8_t side)
{
    std::lock_guard guard(finishLock_);
    // One entry is kept per key, id and side, and its range only grows: 0 to 1000 followed by 2000
    // to 3000 becomes 0 to 3000, with the gap included.
    for (TQTKFinishThick& entry : finishThicknesses_)
        if (entry.Key == key && entry.Id == id && entry.Side == side) {
            entry.Low = std::min(low, entry.Low);
            entry.High = std::max(high, entry.High);
            return;
        }
    finishThicknesses_.push_back(TQTKFinishThick{key, id, low, high, side});
}

void TQTKColumnCalculatorEDO::GetFinishThicknesses(int key, std::uint8_t side, std::vector<TQTKFinishThick>& list)
{
    // Cleared before the search, so no match leaves an empty list and not the caller's old
    // entries.
    list.clear();
    std::lock_guard guard(finishLock_);
    for (const TQTKFinishThick& entry : finishThicknesses_)
        if (entry.Key == key && entry.Side == side)
            list.push_back(entry);
}

// ---------------------------------------------------------------------------
// Projection on a wall

Ref<IQTKSectionPoly> TQTKColumnCalculatorEDO::CalcProjectionOnWall(IRDXRecord* wall)
{
    if (!wall)
        return nullptr;
    std::lock_guard guard(projectionLock_);
    // Only the projection on the last wall is kept, so asking for two walls in turn calculates
    // each time. Null results are not stored.
    if (projection_ && projectionWall_.get() == wall)
        return projection_;
    const Ref<IQTKLineEntBaseCalcEDO> wallEdo = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(wall, true));
    const TVRMCustomLine2d* mid = wallEdo ? wallEdo->GetMidLine() : nullptr;
    if (!mid)
        return nullptr;
    std::vector<TVRMPoint2d> points;
    TVRMIntersectFunc2d::Intersect(*mid, Outline(), points, CLengthTol);
    // With fewer than two crossings the wall's middle line misses or merely touches the outline,
    // and there is no width to project.
    if (points.size() < 2)
        return nullptr;
    try {
        const IQTKLineShape* wallShape = GetRecordLineShape(wall);
        if (!wallShape)
            throw std::runtime_error("the wall has no line shape");
        // Sorting along the middle line makes the first and last points the outer ends. An outline
        // crossed four times therefore gives one span that includes the gap between its parts.
        TVRMPositionFunc2d::SortPoint(points, *mid);
        const TVRMPoint2d& pa = points.front();
        const TVRMPoint2d& pb = points.back();
        // The polygon lies in the wall's own plane: its x is the length along the middle line, its
        // y the elevation.
        const double la = mid->LengthAtPoint(pa);
        const double lb = mid->LengthAtPoint(pb);
        const double top = GetCalcTopElev();
        const double bottom = GetCalcBottomElev();
        TVRMPolygon2d ring;
        // At both ends the height is limited to what column and wall share: a column from 0 to
        // 3000 in a wall from 200 to 2800 gives 2800 and 200. The wall is measured at each end
        // separately, so a sloping wall gives a sloping edge. The points run down at the first end
        // and up at the second, which keeps the ring from crossing itself.
        ring.Add(TVRMPoint2d{la, std::min(top, wallShape->GetTopElevAt(pa))});
        ring.Add(TVRMPoint2d{la, std::max(bottom, wallShape->GetBottomElevAt(pa))});
        ring.Add(TVRMPoint2d{lb, std::max(bottom, wallShape->GetBottomElevAt(pb))});
        ring.Add(TVRMPoint2d{lb, std::min(top, wallShape->GetTopElevAt(pb))});
        auto polygon = std::make_unique<TVRMMultiPolygon2d>();
        polygon->Add(std::move(ring));
        projection_ = MakeRef<TQTKSectionPoly>(std::move(polygon));
        projectionWall_ = RecordRef(wall);
        return projection_;
    } catch (const std::exception&) {
        throw std::runtime_error(CProjectionError);
    }
}

// ---------------------------------------------------------------------------
// Standing free

bool TQTKColumnCalculatorEDO::IsIsolated()
{
    IQTKElementDrawObj* drawObj = GetElementDrawObj();
    // Other element types are reported as isolated without looking at any wall.
    if (drawObj->GetElementTypeID() != CColumnType)
        return true;
    TRecordList walls;
    if (!GetRelatedByTypes(MakeElementTypeSet({0, 1, 69}), &walls))
        return true;
    const TVRMBox3d box = drawObj->GetBox();
    const TVRMMultiPolygon2d& outline = Outline();
    for (const RecordRef& wall : walls) {
        const IQTKElementDrawObj* wallObj = GetRecordDrawObj(wall.get());
        if (!wallObj)
            continue;
        const TVRMBox3d wallBox = wallObj->GetBox();
        // The boxes are compared in height only; position in plan is left to the outline test
        // below. Virtual walls do not count as contact.
        if (!RangesOverlap(box.min.z, box.max.z, wallBox.min.z, wallBox.max.z) || IsVirtualWallRecord(wall.get()))
            continue;
        const TVRMMultiPolygon2d& wallOutline = ShapeOf(wallObj).GetOutline();
        // GetItems(0) below needs at least one polygon on both sides, so a wall or column without
        // an outline is taken as not touching.
        if (outline.IsEmpty() || wallOutline.IsEmpty())
            continue;
        // One wall that meets the column settles the answer. Only the first polygon of each
        // outline is compared.
        if (TVRMPositionFunc2d::PolysMeet(outline.GetItems(0), wallOutline.GetItems(0), CLengthTol))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Caches and details

void TQTKColumnCalculatorEDO::ClearQtyItems()
{
    TQTKCalculatorEDO::ClearQtyItems();
    // This also discards the cuts noted so far, so the next GetSolidCopy starts from the whole
    // original solid.
    SetSolidCopy({});
}

void TQTKColumnCalculatorEDO::FreeCalcCache()
{
    // Drops what can be made again or set again. The working copy with its noted cuts, the
    // scaffold height and the finish thicknesses stay.
    TQTKCalculatorEDO::FreeCalcCache();
    Keep(overhighValues_, {});
    Keep(overhighVolume_, {});
    Keep(overhighFormboard_, {});
    Keep(volumeCalc_, {});
    Keep(sideShellCalc_, {});
    Keep(centerLine_, {});
}

// True means the original quantity is dealt with here; false leaves it to the caller, even where a
// calculator has just been made.
bool TQTKColumnCalculatorEDO::AddOriginalQtyDetail(IRDXRecord* qtyRecord)
{
    if (!qtyRecord)
        return false;
    switch (qtyRecord->GetID()) {
        case 55:
        case 126: {
            if (TQTKDeductDetailContainer* container = GetDeductDetailContainer()) {
                IRDXRecord* record = GetElementDrawObj()->GetRecord();
                TQTKCurrentQty qty = CurrentQtyOf(record);
                // The side shell goes in with the outline's perimeter in metres: a 600 by 600
                // section has 2400 mm and is passed as 2.4.
                auto detail = std::make_unique<TQTKShellDeductDetail>(RecordRef(record), std::move(qty.code),
                                                                      std::move(qty.desc), CreateSideFaceShell(),
                                                                      nullptr, MMToM(Outline().Perimeter()));
                detail->SetIsOriginalQty(true);
                container->Add(std::move(detail));
            }
            return true;
        }
        case 56:
        case 127:
        case 623:
        case 624:
            // Called only so that the volume calculator exists afterwards; the returned pointer is
            // not needed. The side shell case below works the same way.
            GetVolumeCalc();
            return false;
        case 57:
        case 128:
            GetSideFaceShellCalc();
            return false;
        default:
            return false;
    }
}

void TQTKColumnCalculatorEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    TQTKCalculatorEDO::FillDeductDetail(qtyRecord);
    // Details left by the base class win; the cases below serve only a container that is still
    // empty.
    if (!qtyRecord || !IsDeductDetailEmpty())
        return;
    switch (qtyRecord->GetID()) {
        case 58:
        case 129:
            // The result is dropped on purpose of the call's effect: these records get no original
            // solid detail, unlike the default case.
            GetOverhighVolumeCalc();
            break;
        case 59:
        case 130:
            GetOverhighFormboardCalc();
            break;
        default:
            AddOriginalSolidDetail(qtyRecord);
            break;
    }
}
