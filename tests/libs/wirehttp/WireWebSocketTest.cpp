// Websocket connections through the C interface: unusable URLs and misuse, and connections to
// a raw-frame server on loopback that answers the handshake as each test says: messages in
// order, batching until a flush, pings, the caller's close and release, refusals, oversized
// frames, and the warning for a caller that stopped polling.
#include "WireTestNet.h"
#include "WireWsServer.h"

#include "wirehttp.h"

#include <boost/asio/ip/tcp.hpp>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace wiretest;

// A polled event copied by value, so nothing points into the library's memory after take(). The
// types the tests meet are 0 for nothing waiting, 1 opened, 2 closed, 3 error and 4 message; -1 is
// this file's own mark for a null event.
struct Event {
    int type = 0;
    std::string text;
};

// Polls once without waiting and frees the event after copying it. It counts as a poll of the
// handle, which matters to the tests that watch for a caller gone silent.
Event take(WsClient* client)
{
    WsEvent* const event = websocket_poll(client);
    Event out;
    if (!event)
        return {-1, ""};
    out.type = event->event_type;
    // Events without a payload leave the text empty. The length is passed on because a binary
    // message may contain zero bytes.
    if (event->msg)
        out.text.assign(reinterpret_cast<const char*>(event->msg), event->msg_len);
    websocket_free_event(event);
    return out;
}

// Polls until an event other than kind 0 comes, within the limit; kind 0 when none came.
Event next(WsClient* client, Millis limit = 5000ms)
{
    // The handle is polled at least once, whatever the limit, and about every 2 ms after that. A
    // null event counts as other than kind 0 and is returned at once.
    auto const end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        Event const event = take(client);
        if (event.type != 0 || std::chrono::steady_clock::now() > end)
            return event;
        std::this_thread::sleep_for(2ms);
    }
}

// Gives each test a server, fresh settings and an empty log queue. The settings are declared first
// and so destroyed last, after the server has gone.
class WireWebSocket : public ::testing::Test {
protected:
    void SetUp() override
    {
        wirehttp::EnsureInitialized();
        // Lines left by an earlier test would otherwise turn up in this test's LogWatch and spoil
        // its exact counts.
        DrainLog();
    }

    // A connection through the server's handshake, opened.
    WsClient* open(const std::string& path = "/")
    {
        // Connecting does not wait for the handshake, so this one thread can play both sides:
        // accept, read the request, answer it, then poll for the opened event. The checks are
        // EXPECT because ASSERT cannot be used in a function that returns a value.
        WsClient* const client = websocket_connect(server.Url(path).c_str());
        EXPECT_TRUE(server.Accept());
        std::string const request = server.ReadRequest();
        EXPECT_NE(request.find("Upgrade: websocket\r\n"), std::string::npos) << request;
        server.AnswerUpgrade();
        EXPECT_EQ(next(client).type, 1);
        return client;
    }

    // The connection's name as the log writes it. In "...websocket] WS7 Created" the search for "]
    // WS" plus 2 lands on the W, and the cut at the next space gives "WS7". The watch must have
    // begun before the connection was made; otherwise the result is empty.
    static std::string name(const std::vector<LogWatch::Line>& lines)
    {
        auto const created = Matching(lines, " Created");
        if (created.empty())
            return "";
        std::string const& text = created.front().text;
        size_t const at = text.find("] WS") + 2;
        return text.substr(at, text.find(' ', at) - at);
    }

    // All the lines in one string, to print beside a failed check.
    static std::string text(const std::vector<LogWatch::Line>& lines)
    {
        std::string all;
        for (const LogWatch::Line& line : lines)
            all += line.text + "\n";
        return all;
    }

    SettingsScope settings;
    WsServer server;
};

