// The framework's game object: the one dispatcher of the gesture engine, the owner of the
// popup overlay and of the framework's notices.
#ifndef TEV_GAME_H
#define TEV_GAME_H

#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnFastDelegate.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnTimer.h"
#include "TEV/TEVAnalytics.h"
#include "TEV/TEVAnalyticsTool.h"
#include "TEV/TEVGameSocialServices.h"
#include "TEV/TEVProfile.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Kiln {
class BaseEvent;
class ConfigSequence;
class HttpRequest;
class SavedFilesUploader;
class LoginResult;
class Config;
class ConfigMapping;
class OnlineAccount;
}  // namespace Kiln

namespace TEV {

class Component;
class ConsoleData;
class EventSession;
class NetChatMessage;
struct OnlineSessionDescription;
class PopupScene;
class PuppetMasterMsg;
class RemoveFirebaseCloudMessagingTokenResponseMessage;
class ReconnectScene;
struct ReconnectSceneSetting;
class StringManager;
class NetChatMessage;
class Achievements;

// The platform's notification and review callbacks; each gets the game as its user data.
struct FirebaseCallbacks {
    static int32_t firebaseTokenChanged(void* systemData, void* userData);
    // systemData: the notification's metadata as a C text, or null.
    static int32_t firebaseNotificationReceived(void* systemData, void* userData);
    static int32_t firebaseNotificationLaunch(void* systemData, void* userData);
};
struct InAppReviewCallbacks {
    // systemData: set when the prompt was shown.
    static int32_t inAppReviewRequestResult(void* systemData, void* userData);
};

class Game : public Kiln::BaseGame, public Kiln::GestureDispatcher {
public:
    Game();
    ~Game() override;

    // The resources of popups are loaded into this group.
    static const Kiln::ResourceGroup RG_POPUP;

    // Makes the popup scene and the label size cache before the engine's start-up; the
    // destructor drops them.
    void init() override;
    // The game's first screen, once init is through; the framework has none.
    virtual void StartFirstScene() {}

    // The platform's callbacks. A new token goes to the server; the framework does nothing
    // with the others.
    virtual void OnFirebaseRegistered() { SendFirebaseTokenToServer(); }
    virtual void OnReceivePushNotification(Kiln::String) {}
    virtual void OnLaunchThroughNotification(Kiln::String) {}
    virtual void OnInAppReviewRequestResultCallback(bool) {}
    // Asks the platform for its rating prompt; the answer comes through the callback above.
    virtual void TryShowInAppReview();

    // Every scene change returns the frame rate to the default. While the event session
    // replays without animations the new scene takes over at once, else at the next update.
    void changeScene(const Kiln::RefCountedPtr<Kiln::BaseScene>& scene) override;
    // Makes the session a full load prepared the current one at once; nothing without one.
    virtual void ActiveNewSession();
    bool IsNewSessionPrepared() const { return preparedSession.Get() != nullptr; }
    bool IsTakingUpSession(const Kiln::SessionId& id) const override;

    // Asks the scenes from the top down; the first that names an accepter decides. When
    // none does, every eligible scene hears of the uncaught gesture.
    Kiln::GestureAccepter* GetGestureAccepter(float x, float y, const char* className) override;
    // Hands the event to the scene in which the accepter was found.
    bool ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event) override;

    Kiln::String GetApplicationIdentifier() override { return Kiln::String("TEV"); }
    // The store the build was made for (a Kiln::StoreName); the framework names none of them.
    virtual int GetStore() const { return 7; }
    // The game's own lines for crash and bug reports; none in the framework.
    virtual Kiln::String CreateBugReportData() { return Kiln::String(); }
    // The crash-report scene over the current one, with the saved files its Delete removes;
    // nothing without a report uploader.
    virtual void ShowCrashReportScene(const std::vector<Kiln::String>& files);
    // The report uploader, made on first use from the engine configuration's "crashReport"
    // mapping ("url", "gameID"); null without it.
    Kiln::SavedFilesUploader* GetSavedFilesUploader();
    // The developer's download-and-unpack scene over the others; only in debug mode.
    // Whether it was shown.
    bool ShowDownloadAndUnpackScene(const Kiln::String& address);
    const std::vector<Kiln::String>& GetCrashReportFiles() const { return crashReportFiles; }
    // The server's messages to the game: the puppet-master choice here, the rest to the engine.
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;
    // To the running event session; while load data waits, kept in that data for the
    // session the data builds (once, and only for the data's own session).
    bool ProcessPuppetMasterMsg(const PuppetMasterMsg& message);

