#include "TEV/message/TEVNetMessages.h"

#include "TEV/message/TEVMessageConventions.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnMessageFactory.h"

#include <utility>

namespace TEV {

KILN_DEFINE_CLASS_NAME(PuppetMasterMsg, "TEV_PuppetMasterMsg");
KILN_DEFINE_CLASS_NAME(RequestChangedAchievements, "TEV_RequestChangedAchievements");
KILN_DEFINE_CLASS_NAME(SynchronizeAchievementsMsg, "TEV_SynchronizeAchievementsMsg");
KILN_DEFINE_CLASS_NAME(AchievementProgressMsg, "TEV_AchievementProgressMsg");
KILN_DEFINE_CLASS_NAME(AchievementProgressBulkMsg, "TEV_AchievementProgressBulkMsg");
KILN_DEFINE_CLASS_NAME(AchievementProgressIncreaseMsg, "TEV_AchievementProgressIncreaseMessage");
KILN_DEFINE_CLASS_NAME(ClaimAchievementRequestMsg, "TEV_ClaimAchievementRequestMessage");
KILN_DEFINE_CLASS_NAME(ClaimAchievementResponseMsg, "TEV_ClaimAchievementResponseMessage");
KILN_DEFINE_CLASS_NAME(UpdateFirebaseCloudMessagingTokenMessage, "TEV_UpdateFirebaseCloudMessagingTokenMessage");
KILN_DEFINE_CLASS_NAME(UpdateFirebaseCloudMessagingTokenResponseMessage,
                       "TEV_UpdateFirebaseCloudMessagingTokenResponseMessage");
KILN_DEFINE_CLASS_NAME(RemoveFirebaseCloudMessagingTokenMessage, "TEV_RemoveFirebaseCloudMessagingTokenMessage");
KILN_DEFINE_CLASS_NAME(RemoveFirebaseCloudMessagingTokenResponseMessage,
                       "TEV_RemoveFirebaseCloudMessagingTokenResponseMessage");

bool PuppetMasterMsg::_registeredInMessageFactory = false;
bool RequestChangedAchievements::_registeredInMessageFactory = false;
bool SynchronizeAchievementsMsg::_registeredInMessageFactory = false;
bool AchievementProgressMsg::_registeredInMessageFactory = false;
bool AchievementProgressBulkMsg::_registeredInMessageFactory = false;
bool AchievementProgressIncreaseMsg::_registeredInMessageFactory = false;
bool ClaimAchievementRequestMsg::_registeredInMessageFactory = false;
bool ClaimAchievementResponseMsg::_registeredInMessageFactory = false;
bool UpdateFirebaseCloudMessagingTokenMessage::_registeredInMessageFactory = false;
bool UpdateFirebaseCloudMessagingTokenResponseMessage::_registeredInMessageFactory = false;
bool RemoveFirebaseCloudMessagingTokenMessage::_registeredInMessageFactory = false;
bool RemoveFirebaseCloudMessagingTokenResponseMessage::_registeredInMessageFactory = false;

namespace {

// The file's classes, in their order; each flag keeps the factory's answer.
const bool kNetMessagesRegistered = [] {
    PuppetMasterMsg::_registeredInMessageFactory = Msg::Register<PuppetMasterMsg>();
    RequestChangedAchievements::_registeredInMessageFactory = Msg::Register<RequestChangedAchievements>();
    SynchronizeAchievementsMsg::_registeredInMessageFactory = Msg::Register<SynchronizeAchievementsMsg>();
    AchievementProgressMsg::_registeredInMessageFactory = Msg::Register<AchievementProgressMsg>();
    AchievementProgressBulkMsg::_registeredInMessageFactory = Msg::Register<AchievementProgressBulkMsg>();
    AchievementProgressIncreaseMsg::_registeredInMessageFactory = Msg::Register<AchievementProgressIncreaseMsg>();
    ClaimAchievementRequestMsg::_registeredInMessageFactory = Msg::Register<ClaimAchievementRequestMsg>();
    ClaimAchievementResponseMsg::_registeredInMessageFactory = Msg::Register<ClaimAchievementResponseMsg>();
    UpdateFirebaseCloudMessagingTokenMessage::_registeredInMessageFactory =
        Msg::Register<UpdateFirebaseCloudMessagingTokenMessage>();
    UpdateFirebaseCloudMessagingTokenResponseMessage::_registeredInMessageFactory =
        Msg::Register<UpdateFirebaseCloudMessagingTokenResponseMessage>();
    RemoveFirebaseCloudMessagingTokenMessage::_registeredInMessageFactory =
        Msg::Register<RemoveFirebaseCloudMessagingTokenMessage>();
    RemoveFirebaseCloudMessagingTokenResponseMessage::_registeredInMessageFactory =
        Msg::Register<RemoveFirebaseCloudMessagingTokenResponseMessage>();
    return true;
}();

// Ids added to the set, each once.
void readIds(Kiln::ConfigMapping* body, char const* key, std::set<int32_t>& ids)
{
    if (!body || !body->HasKey(key))
        return;
    for (const Ptr<Kiln::Config>& entry : body->GetValueAsSeq(key))
        if (entry && entry->IsScalar())
            ids.insert(entry->AsInt());
}

void writeIds(Kiln::ConfigMapping& body, char const* key, const std::set<int32_t>& ids)
{
    Ptr<Kiln::ConfigSequence> list(new Kiln::ConfigSequence);
    for (int32_t id : ids)
        list->Add(new Kiln::ConfigScalar(int(id)));
    body.Add(key, list.Get());
}

}  // namespace

void PuppetMasterMsg::Init(Kiln::Config* config)
{
    NetMessageObject::Init(config);
    SetSessionId(config && config->IsMap() && config->HasScalar("sessionID") ? config->GetValueAsInt("sessionID", -1)
                                                                             : NO_SESSION_ID);
}

Ptr<Kiln::ConfigMapping> PuppetMasterMsg::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> data = NetMessageObject::CreateDataConfig(version);
    data->Set("sessionID", int(GetSessionId()));
    return data;
}

