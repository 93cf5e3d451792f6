/*
 * Combines a slab's outline with the polygons other elements hand in and keeps the solid and
 * calculators that result. AddAddPolygon and AddDeductPolygon only collect polygons; they take
 * effect when ClearQtyItems next merges them into the calculation polygon and replaces the solid.
 * GetCalcPolygon and GetCurvedSolid then work on that plan, and FillDeductDetail turns the solid
 * or its bottom into detail entries. The polygon lists and the curved flag are shared under
 * DataLock, while the merging and solid building run on snapshots outside it. FreeCalcCache drops
 * the polygons too, so writers must add theirs again afterwards.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKSlabCalcEDO.h"

#include <algorithm>

#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKCalculatorStrategyRegister.h"
#include "Host/ElementModel/QTKElementDrawObj.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKCalculatorThreadSyncUtil.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronLines3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"

namespace {

// Serves in ClearQtyItems as the smallest signed area for which a merged plan gets a new solid.
constexpr double CLengthTol = 0.0010123456789;

// Null for a missing draw object and for a shape of another kind, so callers test the result
// before using it.
const IQTKFaceShape* FaceShapeOf(const IQTKElementDrawObj* drawObj)
{
    return drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
}

bool IsOneOf(int id, std::initializer_list<int> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

TQTKSlabCalculator::TQTKSlabCalculator(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKCalculatorEDO(mode, drawObj)
{
}

// Read where a measure needs it: an element that lacks it is still made, and only those
// measures fail.
double TQTKSlabCalculator::GetThickness()
{
    return EdoPropValueFloat(GetElementDrawObj()->GetPropValues(), "Thickness");
}

TQTKSlabCalculator::~TQTKSlabCalculator() = default;

bool TQTKSlabCalculator::IsCurvedFaceShape()
{
    // ClearQtyItems writes the flag under the same lock, possibly while another thread asks for
    // it.
    std::lock_guard guard(DataLock());
    return curved_;
}

double TQTKSlabCalculator::GetSettingAreaMM2(const TableSourceRef& ruleContext, std::string_view key)
{
    // The setting is held in square metres: 0.3 in the table comes back as 300000 square
    // millimetres.
    return FieldValueFloat(GetSettingRow(ruleContext, "QTKSlabCalcSettings"), key, 0.0) * 1000000.0;
}

void TQTKSlabCalculator::Insert(TPolygonList& list, int writerId, std::unique_ptr<TVRMMultiPolygon2d> polygon)
{
    QTK_ASSERT(polygon != nullptr);
    // upper_bound places a new polygon behind those with the same id: with ids 3, 7, 7, 9 another
    // 7 goes to index 3. The list order is the order in which ClearQtyItems applies the polygons,
    // so different writers are applied by id and not by which thread came first.
    const auto at =
        std::upper_bound(list.begin(), list.end(), writerId, [](int id, const auto& item) { return id < item.first; });
    // Ownership becomes shared here so that a snapshot of the list can keep the polygon alive
    // after the member list has been emptied.
    list.emplace(at, writerId, std::shared_ptr<TVRMMultiPolygon2d>(std::move(polygon)));
}

void TQTKSlabCalculator::AddAddPolygon(int writerId, std::unique_ptr<TVRMMultiPolygon2d> polygon)
{
    // Insert takes no lock itself, so its callers must hold DataLock.
    std::lock_guard guard(DataLock());
    Insert(addPolygons_, writerId, std::move(polygon));
}

void TQTKSlabCalculator::AddDeductPolygon(int writerId, std::unique_ptr<TVRMMultiPolygon2d> polygon)
{
    std::lock_guard guard(DataLock());
    Insert(deductPolygons_, writerId, std::move(polygon));
}

std::vector<const TVRMMultiPolygon2d*> TQTKSlabCalculator::Items(const TPolygonList& list)
{
    // The list comes in by reference to the member, so it must not be read before the lock is
    // held. The pointers returned are not owning: they are good until FreeCalcCache empties the
    // list.
    std::lock_guard guard(DataLock());
    std::vector<const TVRMMultiPolygon2d*> items;
    for (const auto& item : list)
        items.push_back(item.second.get());
    return items;
}

std::vector<const TVRMMultiPolygon2d*> TQTKSlabCalculator::GetAddPolygons()
{
    return Items(addPolygons_);
}

std::vector<const TVRMMultiPolygon2d*> TQTKSlabCalculator::GetDeductPolygons()
{
    return Items(deductPolygons_);
}

const TVRMMultiPolygon2d* TQTKSlabCalculator::GetCalcPolygon()
{
    // The local reference ends on return, so the caller's pointer lives as long as calcPolygon_
    // holds the same polygon, that is until the next ClearQtyItems or FreeCalcCache. Before any
    // polygon has been applied the drawn outline is the plan, and without a shape the result is
    // null.
    if (const std::shared_ptr<TVRMMultiPolygon2d> kept = Kept(calcPolygon_))
        return kept.get();
    const IQTKShape* shape = GetElementDrawObj()->GetShape();
    return shape ? &shape->GetOutline() : nullptr;
}

// The slab's solid on Plan: an arched slab's curved solid, else the prism
// under the current solid's top plane (the host's solid when that has no faces).
std::unique_ptr<TVRMPolyhedron3d> TQTKSlabCalculator::BuildCalcSolid(const TVRMMultiPolygon2d& plan, bool curved)
{
    const IQTKFaceShape* shape = FaceShapeOf(GetElementDrawObj());
    // A curved solid that cannot be built is no error: control falls through to the flat prism.
    if (curved && shape)
        if (std::unique_ptr<TVRMPolyhedron3d> solid = BuildCurvedFaceSolid(*shape, plan))
            return solid;
    // The holder has to stay in scope as long as the reference to its solid is used.
    const Ref<IQTKPolyhedron3dIntf> current = GetOriginalPolyhedronIntf();
    const TVRMPolyhedron3d& solid = *current->GetPolyhedron();
    std::unique_ptr<TVRMPolyhedron3d> built;
    if (solid.GetFaceCount() > 2) {
        // The top face is second to last, so a box with 6 faces gives index 4. The plane is taken
        // from the current solid and not from the shape, which keeps a top that was already
        // changed.
        const TVRMPlane3d top = solid.GetFace(solid.GetFaceCount() - 2).GetPlane();
        built = TVRMPolyhedron3d::CreateOnPlane(plan, top, GetThickness());
    }
    if (!built || !built->HasFaces())
        built = BuildOriginalPolyhedron();
    return built;
}

void TQTKSlabCalculator::ClearQtyItems()
{
    TQTKCalculatorEDO::ClearQtyItems();
    // Worked out before the lock is taken, so the lock covers just the assignment and the two list
    // copies.
    const bool curved = IsSlopedFaceDrawObj(GetElementDrawObj());
    TPolygonList adds, deducts;
    {
        std::lock_guard guard(DataLock());
        curved_ = curved;
        // Copying the lists copies shared pointers, not geometry. Polygons added by other threads
        // after this point are left for the next call.
        adds = addPolygons_;
        deducts = deductPolygons_;
    }
    // Without polygons the present solid and calculation polygon stay in place.
    if (adds.empty() && deducts.empty())
        return;
    const IQTKShape* shape = GetElementDrawObj()->GetShape();
    std::shared_ptr<TVRMMultiPolygon2d> plan;
    try {
        // The merge starts from a copy because the outline belongs to the shape. Without a shape
        // it starts empty, and the add polygons alone can form the plan.
        std::unique_ptr<TVRMMultiPolygon2d> p =
            shape ? shape->GetOutline().Clone() : std::make_unique<TVRMMultiPolygon2d>();
        // All adds come before any deduct, so a deduct also cuts area that an add brought in. With
        // an outline of 10, an adjoining add of 2 and a deduct of 1 inside that add, the plan is
        // 11; the other order would give 12.
        for (const auto& item : adds)
            p = TVRMIntersectFunc2d::MergePolygon(*p, *item.second);
        for (const auto& item : deducts)
            p = SyncSubPolygon(*p, *item.second);
        plan = std::move(p);
    } catch (const EVRMIntersectException&) {
        // The solid and the calculation polygon are stored further down, so both keep their
        // earlier values here; the curved flag has already been updated.
        return;
    }
    if (plan->SignArea() > CLengthTol) {
        // BuildCalcSolid reads the top plane of the current solid, so it has to finish before that
        // solid is replaced. The cached curved solid was built on the earlier plan and is dropped,
        // to be made again on demand.
        SetOriginalPolyhedron(BuildCalcSolid(*plan, curved));
        Keep(curvedSolid_, {});
    }
    // A plan without area is kept as well, so GetCalcPolygon then reports the empty plan and not
    // the drawn outline, although the solid was left alone.
    Keep(calcPolygon_, std::move(plan));
}

void TQTKSlabCalculator::FreeCalcCache()
{
    TQTKCalculatorEDO::FreeCalcCache();
    {
        // Dropped outside the lock (the objects may be large).
        std::shared_ptr<TQTKSolidCalc3d> volume;
        std::shared_ptr<TQTKShellCalc3d> area, formboard, side, projective;
        std::shared_ptr<TVRMPolyhedronLines3d> contact;
        std::shared_ptr<TVRMOverhighSolidCalc3d> overhighVolume;
        std::shared_ptr<TVRMOverhighShellCalc3d> overhighFormboard, overhighSide;
        std::shared_ptr<TVRMMultiPolygon2d> calcPolygon;
        TPolygonList adds, deducts;
        std::shared_ptr<TQTKOverhighElev> elev;
        std::shared_ptr<TVRMPolyhedron3d> curvedSolid;
        // The guard must stay the last declaration: locals are destroyed in reverse order, so the
        // lock is released first and the swapped-out objects are freed after it.
        std::lock_guard guard(DataLock());
        std::swap(volume, volumeCalc_);
        std::swap(area, areaCalc_);
        std::swap(projective, projectiveCalc_);
        std::swap(formboard, formboardCalc_);
        std::swap(side, sideFormboardCalc_);
        std::swap(contact, contactWallCalc_);
        std::swap(overhighVolume, overhighVolumeCalc_);
        std::swap(overhighFormboard, overhighFormboardCalc_);
        std::swap(overhighSide, overhighSideFormboardCalc_);
        std::swap(calcPolygon, calcPolygon_);
        std::swap(adds, addPolygons_);
        std::swap(deducts, deductPolygons_);
        std::swap(elev, overhighElev_);
        std::swap(curvedSolid, curvedSolid_);
    }
    // Runs after the block so that the lock is not held while the host builds its solid.
    SetOriginalPolyhedron(BuildOriginalPolyhedron());
}

TQTKOverhighCalcSet TQTKSlabCalculator::GetOrBuildOverhighCalcs(const TQTKOverhighCalcBuild& build)
{
    return GetOrBuildOverhighSet(
        [this] {
            return TQTKOverhighCalcSet{GetOverhighVolumeCalc(), GetOverhighFormboardCalc(), nullptr};
        },
        [this](const TQTKOverhighCalcSet& set) {
            SetOverhighVolumeCalc(set.volume);
            SetOverhighFormboardCalc(set.formboard);
        },
        build);
}

std::shared_ptr<TVRMOverhighShellCalc3d> TQTKSlabCalculator::GetOrBuildOverhighSideFormboardCalc(
    const std::function<std::shared_ptr<TVRMOverhighShellCalc3d>()>& build)
{
    // The side formwork travels in the set's formwork member.
    return GetOrBuildOverhighSet(
               [this] {
                   return TQTKOverhighCalcSet{nullptr, GetOverhighSideFormboardCalc(), nullptr};
               },
               [this](const TQTKOverhighCalcSet& set) { SetOverhighSideFormboardCalc(set.formboard); },
               [&build](TQTKOverhighCalcSet& set) {
                   // A side formwork calculator that the reader already found is returned as it
                   // is; the caller's function runs only when there is none.
                   if (!set.formboard)
                       set.formboard = build();
               })
        .formboard;
}

const TVRMPolyhedron3d* TQTKSlabCalculator::GetCurvedSolid()
{
    {
        // The inner scope releases the lock after the flag is read, so it is not held during the
        // building below.
        std::lock_guard guard(DataLock());
        if (!curved_)
            return nullptr;
    }
    return KeepOnce(
               curvedSolid_,
               [this]() -> std::shared_ptr<TVRMPolyhedron3d> {
                   const IQTKFaceShape* shape = FaceShapeOf(GetElementDrawObj());
                   // Using the calculation polygon makes the curved solid follow the added and
                   // deducted areas.
                   const TVRMMultiPolygon2d& plan = *GetCalcPolygon();
                   // A missing face shape gives -1, which matches none of the three kinds and so
                   // fails the assertion.
                   const int kind = shape ? shape->GetElevKind() : -1;
                   QTK_ASSERT(kind == CQTKFaceElevCylinder || kind == CQTKFaceElevSphere || kind == CQTKFaceElevCone);
                   if (std::unique_ptr<TVRMPolyhedron3d> solid = BuildCurvedFaceSolid(*shape, plan))
                       return solid;
                   // An arch, a dome or a cone without a rise is level.
                   const auto top = GetFaceShapePlane(shape, true);
                   return TVRMPolyhedron3d::CreateOnPlane(plan, *top, GetThickness());
               })
        .get();
}

std::vector<int> TQTKSlabCalculator::BottomFaceIndexes(const TVRMPolyhedron3d& solid)
{
    std::vector<int> indexes;
    const std::vector<int32_t>& data = solid.GetData();
    // With four entries, data[2] is the first bottom facet and data[3] their number: 6 and 4 in a
    // solid of 12 faces give 6, 7, 8, 9. The size test must come first because it protects the
    // indexing, and a run may end exactly at the last face. Otherwise the last face is the bottom,
    // and a solid without faces gives an empty list.
    if (data.size() == 4 && data[2] + data[3] <= solid.GetFaceCount()) {
        for (int i = 0; i < data[3]; ++i)
            indexes.push_back(data[2] + i);
    } else if (solid.HasFaces()) {
        indexes.push_back(solid.GetFaceCount() - 1);
    }
    return indexes;
}

void TQTKSlabCalculator::FillDeductDetail(IRDXRecord* qtyRecord)
{
    TQTKCalculatorEDO::FillDeductDetail(qtyRecord);
    TQTKDeductDetailContainer* container = GetDeductDetailContainer();
    if (!qtyRecord || !container)
        return;
    const int qty = qtyRecord->GetID();
    if (container->GetCount() > 0) {
        if (!IsOneOf(qty, {86, 134}))
            return;
        bool hasOriginal = false;
        // Walks backwards because Delete moves later items down; the indexes still to be visited
        // stay right.
        for (int i = container->GetCount() - 1; i >= 0; --i) {
            if (FastCast<TQTKShellDeductDetail>(container->GetItems(i)))
                container->Delete(i);
            else if (container->GetItems(i)->GetIsOriginalQty())
                hasOriginal = true;
        }
        // Keeps the original solid from being listed twice.
        if (!hasOriginal)
            AddOriginalSolidDetail(qtyRecord);
        return;
    }
    if (IsOneOf(qty, {85, 133, 144})) {
        const Ref<IQTKPolyhedron3dIntf> holder = GetOriginalPolyhedronIntf();
        const TVRMPolyhedron3d& solid = *holder->GetPolyhedron();
        auto shell = std::make_unique<TVRMPolyhedronShell3d>(solid, BottomFaceIndexes(solid));
        IRDXRecord* record = GetElementDrawObj()->GetRecord();
        TQTKCurrentQty current = CurrentQtyOf(record);
        // The area is read before the shell is moved into the detail, since a moved pointer could
        // no longer be asked. 12000000 square millimetres are stored as 12 square metres.
        const double area = shell->GetArea();
        auto detail =
            std::make_unique<TQTKShellDeductDetail>(RecordRef(record), std::move(current.code), std::move(current.desc),
                                                    std::move(shell), solid.Clone(), MM2ToM2(area));
        detail->SetIsOriginalQty(true);
        container->Add(std::move(detail));
    } else if (IsOneOf(qty, {86, 134, 145, 628, 641})) {
        AddOriginalSolidDetail(qtyRecord);
    }
}
