// The game object: the one instance that the frame loop drives, reachable from every
// layer through the thread-local current game. It holds the scene stack, applies
// main-scene changes with an optional loading screen, updates and draws the stack each
// frame and routes key events with key repeat.
#ifndef KILN_BASE_GAME_H
#define KILN_BASE_GAME_H

#include "Kiln/KilnAppLanguage.h"
#include "Kiln/KilnDataListener.h"
#include "Kiln/KilnEnumStringConverter.h"
#include "Kiln/KilnRandom.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnTimerManager.h"
#include "Kiln/Network/KilnNetMessages.h"
#include "Kiln/Network/KilnSessionId.h"

#include "ZestRendererType.h"
#include "s3eKeyboard.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace Kiln {

class BaseEvent;
class BaseScene;
class Camera2D;
class Config;
class ConfigMapping;
class DataEvent;
class DataProvider;
class GameSession;
class MusicManager;
class Options;
class NetClient;
class NetMessageConfig;
class NetMessageObject;
class OnlineAccount;
class Renderer;
class Serializer;
class VirtualScreen;

class BaseGame : public NetMessagesListener, public DataListener, public RefCount {
public:
    BaseGame();
    ~BaseGame() override;

    // The virtual operations, in the order the subclasses and tools rely on.
    // Configuration messages are dispatched by their "query".
    bool ProcessNetMessage(const NetMessage& message) override;
    // Releases the sessions, the music manager and every scene (their slots become null).
    virtual void Clear();
    virtual void init();
    virtual void draw(bool withDebugInterface);
    // False ends the frame loop.
    virtual bool update(float ms);
    virtual void OnResumeUpdate(float ms);
    virtual void ProcessEvents(float ms);
    virtual void ProcessEventFromNetwork(Ptr<BaseEvent>) {}
    virtual void ProcessServerConnectionEstablished() {}
    virtual bool IsCurrentSession(const SessionId& id) const;
    // True while the game takes up that session from its load answer and it is not yet the
    // current one: the session's events then wait for it.
    virtual bool IsTakingUpSession(const SessionId&) const { return false; }
    void ProcessDataEvent(const Ptr<DataEvent>&, DataProvider*) override {}
    virtual void changeScene(const RefCountedPtr<BaseScene>& scene);
    virtual BaseScene* GetScene(unsigned index) const;
    virtual BaseScene* GetSceneByHash(const char* className) const;
    virtual void InitVirtualScreen(VirtualScreen& screen) = 0;
    virtual void OnScreenChanged(const VirtualScreen& screen);
    virtual void OnNetMessageAck(unsigned) {}
    virtual void CreateAndShowWrongVersionPopup() {}
    virtual int GetGameID() const = 0;
    virtual int GetAppID() const { return GetGameID(); }
    virtual String GetApplicationIdentifier() { return String("KILNAPP"); }
    virtual void Release();
    virtual void OnPauseMethod();
    virtual void OnResumeMethod();
    virtual void OnExitMethod();
    virtual void UpdateLeaderboard(OnlineAccount*) {}
    virtual bool SendConfigEvent(NetMessageConfig* message, const char* query, unsigned short* messageId, bool clone);
    virtual bool SendMessageObject(NetMessageObject& object, unsigned short* messageId, bool clone);
    virtual bool OnSessionResponse(ConfigMapping*) { return true; }
    // "BuildVersion", "OS" and "HWID" for the login server.
    virtual Ptr<ConfigMapping> GetLoginCustomData();
    virtual void OnLoadSessionRequestSend(const SessionId&) {}
    virtual void OnKeyboardHeightChanged(float) {}

protected:
    // Query handlers of configuration messages; the game's classes fill them in.
    virtual void ProcessServerLobbyInfo(NetMessageConfig*, bool /*batch*/) {}
    virtual void ProcessUserOnlineGamesInfo(NetMessageConfig*) {}
    virtual void ProcessPlaymateLeftSession(NetMessageConfig*) {}
    virtual void ProcessUrlNewsData(NetMessageConfig*) {}
    virtual void ProcessUserReplacedWithAI(NetMessageConfig*) {}
    virtual void ProcessServerDefinedMessage(NetMessageConfig*) {}
    virtual void ProcessServerDefinedError(NetMessageConfig*) {}
    // A file the server sent was written.
    virtual void FileReceived(const String&) {}

public:
    virtual bool IsAbleToHideLoadingScene() { return true; }
    virtual bool IsAbleToShowLoadingScene() { return true; }
    virtual void OnNetClientFailed() = 0;
    // The connection's login attempt failed and waits to retry; once per connection attempt,
    // with the reason (the retries go on behind it).
    virtual void OnNetClientAttemptFailed(const String&) {}
    // 0 not handled, 1 handled, 2 handled and repeat while held.
    virtual int ProcessKeyEvent(s3eKeyboardEvent* event);
    // Counts the key and pointer events so far: it changes whenever someone uses the game.
    uint32_t GetInputCount() const;
    virtual void DrawImGui() {}
    // Whether this frame opens a developer-UI frame for DrawImGui. By default only while the
    // UI shows something (and at the first frame): a game whose UI appears on a change of
    // its own state says so here. A frame without one costs the UI nothing.
    virtual bool WantsImGuiFrame() const;

