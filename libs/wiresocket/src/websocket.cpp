#include "websocket.h"

#include "frame_codec.h"
#include "logging.h"
#include "runtime.h"
#include "tcp_connector.h"
#include "tls_client.h"
#include "utf8.h"
#include "wirehttp.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/lockfree/queue.hpp>
#include <boost/url/parse.hpp>

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace wiresocket {

namespace {

constexpr const char* kWsTarget = "wiresocket::websocket";
constexpr uint64_t kFallbackNow = 1744726997000ull;
// A batch of sends is written out once it holds this much.
constexpr size_t kWriteBufferFlush = 8192;
constexpr size_t kReadChunk = 16384;

using boost::asio::ip::tcp;
using wirehttp::log::Level;

std::atomic<uint32_t> NEXT_CLIENT_ID{1};

}  // namespace

uint64_t now_ms()
{
    auto const since = std::chrono::system_clock::now().time_since_epoch();
    if (since.count() < 0)
        return kFallbackNow;
    auto const millis = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return millis < 0 ? kFallbackNow : uint64_t(millis);
}

std::string ErrorEventText(std::string_view message)
{
    std::string out(message);
    std::replace(out.begin(), out.end(), '\n', '|');
    return out;
}

std::string WithCauses(std::string_view label, const std::vector<std::string>& causes)
{
    std::string out(label);
    if (causes.empty())
        return out;
    out += "\n\nCaused by:";
    for (size_t i = 0; i < causes.size(); ++i) {
        if (causes.size() == 1) {
            out += "\n    " + causes[i];
            continue;
        }
        char index[32];
        std::snprintf(index, sizeof index, "%5zu: ", i);
        out += "\n" + std::string(index) + causes[i];
    }
    return out;
}

// The parts of a connection; named, since the driver's coroutine frames hold them.
namespace driver {

struct WsReceiverMessage {
    enum class Kind : uint8_t { Open, Closed, Error, Text, Binary };
    Kind kind = Kind::Open;
    std::string text;
    std::vector<uint8_t> bytes;
};

struct WsSenderMessage {
    enum class Kind : uint8_t { Close, Text, Binary, Flush };
    Kind kind = Kind::Flush;
    std::string text;
    std::vector<uint8_t> bytes;
};

// What the handle and the driver of one connection share: the two queues, whether each end
// is still there, and the last-poll stamp.
struct Channel {
    Channel(uint32_t id, std::string url) : id(id), url(std::move(url)) {}
    ~Channel()
    {
        WsSenderMessage* command = nullptr;
        while (commands.pop(command))
            delete command;
        WsReceiverMessage* report = nullptr;
        while (reports.pop(report))
            delete report;
    }

    const uint32_t id;
    // The whole URL; shown only without its query.
    const std::string url;
    boost::lockfree::queue<WsSenderMessage*> commands{0};
    boost::lockfree::queue<WsReceiverMessage*> reports{0};
    std::atomic<size_t> reportCount{0};
    std::atomic<size_t> reportBytes{0};
    std::atomic<bool> appGone{false};
    std::atomic<bool> driverGone{false};
    std::atomic<uint64_t> lastPoll{0};

    // Network thread only: the driver waits here for a command or an incoming frame.
    std::unique_ptr<boost::asio::steady_timer> wake;
    bool woken = false;

    std::string Name() const { return "WS" + std::to_string(id); }

    void Wake()
    {
        woken = true;
        if (wake)
            wake->cancel();
    }

    // False when the caller has released its end, or the event would pass the queue's bound
    // (cause says which).
    bool PushReport(WsReceiverMessage report, std::string* cause = nullptr)
    {
        if (appGone.load()) {
            if (cause)
                *cause = "channel closed";
            return false;
        }
        // Only what the peer sends counts against the bound; our own reports are small.
        bool const fromPeer =
            report.kind == WsReceiverMessage::Kind::Text || report.kind == WsReceiverMessage::Kind::Binary;
        size_t const size = fromPeer ? report.text.size() + report.bytes.size() : 0;
        size_t const limit = wirehttp::GetSettings().websocketEventQueueBytes;
        if (size > 0 && reportBytes.load() + size > limit) {
            if (cause)
                *cause = "the connection's events hold " + std::to_string(reportBytes.load()) +
                         " bytes not yet polled, and this one's " + std::to_string(size) + " would pass the limit of " +
                         std::to_string(limit);
            return false;
        }
        reportBytes += size;
        reports.push(new WsReceiverMessage(std::move(report)));
        ++reportCount;
        return true;
    }

    // On the caller's thread: false when the driver has ended.
    bool PushCommand(WsSenderMessage command, boost::asio::io_context& context, const std::shared_ptr<Channel>& self)
    {
        if (driverGone.load())
            return false;
        commands.push(new WsSenderMessage(std::move(command)));
        boost::asio::post(context, [self] { self->Wake(); });
        return true;
    }
};

void emit_error(Channel& channel, const std::string& message)
{
    WIREHTTP_LOG(Level::Warn, kWsTarget, "error: ", message);
    channel.PushReport({WsReceiverMessage::Kind::Error, ErrorEventText(message), {}});
}

// The websocket module's HTTP client: the connector with nodelay on and the transport's TLS
// defaults, with HTTP/1.1 only in ALPN (an upgrade cannot run over HTTP/2).
struct WsHttpClient {
    WsHttpClient() : config(wirehttp::create_connector(true)), tls(wirehttp::MakeClientTlsContext()) {}
    wirehttp::ConnectorConfig config;
    std::unique_ptr<boost::asio::ssl::context> tls;
};

WsHttpClient& HTTP_CLIENT()
{
    static WsHttpClient* client = new WsHttpClient;
    return *client;
}

using wirehttp::Watchdog;

// A failed step of the driver: its label and the chain of causes.
struct Failure {
    std::string label;
    std::vector<std::string> causes;
};

// A failure of the handshake, as the caller's error event tells it.
struct HandshakeFailure {
    std::optional<unsigned> status;
    wirehttp::ConnectionErrorKind kind = wirehttp::ConnectionErrorKind::UnknownError;
    std::string error;
};

// One incoming frame, handed from the reader to the driver.
struct Incoming {
    Opcode opcode = Opcode::Continuation;
    std::vector<uint8_t> payload;
};

// What the reader of one connection left for the driver: a frame, the end of the stream, or
// a read error. The reader reads the next frame only once the driver has taken this one.
struct ReaderSlot {
    explicit ReaderSlot(const boost::asio::any_io_executor& executor) : taken(executor)
    {
        taken.expires_at(boost::asio::steady_timer::time_point::max());
    }
    std::optional<Incoming> frame;
    bool ended = false;
    bool endOfStream = false;
    std::string error;
    bool stop = false;
    boost::asio::steady_timer taken;
};

template <class Stream>
tcp::socket& lowestSocket(Stream& stream)
{
    if constexpr (std::is_same_v<Stream, tcp::socket>)
        return stream;
    else
        return stream.next_layer();
}

// A connection's stream and the bytes read ahead of the frame being read.
template <class Stream>
struct Connection {
    explicit Connection(Stream stream) : stream(std::move(stream)) {}
    ~Connection() { wirehttp::CloseOnWorker(lowestSocket(stream)); }
    Stream stream;
    std::vector<uint8_t> buffered;
};

template <class Stream>
boost::asio::awaitable<void> readFrames(std::shared_ptr<Connection<Stream>> connection,
                                        std::shared_ptr<ReaderSlot> slot, std::shared_ptr<Channel> channel)
{
    uint64_t const limit = wirehttp::GetSettings().websocketMaxPayload;
    std::vector<uint8_t>& buffered = connection->buffered;
    std::vector<uint8_t> chunk(kReadChunk);
    auto const finish = [&](bool endOfStream, std::string error) {
        slot->ended = true;
        slot->endOfStream = endOfStream;
        slot->error = std::move(error);
        channel->Wake();
    };
    for (;;) {
        FrameHeader header;
        std::string reason;
        for (;;) {
            HeaderStatus const status = ReadFrameHeader(buffered.data(), buffered.size(), limit, header, reason);
            if (status == HeaderStatus::Complete)
                break;
            if (status == HeaderStatus::Invalid) {
                finish(false, reason);
                co_return;
            }
            boost::system::error_code ec;
            size_t const n = co_await connection->stream.async_read_some(
                boost::asio::buffer(chunk), boost::asio::redirect_error(boost::asio::use_awaitable, ec));
            if (slot->stop)
                co_return;
            if (ec) {
                bool const clean = (ec == boost::asio::error::eof || ec == boost::asio::ssl::error::stream_truncated) &&
                                   buffered.empty();
                finish(clean, clean ? std::string() : wirehttp::IoError::FromErrorCode(ec).Display());
                co_return;
            }
            buffered.insert(buffered.end(), chunk.begin(), chunk.begin() + long(n));
        }
        Incoming frame;
        frame.opcode = header.opcode;
        buffered.erase(buffered.begin(), buffered.begin() + long(header.headerSize));
        size_t const length = size_t(header.length);
        size_t const ready = std::min(length, buffered.size());
        frame.payload.assign(buffered.begin(), buffered.begin() + long(ready));
        buffered.erase(buffered.begin(), buffered.begin() + long(ready));
        if (ready < length) {
            frame.payload.resize(length);
            boost::system::error_code ec;
            co_await boost::asio::async_read(connection->stream,
                                             boost::asio::buffer(frame.payload.data() + ready, length - ready),
                                             boost::asio::redirect_error(boost::asio::use_awaitable, ec));
            if (slot->stop)
                co_return;
            if (ec) {
                finish(false, wirehttp::IoError::FromErrorCode(ec).Display());
                co_return;
            }
        }
        slot->frame = std::move(frame);
        channel->Wake();
        boost::system::error_code ec;
        slot->taken.expires_at(boost::asio::steady_timer::time_point::max());
        co_await slot->taken.async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ec));
        if (slot->stop)
            co_return;
    }
}

