// The engine's websocket owner: what it logs (never the token), the stalled-poll line on a
// fake clock, and empty wrappers that touch no transport function. Connections go only to a
// loopback listener of the test's own or to a URL that cannot be used.
#include "FakeClock.h"
#include "Kiln/KilnLog.h"
#include "Kiln/KilnString.h"
#include "Kiln/Network/KilnWebSocket.h"
#include "wirehttp.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> g_wsLines;

void KeepInfo(Kiln::String const& category, Kiln::String const& text)
{
    g_wsLines.push_back(std::string(category.c_str()) + " " + text.c_str());
}

const Kiln::LogSink kWsSink = {&KeepInfo, &KeepInfo};

}  // namespace

class KilnWebSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_wsLines.clear();
        previous = Kiln::GetLogSink();
        Kiln::SetLogSink(&kWsSink);
        FakeClock::install();
        char line[256];
        for (int i = 0; i < 1000 && tevhttp_pop_log(line, sizeof line, nullptr) > 0; ++i) {
        }
    }
    void TearDown() override
    {
        FakeClock::uninstall();
        Kiln::SetLogSink(previous);
    }
    // Lines the transport queued since the test began.
    static int TransportLines()
    {
        char line[256];
        int n = 0;
        while (n < 1000 && tevhttp_pop_log(line, sizeof line, nullptr) > 0)
            ++n;
        return n;
    }
    Kiln::LogSink const* previous = nullptr;
};

TEST_F(KilnWebSocketTest, AnEmptyWrapperCallsNoTransportFunction)
{
    {
        Kiln::WebSocket empty;
        EXPECT_TRUE(empty.IsEmpty());
        Kiln::WebSocketEvent event = empty.Poll();
        EXPECT_EQ(event.GetEventType(), 0);
        EXPECT_STREQ(event.GetMsg(), "");
        EXPECT_EQ(event.GetMsgLen(), 0u);
        const unsigned char bytes[] = {1, 2};
        empty.SendBinary(bytes, sizeof bytes);
        empty.SendText("hello");
        empty.Flush();
    }
    // A null handle given to the transport would have queued an error line.
    EXPECT_EQ(TransportLines(), 0);
    EXPECT_TRUE(g_wsLines.empty());
}

TEST_F(KilnWebSocketTest, TheLogShowsTheUrlWithoutItsQueryAndMovesLeaveTheSourceEmpty)
{
    // A listener of the test's own that never answers: the handshake waits while the test runs.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string base = "ws://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/game";
    {
        Kiln::WebSocket socket((base + "?token=c2VjcmV0").c_str());
        ASSERT_EQ(g_wsLines.size(), 1u);
        EXPECT_EQ(g_wsLines[0], "WS Created " + base);
        Kiln::WebSocket moved(std::move(socket));
        EXPECT_TRUE(socket.IsEmpty());
        EXPECT_FALSE(moved.IsEmpty());
        Kiln::WebSocket other;
        other = std::move(moved);
        EXPECT_TRUE(moved.IsEmpty()) << "assignment exchanges the handles";
        EXPECT_FALSE(other.IsEmpty());
    }
    close(listener);
    ASSERT_EQ(g_wsLines.size(), 2u) << "one handle, destroyed once";
    EXPECT_EQ(g_wsLines[1], "WS Destroyed");
    for (std::string const& line : g_wsLines)
        EXPECT_EQ(line.find("token"), std::string::npos) << line;
}

TEST_F(KilnWebSocketTest, APollAfterMoreThanFiveSecondsSaysHowLongInWholeSeconds)
{
    Kiln::WebSocket socket("not a websocket url");
    // The unusable URL's error arrives as an event; wait for it, the clock standing still.
    int kind = 0;
    for (int i = 0; i < 500 && kind == 0; ++i) {
        kind = socket.Poll().GetEventType();
        if (kind == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(kind, 3);
    ASSERT_GE(g_wsLines.size(), 2u);
    EXPECT_EQ(g_wsLines[1].rfind("WS Connection error: ", 0), 0u) << g_wsLines[1];

    g_wsLines.clear();
    FakeClock::advanceMs(5000);
    socket.Poll();
    EXPECT_TRUE(g_wsLines.empty()) << "five seconds is no stall";
    FakeClock::advanceMs(6500);
    socket.Poll();
    ASSERT_FALSE(g_wsLines.empty());
    EXPECT_EQ(g_wsLines[0], "WS Did not poll websocket for 6 seconds");
}
