// What the login server answered to one attempt: the outcome by HTTP status, the connection
// token and game-server endpoints of a login, the account's data, and the lists of the other
// kinds of answer; and the process-wide queue of the announcements the answers carry. Main
// thread only.
#ifndef KILN_LOGIN_RESULT_H
#define KILN_LOGIN_RESULT_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct HttpRequest;

namespace Kiln::LoginServer {

enum ResponseStatus : uint8_t {
    STATUS_NONE = 0,
    STATUS_OK = 1,                // 200 with a usable login answer
    STATUS_ANNOUNCEMENTS = 2,     // 202
    STATUS_ACCOUNTS = 3,          // 201
    STATUS_LANGUAGES = 4,         // 203
    STATUS_MULTIPLE_CHOICES = 5,  // 300
    STATUS_WRONG_LOGIN = 6,       // 400
    STATUS_WRONG_PASSWORD = 7,    // 401
    STATUS_OK_CONDITIONAL = 8,    // 402: logged in with a condition; the user data is read
    STATUS_INVALID_TOKEN = 9,     // 404
    STATUS_LOGIN_TAKEN = 10,      // 405: alternatives offered
    STATUS_EMAIL_TAKEN = 11,      // 406
    STATUS_NO_SERVER = 12,        // 407
    STATUS_408 = 13,
    STATUS_409 = 14,
    STATUS_410 = 15,
    STATUS_INVALID_GPG_USER = 16,  // 411
    STATUS_GPG_NEEDS_LOGIN = 17,   // 412
    STATUS_TOO_MANY_LOGINS = 18,   // 413
    STATUS_OVERLOADED = 19,        // 429
    STATUS_SERVER_ERROR = 20,      // 500 to 599
    STATUS_INVALID_RESPONSE = 21,  // too short, not JSON, or no endpoints
    STATUS_TRANSPORT_ERROR = 22,   // the error text is kept
    STATUS_UNKNOWN_ERROR = 23,     // any other HTTP status
};

// Bytes of the connection token that opens a login answer.
constexpr size_t kConnectionTokenSize = 256;

struct Announcement {
    String text;
    int64_t date = 0;
    int64_t expireDate = 0;
    int32_t banType = 0;
};

struct Account {
    String login;
    bool secured = false;
    String avatar;
    std::vector<std::pair<int64_t, String>> extra;
};

struct PendingAnnouncement {
    String login;
    int32_t gameId = -1;
    String text;
    int64_t date = 0;
    int64_t expireDate = 0;
    int32_t banType = 0;
};

class LoginResult {
public:
    struct ConnectionParams {
        // Binary: the game-server client sends it Base64-encoded.
        String connectionToken;
        std::vector<String> endpoints;
        // Not filled by this client; carried along to the connection.
        String extraText1;
        String extraText2;
        int64_t extraValue = 0;
        int32_t serverVersion = 0;
        int32_t dbVersion = 0;
        bool clientChanged = false;
        int32_t lastAckMsg = 0;
    };

    LoginResult() = default;
    LoginResult(LoginResult&&) = default;
    LoginResult& operator=(LoginResult&&) = default;
    LoginResult(const LoginResult&) = delete;
    LoginResult& operator=(const LoginResult&) = delete;

    ResponseStatus status = STATUS_NONE;
    int32_t userId = -1;
    String login;
    String avatar;
    String email;
    String sex;
    int32_t color = 0;
    int32_t rank = 0;
    int32_t rankScore = 0;
    int32_t scoreToNextRank = 0;
    int32_t scoreToPrevRank = 0;
    float topPercents = 0;
    Ptr<ConfigMapping> extAccounts;
    Ptr<ConfigMapping> customData;
    String clientToken;
    ConnectionParams connectionParams;
    std::vector<Announcement> announcements;
    std::vector<Account> accounts;
    std::vector<int32_t> languageIds;
    std::vector<String> alternatives;
    String errorText;
    int32_t loginServerIndex = -1;
    int32_t gameId = -1;
};

// The answer of HTTP status `httpStatus` with body `body` (`size` bytes) as a result; the
// announcements it carries are queued for `login` and `gameId`.
LoginResult ParseLoginResponse(int httpStatus, const char* body, size_t size, const String& login, int32_t gameId);

// The result of an attempt whose transport ended in `state` (0 failed with `errorText`, 4
// answered with `httpStatus` and the body); the forced error (debugForceError) stands in for
// whatever the transport did. Carries the request's server index and game id.
LoginResult ResultOfAttempt(int32_t state, int32_t httpStatus, const char* body, size_t size, const String& errorText,
                            const String& login, int32_t gameId, int32_t loginServerIndex);

// One poll of an attempt's transport request. A change of its state is logged under
// "LoginServer" with the attempt's number and kept in `lastState`; true when the attempt has
// ended, `result` then holding what it came to (the request is left to the caller).
bool PollAttempt(const ::HttpRequest* request, int32_t requestId, int32_t& lastState, const String& login,
                 int32_t gameId, int32_t loginServerIndex, LoginResult& result);

// The queue of announcements from the server's answers, oldest first.
void PushPendingAnnouncement(const PendingAnnouncement& announcement, bool toFront);
// An empty announcement (game id -1) when there is none.
PendingAnnouncement PopPendingAnnouncement();
const PendingAnnouncement& PeekPendingAnnouncement();
bool HasPendingAnnouncement();

}  // namespace Kiln::LoginServer

#endif