    // Ends the frame without drawing it when the main scene vouches that nothing on the screen
    // changed since the last frame drawn (BaseScene::HoldsPicture), nothing else draws (the
    // developer UI, a web view) and the screen still shows that frame: true then, and the
    // frame is neither drawn nor swapped. False otherwise, with nothing done.
    bool HoldFrame();

    Ptr<BaseScene> getCurrentScene() const;
    Ptr<BaseScene> GetMainScene() const;
    void SetMainScene(BaseScene* scene);

    // The scene stack: position 0 is the bottom.
    void AddScene(BaseScene* scene);
    void RemoveScene(BaseScene* scene, bool safely = false);
    void RemoveSceneSafely(BaseScene* scene) { RemoveScene(scene, true); }
    void RemoveScene(const char* className);
    void AddPermanentScene(BaseScene* scene);
    void ClearScenes();
    void ClearPermanentScenes();
    void BringSceneToFront(BaseScene* scene);
    void BringSceneToFront(unsigned index);
    void SendSceneToBack(BaseScene* scene);
    void SendSceneToBack(unsigned index);
    void MoveSceneUp(BaseScene* scene);
    void MoveSceneUp(unsigned index);
    void MoveSceneDown(BaseScene* scene);
    void MoveSceneDown(unsigned index);
    void MoveSceneBelowScene(BaseScene* scene, const char* className);
    int GetSceneId(BaseScene* scene) const;
    unsigned GetSceneCount() const { return (unsigned)scenes.size(); }

    void SetLoadingScene(BaseScene* scene);
    void ShowLoadingScene();
    void HideLoadingScene();

    void ForceScreenAwake(float seconds);

    // The engine configuration ("version", "client_api_version"); a missing one is empty.
    void LoadConfig(const char* path);
    void SetConfig(Ptr<Config> config);
    Config* GetConfig() const { return config.Get(); }
    int GetConfigVersion() const { return configVersion; }
    int GetClientApiVersion() const { return clientApiVersion; }
    // The languages the configuration's "languages" offers.
    const AppLanguages& GetAppLanguages() const { return appLanguages; }
    // The player's options, saved by Release.
    void LoadOptions(const char* name);
    void SetOptions(Ptr<Options> options);
    Options* GetOptions() const { return options.Get(); }

    // Data providers, kept in registration order and updated each frame.
    void AddDataProvider(DataProvider* provider);
    void EraseDataProvider(DataProvider* provider);
    Ptr<DataProvider> GetDataProvider(const char* className) const;
    void RegisterDataListener(WeakPtr<DataListener> listener, const char* className);

    // The renderer type in use, and its name table ("auto", "OpenGL", "Metal", ...).
    ZestRendererType GetRendererType() const;
    static const EnumStringConverter<ZestRendererType>& GetRendererTypeConverter();
    // Records a renderer for the next start in "s3e.icf".
    void ChangeRendererAfterRestart(ZestRendererType rendererType);
    // Opens the window in the mode the options remember and starts the display modules
    // when start-up deferred them; false when that fails.
    bool InitWindowWhenDeferred();
    // Switches the window mode; with seconds above 0 the mode is a trial that reverts
    // unless FinishWindowModeCountdown(true) confirms it in time. The window module's result.
    int RequestWindowMode(bool fullscreen, int width, int height, float seconds);
    // Ends a running trial: keep saves the mode, otherwise the stored mode comes back.
    void FinishWindowModeCountdown(bool keep);
    // Stores the window's mode, size and display in the options when they differ.
    void SaveWindowModeOptions();

    // Sessions: immediately, or at the next main-scene change.
    void changeGameSession(const RefCountedPtr<GameSession>& session, bool immediately);
    // One event of an event file or archive, made for this game's application; null when
    // the record cannot be read.
    Ptr<BaseEvent> CreateEventFromArchive(Serializer& serializer);

