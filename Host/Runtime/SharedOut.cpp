#include "Host/Runtime/SharedOut.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// A helper thread, kept from the first call that asks for it to the end of the process: a thread
// started for every call took the caller longer to start and to end than a short call's work,
// and a model's reading and a take-off's set-up make some twenty calls.
class THelper {
public:
    // Runs `task` on the helper; Wait returns once it is done.
    void Start(const std::function<void()>& task)
    {
        {
            std::lock_guard guard(lock_);
            task_ = &task;
        }
        changed_.notify_all();
    }
    void Wait()
    {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [this] { return task_ == nullptr; });
    }
    void Loop()
    {
        std::unique_lock guard(lock_);
        for (;;) {
            changed_.wait(guard, [this] { return task_ != nullptr; });
            guard.unlock();
            (*task_)();
            guard.lock();
            task_ = nullptr;
            changed_.notify_all();
        }
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    const std::function<void()>* task_ = nullptr;
};

// The helpers no call has: a call takes those it wants, starting more when too few are free (a
// call made from another call's work finds that call's helpers taken), and gives them back.
class THelpers {
public:
    static THelpers& Kept()
    {
        // Never destroyed: its threads wait to the end of the process.
        static THelpers& helpers = *new THelpers;
        return helpers;
    }
    // Up to `count` helpers (as many as there are when no more can be started).
    std::vector<THelper*> Take(size_t count)
    {
        std::lock_guard guard(lock_);
        while (free_.size() < count && StartOne()) {
        }
        const size_t taken = std::min(count, free_.size());
        std::vector<THelper*> helpers(free_.end() - static_cast<std::ptrdiff_t>(taken), free_.end());
        free_.resize(free_.size() - taken);
        return helpers;
    }
    void Give(const std::vector<THelper*>& helpers)
    {
        std::lock_guard guard(lock_);
        free_.insert(free_.end(), helpers.begin(), helpers.end());
    }

    // Starts helpers until `count` are kept (as many as the system lets start), free until taken.
    void Keep(size_t count)
    {
        std::lock_guard guard(lock_);
        while (all_.size() < count && StartOne()) {
        }
    }

private:
    // Under the lock; false when the system starts no more threads (those there are do the work).
    bool StartOne()
    {
        auto helper = std::make_unique<THelper>();
        try {
            std::thread(&THelper::Loop, helper.get()).detach();
        } catch (const std::system_error&) {
            return false;
        }
        free_.push_back(helper.get());
        all_.push_back(std::move(helper));
        return true;
    }

    std::mutex lock_;
    std::vector<std::unique_ptr<THelper>> all_;
    std::vector<THelper*> free_;
};

}  // namespace

void RunSharedOut(size_t threads, size_t count, size_t chunk, const std::function<void(size_t)>& work,
                  const std::function<void(const std::function<void()>&)>& helper)
{
    std::atomic<size_t> next{0};
    const std::function<void()> run = [&] {
        for (size_t begin = next.fetch_add(chunk); begin < count; begin = next.fetch_add(chunk))
            for (size_t i = begin; i < std::min(count, begin + chunk); ++i)
                work(i);
    };
    const std::function<void()> helped = [&] { helper ? helper(run) : run(); };
    // A thread for each chunk at most: one asked for beyond the work would only wait for it.
    const size_t used = std::min(threads, (count + chunk - 1) / chunk);
    THelpers& kept = THelpers::Kept();
    const std::vector<THelper*> helpers = used > 1 ? kept.Take(used - 1) : std::vector<THelper*>();
    for (THelper* h : helpers)
        h->Start(helped);
    run();
    for (THelper* h : helpers)
        h->Wait();
    kept.Give(helpers);
}

void StartSharedOutHelpers(size_t threads)
{
    if (threads > 1)
        THelpers::Kept().Keep(threads - 1);
}
