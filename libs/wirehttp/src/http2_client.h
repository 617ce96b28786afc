// An HTTP/2 client connection over TLS, framed by nghttp2: one reader and one writer run on
// the network thread for as long as the connection lives, and every request is a stream of
// its own that waits for its head, its body and its end. A stream's deadline, abort or body
// limit resets that stream only; the connection goes on serving the others.
#ifndef WIREHTTP_HTTP2_CLIENT_H
#define WIREHTTP_HTTP2_CLIENT_H

#include "http_client.h"
#include "http_exchange.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/system/error_code.hpp>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct nghttp2_session nghttp2_session;

namespace wirehttp {

struct H2Stream;

class H2Connection : public std::enable_shared_from_this<H2Connection> {
public:
    struct Limits {
        uint32_t connectionWindow = 0;
        uint32_t streamWindow = 0;
        size_t headerLimit = 0;
        size_t bodyLimit = 0;
        Millis idleKeepAlive{};
        Millis lifetime{};
        Millis disconnectTimeout{};
    };

    // Starts the session on a stream whose TLS handshake agreed on "h2": the preface and our
    // settings go out and the reader starts. Null when the session cannot be made.
    static std::shared_ptr<H2Connection> Start(std::unique_ptr<TlsStream> stream, const Limits& limits);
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
    struct Callbacks;
    explicit H2Connection(std::unique_ptr<TlsStream> stream, const Limits& limits);

    boost::asio::awaitable<void> readLoop(std::shared_ptr<H2Connection> self);
    boost::asio::awaitable<void> writeLoop(std::shared_ptr<H2Connection> self);
    void flush();
    // Ends the connection at once: every stream waiting on it learns why.
    void fail(SendRequestError::Stage stage, boost::system::error_code ec, std::string text);
    // A GOAWAY, then the end once it is out or the disconnect time has passed.
    void close();
    void wakeAll();
    void streamEnded(int32_t id);
    void armIdle();

    std::unique_ptr<TlsStream> stream;
    nghttp2_session* session = nullptr;
    Limits limits;
    std::chrono::steady_clock::time_point created = std::chrono::steady_clock::now();
    std::map<int32_t, std::shared_ptr<H2Stream>> streams;
    boost::asio::steady_timer idle;
    boost::asio::steady_timer closing;
    bool writing = false;
    // The server's GOAWAY came, or ours went.
    bool goingAway = false;
    bool closeSent = false;
    bool dead = false;
    // Why it died.
    SendRequestError::Stage deadStage = SendRequestError::Stage::Http2;
    boost::system::error_code deadEc;
    std::string deadText;
};

}  // namespace wirehttp

#endif
