// The GL back end on an offscreen window (Mesa's llvmpipe without a GPU): what a frame
// leaves in the back buffer.
#include "KgfxTestSupport.h"
#include "SkipUnlessCi.h"

#include <kgfx/kgfx.h>
#include <kgfx/kgfx_test.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Width and height differ, so an image with its sides swapped would fail the size checks below.
constexpr int kTargetWidth = 64;
constexpr int kTargetHeight = 48;

// Opens a window for each test but does not start the renderer: the tests call start() themselves,
// so they can set switches or check calls before init. The kgfx::test switches live outside the
// fixture, so whatever a test turns on must be undone in TearDown or it would carry over into the
// next test.
class GlTest : public ::testing::Test {
protected:
    // open() gives back an empty string on success and otherwise the reason, which becomes the
    // skip message.
    void SetUp() override
    {
        if (const std::string why =
                offscreen.open(kTargetWidth, kTargetHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
            !why.empty())
            SKELDON_SKIP() << why;
        window = offscreen.window;
        ASSERT_NE(window, nullptr);
        // Capture is on by default here. Tests about frames that are not run or not drawn turn it
        // off, because a captured frame is always run and drawn.
        kgfx::test::setCaptureBackBuffer(true);
    }

    // GoogleTest calls this even when SetUp skipped or failed, so it also runs without a started
    // renderer.
    void TearDown() override
    {
        // The renderer was handed the window in start(), so it goes down before the window is
        // closed.
        kgfx::shutdown();
        kgfx::test::setCaptureBackBuffer(false);
        kgfx::test::setDrawOnlyCapturedFrames(false);
        kgfx::test::setRecording(false);
        offscreen.close();
        window = nullptr;
    }

    // An ASSERT that fails in here only leaves this helper. Callers wrap it in
    // ASSERT_NO_FATAL_FAILURE so that the test stops too, instead of going on without a renderer.
    void start(kgfx::RendererType type = kgfx::RendererType::OpenGL)
    {
        kgfx::Init init;
        init.type = type;
        // The renderer gets the address of a fixture member, which outlives the shutdown in
        // TearDown.
        init.callback = &callback;
        init.resolution.width = kTargetWidth;
        init.resolution.height = kTargetHeight;
        init.platformData.window = window;
        ASSERT_TRUE(kgfx::init(init)) << "a GL context can be made here, so the back end must start";
    }

    // Runs one frame and reads back what it drew, so capture must be on. It returns a value and so
    // cannot use ASSERT: after a failed read the test goes on with the image as it is, which is
    // why several callers check the size before any pixel.
    kgfx::test::Image present()
    {
        kgfx::frame();
        kgfx::test::Image image;
        EXPECT_TRUE(kgfx::test::backBuffer(image));
        return image;
    }

    // The kept frame presented again, as presented.
    kgfx::test::Image presentAgain()
    {
        // No frame is run here. The picture has to come from an earlier keepLastFrame().
        EXPECT_TRUE(kgfx::presentLast());
        kgfx::test::Image image;
        EXPECT_TRUE(kgfx::test::backBuffer(image));
        return image;
    }

    TraceCallback callback;
    // A plain copy of offscreen.window, cleared once offscreen has closed it.
    SDL_Window* window = nullptr;
    OffscreenGlWindow offscreen;
};

// View 0 is given no rectangle, so its clear must cover the whole window. Colours are written as
// red, green, blue, alpha from the high byte down: 0x336699ff is red 0x33, green 0x66, blue 0x99,
// opaque.
TEST_F(GlTest, TheClearColourReadsBack)
{
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(kgfx::getRendererType(), kgfx::RendererType::OpenGL);
    kgfx::setViewClear(0, kgfx::Clear::Color | kgfx::Clear::Depth, 0x336699ff);
    // Touching makes a view run although nothing is drawn in it. Without this the clear would not
    // happen.
    kgfx::touch(0);
    const kgfx::test::Image image = present();
    ASSERT_EQ(image.width, (uint32_t)kTargetWidth);
    ASSERT_EQ(image.height, (uint32_t)kTargetHeight);
    // Samples a grid instead of every pixel: x from 0 to 60, y from 0 to 42.
    for (uint32_t y = 0; y < image.height; y += 7)
        for (uint32_t x = 0; x < image.width; x += 5)
            expectColour(image.pixel(x, y), 0x336699ff, "(" + std::to_string(x) + ", " + std::to_string(y) + ")");
}

// GL counts rows from the bottom, kgfx from the top. An 8 pixel high view at the top left covers
// rows 0 to 7 here. If the back end did not turn it over, the red would land in rows 40 to 47,
// which the check at row 46 would catch.
TEST_F(GlTest, RectanglesCountFromTheTopLeftAndLaterViewsRunLater)
{
    ASSERT_NO_FATAL_FAILURE(start());
    kgfx::setViewClear(0, kgfx::Clear::Color, 0x0000ffff);
    kgfx::setViewRect(1, 0, 0, 16, 8);  // top-left corner
    kgfx::setViewClear(1, kgfx::Clear::Color, 0xff0000ff);
    // This rectangle spans x 40 to 49 and y 30 to 39, so the pixel (45, 35) checked below would be
    // green if the view ran untouched.
    kgfx::setViewRect(2, 40, 30, 10, 10);  // set up but never touched
    kgfx::setViewClear(2, kgfx::Clear::Color, 0x00ff00ff);
    kgfx::touch(1);  // touched first, runs after view 0 all the same
    kgfx::touch(0);
    kgfx::test::Image image = present();
    expectColour(image.pixel(2, 2), 0xff0000ff, "inside view 1");
    expectColour(image.pixel(15, 7), 0xff0000ff, "last pixel of view 1");
    expectColour(image.pixel(16, 2), 0x0000ffff, "right of view 1");
    expectColour(image.pixel(2, 8), 0x0000ffff, "below view 1");
    expectColour(image.pixel(2, kTargetHeight - 2), 0x0000ffff, "bottom left");
    expectColour(image.pixel(45, 35), 0x0000ffff, "view 2 did not run");

    // View 3 over the same corner runs after view 1.
    kgfx::setViewRect(3, 0, 0, 16, 8);
    // Views 0 and 1 keep their rectangles and clears from the frame before, so below they only
    // need touching again.
    kgfx::setViewClear(3, kgfx::Clear::Color, 0x00ff00ff);
    kgfx::touch(3);
    kgfx::touch(1);
    kgfx::touch(0);
    image = present();
    expectColour(image.pixel(2, 2), 0x00ff00ff, "view 3 over view 1");
}

TEST_F(GlTest, AResetFollowsTheNewWindowSize)
{
    // Smaller, because the offscreen driver keeps the surface it made with the window.
    ASSERT_NO_FATAL_FAILURE(start());
    // View 0 has no rectangle of its own and must grow or shrink with the window, hence the checks
    // of the new corners.
    kgfx::setViewClear(0, kgfx::Clear::Color, 0x804020ff);
    kgfx::setViewRect(1, 0, 0, 4, 4);
    kgfx::setViewClear(1, kgfx::Clear::Color, 0xffffffff);
    SDL_SetWindowSize(window, 40, 30);
    // The renderer is told the size separately from SDL. The 4 pixel high view must now be placed
    // with the new height, at GL rows 26 to 29. With the old height of 48 it would land at rows 44
    // to 47, outside the 30 rows there are.
    kgfx::reset(40, 30);
    kgfx::touch(0);
    kgfx::touch(1);
    const kgfx::test::Image image = present();
    ASSERT_EQ(image.width, 40u);
    ASSERT_EQ(image.height, 30u);
    expectColour(image.pixel(39, 29), 0x804020ff, "bottom right");
    expectColour(image.pixel(39, 0), 0x804020ff, "top right");
    expectColour(image.pixel(1, 1), 0xffffffff, "the top-left view counts from the new top");
    expectColour(image.pixel(1, 5), 0x804020ff, "below it");
}

// Init succeeds with a type it cannot provide. The caller learns of the change from the trace
// message, getRendererType() and the caps, which have to agree.
TEST_F(GlTest, OtherTypesFallBackToOpenGL)
{
    ASSERT_NO_FATAL_FAILURE(start(kgfx::RendererType::Vulkan));
    EXPECT_EQ(kgfx::getRendererType(), kgfx::RendererType::OpenGL);
    EXPECT_TRUE(callback.contains("the Vulkan renderer is not available here, using OpenGL"));
    ASSERT_NE(kgfx::getCaps(), nullptr);
    EXPECT_EQ(kgfx::getCaps()->rendererType, kgfx::RendererType::OpenGL);
    EXPECT_TRUE(kgfx::getCaps()->homogeneousDepth);
    EXPECT_GE(kgfx::getCaps()->maxTextureSize, 2048u);
}

TEST_F(GlTest, RecordsWhenAskedAndCapturesOnlyWhenAsked)
{
    // Set before init, so not even the first frame is captured.
    kgfx::test::setCaptureBackBuffer(false);
    ASSERT_NO_FATAL_FAILURE(start());
    kgfx::touch(0);
    kgfx::frame();
    kgfx::test::Image image;
    EXPECT_FALSE(kgfx::test::backBuffer(image));
    EXPECT_TRUE(kgfx::test::frames().empty()) << "the GL back end records only when asked";

    // Recording can be switched on while the renderer runs and applies from the next frame. Only
    // view 5 is touched, so the record holds that one view and not the view 0 of the earlier
    // frame.
    kgfx::test::setRecording(true);
    kgfx::touch(5);
    kgfx::frame();
    ASSERT_EQ(kgfx::test::frames().size(), 1u);
    ASSERT_EQ(kgfx::test::frames()[0].views.size(), 1u);
    EXPECT_EQ(kgfx::test::frames()[0].views[0].id, 5);
}

TEST_F(GlTest, DrawingOnlyCapturedFramesStillRunsTheFrameBufferViewsAndKeepsNoUndrawnPicture)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // With capture off as well, views that go to the window are skipped, while views with a frame
    // buffer still run.
    kgfx::test::setDrawOnlyCapturedFrames(true);
    kgfx::test::setCaptureBackBuffer(false);
    const kgfx::TextureHandle t = kgfx::createTexture2D(16, 8, false, 1, kgfx::TextureFormat::RGBA8,
                                                        kgfx::Texture::RenderTarget | kgfx::Sampler::Point);
    const kgfx::FrameBufferHandle fb = kgfx::createFrameBuffer(1, &t);
    ASSERT_TRUE(kgfx::isValid(fb));
    kgfx::setViewFrameBuffer(1, fb);
    kgfx::setViewClear(1, kgfx::Clear::Color, 0xff0000ff);
    // View 0 goes to the window and view 1 to the frame buffer, so this one frame covers both
    // cases.
    kgfx::setViewClear(0, kgfx::Clear::Color, 0x0000ffff);
    kgfx::touch(0);
    kgfx::touch(1);
    // The frame is counted even though its window part is not drawn.
    EXPECT_EQ(kgfx::frame(), 1u);
    // A picture drawn into a frame buffer may be shown by a later, captured frame.
    kgfx::test::Image target;
    ASSERT_TRUE(kgfx::test::readFrameBuffer(fb, target));
    expectColour(target.pixel(3, 3), 0xff0000ff, "the frame buffer's view ran");
    // Asking to keep an undrawn frame must leave nothing behind, otherwise presentLast() would
    // show whatever the back buffer happened to hold.
    kgfx::keepLastFrame();
    EXPECT_FALSE(kgfx::presentLast()) << "the undrawn back buffer is no picture to show again";