template <class Stream>
boost::asio::awaitable<std::optional<Failure>> writeOut(Connection<Stream>& connection, std::vector<uint8_t>& out,
                                                        const char* label)
{
    if (out.empty())
        co_return std::nullopt;
    boost::system::error_code ec;
    co_await boost::asio::async_write(connection.stream, boost::asio::buffer(out),
                                      boost::asio::redirect_error(boost::asio::use_awaitable, ec));
    out.clear();
    if (ec)
        co_return Failure{label, {wirehttp::IoError::FromErrorCode(ec).Display()}};
    co_return std::nullopt;
}

// A connection once its handshake has succeeded: Open, the relay rounds, the close. Returns the failure that
// ended it, if any.
template <class Stream>
boost::asio::awaitable<std::optional<Failure>> drive_websocket(std::shared_ptr<Channel> channel,
                                                               std::shared_ptr<Connection<Stream>> connection)
{
    std::string cause;
    if (!channel->PushReport({WsReceiverMessage::Kind::Open, {}, {}}, &cause))
        co_return Failure{"Relaying Open to app", {cause}};
    uint64_t lastSeen = channel->lastPoll.load(std::memory_order_acquire);
    auto const executor = co_await boost::asio::this_coro::executor;
    auto const slot = std::make_shared<ReaderSlot>(executor);
    boost::asio::co_spawn(executor, readFrames<Stream>(connection, slot, channel), boost::asio::detached);
    // Whatever ends the relay, the reader ends with it.
    struct StopReader {
        std::shared_ptr<ReaderSlot> slot;
        Connection<Stream>& connection;
        ~StopReader()
        {
            slot->stop = true;
            slot->taken.cancel();
            boost::system::error_code ignored;
            lowestSocket(connection.stream).cancel(ignored);
        }
    } const stopReader{slot, *connection};

    static thread_local std::minstd_rand coin{std::random_device{}()};
    std::vector<uint8_t> out;
    std::optional<WsSenderMessage> held;
    bool commandsClosed = false;
    auto const nextCommand = [&]() {
        if (held || commandsClosed)
            return;
        WsSenderMessage* command = nullptr;
        if (!channel->commands.pop(command) && channel->appGone.load() && !channel->commands.pop(command)) {
            commandsClosed = true;
            return;
        }
        if (command) {
            held = std::move(*command);
            delete command;
        }
    };
    auto const closeConnection = [&]() -> std::optional<Failure> {
        boost::system::error_code ec;
        lowestSocket(connection->stream).shutdown(tcp::socket::shutdown_send, ec);
        if (ec && ec != boost::asio::error::not_connected)
            return Failure{"Closing connection", {wirehttp::IoError::FromErrorCode(ec).Display()}};
        return std::nullopt;
    };
    for (;;) {
        nextCommand();
        while (!held && !commandsClosed && !slot->frame && !slot->ended) {
            channel->woken = false;
            channel->wake->expires_at(boost::asio::steady_timer::time_point::max());
            boost::system::error_code ec;
            co_await channel->wake->async_wait(boost::asio::redirect_error(boost::asio::use_awaitable, ec));
            nextCommand();
        }
        bool const incomingReady = slot->frame || slot->ended;
        bool const commandReady = held || commandsClosed;
        bool const takeIncoming = incomingReady && (!commandReady || (coin() & 1) != 0);
        if (takeIncoming) {
            if (slot->ended) {
                if (!slot->endOfStream)
                    co_return Failure{"Connection read error", {slot->error}};
                WIREHTTP_LOG(Level::Info, kWsTarget, channel->Name(), " closing connection: network closed");
                co_return closeConnection();
            }
            Incoming frame = std::move(*slot->frame);
            slot->frame.reset();
            slot->taken.cancel();
            switch (frame.opcode) {
            case Opcode::Text: {
                std::string_view const bytes(reinterpret_cast<const char*>(frame.payload.data()), frame.payload.size());
                if (!channel->PushReport({WsReceiverMessage::Kind::Text, wirehttp::DecodeUtf8Lossy(bytes), {}}, &cause))
                    co_return Failure{"Relaying Text message to app", {cause}};
                break;
            }
            case Opcode::Binary:
                if (!channel->PushReport({WsReceiverMessage::Kind::Binary, {}, std::move(frame.payload)}, &cause))
                    co_return Failure{"Relaying Binary message to app", {cause}};
                break;
            case Opcode::Ping: {
                EncodeClientFrame(out, Opcode::Pong, frame.payload.data(), frame.payload.size());
                if (auto failure = co_await writeOut(*connection, out, "Sending Pong message"))
                    co_return failure;
                break;
            }
            case Opcode::Pong:
            case Opcode::Close:
            case Opcode::Continuation:
                break;
            }
        } else if (commandsClosed) {
            WIREHTTP_LOG(Level::Warn, kWsTarget, channel->Name(), " closing connection: from_app closed");
            co_return closeConnection();
        } else {
            WsSenderMessage command = std::move(*held);
            held.reset();
            switch (command.kind) {
            case WsSenderMessage::Kind::Text:
            case WsSenderMessage::Kind::Binary: {
                bool const text = command.kind == WsSenderMessage::Kind::Text;
                const char* const label = text ? "Text from app" : "Binary from app";
                if (out.size() >= kWriteBufferFlush)
                    if (auto failure = co_await writeOut(*connection, out, label))
                        co_return failure;
                auto const* bytes = text ? reinterpret_cast<const uint8_t*>(command.text.data()) : command.bytes.data();
                size_t const size = text ? command.text.size() : command.bytes.size();
                EncodeClientFrame(out, text ? Opcode::Text : Opcode::Binary, bytes, size);
                break;
            }
            case WsSenderMessage::Kind::Flush:
                if (auto failure = co_await writeOut(*connection, out, "Flush from app"))
                    co_return failure;
                break;
            case WsSenderMessage::Kind::Close:
                EncodeClientFrame(out, Opcode::Close, nullptr, 0);
                if (auto failure = co_await writeOut(*connection, out, "Close from app"))
                    co_return failure;
                co_return closeConnection();
            }
        }
        // A caller that stopped polling is noted once per poll it made.
        uint64_t const stamp = channel->lastPoll.load(std::memory_order_acquire);
        if (stamp != lastSeen) {
            uint64_t const now = now_ms();
            auto const warnAfter = uint64_t(wirehttp::GetSettings().websocketStampWarning.count());
            if (now >= stamp && now - stamp >= warnAfter)
                WIREHTTP_LOG(Level::Warn, kWsTarget, channel->Name(), " No poll for at least ", (now - stamp) / 1000,
                             " seconds!");
            lastSeen = stamp;
        }
    }
}

