// Who wins the flight's awards: most and fewest of a kind with ties, the rule of each award
// for ships that gave up, the minimum of one from mission version 209 on, the cargo colours a
// ship must carry, and the final score that hands the flags over and keeps one record a
// flight; and what a campaign mission's special condition measures.
#include "KQRunningMission.h"
#include "KQCampaignScript.h"
#include "KQFlightEvaluationDescription.h"
#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShipPartKinds.h"
#include "KQShipSketch.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using KQ::FlightScene;
using KQ::ShipPlan;
using KQ::TokenCargo;
using Flags = std::vector<bool>;

int32_t radioactive(KQ::ShipPart const& part)
{
    return KQ::IsOfNamedType(&part, KQ::ShipPartTypeManager::Radioactive) ? 1 : 0;
}
int32_t singleArtifacts(KQ::ShipPart const& part)
{
    return KQ::IsOfNamedType(&part, KQ::ShipPartTypeManager::ArtifactI) ? 1 : 0;
}
int32_t cannons(KQ::ShipPart const& part)
{
    return part.getType(false) && part.getType(false)->IsGunType() ? 1 : 0;
}

// A class-I mission with up to four seats on sketched ships.
class FlightAwardsTest : public ShipSketchFixture {
protected:
    void SetUp() override
    {
        ShipSketchFixture::SetUp();
        game = new KQ::Game;
        game->missionHandler = new KQ::MissionHandler;
        SetRoundShipClass(*game->missionHandler, ShipPlan::TypeI);
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
    }
    void TearDown() override
    {
        game->changeGameSession(nullptr, true);
        players.clear();
        session = nullptr;
        game = nullptr;
        ShipSketchFixture::TearDown();
    }
    // One ship a seat; a drawing starting with '!' is a ship that gave up.
    void fleet(std::vector<std::vector<std::string>> const& ships)
    {
        for (size_t i = 0; i < ships.size(); ++i) {
            Ptr<KQ::Player> p = new KQ::Player;
            p->SetID(Kiln::PlayerID(i));
            ASSERT_TRUE(session->AddPlayer(p.Get()));
            std::vector<std::string> rows = ships[i];
            bool const gaveUp = !rows.empty() && rows[0][0] == '!';
            if (gaveUp)
                rows[0][0] = '.';
            p->ship = sketch(rows);
            p->ship->plan->type = ShipPlan::TypeI;
            p->ship->SavePartsCount();
            p->ship->resigned = gaveUp;
            players.push_back(p);
        }
    }
    void missionVersion(int32_t v) { game->missionHandler->description.version = v; }

    Ptr<KQ::Game> game;
    Ptr<KQ::GameSession> session;
    std::vector<Ptr<KQ::Player>> players;
};

TEST_F(FlightAwardsTest, MostAndFewestWithTiesAndShipsThatGaveUp)
{
    struct Row {
        char const* what;
        bool wantMost;
        FlightScene::TileMeasure measure;
        bool includeGivenUp;
        int32_t minCount;
        Flags expected;
    };
    // Seat 0 gave up with two radioactive tiles, a gun and nothing else; seats 1 to 3 hold
    // 2, 1 and 1 single artifacts, 1, 0 and 1 radioactive tiles and 0, 1 and 1 guns.
    fleet({{"!XXg"}, {"TTX"}, {"Tg+"}, {"TXg"}});
    Row const rows[] = {
        {"most radioactive without the ship that gave up: ties", true, radioactive, false, 1, {0, 1, 0, 1}},
        {"most cannons counts the ship that gave up", true, cannons, true, 1, {1, 0, 1, 1}},
        {"fewest cannons leaves it out", false, cannons, false, 0, {0, 1, 0, 0}},
        {"fewest single artifacts always flags it", false, singleArtifacts, true, 0, {1, 0, 1, 1}},
        {"below the minimum nobody wins", true, radioactive, false, 2, {0, 0, 0, 0}},
    };
    for (Row const& row : rows)
        EXPECT_EQ(FlightScene::EvalMostLeastReward(row.wantMost, row.measure, row.includeGivenUp, row.minCount),
                  row.expected)
            << row.what;
}

