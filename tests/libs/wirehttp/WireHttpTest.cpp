// HTTP requests run through the transport against a loopback server the test drives step by
// step, over plain HTTP/1.1 and over TLS with the test certificates: what goes on the wire,
// what the polled state and response give back, the deadline, cancelling, the certificate
// failures and the redirect rules.
#include "WireHttpSupport.h"
#include "WireLoopbackListener.h"
#include "WireTestNet.h"
#include "WireWsServer.h"

#include "http2_client.h"
#include "http_client.h"
#include "runtime.h"
#include "wirehttp.h"

#include <boost/asio/steady_timer.hpp>
#include <boost/asio/this_coro.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace wiretest;

// The value of a request head's header (names as sent), "" when absent.
std::string headerOf(const std::string& head, const std::string& name)
{
    // The leading line break ties the match to the start of a header line, so the same text inside
    // a value or the request line is passed over. The compare is case-sensitive: the name has to
    // be given in the case it has on the wire.
    size_t const at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos)
        return "";
    // The 4 covers the line break before the name and the colon and space after it: for a match at
    // 0 on "Host" the value starts at 8. A value with no line break after it runs to the end of
    // the head.
    size_t const start = at + name.size() + 4;
    return head.substr(start, head.find("\r\n", start) - start);
}

// The parameter chooses the transport: false is plain HTTP, true is TLS. Each TEST_P body below
// runs once for both, so what it expects has to hold for both or depend on GetParam().
class WireHttp : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        wirehttp::EnsureInitialized();
        if (GetParam()) {
            dir = TestCertificates();
            // An empty directory means there are no certificates to serve; the TLS run is then
            // skipped rather than failed, and the plain run does not get here.
            if (dir.empty())
                GTEST_SKIP() << "the openssl command could not make the test certificates";
            // Static, so the authority is added once for this fixture and the result is kept:
            // after a failure each later TLS test stops at the assert below without trying again.
            static bool const trusted = wirehttp::TrustAuthorityForTests(dir + "/ca.pem");
            ASSERT_TRUE(trusted);
        }
    }
    // A new server for each call, owned by the caller, on its own port. The name picks the
    // certificate and key pair in the test directory and is unused in a plain run.
    std::unique_ptr<WsServer> server(const std::string& name = "leaf")
    {
        if (!GetParam())
            return std::make_unique<WsServer>();
        return std::make_unique<WsServer>(dir + "/" + name + ".pem", dir + "/" + name + ".key");
    }
    // The host is the address itself, so no name lookup takes part. The path is appended as it is
    // and may be empty, which the "no body" case below uses to see "GET /" go out.
    std::string url(const WsServer& s, const std::string& path)
    {
        return std::string(GetParam() ? "https" : "http") + "://127.0.0.1:" + std::to_string(s.Port()) + path;
    }
    std::string dir;
};

