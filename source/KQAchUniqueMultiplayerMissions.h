// Multiplayer missions flown, each counted once ("online_mmp_rt_flights",
// "online_mmp_tb_flights", "void_relics_tactician", "void_relics_veteran"). The mission ids
// are kept in the progress file and exchanged with the server under the achievement's data
// key.
#ifndef KQ_ACH_UNIQUE_MULTIPLAYER_MISSIONS_H
#define KQ_ACH_UNIQUE_MULTIPLAYER_MISSIONS_H

#include "KQAchievement.h"

#include <cstdint>
#include <set>

namespace KQ {

class AchUniqueMultiplayerMissions : public AchievementBase {
public:
    AchUniqueMultiplayerMissions(TEV::Achievements* owner, const Kiln::String& name, int32_t objectivesCount,
                                 const Kiln::String& dataKey);
    ~AchUniqueMultiplayerMissions() override;

    // Progress follows the number of distinct missions.
    void AchieveUniqueMultiplayerMission(int32_t missionId);
    Ptr<Kiln::ConfigMapping> GetCustomData() const override;
    void SaveToFile(Kiln::ConfigMapping& entry) const override;
    void LoadFromFile(const Kiln::ConfigMapping& entry) override;
    void MergeCustomData(Ptr<Kiln::ConfigMapping> data) override;

    std::set<int32_t> missions;
    Kiln::String dataKey;
};

}  // namespace KQ

#endif