// A URL that cannot be parsed still yields a handle to poll and free, so a caller has one way to
// learn of errors. The error is there from the start, no closed event follows, and the handle
// never takes an id.
TEST_F(WireWebSocket, AnUnusableUrlGivesAHandleWhoseFirstEventIsTheError)
{
    // message is what the event's text must begin with; logged is what follows the tag in the log
    // line.
    struct Case {
        const char* url;
        std::string message;
        std::string logged;
    };
    const Case cases[] = {
        {"ws://host/with space?token=secret",
         "URL is not valid 'ws://host/with space': ", "Attempted to connect to invalid URL: "},
        {"ws://host/\xFF\xFE", "URL is not valid UTF-8: invalid utf-8 sequence of 1 bytes from index 10",
         "Attempted to connect URL with invalid UTF-8: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        LogWatch watch;
        WsClient* const client = websocket_connect(c.url);
        ASSERT_NE(client, nullptr);
        // Queued by the connect call itself, so no waiting is needed before the first poll.
        EXPECT_EQ(websocket_poll_len(client), 1u);
        Event const first = take(client);
        EXPECT_EQ(first.type, 3);
        // rfind with position 0 can match only at the start, which makes this a test for a prefix.
        // The same form is used further down.
        EXPECT_EQ(first.text.rfind(c.message, 0), 0u) << first.text;
        EXPECT_EQ(first.text.find("secret"), std::string::npos);
        EXPECT_EQ(websocket_poll_len(client), 0u);
        EXPECT_EQ(take(client).type, 0);
        // Everything else on it is ignored with a warning.
        websocket_send_text(client, "x");
        uint8_t const byte = 1;
        websocket_send_binary(client, &byte, 1);
        websocket_flush(client);
        websocket_close(client);
        websocket_free(client);
        std::vector<LogWatch::Line> const lines = watch.Stop();
        EXPECT_EQ(Matching(lines, "[ERROR wiresocket::websocket] " + c.logged).size(), 1u) << text(lines);
        for (const char* ignored :
             {"websocket_send_text", "websocket_send_binary", "websocket_flush", "websocket_close"})
            EXPECT_EQ(Matching(lines, std::string("[WARN wiresocket::websocket] Ignoring ") + ignored +
                                          " on invalid web socket")
                          .size(),
                      1u)
                << text(lines);
        EXPECT_TRUE(Matching(lines, " Created").empty()) << "an invalid handle took an id";
    }
}

// Each wrong call must log its own error exactly once, do nothing else, and leave the good
// connection usable.
TEST_F(WireWebSocket, MisuseIsLoggedAndQueuesNothing)
{
    LogWatch watch;
    WsClient* const client = open();
    websocket_send_text(nullptr, "x");
    websocket_send_binary(nullptr, reinterpret_cast<const uint8_t*>("x"), 1);
    // A null pointer with a length and a valid pointer with length 0 are told apart, each with its
    // own error.
    websocket_send_binary(client, nullptr, 4);
    websocket_send_binary(client, reinterpret_cast<const uint8_t*>("x"), 0);
    websocket_send_text(client, "");
    // 0xC3 opens a two-byte sequence that the string never finishes. It follows the four bytes of
    // "bad ", hence index 4 in the expected error.
    websocket_send_text(client, "bad \xC3");
    websocket_flush(nullptr);
    websocket_close(nullptr);
    EXPECT_EQ(websocket_poll(nullptr), nullptr);
    EXPECT_EQ(websocket_poll_len(nullptr), 0u);
    websocket_free_event(nullptr);
    websocket_free(nullptr);
    // Sends wait for a flush, so without this one an empty wire would prove nothing about the
    // refused sends.
    websocket_flush(client);
    EXPECT_EQ(server.Pending(300ms), 0u) << "a refused send reached the wire";
    websocket_free(client);
    EXPECT_TRUE(server.PeerClosed());
    // The connection ends on the network thread; the pause lets its last lines reach the log
    // before the watch stops.
    std::this_thread::sleep_for(100ms);
    std::vector<LogWatch::Line> const lines = watch.Stop();
    std::string const ws = name(lines);
    // Only the two text errors name the connection. The checks on null handles have none to name,
    // and the errors for a bad binary buffer are logged without it.
    const std::string errors[] = {
        "Attempted to send Text through null WsClient",
        "Attempted to send Binary through null WsClient",
        "Attempted to send null Binary",
        "Attempted to send zero-sized Binary",
        ws + " Attempted to send zero-sized Text",
        ws + " Attempted to send invalid UTF-8 Text: incomplete utf-8 byte sequence from index 4",
        "Attempted to flush null WsClient",
        "Attempted to close null WsClient",
        "Attempted to poll null WsClient",
        "Attempted to poll length of null WsClient",
        "Attempted to free null WsEvent",
        "Attempted to free null WsClient",
    };
    for (const std::string& error : errors)
        EXPECT_EQ(Matching(lines, "[ERROR wiresocket::websocket] " + error).size(), 1u) << error << "\n" << text(lines);
    EXPECT_EQ(Matching(lines, "[INFO wiresocket::websocket] " + ws + " Dropped").size(), 1u) << text(lines);
    EXPECT_EQ(Matching(lines, "[WARN wiresocket::websocket] " + ws + " closing connection: from_app closed").size(), 1u)
        << text(lines);
}

TEST_F(WireWebSocket, MessagesArriveInOrderAndTextIsDecodedLossily)
{
    WsClient* const client = open();
    // The first argument is the frame's opcode: 0x1 is text, 0x2 binary and 0xA a pong.
    server.SendFrame(0x1, {'h', 'e', 'l', 'l', 'o'});
    server.SendFrame(0x2, {0, 1, 2, 0xFF});
    // 0xFF never occurs in UTF-8. It arrives as the replacement character U+FFFD, whose three
    // bytes are EF BF BD, and the letters around it survive.
    server.SendFrame(0x1, {'a', 0xFF, 'b'});
    // Pongs are not reported.
    server.SendFrame(0xA, {'p'});
    server.SendFrame(0x1, {'e', 'n', 'd'});
    // Five frames were sent but four events are awaited, because the pong yields none. The last
    // text proves that it was passed over and did not merely come late.
    std::vector<Event> events;
    for (int i = 0; i < 4; ++i)
        events.push_back(next(client));
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, 4);
    EXPECT_EQ(events[0].text, "hello");
    // The length is given because the payload starts with a zero byte, at which a plain C string
    // would end.
    EXPECT_EQ(events[1].text, std::string("\0\1\2\xFF", 4));
    // The literal is split because a "b" straight after \xBD would be read as another hex digit.
    EXPECT_EQ(events[2].text,
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(events[3].text, "end");
    // A text payload carries its terminator past its length.
    server.SendFrame(0x1, {'z'});
    // Polled by hand, since take() copies only msg_len bytes and frees the event, while the byte
    // after them is what is checked here. The loop waits up to about 5 s.
    WsEvent* const event = [&] {
        for (int i = 0; i < 2500; ++i) {
            WsEvent* const polled = websocket_poll(client);
            if (polled->event_type != 0)
                return polled;
            websocket_free_event(polled);
            std::this_thread::sleep_for(2ms);
        }
        return websocket_poll(client);
    }();
    ASSERT_EQ(event->event_type, 4);
    ASSERT_EQ(event->msg_len, 1u);
    EXPECT_EQ(event->msg[1], 0);
    websocket_free_event(event);
    // The server's end of the stream closes the connection.
    server.CloseConnection();
    EXPECT_EQ(next(client).type, 2);
    // Started only after the closed event has been taken, so the polls made while waiting for it
    // are not in the counts below.
    LogWatch watch;
    EXPECT_EQ(take(client).type, 0);
    // Use after the end: each call is refused with a warning.
    websocket_send_text(client, "late");
    uint8_t const byte = 1;
    websocket_send_binary(client, &byte, 1);
    websocket_flush(client);
    websocket_close(client);
    std::vector<LogWatch::Line> const lines = watch.Stop();
    EXPECT_EQ(Matching(lines, " Polling disconnected websocket").size(), 1u) << text(lines);
    for (const char* what : {"Text message", "Binary message", "Flush", "Close"})
        EXPECT_EQ(Matching(lines, std::string(" Failed to enqueue ") + what +
                                      ", websocket probably already closed: channel closed")
                      .size(),
                  1u)
            << what << "\n"
            << text(lines);
    // One warning for the poll and four for the refused calls, with nothing else logged as a
    // warning for a connection.
    EXPECT_EQ(Matching(lines, "[WARN wiresocket::websocket] WS").size(), 5u) << text(lines);
    EXPECT_EQ(take(client).type, 0);
    websocket_free(client);
}

// Follows one connection through three ways for waiting sends to go out: a flush, a ping from the
// server, and the caller's close. In each the order of the calls is the order on the wire.
TEST_F(WireWebSocket, SendsWaitForAFlushAndPingsAreAnsweredAfterThem)
{
    WsClient* const client = open();
    // Different fill bytes show which send a frame came from, so a swapped order would be noticed.
    std::vector<uint8_t> const a(100, 0xA1);
    std::vector<uint8_t> const b(100, 0xB2);
    websocket_send_binary(client, a.data(), a.size());
    websocket_send_binary(client, b.data(), b.size());
    EXPECT_EQ(server.Pending(300ms), 0u) << "sends went out without a flush";
    websocket_flush(client);
    for (const auto* payload : {&a, &b}) {
        auto const frame = server.ReadFrame();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->opcode, 0x2);
        // A client must mask its frames, and each send is one complete message.
        EXPECT_TRUE(frame->masked);
        EXPECT_TRUE(frame->fin);
        EXPECT_EQ(frame->payload, *payload);
    }
    // A ping takes what waits with it, then its pong.
    websocket_send_text(client, "queued");
    // The text has to be waiting in the connection before the ping comes; otherwise the pong could
    // go out ahead of it.
    std::this_thread::sleep_for(100ms);
    server.SendFrame(0x9, {'p', 'i', 'n', 'g'});
    auto const queued = server.ReadFrame();
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->opcode, 0x1);
    EXPECT_EQ(std::string(queued->payload.begin(), queued->payload.end()), "queued");
    auto const pong = server.ReadFrame();
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->opcode, 0xA);
    EXPECT_TRUE(pong->masked);
    EXPECT_EQ(std::string(pong->payload.begin(), pong->payload.end()), "ping");
    // Close: what waits goes first, then a close frame without a status; closed comes
    // without the server's answer.
    websocket_send_binary(client, a.data(), a.size());
    // No flush is called here: the close itself sends what waits.
    websocket_close(client);
    auto const last = server.ReadFrame();
    ASSERT_TRUE(last);
    EXPECT_EQ(last->opcode, 0x2);
    auto const close = server.ReadFrame();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->opcode, 0x8);
    EXPECT_TRUE(close->payload.empty());
    EXPECT_EQ(next(client).type, 2);
    EXPECT_TRUE(server.PeerClosed());
    websocket_free(client);
}

