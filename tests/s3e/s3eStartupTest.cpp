// Start-up and shutdown through the platform entry, with a test application entry.
#include "TraceCapture.h"

#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {
// Runs the real platform entry inside the test process. A test stores a lambda in g_testMain and
// calls runEntry, which goes through SDL_main to s3eMain and from there into the lambda, so the
// lambda sees the state an application would see. What happened is then judged from the entry's
// return value, flags the lambda set and captured trace lines. Module state and environment
// variables are shared by the whole process, so the fixture resets them around each test.
std::function<int()> g_testMain;
}

// The application entry of this test program.
extern "C" int s3eMain(void)
{
    // An empty function stands for an application that succeeds at once; calling it unchecked
    // would throw std::bad_function_call.
    return g_testMain ? g_testMain() : 0;
}

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SDL reads these when its subsystems start, so they have to be in place before runEntry.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        g_testMain = nullptr;
    }
    void TearDown() override
    {
        // The lambdas capture locals of the test body by reference, and those are gone by now.
        g_testMain = nullptr;
        // A failed start leaves its modules up; end them so the next test starts afresh.
        s3eDeviceTerminate();
        // VideoFailureEndsStartUpBeforeTheApplication changes the driver name, and the environment
        // outlives the test.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }

    int runEntry()
    {
        char name[] = "skeldon";
        char* argv[] = {name, nullptr};
        return SDL_main(1, argv);
    }
};

const std::vector<std::string> kStartLines = {
    "Initialising DEVICE",    "Initialising FILE",    "Initialising TIMER",         "Initialising CONFIG",
    "Initialising CALLBACKS", "Initialising DEBUG",   "Initialising ERROR",         "Initialising SURFACE",
    "Initialising KEYBOARD",  "Initialising POINTER", "Initialising ACCELEROMETER", "Initialising AUDIO",
};

// Not the start order reversed: CALLBACKS comes up fifth but is the last module to end, and
// POINTER ends before ACCELEROMETER although it also starts before it.
const std::vector<std::string> kShutdownLines = {
    "Terminating AUDIO",       "Terminating POINTER", "Terminating ACCELEROMETER", "Terminating TIMER",
    "Terminating CONFIG",      "Terminating ERROR",   "Terminating SURFACE",       "Terminating KEYBOARD",
    "Terminating DEBUG",       "Terminating FILE",    "Terminating CALLBACKS",     "Terminating Platform",
    "done s3eDeviceTerminate",
};

TEST_F(StartupTest, BringsModulesUpAndDownInOrder)
{
    TraceCapture trace;
    bool runningInMain = false;
    bool allUp = false;
    bool windowInMain = false;
    // The state is sampled inside the application, because a successful run has already shut the
    // modules down by the time runEntry returns.
    g_testMain = [&] {
        runningInMain = s3eDeviceAppIsRunning();
        allUp = true;
        for (uint32 bit :
             {S3E_DEVICE_INIT_DEVICE, S3E_DEVICE_INIT_FILE, S3E_DEVICE_INIT_TIMER, S3E_DEVICE_INIT_CONFIG,
              S3E_DEVICE_INIT_CALLBACKS, S3E_DEVICE_INIT_DEBUG, S3E_DEVICE_INIT_ERROR, S3E_DEVICE_INIT_SURFACE,
              S3E_DEVICE_INIT_KEYBOARD, S3E_DEVICE_INIT_POINTER, S3E_DEVICE_INIT_ACCELEROMETER, S3E_DEVICE_INIT_AUDIO})
            allUp = allUp && s3eDeviceIsInitialised(bit);
        windowInMain = s3eWindowGetSDLWindow() != nullptr;
        return 0;
    };

    EXPECT_EQ(runEntry(), 0);
    EXPECT_TRUE(runningInMain);
    EXPECT_TRUE(allUp);
    EXPECT_TRUE(windowInMain);
    // Comparing whole vectors checks the order of the lines as well as their presence.
    EXPECT_EQ(trace.matching(kStartLines), kStartLines);
    EXPECT_EQ(trace.matching(kShutdownLines), kShutdownLines);
    EXPECT_FALSE(s3eDeviceIsInitialised(0xffffffffu));
}