// The opening handshake over the stream: the upgrade request and its answer's head, bounded
// by the deadline. Bytes that came after the head are left for the frame reader.
template <class Stream>
boost::asio::awaitable<std::optional<HandshakeFailure>> upgrade(Stream& stream, std::vector<uint8_t>& leftover,
                                                                const std::string& hostHeader,
                                                                const std::string& target, Watchdog& watchdog,
                                                                std::chrono::steady_clock::time_point deadline)
{
    using namespace boost::beast;
    using Stage = wirehttp::SendRequestError::Stage;
    std::string const key = NewHandshakeKey();
    http::request<http::empty_body> request{http::verb::get, target, 11};
    request.set(http::field::host, hostHeader);
    request.set(http::field::upgrade, "websocket");
    request.set(http::field::connection, "upgrade");
    request.set(http::field::sec_websocket_version, "13");
    request.set(http::field::sec_websocket_key, key);
    watchdog.Arm(lowestSocket(stream), deadline);
    boost::system::error_code ec;
    co_await http::async_write(stream, request, boost::asio::redirect_error(boost::asio::use_awaitable, ec));
    if (watchdog.Fired())
        co_return HandshakeFailure{{}, wirehttp::ConnectionErrorKind::UnknownError, "the opening handshake timed out"};
    if (ec)
        co_return HandshakeFailure{
            {}, wirehttp::RequestKind(Stage::Send, ec), "error sending the request: " + ec.message()};
    flat_buffer buffer;
    http::response_parser<http::empty_body> parser;
    parser.header_limit(uint32_t(std::min<size_t>(wirehttp::GetSettings().responseHeaderLimit, UINT32_MAX)));
    co_await http::async_read_header(stream, buffer, parser,
                                     boost::asio::redirect_error(boost::asio::use_awaitable, ec));
    watchdog.Disarm();
    if (watchdog.Fired())
        co_return HandshakeFailure{{}, wirehttp::ConnectionErrorKind::UnknownError, "the opening handshake timed out"};
    if (ec)
        co_return HandshakeFailure{
            {}, wirehttp::RequestKind(Stage::Parse, ec), "error reading the response: " + ec.message()};
    auto const& response = parser.get();
    unsigned const status = response.result_int();
    if (status != 101)
        co_return HandshakeFailure{status, wirehttp::ConnectionErrorKind::UnknownError,
                                   "the server answered the opening handshake with " + std::to_string(status) + " " +
                                       std::string(response.reason())};
    auto const header = [&](http::field field) { return wirehttp::AsciiLower(response[field]); };
    if (header(http::field::upgrade).find("websocket") == std::string::npos)
        co_return HandshakeFailure{{}, wirehttp::ConnectionErrorKind::UnknownError, "no websocket Upgrade header"};
    if (header(http::field::connection).find("upgrade") == std::string::npos)
        co_return HandshakeFailure{{}, wirehttp::ConnectionErrorKind::UnknownError, "no upgrade Connection header"};
    if (response[http::field::sec_websocket_accept] != AcceptForKey(key))
        co_return HandshakeFailure{
            {}, wirehttp::ConnectionErrorKind::UnknownError, "the Sec-WebSocket-Accept header does not answer the key"};
    auto const rest = buffer.data();
    auto const* bytes = static_cast<const uint8_t*>(rest.data());
    leftover.assign(bytes, bytes + rest.size());
    co_return std::nullopt;
}

