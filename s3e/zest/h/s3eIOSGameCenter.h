/* The game-services extension: sign-in of the local player, the local player's properties
   and friends, other players, achievements and leaderboards with their system views, and
   peer-to-peer matchmaking, matches and voice chat.

   Results: actions 0 on success and 1 on failure; integer queries -1 on failure; text
   queries an empty text; object-making functions null. Asynchronous results arrive as
   callbacks (s3eCallback, system data as listed per notification) of the extension's
   callback device S3E_DEVICE_ID_GAME_CENTER, on the main thread in s3eDeviceYield.

   On this system a small local service stands in for the platform's: the system's user
   signs in on the next pump, percentages and scores are kept in the documents folder and
   loaded back, and the service's screens close at once. With the setting
   [S3E] GameServiceLocalPlayer=0 nobody signs in: sign-in answers UNAUTHENTICATED through its
   callback, loads that need no sign-in answer through theirs with that error, and everything
   that needs a signed-in player fails at once, so no caller is left waiting. */
#ifndef S3E_IOS_GAME_CENTER_H
#define S3E_IOS_GAME_CENTER_H

#include "s3eTypes.h"

#define S3E_IOSGAMECENTER_STRING_MAX 256

typedef enum s3eIOSGameCenterError {
    S3E_IOSGAMECENTER_ERR_NONE = 0,
    S3E_IOSGAMECENTER_ERR_PARAM = 1,
    S3E_IOSGAMECENTER_ERR_ALREADY_REG = 3,
    S3E_IOSGAMECENTER_ERR_DEVICE = 6,
    S3E_IOSGAMECENTER_ERR_NO_MATCH = 14,
    S3E_IOSGAMECENTER_ERR_GAME_UNRECOGNISED = 1000,
    S3E_IOSGAMECENTER_ERR_UNAUTHENTICATED = 1001,
    S3E_IOSGAMECENTER_ERR_AUTHENTICATION_IN_PROGRESS = 1002,
    S3E_IOSGAMECENTER_ERR_INVALID_CREDENTIALS = 1003,
    S3E_IOSGAMECENTER_ERR_UNDERAGE = 1004,
    S3E_IOSGAMECENTER_ERR_MATCHMAKING_IN_PROGRESS = 1006,
    S3E_IOSGAMECENTER_ERR_FRIENDS_NOT_LOADED = 1007,
    S3E_IOSGAMECENTER_ERR_COMMUNICATIONS_FAILURE = 1008,
    S3E_IOSGAMECENTER_ERR_CANCELLED = 1009,
    S3E_IOSGAMECENTER_ERR_DENIED = 1010,
    S3E_IOSGAMECENTER_ERR_INVALID_PLAYER = 1011,
    S3E_IOSGAMECENTER_ERR_SCORE_NOT_SET = 1012,
    S3E_IOSGAMECENTER_ERR_PARENTAL_CONTROLS_BLOCKED = 1013,
    S3E_IOSGAMECENTER_ERR_INVALID_MATCH_REQUEST = 1014,
    S3E_IOSGAMECENTER_ERR_GUI_IN_USE = 1015
} s3eIOSGameCenterError;

