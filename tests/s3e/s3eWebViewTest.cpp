// The web view on a system without a web engine: local pages become text with their links
// listed and tappable, web addresses go to the browser, the script bridge's pieces, the
// view's checks, and a destroyed view that never calls back.
#include "PlatformFixture.h"

#include "s3eFile.h"
#include "s3eOSExec.h"
#include "s3ePointer.h"
#include "s3eSurface.h"
#include "s3eWebView.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct WebEvents {
    std::vector<std::string> seen;  // "number text"
};

// The callbacks aren't told which event they were registered for, so five thin wrappers supply a
// number of the test's own: 0 started, 1 finished, 2 failed, 3 own scheme, 4 bridge message.
int32 onWebEvent(int32 number, void* data, void* user)
{
    static_cast<WebEvents*>(user)->seen.push_back(std::to_string(number) + " " + static_cast<const char*>(data));
    return 0;
}
int32 onStarted(s3eWebView*, void* d, void* u)
{
    return onWebEvent(0, d, u);
}
int32 onFinished(s3eWebView*, void* d, void* u)
{
    return onWebEvent(1, d, u);
}
int32 onFailed(s3eWebView*, void* d, void* u)
{
    return onWebEvent(2, d, u);
}
int32 onScheme(s3eWebView*, void* d, void* u)
{
    return onWebEvent(3, d, u);
}
int32 onBridge(s3eWebView*, void* d, void* u)
{
    return onWebEvent(4, d, u);
}

std::vector<std::string> g_webOpened;
// Keeps the tests from starting a browser. Returning 0 means the address was opened; a test below
// returns -1 to refuse it.
int recordWebOpener(const char* url)
{
    g_webOpened.push_back(url);
    return 0;
}

// Draws nothing; lays the links out one per 20-pixel row under the view's top.
std::vector<std::string> g_drawnLinks;
// The view learns where its links are from this hook, through s3eWebViewSetLinkArea. A test must
// therefore call s3eWebViewDraw after loading a page and before tapping it. Link i covers the 20
// rows from m_Y + 20 * i.
void layOutLinks(const s3eWebViewDrawPage* page, void*)
{
    g_drawnLinks.clear();
    for (int32 i = 0; i < page->m_LinkCount; ++i) {
        g_drawnLinks.push_back(page->m_Links[i]);
        s3eWebViewSetLinkArea(page->m_View, i, page->m_X, page->m_Y + 20 * i, page->m_Width, 20);
    }
}

class WebViewTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{true, true});
        bundle = home / "bundle";
        std::filesystem::create_directories(bundle / "help");
        s3eFileSetDrivePrefix("rom://", bundle.c_str());
        g_webOpened.clear();
        s3eOSExecSetOpener_internal(recordWebOpener);
        s3eWebViewSetDrawHook(layOutLinks, nullptr);
        ASSERT_EQ(s3eWebViewInit(), S3E_RESULT_SUCCESS);
        view = s3eWebViewCreate(S3E_FALSE);
        ASSERT_NE(view, nullptr);
        listen(view, events);
    }
    void TearDown() override
    {
        // The module goes down first, while the recording opener and the draw hook are still in
        // place, so nothing it does on the way can reach the real opener.
        s3eWebViewTerminate();
        s3eWebViewSetDrawHook(nullptr, nullptr);
        s3eOSExecSetOpener_internal(nullptr);
        PlatformFixture::TearDown();
    }
    // Takes the view and the log as parameters so that a second view can be given a log of its
    // own. The log's address is the user data that onWebEvent writes through.
    static void listen(s3eWebView* v, WebEvents& e)
    {
        ASSERT_EQ(s3eWebViewRegister(S3E_WEBVIEW_STARTED_LOADING, onStarted, &e, v), S3E_RESULT_SUCCESS);
        ASSERT_EQ(s3eWebViewRegister(S3E_WEBVIEW_FINISHED_LOADING, onFinished, &e, v), S3E_RESULT_SUCCESS);
        ASSERT_EQ(s3eWebViewRegister(S3E_WEBVIEW_FAILED_LOADING, onFailed, &e, v), S3E_RESULT_SUCCESS);
        ASSERT_EQ(s3eWebViewRegister(S3E_WEBVIEW_FROM_JS, onScheme, &e, v), S3E_RESULT_SUCCESS);
        ASSERT_EQ(s3eWebViewRegister(S3E_WEBVIEW_FROM_BRIDGE, onBridge, &e, v), S3E_RESULT_SUCCESS);
    }
    void put(const std::filesystem::path& path, const std::string& text)
    {
        // Binary mode keeps the page's bytes and line ends as written.
        std::ofstream(path, std::ios::binary) << text;
    }
    // Events wait in the callback queue until dispatched, so this runs the queue first. It then
    // empties the log, which leaves the next call with just the events that came later.
    std::vector<std::string> take()
    {
        s3eCallbacksDispatch();
        std::vector<std::string> e = events.seen;
        events.seen.clear();
        return e;
    }

    std::filesystem::path bundle;
    s3eWebView* view = nullptr;
    WebEvents events;
};