template <class Stream>
boost::asio::awaitable<std::optional<Failure>> upgradeAndRelay(std::shared_ptr<Channel> channel, Stream stream,
                                                               std::string hostHeader, std::string target,
                                                               std::chrono::steady_clock::time_point deadline,
                                                               std::optional<HandshakeFailure>& failed)
{
    auto const connection = std::make_shared<Connection<Stream>>(std::move(stream));
    auto const executor = co_await boost::asio::this_coro::executor;
    Watchdog watchdog(executor);
    failed = co_await upgrade(connection->stream, connection->buffered, hostHeader, target, watchdog, deadline);
    if (failed)
        co_return std::nullopt;
    co_return co_await drive_websocket<Stream>(channel, connection);
}

boost::asio::awaitable<void> drive(std::shared_ptr<Channel> channel)
{
    using Stage = wirehttp::SendRequestError::Stage;
    auto const executor = co_await boost::asio::this_coro::executor;
    channel->wake = std::make_unique<boost::asio::steady_timer>(executor);
    WsHttpClient& client = HTTP_CLIENT();
    auto const deadline = std::chrono::steady_clock::now() + wirehttp::GetSettings().websocketRequestTimeout;
    std::optional<HandshakeFailure> failed;
    std::optional<Failure> ended;

    auto const url = boost::urls::parse_uri_reference(channel->url);
    std::string const scheme = url ? wirehttp::AsciiLower(url->scheme()) : std::string();
    std::string host = url ? std::string(url->host_address()) : std::string();
    bool const ipv6 = url && url->host_type() == boost::urls::host_type::ipv6;
    bool const secure = scheme == "wss" || scheme == "https";
    if (!url || !url->has_scheme()) {
        failed =
            HandshakeFailure{{}, wirehttp::send_request_error_kind({Stage::Other, {}, {}}), "the URL has no scheme"};
    } else if (host.empty()) {
        failed = HandshakeFailure{{}, wirehttp::send_request_error_kind({Stage::Other, {}, {}}), "the URL has no host"};
    } else if (scheme != "ws" && scheme != "wss" && scheme != "http" && scheme != "https") {
        failed = HandshakeFailure{{},
                                  wirehttp::send_request_error_kind({Stage::Other, {}, {}}),
                                  "the URL's scheme is not ws, wss, http or https"};
    } else if (!client.tls && secure) {
        failed = HandshakeFailure{{}, wirehttp::ConnectionErrorKind::InternalError, "TLS is not available"};
    } else {
        uint16_t const port = url->has_port() ? url->port_number() : uint16_t(secure ? 443 : 80);
        std::string const shownHost = ipv6 ? "[" + host + "]" : host;
        std::string const hostHeader = url->has_port() ? shownHost + ":" + std::string(url->port()) : shownHost;
        std::string target(url->encoded_path());
        if (target.empty())
            target = "/";
        if (url->has_query())
            target += "?" + std::string(url->encoded_query());
        auto const remaining =
            std::chrono::duration_cast<wirehttp::Millis>(deadline - std::chrono::steady_clock::now());
        wirehttp::ConnectRequest request{std::string(UrlWithoutQuery(channel->url)), host, port, {}};
        wirehttp::ConnectResult connected = co_await client.config.connector.Connect(
            std::move(request), std::min(client.config.connectTimeout, remaining));
        if (!connected.stream) {
            std::optional<wirehttp::IoError> io;
            if (connected.error.variant == wirehttp::ConnectError::Variant::IO)
                io = connected.error.io;
            failed = HandshakeFailure{{},
                                      wirehttp::send_request_error_kind({Stage::Connect, io, {}}),
                                      "error trying to connect: " + connected.error.Display()};
        } else if (!secure) {
            ended = co_await upgradeAndRelay<tcp::socket>(channel, std::move(*connected.stream), hostHeader, target,
                                                          deadline, failed);
        } else {
            using TlsStream = boost::asio::ssl::stream<tcp::socket>;
            TlsStream tls(std::move(*connected.stream), *client.tls);
            SSL* const ssl = tls.native_handle();
            wirehttp::PrepareClientTls(tls, host, std::string_view("\x08http/1.1", 9));
            boost::system::error_code ec;
            Watchdog watchdog(executor);
            watchdog.Arm(tls.next_layer(),
                         std::min(deadline, std::chrono::steady_clock::now() + client.config.tlsHandshakeTimeout));
            co_await tls.async_handshake(boost::asio::ssl::stream_base::client,
                                         boost::asio::redirect_error(boost::asio::use_awaitable, ec));
            watchdog.Disarm();
            if (watchdog.Fired())
                failed =
                    HandshakeFailure{{}, wirehttp::ConnectionErrorKind::UnknownError, "the TLS handshake timed out"};
            else if (ec)
                failed =
                    HandshakeFailure{{}, wirehttp::RequestKind(Stage::Connect, ec), wirehttp::TlsErrorText(ec, ssl)};
            else
                ended =
                    co_await upgradeAndRelay<TlsStream>(channel, std::move(tls), hostHeader, target, deadline, failed);
        }
    }
    std::string const shown(UrlWithoutQuery(channel->url));
    if (failed) {
        std::string const marker = failed->status ? "HTTP:" + std::to_string(*failed->status)
                                                  : std::string(wirehttp::ConnectionErrorKindName(failed->kind));
        emit_error(*channel, channel->Name() + " [[[" + marker + "]]] '" + shown + "': " + failed->error);
        channel->driverGone = true;
        co_return;
    }
    if (ended)
        emit_error(*channel,
                   channel->Name() + " closing connection on error: " + WithCauses(ended->label, ended->causes));
    channel->PushReport({WsReceiverMessage::Kind::Closed, {}, {}});
    channel->driverGone = true;
}

