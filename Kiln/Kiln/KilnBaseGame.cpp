/*
 * Runs one game inside the application's frame loop: a stack of scenes (index 0 at the bottom), a
 * current session, a network client, data providers and the window. An update moves the countdowns
 * and the screen on real time, then timers, held keys, a requested scene change, the network, the
 * session and the scenes on the scaled step. changeScene and a deferred changeGameSession only
 * store the wish; applyMainSceneChange carries it out at one point of the update. Handlers may
 * change the scene stack while it is being walked, so loops go by index, use a copy or hold a
 * reference.
 */
#include "Kiln/KilnBaseGame.h"

#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnBaseScene.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnConfigLoader.h"
#include "Kiln/KilnDataListener.h"
#include "Kiln/KilnDataProvider.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnGameSession.h"
#include "Kiln/KilnImGuiBackend.h"
#include "Kiln/KilnMusicManager.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/KilnWebViewDrawer.h"
#include "Kiln/KilnBaseEvent.h"
#include "Kiln/Network/KilnEventArchive.h"
#include "Kiln/Serialization/KilnSerializer.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetMessageObject.h"
#include "Kiln/Network/KilnNetMessagesDataProvider.h"

#include "IwDebug.h"
#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eServices.h"
#include "s3eSurface.h"
#include "s3eTimer.h"
#include "s3eWindow.h"

#include <glm/gtc/type_ptr.hpp>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace Kiln {

namespace {

// One per thread: GetGame returns null on a thread where no game was constructed or set.
thread_local BaseGame* currentGame = nullptr;

// The debug console's chord: Ctrl, Shift and D held together.
const int32_t kConsoleChord[] = {6, 5, 26};

GestureEngine* gestureEngine()
{
    return Singleton<GestureEngine>::GetIfAny();
}

void crashContext(const char* format, const char* a, const char* b = "")
{
    // Longer text is cut to 255 characters. Both strings are passed even when the format uses one;
    // the spare argument is ignored.
    char line[256];
    std::snprintf(line, sizeof line, format, a, b);
    s3eFirebaseLogCrashContextMessage(line);
}

}  // namespace

BaseGame* GetGame()
{
    return currentGame;
}

void SetCurrentGame(BaseGame* game)
{
    currentGame = game;
}

BaseGame::BaseGame()
{
    musicManager = new MusicManager;
    netClient = new NetClient(this);
    netClient->RegisterNetMsgListener(NetMessageConfig::CLASS_NAME, this, NetMessages::PRIORITY_NORMAL);
    currentGame = this;
}

BaseGame::~BaseGame()
{
    beingDestroyed = true;
    WebViewDrawer::Stop(this);
    // Another game made later on this thread may have taken the place, so only this game's own
    // entry is cleared.
    if (currentGame == this)
        currentGame = nullptr;
    if (keyboardRegistered)
        s3eKeyboardUnRegister(S3E_KEYBOARD_KEY_EVENT, KeyboardHandler);
    heldKeys.clear();
    // SetRenderer lent the renderer to the ImGui backend; it is taken back only if the backend
    // still holds this one.
    if (renderer && ImGui_TEV_GetRenderer() == renderer.Get())
        ImGui_TEV_SetRenderer(nullptr);
    renderer = nullptr;
    frameUpdatedProviders.clear();
    dataProviders.clear();
    options = nullptr;
    config = nullptr;
    netClient = nullptr;
    musicManager = nullptr;
    camera = nullptr;
    virtualScreen = nullptr;
    nextGameSession = nullptr;
    gameSession = nullptr;
    scenesToRelease.clear();
    loadingScene = nullptr;
    requestedMainScene = nullptr;
    mainScene = nullptr;
    scenes.clear();
}

void BaseGame::Clear()
{
    if (gameSession)
        gameSession->Release();
    gameSession = nullptr;
    nextGameSession = nullptr;
    musicManager = nullptr;
    // The slots stay in the vector as null entries, which is why the loops over the stack test
    // each pointer.
    for (Ptr<BaseScene>& s : scenes)
        s = nullptr;
    requestedMainScene = nullptr;
}

void BaseGame::init()
{
    virtualScreen = new VirtualScreen;
    InitVirtualScreen(*virtualScreen);
    windowModeChangeRequested = true;
    s3eSurfaceSetInt(S3E_SURFACE_DEVICE_ORIENTATION_LOCK,
                     virtualScreen->requestedWidth > virtualScreen->requestedHeight ? 2 : 1);
    virtualScreen->update();
    // The first frame's update reports the screen to the scenes.
    virtualScreen->dirty = true;
    camera = new Camera2D;
    if (loadingSceneShown && loadingScene)
        loadingScene->releaseResources();
    sceneChangeTime = s3eTimerGetMs();
    // The game hears its client's data events (the client's messages it already hears,
    // from its construction).
    if (netClient)
        netClient->RegisterListener(WeakPtr<DataListener>(this));
    // Release clears the flag, so a game started again registers anew, while a second init without
    // a Release does not register the handler twice.
    if (!keyboardRegistered)
        keyboardRegistered = s3eKeyboardRegister(S3E_KEYBOARD_KEY_EVENT, KeyboardHandler, this) == S3E_RESULT_SUCCESS;
    InstallImGuiBackendHooks();
    ImGui_TEV_Init(true);
    ImGui::StyleColorsClassic();
    WebViewDrawer::Start(this);
}

bool BaseGame::WantsImGuiFrame() const
{
    // The frame loop asks this before update to start or skip an ImGui frame, and HoldFrame asks
    // it again so that a frame with debug windows is drawn.
    return ImGui_TEV_ShowsAnything();
}

void BaseGame::draw(bool withDebugInterface)
{
    if (!renderer)
        return;
    drawFrame(withDebugInterface);
}

