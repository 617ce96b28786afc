// The flight computer player's core: its rating vector, its copy of the track, its view of
// the cards still to come, the prices of expected hits and open spaces, and the rating of a
// position, which must leave the real game exactly as it found it.
#include "KQFlightAIFixture.h"

#include "KQAdventureCardJunkyard.h"
#include "KQAdventureCardKinds.h"
#include "KQAdventureCardManager.h"
#include "KQFlightAI.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShipPartKinds.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace {

using KQ::AdventureCard;
using KQ::FlightAI;
using KQ::Ship;
using KQ::TokenCargo;
using KQ::TokenCrew;
using Rating = FlightAI::ShipRating;

// ---- The rating vector -------------------------------------------------------------------------

TEST(FlightAIShipRatingTest, AddSumsButUnitesLeaveChancesAndKeepsTheLargerCrewRequired)
{
    struct Case {
        const char* name;
        float leave, otherLeave, crew, otherCrew, weight;
        float expectLeave, expectCrew;
    };
    Case const cases[] = {
        {"two fresh vectors", 0.0f, 0.0f, 2.0f, 2.0f, 1.0f, 0.0f, 2.0f},
        {"independent leave chances", 0.5f, 0.5f, 2.0f, 2.0f, 1.0f, 0.75f, 2.0f},
        {"weighted leave chance", 0.2f, 1.0f, 2.0f, 2.0f, 0.5f, 0.6f, 2.0f},
        {"the larger weighted crew", 0.0f, 0.0f, 2.0f, 6.0f, 0.5f, 0.0f, 3.0f},
        {"a smaller weighted crew leaves its own", 0.0f, 0.0f, 3.0f, 4.0f, 0.5f, 0.0f, 3.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Rating a;
        a.leaveChance = c.leave;
        a.crewRequired = c.crew;
        a.credits = 1.0f;
        a.daysByPlayer[3] = -1.0f;
        a.smallShots[2] = 0.5f;
        Rating b;
        b.leaveChance = c.otherLeave;
        b.crewRequired = c.otherCrew;
        b.credits = 4.0f;
        b.daysByPlayer[3] = 2.0f;
        b.smallShots[2] = 1.0f;
        b.cargoLost = 3.0f;
        a.Add(b, c.weight);
        EXPECT_FLOAT_EQ(a.leaveChance, c.expectLeave);
        EXPECT_FLOAT_EQ(a.crewRequired, c.expectCrew);
        EXPECT_FLOAT_EQ(a.credits, 1.0f + 4.0f * c.weight);
        EXPECT_FLOAT_EQ(a.daysByPlayer[3], -1.0f + 2.0f * c.weight);
        EXPECT_FLOAT_EQ(a.smallShots[2], 0.5f + c.weight);
        EXPECT_FLOAT_EQ(a.cargoLost, 3.0f * c.weight);
    }
}

TEST(FlightAIShipRatingTest, ProjectileTextsFillOneFieldPerLetterUntilAnotherCharacter)
{
    struct Case {
        const char* text;
        bool meteors;
        // Expected fields, side by side: big meteors, small meteors, heavy shots, light shots.
        std::vector<float> big, small, heavy, light;
    };
    std::vector<float> const none = {0, 0, 0, 0};
    Case const cases[] = {
        {"Lr", false, none, none, {0, 0, 0, 0.5f}, {0, 0.5f, 0, 0}},
        {"uX", true, none, {0.5f, 0, 0, 0}, none, none},
        {"UuDd", true, {0.5f, 0, 0.5f, 0}, {0.5f, 0, 0.5f, 0}, none, none},
        {"rr", false, none, none, none, {0, 1.0f, 0, 0}},
        {"", false, none, none, none, none},
        {"1U", true, none, none, none, none},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        Rating r;
        r.ParseProjectiles(Kiln::String(c.text), c.meteors, 0.5f);
        for (int s = 0; s < 4; ++s) {
            EXPECT_FLOAT_EQ(r.bigMeteors[s], c.big[s]) << s;
            EXPECT_FLOAT_EQ(r.smallMeteors[s], c.small[s]) << s;
            EXPECT_FLOAT_EQ(r.bigShots[s], c.heavy[s]) << s;
            EXPECT_FLOAT_EQ(r.smallShots[s], c.light[s]) << s;
        }
    }
}

TEST(FlightAIShipRatingTest, CargoTextsAddCountTimesWeightPerColour)
{
    struct Case {
        const char* text;
        float red, yellow, green, blue;
    };
    Case const cases[] = {
        {"r1b2", 0.5f, 0, 0, 1.0f},
        {"y3g1y1", 0, 2.0f, 0.5f, 0},
        {"x4r2", 1.0f, 0, 0, 0},
        // A letter without its digit, and an upper-case colour, add nothing.
        {"g2b", 0, 0, 1.0f, 0},
        {"R2", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.text);
        Rating r;
        r.ParseCargo(Kiln::String(c.text), 0.5f);
        EXPECT_FLOAT_EQ(r.cargoRed, c.red);
        EXPECT_FLOAT_EQ(r.cargoYellow, c.yellow);
        EXPECT_FLOAT_EQ(r.cargoGreen, c.green);
        EXPECT_FLOAT_EQ(r.cargoBlue, c.blue);
    }
}

// ---- The simulated track ----------------------------------------------------------------------

TEST(FlightAILaneTest, AdvancingPassesOccupiedDaysAndGrowsTheTrackAtItsEnds)
{
    std::vector<Ptr<KQ::Player>> players;
    for (int i = 0; i < 3; ++i) {
        players.push_back(new KQ::Player);
        players.back()->SetID(Kiln::PlayerID(i));
    }
    // The track drawn as ids and free days, front first.
    auto const lane = [&](std::string const& drawn) {
        Ptr<FlightAI::VirtualFlightLane> l = new FlightAI::VirtualFlightLane;
        for (char c : drawn)
            l->order.push_back(c == '-' ? nullptr : players[size_t(c - '0')].Get());
        return l;
    };
    struct Case {
        const char* before;
        int player, days;
        const char* after;
    };
    Case const cases[] = {
        {"-0-1", 1, 1, "-01-"},       {"-0-1", 1, 2, "10--"},   {"0-1", 0, 1, "0--1"},
        {"0-1", 0, 0, "0-1"},         {"01-", 0, -1, "-10"},    {"-01", 1, -2, "-0--1"},
        {"--2-01", 1, -1, "--2-0-1"}, {"-201", 2, 3, "2---01"}, {"01", 2, 3, "01"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " " + std::to_string(c.player) + " by " + std::to_string(c.days));
        Ptr<FlightAI::VirtualFlightLane> l = lane(c.before);
        l->AdvancePlayer(players[size_t(c.player)].Get(), c.days);
        EXPECT_EQ(std::string(l->Trace().c_str()), c.after);
    }
    Ptr<FlightAI::VirtualFlightLane> l = lane("-2--01-");
    EXPECT_EQ(l->GetPlayersInOrder(), (std::vector<KQ::Player*>{players[2].Get(), players[0].Get(), players[1].Get()}));
    EXPECT_EQ(l->FindPlayer(players[0].Get()), 4);
    EXPECT_EQ(l->GetPlayerOrder(players[0].Get()), 1);
    EXPECT_EQ(l->GetPositionAsNumber(players[0].Get()), 3);
    l->RemovePlayer(players[0].Get());
    EXPECT_EQ(std::string(l->Trace().c_str()), "-2---1-");
    EXPECT_EQ(l->GetPlayerOrder(players[0].Get()), -1);
    EXPECT_EQ(l->GetPositionAsNumber(players[0].Get()), -1);
}

TEST_F(FlightAITest, ItsViewOfTheCardsComesFromACopyAndShrinksByCardNumber)
{
    KQ::AdventureCardManager& cards = session->adventureCardManager;
    cards.Clear();
    // The deck: two cards of round 1 and one of round 3 (above the class II round).
    std::vector<Ptr<AdventureCard>> deck = {card(AdventureCard::OpenSpace, 1), card(AdventureCard::Epidemic, 2),
                                            card(AdventureCard::Stardust, 3, 3)};
    for (auto const& c : deck)
        cards.deck->AddCardToDeck(c.Get(), false);
    std::vector<Ptr<AdventureCard>> flight = {card(AdventureCard::Sabotage, 4), card(AdventureCard::Blackhole, 5),
                                              card(AdventureCard::OpenSpace, 6)};
    for (auto const& c : flight)
        cards.flightDeck->AddCardToDeck(c.Get(), false);
    Ptr<AdventureCard> played = card(AdventureCard::Meteoric, 7);
    cards.playedFlightDeck->AddCardToDeck(played.Get(), false);
    // Seen in piles: a flight card, and a round-3 card that is neither possible nor coming.
    seat(0)->AddCardSeen(flight[1]);
    seat(0)->AddCardSeen(deck[2]);

    Ptr<FlightAI> ai = new FlightAI(seat(0).Get());
    EXPECT_EQ(ai->cardsLeft, 3);
    EXPECT_EQ(ai->currentCard, played);
    auto const numbers = [](std::vector<Ptr<AdventureCard>> const& list) {
        std::vector<int> out;
        for (auto const& c : list)
            out.push_back(int(c->GetComponentID()));
        return out;
    };
    EXPECT_EQ(numbers(ai->possibleCards), (std::vector<int>{1, 2, 4, 6}));
    EXPECT_EQ(numbers(ai->knownCards), (std::vector<int>{5}));

    // The scene reveals the real card, another object than the one the AI holds.
    ai->RevealCard(card(AdventureCard::Blackhole, 5));
    EXPECT_EQ(numbers(ai->knownCards), std::vector<int>{});
    EXPECT_EQ(ai->cardsLeft, 2);
    ai->RevealCard(card(AdventureCard::Sabotage, 4));
    EXPECT_EQ(numbers(ai->possibleCards), (std::vector<int>{1, 2, 6}));
    EXPECT_EQ(int(ai->currentCard->GetComponentID()), 4);
    // A card it never expected still leaves one card fewer.
    ai->RevealCard(card(AdventureCard::Planets, 99));
    EXPECT_EQ(ai->cardsLeft, 0);
    EXPECT_EQ(numbers(ai->possibleCards), (std::vector<int>{1, 2, 6}));
    // The real decks are untouched.
    EXPECT_EQ(cards.flightDeck->GetDeckSize(), 3);
    EXPECT_EQ(cards.deck->GetDeckSize(), 3);
}

// A vertical line of tiles in the grid's column 7, which is the projectiles' line 7 (chance 6 in
// 36); nothing else lies in the lines 2 to 12.
std::vector<std::string> column(std::string const& cells)
{
    std::vector<std::string> rows;
    for (char c : cells)
        rows.push_back(std::string(7, '.') + c);
    return rows;
}

TEST_F(FlightAITest, ExpectedHitsArePricedStepByStepAlongTheLine)
{
    // Every ingot of weight 2 is worth the last step of the weight table: 10.
    rules().ingotCargoWeightValues = {{2, 10}, {4, 20}, {6, 30}};
    Ptr<Ship> s = board(0, column("IIIC"));
    Ptr<FlightAI> ai = new FlightAI(seat(0).Get());
    ai->cardsLeft = 0;
    Rating r;
    // 2.5 light shots on line 7, no shield: steps of 0.5, 1 and 1, each meeting the tile
    // behind the last. Each step costs 0.6 × (the tiles it takes off) × its weight.
    r.smallShots[0] = 2.5f * 6.0f;
    ai->ResolveProjectileHits(seat(0).Get(), r);
    EXPECT_NEAR(r.credits, -(0.6f * 10.0f * 0.5f + 0.6f * 20.0f + 0.6f * 30.0f), 1e-4f);
    EXPECT_FLOAT_EQ(r.batteriesNeeded, 0.0f);
    for (int row = 0; row < 3; ++row)
        EXPECT_FLOAT_EQ(at(*s, 7, row)->loosingProbability, 1.0f) << "never above 1, row " << row;
    EXPECT_FLOAT_EQ(at(*s, 7, 3)->loosingProbability, 0.0f) << "the cabin kept";

    // With a shield on the side the same shots are battery needs: their penalties become the
    // batteries' worth.
    for (Ptr<KQ::ShipPart> const& part : KQ::PartsOf(*s))
        part->loosingProbability = 0.0f;
    board(0, {".......I", ".......I", ".......I", ".......C", "s......+"});
    Rating shots;
    shots.smallShots[0] = 2.5f * 6.0f;
    ai->ResolveProjectileHits(seat(0).Get(), shots);
    EXPECT_FLOAT_EQ(shots.credits, 0.0f);
    EXPECT_NEAR(shots.batteriesNeeded, 2.5f, 1e-4f);
    EXPECT_NEAR(shots.batteryWorth, 0.6f * 10.0f * 0.5f + 0.6f * 20.0f + 0.6f * 30.0f, 1e-4f);
}

TEST_F(FlightAITest, ABigMeteorCostsNothingAgainstAPlainCannonAndABatteryAgainstADoubleOne)
{
    rules().ingotCargoWeightValues = {{2, 10}};
    struct Case {
        const char* name;
        std::vector<std::string> ship;
        float credits, batteries;
    };
    // The meteor comes down line 7 onto the ingot; the cannon in the same column points up,
    // and a battery off the lines can power a double one.
    Case const cases[] = {
        {"no cannon", column("IC+"), -0.6f * 10.0f, 0.0f},
        {"plain cannon", column("IC+g"), 0.0f, 0.0f},
        {"double cannon", column("IC+G"), 0.0f, 1.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> rows = c.ship;
        rows.back()[0] = 'b';
        Ptr<Ship> s = board(0, rows);
        s->GetTokenManager()->AddBatteries(at(*s, 0, int(rows.size()) - 1), 2, KQ::TokenBattery::NormalBattery);
        Ptr<FlightAI> ai = new FlightAI(seat(0).Get());
        ai->cardsLeft = 0;
        Rating r;
        r.bigMeteors[0] = 6.0f;
        ai->ResolveProjectileHits(seat(0).Get(), r);
        EXPECT_NEAR(r.credits, c.credits, 1e-4f);
        EXPECT_NEAR(r.batteriesNeeded, c.batteries, 1e-4f);
    }
}

TEST_F(FlightAITest, PricingAHitKeepsTheCellsQueuedBefore)
{
    Ptr<Ship> s = board(0, {"C++", "+.."});
    s->AddToBeRemoved(s->GetSlot(3));
    Ptr<FlightAI> ai = new FlightAI(seat(0).Get());
    ai->GetPenaltyForLosingPart(*s, s->GetSlot(1), 1.0f);
    ASSERT_EQ(s->toBeRemoved.size(), 1u);
    EXPECT_EQ(s->toBeRemoved[0], s->GetSlot(3));
    // A hit that leaves no crew to fly on costs what leaving the flight costs.
    ai->cardsLeft = 3;
    float const penalty = ai->GetPenaltyForLosingPart(*s, s->GetSlot(0), 0.5f);
    EXPECT_FLOAT_EQ(penalty, -0.5f * ai->GetPriceOfLosing(seat(0).Get()).first);
    EXPECT_GT(penalty, 0.0f);
}

TEST_F(FlightAITest, SpecialTilesArePricedByTheirStepTables)
{
    rules().radioactiveCargoValues = {{1, 2}, {3, 9}};
    Ptr<Ship> s = board(0, {"XXX", "C.."});
    Ptr<FlightAI> ai = new FlightAI(seat(0).Get());
    // Three radioactive tiles: t[3] − t[2], and no key 2 counts as 0.
    EXPECT_EQ(ai->GetPriceOfShipPart(*s, at(*s, 0, 0).Get()), 9);
    EXPECT_EQ(ai->GetPriceOfShipPart(*s, at(*s, 0, 1).Get()), 0) << "a plain cabin";
    // Scores relative to having none when the table prices none.
    KQ::SingleFlightEvaluationDescription::StepTable const table = {{0, -4}, {2, 6}};
    EXPECT_EQ(FlightAI::ScoreSpecialTiles(*s, Manager::Get()->Get("radioactive"), table), 10);
    EXPECT_EQ(FlightAI::ScoreSpecialTiles(*s, Manager::Get()->Get("booze"), table), 0);
    EXPECT_EQ(FlightAI::ScoreSpecialTiles(*s, Manager::Get()->Get("radioactive"), {{2, 6}}), 6);
}

TEST_F(FlightAITest, OpenSpacesPlanTheBatteriesAfterWhichMoreChangeNothing)
{
    struct Case {
        const char* name;
        std::vector<std::string> ship;
        float leave, batteries;
    };
    Case const cases[] = {
        {"no engine power at all", {"C+"}, 1.0f, 0.0f},
        {"single engines only", {"CE", "E."}, 0.0f, 0.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        board(0, c.ship);
        board(1, {"CE"});
        Ptr<FlightAI> ai = new FlightAI(seat(0).Get());
        ai->UpdatePlayerPositions({nullptr, seat(1).Get(), nullptr, seat(0).Get()});
        Rating const r = ai->ResolveOpenSpaces(seat(0).Get(), 1.5f, 2.0f);
        EXPECT_FLOAT_EQ(r.leaveChance, c.leave);
        EXPECT_FLOAT_EQ(r.batteriesNeeded, c.batteries);
    }
    // A double engine with batteries: the first battery lets the ship pass the one ahead.
    Ptr<Ship> s = board(0, {"CDb"});
    s->GetTokenManager()->AddBatteries(at(*s, 2, 0), 2, KQ::TokenBattery::NormalBattery);
    board(1, {"CE"});
    Ptr<FlightAI> ai = new FlightAI(seat(0).Get());
    ai->UpdatePlayerPositions({nullptr, seat(1).Get(), seat(0).Get()});
    Rating const r = ai->ResolveOpenSpaces(seat(0).Get(), 1.0f, 2.0f);
    EXPECT_FLOAT_EQ(r.leaveChance, 0.0f);
    EXPECT_GE(r.batteriesNeeded, 1.0f);
    EXPECT_GT(r.batteryWorth, 0.0f);
}

// ---- The rating -------------------------------------------------------------------------------

TEST_F(FlightAITest, GuardsEarnNothingOffTheTrackOrWithoutARewardList)
{
    board(0, {"CE"});
    board(1, {"CE"});
    Ptr<FlightAI> ai = new FlightAI(seat(0).Get());
    ai->cardsLeft = 0;
    rules().SetFinalPositionReward(std::vector<int32_t>{8, 4}, std::vector<int32_t>{9, 5, 1},
                                   std::vector<int32_t>{10, 6, 3, 1});
    ai->UpdatePlayerPositions({seat(0).Get(), seat(1).Get()});
    EXPECT_FLOAT_EQ(ai->RatePlayer(seat(0).Get(), Rating()), 9.0f * 1.25f) << "three seats";
    // Off the track: no position.
    ai->UpdatePlayerPositions({seat(1).Get()});
    EXPECT_FLOAT_EQ(ai->RatePlayer(seat(0).Get(), Rating()), 0.0f);
    // No reward list for three seats.
    rules().SetFinalPositionReward(std::vector<int32_t>{8, 4}, std::vector<int32_t>{}, std::vector<int32_t>{});
    ai->UpdatePlayerPositions({seat(0).Get(), seat(1).Get()});
    EXPECT_FLOAT_EQ(ai->RatePlayer(seat(0).Get(), Rating()), 0.0f);
}

TEST_F(FlightAITest, AShipWithoutHumanCrewExpectsToLeave)
{
    rules().SetFinalPositionReward(std::vector<int32_t>{8, 4}, std::vector<int32_t>{9, 5, 1},
                                   std::vector<int32_t>{10, 6, 3, 1});
    Ptr<Ship> s = sketch({"+E"});
    s->SavePartsCount();
    seat(0)->ship = s;
    board(1, {"CE"});
    Ptr<FlightAI> ai = new FlightAI(seat(0).Get());
    ai->cardsLeft = 4;
    ai->possibleCards = {card(AdventureCard::OpenSpace, 1)};
    ai->UpdatePlayerPositions({seat(0).Get(), seat(1).Get()});
    // No position reward; 0.5 per card left for the cards not flown and again for the leave
    // chance; and the two crew a ship must keep, one above the least it counts with.
    EXPECT_FLOAT_EQ(ai->RatePlayer(seat(0).Get(), Rating()), -0.5f * 4.0f - 0.5f * 4.0f - 1.0f);
}

TEST_F(FlightAITest, ComingCardsWeighByTheCardsLeftAndThePoolShare)
{
    // A sabotage the rated ship loses (the other has more crew): 2 credits a round, weighted.
    // Four crew aboard, so that the crew a weighted card asks to keep (2 × 1.1) costs nothing.
    board(0, {"CC"});
    board(1, {"CCC"});
    float const round = float(session->GetRound());
    struct Case {
        const char* name;
        int cardsLeft;
        bool inPool;
        float credits;
    };
    Case const cases[] = {
        {"known, one card left", 1, false, -2.0f * round * 1.0f},
        {"known, two cards left", 2, false, -2.0f * round * 0.95f},
        {"known, none left", 0, false, -2.0f * round * 1.1f},
        // With the other pool card: each counts with the share 1 / 2 of the one unknown card.
        {"in the pool, two cards left, one known", 2, true, -2.0f * round * 0.95f * 1.5f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<FlightAI> ai = new FlightAI(seat(0).Get());
        ai->cardsLeft = c.cardsLeft;
        ai->UpdatePlayerPositions({seat(0).Get(), seat(1).Get()});
        float const without = [&] {
            ai->skipComingCards = true;
            float const rating = ai->RatePlayer(seat(0).Get(), Rating());
            ai->skipComingCards = false;
            return rating;
        }();
        ai->knownCards = {card(AdventureCard::Sabotage, 1)};
        if (c.inPool)
            ai->possibleCards = {card(AdventureCard::Sabotage, 2), card(AdventureCard::Custom, 3)};
        EXPECT_NEAR(ai->RatePlayer(seat(0).Get(), Rating()) - without, c.credits, 1e-4f);
    }
}

TEST_F(FlightAITest, TheBestDiplomatRatingKeepsItForTheComingCardWhereItHelpsMost)
{
    // A weak ship: every enemy beats it, so the diplomat has something to deal with.
    auto const [pirates, slavers, smugglers] = weakShipAndItsEnemies();
    Ptr<KQ::AdventureCardPlanets> planets = card<KQ::AdventureCardPlanets>(AdventureCard::Planets, 4);
    planets->planets = {Kiln::String("y2"), Kiln::String("g1")};
    planets->days = 2;
    Ptr<AdventureCard> meteors = card(AdventureCard::Meteoric, 5);
    using Cards = std::vector<Ptr<AdventureCard>>;
    struct Case {
        const char* name;
        int cardsLeft;
        Cards known, possible;
    };
    Case const cases[] = {
        {"known cards only", 3, {pirates, slavers, planets}, {}},
        {"known and pool", 5, {slavers}, {pirates, planets, smugglers, meteors}},
        // The pool is not rated when the known cards are all that is left.
        {"the pool left out", 1, {planets}, {pirates, slavers}},
        // The same card twice: the diplomat deals with its first meeting only.
        {"one card met twice", 4, {pirates, slavers}, {pirates, smugglers}},
        {"two copies alike",
         4,
         {smugglers},
         {card<KQ::AdventureCardSmugglers>(AdventureCard::Smugglers, 6), smugglers}},
        {"nothing to deal with", 2, {planets}, {meteors}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<FlightAI> ai = new FlightAI(seat(0).Get());
        ai->cardsLeft = c.cardsLeft;
        ai->UpdatePlayerPositions({seat(1).Get(), seat(0).Get()});
        ai->knownCards = c.known;
        ai->possibleCards = c.possible;
        // By definition: a whole rating with the diplomat kept for each coming card in turn.
        float expected = -9999.0f;
        Cards coming = c.known;
        coming.insert(coming.end(), c.possible.begin(), c.possible.end());
        for (Ptr<AdventureCard> const& kept : coming) {
            ai->diplomatInUse = true;
            ai->diplomatCard = kept.Get();
            expected = std::max(expected, ai->RateMyself(Rating()));
        }
        ai->diplomatInUse = false;
        ai->diplomatCard = nullptr;
        EXPECT_EQ(ai->GetBestDiplomatRating(), expected);
        EXPECT_FALSE(ai->diplomatInUse);
        EXPECT_EQ(ai->diplomatCard, nullptr);
    }
}

TEST_F(FlightAITest, KeepingTheDiplomatRatesAboveABarExactlyWhenOneWholeRatingDoes)
{
    // The weak ship of the diplomat test, a penalty taken as the offer's start.
    auto const [pirates, slavers, smugglers] = weakShipAndItsEnemies();
    Ptr<AdventureCard> meteors = card(AdventureCard::Meteoric, 4);
    using Cards = std::vector<Ptr<AdventureCard>>;
    struct Case {
        const char* name;
        int cardsLeft;
        Cards known, possible;
    };
    Case const cases[] = {
        {"known cards only", 3, {pirates, slavers, smugglers}, {}},
        {"known and pool", 4, {slavers, meteors}, {pirates, smugglers}},
        // A known card met again in the pool: the diplomat deals with the first meeting.
        {"one card met twice", 4, {pirates, smugglers}, {pirates, slavers}},
        {"nothing to deal with", 2, {meteors}, {meteors}},
        {"no known card", 2, {}, {pirates}},
    };
    Rating shot;
    shot.ParseProjectiles("Ll", false, 1.0f);
    Rating starts[] = {Rating(), shot};
    for (Case const& c : cases)
        for (Rating const& start : starts) {
            SCOPED_TRACE(c.name);
            Ptr<FlightAI> ai = new FlightAI(seat(0).Get());
            ai->cardsLeft = c.cardsLeft;
            ai->UpdatePlayerPositions({seat(1).Get(), seat(0).Get()});
            ai->knownCards = c.known;
            ai->possibleCards = c.possible;
            // By definition: a whole rating as the ship stands, then one with the diplomat kept
            // for each known card in turn.
            float best = ai->RateMyself(start);
            for (Ptr<AdventureCard> const& kept : c.known) {
                ai->diplomatInUse = true;
                ai->diplomatCard = kept.Get();
                best = std::max(best, ai->RateMyself(start));
            }
            ai->diplomatInUse = false;
            ai->diplomatCard = nullptr;
            // Bit-equal ratings: the best is not above itself, and is above the float below it.
            EXPECT_FALSE(ai->DiplomatKeptRatesAbove(start, best));
            EXPECT_TRUE(ai->DiplomatKeptRatesAbove(start, std::nextafter(best, -1e9f)));
            EXPECT_FALSE(ai->diplomatInUse);
            EXPECT_EQ(ai->diplomatCard, nullptr);
        }
}

TEST_F(FlightAITest, CargoLostBeyondWhatIsAboardIsPaidInBatteries)
{
    board(0, {"CH"});
    Ptr<FlightAI> ai = new FlightAI(seat(0).Get());
    ai->cardsLeft = 0;
    ai->UpdatePlayerPositions({seat(0).Get()});
    // One battery needed at 5 credits, none aboard: each cargo token that cannot be given up
    // costs another battery.
    auto const rate = [&](float cargoLost) {
        Rating r;
        r.batteriesNeeded = 1.0f;
        r.batteryWorth = 5.0f;
        r.cargoLost = cargoLost;
        return ai->RatePlayer(seat(0).Get(), r);
    };
    float const base = rate(0.0f);
    EXPECT_FLOAT_EQ(rate(2.0f) - base, -10.0f);
    EXPECT_FLOAT_EQ(rate(0.4f) - base, 0.0f) << "rounded to no token";
    EXPECT_FLOAT_EQ(rate(2.5f) - base, -15.0f) << "halves round away from zero";
}

TEST_F(FlightAITest, EnemiesReachThePlayerByTheChancesOfThoseAhead)
{
    struct Case {
        const char* name;
        std::vector<std::string> ahead;
        int cardsLeft;
        float credits;
    };
    // The enemy (strength 2, 10 credits) meets the rated ship after the ship ahead; the rated
    // ship's two plain cannons equal it, its double one (with a battery) beats it: it wins
    // without batteries.
    Case const cases[] = {
        {"ahead beats it for sure, 5 cards left", {"Cgggg"}, 5, 0.2f * 10.0f},
        {"ahead beats it only with batteries, 7 cards left", {"CGGb"}, 7, 0.583f * 10.0f},
        {"ahead cannot beat it", {"C+"}, 3, 10.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Ship> ahead = board(1, c.ahead);
        for (Ptr<KQ::ShipPart> const& part : KQ::PartsOf(*ahead))
            if (KQ::IsOfNamedType(part.Get(), Manager::Battery2))
                ahead->GetTokenManager()->AddBatteries(part, 2, KQ::TokenBattery::NormalBattery);
        Ptr<Ship> rated = board(0, {"CggGb"});
        rated->GetTokenManager()->AddBatteries(at(*rated, 4, 0), 2, KQ::TokenBattery::NormalBattery);
        Ptr<FlightAI> ai = new FlightAI(seat(0).Get());
        ai->cardsLeft = c.cardsLeft;
        ai->UpdatePlayerPositions({seat(1).Get(), seat(0).Get()});
        Ptr<KQ::AdventureCardPirates> pirates = card<KQ::AdventureCardPirates>(AdventureCard::Pirates, 1);
        pirates->condition = 2;
        pirates->rewardCredits = 10;
        pirates->days = 1;  // as the decks store it: a cost of one day
        Rating const r = ai->RatePlayerOnCard(seat(0).Get(), pirates.Get(), 1.0f);
        EXPECT_NEAR(r.credits, c.credits, 1e-4f);
        EXPECT_FLOAT_EQ(r.batteriesNeeded, 0.0f);
        EXPECT_FLOAT_EQ(r.daysByPlayer[0], -1.0f);
    }
}

TEST_F(FlightAITest, SabotageHitsOnATieWithAPlayerBehindOnly)
{
    board(0, {"C"});
    board(1, {"C"});
    for (bool behind : {true, false}) {
        SCOPED_TRACE(behind ? "other behind" : "other ahead");
        Ptr<FlightAI> ai = new FlightAI(seat(0).Get());
        ai->UpdatePlayerPositions(behind ? std::vector<KQ::Player*>{seat(0).Get(), seat(1).Get()}
                                         : std::vector<KQ::Player*>{seat(1).Get(), seat(0).Get()});
        Rating const r = ai->RatePlayerOnCard(seat(0).Get(), card(AdventureCard::Sabotage, 1).Get(), 1.0f);
        EXPECT_FLOAT_EQ(r.credits, behind ? -2.0f * float(session->GetRound()) : 0.0f);
    }
}

TEST_F(FlightAITest, APlanetCardWithEqualGainsTakesTheFirstFreePlanet)
{
    board(0, {"CHH"});
    board(1, {"CHH"});
    Ptr<FlightAI> ai = new FlightAI(seat(0).Get());
    ai->UpdatePlayerPositions({seat(1).Get(), seat(0).Get()});
    Ptr<KQ::AdventureCardPlanets> planets = card<KQ::AdventureCardPlanets>(AdventureCard::Planets, 1);
    planets->planets = {Kiln::String("y2"), Kiln::String("g1"), Kiln::String("b2"), Kiln::String("g1")};
    planets->days = 2;  // as the decks store it: a cost of two days
    Rating const r = ai->RatePlayerOnCard(seat(0).Get(), planets.Get(), 1.0f);
    // The player ahead takes the first; of the rest, g1 and b2 gain the same: g1 first.
    EXPECT_FLOAT_EQ(r.cargoGreen, 1.0f);
    EXPECT_FLOAT_EQ(r.cargoBlue, 0.0f);
    EXPECT_FLOAT_EQ(r.cargoDays, -2.0f);
}

TEST_F(FlightAITest, JunkyardRowsAreReadToTheCardsLastRowOnly)
{
    board(0, {"Cb"});
    Ptr<FlightAI> ai = new FlightAI(seat(0).Get());
    ai->UpdatePlayerPositions({seat(0).Get()});
    Ptr<KQ::AdventureCardJunkyard> junkyard = card<KQ::AdventureCardJunkyard>(AdventureCard::Junkyard, 1);
    KQ::AdventureCardJunkyard::ExchangeValue credits;
    credits.type = KQ::AdventureCardJunkyard::ExchangeValue::Credits;
    credits.value = 4;
    junkyard->rows = {{{}, {credits}}};
    Rating const r = ai->RatePlayerOnCard(seat(0).Get(), junkyard.Get(), 1.0f);
    EXPECT_FLOAT_EQ(r.credits, 4.0f);
}

TEST_F(FlightAITest, RatingLeavesNoTraceWhateverTheCard)
{
    rules().radioactiveCargoValues = {{1, 2}, {2, 5}};
    rules().ingotCargoWeightValues = {{2, 3}};
    using Junk = KQ::AdventureCardJunkyard::ExchangeValue;
    Junk battery;
    battery.type = Junk::Batteries;
    battery.value = 1;
    Junk red;
    red.type = Junk::Cargo;
    red.redCount = 1;
    Junk days;
    days.type = Junk::FlightDays;
    days.value = 2;
    Junk meteors;
    meteors.type = Junk::Meteors;
    meteors.projectiles = "uL";

    std::vector<Ptr<AdventureCard>> cards;
    for (auto kind : {AdventureCard::OpenSpace, AdventureCard::Stardust, AdventureCard::Epidemic,
                      AdventureCard::Sabotage, AdventureCard::SpaceBilliards, AdventureCard::Custom})
        cards.push_back(card(kind, int(cards.size())));
    auto station = card<KQ::AdventureCardAbandonedStation>(AdventureCard::AbandonedStation, 10);
    station->condition = 2;
    station->cargo = "r1b2";
    station->days = -1;
    auto wreck = card<KQ::AdventureCardAbandonedShip>(AdventureCard::AbandonedShip, 11);
    wreck->crew = 1;
    wreck->credits = 4;
    wreck->days = -1;
    auto planets = card<KQ::AdventureCardPlanets>(AdventureCard::Planets, 12);
    planets->planets = {Kiln::String("r1"), Kiln::String("y2g1")};
    planets->days = 2;  // as the decks store it: a cost of two days
    auto smugglers = card<KQ::AdventureCardSmugglers>(AdventureCard::Smugglers, 13);
    smugglers->condition = 9;
    smugglers->payout = 3;
    smugglers->rewardCargo = "y1";
    auto slavers = card<KQ::AdventureCardSlavers>(AdventureCard::Slavers, 14);
    slavers->condition = 1;
    slavers->payout = 2;
    slavers->rewardCredits = 5;
    auto pirates = card<KQ::AdventureCardPirates>(AdventureCard::Pirates, 15);
    pirates->condition = 9;
    pirates->fire = "uRdL";
    auto swarm = card<KQ::AdventureCardMeteoric>(AdventureCard::Meteoric, 16);
    swarm->meteors = "uUlLdDrR";
    auto zone = card<KQ::AdventureCardCombatZone>(AdventureCard::CombatZone, 17);
    using Zone = KQ::AdventureCardCombatZone;
    zone->competitions = {{Zone::LeastCrew, Zone::PenaltyDays},
                          {Zone::LeastEngines, Zone::PenaltyFire},
                          {Zone::LeastCannons, Zone::PenaltyCargo}};
    zone->penaltyDays = -3;
    zone->penaltyFire = "UuLl";
    zone->penaltyCargo = 2;
    auto hole = card<KQ::AdventureCardBlackhole>(AdventureCard::Blackhole, 18);
    hole->conditions = {6};
    auto junkyard = card<KQ::AdventureCardJunkyard>(AdventureCard::Junkyard, 19);
    junkyard->rows = {{{battery}, {red}}, {{days}, {meteors}}};
    for (Ptr<AdventureCard> c : std::vector<Ptr<AdventureCard>>{station, wreck, planets, smugglers, slavers, pirates,
                                                                swarm, zone, hole, junkyard})
        cards.push_back(c);

    struct Fixture {
        const char* name;
        std::vector<std::string> ship;
    };
    Fixture const ships[] = {
        {"small", {"gCE", "bHs"}},
        {"specials", {"XZIz", "CDbH", "GMsE"}},
        {"split", {"gC.Cg", "bHEHb", "s...E"}},
    };
    board(1, {"gCgE", "bHHD"});
    board(2, {"C+E"});
    for (Fixture const& f : ships) {
        Ptr<Ship> s = board(0, f.ship);
        for (Ptr<KQ::ShipPart> const& part : KQ::PartsOf(*s)) {
            if (part->type && part->type->IsCargoType())
                s->GetTokenManager()->AddCargo(part, TokenCargo::Yellow, 1);
            s->GetTokenManager()->AddBatteries(part, 2, KQ::TokenBattery::NormalBattery);
        }
        // A choice on trial: a cell and a token queued before the rating.
        s->AddToBeRemoved(s->GetSlot(0));
        auto const crew = s->GetTokenManager()->GetCrewList(nullptr, true);
        ASSERT_FALSE(crew.empty());
        s->AddTokenToRemove(crew.front(), false);
        seat(0)->flightCredits = 3;
        for (Ptr<AdventureCard> const& c : cards) {
            SCOPED_TRACE(std::string(f.name) + ", card kind " + std::to_string(int(c->type)));
            Ptr<FlightAI> ai = new FlightAI(seat(0).Get());
            ai->cardsLeft = 5;
            ai->knownCards = {c};
            ai->possibleCards = cards;
            ai->UpdatePlayerPositions({seat(1).Get(), nullptr, seat(0).Get(), seat(2).Get()});
            Snapshot const before = Snapshot::Of(*s, *session, *ai);
            float const first = ai->RatePlayer(seat(0).Get(), Rating());
            EXPECT_TRUE(std::isfinite(first));
            EXPECT_TRUE(Snapshot::Of(*s, *session, *ai) == before);
            // The same position rates the same again.
            EXPECT_FLOAT_EQ(ai->RatePlayer(seat(0).Get(), Rating()), first);
        }
    }
}

}  // namespace
