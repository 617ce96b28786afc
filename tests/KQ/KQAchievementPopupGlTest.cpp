// The notice of a completed achievement in the game's own canvas of a 600 x 800 window: the
// longest completed text of the bundle's achievements stands whole inside the popup. Kept as
// achievement_popup.png. In a 1000 x 500 window, where it is drawn larger than its size to
// stay readable, it leaves what the scene under it keeps clear of notices uncovered (kept as
// achievement_popup_wide.png).
#include "KQCanvasGameGlFixture.h"
#include "../TEV/TEVCoverCheck.h"

#include "KQAchievementPopup.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVPopupScene.h"

#include "Kiln/KilnAnimTimeline.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

class AchievementPopupWideGlTest : public CanvasGameGlFixture {
protected:
    void SetUp() override { bringUpCanvasGame(1000, 500); }
};

// A scene that keeps its boxes clear of notices.
class KeepOutScene : public TEV::Scene {
public:
    void GetNoticeKeepOut(std::vector<TEV::Component*>& out) override
    {
        for (Ptr<TEV::Component> const& box : boxes)
            out.push_back(box.Get());
    }
    std::vector<Ptr<TEV::Component>> boxes;
};

TEST_F(AchievementPopupWideGlTest, TheBannerIsPlacedByTheSizeItIsDrawnAt)
{
    Ptr<TEV::Achievement> done = new TEV::Achievement(nullptr, Kiln::String("exp_aliens"), 1);
    done->postDesc = Kiln::String("exp_aliens_post");
    done->postImage = Kiln::String("exp_aliens.png");
    // Where the banner stands by itself: the band below the bottom its size would give it and
    // above the bottom it is drawn with is kept clear.
    Ptr<KQ::AchievementPopup> probe = new KQ::AchievementPopup(done.Get());
    ASSERT_GT(probe->realSizeFactor.y, 1.1f) << "drawn larger than its size in this window";
    float const sized = probe->GetY() + probe->GetHeight() * 0.5f;
    float const drawn = probe->GetY() + probe->GetFinalScaledHeight() * 0.5f;
    Ptr<KeepOutScene> scene = new KeepOutScene;
    game->AddScene(scene.Get());
    scene->loadResources();
    TEV::Component* root = scene->GetRoot();
    ASSERT_NE(root, nullptr);
    Ptr<TEV::Area> band = TEV::Area::CreateColor(90, 60, 40, 255);
    band->SetPosition(0.0f, sized + 10.0f);
    band->SetSize(root->GetWidth(), drawn - sized - 20.0f);
    root->Add(Ptr<TEV::Component>(band.Get()));
    scene->boxes.push_back(Ptr<TEV::Component>(band.Get()));

    game->ShowAchievementPopup(done.Get());
    TEV::PopupScene* popups = game->GetPopupScene();
    ASSERT_NE(popups, nullptr);
    ASSERT_NE(popups->GetCurrentPopup(), nullptr);
    settle();
    EXPECT_TRUE(covercheck::onPicture(*popups->GetCurrentPopup()).Inside(0.001f));
    for (std::string const& cover : covercheck::noticeCovers(*game))
        ADD_FAILURE() << cover;
    kgfx::test::Image shot;
    ASSERT_TRUE(
        shootScenes(*game, {scene.Get(), popups}, "achievement_popup_wide.png", shot, CIwColour{16, 20, 32, 255}));
    game->RemoveScene(scene.Get());
}

}  // namespace