/* Callback notifications of the extension. */
typedef enum s3eIOSGameCenterCallback {
    S3E_IOSGAMECENTER_CALLBACK_AUTHENTICATION = 0,         /* s3eIOSGameCenterError */
    S3E_IOSGAMECENTER_CALLBACK_LOAD_FRIENDS = 1,           /* s3eIOSGameCenterError */
    S3E_IOSGAMECENTER_CALLBACK_FIND_PLAYERS = 2,           /* s3eIOSGameCenterPlayerIDsInfo */
    S3E_IOSGAMECENTER_CALLBACK_PLAYER_ACTIVITY = 3,        /* s3eIOSGameCenterPlayerActivity */
    S3E_IOSGAMECENTER_CALLBACK_INVITE = 4,                 /* never on this system */
    S3E_IOSGAMECENTER_CALLBACK_CREATE_MATCH = 5,           /* s3eIOSGameCenterError */
    S3E_IOSGAMECENTER_CALLBACK_ADD_PLAYERS = 6,            /* s3eIOSGameCenterError */
    S3E_IOSGAMECENTER_CALLBACK_MATCH_FAILED = 7,           /* s3eIOSGameCenterError */
    S3E_IOSGAMECENTER_CALLBACK_CONNECTION_FAILED = 8,      /* s3eIOSGameCenterPlayerError */
    S3E_IOSGAMECENTER_CALLBACK_PLAYER_STATE = 9,           /* s3eIOSGameCenterPlayerState */
    S3E_IOSGAMECENTER_CALLBACK_RECEIVE_DATA = 10,          /* s3eIOSGameCenterReceivedData */
    S3E_IOSGAMECENTER_CALLBACK_LOAD_PLAYERS = 11,          /* s3eIOSGameCenterLoadedPlayers */
    S3E_IOSGAMECENTER_CALLBACK_LOAD_CATEGORIES = 12,       /* s3eIOSGameCenterLoadedCategories */
    S3E_IOSGAMECENTER_CALLBACK_LOAD_SCORES = 13,           /* s3eIOSGameCenterLoadScoresResult */
    S3E_IOSGAMECENTER_CALLBACK_REPORT_SCORE = 14,          /* s3eIOSGameCenterError */
    S3E_IOSGAMECENTER_CALLBACK_LOAD_ACHIEVEMENTS = 15,     /* s3eIOSGameCenterAchievementList */
    S3E_IOSGAMECENTER_CALLBACK_LOAD_ACHIEVEMENT_INFO = 16, /* s3eIOSGameCenterAchievementInfoList */
    S3E_IOSGAMECENTER_CALLBACK_REPORT_ACHIEVEMENTS = 17,   /* s3eIOSGameCenterError */
    S3E_IOSGAMECENTER_CALLBACK_VOICE_CHAT_STATE = 18,      /* s3eIOSGameCenterPlayerState */
    S3E_IOSGAMECENTER_CALLBACK_MAX = 19
} s3eIOSGameCenterCallback;

/* Local player properties. */
#define S3E_IOSGAMECENTER_LOCAL_PLAYER_IS_AUTHENTICATED 0
#define S3E_IOSGAMECENTER_LOCAL_PLAYER_ID 1
#define S3E_IOSGAMECENTER_LOCAL_PLAYER_ALIAS 2
#define S3E_IOSGAMECENTER_LOCAL_PLAYER_IS_UNDERAGE 3
#define S3E_IOSGAMECENTER_LOCAL_PLAYER_FRIENDS_LOADED 4
/* Player properties. */
#define S3E_IOSGAMECENTER_PLAYER_ID 0
#define S3E_IOSGAMECENTER_PLAYER_ALIAS 1
#define S3E_IOSGAMECENTER_PLAYER_IS_FRIEND 2
#define S3E_IOSGAMECENTER_PLAYER_DISPLAY_NAME 3
/* Leaderboard properties. */
#define S3E_IOSGAMECENTER_LEADERBOARD_CATEGORY 0
#define S3E_IOSGAMECENTER_LEADERBOARD_PLAYER_SCOPE 1
#define S3E_IOSGAMECENTER_LEADERBOARD_RANGE_START 2
#define S3E_IOSGAMECENTER_LEADERBOARD_RANGE_SIZE 3
#define S3E_IOSGAMECENTER_LEADERBOARD_TIME_SCOPE 4
#define S3E_IOSGAMECENTER_LEADERBOARD_TITLE 5

typedef enum s3eIOSGameCenterTimeScope {
    S3E_IOSGAMECENTER_TIME_SCOPE_TODAY = 0,
    S3E_IOSGAMECENTER_TIME_SCOPE_WEEK = 1,
    S3E_IOSGAMECENTER_TIME_SCOPE_ALL_TIME = 2
} s3eIOSGameCenterTimeScope;

typedef struct s3eIOSGameCenterPlayerIDsInfo {
    int32 m_PlayerCount;
    char (*m_PlayerIDs)[S3E_IOSGAMECENTER_STRING_MAX];
    int32 m_Error;
} s3eIOSGameCenterPlayerIDsInfo;

typedef struct s3eIOSGameCenterPlayerActivity {
    int32 m_Activity;
    int32 m_Error;
} s3eIOSGameCenterPlayerActivity;

typedef struct s3eIOSGameCenterPlayerError {
    char m_PlayerID[S3E_IOSGAMECENTER_STRING_MAX];
    int32 m_Error;
} s3eIOSGameCenterPlayerError;

