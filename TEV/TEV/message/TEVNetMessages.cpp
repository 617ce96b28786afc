/*
 * Turns the session, achievement, user time, notification, rating and push token messages into
 * config bodies and back. Static initialisation registers each class with the message factory
 * under its wire name. Init then fills the fields from a body and CreateDataConfig builds a new
 * mapping from them, so the key strings in the two must stay the same. The classes differ in what
 * a missing key does: many keep the field's value, some reset it, and the id maps and token id
 * sets add to what is held.
 */
#include "TEV/message/TEVNetMessages.h"

#include "TEV/message/TEVMessageConventions.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnMessageFactory.h"

#include <utility>

namespace TEV {

// These strings, not the C++ names, are what the factory knows a class by. Three classes ending in
// Msg (the progress increase and both claim messages) are registered with names ending in Message,
// so a name cannot be derived from its class.
KILN_DEFINE_CLASS_NAME(PuppetMasterMsg, "TEV_PuppetMasterMsg");
KILN_DEFINE_CLASS_NAME(RequestChangedAchievements, "TEV_RequestChangedAchievements");
KILN_DEFINE_CLASS_NAME(SynchronizeAchievementsMsg, "TEV_SynchronizeAchievementsMsg");
KILN_DEFINE_CLASS_NAME(AchievementProgressMsg, "TEV_AchievementProgressMsg");
KILN_DEFINE_CLASS_NAME(AchievementProgressBulkMsg, "TEV_AchievementProgressBulkMsg");
KILN_DEFINE_CLASS_NAME(AchievementProgressIncreaseMsg, "TEV_AchievementProgressIncreaseMessage");
KILN_DEFINE_CLASS_NAME(ClaimAchievementRequestMsg, "TEV_ClaimAchievementRequestMessage");
KILN_DEFINE_CLASS_NAME(ClaimAchievementResponseMsg, "TEV_ClaimAchievementResponseMessage");
KILN_DEFINE_CLASS_NAME(LockSessionRequestMessage, "TEV_LockSessionRequestMessage");
KILN_DEFINE_CLASS_NAME(TimezoneMessage, "TEV_TimezoneMessage");
KILN_DEFINE_CLASS_NAME(OnMidnightMessage, "TEV_OnMidnightMessage");
KILN_DEFINE_CLASS_NAME(LeastAllowedUserTimeChangedMessage, "TEV_LeastAllowedUserTimeChangedMessage");
KILN_DEFINE_CLASS_NAME(UserNotificationDataMessage, "TEV_UserNotificationDataMessage");
KILN_DEFINE_CLASS_NAME(UserNotificationBadgesUpdateMessage, "TEV_UserNotificationBadgesUpdateMessage");
KILN_DEFINE_CLASS_NAME(UserNotificationSeenUpdateMessage, "TEV_UserNotificationSeenUpdateMessage");
KILN_DEFINE_CLASS_NAME(UserNotificationGroupSettingsUpdateMessage, "TEV_UserNotificationGroupSettingsUpdateMessage");
KILN_DEFINE_CLASS_NAME(ReportUserMessage, "TEV_ReportUserMessage");
KILN_DEFINE_CLASS_NAME(RateUsDataForUserMessage, "TEV_RateUsDataForUserMessage");
KILN_DEFINE_CLASS_NAME(UserRatedUsMessage, "TEV_UserRatedUsMessage");
KILN_DEFINE_CLASS_NAME(UpdateFirebaseCloudMessagingTokenMessage, "TEV_UpdateFirebaseCloudMessagingTokenMessage");
KILN_DEFINE_CLASS_NAME(UpdateFirebaseCloudMessagingTokenResponseMessage,
                       "TEV_UpdateFirebaseCloudMessagingTokenResponseMessage");
KILN_DEFINE_CLASS_NAME(RemoveFirebaseCloudMessagingTokenMessage, "TEV_RemoveFirebaseCloudMessagingTokenMessage");
KILN_DEFINE_CLASS_NAME(RemoveFirebaseCloudMessagingTokenResponseMessage,
                       "TEV_RemoveFirebaseCloudMessagingTokenResponseMessage");

// The flags have constant initialisers, so they are false before the registration below runs and
// nothing resets them afterwards.
bool PuppetMasterMsg::_registeredInMessageFactory = false;
bool RequestChangedAchievements::_registeredInMessageFactory = false;
bool SynchronizeAchievementsMsg::_registeredInMessageFactory = false;
bool AchievementProgressMsg::_registeredInMessageFactory = false;
bool AchievementProgressBulkMsg::_registeredInMessageFactory = false;
bool AchievementProgressIncreaseMsg::_registeredInMessageFactory = false;
bool ClaimAchievementRequestMsg::_registeredInMessageFactory = false;
bool ClaimAchievementResponseMsg::_registeredInMessageFactory = false;
bool LockSessionRequestMessage::_registeredInMessageFactory = false;
bool TimezoneMessage::_registeredInMessageFactory = false;
bool OnMidnightMessage::_registeredInMessageFactory = false;
bool LeastAllowedUserTimeChangedMessage::_registeredInMessageFactory = false;
bool UserNotificationDataMessage::_registeredInMessageFactory = false;
bool UserNotificationBadgesUpdateMessage::_registeredInMessageFactory = false;
bool UserNotificationSeenUpdateMessage::_registeredInMessageFactory = false;
bool UserNotificationGroupSettingsUpdateMessage::_registeredInMessageFactory = false;
bool ReportUserMessage::_registeredInMessageFactory = false;
bool RateUsDataForUserMessage::_registeredInMessageFactory = false;
bool UserRatedUsMessage::_registeredInMessageFactory = false;
bool UpdateFirebaseCloudMessagingTokenMessage::_registeredInMessageFactory = false;
bool UpdateFirebaseCloudMessagingTokenResponseMessage::_registeredInMessageFactory = false;
bool RemoveFirebaseCloudMessagingTokenMessage::_registeredInMessageFactory = false;
bool RemoveFirebaseCloudMessagingTokenResponseMessage::_registeredInMessageFactory = false;

namespace {

// The file's classes, in their order; each flag keeps the factory's answer.
const bool kNetMessagesRegistered = [] {
    // A new message class needs a name and a flag above and a line here; without the line this
    // code never hands the factory a way to create it. A flag that stays false after this means
    // the name was already taken.
    PuppetMasterMsg::_registeredInMessageFactory = Msg::Register<PuppetMasterMsg>();
    RequestChangedAchievements::_registeredInMessageFactory = Msg::Register<RequestChangedAchievements>();
    SynchronizeAchievementsMsg::_registeredInMessageFactory = Msg::Register<SynchronizeAchievementsMsg>();
    AchievementProgressMsg::_registeredInMessageFactory = Msg::Register<AchievementProgressMsg>();
    AchievementProgressBulkMsg::_registeredInMessageFactory = Msg::Register<AchievementProgressBulkMsg>();
    AchievementProgressIncreaseMsg::_registeredInMessageFactory = Msg::Register<AchievementProgressIncreaseMsg>();
    ClaimAchievementRequestMsg::_registeredInMessageFactory = Msg::Register<ClaimAchievementRequestMsg>();
    ClaimAchievementResponseMsg::_registeredInMessageFactory = Msg::Register<ClaimAchievementResponseMsg>();
    LockSessionRequestMessage::_registeredInMessageFactory = Msg::Register<LockSessionRequestMessage>();
    TimezoneMessage::_registeredInMessageFactory = Msg::Register<TimezoneMessage>();
    OnMidnightMessage::_registeredInMessageFactory = Msg::Register<OnMidnightMessage>();
    LeastAllowedUserTimeChangedMessage::_registeredInMessageFactory =
        Msg::Register<LeastAllowedUserTimeChangedMessage>();
    UserNotificationDataMessage::_registeredInMessageFactory = Msg::Register<UserNotificationDataMessage>();
    UserNotificationBadgesUpdateMessage::_registeredInMessageFactory =
        Msg::Register<UserNotificationBadgesUpdateMessage>();
    UserNotificationSeenUpdateMessage::_registeredInMessageFactory = Msg::Register<UserNotificationSeenUpdateMessage>();
    UserNotificationGroupSettingsUpdateMessage::_registeredInMessageFactory =
        Msg::Register<UserNotificationGroupSettingsUpdateMessage>();
    ReportUserMessage::_registeredInMessageFactory = Msg::Register<ReportUserMessage>();
    RateUsDataForUserMessage::_registeredInMessageFactory = Msg::Register<RateUsDataForUserMessage>();
    UserRatedUsMessage::_registeredInMessageFactory = Msg::Register<UserRatedUsMessage>();
    UpdateFirebaseCloudMessagingTokenMessage::_registeredInMessageFactory =
        Msg::Register<UpdateFirebaseCloudMessagingTokenMessage>();
    UpdateFirebaseCloudMessagingTokenResponseMessage::_registeredInMessageFactory =
        Msg::Register<UpdateFirebaseCloudMessagingTokenResponseMessage>();
    RemoveFirebaseCloudMessagingTokenMessage::_registeredInMessageFactory =
        Msg::Register<RemoveFirebaseCloudMessagingTokenMessage>();
    RemoveFirebaseCloudMessagingTokenResponseMessage::_registeredInMessageFactory =
        Msg::Register<RemoveFirebaseCloudMessagingTokenResponseMessage>();
    // The constant only makes the lambda run. It is true even when a registration was refused, so
    // look at the class's flag for the outcome.
    return true;
}();

// The session id held by a message, read from one key only when present.
void ReadSessionIfPresent(Kiln::NetMessage& message, Kiln::ConfigMapping* body, char const* key)
{
    // Starts from the id the message already has, because ReadIfPresent needs an int32_t to write
    // into. With no scalar under the key, the same id is simply set again.
    int32_t session = message.GetSessionId();
    Msg::ReadIfPresent(body, key, session);
    message.SetSessionId(session);
}

// Adds to the set without clearing it, so reading two bodies gives the union of their ids. Null
// entries and entries that are not scalars are skipped, and duplicates collapse: a list of 4,
// null, 4, 9 adds 4 and 9.
void readIds(Kiln::ConfigMapping* body, char const* key, std::set<int32_t>& ids)
{
    if (!body || !body->HasKey(key))
        return;
    for (const Ptr<Kiln::Config>& entry : body->GetValueAsSeq(key))
        if (entry && entry->IsScalar())
            ids.insert(entry->AsInt());
}

// Writes the key even for an empty set, as an empty list. The set's order makes the output
// ascending: 7 and 3 are written as 3, 7.
void writeIds(Kiln::ConfigMapping& body, char const* key, const std::set<int32_t>& ids)
{
    Ptr<Kiln::ConfigSequence> list(new Kiln::ConfigSequence);
    for (int32_t id : ids)
        list->Add(new Kiln::ConfigScalar(int(id)));
    body.Add(key, list.Get());
}

}  // namespace

// Session control ---------------------------------------------------------------------------

void PuppetMasterMsg::Init(Kiln::Config* config)
{
    // Without a mapping the message keeps both its body and its session id. With one, a missing
    // "session_id" resets the id to NO_SESSION_ID, unlike LockSessionRequestMessage, which keeps
    // the old one.
    Kiln::ConfigMapping* mapping = Msg::Mapping(config);
    if (!mapping)
        return;
    // The whole mapping is kept, so keys other than the session id can still be looked up by
    // whoever handles the message.
    body = mapping;
    SetSessionId(Msg::ReadInt(mapping, "session_id", NO_SESSION_ID));
}

Ptr<Kiln::ConfigMapping> PuppetMasterMsg::CreateDataConfig(int)
{
    // Built from the session id alone; the mapping kept by Init takes no part. The key here is
    // "session_id", while LockSessionRequestMessage uses "sessionId", and the two spellings are
    // not interchangeable.
    Ptr<Kiln::ConfigMapping> data(new Kiln::ConfigMapping);
    Msg::Write(*data, "session_id", int32_t(GetSessionId()));
    return data;
}

// The second base argument is the send flag, as the copy constructor of SynchronizeAchievementsMsg
// shows by passing IsSendFlagSet() in that place.
RequestChangedAchievements::RequestChangedAchievements() : NetMessageObject(NO_SESSION_ID, false)
{
    Msg::AddressToGameService(*this);
}

// A body without "lastSynchro" leaves the value held, so a reused message can still carry the one
// from an earlier body.
void RequestChangedAchievements::Init(Kiln::Config* config)
{
    Msg::ReadIfPresent(Msg::Mapping(config), "lastSynchro", lastSynchro);
}

Ptr<Kiln::ConfigMapping> RequestChangedAchievements::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    Msg::Write(*body, "lastSynchro", lastSynchro);
    return body;
}

