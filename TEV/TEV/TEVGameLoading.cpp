// The application object's loading of saved sessions.
#include "TEV/TEVAchievements.h"
#include "TEV/TEVEventSaver.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVFriendScene.h"
#include "TEV/TEVGame.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVMoreGamesData.h"
#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/TEVOnlineSessionDescription.h"
#include "TEV/message/TEVNetMessages.h"
#include "TEV/TEVReconnectScene.h"
#include "TEV/TEVSavedGameSet.h"

#include "Kiln/KilnBaseEventManager.h"
#include "Kiln/KilnBaseScene.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnPlayer.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetMessagesDataProvider.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "IwDebug.h"
#include "s3eFirebase.h"

namespace TEV {

Ptr<EventSession> Game::CreateSessionFromFile(const Kiln::String&)
{
    return Ptr<EventSession>();
}

// Returns null, with the current session untouched, when the file is refused or no session can be
// made for it. Otherwise the new session is current and holds the events that could be read, and
// notices tell the player what was lost.
EventSession* Game::LoadGameFromFile(const Kiln::String& path)
{
    // A save cut short leaves the set before it to load.
    SavedGameSet::PutBack(path);
    // Asked now but shown only after the load, so a save that is then refused gives just the one
    // notice that it was not loaded.
    const bool earlierSet = SavedGameSet::TakePutBack(path);
    Kiln::String why;
    int damagedMove = 0;
    // The check comes before anything in the game changes. Only Refused ends the load; a cut or
    // damaged file is still loaded, and why and damagedMove serve the messages further down.
    const EventSaver::FileCheck check = EventSaver::CheckEventsFile(path, why, damagedMove);
    if (check == EventSaver::FileCheck::Refused) {
        S3E_TRACE("EVENTS", "Saved game %s not loaded: %s", path.c_str(), why.c_str());
        ShowSavedGameNotice(NOTICE_NOT_LOADED, path);
        return nullptr;
    }
    // Made before the old session is dropped: if none comes back, the game in progress goes on.
    Ptr<EventSession> session = CreateSessionFromFile(path);
    if (!session)
        return nullptr;
    changeGameSession(nullptr, true);
    changeGameSession(Ptr<Kiln::GameSession>(session.Get()), true);
    session->GetEventSaver().LoadEvents(path);
    session->SetIsLoading(true);
    if (earlierSet)
        ShowSavedGameNotice(NOTICE_EARLIER_LOADED, path);
    // A kill while the last move was written: the game goes on from the move before it.
    if (check == EventSaver::FileCheck::Cut) {
        S3E_TRACE("EVENTS", "Saved game %s loaded up to its cut: %s", path.c_str(), why.c_str());
        ShowSavedGameNotice(NOTICE_LAST_MOVE_LOST, path);
    }
    // Damage in the middle: the game goes on from the move before it, and the file, whose
    // later moves may still be read by hand, is kept beside the save the game goes on in.
    if (check == EventSaver::FileCheck::Damaged) {
        // An events file named "a.events" is copied to "a.events.damaged", while the original name
        // stays with the game being continued.
        const Kiln::String file = EventSaver::GetEventsFilePath(path);
        Kiln::String kept = file;
        kept.Append(".damaged");
        Kiln::Utils::CopyFileTo(file.c_str(), kept.c_str());
        S3E_TRACE("EVENTS", "Saved game %s is damaged at move %d (%s); loaded up to it, the file kept as %s",
                  path.c_str(), damagedMove, why.c_str(), kept.c_str());
        ShowSavedGameDamagedNotice(path, damagedMove);
    }
    return session.Get();
}

void Game::LoadGameFromFileWithEventsCnt(const Kiln::String& path, int count)
{
    // The whole save is loaded first, with the same checks and notices as any other load, and the
    // events from the given index on are removed afterwards. After a failed load there is nothing
    // to cut.
    if (EventSession* session = LoadGameFromFile(path))
        session->GetEventSaver().EraseEventsFromIndex(count);
}

void Game::SetLoadDataConfig(Ptr<Kiln::ConfigMapping> data)
{
    // Data is only stored here; ProcessSavedSessionLoadingData takes it up later. A newer answer
    // replaces one not yet taken up, and null drops it.
    pendingLoadData = data;
    if (data && data->HasScalar("sessionID")) {
        // A crash during the load that follows then carries the session's id and the data it was
        // loading.
        s3eFirebaseSetCustomCrashKey("sessionID", data->GetValueAsString("sessionID").c_str());
        s3eFirebaseLogCrashContextMessage(data->ToStringDebug(0).c_str());
    }
}

bool Game::OnSessionResponse(Kiln::ConfigMapping* answer)
{
    // The lobby stops waiting on any answer, even a null one or one without data; only an answer
    // with a data map leads to a load.
    if (Ptr<Kiln::DataProvider> lobby = GetDataProvider(LobbyData::CLASS_NAME))
        static_cast<LobbyData*>(lobby.Get())->waitingForSession = false;
    if (answer && answer->HasMap("data"))
        SetLoadDataConfig(Ptr<Kiln::ConfigMapping>((*answer)["data"].AsMapping()));
    return true;
}

void Game::OnLoadSessionRequestSend(const Kiln::SessionId&)
{
    StartWaitingForSessionLoad();
}

void Game::OnNetMessageAck(unsigned messageId)
{
    // Acknowledgements count only over a connection; message ids are 16 bits on the wire.
    Kiln::NetClient* client = GetNetClient();
    if (!client || !client->IsConnected())
        return;
    // The last move the connection scene waited for is through; while others still wait,
    // the server is heard and their wait starts over.
    if (!waitingForSessionLoad && reconnectScene && reconnectScene->IsWaitingForEvent() &&
        !client->IsSomeEventNotReturned()) {
        RemoveSceneSafely(reconnectScene.Get());
        reconnectScene = nullptr;
    } else if (reconnectScene) {
        reconnectScene->OnAcknowledged();
    }
    // The cast keeps the low 16 bits, so the id 65541 is looked up as 5.
    if (Achievements* achievements = GetAchievements())
        achievements->OnAckMessage(static_cast<unsigned short>(messageId));
}

// The connection scene is shown even without a session, but the flags are set only when there is
// one. ProcessSavedSessionLoadingData later reads waitingForSessionLoad to tell an answer that was
// asked for from one that was not, and it also releases holdBack.
void Game::StartWaitingForSessionLoad()
{
    ShowConnectionScene(true, true);
    EventSession* session = GetEventSession();
    if (!session)
        return;
    session->reloadPending = true;
    waitingForSessionLoad = true;
    session->GetEventSaver().holdBack = true;
}

// Undoes StartWaitingForSessionLoad. The game's own flag is cleared even when the session has gone
// meanwhile, and the scene is removed even if it still waits for an event.
void Game::CancelWaitingForSessionLoad()
{
    waitingForSessionLoad = false;
    if (EventSession* session = GetEventSession()) {
        session->reloadPending = false;
        session->GetEventSaver().holdBack = false;
    }
    HideConnectionScene(false);
}

std::vector<Ptr<Kiln::BaseEvent>> Game::CreateListOfServerEvents()
{
    std::vector<Ptr<Kiln::BaseEvent>> list;
    EventSession* session = GetEventSession();
    if (!session)
        return list;
    // The assignment copies the saver's list, so the events added below leave the saver itself as
    // it was.
    list = session->GetEventSaver().events;
    if (Kiln::BaseEventManager* manager = session->GetEventManager())
        for (const Ptr<Kiln::BaseEvent>& event : manager->GetEvents())
            list.push_back(event);
    // The pending data is read from the event after the last one received: after 41 it starts at
    // 42, and without a client -1 makes it start at 0.
    const int last = GetNetClient() ? GetNetClient()->GetLastSessionEventID() : -1;
    session->LoadBinarySessionEvents(pendingLoadData.Get(), last + 1, list);
    return list;
}

// Takes up the stored session data in one of three ways: a waiting handler gets it, the current
// session is brought up to date in place, or the session is loaded from scratch. Data without a
// session id is left where it is.
void Game::ProcessSavedSessionLoadingData()
{
    if (!pendingLoadData || !pendingLoadData->HasKey("sessionID"))
        return;
    if (loadDataHandler) {
        // Both members are emptied before the call, so the handler runs once and may itself store
        // new data or a new handler without losing them on return.
        Ptr<Kiln::ConfigMapping> data = pendingLoadData;
        pendingLoadData = nullptr;
        LoadDataHandler handler = std::move(loadDataHandler);
        loadDataHandler = nullptr;
        handler(data);
        return;
    }
    // The data stays alive through the hooks below, whatever they set.
    const Ptr<Kiln::ConfigMapping> data = pendingLoadData;
    Kiln::NetClient* client = GetNetClient();
    loadingByPush = false;
    EventSession* session = GetEventSession();
    if (session)
        session->GetEventSaver().holdBack = false;
    bool fullLoad = true;
    // With session 7 current, data for 7 takes the reload path, while data for 9 leaves fullLoad
    // true and replaces the session.
    if (session && session->GetSessionId() == data->GetValueAsInt("sessionID")) {
        fullLoad = false;
        // Remembered before the flag is cleared, since the branches below still need to know
        // whether this answer was asked for.
        const bool asked = waitingForSessionLoad;
        waitingForSessionLoad = false;
        if (!asked) {
            // An answer nobody asked for: the connection starts over and asks again.
            if (client) {
                client->ClearEventMessagesToResend();
                client->CloseConnection();
            }
        } else if (data->HasKey("error")) {
            OnSessionLoadError(data->GetValueAsInt("sessionID"), data->GetValueAsString("error"));
            if (client)
                client->ClearEventMessagesToResend();
        } else {
            SendClientOnlineState(1, data.Get());
            // Raised only around ProcessReloadSession, so code that runs inside it can tell a
            // reload from ordinary play.
            reloadingSession = true;
            const int code = session->ProcessReloadSession(data.Get(), true);
            reloadingSession = false;
            // Any code but 0 drops the messages waiting to be sent again. Code 3 goes on to a full
            // load, code 2 closes the connection, and other codes need nothing more.
            if (code != 0 && client)
                client->ClearEventMessagesToResend();
            if (code == 3) {
                // The events must be collected now: the full load below sets the last event id to
                // -1 and drops the session whose saver and manager they come from.
                serverEvents = CreateListOfServerEvents();
                fullLoad = true;
            } else if (code == 2) {
                waitingForSessionLoad = false;
                if (client)
                    client->CloseConnection();
            }
        }
    }
    if (fullLoad) {
        if (client)
            client->SetLastSessionEventID(-1);
        ProcessLoadSession(data.Get());
        OnSessionLoadingStarted();
    }
    serverEvents.clear();
    // The load may have stored newer data meanwhile. Only the data just processed is cleared, so
    // the newer one still gets its turn.
    if (pendingLoadData == data)
        pendingLoadData = nullptr;
}

Ptr<EventSession> Game::CreateOnlineSession(const OnlineSessionDescription&)
{
    return Ptr<EventSession>();
}

// Builds a session from server data and leaves it in preparedSession; it becomes the current one
// only in ActiveNewSession. The old session is given up before the data is looked at, so null data
// or an error does not bring it back.
void Game::ProcessLoadSession(Kiln::ConfigMapping* data)
{
    waitingForSessionLoad = false;
    changeGameSession(nullptr, true);
    SendClientOnlineState(1, data);
    if (reconnectScene) {
        RemoveSceneSafely(reconnectScene.Get());
        reconnectScene = nullptr;
    }
    if (EventSession* session = GetEventSession())
        session->reloadPending = false;
    if (!data)
        return;
    if (data->HasKey("error")) {
        OnSessionLoadError(data->GetValueAsInt("sessionID"), data->GetValueAsString("error"));
        return;
    }
    // True means the session has been dealt with there, and no ordinary online session is built
    // from the same data.
    if (CreateEveSession(data))
        return;
    const OnlineSessionDescription description(data);
    Ptr<EventSession> session = CreateOnlineSession(description);
    if (!session)
        return;
    session->InitializeOnlineSession(description);
    // The mark may have come with the data or been added by ProcessPuppetMasterMsg while the data
    // waited. It goes to the session's player when there is one, else it is set through the game.
    if (data->GetValueAsBool("puppetMaster")) {
        if (Ptr<Kiln::Player> player = session->GetThisPlayer())
            player->puppetMaster = true;
        else
            SetThisPlayerPuppetMaster();
    }
    if (Kiln::NetClient* client = GetNetClient())
        client->ResetInfoMsg();
    StartLoadedSession(session.Get());
    session->ProcessLoadSession(data);
    preparedSession = session;
}

// True from the arrival of usable data until the session becomes current. Data for session 12
// makes 12 answer true, first as pending and then as prepared; after ActiveNewSession it is
// current and answers false. Pending data that carries an error does not count.
bool Game::IsTakingUpSession(const Kiln::SessionId& id) const
{
    if (IsCurrentSession(id))
        return false;
    if (preparedSession && preparedSession->GetSessionId() == id)
        return true;
    return pendingLoadData && !pendingLoadData->HasKey("error") && pendingLoadData->HasScalar("sessionID") &&
           Kiln::SessionId(pendingLoadData->GetValueAsInt("sessionID")) == id;
}

void Game::ActiveNewSession()
{
    if (!preparedSession)
        return;
    // The local pointer holds the session while the member is cleared, so nothing that runs during
    // the change still finds it as prepared.
    Ptr<EventSession> session = preparedSession;
    preparedSession = nullptr;
    changeGameSession(Ptr<Kiln::GameSession>(session.Get()), true);
}

void Game::ProcessEventFromNetwork(Ptr<Kiln::BaseEvent> event)
{
    EventSession* session = GetEventSession();
    if (!session || !event)
        return;
    // While at least one own event is still unsent, the incoming one goes to the saver instead of
    // being played past it; with none waiting it goes straight to the manager.
    if (session->GetNotSentEventsNum() >= 1)
        session->GetEventSaver().AddEvent(event.Get());
    else if (Kiln::BaseEventManager* manager = session->GetEventManager())
        manager->ProcessEventFromNetwork(event.Get());
}

bool Game::ProcessNetMessage(const Kiln::NetMessage& message)
{
    // Each cast rests on the Is test just before it. True means the message was taken here, and
    // kinds not named go to the base game.
    if (message.Is(PuppetMasterMsg::CLASS_NAME))
        return ProcessPuppetMasterMsg(static_cast<const PuppetMasterMsg&>(message));
    if (message.Is(UpdateFirebaseCloudMessagingTokenResponseMessage::CLASS_NAME)) {
        const auto& answer = static_cast<const UpdateFirebaseCloudMessagingTokenResponseMessage&>(message);
        OnFirebaseTokenUpdateResponse(answer.users, answer.token, answer.language);
        return true;
    }
    // Not taken: the game's own handler carries on with the profile being removed.
    if (message.Is(RemoveFirebaseCloudMessagingTokenResponseMessage::CLASS_NAME)) {
        const auto& answer = static_cast<const RemoveFirebaseCloudMessagingTokenResponseMessage&>(message);
        OnFirebaseTokenRemovalResponse(answer.removalSuccess, answer.userId, answer.token);
        return false;
    }
    return Kiln::BaseGame::ProcessNetMessage(message);
}

bool Game::ProcessPuppetMasterMsg(const PuppetMasterMsg& message)
{
    // Without pending data the message is for the running session. With it, the session is still
    // to be built, so the mark is written into the data, where ProcessLoadSession reads it.
    if (!pendingLoadData) {
        EventSession* session = GetEventSession();
        if (!session)
            return false;
        session->ProcessPuppetMasterMsg(message);
        return true;
    }
    // A value already in the data stands, and a message for another session is not taken.
    if (pendingLoadData->HasKey("puppetMaster") ||
        message.GetSessionId() != pendingLoadData->GetValueAsInt("sessionID", Kiln::NetMessage::NO_SESSION_ID))
        return false;
    pendingLoadData->Set("puppetMaster", true);
    return true;
}

void Game::ShowConnectionScene(bool waitingForEvent, bool waitingForSessionLoad)
{
    if (!connectionSceneEnabled)
        return;
    // An existing scene is reused and can only gain the wait for an event: passing false does not
    // end a wait. The wait for a session load is given only to a newly made scene.
    if (reconnectScene) {
        reconnectScene->SetMayBlock(reconnectInputBlock);
        if (waitingForEvent)
            reconnectScene->SetWaitingForEvent();
    } else {
        // reconnectSetting is dereferenced here, so it has to be set before connectionSceneEnabled
        // lets a call get this far.
        reconnectScene = new ReconnectScene(this, *reconnectSetting);
        reconnectScene->SetMayBlock(reconnectInputBlock);
        if (waitingForEvent)
            reconnectScene->SetWaitingForEvent();
        if (waitingForSessionLoad)
            reconnectScene->SetWaitingForSessionLoad();
        AddScene(reconnectScene.Get());
    }
    reconnectScene->ShowConnecting();
}

void Game::HideConnectionScene(bool onlyWhenNotWaiting)
{
    // With true the scene survives as long as it waits for an event; with false it goes in any
    // case.
    if (!reconnectScene || (onlyWhenNotWaiting && reconnectScene->IsWaitingForEvent()))
        return;
    RemoveSceneSafely(reconnectScene.Get());
    reconnectScene = nullptr;
}

namespace {

// The providers fed by server messages, then the scenes bottom to top, hear of a connection
// change. A listener may change either list: the walks go over copies.
void tellConnectionChange(const std::vector<Ptr<Kiln::DataProvider>>& providerList,
                          const std::vector<Ptr<Kiln::BaseScene>>& sceneList,
                          void (Kiln::NetMessagesDataProvider::*toProvider)(), void (Kiln::BaseScene::*toScene)())
{
    // Providers hear first, so a scene that turns to one of them in its own handler finds it
    // already informed. The class test picks out the providers to which the cast applies.
    const std::vector<Ptr<Kiln::DataProvider>> providers = providerList;
    for (const Ptr<Kiln::DataProvider>& provider : providers)
        if (provider && provider->Is(Kiln::NetMessagesDataProvider::CLASS_NAME))
            (static_cast<Kiln::NetMessagesDataProvider*>(provider.Get())->*toProvider)();
    const std::vector<Ptr<Kiln::BaseScene>> stack = sceneList;
    for (const Ptr<Kiln::BaseScene>& scene : stack)
        if (scene)
            (scene.Get()->*toScene)();
}

}  // namespace

void Game::OnConnectionLost()
{
    // With the flag down, the next login no longer asks for the pushed session but for the current
    // multiplayer one.
    if (loadingByPush) {
        loadingByPush = false;
        SessionLoadingByPushCanceled();
    }
    waitingForSessionLoad = false;
    filesToDownload.clear();
    // The puppet master's opponents stop here: the server names the next one.
    if (EventSession* session = GetEventSession(); session && session->multiplayer) {
        session->ReleaseAllAI();
        session->RemovePuppetMaster();
    }
    if (reconnectScene)
        reconnectScene->ShowInfo();
    tellConnectionChange(dataProviders, scenes, &Kiln::NetMessagesDataProvider::OnConnectionLost,
                         &Kiln::BaseScene::OnConnectionLost);
    // Reset comes after the listeners have heard of the loss, so they still see the providers as
    // they were.
    if (Kiln::NetClient* client = GetNetClient())
        ResetProviders(client->GetActiveAccount());
}

void Game::OnConnectionEstablished()
{
    s3eFirebaseAskNotificationPermission();
    s3eAdAnalyticsConsent(S3E_TRUE);
    // Listeners are told before the session request goes out below, so they know of the connection
    // by the time its answer arrives.
    tellConnectionChange(dataProviders, scenes, &Kiln::NetMessagesDataProvider::OnConnectionEstablished,
                         &Kiln::BaseScene::OnConnectionEstablished);
    ProcessServerConnectionEstablished();
    SendFirebaseTokenToServer();
}

void Game::ProcessServerConnectionEstablished()
{
    // Runs even without a client, because it also does work that does not depend on the session.
    // Its id then decides between asking for that session and closing whatever session the client
    // still has.
    const Kiln::SessionId id = HandleServerConnectedActions();
    Kiln::NetClient* client = GetNetClient();
    if (!client)
        return;
    if (id == Kiln::NetMessage::NO_SESSION_ID)
        client->CloseSession();
    else
        client->SendLoadSessionRequest(id, true, false);
}

void Game::MoreGamesUpdateCheck()
{
    if (Ptr<Kiln::DataProvider> provider = GetDataProvider(MoreGamesData::CLASS_NAME))
        static_cast<MoreGamesData*>(provider.Get())->SendTimestamp();
}

Kiln::SessionId Game::HandleServerConnectedActions()
{
    MoreGamesUpdateCheck();
    // Files asked for before the connection went are asked again.
    AskWaitingFilesToDownload();
    RecordGameCenterOnline();
    if (IsMultiplayerLobbyCurrent())
        SendClientOnlineState(0, nullptr);
    const Kiln::SessionId id = GetCurrentSessionIDAfterLogin(true);
    // The wait must begin before the caller sends the request: an answer that found the flag down
    // would count as unasked for, and ProcessSavedSessionLoadingData would close the connection.
    if (id != Kiln::NetMessage::NO_SESSION_ID)
        StartWaitingForSessionLoad();
    return id;
}

void Game::SendTimezoneToServer()
{
    TimezoneMessage message;
    message.offset = TimezoneOffsetSeconds(Kiln::Utils::GetLocalTimeOffsetInMS());
    SendMessageObject(message, nullptr, false);
}

void Game::ProcessUserOnlineGamesInfo(Kiln::NetMessageConfig* message)
{
    Kiln::Config* data = message ? message->GetData() : nullptr;
    if (!data || !data->IsMap())
        return;
    // Stored before the tests below, so the counts and ids read later are up to date even when no
    // popup is shown.
    userOnlineGamesInfo = Ptr<Kiln::Config>(data);
    // A value below 1, as when the key holds no session, means there is no turn to announce; the
    // session on screen needs no popup either.
    const int32_t onTurn = data->GetValueAsInt("on_turn_sessionID");
    if (onTurn < 1 || IsCurrentSession(onTurn))
        return;
    // A missing game id reads as -1 and so does not match this game.
    if (data->GetValueAsInt("gameID", -1) != GetGameID())
        return;
    // A live session still gathering its players, or the one just started, has its own notice.
    if (Ptr<Kiln::DataProvider> provider = GetDataProvider(LobbyData::CLASS_NAME))
        if (Ptr<MultiplayerSession> session = static_cast<LobbyData*>(provider.Get())->GetSession(onTurn))
            if (session->isLive && (session->GetState() == 0 || onTurn == justStartedLiveSessionId))
                return;
    CreateAndShowTurnStartPopup(data->GetValueAsString("on_turn_session_name"), onTurn);
}

int Game::GetNumberOfGamesActiveUserIsOnTurn() const
{
    Kiln::Config* info = GetActiveUserOnlineGamesInfoData();
    return info ? info->GetValueAsInt("on_turn_count", 0) : 0;
}

std::vector<int> Game::GetSessionIDsOfGamesActiveUserIsOnTurn() const
{
    std::vector<int> ids;
    Kiln::Config* info = GetActiveUserOnlineGamesInfoData();
    if (!info || !info->HasSeq("sessionIDs"))
        return ids;
    // Null and non-scalar entries are passed over, so the result can be shorter than the list in
    // the data.
    for (const Ptr<Kiln::Config>& id : (*info)["sessionIDs"].AsSeq())
        if (id && id->IsScalar())
            ids.push_back(id->AsInt());
    return ids;
}

// Sent with no session id, since it tells of the client and not of one session. The calls here
// pass 0 from the lobby and 1 when a session is loaded; the second parameter is not used.
void Game::SendClientOnlineState(int state, Kiln::ConfigMapping*)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    body->Set("client_online_state", state);
    body->Set("version", GetConfigVersion());
    body->Set("gameID", GetGameID());
    body->Set("appID", GetApplicationIdentifier());
    Ptr<Kiln::NetMessageConfig> message(new Kiln::NetMessageConfig(Kiln::NetMessage::NO_SESSION_ID, false));
    message->SetData(body.Get());
    SendConfigEvent(message.Get(), "set_client_online_state", nullptr, false);
}

