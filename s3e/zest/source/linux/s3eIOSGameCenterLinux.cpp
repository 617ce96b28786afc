// The game-services extension on this system: there is no game service, so the local
// player exists but is never signed in. The rules of the extension still hold: calls that
// need a signed-in player fail at once; sign-in, the players load, the leaderboard list, a
// programmatic match request and the activity query answer through their callbacks with
// UNAUTHENTICATED, as the service's completions would, one-shot and on the main thread.
#include "s3eIOSGameCenter.h"

#include "IwDebug.h"
#include "s3eCallbacks.h"
#include "s3eError.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
// The module's last error, kept for a reader; nothing in the program reads it back.
s3eIOSGameCenterError g_GCError = S3E_IOSGAMECENTER_ERR_NONE;
char g_GCErrorMsg[S3E_IOSGAMECENTER_STRING_MAX] = "";
}

namespace {

const uint32 kGCDevice = S3E_DEVICE_ID_GAME_CENTER;

struct GameCenterState {
    bool reuseAuthenticationCB = false;
    bool matchMaking = false;
    bool friendsLoaded = false;
    s3eIOSGameCenterMatchCallbacks matchCallbacks{};
    char stringProperty[S3E_IOSGAMECENTER_STRING_MAX] = "";
};

GameCenterState g_gc;

// The one local player of this system, which never signs in.
bool gcSignedIn()
{
    return false;
}

void gcError(s3eIOSGameCenterError code, const char* text = nullptr)
{
    g_GCError = code;
    std::snprintf(g_GCErrorMsg, sizeof g_GCErrorMsg, "%s", text ? text : "");
}

// Registers for a notification unless a callback is registered for it already: a later
// call with another callback still reports to the first one.
void gcRegister(int32 notification, s3eCallback callback, void* userData)
{
    if (!callback || s3eCallbacksIsRegistered(kGCDevice, notification, nullptr))
        return;
    s3eCallbacksRegister(kGCDevice, S3E_IOSGAMECENTER_CALLBACK_MAX, notification, callback, userData, S3E_TRUE);
}

void gcUnregister(int32 notification)
{
    s3eCallbacksUnRegister(kGCDevice, S3E_IOSGAMECENTER_CALLBACK_MAX, notification, nullptr, nullptr);
}

// A completion's result: queued only when someone listens, one-shot unless told otherwise.
void gcQueue(int32 notification, const void* record, int32 size, bool oneShot = true,
             s3eCallbackCompleteFn release = nullptr)
{
    if (!s3eCallbacksIsRegistered(kGCDevice, notification, nullptr))
        return;
    s3eCallbacksEnqueue(kGCDevice, notification, const_cast<void*>(record), size, nullptr,
                        oneShot ? S3E_TRUE : S3E_FALSE, release, nullptr);
}

void gcQueueError(int32 notification, s3eIOSGameCenterError error, bool oneShot = true)
{
    const int32 code = error;
    gcQueue(notification, &code, sizeof code, oneShot);
}

void gcDoneMatchMaking(uint32, int32, void*, void*, int32, void*)
{
    g_gc.matchMaking = false;
}

bool gcCallbacksComplete(const s3eIOSGameCenterMatchCallbacks* c)
{
    return c && c->m_FailedCB && c->m_ConnectionFailureCB && c->m_PlayerStateChangeCB && c->m_ReceiveDataCB;
}

// What building the service's match request checks of ours.
bool gcMakeMatchRequest(const s3eIOSGameCenterMatchRequest* request)
{
    if (request->m_PlayersToInviteIDs && request->m_PlayersToInvite) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return false;
    }
    if (request->m_NumPlayersToInvite > 0 && request->m_PlayersToInvite) {
        for (int32 i = 0; i < request->m_NumPlayersToInvite; ++i)
            if (!request->m_PlayersToInvite[i]) {
                gcError(S3E_IOSGAMECENTER_ERR_PARAM);
                return false;
            }
    }
    if (request->m_NumPlayersToInvite > 0 && request->m_PlayersToInviteIDs) {
        for (int32 i = 0; i < request->m_NumPlayersToInvite; ++i)
            if (!request->m_PlayersToInviteIDs[i]) {
                gcError(S3E_IOSGAMECENTER_ERR_PARAM);
                return false;
            }
    }
    return true;
}

}  // namespace