    // Network hooks.
    bool ProcessConfigMessage(NetMessageConfig* message);
    void RegisterNetMsgListener(const char* messageName, NetMessagesListener* listener,
                                NetMessages::ListenerPriority priority);
    NetClient* GetNetClient() const { return netClient.Get(); }
    // Files asked from the server; the names survive restarts through the options.
    void SendAskFile(const String& name);
    void SendAskFiles(const std::vector<String>& names);
    void AskWaitingFilesToDownload();
    void ProcessReceiveFiles(Config* data);
    const std::set<String>& GetFilesToDownload() const { return filesToDownload; }
    // Providers that follow the online account.
    void ResetProviders(OnlineAccount* account);
    void OnLoginNotifyProviders(OnlineAccount* account);
    void SetRenderer(Renderer* renderer);
    Renderer* GetRenderer() const { return renderer.Get(); }
    VirtualScreen* GetVirtualScreen() const { return virtualScreen.Get(); }
    // The default camera: what components without their own camera and the scene stack
    // draw through; made by init.
    Camera2D* GetCamera() const { return camera.Get(); }
    TimerManager& GetTimerManager() { return timerManager; }
    MusicManager* GetMusicManager() const { return musicManager.Get(); }
    // The seeded generator of the game's rules (saved with the event log, so replays draw
    // the same numbers) and a second one for looks only (sound variants, sparks).
    Random& GetRandom() { return random; }
    Random& GetLooksRandom() { return looksRandom; }
    Ptr<GameSession> getGameSession() const;

    // The platform key callback registered by init.
    static int32_t KeyboardHandler(void* systemData, void* userData);

    // Raised to end the frame loop before the next frame.
    bool quitRequested = false;
    // Frame-rate requests, served by the frame loop after each frame.
    bool resetFrameRateRequested = false;
    bool temporaryFrameRateRequested = false;
    bool newDefaultFrameRateRequested = false;
    int requestedFrameRate = 30;

    // Window mode: the option defaults, and the trial.
    bool defaultFullscreen = true;
    int defaultWindowWidth = 0;
    int defaultWindowHeight = 0;
    float windowModeCountdown = 0;
    bool windowModeChangeRequested = false;

    bool screenSaverEnabled = true;
    float screenAwakeCountdown = 0;
    float timeScale = 1.0f;
    bool skipNextTimeStep = false;
    bool networkUpdateEnabled = true;
    bool beingDestroyed = false;
    bool debugConsoleVisible = false;
    // The developer console outlines every drawn component while it is set.
    bool drawDebug = false;
    // Developers' extra details in texts the player sees (an online mission's serial number).
    bool developerInfo = false;
    uint64_t sceneChangeTime = 0;
    float keyRepeatDelay = 700.0f;
    float keyRepeatInterval = 70.0f;

protected:
    struct KeyRepeat {
        s3eKeyboardEvent event;
        BaseGame* game;
        BaseScene* scene;
        float countdown;
    };

    // Draws the stack; the loading screen's immediate frame uses it too.
    void drawFrame(bool withDebugInterface);
    void showLoadingSceneNow();
    void applyPermanentLayers();
    void routeKeyEvent(s3eKeyboardEvent* event);

    // The steps of update, in their order.
    void updateCountdowns(float ms);
    void updateVirtualScreen();
    float scaledTimeStep(float ms);
    void repeatHeldKeys(float step);
    void applyMainSceneChange();
    void updateNetwork(float step);
    // False when a scene's update returned false.
    // While a replay holds the frames, only the loading picture is updated.
    bool updateScenes(float step, bool loadingSceneOnly = false);
    void removeExpiredScenes();

    std::vector<Ptr<BaseScene>> scenes;
    Ptr<BaseScene> mainScene;
    Ptr<BaseScene> requestedMainScene;
    Ptr<BaseScene> loadingScene;
    bool loadingSceneShown = false;
    std::vector<Ptr<BaseScene>> scenesToRelease;
    Ptr<GameSession> gameSession;
    Ptr<GameSession> nextGameSession;
    bool gameSessionChangePending = false;
    Ptr<VirtualScreen> virtualScreen;
    Ptr<Camera2D> camera;
    Ptr<MusicManager> musicManager;
    Ptr<NetClient> netClient;
    // The running connection attempt's first failed login was reported.
    bool netAttemptFailureTold = false;
    Random random;
    Random looksRandom;
    AppLanguages appLanguages;
    Ptr<Config> config;
    Ptr<Options> options;
    int configVersion = 0;
    int clientApiVersion = 0;
    std::vector<Ptr<DataProvider>> dataProviders;
    // Those of dataProviders with a frame update, in the same order.
    std::vector<DataProvider*> frameUpdatedProviders;
    std::set<String> filesToDownload;
    TimerManager timerManager;
    Ptr<Renderer> renderer;
    std::map<int32_t, KeyRepeat> heldKeys;
    bool backKeyDown = false;
    bool keyboardRegistered = false;
    uint32_t keyEventCount = 0;
};

// The running game, or null.
BaseGame* GetGame();
// Makes the game the one GetGame answers on this thread (the newest game is at first). Only
// tests keep two games side by side, as two clients of one online session.
void SetCurrentGame(BaseGame* game);

}  // namespace Kiln

#endif
