// One line of a game's in-game chat as it was shown: who sent it and the shown text.
#ifndef TEV_CHAT_MSG_H
#define TEV_CHAT_MSG_H

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

namespace TEV {

class ChatMsg : public Kiln::RefCount {
public:
    ChatMsg(int sender, Kiln::String name, Kiln::String shown)
        : userId(sender), senderName(static_cast<Kiln::String&&>(name)), text(static_cast<Kiln::String&&>(shown))
    {
    }
    ~ChatMsg() override = default;

    // The sender's online user id.
    int userId = 0;
    Kiln::String senderName;
    Kiln::String text;
};

}  // namespace TEV

#endif
