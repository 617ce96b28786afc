// The engine's drawing of the web views' local pages on the recording back end: the text
// inside the view, the links under it where taps find them, a long page that keeps its links
// in view, views that draw nothing, and the game object drawing the pages over its scenes.
#include "KilnTextTestSupport.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnBaseScene.h"
#include "Kiln/KilnWebViewDrawer.h"

#include "s3eKeyboard.h"
#include "s3ePointer.h"
#include "s3eWebView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_webEvents;
int32 onWebEvent(s3eWebView*, void* data, void*)
{
    g_webEvents.push_back(static_cast<const char*>(data));
    return 0;
}

class WebViewDrawerTest : public texttest::TextDrawFixture {
protected:
    struct Box {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        void add(const Quad& q)
        {
            x0 = std::min(x0, q.x), y0 = std::min(y0, q.y);
            x1 = std::max(x1, q.x + q.w), y1 = std::max(y1, q.y + q.h);
        }
        bool inside(float x, float y, float w, float h) const
        {
            return x0 >= x && y0 >= y && x1 <= x + w && y1 <= y + h;
        }
        float cx() const { return (x0 + x1) / 2; }
        float cy() const { return (y0 + y1) / 2; }
    };

    static bool hasColour(const Quad& q, CIwColour c)
    {
        return std::fabs(q.r - c.r / 255.0f) < 0.01f && std::fabs(q.g - c.g / 255.0f) < 0.01f &&
               std::fabs(q.b - c.b / 255.0f) < 0.01f;
    }

    // Glyph quads of one colour, split into groups where the next quad starts more than half
    // the text's size below the group's top (one group per line, or per one-line link).
    static std::vector<Box> rowsOf(const std::vector<Quad>& quads, CIwColour colour)
    {
        const float lineGap = 0.5f * float(Kiln::WebViewDrawer::FontSizeFor(240));
        std::vector<Box> rows;
        for (const Quad& q : quads) {
            if (!hasColour(q, colour) || q.w <= 0 || q.h <= 0)
                continue;
            if (rows.empty() || q.y > rows.back().y0 + lineGap)
                rows.emplace_back();
            rows.back().add(q);
        }
        return rows;
    }

    void SetUp() override
    {
        TextDrawFixture::SetUp();
        if (HasFatalFailure())
            return;
        // As the program does after its configuration: paths keep their case from here on.
        s3eFileReadConfig();
        // Events are queued only while the application runs, as after start-up.
        savedRunning = g_s3eDeviceGlobals.running;
        g_s3eDeviceGlobals.running = 1;
        std::filesystem::create_directories(home / "fonts");
        std::filesystem::copy_file(KFONT_ROBOTO_MEDIUM, home / Kiln::WebViewDrawer::kFontPath);
        g_webEvents.clear();
        Kiln::WebViewDrawer::Start(this);
    }
    void TearDown() override
    {
        Kiln::WebViewDrawer::Stop(this);
        g_s3eDeviceGlobals.running = savedRunning;
        TextDrawFixture::TearDown();
    }

    void put(const char* name, const std::string& markup) { std::ofstream(home / name, std::ios::binary) << markup; }

    s3eWebView* open(const char* name, const std::string& markup, int x, int y, int w, int h, bool transparent = false)
    {
        put(name, markup);
        s3eWebView* view = s3eWebViewCreate(transparent ? S3E_TRUE : S3E_FALSE);
        EXPECT_NE(view, nullptr);
        s3eWebViewRegister(S3E_WEBVIEW_FROM_JS, onWebEvent, nullptr, view);
        s3eWebViewRegister(S3E_WEBVIEW_FINISHED_LOADING, onWebEvent, nullptr, view);
        EXPECT_EQ(s3eWebViewShow(view, x, y, w, h, 0), S3E_RESULT_SUCCESS);
        EXPECT_EQ(s3eWebViewNavigate(view, (std::string("ram://") + name).c_str()), S3E_RESULT_SUCCESS);
        s3eCallbacksDispatch();
        g_webEvents.clear();
        return view;
    }

    // One frame with the web views drawn as the game object draws them.
    std::vector<Quad> drawViews()
    {
        renderer->Begin(nullptr);
        Kiln::WebViewDrawer::Draw(renderer.Get());
        renderer->End();
        kgfx::frame();
        const auto& frames = kgfx::test::frames();
        lastDraws = frames.empty() || frames.back().views.empty() ? std::vector<kgfx::test::RecordedDraw>()
                                                                  : frames.back().views.front().draws;
        return QuadsOf(lastDraws);
    }

