// The virtual screen: canvas size, scales and margins for window shapes and fit modes,
// insets, the keyboard height, the scissor, the matrices and the screen's density.
#include "Kiln/KilnRenderState.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnVirtualScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

namespace {

using VS = Kiln::VirtualScreen;

struct FitCase {
    const char* what;
    int screenW, screenH;
    int requestW, requestH;
    VS::CanvasFit fit;
    VS::CanvasOrigin origin;
    float virtualW, virtualH;
    float scaleX, scaleY;
    float left, top, right, bottom;
    // The canvas runs off the screen: screen and canvas plus margins differ.
    bool cropped = false;
};

const FitCase kFitCases[] = {
    // The game's own request: 1536 x 2048, extended to fill, centred.
    {"tall phone", 1170, 2532, 1536, 2048, VS::CANVAS_FIT_EXTEND, VS::CANVAS_ORIGIN_CENTER, 1536, 3324, 1170.0f / 1536,
     2532.0f / 3324, 0, 0, 0, 0},
    {"landscape window", 2048, 1536, 1536, 2048, VS::CANVAS_FIT_EXTEND, VS::CANVAS_ORIGIN_CENTER, 2730, 2048,
     2048.0f / 2730, 0.75f, 0, 0, 0, 0},
    {"the design size", 1536, 2048, 1536, 2048, VS::CANVAS_FIT_EXTEND, VS::CANVAS_ORIGIN_CENTER, 1536, 2048, 1, 1, 0, 0,
     0, 0},
    {"wider than the design, portrait", 1800, 2048, 1536, 2048, VS::CANVAS_FIT_EXTEND, VS::CANVAS_ORIGIN_CENTER, 1800,
     2048, 1, 1, 0, 0, 0, 0},
    {"landscape design on a tall screen", 1000, 2000, 2000, 1000, VS::CANVAS_FIT_EXTEND, VS::CANVAS_ORIGIN_CENTER, 2000,
     4000, 0.5f, 0.5f, 0, 0, 0, 0},
    // One pixel per unit, placed top left: the rest of the window is margin.
    {"pixel, top left", 800, 600, 400, 300, VS::CANVAS_FIT_PIXEL, VS::CANVAS_ORIGIN_TOP_LEFT, 400, 300, 1, 1, 0, 0, 400,
     300},
    {"stretch", 1000, 500, 500, 500, VS::CANVAS_FIT_STRETCH, VS::CANVAS_ORIGIN_CENTER, 500, 500, 2, 1, 0, 0, 0, 0},
    // Letterbox keeps one scale and leaves bars on the long side.
    {"letterbox, centred", 2000, 1000, 1000, 1000, VS::CANVAS_FIT_LETTERBOX, VS::CANVAS_ORIGIN_CENTER, 1000, 1000, 1, 1,
     500, 0, 500, 0},
    {"letterbox, right centre", 2000, 1000, 1000, 1000, VS::CANVAS_FIT_LETTERBOX, VS::CANVAS_ORIGIN_RIGHT_CENTER, 1000,
     1000, 1, 1, 1000, 0, 0, 0},
    {"letterbox, bottom centre", 1000, 2000, 1000, 1000, VS::CANVAS_FIT_LETTERBOX, VS::CANVAS_ORIGIN_BOTTOM_CENTER,
     1000, 1000, 1, 1, 0, 1000, 0, 0},
    {"letterbox, odd free space", 1001, 500, 500, 500, VS::CANVAS_FIT_LETTERBOX, VS::CANVAS_ORIGIN_CENTER, 500, 500, 1,
     1, 250, 0, 251, 0},
    {"width first", 1000, 2000, 1000, 1000, VS::CANVAS_FIT_WIDTH_ASPECT, VS::CANVAS_ORIGIN_CENTER, 1000, 2000, 1, 1, 0,
     0, 0, 0},
    {"height first", 2000, 1000, 1000, 1000, VS::CANVAS_FIT_HEIGHT_ASPECT, VS::CANVAS_ORIGIN_CENTER, 2000, 1000, 1, 1,
     0, 0, 0, 0},
    {"width scale, cropped", 1000, 1000, 500, 1000, VS::CANVAS_FIT_WIDTH, VS::CANVAS_ORIGIN_CENTER, 500, 1000, 2, 2, 0,
     0, 0, 0, true},
    {"height scale", 1000, 1000, 250, 500, VS::CANVAS_FIT_HEIGHT, VS::CANVAS_ORIGIN_CENTER, 250, 500, 2, 2, 125, 0, 125,
     0},
    // Whole multiples of the canvas: 3 x fills 700 pixels of height closer than 2 x.
    {"integer, rounds up", 1000, 700, 320, 240, VS::CANVAS_FIT_INTEGER, VS::CANVAS_ORIGIN_TOP_LEFT, 320, 240, 3, 3, 0,
     0, 40.0f / 3, -20.0f / 3},
    {"integer, keeps the lower", 700, 700, 320, 240, VS::CANVAS_FIT_INTEGER, VS::CANVAS_ORIGIN_TOP_LEFT, 320, 240, 2, 2,
     0, 0, 30, 110},
    {"percentages", 1000, 800, -50, -25, VS::CANVAS_FIT_STRETCH, VS::CANVAS_ORIGIN_CENTER, 500, 200, 2, 4, 0, 0, 0, 0},
};

// A case prints as its name, so the test list stays short and the same from build to build.
void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.what;
}

class VirtualScreenFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(VirtualScreenFitTest, ScalesAndPlacesTheCanvas)
{
    const FitCase& c = GetParam();
    VS screen;
    screen.setVirtualTransform(c.requestW, c.requestH, c.fit, c.origin);
    ASSERT_EQ(screen.update(c.screenW, c.screenH, VS::Insets{}, false), 1);

    EXPECT_EQ(screen.virtualWidth, c.virtualW);
    EXPECT_EQ(screen.virtualHeight, c.virtualH);
    EXPECT_NEAR(screen.scaleX, c.scaleX, 1e-5);
    EXPECT_NEAR(screen.scaleY, c.scaleY, 1e-5);
    EXPECT_NEAR(screen.marginLeft, c.left, 1e-3);
    EXPECT_NEAR(screen.marginTop, c.top, 1e-3);
    EXPECT_NEAR(screen.marginRight, c.right, 1e-3);
    EXPECT_NEAR(screen.marginBottom, c.bottom, 1e-3);

    // The whole screen in units is the canvas and its margins.
    if (!c.cropped) {
        EXPECT_NEAR(screen.virtualScreenWidth, c.left + c.virtualW + c.right, 1.0);
        EXPECT_NEAR(screen.virtualScreenHeight, c.top + c.virtualH + c.bottom, 1.0);
    }
    EXPECT_EQ(screen.canvasOffsetX, screen.marginLeft);
    EXPECT_EQ(screen.canvasOffsetY, screen.marginTop);
    EXPECT_EQ(screen.scissor, (Kiln::RectT<int>{0, 0, c.screenW, c.screenH})) << "no margin cap";
}

INSTANTIATE_TEST_SUITE_P(Cases, VirtualScreenFitTest, ::testing::ValuesIn(kFitCases),
                         [](const ::testing::TestParamInfo<FitCase>& info) {
                             std::string name = info.param.what;
                             std::replace_if(
                                 name.begin(), name.end(), [](char ch) { return !isalnum((unsigned char)ch); }, '_');
                             return name;
                         });

