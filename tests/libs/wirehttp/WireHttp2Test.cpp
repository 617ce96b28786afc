// HTTP requests over HTTP/2, where TLS agrees on "h2": the same scenarios as over HTTP/1.1
// against an in-process HTTP/2 server, the streams of one connection, its idle end, the
// redirect rules, and once against the nghttpd server for interop.
#include "WireH2Server.h"
#include "WireHttpSupport.h"
#include "WireNghttpd.h"
#include "WireTestNet.h"

#include "runtime.h"
#include "wirehttp.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>
#include <vector>
#include <unistd.h>

extern char** environ;

namespace {

using namespace wiretest;
using Reply = H2Server::Reply;

// Returns the first field whose name matches exactly. A missing field gives the same empty string
// as an empty one, which lets the tests compare with "" for a field that must not be sent.
std::string fieldOf(const H2Server::Fields& fields, const std::string& name)
{
    for (auto const& [key, value] : fields)
        if (key == name)
            return value;
    return "";
}

class WireHttp2 : public ::testing::Test {
protected:
    void SetUp() override
    {
        wirehttp::EnsureInitialized();
        dir = TestCertificates();
        if (dir.empty())
            GTEST_SKIP() << "the openssl command could not make the test certificates";
        // Static, so the authority is added once per process although SetUp runs before each test.
        // If that fails, the stored false makes every later test fail here as well.
        static bool const trusted = wirehttp::TrustAuthorityForTests(dir + "/ca.pem");
        ASSERT_TRUE(trusted);
    }
    // Each call starts a server of its own with its own counters, which is why the tests can
    // compare exact numbers of connections and requests.
    std::unique_ptr<H2Server> server(H2Server::Handler handler)
    {
        return std::make_unique<H2Server>(dir + "/leaf.pem", dir + "/leaf.key", std::move(handler));
    }
    std::string dir;
};

TEST_F(WireHttp2, TheScenariosOfHttp1RunOverStreams)
{
    uint8_t const json[] = {'{', '}'};
    struct Case {
        const char* name;
        const char* method;
        const char* path;
        // Parameters go where the method puts them. For the GET they replace the query, so
        // "/p?old=1" with a=1 and b="x y" is sent as "/p?a=1&b=x+y". For the POST they form the
        // body, where the repeated name is kept as "a=1&a=2".
        std::vector<std::pair<const char*, const char*>> params;
        // Sends the two bytes of `json` as the body with their own content type, in place of
        // parameters.
        bool raw;
        // The too large reply declares 200000000 bytes but sends three and leaves the stream open.
        // The request can therefore fail promptly only by the declared length, not by what
        // arrives.
        Reply reply;
        // What the server saw.
        const char* sentPath;
        const char* contentType;
        const char* sentBody;
        // What the request ended with.
        int32_t state;
        int status;
        const char* body;
        // The start the error text must have; an empty string means that there must be no error at
        // all.
        const char* error;
    } const cases[] = {
        {"query replaced",
         "GET",
         "/p?old=1",
         {{"a", "1"}, {"b", "x y"}},
         false,
         {.status = 204},
         "/p?a=1&b=x+y",
         "",
         "",
         COMPLETE_SUCCESS,
         204,
         "",
         ""},
        {"form body",
         "POST",
         "/f",
         {{"a", "1"}, {"a", "2"}},
         false,
         {.body = "ok"},
         "/f",
         "application/x-www-form-urlencoded",
         "a=1&a=2",
         COMPLETE_SUCCESS,
         200,
         "ok",
         ""},
        {"raw body",
         "POST",
         "/j",
         {},
         true,
         {.status = 201},
         "/j",
         "application/json",
         "{}",
         COMPLETE_SUCCESS,
         201,
         "",
         ""},
        {"404 with body",
         "GET",
         "/gone",
         {},
         false,
         {.status = 404, .headers = {{"content-type", "text/plain"}}, .body = "gone"},
         "/gone",
         "",
         "",
         COMPLETE_SUCCESS,
         404,
         "gone",
         ""},
        {"too large",
         "GET",
         "/big",
         {},
         false,
         {.headers = {{"content-length", "200000000"}}, .body = "xyz", .end = false},
         "/big",
         "",
         "",
         COMPLETE_ERROR,
         -1,
         "<none>",
         "HTTP response (200 OK) download failed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server is declared before the builder and the request, so it outlives both when the
        // round ends.
        auto const s = server([&](const H2Server::Request&) { return c.reply; });
        std::string const url = s->Url(c.path);
        Builder const builder(tevhttp_new_request_builder(url.c_str(), c.method));
        ASSERT_TRUE(builder);
        ASSERT_EQ(tevhttp_request_builder_set_header(builder.get(), "X-Token", "t"), BUILDER_OK);
        for (auto const& [name, value] : c.params)
            ASSERT_EQ(tevhttp_request_builder_set_param(builder.get(), name, value), BUILDER_OK);
        if (c.raw) {
            ASSERT_EQ(tevhttp_request_builder_set_body(builder.get(), "application/json", json, 2), BUILDER_OK);
        }
        Request const request(tevhttp_request_builder_build(builder.get()));
        ASSERT_TRUE(request);
        ASSERT_EQ(waitFinal(request.get()), c.state) << errorOf(request.get());
        EXPECT_EQ(tevhttp_request_http_status(request.get()), c.status);
        EXPECT_EQ(bodyOf(request.get()), c.body);
        if (*c.error) {
            // A search that may only match at position 0, which makes it a test for the beginning
            // of the text.
            EXPECT_EQ(errorOf(request.get()).rfind(c.error, 0), 0u) << errorOf(request.get());
        } else {
            EXPECT_EQ(tevhttp_request_get_error(request.get()), nullptr);
        }
        auto const seen = s->Requests();
        // Exactly one request: a client that repeated it on its own would be seen here.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, c.method);
        EXPECT_EQ(seen[0].scheme, "https");
        // Over HTTP/2 the host and port travel in the :authority pseudo-header, so a separate host
        // field must be missing, as checked below.
        EXPECT_EQ(seen[0].authority, "127.0.0.1:" + std::to_string(s->Port()));
        EXPECT_EQ(seen[0].path, c.sentPath);
        EXPECT_EQ(fieldOf(seen[0].headers, "content-type"), c.contentType);
        // The header was set as "X-Token". HTTP/2 field names are lower case on the wire, so that
        // is how the server finds it.
        EXPECT_EQ(fieldOf(seen[0].headers, "x-token"), "t");
        EXPECT_EQ(fieldOf(seen[0].headers, "accept-encoding"), "");
        EXPECT_EQ(fieldOf(seen[0].headers, "host"), "");
        EXPECT_EQ(seen[0].body, c.sentBody);
    }
}

TEST_F(WireHttp2, HeadersComeLowerCaseWithRepeatsKeptAndAnEmptyBodyHasAPointer)
{
    auto const s = server([](const H2Server::Request&) {
        return Reply{.headers = {{"set-cookie", "a=1"}, {"set-cookie", "b=2"}, {"content-type", "text/plain"}}};
    });
    Builder const builder(tevhttp_new_request_builder(s->Url("/h").c_str(), "GET"));
    Request const request(tevhttp_request_builder_build(builder.get()));
    ASSERT_EQ(waitFinal(request.get()), COMPLETE_SUCCESS) << errorOf(request.get());
    std::vector<std::string> cookies;
    // The index runs until the name comes back null, which marks the end of the headers.
    for (uint32_t i = 0; const char* name = tevhttp_request_get_response_header_name(request.get(), i); ++i)
        if (std::string(name) == "set-cookie")
            cookies.push_back(tevhttp_request_get_response_header_value(request.get(), i));
    // Both cookies must come back as separate entries in the order sent, neither joined nor with
    // the last one winning.
    EXPECT_EQ(cookies, (std::vector<std::string>{"a=1", "b=2"}));
    EXPECT_STREQ(tevhttp_request_get_response_header_value_by_name(request.get(), "content-type"), "text/plain");
    // A finished request with an empty body has a pointer and the size 0, so a caller can tell it
    // from a request without a body, where the pointer is null.
    EXPECT_NE(tevhttp_request_get_response_body(request.get()), nullptr);
    EXPECT_EQ(tevhttp_request_get_response_body_size(request.get()), 0u);
}

TEST_F(WireHttp2, OneDeadlineCoversTheHeadAndTheBodyAndACancelFreezesTheState)
{
    SettingsScope settings;
    // The limit for a whole request in the three blocks below. The server's timings are chosen
    // around it.
    settings->requestDeadline = 800ms;
    {
        SCOPED_TRACE("never answered");
        auto const s = server([](const H2Server::Request&) { return Reply{.never = true}; });
        auto const start = std::chrono::steady_clock::now();
        Builder const builder(tevhttp_new_request_builder(s->Url("/").c_str(), "GET"));
        Request const request(tevhttp_request_builder_build(builder.get()));
        // The wait of five seconds is only a guard. The time checked next shows that the deadline
        // of 800 ms ended the request and not the guard.
        ASSERT_EQ(waitFinal(request.get(), 5000ms), COMPLETE_ERROR);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3000ms);
        EXPECT_EQ(errorOf(request.get()).rfind("[[[", 0), 0u) << errorOf(request.get());
    }
    {
        SCOPED_TRACE("a late head and a body that trickles past the deadline");
        auto const s = server(
            [](const H2Server::Request&) { return Reply{.headDelay = 300ms, .trickleBytes = 20, .trickle = 100ms}; });
        Builder const builder(tevhttp_new_request_builder(s->Url("/").c_str(), "GET"));
        Request const request(tevhttp_request_builder_build(builder.get()));
        // The head comes at 300 ms and the 20 bytes would need about two seconds more, so the
        // deadline falls into the body. The error then names the response's status, unlike the one
        // for a request that never got a head.
        ASSERT_EQ(waitFinal(request.get(), 5000ms), COMPLETE_ERROR);
        EXPECT_EQ(errorOf(request.get()).rfind("HTTP response (200 OK) download failed: ", 0), 0u)
            << errorOf(request.get());
    }
    {
        SCOPED_TRACE("cancelled while downloading");
        auto const s = server([](const H2Server::Request&) { return Reply{.body = "abc", .end = false}; });
        Builder const builder(tevhttp_new_request_builder(s->Url("/").c_str(), "GET"));
        Request const request(tevhttp_request_builder_build(builder.get()));
        // The reply never ends, so the request stays in this state and the cancel is sure to meet
        // an open download.
        ASSERT_EQ(waitState(request.get(), DOWNLOADING), DOWNLOADING);
        tevhttp_request_cancel(request.get());
        // Time for the reset to reach the server, and for a state change that must not happen to
        // show itself.
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(tevhttp_request_state(request.get()), DOWNLOADING);
        // The bytes that had already come are not handed out: a cancelled download has no body,
        // not a partial one.
        EXPECT_EQ(tevhttp_request_get_response_body(request.get()), nullptr);
        // The stream is reset; the connection stays for the next request.
        EXPECT_EQ(s->Resets(), 1);
        EXPECT_EQ(s->OpenConnections(), 1);
    }
}

TEST_F(WireHttp2, RequestsShareOneConnectionUntilItIdlesOut)
{
    SettingsScope settings;
    settings->pooledIdleKeepAlive = 300ms;
    // Echoing the path shows that each answer went to the request it belongs to. The delay keeps
    // the second and third requests open at the same time, on two streams of one connection.
    auto const s = server([](const H2Server::Request& r) { return Reply{.body = r.path, .headDelay = 100ms}; });
    std::vector<Request> requests;
    for (const char* path : {"/1", "/2", "/3"}) {
        Builder const builder(tevhttp_new_request_builder(s->Url(path).c_str(), "GET"));
        requests.emplace_back(tevhttp_request_builder_build(builder.get()));
        // The first connection is up before the others ask for one.
        if (requests.size() == 1) {
            ASSERT_EQ(waitFinal(requests.back().get()), COMPLETE_SUCCESS) << errorOf(requests.back().get());
        }
    }
    for (size_t i = 0; i < requests.size(); ++i) {
        ASSERT_EQ(waitFinal(requests[i].get()), COMPLETE_SUCCESS) << errorOf(requests[i].get());
        EXPECT_EQ(bodyOf(requests[i].get()), "/" + std::to_string(i + 1));
    }
    // Three requests and one connection. Had a later one opened its own, this would count 2 or 3.
    EXPECT_EQ(s->Connections(), 1);
    // The windows the connector is set up with, and no server push.
    EXPECT_EQ(s->StreamWindow(), 1048576);
    // The protocol starts every connection at 65535, so the client has to send an increment of
    // 2031617 to reach this. The requests have no bodies that would cause further updates.
    EXPECT_EQ(s->ConnectionWindow(), 2097152);
    EXPECT_EQ(s->EnablePush(), 0);
    // Idle past its keep-alive, the connection is ended by the client and the next request
    // opens a new one.
    for (int i = 0; i < 200 && s->OpenConnections() > 0; ++i)
        std::this_thread::sleep_for(10ms);
    // The loop above allows up to two seconds for a keep-alive of 300 ms and leaves as soon as the
    // connection is gone.
    EXPECT_EQ(s->OpenConnections(), 0);
    Builder const builder(tevhttp_new_request_builder(s->Url("/4").c_str(), "GET"));
    Request const last(tevhttp_request_builder_build(builder.get()));
    ASSERT_EQ(waitFinal(last.get()), COMPLETE_SUCCESS) << errorOf(last.get());
    // The count includes closed connections, so 2 means that one new connection was made after the
    // first had ended.
    EXPECT_EQ(s->Connections(), 2);
}

// A stream on a kept connection ends as one on a new connection does: its redirect goes on
// over the same connection, its deadline, body limit and cancel end it alone, and the
// connection serves the next request.
TEST_F(WireHttp2, AStreamOnAKeptConnectionEndsAsOnAFreshOneDoes)
{
    struct Case {
        const char* name;
        Reply reply;
        // The request is cancelled once its body has begun, and is then expected to stay in the
        // downloading state for good.
        bool cancelDownloading;
        int32_t state;
        // The body, or the start of the error.
        std::string outcome;
    };
    std::string const failed = "HTTP response (200 OK) download failed: ";
    // Each row ends the middle one of three requests in another way. The redirect leads to
    // "/keep", so its outcome is that path's body.
    Case const cases[] = {
        {"a redirect within the origin",
         {.status = 303, .headers = {{"location", "/keep"}}},
         false,
         COMPLETE_SUCCESS,
         "kept"},
        {"never answered", {.never = true}, false, COMPLETE_ERROR, "[[["},
        {"a body that trickles past the deadline",
         {.trickleBytes = 20, .trickle = 100ms},
         false,
         COMPLETE_ERROR,
         failed + "operation timed out"},
        {"a body past the limit",
         {.body = "abcdefghi"},
         false,
         COMPLETE_ERROR,
         failed + "the body is larger than the limit of 4 bytes"},
        {"a cancel while the body comes", {.body = "abc", .end = false}, true, DOWNLOADING, "<none>"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsScope settings;
        settings->requestDeadline = 800ms;
        // The limit of 4 fits "kept" exactly, so the requests before and after still succeed under
        // it, while the nine bytes of the case's own body go past it.
        if (c.outcome.find("limit") != std::string::npos)
            settings->responseBodyLimit = 4;
        // "/keep" always works; any other path gets the case's reply.
        auto const s =
            server([&](const H2Server::Request& r) { return r.path == "/keep" ? Reply{.body = "kept"} : c.reply; });
        auto const get = [&](const char* path) {
            Builder const builder(tevhttp_new_request_builder(s->Url(path).c_str(), "GET"));
            return Request(tevhttp_request_builder_build(builder.get()));
        };
        // Opens the connection and finishes, so that the case's request finds one that has already
        // been used.
        Request const first = get("/keep");
        ASSERT_EQ(waitFinal(first.get()), COMPLETE_SUCCESS) << errorOf(first.get());
        Request const request = get("/case");
        if (c.cancelDownloading) {
            ASSERT_EQ(waitState(request.get(), DOWNLOADING), DOWNLOADING);
            tevhttp_request_cancel(request.get());
            std::this_thread::sleep_for(200ms);
            EXPECT_EQ(tevhttp_request_state(request.get()), DOWNLOADING);
            EXPECT_EQ(s->Resets(), 1);
        } else {
            ASSERT_EQ(waitFinal(request.get(), 5000ms), c.state) << errorOf(request.get());
        }
        std::string const outcome = c.state == COMPLETE_ERROR ? errorOf(request.get()) : bodyOf(request.get());
        // Only the beginning is compared, as an error text may go on after it.
        EXPECT_EQ(outcome.substr(0, c.outcome.size()), c.outcome) << outcome;
        Request const next = get("/keep");
        ASSERT_EQ(waitFinal(next.get()), COMPLETE_SUCCESS) << errorOf(next.get());
        // One connection for all of it shows that the middle request ended only its own stream:
        // had the client dropped the connection, the last request would have made it 2.
        EXPECT_EQ(s->Connections(), 1);
    }
}

// Requests built from several threads at once share the one connection: each thread starts
// its own on its own thread whenever the loop is free, while the network thread reads the
// others' answers (the sanitizer build watches them share). Every third is deleted before it
// ends; every other comes back whole with its own body.
TEST_F(WireHttp2, RequestsBuiltFromSeveralThreadsAtOnceComeBackWhole)
{
    auto const s = server([](const H2Server::Request& r) { return Reply{.body = r.path}; });
    {
        // One request is finished before the threads start, so the connection exists when they ask
        // for it. Otherwise several could each open their own and the count at the end would not
        // be 1.
        Builder const first(tevhttp_new_request_builder(s->Url("/first").c_str(), "GET"));
        Request const opened(tevhttp_request_builder_build(first.get()));
        ASSERT_EQ(waitFinal(opened.get()), COMPLETE_SUCCESS) << errorOf(opened.get());
    }
    // Every third is deleted before it ends; each thread's others are open on the shared
    // connection at once.
    std::vector<std::string> const failures =
        RequestsFromThreads([&](const std::string& path) { return s->Url(path); }, 4, 24, 3, true);
    // front() is evaluated only when the check fails, and then the list is not empty.
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(s->Connections(), 1);
}

TEST_F(WireHttp2, EveryEndSendsACloseNotifyAndASilentPeerDoesNotHoldTheSocket)
{
    SettingsScope settings;
    settings->pooledIdleKeepAlive = 200ms;
    struct Case {
        const char* name;
        // Both replies are the same for the request itself. They differ in who causes the end: the
        // client's idle timer, or the GOAWAY that the server sends after the answer.
        Reply reply;
    } const cases[] = {
        {"idle past its keep-alive", {.body = "ok"}},
        {"the server goes away", {.body = "ok", .goAway = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto const s = server([&](const H2Server::Request&) { return c.reply; });
        Builder const builder(tevhttp_new_request_builder(s->Url("/").c_str(), "GET"));
        Request const request(tevhttp_request_builder_build(builder.get()));
        ASSERT_EQ(waitFinal(request.get()), COMPLETE_SUCCESS) << errorOf(request.get());
        EXPECT_EQ(bodyOf(request.get()), "ok");
        // Up to three seconds, less than the five after which the server gives up on a client by
        // itself, so a client that holds the socket fails the next check.
        for (int i = 0; i < 300 && s->OpenConnections() > 0; ++i)
            std::this_thread::sleep_for(10ms);
        EXPECT_EQ(s->OpenConnections(), 0);
        // The server records the close_notify and the time to the end before it lowers the number
        // of open connections. With that at 0, both figures are final.
        EXPECT_EQ(s->CloseNotifies(), 1);
        // The server never answers the close_notify; the client waits for it only briefly.
        EXPECT_LT(s->SlowestEndAfterCloseNotify(), 1500ms);
    }
}

TEST_F(WireHttp2, RedirectsKeepTheBodyAndSecretsOnlyWithinTheOrigin)
{
    // Declared first because the other server's handler asks it for its URL while it runs; it is
    // also destroyed last.
    auto const other = server([](const H2Server::Request&) { return Reply{.body = "there"}; });
    auto const s = server([&](const H2Server::Request& r) {
        // A 307 asks for the same method and body at the new place, so the POST stays a POST on
        // both ways.
        if (r.path == "/same")
            return Reply{.status = 307, .headers = {{"location", "/b"}}};
        if (r.path == "/cross")
            return Reply{.status = 307, .headers = {{"location", other->Url("/c")}}};
        return Reply{.body = "here"};
    });
    for (bool const sameOrigin : {true, false}) {
        SCOPED_TRACE(sameOrigin ? "307 to the same origin" : "307 to another origin");
        Builder const builder(tevhttp_new_request_builder(s->Url(sameOrigin ? "/same" : "/cross").c_str(), "POST"));
        tevhttp_request_builder_set_header(builder.get(), "Authorization", "Bearer t");
        tevhttp_request_builder_set_header(builder.get(), "Cookie", "c=1");
        tevhttp_request_builder_set_header(builder.get(), "X-Kept", "k");
        // With a POST the parameter becomes the form body "p=v", which the checks below look for
        // at the target.
        ASSERT_EQ(tevhttp_request_builder_set_param(builder.get(), "p", "v"), BUILDER_OK);
        Request const request(tevhttp_request_builder_build(builder.get()));
        ASSERT_EQ(waitFinal(request.get()), COMPLETE_SUCCESS) << errorOf(request.get());
        EXPECT_EQ(bodyOf(request.get()), sameOrigin ? "here" : "there");
        auto const seen = (sameOrigin ? s : other)->Requests();
        ASSERT_FALSE(seen.empty());
        // The last request is the one after the redirect. The first server also holds the one
        // before it, and the other server has only this one.
        H2Server::Request const& next = seen.back();
        EXPECT_EQ(next.method, "POST");
        EXPECT_EQ(fieldOf(next.headers, "x-kept"), "k");
        // Credentials and cookies go along only within the origin; here the port alone makes the
        // origins differ. A header of the caller's own is sent to both.
        EXPECT_EQ(fieldOf(next.headers, "authorization"), sameOrigin ? "Bearer t" : "");
        EXPECT_EQ(fieldOf(next.headers, "cookie"), sameOrigin ? "c=1" : "");
        // Across origins the method stays POST but the body is dropped, so the other server gets
        // an empty one.
        EXPECT_EQ(next.body, sameOrigin ? "p=v" : "");
    }
    // Both hops to the first server rode its one connection.
    EXPECT_EQ(s->Connections(), 1);
}

TEST_F(WireHttp2, RequestsRunAgainstNghttpd)
{
    // The process's own: the certificates' folder is shared by parallel copies of the tests,
    // which would truncate the page while another's server reads it.
    std::string const root = ::testing::TempDir() + "/wirehttp-h2-htdocs-" + std::to_string(::getpid());
    std::filesystem::create_directories(root);
    // Removes the folder on every way out, including the skip and a failed assertion. It is
    // declared before nghttpd and so runs after that object is destroyed, and the error code keeps
    // remove_all from throwing in the destructor.
    struct Removed {
        std::string path;
        ~Removed()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } const removed{root};
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the server starts.
    std::ofstream(root + "/hello.txt") << "hello over h2\n";
    Nghttpd nghttpd(dir, root);
    if (!nghttpd.Running())
        GTEST_SKIP() << "nghttpd could not be started";
    struct Case {
        const char* method;
        const char* path;
        bool form;
        int status;
        // Null leaves the body unchecked, as the text of the 404 page is nghttpd's own. The POST
        // row expects the form it sent to come back and not the file at that path.
        const char* body;
    } const cases[] = {
        {"GET", "/hello.txt?x=1", false, 200, "hello over h2\n"},
        {"GET", "/missing", false, 404, nullptr},
        {"POST", "/hello.txt", true, 200, "a=1&b=x+y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Builder const builder(tevhttp_new_request_builder(nghttpd.Url(c.path).c_str(), c.method));
        if (c.form) {
            tevhttp_request_builder_set_param(builder.get(), "a", "1");
            tevhttp_request_builder_set_param(builder.get(), "b", "x y");
        }
        Request const request(tevhttp_request_builder_build(builder.get()));
        // This holds for the 404 row too: any complete answer counts as success, and the status is
        // checked separately.
        ASSERT_EQ(waitFinal(request.get()), COMPLETE_SUCCESS) << errorOf(request.get());
        EXPECT_EQ(tevhttp_request_http_status(request.get()), c.status);
        if (c.body) {
            EXPECT_EQ(bodyOf(request.get()), c.body);
        }
    }
}

}  // namespace