// A leaderboard of the service; none can be made while nobody is signed in.
struct s3eIOSGameCenterLeaderboard {
    char identifier[S3E_IOSGAMECENTER_STRING_MAX] = "";
    int32 playerScope = 0;
    int32 rangeStart = 1;
    int32 rangeLength = 25;
    int32 timeScope = S3E_IOSGAMECENTER_TIME_SCOPE_ALL_TIME;
};

extern "C" {

s3eBool s3eIOSGameCenterAvailable(void)
{
    return S3E_TRUE;
}

s3eResult s3eIOSGameCenterInit(void)
{
    return S3E_RESULT_SUCCESS;
}

void s3eIOSGameCenterTerminate(void) {}

s3eBool isGameCenterAvailable(void)
{
    return S3E_TRUE;
}

s3eIOSGameCenterError s3eIOSGameCenterMapError_internal(int32 serviceCode)
{
    switch (serviceCode) {
    case 2:
        return S3E_IOSGAMECENTER_ERR_CANCELLED;
    case 3:
        return S3E_IOSGAMECENTER_ERR_COMMUNICATIONS_FAILURE;
    case 4:
        return S3E_IOSGAMECENTER_ERR_DENIED;
    case 5:
        return S3E_IOSGAMECENTER_ERR_INVALID_CREDENTIALS;
    case 6:
        return S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED;
    case 7:
        return S3E_IOSGAMECENTER_ERR_AUTHENTICATION_IN_PROGRESS;
    case 8:
        return S3E_IOSGAMECENTER_ERR_INVALID_PLAYER;
    case 9:
        return S3E_IOSGAMECENTER_ERR_SCORE_NOT_SET;
    case 10:
        return S3E_IOSGAMECENTER_ERR_PARENTAL_CONTROLS_BLOCKED;
    case 13:
        return S3E_IOSGAMECENTER_ERR_INVALID_MATCH_REQUEST;
    case 14:
        return S3E_IOSGAMECENTER_ERR_UNDERAGE;
    case 15:
        return S3E_IOSGAMECENTER_ERR_GAME_UNRECOGNISED;
    default:
        return S3E_IOSGAMECENTER_ERR_DEVICE;
    }
}

s3eResult s3eIOSGameCenterAuthenticate(s3eCallback callback, void* userData, s3eBool reuseCallback)
{
    g_gc.reuseAuthenticationCB = reuseCallback != 0;
    gcRegister(S3E_IOSGAMECENTER_CALLBACK_AUTHENTICATION, callback, userData);
    // The service answers at once: no sign-in view, no error, and nobody signed in.
    gcQueueError(S3E_IOSGAMECENTER_CALLBACK_AUTHENTICATION, S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED,
                 !g_gc.reuseAuthenticationCB);
    return S3E_RESULT_SUCCESS;
}

int32 s3eIOSGameCenterGetInt(int32 property)
{
    if (property == S3E_IOSGAMECENTER_LOCAL_PLAYER_IS_AUTHENTICATED)
        return gcSignedIn() ? 1 : 0;
    if (!gcSignedIn())
        return -1;
    switch (property) {
    case S3E_IOSGAMECENTER_LOCAL_PLAYER_IS_UNDERAGE:
        return 0;
    case S3E_IOSGAMECENTER_LOCAL_PLAYER_FRIENDS_LOADED:
        return g_gc.friendsLoaded ? 1 : 0;
    default:
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return -1;
    }
}

const char* s3eIOSGameCenterGetString(int32)
{
    // Needs a signed-in player: an empty text, without an error.
    g_gc.stringProperty[0] = 0;
    return g_gc.stringProperty;
}

s3eResult s3eIOSGameCenterLoadFriends(s3eCallback, void*)
{
    return S3E_RESULT_ERROR;  // needs a signed-in player
}

int32 s3eIOSGameCenterGetFriendIDs(char (*)[S3E_IOSGAMECENTER_STRING_MAX], int32)
{
    return -1;  // needs a signed-in player
}

s3eResult s3eIOSGameCenterGetPlayers(const char** playerIDs, int32 count, s3eCallback callback)
{
    if (!playerIDs || count == 0) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return S3E_RESULT_ERROR;
    }
    gcRegister(S3E_IOSGAMECENTER_CALLBACK_LOAD_PLAYERS, callback, nullptr);
    s3eIOSGameCenterLoadedPlayers none{0, nullptr, S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED};
    gcQueue(S3E_IOSGAMECENTER_CALLBACK_LOAD_PLAYERS, &none, sizeof none);
    return S3E_RESULT_SUCCESS;
}