TEST(VirtualScreenTest, TheAspectLimitsBoundTheAdaptedSide)
{
    // A square window wants a square canvas, but the width may be at most half the height.
    VS screen;
    screen.setVirtualTransform(1000, 1000, true, true, VS::CANVAS_ORIGIN_CENTER);
    EXPECT_EQ(screen.canvasFit, VS::CANVAS_FIT_WIDTH_ASPECT);
    screen.maxAspectRatio = 0.5f;
    screen.update(1000, 1000, VS::Insets{}, false);
    EXPECT_EQ(screen.virtualWidth, 1000.0f);
    EXPECT_EQ(screen.virtualHeight, 2000.0f);
    EXPECT_NEAR(screen.scaleX, 1.0f, 1e-6);
    EXPECT_NEAR(screen.scaleY, 0.5f, 1e-6);

    // Height first, at least twice as wide as high.
    screen.setVirtualTransform(1000, 1000, true, false, VS::CANVAS_ORIGIN_CENTER);
    EXPECT_EQ(screen.canvasFit, VS::CANVAS_FIT_HEIGHT_ASPECT);
    screen.maxAspectRatio = std::numeric_limits<float>::infinity();
    screen.minAspectRatio = 2.0f;
    screen.update(1000, 1000, VS::Insets{}, false);
    EXPECT_EQ(screen.virtualWidth, 2000.0f);
    EXPECT_EQ(screen.virtualHeight, 1000.0f);

    screen.setVirtualTransform(1000, 1000, false, false, VS::CANVAS_ORIGIN_CENTER);
    EXPECT_EQ(screen.canvasFit, VS::CANVAS_FIT_STRETCH);
}

TEST(VirtualScreenTest, ItRecomputesOnlyWhenSomethingChanged)
{
    VS screen;
    screen.setVirtualTransform(1536, 2048, VS::CANVAS_FIT_EXTEND, VS::CANVAS_ORIGIN_CENTER);
    VS::Insets insets{};
    EXPECT_EQ(screen.update(1170, 2532, insets, false), 1);
    EXPECT_EQ(screen.update(1170, 2532, insets, false), 0);
    EXPECT_EQ(screen.update(1170, 2532, insets, true), 1) << "forced";

    insets.inputBottom = 900;
    EXPECT_EQ(screen.update(1170, 2532, insets, false), 1);
    EXPECT_EQ(screen.update(1171, 2532, insets, false), 1);

    screen.setVirtualTransform(1536, 2048, VS::CANVAS_FIT_EXTEND, VS::CANVAS_ORIGIN_TOP_LEFT);
    EXPECT_EQ(screen.update(1171, 2532, insets, false), 1) << "a new request";

    // A zero size counts as one pixel.
    EXPECT_EQ(screen.update(0, -5, insets, false), 1);
    EXPECT_EQ(screen.screenWidth, 1);
    EXPECT_EQ(screen.screenHeight, 1);
}

TEST(VirtualScreenTest, TheSurfaceFormDropsTinySurfacesImplausibleInsetsAndTheExtraInsets)
{
    VS screen;
    screen.setVirtualTransform(1000, 1000, VS::CANVAS_FIT_LETTERBOX, VS::CANVAS_ORIGIN_CENTER);
    VS::Insets reported{};
    ASSERT_TRUE(screen.updateFromSurface(1000, 1000, reported));
    EXPECT_FALSE(screen.updateFromSurface(1000, 1000, reported));

    // Under 100 pixels either way: the previous result stays.
    EXPECT_FALSE(screen.updateFromSurface(99, 1000, reported));
    EXPECT_FALSE(screen.updateFromSurface(1000, 50, reported));
    EXPECT_EQ(screen.screenWidth, 1000);
    EXPECT_EQ(screen.screenHeight, 1000);

    // Over a quarter of the side is dropped; a quarter exactly is kept.
    reported.marginLeft = 251;
    reported.marginRight = 250;
    reported.marginTop = 300;
    reported.marginBottom = 40;
    reported.reservedLeft = 400;
    reported.reservedBottom = 260;
    reported.inputBottom = 600;  // the keyboard may well be tall
    screen.extraInsetBottom = 15;
    screen.extraInsetRight = 300;
    ASSERT_TRUE(screen.updateFromSurface(1000, 1000, reported));
    EXPECT_EQ(screen.insets.marginLeft, 0u);
    EXPECT_EQ(screen.insets.marginRight, 0u) << "not below 0";
    EXPECT_EQ(screen.insets.marginTop, 0u);
    EXPECT_EQ(screen.insets.marginBottom, 25u);
    EXPECT_EQ(screen.insets.reservedLeft, 0u);
    EXPECT_EQ(screen.insets.reservedBottom, 0u);
    EXPECT_EQ(screen.insets.inputBottom, 600u);
}

