// Pirates, slavers and smugglers against ships of three computer players (player 0 may be
// this device's person): the combat rule, who is met and in which order, what a loser gives
// up and whether he chooses it, the diplomat who settles a lost fight, and a card that takes
// nothing.
#include "KQAdventureCardKinds.h"
#include "KQComputerFlight.h"
#include "KQComputerFlightFixture.h"
#include "KQFlightEvents.h"
#include "KQFlightLane.h"
#include "KQFlightScene.h"
#include "KQFlightSceneCardStates.h"
#include "KQFlightSceneOfferStates.h"
#include "KQFlightSceneProjectileStates.h"
#include "KQFlightTestGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipTokenManager.h"
#include "KQTokens.h"

#include "TEV/TEVLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using KQ::FlightScene;
using KQ::Token;
using KQ::TokenCargo;
using KQ::TokenCrew;
using Enemies = KQ::FlightScene::EnemiesState;

// Both rules are static functions fed from tables, so this test needs no game or ship.
TEST(FlightEnemiesRuleTest, PowerAgainstStrengthAndWhenPoweringIsOffered)
{
    // Power must exceed the strength to win, and equality is a tie. Against strength 5, 5.5 wins,
    // 5.0 ties and 4.5 loses; no cannons at all still tie with strength 0.
    struct Fight {
        float power;
        int strength;
        Enemies::Outcome outcome;
    } const fights[] = {
        {5.5f, 5, Enemies::Win}, {5.0f, 5, Enemies::Tie},  {4.5f, 5, Enemies::Loss},
        {0.0f, 0, Enemies::Tie}, {0.0f, 1, Enemies::Loss}, {0.5f, 0, Enemies::Win},
    };
    for (Fight const& f : fights)
        EXPECT_EQ(Enemies::Compare(f.power, f.strength), f.outcome) << f.power << " against " << f.strength;

    // Powering is offered when it can change the outcome: the range must have some width and the
    // strength must lie in it, both ends included. With 3 to 6, strength 3 turns a tie into a win
    // and strength 6 turns a loss into a tie. Strength 2 is beaten without batteries, 7 is out of
    // reach, and 4 to 4 leaves nothing to change.
    struct Range {
        float min, max;
        int strength;
        bool offered;
    } const ranges[] = {
        {3.0f, 6.0f, 3, true},  {3.0f, 6.0f, 6, true},  {3.0f, 6.0f, 5, true},  {3.5f, 4.5f, 4, true},
        {3.0f, 6.0f, 2, false}, {3.0f, 6.0f, 7, false}, {4.0f, 4.0f, 4, false}, {0.0f, 0.0f, 0, false},
    };
    for (Range const& r : ranges)
        EXPECT_EQ(Enemies::OffersPowering(r.min, r.max, r.strength), r.offered)
            << r.min << "-" << r.max << " against " << r.strength;
    // A type value of 7 must give -1 and not be passed through as 7.
    EXPECT_EQ(Enemies::GetEnemyTypeInt(Enemies::EnemyType(7)), -1);
}