    // Push notifications. The device's token goes to the server for the online users of the
    // local profiles that have none; an upload older than seven days, another token, a user
    // without it or (when asked) another language renews it for those that have it. Nothing
    // is sent without a token or without a user. Whether it was sent.
    static constexpr int64_t kPushTokenRenewalMs = 604800000;
    // A token equal to this one counts as none.
    static const char* const BLACKLISTED_TOKEN;
    // The platform's current token; empty while it has none.
    static Kiln::String GetFirebaseToken();
    static bool IsFirebaseTokenValid(const Kiln::String& token);
    bool SendUpdateFirebaseCloudMessagingToken(bool compareLanguage);
    // After every connection: the platform's token, renewed also for another language.
    void SendFirebaseTokenToServer();
    // Takes the uploaded token off the profile's online user; false when the profile has no
    // account or no token uploaded, and then nothing is sent.
    bool DoSendRemoveFirebaseCloudMessagingToken(Profile* profile);
    // The server holds the token for the users in that language: their profiles have it, and
    // the list keeps the token, its time and language.
    virtual void OnFirebaseTokenUpdateResponse(const std::set<int32_t>& users, const Kiln::String& token,
                                               const Kiln::String& language);
    // The token left the user's profile when the server removed it; with the device's last
    // registration gone the stored token, its time and language are forgotten too.
    virtual void OnFirebaseTokenRemovalResponse(bool success, int32_t userId, const Kiln::String& token);

    // Applies the queued events of the current event session.
    void ProcessEvents(float ms) override;
    // The current event session left its loading mode: a friends scene on the stack takes
    // input again.
    virtual void OnSessionLoadingFinished();
    // The loading scene stays while the event session replays without animations.
    bool IsAbleToHideLoadingScene() override;
    virtual bool IsAbleToReloadSession() { return true; }

    // The local player profiles; may be null.
    Ptr<Profiles> GetProfiles() const { return profiles; }
    void SetProfiles(Ptr<Profiles> list) { profiles = list; }
    // The active profile leaves the online service: the server connection closes, and a
    // profile not linked to its account forgets the account (the list is saved).
    void LogoutOnline();
    // The active profile plays offline from now on (the list is saved); the connection closes.
    void GoOffline();
    // The profiles' active profile; null without profiles.
    virtual Ptr<Profile> GetActiveProfile() const;
    // Null without an active profile or when it plays offline.
    Ptr<Kiln::OnlineAccount> GetActiveProfileOnlineAccount() const;
    // The developer console switches profiles through this; the framework makes the
    // profile active.
    virtual void DebugChangeProfile(Profile& profile);
    // A new active profile: its achievements' progress replaces the last one's, goes to the
    // platform game services, and is kept in step with the server for a linked profile.
    virtual void OnProfileChanged(const Ptr<Profile>& profile);

