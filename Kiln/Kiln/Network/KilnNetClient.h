// The game's one connection to a game server. It logs in through the login server with the
// active profile's account, opens a websocket to one of the returned endpoints with the
// returned token, waits for the server to confirm the client and then exchanges packets:
// configuration messages go to the listeners of their message id, game events of the
// current session to the game. Every message sent carries a 16-bit id and stays with the
// client until the server acknowledges it; after a reconnection the unacknowledged ones go
// out again, game events only when the game lets them. Main thread only; nothing blocks.
#ifndef KILN_NET_CLIENT_H
#define KILN_NET_CLIENT_H

#include "Kiln/KilnDataEvent.h"
#include "Kiln/KilnDataProvider.h"
#include "Kiln/KilnScopedPtr.h"
#include "Kiln/Network/KilnInfoMsgID.h"
#include "Kiln/Network/KilnLoginRequest.h"
#include "Kiln/Network/KilnLoginResult.h"
#include "Kiln/Network/KilnNetClientProfile.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetMessages.h"
#include "Kiln/Network/KilnSessionId.h"
#include "Kiln/Network/KilnWebSocket.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace Kiln {

class BaseGame;
class NetMessageConfig;
class NetMessageObject;
class OnlineAccount;
class OnlineResponseController;
class PacketIncommingMessages;
class WebSocketEvent;
struct NetClientStatus;

// a - b of two wrapping 16-bit ids, taken into -32768 to 32768.
int DiffMsgIds(unsigned short a, unsigned short b);

// The data events the client gives its listeners; each names the active profile (not owned).
class NetClientEvent : public DataEvent {
public:
    explicit NetClientEvent(NetClientProfile* profile) : profile(profile) {}
    KILN_CLASS_NAME(DataEvent)
    NetClientProfile* profile;
};
// The state left INACTIVE.
class ConnectionOpenedEvent : public NetClientEvent {
public:
    using NetClientEvent::NetClientEvent;
    KILN_CLASS_NAME(NetClientEvent)
};
// The state left CONNECTED.
class ConnectionLostEvent : public NetClientEvent {
public:
    using NetClientEvent::NetClientEvent;
    KILN_CLASS_NAME(NetClientEvent)
};
// The websocket is open; the server has not confirmed the client yet.
class RawConnectionEstablishedEvent : public NetClientEvent {
public:
    using NetClientEvent::NetClientEvent;
    KILN_CLASS_NAME(NetClientEvent)
};
class ConnectionEstablishedEvent : public NetClientEvent {
public:
    using NetClientEvent::NetClientEvent;
    KILN_CLASS_NAME(NetClientEvent)
};
class ConnectionClosedEvent : public NetClientEvent {
public:
    using NetClientEvent::NetClientEvent;
    KILN_CLASS_NAME(NetClientEvent)
};
// A login succeeded; the result is valid only while the event is delivered.
class SuccessfulLoginEvent : public NetClientEvent {
public:
    SuccessfulLoginEvent(NetClientProfile* profile, const LoginServer::LoginResult* result)
        : NetClientEvent(profile), result(result)
    {
    }
    KILN_CLASS_NAME(NetClientEvent)
    const LoginServer::LoginResult* result;
};

class NetClient : public DataProvider {
public:
    enum State : uint8_t {
        STATE_INACTIVE = 0,
        STATE_LOGGING_IN = 1,
        STATE_CONNECTING = 2,
        STATE_CONNECTING_WAITING = 3,
        STATE_CONNECTED = 4,
        STATE_FAILED = 5,
    };
    enum FailedReason : uint8_t {
        FAILED_NONE = 0,
        FAILED_LOGIN_REFUSED = 1,
        FAILED_CLIENT_ERROR = 2,
        FAILED_CONNECTION_REFUSED = 3,
        FAILED_DISCONNECTED_BY_OTHER_CLIENT = 4,
        FAILED_MERGE = 5,
    };

    // Waiting more than this many seconds for the server's confirmation logs in again.
    static constexpr int kConfirmTimeoutSec = 20;
    // The re-logins allowed to a server that does not confirm the client.
    static constexpr uint8_t kRetryPermits = 2;
    // How long an unknown error keeps the next one from being retried at once.
    static constexpr int64_t kNetworkRetryMs = 5000;
    // From this many ms after the login started, connecting shows as taking unusually long.
    static constexpr int64_t kTardyConnectingMs = 10001;
    // A connected client waiting longer than this for an answer shows as slow.
    static constexpr float kTardyResponseSec = 5.0f;

