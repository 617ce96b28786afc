// The rows of the game's achievements screen: the progress bar's text and parts by progress
// and best result, and no bar for a single objective or a reached achievement.
#include "KQSessionFixture.h"

#include "KQAchievementsScene.h"
#include "KQGame.h"
#include "KQGameSession.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVBMLabel.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class AchievementRowTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
    }
    // The row's area: after the picture and its frame.
    static TEV::Component* row(TEV::Component& view) { return view.GetChildren()[2].Get(); }
};

TEST_F(AchievementRowTest, TheProgressBarShowsTheCountAndTheBestResult)
{
    struct Case {
        const char* what;
        int progress, best, target;
        bool bar;
        const char* text;
        float bestFrom, bestTo;
    };
    const Case cases[] = {
        {"begun, with a better best", 2, 5, 10, true, "2/10        (best 5/10)", 0.2f, 0.5f},
        {"only a best result", 0, 5, 10, true, "(best 5/10)", 0.0f, 0.5f},
        {"begun", 3, 0, 10, true, "3/10", -1.0f, -1.0f},
        {"untouched", 0, 0, 10, true, "0/10", -1.0f, -1.0f},
        {"one objective", 0, 0, 1, false, "", 0, 0},
        {"reached", 10, 10, 10, false, "", 0, 0},
    };
    KQ::AchievAdapter adapter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ptr<TEV::Achievement> a = new TEV::Achievement(nullptr, Kiln::String("n_tiles"), c.target);
        a->progress = c.progress;
        a->bestProgress = c.best;
        a->preDesc = Kiln::String("n_tiles_pre");
        Ptr<TEV::Component> view = adapter.CreateAchievementView(nullptr, 1000.0f, 0.0f, *a);
        TEV::Component* r = row(*view);
        TEV::Component* bar = r->GetChildren().back().Get();
        bool const hasBar = bar->GetWidth() == r->GetWidth() * 0.95f && bar->GetHeight() == 36.0f;
        ASSERT_EQ(hasBar, c.bar);
        if (!c.bar)
            continue;
        auto* label = dynamic_cast<TEV::BMLabel*>(bar->GetChildren().back().Get());
        ASSERT_NE(label, nullptr);
        EXPECT_STREQ(label->GetText(), c.text);
        float const inner = bar->GetWidth() - 12.0f;
        const TEV::Component& first = *bar->GetChildren()[0];
        if (c.bestFrom >= 0.0f) {
            // The best result's shade runs from the progress to the best.
            EXPECT_FLOAT_EQ(first.GetX(), inner * c.bestFrom + 6.0f);
            EXPECT_FLOAT_EQ(first.GetX() + first.GetWidth(), inner * c.bestTo + 6.0f);
        } else {
            // Only the cover of the rest.
            EXPECT_FLOAT_EQ(first.GetX(), inner * float(c.progress) / float(c.target) + 6.0f);
            EXPECT_FLOAT_EQ(first.GetX() + first.GetWidth(), inner + 6.0f);
        }
    }
}

TEST_F(AchievementRowTest, TheListSettingsFollowTheLayout)
{
    KQ::AchievementsScene narrow(false);
    KQ::AchievementsScene wide(true);
    EXPECT_EQ(narrow.GetListConfig().columns, 1);
    // The wide layout's rows are drawn larger, two abreast, so that their texts stay readable.
    EXPECT_EQ(wide.GetListConfig().columns, 2);
    EXPECT_FLOAT_EQ(narrow.GetListConfig().margin, 30.0f);
    EXPECT_FLOAT_EQ(wide.GetListConfig().rowSpacing, 15.0f);
    EXPECT_FLOAT_EQ(narrow.GetListConfig().itemSpacing, 5.0f);
    EXPECT_FLOAT_EQ(wide.GetListConfig().itemSpacing, 30.0f);
}

}  // namespace
