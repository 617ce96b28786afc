// The game's game object: start-up with its fonts, data and profiles, the frame's campaign
// step, scene changes and the return to the last mode played, the language and the game's
// string tables, and the hand-over of every move to the session.
#ifndef KQ_GAME_H
#define KQ_GAME_H

#include "KQAIInfoList.h"
#include "KQAnalytics.h"
#include "KQCampaignMissionSummary.h"
#include "KQMessageButtonInfo.h"
#include "KQMissionHandler.h"
#include "KQPlayerStartInfo.h"
#include "KQShipPlan.h"

#include "TEV/TEVFriendList.h"
#include "TEV/TEVFriendScene.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVUIOnlineProfileWindow.h"
#include "TEV/TEVWebViewScene.h"

#include "Kiln/KilnBaseEvent.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/Network/KilnHttpRequest.h"
#include "Kiln/Network/KilnLoginResult.h"
#include "Kiln/Network/KilnNetClientStatus.h"

#include "Kiln/KilnFastDelegate.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Kiln {
class Config;
}

namespace TEV {
class Achievement;
class NetChatMessage;
class UIWindowScene;
}

namespace KQ {

class CampaignScript;
class CampaignScriptItem;
class CampaignStructure;
class MessageWindowScene;
class OnlineMultiplayerHelp;
class Player;
class CampaignScriptHandler;
class ScriptMissionDecisions;

// The resource groups of the ship's and the adventure cards' pictures.
extern const Kiln::ResourceGroup RG_SHIP;
extern const Kiln::ResourceGroup RG_ADVCARDS;

class Game : public TEV::Game {
public:
    // The last mode played, which GoToLastUsedScene returns to.
    enum Mode : int32_t {
        MODE_MAIN_MENU = 0,
        MODE_CAMPAIGN = 1,
        MODE_ONLINE = 2,
        MODE_CUSTOM = 3,
        MODE_PASS_AND_PLAY = 4,
        MODE_CHALLENGES = 5,
        MODE_INTRO = 6,
    };
    // Steps of the campaign script one frame runs at most: a script that never waits
    // would otherwise hold the frame for ever.
    static constexpr int kScriptStepsPerFrame = 10000;

    Game();
    ~Game() override;

    // The start-up steps, in their order; the first scene last.
    void init() override;
    // The releases asked for by the last frame, the campaign script's step, the framework.
    bool update(float ms) override;
    // Remembers the new scene's class (not the sound options' overlay).
    void changeScene(const Kiln::RefCountedPtr<Kiln::BaseScene>& scene) override;
    // The design canvas: 1536 x 2048 units, portrait, its longer side extended to fill the screen.
    void InitVirtualScreen(Kiln::VirtualScreen& screen) override;
    void OnScreenChanged(const Kiln::VirtualScreen& screen) override;
    // The client's failure, reported as its status (HandleGenericError).
    void OnNetClientFailed() override;
    // The running mission forgets which users still played for themselves (the server says
    // again who runs the computer opponents); then the framework's handling.
    void OnConnectionLost() override;
    // The framework's handling; then an opened connection forgets the last status reported,
    // so that its first failure is reported even when it equals an earlier one.
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider) override;
    // A login that did not let the player in, reported as its status.
    void HandleGenericLoginError(const Kiln::LoginServer::LoginResult& result);
    // One popup per network status; one equal to the last within 900 ms is not shown again.
    void HandleGenericError(const Kiln::NetClientStatus& status);
    // The popup's text of a status; empty for the states that show none.
    Kiln::String NetworkStatusText(const Kiln::NetClientStatus& status);
    // The framework's console, then the game's tab "KQ" with the component loader.
    void DrawImGui() override;
    float GetUIScaling() override { return 1.0f; }

    // The bitmap fonts and the outline fonts "roboto" and "roboto_italic", kept for the
    // program's life; texts that name no font are drawn in "#roboto".
    void LoadFonts();
    // The friend list when friends are on, then the intro.
    void StartFirstScene() override;
    // The intro in the current language, then the main menu's first page.
    void PlayIntro(bool replay);
    // The return scene when one is set, else the scene of the last mode played.
    void GoToLastUsedScene();
    void GoToMenu();
    void CleanAll();
    // After the settings changed: back to the mode played (the intro replays itself).
    void GoBackToSettingsChangeScene();
    // "Manual/manual_<language>/index.html" on the writable drive, else in the bundle, else
    // the English one; empty when there is none.
    Kiln::String GetRuleBookPath() const;

