// "exp_all_enemies": the player met each kind of the flight's enemies.
#ifndef KQ_ACH_ALL_THE_EVIL_H
#define KQ_ACH_ALL_THE_EVIL_H

#include "KQAchMetFlags.h"

namespace KQ {

class AchAllTheEvil : public AchMetFlags {
public:
    enum Flag : int32_t { Pirates = 0, Smugglers = 1, Slavers = 2, CombatZone = 3, FlagsCount = 4 };
    static constexpr const char* kName = "exp_all_enemies";
    explicit AchAllTheEvil(TEV::Achievements* owner) : AchMetFlags(owner, Kiln::String(kName), FlagsCount) {}
};

}  // namespace KQ

#endif
