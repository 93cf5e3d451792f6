/*
 * Measures a skirting's plastering and block layers as lines, solids and a face polygon, keeping
 * each result in TState. A line request goes through Calc or GetBlockLengthCalc to BuildCalc,
 * which picks the line, applies the slope factor and has AppendRelatedDeductions take off what
 * crosses it. ResetForQty compares the layer settings with the last ones read and drops only what
 * depends on a changed one. Getters hand out raw pointers, so dropped calculators and solids move
 * to lists in TState instead of being destroyed. DataLock guards the slots, the slope factor and
 * the column-out lists.
 */
#include "Calculator/CalcFrame/QTKCalcEDOs/QTKSkirtCalcEDO.h"

#include <atomic>
#include <cmath>
#include <utility>
#include <vector>

#include "Calculator/Common/QTKCalculatorCommon.h"
#include "Calculator/Common/QTKCalculatorCommonJoin.h"
#include "Calculator/Common/QTKCalculatorCommonRecords.h"
#include "Calculator/Common/QTKFinishColumnOutLines.h"
#include "Calculator/Common/QTKFinishPolyAndShellBuilder.h"
#include "Calculator/Common/QTKLineEntCalcEDOIntf.h"
#include "Calculator/Common/QTKShapeOf.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKShapeIntf.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKDeductDetailData.h"
#include "Host/QTKCommon/QTKLinearCalc2d.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/VRMThreadSyncUtils.h"
#include "Host/VRM/Geometry2d/VRMFunc2d.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

namespace {

constexpr double CLengthTol = 0.0010123456789;
constexpr double CParallelTol = 0.002;
constexpr int CWallType = 0;
constexpr int CInsulatingWallType = 1;
constexpr int CSkirtType = 38;
constexpr int CParapetType = 69;

// Gives null for a null record, a record without a draw object or a shape that is not a line, so
// callers must test the result.
const IQTKLineShape* LineShapeOf(IRDXRecord* record)
{
    const IQTKElementDrawObj* drawObj = record ? GetRecordDrawObj(record) : nullptr;
    return drawObj ? FastCast<const IQTKLineShape>(drawObj->GetShape()) : nullptr;
}

// The calculation settings, else the business data (a missing row reads as missing keys).
TableSourceRef SettingsSource()
{
    TableSourceRef settings = GCalculatorSetting();
    return settings ? settings : GBusiness();
}

// Only a stored 1 turns the layer on. The defaults differ, 0 for block and -1 for plastering, but
// both read as off.
bool ReadConsiderLayer(bool block)
{
    IRDXRecord* row = GetSettingRow(SettingsSource(), "QTKSkirtCalcSettings");
    return block ? FieldValueInteger(row, "SkirtBlockConsiderInsulatingLayerCalcMethod", 0) == 1
                 : FieldValueInteger(row, "SkirtPlasteringConsiderInsulatingLayerCalcMethod", -1) == 1;
}

struct TColumnOutValue {
    int columnId = 0;
    double value = 0.0;
};
using TColumnOutValues = std::vector<TColumnOutValue>;

}  // namespace

struct TQTKSkirtCalcEDO::TState {
    std::unique_ptr<TQTKLinearCalc2d> plasteringLength, blockLength, blockArea, plasteringArea;
    // Negative means not measured yet; a measured factor is at least 1, so the two cannot be
    // confused.
    double slopeFactor = -1.0;
    TColumnOutValues plasteringOutLengths, plasteringOutAreas, blockOutLengths, blockOutAreas;
    Ref<IQTKSectionPoly> facePoly;
    std::unique_ptr<TVRMPolyhedron3d> blockSolid, plasteringSolid;
    std::unique_ptr<TQTKOutFinishLinesContainer> plasteringOutLines, blockOutLines;
    // -1 means not read yet, otherwise 0 or 1. ResetForQty relies on this to tell a first reading
    // from a change.
    std::atomic<int> blockLayer{-1}, plasteringLayer{-1};
    // What resets and FreeCalcCache dropped while a rule may still read it.
    std::vector<std::unique_ptr<TQTKLinearCalc2d>> droppedCalcs;
    std::vector<std::unique_ptr<TVRMPolyhedron3d>> droppedSolids;
    std::vector<Ref<IQTKSectionPoly>> droppedPolys;
};