// The driver runs detached on the network thread; a thread that no longer takes tasks
// leaves the handle without one, and its polls report nothing.
void start(const std::shared_ptr<Channel>& channel)
{
    wirehttp::GetNetworkThread().Spawn([channel]() -> boost::asio::awaitable<void> {
        auto const executor = co_await boost::asio::this_coro::executor;
        boost::asio::co_spawn(executor, drive(channel), boost::asio::detached);
    });
}

}  // namespace driver

}  // namespace wiresocket

using wirehttp::log::Level;
using wiresocket::driver::Channel;
using wiresocket::driver::WsReceiverMessage;
using wiresocket::driver::WsSenderMessage;

struct WsClient {
    bool valid = false;
    std::shared_ptr<Channel> channel;
    // The invalid form's message, emptied by the poll that takes it.
    std::string message;
};

namespace {

constexpr const char* kApiTarget = "wiresocket::websocket";

WsEvent* create_ws_event(int32_t type, const uint8_t* bytes, size_t size, bool text)
{
    auto* event = new WsEvent{};
    event->event_type = type;
    if (!bytes && !text)
        return event;
    size_t const capacity = size + (text ? 1 : 0);
    auto* payload = new uint8_t[capacity == 0 ? 1 : capacity];
    if (size)
        std::memcpy(payload, bytes, size);
    if (text)
        payload[size] = 0;
    event->msg = payload;
    event->msg_len = size;
    event->payload_capacity = capacity;
    event->payload_start = payload;
    event->payload_length = capacity;
    return event;
}

WsEvent* create_ws_text_event_with(int32_t type, const std::string& text)
{
    return create_ws_event(type, reinterpret_cast<const uint8_t*>(text.data()), text.size(), true);
}

WsClient* websocket_create_invalid(std::string message)
{
    auto* client = new WsClient;
    client->message = std::move(message);
    return client;
}

bool enqueue(WsClient* client, WsSenderMessage command, const char* what)
{
    Channel& channel = *client->channel;
    if (!channel.PushCommand(std::move(command), wirehttp::GetNetworkThread().Context(), client->channel)) {
        WIREHTTP_LOG(Level::Warn, kApiTarget, channel.Name(), " Failed to enqueue ", what,
                     ", websocket probably already closed: ", "channel closed");
        return false;
    }
    return true;
}

}  // namespace

