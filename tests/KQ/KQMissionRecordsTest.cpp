// The records a saved mission carries for its players, through one serializer at the
// mission's version: the player slots, the scoring rules and each player's flight scores.
#include "KQMissionDescription.h"
#include "KQPlayerScore.h"
#include "KQRecordBytes.h"
#include "KQShipSketch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using KQ::PlayerScore;
using KQ::ShipPlan;

// Writes mission records to bytes and reads them back, first whole, then cut or altered, then with
// the tile catalogue gone. Records fixes the order of the three parts for both directions, and the
// static helpers wrap it: write() stamps the stream with the mission's own version, while read()
// passes kVersion. scored() supplies a filled score whose lost tiles point into the Manager's
// catalogue, so it needs that instance alive. Failed reads are judged by writing the target again
// and comparing bytes, or by a marker value left in it.
class MissionRecordsTest : public ShipSketchFixture {
protected:
    static constexpr int32_t kVersion = 350;

    // The slots, the rules, then the scores, as one stream.
    struct Records {
        KQ::MissionDescription& mission;
        std::vector<PlayerScore>& scores;
        // The same calls serve writing and reading, so their order is the layout of the stream.
        // The first result other than OK ends the run and the later parts stay untouched; nothing
        // here rolls back a part that was already read.
        Kiln::SerializationResult Serialize(Kiln::Serializer& s)
        {
            // A description read back follows the rules of the version it was stored with.
            if (!s.writing)
                mission.version = s.version;
            if (Kiln::SerializationResult r = mission.SerializePlayersInfo(s))
                return r;
            if (Kiln::SerializationResult r = mission.scoringRules.Serialize(s))
                return r;
            return Kiln::SerializableSTLContainerNoReserve::Serialize(scores, s);
        }
    };
    static std::string write(KQ::MissionDescription& mission, std::vector<PlayerScore>& scores)
    {
        // Records holds references, so a read fills the caller's own mission and scores in place.
        Records records{mission, scores};
        return RecordBytes::write(records, mission.version);
    }
    static Kiln::SerializationResult read(std::string const& bytes, KQ::MissionDescription& mission,
                                          std::vector<PlayerScore>& scores)
    {
        // The version comes from the constant, because the mission's own field is overwritten from
        // the stream's version during the read.
        Records records{mission, scores};
        return RecordBytes::read(bytes, records, kVersion);
    }
    static PlayerScore scored()
    {
        PlayerScore score;
        score.flightRules.mostRedCargo = 3;
        score.flightRules.cargoValues = {1, 1, 2, 9};
        score.classRules = KQ::FlightEvaluationDescription().GetByPlanType(ShipPlan::TypeIII);
        score.cash = 12;
        score.red = 1;
        score.yellow = 2;
        score.green = 3;
        score.blue = 4;
        score.exposedConnectors = 7;
        score.bestShip = true;
        score.lostTiles = 3;
        // One of the two types has a count of 0. The maps are compared whole later, so an entry
        // with nothing lost has to survive as well.
        score.lostByType = {{Manager::Get()->GetNamed(Manager::Explosive), 2},
                            {Manager::Get()->GetNamed(Manager::Ingot), 0}};
        score.insurance = 11;
        score.previousTotal = 20;
        score.position = 1;
        score.round = 3;
        score.scoreOrder = 2;
        score.firstPlaceStreak = 1;
        score.bestShipStreak = 2;
        score.merchant = true;
        score.merchantPaid = true;
        score.alienKinds = 2;
        score.bonuses = 9;
        // A negative value, so the sign has to come through too.
        score.penalties = -4;
        return score;
    }
};