SynchronizeAchievementsMsg::SynchronizeAchievementsMsg() : NetMessageObject(NO_SESSION_ID, false)
{
    Msg::AddressToGameService(*this);
}

// The base is built from the session id and the send flag alone, so the routing is set again here
// as in the default constructor. A new field must be added to this list and to Swap, or copies and
// assignments will lose it.
SynchronizeAchievementsMsg::SynchronizeAchievementsMsg(const SynchronizeAchievementsMsg& other)
    : NetMessageObject(other.GetSessionId(), other.IsSendFlagSet()), list(other.list), overwrite(other.overwrite)
{
    Msg::AddressToGameService(*this);
}

// Builds an empty, addressed message first and then trades contents, so the source is left as a
// valid default message with an empty list.
SynchronizeAchievementsMsg::SynchronizeAchievementsMsg(SynchronizeAchievementsMsg&& other) noexcept
    : SynchronizeAchievementsMsg()
{
    Swap(other);
}

SynchronizeAchievementsMsg& SynchronizeAchievementsMsg::operator=(const SynchronizeAchievementsMsg& other)
{
    // The copy is made before this object is touched: if copying the list throws, the target keeps
    // its old contents. After the swap the old contents are destroyed with the local.
    // Self-assignment works the same way, at the cost of one copy.
    SynchronizeAchievementsMsg copy(other);
    Swap(copy);
    return *this;
}

