// One chat group of the chat service as the session model and the lobby's chat see it: the
// server's id of the group, the online session it belongs to, how many of its messages the
// player has not seen yet, and the messages loaded so far, oldest first.
#ifndef TEV_CHAT_GROUP_H
#define TEV_CHAT_GROUP_H

#include "TEV/TEVNetChatMessage.h"

#include "Kiln/KilnRefCount.h"
#include "Kiln/Network/KilnSessionId.h"

#include <cstdint>
#include <set>

namespace TEV {

class ChatGroup : public Kiln::RefCount {
public:
    ChatGroup() = default;
    ChatGroup(Kiln::SessionId session, int32_t unseen) : sessionId(session), unseenMsgsCnt(unseen) {}
    ~ChatGroup() override = default;

    Kiln::SessionId GetSessionId() const { return sessionId; }
    // As the server counts them; a damaged count may be negative.
    int32_t GetUnseenMsgsCnt() const { return unseenMsgsCnt; }
    void SetUnseenMsgsCnt(int32_t count) { unseenMsgsCnt = count; }

    // Groups of the lobby's sessions have an id of 1 or more.
    Kiln::SessionId sessionId = -1;
    int32_t unseenMsgsCnt = 0;
    // The server's id; -1 until the server names it.
    int32_t id = -1;
    // One record per message id.
    std::set<NetChatMessage> messages;
    // `messages` holds the group's newest page.
    bool messagesLoaded = false;
};

}  // namespace TEV

#endif
