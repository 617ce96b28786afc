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

#include "Kiln/KilnConfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using KQ::FlightEvaluationDescription;
using KQ::ShipPlan;
using KQ::SingleFlightEvaluationDescription;
using Rewards = std::vector<std::vector<int32_t>>;

// The class count is checked before and after the loop, because GetByPlanType adds the class it
// does not find: TypeIIIA raises it from 3 to 4.
TEST(FlightEvaluationDescriptionTest, ClassDefaultsAndAClassAddedOnDemand)
{
    FlightEvaluationDescription rules;
    struct Row {
        ShipPlan::Type type;
        int32_t bestLooking, vip;
        Rewards rewards;
    };
    // The defaults grow with the class: type II has twice and type III three times the values of
    // type I. The added class gets no such scaling and equals type I.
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

    // The rewards are held as one list each for two, three and four players. Three players get {8,
    // 6, 4}, while counts of 1 and 5 have no list and give an empty one.
    SingleFlightEvaluationDescription const& two = rules.GetByPlanType(ShipPlan::TypeII);
    EXPECT_EQ(two.GetFinalPositionRewardValue(3), (std::vector<int32_t>{8, 6, 4}));
    EXPECT_TRUE(two.GetFinalPositionRewardValue(1).empty());
    EXPECT_TRUE(two.GetFinalPositionRewardValue(5).empty());
    EXPECT_EQ(two.GetCargoValue(1, 1, 1, 1), 10);
    // The extra value goes into a copy, leaving the rules above unchanged. With five values in the
    // list a load is priced at 0, not at the 10 of before.
    SingleFlightEvaluationDescription five = two;
    five.cargoValues.push_back(5);
    EXPECT_EQ(five.GetCargoValue(1, 1, 1, 1), 0);
}

// Fields are set to values other than their defaults, written and read back at version 350. Those
// belonging to that version must return, and the later ones must come back as defaults instead of
// shifting the fields read after them.
TEST(FlightEvaluationDescriptionTest, StoredFormKeepsStoredFieldsAndGatesTheLaterOnes)
{
    FlightEvaluationDescription written;
    // This is a reference into written, so the changes below are part of what gets stored.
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
    // Clearing the classes makes sure that the three found afterwards came from the stream and not
    // from the constructor.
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
    // A class that was not changed must also keep its own default of 6, which the bare record's 2
    // would not match.
    EXPECT_EQ(back.GetByPlanType(ShipPlan::TypeIII).bestLookingShipReward, 6);

    // Before version 200 the record ends with the artifact values.
    SingleFlightEvaluationDescription old;
    std::string const oldBytes = RecordBytes::write(two, 199);
    // The single record is written here without its class map. The version 199 form must be
    // shorter, and a reader given that version must stop where it ends.
    EXPECT_LT(oldBytes.size(), RecordBytes::write(two, 200).size());
    ASSERT_EQ(RecordBytes::read(oldBytes, old, 199), Kiln::SERIALIZATION_OK);
    EXPECT_EQ(old.leastArtifactsPenalty, -3);
    // The written value was 6, so 0 shows that this field was not part of the older record and
    // kept the reader's default.
    EXPECT_EQ(old.mostRedCargo, 0);
    EXPECT_TRUE(old.boardgameBonusByPlayers.empty());
}

TEST(FlightEvaluationDescriptionTest, StoredCountsThatKeepOrFailTheRules)
{
    // No classes stored: the class defaults stay.
    FlightEvaluationDescription kept;
    // A value other than the default tells rules that were kept from rules that were reset.
    kept.GetByPlanType(ShipPlan::TypeI).mostCannonsReward = 5;
    // The whole stream is a class count of 0 in four bytes. Reading it succeeds and leaves the
    // three classes alone.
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
    // Three missing bytes break the last of three classes. The reader starts with three default
    // classes, so the count of 2 shows that they were dropped for the stored ones and that the
    // incomplete class was not added.
    EXPECT_NE(RecordBytes::read(whole.substr(0, whole.size() - 3), cut, 350), Kiln::SERIALIZATION_OK);
    EXPECT_EQ(cut.byType.size(), 2u);
    EXPECT_EQ(cut.GetByPlanType(ShipPlan::TypeI).mostCannonsReward, 7);

    // A list count beyond any record fails without reading on.
    SingleFlightEvaluationDescription rules;
    // The four bytes from offset 4 are a list count. The reader must refuse the huge number as out
    // of range before it reserves memory or reads elements for it.
    std::string damaged = RecordBytes::write(rules, 350);
    int32_t const huge = 0x7fffffff;
    damaged.replace(4, 4, reinterpret_cast<const char*>(&huge), 4);
    EXPECT_EQ(RecordBytes::read(damaged, rules, 350), Kiln::SERIALIZATION_OUT_OF_RANGE);
}

