// The building AI's estimate of what the coming cards demand, on hand-computed fixtures.
#include "KQAISettings.h"
#include "KQAdventureCard.h"
#include "KQAdventureCardPile.h"
#include "KQFlightNeeds.h"

#include "KQAdventureCardSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FlightNeedsTest : public AdventureCardsTest {
protected:
    void SetUp() override
    {
        AdventureCardsTest::SetUp();
        tuning = new KQ::AISettings;
        tuning->daysLostImportance = 1.0f;
        tuning->crewLostImportance = 2.0f;
        tuning->goodsLostImportance = 1.0f;
        tuning->goodsGainImportance = 1.0f;
        tuning->sabotageImportance = 0.5f;
        // Light shots by side 0.1 to 0.4, heavy ones 1 to 4 (front, back, left, right).
        for (int side = 0; side < 4; ++side) {
            tuning->hitsImportance[2][side] = 0.1f * float(side + 1);
            tuning->hitsImportance[3][side] = float(side + 1);
        }
        needs.settings = tuning.Get();
        needs.PrepareConstants(2, KQ::ShipPlan::TypeI);
    }
    static Ptr<KQ::AdventureCard> card(const std::string& record)
    {
        Ptr<Kiln::Config> tree = yaml(record);
        Ptr<KQ::AdventureCard> made = KQ::AdventureCardHelper::CreateAdventureCard(*tree);
        EXPECT_TRUE(made) << record;
        if (made)
            made->LoadFromCfg(*tree);
        return made;
    }

    Ptr<KQ::AISettings> tuning;
    KQ::FlightNeeds needs;
};

TEST_F(FlightNeedsTest, TheChanceTablesOfTwoPlayersInClassOne)
{
    EXPECT_FLOAT_EQ(needs.relativeStrength[6], 1.0f);
    EXPECT_FLOAT_EQ(needs.meetChance[6], 6.0f / 7.0f);
    EXPECT_FLOAT_EQ(needs.winChance[6], 4.0f / 7.0f);
    EXPECT_FLOAT_EQ(needs.loseChance[6], 3.0f / 7.0f);
    EXPECT_FLOAT_EQ(needs.combatLossChance, 0.75f);
    EXPECT_FLOAT_EQ(needs.stationChance, 5.0f / 6.0f);
    EXPECT_FLOAT_EQ(needs.planetShares[0][0], 0.65f);
    EXPECT_FLOAT_EQ(needs.planetShares[0][1], 0.35f);
    EXPECT_EQ(needs.meetChance.size(), 7u);
    EXPECT_FLOAT_EQ(needs.hitsImportance[3][2], 3.0f) << "copied from the tuning";
}

