// The web view component, the web view area and the web view scene over the platform's web
// view layer: when native views exist, where they are shown, links of the s3e scheme opened
// in the browser as https, the offline page, and the scene's close button and close requests.
#include "../Kiln/KilnRecordingBackEnd.h"
#include "PlatformFixture.h"
#include "TEVTestGame.h"

#include "TEV/TEVBasicComponentSetter.h"
#include "TEV/TEVComponentFactory.h"
#include "TEV/TEVComponentUpdaterFactory.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVWebView.h"
#include "TEV/TEVWebViewArea.h"
#include "TEV/TEVWebViewScene.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnRenderer.h"

#include "kgfx/kgfx.h"
#include "s3eCallbacks.h"
#include "s3eFile.h"
#include "s3eOSExec.h"
#include "s3eSurface.h"
#include "s3eWebView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_webOpened;

int recordOpened(const char* url)
{
    g_webOpened.push_back(url);
    return 0;
}

int32 countFailure(s3eWebView*, void* data, void* user)
{
    static_cast<std::vector<std::string>*>(user)->push_back(static_cast<const char*>(data));
    return 0;
}

class WebViewFixture : public PlatformFixture {
protected:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    void SetUp() override
    {
        // With the display the platform counts as running and queues the views' events.
        bringUp(Options{true, true});
        const std::filesystem::path bundle = home / "bundle";
        std::filesystem::create_directories(bundle);
        s3eFileSetDrivePrefix("rom://", bundle.c_str());
        std::ofstream(bundle / "page.html") << "<p>A page</p>";
        std::ofstream(bundle / "no_connection.html") << "<p>No connection</p>";
        g_webOpened.clear();
        s3eOSExecSetOpener_internal(recordOpened);
        ASSERT_EQ(s3eWebViewInit(), S3E_RESULT_SUCCESS);
        savedWidth = g_s3eSurfaceGlobals.width;
        savedHeight = g_s3eSurfaceGlobals.height;
        g_s3eSurfaceGlobals.width = kWidth;
        g_s3eSurfaceGlobals.height = kHeight;
        game = new TEV::test::TestGame(kWidth, kHeight);
        root = new TEV::Component;
        root->SetSize(kWidth, kHeight);
    }
    void TearDown() override
    {
        root = nullptr;
        game = nullptr;
        g_s3eSurfaceGlobals.width = savedWidth;
        g_s3eSurfaceGlobals.height = savedHeight;
        s3eWebViewTerminate();
        s3eOSExecSetOpener_internal(nullptr);
        PlatformFixture::TearDown();
    }

    // The rectangle (x, y, width, height) at which the view shows a page now, or empty when
    // it shows none: what the platform hands its draw hook.
    static std::vector<int> shownRect(s3eWebView* view)
    {
        std::vector<s3eWebViewDrawPage> drawn;
        s3eWebViewSetDrawHook([](const s3eWebViewDrawPage* page,
                                 void* user) { static_cast<std::vector<s3eWebViewDrawPage>*>(user)->push_back(*page); },
                              &drawn);
        s3eWebViewDraw();
        s3eWebViewSetDrawHook(nullptr, nullptr);
        for (const s3eWebViewDrawPage& page : drawn)
            if (view && page.m_View == view)
                return {page.m_X, page.m_Y, page.m_Width, page.m_Height};
        return {};
    }
    static std::string shownAddress(s3eWebView* view)
    {
        const char* address = nullptr;
        const s3eWebViewDrawPage* page = nullptr;
        return view && s3eWebViewGetShownPage_internal(view, &address, &page) && address ? address : "";
    }
    // The engine's pixel rectangles may lose a pixel to rounding on either edge.
    static ::testing::AssertionResult near(const std::vector<int>& got, const std::vector<int>& want)
    {
        if (got.size() != want.size())
            return ::testing::AssertionFailure() << "shown: " << got.size() << " values";
        for (size_t i = 0; i < got.size(); ++i)
            if (got[i] < want[i] - 1 || got[i] > want[i] + 1)
                return ::testing::AssertionFailure()
                       << "value " << i << " is " << got[i] << ", not " << want[i] << " (within 1)";
        return ::testing::AssertionSuccess();
    }
    void frame(float ms = 16)
    {
        s3eCallbacksDispatch();
        TEV::test::RunFrame(root.Get(), ms);
    }

