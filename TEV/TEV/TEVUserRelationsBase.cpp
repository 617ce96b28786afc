/*
 * Keeps one table of relations, filed by type and then by user id, and moves entries between types
 * as the server's answers arrive. Commands build a message and pass it to Send; answers come back
 * through ProcessNetMessage, which hands each to the handler of its kind. A handler that moves an
 * entry takes it out of its old type, files it under the new one and only then invokes the
 * listeners, so they read a table that is already up to date. File does not clear the old place,
 * so the removal has to come first.
 */
#include "TEV/TEVUserRelationsBase.h"

#include "TEV/TEVLobbyMessages.h"
#include "TEV/TEVRelationMessages.h"
#include "TEV/TEVUsersData.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnNetClient.h"

#include "IwDebug.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(RelationsMapDE, "RelationsMapDE");
KILN_DEFINE_CLASS_NAME(RelationDE, "RelationDE");
KILN_DEFINE_CLASS_NAME(RelationStatusChangeDE, "RelationStatusChangeDE");
KILN_DEFINE_CLASS_NAME(NewRequestForMeDE, "NewRequestForMeDE");
KILN_DEFINE_CLASS_NAME(MyRequestAcceptedDE, "MyRequestAcceptedDE");
KILN_DEFINE_CLASS_NAME(MyRequestDeclinedDE, "MyRequestDeclinedDE");
KILN_DEFINE_CLASS_NAME(RequestAnswerACKDE, "RequestAnswerACKDE");
KILN_DEFINE_CLASS_NAME(FriendshipRemovedDE, "FriendshipRemovedDE");
KILN_DEFINE_CLASS_NAME(UserIgnoredDE, "UserIgnoredDE");
KILN_DEFINE_CLASS_NAME(UserUnignoredDE, "UserUnignoredDE");
KILN_DEFINE_CLASS_NAME(UserRelations, "UserRelations");

UserRelations::UserRelations() = default;

UserRelations::~UserRelations() = default;

void UserRelations::OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener> listener)
{
    // The test is for types, not users: a type whose users were all erased still counts, so the
    // listener may get a table of empty lists.
    if (!relations.empty() && listener.Get())
        UpdateRelations(listener.Get());
}

void UserRelations::RegisterMessages(Kiln::NetMessages& messages)
{
    // The six lobby updates are listed one by one, while ProcessNetMessage catches them together
    // as LobbyUserUpdate. A new kind of update needs its name here and a branch in
    // ProcessLobbyUserUpdate.
    const char* const names[] = {RelationsListMsg::CLASS_NAME,
                                 IncomingFriendRequestMsg::CLASS_NAME,
                                 FriendRequestResponseConfirmMsg::CLASS_NAME,
                                 FriendRemoveResponse::CLASS_NAME,
                                 LobbyUserStatusUpdate::CLASS_NAME,
                                 LobbyUserRankUpdate::CLASS_NAME,
                                 LobbyUserAvatarUpdate::CLASS_NAME,
                                 LobbyUserLoginUpdate::CLASS_NAME,
                                 LobbyUserColorUpdate::CLASS_NAME,
                                 LobbyUserSexUpdate::CLASS_NAME,
                                 IgnoreUserResponseMsg::CLASS_NAME,
                                 UnignoreUserResponseMsg::CLASS_NAME};
    for (const char* name : names)
        messages.RegisterListener(Kiln::String(name), this, Kiln::NetMessages::PRIORITY_HIGH);
}

void UserRelations::ChangeOnlineAccount(Ptr<Kiln::OnlineAccount> account)
{
    NetMessagesDataProvider::ChangeOnlineAccount(account);
    // The table is emptied without an event; listeners hear of it when the server's list arrives.
    // For a null account no list is asked for.
    relations.clear();
    if (account)
        AskRelationsList(0);
}

void UserRelations::OnlineAccountRemoved(Ptr<Kiln::OnlineAccount> account)
{
    if (account.Get() == onlineAccount.Get())
        return;
    relations.clear();
    UpdateRelations(nullptr);
}