SynchronizeAchievementsMsg& SynchronizeAchievementsMsg::operator=(SynchronizeAchievementsMsg&& other) noexcept
{
    // The source receives this object's former contents rather than being emptied; they live until
    // the source is destroyed or assigned again.
    Swap(other);
    return *this;
}

// The one place where contents change hands: the move constructor and both assignments rely on it.
// The base part is swapped too, so the envelope travels along with the list.
void SynchronizeAchievementsMsg::Swap(SynchronizeAchievementsMsg& other) noexcept
{
    NetMessageObject::Swap(other);
    std::swap(overwrite, other.overwrite);
    list.swap(other.list);
}

void SynchronizeAchievementsMsg::Init(Kiln::Config* config)
{
    // Cleared before the body is checked, so a missing body or "list" gives an empty list rather
    // than the previous one. "overwrite" follows the same rule and falls back to false.
    list.clear();
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (body && body->HasKey("list"))
        for (const Ptr<Kiln::Config>& entry : body->GetValueAsSeq("list"))
            list.emplace_back(entry.Get());
    overwrite = Msg::ReadBool(body, "overwrite");
}

// "list" is written even when there are no briefs, as an empty sequence, in the order the briefs
// are held.
Ptr<Kiln::ConfigMapping> SynchronizeAchievementsMsg::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    Ptr<Kiln::ConfigSequence> briefs(new Kiln::ConfigSequence);
    for (const AchievementBrief& brief : list)
        briefs->Add(brief.CreateConfig().Get());
    body->Add("list", briefs.Get());
    Msg::Write(*body, "overwrite", overwrite);
    return body;
}

