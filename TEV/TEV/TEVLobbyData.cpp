/*
 * Keeps a client's copy of the multiplayer lobby in step with the server: requests go out, replies
 * and updates come in through ProcessNetMessage, and listeners hear of changes as lobby events.
 * Open, running and finished sessions each have a map for lookup by id and an ordered vector for
 * display, and the two must be changed together. A change to a displayed list follows a fixed
 * order: note the old indexes in listPosition, change and sort the list, raise the event, then
 * renumber. Listeners can therefore compare old and new places while the event runs. Chat groups
 * come from a separate provider and are attached to the sessions in ProcessDataEvent.
 */
#include "TEV/TEVLobbyData.h"

#include "TEV/TEVChatCommunicationData.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVLobbyMessages.h"
#include "TEV/TEVLobbySessionComparators.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnGameSession.h"
#include "Kiln/Network/KilnNetClient.h"

#include "IwDebug.h"

#include <algorithm>

namespace TEV {

KILN_DEFINE_CLASS_NAME(LobbyEvent, "LobbyEvent");
KILN_DEFINE_CLASS_NAME(LobbySessionEvent, "LobbySessionEvent");
KILN_DEFINE_CLASS_NAME(LobbyUserEvent, "LobbyUserEvent");
KILN_DEFINE_CLASS_NAME(LobbyLiveSessionJoinEvent, "LobbyLiveSessionJoinEvent");
KILN_DEFINE_CLASS_NAME(LobbyData, "LobbyData");

namespace {

// Takes the first entry holding that very session out of the list; false when none does.
bool eraseFrom(LobbyData::SessionList& list, const MultiplayerSession* session)
{
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->Get() == session) {
            // The erase invalidates the iterator, so the function must leave at once. The match is
            // on the object, not on the session id: another object with the same id stays in the
            // list.
            list.erase(it);
            return true;
        }
    return false;
}

}  // namespace

// A comparator passed in replaces the default one, and liveSessionsFirst then has no effect here.
// This object takes ownership and deletes it in the destructor, so it must come from new and must
// not be shared.
LobbyData::LobbyData(bool showFinished, bool liveSessionsFirst, LobbyOpenedSessionsComparator* comparator)
    : NetMessagesDataProvider(FrameUpdate::Yes),
      showFinishedInRunning(showFinished),
      runningComparator(new LobbyRunningSessionsComparator),
      openedComparator(comparator ? comparator : new LobbyOpenedSessionsComparator(liveSessionsFirst ? -10 : 0))
{
    // ProcessDataEvent receives what the chat provider reports. The weak pointer means that this
    // registration does not keep the lobby data alive.
    if (game)
        game->RegisterDataListener(Kiln::WeakPtr<Kiln::DataListener>(this), ChatCommunicationData::CLASS_NAME);
}

LobbyData::~LobbyData()
{
    delete runningComparator;
    delete openedComparator;
}

// Runs the clock of an outstanding list request. While none is outstanding the clock is held at 0,
// so time from an earlier wait never counts against the next request. Giving up leaves listLoaded
// false, which is what lets SendAskForSessionLists pass its guard again.
void LobbyData::Update(float elapsed)
{
    if (!listLoading) {
        listWaitMs = 0.0f;
        return;
    }
    listWaitMs += elapsed;
    if (listWaitMs < listRequestTimeoutMs)
        return;
    // The server never answered: the lobby's overlay must not wait for ever, and a later
    // call may ask again.
    S3E_TRACE("TEV", "LobbyData: no session lists after %d ms; the request is given up", int(listWaitMs));
    listLoading = false;
    listWaitMs = 0.0f;
    raise(LobbyEvent::ListUpdate);
}

// Replays the present state to a listener that registers late, and to that listener alone. One
// that arrives after the lists came would otherwise wait for a ListUpdate that has already been
// raised. When nothing is loaded or loading, it gets no event.
void LobbyData::OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener> listener)
{
    Kiln::DataListener* target = listener.Get();
    if (!target)
        return;
    if (listLoaded) {
        Ptr<Kiln::DataEvent> event(new LobbyEvent(LobbyEvent::ListUpdate));
        target->ProcessDataEvent(event, this);
    } else if (listLoading) {
        Ptr<Kiln::DataEvent> event(new LobbyEvent(LobbyEvent::ListLoading));
        target->ProcessDataEvent(event, this);
    }
}

// Registers the concrete message types handled by ProcessNetMessage. A new type needs its name in
// this table as well as a branch there; the base classes tested there, such as LobbySessionUpdate,
// are not registered themselves.
void LobbyData::RegisterMessages(Kiln::NetMessages& messages)
{
    const char* const names[] = {
        LobbyGetListResponse::CLASS_NAME,
        LobbySettingsUpdate::CLASS_NAME,
        LobbyChatUpdate::CLASS_NAME,
        LobbyStatusUpdate::CLASS_NAME,
        LobbyNewSessionUpdate::CLASS_NAME,
        LobbyStartUpdate::CLASS_NAME,
        LobbyStartTurnUpdate::CLASS_NAME,
        LobbyEndTurnUpdate::CLASS_NAME,
        LobbyRemoveSessionUpdate::CLASS_NAME,
        LobbyChangeOwner::CLASS_NAME,
        LobbyUserStatusUpdate::CLASS_NAME,
        LobbyUserRankUpdate::CLASS_NAME,
        LobbyUserAvatarUpdate::CLASS_NAME,
        LobbyUserColorUpdate::CLASS_NAME,
        LobbyUserLoginUpdate::CLASS_NAME,
        LobbyUserSexUpdate::CLASS_NAME,
        LobbyUserJoinUpdate::CLASS_NAME,
        LobbyUserLeftUpdate::CLASS_NAME,
        LobbyUserRemoveReservationUpdate::CLASS_NAME,
        LobbyUserRefuseReservationUpdate::CLASS_NAME,
        LobbyUserAddReservationUpdate::CLASS_NAME,
        LobbyUserMoveReservationUpdate::CLASS_NAME,
        LobbyUserLeftGameUpdate::CLASS_NAME,
        LobbyUserChangeSlotUpdate::CLASS_NAME,
        LobbyDecisionUpdate::CLASS_NAME,
        LobbySessionExpiredUpdate::CLASS_NAME,
        LobbyNumbersUpdate::CLASS_NAME,
    };
    for (const char* name : names)
        messages.RegisterListener(Kiln::String(name), this, Kiln::NetMessages::ListenerPriority(0));
}

void LobbyData::ChangeOnlineAccount(Ptr<Kiln::OnlineAccount> account)
{
    Kiln::NetMessagesDataProvider::ChangeOnlineAccount(account);
    // Must come before the request: ClearData resets listLoading, so in the reverse order it would
    // wipe the mark of the request just sent, and Update would no longer time it.
    ClearData();
    if (account && autoLoadLists)
        SendAskForSessionLists(false);
}

void LobbyData::OnlineAccountRemoved(Ptr<Kiln::OnlineAccount>)
{
    ClearData();
}

