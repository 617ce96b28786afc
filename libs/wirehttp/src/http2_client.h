// HTTP/2 for the client, framed by nghttp2. The session is the framing of one connection
// without its I/O (the server's bytes go in, ours come out, each request is a stream that
// learns its head, body and end); the connection runs a session over TLS with one reader
// and one writer on the network thread for as long as it lives. A stream's deadline, abort
// or body limit resets that stream only; the connection goes on serving the others.
#ifndef WIREHTTP_HTTP2_CLIENT_H
#define WIREHTTP_HTTP2_CLIENT_H

#include "http_client.h"
#include "http_exchange.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/system/error_code.hpp>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct nghttp2_session nghttp2_session;

namespace wirehttp {

// One request's stream, as the session fills it in.
struct H2Stream {
    std::vector<uint8_t> requestBody;
    size_t sent = 0;

    unsigned status = 0;
    ResponseHeaders headers;
    size_t headerBytes = 0;
    bool headerTooLarge = false;
    bool headDone = false;
    // Any of the answer came.
    bool anything = false;

    std::vector<uint8_t> body;
    size_t bodyLimit = 0;
    bool bodyTooLarge = false;

    bool ended = false;
    bool closed = false;
    uint32_t closeCode = 0;

    // Called whenever the head, the end or a fault has come.
    std::function<void()> changed;
};

class H2Session {
public:
    struct Limits {
        uint32_t connectionWindow = 0;
        uint32_t streamWindow = 0;
        size_t headerLimit = 0;
        size_t bodyLimit = 0;
    };

    // Our settings are queued to go out first.
    explicit H2Session(const Limits& limits);
    ~H2Session();
    H2Session(const H2Session&) = delete;
    H2Session& operator=(const H2Session&) = delete;

    bool Ok() const { return made; }
    // The request as a new stream: its id, or the library's negative error.
    int32_t Submit(const OutgoingRequest& request, std::shared_ptr<H2Stream> stream);
    // What the server sent; false, and why, when it breaks the protocol.
    bool Receive(const uint8_t* data, size_t size, std::string* why);
    // Appends what is to go out, about most bytes at a time; false, and why, on a fault.
    bool Collect(std::vector<uint8_t>& out, size_t most, std::string* why);
    // Nothing more is wanted of the stream: it is reset and forgotten.
    void Cancel(int32_t id);
    void GoAway();
    // The session still has something to read or write.
    bool Wants() const;
    // The session has something to write.
    bool WantsWrite() const;
    bool GoingAway() const { return goingAway; }
    size_t ActiveStreams() const { return streams.size(); }
    // The server's limit of streams at once.
    uint32_t MostStreams() const;
    // Every stream hears of a change (the connection's end).
    void WakeAll();

    const Limits limits;
    // Called when the last stream has ended.
    std::function<void()> idle;

private:
    struct Callbacks;
    H2Stream* find(int32_t id);
    void ended(int32_t id);

    nghttp2_session* session = nullptr;
    bool made = false;
    bool goingAway = false;
    std::map<int32_t, std::shared_ptr<H2Stream>> streams;
};

class H2Connection : public std::enable_shared_from_this<H2Connection> {
public:
    struct Limits {
        H2Session::Limits session;
        Millis idleKeepAlive{};
        Millis lifetime{};
        Millis disconnectTimeout{};
    };

    // Starts a session on a stream whose TLS handshake agreed on "h2": the preface and our
    // settings go out and the reader starts. Null when the session cannot be made.
    static std::shared_ptr<H2Connection> Start(std::unique_ptr<ByteStream> stream, const Limits& limits);
    ~H2Connection();
    H2Connection(const H2Connection&) = delete;
    H2Connection& operator=(const H2Connection&) = delete;

    // Whether a new stream may start on it now: alive, not going away, within its lifetime
    // and below the server's stream limit.
    bool TakesStreams() const;
    bool Alive() const { return !dead; }
    std::unique_ptr<Exchange> NewExchange();

private:
    friend class H2Exchange;
    H2Connection(std::unique_ptr<ByteStream> stream, const Limits& limits);

    boost::asio::awaitable<void> readLoop(std::shared_ptr<H2Connection> self);
    // Writes out what the session has, beginning with the bytes given.
    boost::asio::awaitable<void> writeLoop(std::shared_ptr<H2Connection> self, std::vector<uint8_t> out);
    // Writes what the session has to send: at once what the stream takes, the rest by the
    // writer.
    void flush();
    // All the session had is out.
    void wrote();
    // Ends the connection at once: every stream waiting on it learns why.
    void fail(SendRequestError::Stage stage, boost::system::error_code ec, std::string text);
    // Once it has failed and neither the reader nor the writer stands in an operation on it,
    // the stream goes, over TLS with a close_notify.
    void end();
    // A GOAWAY, then the end once it is out or the disconnect time has passed.
    void close();
    // Ends the connection once it has idled for its keep-alive (or outlived its lifetime).
    void armIdle();
    void waitIdle();

    // Null once it has ended.
    std::unique_ptr<ByteStream> stream;
    H2Session session;
    Limits limits;
    std::chrono::steady_clock::time_point created = std::chrono::steady_clock::now();
    boost::asio::steady_timer idle;
    // When the connection's idling ends it, and whether the idle timer waits.
    std::chrono::steady_clock::time_point idleEnd;
    bool idleWaiting = false;
    boost::asio::steady_timer closing;
    bool reading = false;
    bool writing = false;
    bool closeSent = false;
    bool dead = false;
    // Why it died.
    SendRequestError::Stage deadStage = SendRequestError::Stage::Http2;
    boost::system::error_code deadEc;
    std::string deadText;
};

}  // namespace wirehttp

#endif
