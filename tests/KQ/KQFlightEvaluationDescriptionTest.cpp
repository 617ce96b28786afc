// The scoring rules of the ship classes: class defaults, the lookup that adds a class, the
// position rewards by player count, the stored form with its version gate, and what the
// session answers of the running mission's rules.
#include "KQRunningMission.h"
#include "KQFlightEvaluationDescription.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQRecordBytes.h"

#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using KQ::FlightEvaluationDescription;
using KQ::ShipPlan;
using KQ::SingleFlightEvaluationDescription;
using Rewards = std::vector<std::vector<int32_t>>;

TEST(FlightEvaluationDescriptionTest, ClassDefaultsAndAClassAddedOnDemand)
{
    FlightEvaluationDescription rules;
    struct Row {
        ShipPlan::Type type;
        int32_t bestLooking, vip;
        Rewards rewards;
    };
    Row const rows[] = {
        {ShipPlan::TypeI, 2, 1, {{4, 3}, {4, 3, 2}, {4, 3, 2, 1}}},
        {ShipPlan::TypeII, 4, 2, {{8, 6}, {8, 6, 4}, {8, 6, 4, 2}}},
        {ShipPlan::TypeIII, 6, 3, {{12, 9}, {12, 9, 6}, {12, 9, 6, 3}}},
        // Not a class of the defaults: the bare record.
        {ShipPlan::TypeIIIA, 2, 1, {{4, 3}, {4, 3, 2}, {4, 3, 2, 1}}},
    };
    EXPECT_EQ(rules.byType.size(), 3u);
    for (Row const& row : rows) {
        SingleFlightEvaluationDescription const& r = rules.GetByPlanType(row.type);
        EXPECT_EQ(r.bestLookingShipReward, row.bestLooking) << row.type;
        EXPECT_EQ(r.humanVIPBonus, row.vip) << row.type;
        EXPECT_EQ(r.finalPositionReward, row.rewards) << row.type;
    }
    EXPECT_EQ(rules.byType.size(), 4u);

    SingleFlightEvaluationDescription const& two = rules.GetByPlanType(ShipPlan::TypeII);
    EXPECT_EQ(two.GetFinalPositionRewardValue(3), (std::vector<int32_t>{8, 6, 4}));
    EXPECT_TRUE(two.GetFinalPositionRewardValue(1).empty());
    EXPECT_TRUE(two.GetFinalPositionRewardValue(5).empty());
    EXPECT_EQ(two.GetCargoValue(1, 1, 1, 1), 10);
    SingleFlightEvaluationDescription five = two;
    five.cargoValues.push_back(5);
    EXPECT_EQ(five.GetCargoValue(1, 1, 1, 1), 0);
}

TEST(FlightEvaluationDescriptionTest, StoredFormKeepsStoredFieldsAndGatesTheLaterOnes)
{
    FlightEvaluationDescription written;
    SingleFlightEvaluationDescription& two = written.GetByPlanType(ShipPlan::TypeII);
    two.cargoValues = {2, 2, 5, 7, 9};
    two.cargoCoef = 1.5;
    two.positionFocusCoef = {1.0, 1.5};
    two.explosiveCargoValues = {{2, 1}, {5, 4}};
    two.doNotPenalizeAsideParts = true;
    two.leastArtifactsPenalty = -3;
    two.mostRedCargo = 6;
    two.boardgameBonusByPlayers = {{1, 2}};
    two.radioactiveBlackholeDrop = -1;
    // Not stored: these come back as the defaults.
    two.deliveredVIPCoef = 2.0f;
    two.cargoPyramidBonus = {{3, 9}};
    two.purpleAlienPenalty = -4;

    FlightEvaluationDescription back;
    back.byType.clear();
    ASSERT_EQ(RecordBytes::read(RecordBytes::write(written, 350), back, 350), Kiln::SERIALIZATION_OK);
    ASSERT_EQ(back.byType.size(), 3u);
    SingleFlightEvaluationDescription const& r = back.GetByPlanType(ShipPlan::TypeII);
    EXPECT_EQ(r.cargoValues, two.cargoValues);
    EXPECT_EQ(r.cargoCoef, 1.5);
    EXPECT_EQ(r.positionFocusCoef, two.positionFocusCoef);
    EXPECT_EQ(r.finalPositionReward, two.finalPositionReward);
    EXPECT_EQ(r.explosiveCargoValues, two.explosiveCargoValues);
    EXPECT_TRUE(r.doNotPenalizeAsideParts);
    EXPECT_EQ(r.leastArtifactsPenalty, -3);
    EXPECT_EQ(r.mostRedCargo, 6);
    EXPECT_EQ(r.boardgameBonusByPlayers, two.boardgameBonusByPlayers);
    EXPECT_EQ(r.radioactiveBlackholeDrop, -1);
    EXPECT_EQ(r.deliveredVIPCoef, 0.0f);
    EXPECT_TRUE(r.cargoPyramidBonus.empty());
    EXPECT_EQ(r.purpleAlienPenalty, 0);
    EXPECT_EQ(back.GetByPlanType(ShipPlan::TypeIII).bestLookingShipReward, 6);

    // Before version 200 the record ends with the artifact values.
    SingleFlightEvaluationDescription old;
    std::string const oldBytes = RecordBytes::write(two, 199);
    EXPECT_LT(oldBytes.size(), RecordBytes::write(two, 200).size());
    ASSERT_EQ(RecordBytes::read(oldBytes, old, 199), Kiln::SERIALIZATION_OK);
    EXPECT_EQ(old.leastArtifactsPenalty, -3);
    EXPECT_EQ(old.mostRedCargo, 0);
    EXPECT_TRUE(old.boardgameBonusByPlayers.empty());
}

