// Platform clocks and one-shot timers, on a fake millisecond tick.
#include "IwDebug.h"
#include "s3eDebug.h"
#include "s3eDevice.h"
#include "s3eError.h"
#include "s3eTimer.h"

#include "TimeZoneScope.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

// File-wide because the tick source is a plain function with no user data. Unsigned, so adding
// past the top wraps around, which one test relies on.
uint32 g_fakeTick = 0;

uint32 fakeTick()
{
    return g_fakeTick;
}

// The timer module up on a fake tick source that starts at 1000.
class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedMask_ = g_s3eDeviceGlobals.initialisedMask;
        s3eErrorInit();
        g_fakeTick = 1000;
        // The source goes in before s3eTimerInit, so the clock counts from tick 1000 and
        // s3eTimerGetMs reads 0 when a test starts. Times passed to s3eTimerTick are on that
        // scale, not on the raw tick's.
        s3eTimerSetTickSource_internal(fakeTick);
        ASSERT_EQ(S3E_RESULT_SUCCESS, s3eTimerInit());
        // The checks look at this bit, and s3eTimerInit is called here without the device
        // start-up, so the test sets it by hand.
        g_s3eDeviceGlobals.initialisedMask |= S3E_DEVICE_INIT_TIMER;
        ASSERT_EQ(0u, s3eTimerGetMs());
    }
    void TearDown() override
    {
        s3eTimerTerminate();
        // The saved mask takes back whatever a test did to the bits. Passing nullptr afterwards
        // returns the module to the real clock for tests without this fixture.
        g_s3eDeviceGlobals.initialisedMask = savedMask_;
        s3eTimerSetTickSource_internal(nullptr);
    }
    void advance(uint32 ms) { g_fakeTick += ms; }

private:
    uint32 savedMask_ = 0;
};

// Each call appends the user-data tag to the log.
std::vector<int>* g_log = nullptr;

// A timer is known by its callback and user data together, so the same function with different
// tags makes separate timers.
int32 logTag(void* systemData, void* userData)
{
    EXPECT_EQ(nullptr, systemData);
    g_log->push_back((int)(intptr_t)userData);
    return 0;
}

// Packs the number into the pointer itself, so nothing is allocated or freed. tag(0) is a null
// pointer and still serves as ordinary user data.
void* tag(int t)
{
    return (void*)(intptr_t)t;
}

// g_log points at the vector inside this object, so the scope has to outlive the ticks that run
// callbacks; after it ends, logTag would write through null.
struct LogScope {
    std::vector<int> log;
    LogScope() { g_log = &log; }
    ~LogScope() { g_log = nullptr; }
};

TEST_F(TimerTest, TimersRunInDueOrderAndEqualDueTimesInSetOrder)
{
    LogScope s;
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eTimerSetTimer(100, logTag, tag(1)));
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eTimerSetTimer(50, logTag, tag(2)));
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eTimerSetTimer(100, logTag, tag(3)));
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eTimerSetTimer(50, logTag, tag(4)));
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eTimerSetTimer(200, logTag, tag(5)));

    s3eTimerTick(49);
    EXPECT_TRUE(s.log.empty());
    EXPECT_EQ(1, s3eTimerGetTimeToNextActivation(49));
    // One tick to 100 runs both pairs: the 50s in the order set (2, 4), then the 100s (1, 3). The
    // timer for 200 stays, 100 ms away. Asked at 250 it is 50 ms late, and the answer stops at 0
    // instead of going to -50.
    s3eTimerTick(100);
    EXPECT_EQ((std::vector<int>{2, 4, 1, 3}), s.log);
    EXPECT_EQ(100, s3eTimerGetTimeToNextActivation(100));
    EXPECT_EQ(0, s3eTimerGetTimeToNextActivation(250)) << "overdue counts as due";
}

TEST_F(TimerTest, SettingThePairAgainMovesItsDueTime)
{
    LogScope s;
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eTimerSetTimer(100, logTag, tag(1)));
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eTimerSetTimer(100, logTag, tag(2))) << "other user data: another timer";
    // Replaces the first timer instead of adding a third: its due time moves from 100 to 300. Were
    // the old entry still there, the tick at 299 would log 1 as well.
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eTimerSetTimer(300, logTag, tag(1)));
    EXPECT_EQ(0, s3eTimerGetError()) << "the silent cancel records nothing";
    s3eTimerTick(299);
    EXPECT_EQ((std::vector<int>{2}), s.log);
    s3eTimerTick(300);
    EXPECT_EQ((std::vector<int>{2, 1}), s.log);
    // A much later tick adds nothing, because a timer leaves the list when it runs.
    s3eTimerTick(10000);
    EXPECT_EQ(2u, s.log.size());
}