    // The platform game services the game added.
    GameSocialServices& GetGameSocialServices() { return socialServices; }
    // The phone platform's player becomes the active account's: its id is copied into the
    // account and, while the player is signed in, the server is told of the link
    // ("connect_gamecenter") and the account keeps it. Nothing without an active profile
    // with an account, or offline.
    void RecordGameCenterOnline();
    // Asks the account service which online accounts belong to the platforms' signed-in
    // players (one request at a time); the answer, a JSON array, goes to
    // ProcessConnectedAccounts. Nothing without a signed-in platform player or without the
    // account service's host (the setting ACCOUNT_SERVICE_HOST_SETTING; https only).
    static const char* const HTTP_API_CONNECTED_ACCOUNTS;
    static const char* const ACCOUNT_SERVICE_HOST_SETTING;
    virtual void CheckForConnectedAccounts();
    // The game's use of the accounts; nothing in the framework.
    virtual void ProcessConnectedAccounts(Kiln::ConfigSequence*) {}
    // The connected-accounts request's completion; other requests are not this one's.
    void OnHTTPResponse(Kiln::HttpRequest* request, void* userData);
    bool IsCheckingConnectedAccounts() const { return connectedAccountsRequest.Get() != nullptr; }
    // The platform game services' link recorded as the phone platform's.
    void RecordGameServices() { RecordGameCenterOnline(); }
    // The active profile's gender; 0 without an active profile.
    int GetActiveGender() const;
    // Every successful login: the profiles are kept.
    virtual void UpdateAccountAfterLogin(Profile& profile, const Kiln::LoginResult& result);
    virtual void OnOnlineAccountUpdate(Kiln::OnlineAccount*) {}
    // The "Achievements" provider, or null.
    Achievements* GetAchievements() const;
    void ResetAchievements();
    // The bug report's text (with empty description and e-mail) on the system clipboard.
    void CopyBugReportToClipboard();

    // The developer console over the game, following the debug-mode flag.
    void DrawImGui() override;
    // Also while the console is shown, or debug mode has changed and the console is yet to
    // follow, or the scenes' outlines are drawn.
    bool WantsImGuiFrame() const override;
    // Made on first use; kept until the game goes.
    ConsoleData* GetConsoleData();
    // The application goes to the background: a push load ends, the crash marker goes, the
    // analytics session pauses and the console's tab file is kept (the application may be
    // killed there).
    void OnPauseMethod() override;
    // Back from the background: the crash marker is set again and the analytics session
    // resumes.
    void OnResumeMethod() override;
    // The application ends: the crash marker goes and the analytics session ends.
    void OnExitMethod() override;
    // The reconnect scene, when shown, leaves the stack at once.
    virtual void QuitGame();
    // The crash marker exists exactly while the application runs in the foreground, so one
    // found at start means the previous run ended without a pause or an orderly exit.
    static const char* const CRASH_CHECK_FILE;
    virtual void CrashCheckSetRunning();
    virtual void CrashCheckSetExited();
    // Whether the marker is there; when it is, the previous run counts as crashed.
    bool CrashCheckDidCrashed();
    // Set by init when the previous run left its marker behind.
    bool DidCrashBefore() const { return crashedBefore; }
    // The analytics sessions, through the facade once init made it.
    virtual void StartAnalyticsSession(bool resumed);
    virtual void EndAnalyticsSession(bool paused);
    // The analytics facade; null before init.
    IAnalytics* GetAnalytics() const { return analytics.get(); }
    // The analytics store, made with the game.
    AnalyticsTool& GetAnalyticsTool() { return analyticsTool; }
    // Makes the facade over the store and opens the first session; run by init.
    void InitAnalytics();
    // The login server of the active profile's online account, else the selected one's; 0
    // is the production server.
    int GetActiveLoginServerIndex() const;

    // Keys go to the UI manager (Tab, the focused input box) before the engine sees them.
    int ProcessKeyEvent(s3eKeyboardEvent* event) override;
    bool CloseVirtualKeyboard() override;
    void OnKeyboardHeightChanged(float height) override;

    // Runs the per-frame callbacks and steps the UI manager with the frame time
    // (milliseconds), then the engine's update; while an event session has a current state,
    // the engine's time runs at that state's time factor.
    bool update(float ms) override;

    // Deletes the player's data on the writable drive (profiles, analytics, options, the
    // features and first-start marks) and ends the program after this frame.
    void ClearDataRam();

    // 0.7 on screens wider than 2000 pixels and notched phones, else 1.
    virtual float GetUIScaling();