// Asks for the lists unless they are loaded or on their way. Force drops only the loaded mark: a
// request already under way, a missing account or an offline one still stops it, so two requests
// are not outstanding together.
void LobbyData::SendAskForSessionLists(bool force)
{
    if (force)
        listLoaded = false;
    if (listLoading || listLoaded || !onlineAccount || onlineAccount->onlineState == Kiln::KilnOnlineState::OFFLINE)
        return;
    LobbyGetListRequest request;
    request.timestamp = lastListTimestamp;
    request.finishedDayLimit = kFinishedDayLimit;
    sendRequest(request);
    listLoading = true;
    listWaitMs = 0.0f;
    // Raised after the flags are set, so a listener that asks for the lists in response finds
    // listLoading true and sends no second request.
    raise(LobbyEvent::ListLoading);
}

// Empties the vectors in place instead of replacing them, because the session adapters keep their
// addresses. The flags and lists are all reset before the event, so listeners see one consistent
// empty lobby.
void LobbyData::ClearData()
{
    listLoading = false;
    runningSessions.clear();
    runningSessionsOrdered.clear();
    finishedSessions.clear();
    finishedSessionsOrdered.clear();
    openSessions.clear();
    openSessionsOrdered.clear();
    listLoaded = false;
    raise(LobbyEvent::ListUpdate);
}