TQTKSkirtCalcEDO::TQTKSkirtCalcEDO(std::uint8_t mode, IQTKElementDrawObj* drawObj)
    : TQTKAttachWallFaceEntBaseCalcEDO(mode, drawObj),
      blockLengthLock_(std::make_unique<TVRMCmpxchgLock>()),
      state_(std::make_unique<TState>())
{
}

TQTKSkirtCalcEDO::~TQTKSkirtCalcEDO() = default;

TQTKElementTypeSet TQTKSkirtCalcEDO::GetConnectElementTypes()
{
    return MakeElementTypeSet({CSkirtType});
}

// ---------------------------------------------------------------------------
// Element object

bool TQTKSkirtCalcEDO::IsIntersectWith(IRDXRecord* record)
{
    if (TQTKAttachWallFaceEntBaseCalcEDO::IsIntersectWith(record))
        return true;
    // The base test comes first; the ribbon test is tried only when that fails and the host is not
    // of type 25.
    return GetHostElementType() != 25 && IsParallelRibbonOnHost(record);
}

void TQTKSkirtCalcEDO::Prepare(IRDXRecord* record)
{
    TQTKAttachWallFaceEntBaseCalcEDO::Prepare(record);
    std::lock_guard guard(DataLock());
    // Makes the next GetSlopeFactor measure again instead of returning the factor of the earlier
    // geometry.
    state_->slopeFactor = -1.0;
}

void TQTKSkirtCalcEDO::FreeCalcCache()
{
    TQTKAttachWallFaceEntBaseCalcEDO::FreeCalcCache();
    std::lock_guard guard(DataLock());
    // Moving the pointer out leaves the slot empty, so the next request builds a new calculator
    // while pointers already handed out stay valid.
    for (auto* slot : {&state_->plasteringLength, &state_->blockLength, &state_->blockArea, &state_->plasteringArea})
        if (*slot)
            state_->droppedCalcs.push_back(std::move(*slot));
    // These lists can be emptied outright, since their getters return plain numbers and no one
    // holds a pointer into them.
    for (auto* list :
         {&state_->plasteringOutLengths, &state_->plasteringOutAreas, &state_->blockOutLengths, &state_->blockOutAreas})
        list->clear();
}

void TQTKSkirtCalcEDO::ResetForQty(IRDXRecord* qtyRecord)
{
    TQTKAttachWallFaceEntBaseCalcEDO::ResetForQty(qtyRecord);
    const int block = ReadConsiderLayer(true) ? 1 : 0;
    const int plastering = ReadConsiderLayer(false) ? 1 : 0;
    bool blockChanged = false, plasteringChanged = false;
    {
        std::lock_guard guard(DataLock());
        // A first reading finds nothing built from another answer.
        const int oldBlock = state_->blockLayer.exchange(block);
        // The exchange stores the new answer and returns the old one in one step. An old -1 counts
        // as no change; 0 then 1, or 1 then 0, does.
        const int oldPlastering = state_->plasteringLayer.exchange(plastering);
        blockChanged = oldBlock >= 0 && oldBlock != block;
        plasteringChanged = oldPlastering >= 0 && oldPlastering != plastering;
    }
    if (!blockChanged && !plasteringChanged)
        return;
    // The block face line (so the band, the plan polygons and the solids)
    // follows the block setting; the calcs take the walls' polygons by both.
    if (blockChanged)
        DropFaceGeometry();
    {
        // All four calculators go when either setting changed, unlike the solids and the face
        // polygon below, which go only for the block setting.
        std::lock_guard guard(DataLock());
        for (auto* slot :
             {&state_->plasteringLength, &state_->blockLength, &state_->blockArea, &state_->plasteringArea})
            if (*slot)
                state_->droppedCalcs.push_back(std::move(*slot));
        if (blockChanged) {
            for (auto* solid : {&state_->blockSolid, &state_->plasteringSolid})
                if (*solid)
                    state_->droppedSolids.push_back(std::move(*solid));
            if (state_->facePoly)
                state_->droppedPolys.push_back(std::move(state_->facePoly));
            // The factor is measured along the block face line, which has just been dropped, so it
            // must be measured again.
            state_->slopeFactor = -1.0;
        }
    }
    // The base's original solid is built from the same face line, so it must not outlive the
    // change either.
    if (blockChanged)
        ReplaceOriginalPolyhedronKeepingOld(nullptr);
}

