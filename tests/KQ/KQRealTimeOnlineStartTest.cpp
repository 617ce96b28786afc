// The start of an online real-time round: the ready-to-go state tells the server that every
// player's loading turn begins and ends each at its first ready report, the notice that
// others still load fades in only after 2.5 s and goes when all are ready, and the reconnect
// screen stays off while the scene is loaded.
#include "../TEV/TEVTestGame.h"
#include "KQRunningMission.h"
#include "KQSessionFixture.h"
#include "KQTurnNotices.h"

#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShipBuildSceneReal.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVStringManager.h"

#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetClient.h"
#include "Kiln/Network/KilnNetMessage.h"

#include "FakeClock.h"
#include "s3eFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class StartGame : public TEV::test::UnitScreenGame<KQ::Game> {
public:
    StartGame() : UnitScreenGame(1536, 2048) {}
};

constexpr int32_t kSession = 31;

class RealTimeOnlineStartTest : public GameSessionFixture<StartGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        game->ChangeLanguage("EN");
        game->missionHandler = ClassIIMission(1);
        KQ::MissionDescription& mission = game->missionHandler->description;
        mission.rounds[0].shipPlanType = KQ::ShipPlan::TypeI;
        for (KQ::PlayerStartInfo& seat : mission.players)
            seat.aiId = "aiConfigs/default/easyBasic.ai";
        scene = new KQ::ShipBuildSceneReal;
        game->SetMainScene(scene.Get());
        game->AddScene(scene.Get());
        session = KQ::GetZUDezeSession();
        // The client is in the session: its notices queue for the server.
        session->SetSessionId(kSession);
        game->GetNetClient()->SetSessionId(kSession);
    }
    void TearDown() override
    {
        scene = nullptr;
        game->ClearScenes();
        GameSessionFixture::TearDown();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            FakeClock::advanceMs(16);
            Kiln::AnimTimeline::updateRunCount();
            session->ProcessEvents(16);
            session->update(16);
            scene->update(16);
        }
    }
    std::vector<TurnNotice> Notices() const { return QueuedTurnNotices(*game->GetNetClient()); }
    void Ready(int player)
    {
        Ptr<KQ::EventPlayerReadyToGo> ready = new KQ::EventPlayerReadyToGo;
        ready->playerId = Kiln::PlayerID(player);
        session->GetCurrentState()->ProcessGameEvent(Ptr<TEV::BaseGameEvent>(ready.Get()));
    }

    Ptr<KQ::ShipBuildSceneReal> scene;
    KQ::GameSession* session = nullptr;
};

TEST_F(RealTimeOnlineStartTest, EveryLoadingTurnStartsAtTheServerAndEachEndsAtItsFirstReadyReport)
{
    EXPECT_FALSE(game->IsConnectionSceneEnabled()) << "no reconnect screen over the race";
    Frames(30);
    ASSERT_EQ(session->GetPlayersCount(), 2);
    session->GetKQPlayer(0)->userID = 501;
    session->GetKQPlayer(1)->userID = 502;
    // Remote seats: this device sends no ready report of its own for them.
    session->GetKQPlayer(0)->local = false;
    session->GetKQPlayer(1)->local = false;
    session->multiplayer = true;
    // The plans were chosen offline and the start ran; it runs again for the online seats.
    scene->readyPlayers.clear();
    scene->SetInitState();
    auto* waiting = dynamic_cast<KQ::ShipBuildSceneReal::BuildInitState*>(session->GetCurrentState());
    ASSERT_NE(waiting, nullptr);
    using Notice = TurnNotice;
    EXPECT_EQ(Notices(), (std::vector<Notice>{{"KILN_StartTurnMessage", "501,502"}}));

    waiting->SetStateUI(true);
    Ptr<TEV::BMLabel> notice = waiting->GetWaitingLabel();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(std::string(notice->GetText()),
              std::string(
                  game->GetStringManager("buildStrings")->Msg(Kiln::String("wait_for_others_to_load_build")).c_str()));
    // Unseen for the first 2.5 s, then shown.
    Frames(120);
    EXPECT_EQ(notice->animatedValues.colour.a, 0);
    Frames(120);
    EXPECT_EQ(notice->animatedValues.colour.a, 255);

    Ready(1);
    Ready(1);
    EXPECT_EQ(Notices(), (std::vector<Notice>{{"KILN_StartTurnMessage", "501,502"}, {"KILN_EndTurnMessage", "502"}}))
        << "one report, one end of turn";
    EXPECT_NE(notice->GetParent(), nullptr);
    Ready(0);
    EXPECT_EQ(Notices().size(), 3u);
    EXPECT_EQ(notice->GetParent(), nullptr) << "all ready: the notice goes";

    game->ClearScenes();
    EXPECT_TRUE(game->IsConnectionSceneEnabled()) << "the scene's release turns it on again";
}

TEST_F(RealTimeOnlineStartTest, AnOfflineStartSendsNoNotices)
{
    Frames(30);
    scene->SetInitState();
    ASSERT_NE(dynamic_cast<KQ::ShipBuildSceneReal::BuildInitState*>(session->GetCurrentState()), nullptr);
    Frames(30);
    EXPECT_TRUE(Notices().empty());
}

}  // namespace
