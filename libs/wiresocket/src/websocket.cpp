/*
 * Implements the C interface of the websocket client and the coroutine that connects it.
 * websocket_connect checks the URL, makes a Channel shared by the handle and the network thread,
 * and starts drive there; connecting goes on after it returns. Sends are encoded on the caller's
 * thread and queued as commands, while reports come back through the channel and leave one per
 * websocket_poll as events the caller frees. The driver pushes its last report before it sets
 * driverGone, and polling relies on that order. A URL that is refused still gives a handle, whose
 * single error is read by polling.
 */
#include "websocket.h"

#include "frame_codec.h"
#include "logging.h"
#include "runtime.h"
#include "tcp_connector.h"
#include "tls_client.h"
#include "utf8.h"
#include "websocket_driver.h"
#include "wirehttp.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/url/parse.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wiresocket {

namespace {

constexpr uint64_t kFallbackNow = 1744726997000ull;

using wirehttp::log::Level;

// Shared by all calling threads; the atomic increment gives concurrent connects different ids.
std::atomic<uint32_t> NEXT_CLIENT_ID{1};

}  // namespace

uint64_t now_ms()
{
    auto const since = std::chrono::system_clock::now().time_since_epoch();
    // Tested before the conversion, which rounds towards zero: half a millisecond before the epoch
    // would otherwise come out as 0 and not as the fallback.
    if (since.count() < 0)
        return kFallbackNow;
    auto const millis = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return millis < 0 ? kFallbackNow : uint64_t(millis);
}

// Keeps an event's text on one line: the blank line and heading that WithCauses adds arrive as
// "||Caused by:".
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
        // A lone cause is indented without a number. Two or more are numbered from 0 in a field of
        // five, as in "    0: first" and "    1: second".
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

