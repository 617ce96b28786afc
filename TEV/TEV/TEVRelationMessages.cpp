/*
 * Converts the relation messages between their fields and config mappings, and registers their
 * classes with the message factory during static initialisation. Init and CreateDataConfig of one
 * class use the same keys, so what one writes the other can read. Messages with no field or a
 * single id get both methods from macros; the others spell them out on top of the same small
 * readers. Whole relation records are left to Relation's own Init and CreateDataConfig, which the
 * table message nests under two levels of text keys.
 */
#include "TEV/TEVRelationMessages.h"

#include "TEV/TEVMultiplayerLobbySession.h"
#include "TEV/message/TEVMessageConventions.h"

#include "Kiln/Network/KilnMessageFactory.h"

#include "IwDebug.h"

namespace TEV {

using Kiln::Config;
using Kiln::ConfigMapping;

// These strings are the names used on the wire, so they must stay as the server knows them even if
// a class is renamed.
KILN_DEFINE_CLASS_NAME(AskRelationListMsg, "TEV_AskRelationListMsg");
KILN_DEFINE_CLASS_NAME(SetRelationsSeenMsg, "TEV_SetRelationsSeenMsg");
KILN_DEFINE_CLASS_NAME(FriendRequestMsg, "TEV_FriendRequestMsg");
KILN_DEFINE_CLASS_NAME(FriendRequestResponseMsg, "TEV_FriendRequestResponseMsg");
KILN_DEFINE_CLASS_NAME(FriendRemoveMsg, "TEV_FriendRemoveMsg");
KILN_DEFINE_CLASS_NAME(IgnoreUserMsg, "TEV_IgnoreUserMsg");
KILN_DEFINE_CLASS_NAME(UnignoreUserMsg, "TEV_UnignoreUserMsg");
KILN_DEFINE_CLASS_NAME(RelationsListMsg, "TEV_RelationsListMsg");
KILN_DEFINE_CLASS_NAME(IncomingFriendRequestMsg, "TEV_IncomingFriendRequestMsg");
KILN_DEFINE_CLASS_NAME(FriendRequestResponseConfirmMsg, "TEV_FriendRequestResponseConfirmMsg");
KILN_DEFINE_CLASS_NAME(FriendRemoveResponse, "TEV_FriendRemoveResponse");
KILN_DEFINE_CLASS_NAME(IgnoreUserResponseMsg, "TEV_IgnoreUserResponseMsg");
KILN_DEFINE_CLASS_NAME(UnignoreUserResponseMsg, "TEV_UnignoreUserResponseMsg");

// The header only declares the flag, so each class needs this one definition. The constant false
// is in place before any dynamic initialiser runs, so it cannot overwrite the answers stored
// below.
#define TEV_RELATION_FLAG(Class) bool Class::_registeredInMessageFactory = false

TEV_RELATION_FLAG(AskRelationListMsg);
TEV_RELATION_FLAG(SetRelationsSeenMsg);
TEV_RELATION_FLAG(RelationsListMsg);
TEV_RELATION_FLAG(FriendRequestMsg);
TEV_RELATION_FLAG(IncomingFriendRequestMsg);
TEV_RELATION_FLAG(FriendRequestResponseMsg);
TEV_RELATION_FLAG(FriendRemoveMsg);
TEV_RELATION_FLAG(FriendRemoveResponse);
TEV_RELATION_FLAG(IgnoreUserMsg);
TEV_RELATION_FLAG(IgnoreUserResponseMsg);
TEV_RELATION_FLAG(UnignoreUserMsg);
TEV_RELATION_FLAG(UnignoreUserResponseMsg);
TEV_RELATION_FLAG(FriendRequestResponseConfirmMsg);

#undef TEV_RELATION_FLAG

namespace {

// The file's classes, in their order; each flag keeps the factory's answer.
const bool kRelationMessagesRegistered = [] {
    // A new message class needs a line here besides its name and its flag. The lambda returns true
    // whatever the factory answers; look at the class's flag for the result.
    AskRelationListMsg::_registeredInMessageFactory = Msg::Register<AskRelationListMsg>();
    SetRelationsSeenMsg::_registeredInMessageFactory = Msg::Register<SetRelationsSeenMsg>();
    RelationsListMsg::_registeredInMessageFactory = Msg::Register<RelationsListMsg>();
    FriendRequestMsg::_registeredInMessageFactory = Msg::Register<FriendRequestMsg>();
    IncomingFriendRequestMsg::_registeredInMessageFactory = Msg::Register<IncomingFriendRequestMsg>();
    FriendRequestResponseMsg::_registeredInMessageFactory = Msg::Register<FriendRequestResponseMsg>();
    FriendRemoveMsg::_registeredInMessageFactory = Msg::Register<FriendRemoveMsg>();
    FriendRemoveResponse::_registeredInMessageFactory = Msg::Register<FriendRemoveResponse>();
    IgnoreUserMsg::_registeredInMessageFactory = Msg::Register<IgnoreUserMsg>();
    IgnoreUserResponseMsg::_registeredInMessageFactory = Msg::Register<IgnoreUserResponseMsg>();
    UnignoreUserMsg::_registeredInMessageFactory = Msg::Register<UnignoreUserMsg>();
    UnignoreUserResponseMsg::_registeredInMessageFactory = Msg::Register<UnignoreUserResponseMsg>();
    FriendRequestResponseConfirmMsg::_registeredInMessageFactory = Msg::Register<FriendRequestResponseConfirmMsg>();
    return true;
}();

}  // namespace

namespace {

// The body's mapping, or null; the engine's "attached" list is not part of these messages.
const ConfigMapping* body(Config* config)
{
    // Borrowed from config without a reference, so it is good only while config lives. The readers
    // below accept the null, which lets callers pass the result straight on.
    return config && config->IsMap() ? config->AsMapping() : nullptr;
}

// An absent key, or one holding a list or mapping, leaves value as it was, so the member
// initialisers in the header serve as the defaults.
void readInt(const ConfigMapping* data, const char* key, int32_t& value)
{
    if (data && data->HasScalar(key))
        value = data->GetValueAsInt(key, value);
}

void readBool(const ConfigMapping* data, const char* key, bool& value)
{
    if (data && data->HasScalar(key))
        value = data->GetValueAsBool(key, value);
}

// A record that names no user is no relation.
Ptr<Relation> readRelation(const ConfigMapping* record)
{
    // Only presence is tested: a "targetID" of 0 still makes a relation.
    if (!record || !record->HasScalar("targetID"))
        return nullptr;
    Ptr<Relation> relation = new Relation;
    relation->Init(record);
    return relation;
}

// Reads nothing and writes an empty mapping.
#define TEV_RELATION_EMPTY_BODY(Class)                \
    void Class::Init(Config*) {}                      \
    Ptr<ConfigMapping> Class::CreateDataConfig(int)   \
    {                                                 \
        return Ptr<ConfigMapping>(new ConfigMapping); \
    }

// One user id under one key.
#define TEV_RELATION_ONE_ID(Class, key, field)      \
    void Class::Init(Config* config)                \
    {                                               \
        readInt(body(config), key, field);          \
    }                                               \
    Ptr<ConfigMapping> Class::CreateDataConfig(int) \
    {                                               \
        Ptr<ConfigMapping> out(new ConfigMapping);  \
        out->Set(key, int(field));                  \
        return out;                                 \
    }

}  // namespace

// The routing is set on construction, so the derived commands need no code for it. Notices have a
// different base and get none.
RelationCommandMsg::RelationCommandMsg() : NetMessageObject(NO_SESSION_ID, false)
{
    SetRouting(2, "TevGame");
}

// The macros expand to complete function definitions, hence no semicolons. Key spelling varies
// between messages, with or without the underscore and with "ID" or "Id", and must be kept
// exactly. When the key is missing, removedUserId stays 0 but unignoredUserId stays -1.
TEV_RELATION_EMPTY_BODY(AskRelationListMsg)
TEV_RELATION_EMPTY_BODY(SetRelationsSeenMsg)
TEV_RELATION_ONE_ID(FriendRequestMsg, "_targetUserID", targetUserId)
TEV_RELATION_ONE_ID(FriendRemoveMsg, "_toRemoveUserID", toRemoveUserId)
TEV_RELATION_ONE_ID(IgnoreUserMsg, "_toIgnoreUserID", toIgnoreUserId)
TEV_RELATION_ONE_ID(UnignoreUserMsg, "_toUnignoreUserID", toUnignoreUserId)
TEV_RELATION_ONE_ID(FriendRemoveResponse, "_removedUserID", removedUserId)
TEV_RELATION_ONE_ID(UnignoreUserResponseMsg, "unignoredUserId", unignoredUserId)

void FriendRequestResponseMsg::Init(Config* config)
{
    // The two keys are read independently; on a fresh message a body without "_accept" therefore
    // counts as a refusal.
    readInt(body(config), "_requesterUserID", requesterUserId);
    readBool(body(config), "_accept", accept);
}

Ptr<ConfigMapping> FriendRequestResponseMsg::CreateDataConfig(int)
{
    Ptr<ConfigMapping> out(new ConfigMapping);
    out->Set("_requesterUserID", int(requesterUserId));
    out->Set("_accept", accept);
    return out;
}

void RelationsListMsg::Init(Config* config)
{
    // Cleared before the body is checked, so a missing or malformed body gives an empty table, not
    // the previous one.
    relations.clear();
    const ConfigMapping* data = body(config);
    if (!data)
        return;
    for (const auto& [typeKey, users] : data->GetNodes()) {
        int32_t type = 0;
        // A bad type key drops the whole group under it, while a bad user entry further down drops
        // just that user.
        if (!MultiplayerSession::ParseReservationKey(typeKey, type) || !users || !users->IsMap()) {
            S3E_TRACE("TEV", "RelationsListMsg: relation type \"%s\" is not a number with a mapping and is skipped",
                      typeKey.c_str());
            continue;
        }
        // The type exists in the table even when it lists nobody.
        RelationsByUser& filed = relations[Relation::Type(type)];
        for (const auto& [userKey, record] : users->AsMapping()->GetNodes()) {
            int32_t userId = 0;
            if (!MultiplayerSession::ParseReservationKey(userKey, userId) || !record || !record->IsMap()) {
                S3E_TRACE("TEV",
                          "RelationsListMsg: user \"%s\" of type %d is not a user id with a record and is skipped",
                          userKey.c_str(), int(type));
                continue;
            }
            // The keys supply id and type first, then the record may override them. Under "1" and
            // "42", a record with neither key becomes a Friend with id 42; one with "type" 2
            // becomes Requested but stays filed under Friend.
            Ptr<Relation> relation = new Relation(userId, Relation::Type(type));
            relation->Init(record->AsMapping());
            filed[userId] = relation;
        }
    }
}

Ptr<ConfigMapping> RelationsListMsg::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out(new ConfigMapping);
    // The keys written are the table's, not the relation's own fields. The maps put them in
    // numeric order, so type -1 precedes 0. A type without users is still written, as an empty
    // mapping, and so survives a round trip; null relations are left out.
    for (const auto& [type, users] : relations) {
        Ptr<ConfigMapping> filed(new ConfigMapping);
        for (const auto& [userId, relation] : users)
            if (relation)
                filed->Add(Kiln::String::Format("%d", int(userId)).c_str(), relation->CreateDataConfig(version).Get());
        out->Add(Kiln::String::Format("%d", int(type)).c_str(), filed.Get());
    }
    return out;
}