// This returns a value, so gtest's ASSERT macros cannot be used in it. It reports a failed parse
// with EXPECT, and the caller checks the pointer before using it.
Ptr<Kiln::Config> yaml(std::string const& text)
{
    Ptr<Kiln::Config> c = Kiln::Config::LoadFromYamlString(text.c_str(), int(text.size()));
    EXPECT_TRUE(c) << text;
    return c;
}

TEST(FlightEvaluationDescriptionTest, MappingFragmentsOverlayOnlyTheirFields)
{
    using Rules = SingleFlightEvaluationDescription;
    // Each row pairs a fragment with a condition on the rules after it was applied to a fresh
    // record.
    struct Row {
        char const* fragment;
        std::function<bool(Rules const&)> holds;
    };
    // The untouched defaults, captured by reference in the rows that expect a field to stay as it
    // was. It must therefore outlive them.
    Rules const d;
    Row const rows[] = {
        {"{}", [&](Rules const& r) { return r.finalPositionReward == d.finalPositionReward && r.humanVIPBonus == 1; }},
        {"{humanVIPBonus: 5, lostCrewMember: -2}",
         [](Rules const& r) { return r.humanVIPBonus == 5 && r.lostCrewMember == -2; }},
        {"{finalPositionReward: [10, 7, 5, 2]}",
         [](Rules const& r) {
             // Four values are one ranking for four players, and smaller games use its beginning:
             // two players get {10, 7}, three get {10, 7, 5}.
             return r.finalPositionReward == Rewards{{10, 7}, {10, 7, 5}, {10, 7, 5, 2}};
         }},
        // Three values are ignored, and the per-count lists beside them are not read.
        {"{finalPositionReward: [9, 8, 7], finalPositionRewardByPlayerCounts: [[1, 1], [1, 1, 1], [1, 1, 1, 1]]}",
         [&](Rules const& r) { return r.finalPositionReward == d.finalPositionReward; }},
        {"{finalPositionRewardByPlayerCounts: [[5, 1], [6, 2, 1], [7, 3, 2]]}",
         [](Rules const& r) {
             // Three lists replace the defaults as they stand; the last has three values and is
             // not filled up. The next row gives one list, which is ignored.
             return r.finalPositionReward == Rewards{{5, 1}, {6, 2, 1}, {7, 3, 2}};
         }},
        {"{finalPositionRewardByPlayerCounts: [[5, 1]]}",
         [&](Rules const& r) { return r.finalPositionReward == d.finalPositionReward; }},
        // Five cargo values are kept, and pricing a load then gives 0.
        {"{cargoValues: [1, 2, 3, 4, 5]}",
         [](Rules const& r) { return r.cargoValues.size() == 5 && r.GetCargoValue(1, 1, 1, 1) == 0; }},
        {"{cargoValues: 7}", [](Rules const& r) { return r.cargoValues.empty(); }},
        {"{positionFocusCoef: [1.0, 1.5, 2.0, 2.5], finalPositionCoef: 0.5}",
         [](Rules const& r) {
             return r.positionFocusCoef == std::vector<double>{1.0, 1.5, 2.0, 2.5} && r.finalPositionCoef == 0.5;
         }},
        // A repeated count keeps its last credits; an entry that is no pair is skipped.
        {"{explosiveCargoValues: [[2, 3], [4, 8], [2, 5], 7]}",
         [](Rules const& r) {
             // The first pair {2, 3} gives way to {2, 5}, and the result is ordered by count.
             return r.explosiveCargoValues == Rules::StepTable{{2, 5}, {4, 8}};
         }},
        {"{giveupIfNoIngots: true, afterOpenSpaceDistanceToZero: true, doNotPenalizeAsideParts: true}",
         [](Rules const& r) {
             return r.giveupIfNoIngots && r.afterOpenSpaceDistanceToZero && r.doNotPenalizeAsideParts;
         }},
        {"{mostRedCargo: 3, uniqueBoardgameBonus: 2, boardgameBonusByPlayers: [[1, 1], [3, 4]]}",
         [](Rules const& r) {
             return r.mostRedCargo == 3 && r.uniqueBoardgameBonus == 2 &&
                    r.boardgameBonusByPlayers == Rules::StepTable{{1, 1}, {3, 4}};
         }},
        {"{deliveredVIPCoef: 1.5, deliveredAliensValues: [1, 3], cyanAlienPenalty: -2}",
         [](Rules const& r) {
             return r.deliveredVIPCoef == 1.5f && r.deliveredAliensValues == std::vector<int32_t>{1, 3} &&
                    r.cyanAlienPenalty == -2;
         }},
        // The pyramid keys set their heights only.
        {"{cargoPyramidBonus2: 4, cargoPyramidBonus5: 9, cargoPyramidBonus6: 1}",
         [](Rules const& r) {
             return r.cargoPyramidBonus == Rules::StepTable{{1, 7}, {2, 4}, {5, 9}};
         }},
    };
    for (Row const& row : rows) {
        Rules rules;
        // The table starts with heights 1 and 2, so the last row shows all cases: height 2 changes
        // from 1 to 4, height 5 is added, height 1 keeps its 7, and the key for height 6 has no
        // effect.
        rules.cargoPyramidBonus = {{1, 7}, {2, 1}};
        Ptr<Kiln::Config> const c = yaml(row.fragment);
        ASSERT_TRUE(c);
        rules.SetFromConfig(*c);
        EXPECT_TRUE(row.holds(rules)) << row.fragment;
        // No key reaches the two fields without one.
        EXPECT_EQ(rules.cargoCoef, 1.0) << row.fragment;
        EXPECT_EQ(rules.lostPartPenalty, 1) << row.fragment;
    }

    FlightEvaluationDescription mission;
    // The second key, with four I's, names no known class. It must be ignored without adding an
    // entry, so the count stays at 3.
    Ptr<Kiln::Config> const c = yaml("{STII: {bestLookingShipReward: 9}, STIIII: {bestLookingShipReward: 1}}");
    mission.SetFromConfig(*c);
    EXPECT_EQ(mission.GetByPlanType(ShipPlan::TypeI).bestLookingShipReward, 2);
    EXPECT_EQ(mission.GetByPlanType(ShipPlan::TypeII).bestLookingShipReward, 9);
    // The fragment gave type II one field. The class's own default of 2 must survive, not be
    // replaced by the bare record's 1.
    EXPECT_EQ(mission.GetByPlanType(ShipPlan::TypeII).humanVIPBonus, 2);
    EXPECT_EQ(mission.GetByPlanType(ShipPlan::TypeIII).bestLookingShipReward, 6);
    EXPECT_EQ(mission.byType.size(), 3u);
}

