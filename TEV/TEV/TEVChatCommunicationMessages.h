// The chat service's messages between the client and the game server: asking for the user's
// chat groups and for a page of a group's messages, the server's answers to both, posting a
// line into a group, the server's push of a new line, and telling the server that a group
// has been read. Every body key is read only when present; list keys are emptied before they
// are read, except the receivers of a posted line, which are added to.
#ifndef TEV_CHAT_COMMUNICATION_MESSAGES_H
#define TEV_CHAT_COMMUNICATION_MESSAGES_H

#include "TEV/TEVNetChatMessage.h"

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
    AskChatMessagesMsg(const AskChatMessagesMsg&) = default;
    AskChatMessagesMsg(AskChatMessagesMsg&& other) noexcept : AskChatMessagesMsg() { Swap(other); }
    AskChatMessagesMsg& operator=(const AskChatMessagesMsg&) = default;
    AskChatMessagesMsg& operator=(AskChatMessagesMsg&& other) noexcept
    {
        Swap(other);
        return *this;
    }
    ~AskChatMessagesMsg() override = default;
    void Swap(AskChatMessagesMsg& other) noexcept;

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

// One page of a group's messages with the group's description, so that a group the client
// did not know can be made from it. "_result" 2 or 3: the server could not deliver the page.
class ChatMessagesResponse : public Kiln::NetMessageObject {
public:
    ChatMessagesResponse();
    ChatMessagesResponse(const ChatMessagesResponse&) = default;
    ChatMessagesResponse(ChatMessagesResponse&& other) noexcept : ChatMessagesResponse() { Swap(other); }
    ChatMessagesResponse& operator=(const ChatMessagesResponse&) = default;
    ChatMessagesResponse& operator=(ChatMessagesResponse&& other) noexcept
    {
        Swap(other);
        return *this;
    }
    ~ChatMessagesResponse() override = default;
    void Swap(ChatMessagesResponse& other) noexcept;

    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    // The id of the page's last record; -1 for an empty page.
    int32_t GetLastMsgID() const { return messages.empty() ? -1 : messages.back().messageID; }
    void SetMessages(const std::vector<NetChatMessage>& page) { messages = page; }
    void AddMessage(const NetChatMessage& message) { messages.push_back(message); }
    bool IsFailure() const { return result == 2 || result == 3; }

    Kiln::String groupName;
    int32_t groupId = -1;
    std::vector<int32_t> privateUsers;
    int32_t totalMessagesCount = 0;
    int32_t lastSeenMsgId = -1;
    // A body without the key counts as delivered.
    int32_t result = 0;
    std::vector<NetChatMessage> messages;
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

// A line posted into one of the user's groups, the user's own included.
class ChatMessageReceiveMsg : public Kiln::NetMessageObject {
public:
    ChatMessageReceiveMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    int32_t groupId = -1;
    NetChatMessage chatMessage;
};

// Asks for the user's chat groups with their unseen counts; the body is empty.
class AskNewChatMessagesInfoMsg : public Kiln::NetMessageObject {
public:
    AskNewChatMessagesInfoMsg();
    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config*) override {}
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;
};

// Every chat group of the user with its unseen count and newest message id.
class NewChatMessagesInfoResponse : public Kiln::NetMessageObject {
public:
    struct GroupInfo {
        int32_t groupID = -1;
        Kiln::String groupName;
        int32_t sessionID = 0;
        int32_t unseenMsgsCnt = 0;
        int32_t lastMsgID = 0;
        std::vector<int32_t> privateUsersList;
    };

    NewChatMessagesInfoResponse();
    NewChatMessagesInfoResponse(const NewChatMessagesInfoResponse&) = default;
    NewChatMessagesInfoResponse(NewChatMessagesInfoResponse&& other) noexcept : NewChatMessagesInfoResponse()
    {
        Swap(other);
    }
    NewChatMessagesInfoResponse& operator=(const NewChatMessagesInfoResponse&) = default;
    NewChatMessagesInfoResponse& operator=(NewChatMessagesInfoResponse&& other) noexcept
    {
        Swap(other);
        return *this;
    }
    ~NewChatMessagesInfoResponse() override = default;
    void Swap(NewChatMessagesInfoResponse& other) noexcept;

    KILN_CLASS_NAME(Kiln::NetMessageObject)
    void Init(Kiln::Config* config) override;
    Ptr<Kiln::ConfigMapping> CreateDataConfig(int version) override;
    static bool _registeredInMessageFactory;

    std::vector<GroupInfo> groups;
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
