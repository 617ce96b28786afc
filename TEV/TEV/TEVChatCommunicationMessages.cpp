#include "TEV/TEVChatCommunicationMessages.h"

#include "TEV/message/TEVMessageConventions.h"

#include "Kiln/KilnStringManager.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(AskChatMessagesMsg, "KILN_AskChatMessagesMsg");
KILN_DEFINE_CLASS_NAME(SendChatMessageMsg, "KILN_SendChatMessageMsg");
KILN_DEFINE_CLASS_NAME(SetChatGroupSeenMsg, "KILN_SetChatGroupSeenMsg");

bool AskChatMessagesMsg::_registeredInMessageFactory = false;
bool SendChatMessageMsg::_registeredInMessageFactory = false;
bool SetChatGroupSeenMsg::_registeredInMessageFactory = false;

namespace chat_messages {

const bool kRegistered = [] {
    AskChatMessagesMsg::_registeredInMessageFactory = Msg::Register<AskChatMessagesMsg>();
    SendChatMessageMsg::_registeredInMessageFactory = Msg::Register<SendChatMessageMsg>();
    SetChatGroupSeenMsg::_registeredInMessageFactory = Msg::Register<SetChatGroupSeenMsg>();
    return true;
}();

constexpr const char* kSessionGroupMarker = "#_!#$";

// A list of user ids, only when the key holds a list; `clear` empties the list first.
void readUserList(Kiln::ConfigMapping* body, const char* key, std::vector<int32_t>& users, bool clear)
{
    if (clear)
        users.clear();
    if (!body || !body->HasSeq(key))
        return;
    for (const Ptr<Kiln::Config>& value : (*body)[key].AsSeq())
        if (value && value->IsScalar())
            users.push_back(value->AsInt());
}

void writeUserList(Kiln::ConfigMapping& body, const char* key, const std::vector<int32_t>& users)
{
    if (users.empty())
        return;
    Ptr<Kiln::ConfigSequence> list(new Kiln::ConfigSequence);
    for (int32_t user : users)
        list->Add(new Kiln::ConfigScalar(int(user)));
    body.Add(key, list.Get());
}

}  // namespace chat_messages

// ---- AskChatMessagesMsg ----

AskChatMessagesMsg::AskChatMessagesMsg() : NetMessageObject(NO_SESSION_ID, false)
{
    Msg::AddressToGameService(*this);
}

Kiln::String AskChatMessagesMsg::GetSessionChatGroupName(const Kiln::SessionId& session)
{
    return Kiln::String(chat_messages::kSessionGroupMarker) + Kiln::String::Format("%d", int(session)) +
           Kiln::String(chat_messages::kSessionGroupMarker);
}

void AskChatMessagesMsg::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    Msg::ReadIfPresent(body, "_groupName", groupName);
    Msg::ReadIfPresent(body, "_groupID", groupId);
    Msg::ReadIfPresent(body, "_lastMsgID", lastMsgId);
    Msg::ReadIfPresent(body, "_count", count);
    int32_t session = GetSessionId();
    Msg::ReadIfPresent(body, "_sessionID", session);
    SetSessionId(session);
    chat_messages::readUserList(body, "_privateUsersList", privateUsers, true);
}

Ptr<Kiln::ConfigMapping> AskChatMessagesMsg::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "_lastMsgID", lastMsgId);
    Msg::Write(*out, "_count", count);
    Msg::Write(*out, "_sessionID", int32_t(GetSessionId()));
    if (!groupName.isEmpty())
        Msg::Write(*out, "_groupName", groupName);
    if (groupId > 0)
        Msg::Write(*out, "_groupID", groupId);
    chat_messages::writeUserList(*out, "_privateUsersList", privateUsers);
    return out;
}

// ---- SendChatMessageMsg ----

SendChatMessageMsg::SendChatMessageMsg() : NetMessageObject(NO_SESSION_ID, false)
{
    Msg::AddressToGameService(*this);
}

void SendChatMessageMsg::Init(Kiln::Config* config)
{
    NetMessageObject::Init(config);
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    int32_t session = GetSessionId();
    Msg::ReadIfPresent(body, "sessionID", session);
    SetSessionId(session);
    Msg::ReadIfPresent(body, "_groupID", groupId);
    Msg::ReadIfPresent(body, "_text", text);
    if (body)
        if (Ptr<Kiln::Config> data = body->GetValue("_customData"))
            customData = data;
    chat_messages::readUserList(body, "receivers", receivers, false);
}

Ptr<Kiln::ConfigMapping> SendChatMessageMsg::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> out = NetMessageObject::CreateDataConfig(version);
    if (!out)
        out = new Kiln::ConfigMapping;
    Msg::Write(*out, "_groupID", groupId);
    Msg::Write(*out, "sessionID", int32_t(GetSessionId()));
    Msg::Write(*out, "_text", text);
    if (customData)
        out->Add("_customData", customData.Get());
    chat_messages::writeUserList(*out, "receivers", receivers);
    return out;
}

// ---- SetChatGroupSeenMsg ----

SetChatGroupSeenMsg::SetChatGroupSeenMsg() : NetMessageObject(NO_SESSION_ID, false)
{
    Msg::AddressToGameService(*this);
}

void SetChatGroupSeenMsg::Init(Kiln::Config* config)
{
    Msg::ReadIfPresent(Msg::Mapping(config), "_groupID", groupId);
}

Ptr<Kiln::ConfigMapping> SetChatGroupSeenMsg::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "_groupID", groupId);
    return out;
}

}  // namespace TEV