TEST_F(FlightAwardsTest, BestLookingShipAndMostLostTiles)
{
    // Seats 0 and 2 are the same single cabin; seat 1 gave up with the same; seat 3 is longer.
    fleet({{"C"}, {"!C"}, {"C"}, {"CE"}});
    EXPECT_EQ(FlightScene::EvalBestShipReward(), (Flags{1, 0, 1, 0}));
    // Nobody lost a tile: every ship still flying wins.
    EXPECT_EQ(FlightScene::EvalMostLostParts(), (Flags{1, 0, 1, 1}));
    players[2]->ship->savedPartsCount += 2;
    players[1]->ship->savedPartsCount += 5;
    EXPECT_EQ(FlightScene::EvalMostLostParts(), (Flags{0, 0, 1, 0}));
}

TEST_F(FlightAwardsTest, TheMinimumByMissionVersionAndTheCargoColoursCarried)
{
    fleet({{"CRR"}, {"CRR"}, {"!CRR"}});
    for (int32_t version : {208, 209}) {
        int32_t const v = version > 208 ? 1 : 0;
        // No radioactive tile anywhere: at 208 every ship still flying has the most.
        Flags const none = FlightScene::EvalMostLeastReward(true, radioactive, false, v);
        EXPECT_EQ(none, version == 208 ? Flags({1, 1, 0}) : Flags({0, 0, 0})) << version;
        // Nobody carries red: the check clears the flags computed at 208.
        Flags blue = FlightScene::EvalMostLeastReward(TokenCargo::Blue, v), green = blue, yellow = blue,
              red = FlightScene::EvalMostLeastReward(TokenCargo::Red, v);
        for (int i = 0; i < 3; ++i)
            FlightScene::CheckCargoMajority(*players[size_t(i)], i, blue, green, yellow, red);
        EXPECT_EQ(red, Flags({0, 0, 0})) << version;
    }
    players[1]->ship->GetTokenManager()->AddCargo(players[1]->ship->GetPart(1, 0), TokenCargo::Red, 1);
    players[2]->ship->GetTokenManager()->AddCargo(players[2]->ship->GetPart(1, 0), TokenCargo::Red, 1);
    players[2]->ship->GetTokenManager()->AddCargo(players[2]->ship->GetPart(2, 0), TokenCargo::Red, 1);
    // The ship that gave up carries more but is no candidate.
    EXPECT_EQ(FlightScene::EvalMostLeastReward(TokenCargo::Red, 1), Flags({0, 1, 0}));
}

TEST_F(FlightAwardsTest, TheFinalScoreHandsOverTheAwardsAndKeepsOneRecordAFlight)
{
    missionVersion(209);
    KQ::SingleFlightEvaluationDescription& rules =
        game->missionHandler->description.scoringRules.GetByPlanType(ShipPlan::TypeI);
    rules.mostRadioactvieTilesBonus = 5;
    rules.leastSingleArtifactsPenalty = -3;
    rules.leastRadioactvieTilesPenalty = -9;
    fleet({{"CX"}, {"CT"}});
    Ptr<FlightScene> scene = new FlightScene;
    scene->CalcFinalScore(false);
    for (Ptr<KQ::Player> const& p : players) {
        ASSERT_EQ(p->GetNumberOfScoredFlights(), 1);
        // No track: nobody has a place, and no place pays.
        EXPECT_EQ(p->GetLastScore().position, -2);
        EXPECT_EQ(p->GetLastScore().GetOrder(rules), 0);
    }
    KQ::PlayerScore const first = players[0]->GetLastScore();
    // Seat 0: the most radioactive and the fewest single artifacts; never the fewest
    // radioactive, which the flight's start charges.
    EXPECT_EQ(first.bonuses - players[1]->GetLastScore().bonuses, 5);
    EXPECT_EQ(first.penalties, -3);
    EXPECT_EQ(players[1]->GetLastScore().penalties, 0);

    // Scored again after the flight's conditions: the same count of records.
    scene->CalcFinalScore(true);
    EXPECT_EQ(players[0]->GetNumberOfScoredFlights(), 1);
    EXPECT_EQ(players[0]->GetLastScore().penalties, -3);
}