RequestChangedAchievements::RequestChangedAchievements() : NetMessageObject(NO_SESSION_ID, false)
{
    Msg::AddressToGameService(*this);
}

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

SynchronizeAchievementsMsg::SynchronizeAchievementsMsg(const SynchronizeAchievementsMsg& other)
    : NetMessageObject(other.GetSessionId(), other.IsSendFlagSet()), list(other.list), overwrite(other.overwrite)
{
    Msg::AddressToGameService(*this);
}

SynchronizeAchievementsMsg::SynchronizeAchievementsMsg(SynchronizeAchievementsMsg&& other) noexcept
    : SynchronizeAchievementsMsg()
{
    Swap(other);
}

SynchronizeAchievementsMsg& SynchronizeAchievementsMsg::operator=(const SynchronizeAchievementsMsg& other)
{
    SynchronizeAchievementsMsg copy(other);
    Swap(copy);
    return *this;
}

SynchronizeAchievementsMsg& SynchronizeAchievementsMsg::operator=(SynchronizeAchievementsMsg&& other) noexcept
{
    Swap(other);
    return *this;
}

void SynchronizeAchievementsMsg::Swap(SynchronizeAchievementsMsg& other) noexcept
{
    NetMessageObject::Swap(other);
    std::swap(overwrite, other.overwrite);
    list.swap(other.list);
}

void SynchronizeAchievementsMsg::Init(Kiln::Config* config)
{
    list.clear();
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    if (body && body->HasKey("list"))
        for (const Ptr<Kiln::Config>& entry : body->GetValueAsSeq("list"))
            list.emplace_back(entry.Get());
    overwrite = Msg::ReadBool(body, "overwrite");
}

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

void AchievementProgressMsg::Init(Kiln::Config* config)
{
    brief.LoadFromConfig(config);
}

Ptr<Kiln::ConfigMapping> AchievementProgressMsg::CreateDataConfig(int)
{
    return brief.CreateConfig();
}

AchievementProgressBulkMsg::AchievementProgressBulkMsg() : NetMessageObject(NO_SESSION_ID, true) {}

void AchievementProgressBulkMsg::Init(Kiln::Config* config)
{
    NetMessageObject::Init(config);
}

Ptr<Kiln::ConfigMapping> AchievementProgressBulkMsg::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> body = NetMessageObject::CreateDataConfig(version);
    Msg::AddMain(*body);
    return body;
}

AchievementProgressIncreaseMsg::AchievementProgressIncreaseMsg() : NetMessageObject(NO_SESSION_ID, true) {}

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
    if (Kiln::ConfigMapping* main = Msg::MainMapping(config))
        name = Msg::ReadString(main, "name");
}

Ptr<Kiln::ConfigMapping> ClaimAchievementRequestMsg::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> body = NetMessageObject::CreateDataConfig(version);
    Msg::Write(*Msg::AddMain(*body), "name", name);
    return body;
}

ClaimAchievementResponseMsg::ClaimAchievementResponseMsg() : NetMessageObject(NO_SESSION_ID, true) {}

void ClaimAchievementResponseMsg::Init(Kiln::Config* config)
{
    NetMessageObject::Init(config);
    if (Kiln::ConfigMapping* main = Msg::MainMapping(config)) {
        brief.LoadFromConfig(main);
        result = Msg::ReadInt(main, "result");
    }
}

Ptr<Kiln::ConfigMapping> ClaimAchievementResponseMsg::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> body = NetMessageObject::CreateDataConfig(version);
    Kiln::ConfigMapping* main = Msg::AddMain(*body);
    brief.SaveToConfig(*main);
    Msg::Write(*main, "result", result);
    return body;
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
    readIds(body, "usersWithNoToken", usersWithNoToken);
    readIds(body, "usersWithUploadedToken", usersWithUploadedToken);
    Msg::ReadIfPresent(body, "language", language);
}

Ptr<Kiln::ConfigMapping> UpdateFirebaseCloudMessagingTokenMessage::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> body(new Kiln::ConfigMapping);
    Msg::Write(*body, "currentToken", currentToken);
    Msg::Write(*body, "uploadedToken", uploadedToken);
    writeIds(*body, "usersWithNoToken", usersWithNoToken);
    writeIds(*body, "usersWithUploadedToken", usersWithUploadedToken);
    Msg::Write(*body, "language", language);
    return body;
}

UpdateFirebaseCloudMessagingTokenResponseMessage::UpdateFirebaseCloudMessagingTokenResponseMessage()
    : NetMessageObject(NO_SESSION_ID, true)
{
}

UpdateFirebaseCloudMessagingTokenResponseMessage::UpdateFirebaseCloudMessagingTokenResponseMessage(
    const UpdateFirebaseCloudMessagingTokenResponseMessage& other)
    : NetMessageObject(other), token(other.token), users(other.users), language(other.language)
{
}

void UpdateFirebaseCloudMessagingTokenResponseMessage::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    Msg::ReadIfPresent(body, "token", token);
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
    Msg::Write(*body, "removalSuccess", removalSuccess);
    return body;
}

}  // namespace TEV
