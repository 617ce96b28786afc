// The requests of the login service: what every request carries, the credentials of an
// account, and the POST forms of the operations. Each operation sends its first attempt
// (or schedules it) and hands back the request to poll.
#ifndef KILN_LOGIN_REQUESTS_H
#define KILN_LOGIN_REQUESTS_H

#include "Kiln/KilnString.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnLoginRequest.h"

#include <cstdint>

namespace Kiln {
class OnlineAccount;
}

namespace Kiln::LoginServer {

struct CommonRequestData {
    int32_t gameId = 0;
    int32_t clientVersion = 0;
    int32_t clientApiVersion = 0;
    bool privacyPolicyAgreed = false;
    // The game's login custom data as compact JSON.
    String customData;
    int32_t loginServerIndex = 0;
};

// The credentials of a request; login aside, CreateAuthData fills one kind only.
struct AuthData {
    String login;
    // What the player has just typed; sent only as its digest.
    String typedPassword;
    String passwordDigest;
    String secondPasswordDigest;
    String googlePlayGamesUserId;
    String clientToken;
};

// An account whose login server is not in the table is moved to production (index 0).
CommonRequestData CreateCommonRequestData(OnlineAccount* account);
AuthData CreateAuthData(const OnlineAccount* account);

// A positive delay (seconds) holds the first attempt back; the others start at once.
LoginRequest RequestLogin(const CommonRequestData& common, const AuthData& auth, float delay);
LoginRequest RequestCreateAccount(const CommonRequestData& common, const String& login, const String& password,
                                  const String& googlePlayGamesUserId, const String& displayName, const String& email,
                                  Color color, const String& sex, const String& avatar);
LoginRequest RequestSecureAccount(const CommonRequestData& common, const String& login, const String& clientToken,
                                  const String& newLogin, const String& newPassword, const String& email);
LoginRequest RequestMergeCheck(const CommonRequestData& common, const String& login, const String& clientToken,
                               const String& oldLogin, const String& oldPassword);
LoginRequest RequestMergeToAccount(const CommonRequestData& common, const String& login, const String& password,
                                   const String& temporaryLogin, const String& temporaryClientToken);
LoginRequest RequestGetAccounts(const CommonRequestData& common, const String& googlePlayGamesUserId);
LoginRequest RequestAnnouncementsHistory(const CommonRequestData& common, const String& login,
                                         const String& clientToken);
LoginRequest RequestGetHarborlightLanguages(const CommonRequestData& common, const AuthData& auth);

}  // namespace Kiln::LoginServer

#endif
