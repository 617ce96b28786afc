// One quota of online sessions of a type: how many are unlocked, and how the server
// unlocks more over time.
#ifndef TEV_SESSION_RESTRICTION_H
#define TEV_SESSION_RESTRICTION_H

#include "Kiln/KilnConfig.h"

#include <cstdint>

namespace TEV {

struct SessionRestriction {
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