// Searches the maps, not the ordered vectors, so it also finds an open session that
// openSessionsFilter has taken out of the displayed list. An id held by two maps is answered from
// the first in the order open, running, finished. Unknown ids give null.
Ptr<MultiplayerSession> LobbyData::GetSession(const Kiln::SessionId& id) const
{
    for (const SessionMap* map : {&openSessions, &runningSessions, &finishedSessions}) {
        const auto found = map->find(id);
        if (found != map->end())
            return found->second;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Lists

Ptr<MultiplayerSession> LobbyData::CreateLobbySession(Kiln::ConfigMapping* data, MultiplayerSession::SessionType type)
{
    return new MultiplayerSession(data, type);
}

// Takes over a reply list by list. A list missing from the reply leaves the earlier one standing,
// while a list that is present but empty clears it. Loading comes first, then the removal of ids
// held twice, and only then are finished games mixed into the running list.
void LobbyData::ProcessSessionList(const LobbyGetListResponse& response)
{
    if (response.openSessions) {
        LoadListFromConfig(response.openSessions.Get(), openSessions, openSessionsOrdered, MultiplayerSession::Open);
        SortOpenedSessions();
        MemorizeOldPositions(openSessionsOrdered);
    }
    if (response.finishedSessions)
        LoadListFromConfig(response.finishedSessions.Get(), finishedSessions, finishedSessionsOrdered,
                           MultiplayerSession::Finished);
    if (response.runningSessions)
        LoadListFromConfig(response.runningSessions.Get(), runningSessions, runningSessionsOrdered,
                           MultiplayerSession::Running);
    keepInOneList(response);
    if (showFinishedInRunning) {
        // The finished games shown among the running ones are this reply's, once each.
        runningSessionsOrdered.erase(
            std::remove_if(runningSessionsOrdered.begin(), runningSessionsOrdered.end(),
                           [](const Ptr<MultiplayerSession>& s) { return s->type == MultiplayerSession::Finished; }),
            runningSessionsOrdered.end());
        // The finished games join only the displayed vector, not the runningSessions map. Lookups
        // by id find them in finishedSessions, and counts over the running map do not meet them
        // through this step.
        runningSessionsOrdered.insert(runningSessionsOrdered.end(), finishedSessionsOrdered.begin(),
                                      finishedSessionsOrdered.end());
    }
    if (!runningSessions.empty()) {
        SortRunningSessions();
        MemorizeOldPositions(runningSessionsOrdered);
    }
    lastListTimestamp = response.timestamp;
}

// Lets each list that came with the reply, furthest along first, take its ids away from the other
// two. If id 7 comes as both running and open, the running pass removes it from the open list, and
// the later open pass no longer meets it. If only the open list is new and an older running list
// holds 7, the open entry wins without a trace line.
void LobbyData::keepInOneList(const LobbyGetListResponse& response)
{
    // A session only moves on (open, running, finished): the list furthest along holds it.
    // Lists this reply brought are newer than the ones an earlier reply left.
    struct Listed {
        SessionMap* map;
        SessionList* list;
        bool fresh;
        const char* name;
    };
    const Listed lists[] = {
        {&finishedSessions, &finishedSessionsOrdered, bool(response.finishedSessions), "finished"},
        {&runningSessions, &runningSessionsOrdered, bool(response.runningSessions), "running"},
        {&openSessions, &openSessionsOrdered, bool(response.openSessions), "open"},
    };
    for (const Listed& winner : lists) {
        if (!winner.fresh)
            continue;
        // The loop erases from other.map while it walks winner.map. That is valid only because the
        // two are different maps, which the test on other.map ensures; erasing from the walked map
        // would invalidate the iteration.
        for (const auto& [id, kept] : *winner.map) {
            for (const Listed& other : lists) {
                if (other.map == winner.map)
                    continue;
                const auto found = other.map->find(id);
                // A fresh list ahead of this one has already taken the id from this map.
                if (found == other.map->end())
                    continue;
                if (other.fresh)
                    S3E_TRACE("TEV", "LobbyData: session %d is in two lists; the %s one is kept", int(id), winner.name);
                // The vector entry goes first because it is identified through found->second,
                // which no longer exists once the map entry is erased.
                eraseFrom(*other.list, found->second.Get());
                other.map->erase(found);
            }
        }
    }
}

// Replaces a map and its vector together, and a null sequence simply leaves both empty. Entries
// that are null or not mappings are skipped. The vector keeps the order of the reply, except that
// a repeated id takes its last place: ids 4, 9, 4 give 9, 4.
void LobbyData::LoadListFromConfig(Kiln::ConfigSequence* sessions, SessionMap& map, SessionList& list,
                                   MultiplayerSession::SessionType type)
{
    map.clear();
    list.clear();
    if (!sessions)
        return;
    for (const Ptr<Kiln::Config>& entry : sessions->AsSeq()) {
        if (!entry || !entry->IsMap())
            continue;
        Ptr<MultiplayerSession> session = CreateLobbySession(entry->AsMapping(), type);
        if (!session)
            continue;
        const auto found = map.find(session->GetSessionId());
        if (found != map.end()) {
            // One row per session: a second row would outlive the session's removal,
            // which takes only the map's entry out of the list.
            S3E_TRACE("TEV", "LobbyData: session %d is listed twice; the later entry is kept",
                      int(session->GetSessionId()));
            // Has to run before the map entry is overwritten, since the map is what still points
            // to the earlier object.
            eraseFrom(list, found->second.Get());
        }
        map[session->GetSessionId()] = session;
        list.push_back(session);
    }
}

// Kind 0 is an open session and kind 1 a running one; any other kind creates nothing and gives
// null.
Ptr<MultiplayerSession> LobbyData::ProcessNewSession(const LobbyNewSessionUpdate& update)
{
    switch (update.sessType) {
    case 0:
        return OnNewOpenSession(update.GetSessionId(), update.sessConfig.Get());
    case 1:
        return OnNewRunningSession(update.GetSessionId(), update.sessConfig.Get());
    default:
        return nullptr;
    }
}

Ptr<MultiplayerSession> LobbyData::OnNewOpenSession(const Kiln::SessionId& id, Kiln::ConfigMapping* data)
{
    Ptr<MultiplayerSession> session = CreateLobbySession(data, MultiplayerSession::Open);
    if (!session)
        return nullptr;
    // The update names the session: a description naming another id must not leave the
    // map's key and the session's id apart, or its removal would leave a ghost entry.
    session->SetSessionId(id);
    // A session already stored under this id is taken out of the vector before the map entry is
    // replaced. Otherwise the old object would stay on display with no map entry leading to it.
    if (const auto found = openSessions.find(id); found != openSessions.end())
        eraseFrom(openSessionsOrdered, found->second.Get());
    openSessions[id] = session;
    // The indexes are noted before the new session is added, so it does not receive one as if it
    // had been there already. With A at 0 and B at 1, a newcomer sorted to the front gives N, A,
    // B, and A and B still report 0 and 1 until renumber.
    MemorizeOldPositions(openSessionsOrdered);
    openSessionsOrdered.push_back(session);
    SortOpenedSessions();
    return session;
}

Ptr<MultiplayerSession> LobbyData::OnNewRunningSession(const Kiln::SessionId& id, Kiln::ConfigMapping* data)
{
    Ptr<MultiplayerSession> session = CreateLobbySession(data, MultiplayerSession::Running);
    if (!session)
        return nullptr;
    // The update names the session: a description naming another id must not leave the
    // map's key and the session's id apart, or its removal would leave a ghost entry.
    session->SetSessionId(id);
    if (const auto found = runningSessions.find(id); found != runningSessions.end())
        eraseFrom(runningSessionsOrdered, found->second.Get());
    runningSessions[id] = session;
    // As for open sessions, only the sessions already listed get their index noted; the newcomer
    // is added afterwards and keeps the listPosition it was created with until the caller
    // renumbers.
    MemorizeOldPositions(runningSessionsOrdered);
    runningSessionsOrdered.push_back(session);
    SortRunningSessions();
    return session;
}

// Rewrites an open session in place. The object stays the same, so pointers held by the maps, the
// lists and the item views remain valid. Updates of another kind are ignored.
void LobbyData::ProcessFullUpdateSession(const LobbyNewSessionUpdate& update, MultiplayerSession* session)
{
    if (!session || update.sessType != 0)
        return;
    // Seats, users, invites and reservations are emptied first, so that those the new description
    // leaves out do not survive from the old one.
    session->ClearSlots();
    session->ClearUsers();
    session->invites.clear();
    session->reservations.clear();
    // The id is saved and set again because the description may carry another one, while the map
    // entry stays under the old key.
    const Kiln::SessionId id = session->GetSessionId();
    session->UpdateWith(update.sessConfig.Get());
    session->SetSessionId(id);
    MemorizeOldPositions(openSessionsOrdered);
    SortOpenedSessions();
}

void LobbyData::RemoveSession(const Kiln::SessionId& id)
{
    if (Ptr<MultiplayerSession> session = GetSession(id))
        RemoveSession(session);
}

// Takes a session out of the map and vector that its type selects, so the type must still be the
// old one: callers that move a session change it only after this call. The pointer is taken by
// value, which keeps the object alive while the containers let go of it.
void LobbyData::RemoveSession(Ptr<MultiplayerSession> session)
{
    if (!session)
        return;
    SessionMap* map = &openSessions;
    SessionList* list = &openSessionsOrdered;
    if (session->type == MultiplayerSession::Finished) {
        map = &finishedSessions;
        list = &finishedSessionsOrdered;
    } else if (session->type == MultiplayerSession::Running) {
        map = &runningSessions;
        list = &runningSessionsOrdered;
    }
    // The map entry goes only if it holds this very object. An outdated pointer to a replaced
    // session thus cannot remove the newer session stored under the same id.
    if (const auto found = map->find(session->GetSessionId()); found != map->end() && found->second == session)
        map->erase(found);
    // The others keep the places they had before, so that the lists can slide them up; the
    // caller renumbers once its listeners have been told.
    MemorizeOldPositions(*list);
    // With A, B, C at 0, 1, 2, removing B leaves C at index 1 with listPosition 2. The list can
    // then slide C up from its old place, and the caller's renumber sets it to 1.
    eraseFrom(*list, session.Get());
    if (session->type == MultiplayerSession::Finished && showFinishedInRunning) {
        MemorizeOldPositions(runningSessionsOrdered);
        eraseFrom(runningSessionsOrdered, session.Get());
        // A game finished here is also still in the running map: it goes from there too,
        // or lookups would find a session that no list shows.
        if (const auto running = runningSessions.find(session->GetSessionId());
            running != runningSessions.end() && running->second == session)
            runningSessions.erase(running);
    }
}

// Filters, then sorts. The filter returns true for a session to drop, and drops it from the vector
// only: the map keeps it. Sorting alone does not bring it back; it has to be added to the vector
// again.
void LobbyData::SortOpenedSessions()
{
    if (openSessionsFilter)
        openSessionsOrdered.erase(
            std::remove_if(openSessionsOrdered.begin(), openSessionsOrdered.end(),
                           [this](const Ptr<MultiplayerSession>& s) { return openSessionsFilter(s); }),
            openSessionsOrdered.end());
    if (openedComparator)
        std::stable_sort(openSessionsOrdered.begin(), openSessionsOrdered.end(),
                         [this](const Ptr<MultiplayerSession>& a, const Ptr<MultiplayerSession>& b) {
                             return openedComparator->Compare(a, b);
                         });
}

// Only reorders, without a filter. The sort is stable, so running sessions that compare equal do
// not jump about when another one changes.
void LobbyData::SortRunningSessions()
{
    if (runningComparator)
        std::stable_sort(runningSessionsOrdered.begin(), runningSessionsOrdered.end(),
                         [this](const Ptr<MultiplayerSession>& a, const Ptr<MultiplayerSession>& b) {
                             return runningComparator->Compare(a, b);
                         });
}

// Writes each session's present index into it. Called before a change, it records the old places;
// called after the event, it makes the new places the starting point for the next change. Null
// entries are skipped but still count: in A, null, C the last gets 2.
void LobbyData::MemorizeOldPositions(SessionList& list)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i])
            list[i]->listPosition = int32_t(i);
}

// Changes no count itself. It only raises the event that makes listeners look at the unseen
// messages again, since the number is kept by the chat group.
void LobbyData::ClearUnseenMsgs(const Kiln::SessionId& id)
{
    raiseSession(LobbyEvent::SessionChatUnseenUpdate, GetSession(id));
    renumber();
}

// ---------------------------------------------------------------------------------------------
// Chat

