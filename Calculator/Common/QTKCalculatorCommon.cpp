#include "Calculator/Common/QTKCalculatorCommon.h"

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "Calculator/Common/QTKCalcEDOFactoryIntf.h"
#include "Calculator/Common/QTKCalcEDOPrepareState.h"
#include "Calculator/Common/QTKCalcEDORelease.h"
#include "Calculator/Common/QTKRelationPolyhedronList.h"
#include "Host/ElementModel/LineCalculator/QTKLineCalculator.h"
#include "Host/ElementModel/QTKElementDrawObj.h"
#include "Host/ElementModel/QTKElementDrawObjIntf.h"
#include "Host/ElementModel/QTKElementModel.h"
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/FastCast.h"
#include "Host/Runtime/SharedOut.h"
#include "Host/Runtime/VRMThreadSyncUtils.h"

namespace {

// The registered element objects and their records.
struct TCalcEDORegistry {
    std::mutex lock;
    std::vector<Ref<IQTKCalculatorEDO>> edos;
    std::vector<RecordRef> records;
    std::vector<std::thread::id> makers;  // the thread that made each object
};

TCalcEDORegistry& Registry()
{
    static TCalcEDORegistry registry;
    return registry;
}

// The objects that hold an original solid they build again, by element kind
// (the last list for kinds beyond the take-off's set of kinds).
constexpr size_t CHeldKinds = TQTKElementTypeSet().size() + 1;
using THeldByKind = std::array<std::vector<Ref<IQTKCalculatorEDO>>, CHeldKinds>;
struct TRebuildableHolders {
    std::mutex lock;
    THeldByKind byKind;
};

TRebuildableHolders& RebuildableHolders()
{
    static TRebuildableHolders holders;
    return holders;
}

void ForgetRebuildableHolders()
{
    THeldByKind held;  // freed outside the lock
    {
        auto& holders = RebuildableHolders();
        std::lock_guard guard(holders.lock);
        held.swap(holders.byKind);
    }
}

// The element objects the calling thread is preparing right now.
thread_local std::vector<const IQTKCalculatorEDO*> tPreparing;

// The element's object, borrowed from the element.
IQTKCalculatorEDO* AttachedCalcEDO(const IQTKElementDrawObj* drawObj)
{
    return FastCast<IQTKCalculatorEDO>(drawObj->PeekCalcEDO());
}

// The attached object when it needs nothing more for the request.
IQTKCalculatorEDO* ReadyCalcEDO(const IQTKElementDrawObj* drawObj, bool prepare)
{
    IQTKCalculatorEDO* edo = AttachedCalcEDO(drawObj);
    return edo && (!prepare || edo->GetPrepareState() == CQTKEdoPrepared) ? edo : nullptr;
}

Ref<IQTKCalculatorEDO> RecordToCalcEDO(IRDXRecord* record, bool prepare)
{
    return GetOrCreateCalcEDO(GetRecordDrawObj(record), prepare);
}

}  // namespace

IQTKElementDrawObj* GetRecordDrawObj(IRDXRecord* record)
{
    IInterface* object = record ? record->GetObject() : nullptr;
    if (!object)
        return nullptr;
    auto* drawObj = FastCast<IQTKElementDrawObj>(object);
    if (!drawObj)
        throw EQTKNotElementDrawObj("the object of record " + std::to_string(record->GetID()) +
                                    " is not an element draw object");
    return drawObj;
}

bool IsRefused(const IQTKElementDrawObj* drawObj)
{
    return !RefusalOf(drawObj).empty();
}

void RaiseIfRefused(const IQTKElementDrawObj* drawObj)
{
    if (std::string why = RefusalOf(drawObj); !why.empty())
        throw EQTKRefusedElement(std::move(why));
}

void RaiseIfRefusedOfKind(const IQTKElementDrawObj* drawObj, bool kindLookedFor)
{
    if (drawObj && (kindLookedFor || drawObj->GetElementTypeID() < 0))
        RaiseIfRefused(drawObj);
}

void RaiseShapeLacking(const IQTKElementDrawObj* drawObj, const char* shape)
{
    std::string name = "the element";
    if (drawObj)
        name = "element " + std::to_string(drawObj->GetIndexKey()) + " (" +
               GetElementTypeName(drawObj->GetElementTypeID()) + ")";
    // An element the reader refused has none, nor has one whose shape would be the one its
    // solid shows when that solid bounds no volume: the fault says why.
    std::string why = RefusalOf(drawObj);
    if (why.empty())
        if (const std::vector<std::string> faults = SolidFaultsOf(drawObj); !faults.empty())
            why = faults.front();
    throw EQTKShapeLacking(name + " has no " + shape + (why.empty() ? "" : " (" + why + ")"));
}

