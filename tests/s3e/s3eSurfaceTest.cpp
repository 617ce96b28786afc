// The surface module: settings, size and ratio, frames and the back end it starts. Under
// the dummy video driver it runs the recording back end; the pixel tests at the end use
// an offscreen GL window.
#include "../kgfx/KgfxTestSupport.h"
#include "PlatformFixture.h"
#include "TraceCapture.h"

#include "IwDebug.h"
#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eSurface.h"
#include "s3eWindow.h"
#include "SkipUnlessCi.h"

#include <kgfx/kgfx.h>
#include <kgfx/kgfx_test.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Checks the surface module through what the recording back end saw. The fixture brings the
// platform up without its display modules, so each test picks its settings first and then starts
// the surface, either alone with s3eSurfaceInit or together with a window through startWithWindow.
// Swapping buffers produces a recorded frame, which lastFrame hands back for its size, reset flags
// and views. The GL fixture further down reuses these helpers but reads real pixels instead.
class SurfaceTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{.display = false});
        // Creating a window needs SDL video, and the display modules were left out above.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    // Many tests have already ended the surface when this runs, so s3eSurfaceTerminate is called a
    // second time here and has to accept that.
    void TearDown() override
    {
        // Tests that started the surface themselves end it themselves too.
        if (!s3eDeviceIsInitialised(S3E_DEVICE_INIT_SURFACE))
            s3eSurfaceTerminate();
        PlatformFixture::TearDown();
    }

    static void set(const char* key, const char* value) { s3eConfigSetString("s3e", key, value, S3E_TRUE); }

    // Window, then the display modules, as start-up does.
    void startWithWindow(int32 width, int32 height)
    {
        // A failed ASSERT leaves only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(s3eCreateWindow(width, height), S3E_RESULT_SUCCESS);
        ASSERT_EQ(s3eInitDisplaySubsystems(), S3E_RESULT_SUCCESS);
    }

    // Gives an empty frame when nothing was recorded, so a test fails on its comparison instead of
    // calling back() on an empty list. Call it again after a further swap to see the newer frame.
    static const kgfx::test::RecordedFrame& lastFrame()
    {
        static const kgfx::test::RecordedFrame none;
        return kgfx::test::frames().empty() ? none : kgfx::test::frames().back();
    }
};

TEST_F(SurfaceTest, ResetFlagsTakeEachSettingOnlyWhenItIsExactlyOne)
{
    const char* const keys[] = {"BGFX_VSYNC",    "BGFX_MSAA_X2",    "BGFX_MSAA_X4",      "BGFX_MSAA_X8",
                                "BGFX_MSAA_X16", "BGFX_MSAA_SHIFT", "BGFX_MAXANISOTROPY"};
    // Only 1, or the word true, switches a setting on; 2 and -1 are non-zero but leave it off.
    // With every key on the flags are combined by OR: 0x10, 0x20, 0x30 and 0x40 give 0x70, and
    // with 0x80, 0x4 and 0x100 that makes 0x1F4. X2 and X4 together therefore give the same bits
    // as X8.
    const struct {
        const char* key;  // null: every key
        const char* value;
        uint32 flags;
    } cases[] = {
        {"BGFX_VSYNC", "1", 0x80},
        {"BGFX_MSAA_X2", "1", 0x10},
        {"BGFX_MSAA_X4", "1", 0x20},
        {"BGFX_MSAA_X8", "1", 0x30},
        {"BGFX_MSAA_X16", "1", 0x40},
        {"BGFX_MSAA_SHIFT", "1", 0x4},
        {"BGFX_MAXANISOTROPY", "1", 0x100},
        {"BGFX_VSYNC", "2", 0},
        {"BGFX_VSYNC", "-1", 0},
        {"BGFX_VSYNC", "yes please", 0},
        {"BGFX_VSYNC", "true", 0x80},
        {nullptr, "1", 0x1F4},
        {nullptr, "0", 0},
    };
    for (const auto& c : cases) {
        const std::string name = std::string(c.key ? c.key : "all") + "=" + c.value;
        // The store keeps values from the previous case, so every key is written each time;
        // otherwise an earlier "1" would leak into this result.
        for (const char* k : keys)
            set(k, c.key ? "0" : c.value);
        if (c.key)
            set(c.key, c.value);
        ASSERT_EQ(s3eSurfaceInit(), S3E_RESULT_SUCCESS) << name;
        EXPECT_EQ(g_s3eSurfaceGlobals.resetFlags, c.flags) << name;
        // The back end's own view of the flags is only visible in a recorded frame, so one has to
        // be presented.
        s3eSurfaceSwapBuffers();
        EXPECT_EQ(lastFrame().resetFlags, c.flags) << name << ": what the back end was reset with";
        // The settings are taken up by s3eSurfaceInit, so the next case needs a fresh start.
        s3eSurfaceTerminate();
    }
}

