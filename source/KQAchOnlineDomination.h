// "online_domination": an online game in which the local player had the best total of every
// flight.
#ifndef KQ_ACH_ONLINE_DOMINATION_H
#define KQ_ACH_ONLINE_DOMINATION_H

#include "KQAchievement.h"

namespace KQ {

class AchOnlineDomination : public AchievementBase {
public:
    static constexpr const char* kName = "online_domination";
    using AchievementBase::AchievementBase;
    using TEV::Achievement::AchieveObjective;
    // Counts only while no flight of the game was lost; the game's first flight clears it.
    void AchieveObjective() override
    {
        if (!flightLost)
            TEV::Achievement::AchieveObjective();
    }
    void FlightLost() { flightLost = true; }
    bool flightLost = false;
};

}  // namespace KQ

#endif