// SetUp starts a real flight, and start() fills scene, tiles and order. A test then changes the
// ships and calls fight(), which plays one encounter frame by frame and leaves its results in
// takenBy, chose and shotLists, with the finished encounter in state. The tests look players up
// through order, since the lane decides who is met first.
class FlightEnemiesTest : public ComputerFlightFixtureOf<FlightTestGame> {
public:
    // Both SetUp methods call this, so a failed ASSERT here makes gtest skip the test body. The
    // steps are ordered: tiles and the choice of who is a person come before StartFlightPhase, and
    // the lane can be read only once the flight scene exists.
    void start(bool personAtZero)
    {
        ASSERT_TRUE(PrepareComputerFlight(*game, *session, 3));
        // Holds, batteries and a cabin, put before the flight makes their token places.
        for (int p = 0; p < 3; ++p) {
            // The position in this list is the index the tests use: 0 and 1 are holds, 2 and 3 the
            // two-battery tiles, 4 the three-battery tile, 5 the cabin. New tiles belong at the
            // end.
            tiles[p] =
                PutTilesInFreeCells(*session->GetKQPlayer(p)->ship,
                                    {"cargo3", "cargoSpec1", "battery2", "battery2", "battery3", "cabin", "alienSpec"});
            // A tile that found no free cell would make the indices unreliable, so all seven must
            // be there.
            ASSERT_EQ(tiles[p].size(), 7u);
        }
        // Player 0 stops being a computer player and becomes the session's own player, so offers
        // made to him wait for an answer from fight().
        if (personAtZero) {
            session->GetKQPlayer(0)->RemoveAI();
            session->SetThisPlayer(session->GetKQPlayer(0).Get());
        }
        game->StartFlightPhase();
        RunFlightFrame(*game);
        scene = dynamic_cast<FlightScene*>(game->getCurrentScene().Get());
        ASSERT_NE(scene, nullptr);
        // This is a snapshot of the lane at the start, leader first. It does not follow later
        // moves, such as a winner paying days.
        for (Ptr<KQ::Player> const& player : scene->lane->GetPlayersInOrder())
            order.push_back(player.Get());
        ASSERT_EQ(order.size(), 3u);
    }
    void SetUp() override
    {
        ComputerFlightFixtureOf::SetUp();
        start(false);
    }

    // tiles is filled by player index while order follows the lane, so the player's ID links the
    // two. Indexing tiles with a position in order would pick another player's ship.
    std::vector<Ptr<KQ::ShipPart>> const& tilesOf(KQ::Player* p) { return tiles[p->GetID().value]; }
    KQ::ShipTokenManager& tokens(KQ::Player* p) { return *p->ship->GetTokenManager(); }
    // The player's batteries and cargo removed; the crew stays.
    void emptyShip(KQ::Player* p)
    {
        KQ::Ship& ship = *p->ship;
        // This walks all cells of the plan; a cell without a part gives a null pointer and is
        // skipped.
        for (int i = 0; i < int(ship.plan->width * ship.plan->height); ++i)
            if (Ptr<KQ::ShipPart> const part = ship.GetPart(i)) {
                tokens(p).RemoveTokens(part, Token::Cargo, -1, true);
                tokens(p).RemoveTokens(part, Token::Battery, -1, true);
            }
    }

    // Runs the encounter until it hands over to the next card; notes every sub-state it pushed.
    void fight(Ptr<KQ::AdventureCard> card, Enemies::EnemyType type)
    {
        // The card is set on the scene before the state is built, because the state's constructor
        // is handed the scene, type and player but no card.
        scene->currentCard = card;
        // Several tests call fight() in a loop, so the notes of the previous encounter are dropped
        // first.
        takenBy.clear();
        chose.clear();
        shotLists.clear();
        // Series are told apart by address. Without this reset, a new series allocated where an
        // old one had been could be taken for the old one and go unrecorded.
        lastSeries = nullptr;
        // The null player asks for a full encounter in which the players are met in turn. The zone
        // line test passes the loser here instead, which skips the fight.
        state = new Enemies(scene, type, nullptr);
        session->SetSubState(state.Get(), true);
        // The limit of 60 * 180 = 10800 frames turns a stuck encounter into a failed check below
        // instead of an endless loop.
        for (int i = 0; i < 60 * 180 && state->GetStep() < 18; ++i) {
            TEV::State* current = session->GetCurrentState();
            if (auto* series = dynamic_cast<FlightScene::ProjectileImpactState*>(current)) {
                // A series stays current for many frames but must be listed once, so its targets
                // are copied when its pointer first appears.
                if (series != lastSeries) {
                    lastSeries = series;
                    shotLists.push_back({});
                    for (auto const& target : series->GetPlayers())
                        shotLists.back().push_back(target.Get());
                }
            }
            // The offer is answered before the frame runs, and just once. Offers to other players
            // are left alone, and with answerFor null the fixture answers none.
            if (auto* offer = dynamic_cast<FlightScene::AcceptState*>(current);
                offer && answerFor && offer->GetPlayer() == answerFor && !offer->IsAnswered())
                offer->Answer(answer);
            RunFlightFrame(*game);
        }
        ASSERT_GE(state->GetStep(), 18) << "the encounter ends";
        // Players without a recorded loss get no entry here. A test reading takenBy[p] for such a
        // player gets an empty string, the same as for a loss of no tokens.
        for (Enemies::LostTokens const& loss : state->GetLosses()) {
            takenBy[loss.player.Get()] = letters(loss.tokens);
            if (loss.chosen)
                chose.insert(loss.player.Get());
        }
    }

