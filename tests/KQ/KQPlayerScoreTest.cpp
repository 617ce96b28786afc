// Flight scores: the cargo pyramid, cargo credits with giving up and the merchant, lost tiles
// with insurance and lawyer, totals that may not go negative, streaks of first places and
// best ships, re-scoring, tile tables, board games, and a whole final score of a small ship.
#include "KQRunningMission.h"
#include "KQFlightEvaluationDescription.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQShipPartKinds.h"
#include "KQShipSketch.h"

#include <gtest/gtest.h>

namespace {

using KQ::PlayerScore;
using KQ::ShipPlan;
using KQ::TokenCargo;
using KQ::TokenCrew;
using Rules = KQ::SingleFlightEvaluationDescription;

// The rows pin the height at its edges. Nine each of red, yellow and green give 0 without a blue,
// while one blue alone gives 1, so the blue layer carries the rest. With yellow 3, green 4 and
// blue 5, three reds reach height 5 but two reds stop at 4. A negative count gives 0.
TEST(PlayerScoreTest, CargoPyramidHeights)
{
    struct Row {
        int32_t red, yellow, green, blue, height;
    };
    Row const rows[] = {
        {3, 3, 4, 4, 4}, {3, 3, 4, 5, 5}, {0, 1, 2, 3, 3}, {0, 0, 1, 0, 0},  {0, 0, 0, 1, 1},
        {0, 0, 1, 2, 2}, {2, 3, 4, 5, 4}, {9, 9, 9, 0, 0}, {-1, 3, 4, 5, 0},
    };
    for (Row const& row : rows) {
        PlayerScore score;
        score.red = row.red;
        score.yellow = row.yellow;
        score.green = row.green;
        score.blue = row.blue;
        EXPECT_EQ(score.GetMaxCargoPyramidHeight(), row.height)
            << row.red << " " << row.yellow << " " << row.green << " " << row.blue;
    }
}

// GetCargo is checked with its side effect: besides returning the credits it sets merchantPaid on
// the score, so the flag is read after the call. The flag tells whether the merchant added
// anything, not whether one is aboard.
TEST(PlayerScoreTest, CargoCreditsWithGivingUpAndTheMerchant)
{
    // Worked rows: one red and one yellow are 4 + 3 = 7, and giving up halves that to 3.5, booked
    // as 4. Two reds and a yellow are 8 + 3 = 11, and the merchant's extra 3 matches one credit
    // for each red or yellow cargo. A green and a blue bring 3 and leave the merchant unpaid.
    struct Row {
        const char* what;
        int32_t red, yellow, green, blue;
        // The factor scales the cargo value before rounding: three blue at 1.5 are 4.5, booked as
        // 5. With giving up the exact half is 2.25, and the expected 3 shows that it is not
        // rounded to the nearest whole credit, which would be 2.
        double coef;
        bool gaveUp, merchant;
        int32_t credits;
        bool merchantPaid;
    };
    // Blue 1, green 2, yellow 3, red 4 by default.
    Row const rows[] = {
        {"worth 7", 1, 1, 0, 0, 1.0, false, false, 7, false},
        {"worth 7, gave up: rounded up", 1, 1, 0, 0, 1.0, true, false, 4, false},
        {"merchant with 2 red and 1 yellow", 2, 1, 0, 0, 1.0, false, true, 11 + 3, true},
        {"merchant without red or yellow", 0, 0, 1, 1, 1.0, false, true, 3, false},
        {"a half rounds away from zero", 0, 0, 0, 3, 1.5, false, false, 5, false},
        {"gave up with a factor", 0, 0, 0, 3, 1.5, true, false, 3, false},
    };
    for (Row const& row : rows) {
        PlayerScore score;
        score.red = row.red;
        score.yellow = row.yellow;
        score.green = row.green;
        score.blue = row.blue;
        score.gaveUp = row.gaveUp;
        score.merchant = row.merchant;
        Rules rules;
        rules.cargoCoef = row.coef;
        EXPECT_EQ(score.GetCargo(rules), row.credits) << row.what;
        EXPECT_EQ(score.merchantPaid, row.merchantPaid) << row.what;
    }
}

// Two regimes are told apart by lostPartBonus. At zero, lost tiles cost one credit each up to the
// insurance, and a lawyer cancels the cost. Otherwise each lost tile is multiplied by the bonus
// without the cap, so 15 x 2 = 30 although the insurance is 8. Giving up falls back to the capped
// cost and ignores both bonus and lawyer.
TEST(PlayerScoreTest, LostTilesCostUpToTheInsurance)
{
    struct Row {
        const char* what;
        // A negative bonus is still a bonus: 4 lost tiles at -1 cost 4, and the lawyer does not
        // cancel them as he does under the insurance rule.
        int32_t lost, lostPartBonus;
        bool gaveUp, lawyer;
        int32_t credits;
    };
    Row const rows[] = {
        {"15 lost on class II", 15, 0, false, false, -8},
        {"fewer than the insurance", 3, 0, false, false, -3},
        {"the lawyer pays", 15, 0, false, true, 0},
        {"a resigned ship has no lawyer", 15, 0, true, true, -8},
        {"lost tiles earn", 15, 2, false, false, 30},
        {"lost tiles earn, lawyer or not", 4, -1, false, true, -4},
        {"a resigned ship earns nothing for them", 15, 2, true, false, -8},
        {"nothing lost", 0, 0, false, false, 0},
    };
    for (Row const& row : rows) {
        Rules rules;
        rules.lostPartBonus = row.lostPartBonus;
        // The insurance is the fixed 8 between the two flags and counts. Insurance and lost tiles
        // are neighbouring integers in this call, so swapping them would compile; the row with 3
        // lost tiles and those with a bonus depend on the order.
        EXPECT_EQ(PlayerScore::CalcLostTiles(rules, row.gaveUp, 8, row.lost, row.lawyer), row.credits) << row.what;
    }
    // The member form takes the same inputs from the score's own fields. With default rules it
    // must agree with the lawyer row above, so 15 lost tiles cost nothing.
    PlayerScore score;
    score.lostTiles = 15;
    score.insurance = 8;
    score.lawyer = true;
    EXPECT_EQ(score.GetLostTiles(Rules()), 0);
}

TEST(PlayerScoreTest, TheManagerPaysByAlienKinds)
{
    // The index is the number of alien kinds aboard, and each further kind adds one more than the
    // kind before: 0, 1, 1 + 2 = 3, 1 + 2 + 3 = 6.
    int32_t const byKinds[] = {0, 1, 3, 6};
    for (int32_t kinds = 0; kinds <= 3; ++kinds) {
        PlayerScore score;
        score.cash = 10;
        score.alienKinds = kinds;
        // The kinds are already set here, so a zero shows that they earn nothing until the manager
        // flag is set.
        EXPECT_EQ(score.GetManager(Rules()), 0);
        score.manager = true;
        EXPECT_EQ(score.GetManager(Rules()), byKinds[kinds]);
        // GetCash already contains the manager's pay. A total that added GetManager to GetCash
        // would count it twice.
        EXPECT_EQ(score.GetCash(Rules()), 10 + byKinds[kinds]);
    }
}

// A running mission of class II with two players on sketched ships.
class FinalScoreTest : public ShipSketchFixture {
protected:
    // The order matters: the game has its mission handler and round class before the session is
    // attached, and the players join a session the game already knows. Two seats are needed
    // because the position credits expected below are those of a flight with two players.
    void SetUp() override
    {
        ShipSketchFixture::SetUp();
        game = new KQ::Game;
        game->missionHandler = new KQ::MissionHandler;
        SetRoundShipClass(*game->missionHandler, ShipPlan::TypeII);
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        for (int i = 0; i < 2; ++i) {
            players[i] = new KQ::Player;
            // The ID is set before the player joins, so that the session receives a player with a
            // known seat.
            players[i]->SetID(Kiln::PlayerID(i));
            // A failed ASSERT leaves SetUp at once. GoogleTest then skips the test body but still
            // runs TearDown, which therefore has to cope with a second player that was not
            // created.
            ASSERT_TRUE(session->AddPlayer(players[i].Get()));
        }
    }
    // Undoes SetUp from the inside out: the game lets go of the session first, then the players,
    // the session and the game are released, and the sketch fixture goes last because the ships
    // depend on what it set up.
    void TearDown() override
    {
        game->changeGameSession(nullptr, true);
        players[0] = players[1] = nullptr;
        session = nullptr;
        game = nullptr;
        ShipSketchFixture::TearDown();
    }
    // Returns a reference into the running mission's description, so a test changes the rules of
    // later FinalScore calls by assigning through it.
    Rules& rules() { return game->missionHandler->description.scoringRules.GetByPlanType(ShipPlan::TypeII); }
    // A class-II ship of the drawing with its counts saved as a flight begins.
    static Ptr<KQ::Ship> flying(std::vector<std::string> const& rows)
    {
        // The class is set before the counts are saved. The saved counts are what a later score
        // compares the ship with to find losses, so a test that adds crew afterwards must save the
        // crew count again.
        Ptr<KQ::Ship> s = sketch(rows);
        s->plan->type = ShipPlan::TypeII;
        s->SavePartsCount();
        s->SaveCrewCount();
        return s;
    }
    // Only the flags that matter here: best ship and re-scoring.
    static PlayerScore const& score(KQ::Player& p, int32_t position, bool best = false, bool again = false)
    {
        return p.FinalScore(ShipPlan::TypeII, position, best, again, false, false, false, false, false, false, false,
                            false, false, false, false, false, false, false, false, false, false, false, false, false,
                            false);
    }

