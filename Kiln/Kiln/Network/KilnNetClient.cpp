/*
 * Runs the online connection as a state machine: log in, open a websocket with the token the login
 * gave, wait for the server's confirmation, then exchange packets. Update drives it, reading
 * packets left from earlier frames before the handler of the current state polls for new events.
 * DoTransition makes the state changes and tells the listeners. Messages go from outgoingMessages
 * to sentMessages when written and leave there when a packet from the server acknowledges their
 * ids. On a reconnect unacknowledged messages are queued again, while game events wait apart in
 * eventMessagesToResend until they are released or cleared.
 */
#include "Kiln/Network/KilnNetClient.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnLog.h"
#include "Kiln/KilnOnlineResponseController.h"
#include "Kiln/Network/KilnHttpActiveRequest.h"
#include "Kiln/Network/KilnHttpRequest.h"
#include "Kiln/Network/KilnLoginRequests.h"
#include "Kiln/Network/KilnLoginServer.h"
#include "Kiln/Network/KilnMessageFactory.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnNetMessageObject.h"
#include "Kiln/Network/KilnOnlineAccount.h"
#include "Kiln/Network/KilnPacketIncommingMessages.h"
#include "Kiln/Network/KilnPacketOutgoingMessages.h"

#include "s3eFirebase.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string_view>
#include <strings.h>

namespace Kiln {

KILN_DEFINE_CLASS_NAME(NetClientEvent, "NetClientEvent");
KILN_DEFINE_CLASS_NAME(ConnectionOpenedEvent, "ConnectionOpenedEvent");
KILN_DEFINE_CLASS_NAME(ConnectionLostEvent, "ConnectionLostEvent");
KILN_DEFINE_CLASS_NAME(RawConnectionEstablishedEvent, "RawConnectionEstablishedEvent");
KILN_DEFINE_CLASS_NAME(ConnectionEstablishedEvent, "ConnectionEstablishedEvent");
KILN_DEFINE_CLASS_NAME(ConnectionClosedEvent, "ConnectionClosedEvent");
KILN_DEFINE_CLASS_NAME(SuccessfulLoginEvent, "SuccessfulLoginEvent");

namespace {

const String kCategory("NetClient");
constexpr int kMinProtocolVersion = 253;
constexpr char kLoadSessionMsg[] = "KILN_LoadSessionMsg";
constexpr char kStartSessionMsg[] = "KILN_StartSessionMsg";

int64_t now()
{
    return LoginServer::NowMs();
}

void crashContext(String const& line)
{
    s3eFirebaseLogCrashContextMessage(line.c_str());
}

bool contains(String const& text, char const* part)
{
    return std::string_view(text.c_str(), size_t(text.length())).find(part) != std::string_view::npos;
}

bool isGameEventMessage(NetMessage const* message)
{
    return message && message->Is(NetMessageGameEvent::CLASS_NAME);
}

// A message without a session id belongs to no session and so never counts as another's. The
// message must not be null; the callers test that first.
bool isOtherSession(NetMessage const* message, SessionId current)
{
    const SessionId id = message->GetSessionId();
    return id != NetMessage::NO_SESSION_ID && id != current;
}

// The token rides in the query of the websocket's address: only a verified TLS connection
// may carry it.
bool isSecureEndpoint(String const& endpoint)
{
    return endpoint.length() >= 6 && strncasecmp(endpoint.c_str(), "wss://", 6) == 0;
}

// The packet writer's peer: each frame one binary websocket message.
class WebSocketPeer : public PacketOutgoingMessagesPeer {
public:
    // Keeps a reference, so the socket must outlive the peer; FlushOutgoingMessages makes the peer
    // on its stack around the client's own socket.
    explicit WebSocketPeer(WebSocket& socket) : socket(socket) {}
    void Send(unsigned char const* data, unsigned int length) override { socket.SendBinary(data, length); }

private:
    WebSocket& socket;
};

}  // namespace

// Signed distance from b to a on the circle of 16-bit ids, so that order survives the wrap at
// 65536. For a = 2 and b = 65534 the plain difference is -65532, which becomes 4: a is four ids
// ahead. Swapped, the result is -4.
int DiffMsgIds(unsigned short a, unsigned short b)
{
    int diff = int(a) - int(b);
    if (diff > 32768)
        diff -= 65536;
    else if (diff < -32768)
        diff += 65536;
    return diff;
}

const char* NetClient::ToString(int value)
{
    // Indexed by the state's value, so the names must stand in the order of the enumeration.
    static const char* const kNames[] = {"INACTIVE",           "LOGGING_IN", "CONNECTING",
                                         "CONNECTING_WAITING", "CONNECTED",  "FAILED"};
    return value >= 0 && value < int(sizeof kNames / sizeof kNames[0]) ? kNames[value] : "?State?";
}

NetClient::NetClient(BaseGame* owner) : DataProvider(FrameUpdate::Yes), game(owner) {}

// A received frame, kept until its messages are read: by the websocket's event that holds
// it, or in a copy. A compressed body is inflated a frame's work at a time into a frame of
// its own (the type less 1, then the body), which the reader then takes as it is.
struct NetClient::WaitingPacket {
    // A packet can be dropped while its body is only partly inflated, for instance when
    // LeaveEndedConnection clears the queue; zlib's stream must then be released here.
    ~WaitingPacket()
    {
        if (inflating)
            inflateEnd(&zs);
    }
    // Inflates at most budget more bytes; true once the frame is ready to read. A body that
    // is damaged or inflates past the reader's limit leaves it unreadable, with the reader's
    // line, and ready (the packet is then dropped).
    bool Inflate(size_t budget, size_t& spent);