AchievementProgressMsg::AchievementProgressMsg() : NetMessageObject(NO_SESSION_ID, true)
{
    Msg::AddressToGameService(*this);
}

// The body is the brief itself, with no key around it, so it goes to the brief unchecked and the
// brief's own reader decides what a null or odd body does.
void AchievementProgressMsg::Init(Kiln::Config* config)
{
    brief.LoadFromConfig(config);
}

Ptr<Kiln::ConfigMapping> AchievementProgressMsg::CreateDataConfig(int)
{
    return brief.CreateConfig();
}

AchievementProgressBulkMsg::AchievementProgressBulkMsg() : NetMessageObject(NO_SESSION_ID, true) {}

// The base reads what there is to read; this class takes no keys of its own from the body.
void AchievementProgressBulkMsg::Init(Kiln::Config* config)
{
    NetMessageObject::Init(config);
}

Ptr<Kiln::ConfigMapping> AchievementProgressBulkMsg::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> body = NetMessageObject::CreateDataConfig(version);
    // The returned mapping is not filled, so "main" goes out empty. It keeps the body in the same
    // main form that the claim messages use.
    Msg::AddMain(*body);
    return body;
}

AchievementProgressIncreaseMsg::AchievementProgressIncreaseMsg() : NetMessageObject(NO_SESSION_ID, true) {}