    std::vector<KQ::Player*> outcomePlayers() const
    {
        // The outcomes are pairs in the order of meeting; this keeps the players and that order.
        std::vector<KQ::Player*> out;
        for (auto const& [player, outcome] : state->GetOutcomes())
            out.push_back(player.Get());
        return out;
    }
    // Tokens in short: r y g b cargo, B battery, h human, c cyan alien.
    static std::string letters(const std::vector<Ptr<Token>>& tokens)
    {
        std::string out;
        for (Ptr<Token> const& token : tokens) {
            // The cargo type is used as an index into the string, so Blue is 1, Green 2, Yellow 3
            // and Red 4, and a 0 would show as a question mark. The string must follow any change
            // of that enum. Crew other than the cyan alien prints as h, and whatever is neither
            // cargo nor crew prints as B.
            if (auto const* cube = dynamic_cast<TokenCargo const*>(token.Get()))
                out += "?bgyr"[cube->cargoType];
            else if (auto const* crew = dynamic_cast<TokenCrew const*>(token.Get()))
                out += crew->crewType == TokenCrew::CyanAlien ? 'c' : 'h';
            else
                out += 'B';
        }
        return out;
    }

    FlightScene* scene = nullptr;
    // Indexed by player ID; the inner index is the position in the tile list of start().
    std::vector<Ptr<KQ::ShipPart>> tiles[3];
    std::vector<KQ::Player*> order;
    // Holding the encounter here keeps its outcomes and losses readable after the session has gone
    // on to another state.
    Ptr<Enemies> state;
    // One inner list for each projectile series of the last fight, holding its targets in the
    // order the series gives them.
    std::vector<std::vector<KQ::Player*>> shotLists;
    FlightScene::ProjectileImpactState* lastSeries = nullptr;
    // The losers who chose what to give up.
    std::set<KQ::Player*> chose;
    // What each loser gave up, in the state's order (see taken()).
    std::map<KQ::Player*, std::string> takenBy;
    // The player whose offers fight() answers with the value of answer. It stays set between
    // fights.
    KQ::Player* answerFor = nullptr;
    bool answer = true;
};

namespace {

// condition is the strength that the cannon power is compared with. The reward of 4 is what the
// winner's test expects on top of his credits, and the test about days replaces the value set
// here.
Ptr<KQ::AdventureCardPirates> pirates(int strength, const char* fire)
{
    Ptr<KQ::AdventureCardPirates> card = new KQ::AdventureCardPirates;
    card->condition = strength;
    card->fire = fire;
    card->rewardCredits = 4;
    card->days = -1;
    card->round = 1;
    return card;
}

// With strength 1, a ship without cannons has power 0 and loses, so the tests reach the penalty
// without preparing a defeat. payout is the number of tokens to take.
Ptr<KQ::AdventureCardSmugglers> smugglers(int payout)
{
    Ptr<KQ::AdventureCardSmugglers> card = new KQ::AdventureCardSmugglers;
    card->condition = 1;
    card->payout = payout;
    card->rewardCargo = "g1";
    card->days = -1;
    card->round = 1;
    return card;
}

// The strength is 1 for the same reason as with the smugglers; here payout counts crew members.
Ptr<KQ::AdventureCardSlavers> slavers(int payout)
{
    Ptr<KQ::AdventureCardSlavers> card = new KQ::AdventureCardSlavers;
    card->condition = 1;
    card->payout = payout;
    card->rewardCredits = 3;
    card->days = -1;
    card->round = 1;
    return card;
}

}  // namespace

