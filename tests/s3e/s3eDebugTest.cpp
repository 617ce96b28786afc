// Trace channels, trace lines, the trace file, assertions and error dialogs.
#include "FakeClock.h"
#include "TestFiles.h"
#include "TraceCapture.h"

#include "IwDebug.h"
#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDebug.h"
#include "s3eDevice.h"
#include "s3eError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A fresh debug record, a fresh configuration store and a private documents folder.
class DebugTest : public ::testing::Test {
protected:
    // Order matters here: the environment is set first, then the store is made, then the debug
    // record is renewed. That record has not read the trace configuration yet, so a test that
    // wants its channel keys to count must call IwDebugClearConfigCache after setting them.
    void SetUp() override
    {
        // With SDL's dummy driver there is no display, so a message box fails at once and leaves a
        // line on standard error instead of waiting for a click. The dialog tests look for that
        // line.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        // Keeps trace lines off the console. The test of the console output unsets it for one case
        // and sets it again.
        setenv("S3E_QUIET", "1", 1);
        char pattern[] = "/tmp/s3eDebugTest.XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        dir_ = pattern;
        // Only the path is made up here; the folder does not exist until the trace file or
        // writeBytes creates it.
        home_ = dir_ / "docs";
        setenv("SKELDON_HOME", home_.c_str(), 1);

        s3eConfigTerminate();
        ASSERT_EQ(S3E_RESULT_SUCCESS, s3eConfigInit());
        // Module errors are recorded but not traced, so captured lines are only the tests'.
        set("s3e", "SysTraceError", "0");
        s3eErrorInit();
        // Channel cache, overrides and trace file state live in this one global record, so freeing
        // and initialising it stops them leaking from test to test.
        s3eFreeGlobals(S3E_MODULE_DEBUG, &g_s3eDebugGlobals, sizeof(g_s3eDebugGlobals));
        s3eInitGlobals(S3E_MODULE_DEBUG, &g_s3eDebugGlobals, sizeof(g_s3eDebugGlobals));
    }

    void TearDown() override
    {
        // Ends the trace file before its folder is removed below.
        s3eDebugTerminate();
        s3eConfigTerminate();
        unsetenv("SKELDON_HOME");
        std::error_code ec;
        // The form with an error code does not throw, so a failed clean-up cannot turn into a
        // failed test.
        fs::remove_all(dir_, ec);
    }

    static void set(const char* section, const char* key, const char* value)
    {
        // A fatal failure here returns from this helper only; the calling test carries on.
        // S3E_TRUE replaces a value that is already stored.
        ASSERT_EQ(S3E_RESULT_SUCCESS, s3eConfigSetString(section, key, value, S3E_TRUE));
    }

    // Worked out on each call, so a test that points home_ elsewhere gets the new path.
    fs::path tracePath() const { return home_ / "iwtrace.txt"; }

    static std::string readFile(const fs::path& path) { return readWholeFile(path); }

    // The trace file as start-up opens it: to file and tracing on.
    void startTraceFile()
    {
        set("s3e", "SysTraceToFile", "1");
        set("s3e", "SysTrace", "1");
        // The two settings take effect only when the configuration is read, so they have to be
        // stored before this call, which also opens the file.
        s3eDebugReadConfig(0);
        ASSERT_EQ(1, s3eDebugGetInt(S3E_DEBUG_TRACE_TO_FILE));
    }

    // Root of what a test writes; TearDown removes the whole tree.
    fs::path dir_;
    // The value given to SKELDON_HOME. A test that changes it must set the variable again before
    // the trace file is opened.
    fs::path home_;
};

// ---- Channels ----

struct ChannelCase {
    const char* all;      // null: key absent
    const char* channel;  // null: key absent
    // The level asked about. At level 1 the two keys decide; in the rows for levels 0 and 2 the
    // channel is on only where "all" is 2.
    int level;
    bool on;
};

// For example, "all" 0 with channel 1 is on at level 1, while "all" 0 with channel 5 is off,
// because 5 counts as absent and "all" decides alone.
TEST_F(DebugTest, ChannelSwitchesFollowAllAndTheChannelKey)
{
    const ChannelCase cases[] = {
        // "all" absent or 1: every channel on unless it is set to 0 or 2.
        {nullptr, nullptr, 1, true},
        {nullptr, "0", 1, false},
        {nullptr, "1", 1, true},
        {nullptr, "2", 1, false},
        {"1", nullptr, 1, true},
        {"1", "0", 1, false},
        {"1", "1", 1, true},
        {"1", "2", 1, false},
        // "all" 0: only channels set to 1.
        {"0", nullptr, 1, false},
        {"0", "0", 1, false},
        {"0", "1", 1, true},
        {"0", "2", 1, false},
        // "all" 2 behaves like 1 at level 1, and also switches on the other levels.
        {"2", nullptr, 1, true},
        {"2", "0", 1, false},
        {"2", "1", 1, true},
        {"2", "2", 1, false},
        {"2", nullptr, 0, true},
        {"2", nullptr, 2, true},
        {"1", nullptr, 0, false},
        {nullptr, nullptr, 2, false},
        // Values outside 0..2 count as absent.
        {"7", nullptr, 1, true},
        {"0", "5", 1, false},
        {"1", "-1", 1, true},
        {"abc", "x", 1, true},
    };
    // Answers are cached by the address of the name, so one array has to serve both questions in
    // the loop.
    static const char channel[] = "TESTCHAN";
    for (const ChannelCase& c : cases) {
        // A case with a null key needs that key to be absent, so the store is made anew instead of
        // being overwritten.
        s3eConfigTerminate();
        s3eConfigInit();
        if (c.all)
            set("trace", "all", c.all);
        if (c.channel)
            set("trace", "TESTCHAN", c.channel);
        // Without this the answer cached for the same name and level in an earlier case would be
        // returned again.
        IwDebugClearConfigCache();
        EXPECT_EQ(c.on, IwDebugTraceIsChannelOn(channel, c.level) != 0)
            << "all=" << (c.all ? c.all : "absent") << " channel=" << (c.channel ? c.channel : "absent")
            << " level=" << c.level;
        // The cached answer is the same.
        EXPECT_EQ(c.on, IwDebugTraceIsChannelOn(channel, c.level) != 0);
    }
}

