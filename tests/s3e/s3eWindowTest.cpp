// The window module (and the screen insets that start with the window) under the dummy
// video driver.
#include "PlatformFixture.h"
#include "TraceCapture.h"

#include "IwDebug.h"
#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eScreenInsets.h"
#include "s3eSurface.h"
#include "s3eWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

int g_windowAsserts = 0;
std::vector<std::string> g_errors;

int countWindowAssert(const char*, const char*, const char*, int, const char*)
{
    ++g_windowAsserts;
    return 0;  // handled: no dialog
}

int recordError(const char* text, char*)
{
    // Copies the text, with null turned into an empty string, so that tests can compare it later.
    g_errors.push_back(text ? text : "");
    return 0;  // handled: no dialog
}

// The platform up to the video subsystem, as start-up has it just before the window.
class WindowTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        // The display is left out so that a test creates its own window; video is started by hand
        // on the next line because the display's bounds are needed.
        bringUp(Options{.display = false});
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        g_windowAsserts = 0;
        g_errors.clear();
        previousAssert = IwAssertRegisterCallback(countWindowAssert);
        previousError = IwDebugErrorRegisterCallback(recordError);
        // Can be read once video is up. The size test measures its cases against these bounds
        // instead of fixed numbers, which depend on the driver.
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &bounds), 0);
    }
    void TearDown() override
    {
        // Put back before the fixture shuts the platform down, so whatever that raises goes to the
        // earlier handlers and not into this test's counts.
        IwAssertRegisterCallback(previousAssert);
        IwDebugErrorRegisterCallback(previousError);
        PlatformFixture::TearDown();
    }

    static void set(const char* key, const char* value) { s3eConfigSetString("s3e", key, value, S3E_TRUE); }

    static std::string orientationHint()
    {
        const char* h = SDL_GetHint("SDL_IOS_ORIENTATIONS");
        // An unset hint and an emptied one look the same to the tests.
        return h ? h : "";
    }

    // A full pass of the event pump (the window's requests are applied at its start).
    static void pump()
    {
        FakeClock::advanceMs(20);
        s3eDeviceYield(0);
    }

    SDL_Rect bounds{};
    IwAssertCallback previousAssert = nullptr;
    IwErrorCallback previousError = nullptr;
};

TEST_F(WindowTest, OrientationLockWordsAndTheirHints)
{
    // The words match in upper or lower case. Portrait has one direction when fixed, while fixed
    // landscape still allows both. An unknown word asserts once and leaves the screen free. The
    // absent key has to be the first case, because the later ones set the key and none takes it
    // out again.
    const struct {
        const char* word;  // null: the key is absent
        s3eSurfaceOrientationLock lock;
        const char* hint;
        int asserts;
    } cases[] = {
        {nullptr, S3E_SURFACE_ORIENTATION_FREE, "LandscapeLeft LandscapeRight Portrait PortraitUpsideDown", 0},
        {"Free", S3E_SURFACE_ORIENTATION_FREE, "LandscapeLeft LandscapeRight Portrait PortraitUpsideDown", 0},
        {"Portrait", S3E_SURFACE_PORTRAIT, "Portrait PortraitUpsideDown", 0},
        {"LANDSCAPE", S3E_SURFACE_LANDSCAPE, "LandscapeLeft LandscapeRight", 0},
        {"FixedPortrait", S3E_SURFACE_PORTRAIT_FIXED, "Portrait", 0},
        {"fixedlandscape", S3E_SURFACE_LANDSCAPE_FIXED, "LandscapeLeft LandscapeRight", 0},
        {"Sideways", S3E_SURFACE_ORIENTATION_FREE, "LandscapeLeft LandscapeRight Portrait PortraitUpsideDown", 1},
    };
    for (const auto& c : cases) {
        const std::string name = c.word ? c.word : "(absent)";
        if (c.word)
            set("DispFixRot", c.word);
        g_windowAsserts = 0;
        // Has to exist before the configuration is read, since the line it looks for is written
        // then. With the key absent no such line is expected.
        TraceCapture trace;
        s3eWindowReadConfig();
        EXPECT_EQ(g_windowAsserts, c.asserts) << name;
        EXPECT_EQ(trace.contains("Fixed Screen Orientation: " + name), c.word != nullptr) << name;
        EXPECT_EQ(s3eGetDisplayOrientationLock(), c.lock) << name << ": the configured lock before the window";

        // Emptied so that the hint found afterwards must come from this window and not from the
        // case before.
        SDL_SetHint("SDL_IOS_ORIENTATIONS", "");
        ASSERT_EQ(s3eCreateWindow(300, 200), S3E_RESULT_SUCCESS);
        EXPECT_EQ(orientationHint(), c.hint) << name;
        EXPECT_EQ(s3eGetDisplayOrientationLock(), c.lock) << name << ": the applied lock";
        EXPECT_EQ(s3eSurfaceGetInt(S3E_SURFACE_DEVICE_ORIENTATION_LOCK), (int32)c.lock) << name;
        // Needed in each round, because a second window is refused while one is open.
        s3eDestroyWindow();
    }
}

