/*
 * Keeps the state of the running calculation: one process-wide session with options, switches,
 * caches and per-record data, and thread-local copies tied to it by a generation number.
 * StartCalculationSession empties the session and raises that number last; a thread compares it on
 * its next access and renews its copies. Per-record blocks are spread over locked shards, and each
 * block guards its own fields. Pointers to blocks are handed out without a lock, so a new session
 * or a release of data must not run while rules still use them.
 */
#include "Host/QTKCommon/QTKCalculatorCommonData.h"
#include "Host/QTKCommon/QTKEdoGlobalDataRelease.h"
#include "Host/QTKCommon/QTKSessionSwitchTryLock.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <utility>
#include <vector>

#include "Host/QTKCommon/QTKCalculatorExprContainer.h"
#include "Host/RDX/RDXSync.h"
#include "Host/Runtime/Assert.h"
#include "Host/Runtime/IdTable.h"
#include "Host/VRM/Geometry3d/VRMPolyhedron3d.h"

// ---------------------------------------------------------------------------
// TQTKEdoGlobalData

TQTKEdoGlobalData::TQTKEdoGlobalData(int recordId)
    : recordId_(recordId), container_(std::make_unique<TQTKCalcInternalExprContainer>())
{
}

TQTKEdoGlobalData::~TQTKEdoGlobalData() = default;

// The three values change together under one lock, but each getter locks separately, so reading
// them one after another is not a single snapshot.
void TQTKEdoGlobalData::SetCurQty(std::string key, std::string code, std::string description)
{
    std::lock_guard guard(lock_);
    curQtyKey_ = std::move(key);
    curQtyCode_ = std::move(code);
    curQtyDesc_ = std::move(description);
}

std::string TQTKEdoGlobalData::GetCurQtyKey() const
{
    std::lock_guard guard(lock_);
    return curQtyKey_;
}

std::string TQTKEdoGlobalData::GetCurQtyCode() const
{
    std::lock_guard guard(lock_);
    return curQtyCode_;
}

std::string TQTKEdoGlobalData::GetCurQtyDesc() const
{
    std::lock_guard guard(lock_);
    return curQtyDesc_;
}

void TQTKEdoGlobalData::SetCurDeduct(std::string code, std::string name)
{
    std::lock_guard guard(lock_);
    curDeductCode_ = std::move(code);
    curDeductName_ = std::move(name);
}

std::string TQTKEdoGlobalData::GetCurDeductCode() const
{
    std::lock_guard guard(lock_);
    return curDeductCode_;
}

std::string TQTKEdoGlobalData::GetCurDeductName() const
{
    std::lock_guard guard(lock_);
    return curDeductName_;
}

bool TQTKEdoGlobalData::GetIsExprMode() const
{
    std::lock_guard guard(lock_);
    return exprMode_;
}

void TQTKEdoGlobalData::SetIsExprMode(bool value)
{
    std::lock_guard guard(lock_);
    exprMode_ = value;
}

// Files the text under the current quantity key, so SetCurQty has to come first. The first text
// stays: a second call for the same key changes nothing and returns false.
bool TQTKEdoGlobalData::AddExprText(const std::string& text)
{
    std::lock_guard guard(lock_);
    return exprTexts_.try_emplace(curQtyKey_, text).second;
}

// Extends just what AddExprText has started: after adding "a", appending "+b" gives "a+b". Without
// a started text it returns false and stores nothing.
bool TQTKEdoGlobalData::AppendExprText(const std::string& text)
{
    std::lock_guard guard(lock_);
    auto it = exprTexts_.find(curQtyKey_);
    if (it == exprTexts_.end())
        return false;
    it->second += text;
    return true;
}

bool TQTKEdoGlobalData::GetExprText(const std::string& key, std::string& text) const
{
    std::lock_guard guard(lock_);
    auto it = exprTexts_.find(key);
    if (it == exprTexts_.end())
        return false;
    text = it->second;
    return true;
}

// The record's own text wins; a missing or empty one falls back to the expression container.
// GetExprText takes the lock itself, so it is not held here.
bool TQTKEdoGlobalData::GetShownExprText(const std::string& key, std::string& text) const
{
    if (GetExprText(key, text) && !text.empty())
        return true;
    text = container_->GetExprText(key);
    return !text.empty();
}

void TQTKEdoGlobalData::ClearExprTexts()
{
    std::lock_guard guard(lock_);
    exprTexts_.clear();
}