namespace driver {

void emit_error(Channel& channel, const std::string& message)
{
    // The log gets the message with its line breaks, and only the report gets the flattened text.
    WIREHTTP_LOG(Level::Warn, kWsTarget, "error: ", message);
    channel.PushReport({WsReceiverMessage::Kind::Error, ErrorEventText(message), {}});
}

// The websocket module's HTTP client: the connector with nodelay on and the transport's TLS
// defaults, with HTTP/1.1 only in ALPN (an upgrade cannot run over HTTP/2).
struct WsHttpClient {
    // The TLS context may be null here; drive refuses wss and https then, while plain connections
    // still work.
    WsHttpClient() : config(wirehttp::create_connector(true)), tls(wirehttp::MakeClientTlsContext()) {}
    wirehttp::ConnectorConfig config;
    std::unique_ptr<boost::asio::ssl::context> tls;
};

WsHttpClient& HTTP_CLIENT()
{
    // Made on first use and never deleted, so a driver still running while the process exits does
    // not find it destroyed.
    static WsHttpClient* client = new WsHttpClient;
    return *client;
}

// Runs one connection from URL to last report. The outcome is gathered in two optionals: a value
// in failed ends it with an Error alone, while otherwise an Error for ended, if set, is followed
// by Closed. Neither branch returns early, so all outcomes share the reporting at the end.
boost::asio::awaitable<void> drive(std::shared_ptr<Channel> channel)
{
    using Stage = wirehttp::SendRequestError::Stage;
    auto const executor = co_await boost::asio::this_coro::executor;
    // Bound to the executor the driver runs on, which is known only once the coroutine has
    // started.
    channel->wake = std::make_unique<wirehttp::Notice>(executor);
    WsHttpClient& client = HTTP_CLIENT();
    // One point in time for connecting and for the relay call after it: if the settings allow 10 s
    // and connecting takes 4 s, the relay is left 6 s.
    auto const deadline = std::chrono::steady_clock::now() + wirehttp::GetSettings().websocketRequestTimeout;
    std::optional<HandshakeFailure> failed;
    std::optional<Failure> ended;

    // The parsed URL is a view into the channel's string; the coroutine's shared pointer keeps
    // that alive across its suspensions. This grammar also accepts relative references such as
    // "/chat", hence the separate tests for scheme and host.
    auto const url = boost::urls::parse_uri_reference(channel->url);
    std::string const scheme = url ? wirehttp::AsciiLower(url->scheme()) : std::string();
    // An IPv6 host comes without its brackets, "::1" for "[::1]", which suits connecting and the
    // certificate check; shownHost puts them back for the Host header.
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
        // Path and query stay percent-encoded as the URL has them, and a fragment is left out:
        // "/chat?x=1#top" requests "/chat?x=1". An empty path becomes "/", since a request line
        // needs a target.
        std::string target(url->encoded_path());
        if (target.empty())
            target = "/";
        if (url->has_query())
            target += "?" + std::string(url->encoded_query());
        auto const remaining =
            std::chrono::duration_cast<wirehttp::Millis>(deadline - std::chrono::steady_clock::now());
        wirehttp::ConnectRequest request{std::string(UrlWithoutQuery(channel->url)), host, port, {}};
        // Connecting gets the shorter of its own timeout and what is left to the deadline, so a
        // long connect timeout cannot outlast the whole request.
        wirehttp::ConnectResult connected = co_await client.config.connector.Connect(
            std::move(request), std::min(client.config.connectTimeout, remaining));
        if (!connected.stream) {
            std::optional<wirehttp::IoError> io;
            // Only the IO variant is read for an IoError; other connect errors are classified by
            // the stage alone.
            if (connected.error.variant == wirehttp::ConnectError::Variant::IO)
                io = connected.error.io;
            failed = HandshakeFailure{{},
                                      wirehttp::send_request_error_kind({Stage::Connect, io, {}}),
                                      "error trying to connect: " + connected.error.Display()};
        } else if (!secure) {
            // The relay gets failed by reference beside its return value. Anything it stores there
            // takes precedence below, and the returned value is then not reported.
            ended = co_await RelayPlain(channel, std::move(*connected.stream), hostHeader, target, deadline, failed);
        } else {
            ended = co_await RelayTls(channel, std::move(*connected.stream), *client.tls, host, hostHeader, target,
                                      deadline, client.config.tlsHandshakeTimeout, failed);
        }
    }
    std::string const shown(UrlWithoutQuery(channel->url));
    if (failed) {
        // A bracketed marker gives the HTTP status if there was one, as in "[[[HTTP:403]]]", and
        // otherwise the name of the error kind. The URL beside it is shown without its query.
        std::string const marker = failed->status ? "HTTP:" + std::to_string(*failed->status)
                                                  : std::string(wirehttp::ConnectionErrorKindName(failed->kind));
        emit_error(*channel, channel->Name() + " [[[" + marker + "]]] '" + shown + "': " + failed->error);
        // Set after the report is pushed. The other way round, a poll could see the driver gone
        // with an empty queue and miss the error.
        channel->driverGone = true;
        co_return;
    }
    if (ended)
        emit_error(*channel,
                   channel->Name() + " closing connection on error: " + WithCauses(ended->label, ended->causes));
    // Comes after any Error, so a caller who polls in order learns the cause before the close.
    channel->PushReport({WsReceiverMessage::Kind::Closed, {}, {}});
    channel->driverGone = true;
}

// The driver runs detached on the network thread; a thread that no longer takes tasks
// leaves the handle without one, and its polls report nothing.
void start(const std::shared_ptr<Channel>& channel)
{
    wirehttp::GetNetworkThread().Spawn([channel]() -> boost::asio::awaitable<void> {
        auto const executor = co_await boost::asio::this_coro::executor;
        // The connection runs as a coroutine of its own, so the task given to Spawn ends at once.
        // The driver holds the channel by shared pointer and may outlive the handle.
        boost::asio::co_spawn(executor, drive(channel), boost::asio::detached);
    });
}

}  // namespace driver

}  // namespace wiresocket

using wirehttp::log::Level;
using wiresocket::driver::Channel;
using wiresocket::driver::WsReceiverMessage;
using wiresocket::driver::WsSenderMessage;

// Either valid with a channel, or invalid with a null channel and perhaps a message. The functions
// below test valid before they touch the channel, and a new one must do the same.
struct WsClient {
    bool valid = false;
    std::shared_ptr<Channel> channel;
    // The invalid form's message, emptied by the poll that takes it.
    std::string message;
};