    // Capture alone makes the next frame drawn again; the draw-only-captured switch stays on.
    kgfx::test::setCaptureBackBuffer(true);
    kgfx::setViewClear(0, kgfx::Clear::Color, 0x00ff00ff);
    kgfx::touch(0);
    const kgfx::test::Image image = present();
    expectColour(image.pixel(0, 0), 0x00ff00ff, "a captured frame is drawn");
    expectColour(image.pixel(kTargetWidth - 1, kTargetHeight - 1), 0x00ff00ff, "all of it");
    kgfx::keepLastFrame();
    EXPECT_TRUE(kgfx::presentLast()) << "a drawn frame is kept";
    // The frame buffer and its texture are destroyed one by one, the frame buffer first because it
    // uses the texture.
    kgfx::destroy(fb);
    kgfx::destroy(t);
}

TEST_F(GlTest, AKeptFrameIsPresentedAgainFromItsOwnCopyUntilTheNextFrame)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Keeping before any frame has run is allowed and keeps nothing.
    kgfx::keepLastFrame();
    EXPECT_FALSE(kgfx::presentLast()) << "nothing presented yet";

    // Nothing captured from the frame itself: whatever the copy holds comes from presentLast.
    kgfx::test::setCaptureBackBuffer(false);
    kgfx::setViewClear(0, kgfx::Clear::Color, 0x0000ffff);
    kgfx::setViewRect(1, 8, 4, 16, 12);
    kgfx::setViewClear(1, kgfx::Clear::Color, 0xff0000ff);
    kgfx::touch(0);
    kgfx::touch(1);
    EXPECT_EQ(kgfx::frame(), 1u);
    // Running a frame is not enough: keepLastFrame() has to follow it before presentLast() has a
    // picture.
    EXPECT_FALSE(kgfx::presentLast()) << "not kept";
    kgfx::keepLastFrame();
    // Spoils the back buffer, so the right colours below can only come from the kept copy.
    ASSERT_NO_FATAL_FAILURE(scribbleOnTheBackBuffer());

    kgfx::test::setCaptureBackBuffer(true);
    kgfx::test::Image image = presentAgain();
    ASSERT_EQ(image.width, (uint32_t)kTargetWidth);
    ASSERT_EQ(image.height, (uint32_t)kTargetHeight);
    // The rectangle starts at (8, 4) and is 16 by 12, so its last pixel is (8 + 16 - 1, 4 + 12 -
    // 1) = (23, 15). Its neighbours at x 24 and y 16 must already be blue.
    expectColour(image.pixel(8, 4), 0xff0000ff, "first pixel of the rectangle");
    expectColour(image.pixel(23, 15), 0xff0000ff, "last pixel of the rectangle");
    expectColour(image.pixel(24, 15), 0x0000ffff, "right of it");
    expectColour(image.pixel(8, 16), 0x0000ffff, "below it");
    expectColour(image.pixel(kTargetWidth - 1, kTargetHeight - 1), 0x0000ffff, "bottom right");
    expectColour(image.pixel(0, 0), 0x0000ffff, "top left");

    // Again: the copy is kept, not used up.
    ASSERT_NO_FATAL_FAILURE(scribbleOnTheBackBuffer());
    image = presentAgain();
    expectColour(image.pixel(10, 10), 0xff0000ff, "the rectangle, shown twice");
    expectColour(image.pixel(40, 30), 0x0000ffff, "the clear colour, shown twice");
    // Two pictures were presented again since frame 1, yet the next number is 2.
    EXPECT_EQ(kgfx::frame(), 2u) << "presenting again runs no frame";
    EXPECT_FALSE(kgfx::presentLast()) << "a new frame makes the copy stale";
}