extern "C" WsClient* websocket_connect(const char* url)
{
    wirehttp::EnsureInitialized();
    if (!url) {
        WIREHTTP_LOG(Level::Error, kApiTarget, "Attempted to connect a null URL");
        return websocket_create_invalid("URL is null");
    }
    std::string_view const text(url);
    if (auto const fault = wirehttp::CheckUtf8(text)) {
        WIREHTTP_LOG(Level::Error, kApiTarget, "Attempted to connect URL with invalid UTF-8: ", fault->Display());
        return websocket_create_invalid("URL is not valid UTF-8: " + fault->Display());
    }
    auto const parsed = boost::urls::parse_uri_reference(text);
    if (!parsed) {
        WIREHTTP_LOG(Level::Error, kApiTarget, "Attempted to connect to invalid URL: ", parsed.error().message());
        return websocket_create_invalid("URL is not valid '" + std::string(wiresocket::UrlWithoutQuery(text)) +
                                        "': " + parsed.error().message());
    }
    uint32_t const id = wiresocket::NEXT_CLIENT_ID.fetch_add(1);
    auto channel = std::make_shared<Channel>(id, std::string(text));
    channel->lastPoll.store(wiresocket::now_ms(), std::memory_order_release);
    auto* client = new WsClient;
    client->valid = true;
    client->channel = channel;
    wiresocket::driver::start(channel);
    WIREHTTP_LOG(Level::Info, kApiTarget, channel->Name(), " Created");
    return client;
}

