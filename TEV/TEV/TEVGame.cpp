/*
 * Ties the engine's base game to the framework's own services: it routes gestures through the
 * stack of scenes, drives the frame, watches for runs that ended badly, and turns network and
 * lobby events into notices or lobby lines. The constructor registers the message listeners and
 * init the platform callbacks; the destructor then takes things down in an order that widgets rely
 * on. Notices end in CreateAndShowPopup, which builds a panel and hands it to a permanent popup
 * scene. Names typed by players are escaped on the way, because the popup label reads its text as
 * markup.
 */
#include "TEV/TEVGame.h"

#include "TEV/TEVGameCenter.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVCrashReportScene.h"
#include "TEV/TEVDownloadAndUnpackScene.h"
#include "Kiln/KilnSavedFilesUploader.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVConsole.h"
#include "TEV/TEVConsoleData.h"
#include "TEV/TEVImGuiConsoleWidget.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVMultiplayerLobbyV2.h"
#include "TEV/TEVPopupScene.h"
#include "TEV/message/TEVNetMessages.h"
#include "TEV/message/connect/TEVConnectionFailedMsg.h"
#include "TEV/message/connect/TEVDisconnectByOtherClientMsg.h"
#include "TEV/TEVReconnectScene.h"
#include "TEV/TEVState.h"
#include "TEV/TEVStringManager.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnBaseScene.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnUtils.h"

#include "s3eOSExec.h"
#include "Kiln/KilnVirtualScreen.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetClientProfile.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "IwDebug.h"
#include "s3eFile.h"
#include "s3eFirebase.h"
#include "s3eInAppReview.h"
#include "s3eTimer.h"

#include <cmath>