    Ptr<TEV::test::TestGame> game;
    Ptr<TEV::Component> root;
    int savedWidth = 0;
    int savedHeight = 0;
};

TEST_F(WebViewFixture, AComponentWithoutAnAddressNeverMakesANativeView)
{
    TEV::ComponentFactory factory;
    Ptr<TEV::Component> made = factory.CreateComponent("TEVWebView");
    ASSERT_NE(made, nullptr);
    auto* web = dynamic_cast<TEV::WebView*>(made.Get());
    ASSERT_NE(web, nullptr);
    root->Add(made);
    made->SetVisible(false);
    made->SetVisible(true);
    frame();
    EXPECT_EQ(web->GetNativeView(), nullptr);
    EXPECT_EQ(web->GetState(), TEV::WebView::STATE_NONE);
    TEV::ComponentUpdaterFactory setters;
    EXPECT_NE(setters.CreateSetter(made.Get()), nullptr);
    EXPECT_EQ(setters.GetIDFromComponent(made.Get()), "TEVWebView");
    Ptr<TEV::Component> area = factory.CreateComponent("TEVWebViewArea");
    EXPECT_EQ(setters.GetIDFromComponent(area.Get()), "TEVWebViewArea");
}

TEST_F(WebViewFixture, TheNativeViewLivesWhileTheComponentIsInATreeAndFollowsIt)
{
    Ptr<TEV::Component> panel = new TEV::Component;
    panel->SetPosition(100, 50);
    panel->SetSize(400, 300);
    root->Add(panel);
    Ptr<TEV::WebView> web = new TEV::WebView("rom://page.html");
    web->SetPosition(10, 20);
    web->SetSize(200, 100);
    EXPECT_EQ(web->GetNativeView(), nullptr);

    panel->Add(web);
    s3eWebView* first = web->GetNativeView();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(web->GetState(), TEV::WebView::STATE_LOADING);
    frame();
    EXPECT_EQ(web->GetState(), TEV::WebView::STATE_LOADED);
    EXPECT_EQ(shownAddress(first), "rom://page.html");
    EXPECT_TRUE(near(shownRect(first), {110, 70, 200, 100}));

    // Hidden, the view stays; shown again, it sits at the current place.
    web->SetVisible(false);
    EXPECT_EQ(web->GetNativeView(), first);
    EXPECT_TRUE(shownRect(first).empty());
    web->SetPosition(30, 20);
    web->SetVisible(true);
    EXPECT_TRUE(near(shownRect(first), {130, 70, 200, 100}));

    // A move of the parent reaches the view once a draw has seen the new transformation,
    // at the next update.
    Ptr<Kiln::Renderer> renderer = new Kiln::Renderer;
    TEV::Component::DrawParams params;
    params.renderer = renderer.Get();
    web->DrawContent(params);
    EXPECT_FALSE(web->NeedsUpdate()) << "the transformation it saw last";
    panel->SetPosition(200, 50);
    frame();
    EXPECT_TRUE(near(shownRect(first), {130, 70, 200, 100})) << "not yet";
    renderer->currentState.model[9] = 300;
    web->DrawContent(params);
    EXPECT_TRUE(web->NeedsUpdate());
    frame();
    EXPECT_FALSE(web->NeedsUpdate());
    EXPECT_TRUE(near(shownRect(first), {230, 70, 200, 100}));
    renderer = nullptr;

    // Out of the tree the view goes; back in, a new one loads the page again.
    web->RemoveFromParent();
    EXPECT_EQ(web->GetNativeView(), nullptr);
    EXPECT_EQ(web->GetState(), TEV::WebView::STATE_NONE);
    EXPECT_TRUE(shownRect(first).empty());
    panel->Add(web);
    ASSERT_NE(web->GetNativeView(), nullptr);
    frame();
    EXPECT_EQ(shownAddress(web->GetNativeView()), "rom://page.html");

    // A page that does not load leaves the state failed.
    Ptr<TEV::WebView> missing = new TEV::WebView("rom://missing.html");
    root->Add(missing);
    frame();
    EXPECT_EQ(missing->GetState(), TEV::WebView::STATE_FAILED);
}

