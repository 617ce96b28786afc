// The log console: line format and limits, the transport's lines, commands, the input
// line's completion and history, the HTTP load test (loopback only) and one UI frame.
#include "TEVImGuiContext.h"

#include "Kiln/KilnString.h"
#include "Kiln/KilnTime.h"
#include "Kiln/Network/KilnHttpManager.h"
#include "TEV/TEVConsole.h"
#include "TEV/TEVImGuiConsoleWidget.h"
#include "logging.h"
#include "wirehttp.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <atomic>
#include <vector>

namespace {

using TEV::ImGuiConsoleWidget;

// The tests share one console. SetUp empties its lines but not its command history, so tests of
// the history count from its newest end or by its current size.
class ConsoleWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        console().ClearLog();
        // Nothing queued by an earlier test may leak into this one.
        // The transport's logger, as its start-up installs it.
        wirehttp::log::SetLogger(&wirehttp::MyLoggerInstance());
        wirehttp::log::SetMaxLevel(wirehttp::log::Level::Info);
        char buffer[513];
        int32_t dropped = 0;
        // The transport's queue also outlives a test; popping until zero is returned leaves it
        // empty.
        while (tevhttp_pop_log(buffer, 512, &dropped) != 0) {
        }
    }
    static ImGuiConsoleWidget& console() { return ImGuiConsoleWidget::GetInstance(); }
    // A reference to the live list: each call shows the present state, and a test that wants to
    // compare before and after has to copy it.
    static const std::vector<std::string>& lines() { return console().GetLines(); }

    // Runs the input line's callback as Dear ImGui would, on a copy of the text.
    std::string edit(const char* text, ImGuiInputTextFlags event, ImGuiKey key = ImGuiKey_COUNT)
    {
        // At most 255 bytes are copied into a buffer of 256, so the last byte stays the zero it
        // was initialised with, whatever the length of the text.
        std::strncpy(buffer, text, sizeof buffer - 1);
        ImGuiInputTextCallbackData data;
        data.EventFlag = event;
        data.EventKey = key;
        data.Buf = buffer;
        data.BufSize = sizeof buffer;
        data.BufTextLen = static_cast<int>(std::strlen(buffer));
        // The cursor stands at the end with nothing selected, as after typing; completion looks at
        // the word before the cursor.
        data.CursorPos = data.SelectionStart = data.SelectionEnd = data.BufTextLen;
        // The callback is a static function and finds its console through this pointer.
        data.UserData = &console();
        EXPECT_EQ(ImGuiConsoleWidget::TextEditCallbackStub(&data), 0);
        EXPECT_EQ(data.CursorPos, data.BufTextLen);
        // The length comes from the callback data, which Dear ImGui's insert and delete functions
        // keep up to date.
        return std::string(buffer, static_cast<size_t>(data.BufTextLen));
    }
    char buffer[256] = {};
};

TEST_F(ConsoleWidgetTest, KeepsTheNewestHundredLinesOfAtMost1023Bytes)
{
    for (int i = 0; i < 250; ++i)
        console().AddLog("line %d", i);
    // Of 250 lines the oldest 150 are dropped, which leaves numbers 150 to 249.
    ASSERT_EQ(lines().size(), 100u);
    EXPECT_EQ(lines().front(), "line 150");
    EXPECT_EQ(lines().back(), "line 249");

    const std::string longText(2000, 'x');
    TEV::IM_LOG_INFO(Kiln::String::Wrap("Cat"), Kiln::String(longText.c_str()));
    // The limit covers the whole line, time stamp and category included, so less than 1023 of the
    // 2000 letters are left.
    EXPECT_EQ(lines().back().size(), 1023u);
    EXPECT_EQ(lines().size(), 100u);
}

