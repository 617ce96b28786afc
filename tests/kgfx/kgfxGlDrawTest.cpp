// The GL back end drawing with the generated uber shaders on an offscreen window (Mesa's
// llvmpipe without a GPU): textures, formats, blending, scissors and render targets, and
// every uber-shader variant compiling and linking.
#include "KgfxDrawSupport.h"
#include "KgfxTestSupport.h"
#include "SkipUnlessCi.h"

#include <kgfx/kgfx.h>
#include <kgfx/kgfx_test.h>

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Draws small scenes through the OpenGL back end and compares the pixels that come back. The
// fixture opens an offscreen window, turns back buffer capture on and starts kgfx on that window;
// a test builds an Uber program from a flag word, sets the state of each draw, submits it to a
// view, and calls present() to run the frame and fetch its picture. Some tests also read counters
// of repeated or partly drawn frames, or read a render target directly. State for a draw has to be
// set before its submit, and capture has to be on for present(). Colours are written as 0xRRGGBBAA
// and pixel rows count from the top.
constexpr int kDrawWidth = 64;
constexpr int kDrawHeight = 48;

// The result is source + destination * (1 - source alpha), so the source colour must already be
// multiplied by its alpha. For example 0x80000080 over opaque blue gives red 128 and blue 255 *
// 127 / 255 = 127.
constexpr uint64_t kPremultiplied =
    kgfx::State::Default | kgfx::State::blendFunction(kgfx::State::BlendOne, kgfx::State::BlendInvSrcAlpha);

class GlDrawTest : public ::testing::Test {
protected:
    // Where no window can be opened the test is skipped with the reason; once there is one, a back
    // end that does not start is a failure.
    void SetUp() override
    {
        if (const std::string why = offscreen.open(kDrawWidth, kDrawHeight); !why.empty())
            SKELDON_SKIP() << why;
        window = offscreen.window;
        ASSERT_NE(window, nullptr);
        // This switch lies outside the fixture, so TearDown has to turn it off again or it would
        // carry over into later tests.
        kgfx::test::setCaptureBackBuffer(true);
        kgfx::Init init;
        init.type = kgfx::RendererType::OpenGL;
        init.callback = &callback;
        init.resolution.width = kDrawWidth;
        init.resolution.height = kDrawHeight;
        init.platformData.window = window;
        init.limits.transientVbSize = 1u << 16;
        init.limits.transientIbSize = 1u << 12;
        ASSERT_TRUE(kgfx::init(init)) << "a GL context can be made here, so the back end must start";
        // Reached only after init has succeeded, so a skipped or failed start adds no verdict on
        // shader messages in TearDown.
        started = true;
    }

    // Also runs after a skip or a failed SetUp. kgfx stops before the window closes because its
    // back end was started on that window. The messages are checked last, so a shader complaint
    // fails a test even when its pixels came out right.
    void TearDown() override
    {
        kgfx::shutdown();
        kgfx::test::setCaptureBackBuffer(false);
        offscreen.close();
        window = nullptr;
        if (started) {
            EXPECT_FALSE(callback.contains("does not compile") || callback.contains("link error"));
        }
    }

    // A failed readback is reported, but the image is returned all the same, so the caller's pixel
    // checks still run on whatever it holds.
    kgfx::test::Image present()
    {
        kgfx::frame();
        kgfx::test::Image image;
        EXPECT_TRUE(kgfx::test::backBuffer(image));
        return image;
    }

    // View 0 over the back buffer, cleared to `rgba`.
    static void clearBackBuffer(uint32_t rgba)
    {
        kgfx::setViewClear(0, kgfx::Clear::Color, rgba);
        // A view runs only in frames that use it; the touch makes the clear happen even when no
        // draw follows.
        kgfx::touch(0);
    }

    // A quad in pixels of a kDrawWidth x kDrawHeight target, drawn into view `view`.
    static void drawQuad(const Uber& u, kgfx::ViewId view, float x0, float y0, float x1, float y1, uint32_t rgba,
                         kgfx::TextureHandle texture = {}, uint64_t state = kPremultiplied, float width = kDrawWidth,
                         float height = kDrawHeight)
    {
        // A failed assertion returns from this helper only: the test carries on without the quad.
        ASSERT_TRUE(bindQuad(x0, y0, x1, y1, rgba));
        // This is the size of the target drawn into, not of the quad; a render target of another
        // size has to pass its own.
        setPixelTransform(width, height);
        kgfx::setState(state);
        // Programs that use vertex colour only get no texture; the default handle is invalid and
        // skips this step.
        if (kgfx::isValid(texture))
            kgfx::setTexture(0, u.uniform("base_texture"), texture);
        // The submit uses up what was set for the draw. A scissor set before drawQuad clips this
        // quad and not the next one, which the blending test relies on.
        kgfx::submit(view, u.program);
    }