void BaseGame::drawFrame(bool withDebugInterface)
{
    if (!renderer)
        return;
    renderer->Cleanup();
    if (camera) {
        // A screen change only marks the camera dirty, so the matrices are brought up to date
        // before use. In the product the view applies first, then the projection.
        camera->RecalcIfDirty();
        const glm::mat4 projView = camera->projCur * camera->viewCur;
        renderer->currentState.SetProjViewTransform(glm::value_ptr(projView));
    }
    // From the top down: scenes under a full-screen opaque one are skipped unless they
    // insist; the stack position keeps the order on screen whatever the call order.
    const auto drawn = [this](size_t i, bool covered) {
        BaseScene* s = scenes[i].Get();
        return s && s->IsValid() && !s->IsDrawPaused() && (!covered || s->ForceAlwaysDraw());
    };
    // The lowest scene drawn may give the colour the frame starts with.
    CIwColour clear{0, 0, 0, 0};
    {
        // The same walk as the draw loop below, made ahead of it because Begin needs the colour
        // before any scene has drawn. With a map at the bottom, an opaque full-screen panel above
        // it and a dialog on top, the dialog and the panel are accepted and the map is covered, so
        // the panel is asked for the colour.
        bool covered = false;
        BaseScene* lowest = nullptr;
        for (size_t i = scenes.size(); i-- > 0;)
            if (drawn(i, covered)) {
                lowest = scenes[i].Get();
                covered = covered || lowest->IsFullscreenOpaque();
            }
        // A separate variable, so a scene that answers false leaves the clear colour at zero even
        // if it wrote to its argument.
        CIwColour backdrop{0, 0, 0, 0};
        if (lowest && lowest->BackdropColour(backdrop))
            clear = backdrop;
    }
    renderer->Begin(nullptr, clear);
    if (withDebugInterface && ImGui_TEV_InFrame())
        DrawImGui();
    if (virtualScreen)
        virtualScreen->applyScissor(renderer.Get());
    bool covered = false;
    for (size_t i = scenes.size(); i-- > 0;) {
        if (!drawn(i, covered))
            continue;
        BaseScene* s = scenes[i].Get();
        s->draw(BaseScene::DrawParams{renderer.Get(), (unsigned)i});
        // Once set it stays set: a scene drawn under the cover by ForceAlwaysDraw must not uncover
        // those beneath it when it is not opaque itself.
        if (!covered)
            covered = s->IsFullscreenOpaque();
    }
    WebViewDrawer::Draw(renderer.Get());
    if (withDebugInterface)
        ImGui_TEV_Render();
    renderer->End();
}

bool BaseGame::HoldFrame()
{
    // The last picture may stay only while nothing asks for a new one: no debug window, no web
    // view and no screen change still to be reported. Of the scenes only the main one is asked, so
    // its HoldsPicture has to answer for whatever the others show.
    if (!renderer || !mainScene || WantsImGuiFrame() || WebViewDrawer::ShowsAnything() ||
        (virtualScreen && virtualScreen->dirty) || !mainScene->HoldsPicture())
        return false;
    // The surface has the last word; when it declines, the frame loop draws and presents as usual.
    return s3eSurfaceHoldFrame() == S3E_TRUE;
}

bool BaseGame::update(float ms)
{
    // The countdowns and the screen run on real time; everything after on the scaled step.
    updateCountdowns(ms);
    updateVirtualScreen();
    const float step = scaledTimeStep(ms);
    // A replay that gave the last frame back goes on first; nothing else moves meanwhile.
    const bool heldBefore = gameSession && gameSession->IsHoldingFrames();
    if (!heldBefore)
        timerManager.Update(step);
    AnimTimeline::updateRunCount();
    repeatHeldKeys(step);
    // Scenes removed with `safely` are let go here, before any session or scene code runs, so a
    // scene that removed itself could first return from its own method.
    while (!scenesToRelease.empty())
        scenesToRelease.pop_back();
    applyMainSceneChange();
    if (networkUpdateEnabled && netClient)
        updateNetwork(step);
    if (gameSession)
        gameSession->update(step);
    // The session is asked afresh, because its update just above may have begun or ended the
    // holding of frames.
    const bool result = updateScenes(step, gameSession && gameSession->IsHoldingFrames());
    // Even after a false update.
    removeExpiredScenes();
    return result;
}

void BaseGame::updateCountdowns(float ms)
{
    if (windowModeCountdown > 0) {
        // Running out counts as a refusal and brings the saved mode back. The countdown is left
        // positive for that call, since FinishWindowModeCountdown does nothing at zero. With 0.01
        // s left, a 16 ms frame gives -0.006 and ends the trial.
        const float left = windowModeCountdown - ms / 1000.0f;
        if (left <= 0)
            FinishWindowModeCountdown(false);
        else
            windowModeCountdown = left;
    }
    if (screenAwakeCountdown > 0)
        screenAwakeCountdown -= ms / 1000.0f;
    // The device is told only when the wish changes: after ForceScreenAwake(5) the next update
    // turns the saver off, and the update in which the five seconds run out turns it on again.
    const bool saverWanted = screenAwakeCountdown <= 0;
    if (saverWanted != screenSaverEnabled) {
        screenSaverEnabled = saverWanted;
        s3eDeviceSetScreenSaverEnabled_internal(saverWanted ? S3E_TRUE : S3E_FALSE);
    }
}

void BaseGame::updateVirtualScreen()
{
    if (!virtualScreen)
        return;
    // Read before update, which may change it, so that the two heights can be compared afterwards.
    const float keyboardHeight = virtualScreen->GetKeyboardHeight();
    if (virtualScreen->update()) {
        // Must come before OnScreenChanged, which recalculates a dirty camera and hands the new
        // matrix to the gesture engine.
        if (camera)
            camera->dirty = true;
        OnScreenChanged(*virtualScreen);
        if (keyboardHeight != virtualScreen->GetKeyboardHeight())
            OnKeyboardHeightChanged(virtualScreen->GetKeyboardHeight());
    }
}

