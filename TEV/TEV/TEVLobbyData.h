// The client's model of the online lobby: every session the logged-in user can see, in an
// open, a running and a finished list, kept current from the server's lobby messages and
// kept in display order, with the events that tell the lobby's screens what changed, and
// the requests that act for the player.
//
// Listeners are called synchronously while a message is handled: they see the lists in
// their new order while each session still carries the position it had at the previous
// notification (its listPosition), so the lists can animate from old to new places.
#ifndef TEV_LOBBY_DATA_H
#define TEV_LOBBY_DATA_H

#include "TEV/TEVMultiplayerLobbySession.h"

#include "Kiln/KilnDataEvent.h"
#include "Kiln/KilnDataListener.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnNetMessagesDataProvider.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace TEV {

class LobbyChangeOwner;
class LobbyCreateSessionRequest;
class LobbyEndTurnUpdate;
class LobbyGetListResponse;
class LobbyNewSessionUpdate;
class LobbyOpenedSessionsComparator;
class LobbyRunningSessionsComparator;
class LobbyStartTurnUpdate;
class LobbyStartUpdate;
class LobbyStatusUpdate;

class LobbyEvent : public Kiln::DataEvent {
public:
    // One numbering for all lobby events; 20 is used by two classes, so listeners test
    // the class with Is before they look at the type.
    enum Type : int32_t {
        ListLoading = 1,
        ListUpdate = 2,
        LobbyNumbersUpdate = 3,
        LobbyMsg = 4,
        SessionCreated = 5,
        SessionFullUpdate = 6,
        SessionCanceled = 7,
        SessionUpdateSettings = 8,
        SessionUpdateStatus = 9,
        SessionUpdateTurn = 10,
        SessionUpdateUserJoin = 11,
        SessionUpdateUserLeft = 12,
        SessionUpdateUserGameLeft = 13,
        SessionUpdateUserDecision = 14,
        SessionUpdateUserExpired = 15,
        SessionUpdateUserSlotChange = 16,
        SessionUpdateUserOwnerChange = 17,
        SessionChatUnseenUpdate = 18,
        UserUpdateAvatar = 19,
        UserUpdateLogin = 20,
        LiveSessionJoin = 20,
        UserUpdateRank = 21,
        UserUpdateStatus = 22,
        UserUpdateSex = 23,
        UserUpdateColor = 24,
    };

    explicit LobbyEvent(Type type) : type(type) {}
    KILN_CLASS_NAME(Kiln::DataEvent)

    Type type;
};

class LobbySessionEvent : public LobbyEvent {
public:
    LobbySessionEvent(Type type, Ptr<MultiplayerSession> session) : LobbyEvent(type), session(session) {}
    KILN_CLASS_NAME(LobbyEvent)

    // May be null: a new-session update of an unknown kind, a cancel of an unknown id.
    Ptr<MultiplayerSession> session;
};

class LobbyUserEvent : public LobbyEvent {
public:
    LobbyUserEvent(Type type, int userId) : LobbyEvent(type), userId(userId) {}
    KILN_CLASS_NAME(LobbyEvent)

    // Each kind fills only its own fields.
    int32_t userId;
    int32_t rank = 1;
    int32_t rankScore = 0;
    Kiln::KilnOnlineState::OnlineState onlineState = Kiln::KilnOnlineState::OFFLINE;
    int32_t gameId = -1;
    int32_t onlineSessionId = -1;
    Kiln::String avatar = Kiln::String("");
    Kiln::String login;
    Kiln::String sex;
    Kiln::Color color = Kiln::COLOR_NONE;
};

class LobbyLiveSessionJoinEvent : public LobbyEvent {
public:
    LobbyLiveSessionJoinEvent(Ptr<MultiplayerSession> session, Ptr<LobbyOnlineAccount> user)
        : LobbyEvent(LiveSessionJoin), session(session), user(user)
    {
    }
    KILN_CLASS_NAME(LobbyEvent)

    Ptr<MultiplayerSession> session;
    Ptr<LobbyOnlineAccount> user;
};