    // A release of the first button there, through the platform's pointer events.
    std::vector<std::string> tap(float x, float y)
    {
        s3ePointerEvent e{0, 0, int32(x), int32(y), 0};
        s3eCallbacksEnqueue(S3E_DEVICE_ID_POINTER, S3E_POINTER_BUTTON_EVENT, &e, sizeof e, nullptr, S3E_FALSE, nullptr,
                            nullptr);
        s3eCallbacksDispatch();
        std::vector<std::string> seen = g_webEvents;
        g_webEvents.clear();
        return seen;
    }

    std::string fileAddress(const char* name) const { return "file://" + home.string() + "/" + name; }

    // Input as the platform's pump queues it.
    static void pointer(int32 button, bool pressed, float x, float y)
    {
        s3ePointerEvent e{button, pressed ? 1 : 0, int32(x), int32(y), 0};
        s3eCallbacksEnqueue(S3E_DEVICE_ID_POINTER, S3E_POINTER_BUTTON_EVENT, &e, sizeof e, nullptr, S3E_FALSE, nullptr,
                            nullptr);
        s3eCallbacksDispatch();
    }
    static void motion(float x, float y)
    {
        s3ePointerMotionEvent e{int32(x), int32(y), 0};
        s3eCallbacksEnqueue(S3E_DEVICE_ID_POINTER, S3E_POINTER_MOTION_EVENT, &e, sizeof e, nullptr, S3E_FALSE, nullptr,
                            nullptr);
        s3eCallbacksDispatch();
    }
    static void key(int32 which)
    {
        for (int32 pressed : {1, 0}) {
            s3eKeyboardEvent e{which, pressed};
            s3eCallbacksEnqueue(S3E_DEVICE_ID_KEYBOARD, S3E_KEYBOARD_KEY_EVENT, &e, sizeof e, nullptr, S3E_FALSE,
                                nullptr, nullptr);
        }
        s3eCallbacksDispatch();
    }
    static int32 scrolled(s3eWebView* view)
    {
        const s3eWebViewDrawPage* shown = nullptr;
        return s3eWebViewGetShownPage_internal(view, nullptr, &shown) ? shown->m_ScrollY : -1;
    }

    std::vector<kgfx::test::RecordedDraw> lastDraws;
    int32 savedRunning = 0;
};

const char kHangarPage[] =
    "<title>Hangar</title><p>Tiles join at their connectors: "
    "<a href='s3e://shop/buy?tiles=3'>buy</a> more or see the "
    "<a href='next.html'>next page</a>.</p>";

TEST_F(WebViewDrawerTest, APageShowsItsTextInsideTheViewAndItsLinksBelowWhereTapsFollowThem)
{
    const int vx = 16, vy = 6, vw = 288, vh = 188;
    put("next.html", "<p>The second page</p>");
    s3eWebView* view = open("hangar.html", kHangarPage, vx, vy, vw, vh);
    const std::vector<Quad> quads = drawViews();
    ASSERT_FALSE(quads.empty());

    // An opaque white page over the whole view, first.
    const Quad& page = quads.front();
    EXPECT_TRUE(hasColour(page, Kiln::WebViewDrawer::kPageColour));
    EXPECT_EQ(std::vector<float>({page.x, page.y, page.w, page.h}), std::vector<float>({16, 6, 288, 188}));

    // The text, with the links' own words in it, wrapped to the view's width.
    const std::vector<Box> text = rowsOf(quads, Kiln::WebViewDrawer::kTextColour);
    ASSERT_GE(text.size(), 2u) << "a wrapped sentence";
    for (const Box& row : text)
        EXPECT_TRUE(row.inside(vx, vy, vw, vh)) << row.x0 << ", " << row.y0 << " to " << row.x1 << ", " << row.y1;
    EXPECT_GT(text[0].x1, vx + vw / 2.0f) << "the sentence fills a line before it wraps";

    // The two links below all of it, each in the link colour on a line of its own.
    const std::vector<Box> links = rowsOf(quads, Kiln::WebViewDrawer::kLinkColour);
    ASSERT_EQ(links.size(), 2u);
    for (const Box& link : links) {
        EXPECT_TRUE(link.inside(vx, vy, vw, vh));
        EXPECT_GT(link.y0, text.back().y1);
    }
    EXPECT_GT(links[1].y0, links[0].y1);

    // Taps follow the link drawn there, anywhere on its letters; not the text, nor beside
    // a link.
    EXPECT_EQ(tap(links[0].cx(), links[0].cy()), std::vector<std::string>{"s3e://shop/buy?tiles=3"});
    const Box& buy = links[0];
    for (const auto& corner : {std::pair{buy.x0 + 1, buy.y0 + 1}, std::pair{buy.x1 - 1, buy.y1 - 1}})
        EXPECT_EQ(tap(corner.first, corner.second).size(), 1u) << corner.first << ", " << corner.second;
    EXPECT_TRUE(tap(text[0].cx(), text[0].cy()).empty());
    EXPECT_TRUE(tap(links[0].x1 + 8, links[0].cy()).empty());
    EXPECT_TRUE(tap(links[1].x1 + 8, links[1].cy()).empty());
    EXPECT_EQ(tap(links[1].cx(), links[1].cy()), std::vector<std::string>{fileAddress("next.html")});
    const s3eWebViewDrawPage* shown = nullptr;
    ASSERT_TRUE(s3eWebViewGetShownPage_internal(view, nullptr, &shown));
    EXPECT_STREQ(shown->m_Text, "The second page");

    // The next frame draws the new page, without links.
    const std::vector<Quad> next = drawViews();
    EXPECT_TRUE(rowsOf(next, Kiln::WebViewDrawer::kLinkColour).empty());
    EXPECT_EQ(rowsOf(next, Kiln::WebViewDrawer::kTextColour).size(), 1u);
}