void s3eIOSGameCenterReleasePlayers(s3eIOSGameCenterPlayer**, int32) {}

const char* s3eIOSGameCenterPlayerGetString(s3eIOSGameCenterPlayer*, int32)
{
    gcError(S3E_IOSGAMECENTER_ERR_PARAM);  // no player object exists here
    return nullptr;
}

int32 s3eIOSGameCenterPlayerGetInt(s3eIOSGameCenterPlayer* player, int32 property)
{
    if (property == S3E_IOSGAMECENTER_PLAYER_IS_FRIEND && player && !g_gc.friendsLoaded) {
        gcError(S3E_IOSGAMECENTER_ERR_FRIENDS_NOT_LOADED);
        return -1;
    }
    gcError(S3E_IOSGAMECENTER_ERR_PARAM);
    return property == S3E_IOSGAMECENTER_PLAYER_IS_FRIEND ? 0 : -1;
}

s3eResult s3eIOSGameCenterAchievementsShowGUI(void)
{
    gcError(S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED);  // the view needs a signed-in player
    return S3E_RESULT_ERROR;
}

s3eResult s3eIOSGameCenterLoadAchievements(s3eCallback)
{
    return S3E_RESULT_ERROR;  // needs a signed-in player
}

s3eResult s3eIOSGameCenterLoadAchievementInfo(s3eCallback)
{
    return S3E_RESULT_ERROR;
}

s3eResult s3eIOSGameCenterReportAchievement(const char* identifier, int32 percentComplete, s3eCallback callback)
{
    s3eIOSGameCenterAchievement one{};
    std::snprintf(one.m_Identifier, sizeof one.m_Identifier, "%s", identifier ? identifier : "");
    one.m_PercentComplete = percentComplete;
    s3eIOSGameCenterAchievementList list{&one, 1, 0};
    return s3eIOSGameCenterReportAchievements(&list, callback);
}

s3eResult s3eIOSGameCenterReportAchievements(const s3eIOSGameCenterAchievementList* list, s3eCallback)
{
    if (!gcSignedIn())
        return S3E_RESULT_ERROR;
    if (!list || list->m_AchievementCount == 0 || !list->m_Achievements)
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
    return S3E_RESULT_ERROR;
}

s3eResult s3eIOSGameCenterAchievementsReset(void)
{
    return S3E_RESULT_ERROR;
}

s3eResult s3eIOSGameCenterLeaderboardShowGUI(const char*, s3eIOSGameCenterTimeScope)
{
    gcError(S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED);
    return S3E_RESULT_ERROR;
}

s3eResult s3eIOSGameCenterLeaderboardLoadCategories(s3eCallback callback)
{
    gcRegister(S3E_IOSGAMECENTER_CALLBACK_LOAD_CATEGORIES, callback, nullptr);
    s3eIOSGameCenterLoadedCategories none{0, nullptr, nullptr, S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED};
    gcQueue(S3E_IOSGAMECENTER_CALLBACK_LOAD_CATEGORIES, &none, sizeof none);
    return S3E_RESULT_SUCCESS;
}

s3eIOSGameCenterLeaderboard* s3eIOSGameCenterCreateLeaderboard(const char**, int32)
{
    return nullptr;  // needs a signed-in player
}

s3eIOSGameCenterLeaderboard* s3eIOSGameCenterCreateLeaderboardWithPlayers(const s3eIOSGameCenterPlayersList*)
{
    return nullptr;
}

