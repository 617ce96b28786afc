// The client's store of the user's chat: every chat group of the logged-in account (private
// chats, group chats, the chats of online sessions), the messages loaded for each and what
// the user has not seen of them. It speaks the chat protocol with the game server: it asks
// for the groups and for pages, posts lines, marks groups read, and applies the server's
// answers and pushes, telling its listeners through the data events below.
//
// Lookups never answer null: InvalidGroup stands for "none". Each handler finishes its
// changes to a group before it raises its first event, since listeners call back into the
// provider (marking a group seen from within ChatMessagesDownloaded).
#ifndef TEV_CHAT_COMMUNICATION_DATA_H
#define TEV_CHAT_COMMUNICATION_DATA_H

#include "TEV/TEVChatCommunicationMessages.h"
#include "TEV/TEVChatGroup.h"
#include "TEV/TEVNetChatMessage.h"

#include "Kiln/KilnDataEvent.h"
#include "Kiln/Network/KilnNetMessagesDataProvider.h"
#include "Kiln/Network/KilnSessionId.h"

#include <map>
#include <vector>

namespace TEV {

// The groups are known (an answer arrived, or they were asked for once they were).
class ChatGroupsInfoAvailable : public Kiln::DataEvent {
public:
    KILN_CLASS_NAME(Kiln::DataEvent)
};

class ChatGroupUnreadMsgsCount : public Kiln::DataEvent {
public:
    explicit ChatGroupUnreadMsgsCount(Ptr<ChatGroup> group) : group(group) {}
    KILN_CLASS_NAME(Kiln::DataEvent)

    Ptr<ChatGroup> group;
};

// A page of a group's messages was loaded: the group holds them, ordered by id.
class ChatMessagesDownloaded : public Kiln::DataEvent {
public:
    explicit ChatMessagesDownloaded(Ptr<ChatGroup> group) : group(group) {}
    KILN_CLASS_NAME(Kiln::DataEvent)

    Ptr<ChatGroup> group;
};

// The server could not deliver a page; the group's messages and counts are as they were.
class ChatMessagesDownloadFail : public Kiln::DataEvent {
public:
    explicit ChatMessagesDownloadFail(Ptr<ChatGroup> group) : group(group) {}
    KILN_CLASS_NAME(Kiln::DataEvent)

    Ptr<ChatGroup> group;
};

// A session line was handed to the network; it enters the group when the server pushes it.
class ChatSessionMessageSent : public Kiln::DataEvent {
public:
    explicit ChatSessionMessageSent(Ptr<ChatGroup> group) : group(group) {}
    KILN_CLASS_NAME(Kiln::DataEvent)

    Ptr<ChatGroup> group;
};

// A message was pushed into a group.
class ChatMessageReceived : public Kiln::DataEvent {
public:
    ChatMessageReceived(Ptr<ChatGroup> group, const NetChatMessage* message) : group(group), message(message) {}
    KILN_CLASS_NAME(Kiln::DataEvent)

    Ptr<ChatGroup> group;
    // The record inside the group's messages (the one loaded first when the id was known).
    const NetChatMessage* message = nullptr;
};

class ChatCommunicationData : public Kiln::NetMessagesDataProvider {
public:
    ChatCommunicationData() = default;
    ~ChatCommunicationData() override;
    KILN_CLASS_NAME(Kiln::NetMessagesDataProvider)

    // What lookups answer when nothing matches; never put into the groups.
    static const Ptr<ChatGroup> InvalidGroup;

    // A listener registered once the groups are known hears so at once, alone.
    void OnListenerRegistered(Kiln::WeakPtr<Kiln::DataListener> listener) override;
    void RegisterMessages(Kiln::NetMessages& messages) override;
    bool ProcessNetMessage(const Kiln::NetMessage& message) override;
    // The same user again keeps the groups but no longer trusts their loaded pages; another
    // drops them. Either way the groups are asked for again.
    void ChangeOnlineAccount(Ptr<Kiln::OnlineAccount> account) override;
    // Another user's account drops the groups; the current one's keeps them.
    void OnlineAccountRemoved(Ptr<Kiln::OnlineAccount> account) override;

    // Raises ChatGroupsInfoAvailable when the groups are known, else asks the server.
    void AskGroupsInfo();
    void AskMessages(const Kiln::String& groupName, int count);
    void AskMessagesbyGroupId(int groupId, int count);
    // The private chat with another user.
    void AskMessages(int userId, int count, int lastMsgId);
    // Raises ChatMessagesDownloaded at once when the session's newest page is loaded, else
    // asks the server.
    void AskSessionMessages(const Kiln::SessionId& session, int count, int lastMsgId);
    void AskServerSessionMessages(const Kiln::SessionId& session, int count, int lastMsgId);

    // Non-zero when the network took the line.
    int SendMessage(const Kiln::String& text, int groupId, Kiln::Config* customData, const Kiln::SessionId& session);
    // Nothing for a session without a group.
    void SendSessionMessage(const Kiln::String& text, const Kiln::SessionId& session, Kiln::Config* customData);

    // An unknown id makes an empty group, counted as seen; the server is told either way.
    void MarkGroupMsgsAsSeen(int groupId);
    void MarkSessionMsgsAsSeen(const Kiln::SessionId& session);

    // Found or made.
    Ptr<ChatGroup> GetChatGroup(int groupId);
    bool IsDirectChatGroupAvailable(int userId) const;
    Ptr<ChatGroup> GetDirectChatGroup(int userId) const;
    bool IsGroupKnown(const Kiln::String& name) const;
    Ptr<ChatGroup> GetGroup(const Kiln::String& name) const;
    bool IsGroupKnown(const std::vector<int32_t>& users) const;
    Ptr<ChatGroup> GetGroup(const std::vector<int32_t>& users) const;
    bool IsSessionGroupKnown(const Kiln::SessionId& session) const;
    Ptr<ChatGroup> GetSessionGroup(const Kiln::SessionId& session) const;
    // Same length, and every user of a among b.
    static bool CompareUsersLists(const std::vector<int32_t>& a, const std::vector<int32_t>& b);
    // The group bears the session's chat group name.
    static bool IsSessionGroup(const Kiln::SessionId& session, const ChatGroup* group);

    bool IsGroupsInfoReceived() const { return groupsInfoReceived; }
    const std::map<int, Ptr<ChatGroup>>& GetGroups() const { return groups; }

    // The handlers of the server's three chat messages.
    void ProcessGroupsInfo(const NewChatMessagesInfoResponse& answer);
    void ProcessMessagesReceive(const ChatMessagesResponse& answer);
    void ProcessMessageReceive(const ChatMessageReceiveMsg& push);
    // The numbers in a group name that make the server's group answer skip it: read from
    // its eighth byte up to the first ",[", split at commas. False when they fall.
    static bool PassesNameCheck(const Kiln::String& name);

private:
    void raise(Kiln::DataEvent* event);
    void send(Kiln::NetMessageObject& message);
    // The first group that matches, else InvalidGroup.
    template <class Match>
    Ptr<ChatGroup> firstGroup(Match match) const;

    std::map<int, Ptr<ChatGroup>> groups;
    bool groupsInfoReceived = false;
};

}  // namespace TEV

#endif
