/*
 * Caches chat groups by ID and keeps them in step with the server's answers and pushes. The Ask
 * methods send a request or, where the data is already here, raise the event at once; the answers
 * come back through ProcessNetMessage, update the group and are then announced to the listeners. A
 * group is updated before its event is raised, so listeners read the new state. Lookups that find
 * nothing return the shared InvalidGroup instead of null, and callers compare against it.
 */
#include "TEV/TEVChatCommunicationData.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnDataListener.h"

#include <algorithm>

namespace TEV {

KILN_DEFINE_CLASS_NAME(ChatGroupsInfoAvailable, "ChatGroupsInfoAvailable");
KILN_DEFINE_CLASS_NAME(ChatGroupUnreadMsgsCount, "ChatGroupUnreadMsgsCount");
KILN_DEFINE_CLASS_NAME(ChatMessagesDownloaded, "ChatMessagesDownloaded");
KILN_DEFINE_CLASS_NAME(ChatMessagesDownloadFail, "ChatMessagesDownloadFail");
KILN_DEFINE_CLASS_NAME(ChatSessionMessageSent, "ChatSessionMessageSent");
KILN_DEFINE_CLASS_NAME(ChatMessageReceived, "ChatMessageReceived");
KILN_DEFINE_CLASS_NAME(ChatCommunicationData, "ChatCommunicationData");

// Stands for "not found" in every lookup by name, users or session. It is one shared object, so
// callers must test for it before they write to a group.
const Ptr<ChatGroup> ChatCommunicationData::InvalidGroup(new ChatGroup);

namespace chat_data {

// Every page request asks for this many messages.
constexpr int kPageSize = 100;

}  // namespace chat_data

// ---- ChatGroup ----

void ChatGroup::Set(const NewChatMessagesInfoResponse::GroupInfo& info)
{
    id = info.groupID;
    name = info.groupName;
    privateUsers = info.privateUsersList;
    unseenCount = info.unseenMsgsCnt;
    sessionId = info.sessionID;
    // A record with only its ID filled in serves as the search key. If the server's newest message
    // is not stored here, the history has a gap and no longer counts as loaded: with messages up
    // to 40 stored and 42 reported, the flag is cleared. The stored messages themselves stay.
    NetChatMessage newest;
    newest.messageID = info.lastMsgID;
    messagesLoaded = messagesLoaded && messages.count(newest) > 0;
}

int32_t ChatGroup::GetOldestMsgID() const
{
    // The messages are ordered by ID, so the first is the oldest; -1 means that none is stored.
    return messages.empty() ? -1 : messages.begin()->messageID;
}

void ChatGroup::AddMessages(const std::vector<NetChatMessage>& page)
{
    // An unknown count (-1) starts from none, so that a page of n unseen records counts n.
    if (lastSeenMsgId <= 0)
        unseenCount = std::max(unseenCount, 0) + int32_t(page.size());
    for (const NetChatMessage& record : page)
        messages.insert(record);
    messagesLoaded = true;
}

const NetChatMessage& ChatGroup::AddMessage(const NetChatMessage& message)
{
    if (lastSeenMsgId <= 0)
        unseenCount = std::max(unseenCount, 0) + 1;
    // Returns the stored element, not the argument, so a caller can hand out its address after the
    // argument is gone. If an equal message was already there, that one is returned.
    return *messages.insert(message).first;
}

void ChatGroup::SetLastSeenMsgID(int32_t seen)
{
    lastSeenMsgId = seen;
    // The stored count is reset because it belonged to the old mark: to 0 for a non-private group
    // without a mark, otherwise to -1 for unknown.
    unseenCount = seen < 0 && !IsPrivate() ? 0 : -1;
}

int32_t ChatGroup::GetUnseenMsgsCnt() const
{
    // Positions in the stored messages are used once there is a seen mark, or for a private group
    // that is loaded; otherwise the stored count is the answer.
    if (!((IsPrivate() && messagesLoaded) || lastSeenMsgId >= 1))
        return unseenCount;
    int32_t position = 0;
    for (const NetChatMessage& record : messages) {
        ++position;
        // With the IDs 10, 20, 30 and 40 and a mark at 20, the position is 2 and 4 - 2 = 2
        // messages are unseen. If the marked message is not stored, all of them count as unseen.
        if (record.messageID == lastSeenMsgId)
            return int32_t(messages.size()) - position;
    }
    return int32_t(messages.size());
}

void ChatGroup::SetAllMessagesSeen()
{
    if (messages.empty())
        unseenCount = 0;
    else
        lastSeenMsgId = messages.rbegin()->messageID;
}

// ---- ChatCommunicationData ----

ChatCommunicationData::~ChatCommunicationData()
{
    groups.clear();
}

void ChatCommunicationData::raise(Kiln::DataEvent* event)
{
    // Callers pass a newly created event; this reference keeps it alive for all listeners and
    // releases it afterwards.
    Ptr<Kiln::DataEvent> held(event);
    InvokeListeners(event);
}

void ChatCommunicationData::send(Kiln::NetMessageObject& message)
{
    if (game)
        game->SendMessageObject(message, nullptr, false);
}

void ChatCommunicationData::OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener> listener)
{
    // A listener that registers after the groups have arrived would miss their event, so it alone
    // is told now.
    if (!listener || !groupsInfoReceived)
        return;
    Ptr<ChatGroupsInfoAvailable> event(new ChatGroupsInfoAvailable);
    InvokeListener(listener.Get(), event.Get());
}