const char kHelpPage[] = R"(<html><head><title>Help &amp; rules</title>
<style>body { color: red }</style>
<script>window.webkit.messageHandlers.s3ebridge.postMessage("!5!ready!2!\u00e9t");
window.webkit.messageHandlers.other.postMessage("!3!not");</script></head>
<body><h1>Building   your ship</h1><p>Tiles join at <b>connectors</b>.<br>Keep it &lt;tidy&gt;.</p>
<!-- <a href="hidden.html">hidden</a> -->
<ul><li><a href="other.html">Next page</a></li><li><a href='s3e://shop/item?id=7'>Buy</a></li>
<li><a href="https://example.com/rules">Online rules</a></li><li><a href="../../../etc/passwd">Out</a></li>
<li><a href="#top">Top</a></li></ul></body></html>)";

TEST_F(WebViewTest, ALocalPageIsShownAsTextWithItsLinksAndItsBridgeMessages)
{
    put(bundle / "help" / "index.html", kHelpPage);
    put(bundle / "help" / "other.html", "<p>Second</p>");
    ASSERT_EQ(s3eWebViewShow(view, 10, 20, 300, 400, 0), S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eWebViewNavigate(view, "rom://help/index.html"), S3E_RESULT_SUCCESS);
    const std::string file = "file://" + bundle.string() + "/help/index.html";
    EXPECT_EQ(take(), (std::vector<std::string>{"0 " + file, "1 " + file, "4 ready", "4 \xC3\xA9t"}));

    const char* address = nullptr;
    const s3eWebViewDrawPage* page = nullptr;
    ASSERT_TRUE(s3eWebViewGetShownPage_internal(view, &address, &page));
    EXPECT_STREQ(address, "rom://help/index.html");
    EXPECT_STREQ(page->m_Title, "Help & rules");
    EXPECT_STREQ(page->m_Text,
                 "Building your ship\nTiles join at connectors.\nKeep it <tidy>.\n"
                 "Next page\nBuy\nOnline rules\nOut\nTop");
    s3eWebViewDraw();
    EXPECT_EQ(g_drawnLinks, (std::vector<std::string>{"Next page", "Buy", "Online rules", "Out", "Top"}));

    // Links by row: the program's own scheme is told and the page stays; a web address
    // goes to the browser; one leading out of the bundle, or to the same page, does nothing.
    EXPECT_TRUE(s3eWebViewTap(50, 20 + 25));
    // The tap was 25 below the view's top, in the second row (20 to 39), which is "Buy". The taps
    // at 45, 65 and 85 hit the third, fourth and fifth rows in the same way.
    EXPECT_EQ(take(), (std::vector<std::string>{"3 s3e://shop/item?id=7"}));
    EXPECT_TRUE(s3eWebViewTap(50, 20 + 45));
    EXPECT_EQ(g_webOpened, (std::vector<std::string>{"https://example.com/rules"}));
    EXPECT_EQ(take(), (std::vector<std::string>{"0 https://example.com/rules", "1 https://example.com/rules"}));
    // The web address has been reported as loaded, so the help page is loaded again, its events
    // are dropped, and a new draw lays out its links for the next taps.
    s3eWebViewNavigate(view, "rom://help/index.html");
    take();
    s3eWebViewDraw();
    EXPECT_TRUE(s3eWebViewTap(50, 20 + 65));
    EXPECT_TRUE(s3eWebViewTap(50, 20 + 85));
    // Both taps returned true because they hit a link, yet neither link causes an event.
    EXPECT_TRUE(take().empty());
    // The fifth row ends at 100, so 150 is inside the view but on no link, and the tap is left to
    // others.
    EXPECT_FALSE(s3eWebViewTap(50, 20 + 150)) << "text, not a link";
    EXPECT_FALSE(s3eWebViewTap(5, 25)) << "outside the view";

    // A relative link loads the next page of the bundle in the view, through the pointer.
    s3ePointerEvent tap{0, 0, 50, 25, 0};  // a release of the first button
    s3eCallbacksEnqueue(S3E_DEVICE_ID_POINTER, S3E_POINTER_BUTTON_EVENT, &tap, sizeof tap, nullptr, S3E_FALSE, nullptr,
                        nullptr);
    // The release at y 25 is 5 below the view's top, in the first row, "Next page". The one take()
    // below has to deliver the tap and the load events that it causes.
    const std::string other = "file://" + bundle.string() + "/help/other.html";
    EXPECT_EQ(take(), (std::vector<std::string>{"0 " + other, "1 " + other}));
    // Asked for again because the view now shows another page.
    ASSERT_TRUE(s3eWebViewGetShownPage_internal(view, &address, &page));
    EXPECT_STREQ(page->m_Text, "Second");
}