// Eight cards worked out by hand, with four stardust cards beside them: a pirate and a
// combat zone in a pile the player has looked at (certain), a meteor swarm seen and already
// played (none), and the five others unknown: (8 - 3 revealed) / (12 - 3 - 1 played) = 5/8.
TEST_F(FlightNeedsTest, EightCardsAddUpAsWorkedOutByHand)
{
    Ptr<KQ::AdventureCard> const pirates = card("{type: pirates, condition: 6, fire: Ul, credits: 4}");
    Ptr<KQ::AdventureCard> const zone =
        card("{type: combatzone, competitions: [{crew: {days: 2}}, {engines: {crew: 1}}, {cannons: {fire: lR}}]}");
    Ptr<KQ::AdventureCard> const swarm = card("{type: meteoric, meteors: UdLr}");
    std::vector<Ptr<KQ::AdventureCard>> const unknown = {
        card("{type: smugglers, condition: 4, payout: 2, cargo: g1y1}"),
        card("{type: abandonedstation, condition: 5, cargo: r1y1}"),
        card("{type: planets, planets: [{cargo: g2}, {cargo: x1}]}"),
        card("{type: openspace}"),
        card("{type: epidemic}"),
    };
    needs.AddCards({pirates, zone, swarm});
    needs.AddCards(unknown);
    for (int i = 0; i < 4; ++i)
        needs.AddCards({card("{type: stardust}")});
    Ptr<KQ::AdventureCardPile> pile = new KQ::AdventureCardPile(0);
    pile->Add(pirates.Get(), 0.0f, 0.0f);
    pile->Add(zone.Get(), 0.0f, 0.0f);
    pile->Add(swarm.Get(), 0.0f, 0.0f);
    needs.AddRevealedPile(*pile);
    needs.AddRevealedPile(*pile);
    EXPECT_EQ(needs.revealedCards.size(), 3u) << "each card once";
    needs.playedCards = {swarm};
    needs.CalcNeeds();

    EXPECT_FLOAT_EQ(needs.CalcCardProbability(pirates.Get()), 1.0f);
    EXPECT_FLOAT_EQ(needs.CalcCardProbability(swarm.Get()), 0.0f) << "played, though also revealed";
    EXPECT_FLOAT_EQ(needs.CalcCardProbability(unknown[0].Get()), 0.625f);

    // Pirates: lose chance 3/7 of a heavy front shot and a light left one. The zone's fire
    // line: 3/4 of a light left and a heavy right shot. The swarm, played, adds nothing.
    float const expectedBigShots[4] = {3.0f / 7.0f, 0.0f, 0.0f, 0.75f};
    float const expectedSmallShots[4] = {0.0f, 0.0f, 3.0f / 7.0f + 0.75f, 0.0f};
    for (int side = 0; side < 4; ++side) {
        SCOPED_TRACE(side);
        EXPECT_FLOAT_EQ(needs.GetBigProjectileHits()[side], expectedBigShots[side]);
        EXPECT_FLOAT_EQ(needs.GetSmallProjectileHits()[side], expectedSmallShots[side]);
        EXPECT_FLOAT_EQ(needs.GetSmallMeteorHits()[side], 0.0f);
        EXPECT_FLOAT_EQ(needs.GetBigMeteorHits()[side], 0.0f);
    }
    // Zone lines: days (q 1) on crew, crew (q 2) on engines, fire (q 2 + 0.3 + 4) on cannons.
    EXPECT_FLOAT_EQ(needs.crewCountDemand, 1.0f);
    EXPECT_FLOAT_EQ(needs.engineDemand, 2.0f + 0.625f);
    EXPECT_FLOAT_EQ(needs.cannonCountDemand, 6.3f);
    EXPECT_FLOAT_EQ(needs.crewLossDemand, 0.75f);
    EXPECT_FLOAT_EQ(needs.openSpaceDemand, 0.625f);
    // Pirates meet at 6/7 with importance 1 + 0.3; smugglers at 13/16 with importance 2.
    EXPECT_FLOAT_EQ(needs.enemyStrengthTable[6], 6.0f / 7.0f * 1.3f);
    EXPECT_FLOAT_EQ(needs.enemyStrengthTable[4], 13.0f / 16.0f * 0.625f * 2.0f);
    EXPECT_EQ(needs.enemyStrengthTable.size(), 7u);
    // The station: 5/6 x 5/8 x (1.2 red + 1.1 yellow).
    EXPECT_FLOAT_EQ(needs.stationCrewTable[5], 5.0f / 6.0f * 0.625f * 2.3f);
    EXPECT_EQ(needs.stationCrewTable.size(), 6u);
    float const smugglersWin = 13.0f / 16.0f * 18.0f / 22.0f * 0.625f;
    float const stationCube = 5.0f / 6.0f * 0.625f * 0.5f;
    EXPECT_FLOAT_EQ(needs.expectedGoods[KQ::FlightNeeds::Blue], 0.35f * 0.625f) << "the planet's cube of any colour";
    EXPECT_FLOAT_EQ(needs.expectedGoods[KQ::FlightNeeds::Green], smugglersWin + 2.0f * 0.65f * 0.625f);
    EXPECT_FLOAT_EQ(needs.expectedGoods[KQ::FlightNeeds::Yellow], smugglersWin + stationCube);
    EXPECT_FLOAT_EQ(needs.expectedGoods[KQ::FlightNeeds::Red], stationCube);
    EXPECT_FLOAT_EQ(needs.expectedGoodsLoss, 0.625f * 0.25f * 2.0f);
    EXPECT_FLOAT_EQ(needs.expectedEpidemics, 0.625f);
    EXPECT_FLOAT_EQ(needs.expectedStardust, 1.0f + 4.0f * 0.625f);

    // Every computation starts afresh.
    needs.CalcNeeds();
    EXPECT_FLOAT_EQ(needs.engineDemand, 2.625f);
    EXPECT_FLOAT_EQ(needs.expectedStardust, 3.5f);
}