// Code beside the transport that shuts asio sockets down itself (as the fake game server
// does) puts its own copy of asio's shutdown in the program. Were the transport built with
// asio configured otherwise, its close would run that copy, made for another return type,
// and crash on the sanitizer build.
TEST_F(WireWebSocket, ACloseFromTheAppStillEndsTheSendingSideBesideOtherAsioCode)
{
    boost::asio::io_context context;
    boost::asio::ip::tcp::socket unconnected(context);
    unconnected.open(boost::asio::ip::tcp::v4());
    boost::system::error_code ec;
    // An error is the expected result. What matters is that this file now contains the call, next
    // to the transport's own close below.
    unconnected.shutdown(boost::asio::ip::tcp::socket::shutdown_send, ec);
    EXPECT_TRUE(ec) << "an unconnected socket has no sending side to end";

    WsClient* const client = open();
    websocket_close(client);
    auto const close = server.ReadFrame();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->opcode, 0x8);
    EXPECT_EQ(next(client).type, 2);
    EXPECT_TRUE(server.PeerClosed());
    websocket_free(client);
}

TEST_F(WireWebSocket, ABatchOfSendsIsWrittenOutOnceItHoldsEightKilobytes)
{
    WsClient* const client = open();
    // Frames of 106 bytes: the 78th brings the batch to 8,268 bytes, and the send after it
    // writes the batch out before taking its own frame.
    std::vector<uint8_t> const payload(100, 7);
    // A binary frame of 100 bytes takes 2 of header and 4 of mask besides. After 77 sends the
    // batch holds 8,162 bytes, still under 8,192, and the 78th takes it past.
    for (int i = 0; i < 78; ++i)
        websocket_send_binary(client, payload.data(), payload.size());
    EXPECT_EQ(server.Pending(300ms), 0u);
    websocket_send_binary(client, payload.data(), payload.size());
    // Only 78 of the 79 frames can be read; the last one has started a new batch.
    for (int i = 0; i < 78; ++i) {
        auto const frame = server.ReadFrame(2000ms);
        ASSERT_TRUE(frame) << "frame " << i;
        EXPECT_EQ(frame->payload, payload);
    }
    EXPECT_EQ(server.Pending(200ms), 0u) << "the last send went out without a flush";
    websocket_free(client);
}