TEST_F(ConsoleWidgetTest, LinesHaveTheirFormatAndAnUnpaddedTimeStamp)
{
    Kiln::Time time;
    time.SetValue('H', 10);
    time.SetValue('M', 0);
    time.SetValue('S', 5);
    // Zero minutes and five seconds stay single digits.
    EXPECT_STREQ(ImGuiConsoleWidget::FormatTimeStamp(time).c_str(), "10:0:5");

    TEV::IM_LOG_INFO(Kiln::String::Wrap("App"), Kiln::String::Wrap("Paused"));
    TEV::IM_LOG_ERROR(Kiln::String::Wrap("Net"), Kiln::String::Wrap("lost"));
    // Outside text goes in as it stands: no format directive in it is expanded.
    TEV::IM_LOG_NET(Kiln::String::Wrap("player %s%n 100%"));
    ASSERT_EQ(lines().size(), 3u);
    // The colons inside the time stamp have no space after them, so the first colon with a space
    // ends the stamp. Exactly two colons must come before it, between hours, minutes and seconds.
    const auto stamped = [](const std::string& line, const char* rest) {
        const size_t colon = line.find(": ");
        ASSERT_NE(colon, std::string::npos) << line;
        EXPECT_EQ(line.substr(colon), rest) << line;
        EXPECT_EQ(std::count(line.begin(), line.begin() + static_cast<long>(colon), ':'), 2) << line;
    };
    stamped(lines()[0], ": [App] Paused");
    stamped(lines()[1], ": [error] [Net] lost");
    // A net line is kept without a stamp or category, so the whole line can be compared.
    EXPECT_EQ(lines()[2], "player %s%n 100%");

    Kiln::String report;
    console().GetFormattedLogs(report, "    ");
    // Each line gets the indent before it and a line break after it, the last one too.
    EXPECT_EQ(std::string(report.c_str()), "    " + lines()[0] + "\n    " + lines()[1] + "\n    " + lines()[2] + "\n");
    console().ClearLog();
    Kiln::String none;
    console().GetFormattedLogs(none, "    ");
    // An empty log gives an empty report, not a lone indent.
    EXPECT_TRUE(none.isEmpty());
}

// A transport line as the console shows it ends in its target and message.
bool endsWith(const std::string& line, const std::string& tail)
{
    // The size is compared first because the subtraction is unsigned: for a line shorter than the
    // tail it would wrap round to a huge position.
    return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
}

TEST_F(ConsoleWidgetTest, TransportLinesArriveWithANoticeOfTheOnesLost)
{
    // Keeps the transport's output to stderr out of the test's. Google Test allows one capture at
    // a time, so each has to be ended before the next begins.
    testing::internal::CaptureStderr();
    WIREHTTP_LOG(wirehttp::log::Level::Info, "wirehttp::http", "a");
    TEV::Console::PumpNetLogs();
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_TRUE(endsWith(lines()[0], " [INFO wirehttp::http] a")) << lines()[0];

    // 70 lines with nobody popping: five are lost, one before each of the last five.
    console().ClearLog();
    for (int i = 1; i <= 70; ++i)
        WIREHTTP_LOG(wirehttp::log::Level::Warn, "wiresocket::websocket", "net ", i);
    TEV::Console::PumpNetLogs();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(lines().size(), 65u + 5u);
    EXPECT_TRUE(endsWith(lines()[0], "] net 6")) << lines()[0];
    int notices = 0;
    for (size_t i = 0; i < lines().size(); ++i) {
        if (lines()[i].find(": [error] [NET] <skipped 1 logs>") == std::string::npos)
            continue;
        ++notices;
        ASSERT_LT(i + 1, lines().size());
        // The notice was counted just above, so the first one must stand right before "net 66" and
        // the fifth before "net 70".
        EXPECT_TRUE(endsWith(lines()[i + 1], "] net " + std::to_string(65 + notices))) << lines()[i + 1];
    }
    EXPECT_EQ(notices, 5);
    // The queue was emptied: the next frame adds nothing and no second notice.
    size_t const shown = lines().size();
    TEV::Console::PumpNetLogs();
    EXPECT_EQ(lines().size(), shown);
}

TEST_F(ConsoleWidgetTest, AThreadThatLogsWithoutPauseDoesNotHoldTheFrame)
{
    testing::internal::CaptureStderr();
    // Atomic because the logging thread reads it while this thread writes it.
    std::atomic<bool> stop{false};
    std::thread logger([&] {
        while (!stop.load())
            WIREHTTP_LOG(wirehttp::log::Level::Info, "wirehttp::http", "busy");
    });
    // Every pump ends, however fast the other thread fills the queue.
    for (int frame = 0; frame < 20; ++frame) {
        console().ClearLog();
        TEV::Console::PumpNetLogs();
        // A popped line can bring a notice of lost ones with it, so a frame may add up to two
        // lines for each one it pops.
        EXPECT_LE(lines().size(), size_t(2 * TEV::Console::kMaxNetLogsPerFrame));
    }
    // The thread has to be joined before the flag it uses goes out of scope; a std::thread
    // destroyed while joinable ends the program. That is why the loop above uses EXPECT, which
    // doesn't leave the test early.
    stop = true;
    logger.join();
    testing::internal::GetCapturedStderr();
}