float BaseGame::scaledTimeStep(float ms)
{
    float step = ms;
    // The request is used up by one frame, however long that frame was. After a 400 ms load the
    // step is 0; the next 16 ms frame at a time scale of 0.5 gives 8.
    if (skipNextTimeStep) {
        skipNextTimeStep = false;
        step = 0;
    }
    return step * timeScale;
}

void BaseGame::repeatHeldKeys(float step)
{
    // In key-code order; a long step can deliver several repeats. A handler may change the
    // held keys (a scene leaving drops its repeats), so walk a snapshot of the codes and look
    // each entry up afresh.
    std::array<int32_t, S3E_KEY_COUNT> keys;
    size_t keyCount = 0;
    for (const auto& held : heldKeys)
        if (keyCount < keys.size())
            keys[keyCount++] = held.first;
    for (size_t k = 0; k < keyCount; ++k) {
        auto it = heldKeys.find(keys[k]);
        if (it == heldKeys.end())
            continue;
        it->second.countdown -= step;
        // One pass for each repeat that has come due. With 20 ms left, a step of 100 ms and an
        // interval of 40 ms, the countdown runs -80, -40, 0 and then 40, so three repeats are
        // delivered.
        while (it != heldKeys.end() && it->second.countdown <= 0) {
            // A copy, because the handler may erase this entry while its event is still in use.
            KeyRepeat r = it->second;
            int result = 0;
            if (r.game)
                result = r.game->ProcessKeyEvent(&r.event);
            else if (r.scene)
                result = r.scene->ProcessKeyboardEvent(&r.event);
            // The handler may have changed the map, so the old iterator is not used again.
            it = heldKeys.find(keys[k]);
            if (it == heldKeys.end())
                break;
            // A handler that returns 0 no longer wants the key. The repeats end until an event for
            // that key is answered with 2 again.
            if (result == 0) {
                heldKeys.erase(it);
                break;
            }
            it->second.countdown += keyRepeatInterval;
        }
    }
}

void BaseGame::applyMainSceneChange()
{
    if (requestedMainScene == mainScene)
        return;
    // The loading scene is put up and presented before the old scenes go, so the player sees it
    // during the slow work below. It is marked permanent, which lets it survive ClearScenes.
    if (loadingScene && !loadingSceneShown && IsAbleToShowLoadingScene())
        showLoadingSceneNow();
    ClearScenes();
    // The session is exchanged between the two sets of scenes: the old one is released once the
    // removable scenes have left the stack, and the new one is initialised before the new main
    // scene loads its resources. With no next session the network client's session is closed as
    // well.
    if (gameSessionChangePending) {
        if (gameSession)
            gameSession->Release();
        gameSession = nextGameSession;
        nextGameSession = nullptr;
        if (gameSession)
            gameSession->Init();
        else if (netClient)
            netClient->CloseSession();
        gameSessionChangePending = false;
    }
    // A request for no scene keeps the old main scene; the change is tried again next time.
    if (requestedMainScene) {
        mainScene = requestedMainScene;
        AddScene(mainScene.Get());
        // Only after AddScene has loaded the new main scene, so there is no gap between the two on
        // screen. If hiding is not allowed yet, the loading scene stays until HideLoadingScene.
        if (loadingSceneShown && IsAbleToHideLoadingScene()) {
            loadingSceneShown = false;
            RemoveScene(loadingScene.Get(), false);
        }
        sceneChangeTime = s3eTimerGetMs();
    }
}

void BaseGame::updateNetwork(float step)
{
    // Remembered so that a failure is reported once, on the change of state, whether the client, a
    // provider or ProcessEvents brought it about.
    const int before = netClient->GetState();
    netClient->Update(step);
    // By index: an update may add or erase providers. Held while it runs: an erased one
    // goes when its update returns.
    for (size_t i = 0; i < frameUpdatedProviders.size(); ++i) {
        Ptr<DataProvider> const provider = frameUpdatedProviders[i];
        provider->Update(step);
    }
    ProcessEvents(step);
    if (before != NetClient::STATE_FAILED && netClient->GetState() == NetClient::STATE_FAILED)
        OnNetClientFailed();
    // A login that keeps failing (no server, server errors) is retried without end: the
    // player hears of the first failure, with its reason.
    if (netClient->GetState() != NetClient::STATE_LOGGING_IN) {
        // Leaving the login state by either way out arms the notice again for the next login.
        netAttemptFailureTold = false;
    } else if (!netAttemptFailureTold && netClient->GetLoginRequest().IsWaitingAfterFailure()) {
        netAttemptFailureTold = true;
        OnNetClientAttemptFailed(netClient->GetLoginRequest().GetFailureReason());
    }
}

bool BaseGame::updateScenes(float step, bool loadingSceneOnly)
{
    // By position over the live stack: a scene added on top during the pass is updated in
    // the same pass. The first false update ends the pass.
    for (size_t i = 0; i < scenes.size(); ++i) {
        BaseScene* s = scenes[i].Get();
        if (!s || s->IsUpdatePaused() || !s->IsValid())
            continue;
        // While the session holds frames the loading scene alone moves; the other scenes wait with
        // the replay.
        if (loadingSceneOnly && s != loadingScene.Get())
            continue;
        // The false travels through BaseGame::update to the frame loop, which then ends the
        // program's run.
        if (!s->update(step))
            return false;
    }
    return true;
}

void BaseGame::removeExpiredScenes()
{
    // Scenes whose timed removal expired leave the stack; the walk starts over after each.
    for (size_t i = 0; i < scenes.size();) {
        BaseScene* s = scenes[i].Get();
        if (!s || s->IsValid()) {
            ++i;
            continue;
        }
        // The stack's reference may be the last one, and the scene is still used after the erase.
        Ptr<BaseScene> keep = scenes[i];
        scenes.erase(scenes.begin() + (long)i);
        s->releaseResources();
        s->removeCountdown = -1.0f;
        // releaseResources may itself change the stack, so positions already passed are checked
        // again.
        i = 0;
    }
}

void BaseGame::OnResumeUpdate(float) {}

void BaseGame::ProcessEvents(float) {}