// Each case gives the builder's input on the left and the request line, content type and body
// expected on the wire on the right. Parameters end up in the query of a GET and in the form body
// of a POST.
TEST_P(WireHttp, RequestsGoOutAsBuilt)
{
    // Two bytes with no terminator: the length given to set_body is what bounds the body.
    uint8_t const json[] = {'{', '}'};
    struct Case {
        const char* name;
        const char* method;
        const char* path;
        // A list of pairs rather than a map, because order and repeats count: {"a","1"} and
        // {"a","2"} have to come out as "a=1&a=2".
        std::vector<std::pair<const char*, const char*>> params;
        bool raw;
        const char* requestLine;
        const char* contentType;
        const char* body;
    } const cases[] = {
        {"query replaced", "GET", "/p?old=1", {{"a", "1"}, {"b", "x y"}}, false, "GET /p?a=1&b=x+y HTTP/1.1", "", ""},
        {"form body",
         "POST",
         "/f",
         {{"a", "1"}, {"a", "2"}},
         false,
         "POST /f HTTP/1.1",
         "application/x-www-form-urlencoded",
         "a=1&a=2"},
        {"raw body", "POST", "/j", {}, true, "POST /j HTTP/1.1", "application/json", "{}"},
        {"no body", "GET", "", {}, false, "GET / HTTP/1.1", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A server per case means a new port and so a new origin. No connection kept from the case
        // before can carry the request, and the Accept below holds for each case.
        auto const s = server();
        Builder const builder(tevhttp_new_request_builder(url(*s, c.path).c_str(), c.method));
        ASSERT_TRUE(builder);
        ASSERT_EQ(tevhttp_request_builder_set_header(builder.get(), "X-Token", "t"), BUILDER_OK);
        // For the first case these replace the "old=1" already in the URL, and the space in "x y"
        // is sent as a plus sign.
        for (auto const& [name, value] : c.params)
            ASSERT_EQ(tevhttp_request_builder_set_param(builder.get(), name, value), BUILDER_OK);
        if (c.raw) {
            ASSERT_EQ(tevhttp_request_builder_set_body(builder.get(), "application/json", json, 2), BUILDER_OK);
            // Refused, and the raw body stays.
            ASSERT_EQ(tevhttp_request_builder_set_param(builder.get(), "a", "1"), BUILDER_INVALID_BODY_CHANGE);
        }
        Request const request(tevhttp_request_builder_build(builder.get()));
        ASSERT_TRUE(request);
        // The request starts by itself once built, so it may already be past INITIALIZING here;
        // only the lower bound is certain. The server has not answered yet, so status and body
        // must still read as absent.
        EXPECT_GE(tevhttp_request_state(request.get()), INITIALIZING);
        EXPECT_EQ(tevhttp_request_http_status(request.get()), -1);
        EXPECT_EQ(tevhttp_request_get_response_body(request.get()), nullptr);
        ASSERT_TRUE(s->Accept());
        std::string const head = s->ReadRequest();
        ASSERT_FALSE(head.empty());
        EXPECT_EQ(head.substr(0, head.find("\r\n")), c.requestLine);
        EXPECT_EQ(headerOf(head, "Content-Type"), c.contentType);
        // The header was set as "X-Token" and is looked up in lower case, since names given by the
        // caller go out lower-cased.
        EXPECT_EQ(headerOf(head, "x-token"), "t");
        EXPECT_EQ(headerOf(head, "Host"), "127.0.0.1:" + std::to_string(s->Port()));
        // Without this header the server is not invited to compress its answer.
        EXPECT_EQ(head.find("Accept-Encoding"), std::string::npos);
        std::string const length = headerOf(head, "Content-Length");
        // A missing Content-Length counts as zero, so the cases without a body pass whether the
        // header is left out or sent as "0".
        size_t const size = length.empty() ? 0 : std::stoul(length);
        EXPECT_EQ(size, std::string(c.body).size());
        EXPECT_EQ(s->ReadBody(size), c.body);
        // A 204 has no body by definition, so the head alone, with no Content-Length, must be
        // enough to complete the request while the connection stays open.
        s->SendRaw({'H', 'T', 'T', 'P', '/', '1', '.', '1', ' ', '2',  '0',  '4',  ' ', 'N',
                    'o', ' ', 'C', 'o', 'n', 't', 'e', 'n', 't', '\r', '\n', '\r', '\n'});
        ASSERT_EQ(waitFinal(request.get()), COMPLETE_SUCCESS) << errorOf(request.get());
        EXPECT_EQ(tevhttp_request_http_status(request.get()), 204);
    }
}

std::vector<uint8_t> bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// More interim heads than any server sends before its answer.
// One GET on a new connection, answered with an empty body: the connection stays in the pool
// for the requests after it.
void keepAConnection(WsServer& s, const std::string& url)
{
    // Builder and request both go when this returns; the connection outlives them in the pool. The
    // asserts only leave this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as
    // well.
    Builder const builder(tevhttp_new_request_builder(url.c_str(), "GET"));
    Request const request(tevhttp_request_builder_build(builder.get()));
    ASSERT_TRUE(s.Accept());
    ASSERT_FALSE(s.ReadRequest().empty());
    // The explicit length of 0 marks where the answer ends. Without it the body would run to the
    // close, and there would be no connection left to keep.
    s.SendRaw(bytes("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
    ASSERT_EQ(waitFinal(request.get()), COMPLETE_SUCCESS) << errorOf(request.get());
}

// A valid 200 stands behind the 200 interim heads, so a client that put no limit on them would
// succeed. Only a client that gives up on the way ends with the error the tests expect.
std::string interimFlood()
{
    std::string flood;
    for (int i = 0; i < 200; ++i)
        flood += "HTTP/1.1 102 Processing\r\n\r\n";
    return flood + "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
}

TEST_P(WireHttp, ResponsesArePolledWhole)
{
    struct Case {
        const char* name;
        std::string response;
        int32_t state;
        int status;
        const char* body;
        // The start of the expected error, or "" when there must be none. A failure after a final
        // head quotes its status line; one before it, as with an answer that is not HTTP, starts
        // with "[[[".
        const char* error;
    } const cases[] = {
        {"404 with body", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nContent-Type: text/plain\r\n\r\ngone",
         COMPLETE_SUCCESS, 404, "gone", ""},
        {"no body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", COMPLETE_SUCCESS, 200, "", ""},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n",
         COMPLETE_SUCCESS, 200, "abcde", ""},
        {"too large", "HTTP/1.1 200 OK\r\nContent-Length: 200000000\r\n\r\nxyz", COMPLETE_ERROR, -1, "<none>",
         "HTTP response (200 OK) download failed: "},
        {"cut short", "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 10\r\n\r\nabc", COMPLETE_ERROR, -1,
         "<none>", "HTTP response (500 Internal Server Error) download failed: "},
        {"not HTTP", "SSH-2.0-nothing\r\n\r\n", COMPLETE_ERROR, -1, "<none>", "[[["},
        // Interim answers come before the final one and are passed over.
        {"100 Continue first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok",
         COMPLETE_SUCCESS, 200, "ok", ""},
        {"103 and a 1xx without a name",
         "HTTP/1.1 103 Early Hints\r\nLink: </a.css>\r\n\r\nHTTP/1.1 199 \r\n\r\n"
         "HTTP/1.1 201 Created\r\nContent-Length: 1\r\n\r\nc",
         COMPLETE_SUCCESS, 201, "c", ""},
        {"a flood of interim answers", interimFlood(), COMPLETE_ERROR, -1, "<none>", "[[["},
        // A switch of protocols nobody asked for is no answer to the request.
        {"an unasked 101", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n",
         COMPLETE_ERROR, -1, "<none>", "[[["},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto const s = server();
        // The query is here for the error check below: a failure's text must not repeat what the
        // URL carried.
        Builder const builder(tevhttp_new_request_builder(url(*s, "/r?secret=1").c_str(), "GET"));
        Request const request(tevhttp_request_builder_build(builder.get()));
        ASSERT_TRUE(s->Accept());
        ASSERT_FALSE(s->ReadRequest().empty());
        // For "too large" only 3 of the announced bytes are sent and the connection stays open, so
        // the failure does not come from the server ending it. For "cut short" 3 of 10 bytes are
        // sent and the close that follows makes the failure.
        s->SendRaw(bytes(c.response));
        // The end of a body that runs to the close.
        if (std::string(c.name) == "cut short")
            s->CloseConnection();
        ASSERT_EQ(waitFinal(request.get()), c.state) << errorOf(request.get());
        EXPECT_EQ(tevhttp_request_http_status(request.get()), c.status);
        EXPECT_EQ(bodyOf(request.get()), c.body);
        if (*c.error) {
            // A search backwards from position 0 can only match at the start, so a result of 0
            // means "starts with". The rest of the text is free to vary.
            EXPECT_EQ(errorOf(request.get()).rfind(c.error, 0), 0u) << errorOf(request.get());
            EXPECT_EQ(errorOf(request.get()).find("secret"), std::string::npos);
            // A failed request gives out no headers even when a head had arrived, in line with its
            // status of -1 and its missing body.
            EXPECT_EQ(tevhttp_request_get_response_header_name(request.get(), 0), nullptr);
        } else {
            // Success is a null error, not an empty string.
            EXPECT_EQ(tevhttp_request_get_error(request.get()), nullptr);
        }
    }
}

// Covers the header calls: walking by index until the name is null, and looking a value up by
// name.
TEST_P(WireHttp, HeadersComeLowerCaseWithRepeatsKept)
{
    auto const s = server();
    Builder const builder(tevhttp_new_request_builder(url(*s, "/h").c_str(), "GET"));
    Request const request(tevhttp_request_builder_build(builder.get()));
    ASSERT_TRUE(s->Accept());
    ASSERT_FALSE(s->ReadRequest().empty());
    s->SendRaw(
        bytes("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nSet-Cookie: a=1\r\nSet-Cookie: b=2\r\n"
              "Content-Length: 0\r\n\r\n"));
    ASSERT_EQ(waitFinal(request.get()), COMPLETE_SUCCESS) << errorOf(request.get());
    std::vector<std::string> cookies;
    uint32_t count = 0;
    // The null name past the last header ends the walk and leaves the number of headers in count:
    // one Content-Type, two Set-Cookie and one Content-Length make 4.
    for (; const char* name = tevhttp_request_get_response_header_name(request.get(), count); ++count) {
        const char* const value = tevhttp_request_get_response_header_value(request.get(), count);
        ASSERT_NE(value, nullptr);
        for (const char* c = name; *c; ++c)
            EXPECT_FALSE(*c >= 'A' && *c <= 'Z') << name;
        // Both cookies must come as entries of their own, in the order sent; joined into one value
        // they would fail the compare below.
        if (std::string(name) == "set-cookie")
            cookies.push_back(value);
    }
    EXPECT_EQ(count, 4u);
    EXPECT_EQ(tevhttp_request_get_response_header_value(request.get(), count), nullptr);
    EXPECT_EQ(cookies, (std::vector<std::string>{"a=1", "b=2"}));
    // The lookup compares names exactly, and they are held in lower case, so the spelling the
    // server used finds nothing.
    EXPECT_EQ(tevhttp_request_get_response_header_value_by_name(request.get(), "Content-Type"), nullptr);
    EXPECT_STREQ(tevhttp_request_get_response_header_value_by_name(request.get(), "content-type"), "text/plain");
    // An answer with an empty body still gives a pointer that is not null, with size 0. Callers
    // can tell it from a request that has no response, where the pointer is null.
    EXPECT_NE(tevhttp_request_get_response_body(request.get()), nullptr);
    EXPECT_EQ(tevhttp_request_get_response_body_size(request.get()), 0u);
}

TEST_P(WireHttp, OneDeadlineCoversTheHeadAndTheBody)
{
    SettingsScope settings;
    // Set before the requests are built, so that both blocks below run under 800ms.
    settings->requestDeadline = 800ms;
    {
        SCOPED_TRACE("never answered");
        auto const s = server();
        Builder const builder(tevhttp_new_request_builder(url(*s, "/").c_str(), "GET"));
        // Taken before the build, so the time measured includes the whole start of the request.
        auto const start = std::chrono::steady_clock::now();
        Request const request(tevhttp_request_builder_build(builder.get()));
        ASSERT_TRUE(s->Accept());
        ASSERT_EQ(waitFinal(request.get(), 5000ms), COMPLETE_ERROR);
        // The bound leaves wide room above the 800ms for a slow machine and is still under the
        // 5000ms that waitFinal allows.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3000ms);
        EXPECT_EQ(errorOf(request.get()).rfind("[[[", 0), 0u) << errorOf(request.get());
        EXPECT_NE(errorOf(request.get()).find("]]] "), std::string::npos);
    }
    {
        SCOPED_TRACE("a body that trickles past it");
        auto const s = server();
        Builder const builder(tevhttp_new_request_builder(url(*s, "/").c_str(), "GET"));
        Request const request(tevhttp_request_builder_build(builder.get()));
        ASSERT_TRUE(s->Accept());
        ASSERT_FALSE(s->ReadRequest().empty());
        // Uses up part of the deadline before the head is sent. With 300ms gone, about 500ms are
        // left for the body; a deadline that started afresh at the head would leave the full
        // 800ms.
        std::this_thread::sleep_for(300ms);
        s->SendRaw(bytes("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n"));
        // One byte every 100ms keeps the connection active, so a timer restarted by each read
        // would not fire. At most 20 of the 100 announced bytes are sent, so the body cannot
        // complete and the deadline is what ends it.
        for (int i = 0; i < 20 && tevhttp_request_state(request.get()) == DOWNLOADING; ++i) {
            s->SendRaw({'x'});
            std::this_thread::sleep_for(100ms);
        }
        ASSERT_EQ(waitFinal(request.get(), 5000ms), COMPLETE_ERROR);
        // The head had arrived this time, so the error names the response and its status, unlike
        // the marker of the block above.
        EXPECT_EQ(errorOf(request.get()).rfind("HTTP response (200 OK) download failed: ", 0), 0u)
            << errorOf(request.get());
    }
}

// A cancelled request does not move to a final state of its own: it stays in the state it had, and
// a caller that waits for an end would wait in vain.
TEST_P(WireHttp, ACancelFreezesTheState)
{
    auto const s = server();
    Builder const builder(tevhttp_new_request_builder(url(*s, "/").c_str(), "GET"));
    Request const request(tevhttp_request_builder_build(builder.get()));
    // Building again gives a request of its own; the builder can go at once.
    Request const second(tevhttp_request_builder_build(builder.get()));
    ASSERT_TRUE(second);
    tevhttp_request_cancel(second.get());
    ASSERT_TRUE(s->Accept());
    ASSERT_FALSE(s->ReadRequest().empty());
    // Three of the ten bytes: enough to bring the request to DOWNLOADING and hold it there until
    // the cancel.
    s->SendRaw(bytes("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc"));
    ASSERT_EQ(waitState(request.get(), DOWNLOADING), DOWNLOADING);
    tevhttp_request_cancel(request.get());
    // These seven bytes complete the body. Without the cancel the request would now end in
    // COMPLETE_SUCCESS.
    s->SendRaw(bytes("defghij"));
    // Nothing is expected to change, so there is no state to wait for; the pause gives a late
    // completion time to show itself.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(tevhttp_request_state(request.get()), DOWNLOADING);
    EXPECT_EQ(tevhttp_request_get_response_body(request.get()), nullptr);
    // This cancel came right after the build, so how far the network thread had got is open:
    // either early state is right, as long as it stays there.
    int32_t const frozen = tevhttp_request_state(second.get());
    EXPECT_TRUE(frozen == INITIALIZING || frozen == EXECUTING) << frozen;
}

TEST_P(WireHttp, AKeptAliveConnectionServesTheNextRequestUntilItIdlesOut)
{
    SettingsScope settings;
    // Short, so the test can wait for the idle close, yet long enough for the second request to
    // follow the first in time.
    settings->pooledIdleKeepAlive = 300ms;
    auto const s = server();
    // Runs one request to its end. With newConnection false there is no Accept, so ReadRequest can
    // only find the request if the client sent it on the connection the server already holds.
    auto const run = [&](const char* path, bool newConnection) {
        SCOPED_TRACE(path);
        Builder const builder(tevhttp_new_request_builder(url(*s, path).c_str(), "GET"));
        Request const request(tevhttp_request_builder_build(builder.get()));
        if (newConnection) {
            ASSERT_TRUE(s->Accept());
        }
        std::string const head = s->ReadRequest();
        EXPECT_EQ(head.substr(0, head.find("\r\n")), std::string("GET ") + path + " HTTP/1.1");
        s->SendRaw(bytes("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
        ASSERT_EQ(waitFinal(request.get()), COMPLETE_SUCCESS) << errorOf(request.get());
    };
    run("/1", true);
    run("/2", false);
    // Idle past its keep-alive, the client closes it, over TLS with a close_notify; the next
    // request needs a new one.
    EXPECT_TRUE(s->PeerClosed(2000ms));
    // A close_notify belongs to TLS, so it is expected in the TLS run and must be absent in the
    // plain one; the parameter is the expected value.
    EXPECT_EQ(s->CloseNotified(), GetParam());
    run("/3", true);
}

// A kept connection's deadline timer serves its requests in turn: a request on it that is
// never answered still ends at its own deadline, whether that comes after the deadline of the
// request before it (the timer takes it up later) or before it (the timer is set again).
TEST_P(WireHttp, EachRequestOnAKeptConnectionHasItsOwnDeadline)
{
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        std::chrono::milliseconds first;
        std::chrono::milliseconds second;
    };
    // In the first case a timer left at the first request's 400ms would end the second too early.
    // In the second case one left at 20000ms would end it far too late.
    for (Case const c : {Case{"a later deadline", 400ms, 700ms}, Case{"an earlier deadline", 20000ms, 700ms}}) {
        SCOPED_TRACE(c.name);
        SettingsScope settings;
        // The setting is changed between the two requests, so the kept connection sees two
        // different deadlines one after the other.
        settings->requestDeadline = c.first;
        auto const s = server();
        ASSERT_NO_FATAL_FAILURE(keepAConnection(*s, url(*s, "/1")));
        settings->requestDeadline = c.second;
        Builder const builder(tevhttp_new_request_builder(url(*s, "/2").c_str(), "GET"));
        auto const start = std::chrono::steady_clock::now();
        Request const request(tevhttp_request_builder_build(builder.get()));
        // The kept connection takes it and nothing answers.
        ASSERT_FALSE(s->ReadRequest().empty());
        // The wait is shorter than the 20000ms of the earlier request, so a timer that was not set
        // again shows up as a missing final state and not as a slow pass.
        ASSERT_EQ(waitFinal(request.get(), 10000ms), COMPLETE_ERROR);
        auto const took = std::chrono::steady_clock::now() - start;
        // The 50ms of slack allows for small differences between the test's clock reading and the
        // moment the deadline is counted from.
        EXPECT_GE(took, c.second - 50ms);
        EXPECT_LT(took, 5000ms);
        EXPECT_NE(errorOf(request.get()).find("operation timed out"), std::string::npos) << errorOf(request.get());
    }
}

// The retry is for a request that a kept connection drops without an answer, since the connection
// may have been ending already. It is shown here for a GET; the POST test below shows the opposite
// rule.
TEST_P(WireHttp, APooledConnectionTheServerDropsIsRetriedOnceOnANewOne)
{
    auto const s = server();
    ASSERT_NO_FATAL_FAILURE(keepAConnection(*s, url(*s, "/1")));
    Builder const builder(tevhttp_new_request_builder(url(*s, "/2").c_str(), "GET"));
    Request const request(tevhttp_request_builder_build(builder.get()));
    // The request reaches the kept connection, which ends without an answer.
    ASSERT_FALSE(s->ReadRequest().empty());
    s->CloseConnection();
    // The second arrival of the same request, this time on a new connection. Once answered, that
    // connection is kept in its turn and is the one the "/3" request goes out on.
    ASSERT_TRUE(s->Accept());
    std::string const again = s->ReadRequest();
    EXPECT_EQ(again.substr(0, again.find("\r\n")), "GET /2 HTTP/1.1");
    s->SendRaw(bytes("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
    ASSERT_EQ(waitFinal(request.get()), COMPLETE_SUCCESS) << errorOf(request.get());
    EXPECT_EQ(bodyOf(request.get()), "ok");
    // Once only: the new connection that fails the same way ends the request.
    Builder const third(tevhttp_new_request_builder(url(*s, "/3").c_str(), "GET"));
    Request const failing(tevhttp_request_builder_build(third.get()));
    ASSERT_FALSE(s->ReadRequest().empty());
    s->CloseConnection();
    // The first drop was on a kept connection, so "/3" gets its one retry here.
    ASSERT_TRUE(s->Accept());
    ASSERT_FALSE(s->ReadRequest().empty());
    s->CloseConnection();
    // The second drop was on a new connection, so no third attempt may follow; the bounded wait
    // shows that none arrives.
    EXPECT_FALSE(s->Accept(300ms));
    ASSERT_EQ(waitFinal(failing.get()), COMPLETE_ERROR);
}

// A kept connection reads its next answer whole after one with a body far larger than its
// reads, whose bytes it keeps room for; bytes that came after an answer unasked keep its
// connection out of the pool, and the next request's answer is its own.
TEST_P(WireHttp, AKeptConnectionsNextAnswerIsItsOwnAfterALargeOne)
{
    auto const s = server();
    // The builder goes when the lambda returns and the request carries on without it, so the
    // caller has only the request to hold.
    auto const get = [&](const char* path) {
        Builder const builder(tevhttp_new_request_builder(url(*s, path).c_str(), "GET"));
        return Request(tevhttp_request_builder_build(builder.get()));
    };
    std::string large(1 << 20, '\0');
    // The pattern repeats every 23 bytes, which does not divide a power of two, so a block that is
    // lost, doubled or shifted shows up: the byte at 4096 is 'c' (4096 % 23 is 2), not the 'a' of
    // the start.
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = char('a' + i % 23);
    Request const first = get("/large");
    ASSERT_TRUE(s->Accept());
    ASSERT_FALSE(s->ReadRequest().empty());
    s->SendRaw(bytes("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(large.size()) + "\r\n\r\n" + large));
    ASSERT_EQ(waitFinal(first.get()), COMPLETE_SUCCESS) << errorOf(first.get());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both megabyte strings on a
    // mismatch.
    EXPECT_TRUE(bodyOf(first.get()) == large);

    Request const second = get("/small");
    // Read without an Accept, which proves that the connection that carried the large body is in
    // use again.
    std::string head = s->ReadRequest();
    EXPECT_EQ(head.substr(0, head.find("\r\n")), "GET /small HTTP/1.1");
    // With an answer nobody asked for behind it.
    s->SendRaw(
        bytes("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"
              "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nstray"));
    // The announced length of 2 ends this answer, so the bytes behind it must neither spoil it nor
    // be added to its body.
    ASSERT_EQ(waitFinal(second.get()), COMPLETE_SUCCESS) << errorOf(second.get());
    EXPECT_EQ(bodyOf(second.get()), "ok");

    Request const third = get("/third");
    ASSERT_TRUE(s->Accept()) << "the connection with the stray answer was used again";
    head = s->ReadRequest();
    EXPECT_EQ(head.substr(0, head.find("\r\n")), "GET /third HTTP/1.1");
    s->SendRaw(bytes("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nthird"));
    ASSERT_EQ(waitFinal(third.get()), COMPLETE_SUCCESS) << errorOf(third.get());
    // The stray body and the right one are both 5 bytes long, so only the content tells them
    // apart: a reused connection would have given "stray" here.
    EXPECT_EQ(bodyOf(third.get()), "third");
}

// A request onto a kept connection ends as one on a new connection does, whatever its answer:
// one that goes on past its first answer (a redirect, interim answers), one whose body comes
// in pieces, passes the limit or is cancelled while it comes.
TEST_P(WireHttp, AKeptConnectionsRequestEndsAsAFreshOnesDoes)
{
    struct Case {
        const char* name;
        // What the server sends, in turn, a pause between pieces.
        std::vector<std::string> answer;
        // The redirect's request on the same connection, answered with "ok".
        const char* followed;
        // The cancel is made just before the second piece, so such a case needs an answer of at
        // least two pieces.
        bool cancelDownloading;
        int32_t state;
        // The body, or the start of the error.
        std::string outcome;
    };
    std::string const ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    // The head and a first chunk of 3 bytes, left open on purpose. The cases finish it with "def"
    // and the closing chunk, 6 bytes in all.
    std::string const chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n";
    // Serves twice: as the start of the expected error, and as the mark by which the loop knows
    // the cases that need a small body limit.
    std::string const failed = "HTTP response (200 OK) download failed: ";
    Case const cases[] = {
        {"a redirect within the origin",
         {"HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n"},
         "GET /next HTTP/1.1",
         false,
         COMPLETE_SUCCESS,
         "ok"},
        {"an interim answer first", {"HTTP/1.1 100 Continue\r\n\r\n", ok}, nullptr, false, COMPLETE_SUCCESS, "ok"},
        {"more interim answers than the limit", {interimFlood()}, nullptr, false, COMPLETE_ERROR, "[[["},
        {"a head in pieces",
         {"HTTP/1.1 200 OK\r\nContent-", "Length: 2\r\n\r\nok"},
         nullptr,
         false,
         COMPLETE_SUCCESS,
         "ok"},
        {"a body in pieces", {chunked, "3\r\ndef\r\n0\r\n\r\n"}, nullptr, false, COMPLETE_SUCCESS, "abcdef"},
        {"an announced body past the limit",
         {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nabcdefghi"},
         nullptr,
         false,
         COMPLETE_ERROR,
         failed + "the body is larger than the limit of 4 bytes"},
        {"a body that grows past the limit",
         {chunked, "3\r\ndef\r\n0\r\n\r\n"},
         nullptr,
         false,
         COMPLETE_ERROR,
         failed},
        {"a cancel while the body comes", {chunked, "3\r\ndef\r\n0\r\n\r\n"}, nullptr, true, DOWNLOADING, "<none>"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsScope settings;
        // The limit of 4 is set only for errors about the body. The announced 9 bytes pass it at
        // the head, while the chunked body fits with its first 3 and passes it at 6. The flood
        // case also fails, but with another error, and keeps the usual limit.
        if (c.state == COMPLETE_ERROR && c.outcome.rfind(failed, 0) == 0)
            SettingsScope::Change()->responseBodyLimit = 4;
        auto const s = server();
        ASSERT_NO_FATAL_FAILURE(keepAConnection(*s, url(*s, "/1")));
        Builder const builder(tevhttp_new_request_builder(url(*s, "/2").c_str(), "GET"));
        Request const request(tevhttp_request_builder_build(builder.get()));
        // No Accept comes before this, so the request has to arrive on the connection kept just
        // above; on a new one the case would test nothing of what it is for.
        std::string head = s->ReadRequest();
        ASSERT_EQ(head.substr(0, head.find("\r\n")), "GET /2 HTTP/1.1");
        for (size_t i = 0; i < c.answer.size(); ++i) {
            if (i > 0) {
                if (c.cancelDownloading) {
                    // The cancel must fall while the body is coming. Made earlier, it would freeze
                    // the request in a state before DOWNLOADING and the check below would fail.
                    ASSERT_EQ(waitState(request.get(), DOWNLOADING), DOWNLOADING);
                    tevhttp_request_cancel(request.get());
                }
                // Gives the client time to read one piece before the next is sent, so that the two
                // are not simply taken in one read.
                std::this_thread::sleep_for(50ms);
            }
            s->SendRaw(bytes(c.answer[i]));
        }
        // The redirect stays within the origin and its answer had an announced length of 0, so the
        // next request is expected on this same connection, again without an Accept.
        if (c.followed) {
            head = s->ReadRequest();
            EXPECT_EQ(head.substr(0, head.find("\r\n")), c.followed);
            s->SendRaw(bytes(ok));
        }
        // A cancelled request reaches no final state to wait for, so the test pauses after the
        // last piece and looks once more.
        if (c.cancelDownloading) {
            std::this_thread::sleep_for(200ms);
            EXPECT_EQ(tevhttp_request_state(request.get()), DOWNLOADING);
        } else {
            ASSERT_EQ(waitFinal(request.get()), c.state) << errorOf(request.get());
        }
        std::string const outcome = c.state == COMPLETE_ERROR ? errorOf(request.get()) : bodyOf(request.get());
        // Cut to the expected length, because an error goes on with details after the part the
        // case names.
        EXPECT_EQ(outcome.substr(0, c.outcome.size()), c.outcome) << outcome;
    }
}

TEST_P(WireHttp, APostAPooledConnectionMayHaveDeliveredIsNeverSentTwice)
{
    auto const s = server();
    // The parameter gives the POST a form body, "buy=1"; without it there would be nothing but a
    // head to deliver.
    auto const run = [&](const char* method, const char* path) {
        Builder const builder(tevhttp_new_request_builder(url(*s, path).c_str(), method));
        if (std::string(method) == "POST")
            tevhttp_request_builder_set_param(builder.get(), "buy", "1");
        return Request(tevhttp_request_builder_build(builder.get()));
    };
    ASSERT_NO_FATAL_FAILURE(keepAConnection(*s, url(*s, "/1")));
    // The server took the POST and ended the kept connection without an answer: it may have
    // acted on it, so the request fails instead of going out again.
    Request const post = run("POST", "/buy");
    std::string const head = s->ReadRequest();
    EXPECT_EQ(head.substr(0, head.find("\r\n")), "POST /buy HTTP/1.1");
    s->CloseConnection();
    // Here a second connection would mean the POST was sent again. The same drop after a GET does
    // lead to one, as the retry test above shows.
    EXPECT_FALSE(s->Accept(300ms)) << "the POST went out a second time";
    ASSERT_EQ(waitFinal(post.get()), COMPLETE_ERROR);
    EXPECT_EQ(errorOf(post.get()).rfind("[[[", 0), 0u) << errorOf(post.get());
}

// A kept connection that the server ends, or sends anything unasked on, while it idles is
// ended by the client then and there, not when the next request would take it: that request
// goes out once, on a new connection, even a POST that must never go out twice.
TEST_P(WireHttp, AKeptConnectionTheServerEndsOrWritesToWhileItIdlesIsEndedAtOnce)
{
    struct Case {
        const char* name;
        bool ends;
    };
    for (Case const c : {Case{"ended", true}, Case{"written to unasked", false}}) {
        SCOPED_TRACE(c.name);
        auto const s = server();
        ASSERT_NO_FATAL_FAILURE(keepAConnection(*s, url(*s, "/1")));
        if (c.ends)
            s->EndSending();
        else
            s->SendRaw(bytes("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nstray"));
        // Waited for before the POST is built. A POST that still got onto the old connection could
        // be lost there, and since it may not be sent twice it would fail.
        EXPECT_TRUE(s->SocketClosed(5000ms)) << "the client kept the connection";
        Builder const builder(tevhttp_new_request_builder(url(*s, "/buy").c_str(), "POST"));
        tevhttp_request_builder_set_param(builder.get(), "buy", "1");
        Request const post(tevhttp_request_builder_build(builder.get()));
        ASSERT_TRUE(s->Accept());
        std::string const head = s->ReadRequest();
        EXPECT_EQ(head.substr(0, head.find("\r\n")), "POST /buy HTTP/1.1");
        // The five bytes are the form body "buy=1"; they are read before the answer so that the
        // whole request has arrived.
        ASSERT_FALSE(s->ReadBody(5).empty());
        s->SendRaw(bytes("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
        ASSERT_EQ(waitFinal(post.get()), COMPLETE_SUCCESS) << errorOf(post.get());
        EXPECT_EQ(bodyOf(post.get()), "ok");
    }
}

// Three loopback connections, one for each of the ports 1 to 3 that name the pool's origins,
// handed to add; the server's ends are kept in accepted.
boost::asio::awaitable<void> fillPool(std::vector<boost::asio::ip::tcp::socket>& accepted,
                                      const std::function<void(uint16_t, boost::asio::ip::tcp::socket)>& add)
{
    // The sockets are made on the executor of the calling coroutine, so they belong to the same
    // loop as the pool they are handed to.
    auto const executor = co_await boost::asio::this_coro::executor;
    // Port 0 lets the system pick a free port. The ports 1 to 3 given to add are labels for the
    // pool's keys, and nothing connects to them.
    boost::asio::ip::tcp::acceptor acceptor(executor, {boost::asio::ip::make_address("127.0.0.1"), 0});
    for (uint16_t port = 1; port <= 3; ++port) {
        boost::asio::ip::tcp::socket socket(executor);
        // The connect completes against the listening socket's queue before accept is called, so
        // waiting for the two one after the other does not lock up.
        co_await socket.async_connect(acceptor.local_endpoint(), boost::asio::use_awaitable);
        // The server's end has to stay open in the caller's vector: dropped here, it would close,
        // and the client's end would count as ended at once.
        accepted.push_back(co_await acceptor.async_accept(boost::asio::use_awaitable));
        add(port, std::move(socket));
    }
}

// A keep-alive HTTP/1.1 server on loopback that answers every request with its path, each
// connection on a thread of its own; every wait is bounded.
class PathServer {
public:
    // The thread starts in the constructor's body, when all members, the ones declared after it
    // included, are already built.
    PathServer()
    {
        listener = ListenOnLoopback(port, 16);
        acceptor = std::thread([this] {
            while (!stopping) {
                // Waits 50ms at most, so that stopping is looked at again and again. A plain
                // blocking accept could hold up the join in the destructor for good.
                pollfd waiting{listener, POLLIN, 0};
                if (::poll(&waiting, 1, 50) != 1)
                    continue;
                int const peer = ::accept(listener, nullptr, nullptr);
                // Only the acceptor thread adds to peers, and the destructor walks the list after
                // joining that thread, so no lock is needed. Threads whose connection has ended
                // stay in the list until then.
                if (peer >= 0)
                    peers.emplace_back([this, peer] { serve(peer); });
            }
        });
    }
    ~PathServer()
    {
        // The order matters: the flag ends the loops, joining the acceptor makes sure that peers
        // no longer grows, the peers are joined next, and the listener is closed last because the
        // acceptor polls it.
        stopping = true;
        acceptor.join();
        for (std::thread& peer : peers)
            peer.join();
        ::close(listener);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

private:
    // Owns the socket and closes it on the way out. Requests already in the buffer are answered
    // before more is read, so several that arrive in one read each get their answer in order.
    void serve(int peer)
    {
        std::string in;
        char chunk[4096];
        while (!stopping) {
            size_t const end = in.find("\r\n\r\n");
            // A request ends at its blank line: bodies are not handled, and whatever follows the
            // head is taken as the next request.
            if (end != std::string::npos) {
                std::string const line = in.substr(0, in.find("\r\n"));
                // Cuts the path out of the request line, counting on a three-letter method: in
                // "GET /0/5 HTTP/1.1" the last space is at 8, so 4 characters from position 4 give
                // "/0/5".
                std::string const path = line.substr(4, line.rfind(' ') - 4);
                in.erase(0, end + 4);
                std::string const answer =
                    "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(path.size()) + "\r\n\r\n" + path;
                // A client that deletes a request may close its connection under this send.
                // MSG_NOSIGNAL turns that into an error return instead of a SIGPIPE that would end
                // the test process; a short send ends the connection too.
                if (::send(peer, answer.data(), answer.size(), MSG_NOSIGNAL) != ssize_t(answer.size()))
                    break;
                continue;
            }
            pollfd readable{peer, POLLIN, 0};
            if (::poll(&readable, 1, 50) != 1)
                continue;
            // 0 is the client's close and a negative value an error; both end this connection
            // only.
            ssize_t const got = ::recv(peer, chunk, sizeof chunk, 0);
            if (got <= 0)
                break;
            in.append(chunk, size_t(got));
        }
        ::close(peer);
    }

    int listener = -1;
    uint16_t port = 0;
    // Written by the destructor's thread and read by the acceptor and by each connection's thread,
    // hence atomic.
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    std::vector<std::thread> peers;
};

// Requests built from several threads at once onto kept connections: each thread starts its
// own on its own thread whenever the loop is free, while the network thread reads the others'
// answers (the sanitizer build watches them share the pool). Every fifth is deleted before
// it ends; every other comes back whole with its own body.
TEST(WireHttpThreads, RequestsBuiltFromSeveralThreadsAtOnceComeBackWhole)
{
    wirehttp::EnsureInitialized();
    PathServer server;
    std::vector<std::string> const failures =
        RequestsFromThreads([&](const std::string& path) { return server.Url(path); }, 4, 40, 5, false);
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(failures.empty()) << failures.front();
}

// Requests built from several threads at once while the loop is kept busy (a thread holds its
// lock again and again, as a network thread does while it reads answers), to a refused port
// and to a server: none may be lost on the way to its start. Each thread builds all of its
// requests before it waits; every one must reach a final state.
TEST(WireHttpThreads, RequestsBuiltWhileTheLoopIsBusyAllEnd)
{
    wirehttp::EnsureInitialized();
    PathServer server;
    // Bound and never listening: a connect to it is refused.
    int const closed = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The address has port 0, so the system picks one and getsockname below tells which. The
    // socket stays open until the builders are done, which keeps the port from going to a listener
    // that would accept.
    ASSERT_EQ(::bind(closed, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(closed, reinterpret_cast<sockaddr*>(&address), &length), 0);
    uint16_t const refusedPort = ntohs(address.sin_port);
    std::string const refusedUrl = "http://127.0.0.1:" + std::to_string(refusedPort);
    std::atomic<bool> stop{false};
    // Bounded by its count as well as by the flag: 200000 rounds of at least 60 microseconds are
    // 12 seconds or more of a busy loop, and the thread ends by itself after that.
    std::thread busy([&] {
        for (int i = 0; i < 200000 && !stop.load(); ++i) {
            {
                // The inner braces set how long the lock is held: the first sleep is under it, and
                // it is released before the second.
                wirehttp::loop::Hold const hold;
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            // Free for a moment, as between a network thread's handlers: the network thread and
            // the builds take the lock then.
            std::this_thread::sleep_for(std::chrono::microseconds(10));
        }
    });
    constexpr int kThreads = 4;
    constexpr int kRounds = 8;
    constexpr int kEach = 20;
    // One list for each thread, sized before the threads start: each writes only to its own and
    // the outer vector does not move, so no lock is needed. They are read after the joins.
    std::vector<std::vector<std::string>> lost(kThreads);
    std::vector<std::thread> builders;
    for (int t = 0; t < kThreads; ++t)
        builders.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Holds the round's requests until they have been waited for, so up to 20 from
                // each of the 4 threads are under way together; 8 rounds make 640 requests in all.
                std::vector<std::pair<std::string, Request>> built;
                for (int i = 0; i < kEach; ++i) {
                    // The number goes on across rounds, so no path comes twice: thread 1 in round
                    // 2 with i at 3 asks for "/1/43". A body that belongs to another request can
                    // therefore be told apart.
                    std::string const path = "/" + std::to_string(t) + "/" + std::to_string(round * kEach + i);
                    // Every other thread asks the refused port.
                    std::string const url = t % 2 ? refusedUrl + path : server.Url(path);
                    Builder const builder(tevhttp_new_request_builder(url.c_str(), "GET"));
                    // The builder goes at the end of this pass, while its request may still be
                    // waiting for the busy loop.
                    built.emplace_back(url, Request(tevhttp_request_builder_build(builder.get())));
                }
                for (auto const& [url, request] : built) {
                    // A build that gave no request becomes -1, which is no final state, and is
                    // reported like one that did not end.
                    int32_t const state = request ? waitFinal(request.get(), 20000ms) : -1;
                    if (state != COMPLETE_SUCCESS && state != COMPLETE_ERROR)
                        lost[size_t(t)].push_back(url + " stayed in state " + std::to_string(state));
                    else if (t % 2 == 0 && state == COMPLETE_SUCCESS &&
                             bodyOf(request.get()) != url.substr(url.find('/', 8)))
                        lost[size_t(t)].push_back(url + ": the body " + bodyOf(request.get()));
                }
            }
        });
    // The builders are joined first, so the loop is kept busy for as long as they work, up to the
    // busy thread's own bound.
    for (std::thread& builder : builders)
        builder.join();
    stop = true;
    busy.join();
    ::close(closed);
    for (int t = 0; t < kThreads; ++t)
        EXPECT_TRUE(lost[size_t(t)].empty())
            << lost[size_t(t)].size() << " lost, the first " << lost[size_t(t)].front();
}

TEST(WireConnectionPool, OriginsWhoseConnectionsAllWentAreDropped)
{
    wirehttp::EnsureInitialized();
    SettingsScope settings;
    settings->pooledIdleKeepAlive = 50ms;
    // The coroutine runs on the network side and hands back two counts, taken before and after the
    // connections went. The checks are made outside it, where an assert can end the test.
    auto const counts =
        RunOnNetwork<std::pair<size_t, size_t>>([]() -> boost::asio::awaitable<std::pair<size_t, size_t>> {
            auto const executor = co_await boost::asio::this_coro::executor;
            wirehttp::ConnectorConfig const config = wirehttp::create_connector(false);
            wirehttp::ConnectionPool pool(config);
            // Holds the server's ends open to the end of the coroutine, so that the keep-alive and
            // not a close by the peer is what ends the connections.
            std::vector<boost::asio::ip::tcp::socket> accepted;
            co_await fillPool(accepted, [&](uint16_t port, boost::asio::ip::tcp::socket socket) {
                auto connection = std::make_unique<wirehttp::H1Connection>();
                connection->stream =
                    std::make_unique<wirehttp::ByteStreamOf<boost::asio::ip::tcp::socket>>(std::move(socket));
                // Scheme, host and port name an origin, so the three calls make three entries with
                // one connection each.
                pool.PutH1({"http", "host" + std::to_string(port) + ".test", port}, std::move(connection));
            });
            size_t const held = pool.OriginCount();
            // Past their keep-alive every idle connection goes; the next look at the pool drops
            // their origins.
            boost::asio::steady_timer wait(executor, std::chrono::milliseconds(300));
            // Waited for without blocking the thread, so the loop stays free to run the handlers
            // that end the idle connections. 300ms is well past the 50ms keep-alive.
            co_await wait.async_wait(boost::asio::use_awaitable);
            (void)pool.TakeH2({"https", "other.test", 443});
            // The look just made was for an origin that holds nothing and was made for its side
            // effect. The count of 0 then shows both that the old origins went and that the look
            // left no entry of its own.
            co_return std::make_pair(held, pool.OriginCount());
        });
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->first, 3u);
    EXPECT_EQ(counts->second, 0u);
}

TEST(WireConnectionPool, SharedConnectionsThatEndedGoWithTheirOriginsAtAnyLook)
{
    wirehttp::EnsureInitialized();
    auto const counts =
        RunOnNetwork<std::pair<size_t, size_t>>([]() -> boost::asio::awaitable<std::pair<size_t, size_t>> {
            auto const executor = co_await boost::asio::this_coro::executor;
            wirehttp::ConnectorConfig const config = wirehttp::create_connector(false);
            wirehttp::ConnectionPool pool(config);
            wirehttp::H2Connection::Limits const limits{{65535, 65535, 65536, 65536}, 1000ms, 10000ms, 1000ms};
            // A second owner for each connection, so that Alive() can still be asked whatever the
            // pool does with its own pointer.
            std::vector<std::shared_ptr<wirehttp::H2Connection>> made;
            std::vector<boost::asio::ip::tcp::socket> accepted;
            co_await fillPool(accepted, [&](uint16_t port, boost::asio::ip::tcp::socket socket) {
                auto connection = wirehttp::H2Connection::Start(
                    std::make_unique<wirehttp::ByteStreamOf<boost::asio::ip::tcp::socket>>(std::move(socket)), limits);
                pool.AddH2({"https", "host" + std::to_string(port) + ".test", port}, connection);
                made.push_back(connection);
            });
            size_t const held = pool.OriginCount();
            // The server ends them all.
            accepted.clear();
            // The close reaches the client only once the loop has run, so this gives way to it in
            // steps of 10ms, for up to about a second, and stops as soon as no connection is
            // alive.
            for (int i = 0; i < 100 && std::any_of(made.begin(), made.end(), [](auto& c) { return c->Alive(); }); ++i) {
                boost::asio::steady_timer wait(executor, std::chrono::milliseconds(10));
                co_await wait.async_wait(boost::asio::use_awaitable);
            }
            // A look for another origin drops theirs as well.
            (void)pool.TakeH2({"https", "other.test", 443});
            // The origins must be gone although made still holds all three connections: an ended
            // connection counts as gone for the pool, whoever else still owns it.
            co_return std::make_pair(held, pool.OriginCount());
        });
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->first, 3u);
    EXPECT_EQ(counts->second, 0u);
}

// The names are added to each test's own, so a run shows for every test whether its "Plain" or its
// "Tls" form failed.
INSTANTIATE_TEST_SUITE_P(Transport, WireHttp, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tls" : "Plain"; });

// For tests that make sense over TLS alone; they take no parameter and build their servers from
// the certificate directory themselves.
class WireHttpTls : public ::testing::Test {
protected:
    void SetUp() override
    {
        wirehttp::EnsureInitialized();
        dir = TestCertificates();
        if (dir.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        static bool const trusted = wirehttp::TrustAuthorityForTests(dir + "/ca.pem");
        ASSERT_TRUE(trusted);
    }
    std::string dir;
};

TEST_F(WireHttpTls, CertificatesThatDoNotProveThePeerFailWithAMarker)
{
    // Each entry names a certificate and key pair with one fault, and the text the error must
    // contain for it.
    for (const auto& [name, says] : kCertificateFaults) {
        SCOPED_TRACE(name);
        WsServer s(dir + "/" + name + ".pem", dir + "/" + name + ".key");
        std::string const url = "https://127.0.0.1:" + std::to_string(s.Port()) + "/";
        Builder const builder(tevhttp_new_request_builder(url.c_str(), "GET"));
        Request const request(tevhttp_request_builder_build(builder.get()));
        // The result is left unused: the client is expected to break off the handshake, so whether
        // the server sees it complete is not what is tested. The call is needed to let the
        // handshake take place.
        s.Accept();
        ASSERT_EQ(waitFinal(request.get()), COMPLETE_ERROR);
        std::string const error = errorOf(request.get());
        EXPECT_EQ(error.rfind("[[[", 0), 0u) << error;
        EXPECT_NE(error.find("TLS handshake failed"), std::string::npos) << error;
        EXPECT_NE(error.find(says), std::string::npos) << error;
        // The request head must not reach a peer that has not proved who it is, so nothing may
        // arrive even after the handshake was tried.
        EXPECT_TRUE(s.ReadRequest(200ms).empty());
    }
}

TEST_F(WireHttpTls, RedirectsNeverLeaveTlsNorCarrySecretsAcrossOrigins)
{
    {
        SCOPED_TRACE("https to http");
        WsServer secure(dir + "/leaf.pem", dir + "/leaf.key");
        // The redirect's target really listens, in plain HTTP, so the Accept that finds nothing
        // below shows that the client did not even connect, not that it failed to.
        WsServer open;
        std::string const url = "https://127.0.0.1:" + std::to_string(secure.Port()) + "/";
        Builder const builder(tevhttp_new_request_builder(url.c_str(), "GET"));
        Request const request(tevhttp_request_builder_build(builder.get()));
        ASSERT_TRUE(secure.Accept());
        ASSERT_FALSE(secure.ReadRequest().empty());
        secure.SendRaw(bytes("HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" + std::to_string(open.Port()) +
                             "/\r\nContent-Length: 0\r\n\r\n"));
        ASSERT_EQ(waitFinal(request.get()), COMPLETE_ERROR);
        EXPECT_EQ(errorOf(request.get()).rfind("[[[", 0), 0u) << errorOf(request.get());
        EXPECT_FALSE(open.Accept(300ms));
    }
    for (bool const sameOrigin : {false, true}) {
        SCOPED_TRACE(sameOrigin ? "307 to the same origin" : "307 to another origin");
        WsServer first(dir + "/leaf.pem", dir + "/leaf.key");
        WsServer other(dir + "/leaf.pem", dir + "/leaf.key");
        // The target of the redirect: the first server again or the other one. Both have the same
        // address and differ only in their port, which is enough to make another origin.
        WsServer& second = sameOrigin ? first : other;
        std::string const url = "https://127.0.0.1:" + std::to_string(first.Port()) + "/a";
        Builder const builder(tevhttp_new_request_builder(url.c_str(), "POST"));
        tevhttp_request_builder_set_header(builder.get(), "Authorization", "Bearer t");
        tevhttp_request_builder_set_header(builder.get(), "Cookie", "c=1");
        // An ordinary header as a counterpart to the two secret ones: it must arrive in both
        // cases, which shows that crossing origins does not simply drop every header.
        tevhttp_request_builder_set_header(builder.get(), "X-Kept", "k");
        ASSERT_EQ(tevhttp_request_builder_set_param(builder.get(), "p", "v"), BUILDER_OK);
        Request const request(tevhttp_request_builder_build(builder.get()));
        ASSERT_TRUE(first.Accept());
        std::string const head = first.ReadRequest();
        ASSERT_EQ(first.ReadBody(3), "p=v");
        // A 307 keeps the method, so "/b" is asked for with POST in both cases; what differs is
        // how much of the request goes along.
        first.SendRaw(bytes("HTTP/1.1 307 Temporary Redirect\r\nLocation: https://127.0.0.1:" +
                            std::to_string(second.Port()) + "/b\r\nContent-Length: 0\r\n\r\n"));
        // To the same origin, the kept-alive connection carries the next request.
        if (!sameOrigin) {
            ASSERT_TRUE(second.Accept());
        }
        // In the same-origin case this reads the second request from the connection the first one
        // came on.
        std::string const next = second.ReadRequest();
        ASSERT_FALSE(next.empty());
        EXPECT_EQ(next.substr(0, next.find("\r\n")), "POST /b HTTP/1.1");
        EXPECT_EQ(headerOf(next, "x-kept"), "k");
        EXPECT_EQ(headerOf(next, "authorization"), sameOrigin ? "Bearer t" : "");
        EXPECT_EQ(headerOf(next, "cookie"), sameOrigin ? "c=1" : "");
        std::string const length = headerOf(next, "Content-Length");
        // Across origins the form body stays behind, since it can hold secrets as well. The POST
        // then states a length of "0" and does not leave the header out, which headerOf would give
        // as "".
        EXPECT_EQ(length, sameOrigin ? "3" : "0");
        if (sameOrigin) {
            EXPECT_EQ(second.ReadBody(3), "p=v");
        }
        second.SendRaw(bytes("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"));
        ASSERT_EQ(waitFinal(request.get()), COMPLETE_SUCCESS) << errorOf(request.get());
        EXPECT_EQ(bodyOf(request.get()), "ok");
    }
}

}  // namespace