// Uses the answer already in the slot when there is one, so calculators built between two resets
// follow the same setting.
bool TQTKSkirtCalcEDO::ConsiderLayer(bool block)
{
    return KeptSetting(block ? state_->blockLayer : state_->plasteringLayer,
                       [block] { return ReadConsiderLayer(block); });
}

bool TQTKSkirtCalcEDO::IsBlockConsiderInsulatingLayer()
{
    return ConsiderLayer(true);
}

bool TQTKSkirtCalcEDO::IsPlasteringConsiderInsulatingLayer()
{
    return ConsiderLayer(false);
}

void TQTKSkirtCalcEDO::FillDeductDetail(IRDXRecord* qtyRecord)
{
    // The base call has to come first, because the loop below rewrites the details it finds in the
    // container.
    TQTKAttachWallFaceEntBaseCalcEDO::FillDeductDetail(qtyRecord);
    const int id = qtyRecord ? qtyRecord->GetID() : -1;
    if (id != 572 && id != 573 && id != 576 && id != 577)
        return;
    TQTKDeductDetailContainer* details = GetDeductDetailContainer();
    if (!details)
        return;
    const double height = GetRecordPropFloat(GetRecord(), "Height");
    for (int i = 0; i < details->GetCount(); ++i) {
        TQTKDeductDetail* detail = details->GetItems(i);
        // Other kinds of detail keep their own expression. A length of 3000 mm with a height of
        // 150 mm gives 450000 mm2, shown as 0.45 m2.
        if (const auto* length = FastCast<const TQTKLine2dDeductDetail>(detail))
            detail->SetDedcutExpr(MM2ToM2(length->GetLength() * height));
    }
}

// ---------------------------------------------------------------------------
// Line calculators

TQTKLinearCalc2d* TQTKSkirtCalcEDO::GetPlasteringLengthCalc()
{
    return Calc(TCalcKind::PlasteringLength);
}

TQTKLinearCalc2d* TQTKSkirtCalcEDO::GetPlasteringAreaCalc()
{
    return Calc(TCalcKind::PlasteringArea);
}

TQTKLinearCalc2d* TQTKSkirtCalcEDO::GetBlockAreaCalc()
{
    return Calc(TCalcKind::BlockArea);
}

TQTKLinearCalc2d* TQTKSkirtCalcEDO::GetBlockLengthCalc()
{
    {
        // Quick path for a calculator already built, which avoids the spin lock. DataLock is
        // released again before that lock is entered, so the build does not run under it.
        std::lock_guard guard(DataLock());
        if (state_->blockLength)
            return state_->blockLength.get();
    }
    // One thread builds it (its details recorded once); the others wait for it.
    blockLengthLock_->Enter();
    // Leaves the lock on every way out, including an exception from the build; otherwise the
    // waiting threads would spin for ever.
    struct TLeave {
        TVRMCmpxchgLock& lock;
        ~TLeave() { lock.Leave(); }
    } leave{*blockLengthLock_};
    // A thread that had to wait finds the slot filled by now and takes that calculator instead of
    // building another.
    return KeepOwnedOnce(state_->blockLength, [this] { return BuildCalc(TCalcKind::BlockLength); });
}

TQTKLinearCalc2d* TQTKSkirtCalcEDO::Calc(TCalcKind kind)
{
    // Any kind not named here falls to blockArea, so BlockLength must not be passed in; it has its
    // own path in GetBlockLengthCalc.
    auto& slot = kind == TCalcKind::PlasteringLength ? state_->plasteringLength
                 : kind == TCalcKind::PlasteringArea ? state_->plasteringArea
                                                     : state_->blockArea;
    return KeepOwnedOnce(slot, [&] { return BuildCalc(kind); });
}