TEST_F(FlightAwardsTest, TheCampaignsSpecialConditionIsMeasuredOnThisDevicesShip)
{
    struct Row {
        char const* name;
        int32_t value;
        // The opponent in seat 1; null for a flight alone.
        std::function<void(KQ::Ship& mine, KQ::Ship* theirs)> change;
    };
    Row const rows[] = {
        // No track in this scene: nobody is on it.
        {"bet", 2, nullptr},
        {"Bet", 0, nullptr},
        {"booze", 2, nullptr},
        {"specTiles", 10 * 2 + 1 + 1 + 0, nullptr},
        {"merchantProtect", 1,
         [](KQ::Ship&, KQ::Ship* theirs) {
             theirs->GetTokenManager()->AddCargo(theirs->GetPart(1, 0), TokenCargo::Red, 1);
             theirs->GetTokenManager()->AddCargo(theirs->GetPart(2, 0), TokenCargo::Blue, 1);
         }},
        {"merchantProtect", 0, nullptr},
        {"tilesBet", 0, nullptr},
        {"tilesBet", 100 - 2,
         [](KQ::Ship& mine, KQ::Ship* theirs) {
             mine.savedPartsCount += 2;
             theirs->resigned = true;
         }},
        {"peopleDelivery", 3,
         [](KQ::Ship& mine, KQ::Ship*) {
             mine.GetTokenManager()->AddCrew(mine.GetPart(0, 0), KQ::TokenCrew::Human, KQ::TokenCrew::NoBlueAlien, 2);
             mine.GetTokenManager()->AddCrew(mine.GetPart(1, 0), KQ::TokenCrew::Human, KQ::TokenCrew::NoBlueAlien, 1);
             mine.SaveCrewCount();
         }},
        {"peopleDelivery", -2,
         [](KQ::Ship& mine, KQ::Ship*) {
             mine.GetTokenManager()->AddCrew(mine.GetPart(0, 0), KQ::TokenCrew::Human, KQ::TokenCrew::NoBlueAlien, 2);
             mine.GetTokenManager()->AddCrew(mine.GetPart(1, 0), KQ::TokenCrew::Human, KQ::TokenCrew::NoBlueAlien, 1);
             mine.savedCrewCount = 5;
         }},
    };
    game->missionHandler->description.isCampaignMission = true;
    for (bool alone : {false, true}) {
        for (Row const& row : rows) {
            game->changeGameSession(nullptr, true);
            players.clear();
            session = new KQ::GameSession;
            game->changeGameSession(session, true);
            if (alone)
                fleet({{"CCzzIZ"}});
            else
                fleet({{"CCzzIZ"}, {"CRR"}});
            game->campaignScript = std::make_unique<KQ::CampaignScript>();
            game->campaignScript->specConditionName = row.name;
            game->campaignScript->specConditionValue = 77;
            session->SetThisPlayer(players[0].Get());
            if (row.change) {
                if (alone)
                    continue;
                row.change(*players[0]->ship, players[1]->ship.Get());
            }
            Ptr<FlightScene> scene = new FlightScene;
            scene->EvaluateSpecCondition();
            // Alone, the conditions about the opponent count 0 instead of reading seat 1.
            bool const aboutTheOpponent =
                std::string(row.name) == "merchantProtect" || std::string(row.name) == "tilesBet";
            EXPECT_EQ(game->campaignScript->specConditionValue, alone && aboutTheOpponent ? 0 : row.value)
                << row.name << (alone ? " alone" : "");
        }
    }
    // This device's ship gave up: the mission is failed.
    game->missionWon = true;
    players[0]->ship->resigned = true;
    Ptr<FlightScene>(new FlightScene)->EvaluateSpecCondition();
    EXPECT_FALSE(game->missionWon);

    // Outside a campaign mission nothing is measured.
    game->missionHandler->description.isCampaignMission = false;
    game->campaignScript->specConditionName = "booze";
    game->campaignScript->specConditionValue = 77;
    Ptr<FlightScene> scene = new FlightScene;
    scene->EvaluateSpecCondition();
    EXPECT_EQ(game->campaignScript->specConditionValue, 77);
    game->campaignScript = nullptr;
}

}  // namespace