    // Popups. The popup scene is made on first use and stays on the stack above every scene.
    void CreatePopupScene();
    PopupScene* GetPopupScene() const { return popupScene.Get(); }
    // Hands the panel to the popup scene's queue.
    virtual void ShowPopup(Ptr<Component> panel, int time, const Kiln::String& sound, Kiln::Config* config);
    // A 1200 x 250 panel at the top of the screen with the text (rich-text markup: outside
    // text in it must be escaped) and an optional icon at the left, then ShowPopup.
    void CreateAndShowPopup(const Kiln::String& text, const Kiln::String& background, const Kiln::String& icon,
                            int time, const Kiln::String& sound, bool ninePatch, const Kiln::String& font, int fontSize,
                            Kiln::Config* config);
    // The framework's notices, in English unless the game's "lobbyStrings" table is there.
    // Logins, session names and reasons are shown as typed.
    virtual void CreateAndShowRescueMissionAvailablePopup();
    virtual void CreateAndShowTurnStartPopup(const Kiln::String& sessionName, int sessionId);
    virtual void CreateAndShowFriendReqPopup(const Kiln::String& login);
    virtual void CreateAndShowRemoveFriendPopup(const Kiln::String& login);
    virtual void CreateAndShowIgnoreUserPopup(const Kiln::String& login);
    virtual void CreateAndShowUnignoreUserPopup(const Kiln::String& login);
    void CreateAndShowWrongVersionPopup() override;
    virtual void CreateAndShowConnectionFailedPopup(const Kiln::String& reason);
    virtual void CreateAndShowLiveJoinPopup(const Kiln::String& login, const Kiln::String& sessionName, bool flag);
    virtual void CreateAndShowliveFullPopup(const Kiln::String& login, const Kiln::String& sessionName, bool flag);
    virtual void CreateAndShowLiveStartedPopup(const Kiln::String& sessionName, int sessionId);
    // A backup the server sent unasked replaced the named profile; its old files were kept.
    void CreateAndShowProfileKeptPopup(const Kiln::String& profileName);
    // Hooks the game fills: a notice of its own, a hint (done is called when it closes; true
    // only when the hint's window was shown), a player's profile, the application's store page.
    virtual void ShowPopupNotification(const Kiln::String&, int) {}
    virtual bool ShowHintWindow(const Kiln::String&, const fastdelegate::FastDelegate0<void>&) { return false; }
    virtual void ShowProfileWindow(int) {}
    virtual void OpenAppStore() {}
    // The application store's page of the application with that identifier: on a phone the
    // store's own link, its web page when that cannot be opened; on the desktop the web page in
    // the browser. The links are the "appStore" settings of the engine configuration; without
    // them nothing opens.
    void OpenAppStore(const Kiln::String& identifier);
    // A popup was tapped or went away; the game reacts.
    virtual void OnPopupTapped(Kiln::Config*) {}
    virtual void OnPopupHidden(Kiln::Config*) {}
    // The popup scene's events reach OnPopupTapped and OnPopupHidden.
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider) override;

    // Per-frame callbacks, called in the order they were added at the start of every update.
    // One per owner: adding again replaces the callback in its place.
    using UpdateCallback = std::function<void(float ms)>;
    void AddUpdateCallback(const void* owner, UpdateCallback callback);
    void RemoveUpdateCallback(const void* owner);
    bool HasUpdateCallback(const void* owner) const;

    // Saved games. The game makes the session a saved game replays into; the framework has none.
    virtual Ptr<EventSession> CreateSessionFromFile(const Kiln::String& path);
    // The saved game of that name replayed into a new session, which becomes the current one;
    // null when the game makes none. A save cut inside its last record loads every complete
    // record, with a notice that the last move was lost. A save that is missing, of a newer
    // version or not this game's is refused with a notice before anything is released: the
    // running game goes on.
    virtual EventSession* LoadGameFromFile(const Kiln::String& path);
    // The same, keeping only the events 0 to count.
    void LoadGameFromFileWithEventsCnt(const Kiln::String& path, int count);
    // Online sessions. The server's load data waits here until the next frame (null clears it).
    void SetLoadDataConfig(Ptr<Kiln::ConfigMapping> data);
    Kiln::ConfigMapping* GetLoadDataConfig() const { return pendingLoadData.Get(); }
    // The answer to a load-session request; its "data" becomes the pending load data.
    bool OnSessionResponse(Kiln::ConfigMapping* answer) override;
    void OnLoadSessionRequestSend(const Kiln::SessionId& id) override;
    // The server has the message: the achievements learn it.
    void OnNetMessageAck(unsigned messageId) override;
    // The running event session waits for its reload and its saver holds immediate events back.
    void StartWaitingForSessionLoad();
    bool IsWaitingForSessionLoad() const { return waitingForSessionLoad; }
    // A load asked for that will not come (refused, timed out): the session being played
    // takes its events again and the connection scene goes.
    void CancelWaitingForSessionLoad();
    // Once per frame: a reload of the running session or a full load of the pending data.
    void ProcessSavedSessionLoadingData();
    // Replaces the running session by a new online one made from the data.
    void ProcessLoadSession(Kiln::ConfigMapping* data);
    // The recorded events, those still queued, then the data's events after the last one taken.
    std::vector<Ptr<Kiln::BaseEvent>> CreateListOfServerEvents();
    // Behind loaded events not yet replayed, so that nothing is applied out of order.
    void ProcessEventFromNetwork(Ptr<Kiln::BaseEvent> event) override;
    // Takes the next pending load data instead of the normal processing, once.
    using LoadDataHandler = std::function<void(Ptr<Kiln::ConfigMapping>)>;
    void SetLoadDataHandler(LoadDataHandler handler) { loadDataHandler = std::move(handler); }
    const std::vector<Ptr<Kiln::BaseEvent>>& GetServerEvents() const { return serverEvents; }
    // The session to ask the server for after a (re)connection: the one a push asked for,
    // else the running online session; none (-1) when not allowed or there is neither.
    virtual Kiln::SessionId GetCurrentSessionIDAfterLogin(bool allowed);
    bool IsLoadingByPush() const { return loadingByPush; }
    int32_t GetPushSessionId() const { return pushSessionId; }
    // A push notification named the session: it is asked for now when connected, else after
    // the next login. Nothing while a load is awaited, for the running session, or for a
    // profile without an online account.
    void LoadSessionFromPush(int32_t id);
    // A live session this user plays in (not as its host) has started: its notice, then,
    // with auto-load on, the session is asked for a few seconds later. Nothing while such
    // a start is already scheduled.
    void ProcessLiveSessionStarted(const Kiln::String& sessionName, int32_t id);
    // The live-start timer's end: the session is asked for unless the user is in it already.
    void LoadJustStartedLiveSession();
    void SetAutoLoadLiveSession(bool on) { autoLoadLiveSession = on; }
    bool IsLiveStartScheduled() const { return liveStartTimer.running; }
    int32_t GetJustStartedLiveSessionId() const { return justStartedLiveSessionId; }
    static constexpr float kLiveStartDelayMs = 5000.0f;
    // Hooks and factories for the game; the framework's do nothing and make nothing.
    virtual void OnSessionLoadingStarted() {}
    virtual void OnSessionLoadError(int /*sessionId*/, const Kiln::String& /*error*/) {}
    virtual void StartLoadedSession(EventSession*) {}
    virtual void SetThisPlayerPuppetMaster() {}
    virtual void SessionIsLoadingByPush(int32_t /*sessionId*/) {}
    virtual void SessionLoadingByPushCanceled() {}
    virtual Ptr<EventSession> CreateOnlineSession(const OnlineSessionDescription& description);
    virtual bool CreateEveSession(Kiln::ConfigMapping*) { return false; }

    // The connection scene: a reconnect scene above the others while the connection or a
    // session load is awaited (both marks block input unless the input block is off).
    // Nothing while disabled. A scene already shown takes only the first mark.
    void ShowConnectionScene(bool waitingForEvent, bool waitingForSessionLoad);
    // Removes it, unless onlyWhenNotWaiting is set and it still waits for an event.
    void HideConnectionScene(bool onlyWhenNotWaiting);
    ReconnectScene* GetReconnectScene() const { return reconnectScene.Get(); }
    // Copied into every reconnect scene made afterwards.
    ReconnectSceneSetting& GetReconnectSetting() { return *reconnectSetting; }
    void SetReconnectInputBlock(bool on) { reconnectInputBlock = on; }
    void SetConnectionSceneEnabled(bool on) { connectionSceneEnabled = on; }
    bool IsConnectionSceneEnabled() const { return connectionSceneEnabled; }
    // The socket to the game server is open: the providers fed by server messages take the
    // connection's account (and ask for their data anew).
    virtual void OnRawConnectionEstablished();
    // The game-server connection was lost: a push load and the wait for a session end, the
    // online session's puppet master steps down, the reconnect scene shows its information,
    // and the providers and scenes (bottom to top) hear of it.
    virtual void OnConnectionLost();
    // The server confirmed the connection: the providers and scenes (bottom to top) hear of it,
    // then the session to go on with is asked for (or the client's session closed).
    virtual void OnConnectionEstablished();
    void ProcessServerConnectionEstablished() override;
    // The more-games provider asks for a newer list; nothing without the provider.
    void MoreGamesUpdateCheck();
    // The more-games list asked, files still awaited asked again, the lobby's online state
    // told; the result is the session to load (a push's, else the running online one), -1
    // for none.
    virtual Kiln::SessionId HandleServerConnectedActions();
    // Tells the server where the client is ("set_client_online_state"): 0 in the lobby, 1 in
    // a game session. The data is not sent.
    virtual void SendClientOnlineState(int state, Kiln::ConfigMapping* data);
    // The player leaves a running session for good ("user_dropped_game"); the message is kept
    // to be sent again after a reconnection, so a drop is not lost with the connection.
    virtual void SendDroppSession(const Kiln::SessionId& sessionId, int userId);
    // Moves the player to another seat of an open session, or out of the seats with -1
    // ("move_to_slot").
    virtual void SendMoveToSlot(const Kiln::SessionId& sessionId, int userId, int slotId);

    enum SavedGameNotice {
        NOTICE_NOT_LOADED = 0,
        NOTICE_NOT_SAVED = 1,
        NOTICE_LAST_MOVE_LOST = 2,
        // The last save was cut short: the whole save before it is what loaded.
        NOTICE_EARLIER_LOADED = 3,
    };
    virtual void ShowSavedGameNotice(SavedGameNotice what, const Kiln::String& name);
    // A saved game loaded up to the move, counted from 1, that cannot be read.
    virtual void ShowSavedGameDamagedNotice(const Kiln::String& name, int move);

    // The user's online games as the server last reported them (a mapping); may be null.
    Ptr<Kiln::Config> userOnlineGamesInfo;
    // Keeps the "data" mapping of "user_online_games_info"; nothing for another shape.
    void ProcessUserOnlineGamesInfo(Kiln::NetMessageConfig* message) override;
    // The online games waiting for the active user's move ("on_turn_count", "sessionIDs"),
    // while the kept information is the active online user's; 0 and none otherwise.
    virtual int GetNumberOfGamesActiveUserIsOnTurn() const;
    std::vector<int> GetSessionIDsOfGamesActiveUserIsOnTurn() const;
    // The server's lobby news ("messages" of "server_lobby_info" and its batch form) become
    // lines of the multiplayer lobby, only while it is the current scene; entries of an
    // unknown kind are skipped, and the server's texts in them are escaped.
    void ProcessServerLobbyInfo(Kiln::NetMessageConfig* message, bool batch) override;
    static constexpr int kMaxLobbyInfoEntries = 100;
    // The lobby line of each kind of news; texts from the server arrive escaped, and an
    // empty answer adds no line.
    virtual Kiln::String ProcessUserRankUpdateInfo(const Kiln::String& login, int rank);
    virtual Kiln::String ProcessSessionStartedInfo(Kiln::ConfigMapping* info);
    virtual Kiln::String ProcessSessionFinishedInfo(Kiln::ConfigMapping* info);
    virtual Kiln::String ProcessQuickMatchSearchStartedInfo(const Kiln::String& login, int low, int high);
    virtual Kiln::String ProcessQuickUserInLobbyInfo(const Kiln::String& login);
    virtual Kiln::String ProcessLobbyChatMsgLobbyInfo(const Kiln::String& login, const Kiln::String& message);
    Kiln::String CreateSessionStartedMsg(const Kiln::String& name);
    Kiln::String CreateSessionFinishedMsg(const Kiln::String& name, const Kiln::String& winner);
    // A lobby chat line ("chat_lobby_msg") as the user: "gameID" is the caller's.
    void SendLobbyChat(int gameId, int userId, const Kiln::String& text);
    // A session chat line, posted through the chat provider; nothing without one.
    virtual void SendLobbySessionChat(const Kiln::SessionId& session, const Kiln::String& text,
                                      Kiln::Config* customData);
    // What a chat message shows: its text as written here; the game translates server texts.
    virtual Kiln::String LocalizeServerMsg(const NetChatMessage& message);
    // The framework's lobby scene is current; a game with a lobby of its own names it.
    virtual bool IsMultiplayerLobbyCurrent() const;
    // Each line (markup) goes to the framework lobby's ProcessServerLobbyInfo.
    virtual void AddLobbyInfoLines(const std::vector<Kiln::String>& lines);
    // Sends a query: the payload gets the game's identity ("gameID", "version", "appID")
    // and travels as "data" of a new configuration message of no session.
    virtual void PreloadAndSendConfigEvent(Kiln::ConfigMapping* payload, const char* query);
    // The user's presence in a lobby session: the caller names the game, which may not be
    // the running one.
    void SendUserIsInLobbySession(int gameId, const Kiln::SessionId& sessionId, int userId);
    // A user's chat line reported by another user, in the lobby or in a session.
    void SendReportInapropriateChatLobbyMsg(int gameId, int userId, int reporterId, const Kiln::String& text);
    void SendReportInapropriateChatSessionMsg(const Kiln::SessionId& sessionId, int userId, int reporterId,
                                              const Kiln::String& text);
    // The kept online games information while it is the active online user's; else null.
    Kiln::Config* GetActiveUserOnlineGamesInfoData() const;
    // The connection failed: its notice with the client's error text.
    void OnNetClientFailed() override;
    // The connection-failure popup with the reason.
    void OnNetClientAttemptFailed(const Kiln::String& reason) override;
    // Tells the game service the player's time zone: the local offset from UTC, in seconds.
    void SendTimezoneToServer();
    // Whole seconds of an offset in milliseconds, rounded toward zero.
    static int32_t TimezoneOffsetSeconds(long long offsetMs) { return int32_t(offsetMs / 1000); }
    // The news link a notification or the server brought ("url_overview", "url_detail"),
    // kept in "urlNewsData.yaml" (binary form) until the main menu opens it, so that it
    // outlives a restart; null when there is none.
    static const char* const URL_NEWS_FILE;
    Ptr<Kiln::ConfigMapping> GetUrlNewsData() const;
    void SetUrlNewsData(Ptr<Kiln::ConfigMapping> data);
    // The server's "url_news_data": its data is kept as above.
    void ProcessUrlNewsData(Kiln::NetMessageConfig* message) override;

    // The string table of that name, or null when the game has none.
    virtual Ptr<StringManager> GetStringManager(const Kiln::String& table);
    void SetStringManager(const Kiln::String& table, Ptr<StringManager> manager);
    // Reads prefix + fileLanguage + ".yaml" (prefix + "EN.yaml" when that file is missing)
    // into a new table of the language, kept under the name. The table, or null when no file
    // could be read (nothing is kept then).
    Ptr<StringManager> AddStringManager(const Kiln::String& table, const Kiln::String& prefix,
                                        const Kiln::String& fileLanguage, const Kiln::String& language);
    // A language change drops every table: each is read again on its next request.
    void ClearStringManagers();
    bool HasStringManagers() const { return !stringManagers.empty(); }
    // The options' language code; "EN" without options or a stored language.
    virtual Kiln::String GetCurrentLanguage() const;
    Kiln::String GetCurrentLanguageAsString() const { return GetCurrentLanguage(); }
    // The game reloads its tables; nothing in the framework.
    virtual void ChangeLanguage(const Kiln::String&) {}