// Same body as AchievementProgressMsg: the brief's keys at the top level. Only the registered name
// and the routing, which is not set for this class, tell the two apart.
void AchievementProgressIncreaseMsg::Init(Kiln::Config* config)
{
    brief.LoadFromConfig(config);
}

Ptr<Kiln::ConfigMapping> AchievementProgressIncreaseMsg::CreateDataConfig(int)
{
    return brief.CreateConfig();
}

ClaimAchievementRequestMsg::ClaimAchievementRequestMsg() : NetMessageObject(NO_SESSION_ID, false)
{
    Msg::AddressToGameService(*this);
}

void ClaimAchievementRequestMsg::Init(Kiln::Config* config)
{
    NetMessageObject::Init(config);
    // Accepts both layouts: {"main": {"name": "x"}} and {"name": "x"} each give x. Once a mapping
    // is found, a missing "name" empties the field; with no mapping at all it keeps its value.
    if (Kiln::ConfigMapping* main = Msg::MainMapping(config))
        name = Msg::ReadString(main, "name");
}

Ptr<Kiln::ConfigMapping> ClaimAchievementRequestMsg::CreateDataConfig(int version)
{
    // The base goes first because it makes the mapping that "main" is added to. The name is
    // written even when empty.
    Ptr<Kiln::ConfigMapping> body = NetMessageObject::CreateDataConfig(version);
    Msg::Write(*Msg::AddMain(*body), "name", name);
    return body;
}

ClaimAchievementResponseMsg::ClaimAchievementResponseMsg() : NetMessageObject(NO_SESSION_ID, true) {}

void ClaimAchievementResponseMsg::Init(Kiln::Config* config)
{
    NetMessageObject::Init(config);
    if (Kiln::ConfigMapping* main = Msg::MainMapping(config)) {
        // The brief and the result are read from the same mapping, side by side and not nested. A
        // missing "result" reads as 0, so it cannot be told from a result of 0 that was sent.
        brief.LoadFromConfig(main);
        result = Msg::ReadInt(main, "result");
    }
}

Ptr<Kiln::ConfigMapping> ClaimAchievementResponseMsg::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> body = NetMessageObject::CreateDataConfig(version);
    Kiln::ConfigMapping* main = Msg::AddMain(*body);
    // The brief is saved before the result, and Write leaves a taken key alone, so a "result" key
    // put there by the brief would win. Keep the brief's keys distinct from it.
    brief.SaveToConfig(*main);
    Msg::Write(*main, "result", result);
    return body;
}

// The message has no field of its own for this: the id is stored in the envelope, and a body
// without "sessionId" leaves the envelope's id in place.
void LockSessionRequestMessage::Init(Kiln::Config* config)
{
    ReadSessionIfPresent(*this, Msg::Mapping(config), "sessionId");
}

Ptr<Kiln::ConfigMapping> LockSessionRequestMessage::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> data(new Kiln::ConfigMapping);
    // The cast selects the int32_t overload of Write, so the id is stored as a plain int.
    Msg::Write(*data, "sessionId", int32_t(GetSessionId()));
    return data;
}

// User time ---------------------------------------------------------------------------------

TimezoneMessage::TimezoneMessage() : NetMessageObject(NO_SESSION_ID, false)
{
    Msg::AddressToGameService(*this);
}

void TimezoneMessage::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    // No body and an empty body differ: with offset at 60, a null body leaves 60, while an empty
    // mapping sets it to 0.
    if (!body)
        return;
    // Looked up as the server's own reader does: a missing key reads 0.
    offset = body->HasKey("offset") ? (*body)["offset"].AsInt() : 0;
}