namespace TEV {

const Kiln::ResourceGroup Game::RG_POPUP("popup");
// The file's presence is the whole signal: it is written at start and on resume, and deleted on
// pause, on exit and in the destructor. Found at start, it means the run before went through none
// of these.
const char* const Game::CRASH_CHECK_FILE = "crashcheck";

Game::Game() : reconnectSetting(std::make_unique<ReconnectSceneSetting>())
{
    // The manager may already exist. Only one created here is destroyed by the destructor, so
    // somebody else's manager outlives the game.
    if (!Kiln::Singleton<UIManager>::GetIfAny()) {
        Kiln::Singleton<UIManager>::CreateInstance();
        ownsUIManager = true;
    }
    InstallEngineLogSink();
    if (Kiln::GestureEngine* engine = Kiln::Singleton<Kiln::GestureEngine>::GetIfAny())
        engine->addDispatcher(this);
    // With the client, so that a choice arriving before init is not lost.
    RegisterNetMsgListener(PuppetMasterMsg::CLASS_NAME, this, Kiln::NetMessages::PRIORITY_NORMAL);
    // Heard and left to the client, which acts on both itself.
    RegisterNetMsgListener(DisconnectByOtherClientMsg::CLASS_NAME, this, Kiln::NetMessages::PRIORITY_NORMAL);
    RegisterNetMsgListener(ConnectionFailedMsg::CLASS_NAME, this, Kiln::NetMessages::PRIORITY_NORMAL);
    RegisterNetMsgListener(UpdateFirebaseCloudMessagingTokenResponseMessage::CLASS_NAME, this,
                           Kiln::NetMessages::PRIORITY_NORMAL);
    RegisterNetMsgListener(RemoveFirebaseCloudMessagingTokenResponseMessage::CLASS_NAME, this,
                           Kiln::NetMessages::PRIORITY_NORMAL);
}

Game::~Game()
{
    // Its inspector may hold a component of a scene below: it goes while the scenes exist.
    consoleData = nullptr;
    // First: widgets destroyed with the scenes below find no manager and skip it.
    if (ownsUIManager)
        Kiln::Singleton<UIManager>::DestroyInstance();
    // From here on the game counts as gone: clocks and labels destroyed with it leave it alone.
    beingDestroyed = true;
    popupScene = nullptr;
    updateCallbacks.clear();
    stringManagers.clear();
    BMLabel::Terminate();
    // The platform holds this object's address as user data, so the callbacks must be gone before
    // the object is. The flag covers a game that was destroyed without init ever having registered
    // them.
    if (callbacksRegistered) {
        s3eFirebaseTokenChangeUnRegister(FirebaseCallbacks::firebaseTokenChanged);
        s3eFirebaseNotificationReceivedUnRegister(FirebaseCallbacks::firebaseNotificationReceived);
        s3eFirebaseNotificationLaunchUnRegister(FirebaseCallbacks::firebaseNotificationLaunch);
        s3eInAppReviewRequestResultCallbackUnregister(InAppReviewCallbacks::inAppReviewRequestResult);
    }
    if (Kiln::GestureEngine* engine = Kiln::Singleton<Kiln::GestureEngine>::GetIfAny())
        engine->removeDispatcher(this);
    // The game object goes only when the program ends in order, also when the game's own
    // quit ends the frame loop without the platform's exit notice.
    Kiln::File::fileDelete(CRASH_CHECK_FILE);
}

void Game::init()
{
    // The popup scene may have been made before init by CreatePopupScene; a second one would lose
    // the popups already in the first.
    if (!popupScene)
        popupScene = new PopupScene;
    BMLabel::Init();
    Kiln::BaseGame::init();
    if (UIManager* ui = UIManager::Get())
        ui->LoadHotkeysFromConfig();
    // Read before this run sets its own marker; the desktop sends no resume at start.
    if (CrashCheckDidCrashed())
        S3E_TRACE("GAME", "Start-up: the previous run did not end in order (\"%s\" was left)", CRASH_CHECK_FILE);
    CrashCheckSetRunning();
    InitAnalytics();
    if (!callbacksRegistered) {
        // The address passed here comes back as the last argument of the static callbacks, which
        // have no object of their own and cast it back to call the matching method.
        s3eFirebaseTokenChangeRegister(FirebaseCallbacks::firebaseTokenChanged, this);
        s3eFirebaseNotificationReceivedRegister(FirebaseCallbacks::firebaseNotificationReceived, this);
        s3eFirebaseNotificationLaunchRegister(FirebaseCallbacks::firebaseNotificationLaunch, this);
        s3eInAppReviewRequestResultCallbackRegister(InAppReviewCallbacks::inAppReviewRequestResult, this);
        callbacksRegistered = true;
    }
}

int32_t FirebaseCallbacks::firebaseTokenChanged(void*, void* userData)
{
    if (Game* game = static_cast<Game*>(userData))
        game->OnFirebaseRegistered();
    return 0;
}

int32_t FirebaseCallbacks::firebaseNotificationReceived(void* systemData, void* userData)
{
    // The payload is read as zero-terminated text. A notification without one still reaches the
    // game, with an empty string.
    if (Game* game = static_cast<Game*>(userData))
        game->OnReceivePushNotification(Kiln::String(systemData ? static_cast<const char*>(systemData) : ""));
    return 0;
}

int32_t FirebaseCallbacks::firebaseNotificationLaunch(void* systemData, void* userData)
{
    if (Game* game = static_cast<Game*>(userData))
        game->OnLaunchThroughNotification(Kiln::String(systemData ? static_cast<const char*>(systemData) : ""));
    return 0;
}

int32_t InAppReviewCallbacks::inAppReviewRequestResult(void* systemData, void* userData)
{
    // The platform sends data only when the prompt was shown.
    if (Game* game = static_cast<Game*>(userData))
        game->OnInAppReviewRequestResultCallback(systemData != nullptr);
    return 0;
}

void Game::TryShowInAppReview()
{
    s3eInAppReviewShowRateUsDialog();
}

void Game::changeScene(const Kiln::RefCountedPtr<Kiln::BaseScene>& scene)
{
    resetFrameRateRequested = true;
    // A replay without animations builds its scene at once: the events that follow need it.
    if (const EventSession* session = GetEventSession(); session && session->IsSilentLoading()) {
        // This branch does the whole switch by hand and returns, so the base class does not start
        // a second change to the same scene.
        requestedMainScene = scene;
        // The old scenes go before the new one is added; the other way round the new scene would
        // be cleared with them.
        ClearScenes();
        SetMainScene(scene.Get());
        AddScene(scene.Get());
        sceneChangeTime = s3eTimerGetMs();
        return;
    }
    Kiln::BaseGame::changeScene(scene);
}

namespace {

// Stopped scenes and scenes whose input is paused take no gestures.
bool takesGestures(const Kiln::BaseScene* scene)
{
    return scene && !scene->IsInputPaused() && !scene->stopped;
}

}  // namespace

// Asks the scenes from the top down, and the first that finds something at the point decides. With
// scenes 0, 1 and 2, a paused scene 2 is passed over; if scene 1 then finds a blocker, the result
// is null and scene 0 is never asked. The uncaught-gesture hooks run only when no scene found
// anything, so a blocker keeps them quiet too.
Kiln::GestureAccepter* Game::GetGestureAccepter(float x, float y, const char* className)
{
    for (size_t i = scenes.size(); i-- > 0;) {
        // Asking a scene may shorten the stack, which would leave the index past its end.
        if (i >= scenes.size())
            continue;
        // The reference held here keeps the scene alive while it is asked, even if it leaves the
        // stack meanwhile.
        const Ptr<Kiln::BaseScene> scene = scenes[i];
        if (!takesGestures(scene.Get()))
            continue;
        Kiln::GestureAccepter* accepter = scene->GetGestureAccepter(x, y, className);
        if (!accepter)
            continue;
        // A blocker was found like an accepter: it ends the search with nothing.
        if (!accepter->IsAcceptingEvent(className, x, y))
            return nullptr;
        // ProcessGesture gets only the accepter, and finds the scene to hand the gesture to
        // through this link.
        accepter->sceneLink.AssignPtr(scene.Get());
        return accepter;
    }
    // A hook may change the stack: walk a copy, top first.
    const std::vector<Ptr<Kiln::BaseScene>> stack = scenes;
    for (size_t i = stack.size(); i-- > 0;)
        if (takesGestures(stack[i].Get()))
            stack[i]->ProcessUncaughtGesture(x, y, className);
    return nullptr;
}

bool Game::ProcessGesture(Kiln::GestureAccepter* accepter, const Kiln::GestureEvent* event)
{
    if (!accepter)
        return false;
    // Time passes between finding the accepter and the gesture's events. The scene may be gone,
    // stopped or paused by now, so the test from the search is made again.
    const Ptr<Kiln::BaseScene> scene = accepter->sceneLink.Get();
    if (!takesGestures(scene.Get()))
        return false;
    return scene->ProcessGesture(accepter, event);
}

ConsoleData* Game::GetConsoleData()
{
    // Made on first use. Code that only wants to know whether there is a console, such as
    // OnPauseMethod, tests the member instead, since calling this would create one.
    if (!consoleData)
        consoleData = std::make_unique<ConsoleData>();
    return consoleData.get();
}

void Game::DrawImGui()
{
    GetConsoleData()->DrawAll();
}

bool Game::WantsImGuiFrame() const
{
    // A difference between the two console flags asks for a frame by itself, also when the console
    // is not displayed at the moment.
    return Console::_displayed || debugConsoleVisible != Console::_displayed || drawDebug || Console::_imGuiDemo ||
           Kiln::BaseGame::WantsImGuiFrame();
}

void Game::OnPauseMethod()
{
    Kiln::BaseGame::OnPauseMethod();
    loadingByPush = false;
    // A mobile system may end a paused application without another word. Removing the marker now
    // keeps that from counting as a crash; OnResumeMethod writes it again.
    CrashCheckSetExited();
    EndAnalyticsSession(true);
    // Tabs are saved only if a console was ever made; pausing does not create one.
    if (consoleData)
        Console::SaveTabs();
}

void Game::OnResumeMethod()
{
    Kiln::BaseGame::OnResumeMethod();
    CrashCheckSetRunning();
    StartAnalyticsSession(true);
}

void Game::OnExitMethod()
{
    CrashCheckSetExited();
    EndAnalyticsSession(false);
}

void Game::CrashCheckSetRunning()
{
    // What the mapping holds is never read back by the check, which looks only for the file.
    Ptr<Kiln::ConfigMapping> marker = new Kiln::ConfigMapping;
    marker->Set("running", 1);
    // A failed write is only logged: the game runs on, but a crash of this run will not be noticed
    // by the next.
    if (!marker->SaveAsBinaryFile(CRASH_CHECK_FILE, Kiln::Config::COMPRESSION_LZ4))
        S3E_TRACE("GAME", "Crash check: \"%s\" cannot be written", CRASH_CHECK_FILE);
}

void Game::CrashCheckSetExited()
{
    Kiln::File::fileDelete(CRASH_CHECK_FILE);
}

bool Game::CrashCheckDidCrashed()
{
    if (!Kiln::File::fileExists(CRASH_CHECK_FILE))
        return false;
    // Kept in memory because init writes a new marker right after the check, and from then on the
    // file says nothing about the earlier run.
    crashedBefore = true;
    return true;
}

// Takes the reconnect scene off the stack and lets go of it; it does not end the program. Without
// such a scene the call does nothing.
void Game::QuitGame()
{
    if (!reconnectScene)
        return;
    RemoveScene(reconnectScene.Get(), false);
    reconnectScene = nullptr;
}

void Game::ProcessEvents(float ms)
{
    // The class test is what allows the cast below. Sessions of other kinds, or no session at all,
    // are passed over.
    if (Ptr<Kiln::GameSession> session = getGameSession(); session && session->Is(EventSession::CLASS_NAME))
        static_cast<EventSession*>(session.Get())->ProcessEvents(ms);
}

bool Game::update(float ms)
{
    Console::PumpNetLogs();
    // A callback may add or remove callbacks: walk the owners as they were, skipping the
    // ones removed meanwhile. Callbacks and widgets run on the frame's own time.
    updateOwners.clear();
    // Only the owners are copied, not the callbacks. An owner removed during the walk is no longer
    // found in the inner loop, and one added during it first runs in the next frame.
    for (const UpdateEntry& entry : updateCallbacks)
        updateOwners.push_back(entry.owner);
    for (const void* owner : updateOwners) {
        for (const UpdateEntry& entry : updateCallbacks) {
            if (entry.owner != owner)
                continue;
            // A copy, because the callback may remove its own entry or add one that makes the
            // vector move. Called in place, the function could be destroyed while it runs.
            const UpdateCallback callback = entry.callback;
            callback(ms);
            // After the call the vector may have changed and the inner loop's position may be
            // invalid, so the loop has to be left here. Nothing is missed, as an owner has at most
            // one entry.
            break;
        }
    }
    ProcessSavedSessionLoadingData();
    // The manager counts in seconds: a frame of 16 ms arrives as 0.016.
    if (UIManager* manager = UIManager::Get())
        manager->Update(ms / 1000.0f);
    analyticsTool.Update(ms);
    // While an event session has a current state, the engine's time runs at its time factor.
    if (EventSession* session = GetEventSession())
        if (State* state = session->GetCurrentState())
            ms *= state->GetTimeFactor();
    // With a time factor of 0.5, a frame of 16 ms reaches the engine as 8. The callbacks, the
    // widgets and the analytics above have already had the full 16, so code moved across the
    // scaling changes its speed.
    return Kiln::BaseGame::update(ms);
}

void Game::ClearDataRam()
{
    // What is not there is skipped.
    for (const char* folder : {"ram://profiles", "ram://analytics"})
        Kiln::Utils::DeleteDirectory(folder);
    // The options are written as "options.v2"; the older plain "options.yaml" is still read
    // when that is missing, so both go.
    for (const char* file :
         {"ram://options.v2", "ram://options.yaml", "ram://features_config.yaml", "ram://gssfrst.check"})
        if (s3eFileCheckExists(file))
            s3eFileDelete(file);
    // The quit is requested also when there was nothing to delete. It comes last, after the
    // folders and files are gone.
    quitRequested = true;
}

float Game::GetUIScaling()
{
    const int width = virtualScreen ? virtualScreen->screenWidth : 0;
    // The condition joins both tests before the choice: a width of 2400 gives 0.7, and exactly
    // 2000 gives 1.0 unless the layout test holds. Without a virtual screen the width is 0 and
    // only the layout counts.
    return Kiln::Utils::IsIPhoneXLayout() || width > 2000 ? 0.7f : 1.0f;
}

void Game::CreatePopupScene()
{
    if (!popupScene)
        popupScene = new PopupScene;
    // A negative id means the scene is not on the stack. Without this test a second call would add
    // the scene again and register the listener twice.
    if (GetSceneId(popupScene.Get()) >= 0)
        return;
    // On top of every scene, as the loading scene is, and kept by ClearScenes.
    popupScene->permanentLayer = 1;
    AddPermanentScene(popupScene.Get());
    // The weak pointer keeps the provider from holding the game alive. Taps on popups and their
    // hiding come back through this registration, to ProcessDataEvent.
    popupScene->GetProvider()->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(this));
}