TEST_F(DebugTest, ChannelKeysIgnoreCase)
{
    static const char channel[] = "Device";
    set("trace", "DEVICE", "0");
    // Comes after the key is stored, so that the next question reads the configuration.
    IwDebugClearConfigCache();
    EXPECT_FALSE(IwDebugTraceIsChannelOn(channel, 1));
}

// Adds up the used flags of the ring, which works because a flag is 0 or 1. It shows how many
// answers are cached.
int usedTraceSlots()
{
    int n = 0;
    for (const s3eDebugTraceEntry& e : g_s3eDebugGlobals.traceSlots)
        n += e.used;
    return n;
}

TEST_F(DebugTest, BeforeTheConfigurationIsReadEveryLineIsWantedAndNothingCached)
{
    static const char channel[] = "OFFCHAN";
    set("trace", "OFFCHAN", "0");
    set("trace", "all", "0");
    TraceCapture capture;

    // Both keys say off, yet level 1 is on until the configuration has been read; level 0 stays
    // off even then.
    EXPECT_TRUE(IwDebugTraceIsChannelOn(channel, 1));
    EXPECT_FALSE(IwDebugTraceIsChannelOn(channel, 0));
    S3E_TRACE("OFFCHAN", "early line");
    EXPECT_TRUE(capture.contains("OFFCHAN: early line"));
    // An early yes must not be cached, or it would hide the key once the configuration is read.
    EXPECT_EQ(0, usedTraceSlots());

    IwDebugClearConfigCache();
    EXPECT_TRUE(capture.contains("Dynamic Tracing (re)starting"));
    EXPECT_FALSE(IwDebugTraceIsChannelOn(channel, 1));
    // One name asked at one level takes one slot.
    EXPECT_EQ(1, usedTraceSlots());
}

TEST_F(DebugTest, TwoNameStringsWithTheSameTextAreCachedSeparately)
{
    // Named arrays, because a compiler may give two equal string literals one address, and the
    // test needs two.
    static const char first[] = "SAMETEXT";
    static const char second[] = "SAMETEXT";
    ASSERT_NE((const void*)first, (const void*)second);
    set("trace", "SAMETEXT", "0");
    IwDebugClearConfigCache();

    // Both read the same key...
    EXPECT_FALSE(IwDebugTraceIsChannelOn(first, 1));
    EXPECT_FALSE(IwDebugTraceIsChannelOn(second, 1));
    // The text is the same but the addresses differ, so each name has a slot of its own.
    EXPECT_EQ(2, usedTraceSlots());
    // ...but an override of one leaves the other as configured.
    IwDebugTraceChannelOverride(first, S3E_TRUE);
    EXPECT_TRUE(IwDebugTraceIsChannelOn(first, 1));
    EXPECT_FALSE(IwDebugTraceIsChannelOn(second, 1));
}

TEST_F(DebugTest, OverrideForcesEveryLevelAndResetHandsBackToTheConfiguration)
{
    static const char channel[] = "OVERRIDDEN";
    set("trace", "OVERRIDDEN", "0");
    IwDebugClearConfigCache();
    EXPECT_FALSE(IwDebugTraceIsChannelOn(channel, 1));

    // The s3eDebug and IwDebug forms work on the same state, so the test mixes them.
    s3eDebugTraceChannelOverride(channel, S3E_TRUE);
    for (int level = 0; level <= 2; ++level)
        EXPECT_TRUE(IwDebugTraceIsChannelOn(channel, level)) << level;
    s3eDebugTraceChannelOverride(channel, S3E_FALSE);
    EXPECT_FALSE(IwDebugTraceIsChannelOn(channel, 1));

    s3eDebugTraceChannelOverrideReset(channel);
    // Forced on before the second reset, so that the off seen afterwards can come only from the
    // key and not from the earlier override to off.
    IwDebugTraceChannelOverride(channel, S3E_TRUE);
    IwDebugTraceChannelOverrideReset(channel);
    EXPECT_FALSE(IwDebugTraceIsChannelOn(channel, 1));
    EXPECT_FALSE(IwDebugTraceIsChannelOn(channel, 2));
}

TEST_F(DebugTest, TheRingForgetsTheOldestEntry)
{
    static const char forced[] = "FORCED";
    set("trace", "FORCED", "0");
    IwDebugClearConfigCache();
    // The test depends on these being the first entries made after the cache was cleared, as the
    // ring reuses its slots in the order they were filled.
    IwDebugTraceChannelOverride(forced, S3E_TRUE);  // three entries, the oldest in the ring
    // Each row has its own address, and the address is what makes a name a new entry.
    static char names[S3E_DEBUG_TRACE_SLOTS][16];
    // Three slots are taken by the override, so S3E_DEBUG_TRACE_SLOTS - 3 more fill the ring
    // without reusing one.
    for (int i = 0; i < S3E_DEBUG_TRACE_SLOTS - 3; ++i) {
        std::snprintf(names[i], sizeof(names[i]), "FILL%d", i);
        IwDebugTraceIsChannelOn(names[i], 1);
    }
    // This answer is found in the cache and adds no entry.
    EXPECT_TRUE(IwDebugTraceIsChannelOn(forced, 1));  // the ring is exactly full
    // The last rows were never printed to and are empty names, but their addresses are new, so
    // these two calls reuse the two oldest slots.
    IwDebugTraceIsChannelOn(names[S3E_DEBUG_TRACE_SLOTS - 3], 1);
    IwDebugTraceIsChannelOn(names[S3E_DEBUG_TRACE_SLOTS - 2], 1);
    // With the forced entry gone the answer comes from the configuration again, where the key is
    // 0. An override therefore lasts only as long as its entries stay in the ring.
    EXPECT_FALSE(IwDebugTraceIsChannelOn(forced, 1));  // its level-1 entry was reused
    EXPECT_EQ(S3E_DEBUG_TRACE_SLOTS, usedTraceSlots());
}