void LobbyData::ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider)
{
    if (!event)
        return;
    if (event->Is(ChatGroupsInfoAvailable::CLASS_NAME)) {
        // The provider's class is checked before the static_cast, which by itself would accept any
        // provider.
        ChatCommunicationData* chat = provider && provider->Is(ChatCommunicationData::CLASS_NAME)
                                          ? static_cast<ChatCommunicationData*>(provider)
                                          : nullptr;
        if (!chat)
            return;
        for (SessionList* list : {&openSessionsOrdered, &runningSessionsOrdered, &finishedSessionsOrdered}) {
            // A listener may change the lists: walk a copy.
            const SessionList sessions = *list;
            for (const Ptr<MultiplayerSession>& session : sessions) {
                if (!session)
                    continue;
                Ptr<ChatGroup> group = chat->GetSessionGroup(session->GetSessionId());
                // Set even when the provider has no group for the session, so a group from an
                // earlier round does not remain attached. The event below needs both a group and
                // unseen messages.
                session->SetChatGroup(group);
                if (group && group->GetUnseenMsgsCnt() > 0)
                    raiseSession(LobbyEvent::SessionChatUnseenUpdate, session);
            }
            // Each list is numbered once its own events are out. The finished list is included
            // here, which renumber would leave out.
            MemorizeOldPositions(*list);
        }
    } else if (event->Is(ChatGroupUnreadMsgsCount::CLASS_NAME)) {
        Ptr<ChatGroup> group = static_cast<ChatGroupUnreadMsgsCount*>(event.Get())->group;
        // Session ids start at 1, so a group with a smaller id belongs to no session and is
        // ignored.
        if (!group || group->GetSessionId() < 1)
            return;
        Ptr<MultiplayerSession> session = GetSession(group->GetSessionId());
        if (!session)
            return;
        // Fills in a missing group only: a valid one already attached is not replaced, and the
        // shared InvalidGroup marker is never stored as if it were real.
        if (group != ChatCommunicationData::InvalidGroup && !session->HasValidChatGroup())
            session->SetChatGroup(group);
        raiseSession(LobbyEvent::SessionChatUnseenUpdate, session);
        if (session->type == MultiplayerSession::Finished)
            MemorizeOldPositions(finishedSessionsOrdered);
        else if (session->type == MultiplayerSession::Running)
            MemorizeOldPositions(runningSessionsOrdered);
        else
            MemorizeOldPositions(openSessionsOrdered);
    }
}

// ---------------------------------------------------------------------------------------------
// Messages

