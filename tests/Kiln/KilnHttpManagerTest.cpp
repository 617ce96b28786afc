// The engine's HTTP manager on the real transport, against a loopback server the test
// answers step by step: what fails to start, the polled state lines, completion in order,
// delegates that change the list, and the outcome a finished request gives.
#include "LoopbackHttpServer.h"

#include "Kiln/KilnLog.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnHttpManager.h"
#include "Kiln/Network/KilnHttpRequest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Kiln::HttpManager;
using Kiln::HttpRequest;
using Kiln::String;

namespace {

// Runs HttpManager through whole exchanges with a loopback server and checks both the delegates'
// calls and the log. Log text reaches g_lines through kSink, and delegates report to Calls, so a
// test can compare whole lists. The usual order is addRequest, take, answer or drop, finish, then
// frame. The transport ends a request without the manager's help, and its delegate runs in the
// HttpManager::update of a later frame.
std::vector<std::string> g_lines;

// Both sinks write to one list, so errors and infos keep their common order; the first letter
// tells the level. Category KilnHttp with text "NEW GET x" becomes "I [KilnHttp] NEW GET x".
void keepInfo(String const& category, String const& text)
{
    g_lines.push_back("I [" + std::string(category.c_str()) + "] " + text.c_str());
}
void keepError(String const& category, String const& text)
{
    g_lines.push_back("E [" + std::string(category.c_str()) + "] " + text.c_str());
}
// SetLogSink is given this object's address, so it needs a lifetime longer than any test. The info
// function comes first, the error function second.
Kiln::LogSink const kSink = {&keepInfo, &keepError};

// Records which requests' delegates ran, in order, with the frame each ran in.
struct Calls {
    // The first frame is number 1, so a 0 in frames would mean a delegate that ran before any
    // frame.
    int frame = 0;
    std::vector<std::string> names;
    std::vector<int> frames;
    // Optional extra step inside the delegate, with which a test changes the manager's list while
    // an update is running. Left empty it is skipped.
    std::function<void(HttpRequest*)> also;

    // The untyped data is the name that request() passed in, so the cast back is to char const*.
    void done(HttpRequest* request, void* data)
    {
        EXPECT_TRUE(request->isFinished());
        names.push_back(static_cast<char const*>(data));
        frames.push_back(frame);
        if (also)
            also(request);
    }
    // The delegate holds this object's address, so Calls must stay in place for as long as a
    // request can call back.
    HttpRequest::Delegate delegate() { return HttpRequest::Delegate(this, &Calls::done); }
};

class HttpManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list is global and outlives each test, so lines of the test before must go first.
        g_lines.clear();
        previous = Kiln::GetLogSink();
        Kiln::SetLogSink(&kSink);
        // Created after the sink is set, so that anything logged from here on is kept.
        HttpManager::CreateInstance();
    }
    void TearDown() override
    {
        // Goes first while the sink and calls still exist. The shutdown test has already destroyed
        // the instance, so this must also work as a second call.
        HttpManager::DestroyInstance();
        Kiln::SetLogSink(previous);
    }

    // Fills a request but does not start it, so a test can still add headers, parameters or a body
    // before addRequest.
    Ptr<HttpRequest> request(std::string const& url, char const* name, bool inOrder = false,
                             int method = HttpRequest::METHOD_GET)
    {
        Ptr<HttpRequest> made = new HttpRequest;
        made->method = method;
        made->address = url.c_str();
        // The callback data is a plain void*, hence the const_cast; Calls::done only reads it. The
        // pointer is kept, not the text, so the name must live until the delegate has run.
        made->setContentAvailableCallback(calls.delegate(), const_cast<char*>(name), inOrder);
        return made;
    }
    // One frame of the application loop.
    void frame()
    {
        // Counted before the update, so that delegates running inside it record this frame's
        // number.
        ++calls.frame;
        HttpManager::update();
    }
    // Waits, bounded, until the transport has ended the request.
    static bool finish(Ptr<HttpRequest> const& r)
    {
        // A steady clock keeps the ten-second limit right when the system time changes. No frame
        // runs during the wait, so several requests can end and then meet the same update.
        auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!r->isFinished() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Asked once more, so a request that ended just at the deadline still counts.
        return r->isFinished();
    }
    // The next requests the server takes, by their path.
    std::map<std::string, std::unique_ptr<LoopbackHttpServer::Exchange>> take(int count)
    {
        std::map<std::string, std::unique_ptr<LoopbackHttpServer::Exchange>> taken;
        for (int i = 0; i < count; ++i) {
            auto exchange = server.Next();
            // A missing request ends the loop early; the callers notice it by the size of the map.
            if (!exchange)
                break;
            // The query is cut from the key: "/get?a=x+y" is filed under "/get". Without a '?'
            // find gives npos and substr keeps the whole target. Two requests with the same path
            // would share one entry.
            std::string const path = exchange->target.substr(0, exchange->target.find('?'));
            taken[path] = std::move(exchange);
        }
        return taken;
    }
    // A plain substring search in log order, so back() on a non-empty result is the latest
    // matching line.
    static std::vector<std::string> linesWith(std::string const& text)
    {
        std::vector<std::string> found;
        for (std::string const& line : g_lines)
            if (line.find(text) != std::string::npos)
                found.push_back(line);
        return found;
    }

    Kiln::LogSink const* previous = nullptr;
    // The server and calls are members, so they are built before SetUp and destroyed after
    // TearDown, when the manager is gone.
    LoopbackHttpServer server;
    Calls calls;
};

