// The frame pump on a virtual clock: when it pumps, sleeps, pauses and quits.
#include "PlatformFixture.h"
#include "TraceCapture.h"

#include "IwDebug.h"
#include "s3eAudio.h"
#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eError.h"
#include "s3eKeyboard.h"
#include "s3eTimer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Drives s3eDeviceYield on a fake clock, so its time limits can be tested to the millisecond. A
// typical test queues SDL events, advances the clock, yields, and then looks at the events left,
// the time slept and the callbacks that ran. A user event serves as a marker: if it is still
// queued, the yield did not pump. SetUp ends with a full yield, and the tests measure their
// distances from it. One test takes the platform's real clock instead, to check waits that end at
// a deadline.
class DeviceYieldTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        // Time moves only when a test moves it or the pump sleeps.
        FakeClock::advancePerReadUs = 0;
        // Start well clear of the last full yield.
        FakeClock::advanceMs(50);
        // 50 ms is past the 10 ms limit for zero waits, so this is a full yield and the reference
        // point: a test that advances by 3 ms stands 3 ms after it.
        s3eDeviceYield(0);
        // Cleared after the yield, so the counters hold only what the test causes.
        FakeClock::sleptMs = 0;
        FakeClock::sleepCalls = 0;
    }

    static void pushUserEvent(int code)
    {
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        e.user.code = code;
        // SDL copies the event into its queue, so the local one may go.
        SDL_PushEvent(&e);
    }
    static void pushWindowEvent(SDL_WindowEventID id)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        SDL_PushEvent(&e);
    }
    static void pushKey(SDL_Scancode scan, bool down)
    {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = scan;
        SDL_PushEvent(&e);
    }
    static int queuedUserEvents()
    {
        SDL_PumpEvents();
        // With a null buffer SDL only counts the matching events and removes none, so asking does
        // not disturb the queue.
        return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT);
    }
};

// userData points to the counter, so one function serves timers and device callbacks, each with a
// count of its own.
int32 countYieldCall(void*, void* userData)
{
    ++*static_cast<int*>(userData);
    return 0;
}

TEST_F(DeviceYieldTest, ShortWaitSoonAfterAFullYieldOnlyTicksTimers)
{
    int timerRuns = 0;
    // Due after 1 ms while the clock moves by 2, so the timer is overdue when the yield begins.
    ASSERT_EQ(s3eTimerSetTimer(1, countYieldCall, &timerRuns), S3E_RESULT_SUCCESS);
    FakeClock::advanceMs(2);
    pushUserEvent(1);

    s3eDeviceYield(5);
    EXPECT_EQ(FakeClock::sleptMs, 0u);
    EXPECT_EQ(queuedUserEvents(), 1) << "the fast path must not pump";
    EXPECT_EQ(timerRuns, 1) << "the fast path still runs due timers";

    // Six milliseconds after the full yield, the same call pumps and sleeps.
    FakeClock::advanceMs(4);
    s3eDeviceYield(5);
    EXPECT_EQ(queuedUserEvents(), 0);
    EXPECT_EQ(FakeClock::sleptMs, 5u);
}

TEST_F(DeviceYieldTest, ZeroWaitPumpsOnlyTenMillisecondsAfterTheLastFullYield)
{
    FakeClock::advanceMs(3);
    pushUserEvent(1);
    s3eDeviceYield(0);
    EXPECT_EQ(queuedUserEvents(), 1);

    // The clock is now 3 + 9 = 12 ms past the last full yield. The quick return above must not
    // have moved that reference point, or only 9 ms would count and nothing would be pumped.
    FakeClock::advanceMs(9);
    s3eDeviceYield(0);
    EXPECT_EQ(queuedUserEvents(), 0);
    EXPECT_EQ(FakeClock::sleptMs, 0u);
}