namespace {

constexpr const char* kApiTarget = "wiresocket::websocket";

// An event and the payload it owns. A message's bytes move in from the report the network
// thread made: a megabyte packet is handed over, not copied into fresh memory on the caller's
// frame.
struct OwnedWsEvent : WsEvent {
    wiresocket::Bytes bytes;
    // Its NUL ends a text payload.
    std::string text;
    // An empty message's payload: never null for a message or an error.
    uint8_t none = 0;
};

// The pointers may lead into the event itself, to its spare byte or to a short string's inner
// buffer, so an event must not be moved or copied after this call.
void set_payload(OwnedWsEvent& event, uint8_t* payload, size_t size, size_t capacity)
{
    event.msg = payload;
    event.msg_len = size;
    event.payload_capacity = capacity;
    event.payload_start = payload;
    event.payload_length = capacity;
}

WsEvent* create_ws_event(int32_t type)
{
    auto* event = new OwnedWsEvent{};
    event->event_type = type;
    return event;
}

WsEvent* create_ws_bytes_event(int32_t type, wiresocket::Bytes bytes)
{
    auto* event = new OwnedWsEvent{};
    event->event_type = type;
    event->bytes = std::move(bytes);
    // An empty vector may have a null data pointer, so the event's own spare byte stands in, with
    // a capacity of 1 and a length of 0.
    if (event->bytes.empty())
        set_payload(*event, &event->none, 0, 1);
    else
        set_payload(*event, event->bytes.data(), event->bytes.size(), event->bytes.capacity());
    return event;
}

WsEvent* create_ws_text_event_with(int32_t type, std::string text)
{
    auto* event = new OwnedWsEvent{};
    event->event_type = type;
    event->text = std::move(text);
    // The address is taken after the move, since moving a short string changes where its
    // characters lie. The capacity counts the NUL and the length does not: "abc" has 4 and 3.
    set_payload(*event, reinterpret_cast<uint8_t*>(event->text.data()), event->text.size(), event->text.size() + 1);
    return event;
}

// The flag stays false and no channel is made, so no driver runs for this handle; it still has to
// be given to websocket_free.
WsClient* websocket_create_invalid(std::string message)
{
    auto* client = new WsClient;
    client->message = std::move(message);
    return client;
}

// The send functions ignore the result, so a caller learns of a refused command from the log
// alone.
bool enqueue(WsClient* client, WsSenderMessage command, const char* what)
{
    Channel& channel = *client->channel;
    if (!channel.PushCommand(std::move(command), wirehttp::GetNetworkThread(), client->channel)) {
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
    // Parsed only to refuse bad syntax at once; drive parses the text again. A URL with a wrong
    // scheme or no host passes here and fails later as an Error event.
    auto const parsed = boost::urls::parse_uri_reference(text);
    if (!parsed) {
        WIREHTTP_LOG(Level::Error, kApiTarget, "Attempted to connect to invalid URL: ", parsed.error().message());
        return websocket_create_invalid("URL is not valid '" + std::string(wiresocket::UrlWithoutQuery(text)) +
                                        "': " + parsed.error().message());
    }
    uint32_t const id = wiresocket::NEXT_CLIENT_ID.fetch_add(1);
    auto channel = std::make_shared<Channel>(id, std::string(text));
    // Connecting counts as a first poll. The time is stored before start, so the network thread
    // does not find the channel without one.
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
    // The text ends at its first NUL, so text holding a NUL cannot be sent whole through this
    // function; websocket_send_binary takes a length.
    std::string_view const view(text);
    if (auto const fault = wirehttp::CheckUtf8(view)) {
        WIREHTTP_LOG(Level::Error, kApiTarget, name, " Attempted to send invalid UTF-8 Text: ", fault->Display());
        return;
    }
    if (view.empty()) {
        WIREHTTP_LOG(Level::Error, kApiTarget, name, " Attempted to send zero-sized Text");
        return;
    }
    wiresocket::Bytes frame;
    // Encoding copies the text into the frame, so the caller may free it as soon as this function
    // returns.
    wiresocket::EncodeClientFrame(frame, wiresocket::Opcode::Text, reinterpret_cast<const uint8_t*>(view.data()),
                                  view.size());
    enqueue(client, {WsSenderMessage::Kind::Text, std::move(frame)}, "Text message");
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
    // Masked from the caller's bytes into the frame the driver writes: no copy of them
    // besides.
    wiresocket::Bytes frame;
    wiresocket::EncodeClientFrame(frame, wiresocket::Opcode::Binary, data, length);
    enqueue(client, {WsSenderMessage::Kind::Binary, std::move(frame)}, "Binary message");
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
    enqueue(client, {WsSenderMessage::Kind::Flush, {}}, "Flush");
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
    // Only asks for the close: the handle stays usable for polling the remaining reports and must
    // still be freed.
    enqueue(client, {WsSenderMessage::Kind::Close, {}}, "Close");
}

// Returns at most one report per call and does not wait. The event types are 0 for nothing, 1
// open, 2 closed, 3 error and 4 message; null comes back only for a null client. Each event
// belongs to the caller, the empty ones too, and goes to websocket_free_event.
extern "C" WsEvent* websocket_poll(WsClient* client)
{
    if (!client) {
        WIREHTTP_LOG(Level::Error, kApiTarget, "Attempted to poll null WsClient");
        return nullptr;
    }
    if (!client->valid) {
        // Taken out so that the error is given once; later polls of this handle return type 0.
        std::string message = std::move(client->message);
        client->message.clear();
        return message.empty() ? create_ws_event(0) : create_ws_text_event_with(3, std::move(message));
    }
    Channel& channel = *client->channel;
    channel.lastPoll.store(wiresocket::now_ms(), std::memory_order_release);
    WsReceiverMessage* report = nullptr;
    if (!channel.reports.pop(report)) {
        // The second pop closes a gap: the driver may push its last report and set driverGone
        // between the failed pop and this load. Having seen the flag, no later report can come, so
        // a second empty result is final.
        if (channel.driverGone.load() && !channel.reports.pop(report)) {
            WIREHTTP_LOG(Level::Warn, kApiTarget, channel.Name(), " Polling disconnected websocket");
            return create_ws_event(0);
        }
        // Still null while the driver runs and has nothing to report; a report found by the second
        // pop goes on below.
        if (!report)
            return create_ws_event(0);
    }
    // The queue hands over a raw pointer, which is owned from here so that each return below frees
    // it.
    std::unique_ptr<WsReceiverMessage> const taken(report);
    --channel.reportCount;
    // Counted before the moves below empty the strings: a text of 5 bytes takes 5 off. Errors and
    // state changes are not subtracted, as they must not be in the byte total.
    if (taken->kind == WsReceiverMessage::Kind::Text || taken->kind == WsReceiverMessage::Kind::Binary)
        channel.reportBytes -= taken->text.size() + taken->bytes.size();
    switch (taken->kind) {
    case WsReceiverMessage::Kind::Open:
        return create_ws_event(1);
    case WsReceiverMessage::Kind::Closed:
        return create_ws_event(2);
    case WsReceiverMessage::Kind::Error:
        return create_ws_text_event_with(3, std::move(taken->text));
    case WsReceiverMessage::Kind::Text:
        return create_ws_text_event_with(4, std::move(taken->text));
    // Binary shares type 4 with text, so the type does not tell the two apart.
    case WsReceiverMessage::Kind::Binary:
        return create_ws_bytes_event(4, std::move(taken->bytes));
    }
    return create_ws_event(0);
}

extern "C" size_t websocket_poll_len(WsClient* client)
{
    if (!client) {
        WIREHTTP_LOG(Level::Error, kApiTarget, "Attempted to poll length of null WsClient");
        return 0;
    }
    // An invalid handle counts its undelivered message as one report, so a caller that polls only
    // on a length above zero still gets the error.
    if (!client->valid)
        return client->message.empty() ? 0 : 1;
    return client->channel->reportCount.load();
}

extern "C" int websocket_is_closed(WsClient* client)
{
    if (!client) {
        WIREHTTP_LOG(Level::Error, kApiTarget, "Attempted to ask whether a null WsClient is closed");
        return 1;
    }
    if (!client->valid)
        return 1;
    // Can be 1 while reports are still queued, since the flag says that the driver has finished;
    // polling on gives the remaining ones.
    return client->channel->driverGone.load() ? 1 : 0;
}

extern "C" void websocket_free_event(WsEvent* event)
{
    if (!event) {
        WIREHTTP_LOG(Level::Error, kApiTarget, "Attempted to free null WsEvent");
        return;
    }
    // Events are created as OwnedWsEvent, and deleting through that type releases the bytes and
    // text as well. The payload pointer is invalid afterwards.
    delete static_cast<OwnedWsEvent*>(event);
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
        // Set before the wake is posted, so that the driver finds it set when it is woken.
        channel.appGone = true;
        std::shared_ptr<Channel> const shared = client->channel;
        // The wake runs on the network thread, where drive creates the notice. The handler holds
        // its own share of the channel, as the handle is deleted below and may be gone by then.
        boost::asio::post(wirehttp::GetNetworkThread().Executor(), [shared] { shared->Wake(); });
    }
    // Events already polled own their payloads and stay usable after this.
    delete client;
}
