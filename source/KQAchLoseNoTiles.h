// "feat_no_tiles_lost": a game won without losing a tile in any of its flights.
#ifndef KQ_ACH_LOSE_NO_TILES_H
#define KQ_ACH_LOSE_NO_TILES_H

#include "KQAchievement.h"

namespace KQ {

class AchLoseNoTiles : public AchievementBase {
public:
    static constexpr const char* kName = "feat_no_tiles_lost";
    using AchievementBase::AchievementBase;
    using TEV::Achievement::AchieveObjective;
    // Counts only when no tile was lost; each call ends the game it judged.
    void AchieveObjective() override
    {
        if (!tileLost)
            TEV::Achievement::AchieveObjective();
        tileLost = false;
    }
    void PartLost() { tileLost = true; }
    bool tileLost = false;
};

}  // namespace KQ

#endif