TEST_F(TimerTest, CancelFailsWith4AfterTheTimerRanAnd1WithoutCallback)
{
    LogScope s;
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eTimerSetTimer(10, logTag, tag(1)));
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eTimerSetTimer(20, logTag, tag(2)));
    EXPECT_EQ(S3E_RESULT_SUCCESS, s3eTimerCancelTimer(logTag, tag(2)));
    s3eTimerTick(30);
    EXPECT_EQ((std::vector<int>{1}), s.log);
    // Timer 1 has already run and left the list, so its pair is no longer found, while timer 2
    // could be cancelled because it was still waiting.
    EXPECT_EQ(S3E_RESULT_ERROR, s3eTimerCancelTimer(logTag, tag(1)));
    EXPECT_EQ(S3E_ERROR_NOT_FOUND, s3eTimerGetError());
    EXPECT_EQ(S3E_RESULT_ERROR, s3eTimerCancelTimer(nullptr, tag(1)));
    EXPECT_EQ(S3E_ERROR_PARAM, s3eTimerGetError());
    EXPECT_EQ(S3E_RESULT_ERROR, s3eTimerSetTimer(10, nullptr, tag(1)));
    EXPECT_EQ(S3E_ERROR_PARAM, s3eTimerGetError());
}

TEST_F(TimerTest, The33rdTimerFailsWith2AndLeavesTheListAlone)
{
    LogScope s;
    for (int i = 0; i < S3E_TIMER_MAX_TIMERS; ++i)
        ASSERT_EQ(S3E_RESULT_SUCCESS, s3eTimerSetTimer(10 + i, logTag, tag(i)));
    // A delay of 5 would be due ahead of the whole list, so a next activation still at 10 shows
    // that the refused timer left no trace.
    EXPECT_EQ(S3E_RESULT_ERROR, s3eTimerSetTimer(5, logTag, tag(99)));
    EXPECT_EQ(S3E_ERROR_TOO_MANY, s3eTimerGetError());
    EXPECT_EQ(10, s3eTimerGetTimeToNextActivation(0));
    // Moving an armed pair still works on a full list.
    EXPECT_EQ(S3E_RESULT_SUCCESS, s3eTimerSetTimer(1000, logTag, tag(0)));

    // Tag 0 has moved from 10 to 1000 and so runs last, after tags 1 and up at 11 and up. The move
    // worked on a full list because the old entry gives up its place.
    s3eTimerTick(2000);
    std::vector<int> expected;
    for (int i = 1; i < S3E_TIMER_MAX_TIMERS; ++i)
        expected.push_back(i);
    expected.push_back(0);
    EXPECT_EQ(expected, s.log);
}

int32 cancelNext(void*, void* userData)
{
    g_log->push_back((int)(intptr_t)userData);
    // Calls back into the timer module while s3eTimerTick is still running, so the list changes
    // under the tick.
    s3eTimerCancelTimer(logTag, tag(2));
    return 0;
}

TEST_F(TimerTest, ACallbackThatCancelsTheNextDueTimerStopsItInTheSameTick)
{
    LogScope s;
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eTimerSetTimer(10, cancelNext, tag(1)));
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eTimerSetTimer(10, logTag, tag(2)));
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eTimerSetTimer(10, logTag, tag(3)));
    // The three are due together and run in the order set. The tick has to look at the list again
    // after a callback: working from a copy made at its start, it would still log 2.
    s3eTimerTick(10);
    EXPECT_EQ((std::vector<int>{1, 3}), s.log);
    EXPECT_EQ(S3E_TIMER_NO_TIMER, s3eTimerGetTimeToNextActivation(10));
}

// Re-arms itself with no delay while the clock moves on by 1 ms per call.
int32 rearm(void*, void* userData)
{
    g_log->push_back((int)s3eTimerGetMs());
    // The clock must move before the timer is armed again. With a delay of 0 and a clock standing
    // still, the new timer would be due at once again and the tick would not end.
    g_fakeTick++;
    s3eTimerSetTimer(0, rearm, userData);
    return 0;
}