TEST_F(WebViewFixture, S3eLinksOpenInTheBrowserAsHttps)
{
    struct Case {
        const char* asked;
        const char* opened;
    } const cases[] = {
        {"s3e://example.com/shop?id=7", "https://example.com/shop?id=7"},
        {"s3e:example.com/shop", "s3e:example.com/shop"},
        {"S3E://example.com", "S3E://example.com"},
        {"s3e://a/s3e://b", "https://a/s3e://b"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TEV::WebView::ExternalAddressOf(c.asked), c.opened) << c.asked;

    // The page asks for an s3e link: the browser gets the https one.
    Ptr<TEV::WebView> web = new TEV::WebView("s3e://example.com/rules");
    web->SetSize(100, 100);
    root->Add(web);
    frame();
    EXPECT_EQ(g_webOpened, (std::vector<std::string>{"https://example.com/rules"}));

    // Links of the scheme without its slashes are not web addresses: nothing opens.
    g_webOpened.clear();
    TEV::WebView::OnURLNavigateCallback(nullptr, (void*)"s3e:example.com", nullptr);
    EXPECT_TRUE(g_webOpened.empty());

    // With outside links off nothing listens for them.
    Ptr<TEV::WebView> closed = new TEV::WebView("s3e://example.com/other");
    closed->SetOpenLinksInExternalBrowser(false);
    root->Add(closed);
    frame();
    EXPECT_TRUE(g_webOpened.empty());
    closed->SetOpenLinksInExternalBrowser(true);
    s3eWebViewNavigate(closed->GetNativeView(), "s3e://example.com/again");
    frame();
    EXPECT_EQ(g_webOpened, (std::vector<std::string>{"https://example.com/again"}));
}

TEST_F(WebViewFixture, TheAreaShowsItsStatusPageUntilTheMainPageHasLoaded)
{
    Ptr<TEV::WebViewArea> area = new TEV::WebViewArea;
    area->SetPosition(40, 30);
    area->SetSize(300, 200);
    root->Add(area);
    ASSERT_NE(area->GetMainView(), nullptr);
    ASSERT_NE(area->GetStatusView(), nullptr);
    EXPECT_TRUE(area->IsMainHidden() && area->IsStatusHidden());
    area->SetUrl("rom://page.html");
    area->SetUrlForStatus("rom://no_connection.html");
    EXPECT_TRUE(shownRect(area->GetMainView()).empty()) << "an address alone shows nothing";

    area->ShowAllWebViews();
    EXPECT_FALSE(area->IsMainHidden());
    EXPECT_FALSE(area->IsStatusHidden());
    EXPECT_TRUE(near(shownRect(area->GetMainView()), {40, 30, 300, 200}));
    EXPECT_EQ(shownAddress(area->GetStatusView()), "rom://no_connection.html");
    frame();
    EXPECT_TRUE(area->IsStatusHidden()) << "the main page finished loading";
    EXPECT_TRUE(shownRect(area->GetStatusView()).empty());

    area->HideAllWebViews();
    EXPECT_TRUE(area->IsMainHidden());
    EXPECT_TRUE(shownRect(area->GetMainView()).empty());
    area->Clean();
    EXPECT_EQ(area->GetMainView(), nullptr);
    area->ShowAllWebViews();
    EXPECT_TRUE(area->IsMainHidden());
}

class WebViewSceneTest : public WebViewFixture {
public:
    void OnClosed() { ++closed; }

protected:
    void TearDown() override
    {
        if (game)
            game->ClearScenes();
        web = nullptr;
        WebViewFixture::TearDown();
    }
    Ptr<TEV::WebViewScene> web;
    int closed = 0;
};

TEST_F(WebViewSceneTest, AStandaloneSceneShowsItsPageUnderTheCloseButtonAndReturnsWhenClosed)
{
    Ptr<TEV::Scene> before = new TEV::Scene;

    web = new TEV::WebViewScene(TEV::WebViewScene::CloseCallback(this, &WebViewSceneTest::OnClosed));
    web->SetAsStandaloneScene(nullptr, "rom://page.html");
    EXPECT_FALSE(web->IsStandalone());
    web->SetAsStandaloneScene(before.Get(), "rom://page.html");
    EXPECT_TRUE(web->IsStandalone());
    // Loaded without a game update, which would fit the screen to the test's window.
    game->AddScene(web);
    s3eCallbacksDispatch();

    // The default 100 x 100 button ends 5 units inside the right edge; the page starts 5
    // below it (this is no notched screen).
    TEV::Area* close = web->GetCloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_FLOAT_EQ(close->GetX(), kWidth - 105);
    EXPECT_FLOAT_EQ(close->GetY(), 0);
    EXPECT_FLOAT_EQ(close->GetX() + close->GetWidth(), kWidth - 5);
    EXPECT_FLOAT_EQ(close->GetHeight(), 100);
    EXPECT_TRUE(near(shownRect(web->GetNativeView()), {0, 105, kWidth, kHeight - 105})) << "5 below the button";
    EXPECT_EQ(shownAddress(web->GetNativeView()), "rom://page.html");

    // A tap on the backdrop is swallowed; the close button's asks for closing, carried out
    // by the next update, which brings the replaced scene back.
    Kiln::TapGestureEvent tap;
    tap.Set(10, 500);
    EXPECT_TRUE(web->ProcessGesture(web->GetRoot(), &tap));
    EXPECT_FALSE(web->IsCloseRequested());
    EXPECT_TRUE(web->ProcessGesture(close, &tap));
    EXPECT_TRUE(web->IsCloseRequested());
    EXPECT_FALSE(web->OnBackButtonTapped()) << "a close is asked for already";
    EXPECT_EQ(closed, 0);
    web->update(16);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(web->IsCloseRequested());
    EXPECT_FALSE(web->GetRoot()->IsVisible());
    EXPECT_TRUE(shownRect(web->GetNativeView()).empty());
    game->update(16);
    EXPECT_EQ(game->GetMainScene(), before);
}

TEST_F(WebViewSceneTest, AStandaloneSceneResizedKeepsItsCloseButtonAtTheNewCornerAndItsPageUnderIt)
{
    Ptr<TEV::Scene> before = new TEV::Scene;
    web = new TEV::WebViewScene(TEV::WebViewScene::CloseCallback(this, &WebViewSceneTest::OnClosed));
    web->SetAsStandaloneScene(before.Get(), "rom://page.html");
    game->AddScene(web);
    s3eCallbacksDispatch();

    // The window turned to 1000 x 500, as the platform tells the game of it.
    constexpr int kWide = 1000, kLow = 500;
    Kiln::VirtualScreen& screen = *game->GetVirtualScreen();
    screen.virtualScreenWidth = screen.screenWidth = kWide;
    screen.virtualScreenHeight = screen.screenHeight = kLow;
    screen.virtualWidth = float(kWide);
    screen.virtualHeight = float(kLow);
    g_s3eSurfaceGlobals.width = kWide;
    g_s3eSurfaceGlobals.height = kLow;
    game->OnScreenChanged(screen);
    // At once, before any frame or input: no frame of the old size is drawn.
    TEV::Area* close = web->GetCloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->IsVisible());
    EXPECT_FLOAT_EQ(close->GetX() + close->GetWidth(), kWide - 5) << "at the new right edge";
    EXPECT_FLOAT_EQ(close->GetY(), 0);
    EXPECT_TRUE(near(shownRect(web->GetNativeView()), {0, 105, kWide, kLow - 105}));
    web->update(16);
    EXPECT_TRUE(close->IsVisible()) << "and after the next frame";
    EXPECT_TRUE(near(shownRect(web->GetNativeView()), {0, 105, kWide, kLow - 105}));
}

