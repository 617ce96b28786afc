#include "TEV/TEVRewardsData.h"

#include "Kiln/KilnBaseGame.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(RewardsData, "RewardsData");

void RewardsData::RegisterMessages(Kiln::NetMessages& messages)
{
    messages.RegisterListener(Kiln::String(RewardGetListResponse::CLASS_NAME), this, Kiln::NetMessages::PRIORITY_HIGH);
}

bool RewardsData::ProcessNetMessage(const Kiln::NetMessage& message)
{
    if (!message.Is(RewardGetListResponse::CLASS_NAME))
        return false;
    const RewardGetListResponse copy(static_cast<const RewardGetListResponse&>(message));
    rewards.clear();
    for (RewardItem const& item : copy.reward_list)
        rewards[item.id.c_str()] = item;
    InvokeListeners(nullptr);
    return false;
}

void RewardsData::SendGetList()
{
    if (!game)
        return;
    RewardGetListMsg request;
    request.user_id = GetOnlineUserID();
    request.game_id = game->GetGameID();
    game->SendMessageObject(request, nullptr, false);
}

}  // namespace TEV
