// A web view's local page drawn by the engine on the GL back end with the bundle's font over
// a dark frame, read back and kept as a PNG for people to look at (the path is printed):
// ./Kiln_tests --gtest_filter='WebViewDrawerGlTest.*'
#include "KilnGlFixture.h"

#include "Kiln/KilnWebViewDrawer.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_png.h"
#include "kgfx/kgfx_test.h"
#include "s3eDevice.h"
#include "s3eKeyboard.h"
#include "s3eWebView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kWebShotWidth = 360;
constexpr int kWebShotHeight = 280;
constexpr CIwColour kWebShotBackdrop{20, 30, 60, 255};

std::vector<std::string> g_glWebEvents;
int32 onGlWebEvent(s3eWebView*, void* data, void*)
{
    g_glWebEvents.push_back(static_cast<const char*>(data));
    return 0;
}

class WebViewDrawerGlTest : public GlFixture {
protected:
    void SetUp() override
    {
        bringUpGl(kWebShotWidth, kWebShotHeight);
        if (IsSkipped() || HasFatalFailure())
            return;
        // Events are queued only while the application runs, as after start-up.
        savedRunning = g_s3eDeviceGlobals.running;
        g_s3eDeviceGlobals.running = 1;
        Kiln::WebViewDrawer::Start(this);
    }
    void TearDown() override
    {
        // The font's glyph pages go before the back end does.
        Kiln::WebViewDrawer::Stop(this);
        g_s3eDeviceGlobals.running = savedRunning;
        GlFixture::TearDown();
    }

    int32 savedRunning = 0;
};

TEST_F(WebViewDrawerGlTest, ABundlePageIsDrawnAsTextWithItsLinksInColour)
{
    std::ofstream(home / "news.html") << "<h1>Dock news</h1><p>The shipyard opens a second slipway: larger hulls "
                                         "and longer engines now fit on the board.</p><ul>"
                                         "<li><a href='s3e://shop/slipway'>Open the shop</a></li>"
                                         "<li><a href='rules.html'>Read the rules</a></li></ul>";
    const int vx = 24, vy = 20, vw = 312, vh = 240;
    s3eWebView* view = s3eWebViewCreate(S3E_FALSE);
    ASSERT_NE(view, nullptr);
    s3eWebViewRegister(S3E_WEBVIEW_FROM_JS, onGlWebEvent, nullptr, view);
    ASSERT_EQ(s3eWebViewShow(view, vx, vy, vw, vh, 0), S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eWebViewNavigate(view, "ram://news.html"), S3E_RESULT_SUCCESS);
    s3eCallbacksDispatch();

    renderer->Begin(nullptr, kWebShotBackdrop);
    Kiln::WebViewDrawer::Draw(renderer.Get());
    renderer->End();
    kgfx::frame();
    kgfx::test::Image shot;
    ASSERT_TRUE(kgfx::test::backBuffer(shot));
    ASSERT_EQ(shot.width, uint32_t(kWebShotWidth));

    const std::string path = (outputFolder() / "webview.png").string();
    ASSERT_TRUE(kgfx::test::writePng(path, shot)) << path;
    std::cout << "web view screenshot: " << path << std::endl;
    RecordProperty("screenshot", path);

    // Outside the view the frame stays as it was; inside, a white page with dark letters
    // and blue ones.
    int outside = 0, white = 0, dark = 0, blue = 0;
    int blueX0 = kWebShotWidth, blueY0 = kWebShotHeight;
    for (int y = 0; y < kWebShotHeight; ++y) {
        for (int x = 0; x < kWebShotWidth; ++x) {
            const uint32_t p = shot.pixel(uint32_t(x), uint32_t(y));
            const int r = int(p >> 24 & 0xff), g = int(p >> 16 & 0xff), b = int(p >> 8 & 0xff);
            if (x < vx || y < vy || x >= vx + vw || y >= vy + vh) {
                const CIwColour c = kWebShotBackdrop;
                outside += std::abs(r - c.r) > 2 || std::abs(g - c.g) > 2 || std::abs(b - c.b) > 2;
                continue;
            }
            white += r > 250 && g > 250 && b > 250;
            dark += r < 90 && g < 90 && b < 90;
            if (b > 150 && r < 100 && g < 130) {
                ++blue;
                blueX0 = std::min(blueX0, x), blueY0 = std::min(blueY0, y);
            }
        }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(white, vw * vh / 2);
    EXPECT_GT(dark, 400);
    EXPECT_GT(blue, 200);
    EXPECT_GT(blueY0, vy + vh / 3) << "the links come after the text";

    // The top blue line is the first link: a tap on it follows it.
    EXPECT_TRUE(s3eWebViewTap(blueX0 + 10, blueY0 + 6));
    s3eCallbacksDispatch();
    EXPECT_EQ(g_glWebEvents, std::vector<std::string>{"s3e://shop/slipway"});
}

// The rule book as the game shows it, in a transparent view over a dark scene, scrolled to
// its end by the End key: the "Scoring" heading, its list and the last line.
TEST_F(WebViewDrawerGlTest, TheRuleBookScrolledToItsEnd)
{
    std::ifstream in(SKELDON_RULE_BOOK, std::ios::binary);
    ASSERT_TRUE(in) << SKELDON_RULE_BOOK;
    std::ofstream(home / "rules.html") << std::string((std::istreambuf_iterator<char>(in)),
                                                      std::istreambuf_iterator<char>());
    s3eWebView* view = s3eWebViewCreate(S3E_TRUE);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(s3eWebViewShow(view, 10, 10, kWebShotWidth - 20, kWebShotHeight - 20, 0), S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eWebViewNavigate(view, "ram://rules.html"), S3E_RESULT_SUCCESS);
    s3eCallbacksDispatch();
    kgfx::test::Image shot;
    for (int frame = 0; frame < 2; ++frame) {
        renderer->Begin(nullptr, kWebShotBackdrop);
        Kiln::WebViewDrawer::Draw(renderer.Get());
        renderer->End();
        kgfx::frame();
        // The first frame tells the page's height; then the key takes it to the end.
        for (int32 pressed : {1, 0}) {
            s3eKeyboardEvent e{s3eKeyEnd, pressed};
            s3eCallbacksEnqueue(S3E_DEVICE_ID_KEYBOARD, S3E_KEYBOARD_KEY_EVENT, &e, sizeof e, nullptr, S3E_FALSE,
                                nullptr, nullptr);
        }
        s3eCallbacksDispatch();
    }
    ASSERT_TRUE(kgfx::test::backBuffer(shot));
    const std::string path = (outputFolder() / "webview_rules_end.png").string();
    ASSERT_TRUE(kgfx::test::writePng(path, shot)) << path;
    std::cout << "web view screenshot: " << path << std::endl;
    const s3eWebViewDrawPage* shown = nullptr;
    ASSERT_TRUE(s3eWebViewGetShownPage_internal(view, nullptr, &shown));
    EXPECT_GT(shown->m_ScrollY, 0);
}

}  // namespace
