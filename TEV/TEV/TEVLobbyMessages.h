// The lobby's wire messages: what the client asks the game server's lobby service and what
// the service answers and pushes. Each reads itself from the envelope's "data" mapping
// (Init) and writes itself into a new one (CreateDataConfig); no key depends on the
// protocol version. Scalar keys read "with a default" take it when absent or of a kind that
// does not convert; the others keep the member's value when absent.
#ifndef TEV_LOBBY_MESSAGES_H
#define TEV_LOBBY_MESSAGES_H

#include "Kiln/Network/KilnNetMessageObject.h"

#include <cstdint>
#include <vector>

namespace Kiln {
class ConfigSequence;
}

namespace TEV {

// Every lobby class: its wire name, the base chain answered by Is, and its reader and writer.
#define TEV_LOBBY_MESSAGE_CLASS(Base)         \
    KILN_CLASS_NAME(Base)                     \
    void Init(Kiln::Config* config) override; \
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
// A class without keys of its own reads and writes as its base.
#define TEV_LOBBY_MESSAGE_NO_KEYS(Base) KILN_CLASS_NAME(Base)
// The factory's answer to the class's registration (false when the name was taken).
#define TEV_LOBBY_REGISTERED static const bool _registeredInMessageFactory;

class LobbyMsg : public Kiln::NetMessageObject {
public:
    // Stamped with the current UTC time in milliseconds; never sent on its own.
    LobbyMsg();
    TEV_LOBBY_MESSAGE_CLASS(Kiln::NetMessageObject)

    // The mapping last read; sub-trees taken from it stay shared with it.
    Ptr<Kiln::ConfigMapping> data;
    // "timestamp": always written as decimal text, read from text or an integer.
    int64_t timestamp;
};

class LobbyRequest : public LobbyMsg {
public:
    TEV_LOBBY_MESSAGE_NO_KEYS(LobbyMsg)
};

// "session_id" (default -1) is the message's session id.
class LobbySessionRequest : public LobbyRequest {
public:
    LobbySessionRequest();
    TEV_LOBBY_MESSAGE_CLASS(LobbyRequest)
};

class LobbyLeaveSessionRequest : public LobbySessionRequest {
public:
    TEV_LOBBY_MESSAGE_NO_KEYS(LobbySessionRequest)
    TEV_LOBBY_REGISTERED
};

class LobbyCancelSessionRequest : public LobbySessionRequest {
public:
    TEV_LOBBY_MESSAGE_NO_KEYS(LobbySessionRequest)
    TEV_LOBBY_REGISTERED
};

class LobbyStartSessionRequest : public LobbySessionRequest {
public:
    TEV_LOBBY_MESSAGE_NO_KEYS(LobbySessionRequest)
    TEV_LOBBY_REGISTERED
};

class LobbyLoadSessionRequest : public LobbySessionRequest {
public:
    TEV_LOBBY_MESSAGE_NO_KEYS(LobbySessionRequest)
    TEV_LOBBY_REGISTERED
};

class LobbyDropSessionRequest : public LobbySessionRequest {
public:
    TEV_LOBBY_MESSAGE_NO_KEYS(LobbySessionRequest)
    TEV_LOBBY_REGISTERED
};

// Names no user: the server knows whose reservation it is.
class LobbyRefuseReservationRequest : public LobbySessionRequest {
public:
    TEV_LOBBY_MESSAGE_NO_KEYS(LobbySessionRequest)
    TEV_LOBBY_REGISTERED
};

class LobbyJoinSessionRequest : public LobbySessionRequest {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbySessionRequest)
    TEV_LOBBY_REGISTERED
    int32_t slotId = -1;  // "slot_id", default -1
};

class LobbyMoveToSlotRequest : public LobbySessionRequest {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbySessionRequest)
    TEV_LOBBY_REGISTERED
    int32_t slotId = -1;     // "slot_id", default -1
    int32_t movedUser = -1;  // "moved_user", default -1
};

class LobbyKickUserRequest : public LobbySessionRequest {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbySessionRequest)
    TEV_LOBBY_REGISTERED
    int32_t kickedUser = -1;  // "kicked_user", default -1
};

class LobbyAddReservationRequest : public LobbySessionRequest {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbySessionRequest)
    TEV_LOBBY_REGISTERED
    int32_t user = -1;  // "user", default -1
    int32_t slot = -1;  // "slot", default -1
};

class LobbyMoveReservationRequest : public LobbySessionRequest {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbySessionRequest)
    TEV_LOBBY_REGISTERED
    int32_t user = -1;  // "user", default -1
    int32_t slot = -1;  // "slot", default -1
};

