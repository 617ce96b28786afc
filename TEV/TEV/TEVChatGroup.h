// One chat group of the chat service: a private chat of two users, a group chat, or the chat
// of an online session. It keeps the server's description of the group, the messages loaded
// so far (oldest first, one record per id) and what the user has seen of them, and counts
// the messages the user has not seen.
#ifndef TEV_CHAT_GROUP_H
#define TEV_CHAT_GROUP_H

#include "TEV/TEVChatCommunicationMessages.h"
#include "TEV/TEVNetChatMessage.h"

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnSessionId.h"

#include <cstdint>
#include <set>
#include <vector>

namespace TEV {

class ChatGroup : public Kiln::RefCount {
public:
    ChatGroup() = default;
    // A session's group with a stored unseen count.
    ChatGroup(Kiln::SessionId session, int32_t unseen) : sessionId(session), unseenCount(unseen) {}
    ~ChatGroup() override = default;

    Kiln::SessionId GetSessionId() const { return sessionId; }

    // Takes the server's description; the messages stay loaded only when the group holds
    // the newest message the description names.
    void Set(const NewChatMessagesInfoResponse::GroupInfo& info);
    // The smallest loaded id, -1 when none is loaded.
    int32_t GetOldestMsgID() const;
    // A page: the loaded messages are the newest from now on, also for an empty page.
    void AddMessages(const std::vector<NetChatMessage>& page);
    // An id already loaded keeps the record loaded first, which is returned.
    const NetChatMessage& AddMessage(const NetChatMessage& message);
    // A private chat of users, or the chat of an online session.
    bool IsPrivate() const { return !privateUsers.empty() || sessionId > 0; }
    void SetLastSeenMsgID(int32_t id);
    // Counted from the loaded messages when they tell (a private group whose newest page is
    // loaded, or a known last seen id), else the stored count: -1 when nothing is known.
    int32_t GetUnseenMsgsCnt() const;
    void SetAllMessagesSeen();
    // The stored count, as the server gave it.
    void SetUnseenMsgsCnt(int32_t count) { unseenCount = count; }

    int32_t id = -1;
    Kiln::String name;
    std::vector<int32_t> privateUsers;
    // Groups of online sessions have a session id of 1 or more.
    Kiln::SessionId sessionId = -1;
    std::set<NetChatMessage> messages;
    // 0 or less: not known.
    int32_t lastSeenMsgId = -1;
    // -1: counted from `messages`.
    int32_t unseenCount = -1;
    int32_t totalMessagesCount = -1;
    // `messages` holds the group's newest page.
    bool messagesLoaded = false;
};

}  // namespace TEV

#endif