    TraceCallback callback;
    // Borrowed from the offscreen window, which closes it; TearDown clears this pointer.
    SDL_Window* window = nullptr;
    OffscreenGlWindow offscreen;
    bool started = false;
};

TEST_F(GlDrawTest, ATexturedQuadKeepsTheTopRowOnTop)
{
    const Uber u = uberProgram(0);
    ASSERT_TRUE(kgfx::isValid(u.program));
    // 2x2 texels, top row red and green, bottom row blue and white.
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const kgfx::TextureHandle t =
        kgfx::createTexture2D(2, 2, false, 1, kgfx::TextureFormat::RGBA8,
                              kgfx::Sampler::Point | kgfx::Sampler::UvwClamp, kgfx::copy(texels, 16));
    ASSERT_TRUE(kgfx::isValid(t));
    clearBackBuffer(0x000000ff);
    // Each texel covers 32 by 24 pixels and point sampling keeps its colour unmixed, so a pixel
    // near each corner names its texel. An upside-down upload would show blue at the top left.
    drawQuad(u, 0, 0, 0, kDrawWidth, kDrawHeight, 0xffffffff, t);
    const kgfx::test::Image image = present();
    expectColour(image.pixel(5, 5), 0xff0000ff, "top left");
    expectColour(image.pixel(kDrawWidth - 5, 5), 0x00ff00ff, "top right");
    expectColour(image.pixel(5, kDrawHeight - 5), 0x0000ffff, "bottom left");
    expectColour(image.pixel(kDrawWidth - 5, kDrawHeight - 5), 0xffffffff, "bottom right");
    kgfx::destroy(t);
    kgfx::destroy(u.program);
}

TEST_F(GlDrawTest, BlendFunctionsAndScissors)
{
    const Uber u = uberProgram(32);  // vertex colour only
    ASSERT_TRUE(kgfx::isValid(u.program));
    clearBackBuffer(0x0000ffff);
    // Premultiplied half-transparent red over blue, left half.
    drawQuad(u, 0, 0, 0, 32, kDrawHeight, 0x80000080);
    // Straight-alpha red over blue, right half, clipped to its top 10 rows.
    kgfx::setScissor(32, 0, 32, 10);
    // Here the blend multiplies the source by its alpha: 255 * 128 / 255 = 128 red and 127 blue
    // left over, the same colour as the premultiplied quad gives.
    drawQuad(
        u, 0, 32, 0, kDrawWidth, kDrawHeight, 0xff000080, {},
        kgfx::State::Default | kgfx::State::blendFunction(kgfx::State::BlendSrcAlpha, kgfx::State::BlendInvSrcAlpha));
    // Multiply (DST_COLOR, INV_SRC_ALPHA) of opaque grey, bottom-left corner, over the
    // premultiplied red.
    drawQuad(
        u, 0, 0, 40, 8, kDrawHeight, 0x808080ff, {},
        kgfx::State::Default | kgfx::State::blendFunction(kgfx::State::BlendDstColor, kgfx::State::BlendInvSrcAlpha));
    // Screen (ONE, INV_SRC_COLOR) of grey over the clear blue, top-right corner past the
    // scissored band.
    drawQuad(u, 0, 56, 12, kDrawWidth, 20, 0x808080ff, {},
             kgfx::State::Default | kgfx::State::blendFunction(kgfx::State::BlendOne, kgfx::State::BlendInvSrcColor));
    // Red writes only: green and blue of the background stay.
    drawQuad(u, 0, 40, 40, kDrawWidth, kDrawHeight, 0xffffffff, {}, kgfx::State::WriteR);
    // Multiply works on the premultiplied red already drawn beneath it: grey 128 times (128, 0,
    // 127) gives about (64, 0, 64), and the opaque source leaves nothing else of the background.
    // Screen adds 128 to what is left of blue, 128 + 255 * 127 / 255 = 255, and gives 128 in red
    // and green.
    const kgfx::test::Image image = present();
    expectColour(image.pixel(10, 20), 0x80007fff, "premultiplied over blue");
    expectColour(image.pixel(40, 5), 0x80007fff, "straight alpha inside the scissor");
    expectColour(image.pixel(40, 15), 0x0000ffff, "outside the scissor");
    expectColour(image.pixel(3, 45), 0x400040ff, "multiply");
    expectColour(image.pixel(60, 15), 0x8080ffff, "screen");
    expectColour(image.pixel(50, 45), 0xff00ffff, "red only");
    kgfx::destroy(u.program);
}

