// The lobby chat's lines in the game's look: white text on the chat window, no stripes.
#ifndef KQ_KQ_CHAT_ADAPTER_H
#define KQ_KQ_CHAT_ADAPTER_H

#include "TEV/TEVLobbyChat.h"

namespace KQ {

class KQChatAdapter : public TEV::ChatAdapter {
public:
    explicit KQChatAdapter(int chatType);
    ~KQChatAdapter() override;

    Ptr<TEV::Component> GetComponent(int index, TEV::Component* reuse, TEV::Component* container,
                                     bool selected) override;
};

}  // namespace KQ

#endif