Ref<IQTKCalculatorEDO> GetOrCreateCalcEDO(IQTKElementDrawObj* drawObj, bool prepare)
{
    QTK_ASSERT(drawObj != nullptr);
    // An element the reader refused has no calculation object: its own items, and what measures
    // against it through one, fail naming it.
    if (const auto* own = FastCast<const TQTKElementDrawObj>(drawObj); own && !own->Data().refusal.empty()) [[unlikely]]
        throw EQTKRefusedElement(own->Data().refusal);
    Ref<IQTKCalculatorEDO> edo(AttachedCalcEDO(drawObj));
    if (!edo) {
        IRDXRecord* record = drawObj->GetRecord();
        QTK_ASSERT(record != nullptr);
        TCalcEdoCreateLock createLock(record->GetID());
        edo = Ref<IQTKCalculatorEDO>(AttachedCalcEDO(drawObj));
        if (!edo) {
            edo = GetCalcEDOFactory().CreateCalcEDO(drawObj->GetElementTypeID(), 2, drawObj);
            auto& registry = Registry();
            {
                std::lock_guard guard(registry.lock);
                registry.edos.push_back(edo);
                registry.records.emplace_back(record);
                registry.makers.push_back(std::this_thread::get_id());
            }
            drawObj->SetCalcEDO(edo.get());
        }
    }
    if (prepare && edo->GetPrepareState() != CQTKEdoPrepared)
        PrepareCalcEDO(drawObj, edo.get());
    return edo;
}

Ref<IQTKCalculatorEDO> GetCalcEDO(IRDXRecord* record, bool prepare)
{
    QTK_ASSERT(record != nullptr);
    try {
        return RecordToCalcEDO(record, prepare);
    } catch (...) {
        return RecordToCalcEDO(record, prepare);
    }
}

IQTKCalculatorEDO* BorrowCalcEDO(IQTKElementDrawObj* drawObj, bool prepare)
{
    QTK_ASSERT(drawObj != nullptr);
    if (IQTKCalculatorEDO* edo = ReadyCalcEDO(drawObj, prepare))
        return edo;
    return GetOrCreateCalcEDO(drawObj, prepare).get();
}

IQTKCalculatorEDO* BorrowCalcEDO(IRDXRecord* record, bool prepare)
{
    QTK_ASSERT(record != nullptr);
    IInterface* object = record->GetObject();
    if (auto* drawObj = object ? FastCast<IQTKElementDrawObj>(object) : nullptr)
        if (IQTKCalculatorEDO* edo = ReadyCalcEDO(drawObj, prepare))
            return edo;
    return GetCalcEDO(record, prepare).get();
}

std::shared_ptr<const TVRMPolyhedron3d> HoldOriginalSolid(IQTKCalculatorEDO* edo)
{
    Ref<IQTKPolyhedron3dIntf> holder = edo ? edo->GetOriginalPolyhedronIntf() : nullptr;
    const TVRMPolyhedron3d* solid = holder ? holder->GetPolyhedron() : nullptr;
    if (!solid)
        return nullptr;
    return std::shared_ptr<const TVRMPolyhedron3d>(solid, [holder = std::move(holder)](const TVRMPolyhedron3d*) {});
}

std::shared_ptr<const TVRMPolyhedron3d> HoldOriginalSolid(IRDXRecord* record)
{
    return record ? HoldOriginalSolid(GetCalcEDO(record, true).get()) : nullptr;
}

bool IsPreparingCalcEDO()
{
    return !tPreparing.empty();
}

void PrepareCalcEDO(IQTKElementDrawObj* drawObj, IQTKCalculatorEDO* edo)
{
    if (GIsDetailMode)
        if (IRDXRecord* parent = drawObj->GetParentRecord())
            GetCalcEDO(parent, true);
    if (edo->GetPrepareState() == CQTKEdoPrepared)
        return;
    if (std::find(tPreparing.begin(), tPreparing.end(), edo) != tPreparing.end())
        return;

    TVRMLockGuard guard(edo->GetPrepareLock());
    if (edo->GetPrepareState() == CQTKEdoPrepared)
        return;
    // Under the lock nobody else is preparing: any state but 2 means the
    // object is not prepared (a failed preparation went back to 0).
    edo->SetPrepareState(CQTKEdoPreparing);
    tPreparing.push_back(edo);
    try {
        edo->Prepare(drawObj->GetRecord());
    } catch (...) {
        tPreparing.pop_back();
        edo->SetPrepareState(CQTKEdoNew);
        throw;
    }
    tPreparing.pop_back();
    edo->SetPrepareState(CQTKEdoPrepared);
}

