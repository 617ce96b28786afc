// The rank update scene drawn during its second celebration of a rank (a picture is kept).
#include "../TEV/TEVGlPictureFixture.h"

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQProfile.h"
#include "KQProfiles.h"
#include "KQRankUpdateScene.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnOnlineAccount.h"

#include <gtest/gtest.h>

namespace {

constexpr int kRankWidth = 1536;
constexpr int kRankHeight = 2048;

class RankUpdateSceneGlTest : public GlPictureFixture {
protected:
    void SetUp() override
    {
        bringUpPicture(kRankWidth, kRankHeight, Fonts::Roboto);
        // GoogleTest calls TearDown even when SetUp skips or fails, so returning here leaves
        // rankGame null and TearDown has to test for that.
        if (IsSkipped() || HasFatalFailure())
            return;
        rankGame = new TEV::test::UnitScreenGame<KQ::Game>(kRankWidth, kRankHeight);
        profiles = new KQ::Profiles;
        rankGame->SetProfiles(Ptr<TEV::Profiles>(profiles.Get()));
        ann = new KQ::Profile(Kiln::String("Ann"));
        ann->avatar = Kiln::String("avatars/common/female/02.png");
        ann->SetFavouriteColor(Kiln::COLOR_BLUE);
        ann->onlineAccount = new Kiln::OnlineAccount(7);
        profiles->AddProfile(ann.Get(), true);
        session = new KQ::GameSession;
        rankGame->changeGameSession(session, true);
    }
    void TearDown() override
    {
        // The scenes, the session and the profiles are detached while the game still exists. The
        // test's own references go next, and the base fixture is torn down last.
        if (rankGame) {
            rankGame->ClearScenes();
            rankGame->changeGameSession(nullptr, true);
            rankGame->SetProfiles(nullptr);
        }
        rankScene = nullptr;
        session = nullptr;
        rankGame = nullptr;
        GlPictureFixture::TearDown();
    }
    Ptr<TEV::test::UnitScreenGame<KQ::Game>> rankGame;
    Ptr<KQ::Profiles> profiles;
    Ptr<KQ::Profile> ann;
    Ptr<KQ::GameSession> session;
    Ptr<KQ::RankUpdateScene> rankScene;
};

TEST_F(RankUpdateSceneGlTest, TheSecondRankReachedShowsItsStarCircleOverTheAvatar)
{
    rankGame->LoadFonts();
    rankScene = new KQ::RankUpdateScene;
    rankGame->AddScene(rankScene.Get());
    Kiln::String data;
    // The gain is 420 - 120 = 300 points, which passes the thresholds 200 (rank 4) and 350 (rank
    // 5) but not 500. So there are exactly two celebrations, and the second is for rank 5. The
    // userID equals the id of Ann's account.
    Kiln::Config::LoadFromYamlString(
        Kiln::String("{playerInfoOld: {rank: 3, rankScore: 120, userID: 7}, playerInfoNew: {newRank: 5, newRankScore: "
                     "420}, ranks: {rank_3: 100, rank_4: 200, rank_5: 350, rank_6: 500},"
                     " criterions: [{name: win_lose, text: Victory, score: 300}]}"))
        ->SaveAsBinaryString(data, Kiln::Config::COMPRESSION_NONE);
    rankScene->LoadDataFromConfigAsString(data);

    // Frames until the circle of rank 5 has grown over the avatar.
    int rankStates = 0;
    bool wasRank = false;
    float sinceSecond = -1.0f;
    for (int i = 0; i < 4000 && sinceSecond < 600.0f; ++i) {
        Kiln::AnimTimeline::updateRunCount();
        session->update(50.0f);
        rankScene->update(50.0f);
        auto* rank = dynamic_cast<KQ::RankUpdateScene::AchieveRankState*>(session->GetCurrentState());
        // rankStates grows only on the frame where the state appears, since the && chain stops
        // before the increment otherwise. The second appearance starts the clock at 0, and twelve
        // further frames of 50 ms bring it to 600 and end the loop.
        if (rank && !wasRank && ++rankStates == 2)
            sinceSecond = 0.0f;
        else if (sinceSecond >= 0.0f)
            sinceSecond += 50.0f;
        wasRank = rank != nullptr;
    }
    auto* rank = dynamic_cast<KQ::RankUpdateScene::AchieveRankState*>(session->GetCurrentState());
    // The celebration must still be running 600 ms after it began. This also fails when the loop
    // used up its 4000 frames without a second celebration still on show.
    ASSERT_NE(rank, nullptr);
    EXPECT_EQ(rank->rank, 5);
    kgfx::test::Image shot;
    ASSERT_TRUE(shootScenes(*rankGame, {rankScene.Get()}, "rank_update.png", shot));
    const uint32_t corner = shot.pixel(4, 4);
    EXPECT_GT(inkIn(shot, 568, 800, 968, 1200, corner), 20000) << "the star circle over the avatar";
}

}  // namespace
