// The game-server client. Until the connection layer exists it never connects: messages
// sent to the server wait in the sent list, which a later connection sends, and the
// registry delivers what the game hands it.
#ifndef KILN_NET_CLIENT_H
#define KILN_NET_CLIENT_H

#include "Kiln/KilnDataProvider.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetMessages.h"
#include "Kiln/Network/KilnSessionId.h"

#include <cstdint>

namespace Kiln {

class BaseGame;
class NetMessageConfig;
class NetMessageObject;
struct NetClientStatus;

class NetClient : public DataProvider {
public:
    enum State { STATE_INACTIVE = 0, STATE_FAILED = 5, STATE_CONNECTED = 7 };

    explicit NetClient(BaseGame* game);
    ~NetClient() override;

    // Advances the connection each frame while the game's network update is enabled.
    void Update(float elapsed) override;
    void OnListenerRegistered(WeakPtr<DataListener>) override {}
    int GetState() const { return state; }
    bool IsConnected() const { return state == STATE_CONNECTED; }
    // The connection's state as screens show it.
    NetClientStatus AnalyzeState() const;
    // Drops every queued message and goes inactive; nothing waits for a session any more.
    void CloseConnection();

    // Ends the client's session: the current id becomes the previous one.
    void CloseSession();
    SessionId GetSessionId() const { return currentSessionId; }
    SessionId GetPreviousSessionId() const { return previousSessionId; }
    void SetSessionId(SessionId id);
    bool IsInSession() const { return currentSessionId != -1; }
    bool IsWaitingForSession() const { return waitingForSession; }

    // Asks the server for the session ("KILN_LoadSessionMsg"). With enter set, the request
    // carries the last session event taken when it is the current session, the game hears
    // of it and the client waits for the session.
    bool SendLoadSessionRequest(SessionId id, bool enter, bool spectate);
    // The id of the last session event taken from the server; -1 for none.
    int GetLastSessionEventID() const { return lastSessionEventId; }
    void SetLastSessionEventID(int id) { lastSessionEventId = id; }
    // Game-event messages kept to be sent again after a reconnection.
    void KeepEventMessageToResend(Ptr<NetMessage> message);
    void ClearEventMessagesToResend() { eventMessagesToResend.clear(); }
    bool IsEventMessagesToResendEmpty() const { return eventMessagesToResend.empty(); }
    // Moves them behind the messages already waiting to be sent.
    void SendEventMessagesToResend();
    NetMessages::Queue const& GetEventMessagesToResend() const { return eventMessagesToResend; }
    void ResetInfoMsg() { infoMsgId = 0; }
    unsigned GetInfoMsgId() const { return infoMsgId; }

    NetMessages& GetNetMessages() { return registry; }
    // A copy at version 0: an object message is made anew through the factory from what it
    // writes (null for a name the factory does not know). The session model keeps such copies.
    static Ptr<NetMessage> CloneMessage(NetMessage const& message);
    void RegisterNetMsgListener(char const* name, NetMessagesListener* listener,
                                NetMessages::ListenerPriority priority);
    void RemoveNetMsgListener(char const* name, NetMessagesListener* listener);
    void RemoveNetMsgListener(NetMessagesListener* listener);

    // Queue a message for the server; false when refused. The out id is the one the
    // message will carry.
    bool SendMessageConfigToServer(NetMessageConfig* message, char const* query, unsigned short* messageId, bool clone);
    bool SendMessageConfigToServer(NetMessageConfig* message, unsigned short* messageId, bool clone)
    {
        return SendMessageConfigToServer(message, nullptr, messageId, clone);
    }
    bool SendMessageObjectToServer(NetMessageObject& object, unsigned short* messageId, bool clone);

    // Last acknowledged id + sent, unacknowledged messages + 1.
    unsigned short GetNextMsgId() const;
    NetMessages::Queue const& GetSentMessages() const { return sentMessages; }
    NetMessages::Queue const& GetOutgoingMessages() const { return outgoingMessages; }
    // The version typed messages are converted with (0 before the first connection).
    int GetVersionToCreateDataConfig() const { return dataConfigVersion; }

protected:
    BaseGame* game;
    int state = STATE_INACTIVE;
    SessionId previousSessionId = -1;
    SessionId currentSessionId = -1;
    bool waitingForSession = false;
    unsigned short lastAckedMsgId = 0xFFFF;
    int dataConfigVersion = 0;
    int lastSessionEventId = -1;
    unsigned infoMsgId = 0;
    NetMessages::Queue eventMessagesToResend;
    NetMessages registry;
    NetMessages::Queue outgoingMessages;
    NetMessages::Queue sentMessages;
};

}  // namespace Kiln

#endif