void IncomingFriendRequestMsg::Init(Config* config)
{
    relation = readRelation(body(config));
}

Ptr<ConfigMapping> IncomingFriendRequestMsg::CreateDataConfig(int version)
{
    // Without a relation a default record goes out: "targetID" 0, "lastUpdate" 0, "type" -13,
    // "seen" false. As it has a "targetID", reading it back gives a relation for user 0, not null.
    return relation ? relation->CreateDataConfig(version) : Relation().CreateDataConfig(version);
}

void FriendRequestResponseConfirmMsg::Init(Config* config)
{
    const ConfigMapping* data = body(config);
    readInt(data, "_senderUserID", senderUserId);
    readInt(data, "_targetUserID", targetUserId);
    readBool(data, "_accept", accept);
    // Without a "_relation" mapping the held relation stays; a mapping lacking "targetID" sets it
    // to null.
    if (data) {
        Ptr<Config> record = data->GetValue("_relation");
        if (record && record->IsMap())
            relation = readRelation(record->AsMapping());
    }
}

Ptr<ConfigMapping> FriendRequestResponseConfirmMsg::CreateDataConfig(int version)
{
    Ptr<ConfigMapping> out(new ConfigMapping);
    out->Set("_senderUserID", int(senderUserId));
    out->Set("_targetUserID", int(targetUserId));
    out->Set("_accept", accept);
    // The key is omitted rather than written empty, so a fresh message reading this body also ends
    // up with no relation.
    if (relation)
        out->Add("_relation", relation->CreateDataConfig(version).Get());
    return out;
}

void IgnoreUserResponseMsg::Init(Config* config)
{
    const ConfigMapping* data = body(config);
    // Unlike "relation" below, a missing id keeps its current value, -1 on a fresh message.
    readInt(data, "ignoredUserId", ignoredUserId);
    // A body without it gives 0; no body leaves the default.
    if (data)
        relation = data->GetValueAsInt("relation", 0);
}

Ptr<ConfigMapping> IgnoreUserResponseMsg::CreateDataConfig(int)
{
    // Both keys are always written, so an untouched message sends -1 and -13, and the reader gets
    // -13 back instead of the 0 used for a missing key.
    Ptr<ConfigMapping> out(new ConfigMapping);
    out->Set("ignoredUserId", int(ignoredUserId));
    out->Set("relation", int(relation));
    return out;
}

}  // namespace TEV
