// The notice of a completed achievement in the game's own canvas of a 600 x 800 window: the
// longest completed text of the bundle's achievements stands whole inside the popup. Kept as
// achievement_popup.png.
#include "KQCanvasGameGlFixture.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVPopupScene.h"

#include "Kiln/KilnAnimTimeline.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

namespace {

class AchievementPopupGlTest : public CanvasGameGlFixture {
protected:
    void SetUp() override { bringUpCanvasGame(600, 800); }
};

TEST_F(AchievementPopupGlTest, TheCompletedTextStandsWholeInThePopup)
{
    Ptr<TEV::Achievement> done = new TEV::Achievement(nullptr, Kiln::String("exp_aliens"), 1);
    done->postDesc = Kiln::String("exp_aliens_post");
    done->postImage = Kiln::String("exp_aliens.png");
    game->ShowAchievementPopup(nullptr);
    EXPECT_EQ(game->GetPopupScene(), nullptr) << "nothing for no achievement";
    game->ShowAchievementPopup(done.Get());
    TEV::PopupScene* popups = game->GetPopupScene();
    ASSERT_NE(popups, nullptr);
    for (int i = 0; i < 12; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        popups->GetRoot()->UpdateComponent(50.0f);
    }
    kgfx::test::Image shot;
    // The drawn scene's check fails the test where a line is cut.
    ASSERT_TRUE(shootScenes(*game, {popups}, "achievement_popup.png", shot, CIwColour{16, 20, 32, 255}));
}

}  // namespace