// The text's blocks: headings with their level, list items with their depth and number,
// paragraphs between; an item outside a list is a bullet. A paragraph that is only a link is
// left to the link list, one with words around its link is not.
TEST_F(WebViewTest, APageIsShownInItsHeadingsParagraphsAndListItems)
{
    put(bundle / "blocks.html",
        "<h2>Scoring</h2><p>Counted:</p><ol><li>place</li><li>looks<ul><li>connectors</li></ul></li>"
        "<li>cargo</li></ol><h3>Lost <b>tiles</b></h3>cost credits<li>stray</li><h7>no heading</h7>"
        "<ul><li>after</li></ul><p> <a href=\"rules.html\">Rules</a> </p><p>See <a href=\"more.html\">more</a></p>"
        "<p><a href=\"open.html\">never closed</p>");
    ASSERT_EQ(s3eWebViewShow(view, 0, 0, 300, 400, 0), S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eWebViewNavigate(view, "rom://blocks.html"), S3E_RESULT_SUCCESS);
    const s3eWebViewDrawPage* page = nullptr;
    ASSERT_TRUE(s3eWebViewGetShownPage_internal(view, nullptr, &page));
    // The level is the heading's number or the depth of the list, and 0 for a paragraph. The
    // number is the place in a numbered list, and 0 for a bullet.
    struct Block {
        int32 kind, level, number;
        std::string text;
    };
    // "cargo" is number 3: the numbered list counts on after the bullet list nested in "looks".
    // The h7 is no heading and becomes a paragraph. "never closed" stays a paragraph because an
    // unclosed link isn't in the link list.
    const Block expected[] = {
        {S3E_WEBVIEW_BLOCK_HEADING, 2, 0, "Scoring"},       {S3E_WEBVIEW_BLOCK_PARAGRAPH, 0, 0, "Counted:"},
        {S3E_WEBVIEW_BLOCK_LIST_ITEM, 1, 1, "place"},       {S3E_WEBVIEW_BLOCK_LIST_ITEM, 1, 2, "looks"},
        {S3E_WEBVIEW_BLOCK_LIST_ITEM, 2, 0, "connectors"},  {S3E_WEBVIEW_BLOCK_LIST_ITEM, 1, 3, "cargo"},
        {S3E_WEBVIEW_BLOCK_HEADING, 3, 0, "Lost tiles"},    {S3E_WEBVIEW_BLOCK_PARAGRAPH, 0, 0, "cost credits"},
        {S3E_WEBVIEW_BLOCK_LIST_ITEM, 1, 0, "stray"},       {S3E_WEBVIEW_BLOCK_PARAGRAPH, 0, 0, "no heading"},
        {S3E_WEBVIEW_BLOCK_LIST_ITEM, 1, 0, "after"},       {S3E_WEBVIEW_BLOCK_PARAGRAPH, 0, 0, "See more"},
        {S3E_WEBVIEW_BLOCK_PARAGRAPH, 0, 0, "never closed"}};
    // Checked with ASSERT because the loop below reads that many blocks.
    ASSERT_EQ(page->m_BlockCount, int32(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].text);
        const s3eWebViewBlock& b = page->m_Blocks[i];
        EXPECT_EQ(b.m_Kind, expected[i].kind);
        EXPECT_EQ(b.m_Level, expected[i].level);
        EXPECT_EQ(b.m_Number, expected[i].number);
        EXPECT_STREQ(b.m_Text, expected[i].text.c_str());
    }
    // The whole text has one line more than there are blocks: "Rules", the paragraph that is
    // nothing but a link, is kept here.
    EXPECT_STREQ(page->m_Text,
                 "Scoring\nCounted:\nplace\nlooks\nconnectors\ncargo\nLost tiles\ncost credits\nstray\nno "
                 "heading\nafter\nRules\nSee "
                 "more\nnever closed");
}