TEST(VirtualScreenTest, WithSafeInsetsTheCanvasFitsInsideThem)
{
    VS screen;
    screen.setVirtualTransform(900, 900, VS::CANVAS_FIT_LETTERBOX, VS::CANVAS_ORIGIN_CENTER);
    screen.useSafeInsets = true;
    VS::Insets insets{};
    insets.marginLeft = 100;
    insets.marginTop = 50;
    insets.marginBottom = 50;
    screen.update(1000, 1000, insets, false);

    EXPECT_NEAR(screen.scaleX, 1.0f, 1e-6);
    EXPECT_EQ(screen.marginLeft, 100.0f);
    EXPECT_EQ(screen.marginTop, 50.0f);
    EXPECT_EQ(screen.marginRight, 0.0f);
    EXPECT_EQ(screen.marginBottom, 50.0f);

    // Fixed insets replace whatever is reported.
    screen.fixedInsetsEnabled = true;
    screen.fixedInsets.marginRight = 100;
    screen.update(1000, 1000, insets, false);
    EXPECT_EQ(std::memcmp(&screen.insets, &screen.fixedInsets, sizeof screen.insets), 0);
    EXPECT_EQ(screen.marginLeft, 0.0f);
    EXPECT_EQ(screen.marginRight, 100.0f);
    EXPECT_EQ(screen.marginTop, 50.0f);

    // Safe insets that leave nothing must not break the evaluation.
    screen.fixedInsets.marginLeft = 2000;
    EXPECT_EQ(screen.update(1000, 1000, insets, false), 1);
    EXPECT_GT(screen.scaleX, 0.0f);
}

TEST(VirtualScreenTest, TheKeyboardHeightIsWhatRisesAboveTheBottomMargin)
{
    // 1000 x 1000 canvas, centred in 1000 x 2000: 500 units of margin below.
    VS screen;
    screen.setVirtualTransform(1000, 1000, VS::CANVAS_FIT_LETTERBOX, VS::CANVAS_ORIGIN_CENTER);
    VS::Insets insets{};
    insets.inputBottom = 800;
    screen.update(1000, 2000, insets, false);
    EXPECT_EQ(screen.marginBottom, 500.0f);
    EXPECT_EQ(screen.GetKeyboardHeight(), 300.0f);

    insets.inputBottom = 300;
    screen.update(1000, 2000, insets, false);
    EXPECT_EQ(screen.GetKeyboardHeight(), 0.0f) << "hidden behind the margin";

    // Other points: the input group's top-left against the top-left margins.
    insets.inputLeft = 20;
    insets.inputTop = 700;
    screen.update(1000, 2000, insets, false);
    EXPECT_EQ(screen.insetPoints[2].x, 20.0f);
    EXPECT_EQ(screen.insetPoints[2].y, 200.0f);
}

TEST(VirtualScreenTest, MarginsBeyondTheLargestAreCutByTheScissor)
{
    // Scale 2, a 200 x 200 canvas in 320 x 200: 30 units each side.
    VS screen;
    screen.setVirtualTransform(100, 100, VS::CANVAS_FIT_LETTERBOX, VS::CANVAS_ORIGIN_CENTER);
    screen.maxMargin = 10;
    screen.update(320, 200, VS::Insets{}, false);
    EXPECT_NEAR(screen.scaleX, 2.0f, 1e-6);
    EXPECT_EQ(screen.marginLeft, 10.0f);
    EXPECT_EQ(screen.marginRight, 10.0f);
    EXPECT_EQ(screen.canvasOffsetX, 30.0f) << "the offset is the margin before the cap";
    EXPECT_EQ(screen.scissor, (Kiln::RectT<int>{40, 0, 240, 200}));
}

// Applies a virtual screen matrix to a point.
CIwFVec2 apply(const CIwFMat& m, float x, float y)
{
    return CIwFVec2(m.m[0][0] * x + m.m[1][0] * y + m.t.x, m.m[0][1] * x + m.m[1][1] * y + m.t.y);
}

