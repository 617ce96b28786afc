#include "TEV/message/TEVNetMessages.h"

#include "TEV/message/TEVMessageConventions.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnMessageFactory.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(PuppetMasterMsg, "TEV_PuppetMasterMsg");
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

bool PuppetMasterMsg::_registeredInMessageFactory = false;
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

namespace {

// The file's classes, in their order; each flag keeps the factory's answer.
const bool kNetMessagesRegistered = [] {
    PuppetMasterMsg::_registeredInMessageFactory = Msg::Register<PuppetMasterMsg>();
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
    return true;
}();

// The session id held by a message, read from one key only when present.
void ReadSessionIfPresent(Kiln::NetMessage& message, Kiln::ConfigMapping* body, char const* key)
{
    int32_t session = message.GetSessionId();
    Msg::ReadIfPresent(body, key, session);
    message.SetSessionId(session);
}

}  // namespace

// Session control ---------------------------------------------------------------------------

void PuppetMasterMsg::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* mapping = Msg::Mapping(config);
    if (!mapping)
        return;
    body = mapping;
    SetSessionId(Msg::ReadInt(mapping, "session_id", NO_SESSION_ID));
}

Ptr<Kiln::ConfigMapping> PuppetMasterMsg::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> data(new Kiln::ConfigMapping);
    Msg::Write(*data, "session_id", int32_t(GetSessionId()));
    return data;
}

void LockSessionRequestMessage::Init(Kiln::Config* config)
{
    ReadSessionIfPresent(*this, Msg::Mapping(config), "sessionId");
}

Ptr<Kiln::ConfigMapping> LockSessionRequestMessage::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> data(new Kiln::ConfigMapping);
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

void LeastAllowedUserTimeChangedMessage::Init(Kiln::Config* config)
{
    Msg::ReadIfPresent(Msg::Mapping(config), "leastAllowedUserTime", leastAllowedUserTime);
}

Ptr<Kiln::ConfigMapping> LeastAllowedUserTimeChangedMessage::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> data(new Kiln::ConfigMapping);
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
    data = new UserNotificationData;
    data->FromConfig(body);
}

Ptr<Kiln::ConfigMapping> UserNotificationDataMessage::CreateDataConfig(int)
{
    return data ? data->ToConfig() : nullptr;
}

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
    Msg::ReadIntMap(Msg::Mapping(config), "data", seen);
}

Ptr<Kiln::ConfigMapping> UserNotificationSeenUpdateMessage::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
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

ReportUserMessage::ReportUserMessage(int32_t userId, ReportUserReasonType reason, Kiln::String const& text)
    : ReportUserMessage()
{
    reportedUserId = userId;
    reasonType = reason;
    description = text;
}

ReportUserMessage::ReportUserMessage(Kiln::SessionId sessionId, int32_t player, ReportUserReasonType reason,
                                     Kiln::String const& text)
    : ReportUserMessage()
{
    reportedSessionId = int32_t(sessionId);
    playerId = player;
    reasonType = reason;
    description = text;
}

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
    Msg::ReadIntSet(body, "usedVariableConditions", usedVariableConditions);
    Msg::ReadIfPresent(body, "lastRateUsTimestamp", lastRateUsTimestamp);
}

Ptr<Kiln::ConfigMapping> RateUsDataForUserMessage::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "state", state);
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
    if (!usedVariableConditions.empty())
        out->Add("usedVariableConditions", Msg::IntSetConfig(usedVariableConditions).Get());
    return out;
}

}  // namespace TEV