void Game::ShowPopup(Ptr<Component> panel, int time, const Kiln::String& sound, Kiln::Config* config)
{
    // The scene is put on the stack with the first popup, so callers need no set-up of their own.
    if (!popupScene || GetSceneId(popupScene.Get()) < 0)
        CreatePopupScene();
    popupScene->AddComponent(std::move(panel), time, sound, config);
}

namespace {

// The popup panel and its text box.
constexpr float kPopupWidth = 1200.0f;
constexpr float kPopupHeight = 250.0f;
constexpr float kPopupInset = 50.0f;
constexpr float kPopupIconSize = 120.0f;
// Above the scenes' own layers.
constexpr int kPopupLayer = 7;
// Below the camera cut-out of a portrait screen.
constexpr float kPopupCutoutShift = 120.0f;

}  // namespace

// Builds the panel under two temporary settings, the popup resource group and switched-off
// component registration, and puts both back at the end. There is no early return between the two;
// one added later would have to restore them, or the game's next components would get no ids and
// its next resources would land in the popup group.
void Game::CreateAndShowPopup(const Kiln::String& text, const Kiln::String& background, const Kiln::String& icon,
                              int time, const Kiln::String& sound, bool ninePatch, const Kiln::String& font,
                              int fontSize, Kiln::Config* config)
{
    Kiln::ResourceManager* resources = Kiln::Singleton<Kiln::ResourceManager>::GetIfAny();
    // The fallback value is never put back: without a resource manager the restoring step at the
    // end is skipped as well.
    const Kiln::ResourceGroup previousGroup = resources ? resources->GetCurrentGroup() : RG_POPUP;
    if (resources)
        resources->SetCurrentGroup(RG_POPUP);
    // The popup's parts are no pieces of the game: they take no component ids.
    EventSession* session = GetEventSession();
    // The earlier state is remembered rather than assumed to be on, so a popup shown while
    // registration is already off leaves it off.
    const bool registering = session && session->IsRegisteringComponents();
    if (session)
        session->SetRegisteringComponents(false);

    Ptr<Area> panel;
    if (background.isEmpty()) {
        panel = new Area(Area::BG_NONE);
    } else {
        panel = Area::CreateImage(background.c_str());
        if (ninePatch) {
            panel->SetBgType(Area::BG_9PATCH);
            panel->Set9PatchUV(0.4f, 0.6f, 0.4f, 0.6f);
        }
    }
    // Only the panel is scaled. Everything inside it is laid out in the unscaled 1200 by 250 box
    // and shrinks with it.
    const float scaling = GetUIScaling();
    panel->SetSize(kPopupWidth, kPopupHeight);
    panel->SetScaleXY(scaling, scaling);
    panel->SetPivot(0.5f, 0.5f);
    panel->SetDrawLayer(kPopupLayer);
    panel->SetAnimLayer(kPopupLayer);
    const float screenWidth = virtualScreen ? std::trunc(virtualScreen->GetVirtualWidth()) : kPopupWidth;
    const float screenHeight = virtualScreen ? virtualScreen->GetVirtualHeight() : kPopupHeight;
    // The pivot is the panel's centre, so half the scaled height puts its upper edge at the top of
    // the screen: 125 at scale 1, 87.5 at 0.7. The cut-out shift makes the latter 207.5.
    float y = kPopupHeight * scaling / 2;
    // A square screen counts as portrait here. In landscape the panel stays at the top, cut-outs
    // or not.
    if (screenWidth <= screenHeight && Kiln::Utils::IsDisplayWithScreenCutouts())
        y += kPopupCutoutShift;
    panel->SetPosition(screenWidth / 2, y);

    float textX = kPopupInset;
    if (!icon.isEmpty()) {
        Ptr<Area> picture = Area::CreateImage(icon.c_str());
        picture->SetPosition(kPopupInset, 40);
        picture->SetSize(kPopupIconSize, kPopupIconSize);
        panel->Add(picture);
        textX = 200;
    }
    // Without an icon the text is 1200 - 50 - 50 = 1100 wide; with one it starts at 200 and has
    // 950.
    const float textWidth = kPopupWidth - textX - kPopupInset;
    Ptr<BMLabel> label =
        new BMLabel(font.c_str(), textX, kPopupInset, textWidth, kPopupHeight - 2 * kPopupInset, "demo text", false);
    panel->Add(label);
    label->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    label->SetFontSize2Scale(fontSize);
    label->SetTextAutoresizing(true);
    // The text is parsed as markup, so a caller has to escape anything a player or server wrote
    // before passing it in.
    label->SetText(text, Kiln::TEXT_MODE_MARKUP);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);

    ShowPopup(panel, time, sound, config);

    // Restored only after ShowPopup, so that what is created while the popup is handed over takes
    // no id either.
    if (session)
        session->SetRegisteringComponents(registering);
    if (resources)
        resources->SetCurrentGroup(previousGroup);
}