// A frame that repeats the one the window shows is not run again; a changed view, a texture
// made or an exposed window runs the next one, and a frame read back always runs.
TEST_F(GlTest, AFrameThatRepeatsTheShownOneIsNotRunAgain)
{
    ASSERT_NO_FATAL_FAILURE(start());
    kgfx::test::setCaptureBackBuffer(false);
    // The action in before runs ahead of the frame, and repeats says whether that frame should be
    // left out as a repeat.
    struct Step {
        const char* what;
        std::function<void()> before;
        bool repeats;
    };
    // The steps change this through a reference, so a new colour stays in force for the steps
    // after it.
    uint32_t clear = 0x0000ffff;
    kgfx::TextureHandle texture;
    // The order matters, as each step is judged against the frame left by the one before. "That
    // one again" repeats only because the previous step has already shown green.
    const Step steps[] = {
        {"the first frame", [] {}, false},
        {"the same again", [] {}, true},
        {"and again", [] {}, true},
        {"another clear colour", [&] { clear = 0x00ff00ff; }, false},
        {"that one again", [] {}, true},
        {"a texture made", [&] { texture = kgfx::createTexture2D(2, 2, false, 1, kgfx::TextureFormat::RGBA8); }, false},
        {"asked to redraw", [] { kgfx::redrawNextFrame(); }, false},
        {"nothing changed", [] {}, true},
        {"a view's rectangle", [] { kgfx::setViewRect(0, 0, 0, kTargetWidth / 2, kTargetHeight); }, false},
    };
    for (const Step& step : steps) {
        step.before();
        // Set anew each time, mostly to the same value: setting a view to what it already is must
        // not count as a change.
        kgfx::setViewClear(0, kgfx::Clear::Color, clear);
        kgfx::touch(0);
        // Read before the frame, because the check is on how far the counter moves and not on its
        // total.
        const uint32_t repeated = kgfx::test::framesRepeated();
        kgfx::frame();
        EXPECT_EQ(kgfx::test::framesRepeated(), repeated + (step.repeats ? 1 : 0)) << step.what;
    }
    // Read back, the repeated frame runs and shows what the window shows.
    kgfx::test::setCaptureBackBuffer(true);
    kgfx::setViewClear(0, kgfx::Clear::Color, clear);
    kgfx::touch(0);
    const uint32_t repeated = kgfx::test::framesRepeated();
    // Nothing changed since the last step, yet the counter must stand still because capture is on.
    // View 0 is still 32 pixels wide from that step, and the pixel checked at (4, 4) lies inside
    // it.
    const kgfx::test::Image image = present();
    EXPECT_EQ(kgfx::test::framesRepeated(), repeated);
    expectColour(image.pixel(4, 4), 0x00ff00ff, "the last clear colour");
    kgfx::destroy(texture);
}