// A draw wholly beyond one side of its scissor leaves no pixel: it is not run, and a frame
// that differs from the shown one only there repeats it. One that reaches a pixel in runs.
TEST_F(GlDrawTest, ADrawWhollyOutsideItsScissorIsNotRunNorTellsFramesApart)
{
    const Uber u = uberProgram(32);
    ASSERT_TRUE(kgfx::isValid(u.program));
    kgfx::setViewRect(0, 0, 0, kDrawWidth, kDrawHeight);
    struct Quad {
        float x0, y0, x1, y1;
    };
    // The scissor is (16, 16) to (32, 32).
    const auto frameWith = [&](const Quad& q) {
        // The clear and the small white quad are the same in each frame, so two frames differ only
        // in the scissored quad.
        clearBackBuffer(0x0000ffff);
        drawQuad(u, 0, 0, 0, 8, 8, 0xffffffff);
        kgfx::setScissor(16, 16, 16, 16);
        drawQuad(u, 0, q.x0, q.y0, q.x1, q.y1, 0xff0000ff);
        kgfx::frame();
    };
    // The flag says whether the second frame has to count as a repeat of the first.
    struct Case {
        const char* what;
        Quad first, second;
        bool repeats;
    };
    // The scissor spans 16 to 32 both ways. A quad ending at x = 12 or starting at x = 40 misses
    // it, while one ending at x = 17 covers column 16 and so has to be drawn.
    const Case cases[] = {
        {"left of it", {0, 16, 10, 32}, {2, 16, 12, 32}, true},
        {"right of it", {40, 0, 50, 40}, {42, 0, 52, 40}, true},
        {"above it", {16, 0, 32, 10}, {16, 1, 32, 11}, true},
        {"below it", {0, 40, 64, 44}, {0, 41, 64, 45}, true},
        {"reaching in by a pixel", {0, 16, 17, 32}, {1, 16, 18, 32}, false},
        {"across it from corner to corner", {0, 0, 48, 48}, {1, 1, 48, 48}, false},
    };
    kgfx::test::setCaptureBackBuffer(false);
    for (const Case& c : cases) {
        frameWith(c.first);
        // Read after the first frame, since that one may itself repeat the last frame of the
        // previous case: going from left of it to right of it changes no pixel either.
        const uint32_t repeated = kgfx::test::framesRepeated();
        frameWith(c.second);
        EXPECT_EQ(kgfx::test::framesRepeated(), repeated + (c.repeats ? 1 : 0)) << c.what;
    }
    kgfx::test::setCaptureBackBuffer(true);
    // The quad spans x 10 to 17, but the scissor leaves only column 16 of it: pixel (16, 20) turns
    // red, while (14, 20), also within the quad, keeps the clear colour.
    frameWith(Quad{10, 10, 17, 40});
    kgfx::test::Image image;
    ASSERT_TRUE(kgfx::test::backBuffer(image));
    expectColour(image.pixel(4, 4), 0xffffffff, "the unscissored quad");
    expectColour(image.pixel(16, 20), 0xff0000ff, "the scissored quad's pixel inside");
    expectColour(image.pixel(14, 20), 0x0000ffff, "beside the scissor");
    kgfx::destroy(u.program);
}