// The English argument is a finished sentence with the names already in it, while a table gets the
// key and the bare names to insert itself. Both versions therefore need the same names, escaped in
// the same way.
Kiln::String Game::noticeText(const char* key, const Kiln::String& english, const Kiln::String& text0,
                              const Kiln::String& text1)
{
    // The lookup may try to load the table. Without one, the English is returned unchanged.
    const Ptr<StringManager> strings = GetStringManager("lobbyStrings");
    if (!strings)
        return english;
    return strings->Msg(Kiln::String(key), text0, text1);
}

void Game::showNotice(const Kiln::String& text, int time, int fontSize, Kiln::Config* config)
{
    const UIManager* manager = UIManager::Get();
    // The manager may be absent or have no default font; the popup then gets an empty font name
    // instead of a null pointer, which the conversion to a string would otherwise receive.
    const char* font = manager && manager->GetDefaultFont() ? manager->GetDefaultFont() : "";
    CreateAndShowPopup(text, "common/info_bg.png", Kiln::String(), time, Kiln::String(), false, font, fontSize, config);
}

namespace {

// Text from players or servers enters the notice's markup as it was typed.
Kiln::String asTyped(const Kiln::String& text)
{
    return Kiln::String::escapeHTML(text.c_str());
}

constexpr int kNoticeTime = 5000;
constexpr int kNoticeFontSize = 72;

}  // namespace

void Game::ProcessServerLobbyInfo(Kiln::NetMessageConfig* message, bool)
{
    Kiln::Config* data = message ? message->GetData() : nullptr;
    // The whole batch is dropped unless the framework's lobby is the current scene, since there is
    // nowhere else to show the lines. The order matters: each test makes the next one valid, from
    // the pointer to the map to its list.
    if (!IsMultiplayerLobbyCurrent() || !data || !data->IsMap() || !data->HasSeq("messages"))
        return;
    std::vector<Kiln::String> lines;
    // Counts malformed and unknown entries too, so the bound limits the work done for a message
    // and not just the lines it yields.
    int entries = 0;
    for (const Ptr<Kiln::Config>& entry : (*data)["messages"].AsSeq()) {
        // A batch has a bound: the rest would only scroll out of the lobby at once.
        if (++entries > kMaxLobbyInfoEntries)
            break;
        if (!entry || !entry->IsMap())
            continue;
        // An entry without an identifier matches none of the kinds below. Its line stays empty and
        // is left out, just as for a kind this code does not know.
        const Kiln::String kind =
            entry->HasScalar("identifier") ? entry->GetValueAsString("identifier") : Kiln::String("undefined");
        // Escapes a text field as it is read. The rank, search, presence and chat helpers insert
        // what they are given without escaping it, so a new kind of entry should fetch its texts
        // through this as well.
        auto typed = [&entry](const char* key) { return asTyped(entry->GetValueAsString(key)); };
        Kiln::String line;
        if (kind == "user_rank_update")
            line = ProcessUserRankUpdateInfo(typed("user_login"), entry->GetValueAsInt("user_rank"));
        else if (kind == "session_started")
            line = ProcessSessionStartedInfo(entry->AsMapping());
        else if (kind == "session_finished")
            line = ProcessSessionFinishedInfo(entry->AsMapping());
        else if (kind == "quick_duel_searching")
            line = ProcessQuickMatchSearchStartedInfo(typed("user_login"), entry->GetValueAsInt("rank_low"),
                                                      entry->GetValueAsInt("rank_high"));
        else if (kind == "user_in_lobby")
            line = ProcessQuickUserInLobbyInfo(typed("user_login"));
        else if (kind == "lobby_chat")
            line = ProcessLobbyChatMsgLobbyInfo(typed("login"), typed("msg"));
        if (!line.isEmpty())
            lines.push_back(line);
    }
    if (!lines.empty())
        AddLobbyInfoLines(lines);
}

// Expects the login already escaped, as ProcessServerLobbyInfo passes it.
Kiln::String Game::ProcessUserRankUpdateInfo(const Kiln::String& login, int rank)
{
    if (const Ptr<StringManager> strings = GetStringManager("lobbyStrings"))
        return strings->Msg(Kiln::String("info_UserRankUpdate"), nullptr, rank, login);
    return login + Kiln::String(" reached rank ") + Kiln::String::Format("%d", rank);
}