TEST_F(ConsoleWidgetTest, CommandsEchoRunAndKeepACaseBlindHistory)
{
    console().ExecCommand("help");
    // The echo, the heading and three commands. HTTPTEST can be run but is not in this list.
    ASSERT_EQ(lines().size(), 5u);
    EXPECT_EQ(lines()[0], "# help\n");
    EXPECT_EQ(lines()[1], "Commands:");
    EXPECT_EQ(lines()[2], "- HELP");
    EXPECT_EQ(lines()[3], "- HISTORY");
    EXPECT_EQ(lines()[4], "- CLEAR");

    console().ExecCommand("help me");
    // The whole line is the command, so a known word with something after it is still unknown.
    EXPECT_EQ(lines().back(), "Unknown command: 'help me'\n");

    console().ExecCommand("a");
    // Entered in other letters than the first "help", it must take that entry's place: the older
    // one goes and the new one stands between "a" and "b".
    console().ExecCommand("HELP");
    console().ExecCommand("b");
    console().ClearLog();
    console().ExecCommand("History");
    // A copy, so the checks and the listing arithmetic below work on one fixed state.
    const std::vector<std::string> history = console().GetHistory();
    // At least five, not exactly: entries of earlier tests in the same process may come before
    // "help me", "a", "HELP", "b" and "History".
    ASSERT_GE(history.size(), 5u);
    EXPECT_EQ(history[history.size() - 1], "History");
    EXPECT_EQ(history[history.size() - 2], "b");
    EXPECT_EQ(history[history.size() - 3], "HELP");
    EXPECT_EQ(history[history.size() - 4], "a");
    EXPECT_EQ(
        std::count_if(history.begin(), history.end(),
                      [](const std::string& h) { return ImGuiConsoleWidget::Strnicmp(h.c_str(), "help", 5) == 0; }),
        1);
    // The command lists at most the ten newest entries, after one line for its echo.
    const size_t listed = std::min<size_t>(history.size(), 10);
    ASSERT_EQ(lines().size(), 1 + listed);
    const int last = static_cast<int>(history.size()) - 1;
    char expected[300];
    // Entries are numbered from zero by their place in the whole history, not in the listing; with
    // five entries the last line is "  4: History".
    std::snprintf(expected, sizeof expected, "%3d: %s\n", last, "History");
    EXPECT_EQ(lines().back(), expected);

    console().ExecCommand("clear");
    // The clearing comes after the echo, so the echo of the command itself is gone as well.
    EXPECT_TRUE(lines().empty());
    console().ExecCommand("x");
    console().ExecCommand("CLEAR");
    EXPECT_TRUE(lines().empty());
}

TEST_F(ConsoleWidgetTest, TabCompletesTheWordBeforeTheCursor)
{
    struct Case {
        const char* text;
        const char* result;
        std::vector<std::string> logged;
    };
    // One match is written out with a space after it. Several are cut to the letters they share
    // and listed: "h" fits HELP and HISTORY and becomes "H", while the empty word fits all and
    // gains nothing. A semicolon or a space starts a new word, so in "say;hi" only "hi" is
    // replaced.
    const Case cases[] = {
        {"c", "CLEAR ", {}},
        {"say;hi", "say;HISTORY ", {}},
        {"h", "H", {"Possible matches:\n", "- HELP\n", "- HISTORY\n"}},
        {"", "", {"Possible matches:\n", "- HELP\n", "- HISTORY\n", "- CLEAR\n"}},
        {"x", "x", {"No match for \"x\"!\n"}},
        {"do hel", "do HELP ", {}},
    };
    for (const Case& c : cases) {
        console().ClearLog();
        EXPECT_EQ(edit(c.text, ImGuiInputTextFlags_CallbackCompletion), c.result) << c.text;
        EXPECT_EQ(lines(), c.logged) << c.text;
    }
}