// A frame that differs from the shown one only in small parts is drawn only there, over the
// shown one's picture, and looks exactly as drawn whole: under a translucent veil, over a
// filtered picture, with changes apart, a fraction of a pixel, more than the rectangles kept.
// A change over more than half the screen is drawn whole.
TEST_F(GlDrawTest, AFrameThatDiffersInSmallPartsIsDrawnOnlyThereAndLooksAsDrawnWhole)
{
    const Uber flat = uberProgram(32);
    const Uber textured = uberProgram(0);
    ASSERT_TRUE(kgfx::isValid(flat.program) && kgfx::isValid(textured.program));
    // The sixteen texels all differ and no channel wraps: at i = 15 they reach 240, 60 and 145.
    // The texture is made without point sampling, so colours run into each other and even a slight
    // shift of the picture changes pixels.
    uint8_t texels[4 * 4 * 4];
    for (int i = 0; i < 16; ++i) {
        const uint8_t t[4] = {uint8_t(i * 16), uint8_t(255 - i * 13), uint8_t(i * 7 + 40), 255};
        std::memcpy(texels + i * 4, t, 4);
    }
    const kgfx::TextureHandle picture = kgfx::createTexture2D(4, 4, false, 1, kgfx::TextureFormat::RGBA8,
                                                              kgfx::Sampler::UvwClamp, kgfx::copy(texels, 64));
    ASSERT_TRUE(kgfx::isValid(picture));
    kgfx::setViewRect(0, 0, 0, kDrawWidth, kDrawHeight);
    // A size of 0 marks an unused spot. Scenes that list fewer than six have the rest zeroed by
    // the initialiser, and the drawing loop passes over those.
    struct Spot {
        float x, y, size;
        uint32_t rgba;
    };
    struct Scene {
        float pictureLeft;
        Spot spots[6];
    };
    // Draws the clear, the picture, the spots and the veil in that order. The veil is what makes
    // partial drawing hard: laid again over pixels that already carry it, it would darken them
    // twice, so a redrawn part has to be built up again from the clear.
    const auto draw = [&](const Scene& s) {
        clearBackBuffer(0x102030ff);
        drawQuad(textured, 0, s.pictureLeft, 0, s.pictureLeft + kDrawWidth, kDrawHeight, 0xffffffff, picture);
        for (const Spot& p : s.spots)
            if (p.size > 0)
                drawQuad(flat, 0, p.x, p.y, p.x + p.size, p.y + p.size * 0.75f, p.rgba);
        // Premultiplied black at three eighths over everything.
        drawQuad(flat, 0, 0, 0, kDrawWidth, kDrawHeight, 0x00000060);
        return present();
    };
    const Spot red{2, 3, 5.5f, 0xc0200080}, green{50, 30, 3.25f, 0x00ff00ff};
    // The third scene is the one compared, once drawn after the second and once drawn whole; the
    // flag says whether the first of these has to be drawn in part.
    struct Case {
        const char* what;
        Scene scenes[3];  // the last two each differ from the one before
        bool inPart;
    };
    // Fractions matter because a pixel is covered when its centre is. Moving the 5.5 by 4.125 spot
    // from (2.3, 3.3) to (2.6, 3.55) uncovers column 2 and row 3 and newly covers row 7, so the
    // redrawn part must take in both the old and the new outline. Shifting the picture touches the
    // whole width, hence the last case is drawn whole.
    const Case cases[] = {
        {"two spots moving at either side",
         {{0, {red, green}},
          {0, {{9, 3, 5.5f, red.rgba}, {55, 36, 3.25f, green.rgba}}},
          {0, {{17.5f, 4.5f, 5.5f, red.rgba}, {45.25f, 30, 3.25f, green.rgba}}}},
         true},
        {"a spot moving by fractions of a pixel",
         {{0, {red}}, {0, {{2.3f, 3.3f, 5.5f, red.rgba}}}, {0, {{2.6f, 3.55f, 5.5f, red.rgba}}}},
         true},
        {"a spot changing colour in place",
         {{0, {green}}, {0, {{green.x, green.y, green.size, 0x40404040}}}, {0, {green}}},
         true},
        {"six spots apart moving",
         {{0,
           {{1, 1, 3, 0xff0000ff},
            {30, 1, 3, 0xff0000ff},
            {58, 1, 3, 0xff0000ff},
            {1, 40, 3, 0xff0000ff},
            {30, 40, 3, 0xff0000ff},
            {58, 40, 3, 0xff0000ff}}},
          {0,
           {{2, 2, 3, 0xff0000ff},
            {31, 2, 3, 0xff0000ff},
            {59, 2, 3, 0xff0000ff},
            {2, 41, 3, 0xff0000ff},
            {31, 41, 3, 0xff0000ff},
            {59, 41, 3, 0xff0000ff}}},
          {0,
           {{6, 6, 3, 0xff0000ff},
            {35, 6, 3, 0xff0000ff},
            {53, 6, 3, 0xff0000ff},
            {6, 35, 3, 0xff0000ff},
            {35, 35, 3, 0xff0000ff},
            {53, 35, 3, 0xff0000ff}}}},
         true},
        {"the picture moving under it all", {{0, {red}}, {-0.5f, {red}}, {-1, {red}}}, false},
    };
    for (const Case& c : cases) {
        // Makes the first scene a whole frame, so that nothing depends on what the previous case
        // left on screen.
        kgfx::redrawNextFrame();
        draw(c.scenes[0]);
        draw(c.scenes[1]);
        // Read only now, because the second scene may already have been drawn in part.
        const uint32_t before = kgfx::test::framesDrawnInPart();
        const kgfx::test::Image inPart = draw(c.scenes[2]);
        EXPECT_EQ(kgfx::test::framesDrawnInPart(), before + (c.inPart ? 1 : 0)) << c.what;
        // The same scene is already on screen, so without this the frame could pass as a repeat
        // and the picture would be compared with itself. The count checked after it must not move,
        // which shows the frame was drawn whole.
        kgfx::redrawNextFrame();
        const kgfx::test::Image whole = draw(c.scenes[2]);
        EXPECT_EQ(kgfx::test::framesDrawnInPart(), before + (c.inPart ? 1 : 0)) << c.what;
        // The loop below indexes both pictures by the size of one, so a mismatch has to end the
        // test here.
        ASSERT_EQ(inPart.rgba.size(), whole.rgba.size()) << c.what;
        size_t differing = 0, first = 0;
        // Bytes are compared exactly, one pixel of four at a time. The increment counts each
        // difference, and only the first one stores its place: pixel index 130 is reported as (2,
        // 2) at a width of 64.
        for (size_t i = 0; i < whole.rgba.size(); i += 4)
            if (std::memcmp(&inPart.rgba[i], &whole.rgba[i], 4) != 0 && differing++ == 0)
                first = i / 4;
        EXPECT_EQ(differing, 0u) << c.what << ": first at (" << first % kDrawWidth << ", " << first / kDrawWidth << ")";
    }
    kgfx::destroy(picture);
    kgfx::destroy(flat.program);
    kgfx::destroy(textured.program);
}

