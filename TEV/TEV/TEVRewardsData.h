// The player's rewards in this game as the game service keeps them, kept by id.
#ifndef TEV_REWARDS_DATA_H
#define TEV_REWARDS_DATA_H

#include "TEV/message/user/TEVRewardsMessages.h"

#include "Kiln/Network/KilnNetMessagesDataProvider.h"

#include <map>
#include <string>

namespace TEV {

class RewardsData : public Kiln::NetMessagesDataProvider {
public:
    KILN_CLASS_NAME(Kiln::NetMessagesDataProvider)

    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener>) override {}
    // A plain change notice: the listener reads the provider.
    Ptr<Kiln::DataEvent> CreateEvent() override { return new Kiln::DataEvent; }
    void RegisterMessages(Kiln::NetMessages& messages) override;
    // Takes the list answer; other listeners still get it.
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;

    // Asks for the account's rewards in this game.
    void SendGetList();

    std::map<std::string, RewardItem> const& GetRewards() const { return rewards; }

private:
    std::map<std::string, RewardItem> rewards;
};

}  // namespace TEV

#endif
