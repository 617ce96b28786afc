// The chat service's messages from the client to the game server, so far those the lobby's
// chat box needs: asking for a page of a session chat's messages, posting a line into a
// group, and telling the server that a group has been read. The server's answers and pushes
// reach the chat provider through its own calls until they come with the friends' chat.
#ifndef TEV_CHAT_COMMUNICATION_MESSAGES_H
#define TEV_CHAT_COMMUNICATION_MESSAGES_H

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnNetMessageObject.h"
#include "Kiln/Network/KilnSessionId.h"

#include <cstdint>
#include <vector>

namespace TEV {

// One page of a group's messages, named by group name (with the session in the message's
// session id), by group id or by its private users; the page ends before "_lastMsgID"
// (-1: the newest).
class AskChatMessagesMsg : public Kiln::NetMessageObject {
public:
    AskChatMessagesMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    // The name of an online session's chat group: the session id between two markers.
    static Kiln::String GetSessionChatGroupName(const Kiln::SessionId& session);
    void AddUser(int32_t userId) { privateUsers.push_back(userId); }

    int32_t lastMsgId = -1;
    int32_t count = 100;
    Kiln::String groupName;
    int32_t groupId = -1;
    std::vector<int32_t> privateUsers;
};

// A new line for a group; it comes back as a pushed message once the server has it.
class SendChatMessageMsg : public Kiln::NetMessageObject {
public:
    SendChatMessageMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    // The receivers read are added to those already held.
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    int32_t groupId = -1;
    Kiln::String text;
    // Shared, not copied; may be null.
    Ptr<Kiln::Config> customData;
    std::vector<int32_t> receivers;
};

// The user has seen every message of the group.
class SetChatGroupSeenMsg : public Kiln::NetMessageObject {
public:
    SetChatGroupSeenMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    int32_t groupId = -1;
};

}  // namespace TEV

#endif
