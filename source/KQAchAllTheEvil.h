// "exp_all_enemies": a flight in which the player met each kind of the flight's enemies.
#ifndef KQ_ACH_ALL_THE_EVIL_H
#define KQ_ACH_ALL_THE_EVIL_H

#include "KQAchievement.h"

namespace KQ {

class AchAllTheEvil : public AchievementBase {
public:
    static constexpr const char* kName = "exp_all_enemies";
    using AchievementBase::AchievementBase;
    using TEV::Achievement::AchieveObjective;
    // Counts only once every kind was met.
    void AchieveObjective() override
    {
        if (piratesSeen && smugglersSeen && slaversSeen && combatZoneSeen)
            TEV::Achievement::AchieveObjective();
    }
    void ClearFlags() { piratesSeen = smugglersSeen = slaversSeen = combatZoneSeen = false; }

    // Set as the cards are revealed to a ship still flying; in memory only.
    bool piratesSeen = false;
    bool smugglersSeen = false;
    bool slaversSeen = false;
    bool combatZoneSeen = false;
};

}  // namespace KQ

#endif
