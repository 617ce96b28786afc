// The chat provider as the lobby and the game scenes see it so far: the chat groups of the
// player's sessions with their unread counts and loaded messages, the events that tell the
// lobby when they are known, when a count changes, when a page of a session's messages
// arrived and when a message was pushed into a group; and the requests of the lobby's chat
// box (a session's newest page, a line posted, a session's chat read). The server's answers
// and pushes arrive through the provider's calls (SetGroups, MessagesDownloaded,
// MessageReceived) until the friends' chat reads them off the wire.
#ifndef TEV_CHAT_COMMUNICATION_DATA_H
#define TEV_CHAT_COMMUNICATION_DATA_H

#include "TEV/TEVChatGroup.h"
#include "TEV/TEVNetChatMessage.h"

#include "Kiln/KilnDataEvent.h"
#include "Kiln/Network/KilnNetMessagesDataProvider.h"
#include "Kiln/Network/KilnSessionId.h"

#include <map>
#include <set>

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

// A page of a group's messages was loaded: the group holds them, ordered by id.
class ChatMessagesDownloaded : public Kiln::DataEvent {
public:
    explicit ChatMessagesDownloaded(Ptr<ChatGroup> group) : group(group) {}
    KILN_CLASS_NAME(Kiln::DataEvent)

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

    // The newest `count` messages of the session's chat before lastMsgId (-1: the newest):
    // raises ChatMessagesDownloaded at once when the group's newest page is loaded, else
    // asks the server.
    void AskSessionMessages(const Kiln::SessionId& session, int count, int lastMsgId);
    // Every message of the session's group counts as seen, and the server is told; nothing
    // for a session without a group.
    void MarkSessionMsgsAsSeen(const Kiln::SessionId& session);
    // Posts a line into the session's group; nothing for a session without a group. The
    // line enters the group when the server pushes it back.
    void SendSessionMessage(const Kiln::String& text, const Kiln::SessionId& session, Kiln::Config* customData);

    // The groups as the server lists them; raises ChatGroupsInfoAvailable.
    void SetGroups(const std::map<Kiln::SessionId, Ptr<ChatGroup>>& groups);
    // A group's unread count changed (a group not known yet is added); raises
    // ChatGroupUnreadMsgsCount.
    void SetUnreadCount(const Kiln::SessionId& id, int32_t unseen);
    // A message pushed into the session's group (a group not known yet is added); it joins
    // the group's messages unless its id is loaded. Raises ChatMessageReceived.
    void MessageReceived(const Kiln::SessionId& id, const NetChatMessage& message);
    // A page of the session's messages (a group not known yet is added); ids already
    // loaded keep their record. Raises ChatMessagesDownloaded, then ChatGroupUnreadMsgsCount.
    void MessagesDownloaded(const Kiln::SessionId& id, const std::set<NetChatMessage>& page);
    bool AreGroupsKnown() const { return groupsKnown; }
    bool WasAskedForGroups() const { return groupsAsked; }

private:
    Ptr<ChatGroup>& groupOf(const Kiln::SessionId& id);

    std::map<Kiln::SessionId, Ptr<ChatGroup>> groups;
    bool groupsKnown = false;
    bool groupsAsked = false;
};

}  // namespace TEV

#endif
