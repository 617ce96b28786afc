// "exp_all_events": a flight in which the player met each of the flight's random events.
#ifndef KQ_ACH_ALL_THE_RANDOMNESS_H
#define KQ_ACH_ALL_THE_RANDOMNESS_H

#include "KQAchievement.h"

namespace KQ {

class AchAllTheRandomness : public AchievementBase {
public:
    static constexpr const char* kName = "exp_all_events";
    using AchievementBase::AchievementBase;
    using TEV::Achievement::AchieveObjective;
    // Counts only once every event was met.
    void AchieveObjective() override
    {
        if (stardustSeen && epidemicSeen && sabotageSeen)
            TEV::Achievement::AchieveObjective();
    }
    void ClearFlags() { stardustSeen = epidemicSeen = sabotageSeen = false; }

    // Set as the cards are revealed to a ship still flying; in memory only.
    bool stardustSeen = false;
    bool epidemicSeen = false;
    bool sabotageSeen = false;
};

}  // namespace KQ

#endif