TEST_F(ConsoleWidgetTest, ArrowsWalkTheHistory)
{
    console().ExecCommand("first");
    console().ExecCommand("second");
    const std::vector<std::string>& history = console().GetHistory();
    // With no walk begun, Down leaves the typed text alone.
    EXPECT_EQ(edit("typed", ImGuiInputTextFlags_CallbackHistory, ImGuiKey_DownArrow), "typed");
    EXPECT_EQ(edit("", ImGuiInputTextFlags_CallbackHistory, ImGuiKey_UpArrow), "second");
    EXPECT_EQ(edit("second", ImGuiInputTextFlags_CallbackHistory, ImGuiKey_UpArrow), "first");
    EXPECT_EQ(edit("first", ImGuiInputTextFlags_CallbackHistory, ImGuiKey_DownArrow), "second");
    // One step past the newest entry leaves the history and empties the input line.
    EXPECT_EQ(edit("second", ImGuiInputTextFlags_CallbackHistory, ImGuiKey_DownArrow), "");
    // Up at the oldest entry stays there.
    for (size_t i = 0; i < history.size(); ++i)
        edit("", ImGuiInputTextFlags_CallbackHistory, ImGuiKey_UpArrow);
    // As many steps up as there are entries reach the oldest from any position, and one more must
    // return its text unchanged.
    EXPECT_EQ(edit(history.front().c_str(), ImGuiInputTextFlags_CallbackHistory, ImGuiKey_UpArrow), history.front());
}

TEST_F(ConsoleWidgetTest, TheHttpTestSendsTwentyRequestsAndFinishesOnce)
{
    // Loopback on a closed port: nothing leaves the machine.
    ImGuiConsoleWidget::SetHttpTestAddress(Kiln::String::Wrap("http://127.0.0.1:9"));
    Kiln::HttpManager::CreateInstance();
    // The HTTP manager's own lines reach the console too once a game has installed its sink.
    const auto ownLines = [] {
        std::vector<std::string> own;
        for (const std::string& line : lines())
            if (line.find("[KilnHttp]") == std::string::npos)
                own.push_back(line);
        return own;
    };
    console().ExecCommand("httptest");
    EXPECT_TRUE(console().IsHttpTestRunning());
    // The echo of the command and twenty sent lines, which is why request i stands at index i + 1.
    ASSERT_EQ(ownLines().size(), 21u);
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(ownLines()[static_cast<size_t>(i + 1)].find("[HttpTEST] Sent request " + std::to_string(i)),
                  std::string::npos);
    console().ExecCommand("HTTPTEST");
    EXPECT_EQ(ownLines().size(), 22u) << "a start while running sends nothing, only the echo";

    // Refused on loopback, each request ends in an error, which counts as its answer.
    int responses = 0;
    // A limit on the wait, so a lost answer fails the count below instead of hanging the run.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (responses < 20 && std::chrono::steady_clock::now() < end) {
        EXPECT_TRUE(console().IsHttpTestRunning());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Kiln::HttpManager::update();
        // Counted afresh on each pass, because the log still holds the answers found the time
        // before.
        responses = 0;
        for (const std::string& line : lines())
            responses += line.find("[HttpTEST] Got response ") != std::string::npos;
    }
    EXPECT_EQ(responses, 20);
    // The answers alone don't end the test; this call finds that all have come and writes the
    // closing line. The second call shows that it is not written twice.
    console().UpdateHttpTest(false);
    console().UpdateHttpTest(false);
    EXPECT_FALSE(console().IsHttpTestRunning());
    int finished = 0;
    for (const std::string& line : lines())
        finished += line.find("[HttpTEST] Test finished") != std::string::npos;
    EXPECT_EQ(finished, 1);
    Kiln::HttpManager::DestroyInstance();
    // The address is static and would otherwise stay on loopback for whatever uses the console
    // next.
    ImGuiConsoleWidget::SetHttpTestAddress(Kiln::String::Wrap("https://httpbin.org"));
}

TEST_F(ConsoleWidgetTest, DrawsAFrameWithTheLinesAndLeavesThemIntact)
{
    UiContext context;
    console().ExecCommand("help");
    // The directive in the text must come through drawing as plain characters.
    TEV::IM_LOG_ERROR(Kiln::String::Wrap("NET"), Kiln::String::Wrap("%s player"));
    // A copy on purpose: a reference would compare the list with itself at the end.
    const std::vector<std::string> before = lines();
    for (int frame = 0; frame < 2; ++frame)
        context.frame([] {
            ImGui::Begin("Console");
            {
                // The caller holds the lock while drawing, so no other thread can change the lines
                // meanwhile. The mutex is recursive, so the console may take it again on this
                // thread.
                std::lock_guard<std::recursive_mutex> guard(console().GetLock());
                console().Draw();
            }
            ImGui::End();
        });
    // Vertices in the draw data show that the frames produced something to draw.
    EXPECT_GT(ImGui::GetDrawData()->TotalVtxCount, 0);
    EXPECT_EQ(lines(), before);
}

}  // namespace
