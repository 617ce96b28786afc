// Wire messages: everything that travels between the game and a game server. The
// configuration message is a mapping with a few reserved keys ("query", "messageID",
// "data", "message_number", "timestamp"); typed message objects travel wrapped in one.
#ifndef KILN_NET_MESSAGE_H
#define KILN_NET_MESSAGE_H

#include "Kiln/KilnClassName.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnSessionId.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

#include <cstdint>

namespace Kiln {

class Config;
class ConfigMapping;
class Serializer;

enum EMessageType : uint8_t { MESSAGE_TYPE_GAME_EVENT = 0, MESSAGE_TYPE_CONFIG = 1 };

class NetMessage : public RefCount {
public:
    static constexpr SessionId NO_SESSION_ID = -1;

    NetMessage(EMessageType type, SessionId sessionId, bool send)
        : messageType(type), sendFlag(send), sessionId(sessionId)
    {
    }
    ~NetMessage() override = default;

    KILN_CLASS_NAME_ROOT()

    virtual SessionId GetSessionId() const { return sessionId; }
    virtual String GetMessageServiceType() const { return serviceType; }

    EMessageType GetMessageType() const { return messageType; }
    bool IsSendFlagSet() const { return sendFlag; }
    void SetSendFlag(bool send) { sendFlag = send; }
    void SetSessionId(SessionId id) { sessionId = id; }
    int32_t GetRoutingDirectiveType() const { return routingDirectiveType; }
    void SetRouting(int32_t directiveType, String const& service)
    {
        routingDirectiveType = directiveType;
        serviceType = service;
    }
    // Exchanges the message fields, never the reference counts.
    void Swap(NetMessage& other);

    // The session of the current game's running session, or NO_SESSION_ID.
    static SessionId GetSessionIDFromGameSingleton();

protected:
    NetMessage(NetMessage const& other);
    NetMessage& operator=(NetMessage const&) = delete;

    EMessageType messageType;
    bool sendFlag;
    SessionId sessionId;
    // Neither of these goes on the wire.
    int32_t routingDirectiveType = -1;
    String serviceType;
};

// What every message written to the wire shares.
class NetMessageBase {
public:
    virtual ~NetMessageBase() = default;
    // 0 success, 2 failure.
    virtual SerializationResult Serialize(Serializer& serializer) = 0;
};

class NetMessageConfig : public NetMessageBase, public NetMessage {
public:
    // Protocol versions from which the body travels as a zlib-compressed binary string.
    static constexpr int32_t ZLIB_BODY_VERSION = 219;

    NetMessageConfig(SessionId sessionId = NO_SESSION_ID, bool send = true);
    NetMessageConfig(char const* query, SessionId sessionId, bool send);
    NetMessageConfig(Ptr<ConfigMapping> body, SessionId sessionId, bool send);
    // Shares the body with the source.
    NetMessageConfig(NetMessageConfig const& other);
    ~NetMessageConfig() override;

    KILN_CLASS_NAME(NetMessage)

    SerializationResult Serialize(Serializer& serializer) override;

    void SetQuery(String const& query);
    String GetQuery() const;
    void SetMessageID(String const& id);
    bool HasMessageID() const;
    // "messageID" of the body, else the one inside a "data" mapping, else "NULL".
    String GetMessageID() const;
    // Adds the tree under "data" (null removes it).
    void SetData(Config* data);
    Config* GetData() const;
    // The body mapping.
    ConfigMapping* GetAttachedNetMessageObjects() const;

private:
    Ptr<ConfigMapping> body;
};

}  // namespace Kiln

#endif