TEST(VirtualScreenTest, TheMatricesMapTheCanvasOntoItsPixelsAndBack)
{
    struct {
        int w, h;
        VS::CanvasFit fit;
        bool safe;
    } cases[] = {
        {1170, 2532, VS::CANVAS_FIT_EXTEND, false},
        {2048, 1536, VS::CANVAS_FIT_EXTEND, false},
        {2000, 1000, VS::CANVAS_FIT_LETTERBOX, false},
        {1000, 500, VS::CANVAS_FIT_STRETCH, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " fit " << c.fit);
        VS screen;
        screen.setVirtualTransform(1536, 2048, c.fit, VS::CANVAS_ORIGIN_CENTER);
        screen.useSafeInsets = c.safe;
        VS::Insets insets{};
        insets.marginLeft = 44;
        insets.marginTop = 20;
        screen.update(c.w, c.h, insets, false);

        const CIwFVec2 origin = apply(screen.virtualToPixel, 0, 0);
        EXPECT_NEAR(origin.x, screen.canvasOffsetX * screen.scaleX, 1e-2);
        EXPECT_NEAR(origin.y, screen.canvasOffsetY * screen.scaleY, 1e-2);
        // The screen's top-left corner is the negative of the left and top margins.
        const CIwFVec2 corner = apply(screen.pixelToVirtual, 0, 0);
        EXPECT_NEAR(corner.x, -screen.marginLeft, 1e-2);
        EXPECT_NEAR(corner.y, -screen.marginTop, 1e-2);
        for (CIwFVec2 p : {CIwFVec2(0, 0), CIwFVec2(768, 1024), CIwFVec2(screen.virtualWidth, screen.virtualHeight),
                           CIwFVec2(-35.5f, 4000)}) {
            const CIwFVec2 px = apply(screen.virtualToPixel, p.x, p.y);
            const CIwFVec2 back = apply(screen.pixelToVirtual, px.x, px.y);
            EXPECT_NEAR(back.x, p.x, 1e-2);
            EXPECT_NEAR(back.y, p.y, 1e-2);
        }
        EXPECT_EQ(screen.virtualToPixel.t.z, -1.0f);
        EXPECT_EQ(screen.pixelToVirtual.t.z, 1.0f);
        EXPECT_EQ(screen.virtualToPixel.m[2][2], 1.0f);
    }
}