    // Loads the data every game needs: the tile-type catalogue, the plan catalogue and the
    // computer opponents.
    void LoadGameData();
    // A mission can be played: the tile-type catalogue was read whole. A damaged or missing
    // catalogue leaves a trace line at start-up and the game refuses missions.
    bool CanStartMission() const;
    ShipPlanHelper& GetShipPlanHelper() { return *shipPlanHelper; }
    AIInfoList& GetAIInfoList() { return aiInfos; }
    AIInfo* GetAIInfo(const Kiln::String& id, bool alsoExtra) const { return aiInfos.GetAIInfo(id, alsoExtra); }
    AIInfo* GetAIInfo(bool turnBased, AISettings::EDifficulty difficulty, AIInfo::ECharacter character) const
    {
        return aiInfos.GetAIInfo(turnBased, difficulty, character);
    }
    // A saved game replays into a session of the game: its information file gives the
    // mission, which starts as resumed. A missing or damaged information file is refused
    // with a notice (null); nothing is deleted and the running game goes on.
    Ptr<TEV::EventSession> CreateSessionFromFile(const Kiln::String& name) override;
    // Whether the saved game of that name can be continued: its information file reads and
    // the loader takes its moves file; why not, when it cannot.
    bool CanContinueSavedGame(const Kiln::String& name, Kiln::String& why);
    // Copies the saved game's files beside it with ".damaged" added, where the next game's
    // save cannot overwrite them.
    void KeepSavedGameFiles(const Kiln::String& name);
    // The mission of an online game from the session's settings (the create-session dialog's
    // keys): it waits as the pending online mission until the loaded session starts. The
    // game's generator takes the session's seed, so every player's game draws alike.
    Ptr<TEV::EventSession> CreateOnlineSession(const TEV::OnlineSessionDescription& description) override;
    MissionDescription* GetPendingOnlineMission() const { return pendingOnlineMission.get(); }
    // The loaded session starts: the pending online mission runs as a new game and is gone.
    void StartLoadedSession(TEV::EventSession* session) override;
    // Settings come from another player: a tile file must be a plain file name, a deck a
    // deck key or a plain relative path.
    static bool IsSafeTileSetting(const Kiln::String& value);
    static bool IsSafeDeckSetting(const Kiln::String& value);
    // Installs a handler read from a saved game and runs its mission as resumed.
    virtual void LoadGameSinglePlayer(MissionHandler* handler);

    // Saved games: the active profile's folder (none without a profile), then the
    // configuration's "savePath"; the same folder the session's event saver writes to.
    std::string GetSaveFolderPath() const;
    std::string GetInfoFilePath(const std::string& name) const;
    std::string GetEventsFilePath(const std::string& name) const;
    std::string GetFilePath(const std::string& name) const;
    // The autosave of each kind of game, without its extension; empty without an active
    // profile.
    Kiln::String GetCustomAutosavePath() const;
    Kiln::String GetCampaignAutosavePath() const;
    Kiln::String GetVoidRelicsAutosavePath() const;
    Kiln::String GetPaPAutosavePath() const;
    // Hands a game event for the player to the session, which applies it in order. A timed
    // build move sent from the real-time build scene carries the hourglass's time.
    void SendEvent(Kiln::RefCountedPtr<Kiln::BaseEvent> event, Kiln::PlayerID player);

    // Whether a campaign's treasure planet is in play: planets cards gain it as they load.
    // Only in a campaign mission whose script variable "treasurePlanet" is above 0.
    virtual bool IsTreasurePlanetActive() const;
    // Language and texts. The tables of the game are read on their first request, in the
    // current language or else in English.
    void ChangeLanguage(const Kiln::String& language) override;
    // The start-up's choice: the stored language once the intro was seen, else the
    // device's; only a language the configuration offers, else English.
    Kiln::String ChooseStartLanguage() const;
    Ptr<TEV::StringManager> GetCommonTexts();
    // The "gameStrings" text of the key; the key itself while the table is missing.
    Kiln::String CommonText(const char* key);
    // What a session chat message shows: a predefined message's (one with attached data)
    // text; else the text of a "gameStrings" or "chatStrings" key, else the text as written.
    Kiln::String LocalizeServerMsg(const TEV::NetChatMessage& message) override;
    // What a predefined chat message shows; its text is a "chatStrings" key with "_" and a
    // category 0-5 appended. The table's text begins with the category's inline icon (left
    // out unless withIcon) and names the players of the message's "users" where it says
    // "%users%", escaped. Empty, with a trace, for a key the table lacks or another category.
    Kiln::String GetPredefinedChatMessage(const TEV::NetChatMessage& message, bool withIcon);
    // The friends panel's data; null until one is set.
    void SetFriendList(Ptr<TEV::FriendList> list) { friendList = list; }
    TEV::FriendList* GetFriendList() const { return friendList.Get(); }
    Ptr<TEV::StringManager> TryToLoadStringsForStringManager(const Kiln::String& table) override;

