// The player's clock in their own time zone, kept in step with the game server: the
// server's time and the player's offset taken once, then advanced by the frame time. It
// watches the device's time zone and tells the server and its listeners when the player's
// midnight passes or the zone changes. The reported user time never falls below the least
// time the server allows.
#ifndef TEV_USER_TIME_CONTROLLER_H
#define TEV_USER_TIME_CONTROLLER_H

#include "Kiln/KilnDataEvent.h"
#include "Kiln/KilnDataProvider.h"

#include <cstdint>

namespace Kiln {
class NetMessageObject;
}

namespace TEV {

class OnMidnightEvent : public Kiln::DataEvent {
public:
    KILN_CLASS_NAME(Kiln::DataEvent)
};

class OnTimezoneChangedEvent : public Kiln::DataEvent {
public:
    KILN_CLASS_NAME(Kiln::DataEvent)
};

class OnLeastAllowedUserTimeChangedEvent : public Kiln::DataEvent {
public:
    KILN_CLASS_NAME(Kiln::DataEvent)
};

class UserTimeController : public Kiln::DataProvider {
public:
    UserTimeController();
    // Server time and time-zone offset, both in seconds.
    UserTimeController(long long serverTimeSeconds, int offsetSeconds);
    // A least allowed time other than 0 is kept and announced.
    UserTimeController(long long serverTimeSeconds, int offsetSeconds, long long leastAllowedSeconds);

    KILN_CLASS_NAME(Kiln::DataProvider)

    // Frame time in milliseconds; nothing advances while inactive.
    void Update(float frameMs) override;
    // A new listener gets no event.
    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener>) override {}

    // A new synchronisation with the server.
    void OnNewServerTimeDataUpdate(long long serverTimeSeconds, int offsetSeconds);
    // Announced only when it differs from the stored one.
    void OnLeastAllowedUserTimeChanged(long long leastAllowedSeconds);
    void OnLogin() { inactive = false; }
    void OnConnectionLost() { inactive = true; }

    // Compares the device's time zone with the stored offset now.
    void CheckTimezoneChange();
    void OnTimezoneChanged(int offsetSeconds);
    void OnMidnight();

    // Whole seconds from the internal user time to the next local midnight (a whole day
    // at exactly midnight).
    long long GetSecondsToUserMidnight() const;
    long long GetCurrentServerTimeInSeconds() const;
    // Server time + offset + elapsed, which may lie below the least allowed time.
    long long GetCurrentUserTimeInSecondsInternal() const;
    long long GetCurrentUserTimeInSeconds() const;

    // Through the running game; nothing without one.
    void SendMessageToServer(Kiln::NetMessageObject& message);

    int GetTimezoneOffset() const { return timezoneOffset; }
    long long GetLeastAllowedUserTime() const { return leastAllowedUserTime; }
    float GetMidnightCountdownMs() const { return midnightCountdown; }
    float GetTimezoneCheckCountdownMs() const { return timezoneCheckCountdown; }
    double GetElapsedMs() const { return elapsed; }
    bool IsInactive() const { return inactive; }

private:
    long long RoundedElapsedSeconds() const;
    void ResetMidnightCountdown();

    int32_t dayLength = 86400;
    int32_t timezoneCheckInterval = 10;
    float timezoneCheckCountdown = 10000.f;
    float midnightCountdown = 0.f;
    int32_t timezoneOffset = 0;
    int64_t serverTime = 0;
    int64_t leastAllowedUserTime = 0;
    double elapsed = 0.0;
    bool inactive = true;
};

}  // namespace TEV

#endif
