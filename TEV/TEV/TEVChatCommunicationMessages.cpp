/*
 * Converts the chat messages to and from config mappings: Init fills an object from a received
 * body, CreateDataConfig builds the body to send, and the two must use the same keys. The static
 * block registers the seven message types before any of them is used from main. The four messages
 * the client sends address themselves to the game service in their constructors; the two answers
 * and the push do not. NetChatMessage is no message of its own but a record nested inside the page
 * answer and the push. User lists pass through the shared helpers in chat_messages.
 */
#include "TEV/TEVChatCommunicationMessages.h"

#include "TEV/message/TEVMessageConventions.h"

#include "Kiln/KilnStringManager.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(AskChatMessagesMsg, "KILN_AskChatMessagesMsg");
KILN_DEFINE_CLASS_NAME(ChatMessagesResponse, "KILN_ChatMessagesResponse");
KILN_DEFINE_CLASS_NAME(SendChatMessageMsg, "KILN_SendChatMessageMsg");
KILN_DEFINE_CLASS_NAME(ChatMessageReceiveMsg, "KILN_ChatMessageReceiveMsg");
KILN_DEFINE_CLASS_NAME(AskNewChatMessagesInfoMsg, "KILN_AskNewChatMessagesInfoMsg");
KILN_DEFINE_CLASS_NAME(NewChatMessagesInfoResponse, "KILN_NewChatMessagesInfoResponse");
KILN_DEFINE_CLASS_NAME(SetChatGroupSeenMsg, "KILN_SetChatGroupSeenMsg");

// These are constant-initialized, so they already hold false when the registration block below
// runs and stores the real results; it cannot be overwritten by them afterwards.
bool AskChatMessagesMsg::_registeredInMessageFactory = false;
bool ChatMessagesResponse::_registeredInMessageFactory = false;
bool SendChatMessageMsg::_registeredInMessageFactory = false;
bool ChatMessageReceiveMsg::_registeredInMessageFactory = false;
bool AskNewChatMessagesInfoMsg::_registeredInMessageFactory = false;
bool NewChatMessagesInfoResponse::_registeredInMessageFactory = false;
bool SetChatGroupSeenMsg::_registeredInMessageFactory = false;

namespace chat_messages {

// The lambda runs once during static initialization, and its side effects are the point: the
// constant itself carries no information. A new message type needs a line here as well as its
// class name and flag above, or its flag stays false.
const bool kRegistered = [] {
    AskChatMessagesMsg::_registeredInMessageFactory = Msg::Register<AskChatMessagesMsg>();
    ChatMessagesResponse::_registeredInMessageFactory = Msg::Register<ChatMessagesResponse>();
    SendChatMessageMsg::_registeredInMessageFactory = Msg::Register<SendChatMessageMsg>();
    ChatMessageReceiveMsg::_registeredInMessageFactory = Msg::Register<ChatMessageReceiveMsg>();
    AskNewChatMessagesInfoMsg::_registeredInMessageFactory = Msg::Register<AskNewChatMessagesInfoMsg>();
    NewChatMessagesInfoResponse::_registeredInMessageFactory = Msg::Register<NewChatMessagesInfoResponse>();
    SetChatGroupSeenMsg::_registeredInMessageFactory = Msg::Register<SetChatGroupSeenMsg>();
    return true;
}();

// Part of every session group's name, and session groups are recognised by that name, so changing
// the marker stops names already given to groups from matching.
constexpr const char* kSessionGroupMarker = "#_!#$";

// A list of user ids, only when the key holds a list; `clear` empties the list first.
void readUserList(Kiln::ConfigMapping* body, const char* key, std::vector<int32_t>& users, bool clear)
{
    // Clearing comes before the key is looked for, so with clear set a missing key yields an empty
    // list; without it, a missing key leaves the held users alone.
    if (clear)
        users.clear();
    if (!body || !body->HasSeq(key))
        return;
    // Null and non-scalar elements are skipped, so the result can be shorter than the sequence: 7,
    // a mapping, 9 gives 7 and 9. Order and duplicates are kept.
    for (const Ptr<Kiln::Config>& value : (*body)[key].AsSeq())
        if (value && value->IsScalar())
            users.push_back(value->AsInt());
}

void writeUserList(Kiln::ConfigMapping& body, const char* key, const std::vector<int32_t>& users)
{
    // An empty list writes no key at all. A reader that clears first still ends up with an empty
    // list, so nothing is lost on the way.
    if (users.empty())
        return;
    Ptr<Kiln::ConfigSequence> list(new Kiln::ConfigSequence);
    for (int32_t user : users)
        list->Add(new Kiln::ConfigScalar(int(user)));
    body.Add(key, list.Get());
}

// The mapping of a list element; null for an element of another kind.
Kiln::ConfigMapping* elementMapping(const Ptr<Kiln::Config>& element)
{
    // The pointer is borrowed from the element and must not be kept longer than it. Callers pass a
    // null result on to the readers, which then leave the record at its defaults.
    return element && element->IsMap() ? element->AsMapping() : nullptr;
}

}  // namespace chat_messages

