// The banner of a completed achievement: its parts with and without the string tables and a
// picture, its place below the status line at the top of the screen (lower on a notched
// phone), and two
// completions shown one after the other.
#include "KQSessionFixture.h"

#include "KQAchievementPopup.h"
#include "KQGame.h"
#include "KQGameSession.h"

#include "TEV/TEVAchievement.h"
#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVPopupScene.h"
#include "TEV/TEVStatusBar.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnVirtualScreen.h"

#include "s3eDevice.h"
#include "s3eDeviceBackend.h"
#include "s3eFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Builds completed achievements by hand and checks the banner made from them, first constructed
// directly and then requested through the game, which passes it to the popup scene. The helper
// gives each achievement a progress equal to its target of 3 and no achievement set behind it, so
// nothing has to be registered first. The tests on the normal game load its data before they touch
// a banner, while the last fixture swaps in a game that hands out no string tables. Device answers
// overridden for the notched phone outlive a single case, so they are cleared both between cases
// and at tear-down.
Ptr<TEV::Achievement> reached(const char* key, const char* picture)
{
    Ptr<TEV::Achievement> a = new TEV::Achievement(nullptr, Kiln::String(key), 3);
    a->postDesc = Kiln::String((std::string(key) + "_post").c_str());
    a->postImage = Kiln::String(picture);
    // Written straight to the field instead of through AchieveObjective, so the only banners are
    // those a test makes or asks for.
    a->progress = 3;
    return a;
}

class AchievementPopupTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
    }
    void TearDown() override
    {
        // The last case of the table leaves the notched phone set, and without this the next test
        // would run on it.
        s3eDeviceClearQueryOverrides_internal();
        GameSessionFixture::TearDown();
    }
};

TEST_F(AchievementPopupTest, TheTextsAndThePlaceBelowTheStatusLine)
{
    game->LoadGameData();
    struct Case {
        const char* what;
        const char* picture;
        bool notched;
        float offset;
    };
    const Case cases[] = {
        {"a picture in the frame", "exp_aliens.png", false, 0.0f},
        {"no picture: the empty frame", "", false, 0.0f},
        {"a notched phone: below the notch", "exp_aliens.png", true, 120.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s3eDeviceClearQueryOverrides_internal();
        // The first and third cases differ only in these two answers, so the extra 120 in the
        // expected place comes from them alone.
        if (c.notched) {
            s3eDeviceOverrideQuery_internal(S3E_DEVICE_OS, 14, nullptr);
            s3eDeviceOverrideQuery_internal(2, -1, "iPhone10,3");
        }
        Ptr<TEV::Achievement> a = reached("exp_aliens", c.picture);
        Ptr<KQ::AchievementPopup> popup = new KQ::AchievementPopup(a.Get());
        EXPECT_EQ(popup->GetImage() != nullptr, c.picture[0] != 0);
        ASSERT_TRUE(popup->GetTitleLabel() && popup->GetDescriptionLabel());
        EXPECT_STREQ(popup->GetTitleLabel()->GetText(), "Alien Salvage");
        EXPECT_STREQ(popup->GetDescriptionLabel()->GetText(), "The aliens took the wreck, the humans stayed.");
        EXPECT_FLOAT_EQ(popup->GetWidth(), 720.0f);
        EXPECT_FLOAT_EQ(popup->GetHeight(), 235.0f);
        // The status line stands 12 below the top, as tall as the canvas's shape makes it
        // (without a screen, a tall one's).
        Kiln::VirtualScreen const* screen = game->GetVirtualScreen();
        // The sizes are cut to whole units before the height is looked up, so a width of 720.9
        // counts as 720.
        float const line = 24.0f + (screen ? TEV::StatusBar::LineHeightFor(std::trunc(screen->GetVirtualWidth()),
                                                                           std::trunc(screen->GetVirtualHeight()))
                                           : TEV::StatusBar::kDefaultHeight);
        // GetY is the middle of the banner, so half its height is taken off to reach the top edge.
        // It has to be the drawn height, which can exceed the 235 checked above.
        EXPECT_FLOAT_EQ(popup->GetY() - popup->GetFinalScaledHeight() * 0.5f, line + c.offset);
    }
}

TEST_F(AchievementPopupTest, TwoCompletionsInOneFrameShowOneAfterTheOther)
{
    game->LoadGameData();
    TEV::EventSession* events = TEV::GetEventSession();
    ASSERT_NE(events, nullptr);
    // Switched on beforehand, so the check after the two calls would notice a popup that left it
    // off.
    events->SetRegisteringComponents(true);
    Ptr<TEV::Achievement> first = reached("exp_aliens", "exp_aliens.png");
    Ptr<TEV::Achievement> second = reached("n_ships", "n_ships.png");
    game->ShowAchievementPopup(first.Get());
    // No frame runs between the two calls, so the first banner is still current and only this one
    // is queued.
    game->ShowAchievementPopup(second.Get());
    EXPECT_TRUE(events->IsRegisteringComponents()) << "registration is back on";
    TEV::PopupScene* popups = game->GetPopupScene();
    ASSERT_NE(popups, nullptr);
    ASSERT_NE(popups->GetCurrentPopup(), nullptr);
    EXPECT_TRUE(popups->GetCurrentPopup()->Is(KQ::AchievementPopup::CLASS_NAME));
    EXPECT_EQ(popups->GetQueuedCount(), 1u) << "the second waits";
    EXPECT_FLOAT_EQ(popups->GetDisplayTimer().interval, 9000.0f) << "8 s shown, the next a second later";
}

// A game whose string tables are all missing.
class NoTablesGame : public KQ::Game {
public:
    // A null table for every name leads the banner down its path without labels.
    Ptr<TEV::StringManager> GetStringManager(const Kiln::String&) override { return nullptr; }
};

class NoTablesPopupTest : public GameSessionFixture<NoTablesGame> {};

TEST_F(NoTablesPopupTest, OnlyThePicturesAreBuilt)
{
    Ptr<TEV::Achievement> a = reached("exp_aliens", "exp_aliens.png");
    Ptr<KQ::AchievementPopup> popup = new KQ::AchievementPopup(a.Get());
    EXPECT_TRUE(popup->Is(KQ::AchievementPopup::CLASS_NAME));
    EXPECT_TRUE(popup->Is(TEV::Area::CLASS_NAME));
    ASSERT_TRUE(popup->GetFrame() && popup->GetPanel() && popup->GetImage());
    EXPECT_EQ(popup->GetTitleLabel(), nullptr);
    EXPECT_EQ(popup->GetDescriptionLabel(), nullptr);
    EXPECT_FLOAT_EQ(popup->GetWidth(), 0.0f) << "no size without texts";
    // The frame is added after the picture, so it rings it.
    EXPECT_EQ(popup->GetChildren().back().Get(), popup->GetFrame());
}

}  // namespace