bool LobbyData::ProcessNetMessage(const Kiln::NetMessage& message)
{
    if (!message.Is(LobbyMsg::CLASS_NAME))
        return false;

    if (message.Is(LobbyGetListResponse::CLASS_NAME)) {
        const auto& reply = static_cast<const LobbyGetListResponse&>(message);
        // Another user's id answers a request for that user's sessions.
        if (reply.userId >= 1)
            return false;
        // The flags change before the lists are read and the event is raised, so listeners see a
        // finished load. listLoading is not tested, so a reply that comes after Update gave up is
        // still taken.
        listLoading = false;
        listLoaded = true;
        ProcessSessionList(reply);
        raise(LobbyEvent::ListUpdate);
        // Asked only now that the sessions are in place, because ProcessDataEvent attaches chat
        // groups to the sessions it finds in the lists.
        if (game)
            if (Ptr<Kiln::DataProvider> chat = game->GetDataProvider(ChatCommunicationData::CLASS_NAME))
                static_cast<ChatCommunicationData*>(chat.Get())->AskGroupsInfo();
        return false;
    }

    if (message.Is(LobbyNumbersUpdate::CLASS_NAME)) {
        const auto& numbers = static_cast<const LobbyNumbersUpdate&>(message);
        usersOnline = numbers.usersOnline;
        runningSessionsCount = numbers.runningSessions;
        raise(LobbyEvent::LobbyNumbersUpdate);
        return false;
    }

    if (message.Is(LobbySessionUpdate::CLASS_NAME)) {
        const auto& update = static_cast<const LobbySessionUpdate&>(message);
        Ptr<MultiplayerSession> session = GetSession(update.GetSessionId());
        if (session) {
            session->updatedAt = update.timestamp;
            session->AddReceivedMsg(update);
        }
        // Handled before the null check below, because this is the one session update for which an
        // unknown id is normal: it creates the session. For a known id it refreshes the existing
        // object instead.
        if (message.Is(LobbyNewSessionUpdate::CLASS_NAME)) {
            const auto& created = static_cast<const LobbyNewSessionUpdate&>(message);
            if (!session) {
                raiseSession(LobbyEvent::SessionCreated, ProcessNewSession(created));
            } else {
                ProcessFullUpdateSession(created, session.Get());
                raiseSession(LobbyEvent::SessionFullUpdate, session);
            }
            renumber();
            return false;
        }
        if (!session)
            return false;
        if (message.Is(LobbySettingsUpdate::CLASS_NAME)) {
            // Settings that are missing or not a mapping become an empty pointer. AsMapping is
            // called only after IsMap has confirmed the kind.
            const Ptr<Kiln::Config> settings = static_cast<const LobbySettingsUpdate&>(message).settings;
            session->SetSettings(settings && settings->IsMap() ? Ptr<Kiln::ConfigMapping>(settings->AsMapping())
                                                               : Ptr<Kiln::ConfigMapping>());
            raiseSession(LobbyEvent::SessionUpdateSettings, session);
        } else if (message.Is(LobbyStatusUpdate::CLASS_NAME)) {
            // Raises its own event and renumbers itself, so nothing follows here.
            ProcessStatusUpdate(session.Get(), static_cast<const LobbyStatusUpdate&>(message));
        } else if (message.Is(LobbyChatUpdate::CLASS_NAME)) {
            // The chat provider follows the chat; the copy above is all the lobby keeps.
        } else if (message.Is(LobbyStartTurnUpdate::CLASS_NAME) || message.Is(LobbyEndTurnUpdate::CLASS_NAME)) {
            if (message.Is(LobbyStartTurnUpdate::CLASS_NAME))
                ProcessStartTurnUpdate(session.Get(), static_cast<const LobbyStartTurnUpdate&>(message));
            else
                ProcessEndTurnUpdate(session.Get(), static_cast<const LobbyEndTurnUpdate&>(message));
            // Who is on turn may affect the order, so the sort follows the turn change. A session
            // that moves from index 3 to 0 still reports 3 while the listeners run and 0 only
            // after renumber.
            MemorizeOldPositions(runningSessionsOrdered);
            SortRunningSessions();
            raiseSession(LobbyEvent::SessionUpdateTurn, session);
            renumber();
        } else if (message.Is(LobbyRemoveSessionUpdate::CLASS_NAME)) {
            // The local pointer keeps the session alive after the lists release it, so the event
            // can still carry it.
            RemoveSession(session);
            raiseSession(LobbyEvent::SessionCanceled, session);
            renumber();
        } else if (message.Is(LobbyDecisionUpdate::CLASS_NAME)) {
            session->hasDecisionTime = true;
            session->decisionTime = static_cast<const LobbyDecisionUpdate&>(message).decisionTime;
            raiseSession(LobbyEvent::SessionUpdateUserDecision, session);
            renumber();
        } else if (message.Is(LobbyStartUpdate::CLASS_NAME)) {
            ProcessStartUpdate(session.Get(), static_cast<const LobbyStartUpdate&>(message));
            raiseSession(LobbyEvent::SessionUpdateSettings, session);
            renumber();
        } else if (message.Is(LobbyChangeOwner::CLASS_NAME)) {
            ProcessChangeOwner(session.Get(), static_cast<const LobbyChangeOwner&>(message));
            raiseSession(LobbyEvent::SessionUpdateUserOwnerChange, session);
        }
        return false;
    }

    if (!message.Is(LobbyUserUpdate::CLASS_NAME))
        return false;
    const auto& userUpdate = static_cast<const LobbyUserUpdate&>(message);
    const int userId = userUpdate.userId;

    if (message.Is(LobbyUserStatusUpdate::CLASS_NAME)) {
        const auto& status = static_cast<const LobbyUserStatusUpdate&>(message);
        const auto state = Kiln::KilnOnlineState::OnlineState(status.state);
        // The stored accounts are updated before the event, so a listener that reads a session
        // sees the same state as the event reports.
        UpdateUserState(userId, state, status.gameId, status.onlineSessionId);
        Ptr<LobbyUserEvent> event(new LobbyUserEvent(LobbyEvent::UserUpdateStatus, userId));
        event->onlineState = state;
        event->gameId = status.gameId;
        event->onlineSessionId = status.onlineSessionId;
        InvokeListeners(event.Get());
        // The running game gets the very same event, but only while it allows loading animations.
        if (EventSession* running = GetEventSession(); running && running->IsAnimLoadingAllowed())
            running->UpdateOnlinePlayer(event.Get());
        renumber();
        return false;
    }
    // This and the following profile messages (sex, colour, login, rank) share one pattern: change
    // every stored copy of the user's account, then raise the event. They do not sort or renumber,
    // as they leave the lists' order alone.
    if (message.Is(LobbyUserAvatarUpdate::CLASS_NAME)) {
        const Kiln::String& avatar = static_cast<const LobbyUserAvatarUpdate&>(message).avatar;
        UpdateAvatar(userId, avatar);
        Ptr<LobbyUserEvent> event(new LobbyUserEvent(LobbyEvent::UserUpdateAvatar, userId));
        event->avatar = avatar;
        InvokeListeners(event.Get());
        return false;
    }
    if (message.Is(LobbyUserSexUpdate::CLASS_NAME)) {
        const Kiln::String& sex = static_cast<const LobbyUserSexUpdate&>(message).sex;
        UpdateSex(userId, sex);
        Ptr<LobbyUserEvent> event(new LobbyUserEvent(LobbyEvent::UserUpdateSex, userId));
        event->sex = sex;
        InvokeListeners(event.Get());
        return false;
    }
    if (message.Is(LobbyUserColorUpdate::CLASS_NAME)) {
        const auto color = Kiln::Color(static_cast<const LobbyUserColorUpdate&>(message).color);
        UpdateColor(userId, color);
        Ptr<LobbyUserEvent> event(new LobbyUserEvent(LobbyEvent::UserUpdateColor, userId));
        event->color = color;
        InvokeListeners(event.Get());
        return false;
    }
    if (message.Is(LobbyUserLoginUpdate::CLASS_NAME)) {
        const Kiln::String& login = static_cast<const LobbyUserLoginUpdate&>(message).login;
        UpdateLogin(userId, login);
        Ptr<LobbyUserEvent> event(new LobbyUserEvent(LobbyEvent::UserUpdateLogin, userId));
        event->login = login;
        InvokeListeners(event.Get());
        return false;
    }
    if (message.Is(LobbyUserRankUpdate::CLASS_NAME)) {
        const auto& rank = static_cast<const LobbyUserRankUpdate&>(message);
        UpdateRank(userId, rank.rank, rank.rankScore, rank.scoreToNextRank, rank.scoreToPrevRank);
        Ptr<LobbyUserEvent> event(new LobbyUserEvent(LobbyEvent::UserUpdateRank, userId));
        event->rank = rank.rank;
        event->rankScore = rank.rankScore;
        InvokeListeners(event.Get());
        return false;
    }
    if (!message.Is(LobbyUserSessionUpdate::CLASS_NAME))
        return false;

    const auto& inSession = static_cast<const LobbyUserSessionUpdate&>(message);
    // From here on the message concerns a user within one session. Without that session there is
    // nothing to update, and no event is raised.
    Ptr<MultiplayerSession> session = GetSession(inSession.GetSessionId());
    if (!session)
        return false;
    session->updatedAt = inSession.timestamp;
    session->AddReceivedMsg(inSession);

    if (message.Is(LobbyUserJoinUpdate::CLASS_NAME)) {
        const auto& join = static_cast<const LobbyUserJoinUpdate&>(message);
        Ptr<LobbyOnlineAccount> user(new LobbyOnlineAccount(join.lobbyUser.Get()));
        session->AddOnlineUser(user, join.slotId);
        // The game being played hears of the newcomer directly, but only when the join is for that
        // same session.
        if (game)
            if (Ptr<Kiln::GameSession> current = game->getGameSession();
                current && current->GetSessionId() == join.GetSessionId())
                if (EventSession* eventSession = GetEventSession())
                    eventSession->JoinOnlineUser(user.Get());
        reorderOpenAndRaise(LobbyEvent::SessionUpdateUserJoin, session);
        // A live session raises a second event that also names the user. Renumbering waits until
        // both are out, so both sets of listeners see the same old positions.
        if (session->isLive) {
            Ptr<LobbyLiveSessionJoinEvent> event(new LobbyLiveSessionJoinEvent(session, user));
            InvokeListeners(event.Get());
        }
        renumber();
    } else if (message.Is(LobbyUserLeftUpdate::CLASS_NAME)) {
        session->RemoveOnlineUser(userId);
        // The reservation goes along with the user, or the seat would still be held for someone
        // who has left.
        session->RemoveReservation(userId);
        reorderOpenAndRaise(LobbyEvent::SessionUpdateUserLeft, session);
        renumber();
    } else if (message.Is(LobbyUserRemoveReservationUpdate::CLASS_NAME) ||
               message.Is(LobbyUserRefuseReservationUpdate::CLASS_NAME)) {
        // The two messages are handled alike, but each is cast to its own type to read its
        // succeeded flag.
        const bool succeeded = message.Is(LobbyUserRemoveReservationUpdate::CLASS_NAME)
                                   ? static_cast<const LobbyUserRemoveReservationUpdate&>(message).succeeded
                                   : static_cast<const LobbyUserRefuseReservationUpdate&>(message).succeeded;
        if (succeeded) {
            session->RemoveReservation(userId);
            session->ChangeSlot(userId, -1);
        }
        // Raised even when the request did not succeed, so listeners learn that an answer came;
        // only the seats stay unchanged.
        reorderOpenAndRaise(LobbyEvent::SessionUpdateUserSlotChange, session);
        renumber();
    } else if (message.Is(LobbyUserAddReservationUpdate::CLASS_NAME)) {
        const auto& add = static_cast<const LobbyUserAddReservationUpdate&>(message);
        if (add.succeeded) {
            // The reservation is entered without a seat, as slot -1, and ChangeSlot then gives the
            // user the seat named in the message.
            session->AddReservation(userId, Kiln::String(""), -1);
            session->ChangeSlot(userId, add.slotId);
        }
        reorderOpenAndRaise(LobbyEvent::SessionUpdateUserSlotChange, session);
        renumber();
    } else if (message.Is(LobbyUserMoveReservationUpdate::CLASS_NAME)) {
        const auto& move = static_cast<const LobbyUserMoveReservationUpdate&>(message);
        if (move.succeeded) {
            // Must be read before the first ChangeSlot. If the user moves from slot 1 to slot 3,
            // where another sits, before is 1 and the other user goes to slot 1. Read afterwards
            // it would be 3, and both would be sent to the same seat.
            const int before = session->GetSlotIdForUser(userId);
            session->ChangeSlot(userId, move.slotId);
            if (move.replacedUserId > 0)
                session->ChangeSlot(move.replacedUserId, before);
        }
        reorderOpenAndRaise(LobbyEvent::SessionUpdateUserSlotChange, session);
        renumber();
    } else if (message.Is(LobbyUserLeftGameUpdate::CLASS_NAME)) {
        // When the viewing user leaves, the session goes from the lobby. When someone else does,
        // it stays and that user is marked as gone. The account is tested first because
        // GetOnlineUserID is meaningful only with one.
        if (onlineAccount && userId == GetOnlineUserID()) {
            RemoveSession(session);
            raiseSession(LobbyEvent::SessionCanceled, session);
        } else {
            if (Ptr<LobbyOnlineAccount> user = session->GetOnlineUserByID(userId))
                user->leftGame = true;
            session->AddLeftUser(userId);
            raiseSession(LobbyEvent::SessionUpdateUserGameLeft, session);
        }
        renumber();
    } else if (message.Is(LobbySessionExpiredUpdate::CLASS_NAME)) {
        raiseSession(LobbyEvent::SessionUpdateUserExpired, session);
        renumber();
    } else if (message.Is(LobbyUserChangeSlotUpdate::CLASS_NAME)) {
        const int slot = static_cast<const LobbyUserChangeSlotUpdate&>(message).slotId;
        // Slot -1 means no seat, so hasSlot becomes false for it and true for any seat number.
        if (Ptr<LobbyOnlineAccount> user = session->GetOnlineUserByID(userId))
            user->hasSlot = slot != -1;
        session->ChangeSlot(userId, slot);
        raiseSession(LobbyEvent::SessionUpdateUserSlotChange, session);
    }
    return false;
}

