// The game object: the one instance that the frame loop drives, reachable from every
// layer through the thread-local current game. It holds the scene stack, applies
// main-scene changes with an optional loading screen, updates and draws the stack each
// frame and routes key events with key repeat.
#ifndef KILN_BASE_GAME_H
#define KILN_BASE_GAME_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnTimerManager.h"

#include "s3eKeyboard.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Kiln {

class BaseScene;
class Config;
class DataListener;
class DataProvider;
class GameSession;
class Options;
class NetClient;
class Renderer;
class VirtualScreen;

class BaseGame : public RefCount {
public:
    BaseGame();
    ~BaseGame() override;

    // Releases the sessions and every scene (their slots become null).
    virtual void Clear();
    virtual void init();
    virtual void draw(bool withDebugInterface);
    // False ends the frame loop.
    virtual bool update(float ms);
    virtual void OnResumeUpdate(float ms);
    virtual void ProcessEvents(float ms);
    virtual void changeScene(const RefCountedPtr<BaseScene>& scene);
    virtual BaseScene* GetScene(unsigned index) const;
    virtual BaseScene* GetSceneByHash(const char* className) const;
    virtual void InitVirtualScreen(VirtualScreen& screen) = 0;
    virtual void OnScreenChanged(const VirtualScreen& screen);
    virtual int GetGameID() const = 0;
    virtual int GetAppID() const { return GetGameID(); }
    virtual void Release();
    virtual void OnPauseMethod();
    virtual void OnResumeMethod();
    virtual void OnExitMethod();
    virtual void OnKeyboardHeightChanged(float) {}
    virtual bool IsAbleToHideLoadingScene() { return true; }
    virtual bool IsAbleToShowLoadingScene() { return true; }
    virtual void OnNetClientFailed() = 0;
    // 0 not handled, 1 handled, 2 handled and repeat while held.
    virtual int ProcessKeyEvent(s3eKeyboardEvent* event);
    virtual void DrawImGui() {}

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
    // The player's options, saved by Release.
    void LoadOptions(const char* name);
    void SetOptions(Ptr<Options> options);
    Options* GetOptions() const { return options.Get(); }

    // Data providers, kept in registration order and updated each frame.
    void AddDataProvider(DataProvider* provider);
    void EraseDataProvider(DataProvider* provider);
    Ptr<DataProvider> GetDataProvider(const char* className) const;
    void RegisterDataListener(WeakPtr<DataListener> listener, const char* className);

    // Records a renderer for the next start in "s3e.icf".
    void ChangeRendererAfterRestart(int rendererType);
    // Opens the window and starts the display modules when start-up deferred them;
    // false when that fails.
    bool InitWindowWhenDeferred();
    void FinishWindowModeCountdown(bool keep);
    void SetRenderer(Renderer* renderer);
    Renderer* GetRenderer() const { return renderer.Get(); }
    VirtualScreen* GetVirtualScreen() const { return virtualScreen.Get(); }
    TimerManager& GetTimerManager() { return timerManager; }
    GameSession* getGameSession() const { return gameSession.Get(); }

    // The platform key callback registered by init.
    static int32_t KeyboardHandler(void* systemData, void* userData);

    // Raised to end the frame loop before the next frame.
    bool quitRequested = false;
    // Frame-rate requests, served by the frame loop after each frame.
    bool resetFrameRateRequested = false;
    bool temporaryFrameRateRequested = false;
    bool newDefaultFrameRateRequested = false;
    int requestedFrameRate = 30;

    // Window-mode trial.
    bool windowModeChangeRequested = false;
    float windowModeCountdown = 0;

    bool screenSaverEnabled = true;
    float screenAwakeCountdown = 0;
    float timeScale = 1.0f;
    bool skipNextTimeStep = false;
    bool networkUpdateEnabled = true;
    bool beingDestroyed = false;
    bool debugConsoleVisible = false;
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
    Ptr<NetClient> netClient;
    Ptr<Config> config;
    Ptr<Options> options;
    int configVersion = 0;
    int clientApiVersion = 0;
    std::vector<Ptr<DataProvider>> dataProviders;
    TimerManager timerManager;
    Ptr<Renderer> renderer;
    std::map<int32_t, KeyRepeat> heldKeys;
    bool backKeyDown = false;
    bool keyboardRegistered = false;
};

// The running game, or null.
BaseGame* GetGame();

}  // namespace Kiln

#endif
