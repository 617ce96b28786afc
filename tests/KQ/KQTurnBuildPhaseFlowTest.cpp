// A turn-based building phase from the plan choice to its first turn: every seat settled,
// the init state of pass-and-play draws the turn order from the game's generator, reads the
// rules file of the game's version and hands the device to the player on turn.
#include "KQBuildPointsRules.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQNextPlayerScene.h"
#include "KQOrdinalToken.h"
#include "KQPauseScene.h"
#include "KQPlayer.h"
#include "KQRunningMission.h"
#include "KQSessionFixture.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipPartsBelt.h"
#include "KQTurnBasedClock.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVButton.h"
#include "TEV/TEVGameStateLogger.h"
#include "TEV/TEVLog.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnGameStateLogger.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class TurnBuildPhaseFlowTest : public GameSessionFixture<KQ::Game> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        game->ChangeLanguage("EN");
    }
    void TearDown() override
    {
        scene = nullptr;
        game->ClearScenes();
        GameSessionFixture::TearDown();
    }
    // A one-round pass-and-play class II mission of three seats, two of them computers.
    void Load()
    {
        game->ClearScenes();
        game->SetMainScene(nullptr);
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        ASSERT_TRUE(game->CanStartMission());
        game->missionHandler = ClassIIMission(2);
        game->missionHandler->description.gameType = KQ::MissionDescriptionTypes::TurnBased;
        game->missionHandler->description.isPassAndPlay = true;
        for (KQ::PlayerStartInfo& seat : game->missionHandler->description.players)
            seat.aiId = "aiConfigs/default/easyPaPBasic.ai";
        scene = new KQ::ShipBuildSceneTurn;
        game->SetMainScene(scene.Get());
        game->AddScene(scene.Get());
        for (int i = 0; i < 10; ++i) {
            session->ProcessEvents(16);
            session->update(16);
        }
    }
    std::vector<int> Order() const
    {
        std::vector<int> out;
        for (Kiln::PlayerID id : scene->turnOrder)
            out.push_back(int(id.value));
        return out;
    }

    Ptr<KQ::ShipBuildSceneTurn> scene;
};

// The pause menu of turn-based building offers the turn tutorial until it has been shown:
// its button opens the pages and closes the menu, and the next menu has no such button.
TEST_F(TurnBuildPhaseFlowTest, ThePauseMenuOffersTheTurnTutorialUntilItHasBeenShown)
{
    Load();
    ASSERT_TRUE(scene->pauseScene);
    KQ::PauseScene& pause = *scene->pauseScene;
    EXPECT_EQ(pause.kind, KQ::PauseScene::KIND_TURN_BASED_BUILDING);
    ASSERT_TRUE(pause.infoButton);
    EXPECT_STREQ(pause.infoButton->GetCaption()->GetText(), "How turns work");
    EXPECT_FLOAT_EQ(pause.buttonBlockHeight, 650.0f);
    pause.ShowPauseMenu();
    pause.OnButtonTapped(KQ::PauseScene::ID_INFO);
    EXPECT_TRUE(scene->turnBasedTutorialShown);
    EXPECT_TRUE(scene->infoWindowScene) << "the rules window shows the pages";
    EXPECT_FALSE(pause.IsMenuShown());

    scene->CreatePauseScene(KQ::PauseScene::KIND_TURN_BASED_BUILDING);
    ASSERT_TRUE(scene->pauseScene);
    EXPECT_FALSE(scene->pauseScene->infoButton);
    EXPECT_FLOAT_EQ(scene->pauseScene->buttonBlockHeight, 500.0f);
}

TEST_F(TurnBuildPhaseFlowTest, ThePlanChoiceLeadsToTheFirstTurnWithItsOrderRulesAndPlayer)
{
    // The program's start-up makes the logger of facts for bug reports.
    TEV::GameStateLogger::GetInstance();
    Load();
    ASSERT_EQ(session->GetPlayersCount(), 3);
    for (KQ::Player* p : KQ::ShipBuildSceneBase::SessionPlayers())
        ASSERT_TRUE(p->ship) << "every plan is settled";
    EXPECT_TRUE(dynamic_cast<KQ::ShipBuildSceneTurn::PaPTurnPlayingState*>(session->GetCurrentState()))
        << "the moves apply once the turn order stands";
    // A person on turn first takes the device: building stands under the next-player screen
    // until the tap. A computer's turn goes on at once.
    KQ::Player* opening = scene->GetCurrentPlayer();
    ASSERT_TRUE(opening);
    EXPECT_EQ(scene->nextPlayerScene->IsShown(), !opening->HasAI());
    if (scene->nextPlayerScene->IsShown()) {
        EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusStopped);
        scene->nextPlayerScene->OnTapped();
    }
    EXPECT_EQ(scene->GetBuildingStatus(), KQ::ShipBuildSceneBase::StatusRunning);
    std::vector<int> order = Order();
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2})) << "every seat once";
    // A game of this version reads the "130" rules: seven protected turns for class II.
    EXPECT_EQ(std::string(scene->GetTurnRulesFile().c_str()), "levels/turn_build130.yaml");
    EXPECT_EQ(scene->GetBuildPointsRules()->protectedTurnsLeft, 7);
    EXPECT_STREQ(scene->clock->label->GetText(), "7");
    EXPECT_EQ(scene->GetBuildPointsRules()->finalTurns, 5);
    // The device goes to the player on turn.
    ASSERT_TRUE(scene->GetCurrentPlayer());
    EXPECT_EQ(session->GetThisPlayer().Get(), scene->GetCurrentPlayer());
    EXPECT_TRUE(scene->nextPlayerScene) << "pass and play has its screen between turns";
    // A bug report names the scene.
    Kiln::GameStateLogger const* facts = Kiln::GameStateLogger::GetIfAny();
    ASSERT_TRUE(facts && facts->GetEntries());
    EXPECT_EQ(std::string((*facts->GetEntries())["ActualScene"].AsString().c_str()), "ShipBuildSceneTurn");
    // The belts stand between the miniatures and the ship, in their order.
    EXPECT_LT(scene->ordinalBelt->GetY(), scene->playersBelt->GetY());
    EXPECT_LT(scene->playersBelt->GetY(), scene->newBelt->GetY());

    // Finishes while turns are protected: the log tells once when the countdown will come.
    TEV::Log const& log = *session->log;
    auto soonLines = [&] {
        int n = 0;
        for (int i = 0; i < log.GetEntriesCount(); ++i)
            n += std::string(log.GetEntryText(i).c_str()) == "The final countdown starts in 7 turns.";
        return n;
    };
    std::vector<KQ::Player*> const seats = KQ::ShipBuildSceneBase::SessionPlayers();
    Ptr<KQ::OrdinalToken> first = new KQ::OrdinalToken(1), second = new KQ::OrdinalToken(2);
    scene->OnTokenTaken(seats[0], first.Get());
    scene->OnTokenTaken(seats[1], second.Get());
    EXPECT_EQ(soonLines(), 1);
}

}  // namespace
