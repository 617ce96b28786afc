// The player's reward counters in this game as the game service keeps them, by reward id:
// asked anew on every account change, raised locally until the next answer replaces them.
#ifndef TEV_REWARDS_DATA_H
#define TEV_REWARDS_DATA_H

#include "TEV/message/user/TEVRewardsMessages.h"

#include "Kiln/KilnDataEvent.h"
#include "Kiln/Network/KilnNetMessagesDataProvider.h"

#include <cstdint>
#include <map>

namespace TEV {

// The rewards changed (state 2), or a new listener's first look (state 1); listeners
// read the provider.
class RewardsEvent : public Kiln::DataEvent {
public:
    explicit RewardsEvent(uint8_t state) : state(state) {}
    KILN_CLASS_NAME(Kiln::DataEvent)

    uint8_t state;
};

class RewardsData : public Kiln::NetMessagesDataProvider {
public:
    KILN_CLASS_NAME(Kiln::NetMessagesDataProvider)

    Ptr<Kiln::DataEvent> CreateEvent() override { return new RewardsEvent(eventState); }
    // The new listener alone hears the current state.
    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener> listener) override;
    void RegisterMessages(Kiln::NetMessages& messages) override;
    // Empties the list, tells the listeners, then asks for the new account's rewards.
    void ChangeOnlineAccount(Ptr<Kiln::OnlineAccount> account) override;
    // Takes the list answer; other listeners still get it.
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;

    // Asks for the account's rewards in this game.
    void SendGetList();
    // 0 for an id the list does not hold.
    int GetAmount(Kiln::String const& id) const;
    // Adds to the id's amount (a new entry stamped now); nothing goes to the server.
    void AddRewardLocal(Kiln::String const& id, int amount);
    void ClearData();

    std::map<Kiln::String, RewardItem> const& GetRewards() const { return rewards; }

private:
    void NotifyChange();

    std::map<Kiln::String, RewardItem> rewards;
    uint8_t eventState = 0;
};

}  // namespace TEV

#endif