TEST_F(SurfaceTest, RendererTypeWordsAndTheRecordingBackEndWithoutGL)
{
    // The words are case-sensitive, and one that is not recognised falls back to Metal, as an
    // absent key does: "opengl" requests Metal, "OpenGL" does not. The absent case has to come
    // first, because no later step removes the key again.
    const struct {
        const char* value;  // null: absent
        const char* requested;
    } cases[] = {
        {nullptr, "Metal"}, {"OpenGL", "OpenGL"}, {"Vulkan", "Vulkan"}, {"Direct3D11", "Direct3D11"},
        {"GNM", "Gnm"},     {"metal", "Metal"},   {"opengl", "Metal"},
    };
    for (const auto& c : cases) {
        if (c.value)
            set("RendererType", c.value);
        // A new capture for each case keeps a line from an earlier case from satisfying the check.
        TraceCapture trace;
        ASSERT_EQ(s3eSurfaceInit(), S3E_RESULT_SUCCESS);
        const std::string expected = std::string("s3eSurfaceInit requested ") + c.requested + ", got Noop";
        EXPECT_TRUE(trace.contains(expected)) << (c.value ? c.value : "(absent)") << ": wanted " << expected;
        // The module's record and the back end's own answer are compared separately, and both must
        // name what was obtained, not what was requested.
        EXPECT_EQ(g_s3eSurfaceGlobals.rendererType, (int32)kgfx::RendererType::Noop);
        EXPECT_EQ(kgfx::getRendererType(), kgfx::RendererType::Noop);
        s3eSurfaceTerminate();
    }
}

// Screen-size callback that appends a copy of each size to the vector passed as user data, so a
// test can check both how often it was called and with what.
int32 countSize(void* data, void* user)
{
    auto* seen = static_cast<std::vector<s3eSurfaceScreenSize>*>(user);
    seen->push_back(*static_cast<s3eSurfaceScreenSize*>(data));
    return 0;
}

TEST_F(SurfaceTest, SizeAndRatioFollowTheWindowAndResetTheBackEnd)
{
    EXPECT_EQ(s3eSurfaceToWindowRatio(), 1.0f) << "1 before it is known";
    ASSERT_NO_FATAL_FAILURE(startWithWindow(300, 200));
    EXPECT_EQ(s3eSurfaceGetWidth(), 300);
    EXPECT_EQ(s3eSurfaceGetHeight(), 200);
    EXPECT_EQ(s3eSurfaceToWindowRatio(), 1.0f);
    // Start-up may reset the back end too, so later counts are measured against this value.
    const uint32 resets = kgfx::test::resetCount();

    std::vector<s3eSurfaceScreenSize> seen;
    ASSERT_EQ(s3eSurfaceRegister(S3E_SURFACE_SCREENSIZE, countSize, &seen), S3E_RESULT_SUCCESS);
    // Resizing the SDL window alone is not what updates the surface here; the notification on the
    // next line makes the module look at the window.
    SDL_SetWindowSize(s3eGetSDLWindow(), 320, 240);
    s3eWindowNotifyAboutSizeChange();
    EXPECT_EQ(s3eSurfaceGetWidth(), 320);
    EXPECT_EQ(s3eSurfaceGetHeight(), 240);
    EXPECT_EQ(s3eSurfaceToWindowRatio(), 1.0f);
    ASSERT_EQ(seen.size(), 1u) << "called at once, not queued";
    EXPECT_EQ(seen[0].width, 320);
    EXPECT_EQ(seen[0].height, 240);
    EXPECT_EQ(kgfx::test::resetCount(), resets + 1);
    // The frame shows the size the back end really works with, not just the one the module
    // reports.
    s3eSurfaceSwapBuffers();
    EXPECT_EQ(lastFrame().width, 320u);
    EXPECT_EQ(lastFrame().height, 240u);

    // A size event that leaves the pixel size as it was: no reset, no callback.
    s3eWindowNotifyAboutSizeChange();
    s3eSurfaceNotifyWindowChange();
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(kgfx::test::resetCount(), resets + 1);

    // A lost render device re-attaches and resets, at the same size.
    s3eSurfaceContextLost();
    EXPECT_EQ(kgfx::test::resetCount(), resets + 2);
    EXPECT_EQ(seen.size(), 1u);
    // The registration points at a local vector, so it must not outlive the test.
    EXPECT_EQ(s3eSurfaceUnRegister(S3E_SURFACE_SCREENSIZE, countSize), S3E_RESULT_SUCCESS);
}