Kiln::String Game::ProcessSessionStartedInfo(Kiln::ConfigMapping* info)
{
    // Unlike the helpers that take a login, this one gets the raw entry and escapes the name
    // itself; escaping in the caller too would show the codes in the text.
    return CreateSessionStartedMsg(info ? asTyped(info->GetValueAsString("session_name")) : Kiln::String());
}

Kiln::String Game::ProcessSessionFinishedInfo(Kiln::ConfigMapping* info)
{
    // Without an entry the message is still built, with an empty name and winner.
    if (!info)
        return CreateSessionFinishedMsg(Kiln::String(), Kiln::String());
    return CreateSessionFinishedMsg(asTyped(info->GetValueAsString("session_name")),
                                    asTyped(info->GetValueAsString("winner_login")));
}

// For login "ann" and ranks 3 to 7 the English reads "ann is looking for quickDuel opponent
// between ranks 3 and 7". The numbers go into the table's text before the login.
Kiln::String Game::ProcessQuickMatchSearchStartedInfo(const Kiln::String& login, int low, int high)
{
    if (const Ptr<StringManager> strings = GetStringManager("lobbyStrings"))
        return strings->Msg(Kiln::String("info_QuickMatchSearchStarted"), nullptr, low, high, login);
    return login + Kiln::String(" is looking for quickDuel opponent between ranks ") + Kiln::String::Format("%d", low) +
           Kiln::String(" and ") + Kiln::String::Format("%d", high);
}

Kiln::String Game::ProcessQuickUserInLobbyInfo(const Kiln::String& login)
{
    return noticeText("info_UserInLobby", login + Kiln::String(" is in lobby"), login);
}

Kiln::String Game::ProcessLobbyChatMsgLobbyInfo(const Kiln::String& login, const Kiln::String& message)
{
    // Only the login is coloured. Both arguments are escaped before they come here, so this
    // element is the only markup in the line. No table is asked, as there are no words to
    // translate.
    return Kiln::String("<div color='ff8000'>") + login + Kiln::String("</div>: ") + message;
}

Kiln::String Game::CreateSessionStartedMsg(const Kiln::String& name)
{
    return noticeText("info_SessionStarted", Kiln::String("Session ") + name + Kiln::String(" started"), name);
}

Kiln::String Game::CreateSessionFinishedMsg(const Kiln::String& name, const Kiln::String& winner)
{
    // The name and the winner swap places between the two versions: the English names the winner
    // first, while the table gets the session name as its first text and the winner as its second.
    return noticeText("info_SessionFinished", winner + Kiln::String(" won session ") + name, name, winner);
}

namespace {

// A game's own lobby may answer to the framework lobby's class name without being one.
MultiplayerLobbyV2* currentFrameworkLobby(const Game& game)
{
    return dynamic_cast<MultiplayerLobbyV2*>(game.getCurrentScene().Get());
}

}  // namespace

bool Game::IsMultiplayerLobbyCurrent() const
{
    return currentFrameworkLobby(*this) != nullptr;
}

void Game::AddLobbyInfoLines(const std::vector<Kiln::String>& lines)
{
    MultiplayerLobbyV2* lobby = currentFrameworkLobby(*this);
    if (!lobby)
        return;
    // Holds the lobby until the last line is in, even if showing a line makes the game leave it.
    // All lines go to this one lobby; the current scene is not asked again.
    const Ptr<MultiplayerLobbyV2> keep(lobby);
    for (const Kiln::String& line : lines)
        if (!line.isEmpty())
            lobby->ProcessServerLobbyInfo(line);
}

void Game::SendLobbySessionChat(const Kiln::SessionId& session, const Kiln::String& text, Kiln::Config* customData)
{
    Ptr<Kiln::DataProvider> provider = GetDataProvider(ChatCommunicationData::CLASS_NAME);
    // The class test makes the cast valid. Without a fitting provider the text is dropped and the
    // caller is not told.
    if (provider && provider->Is(ChatCommunicationData::CLASS_NAME))
        static_cast<ChatCommunicationData*>(provider.Get())->SendSessionMessage(text, session, customData);
}

void Game::CreateAndShowRescueMissionAvailablePopup()
{
    const UIManager* manager = UIManager::Get();
    const char* font = manager && manager->GetDefaultFont() ? manager->GetDefaultFont() : "";
    // Goes past showNotice because it wants no background picture: with an empty name the panel is
    // made without one.
    CreateAndShowPopup(noticeText("popup_rescue_mission", "Rescue mission available!"), Kiln::String(), Kiln::String(),
                       kNoticeTime, Kiln::String(), false, font, kNoticeFontSize, nullptr);
}

void Game::CreateAndShowTurnStartPopup(const Kiln::String& sessionName, int)
{
    // A session without a name gets a sentence of its own, so that no text ends in an empty name.
    // The number passed as second argument has no effect.
    if (sessionName.isEmpty())
        showNotice(noticeText("popup_turn_started", "Your turn started in one of your running games."), kNoticeTime,
                   kNoticeFontSize);
    else
        showNotice(noticeText("popup_turn_started_in", "Your turn started in game session: " + asTyped(sessionName),
                              asTyped(sessionName)),
                   kNoticeTime, kNoticeFontSize);
}

void Game::CreateAndShowFriendReqPopup(const Kiln::String& login)
{
    showNotice(noticeText("popup_friend_request_sent", "Friend request sent to " + asTyped(login), asTyped(login)),
               kNoticeTime, kNoticeFontSize);
}

void Game::CreateAndShowRemoveFriendPopup(const Kiln::String& login)
{
    showNotice(noticeText("popup_friend_removed", "Friend " + asTyped(login) + " removed", asTyped(login)), kNoticeTime,
               kNoticeFontSize);
}

void Game::CreateAndShowIgnoreUserPopup(const Kiln::String& login)
{
    showNotice(noticeText("popup_user_ignored", "User " + asTyped(login) + " added to ignore list", asTyped(login)),
               kNoticeTime, kNoticeFontSize);
}

void Game::CreateAndShowUnignoreUserPopup(const Kiln::String& login)
{
    showNotice(
        noticeText("popup_user_unignored", "User " + asTyped(login) + " removed from ignore list", asTyped(login)),
        kNoticeTime, kNoticeFontSize);
}

void Game::CreateAndShowWrongVersionPopup()
{
    showNotice(noticeText("popup_wrong_version", "Wrong client version.\nPlease update!"), 2000, kNoticeFontSize);
}