void BaseGame::changeScene(const RefCountedPtr<BaseScene>& scene)
{
    // A later request before the next update replaces this one, and asking for the current main
    // scene cancels a pending change.
    requestedMainScene = scene.Get();
}

BaseScene* BaseGame::GetScene(unsigned index) const
{
    return index < scenes.size() ? scenes[index].Get() : nullptr;
}

BaseScene* BaseGame::GetSceneByHash(const char* className) const
{
    // Searched from the bottom, so of two scenes of the same class the lower one is returned.
    for (const Ptr<BaseScene>& s : scenes)
        if (s && s->Is(className))
            return s.Get();
    return nullptr;
}

void BaseGame::OnScreenChanged(const VirtualScreen& screen)
{
    // A mode on trial is not saved, so the options keep the mode to go back to.
    if (windowModeCountdown <= 0)
        SaveWindowModeOptions();
    if (camera) {
        // The gesture engine must get the matrix of the new screen size, not the one from before
        // the change.
        camera->RecalcIfDirty();
        if (GestureEngine* gestures = gestureEngine())
            gestures->SetScreenToVirtualMatrix(camera->GetScreenToVirtualMatrix());
    }
    for (size_t i = 0; i < scenes.size(); ++i)
        if (BaseScene* s = scenes[i].Get(); s && s->IsValid())
            s->OnScreenSizeChanged(screen);
}

void BaseGame::Release()
{
    // Clearing the flag also keeps the destructor from unregistering a second time.
    if (keyboardRegistered) {
        s3eKeyboardUnRegister(S3E_KEYBOARD_KEY_EVENT, KeyboardHandler);
        keyboardRegistered = false;
    }
    ImGui_TEV_Shutdown();
    config = nullptr;
    if (options)
        options->Save();
    options = nullptr;
}

void BaseGame::OnPauseMethod()
{
    for (size_t i = 0; i < scenes.size(); ++i)
        if (BaseScene* s = scenes[i].Get(); s && s->IsValid())
            s->OnAppPause();
}

void BaseGame::OnResumeMethod()
{
    for (size_t i = 0; i < scenes.size(); ++i)
        if (BaseScene* s = scenes[i].Get(); s && s->IsValid())
            s->OnAppResume();
}

void BaseGame::OnExitMethod() {}

// The result is read by routeKeyEvent: 0 passes the event on to the scenes, 1 ends its journey
// here, and 2 does the same and asks for repeats while the key is held. Scenes answer with the
// same three values.
int BaseGame::ProcessKeyEvent(s3eKeyboardEvent*)
{
    for (int32_t key : kConsoleChord)
        if (!(s3eKeyboardGetKeyState(key) & S3E_KEY_STATE_DOWN))
            return 0;
    debugConsoleVisible = !debugConsoleVisible;
    return 1;
}

Ptr<BaseScene> BaseGame::getCurrentScene() const
{
    return mainScene;
}

Ptr<BaseScene> BaseGame::GetMainScene() const
{
    return mainScene;
}

void BaseGame::SetMainScene(BaseScene* scene)
{
    // The stack and requestedMainScene stay as they are; applyMainSceneChange compares the request
    // with this pointer.
    mainScene = scene;
}

void BaseGame::AddScene(BaseScene* scene)
{
    if (!scene)
        return;
    crashContext("AddScene(%s)", scene->GetTEVClassName());
    // Set before loadResources, so the scene can reach its game while it loads.
    scene->game = this;
    scenes.push_back(scene);
    scene->loadResources();
    if (virtualScreen)
        scene->OnScreenSizeChanged(*virtualScreen);
    // A step of zero lets the scene set itself up for its new size without moving time on, so it
    // has been updated once before it is first drawn.
    scene->update(0);
    applyPermanentLayers();
}

void BaseGame::applyPermanentLayers()
{
    // Gathered first and moved afterwards, because a move would shift the entries under the walk.
    // Layer 2 is held at the bottom and layer 1 on top; any other value leaves the scene where it
    // is. Top scenes keep their order among themselves.
    std::vector<BaseScene*> bottom, top;
    for (const Ptr<BaseScene>& s : scenes) {
        if (!s || !s->permanent)
            continue;
        if (s->permanentLayer == 2)
            bottom.push_back(s.Get());
        else if (s->permanentLayer == 1)
            top.push_back(s.Get());
    }
    for (BaseScene* s : bottom)
        SendSceneToBack(s);
    for (BaseScene* s : top)
        BringSceneToFront(s);
}

void BaseGame::RemoveScene(BaseScene* scene, bool safely)
{
    crashContext("RemoveScene(%s%s)", scene ? scene->GetTEVClassName() : "nullptr", safely ? ", safely" : "");
    // Also -1 for a null scene, so callers may pass one; a scene that is not on the stack is left
    // untouched.
    const int index = GetSceneId(scene);
    if (index < 0)
        return;
    if (GestureEngine* g = gestureEngine())
        g->reset(scene);
    // Keeps the scene alive through the rest of this method. With `safely` the reference moves on
    // to scenesToRelease and lasts until the next update, which a scene needs when it removes
    // itself from within its own code.
    Ptr<BaseScene> keep = scenes[(size_t)index];
    scenes.erase(scenes.begin() + index);
    // A repeat must not reach a scene that has left the stack.
    for (auto it = heldKeys.begin(); it != heldKeys.end();)
        it = it->second.scene == scene ? heldKeys.erase(it) : std::next(it);
    scene->releaseResources();
    if (safely)
        scenesToRelease.push_back(keep);
}

void BaseGame::RemoveScene(const char* className)
{
    if (BaseScene* s = GetSceneByHash(className))
        RemoveScene(s, false);
}

void BaseGame::AddPermanentScene(BaseScene* scene)
{
    AddScene(scene);
    if (scene)
        scene->permanent = true;
}

