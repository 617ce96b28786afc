// Other users' online sessions, for a view of what another player plays or has played:
// on request it asks the lobby service for one user's running and finished sessions,
// keeps the answer per user and tells its listeners, or reports an error when it cannot
// ask.
#ifndef TEV_USERS_SESSIONS_DATA_H
#define TEV_USERS_SESSIONS_DATA_H

#include "TEV/TEVMultiplayerLobbySession.h"

#include "Kiln/KilnDataEvent.h"
#include "Kiln/Network/KilnNetMessagesDataProvider.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace TEV {

class LobbyGetListResponse;

// One user's answer: running sessions first, then finished ones.
struct UserSessions {
    int64_t timestamp = 0;  // the answer's "timestamp", seconds
    std::vector<Ptr<MultiplayerSession>> sessions;
};

class UserSessionsEvent : public Kiln::DataEvent {
public:
    UserSessionsEvent(int32_t userId, bool error, std::vector<Ptr<MultiplayerSession>> const* sessions)
        : userId(userId), error(error), sessions(sessions)
    {
    }
    KILN_CLASS_NAME(Kiln::DataEvent)

    int32_t userId;
    bool error;  // no list could be fetched
    // The user's stored list, or the empty list on error; not owned.
    std::vector<Ptr<MultiplayerSession>> const* sessions;
};

class UsersSessionsData : public Kiln::NetMessagesDataProvider {
public:
    using SessionMap = std::map<Kiln::SessionId, Ptr<MultiplayerSession>>;
    using SessionList = std::vector<Ptr<MultiplayerSession>>;

    // A stored list younger than this many seconds answers a new ask.
    static constexpr int64_t kFreshSeconds = 59;
    static const SessionList EmptySessionList;

    KILN_CLASS_NAME(Kiln::NetMessagesDataProvider)

    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener>) override {}
    void RegisterMessages(Kiln::NetMessages& messages) override;
    // Every outstanding user, in ascending id, hears of the failure.
    void OnConnectionLost() override;
    // Takes answers about a user; the lobby's own list (user id 0 or less) is not ours.
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;

    // One request per user at a time; an error at once when the server cannot be asked.
    void AskUsersSessions(int userId);
    void ProcessSessionList(const LobbyGetListResponse& response);
    void LoadListFromConfig(Kiln::ConfigSequence* sessions, SessionMap& map, SessionList& list,
                            MultiplayerSession::SessionType type, bool unused);
    static void SortRunningSessions(SessionList& sessions);
    void InvokeSuccessEvent(int userId);
    void InvokeErrorEvent(int userId);

    std::map<int32_t, UserSessions> const& GetUsersSessions() const { return usersSessions; }
    std::set<int32_t> const& GetOutstanding() const { return outstanding; }

private:
    std::map<int32_t, UserSessions> usersSessions;
    std::set<int32_t> outstanding;
};

}  // namespace TEV

#endif
