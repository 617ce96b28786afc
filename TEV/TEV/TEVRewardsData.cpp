/*
 * Keeps the reward items in a map and tells the listeners after each change to it. An account
 * change empties the map and sends a request; the answer comes later through ProcessNetMessage and
 * replaces the whole map, local additions included. The event carries only eventState, which
 * CreateEvent reads, so the state must be set before the listeners are invoked.
 */
#include "TEV/TEVRewardsData.h"

#include "Kiln/KilnBaseGame.h"

#include "s3eTimer.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(RewardsEvent, "RewardsEvent");
KILN_DEFINE_CLASS_NAME(RewardsData, "RewardsData");

void RewardsData::RegisterMessages(Kiln::NetMessages& messages)
{
    messages.RegisterListener(Kiln::String(RewardGetListResponse::CLASS_NAME), this, Kiln::NetMessages::PRIORITY_HIGH);
}

void RewardsData::OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener> listener)
{
    eventState = 1;
    InvokeListener(listener.Get(), nullptr);
}

void RewardsData::NotifyChange()
{
    eventState = 2;
    InvokeListeners(nullptr);
}

void RewardsData::ChangeOnlineAccount(Ptr<Kiln::OnlineAccount> account)
{
    NetMessagesDataProvider::ChangeOnlineAccount(account);
    rewards.clear();
    // Told before the request goes out, so that listeners drop the old account's amounts now and
    // not when the answer comes.
    NotifyChange();
    SendGetList();
}

bool RewardsData::ProcessNetMessage(const Kiln::NetMessage& message)
{
    if (!message.Is(RewardGetListResponse::CLASS_NAME))
        return false;
    const RewardGetListResponse copy(static_cast<const RewardGetListResponse&>(message));
    rewards.clear();
    // A repeated id keeps the later item.
    for (RewardItem const& item : copy.reward_list)
        rewards[item.id] = item;
    NotifyChange();
    return false;
}

void RewardsData::SendGetList()
{
    Kiln::BaseGame* game = Kiln::GetGame();
    if (!game)
        return;
    RewardGetListMsg request;
    request.user_id = GetOnlineUserID();
    request.game_id = game->GetGameID();
    game->SendMessageObject(request, nullptr, false);
}

int RewardsData::GetAmount(Kiln::String const& id) const
{
    auto it = rewards.find(id);
    return it == rewards.end() ? 0 : it->second.amount;
}

void RewardsData::AddRewardLocal(Kiln::String const& id, int amount)
{
    auto it = rewards.find(id);
    // With an amount of 3, an id held at 5 goes to 8 and keeps its old time stamp, while an
    // unknown id starts at 3.
    if (it != rewards.end())
        it->second.amount += amount;
    else
        rewards[id] = RewardItem{id, amount, s3eTimerGetUTC()};
    NotifyChange();
}

void RewardsData::ClearData()
{
    rewards.clear();
    NotifyChange();
}

}  // namespace TEV