int32 s3eIOSGameCenterLeaderboardGetInt(s3eIOSGameCenterLeaderboard* leaderboard, int32 property)
{
    if (!leaderboard) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return 1;
    }
    switch (property) {
    case S3E_IOSGAMECENTER_LEADERBOARD_PLAYER_SCOPE:
        return leaderboard->playerScope;
    case S3E_IOSGAMECENTER_LEADERBOARD_RANGE_START:
        return leaderboard->rangeStart;
    case S3E_IOSGAMECENTER_LEADERBOARD_RANGE_SIZE:
        return leaderboard->rangeLength;
    case S3E_IOSGAMECENTER_LEADERBOARD_TIME_SCOPE:
        return leaderboard->timeScope;
    default:
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return -1;
    }
}

s3eResult s3eIOSGameCenterLeaderboardSetInt(s3eIOSGameCenterLeaderboard* leaderboard, int32 property, int32 value)
{
    bool ok = leaderboard != nullptr;
    if (ok) {
        switch (property) {
        case S3E_IOSGAMECENTER_LEADERBOARD_PLAYER_SCOPE:
            ok = value == 0 || value == 1;
            if (ok)
                leaderboard->playerScope = value;
            break;
        case S3E_IOSGAMECENTER_LEADERBOARD_RANGE_START:
            leaderboard->rangeStart = value;
            break;
        case S3E_IOSGAMECENTER_LEADERBOARD_RANGE_SIZE:
            leaderboard->rangeLength = value;
            break;
        case S3E_IOSGAMECENTER_LEADERBOARD_TIME_SCOPE:
            ok = value >= 0 && value <= 2;
            if (ok)
                leaderboard->timeScope = value;
            break;
        default:
            ok = false;
        }
    }
    if (!ok)
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
    return ok ? S3E_RESULT_SUCCESS : S3E_RESULT_ERROR;
}

const char* s3eIOSGameCenterLeaderboardGetString(s3eIOSGameCenterLeaderboard* leaderboard, int32 property)
{
    g_gc.stringProperty[0] = 0;
    if (!leaderboard || property != S3E_IOSGAMECENTER_LEADERBOARD_CATEGORY || !leaderboard->identifier[0]) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);  // a title comes only from the service
        return g_gc.stringProperty;
    }
    std::snprintf(g_gc.stringProperty, sizeof g_gc.stringProperty, "%s", leaderboard->identifier);
    return g_gc.stringProperty;
}

s3eResult s3eIOSGameCenterLeaderboardSetString(s3eIOSGameCenterLeaderboard* leaderboard, int32 property,
                                               const char* value)
{
    if (!leaderboard || property != S3E_IOSGAMECENTER_LEADERBOARD_CATEGORY) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return S3E_RESULT_ERROR;
    }
    std::snprintf(leaderboard->identifier, sizeof leaderboard->identifier, "%s", value ? value : "");
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eIOSGameCenterLeaderboardLoadScores(s3eIOSGameCenterLeaderboard*, s3eCallback)
{
    return S3E_RESULT_ERROR;  // needs a signed-in player
}

s3eResult s3eIOSGameCenterLeaderboardRelease(s3eIOSGameCenterLeaderboard* leaderboard)
{
    if (!leaderboard) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return S3E_RESULT_ERROR;
    }
    delete leaderboard;
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eIOSGameCenterReportScore(int64, const char*, s3eCallback)
{
    return S3E_RESULT_ERROR;  // needs a signed-in player
}

// ---- Matchmaking ----

s3eBool requestedPlayerAmountIsValid(const s3eIOSGameCenterMatchRequest* request)
{
    if (request->m_MinPlayers < 2) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM, "s3eIOSGameCenterMatchRequest invalid: m_MinPlayers must be >= 2");
        return S3E_FALSE;
    }
    if (request->m_MaxPlayers < request->m_MinPlayers) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM,
                "s3eIOSGameCenterMatchRequest invalid: m_MaxPlayers must be >= m_MinPlayers");
        return S3E_FALSE;
    }
    return S3E_TRUE;
}

s3eResult s3eIOSGameCenterMatchmakerGUI(s3eIOSGameCenterMatchRequest* request,
                                        const s3eIOSGameCenterMatchCallbacks* callbacks)
{
    if (!request || !callbacks) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return S3E_RESULT_ERROR;
    }
    request->m_Hosted = 0;
    return S3E_RESULT_ERROR;  // needs a signed-in player
}