    // The state's name; "?State?" for any other value.
    static const char* ToString(int state);

    explicit NetClient(BaseGame* game);
    ~NetClient() override;

    // Runs the handler of the current state.
    void Update(float elapsed) override;
    void OnListenerRegistered(WeakPtr<DataListener>) override {}

    // Starts at once with the given parameters, skipping the login.
    bool OpenConnection(NetClientProfile* profile, const LoginServer::LoginResult::ConnectionParams& params);
    // Logs in with the profile's account, then connects.
    bool OpenConnectionAutomatic(NetClientProfile* profile);
    // Back to INACTIVE; every unacknowledged message is dropped.
    void CloseConnection();
    // The same without the log lines.
    void CloseConnectionInternal();

    State GetState() const { return state; }
    FailedReason GetFailedReason() const { return failedReason; }
    String const& GetFailedText() const { return failedText; }
    LoginServer::ResponseStatus GetLoginStatus() const { return loginStatus; }
    String const& GetLoginStatusText() const { return loginStatusText; }
    bool WasConnected() const { return wasConnected; }
    uint8_t GetRetryPermits() const { return retryPermits; }
    LoginServer::LoginRequest const& GetLoginRequest() const { return loginRequest; }
    // Virtual so that a stand-in client of a test can be connected without a server.
    virtual bool IsConnected() const;
    bool HasOpenedCommServerConnection() const;
    NetClientProfile* GetActiveProfile() const { return activeProfile.Get(); }
    OnlineAccount* GetActiveAccount() const;
    LoginServer::LoginResult::ConnectionParams const& GetConnectionParams() const { return connectionParams; }
    // The connection's state as screens show it.
    NetClientStatus AnalyzeState() const;
    // A running login request as screens show it; the retry time counts from now.
    static NetClientStatus AnalyzeLoginProgress(const LoginServer::LoginRequest& request);
    // A finished login that did not let the client in.
    static NetClientStatus AnalyzeLoginStatus(LoginServer::ResponseStatus status, const String& text);

    // The requests that wait for an answer; none unless the application installs one.
    void SetResponseController(OnlineResponseController* controller);
    OnlineResponseController* GetOnlineResponseController() const { return responseController.Get(); }
    // The controller keeps no more waiting events than there are events held to resend.
    void ClearExcessWaitingOnlineResponseControllerEvents();

    // max(253, min(the game's client API version, the server's version)).
    int GetVersion() const;
    // The version while the connection is open (and remembered); else the one last used.
    int GetVersionToCreateDataConfig() const;

    // Most events taken from the websocket in one frame while waiting or connected; the rest
    // wait for the next frame, so a flooding server cannot hold the frame.
    int maxEventsPerFrame = 64;
    // The time the update may spend on packets, in milliseconds: past it, the next packet
    // waits for the next frame (a hostile server's many small packets or trees cost far more
    // time than their bytes say). Time never splits a packet, so its notices are read
    // together, and every frame reads at least the packet that waited when it began: a slow
    // build reads the same packets, in the same order, over more frames. A packet handed over
    // outside the update (ReceivePacket called directly) is read at once, within the byte
    // bound only.
    double maxPacketWorkMs = 2.0;
    // The clock that times it, in milliseconds; steady time unless a test sets its own.
    std::function<double()> packetWorkClockMs;

    // Sessions.
    void CloseSession();
    SessionId GetSessionId() const { return currentSessionId; }
    SessionId GetPreviousSessionId() const { return previousSessionId; }
    void SetSessionId(SessionId id);
    bool IsInSession() const { return currentSessionId != NetMessage::NO_SESSION_ID; }
    bool IsWaitingForSession() const { return waitingForSession; }
    bool AreEventsBlocked() const { return eventsBlocked; }
    // Asks the server for the session ("KILN_LoadSessionMsg"). With enter set, the request
    // carries the last session event taken when it is the current session, the game hears
    // of it and the client waits for the session.
    bool SendLoadSessionRequest(SessionId id, bool enter, bool spectate);
    // The same for a prepared request: its "lastSessionEvent" is worked out again.
    bool SendLoadSessionRequest(NetMessageObject& message);
    // As above, without waiting for the session.
    bool SendLoadSessionRequestMessage(NetMessageObject& message);
    // "KILN_StartSessionMsg" with "sessionToStart"; waits for the session.
    bool SendStartSessionRequest(SessionId id);
    // The id of the last session event taken from the server; -1 for none.
    int GetLastSessionEventID() const { return lastSessionEventId; }
    void SetLastSessionEventID(int id) { lastSessionEventId = id; }

