// A websocket server for tests, on loopback, driven step by step from the test's own thread:
// it answers the opening handshake as the test says and reads and writes raw frames, with a
// frame reader of its own, so that what the client puts on the wire is seen byte for byte.
// Every wait is bounded.
#ifndef WIREHTTP_TESTS_WIRE_WS_SERVER_H
#define WIREHTTP_TESTS_WIRE_WS_SERVER_H

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wiretest {

class WsServer {
public:
    struct Frame {
        bool fin = false;
        uint8_t opcode = 0;
        bool masked = false;
        std::vector<uint8_t> payload;
    };

    // Listens on 127.0.0.1 at a port of its own; with a certificate and key, speaks TLS.
    explicit WsServer(const std::string& certificate = "", const std::string& key = "");
    ~WsServer();
    WsServer(const WsServer&) = delete;
    WsServer& operator=(const WsServer&) = delete;

    uint16_t Port() const { return port; }
    std::string Url(const std::string& pathAndQuery = "/", const std::string& host = "127.0.0.1") const;
    // Whether the last connection's TLS handshake succeeded, and the protocols its client
    // offered in ALPN, each as "name;".
    bool TlsAccepted() const { return tlsAccepted; }
    std::string OfferedProtocols() const { return offered; }

    // Takes the next connection; false when none came in time.
    bool Accept(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
    // The request head up to its blank line, "" when none came in time.
    std::string ReadRequest(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
    // The next count bytes after the head, "" when they did not all come in time.
    std::string ReadBody(size_t count, std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
    // The request's Sec-WebSocket-Key.
    std::string Key() const { return key; }
    // 101 with the accept value the key calls for (or the one given), and any bytes after it.
    void AnswerUpgrade(const std::string& accept = "", const std::vector<uint8_t>& after = {});
    void AnswerStatus(int status, const std::string& reason);

    void SendFrame(uint8_t opcode, const std::vector<uint8_t>& payload, bool fin = true);
    void SendRaw(const std::vector<uint8_t>& bytes);
    // The next whole frame; none when it did not come in time or the peer closed.
    std::optional<Frame> ReadFrame(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
    // Bytes the peer sent that wait unread after the given time.
    size_t Pending(std::chrono::milliseconds wait);
    // True when the peer ended its sending side with nothing more sent first.
    bool PeerClosed(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
    // Over TLS, whether that end came with the peer's close_notify.
    bool CloseNotified() const { return closeNotified; }
    // True when the TCP connection underneath ended in time, whatever came on it first; over
    // TLS this server never answers a close_notify, as a silent peer would not.
    bool SocketClosed(std::chrono::milliseconds limit = std::chrono::milliseconds(5000));
    void CloseConnection();
    // Ends the server's sending side (over TLS with a close_notify first) and keeps reading.
    void EndSending();

private:
    bool fill(size_t count, std::chrono::milliseconds limit);
    long receive(void* buffer, size_t size, bool peek = false);
    void sendAll(const void* data, size_t size);
    static int selectProtocol(struct ssl_st* ssl, const unsigned char** out, unsigned char* outLength,
                              const unsigned char* in, unsigned inLength, void* self);

    struct ssl_ctx_st* tls = nullptr;
    struct ssl_st* session = nullptr;
    bool tlsAccepted = false;
    std::string offered;

    int listener = -1;
    int connection = -1;
    uint16_t port = 0;
    std::string key;
    std::vector<uint8_t> buffered;
    bool closeNotified = false;
};

}  // namespace wiretest

#endif