// Moves a session to the list its new state belongs to. States 3 and 4 remove it, 1 makes it
// running, 0 open, and any other only re-sorts the running list. An unchanged state does nothing
// at all, so repeated messages raise no event.
void LobbyData::ProcessStatusUpdate(MultiplayerSession* session, const LobbyStatusUpdate& update)
{
    if (!session)
        return;
    const int oldState = session->GetState();
    const int newState = update.status;
    if (oldState == newState)
        return;
    // RemoveSession may drop the last references in the lists; this one keeps the object valid for
    // the rest of the function.
    Ptr<MultiplayerSession> kept(session);
    Ptr<LobbySessionEvent> event;
    if (newState == 3 || newState == 4) {
        RemoveSession(kept);
        event = new LobbySessionEvent(LobbyEvent::SessionCanceled, kept);
    } else if (newState == 1) {
        event = OnSessionStateChangedToRunning(session);
    } else if (newState == 0) {
        // Must precede the type change, since RemoveSession uses the type to choose the list to
        // take the session from.
        RemoveSession(kept);
        session->type = MultiplayerSession::Open;
        openSessions[session->GetSessionId()] = kept;
        MemorizeOldPositions(openSessionsOrdered);
        openSessionsOrdered.push_back(kept);
        SortOpenedSessions();
        event = new LobbySessionEvent(LobbyEvent::SessionUpdateStatus, kept);
    } else {
        // Sorted while the session still has its old state.
        MemorizeOldPositions(runningSessionsOrdered);
        SortRunningSessions();
        event = new LobbySessionEvent(LobbyEvent::SessionUpdateStatus, kept);
    }
    // Set after the lists are done but before the event, so listeners read the new state.
    session->SetState(newState);
    InvokeListeners(event.Get());
    renumber();
}

// Moves a session from its old list to the running one and returns the event for the caller to
// raise. If the viewing user does not take part, the session is only removed and the event says
// that it was cancelled.
Ptr<LobbySessionEvent> LobbyData::OnSessionStateChangedToRunning(MultiplayerSession* session)
{
    Ptr<MultiplayerSession> kept(session);
    RemoveSession(kept);
    // Without an account nobody here takes part: the session leaves the lobby.
    if (!onlineAccount || !session->HasOnlineUser(GetOnlineUserID()))
        return new LobbySessionEvent(LobbyEvent::SessionCanceled, kept);
    session->type = MultiplayerSession::Running;
    runningSessions[session->GetSessionId()] = kept;
    MemorizeOldPositions(runningSessionsOrdered);
    // The session still carries its index from the list it left. If that was 2, the running list
    // would take it for an item sliding from its own row 2; -1 marks it as newly arrived.
    session->listPosition = -1;
    runningSessionsOrdered.push_back(kept);
    SortRunningSessions();
    return new LobbySessionEvent(LobbyEvent::SessionUpdateStatus, kept);
}

void LobbyData::ProcessStartUpdate(MultiplayerSession* session, const LobbyStartUpdate& update)
{
    if (!session)
        return;
    Ptr<Kiln::ConfigSequence> seats =
        update.slots && update.slots->IsSeq() ? Ptr<Kiln::ConfigSequence>(update.slots->AsSequence()) : nullptr;
    session->UpdateSlotsAfterStart(seats);
}

// Users, time-outs and reserves are parallel vectors matched by index. If one is shorter, the
// missing values count as 0: with three users and two time-outs, the third user gets 0.
void LobbyData::ProcessStartTurnUpdate(MultiplayerSession* session, const LobbyStartTurnUpdate& update)
{
    if (!session)
        return;
    const size_t count = update.users.size();
    if (update.timeouts.size() < count || update.reserves.size() < count)
        S3E_TRACE("TEV",
                  "LobbyData: session %d: a turn of %d users with %d time-outs and %d reserves; the missing are 0",
                  int(session->GetSessionId()), int(count), int(update.timeouts.size()), int(update.reserves.size()));
    for (size_t i = 0; i < count; ++i) {
        const int32_t userId = update.users[i];
        if (Ptr<LobbyOnlineAccount> user = session->GetOnlineUserByID(userId)) {
            user->onTurn = true;
            user->SetTimeoutIn(i < update.timeouts.size() ? update.timeouts[i] : 0);
            user->SetTimeReserve(i < update.reserves.size() ? update.reserves[i] : 0);
        }
        // Noted even when the session has no account for this user. GetMyTurnsCount relies on this
        // set, not on the accounts' onTurn flags.
        session->usersOnTurn.insert(userId);
    }
}

// Undoes ProcessStartTurnUpdate for the users named: each leaves the set, and a known account has
// its timer stopped and its flag cleared. Users not named stay on turn, so several can be on turn
// at once.
void LobbyData::ProcessEndTurnUpdate(MultiplayerSession* session, const LobbyEndTurnUpdate& update)
{
    if (!session)
        return;
    for (const int32_t userId : update.users) {
        session->usersOnTurn.erase(userId);
        if (Ptr<LobbyOnlineAccount> user = session->GetOnlineUserByID(userId)) {
            user->FrezeTimer();
            user->onTurn = false;
        }
    }
}

