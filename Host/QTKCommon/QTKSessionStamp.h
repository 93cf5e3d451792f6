#pragma once

#include <cstdint>

#include "Host/QTKCommon/QTKCalculatorCommonData.h"

// The session, and the table or helper, that state kept for a calculation session was built for.
// Renew says whether the state belongs to another session or key, and so must be rebuilt, and
// stamps the ones given. It is not thread-safe by itself: the state's lock, or a thread's own
// state, covers it.
template <class TKey = const void*>
class TQTKSessionStamp {
public:
    bool Renew(uint64_t session, TKey key = {})
    {
        if (Holds(session, key))
            return false;
        session_ = session;
        key_ = key;
        return true;
    }
    bool Renew() { return Renew(GetCalculationSessionNumber()); }
    bool Holds(uint64_t session, TKey key = {}) const { return session_ == session && key_ == key; }

private:
    uint64_t session_ = 0;
    TKey key_{};
};