TEST_F(SurfaceTest, TheYieldsLookAtTheWindowKeepsTheSizeUntilTheWindowSystemAnnouncesAChange)
{
    ASSERT_NO_FATAL_FAILURE(startWithWindow(300, 200));
    const uint32 resets = kgfx::test::resetCount();
    std::vector<s3eSurfaceScreenSize> seen;
    ASSERT_EQ(s3eSurfaceRegister(S3E_SURFACE_SCREENSIZE, countSize, &seen), S3E_RESULT_SUCCESS);

    // Nothing has changed since the start, so this look must cause neither a callback nor a reset.
    s3eSurfaceNoticeWindowChange_internal();
    EXPECT_EQ(seen.size(), 0u);
    EXPECT_EQ(kgfx::test::resetCount(), resets);

    // Resized with its event queued but not yet pumped: the next look finds the new size.
    SDL_SetWindowSize(s3eGetSDLWindow(), 320, 240);
    s3eSurfaceNoticeWindowChange_internal();
    EXPECT_EQ(s3eSurfaceGetWidth(), 320);
    EXPECT_EQ(s3eSurfaceGetHeight(), 240);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(kgfx::test::resetCount(), resets + 1);
    s3eSurfaceSwapBuffers();
    EXPECT_EQ(lastFrame().width, 320u);
    EXPECT_EQ(lastFrame().height, 240u);

    // A window event that changes nothing: asked again, found as it was.
    SDL_Event exposed{};
    // An exposed event makes the module ask for the size again without there being a new one.
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&exposed);
    s3eSurfaceNoticeWindowChange_internal();
    EXPECT_EQ(s3eSurfaceGetWidth(), 320);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(kgfx::test::resetCount(), resets + 1);

    // Drops the resize and exposed events still queued, so they do not reach code that runs later.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    EXPECT_EQ(s3eSurfaceUnRegister(S3E_SURFACE_SCREENSIZE, countSize), S3E_RESULT_SUCCESS);
}

