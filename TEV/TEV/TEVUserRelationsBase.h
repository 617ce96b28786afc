// The player's relations with other users of the game server ("UserRelations"): friends,
// the requests the player sent and received, rejected requests, former friends and the
// ignore list, as one table that follows the server's answers. Commands go to the server
// and change nothing here until it confirms them; only a sent friend request is recorded at
// once. Views listen for the data events below.
#ifndef TEV_USER_RELATIONS_BASE_H
#define TEV_USER_RELATIONS_BASE_H

#include "TEV/TEVRelation.h"

#include "Kiln/KilnDataEvent.h"
#include "Kiln/Network/KilnNetMessagesDataProvider.h"

#include <cstdint>

namespace Kiln {
class NetMessageObject;
}

namespace TEV {

class FriendRemoveResponse;
class FriendRequestResponseConfirmMsg;
class IgnoreUserResponseMsg;
class IncomingFriendRequestMsg;
class LobbyUserUpdate;
class RelationsListMsg;
class UnignoreUserResponseMsg;

// The whole table: a list arrived, a listener registered, or the table was dropped. The
// table is the provider's own, valid while the provider lives.
class RelationsMapDE : public Kiln::DataEvent {
public:
    explicit RelationsMapDE(const RelationsTable* relations) : relations(relations) {}
    KILN_CLASS_NAME(Kiln::DataEvent)
    const RelationsTable* relations;
};

// The events about one relation.
class RelationDE : public Kiln::DataEvent {
public:
    explicit RelationDE(Ptr<Relation> relation) : relation(relation) {}
    KILN_CLASS_NAME(Kiln::DataEvent)
    Ptr<Relation> relation;
};

// The account data or the ignore state of a relation changed.
class RelationStatusChangeDE : public RelationDE {
public:
    using RelationDE::RelationDE;
    KILN_CLASS_NAME(RelationDE)
};

class NewRequestForMeDE : public RelationDE {
public:
    using RelationDE::RelationDE;
    KILN_CLASS_NAME(RelationDE)
};

class MyRequestAcceptedDE : public RelationDE {
public:
    using RelationDE::RelationDE;
    KILN_CLASS_NAME(RelationDE)
};

class MyRequestDeclinedDE : public RelationDE {
public:
    using RelationDE::RelationDE;
    KILN_CLASS_NAME(RelationDE)
};

// The server took the player's answer to another user's request.
class RequestAnswerACKDE : public RelationDE {
public:
    RequestAnswerACKDE(Ptr<Relation> relation, bool accepted) : RelationDE(relation), accepted(accepted) {}
    KILN_CLASS_NAME(RelationDE)
    bool accepted;
};

class FriendshipRemovedDE : public RelationDE {
public:
    using RelationDE::RelationDE;
    KILN_CLASS_NAME(RelationDE)
};

class UserIgnoredDE : public Kiln::DataEvent {
public:
    UserIgnoredDE(int32_t userId, int32_t relation) : userId(userId), relation(relation) {}
    KILN_CLASS_NAME(Kiln::DataEvent)
    int32_t userId;
    int32_t relation;  // the server's value, passed on as it came
};

class UserUnignoredDE : public Kiln::DataEvent {
public:
    explicit UserUnignoredDE(int32_t userId) : userId(userId) {}
    KILN_CLASS_NAME(Kiln::DataEvent)
    int32_t userId;
};

class UserRelations : public Kiln::NetMessagesDataProvider {
public:
    KILN_CLASS_NAME(Kiln::NetMessagesDataProvider)

    UserRelations();
    ~UserRelations() override;

    // The table, to that listener alone, once any type exists.
    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener> listener) override;
    void RegisterMessages(Kiln::NetMessages& messages) override;
    // Empties the table and asks the server for it anew.
    void ChangeOnlineAccount(Ptr<Kiln::OnlineAccount> account) override;
    // Another account than this provider's: the table is dropped. The kept account stays.
    void OnlineAccountRemoved(Ptr<Kiln::OnlineAccount> account) override;
    // Always false: the lobby still gets the user updates.
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;

    // False for a friend, a user already asked, a user who asked the player or an ignored
    // user; nothing is sent to them.
    virtual bool CanSendFriendRequest(int userId);
    // The table as a RelationsMapDE: to that listener, or to all for null.
    virtual void UpdateRelations(Kiln::DataListener* listener);

    // Commands; each goes to the server and waits for its answer.
    void AskRelationsList(int unused = 0);
    // Only while connected; not sent later.
    void SetRelationsSeen();
    // Recorded as Requested at once, without an event.
    void SendFriendRequest(int userId);
    void AcceptRequest(int userId) { SendFriendRequestResponse(userId, true); }
    void RejectRequest(int userId) { SendFriendRequestResponse(userId, false); }
    void RemoveFriend(int userId) { SendRemoveRelation(userId); }
    void IgnoreUser(int userId) { SendIgnoreUser(GetOnlineUserID(), userId); }
    void UnignoreUser(int userId) { SendUnignoreUser(GetOnlineUserID(), userId); }
    void SendFriendRequestResponse(int userId, bool accept);
    void SendRemoveRelation(int userId);
    void SendIgnoreUser(int ownUserId, int userId);
    void SendUnignoreUser(int ownUserId, int userId);

    // The user's relation under the lowest type that has one; null when none.
    Ptr<Relation> GetRelation(int userId) const;
    Ptr<Relation> GetRelation(Relation::Type type, int userId) const;
    bool IsRelatoin(int userId) const { return GetRelation(userId) != nullptr; }
    bool IsFriend(int userId) const { return IsOfType(userId, Relation::Friend); }
    bool IsRequested(int userId) const { return IsOfType(userId, Relation::Requested); }
    bool IsRequestForMe(int userId) const { return IsOfType(userId, Relation::RequestForMe); }
    bool IsIgnored(int userId) const { return IsOfType(userId, Relation::Ignored); }
    // The users of one type; the first form adds the type when missing, the second answers
    // an empty list for it.
    RelationsByUser& GetRelationList(Relation::Type type) { return relations[type]; }
    const RelationsByUser& GetRelationList(Relation::Type type) const;
    const RelationsTable& GetRelations() const { return relations; }

    void ProcessRelationListMessage(const RelationsListMsg& message);
    void ProcessIncomingFriendRequest(const IncomingFriendRequestMsg& message);
    void ProcessConfirmedFriendRequest(const FriendRequestResponseConfirmMsg& message);
    void ProcessFriendRemove(const FriendRemoveResponse& message);
    void ProcessIgnoreUserResponse(const IgnoreUserResponseMsg& message);
    void ProcessUnignoreUserResponse(const UnignoreUserResponseMsg& message);
    void InvokeRelationStatusChange(Relation* relation);

private:
    bool IsOfType(int userId, Relation::Type type) const;
    // The user's first relation, taken out of the type it is filed under; null when none.
    Ptr<Relation> TakeRelation(int userId);
    // Filed under the given type, which it takes.
    void File(const Ptr<Relation>& relation, Relation::Type type, int userId);
    void ProcessLobbyUserUpdate(const LobbyUserUpdate& update);
    void Send(Kiln::NetMessageObject& message);

    RelationsTable relations;
};

}  // namespace TEV

#endif