// ---------------------------------------------------------------------------
// Session data

void TQTKFloorExternalInfoContr::Add(TQTKFloorExternalInfo info)
{
    items_.push_back(std::move(info));
}

// When a floor was added twice, the first entry is the one found.
const TQTKFloorExternalInfo* TQTKFloorExternalInfoContr::GetWallInfo(int floorId) const
{
    auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& i) { return i.floorId == floorId; });
    return it == items_.end() ? nullptr : &*it;
}

bool TQTKMaterialHelper::Find(int recordId, int& level) const
{
    std::lock_guard guard(lock_);
    auto it = levels_.find(recordId);
    if (it == levels_.end())
        return false;
    level = it->second;
    return true;
}

// A level already stored for the record is kept, so threads that work out the same record may both
// add it.
void TQTKMaterialHelper::Add(int recordId, int level)
{
    std::lock_guard guard(lock_);
    levels_.try_emplace(recordId, level);
}

void TQTKMaterialHelper::Clear()
{
    std::lock_guard guard(lock_);
    levels_.clear();
}

void TQTKInterfaceList::Add(Ref<IInterface> item)
{
    std::lock_guard guard(lock_);
    items_.push_back(std::move(item));
}

int TQTKInterfaceList::GetCount() const
{
    std::lock_guard guard(lock_);
    return static_cast<int>(items_.size());
}

Ref<IInterface> TQTKInterfaceList::GetItems(int index) const
{
    std::lock_guard guard(lock_);
    QTK_ASSERT(index >= 0 && index < static_cast<int>(items_.size()));
    return items_[static_cast<size_t>(index)];
}

void TQTKInterfaceList::Clear()
{
    std::lock_guard guard(lock_);
    items_.clear();
}

namespace {

// For example, a bill quantity "Volume" of element type 1 gets the key "1|1|Volume". The first two
// parts are numbers, so a bar inside the name can't make two keys collide.
std::string QtyKey(bool bill, int elementType, std::string_view name)
{
    return std::to_string(bill ? 1 : 0) + '|' + std::to_string(elementType) + '|' + std::string(name);
}

}  // namespace

// Numbers each thread on its first call and keeps that number for the thread's life. Threads
// beyond CShards share shards with earlier ones, so the shard locks are still needed.
TQTKEdoQtyManager::TShard& TQTKEdoQtyManager::OwnShard() noexcept
{
    static std::atomic<unsigned> threads{0};
    thread_local const unsigned own = threads.fetch_add(1, std::memory_order_relaxed);
    return shards_[own % CShards];
}

void TQTKEdoQtyManager::Add(bool bill, int elementType, std::string_view name, TQTKInternalQtyEntry entry)
{
    // Built before the lock is taken, to keep the locked part short.
    std::string key = QtyKey(bill, elementType, name);
    TShard& shard = OwnShard();
    std::lock_guard guard(shard.lock);
    shard.entries[std::move(key)].push_back(entry);
}

std::vector<TQTKInternalQtyEntry> TQTKEdoQtyManager::FindInternalQty(bool bill, int elementType,
                                                                     std::string_view name) const
{
    const std::string key = QtyKey(bill, elementType, name);
    std::vector<TQTKInternalQtyEntry> found;
    // One shard is locked at a time, so entries added by other threads during the search may or
    // may not be found.
    for (const TShard& shard : shards_) {
        std::lock_guard guard(shard.lock);
        if (const auto it = shard.entries.find(key); it != shard.entries.end())
            found.insert(found.end(), it->second.begin(), it->second.end());
    }
    // The shards hold the records each thread happened to take: by record id they come the same.
    std::stable_sort(found.begin(), found.end(), [](const TQTKInternalQtyEntry& a, const TQTKInternalQtyEntry& b) {
        return a.recordId < b.recordId;
    });
    return found;
}

void TQTKEdoQtyManager::Clear()
{
    for (TShard& shard : shards_) {
        std::lock_guard guard(shard.lock);
        shard.entries.clear();
    }
}

// ---------------------------------------------------------------------------
// Wall caches

