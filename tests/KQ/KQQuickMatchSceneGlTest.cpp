// The quick-match search in the game's canvas: the machine swung in over the dimmed screen,
// showing the rank range the server searches, with its lobby button's text inside its box
// (quick_match.png).
#include "KQCanvasGameGlFixture.h"

#include "KQGame.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQQuickMatchScene.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class QuickMatchGlTest : public CanvasGameGlFixture {
protected:
    void SetUp() override { bringUpCanvasGame(1536, 2048); }
    void TearDown() override
    {
        search = nullptr;
        game->SetProfiles(nullptr);
        CanvasGameGlFixture::TearDown();
    }
    Ptr<KQ::QuickMatchScene> search;
};

TEST_F(QuickMatchGlTest, TheMachineShowsTheSearchedRanks)
{
    Ptr<KQ::Profiles> list = new KQ::Profiles;
    game->SetProfiles(Ptr<TEV::Profiles>(list.Get()));
    Ptr<KQ::Profile> ann = new KQ::Profile(Kiln::String("Ann"));
    ann->onlineAccount = new Kiln::OnlineAccount(7);
    ann->onlineAccount->rank = 5;
    list->AddProfile(ann.Get(), true);

    search = new KQ::QuickMatchScene;
    game->AddScene(search.Get());
    search->SearchForQuickMatch(true);
    const std::string yaml = "{rank_low: 3, rank_high: 7}";
    Ptr<Kiln::NetMessageConfig> update(
        new Kiln::NetMessageConfig("quick_match_update", Kiln::NetMessage::NO_SESSION_ID, true));
    update->SetData(Kiln::Config::LoadFromYamlString(yaml.data(), int(yaml.size())).Get());
    search->ProcessQuickMatchUpdate(update.Get());
    // The swing takes 0.7 s.
    settle();
    settle();
    EXPECT_STREQ(search->GetSearchText()->GetText(), "Searching ranks 3 to 7...");
    EXPECT_FLOAT_EQ(search->GetMachine()->GetY(), 0.0f);

    kgfx::test::Image shot;
    // The drawn scenes' check fails the test where a text is cut.
    ASSERT_TRUE(shootScenes(*game, {search.Get()}, "quick_match.png", shot, CIwColour{16, 20, 32, 255}));
}

}  // namespace