void BaseGame::ClearScenes()
{
    if (GestureEngine* g = gestureEngine())
        g->reset(nullptr);
    // The index moves on only past entries that stay, since RemoveScene closes the gap behind it.
    for (size_t i = 0; i < scenes.size();) {
        BaseScene* s = scenes[i].Get();
        if (s && !s->permanent)
            RemoveScene(s, false);
        else
            ++i;
    }
}

void BaseGame::ClearPermanentScenes()
{
    for (size_t i = 0; i < scenes.size(); ++i)
        if (BaseScene* s = scenes[i].Get())
            s->releaseResources();
}

void BaseGame::BringSceneToFront(BaseScene* scene)
{
    const int index = GetSceneId(scene);
    if (index >= 0)
        BringSceneToFront((unsigned)index);
}

void BaseGame::BringSceneToFront(unsigned index)
{
    // The other scenes keep their order: from A B C D, index 1 gives A C D B. The index must be
    // below the stack's size.
    std::rotate(scenes.begin() + index, scenes.begin() + index + 1, scenes.end());
}

void BaseGame::SendSceneToBack(BaseScene* scene)
{
    const int index = GetSceneId(scene);
    if (index >= 0)
        SendSceneToBack((unsigned)index);
}

void BaseGame::SendSceneToBack(unsigned index)
{
    // From A B C D, index 2 gives C A B D. The index must be below the stack's size.
    std::rotate(scenes.begin(), scenes.begin() + index, scenes.begin() + index + 1);
}

void BaseGame::MoveSceneUp(BaseScene* scene)
{
    const int index = GetSceneId(scene);
    if (index >= 0)
        MoveSceneUp((unsigned)index);
}

void BaseGame::MoveSceneUp(unsigned index)
{
    // The top scene has nothing to change places with and stays.
    if (index + 1 < scenes.size())
        std::swap(scenes[index], scenes[index + 1]);
}

void BaseGame::MoveSceneDown(BaseScene* scene)
{
    const int index = GetSceneId(scene);
    if (index >= 0)
        MoveSceneDown((unsigned)index);
}

void BaseGame::MoveSceneDown(unsigned index)
{
    if (index > 0 && index < scenes.size())
        std::swap(scenes[index], scenes[index - 1]);
}

void BaseGame::MoveSceneBelowScene(BaseScene* scene, const char* className)
{
    const int start = GetSceneId(scene);
    if (start < 0)
        return;
    // Only targets below the scene's starting place count; a scene already under them is not
    // moved. With several of the class it ends below the lowest.
    for (size_t i = 0; i < scenes.size(); ++i) {
        BaseScene* target = scenes[i].Get();
        if (!target || target == scene || !target->Is(className) || (int)i >= start)
            continue;
        int at = GetSceneId(scene);
        // The target's place is looked up each time because the last swap moves it. From T X S,
        // moving S gives T S X and then S T X, where S is at 0 and T at 1, so the loop ends.
        while (at > GetSceneId(target)) {
            MoveSceneDown((unsigned)at);
            --at;
        }
    }
}

int BaseGame::GetSceneId(BaseScene* scene) const
{
    // Without this test a null argument would match an empty slot left by Clear.
    if (!scene)
        return -1;
    for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].Get() == scene)
            return (int)i;
    return -1;
}

void BaseGame::SetLoadingScene(BaseScene* scene)
{
    loadingScene = scene;
    if (scene)
        scene->game = this;
}

void BaseGame::showLoadingSceneNow()
{
    loadingSceneShown = true;
    AddScene(loadingScene.Get());
    // Permanent keeps it through ClearScenes, and layer 1 brings it back on top whenever another
    // scene is added.
    loadingScene->permanent = true;
    loadingScene->permanentLayer = 1;
    // Drawn and presented at once, outside the frame loop, because the caller may go on to work
    // that delays the next frame. The debug interface is left out.
    drawFrame(false);
    s3eSurfaceSwapBuffers();
}

void BaseGame::ShowLoadingScene()
{
    if (loadingScene)
        showLoadingSceneNow();
}

void BaseGame::HideLoadingScene()
{
    loadingSceneShown = false;
    RemoveScene(loadingScene.Get(), false);
}

void BaseGame::ForceScreenAwake(float seconds)
{
    // The longer wish wins: with 30 seconds left, asking for 10 changes nothing.
    screenAwakeCountdown = std::max(screenAwakeCountdown, seconds);
}

void BaseGame::LoadConfig(const char* name)
{
    SetConfig(ConfigLoader::Load(name, "yaml", Config::COMPRESSION_NONE));
}

void BaseGame::SetConfig(Ptr<Config> c)
{
    // A missing configuration becomes an empty mapping, so later lookups have an object to ask.
    // Keys that are absent leave the versions and languages as they were.
    config = c ? c : Ptr<Config>(new ConfigMapping);
    if (config->HasKey("version"))
        configVersion = (*config)["version"].AsInt();
    if (config->HasKey("client_api_version"))
        clientApiVersion = (*config)["client_api_version"].AsInt();
    if (config->IsMap())
        if (Ptr<Config> languages = config->AsMapping()->GetValue("languages"))
            appLanguages.Import(languages);
}

void BaseGame::LoadOptions(const char* name)
{
    options = new Options(name);
}

void BaseGame::SetOptions(Ptr<Options> o)
{
    options = o;
}

void BaseGame::AddDataProvider(DataProvider* provider)
{
    if (!provider)
        return;
    // Whether the provider is updated every frame is read once, here; changing its frameUpdate
    // later does not move it between the lists.
    dataProviders.push_back(provider);
    if (provider->frameUpdate == DataProvider::FrameUpdate::Yes)
        frameUpdatedProviders.push_back(provider);
    if (netClient && provider->Is(NetMessagesDataProvider::CLASS_NAME))
        static_cast<NetMessagesDataProvider*>(provider)->RegisterMessages(netClient->GetNetMessages());
}

void BaseGame::EraseDataProvider(DataProvider* provider)
{
    frameUpdatedProviders.erase(std::remove(frameUpdatedProviders.begin(), frameUpdatedProviders.end(), provider),
                                frameUpdatedProviders.end());
    dataProviders.erase(std::remove_if(dataProviders.begin(), dataProviders.end(),
                                       [provider](const Ptr<DataProvider>& p) { return p.Get() == provider; }),
                        dataProviders.end());
}