void ChatCommunicationData::RegisterMessages(Kiln::NetMessages& messages)
{
    for (const char* name :
         {ChatMessagesResponse::CLASS_NAME, ChatMessageReceiveMsg::CLASS_NAME, NewChatMessagesInfoResponse::CLASS_NAME})
        messages.RegisterListener(Kiln::String(name), this, Kiln::NetMessages::PRIORITY_HIGHEST);
}

bool ChatCommunicationData::ProcessNetMessage(const Kiln::NetMessage& message)
{
    if (message.Is(NewChatMessagesInfoResponse::CLASS_NAME))
        ProcessGroupsInfo(static_cast<const NewChatMessagesInfoResponse&>(message));
    else if (message.Is(ChatMessagesResponse::CLASS_NAME))
        ProcessMessagesReceive(static_cast<const ChatMessagesResponse&>(message));
    else if (message.Is(ChatMessageReceiveMsg::CLASS_NAME))
        ProcessMessageReceive(static_cast<const ChatMessageReceiveMsg&>(message));
    // The result is false for the handled messages as well.
    return false;
}

void ChatCommunicationData::ChangeOnlineAccount(Ptr<Kiln::OnlineAccount> account)
{
    // Compared before the base class is given the new account. A missing account on either side
    // counts as a different user.
    const bool sameUser = account && onlineAccount && account->GetUserID() == onlineAccount->GetUserID();
    if (sameUser) {
        // The same user keeps the groups and their messages, but they no longer count as loaded,
        // since messages may have been missed in between.
        for (auto& [id, group] : groups)
            group->messagesLoaded = false;
    } else {
        groups.clear();
    }
    Kiln::NetMessagesDataProvider::ChangeOnlineAccount(account);
    // Must be cleared before AskGroupsInfo, which would otherwise raise the event for the old data
    // and send no request.
    groupsInfoReceived = false;
    AskGroupsInfo();
}

void ChatCommunicationData::OnlineAccountRemoved(Ptr<Kiln::OnlineAccount> account)
{
    const bool sameUser = account && onlineAccount && account->GetUserID() == onlineAccount->GetUserID();
    if (!sameUser)
        groups.clear();
}

