// "exp_all_events": the player met each of the flight's random events.
#ifndef KQ_ACH_ALL_THE_RANDOMNESS_H
#define KQ_ACH_ALL_THE_RANDOMNESS_H

#include "KQAchMetFlags.h"

namespace KQ {

class AchAllTheRandomness : public AchMetFlags {
public:
    enum Flag : int32_t { Stardust = 0, Epidemic = 1, Sabotage = 2, FlagsCount = 3 };
    static constexpr const char* kName = "exp_all_events";
    explicit AchAllTheRandomness(TEV::Achievements* owner) : AchMetFlags(owner, Kiln::String(kName), FlagsCount) {}
};

}  // namespace KQ

#endif
