// Damage on drawn ships: the cells a hit destroys, the pieces the rest falls into (drawn as
// the digit of each cell's piece), the piece to keep and when that needs no question, tiles
// breaking off, and staged token losses saved and restored exactly.
#include "KQRunningMission.h"
#include "KQShipSketch.h"

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShipPartKinds.h"

#include "TEV/TEVArea.h"

#include "Kiln/KilnAnimTimeline.h"

namespace {

using KQ::Ship;
using KQ::Token;
using KQ::TokenBattery;
using KQ::TokenCrew;

// Holds what the tests share: a running session, where one is wanted, and helpers that turn a
// breaking into text or numbers. A test sketches a ship, crews or loads it, calls BreakTheShip and
// compares the result. Tests that use round call it before sketching, so the session is there
// while the ship is built; the others run with game null.
class ShipDamageTest : public ShipSketchFixture {
protected:
    void TearDown() override
    {
        // The reference to the session goes first, so the fixture does not keep the game alive
        // while the base class tears down.
        game = nullptr;
        ShipSketchFixture::TearDown();
    }
    // A running game session in the round of the ship class.
    void round(int32_t shipClass)
    {
        // Assigning a new Game drops the reference to the last one, so a table test can call this
        // once per case. The class is set on the mission handler before the session starts, so the
        // session begins with its round in place.
        game = new KQ::Game;
        game->missionHandler = new KQ::MissionHandler;
        SetRoundShipClass(*game->missionHandler, shipClass);
        game->changeGameSession(new KQ::GameSession, true);
    }
    // Two humans in every cabin.
    static void crewCabins(Ship& s)
    {
        // The crew goes in through the token manager, so it consists of ordinary tokens:
        // GetCrewList returns them and AddTokenToRemove can queue them. Parts that are not cabins
        // are passed over.
        for (Ptr<KQ::ShipPart> const& part : KQ::PartsOf(s))
            if (KQ::IsOfNamedType(part.Get(), Manager::Cabin))
                s.GetTokenManager()->AddCrew(part, TokenCrew::Human, TokenCrew::NoBlueAlien, 2);
    }
    // The ship as drawn, each cell showing 'x' when destroyed, its piece's digit, or '.'.
    static std::vector<std::string> drawn(Ship const& s, Ship::ShipBreakingResults const& r)
    {
        // Cells in neither list stay '.', which covers empty cells and cells that were already
        // queued for removal before the hit.
        std::vector<std::string> rows(s.plan->height, std::string(s.plan->width, '.'));
        auto const mark = [&](Ptr<KQ::ShipSlot> const& cell, char c) {
            // Cells are numbered row by row, so the row is index / width and the column index %
            // width. In a plan 5 wide, cell 7 is row 1, column 2.
            rows[uint32_t(cell->index) / s.plan->width][uint32_t(cell->index) % s.plan->width] = c;
        };
        for (auto const& cell : r.destroyedSlots)
            mark(cell, 'x');
        // Pieces are drawn after the destroyed cells, so a cell found in both lists would show its
        // digit and fail the comparison. One character per piece limits a readable drawing to ten
        // pieces, 0 to 9.
        for (size_t i = 0; i < r.pieces.size(); ++i)
            for (auto const& cell : r.pieces[i].cells)
                mark(cell, char('0' + i));
        return rows;
    }
    // The order of the cells is kept, so comparing with this checks the order of a list as well as
    // its contents.
    static std::vector<int> indices(std::vector<Ptr<KQ::ShipSlot>> const& cells)
    {
        std::vector<int> out;
        for (auto const& cell : cells)
            out.push_back(cell->index);
        return out;
    }