protected:
    // The payload travels as "data" of a new query of no session, with the game's identity
    // under the game id given.
    void sendQuery(Kiln::ConfigMapping* payload, const char* query, int gameId, bool keepForResend);
    // The lobby's live-session news for this user: a join of the host's open session, a
    // start of a running one the user plays in as a guest.
    void processLiveSessionJoin(Kiln::DataEvent* event);
    void processLiveSessionStatus(Kiln::DataEvent* event);

    // A notice: the "lobbyStrings" text of the key with the texts in its slots, else the
    // built-in English text; then a popup on the notice background.
    Kiln::String noticeText(const char* key, const Kiln::String& english, const Kiln::String& text0 = Kiln::String(),
                            const Kiln::String& text1 = Kiln::String());
    void showNotice(const Kiln::String& text, int time, int fontSize, Kiln::Config* config = nullptr);

    Ptr<Profiles> profiles;
    std::vector<Kiln::String> crashReportFiles;
    // Asked for a table the game does not hold yet; the framework has none to load.
    virtual Ptr<StringManager> TryToLoadStringsForStringManager(const Kiln::String& table);

private:
    struct UpdateEntry {
        const void* owner;
        UpdateCallback callback;
    };
    std::vector<UpdateEntry> updateCallbacks;
    // The owners walked by update, kept so that a frame allocates nothing once it has grown.
    std::vector<const void*> updateOwners;
    std::map<Kiln::String, Ptr<StringManager>> stringManagers;
    Ptr<PopupScene> popupScene;
    std::unique_ptr<ConsoleData> consoleData;
    GameSocialServices socialServices;
    Ptr<Kiln::HttpRequest> connectedAccountsRequest;
    std::unique_ptr<Kiln::SavedFilesUploader> uploader;
    // Before the facade, which goes first.
    AnalyticsTool analyticsTool{*this};
    std::unique_ptr<IAnalytics> analytics;
    Ptr<Kiln::ConfigMapping> pendingLoadData;
    Ptr<Kiln::ConfigMapping> urlNewsData;
    LoadDataHandler loadDataHandler;
    bool waitingForSessionLoad = false;
    bool reloadingSession = false;
    bool loadingByPush = false;
    int32_t pushSessionId = 0;
    bool autoLoadLiveSession = true;
    int32_t justStartedLiveSessionId = 0;
    Kiln::Timer2<> liveStartTimer{[this] { LoadJustStartedLiveSession(); }, Kiln::String("liveStart")};
    std::vector<Ptr<Kiln::BaseEvent>> serverEvents;
    Ptr<EventSession> preparedSession;
    std::unique_ptr<ReconnectSceneSetting> reconnectSetting;
    Ptr<ReconnectScene> reconnectScene;
    bool reconnectInputBlock = true;
    bool connectionSceneEnabled = true;
    // Whether this game made the UI manager (and so destroys it).
    bool ownsUIManager = false;
    // Whether init registered the platform callbacks.
    bool callbacksRegistered = false;
    // The previous run left its crash marker.
    bool crashedBefore = false;
};

// The running game when it is a framework game, or null.
Game* GetTEVGame();

}  // namespace TEV

#endif