TEST(FlightEvaluationDescriptionTest, StoredCountsThatKeepOrFailTheRules)
{
    // No classes stored: the class defaults stay.
    FlightEvaluationDescription kept;
    kept.GetByPlanType(ShipPlan::TypeI).mostCannonsReward = 5;
    int32_t zero = 0;
    ASSERT_EQ(RecordBytes::read(std::string(reinterpret_cast<const char*>(&zero), 4), kept, 350),
              Kiln::SERIALIZATION_OK);
    EXPECT_EQ(kept.byType.size(), 3u);
    EXPECT_EQ(kept.GetByPlanType(ShipPlan::TypeI).mostCannonsReward, 5);

    // A cut stream fails; the classes read whole before the cut stay.
    FlightEvaluationDescription written;
    written.GetByPlanType(ShipPlan::TypeI).mostCannonsReward = 7;
    std::string const whole = RecordBytes::write(written, 350);
    FlightEvaluationDescription cut;
    EXPECT_NE(RecordBytes::read(whole.substr(0, whole.size() - 3), cut, 350), Kiln::SERIALIZATION_OK);
    EXPECT_EQ(cut.byType.size(), 2u);
    EXPECT_EQ(cut.GetByPlanType(ShipPlan::TypeI).mostCannonsReward, 7);

    // A list count beyond any record fails without reading on.
    SingleFlightEvaluationDescription rules;
    std::string damaged = RecordBytes::write(rules, 350);
    int32_t const huge = 0x7fffffff;
    damaged.replace(4, 4, reinterpret_cast<const char*>(&huge), 4);
    EXPECT_EQ(RecordBytes::read(damaged, rules, 350), Kiln::SERIALIZATION_OUT_OF_RANGE);
}

class SessionRulesTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        game = new KQ::Game;
        game->missionHandler = new KQ::MissionHandler;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
    }
    void TearDown() override
    {
        game->changeGameSession(nullptr, true);
        session = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }
    Ptr<KQ::Game> game;
    Ptr<KQ::GameSession> session;
};

TEST_F(SessionRulesTest, TheRunningClassRulesAndTheNegativeScoreSetting)
{
    KQ::MissionDescription& mission = game->missionHandler->description;
    mission.scoringRules.GetByPlanType(ShipPlan::TypeII).mostBlueCargo = 3;
    SetRoundShipClass(*game->missionHandler, ShipPlan::TypeII);
    EXPECT_EQ(session->GetCurrentFlightEvalDescription().mostBlueCargo, 3);
    EXPECT_EQ(session->GetCurrentFlightEvalDescription().bestLookingShipReward, 4);
    SetRoundShipClass(*game->missionHandler, ShipPlan::TypeIII);
    EXPECT_EQ(session->GetCurrentFlightEvalDescription().bestLookingShipReward, 6);

    EXPECT_FALSE(session->IsNegativeScoreEnabled());
    mission.isCampaignMission = true;
    EXPECT_TRUE(session->IsNegativeScoreEnabled());
    game->missionHandler = nullptr;
    EXPECT_FALSE(session->IsNegativeScoreEnabled());
    EXPECT_EQ(session->GetCurrentFlightEvalDescription().bestLookingShipReward, 2);
}

}  // namespace