std::vector<Ref<IQTKCalculatorEDO>> GetCalcEDOs()
{
    auto& registry = Registry();
    std::lock_guard guard(registry.lock);
    return registry.edos;
}

std::vector<RecordRef> GetCalcEDORecords()
{
    auto& registry = Registry();
    std::lock_guard guard(registry.lock);
    return registry.records;
}

int GetCalcEDOCount()
{
    auto& registry = Registry();
    std::lock_guard guard(registry.lock);
    return static_cast<int>(registry.edos.size());
}

namespace {

// Runs `step` on every object, the objects shared out over up to `threads`
// threads (the calling one among them); returns when all are done.
void ForEachObject(std::vector<Ref<IQTKCalculatorEDO>>& edos, size_t threads,
                   const std::function<void(Ref<IQTKCalculatorEDO>&)>& step)
{
    RunSharedOut(threads, edos.size(), 64, [&](size_t i) { step(edos[i]); });
}

}  // namespace

std::vector<Ref<IQTKCalculatorEDO>> TakeOwnCalcEDOs()
{
    std::vector<Ref<IQTKCalculatorEDO>> own;
    auto& registry = Registry();
    const std::thread::id self = std::this_thread::get_id();
    std::lock_guard guard(registry.lock);
    size_t kept = 0;
    for (size_t i = 0; i < registry.edos.size(); ++i) {
        if (registry.makers[i] == self) {
            own.push_back(std::move(registry.edos[i]));
            continue;
        }
        if (kept != i) {
            registry.edos[kept] = std::move(registry.edos[i]);
            registry.records[kept] = std::move(registry.records[i]);
            registry.makers[kept] = registry.makers[i];
        }
        ++kept;
    }
    registry.edos.resize(kept);
    registry.records.resize(kept);
    registry.makers.resize(kept);
    return own;
}

std::vector<Ref<IQTKCalculatorEDO>> TakeAllCalcEDOs()
{
    std::vector<Ref<IQTKCalculatorEDO>> edos;
    std::vector<RecordRef> records;  // let go of outside the lock
    auto& registry = Registry();
    std::lock_guard guard(registry.lock);
    edos.swap(registry.edos);
    records.swap(registry.records);
    registry.makers.clear();
    return edos;
}

void EmptySolidCaches()
{
    TakeSolidCaches();
}

TQTKTakenSolids::TQTKTakenSolids() = default;
TQTKTakenSolids::~TQTKTakenSolids() = default;
TQTKTakenSolids::TQTKTakenSolids(TQTKTakenSolids&&) noexcept = default;
TQTKTakenSolids& TQTKTakenSolids::operator=(TQTKTakenSolids&&) noexcept = default;

void TQTKTakenSolids::Free(size_t part, size_t parts)
{
    for (size_t i = part; i < items_.size(); i += std::max<size_t>(parts, 1))
        items_[i].reset();
    for (size_t i = part; i < holders_.size(); i += std::max<size_t>(parts, 1))
        holders_[i] = nullptr;
}

TQTKTakenSolids TakeSolidCaches()
{
    TQTKTakenSolids taken;
    for (TQTKPolyhedronCacheList* list : {&GOriginalPolyhedronList, &GExtendPolyhedronList,
                                          &GFinishHalfBlockPolyhedronList, &GFinishExtendOriginalPolyhedronList}) {
        std::vector<std::unique_ptr<TQTKLinkListItem>> items = list->TakeAll();
        taken.items_.insert(taken.items_.end(), std::make_move_iterator(items.begin()),
                            std::make_move_iterator(items.end()));
    }
    return taken;
}

TQTKTakenSolids TakeAllSolidCaches()
{
    TQTKTakenSolids taken = TakeSolidCaches();
    std::vector<std::unique_ptr<TQTKLinkListItem>> items = GRelationPolyhedronList.TakeAll();
    taken.items_.insert(taken.items_.end(), std::make_move_iterator(items.begin()),
                        std::make_move_iterator(items.end()));
    return taken;
}

namespace {
// Where the objects put the solids they let go of, while LetGoOfRebuildableOriginals visits them.
thread_local TQTKTakenSolids* tLetGo = nullptr;
// The objects that keep their originals and say so again while this thread visits them: noted
// together at the end of the visit (noted one by one, the workers that visit side by side waited
// for each other at the lock of the list, each time asleep).
thread_local std::vector<IQTKCalculatorEDO*>* tNotedAgain = nullptr;

size_t HeldKind(IQTKCalculatorEDO* edo)
{
    const int type = edo->GetElementDrawObj()->GetElementTypeID();
    return type >= 0 && static_cast<size_t>(type) < CHeldKinds - 1 ? static_cast<size_t>(type) : CHeldKinds - 1;
}

void NoteHeld(std::span<IQTKCalculatorEDO* const> edos)
{
    if (edos.empty())
        return;
    auto& holders = RebuildableHolders();
    std::lock_guard guard(holders.lock);
    for (IQTKCalculatorEDO* edo : edos)
        holders.byKind[HeldKind(edo)].emplace_back(edo);
}
}  // namespace