// The shots wait until the enemy has met everybody. A series per loser would give three entries in
// shotLists where one with three targets is expected.
TEST_F(FlightEnemiesTest, PiratesBeatenByNobodyShootEveryLoserInOneSeriesInTheOrderTheyLost)
{
    // Without this precondition a tile set that brought a cannon would turn the three expected
    // losses into ties or wins.
    for (KQ::Player* p : order)
        ASSERT_EQ(p->ship->GetCannonsMinMax().second, 0.0f) << "no ship has a cannon";
    uint32_t const rules = game->GetRandom().state;
    fight(pirates(1, "l"), Enemies::Pirates);
    EXPECT_EQ(outcomePlayers(), order) << "every player met, leader first";
    for (auto const& [player, outcome] : state->GetOutcomes())
        EXPECT_EQ(outcome, Enemies::Loss);
    std::vector<KQ::Player*> shot;
    for (auto const& p : state->GetPlayersToShoot())
        shot.push_back(p.Get());
    EXPECT_EQ(shot, order);
    ASSERT_EQ(shotLists.size(), 1u) << "one series for all losers";
    EXPECT_EQ(shotLists[0], order);
    EXPECT_FALSE(state->SomeoneWon());
    // Without a winner the session's flag must drop to false; the next test shows it staying true
    // when somebody wins.
    EXPECT_FALSE(session->allEnemiesDefeated) << "the mission's all-enemies-defeated condition fails";
    (void)rules;
}

// The leader has power 0 and loses, the second player wins, and the third is never met, so two
// outcomes are recorded. The win does not spare the leader, who is still shot.
TEST_F(FlightEnemiesTest, TheFirstWinnerEndsTheEncounterAndTheLeaderWhoLostIsShot)
{
    KQ::Player* second = order[1];
    PutTilesInFreeCells(*second->ship, {"gun", "gun"});
    // The power must be above 1.0, since exactly 1 would only tie with strength 1 and send the
    // pirates on to the third player.
    ASSERT_GT(second->ship->GetCannonsPower(), 1.0f) << "two cannons beat strength 1";
    int const creditsBefore = second->flightCredits;
    fight(pirates(1, "l"), Enemies::Pirates);
    ASSERT_EQ(state->GetOutcomes().size(), 2u) << "the third player is not attacked";
    EXPECT_EQ(state->GetOutcomes()[0].second, Enemies::Loss);
    EXPECT_EQ(state->GetOutcomes()[1].second, Enemies::Win);
    ASSERT_EQ(shotLists.size(), 1u);
    EXPECT_EQ(shotLists[0], std::vector<KQ::Player*>{order[0]});
    EXPECT_EQ(second->flightCredits, creditsBefore + 4) << "the computer takes the reward";
    EXPECT_TRUE(session->allEnemiesDefeated);
}

// The winner pays for his reward in days. The decks store them as positive numbers, as the
// card faces show them: he moves back, never forward.
TEST_F(FlightEnemiesTest, TheWinnersRewardCostsTheDaysTheDeckStores)
{
    KQ::Player* second = order[1];
    PutTilesInFreeCells(*second->ship, {"gun", "gun"});
    Ptr<KQ::AdventureCardPirates> card = pirates(1, "l");
    card->days = 2;
    // The player's index in the lane vector serves as his day, and a larger index lies further
    // back. If he were not on the lane, the result would be the size of the vector.
    auto const dayOf = [&] {
        std::vector<KQ::Player*> const lane = scene->GetLaneAsVector();
        return int(std::find(lane.begin(), lane.end(), second) - lane.begin());
    };
    int const before = dayOf();
    fight(card, Enemies::Pirates);
    ASSERT_EQ(state->GetOutcomes().size(), 2u);
    EXPECT_EQ(state->GetOutcomes()[1].second, Enemies::Win);
    EXPECT_GT(dayOf(), before) << "the winner moves back";
}

