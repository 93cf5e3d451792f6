#pragma once

#include <mutex>
#include <unordered_set>
#include <vector>

#include "Host/QTKCommon/QTKSessionStamp.h"

// Things noted in the latest calculation session, each once, in the order first noted. Rules and
// measures note the same thing again and again, on every item and every thread: a thread keeps
// what it has noted in the session and takes the lock all threads share only for what is new to
// it. `Hash` and `Equal` say what is one thing (a table's name without regard to case).
template <class T, class Hash = std::hash<T>, class Equal = std::equal_to<T>>
class TQTKSessionNotes {
public:
    void Note(const T& what)
    {
        // One per thread for all notes of this kind of thing: stamped with the notes it holds.
        thread_local TByThread noted;
        if (noted.stamp.Renew(GetCalculationSessionNumber(), this))
            noted.seen.clear();
        if (!noted.seen.insert(what).second)
            return;
        std::lock_guard guard(lock_);
        if (stamp_.Renew()) {
            seen_.clear();
            order_.clear();
        }
        if (seen_.insert(what).second)
            order_.push_back(what);
    }
    // None when nothing was noted in this session.
    std::vector<T> Get() const
    {
        std::lock_guard guard(lock_);
        if (!stamp_.Holds(GetCalculationSessionNumber()))
            return {};
        return order_;
    }

private:
    struct TByThread {
        TQTKSessionStamp<const void*> stamp;
        std::unordered_set<T, Hash, Equal> seen;
    };
    mutable std::mutex lock_;
    TQTKSessionStamp<> stamp_;
    std::unordered_set<T, Hash, Equal> seen_;
    std::vector<T> order_;
};
