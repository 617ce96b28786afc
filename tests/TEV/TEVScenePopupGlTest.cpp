// A scene with the status bar along its bottom and a notice unfolded over its top, drawn by
// the scene and the game's popup scene on the GL back end (an offscreen window, Mesa's
// llvmpipe without a GPU). The picture is kept as scene-popup.png for people to look at.
#include "TEVGlPictureFixture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVPopupScene.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnAnimTimeline.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int kShotWidth = 1280;
constexpr int kShotHeight = 720;

class ScenePopupGlTest : public GlPictureFixture {
protected:
    void SetUp() override { bringUpPicture(kShotWidth, kShotHeight); }
};

TEST_F(ScenePopupGlTest, TheNoticeUnfoldsOverTheSceneAndTheStatusBarShowsItsText)
{
    newScene(false);
    TEV::UIManager::Get()->defaultFont = "fonts/roboto_shadow.fnt";
    TEV::Component* root = scene->GetRoot();
    Ptr<TEV::Area> background = TEV::Area::CreateColor(40, 60, 90, 255);
    background->SetSize(kShotWidth, kShotHeight);
    root->Add(background);
    Ptr<TEV::StatusBar> bar = new TEV::StatusBar(false);
    bar->Init();
    bar->SetPosition(0, kShotHeight - TEV::StatusBar::kDefaultHeight);
    bar->SetLabel("Turn of Ann: place a tile", nullptr);
    root->Add(bar);

    game->CreateAndShowFriendReqPopup("<b>eve</b>");
    TEV::PopupScene* popups = game->GetPopupScene();
    ASSERT_NE(popups, nullptr);
    ASSERT_NE(popups->GetCurrentPopup(), nullptr);
    // Open after 0.4 s. The scenes alone: the game's update would fit its screen to the window.
    for (int i = 0; i < 30; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        scene->update(16);
        popups->update(16);
    }

    kgfx::test::Image shot;
    ASSERT_TRUE(shoot({scene.Get(), popups}, "scene-popup.png", shot));

    // (a * b) >> 8 of the colours with white.
    const uint32_t scenery = shot.pixel(640, 400);
    expectColour(scenery, 0x273B59FF, "the scene's background");
    // The panel, 1200 x 250, centred across the top; the scene shows beside it.
    EXPECT_EQ(shot.pixel(20, 125), scenery) << "left of the panel";
    EXPECT_EQ(shot.pixel(1260, 125), scenery) << "right of the panel";
    const uint32_t plate = shot.pixel(140, 200);
    EXPECT_NE(plate, scenery) << "the panel";
    EXPECT_GT(inkIn(shot, 100, 50, 1180, 200, plate), 2000) << "the notice's text";
    // The bar: black at alpha 160 over the background, its text from the left.
    const uint32_t strip = shot.pixel(1200, kShotHeight - 10);
    EXPECT_NE(strip, scenery);
    EXPECT_GT(inkIn(shot, 20, kShotHeight - 80, 600, kShotHeight - 10, strip), 300) << "the bar's text";
    EXPECT_EQ(inkIn(shot, 0, kShotHeight - 80, 15, kShotHeight - 10, strip), 0) << "the bar's inset";
}

}  // namespace
