// The session's loading modes: fast and animated replay of saved events, the end of a load,
// and the events of an online session's load response.
#include "TEV/TEVEventSession.h"

#include "TEV/TEVGame.h"
#include "TEV/TEVLobbyData.h"
#include "TEV/TEVOnlineSessionDescription.h"
#include "TEV/message/TEVNetMessages.h"
#include "TEV/TEVState.h"

#include "Kiln/KilnBaseEventManager.h"
#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnEngineEvents.h"
#include "Kiln/KilnMusicManager.h"
#include "Kiln/KilnPlayer.h"
#include "Kiln/Network/KilnEventArchive.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Serialization/KilnBinaryStringFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "IwDebug.h"

#include <sstream>
#include <string>

namespace TEV {

namespace {

// The hooks of a load that ended in the given mode.
void finishLoading(EventSession& session, int endedMode)
{
    // Both callers have already overwritten loadingMode when they get here, so the mode that ended
    // comes in as an argument. It picks the session's hook.
    if (endedMode == EventSession::LOADING_ANIMATED)
        session.OnAnimLoadingFinished();
    else
        session.OnLoadingFinished();
    // The state is fetched after the session's hook has run, so if that hook changes the state,
    // the new one is told.
    if (Ptr<State> state = session.GetCurrentState())
        state->OnLoadingFinished();
    if (Game* game = GetTEVGame())
        game->OnSessionLoadingFinished();
}

// One element of a load response: a byte that is ignored, the int32 format version, then
// the archived event.
Ptr<Kiln::BaseEvent> decodeSessionEvent(const Kiln::String& bytes)
{
    // The length is passed along because the archive is binary: built from the bare pointer, the
    // string would stop at the first zero byte.
    std::stringstream stream(std::string(bytes.c_str(), (size_t)bytes.length()));
    Kiln::BinFormatter<std::stringstream> formatter(&stream);
    Kiln::Serializer s(&formatter);
    unsigned char ignored = 0;
    int32_t version = 0;
    // Transfer returns true on failure, so an element too short for its two leading fields gives
    // null, which the caller logs and passes over.
    if (formatter.Transfer(ignored, false) || formatter.Transfer(version, false))
        return nullptr;
    s.version = version;
    if (Kiln::BaseGame* game = Kiln::GetGame())
        return game->CreateEventFromArchive(s);
    // With no game to build the event, the general loader reads it under a fixed application id.
    s.appId = Kiln::TEVApp_1;
    return Kiln::LoadEventFromArchive(s, nullptr, nullptr);
}

}  // namespace

// Turning loading on selects the silent replay, even if an animated one was running. Turning it
// off runs the finishing hooks only if a load was under way, so a second call with false changes
// nothing.
void EventSession::SetIsLoading(bool on)
{
    const bool wasLoading = IsLoading();
    const int oldMode = loadingMode;
    loadingMode = on ? LOADING_SILENT : LOADING_NONE;
    if (wasLoading && !on)
        finishLoading(*this, oldMode);
}

// Passing false does not end a load: it falls back to the silent replay. ProcessNextEvent passes
// true once the events the user has seen are used up. With userEventsSeen at 3, three events
// replay silently; the fourth finds 0 and switches the mode before it is applied, and the counter
// is then -1, which keeps the switch from happening again.
void EventSession::SetAnimLoading(bool on)
{
    if (!on) {
        loadingMode = LOADING_SILENT;
        return;
    }
    loadingMode = LOADING_ANIMATED;
    if (Kiln::BaseGame* game = Kiln::GetGame())
        game->HideLoadingScene();
    OnAnimLoadingStart();
}

// Runs after each event taken from the queue, and from update with a made-up event when a load has
// nothing left to replay. An event without the lastLoaded mark changes nothing.
void EventSession::CheckLastLoadedEvent(Kiln::BaseEvent* event)
{
    if (!event || !event->lastLoaded)
        return;
    const bool wasLoading = IsLoading();
    const int oldMode = loadingMode;
    // The mode is cleared before the hooks run, so whatever they start already finds the session
    // out of its replay.
    loadingMode = LOADING_NONE;
    if (wasLoading)
        finishLoading(*this, oldMode);
    // The mark is used up here, so the same event cannot end another load if it comes through
    // again.
    event->lastLoaded = false;
    if (Kiln::BaseGame* game = Kiln::GetGame()) {
        game->HideLoadingScene();
        if (Kiln::MusicManager* music = game->GetMusicManager())
            music->LoadingStopped();
    }
}

// Appends to out the events numbered firstWanted and above. The list's first element has the
// number firstEventId, or 0 if the response does not give one. A response without an events list
// adds nothing.
void EventSession::LoadBinarySessionEvents(Kiln::Config* config, int firstWanted,
                                           std::vector<Ptr<Kiln::BaseEvent>>& out)
{
    if (!config)
        return;
    const int first = config->HasScalar("firstEventId") ? (*config)["firstEventId"].AsInt() : 0;
    if (!config->HasSeq("events"))
        return;
    const Kiln::Config& list = (*config)["events"];
    // With firstEventId 10 and firstWanted 14, reading starts at element 4. With firstWanted 6 the
    // difference is -4, and the clamp to 0 takes the whole list instead of indexing before it.
    const int start = firstWanted - first < 0 ? 0 : firstWanted - first;
    for (int i = start; i < list.GetSize(); ++i) {
        if (Ptr<Kiln::BaseEvent> event = decodeSessionEvent(list[i].AsString()))
            out.push_back(event);
        else
            S3E_TRACE("EVENTS", "Session event %d of the response cannot be read", first + i);
    }
}

// Returns 0 when the response was applied and 3 when it was turned down: no time stamp, a stamp
// that is not newer than the last, or a clash with messages still to be resent.
int EventSession::ProcessReloadSession(Kiln::ConfigMapping* data, bool reconnecting)
{
    // The server states the puppet master again in the data.
    if (reconnecting && thisPlayer)
        thisPlayer->puppetMaster = false;
    if (!data || !data->HasScalar("loadTimeStamp"))
        return 3;
    const int64_t stamp = data->GetValueAsLLInt("loadTimeStamp");
    // An equal stamp counts as old, so a response delivered twice is applied once.
    if (stamp <= lastLoadTimeStamp)
        return 3;
    lastLoadTimeStamp = stamp;
    reloadPending = false;
    Kiln::BaseGame* owner = GetGame() ? GetGame() : Kiln::GetGame();
    Kiln::NetClient* client = owner ? owner->GetNetClient() : nullptr;
    const int last = client ? client->GetLastSessionEventID() : -1;
    std::vector<Ptr<Kiln::BaseEvent>> fresh;
    // With 7 as the last event known here, reading starts at 8. Without a client, last is -1 and
    // reading starts at 0.
    LoadBinarySessionEvents(data, last + 1, fresh);
    // Nothing new and nothing to resend means there is no answer left to wait for, so the
    // connection scene that SendEvent raised comes down here.
    if (fresh.empty() && (!client || client->IsEventMessagesToResendEmpty()))
        if (Game* game = GetTEVGame())
            game->HideConnectionScene(false);
    if (reconnecting && client && !client->IsEventMessagesToResendEmpty()) {
        // While this device still has messages to resend, an event from its own player or from a
        // computer seat may overlap with them, so the response is refused. The whole list is
        // checked before the first event is handed on, so a refusal applies none of them.
        for (const Ptr<Kiln::BaseEvent>& event : fresh) {
            const Ptr<Kiln::Player> sender = GetPlayerByID(event->GetSendingPlayerID());
            if (sender && (sender->IsThisPlayer() || sender->IsAIRemoved() || sender->HasAI()))
                return 3;
        }
    }
    for (size_t i = 0; i < fresh.size(); ++i) {
        if (owner)
            owner->ProcessEventFromNetwork(fresh[i]);
        // The id moves on event by event: with last at 7 and three fresh events it becomes 8, 9
        // and 10. While an event is being handled, it still names the one before.
        if (client)
            client->SetLastSessionEventID(last + int(i) + 1);
    }
    // The device's own messages go out only after the server's newer events have been handed to
    // the game.
    if (client)
        client->SendEventMessagesToResend();
    if (data->GetValueAsBool("puppetMaster"))
        SetThisPlayerPuppetMaster();
    return 0;
}

// Copies the description into the session and creates the event manager, without which
// SendEventToManager drops every event. The lobby gets the session as a weak pointer, so the
// registration alone does not claim ownership.
void EventSession::InitializeOnlineSession(const OnlineSessionDescription& description)
{
    SetSessionId(description.sessionId);
    version = description.version;
    seed = description.seed;
    sessionName = description.sessionName;
    // ProcessNextEvent counts this down during a load to find where the animated replay starts; a
    // negative value means it never starts there.
    userEventsSeen = description.userEventsSeen;
    multiplayer = true;
    CreateEventManager();
    // The lobby feeds the seated users' online state and turn timers.
    if (Kiln::BaseGame* game = Kiln::GetGame())
        if (Ptr<Kiln::DataProvider> lobby = game->GetDataProvider(LobbyData::CLASS_NAME))
            lobby->RegisterListener(Kiln::WeakPtr<Kiln::DataListener>(this));
}

// Applies no event itself. It fills the saver, and update later sends the saved events back
// through SendEvent, which queues them as long as the session is loading.
void EventSession::ProcessLoadSession(Kiln::ConfigMapping* data)
{
    Kiln::BaseGame* owner = GetGame() ? GetGame() : Kiln::GetGame();
    // Until the next scene has loaded its resources, nothing arrives to overtake the replay.
    if (owner)
        owner->networkUpdateEnabled = false;
    Kiln::NetClient* client = owner ? owner->GetNetClient() : nullptr;
    const int last = client ? client->GetLastSessionEventID() : -1;
    // After a refused reload the game kept the whole history; otherwise the answer holds it.
    Game* game = GetTEVGame();
    std::vector<Ptr<Kiln::BaseEvent>> events;
    if (game && !game->GetServerEvents().empty())
        events = game->GetServerEvents();
    else
        LoadBinarySessionEvents(data, last + 1, events);
    // The silent mode is set only if there is something to replay; an empty answer leaves the mode
    // as it was.
    if (!events.empty()) {
        loadingMode = LOADING_SILENT;
        for (const Ptr<Kiln::BaseEvent>& event : events)
            saver.AddEvent(event.Get());
    }
    saver.LoadAllEvents();
    // A later reload hands on only what came after this load.
    if (data && data->HasScalar("loadTimeStamp"))
        lastLoadTimeStamp = data->GetValueAsLLInt("loadTimeStamp");
    if (client) {
        // Unlike a reload, a full load drops the messages waiting to be resent, because the
        // session is rebuilt from the history.
        client->ClearEventMessagesToResend();
        // From -1, twelve events make the last id 11, so the next request for news starts at 12.
        client->SetLastSessionEventID(last + int(events.size()));
    }
}

void EventSession::ReplacePlayersWithAI()
{
    // The replacement may reseat players: walk the seats as they were.
    const std::vector<Ptr<Kiln::Player>> seated = players;
    // The HasAI test makes repeated calls harmless to seats already handed over, which matters
    // because update calls this in each frame it reaches with an empty queue on the puppet
    // master's device.
    for (const Ptr<Kiln::Player>& player : seated)
        if (player && player->awaitingAIReplacement && !player->HasAI())
            ReplacePlayerWithAI((int)player->userID, player->aiReplacementParameter);
}

// Seated players are searched first, then the replaced, then the resigned, so a user who has left
// the table can still be found. Callers that need a seated player must look in players themselves.
Ptr<Kiln::Player> EventSession::GetPlayerByUserID(uint32_t userId) const
{
    for (const Ptr<Kiln::Player>& player : players)
        if (player && player->userID == userId)
            return player;
    for (const Ptr<Player>& player : replacedPlayers)
        if (player && player->userID == userId)
            return Ptr<Kiln::Player>(player.Get());
    for (const Ptr<Player>& player : resignedPlayers)
        if (player && player->userID == userId)
            return Ptr<Kiln::Player>(player.Get());
    return nullptr;
}

void EventSession::ProcessUserReplacedWithAI(Kiln::EventPlayerReplacedByAI* event)
{
    // Events for another session are ignored.
    if (!event || Kiln::SessionId(event->gameSessionId) != GetSessionId())
        return;
    if (thisPlayer && thisPlayer->userID == event->userID) {
        // The lobby tells the player that the seat went to the computer.
        if (Kiln::BaseGame* game = Kiln::GetGame())
            if (Ptr<Kiln::DataProvider> lobby = game->GetDataProvider(LobbyData::CLASS_NAME))
                static_cast<LobbyData*>(lobby.Get())->userReplacedByAI = true;
        // The local player is cleared before the UI is set, so the UI is built for someone who no
        // longer has a seat.
        SetThisPlayer(nullptr);
        if (currentState)
            SetUI(true);
        if (LeaveSessionWhenThisPlayerReplacedByAI())
            OnThisPlayerReplaced();
        return;
    }
    for (const Ptr<Kiln::Player>& player : players)
        if (player && player->userID == event->userID) {
            // The request is noted on the seat even if this device is not the puppet master.
            // Should it be named later, ReplacePlayersWithAI finds the flag and the parameter
            // here.
            player->awaitingAIReplacement = true;
            player->aiReplacementParameter = event->replacementArgument;
            // The other devices wait for the puppet master's opponent to move.
            if (thisPlayer && thisPlayer->puppetMaster)
                ReplacePlayerWithAI(int(event->userID), event->replacementArgument);
            return;
        }
    S3E_TRACE("EVENTS", "Session %d: user %u goes to a computer opponent, but no seat has that user",
              int(GetSessionId()), unsigned(event->userID));
}

Kiln::Player* EventSession::JoinOnlineUser(LobbyOnlineAccount* user)
{
    if (!user || !user->account)
        return nullptr;
    // A user id of 0 marks a free seat, and the first one is taken. With no free seat the result
    // is null.
    for (const Ptr<Kiln::Player>& player : players)
        if (player && player->userID == 0) {
            player->userID = uint32_t(user->GetUserID());
            player->SetName(user->GetLogin());
            player->SetOnlineAvatar(user->account->avatar);
            return player.Get();
        }
    return nullptr;
}

void EventSession::UpdateOnlinePlayer(LobbyUserEvent* event)
{
    if (!event || event->type != LobbyEvent::UserUpdateStatus)
        return;
    for (const Ptr<Kiln::Player>& player : players)
        if (player && player->userID == uint32_t(event->userId)) {
            player->onlineState = event->onlineState;
            UpdateOnlinePlayerState(dynamic_cast<Player*>(player.Get()), event->onlineState,
                                    Kiln::SessionId(event->onlineSessionId), player->HasAI());
        }
}

bool EventSession::IsChatEnabled() const
{
    // The session's own setting wins over the profile, which is asked only in the CHAT_AS_PROFILE
    // mode. With no game or no active profile, chat is off.
    if (chatMode != CHAT_AS_PROFILE)
        return chatMode == CHAT_UNMUTED;
    Game const* game = GetTEVGame();
    Ptr<Profile> const profile = game ? game->GetActiveProfile() : nullptr;
    return profile && profile->chatEnabled;
}

void EventSession::ProcessPuppetMasterMsg(const PuppetMasterMsg& message)
{
    if (message.GetSessionId() != GetSessionId()) {
        S3E_TRACE("EVENTS", "Session %d: the puppet master named for session %d is not this device's here",
                  int(GetSessionId()), int(message.GetSessionId()));
        return;
    }
    if (thisPlayer)
        thisPlayer->puppetMaster = true;
    // With events still queued only the flag is set, and update makes the replacements once the
    // queue is empty. That way the computer does not take over a seat before the moves already
    // received are applied.
    if (eventManager && eventManager->events.empty())
        ReplacePlayersWithAI();
}

// Unlike ProcessPuppetMasterMsg, this makes the replacements at once, whatever is queued.
void EventSession::SetThisPlayerPuppetMaster()
{
    if (!thisPlayer)
        return;
    thisPlayer->puppetMaster = true;
    ReplacePlayersWithAI();
}

void EventSession::RemovePuppetMaster()
{
    // The flag is cleared on every seat, not just on the local player's.
    for (const Ptr<Kiln::Player>& player : players)
        if (player)
            player->puppetMaster = false;
}

}  // namespace TEV
