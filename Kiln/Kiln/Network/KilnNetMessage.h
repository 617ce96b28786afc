// Wire messages: everything that travels between the game and a game server. The
// configuration message is a mapping with a few reserved keys ("query", "messageID",
// "data", "message_number", "timestamp"); typed message objects travel wrapped in one.
#ifndef KILN_NET_MESSAGE_H
#define KILN_NET_MESSAGE_H

#include "Kiln/KilnBaseEvent.h"
#include "Kiln/KilnClassName.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnSessionId.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

#include <cstddef>
#include <cstdint>

namespace Kiln {

class BitStream;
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

    // The version as a signed 32-bit value, then the message at that version.
    SerializationResult SerializeToBitStream(BitStream& stream, int32_t version);
    // The version, then the message at that version; events are made for appId.
    SerializationResult SerializeFromBitStream(BitStream& stream, int32_t appId = 0);
};

class NetMessageConfig : public NetMessageBase, public NetMessage {
public:
    // Protocol versions from which the body travels as a zlib-compressed binary string.
    static constexpr int32_t ZLIB_BODY_VERSION = 219;
    // The most bytes a received body may inflate to: the largest message a server sends
    // (lists of sessions, missions or news, a few tens of kilobytes) with a wide margin. A few
    // kilobytes claiming more are refused before they cost a frame.
    static constexpr size_t kMaxInflatedBody = 256u << 10;
    // A body larger than that inflates at most this many times its own size: a tree bomb
    // inflates hundreds of times, a profile's archive (already compressed bytes in the tree)
    // about once, so a backup of any size that went up comes back.
    static constexpr size_t kMaxInflationRatio = 4;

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
    // What reading the body last inflated, in bytes, and whether it was refused for claiming
    // more than its bound (kMaxInflatedBody, or kMaxInflationRatio times its own size).
    size_t GetInflatedBytes() const { return inflatedBytes; }
    bool WasTooLarge() const { return tooLarge; }

private:
    Ptr<ConfigMapping> body;
    size_t inflatedBytes = 0;
    bool tooLarge = false;
};

// One game event of the running session with its time stamp, session id and, from
// EVENT_ID_VERSION on, the server's running number of the event.
class NetMessageGameEvent : public NetMessageBase, public NetMessage {
public:
    static constexpr int32_t EVENT_ID_VERSION = 350;

    // Empty, for reading.
    NetMessageGameEvent();
    // Holds a reference to the event, in the current game's session.
    explicit NetMessageGameEvent(BaseEvent* event);
    ~NetMessageGameEvent() override;

    KILN_CLASS_NAME(NetMessage)

    // Writing stamps an unstamped event with the time written; an event of type -1 or no
    // event fails. Reading replaces the event only when a whole event was read.
    SerializationResult Serialize(Serializer& serializer) override;
    String GetMessageServiceType() const override;

    Ptr<BaseEvent> GetEvent() const { return event; }
    bool IsEventOk() const { return event && event->GetEventType() != -1; }
    int32_t GetEventId() const { return eventId; }
    void SetEventId(int32_t id) { eventId = id; }

private:
    int32_t eventId = -1;
    Ptr<BaseEvent> event;
};

// A 64-bit and a 32-bit field in that order; packets carry a head of their own.
class NetMessageHeader {
public:
    virtual ~NetMessageHeader() = default;
    virtual SerializationResult Serialize(Serializer& serializer);

    uint64_t wide = 0;
    uint32_t narrow = 0;
};

}  // namespace Kiln

#endif
