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

void Game::SendFirebaseTokenToServer()
{
    SendUpdateFirebaseCloudMessagingToken(true);
}

bool Game::SendUpdateFirebaseCloudMessagingToken(bool compareLanguage)
{
    const char* platformToken = s3eFirebaseGetToken();
    if (!platformToken || !*platformToken || !profiles)
        return false;
    UpdateFirebaseCloudMessagingTokenMessage message;
    message.currentToken = Kiln::String(platformToken);
    message.language = GetCurrentLanguageAsString();
    std::set<int32_t> withToken;
    for (const Ptr<Profile>& profile : profiles->GetSortedProfiles()) {
        if (!profile || !profile->onlineAccount || profile->onlineAccount->GetUserID() < 0)
            continue;
        (profile->pushTokenUploaded ? withToken : message.usersWithNoToken).insert(profile->onlineAccount->GetUserID());
    }
    const int64_t now = int64_t(s3eTimerGetUTC());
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
    for (const Ptr<Profile>& profile : profiles->GetSortedProfiles())
        if (profile && profile->onlineAccount && profile->onlineAccount->GetUserID() == userId)
            profile->pushTokenUploaded = false;
    if (!profiles->SaveProfilesToMemory())
        S3E_TRACE("TEV", "Game: the push token's removal could not be saved with the profiles");
}

}  // namespace TEV