// A pushed session goes before the current one, and of current sessions only a multiplayer one is
// asked for; anything else gives NO_SESSION_ID.
Kiln::SessionId Game::GetCurrentSessionIDAfterLogin(bool allowed)
{
    if (!allowed)
        return Kiln::NetMessage::NO_SESSION_ID;
    if (loadingByPush)
        return pushSessionId;
    if (EventSession* session = GetEventSession(); session && session->multiplayer)
        return session->GetSessionId();
    return Kiln::NetMessage::NO_SESSION_ID;
}

void Game::LoadSessionFromPush(int32_t id)
{
    // One load at a time: a push is ignored while another load is awaited, when its session is
    // already current, or when the active profile has no online account.
    if (waitingForSessionLoad || loadingByPush || IsCurrentSession(id) || !GetActiveProfileOnlineAccount())
        return;
    pushSessionId = id;
    loadingByPush = true;
    // Not connected: the login asks for it (GetCurrentSessionIDAfterLogin).
    if (Kiln::NetClient* client = GetNetClient(); client && client->IsConnected())
        client->SendLoadSessionRequest(id, true, false);
    SessionIsLoadingByPush(id);
}

void Game::ProcessLiveSessionStarted(const Kiln::String& sessionName, int32_t id)
{
    // While the timer runs, a further start is ignored altogether, popup included, so the id
    // waiting to be loaded is not replaced.
    if (liveStartTimer.running)
        return;
    CreateAndShowLiveStartedPopup(sessionName, id);
    if (!autoLoadLiveSession)
        return;
    // The id also keeps ProcessUserOnlineGamesInfo from announcing a turn in this session. The
    // elapsed time is set back so that an earlier run does not shorten the delay.
    justStartedLiveSessionId = id;
    liveStartTimer.interval = kLiveStartDelayMs;
    liveStartTimer.elapsed = 0;
    liveStartTimer.repeat = false;
    liveStartTimer.running = true;
}

void Game::LoadJustStartedLiveSession()
{
    if (justStartedLiveSessionId > 0 && !IsCurrentSession(justStartedLiveSessionId))
        if (Kiln::NetClient* client = GetNetClient())
            client->SendLoadSessionRequest(justStartedLiveSessionId, true, false);
    // Cleared whether or not a request was sent, so one start leads to at most one request; 0
    // stands for none, hence the test for a positive id above.
    justStartedLiveSessionId = 0;
}

bool Game::IsAbleToHideLoadingScene()
{
    EventSession* session = GetEventSession();
    // Without a session nothing holds the loading scene; with one, only silent loading keeps it
    // up.
    return !session || session->GetLoadingMode() != EventSession::LOADING_SILENT;
}

void Game::OnSessionLoadingFinished()
{
    // The scene may not be open when loading ends, and then there is nothing to enable.
    if (Kiln::BaseScene* scene = GetSceneByHash(FriendScene::CLASS_NAME))
        static_cast<FriendScene*>(scene)->Enable();
}

}  // namespace TEV