    // Sending; each returns true when the message was queued. The out id is the one the
    // message will carry.
    bool SendMessageConfigToServer(NetMessageConfig* message, char const* query, unsigned short* messageId, bool clone);
    bool SendMessageConfigToServer(NetMessageConfig* message, unsigned short* messageId, bool clone)
    {
        return SendMessageConfigToServer(message, nullptr, messageId, clone);
    }
    bool SendMessageObjectToServer(NetMessageObject& object, unsigned short* messageId, bool clone);
    bool SendGameEventToServer(BaseEvent* event, unsigned short* messageId, bool clone);
    bool SendInfoMessageToServer(NetMessageObject& message, int32_t gameEventId, unsigned short* messageId, bool clone);
    bool HasServerSeenLastInfoMsg() const { return infoMsgSent <= infoMsgSeenByServer; }
    void ResetInfoMsg() { infoMsgSent = InfoMsgID(); }
    InfoMsgID const& GetInfoMsgSent() const { return infoMsgSent; }
    InfoMsgID const& GetInfoMsgSeenByServer() const { return infoMsgSeenByServer; }
    // Last acknowledged id + sent, unacknowledged messages + 1.
    unsigned short GetNextMsgId() const;
    void FlushOutgoingMessages();

    // Acknowledgement and resending.
    void SetLastAckedMsgId(unsigned short id);
    unsigned short GetLastAckedMsgId() const { return lastAckedMsgId; }
    int GetUnackedEventsCount() const;
    bool IsSomeEventNotReturned() const;
    // Game-event messages kept to be sent again after a reconnection.
    void KeepEventMessageToResend(Ptr<NetMessage> message);
    bool IsEventMessagesToResendEmpty() const { return eventMessagesToResend.empty(); }
    int GetEventMessagesToResendCount() const { return int(eventMessagesToResend.size()); }
    NetMessages::Queue const& GetEventMessagesToResend() const { return eventMessagesToResend; }
    // Lets the held events go, behind what waits to be sent.
    void SendEventMessagesToResend();
    void ClearEventMessagesToResend();
    bool AreEventsAllowed() const { return eventsAllowed; }
    // Called when the websocket has just opened.
    void ManageSentMessagesDuringReconnect();
    // Unmarks (removes nothing) the waiting messages of sessions other than the given one.
    void FilterMessagesToResend(SessionId id);
    static NetMessages::Queue GetNonGameEventMessages(NetMessages::Queue const& list);
    static NetMessages::Queue GetGameEventMessages(NetMessages::Queue const& list);
    NetMessages::Queue const& GetSentMessages() const { return sentMessages; }
    NetMessages::Queue const& GetOutgoingMessages() const { return outgoingMessages; }

    // Listeners.
    NetMessages& GetNetMessages() { return registry; }
    // A copy at version 0: an object message is made anew through the factory from what it
    // writes (null for a name the factory does not know). The session model keeps such copies.
    static Ptr<NetMessage> CloneMessage(NetMessage const& message);
    void RegisterNetMsgListener(char const* name, NetMessagesListener* listener,
                                NetMessages::ListenerPriority priority);
    void RemoveNetMsgListener(char const* name, NetMessagesListener* listener);
    void RemoveNetMsgListener(NetMessagesListener* listener);

    // One received frame: head, acknowledgement and messages (the transitions follow). The
    // frame is copied; its reading waits behind packets received before it whose messages
    // are still waiting for room in a frame.
    void ReceivePacket(unsigned char const* frame, unsigned int length);
    // The same with the frame's bytes handed over, as the websocket's events hand theirs.
    void ReceivePacket(std::vector<unsigned char> frame);
    // The inflating work (bytes of packet bodies and configuration trees) one frame may do
    // before the messages that are left wait for the next frame.
    static constexpr size_t kInflatedBytesPerFrame = 256u << 10;
    bool HasPacketsWaiting() const { return !waitingPackets.empty(); }

protected:
    struct PacketOutcome {
        bool connected = false;
        FailedReason failure = FAILED_NONE;
        String failureText;
        bool relogin = false;
        String reloginText;
        float reloginDelay = 0;
    };

