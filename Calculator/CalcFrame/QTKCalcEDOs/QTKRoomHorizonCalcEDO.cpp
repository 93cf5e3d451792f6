/*
 * Holds the working state of a room's floor or ceiling face between rule calls and builds the
 * shells and the perimeter the rules start from. Finish and waterproof calculators are built on
 * first request outside the data lock and stored under it, so threads that race share the first
 * one stored. The perimeter is stored once together with whatever failed on the way, and
 * GetPerimeter plays those failures back to its callers. ClearQtyItems resets the state of one run
 * but leaves finish calculators and most polygons; FreeCalcCache drops those too. The perimeter
 * and the relation plate outlive both.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKRoomHorizonCalcEDO.h"

#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonBeamShape.h"
#include "Calculator/Common/QTKCalculatorCommonFaceShell.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Host/ElementModel/LineCalculator/QTKCompareElevCommon.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKShellCalc3d.h"
#include "Host/QTKCommon/QTKSolidCalc3d.h"
#include "Host/Runtime/FastCast.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedronShell3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr int CFloorType = 33;
constexpr int CCeilingType = 34;
constexpr double CElevTol = 0.0010123456789;
// Stands for a threshold nobody has set: no finite value exceeds it.
constexpr double CNoThreshold = std::numeric_limits<double>::infinity();
// Thickness of the plate a face without thickness is related by.
constexpr double CRelationPlateThickness = 1.0;

const IQTKFaceShape* FaceShapeOf(const IQTKElementDrawObj* drawObj)
{
    return drawObj ? FastCast<const IQTKFaceShape>(drawObj->GetShape()) : nullptr;
}

// A wall, insulating wall or beam: the elements a floor meets only above its top.
bool IsWallOrBeamType(int typeId)
{
    return typeId == 0 || typeId == 1 || (typeId >= 15 && typeId <= 18);
}

// What went wrong while the perimeter was worked out (kept only when something did).
struct TPerimeterFailure {
    std::vector<TQTKGeometryFailure> failures;  // solid operations that failed, in order
    std::exception_ptr error;                   // what was raised, if anything
};

// Notes the failures for the calling thread, as the operations that failed did.
void NoteFailures(const std::vector<TQTKGeometryFailure>& failures)
{
    // Called for its side effect on the thread's list of failures; nothing is raised here.
    for (const TQTKGeometryFailure& failure : failures)
        MakeGeometryFailure(failure.record.get(), failure.kind);
}

}  // namespace

struct TQTKRoomHorizonCalcEDO::TState {
    std::unique_ptr<TQTKHorizonFinishCalc> areaCalc, attachAreaCalc, anHui99Calc, anHui2000Calc;
    std::unique_ptr<TQTKHorizonWaterProofCalc> waterProofCalc;
    std::unique_ptr<TQTKVerticalWaterProofList> verticalItems;
    // The starting values from here to addBeamSideArea are the ones ResetRunState restores, so a
    // change to one needs the same change there.
    double attachAreaThreshold = CNoThreshold;
    double areaThreshold = CNoThreshold;
    double anHui99Threshold = CNoThreshold;
    bool flagA = false, flagB = false, flagC = false;
    bool addBeamSideArea = true;
    bool curvedFaceShape = false;
    std::unique_ptr<TVRMMultiPolygon2d> areaPolygon, waterProofPolygon, verticalToHorizonPolygon,
        verticalOriginalPolygon, attachAreaPolygon, sidePolygon, anHui99Polygon, anHui2000Polygon;
    std::unique_ptr<TQTKCalcDataObject> calcData;
    // The perimeter, a function of the model: kept to the end once worked out.
    double perimeter = 0.0;
    // Atomic because GetRelatedCount tests it without taking the lock.
    std::atomic<bool> perimeterKept{false};  // written under the data lock
    // Its failures were noted since the last clearing (noted once per clearing, as the
    // perimeter item built again after each clearing noted them).
    bool perimeterFailuresNoted = false;
    std::unique_ptr<TPerimeterFailure> perimeterFailure;
    // The relation test's plate of a face without thickness (built once).
    Ref<IQTKPolyhedron3dIntf> relationPlate;
};

TQTKRoomHorizonCalcEDO::TQTKRoomHorizonCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKCalculatorEDO(mode, drawObj), state_(std::make_unique<TState>())
{
    // Decided here as well as in ClearQtyItems, so that the answer is already right for a host
    // that never clears.
    state_->curvedFaceShape = DecideCurvedFaceShape();
}

TQTKRoomHorizonCalcEDO::~TQTKRoomHorizonCalcEDO() = default;

bool TQTKRoomHorizonCalcEDO::IsCeiling() const
{
    return GetElementDrawObj()->GetElementTypeID() == CCeilingType;
}

bool TQTKRoomHorizonCalcEDO::DecideCurvedFaceShape() const
{
    return IsSlopedFaceDrawObj(GetElementDrawObj());
}

// ---------------------------------------------------------------------------
// Finish calcs

void TQTKRoomHorizonCalcEDO::BuildFinishShells(TQTKHorizonFinishCalc& calc)
{
    // Building is not a deduction: no detail, whatever the caller's mode.
    TQTKDetailModeScope quiet(false);
    IQTKElementDrawObj* drawObj = GetElementDrawObj();
    const IQTKFaceShape* shape = FaceShapeOf(drawObj);
    std::unique_ptr<TVRMPolyhedronShell3d> shell;
    // A shape that is not a face still gets an empty shell, so the calculator ends up with its two
    // entries in every branch.
    if (!shape) {
        shell = std::make_unique<TVRMPolyhedronShell3d>();
    } else if (!IsCeiling()) {
        shell = BuildFaceShapeOutlineShell(drawObj, true);
    } else if (Kept(state_->curvedFaceShape)) {
        // The local keeps hold of the solid while the shell is cut from it. Without a solid the
        // shell is empty.
        const auto solid = HoldOriginalSolid(this);
        shell = solid ? BuildSlopedTopOrBottomShell(*solid, *shape, true) : std::make_unique<TVRMPolyhedronShell3d>();
    } else {
        // The underside of the ceiling's surface, whatever depth the face is drawn with.
        std::unique_ptr<TVRMPlane3d> plane = GetFaceShapePlane(shape, false);
        OffsetPlane(-plane->GetNormal(), *plane, shape->GetElev());
        shell = BuildPolygonOnPlaneShell(shape->GetOutline(), plane.get());
    }
    const RecordRef record(drawObj->GetRecord());
    // The copy must be taken before the move below, which leaves the pointer null. The list then
    // owns two separate shells of the same geometry under the same record, so changing one leaves
    // the other as it was.
    auto copy = shell->Clone();
    TVRMShellCalcList& copies = *calc.GetPartitionWallShells();
    copies.AddShell(std::move(shell), record);
    copies.AddShell(std::move(copy), record);
}

std::unique_ptr<TQTKHorizonFinishCalc> TQTKRoomHorizonCalcEDO::NewFinishCalc(bool fill)
{
    auto calc = std::make_unique<TQTKHorizonFinishCalc>();
    if (fill)
        BuildFinishShells(*calc);
    return calc;
}

// Returns the calculator in the slot, building it on first use. The object keeps ownership, and
// the pointer holds good until FreeCalcCache empties the slot; ClearQtyItems does not touch it.
TQTKHorizonFinishCalc* TQTKRoomHorizonCalcEDO::KeptFinishCalc(std::unique_ptr<TQTKHorizonFinishCalc>& slot, bool fill)
{
    {
        std::lock_guard guard(DataLock());
        if (slot)
            return slot.get();
    }
    // Two threads may both find the slot empty and build. The one that locks second finds it
    // filled and drops its own, so a pointer already handed out is never replaced. The spare is
    // declared before the guard and is therefore freed after the lock is released.
    auto built = NewFinishCalc(fill);
    std::lock_guard guard(DataLock());
    if (!slot)
        slot = std::move(built);
    return slot.get();
}

TQTKHorizonFinishCalc* TQTKRoomHorizonCalcEDO::GetAreaFinishCalc()
{
    return KeptFinishCalc(state_->areaCalc, true);
}

TQTKHorizonFinishCalc* TQTKRoomHorizonCalcEDO::GetAttachAreaFinishCalc()
{
    // A floor starts with an empty calculator here and in the two AnHui getters, since the fill
    // argument is true only for a ceiling. The area calculator starts filled for both.
    return KeptFinishCalc(state_->attachAreaCalc, IsCeiling());
}

TQTKHorizonFinishCalc* TQTKRoomHorizonCalcEDO::GetAnHui99AreaFinishCalc()
{
    return KeptFinishCalc(state_->anHui99Calc, IsCeiling());
}

TQTKHorizonFinishCalc* TQTKRoomHorizonCalcEDO::GetAnHui2000AreaFinishCalc()
{
    return KeptFinishCalc(state_->anHui2000Calc, IsCeiling());
}

// Follows the same first-one-wins pattern as KeptFinishCalc, but with a single shell in the list
// and a shorter life: ClearQtyItems drops this calculator, so its pointer must not be carried from
// one run into the next.
TQTKHorizonWaterProofCalc* TQTKRoomHorizonCalcEDO::GetWaterProofCalc()
{
    {
        std::lock_guard guard(DataLock());
        if (state_->waterProofCalc)
            return state_->waterProofCalc.get();
    }
    auto built = std::make_unique<TQTKHorizonWaterProofCalc>();
    {
        TQTKDetailModeScope quiet(false);
        IQTKElementDrawObj* drawObj = GetElementDrawObj();
        built->GetPartitionWallShells()->AddShell(BuildFaceShapeOutlineShell(drawObj, true),
                                                  RecordRef(drawObj->GetRecord()));
    }
    std::lock_guard guard(DataLock());
    if (!state_->waterProofCalc)
        state_->waterProofCalc = std::move(built);
    return state_->waterProofCalc.get();
}

TQTKVerticalWaterProofList* TQTKRoomHorizonCalcEDO::GetVerticalWaterProofItems()
{
    // An empty list needs no geometry, so it is made in one step under the lock instead of being
    // built outside and compared afterwards.
    std::lock_guard guard(DataLock());
    if (!state_->verticalItems)
        state_->verticalItems = std::make_unique<TQTKVerticalWaterProofList>();
    return state_->verticalItems.get();
}

void TQTKRoomHorizonCalcEDO::BuildVerticalWaterProofShells(bool fromWaterProofCalc)
{
    // Both getters take the data lock themselves, so they are called before the guard below. The
    // flag chooses between the upturns inside the waterproof calculator and the separate list of
    // strips.
    TQTKVerticalWaterProofList& strips =
        fromWaterProofCalc ? GetWaterProofCalc()->GetUpturns() : *GetVerticalWaterProofItems();
    TQTKDetailModeScope quiet(false);
    const RecordRef record(GetElementDrawObj()->GetRecord());
    std::lock_guard guard(DataLock());
    for (const auto& strip : strips) {
        // Strips without a calculator or a shell are skipped. The others get a clone of their own
        // shell, so later cuts to the partition wall copy leave the original whole. Shells are
        // added, not replaced, so a second call on the same strips adds another copy.
        const TQTKShellCalc3d* calc = strip ? strip->GetShellCalc() : nullptr;
        if (calc && calc->GetShell())
            strip->GetPartitionWallShells()->AddShell(calc->GetShell()->Clone(), record);
    }
}

// Chooses the shell whose outline is measured, then subtracts the relation solids of the
// surrounding elements from it, so that the stretches they cover are taken into account. The
// caller asks the returned item for the perimeter.
std::unique_ptr<TQTKShellPerimterCalcItem3d> TQTKRoomHorizonCalcEDO::BuildPerimeterCalcItem()
{
    TQTKDetailModeScope quiet(false);
    IQTKElementDrawObj* drawObj = GetElementDrawObj();
    IRDXRecord* record = drawObj->GetRecord();
    const auto solid = HoldOriginalSolid(this);
    const IQTKFaceShape* shape = FaceShapeOf(drawObj);
    std::unique_ptr<TVRMPolyhedronShell3d> shell;
    // The order of the cases matters: a sloped face must be caught before the flat case, which
    // simply takes the face at index count minus 2. A box with 6 faces gives index 4, and the test
    // for at least 2 faces keeps the index from falling below zero.
    if (solid && shape && IsSlopedFaceShape(shape))
        shell = BuildClippedTopShell(record, *solid, shape->GetOutline());
    else if (solid && solid->GetFaceCount() >= 2)
        shell = std::make_unique<TVRMPolyhedronShell3d>(*solid, solid->GetFaceCount() - 2);
    else if (shape)
        shell = BuildFaceShapeOutlineShell(drawObj, true);  // a face drawn without thickness
    // With neither a usable solid nor a face shape the item still needs a shell, so it gets an
    // empty one to subtract from.
    if (!shell)
        shell = std::make_unique<TVRMPolyhedronShell3d>();
    auto item = std::make_unique<TQTKShellPerimterCalcItem3d>(std::move(shell), RecordRef(record), 1.0);
    TRecordList around;
    GetRelatedByTypes(MakeElementTypeSet({0, 1, 15, 17, 18, 25, 26, 47}), &around);
    for (const RecordRef& other : around) {
        // A neighbour without a calculation object or a relation solid is passed over and cuts
        // nothing.
        const Ref<IQTKCalculatorEDO> edo = GetCalcEDO(other, true);
        const Ref<IQTKPolyhedron3dIntf> relation = edo ? edo->GetRelationPolyhedronIntf() : nullptr;
        if (relation)
            item->Subtract(*relation->GetPolyhedron(), other.get(), 3, nullptr, false, false);
    }
    return item;
}

// Works in three steps: check under the lock, calculate without it, then check again and store. It
// does not raise what the calculation raised but keeps it for GetPerimeter.
void TQTKRoomHorizonCalcEDO::KeepPerimeter()
{
    {
        std::lock_guard guard(DataLock());
        if (state_->perimeterKept.load(std::memory_order_relaxed))
            return;
    }
    // The failures noted on the thread so far are its caller's: set aside, and noted again after.
    const std::vector<TQTKGeometryFailure> callers = TakeThreadGeometryFailures();
    double perimeter = 0.0;
    auto failure = std::make_unique<TPerimeterFailure>();
    // Catching everything lets GetRelatedCount, which only wants the perimeter prepared, still
    // return its count. After an exception the stored perimeter stays 0.0 and the stored error
    // tells GetPerimeter not to return it.
    try {
        perimeter = BuildPerimeterCalcItem()->GetPerimter();
    } catch (...) {
        failure->error = std::current_exception();
    }
    // This run's failures are taken off the thread before the caller's are put back. In the other
    // order the caller's would be stored as the perimeter's own and noted again on later requests.
    failure->failures = TakeThreadGeometryFailures();
    NoteFailures(callers);
    // A null failure means that nothing went wrong, which lets GetPerimeter go straight to the
    // value.
    if (!failure->error && failure->failures.empty())
        failure.reset();
    std::lock_guard guard(DataLock());
    // Another thread may have stored its result in the meantime. Value and failure are stored
    // together or not at all, so they come from the same run, and the flag is set last.
    if (!state_->perimeterKept.load(std::memory_order_relaxed)) {
        state_->perimeter = perimeter;
        state_->perimeterFailure = std::move(failure);
        state_->perimeterKept.store(true, std::memory_order_release);
    }
}

double TQTKRoomHorizonCalcEDO::GetPerimeter()
{
    // Called before the guard because it takes the same lock itself.
    KeepPerimeter();
    std::lock_guard guard(DataLock());
    // Say two solid operations failed but nothing was raised: the first call notes both, later
    // calls note none, and the first call after a clearing notes both again. If an exception was
    // kept, each call notes the failures and raises it again.
    if (const TPerimeterFailure* failure = state_->perimeterFailure.get()) {
        // A perimeter that raised was never kept before: every request met its failures again.
        if (failure->error || !state_->perimeterFailuresNoted)
            NoteFailures(failure->failures);
        state_->perimeterFailuresNoted = true;
        if (failure->error)
            std::rethrow_exception(failure->error);
    }
    return state_->perimeter;
}

int TQTKRoomHorizonCalcEDO::GetRelatedCount()
{
    const int count = TQTKCalculatorEDO::GetRelatedCount();
    // The base call comes first because it makes the related list from which the perimeter picks
    // its neighbours. The atomic test spares the lock once the perimeter is kept; KeepPerimeter
    // repeats it under the lock for threads that arrive together.
    if (!state_->perimeterKept.load(std::memory_order_acquire) && IsCeiling())
        KeepPerimeter();
    return count;
}

// ---------------------------------------------------------------------------
// Thresholds, flags, polygons and data the rules keep

double TQTKRoomHorizonCalcEDO::GetAttachAreaDeductThreshold()
{
    // Infinity unless a rule has set a threshold since the last clearing; the other two thresholds
    // behave the same way.
    return Kept(state_->attachAreaThreshold);
}

double TQTKRoomHorizonCalcEDO::GetAreaDeductThreshold()
{
    return Kept(state_->areaThreshold);
}

void TQTKRoomHorizonCalcEDO::SetAttachAreaDeductThreshold(double value)
{
    Keep(state_->attachAreaThreshold, value);
}

void TQTKRoomHorizonCalcEDO::SetAreaDeductThreshold(double value)
{
    Keep(state_->areaThreshold, value);
}

double TQTKRoomHorizonCalcEDO::GetAnHui99DeductThreshold()
{
    return Kept(state_->anHui99Threshold);
}

void TQTKRoomHorizonCalcEDO::SetAnHui99DeductThreshold(double value)
{
    Keep(state_->anHui99Threshold, value);
}

bool TQTKRoomHorizonCalcEDO::GetCalcFlagA()
{
    return Kept(state_->flagA);
}

void TQTKRoomHorizonCalcEDO::SetCalcFlagA(bool value)
{
    Keep(state_->flagA, value);
}

bool TQTKRoomHorizonCalcEDO::GetCalcFlagB()
{
    return Kept(state_->flagB);
}

void TQTKRoomHorizonCalcEDO::SetCalcFlagB(bool value)
{
    Keep(state_->flagB, value);
}

bool TQTKRoomHorizonCalcEDO::GetCalcFlagC()
{
    return Kept(state_->flagC);
}

void TQTKRoomHorizonCalcEDO::SetCalcFlagC(bool value)
{
    Keep(state_->flagC, value);
}

bool TQTKRoomHorizonCalcEDO::IsAddBeamSideArea()
{
    return Kept(state_->addBeamSideArea);
}

void TQTKRoomHorizonCalcEDO::SetAddBeamSideArea(bool value)
{
    Keep(state_->addBeamSideArea, value);
}

bool TQTKRoomHorizonCalcEDO::IsCurvedFaceShape()
{
    return Kept(state_->curvedFaceShape);
}

// Defines a setter and getter pair for one polygon slot. The setter takes ownership and replaces
// what was there. The getter gives null for an empty slot, and otherwise a bare pointer: the lock
// covers only the reading of it, so the polygon must not be replaced or freed while a caller still
// uses it.
#define QTK_ROOM_HORIZON_POLYGON(Name, field)                                           \
    void TQTKRoomHorizonCalcEDO::Set##Name(std::unique_ptr<TVRMMultiPolygon2d> polygon) \
    {                                                                                   \
        Keep(state_->field, std::move(polygon));                                        \
    }                                                                                   \
    const TVRMMultiPolygon2d* TQTKRoomHorizonCalcEDO::Get##Name()                       \
    {                                                                                   \
        std::lock_guard guard(DataLock());                                              \
        return state_->field.get();                                                     \
    }
QTK_ROOM_HORIZON_POLYGON(AreaOriginalPolygon, areaPolygon)
QTK_ROOM_HORIZON_POLYGON(WaterProofOriginalPolygon, waterProofPolygon)
QTK_ROOM_HORIZON_POLYGON(VerticalWaterProofToHorizonPolygon, verticalToHorizonPolygon)
QTK_ROOM_HORIZON_POLYGON(VerticalWaterProofOriginalPolygon, verticalOriginalPolygon)
QTK_ROOM_HORIZON_POLYGON(AttachAreaOriginalPolygon, attachAreaPolygon)
QTK_ROOM_HORIZON_POLYGON(SideAreaPolygon, sidePolygon)
QTK_ROOM_HORIZON_POLYGON(AnHui99OriginalPolygon, anHui99Polygon)
QTK_ROOM_HORIZON_POLYGON(AnHui2000OriginalPolygon, anHui2000Polygon)
#undef QTK_ROOM_HORIZON_POLYGON

TQTKCalcDataObject* TQTKRoomHorizonCalcEDO::GetCalcData()
{
    // Ownership stays with this object: the pointer ends with the next SetCalcData, ClearQtyItems
    // or FreeCalcCache.
    std::lock_guard guard(DataLock());
    return state_->calcData.get();
}

void TQTKRoomHorizonCalcEDO::SetCalcData(std::unique_ptr<TQTKCalcDataObject> data)
{
    Keep(state_->calcData, std::move(data));
}

// ---------------------------------------------------------------------------
// Relations and the calculation cycle

bool TQTKRoomHorizonCalcEDO::IsIntersectWith(IRDXRecord* record)
{
    // The base test can only be narrowed here: what it rejects stays rejected, and the elevation
    // rule below applies just to a floor against a wall or beam.
    if (!TQTKCalculatorEDO::IsIntersectWith(record))
        return false;
    const IQTKElementDrawObj* other = GetRecordDrawObj(record);
    if (!other || !IsWallOrBeamType(other->GetElementTypeID()))
        return true;
    IQTKElementDrawObj* self = GetElementDrawObj();
    if (self->GetElementTypeID() != CFloorType)
        return true;
    const double topElev = GetRecordPropFloat(self->GetRecord(), "TopElev");
    // With a TopElev of 3000, a wall whose box reaches 5900 meets the floor at once. A beam that
    // ends at 2950, or level with the floor at 3000, meets it only if the second test says so.
    return CompareValue(other->GetBox().max.z, topElev, CElevTol) > 0 ||
           IsFaceEntAndLineEntInt(self->GetRecord(), record, true, false);
}

Ref<IQTKPolyhedron3dIntf> TQTKRoomHorizonCalcEDO::GetIntersectTestPolyhedronIntf()
{
    Ref<IQTKPolyhedron3dIntf> own = GetRelationPolyhedronIntf();
    const IQTKFaceShape* shape = FaceShapeOf(GetElementDrawObj());
    // The face's own relation solid is used whenever it has thickness or any faces. The plate
    // below is only for a face shape that has neither.
    if (!shape || shape->GetThickness() > CVRMEpsilon || (own && own->GetPolyhedron()->GetFaceCount() > 0))
        return own;
    {
        std::lock_guard guard(DataLock());
        if (state_->relationPlate)
            return state_->relationPlate;
    }
    const std::unique_ptr<TVRMPlane3d> plane = GetFaceShapePlane(shape, true);
    Ref<IQTKPolyhedron3dIntf> plate =
        MakePolyhedronHolder(TVRMPolyhedron3d::CreateOnPlane(shape->GetOutline(), *plane, CRelationPlateThickness));
    // As with the calculators, the plate is built outside the lock and the first one stored wins.
    // Nothing drops it later, so it keeps the outline the face had when the plate was first
    // needed.
    std::lock_guard guard(DataLock());
    if (!state_->relationPlate)
        state_->relationPlate = std::move(plate);
    return state_->relationPlate;
}

void TQTKRoomHorizonCalcEDO::ResetRunState(bool curved)
{
    // What the per-run objects held is freed outside the lock.
    std::unique_ptr<TVRMMultiPolygon2d> sidePolygon;
    std::unique_ptr<TQTKCalcDataObject> calcData;
    std::unique_ptr<TQTKHorizonWaterProofCalc> waterProofCalc;
    std::unique_ptr<TQTKVerticalWaterProofList> verticalItems;
    // Declared after the four holders, so it is destroyed before them and the lock is already
    // released when they free the old objects. Moved above them, it would make that happen under
    // the lock.
    std::lock_guard guard(DataLock());
    state_->attachAreaThreshold = state_->areaThreshold = state_->anHui99Threshold = CNoThreshold;
    state_->flagA = state_->flagB = state_->flagC = false;
    state_->addBeamSideArea = true;
    state_->curvedFaceShape = curved;
    sidePolygon = std::move(state_->sidePolygon);
    calcData = std::move(state_->calcData);
    // The perimeter and its failures stay; only this mark is reset, so the next GetPerimeter notes
    // the kept failures again.
    state_->perimeterFailuresNoted = false;
    // Pointers obtained earlier from GetWaterProofCalc and GetVerticalWaterProofItems end here;
    // the next call to either makes a new object.
    waterProofCalc = std::move(state_->waterProofCalc);
    verticalItems = std::move(state_->verticalItems);
}

void TQTKRoomHorizonCalcEDO::ClearQtyItems()
{
    // The base operation (emptying the named quantities) is not run: the
    // quantities a floor or ceiling stored stay readable to later phases.
    ResetRunState(DecideCurvedFaceShape());
}

void TQTKRoomHorizonCalcEDO::FreeCalcCache()
{
    TQTKCalculatorEDO::FreeCalcCache();
    // Takes over the old objects by swapping. Declared before the guard, it frees them after the
    // lock is released and leaves the slots null, so the getters build afresh. A new owned slot in
    // TState needs its own swap here if it is to be freed.
    TState dropped;
    std::lock_guard guard(DataLock());
    std::swap(dropped.areaCalc, state_->areaCalc);
    std::swap(dropped.attachAreaCalc, state_->attachAreaCalc);
    std::swap(dropped.anHui99Calc, state_->anHui99Calc);
    std::swap(dropped.anHui2000Calc, state_->anHui2000Calc);
    std::swap(dropped.waterProofCalc, state_->waterProofCalc);
    std::swap(dropped.verticalItems, state_->verticalItems);
    std::swap(dropped.areaPolygon, state_->areaPolygon);
    std::swap(dropped.waterProofPolygon, state_->waterProofPolygon);
    std::swap(dropped.verticalToHorizonPolygon, state_->verticalToHorizonPolygon);
    std::swap(dropped.verticalOriginalPolygon, state_->verticalOriginalPolygon);
    std::swap(dropped.attachAreaPolygon, state_->attachAreaPolygon);
    std::swap(dropped.sidePolygon, state_->sidePolygon);
    std::swap(dropped.anHui99Polygon, state_->anHui99Polygon);
    std::swap(dropped.anHui2000Polygon, state_->anHui2000Polygon);
    std::swap(dropped.calcData, state_->calcData);
    // Thresholds, flags, the perimeter and the relation plate are left as they were; of the
    // perimeter's state only this mark changes.
    state_->perimeterFailuresNoted = false;
}