// A frame in which nothing was drawn may be held (the window keeps the last frame's
// picture, nothing run or presented) only while the window still shows that frame: not
// before the first, nor after something drawn or touched in it, a texture made, a window
// that lost its picture, a reset; nor when the frame is to be read back or recorded.
TEST_F(GlTest, AFrameIsHeldOnlyWhileTheWindowStillShowsTheLastOneAndNothingWasDrawnInIt)
{
    ASSERT_NO_FATAL_FAILURE(start());
    kgfx::test::setCaptureBackBuffer(false);
    EXPECT_FALSE(kgfx::holdFrame()) << "nothing shown yet";
    kgfx::TextureHandle texture;
    // The action in before runs between the last frame and holdFrame(), and holds is the answer
    // expected from it.
    struct Step {
        const char* what;
        std::function<void()> before;
        bool holds;
    };
    // Each step starts from a window that shows the last frame. The final one holds because the
    // step before it was refused and therefore drew a frame.
    const Step steps[] = {
        {"after a frame", [] {}, true},
        {"and again", [] {}, true},
        {"a view touched", [] { kgfx::touch(0); }, false},
        {"a texture made", [&] { texture = kgfx::createTexture2D(2, 2, false, 1, kgfx::TextureFormat::RGBA8); }, false},
        {"the window lost its picture", [] { kgfx::redrawNextFrame(); }, false},
        {"a reset", [] { kgfx::reset(kTargetWidth, kTargetHeight, 0); }, false},
        {"read back", [] { kgfx::test::setCaptureBackBuffer(true); }, false},
        {"recorded", [] { kgfx::test::setRecording(true); }, false},
        {"nothing since the last frame", [] {}, true},
    };
    kgfx::setViewClear(0, kgfx::Clear::Color, 0x0000ffff);
    kgfx::touch(0);
    kgfx::frame();
    for (const Step& step : steps) {
        step.before();
        const uint32_t repeated = kgfx::test::framesRepeated();
        const bool held = kgfx::holdFrame();
        EXPECT_EQ(held, step.holds) << step.what;
        // A held frame counts as a repeated one, and a refused hold must leave the counter alone.
        EXPECT_EQ(kgfx::test::framesRepeated(), repeated + (held ? 1 : 0)) << step.what;
        if (!held) {
            // Drawn as usual instead.
            kgfx::touch(0);
            // Brings the window up to date, so the next step is not refused for this step's
            // reason.
            kgfx::frame();
        }
        // Undone only after the frame, so that the frame still ran with the switch on, and before
        // the next step, which would otherwise be refused because of it.
        kgfx::test::setCaptureBackBuffer(false);
        kgfx::test::setRecording(false);
    }
    kgfx::destroy(texture);
}