TEST_F(FlightNeedsTest, ChancesStayWithinZeroAndOne)
{
    Ptr<KQ::AdventureCard> const a = card("{type: epidemic}");
    Ptr<KQ::AdventureCard> const b = card("{type: epidemic}");
    Ptr<KQ::AdventureCard> const c = card("{type: epidemic}");
    // Three unknown cards for a deck of eight: each is certain, not 8/3.
    needs.AddCards({a, b, c});
    EXPECT_FLOAT_EQ(needs.CalcCardProbability(a.Get()), 1.0f);
    // Every card revealed or played: nothing unseen is left, so a card outside the lists
    // cannot come (no division by zero).
    needs.revealedCards = {b, c};
    needs.playedCards = {a};
    Ptr<KQ::AdventureCard> const stranger = card("{type: epidemic}");
    EXPECT_FLOAT_EQ(needs.CalcCardProbability(stranger.Get()), 0.0f);
    needs.CalcNeeds();
    EXPECT_FLOAT_EQ(needs.expectedEpidemics, 2.0f);
    // More revealed than a flight holds: the unknown ones cannot come either.
    needs.playedCards.clear();
    needs.revealedCards.clear();
    for (int i = 0; i < 9; ++i) {
        needs.AddCards({card("{type: stardust}")});
        needs.revealedCards.push_back(needs.allCards.back());
    }
    needs.AddCards({stranger});
    EXPECT_FLOAT_EQ(needs.CalcCardProbability(stranger.Get()), 0.0f);
}

TEST_F(FlightNeedsTest, CardsOutsideTheTablesAddNothing)
{
    struct Case {
        const char* what;
        const char* record;
    };
    Case const cases[] = {
        {"slavers stronger than the tables", "{type: slavers, condition: 11, payout: 2}"},
        {"smugglers weaker than the tables", "{type: smugglers, condition: 3, payout: 1, cargo: r1}"},
        {"a station asking for fewer crew than the table", "{type: abandonedstation, condition: 3}"},
        {"a card of five planets",
         "{type: planets, planets: [{cargo: r1}, {cargo: r1}, {cargo: r1}, {cargo: r1}, "
         "{cargo: r1}]}"},
        {"a junkyard whose rewards are worth nothing",
         "{type: junkyard, rows: [{price: [[batteries, -2]], reward: [[meteors, U]]}, "
         "{price: [[crew, \"1\"]], reward: [[credits, 0]]}]}"},
        {"space billiards", "{type: spacebilliards, meteorRows: [UU, ll]}"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        KQ::FlightNeeds fresh = needs;
        Ptr<KQ::AdventureCard> const only = card(c.record);
        fresh.AddCards({only});
        fresh.revealedCards = {only};
        fresh.CalcNeeds();
        EXPECT_EQ(fresh.enemyStrengthTable.size(), 7u);
        EXPECT_EQ(fresh.stationCrewTable.size(), 6u);
        for (auto const& entry : fresh.enemyStrengthTable)
            EXPECT_FLOAT_EQ(entry.second, 0.0f) << entry.first;
        for (auto const& entry : fresh.stationCrewTable)
            EXPECT_FLOAT_EQ(entry.second, 0.0f) << entry.first;
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(fresh.expectedGoods[i], 0.0f);
            EXPECT_FLOAT_EQ(fresh.smallMeteorHits[i] + fresh.bigMeteorHits[i], 0.0f);
        }
        EXPECT_FLOAT_EQ(fresh.junkyardBatteryDemand + fresh.junkyardCrewDemand, 0.0f);
        EXPECT_FLOAT_EQ(fresh.crewCountDemand, 0.0f);
    }
}

TEST_F(FlightNeedsTest, AJunkyardWeighsItsRowsByWhatTheyPay)
{
    // Rows paying 3 and 1 credits weigh 3/4 and 1/4.
    Ptr<KQ::AdventureCard> const yard = card(
        "{type: junkyard, rows: [{price: [[batteries, -2], [meteors, Ul]], reward: [[credits, 3]]}, "
        "{price: [[crew, \"1\"], [cargo, rg]], reward: [[credits, 1], [cargo, x]]}]}");
    needs.AddCards({yard});
    needs.revealedCards = {yard};
    needs.CalcNeeds();
    EXPECT_FLOAT_EQ(needs.junkyardBatteryDemand, 2.0f * 0.75f);
    EXPECT_FLOAT_EQ(needs.bigMeteorHits[KQ::FlightNeeds::Front], 0.75f);
    EXPECT_FLOAT_EQ(needs.smallMeteorHits[KQ::FlightNeeds::Left], 0.75f);
    EXPECT_FLOAT_EQ(needs.junkyardCrewDemand, 0.25f);
    EXPECT_FLOAT_EQ(needs.junkyardGoodsDemand, 0.25f);
    EXPECT_FLOAT_EQ(needs.junkyardRedGoodsDemand, 0.25f);
    EXPECT_FLOAT_EQ(needs.expectedGoods[KQ::FlightNeeds::Blue], 0.25f) << "a cube of any colour counts as goods";
}

}  // namespace
