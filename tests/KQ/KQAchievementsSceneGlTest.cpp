// The achievements screen drawn in a portrait and a landscape window: two tabs, the total
// bar, and a row of each state (grey untouched, blue begun with a better best result, gold
// newly reached). Kept as achievements_narrow.png and achievements_wide.png; the banner of a
// completed achievement as achievement_popup.png.
#include "KQCanvasGameGlFixture.h"
#include "../TEV/TEVCoverCheck.h"

#include "KQAchievements.h"
#include "KQAchievementsScene.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVAchievements.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVPopupScene.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnVirtualScreen.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

class AchievementsSceneGlTest : public CanvasGameGlFixture {
protected:
    void TearDown() override
    {
        scene = nullptr;
        if (game && achievements)
            game->EraseDataProvider(achievements.Get());
        achievements = nullptr;
        CanvasGameGlFixture::TearDown();
    }
    // The game's own provider with these achievements only.
    void fill()
    {
        if (Ptr<Kiln::DataProvider> bundle = game->GetDataProvider(TEV::Achievements::CLASS_NAME))
            game->EraseDataProvider(bundle.Get());
        achievements = new KQ::Achievements;
        game->AddDataProvider(achievements.Get());
        add("n_ships", "devotion", 50, 0, 0, false);
        add("n_tiles", "devotion", 1000, 240, 610, false);
        add("first_flight", "devotion", 1, 1, 1, true);
        add("n_overtaking", "devotion", 100, 0, 35, false);
        add("exp_aliens", "feats", 1, 0, 0, false);
        // Kept off the screen: opening it earns this one.
        add("first_achievements", "devotion", 1, 0, 0, false);
        achievements->GetAchievement(Kiln::String("first_achievements"))->invisible = true;
    }
    void add(const char* key, const char* category, int target, int progress, int best, bool isNew)
    {
        Ptr<TEV::Achievement> a = achievements->CreateAchievement(Kiln::String(key));
        a->category = Kiln::String(category);
        a->objectivesCount = target;
        a->progress = progress;
        a->bestProgress = best;
        a->points = 10;
        a->preDesc = Kiln::String((std::string(key) + "_pre").c_str());
        a->postDesc = Kiln::String((std::string(key) + "_post").c_str());
        a->preImage = Kiln::String("pach.png");
        a->postImage = Kiln::String((std::string(key) + ".png").c_str());
        a->isNew = isNew;
        a->order = ++order;
        achievements->AddLoadedAchievement(a);
    }
    void shoot(bool wideLayout, const char* file)
    {
        fill();
        scene = new KQ::AchievementsScene(wideLayout);
        game->AddScene(scene.Get());
        scene->Show();
        ASSERT_EQ(scene->GetTabLabels().size(), 2u);
        EXPECT_TRUE(achievements->GetAchievement(Kiln::String("first_achievements"))->IsCompleted());
        EXPECT_TRUE(scene->GetAnalyticsTimer().running);
        EXPECT_FLOAT_EQ(scene->GetAnalyticsTimer().interval, 3500.0f);
        settle();
        settle();
        kgfx::test::Image shot;
        ASSERT_TRUE(shootScenes(*game, {scene.Get()}, file, shot));
    }

    Ptr<KQ::Achievements> achievements;
    Ptr<KQ::AchievementsScene> scene;
    int order = 0;
};

class NarrowScreen : public AchievementsSceneGlTest {
protected:
    void SetUp() override { bringUpCanvasGame(600, 800); }
};

class WideScreen : public AchievementsSceneGlTest {
protected:
    void SetUp() override { bringUpCanvasGame(1000, 600); }
};

TEST_F(NarrowScreen, TwoTabsAndARowOfEachState)
{
    shoot(false, "achievements_narrow.png");
}

TEST_F(WideScreen, TwoTabsAndARowOfEachStateInTwoColumns)
{
    shoot(true, "achievements_wide.png");
}

// Opening the screen earns its own achievement: the banner that says so goes to the top over
// the screen's title, leaving the rows, the tabs, the total bar and the close button
// uncovered, at each size of window the game is played in, with the layout the menu opens
// there. Kept as achievements_trophy_banner[_WxH].png (the layout check has no excuse for it).
class BannerScreen : public AchievementsSceneGlTest, public testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override { bringUpCanvasGame(GetParam().first, GetParam().second); }
};

TEST_P(BannerScreen, TheBannerOfTheScreensOwnAchievementLiesOverTheTitleAndNothingElse)
{
    fill();
    achievements->GetAchievement(Kiln::String("first_achievements"))->invisible = false;
    // As the menu chooses: a landscape screen gets the wide layout.
    Kiln::VirtualScreen const* screen = game->GetVirtualScreen();
    ASSERT_NE(screen, nullptr);
    bool const wide = screen->GetVirtualWidth() / screen->GetVirtualHeight() > 1.4f;
    scene = new KQ::AchievementsScene(wide);
    game->AddScene(scene.Get());
    scene->Show();
    TEV::PopupScene* popups = game->GetPopupScene();
    ASSERT_NE(popups, nullptr);
    ASSERT_NE(popups->GetCurrentPopup(), nullptr) << "the banner of the screen's own achievement";
    settle();
    settle();
    std::vector<TEV::Component*> keepOut;
    scene->GetNoticeKeepOut(keepOut);
    for (TEV::Component* entry : {scene->GetTotalProgressBar(), scene->GetBody(), scene->GetCloseButton()})
        EXPECT_NE(std::find(keepOut.begin(), keepOut.end(), entry), keepOut.end());
    for (std::string const& cover : covercheck::noticeCovers(*game))
        ADD_FAILURE() << cover;
    std::vector<TEV::Component*> headings;
    scene->GetNoticeHeadings(headings);
    ASSERT_EQ(headings, std::vector<TEV::Component*>{scene->GetTitle()});
    EXPECT_TRUE(covercheck::onPicture(*popups->GetCurrentPopup()).Meets(covercheck::onPicture(*scene->GetTitle())))
        << "the banner at the top, over the title";
    kgfx::test::Image shot;
    std::string const picture = GetParam() == std::pair<int, int>{600, 800}
                                    ? std::string("achievements_trophy_banner.png")
                                    : sizedPicture("achievements_trophy_banner", GetParam());
    ASSERT_TRUE(shootScenes(*game, {scene.Get(), popups}, picture.c_str(), shot));
}

INSTANTIATE_TEST_SUITE_P(Sizes, BannerScreen,
                         testing::Values(std::pair{600, 800}, std::pair{540, 720}, std::pair{480, 800},
                                         std::pair{1000, 500}, std::pair{1000, 600}));

}  // namespace