TEST(VirtualScreenTest, TheDensityFollowsTheDisplaysPlausibleValues)
{
    struct {
        int result;
        float diagonal, horizontal, vertical, dpi;
    } cases[] = {
        {0, 0, 0, 0, 240},         // a display that tells nothing
        {0, 0, 326, 326, 326},     // horizontal and vertical agree
        {0, 400, 100, 200, 150},   // their mean wins over the diagonal
        {0, 400, 30, 326, 280},    // one implausible: 0.7 of the diagonal
        {0, 50, 5000, 326, 240},   // the limits themselves are implausible
        {-1, 400, 326, 326, 240},  // the query failed
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(VS::ScreenDPIFromDisplay(c.result, c.diagonal, c.horizontal, c.vertical), c.dpi)
            << c.diagonal << " " << c.horizontal << " " << c.vertical;

    const float dpi = VS::GetScreenDPI();
    EXPECT_GT(dpi, 50.0f);
    EXPECT_LT(dpi, 5000.0f);
}

TEST(VirtualScreenTest, PhysicalSizesUseEachAxisScale)
{
    VS screen;
    screen.setVirtualTransform(500, 500, VS::CANVAS_FIT_STRETCH, VS::CANVAS_ORIGIN_CENTER);
    screen.update(1000, 250, VS::Insets{}, false);
    ASSERT_EQ(screen.scaleX, 2.0f);
    ASSERT_EQ(screen.scaleY, 0.5f);
    const float dpi = VS::GetScreenDPI();

    EXPECT_FLOAT_EQ(screen.ConvertVirtualWidthToInches(dpi), 2.0f);
    EXPECT_FLOAT_EQ(screen.ConvertVirtualHeightToInches(dpi), 0.5f);
    // One inch is dpi / 2 units across and dpi * 2 units down.
    EXPECT_FLOAT_EQ(screen.GetBiggerWidth(1.0f, 1.0f), dpi / 2);
    EXPECT_FLOAT_EQ(screen.GetBiggerHeight(1.0f, 1.0f), dpi * 2);
    EXPECT_FLOAT_EQ(screen.GetBiggerWidth(10000.0f, 1.0f), 10000.0f);
    EXPECT_FLOAT_EQ(screen.GetBiggerHeight(10000.0f, 1.0f), 10000.0f);
}

TEST(VirtualScreenTest, TheScissorReachesTheRendererOnlyWhenItCutsSomething)
{
    // Without a window the render target is empty, so any clip set comes out empty; a
    // marker clip shows whether the virtual screen set one at all.
    Ptr<Kiln::Renderer> renderer = new Kiln::Renderer;
    const Kiln::RectT<int> marker{1, 2, 3, 4};
    renderer->currentState.SetClipRect(marker);
    VS screen;
    screen.setVirtualTransform(100, 100, VS::CANVAS_FIT_LETTERBOX, VS::CANVAS_ORIGIN_CENTER);
    screen.update(320, 200, VS::Insets{}, false);
    screen.applyScissor(renderer.Get());
    EXPECT_EQ(renderer->currentState.Key().clipRect, marker) << "the whole screen may be drawn";

    screen.maxMargin = 10;
    screen.update(320, 200, VS::Insets{}, true);
    screen.applyScissor(renderer.Get());
    EXPECT_NE(renderer->currentState.Key().clipRect, marker);
    screen.applyScissor(nullptr);

    // The renderer forgets the clip at the end of the frame.
    renderer->currentState.SetClipEnabled(true);
    renderer->End();
    EXPECT_FALSE(renderer->currentState.Key().clipEnabled);
}

TEST(RenderStateClipTest, TheClipIsLimitedToItsBaseAndOnWhenItDiffersFromTheBounds)
{
    const Kiln::RectT<int> bounds{0, 0, 320, 200};
    struct {
        Kiln::RectT<int> rect, expected;
        bool enabled, visible;
    } cases[] = {
        {{0, 0, 320, 200}, {0, 0, 320, 200}, false, true},  // the whole target: no clipping
        {{40, 0, 240, 200}, {40, 0, 240, 200}, true, true},
        {{-50, -10, 100, 100}, {0, 0, 50, 90}, true, true},      // cut at the top-left
        {{300, 150, 100, 100}, {300, 150, 20, 50}, true, true},  // cut at the bottom-right
        {{-100, 10, 50, 50}, {0, 10, 0, 50}, true, false},       // entirely to the left
        {{10, 400, 50, 50}, {10, 200, 50, 0}, true, false},      // entirely below
        {{-10, -10, 400, 300}, {0, 0, 320, 200}, false, true},   // covering: clipping off
    };
    for (const auto& c : cases) {
        Kiln::RenderState state;
        bool visible = !c.visible;
        state.SetCurrentClipRect(bounds, c.rect, false, &visible);
        EXPECT_EQ(state.Key().clipRect, c.expected) << c.rect.x << "," << c.rect.y;
        EXPECT_EQ(state.Key().clipEnabled, c.enabled) << c.rect.x << "," << c.rect.y;
        EXPECT_EQ(visible, c.visible) << c.rect.x << "," << c.rect.y;
    }

    // Intersecting works inside the current clip, and back to the whole bounds turns it off.
    Kiln::RenderState state;
    state.SetCurrentClipRect(bounds, {100, 50, 100, 100}, false);
    state.SetCurrentClipRect(bounds, {150, 0, 200, 120}, true);
    EXPECT_EQ(state.Key().clipRect, (Kiln::RectT<int>{150, 50, 50, 70}));
    state.SetCurrentClipRect(bounds, bounds, false);
    EXPECT_FALSE(state.Key().clipEnabled);
    // Without an active clip, intersecting uses the bounds.
    state.SetCurrentClipRect(bounds, {-20, 0, 60, 60}, true);
    EXPECT_EQ(state.Key().clipRect, (Kiln::RectT<int>{0, 0, 40, 60}));
}

}  // namespace