Ptr<DataProvider> BaseGame::GetDataProvider(const char* className) const
{
    // The base class name stands for the network client, which is not in the list. The names are
    // compared as pointers, so the caller must pass the constant itself.
    if (className == DataProvider::CLASS_NAME)
        return Ptr<DataProvider>(netClient.Get());
    for (const Ptr<DataProvider>& p : dataProviders)
        if (p && p->Is(className))
            return p;
    return nullptr;
}

void BaseGame::RegisterDataListener(WeakPtr<DataListener> listener, const char* className)
{
    // A listener for a provider that is not there is dropped without notice, so the provider has
    // to be added first.
    if (Ptr<DataProvider> provider = GetDataProvider(className))
        provider->RegisterListener(listener);
}

ZestRendererType BaseGame::GetRendererType() const
{
    // Before SetRenderer there is no renderer to ask, and the surface's own setting answers
    // instead.
    return renderer ? ZestRendererType(renderer->getRendererType())
                    : ZestRendererType(g_s3eSurfaceGlobals.rendererType);
}

const EnumStringConverter<ZestRendererType>& BaseGame::GetRendererTypeConverter()
{
    static const EnumStringConverter<ZestRendererType> converter{
        {0, "auto"},  {2, "Direct3D9"}, {3, "Direct3D11"}, {4, "Direct3D12"}, {5, "GNM"},
        {6, "Metal"}, {7, "NVN"},       {8, "OpenGLES"},   {9, "OpenGL"},     {10, "Vulkan"}};
    return converter;
}

void BaseGame::ChangeRendererAfterRestart(ZestRendererType rendererType)
{
    File file;
    if (!file.open("s3e.icf", "wb"))
        return;
    const String name = GetRendererTypeConverter().GetString(rendererType);
    // One section with one key: value 10 writes RendererType=Vulkan. When the file cannot be
    // opened nothing changes.
    const String text = String::Format("[S3E]\nRendererType=%s\n", name.c_str());
    file.write(text.c_str(), text.length());
    file.close();
}

bool BaseGame::InitWindowWhenDeferred()
{
    // A display that is already set up counts as success. On false the frame loop is never
    // entered, as no renderer can be started.
    if (!s3eIsDisplaySubsystemInitDeferred())
        return true;
    bool full = defaultFullscreen;
    int width = defaultWindowWidth;
    int height = defaultWindowHeight;
    int display = -1;
    // The options must be loaded before this call for the saved mode to be used; without them the
    // defaults stand.
    if (options) {
        full = options->GetBool("fullscreen", defaultFullscreen);
        // Full screen and window have keys of their own, so each mode remembers its own size.
        width = options->GetInt(full ? "f_wide" : "w_wide", defaultWindowWidth);
        height = options->GetInt(full ? "f_height" : "w_height", defaultWindowHeight);
        display = options->GetInt("display_index", -1);
    }
    if (s3eCreateWindowAtDisplay(width, height, full ? S3E_TRUE : S3E_FALSE, display) != S3E_RESULT_SUCCESS)
        return false;
    if (s3eInitDisplaySubsystems() != S3E_RESULT_SUCCESS)
        return false;
    // Decided only here, when the window and the display subsystems exist.
    if (ResourceManager* rm = Singleton<ResourceManager>::GetIfAny())
        rm->SetUseSD(ResourceManager::ShouldUseSDByDefault());
    return true;
}

namespace {

const char* widthKey(bool full)
{
    return full ? "f_wide" : "w_wide";
}

const char* heightKey(bool full)
{
    return full ? "f_height" : "w_height";
}

// Full screen with the size; the window module only looks at whether a mode is given.
int askFullscreen(int width, int height)
{
    s3eWindowDisplayMode mode{width, height, 0, 0, 0};
    return s3eWindowSetFullscreen(&mode);
}

int askWindow(int width, int height)
{
    const int result = s3eWindowResize(width, height);
    s3eWindowCenterOnScreen();
    // The window is centred even when the resize failed; the answer is the resize's.
    return result;
}

}  // namespace

int BaseGame::RequestWindowMode(bool fullscreen, int width, int height, float seconds)
{
    // Set before the mode is asked for, so the screen change that follows is already seen as a
    // trial and not saved. A positive time restores the saved mode unless
    // FinishWindowModeCountdown(true) comes first; zero or less makes the change final, and
    // OnScreenChanged saves it.
    windowModeCountdown = std::max(seconds, 0.0f);
    windowModeChangeRequested = true;
    return fullscreen ? askFullscreen(width, height) : askWindow(width, height);
}

void BaseGame::SaveWindowModeOptions()
{
    windowModeChangeRequested = false;
    // Without a window (headless) there is no mode to remember.
    if (!options || !s3eGetSDLWindow())
        return;
    const bool full = s3eWindowIsFullscreen() != S3E_FALSE;
    const int width = s3eWindowGetWidth();
    const int height = s3eWindowGetHeight();
    const int display = s3eWindowGetDisplayIndex();
    // Written only when something differs, as each screen change outside a trial leads here. A key
    // never saved is compared through its default, so a window that matches the defaults writes
    // nothing.
    if (options->GetBool("fullscreen", defaultFullscreen) == full &&
        options->GetInt(widthKey(full), defaultWindowWidth) == width &&
        options->GetInt(heightKey(full), defaultWindowHeight) == height &&
        options->GetInt("display_index", 0) == display)
        return;
    options->SetBool("fullscreen", full);
    options->SetInt(widthKey(full), width);
    options->SetInt(heightKey(full), height);
    options->SetInt("display_index", display);
    options->Save();
}