    Ptr<KQ::Game> game;
};

TEST_F(ShipDamageTest, AHitGivesTheDrawnPiecesAndThePieceToKeep)
{
    // One hit on one ship. The drawing in pieces has the same rows as ship, kept is the index into
    // the resulting pieces, and autoChoice is true where the player need not be asked.
    struct Case {
        const char* name;
        int32_t shipClass;
        std::vector<std::string> ship;
        int hitColumn, hitRow;
        std::vector<std::string> pieces;
        int32_t kept;
        bool autoChoice;
    };
    // The two rows with a crewed cabin at both ends fix the border for class 1: a lead of 10 to 2
    // still asks, 11 to 2 does not. With class 0 even the tie of 2 to 2 is settled without a
    // question. In the last row the 'z' at column 3, row 3 is destroyed but passes no blast on:
    // its neighbours in column 4 survive as piece 0, whose five cells beat the single cell cut off
    // at the lower left.
    Case const cases[] = {
        // 5 with crew and engines against 8 - 4 without crew: keep the crew, but ask.
        {"crewed half against a bigger empty one", 1, {"CEEE++++++++++"}, 5, 0, {"00000x11111111"}, 0, false},
        {"equal pieces: the later one", 0, {"+++++"}, 2, 0, {"00x11"}, 1, true},
        {"10 against 2: ask", 1, {"C+++++++++++C"}, 10, 0, {"0000000000x11"}, 0, false},
        {"11 against 2: keep without asking", 1, {"C++++++++++++C"}, 11, 0, {"00000000000x11"}, 0, true},
        {"one piece left", 1, {"C++", "+.."}, 2, 0, {"00x", "0.."}, 0, true},
        {"pieces come by their first cells in grid order",
         0,
         {"+.+", "+++", "..+"},
         1,
         1,
         {"0.1", "0x1", "..1"},
         1,
         true},
        // The hit explosive destroys its eight neighbours, among them an explosive that
        // destroys its own.
        {"explosives in a chain",
         0,
         {"CE+++", "+Z+++", "++Z++", "+++z+"},
         1,
         1,
         {"xxx00", "xxxx0", "xxxx0", "1xxx0"},
         0,
         true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        round(c.shipClass);
        Ptr<Ship> const s = sketch(c.ship);
        crewCabins(*s);
        // The second argument is the number of cards still to come. It is 0 here, so the choice
        // rests on the pieces alone.
        Ship::ShipBreakingResults const r = s->BreakTheShip(s->GetSlot(c.hitColumn, c.hitRow), 0);
        EXPECT_EQ(drawn(*s, r), c.pieces);
        EXPECT_EQ(r.keptPiece, c.kept);
        EXPECT_EQ(r.autoChoice, c.autoChoice);
        // Working out a breaking must leave no cell queued on the ship.
        EXPECT_TRUE(s->toBeRemoved.empty());
    }
}

TEST_F(ShipDamageTest, PieceFlagsCargoValueAndCardsLeft)
{
    round(1);
    // Left: a double engine with a battery and crew; right: red cargo, no crew.
    Ptr<Ship> s = sketch({"CDb+RR"});
    crewCabins(*s);
    s->GetTokenManager()->AddBatteries(at(*s, 2, 0), 1, TokenBattery::NormalBattery);
    // Two red cubes are loaded, one on each of the last two tiles. They supply the 8 of cargo
    // value in the sum below, of which half counts.
    for (int c : {4, 5})
        s->GetTokenManager()->AddCargo(at(*s, c, 0), KQ::TokenCargo::Red, 1);
    Ship::ShipBreakingResults r = s->BreakTheShip(s->GetSlot(3, 0), 0);
    // The checks that follow index both pieces, so a wrong count has to end the test here.
    ASSERT_EQ(r.pieces.size(), 2u);
    EXPECT_TRUE(r.pieces[0].hasCrew);
    EXPECT_TRUE(r.pieces[0].hasEngine);
    EXPECT_FALSE(r.pieces[1].hasCrew);
    EXPECT_FALSE(r.pieces[1].hasEngine);
    // 3 against 8 x 0.5 + 2 - 4 = 2: the crew's piece, by a small lead.
    EXPECT_EQ(r.keptPiece, 0);
    EXPECT_FALSE(r.autoChoice);

    // Queued crew is no crew; a queued battery feeds no double engine.
    s->AddTokenToRemove(s->GetTokenManager()->GetBatteryList(nullptr, false).front(), false);
    // With both humans queued the left piece still has its cabin, but hasCrew must turn false: the
    // flag follows the tokens that will remain, not the tiles.
    for (Ptr<Token> const& t : s->GetTokenManager()->GetCrewList(nullptr, false))
        s->AddTokenToRemove(t, false);
    r = s->BreakTheShip(s->GetSlot(3, 0), 6);
    EXPECT_FALSE(r.pieces[0].hasCrew);
    EXPECT_FALSE(r.pieces[0].hasEngine);

    // With crew and an engine the cards still to come add to the value: 2 (+ 12 / 6)
    // against 3 with crew and no engine.
    s = sketch({"CE+C++"});
    // The hit at 2 leaves "CE" against "C++". Both cabins are crewed, so neither side loses value
    // for missing crew. With no cards to come 2 loses to 3; with twelve to come the left side is
    // worth 2 + 2 = 4 and wins.
    crewCabins(*s);
    EXPECT_EQ(s->BreakTheShip(s->GetSlot(2), 0).keptPiece, 1);
    EXPECT_EQ(s->BreakTheShip(s->GetSlot(2), 12).keptPiece, 0);
}

// Every hit on drawn ships whose tiles have smooth sides here and there (so that a tile may
// reach a neighbour that does not reach back), written down from the breaking as it was
// before it searched the grid by index: the same cells destroyed, the same pieces with the
// same cells in the same order, the same piece to keep; and for every tile whether taking it
// out splits the ship and whether it may be taken back.
TEST_F(ShipDamageTest, EveryHitGivesThePiecesInTheOrderTheyAlwaysCameIn)
{
    // Each line of hits belongs to one tile, in grid order, and reads: the hit cell, 'x' with the
    // destroyed cells, 'f' with the fragile ones, the pieces with their flags, then the piece kept
    // and whether it is chosen without asking. splits holds two characters per tile: 's' if taking
    // it out splits the ship, 'r' if it may be taken back, and '-' for no.
    struct Case {
        std::vector<std::string> ship;
        std::vector<std::string> hits;
        std::string splits;
    };
    // A worked line: in the first ship, 6 wide, cell 9 is the 'Z' at row 1, column 3. Its eight
    // neighbours follow it column by column from the left, top to bottom: 2,8,14, then 3,15, then
    // 4,10,16. The booze at 7 touches the destroyed cell 8, hence f7. The marks in splits come
    // from separate calls and need not agree with the number of pieces: tile 1 is marked 's', yet
    // its hit leaves one piece.
    Case const cases[] = {
        {{"CE+C++", "+z+Z+H", "X+D++b"},
         {
             "0: x0 f7 | 1,2,7,8,6,9,14,12,10,15,13,4,11,16,5,3,17 crew engine | kept 0 auto",
             "1: x1 f7 | 0,6,7,12,8,13,2,9,14,10,15,4,11,16,5,3,17 crew | kept 0 auto",
             "2: x2 f7 | 0,1,6,7,12,8,13,9,14,10,15,4,11,16,5,3,17 crew engine | kept 0 auto",
             "3: x3 f | 0,1,6,2,7,12,8,13,9,14,10,15,4,11,16,5,17 crew engine | kept 0 auto",
             "4: x4 f | 0,1,6,2,7,12,8,13,9,14,10,15,11,16,5,17 crew engine | 3 crew | kept 0 auto",
             "5: x5 f | 0,1,6,2,7,12,8,13,9,14,10,15,4,11,16,3,17 crew engine | kept 0 auto",
             "6: x6 f7 | 0,1,2,7,8,9,14,10,15,4,11,16,5,3,17 crew engine | 12,13 | kept 0 auto",
             "7: x7 f | 0,1,6,2,12,8,13,9,14,10,15,4,11,16,5,3,17 crew engine | kept 0 auto",
             "8: x8 f7 | 0,1,6,2,7,12,13,14,15,9,16,10,17,4,11,5,3 crew engine | kept 0 auto",
             "9: x9,2,8,14,3,15,4,10,16 f7 | 0,1,6,7,12,13 crew engine | 5,11,17 | kept 0 auto",
             "10: x10 f | 0,1,6,2,7,12,8,13,9,14,15,16,17 crew engine | 3 crew | 4,5,11 | kept 0 auto",
             "11: x11 f | 0,1,6,2,7,12,8,13,9,14,10,15,4,16,5,3,17 crew engine | kept 0 auto",
             "12: x12 f7 | 0,1,6,2,7,8,9,14,10,15,4,11,16,5,3,17 crew engine | 13 | kept 0 auto",
             "13: x13 f7 | 0,1,6,2,7,12,8,9,14,10,15,4,11,16,5,3,17 crew engine | kept 0 auto",
             "14: x14 f7 | 0,1,6,2,7,12,8,13,9,10,15,4,11,16,5,3,17 crew engine | kept 0 auto",
             "15: x15 f | 0,1,6,2,7,12,8,13,9,14,10,4,11,16,5,3,17 crew engine | kept 0 auto",
             "16: x16 f | 0,1,6,2,7,12,8,13,9,14,10,15,4,11,5,3,17 crew engine | kept 0 auto",
             "17: x17 f | 0,1,6,2,7,12,8,13,9,14,10,15,4,11,16,5,3 crew engine | kept 0 auto",
         },
         "-rs--rs-s--rs-srs--rsrs--rsr-rsrsr-r"},
        {{"C+.++", "+++.+", ".+E++", "++.+C"},
         {
             "0: x0 f | 1,6,11,12,16,13,15,14,18,9,19,4,3 crew engine | 5 | 7 | kept 0 auto",
             "1: x1 f | 0,5,6,11,12,16,13,15,14,18,9,19,4,3 crew engine | 7 | kept 0 auto",
             "3: x3 f | 0,1,5,6,11,12,16,13,15,14,18,9,19,4 crew engine | 7 | kept 0 auto",
             "4: x4 f | 0,1,5,6,11,12,16,13,15,14,18,9,19 crew engine | 3 | 7 | kept 0 auto",
             "5: x5 f | 0,1,6,11,12,16,13,15,14,18,9,19,4,3 crew engine | 7 | kept 0 auto",
             "6: x6 f | 0,1,5 crew | 3 | 4,9 | 7,12,13,14,18,19 crew engine | 11,16,15 | kept 3 ask",
             "7: x7 f | 0,1,5,6,11,12,16,13,15,14,18,9,19,4,3 crew engine | kept 0 auto",
             "9: x9 f | 0,1,5,6,11,12,16,13,15,14,18,19 crew engine | 3 | 4 | 7 | kept 0 auto",
             "11: x11 f | 0,1,5,6 crew | 3 | 4,9 | 7,12,13,14,18,19 crew engine | 15,16 | kept 3 ask",
             "12: x12 f | 0,1,5,6,11,16,15 crew | 3 | 4,9 | 7 | 13,14,18,19 crew | kept 0 ask",
             "13: x13 f | 0,1,5,6,11,12,16,15 crew engine | 3 | 4,9 | 7 | 14,19,18 crew | kept 0 ask",
             "14: x14 f | 0,1,5,6,11,12,16,13,15,18,19 crew engine | 3 | 4,9 | 7 | kept 0 auto",
             "15: x15 f | 0,1,5,6,11,12,16,13,14,18,9,19,4,3 crew engine | 7 | kept 0 auto",
             "16: x16 f | 0,1,5,6,11,12,13,14,18,9,19,4,3 crew engine | 7 | 15 | kept 0 auto",
             "18: x18 f | 0,1,5,6,11,12,16,13,15,14,9,19,4,3 crew engine | 7 | kept 0 auto",
             "19: x19 f | 0,1,5,6,11,12,16,13,15,14,18,9,4,3 crew engine | 7 | kept 0 auto",
         },
         "s-s--rs--rs--r-rs--r-rs--rs--rsr"},
        {{"++++++", "+C++H+", "++++++", "+E+z++", "++++C+"},
         {
             "0: x0 f | 1,2,7,8,6,9,14,12,10,15,20,13,18,4,11,16,21,26,19,5,3,17,22,27,25,23,28,29 crew engine | 24 | "
             "kept 0 auto",
             "1: x1 f | 0,6,7,12,8,13,18,2,9,14,19,10,15,20,25,4,11,16,21,26,5,3,17,22,27,23,28,29 crew engine | 24 | "
             "kept 0 auto",
             "2: x2 f | 0,1,6,7,12,8,13,18,9,14,19,10,15,20,25,4,11,16,21,26,5,3,17,22,27,23,28,29 crew engine | 24 | "
             "kept 0 auto",
             "3: x3 f | 0,1,6,2,7,12,8,13,18,9,14,19,10,15,20,25,4,11,16,21,26,5,17,22,27,23,28,29 crew engine | 24 | "
             "kept 0 auto",
             "4: x4 f | 0,1,6,2,7,12,8,13,18,9,14,19,10,15,20,25,11,16,21,26,5,17,22,27,23,28,29 crew engine | 3 | 24 "
             "| kept 0 auto",
             "5: x5 f | 0,1,6,2,7,12,8,13,18,9,14,19,10,15,20,25,4,11,16,21,26,3,17,22,27,23,28,29 crew engine | 24 | "
             "kept 0 auto",
             "6: x6 f | 0,1,2,7,8,9,14,10,15,20,4,11,16,21,26,19,5,3,17,22,27,25,13,18,23,28,12,29 crew engine | 24 | "
             "kept 0 auto",
             "7: x7 f | 0,1,6,2,12,8,13,18,9,14,19,10,15,20,25,4,11,16,21,26,5,3,17,22,27,23,28,29 crew engine | 24 | "
             "kept 0 auto",
             "8: x8 f | 0,1,6,2,7,12,13,18,14,19,15,20,25,9,16,21,26,10,17,22,27,4,11,23,28,5,3,29 crew engine | 24 | "
             "kept 0 auto",
             "9: x9 f | 0,1,6,2,7,12,8,13,18,14,19,15,20,25,16,21,26,10,17,22,27,4,11,23,28,5,3,29 crew engine | 24 | "
             "kept 0 auto",
             "10: x10 f | 0,1,6,2,7,12,8,13,18,9,14,19,15,20,25,16,21,26,17,22,27,23,28,29 crew engine | 3 | 4,5,11 | "
             "24 | kept 0 auto",
             "11: x11 f | 0,1,6,2,7,12,8,13,18,9,14,19,10,15,20,25,4,16,21,26,5,3,17,22,27,23,28,29 crew engine | 24 | "
             "kept 0 auto",
             "12: x12 f | 0,1,6,2,7,8,9,14,10,15,20,4,11,16,21,26,19,5,3,17,22,27,25,13,18,23,28,29 crew engine | 24 | "
             "kept 0 auto",
             "13: x13 f | 0,1,6,2,7,12,8,18,9,14,19,10,15,20,25,4,11,16,21,26,5,3,17,22,27,23,28,29 crew engine | 24 | "
             "kept 0 auto",
             "14: x14 f21 | 0,1,6,2,7,12,8,13,18,9,19,10,15,20,25,4,11,16,21,26,5,3,17,22,27,23,28,29 crew engine | 24 "
             "| kept 0 auto",
             "15: x15 f21 | 0,1,6,2,7,12,8,13,18,9,14,19,10,20,25,4,11,16,21,26,5,3,17,22,27,23,28,29 crew engine | 24 "
             "| kept 0 auto",
             "16: x16 f21 | 0,1,6,2,7,12,8,13,18,9,14,19,10,15,20,25,4,11,21,26,5,3,17,22,27,23,28,29 crew engine | 24 "
             "| kept 0 auto",
             "17: x17 f | 0,1,6,2,7,12,8,13,18,9,14,19,10,15,20,25,4,11,16,21,26,5,3,22,27,23,28,29 crew engine | 24 | "
             "kept 0 auto",
             "18: x18 f | 0,1,6,2,7,12,8,13,9,14,19,10,15,20,25,4,11,16,21,26,5,3,17,22,27,23,28,29 crew engine | 24 | "
             "kept 0 auto",
             "19: x19 f | 0,1,6,2,7,12,8,13,18,9,14,10,15,20,4,11,16,21,26,5,3,17,22,27,25,23,28,29 crew | 24 | kept 0 "
             "auto",
             "20: x20 f21 | 0,1,6,2,7,12,8,13,18,9,14,19,10,15,25,4,11,16,21,26,5,3,17,22,27,23,28,29 crew engine | 24 "
             "| kept 0 auto",
             "21: x21 f | 0,1,6,2,7,12,8,13,18,9,14,19,10,15,20,25,4,11,16,26,5,3,17,22,27,23,28,29 crew engine | 24 | "
             "kept 0 auto",
             "22: x22 f21 | 0,1,6,2,7,12,8,13,18,9,14,19,10,15,20,25,4,11,16,21,26,5,3,17,27,23,28,29 crew engine | 24 "
             "| kept 0 auto",
             "23: x23 f | 0,1,6,2,7,12,8,13,18,9,14,19,10,15,20,25,4,11,16,21,26,5,3,17,22,27,28 crew engine | 24 | 29 "
             "| kept 0 auto",
             "24: x24 f | 0,1,6,2,7,12,8,13,18,9,14,19,10,15,20,25,4,11,16,21,26,5,3,17,22,27,23,28,29 crew engine | "
             "kept 0 auto",
             "25: x25 f | 0,1,6,2,7,12,8,13,18,9,14,19,10,15,20,4,11,16,21,26,5,3,17,22,27,23,28,29 crew engine | 24 | "
             "kept 0 auto",
             "26: x26 f21 | 0,1,6,2,7,12,8,13,18,9,14,19,10,15,20,25,4,11,16,21,5,3,17,22,27,23,28,29 crew engine | 24 "
             "| kept 0 auto",
             "27: x27 f21 | 0,1,6,2,7,12,8,13,18,9,14,19,10,15,20,25,4,11,16,21,26,5,3,17,22,23,28,29 crew engine | 24 "
             "| kept 0 auto",
             "28: x28 f21 | 0,1,6,2,7,12,8,13,18,9,14,19,10,15,20,25,4,11,16,21,26,5,3,17,22,27,23,29 crew engine | 24 "
             "| kept 0 auto",
             "29: x29 f | 0,1,6,2,7,12,8,13,18,9,14,19,10,15,20,25,4,11,16,21,26,5,3,17,22,27,23,28 crew engine | 24 | "
             "kept 0 auto",
         },
         "-rs--r-rs--r-rsrs--rsrs--r-r-r-r-r-r-r-r-r-rsrs--r-r-rsr-r-r"},
    };
    // Joins indices with commas in their given order; an empty list gives an empty string, which
    // is why some lines have a bare "f".
    auto const list = [](std::vector<Ptr<KQ::ShipSlot>> const& cells) {
        std::string out;
        for (auto const& cell : cells)
            out += (out.empty() ? "" : ",") + std::to_string(cell->index);
        return out;
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.ship[0]);
        round(1);
        Ptr<Ship> const s = sketch(c.ship);
        crewCabins(*s);
        // Smooth sides from a fixed sequence, one side in three.
        uint32_t sequence = 5;
        // The sequence starts from 5 again for each ship, so adding a ship to the table does not
        // change the sides of the others. The sides do depend on the order in which PartsOf gives
        // the tiles: another order would make the written results worthless.
        for (Ptr<KQ::ShipPart> const& part : KQ::PartsOf(*s))
            for (uint8_t& side : part->connectors) {
                // Unsigned arithmetic wraps at 32 bits, so the numbers are the same on every
                // platform. The first step gives 1222621274; shifted right by 16 that is 18655,
                // which leaves 1 when divided by 3, so the first side gets 3 and is not smooth.
                sequence = sequence * 1103515245u + 12345u;
                side = (sequence >> 16) % 3 == 0 ? 0 : 3;
            }
        std::vector<std::string> hits;
        std::string splits;
        for (uint32_t i = 0; i < s->slots.size(); ++i) {
            // Empty cells add nothing to either list, so the second ship, with 20 cells of which 4
            // are empty, has 16 lines and 32 marks.
            if (!s->GetPart(int(i)))
                continue;
            // The same ship takes all the hits in turn. This works because a breaking only reports
            // its result: the tiles stay in place, and the queue is checked to be empty before the
            // next cell.
            Ship::ShipBreakingResults const r = s->BreakTheShip(s->GetSlot(int(i)), 2);
            std::string line = std::to_string(i) + ": x" + list(r.destroyedSlots) + " f" + list(r.fragileSlots);
            for (auto const& piece : r.pieces)
                line += " | " + list(piece.cells) + (piece.hasCrew ? " crew" : "") + (piece.hasEngine ? " engine" : "");
            line += " | kept " + std::to_string(r.keptPiece) + (r.autoChoice ? " auto" : " ask");
            hits.push_back(line);
            EXPECT_TRUE(s->toBeRemoved.empty());
            // Both answers are taken on the whole ship, with nothing queued, so the flag to ignore
            // the queue makes no difference here.
            splits += s->DivideShipIntoPieces(s->GetPart(int(i)).Get(), true) ? 's' : '-';
            splits += s->CanRemovePart(s->GetSlot(int(i))) ? 'r' : '-';
        }
        EXPECT_EQ(hits, c.hits);
        EXPECT_EQ(splits, c.splits);
    }
}

TEST_F(ShipDamageTest, FragileCargoAndCellsQueuedBeforeTheHit)
{
    // The booze beside two destroyed cells is listed once.
    Ptr<Ship> s = sketch({"Zz.z", "++.."});
    Ship::ShipBreakingResults r = s->BreakTheShip(s->GetSlot(0), 0);
    // The explosive at 0 takes 4, 1 and 5 with it. The booze at 1 is thus both destroyed and
    // fragile, while the one at 3 is two columns from the nearest destroyed cell and stays out of
    // both lists.
    EXPECT_EQ(indices(r.destroyedSlots), (std::vector<int>{0, 4, 1, 5}));
    EXPECT_EQ(indices(r.fragileSlots), (std::vector<int>{1}));

    // A booze diagonal to the hit cell is fragile; cells queued before belong to no piece
    // and stay queued, in their order.
    s = sketch({"+++z", "++++"});
    s->AddToBeRemoved(s->GetSlot(0));
    s->AddToBeRemoved(s->GetSlot(4));
    r = s->BreakTheShip(s->GetSlot(2), 0);
    EXPECT_EQ(indices(r.fragileSlots), (std::vector<int>{3}));
    // Without 0, 4 and the hit cell 2, the cells 1 and 3 still hang together through 5, 6 and 7 in
    // the lower row, so there is a single piece. The queued cells show as '.', not as 'x'.
    EXPECT_EQ(drawn(*s, r), (std::vector<std::string>{".0x0", ".000"}));
    EXPECT_EQ(indices(s->toBeRemoved), (std::vector<int>{0, 4}));
}

TEST_F(ShipDamageTest, WhetherTakingATileOutSplitsTheShip)
{
    Ptr<Ship> const s = sketch({"+++++", "..+..", "..+.."});
    // Tile 0 is the end of an arm, so the rest stays joined. Without tile 1 the end is cut off,
    // and without tile 2 three arms come apart.
    EXPECT_FALSE(s->DivideShipIntoPieces(at(*s, 0, 0).Get(), false));
    EXPECT_TRUE(s->DivideShipIntoPieces(at(*s, 1, 0).Get(), false));
    EXPECT_TRUE(s->DivideShipIntoPieces(at(*s, 2, 0).Get(), false));
    // With no tile given nothing is taken out, and this ship hangs together.
    EXPECT_FALSE(s->DivideShipIntoPieces(nullptr, false));
    // The right and lower arms queued: what is left stays in one piece, unless the queue
    // is ignored.
    for (int cell : {3, 4, 7, 12})
        s->AddToBeRemoved(s->GetSlot(cell));
    // Of the seven tiles only 0, 1 and 2 are not queued, so without 2 the pair 0 and 1 is left.
    // Ignoring the queue brings back the arms 3,4 and 7,12, which makes three pieces.
    EXPECT_FALSE(s->DivideShipIntoPieces(at(*s, 2, 0).Get(), false));
    EXPECT_TRUE(s->DivideShipIntoPieces(at(*s, 2, 0).Get(), true));
}

TEST_F(ShipDamageTest, StagedLossesAreSavedAndRestoredExactly)
{
    Ptr<Ship> const s = sketch({"DbC", "G.."});
    crewCabins(*s);
    s->GetTokenManager()->AddBatteries(at(*s, 1, 0), 2, TokenBattery::NormalBattery);
    // These lists are copies taken before anything is staged, so an index keeps meaning the same
    // token through the whole test.
    auto const batteries = s->GetTokenManager()->GetBatteryList(nullptr, false);
    auto const crew = s->GetTokenManager()->GetCrewList(nullptr, false);
    // Powering the double engine stages the first battery as spent; with the second crew member
    // queued next, both kinds of loss are covered.
    s->PowerPart(at(*s, 0, 0).Get(), batteries[0].Get(), false);
    s->AddTokenToRemove(crew[1], false);
    // Copies of both containers, taken before saving, to compare with what the restore brings
    // back.
    std::vector<Ptr<Token>> const staged = s->tokensToRemove;
    Ship::PoweredParts const powered = s->poweredParts;

    s->SaveTokensToRemove();
    // A computer opponent tries another choice.
    s->UnpowerPart(at(*s, 0, 0).Get());
    // The trial moves the spending from the first battery and the double engine to the second
    // battery and the tile below, and queues the other crew member, so tokens and powered parts
    // both differ from what was saved.
    s->ClearTokenToRemove(batteries[0], false);
    s->PowerPart(at(*s, 0, 1).Get(), batteries[1].Get(), false);
    s->AddTokenToRemove(crew[0], false);
    Ship::ShipBreakingResults const tried = s->BreakTheShip(s->GetSlot(1), 0);
    EXPECT_EQ(tried.pieces.size(), 2u);
    s->RestoreTokensToRemove();

    // Compares the same token handles in the same order, not just their number.
    EXPECT_EQ(s->tokensToRemove, staged);
    EXPECT_EQ(s->poweredParts, powered);
    EXPECT_TRUE(s->toBeRemoved.empty());
    EXPECT_TRUE(s->savedTokensToRemove.empty());
    EXPECT_TRUE(s->savedPoweredParts.empty());
    // A queued token is drawn half transparent, so the restore has to put back the looks too: the
    // crew member queued in the trial is opaque again, the one staged before it is at 128.
    EXPECT_EQ(crew[0]->modelValues.colour.a, 255);
    EXPECT_EQ(crew[1]->modelValues.colour.a, 128);
    EXPECT_EQ(s->GetEnginesPower(false), 2);

    // Committing takes the spent tokens away and leaves nothing powered.
    s->RemoveTokensToRemove();
    EXPECT_TRUE(s->tokensToRemove.empty());
    EXPECT_TRUE(s->poweredParts.empty());
    // One battery of two and one human of two were staged, so one of each remains.
    EXPECT_EQ(s->GetTokenManager()->GetBatteryList(nullptr, false).size(), 1u);
    EXPECT_EQ(s->GetCrewCount(), 1u);
}

TEST_F(ShipDamageTest, ABrokenTileIsAGhostWithItsTokensQueuedUntilReverted)
{
    Ptr<Ship> const s = sketch({"C+", "++"});
    crewCabins(*s);
    // This tile carries no crew, so its chance of being lost adds nothing. The cabin gives 0.25 x
    // 2 humans = 0.5.
    at(*s, 0, 1)->loosingProbability = 0.5f;
    // A pointer of its own to the cabin, because GetPart(0) gives nothing once the tile is broken
    // and the colours are still to be checked.
    Ptr<KQ::ShipPart> const cabin = at(*s, 0, 0);
    cabin->loosingProbability = 0.25f;
    EXPECT_FLOAT_EQ(s->GetProbablyLostCrewMembers(), 0.5f);
    size_t const children = s->GetSlot(0)->GetChildren().size();
    s->GetSlot(0)->Break(false, 0.0f);
    // The debris flies off only when animated.
    EXPECT_EQ(s->GetSlot(0)->GetChildren().size(), children);
    EXPECT_TRUE(s->GetSlot(0)->ghost);
    EXPECT_FALSE(s->GetPart(0));
    EXPECT_EQ(cabin->modelValues.colour.g, 128);
    EXPECT_EQ(cabin->modelValues.colour.a, 64);
    EXPECT_EQ(s->tokensToRemove.size(), 2u);
    EXPECT_EQ(s->GetCrewCount(), 0u);

    s->RevertDamage();
    EXPECT_FALSE(s->GetSlot(0)->ghost);
    EXPECT_TRUE(s->tokensToRemove.empty());
    EXPECT_EQ(s->GetCrewCount(), 2u);
}

TEST_F(ShipDamageTest, AResignedShipIsParkedHiddenOffTheBoardInItsOwnersRow)
{
    // The players are held here for the length of the test, as the cases carry plain pointers to
    // them.
    Ptr<KQ::Player> first = new KQ::Player;
    first->SetID(Kiln::PlayerID(1));
    Ptr<KQ::Player> third = new KQ::Player;
    third->SetID(Kiln::PlayerID(3));
    struct Case {
        KQ::Player* owner;
        float row;
    };
    // The row is the owner's number times 10000, so parked ships of different owners do not
    // overlap; a ship without an owner goes to row 0.
    for (Case const c : {Case{first.Get(), 10000.0f}, Case{third.Get(), 30000.0f}, Case{nullptr, 0.0f}}) {
        Ptr<Ship> const s = sketch({"CE"});
        s->SetOwner(c.owner);
        // The angle and both layers are given values that differ from the expected ones, so the
        // checks below show that Resign sets them. Each layer ends three higher: 1 becomes 4 and 2
        // becomes 5.
        s->SetAngle(0.5f);
        s->SetDrawLayer(1);
        s->SetAnimLayer(2);
        size_t const children = s->GetChildren().size();
        s->Resign(false, 0.0f);
        EXPECT_TRUE(s->resigned);
        EXPECT_FLOAT_EQ(s->GetX(), -100000.0f);
        EXPECT_FLOAT_EQ(s->GetY(), c.row);
        EXPECT_FALSE(s->IsVisible());
        EXPECT_FLOAT_EQ(s->GetScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(s->GetAngle(), 0.0f);
        EXPECT_EQ(s->GetOwnDrawLayer(), 4);
        EXPECT_EQ(s->GetOwnAnimLayer(), 5);
        // A dark floor lies under the parked ship, raised with it from below the cells.
        ASSERT_EQ(s->GetChildren().size(), children + 1);
        // The cast is unchecked and relies on the floor being the last child, the one that Resign
        // has just added.
        auto* floor = static_cast<TEV::Area*>(s->GetChildren().back().Get());
        EXPECT_EQ(floor->GetBgColor().r, 50);
        EXPECT_EQ(floor->GetBgColor().a, 255);
        EXPECT_FLOAT_EQ(floor->GetScaleX(), 2.0f);
        EXPECT_EQ(floor->GetOwnDrawLayer(), 2);
    }
}

TEST_F(ShipDamageTest, AResigningShipFliesOffAfterTheDelayAndHidesWhenGone)
{
    Ptr<KQ::Player> owner = new KQ::Player;
    owner->SetID(Kiln::PlayerID(2));
    Ptr<Ship> const s = sketch({"CE"});
    s->SetOwner(owner.Get());
    s->SetPosition(300, 400);
    // Advances the ship by one frame of the given length: the timelines' run count is raised
    // first, then the ship is updated.
    auto const frame = [&](float ms) {
        Kiln::AnimTimeline::updateRunCount();
        s->UpdateComponent(ms);
    };
    // Steps on in frames of 100 ms until the clock reaches the given time. The clock belongs to
    // the caller, so each call goes on where the last one stopped.
    auto const until = [&](float seconds, float& clock) {
        for (; clock < seconds; clock += 0.1f)
            frame(100);
    };
    // A frame of 0 ms runs before and after Resign, so the ship is updated on both sides of the
    // change without any time passing.
    frame(0);
    s->Resign(true, 1.0f);
    Ptr<TEV::Component> const floor = s->GetChildren().back();
    float clock = 0;
    frame(0);
    until(0.5f, clock);
    EXPECT_TRUE(s->IsAnimatedVisible());
    EXPECT_FLOAT_EQ(s->animatedValues[KQ::Ship::PARAM_X], 300.0f) << "it waits for the delay";
    EXPECT_EQ(floor->animatedValues.colour.a, 0);
    // At 2.5 s the flight has lasted about 1.5 s past the delay: the ship is shrinking but still
    // shown, and the floor is not yet visible.
    until(2.5f, clock);
    EXPECT_TRUE(s->IsAnimatedVisible());
    EXPECT_LT(s->animatedValues[KQ::Ship::PARAM_SCALE_X], 1.0f);
    EXPECT_GT(s->animatedValues[KQ::Ship::PARAM_SCALE_X], 0.5f);
    EXPECT_EQ(floor->animatedValues.colour.a, 0);
    // By 6 s the flight is over and the animated values match a ship parked at once: hidden, at
    // full scale, in row 2 x 10000 for owner 2, with its floor opaque.
    until(6.0f, clock);
    EXPECT_FALSE(s->IsAnimatedVisible());
    EXPECT_FLOAT_EQ(s->animatedValues[KQ::Ship::PARAM_X], -100000.0f);
    EXPECT_FLOAT_EQ(s->animatedValues[KQ::Ship::PARAM_Y], 20000.0f);
    EXPECT_FLOAT_EQ(s->animatedValues[KQ::Ship::PARAM_SCALE_X], 1.0f);
    EXPECT_EQ(floor->animatedValues.colour.a, 255);
}

}  // namespace
