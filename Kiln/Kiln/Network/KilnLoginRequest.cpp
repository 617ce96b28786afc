/*
 * Runs a login as a series of HTTPS posts with a wait between them. Repeated calls of Update drive
 * it: they poll the running attempt, let decideOnRetry choose a waiting state and a time once it
 * has failed, and start the next attempt when that time has passed. The progress value decides
 * which of these steps is taken, and result keeps the outcome of the last ended attempt.
 * LoginRequest forwards to a LoginRequestImpl and also answers when it has none.
 */
#include "Kiln/Network/KilnLoginRequest.h"

#include "Kiln/KilnLog.h"
#include "Kiln/Network/KilnHttpActiveRequest.h"
#include "Kiln/Network/KilnLoginServer.h"

#include "s3eTimer.h"
#include "wirehttp.h"

#include <algorithm>
#include <strings.h>

namespace Kiln::LoginServer {

int32_t LoginRequestImpl::nextHttpRequestID = 1;

namespace {

const String& loginRequestCategory()
{
    static const String name = String::Wrap("LoginServer");
    return name;
}

// The form holds the player's credentials: it goes only to a server whose certificate the
// transport verifies.
bool isHttpsAddress(const String& url)
{
    return strncasecmp(url.c_str(), "https://", 8) == 0;
}

constexpr int64_t kNetworkRetryMs = 2000;
constexpr uint8_t kNoAttemptCap = 255;

}  // namespace

int64_t NowMs()
{
    return int64_t(s3eTimerGetUTC());
}

// The multiplication is unsigned because it is meant to wrap, which signed arithmetic may not do.
// Read as signed, the product can be negative and % keeps its sign, so the result lies between
// -2999 and 2999 and can shorten a wait as well as lengthen it. Equal times give equal jitter.
int64_t RetryJitterMs(int64_t nowMs)
{
    const uint64_t product = uint64_t(nowMs) * 0x4f1bbcdcbfa53e0bULL;
    return int64_t(product) % 3000;
}

LoginRequestImpl::LoginRequestImpl(int32_t serverIndex, Parameters form, const String& forLogin)
    : loginServerIndex(serverIndex), parameters(std::move(form)), login(forLogin)
{
}

LoginRequestImpl::~LoginRequestImpl()
{
    if (transport)
        tevhttp_request_delete(transport);
}

void LoginRequestImpl::StartAttempt()
{
    // Wrapping round to 0 would make the growing delays and the attempt caps start over.
    if (attempts < 255)
        ++attempts;
    String url = GetLoginServerURL(loginServerIndex);
    if (url.isEmpty()) {
        LogError(loginRequestCategory(),
                 String::Format("Attempting to login to unknown login server (index %d), falling back to production",
                                loginServerIndex));
        loginServerIndex = 0;
        // If index 0 has no address either, url stays empty and the https check below refuses the
        // attempt.
        url = GetLoginServerURL(0);
    }
    // Refused attempts use up a number too, so the log can tell the attempts of one login apart.
    requestId = nextHttpRequestID++;
    if (transport) {
        tevhttp_request_delete(transport);
        transport = nullptr;
    }
    if (!isHttpsAddress(url)) {
        LogError(loginRequestCategory(), String::Format("[%d] REFUSED %s", requestId, url.c_str()));
        // decideOnRetry returns at once on this flag, so the request stays in PROGRESS_DONE
        // instead of being tried again.
        refusedForGood = true;
        endAttempt(
            String::Wrap("[[[InternalError]]] login refused: the login server's address is not https, "
                         "credentials are sent only over verified TLS"));
        return;
    }
    HttpRequestBuilder* builder = tevhttp_new_request_builder(url.c_str(), "POST");
    for (const auto& [name, value] : parameters)
        tevhttp_request_builder_set_param(builder, name, value.c_str());
    transport = builder ? tevhttp_request_builder_build(builder) : nullptr;
    lastTransportState = INITIALIZING;
    LogInfo(loginRequestCategory(), String::Format("[%d] NEW %s", requestId, url.c_str()));
    // Must come before the check for a null transport: endAttempt then sets PROGRESS_DONE, which
    // has to be the last word.
    setProgress(PROGRESS_IN_FLIGHT);
    tevhttp_request_builder_delete(builder);
    if (!transport)
        endAttempt(String::Wrap("[[[InternalError]]] the login request could not be made for this address"));
}

void LoginRequestImpl::endAttempt(const String& errorText)
{
    // Goes through ResultOfAttempt as a transport error without status or body, so that
    // decideOnRetry handles it like any other ended attempt.
    result = ResultOfAttempt(COMPLETE_ERROR, 0, nullptr, 0, errorText, login, gameId, loginServerIndex);
    setProgress(PROGRESS_DONE);
}

void LoginRequestImpl::DelayFirstAttempt(float seconds)
{
    const int64_t now = NowMs();
    // Bounded so that the milliseconds fit; a year is far beyond any delay a caller asks for.
    const double milliseconds = std::min(double(seconds), 365.0 * 86400.0) * 1000.0;
    // A delay of 1.5 seconds gives now + 1500 plus the jitter.
    nextAttemptTime = now + int64_t(milliseconds) + RetryJitterMs(now);
    setProgress(PROGRESS_DELAYED_START);
}

uint8_t LoginRequestImpl::Update(bool allowRetry, bool* startedOut)
{
    if (startedOut)
        *startedOut = false;
    // Polling comes before the allowRetry test, so a running attempt is still completed and its
    // result kept when new attempts are not allowed.
    if (transport && PollAttempt(transport, requestId, lastTransportState, login, gameId, loginServerIndex, result)) {
        tevhttp_request_delete(transport);
        transport = nullptr;
        setProgress(PROGRESS_DONE);
    }
    if (!allowRetry)
        return GetProgress();
    const uint8_t now = GetProgress();
    // Relies on the waiting states lying together in the enum, from PROGRESS_DELAYED_START to
    // PROGRESS_RETRY_NETWORK.
    if (now >= PROGRESS_DELAYED_START && now <= PROGRESS_RETRY_NETWORK && NowMs() > nextAttemptTime) {
        StartAttempt();
        if (startedOut)
            *startedOut = true;
        // StartAttempt may have ended the attempt already, when it was refused or could not be
        // built. This call still reports it in flight; the next one finds PROGRESS_DONE.
        return PROGRESS_IN_FLIGHT;
    }
    // This only sets a time and a waiting state; the attempt itself starts in a later Update at
    // the earliest.
    if (now == PROGRESS_DONE)
        decideOnRetry();
    return GetProgress();
}

void LoginRequestImpl::decideOnRetry()
{
    uint8_t waiting = PROGRESS_DONE;
    uint8_t cap = kNoAttemptCap;
    bool network = false;
    if (refusedForGood)
        return;
    switch (result.status) {
    case STATUS_NO_SERVER:
        waiting = PROGRESS_RETRY_NO_SERVER;
        break;
    case STATUS_OVERLOADED:
        waiting = PROGRESS_RETRY_OVERLOADED;
        break;
    case STATUS_SERVER_ERROR:
    case STATUS_UNKNOWN_ERROR:
        waiting = PROGRESS_RETRY_ERROR;
        cap = 10;
        break;
    case STATUS_INVALID_RESPONSE:
        waiting = PROGRESS_RETRY_ERROR;
        // The test below is cap < attempts: with attempts at 3 another try is still scheduled, at
        // 4 it is not.
        cap = 3;
        break;
    case STATUS_TRANSPORT_ERROR:
        // The server's mark is tested first, so a text with both marks counts as a server error
        // and is capped.
        if (result.errorText.isEmpty() || HttpActiveRequest::isServerError(result.errorText)) {
            waiting = PROGRESS_RETRY_ERROR;
            cap = 10;
        } else if (HttpActiveRequest::isNetworkError(result.errorText)) {
            waiting = PROGRESS_RETRY_NETWORK;
            network = true;
        } else {
            // Neither the server's nor the network's fault: another few attempts may find
            // it mended, endless ones would not.
            waiting = PROGRESS_RETRY_ERROR;
            cap = 10;
        }
        break;
    // Other statuses are final: progress stays PROGRESS_DONE and the result stands.
    default:
        return;
    }
    // Attempts saturate at 255, so "no cap" never ends a request.
    if (cap != kNoAttemptCap && cap < attempts)
        return;
    const int64_t now = NowMs();
    // Network failures wait a flat 2000 ms without jitter. Otherwise the wait grows with the
    // attempts: 5000 ms plus jitter after the fifth, and 30000 plus jitter from the thirtieth on.
    nextAttemptTime =
        now + (network ? kNetworkRetryMs : 1000 * int64_t(std::min<uint8_t>(attempts, 30)) + RetryJitterMs(now));
    setProgress(waiting);
}

float LoginRequestImpl::GetSecondsUntilNextRetry() const
{
    const uint8_t now = GetProgress();
    if (now < PROGRESS_DELAYED_START || now > PROGRESS_RETRY_NETWORK)
        return 0.0f;
    // An overdue attempt gives 0, the same as a request that is not waiting.
    return float(std::max<int64_t>(nextAttemptTime - NowMs(), 0)) / 1000.0f;
}

uint8_t LoginRequest::UpdateLoginRequest(bool allowRetry, bool* startedOut)
{
    if (!impl) {
        if (startedOut)
            *startedOut = false;
        return PROGRESS_NONE;
    }
    return impl->Update(allowRetry, startedOut);
}

bool LoginRequest::IsWaitingAfterFailure() const
{
    // The range begins at PROGRESS_RETRY_ERROR, not at PROGRESS_DELAYED_START as in Update,
    // because a delayed first attempt has no failure behind it.
    const uint8_t progress = GetProgress();
    return progress >= PROGRESS_RETRY_ERROR && progress <= PROGRESS_RETRY_NETWORK;
}

String LoginRequest::GetFailureReason() const
{
    if (!IsWaitingAfterFailure())
        return String();
    if (!impl->result.errorText.isEmpty())
        return impl->result.errorText;
    // Used when the failed result carries no text; the waiting state chosen by decideOnRetry then
    // names the cause.
    switch (GetProgress()) {
    case PROGRESS_RETRY_NO_SERVER:
        return String("No game server is available");
    case PROGRESS_RETRY_OVERLOADED:
        return String("The server is overloaded");
    case PROGRESS_RETRY_NETWORK:
        return String("The login server cannot be reached");
    default:
        return String("The login server answered with an error");
    }
}

LoginResult& LoginRequest::GetResult()
{
    if (impl)
        return impl->result;
    static LoginResult empty;
    // All requests without an impl share this object, so it is reset on each call to drop what a
    // caller may have written through the reference.
    empty = LoginResult();
    return empty;
}

}  // namespace Kiln::LoginServer
