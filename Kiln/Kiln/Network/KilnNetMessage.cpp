#include "Kiln/Network/KilnNetMessage.h"

#include <algorithm>

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnGameSession.h"
#include "Kiln/Network/KilnEventArchive.h"
#include "Kiln/Serialization/KilnBitStream.h"
#include "Kiln/Serialization/KilnBitStreamFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "s3eTimer.h"

#include <utility>

namespace Kiln {

KILN_DEFINE_CLASS_NAME(NetMessage, "KILN_NetMessage");
KILN_DEFINE_CLASS_NAME(NetMessageConfig, "KILN_NetMessageConfig");
KILN_DEFINE_CLASS_NAME(NetMessageGameEvent, "KILN_NetMessageGameObject");

NetMessage::NetMessage(NetMessage const& other)
    : RefCount(),
      messageType(other.messageType),
      sendFlag(other.sendFlag),
      sessionId(other.sessionId),
      routingDirectiveType(other.routingDirectiveType),
      serviceType(other.serviceType)
{
}

void NetMessage::Swap(NetMessage& other)
{
    std::swap(messageType, other.messageType);
    std::swap(sendFlag, other.sendFlag);
    std::swap(sessionId, other.sessionId);
    std::swap(routingDirectiveType, other.routingDirectiveType);
    std::swap(serviceType, other.serviceType);
}

SessionId NetMessage::GetSessionIDFromGameSingleton()
{
    BaseGame* game = GetGame();
    GameSession* session = game ? game->getGameSession() : nullptr;
    return session ? session->GetSessionId() : NO_SESSION_ID;
}

SerializationResult NetMessageBase::SerializeToBitStream(BitStream& stream, int32_t version)
{
    BitStreamFormatter formatter(&stream);
    Serializer s(&formatter);
    s.writing = true;
    s.version = version;
    int32_t written = version;
    if (s.Transfer(written))
        return SERIALIZATION_OUT_OF_RANGE;
    return Serialize(s) ? SERIALIZATION_OUT_OF_RANGE : SERIALIZATION_OK;
}

SerializationResult NetMessageBase::SerializeFromBitStream(BitStream& stream, int32_t appId)
{
    BitStreamFormatter formatter(&stream);
    Serializer s(&formatter);
    s.appId = appId;
    int32_t version = 0;
    if (s.Transfer(version))
        return SERIALIZATION_OUT_OF_RANGE;
    s.version = version;
    return Serialize(s) ? SERIALIZATION_OUT_OF_RANGE : SERIALIZATION_OK;
}

namespace {

Ptr<ConfigMapping> NewBody()
{
    Ptr<ConfigMapping> body(new ConfigMapping);
    body->Set("message_number", 0);
    return body;
}

}  // namespace

NetMessageConfig::NetMessageConfig(SessionId sessionId, bool send)
    : NetMessage(MESSAGE_TYPE_CONFIG, sessionId, send), body(NewBody())
{
}

NetMessageConfig::NetMessageConfig(char const* query, SessionId sessionId, bool send)
    : NetMessageConfig(sessionId, send)
{
    SetQuery(String(query ? query : ""));
}

NetMessageConfig::NetMessageConfig(Ptr<ConfigMapping> mapping, SessionId sessionId, bool send)
    : NetMessage(MESSAGE_TYPE_CONFIG, sessionId, send), body(std::move(mapping))
{
}

NetMessageConfig::NetMessageConfig(NetMessageConfig const& other)
    : NetMessageBase(), NetMessage(other), body(other.body)
{
}

NetMessageConfig::~NetMessageConfig() = default;

SerializationResult NetMessageConfig::Serialize(Serializer& s)
{
    if (s.writing) {
        if (!body)
            return SERIALIZATION_OK;
        if (s.version < ZLIB_BODY_VERSION) {
            body->SaveAsBinary(s);
            return SERIALIZATION_OK;
        }
        String bytes;
        body->SaveAsBinaryString(bytes, Config::COMPRESSION_ZLIB);
        Serializable<String>::Serialize(bytes, s);
        return SERIALIZATION_OK;
    }
    Ptr<Config> tree;
    if (s.version < ZLIB_BODY_VERSION) {
        tree = Config::LoadFromBinary(s);
    } else {
        String bytes;
        Config::InflateReport report;
        if (Serializable<String>::Serialize(bytes, s) == SERIALIZATION_OK)
            tree = Config::LoadFromBinaryString(bytes, Config::COMPRESSION_ZLIB,
                                                std::max(kMaxInflatedBody, size_t(bytes.length()) * kMaxInflationRatio),
                                                report);
        inflatedBytes = report.decoded;
        tooLarge = report.pastCap;
    }
    // Anything but a mapping leaves the body as it was.
    if (tree && tree->IsMap())
        body = Ptr<ConfigMapping>(tree->AsMapping());
    return SERIALIZATION_OK;
}

void NetMessageConfig::SetQuery(String const& query)
{
    if (body)
        body->Set("query", query);
}

String NetMessageConfig::GetQuery() const
{
    return body ? body->GetValueAsString("query") : String();
}

void NetMessageConfig::SetMessageID(String const& id)
{
    if (body)
        body->Set("messageID", id);
}

bool NetMessageConfig::HasMessageID() const
{
    return body && body->HasKey("messageID");
}

String NetMessageConfig::GetMessageID() const
{
    if (body) {
        if (body->HasKey("messageID"))
            return body->GetValueAsString("messageID");
        if (body->HasMap("data") && (*body)["data"].HasKey("messageID"))
            return (*body)["data"].GetValueAsString("messageID");
    }
    return String("NULL");
}

void NetMessageConfig::SetData(Config* data)
{
    if (!body)
        return;
    if (data)
        body->Add("data", data);
    else
        body->Remove("data");
}

Config* NetMessageConfig::GetData() const
{
    if (!body || !body->HasKey("data"))
        return nullptr;
    return &(*body)["data"];
}

ConfigMapping* NetMessageConfig::GetAttachedNetMessageObjects() const
{
    return body.Get();
}

NetMessageGameEvent::NetMessageGameEvent() : NetMessage(MESSAGE_TYPE_GAME_EVENT, NO_SESSION_ID, true) {}

NetMessageGameEvent::NetMessageGameEvent(BaseEvent* event)
    : NetMessage(MESSAGE_TYPE_GAME_EVENT, GetSessionIDFromGameSingleton(), true), event(event)
{
}

NetMessageGameEvent::~NetMessageGameEvent() = default;

String NetMessageGameEvent::GetMessageServiceType() const
{
    return event ? event->GetMessageServiceType() : NetMessage::GetMessageServiceType();
}

SerializationResult NetMessageGameEvent::Serialize(Serializer& s)
{
    if (s.writing) {
        if (!event)
            return SERIALIZATION_OUT_OF_RANGE;
        long long stamp = event->HasTimeStamp() ? event->GetTimeStamp() : (long long)s3eTimerGetUTC();
        int32_t session = sessionId;
        int32_t id = eventId;
        if (s.Transfer(stamp) || s.Transfer(session) || (s.version >= EVENT_ID_VERSION && s.Transfer(id)))
            return SERIALIZATION_OUT_OF_RANGE;
        // Stamped with its send time the first time it goes out, so every later write (a
        // resend) carries the same time.
        if (stamp > 0 && !event->HasTimeStamp())
            event->SetTimeStamp(stamp);
        EventType type = event->GetEventType();
        if (type == -1 || s.Transfer(type))
            return SERIALIZATION_OUT_OF_RANGE;
        return event->Serialize(s) ? SERIALIZATION_OUT_OF_RANGE : SERIALIZATION_OK;
    }
    long long stamp = 0;
    int32_t session = NO_SESSION_ID;
    if (s.Transfer(stamp) || s.Transfer(session))
        return SERIALIZATION_OUT_OF_RANGE;
    sessionId = session;
    if (s.version >= EVENT_ID_VERSION) {
        int32_t id = -1;
        if (s.Transfer(id))
            return SERIALIZATION_OUT_OF_RANGE;
        eventId = id;
    }
    EventType type = -1;
    if (s.Transfer(type))
        return SERIALIZATION_OUT_OF_RANGE;
    Ptr<BaseEvent> read = ReadEventBody(s, type);
    if (!read)
        return SERIALIZATION_OUT_OF_RANGE;
    if (!read->HasTimeStamp())
        read->SetTimeStamp(stamp);
    event = read;
    return SERIALIZATION_OK;
}

SerializationResult NetMessageHeader::Serialize(Serializer& s)
{
    unsigned long long first = wide;
    unsigned int second = narrow;
    if (s.Transfer(first) || s.Transfer(second))
        return SERIALIZATION_OUT_OF_RANGE;
    if (!s.writing) {
        wide = first;
        narrow = second;
    }
    return SERIALIZATION_OK;
}

}  // namespace Kiln