TEST_F(MissionRecordsTest, SlotsRulesAndScoresComeBackAsTheyWereWritten)
{
    KQ::MissionDescription mission;
    mission.version = kVersion;
    KQ::PlayerStartInfo person;
    person.name = "Ann";
    person.preferredColors = {1, 4};
    KQ::PlayerStartInfo opponent;
    opponent.name = "Vera";
    opponent.aiId = "aiConfigs/default/hardBasic.ai";
    opponent.shipPlans = {"II"};
    // The two slots fill different fields: the first has preferred colours, the second an AI file
    // and a ship plan.
    mission.players = {person, opponent};
    mission.scoringRules.GetByPlanType(ShipPlan::TypeII).mostBlueCargo = 5;
    std::vector<PlayerScore> scores = {scored(), PlayerScore()};

    std::string const bytes = write(mission, scores);
    KQ::MissionDescription back;
    std::vector<PlayerScore> backScores;
    ASSERT_EQ(read(bytes, back, backScores), Kiln::SERIALIZATION_OK);
    EXPECT_EQ(back.players, mission.players);
    EXPECT_EQ(back.scoringRules.GetByPlanType(ShipPlan::TypeII).mostBlueCargo, 5);
    ASSERT_EQ(backScores.size(), 2u);
    PlayerScore const& s = backScores[0];
    EXPECT_EQ(s.lostByType, scores[0].lostByType);
    EXPECT_EQ(s.flightRules.cargoValues, scores[0].flightRules.cargoValues);
    EXPECT_EQ(s.classRules.bestLookingShipReward, 6);
    EXPECT_EQ((std::vector<int32_t>{s.cash, s.red, s.yellow, s.green, s.blue, s.exposedConnectors, s.lostTiles,
                                    s.insurance, s.previousTotal, s.position, s.round, s.scoreOrder, s.firstPlaceStreak,
                                    s.bestShipStreak, s.alienKinds, s.bonuses, s.penalties}),
              (std::vector<int32_t>{12, 1, 2, 3, 4, 7, 3, 11, 20, 1, 3, 2, 1, 2, 2, 9, -4}));
    EXPECT_EQ((std::vector<bool>{s.bestShip, s.gaveUp, s.lawyer, s.merchant, s.manager, s.merchantPaid}),
              (std::vector<bool>{true, false, false, true, false, true}));
    // The second score was never filled in, so its order is still -1 and must not come back as 0.
    EXPECT_EQ(backScores[1].scoreOrder, -1);
    // Written again, every byte is the same.
    EXPECT_EQ(write(back, backScores), bytes);
}

TEST_F(MissionRecordsTest, ADamagedScoreOrSlotListKeepsWhatWasThere)
{
    PlayerScore score = scored();
    std::string const whole = RecordBytes::write(score);
    PlayerScore kept;
    kept.cash = 99;
    // The bytes stand in for a comparison of the whole score. Cash of 99 tells the kept score from
    // the stored one, which has 12.
    std::string const keptBytes = RecordBytes::write(kept);
    // The cuts run from an empty stream to one that lacks a single byte. In the last case nearly
    // the whole score has been read when the failure comes, so a reader that stored fields
    // straight into the target would be caught.
    for (size_t length : {size_t(0), size_t(10), whole.size() / 2, whole.size() - 1}) {
        PlayerScore target = kept;
        EXPECT_NE(RecordBytes::read(whole.substr(0, length), target), Kiln::SERIALIZATION_OK) << length;
        EXPECT_EQ(RecordBytes::write(target), keptBytes) << length;
    }

    // A tile type the catalogue does not have.
    PlayerScore renamed = scored();
    std::string bytes = RecordBytes::write(renamed);
    // A lost type is stored by its name as plain text, so it can be found in the bytes. The
    // replacement also has 9 characters, so the layout stays intact and the lookup of the name is
    // what fails.
    std::string::size_type const at = bytes.find("explosive");
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 9, "explosivX");
    PlayerScore target = kept;
    EXPECT_EQ(RecordBytes::read(bytes, target), Kiln::SERIALIZATION_OUT_OF_RANGE);
    EXPECT_EQ(RecordBytes::write(target), keptBytes);

    // A slot list cut in its second slot leaves the mission's slots alone.
    KQ::MissionDescription mission;
    mission.players.resize(2);
    mission.players[1].name = "Bo";
    std::vector<PlayerScore> none;
    std::string const slots = write(mission, none);
    KQ::MissionDescription back;
    back.players.resize(1);
    back.players[0].name = "Kept";
    // The read fails inside the slots, so Records returns before it reaches the rules and the
    // scores.
    EXPECT_NE(read(slots.substr(0, 30), back, none), Kiln::SERIALIZATION_OK);
    ASSERT_EQ(back.players.size(), 1u);
    EXPECT_EQ(back.players[0].name, Kiln::String("Kept"));
}

TEST_F(MissionRecordsTest, WithoutACatalogueOnlyScoresWithoutLostTypesRead)
{
    PlayerScore plain;
    plain.cash = 4;
    std::string const plainBytes = RecordBytes::write(plain);
    PlayerScore withTypes = scored();
    std::string const typedBytes = RecordBytes::write(withTypes);
    // Both byte strings are made before this, since scored() looks its tile types up in the
    // catalogue.
    Manager::DestroyInstance();
    PlayerScore back;
    EXPECT_EQ(RecordBytes::read(plainBytes, back), Kiln::SERIALIZATION_OK);
    EXPECT_EQ(back.cash, 4);
    EXPECT_EQ(RecordBytes::read(typedBytes, back), Kiln::SERIALIZATION_OUT_OF_RANGE);
    // Still the 4 from the first read; the refused score would have brought 12.
    EXPECT_EQ(back.cash, 4);
}

}  // namespace
