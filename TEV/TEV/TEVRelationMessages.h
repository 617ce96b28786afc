// The wire messages of friends, friend requests and the ignore list. The player's commands
// go to the server's "TevGame" service; the server answers each with a confirmation, sends
// the whole relations table on request and pushes other users' requests.
#ifndef TEV_RELATION_MESSAGES_H
#define TEV_RELATION_MESSAGES_H

#include "TEV/TEVRelation.h"

#include "Kiln/Network/KilnNetMessageObject.h"

#include <cstdint>

namespace TEV {

// The common part of every relation message: its wire name, its reader and writer, and its
// registration with the message factory.
#define TEV_RELATION_MESSAGE()                                       \
    KILN_CLASS_NAME(Kiln::NetMessageObject)                          \
    void Init(Kiln::Config* config) override;                        \
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override; \
    static bool _registeredInMessageFactory;

// A command to the "TevGame" service.
class RelationCommandMsg : public Kiln::NetMessageObject {
public:
    RelationCommandMsg();
};

// A list, notice or confirmation from the server.
class RelationNoticeMsg : public Kiln::NetMessageObject {
public:
    RelationNoticeMsg() : NetMessageObject(NO_SESSION_ID, false) {}
};

// "TEV_AskRelationListMsg": empty.
class AskRelationListMsg : public RelationCommandMsg {
public:
    TEV_RELATION_MESSAGE()
};

// "TEV_SetRelationsSeenMsg": empty.
class SetRelationsSeenMsg : public RelationCommandMsg {
public:
    TEV_RELATION_MESSAGE()
};

// "TEV_FriendRequestMsg": "_targetUserID".
class FriendRequestMsg : public RelationCommandMsg {
public:
    TEV_RELATION_MESSAGE()
    int32_t targetUserId = 0;
};

// "TEV_FriendRequestResponseMsg": "_requesterUserID", "_accept".
class FriendRequestResponseMsg : public RelationCommandMsg {
public:
    TEV_RELATION_MESSAGE()
    int32_t requesterUserId = 0;
    bool accept = false;
};

// "TEV_FriendRemoveMsg": "_toRemoveUserID".
class FriendRemoveMsg : public RelationCommandMsg {
public:
    TEV_RELATION_MESSAGE()
    int32_t toRemoveUserId = 0;
};

// "TEV_IgnoreUserMsg": "_toIgnoreUserID".
class IgnoreUserMsg : public RelationCommandMsg {
public:
    TEV_RELATION_MESSAGE()
    int32_t toIgnoreUserId = 0;
};

// "TEV_UnignoreUserMsg": "_toUnignoreUserID".
class UnignoreUserMsg : public RelationCommandMsg {
public:
    TEV_RELATION_MESSAGE()
    int32_t toUnignoreUserId = 0;
};

// "TEV_RelationsListMsg": relation type (as text) → user id (as text) → relation record.
// Each body replaces the whole table. An entry whose type or user id is not a number, or
// whose record is not a mapping, is skipped with a trace line. The table is keyed by the
// body's keys; a record's own keys fill the relation's fields.
class RelationsListMsg : public RelationNoticeMsg {
public:
    TEV_RELATION_MESSAGE()
    // A copy of both levels; the relations are shared.
    void SetRelations(const RelationsTable& table) { relations = table; }
    RelationsTable relations;
};

// "TEV_IncomingFriendRequestMsg": one relation record; none when the body is not a record
// with "targetID".
class IncomingFriendRequestMsg : public RelationNoticeMsg {
public:
    TEV_RELATION_MESSAGE()
    Ptr<Relation> relation;
};

// "TEV_FriendRequestResponseConfirmMsg": the sender of a request, the user who answered it,
// the answer, and optionally the relation record ("_relation", taken only with "targetID").
class FriendRequestResponseConfirmMsg : public RelationNoticeMsg {
public:
    TEV_RELATION_MESSAGE()
    int32_t senderUserId = 0;
    int32_t targetUserId = 0;
    bool accept = false;
    Ptr<Relation> relation;
};

// "TEV_FriendRemoveResponse": "_removedUserID".
class FriendRemoveResponse : public RelationNoticeMsg {
public:
    TEV_RELATION_MESSAGE()
    int32_t removedUserId = 0;
};

// "TEV_IgnoreUserResponseMsg": "ignoredUserId" (-1: none), "relation" (a type passed on as
// it is; 0 when the body lacks it).
class IgnoreUserResponseMsg : public RelationNoticeMsg {
public:
    TEV_RELATION_MESSAGE()
    int32_t ignoredUserId = -1;
    int32_t relation = Relation::Unset;
};

// "TEV_UnignoreUserResponseMsg": "unignoredUserId".
class UnignoreUserResponseMsg : public RelationNoticeMsg {
public:
    TEV_RELATION_MESSAGE()
    int32_t unignoredUserId = -1;
};

#undef TEV_RELATION_MESSAGE

}  // namespace TEV

#endif