TEST_F(GlTest, AWindowResizedSinceKeepsThePictureAtItsTopLeft)
{
    ASSERT_NO_FATAL_FAILURE(start());
    kgfx::setViewClear(0, kgfx::Clear::Color, 0x0000ffff);
    kgfx::setViewRect(1, 0, 0, 8, 6);
    kgfx::setViewClear(1, kgfx::Clear::Color, 0xff0000ff);
    kgfx::touch(0);
    kgfx::touch(1);
    kgfx::frame();
    // The copy is 64 by 48 and is shown below in a smaller window, so it has to be cropped and not
    // scaled.
    kgfx::keepLastFrame();

    // Smaller: the top rows and left columns stay where they were.
    SDL_SetWindowSize(window, 40, 30);
    kgfx::reset(40, 30);
    kgfx::test::Image image = presentAgain();
    ASSERT_EQ(image.width, 40u);
    ASSERT_EQ(image.height, 30u);
    expectColour(image.pixel(1, 1), 0xff0000ff, "the top-left rectangle");
    expectColour(image.pixel(7, 5), 0xff0000ff, "its last pixel");
    expectColour(image.pixel(8, 6), 0x0000ffff, "past it");
    expectColour(image.pixel(39, 29), 0x0000ffff, "bottom right");

    // A frame at this size, then back to the first size: what the picture does not cover
    // is black.
    kgfx::frame();
    // Now the kept picture is 40 by 30, smaller than the window it is next shown in.
    kgfx::keepLastFrame();
    SDL_SetWindowSize(window, kTargetWidth, kTargetHeight);
    kgfx::reset(kTargetWidth, kTargetHeight);
    image = presentAgain();
    ASSERT_EQ(image.width, (uint32_t)kTargetWidth);
    ASSERT_EQ(image.height, (uint32_t)kTargetHeight);
    expectColour(image.pixel(1, 1), 0xff0000ff, "the top-left rectangle");
    expectColour(image.pixel(39, 29), 0x0000ffff, "the picture's bottom right");
    // The picture covers x 0 to 39 and y 0 to 29, so this pixel and the next one checked are the
    // first ones outside it. They must be opaque black, not stretched picture or leftovers.
    expectColour(image.pixel(40, 29), 0x000000ff, "right of the picture");
    expectColour(image.pixel(39, 30), 0x000000ff, "below the picture");
    expectColour(image.pixel(kTargetWidth - 1, kTargetHeight - 1), 0x000000ff, "the window's bottom right");
}

// The Noop type records frames without setRecording(), unlike the GL back end, but has no picture
// to keep. presentLast() must answer false both here and before init, and must not add a second
// record.
TEST_F(GlTest, TheRecordingBackEndHasNothingToPresentAgain)
{
    EXPECT_FALSE(kgfx::presentLast()) << "not started";
    ASSERT_NO_FATAL_FAILURE(start(kgfx::RendererType::Noop));
    kgfx::touch(0);
    kgfx::frame();
    kgfx::keepLastFrame();
    EXPECT_FALSE(kgfx::presentLast());
    EXPECT_EQ(kgfx::test::frames().size(), 1u) << "nothing recorded for it";
}

}  // namespace
