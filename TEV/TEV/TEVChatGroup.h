// One chat group of the chat service as the session model sees it: the online session it
// belongs to and how many of its messages the player has not seen yet.
#ifndef TEV_CHAT_GROUP_H
#define TEV_CHAT_GROUP_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/Network/KilnSessionId.h"

#include <cstdint>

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
};

}  // namespace TEV

#endif
