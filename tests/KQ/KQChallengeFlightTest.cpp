// A challenge mission flown to its result by computer players: the objectives are judged
// after the scoring, the end of the flight records the won level in the profile's progress
// file and the challenge map becomes the scene the mission returns to.
#include "KQComputerFlight.h"
#include "KQSessionFixture.h"

#include "KQAdventureCard.h"
#include "KQAdventureCardsDeck.h"
#include "KQExpansionChallengesDescription.h"
#include "KQExpansionsSettings.h"
#include "KQFlightScene.h"
#include "KQFlightSceneScoring.h"
#include "KQSingleChallengeScene.h"

#include "TEV/TEVProfile.h"

#include "Kiln/Gestures/KilnGestureEvents.h"
#include "Kiln/KilnConfig.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using KQ::FlightScene;
using WinCondition = KQ::MissionDescriptionTypes::WinCondition;

class ChallengeFlightGame : public KQ::Game {
public:
    void FinishMission() override { finished = true; }
    bool finished = false;
};

class ChallengeFlightTest : public GameSessionFixture<ChallengeFlightGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        ASSERT_TRUE(game->CanStartMission());
        game->SetProfiles(new TEV::Profiles);
        game->GetProfiles()->SetActiveProfileInMemory(new TEV::Profile(Kiln::String("pilot")));
    }
    void TearDown() override
    {
        game->returnScene = nullptr;
        game->GetProfiles()->SetNoActiveProfile();
        EndComputerFlight(*game);
        KQ::ExpansionsSettings::DestroyInstance();
        GameSessionFixture::TearDown();
    }
    void frame() { RunFlightFrame(*game); }
};

TEST_F(ChallengeFlightTest, AWonChallengeFlightRecordsItsStarsAndReturnsToTheMap)
{
    std::string const progress = "- [0, true, false, true]\n- [0, false, false, false]\n";
    Kiln::String const path = KQ::ExpansionChallengesDescription::GetProgressFilePath();
    ASSERT_TRUE(Kiln::Config::WriteWholeFile(path.c_str(), progress.data(), int(progress.size())));
    ASSERT_TRUE(PrepareComputerFlight(*game, *session, 2));
    // Cannons enough to beat the round's enemies: a ship they strip of its crew leaves, and
    // leaving counts as giving up.
    for (int p = 0; p < 2; ++p)
        PutTilesInFreeCells(*session->GetKQPlayer(p)->ship, {"gun", "gun", "gun", "gun", "gun", "gun"});
    KQ::MissionDescription& mission = game->missionHandler->description;
    mission.isSingleplayerChallenge = true;
    mission.challengeMission.missionIndex = 0;
    mission.challengeMission.difficulty = 0;
    // Met by any ship that finishes: the computer players never give up.
    mission.winConditions.AddWinCondition(WinCondition::DidntGiveUp);
    game->missionHandler->missionMode = 2;
    session->SetThisPlayer(session->GetKQPlayer(0).Get());

    game->StartFlightPhase();
    session->SetPaused(true);
    frame();
    auto* scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
    ASSERT_NE(scene, nullptr);
    // A deck of open spaces: no card may wreck a ship before the challenge is judged.
    Ptr<KQ::AdventureCardsDeck> deck = session->adventureCardManager.GetFlightDeck();
    ASSERT_NE(deck, nullptr);
    deck->ClearDeck();
    for (int i = 0; i < 4; ++i) {
        Ptr<KQ::AdventureCard> card = KQ::AdventureCardHelper::CreateAdventureCard(KQ::AdventureCard::OpenSpace);
        deck->AddCardToDeck(card.Get(), true);
    }
    scene->cardsLeft = deck->GetDeckSize();
    session->SetPaused(false);
    for (int i = 0; i < 60 * 120 && !dynamic_cast<FlightScene::EndFlightState*>(session->GetCurrentState()); ++i)
        frame();
    ASSERT_NE(dynamic_cast<FlightScene::EndFlightState*>(session->GetCurrentState()), nullptr);
    Kiln::TapGestureEvent tap;
    ASSERT_TRUE(session->GetCurrentState()->ProcessEvent(scene->endFlightButton, &tap));
    for (int i = 0; i < 60 * 60 && !dynamic_cast<FlightScene::AfterScoringState*>(session->GetCurrentState()); ++i)
        frame();
    auto* after = dynamic_cast<FlightScene::AfterScoringState*>(session->GetCurrentState());
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(game->missionHandler->failedConditions.empty()) << "judged when the scores were shown";
    EXPECT_TRUE(game->missionWon);
    EXPECT_TRUE(after->ProcessEvent(Ptr<TEV::Component>(after->GetActionButton()), &tap));
    // The objectives and the domination, then the choices' second page, whose close ends it.
    auto secondPage = [&] {
        auto* state = dynamic_cast<FlightScene::AfterScoringState*>(session->GetCurrentState());
        return state && state->GetStage() == 2 ? state : nullptr;
    };
    for (int i = 0; i < 60 * 20 && !secondPage(); ++i)
        frame();
    ASSERT_NE(secondPage(), nullptr);
    EXPECT_TRUE(secondPage()->ProcessEvent(Ptr<TEV::Component>(secondPage()->GetPageTwoActionButton()), &tap));
    for (int i = 0; i < 60 * 5 && !game->finished; ++i)
        frame();
    ASSERT_TRUE(game->finished);

    auto* map = dynamic_cast<KQ::SingleChallengeScene*>(game->returnScene.Get());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->detailedStarsAfter, 1u);
    EXPECT_TRUE(map->showNewUnlockedAnimation);
    Ptr<Kiln::Config> recorded = KQ::ExpansionChallengesDescription::LoadProgress();
    ASSERT_TRUE(recorded && recorded->GetSize() == 2);
    EXPECT_EQ((*recorded)[0][0].AsInt(), 1);
    EXPECT_TRUE((*recorded)[1][1].AsBool()) << "the next mission's dialogue is pending";
}

}  // namespace