TEST_F(GlDrawTest, ARenderTargetIsDrawnBackAsATextureTopRowFirst)
{
    const Uber flat = uberProgram(32);
    const Uber textured = uberProgram(0);
    ASSERT_TRUE(kgfx::isValid(flat.program) && kgfx::isValid(textured.program));
    // Created without texels, as view 1 fills it. The same handle is the colour attachment of the
    // frame buffer and the texture that view 2 samples.
    const kgfx::TextureHandle t =
        kgfx::createTexture2D(32, 16, false, 1, kgfx::TextureFormat::RGBA8,
                              kgfx::Texture::RenderTarget | kgfx::Sampler::UvwClamp | kgfx::Sampler::Point);
    const kgfx::FrameBufferHandle fb = kgfx::createFrameBuffer(1, &t);
    ASSERT_TRUE(kgfx::isValid(fb));

    // View 1: the target, green with a red band over its top 4 rows and a blue square
    // clipped by a scissor to the bottom-right corner.
    kgfx::setViewFrameBuffer(1, fb);
    kgfx::setViewClear(1, kgfx::Clear::Color, 0x00ff00ff);
    // The pixel transform takes the target's 32 by 16 here; with the default window size the band
    // would shrink to half its width and a third of its height.
    drawQuad(flat, 1, 0, 0, 32, 4, 0xff0000ff, {}, kPremultiplied, 32, 16);
    kgfx::setScissor(28, 12, 4, 4);
    // The square spans (20, 8) to (32, 16), but the scissor keeps only its last 4 by 4 pixels:
    // (30, 14) turns blue and (22, 10) stays green.
    drawQuad(flat, 1, 20, 8, 32, 16, 0x0000ffff, {}, kPremultiplied, 32, 16);
    // View 2: the back buffer shows the target over its whole surface.
    kgfx::setViewClear(2, kgfx::Clear::Color, 0x000000ff);
    // Views run in ascending id, so view 1 has finished the target by the time view 2 samples it
    // in the same frame.
    drawQuad(textured, 2, 0, 0, kDrawWidth, kDrawHeight, 0xffffffff, t);
    const kgfx::test::Image image = present();

    kgfx::test::Image target;
    ASSERT_TRUE(kgfx::test::readFrameBuffer(fb, target));
    ASSERT_EQ(target.width, 32u);
    ASSERT_EQ(target.height, 16u);
    expectColour(target.pixel(5, 1), 0xff0000ff, "target top band");
    expectColour(target.pixel(5, 10), 0x00ff00ff, "target below the band");
    expectColour(target.pixel(30, 14), 0x0000ffff, "target inside the scissor");
    expectColour(target.pixel(22, 10), 0x00ff00ff, "target outside the scissor");

    // The target is stretched twice across and three times down, so its 4-row band covers screen
    // rows 0 to 11. Screen pixel (10, 30) shows target row 10, and (61, 45) shows (30, 15) inside
    // the blue corner.
    expectColour(image.pixel(10, 3), 0xff0000ff, "screen top band");
    expectColour(image.pixel(10, 30), 0x00ff00ff, "screen middle");
    expectColour(image.pixel(kDrawWidth - 3, kDrawHeight - 3), 0x0000ffff, "screen bottom right");
    kgfx::destroy(fb);
    kgfx::destroy(t);
    kgfx::destroy(flat.program);
    kgfx::destroy(textured.program);
}

