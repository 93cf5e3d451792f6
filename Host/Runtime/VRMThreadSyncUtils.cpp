/*
 * Provides a spin lock on one atomic flag and a re-entrant lock per record id. The id locks live
 * in tables that create an entry on first use and drop it when its last user leaves, so a begin
 * must be paired with an end on the same thread.
 */
#include "Host/Runtime/VRMThreadSyncUtils.h"

#include <array>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {
// Pauses for 63 rounds, then yields the processor on the 64th and starts counting again.
inline void CpuRelax(int& spins) noexcept
{
    if (++spins < 64) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    } else {
        spins = 0;
        std::this_thread::yield();
    }
}
}  // namespace

void TVRMCmpxchgLock::Enter() noexcept
{
    int spins = 0;
    for (;;) {
        bool expected = false;
        if (locked_.compare_exchange_weak(expected, true, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        // Waits with plain reads and retries the exchange only once the flag looks free, so
        // waiting threads do not keep writing to the shared cache line.
        while (locked_.load(std::memory_order_relaxed))
            CpuRelax(spins);
    }
}

void TVRMCmpxchgLock::Leave() noexcept
{
    locked_.store(false, std::memory_order_release);
}

bool TVRMCmpxchgLock::TryEnter() noexcept
{
    bool expected = false;
    return locked_.compare_exchange_strong(expected, true, std::memory_order_acquire, std::memory_order_relaxed);
}

void TVRMCmpxchgLock::Wait() const noexcept
{
    int spins = 0;
    while (locked_.load(std::memory_order_acquire))
        CpuRelax(spins);
}

namespace {

struct TIdLock {
    std::recursive_mutex mutex;
    int users = 0;  // threads holding or waiting for it
};

class TIdLockTable {
public:
    void Begin(int id)
    {
        TIdLock* lock;
        {
            std::lock_guard<std::mutex> guard(tableMutex_);
            auto& slot = locks_[id];
            if (!slot)
                slot = std::make_unique<TIdLock>();
            // Counted before waiting, so End cannot erase the entry under a waiting thread. A
            // nested entry by the holder counts again.
            ++slot->users;
            lock = slot.get();
        }
        // Taken outside the table's mutex: End needs that mutex to release, so waiting with it
        // held would deadlock.
        lock->mutex.lock();
    }

    void End(int id)
    {
        std::lock_guard<std::mutex> guard(tableMutex_);
        auto it = locks_.find(id);
        if (it == locks_.end())
            return;  // unbalanced end: nothing held
        it->second->mutex.unlock();
        if (--it->second->users == 0)
            locks_.erase(it);
    }

private:
    std::mutex tableMutex_;
    std::unordered_map<int, std::unique_ptr<TIdLock>> locks_;
};

// Every element's object is created under its id's lock: the ids are spread
// over tables so that threads creating different objects rarely meet.
TIdLockTable& CreateLocks(int id)
{
    static std::array<TIdLockTable, 32> tables;
    // The unsigned cast keeps the index in range for negative ids: -1 lands in table 31.
    return tables[static_cast<unsigned>(id) % tables.size()];
}

}  // namespace

void SyncBeginCreateCalcEdo(int recordId)
{
    CreateLocks(recordId).Begin(recordId);
}
void SyncEndCreateCalcEdo(int recordId)
{
    CreateLocks(recordId).End(recordId);
}