void BaseGame::FinishWindowModeCountdown(bool keep)
{
    if (windowModeCountdown <= 0)
        return;
    // Cleared before anything else: the screen change caused by going back is then no trial, and
    // the options may be saved again.
    windowModeCountdown = 0;
    if (keep) {
        SaveWindowModeOptions();
        return;
    }
    // Nothing was saved during the trial, so the options still describe the mode from before it.
    const bool full = options ? options->GetBool("fullscreen", defaultFullscreen) : defaultFullscreen;
    const int width = options ? options->GetInt(widthKey(full), defaultWindowWidth) : defaultWindowWidth;
    const int height = options ? options->GetInt(heightKey(full), defaultWindowHeight) : defaultWindowHeight;
    windowModeChangeRequested = true;
    if (full)
        askFullscreen(width, height);
    else
        askWindow(width, height);
}

Ptr<ConfigMapping> BaseGame::GetLoginCustomData()
{
    Ptr<ConfigMapping> data(new ConfigMapping);
    char version[S3E_CONFIG_STRING_MAX] = {0};
    // A failed read sends an empty version instead of whatever was left in the buffer.
    if (s3eConfigGetString("S3E", "SysAppVersion", version) != S3E_RESULT_SUCCESS)
        version[0] = 0;
    data->Set("BuildVersion", String(version));
    data->Set("OS", Utils::getDeviceTypeAsStr());
    data->Set("HWID", Utils::GetDeviceUniqueID());
    return data;
}

Ptr<GameSession> BaseGame::getGameSession() const
{
    return gameSession;
}

Ptr<BaseEvent> BaseGame::CreateEventFromArchive(Serializer& serializer)
{
    // Events are registered by application as well as by type, so the archive reader needs this
    // game's id before it reads.
    serializer.appId = GetAppID();
    return LoadEventFromArchive(serializer, nullptr, nullptr);
}

bool BaseGame::IsCurrentSession(const SessionId& id) const
{
    return gameSession && gameSession->GetSessionId() == id;
}

void BaseGame::changeGameSession(const RefCountedPtr<GameSession>& session, bool immediately)
{
    if (!immediately) {
        // The exchange waits for a change of main scene, because applyMainSceneChange returns
        // early when the scene stays the same. A second call before then replaces the first, and a
        // null session asks for none.
        nextGameSession = session;
        gameSessionChangePending = true;
        return;
    }
    if (gameSession)
        gameSession->Release();
    gameSession = session;
    if (!gameSession)
        return;
    // A network session that belongs to another game is closed before the new session starts. One
    // with the same id is kept, so a session joined online goes on.
    if (netClient && gameSession->GetSessionId() != netClient->GetSessionId())
        netClient->CloseSession();
    gameSession->Init();
}

bool BaseGame::ProcessNetMessage(const NetMessage& message)
{
    if (!message.Is(NetMessageConfig::CLASS_NAME))
        return false;
    // The registry hands messages out as const; the handlers read and may annotate them.
    return ProcessConfigMessage(const_cast<NetMessageConfig*>(static_cast<const NetMessageConfig*>(&message)));
}

bool BaseGame::ProcessConfigMessage(NetMessageConfig* message)
{
    if (!message)
        return false;
    const String query = message->GetQuery();
    if (query == "test")
        return true;
    if (query == "server_lobby_info" || query == "server_lobby_info_batch") {
        ProcessServerLobbyInfo(message, query == "server_lobby_info_batch");
        return true;
    }
    if (query == "user_online_games_info") {
        ProcessUserOnlineGamesInfo(message);
        // False although the message was processed, as for receive_files; the other queries known
        // here return true.
        return false;
    }
    if (query == "playmate_left_session_notification") {
        ProcessPlaymateLeftSession(message);
        return true;
    }
    if (query == "url_news_data") {
        ProcessUrlNewsData(message);
        return true;
    }
    if (query == "notification_user_replaced_with_ai") {
        ProcessUserReplacedWithAI(message);
        return true;
    }
    if (query == "server_defined_message") {
        ProcessServerDefinedMessage(message);
        return true;
    }
    if (query == "server_defined_error") {
        ProcessServerDefinedError(message);
        return true;
    }
    if (query == "receive_files") {
        ProcessReceiveFiles(message->GetData());
        return false;
    }
    return false;
}

void BaseGame::RegisterNetMsgListener(const char* messageName, NetMessagesListener* listener,
                                      NetMessages::ListenerPriority priority)
{
    if (netClient)
        netClient->RegisterNetMsgListener(messageName, listener, priority);
}

bool BaseGame::SendConfigEvent(NetMessageConfig* message, const char* query, unsigned short* messageId, bool clone)
{
    return netClient && netClient->SendMessageConfigToServer(message, query, messageId, clone);
}

bool BaseGame::SendMessageObject(NetMessageObject& object, unsigned short* messageId, bool clone)
{
    return netClient && netClient->SendMessageObjectToServer(object, messageId, clone);
}

void BaseGame::SendAskFile(const String& name)
{
    SendAskFiles(std::vector<String>{name});
}

void BaseGame::SendAskFiles(const std::vector<String>& names)
{
    Ptr<ConfigSequence> list(new ConfigSequence);
    for (const String& name : names) {
        // A name already waiting is left out, so asking twice sends one request, and a list with
        // nothing new sends none.
        if (!filesToDownload.insert(name).second)
            continue;
        list->AddScalar(name);
    }
    if (list->GetSize() == 0)
        return;
    // Saved before the request goes out, so that AskWaitingFilesToDownload can repeat it after a
    // restart or a lost connection.
    if (options) {
        options->SetFilesToDownload(filesToDownload, true);
        options->Save();
    }
    Ptr<ConfigMapping> data(new ConfigMapping);
    data->Add("fileNames", list.Get());
    Ptr<NetMessageConfig> message(new NetMessageConfig(NetMessage::NO_SESSION_ID, true));
    message->SetData(data.Get());
    SendConfigEvent(message.Get(), "ask_files", nullptr, false);
}