void NoteRebuildableOriginalHeld(IQTKCalculatorEDO* edo)
{
    if (tNotedAgain)
        tNotedAgain->push_back(edo);
    else
        NoteHeld({&edo, 1});
}

void HandOverLetGoSolid(Ref<IQTKPolyhedron3dIntf> holder)
{
    if (tLetGo && holder)
        tLetGo->holders_.push_back(std::move(holder));
}

TQTKRebuildableHolders TakeRebuildableHolders(const TQTKElementTypeSet& kindsToCome)
{
    // Visited outside the lock: an object that lets go says so again when it
    // next builds its original.
    TQTKRebuildableHolders done;
    done.kindsToCome_ = kindsToCome;
    auto& holders = RebuildableHolders();
    std::lock_guard guard(holders.lock);
    for (size_t kind = 0; kind < holders.byKind.size(); ++kind) {
        if (kind < kindsToCome.size() && kindsToCome.test(kind))
            continue;
        std::vector<Ref<IQTKCalculatorEDO>>& held = holders.byKind[kind];
        done.objects_.insert(done.objects_.end(), std::make_move_iterator(held.begin()),
                             std::make_move_iterator(held.end()));
        held.clear();
    }
    return done;
}

void TQTKRebuildableHolders::LetGo(size_t from, size_t to, TQTKTakenSolids* letGo) const
{
    // Reset however the visit ends: a later call on this thread must not put solids in a
    // `letGo` that may be gone by then.
    struct TLetGoScope {
        explicit TLetGoScope(TQTKTakenSolids* to) { tLetGo = to; }
        ~TLetGoScope() { tLetGo = nullptr; }
        TLetGoScope(const TLetGoScope&) = delete;
        TLetGoScope& operator=(const TLetGoScope&) = delete;
    } scope(letGo);
    // The visited objects stay alive (in objects_) until they are noted again.
    std::vector<IQTKCalculatorEDO*> notedAgain;
    tNotedAgain = &notedAgain;
    std::exception_ptr fault;
    try {
        for (size_t i = from; i < std::min(to, objects_.size()); ++i)
            objects_[i]->LetGoOfRebuildableOriginal(kindsToCome_);
    } catch (...) {
        fault = std::current_exception();
    }
    tNotedAgain = nullptr;
    NoteHeld(notedAgain);
    if (fault)
        std::rethrow_exception(fault);
}

void LetGoOfRebuildableOriginals(const TQTKElementTypeSet& kindsToCome, TQTKTakenSolids* letGo)
{
    const TQTKRebuildableHolders done = TakeRebuildableHolders(kindsToCome);
    done.LetGo(0, done.Count(), letGo);
}

void ReleaseCalcEDOCaches()
{
    ForgetRebuildableHolders();
    GRelationPolyhedronList.Clear();
    EmptySolidCaches();
    // The extensions of the middle lines those objects worked out: the next calculation (of this
    // model or another) finds only its own.
    ClearLineExtendRegistry();
    GHungCeilingPoly.Lock();
    GHungCeilingPoly.Clear();
    GHungCeilingPoly.Unlock();
    ReleaseWideSearchers();
}

void FreeCalcEDOs()
{
    std::vector<Ref<IQTKCalculatorEDO>> edos;
    std::vector<RecordRef> records;
    {
        auto& registry = Registry();
        std::lock_guard guard(registry.lock);
        edos.swap(registry.edos);
        records.swap(registry.records);
        registry.makers.clear();
    }
    // Freeing the objects of a large model is a good part of ending its
    // calculation: a session that calculates on several threads frees them on
    // as many.
    const size_t threads = IsCalculatorMultiThread()
                               ? std::clamp<size_t>(std::thread::hardware_concurrency(), 1, edos.size() / 512 + 1)
                               : 1;
    // Line elements keep their neighbours' objects in their joined-line
    // records: drop every cache first, so that no two objects keep each other.
    ForEachObject(edos, threads, [](Ref<IQTKCalculatorEDO>& edo) { edo->ClearCalcCache(); });
    ForEachObject(edos, threads, [](Ref<IQTKCalculatorEDO>& edo) { edo->GetElementDrawObj()->SetCalcEDO(nullptr); });
    ReleaseCalcEDOCaches();
    ForEachObject(edos, threads, [](Ref<IQTKCalculatorEDO>& edo) { edo = nullptr; });
}
