#include "Kiln/Network/KilnNetMessage.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnGameSession.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <utility>

namespace Kiln {

KILN_DEFINE_CLASS_NAME(NetMessage, "KILN_NetMessage");
KILN_DEFINE_CLASS_NAME(NetMessageConfig, "KILN_NetMessageConfig");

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
        if (Serializable<String>::Serialize(bytes, s) == SERIALIZATION_OK)
            tree = Config::LoadFromBinaryString(bytes, Config::COMPRESSION_ZLIB);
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

}  // namespace Kiln