TEST_F(WebViewDrawerTest, ALongPageKeepsItsLinksInTheViewOverItsCutText)
{
    std::string markup;
    for (int i = 0; i < 400; ++i)
        markup += "<p>Paragraph " + std::to_string(i) + " about hulls, engines and crew quarters.</p>";
    markup += "<a href='s3e://first'>First</a><a href='s3e://second'>Second</a>";
    const int vx = 40, vy = 20, vw = 200, vh = 150;
    open("long.html", markup, vx, vy, vw, vh, true);
    const std::vector<Quad> quads = drawViews();

    EXPECT_TRUE(std::none_of(quads.begin(), quads.end(), [](const Quad& q) {
        return hasColour(q, Kiln::WebViewDrawer::kPageColour);
    })) << "a transparent view has no page behind its text";
    // Its letters are light, for the dark scenes under it.
    const std::vector<Box> links = rowsOf(quads, Kiln::WebViewDrawer::kLinkOnSceneColour);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_TRUE(links[1].inside(vx, vy, vw, vh)) << links[1].y1;
    // The text is laid out only as far as it can show, and cut off above the links.
    const size_t textQuads = size_t(std::count_if(quads.begin(), quads.end(), [](const Quad& q) {
        return hasColour(q, Kiln::WebViewDrawer::kTextOnSceneColour);
    }));
    EXPECT_GT(textQuads, 20u);
    EXPECT_LT(textQuads, 1000u);
    bool textDrawn = false;
    for (const auto& d : lastDraws) {
        const std::vector<Quad> own = QuadsOf({d});
        if (own.empty() || !hasColour(own.front(), Kiln::WebViewDrawer::kTextOnSceneColour))
            continue;
        textDrawn = true;
        ASSERT_TRUE(d.scissored);
        EXPECT_LE(d.scissorY + d.scissorHeight, links[0].y0);
        EXPECT_GE(d.scissorY, vy);
    }
    EXPECT_TRUE(textDrawn);
    EXPECT_EQ(tap(links[1].cx(), links[1].cy()), std::vector<std::string>{"s3e://second"});
}

