// The chat provider as the lobby and the game scenes see it so far: the chat groups of the
// player's sessions with their unread counts, the events that tell the lobby when they are
// known and when a count changes, and the one that hands on a message pushed into a group.
// The chat's own wire messages come with the lobby chat.
#ifndef TEV_CHAT_COMMUNICATION_DATA_H
#define TEV_CHAT_COMMUNICATION_DATA_H

#include "TEV/TEVChatGroup.h"
#include "TEV/TEVNetChatMessage.h"

#include "Kiln/KilnDataEvent.h"
#include "Kiln/Network/KilnNetMessagesDataProvider.h"
#include "Kiln/Network/KilnSessionId.h"

#include <map>

namespace TEV {

class ChatGroupsInfoAvailable : public Kiln::DataEvent {
public:
    KILN_CLASS_NAME(Kiln::DataEvent)
};

class ChatGroupUnreadMsgsCount : public Kiln::DataEvent {
public:
    explicit ChatGroupUnreadMsgsCount(Ptr<ChatGroup> group) : group(group) {}
    KILN_CLASS_NAME(Kiln::DataEvent)

    // May be null.
    Ptr<ChatGroup> group;
};

// A message arrived in a group; the group names its session.
class ChatMessageReceived : public Kiln::DataEvent {
public:
    ChatMessageReceived(Ptr<ChatGroup> group, const NetChatMessage& message) : group(group), message(message) {}
    KILN_CLASS_NAME(Kiln::DataEvent)

    // May be null.
    Ptr<ChatGroup> group;
    NetChatMessage message;
};

class ChatCommunicationData : public Kiln::NetMessagesDataProvider {
public:
    KILN_CLASS_NAME(Kiln::NetMessagesDataProvider)

    // What GetSessionGroup answers for a session without a group: never null.
    static const Ptr<ChatGroup> InvalidGroup;

    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener>) override {}
    void RegisterMessages(Kiln::NetMessages&) override {}
    bool ProcessNetMessage(const Kiln::NetMessage&) override { return false; }
    // The groups belong to the account that asked for them.
    void ChangeOnlineAccount(Ptr<Kiln::OnlineAccount> account) override;
    void OnlineAccountRemoved(Ptr<Kiln::OnlineAccount> account) override;

    // Raises ChatGroupsInfoAvailable at once when the groups are known; otherwise the
    // question waits for them (SetGroups).
    void AskGroupsInfo();
    Ptr<ChatGroup> GetSessionGroup(const Kiln::SessionId& id) const;
    bool IsSessionGroup(const Kiln::SessionId& id, const ChatGroup* group) const;

    // The groups as the server lists them; raises ChatGroupsInfoAvailable.
    void SetGroups(const std::map<Kiln::SessionId, Ptr<ChatGroup>>& groups);
    // A group's unread count changed (a group not known yet is added); raises
    // ChatGroupUnreadMsgsCount.
    void SetUnreadCount(const Kiln::SessionId& id, int32_t unseen);
    // A message pushed into the session's group (a group not known yet is added); raises
    // ChatMessageReceived.
    void MessageReceived(const Kiln::SessionId& id, const NetChatMessage& message);
    bool AreGroupsKnown() const { return groupsKnown; }
    bool WasAskedForGroups() const { return groupsAsked; }

private:
    std::map<Kiln::SessionId, Ptr<ChatGroup>> groups;
    bool groupsKnown = false;
    bool groupsAsked = false;
};

}  // namespace TEV

#endif
