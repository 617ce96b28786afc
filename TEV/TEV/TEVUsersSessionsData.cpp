/*
 * Answers requests for another user's sessions from a per-user store or by asking the server.
 * AskUsersSessions ends in one of three ways: an error event, a success event from a fresh stored
 * list, or a request that marks the user as outstanding. The answer comes back through
 * ProcessNetMessage to ProcessSessionList, which clears the mark, replaces the stored list and
 * raises the success event. A lost connection turns the marks that are left into error events.
 */
#include "TEV/TEVUsersSessionsData.h"

#include "TEV/TEVLobbyMessages.h"
#include "TEV/TEVLobbySessionComparators.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/Network/KilnNetClient.h"

#include "s3eTimer.h"

#include <algorithm>

namespace TEV {

KILN_DEFINE_CLASS_NAME(UserSessionsEvent, "UserSessionsEvent");
KILN_DEFINE_CLASS_NAME(UsersSessionsData, "UsersSessionsData");

// Error events point here, so a listener can walk the event's list without a null test.
const UsersSessionsData::SessionList UsersSessionsData::EmptySessionList;

void UsersSessionsData::RegisterMessages(Kiln::NetMessages& messages)
{
    messages.RegisterListener(Kiln::String(LobbyGetListResponse::CLASS_NAME), this, Kiln::NetMessages::PRIORITY_NORMAL);
}

void UsersSessionsData::AskUsersSessions(int userId)
{
    // A second ask needs no request of its own, since the event for the pending one goes to the
    // listeners anyway.
    if (outstanding.count(userId))
        return;
    Kiln::BaseGame* game = Kiln::GetGame();
    Kiln::NetClient* client = game ? game->GetNetClient() : nullptr;
    if (!onlineAccount || !client || !client->IsConnected()) {
        InvokeErrorEvent(userId);
        return;
    }
    // Seconds, the unit the server stamps its lists with, so that the freshness test
    // compares like with like.
    const int64_t now = s3eTimerGetUTC() / 1000;
    auto stored = usersSessions.find(userId);
    // Inclusive: a list stamped 1000 still answers at 1059, and at 1060 a new request goes out.
    if (stored != usersSessions.end() && now - stored->second.timestamp <= kFreshSeconds) {
        InvokeSuccessEvent(userId);
        return;
    }
    LobbyGetListRequest request;
    request.timestamp = now;
    request.finishedDayLimit = 14;
    request.forUserId = userId;
    request.finishedLimit = -1;
    game->SendMessageObject(request, nullptr, false);
    outstanding.insert(userId);
}

bool UsersSessionsData::ProcessNetMessage(const Kiln::NetMessage& message)
{
    if (!message.Is(LobbyGetListResponse::CLASS_NAME))
        return false;
    const auto& response = static_cast<const LobbyGetListResponse&>(message);
    if (response.userId <= 0)
        return false;
    ProcessSessionList(response);
    return false;
}

void UsersSessionsData::ProcessSessionList(const LobbyGetListResponse& response)
{
    const int32_t userId = response.userId;
    // Cleared before the event is raised, so a listener that asks again from its handler is not
    // turned away by the old mark.
    outstanding.erase(userId);
    SessionMap finishedMap, runningMap;
    SessionList finished, running;
    LoadListFromConfig(response.finishedSessions.Get(), finishedMap, finished, MultiplayerSession::Finished, false);
    LoadListFromConfig(response.runningSessions.Get(), runningMap, running, MultiplayerSession::Running, false);
    running.insert(running.end(), finished.begin(), finished.end());
    SortRunningSessions(running);
    UserSessions& entry = usersSessions[userId];
    entry.timestamp = response.timestamp;
    entry.sessions = std::move(running);
    InvokeSuccessEvent(userId);
}

void UsersSessionsData::LoadListFromConfig(Kiln::ConfigSequence* sessions, SessionMap& map, SessionList& list,
                                           MultiplayerSession::SessionType type, bool)
{
    // The outputs are emptied first, so a null sequence yields an empty map and list rather than
    // old content.
    map.clear();
    list.clear();
    if (!sessions)
        return;
    for (const Ptr<Kiln::Config>& entry : sessions->AsSeq()) {
        if (!entry || !entry->IsMap())
            continue;
        Ptr<MultiplayerSession> session = new MultiplayerSession(entry->AsMapping(), type);
        // A repeated id leaves the last session in the map, while the list keeps each one.
        map[session->GetSessionId()] = session;
        list.push_back(session);
    }
}

void UsersSessionsData::SortRunningSessions(SessionList& sessions)
{
    LobbyRunningSessionsComparator comparator;
    // Stable, so sessions the comparator ranks equal keep their input order, running ahead of
    // finished.
    std::stable_sort(
        sessions.begin(), sessions.end(),
        [&](const Ptr<MultiplayerSession>& a, const Ptr<MultiplayerSession>& b) { return comparator.Compare(a, b); });
}

void UsersSessionsData::InvokeSuccessEvent(int userId)
{
    UserSessions& entry = usersSessions[userId];
    // The event points into the map entry, so a later answer for this user changes the list behind
    // an event that is still held.
    InvokeListeners(new UserSessionsEvent(userId, false, &entry.sessions));
}

void UsersSessionsData::InvokeErrorEvent(int userId)
{
    InvokeListeners(new UserSessionsEvent(userId, true, &EmptySessionList));
}

void UsersSessionsData::OnConnectionLost()
{
    // The set is taken over before the loop because a listener may ask again while it hears of the
    // failure, which can insert into outstanding. The clear gives the moved-from set a known
    // state.
    const std::set<int32_t> failed = std::move(outstanding);
    outstanding.clear();
    for (int32_t userId : failed)
        InvokeErrorEvent(userId);
}

}  // namespace TEV
