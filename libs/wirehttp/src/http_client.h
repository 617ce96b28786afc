// The HTTP client layer under the request procedure: connections per origin, opened through
// the connector, with TLS that offers "h2" and "http/1.1" and takes what the server agrees
// on, and a pool that keeps idle HTTP/1.1 connections and shared HTTP/2 connections for the
// next request to the same origin, within the pool's lifetime, idle and size limits.
#ifndef WIREHTTP_HTTP_CLIENT_H
#define WIREHTTP_HTTP_CLIENT_H

#include "byte_stream.h"
#include "http.h"
#include "http1_io.h"
#include "http_exchange.h"
#include "tcp_connector.h"

#include <boost/asio/awaitable.hpp>
#include <boost/asio/cancellation_signal.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace wirehttp {

class H2Connection;
class Watchdog;

struct Origin {
    std::string scheme;
    std::string host;
    uint16_t port = 0;
    bool operator==(const Origin&) const = default;
    bool operator<(const Origin& other) const
    {
        return std::tie(scheme, host, port) < std::tie(other.scheme, other.host, other.port);
    }
};

// An HTTP/1.1 connection, plain or over TLS; closed off the network thread when it goes.
struct H1Connection {
    H1Connection() = default;
    H1Connection(const H1Connection&) = delete;
    H1Connection& operator=(const H1Connection&) = delete;
    ~H1Connection();

    boost::asio::ip::tcp::socket& Socket() { return stream->Socket(); }
    // Made with the connection's first request.
    void EnsureWatchdog();

    // While it idles in the pool a read stands on the connection: it finds the peer's close (or
    // anything else the peer sends unasked, which ends the connection too) without a look at
    // the socket when the connection is taken, and it is the first read of the next answer, so
    // a request on a kept connection costs its write and the answer's read alone.
    void Stand();
    // Whether a read stands on it, which has found nothing yet.
    bool Quiet() const { return standing && !standing->ended; }
    // Whether a read stands on it (ended or not) that the next answer must take first.
    bool Standing() const { return standing != nullptr; }
    // Hands the standing read's end to then, the bytes it read in the buffer: at once when it has
    // ended, else when it does (an abort through the slot cancels the socket's operations). The
    // error is the read's, only when it read nothing.
    void TakeStanding(boost::asio::cancellation_slot slot, std::function<void(boost::system::error_code)> then);

    std::unique_ptr<ByteStream> stream;
    // The deadline of the request on it, kept for the next one.
    std::unique_ptr<Watchdog> watchdog;
    // What its reads take in, kept with its room for the next request: a fresh buffer for
    // each would be a large allocation made on one thread and freed on another.
    boost::beast::flat_buffer buffer;
    std::chrono::steady_clock::time_point created = std::chrono::steady_clock::now();

private:
    struct StandingRead {
        bool ended = false;
        boost::system::error_code ec;
        size_t got = 0;
        // The taker's, when the read ends after the take.
        std::function<void(boost::system::error_code, size_t)> then;
    };
    // Until the taker has its end.
    std::shared_ptr<StandingRead> standing;
};

class ConnectionPool {
public:
    explicit ConnectionPool(const ConnectorConfig& config) : config(config) {}
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    // An HTTP/2 connection to the origin that takes another stream; null when there is none.
    std::shared_ptr<H2Connection> TakeH2(const Origin& origin);
    // The most recently idle HTTP/1.1 connection to the origin, taken out of the pool.
    std::unique_ptr<H1Connection> TakeH1(const Origin& origin);
    // Keeps the connection for the next request until it idles too long, outlives its
    // lifetime or the peer ends it; the oldest idle one goes when the origin has too many.
    void PutH1(const Origin& origin, std::unique_ptr<H1Connection> connection);
    void AddH2(const Origin& origin, std::shared_ptr<H2Connection> connection);
    // Whether the pool holds an idle HTTP/1.1 connection to the origin (which a take may still
    // find ended).
    bool HoldsIdle(const Origin& origin) const;
    // Whether the pool holds an HTTP/2 connection to the origin that takes another stream.
    bool HoldsShared(const Origin& origin) const;
    // The origins the pool holds an entry for (tests).
    size_t OriginCount() const { return origins.size(); }

private:
    struct Idle {
        std::unique_ptr<H1Connection> connection;
        // When it has idled too long or outlived its lifetime.
        std::chrono::steady_clock::time_point end;
    };
    struct PerOrigin {
        // Held in place: an entry made for each request that leaves a connection idle.
        std::deque<Idle> idle;
        std::vector<std::shared_ptr<H2Connection>> shared;
    };
    void prune();
    // Sets the pool's one timer for the end, unless it runs out before it already.
    void watch(const boost::asio::any_io_executor& executor, std::chrono::steady_clock::time_point end);
    // Ends the idle connections whose time is up, and watches for the next end.
    void expire();