bool UserRelations::ProcessNetMessage(const Kiln::NetMessage& message)
{
    if (message.Is(RelationsListMsg::CLASS_NAME))
        ProcessRelationListMessage(static_cast<const RelationsListMsg&>(message));
    else if (message.Is(IncomingFriendRequestMsg::CLASS_NAME))
        ProcessIncomingFriendRequest(static_cast<const IncomingFriendRequestMsg&>(message));
    else if (message.Is(FriendRequestResponseConfirmMsg::CLASS_NAME))
        ProcessConfirmedFriendRequest(static_cast<const FriendRequestResponseConfirmMsg&>(message));
    else if (message.Is(FriendRemoveResponse::CLASS_NAME))
        ProcessFriendRemove(static_cast<const FriendRemoveResponse&>(message));
    else if (message.Is(IgnoreUserResponseMsg::CLASS_NAME))
        ProcessIgnoreUserResponse(static_cast<const IgnoreUserResponseMsg&>(message));
    else if (message.Is(UnignoreUserResponseMsg::CLASS_NAME))
        ProcessUnignoreUserResponse(static_cast<const UnignoreUserResponseMsg&>(message));
    else if (message.Is(LobbyUserUpdate::CLASS_NAME))
        ProcessLobbyUserUpdate(static_cast<const LobbyUserUpdate&>(message));
    return false;
}

bool UserRelations::CanSendFriendRequest(int userId)
{
    // Removed and Rejected entries stay in the table as records, so finding an entry does not by
    // itself bar a new request.
    const Ptr<Relation> relation = GetRelation(userId);
    return !relation || relation->type == Relation::Removed || relation->type == Relation::Rejected;
}

void UserRelations::UpdateRelations(Kiln::DataListener* listener)
{
    // The event points at the live table, not at a snapshot, so a listener that keeps the pointer
    // sees later changes too.
    Ptr<RelationsMapDE> event = new RelationsMapDE(&relations);
    if (listener)
        InvokeListener(listener, event.Get());
    else
        InvokeListeners(event.Get());
}

void UserRelations::Send(Kiln::NetMessageObject& message)
{
    // Without a game the message is dropped silently; SendFriendRequest still records its entry in
    // that case.
    if (game)
        game->SendMessageObject(message, nullptr, false);
}

void UserRelations::AskRelationsList(int)
{
    AskRelationListMsg message;
    Send(message);
}

void UserRelations::SetRelationsSeen()
{
    // The other commands leave out this connection check and rely on Send alone.
    Kiln::NetClient* client = game ? game->GetNetClient() : nullptr;
    if (!client || !client->IsConnected())
        return;
    SetRelationsSeenMsg message;
    Send(message);
}

void UserRelations::SendFriendRequest(int userId)
{
    if (!CanSendFriendRequest(userId))
        return;
    FriendRequestMsg message;
    message.targetUserId = userId;
    Send(message);
    // An old Removed or Rejected entry is taken out and reused, so the user is not left under two
    // types and the relation keeps its account. A former friend, for example, moves from Removed
    // to Requested as the same object.
    Ptr<Relation> relation = TakeRelation(userId);
    if (!relation)
        relation = new Relation(userId, Relation::Requested);
    File(relation, Relation::Requested, userId);
}

void UserRelations::SendFriendRequestResponse(int userId, bool accept)
{
    // The entry stays under RequestForMe for now, because ProcessConfirmedFriendRequest looks for
    // it there when the server confirms the answer.
    FriendRequestResponseMsg message;
    message.requesterUserId = userId;
    message.accept = accept;
    Send(message);
}

void UserRelations::SendRemoveRelation(int userId)
{
    FriendRemoveMsg message;
    message.toRemoveUserId = userId;
    Send(message);
}

void UserRelations::SendIgnoreUser(int, int userId)
{
    // The first argument, the player's own id, does not go into the message.
    IgnoreUserMsg message;
    message.toIgnoreUserId = userId;
    Send(message);
}

void UserRelations::SendUnignoreUser(int, int userId)
{
    UnignoreUserMsg message;
    message.toUnignoreUserId = userId;
    Send(message);
}

Ptr<Relation> UserRelations::GetRelation(int userId) const
{
    // Types are walked in table order and an entry with a null pointer is passed over, so a later
    // type can still answer.
    for (const auto& [type, users] : relations) {
        const auto it = users.find(userId);
        if (it != users.end() && it->second)
            return it->second;
    }
    return nullptr;
}

Ptr<Relation> UserRelations::GetRelation(Relation::Type type, int userId) const
{
    const auto filed = relations.find(type);
    if (filed == relations.end())
        return nullptr;
    const auto it = filed->second.find(userId);
    return it == filed->second.end() ? nullptr : it->second;
}

const RelationsByUser& UserRelations::GetRelationList(Relation::Type type) const
{
    // A shared empty list that outlives the call, so a missing type gives a valid reference
    // without being added to the table.
    static const RelationsByUser kEmpty;
    const auto filed = relations.find(type);
    return filed == relations.end() ? kEmpty : filed->second;
}