    // The campaign-mission load marker: written before a campaign mission loads, deleted
    // once the mission's first move is applied.
    Kiln::String GetCampaignMissionLoadCheckFilePath() const;
    void SetCampaignMissionLoadCheck();
    void ClearCampaignMissionLoadCheck();
    // The marker exists: a campaign mission is loading or its load never finished.
    bool WasMissionLoaded() const;

    // Identity and small services.
    int GetGameID() const override { return 1; }
    Kiln::String GetApplicationIdentifier() override { return Kiln::String("RU_VIZO"); }
    // The analytics service's key for this application (a build setting).
    Kiln::String GetFlurryAPPID() const;
    // The game's usage-analytics collector; its events reach the framework's facade once
    // init has run.
    Analytics& GetAnalytics() { return analytics; }
    // The online game's one-time hints, made on first use.
    OnlineMultiplayerHelp* GetOnlineMultiplayerHelp();
    // The next use reads the then active profile's hints file.
    void ReleaseOnlineMultiplayerHelp();
    // The privacy-policy page on the maker's server (its host is a build setting).
    Kiln::String GetPrivacyLink() const;
    // The reconnect scene's title in the game's gold, white texts, the connecting picture
    // after 1.5 s.
    void SetReconnectSceneSetting();
    // Stored in the options (saved) and applied at once.
    void SetAndSaveSoundVolume(float volume);
    // A scene's music: the playlist plays at the options' music volume; at volume 0 it is
    // only selected, so that turning the music up later plays it.
    void StartScenePlaylist(const Kiln::String& playlist);
    // Asks the news service how many news the player has not read since the last seen; an
    // answer that fails or says no count leaves the count as it is. One request at a time.
    virtual void AskUnreadNewsCount();
    void OnRecieveUnreadNewsCount(Kiln::HttpRequest* request, void* data);
    bool IsAskingForUnreadNews() const { return bool(newsCountRequest); }
    int32_t GetUnreadNewsCount() const { return unreadNewsCount; }
    // The active profile has online missions it has not seen; false without one.
    bool IsNewMultiplayerMissionAvailable() const;
    // Games wait for the player's turn, or a new online mission is there.
    bool ShowOnlineCounter() const;
    // Pushes the friends corner button and its panel over the current scene (the chat
    // picture on the button with chatButton); null with the feature off, without a panel or
    // when one is on the stack already.
    TEV::FriendScene* AddFriendsScene(bool chatButton);
    void SetAndSaveMusicVolume(float volume);
    void SetAndSaveLanguage(const Kiln::String& language);
    // True without an active profile.
    bool IsTutorialSeen() const;
    // In the active profile, and always in the options.
    void SetActiveProfileRightHand(bool rightHanded);
    // The list's profile of that profile's name; nothing when the list has none of it.
    void DebugChangeProfile(TEV::Profile& profile) override;
    // The analytics take the profile's counters and number; the game-state log names the
    // profile and its online account.
    void OnProfileChanged(const Ptr<TEV::Profile>& profile) override;
    // The card of the online user's profile, over the scenes, closed by a tap beside it.
    void ShowProfileWindow(int userId) override;
    // The profile card's avatar of an account (null: the default avatar).
    Ptr<TEV::Component> CreateProfileAvatar(Kiln::OnlineAccount* account);
    // The friends list's icon of one of the maker's applications.
    Ptr<TEV::Component> CreateAppIcon(Kiln::TEVApp app);
    // The profile card's texts and tables, from "gameStrings" and "achievementsStrings".
    void InitProfileDetailSettings();
    const TEV::UIOnlineProfileWindow::Settings& GetProfileWindowSettings() const { return profileWindowSettings; }
    // "Store: " and the store's name, one line.
    Kiln::String CreateBugReportData() override;
    // "KQOnlineRank" unless the engine configuration names another under "leaderboar".
    Kiln::String GetLeaderboardName() const;
    // The platform game services of the device type: the phone platform's on phones and
    // tablets (0, 1) and on a system the game does not name (-1, this one); on desktops (8,
    // 9) the stores' and with a mapping (2) the other phone platform's, which are not here
    // and go again at once; none elsewhere.
    void AddPlatformServices(int deviceType);
    // The phone platform signed the player in. Nothing without the service.
    void OnGCLogin();
    // The account's rank score to the leaderboard, when the active profile has an account.
    void UpdateLeaderboard(Kiln::OnlineAccount* account) override;
    // Web pages over the scenes; one overlay at a time, reused.
    void ShowWebView(const char* address, const TEV::WebViewInset& inset);
    void ShowWebViewAtRect(const char* address, const Kiln::RectT<int>& rect);
    // The page as the main scene, returning to the scene given.
    void ShowManualWebView(const char* address, TEV::Scene* returnTo);
    void CloseWebView();
    // The web view's close callback: the next frame removes the overlay.
    void OnDestroyWebView();
    // Removes the overlay at once.
    void DestroyWebView();
    TEV::WebViewScene* GetWebViewScene() const { return webViewScene.Get(); }