// The single numbers are all different, so two fields read in the wrong order would show up in the
// comparison.
TEST(FlightEvaluationDescriptionTest, FromVersion351TheAlienVipAndPyramidRulesAreStored)
{
    SingleFlightEvaluationDescription rules;
    rules.radioactiveBlackholeDrop = -2;
    rules.deliveredVIPCoef = 1.5f;
    rules.penaltyForLostVIP = -1;
    rules.deliveredAliensValues = {1, 2, 4};
    rules.penaltyForLostAliens = -3;
    rules.deliveredPurpleAlien = 2;
    rules.deliveredBrownAlien = 3;
    rules.deliveredCyanAlien = 4;
    rules.purpleAlienPenalty = -5;
    rules.brownAlienPenalty = -6;
    rules.cyanAlienPenalty = -7;
    rules.cargoQuadrupletBonus = 8;
    rules.cargoPyramidBonus = {{2, 3}, {5, 10}};

    SingleFlightEvaluationDescription back;
    ASSERT_EQ(RecordBytes::read(RecordBytes::write(rules, 351), back, 351), Kiln::SERIALIZATION_OK);
    EXPECT_EQ(back.radioactiveBlackholeDrop, -2);
    EXPECT_EQ(back.deliveredVIPCoef, 1.5f);
    EXPECT_EQ(back.penaltyForLostVIP, -1);
    EXPECT_EQ(back.deliveredAliensValues, rules.deliveredAliensValues);
    EXPECT_EQ(back.penaltyForLostAliens, -3);
    EXPECT_EQ(back.deliveredPurpleAlien, 2);
    EXPECT_EQ(back.deliveredBrownAlien, 3);
    EXPECT_EQ(back.deliveredCyanAlien, 4);
    EXPECT_EQ(back.purpleAlienPenalty, -5);
    EXPECT_EQ(back.brownAlienPenalty, -6);
    EXPECT_EQ(back.cyanAlienPenalty, -7);
    EXPECT_EQ(back.cargoQuadrupletBonus, 8);
    EXPECT_EQ(back.cargoPyramidBonus, rules.cargoPyramidBonus);

    // A version-350 stream is read as it was written: it ends before these.
    std::string const older = RecordBytes::write(rules, 350);
    // The same rules give a shorter record at version 350. Its last surviving value here is the
    // blackhole drop; the later fields keep the defaults of the new reader.
    EXPECT_LT(older.size(), RecordBytes::write(rules, 351).size());
    SingleFlightEvaluationDescription old;
    ASSERT_EQ(RecordBytes::read(older, old, 350), Kiln::SERIALIZATION_OK);
    EXPECT_EQ(old.radioactiveBlackholeDrop, -2);
    EXPECT_EQ(old.deliveredVIPCoef, 0.0f);
    EXPECT_TRUE(old.cargoPyramidBonus.empty());

    // Cut inside the new fields: the read fails rather than taking the rest for defaults.
    std::string const whole = RecordBytes::write(rules, 351);
    EXPECT_NE(RecordBytes::read(whole.substr(0, whole.size() - 2), old, 351), Kiln::SERIALIZATION_OK);
}

