// The chat strip of the build scene: the local player's last line beside the own ship, and
// up to six lines of other players beside their miniatures. Each shows for 4.3 seconds and
// fades out over 0.7; a seventh line takes the oldest place.
#ifndef KQ_CHAT_MESSAGES_CONTAINER_H
#define KQ_CHAT_MESSAGES_CONTAINER_H

#include "TEV/TEVComponent.h"

#include <cstdint>
#include <memory>

namespace KQ {

class DialogBubble;
class Player;

class ChatMessagesContainer : public TEV::Component {
public:
    struct Message {
        Ptr<DialogBubble> bubble;
        Player* sender = nullptr;
        float timeLeft = 5000.0f;
    };
    static constexpr int32_t kSlotCount = 6;

    ChatMessagesContainer();
    ~ChatMessagesContainer() override;

    // A line of the online user; predefined: one of the chat's fixed messages, whose text
    // is the game's own. What a user wrote is escaped before it becomes markup. A user who
    // is no player of the session is not shown.
    void ShowChatMessage(uint32_t userId, const char* text, bool predefined);
    // dt in milliseconds.
    bool Update(float dt) override;

    std::unique_ptr<Message> ownMessage;
    int32_t slotCount = kSlotCount;
    Message slots[kSlotCount];

private:
    // The bubble leaves the screen and the message is emptied.
    static void Clear(Message& message);
};

}  // namespace KQ

#endif