// Accepts a name unless the numbers between its first seven characters and the first ",[" go down.
// Names of up to seven characters and names without that mark pass unchecked.
bool ChatCommunicationData::PassesNameCheck(const Kiln::String& name)
{
    constexpr size_t kNumbersFrom = 7;
    const std::string text(name.c_str(), name.length());
    if (text.size() <= kNumbersFrom)
        return true;
    const std::string rest = text.substr(kNumbersFrom);
    const size_t end = rest.find(",[");
    if (end == std::string::npos)
        return true;
    // If the text after the seventh character is "12,5,[x", the numbers are "12,5" and the name
    // fails, as 12 > 5; "5,12,[x" and "5,5,[x" pass.
    const std::string numbers = rest.substr(0, end);
    int previous = 0;
    size_t start = 0;
    while (start < numbers.size()) {
        size_t comma = numbers.find(',', start);
        if (comma == std::string::npos)
            comma = numbers.size();
        const int current = Kiln::String(numbers.substr(start, comma - start).c_str()).getAsInt();
        // A predecessor of 0 or less is not compared, which also lets the first number through.
        if (previous > 0 && previous > current)
            return false;
        previous = current;
        start = comma + 1;
    }
    return true;
}

void ChatCommunicationData::ProcessGroupsInfo(const NewChatMessagesInfoResponse& answer)
{
    groupsInfoReceived = true;
    // Groups that fail the name check are skipped. Groups known here but absent from the answer
    // stay, and one event covers the whole answer, even an empty one.
    for (const NewChatMessagesInfoResponse::GroupInfo& info : answer.groups)
        if (PassesNameCheck(info.groupName))
            GetChatGroup(info.groupID)->Set(info);
    raise(new ChatGroupsInfoAvailable);
}

void ChatCommunicationData::ProcessMessagesReceive(const ChatMessagesResponse& answer)
{
    Ptr<ChatGroup> group;
    if (const auto found = groups.find(answer.groupId); found != groups.end()) {
        group = found->second;
    } else {
        // An unknown group is created and described from the answer before the failure check, so
        // the failure event carries a usable group too. A known group keeps its own name and
        // users.
        group = GetChatGroup(answer.groupId);
        group->name = answer.groupName;
        group->privateUsers = answer.privateUsers;
        group->sessionId = answer.GetSessionId();
    }
    if (answer.IsFailure()) {
        raise(new ChatMessagesDownloadFail(group));
        return;
    }
    group->totalMessagesCount = answer.totalMessagesCount;
    // The mark comes first: it resets the unseen count, and AddMessages then decides by the mark
    // whether to count the page. For a non-private group with a mark of -1, a page of 20 gives 0 +
    // 20; in the reverse order the reset would wipe that out.
    group->SetLastSeenMsgID(answer.lastSeenMsgId);
    group->AddMessages(answer.messages);
    raise(new ChatMessagesDownloaded(group));
    raise(new ChatGroupUnreadMsgsCount(group));
}

void ChatCommunicationData::ProcessMessageReceive(const ChatMessageReceiveMsg& push)
{
    const auto found = groups.find(push.groupId);
    if (found == groups.end()) {
        // The pushed message is neither stored nor announced here. A page is requested instead,
        // and its answer creates the group with its name and users.
        AskMessagesbyGroupId(push.groupId, chat_data::kPageSize);
        return;
    }
    Ptr<ChatGroup> group = found->second;
    const NetChatMessage& stored = group->AddMessage(push.chatMessage);
    // The user's own message moves the mark to itself, so with the newest ID it leaves nothing
    // unseen.
    if (push.chatMessage.authorID == GetOnlineUserID())
        group->SetLastSeenMsgID(push.chatMessage.messageID);
    // The event points at the element stored in the group, not into the push message.
    raise(new ChatMessageReceived(group, &stored));
    raise(new ChatGroupUnreadMsgsCount(group));
}

// ---- Requests ----

void ChatCommunicationData::AskGroupsInfo()
{
    // Once the groups are known, the event is raised from the cache and nothing is sent;
    // ChangeOnlineAccount clears the flag to force a new request.
    if (groupsInfoReceived) {
        raise(new ChatGroupsInfoAvailable);
        return;
    }
    AskNewChatMessagesInfoMsg ask;
    send(ask);
}

