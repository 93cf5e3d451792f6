/*
 * Works out and keeps the geometry that a raft foundation's quantities are taken from. Results are
 * built from the element's shape or its original polyhedron on first demand and then held in
 * members guarded by DataLock, so later calls share them until they are cleared. The scaffold
 * decision runs from the elevations and beddings to an outline, and an empty outline means that no
 * scaffold is needed. IsIntersectWith reads that outline before it compares the grown outlines of
 * neighbouring foundations. The free functions at the top hold no state.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKRaftFDCalcEDO.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonComposite.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKIsolatedFDCalcEDOIntf.h"
#include "Host/ElementModel/QTKBoxService.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKPlanarCalc2d.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyBooleanOperator.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

// Serves both for lengths in mm and for components of face normals, so a change here also shifts
// which faces count as level.
constexpr double CLengthTol = 0.0010123456789;
constexpr double CScaffoldDepth = 2000.0;
constexpr double CFDReach = 500.0;
constexpr int CBeddingType = 55;
constexpr int CSumpType = 56;
constexpr int CRaftType = 48;
constexpr int CIsolatedFDType = 52;

// The elevation field is scaled by 1000 to match the mm of the other elevations, so -0.3 becomes
// -300, while the project ground elevation is used unscaled. A set region flag without a floor
// falls through to the ground elevation.
double ReferenceElevation(IRDXRecord* record)
{
    if (GetRegionFlag(record))
        if (const IRDXRecord* floor = FindFirstFloorOfRegion(GetRecordFloor(record)))
            return FieldValueFloat(floor, "StructuralElevation", 0.0) * 1000.0;
    return GetProjectGroundElev(record);
}

// The bottom of a bedding: its top less its thickness.
double BeddingBottom(const IPropValues* values)
{
    // A bedding without a single top elevation may slope, and its lower end decides. With ends at
    // -1900 and -2000 and a thickness of 100 the bottom is -2100.
    const double top = values && values->HasProp("TopElev") ? EdoPropValueFloat(values, "TopElev")
                                                            : std::min(EdoPropValueFloat(values, "StartPtTopElev"),
                                                                       EdoPropValueFloat(values, "EndPtTopElev"));
    return top - EdoPropValueFloat(values, "Thickness");
}

bool ScaffoldRequired(IQTKElementDrawObj* drawObj, int condition)
{
    IRDXRecord* record = drawObj->GetRecord();
    const double reference = ReferenceElevation(record);
    double bottom = EdoPropValueFloat(drawObj->GetPropValues(), "BottomElev");
    // Beddings can only lower the bottom, so this step can turn a no into a yes but not the
    // reverse. With a reference of -300 and a bottom of -2300 the depth is exactly 2000 and no
    // scaffold is needed; a bedding down to -2400 makes it 2100 and one is.
    if (condition == 0) {
        TRecordList beddings;
        CollectBeddingsAround(drawObj, beddings);
        for (const RecordRef& bedding : beddings)
            if (const IQTKElementDrawObj* beddingObj = GetRecordDrawObj(bedding.get()))
                bottom = std::min(bottom, BeddingBottom(beddingObj->GetPropValues()));
    }
    return GreaterThan(reference - bottom, CScaffoldDepth, CLengthTol);
}

// The pointer leads into the shape's own outline, so callers must not free it or keep it beyond
// the shape. Null means there is no object or no shape.
const TVRMMultiPolygon2d* OutlineOf(const IQTKElementDrawObj* drawObj)
{
    const IQTKShape* shape = drawObj ? drawObj->GetShape() : nullptr;
    return shape ? &shape->GetOutline() : nullptr;
}

IRDXRecord* SettingRow()
{
    return GetSettingRow(TQTKCalculatorEDO::GetCalculatorSetting(), "QTKFDCalcSettings");
}

// Only the presence of edge information counts, not its content. Edge i goes with vertex i of the
// first ring, and the loop stops at the smaller of the two counts so that neither is read past its
// end.
bool HasBevelEdge(const IQTKElementDrawObj* drawObj)
{
    const auto* face = FastCast<const IQTKFaceShape>(drawObj->GetShape());
    if (!face || face->GetOutline().IsEmpty())
        return false;
    const int edges = static_cast<int>(face->GetOutline().GetItems(0).Vertices().size());
    for (int i = 0; i < edges && i < face->GetEdgeCount(); ++i)
        if (face->GetEdgeInfo(i))
            return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Scaffold requirement and reach

bool IsFDScaffoldRequired(IQTKElementDrawObj* drawObj, int condition)
{
    QTK_ASSERT(drawObj != nullptr);
    // Every std::exception leaves here as a runtime_error, so callers cannot tell causes apart by
    // type. The id in the message is 0 when the element has no record.
    try {
        return ScaffoldRequired(drawObj, condition);
    } catch (const std::exception& error) {
        throw std::runtime_error(std::to_string(drawObj->GetRecord() ? drawObj->GetRecord()->GetID() : 0) + ": " +
                                 error.what());
    }
}

bool CollectBeddingsAround(IQTKElementDrawObj* drawObj, TRecordList& list)
{
    list.clear();
    const TableSourceRef business = TQTKCalculatorEDO::GetBusiness();
    IRDXDatabase* database = business ? business->GetDatabase() : nullptr;
    IRDXTable* table = database ? database->GetTable("ElementDrawObj") : nullptr;
    QTK_ASSERT(table != nullptr);
    IQTKBoxService* service = GetQTKModelRuntimeOptions().GetBoxService();
    // Without a box service the list stays empty, and the scaffold test then rests on the
    // element's own bottom alone.
    if (!service)
        return false;
    // Hits are taken by box only, with no outline test after it, so a bedding can count although
    // its outline lies apart from the foundation's. Ids without a record or a draw object are
    // passed over.
    for (int id : service->Query(drawObj->GetBox(), 1)) {
        IRDXRecord* record = table->GetRecordByID(id);
        const IQTKElementDrawObj* other = record ? GetRecordDrawObj(record) : nullptr;
        if (other)
            RaiseIfRefusedOfKind(other, other->GetElementTypeID() == CBeddingType);
        if (other && other->GetElementTypeID() == CBeddingType)
            list.emplace_back(record);
    }
    return !list.empty();
}

// The result is never null. One ring is enough because IsWithinFDReach compares first rings only.
std::unique_ptr<TVRMMultiPolygon2d> BuildFDExpandedPolygon(IQTKElementDrawObj* drawObj)
{
    auto result = std::make_unique<TVRMMultiPolygon2d>();
    const TVRMMultiPolygon2d* outline = OutlineOf(drawObj);
    if (!outline || outline->IsEmpty())
        return result;
    const TVRMPolygon2d& first = outline->GetItems(0);
    TVRMPolygon2d grown;
    result->Add(TVRMOffsetFunc2d::Offset(first, CFDReach, grown) ? grown : first);
    return result;
}

std::unique_ptr<TVRMMultiPolygon2d> BuildFDScaffoldOutline(IQTKElementDrawObj* drawObj, double distance)
{
    auto result = std::make_unique<TVRMMultiPolygon2d>();
    const TVRMMultiPolygon2d* outline = OutlineOf(drawObj);
    if (!outline || outline->IsEmpty())
        return result;
    // A failed offset may leave something in the result, so it is overwritten with the plain
    // outline. Unlike the reach polygon, this covers the whole outline and not just its first
    // ring.
    if (distance == 0.0 || !TVRMOffsetFunc2d::Offset(*outline, distance, *result))
        *result = *outline;
    return result;
}

// Two rafts are both grown by 500 before the comparison, so outlines 900 apart meet and outlines
// 1200 apart do not. An element that is neither raft nor isolated foundation enters with its
// ungrown outline.
bool IsWithinFDReach(const TVRMMultiPolygon2d& ownExpanded, IRDXRecord* other)
{
    // This reference must stay alive to the end of the function, since the reach pointer may lead
    // into the object it holds.
    const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(other, false);
    const TVRMMultiPolygon2d* reach = nullptr;
    if (auto* isolated = FastCast<IQTKIsolatedFDCalcEDO>(edo.get()))
        reach = isolated->GetExpandedPolygon();
    else if (auto* raft = FastCast<IQTKRaftFDCalcEDO>(edo.get()))
        reach = raft->GetExpandedPolygon();
    else
        reach = OutlineOf(GetRecordDrawObj(other));
    if (!reach || reach->IsEmpty() || ownExpanded.IsEmpty())
        return false;
    return TVRMPositionFunc2d::PolysMeet(ownExpanded.GetItems(0), reach->GetItems(0), CLengthTol);
}

void ClassifyRaftBottomFaces(const TVRMPolyhedron3d& solid, const TVRMPoint3d& shapeNormal, std::vector<int>& bottom,
                             std::vector<int>& inclined)
{
    bottom.clear();
    inclined.clear();
    const TVRMPoint3d up{0, 0, 1};
    for (int i = 0; i < solid.GetFaceCount(); ++i) {
        const TVRMPoint3d& normal = solid.GetFace(i).GetNormal();
        // With a shape normal of (0, 0, -1), a bevel face of (0.6, 0, -0.8) gives 0.8 and passes,
        // while a side gives 0 and the top -1. The second test matters when the bottom plane is
        // tilted: for a shape normal of (0.6, 0, -0.8) the upright side (1, 0, 0) gives 0.6 and
        // would otherwise count as bottom. Of the faces that pass, a z of -0.9995 is still level
        // and -0.998 is inclined.
        if (!GreaterThan(normal.InnerProduct(shapeNormal), CLengthTol, 0.0) ||
            SameValue(normal.InnerProduct(up), 0.0, CLengthTol))
            continue;
        (SameValue(normal.z, -1.0, CLengthTol) ? bottom : inclined).push_back(i);
    }
}

// ---------------------------------------------------------------------------
// TQTKRaftFDCalcEDO

TQTKRaftFDCalcEDO::~TQTKRaftFDCalcEDO() = default;

// Projects the original solid onto the XY plane. ClearQtyItems and FreeCalcCache both drop the
// calculator, and the next call builds a new one.
std::shared_ptr<TQTKPlanarCalc2d> TQTKRaftFDCalcEDO::GetProjectiveCalc()
{
    return KeepOnce(projectiveCalc_, [this] {
        const Ref<IQTKPolyhedron3dIntf> solid = GetOriginalPolyhedronIntf();
        return std::make_shared<TQTKPlanarCalc2d>(*solid->GetPolyhedron()->GetProjectiveXYPoly(),
                                                  RecordRef(GetElementDrawObj()->GetRecord()));
    });
}

// The shell is built outside the lock and the member is tested again under it. Two threads may
// both build, but the first result stays and both return that one.
std::shared_ptr<TQTKFDBottomAreaShellCalc3d> TQTKRaftFDCalcEDO::GetBottomShell()
{
    if (std::shared_ptr<TQTKFDBottomAreaShellCalc3d> kept = Kept(bottomShell_))
        return kept;
    const Ref<IQTKPolyhedron3dIntf> holder = GetOriginalPolyhedronIntf();
    const TVRMPolyhedron3d& solid = *holder->GetPolyhedron();
    // Without a bottom plane the direction straight down is used, so the faces that look downwards
    // are taken.
    const auto plane = GetFaceShapePlane(FastCast<const IQTKFaceShape>(GetElementDrawObj()->GetShape()), false);
    std::vector<int> bottom, inclined;
    ClassifyRaftBottomFaces(solid, plane ? plane->GetNormal() : TVRMPoint3d{0, 0, -1}, bottom, inclined);
    auto built = std::make_shared<TQTKFDBottomAreaShellCalc3d>(
        std::make_unique<TVRMPolyhedronShell3d>(solid, bottom), 1.0, RecordRef(GetElementDrawObj()->GetRecord()),
        std::make_unique<TVRMPolyhedronShell3d>(solid, inclined));
    // This is a copy of the whole solid, not just of its bottom faces, so later changes to it
    // leave the original alone. It is stored together with the shell: GetBottomAreaCalc does not
    // build it, and a solid set before the shell is first built is replaced here.
    Ref<IQTKPolyhedron3dIntf> union_ = MakePolyhedronHolder(solid.Clone());
    std::lock_guard guard(DataLock());
    if (!bottomShell_) {
        bottomShell_ = std::move(built);
        bottomAreaSolid_ = std::move(union_);
    }
    return bottomShell_;
}

void TQTKRaftFDCalcEDO::SetBottomAreaCalc(std::unique_ptr<TVRMPolyhedron3d> solid)
{
    Keep(bottomAreaSolid_, solid ? MakePolyhedronHolder(std::move(solid)) : Ref<IQTKPolyhedron3dIntf>());
}

// Returns the zero-based position of the new entry, so the third id gives 2. Duplicates are not
// filtered out.
int TQTKRaftFDCalcEDO::AddHandledId(int id)
{
    std::lock_guard guard(DataLock());
    handledIds_.push_back(id);
    return static_cast<int>(handledIds_.size()) - 1;
}

bool TQTKRaftFDCalcEDO::IsHandledId(int id)
{
    std::lock_guard guard(DataLock());
    return std::find(handledIds_.begin(), handledIds_.end(), id) != handledIds_.end();
}

const TVRMMultiPolygon2d* TQTKRaftFDCalcEDO::GetScaffoldPolygon()
{
    return KeepOnce(scaffoldPolygon_,
                    [this]() -> std::shared_ptr<TVRMMultiPolygon2d> {
                        // The empty polygon for "no scaffold" is a real object, not null, so
                        // callers can dereference the result and test IsEmpty.
                        IRDXRecord* settings = SettingRow();
                        if (!IsFDScaffoldRequired(GetElementDrawObj(),
                                                  FieldValueInteger(settings, "RaftFDScaffoldCaclCondition", 0)))
                            return std::make_shared<TVRMMultiPolygon2d>();
                        // The setting's value is itself the growth distance: 300 grows the outline
                        // by 300, while 0, a negative value or the default of -1 keeps the outline
                        // as drawn.
                        const int method = FieldValueInteger(settings, "RaftFDScaffoldCalcMethord", -1);
                        return BuildFDScaffoldOutline(GetElementDrawObj(), method > 0 ? method : 0.0);
                    })
        .get();
}

// A raft that needs no scaffold still gets a calculator, over an empty polygon.
std::shared_ptr<TQTKPlanarCalc2d> TQTKRaftFDCalcEDO::GetScaffoldCalc()
{
    return KeepOnce(scaffoldCalc_, [this] {
        return std::make_shared<TQTKPlanarCalc2d>(*GetScaffoldPolygon(), RecordRef(GetElementDrawObj()->GetRecord()));
    });
}

const TVRMMultiPolygon2d* TQTKRaftFDCalcEDO::GetExpandedPolygon()
{
    return KeepOnce(
               expandedPolygon_,
               [this]() -> std::shared_ptr<TVRMMultiPolygon2d> { return BuildFDExpandedPolygon(GetElementDrawObj()); })
        .get();
}

TVRMPolyhedron3d* TQTKRaftFDCalcEDO::GetMergedSolid()
{
    TVRMPolyhedron3d* merged = TQTKCalculatorEDO::GetMergedSolid();
    IQTKElementDrawObj* drawObj = GetElementDrawObj();
    {
        // The flag is needed because a null mould has two meanings: not tried yet, or tried and
        // not needed. In the second case the inherited merged solid is the answer.
        std::lock_guard guard(DataLock());
        if (brickMoldBuilt_)
            return brickMoldSolid_ ? brickMoldSolid_.get() : merged;
    }
    std::unique_ptr<TVRMPolyhedron3d> mould;
    if (drawObj->HasSubSolids() && HasBevelEdge(drawObj) && merged->HasFaces()) {
        // The subtraction works on a copy, since the merged solid belongs to the inherited class
        // and must stay whole.
        mould = merged->Clone();
        const Ref<IQTKPolyhedron3dIntf> solid = GetOriginalPolyhedronIntf();
        TVRMNewPolyBooleanOperator::BooleanOperate(*mould, *solid->GetPolyhedron(), CVRMBoolSubtract);
    }
    std::lock_guard guard(DataLock());
    // If another thread finished first, its mould is kept and this one is discarded, so raw
    // pointers already handed out remain valid.
    if (!brickMoldBuilt_) {
        brickMoldSolid_ = std::move(mould);
        brickMoldBuilt_ = true;
    }
    return brickMoldSolid_ ? brickMoldSolid_.get() : merged;
}

std::shared_ptr<TQTKSolidCalc3d> TQTKRaftFDCalcEDO::GetBrickMoldSolidCalc()
{
    return KeepOnce(brickMoldCalc_, [this] {
        // The virtual call yields the mould where there is one. The calculator gets its own copy,
        // so it cannot alter the kept solid.
        return std::make_shared<TQTKSolidCalc3d>(GetMergedSolid()->Clone(),
                                                 RecordRef(GetElementDrawObj()->GetRecord()));
    });
}

bool TQTKRaftFDCalcEDO::IsIntersectWith(IRDXRecord* record)
{
    bool related = TQTKCalculatorEDO::IsIntersectWith(record);
    const IQTKElementDrawObj* other = GetRecordDrawObj(record);
    const int otherType = other ? other->GetElementTypeID() : -1;
    IRDXRecord* ownRecord = GetElementDrawObj()->GetRecord();
    // A sump inside its raft need not pass the inherited test, so the parent link decides,
    // compared by record id.
    if (!related && otherType == CSumpType)
        related = other->GetParentRecord() && ownRecord && other->GetParentRecord()->GetID() == ownRecord->GetID();
    // This stands before the reach test, so a foundation related by reach alone does not bring in
    // its units. The units are collected before the lock is taken, and the lock ends with the
    // block, ahead of the getters below that lock for themselves.
    if (related && otherType == CIsolatedFDType) {
        const TRecordList units = GetCompositeUnitRecords(record);
        std::lock_guard guard(DataLock());
        for (const RecordRef& unit : units)
            AddRelated(unit.get());
    }
    // The scaffold outline is tested first, so a raft without a scaffold relates nothing by
    // distance and never builds its reach polygon here.
    if (!related && (otherType == CRaftType || otherType == CIsolatedFDType) && !GetScaffoldPolygon()->IsEmpty())
        related = IsWithinFDReach(*GetExpandedPolygon(), record);
    return related;
}

void TQTKRaftFDCalcEDO::ClearQtyItems()
{
    TQTKCalculatorEDO::ClearQtyItems();
    Keep(projectiveCalc_, {});
}

void TQTKRaftFDCalcEDO::FreeCalcCache()
{
    TQTKCalculatorEDO::FreeCalcCache();
    // These locals are declared before the guard and so are destroyed after it. The old
    // calculators are thus released with the lock already open; moving the guard up would run
    // their destructors under it. The scaffold and reach polygons and the mould solid are not
    // dropped here.
    std::shared_ptr<TQTKSolidCalc3d> volume, brickMold;
    std::shared_ptr<TQTKShellCalc3d> formboard, vertical, bevel;
    std::shared_ptr<TQTKPlanarCalc2d> projective;
    std::shared_ptr<TQTKFDBottomAreaShellCalc3d> bottom;
    Ref<IQTKPolyhedron3dIntf> bottomArea;
    std::lock_guard guard(DataLock());
    std::swap(volume, volumeCalc_);
    std::swap(formboard, formboardShell_);
    std::swap(projective, projectiveCalc_);
    std::swap(bottom, bottomShell_);
    std::swap(bottomArea, bottomAreaSolid_);
    std::swap(vertical, verticalShell_);
    std::swap(bevel, bevelShell_);
    std::swap(brickMold, brickMoldCalc_);
    handledIds_.clear();
}

void TQTKRaftFDCalcEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    // The inherited fill goes first so that the test for emptiness sees what it has added.
    TQTKCalculatorEDO::FillDeductDetail(qtyRecord);
    if (!qtyRecord || !IsDeductDetailEmpty())
        return;
    const int id = qtyRecord->GetID();
    if (id == 401 || id == 630) {
        const Ref<IQTKPolyhedron3dIntf> solid = GetOriginalPolyhedronIntf();
        SetVolumeCalc(std::make_shared<TQTKSolidCalc3d>(solid->GetPolyhedron()->Clone(),
                                                        RecordRef(GetElementDrawObj()->GetRecord())));
    } else if (id == 409) {
        // Called for its effect of building and keeping the calculator; the returned pointer is
        // not needed.
        GetProjectiveCalc();
    }
}