s3eResult s3eIOSGameCenterMatchmakerHostedGUI(s3eIOSGameCenterMatchRequest* request, s3eCallback playersFound)
{
    if (!request || !playersFound) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return S3E_RESULT_ERROR;
    }
    request->m_Hosted = 1;
    return S3E_RESULT_ERROR;
}

s3eResult s3eIOSGameCenterSetInviteHandler(s3eCallback callback)
{
    // Kept for invitations, which this system never receives.
    gcRegister(S3E_IOSGAMECENTER_CALLBACK_INVITE, callback, nullptr);
    return S3E_RESULT_SUCCESS;
}

s3eBool s3eIOSGameCenterInviteAcceptGUI(s3eIOSGameCenterInvite* invite, const s3eIOSGameCenterMatchCallbacks* callbacks)
{
    if (!invite || !callbacks) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM);
        return S3E_TRUE;
    }
    return S3E_FALSE;  // no invitation object exists here
}

s3eResult s3eIOSGameCenterReleaseInvite(s3eIOSGameCenterInvite* invite)
{
    gcError(S3E_IOSGAMECENTER_ERR_PARAM);
    (void)invite;
    return S3E_RESULT_ERROR;
}

s3eResult s3eIOSGameCenterMatchmakerCreateMatch(const s3eIOSGameCenterMatchRequest* request, s3eCallback created,
                                                const s3eIOSGameCenterMatchCallbacks* callbacks)
{
    if (g_gc.matchMaking) {
        gcError(S3E_IOSGAMECENTER_ERR_MATCHMAKING_IN_PROGRESS);
        return S3E_RESULT_ERROR;
    }
    if (!created || !gcCallbacksComplete(callbacks)) {
        gcError(S3E_IOSGAMECENTER_ERR_PARAM, "One or more callback functions were null");
        return S3E_RESULT_ERROR;
    }
    gcRegister(S3E_IOSGAMECENTER_CALLBACK_CREATE_MATCH, created, nullptr);
    g_gc.matchCallbacks = *callbacks;
    if (!request || !gcMakeMatchRequest(request))
        return S3E_RESULT_ERROR;
    g_gc.matchMaking = true;
    // The matchmaker refuses a player who is not signed in; the flag clears once that is told.
    if (s3eCallbacksIsRegistered(kGCDevice, S3E_IOSGAMECENTER_CALLBACK_CREATE_MATCH, nullptr)) {
        const int32 code = S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED;
        s3eCallbacksEnqueue(kGCDevice, S3E_IOSGAMECENTER_CALLBACK_CREATE_MATCH, (void*)&code, sizeof code, nullptr,
                            S3E_TRUE, gcDoneMatchMaking, nullptr);
    }
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eIOSGameCenterMatchmakerFindPlayersForHostedRequest(const s3eIOSGameCenterMatchRequest*, s3eCallback, void*)
{
    return S3E_RESULT_ERROR;  // needs a signed-in player
}

s3eResult s3eIOSGameCenterMatchmakerAddPlayersToMatch(const s3eIOSGameCenterMatchRequest*, s3eCallback, void*)
{
    return S3E_RESULT_ERROR;
}

void s3eIOSGameCenterCancelMatchmaking(void)
{
    gcUnregister(S3E_IOSGAMECENTER_CALLBACK_FIND_PLAYERS);
    gcUnregister(S3E_IOSGAMECENTER_CALLBACK_CREATE_MATCH);
    gcUnregister(S3E_IOSGAMECENTER_CALLBACK_ADD_PLAYERS);
    g_gc.matchMaking = false;
}

s3eResult s3eIOSGameCenterQueryPlayersActivity(s3eCallback callback, int32, void* userData)
{
    if (s3eCallbacksIsRegistered(kGCDevice, S3E_IOSGAMECENTER_CALLBACK_PLAYER_ACTIVITY, nullptr)) {
        if (!callback)
            return s3eCallbacksUnRegister(kGCDevice, S3E_IOSGAMECENTER_CALLBACK_MAX,
                                          S3E_IOSGAMECENTER_CALLBACK_PLAYER_ACTIVITY, nullptr, nullptr);
        gcError(S3E_IOSGAMECENTER_ERR_ALREADY_REG);
        return S3E_RESULT_ERROR;
    }
    gcRegister(S3E_IOSGAMECENTER_CALLBACK_PLAYER_ACTIVITY, callback, userData);
    s3eIOSGameCenterPlayerActivity none{0, S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED};
    gcQueue(S3E_IOSGAMECENTER_CALLBACK_PLAYER_ACTIVITY, &none, sizeof none);
    return S3E_RESULT_SUCCESS;
}

// Every match function needs a signed-in player and a current match; neither exists here.
s3eResult s3eIOSGameCenterMatchDisconnect(void)
{
    return S3E_RESULT_ERROR;
}

int32 s3eIOSGameCenterMatchGetInt(int32)
{
    return -1;
}

int32 s3eIOSGameCenterGetPlayerIDsInMatch(char (*)[S3E_IOSGAMECENTER_STRING_MAX], int32)
{
    return -1;
}

s3eResult s3eIOSGameCenterSendDataToPlayers(const char**, int32, const void*, int32, int32)
{
    return S3E_RESULT_ERROR;
}

s3eResult s3eIOSGameCenterSendData(const s3eIOSGameCenterPlayersList*, const void*, int32, int32)
{
    return S3E_RESULT_ERROR;
}

s3eResult s3eIOSGameCenterSendDataToAllPlayers(const void*, int32, int32)
{
    return S3E_RESULT_ERROR;
}

s3eBool s3eGameCentreVoiceChatIsAllowed(void)
{
    return S3E_FALSE;
}

s3eResult s3eIOSGameCenterSetVoiceChatUpdateHandler(s3eCallback callback)
{
    gcRegister(S3E_IOSGAMECENTER_CALLBACK_VOICE_CHAT_STATE, callback, nullptr);
    return S3E_RESULT_SUCCESS;
}

s3eIOSGameCenterVoiceChat* s3eIOSGameCenterVoiceChatOpenChannel(const char*)
{
    return nullptr;  // needs a signed-in player; a channel is never given
}

s3eResult s3eIOSGameCenterVoiceChatCloseChannel(s3eIOSGameCenterVoiceChat*)
{
    return S3E_RESULT_ERROR;
}

int32 s3eIOSGameCenterVoiceChatGetInt(s3eIOSGameCenterVoiceChat*, int32)
{
    gcError(S3E_IOSGAMECENTER_ERR_PARAM);  // no channel exists
    return 0;
}

s3eResult s3eIOSGameCenterVoiceChatSetInt(s3eIOSGameCenterVoiceChat*, int32, int32)
{
    gcError(S3E_IOSGAMECENTER_ERR_PARAM);
    return S3E_RESULT_ERROR;
}

s3eResult s3eIOSGameCenterVoiceChatSetMute(s3eIOSGameCenterVoiceChat*, const char*, s3eBool)
{
    gcError(S3E_IOSGAMECENTER_ERR_PARAM);
    return S3E_RESULT_ERROR;
}

s3eResult s3eIOSGameCenterVoiceChatMutePlayer(s3eIOSGameCenterVoiceChat*, s3eIOSGameCenterPlayer*, s3eBool)
{
    gcError(S3E_IOSGAMECENTER_ERR_PARAM);
    return S3E_RESULT_ERROR;
}

int32 getSupportedInterfaceOrientations(int32 orientationLock)
{
    switch (orientationLock) {
    case 1:
        return 6;  // portrait and upside down
    case 2:
        return 24;  // both landscapes
    case 3:
        return 2;  // portrait only
    case 4:
        return 8;  // landscape right only
    default:
        return 30;
    }
}

s3eIOSGameCenterError s3eIOSGameCenterGetLastError_internal(const char** text)
{
    if (text)
        *text = g_GCErrorMsg;
    return g_GCError;
}

void s3eIOSGameCenterReset_internal(void)
{
    g_gc = GameCenterState{};
    gcError(S3E_IOSGAMECENTER_ERR_NONE);
}

}  // extern "C"