// ---- NetChatMessage ----

void NetChatMessage::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    Msg::ReadIfPresent(body, "messageID", messageID);
    Msg::ReadIfPresent(body, "authorID", authorID);
    Msg::ReadIfPresent(body, "text", text);
    Msg::ReadIfPresent(body, "timestamp", timestamp);
    // The mapping is used directly here, so it needs its own null test, unlike the ReadIfPresent
    // calls. The field shares the config object with the body; without the key it keeps what it
    // had.
    if (body)
        if (Ptr<Kiln::Config> data = body->GetValue("customData"))
            customData = data;
    Msg::ReadIfPresent(body, "login", login);
}

Ptr<Kiln::ConfigMapping> NetChatMessage::CreateDataConfig(int) const
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "messageID", messageID);
    Msg::Write(*out, "authorID", authorID);
    Msg::Write(*out, "text", text);
    Msg::Write(*out, "timestamp", timestamp);
    // A null customData is left out rather than written as an empty value, and Init then leaves
    // the field untouched.
    if (customData)
        out->Add("customData", customData.Get());
    Msg::Write(*out, "login", login);
    return out;
}

// ---- AskChatMessagesMsg ----

AskChatMessagesMsg::AskChatMessagesMsg() : NetMessageObject(NO_SESSION_ID, false)
{
    Msg::AddressToGameService(*this);
}

// The move constructor and move assignment rest on this, so a field added to the class must be
// added here or moves will silently drop it. After a move construction the source holds the
// defaults; after a move assignment it holds the target's old values.
void AskChatMessagesMsg::Swap(AskChatMessagesMsg& other) noexcept
{
    NetMessageObject::Swap(other);
    std::swap(lastMsgId, other.lastMsgId);
    std::swap(count, other.count);
    std::swap(groupName, other.groupName);
    std::swap(groupId, other.groupId);
    privateUsers.swap(other.privateUsers);
}

Kiln::String AskChatMessagesMsg::GetSessionChatGroupName(const Kiln::SessionId& session)
{
    // Session 42 gives "#_!#$42#_!#$". The closing marker keeps one session's name from being the
    // beginning of another's, such as 4 and 42.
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
    // Starting from the current session id means a body without the key sets the same id back
    // instead of resetting it.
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
    // Only the ways of naming the group that were filled in go into the body. A private chat asked
    // for by its users, with no name and groupId -1, carries just the user list; a groupId of 0
    // counts as unset too.
    if (!groupName.isEmpty())
        Msg::Write(*out, "_groupName", groupName);
    if (groupId > 0)
        Msg::Write(*out, "_groupID", groupId);
    chat_messages::writeUserList(*out, "_privateUsersList", privateUsers);
    return out;
}

// ---- ChatMessagesResponse ----

ChatMessagesResponse::ChatMessagesResponse() : NetMessageObject(NO_SESSION_ID, false) {}

// Backs the move operations, so it has to cover every field, the page of messages included.
void ChatMessagesResponse::Swap(ChatMessagesResponse& other) noexcept
{
    NetMessageObject::Swap(other);
    std::swap(groupName, other.groupName);
    std::swap(groupId, other.groupId);
    privateUsers.swap(other.privateUsers);
    std::swap(totalMessagesCount, other.totalMessagesCount);
    std::swap(lastSeenMsgId, other.lastSeenMsgId);
    std::swap(result, other.result);
    messages.swap(other.messages);
}