Ptr<Kiln::ConfigMapping> TimezoneMessage::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> data(new Kiln::ConfigMapping);
    Msg::Write(*data, "offset", offset);
    return data;
}

OnMidnightMessage::OnMidnightMessage() : NetMessageObject(NO_SESSION_ID, false)
{
    Msg::AddressToGameService(*this);
}

// The value is kept when the key is missing, which matters because CreateDataConfig leaves the key
// out for some values.
void LeastAllowedUserTimeChangedMessage::Init(Kiln::Config* config)
{
    Msg::ReadIfPresent(Msg::Mapping(config), "leastAllowedUserTime", leastAllowedUserTime);
}

Ptr<Kiln::ConfigMapping> LeastAllowedUserTimeChangedMessage::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> data(new Kiln::ConfigMapping);
    // Zero and negative times are not sent, so the body may be an empty mapping. A receiver
    // reading it keeps the time it already had instead of taking 0.
    if (leastAllowedUserTime > 0)
        Msg::Write(*data, "leastAllowedUserTime", leastAllowedUserTime);
    return data;
}

// User notifications ------------------------------------------------------------------------

void UserNotificationDataMessage::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (!body)
        return;
    // A new object is made for each body, so nothing from an earlier one lingers, and code that
    // still holds the earlier object does not see it change. Without a mapping the held data
    // stays.
    data = new UserNotificationData;
    data->FromConfig(body);
}

Ptr<Kiln::ConfigMapping> UserNotificationDataMessage::CreateDataConfig(int)
{
    // With no data held this gives null, not an empty mapping, so a caller has to check before
    // using the result.
    return data ? data->ToConfig() : nullptr;
}

// A body without "badgesTotal" keeps the total held; a total of 0 must therefore be sent
// explicitly, and CreateDataConfig does so.
void UserNotificationBadgesUpdateMessage::Init(Kiln::Config* config)
{
    Msg::ReadIfPresent(Msg::Mapping(config), "badgesTotal", badgesTotal);
}

Ptr<Kiln::ConfigMapping> UserNotificationBadgesUpdateMessage::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "badgesTotal", badgesTotal);
    return out;
}

UserNotificationSeenUpdateMessage::UserNotificationSeenUpdateMessage() : NetMessageObject(NO_SESSION_ID, true)
{
    Msg::AddressToGameService(*this);
}

void UserNotificationSeenUpdateMessage::Init(Kiln::Config* config)
{
    // Merges into the map instead of replacing it: with 5 at 1 held, a body of "5": 2 and "7": 1
    // leaves 5 at 2 and 7 at 1. Ids that the body does not name keep their values.
    Msg::ReadIntMap(Msg::Mapping(config), "data", seen);
}

Ptr<Kiln::ConfigMapping> UserNotificationSeenUpdateMessage::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    // "data" is written even for an empty map, as an empty mapping. Reading that back changes
    // nothing, because of the merge in Init.
    out->Add("data", Msg::IntMapConfig(seen).Get());
    return out;
}

UserNotificationGroupSettingsUpdateMessage::UserNotificationGroupSettingsUpdateMessage()
    : NetMessageObject(NO_SESSION_ID, true)
{
    Msg::AddressToGameService(*this);
}

void UserNotificationGroupSettingsUpdateMessage::Init(Kiln::Config* config)
{
    // Merges like the seen update above, so a body may name just the groups that changed and the
    // others keep their settings.
    Msg::ReadIntMap(Msg::Mapping(config), "pushGroupData", settings);
}

Ptr<Kiln::ConfigMapping> UserNotificationGroupSettingsUpdateMessage::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    out->Add("pushGroupData", Msg::IntMapConfig(settings).Get());
    return out;
}

// Reports and rating ------------------------------------------------------------------------

ReportUserMessage::ReportUserMessage() : NetMessageObject(NO_SESSION_ID, true)
{
    Msg::AddressToGameService(*this);
}

// Reports by user id. Session and player keep their default values but are still written, since
// CreateDataConfig sends all the fields. The delegated constructor supplies the routing.
ReportUserMessage::ReportUserMessage(int32_t userId, ReportUserReasonType reason, Kiln::String const& text)
    : ReportUserMessage()
{
    reportedUserId = userId;
    reasonType = reason;
    description = text;
}

