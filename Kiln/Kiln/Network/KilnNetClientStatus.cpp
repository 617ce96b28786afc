#include "Kiln/Network/KilnNetClientStatus.h"

#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"

namespace Kiln {

const char* NetClientStatus::ToString(int state)
{
    static const char* const kNames[] = {"INACTIVE",
                                         "CONNECTING",
                                         "CONNECTING_TARDY",
                                         "CONNECTING_SERVER_OVERLOADED",
                                         "CONNECTING_SERVER_OFFLINE",
                                         "CONNECTING_CLIENT_OFFLINE",
                                         "CONNECTING_HAS_ERRORS",
                                         "CONNECTED",
                                         "CONNECTED_TARDY",
                                         "FAILED_DISCONNECTED_BY_ANOTHER_CLIENT",
                                         "FAILED_UPDATE_REQUIRED",
                                         "FAILED_CONNECTION_REFUSED",
                                         "FAILED_WRONG_CREDENTIALS",
                                         "FAILED_MERGE_FAILURE",
                                         "FAILED_PRIVACY_POLICY_NOT_ACCEPTED",
                                         "FAILED_BANNED",
                                         "FAILED_CLIENT_ERROR",
                                         "FAILED_SERVER_ERROR"};
    return state >= 0 && state < int(sizeof kNames / sizeof kNames[0]) ? kNames[state] : "?";
}

bool NetClientStatus::FuzzyEquals(const NetClientStatus& other, uint64_t toleranceMs) const
{
    const uint64_t apart =
        nextRetryMs > other.nextRetryMs ? nextRetryMs - other.nextRetryMs : other.nextRetryMs - nextRetryMs;
    return state == other.state && text == other.text && apart < toleranceMs;
}

NetClientStatus NetClient::AnalyzeState() const
{
    // Until the status keeps the login and the failure reasons apart, the client is inactive,
    // connected, failed (a client error), or on its way to the game server.
    NetClientStatus status;
    switch (state) {
    case STATE_INACTIVE:
        break;
    case STATE_CONNECTED:
        status.state = NetClientStatus::CONNECTED;
        break;
    case STATE_FAILED:
        status.state = NetClientStatus::FAILED_CLIENT_ERROR;
        break;
    default:
        status.state = NetClientStatus::CONNECTING;
        status.text = String("Game server");
        break;
    }
    return status;
}

}  // namespace Kiln