class LobbyData : public Kiln::NetMessagesDataProvider, public Kiln::DataListener {
public:
    KILN_CLASS_NAME(Kiln::NetMessagesDataProvider)

    using SessionMap = std::map<int32_t, Ptr<MultiplayerSession>>;
    using SessionList = std::vector<Ptr<MultiplayerSession>>;

    // The days of finished sessions a list request asks for.
    static constexpr int32_t kFinishedDayLimit = 7;
    // How long a list request may go unanswered before the provider stops waiting.
    static constexpr float kDefaultListRequestTimeoutMs = 30000.0f;

    // Takes ownership of the comparator; without one, live sessions go first in the open
    // list when liveSessionsFirst is set.
    LobbyData(bool showFinishedInRunning, bool liveSessionsFirst, LobbyOpenedSessionsComparator* comparator);
    ~LobbyData() override;

    // Counts an outstanding list request's waiting time (elapsed in milliseconds).
    void Update(float elapsed) override;
    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener> listener) override;
    void RegisterMessages(Kiln::NetMessages& messages) override;
    void ChangeOnlineAccount(Ptr<Kiln::OnlineAccount> account) override;
    void OnlineAccountRemoved(Ptr<Kiln::OnlineAccount> account) override;
    // Always false: every other listener of the message still gets it.
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;
    // The chat provider's group and unread-count events.
    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider) override;

    // The flag asks again even when the lists are loaded.
    void SendAskForSessionLists(bool force);
    void ClearData();

    // Queries.
    Ptr<MultiplayerSession> GetSession(const Kiln::SessionId& id) const;
    const SessionList& GetOpenSessionsOrdered() const { return openSessionsOrdered; }
    const SessionList& GetRunningSessionsOrdered() const { return runningSessionsOrdered; }
    const SessionList& GetFinishedSessionsOrdered() const { return finishedSessionsOrdered; }
    const SessionMap& GetOpenSessions() const { return openSessions; }
    const SessionMap& GetRunningSessions() const { return runningSessions; }
    const SessionMap& GetFinishedSessions() const { return finishedSessions; }
    bool IsListLoading() const { return listLoading; }
    bool IsListLoaded() const { return listLoaded; }

    // List maintenance.
    Ptr<MultiplayerSession> CreateLobbySession(Kiln::ConfigMapping* data, MultiplayerSession::SessionType type);
    void ProcessSessionList(const LobbyGetListResponse& response);
    void LoadListFromConfig(Kiln::ConfigSequence* sessions, SessionMap& map, SessionList& list,
                            MultiplayerSession::SessionType type);
    Ptr<MultiplayerSession> ProcessNewSession(const LobbyNewSessionUpdate& update);
    Ptr<MultiplayerSession> OnNewOpenSession(const Kiln::SessionId& id, Kiln::ConfigMapping* data);
    Ptr<MultiplayerSession> OnNewRunningSession(const Kiln::SessionId& id, Kiln::ConfigMapping* data);
    void ProcessFullUpdateSession(const LobbyNewSessionUpdate& update, MultiplayerSession* session);
    void RemoveSession(const Kiln::SessionId& id);
    void RemoveSession(Ptr<MultiplayerSession> session);
    void SortOpenedSessions();
    void SortRunningSessions();
    static void MemorizeOldPositions(SessionList& list);
    void ClearUnseenMsgs(const Kiln::SessionId& id);
    void LoadCache() {}
    void SaveCache() {}
    void ProcessAutocompleteLoginResponse(Kiln::NetMessageConfig*) {}

    // Updates.
    void ProcessStatusUpdate(MultiplayerSession* session, const LobbyStatusUpdate& update);
    Ptr<LobbySessionEvent> OnSessionStateChangedToRunning(MultiplayerSession* session);
    void ProcessStartUpdate(MultiplayerSession* session, const LobbyStartUpdate& update);
    void ProcessStartTurnUpdate(MultiplayerSession* session, const LobbyStartTurnUpdate& update);
    void ProcessEndTurnUpdate(MultiplayerSession* session, const LobbyEndTurnUpdate& update);
    void ProcessChangeOwner(MultiplayerSession* session, const LobbyChangeOwner& update);
    void UpdateUserState(int userId, Kiln::KilnOnlineState::OnlineState state, int gameId,
                         const Kiln::SessionId& onlineSessionId);
    void UpdateAvatar(int userId, const Kiln::String& avatar);
    void UpdateSex(int userId, const Kiln::String& sex);
    void UpdateColor(int userId, Kiln::Color color);
    void UpdateLogin(int userId, const Kiln::String& login);
    void UpdateRank(int userId, int rank, int rankScore, int scoreToNextRank, int scoreToPrevRank);

    // The player's requests. Only cancel and drop change the lists at once.
    void SendCreateSession(MultiplayerSession* session);
    void SendUpdateSession(MultiplayerSession* session);
    void SendStartSession(const Kiln::SessionId& id);
    void SendCancelSession(const Kiln::SessionId& id);
    void SendJoinSession(const Kiln::SessionId& id, int slotId);
    void SendLeaveSession(const Kiln::SessionId& id);
    void SendDropSession(const Kiln::SessionId& id);
    void SendKickUserFromSession(const Kiln::SessionId& id, int userId);
    void SendRemoveReservationFromSession(const Kiln::SessionId& id, int userId);
    void SendRefuseReservation(const Kiln::SessionId& id);
    void SendRefuseReservationInSession(const Kiln::SessionId& id);
    void SendAddReservationIntoSession(const Kiln::SessionId& id, int userId, int slot);
    void SendMoveReservationInSession(const Kiln::SessionId& id, int userId, int slot);
    // Sends and stores nothing when the value is not JSON text.
    void UpdateSessionSettings(const Kiln::SessionId& id, const Kiln::String& key, const Kiln::String& value);
    // False, and nothing sent, for a session the provider does not hold or a locked one,
    // unless the developer console is shown.
    bool SendLoadSession(const Kiln::SessionId& id);
    static void InitializeCreateSessionMsg(LobbyCreateSessionRequest* request, MultiplayerSession* session);
    void FinishRunningSession(const Kiln::SessionId& id);

    // Questions about the player's sessions.
    bool IsOnlineUserInLiveGame() const;
    // Sessions where it is the player's turn, leaving one out.
    int GetMyTurnsCount(int skippedSessionId) const;
    virtual int GetMyOpenSessionsCount() const;

    bool listLoading = false;
    bool listLoaded = false;
    bool waitingForSession = false;
    int32_t usersOnline = 0;
    int32_t runningSessionsCount = 0;
    bool showFinishedInRunning = false;
    bool userReplacedByAI = false;
    bool suppressTimeoutNotice = false;
    bool autoLoadLists = true;
    int64_t lastListTimestamp = 0;
    SessionMap openSessions;
    SessionMap runningSessions;
    SessionMap finishedSessions;
    SessionList openSessionsOrdered;
    SessionList runningSessionsOrdered;
    SessionList finishedSessionsOrdered;
    // Open sessions for which it answers true stay out of the ordered open list.
    std::function<bool(const Ptr<MultiplayerSession>&)> openSessionsFilter;
    LobbyRunningSessionsComparator* runningComparator = nullptr;
    LobbyOpenedSessionsComparator* openedComparator = nullptr;
    // A setting: after this long without a reply the provider goes back to idle.
    float listRequestTimeoutMs = kDefaultListRequestTimeoutMs;

private:
    void raise(LobbyEvent::Type type);
    void raiseSession(LobbyEvent::Type type, Ptr<MultiplayerSession> session);
    void renumber();
    void sendRequest(Kiln::NetMessageObject& request);
    // After a change that may reorder the open list: remember, sort, tell, renumber.
    void reorderOpenAndRaise(LobbyEvent::Type type, Ptr<MultiplayerSession> session);
    template <class Fn>
    void forEachUser(int userId, Fn fn);
    // After a list reply: each session stays in the one list its newest state puts it in.
    void keepInOneList(const LobbyGetListResponse& response);

    float listWaitMs = 0.0f;
};

}  // namespace TEV

#endif