TEST_F(WebViewSceneTest, TheBackButtonIsUsedOnceAndLayoutFollowsTheScreenAndTheBackground)
{
    web = new TEV::WebViewScene;
    game->AddScene(web);
    EXPECT_TRUE(web->OnBackButtonTapped());
    EXPECT_FALSE(web->OnBackButtonTapped());
    web->update(16);
    EXPECT_FALSE(web->IsCloseRequested());
    EXPECT_TRUE(web->OnBackButtonTapped());
    web->update(16);

    // At a rectangle, the background does not move the page.
    web->SetWebViewBG("common/none.png", 100, 100, 300, 200);
    web->ShowWebViewAtRect("rom://page.html", Kiln::RectT<int>{5, 6, 70, 80});
    EXPECT_TRUE(near(shownRect(web->GetNativeView()), {5, 6, 70, 80}));
    web->ShowWebViewBG();
    EXPECT_FALSE(web->NeedsLayout());
    web->update(16);
    EXPECT_TRUE(near(shownRect(web->GetNativeView()), {5, 6, 70, 80}));

    // Shown in the target area, the page follows the background at the next update.
    web->ShowWebView("rom://page.html", TEV::WebViewInset{10, 20, 30, 40});
    EXPECT_TRUE(near(shownRect(web->GetNativeView()), {110, 120, 260, 140}));
    web->HideWebViewBG();
    EXPECT_TRUE(web->NeedsLayout());
    web->update(16);
    EXPECT_TRUE(near(shownRect(web->GetNativeView()), {10, 20, kWidth - 40, kHeight - 60}));
    web->OnScreenSizeChanged(*game->GetVirtualScreen());
    EXPECT_TRUE(web->NeedsLayout());

    web->SetWebViewCloseButtonSize(50, 40);
    web->SetWebViewCloseButtonPosition(7, 8);
    ASSERT_NE(web->GetCloseButton(), nullptr);
    EXPECT_EQ(web->GetCloseButton()->GetOwnDrawLayer(), TEV::Component::kHighestLayer);
    EXPECT_FLOAT_EQ(web->GetCloseButton()->GetWidth(), 50);
    EXPECT_TRUE(web->GetCloseButton()->IsVisible());
}

TEST_F(WebViewSceneTest, APageThatFailsGivesWayToTheOfflinePageOnce)
{
    web = new TEV::WebViewScene;
    game->AddScene(web);
    std::vector<std::string> failures;
    s3eWebViewRegister(S3E_WEBVIEW_FAILED_LOADING, countFailure, &failures, web->GetNativeView());
    web->ShowWebView("rom://missing.html", TEV::WebViewInset{});
    s3eCallbacksDispatch();
    EXPECT_EQ(shownAddress(web->GetNativeView()), "rom://no_connection.html");
    EXPECT_EQ(failures, (std::vector<std::string>{"rom://missing.html"}));

    // Without the offline page the view fails once more, and stops there.
    std::filesystem::remove(home / "bundle" / "no_connection.html");
    web->ShowWebView("rom://missing.html", TEV::WebViewInset{});
    for (int i = 0; i < 3; ++i)
        s3eCallbacksDispatch();
    EXPECT_EQ(failures.size(), 3u);
    web->Clean();
    EXPECT_EQ(web->GetNativeView(), nullptr);
}

}  // namespace