// The rule book in a view smaller than its text: headings stand out, list items are indented
// behind their bullets, and the wheel, a drag and the keys scroll it to its last line.
TEST_F(WebViewDrawerTest, TheRuleBookShowsItsHeadingsAndListAndScrollsToItsLastLine)
{
    std::ifstream in(SKELDON_RULE_BOOK, std::ios::binary);
    ASSERT_TRUE(in) << SKELDON_RULE_BOOK;
    const std::string book((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int vx = 10, vy = 10, vw = 480, vh = 400;
    s3eWebView* view = open("rules.html", book, vx, vy, vw, vh);
    const s3eWebViewDrawPage* shown = nullptr;
    ASSERT_TRUE(s3eWebViewGetShownPage_internal(view, nullptr, &shown));
    ASSERT_GT(shown->m_BlockCount, 0);
    const s3eWebViewBlock& last = shown->m_Blocks[shown->m_BlockCount - 1];
    EXPECT_STREQ(last.m_Text, "The player with the most credits wins.");

    // The top: the title heading, larger than the body's lines, in its own colour.
    std::vector<Quad> quads = drawViews();
    std::vector<Box> headings = rowsOf(quads, Kiln::WebViewDrawer::kHeadingColour);
    std::vector<Box> body = rowsOf(quads, Kiln::WebViewDrawer::kTextColour);
    ASSERT_FALSE(headings.empty());
    ASSERT_FALSE(body.empty());
    EXPECT_LT(headings.front().y0, body.front().y0) << "the title comes first";
    // Its first capital ("S") against the first paragraph's ("B").
    const auto firstOf = [&](CIwColour colour) {
        return *std::find_if(quads.begin(), quads.end(),
                             [&](const Quad& q) { return hasColour(q, colour) && q.h > 0; });
    };
    EXPECT_GT(firstOf(Kiln::WebViewDrawer::kHeadingColour).h, 1.3f * firstOf(Kiln::WebViewDrawer::kTextColour).h);
    EXPECT_EQ(scrolled(view), 0);
    const float bodyLeft = body.front().x0;

    // The wheel moves it down and up again; a drag moves it, and is no tap.
    pointer(S3E_POINTER_BUTTON_MOUSEWHEELDOWN, true, vx + 100, vy + 100);
    pointer(S3E_POINTER_BUTTON_MOUSEWHEELDOWN, false, vx + 100, vy + 100);
    drawViews();
    const int32 notch = scrolled(view);
    EXPECT_GT(notch, 0);
    pointer(S3E_POINTER_BUTTON_MOUSEWHEELUP, true, vx + 100, vy + 100);
    drawViews();
    EXPECT_EQ(scrolled(view), 0);
    pointer(0, true, vx + 100, vy + 150);
    motion(vx + 100, vy + 90);
    motion(vx + 100, vy + 50);
    pointer(0, false, vx + 100, vy + 50);
    drawViews();
    EXPECT_EQ(scrolled(view), 100);
    EXPECT_TRUE(g_webEvents.empty());

    // The keys: a line down, home, then the end.
    key(s3eKeyDown);
    EXPECT_GT(scrolled(view), 100);
    key(s3eKeyHome);
    EXPECT_EQ(scrolled(view), 0);
    key(s3eKeyPageDown);
    EXPECT_GT(scrolled(view), vh / 2);
    key(s3eKeyEnd);
    quads = drawViews();
    const int32 end = scrolled(view);
    EXPECT_GT(end, 0);
    key(s3eKeyDown);
    EXPECT_EQ(scrolled(view), end) << "nothing lies past the end";

    // At the end: the "Scoring" heading, its list indented behind bullets, and the last line
    // whole at the bottom of the view.
    headings = rowsOf(quads, Kiln::WebViewDrawer::kHeadingColour);
    body = rowsOf(quads, Kiln::WebViewDrawer::kTextColour);
    ASSERT_FALSE(headings.empty());
    ASSERT_FALSE(body.empty());
    EXPECT_TRUE(headings.back().inside(vx, vy, vw, vh));
    // (A full stop's quad starts low enough to make a row of its own: the last wide row.)
    const Box& lastRow = *std::find_if(body.rbegin(), body.rend(), [](const Box& row) { return row.x1 - row.x0 > 40; });
    EXPECT_TRUE(lastRow.inside(vx, vy, vw, vh)) << lastRow.y0 << " to " << lastRow.y1;
    EXPECT_GT(lastRow.y1, vy + vh - 2 * Kiln::WebViewDrawer::FontSizeFor(240)) << "the view ends at the text's end";
    EXPECT_NEAR(lastRow.x0, bodyLeft, 1.0f) << "the last paragraph is not indented";
    const size_t items = size_t(std::count_if(body.begin(), body.end(), [&](const Box& row) {
        return row.y0 > headings.back().y1 && row.x0 > bodyLeft + 10;
    }));
    EXPECT_GE(items, 4u) << "the four items, indented";
}

TEST_F(WebViewDrawerTest, HiddenAndDestroyedViewsDrawNothingAndTakeNoTaps)
{
    struct Case {
        const char* what;
        s3eResult (*gone)(s3eWebView*);
    } cases[] = {{"hidden", s3eWebViewHide}, {"destroyed", s3eWebViewDestroy}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s3eWebView* view = open("p.html", "<p>Hello</p><a href='s3e://x'>Go</a>", 10, 10, 300, 180);
        const std::vector<Box> links = rowsOf(drawViews(), Kiln::WebViewDrawer::kLinkColour);
        ASSERT_EQ(links.size(), 1u);
        ASSERT_EQ(c.gone(view), S3E_RESULT_SUCCESS);
        EXPECT_TRUE(drawViews().empty());
        EXPECT_TRUE(tap(links[0].cx(), links[0].cy()).empty());
    }
}

// The pages' state is made only in frames that show one; either way the scenes get theirs
// back, and a page shown again after frames without one draws as it did.
TEST_F(WebViewDrawerTest, FramesWithAndWithoutPagesLeaveTheScenesStateAndDrawAlike)
{
    const auto drawKeepingState = [&](const char* what) {
        SCOPED_TRACE(what);
        renderer->Begin(nullptr);
        renderer->currentState.SetSortKey(7);
        const uint64_t before = renderer->currentState.KeyVersion();
        Kiln::WebViewDrawer::Draw(renderer.Get());
        EXPECT_EQ(renderer->currentState.KeyVersion(), before);
        EXPECT_EQ(renderer->currentState.Key().sortKey, 7);
        renderer->End();
        kgfx::frame();
        const auto& frames = kgfx::test::frames();
        return frames.empty() || frames.back().views.empty() ? std::vector<Quad>()
                                                             : QuadsOf(frames.back().views.front().draws);
    };
    EXPECT_TRUE(drawKeepingState("no view").empty());
    s3eWebView* view = open("p.html", "<p>Hello</p><a href='s3e://x'>Go</a>", 10, 10, 300, 180);
    const std::vector<Quad> shown = drawViews();
    ASSERT_FALSE(rowsOf(shown, Kiln::WebViewDrawer::kLinkColour).empty());
    EXPECT_EQ(drawKeepingState("a page").size(), shown.size());
    ASSERT_EQ(s3eWebViewHide(view), S3E_RESULT_SUCCESS);
    EXPECT_TRUE(drawKeepingState("hidden").empty());
    EXPECT_TRUE(drawKeepingState("hidden again").empty());
    ASSERT_EQ(s3eWebViewShow(view, 10, 10, 300, 180, 0), S3E_RESULT_SUCCESS);
    const std::vector<Quad> again = drawViews();
    ASSERT_EQ(again.size(), shown.size());
    for (size_t i = 0; i < again.size(); ++i) {
        const Quad& a = again[i];
        const Quad& b = shown[i];
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h && a.r == b.r && a.g == b.g && a.b == b.b &&
                    a.a == b.a)
            << "quad " << i;
    }
}

// A scene that covers the screen with one grey quad.
class CoverScene : public Kiln::BaseScene {
public:
    void draw(DrawParams p) override
    {
        Kiln::RenderState& state = p.renderer->currentState;
        float proj[16];
        kgfx::mtxOrtho(proj, 0, 320, 200, 0, -1, 1, 0, kgfx::getCaps()->homogeneousDepth);
        state.SetProjViewTransform(proj);
        state.SetTexture(nullptr);
        state.SetColor(CIwColour{90, 90, 90, 255}, true);
        const CIwFVec3 corners[4] = {{0, 0, 0}, {320, 0, 0}, {320, 200, 0}, {0, 200, 0}};
        p.renderer->DrawQuad(corners, Kiln::Renderer::rectUVs, nullptr, false);
    }
};

class PageGame : public Kiln::BaseGame {
public:
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
};

TEST_F(WebViewDrawerTest, TheGameObjectStartsTheViewsAndDrawsThemOverItsScenes)
{
    Kiln::WebViewDrawer::Stop(this);
    {
        Ptr<PageGame> game = new PageGame;
        game->SetRenderer(renderer.Get());
        game->init();
        game->AddScene(new CoverScene);
        open("p.html", "<p>Over the game</p>", 20, 20, 200, 100);
        game->draw(false);
        kgfx::frame();
        const auto& draws = kgfx::test::frames().back().views.front().draws;
        ASSERT_GE(draws.size(), 2u);
        const std::vector<Quad> first = QuadsOf({draws.front()});
        ASSERT_FALSE(first.empty());
        EXPECT_NEAR(first.front().r, 90 / 255.0f, 0.01f) << "the scene first";
        // Every page draw sorts after the scene's.
        for (size_t i = 1; i < draws.size(); ++i)
            EXPECT_GT(draws[i].depth, draws.front().depth);
        EXPECT_TRUE(hasColour(QuadsOf({draws[1]}).front(), Kiln::WebViewDrawer::kPageColour));
        game->Release();
    }
    // Gone with the game object.
    EXPECT_EQ(s3eWebViewCreate(S3E_FALSE), nullptr);
}

}  // namespace