TQTKWallList CollectWallRecords(const IRDXTable* elementTable)
{
    TQTKWallList walls;
    if (!elementTable)
        return walls;
    for (int i = 0, n = elementTable->GetRowCount(); i < n; ++i) {
        IRDXRecord* row = elementTable->GetRow(i);
        // The default of -1 keeps a row without a type from being taken for type 0.
        const int type = FieldValueInteger(row, "ElementTypeID", -1);
        if (type == 0 || type == 1)
            walls.emplace_back(row);
    }
    return walls;
}

namespace {

// Empty entries are copied as empty ones, so positions in the list stay the same.
TQTKSolidList CopiesOf(const TQTKSolidList& solids)
{
    TQTKSolidList copies;
    copies.reserve(solids.size());
    for (const auto& solid : solids)
        copies.push_back(solid ? solid->Clone() : nullptr);
    return copies;
}

}  // namespace

struct TQTKWallRoomInfo::TSlot {
    std::mutex fill;  // held while the storey's solids are computed
    bool filled = false;
    TQTKSolidList solids;
};

TQTKWallRoomInfo::TQTKWallRoomInfo() = default;
TQTKWallRoomInfo::~TQTKWallRoomInfo() = default;

// Caches the room solids by storey. The object's lock is held just to find the slot, and the
// computing runs under the slot's own lock: threads asking for the same storey wait for one
// result, while other storeys go on. Detail mode computes afresh and leaves the cache alone.
TQTKSolidList TQTKWallRoomInfo::GetRoomSolids(int storeyIndex, int storeyCount,
                                              const std::function<TQTKSolidList()>& compute)
{
    if (GIsDetailMode)
        return compute();
    TSlot* slot = nullptr;
    {
        std::lock_guard guard(lock_);
        // The first caller's storey count fixes the number of slots until Clear. After a first
        // call with 3, index 3 has no slot and is computed on each call.
        if (slots_.empty())
            for (int i = 0; i < storeyCount; ++i)
                slots_.push_back(std::make_unique<TSlot>());
        if (storeyIndex >= 0 && storeyIndex < static_cast<int>(slots_.size()))
            slot = slots_[static_cast<size_t>(storeyIndex)].get();
    }
    if (!slot)
        return compute();
    // The slot is used after the object's lock is gone. It keeps its address because it is held by
    // pointer, but Clear would destroy it, so Clear must not run at the same time.
    std::lock_guard fill(slot->fill);
    if (!slot->filled) {
        slot->solids = compute();
        // Set after the computing has succeeded: if it throws, the slot stays unfilled and the
        // next caller tries again.
        slot->filled = true;
    }
    // Callers get clones, so cutting or changing their solids leaves the cached ones as they were.
    return CopiesOf(slot->solids);
}

int TQTKWallRoomInfo::GetCount() const
{
    std::lock_guard guard(lock_);
    return static_cast<int>(slots_.size());
}

// Waits for the storey's computing when one is under way, as it needs the slot's lock.
bool TQTKWallRoomInfo::IsFilled(int storeyIndex) const
{
    TSlot* slot = nullptr;
    {
        std::lock_guard guard(lock_);
        if (storeyIndex < 0 || storeyIndex >= static_cast<int>(slots_.size()))
            return false;
        slot = slots_[static_cast<size_t>(storeyIndex)].get();
    }
    std::lock_guard fill(slot->fill);
    return slot->filled;
}

void TQTKWallRoomInfo::Clear()
{
    std::lock_guard guard(lock_);
    slots_.clear();
}

namespace {

constexpr size_t CSwitchCount = 4;

// Per-record blocks by record id, at most half full. A look-up reads a slot or two, where a
// node-based map read a bucket, the node before and the node (all three apart in a large model).
class TRecordDataTable {
public:
    TQTKEdoGlobalData* Find(int id) const noexcept
    {
        const std::unique_ptr<TQTKEdoGlobalData>* data = table_.Find(id);
        return data ? data->get() : nullptr;
    }

    // The record's block, a fresh one when it has none.
    TQTKEdoGlobalData* FindOrAdd(int id)
    {
        if (TQTKEdoGlobalData* data = Find(id))
            return data;
        return table_.Add(id, std::make_unique<TQTKEdoGlobalData>(id)).get();
    }

    // The record's block taken out (nil when it has none).
    std::unique_ptr<TQTKEdoGlobalData> Take(int id) noexcept { return table_.Take(id); }

