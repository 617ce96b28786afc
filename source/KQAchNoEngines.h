// "exp_no_engines": a flight finished without an engine by a ship that set out with one.
#ifndef KQ_ACH_NO_ENGINES_H
#define KQ_ACH_NO_ENGINES_H

#include "KQAchievement.h"

namespace KQ {

class AchNoEngines : public AchievementBase {
public:
    static constexpr const char* kName = "exp_no_engines";
    using AchievementBase::AchievementBase;
    using TEV::Achievement::AchieveObjective;
    // Counts only while hadEngine is set.
    void AchieveObjective() override
    {
        if (hadEngine)
            TEV::Achievement::AchieveObjective();
    }
    // Set when the flight begins, from the local ship.
    bool hadEngine = false;
};

}  // namespace KQ

#endif