// A game with a mission handler and a current session, on top of the platform fixture. The session
// finds its rules through the game, so the tests change the handler's mission and ask the session.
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
        // The session is detached from the game before the references are dropped, and both
        // objects are released while the platform is still up.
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
    // The mission changes one field of type II. The session must return it together with the class
    // default of 4, and must follow the ship class when the round's class changes.
    mission.scoringRules.GetByPlanType(ShipPlan::TypeII).mostBlueCargo = 3;
    SetRoundShipClass(*game->missionHandler, ShipPlan::TypeII);
    EXPECT_EQ(session->GetCurrentFlightEvalDescription().mostBlueCargo, 3);
    EXPECT_EQ(session->GetCurrentFlightEvalDescription().bestLookingShipReward, 4);
    SetRoundShipClass(*game->missionHandler, ShipPlan::TypeIII);
    EXPECT_EQ(session->GetCurrentFlightEvalDescription().bestLookingShipReward, 6);

    EXPECT_FALSE(session->IsNegativeScoreEnabled());
    mission.isCampaignMission = true;
    EXPECT_TRUE(session->IsNegativeScoreEnabled());
    // Without a handler there is neither a mission nor a class. The session then answers with the
    // bare record, whose value is 2 and not type III's 6, and negative scores are off although the
    // mission had them on.
    game->missionHandler = nullptr;
    EXPECT_FALSE(session->IsNegativeScoreEnabled());
    EXPECT_EQ(session->GetCurrentFlightEvalDescription().bestLookingShipReward, 2);
}

}  // namespace