    void Swap(TRecordDataTable& other) noexcept { table_.Swap(other.table_); }

private:
    // The blocks are held by pointer, so the addresses given out stay good when the table moves
    // its entries.
    TIdTable<std::unique_ptr<TQTKEdoGlobalData>, 2> table_;
};

struct TQTKSession {
    std::shared_mutex optionsLock;  // options are replaced only by StartCalculationSession
    TQTKCalcSessionOptions options;
    // Read on every call by every thread: kept on a cache line that nothing else writes.
    alignas(64) std::atomic<uint64_t> generation{1};
    std::atomic<bool> defaultDetailMode{false};
    // Changed whenever per-record data is freed within a session (ReleaseEdoGlobalData): a
    // thread's last answer of GetEdoGlobalData serves only while it stays the same.
    std::atomic<uint64_t> dataRelease{0};
    alignas(64) std::array<std::atomic<uint8_t>, CSwitchCount> switches{};
    // Recursive, so a thread that holds the switches can lock them again in a nested call.
    std::recursive_mutex switchLock;
    TQTKMaterialHelper materials;
    TQTKInterfaceList calcEdos, calcEdoRecords;
    TQTKEdoQtyManager qtyManager;
    std::mutex wallListLock;
    // Shared and const: a caller that still holds the list keeps it alive when the session drops
    // its own reference.
    std::shared_ptr<const TQTKWallList> wallList;
    TQTKWallRoomInfo wallRoomInfo;

    // Per-record data, spread over shards by record id: every item of every
    // element reads it many times, and an element's first item adds its entry,
    // which on one shared lock would make all other threads wait.
    struct TDataShard {
        std::shared_mutex lock;
        TRecordDataTable data;
    };
    static constexpr size_t CDataShards = 64;
    std::array<TDataShard, CDataShards> dataShards;

    TDataShard& DataShard(int recordId)
    {
        // The cast to unsigned gives negative ids a valid index too: id 130 goes to shard 2 and id
        // -1 to shard 63.
        return dataShards[static_cast<size_t>(static_cast<unsigned>(recordId)) % CDataShards];
    }
};

TQTKSession& Session()
{
    static TQTKSession session;
    return session;
}

// Detail state of one thread, valid for the session generation it was made in.
struct TQTKThreadState {
    // The session counts from 1, so this 0 never matches and a thread's first access sets up its
    // state.
    uint64_t generation = 0;
    bool detailMode = false;
    TQTKDeductDetailContainer* container = nullptr;
    RecordRef subject;
};

TQTKThreadState& ThreadState()
{
    thread_local TQTKThreadState state;
    TQTKSession& s = Session();
    const uint64_t generation = s.generation.load(std::memory_order_acquire);
    // A new session gives the thread the default detail mode and clears its container and subject.
    // Whatever a thread sets before the session starts is therefore lost.
    if (state.generation != generation)
        state = {generation, s.defaultDetailMode.load(std::memory_order_relaxed), nullptr, nullptr};
    return state;
}

// The options as this thread last read them. Rules read the settings tables
// on every item; a shared lock per read makes all threads write one cache
// line. The options change only with the session, so a copy per thread and
// session serves.
// What it hands out stays valid until this thread reads an option of a later session.
const TQTKCalcSessionOptions& ThreadOptions()
{
    struct TSnapshot {
        uint64_t generation = 0;
        TQTKCalcSessionOptions options;
    };
    thread_local TSnapshot snapshot;
    TQTKSession& s = Session();
    const uint64_t generation = s.generation.load(std::memory_order_acquire);
    // The number is read before the options are copied. If a session starts in between, the copy
    // carries the old number and is renewed on the next read.
    if (snapshot.generation != generation) {
        std::shared_lock guard(s.optionsLock);
        snapshot.options = s.options;
        snapshot.generation = generation;
    }
    return snapshot.options;
}

template <class T>
T ReadOption(T TQTKCalcSessionOptions::*field)
{
    return ThreadOptions().*field;
}

}  // namespace