void ChatCommunicationData::AskMessages(const Kiln::String& groupName, int count)
{
    AskChatMessagesMsg ask;
    ask.groupName = groupName;
    ask.count = count;
    Ptr<ChatGroup> group = GetGroup(groupName);
    // With a loaded history, the oldest stored ID goes along as the point to continue from.
    // Otherwise the request keeps its default.
    if (group != InvalidGroup && group->messagesLoaded)
        ask.lastMsgId = group->GetOldestMsgID();
    send(ask);
}

void ChatCommunicationData::AskMessagesbyGroupId(int groupId, int count)
{
    AskChatMessagesMsg ask;
    ask.groupId = groupId;
    ask.lastMsgId = -1;
    ask.count = count;
    send(ask);
}

void ChatCommunicationData::AskMessages(int userId, int count, int lastMsgId)
{
    AskChatMessagesMsg ask;
    ask.AddUser(userId);
    ask.AddUser(GetOnlineUserID());
    ask.count = count;
    // The group is found by its two users in either order. The caller's lastMsgId is used only if
    // the group is known but not loaded.
    Ptr<ChatGroup> group = GetGroup(ask.privateUsers);
    if (group != InvalidGroup)
        ask.lastMsgId = group->messagesLoaded ? group->GetOldestMsgID() : lastMsgId;
    send(ask);
}

void ChatCommunicationData::AskSessionMessages(const Kiln::SessionId& session, int count, int lastMsgId)
{
    Ptr<ChatGroup> named = GetGroup(AskChatMessagesMsg::GetSessionChatGroupName(session));
    // A loaded session group is answered from the cache, however many messages were asked for.
    // AskServerSessionMessages skips this shortcut and sends a request each time.
    if (named != InvalidGroup && named->messagesLoaded) {
        raise(new ChatMessagesDownloaded(named));
        return;
    }
    AskServerSessionMessages(session, count, lastMsgId);
}

void ChatCommunicationData::AskServerSessionMessages(const Kiln::SessionId& session, int count, int lastMsgId)
{
    AskChatMessagesMsg ask;
    ask.groupName = AskChatMessagesMsg::GetSessionChatGroupName(session);
    ask.SetSessionId(session);
    ask.count = count;
    if (!IsGroupKnown(ask.groupName)) {
        ask.lastMsgId = -1;
    } else {
        Ptr<ChatGroup> group = GetSessionGroup(session);
        ask.lastMsgId = group->messagesLoaded ? group->GetOldestMsgID() : lastMsgId;
    }
    send(ask);
}

// ---- Sending and seen marks ----

int ChatCommunicationData::SendMessage(const Kiln::String& text, int groupId, Kiln::Config* customData,
                                       const Kiln::SessionId& session)
{
    SendChatMessageMsg message;
    message.text = text;
    message.groupId = groupId;
    // The message holds a reference to the custom data while it is being sent. The text is not
    // added to the group here.
    message.customData = Ptr<Kiln::Config>(customData);
    message.SetSessionId(session);
    // Gives 1 only if the game accepted the message, and 0 without a game; SendSessionMessage
    // announces the message only on 1.
    return game && game->SendMessageObject(message, nullptr, false) ? 1 : 0;
}

void ChatCommunicationData::SendSessionMessage(const Kiln::String& text, const Kiln::SessionId& session,
                                               Kiln::Config* customData)
{
    Ptr<ChatGroup> group = GetSessionGroup(session);
    // Without a known group there is no group ID to send to, so nothing is sent and no event is
    // raised.
    if (group == InvalidGroup)
        return;
    if (SendMessage(text, group->id, customData, session) != 0)
        raise(new ChatSessionMessageSent(group));
}