void BaseGame::AskWaitingFilesToDownload()
{
    if (!options)
        return;
    // Names still in filesToDownload are left out again by SendAskFiles, so only requests this run
    // has not made, or has dropped since, are sent.
    const std::set<String> waiting = options->GetFilesToDownload();
    if (!waiting.empty())
        SendAskFiles(std::vector<String>(waiting.begin(), waiting.end()));
}

void BaseGame::ProcessReceiveFiles(Config* data)
{
    if (!data || !data->IsSeq())
        return;
    for (const Ptr<Config>& entry : data->AsSeq()) {
        if (!entry || !entry->IsMap() || !entry->HasKey("fileName") || !entry->HasKey("fileData"))
            continue;
        const String name = entry->GetValueAsString("fileName");
        // Only a file this game asked for is written: the server cannot plant others.
        bool pending = filesToDownload.erase(name) > 0;
        if (options) {
            // The saved list counts too: the set is emptied while the connection is down.
            pending = options->GetFilesToDownload().count(name) > 0 || pending;
            // One request allows one delivery: a second file of the same name is refused unless it
            // is asked for again.
            options->RemoveFileToDownload(name);
        }
        if (!pending) {
            S3E_TRACE("NETWORK", "Refused a received file that was not asked for: %s", name.c_str());
            continue;
        }
        // Names come from the server: only plain relative paths inside the documents folder.
        if (!Utils::IsPlainRelativePath(name)) {
            S3E_TRACE("NETWORK", "Refused a received file outside the documents folder: %s", name.c_str());
            continue;
        }
        // A file that is already there is kept as it is, and FileReceived is not called for it.
        if (File::fileExists(name.c_str()))
            continue;
        Utils::CreateDirectories(name.c_str());
        File file;
        if (!file.open(name.c_str(), "w"))
            continue;
        const bool written = (*entry)["fileData"].AsFile(file);
        // Closed before FileReceived is told, so its handler can open the finished file.
        file.close();
        if (written)
            FileReceived(name);
    }
    // One save for the whole batch, after the names have been taken off the list.
    if (options)
        options->Save();
}

namespace {

// Each registered provider that follows the online account, in order.
template <class Fn>
void forEachNetMessagesProvider(const std::vector<Ptr<DataProvider>>& providers, Fn fn)
{
    for (size_t i = 0; i < providers.size(); ++i)
        if (DataProvider* p = providers[i].Get(); p && p->Is(NetMessagesDataProvider::CLASS_NAME))
            fn(static_cast<NetMessagesDataProvider*>(p));
}

}  // namespace

void BaseGame::ResetProviders(OnlineAccount* account)
{
    forEachNetMessagesProvider(
        dataProviders, [account](NetMessagesDataProvider* p) { p->OnlineAccountRemoved(Ptr<OnlineAccount>(account)); });
}

void BaseGame::OnLoginNotifyProviders(OnlineAccount* account)
{
    forEachNetMessagesProvider(
        dataProviders, [account](NetMessagesDataProvider* p) { p->ChangeOnlineAccount(Ptr<OnlineAccount>(account)); });
}

void BaseGame::SetRenderer(Renderer* r)
{
    renderer = r;
    ImGui_TEV_SetRenderer(r);
}

uint32_t BaseGame::GetInputCount() const
{
    GestureEngine* const gestures = Singleton<GestureEngine>::GetIfAny();
    // Key events and gesture input together. The sum is unsigned and may wrap, so compare two
    // readings for being different, not for which is larger.
    return keyEventCount + (gestures ? gestures->GetInputCount() : 0);
}

int32_t BaseGame::KeyboardHandler(void* systemData, void* userData)
{
    BaseGame* game = static_cast<BaseGame*>(userData);
    // Counted before the debug UI can claim the key, so typing into its console is input too.
    if (game)
        ++game->keyEventCount;
    // Keys the debug UI takes (typing into its console) are not the game's.
    if (ImGui_TEV_WantCaptureKeyboard())
        return 0;
    if (game && systemData)
        game->routeKeyEvent(static_cast<s3eKeyboardEvent*>(systemData));
    return 0;
}

void BaseGame::routeKeyEvent(s3eKeyboardEvent* event)
{
    const int32_t key = event->m_Key;
    const bool pressed = event->m_Pressed != 0;
    // The repeats end here, before any handler runs, whoever takes the release.
    if (!pressed)
        heldKeys.erase(key);

    const int own = ProcessKeyEvent(event);
    if (own == 1)
        return;
    if (own == 2) {
        // The event is copied, as the repeats come after this callback has returned. Of game and
        // scene one is set and the other null, which is how repeatHeldKeys picks the receiver.
        heldKeys[key] = KeyRepeat{*event, this, nullptr, keyRepeatDelay};
        return;
    }

    // Handlers may change the stack: walk a copy of it.
    const std::vector<Ptr<BaseScene>> stack = scenes;
    // From the top, so the uppermost scene has the first say and those below see only what it
    // passes on.
    for (size_t i = stack.size(); i-- > 0;) {
        BaseScene* s = stack[i].Get();
        if (!s || !s->IsValid() || s->paused)
            continue;
        const int r = s->ProcessKeyboardEvent(event);
        if (r == 1)
            return;
        if (r == 2) {
            // The scene is held as a plain pointer here; RemoveScene erases the entry when the
            // scene leaves the stack.
            heldKeys[key] = KeyRepeat{*event, nullptr, s, keyRepeatDelay};
            return;
        }
    }

    // Reached only when neither the game nor a scene has taken the key, so a scene that handles it
    // as an ordinary key gets no back tap.
    if (key != s3eKeyBack && key != s3eKeyEsc)
        return;
    if (pressed) {
        backKeyDown = true;
        return;
    }
    // A tap is a press and a release that both came this far. If a dialog took the press and
    // closed, the release alone does not also go back in the scene beneath.
    if (!backKeyDown)
        return;
    backKeyDown = false;
    for (size_t i = stack.size(); i-- > 0;)
        if (BaseScene* s = stack[i].Get(); s && s->OnBackButtonTapped())
            return;
}

}  // namespace Kiln
