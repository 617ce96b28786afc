// "online_different_players": online opponents beaten, each user counted once. The list of
// user ids is kept in the progress file and exchanged with the server under
// "defeatetPlayers" (the stored spelling), so that two devices' lists unite.
#ifndef KQ_ACH_DEFEAT_ONLINE_PLAYERS_H
#define KQ_ACH_DEFEAT_ONLINE_PLAYERS_H

#include "KQAchievement.h"

#include <cstdint>
#include <vector>

namespace KQ {

class AchDefeatOnlinePlayers : public AchievementBase {
public:
    static constexpr const char* kName = "online_different_players";
    static constexpr const char* kDataKey = "defeatetPlayers";
    using AchievementBase::AchievementBase;
    ~AchDefeatOnlinePlayers() override;

    void AchieveDefeatOnlinePlayer(int32_t userId);
    Ptr<Kiln::ConfigMapping> GetCustomData() const override;
    void SaveToFile(Kiln::ConfigMapping& entry) const override;
    void LoadFromFile(const Kiln::ConfigMapping& entry) override;
    void MergeCustomData(Ptr<Kiln::ConfigMapping> data) override;

    std::vector<int32_t> defeatedPlayers;
};

}  // namespace KQ

#endif
