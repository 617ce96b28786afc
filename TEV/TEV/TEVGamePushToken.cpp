// The game object's share of push notifications: the device's token registered with the
// game server for the local profiles' online users, and taken off a user whose profile goes.
#include "TEV/TEVGame.h"
#include "TEV/TEVProfile.h"
#include "TEV/message/TEVNetMessages.h"

#include "Kiln/Network/KilnOnlineAccount.h"

#include "IwDebug.h"
#include "s3eFirebase.h"
#include "s3eTimer.h"

namespace TEV {

// A platform token with exactly this text counts as no token: IsFirebaseTokenValid refuses it just
// as it refuses an empty one.
const char* const Game::BLACKLISTED_TOKEN = "BLACKLISTED";

Kiln::String Game::GetFirebaseToken()
{
    // A null from the platform becomes an empty string, so callers need only IsFirebaseTokenValid
    // to rule out both cases.
    const char* platformToken = s3eFirebaseGetToken();
    return platformToken ? Kiln::String(platformToken) : Kiln::String();
}

bool Game::IsFirebaseTokenValid(const Kiln::String& token)
{
    return !token.isEmpty() && token != Kiln::String(BLACKLISTED_TOKEN);
}

void Game::SendFirebaseTokenToServer()
{
    if (IsFirebaseTokenValid(GetFirebaseToken()))
        SendUpdateFirebaseCloudMessagingToken(true);
}

// Sorts the profiles' users by whether the token is already registered for them, and sends only if
// someone has to be told. False means that nothing was due or possible, or that SendMessageObject
// itself returned false. With compareLanguage false, a changed language alone does not cause a
// send.
bool Game::SendUpdateFirebaseCloudMessagingToken(bool compareLanguage)
{
    const Kiln::String token = GetFirebaseToken();
    if (!IsFirebaseTokenValid(token) || !profiles || !GetNetClient())
        return false;
    UpdateFirebaseCloudMessagingTokenMessage message;
    message.currentToken = token;
    message.language = GetCurrentLanguageAsString();
    std::set<int32_t> withToken;
    for (const Ptr<Profile>& profile : profiles->GetSortedProfiles()) {
        // Profiles without an account, or whose user ID is still negative, go into neither set.
        // The sets also merge profiles that share a user ID.
        if (!profile || !profile->onlineAccount || profile->onlineAccount->GetUserID() < 0)
            continue;
        (profile->pushTokenUploaded ? withToken : message.usersWithNoToken).insert(profile->onlineAccount->GetUserID());
    }
    const int64_t now = int64_t(s3eTimerGetUTC());
    // One new user is enough to renew for all. With user 5 uploaded and user 9 not,
    // usersWithNoToken is {9}, so renew holds and the message also carries {5} with the stored
    // token. With both uploaded and nothing changed or expired, both lists stay empty and nothing
    // is sent.
    const bool renew = now - profiles->pushTokenTimestamp > kPushTokenRenewalMs ||
                       profiles->pushToken != message.currentToken || !message.usersWithNoToken.empty() ||
                       (compareLanguage && profiles->pushTokenLanguage != message.language);
    if (renew) {
        message.uploadedToken = profiles->pushToken;
        message.usersWithUploadedToken = withToken;
    }
    if (message.usersWithNoToken.empty() && message.usersWithUploadedToken.empty())
        return false;
    return SendMessageObject(message, nullptr, false);
}

bool Game::DoSendRemoveFirebaseCloudMessagingToken(Profile* profile)
{
    if (!profile || !profile->onlineAccount || !profile->pushTokenUploaded || !profiles ||
        profiles->pushToken.isEmpty())
        return false;
    RemoveFirebaseCloudMessagingTokenMessage message;
    // The token named here is the stored one from the last registration, which may differ from the
    // one the platform gives now.
    message.token = profiles->pushToken;
    message.userId = profile->onlineAccount->GetUserID();
    return SendMessageObject(message, nullptr, false);
}

void Game::OnFirebaseTokenUpdateResponse(const std::set<int32_t>& users, const Kiln::String& token,
                                         const Kiln::String& language)
{
    if (!profiles)
        return;
    for (const Ptr<Profile>& profile : profiles->GetSortedProfiles())
        if (profile && profile->onlineAccount && users.count(profile->onlineAccount->GetUserID()))
            profile->pushTokenUploaded = true;
    // These three values are what the next SendUpdateFirebaseCloudMessagingToken compares against,
    // so they change only here, on the server's answer, and on removal, not when the request is
    // sent.
    profiles->pushToken = token;
    profiles->pushTokenTimestamp = int64_t(s3eTimerGetUTC());
    profiles->pushTokenLanguage = language;
    if (!profiles->SaveProfilesToMemory())
        S3E_TRACE("TEV", "Game: the push token's registration could not be saved with the profiles");
}

void Game::OnFirebaseTokenRemovalResponse(bool success, int32_t userId, const Kiln::String&)
{
    if (!success || !profiles)
        return;
    // The condition below counts profiles, not upload flags: with two profiles and one match, the
    // stored token stays. A user whose profile is already deleted is not found, and then the token
    // is cleared only if no profile is left.
    const std::vector<Ptr<Profile>> all = profiles->GetSortedProfiles();
    bool found = false;
    for (const Ptr<Profile>& profile : all) {
        if (profile && profile->onlineAccount && profile->onlineAccount->GetUserID() == userId) {
            profile->pushTokenUploaded = false;
            found = true;
        }
    }
    // The last registration gone: nothing on the device holds the token any more.
    if ((found && all.size() == 1) || (!found && all.empty())) {
        // An empty stored token differs from any valid one, so the next update check renews, while
        // DoSendRemoveFirebaseCloudMessagingToken has nothing to send.
        profiles->pushToken = Kiln::String();
        profiles->pushTokenTimestamp = 0;
        profiles->pushTokenLanguage = Kiln::String();
    }
    if (!profiles->SaveProfilesToMemory())
        S3E_TRACE("TEV", "Game: the push token's removal could not be saved with the profiles");
}

}  // namespace TEV