TEST_F(TimerTest, ATimerArmedDuringTheTickForNowOrEarlierRunsInTheSameTick)
{
    LogScope s;
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eTimerSetTimer(0, rearm, nullptr));
    // Calls at 0, 1 and 2 arm the next for 1, 2 and 3. The last lies beyond the tick's time of 2,
    // so the loop stops with 1 ms left.
    s3eTimerTick(2);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), s.log);
    EXPECT_EQ(1, s3eTimerGetTimeToNextActivation(2));
    EXPECT_EQ(S3E_RESULT_SUCCESS, s3eTimerCancelTimer(rearm, nullptr));
}

TEST_F(TimerTest, TimeToNextActivationStaysInRange)
{
    EXPECT_EQ(S3E_TIMER_NO_TIMER, s3eTimerGetTimeToNextActivation(0));
    // A delay beyond the signed 32-bit range is far off, not due.
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eTimerSetTimer(0xffffffffu, logTag, tag(1)));
    // S3E_TIMER_NO_TIMER is also the upper limit of the answer, so it can mean an empty list or a
    // timer that far off. The next two lines sit on the edge: exactly that distance, then one
    // millisecond less.
    EXPECT_EQ(S3E_TIMER_NO_TIMER, s3eTimerGetTimeToNextActivation(0));
    EXPECT_EQ(S3E_TIMER_NO_TIMER, s3eTimerGetTimeToNextActivation(0xffffffffu - S3E_TIMER_NO_TIMER));
    EXPECT_EQ(S3E_TIMER_NO_TIMER - 1, s3eTimerGetTimeToNextActivation(0xffffffffu - S3E_TIMER_NO_TIMER + 1));
}

TEST_F(TimerTest, MillisecondsCarryOnAcrossTheTickCounterWrap)
{
    LogScope s;
    s3eTimerTerminate();
    // Starts the counter 0x100 ticks before it wraps. The source is installed again so that the
    // clock counts from here and not from SetUp's 1000.
    g_fakeTick = 0xffffff00u;
    s3eTimerSetTickSource_internal(fakeTick);
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eTimerInit());
    EXPECT_EQ(0u, s3eTimerGetMs());
    const int64 utcBefore = s3eTimerGetUTC();
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eTimerSetTimer(0x180, logTag, tag(1)));

    advance(0x200);  // the 32-bit counter wraps to 0x100
    ASSERT_EQ(0x100u, g_fakeTick);
    EXPECT_EQ(0x200u, s3eTimerGetMs());
    EXPECT_EQ((int64)0x200, s3eTimerGetUST());
    EXPECT_EQ(utcBefore + 0x200, s3eTimerGetUTC());
    s3eTimerTick(s3eTimerGetMs());
    EXPECT_EQ((std::vector<int>{1}), s.log);

    // The start-up tick survives re-initialisation.
    s3eTimerTerminate();
    // The tick source is not installed again this time, so the clock goes on from 0x200 instead of
    // starting at 0.
    ASSERT_EQ(S3E_RESULT_SUCCESS, s3eTimerInit());
    EXPECT_EQ(0x200u, s3eTimerGetMs());
}

TEST_F(TimerTest, UtcStartsAtTheSystemClockAndThenFollowsOnlyTheTick)
{
    // The tick becomes 1234, so the expected millisecond part is 234; at 1000 it would be 0, which
    // a clock in whole seconds would match too.
    advance(234);
    // time() gives whole seconds, so readings on both sides bracket the answer even if a second
    // passes in between.
    const int64 before = (int64)time(nullptr);
    const int64 utc = s3eTimerGetUTC();
    const int64 after = (int64)time(nullptr);
    EXPECT_GE(utc, before * 1000);
    EXPECT_LT(utc, (after + 1) * 1000);
    EXPECT_EQ((int64)(g_fakeTick % 1000), utc % 1000) << "the millisecond part is the tick's";

    // No real time passes here, so only the tick moves the clock.
    advance(5000);
    EXPECT_EQ(utc + 5000, s3eTimerGetUTC());
    EXPECT_EQ(utc + 5000, s3eTimerGetUTC());
    advance(1);
    EXPECT_EQ(utc + 5001, s3eTimerGetUTC());
}

TEST_F(TimerTest, AFixedUtcEpochRunsWithTheTickUntilTheTickSourceChanges)
{
    advance(234);
    // The second epoch makes the offset from the tick 0: it stays fixed all the same.
    for (const bool zeroOffset : {false, true}) {
        // The second pass starts at tick 6234 and uses that as its epoch, so a zero offset must
        // not be taken for "no epoch set".
        const int64 epoch = zeroOffset ? (int64)g_fakeTick : (int64)1767225600000;
        SCOPED_TRACE(epoch);
        s3eTimerSetUTC_internal(epoch);
        EXPECT_EQ(epoch, s3eTimerGetUTC());
        advance(5000);
        EXPECT_EQ(epoch + 5000, s3eTimerGetUTC());
    }
    s3eTimerSetTickSource_internal(fakeTick);
    const int64 before = (int64)time(nullptr);
    EXPECT_GE(s3eTimerGetUTC(), before * 1000) << "the system clock's again";
}