// Unlike websocket_close, which sends what waits and then a close frame, freeing the handle just
// ends the connection.
TEST_F(WireWebSocket, ReleasingTheHandleSendsNothingThatWaits)
{
    LogWatch watch;
    WsClient* const client = open();
    uint8_t const bytes[] = {1, 2, 3};
    websocket_send_binary(client, bytes, sizeof bytes);
    websocket_free(client);
    EXPECT_TRUE(server.PeerClosed()) << "frames that waited for a flush were sent";
    std::this_thread::sleep_for(50ms);
    std::vector<LogWatch::Line> const lines = watch.Stop();
    // The release is logged in the same words as a close by the caller.
    EXPECT_EQ(Matching(lines, name(lines) + " closing connection: from_app closed").size(), 1u) << text(lines);
}

// The handle is freed after the request has gone out but before the answer. The handshake then
// succeeds with nobody left to take the opened event, and that is what ends the connection.
TEST_F(WireWebSocket, ReleasingDuringTheHandshakeEndsWithTheOpenNotRelayed)
{
    LogWatch watch;
    WsClient* const client = websocket_connect(server.Url().c_str());
    ASSERT_TRUE(server.Accept());
    ASSERT_FALSE(server.ReadRequest().empty());
    websocket_free(client);
    // Lets the release take effect first, so the answer finds the handle already gone.
    std::this_thread::sleep_for(50ms);
    server.AnswerUpgrade();
    EXPECT_TRUE(server.PeerClosed());
    std::this_thread::sleep_for(50ms);
    std::vector<LogWatch::Line> const lines = watch.Stop();
    // In the log the cause is set apart by real line breaks, where the event texts checked in
    // other tests have "|" in their place.
    EXPECT_EQ(Matching(lines, "[WARN wiresocket::websocket] error: " + name(lines) +
                                  " closing connection on error: Relaying Open to app\n\nCaused by:\n    ")
                  .size(),
              1u)
        << text(lines);
}