TEST_F(StartupTest, TerminateRunsOnce)
{
    EXPECT_EQ(runEntry(), 0);
    // Capturing starts after the run, so the shutdown lines written by the entry itself are not in
    // this trace and any line found comes from the second call.
    TraceCapture trace;
    s3eDeviceTerminate();
    EXPECT_TRUE(trace.matching(kShutdownLines).empty());
}

TEST_F(StartupTest, DeferredDisplayLeavesTheDisplayModulesToTheEngine)
{
    // The store survives into start-up, as if the configuration files had set the key.
    ASSERT_EQ(s3eConfigInit(), S3E_RESULT_SUCCESS);
    s3eConfigSetString("s3e", "DeferredDisplaySubsystemLoading", "1", S3E_TRUE);

    // Each flag starts at the opposite of what is expected, so a lambda that never runs fails the
    // test.
    bool surfaceBefore = true, runningBefore = true, windowBefore = true;
    bool surfaceAfter = false, runningAfter = false;
    g_testMain = [&] {
        surfaceBefore = s3eDeviceIsInitialised(S3E_DEVICE_INIT_SURFACE);
        // The application does not count as running until the display modules are up, even though
        // its entry is already executing.
        runningBefore = s3eDeviceAppIsRunning();
        windowBefore = s3eWindowGetSDLWindow() != nullptr;
        // What the engine's deferred window start does.
        EXPECT_EQ(s3eCreateWindowDefault(), S3E_RESULT_SUCCESS);
        EXPECT_EQ(s3eInitDisplaySubsystems(), S3E_RESULT_SUCCESS);
        surfaceAfter = s3eDeviceIsInitialised(S3E_DEVICE_INIT_SURFACE);
        runningAfter = s3eDeviceAppIsRunning();
        return 0;
    };

    EXPECT_EQ(runEntry(), 0);
    EXPECT_FALSE(surfaceBefore);
    EXPECT_FALSE(runningBefore);
    EXPECT_FALSE(windowBefore);
    EXPECT_TRUE(surfaceAfter);
    EXPECT_TRUE(runningAfter);
}

TEST_F(StartupTest, VideoFailureEndsStartUpBeforeTheApplication)
{
    // SDL finds no driver of this name, so its video start fails.
    setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);
    TraceCapture trace;
    bool mainCalled = false;
    g_testMain = [&] {
        mainCalled = true;
        return 0;
    };

    // An application failure also gives 1, so mainCalled is what tells the two apart.
    EXPECT_EQ(runEntry(), 1);
    EXPECT_FALSE(mainCalled);
    EXPECT_TRUE(trace.contains("error initialising SDL Video: "));
    // Nothing is shut down on the failure path.
    EXPECT_TRUE(s3eDeviceIsInitialised(S3E_DEVICE_INIT_CALLBACKS));
    EXPECT_TRUE(trace.matching({"Terminating CALLBACKS"}).empty());
}

TEST_F(StartupTest, ApplicationFailureSkipsShutdown)
{
    TraceCapture trace;
    g_testMain = [] { return 1; };
    EXPECT_EQ(runEntry(), 1);
    EXPECT_TRUE(trace.matching({"Terminating AUDIO"}).empty());
    // The module is still up after the entry returned; TearDown ends it.
    EXPECT_TRUE(s3eDeviceIsInitialised(S3E_DEVICE_INIT_AUDIO));
}

TEST(ModuleRecords, InitGlobalsFillsARecordOnlyOnce)
{
    struct Record {
        int value;
    } record{42};
    const uint32 index = 30;  // an index no module uses
    // Clears the mask bit in case it was set. Freeing also zeroes the record, so the non-zero
    // value is put back for the next step to wipe.
    s3eFreeGlobals(index, &record, sizeof record);
    record.value = 42;

    s3eInitGlobals(index, &record, sizeof record);
    EXPECT_EQ(record.value, 0);
    EXPECT_TRUE(s3eGetGlobalsMask_internal() & (1u << index));

    // With the mask bit set, a second init must keep live data: 7 stays 7.
    record.value = 7;
    s3eInitGlobals(index, &record, sizeof record);
    EXPECT_EQ(record.value, 7);

    s3eFreeGlobals(index, &record, sizeof record);
    EXPECT_EQ(record.value, 0);
    EXPECT_FALSE(s3eGetGlobalsMask_internal() & (1u << index));
}

}  // namespace