    // What CleanUp is asked to clear.
    enum CleanUpSetting : int32_t {
        CLEAN_UP_ALL = 0,
        // The particle effects only.
        CLEAN_UP_PARTICLES = 1,
    };

    // The mission flow. RunMission makes a handler of the description, installs it and
    // starts it as a new game; LoadGame starts it as a resumed one. The rest are the steps
    // the handler calls: the scene of the building phase (0 real time, any other value
    // turn-based) and of the flight phase, the end of the mission, and the clean-ups and
    // starts of a local or an online game.
    virtual void RunMission(const MissionDescription& description);
    void LoadGame(const MissionDescription& description);
    virtual void StartBuildPhase(MissionDescriptionTypes::GameType type);
    virtual void StartFlightPhase();
    // After the last round: the mission's clean-up, then the last mode's scene.
    virtual void FinishMission();
    // Every round that builds has a plan of its class in the catalogue; false, with a trace
    // line, when one has none.
    bool HasPlansForItsRounds(const MissionDescription& description);
    // Leaving early: the same clean-up and scene.
    void QuitMission();
    // The mission again from its start: a new handler of the same description, the
    // autosave removed.
    void RestartGameSinglePlayer();
    // The network's last event, the particles, the handler, the script's run flag, the
    // friends' in-game chat, the session, and the five temporary ship files, in that order.
    void MissionQuitCleanUp();
    // Everything of a mission and of the campaign state that belongs to it.
    void CleanMission();
    // The previous mission's session goes.
    virtual void RemoveOldMisionData();
    virtual void CleanUp(int setting);
    // A session exists afterwards: the game's own, cleaned, or a new one.
    virtual void CleanGameSession();
    // Component registration on, and the event manager of a local or an online game.
    virtual void StartGame();
    virtual void StartGameMultiPlayer();

    // The local player's start record from the active profile: its name, avatar, gender and
    // favourite colour; a tutorial plays the one plan "tutI".
    PlayerStartInfo GetThisPlayerStartInfo() const;
    // A player of this device for the current session: the first free colour, or the
    // record's first preferred colour that is still free; the record's computer opponent;
    // the record's plans ("I", "II", "III" when it lists none; "tutI" alone in a tutorial).
    Player* CreatePlayer(const PlayerStartInfo& record);
    // No giving up in a tutorial; otherwise only with full control of the flight.
    bool IsGiveUpEnabled() const;

    // A game that no person plays (the autoplay driver's): its missions seat no player of
    // this device, and the waits for a tap go on by themselves, as they do while a saved
    // game loads.
    bool unattended = false;
    // Unattended, the local seat is left out of a mission unless this names a computer
    // opponent's descriptor: then that opponent flies the local seat (the autoplay driver
    // plays the campaign so, its won branches with its lost ones).
    Kiln::String unattendedPilot;
    // When set, a new mission's rules generator starts from this seed and its looks
    // generator from the next one, instead of from the clock.
    std::optional<uint32_t> missionSeed;

