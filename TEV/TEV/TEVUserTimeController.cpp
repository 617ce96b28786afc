/*
 * Computes the player's time as server time plus offset plus the frame time summed since the last
 * synchronisation, and counts down to midnight and to the next time zone check. OnLogin has to
 * come before Update has any effect. A new server time or offset must also recompute the midnight
 * countdown, since that is a counter of its own and is not read from the clock in each frame.
 */
#include "TEV/TEVUserTimeController.h"

#include "TEV/message/TEVNetMessages.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnUtils.h"

#include <algorithm>
#include <cmath>

namespace TEV {

KILN_DEFINE_CLASS_NAME(OnMidnightEvent, "OnMidnightEvent");
KILN_DEFINE_CLASS_NAME(OnTimezoneChangedEvent, "OnTimezoneChangedEvent");
KILN_DEFINE_CLASS_NAME(OnLeastAllowedUserTimeChangedEvent, "OnLeastAllowedUserTimeChangedEvent");
KILN_DEFINE_CLASS_NAME(UserTimeController, "UserTimeController");

// The midnight countdown starts at 0 here, so OnNewServerTimeDataUpdate has to set it before the
// first active frame, or that frame counts as midnight.
UserTimeController::UserTimeController() : DataProvider(FrameUpdate::Yes) {}

UserTimeController::UserTimeController(long long serverTimeSeconds, int offsetSeconds)
    : DataProvider(FrameUpdate::Yes), timezoneOffset(offsetSeconds), serverTime(serverTimeSeconds)
{
    ResetMidnightCountdown();
}

UserTimeController::UserTimeController(long long serverTimeSeconds, int offsetSeconds, long long leastAllowedSeconds)
    : UserTimeController(serverTimeSeconds, offsetSeconds)
{
    if (leastAllowedSeconds != 0) {
        leastAllowedUserTime = leastAllowedSeconds;
        InvokeListeners(new OnLeastAllowedUserTimeChangedEvent);
    }
}

long long UserTimeController::RoundedElapsedSeconds() const
{
    // std::llround rounds halves away from zero.
    return std::llround(elapsed / 1000.0);
}

long long UserTimeController::GetCurrentServerTimeInSeconds() const
{
    return serverTime + RoundedElapsedSeconds();
}

long long UserTimeController::GetCurrentUserTimeInSecondsInternal() const
{
    return serverTime + timezoneOffset + RoundedElapsedSeconds();
}

long long UserTimeController::GetCurrentUserTimeInSeconds() const
{
    // The explicit type is needed because int64_t is not long long on every platform.
    return std::max<long long>(GetCurrentUserTimeInSecondsInternal(), leastAllowedUserTime);
}

long long UserTimeController::GetSecondsToUserMidnight() const
{
    // The remainder of a negative time is negative: -3600 stays -3600, becomes 82800 below, and
    // 3600 seconds are left. The result runs from 1 to 86400.
    long long intoDay = GetCurrentUserTimeInSecondsInternal() % dayLength;
    if (intoDay < 0)
        intoDay += dayLength;
    return dayLength - intoDay;
}

void UserTimeController::ResetMidnightCountdown()
{
    midnightCountdown = static_cast<float>(GetSecondsToUserMidnight() * 1000);
}

void UserTimeController::OnNewServerTimeDataUpdate(long long serverTimeSeconds, int offsetSeconds)
{
    serverTime = serverTimeSeconds;
    timezoneOffset = offsetSeconds;
    // Zeroed before the countdown is reset, which reads it; old frame time would otherwise be
    // added to the new server time.
    elapsed = 0.0;
    ResetMidnightCountdown();
}

void UserTimeController::OnLeastAllowedUserTimeChanged(long long leastAllowedSeconds)
{
    if (leastAllowedSeconds == leastAllowedUserTime)
        return;
    leastAllowedUserTime = leastAllowedSeconds;
    InvokeListeners(new OnLeastAllowedUserTimeChangedEvent);
}

void UserTimeController::Update(float frameMs)
{
    if (inactive)
        return;
    elapsed += frameMs;
    timezoneCheckCountdown -= frameMs;
    if (timezoneCheckCountdown <= 0.f) {
        CheckTimezoneChange();
        timezoneCheckCountdown = static_cast<float>(timezoneCheckInterval * 1000);
    }
    midnightCountdown -= frameMs;
    if (midnightCountdown <= 0.f) {
        OnMidnight();
        // Computed anew from the clock, so the frame's overshoot is not carried into the next day.
        ResetMidnightCountdown();
    }
}

void UserTimeController::CheckTimezoneChange()
{
    // Integer division truncates toward zero, as the offset is meant.
    const int deviceOffset = static_cast<int>(Kiln::Utils::GetLocalTimeOffsetInMS() / 1000);
    if (deviceOffset != timezoneOffset)
        OnTimezoneChanged(deviceOffset);
}

void UserTimeController::OnTimezoneChanged(int offsetSeconds)
{
    timezoneOffset = offsetSeconds;
    // At user time 80000 midnight is 6400 seconds away; an offset larger by 3600 makes that 2800.
    ResetMidnightCountdown();
    if (Kiln::GetGame()) {
        TimezoneMessage message;
        message.offset = offsetSeconds;
        SendMessageToServer(message);
    }
    InvokeListeners(new OnTimezoneChangedEvent);
}

void UserTimeController::OnMidnight()
{
    if (Kiln::GetGame()) {
        OnMidnightMessage message;
        SendMessageToServer(message);
    }
    // Listeners are told even without a game. When Update is the caller, the countdown is reset
    // only after they return.
    InvokeListeners(new OnMidnightEvent);
}

void UserTimeController::SendMessageToServer(Kiln::NetMessageObject& message)
{
    if (Kiln::BaseGame* game = Kiln::GetGame())
        game->SendMessageObject(message, nullptr, false);
}

}  // namespace TEV
