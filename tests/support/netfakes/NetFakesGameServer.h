// A scripted fake game server on a loopback websocket (plain ws on 127.0.0.1, a port of its
// own): it takes one client, reads its binary packets with the fake's own codec, records
// every configuration envelope it receives with its data mapping, and sends the envelopes a
// test scripts as literal trees, written by its own encoder. It runs on a thread of its own;
// every wait is bounded.
#ifndef NETFAKES_GAME_SERVER_H
#define NETFAKES_GAME_SERVER_H

#include "NetFakesTree.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace netfakes {

struct Envelope {
    uint16_t packetId = 0;  // the id in the head of the packet that carried it
    Node body;              // the whole envelope: "messageID", "data", the client's stamps

    std::string MessageId() const;
    // The "data" mapping, or null.
    Node const* Data() const;
};

class GameServer {
public:
    // Speaks the given protocol version in the packets it writes.
    explicit GameServer(int32_t protocolVersion = 253);
    ~GameServer();
    GameServer(GameServer const&) = delete;
    GameServer& operator=(GameServer const&) = delete;

    uint16_t Port() const;
    std::string Url(std::string const& path = "/game") const;

    // True once a client has finished the websocket handshake.
    bool WaitForClient(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
    // True once at least count envelopes have arrived.
    bool WaitForEnvelopes(size_t count, std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
    std::vector<Envelope> Received() const;
    // Frames that were not configuration packets this server reads (counted, not recorded).
    int UnreadFrames() const;

    // {"messageID": name, "data": data}, as the server's lobby service sends it.
    static Node LobbyEnvelope(std::string const& messageId, Node data);
    // Sends the envelopes in one packet; false when no client is connected.
    bool Send(std::vector<Node> const& envelopes);
    // Waits until the client's connection has ended; false after the limit.
    bool WaitForDisconnect(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace netfakes

#endif
