// The one-time news overlay: its button only with a further link, the caption's default,
// the page its web view draws (on this system a local page: the bundle's news page in place
// of a web one, which never goes to the browser unasked), an overlay that does not open when
// no page can be drawn, the back key that closes it once and then passes on, and the gestures
// it keeps from the scenes below until it closes.
#include "PlatformFixture.h"
#include "TEVTestGame.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUrlNewsScene.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnAnimTimeline.h"

#include "s3eOSExec.h"
#include "s3eWebView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace url_news_test {

std::vector<std::string> g_opened;

int recordOpened(const char* url)
{
    g_opened.push_back(url);
    return 0;
}

class UrlNewsSceneTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{true, true});
        g_opened.clear();
        s3eOSExecSetOpener_internal(recordOpened);
        ASSERT_EQ(s3eWebViewInit(), S3E_RESULT_SUCCESS);
        game = new TEV::test::TestGame;
        below = new TEV::Scene;
        game->AddScene(below.Get());
        pad = new TEV::Area;
        pad->SetSize(1000, 1000);
        pad->AcceptTap(false);
        below->GetRoot()->Add(Ptr<TEV::Component>(pad.Get()));
        below->GetRoot()->UpdateComponent(0);
    }
    void TearDown() override
    {
        if (game)
            game->ClearScenes();
        game = nullptr;
        s3eWebViewTerminate();
        s3eOSExecSetOpener_internal(nullptr);
        PlatformFixture::TearDown();
    }
    TEV::UrlNewsScene* show(const char* page, const char* link, const char* caption)
    {
        news = new TEV::UrlNewsScene(page, link, caption);
        game->AddScene(news.Get());
        news->GetRoot()->UpdateComponent(0);
        return news.Get();
    }
    Kiln::GestureAccepter* tapTaker(float x, float y)
    {
        return game->GetGestureAccepter(x, y, Kiln::TapGestureEvent::CLASS_NAME);
    }

    Ptr<TEV::test::TestGame> game;
    Ptr<TEV::Scene> below;
    Ptr<TEV::Area> pad;
    Ptr<TEV::UrlNewsScene> news;
};

TEST_F(UrlNewsSceneTest, TheButtonComesWithALinkAndOpensItWhileTheOverlayStays)
{
    struct Case {
        const char* link;
        const char* caption;
        bool button;
        const char* text;
    };
    const Case cases[] = {
        {"https://news.test/more", "", true, "tell me more"},
        {"https://news.test/more", "Read on", true, "Read on"},
        {"", "Read on", false, "Read on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        g_opened.clear();
        TEV::UrlNewsScene* scene = show("https://news.test/today", c.link, c.caption);
        EXPECT_TRUE(scene->IsShown());
        EXPECT_TRUE(scene->HasWebView()) << "the page shows with or without the button";
        EXPECT_TRUE(g_opened.empty()) << "the page is drawn, not sent to the browser";
        EXPECT_EQ(scene->GetButton()->IsVisible(), c.button);
        EXPECT_STREQ(scene->GetButtonLabel()->GetText(), c.text);
        EXPECT_FLOAT_EQ(scene->GetButton()->GetWidth(), 800);
        EXPECT_FLOAT_EQ(scene->GetCloseImage()->GetX(), 900);

        Kiln::TapGestureEvent tap;
        EXPECT_TRUE(scene->ProcessGesture(scene->GetButton(), &tap));
        EXPECT_TRUE(scene->IsShown());
        std::vector<std::string> expected;
        if (c.button)
            expected.push_back(c.link);
        EXPECT_EQ(g_opened, expected);
        // The close image works either way.
        EXPECT_TRUE(scene->ProcessGesture(scene->GetCloseImage(), &tap));
        EXPECT_FALSE(scene->IsShown());
        EXPECT_FALSE(scene->HasWebView());
        game->RemoveScene(scene, false);
    }
}

TEST_F(UrlNewsSceneTest, TheViewDrawsALocalPageOrTheBundlesNewsAndNeverOpensEmpty)
{
    struct Case {
        const char* page;
        const char* shown;  // null: the overlay does not open
    };
    const Case cases[] = {
        {"https://news.test/today", TEV::UrlNewsScene::kBundlePage},
        {"", TEV::UrlNewsScene::kBundlePage},
        {"rom://no_connection.html", "rom://no_connection.html"},
        {"rom://news/gone.html", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        g_opened.clear();
        TEV::UrlNewsScene* scene = show(c.page, "", "");
        EXPECT_TRUE(g_opened.empty());
        EXPECT_EQ(scene->IsShown(), c.shown != nullptr);
        EXPECT_EQ(scene->HasWebView(), c.shown != nullptr);
        EXPECT_EQ(scene->GetRoot()->IsVisible(), c.shown != nullptr);
        if (c.shown) {
            // What the view draws: the page, opaque, with its title and text.
            const char* address = nullptr;
            const s3eWebViewDrawPage* page = nullptr;
            ASSERT_TRUE(s3eWebViewGetShownPage_internal(scene->GetWebView(), &address, &page));
            EXPECT_STREQ(address, c.shown);
            ASSERT_NE(page, nullptr);
            EXPECT_FALSE(page->m_Transparent) << "dark text on the dark layer would not read";
            EXPECT_NE(std::string(page->m_Text ? page->m_Text : "").find_first_not_of(" \n"), std::string::npos);
        } else {
            // Closed: what lies below takes the taps.
            EXPECT_EQ(tapTaker(500, 500), pad.Get());
        }
        game->RemoveScene(scene, false);
    }
}

TEST_F(UrlNewsSceneTest, TheBackKeyClosesOnceThenPassesOn)
{
    TEV::UrlNewsScene* scene = show("https://news.test/today", "", "");
    EXPECT_TRUE(scene->OnBackButtonTapped());
    EXPECT_FALSE(scene->IsShown());
    EXPECT_FALSE(scene->HasWebView());
    EXPECT_FALSE(scene->OnBackButtonTapped()) << "closed: the key goes on to the scene below";
}

TEST_F(UrlNewsSceneTest, GesturesStayWithTheOverlayUntilItCloses)
{
    TEV::UrlNewsScene* scene = show("https://news.test/today", "https://news.test/more", "");
    // On the dark layer beside the page's buttons: the overlay takes it and does nothing.
    Kiln::GestureAccepter* taker = tapTaker(500, 500);
    ASSERT_EQ(taker, scene->GetRoot());
    Kiln::TapGestureEvent tap;
    g_opened.clear();
    EXPECT_TRUE(scene->ProcessGesture(taker, &tap));
    EXPECT_TRUE(scene->IsShown());
    EXPECT_TRUE(g_opened.empty());
    // Once faded in, the close image and the button take their taps.
    for (int i = 0; i < 12; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        scene->GetRoot()->UpdateComponent(50);
    }
    EXPECT_EQ(tapTaker(940, 50), scene->GetCloseImage());
    EXPECT_EQ(tapTaker(500, 900), scene->GetButton());

    scene->ShowWebview(false);
    EXPECT_EQ(tapTaker(500, 500), pad.Get()) << "the menu below works again";
    EXPECT_EQ(tapTaker(940, 50), pad.Get());
    EXPECT_EQ(tapTaker(500, 900), pad.Get());
}

}  // namespace url_news_test
