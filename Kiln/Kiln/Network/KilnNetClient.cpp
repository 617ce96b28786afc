#include "Kiln/Network/KilnNetClient.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetMessageObject.h"

namespace Kiln {

NetClient::NetClient(BaseGame* owner) : game(owner) {}

NetClient::~NetClient() = default;

void NetClient::Update(float) {}

void NetClient::CloseSession()
{
    previousSessionId = currentSessionId;
    currentSessionId = NetMessage::NO_SESSION_ID;
    waitingForSession = false;
}

void NetClient::CloseConnection()
{
    outgoingMessages.clear();
    sentMessages.clear();
    waitingForSession = false;
    state = STATE_INACTIVE;
}

bool NetClient::SendLoadSessionRequest(SessionId id, bool enter, bool spectate)
{
    Ptr<ConfigMapping> body(new ConfigMapping);
    body->Set("sessionToLoad", int(id));
    body->Set("lastSessionEvent", enter && id == currentSessionId ? lastSessionEventId : -1);
    if (spectate)
        body->Set("_spectateEnabledForce", true);
    if (!enter)
        body->Set("_doNotEnter", true);
    Ptr<NetMessageConfig> message(new NetMessageConfig(id, true));
    message->SetData(body.Get());
    message->SetMessageID(String("KILN_LoadSessionMsg"));
    if (!SendMessageConfigToServer(message.Get(), nullptr, nullptr, true))
        return false;
    if (enter) {
        if (game)
            game->OnLoadSessionRequestSend(id);
        waitingForSession = true;
    }
    return true;
}

void NetClient::KeepEventMessageToResend(Ptr<NetMessage> message)
{
    if (message)
        eventMessagesToResend.push_back(message);
}

void NetClient::SendEventMessagesToResend()
{
    for (Ptr<NetMessage>& message : eventMessagesToResend)
        sentMessages.push_back(message);
    eventMessagesToResend.clear();
}

void NetClient::SetSessionId(SessionId id)
{
    previousSessionId = currentSessionId;
    currentSessionId = id;
}

Ptr<NetMessage> NetClient::CloneMessage(NetMessage const& message)
{
    return NetMessages::CloneMessage(&message, 0);
}

void NetClient::RegisterNetMsgListener(char const* name, NetMessagesListener* listener,
                                       NetMessages::ListenerPriority priority)
{
    if (name)
        registry.RegisterListener(String(name), listener, priority);
}

void NetClient::RemoveNetMsgListener(char const* name, NetMessagesListener* listener)
{
    if (name)
        registry.RemoveListener(String(name), listener);
}

void NetClient::RemoveNetMsgListener(NetMessagesListener* listener)
{
    registry.RemoveListener(listener);
}

unsigned short NetClient::GetNextMsgId() const
{
    return static_cast<unsigned short>(lastAckedMsgId + sentMessages.size() + 1);
}

bool NetClient::SendMessageConfigToServer(NetMessageConfig* message, char const* query, unsigned short* messageId,
                                          bool clone)
{
    // Without a connection nothing is open, so nothing waits on a session yet.
    if (!message)
        return false;
    if (messageId)
        *messageId = static_cast<unsigned short>(lastAckedMsgId + sentMessages.size() + outgoingMessages.size() + 1);
    // Not connected: the sent list holds it for the next connection.
    return NetMessages::QueueMessageConfig(sentMessages, message, query, clone) != nullptr;
}

bool NetClient::SendMessageObjectToServer(NetMessageObject& object, unsigned short* messageId, bool clone)
{
    Ptr<NetMessageConfig> message(new NetMessageConfig(object.GetSessionId(), object.IsSendFlagSet()));
    message->SetData(object.CreateDataConfig(GetVersionToCreateDataConfig()).Get());
    message->SetMessageID(String(object.GetTEVClassName()));
    return SendMessageConfigToServer(message.Get(), nullptr, messageId, clone);
}

}  // namespace Kiln
