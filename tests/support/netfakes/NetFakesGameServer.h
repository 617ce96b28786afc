// A scripted fake game server on a loopback websocket (127.0.0.1, a port of its own; plain
// ws, or wss with the certificate and key a test gives). It reads the client's binary packets
// with the fake's own codec and records every configuration envelope and game event; the
// head of every packet it writes acknowledges the last message id it has received. As the
// test scripts it checks the connection token of the handshake (403 for a wrong one),
// confirms the client, echoes game events with running event ids, answers session load
// requests, plays connection notices and closes the connection. A client that connects again
// takes the place of the last one. It runs on a thread of its own; every wait is bounded.
#ifndef NETFAKES_GAME_SERVER_H
#define NETFAKES_GAME_SERVER_H

#include "NetFakesTree.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace netfakes {

struct Envelope {
    uint16_t packetId = 0;  // the id in the head of the packet that carried it
    Node body;              // the whole envelope: "messageID", "data", the client's stamps
    // The message's own id: its packet's id and its place among the packet's messages. A
    // message the client sends again keeps it.
    uint16_t number = 0;

    std::string MessageId() const;
    // The "data" mapping, or null.
    Node const* Data() const;
};

// A game event as the client wrote it (from protocol version 350 on with its event id).
struct GameEventSeen {
    uint16_t messageId = 0;  // the client's message id of the event
    int64_t timeStamp = 0;
    int32_t sessionId = 0;
    int32_t eventId = -1;
    int32_t eventType = 0;
    Bytes body;  // the event's own fields
};

// One packet (type 5) of the events, each with its event id from protocol version 350 on.
Bytes WriteEventPacket(std::vector<GameEventSeen> const& events, int32_t version, uint16_t firstId);

// Standard Base64 or its URL-safe form, "=" padding kept.
std::string EncodeBase64(std::string const& bytes, bool urlSafe);

// What the lobby service would refuse in the data of a "TEV_LobbyCreateSessionRequest",
// empty when nothing: its "settings" must name the kind of seats "user_1" to "user_N" and no
// more, N being its "maxPlayers", and hold "required_players" between 2 and N; its
// "reservations", when present, must be bare user ids.
std::string CreateSessionRequestFault(Node const& data);

class GameServer {
public:
    // Speaks the given protocol version in the packets it writes; TLS when a certificate and
    // key are given.
    explicit GameServer(int32_t protocolVersion = 253, std::string const& certificate = "",
                        std::string const& key = "");
    ~GameServer();
    GameServer(GameServer const&) = delete;
    GameServer& operator=(GameServer const&) = delete;

    uint16_t Port() const;
    // "ws://" or "wss://127.0.0.1:<port>" and the path.
    std::string Url(std::string const& path = "/game") const;

    // The handshake must carry "?token=" with this token (raw bytes) in URL-safe Base64;
    // any other is answered 403. Empty: every handshake is taken.
    void ExpectToken(std::string const& token);
    // Sends "Kiln_ClientConnectedMsg" as soon as a client's handshake is done.
    void ConfirmClients(bool on);
    // Each game event received goes back to the client in a packet of its own kind with the
    // next event id of the server (starting at first); the body of each event is bodySize
    // bytes, which the server cannot tell from the bytes themselves.
    void EchoEvents(size_t bodySize, int32_t firstEventId = 1);
    // Game events are recorded, not echoed (a test relays them); their bodies are bodySize
    // bytes each.
    void ReadEvents(size_t bodySize);
    // Events whose bodies differ in length: the sizer is given the event's type, the
    // packet's messages and where the body starts, and answers the body's length (more than
    // the bytes left makes the packet unread). It takes the place of the fixed size of
    // EchoEvents and ReadEvents until it is removed with null.
    using BodySizer = std::function<size_t(int32_t eventType, Bytes const& messages, size_t at)>;
    void SizeEventsWith(BodySizer sizer);
    // "KILN_LoadSessionMsg" is answered with "session_loaded" holding "sessionID" (the
    // requested one) and the extra fields.
    void AnswerLoadRequests(Node extraData = Node::Mapping());
    // Each envelope of that message id is answered with these envelopes (in one packet, with
    // the other answers to the packet that brought it); a later call for the id replaces them.
    void Answer(std::string const& messageId, std::vector<Node> envelopes);
    // Every envelope received is also handed to the responder (on the server's thread);
    // what it returns goes back with the packet's other answers. Null removes it.
    using Responder = std::function<std::vector<Node>(Envelope const&)>;
    void AnswerWith(Responder responder);
    // The id the server starts acknowledging from, until the client sends (0xFFFF at first).
    void SetLastReceivedId(uint16_t id);
    uint16_t LastReceivedId() const;
    // On: every packet written from now on acknowledges only what had arrived when the hold
    // began, so the client's later messages stay unacknowledged; off: heads acknowledge the
    // last message received again.
    void HoldAcknowledgements(bool on);

    // True once a client has finished the websocket handshake.
    bool WaitForClient(std::chrono::milliseconds limit = std::chrono::milliseconds(30000));
    // Handshakes finished so far, and handshakes refused for their token.
    int Connections() const;
    int RefusedHandshakes() const;
    // The request targets of the handshakes, in order (path and query).
    std::vector<std::string> HandshakeTargets() const;
    // True once at least count envelopes have arrived.
    bool WaitForEnvelopes(size_t count, std::chrono::milliseconds limit = std::chrono::milliseconds(30000));
    std::vector<Envelope> Received() const;
    bool WaitForEvents(size_t count, std::chrono::milliseconds limit = std::chrono::milliseconds(30000));
    std::vector<GameEventSeen> ReceivedEvents() const;
    // The events from the first-th on, and how many there are: what a relay polling every
    // frame reads instead of copying the whole list each time.
    std::vector<GameEventSeen> ReceivedEventsFrom(size_t first) const;
    size_t ReceivedEventCount() const;
    // Frames that were not packets this server reads (counted, not recorded).
    int UnreadFrames() const;

    // {"messageID": name, "data": data}, as the server's lobby service sends it.
    static Node LobbyEnvelope(std::string const& messageId, Node data);
    // {"query": name, "messageID": name, "data": data}: a connection notice or a query.
    static Node Notice(std::string const& name, Node data = Node::Mapping());
    // {"query": name, "messageID": "KILN_NetMessageConfig", "data": data}: a configuration
    // query of the server's, which the client hands to the game by its query.
    static Node Query(std::string const& name, Node data = Node::Mapping());
    // The notice that a player of one of the user's games went to a computer opponent
    // ("notification_user_replaced_with_ai": "replaced_user_login", "session_name").
    static Node ReplacedWithAINotice(std::string const& login, std::string const& sessionName);
    // The puppet-master data of a session ("puppet_master": "master", "sessionID" and the
    // users who still play for themselves, "non_AI_users", in order).
    static Node PuppetMasterData(int32_t master, int32_t sessionId, std::vector<int32_t> const& nonAIUsers);
    // Sends the envelopes in one packet; false when no client is connected.
    bool Send(std::vector<Node> const& envelopes);
    // Sends game events (their event ids as given) in one packet.
    bool SendEvents(std::vector<GameEventSeen> const& events);
    // Sends one frame as it is, count times: a packet written by the test (WritePacket), for
    // floods the server's own writing would take long to make.
    bool SendFrame(Bytes const& frame, int count = 1);
    // Ends the client's connection with a close frame.
    bool CloseClient();
    // Waits until the client's connection has ended; false after the limit.
    bool WaitForDisconnect(std::chrono::milliseconds limit = std::chrono::milliseconds(30000));

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace netfakes

#endif