void ChatCommunicationData::MarkGroupMsgsAsSeen(int groupId)
{
    // GetChatGroup creates an unknown group, so the server is told and the event raised even for
    // an ID not met before.
    Ptr<ChatGroup> group = GetChatGroup(groupId);
    group->SetAllMessagesSeen();
    SetChatGroupSeenMsg seen;
    seen.groupId = groupId;
    send(seen);
    raise(new ChatGroupUnreadMsgsCount(group));
}

void ChatCommunicationData::MarkSessionMsgsAsSeen(const Kiln::SessionId& session)
{
    // The group must be found by its session name here and by its session ID below; if either
    // fails, nothing is marked.
    if (!IsSessionGroupKnown(session))
        return;
    Ptr<ChatGroup> group = GetSessionGroup(session);
    if (group != InvalidGroup)
        MarkGroupMsgsAsSeen(group->id);
}

// ---- Lookups ----

template <class Match>
Ptr<ChatGroup> ChatCommunicationData::firstGroup(Match match) const
{
    // The first match in the map's order wins, so a condition that fits several groups returns
    // just one of them.
    for (const auto& [id, group] : groups)
        if (match(*group))
            return group;
    return InvalidGroup;
}

Ptr<ChatGroup> ChatCommunicationData::GetChatGroup(int groupId)
{
    // The index operator adds an empty entry for a new ID, which is filled at once so that the map
    // holds no null group for firstGroup to dereference. The other lookups add nothing.
    Ptr<ChatGroup>& group = groups[groupId];
    if (!group) {
        group = new ChatGroup;
        group->id = groupId;
    }
    return group;
}

bool ChatCommunicationData::IsDirectChatGroupAvailable(int userId) const
{
    return GetDirectChatGroup(userId) != InvalidGroup;
}

Ptr<ChatGroup> ChatCommunicationData::GetDirectChatGroup(int userId) const
{
    return firstGroup([userId](const ChatGroup& group) {
        // Session groups are excluded, since a session of two players has the same pair of users.
        return group.sessionId <= 0 && group.privateUsers.size() == 2 &&
               (group.privateUsers[0] == userId || group.privateUsers[1] == userId);
    });
}

bool ChatCommunicationData::IsGroupKnown(const Kiln::String& name) const
{
    return GetGroup(name) != InvalidGroup;
}

Ptr<ChatGroup> ChatCommunicationData::GetGroup(const Kiln::String& name) const
{
    return firstGroup([&name](const ChatGroup& group) { return group.name == name; });
}

bool ChatCommunicationData::IsGroupKnown(const std::vector<int32_t>& users) const
{
    return GetGroup(users) != InvalidGroup;
}

Ptr<ChatGroup> ChatCommunicationData::GetGroup(const std::vector<int32_t>& users) const
{
    return firstGroup([&users](const ChatGroup& group) {
        return group.sessionId <= 0 && CompareUsersLists(group.privateUsers, users);
    });
}

bool ChatCommunicationData::IsSessionGroupKnown(const Kiln::SessionId& session) const
{
    return IsGroupKnown(AskChatMessagesMsg::GetSessionChatGroupName(session));
}

Ptr<ChatGroup> ChatCommunicationData::GetSessionGroup(const Kiln::SessionId& session) const
{
    return firstGroup([&session](const ChatGroup& group) { return group.sessionId == session; });
}

bool ChatCommunicationData::CompareUsersLists(const std::vector<int32_t>& a, const std::vector<int32_t>& b)
{
    if (a.size() != b.size())
        return false;
    // The order is ignored: {5, 9} matches {9, 5}. Each list is taken to name a user once, so
    // equal length and containment one way are enough.
    return std::all_of(a.begin(), a.end(),
                       [&b](int32_t user) { return std::find(b.begin(), b.end(), user) != b.end(); });
}

bool ChatCommunicationData::IsSessionGroup(const Kiln::SessionId& session, const ChatGroup* group)
{
    // Compares names, not session IDs, and a null group gives false.
    return group && group->name == AskChatMessagesMsg::GetSessionChatGroupName(session);
}

}  // namespace TEV