    void DoTransition(State next, char const* text);
    void TransitionToFailed(FailedReason reason, String const& text);
    void TransitionToLoggingIn(char const* text, float delaySeconds);
    void TransitionToConnecting(LoginServer::LoginResult::ConnectionParams const& params);
    void TransitionForRetryAfterConnectionError(String const& errorText);
    bool OpenConnectionInternal(NetClientProfile* profile);
    void ResetConnectionRecords();
    void CreateCommServerConnection();
    void HandleLoggingIn();
    void HandleConnecting();
    // True when it left a connection the transport has ended behind a backlog.
    bool LeaveEndedConnection();
    void HandleConnectingWaiting();
    void HandleConnected();
    struct WaitingPacket;
    // Reads the waiting packets in order within the frame's inflating work and, between
    // packets, its time; true when none is left. At the frame's start the first waiting packet
    // is read whatever the time.
    bool ReadWaitingPackets(bool frameStart = false);
    void ReceivePacket(std::unique_ptr<WaitingPacket> packet);
    void ReceiveEvent(WebSocketEvent event);
    void ApplyOutcome(PacketOutcome const& outcome);
    // Reads the packet's messages from where it stopped; false when the frame's work ran out
    // before the last.
    bool ReceiveMessages(WaitingPacket& waiting);
    void HandleSessionReply(ConfigMapping* body);
    void DeliverEvent(DataEvent* event);
    bool HasSocket() const { return !webSocket.IsEmpty(); }

    Ptr<NetMessageObject> MakeSessionRequest(char const* wireName, SessionId id, Ptr<ConfigMapping> fields) const;
    bool SendLoadSessionRequestInner(NetMessageObject& message, bool wait);

    BaseGame* game;
    NetMessages registry;
    ScopedPtr<OnlineResponseController> responseController;
    uint64_t endpointRotation = 0;
    LoginServer::LoginResult::ConnectionParams connectionParams;
    State state = STATE_INACTIVE;
    FailedReason failedReason = FAILED_NONE;
    String failedText;
    // Cleared whenever connecting begins; not read by the client itself.
    bool connectingFlag = false;
    String connectingText;
    LoginServer::ResponseStatus loginStatus = LoginServer::STATUS_NONE;
    String loginStatusText;
    int64_t loginStartTime = 0;
    int64_t nextNetworkRetryTime = 0;
    bool wasConnected = false;
    int64_t lastReceiveTime = 0;
    uint8_t retryPermits = 0;
    uint32_t stuckSecondsLogged = 0;
    mutable int dataConfigVersion = 0;
    LoginServer::LoginRequest loginRequest;
    WebSocket webSocket;
    std::deque<std::unique_ptr<WaitingPacket>> waitingPackets;
    size_t inflatedThisFrame = 0;
    // While the update runs, and when it began.
    bool inFrameWork = false;
    double frameWorkStartMs = 0;
    double PacketWorkNowMs() const;
    // True when the update's packet time has passed: the next packet waits for the next frame.
    bool PacketTimeSpent() const;
    // Frames a game event of the session being loaded has waited for the game to take the
    // session up; past the limit it is dropped as before, with a line.
    static constexpr int kEventHoldFrames = 600;
    int heldEventFrames = 0;
    Ptr<NetClientProfile> activeProfile;
    SessionId previousSessionId = NetMessage::NO_SESSION_ID;
    SessionId currentSessionId = NetMessage::NO_SESSION_ID;
    bool waitingForSession = false;
    bool eventsBlocked = false;
    int lastSessionEventId = -1;
    unsigned short lastAckedMsgId = 0xFFFF;
    NetMessages::Queue outgoingMessages;
    NetMessages::Queue eventMessagesToResend;
    NetMessages::Queue sentMessages;
    bool eventsAllowed = true;
    InfoMsgID infoMsgSent;
    InfoMsgID infoMsgSeenByServer;
};

}  // namespace Kiln

#endif