void Game::ShowSavedGameNotice(SavedGameNotice what, const Kiln::String& name)
{
    const Kiln::String typed = asTyped(name);
    // A value not tested here ends in the last branch, so a new kind of notice reads as "cannot be
    // loaded" until it gets a branch.
    if (what == NOTICE_NOT_SAVED)
        showNotice(noticeText("popup_game_not_saved",
                              Kiln::String::Format("The game could not be saved as %s.", typed.c_str()), typed),
                   kNoticeTime, kNoticeFontSize);
    else if (what == NOTICE_EARLIER_LOADED)
        showNotice(noticeText("popup_game_earlier_loaded",
                              Kiln::String::Format("The last save of %s was cut short; the save before it was loaded.",
                                                   typed.c_str()),
                              typed),
                   kNoticeTime, kNoticeFontSize);
    else if (what == NOTICE_LAST_MOVE_LOST)
        showNotice(
            noticeText("popup_game_last_move_lost",
                       Kiln::String::Format("The last move of the saved game %s could not be read.", typed.c_str()),
                       typed),
            kNoticeTime, kNoticeFontSize);
    else
        showNotice(noticeText("popup_game_not_loaded",
                              Kiln::String::Format("The saved game %s cannot be loaded.", typed.c_str()), typed),
                   kNoticeTime, kNoticeFontSize);
}

void Game::ShowSavedGameDamagedNotice(const Kiln::String& name, int move)
{
    const Kiln::String typed = asTyped(name);
    // The table's inserts are strings, so the move is turned into text for it; the English formats
    // the number directly.
    const Kiln::String at = Kiln::String::Format("%d", move);
    showNotice(
        noticeText("popup_game_damaged",
                   Kiln::String::Format("The saved game %s is damaged at move %d.", typed.c_str(), move), typed, at),
        kNoticeTime, kNoticeFontSize);
}

void Game::CreateAndShowConnectionFailedPopup(const Kiln::String& reason)
{
    // The reason is the transport's or the engine's text, for the log: the player reads one
    // sentence in the game's words.
    S3E_TRACE("NETWORK", "Connection failed: %s", reason.c_str());
    // Stays for 10000, twice as long as the usual notice.
    showNotice(
        noticeText("popup_connection_failed", "No connection to the game server. Check your network and try again."),
        10000, kNoticeFontSize);
}

void Game::CreateAndShowLiveJoinPopup(const Kiln::String& login, const Kiln::String& sessionName, bool)
{
    // The config travels with the popup and comes back in its tapped and hidden events. The name
    // in it lets OnPopupTapped and OnPopupHidden tell this popup from the others, which are shown
    // with a null config.
    Ptr<Kiln::ConfigMapping> config = new Kiln::ConfigMapping;
    config->Add("name", new Kiln::ConfigScalar("liveSessionJoin"));
    showNotice(
        noticeText("popup_live_join", "User " + asTyped(login) + " joined to your live game: " + asTyped(sessionName),
                   asTyped(login), asTyped(sessionName)),
        kNoticeTime, 50, config.Get());
}

void Game::CreateAndShowliveFullPopup(const Kiln::String& login, const Kiln::String& sessionName, bool)
{
    showNotice(noticeText("popup_live_full",
                          "User " + asTyped(login) + " joind to your live game: " + asTyped(sessionName) +
                              " and game is now full!",
                          asTyped(login), asTyped(sessionName)),
               kNoticeTime, kNoticeFontSize);
}

void Game::CreateAndShowLiveStartedPopup(const Kiln::String& sessionName, int)
{
    showNotice(noticeText("popup_live_started", "Game " + asTyped(sessionName) + " will start in few seconds",
                          asTyped(sessionName)),
               kNoticeTime, kNoticeFontSize);
}

void Game::CreateAndShowProfileKeptPopup(const Kiln::String& profileName)
{
    showNotice(noticeText("popup_profile_kept",
                          asTyped(profileName) + " was replaced by its cloud save; the old files are kept beside it",
                          asTyped(profileName)),
               kNoticeTime, kNoticeFontSize);
}

void Game::ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider)
{
    // The first matching class wins and the event stops there; the base class sees only what no
    // branch took, including a null event. Each cast is covered by the class test before it, so a
    // new branch needs its own.
    if (event && event->Is(PopupTapedEvent::CLASS_NAME))
        OnPopupTapped(static_cast<PopupTapedEvent*>(event.Get())->config.Get());
    else if (event && event->Is(PopupHiddenEvent::CLASS_NAME))
        OnPopupHidden(static_cast<PopupHiddenEvent*>(event.Get())->config.Get());
    else if (event && event->Is(Kiln::RawConnectionEstablishedEvent::CLASS_NAME))
        OnRawConnectionEstablished();
    else if (event && event->Is(Kiln::ConnectionEstablishedEvent::CLASS_NAME))
        OnConnectionEstablished();
    else if (event && event->Is(Kiln::ConnectionLostEvent::CLASS_NAME))
        OnConnectionLost();
    else if (event && event->Is(Kiln::RawConnectionEstablishedEvent::CLASS_NAME))
        OnRawConnectionEstablished();
    else if (event && event->Is(Kiln::ConnectionClosedEvent::CLASS_NAME)) {
        // The closed connection may have no profile; the providers are then reset with a null
        // account.
        const Kiln::NetClientProfile* closed = static_cast<Kiln::NetClientEvent*>(event.Get())->profile;
        ResetProviders(closed ? closed->GetNetClientAccount() : nullptr);
    } else if (event && event->Is(LobbyUserEvent::CLASS_NAME)) {
        // The lobby's word on this user's own status.
        const auto* user = static_cast<LobbyUserEvent*>(event.Get());
        // There may be no active profile or no account in it. The test below also drops status
        // news about other users, which arrives as the same kind of event.
        Ptr<Kiln::OnlineAccount> account = GetActiveProfileOnlineAccount();
        if (user->type == LobbyEvent::UserUpdateStatus && account && account->GetUserID() == user->userId) {
            account->onlineState = user->onlineState;
            // Only being in a session brings an id worth keeping. Any other state leaves the
            // account's last id as it was, so the id should be read together with the state.
            if (user->onlineState == Kiln::KilnOnlineState::IN_SESSION)
                account->sessionId = user->onlineSessionId;
        }
    } else if (event && event->Is(LobbyLiveSessionJoinEvent::CLASS_NAME))
        processLiveSessionJoin(event.Get());
    else if (event && event->Is(LobbySessionEvent::CLASS_NAME) &&
             static_cast<LobbyEvent*>(event.Get())->type == LobbyEvent::SessionUpdateStatus)
        processLiveSessionStatus(event.Get());
    else
        Kiln::BaseGame::ProcessDataEvent(event, provider);
}