// A tie ends the matter for one player but not the encounter: the enemy goes on to the next, so
// three outcomes are recorded, unlike after a win.
TEST_F(FlightEnemiesTest, ATieLetsTheEnemyMoveOnAndCostsNothing)
{
    // Strength 0 against no cannons: every player ties and nobody is shot.
    fight(pirates(0, "l"), Enemies::Pirates);
    ASSERT_EQ(state->GetOutcomes().size(), 3u);
    for (auto const& [player, outcome] : state->GetOutcomes())
        EXPECT_EQ(outcome, Enemies::Tie);
    EXPECT_TRUE(shotLists.empty());
    EXPECT_FALSE(session->allEnemiesDefeated) << "a tie is no defeat of the enemy";
}

TEST_F(FlightEnemiesTest, SmugglersTakeTheMostValuableCargoFirstThenBatteries)
{
    std::vector<Ptr<KQ::ShipPart>> const& tiles = tilesOf(order[0]);
    // Cubes go first and batteries cover the rest of the payout. For payout 3 and one blue cube,
    // two batteries are still due: with two on each of two tiles the player picks, with all of
    // them on one tile or just two aboard there is nothing to pick.
    struct Case {
        const char* what;
        int payout;
        std::vector<std::pair<int, TokenCargo::CargoType>> cargo;  // tile, colour
        std::vector<std::pair<int, int>> batteries;                // tile, count
        std::string taken;
        bool choice;
    } const cases[] = {
        {"red, then yellow, green, blue",
         4,
         {{0, TokenCargo::Blue}, {0, TokenCargo::Green}, {1, TokenCargo::Red}, {0, TokenCargo::Yellow}},
         {},
         "rygb",
         false},
        {"fewer cubes than the payout and no batteries", 3, {{0, TokenCargo::Green}}, {}, "g", false},
        {"one cube, four batteries on two tiles: two chosen",
         3,
         {{0, TokenCargo::Blue}},
         {{2, 2}, {3, 2}},
         "bBB",
         true},
        {"one cube, four batteries on one tile: no choice", 3, {{0, TokenCargo::Blue}}, {{4, 3}}, "bBB", false},
        {"one cube, two batteries: both go", 3, {{0, TokenCargo::Blue}}, {{2, 2}}, "bBB", false},
        {"nothing to take", 2, {}, {}, "", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // All three ships are emptied, because the other two lose to strength 1 as well and their
        // starting batteries would be taken. It also clears what the previous case left.
        for (KQ::Player* p : order)
            emptyShip(p);
        for (auto const& [tile, colour] : c.cargo)
            tokens(order[0]).AddCargo(tiles[size_t(tile)], colour, 1);
        for (auto const& [tile, count] : c.batteries)
            tokens(order[0]).AddBatteries(tiles[size_t(tile)], count, KQ::TokenBattery::NormalBattery);
        fight(smugglers(c.payout), Enemies::Smugglers);
        ASSERT_FALSE(state->GetOutcomes().empty());
        EXPECT_EQ(state->GetOutcomes()[0].second, Enemies::Loss);
        EXPECT_EQ(takenBy[order[0]], c.taken);
        EXPECT_EQ(chose.count(order[0]) == 1, c.choice) << "the player chooses only among batteries on several tiles";
        EXPECT_EQ(takenBy[order[1]], "") << "an empty hold loses nothing";
        // A fight only queues the lost tokens for removal. They are removed here so that the next
        // case starts from ships without queued tokens.
        scene->RemoveTokensToRemove();
    }
}

TEST_F(FlightEnemiesTest, SlaversTakeTheirPayoutOfCrewAndTheLoserChoosesOnlyWhenHeHasMore)
{
    Ptr<KQ::ShipPart> const cabin = tilesOf(order[0])[5];
    struct Case {
        const char* what;
        int extra;  // crew put into the new cabin
        bool choice;
    } const cases[] = {{"more than the payout: two chosen", 1, true}, {"exactly the payout aboard: all go", 0, false}};
    for (Case const& c : cases) {
        // The leader's crew is rebuilt from nothing for each case, so its size against the payout
        // of 2 is known: 2 + 1 = 3 leaves a choice, 2 + 0 = 2 does not.
        SCOPED_TRACE(c.what);
        // The leader keeps the payout, plus the extra crew.
        for (Ptr<Token> const& member : tokens(order[0]).GetCrewList(nullptr, true))
            tokens(order[0]).RemoveToken(member);
        tokens(order[0]).AddCrew(cabin, TokenCrew::Human, TokenCrew::NoBlueAlien, 2);
        // The extra member goes to the plan's basic part, since the other two are already in the
        // cabin.
        std::vector<Ptr<KQ::ShipPart>> const basic = {order[0]->ship->GetPart(int(order[0]->ship->plan->basic))};
        if (c.extra)
            tokens(order[0]).AddCrew(basic[0], TokenCrew::Human, TokenCrew::NoBlueAlien, c.extra);
        ASSERT_EQ(int(tokens(order[0]).GetCrewList(nullptr, true).size()), 2 + c.extra);
        fight(slavers(2), Enemies::Slavers);
        EXPECT_EQ(takenBy[order[0]], "hh");
        EXPECT_EQ(chose.count(order[0]) == 1, c.choice);
        scene->RemoveTokensToRemove();
        // After the queue is emptied the payout of 2 is really gone: 3 - 2 = 1 remains in the
        // first case, none in the second.
        EXPECT_EQ(int(tokens(order[0]).GetCrewList(nullptr, false).size()), c.extra);
    }
}

// The fights are still lost, as both cards have strength 1; it is the payout of 0 that must leave
// crew, losses and hands untouched.
TEST_F(FlightEnemiesTest, APayoutOfNothingTakesNothingAndShowsNoHands)
{
    for (auto const& card : {Ptr<KQ::AdventureCard>(slavers(0).Get()), Ptr<KQ::AdventureCard>(smugglers(0).Get())}) {
        // The type follows from the card, so that the encounter and the card on the scene agree.
        auto const type = card->type == KQ::AdventureCard::Slavers ? Enemies::Slavers : Enemies::Smugglers;
        SCOPED_TRACE(Enemies::EnemyName(type));
        auto const crewBefore = tokens(order[0]).GetCrewList(nullptr, true).size();
        fight(card, type);
        EXPECT_EQ(state->GetTokensToTake(), 0);
        EXPECT_TRUE(state->GetHands().empty());
        for (KQ::Player* p : order)
            EXPECT_EQ(takenBy[p], "");
        EXPECT_EQ(tokens(order[0]).GetCrewList(nullptr, true).size(), crewBefore);
    }
}

class FlightEnemiesDiplomatTest : public FlightEnemiesTest {
public:
    void SetUp() override
    {
        // The grandparent's SetUp is called on purpose. The parent's would already start the
        // flight with three computer players, before player 0 could become a person.
        ComputerFlightFixtureOf::SetUp();
        start(true);
    }
};

// The crew is rebuilt for both answers, so the second round does not depend on who left in the
// first.
TEST_F(FlightEnemiesDiplomatTest, TheDiplomatLeavesInsteadOfThePenaltyOrTheLoserPays)
{
    KQ::Player* me = session->GetKQPlayer(0).Get();
    Ptr<KQ::ShipPart> const cabin = tilesOf(me)[5];
    for (bool leaves : {true, false}) {
        SCOPED_TRACE(leaves ? "the diplomat leaves" : "the loser pays");
        for (Ptr<Token> const& member : tokens(me).GetCrewList(nullptr, false))
            tokens(me).RemoveToken(member);
        // A human elsewhere and the diplomat in the cabin beside cyan life support.
        Ptr<KQ::ShipPart> const basic = me->ship->GetPart(int(me->ship->plan->basic));
        tokens(me).AddCrew(basic, TokenCrew::Human, TokenCrew::NoBlueAlien, 1);
        tokens(me).AddCrew(cabin, TokenCrew::CyanAlien, TokenCrew::Diplomat, 1);
        // The test means nothing unless the diplomat really is aboard, so this is checked before
        // the fight.
        ASSERT_TRUE(me->ship->HasAlien(TokenCrew::CyanAlien, TokenCrew::Diplomat, true));
        answerFor = me;
        answer = leaves;
        // As many as he carries: no choice to make.
        fight(slavers(2), Enemies::Slavers);
        // Lost crew stays in the list until the queue is emptied, so those marked for removal can
        // be gathered here. One marked member means that just the diplomat left, two that the
        // payout was taken.
        std::vector<Ptr<Token>> queued;
        for (Ptr<Token> const& member : tokens(me).GetCrewList(nullptr, false))
            if (me->ship->IsTokenToRemove(member))
                queued.push_back(member);
        if (leaves) {
            ASSERT_EQ(queued.size(), 1u);
            auto const* gone = dynamic_cast<TokenCrew const*>(queued[0].Get());
            ASSERT_NE(gone, nullptr);
            EXPECT_EQ(gone->crewType, TokenCrew::CyanAlien) << "the diplomat himself leaves";
            EXPECT_EQ(takenBy[me], "") << "no penalty after the diplomat left";
        } else {
            EXPECT_EQ(takenBy[me], "hc") << "the slavers take their payout";
            EXPECT_EQ(queued.size(), 2u);
        }
        // The marked crew must go before the second round counts its own.
        scene->RemoveTokensToRemove();
    }
}

// The penalty follows the smugglers' rule: of 3 tokens, the red cube goes first, then the blue
// one, and one of the three batteries covers the rest, which gives "rbB".
TEST_F(FlightEnemiesTest, AZoneLineTakesItsPenaltyWithoutAFightAndReturns)
{
    KQ::Player* loser = order[1];
    std::vector<Ptr<KQ::ShipPart>> const& tiles = tilesOf(loser);
    for (KQ::Player* p : order)
        emptyShip(p);
    tokens(loser).AddCargo(tiles[0], TokenCargo::Blue, 1);
    tokens(loser).AddCargo(tiles[1], TokenCargo::Red, 1);
    tokens(loser).AddBatteries(tiles[4], 3, KQ::TokenBattery::NormalBattery);
    Ptr<KQ::AdventureCardCombatZone> zone = new KQ::AdventureCardCombatZone;
    zone->penaltyCargo = 3;
    zone->round = 1;
    scene->currentCard = zone.Get();
    // Entries written before the encounter are left out of the search at the end. Without a log
    // the count is 0 and the search does not run.
    int const logBefore = session->log ? session->log->GetEntriesCount() : 0;
    state = new Enemies(scene, Enemies::Smugglers, loser);
    session->SetSubState(state.Get(), true);
    // This waits for step 19, one more than fight() does, because the test also checks that the
    // state has handed control back.
    for (int i = 0; i < 60 * 60 && state->GetStep() < 19; ++i)
        RunFlightFrame(*game);
    ASSERT_EQ(state->GetStep(), 19);
    EXPECT_NE(session->GetCurrentState(), state.Get()) << "back to the combat zone";
    EXPECT_TRUE(state->GetOutcomes().empty()) << "no fight";
    ASSERT_EQ(state->GetLosses().size(), 1u);
    EXPECT_EQ(state->GetLosses()[0].player.Get(), loser);
    EXPECT_EQ(letters(state->GetLosses()[0].tokens), "rbB");
    EXPECT_TRUE(session->allEnemiesDefeated) << "a zone line defeats nobody";
    for (int k = logBefore; session->log && k < session->log->GetEntriesCount(); ++k)
        EXPECT_EQ(std::string(session->log->GetEntryText(k).c_str()).find("smugglers beat"), std::string::npos);
}
