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

class ShipDamageTest : public ShipSketchFixture {
protected:
    void TearDown() override
    {
        game = nullptr;
        ShipSketchFixture::TearDown();
    }
    // A running game session in the round of the ship class.
    void round(int32_t shipClass)
    {
        game = new KQ::Game;
        game->missionHandler = new KQ::MissionHandler;
        SetRoundShipClass(*game->missionHandler, shipClass);
        game->changeGameSession(new KQ::GameSession, true);
    }
    // Two humans in every cabin.
    static void crewCabins(Ship& s)
    {
        for (Ptr<KQ::ShipPart> const& part : KQ::PartsOf(s))
            if (KQ::IsOfNamedType(part.Get(), Manager::Cabin))
                s.GetTokenManager()->AddCrew(part, TokenCrew::Human, TokenCrew::NoBlueAlien, 2);
    }
    // The ship as drawn, each cell showing 'x' when destroyed, its piece's digit, or '.'.
    static std::vector<std::string> drawn(Ship const& s, Ship::ShipBreakingResults const& r)
    {
        std::vector<std::string> rows(s.plan->height, std::string(s.plan->width, '.'));
        auto const mark = [&](Ptr<KQ::ShipSlot> const& cell, char c) {
            rows[uint32_t(cell->index) / s.plan->width][uint32_t(cell->index) % s.plan->width] = c;
        };
        for (auto const& cell : r.destroyedSlots)
            mark(cell, 'x');
        for (size_t i = 0; i < r.pieces.size(); ++i)
            for (auto const& cell : r.pieces[i].cells)
                mark(cell, char('0' + i));
        return rows;
    }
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
    struct Case {
        const char* name;
        int32_t shipClass;
        std::vector<std::string> ship;
        int hitColumn, hitRow;
        std::vector<std::string> pieces;
        int32_t kept;
        bool autoChoice;
    };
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
        Ship::ShipBreakingResults const r = s->BreakTheShip(s->GetSlot(c.hitColumn, c.hitRow), 0);
        EXPECT_EQ(drawn(*s, r), c.pieces);
        EXPECT_EQ(r.keptPiece, c.kept);
        EXPECT_EQ(r.autoChoice, c.autoChoice);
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
    for (int c : {4, 5})
        s->GetTokenManager()->AddCargo(at(*s, c, 0), KQ::TokenCargo::Red, 1);
    Ship::ShipBreakingResults r = s->BreakTheShip(s->GetSlot(3, 0), 0);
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
    for (Ptr<Token> const& t : s->GetTokenManager()->GetCrewList(nullptr, false))
        s->AddTokenToRemove(t, false);
    r = s->BreakTheShip(s->GetSlot(3, 0), 6);
    EXPECT_FALSE(r.pieces[0].hasCrew);
    EXPECT_FALSE(r.pieces[0].hasEngine);

    // With crew and an engine the cards still to come add to the value: 2 (+ 12 / 6)
    // against 3 with crew and no engine.
    s = sketch({"CE+C++"});
    crewCabins(*s);
    EXPECT_EQ(s->BreakTheShip(s->GetSlot(2), 0).keptPiece, 1);
    EXPECT_EQ(s->BreakTheShip(s->GetSlot(2), 12).keptPiece, 0);
}

TEST_F(ShipDamageTest, FragileCargoAndCellsQueuedBeforeTheHit)
{
    // The booze beside two destroyed cells is listed once.
    Ptr<Ship> s = sketch({"Zz.z", "++.."});
    Ship::ShipBreakingResults r = s->BreakTheShip(s->GetSlot(0), 0);
    EXPECT_EQ(indices(r.destroyedSlots), (std::vector<int>{0, 4, 1, 5}));
    EXPECT_EQ(indices(r.fragileSlots), (std::vector<int>{1}));

    // A booze diagonal to the hit cell is fragile; cells queued before belong to no piece
    // and are released too.
    s = sketch({"+++z", "++++"});
    s->AddToBeRemoved(s->GetSlot(0));
    s->AddToBeRemoved(s->GetSlot(4));
    r = s->BreakTheShip(s->GetSlot(2), 0);
    EXPECT_EQ(indices(r.fragileSlots), (std::vector<int>{3}));
    EXPECT_EQ(drawn(*s, r), (std::vector<std::string>{".0x0", ".000"}));
    EXPECT_TRUE(s->toBeRemoved.empty());
}

TEST_F(ShipDamageTest, WhetherTakingATileOutSplitsTheShip)
{
    Ptr<Ship> const s = sketch({"+++++", "..+..", "..+.."});
    EXPECT_FALSE(s->DivideShipIntoPieces(at(*s, 0, 0).Get(), false));
    EXPECT_TRUE(s->DivideShipIntoPieces(at(*s, 1, 0).Get(), false));
    EXPECT_TRUE(s->DivideShipIntoPieces(at(*s, 2, 0).Get(), false));
    EXPECT_FALSE(s->DivideShipIntoPieces(nullptr, false));
    // The right and lower arms queued: what is left stays in one piece, unless the queue
    // is ignored.
    for (int cell : {3, 4, 7, 12})
        s->AddToBeRemoved(s->GetSlot(cell));
    EXPECT_FALSE(s->DivideShipIntoPieces(at(*s, 2, 0).Get(), false));
    EXPECT_TRUE(s->DivideShipIntoPieces(at(*s, 2, 0).Get(), true));
}