// ---- Trace lines ----

// "dd/mm/yy HH:MM:SS.mmm " followed by the text.
bool stampedLine(const std::string& line, const std::string& text)
{
    // A pattern: '0' stands for a digit, other characters must match exactly. It is 22 characters
    // long.
    const std::string shape = "00/00/00 00:00:00.000 ";
    // The length is checked first, which keeps the comparison and the indexing below inside the
    // line.
    if (line.size() != shape.size() + text.size() || line.compare(shape.size(), text.size(), text) != 0)
        return false;
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == '0' ? !std::isdigit((unsigned char)line[i]) : line[i] != shape[i])
            return false;
    return true;
}

TEST_F(DebugTest, TraceLineHasTimeStampChannelAndMessage)
{
    IwDebugClearConfigCache();
    TraceCapture capture;
    S3E_TRACE("DEVICE", "hello %d", 5);
    IwDebugTraceLinePrintf("no channel");
    // Fatal, because the checks below index the list.
    ASSERT_EQ(2u, TraceCapture::lines().size());
    // The time itself is not compared, just its form, so the test does not depend on the clock.
    EXPECT_TRUE(stampedLine(TraceCapture::lines()[0], "DEVICE: hello 5")) << TraceCapture::lines()[0];
    // The channel names one line only.
    EXPECT_TRUE(stampedLine(TraceCapture::lines()[1], "no channel")) << TraceCapture::lines()[1];
}

// "HH:MM:SS.mmm" of a stamped line in milliseconds of the day.
int lineTimeOfDayMs(const std::string& line)
{
    // Counted from the start of the line, hours are at 9, minutes at 12, seconds at 15 and
    // milliseconds at 18. For 00:01:40.990 this gives (0 * 60 + 1) * 60 + 40 = 100 seconds, or
    // 100990.
    const auto field = [&](size_t at) { return std::stoi(line.substr(at, 2)); };
    return ((field(9) * 60 + field(12)) * 60 + field(15)) * 1000 + std::stoi(line.substr(18, 3));
}

// The arguments of a trace site, and the line itself, are only worked out when the channel is
// on and the trace file, the console or a hook will take the line.
TEST_F(DebugTest, ALineThatNothingTakesIsNeverFormatted)
{
    IwDebugClearConfigCache();
    set("trace", "QUIETCHANNEL", "0");
    // Counts how often an argument was worked out. It is static so that the lambda can use it
    // without a capture.
    static int worked = 0;
    auto const argument = [] { return ++worked; };
    struct Case {
        const char* name;
        // The places a line can go in this case; HasOutput must be true when at least one of them
        // is set.
        bool file, console, hook;
        bool quietChannel;
        bool formatted;
    };
    Case const cases[] = {
        {"no file, no console, no hook", false, false, false, false, false},
        {"the trace file", true, false, false, false, true},
        {"the console", false, true, false, false, true},
        {"a hook", false, false, true, false, true},
        {"a hook, the channel off", false, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file)
            startTraceFile();
        if (c.console)
            unsetenv("S3E_QUIET");
        worked = 0;
        {
            // In a block of its own, so that the capture ends before the settings are put back
            // below.
            TraceCapture capture;
            // The capture installs a hook when it is made. Cases without one take it out again, or
            // every case would have an output.
            if (!c.hook)
                s3eDebugSetTraceHook_internal(nullptr);
            EXPECT_EQ(c.file || c.console || c.hook, IwDebugTraceHasOutput() != 0);
            // Here a hook is listening and HasOutput is true, so it is the channel's key alone
            // that stops the line.
            if (c.quietChannel) {
                S3E_TRACE("QUIETCHANNEL", "argument %d", argument());
                IwTrace(QUIETCHANNEL, ("argument %d", argument()));
            } else {
                S3E_TRACE("DEVICE", "argument %d", argument());
                IwTrace(DEVICE, ("argument %d", argument()));
            }
            // Each case has two trace sites, one per macro, and each works out its argument once:
            // 2 when formatted, 0 when not.
            EXPECT_EQ(c.formatted ? 2 : 0, worked);
            // The capture sees lines only through the hook, so the file and console cases count
            // none.
            EXPECT_EQ(c.hook && c.formatted ? 2u : 0u, TraceCapture::lines().size());
        }
        // Back to no output at all before the next case; reading the configuration with the key at
        // 0 closes the file.
        setenv("S3E_QUIET", "1", 1);
        set("s3e", "SysTraceToFile", "0");
        set("s3e", "SysTrace", "0");
        s3eDebugReadConfig(0);
        ASSERT_EQ(0, s3eDebugGetInt(S3E_DEBUG_TRACE_TO_FILE));
    }
}