    // The mission being run; null while none runs.
    Ptr<MissionHandler> missionHandler;
    // The last mission counts as won.
    bool missionWon = true;
    int32_t lastUsedMode = MODE_MAIN_MENU;
    // The news the player has not read, as the news server last said; 0 offline.
    int32_t unreadNewsCount = 0;
    Ptr<Kiln::HttpRequest> newsCountRequest;
    // The documents folder could not be written at start-up: progress will not be kept. The
    // main menu tells the player once (and clears it).
    bool documentsNotWritable = false;
    // The main menu's welcome has greeted this run: it comes once a start, not with every menu.
    bool welcomeShown = false;
    // The developer's entries in the menu (bug report, the mission list's source).
    bool debugMode = false;
    // The online mission list comes from the server rather than from the bundle's file.
    bool missionListFromServer = true;
    // Every file of the last checked missions was here.
    bool missionsAvailable = true;
    std::vector<Kiln::String> newMultiplayerMissions;
    // Per mission whose files were asked: how many files it lacked then, and how many lists
    // in a row brought no fewer.
    struct MissionFilesAsked {
        size_t missing = 0;
        int stalledRounds = 0;
    };
    std::map<std::string, MissionFilesAsked> missionFilesAsked;
    static constexpr const char* kMissionsListFile = "multiplayermissions/missions_list.yaml";

