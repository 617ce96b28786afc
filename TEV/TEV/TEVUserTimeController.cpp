#include "TEV/TEVUserTimeController.h"

#include "TEV/message/TEVNetMessages.h"

#include "Kiln/KilnBaseGame.h"

#include <algorithm>

namespace TEV {

int64_t UserTimeController::GetUserTime() const
{
    return std::max(serverTime + offset, leastAllowedUserTime);
}

void UserTimeController::OnMidnight()
{
    if (Kiln::BaseGame* game = Kiln::GetGame()) {
        OnMidnightMessage message;
        game->SendMessageObject(message, nullptr, false);
    }
    // A copy: a listener may remove itself.
    const std::vector<Listener*> notified = listeners;
    for (Listener* listener : notified)
        listener->OnMidnight();
}

void UserTimeController::OnTimezoneChanged(int32_t offsetSeconds)
{
    offset = offsetSeconds;
    if (Kiln::BaseGame* game = Kiln::GetGame()) {
        TimezoneMessage message;
        message.offset = offsetSeconds;
        game->SendMessageObject(message, nullptr, false);
    }
    const std::vector<Listener*> notified = listeners;
    for (Listener* listener : notified)
        listener->OnTimezoneChanged(offsetSeconds);
}

void UserTimeController::AddListener(Listener* listener)
{
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void UserTimeController::RemoveListener(Listener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

}  // namespace TEV