TEST_F(DebugTest, TraceTimesNeverRunBackwardsAcrossASecond)
{
    // Lines 10 ms before and after the clock's turn of a second, and one within the next.
    FakeClock::install(100990);
    TraceCapture capture;
    IwDebugTraceLinePrintf("before");
    // From 100990 ms to 101010 ms, so the second changes between the two lines.
    FakeClock::advanceMs(20);
    IwDebugTraceLinePrintf("after");
    FakeClock::advanceMs(500);
    IwDebugTraceLinePrintf("later");
    // Taken out before the checks, because a failing ASSERT returns from the test and would leave
    // the fake clock in place.
    FakeClock::uninstall();
    const std::vector<std::string>& lines = TraceCapture::lines();
    ASSERT_EQ(3u, lines.size());
    // Differences of the time of day, across a midnight too.
    const auto msBetween = [](const std::string& a, const std::string& b) {
        const int day = 24 * 3600 * 1000;
        // Adding a day before the second remainder keeps the result positive. From 86399990 to 10
        // the difference is -86399980; plus 86400000 that is 20.
        return ((lineTimeOfDayMs(b) - lineTimeOfDayMs(a)) % day + day) % day;
    };
    EXPECT_EQ(20, msBetween(lines[0], lines[1])) << lines[0] << " / " << lines[1];
    EXPECT_EQ(500, msBetween(lines[1], lines[2])) << lines[1] << " / " << lines[2];
}

TEST_F(DebugTest, LongMessagesAreCutToTheLineBuffer)
{
    TraceCapture capture;
    const std::string message(300, 'x');
    S3E_TRACE("DEVICE", "%s", message.c_str());
    s3eDebugTraceLinef("%s", message.c_str());
    s3eDebugOutputPrintf("%s", message.c_str());
    ASSERT_EQ(3u, TraceCapture::lines().size());
    // 255 characters include what comes before the message. For the DEVICE line, 22 of stamp and 8
    // of "DEVICE: " leave room for 225 of the 300 x.
    for (const std::string& line : TraceCapture::lines())
        EXPECT_EQ(255u, line.size());
}

TEST_F(DebugTest, TraceRaisedWhileALineIsFormattedIsDropped)
{
    static std::atomic<int> calls{0};
    calls = 0;
    // The hook traces a line itself while the outer one is still being handled. If that line were
    // delivered, the hook would call itself without end; a count of 1 shows that it was dropped.
    s3eDebugSetTraceHook_internal([](const char*) {
        ++calls;
        S3E_TRACE("NESTED", "nested");
    });
    IwDebugTraceLinePrintf("outer");
    s3eDebugSetTraceHook_internal(nullptr);
    EXPECT_EQ(1, calls.load());
    // The dropped line's channel does not name the next one.
    TraceCapture capture;
    IwDebugTraceLinePrintf("next");
    ASSERT_EQ(1u, TraceCapture::lines().size());
    EXPECT_EQ(std::string::npos, TraceCapture::lines()[0].find("NESTED"));
}

TEST_F(DebugTest, LinesFromManyThreadsAllArrive)
{
    IwDebugClearConfigCache();
    // Atomic, because four threads trace at once, and static, so that the hook needs no capture
    // and converts to a plain function pointer.
    static std::atomic<int> count{0};
    count = 0;
    s3eDebugSetTraceHook_internal([](const char*) { ++count; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 500; ++i)
                S3E_TRACE("AUDIO", "line %d", i);
        });
    // Joined before the hook is removed and the count is read, so that no line is still on its
    // way. Four threads with 500 lines each make 2000.
    for (std::thread& t : threads)
        t.join();
    s3eDebugSetTraceHook_internal(nullptr);
    EXPECT_EQ(2000, count.load());
}

// ---- Trace file ----

void writeBytes(const fs::path& path, size_t size)
{
    // The documents folder does not exist yet at this point in the tests that call this.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    // The letters run through the alphabet, so text kept from a slightly wrong place would not
    // compare equal.
    for (size_t i = 0; i < size; ++i)
        out.put((char)('a' + i % 26));
}

TEST_F(DebugTest, TraceFileOverTheLimitIsCutToItsLastPart)
{
    // One byte over the limit of 750000.
    writeBytes(tracePath(), 750001);
    const std::string before = readFile(tracePath());
    startTraceFile();
    S3E_TRACE("DEVICE", "after the cut");
    // Pushes the new line out to the file before it is read back.
    s3eDebugTraceFlush();

    const std::string after = readFile(tracePath());
    // Fatal, since the lines below depend on 375000 bytes being there.
    ASSERT_GE(after.size(), 375000u);
    // The part kept is the end of the old text: of 750001 bytes, those from 375001 on. The new
    // line must come after it, so the search below starts at 375000.
    EXPECT_EQ(before.substr(before.size() - 375000), after.substr(0, 375000));
    EXPECT_NE(std::string::npos, after.find("DEVICE: after the cut\n", 375000));
}

TEST_F(DebugTest, TraceFileAtTheLimitIsAppendedTo)
{
    // Exactly at the limit, which does not yet count as over it, so nothing is cut.
    writeBytes(tracePath(), 750000);
    const std::string before = readFile(tracePath());
    startTraceFile();
    S3E_TRACE("DEVICE", "appended");

    const std::string after = readFile(tracePath());
    EXPECT_EQ(before, after.substr(0, before.size()));
    EXPECT_NE(std::string::npos, after.find("DEVICE: appended\n", before.size()));
}

TEST_F(DebugTest, TraceFileIsCreatedInAMissingDocumentsFolder)
{
    // Two levels are missing, so creating just the last folder would not be enough.
    home_ = dir_ / "not" / "yet";
    setenv("SKELDON_HOME", home_.c_str(), 1);
    startTraceFile();
    s3eDebugTraceLinef("first line");
    EXPECT_TRUE(fs::is_directory(home_));
    EXPECT_NE(std::string::npos, readFile(tracePath()).find("first line\n"));
}

