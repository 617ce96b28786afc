#include "http_client.h"

#include "http1_io.h"
#include "http2_client.h"
#include "runtime.h"
#include "tls_client.h"

#include <boost/asio/append.hpp>
#include <boost/asio/associated_cancellation_slot.hpp>
#include <boost/asio/async_result.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>

#include <openssl/ssl.h>

#include <algorithm>
#include <cerrno>

namespace wirehttp {

namespace http = boost::beast::http;
using boost::asio::ip::tcp;
using Stage = SendRequestError::Stage;
using Clock = std::chrono::steady_clock;

std::string BodyLimitText(size_t limit)
{
    return "the body is larger than the limit of " + std::to_string(limit) + " bytes";
}

void H1Connection::EnsureWatchdog()
{
    if (!watchdog)
        watchdog = std::make_unique<Watchdog>(Socket().get_executor());
}

H1Connection::~H1Connection()
{
    if (standing && !standing->ended) {
        // Its end finds no taker.
        standing->then = nullptr;
        boost::system::error_code ignored;
        Socket().cancel(ignored);
    }
    watchdog.reset();
    EndConnection(std::move(stream));
}

void H1Connection::Stand()
{
    auto const read = std::make_shared<StandingRead>();
    standing = read;
    // Until a request takes the connection: the peer's end, or anything it sends unasked, ends
    // it here and now, rather than leaving it open until the pool lets it go.
    read->then = [this](boost::system::error_code, size_t) { CloseOnWorker(Socket()); };
    // The handler touches nothing of the connection, which may have gone by then.
    stream->async_read_some(H1HeadRoom(buffer), [read](boost::system::error_code ec, size_t got) {
        read->ended = true;
        read->ec = ec;
        read->got = got;
        if (auto then = std::move(read->then))
            then(ec, got);
    });
}

void H1Connection::TakeStanding(boost::asio::cancellation_slot slot,
                                std::function<void(boost::system::error_code)> then)
{
    auto const done = [this](boost::system::error_code ec, size_t got) {
        standing.reset();
        buffer.commit(got);
        return got > 0 ? boost::system::error_code() : ec;
    };
    if (standing->ended) {
        then(done(standing->ec, standing->got));
        return;
    }
    if (slot.is_connected())
        slot.assign([&socket = Socket()](boost::asio::cancellation_type) {
            boost::system::error_code ignored;
            socket.cancel(ignored);
        });
    standing->then = [slot, done, then = std::move(then)](boost::system::error_code ec, size_t got) mutable {
        if (slot.is_connected())
            slot.clear();
        then(done(ec, got));
    };
}

H1Exchange::H1Exchange(ConnectionPool& pool, Origin origin, std::unique_ptr<H1Connection> connection)
    : pool(pool), origin(std::move(origin)), connection(std::move(connection))
{
    this->connection->EnsureWatchdog();
}

H1Exchange::~H1Exchange()
{
    if (connection)
        connection->watchdog->Disarm();
}

boost::asio::awaitable<StepResult> H1Exchange::SendAndReadHead(OutgoingRequest& request, ResponseHead& head,
                                                               TimePoint deadline)
{
    if (connection->Standing())
        return sendAndReadHeadAfterStanding(request, head, deadline);
    // The steps' own coroutines, handed on without a frame of their own around each.
    return H1SendAndReadHead(*connection->stream, io(), request, head, deadline);
}

boost::asio::awaitable<StepResult> H1Exchange::sendAndReadHeadAfterStanding(OutgoingRequest& request,
                                                                            ResponseHead& head, TimePoint deadline)
{
    auto const executor = co_await boost::asio::this_coro::executor;
    co_return co_await boost::asio::async_initiate<const boost::asio::use_awaitable_t<>&, void(StepResult)>(
        [this, &request, &head, deadline, executor](auto handler) {
            auto const held = std::make_shared<decltype(handler)>(std::move(handler));
            auto const initiating = std::make_shared<bool>(true);
            sendAndReadHead(request, head, deadline, boost::asio::get_associated_cancellation_slot(*held),
                            [held, initiating, executor](StepResult step) {
                                // Not inside the initiation, which the coroutine has not left yet.
                                if (*initiating)
                                    boost::asio::post(executor, boost::asio::append(std::move(*held), std::move(step)));
                                else
                                    std::move (*held)(std::move(step));
                            });
            *initiating = false;
        },
        boost::asio::use_awaitable);
}

boost::asio::awaitable<StepResult> H1Exchange::ReadBody(std::vector<uint8_t>& out, size_t limit, TimePoint)
{
    // The head's wait already holds the deadline.
    return H1ReadBody(*connection->stream, io(), out, limit);
}

void H1Exchange::Finish(bool whole)
{
    if (connection)
        ReturnH1(pool, origin, std::move(connection), parser, whole);
}

H1Io H1Exchange::io()
{
    return {connection->Socket(), *connection->watchdog, connection->buffer, parser};
}

void H1Exchange::SendAndReadHeadThen(OutgoingRequest& request, ResponseHead& head, TimePoint deadline,
                                     const AbortHandle& abort, Then then)
{
    sendAndReadHead(request, head, deadline, abort.Slot(), std::move(then));
}

void H1Exchange::sendAndReadHead(OutgoingRequest& request, ResponseHead& head, TimePoint deadline, Slot slot, Then then)
{
    io().watchdog.Arm(io().socket, deadline);
    H1WriteThen(
        stream(), request, bytes, slot,
        [this, &request, &head, slot, then = std::move(then)](boost::system::error_code ec, size_t written) mutable {
            bytes.clear();
            if (auto failed = H1AfterWrite(io(), ec, written)) {
                then(*failed);
                return;
            }
            H1PrepareHead(io(), request);
            if (!connection->Standing()) {
                readHead(request, head, slot, std::move(then));
                return;
            }
            connection->TakeStanding(
                slot, [this, &request, &head, slot, then = std::move(then)](boost::system::error_code ec) mutable {
                    if (ec)
                        then(*H1AfterHead(io(), request, ec, head, interim));
                    else
                        readHead(request, head, slot, std::move(then));
                });
        });
}

void H1Exchange::readHead(const OutgoingRequest& request, ResponseHead& head, Slot slot, Then then)
{
    for (;;) {
        boost::system::error_code const ec = H1ReadHeadNow(stream(), io());
        if (ec == boost::asio::error::would_block) {
            H1WaitReadable(io(), slot,
                           [this, &request, &head, slot, then = std::move(then)](boost::system::error_code ec) mutable {
                               if (!ec)
                                   readHead(request, head, slot, std::move(then));
                               else
                                   then(*H1AfterHead(io(), request, ec, head, interim));
                           });
            return;
        }
        if (auto done = H1AfterHead(io(), request, ec, head, interim)) {
            then(*done);
            return;
        }
    }
}

void H1Exchange::ReadBodyThen(std::vector<uint8_t>& out, size_t limit, TimePoint, const AbortHandle& abort, Then then)
{
    if (auto failed = H1BodyBuffered(io(), limit)) {
        then(*failed);
        return;
    }
    if (parser.is_done()) {
        then(H1AfterBody(io(), {}, false, limit, out));
        return;
    }
    readBody(out, limit, abort.Slot(), std::move(then));
}

void H1Exchange::readBody(std::vector<uint8_t>& out, size_t limit, Slot slot, Then then)
{
    boost::system::error_code const ec = H1ReadBodyNow(stream(), io());
    if (ec != boost::asio::error::would_block) {
        then(H1AfterBody(io(), ec, true, limit, out));
        return;
    }
    H1WaitReadable(io(), slot, [this, &out, limit, slot, then = std::move(then)](boost::system::error_code ec) mutable {
        if (!ec)
            readBody(out, limit, slot, std::move(then));
        else
            then(H1AfterBody(io(), ec, true, limit, out));
    });
}

void ReturnH1(ConnectionPool& pool, const Origin& origin, std::unique_ptr<H1Connection> connection,
              const ResponseParser& parser, bool whole)
{
    Watchdog& watchdog = *connection->watchdog;
    watchdog.Disarm();
    SSL* const tls = connection->stream->Tls();
    bool const drained = connection->buffer.size() == 0 && (!tls || SSL_pending(tls) == 0);
    if (whole && parser.is_done() && parser.keep_alive() && drained && !watchdog.Fired())
        pool.PutH1(origin, std::move(connection));
}

std::shared_ptr<H2Connection> ConnectionPool::TakeH2(const Origin& origin)
{
    prune();
    auto const it = origins.find(origin);
    if (it == origins.end())
        return nullptr;
    for (auto const& connection : it->second.shared)
        if (connection->TakesStreams())
            return connection;
    return nullptr;
}

bool ConnectionPool::HoldsIdle(const Origin& origin) const
{
    auto const it = origins.find(origin);
    return it != origins.end() && !it->second.idle.empty();
}

bool ConnectionPool::HoldsShared(const Origin& origin) const
{
    auto const it = origins.find(origin);
    return it != origins.end() && std::any_of(it->second.shared.begin(), it->second.shared.end(),
                                              [](const auto& connection) { return connection->TakesStreams(); });
}

std::unique_ptr<H1Connection> ConnectionPool::TakeH1(const Origin& origin)
{
    auto const it = origins.find(origin);
    if (it == origins.end())
        return nullptr;
    auto& idle = it->second.idle;
    while (!idle.empty()) {
        Idle entry = std::move(idle.back());
        idle.pop_back();
        if (Clock::now() < entry.end && entry.connection->Quiet())
            return std::move(entry.connection);
    }
    return nullptr;
}

void ConnectionPool::PutH1(const Origin& origin, std::unique_ptr<H1Connection> connection)
{
    auto const age = Clock::now() - connection->created;
    if (config.connectionLimit == 0 || age >= config.pooledLifetime)
        return;
    auto& idle = origins[origin].idle;
    while (idle.size() >= config.connectionLimit)
        idle.pop_front();
    auto const left = std::chrono::duration_cast<Millis>(config.pooledLifetime - age);
    auto const end = Clock::now() + std::min(config.pooledIdleKeepAlive, left);
    auto const executor = connection->Socket().get_executor();
    connection->Stand();
    idle.push_back(Idle{std::move(connection), end});
    watch(executor, end);
}

void ConnectionPool::watch(const boost::asio::any_io_executor& executor, Clock::time_point end)
{
    if (!timer)
        timer.emplace(executor);
    if (timerWaiting && timer->expiry() <= end)
        return;
    // A wait for a later time is cancelled by the new expiry; its handler leaves the pool alone.
    timer->expires_at(end);
    timerWaiting = true;
    timer->async_wait([this](boost::system::error_code ec) {
        if (ec)
            return;
        timerWaiting = false;
        expire();
    });
}

void ConnectionPool::expire()
{
    auto const now = Clock::now();
    std::optional<Clock::time_point> next;
    std::optional<boost::asio::any_io_executor> executor;
    for (auto& [origin, held] : origins) {
        std::erase_if(held.idle, [&](const Idle& entry) { return entry.end <= now; });
        for (auto const& entry : held.idle) {
            if (!next || entry.end < *next) {
                next = entry.end;
                executor = entry.connection->Socket().get_executor();
            }
        }
    }
    if (next)
        watch(*executor, *next);
}

void ConnectionPool::AddH2(const Origin& origin, std::shared_ptr<H2Connection> connection)
{
    prune();
    origins[origin].shared.push_back(std::move(connection));
}

void ConnectionPool::prune()
{
    // Every origin's ended connections go, not only the one asked for, and an origin with
    // nothing left goes with them, so that a client that talks to many hosts in turn does
    // not keep an entry and a dead session for each of them.
    for (auto& [origin, held] : origins)
        std::erase_if(held.shared, [](const std::shared_ptr<H2Connection>& c) { return !c->Alive(); });
    std::erase_if(origins, [](const auto& entry) { return entry.second.idle.empty() && entry.second.shared.empty(); });
}

// Nodelay on: a request or an HTTP/2 window update waits for no acknowledgement of what went before.
HttpClient::HttpClient() : config(create_connector(true)) {}

void HttpClient::RefreshPoolSettings()
{
    Settings const& settings = GetSettings();
    config.pooledLifetime = settings.pooledLifetime;
    config.pooledIdleKeepAlive = settings.pooledIdleKeepAlive;
    config.connectionLimit = settings.connectionLimit;
}

boost::asio::awaitable<Lease> HttpClient::Open(const Origin& origin, const std::string& host, const std::string& uri,
                                               TimePoint deadline, bool pooled)
{
    // The settings in force: tests scale the pool's times down after the client is made.
    config = create_connector(true);
    Lease lease;
    if (pooled) {
        if (auto const shared = pool.TakeH2(origin)) {
            lease.exchange = shared->NewExchange();
            lease.reused = true;
            co_return lease;
        }
        if (auto idle = pool.TakeH1(origin)) {
            lease.exchange = std::make_unique<H1Exchange>(pool, origin, std::move(idle));
            lease.reused = true;
            co_return lease;
        }
    }
    // A new connection is opened by the network thread: a request started on a caller's thread
    // goes over to it here, since what follows (the resolvers, the connection races, the TLS
    // set-up, whose first run reads the system's trust store) is no work for a caller's frame.
    if (!GetNetworkThread().IsCurrent())
        co_await boost::asio::post(GetNetworkThread().Executor(), boost::asio::use_awaitable);
    bool const secure = origin.scheme == "https" || origin.scheme == "wss";
    if (secure && !tls && tlsRefused) {
        lease.kind = ConnectionErrorKind::InternalError;
        lease.cause = "TLS is not available";
        co_return lease;
    }

    auto const remaining = std::chrono::duration_cast<Millis>(deadline - Clock::now());
    // A named request: GCC 12 destroys a braced temporary in a co_await expression twice.
    ConnectRequest request{uri, host, origin.port, {}};
    ConnectResult connected = co_await config.connector.Connect(
        std::move(request), std::max(Millis(0), std::min(config.connectTimeout, remaining)));
    if (!connected.stream) {
        std::optional<IoError> io;
        if (connected.error.variant == ConnectError::Variant::IO)
            io = connected.error.io;
        if (connected.error.variant == ConnectError::Variant::TimedOut)
            io = IoError::FromErrno(ETIMEDOUT);
        lease.kind = send_request_error_kind({Stage::Connect, io, {}});
        lease.cause = "error trying to connect: " + connected.error.Display();
        co_return lease;
    }
    auto connection = std::make_unique<H1Connection>();
    if (!secure) {
        connection->stream = std::make_unique<ByteStreamOf<tcp::socket>>(std::move(*connected.stream));
        lease.exchange = std::make_unique<H1Exchange>(pool, origin, std::move(connection));
        co_return lease;
    }

    // Made for the first secure connection, not with the client: a request whose name does
    // not resolve, or a program that never connects, spends nothing on TLS.
    if (!tls)
        tls = MakeClientTlsContext();
    if (!tls) {
        tlsRefused = true;
        lease.kind = ConnectionErrorKind::InternalError;
        lease.cause = "TLS is not available";
        co_return lease;
    }
    auto stream = std::make_unique<TlsStream>(std::move(*connected.stream), *tls);
    // HTTP/2 where the server agrees to it, HTTP/1.1 otherwise.
    PrepareClientTls(*stream, host, std::string_view("\x02h2\x08http/1.1", 12));
    Watchdog watchdog(co_await boost::asio::this_coro::executor);
    watchdog.Arm(stream->next_layer(), std::min(deadline, Clock::now() + config.tlsHandshakeTimeout));
    boost::system::error_code ec;
    co_await stream->async_handshake(boost::asio::ssl::stream_base::client,
                                     boost::asio::redirect_error(boost::asio::use_awaitable, ec));
    watchdog.Disarm();
    if (watchdog.Fired() || ec) {
        CloseOnWorker(stream->next_layer());
        if (watchdog.Fired()) {
            lease.kind = send_request_error_kind({Stage::Send, IoError::FromErrno(ETIMEDOUT), {}});
            lease.cause = "the TLS handshake timed out";
        } else {
            lease.kind = RequestKind(Stage::Connect, ec);
            lease.cause = "error trying to connect: " + TlsErrorText(ec, stream->native_handle());
        }
        co_return lease;
    }
    const unsigned char* chosen = nullptr;
    unsigned chosenLength = 0;
    SSL_get0_alpn_selected(stream->native_handle(), &chosen, &chosenLength);
    auto secured = std::make_unique<ByteStreamOf<TlsStream>>(std::move(*stream));
    if (std::string_view(reinterpret_cast<const char*>(chosen), chosen ? chosenLength : 0) == "h2") {
        Settings const& settings = GetSettings();
        H2Connection::Limits const limits{{config.http2ConnectionWindow, config.http2StreamWindow,
                                           settings.responseHeaderLimit, settings.responseBodyLimit},
                                          config.pooledIdleKeepAlive,
                                          config.pooledLifetime,
                                          config.disconnectTimeout};
        auto shared = H2Connection::Start(std::move(secured), limits);
        if (!shared) {
            lease.kind = ConnectionErrorKind::InternalError;
            lease.cause = "the HTTP/2 session could not be made";
            co_return lease;
        }
        pool.AddH2(origin, shared);
        lease.exchange = shared->NewExchange();
        co_return lease;
    }
    connection->stream = std::move(secured);
    lease.exchange = std::make_unique<H1Exchange>(pool, origin, std::move(connection));
    co_return lease;
}

}  // namespace wirehttp