    Ptr<KQ::Game> game;
    Ptr<KQ::GameSession> session;
    Ptr<KQ::Player> players[2];
};

TEST_F(FinalScoreTest, ANegativeTotalStopsAtMinusTheEarlierFlights)
{
    // This score belongs to no player, yet the mission changes its result, since GetTotal looks at
    // the running game. Giving up keeps position credits out, which leaves the penalty of -5
    // alone. With 3 earned earlier it is cut to -3; with 9 it counts in full.
    PlayerScore score;
    score.gaveUp = true;
    score.penalties = -5;
    score.previousTotal = 3;
    EXPECT_EQ(score.GetTotal(), -3);
    score.previousTotal = 9;
    EXPECT_EQ(score.GetTotal(), -5);
    // In a campaign the floor does not apply, so the same score with 3 earned earlier now gives
    // the whole -5.
    game->missionHandler->description.isCampaignMission = true;
    score.previousTotal = 3;
    EXPECT_EQ(score.GetTotal(), -5);
}

TEST_F(FinalScoreTest, FirstPlaceAndBestShipStreaksRaiseTheirCredits)
{
    // The streak is the index into these factors and counts the flights won before this one. A
    // first win therefore uses factor 1.0, the second 1.5 and the third 2.0: 8, 12 and 16 credits.
    rules().positionFocusCoef = {1.0, 1.5, 2.0};
    rules().bestLookingFocusCoef = {1.0, 2.0, 3.0};
    KQ::Player& p = *players[0];
    p.ship = flying({"C"});
    // Two players: first place 8, second 6; best ship 4 on class II.
    struct Flight {
        int32_t position;
        bool best;
        // A streak is recorded even when the flight does not continue it. The fourth flight is a
        // second place: it still shows three first places before it, but is paid a plain 6, and
        // the fifth flight starts again from 0. Best ship runs separately: its break in the third
        // flight makes the fourth pay 4 x 1 and the fifth 4 x 2.
        int32_t firstStreak, bestStreak, order, bestShip;
    };
    Flight const flights[] = {
        {0, true, 0, 0, 8, 4}, {0, true, 1, 1, 12, 8}, {0, false, 2, 2, 16, 0},
        {1, true, 3, 0, 6, 4}, {0, true, 0, 1, 8, 8},
    };
    for (Flight const& f : flights) {
        PlayerScore const& s = score(p, f.position, f.best);
        EXPECT_EQ(s.firstPlaceStreak, f.firstStreak) << p.GetNumberOfScoredFlights();
        EXPECT_EQ(s.bestShipStreak, f.bestStreak) << p.GetNumberOfScoredFlights();
        EXPECT_EQ(s.GetOrder(s.flightRules), f.order) << p.GetNumberOfScoredFlights();
        EXPECT_EQ(s.GetBestShip(s.flightRules), f.bestShip) << p.GetNumberOfScoredFlights();
    }
    EXPECT_EQ(p.GetNumberOfScoredFlights(), 5);

    // A first place after giving up breaks the streak and pays no position.
    p.ship->resigned = true;
    // This flight is scored as a first place on purpose: were it counted, the next one would see a
    // streak of 2, from this flight and the one before.
    EXPECT_EQ(score(p, 0).GetOrder(rules()), 0);
    p.ship->resigned = false;
    EXPECT_EQ(score(p, 0).firstPlaceStreak, 0);
}

TEST_F(FinalScoreTest, RescoringReplacesTheLastRecordAndLeavesItOutOfTheEarlierTotal)
{
    KQ::Player& p = *players[0];
    p.ship = flying({"C"});
    p.flightCredits = 5;
    // The total is copied as a number because the later calls compare with it after more records
    // were stored: 5 cash and 6 for second place make 11.
    int32_t const first = score(p, 1).GetTotal();
    EXPECT_EQ(first, 5 + 6);
    p.flightCredits = 2;
    EXPECT_EQ(score(p, 0).previousTotal, first);
    ASSERT_EQ(p.GetNumberOfScoredFlights(), 2);
    p.flightCredits = 3;
    // Replaces the second flight, worth 2 + 8 = 10. Its previousTotal must stay 11; counting the
    // record being replaced as an earlier flight would give 21.
    PlayerScore const& again = score(p, 1, false, true);
    EXPECT_EQ(p.GetNumberOfScoredFlights(), 2);
    EXPECT_EQ(again.previousTotal, first);
    EXPECT_EQ(again.cash, 3);
    EXPECT_EQ(&again, &p.GetLastScore());

    // The order is written both to the player and to the last record. The first record keeps -1,
    // and asking for record 7, which does not exist, gives a score with -1 as well.
    p.SetScoreOrder(2);
    EXPECT_EQ(p.scoreOrder, 2);
    EXPECT_EQ(p.GetLastScore().GetScoreOrder(), 2);
    EXPECT_EQ(p.GetScore(0).GetScoreOrder(), -1);
    EXPECT_EQ(p.GetScore(7).GetScoreOrder(), -1);
    // The sum runs over the records as they stand after replacement: 11 + (3 + 6) = 20. The 10 of
    // the replaced record must not show up in it or in totalCredits.
    EXPECT_EQ(p.SumTotalCredits(), first + 3 + 6);
    EXPECT_EQ(p.totalCredits, first + 9);
    EXPECT_EQ(p.flightCredits, 0);
}

TEST_F(FinalScoreTest, ThePendingAdjustmentIsBookedOnce)
{
    KQ::Player& p = *players[0];
    p.ship = flying({"C"});
    // The sign picks the column: a negative adjustment goes to the penalties, a positive one to
    // the bonuses. Scoring sets the pending value to zero, otherwise the next flight would book it
    // again.
    p.pendingAdjustment = -4;
    EXPECT_EQ(score(p, 1).penalties, -4);
    EXPECT_EQ(p.pendingAdjustment, 0);
    EXPECT_EQ(score(p, 1).penalties, 0);
    p.pendingAdjustment = 3;
    EXPECT_EQ(score(p, 1).bonuses, 3);
}

TEST_F(FinalScoreTest, RescoringKeepsTheAdjustmentBookedBefore)
{
    KQ::Player& p = *players[0];
    p.ship = flying({"C"});
    p.flightCredits = 5;
    p.pendingAdjustment = -3;
    // 5 cash, 6 for second place and -3 make 8. The pending value is zero after this call, so a
    // re-score can find the -3 only in the record it replaces.
    int32_t const first = score(p, 1).GetTotal();
    // The same flight scored again after the mission's conditions were told.
    EXPECT_EQ(score(p, 1, false, true).GetTotal(), first);
    EXPECT_EQ(p.GetLastScore().penalties, -3);
    // An adjustment that arrives between two scorings of one flight is added to the one carried
    // over: -3 - 2 = -5, which takes the total from 8 to 6.
    p.pendingAdjustment = -2;
    EXPECT_EQ(score(p, 1, false, true).GetTotal(), first - 2);
    EXPECT_EQ(p.GetNumberOfScoredFlights(), 1);
    // The next flight starts with nothing booked.
    EXPECT_EQ(score(p, 1).penalties, 0);
}

TEST_F(FinalScoreTest, SpecialTileTablesSetsAndBoardGames)
{
    using Manager = KQ::ShipPartTypeManager;
    KQ::ShipPartType* explosive = Manager::Get()->GetNamed(Manager::Explosive);
    KQ::ShipPartType* ingot = Manager::Get()->GetNamed(Manager::Ingot);
    KQ::ShipPartType* radioactive = Manager::Get()->GetNamed(Manager::Radioactive);
    KQ::Player& p = *players[0];
    // The table gives the credits of the highest step the count reaches: 6 tiles reach the step at
    // 5 and earn 4, 3 tiles reach the step at 2 and earn 1, and 1 tile reaches none and earns 0.
    Rules::StepTable const table = {{2, 1}, {5, 4}};
    struct Row {
        const char* drawing;
        // A resigned ship is looked up with a count of zero rather than skipped. That is why the
        // last row gives -2, from the step at 0, although its one tile would earn 3.
        bool resigned;
        Rules::StepTable table;
        int32_t credits;
    };
    Row const rows[] = {
        {"ZZZZZZ", false, table, 4},        {"Z", false, table, 0},
        {"ZZZ", false, table, 1},           {"ZZZZZZ", true, table, 0},
        {"Z", true, {{0, -2}, {1, 3}}, -2},
    };
    for (Row const& row : rows) {
        p.ship = flying({row.drawing});
        p.ship->resigned = row.resigned;
        EXPECT_EQ(p.ScoreSpecialTiles(explosive, row.table), row.credits) << row.drawing << row.resigned;
    }

    p.ship = flying({"ZZIXX", "ZI+X."});
    static_cast<KQ::ShipPartIngot*>(p.ship->GetPart(1, 1).Get())->weight = 4;
    EXPECT_EQ(p.ScoreIngotTilesWeight({{3, 2}, {6, 5}}), 5);
    EXPECT_EQ(p.ScoreSpecialTilesTriplet(explosive, ingot, radioactive, 2), 4);
    EXPECT_EQ(p.ScoreSpecialTilesTriplet(explosive, ingot, radioactive, 0), 0);
    EXPECT_EQ(p.ScoreSpecialTilesPair(explosive, radioactive, 3), 9);
    EXPECT_EQ(p.ScoreSpecialTilesPair(explosive, radioactive, -3), 0);

    // Two board games of one picture, the first beside a cabin of two, the second alone.
    p.ship = flying({"C.+."});
    for (int column : {1, 3}) {
        Ptr<KQ::ShipPart> board =
            KQ::ShipPartHelper::CreateShipPart(Manager::Get()->Get("boardgame"), 3, 3, 3, 3, nullptr);
        static_cast<KQ::ShipPartBoardgame*>(board.Get())->imageName = "chess";
        p.ship->GetSlot(column, 0)->PutPart(board);
    }
    p.ship->GetTokenManager()->AddCrew(p.ship->GetPart(0, 0), TokenCrew::Human, TokenCrew::NoBlueAlien, 2);
    Rules boards;
    // The first board has two neighbours and reaches the step at 1 for 2 credits; the second has
    // none and earns 0. Both show the same picture, so the bonus of 5 is paid once: 2 + 5 = 7.
    boards.boardgameBonusByPlayers = {{1, 2}, {3, 7}};
    boards.uniqueBoardgameBonus = 5;
    EXPECT_EQ(p.ship->GetNeighbouringConnectedCrewMembersCnt(p.ship->GetPart(1, 0).Get()), 2);
    EXPECT_EQ(p.ScoreBoardgames(boards), 2 + 5);
    p.ship->resigned = true;
    EXPECT_EQ(p.ScoreBoardgames(boards), 0);
}

TEST_F(FinalScoreTest, AWholeFlightOfASmallShip)
{
    // A cabin of two, a VIP cabin, a cyan manager beside its life support, two holds, an
    // explosive and an ingot tile; two tiles were lost and one waits aside.
    Rules& r = rules();
    r.lostCrewMember = -1;
    r.deliveredCrewMember = 1;
    r.explosiveCargoValues = {{1, 3}};
    r.explosiveIngotPairBonus = 2;
    r.cargoQuadrupletBonus = 10;
    r.mostCannonsReward = 4;
    r.deliveredAliensValues = {5, 0, 0};
    r.cyanAlienPenalty = -7;
    r.purpleAlienPenalty = -1;
    KQ::Player& p = *players[1];
    p.ship = flying({"CVYCH", "HZI++"});
    KQ::ShipTokenManager& tokens = *p.ship->GetTokenManager();
    tokens.AddCrew(p.ship->GetPart(0, 0), TokenCrew::Human, TokenCrew::NoBlueAlien, 2);
    tokens.AddCrew(p.ship->GetPart(1, 0), TokenCrew::HumanVip, TokenCrew::NoBlueAlien, 1);
    tokens.AddCrew(p.ship->GetPart(3, 0), TokenCrew::CyanAlien, TokenCrew::Manager, 1);
    tokens.AddCargo(p.ship->GetPart(4, 0), TokenCargo::Blue, 1);
    tokens.AddCargo(p.ship->GetPart(4, 0), TokenCargo::Green, 1);
    tokens.AddCargo(p.ship->GetPart(0, 1), TokenCargo::Yellow, 2);
    // The count saved by flying was that of an empty ship, so it is saved again now that the crew
    // of 4 is aboard. Raising the saved counts afterwards fakes the losses: two tiles and one crew
    // member.
    p.ship->SaveCrewCount();
    p.ship->savedPartsCount += 2;
    p.ship->savedCrewCount += 1;
    p.flightCredits = 6;

    // The one flag set here is the fifth argument, for the most cannons; it brings the
    // mostCannonsReward of 4.
    PlayerScore const& s =
        p.FinalScore(ShipPlan::TypeII, 1, false, false, true, false, false, false, false, false, false, false, false,
                     false, false, false, false, false, false, false, false, false, false, false, false);
    EXPECT_EQ(s.round, 2);
    EXPECT_EQ(s.insurance, 8);
    EXPECT_EQ(s.lostTiles, 2);
    // The VIP brings 2 on class II.
    EXPECT_EQ(s.cash, 6 + 2);
    EXPECT_TRUE(s.manager);
    EXPECT_FALSE(s.lawyer);
    EXPECT_EQ(s.alienKinds, 1);
    EXPECT_EQ((std::vector<int32_t>{s.red, s.yellow, s.green, s.blue}), (std::vector<int32_t>{0, 2, 1, 1}));
    EXPECT_EQ(s.GetMaxCargoPyramidHeight(), 1);
    // Lost crew -1, aliens 5, no quadruplet 0, crew 4 aboard 4, cyan aboard (0), no purple -1,
    // no brown 0, most cannons 4, explosive table 3, explosive-ingot pair 2.
    EXPECT_EQ(s.bonuses, 5 + 4 + 4 + 3 + 2);
    EXPECT_EQ(s.penalties, -1 - 1);
    // Cash 8 + manager 1, lost tiles -2, second of two 6, cargo 2 x 3 + 2 + 1 = 9.
    EXPECT_EQ(s.GetTotal(), 9 - 2 + 6 + 9 + 18 - 2);
    EXPECT_EQ(s.classRules.bestLookingShipReward, 4);
    // The record carries the rules it was scored with, both those of the class and those of the
    // flight, so its getters can be asked with them later.
    EXPECT_EQ(s.flightRules.cargoQuadrupletBonus, 10);

    // Resigned, the same ship books only the alien penalties of what it did not deliver.
    p.ship->resigned = true;
    // Scored with the re-score flag, so this replaces the record that s refers to; the checks on s
    // have to come before it. The VIP's 2 credits drop out of the cash, and the cyan alien, no
    // longer delivered, adds its -7 to the penalties.
    PlayerScore const& gaveUp =
        p.FinalScore(ShipPlan::TypeII, 1, false, true, false, false, false, false, false, false, false, false, false,
                     false, false, false, false, false, false, false, false, false, false, false, false);
    EXPECT_TRUE(gaveUp.gaveUp);
    EXPECT_FALSE(gaveUp.manager);
    EXPECT_EQ(gaveUp.cash, 6);
    EXPECT_EQ(gaveUp.bonuses, 0);
    EXPECT_EQ(gaveUp.penalties, -1 - 1 - 7);
    EXPECT_EQ(gaveUp.GetOrder(gaveUp.flightRules), 0);
}

}  // namespace
