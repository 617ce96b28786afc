// The client's model of one online session as the lobby server describes it: identity,
// owner, state, name and settings, the users who joined, the seats, the seats reserved for
// named players, the invitations, rank and reputation limits, the chat group and the lobby
// messages received for it. It makes no state transitions of its own: it keeps what the
// server says and keeps users, seats and reservations consistent when they change.
//
// Every order it makes is fixed by the data alone (stable sorts, map orders), never by
// addresses, so two clients given the same descriptions show the same seats.
#ifndef TEV_MULTIPLAYER_LOBBY_SESSION_H
#define TEV_MULTIPLAYER_LOBBY_SESSION_H

#include "TEV/TEVChatGroup.h"
#include "TEV/TEVLobbyOnlineAccount.h"

#include "Kiln/KilnClassName.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "Kiln/Network/KilnSessionId.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace TEV {

class LobbyMsg;
class MultiplayerSession;

// A seat of a session, or a seatless entry (id -1): a reservation without a seat or a user
// without a fixed seat.
class LobbySlot {
public:
    // The seat mapping of the server; the occupant is taken from the session's users.
    void Init(Kiln::Config* data, MultiplayerSession* session);
    // The seat mapping again; "user_id" only for an occupied seat, "settings" when set.
    Ptr<Kiln::ConfigMapping> CreateDataConfig() const;

    Ptr<LobbyOnlineAccount> user;
    // The occupant's user id as last set; -1 none.
    int32_t userId = -1;
    Kiln::String reservedLogin;
    Kiln::String name;
    Ptr<Kiln::Config> settings;
    // 0 required, 1 reserved, 2 optional.
    int32_t status = 0;
    int32_t id = -1;
    bool lock = false;
};

class Reservation {
public:
    Reservation() = default;
    Reservation(const Kiln::String& login, int32_t slotId) : login(login), slotId(slotId) {}

    Kiln::String login;
    // -1: any free seat.
    int32_t slotId = -1;
};

class InviteData {
public:
    int32_t userId = 0;
    Kiln::String login;
};

class MultiplayerSession : public Kiln::RefCount {
public:
    KILN_CLASS_NAME_ROOT()

    // Which server list the session came from; NotListed for one built here.
    enum SessionType : int32_t { Open = 0, Running = 1, Finished = 2, NotListed = 3 };

    // The most seats a session may have: larger numbers from the server are cut to it.
    static constexpr int32_t kMaxSeats = 8;

    // A reservation's key is the user id as decimal text; false for anything else.
    static bool ParseReservationKey(const Kiln::String& key, int32_t& userId);

    MultiplayerSession();
    MultiplayerSession(int sessionId, const char* name);
    // A server description of a session of that list.
    MultiplayerSession(Kiln::ConfigMapping* data, SessionType listType);
    ~MultiplayerSession() override;

    // Reads a server description. It adds users, seats, reservations and the id sets to
    // what is there: a full update of an existing session empties them first.
    virtual void UpdateWith(Kiln::ConfigMapping* data);
    // Fills the seats up to the session's size, promotes free seats to required while too
    // few players are there, and orders the seats (numbered ones by number, then seatless
    // entries: occupied ones by join time, free ones by status).
    virtual void SortLobbySlots();
    // The seats as a started session has them; without a sequence, the users in join order.
    void UpdateSlotsAfterStart(Ptr<Kiln::ConfigSequence> seats);

    Kiln::SessionId GetSessionId() const { return sessionId; }
    void SetSessionId(const Kiln::SessionId& id) { sessionId = id; }
    // 0 when none is stored.
    int GetState() const;
    // State 5 clears the decision time.
    void SetState(int state);
    bool IsInFinishedState() const;
    bool IsInLockedState() const;
    // "NoName" when none is stored.
    Kiln::String GetName() const;
    void SetName(const Kiln::String& name);
    Ptr<Kiln::ConfigMapping> GetSettings() const;
    // Null leaves the session without settings.
    void SetSettings(Ptr<Kiln::ConfigMapping> settings);
    // Also written into the settings as "autostart".
    void SetAutoStart(bool value);
    void SetMinRank(int32_t value) { minRank = value; }
    int32_t GetMinRank() const { return minRank; }
    void SetMaxRank(int32_t value) { maxRank = value; }
    int32_t GetMaxRank() const { return maxRank; }
    void SetMinRep(int32_t value) { minRep = value; }
    int32_t GetMinRep() const { return minRep; }
    void SetMaxRep(int32_t value) { maxRep = value; }
    int32_t GetMaxRep() const { return maxRep; }