TEST_F(WebViewTest, AddressesAreTriedAsTheyAreWrittenOrFail)
{
    put(home / "news.html", "<p>Fresh</p>");
    struct Case {
        const char* address;
        std::vector<std::string> events;
        const char* opened;
    } cases[] = {
        {"example.com/path", {"0 http://example.com/path", "1 http://example.com/path"}, "http://example.com/path"},
        {"https://example.com/a b", {"2 URL is undefined."}, nullptr},
        {"ram://news.html",
         {"0 file://" + home.string() + "/news.html", "1 file://" + home.string() + "/news.html"},
         nullptr},
        {"ram://missing.html", {"0 file://" + home.string() + "/missing.html", "2 ram://missing.html"}, nullptr},
        {"rom://../secret.html", {"2 rom://../secret.html"}, nullptr},
        {"s3e://store", {"3 s3e://store"}, nullptr},
        {"ftp://example.com/x", {"0 ftp://example.com/x", "2 ftp://example.com/x"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        g_webOpened.clear();
        ASSERT_EQ(s3eWebViewNavigate(view, c.address), S3E_RESULT_SUCCESS);
        EXPECT_EQ(take(), c.events);
        EXPECT_EQ(g_webOpened, c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{});
    }
    // The browser refusing counts as a failed load.
    s3eOSExecSetOpener_internal([](const char*) { return -1; });
    s3eWebViewNavigate(view, "https://example.com/");
    // The start is reported before the browser is asked, so a refusal still gives both events.
    EXPECT_EQ(take(), (std::vector<std::string>{"0 https://example.com/", "2 https://example.com/"}));
}

TEST_F(WebViewTest, AViewIsCheckedPlacedAndHidden)
{
    int dummy = 0;
    // An address that doesn't belong to a view. It has to be refused by comparing the pointer,
    // since there is a single int behind it and nothing to read as a view.
    s3eWebView* stranger = reinterpret_cast<s3eWebView*>(&dummy);
    EXPECT_EQ(s3eWebViewNavigate(nullptr, "rom://a.html"), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eWebViewNavigate(view, nullptr), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eWebViewShow(stranger, 0, 0, 10, 10, 0), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eWebViewShow(view, 0, -1, 10, 10, 0), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eWebViewResize(view, 0, 0, -10, 10), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eWebViewHide(stranger), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eWebViewDestroy(stranger), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eWebViewClearCache(nullptr), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eWebViewSendJavaScript(view, nullptr), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eWebViewGetError(), S3E_ERROR_PARAM);
    EXPECT_STREQ(s3eWebViewGetErrorString(), "");
    EXPECT_TRUE(s3eWebViewAvailable());

    put(home / "p.html", "<a href=\"s3e://x\">x</a>");
    s3eWebViewNavigate(view, "ram://p.html");
    take();
    // Width 0 covers the whole surface; a hidden view neither moves nor draws nor takes taps.
    ASSERT_EQ(s3eWebViewShow(view, 5, 5, 0, 100, 0), S3E_RESULT_SUCCESS);
    const s3eWebViewDrawPage* page = nullptr;
    ASSERT_TRUE(s3eWebViewGetShownPage_internal(view, nullptr, &page));
    // A width of 0 overrides the other numbers as well: the 5, 5 position and the height of 100
    // are not used.
    EXPECT_EQ(page->m_X, 0);
    EXPECT_EQ(page->m_Width, s3eSurfaceGetWidth());
    EXPECT_EQ(page->m_Height, s3eSurfaceGetHeight());
    ASSERT_EQ(s3eWebViewHide(view), S3E_RESULT_SUCCESS);
    ASSERT_EQ(s3eWebViewResize(view, 1, 2, 3, 4), S3E_RESULT_SUCCESS);
    // Cleared by hand because the hook, which does the clearing, is not expected to run for a
    // hidden view.
    g_drawnLinks.clear();
    s3eWebViewDraw();
    EXPECT_TRUE(g_drawnLinks.empty());
    EXPECT_FALSE(s3eWebViewTap(1, 1));
    ASSERT_EQ(s3eWebViewShow(view, 1, 2, 30, 40, 0), S3E_RESULT_SUCCESS);
    ASSERT_TRUE(s3eWebViewGetShownPage_internal(view, nullptr, &page));
    EXPECT_EQ(page->m_Y, 2);
    EXPECT_EQ(page->m_Height, 40);
}

TEST_F(WebViewTest, ADestroyedViewNeverCallsBack)
{
    put(home / "p.html", "<p>x</p><script>webkit.messageHandlers.s3ebridge.postMessage('!1!a')</script>");
    s3eWebViewNavigate(view, "ram://p.html");
    // Destroyed before any dispatch, so the load events and the page's bridge message are still
    // waiting in the queue.
    ASSERT_EQ(s3eWebViewDestroy(view), S3E_RESULT_SUCCESS);
    EXPECT_TRUE(take().empty()) << "what it had queued is dropped";
    EXPECT_FALSE(s3eWebViewGetShownPage_internal(view, nullptr, nullptr));
    // It may be used again, but its old listeners hear nothing more.
    ASSERT_EQ(s3eWebViewNavigate(view, "ram://p.html"), S3E_RESULT_SUCCESS);
    EXPECT_TRUE(take().empty());

    // Another view's listeners hear only their own view.
    s3eWebView* second = s3eWebViewCreate(S3E_TRUE);
    WebEvents secondEvents;
    listen(second, secondEvents);
    ASSERT_EQ(s3eWebViewSendJavaScript(second, "window.webkit.messageHandlers.s3ebridge.postMessage(\"!2!hi\");"),
              S3E_RESULT_SUCCESS);
    // Dispatches directly instead of through take(), which would empty the first view's log and
    // hide whether its listeners had been called.
    s3eCallbacksDispatch();
    EXPECT_EQ(secondEvents.seen, (std::vector<std::string>{"4 hi"}));
    EXPECT_TRUE(events.seen.empty());
}

void collectPiece(const char* text, void* user)
{
    static_cast<std::vector<std::string>*>(user)->push_back(text);
}

TEST(WebViewPageText, BrokenMarkupStillGivesText)
{
    struct Case {
        const char* markup;
        const char* text;
        int32 links;
    } cases[] = {
        {"<p>a<b>b</b", "ab", 0},
        {"<a href=\"x.html\">open", "open", 0},  // a link never closed is not listed
        {"x &#x1F600; &#99999999; &bogus; &amp", "x \xF0\x9F\x98\x80 &#99999999; &bogus; &amp", 0},
        {"<script>never closed", "", 0},
        {"<!-- never closed <a href=y>y</a>", "", 0},
        {"<a href='../../x'>up</a> <a>no target</a>", "up no target", 2},  // listed, leading nowhere
        {"<p title=\"a>b\">quoted</p>", "quoted", 0},
    };
    for (const Case& c : cases) {
        // Starts at -1 so that a call which left the count untouched could not pass for one that
        // found 0 links.
        int32 links = -1;
        EXPECT_STREQ(s3eWebViewPageText_internal(c.markup, (uint32)std::strlen(c.markup), "rom://a/b.html", &links),
                     c.text)
            << c.markup;
        EXPECT_EQ(links, c.links) << c.markup;
    }
}

TEST(WebViewBridge, MessagesSplitIntoTheirPieces)
{
    // A message is a run of "!length!text" pieces, with spaces allowed around the length. The
    // emoji takes 4 bytes but 2 UTF-16 units, hence "!2!". A length without digits counts as 0 and
    // gives one empty piece. A length too large for 64 bits must not wrap to a small one; it ends
    // the split and keeps the pieces before it. A message is valid if it opens with "!", even when
    // no piece comes out.
    struct Case {
        const char* message;
        bool valid;
        std::vector<std::string> pieces;
    } cases[] = {
        {"!5!hello!3!abc", true, {"hello", "abc"}},
        {"!0!!2!ok", true, {"", "ok"}},
        {"!5!hello!", true, {"hello", ""}},
        {" ! 3 !abc ! 1!d", true, {"abc", "d"}},
        {"!2!\xF0\x9F\x98\x80!1!\xC3\xA9", true, {"\xF0\x9F\x98\x80", "\xC3\xA9"}},  // lengths in UTF-16 units
        {"!x!abc", true, {""}},
        {"!9!abc", true, {}},  // runs past the end: dropped
        {"!2!ab!99999999999999999999!c", true, {"ab"}},
        {"5!hello", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> pieces;
        EXPECT_EQ(s3eWebViewSplitBridgeMessage_internal(c.message, collectPiece, &pieces) != 0, c.valid) << c.message;
        EXPECT_EQ(pieces, c.pieces) << c.message;
    }
}

}  // namespace