TEST_F(ShipDamageTest, StagedLossesAreSavedAndRestoredExactly)
{
    Ptr<Ship> const s = sketch({"DbC", "G.."});
    crewCabins(*s);
    s->GetTokenManager()->AddBatteries(at(*s, 1, 0), 2, TokenBattery::NormalBattery);
    auto const batteries = s->GetTokenManager()->GetBatteryList(nullptr, false);
    auto const crew = s->GetTokenManager()->GetCrewList(nullptr, false);
    s->PowerPart(at(*s, 0, 0).Get(), batteries[0].Get(), false);
    s->AddTokenToRemove(crew[1], false);
    std::vector<Ptr<Token>> const staged = s->tokensToRemove;
    Ship::PoweredParts const powered = s->poweredParts;

    s->SaveTokensToRemove();
    // A computer opponent tries another choice.
    s->UnpowerPart(at(*s, 0, 0).Get());
    s->ClearTokenToRemove(batteries[0], false);
    s->PowerPart(at(*s, 0, 1).Get(), batteries[1].Get(), false);
    s->AddTokenToRemove(crew[0], false);
    Ship::ShipBreakingResults const tried = s->BreakTheShip(s->GetSlot(1), 0);
    EXPECT_EQ(tried.pieces.size(), 2u);
    s->RestoreTokensToRemove();

    EXPECT_EQ(s->tokensToRemove, staged);
    EXPECT_EQ(s->poweredParts, powered);
    EXPECT_TRUE(s->toBeRemoved.empty());
    EXPECT_TRUE(s->savedTokensToRemove.empty());
    EXPECT_TRUE(s->savedPoweredParts.empty());
    EXPECT_EQ(crew[0]->modelValues.colour.a, 255);
    EXPECT_EQ(crew[1]->modelValues.colour.a, 128);
    EXPECT_EQ(s->GetEnginesPower(false), 2);

    // Committing takes the spent tokens away and leaves nothing powered.
    s->RemoveTokensToRemove();
    EXPECT_TRUE(s->tokensToRemove.empty());
    EXPECT_TRUE(s->poweredParts.empty());
    EXPECT_EQ(s->GetTokenManager()->GetBatteryList(nullptr, false).size(), 1u);
    EXPECT_EQ(s->GetCrewCount(), 1u);
}

TEST_F(ShipDamageTest, ABrokenTileIsAGhostWithItsTokensQueuedUntilReverted)
{
    Ptr<Ship> const s = sketch({"C+", "++"});
    crewCabins(*s);
    at(*s, 0, 1)->loosingProbability = 0.5f;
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
    Ptr<KQ::Player> first = new KQ::Player;
    first->SetID(Kiln::PlayerID(1));
    Ptr<KQ::Player> third = new KQ::Player;
    third->SetID(Kiln::PlayerID(3));
    struct Case {
        KQ::Player* owner;
        float row;
    };
    for (Case const c : {Case{first.Get(), 10000.0f}, Case{third.Get(), 30000.0f}, Case{nullptr, 0.0f}}) {
        Ptr<Ship> const s = sketch({"CE"});
        s->SetOwner(c.owner);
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
    auto const frame = [&](float ms) {
        Kiln::AnimTimeline::updateRunCount();
        s->UpdateComponent(ms);
    };
    auto const until = [&](float seconds, float& clock) {
        for (; clock < seconds; clock += 0.1f)
            frame(100);
    };
    frame(0);
    s->Resign(true, 1.0f);
    Ptr<TEV::Component> const floor = s->GetChildren().back();
    float clock = 0;
    frame(0);
    until(0.5f, clock);
    EXPECT_TRUE(s->IsAnimatedVisible());
    EXPECT_FLOAT_EQ(s->animatedValues[KQ::Ship::PARAM_X], 300.0f) << "it waits for the delay";
    EXPECT_EQ(floor->animatedValues.colour.a, 0);
    until(2.5f, clock);
    EXPECT_TRUE(s->IsAnimatedVisible());
    EXPECT_LT(s->animatedValues[KQ::Ship::PARAM_SCALE_X], 1.0f);
    EXPECT_GT(s->animatedValues[KQ::Ship::PARAM_SCALE_X], 0.5f);
    EXPECT_EQ(floor->animatedValues.colour.a, 0);
    until(6.0f, clock);
    EXPECT_FALSE(s->IsAnimatedVisible());
    EXPECT_FLOAT_EQ(s->animatedValues[KQ::Ship::PARAM_X], -100000.0f);
    EXPECT_FLOAT_EQ(s->animatedValues[KQ::Ship::PARAM_Y], 20000.0f);
    EXPECT_FLOAT_EQ(s->animatedValues[KQ::Ship::PARAM_SCALE_X], 1.0f);
    EXPECT_EQ(floor->animatedValues.colour.a, 255);
}

}  // namespace