    // The game's own queries first ("multiplayermissions_lists", never reported handled, so
    // that the online lobby hears it too), then the framework's.
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;
    bool ProcessGameConfigMessage(Kiln::NetMessageConfig* message);
    // The session a tapped push notification named ({"user_id", "sessionID"} as JSON): kept
    // until the server confirms the next connection, then loaded once when the active
    // profile's online user is the notified one.
    void OnLaunchThroughNotification(Kiln::String payload) override;
    void TryLoadSessionFromPush();
    struct PushNotificationSession {
        int32_t userId = -1;
        int32_t sessionId = -1;
        bool pending = false;
    };
    const PushNotificationSession& GetPushNotificationSession() const { return pushNotificationSession; }
    // "missions" of a mission list: each mission's missing files are asked from the server,
    // names not in the active profile's "mm" file are announced as new, and "mm" is
    // rewritten with every name of the list.
    void CheckNewMultiplayerMissions(Kiln::Config* data);
    static Kiln::String GetMultiplayerMissionPath(const Kiln::String& name);
    // Names and required files come from the server and become paths: a name must be a plain
    // file stem, a required file a plain relative path.
    static bool IsSafeMultiplayerMissionName(const Kiln::String& name);
    static bool IsSafeMultiplayerMissionFile(const Kiln::String& path);
    // True when every mission's definition, texts and required files are here; for each
    // mission that lacks some, one "ask_files" lists them. A mission that still lacks files
    // after kMissionAskRounds lists without progress is not asked for again in this run.
    bool CheckAndAskMultiplayerMissionsAvailability(const std::vector<Kiln::String>& names);
    static constexpr int kMissionAskRounds = 3;
    // True when every mission's definition file is here (stops at the first missing one).
    bool CheckMultiplayerMissionsAvailability(const std::vector<Kiln::String>& names);
    bool AreMultiplayerMissionsAvailable() const { return missionsAvailable; }
    // The missions found new in the last list; marks the profile and shows the notice.
    void SetNewMultiplayerMission(const std::vector<Kiln::String>& names);
    const std::vector<Kiln::String>& GetNewMultiplayerMissions() const { return newMultiplayerMissions; }
    void SetMultiplayerMissionsSeen();
    static constexpr const char* kSeenMissionsFile = "mm";
    // The name an online session is shown by: a mission's title key becomes its title, with
    // the owner's login and, for developers, the mission's serial number.
    Kiln::String CreateMultiplayerMissionName(Kiln::ConfigMapping* settings, const Kiln::String& name);
    Kiln::String GetMultiplayerMissionName(const Kiln::String& name, int serial, const Kiln::String& owner);
    // Asks the server for the online mission list, or, with the developer switch on FILE,
    // reads the bundle's list and handles it as the server's answer.
    void SendAskMultiplayerMissionsList();
    // The link question over the main menu (nothing elsewhere), and its two answers: yes
    // links the active profile with its account; both mark it asked, so it is asked once.
    void ShowSyncDialog();
    void ShowSyncDialogYesCallback();
    void ShowSyncDialogNoCallback();
    // Asks the server for the active online user's running sessions; nothing offline.
    void SendAskRunningGameSessions();
    // Told the "runningSessions" sequence of every report of the user's online games (a
    // report whose "runningSessions" is no sequence tells nobody). Each listener once.
    using RunningSessionsListener = fastdelegate::FastDelegate1<Kiln::ConfigSequence*>;
    void AddRunningSessionsListener(RunningSessionsListener listener);
    void RemoveRunningSessionsListener(RunningSessionsListener listener);
    size_t GetRunningSessionsListenersCount() const { return runningSessionsListeners.size(); }
    // The active profile's sex, colour and avatar that differ from its online account go to
    // the server in one data update, and the account takes them; nothing when none differs
    // or the profile has no account.
    void UpdateProfileDataOnline();
    // The quick match's search for an opponent of a near rank (one below, but at least 1, to
    // one above), with the settings of a quick duel and a fresh seed (the game's generator is
    // reseeded only while no session runs); and its end. False, nothing sent, without an
    // online account.
    bool SendQuickMatchStart();
    bool SendQuickMatchStop();
    // The framework keeps the information; the game also keeps it for the next start.
    void ProcessUserOnlineGamesInfo(Kiln::NetMessageConfig* message) override;
    // The open message window leaves the scene paused when it closes: its answer paused it.
    void KeepPausedAfterMessageWindow(Kiln::BaseScene* scene);
    // A load the server refused: a pause menu waiting for that game resumes its screen.
    void OnSessionLoadError(int sessionId, const Kiln::String& error) override;
    // The lobby's news lines go to the online lobby while it is the current scene.
    bool IsMultiplayerLobbyCurrent() const override;
    void AddLobbyInfoLines(const std::vector<Kiln::String>& lines) override;
    // Started and finished sessions show an online mission by its localised title.
    Kiln::String ProcessSessionStartedInfo(Kiln::ConfigMapping* info) override;
    Kiln::String ProcessSessionFinishedInfo(Kiln::ConfigMapping* info) override;
    // The server's notices, as popups (their texts are escaped: they are the server's).
    void ProcessUserReplacedWithAI(Kiln::NetMessageConfig* message) override;
    void ProcessServerDefinedMessage(Kiln::NetMessageConfig* message) override;
    void ProcessServerDefinedError(Kiln::NetMessageConfig* message) override;
    // The puppet master runs the computer opponents of the players who dropped out of an
    // online game. The mark on the pending online mission makes the local player the puppet
    // master once the session seats it.
    void SetThisPlayerPuppetMaster() override;
    // The server's puppet-master data ({"master", "sessionID", "non_AI_users"}, query
    // "puppet_master"): the running mission keeps who still plays for themselves; when this
    // device's user is the master of the running session, the others go to the computer here.
    void BecomePuppetMaster(Kiln::NetMessageConfig* message);
    // Every seat of the session whose user is not among those who still play for themselves
    // and that no computer opponent runs yet goes to one, in the build scenes and the flight
    // only. Each replacement is sent as the seat's own event, so that every device and every
    // replay of the logs sees it in the server's order.
    void AddAIToDropedPlayers();
    // A session is reloaded only where its game is on screen: building or flying.
    bool IsAbleToReloadSession() override;
    PushNotificationSession pushNotificationSession;
    // A scene to return to instead of the last mode's.
    Ptr<Kiln::BaseScene> returnScene;
    std::vector<RunningSessionsListener> runningSessionsListeners;
    // The class name of the last scene given to changeScene.
    const char* currentSceneClassName;
    // The network status last reported to the player.
    Kiln::NetClientStatus lastNetworkStatus;
    // Whether start-up makes the friend list.
    bool friendsEnabled = true;
    // The font size scenes add to for their label sizes.
    int32_t baseFontSize = 30;
    // The tree of "chatMsgImages.yaml"; null when it was missing.
    Ptr<Kiln::Config> chatMessageImages;
    Ptr<TEV::FriendList> friendList;
    bool destroyWebViewRequest = false;
    Ptr<CampaignScriptHandler> campaignScriptHandler;
    // A rating question asked on arrival at a campaign station, waiting (and the campaign's
    // script with it) until the map has been on the screen a moment; -1 for none.
    int pendingCampaignRating = -1;
    std::unique_ptr<CampaignScript> campaignScript;