typedef struct s3eIOSGameCenterPlayerState {
    char m_PlayerID[S3E_IOSGAMECENTER_STRING_MAX];
    int32 m_State;
} s3eIOSGameCenterPlayerState;

typedef struct s3eIOSGameCenterReceivedData {
    char m_PlayerID[S3E_IOSGAMECENTER_STRING_MAX];
    int32 m_DataSize;
    const void* m_Data;
} s3eIOSGameCenterReceivedData;

/* A game-service player object. */
typedef struct s3eIOSGameCenterPlayer s3eIOSGameCenterPlayer;

typedef struct s3eIOSGameCenterLoadedPlayers {
    int32 m_PlayerCount;
    s3eIOSGameCenterPlayer** m_Players; /* each retained for the receiver */
    int32 m_Error;
} s3eIOSGameCenterLoadedPlayers;

typedef struct s3eIOSGameCenterPlayersList {
    int32 m_PlayerCount;
    s3eIOSGameCenterPlayer** m_Players;
} s3eIOSGameCenterPlayersList;

typedef struct s3eIOSGameCenterLoadedCategories {
    int32 m_CategoriesCount;
    char** m_Categories;
    char** m_CategoryTitles;
    int32 m_Error;
} s3eIOSGameCenterLoadedCategories;

typedef struct s3eIOSGameCenterScore {
    char m_PlayerID[S3E_IOSGAMECENTER_STRING_MAX];
    char m_Category[S3E_IOSGAMECENTER_STRING_MAX];
    int64 m_Date;
    int64 m_Value;
    char m_FormattedValue[S3E_IOSGAMECENTER_STRING_MAX];
    int32 m_Rank;
} s3eIOSGameCenterScore;

typedef struct s3eIOSGameCenterLoadScoresResult {
    int32 m_ScoreCount;
    s3eIOSGameCenterScore* m_Scores;
    void* m_Reserved;
    int32 m_Error;
} s3eIOSGameCenterLoadScoresResult;

typedef struct s3eIOSGameCenterAchievement {
    char m_Identifier[S3E_IOSGAMECENTER_STRING_MAX];
    int32 m_PercentComplete;
    uint8 m_ShowsCompletionBanner;
} s3eIOSGameCenterAchievement;

typedef struct s3eIOSGameCenterAchievementList {
    s3eIOSGameCenterAchievement* m_Achievements;
    int32 m_AchievementCount;
    int32 m_Error;
} s3eIOSGameCenterAchievementList;

typedef struct s3eIOSGameCenterAchievementInfo {
    char m_Identifier[S3E_IOSGAMECENTER_STRING_MAX];
    char m_Title[S3E_IOSGAMECENTER_STRING_MAX];
    char m_AchievedDescription[S3E_IOSGAMECENTER_STRING_MAX];
    char m_UnachievedDescription[S3E_IOSGAMECENTER_STRING_MAX];
    int32 m_MaximumPoints;
} s3eIOSGameCenterAchievementInfo;

typedef struct s3eIOSGameCenterAchievementInfoList {
    s3eIOSGameCenterAchievementInfo* m_Infos;
    int32 m_InfoCount;
    int32 m_Error;
} s3eIOSGameCenterAchievementInfoList;

typedef struct s3eIOSGameCenterLeaderboard s3eIOSGameCenterLeaderboard;

/* ---- Matchmaking ---- */

typedef struct s3eIOSGameCenterMatchRequest {
    uint8 m_Hosted; /* set by the matchmaking-view functions themselves */
    int32 m_MaxPlayers;
    int32 m_MinPlayers;  /* at least 2, not above m_MaxPlayers */
    int32 m_PlayerGroup; /* 0: none */
    uint8 m_UsePlayerAttributes;
    uint32 m_PlayerAttributes;
    const char** m_PlayersToInviteIDs;
    s3eIOSGameCenterPlayer** m_PlayersToInvite; /* at most one of the two arrays */
    int32 m_NumPlayersToInvite;
} s3eIOSGameCenterMatchRequest;

typedef struct s3eIOSGameCenterMatchCallbacks {
    s3eCallback m_FailedCB;            /* notification 7 */
    s3eCallback m_ConnectionFailureCB; /* 8 */
    s3eCallback m_PlayerStateChangeCB; /* 9 */
    s3eCallback m_ReceiveDataCB;       /* 10 */
} s3eIOSGameCenterMatchCallbacks;