TEST_F(SurfaceTest, Properties)
{
    ASSERT_NO_FATAL_FAILURE(startWithWindow(300, 200));
    // The window is not square, so a width returned in place of a height shows up. Properties 0, 4
    // and 16 give the width, 1, 5 and 17 the height, and 14 starts at 0; the unknown ones,
    // negative included, give -1.
    const struct {
        int32 property;
        int32 value;
    } cases[] = {
        {0, 300}, {4, 300}, {16, 300}, {1, 200}, {5, 200}, {17, 200}, {14, 0}, {2, -1}, {3, -1}, {15, -1}, {-1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s3eSurfaceGetInt(c.property), c.value) << c.property;

    EXPECT_EQ(s3eSurfaceSetInt(14, 3), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eSurfaceGetInt(14), 3);
    // The width follows the window and cannot be set: the call fails and the value stays 300.
    EXPECT_EQ(s3eSurfaceSetInt(0, 640), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eSurfaceGetInt(0), 300);
}

TEST_F(SurfaceTest, FramesPresentViewZeroWithTheClearColour)
{
    EXPECT_EQ(s3eSurfaceSwapBuffers(), 0u) << "nothing to present before the start";
    ASSERT_NO_FATAL_FAILURE(startWithWindow(300, 200));
    EXPECT_EQ(g_s3eSurfaceGlobals.clearColour, 0u);

    // The return value is the number of the frame just presented, counted from 1, so 0 is free to
    // mean that nothing was presented.
    EXPECT_EQ(s3eSurfaceSwapBuffers(), 1u);
    ASSERT_EQ(lastFrame().views.size(), 1u);
    EXPECT_EQ(lastFrame().views[0].clearRgba, 0u) << "transparent black after the start";

    // Four different bytes, so a swapped channel order would be noticed in the recorded clear
    // colour.
    s3eSetClearColor(0x11223344);
    EXPECT_EQ(s3eSurfaceSwapBuffers(), 2u);
    EXPECT_EQ(s3eGetFrameNumber(), 2u);
    const kgfx::test::RecordedFrame& f = lastFrame();
    EXPECT_EQ(f.number, 2u);
    EXPECT_EQ(f.width, 300u);
    EXPECT_EQ(f.height, 200u);
    ASSERT_EQ(f.views.size(), 1u);
    EXPECT_EQ(f.views[0].id, 0);
    EXPECT_EQ(f.views[0].clearFlags, kgfx::Clear::Color) << "nothing tests depth, so the depth buffer is left alone";
    EXPECT_EQ(f.views[0].clearRgba, 0x11223344u);
    EXPECT_EQ(f.views[0].clearDepth, 1.0f);
    EXPECT_EQ(f.views[0].clearStencil, 0);
}

TEST_F(SurfaceTest, WithoutAWindowTheSurfaceIsEmptyAndTerminateDestroysTheWindow)
{
    // Starting without a window succeeds with a size of 0 by 0, and the ratio stays at 1.
    ASSERT_EQ(s3eSurfaceInit(), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eSurfaceGetWidth(), 0);
    EXPECT_EQ(s3eSurfaceGetHeight(), 0);
    EXPECT_EQ(s3eSurfaceToWindowRatio(), 1.0f);
    s3eSurfaceTerminate();

    // The second round has a window, which shows that ending the surface also destroys the window
    // and forgets its size.
    ASSERT_EQ(s3eCreateWindow(300, 200), S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eSurfaceInit(), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eSurfaceGetWidth(), 300);
    s3eSurfaceTerminate();
    EXPECT_EQ(s3eGetSDLWindow(), nullptr);
    EXPECT_EQ(s3eSurfaceGetWidth(), 0);
    EXPECT_EQ(s3eSurfaceToWindowRatio(), 1.0f);
    EXPECT_EQ(kgfx::getCaps(), nullptr) << "the back end is down";
    s3eSurfaceReset();  // not started: nothing happens
}

// ---- With GL: an offscreen window on Mesa's llvmpipe ----

class SurfaceGlTest : public SurfaceTest {
protected:
    // Does not call SurfaceTest::SetUp, since that would start SDL video on the dummy driver. The
    // driver name is changed after bringUp and before SDL_InitSubSystem, which is when SDL reads
    // it.
    void SetUp() override
    {
        bringUp(Options{.display = false});
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            SKELDON_SKIP() << "no offscreen video: " << SDL_GetError();
        if (!canMakeGlContext())
            SKELDON_SKIP() << "no OpenGL 3.3 core context here: " << SDL_GetError();
        // Has to be on before a frame is presented for that frame's pixels to be kept.
        kgfx::test::setCaptureBackBuffer(true);
    }
    // Also runs after a skipped SetUp, so the dummy driver is put back for the tests that follow
    // in either case.
    void TearDown() override
    {
        kgfx::test::setCaptureBackBuffer(false);
        SurfaceTest::TearDown();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }

    // Checks a grid of pixels, every seventh column of every fifth row, and names the position on
    // a mismatch. A 160 by 120 image gives 23 by 24, or 552, samples.
    static void expectEverywhere(const kgfx::test::Image& image, uint32 rgba)
    {
        for (uint32 y = 0; y < image.height; y += 5)
            for (uint32 x = 0; x < image.width; x += 7)
                expectColour(image.pixel(x, y), rgba, "(" + std::to_string(x) + ", " + std::to_string(y) + ")");
    }
};

TEST_F(SurfaceGlTest, TheClearColourReadsBackFromTheWindow)
{
    TraceCapture trace;
    ASSERT_NO_FATAL_FAILURE(startWithWindow(160, 120));
    EXPECT_TRUE(SDL_GetWindowFlags(s3eGetSDLWindow()) & SDL_WINDOW_OPENGL);
    // No renderer was configured, so Metal is requested by default and OpenGL is what this
    // platform delivers.
    EXPECT_TRUE(trace.contains("s3eSurfaceInit requested Metal, got OpenGL"));
    EXPECT_EQ(g_s3eSurfaceGlobals.rendererType, (int32)kgfx::RendererType::OpenGL);

    s3eSetClearColor(0x336699ff);
    s3eSurfaceSwapBuffers();
    kgfx::test::Image image;
    ASSERT_TRUE(kgfx::test::backBuffer(image));
    ASSERT_EQ(image.width, 160u);
    ASSERT_EQ(image.height, 120u);
    expectEverywhere(image, 0x336699ff);

    // Smaller, because the offscreen driver keeps the surface it made with the window.
    SDL_SetWindowSize(s3eGetSDLWindow(), 120, 100);
    s3eWindowNotifyAboutSizeChange();
    // A colour different from the first, so an image left over from the earlier frame cannot pass.
    s3eSetClearColor(0xc08040ff);
    s3eSurfaceSwapBuffers();
    ASSERT_TRUE(kgfx::test::backBuffer(image));
    ASSERT_EQ(image.width, 120u);
    ASSERT_EQ(image.height, 100u);
    expectEverywhere(image, 0xc08040ff);
}

TEST_F(SurfaceGlTest, AWindowUncoveredWhilePausedShowsTheLastFrameAgain)
{
    ASSERT_NO_FATAL_FAILURE(startWithWindow(160, 120));
    // The line about presenting again is traced on this channel, so it is switched on before the
    // capture is read.
    s3eDebugTraceChannelOverride("SURFACE_VERBOSE", S3E_TRUE);
    TraceCapture trace;
    const auto pushWindowEvent = [](SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        SDL_PushEvent(&e);
    };
    const std::vector<std::string> again = {"last frame 1 presented again"};

    // Uncovered while running: the next frame paints it.
    kgfx::test::setCaptureBackBuffer(false);
    s3eSetClearColor(0x336699ff);
    s3eSurfaceSwapBuffers();
    pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    FakeClock::advanceMs(20);
    s3eDeviceYield(0);
    EXPECT_TRUE(trace.matching(again).empty());

    // Paused, then covered, then uncovered twice in one pump: painted once, from the frame
    // kept at the pause, while the yield stays in its pumping loop.
    kgfx::test::setCaptureBackBuffer(true);
    // Losing the focus pauses the application, and the yield below then stays in its loop until
    // the focus comes back.
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    const int slept = FakeClock::sleepCalls;
    // The yield does not return while paused, so events have to be injected from inside its loop,
    // through the sleep hook. The first sleep spoils the back buffer and uncovers the window
    // twice; the second passes without events, and the third gives the focus back so that the
    // yield can end.
    FakeClock::onSleep = [&] {
        if (FakeClock::sleepCalls - slept == 1) {
            scribbleOnTheBackBuffer();
            pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
            pushWindowEvent(SDL_WINDOWEVENT_EXPOSED);
        } else if (FakeClock::sleepCalls - slept == 3) {
            pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        }
    };
    FakeClock::advanceMs(20);
    s3eDeviceYield(0);
    // The hook captures locals of this test by reference and must not stay installed.
    FakeClock::onSleep = nullptr;
    s3eDebugTraceChannelOverrideReset("SURFACE_VERBOSE");

    EXPECT_EQ(s3eDeviceGetInt(S3E_DEVICE_STATE), S3E_DEVICE_STATE_RUNNING);
    EXPECT_EQ(trace.matching(again).size(), 1u);
    // Painting the kept frame again does not count as a new frame.
    EXPECT_EQ(s3eGetFrameNumber(), 1u);
    kgfx::test::Image image;
    ASSERT_TRUE(kgfx::test::backBuffer(image)) << "the frame itself was not captured: this is the repaint";
    ASSERT_EQ(image.width, 160u);
    ASSERT_EQ(image.height, 120u);
    expectEverywhere(image, 0x336699ff);
}

TEST_F(SurfaceGlTest, UnavailableRenderersFallBackToOpenGL)
{
    const char* const words[] = {"Vulkan", "OpenGL", "Direct3D12"};
    for (const char* w : words) {
        set("RendererType", w);
        // Each round needs its own window, because s3eSurfaceTerminate destroys it.
        ASSERT_EQ(s3eCreateWindow(128, 128), S3E_RESULT_SUCCESS);
        TraceCapture trace;
        ASSERT_EQ(s3eSurfaceInit(), S3E_RESULT_SUCCESS) << w;
        EXPECT_TRUE(trace.contains(std::string("s3eSurfaceInit requested ") + w + ", got OpenGL")) << w;
        EXPECT_EQ(g_s3eSurfaceGlobals.rendererType, (int32)kgfx::RendererType::OpenGL) << w;
        s3eSurfaceTerminate();
    }
}

}  // namespace