    // ---- The campaign (KQGameCampaign.cpp) ----
    Ptr<CampaignScriptHandler> GetCampaignScriptHandler() const;
    // The script folders load once each into the interpreter: the campaign's of the current
    // language, and the custom scripts (tutorials, deck scripts) of "customScripts/" and of
    // its folder of the language.
    void LoadCampaignScripts();
    void LoadCustomScripts();
    void LoadTutorialScripts() { LoadCustomScripts(); }
    void LoadScripts();
    // A new empty interpreter; both folders load again on their next request.
    void RemoveScripts();
    // "campaign/campaignScripts" + the language code + "/".
    Kiln::String GetCampaignPath() const;
    void RunScript(const Kiln::RefCountedPtr<CampaignScriptItem>& item, bool keepReturn);
    // A script item started: the campaign's waypoints ("initcampaign" is "Start", ...) go to
    // the analytics, except while a saved game replays.
    void OnCampaignScriptStarted(const Kiln::String& name);
    // The analytics waypoint of a script item's name; empty for the other names.
    static Kiln::String GetCampaignWaypoint(const Kiln::String& name);
    // The active profile's folder followed by the configuration's "campaignSavePath"; empty
    // without an active profile.
    Kiln::String GetCampaignSaveFolder() const;
    // The world as "<name>.ccamp" and the script variables as "<name>.script"; the world
    // names the place of the mission's decision journal (its generation and length), or,
    // with none, the place a journal begun next takes.
    void SaveCampaign(const Kiln::String& name);
    // The save's world and variables become the running campaign and its autosave. A save
    // with no world file is refused (false): the running campaign and its autosave stay.
    // A journal loaded with another save becomes the autosave's journal first.
    bool LoadCampaign(const Kiln::String& name);
    // A campaign game saved under a name takes the campaign's state along: the autosave's
    // world and variables files are copied to that name, where they exist.
    void CopyCampaignSave(const Kiln::String& name);
    // The files that copy writes under the name (the copies of the save before among them);
    // none for the autosave itself.
    std::vector<Kiln::String> GetCampaignSaveCopyFiles(const Kiln::String& name) const;
    // The generation a decision journal begun now goes with: the campaign autosave's; 0
    // when there is none of this build.
    int32_t GetCampaignJournalGeneration() const;
    // Whether a mission's journal loaded with the save of that name replays soundly into
    // the campaign saved with it: the journal is the one the save names (or was begun after
    // it) and holds at least the answers the save relies on, and the campaign save is
    // whole. False with the reason otherwise. Saves of older builds, which name no journal,
    // take a journal of no generation.
    bool CampaignJournalFits(const Kiln::String& name, const ScriptMissionDecisions& journal, Kiln::String& why) const;
    // A new world state; the map shown mirrors it.
    void CreateCampaignStructure();
    // The main menu's campaign: the map, with the world state it finds, loads or makes.
    void StartCampaign();
    // Only when a campaign is loaded.
    void RecreateCampaign();
    void RemoveCampaignStructure();
    // The campaign's autosave files and its mission's autosave; nothing without a profile.
    void DeleteCampaignSave();
    void ResetCampaign();
    // A campaign script starts a mission: a new handler of the mission's name and text,
    // unless a loaded mission is being resumed; in the campaign it becomes a campaign
    // mission of the handler's three texts.
    void RunMissionFromScript(const Kiln::String& name, const Kiln::String& second);

    Ptr<CampaignStructure> campaignStructure;
    // Set when a campaign mission ends; the map that follows shows it and clears it.
    std::optional<CampaignMissionSummary> missionSummary;
    // The campaign's credits when the running campaign mission began (or was loaded).
    std::optional<int32_t> missionStartCredits;
    bool campaignScriptsLoaded = false;
    bool customScriptsLoaded = false;