// A handshake that fails gives a single error event with a marker in triple brackets, and no
// closed event, because the connection never opened. The cases run from an HTTP refusal through a
// bad accept value to connections that never reach a server.
TEST_F(WireWebSocket, HandshakeFailuresCarryTheirMarkerAndNoClosed)
{
    // Answered 403, with a token in the query that no text may show.
    {
        LogWatch watch;
        WsClient* const client = websocket_connect(server.Url("/game?token=secret").c_str());
        ASSERT_TRUE(server.Accept());
        std::string const request = server.ReadRequest();
        // The server must get the full query, token included; only the texts shown to the caller
        // and the log leave it out.
        EXPECT_EQ(request.rfind("GET /game?token=secret HTTP/1.1\r\n", 0), 0u) << request;
        EXPECT_NE(request.find("Host: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n"), std::string::npos);
        EXPECT_NE(request.find("Sec-WebSocket-Version: 13\r\n"), std::string::npos);
        // The key is 16 bytes in base64, which makes 24 characters.
        EXPECT_EQ(server.Key().size(), 24u);
        server.AnswerStatus(403, "Forbidden");
        Event const error = next(client);
        EXPECT_EQ(error.type, 3);
        // Takes the id from the start of the error. In "WS12 [[[" the space is at 4, so two
        // characters from position 2 give "12".
        std::string const ws = "WS" + error.text.substr(2, error.text.find(' ') - 2);
        EXPECT_EQ(error.text.rfind(ws + " [[[HTTP:403]]] '" + server.Url("/game") + "': ", 0), 0u) << error.text;
        EXPECT_EQ(next(client, 300ms).type, 0) << "a closed event followed";
        websocket_free(client);
        std::vector<LogWatch::Line> const lines = watch.Stop();
        EXPECT_TRUE(Matching(lines, "secret").empty()) << text(lines);
        // Any number of these lines will do, as the wait above polled the ended connection many
        // times.
        EXPECT_FALSE(Matching(lines, ws + " Polling disconnected websocket").empty()) << text(lines);
    }
    // A wrong accept value.
    {
        WsClient* const client = websocket_connect(server.Url().c_str());
        ASSERT_TRUE(server.Accept());
        server.ReadRequest();
        // The upgrade itself is answered in full, so only the accept value can make the handshake
        // fail.
        server.AnswerUpgrade("AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
        Event const error = next(client);
        EXPECT_EQ(error.type, 3);
        EXPECT_NE(error.text.find(" [[[UnknownError]]] '"), std::string::npos) << error.text;
        websocket_free(client);
    }
    // Refused, and a URL the handshake cannot use.
    Listeners refusing({{"127.0.0.1", Listeners::Kind::Refusing}});
    // The port is bound without listening, so the connection is refused and no other process can
    // answer in its place.
    ASSERT_TRUE(refusing.Ok());
    struct Case {
        std::string url;
        std::string marker;
    };
    // Unlike the URLs of the first test, the last three are accepted by the connect call and fail
    // only in the handshake. Their error therefore comes in the form with a name, a marker and the
    // quoted URL.
    const Case cases[] = {
        {"ws://127.0.0.1:" + std::to_string(refusing.Port()) + "/", "[[[ServerError]]]"},
        {"ftp://127.0.0.1/", "[[[UnknownError]]]"},
        {"/no/scheme", "[[[UnknownError]]]"},
        {"ws:///no/host", "[[[UnknownError]]]"},
    };
    for (const Case& c : cases) {
        WsClient* const client = websocket_connect(c.url.c_str());
        Event const error = next(client);
        EXPECT_EQ(error.type, 3) << c.url;
        EXPECT_NE(error.text.find(" " + c.marker + " '" + c.url + "': "), std::string::npos) << error.text;
        EXPECT_EQ(next(client, 200ms).type, 0) << c.url;
        websocket_free(client);
    }
}

TEST_F(WireWebSocket, AHandshakeThatIsNeverAnsweredEndsAtItsLimit)
{
    // Set before the connect, so that the handshake runs under the short limit.
    settings->websocketRequestTimeout = 300ms;
    WsClient* const client = websocket_connect(server.Url().c_str());
    ASSERT_TRUE(server.Accept());
    ASSERT_FALSE(server.ReadRequest().empty());
    // The clock starts once the request has arrived, a little after the handshake began. The 2 s
    // allowed below leave wide room over the 300 ms limit.
    auto const start = std::chrono::steady_clock::now();
    Event const error = next(client);
    EXPECT_EQ(error.type, 3);
    EXPECT_NE(error.text.find(" [[[UnknownError]]] '" + server.Url() + "': the opening handshake timed out"),
              std::string::npos)
        << error.text;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
    EXPECT_TRUE(server.PeerClosed());
    websocket_free(client);
}

// An error on an open connection is followed by a closed event, in contrast to one during the
// handshake.
TEST_F(WireWebSocket, AnOversizedFrameEndsTheConnectionWithAReadError)
{
    WsClient* const client = open();
    // The header of a frame one byte above 16 MiB; its payload is never read.
    server.SendRaw({0x82, 127, 0, 0, 0, 0, 1, 0, 0, 1});
    Event const error = next(client);
    ASSERT_EQ(error.type, 3);
    std::string const ws = "WS" + error.text.substr(2, error.text.find(' ') - 2);
    // The cause is joined on with "|" where the log has line breaks.
    EXPECT_EQ(error.text.rfind(ws + " closing connection on error: Connection read error||Caused by:|    ", 0), 0u)
        << error.text;
    EXPECT_EQ(next(client).type, 2);
    websocket_free(client);

    // A masked frame from the server is refused the same way.
    WsClient* const second = open();
    // 0x81 is a final text frame, and the second 0x81 is the mask bit with length 1. Four bytes of
    // mask and one of payload follow.
    server.SendRaw({0x81, 0x81, 1, 2, 3, 4, 'x'});
    Event const masked = next(second);
    EXPECT_NE(masked.text.find("Connection read error||Caused by:|    masked frame from the server"), std::string::npos)
        << masked.text;
    EXPECT_EQ(next(second).type, 2);
    websocket_free(second);
}

// The payload of a close frame: the code in two bytes, high byte first, then the reason. 1000
// becomes 03 E8. A negative code leaves the two bytes out.
std::vector<uint8_t> closePayload(int code, const std::string& reason = "")
{
    std::vector<uint8_t> out;
    if (code >= 0)
        out = {uint8_t(code >> 8), uint8_t(code & 0xFF)};
    out.insert(out.end(), reason.begin(), reason.end());
    return out;
}

// Each case opens a new connection on the same server, sends one close frame and then a text
// message. A valid close is answered and reported as closed; an invalid one gives a read error
// first and then closed.
TEST_F(WireWebSocket, AServerCloseIsAnsweredAndReportedAtOnceAndNothingAfterItIsRelayed)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> payload;
        // The close frame's code is one a peer may send.
        bool valid;
    } const cases[] = {
        {"no code", {}, true},
        {"normal with a reason", closePayload(1000, "bye"), true},
        {"going away", closePayload(1001), true},
        {"try again later", closePayload(1013), true},
        {"a private code", closePayload(4000), true},
        {"below the range", closePayload(999), false},
        {"reserved 1004", closePayload(1004), false},
        {"no status is never sent", closePayload(1005), false},
        {"abnormal is never sent", closePayload(1006), false},
        {"TLS failure is never sent", closePayload(1015), false},
        {"unassigned", closePayload(2999), false},
        {"above the range", closePayload(5000), false},
        {"half a code", {0x03}, false},
        {"reason not UTF-8", closePayload(1000, "\xFF"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WsClient* const client = open();
        server.SendFrame(0x8, c.payload);
        // Data the server sends after its close is never relayed.
        server.SendFrame(0x1, {'l', 'a', 't', 'e'});
        // The server keeps its socket open: the client does not wait for it.
        Event const first = next(client, 1000ms);
        if (c.valid) {
            EXPECT_EQ(first.type, 2) << first.text;
            // The closed event came first although the answer is read only now, so the report does
            // not depend on the server taking the answer.
            auto const answer = server.ReadFrame(1000ms);
            ASSERT_TRUE(answer);
            // The expected answer is at most the first two bytes of what was sent, so a close
            // without a code is answered by an empty one.
            EXPECT_EQ(answer->opcode, 0x8);
            EXPECT_TRUE(answer->masked);
            // The answer carries the code it answers, and no reason.
            EXPECT_EQ(answer->payload, std::vector<uint8_t>(c.payload.begin(),
                                                            c.payload.begin() + std::min<size_t>(2, c.payload.size())));
        } else {
            EXPECT_EQ(first.type, 3) << first.text;
            EXPECT_NE(first.text.find("Connection read error||Caused by:|    "), std::string::npos) << first.text;
            EXPECT_NE(first.text.find("close"), std::string::npos) << first.text;
            EXPECT_EQ(next(client, 1000ms).type, 2);
        }
        // The late text would appear here if it had been relayed.
        EXPECT_EQ(next(client, 200ms).type, 0);
        websocket_free(client);
    }
}

// First two fragmented messages that fit the limit, with a ping inside one of them, then sequences
// of frames that break a rule of fragmentation, each on a connection of its own.
TEST_F(WireWebSocket, AFragmentedMessageIsReassembledWithinTheLimitAndControlFramesAreNever)
{
    settings->websocketMaxPayload = 100;
    WsClient* const client = open();
    // The third argument is the final flag. False leaves the message open, and frames with opcode
    // 0x0 continue it until one carries the flag, which is the default.
    server.SendFrame(0x2, {1, 2}, false);
    // A ping between fragments is answered at once; the message goes on.
    server.SendFrame(0x9, {'p'});
    server.SendFrame(0x0, {3}, false);
    server.SendFrame(0x0, {4});
    server.SendFrame(0x1, {'a', 'b'}, false);
    server.SendFrame(0x0, {'c'});
    // The type is that of the first fragment, and the payloads are joined in order: {1, 2}, {3}
    // and {4} make one message.
    Event const binary = next(client);
    EXPECT_EQ(binary.type, 4);
    EXPECT_EQ(binary.text, std::string("\1\2\3\4", 4));
    Event const text = next(client);
    EXPECT_EQ(text.type, 4);
    EXPECT_EQ(text.text, "abc");
    auto const pong = server.ReadFrame(1000ms);
    ASSERT_TRUE(pong);
    EXPECT_EQ(pong->opcode, 0xA);
    websocket_free(client);

    // frames lists opcode, payload size and final flag; reason is a phrase the error must contain.
    // In the first case neither fragment passes the limit of 100 alone, but 60 and 60 make 120.
    struct Case {
        const char* name;
        std::vector<std::tuple<uint8_t, size_t, bool>> frames;
        const char* reason;
    } const cases[] = {
        {"past the limit in all", {{0x2, 60, false}, {0x0, 60, true}}, "larger than the limit"},
        {"a continuation of nothing", {{0x0, 3, true}}, "continuation"},
        {"a new message inside one", {{0x2, 3, false}, {0x1, 3, true}}, "fragmented message"},
        {"a fragmented ping", {{0x9, 3, false}}, "control frame"},
        {"a fragmented close", {{0x8, 2, false}}, "control frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WsClient* const failing = open();
        for (auto const& [opcode, size, fin] : c.frames)
            server.SendFrame(opcode, std::vector<uint8_t>(size, 'x'), fin);
        Event const error = next(failing);
        ASSERT_EQ(error.type, 3) << error.text;
        EXPECT_NE(error.text.find("Connection read error||Caused by:|    "), std::string::npos) << error.text;
        EXPECT_NE(error.text.find(c.reason), std::string::npos) << error.text;
        EXPECT_EQ(next(failing).type, 2);
        websocket_free(failing);
    }
}

// A server frame's bytes, unmasked.
std::vector<uint8_t> serverFrame(uint8_t opcode, const std::vector<uint8_t>& payload, bool fin)
{
    // The top bit marks the last frame of a message; the low bits are the opcode.
    std::vector<uint8_t> out{uint8_t((fin ? 0x80 : 0) | opcode)};
    // The length takes the shortest of three forms: one byte up to 125, 126 and two bytes up to
    // 65,535, or 127 and eight bytes. 20,000 is written as 126, 4E, 20.
    if (payload.size() <= 125) {
        out.push_back(uint8_t(payload.size()));
    } else if (payload.size() <= 0xFFFF) {
        out.insert(out.end(), {126, uint8_t(payload.size() >> 8), uint8_t(payload.size())});
    } else {
        out.push_back(127);
        // High byte first. For 70,000 the eight bytes end in 01 11 70.
        for (int shift = 56; shift >= 0; shift -= 8)
            out.push_back(uint8_t(uint64_t(payload.size()) >> shift));
    }
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Fragments far larger than a read, with a ping and a pong between them, come in one burst
// or cut at odd places (a frame's head split between reads): the message is whole, the
// control frames are taken between its fragments, and what follows is a message of its own.
TEST_F(WireWebSocket, FragmentsAcrossReadsWithControlFramesBetweenMakeTheirMessage)
{
    // i * 7 alone would repeat every 256 bytes. The i / 251 term shifts the pattern as it goes, so
    // a block that is lost, doubled or out of place changes the comparison.
    auto const pattern = [](size_t size, uint8_t seed) {
        std::vector<uint8_t> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = uint8_t(seed + i * 7 + i / 251);
        return bytes;
    };
    std::vector<uint8_t> const first = pattern(20000, 1);
    std::vector<uint8_t> const second = pattern(70000, 2);
    std::vector<uint8_t> const last = pattern(3, 3);
    std::vector<uint8_t> stream;
    for (auto const& frame :
         {serverFrame(0x2, first, false), serverFrame(0x9, {'p', '1'}, true), serverFrame(0x0, second, false),
          serverFrame(0xA, {'u'}, true), serverFrame(0x9, {'p', '2'}, true), serverFrame(0x0, last, true),
          serverFrame(0x1, {'d', 'o', 'n', 'e'}, true)})
        stream.insert(stream.end(), frame.begin(), frame.end());
    // What the client must deliver: the three fragments of 20,000, 70,000 and 3 bytes joined,
    // without the control frames.
    std::vector<uint8_t> whole = first;
    whole.insert(whole.end(), second.begin(), second.end());
    whole.insert(whole.end(), last.begin(), last.end());

    // The same stream is sent whole, then in pieces of 7,001 bytes, then of 13. It is 90,036 bytes
    // long, so only the last run makes enough pieces to reach the pause after every 64th.
    for (size_t const piece : {stream.size(), size_t(7001), size_t(13)}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        WsClient* const client = open();
        for (size_t at = 0; at < stream.size(); at += piece) {
            size_t const size = std::min(piece, stream.size() - at);
            server.SendRaw(std::vector<uint8_t>(stream.begin() + long(at), stream.begin() + long(at + size)));
            // Some of the cuts land between reads.
            if ((at / piece) % 64 == 63)
                std::this_thread::sleep_for(1ms);
        }
        Event const message = next(client);
        ASSERT_EQ(message.type, 4) << message.text;
        // Compared inside EXPECT_TRUE so that a failure prints the size and not both 90,003-byte
        // strings.
        EXPECT_TRUE(message.text == std::string(whole.begin(), whole.end())) << message.text.size();
        Event const done = next(client);
        EXPECT_EQ(done.type, 4);
        EXPECT_EQ(done.text, "done");
        // Both pings are answered, in the order they came, and each pong repeats its ping's
        // payload.
        for (const char* ping : {"p1", "p2"}) {
            auto const pong = server.ReadFrame(2000ms);
            ASSERT_TRUE(pong) << ping;
            EXPECT_EQ(pong->opcode, 0xA);
            EXPECT_EQ(std::string(pong->payload.begin(), pong->payload.end()), ping);
        }
        websocket_free(client);
    }
}

// The two halves together fix the rule: the time since a poll is judged once, by the first message
// after it. A prompt first message uses that up without a warning, and a late one gives a single
// warning.
TEST_F(WireWebSocket, ACallerThatStopsPollingIsWarnedAboutOncePerPoll)
{
    settings->websocketStampWarning = 400ms;
    LogWatch watch;
    WsClient* const client = open();
    // A message right after a poll: no warning then, nor after the silence that follows.
    ASSERT_EQ(take(client).type, 0);
    server.SendFrame(0x1, {'a'});
    // Longer than the 400 ms set above, so silence alone would be enough for a warning if every
    // message were judged.
    std::this_thread::sleep_for(600ms);
    server.SendFrame(0x1, {'b'});
    std::this_thread::sleep_for(100ms);
    // Stopped before the second watch starts; two watches at once would share the queue's lines
    // between them.
    std::vector<LogWatch::Line> quiet = Matching(watch.Stop(), " No poll for at least ");
    EXPECT_TRUE(quiet.empty());

    LogWatch second;
    // A poll, then silence: the next message is relayed with one warning, the one after
    // it with none.
    EXPECT_EQ(take(client).type, 4);
    std::this_thread::sleep_for(600ms);
    server.SendFrame(0x1, {'c'});
    server.SendFrame(0x1, {'d'});
    std::this_thread::sleep_for(200ms);
    std::vector<LogWatch::Line> const lines = second.Stop();
    // The silence is well under a second, and the message gives whole seconds, hence 0.
    std::vector<LogWatch::Line> const warned = Matching(lines, " No poll for at least 0 seconds!");
    EXPECT_EQ(warned.size(), 1u) << text(lines);
    if (!warned.empty()) {
        EXPECT_NE(warned[0].text.find("[WARN wiresocket::websocket] WS"), std::string::npos);
    }
    websocket_free(client);
}

TEST_F(WireWebSocket, APeerCannotMakeTheEventsHoldMoreThanTheirBound)
{
    // The two messages of 60 bytes make 120, so the first fits within 100 and the second does not.
    settings->websocketEventQueueBytes = 100;
    WsClient* const client = open();
    // Nothing is polled: the second message would pass the bound.
    server.SendFrame(0x2, std::vector<uint8_t>(60, 1));
    server.SendFrame(0x2, std::vector<uint8_t>(60, 2));
    EXPECT_TRUE(server.PeerClosed()) << "the connection went on past the bound";
    // The first message, the error and the closed event. The last two are queued although the
    // bound has been reached, so the caller still learns how the connection ended.
    EXPECT_EQ(websocket_poll_len(client), 3u);
    Event const first = take(client);
    EXPECT_EQ(first.type, 4);
    EXPECT_EQ(first.text.size(), 60u);
    Event const error = take(client);
    EXPECT_EQ(error.type, 3);
    EXPECT_NE(error.text.find(" closing connection on error: Relaying Binary message to app||Caused by:|    "),
              std::string::npos)
        << error.text;
    EXPECT_EQ(take(client).type, 2);
    websocket_free(client);
}

// The invalid handle is made between two valid ones, and their ids must still follow each other
// directly. No handshake is answered, since the id is logged without one.
TEST_F(WireWebSocket, IdsCountValidHandlesOnly)
{
    LogWatch watch;
    WsClient* const first = websocket_connect(server.Url().c_str());
    WsClient* const invalid = websocket_connect("not a url");
    WsClient* const second = websocket_connect(server.Url().c_str());
    websocket_free(first);
    websocket_free(invalid);
    websocket_free(second);
    std::this_thread::sleep_for(50ms);
    std::vector<LogWatch::Line> const created = Matching(watch.Stop(), " Created");
    ASSERT_EQ(created.size(), 2u);
    // Skips the four characters of "] WS" to reach the digits, so "] WS12 Created" gives 12.
    auto const id = [](const std::string& line) {
        size_t const at = line.find("] WS") + 4;
        return std::stoul(line.substr(at, line.find(' ', at) - at));
    };
    EXPECT_EQ(id(created[1].text), id(created[0].text) + 1);
}

}  // namespace