TEST_F(GlDrawTest, SixteenBitAndSingleChannelFormatsUploadWithTheirBitLayouts)
{
    const Uber u = uberProgram(0);
    ASSERT_TRUE(kgfx::isValid(u.program));
    // Two texels each, one 16-bit little-endian word per texel.
    const struct {
        kgfx::TextureFormat format;
        uint16_t texels[2];
        uint32_t left, right;
    } cases[] = {
        {kgfx::TextureFormat::R5G6B5, {0xF800, 0x07E0}, 0xff0000ff, 0x00ff00ff},
        {kgfx::TextureFormat::B5G6R5, {0xF800, 0x001F}, 0x0000ffff, 0xff0000ff},
        {kgfx::TextureFormat::RGBA4, {0xF00F, 0x00FF}, 0xff0000ff, 0x0000ffff},
        {kgfx::TextureFormat::RGB5A1, {0xF801, 0x07C1}, 0xff0000ff, 0x00ff00ff},
    };
    int row = 0;
    // Four for the table and a last one for the A8 texture, all kept until the frame has been
    // read.
    kgfx::TextureHandle made[5];
    clearBackBuffer(0xffffffff);
    for (const auto& c : cases) {
        made[row] = kgfx::createTexture2D(2, 1, false, 1, c.format, kgfx::Sampler::Point | kgfx::Sampler::UvwClamp,
                                          kgfx::copy(c.texels, 4));
        ASSERT_TRUE(kgfx::isValid(made[row])) << (int)c.format;
        // Each format gets a band 8 pixels high, row 2 for example from y = 16 to 24, and is
        // checked in the middle at y = 20. The two texels meet at x = 32, between the checked
        // columns 10 and 50.
        drawQuad(u, 0, 0, (float)row * 8, kDrawWidth, (float)row * 8 + 8, 0xffffffff, made[row]);
        ++row;
    }
    // A8 samples as (0, 0, 0, a): premultiplied black of that coverage.
    const uint8_t alpha[2] = {255, 0};
    made[4] = kgfx::createTexture2D(2, 1, false, 1, kgfx::TextureFormat::A8,
                                    kgfx::Sampler::Point | kgfx::Sampler::UvwClamp, kgfx::copy(alpha, 2));
    ASSERT_TRUE(kgfx::isValid(made[4]));
    // Over the white clear, alpha 255 replaces everything with black and alpha 0 leaves the white
    // as it is.
    drawQuad(u, 0, 0, 32, kDrawWidth, 40, 0xffffffff, made[4]);

    const kgfx::test::Image image = present();
    for (int i = 0; i < 4; ++i) {
        const std::string name = "format " + std::to_string((int)cases[i].format);
        expectColour(image.pixel(10, (uint32_t)i * 8 + 4), cases[i].left, name + " left");
        expectColour(image.pixel(50, (uint32_t)i * 8 + 4), cases[i].right, name + " right");
    }
    expectColour(image.pixel(10, 36), 0x000000ff, "A8 opaque");
    expectColour(image.pixel(50, 36), 0xffffffff, "A8 clear");
    for (kgfx::TextureHandle t : made)
        kgfx::destroy(t);
    kgfx::destroy(u.program);
}

TEST_F(GlDrawTest, StraightAlphaTexturesArePremultipliedByTheirVariant)
{
    // Flag 0x001: the texture holds straight alpha.
    const Uber u = uberProgram(1);
    ASSERT_TRUE(kgfx::isValid(u.program));
    const uint8_t texel[4] = {255, 0, 0, 128};
    const kgfx::TextureHandle t =
        kgfx::createTexture2D(1, 1, false, 1, kgfx::TextureFormat::RGBA8, 0, kgfx::copy(texel, 4));
    clearBackBuffer(0x0000ffff);
    // The blend state expects premultiplied colour, so the shader has to turn red 255 at alpha 128
    // into 128; without that step red would come out at 255 instead of 0x80.
    drawQuad(u, 0, 0, 0, kDrawWidth, kDrawHeight, 0xffffffff, t);
    const kgfx::test::Image image = present();
    expectColour(image.pixel(20, 20), 0x80007fff, "half red over blue");
    kgfx::destroy(t);
    kgfx::destroy(u.program);
}

