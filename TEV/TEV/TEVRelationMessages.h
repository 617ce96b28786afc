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
    static const bool registered;

// A command to the "TevGame" service.
class RelationCommandMsg : public Kiln::NetMessageObject {
public:
    RelationCommandMsg();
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
    int32_t targetUserId = -1;
};

// "TEV_FriendRequestResponseMsg": "_requesterUserID", "_accept".
class FriendRequestResponseMsg : public RelationCommandMsg {
public:
    TEV_RELATION_MESSAGE()
    int32_t requesterUserId = -1;
    bool accept = false;
};

// "TEV_FriendRemoveMsg": "_toRemoveUserID".
class FriendRemoveMsg : public RelationCommandMsg {
public:
    TEV_RELATION_MESSAGE()
    int32_t toRemoveUserId = -1;
};

// "TEV_IgnoreUserMsg": "_toIgnoreUserID".
class IgnoreUserMsg : public RelationCommandMsg {
public:
    TEV_RELATION_MESSAGE()
    int32_t toIgnoreUserId = -1;
};

// "TEV_UnignoreUserMsg": "_toUnignoreUserID".
class UnignoreUserMsg : public RelationCommandMsg {
public:
    TEV_RELATION_MESSAGE()
    int32_t toUnignoreUserId = -1;
};

// "TEV_RelationsListMsg": relation type (as text) → user id (as text) → relation record.
// An entry whose type or user id is not a number, or whose record is not a mapping, is
// skipped with a trace line. A record's own keys overwrite what the table's keys gave it.
class RelationsListMsg : public Kiln::NetMessageObject {
public:
    TEV_RELATION_MESSAGE()
    RelationsTable relations;
};

// "TEV_IncomingFriendRequestMsg": one relation record; none when the body is not a record
// with "targetID".
class IncomingFriendRequestMsg : public Kiln::NetMessageObject {
public:
    TEV_RELATION_MESSAGE()
    Ptr<Relation> relation;
};

// "TEV_FriendRequestResponseConfirmMsg": the sender of a request, the user who answered it,
// the answer, and optionally the relation record ("_relation", taken only with "targetID").
class FriendRequestResponseConfirmMsg : public Kiln::NetMessageObject {
public:
    TEV_RELATION_MESSAGE()
    int32_t senderUserId = -1;
    int32_t targetUserId = -1;
    bool accept = false;
    Ptr<Relation> relation;
};

// "TEV_FriendRemoveResponse": "_removedUserID".
class FriendRemoveResponse : public Kiln::NetMessageObject {
public:
    TEV_RELATION_MESSAGE()
    int32_t removedUserId = -1;
};

// "TEV_IgnoreUserResponseMsg": "ignoredUserId", "relation" (default 0, passed on as it is).
class IgnoreUserResponseMsg : public Kiln::NetMessageObject {
public:
    TEV_RELATION_MESSAGE()
    int32_t ignoredUserId = -1;
    int32_t relation = 0;
};

// "TEV_UnignoreUserResponseMsg": "unignoredUserId".
class UnignoreUserResponseMsg : public Kiln::NetMessageObject {
public:
    TEV_RELATION_MESSAGE()
    int32_t unignoredUserId = -1;
};

#undef TEV_RELATION_MESSAGE

}  // namespace TEV

#endif
