#include "TEV/TEVChatCommunicationData.h"

#include "TEV/TEVChatCommunicationMessages.h"

#include "Kiln/KilnBaseGame.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(ChatGroupsInfoAvailable, "ChatGroupsInfoAvailable");
KILN_DEFINE_CLASS_NAME(ChatGroupUnreadMsgsCount, "ChatGroupUnreadMsgsCount");
KILN_DEFINE_CLASS_NAME(ChatMessagesDownloaded, "ChatMessagesDownloaded");
KILN_DEFINE_CLASS_NAME(ChatMessageReceived, "ChatMessageReceived");
KILN_DEFINE_CLASS_NAME(ChatCommunicationData, "ChatCommunicationData");

const Ptr<ChatGroup> ChatCommunicationData::InvalidGroup(new ChatGroup);

void ChatCommunicationData::ChangeOnlineAccount(Ptr<Kiln::OnlineAccount> account)
{
    Kiln::NetMessagesDataProvider::ChangeOnlineAccount(account);
    groups.clear();
    groupsKnown = false;
    groupsAsked = false;
}

void ChatCommunicationData::OnlineAccountRemoved(Ptr<Kiln::OnlineAccount> account)
{
    Kiln::NetMessagesDataProvider::OnlineAccountRemoved(account);
    groups.clear();
    groupsKnown = false;
    groupsAsked = false;
}

void ChatCommunicationData::AskGroupsInfo()
{
    if (!groupsKnown) {
        groupsAsked = true;
        return;
    }
    Ptr<ChatGroupsInfoAvailable> event(new ChatGroupsInfoAvailable);
    InvokeListeners(event.Get());
}

Ptr<ChatGroup> ChatCommunicationData::GetSessionGroup(const Kiln::SessionId& id) const
{
    const auto found = groups.find(id);
    return found != groups.end() && found->second ? found->second : InvalidGroup;
}

bool ChatCommunicationData::IsSessionGroup(const Kiln::SessionId& id, const ChatGroup* group) const
{
    return group && group != InvalidGroup.Get() && group->GetSessionId() == id;
}

void ChatCommunicationData::SetGroups(const std::map<Kiln::SessionId, Ptr<ChatGroup>>& known)
{
    groups = known;
    groupsKnown = true;
    groupsAsked = false;
    Ptr<ChatGroupsInfoAvailable> event(new ChatGroupsInfoAvailable);
    InvokeListeners(event.Get());
}

Ptr<ChatGroup>& ChatCommunicationData::groupOf(const Kiln::SessionId& id)
{
    Ptr<ChatGroup>& group = groups[id];
    if (!group)
        group = new ChatGroup(id, 0);
    return group;
}

void ChatCommunicationData::SetUnreadCount(const Kiln::SessionId& id, int32_t unseen)
{
    Ptr<ChatGroup> group = groupOf(id);
    group->SetUnseenMsgsCnt(unseen);
    Ptr<ChatGroupUnreadMsgsCount> event(new ChatGroupUnreadMsgsCount(group));
    InvokeListeners(event.Get());
}

void ChatCommunicationData::MessageReceived(const Kiln::SessionId& id, const NetChatMessage& message)
{
    Ptr<ChatGroup> group = groupOf(id);
    group->messages.insert(message);
    Ptr<ChatMessageReceived> event(new ChatMessageReceived(group, message));
    InvokeListeners(event.Get());
}

void ChatCommunicationData::MessagesDownloaded(const Kiln::SessionId& id, const std::set<NetChatMessage>& page)
{
    Ptr<ChatGroup> group = groupOf(id);
    group->messages.insert(page.begin(), page.end());
    group->messagesLoaded = true;
    Ptr<ChatMessagesDownloaded> downloaded(new ChatMessagesDownloaded(group));
    InvokeListeners(downloaded.Get());
    Ptr<ChatGroupUnreadMsgsCount> count(new ChatGroupUnreadMsgsCount(group));
    InvokeListeners(count.Get());
}

void ChatCommunicationData::AskSessionMessages(const Kiln::SessionId& session, int count, int lastMsgId)
{
    Ptr<ChatGroup> group = GetSessionGroup(session);
    const bool known = group != InvalidGroup;
    if (known && group->messagesLoaded) {
        Ptr<ChatMessagesDownloaded> event(new ChatMessagesDownloaded(group));
        InvokeListeners(event.Get());
        return;
    }
    AskChatMessagesMsg ask;
    ask.groupName = AskChatMessagesMsg::GetSessionChatGroupName(session);
    ask.SetSessionId(session);
    ask.count = count;
    ask.lastMsgId = known ? lastMsgId : -1;
    if (game)
        game->SendMessageObject(ask, nullptr, false);
}

void ChatCommunicationData::MarkSessionMsgsAsSeen(const Kiln::SessionId& session)
{
    Ptr<ChatGroup> group = GetSessionGroup(session);
    if (group == InvalidGroup)
        return;
    group->SetUnseenMsgsCnt(0);
    SetChatGroupSeenMsg seen;
    seen.groupId = group->id;
    if (game)
        game->SendMessageObject(seen, nullptr, false);
    Ptr<ChatGroupUnreadMsgsCount> event(new ChatGroupUnreadMsgsCount(group));
    InvokeListeners(event.Get());
}

void ChatCommunicationData::SendSessionMessage(const Kiln::String& text, const Kiln::SessionId& session,
                                               Kiln::Config* customData)
{
    Ptr<ChatGroup> group = GetSessionGroup(session);
    if (group == InvalidGroup)
        return;
    SendChatMessageMsg message;
    message.text = text;
    message.groupId = group->id;
    message.customData = Ptr<Kiln::Config>(customData);
    message.SetSessionId(session);
    if (game)
        game->SendMessageObject(message, nullptr, false);
}

}  // namespace TEV