// Plastering calcs along the host face line (line mode 1), block calcs along
// the middle line (line mode 0), run in the direction that keeps the host on
// the same hand; the length calcs record the crossings as details.
std::unique_ptr<TQTKLinearCalc2d> TQTKSkirtCalcEDO::BuildCalc(TCalcKind kind)
{
    const bool block = kind == TCalcKind::BlockLength || kind == TCalcKind::BlockArea;
    const bool isLength = kind == TCalcKind::PlasteringLength || kind == TCalcKind::BlockLength;
    TVRMCustomLine2d line;
    {
        // The line mode is state of the whole object, so it is set and the line copied out under
        // one guard. Between the two, another thread could otherwise switch the mode and this
        // calculator would get the other layer's line.
        TQTKAttachGeometryLockGuard geometry(*this);
        SetLineMode(block ? 0 : 1);
        line = GetCalcLine();
    }
    // Reverses when the host is on the left and the directions agree, or when it is on the right
    // and they are opposed. In the other two cases the line already runs the right way.
    if (IsOnHostLeftSide() == IsSameDirectionAsHost())
        line.Reverse();
    auto calc = std::make_unique<TQTKLinearCalc2d>(line, !isLength, GetSlopeFactor(), 0.0);
    AppendRelatedDeductions(*calc, block);
    // The length calcs' own details are their original quantity's.
    if (isLength && IsDetailRecording()) {
        // Has to follow the deductions, since it marks whatever details are in the container at
        // this point.
        TQTKDeductDetailContainer* details = GetDeductDetailContainer();
        for (int i = 0; i < details->GetCount(); ++i)
            details->GetItems(i)->SetIsOriginalQty(true);
    }
    return calc;
}

void TQTKSkirtCalcEDO::AppendRelatedDeductions(TQTKLinearCalc2d& calc, bool block)
{
    TRecordList related;
    // Collects candidates by type only; the loop then sorts out which of them really take a
    // stretch off the line. Those that yield no polygon are passed over.
    GetRelatedByTypes(MakeElementTypeSet({CWallType, CInsulatingWallType, CSkirtType, CParapetType}), &related);
    const RecordRef host = GetHostRecord();
    const bool withLayer = block ? IsBlockConsiderInsulatingLayer() : IsPlasteringConsiderInsulatingLayer();
    for (const RecordRef& other : related) {
        const IQTKElementDrawObj* drawObj = GetRecordDrawObj(other.get());
        if (!drawObj)
            continue;
        const int type = drawObj->GetElementTypeID();
        const TVRMMultiPolygon2d* polygon = nullptr;
        if (type == CWallType || type == CInsulatingWallType || type == CParapetType) {
            // The skirting runs along its own host and does not cross it, so the host must not be
            // deducted.
            if (host && other->GetID() == host->GetID())
                continue;
            const IQTKLineShape* shape = LineShapeOf(other.get());
            // A parallel wall runs beside the line rather than across it, and a wall of another
            // storey does not meet the band, so neither is taken off.
            if (!shape || TVRMPositionFunc2d::IsParallel(shape->GetLine(), calc.GetLine(), CParallelTol) ||
                !SameStorey(drawObj, GetElementDrawObj()))
                continue;
            const auto wall = RefCast<IQTKLineEntBaseCalcEDO>(GetCalcEDO(other.get(), true));
            // With the setting on, the wall's polygon includes its insulating layer, so the
            // stretch taken off follows that outline rather than the plain plan polygon.
            if (wall)
                polygon = withLayer ? wall->GetAttachWallFacePolygonWithInsulatingLayer() : wall->GetPlanPolygon();
        } else if (type == CSkirtType && block) {
            // Only the block layer gets here. A skirting without thickness has no band to take
            // off, and one that does not take precedence over this one leaves the line whole.
            if (GetRecordPropFloat(other.get(), "Thickness") <= 0.0 || !IsOtherSkirtDeducted(GetRecord(), other.get()))
                continue;
            const auto skirt = RefCast<IQTKAttachWallFaceEntBaseCalcEDO>(GetCalcEDO(other.get(), true));
            if (skirt)
                polygon = skirt->GetPlanPolygon();
        }
        // The id and record go along with the polygon so that the stretch taken off can be traced
        // to the element that caused it.
        if (polygon)
            calc.Append(*polygon, other->GetID(), other.get(), true, CLengthTol);
    }
}