void Game::AddUpdateCallback(const void* owner, UpdateCallback callback)
{
    // The owner's address is the key, and an owner has at most one callback. Adding again replaces
    // the function but keeps its place in the order of calls.
    for (UpdateEntry& entry : updateCallbacks) {
        if (entry.owner == owner) {
            entry.callback = std::move(callback);
            return;
        }
    }
    updateCallbacks.push_back(UpdateEntry{owner, std::move(callback)});
}

void Game::RemoveUpdateCallback(const void* owner)
{
    for (size_t i = 0; i < updateCallbacks.size(); ++i) {
        if (updateCallbacks[i].owner == owner) {
            // Erasing keeps the order of the remaining callbacks. The index loop ends right after,
            // so the shifted entries do not matter.
            updateCallbacks.erase(updateCallbacks.begin() + long(i));
            return;
        }
    }
}

bool Game::HasUpdateCallback(const void* owner) const
{
    for (const UpdateEntry& entry : updateCallbacks)
        if (entry.owner == owner)
            return true;
    return false;
}

Ptr<StringManager> Game::GetStringManager(const Kiln::String& table)
{
    const auto found = stringManagers.find(table);
    if (found != stringManagers.end())
        return found->second;
    // The result is not stored here. A loader has to register the table itself, as
    // AddStringManager does, or each lookup of a missing table asks it again.
    return TryToLoadStringsForStringManager(table);
}

void Game::SetStringManager(const Kiln::String& table, Ptr<StringManager> manager)
{
    // A null manager removes the table, so the next GetStringManager tries to load it afresh.
    if (manager)
        stringManagers[table] = std::move(manager);
    else
        stringManagers.erase(table);
}

Ptr<StringManager> Game::TryToLoadStringsForStringManager(const Kiln::String&)
{
    // There are no tables to load at this level; noticeText then falls back to its English
    // sentences.
    return Ptr<StringManager>();
}

Ptr<StringManager> Game::AddStringManager(const Kiln::String& table, const Kiln::String& prefix,
                                          const Kiln::String& fileLanguage, const Kiln::String& language)
{
    // The prefix "texts/lobby_" and language "DE" give "texts/lobby_DE.yaml", or
    // "texts/lobby_EN.yaml" if that does not exist. The manager is created with the language
    // argument in both cases, also when the English file is the one read.
    Kiln::String path = prefix + fileLanguage + Kiln::String(".yaml");
    if (!Kiln::File::fileExists(path.c_str()))
        path = prefix + Kiln::String("EN.yaml");
    Ptr<StringManager> strings = new StringManager(language);
    strings->Init();
    if (!strings->LoadFromYaml(path.c_str())) {
        S3E_TRACE("GAME", "String table %s: \"%s\" cannot be read", table.c_str(), path.c_str());
        // Leaving before the registration keeps a table already stored under this name in use.
        return nullptr;
    }
    SetStringManager(table, strings);
    return strings;
}

void Game::ClearStringManagers()
{
    stringManagers.clear();
}

void Game::ShowCrashReportScene(const std::vector<Kiln::String>& files)
{
    // The list is kept before the uploader is looked for, so it is available also when the scene
    // is not shown.
    crashReportFiles = files;
    Kiln::SavedFilesUploader* reports = GetSavedFilesUploader();
    if (!reports) {
        S3E_TRACE("GAME", "Crash report: no \"crashReport\" configuration; the report scene is not shown");
        return;
    }
    AddScene(new CrashReportScene(reports, files));
}

bool Game::ShowDownloadAndUnpackScene(const Kiln::String& address)
{
    // The scene opens only while the debug console is visible. False tells the caller that nothing
    // was added.
    if (!debugConsoleVisible)
        return false;
    AddScene(new DownloadAndUnpackScene(address));
    return true;
}

void Game::OpenAppStore(const Kiln::String& identifier)
{
    Kiln::Config* config = GetConfig();
    Ptr<Kiln::Config> const links =
        config && config->HasMap("appStore") ? config->AsMapping()->GetValue("appStore") : nullptr;
    // A missing or empty link stays empty. The tail is added only to a real one, as a bare
    // identifier would otherwise pass for an address in the tests below.
    auto link = [&](const char* key, const Kiln::String& tail) {
        Kiln::String value = links && links->HasKey(key) ? links->GetValueAsString(key) : Kiln::String();
        if (!value.isEmpty())
            value.Append(tail);
        return value;
    };
    Kiln::String encoded = identifier;
    // Letters, digits and the listed characters stay; the rest is percent-encoded, so the
    // identifier cannot change the structure of the link.
    encoded.URLEncode("-_.~");
    Kiln::String primary;
    Kiln::String page;
    // Types 0 and 1 share the iOS links and 2 takes the Android ones. Every other type has only a
    // page, so its primary link stays empty.
    switch (Kiln::Utils::getDeviceType()) {
    case 0:
    case 1:
        primary = link("iosApp", encoded);
        page = link("iosPage", encoded);
        break;
    case 2:
        // The other phone store's links name the application themselves.
        primary = link("androidApp", Kiln::String());
        page = link("androidPage", Kiln::String());
        break;
    default:
        // A desktop opens the store's web page as it opens any web address.
        page = link("desktopPage", encoded);
        break;
    }
    if (primary.isEmpty() && page.isEmpty()) {
        S3E_TRACE("TEV", "Store: no store page is set for this device; nothing is opened");
        return;
    }
    // With no application link the page is opened directly. Otherwise the application link is
    // tried and the page, which may be empty, is its fallback.
    if (primary.isEmpty())
        s3eOSExecExecute(page.c_str(), S3E_FALSE);
    else
        s3eOSExecExecuteWithFallbackURL(primary.c_str(), page.c_str(), S3E_FALSE);
}

Kiln::SavedFilesUploader* Game::GetSavedFilesUploader()
{
    // Built once and kept, so later changes to the configuration are not picked up. While the
    // section is missing nothing is stored, and the next call looks for it again.
    if (!uploader) {
        Kiln::ConfigMapping* settings = nullptr;
        if (Kiln::Config* config = GetConfig())
            if (config->HasMap("crashReport"))
                settings = config->AsMapping()->GetValue("crashReport")->AsMapping();
        if (!settings)
            return nullptr;
        uploader = std::make_unique<Kiln::SavedFilesUploader>();
        uploader->url = settings->GetValueAsString("url");
        uploader->gameId = settings->GetValueAsString("gameID");
    }
    return uploader.get();
}

Kiln::String Game::GetCurrentLanguage() const
{
    const Kiln::Options* stored = GetOptions();
    // English stands in both when there are no options and when the player has not set a language.
    return stored && stored->IsLanguageSet() ? stored->GetLanguage() : Kiln::String("EN");
}

