// The session switch lock taken only when no other thread holds it: for a
// reader of a session switch that must not wait (it holds locks that the
// holder of the switch may be waiting for).
#pragma once

class TQTKSessionSwitchTryLock {
public:
    TQTKSessionSwitchTryLock();
    ~TQTKSessionSwitchTryLock();
    TQTKSessionSwitchTryLock(const TQTKSessionSwitchTryLock&) = delete;
    TQTKSessionSwitchTryLock& operator=(const TQTKSessionSwitchTryLock&) = delete;

    // Whether the calling thread holds the lock now (it was free, or the
    // thread held it already).
    bool OwnsLock() const noexcept { return owns_; }

private:
    bool owns_;
};