TEST_F(WindowTest, SettingTheLockWithAWindowAppliesItAtOnce)
{
    s3eWindowReadConfig();
    // There is no window yet, so the lock is just stored; the hint is checked once the window has
    // been created with it.
    s3eSetDisplayOrientationLock(S3E_SURFACE_LANDSCAPE);
    EXPECT_EQ(s3eGetDisplayOrientationLock(), S3E_SURFACE_LANDSCAPE) << "stored as the configured lock";

    ASSERT_EQ(s3eCreateWindow(300, 200), S3E_RESULT_SUCCESS);
    EXPECT_EQ(orientationHint(), "LandscapeLeft LandscapeRight");

    // What the engine does once it knows the virtual screen's shape.
    EXPECT_EQ(s3eSurfaceSetInt(S3E_SURFACE_DEVICE_ORIENTATION_LOCK, 1), S3E_RESULT_SUCCESS);
    // The property takes the lock as a plain number, and 1 is portrait. The hint follows with the
    // same window still open.
    EXPECT_EQ(s3eGetDisplayOrientationLock(), S3E_SURFACE_PORTRAIT);
    EXPECT_EQ(s3eSurfaceGetInt(S3E_SURFACE_DEVICE_ORIENTATION_LOCK), 1);
    EXPECT_EQ(orientationHint(), "Portrait PortraitUpsideDown");
}

TEST_F(WindowTest, SizeAgainstTheDisplaysUsableBounds)
{
    // A size fits if both sides are above 0 and smaller than the usable bounds; equal is already
    // too large. If one side doesn't fit, both are replaced: bounds.w by 200 gives bounds.w by
    // bounds.h, not a window 200 high.
    const struct {
        int32 width, height, display;
        bool fits;
    } cases[] = {
        {300, 200, 0, true},
        {0, 0, 0, false},
        {bounds.w, 200, 0, false},
        {300, bounds.h, 0, false},
        {bounds.w - 1, bounds.h - 1, 0, true},
        {300, 200, 3, true},  // no display 3: display 0
        {300, 200, -1, true},
    };
    for (const auto& c : cases) {
        const std::string name =
            std::to_string(c.width) + "x" + std::to_string(c.height) + "@" + std::to_string(c.display);
        ASSERT_EQ(s3eCreateWindowAtDisplay(c.width, c.height, S3E_FALSE, c.display), S3E_RESULT_SUCCESS) << name;
        SDL_Window* w = s3eGetSDLWindow();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(s3eWindowGetSDLWindow(), w);
        EXPECT_EQ(s3eWindowGetDisplayIndex(), 0) << name;
        const int32 expectedWidth = c.fits ? c.width : bounds.w;
        const int32 expectedHeight = c.fits ? c.height : bounds.h;
        EXPECT_EQ(s3eWindowGetWidth(), expectedWidth) << name;
        EXPECT_EQ(s3eWindowGetHeight(), expectedHeight) << name;
        EXPECT_FALSE(SDL_GetWindowFlags(w) & SDL_WINDOW_OPENGL) << "the dummy driver has no GL";
        // Holds for the windows that fill the usable bounds too: covering the display is not the
        // same as full screen.
        EXPECT_FALSE(s3eWindowIsFullscreen()) << name;
        int minWidth = 0, minHeight = 0;
        SDL_GetWindowMinimumSize(w, &minWidth, &minHeight);
        EXPECT_EQ(minWidth, 100);
        EXPECT_EQ(minHeight, 100);
        s3eDestroyWindow();
        EXPECT_EQ(s3eGetSDLWindow(), nullptr);
    }
}