typedef struct s3eIOSGameCenterInvite s3eIOSGameCenterInvite;
typedef struct s3eIOSGameCenterVoiceChat s3eIOSGameCenterVoiceChat;

#define S3E_IOSGAMECENTER_MATCH_EXPECTED_PLAYERS 0
#define S3E_IOSGAMECENTER_VOICE_CHAT_START 0
#define S3E_IOSGAMECENTER_VOICE_CHAT_ACTIVE 1
#define S3E_IOSGAMECENTER_VOICE_CHAT_VOLUME 2
/* Send modes: 1 unreliable, anything else reliable. */
#define S3E_IOSGAMECENTER_MATCH_SEND_UNRELIABLE 1

S3E_BEGIN_C_DECL

s3eBool s3eIOSGameCenterAvailable(void);
s3eResult s3eIOSGameCenterInit(void);
void s3eIOSGameCenterTerminate(void);
s3eBool isGameCenterAvailable(void);

s3eResult s3eIOSGameCenterAuthenticate(s3eCallback callback, void* userData, s3eBool reuseCallback);
int32 s3eIOSGameCenterGetInt(int32 property);
const char* s3eIOSGameCenterGetString(int32 property);

s3eResult s3eIOSGameCenterLoadFriends(s3eCallback callback, void* userData);
int32 s3eIOSGameCenterGetFriendIDs(char (*friendIDs)[S3E_IOSGAMECENTER_STRING_MAX], int32 count);

s3eResult s3eIOSGameCenterGetPlayers(const char** playerIDs, int32 count, s3eCallback callback);
void s3eIOSGameCenterReleasePlayers(s3eIOSGameCenterPlayer** players, int32 count);
const char* s3eIOSGameCenterPlayerGetString(s3eIOSGameCenterPlayer* player, int32 property);
int32 s3eIOSGameCenterPlayerGetInt(s3eIOSGameCenterPlayer* player, int32 property);

s3eResult s3eIOSGameCenterAchievementsShowGUI(void);
s3eResult s3eIOSGameCenterLoadAchievements(s3eCallback callback);
s3eResult s3eIOSGameCenterLoadAchievementInfo(s3eCallback callback);
s3eResult s3eIOSGameCenterReportAchievement(const char* identifier, int32 percentComplete, s3eCallback callback);
s3eResult s3eIOSGameCenterReportAchievements(const s3eIOSGameCenterAchievementList* list, s3eCallback callback);
s3eResult s3eIOSGameCenterAchievementsReset(void);

s3eResult s3eIOSGameCenterLeaderboardShowGUI(const char* category, s3eIOSGameCenterTimeScope timeScope);
s3eResult s3eIOSGameCenterLeaderboardLoadCategories(s3eCallback callback);
s3eIOSGameCenterLeaderboard* s3eIOSGameCenterCreateLeaderboard(const char** playerIDs, int32 count);
s3eIOSGameCenterLeaderboard* s3eIOSGameCenterCreateLeaderboardWithPlayers(const s3eIOSGameCenterPlayersList* players);
int32 s3eIOSGameCenterLeaderboardGetInt(s3eIOSGameCenterLeaderboard* leaderboard, int32 property);
s3eResult s3eIOSGameCenterLeaderboardSetInt(s3eIOSGameCenterLeaderboard* leaderboard, int32 property, int32 value);
const char* s3eIOSGameCenterLeaderboardGetString(s3eIOSGameCenterLeaderboard* leaderboard, int32 property);
s3eResult s3eIOSGameCenterLeaderboardSetString(s3eIOSGameCenterLeaderboard* leaderboard, int32 property,
                                               const char* value);
s3eResult s3eIOSGameCenterLeaderboardLoadScores(s3eIOSGameCenterLeaderboard* leaderboard, s3eCallback callback);
s3eResult s3eIOSGameCenterLeaderboardRelease(s3eIOSGameCenterLeaderboard* leaderboard);
s3eResult s3eIOSGameCenterReportScore(int64 score, const char* category, s3eCallback callback);

/* Matchmaking, matches and voice chat. */
s3eResult s3eIOSGameCenterMatchmakerGUI(s3eIOSGameCenterMatchRequest* request,
                                        const s3eIOSGameCenterMatchCallbacks* callbacks);