// Replaces the options, empties the stores and raises the generation at the end. The steps take
// separate locks, so the whole is not one atomic change and no calculation may be running
// meanwhile.
void StartCalculationSession(const TQTKCalcSessionOptions& options)
{
    TQTKSession& s = Session();
    {
        std::unique_lock guard(s.optionsLock);
        s.options = options;
    }
    for (auto& shard : s.dataShards) {
        // Declared before the guard, so it is destroyed after the unlock and the old blocks are
        // freed without holding the shard.
        TRecordDataTable freed;
        std::unique_lock guard(shard.lock);
        shard.data.Swap(freed);
    }
    for (auto& sw : s.switches)
        sw.store(0, std::memory_order_relaxed);
    // Follows the reset of all switches, which would otherwise wipe the value taken from the
    // options.
    s.switches[static_cast<size_t>(TQTKSessionSwitchId::IsBillRule)].store(options.billRule ? 1 : 0);
    s.materials.Clear();
    s.calcEdos.Clear();
    s.calcEdoRecords.Clear();
    s.qtyManager.Clear();
    {
        std::lock_guard guard(s.wallListLock);
        s.wallList.reset();
    }
    s.wallRoomInfo.Clear();
    s.defaultDetailMode.store(options.detailMode, std::memory_order_relaxed);
    // Comes last: a thread that reads the new number also sees what was stored before it,
    // including the default detail mode written with relaxed order.
    s.generation.fetch_add(1, std::memory_order_acq_rel);
}

uint64_t GetCalculationSessionNumber() noexcept
{
    return Session().generation.load(std::memory_order_acquire);
}

// Returns the record's block, creating it on first use, so the result is not null. The pointer
// holds until the next session starts or the block is released or taken.
TQTKEdoGlobalData* GetEdoGlobalData(int recordId)
{
    TQTKSession& s = Session();
    // A rule asks for its subject's data again and again: the last answer of
    // this thread serves until the session changes (entries live as long as it).
    struct TLastHit {
        uint64_t generation = 0;
        uint64_t release = 0;
        int recordId = 0;
        TQTKEdoGlobalData* data = nullptr;
    };
    thread_local TLastHit last;
    const uint64_t generation = s.generation.load(std::memory_order_acquire);
    const uint64_t release = s.dataRelease.load(std::memory_order_acquire);
    if (last.data && last.generation == generation && last.release == release && last.recordId == recordId)
        return last.data;
    TQTKSession::TDataShard& shard = s.DataShard(recordId);
    TQTKEdoGlobalData* found = nullptr;
    {
        // Existing blocks are found under a shared lock, so readers of one shard don't hold each
        // other up.
        std::shared_lock guard(shard.lock);
        found = shard.data.Find(recordId);
    }
    if (!found) {
        std::unique_lock guard(shard.lock);
        // Looks again under the exclusive lock, because another thread may have added the block
        // since the shared lock was let go.
        found = shard.data.FindOrAdd(recordId);
    }
    last = {generation, release, recordId, found};
    return found;
}

// Frees the blocks of every parts-th shard from part on, so calls with different parts touch
// different shards and can share the work. Part 1 of 4 empties shards 1, 5, 9 and so on up to 61.
void ReleaseEdoGlobalData(size_t part, size_t parts)
{
    QTK_ASSERT(parts > 0 && part < parts);
    TQTKSession& s = Session();
    s.dataRelease.fetch_add(1, std::memory_order_acq_rel);
    for (size_t k = part; k < TQTKSession::CDataShards; k += parts) {
        // Outlives the inner block, so the freeing happens after the shard is unlocked.
        TRecordDataTable freed;
        {
            std::unique_lock guard(s.dataShards[k].lock);
            s.dataShards[k].data.Swap(freed);
        }
    }
}

// Hands the blocks to the caller, who decides when they are freed. Ids without a block, and
// repeats of an id already taken, are skipped, so the result can be shorter than the list and
// doesn't line up with it.
std::vector<std::unique_ptr<TQTKEdoGlobalData>> TakeEdoGlobalData(std::span<const int> recordIds)
{
    TQTKSession& s = Session();
    // Makes the answers that threads remember in GetEdoGlobalData out of date, as they may point
    // to blocks taken here.
    s.dataRelease.fetch_add(1, std::memory_order_acq_rel);
    std::vector<std::unique_ptr<TQTKEdoGlobalData>> taken;
    taken.reserve(recordIds.size());
    for (const int recordId : recordIds) {
        TQTKSession::TDataShard& shard = s.DataShard(recordId);
        std::unique_ptr<TQTKEdoGlobalData> block;
        {
            std::unique_lock guard(shard.lock);
            block = shard.data.Take(recordId);
        }
        if (block)
            taken.push_back(std::move(block));
    }
    return taken;
}

TableSourceRef GBusiness()
{
    return ReadOption(&TQTKCalcSessionOptions::business);
}