TEST_F(WindowTest, TheDefaultWindowHasTheConfiguredSizeAndTheAppsName)
{
    set("WinWidth", "320");
    set("WinHeight", "240");
    set("WinTitle", "Skeldon test");
    // The three settings must be in place before this call, since the default window takes its
    // size and title from what is read here.
    s3eWindowReadConfig();
    ASSERT_EQ(s3eCreateWindowDefault(), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eWindowGetWidth(), 320);
    EXPECT_EQ(s3eWindowGetHeight(), 240);
    EXPECT_STREQ(SDL_GetWindowTitle(s3eGetSDLWindow()), "Skeldon test");

    // A second window is refused, and the first one stays.
    SDL_Window* first = s3eGetSDLWindow();
    // The call reports success although no new window is made. The refusal shows up in the error
    // text instead, which quotes the size asked for.
    EXPECT_EQ(s3eCreateWindow(10, 20), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eGetSDLWindow(), first);
    ASSERT_EQ(g_errors.size(), 1u);
    // rfind with position 0 tests for a beginning, so the rest of the message, after the colon, is
    // left open.
    EXPECT_EQ(g_errors[0].rfind("s3eCreateWindow(10, 20) already exists: ", 0), 0u) << g_errors[0];
}

TEST_F(WindowTest, RequestsWithoutAWindowFail)
{
    TraceCapture trace;
    s3eWindowDisplayMode mode{};
    EXPECT_EQ(s3eWindowSetFullscreen(&mode), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eWindowSetFullscreen(nullptr), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eWindowResize(400, 300), S3E_RESULT_ERROR);
    EXPECT_TRUE(trace.contains("Could not resize window, no window defined"));
    EXPECT_EQ(s3eWindowCenterOnScreen(), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eWindowMinimise(), S3E_RESULT_ERROR);
    // -1 tells "no window" apart from display 0, which is a real one.
    EXPECT_EQ(s3eWindowGetDisplayIndex(), -1);
    EXPECT_FALSE(s3eWindowIsFullscreen());
    // Nothing to apply or notice.
    s3eWindowUpdate();
    s3eWindowNotifyAboutSizeChange();
    EXPECT_EQ(s3eWindowGetWidth(), 0);
    s3eWindowSetTitle("no window");
    s3eWindowKeepShowingSplashScreen(S3E_TRUE);
}

// Passed as user data. Two counters show which way the mode changed, not merely that it did.
struct CallbackCounts {
    int fullscreen = 0;
    int windowed = 0;
};

int32 onFullscreen(void*, void* user)
{
    ++static_cast<CallbackCounts*>(user)->fullscreen;
    return 0;
}

int32 onWindowed(void*, void* user)
{
    ++static_cast<CallbackCounts*>(user)->windowed;
    return 0;
}

TEST_F(WindowTest, ModeRequestsAreAppliedByThePumpAndFullScreenChangesReported)
{
    ASSERT_EQ(s3eCreateWindow(300, 200), S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eInitDisplaySubsystems(), S3E_RESULT_SUCCESS);
    CallbackCounts counts;
    ASSERT_EQ(s3eWindowRegister(S3E_WINDOW_FULLSCREEN, onFullscreen, &counts), S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eWindowRegister(S3E_WINDOW_WINDOWED, onWindowed, &counts), S3E_RESULT_SUCCESS);

    // Leaving full screen while windowed is no request at all.
    EXPECT_EQ(s3eWindowSetFullscreen(nullptr), S3E_RESULT_SUCCESS);
    pump();
    EXPECT_EQ(counts.windowed, 0);

    s3eWindowDisplayMode mode{};
    EXPECT_EQ(s3eWindowSetFullscreen(&mode), S3E_RESULT_SUCCESS);
    EXPECT_FALSE(s3eWindowIsFullscreen()) << "recorded, not yet applied";
    // The request is applied and its callback has run by the time this one pass returns.
    pump();
    EXPECT_TRUE(s3eWindowIsFullscreen());
    EXPECT_EQ(counts.fullscreen, 1);
    EXPECT_EQ(counts.windowed, 0);

    // A null mode asks to leave full screen, and a mode asks to enter it.
    EXPECT_EQ(s3eWindowSetFullscreen(nullptr), S3E_RESULT_SUCCESS);
    pump();
    EXPECT_FALSE(s3eWindowIsFullscreen());
    EXPECT_EQ(counts.fullscreen, 1);
    EXPECT_EQ(counts.windowed, 1);

    // Two requests are made before one pump, and the new size must survive the centring that
    // follows it.
    EXPECT_EQ(s3eWindowResize(400, 300), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eWindowCenterOnScreen(), S3E_RESULT_SUCCESS);
    pump();
    EXPECT_EQ(s3eWindowGetWidth(), 400);
    EXPECT_EQ(s3eWindowGetHeight(), 300);
    EXPECT_EQ(s3eSurfaceGetWidth(), 400) << "the surface follows the window";
    EXPECT_EQ(counts.windowed, 1) << "a windowed resize is no full-screen change";

    // The listeners hold the address of counts, which ends with this test, so they are removed
    // first.
    EXPECT_EQ(s3eWindowUnRegister(S3E_WINDOW_FULLSCREEN, onFullscreen), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eWindowUnRegister(S3E_WINDOW_WINDOWED, onWindowed), S3E_RESULT_SUCCESS);
}