TEST_F(TimerTest, LocalTimeOffsetIsTheZoneOffsetOfNow)
{
    // Fixed zones without daylight saving, so the offset is known whatever the date, and
    // a machine in UTC cannot pass by answering 0.
    const struct {
        // In these zone strings the sign is reversed: -5:30 lies east of Greenwich, hence
        // +19800000 ms (5.5 hours).
        const char* zone;
        int64 offsetMs;
    } zones[] = {
        {"<+0530>-5:30", 19800000},
        {"<-0330>3:30", -12600000},
    };
    for (const auto& z : zones) {
        SCOPED_TRACE(z.zone);
        TimeZoneScope scope(z.zone);
        advance(2000);  // past the module's one-second cache of the offset
        const int64 offset = s3eTimerGetLocaltimeOffset(nullptr);
        EXPECT_EQ(z.offsetMs, offset);
        const int64 anyTime = 0;
        EXPECT_EQ(offset, s3eTimerGetLocaltimeOffset(&anyTime)) << "this platform version answers for now";
    }
}

TEST_F(TimerTest, PropertiesAndTheNanosecondClock)
{
    EXPECT_EQ(1, s3eTimerGetInt(S3E_TIMER_RESOLUTION));
    EXPECT_EQ(-1, s3eTimerGetInt(1));
    EXPECT_EQ(S3E_ERROR_PARAM, s3eTimerGetError());
    EXPECT_STREQ("", s3eTimerGetErrorString());
    const uint64 a = s3eTimerGetUSTNanoseconds();
    const uint64 b = s3eTimerGetUSTNanoseconds();
    EXPECT_GT(a, 0u);
    EXPECT_GE(b, a);
}

std::vector<std::string>* g_timerAsserts = nullptr;

int captureTimerAssert(const char*, const char* expr, const char*, int, const char*)
{
    if (g_timerAsserts)
        g_timerAsserts->push_back(expr);
    return S3E_ERROR_SHOW_CONTINUE;
}

// On the real clock, a restart of the windowing library's timer (as a program that shuts the
// platform down and brings it up again does) neither holds the clock still nor moves it back.
TEST(TimerClock, RunsOnAcrossARestartOfTheWindowingLibrary)
{
    s3eTimerSetTickSource_internal(nullptr);
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_TIMER));
    SDL_Delay(30);
    uint64 const before = s3eTimerGetMs();
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    SDL_Quit();
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_TIMER));
    SDL_Delay(20);
    uint64 const after = s3eTimerGetMs();
    SDL_Quit();
    // There is no upper bound, since SDL_Delay may wait longer than asked.
    EXPECT_GE(after, before + 20);
}

TEST_F(TimerTest, TheListIsRefusedBeforeInitialisation)
{
    std::vector<std::string> asserts;
    g_timerAsserts = &asserts;
    IwAssertCallback previous = IwAssertRegisterCallback(captureTimerAssert);
    // The module itself is up from SetUp; clearing the bit alone is enough to have the calls
    // refused.
    g_s3eDeviceGlobals.initialisedMask &= ~S3E_DEVICE_INIT_TIMER;

    LogScope s;
    EXPECT_EQ(S3E_RESULT_ERROR, s3eTimerSetTimer(0, logTag, tag(1)));
    EXPECT_EQ(S3E_ERROR_UNINITIALISED, s3eTimerGetError());
    EXPECT_EQ(-1, s3eTimerGetTimeToNextActivation(0));
    EXPECT_EQ(S3E_ERROR_UNINITIALISED, s3eTimerGetError());
    s3eTimerTick(0);

    // Put back before the ASSERT below, which leaves the function when it fails and would leave
    // the capture installed.
    IwAssertRegisterCallback(previous);
    g_timerAsserts = nullptr;
    ASSERT_FALSE(asserts.empty());
    EXPECT_EQ("s3eDeviceIsInitialised(S3E_DEVICE_INIT_TIMER)", asserts[0]);
    EXPECT_TRUE(s.log.empty());
}

}  // namespace
