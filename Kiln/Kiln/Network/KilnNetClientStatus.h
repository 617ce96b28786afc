// Where the connection to the game server stands, as screens and the developer console show
// it: one of 18 states, a text and the time of the next retry.
#ifndef KILN_NET_CLIENT_STATUS_H
#define KILN_NET_CLIENT_STATUS_H

#include "Kiln/KilnString.h"

#include <cstdint>

namespace Kiln {

struct NetClientStatus {
    enum State : uint8_t {
        INACTIVE = 0,
        CONNECTING = 1,
        CONNECTING_TARDY = 2,
        CONNECTING_SERVER_OVERLOADED = 3,
        CONNECTING_SERVER_OFFLINE = 4,
        CONNECTING_CLIENT_OFFLINE = 5,
        CONNECTING_HAS_ERRORS = 6,
        CONNECTED = 7,
        CONNECTED_TARDY = 8,
        FAILED_DISCONNECTED_BY_ANOTHER_CLIENT = 9,
        FAILED_UPDATE_REQUIRED = 10,
        FAILED_CONNECTION_REFUSED = 11,
        FAILED_WRONG_CREDENTIALS = 12,
        FAILED_MERGE_FAILURE = 13,
        FAILED_PRIVACY_POLICY_NOT_ACCEPTED = 14,
        FAILED_BANNED = 15,
        FAILED_CLIENT_ERROR = 16,
        FAILED_SERVER_ERROR = 17,
    };

    // The state's name; "?" for a value outside the list.
    static const char* ToString(int state);

    bool operator==(const NetClientStatus& other) const
    {
        return state == other.state && text == other.text && nextRetryMs == other.nextRetryMs;
    }
    bool operator!=(const NetClientStatus& other) const { return !(*this == other); }
    // Equal state and text, retry times less than the tolerance (ms) apart.
    bool FuzzyEquals(const NetClientStatus& other, uint64_t toleranceMs) const;

    State state = INACTIVE;
    String text;
    // Milliseconds since 1970; 0 for none.
    uint64_t nextRetryMs = 0;
};

}  // namespace Kiln

#endif
