// "set_bots": every computer personality beaten, each counted once. The beaten ones are kept
// in the progress file and exchanged with the server under "defeatetPersonalities" (the
// stored spelling).
#ifndef KQ_ACH_DEFEAT_BOT_PERSONALITIES_H
#define KQ_ACH_DEFEAT_BOT_PERSONALITIES_H

#include "KQAchievement.h"

#include <vector>

namespace KQ {

class AchDefeatBotPersonalities : public AchievementBase {
public:
    static constexpr const char* kName = "set_bots";
    static constexpr const char* kDataKey = "defeatetPersonalities";
    AchDefeatBotPersonalities(TEV::Achievements* owner, const Kiln::String& name, int32_t objectivesCount);
    ~AchDefeatBotPersonalities() override;
    using TEV::Achievement::AchieveObjective;
    // An opponent id: the turn-based form ("_pap" at the end) is the same personality; a name
    // that is none of the twelve, or one beaten already, counts nothing. Progress follows the
    // list's length. The names of a server record come here too.
    void AchieveObjective(const Kiln::String& opponent) override;
    Ptr<Kiln::ConfigMapping> GetCustomData() const override;
    void SaveToFile(Kiln::ConfigMapping& entry) const override;
    void LoadFromFile(const Kiln::ConfigMapping& entry) override;
    void MergeCustomData(Ptr<Kiln::ConfigMapping> data) override;

    std::vector<Kiln::String> personalities;
    std::vector<Kiln::String> defeatedPersonalities;
};

}  // namespace KQ

#endif