extern "C" void websocket_send_text(WsClient* client, const char* text)
{
    if (!client) {
        WIREHTTP_LOG(Level::Error, kApiTarget, "Attempted to send Text through null WsClient");
        return;
    }
    if (!client->valid) {
        WIREHTTP_LOG(Level::Warn, kApiTarget, "Ignoring websocket_send_text on invalid web socket");
        return;
    }
    std::string const name = client->channel->Name();
    if (!text) {
        WIREHTTP_LOG(Level::Error, kApiTarget, name, " Attempted to send null Text");
        return;
    }
    std::string_view const view(text);
    if (auto const fault = wirehttp::CheckUtf8(view)) {
        WIREHTTP_LOG(Level::Error, kApiTarget, name, " Attempted to send invalid UTF-8 Text: ", fault->Display());
        return;
    }
    if (view.empty()) {
        WIREHTTP_LOG(Level::Error, kApiTarget, name, " Attempted to send zero-sized Text");
        return;
    }
    enqueue(client, {WsSenderMessage::Kind::Text, std::string(view), {}}, "Text message");
}

extern "C" void websocket_send_binary(WsClient* client, const uint8_t* data, size_t length)
{
    if (!client) {
        WIREHTTP_LOG(Level::Error, kApiTarget, "Attempted to send Binary through null WsClient");
        return;
    }
    if (!data) {
        WIREHTTP_LOG(Level::Error, kApiTarget, "Attempted to send null Binary");
        return;
    }
    if (length == 0) {
        WIREHTTP_LOG(Level::Error, kApiTarget, "Attempted to send zero-sized Binary");
        return;
    }
    if (!client->valid) {
        WIREHTTP_LOG(Level::Warn, kApiTarget, "Ignoring websocket_send_binary on invalid web socket");
        return;
    }
    enqueue(client, {WsSenderMessage::Kind::Binary, {}, std::vector<uint8_t>(data, data + length)}, "Binary message");
}