    // Users. A seat number of -1 means no fixed seat.
    void AddOnlineUser(Ptr<LobbyOnlineAccount> user, int seat);
    void AddOnlineUser(Ptr<Kiln::OnlineAccount> account, int seat);
    void RemoveOnlineUser(int userId);
    void RemoveOnlineUser(Ptr<LobbyOnlineAccount> user);
    // The id sets are kept.
    void ClearUsers() { users.clear(); }
    bool HasOnlineUser(int userId) const;
    bool HasOnlineUser(Ptr<LobbyOnlineAccount> user) const;
    bool HasOnlineUser(const Kiln::String& login) const;
    Ptr<LobbyOnlineAccount> GetOnlineUserByID(int userId) const;
    // In join-list order, the owner left out of both.
    std::vector<Ptr<LobbyOnlineAccount>> GetOnlineUsersWithReservation() const;
    std::vector<Ptr<LobbyOnlineAccount>> GetOnlineUsersWithoutReservation() const;
    // The reserved user ids in ascending order, then the other joined users in order.
    std::vector<int32_t> GetUsersWithReservationOrJoined() const;
    // The reserved logins that no joined user has.
    std::set<Kiln::String> GetNotFilledReservations() const;
    // Whether the user may still join: a reservation always lets in; otherwise there must
    // be a seat left besides the reserved ones.
    bool CanJoinSession(int userId) const;
    void SetUsersOnTurn(const std::set<int32_t>& ids) { usersOnTurn = ids; }
    void AddLeftUser(int userId) { leftUsers.insert(userId); }
    // The user who now plays for the given one, following the replacements of users who
    // left; the id itself when nobody replaced the user.
    int GetIdOfReplacement(int userId) const;
    bool IsUserReplaced(int userId) const { return GetIdOfReplacement(userId) != userId; }

    // Seats.
    // The invalid slot (all initial values) when no seat has the number.
    const LobbySlot& GetSlot(int seat) const;
    // Moves the user to the seat, or out of the numbered seats for -1.
    void ChangeSlot(int userId, int seat);
    bool HasSlot(int userId) const;
    int GetSlotIdForUser(int userId) const;
    void ClearSlots() { slots.clear(); }
    // Free reserved seats with a name (true) or without one (false).
    int GetReservedSlotCount(bool named) const;
    // Occupied seats without a name.
    int GetUnassignedPlayerCount() const;

    // Reservations and invitations.
    void AddReservation(int userId, const Kiln::String& login, int seat);
    // Null when the user holds none; valid until the reservations change.
    const Reservation* GetReservation(int userId) const;
    void RemoveReservation(int userId) { reservations.erase(userId); }
    void RemoveReservation(const Kiln::String& login);
    bool HasInviteFor(int userId) const;
    void AddInvite(InviteData& invite) { invites.push_back(invite); }

    // Chat and messages.
    void SetChatGroup(Ptr<ChatGroup> group) { chatGroup = group; }
    // The chat provider's stand-in for a session without a group has no session id.
    bool HasValidChatGroup() const { return chatGroup && chatGroup->GetSessionId() >= 1; }
    // Never negative; 0 without a group.
    int GetUnseenChatCount() const;
    // Keeps a copy made by the network client.
    void AddReceivedMsg(const LobbyMsg& message);
    const std::vector<Ptr<Kiln::NetMessage>>& GetLobbyMsgs() const { return lobbyMsgs; }

    int32_t ownerId = 0;
    // "state", "name" and "settings".
    Ptr<Kiln::ConfigMapping> data;
    int32_t sessionId = 0;
    // No two with the same account user id.
    std::vector<Ptr<LobbyOnlineAccount>> users;
    int32_t maxPlayers = 4;
    SessionType type = NotListed;
    Kiln::String statusText;
    std::set<int32_t> usersOnTurn;
    std::set<int32_t> aiUsers;
    std::set<int32_t> leftUsers;
    bool hasDecisionTime = false;
    int64_t decisionTime = 0;
    // Server time stamps, seconds since 1970.
    int64_t updatedAt = 0;
    int64_t createdAt = 0;
    int64_t finishedAt = 0;
    bool isLive = false;
    int32_t requiredPlayers = 2;
    std::map<int32_t, Reservation> reservations;
    std::vector<InviteData> invites;
    bool autoStart = false;
    std::vector<LobbySlot> slots;
    // The server described the seats itself.
    bool hasSlots = false;
    // Position in the provider's list.
    int32_t listPosition = -1;
    // For a session to be created, in seconds.
    int32_t firstTurnTime = 31536000;
    int32_t timeReserve = -1;
    int32_t minRank = 0;
    int32_t maxRank = 0;
    int32_t minRep = 0;
    int32_t maxRep = 0;
    Ptr<ChatGroup> chatGroup;
    // When this model was made, UTC milliseconds.
    int64_t createdStamp = 0;
    std::vector<Ptr<Kiln::NetMessage>> lobbyMsgs;

private:
    // "required_players" of the settings, 2 without.
    int settingsRequiredPlayers() const;
    // The first seat the user sits in (by occupant or by the seat's user id), or end.
    std::vector<LobbySlot>::iterator seatOf(int userId);
    // Users by join time; equal times keep the server's order.
    void sortUsersByJoinTime();
    // The i-th user takes the i-th seat, as far as there are seats.
    void seatUsersInOrder();
};

}  // namespace TEV

#endif