TEST_F(GlDrawTest, UpdatedRegionsShowAndTheirRowsStayInOrder)
{
    const Uber u = uberProgram(0);
    const kgfx::TextureHandle t = kgfx::createTexture2D(4, 4, false, 1, kgfx::TextureFormat::RGBA8,
                                                        kgfx::Sampler::Point | kgfx::Sampler::UvwClamp);
    ASSERT_TRUE(kgfx::isValid(t));
    std::vector<uint8_t> fill(4 * 4 * 4, 255);
    // The texture was created without texels, so this fills it with white and gives the later
    // checks beside the update something known to find.
    kgfx::updateTexture2D(t, 0, 0, 0, 0, 4, 4, kgfx::copy(fill.data(), (uint32_t)fill.size()));
    // A red row over a blue row in the top-right 2x2, from a block with a pitch of 12.
    const uint8_t block[24] = {255, 0, 0, 255, 255, 0, 0, 255, 9, 9, 9, 9, 0, 0, 255, 255, 0, 0, 255, 255, 9, 9, 9, 9};
    // Each row holds 8 bytes of texels and 4 of padding. The second row therefore starts at byte
    // 12; with the pitch ignored it would start at byte 8 and pull the padding of nines into the
    // texture.
    kgfx::updateTexture2D(t, 0, 0, 2, 0, 2, 2, kgfx::copy(block, 24), 12);
    clearBackBuffer(0x000000ff);
    drawQuad(u, 0, 0, 0, kDrawWidth, kDrawHeight, 0xffffffff, t);
    const kgfx::test::Image image = present();
    // A texel covers 16 by 12 pixels, so (50, 5) lies in texel (3, 0), (50, 17) in (3, 1) and (50,
    // 40) in (3, 3), which the update must not reach.
    expectColour(image.pixel(50, 5), 0xff0000ff, "row 0 of the update");
    expectColour(image.pixel(50, 17), 0x0000ffff, "row 1 of the update");
    expectColour(image.pixel(10, 5), 0xffffffff, "left of it");
    expectColour(image.pixel(50, 40), 0xffffffff, "below it");
    kgfx::destroy(t);
    kgfx::destroy(u.program);
}

