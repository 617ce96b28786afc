// One quota of online sessions of a type: how many are unlocked, and how the server
// unlocks more over time.
#ifndef TEV_SESSION_RESTRICTION_H
#define TEV_SESSION_RESTRICTION_H

#include "Kiln/KilnConfig.h"

#include <cstdint>

namespace TEV {

struct SessionRestriction {
    // One refill step at now (ms): up to the ceiling; whether anything changed.
    bool Unlock(long long nowMs);
    bool IsAvailabelSession() const { return unlocked_count > 0; }
    // Takes one session when there is one.
    bool Use();
    // Takes one session; from a full quota the refill timer starts now (ms).
    void UseAndSetTimestamp(long long nowMs);
    // Seconds until the next refill at now (ms), truncated; negative once overdue.
    long long GetSecondsToUnlock(long long nowMs) const;
    // The same against the platform's UTC clock.
    long long GetSecondsToUnlock() const;

    // Each key only when present.
    void Init(Kiln::Config* config);
    // All six; "last_unlock" as its decimal text, which keeps every digit on any peer.
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) const;

    int32_t unlocked_count = 0;
    int64_t last_unlock = 0;
    int32_t time_interval = 0;  // seconds
    int32_t amount_to_unlock = 0;
    int32_t max_unlocked = 0;
    int32_t session_type = 0;
};

}  // namespace TEV

#endif