bool UserRelations::IsOfType(int userId, Relation::Type type) const
{
    // Only the first entry found counts: a user filed under two types is of the first one alone.
    const Ptr<Relation> relation = GetRelation(userId);
    return relation && relation->type == type;
}

Ptr<Relation> UserRelations::TakeRelation(int userId)
{
    for (auto& [type, users] : relations) {
        const auto it = users.find(userId);
        if (it != users.end() && it->second) {
            // The copy keeps the object alive when its entry is erased, and returning at once
            // means the erased iterator is not used again.
            Ptr<Relation> relation = it->second;
            users.erase(it);
            return relation;
        }
    }
    return nullptr;
}

void UserRelations::File(const Ptr<Relation>& relation, Relation::Type type, int userId)
{
    // The field and the key must agree: IsOfType and CanSendFriendRequest read the field, while
    // lookups by type go by the key. The relation must not be null, and an entry this user already
    // has under the type is replaced.
    relation->type = type;
    relations[type][userId] = relation;
}

void UserRelations::InvokeRelationStatusChange(Relation* relation)
{
    Ptr<RelationStatusChangeDE> event = new RelationStatusChangeDE(Ptr<Relation>(relation));
    InvokeListeners(event.Get());
}

void UserRelations::ProcessRelationListMessage(const RelationsListMsg& message)
{
    // Skips copying the table onto itself. Otherwise the server's list replaces everything,
    // including a locally recorded request that the list does not contain.
    if (&message.relations != &relations)
        relations = message.relations;
    UpdateRelations(nullptr);
}

void UserRelations::ProcessIncomingFriendRequest(const IncomingFriendRequestMsg& message)
{
    const Ptr<Relation> relation = message.relation;
    if (!relation) {
        S3E_TRACE("TEV", "UserRelations: a friend request without a user record is dropped");
        return;
    }
    // Filed under the type the record itself carries, so the field and the key already agree.
    relations[relation->type][relation->targetId] = relation;
    Ptr<NewRequestForMeDE> event = new NewRequestForMeDE(relation);
    InvokeListeners(event.Get());
}

void UserRelations::ProcessConfirmedFriendRequest(const FriendRequestResponseConfirmMsg& message)
{
    // The sender is the user who made the request. With the player as user 7, sender 7 and target
    // 9 mean that user 9 answered the player; sender 9 means the server confirmed the player's
    // answer to user 9.
    if (message.senderUserId == GetOnlineUserID()) {
        // The player's own request was answered.
        const int target = message.targetUserId;
        // The entry already in the table is preferred, so holders of that object see the change;
        // the message's own record serves only when there is none.
        Ptr<Relation> relation = GetRelation(Relation::Requested, target);
        if (relation) {
            // Without a record the entry keeps the account it has.
            if (message.relation)
                relation->onlineAccount = message.relation->onlineAccount;
        } else {
            relation = message.relation;
        }
        if (!relation) {
            S3E_TRACE("TEV", "UserRelations: the answer of user %d to a request nobody knows of is dropped", target);
            return;
        }
        if (message.accept) {
            // The local pointer keeps the object alive through the erase. For a record that came
            // with the message there is nothing to erase.
            GetRelationList(Relation::Requested).erase(target);
            File(relation, Relation::Friend, target);
            Ptr<MyRequestAcceptedDE> event = new MyRequestAcceptedDE(relation);
            InvokeListeners(event.Get());
        } else {
            // A declined request stays filed as Requested, so this entry still counts as a pending
            // one for CanSendFriendRequest.
            File(relation, Relation::Requested, target);
            Ptr<MyRequestDeclinedDE> event = new MyRequestDeclinedDE(relation);
            InvokeListeners(event.Get());
        }
        return;
    }
    // The server took the player's answer to the sender's request.
    const int sender = message.senderUserId;
    Ptr<Relation> relation = GetRelation(Relation::RequestForMe, sender);
    if (!relation)
        return;
    GetRelationList(Relation::RequestForMe).erase(sender);
    // A refused request is kept as Rejected, a type that CanSendFriendRequest lets through, so the
    // player may ask that user later.
    File(relation, message.accept ? Relation::Friend : Relation::Rejected, sender);
    Ptr<RequestAnswerACKDE> event = new RequestAnswerACKDE(relation, message.accept);
    InvokeListeners(event.Get());
}