extern "C" void websocket_flush(WsClient* client)
{
    if (!client) {
        WIREHTTP_LOG(Level::Error, kApiTarget, "Attempted to flush null WsClient");
        return;
    }
    if (!client->valid) {
        WIREHTTP_LOG(Level::Warn, kApiTarget, "Ignoring websocket_flush on invalid web socket");
        return;
    }
    enqueue(client, {WsSenderMessage::Kind::Flush, {}, {}}, "Flush");
}

extern "C" void websocket_close(WsClient* client)
{
    if (!client) {
        WIREHTTP_LOG(Level::Error, kApiTarget, "Attempted to close null WsClient");
        return;
    }
    if (!client->valid) {
        WIREHTTP_LOG(Level::Warn, kApiTarget, "Ignoring websocket_close on invalid web socket");
        return;
    }
    enqueue(client, {WsSenderMessage::Kind::Close, {}, {}}, "Close");
}

extern "C" WsEvent* websocket_poll(WsClient* client)
{
    if (!client) {
        WIREHTTP_LOG(Level::Error, kApiTarget, "Attempted to poll null WsClient");
        return nullptr;
    }
    if (!client->valid) {
        std::string message = std::move(client->message);
        client->message.clear();
        return message.empty() ? create_ws_event(0, nullptr, 0, false) : create_ws_text_event_with(3, message);
    }
    Channel& channel = *client->channel;
    channel.lastPoll.store(wiresocket::now_ms(), std::memory_order_release);
    WsReceiverMessage* report = nullptr;
    if (!channel.reports.pop(report)) {
        if (channel.driverGone.load() && !channel.reports.pop(report)) {
            WIREHTTP_LOG(Level::Warn, kApiTarget, channel.Name(), " Polling disconnected websocket");
            return create_ws_event(0, nullptr, 0, false);
        }
        if (!report)
            return create_ws_event(0, nullptr, 0, false);
    }
    std::unique_ptr<WsReceiverMessage> const taken(report);
    --channel.reportCount;
    if (taken->kind == WsReceiverMessage::Kind::Text || taken->kind == WsReceiverMessage::Kind::Binary)
        channel.reportBytes -= taken->text.size() + taken->bytes.size();
    switch (taken->kind) {
    case WsReceiverMessage::Kind::Open:
        return create_ws_event(1, nullptr, 0, false);
    case WsReceiverMessage::Kind::Closed:
        return create_ws_event(2, nullptr, 0, false);
    case WsReceiverMessage::Kind::Error:
        return create_ws_text_event_with(3, taken->text);
    case WsReceiverMessage::Kind::Text:
        return create_ws_text_event_with(4, taken->text);
    case WsReceiverMessage::Kind::Binary:
        return create_ws_event(4, taken->bytes.data(), taken->bytes.size(), false);
    }
    return create_ws_event(0, nullptr, 0, false);
}

extern "C" size_t websocket_poll_len(WsClient* client)
{
    if (!client) {
        WIREHTTP_LOG(Level::Error, kApiTarget, "Attempted to poll length of null WsClient");
        return 0;
    }
    if (!client->valid)
        return client->message.empty() ? 0 : 1;
    return client->channel->reportCount.load();
}

extern "C" void websocket_free_event(WsEvent* event)
{
    if (!event) {
        WIREHTTP_LOG(Level::Error, kApiTarget, "Attempted to free null WsEvent");
        return;
    }
    delete[] event->payload_start;
    delete event;
}

extern "C" void websocket_free(WsClient* client)
{
    if (!client) {
        WIREHTTP_LOG(Level::Error, kApiTarget, "Attempted to free null WsClient");
        return;
    }
    if (client->valid) {
        Channel& channel = *client->channel;
        WIREHTTP_LOG(Level::Info, kApiTarget, channel.Name(), " Dropped");
        channel.appGone = true;
        std::shared_ptr<Channel> const shared = client->channel;
        boost::asio::post(wirehttp::GetNetworkThread().Context(), [shared] { shared->Wake(); });
    }
    delete client;
}