void ChatMessagesResponse::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    Msg::ReadIfPresent(body, "_groupName", groupName);
    Msg::ReadIfPresent(body, "_groupID", groupId);
    chat_messages::readUserList(body, "_privateUsersList", privateUsers, true);
    Msg::ReadIfPresent(body, "_totalMessagesCount", totalMessagesCount);
    Msg::ReadIfPresent(body, "_lastSeenMsgId", lastSeenMsgId);
    Msg::ReadIfPresent(body, "_result", result);
    int32_t session = GetSessionId();
    Msg::ReadIfPresent(body, "_sessionID", session);
    SetSessionId(session);
    // Emptied before the key is tested, so a body without "_messages" gives an empty page, for
    // which GetLastMsgID answers -1, and not the page read before.
    messages.clear();
    if (!body || !body->HasSeq("_messages"))
        return;
    for (const Ptr<Kiln::Config>& element : (*body)["_messages"].AsSeq()) {
        NetChatMessage record;
        // An element that is no mapping still adds a record, with default values, so the page has
        // as many records as the sequence. Their order is kept, which GetLastMsgID relies on when
        // it takes the last one.
        record.Init(chat_messages::elementMapping(element));
        messages.push_back(record);
    }
}

Ptr<Kiln::ConfigMapping> ChatMessagesResponse::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    // Unlike the request, the answer writes the name and id even when they are empty or -1.
    Msg::Write(*out, "_groupName", groupName);
    Msg::Write(*out, "_groupID", groupId);
    chat_messages::writeUserList(*out, "_privateUsersList", privateUsers);
    Msg::Write(*out, "_totalMessagesCount", totalMessagesCount);
    Msg::Write(*out, "_lastSeenMsgId", lastSeenMsgId);
    Msg::Write(*out, "_result", result);
    Msg::Write(*out, "_sessionID", int32_t(GetSessionId()));
    // An empty page omits the key, which Init reads back as an empty page.
    if (!messages.empty()) {
        Ptr<Kiln::ConfigSequence> page(new Kiln::ConfigSequence);
        for (const NetChatMessage& record : messages)
            page->Add(record.CreateDataConfig(version).Get());
        out->Add("_messages", page.Get());
    }
    return out;
}

// ---- SendChatMessageMsg ----

SendChatMessageMsg::SendChatMessageMsg() : NetMessageObject(NO_SESSION_ID, false)
{
    Msg::AddressToGameService(*this);
}

void SendChatMessageMsg::Init(Kiln::Config* config)
{
    // This message also runs the base class's Init, and CreateDataConfig likewise starts from the
    // base's mapping; the other messages here build their bodies alone.
    NetMessageObject::Init(config);
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    int32_t session = GetSessionId();
    // The key has no leading underscore here, unlike "_sessionID" in the page request and answer,
    // and must match the one written below.
    Msg::ReadIfPresent(body, "sessionID", session);
    SetSessionId(session);
    Msg::ReadIfPresent(body, "_groupID", groupId);
    Msg::ReadIfPresent(body, "_text", text);
    if (body)
        if (Ptr<Kiln::Config> data = body->GetValue("_customData"))
            customData = data;
    // Reading without clearing means that calling Init twice with receiver 5 leaves 5 in the list
    // twice.
    chat_messages::readUserList(body, "receivers", receivers, false);
}

Ptr<Kiln::ConfigMapping> SendChatMessageMsg::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> out = NetMessageObject::CreateDataConfig(version);
    // The base may give no mapping; the keys below need one to be written into.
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

// ---- ChatMessageReceiveMsg ----

ChatMessageReceiveMsg::ChatMessageReceiveMsg() : NetMessageObject(NO_SESSION_ID, false) {}

void ChatMessageReceiveMsg::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    Msg::ReadIfPresent(body, "_groupID", groupId);
    // A value of another kind is ignored and leaves chatMessage as it was, while the group id has
    // already been read.
    if (body && body->HasMap("_chatMessage"))
        chatMessage.Init(body->GetValue("_chatMessage").Get());
}

