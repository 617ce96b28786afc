// The player's clock in their own time zone, as the game service keeps it: the server's
// time plus the player's offset, never earlier than the least time the server allows.
// It tells the server when the player's midnight passes or the time zone changes.
#ifndef TEV_USER_TIME_CONTROLLER_H
#define TEV_USER_TIME_CONTROLLER_H

#include <cstdint>
#include <vector>

namespace TEV {

class UserTimeController {
public:
    struct Listener {
        virtual ~Listener() = default;
        virtual void OnMidnight() {}
        virtual void OnTimezoneChanged(int32_t /*offsetSeconds*/) {}
    };

    // Seconds: the greater of server time plus offset and the least allowed time.
    int64_t GetUserTime() const;

    void SetServerTime(int64_t seconds) { serverTime = seconds; }
    void SetLeastAllowedUserTime(int64_t seconds) { leastAllowedUserTime = seconds; }
    int32_t GetOffset() const { return offset; }

    // Sends the midnight notice through the running game, when there is one.
    void OnMidnight();
    // Keeps the new offset (seconds) and sends it through the running game, when there is one.
    void OnTimezoneChanged(int32_t offsetSeconds);

    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

private:
    int64_t serverTime = 0;
    int64_t leastAllowedUserTime = 0;
    int32_t offset = 0;
    std::vector<Listener*> listeners;
};

}  // namespace TEV

#endif