class LobbyRemoveReservationRequest : public LobbySessionRequest {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbySessionRequest)
    TEV_LOBBY_REGISTERED
    int32_t user = -1;  // "user", default -1
};

// Carries the session twice: "session_id" and "sessionID", both from the session id.
class LobbyUpdateSessionSettingRequest : public LobbySessionRequest {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbySessionRequest)
    TEV_LOBBY_REGISTERED

    void SetUpdateData(Kiln::SessionId sessionId, Kiln::String const& key, Kiln::String const& value);
    // {"data": {"sessionID", "keyToUpdate", "newValue"}}, without the timestamp.
    Ptr<Kiln::ConfigMapping> GetUpdateDataConfig() const;

    Kiln::String keyToUpdate;  // "keyToUpdate", default empty
    Kiln::String newValue;     // "newValue" as JSON text, default empty
};

class LobbyGetListRequest : public LobbyRequest {
public:
    LobbyGetListRequest();
    TEV_LOBBY_MESSAGE_CLASS(LobbyRequest)
    TEV_LOBBY_REGISTERED
    int32_t finishedLimit = -1;     // "finished_limit", default -1
    int32_t finishedDayLimit = -1;  // "finished_day_limit", default -1
    int32_t forUserId = -1;         // "_forUserID", default -1: the asker's own lists
};

class LobbyCreateSessionRequest : public LobbyRequest {
public:
    static constexpr int64_t YEAR_IN_SECONDS = 31536000;

    LobbyCreateSessionRequest();
    TEV_LOBBY_MESSAGE_CLASS(LobbyRequest)
    TEV_LOBBY_REGISTERED

    int32_t maxPlayers = 0;                          // "max_players", default 4
    Kiln::String name;                               // "name", default "session"
    bool isLive = false;                             // "is_live"
    bool unlimited = false;                          // "unlimited"
    Ptr<Kiln::ConfigMapping> settings;               // "settings", none when absent
    Ptr<Kiln::ConfigSequence> slots;                 // "slots", kept when absent
    Ptr<Kiln::ConfigSequence> invites;               // "invites", kept when absent
    Ptr<Kiln::ConfigSequence> reservations;          // "reservations": a user id or {"userID", "slotID"}
    bool autostart = false;                          // "autostart"
    int64_t firstTurnTime = YEAR_IN_SECONDS;         // "first_turn_time", a 64-bit integer scalar
    int32_t timeReserve = int32_t(YEAR_IN_SECONDS);  // "time_reserve"
    int32_t minRank = 0;                             // "min_rank"
    int32_t maxRank = 0;                             // "max_rank"
    int32_t minRep = 0;                              // "min_rep"
    int32_t maxRep = 0;                              // "max_rep"
    int32_t id = -1;                                 // "id", default -1
    int32_t type = 0;                                // "type"
};

// "sessionID", kept when absent, is the message's session id.
class LobbySessionUpdate : public LobbyMsg {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbyMsg)
    // The message parts, the data references and the timestamps.
    void Swap(LobbySessionUpdate& other) noexcept;
};

class LobbySettingsUpdate : public LobbySessionUpdate {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbySessionUpdate)
    TEV_LOBBY_REGISTERED
    Ptr<Kiln::Config> settings;  // "settings", kept when absent
};

class LobbyStatusUpdate : public LobbySessionUpdate {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbySessionUpdate)
    TEV_LOBBY_REGISTERED
    int32_t status = 0;  // "status", kept when absent
};

class LobbyChatUpdate : public LobbySessionUpdate {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbySessionUpdate)
    TEV_LOBBY_REGISTERED
    int32_t chatCount = 0;  // "chat_count", kept when absent
};

class LobbyNewSessionUpdate : public LobbySessionUpdate {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbySessionUpdate)
    TEV_LOBBY_REGISTERED
    Ptr<Kiln::ConfigMapping> sessConfig;  // "sess_config", kept when absent
    int8_t sessType = 0;                  // "sess_type": 0 open, 1 running
};

// Three parallel lists: the i-th time-out and reserve belong to the i-th user.
class LobbyStartTurnUpdate : public LobbySessionUpdate {
public:
    LobbyStartTurnUpdate() = default;
    LobbyStartTurnUpdate(LobbyStartTurnUpdate const& other) = default;
    LobbyStartTurnUpdate(LobbyStartTurnUpdate&& other) noexcept;
    LobbyStartTurnUpdate& operator=(LobbyStartTurnUpdate const& other);
    LobbyStartTurnUpdate& operator=(LobbyStartTurnUpdate&& other) noexcept;
    TEV_LOBBY_MESSAGE_CLASS(LobbySessionUpdate)
    TEV_LOBBY_REGISTERED