void UserRelations::ProcessFriendRemove(const FriendRemoveResponse& message)
{
    const int userId = message.removedUserId;
    Ptr<Relation> relation = GetRelation(Relation::Friend, userId);
    if (relation) {
        GetRelationList(Relation::Friend).erase(userId);
        // The former friend is kept as Removed instead of being dropped, so the account data
        // remains at hand and a new request can reuse the entry.
        File(relation, Relation::Removed, userId);
    } else {
        // Ignoring a friend ends the friendship too; this answer follows the ignore answer.
        relation = GetRelation(Relation::Ignored, userId);
        // An entry under Ignored stays where it is and only the event goes out; a user under
        // neither type gives no event.
        if (!relation)
            return;
    }
    Ptr<FriendshipRemovedDE> event = new FriendshipRemovedDE(relation);
    InvokeListeners(event.Get());
}

void UserRelations::ProcessIgnoreUserResponse(const IgnoreUserResponseMsg& message)
{
    const int userId = message.ignoredUserId;
    if (userId == -1)
        return;
    // Taking the entry from whatever type it has also ends a friendship or an open request. A
    // repeated answer finds the entry under Ignored, files it there again and sends both events
    // once more.
    Ptr<Relation> relation = TakeRelation(userId);
    if (!relation) {
        relation = new Relation(userId, Relation::Ignored);
        // Only a relation made here needs the lookup; one taken from the table keeps its own
        // account.
        if (UsersData* users = GetUsersData())
            relation->onlineAccount = users->GetOnlineUser(userId);
    }
    relation->seen = true;
    File(relation, Relation::Ignored, userId);
    // Two events go out: this one carries the relation, the next only the user id and the server's
    // value.
    InvokeRelationStatusChange(relation.Get());
    Ptr<UserIgnoredDE> event = new UserIgnoredDE(userId, message.relation);
    InvokeListeners(event.Get());
}

void UserRelations::ProcessUnignoreUserResponse(const UnignoreUserResponseMsg& message)
{
    const int userId = message.unignoredUserId;
    if (userId == -1)
        return;
    Ptr<Relation> relation = GetRelation(Relation::Ignored, userId);
    if (!relation)
        return;
    GetRelationList(Relation::Ignored).erase(userId);
    // The entry goes to Removed whatever it was before the user was ignored, so a former friend
    // has to be asked anew.
    File(relation, Relation::Removed, userId);
    InvokeRelationStatusChange(relation.Get());
    Ptr<UserUnignoredDE> event = new UserUnignoredDE(userId);
    InvokeListeners(event.Get());
}

void UserRelations::ProcessLobbyUserUpdate(const LobbyUserUpdate& update)
{
    const Ptr<Relation> relation = GetRelation(update.userId);
    if (!relation)
        return;
    // A relation without an account has nothing to update, yet the status event at the end still
    // goes out.
    if (Kiln::OnlineAccount* account = relation->onlineAccount.Get()) {
        if (update.Is(LobbyUserStatusUpdate::CLASS_NAME)) {
            // Any state the client does not know reads as offline.
            const int state = static_cast<const LobbyUserStatusUpdate&>(update).state;
            // The range test counts on IN_LOBBY being the lowest state and OFFLINE the highest; a
            // state added outside them would read as offline.
            account->onlineState = state >= Kiln::KilnOnlineState::IN_LOBBY && state <= Kiln::KilnOnlineState::OFFLINE
                                       ? Kiln::KilnOnlineState::OnlineState(state)
                                       : Kiln::KilnOnlineState::OFFLINE;
        } else if (update.Is(LobbyUserRankUpdate::CLASS_NAME)) {
            // Rank and avatar are written straight to the fields, so OnDataUpdate is called by
            // hand; the branches below use setters.
            account->rank = static_cast<const LobbyUserRankUpdate&>(update).rank;
            account->OnDataUpdate();
        } else if (update.Is(LobbyUserAvatarUpdate::CLASS_NAME)) {
            account->avatar = static_cast<const LobbyUserAvatarUpdate&>(update).avatar;
            account->OnDataUpdate();
        } else if (update.Is(LobbyUserColorUpdate::CLASS_NAME)) {
            account->SetColor(Kiln::Color(static_cast<const LobbyUserColorUpdate&>(update).color));
        } else if (update.Is(LobbyUserSexUpdate::CLASS_NAME)) {
            account->SetGender(Kiln::Utils::GetStrAsGender(static_cast<const LobbyUserSexUpdate&>(update).sex));
        } else if (update.Is(LobbyUserLoginUpdate::CLASS_NAME)) {
            account->SetLogin(static_cast<const LobbyUserLoginUpdate&>(update).login);
        }
    }
    InvokeRelationStatusChange(relation.Get());
}

}  // namespace TEV
