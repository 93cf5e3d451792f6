/*
 * Answers what the plastering and block layers of one finish on a host's face measure and deduct,
 * and keeps the results for the rules that ask again. The shared class holds the caching and
 * locking, while two final classes, for wall-face finishes and for dados, supply the builder, the
 * settings keys and the deduct rules through virtual methods. A getter looks in TState under
 * DataLock, and an empty geometry slot is filled from a newly made builder. ResetForQty,
 * ClearQtyItems and FreeCalcCache empty different groups of slots, so later getters build again
 * from the settings then in force.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKWallAttachCalcEDO.h"

#include <atomic>
#include <climits>
#include <limits>
#include <utility>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonMaterial.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKFinishCalc.h"
#include "Calculator/Common/QTKFinishColumnOutLines.h"
#include "Calculator/Common/QTKFinishPolyAndShellBuilder.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/RDX/RDXSync.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry2d/VRMPolygon2d.h"
#include "Host/VRM/Geometry3d/VRMGeometry3d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"
#include "Host/VRM/VRMCommon2d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
// Stands for a missing key. It equals none of the values the deduct rules compare with (0, 1, 2),
// so a missing setting turns no flag on; a default of 0 would switch on the dado's skirt
// deduction, which tests for 0.
constexpr int CAbsent = INT_MIN;

// Hosts of these two types are left out of the parallel ribbon test in IsIntersectWith.
bool IsColumnType(int type)
{
    return type == 25 || type == 26;
}

// The settings source of the element objects: the calculation settings, else
// the business data (a row missing there reads as missing keys).
TableSourceRef SettingsSource()
{
    TableSourceRef settings = GCalculatorSetting();
    return settings ? settings : GBusiness();
}

int Key(IRDXRecord* row, const char* key, int defaultValue = CAbsent)
{
    return FieldValueInteger(row, key, defaultValue);
}

}  // namespace

// What this class keeps between calls, guarded by DataLock. A null pointer means not built or not
// stored yet. The material slots are separate from the plain ones, so a rule that replaces one
// family's calc or face leaves the other's alone.
struct TQTKWallAttachCalcEDO::TState {
    std::unique_ptr<TQTkFinishCalc> materialPlastering, materialBlock, plastering, block;
    std::unique_ptr<TQTKFinishCalcContr> plasteringContr, blockContr;
    double plasteringArea = 0.0, blockArea = 0.0;
    std::unique_ptr<TVRMPolyhedron3d> plasteringSolid, blockSolid;
    Ref<IQTKSectionPoly> plasteringPolygon, blockPolygon;
    std::unique_ptr<TVRMMultiPolygon2d> plasteringFace, blockFace, materialPlasteringFace, materialBlockFace;
    std::unique_ptr<TVRMPlane3d> plasteringTop, plasteringBottom, blockTop, blockBottom;
    std::unique_ptr<TQTKOutFinishLinesContainer> plasteringOutLines, blockOutLines;
    std::unique_ptr<TQTKWallAttachCalcEdoLimits> limits;
    bool flagsRead = false;
    TDeductFlags flags;
    // ResetForQty stores 0 or 1 here, and -1 means not read yet. As -1 differs from both, a first
    // ResetForQty on an unread slot counts as a change and drops the geometry.
    std::atomic<int> blockLayer{-1}, plasteringLayer{-1};
    bool materialRead = false;
    std::string material;
    // What resets dropped while a rule may still read it.
    std::vector<std::unique_ptr<TVRMPolyhedron3d>> droppedSolids;
    std::vector<Ref<IQTKSectionPoly>> droppedPolygons;
};

// The inner or outer side is settled once from the draw object and is const, so the settings keys
// and deduct rules chosen by it cannot switch during the object's life. The state is made here
// too, which lets the methods use state_ without a null check.
TQTKWallAttachCalcEDO::TQTKWallAttachCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKAttachWallFaceEntBaseCalcEDO(mode, drawObj),
      inner_(IsInnerDrawObj(drawObj)),
      state_(std::make_unique<TState>())
{
}

// Defaulted here and not in the header, because the owning pointer to TState can only be destroyed
// where TState is a complete type.
TQTKWallAttachCalcEDO::~TQTKWallAttachCalcEDO() = default;

// Makes a new builder on each call and hands it to the caller. The geometry methods below go
// through it, so the subclass's NewBuilder alone decides how a layer is built.
std::unique_ptr<TRoomFinishOriginalQty> TQTKWallAttachCalcEDO::Builder(bool block)
{
    return NewBuilder(block);
}

// ---------------------------------------------------------------------------
// Element object

bool TQTKWallAttachCalcEDO::IsIntersectWith(IRDXRecord* record)
{
    // The base test comes first and settles most of the work; the ribbon test runs only for a
    // record it rejected, and only on a host that is not of a column type.
    if (TQTKAttachWallFaceEntBaseCalcEDO::IsIntersectWith(record))
        return true;
    return !IsColumnType(GetHostElementType()) && IsParallelRibbonOnHost(record);
}

void TQTKWallAttachCalcEDO::Prepare(IRDXRecord* record)
{
    TQTKAttachWallFaceEntBaseCalcEDO::Prepare(record);
    std::lock_guard guard(DataLock());
    // Only the mark is cleared. The old string stays in place until GetMaterial overwrites it.
    state_->materialRead = false;
}

std::string TQTKWallAttachCalcEDO::GetMaterial()
{
    {
        std::lock_guard guard(DataLock());
        if (state_->materialRead)
            return state_->material;
    }
    std::string material = GetFinishMaterial(GetElementDrawObj());
    std::lock_guard guard(DataLock());
    // Another thread may have stored its answer while the lock was free for the lookup. Checking
    // again keeps that one, so both callers return the same string.
    if (!state_->materialRead) {
        state_->material = std::move(material);
        state_->materialRead = true;
    }
    return state_->material;
}

// Goes to the settings only if neither ClearQtyItems nor an earlier call has filled the flags
// since the last FreeCalcCache. The result refers into TState, so it shows the latest values read
// and is not a snapshot.
const TQTKWallAttachCalcEDO::TDeductFlags& TQTKWallAttachCalcEDO::Flags()
{
    {
        std::lock_guard guard(DataLock());
        if (state_->flagsRead)
            return state_->flags;
    }
    const TDeductFlags flags = ReadDeductFlags();
    std::lock_guard guard(DataLock());
    if (!state_->flagsRead) {
        state_->flags = flags;
        state_->flagsRead = true;
    }
    return state_->flags;
}

void TQTKWallAttachCalcEDO::ClearQtyItems()
{
    TQTKAttachWallFaceEntBaseCalcEDO::ClearQtyItems();
    DropLayerGeometry(false);
    DropLayerGeometry(true);
    // The settings are read and the new limits made before the lock is taken, so other threads
    // wait only for the moves and copies below.
    const TDeductFlags flags = ReadDeductFlags();
    auto limits = std::make_unique<TQTKWallAttachCalcEdoLimits>();
    // Declared ahead of the guard: locals die in reverse order, so the lock is released first and
    // the old polygons and limits are freed after it. Moving the slots out leaves them null, and
    // the next face getter builds the undeducted polygon again.
    std::unique_ptr<TVRMMultiPolygon2d> faces[4];
    std::lock_guard guard(DataLock());
    faces[0] = std::move(state_->plasteringFace);
    faces[1] = std::move(state_->blockFace);
    faces[2] = std::move(state_->materialPlasteringFace);
    faces[3] = std::move(state_->materialBlockFace);
    // Overwrites the flags without looking at flagsRead, unlike Flags(), so a changed setting
    // takes effect at the next clearing even if the flags had been read before.
    state_->flags = flags;
    state_->flagsRead = true;
    std::swap(state_->limits, limits);
}

void TQTKWallAttachCalcEDO::FreeCalcCache()
{
    TQTKAttachWallFaceEntBaseCalcEDO::FreeCalcCache();
    // A spare state takes over the old objects, and its empty slots become the current ones. It is
    // declared before the guard, so the objects are destroyed after the lock has been released.
    auto dropped = std::make_unique<TState>();
    std::lock_guard guard(DataLock());
    std::swap(dropped->materialPlastering, state_->materialPlastering);
    std::swap(dropped->materialBlock, state_->materialBlock);
    std::swap(dropped->plastering, state_->plastering);
    std::swap(dropped->block, state_->block);
    std::swap(dropped->plasteringContr, state_->plasteringContr);
    std::swap(dropped->blockContr, state_->blockContr);
    std::swap(dropped->plasteringTop, state_->plasteringTop);
    std::swap(dropped->plasteringBottom, state_->plasteringBottom);
    std::swap(dropped->blockTop, state_->blockTop);
    std::swap(dropped->blockBottom, state_->blockBottom);
    std::swap(dropped->plasteringOutLines, state_->plasteringOutLines);
    std::swap(dropped->blockOutLines, state_->blockOutLines);
    std::swap(dropped->limits, state_->limits);
    std::swap(dropped->plasteringFace, state_->plasteringFace);
    std::swap(dropped->blockFace, state_->blockFace);
    std::swap(dropped->materialPlasteringFace, state_->materialPlasteringFace);
    std::swap(dropped->materialBlockFace, state_->materialBlockFace);
    // Makes the next Flags() call read the settings again. The swaps above leave out the solids,
    // section polygons, areas, material and the two layer settings.
    state_->flagsRead = false;
}

void TQTKWallAttachCalcEDO::DropLayerGeometry(bool block)
{
    std::lock_guard guard(DataLock());
    auto& solid = block ? state_->blockSolid : state_->plasteringSolid;
    auto& polygon = block ? state_->blockPolygon : state_->plasteringPolygon;
    // Moving the owning pointer into the list empties the slot but leaves the solid at its
    // address, so a raw pointer handed out by OriginalSolid still points to it. An empty slot adds
    // no entry.
    if (solid)
        state_->droppedSolids.push_back(std::move(solid));
    if (polygon)
        state_->droppedPolygons.push_back(std::move(polygon));
}

void TQTKWallAttachCalcEDO::ResetForQty(IRDXRecord* qtyRecord)
{
    TQTKAttachWallFaceEntBaseCalcEDO::ResetForQty(qtyRecord);
    const TableSourceRef settings = SettingsSource();
    const int block = ReadBlockConsiderInsulatingLayer(settings) ? 1 : 0;
    const int plastering = ReadPlasteringConsiderInsulatingLayer(settings) ? 1 : 0;
    bool blockChanged = false, plasteringChanged = false;
    {
        std::lock_guard guard(DataLock());
        // Each exchange stores the new answer and returns the old one. Both run before anything is
        // dropped, so a getter that rebuilds afterwards already sees the new settings. With 0 kept
        // and 1 read, 0 != 1 marks a change; with 1 kept and 1 read, nothing is dropped.
        blockChanged = state_->blockLayer.exchange(block) != block;
        plasteringChanged = state_->plasteringLayer.exchange(plastering) != plastering;
    }
    // The block layer's lines run on the face line the setting chooses; the
    // plastering layer's face line too.
    if (blockChanged) {
        // A block change takes the plastering layer and the base class's face geometry with it. A
        // plastering change alone leaves the block solid and polygon in place.
        DropFaceGeometry();
        DropLayerGeometry(true);
        DropLayerGeometry(false);
    } else if (plasteringChanged) {
        DropLayerGeometry(false);
    }
}

// Gives KeptSetting the slot and a way to read the setting. ResetForQty overwrites the same slots,
// so both paths must keep using the same source and the same two Read methods, or the change test
// there would compare unlike answers.
bool TQTKWallAttachCalcEDO::ConsiderLayer(std::atomic<int>& kept, bool block)
{
    return KeptSetting(kept, [this, block] {
        const TableSourceRef settings = SettingsSource();
        return block ? ReadBlockConsiderInsulatingLayer(settings) : ReadPlasteringConsiderInsulatingLayer(settings);
    });
}

bool TQTKWallAttachCalcEDO::IsBlockConsiderInsulatingLayer()
{
    return ConsiderLayer(state_->blockLayer, true);
}

bool TQTKWallAttachCalcEDO::IsPlasteringConsiderInsulatingLayer()
{
    return ConsiderLayer(state_->plasteringLayer, false);
}

// ---------------------------------------------------------------------------
// Finish calcs and what the rules store

namespace {

// The lock covers the reading of the pointer, not the use of the object behind it. The slot stays
// the owner, and the result is null while nothing is stored.
template <class T>
T* Get(std::recursive_mutex& lock, const std::unique_ptr<T>& slot)
{
    std::lock_guard guard(lock);
    return slot.get();
}

// After the swap the old object sits in the parameter, which outlives the inner block, so it is
// destroyed with the lock already released. Pointers taken earlier from the slot end there. A null
// value empties the slot.
template <class T>
void Set(std::recursive_mutex& lock, std::unique_ptr<T>& slot, std::unique_ptr<T> value)
{
    {
        std::lock_guard guard(lock);
        std::swap(slot, value);
    }
}

// Creates and stores under one lock, so two threads asking at once get the same object, and the
// result is never null. After FreeCalcCache the next request starts again with a newly made one.
template <class T>
T* Made(std::recursive_mutex& lock, std::unique_ptr<T>& slot)
{
    std::lock_guard guard(lock);
    if (!slot)
        slot = std::make_unique<T>();
    return slot.get();
}

}  // namespace

TQTkFinishCalc* TQTKWallAttachCalcEDO::GetMaterialPlasteringFinishCalc()
{
    return Get(DataLock(), state_->materialPlastering);
}

void TQTKWallAttachCalcEDO::SetMaterialPlasteringFinishCalc(std::unique_ptr<TQTkFinishCalc> calc)
{
    Set(DataLock(), state_->materialPlastering, std::move(calc));
}

TQTkFinishCalc* TQTKWallAttachCalcEDO::GetMaterialBlockFinishCalc()
{
    return Get(DataLock(), state_->materialBlock);
}

void TQTKWallAttachCalcEDO::SetMaterialBlockFinishCalc(std::unique_ptr<TQTkFinishCalc> calc)
{
    Set(DataLock(), state_->materialBlock, std::move(calc));
}

TQTkFinishCalc* TQTKWallAttachCalcEDO::GetPlasteringFinishCalc()
{
    return Get(DataLock(), state_->plastering);
}

void TQTKWallAttachCalcEDO::SetPlasteringFinishCalc(std::unique_ptr<TQTkFinishCalc> calc)
{
    Set(DataLock(), state_->plastering, std::move(calc));
}

TQTkFinishCalc* TQTKWallAttachCalcEDO::GetBlockFinishCalc()
{
    return Get(DataLock(), state_->block);
}

void TQTKWallAttachCalcEDO::SetBlockFinishCalc(std::unique_ptr<TQTkFinishCalc> calc)
{
    Set(DataLock(), state_->block, std::move(calc));
}

double TQTKWallAttachCalcEDO::GetPlasteringOriginalArea()
{
    // Zero until a rule stores a figure. The resets in this class leave the areas as they are.
    std::lock_guard guard(DataLock());
    return state_->plasteringArea;
}

double TQTKWallAttachCalcEDO::GetBlockOriginalArea()
{
    std::lock_guard guard(DataLock());
    return state_->blockArea;
}

void TQTKWallAttachCalcEDO::SetPlasteringOriginalArea(double area)
{
    std::lock_guard guard(DataLock());
    state_->plasteringArea = area;
}

void TQTKWallAttachCalcEDO::SetBlockOriginalArea(double area)
{
    std::lock_guard guard(DataLock());
    state_->blockArea = area;
}

TQTKFinishCalcContr* TQTKWallAttachCalcEDO::GetPlasteringFinishCalcContr()
{
    return Made(DataLock(), state_->plasteringContr);
}

TQTKFinishCalcContr* TQTKWallAttachCalcEDO::GetBlockFinishCalcContr()
{
    return Made(DataLock(), state_->blockContr);
}

TQTKOutFinishLinesContainer* TQTKWallAttachCalcEDO::GetPlasteringColumnOutLines()
{
    return Made(DataLock(), state_->plasteringOutLines);
}

TQTKOutFinishLinesContainer* TQTKWallAttachCalcEDO::GetBlockColumnOutLines()
{
    return Made(DataLock(), state_->blockOutLines);
}

TQTKWallAttachCalcEdoLimits* TQTKWallAttachCalcEDO::GetCalcLimits()
{
    // ClearQtyItems swaps in a new limits object and frees the old one, so a pointer taken before
    // that call has to be fetched again.
    return Made(DataLock(), state_->limits);
}

// ---------------------------------------------------------------------------
// Geometry of the layers, through the builders

double TQTKWallAttachCalcEDO::GetPlasteringTopElevAt(const TVRMPoint2d& point)
{
    // The builder is made for this one question and dropped after it. Elevations are not kept, so
    // each call works from the current record and settings.
    return Builder(false)->GetTopElevOnShellLine(point);
}

double TQTKWallAttachCalcEDO::GetBlockTopElevAt(const TVRMPoint2d& point)
{
    return Builder(true)->GetTopElevOnShellLine(point);
}

double TQTKWallAttachCalcEDO::GetPlasteringBottomElevAt(const TVRMPoint2d& point)
{
    return Builder(false)->GetBottomElevOnShellLine(point);
}

double TQTKWallAttachCalcEDO::GetBlockBottomElevAt(const TVRMPoint2d& point)
{
    return Builder(true)->GetBottomElevOnShellLine(point);
}

void TQTKWallAttachCalcEDO::GetBlockElevRangeAt(const TVRMPoint2d& point, double& top, double& bottom)
{
    // One builder answers for both ends, where separate top and bottom calls would make two.
    Builder(true)->GetElevRangeOnShellLine(point, top, bottom);
}

void TQTKWallAttachCalcEDO::GetPlasteringElevRangeAt(const TVRMPoint2d& point, double& top, double& bottom)
{
    Builder(false)->GetElevRangeOnShellLine(point, top, bottom);
}

double TQTKWallAttachCalcEDO::GetPlasteringTopElevLimitAt(const TVRMPoint2d& point)
{
    // No limit is expressed as +infinity, so taking the smaller of top and limit leaves the top
    // alone: min(3.0, +infinity) = 3.0. Only inner wall-face finishes have a limit here; for the
    // others no builder is made.
    return HasTopElevLimit() ? Builder(false)->GetTopElevLimitAt(point) : std::numeric_limits<double>::infinity();
}

double TQTKWallAttachCalcEDO::GetBlockTopElevLimitAt(const TVRMPoint2d& point)
{
    return HasTopElevLimit() ? Builder(true)->GetTopElevLimitAt(point) : std::numeric_limits<double>::infinity();
}

// A build that yields nothing is replaced by an empty solid, so callers get an object to test for
// emptiness instead of a null, and the slot counts as filled.
const TVRMPolyhedron3d* TQTKWallAttachCalcEDO::OriginalSolid(bool block)
{
    return KeepOwnedOnce(block ? state_->blockSolid : state_->plasteringSolid, [&] {
        auto built = Builder(block)->BuildOriginalPolyhedron();
        return built ? std::move(built) : std::make_unique<TVRMPolyhedron3d>();
    });
}

const TVRMPolyhedron3d* TQTKWallAttachCalcEDO::GetPlasteringOriginalPolyhedron()
{
    return OriginalSolid(false);
}

const TVRMPolyhedron3d* TQTKWallAttachCalcEDO::GetBlockOriginalPolyhedron()
{
    return OriginalSolid(true);
}

Ref<IQTKSectionPoly> TQTKWallAttachCalcEDO::OriginalPolygon(bool block, IRDXRecord* record)
{
    // With a record the polygon is built for this call and not kept, because the slot holds only
    // the answer for no record.
    if (record)
        return MakeRef<TQTKSectionPoly>(Builder(block)->BuildFacePolygon(record));
    auto& slot = block ? state_->blockPolygon : state_->plasteringPolygon;
    {
        std::lock_guard guard(DataLock());
        if (slot)
            return slot;
    }
    Ref<IQTKSectionPoly> built = MakeRef<TQTKSectionPoly>(Builder(block)->BuildFacePolygon(nullptr));
    std::lock_guard guard(DataLock());
    // The slot may have been filled while the lock was free. The polygon built here is then
    // dropped and the stored one returned, so callers share one object.
    if (!slot)
        slot = built;
    return slot;
}

Ref<IQTKSectionPoly> TQTKWallAttachCalcEDO::GetPlasteringOriginalPolygon(IRDXRecord* record)
{
    return OriginalPolygon(false, record);
}

Ref<IQTKSectionPoly> TQTKWallAttachCalcEDO::GetBlockOriginalPolygon(IRDXRecord* record)
{
    return OriginalPolygon(true, record);
}

// A null from the builder is passed on, unlike in OriginalSolid and FacePolygon, which put an
// empty object in its place. The caller must pick slot, block and top to match, as nothing else
// ties them together.
const TVRMPlane3d* TQTKWallAttachCalcEDO::Plane(std::unique_ptr<TVRMPlane3d>& slot, bool block, bool top)
{
    return KeepOwnedOnce(slot, [&] {
        auto builder = Builder(block);
        return top ? builder->BuildTopPlane() : builder->BuildBottomPlane();
    });
}

const TVRMPlane3d* TQTKWallAttachCalcEDO::GetPlasteringTopPlane()
{
    return Plane(state_->plasteringTop, false, true);
}

const TVRMPlane3d* TQTKWallAttachCalcEDO::GetPlasteringBottomPlane()
{
    return Plane(state_->plasteringBottom, false, false);
}

const TVRMPlane3d* TQTKWallAttachCalcEDO::GetBlockTopPlane()
{
    return Plane(state_->blockTop, true, true);
}

const TVRMPlane3d* TQTKWallAttachCalcEDO::GetBlockBottomPlane()
{
    return Plane(state_->blockBottom, true, false);
}

// Starts a slot from the layer's undeducted face. The plain and the material slot of one layer
// come from the same builder call but hold separate objects, so a rule that sets a cut face in one
// does not change what the other family measures.
const TVRMMultiPolygon2d* TQTKWallAttachCalcEDO::FacePolygon(std::unique_ptr<TVRMMultiPolygon2d>& slot, bool block)
{
    return KeepOwnedOnce(slot, [&] {
        auto built = Builder(block)->BuildFacePolygon(nullptr);
        return built ? std::move(built) : std::make_unique<TVRMMultiPolygon2d>();
    });
}

const TVRMMultiPolygon2d* TQTKWallAttachCalcEDO::GetBlockFacePolygon()
{
    return FacePolygon(state_->blockFace, true);
}

const TVRMMultiPolygon2d* TQTKWallAttachCalcEDO::GetPlasteringFacePolygon()
{
    return FacePolygon(state_->plasteringFace, false);
}

const TVRMMultiPolygon2d* TQTKWallAttachCalcEDO::GetMaterialPlasteringFacePolygon()
{
    return FacePolygon(state_->materialPlasteringFace, false);
}

const TVRMMultiPolygon2d* TQTKWallAttachCalcEDO::GetMaterialBlockFacePolygon()
{
    return FacePolygon(state_->materialBlockFace, true);
}

void TQTKWallAttachCalcEDO::SetBlockFacePolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon)
{
    // Takes the place of the polygon the getter would build. It stays until another set,
    // ClearQtyItems or FreeCalcCache removes it.
    Set(DataLock(), state_->blockFace, std::move(polygon));
}

void TQTKWallAttachCalcEDO::SetPlasteringFacePolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon)
{
    Set(DataLock(), state_->plasteringFace, std::move(polygon));
}

void TQTKWallAttachCalcEDO::SetMaterialPlasteringFacePolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon)
{
    Set(DataLock(), state_->materialPlasteringFace, std::move(polygon));
}

void TQTKWallAttachCalcEDO::SetMaterialBlockFacePolygon(std::unique_ptr<TVRMMultiPolygon2d> polygon)
{
    Set(DataLock(), state_->materialBlockFace, std::move(polygon));
}

// ---------------------------------------------------------------------------
// Cut planes

// The offset planes stand half the finish's thickness in from the line's ends.
std::unique_ptr<TVRMPlane3d> TQTKWallAttachCalcEDO::CutPlane(const TVRMCustomLine2d& line, bool atStart, bool offset,
                                                             bool atEnd)
{
    // The thickness is read from the record at each call. A value of 20 gives d = 10, while the
    // planes without offset get 0.
    const double d = offset ? GetRecordPropFloat(GetRecord(), "Thickness") / 2 : 0.0;
    return EndCutPlane(line, atStart, d, atEnd);
}

std::unique_ptr<TVRMPlane3d> TQTKWallAttachCalcEDO::GetStartCutPlane(const TVRMCustomLine2d& line)
{
    // The plain planes pass atEnd as false; only the offset getters let the caller choose it.
    return CutPlane(line, true, false, false);
}

std::unique_ptr<TVRMPlane3d> TQTKWallAttachCalcEDO::GetEndCutPlane(const TVRMCustomLine2d& line)
{
    return CutPlane(line, false, false, false);
}

std::unique_ptr<TVRMPlane3d> TQTKWallAttachCalcEDO::GetStartOffsetCutPlane(const TVRMCustomLine2d& line, bool atEnd)
{
    return CutPlane(line, true, true, atEnd);
}

std::unique_ptr<TVRMPlane3d> TQTKWallAttachCalcEDO::GetEndOffsetCutPlane(const TVRMCustomLine2d& line, bool atEnd)
{
    return CutPlane(line, false, true, atEnd);
}

// ---------------------------------------------------------------------------
// Wall-face finish

TQTKElementTypeSet TQTKWallFaceFinishCalcEDO::GetConnectElementTypes()
{
    // Names only the wall-face type itself, so dados (37) are not among the connected types, just
    // as the dado class names only 37.
    return MakeElementTypeSet({36});
}

std::unique_ptr<TRoomFinishOriginalQty> TQTKWallFaceFinishCalcEDO::NewBuilder(bool block)
{
    // The fourth argument is false here and true for dados. It is the only one in which the two
    // NewBuilder methods differ.
    return NewWallAttachOriginalQty(GetRecord(), GBusiness(), SettingsSource(), false, block, IsInner());
}

bool TQTKWallFaceFinishCalcEDO::ReadBlockConsiderInsulatingLayer(const TableSourceRef& context)
{
    IRDXRecord* row = GetSettingRow(context, "QTKWallFaceFinishSettings");
    // Only the value 1 counts as yes. A missing key reads as 0 here and as -1 in the dado class,
    // and both give false.
    return Key(row,
               IsInner() ? "InnerWallFaceFinishBlockConsiderInsulatingLayerCalcMethod"
                         : "OutWallFaceFinishBlockConsiderInsulatingLayerCalcMethod",
               0) == 1;
}

bool TQTKWallFaceFinishCalcEDO::ReadPlasteringConsiderInsulatingLayer(const TableSourceRef& context)
{
    IRDXRecord* row = GetSettingRow(context, "QTKWallFaceFinishSettings");
    return Key(row,
               IsInner() ? "InnerWallFaceFinishPlasteringConsiderInsulatingLayerCalcMethod"
                         : "OutWallFaceFinishPlasteringConsiderInsulatingLayerCalcMethod",
               0) == 1;
}

TQTKWallAttachCalcEDO::TDeductFlags TQTKWallFaceFinishCalcEDO::ReadDeductFlags()
{
    IRDXRecord* row = GetSettingRow(SettingsSource(), "QTKWallFaceFinishSettings");
    TDeductFlags flags;
    if (IsInner()) {
        // On an inner face both layers deduct the dado and the slab whatever the settings say. The
        // skirt depends on a setting per layer, and a missing key leaves it undeducted.
        flags.plasteringDado = true;
        flags.plasteringSkirt = Key(row, "WallFaceFinishPlasteringBottomElevCalcMethod") == 1;
        flags.blockDado = true;
        flags.blockSkirt = Key(row, "WallFaceFinishBlockBottomElevCalcMethod") == 1;
        flags.plasteringSlab = flags.blockSlab = true;
    } else {
        // On an outer face method 0 or 2 deducts the dado from the plastering, while 1 or a
        // missing key does not; the block layer deducts it in any case. The skirt and slab flags
        // keep their false defaults.
        const int method = Key(row, "OutWallFaceFinishPlasteringCalcMethod");
        flags.plasteringDado = method == 0 || method == 2;
        flags.blockDado = true;
    }
    return flags;
}

// ---------------------------------------------------------------------------
// Dado

TQTKElementTypeSet TQTKDadoCalcEDO::GetConnectElementTypes()
{
    return MakeElementTypeSet({37});
}

std::unique_ptr<TRoomFinishOriginalQty> TQTKDadoCalcEDO::NewBuilder(bool block)
{
    return NewWallAttachOriginalQty(GetRecord(), GBusiness(), SettingsSource(), true, block, IsInner());
}

bool TQTKDadoCalcEDO::ReadBlockConsiderInsulatingLayer(const TableSourceRef& context)
{
    IRDXRecord* row = GetSettingRow(context, "QTKDadoFinishSettings");
    return Key(row,
               IsInner() ? "InnerDadoBlockConsiderInsulatingLayerCalcMethod"
                         : "OutDadoFinishBlockOConsiderInsulatingLayerCalcMethod",
               -1) == 1;
}

bool TQTKDadoCalcEDO::ReadPlasteringConsiderInsulatingLayer(const TableSourceRef& context)
{
    IRDXRecord* row = GetSettingRow(context, "QTKDadoFinishSettings");
    return Key(row,
               IsInner() ? "InnerDadoPlasteringConsiderInsulatingLayerCalcMethod"
                         : "OutDadoPlasteringConsiderInsulatingLayerCalcMethod",
               -1) == 1;
}

TQTKWallAttachCalcEDO::TDeductFlags TQTKDadoCalcEDO::ReadDeductFlags()
{
    TDeductFlags flags;
    // An outer dado deducts nothing, so the default flags go back without a look at the settings.
    if (!IsInner())
        return flags;
    IRDXRecord* row = GetSettingRow(SettingsSource(), "QTKDadoFinishSettings");
    // The sense is the reverse of the wall-face finish: here 0 deducts the skirt, there 1 does. A
    // missing key gives CAbsent, which is not 0, so nothing is deducted. The dado and slab flags
    // stay false for an inner dado too.
    flags.plasteringSkirt = Key(row, "InnerDadoPlateringBottomElevCalcMethod") == 0;
    flags.blockSkirt = Key(row, "InnerDadoBlockBottomElevCalcMethod") == 0;
    return flags;
}