TableSourceRef GCalculatorSetting()
{
    return ReadOption(&TQTKCalcSessionOptions::calculatorSetting);
}

TableRef GMaterialTable()
{
    return ReadOption(&TQTKCalcSessionOptions::materialTable);
}

RecordRef GReportRecord()
{
    return ReadOption(&TQTKCalcSessionOptions::reportRecord);
}

const TQTKFloorExternalInfoContr* GExternalWallInfos()
{
    // The session keeps the shared object alive until the next session starts.
    return ThreadOptions().externalWallInfos.get();
}

TQTKMaterialHelper& GMaterialHelper()
{
    return Session().materials;
}

// The pointer leads into this thread's copy of the options and lasts until the thread reads an
// option of a later session.
const TQTKRegionInfo* GetRegionInfo(int regionId)
{
    for (const TQTKRegionInfo& r : ThreadOptions().regions)
        if (r.regionId == regionId)
            return &r;
    return nullptr;
}

bool IsCalculatorMultiThread()
{
    return ReadOption(&TQTKCalcSessionOptions::multiThread);
}

TQTKInterfaceList& GCalcalatorEDOs()
{
    return Session().calcEdos;
}

TQTKInterfaceList& GCalcEDORecords()
{
    return Session().calcEdoRecords;
}

TQTKEdoQtyManager& GEdoQtyManager()
{
    return Session().qtyManager;
}

// Outside detail mode the first call's table fixes the list for the session and later arguments
// are not looked at. The list is collected under the lock, so other threads wait for it instead of
// building their own. Detail mode collects a new one on each call.
std::shared_ptr<const TQTKWallList> GAllWallList(const IRDXTable* elementTable)
{
    if (GIsDetailMode)
        return std::make_shared<const TQTKWallList>(CollectWallRecords(elementTable));
    TQTKSession& s = Session();
    std::lock_guard guard(s.wallListLock);
    if (!s.wallList)
        s.wallList = std::make_shared<const TQTKWallList>(CollectWallRecords(elementTable));
    return s.wallList;
}

TQTKWallRoomInfo& GAllWallRoomInfo()
{
    return Session().wallRoomInfo;
}

IRDXRecord* TQTKSubjectEDO::get() const noexcept
{
    return ThreadState().subject.get();
}

// Const because the record goes into the calling thread's state, not into this object; other
// threads keep their own subject.
const TQTKSubjectEDO& TQTKSubjectEDO::operator=(IRDXRecord* record) const noexcept
{
    ThreadState().subject = record;
    return *this;
}

TQTKDetailModeSwitch::operator bool() const noexcept
{
    return ThreadState().detailMode;
}

// Changes the mode for the calling thread alone, until the next session brings back the default.
const TQTKDetailModeSwitch& TQTKDetailModeSwitch::operator=(bool value) const noexcept
{
    ThreadState().detailMode = value;
    return *this;
}

uint8_t QTKReadSessionSwitch(TQTKSessionSwitchId id) noexcept
{
    return Session().switches[static_cast<size_t>(id)].load(std::memory_order_acquire);
}

// One store is atomic in itself. A read followed by a write that depends on it is one step just
// while the switch lock is held by all who do so.
void QTKWriteSessionSwitch(TQTKSessionSwitchId id, uint8_t value) noexcept
{
    Session().switches[static_cast<size_t>(id)].store(value, std::memory_order_release);
}

TQTKSessionSwitchLock::TQTKSessionSwitchLock()
{
    Session().switchLock.lock();
}

TQTKSessionSwitchLock::~TQTKSessionSwitchLock()
{
    Session().switchLock.unlock();
}

// Doesn't wait: when another thread holds the lock, owns_ is false and the destructor leaves the
// lock alone. A thread that already holds it succeeds again, and each success is matched by one
// unlock.
TQTKSessionSwitchTryLock::TQTKSessionSwitchTryLock() : owns_(Session().switchLock.try_lock()) {}

TQTKSessionSwitchTryLock::~TQTKSessionSwitchTryLock()
{
    if (owns_)
        Session().switchLock.unlock();
}

TQTKDeductDetailContainer* GetDeductDetailContainer()
{
    return ThreadState().container;
}

// Stores a bare pointer for the calling thread without taking ownership, so the container must
// outlive its use here or be replaced first.
void SetDeductDetailContainer(TQTKDeductDetailContainer* container)
{
    ThreadState().container = container;
}