    const ConnectorConfig& config;
    std::map<Origin, PerOrigin> origins;
    // The idle connections' one timer, left to run out when one is taken: a cancel would cost a
    // turn of the loop, and a wake-up of the network thread when the taker runs on a caller's
    // thread.
    std::optional<boost::asio::steady_timer> timer;
    bool timerWaiting = false;
};

// Ends a request on the connection: it goes back to the pool for the next one only when the
// answer was read to its end (whole, the parser done), the server keeps it open, nothing came
// after the answer and the deadline did not pass; else it is closed.
void ReturnH1(ConnectionPool& pool, const Origin& origin, std::unique_ptr<H1Connection> connection,
              const ResponseParser& parser, bool whole);

// One request on an HTTP/1.1 connection of its own.
class H1Exchange : public Exchange {
public:
    H1Exchange(ConnectionPool& pool, Origin origin, std::unique_ptr<H1Connection> connection);
    ~H1Exchange() override;

    boost::asio::awaitable<StepResult> SendAndReadHead(OutgoingRequest& request, ResponseHead& head,
                                                       TimePoint deadline) override;
    boost::asio::awaitable<StepResult> ReadBody(std::vector<uint8_t>& out, size_t limit, TimePoint) override;
    // Another request may follow on the connection only when this one's answer was read to its
    // end and nothing else came after it.
    void Finish(bool whole) override;

    // The answer is read as it comes: on a kept connection by the read that stood on it, on
    // a new one straight after the write, on the thread that wrote, when it is there by then,
    // else when the socket has more.
    void SendAndReadHeadThen(OutgoingRequest& request, ResponseHead& head, TimePoint deadline, const AbortHandle& abort,
                             Then then) override;
    void ReadBodyThen(std::vector<uint8_t>& out, size_t limit, TimePoint deadline, const AbortHandle& abort,
                      Then then) override;

private:
    ByteStream& stream() { return *connection->stream; }
    H1Io io();
    using Slot = boost::asio::cancellation_slot;
    void sendAndReadHead(OutgoingRequest& request, ResponseHead& head, TimePoint deadline, Slot slot, Then then);
    // The plain-handler steps in a coroutine, for a task that takes a connection with a read
    // standing on it.
    boost::asio::awaitable<StepResult> sendAndReadHeadAfterStanding(OutgoingRequest& request, ResponseHead& head,
                                                                    TimePoint deadline);
    void readHead(const OutgoingRequest& request, ResponseHead& head, Slot slot, Then then);
    void readBody(std::vector<uint8_t>& out, size_t limit, Slot slot, Then then);

    ConnectionPool& pool;
    Origin origin;
    std::unique_ptr<H1Connection> connection;
    ResponseParser parser;
    // The request's bytes while its write stands, and the interim answers read.
    std::string bytes;
    int interim = 0;
};

// A connection for one exchange, or why there is none.
struct Lease {
    std::unique_ptr<Exchange> exchange;
    // Taken from the pool rather than opened for this exchange.
    bool reused = false;
    ConnectionErrorKind kind = ConnectionErrorKind::UnknownError;
    std::string cause;
};

// The HTTP module's client: its connector set-up, TLS defaults and pool.
class HttpClient {
public:
    HttpClient();
    // A pooled connection to the origin where one may be taken, else a new one.
    boost::asio::awaitable<Lease> Open(const Origin& origin, const std::string& host, const std::string& uri,
                                       TimePoint deadline, bool pooled);

    // The pool's times and limits in force (tests scale them down after the client is made),
    // for a request that takes a kept connection without an Open.
    void RefreshPoolSettings();

    ConnectorConfig config;
    // Made by the first secure Open that connects (on the network thread, as every Open);
    // once the TLS library refused it, secure Opens fail before connecting.
    std::unique_ptr<boost::asio::ssl::context> tls;
    bool tlsRefused = false;
    ConnectionPool pool{config};
};

}  // namespace wirehttp

#endif