// Decides by the hosts first and leaves the rest to IsLineEntCutBy. Where a skirting on a
// partition wall meets one on an ordinary wall, the partition one always gives way: asked one way
// round the answer is true, the other way round false, so the shared corner is deducted from one
// of them only.
bool TQTKSkirtCalcEDO::IsOtherSkirtDeducted(IRDXRecord* skirt, IRDXRecord* other)
{
    IRDXRecord* host = GetRecordDrawObj(skirt) ? GetRecordDrawObj(skirt)->GetParentRecord() : nullptr;
    IRDXRecord* otherHost = GetRecordDrawObj(other) ? GetRecordDrawObj(other)->GetParentRecord() : nullptr;
    const bool otherOnWall = otherHost && GetRecordElementTypeID(otherHost) == CWallType;
    const bool otherOnPartition = otherOnWall && IsPartitionWallRecord(otherHost);
    const bool onPartition = host && GetRecordElementTypeID(host) == CWallType && IsPartitionWallRecord(host);
    // Against a host that is not a partition wall, or against no host at all, a skirting on a
    // partition gives way without a cut test.
    if (onPartition)
        return otherOnPartition ? IsLineEntCutBy(skirt, other, false) : true;
    // From here this skirting is not on a partition. Parapets, insulating walls, columns and
    // missing hosts are not of the wall type, so the cut test decides for them.
    if (!otherOnWall)
        return IsLineEntCutBy(skirt, other, false);
    return otherOnPartition ? false : IsLineEntCutBy(skirt, other, false);
}

double TQTKSkirtCalcEDO::GetSlopeFactor()
{
    {
        std::lock_guard guard(DataLock());
        if (state_->slopeFactor >= 0.0)
            return state_->slopeFactor;
    }
    // Measured with DataLock released. The factor stays 1 when the record has no line shape or
    // there is no block face line.
    double factor = 1.0;
    const IQTKLineShape* shape = LineShapeOf(GetRecord());
    const TVRMCustomLine2d* line = GetBlockFaceLine();
    if (shape && line) {
        // The bottom elevation is taken at the ends of the block face line, not of the element's
        // own line, because the factor scales lengths along the face.
        const double z1 = shape->GetBottomElevAt(line->StartPt());
        const double z2 = shape->GetBottomElevAt(line->EndPt());
        const double length = line->Length();
        // A line of no length has no slope to measure.
        if (std::abs(z1 - z2) > CLengthTol && length > CLengthTol)
            factor = std::sqrt((z1 - z2) * (z1 - z2) + length * length) / length;
    }
    // Two threads may both get this far; they measure the same line, so the later store changes
    // nothing.
    std::lock_guard guard(DataLock());
    state_->slopeFactor = factor;
    return factor;
}

// ---------------------------------------------------------------------------
// Column-out values

namespace {

// Searches in the order of recording and stops at the first match. Callers must hold DataLock,
// since an append on another thread may move the list's storage.
double FirstValue(const TColumnOutValues& list, int columnId)
{
    for (const TColumnOutValue& item : list)
        if (item.columnId == columnId)
            return item.value;
    return 0.0;
}

}  // namespace

double TQTKSkirtCalcEDO::GetPlasteringColumnOutLength(int columnId)
{
    std::lock_guard guard(DataLock());
    return FirstValue(state_->plasteringOutLengths, columnId);
}

double TQTKSkirtCalcEDO::GetPlasteringColumnOutArea(int columnId)
{
    std::lock_guard guard(DataLock());
    return FirstValue(state_->plasteringOutAreas, columnId);
}

double TQTKSkirtCalcEDO::GetBlockColumnOutLength(int columnId)
{
    std::lock_guard guard(DataLock());
    return FirstValue(state_->blockOutLengths, columnId);
}

double TQTKSkirtCalcEDO::GetBlockColumnOutArea(int columnId)
{
    std::lock_guard guard(DataLock());
    return FirstValue(state_->blockOutAreas, columnId);
}

// Nothing is replaced or summed: after 1.5 and then 2.0 for the same column, the getter still
// returns 1.5 until FreeCalcCache empties the list. The other three Add methods work the same way
// on their own lists.
void TQTKSkirtCalcEDO::AddBlockColumnOutArea(int columnId, double value)
{
    std::lock_guard guard(DataLock());
    state_->blockOutAreas.push_back({columnId, value});
}