TEST_F(WindowTest, DisplayModesOfTheWindowsDisplay)
{
    ASSERT_EQ(s3eCreateWindow(300, 200), S3E_RESULT_SUCCESS);
    const int modes = SDL_GetNumDisplayModes(0);
    ASSERT_GE(modes, 1);

    int32 count = 0;
    // Asking without a buffer is answered with an error, yet the count is filled in. A caller can
    // ask this way, make room and ask again.
    EXPECT_EQ(s3eWindowGetDisplayModes(nullptr, &count), S3E_RESULT_ERROR);
    EXPECT_EQ(count, modes);
    // One entry more than needed, so that the successful call has to lower the count from modes +
    // 1 to modes.
    std::vector<s3eWindowDisplayMode> entries((size_t)modes + 1);
    count = modes - 1;
    EXPECT_EQ(s3eWindowGetDisplayModes(entries.data(), &count), S3E_RESULT_ERROR) << "too little room";
    EXPECT_EQ(count, modes);

    // A marker other than 0, so that clearing the field would be noticed as well as filling it.
    for (s3eWindowDisplayMode& e : entries)
        e.reserved = 77;
    count = modes + 1;
    ASSERT_EQ(s3eWindowGetDisplayModes(entries.data(), &count), S3E_RESULT_SUCCESS);
    EXPECT_EQ(count, modes);
    SDL_DisplayMode first;
    // SDL's own first mode is the reference: the list keeps its order, and the pixel format is
    // turned into bits per pixel.
    ASSERT_EQ(SDL_GetDisplayMode(0, 0, &first), 0);
    EXPECT_EQ(entries[0].width, first.w);
    EXPECT_EQ(entries[0].height, first.h);
    EXPECT_EQ(entries[0].bitsPerPixel, (int32)SDL_BITSPERPIXEL(first.format));
    EXPECT_EQ(entries[0].refreshRate, first.refresh_rate);
    EXPECT_EQ(entries[0].reserved, 77) << "the fifth word is left alone";
}

struct InsetsSeen {
    int calls = 0;
    s3eScreenInsetsCallbackData last{};
};

int32 onInsets(void* data, void* user)
{
    InsetsSeen* seen = static_cast<InsetsSeen*>(user);
    ++seen->calls;
    // Copied, so the test can look at the insets after the callback has returned.
    std::memcpy(&seen->last, data, sizeof seen->last);
    return 0;
}

// Compares the bytes with a zeroed object, which covers the fields without naming them.
bool allZero(const s3eScreenInsetsCallbackData& d)
{
    static const s3eScreenInsetsCallbackData zero{};
    return std::memcmp(&d, &zero, sizeof d) == 0;
}

TEST_F(WindowTest, ScreenInsetsAreZeroOnTheDesktop)
{
    ASSERT_EQ(s3eCreateWindow(300, 200), S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eInitDisplaySubsystems(), S3E_RESULT_SUCCESS);
    EXPECT_TRUE(allZero(s3eScreenInsetsGet()));

    InsetsSeen seen;
    // Set to something other than 0, so that the check below passes only if the callback has
    // overwritten it.
    seen.last.marginTop = 99;
    ASSERT_EQ(s3eScreenInsetsRegister(onInsets, &seen), S3E_RESULT_SUCCESS);
    // Called from within the registration, before any dispatch. Later changes go through the queue
    // and need s3eCallbacksDispatch.
    EXPECT_EQ(seen.calls, 1) << "a new listener hears the current insets at once";
    EXPECT_TRUE(allZero(seen.last));

    s3eScreenInsetsInvokeCallback();
    EXPECT_EQ(seen.calls, 1) << "queued, not called";
    s3eCallbacksDispatch();
    EXPECT_EQ(seen.calls, 2);

    EXPECT_EQ(s3eScreenInsetsUnRegister(onInsets), S3E_RESULT_SUCCESS);
    // The same two steps as before, now with no listener: the count stays at 2.
    s3eScreenInsetsInvokeCallback();
    s3eCallbacksDispatch();
    EXPECT_EQ(seen.calls, 2);
}

}  // namespace