Ptr<Kiln::ConfigMapping> ChatMessageReceiveMsg::CreateDataConfig(int version)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "_groupID", groupId);
    out->Add("_chatMessage", chatMessage.CreateDataConfig(version).Get());
    return out;
}

// ---- AskNewChatMessagesInfoMsg ----

AskNewChatMessagesInfoMsg::AskNewChatMessagesInfoMsg() : NetMessageObject(NO_SESSION_ID, false)
{
    Msg::AddressToGameService(*this);
}

Ptr<Kiln::ConfigMapping> AskNewChatMessagesInfoMsg::CreateDataConfig(int)
{
    // The request has no parameters, but it still returns an empty mapping rather than null.
    return Ptr<Kiln::ConfigMapping>(new Kiln::ConfigMapping);
}

// ---- NewChatMessagesInfoResponse ----

NewChatMessagesInfoResponse::NewChatMessagesInfoResponse() : NetMessageObject(NO_SESSION_ID, false) {}

void NewChatMessagesInfoResponse::Swap(NewChatMessagesInfoResponse& other) noexcept
{
    // The base part is swapped too, so the session id and addressing held there travel with the
    // groups on a move.
    NetMessageObject::Swap(other);
    groups.swap(other.groups);
}

void NewChatMessagesInfoResponse::Init(Kiln::Config* config)
{
    Kiln::ConfigMapping* body = Msg::Mapping(config);
    groups.clear();
    if (!body || !body->HasSeq("_groups"))
        return;
    for (const Ptr<Kiln::Config>& element : (*body)["_groups"].AsSeq()) {
        Kiln::ConfigMapping* record = chat_messages::elementMapping(element);
        // Made afresh for each element, so a key missing from one group takes its default, never
        // the previous group's value. An element that is no mapping still adds an entry, with
        // groupID -1.
        GroupInfo info;
        Msg::ReadIfPresent(record, "groupID", info.groupID);
        Msg::ReadIfPresent(record, "groupName", info.groupName);
        // Plain data about this one group; it does not touch the session id of the message itself.
        Msg::ReadIfPresent(record, "sessionID", info.sessionID);
        Msg::ReadIfPresent(record, "unseenMsgsCnt", info.unseenMsgsCnt);
        chat_messages::readUserList(record, "privateUsersList", info.privateUsersList, true);
        Msg::ReadIfPresent(record, "lastMsgID", info.lastMsgID);
        groups.push_back(std::move(info));
    }
}

Ptr<Kiln::ConfigMapping> NewChatMessagesInfoResponse::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    // No groups means no "_groups" key, which Init turns back into an empty list.
    if (groups.empty())
        return out;
    Ptr<Kiln::ConfigSequence> list(new Kiln::ConfigSequence);
    for (const GroupInfo& info : groups) {
        Ptr<Kiln::ConfigMapping> record(new Kiln::ConfigMapping);
        Msg::Write(*record, "groupID", info.groupID);
        Msg::Write(*record, "groupName", info.groupName);
        Msg::Write(*record, "sessionID", info.sessionID);
        Msg::Write(*record, "unseenMsgsCnt", info.unseenMsgsCnt);
        Msg::Write(*record, "lastMsgID", info.lastMsgID);
        chat_messages::writeUserList(*record, "privateUsersList", info.privateUsersList);
        list->Add(record.Get());
    }
    out->Add("_groups", list.Get());
    return out;
}

// ---- SetChatGroupSeenMsg ----

SetChatGroupSeenMsg::SetChatGroupSeenMsg() : NetMessageObject(NO_SESSION_ID, false)
{
    Msg::AddressToGameService(*this);
}

void SetChatGroupSeenMsg::Init(Kiln::Config* config)
{
    // A body without the key leaves groupId as it was, -1 on a new object.
    Msg::ReadIfPresent(Msg::Mapping(config), "_groupID", groupId);
}

Ptr<Kiln::ConfigMapping> SetChatGroupSeenMsg::CreateDataConfig(int)
{
    Ptr<Kiln::ConfigMapping> out(new Kiln::ConfigMapping);
    Msg::Write(*out, "_groupID", groupId);
    return out;
}

}  // namespace TEV
