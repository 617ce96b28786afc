// One request to the login server and its attempts: the POST form it sends, the transport
// request of the attempt in flight, the waits between attempts (longer with each attempt,
// spread by a jitter so that many clients do not come back at once) and the result of the
// last attempt. Main thread only; the progress alone is atomic.
#ifndef KILN_LOGIN_REQUEST_H
#define KILN_LOGIN_REQUEST_H

#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnLoginResult.h"

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

struct HttpRequest;

namespace Kiln::LoginServer {

// Progress of a request.
enum RequestProgress : uint8_t {
    PROGRESS_NONE = 0,              // a handle without a request
    PROGRESS_IN_FLIGHT = 1,         // an attempt is on its way
    PROGRESS_DELAYED_START = 2,     // the first attempt waits for its start time
    PROGRESS_RETRY_ERROR = 3,       // waiting to retry after an error
    PROGRESS_RETRY_OVERLOADED = 4,  // the server said it is overloaded
    PROGRESS_RETRY_NO_SERVER = 5,   // the server said no game server is available
    PROGRESS_RETRY_NETWORK = 6,     // waiting to retry after a network error
    PROGRESS_DONE = 7,              // the result is final
};

// The jitter added to a wait, in milliseconds (-2999 to 2999), from the time it is taken at.
int64_t RetryJitterMs(int64_t nowMs);
// Milliseconds since the epoch on the platform clock.
int64_t NowMs();

class LoginRequestImpl {
public:
    using Parameters = std::vector<std::pair<const char*, String>>;

    LoginRequestImpl(int32_t serverIndex, Parameters form, const String& forLogin);
    ~LoginRequestImpl();
    LoginRequestImpl(const LoginRequestImpl&) = delete;
    LoginRequestImpl& operator=(const LoginRequestImpl&) = delete;

    // Sends the form once more (the next attempt).
    void StartAttempt();
    // The first attempt waits this many seconds (plus the jitter).
    void DelayFirstAttempt(float seconds);
    uint8_t Update(bool allowRetry, bool* startedOut);
    uint8_t GetProgress() const { return progress.load(std::memory_order_acquire); }
    float GetSecondsUntilNextRetry() const;

    // Numbers the attempts of every request in the log.
    static int32_t nextHttpRequestID;

    int32_t loginServerIndex;
    Parameters parameters;
    String login;
    int32_t gameId = -1;
    uint8_t attempts = 0;
    int64_t nextAttemptTime = 0;
    std::atomic<uint8_t> progress{PROGRESS_NONE};
    int32_t requestId = 0;
    ::HttpRequest* transport = nullptr;
    int32_t lastTransportState = 0;
    LoginResult result;
    // The attempt was refused before anything went out (an address that is not https):
    // another attempt would be refused the same way.
    bool refusedForGood = false;

private:
    void setProgress(uint8_t value) { progress.store(value, std::memory_order_release); }
    void endAttempt(const String& errorText);
    void decideOnRetry();
};

// Owns one request record, or none.
class LoginRequest {
public:
    LoginRequest() = default;
    explicit LoginRequest(LoginRequestImpl* request) : impl(request) {}
    LoginRequest(LoginRequest&& other) noexcept : impl(std::exchange(other.impl, nullptr)) {}
    // Exchanges the two handles' requests.
    LoginRequest& operator=(LoginRequest&& other) noexcept
    {
        std::swap(impl, other.impl);
        return *this;
    }
    LoginRequest(const LoginRequest&) = delete;
    LoginRequest& operator=(const LoginRequest&) = delete;
    // Stops an attempt in flight.
    ~LoginRequest() { delete impl; }

    uint8_t GetProgress() const { return impl ? impl->GetProgress() : uint8_t(PROGRESS_NONE); }
    // Once per frame: polls the attempt and, with retries allowed, starts the next one when
    // it is due; startedOut (optional) tells whether this call started one.
    uint8_t UpdateLoginRequest(bool allowRetry, bool* startedOut = nullptr);
    // While waiting (progress 2 to 6), the seconds left until the next attempt; else 0.
    float GetSecondsUntilNextRetry() const { return impl ? impl->GetSecondsUntilNextRetry() : 0.0f; }
    // Without a request, an emptied result shared by all such handles.
    LoginResult& GetResult();
    const LoginRequestImpl* GetImpl() const { return impl; }
    // Whether the request waits to retry after a failed attempt (progress 3 to 6).
    bool IsWaitingAfterFailure() const;
    // Why the last attempt failed, for the player: the transport's text, else the kind of
    // wait. Empty unless the request waits after a failure.
    String GetFailureReason() const;

private:
    LoginRequestImpl* impl = nullptr;
};

}  // namespace Kiln::LoginServer

#endif