TEST_F(DeviceYieldTest, QuitLeavesLaterEventsQueued)
{
    pushUserEvent(1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    pushUserEvent(2);

    FakeClock::advanceMs(20);
    s3eDeviceYield(0);
    EXPECT_TRUE(s3eDeviceCheckQuitRequest());
    EXPECT_EQ(s3eDeviceGetInt(S3E_DEVICE_STATE), S3E_DEVICE_STATE_QUITTING);

    SDL_Event left{};
    // Event 1 was handled before the quit, so the one left is the event behind it. Taking it off
    // the queue here makes the count at the end start from zero.
    ASSERT_EQ(SDL_PeepEvents(&left, 1, SDL_GETEVENT, SDL_USEREVENT, SDL_USEREVENT), 1);
    EXPECT_EQ(left.user.code, 2);

    // Once a quit is pending the pump reads no more events.
    pushUserEvent(3);
    FakeClock::advanceMs(20);
    s3eDeviceYield(0);
    EXPECT_EQ(queuedUserEvents(), 1);
}

// Each user event it sees queues another, as a flood from another thread would.
s3eBool requeueUserEvents(void* sdlEvent)
{
    const SDL_Event* e = static_cast<const SDL_Event*>(sdlEvent);
    if (e->type == SDL_USEREVENT) {
        SDL_Event next{};
        next.type = SDL_USEREVENT;
        // Ten more than the event it came from: 1 leads to 11 and then to 21, so the code shows in
        // which pump an event was queued.
        next.user.code = e->user.code + 10;
        SDL_PushEvent(&next);
    }
    return S3E_TRUE;
}

TEST_F(DeviceYieldTest, EventsQueuedWhileThePumpHandlesEventsWaitForTheNextPump)
{
    // The destructor also runs when an ASSERT leaves the test early. It removes the hook before it
    // flushes the queue, so later tests meet neither the hook nor its events.
    struct HookScope {
        HookScope() { s3eSetHandleEventHook(requeueUserEvents); }
        ~HookScope()
        {
            s3eSetHandleEventHook(nullptr);
            SDL_FlushEvent(SDL_USEREVENT);
        }
    } hook;
    pushUserEvent(1);
    pushUserEvent(2);

    FakeClock::advanceMs(20);
    s3eDeviceYield(0);
    SDL_Event left[4]{};
    // A pump that ran until the queue was empty would never return, because each event brings
    // another. The buffer has room for four, so surplus events would show, and peeking leaves both
    // for the second yield.
    ASSERT_EQ(SDL_PeepEvents(left, 4, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT), 2)
        << "the pump ends with the events it found";
    EXPECT_EQ(left[0].user.code, 11);
    EXPECT_EQ(left[1].user.code, 12);

    FakeClock::advanceMs(20);
    s3eDeviceYield(0);
    ASSERT_EQ(SDL_PeepEvents(left, 4, SDL_PEEKEVENT, SDL_USEREVENT, SDL_USEREVENT), 2);
    EXPECT_EQ(left[0].user.code, 21);
    EXPECT_EQ(left[1].user.code, 22);
}

TEST_F(DeviceYieldTest, PausedApplicationStaysInTheYieldUntilResumed)
{
    int pauses = 0, resumes = 0;
    s3eDeviceRegister(S3E_DEVICE_PAUSE, countYieldCall, &pauses);
    s3eDeviceRegister(S3E_DEVICE_UNPAUSE, countYieldCall, &resumes);

    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // Runs at each sleep of the fake clock. The focus comes back during the third sleep, so only a
    // yield that keeps pumping while paused can notice it.
    FakeClock::onSleep = [] {
        if (FakeClock::sleepCalls == 3)
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    };
    FakeClock::advanceMs(20);
    s3eDeviceYield(50);

    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(resumes, 1);
    EXPECT_EQ(s3eDeviceGetInt(S3E_DEVICE_STATE), S3E_DEVICE_STATE_RUNNING);
    EXPECT_TRUE(s3eDeviceCheckPauseRequest());
    EXPECT_FALSE(s3eDeviceCheckPauseRequest()) << "reading the request clears it";
    // Resumed after 30 ms of 10 ms pumping steps; the requested 50 ms are still served.
    EXPECT_GE(FakeClock::sleptMs, 50u);
    // Three steps while paused, and at least one more for the wait that was asked for.
    EXPECT_GE(FakeClock::sleepCalls, 4);
}

TEST_F(DeviceYieldTest, AWaitForTheFrameOnThePlatformClockEndsAtItsDeadlineAndRunsTimersDueBefore)
{
    // The platform's own clock and sleep: the last sleep of the wait ends at the deadline
    // itself, not at a whole millisecond before or after it.
    FakeClock::uninstall();
    struct Case {
        uint64 waitNs;
        uint32 timerMs;
    };
    // 6.5, 12.25 and 0.9 ms: none is a whole number of milliseconds, so a wait rounded down would
    // end too early. The 2 ms timer falls inside the first wait.
    const Case cases[] = {{6'500'000, 2}, {12'250'000, 0}, {900'000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waitNs);
        int timerRuns = 0;
        if (c.timerMs > 0) {
            ASSERT_EQ(s3eTimerSetTimer(c.timerMs, countYieldCall, &timerRuns), S3E_RESULT_SUCCESS);
        }
        const uint64 start = s3eTimerGetPacingNs_internal();
        const uint64 deadline = start + c.waitNs;
        const uint64 end = s3eDeviceYieldUntil_internal(start, deadline);
        // The clock is read again so that the real end of the wait is checked as well as the end
        // the call reports.
        const uint64 after = s3eTimerGetPacingNs_internal();
        if (c.timerMs > 0) {
            // Cancelled before timerRuns goes out of scope, because a timer still pending would
            // write to it later.
            s3eTimerCancelTimer(countYieldCall, &timerRuns);
            EXPECT_EQ(timerRuns, 1) << "a timer due before the deadline runs during the wait";
        }
        EXPECT_GE(end, deadline);
        EXPECT_GE(after, deadline);
        // A loaded machine wakes late, but not by seconds.
        EXPECT_LT(after - deadline, 1'000'000'000u);
    }
    FakeClock::install();
}

TEST_F(DeviceYieldTest, FocusGainedWhileRunningSendsNoUnpause)
{
    int resumes = 0;
    s3eDeviceRegister(S3E_DEVICE_UNPAUSE, countYieldCall, &resumes);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    FakeClock::advanceMs(20);
    s3eDeviceYield(0);
    EXPECT_EQ(resumes, 0);
}

// Setting the second byte of the system data to 1 reports the key as dealt with, and the device
// module then leaves the music volume alone.
int32 markVolumeHandled(void* systemData, void*)
{
    static_cast<uint8*>(systemData)[1] = 1;
    return 0;
}

TEST_F(DeviceYieldTest, KeypadPlusRaisesTheMusicVolumeByOneStep)
{
    struct Case {
        int32 before;
        bool handledByCallback;
        int32 after;
    };
    // A step is 32: 200 becomes 232, while 250 stops at 256 instead of 282. In the last case the
    // callback claims the key, and 200 stays.
    const Case cases[] = {{200, false, 232}, {250, false, 256}, {200, true, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        if (c.handledByCallback) {
            ASSERT_EQ(s3eDeviceRegister(S3E_DEVICE_VOL_UP, markVolumeHandled, nullptr), S3E_RESULT_SUCCESS);
        }
        s3eAudioSetInt(S3E_AUDIO_VOLUME, c.before);
        pushKey(SDL_SCANCODE_KP_PLUS, true);
        FakeClock::advanceMs(20);
        s3eDeviceYield(0);
        s3eKeyboardUpdate();
        // The key reads as down even when the callback took over the volume. 69 is the key code
        // that scan code 87, keypad plus, maps to in the table at the end.
        EXPECT_TRUE(s3eKeyboardGetState(69) & S3E_KEY_STATE_DOWN);
        EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_VOLUME), c.after);
        // Released and pumped, so that the next case begins with a new press.
        pushKey(SDL_SCANCODE_KP_PLUS, false);
        FakeClock::advanceMs(20);
        s3eDeviceYield(0);
        if (c.handledByCallback)
            s3eDeviceUnRegister(S3E_DEVICE_VOL_UP, markVolumeHandled);
    }
}

TEST_F(DeviceYieldTest, KeypadMinusLowersItAndStopsAtZero)
{
    // With the step of 32 that the plus key uses, 20 would fall to -12.
    s3eAudioSetInt(S3E_AUDIO_VOLUME, 20);
    pushKey(SDL_SCANCODE_KP_MINUS, true);
    FakeClock::advanceMs(20);
    s3eDeviceYield(0);
    EXPECT_EQ(s3eAudioGetInt(S3E_AUDIO_VOLUME), 0);
}

int32 onlineA(void*, void*)
{
    return 0;
}
int32 onlineB(void*, void*)
{
    return 0;
}

TEST_F(DeviceYieldTest, NetworkCheckStartsWithTheFirstCallbackAndStopsWithTheLast)
{
    TraceCapture trace;
    // The count spans both notifications: either one can start the check, and it stops when
    // neither has a callback left.
    ASSERT_EQ(s3eDeviceRegister(S3E_DEVICE_NETWORK_ONLINE, onlineA, nullptr), S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eDeviceRegister(S3E_DEVICE_NETWORK_OFFLINE, onlineB, nullptr), S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eDeviceUnRegister(S3E_DEVICE_NETWORK_ONLINE, onlineA), S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eDeviceUnRegister(S3E_DEVICE_NETWORK_OFFLINE, onlineB), S3E_RESULT_SUCCESS);
    // A failed unregistration changes no count.
    EXPECT_EQ(s3eDeviceUnRegister(S3E_DEVICE_NETWORK_OFFLINE, onlineB), S3E_RESULT_ERROR);
    const std::vector<std::string> expected = {"s3eDeviceRegister: Starting network checker",
                                               "s3eDeviceUnRegister: Stopping network checker"};
    // The whole list is compared, so a second start or stop fails the test as well.
    EXPECT_EQ(trace.matching(expected), expected);
}

// Global because the assertion callback is given no user data to count in.
int g_yieldAsserts = 0;
int countYieldAssert(const char*, const char*, const char*, int, const char*)
{
    ++g_yieldAsserts;
    return 0;
}

TEST_F(DeviceYieldTest, NegativeWaitIsAnAssertionThenTreatedAsZero)
{
    g_yieldAsserts = 0;
    IwAssertCallback previous = IwAssertRegisterCallback(countYieldAssert);
    FakeClock::advanceMs(3);
    pushUserEvent(1);
    s3eDeviceYield(-5);
    EXPECT_EQ(g_yieldAsserts, 1);
    EXPECT_EQ(queuedUserEvents(), 1) << "within 10 ms of a full yield it returns at once";

    FakeClock::advanceMs(20);
    // Written as a subtraction because 2147483648 does not fit an int. This wait raises no
    // assertion, but it is served like zero: events are pumped and nothing sleeps.
    s3eDeviceYield(-2147483647 - 1);
    EXPECT_EQ(g_yieldAsserts, 1) << "the most negative wait is allowed";
    EXPECT_EQ(queuedUserEvents(), 0);
    EXPECT_EQ(FakeClock::sleptMs, 0u);
    IwAssertRegisterCallback(previous);
}

TEST_F(DeviceYieldTest, PropertiesAnsweredByTheDeviceModule)
{
    EXPECT_EQ(s3eDeviceGetInt(S3E_DEVICE_QUIT_ALLOWED), 1);
    // The number packs the version one part to a byte: 4, then hex 28, which is 40, then 0, the
    // same 4.40.0 that the text query gives. 0x90000 is 9.0.0 in the same way.
    EXPECT_EQ(s3eDeviceGetInt(S3E_DEVICE_S3E_VERSION), 0x42800);
    EXPECT_EQ(s3eDeviceGetInt(S3E_DEVICE_SDK_VERSION), 0x90000);
    EXPECT_GE(s3eDeviceGetInt(S3E_DEVICE_NUM_CPU_CORES), 1);
    EXPECT_STREQ(s3eDeviceGetString(S3E_DEVICE_S3E_VERSION), "4.40.0");
    EXPECT_STREQ(s3eDeviceGetFullVersionString(), "Zest v9.0.0 []");

    EXPECT_EQ(s3eDeviceSetInt(S3E_DEVICE_EXIT_CODE, 3), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eDeviceGetInt(S3E_DEVICE_EXIT_CODE), 0);
    EXPECT_EQ(s3eDeviceSetInt(S3E_DEVICE_STATE, 3), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eDeviceGetError(), S3E_ERROR_PARAM);
    // The read before took the error away, so this one finds none.
    EXPECT_EQ(s3eDeviceGetError(), S3E_ERROR_NONE);

    EXPECT_STREQ(s3eDeviceArchitectureToString(-1), "UNKNOWN");
    EXPECT_STREQ(s3eDeviceArchitectureToString(11), "AMD64");
    // A number without a name gives an empty text, and only -1 above gives UNKNOWN; the family
    // lookup below answers UNKNOWN for 17.
    EXPECT_STREQ(s3eDeviceArchitectureToString(13), "");
    EXPECT_STREQ(s3eDeviceArchitectureToString(17), "");
    EXPECT_STREQ(s3eDeviceGetArchFamily(11), "X86_64");
    EXPECT_STREQ(s3eDeviceGetArchFamily(17), "UNKNOWN");
}

TEST(KeyTranslation, ScanCodesMapToTheLowestKeyCode)
{
    struct Case {
        int scan;
        int key;
    };
    // When several key codes share a scan code, the lowest is the answer. 9999 lies beyond SDL's
    // scan codes and gives 0.
    const Case cases[] = {
        {41, 1},   {43, 2},  {42, 3},  {40, 4},  {44, 8},    {80, 9},   {81, 12},   {39, 13}, {30, 14},  {4, 23},
        {6, 25},   {29, 48}, {22, 41}, {58, 49}, {67, 58},   {98, 59},  {89, 60},   {87, 69}, {86, 70},  {88, 71},
        {204, 76}, {85, 77}, {225, 5}, {224, 6}, {229, 102}, {226, 99}, {270, 126}, {77, 87}, {45, 113}, {9999, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s3eDeviceScanCodeToKey_internal(c.scan), c.key) << "scan code " << c.scan;
}

}  // namespace