    void Swap(LobbyStartTurnUpdate& other) noexcept;

    std::vector<int32_t> users;     // "users", always written; reading appends
    std::vector<int64_t> timeouts;  // "timeouts" as decimal texts, written when not empty
    std::vector<int64_t> reserves;  // "reserves" as decimal texts, written when not empty
};

class LobbyEndTurnUpdate : public LobbySessionUpdate {
public:
    LobbyEndTurnUpdate() = default;
    LobbyEndTurnUpdate(LobbyEndTurnUpdate const& other) = default;
    LobbyEndTurnUpdate(LobbyEndTurnUpdate&& other) noexcept;
    LobbyEndTurnUpdate& operator=(LobbyEndTurnUpdate const& other);
    LobbyEndTurnUpdate& operator=(LobbyEndTurnUpdate&& other) noexcept;
    TEV_LOBBY_MESSAGE_CLASS(LobbySessionUpdate)
    TEV_LOBBY_REGISTERED

    void Swap(LobbyEndTurnUpdate& other) noexcept;

    std::vector<int32_t> users;  // "users", always written; reading appends
};

class LobbyRemoveSessionUpdate : public LobbySessionUpdate {
public:
    TEV_LOBBY_MESSAGE_NO_KEYS(LobbySessionUpdate)
    TEV_LOBBY_REGISTERED
};

class LobbyDecisionUpdate : public LobbySessionUpdate {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbySessionUpdate)
    TEV_LOBBY_REGISTERED
    int64_t decisionTime = 0;  // "decision_time" as decimal text, kept when absent
};

class LobbyStartUpdate : public LobbySessionUpdate {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbySessionUpdate)
    TEV_LOBBY_REGISTERED
    Ptr<Kiln::Config> slots;  // "slots": the seats after the start, none when absent
};

class LobbyChangeOwner : public LobbySessionUpdate {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbySessionUpdate)
    TEV_LOBBY_REGISTERED
    int32_t ownerId = 0;  // "oID", default -1
};

// "userID", kept when absent.
class LobbyUserUpdate : public LobbyMsg {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbyMsg)
    int32_t userId = 0;
};

class LobbyUserStatusUpdate : public LobbyUserUpdate {
public:
    LobbyUserStatusUpdate();
    TEV_LOBBY_MESSAGE_CLASS(LobbyUserUpdate)
    TEV_LOBBY_REGISTERED
    int8_t state = 3;              // "state": 0 lobby, 1 session, 2 game, 3 offline; kept when absent
    int32_t gameId = 0;            // "gameID", kept when absent
    int32_t onlineSessionId = -1;  // "online_session_id", default -1
};

class LobbyUserRankUpdate : public LobbyUserUpdate {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbyUserUpdate)
    TEV_LOBBY_REGISTERED
    int32_t rank = 0;             // "rank", default 1
    int32_t rankScore = 0;        // "rank_score", default 0
    int32_t scoreToNextRank = 0;  // "score_to_next_rank", default 0
    int32_t scoreToPrevRank = 0;  // "score_to_prev_rank", default 0
};

class LobbyUserAvatarUpdate : public LobbyUserUpdate {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbyUserUpdate)
    TEV_LOBBY_REGISTERED
    Kiln::String avatar;  // "avatar", kept when absent
};

class LobbyUserSexUpdate : public LobbyUserUpdate {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbyUserUpdate)
    TEV_LOBBY_REGISTERED
    Kiln::String sex;  // "sex" as a word, kept when absent
};

class LobbyUserColorUpdate : public LobbyUserUpdate {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbyUserUpdate)
    TEV_LOBBY_REGISTERED
    int32_t color = 0;  // "color": a packed colour, kept when absent
};

class LobbyUserLoginUpdate : public LobbyUserUpdate {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbyUserUpdate)
    TEV_LOBBY_REGISTERED
    Kiln::String login;  // "login", kept when absent
};

// "userID", then "sessionID" (the message's session id), both kept when absent.
class LobbyUserSessionUpdate : public LobbyUserUpdate {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbyUserUpdate)
};

class LobbyUserJoinUpdate : public LobbyUserSessionUpdate {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbyUserSessionUpdate)
    TEV_LOBBY_REGISTERED
    int32_t slotId = -1;                 // "slotID", default -1
    Ptr<Kiln::ConfigMapping> lobbyUser;  // "lobby_user", kept when absent
};

