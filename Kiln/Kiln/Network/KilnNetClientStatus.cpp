#include "Kiln/Network/KilnNetClientStatus.h"

#include "Kiln/Network/KilnNetClient.h"

#include "Kiln/KilnOnlineResponseController.h"
#include "Kiln/Network/KilnHttpActiveRequest.h"
#include "Kiln/Network/KilnLoginRequest.h"
#include "Kiln/Network/KilnNetMessage.h"

#include <algorithm>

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

namespace {

NetClientStatus make(NetClientStatus::State state, const char* text = "")
{
    NetClientStatus status;
    status.state = state;
    status.text = String(text);
    return status;
}

}  // namespace

NetClientStatus NetClient::AnalyzeLoginProgress(const LoginServer::LoginRequest& request)
{
    const uint8_t progress = request.GetProgress();
    NetClientStatus status;
    switch (progress) {
    case LoginServer::PROGRESS_NONE:
    case LoginServer::PROGRESS_IN_FLIGHT:
    case LoginServer::PROGRESS_DONE:
        return make(NetClientStatus::CONNECTING, "Login server");
    case LoginServer::PROGRESS_DELAYED_START:
    case LoginServer::PROGRESS_RETRY_NO_SERVER:
        status.state = NetClientStatus::CONNECTING_SERVER_OFFLINE;
        break;
    case LoginServer::PROGRESS_RETRY_ERROR:
        status.state = NetClientStatus::CONNECTING_HAS_ERRORS;
        break;
    case LoginServer::PROGRESS_RETRY_OVERLOADED:
        status.state = NetClientStatus::CONNECTING_SERVER_OVERLOADED;
        break;
    case LoginServer::PROGRESS_RETRY_NETWORK:
        status.state = NetClientStatus::CONNECTING_CLIENT_OFFLINE;
        break;
    default:
        return status;
    }
    const int64_t waitMs = int64_t(request.GetSecondsUntilNextRetry() * 1000.0f);
    status.nextRetryMs = uint64_t(LoginServer::NowMs() + std::max<int64_t>(waitMs, 0));
    return status;
}

NetClientStatus NetClient::AnalyzeLoginStatus(LoginServer::ResponseStatus loginStatus, const String& text)
{
    using namespace LoginServer;
    switch (loginStatus) {
    case STATUS_NONE:
        return make(NetClientStatus::FAILED_CLIENT_ERROR, "No login server response");
    case STATUS_MULTIPLE_CHOICES:
        return make(NetClientStatus::FAILED_UPDATE_REQUIRED);
    case STATUS_WRONG_LOGIN:
        return make(NetClientStatus::FAILED_WRONG_CREDENTIALS, "Wrong credentials");
    case STATUS_WRONG_PASSWORD:
        return make(NetClientStatus::FAILED_WRONG_CREDENTIALS, "Wrong password");
    case STATUS_OK_CONDITIONAL:
        return make(NetClientStatus::FAILED_PRIVACY_POLICY_NOT_ACCEPTED);
    case STATUS_INVALID_TOKEN:
        return make(NetClientStatus::FAILED_WRONG_CREDENTIALS, "Invalid token");
    case STATUS_NO_SERVER:
        return make(NetClientStatus::FAILED_CONNECTION_REFUSED, "No available server");
    case STATUS_408:
        return make(NetClientStatus::FAILED_BANNED);
    case STATUS_INVALID_GPG_USER:
        return make(NetClientStatus::FAILED_WRONG_CREDENTIALS, "Invalid Google Play Games user ID");
    case STATUS_GPG_NEEDS_LOGIN:
        return make(NetClientStatus::FAILED_WRONG_CREDENTIALS, "This Google Play Games account requires login");
    case STATUS_TOO_MANY_LOGINS:
        return make(NetClientStatus::FAILED_CONNECTION_REFUSED, "Too many logins, please try again");
    case STATUS_OVERLOADED:
        return make(NetClientStatus::FAILED_CONNECTION_REFUSED, "Server is overloaded");
    case STATUS_SERVER_ERROR:
        return make(NetClientStatus::FAILED_SERVER_ERROR, "Login server is experiencing errors");
    case STATUS_INVALID_RESPONSE:
        return make(NetClientStatus::FAILED_SERVER_ERROR, "Invalid login server response");
    case STATUS_TRANSPORT_ERROR: {
        if (text.isEmpty())
            return make(NetClientStatus::FAILED_SERVER_ERROR, "Likely transient server error");
        NetClientStatus status;
        status.state = HttpActiveRequest::isNetworkError(text) ? NetClientStatus::FAILED_CLIENT_ERROR
                                                               : NetClientStatus::FAILED_SERVER_ERROR;
        status.text = text;
        return status;
    }
    case STATUS_UNKNOWN_ERROR:
        return make(NetClientStatus::FAILED_SERVER_ERROR, "Login server is returning unknown errors");
    case STATUS_OK:
    case STATUS_ANNOUNCEMENTS:
    case STATUS_ACCOUNTS:
    case STATUS_LANGUAGES:
    case STATUS_LOGIN_TAKEN:
    case STATUS_EMAIL_TAKEN:
    case STATUS_409:
    case STATUS_410:
        return make(NetClientStatus::FAILED_SERVER_ERROR, "Valid but unexpected login server response");
    default:
        return NetClientStatus();
    }
}

NetClientStatus NetClient::AnalyzeState() const
{
    NetClientStatus status;
    switch (state) {
    case STATE_INACTIVE:
        return status;
    case STATE_LOGGING_IN:
        status = AnalyzeLoginProgress(loginRequest);
        if (status.state != NetClientStatus::CONNECTING)
            return status;
        [[fallthrough]];
    case STATE_CONNECTING:
    case STATE_CONNECTING_WAITING:
        status.state = LoginServer::NowMs() - loginStartTime < kTardyConnectingMs ? NetClientStatus::CONNECTING
                                                                                  : NetClientStatus::CONNECTING_TARDY;
        if (status.text.isEmpty())
            status.text = String("Game server");
        return status;
    case STATE_CONNECTED:
        status.state = responseController && responseController->WaitingTime() > kTardyResponseSec
                           ? NetClientStatus::CONNECTED_TARDY
                           : NetClientStatus::CONNECTED;
        return status;
    case STATE_FAILED:
        switch (failedReason) {
        case FAILED_LOGIN_REFUSED:
            return AnalyzeLoginStatus(loginStatus, loginStatusText);
        case FAILED_NONE:
        case FAILED_CLIENT_ERROR:
            status.state = NetClientStatus::FAILED_CLIENT_ERROR;
            status.text = failedText;
            return status;
        case FAILED_CONNECTION_REFUSED:
            status.state = NetClientStatus::FAILED_CONNECTION_REFUSED;
            status.text = failedText;
            return status;
        case FAILED_DISCONNECTED_BY_OTHER_CLIENT:
            return make(NetClientStatus::FAILED_DISCONNECTED_BY_ANOTHER_CLIENT);
        case FAILED_MERGE:
            return make(NetClientStatus::FAILED_MERGE_FAILURE);
        default:
            return status;
        }
    default:
        return status;
    }
}

}  // namespace Kiln
