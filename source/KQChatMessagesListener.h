// How a running online game hears its chat: registered with the chat provider for one
// session, it hands every message of that session to the current flight or build scene,
// which shows it in its chat bubble. Messages of other sessions, and messages while another
// scene is current, are dropped.
#ifndef KQ_CHAT_MESSAGES_LISTENER_H
#define KQ_CHAT_MESSAGES_LISTENER_H

#include "Kiln/KilnDataListener.h"
#include "Kiln/Network/KilnSessionId.h"

namespace TEV {
class NetChatMessage;
}

namespace KQ {

class ChatMessagesListener : public Kiln::DataListener {
public:
    explicit ChatMessagesListener(Kiln::SessionId session);
    ~ChatMessagesListener() override;

    void ProcessDataEvent(const Ptr<Kiln::DataEvent>& event, Kiln::DataProvider* provider) override;
    // To the current scene when it is a flight or build scene; the text as the game shows
    // it, never as markup.
    static void NotifyGameScene(const TEV::NetChatMessage& message);

    Kiln::SessionId GetSessionId() const { return sessionId; }

private:
    Kiln::SessionId sessionId;
};

}  // namespace KQ

#endif