    // ---- Message windows and popups (KQGameMessages.cpp) ----
    // A window without buttons; it replaces an open one, whose hold on the campaign script
    // it takes over.
    void ShowMessageWindow(const Kiln::String& title, const Kiln::String& text);
    // Files found damaged and kept aside since this was last called: one window tells the
    // player of each kind of loss once (nothing when there was none).
    void TellDamagedFiles();
    // A window with buttons; nothing (false) while one is open.
    bool ShowMessageWindow(const Kiln::String& title, const Kiln::String& text,
                           const std::vector<MessageButtonInfo>& buttons);
    // Off the stack; the scenes it paused go on. The next frame releases it.
    void CloseMessageWindow();
    // Answers the open window with its button in list order, as a tap on it does; false
    // when no window is open or it has no such button.
    bool AnswerMessageWindow(size_t button);
    // What the open window shows; not shown when none is open.
    struct MessageWindow {
        bool shown = false;
        Kiln::String title;
        Kiln::String text;
        std::vector<MessageButtonInfo> buttons;
    };
    MessageWindow GetMessageWindow() const;
    // The rating question, unless a window is open, there is no active profile or it has
    // answered for good; "later" asks again next time.
    void ShowRateUsWindow(int occasion);
    // The popup of a completed achievement: its completed text from "achievementsStrings";
    // nothing for null. Its parts take no component ids of the running session.
    void ShowAchievementPopup(TEV::Achievement* achievement);
    void RateUsWinYesCallback();
    void RateUsWinNoCallback();
    void RateUsWinLaterCallback();
    // The store's page of the game for the platform, when it can open links.
    void RateUsExecLink();
    bool ShowHintWindow(const Kiln::String& hint, const fastdelegate::FastDelegate0<void>& dontShow) override;
    // Centred horizontally; half size in the landscape layout.
    void ShowPopup(Ptr<TEV::Component> panel, int time, const Kiln::String& name, Kiln::Config* config) override;

    Ptr<MessageWindowScene> messageWindow;
    bool messageWindowClosed = false;
    // The question whether to keep a changed window mode, over every scene, or hidden
    // (dropped). Once the engine's trial is over (kept, reverted or timed out) the next
    // frame hides it.
    void MakeResolutionChangedDialogVisible(bool visible);
    TEV::UIWindowScene* GetResolutionChangedScene() const { return resolutionChangedScene.Get(); }
    Ptr<TEV::UIWindowScene> resolutionChangedScene;
    // The scenes the open window paused (and so resumes).
    std::vector<Ptr<Kiln::BaseScene>> messageWindowPaused;

protected:
    // A downloaded custom script (its path names "customScripts/", in any letter case)
    // replaces the campaign script's; other files are not the game's business.
    void FileReceived(const Kiln::String& path) override;

private:
    void loadTileTypes();
    void loadShipPlans();
    void loadOpponents();
    void loadProfiles();
    // Whether a file can be made in the documents folder; a trace line names the folder
    // when not.
    bool checkDocumentsWritable();
    void loadUserOnlineGamesInfo();
    // Downloaded mission texts join the bundle's table of the multiplayer missions.
    void LoadAdditionalMultiplayerMissionsLocalizationFiles();
    // A campaign mission that crashed the previous run while it loaded is not offered again.
    void dropCrashedCampaignAutosave();
    void updateCampaignScript();

    // The screen's pixel size seen by the last OnScreenChanged.
    int lastScreenWidth = 0;
    int lastScreenHeight = 0;
    TEV::UIOnlineProfileWindow::Settings profileWindowSettings;
    std::unique_ptr<ShipPlanHelper> shipPlanHelper;
    std::unique_ptr<MissionDescription> pendingOnlineMission;
    std::unique_ptr<OnlineMultiplayerHelp> onlineMultiplayerHelp;
    AIInfoList aiInfos;
    Analytics analytics;
    Ptr<TEV::WebViewScene> webViewScene;
    // The load marker was written and not yet deleted.
    bool campaignLoadCheckSet = false;
    // This game made the tile-type catalogue (and so deletes it).
    bool ownsTypeManager = false;
    bool ownsSounds = false;
    bool ownsExpansionsSettings = false;
};

// The running game, or null, also while it is being destroyed.
Game* GetZUDeze();
// The description of the running game's mission, or null while none runs.
const MissionDescription* GetRunningMissionDescription();
// How the running mission builds (game type 1 turn-based, 0 real-time); both false while no
// mission runs.
bool IsTurnBasedMission();
bool IsRealTimeMission();
// A wait for a person's tap goes on by itself: while the session replays a saved game, and
// in a game that no person plays.
bool TapWaitGoesOn(const TEV::EventSession* session);
// Removes every "*.tmp" file of the documents folder: whole-file saves write one and rename
// it, so one that is left is what a killed write left behind. Run at start, before anything
// writes.
void RemoveStaleTemporaryFiles();

}  // namespace KQ

#endif
