// "alien_encounters": the challenge missions whose aliens were met (won at least once), each mission
// counted once. The names are kept in the progress file and exchanged with the server under
// "AlienEncounters".
#ifndef KQ_ALIEN_ENCOUNTERS_H
#define KQ_ALIEN_ENCOUNTERS_H

#include "KQAchievement.h"

#include <vector>

namespace KQ {

class AlienEncounters : public AchievementBase {
public:
    static constexpr const char* kName = "alien_encounters";
    static constexpr const char* kDataKey = "AlienEncounters";
    using AchievementBase::AchievementBase;
    ~AlienEncounters() override;

    void AchieveEncounterObjective(const Kiln::String& mission);
    Ptr<Kiln::ConfigMapping> GetCustomData() const override;
    void SaveToFile(Kiln::ConfigMapping& entry) const override;
    void LoadFromFile(const Kiln::ConfigMapping& entry) override;
    void MergeCustomData(Ptr<Kiln::ConfigMapping> data) override;

    std::vector<Kiln::String> encountered;
};

}  // namespace KQ

#endif
