// The overlays over the game in its own canvas of a 1024 x 768 window: the reconnect
// scene's panel after a lost connection, with the game's title colour and both buttons, and
// the news overlay with its close image and its button. Kept as reconnect_panel.png and
// news_overlay.png.
#include "KQCanvasGameGlFixture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVReconnectScene.h"
#include "TEV/TEVUrlNewsScene.h"

#include "Kiln/KilnWebViewDrawer.h"

#include "kgfx/kgfx_test.h"
#include "s3eOSExec.h"
#include "s3eWebView.h"

#include <gtest/gtest.h>

namespace {

int openNothing(const char*)
{
    return 0;
}

class ReconnectSceneGlTest : public CanvasGameGlFixture {
protected:
    void SetUp() override { bringUpCanvasGame(1024, 768); }
};

TEST_F(ReconnectSceneGlTest, ThePanelShowsItsTitleMessageAndBothButtons)
{
    game->SetReconnectSceneSetting();
    game->ShowConnectionScene(true, false);
    game->OnConnectionLost();
    TEV::ReconnectScene* scene = game->GetReconnectScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->IsPanelShown());
    settle();
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*game, {scene}, "reconnect_panel.png", shot, CIwColour{16, 20, 32, 255}));
}

TEST_F(ReconnectSceneGlTest, TheNewsOverlayShowsItsCloseImageAndButton)
{
    s3eOSExecSetOpener_internal(openNothing);
    // The engine draws the view's page, as the game does over its scenes.
    Kiln::WebViewDrawer::Start(this);
    Ptr<TEV::UrlNewsScene> news =
        new TEV::UrlNewsScene("https://news.test/today", "https://news.test/more", "Tell me more");
    game->AddScene(news.Get());
    ASSERT_TRUE(news->GetButton()->IsVisible());
    settle();
    kgfx::test::Image shot;
    EXPECT_TRUE(shootScenes(*game, {news.Get()}, "news_overlay.png", shot, CIwColour{60, 90, 120, 255}));
    game->ClearScenes();
    news = nullptr;
    Kiln::WebViewDrawer::Stop(this);
    s3eOSExecSetOpener_internal(nullptr);
}

}  // namespace