class LobbyUserUnseenChatMsgsUpdate : public LobbyUserSessionUpdate {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbyUserSessionUpdate)
    TEV_LOBBY_REGISTERED
    int32_t unseenChatMsgsCount = 0;  // "_unseenChatMsgsCount", default -1
};

class LobbyUserChangeSlotUpdate : public LobbyUserSessionUpdate {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbyUserSessionUpdate)
    TEV_LOBBY_REGISTERED
    int32_t slotId = -1;  // "slotID", default -1
};

class LobbyUserAddReservationUpdate : public LobbyUserSessionUpdate {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbyUserSessionUpdate)
    TEV_LOBBY_REGISTERED
    int32_t slotId = -1;    // "slotID", default -1
    bool succeeded = true;  // "succeeded", default false
};

class LobbyUserRefuseReservationUpdate : public LobbyUserSessionUpdate {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbyUserSessionUpdate)
    TEV_LOBBY_REGISTERED
    bool succeeded = true;  // "succeeded", default false
};

class LobbyUserMoveReservationUpdate : public LobbyUserSessionUpdate {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbyUserSessionUpdate)
    TEV_LOBBY_REGISTERED
    int32_t slotId = -1;          // "slotID", default -1
    int32_t replacedUserId = -1;  // "_replacedUserID", default -1; 0 or below for none
    int32_t originalSlotId = -1;  // "_originalSlotID", default -1
    bool succeeded = true;        // "_succeeded", default false
};

class LobbyUserRemoveReservationUpdate : public LobbyUserSessionUpdate {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbyUserSessionUpdate)
    TEV_LOBBY_REGISTERED
    bool succeeded = true;  // "succeeded", default false
};

class LobbyUserLeftUpdate : public LobbyUserSessionUpdate {
public:
    TEV_LOBBY_MESSAGE_NO_KEYS(LobbyUserSessionUpdate)
    TEV_LOBBY_REGISTERED
};

class LobbyUserLeftGameUpdate : public LobbyUserSessionUpdate {
public:
    TEV_LOBBY_MESSAGE_NO_KEYS(LobbyUserSessionUpdate)
    TEV_LOBBY_REGISTERED
};

class LobbySessionExpiredUpdate : public LobbyUserSessionUpdate {
public:
    TEV_LOBBY_MESSAGE_NO_KEYS(LobbyUserSessionUpdate)
    TEV_LOBBY_REGISTERED
};

// The session lists: "session_list" holds "open_sessions", "running_sessions" and
// "finished_sessions", each only when the reply holds that list; always written.
class LobbyGetListResponse : public LobbyMsg {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbyMsg)
    TEV_LOBBY_REGISTERED

    void AddOpenSession(Ptr<Kiln::ConfigMapping> const& session);
    void AddRunningSession(Ptr<Kiln::ConfigMapping> const& session);
    void AddFinishedSession(Ptr<Kiln::ConfigMapping> const& session);

    Ptr<Kiln::ConfigSequence> openSessions;
    Ptr<Kiln::ConfigSequence> runningSessions;
    Ptr<Kiln::ConfigSequence> finishedSessions;
    int32_t userId = -1;  // "_userID", default -1: whose lists these are
};

class LobbyServerInfo : public LobbyMsg {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbyMsg)
    TEV_LOBBY_REGISTERED
    int32_t gameId = 0;                // "gameId", default 0
    Ptr<Kiln::Config> serverInfoItem;  // "server_info_item", kept when absent
    Ptr<Kiln::Config> serverInfoData;  // "server_info_data", kept when absent
};

class LobbyServerInfoLastMessages : public LobbyMsg {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbyMsg)
    TEV_LOBBY_REGISTERED
    int32_t gameId = 0;         // "gameId", default 0
    uint64_t connectionId = 0;  // "connectionId", an unsigned 64-bit scalar, default 0
};

// "_sessionID" (default -1) is the message's session id.
class SetIngameChatSeenMsg : public LobbyMsg {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbyMsg)
    TEV_LOBBY_REGISTERED
};

class LobbyNumbersUpdate : public LobbyMsg {
public:
    TEV_LOBBY_MESSAGE_CLASS(LobbyMsg)
    TEV_LOBBY_REGISTERED
    int32_t usersOnline = 0;      // "users_online", default 0
    int32_t runningSessions = 0;  // "running_sessions", default 0
};

#undef TEV_LOBBY_MESSAGE_CLASS
#undef TEV_LOBBY_MESSAGE_NO_KEYS
#undef TEV_LOBBY_REGISTERED

}  // namespace TEV

#endif
