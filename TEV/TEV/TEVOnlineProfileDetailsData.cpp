#include "TEV/TEVOnlineProfileDetailsData.h"

#include "Kiln/KilnUtils.h"

#include <algorithm>

namespace Kiln {

void OnlineProfileDetailsData::ProcessIncomingUserConfig(ConfigMapping* user)
{
    if (!user)
        return;
    TEV::OnlineProfileDetail detail;
    detail.Init(user);
    const int32_t userId = user->GetValueAsInt("userID", 0);
    Entry& entry = details[userId];
    entry.detail = detail;
    entry.receivedAtMs = Utils::GetTimeSinceEpochMS();
    const std::vector<Listener*> notified = listeners;  // a listener may remove itself
    for (Listener* listener : notified)
        listener->OnProfileDetail(userId, entry.detail);
}

OnlineProfileDetailsData::Entry const* OnlineProfileDetailsData::Get(int32_t userId) const
{
    auto found = details.find(userId);
    return found == details.end() ? nullptr : &found->second;
}

void OnlineProfileDetailsData::AddListener(Listener* listener)
{
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void OnlineProfileDetailsData::RemoveListener(Listener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

}  // namespace Kiln