// Reports a player within a session, for when that pair identifies the player; reportedUserId then
// keeps its default. The first argument is the session being reported and goes into the body,
// while the envelope's own session stays NO_SESSION_ID.
ReportUserMessage::ReportUserMessage(Kiln::SessionId sessionId, int32_t player, ReportUserReasonType reason,
                                     Kiln::String const& text)
    : ReportUserMessage()
{
    reportedSessionId = int32_t(sessionId);
    playerId = player;
    reasonType = reason;
    description = text;
}

// Each key is read on its own, so a body may hold either form of report, or both. A null body
// passes through all the reads and changes nothing.
void ReportUserMessage::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    Msg::ReadIfPresent(body, "reportedUserId", reportedUserId);
    Msg::ReadIfPresent(body, "reasonType", reasonType);
    Msg::ReadIfPresent(body, "description", description);
    Msg::ReadIfPresent(body, "reportedSessionId", reportedSessionId);
    Msg::ReadIfPresent(body, "playerId", playerId);
    Msg::ReadIfPresent(body, "addToIgnoreList", addToIgnoreList);
}

Ptr<Kiln::ConfigMapping> ReportUserMessage::CreateDataConfig(int)
{
    // No key is left out for a default value, so the receiver has to tell the two forms of report
    // apart by the values and not by which keys exist.
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "reportedUserId", reportedUserId);
    Msg::Write(*out, "reasonType", reasonType);
    Msg::Write(*out, "description", description);
    Msg::Write(*out, "reportedSessionId", reportedSessionId);
    Msg::Write(*out, "playerId", playerId);
    Msg::Write(*out, "addToIgnoreList", addToIgnoreList);
    return out;
}

RateUsDataForUserMessage::RateUsDataForUserMessage(int32_t value, std::set<int32_t> const& conditions,
                                                   int64_t timestamp)
    : RateUsDataForUserMessage()
{
    state = value;
    usedVariableConditions = conditions;
    lastRateUsTimestamp = timestamp;
}

void RateUsDataForUserMessage::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    Msg::ReadIfPresent(body, "state", state);
    // Unlike the id maps, a list that is present replaces the set. A missing one keeps it, and
    // that is also what CreateDataConfig's omitted key leads to.
    Msg::ReadIntSet(body, "usedVariableConditions", usedVariableConditions);
    Msg::ReadIfPresent(body, "lastRateUsTimestamp", lastRateUsTimestamp);
}

Ptr<Kiln::ConfigMapping> RateUsDataForUserMessage::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "state", state);
    // An empty set is left out instead of being sent as an empty list. A newly made message reads
    // that as empty, but one that already holds conditions keeps them. A set of 3 and 1 is written
    // as 1, 3.
    if (!usedVariableConditions.empty())
        out->Add("usedVariableConditions", Msg::IntSetConfig(usedVariableConditions).Get());
    Msg::Write(*out, "lastRateUsTimestamp", lastRateUsTimestamp);
    return out;
}

UserRatedUsMessage::UserRatedUsMessage() : NetMessageObject(NO_SESSION_ID, true)
{
    Msg::AddressToGameService(*this);
}

UserRatedUsMessage::UserRatedUsMessage(int32_t value, std::set<int32_t> const& conditions) : UserRatedUsMessage()
{
    state = value;
    usedVariableConditions = conditions;
}

// Uses the same two keys and rules as RateUsDataForUserMessage, without the timestamp; a change to
// how conditions travel concerns both classes.
void UserRatedUsMessage::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    Msg::ReadIfPresent(body, "state", state);
    Msg::ReadIntSet(body, "usedVariableConditions", usedVariableConditions);
}

Ptr<Kiln::ConfigMapping> UserRatedUsMessage::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "state", state);
    // Left out when empty, so a reader must treat a missing key as no conditions.
    if (!usedVariableConditions.empty())
        out->Add("usedVariableConditions", Msg::IntSetConfig(usedVariableConditions).Get());
    return out;
}

UpdateFirebaseCloudMessagingTokenMessage::UpdateFirebaseCloudMessagingTokenMessage()
    : NetMessageObject(NO_SESSION_ID, true)
{
    Msg::AddressToGameService(*this);
}

