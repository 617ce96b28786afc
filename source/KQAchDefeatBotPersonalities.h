// "set_bots": every computer personality beaten, each counted once.
#ifndef KQ_ACH_DEFEAT_BOT_PERSONALITIES_H
#define KQ_ACH_DEFEAT_BOT_PERSONALITIES_H

#include "TEV/TEVAchievement.h"

#include <vector>

namespace KQ {

class AchDefeatBotPersonalities : public TEV::Achievement {
public:
    static constexpr const char* kName = "set_bots";
    AchDefeatBotPersonalities(TEV::Achievements* owner, const Kiln::String& name, int32_t objectivesCount);
    ~AchDefeatBotPersonalities() override;
    using TEV::Achievement::AchieveObjective;
    // An opponent id: the turn-based form ("_pap" at the end) is the same personality; a name
    // that is none of the twelve, or one beaten already, counts nothing.
    void AchieveObjective(const Kiln::String& opponent) override;

    std::vector<Kiln::String> personalities;
    std::vector<Kiln::String> defeatedPersonalities;
};

}  // namespace KQ

#endif