TEST_F(GlDrawTest, MasksClipMasksAndAlphaTestsReadTheirUniforms)
{
    // Bit 32 leaves out the base texture, so the quads show their vertex colour; 16 adds the mask,
    // 24 the mask with its clip rectangle, and 64 the alpha test.
    const Uber masked = uberProgram(32 | 16), clipped = uberProgram(32 | 24), tested = uberProgram(32 | 64);
    ASSERT_TRUE(kgfx::isValid(masked.program) && kgfx::isValid(clipped.program) && kgfx::isValid(tested.program));
    // Mask alpha: opaque left texel, clear right texel.
    const uint8_t texels[8] = {0, 0, 0, 255, 0, 0, 0, 0};
    const kgfx::TextureHandle mask =
        kgfx::createTexture2D(2, 1, false, 1, kgfx::TextureFormat::RGBA8,
                              kgfx::Sampler::Point | kgfx::Sampler::UvwClamp, kgfx::copy(texels, 8));
    // The mask over the rows 0..16 of the whole width: s = x / width, t = y / 16, and
    // the mask's UV rectangle is all of it.
    const float msk[16] = {0, 1.0f / kDrawWidth, 0, 0, 0, 0, 1.0f / 16, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    // The limits are left, top, right and bottom in mask coordinates. With u = x / 64, the right
    // limit 0.25 falls at x = 16, well inside the opaque half of the mask, which ends at x = 32.
    const float clip[4] = {0, 0, 0.25f, 1};
    clearBackBuffer(0x000000ff);

    // These draws are spelled out instead of using drawQuad because the mask texture and its
    // uniforms must be set before the submit.
    ASSERT_TRUE(bindQuad(0, 0, kDrawWidth, 16, 0xffffffff));
    setPixelTransform(kDrawWidth, kDrawHeight);
    kgfx::setState(kPremultiplied);
    kgfx::setTexture(1, masked.uniform("mask_texture"), mask);
    kgfx::setUniform(masked.uniform("msk"), msk);
    kgfx::submit(0, masked.program);

    // The same mask drawn 16 rows lower needs its own mask matrix; the clip keeps u <= 0.25.
    float lower[16];
    std::memcpy(lower, msk, sizeof lower);
    // Index 4 is the constant part of t and index 6 its factor for y: at y = 24 this gives -1 + 24
    // / 16 = 0.5. With the first matrix, t would run from 1 to 2 here, off the mask.
    lower[4] = -1.0f;  // t = (y - 16) / 16
    ASSERT_TRUE(bindQuad(0, 16, kDrawWidth, 32, 0xffffffff));
    setPixelTransform(kDrawWidth, kDrawHeight);
    kgfx::setState(kPremultiplied);
    kgfx::setTexture(1, clipped.uniform("mask_texture"), mask);
    kgfx::setUniform(clipped.uniform("msk"), lower);
    kgfx::setUniform(clipped.uniform("clip_mask"), clip);
    kgfx::submit(0, clipped.program);

    // Alpha test at 0.5: the faint left quad is discarded, the strong right one drawn.
    const float threshold[4] = {0.5f, 0, 0, 0};
    for (int i = 0; i < 2; ++i) {
        // The alphas are 64 / 255, about 0.25, on the left and 192 / 255, about 0.75, on the
        // right, one to each side of the threshold.
        ASSERT_TRUE(bindQuad((float)i * 32, 32, (float)i * 32 + 32, kDrawHeight, i ? 0xc0c0c0c0 : 0x40404040));
        setPixelTransform(kDrawWidth, kDrawHeight);
        // No blending here, so the right quad keeps its colour unchanged and a left quad that was
        // not discarded would show as dark grey rather than the clear's black.
        kgfx::setState(kgfx::State::Default);
        kgfx::setUniform(tested.uniform("alpha_threshold"), threshold);
        kgfx::submit(0, tested.program);
    }

    const kgfx::test::Image image = present();
    expectColour(image.pixel(8, 8), 0xffffffff, "under the opaque half of the mask");
    expectColour(image.pixel(50, 8), 0x000000ff, "under the clear half");
    expectColour(image.pixel(8, 24), 0xffffffff, "inside the clip rectangle");
    expectColour(image.pixel(24, 24), 0x000000ff, "opaque mask but clipped");
    expectColour(image.pixel(8, 40), 0x000000ff, "below the alpha threshold");
    expectColour(image.pixel(50, 40), 0xc0c0c0ff, "above it");
    kgfx::destroy(mask);
    kgfx::destroy(masked.program);
    kgfx::destroy(clipped.program);
    kgfx::destroy(tested.program);
}

// Every flag word the renderer can select has files that compile and link together, and
// declares the uniforms its flags call for.
TEST_F(GlDrawTest, EveryUberShaderVariantCompilesAndLinks)
{
    const uint32_t words[] = {KGFX_UBER_WORDS};
    // Pins the length of the list, so that words dropped from it or added to it are noticed and
    // not silently tested less or more.
    ASSERT_EQ(sizeof words / sizeof words[0], 72u);
    for (uint32_t word : words) {
        SCOPED_TRACE("word " + std::to_string(word));
        std::string vsText, fsText;
        const kgfx::ShaderHandle vs = shaderFromFile(uberPath("vs", word), &vsText);
        const kgfx::ShaderHandle fs = shaderFromFile(uberPath("fs", word), &fsText);
        // rfind from position 0 can match only at the very start, so this asks that the first line
        // of the file names its stage.
        EXPECT_EQ(vsText.rfind("//!kgfx vertex\n", 0), 0u);
        EXPECT_EQ(fsText.rfind("//!kgfx fragment\n", 0), 0u);
        ASSERT_TRUE(kgfx::isValid(vs) && kgfx::isValid(fs));
        const Uber u{vs, fs, kgfx::createProgram(vs, fs, true)};
        ASSERT_TRUE(kgfx::isValid(u.program));

        // Bit 0x20 means no base texture and overrides the distance field bit 0x100.
        const bool textured = !(word & 0x20), sdf = textured && (word & 0x100);
        // Bit 0x4 has two meanings: alone it calls for a separate alpha texture, together with
        // 0x100 for an outline colour. The clip rectangle needs both 0x10 and 0x8, so a word with
        // only one of them must not declare clip_mask.
        const struct {
            const char* name;
            bool expected;
        } uniforms[] = {
            {"base_texture", textured},
            {"alpha_texture", (word & 0x4) && !(word & 0x100)},
            {"mask_texture", (word & 0x10) != 0},
            {"msk", (word & 0x10) != 0},
            {"clip_mask", (word & 0x18) == 0x18},
            {"alpha_threshold", (word & 0x40) != 0},
            {"sdf_params", sdf},
            {"sdf_outline_color", sdf && (word & 0x4)},
        };
        // Checked both ways: a uniform that is missing fails, and so does one that the flags do
        // not call for.
        for (const auto& x : uniforms)
            EXPECT_EQ(kgfx::isValid(u.uniform(x.name)), x.expected) << x.name;
        kgfx::destroy(u.program);
    }
    // The loop destroys only programs, so a zero count of uniforms shows that destroying a program
    // also gives up the uniforms it brought in.
    EXPECT_EQ(kgfx::test::liveCounts().programs, 0u);
    EXPECT_EQ(kgfx::test::liveCounts().uniforms, 0u);
}

}  // namespace