void UpdateFirebaseCloudMessagingTokenMessage::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    Msg::ReadIfPresent(body, "currentToken", currentToken);
    Msg::ReadIfPresent(body, "uploadedToken", uploadedToken);
    // The ids are added to both sets, whereas the tokens and the language are overwritten when
    // present. Reading into a message that was used before therefore mixes old and new ids; start
    // from a new message to get just the body's.
    readIds(body, "usersWithNoToken", usersWithNoToken);
    readIds(body, "usersWithUploadedToken", usersWithUploadedToken);
    Msg::ReadIfPresent(body, "language", language);
}

Ptr<Kiln::ConfigMapping> UpdateFirebaseCloudMessagingTokenMessage::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    Msg::Write(*body, "currentToken", currentToken);
    Msg::Write(*body, "uploadedToken", uploadedToken);
    // Both lists are always present, empty or not, unlike the conditions of the rating messages.
    // Each set has its own key, and an id found in both is written in both.
    writeIds(*body, "usersWithNoToken", usersWithNoToken);
    writeIds(*body, "usersWithUploadedToken", usersWithUploadedToken);
    Msg::Write(*body, "language", language);
    return body;
}

UpdateFirebaseCloudMessagingTokenResponseMessage::UpdateFirebaseCloudMessagingTokenResponseMessage()
    : NetMessageObject(NO_SESSION_ID, true)
{
}

// Copies the envelope through the base's copy constructor, where SynchronizeAchievementsMsg
// rebuilds it from two values. The members are listed by hand, so a new field must be added here
// or copies will hold its default.
UpdateFirebaseCloudMessagingTokenResponseMessage::UpdateFirebaseCloudMessagingTokenResponseMessage(
    const UpdateFirebaseCloudMessagingTokenResponseMessage& other)
    : NetMessageObject(other), token(other.token), users(other.users), language(other.language)
{
}

void UpdateFirebaseCloudMessagingTokenResponseMessage::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    Msg::ReadIfPresent(body, "token", token);
    // Adds to the users already held, while token and language are replaced when their keys are
    // present.
    readIds(body, "users", users);
    Msg::ReadIfPresent(body, "language", language);
}

Ptr<Kiln::ConfigMapping> UpdateFirebaseCloudMessagingTokenResponseMessage::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    Msg::Write(*body, "token", token);
    writeIds(*body, "users", users);
    Msg::Write(*body, "language", language);
    return body;
}

RemoveFirebaseCloudMessagingTokenMessage::RemoveFirebaseCloudMessagingTokenMessage()
    : NetMessageObject(NO_SESSION_ID, true)
{
    Msg::AddressToGameService(*this);
}

// Token and user id are read separately: a body with just one of them updates that one and leaves
// the other as it was.
void RemoveFirebaseCloudMessagingTokenMessage::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    Msg::ReadIfPresent(body, "token", token);
    Msg::ReadIfPresent(body, "userId", userId);
}

Ptr<Kiln::ConfigMapping> RemoveFirebaseCloudMessagingTokenMessage::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    Msg::Write(*body, "token", token);
    Msg::Write(*body, "userId", userId);
    return body;
}

RemoveFirebaseCloudMessagingTokenResponseMessage::RemoveFirebaseCloudMessagingTokenResponseMessage()
    : NetMessageObject(NO_SESSION_ID, true)
{
}

// Token and user id use the same keys as in the request, so an answer can be matched to what was
// asked. A missing "removalSuccess" keeps the flag's value and does not count as a failure.
void RemoveFirebaseCloudMessagingTokenResponseMessage::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    Msg::ReadIfPresent(body, "token", token);
    Msg::ReadIfPresent(body, "userId", userId);
    Msg::ReadIfPresent(body, "removalSuccess", removalSuccess);
}

Ptr<Kiln::ConfigMapping> RemoveFirebaseCloudMessagingTokenResponseMessage::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    Msg::Write(*body, "token", token);
    Msg::Write(*body, "userId", userId);
    // Written for false as well as true, so the receiver gets an explicit answer in both cases.
    Msg::Write(*body, "removalSuccess", removalSuccess);
    return body;
}

}  // namespace TEV
