#include "TEV/TEVChatCommunicationData.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(ChatGroupsInfoAvailable, "ChatGroupsInfoAvailable");
KILN_DEFINE_CLASS_NAME(ChatGroupUnreadMsgsCount, "ChatGroupUnreadMsgsCount");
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

void ChatCommunicationData::SetUnreadCount(const Kiln::SessionId& id, int32_t unseen)
{
    Ptr<ChatGroup>& group = groups[id];
    if (!group)
        group = new ChatGroup(id, unseen);
    else
        group->SetUnseenMsgsCnt(unseen);
    Ptr<ChatGroupUnreadMsgsCount> event(new ChatGroupUnreadMsgsCount(group));
    InvokeListeners(event.Get());
}

void ChatCommunicationData::MessageReceived(const Kiln::SessionId& id, const NetChatMessage& message)
{
    Ptr<ChatGroup>& group = groups[id];
    if (!group)
        group = new ChatGroup(id, 0);
    Ptr<ChatMessageReceived> event(new ChatMessageReceived(group, message));
    InvokeListeners(event.Get());
}

}  // namespace TEV