void LobbyData::ProcessChangeOwner(MultiplayerSession* session, const LobbyChangeOwner& update)
{
    if (session)
        session->ownerId = update.ownerId;
}

// Calls fn for the user's account in each session of the three maps, as every session has its own
// entry for its users. A finished game may stand in both the running and finished maps, so fn can
// meet one account twice and must be harmless to repeat.
template <class Fn>
void LobbyData::forEachUser(int userId, Fn fn)
{
    for (SessionMap* map : {&openSessions, &runningSessions, &finishedSessions})
        for (auto& [id, session] : *map)
            if (session)
                if (Ptr<LobbyOnlineAccount> user = session->GetOnlineUserByID(userId); user && user->account)
                    fn(*user->account);
}

void LobbyData::UpdateUserState(int userId, Kiln::KilnOnlineState::OnlineState state, int gameId,
                                const Kiln::SessionId& onlineSessionId)
{
    forEachUser(userId, [&](Kiln::OnlineAccount& account) {
        account.onlineState = state;
        account.onlineGameId = gameId;
        account.sessionId = onlineSessionId;
    });
}

void LobbyData::UpdateAvatar(int userId, const Kiln::String& avatar)
{
    forEachUser(userId, [&](Kiln::OnlineAccount& account) {
        account.avatar = avatar;
        account.OnDataUpdate();
    });
}

void LobbyData::UpdateSex(int userId, const Kiln::String& sex)
{
    forEachUser(userId, [&](Kiln::OnlineAccount& account) { account.SetSex(sex); });
}

void LobbyData::UpdateColor(int userId, Kiln::Color color)
{
    forEachUser(userId, [&](Kiln::OnlineAccount& account) { account.SetColor(color); });
}

void LobbyData::UpdateLogin(int userId, const Kiln::String& login)
{
    forEachUser(userId, [&](Kiln::OnlineAccount& account) { account.SetLogin(login); });
}

// The viewing user's own account also gets the distances to the next and previous rank. The
// accounts inside sessions get only the rank and its score.
void LobbyData::UpdateRank(int userId, int rank, int rankScore, int scoreToNextRank, int scoreToPrevRank)
{
    if (onlineAccount && onlineAccount->GetUserID() == userId) {
        onlineAccount->rank = rank;
        onlineAccount->OnDataUpdate();
        onlineAccount->SetRankScore(rankScore);
        onlineAccount->SetScoreToNextRank(scoreToNextRank);
        onlineAccount->SetScoreToPrevRank(scoreToPrevRank);
    }
    forEachUser(userId, [&](Kiln::OnlineAccount& account) {
        account.rank = rank;
        account.OnDataUpdate();
        account.SetRankScore(rankScore);
    });
}

// ---------------------------------------------------------------------------------------------
// Requests

void LobbyData::sendRequest(Kiln::NetMessageObject& request)
{
    if (game)
        game->SendMessageObject(request, nullptr, false);
}

void LobbyData::SendCreateSession(MultiplayerSession* session)
{
    LobbyCreateSessionRequest request;
    InitializeCreateSessionMsg(&request, session);
    sendRequest(request);
}

// Goes out as the same message as a new session; the session's own id is filled in with its other
// data.
void LobbyData::SendUpdateSession(MultiplayerSession* session)
{
    SendCreateSession(session);
}

namespace {

template <class Request>
void prepare(Request& request, const Kiln::SessionId& id)
{
    request.SetSessionId(id);
}

}  // namespace

void LobbyData::SendStartSession(const Kiln::SessionId& id)
{
    LobbyStartSessionRequest request;
    prepare(request, id);
    sendRequest(request);
}

// Removes the session at once instead of waiting for the server. If a removal message follows,
// ProcessNetMessage no longer finds the session and ignores it, so listeners are not told twice.
void LobbyData::SendCancelSession(const Kiln::SessionId& id)
{
    LobbyCancelSessionRequest request;
    prepare(request, id);
    // Fetched before the removal, because afterwards the id leads nowhere and the event would have
    // no session to carry.
    Ptr<MultiplayerSession> session = GetSession(id);
    MemorizeOldPositions(openSessionsOrdered);
    RemoveSession(id);
    SortOpenedSessions();
    raiseSession(LobbyEvent::SessionCanceled, session);
    renumber();
    sendRequest(request);
}

// Only asks. The seats change when the server's LobbyUserJoinUpdate arrives; the leave, kick and
// reservation requests below also change nothing locally.
void LobbyData::SendJoinSession(const Kiln::SessionId& id, int slotId)
{
    LobbyJoinSessionRequest request;
    prepare(request, id);
    request.slotId = slotId;
    sendRequest(request);
}

void LobbyData::SendLeaveSession(const Kiln::SessionId& id)
{
    LobbyLeaveSessionRequest request;
    prepare(request, id);
    sendRequest(request);
}

// Unlike SendLeaveSession, takes the session out of the lobby right away, from whichever list its
// type selects. The pointer is fetched first so that the event can still carry the session.
void LobbyData::SendDropSession(const Kiln::SessionId& id)
{
    LobbyDropSessionRequest request;
    prepare(request, id);
    Ptr<MultiplayerSession> session = GetSession(id);
    RemoveSession(id);
    raiseSession(LobbyEvent::SessionCanceled, session);
    renumber();
    sendRequest(request);
}

void LobbyData::SendKickUserFromSession(const Kiln::SessionId& id, int userId)
{
    LobbyKickUserRequest request;
    prepare(request, id);
    request.kickedUser = userId;
    sendRequest(request);
}

void LobbyData::SendRemoveReservationFromSession(const Kiln::SessionId& id, int userId)
{
    LobbyRemoveReservationRequest request;
    prepare(request, id);
    request.user = userId;
    sendRequest(request);
}

void LobbyData::SendRefuseReservation(const Kiln::SessionId& id)
{
    LobbyRefuseReservationRequest request;
    prepare(request, id);
    sendRequest(request);
}

void LobbyData::SendRefuseReservationInSession(const Kiln::SessionId& id)
{
    SendRefuseReservation(id);
}

void LobbyData::SendAddReservationIntoSession(const Kiln::SessionId& id, int userId, int slot)
{
    LobbyAddReservationRequest request;
    prepare(request, id);
    request.user = userId;
    request.slot = slot;
    sendRequest(request);
}

void LobbyData::SendMoveReservationInSession(const Kiln::SessionId& id, int userId, int slot)
{
    LobbyMoveReservationRequest request;
    prepare(request, id);
    request.user = userId;
    request.slot = slot;
    sendRequest(request);
}

// Changes one setting locally and sends it. The value must be JSON text: abc is refused, while
// "abc" with its quotes is accepted. No event is raised here; listeners hear of it when a
// LobbySettingsUpdate comes in.
void LobbyData::UpdateSessionSettings(const Kiln::SessionId& id, const Kiln::String& key, const Kiln::String& value)
{
    Ptr<MultiplayerSession> session = GetSession(id);
    if (!session)
        return;
    Ptr<Kiln::Config> parsed = Kiln::Config::LoadFromJsonStringStrict(value, "LobbyData::UpdateSessionSettings");
    if (!parsed) {
        // Sending it would have the server store what no client can read back.
        S3E_TRACE("TEV", "LobbyData: session %d: setting \"%s\" is not JSON and is not sent", int(id), key.c_str());
        return;
    }
    Ptr<Kiln::ConfigMapping> settings = session->GetSettings();
    if (!settings) {
        settings = new Kiln::ConfigMapping;
        session->SetSettings(settings);
    }
    // The old entry goes first, so that the key does not keep its former value beside the new one.
    settings->Remove(key.c_str());
    settings->Add(key.c_str(), parsed.Get());
    LobbyUpdateSessionSettingRequest request;
    request.SetUpdateData(id, key, value);
    sendRequest(request);
}