void TQTKSkirtCalcEDO::AddBlockColumnOutLength(int columnId, double value)
{
    std::lock_guard guard(DataLock());
    state_->blockOutLengths.push_back({columnId, value});
}

void TQTKSkirtCalcEDO::AddPlasteringColumnOutArea(int columnId, double value)
{
    std::lock_guard guard(DataLock());
    state_->plasteringOutAreas.push_back({columnId, value});
}

void TQTKSkirtCalcEDO::AddPlasteringColumnOutLength(int columnId, double value)
{
    std::lock_guard guard(DataLock());
    state_->plasteringOutLengths.push_back({columnId, value});
}

// ---------------------------------------------------------------------------
// Solids, face polygon and out-lines

std::unique_ptr<TVRMPolyhedron3d> TQTKSkirtCalcEDO::BuildOriginalPolyhedron()
{
    // The builder needs the calculation settings themselves; here the business data does not stand
    // in for them as it does in SettingsSource.
    if (!GCalculatorSetting())
        return TQTKAttachWallFaceEntBaseCalcEDO::BuildOriginalPolyhedron();
    TSkirtOrigianlQty builder(GetRecord(), GBusiness(), GCalculatorSetting());
    auto solid = builder.BuildOriginalPolyhedron();
    // An empty solid replaces a null result, so users of the original solid need not tell the two
    // apart.
    return solid ? std::move(solid) : std::make_unique<TVRMPolyhedron3d>();
}

std::unique_ptr<TVRMPolyhedron3d> TQTKSkirtCalcEDO::BuildRelationPolyhedron()
{
    // Must name the base class: an unqualified call would reach the override above and return the
    // builder's solid instead of the drawn one.
    return TQTKAttachWallFaceEntBaseCalcEDO::BuildOriginalPolyhedron();
}

// Each layer has its own builder and its own slot. The kept solid survives FreeCalcCache and is
// dropped only when ResetForQty sees the block setting change, for both layers alike.
const TVRMPolyhedron3d* TQTKSkirtCalcEDO::LayerSolid(bool block)
{
    return KeepOwnedOnce(block ? state_->blockSolid : state_->plasteringSolid, [&] {
        std::unique_ptr<TVRMPolyhedron3d> built =
            block ? TSkirtBlockOriginalQty(GetRecord(), GBusiness(), SettingsSource()).BuildOriginalPolyhedron()
                  : TSkirtPlasteringOriginalQty(GetRecord(), GBusiness(), SettingsSource()).BuildOriginalPolyhedron();
        return built ? std::move(built) : std::make_unique<TVRMPolyhedron3d>();
    });
}

const TVRMPolyhedron3d* TQTKSkirtCalcEDO::GetBlockOriginalPolyhedron()
{
    return LayerSolid(true);
}

const TVRMPolyhedron3d* TQTKSkirtCalcEDO::GetPlasteringOriginalPolyhedron()
{
    return LayerSolid(false);
}

Ref<IQTKSectionPoly> TQTKSkirtCalcEDO::GetOriginalFacePoly()
{
    return KeepOnce(state_->facePoly, [this] {
        auto polygon = TSkirtOrigianlQty(GetRecord(), GBusiness(), SettingsSource()).BuildFacePolygon(nullptr);
        // An empty polygon is kept when the builder has none, so the section object wraps a real
        // polygon in either case.
        if (!polygon)
            polygon = std::make_unique<TVRMMultiPolygon2d>();
        return Ref<IQTKSectionPoly>(MakeRef<TQTKSectionPoly>(std::move(polygon)));
    });
}

TQTKOutFinishLinesContainer* TQTKSkirtCalcEDO::GetPlasteringColumnOutLines()
{
    // The container is shared by everyone who asks and filled by them. Neither FreeCalcCache nor
    // ResetForQty empties it, unlike the column-out values.
    return KeepOwnedOnce(state_->plasteringOutLines, [] { return std::make_unique<TQTKOutFinishLinesContainer>(); });
}

TQTKOutFinishLinesContainer* TQTKSkirtCalcEDO::GetBlockColumnOutLines()
{
    return KeepOwnedOnce(state_->blockOutLines, [] { return std::make_unique<TQTKOutFinishLinesContainer>(); });
}