TEST_F(HttpManagerTest, ARequestThatCannotStartIsNotAddedAndNeverCallsBack)
{
    struct Case {
        char const* name;
        int method;
        char const* url;
        std::vector<std::pair<char const*, char const*>> headers;
        std::vector<std::pair<char const*, char const*>> params;
        char const* body;
        // The entire log of one addRequest: first the step that was refused, then EXEC FAILED. An
        // address that cannot be parsed has no such step and gives the last line alone. Queries
        // and the Authorization value must not show up here.
        std::vector<std::string> lines;
    } const cases[] = {
        {"unknown method",
         2,
         "http://127.0.0.1:9/m?token=secret",
         {},
         {},
         "",
         {"E [KilnHttp] Invalid HTTP method 2 (http://127.0.0.1:9/m)",
          "E [KilnHttp] EXEC FAILED ??? http://127.0.0.1:9/m"}},
        {"body with parameters",
         1,
         "http://127.0.0.1:9/b",
         {},
         {{"a", "1"}},
         "{}",
         {"E [KilnHttp] setBody(application/json, 2 bytes) -> BUILDER_INVALID_BODY_CHANGE",
          "E [KilnHttp] EXEC FAILED POST http://127.0.0.1:9/b"}},
        {"content type header",
         0,
         "http://127.0.0.1:9/h",
         {{"X-Fine", "1"}, {"Content-Type", "text/plain"}},
         {},
         "",
         {"E [KilnHttp] setHeader(Content-Type, text/plain) -> BUILDER_INVALID_HEADER",
          "E [KilnHttp] EXEC FAILED GET http://127.0.0.1:9/h"}},
        {"credential refused",
         0,
         "http://127.0.0.1:9/a",
         {{"Authorization", "Bearer secret\n"}},
         {},
         "",
         {"E [KilnHttp] setHeader(Authorization, <redacted>) -> BUILDER_INVALID_HEADER",
          "E [KilnHttp] EXEC FAILED GET http://127.0.0.1:9/a"}},
        {"no URL", 0, "http://[::1", {}, {}, "", {"E [KilnHttp] EXEC FAILED GET http://[::1"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        g_lines.clear();
        Ptr<HttpRequest> r = request(c.url, c.name, false, c.method);
        for (auto const& [name, value] : c.headers) {
            // Names and values are parallel lists, matched by position, so each pair is pushed
            // together. Parameters work the same way.
            r->headerNames.push_back(name);
            r->headerValues.push_back(value);
        }
        for (auto const& [name, value] : c.params) {
            r->paramNames.push_back(name);
            r->paramValues.push_back(value);
        }
        // Set for every case, yet a setBody line is expected only where the body is not empty.
        r->contentType = "application/json";
        r->body = c.body;
        EXPECT_FALSE(HttpManager::addRequest(r));
        EXPECT_EQ(g_lines, c.lines);
        // Two frames give a request that was listed in spite of the failure a chance to call back.
        frame();
        frame();
        EXPECT_TRUE(calls.names.empty());
        EXPECT_FALSE(r->isFinished());
        // A request that never started is in error without being finished, and its code is 0; a
        // transport failure gives -1.
        EXPECT_TRUE(r->getError());
        EXPECT_EQ(r->getResponseCode(), 0);
        EXPECT_TRUE(r->getContent().isEmpty());
    }
    EXPECT_FALSE(HttpManager::addRequest(nullptr));
}

TEST_F(HttpManagerTest, AGetAndAPostGoOutAsFilledAndComeBackWhole)
{
    Ptr<HttpRequest> get = request(server.Url("/get?token=secret"), "get");
    get->headerNames.push_back("X-Token");
    get->headerValues.push_back("t");
    // The expected target "/get?a=x+y" shows that parameters take the place of the address's own
    // query, with the space sent as '+'.
    get->paramNames.push_back("a");
    get->paramValues.push_back("x y");
    Ptr<HttpRequest> form = request(server.Url("/form"), "form", false, HttpRequest::METHOD_POST);
    form->paramNames.push_back("n");
    form->paramValues.push_back("1");
    // The length is given because the first byte is zero and would end a C string. The bytes 00 fb
    // ff are "APv/" in Base64, and the slash is escaped in the form, giving "APv%2F".
    form->setFormBinaryData("blob", String("\x00\xfb\xff", 3));
    Ptr<HttpRequest> raw = request(server.Url("/raw"), "raw", false, HttpRequest::METHOD_POST);
    raw->contentType = "application/json";
    raw->body = "{\"k\":1}";
    for (Ptr<HttpRequest> const& r : {get, form, raw})
        ASSERT_TRUE(HttpManager::addRequest(r));
    String const before = get->getContent();
    EXPECT_TRUE(before.isEmpty()) << "nothing before the end";
    EXPECT_EQ(get->getResponseCode(), 0);

    auto taken = take(3);
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken["/get"]->method, "GET");
    EXPECT_EQ(taken["/get"]->target, "/get?a=x+y");
    EXPECT_EQ(taken["/get"]->header("X-Token"), "t");
    EXPECT_EQ(taken["/form"]->method, "POST");
    EXPECT_EQ(taken["/form"]->header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(taken["/form"]->body, "n=1&blob=APv%2F");
    EXPECT_EQ(taken["/raw"]->header("Content-Type"), "application/json");
    EXPECT_EQ(taken["/raw"]->body, "{\"k\":1}");
    // Ten bytes with a zero in the middle: 4 + 1 + 5. Content cut at the zero would come back as
    // "body".
    taken["/get"]->answer(200, "OK", std::string("body\0bytes", 10));
    taken["/form"]->answer(201, "Created", "");
    // The manager does not judge the status: the caller does.
    taken["/raw"]->answer(404, "Not Found", "missing");
    // All three end before the single frame, so the delegates are expected in the order of adding.
    for (Ptr<HttpRequest> const& r : {get, form, raw})
        ASSERT_TRUE(finish(r));
    frame();
    EXPECT_EQ(calls.names, (std::vector<std::string>{"get", "form", "raw"}));

    // References, not copies, so the checks below can compare the address of the string and of its
    // buffer.
    String const& first = get->getContent();
    String const& second = get->getContent();
    EXPECT_EQ(std::string(first.c_str(), first.length()), std::string("body\0bytes", 10));
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.c_str(), second.c_str()) << "the transport's body is copied once";
    EXPECT_FALSE(get->getError());
    EXPECT_EQ(get->getResponseCode(), 200);
    EXPECT_EQ(form->getResponseCode(), 201);
    EXPECT_TRUE(form->getContent().isEmpty());
    EXPECT_FALSE(raw->getError());
    EXPECT_EQ(raw->getResponseCode(), 404);
    EXPECT_STREQ(raw->getContent().c_str(), "missing");

    // Polled only once it had ended: the states in between are not logged.
    std::string const base = server.Url("");
    EXPECT_EQ(linesWith("/get"), (std::vector<std::string>{"I [KilnHttp] NEW GET " + base + "/get",
                                                           "I [KilnHttp] " + base + "/get -> COMPLETE_SUCCESS (200)"}));
    EXPECT_EQ(linesWith("/raw").back(), "I [KilnHttp] " + base + "/raw -> COMPLETE_SUCCESS (404)");
    EXPECT_TRUE(linesWith("secret").empty());
}

TEST_F(HttpManagerTest, ATransportErrorCompletesWithItsTextAndNoContent)
{
    Ptr<HttpRequest> r = request(server.Url("/e?token=secret"), "e");
    ASSERT_TRUE(HttpManager::addRequest(r));
    auto taken = take(1);
    ASSERT_EQ(taken.size(), 1u);
    // A frame while the request is still open: the manager polls it and must not complete it yet.
    frame();
    taken["/e"]->drop();
    ASSERT_TRUE(finish(r));
    frame();
    EXPECT_EQ(calls.names, std::vector<std::string>{"e"});
    EXPECT_TRUE(r->getError());
    EXPECT_EQ(r->getResponseCode(), -1);
    EXPECT_TRUE(r->getContent().isEmpty());
    std::vector<std::string> const errors = linesWith("COMPLETE_ERROR");
    ASSERT_EQ(errors.size(), 1u);
    std::string const prefix = "E [KilnHttp] " + server.Url("/e") + " -> COMPLETE_ERROR (";
    EXPECT_EQ(errors[0].substr(0, prefix.size()), prefix);
    // The closing bracket takes one character after the prefix, so anything longer means the
    // brackets hold some text.
    EXPECT_GT(errors[0].size(), prefix.size() + 1) << "the transport's text";
    EXPECT_TRUE(linesWith("secret").empty());
}

// A failed exchange makes the transport tell its steps: they reach the log by the frames,
// and the terminal stays quiet.
TEST_F(HttpManagerTest, TheTransportsLinesGoToTheLogAndNotToTheTerminal)
{
    testing::internal::CaptureStderr();
    Ptr<HttpRequest> r = request(server.Url("/quiet"), "quiet");
    ASSERT_TRUE(HttpManager::addRequest(r));
    auto taken = take(1);
    ASSERT_EQ(taken.size(), 1u);
    frame();
    taken["/quiet"]->drop();
    // Checked only after the capture is closed, because a failed ASSERT leaves the test at once.
    bool const finished = finish(r);
    // The transport's lines may arrive after the request has ended, so a few spaced frames collect
    // them.
    for (int i = 0; i < 5; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::string const terminal = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(finished);
    EXPECT_EQ(terminal.find("wire"), std::string::npos) << terminal;
    EXPECT_FALSE(linesWith("I [Transport] ").empty()) << "the transport's lines in the log";
}

TEST_F(HttpManagerTest, InOrderRequestsCompleteInTheOrderTheyWereAdded)
{
    Ptr<HttpRequest> a = request(server.Url("/a"), "a", true);
    Ptr<HttpRequest> b = request(server.Url("/b"), "b", true);
    Ptr<HttpRequest> loose = request(server.Url("/free"), "free");
    Ptr<HttpRequest> c = request(server.Url("/c"), "c", true);
    for (Ptr<HttpRequest> const& r : {a, b, loose, c})
        ASSERT_TRUE(HttpManager::addRequest(r));
    // The server holds all four before answering one, which lets the test choose the order in
    // which they end.
    auto taken = take(4);
    ASSERT_EQ(taken.size(), 4u);

    // Each step: the request that finishes, then one frame.
    struct Step {
        char const* path;
        Ptr<HttpRequest> request;
        std::vector<std::string> calledAfter;
    } const steps[] = {
        {"/c", c, {}},
        {"/free", loose, {"free"}},
        {"/a", a, {"free", "a"}},
        {"/b", b, {"free", "a", "b", "c"}},
    };
    for (Step const& step : steps) {
        SCOPED_TRACE(step.path);
        taken[step.path]->answer(200, "OK", step.path);
        ASSERT_TRUE(finish(step.request));
        frame();
        EXPECT_EQ(calls.names, step.calledAfter);
    }
    // "/c" ends in frame 1 but waits for a and b. The unflagged request passes it in frame 2, a
    // follows in frame 3, and b's end in frame 4 releases both b and c.
    EXPECT_EQ(calls.frames, (std::vector<int>{2, 3, 4, 4}));
    EXPECT_EQ(linesWith("/c -> ").back(), "I [KilnHttp] " + server.Url("/c") + " -> COMPLETE_SUCCESS (200) FIFO!");
    // A request without the flag is not marked.
    EXPECT_EQ(linesWith("/free -> ").back(), "I [KilnHttp] " + server.Url("/free") + " -> COMPLETE_SUCCESS (200)");
}

TEST_F(HttpManagerTest, DelegatesMayAddAndRemoveRequests)
{
    Ptr<HttpRequest> first = request(server.Url("/first"), "first");
    Ptr<HttpRequest> second = request(server.Url("/second"), "second");
    Ptr<HttpRequest> twice = request(server.Url("/twice"), "twice");
    Ptr<HttpRequest> added = request(server.Url("/added"), "added");
    for (Ptr<HttpRequest> const& r : {first, second, twice})
        ASSERT_TRUE(HttpManager::addRequest(r));
    // Adding a running request again succeeds but sends nothing new, so three exchanges are enough
    // below.
    ASSERT_TRUE(HttpManager::addRequest(twice));
    EXPECT_EQ(linesWith("NEW GET " + server.Url("/twice")).size(), 1u) << "started once";
    auto taken = take(3);
    ASSERT_EQ(taken.size(), 3u);
    // Listed twice: one removal takes both entries, and the request never calls back.
    HttpManager::removeRequest(twice);

    // Captures the test's locals by reference, so it may run only while the test body does.
    calls.also = [&](HttpRequest* done) {
        if (done == first.Get()) {
            // The second finished in the same poll: removed now, it must not call back.
            HttpManager::removeRequest(second);
            EXPECT_TRUE(HttpManager::addRequest(added));
        }
    };
    for (char const* path : {"/first", "/second", "/twice"})
        taken[path]->answer(200, "OK", path);
    // "/twice" is not waited for, since it has left the list.
    ASSERT_TRUE(finish(first));
    ASSERT_TRUE(finish(second));
    frame();
    EXPECT_EQ(calls.names, std::vector<std::string>{"first"});

    auto later = take(1);
    ASSERT_EQ(later.size(), 1u);
    later["/added"]->answer(200, "OK", "late");
    ASSERT_TRUE(finish(added));
    frame();
    // One frame more, to show that a completed request does not call back again.
    frame();
    EXPECT_EQ(calls.names, (std::vector<std::string>{"first", "added"}));
    EXPECT_EQ(calls.frames, (std::vector<int>{1, 2}));
}

TEST_F(HttpManagerTest, ShutDownDropsRequestsInFlightWithoutCallingThem)
{
    Ptr<HttpRequest> r = request(server.Url("/slow"), "slow");
    ASSERT_TRUE(HttpManager::addRequest(r));
    auto taken = take(1);
    ASSERT_EQ(taken.size(), 1u);
    // Destroyed while the server still holds the exchange, so the answer arrives when no manager
    // is left.
    HttpManager::DestroyInstance();
    taken["/slow"]->answer(200, "OK", "late");
    ASSERT_TRUE(finish(r));
    // Without an instance the update must simply do nothing.
    HttpManager::update();
    EXPECT_TRUE(calls.names.empty());
    EXPECT_EQ(r->GetRefCount(), 1) << "the list's reference went with the manager";
}

}  // namespace