Ptr<Profile> Game::GetActiveProfile() const
{
    return profiles ? profiles->GetActiveProfile() : nullptr;
}

Ptr<Kiln::OnlineAccount> Game::GetActiveProfileOnlineAccount() const
{
    Ptr<Profile> profile = GetActiveProfile();
    return profile ? profile->onlineAccount : nullptr;
}

void Game::LogoutOnline()
{
    Ptr<Profile> const profile = GetActiveProfile();
    // A linked profile keeps its account for the next login; another one forgets it.
    if (profile && !profile->linked && profile->onlineAccount) {
        // Keeps the account alive after the profile lets go of it, since its credentials are still
        // to be forgotten.
        const Ptr<Kiln::OnlineAccount> leaving = profile->onlineAccount;
        profile->onlineAccount = nullptr;
        // The profile drops the account before the profiles are saved, so the stored copy has none
        // either. Saved earlier, it would bring the account back at the next start.
        if (profiles)
            profiles->ForgetCredentialsOf(leaving.Get());
        if (profiles)
            profiles->SaveProfilesToMemory();
    }
    // The connection is closed in every case, also for a linked profile or with none active.
    if (Kiln::NetClient* client = GetNetClient())
        client->CloseConnection();
}

void Game::InitAnalytics()
{
    // Until this has run there is no analytics object, and starting or ending a session does
    // nothing.
    analytics = std::make_unique<Analytics>(analyticsTool);
    analytics->StartSession(false);
}

int Game::GetActiveLoginServerIndex() const
{
    // An account stays with the login server it belongs to. The selected server counts only when
    // there is no account.
    if (Ptr<Kiln::OnlineAccount> account = GetActiveProfileOnlineAccount())
        return account->loginServerIndex;
    return Kiln::LoginServer::GetSelectedLoginServerIndex();
}

void Game::StartAnalyticsSession(bool resumed)
{
    if (analytics)
        analytics->StartSession(resumed);
}

void Game::EndAnalyticsSession(bool paused)
{
    if (analytics)
        analytics->EndSession(paused);
}

void Game::RecordGameCenterOnline()
{
    Ptr<Profile> profile = GetActiveProfile();
    // An offline profile, or one without an account, has nothing to link the player with.
    if (!profile || profile->offlineMode || !profile->onlineAccount)
        return;
    GameCenter* gameCenter = socialServices.Get<GameCenter>();
    if (!gameCenter)
        return;
    Ptr<Kiln::OnlineAccount> account = profile->onlineAccount;
    // The player's id is noted on the account before the sign-in is checked; the server is told
    // only after a completed sign-in.
    account->gameCenterPlayerId = gameCenter->playerId;
    if (!gameCenter->authenticated)
        return;
    // The server links the signed-in platform player with the account.
    Ptr<Kiln::ConfigMapping> payload(new Kiln::ConfigMapping);
    payload->Set("service", Kiln::OnlineAccount::GetStringFromService(Kiln::OnlineAccount::GAME_CENTER));
    payload->Set("account", gameCenter->playerId);
    payload->Set("display", gameCenter->alias);
    payload->Set("userID", account->GetUserID());
    PreloadAndSendConfigEvent(payload.Get(), "connect_gamecenter");
    // The account records the link right after the message goes out, without looking at an answer
    // from the server.
    account->SetExtServiceAccount(Kiln::OnlineAccount::GAME_CENTER, gameCenter->playerId, gameCenter->alias);
}

void Game::DebugChangeProfile(Profile& profile)
{
    if (!profiles)
        return;
    profile.useTime = s3eTimerGetUTC();
    profiles->SetActiveProfileInMemory(&profile);
}

Game* GetTEVGame()
{
    // Gives null when the running game is of another class or there is none, which is why callers
    // test the result.
    return dynamic_cast<Game*>(Kiln::GetGame());
}

int Game::ProcessKeyEvent(s3eKeyboardEvent* event)
{
    // The widgets come first. A result other than zero means the key was used, and the base game
    // does not see it.
    if (UIManager* manager = UIManager::Get())
        if (const int handled = manager->ProcessKeyEvent(event))
            return handled;
    return Kiln::BaseGame::ProcessKeyEvent(event);
}

bool Game::CloseVirtualKeyboard()
{
    UIManager* manager = UIManager::Get();
    // False also when there is no manager, as then nothing was closed.
    return manager && manager->CloseVirtualKeyboard();
}

void Game::OnKeyboardHeightChanged(float height)
{
    if (UIManager* manager = UIManager::Get())
        manager->OnKeyboardHeightChanged(height);
}

void Game::OnProfileChanged(const Ptr<Profile>& profile)
{
    Achievements* achievements = GetAchievements();
    if (!achievements)
        return;
    // The order matters: the old profile's progress is cleared before the new one's is read, and
    // it is sent only after reading. Sent earlier, it would go out empty or mixed with the
    // previous player's.
    achievements->Reset();
    achievements->UpdateProgressFromFile(profile ? profile->GetProfileDirectory() : Kiln::String());
    achievements->SendWholeProgressToGS();
    // Only a linked profile is synchronised; for others this call switches nothing on.
    if (profile && profile->linked)
        achievements->EnableSync();
}

const char* const Game::URL_NEWS_FILE = "urlNewsData.yaml";

Ptr<Kiln::ConfigMapping> Game::GetUrlNewsData() const
{
    // A readable file wins over the value in memory, which serves only when the file is missing,
    // cannot be read or holds no map. The compression must stay the one SetUrlNewsData writes
    // with, or the file cannot be read back.
    if (Kiln::File::fileExists(URL_NEWS_FILE)) {
        Ptr<Kiln::Config> kept = Kiln::Config::LoadFromBinaryFile(URL_NEWS_FILE, Kiln::Config::COMPRESSION_NONE);
        if (kept && kept->IsMap())
            return Ptr<Kiln::ConfigMapping>(kept->AsMapping());
    }
    return urlNewsData;
}

void Game::SetUrlNewsData(Ptr<Kiln::ConfigMapping> data)
{
    urlNewsData = data;
    if (data && !data->SaveAsBinaryFile(URL_NEWS_FILE, Kiln::Config::COMPRESSION_NONE))
        S3E_TRACE("GAME", "The news link could not be kept in \"%s\"", URL_NEWS_FILE);
}

void Game::ProcessUrlNewsData(Kiln::NetMessageConfig* message)
{
    Kiln::Config* data = message ? message->GetData() : nullptr;
    // A message without a map is ignored, and the news known so far stays.
    if (data && data->IsMap())
        SetUrlNewsData(Ptr<Kiln::ConfigMapping>(data->AsMapping()));
}

}  // namespace TEV
