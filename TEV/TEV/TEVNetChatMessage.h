// One chat message as the chat service stores it: its id within its group (a greater id is
// a later message), its writer, the text, the server's time stamp, optional extra data and
// the writer's login. Records order by id alone.
#ifndef TEV_NET_CHAT_MESSAGE_H
#define TEV_NET_CHAT_MESSAGE_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>

namespace TEV {

class NetChatMessage {
public:
    // The texts of the messages that announce a user joining or leaving a session.
    static constexpr const char* JOIN_SESSION_TEXT = "user_joined_session";
    static constexpr const char* LEFT_SESSION_TEXT = "user_left_session";

    // Reads the keys present; a missing one keeps its field.
    void Init(Kiln::Config* config);
    // Every key but "customData", which only when present.
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) const;

    bool IsPredefinedMessage() const { return text == JOIN_SESSION_TEXT || text == LEFT_SESSION_TEXT; }
    bool operator<(const NetChatMessage& other) const { return messageID < other.messageID; }

    int32_t messageID = -1;
    int32_t authorID = -1;
    Kiln::String text;
    int64_t timestamp = 0;
    // Kept by reference; may be null.
    Ptr<Kiln::Config> customData;
    Kiln::String login;
};

}  // namespace TEV

#endif