// An environment variable as it was before the test, put back at its end.
class EnvironmentKept {
public:
    // Keeps the pointer to the name, not a copy, so the name must outlive the object; the callers
    // pass literals.
    explicit EnvironmentKept(const char* name) : name_(name)
    {
        const char* value = getenv(name);
        had_ = value != nullptr;
        // Copied, because a later setenv may change the text getenv points to. had_ is needed
        // beside it to tell an unset variable from an empty one.
        value_ = value ? value : "";
    }
    // Runs also when a failing ASSERT leaves the test early.
    ~EnvironmentKept()
    {
        if (had_)
            setenv(name_, value_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string value_;
};

// A documents folder that cannot be made (its parent is a file) sends the trace to a folder
// of this user's alone, never through a link planted there, else to standard error; never to
// a fixed path every user shares.
TEST_F(DebugTest, AnUnwritableDocumentsFolderTracesToAPrivateFolderNeverThroughALink)
{
    // A plain file where a folder is needed makes creating "file/docs" fail whatever the user's
    // rights are.
    writeBytes(dir_ / "file", 10);
    home_ = dir_ / "file" / "docs";
    setenv("SKELDON_HOME", home_.c_str(), 1);
    const fs::path victim = dir_ / "victim.txt";
    const fs::path runtime = dir_ / "runtime";
    const fs::path temporary = dir_ / "tmp";
    fs::create_directories(temporary);
    // Made before the loop changes the two variables.
    const EnvironmentKept keptRuntime("XDG_RUNTIME_DIR"), keptTemporary("TMPDIR");

    // The state of XDG_RUNTIME_DIR: a folder for the owner alone, the same with a link under the
    // trace file's name, a folder open to all, or no variable.
    enum class Runtime { Private, WithLink, Shared, Unset };
    enum class Expect { InRuntime, InOwnFolder, StandardError };
    struct Case {
        const char* what;
        Runtime runtime;
        // When false, TMPDIR names a plain file, so no folder can be made under it.
        bool temporaryUsable;
        Expect expect;
    };
    const Case cases[] = {
        {"a private runtime folder", Runtime::Private, true, Expect::InRuntime},
        {"a link planted in the runtime folder", Runtime::WithLink, true, Expect::InOwnFolder},
        {"a runtime folder others may enter", Runtime::Shared, true, Expect::InOwnFolder},
        {"no runtime folder", Runtime::Unset, true, Expect::InOwnFolder},
        {"a link and no temporary folder", Runtime::WithLink, false, Expect::StandardError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written again for each case, so that a change made through the link shows up in the case
        // that caused it.
        std::ofstream(victim, std::ios::trunc) << "untouched";
        // Removes a link left by the case before, not the file it points to.
        fs::remove_all(runtime);
        fs::create_directories(runtime);
        fs::permissions(runtime, c.runtime == Runtime::Shared ? fs::perms::all : fs::perms::owner_all);
        if (c.runtime == Runtime::WithLink)
            fs::create_symlink(victim, runtime / "iwtrace.txt");
        if (c.runtime == Runtime::Unset)
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("TMPDIR", (c.temporaryUsable ? temporary : dir_ / "file").c_str(), 1);

        // A new record, so that the path chosen in the case before is not used again.
        s3eFreeGlobals(S3E_MODULE_DEBUG, &g_s3eDebugGlobals, sizeof(g_s3eDebugGlobals));
        s3eInitGlobals(S3E_MODULE_DEBUG, &g_s3eDebugGlobals, sizeof(g_s3eDebugGlobals));
        // Starts before the file is opened, as standard error is where the trace goes when no
        // folder will do.
        testing::internal::CaptureStderr();
        startTraceFile();
        s3eDebugTraceLinef("where the trace went");
        s3eDebugTraceFlush();
        // Read while the file is still open and before tracing to it is stopped.
        const std::string path = g_s3eDebugGlobals.traceFilePath;
        s3eDebugSetInt(S3E_DEBUG_TRACE_TO_FILE, 0);
        const std::string errors = testing::internal::GetCapturedStderr();

        EXPECT_NE(path, "/tmp/iwtrace.txt");
        EXPECT_EQ(readFile(victim), "untouched");
        if (c.runtime == Runtime::WithLink) {
            EXPECT_TRUE(fs::is_symlink(runtime / "iwtrace.txt")) << "the link is left as it was";
        }
        switch (c.expect) {
        case Expect::InRuntime:
            EXPECT_EQ(fs::path(path), runtime / "iwtrace.txt");
            break;
        case Expect::InOwnFolder: {
            // The name of the folder is not fixed by the test; what counts is that it lies
            // directly in TMPDIR and is open to its owner only.
            const fs::path folder = fs::path(path).parent_path();
            EXPECT_EQ(folder.parent_path(), temporary) << path;
            EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
            break;
        }
        case Expect::StandardError:
            EXPECT_NE(errors.find("where the trace went"), std::string::npos) << errors;
            break;
        }
        if (c.expect != Expect::StandardError) {
            EXPECT_NE(readFile(path).find("where the trace went\n"), std::string::npos) << path;
            // Read and write for the owner and nothing for others, that is 0600.
            EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        }
        // Empties the temporary folder but keeps it, so the next case has to make its own folder
        // anew.
        for (const auto& entry : fs::directory_iterator(temporary))
            fs::remove_all(entry.path());
    }
}

TEST_F(DebugTest, TraceFileFollowsTheSettings)
{
    startTraceFile();
    s3eDebugTraceLinef("kept");
    // Empties the file but leaves tracing to it on, so "fresh" still arrives, after the line that
    // marks the cut.
    s3eDebugTraceClearFile();
    EXPECT_EQ(1, s3eDebugGetInt(S3E_DEBUG_TRACE_TO_FILE));
    s3eDebugTraceLinef("fresh");
    std::string text = readFile(tracePath());
    EXPECT_EQ(std::string::npos, text.find("kept"));
    EXPECT_NE(std::string::npos, text.find("-- TRACE FILE TRUNCATED --\n"));
    EXPECT_NE(std::string::npos, text.find("fresh\n"));

    // Lines reach the file only while tracing is enabled.
    IwDebugTraceDisable(S3E_TRUE);
    s3eDebugTraceLinef("while disabled");
    IwDebugTraceDisable(S3E_FALSE);
    EXPECT_EQ(std::string::npos, readFile(tracePath()).find("while disabled"));

    // Setting the property to 0 writes a closing line and then closes the file; lines traced later
    // do not reach it.
    EXPECT_EQ(S3E_RESULT_SUCCESS, s3eDebugSetInt(S3E_DEBUG_TRACE_TO_FILE, 0));
    EXPECT_EQ(0, s3eDebugGetInt(S3E_DEBUG_TRACE_TO_FILE));
    text = readFile(tracePath());
    EXPECT_NE(std::string::npos, text.find("-- TRACING TO FILE STOPPED --\n"));
    s3eDebugTraceLinef("after closing");
    EXPECT_EQ(std::string::npos, readFile(tracePath()).find("after closing"));

    EXPECT_EQ(S3E_RESULT_SUCCESS, s3eDebugSetInt(S3E_DEBUG_TRACE_TO_FILE, 1));
    EXPECT_NE(std::string::npos, readFile(tracePath()).find("-- START TRACE TO FILE --\n"));
}

TEST_F(DebugTest, InitOpensTheFileAndTerminateEndsIt)
{
    set("s3e", "SysTrace", "1");
    // SysTrace alone does not open the file when the configuration is read; s3eDebugInit below
    // does that.
    s3eDebugReadConfig(0);
    EXPECT_EQ(0, s3eDebugGetInt(S3E_DEBUG_TRACE_TO_FILE));
    TraceCapture capture;
    EXPECT_EQ(S3E_RESULT_SUCCESS, s3eDebugInit());
    EXPECT_EQ(1, s3eDebugGetInt(S3E_DEBUG_TRACE_TO_FILE));
    EXPECT_EQ(1, s3eDebugGetInt(S3E_DEBUG_ASSERT_ENABLED));
    EXPECT_TRUE(capture.contains("tracing to: '" + tracePath().string() + "'"));
    EXPECT_TRUE(capture.contains("System Info:"));
    EXPECT_TRUE(capture.contains("-- START TRACE --"));
    // TearDown calls this again, so a second call has to do no harm.
    s3eDebugTerminate();
    EXPECT_NE(std::string::npos, readFile(tracePath()).find("-- END TRACE --\n"));
    EXPECT_EQ(0, s3eDebugGetInt(S3E_DEBUG_TRACE_TO_FILE));
}

// ---- Properties ----

TEST_F(DebugTest, PropertiesAndTheDebuggerOption)
{
    EXPECT_EQ(1, s3eDebugGetInt(S3E_DEBUG_AVAILABLE));
    // 9 is no known property. The answer is -1 with a parameter error, and reading that error
    // clears it, as the 0 further down shows.
    EXPECT_EQ(-1, s3eDebugGetInt((s3eDebugProperty)9));
    EXPECT_EQ(S3E_ERROR_PARAM, s3eDebugGetError());
    EXPECT_EQ(S3E_RESULT_ERROR, s3eDebugSetInt((s3eDebugProperty)3, 1));
    EXPECT_EQ(S3E_ERROR_PARAM, s3eDebugGetError());
    EXPECT_EQ(0, s3eDebugGetError());

    EXPECT_EQ(S3E_RESULT_SUCCESS, s3eDebugSetInt(S3E_DEBUG_ASSERT_ENABLED, 0));
    EXPECT_EQ(0, s3eDebugGetInt(S3E_DEBUG_ASSERT_ENABLED));

    EXPECT_EQ(0, s3eDebugIsDebuggerPresent());
    set("commandline", "db", "0x1ff");
    // Only the low byte is returned: 0x1ff becomes 0xff. The setting is the one that an option
    // such as -db:1 on the command line stores.
    EXPECT_EQ(0xff, s3eDebugIsDebuggerPresent());

    EXPECT_STREQ("Assertion Failure (Zest v9.0.0 [])", s3eDebugGetErrorTitle(S3E_TRUE));
    EXPECT_STREQ("Error (Zest v9.0.0 [])", s3eDebugGetErrorTitle(S3E_FALSE));
}

TEST_F(DebugTest, AutostopTakesTheLaterTimeAndStopsDialogsAsking)
{
    set("s3e", "SysQuitAfterTime", "5000");
    set("s3e", "AutoStop", "7000");
    set("s3e", "SysErrorDontStop", "0");
    TraceCapture capture;
    s3eDebugReadConfig(0);
    // Both keys set a stop time and the later one counts: 7000 rather than 5000.
    EXPECT_EQ(7000u, s3eDebugGetAutoStopTime_internal());
    // An unattended run: the assertion dialog answers Stop without a box.
    EXPECT_EQ(S3E_ERROR_SHOW_STOP, s3eDebugAssertShow(S3E_MESSAGE_CONTINUE_STOP, "text"));
    EXPECT_TRUE(capture.contains("exiting in s3eDebugAssertShow"));
    s3eDebugClearAutoStop_internal();
    EXPECT_EQ(0u, s3eDebugGetAutoStopTime_internal());
}

// ---- Assertions ----

struct SeenAssert {
    // Reset by AssertTest before each test, so the count covers one test only.
    int calls = 0;
    std::string channel;
    std::string text;
    // What the callback returns. A test that wants another answer sets it before raising an
    // assertion.
    int answer = S3E_ERROR_SHOW_NOT_HANDLED;
};
// Global, because the assert callback is given no pointer of the caller's.
SeenAssert g_seen;

// Notes channel and text and gives the prepared answer. Both are assigned to std::string, so
// neither may be null; an assertion without a channel arrives here with an empty name.
int recordSeenAssert(const char* channel, const char*, const char*, int, const char* text)
{
    g_seen.calls++;
    g_seen.channel = channel;
    g_seen.text = text;
    return g_seen.answer;
}

class AssertTest : public DebugTest {
protected:
    void SetUp() override
    {
        // The base comes first because it renews the debug record and the store; the callback is
        // registered on top of that.
        DebugTest::SetUp();
        g_seen = SeenAssert();
        previous_ = IwAssertRegisterCallback(recordSeenAssert);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp.
        IwAssertRegisterCallback(previous_);
        DebugTest::TearDown();
    }
    IwAssertCallback previous_ = nullptr;
};

TEST_F(AssertTest, TextNamesChannelFileLineExpressionMessageAndSolution)
{
    g_seen.answer = S3E_ERROR_SHOW_STOP;
    static const char channel[] = "S3E";
    // Besides answering, this call sets the channel that the next IwDebugAssertShow puts in its
    // text.
    ASSERT_TRUE(IwDebugAssertIsChannelOn(channel));
    IwDebugAssertSetMessage("bad value %d", 7);
    IwDebugAssertSetSolution("pass a good one");
    IwDebugAssertSetSolution("%s", "");  // an empty solution keeps the last one
    // The file name is cut after the last slash of either kind, so the path with both gives
    // "file.cpp". The callback's answer is passed back as the result.
    EXPECT_EQ(S3E_ERROR_SHOW_STOP, IwDebugAssertShow("x > 0", "/some/where\\file.cpp", 12, 1));
    EXPECT_EQ("S3E", g_seen.channel);
    EXPECT_EQ(
        "IwAssert failure:\nChannel: S3E\nFile: file.cpp\nLine: 12\nExpression: x > 0\n"
        "Message: bad value 7\n\nSolution: pass a good one\n",
        g_seen.text);

    // Message and solution are used once; the channel is taken by the show.
    IwDebugAssertShow("y", "f.cpp", 1, 1);
    EXPECT_EQ("IwAssert failure:\nChannel: \nFile: f.cpp\nLine: 1\nExpression: y\n", g_seen.text);
}

TEST_F(AssertTest, IdentifierFormAndTheTextCallback)
{
    g_seen.answer = S3E_ERROR_SHOW_CONTINUE;
    // The callback is given the end of the text so far and the room left there, and must stay
    // within that room.
    IwAssertTextCallback previous = IwAssertRegisterTextCallback(
        [](char* end, int room) { std::snprintf(end, (size_t)room, "In icf file: %s\nLine: %d", "app.icf", 3); });
    // With an identifier the text starts with channel and number and leaves out file, line and
    // expression.
    S3E_ASSERT_UID("S3E", 28, false, "Error parsing line {%s", "oops");
    IwAssertRegisterTextCallback(previous);
    EXPECT_EQ("IwAssert failure (S3E, 28).\nMessage: Error parsing line {oops\nIn icf file: app.icf\nLine: 3",
              g_seen.text);
    EXPECT_EQ(0u, g_s3eDebugGlobals.assertUID);  // reset after the site
}

TEST_F(AssertTest, ChannelTwoTracesTheTextAndShowsNoBox)
{
    set("Assert", "QUIETCH", "2");
    IwDebugClearConfigCache();
    // The recorder would take the assertion before the default handling does. TearDown registers
    // the same callback once more, which changes nothing.
    IwAssertRegisterCallback(previous_);  // let the default handling run
    TraceCapture capture;
    testing::internal::CaptureStderr();
    int reached = 0;
    for (int i = 0; i < 2; ++i) {
        // i < 0 is false on both turns, so the site raises twice and is not silenced after the
        // first.
        S3E_ASSERT("QUIETCH", i < 0, "value %d", i);
        ++reached;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(2, reached);
    EXPECT_TRUE(capture.contains("Expression: i < 0\nMessage: value 0\n"));
    EXPECT_TRUE(capture.contains("Message: value 1\n"));
    EXPECT_FALSE(capture.contains("s3eDebugAssertShow"));
    // Without a display an attempt to show a box leaves this text on standard error, so its
    // absence shows that none was tried.
    EXPECT_EQ(std::string::npos, err.find("error displaying message box"));
}

TEST_F(AssertTest, ChannelZeroSkipsTheAssertionAndOthersAreOn)
{
    set("Assert", "OFFCH", "0");
    IwDebugClearConfigCache();
    S3E_ASSERT("OFFCH", false, "never shown");
    // With the channel at 0 not even the callback is called.
    EXPECT_EQ(0, g_seen.calls);
    S3E_ASSERT_EXPR("ONCH", 1 + 1 == 3);
    EXPECT_EQ(1, g_seen.calls);
    EXPECT_NE(std::string::npos, g_seen.text.find("Expression: 1 + 1 == 3\n"));
    S3E_ASSERT("ONCH", true, "a true expression is no failure");
    EXPECT_EQ(1, g_seen.calls);
}

TEST_F(AssertTest, IgnoreSilencesOnlyThatSite)
{
    g_seen.answer = S3E_ERROR_SHOW_IGNORE;
    // Three turns through one site: the first is answered with ignore and the other two are
    // skipped, so the count stays at 1. The next site keeps its own state and still raises.
    for (int i = 0; i < 3; ++i)
        S3E_ASSERT("S3E", false, "site one");
    EXPECT_EQ(1, g_seen.calls);
    S3E_ASSERT("S3E", false, "site two");
    EXPECT_EQ(2, g_seen.calls);
}

// Receives the assertion as an s3eDebugAssertInfo and answers by writing its result field, not by
// its return value. userData is the string passed to s3eDebugRegister.
int32 answerFromEvent(void* systemData, void* userData)
{
    s3eDebugAssertInfo* info = static_cast<s3eDebugAssertInfo*>(systemData);
    *static_cast<std::string*>(userData) = info->text;
    info->result = S3E_ERROR_SHOW_IGNORE;
    return 0;
}

TEST_F(AssertTest, TheAssertionEventCanAnswer)
{
    IwAssertRegisterCallback(previous_);
    s3eDebugReadConfig(0);
    // The mask is global and outlasts the fixture, so it is put back at the end.
    const uint32 savedMask = g_s3eDeviceGlobals.initialisedMask;
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eCallbacksInit());
    // The test starts only the callbacks module and therefore sets its bit by hand before
    // registering.
    g_s3eDeviceGlobals.initialisedMask |= S3E_DEVICE_INIT_CALLBACKS;
    std::string seen;
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eDebugRegister(S3E_DEBUG_ASSERT, answerFromEvent, &seen));

    static const char channel[] = "S3E";
    IwDebugAssertIsChannelOn(channel);
    IwDebugAssertSetMessage("from the event");
    // The answer written by the event handler comes back as the result of the show.
    EXPECT_EQ(S3E_ERROR_SHOW_IGNORE, IwDebugAssertShow("e", "f.cpp", 2, 1));
    EXPECT_NE(std::string::npos, seen.find("Message: from the event\n"));

    s3eCallbacksTerminate();
    g_s3eDeviceGlobals.initialisedMask = savedMask;
}

TEST_F(AssertTest, DialogModes)
{
    IwAssertRegisterCallback(previous_);
    s3eDebugReadConfig(0);
    TraceCapture capture;

    // Shown: the box cannot be shown without a display and answers 3 at once.
    testing::internal::CaptureStderr();
    EXPECT_EQ(S3E_ERROR_SHOW_NOT_HANDLED, s3eDebugAssertShow(S3E_MESSAGE_CONTINUE_STOP_IGNORE, "boxed"));
    // This text is the proof that a box was tried; the cases below expect standard error to stay
    // empty.
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("error displaying message box"));
    EXPECT_TRUE(capture.contains("type=2 'boxed'"));

    // Continue without asking.
    set("s3e", "SysAssertDontStop", "1");
    // A changed setting counts only after the configuration has been read again.
    s3eDebugReadConfig(1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(S3E_ERROR_SHOW_CONTINUE, s3eDebugAssertShow(S3E_MESSAGE_CONTINUE_STOP, "quiet"));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());

    // Assertions disabled: nothing asks anyone.
    set("s3e", "SysAssertDontStop", "0");
    set("s3e", "SysAssert", "0");
    // SysAssertDontStop is back at 0, so the answer to continue can now come only from SysAssert
    // being off.
    s3eDebugReadConfig(1);
    EXPECT_EQ(0, s3eDebugGetInt(S3E_DEBUG_ASSERT_ENABLED));
    testing::internal::CaptureStderr();
    EXPECT_EQ(S3E_ERROR_SHOW_CONTINUE, s3eDebugAssertShow(S3E_MESSAGE_CONTINUE_STOP, "off"));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

// ---- Errors ----

std::string g_errorText;

TEST_F(DebugTest, ErrorDialogFollowsSysErrorDontStop)
{
    // Absent: continue without showing.
    s3eDebugReadConfig(0);
    testing::internal::CaptureStderr();
    // An absent key does not act like 0: it continues silently, whereas 0 brings up the box.
    EXPECT_EQ(0, IwDebugErrorShow("Window creation failed."));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());

    // 0: the box is shown (and, without a display, answers 3).
    set("s3e", "SysErrorDontStop", "0");
    s3eDebugReadConfig(0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(S3E_ERROR_SHOW_NOT_HANDLED, IwDebugErrorShow("Window creation failed."));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("error displaying message box"));

    // 1: continue again.
    set("s3e", "SysErrorDontStop", "1");
    s3eDebugReadConfig(1);
    EXPECT_EQ(0, IwDebugErrorShow("again"));
}

TEST_F(DebugTest, ErrorCallbackSeesTheTextAndMayAnswer)
{
    // The lambda has no capture, so it can be passed as a plain function pointer and leaves the
    // text in a global.
    IwErrorCallback previous = IwDebugErrorRegisterCallback([](const char* text, char*) {
        g_errorText = text;
        return (int)S3E_ERROR_SHOW_STOP;
    });
    EXPECT_EQ(S3E_ERROR_SHOW_STOP, IwDebugErrorShow("code %d", 4));
    EXPECT_EQ("code 4", g_errorText);
    // A null format is allowed and gives the text "Error".
    EXPECT_EQ(S3E_ERROR_SHOW_STOP, IwDebugErrorShow(nullptr));
    EXPECT_EQ("Error", g_errorText);
    // The fixture does not restore the error callback, so the test has to do it, or later tests
    // would be answered with stop.
    IwDebugErrorRegisterCallback(previous);
}

}  // namespace