// True means that the request was handed to the net client, not that the session has loaded. A
// session must be known and not locked, but an open debug console skips both checks, so any id can
// then be requested.
bool LobbyData::SendLoadSession(const Kiln::SessionId& id)
{
    if (!game || !game->GetNetClient())
        return false;
    if (!game->debugConsoleVisible) {
        Ptr<MultiplayerSession> session = GetSession(id);
        if (!session || session->IsInLockedState())
            return false;
    }
    game->GetNetClient()->SendLoadSessionRequest(id, true, false);
    return true;
}

// Copies a session into the request. Slots, invites and reservations are set only when there is at
// least one, so an empty collection leaves its field untouched.
void LobbyData::InitializeCreateSessionMsg(LobbyCreateSessionRequest* request, MultiplayerSession* session)
{
    if (!request || !session)
        return;
    request->id = session->GetSessionId();
    request->settings = session->GetSettings();
    request->isLive = session->isLive;
    request->maxPlayers = session->maxPlayers;
    request->name = session->GetName();
    request->autostart = session->autoStart;
    request->firstTurnTime = int64_t(session->firstTurnTime);
    request->timeReserve = session->timeReserve;
    Ptr<Kiln::ConfigSequence> slots(new Kiln::ConfigSequence);
    // A slot without a name is left out, so positions in this sequence need not match those in the
    // session's slots.
    for (const LobbySlot& slot : session->slots)
        if (!slot.name.isEmpty())
            slots->Add(slot.CreateDataConfig().Get());
    if (!slots->GetNodes().empty())
        request->slots = slots;
    if (!session->invites.empty()) {
        Ptr<Kiln::ConfigSequence> invites(new Kiln::ConfigSequence);
        for (const InviteData& invite : session->invites)
            invites->Add(new Kiln::ConfigScalar(int(invite.userId)));
        request->invites = invites;
    }
    if (!session->reservations.empty()) {
        Ptr<Kiln::ConfigSequence> reservations(new Kiln::ConfigSequence);
        for (const auto& [userId, reservation] : session->reservations) {
            // A reservation without a seat is sent as the bare user id, one with a seat as a
            // mapping. User 12 without a seat and user 15 on slot 2 give 12 and {userID: 15,
            // slotID: 2}, so a reader must expect both forms in one sequence.
            if (reservation.slotId == -1) {
                reservations->Add(new Kiln::ConfigScalar(int(userId)));
            } else {
                Ptr<Kiln::ConfigMapping> entry(new Kiln::ConfigMapping);
                entry->Set("userID", userId);
                entry->Set("slotID", reservation.slotId);
                reservations->Add(entry.Get());
            }
        }
        request->reservations = reservations;
    }
    request->minRank = session->GetMinRank();
    request->maxRank = session->GetMaxRank();
    request->minRep = session->GetMinRep();
    request->maxRep = session->GetMaxRep();
}

// Turns a running session into a finished one; an id that is not running is ignored. With
// showFinishedInRunning the object stays in the running map and list and also enters the finished
// ones, so it is then held twice, which RemoveSession takes into account.
void LobbyData::FinishRunningSession(const Kiln::SessionId& id)
{
    const auto found = runningSessions.find(id);
    if (found == runningSessions.end())
        return;
    Ptr<MultiplayerSession> session = found->second;
    // Changed before the sort, so the comparator sees the game as finished.
    session->type = MultiplayerSession::Finished;
    if (showFinishedInRunning) {
        MemorizeOldPositions(runningSessionsOrdered);
        SortRunningSessions();
    } else {
        eraseFrom(runningSessionsOrdered, session.Get());
        runningSessions.erase(found);
    }
    finishedSessions[id] = session;
    // Goes to the front, so games finished during this run stand before those the server listed.
    finishedSessionsOrdered.insert(finishedSessionsOrdered.begin(), session);
    raiseSession(LobbyEvent::SessionUpdateStatus, session);
}

bool LobbyData::IsOnlineUserInLiveGame() const
{
    if (!onlineAccount)
        return false;
    const int me = GetOnlineUserID();
    // A game can end and still be in the running map, so the finished state is tested here. An
    // open session counts as soon as the user is in it.
    for (const auto& [id, session] : runningSessions)
        if (session && session->isLive && session->HasOnlineUser(me) && !session->IsInFinishedState())
            return true;
    for (const auto& [id, session] : openSessions)
        if (session && session->isLive && session->HasOnlineUser(me))
            return true;
    return false;
}

// Counts the games waiting for the viewing user, without the one named by the caller. On turn in
// 5, 8 and 9 with 8 skipped gives 2. Locked games do not count, and the type test is needed
// because finished games may stay in the running map.
int LobbyData::GetMyTurnsCount(int skippedSessionId) const
{
    if (!onlineAccount)
        return 0;
    const int me = GetOnlineUserID();
    int count = 0;
    for (const auto& [id, session] : runningSessions)
        if (session && id != skippedSessionId && session->usersOnTurn.count(me) && !session->IsInLockedState() &&
            session->type != MultiplayerSession::Finished)
            ++count;
    return count;
}

// Counts the open sessions the user owns, not those merely joined. It reads the map, so sessions
// hidden by the filter count too.
int LobbyData::GetMyOpenSessionsCount() const
{
    if (!onlineAccount)
        return 0;
    const int me = GetOnlineUserID();
    int count = 0;
    for (const auto& [id, session] : openSessions)
        if (session && session->ownerId == me)
            ++count;
    return count;
}

// ---------------------------------------------------------------------------------------------

void LobbyData::raise(LobbyEvent::Type type)
{
    Ptr<LobbyEvent> event(new LobbyEvent(type));
    InvokeListeners(event.Get());
}

void LobbyData::raiseSession(LobbyEvent::Type type, Ptr<MultiplayerSession> session)
{
    Ptr<LobbySessionEvent> event(new LobbySessionEvent(type, session));
    InvokeListeners(event.Get());
}

// Makes the present order the old order for the next change. It must follow the event: run
// earlier, it would overwrite the old indexes, and moved sessions would look as if they had stayed
// put. The finished list is not covered.
void LobbyData::renumber()
{
    MemorizeOldPositions(openSessionsOrdered);
    MemorizeOldPositions(runningSessionsOrdered);
}

// Sorts the open list again after a change to a session's users or seats. It leaves the old
// indexes in place for the listeners, so the caller must call renumber once all its events are
// out.
void LobbyData::reorderOpenAndRaise(LobbyEvent::Type type, Ptr<MultiplayerSession> session)
{
    MemorizeOldPositions(openSessionsOrdered);
    SortOpenedSessions();
    raiseSession(type, session);
}

}  // namespace TEV