s3eResult s3eIOSGameCenterMatchmakerHostedGUI(s3eIOSGameCenterMatchRequest* request, s3eCallback playersFound);
s3eResult s3eIOSGameCenterSetInviteHandler(s3eCallback callback);
s3eBool s3eIOSGameCenterInviteAcceptGUI(s3eIOSGameCenterInvite* invite,
                                        const s3eIOSGameCenterMatchCallbacks* callbacks);
s3eResult s3eIOSGameCenterReleaseInvite(s3eIOSGameCenterInvite* invite);
s3eResult s3eIOSGameCenterMatchmakerCreateMatch(const s3eIOSGameCenterMatchRequest* request, s3eCallback created,
                                                const s3eIOSGameCenterMatchCallbacks* callbacks);
s3eResult s3eIOSGameCenterMatchmakerFindPlayersForHostedRequest(const s3eIOSGameCenterMatchRequest* request,
                                                                s3eCallback callback, void* userData);
s3eResult s3eIOSGameCenterMatchmakerAddPlayersToMatch(const s3eIOSGameCenterMatchRequest* request, s3eCallback callback,
                                                      void* userData);
void s3eIOSGameCenterCancelMatchmaking(void);
s3eResult s3eIOSGameCenterQueryPlayersActivity(s3eCallback callback, int32 playerGroup, void* userData);
s3eResult s3eIOSGameCenterMatchDisconnect(void);
int32 s3eIOSGameCenterMatchGetInt(int32 property);
int32 s3eIOSGameCenterGetPlayerIDsInMatch(char (*playerIDs)[S3E_IOSGAMECENTER_STRING_MAX], int32 count);
s3eResult s3eIOSGameCenterSendDataToPlayers(const char** playerIDs, int32 count, const void* data, int32 size,
                                            int32 mode);
s3eResult s3eIOSGameCenterSendData(const s3eIOSGameCenterPlayersList* players, const void* data, int32 size,
                                   int32 mode);
s3eResult s3eIOSGameCenterSendDataToAllPlayers(const void* data, int32 size, int32 mode);
s3eBool s3eGameCentreVoiceChatIsAllowed(void);
s3eResult s3eIOSGameCenterSetVoiceChatUpdateHandler(s3eCallback callback);
s3eIOSGameCenterVoiceChat* s3eIOSGameCenterVoiceChatOpenChannel(const char* name);
s3eResult s3eIOSGameCenterVoiceChatCloseChannel(s3eIOSGameCenterVoiceChat* channel);
int32 s3eIOSGameCenterVoiceChatGetInt(s3eIOSGameCenterVoiceChat* channel, int32 property);
s3eResult s3eIOSGameCenterVoiceChatSetInt(s3eIOSGameCenterVoiceChat* channel, int32 property, int32 value);
s3eResult s3eIOSGameCenterVoiceChatSetMute(s3eIOSGameCenterVoiceChat* channel, const char* playerID, s3eBool mute);
s3eResult s3eIOSGameCenterVoiceChatMutePlayer(s3eIOSGameCenterVoiceChat* channel, s3eIOSGameCenterPlayer* player,
                                              s3eBool mute);

/* ---- Inside the extension ---- */

/* The service's error code mapped to the extension's. */
s3eIOSGameCenterError s3eIOSGameCenterMapError_internal(int32 serviceCode);
/* The player-number rule of match requests (error 1 with its text when broken). */
s3eBool requestedPlayerAmountIsValid(const s3eIOSGameCenterMatchRequest* request);
/* Orientation mask of the extension's views for a display orientation lock. */
int32 getSupportedInterfaceOrientations(int32 orientationLock);
/* The last error and its text (g_GCError, g_GCErrorMsg), and a fresh start for tests. */
s3eIOSGameCenterError s3eIOSGameCenterGetLastError_internal(const char** text);
void s3eIOSGameCenterReset_internal(void);
/* Turns the local player on or off whatever the setting says (off also signs it out). */
void s3eIOSGameCenterSetLocalPlayer_internal(s3eBool on);
/* Reads the local service's kept file: false when a line was damaged (and left out). */
s3eBool s3eIOSGameCenterReadStore_internal(const char* data, int32 size);
/* Whether the service has screens of its own (achievements, leaderboards) to show; the
   local stand-in has none, so its screens return at once. */
s3eBool s3eIOSGameCenterHasScreens_internal(void);

S3E_END_C_DECL

#endif