    // Owns the bytes that frame points to when the packet came from the websocket; it must live as
    // long as they are read.
    WebSocketEvent event;
    std::vector<unsigned char> copy;
    // Points into event or copy at first, and into inflated once a compressed body has been
    // unpacked.
    unsigned char const* frame = nullptr;
    unsigned int length = 0;
    // Its reading has begun: from then on only the byte bound stops it.
    bool started = false;
    // True while zs holds an initialised stream, which is when inflateEnd is owed.
    bool inflating = false;
    bool unreadable = false;
    // zlib's internal state points back at this struct, so the packet must stay at one address
    // while it inflates. The queue holds it by unique_ptr, which keeps it there.
    z_stream zs{};
    std::vector<unsigned char> inflated;
    std::unique_ptr<PacketIncommingMessages> reader;
    // The message index at which reading resumes when a packet is left half read at the end of a
    // frame's work.
    int next = 0;
    // What the messages asked of the connection, gathered while they are read and applied once the
    // packet has left the queue.
    PacketOutcome outcome;
    // A game event read but not yet handed on: it waits for its session's game.
    Ptr<NetMessageGameEvent> held;
};

bool NetClient::WaitingPacket::Inflate(size_t budget, size_t& spent)
{
    // Even types from 6 up have a compressed body; the others are ready as they stand. An empty
    // frame is given an odd type so that it goes straight to the reader. Until the end of the
    // inflation frame still points at the original bytes, so a resumed call sees the same type.
    const int type = length > 0 ? frame[0] : 9;
    if (!inflating && (type % 2 != 0 || type < 6))
        return true;
    const size_t cap = PacketIncommingMessages::kDefaultMaxInflatedBody;
    if (!inflating) {
        inflating = true;
        // A frame of one byte has a type but no body to inflate, and is refused like one whose
        // stream cannot be set up.
        if (length < 2 || inflateInit(&zs) != Z_OK) {
            inflating = false;
            unreadable = true;
        } else {
            // The cast is for zlib's interface, which takes a non-const input pointer; inflate
            // does not write to its input.
            zs.next_in = const_cast<Bytef*>(frame + 1);
            zs.avail_in = length - 1;
            // Room for the whole limit at once: growing by copies would cost a frame of its own.
            inflated.reserve(cap + 1);
            inflated.push_back(static_cast<unsigned char>(type - 1));
        }
    }
    int result = Z_OK;
    while (!unreadable && spent < budget) {
        // The first byte of inflated is the type and does not count towards the body.
        const size_t body = inflated.size() - 1;
        // The step is the least of 64 KiB, what is left of the budget and the room below the cap.
        // With 100 KiB of budget the first step is 64 KiB and, if it is filled, the next just
        // under 36 KiB. As spent is below budget in this loop, a step of 0 means that the body has
        // filled the cap without reaching its end.
        const size_t step = std::min<size_t>({64u << 10, budget - spent, cap - body});
        if (step == 0) {
            unreadable = true;
            break;
        }
        // Grown for zlib to write into, then cut back to what it produced. The room reserved above
        // lets both happen without moving the buffer.
        inflated.resize(inflated.size() + step);
        zs.next_out = inflated.data() + body + 1;
        zs.avail_out = unsigned(step);
        result = inflate(&zs, Z_NO_FLUSH);
        const size_t produced = step - zs.avail_out;
        inflated.resize(body + 1 + produced);
        // The extra 1 makes a call that produced nothing cost something too, so the loop always
        // comes to the end of its budget.
        spent += produced + 1;
        if (result == Z_STREAM_END)
            break;
        // Z_BUF_ERROR with the output full only means that more room is wanted. With room left it
        // means that the input ran out before the stream's end, so a truncated body counts as
        // damaged.
        if (result != Z_OK && !(result == Z_BUF_ERROR && zs.avail_out == 0))
            unreadable = true;
    }
    // Out of budget in the middle of the body: the stream stays open and the next call goes on
    // from here.
    if (!unreadable && result != Z_STREAM_END)
        return false;
    // The unreadable path can come here without an initialised stream; zlib then returns an error
    // code and does nothing.
    inflateEnd(&zs);
    inflating = false;
    if (unreadable) {
        LogError("Packet", String::Format("Received a packet of type %d whose body does not inflate (or inflates past "
                                          "%u bytes); ignored",
                                          type, unsigned(cap)));
        inflated = {};
        return true;
    }
    // From here on the reader sees an uncompressed packet: the lowered type, then the plain body.
    frame = inflated.data();
    length = unsigned(inflated.size());
    return true;
}

// Defined here because the queue's unique_ptr members need WaitingPacket to be a complete type to
// delete it.
NetClient::~NetClient() = default;

void NetClient::SetResponseController(OnlineResponseController* controller)
{
    responseController.Reset(controller);
}

void NetClient::ClearExcessWaitingOnlineResponseControllerEvents()
{
    if (responseController)
        responseController->ClearExcessWaitingEvents(GetEventMessagesToResendCount());
}

// Connection control -----------------------------------------------------------------------

bool NetClient::IsConnected() const
{
    return state == STATE_CONNECTED && HasSocket();
}

bool NetClient::HasOpenedCommServerConnection() const
{
    // True as soon as the socket is open, before the server has confirmed the client. Messages
    // sent in between are queued as outgoing, but Update flushes them only in STATE_CONNECTED.
    return HasSocket() && (state == STATE_CONNECTING_WAITING || state == STATE_CONNECTED);
}

OnlineAccount* NetClient::GetActiveAccount() const
{
    return activeProfile ? activeProfile->GetNetClientAccount() : nullptr;
}

namespace {

String describeProfile(NetClientProfile* profile)
{
    if (!profile)
        return String("<null>");
    OnlineAccount* account = profile->GetNetClientAccount();
    return String::Format("%s [%s]", profile->GetNetClientProfileName().c_str(),
                          account ? account->login.c_str() : "<null>");
}

}  // namespace

// Goes straight to the game server with params from an earlier login. True says only that the
// profile and its account were accepted; params without a usable endpoint or token still end in
// STATE_FAILED, so the caller must look at the state.
bool NetClient::OpenConnection(NetClientProfile* profile, const LoginServer::LoginResult::ConnectionParams& params)
{
    LogInfo(kCategory, String::Format("OpenConnection(%s)", describeProfile(profile).c_str()));
    if (!OpenConnectionInternal(profile))
        return false;
    TransitionToConnecting(params);
    return true;
}

// Starts with a login of the profile's account. As with OpenConnection, true does not promise that
// the login was sent: an account without credentials fails the client and still returns true.
bool NetClient::OpenConnectionAutomatic(NetClientProfile* profile)
{
    LogInfo(kCategory, String::Format("OpenConnectionAutomatic(%s)", describeProfile(profile).c_str()));
    if (!OpenConnectionInternal(profile))
        return false;
    TransitionToLoggingIn("automatic login", 0);
    return true;
}

void NetClient::ResetConnectionRecords()
{
    sentMessages.clear();
    // One before id 0: with nothing sent the next id is 65535 + 0 + 1, which wraps to 0.
    // TransitionToConnecting replaces it with the value the login gave.
    lastAckedMsgId = 0xFFFF;
    eventsBlocked = false;
    activeProfile = nullptr;
    retryPermits = kRetryPermits;
    stuckSecondsLogged = 0;
}

void NetClient::CloseConnection()
{
    LogInfo(kCategory, String("CloseConnection"));
    crashContext(String("NetClient::CloseConnection"));
    CloseConnectionInternal();
}

void NetClient::CloseConnectionInternal()
{
    // The transition comes first: it may still flush queued messages, which are numbered from the
    // records, and it needs activeProfile to tell the listeners that the connection closed.
    DoTransition(STATE_INACTIVE, "closing connection");
    ResetConnectionRecords();
}

bool NetClient::OpenConnectionInternal(NetClientProfile* profile)
{
    // An earlier connection is closed in full, with its events going to the earlier profile,
    // before the new profile is set. Both failures below happen with no active profile, so
    // DoTransition delivers no event for them.
    DoTransition(STATE_INACTIVE, "closing connection");
    ResetConnectionRecords();
    if (!profile) {
        TransitionToFailed(FAILED_CLIENT_ERROR, String("OpenConnection with null profile"));
        return false;
    }
    OnlineAccount* account = profile->GetNetClientAccount();
    if (!account) {
        TransitionToFailed(FAILED_CLIENT_ERROR, String("OpenConnection with null account"));
        return false;
    }
    activeProfile = profile;
    loginStartTime = now();
    s3eFirebaseSetCrashUser(account->login.c_str());
    const int index = account->loginServerIndex;
    const String server = index >= 0 && index < LoginServer::kBuiltInCount
                              ? String(LoginServer::GetLoginServerLegacyName(index))
                              : LoginServer::GetLoginServerURL(index);
    crashContext(String::Format("OpenConnectionInternal(%s, %s)", account->login.c_str(), server.c_str()));
    return true;
}

void NetClient::DeliverEvent(DataEvent* event)
{
    // Takes hold of the new event, so that it lives through all listeners and is released
    // afterwards even if none of them keeps it.
    Ptr<DataEvent> keep(event);
    InvokeListeners(event);
}

// Changes the state and does the work tied to leaving the old state and entering the new one. A
// transition to the current state does nothing, so it delivers no events and resets nothing.
// Listeners run inside this call and may start another transition, which then completes before
// this one returns.
void NetClient::DoTransition(State next, char const* text)
{
    if (next == state)
        return;
    const State old = state;
    const String line = String::Format("%s -> %s (%s)", ToString(old), ToString(next), text ? text : "");
    LogInfo(kCategory, line);
    crashContext(line);
    // Endpoints and token belong to one login; a new login or a closed client must not go on with
    // the old ones.
    if (next == STATE_INACTIVE || next == STATE_LOGGING_IN) {
        endpointRotation = 0;
        connectionParams = LoginServer::LoginResult::ConnectionParams();
    }
    if (old == STATE_LOGGING_IN)
        loginRequest = LoginServer::LoginRequest();
    // Advancing to CONNECTING_WAITING or CONNECTED keeps the socket; any other target lets go of
    // it. The flush needs the old socket, so it has to come before the socket is replaced.
    const bool wasOnSocket = old == STATE_CONNECTING || old == STATE_CONNECTING_WAITING || old == STATE_CONNECTED;
    if (wasOnSocket && next != STATE_CONNECTING_WAITING && next != STATE_CONNECTED) {
        // Leaving for good: what is queued goes out first, unless the link is what failed.
        if (next != STATE_LOGGING_IN && next != STATE_FAILED && old != STATE_CONNECTING && HasSocket() &&
            !outgoingMessages.empty())
            FlushOutgoingMessages();
        webSocket = WebSocket();
    }
    // Set before the listeners are told, so that they see the new state and may act on it.
    state = next;
    if (next == STATE_CONNECTED)
        wasConnected = true;
    if (next == STATE_INACTIVE) {
        wasConnected = false;
        loginStatus = LoginServer::STATUS_NONE;
        loginStatusText = String();
    }
    // The event for the state left goes out before the one for the state entered: closing from
    // CONNECTED delivers ConnectionLostEvent and then ConnectionClosedEvent. Entering LOGGING_IN,
    // CONNECTING or FAILED has no event of its own.
    if (activeProfile) {
        // The profile stays alive through every listener, whatever they do with the client.
        Ptr<NetClientProfile> profile = activeProfile;
        if (old == STATE_INACTIVE)
            DeliverEvent(new ConnectionOpenedEvent(profile.Get()));
        else if (old == STATE_CONNECTED)
            DeliverEvent(new ConnectionLostEvent(profile.Get()));
        if (next == STATE_CONNECTING_WAITING)
            DeliverEvent(new RawConnectionEstablishedEvent(profile.Get()));
        else if (next == STATE_CONNECTED)
            DeliverEvent(new ConnectionEstablishedEvent(profile.Get()));
        else if (next == STATE_INACTIVE)
            DeliverEvent(new ConnectionClosedEvent(profile.Get()));
    }
    // The state is tested again because a listener above may have closed or failed the connection
    // in the meantime.
    if (next == STATE_CONNECTED && state == STATE_CONNECTED && responseController)
        responseController->OnConnected();
}

void NetClient::TransitionToFailed(FailedReason reason, String const& text)
{
    // Reason and text are stored before the transition so that listeners can already read them. A
    // failure while already in STATE_FAILED replaces both but delivers nothing.
    failedReason = reason;
    failedText = text;
    DoTransition(STATE_FAILED, text.c_str());
}

void NetClient::TransitionToLoggingIn(char const* text, float delaySeconds)
{
    // Called while already logging in, this changes no state, but the code below still puts a new
    // request in the place of the old one.
    DoTransition(STATE_LOGGING_IN, text);
    OnlineAccount* account = GetActiveAccount();
    const LoginServer::AuthData auth = LoginServer::CreateAuthData(account);
    // A login name and at least one of the typed password, its digest, the Play Games user id and
    // the client token are needed; otherwise the client fails here and no request is made.
    if (!account || auth.login.isEmpty() ||
        (auth.typedPassword.isEmpty() && auth.passwordDigest.isEmpty() && auth.googlePlayGamesUserId.isEmpty() &&
         auth.clientToken.isEmpty())) {
        TransitionToFailed(FAILED_CLIENT_ERROR, String("Active account has invalid auth"));
        return;
    }
    loginStartTime = now();
    // The delay is handed to the request, which stays in STATE_LOGGING_IN while it waits;
    // HandleLoggingIn sets loginStartTime again once it has really started.
    loginRequest = LoginServer::RequestLogin(LoginServer::CreateCommonRequestData(account), auth, delaySeconds);
}

void NetClient::TransitionToConnecting(LoginServer::LoginResult::ConnectionParams const& params)
{
    DoTransition(STATE_CONNECTING, "connecting");
    connectionParams = params;
    // The list is rebuilt from params with the wss endpoints alone. If none is left the client
    // fails below, though the login itself succeeded.
    connectionParams.endpoints.clear();
    for (String const& endpoint : params.endpoints) {
        if (isSecureEndpoint(endpoint))
            connectionParams.endpoints.push_back(endpoint);
        else
            LogError(kCategory, String::Format("Skipped a game-server endpoint that is not wss: %s",
                                               urlForLog(endpoint.c_str()).c_str()));
    }
    connectingFlag = false;
    connectingText = String();
    // The login says which of this client's messages the server received last, and numbering goes
    // on from there. With a value of 41 the next message written gets id 42.
    lastAckedMsgId = static_cast<unsigned short>(params.lastAckMsg);
    if (!connectionParams.endpoints.empty() && !connectionParams.connectionToken.isEmpty())
        CreateCommServerConnection();
    else
        TransitionToFailed(FAILED_CLIENT_ERROR, String("Connection params are incomplete"));
}

void NetClient::CreateCommServerConnection()
{
    // The old socket goes first, so that a failure below leaves none behind.
    webSocket = WebSocket();
    if (state != STATE_CONNECTING) {
        TransitionToFailed(FAILED_CLIENT_ERROR,
                           String("State is not CONNECTING, cannot create comm server connection"));
        return;
    }
    if (connectionParams.endpoints.empty() || connectionParams.connectionToken.isEmpty()) {
        TransitionToFailed(FAILED_CLIENT_ERROR,
                           String("Missing connection params, cannot create comm server connection"));
        return;
    }
    // The remainder wraps the count round the list: with 3 endpoints the counts 0, 1, 2, 3 pick 0,
    // 1, 2, 0. DoTransition sets the count back to 0 on a new login or a close. The division needs
    // a list that is not empty, which the test above ensures.
    const String& endpoint = connectionParams.endpoints[endpointRotation % connectionParams.endpoints.size()];
    ++endpointRotation;
    // The token is binary; the URL-safe alphabet avoids "+" and "/", which have meanings of their
    // own in an address.
    const String token = connectionParams.connectionToken.Base64Encode(String::UrlSafe);
    const String url = String::Format("%s?token=%s", endpoint.c_str(), token.c_str());
    webSocket = WebSocket(url.c_str());
}

// Each branch goes back to the login, never to the same socket address, so a retry gets a new
// token and endpoints. The tests run from the specific to the general and the first match decides
// the delay.
void NetClient::TransitionForRetryAfterConnectionError(String const& errorText)
{
    const int64_t t = now();
    if (state == STATE_CONNECTED)
        loginStartTime = t;
    // A 403 while the socket is being opened is taken as a refused token; a new login gets
    // another, so there is no reason to wait.
    if (state == STATE_CONNECTING && contains(errorText, "[[[HTTP:403]]]")) {
        TransitionToLoggingIn("connection token rejected", 0);
        return;
    }
    if (HttpActiveRequest::isNetworkError(errorText)) {
        TransitionToLoggingIn("network error", 0);
    } else if (HttpActiveRequest::isServerError(errorText)) {
        TransitionToLoggingIn("server error", 5);
    } else if (contains(errorText, "[[[InternalError]]]")) {
        // An error none of the tests recognises is retried at once the first time and opens a
        // window of kNetworkRetryMs. A further one inside the window waits out the rest of it:
        // with the window ending at 10000 and the error at 7500 the delay is 2.5 seconds. This
        // keeps an error that repeats from causing logins without pause.
        TransitionToLoggingIn("internal error", 1);
    } else if (nextNetworkRetryTime >= t) {
        TransitionToLoggingIn("unknown error", float(nextNetworkRetryTime - t) / 1000.0f);
    } else {
        nextNetworkRetryTime = t + kNetworkRetryMs;
        TransitionToLoggingIn("network error", 0);
    }
}

// The frame's work --------------------------------------------------------------------------

double NetClient::PacketWorkNowMs() const
{
    // A clock set on the client replaces the steady clock, which is used otherwise because changes
    // of the system time do not move it.
    if (packetWorkClockMs)
        return packetWorkClockMs();
    const std::chrono::duration<double, std::milli> since = std::chrono::steady_clock::now().time_since_epoch();
    return since.count();
}

bool NetClient::PacketTimeSpent() const
{
    // Outside Update this is false, so packets handed in from elsewhere are not bound by time; the
    // byte limit still holds for them.
    return inFrameWork && PacketWorkNowMs() - frameWorkStartMs >= maxPacketWorkMs;
}

void NetClient::Update(float)
{
    inFrameWork = true;
    // The byte count is shared by all packets of the frame, both those that waited and those
    // polled below.
    inflatedThisFrame = 0;
    frameWorkStartMs = PacketWorkNowMs();
    // A held event counts the frames it waits; none held, the count starts over.
    const bool holding = !waitingPackets.empty() && waitingPackets.front()->held;
    heldEventFrames = holding ? heldEventFrames + 1 : 0;
    // True marks the start of the frame, when the first waiting packet is begun whatever the clock
    // says.
    ReadWaitingPackets(true);
    // The state is read only now, as the packets above may have changed it. In INACTIVE and FAILED
    // there is nothing to poll.
    switch (state) {
    case STATE_LOGGING_IN:
        HandleLoggingIn();
        break;
    case STATE_CONNECTING:
        HandleConnecting();
        break;
    case STATE_CONNECTING_WAITING:
        HandleConnectingWaiting();
        break;
    case STATE_CONNECTED:
        HandleConnected();
        break;
    default:
        break;
    }
    inFrameWork = false;
}

void NetClient::HandleLoggingIn()
{
    bool started = false;
    const uint8_t progress = loginRequest.UpdateLoginRequest(true, &started);
    // Still under way, or waiting for its delay. The start time is set again when the request
    // really begins, so the delay does not count as login time.
    if (progress < LoginServer::PROGRESS_DONE) {
        if (started)
            loginStartTime = now();
        return;
    }
    // The request leaves the client before anything below can start another one.
    LoginServer::LoginRequest done(std::move(loginRequest));
    // The result lives in the local request, so it stays valid when the transitions below empty or
    // replace loginRequest.
    LoginServer::LoginResult& result = done.GetResult();
    const int appId = game ? game->GetAppID() : 0;
    // The conditional login counts as a success except for app id 3, where it ends as a refused
    // login.
    if (result.status == LoginServer::STATUS_OK ||
        (result.status == LoginServer::STATUS_OK_CONDITIONAL && appId != 3)) {
        lastReceiveTime = now();
        Ptr<NetClientProfile> profile = activeProfile;
        if (profile) {
            profile->UpdateWithLoginResponse(result);
            DeliverEvent(new SuccessfulLoginEvent(profile.Get(), &result));
        }
        // A listener may have closed the connection or opened another; the params of this login
        // are used only if the client is still waiting for them.
        if (state == STATE_LOGGING_IN)
            TransitionToConnecting(result.connectionParams);
        return;
    }
    // Kept so that the refusal can be shown; DoTransition clears both when the client becomes
    // inactive.
    loginStatus = result.status;
    loginStatusText = result.errorText;
    TransitionToFailed(FAILED_LOGIN_REFUSED, String("Bad login server response"));
}

void NetClient::HandleConnecting()
{
    if (!HasSocket()) {
        TransitionToFailed(FAILED_CLIENT_ERROR, String("CONNECTING: No connection"));
        return;
    }
    WebSocketEvent event = webSocket.Poll();
    // Event types as used here and below: 0 nothing waiting, 1 open, 2 close, 3 an error with its
    // text, 4 a message.
    switch (event.GetEventType()) {
    case 1:
        lastReceiveTime = now();
        // Done before the transition, whose listeners may already send: their messages then come
        // behind those carried over, and their events join the ones held back.
        ManageSentMessagesDuringReconnect();
        DoTransition(STATE_CONNECTING_WAITING, "connection opened");
        break;
    case 2:
        TransitionToFailed(FAILED_CLIENT_ERROR, String("CONNECTING: Got unexpected Close event"));
        break;
    case 3:
        TransitionForRetryAfterConnectionError(String(event.GetMsg(), int(event.GetMsgLen())));
        break;
    case 4:
        TransitionToFailed(FAILED_CLIENT_ERROR, String("CONNECTING: Got unexpected Message event"));
        break;
    default:
        break;
    }
}

bool NetClient::LeaveEndedConnection()
{
    // A connection the transport ended while a backlog waits (a flood it stopped at its
    // bound) is over now: reading the backlog first would keep the player on a dead link for
    // as long as that takes. Normal ends come with a frame's events at most and are read.
    const std::size_t pending = webSocket.PendingEvents();
    // A short remainder on an ended connection returns false and is read by the caller's normal
    // loop, which then meets the close or the error itself. Only a backlog makes it worthwhile to
    // ask whether the transport has ended.
    if ((waitingPackets.empty() && pending <= std::size_t(maxEventsPerFrame)) || !webSocket.HasEnded())
        return false;
    LogError(kCategory, String::Format("The connection ended with %d packet(s) and %d event(s) unread: dropped",
                                       int(waitingPackets.size()), int(pending)));
    // Cleared before the transition, so that packets of the dead connection are not read into the
    // next one.
    waitingPackets.clear();
    TransitionForRetryAfterConnectionError(String("the connection ended with its packets unread"));
    return true;
}

void NetClient::HandleConnectingWaiting()
{
    if (!HasSocket()) {
        TransitionToFailed(FAILED_CLIENT_ERROR, String("CONNECTING_WAITING: No connection"));
        return;
    }
    if (LeaveEndedConnection())
        return;
    // Polling stops as soon as a packet is left unfinished: later events stay in the socket and
    // order is kept. The state is tested on every round because a packet just read may have
    // confirmed or ended the connection.
    for (int taken = 0;
         taken < maxEventsPerFrame && state == STATE_CONNECTING_WAITING && HasSocket() && waitingPackets.empty();
         ++taken) {
        WebSocketEvent event = webSocket.Poll();
        switch (event.GetEventType()) {
        case 0: {
            const int64_t waited = (now() - lastReceiveTime) / 1000;
            // A clock that went back gives a negative wait, which counts as 0 and not as a huge
            // unsigned value.
            const uint32_t seconds = waited > 0 ? uint32_t(waited) : 0;
            // Logs at most once in 5 seconds: seen at 5 seconds, the next line comes at 10; seen
            // only at 7, at 12.
            if (seconds >= stuckSecondsLogged + 5) {
                stuckSecondsLogged = seconds;
                LogInfo(kCategory, String::Format("Stuck in CONNECTING_WAITING for %d sec (retry permits: %d)",
                                                  int(seconds), int(retryPermits)));
            }
            // Each timeout spends a permit on a new login. The permits are refilled only when the
            // server confirms a connection or the records are reset, so a server that never
            // confirms ends in a failure after a bounded number of logins.
            if (seconds > uint32_t(kConfirmTimeoutSec)) {
                if (retryPermits > 0) {
                    --retryPermits;
                    TransitionToLoggingIn("server may have not been ready", 0);
                } else {
                    // Waiting on would leave the player before a spinner for ever.
                    TransitionToFailed(FAILED_CONNECTION_REFUSED, String("Game server did not confirm the connection"));
                }
            }
            return;
        }
        case 1:
            TransitionToFailed(FAILED_CLIENT_ERROR, String("CONNECTING_WAITING: Got unexpected Open event"));
            break;
        case 2:
            // A close before the confirmation waits 5 seconds before the next login, whereas a
            // close in CONNECTED logs in again at once.
            TransitionToLoggingIn("server is probably shutting down", 5);
            break;
        case 3:
            TransitionForRetryAfterConnectionError(String(event.GetMsg(), int(event.GetMsgLen())));
            return;
        case 4:
            lastReceiveTime = now();
            ReceiveEvent(std::move(event));
            break;
        default:
            return;
        }
    }
}

void NetClient::HandleConnected()
{
    if (!HasSocket()) {
        TransitionToFailed(FAILED_CLIENT_ERROR, String("CONNECTED: No connection"));
        return;
    }
    if (LeaveEndedConnection())
        return;
    // Once a frame and only in CONNECTED, so messages queued while waiting for the confirmation go
    // out in the first frame that runs this handler.
    if (!outgoingMessages.empty())
        FlushOutgoingMessages();
    for (int taken = 0; taken < maxEventsPerFrame && state == STATE_CONNECTED && HasSocket() && waitingPackets.empty();
         ++taken) {
        WebSocketEvent event = webSocket.Poll();
        switch (event.GetEventType()) {
        case 0:
            return;
        case 2:
            TransitionToLoggingIn("server just disconnected us", 0);
            break;
        case 3:
            TransitionForRetryAfterConnectionError(String(event.GetMsg(), int(event.GetMsgLen())));
            break;
        case 4:
            lastReceiveTime = now();
            ReceiveEvent(std::move(event));
            break;
        default:
            break;
        }
    }
}

// Receiving ---------------------------------------------------------------------------------

void NetClient::ReceivePacket(unsigned char const* frame, unsigned int length)
{
    ReceivePacket(std::vector<unsigned char>(frame, frame + length));
}

void NetClient::ReceivePacket(std::vector<unsigned char> frame)
{
    auto packet = std::make_unique<WaitingPacket>();
    packet->copy = std::move(frame);
    // Taken after the move, so it points at the bytes the packet owns; copy must not be resized
    // from here on.
    packet->frame = packet->copy.data();
    packet->length = unsigned(packet->copy.size());
    ReceivePacket(std::move(packet));
}

void NetClient::ReceiveEvent(WebSocketEvent event)
{
    auto packet = std::make_unique<WaitingPacket>();
    // Taken before the event is moved into the packet, which relies on the move leaving the
    // message's bytes where they are.
    packet->frame = reinterpret_cast<unsigned char const*>(event.GetMsg());
    packet->length = unsigned(event.GetMsgLen());
    packet->event = std::move(event);
    ReceivePacket(std::move(packet));
}

void NetClient::ReceivePacket(std::unique_ptr<WaitingPacket> packet)
{
    // A new packet goes behind those that wait, so packets are read in the order received even if
    // this one could be read at once.
    waitingPackets.push_back(std::move(packet));
    ReadWaitingPackets();
}

// Reads packets from the front until the queue is empty or a limit is met; true when nothing waits
// any more. A packet that cannot be finished stays at the front with its progress, and the next
// call takes it up again.
bool NetClient::ReadWaitingPackets(bool frameStart)
{
    // Time only ever stops the frame before a packet is begun, and never the first that
    // waits when the frame starts: each frame reads at least one.
    for (bool first = frameStart; !waitingPackets.empty() && inflatedThisFrame < kInflatedBytesPerFrame;
         first = false) {
        WaitingPacket& waiting = *waitingPackets.front();
        if (!waiting.started) {
            // Only a packet not yet begun is held back by time; one already started goes on until
            // the byte limit stops it or an event has to wait.
            if (!first && PacketTimeSpent())
                return false;
            waiting.started = true;
        }
        if (!waiting.reader) {
            if (!waiting.Inflate(kInflatedBytesPerFrame, inflatedThisFrame))
                return false;
            if (waiting.unreadable) {
                waitingPackets.pop_front();
                continue;
            }
            waiting.reader = std::make_unique<PacketIncommingMessages>(waiting.frame, waiting.length);
            unsigned short id = 0;
            // A packet whose head does not read is dropped alone; the connection and the packets
            // behind it go on.
            if (waiting.reader->ReadHead(&id) <= 0) {
                waitingPackets.pop_front();
                continue;
            }
            // The head carries the last id of ours that the server has seen. A smaller one than
            // already known comes from an outdated packet; an equal one is accepted, as it only
            // says that nothing new has arrived. After 65535 an id of 2 is three ahead and passes.
            if (DiffMsgIds(id, lastAckedMsgId) < 0) {
                LogError(kCategory, String::Format("Received old msg from the server, ignoring (got: %d, expected: %d)",
                                                   int(id), int(lastAckedMsgId)));
                waitingPackets.pop_front();
                continue;
            }
            // This runs when the reader is made, so once for a packet, even if its messages take
            // several frames.
            SetLastAckedMsgId(id);
        }
        if (!ReceiveMessages(waiting))
            return false;
        // Taken off before the transitions, which may close the connection.
        const PacketOutcome outcome = waiting.outcome;
        waitingPackets.pop_front();
        ApplyOutcome(outcome);
    }
    return waitingPackets.empty();
}

void NetClient::ApplyOutcome(PacketOutcome const& outcome)
{
    // One packet can ask for several things: a failure outranks a new login, which outranks the
    // confirmation. A packet that both confirms and refuses the client therefore ends in
    // STATE_FAILED.
    if (outcome.failure != FAILED_NONE) {
        TransitionToFailed(outcome.failure, outcome.failureText);
    } else if (outcome.relogin) {
        TransitionToLoggingIn(outcome.reloginText.c_str(), outcome.reloginDelay);
    } else if (outcome.connected) {
        // The confirmation ends the series of retries, so the next wait for one starts with all
        // its permits.
        retryPermits = kRetryPermits;
        stuckSecondsLogged = 0;
        DoTransition(STATE_CONNECTED, "got client connected message");
    }
}

bool NetClient::ReceiveMessages(WaitingPacket& waiting)
{
    PacketIncommingMessages& packet = *waiting.reader;
    PacketOutcome& outcome = waiting.outcome;
    Serializer* archive = packet.GetArchive();
    // No archive means there are no messages to read: the packet counts as done.
    if (!archive)
        return true;
    archive->appId = game ? game->GetAppID() : 0;
    const bool verbose = PacketOutgoingMessages::verboseSwitch && *PacketOutgoingMessages::verboseSwitch;
    const int count = packet.GetMessagesCount();
    if (packet.GetTransferType() == NET_TRANSFER_CONFIG) {
        // The index is a reference to waiting.next. Returning false leaves it on the message not
        // yet handled, and the next call resumes there.
        for (int& k = waiting.next; k < count; ++k) {
            // Tested before the message is taken from the archive; once read, it could not be read
            // again on the next call.
            if (inflatedThisFrame >= kInflatedBytesPerFrame)
                return false;
            if (!packet.IsMsgContained(unsigned(k)))
                continue;
            Ptr<NetMessageConfig> message(new NetMessageConfig(NetMessage::NO_SESSION_ID, false));
            if (message->Serialize(*archive) != SERIALIZATION_OK) {
                // What follows a damaged message cannot be found.
                LogError(kCategory, String::Format("Received a configuration message that does not read (%d of %d)",
                                                   k + 1, count));
                return true;
            }
            inflatedThisFrame += message->GetInflatedBytes();
            // Only the body was refused, so the archive stands at the next message and reading
            // goes on; a message that does not read at all ends the packet instead.
            if (message->WasTooLarge()) {
                LogError(kCategory,
                         String::Format("Received a configuration message that inflates past %u bytes (%d of %d); "
                                        "dropped",
                                        unsigned(NetMessageConfig::kMaxInflatedBody), k + 1, count));
                continue;
            }
            ConfigMapping* body = message->GetAttachedNetMessageObjects();
            const String query = message->GetQuery();
            if (verbose && body) {
                String json;
                body->SaveAsJsonString(json, false);
                LogInfo(String("IncomingConfig"), json);
            }
            if (responseController)
                responseController->OnMessageReceived(query.c_str());
            // Handled here at once and not passed to the listeners, so that the session id is
            // already set when the game events behind it are read.
            if (query == "session_loaded") {
                HandleSessionReply(body);
                continue;
            }
            registry.InvokeListeners(*message);
            ConfigMapping* data = body && body->HasMap("data") ? (*body)["data"].AsMapping() : nullptr;
            // The connection's own messages only note an outcome. Their transitions wait until the
            // whole packet is read, because they may drop the socket while messages are still to
            // come.
            if (query == "Kiln_ClientConnectedMsg") {
                outcome.connected = true;
            } else if (query == "KILN_DisconnectByOtherClientMsg") {
                outcome.failure = FAILED_DISCONNECTED_BY_OTHER_CLIENT;
                outcome.failureText = String();
            } else if (query == "Kiln_ConnectionFailedMsg") {
                outcome.failure = FAILED_CONNECTION_REFUSED;
                outcome.failureText = data ? data->GetValueAsString("reasonDesc") : String();
            } else if (query == "Kiln_DisconnectClientMsg") {
                // A missing body or reason counts as 0, which refuses the connection. Only reason
                // 1 leads to a new login, after 30 seconds; the others end in STATE_FAILED.
                const int reason = data ? data->GetValueAsInt("reason", 0) : 0;
                switch (reason) {
                case 0:
                    outcome.failure = FAILED_CONNECTION_REFUSED;
                    outcome.failureText = String("Disconnected (Unknown)");
                    break;
                case 1:
                    outcome.relogin = true;
                    outcome.reloginText = String("Server shutdown");
                    outcome.reloginDelay = 30;
                    break;
                case 2:
                    outcome.failure = FAILED_CONNECTION_REFUSED;
                    outcome.failureText = String("Disconnected (Shutdown)");
                    break;
                case 3:
                    outcome.failure = FAILED_MERGE;
                    outcome.failureText = String("Merge failed");
                    break;
                default:
                    outcome.failure = FAILED_CONNECTION_REFUSED;
                    outcome.failureText = String("Disconnected (Unsupported reason)");
                    break;
                }
            } else if (query == "Kiln_DisconnectAllClientsMsg") {
                outcome.relogin = true;
                outcome.reloginText = String("Server shutdown");
                outcome.reloginDelay = 30;
            }
        }
    } else if (packet.GetTransferType() == NET_TRANSFER_GAME_EVENTS) {
        for (int& k = waiting.next; k < count; ++k) {
            // An event held in an earlier call is taken up again here without touching the
            // archive, which has already moved past it.
            Ptr<NetMessageGameEvent> message = std::move(waiting.held);
            if (!message) {
                if (!packet.IsMsgContained(unsigned(k)))
                    continue;
                message = new NetMessageGameEvent;
                const bool read = message->Serialize(*archive) == SERIALIZATION_OK;
                if (verbose)
                    LogInfo(String("IncomingEvent"), String());
                if (!read || !message->IsEventOk())
                    continue;
            }
            // The session's load answer came just before: its game is still being made and
            // takes up the session within a few frames. Its events wait for it, in order, or
            // they would be lost to this device while the others apply them.
            if (game && game->IsTakingUpSession(message->GetSessionId()) && heldEventFrames < kEventHoldFrames) {
                // Returning with k unchanged keeps this event and those behind it in order. Update
                // counts the frames, so after kEventHoldFrames the event falls through to the
                // tests below.
                waiting.held = std::move(message);
                return false;
            }
            if (!game || !game->IsCurrentSession(message->GetSessionId())) {
                if (heldEventFrames >= kEventHoldFrames)
                    LogError(kCategory, String::Format("Event %d of session %d dropped: its game was not taken up "
                                                       "within %d frames",
                                                       int(message->GetEventId()), int(message->GetSessionId()),
                                                       kEventHoldFrames));
                continue;
            }
            // Event ids rise within a session, so an id at or below the last one is a repeat and
            // would be applied twice: after 7, another 7 is skipped and 8 is taken.
            if (message->GetEventId() <= lastSessionEventId)
                continue;
            // Recorded before the game processes the event, so a session request made from inside
            // it already reports this event.
            lastSessionEventId = message->GetEventId();
            if (responseController)
                responseController->OnEventRecieved();
            game->ProcessEventFromNetwork(message->GetEvent());
        }
    }
    return true;
}

void NetClient::HandleSessionReply(ConfigMapping* body)
{
    // The wait ends whatever the answer is; if it were left set, later session messages could go
    // on being refused.
    waitingForSession = false;
    // When the game declines the answer, the session ids and the event block stay as they were.
    if (game && !game->OnSessionResponse(body))
        return;
    ConfigMapping* data = body && body->HasMap("data") ? (*body)["data"].AsMapping() : nullptr;
    previousSessionId = currentSessionId;
    // An answer without data or without an id leaves the client in no session.
    currentSessionId = data ? data->GetValueAsInt("sessionID", NetMessage::NO_SESSION_ID) : NetMessage::NO_SESSION_ID;
    eventsBlocked = false;
    // Both numbers are needed to place the server's mark; with only one of them the old mark
    // stays.
    if (data && data->HasKey("info_msg_id") && data->HasKey("info_msg_order"))
        infoMsgSeenByServer.Set(data->GetValueAsInt("info_msg_id", 0), data->GetValueAsInt("info_msg_order", 0));
}

// Protocol version --------------------------------------------------------------------------

int NetClient::GetVersion() const
{
    const int client = game ? game->GetClientApiVersion() : 0;
    // The lower of the two sides' versions, but never below the minimum. Client 260 with server
    // 255 gives 255; a server version of 0, as before any login, gives 253.
    return std::max(kMinProtocolVersion, std::min(client, int(connectionParams.serverVersion)));
}

int NetClient::GetVersionToCreateDataConfig() const
{
    // The version is remembered while a connection is open. Without one the params may already be
    // cleared and GetVersion would drop to the minimum, so trees built offline use the last
    // version agreed.
    if (HasOpenedCommServerConnection())
        dataConfigVersion = GetVersion();
    return dataConfigVersion;
}

// Sessions ----------------------------------------------------------------------------------

void NetClient::CloseSession()
{
    // Events kept for resending belong to the session being closed and go with it. The last event
    // id returns to -1 so that the next session's events, numbered afresh, are not taken for
    // repeats.
    eventsAllowed = true;
    eventMessagesToResend.clear();
    previousSessionId = currentSessionId;
    currentSessionId = NetMessage::NO_SESSION_ID;
    waitingForSession = false;
    lastSessionEventId = -1;
    if (responseController)
        responseController->ClearWaitingEvents();
}

void NetClient::SetSessionId(SessionId id)
{
    previousSessionId = currentSessionId;
    currentSessionId = id;
}

Ptr<NetMessageObject> NetClient::MakeSessionRequest(char const* wireName, SessionId id, Ptr<ConfigMapping> fields) const
{
    // The session requests are the framework's classes: made by their wire names.
    Ptr<NetMessageObject> message = MessageFactory::GetInstance()->CreateAndInitMessage(String(wireName), fields.Get());
    if (message)
        message->SetSessionId(id);
    return message;
}

bool NetClient::SendLoadSessionRequest(SessionId id, bool enter, bool spectate)
{
    Ptr<ConfigMapping> body(new ConfigMapping);
    body->Set("sessionToLoad", int(id));
    // Tells the server after which event to go on. Only re-entering the current session can name
    // one; another session, or a load without entering, sends -1.
    body->Set("lastSessionEvent", enter && id == currentSessionId ? lastSessionEventId : -1);
    if (spectate)
        body->Set("_spectateEnabledForce", true);
    if (!enter)
        body->Set("_doNotEnter", true);
    Ptr<NetMessageObject> object = MakeSessionRequest(kLoadSessionMsg, id, body);
    bool sent = false;
    if (object) {
        sent = SendMessageObjectToServer(*object, nullptr, true);
    } else {
        // Without the framework's class the request travels as the envelope it would make.
        Ptr<NetMessageConfig> message(new NetMessageConfig(id, true));
        message->SetData(body.Get());
        message->SetMessageID(String(kLoadSessionMsg));
        sent = SendMessageConfigToServer(message.Get(), nullptr, nullptr, true);
    }
    if (!sent)
        return false;
    // Only a load that enters the session changes the client's own state, and only once the
    // request has been accepted for sending.
    if (enter) {
        if (game)
            game->OnLoadSessionRequestSend(id);
        waitingForSession = true;
    }
    return true;
}

bool NetClient::SendLoadSessionRequestInner(NetMessageObject& message, bool wait)
{
    const int version = GetVersionToCreateDataConfig();
    Ptr<ConfigMapping> fields = message.CreateDataConfig(version);
    if (!fields)
        return false;
    const bool enter = !fields->GetValueAsBool("_doNotEnter", false);
    const SessionId id = message.GetSessionId();
    // Worked out again here whatever the caller had put in, and written back through Init, because
    // the object is serialised from its own fields.
    fields->Set("lastSessionEvent", enter && id == currentSessionId ? lastSessionEventId : -1);
    message.Init(fields.Get());
    if (!SendMessageObjectToServer(message, nullptr, true))
        return false;
    if (wait && enter) {
        if (game)
            game->OnLoadSessionRequestSend(id);
        waitingForSession = true;
    }
    return true;
}

bool NetClient::SendLoadSessionRequest(NetMessageObject& message)
{
    return SendLoadSessionRequestInner(message, true);
}

bool NetClient::SendLoadSessionRequestMessage(NetMessageObject& message)
{
    return SendLoadSessionRequestInner(message, false);
}

bool NetClient::SendStartSessionRequest(SessionId id)
{
    Ptr<ConfigMapping> body(new ConfigMapping);
    body->Set("sessionToStart", int(id));
    // The session to start travels in the body and the message itself carries no session id, so
    // SendMessageConfigToServer does not refuse it while another session answer is awaited.
    Ptr<NetMessageObject> object = MakeSessionRequest(kStartSessionMsg, NetMessage::NO_SESSION_ID, body);
    bool sent = false;
    if (object) {
        sent = SendMessageObjectToServer(*object, nullptr, true);
    } else {
        Ptr<NetMessageConfig> message(new NetMessageConfig(NetMessage::NO_SESSION_ID, true));
        message->SetData(body.Get());
        message->SetMessageID(String(kStartSessionMsg));
        sent = SendMessageConfigToServer(message.Get(), nullptr, nullptr, true);
    }
    if (sent)
        waitingForSession = true;
    return sent;
}

// Sending -----------------------------------------------------------------------------------

unsigned short NetClient::GetNextMsgId() const
{
    // Counts the messages written but not acknowledged, wrapped to 16 bits: last acknowledged
    // 65534 with 3 sent gives 65538, which is id 2. Messages still queued as outgoing are not
    // counted.
    return static_cast<unsigned short>(lastAckedMsgId + sentMessages.size() + 1);
}

bool NetClient::SendMessageConfigToServer(NetMessageConfig* message, char const* query, unsigned short* messageId,
                                          bool clone)
{
    if (query && responseController)
        responseController->OnMessageSent(query);
    const bool open = HasOpenedCommServerConnection();
    // While a session answer is awaited on an open connection, a message tied to a session is
    // refused unless the client is in one. Messages without a session id, such as the session
    // requests, pass.
    if (waitingForSession) {
        if (message && message->GetSessionId() != NetMessage::NO_SESSION_ID && open && !IsInSession())
            return false;
    }
    if (!message)
        return false;
    // The id the message will get when written, behind everything sent and queued before it: last
    // acknowledged 10, 2 sent and 3 queued give 16. A reconnect numbers the messages again.
    if (messageId)
        *messageId = static_cast<unsigned short>(lastAckedMsgId + sentMessages.size() + outgoingMessages.size() + 1);
    // Without a connection the sent list holds it: the next reconnection sends it.
    return NetMessages::QueueMessageConfig(open ? outgoingMessages : sentMessages, message, query, clone) != nullptr;
}

bool NetClient::SendMessageObjectToServer(NetMessageObject& object, unsigned short* messageId, bool clone)
{
    // The controller is told here under the class name; the null query passed on below keeps it
    // from being told a second time.
    if (responseController)
        responseController->OnMessageSent(object.GetTEVClassName());
    Ptr<NetMessageConfig> message(new NetMessageConfig(object.GetSessionId(), object.IsSendFlagSet()));
    message->SetData(object.CreateDataTree(GetVersionToCreateDataConfig()).Get());
    message->SetMessageID(String(object.GetTEVClassName()));
    return SendMessageConfigToServer(message.Get(), nullptr, messageId, clone);
}

bool NetClient::SendGameEventToServer(BaseEvent* event, unsigned short* messageId, bool clone)
{
    // One refused event blocks those after it, even if a session is there by then, so the server
    // never gets a sequence with a gap. A session answer or a reset of the connection records
    // lifts the block.
    if (!IsInSession() || eventsBlocked) {
        eventsBlocked = true;
        return false;
    }
    if (!event)
        return false;
    if (responseController)
        responseController->OnEventSent(event);
    if (messageId)
        *messageId = static_cast<unsigned short>(lastAckedMsgId + sentMessages.size() + outgoingMessages.size() + 1);
    // After a reconnect new events line up behind the older ones that are held back; sent directly
    // they would overtake them.
    NetMessages::Queue& queue = eventsAllowed ? outgoingMessages : eventMessagesToResend;
    return NetMessages::QueueGameEvent(queue, event, currentSessionId, GetVersion(), clone) != nullptr;
}

bool NetClient::SendInfoMessageToServer(NetMessageObject& message, int32_t gameEventId, unsigned short* messageId,
                                        bool clone)
{
    if (waitingForSession || message.GetSessionId() != currentSessionId)
        return false;
    // The mark is raised even if the message is not sent. A mark the server has already seen means
    // that it had this message before, as when events are replayed, and it is left out.
    infoMsgSent.Increase(gameEventId);
    if (infoMsgSent <= infoMsgSeenByServer)
        return false;
    const int version = GetVersionToCreateDataConfig();
    // The mark is written into the message through its own fields, so Init has to run before the
    // object is serialised.
    if (Ptr<ConfigMapping> fields = message.CreateDataConfig(version)) {
        fields->Add("info_msg_id", infoMsgSent.CreateDataConfig(version).Get());
        message.Init(fields.Get());
    }
    return SendMessageObjectToServer(message, messageId, clone);
}

void NetClient::FlushOutgoingMessages()
{
    if (outgoingMessages.empty())
        return;
    WebSocketPeer peer(webSocket);
    PacketOutgoingMessages writer(&peer, GetVersion());
    // Must give the same ids as the senders announced: the first queued message comes right after
    // the last one in sentMessages.
    unsigned short id = static_cast<unsigned short>(lastAckedMsgId + sentMessages.size() + 1);
    unsigned position = 0;
    bool failed = false;
    while (position < outgoingMessages.size()) {
        // A batch takes as many messages as the writer reports; position and id advance by that
        // number together. A result of 0 or less stops the loop, which otherwise would not end.
        const int sent = writer.SendMessagesBatch(id, outgoingMessages, position, false);
        if (sent <= 0) {
            failed = true;
            break;
        }
        position += unsigned(sent);
        id = static_cast<unsigned short>(id + sent);
    }
    webSocket.Flush();
    // What was written is kept until acknowledged, so that a reconnect can send it again. The
    // order must stay that of the ids, as SetLastAckedMsgId removes messages from the front by
    // count.
    sentMessages.insert(sentMessages.end(), outgoingMessages.begin(), outgoingMessages.begin() + position);
    if (failed)
        LogError(kCategory, String::Format("A packet could not be written; %u queued messages dropped",
                                           unsigned(outgoingMessages.size() - position)));
    outgoingMessages.clear();
}

// Acknowledgement and resending -------------------------------------------------------------

void NetClient::SetLastAckedMsgId(unsigned short id)
{
    // Ids are consecutive, so the distance is the number of messages newly acknowledged, limited
    // to those there are. From 65534 to 1 is 3; with 2 in the list both are removed and the game
    // is told of 65535 and 0.
    const int c = std::min(DiffMsgIds(id, lastAckedMsgId), int(sentMessages.size()));
    if (c > 0) {
        const unsigned short first = lastAckedMsgId;
        // Removed before the game is told, so its handlers no longer find these messages among the
        // unacknowledged.
        sentMessages.erase(sentMessages.begin(), sentMessages.begin() + c);
        for (int k = 1; k <= c; ++k)
            if (game)
                game->OnNetMessageAck(static_cast<unsigned short>(first + k));
    }
    lastAckedMsgId = id;
}

int NetClient::GetUnackedEventsCount() const
{
    int count = 0;
    // Events whose send flag was cleared, because they belong to another session, are not counted
    // here, though IsSomeEventNotReturned below still sees them.
    for (Ptr<NetMessage> const& message : sentMessages)
        if (isGameEventMessage(message.Get()) && message->IsSendFlagSet())
            ++count;
    return count;
}

bool NetClient::IsSomeEventNotReturned() const
{
    if (!eventMessagesToResend.empty())
        return true;
    return std::any_of(sentMessages.begin(), sentMessages.end(),
                       [](Ptr<NetMessage> const& message) { return isGameEventMessage(message.Get()); });
}

void NetClient::KeepEventMessageToResend(Ptr<NetMessage> message)
{
    if (message)
        eventMessagesToResend.push_back(message);
}

void NetClient::SendEventMessagesToResend()
{
    // The held events go out in their old order behind what is already queued; only then may new
    // events take the direct way again.
    outgoingMessages.insert(outgoingMessages.end(), eventMessagesToResend.begin(), eventMessagesToResend.end());
    eventsAllowed = true;
    eventMessagesToResend.clear();
}

void NetClient::ClearEventMessagesToResend()
{
    // Drops the held events for good and lets new ones through at once.
    eventMessagesToResend.clear();
    eventsAllowed = true;
}

// Prepares the queues for a new socket. With A and event e1 sent and B and event e2 queued,
// outgoingMessages becomes A, B and eventMessagesToResend gains e1, e2. Whoever takes up the
// session again decides between SendEventMessagesToResend and ClearEventMessagesToResend.
void NetClient::ManageSentMessagesDuringReconnect()
{
    auto dropOtherSessions = [this](NetMessages::Queue& list) {
        NetMessages::Queue kept;
        for (Ptr<NetMessage> const& message : list) {
            if (!message)
                continue;
            // Messages of another session are of no use on the new connection; the cleared flag
            // marks them for anyone who still holds them.
            if (isOtherSession(message.Get(), currentSessionId))
                message->SetSendFlag(false);
            else
                kept.push_back(message);
        }
        list.swap(kept);
    };
    dropOtherSessions(sentMessages);
    dropOtherSessions(outgoingMessages);
    NetMessages::Queue front = GetNonGameEventMessages(sentMessages);
    NetMessages::Queue rest = GetNonGameEventMessages(outgoingMessages);
    NetMessages::Queue sentEvents = GetGameEventMessages(sentMessages);
    NetMessages::Queue queuedEvents = GetGameEventMessages(outgoingMessages);
    // Sent events are older than queued ones, and any left from an earlier reconnect are older
    // still and already stand in front.
    eventMessagesToResend.insert(eventMessagesToResend.end(), sentEvents.begin(), sentEvents.end());
    eventMessagesToResend.insert(eventMessagesToResend.end(), queuedEvents.begin(), queuedEvents.end());
    eventsAllowed = false;
    front.insert(front.end(), rest.begin(), rest.end());
    outgoingMessages.swap(front);
    // What had to be kept has moved to the other two queues; left here it would shift the ids and
    // be sent twice.
    sentMessages.clear();
}

void NetClient::FilterMessagesToResend(SessionId id)
{
    // Only flags change. The messages keep their places, because ids are worked out from the
    // length of the lists.
    for (NetMessages::Queue* list : {&sentMessages, &outgoingMessages})
        for (Ptr<NetMessage> const& message : *list)
            if (message && isOtherSession(message.Get(), id))
                message->SetSendFlag(false);
}

NetMessages::Queue NetClient::GetNonGameEventMessages(NetMessages::Queue const& list)
{
    NetMessages::Queue out;
    for (Ptr<NetMessage> const& message : list)
        if (!isGameEventMessage(message.Get()))
            out.push_back(message);
    return out;
}

NetMessages::Queue NetClient::GetGameEventMessages(NetMessages::Queue const& list)
{
    NetMessages::Queue out;
    for (Ptr<NetMessage> const& message : list)
        if (isGameEventMessage(message.Get()))
            out.push_back(message);
    return out;
}

// Listeners ---------------------------------------------------------------------------------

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

}  // namespace Kiln
