// Radiation and artifacts on drawn ships in flight: which tiles a radioactive tile
// radiates, when they recover, and the lines an artifact switches to plain connector tiles
// and back.
#include "KQShipSketch.h"

#include "KQShipPartKinds.h"

namespace {

using KQ::Ship;
using KQ::Token;
using KQ::TokenCrew;

class ShipRadiationTest : public ShipSketchFixture {
protected:
    // Every tile takes its flight look, in grid order.
    static void fly(Ship& s)
    {
        for (Ptr<KQ::ShipPart> const& part : KQ::PartsOf(s))
            part->SetUIFlight(false);
    }
    // The drawing with 'r' for radiated and 'o' for switched-off tiles, '-' for other tiles.
    static std::vector<std::string> effects(Ship const& s)
    {
        std::vector<std::string> rows(s.plan->height, std::string(s.plan->width, '.'));
        for (Ptr<KQ::ShipPart> const& part : KQ::PartsOf(s))
            rows[part->GetSlotIndex() / s.plan->width][part->GetSlotIndex() % s.plan->width] = part->artifacted ? 'o'
                                                                                               : part->radiated ? 'r'
                                                                                                                : '-';
        return rows;
    }
    static bool tinted(KQ::ShipPart const& part, uint8_t r, uint8_t g, uint8_t b)
    {
        CIwColour const c = part.modelValues.colour;
        return c.r == r && c.g == g && c.b == b;
    }
};

TEST_F(ShipRadiationTest, ARadioactiveTileRadiatesItsBlockWhateverTheConnectors)
{
    Ptr<Ship> const s = sketch({"X+.", "+C.", "..+"});
    s->GetTokenManager()->AddCrew(at(*s, 1, 1), TokenCrew::Human, TokenCrew::NoBlueAlien, 2);
    at(*s, 1, 1)->connectors[0] = at(*s, 1, 1)->connectors[3] = 0;
    fly(*s);
    EXPECT_EQ(effects(*s), (std::vector<std::string>{"rr.", "rr.", "..-"}));
    EXPECT_TRUE(tinted(*at(*s, 1, 1), 128, 255, 128));
    EXPECT_EQ(s->GetCrewCount(), 0u);
    // Radiated slots take no new crew.
    s->GetTokenManager()->AddCrew(at(*s, 1, 1), TokenCrew::Human, TokenCrew::NoBlueAlien, 1);
    EXPECT_EQ(s->GetCrewCount(), 0u);
    EXPECT_FALSE(s->CanHaveAlien(at(*s, 1, 1).Get(), TokenCrew::AnyCrew));
}

TEST_F(ShipRadiationTest, ANeighbourRecoversOnlyWhenNoRadioactiveTileIsLeftInItsBlock)
{
    Ptr<Ship> const s = sketch({"X+X+"});
    fly(*s);
    EXPECT_EQ(effects(*s), (std::vector<std::string>{"rrrr"}));
    // The first queued: its own cell recovers, its neighbour stays radiated by the second.
    s->AddToBeRemoved(s->GetSlot(0));
    EXPECT_EQ(effects(*s), (std::vector<std::string>{"-rrr"}));
    EXPECT_TRUE(tinted(*at(*s, 1, 0), 128, 255, 128));
    s->AddToBeRemoved(s->GetSlot(2));
    EXPECT_EQ(effects(*s), (std::vector<std::string>{"----"}));
    EXPECT_TRUE(tinted(*at(*s, 1, 0), 255, 255, 255));

    // Taken back, the queue radiates again; a queued cell is radiated but not tinted.
    s->AddToBeRemoved(s->GetSlot(1));
    s->EraseToBeRemoved(s->GetSlot(2));
    EXPECT_EQ(effects(*s), (std::vector<std::string>{"-rrr"}));
    EXPECT_TRUE(tinted(*at(*s, 1, 0), 255, 255, 255));
    s->ClearToBeRemoved();
    EXPECT_EQ(effects(*s), (std::vector<std::string>{"rrrr"}));
    EXPECT_TRUE(tinted(*at(*s, 1, 0), 128, 255, 128));

    // A broken-off radioactive tile radiates no more.
    s->GetSlot(2)->Break(false, 0.0f);
    EXPECT_EQ(effects(*s), (std::vector<std::string>{"rr.-"}));

    // Out of flight nothing radiates.
    Ptr<Ship> const building = sketch({"X+"});
    KQ::ShipPartRadioactive::Of(at(*building, 0, 0).Get())->RadiateNeighbours();
    EXPECT_EQ(effects(*building), (std::vector<std::string>{"--"}));
}

TEST_F(ShipRadiationTest, BreakingTheShipLeavesTheQueueAndTheRadiationAsItFoundThem)
{
    struct Case {
        const char* name;
        std::vector<int> queued;
        std::vector<std::string> radiation;
    };
    Case const cases[] = {
        {"nothing queued", {}, {"rrrr"}},
        {"a radioactive tile queued", {2}, {"rr--"}},
        {"two cells queued", {3, 2}, {"rr--"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Ship> const s = sketch({"X+X+"});
        fly(*s);
        for (int i : c.queued)
            s->AddToBeRemoved(s->GetSlot(i));
        ASSERT_EQ(effects(*s), c.radiation);
        // The hit on the other radioactive tile stages every cell while the pieces are found.
        Ship::ShipBreakingResults const r = s->BreakTheShip(s->GetSlot(0), 0);
        EXPECT_FALSE(r.pieces.empty());
        std::vector<int> queued;
        for (Ptr<KQ::ShipSlot> const& cell : s->toBeRemoved)
            queued.push_back(cell->index);
        EXPECT_EQ(queued, c.queued);
        EXPECT_EQ(effects(*s), c.radiation);
    }
}

TEST_F(ShipRadiationTest, ArtifactsSwitchTheirLinesToPlainConnectorTiles)
{
    struct Case {
        const char* name;
        std::vector<std::string> ship;
        std::vector<std::string> off;
    };
    Case const cases[] = {
        {"artifactI upright: its column", {"+E+", "gTD", "+C."}, {"-o-", "-o-", "-o."}},
        {"artifactI turned: its row", {"+E+", "gtD", "+C."}, {"---", "ooo", "--."}},
        {"artifactX: row and column to the edges", {"++.++", "++A++", "..+.."}, {"--.--", "ooooo", "..o.."}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Ship> const s = sketch(c.ship);
        fly(*s);
        // The artifact itself is not in its lines.
        std::vector<std::string> expected = c.off;
        for (size_t r = 0; r < c.ship.size(); ++r)
            for (size_t col = 0; col < c.ship[r].size(); ++col)
                if (c.ship[r][col] == 'T' || c.ship[r][col] == 't' || c.ship[r][col] == 'A')
                    expected[r][col] = '-';
        EXPECT_EQ(effects(*s), expected);
    }

    // A switched-off tile reads as the plain connector tile and gives nothing.
    Ptr<Ship> const s = sketch({"gtDb", "..C."});
    s->GetTokenManager()->AddBatteries(at(*s, 3, 0), 2, KQ::TokenBattery::NormalBattery);
    fly(*s);
    KQ::ShipPartType const* nothing = Manager::Get()->GetNamed(Manager::Nothing);
    for (int c : {0, 2, 3})
        EXPECT_EQ(at(*s, c, 0)->getType(false), nothing);
    EXPECT_EQ(at(*s, 0, 0)->getType(true), Manager::Get()->GetNamed(Manager::Gun));
    EXPECT_TRUE(tinted(*at(*s, 0, 0), 128, 128, 128));
    EXPECT_FLOAT_EQ(s->GetCannonsPower(), 0.0f);
    EXPECT_EQ(s->GetUsableBatteryCount(), 0);
    EXPECT_EQ(s->GetEnginesMinMax(), (std::pair<int, int>{0, 0}));

    // Breaking off, the artifact switches its lines on again.
    s->GetSlot(1)->Break(false, 0.0f);
    EXPECT_EQ(at(*s, 0, 0)->getType(false), Manager::Get()->GetNamed(Manager::Gun));
    EXPECT_TRUE(tinted(*at(*s, 0, 0), 255, 255, 255));
    EXPECT_FLOAT_EQ(s->GetCannonsPower(), 1.0f);
}

TEST_F(ShipRadiationTest, ABreakTakenBackSwitchesOffExactlyTheTilesTheArtifactHadSwitchedOff)
{
    // A computer player prices a hit by breaking tiles and taking the break back: the ship
    // must be as it was, or the live game flies another ship than its replay, which never
    // prices. The top gun lies in both artifacts' lines.
    Ptr<Ship> const s = sketch({"gA+", "T..", "g.."});
    fly(*s);
    std::vector<std::string> const before = effects(*s);
    EXPECT_EQ(before, (std::vector<std::string>{"o-o", "-..", "o.."}));
    Ptr<KQ::ShipPart> const top = at(*s, 0, 0);
    Ptr<KQ::ShipPart> const bottom = at(*s, 0, 2);
    for (bool viaShip : {false, true}) {
        SCOPED_TRACE(viaShip ? "the ship's damage taken back" : "the tile taken back");
        s->GetSlot(3)->Break(false, 0.0f);
        EXPECT_FALSE(top->artifacted);
        EXPECT_FALSE(bottom->artifacted);
        if (viaShip)
            s->RevertDamage();
        else
            s->GetSlot(3)->RevertGhostPart();
        EXPECT_EQ(effects(*s), before);
        EXPECT_FLOAT_EQ(s->GetCannonsPower(), 0.0f);
    }
    // A break that stands keeps its line on.
    s->GetSlot(3)->Break(false, 0.0f);
    s->ClearGhostParts();
    EXPECT_EQ(effects(*s), (std::vector<std::string>{"--o", "...", "-.."}));
}

TEST_F(ShipRadiationTest, AnArtifactsLineLengthAndRadiationUnderIt)
{
    // In the last column the line to the right is empty.
    Ptr<Ship> s = sketch({"+A", "++"});
    auto* artifact = dynamic_cast<KQ::ShipPartArtifact*>(at(*s, 1, 0).Get());
    ASSERT_TRUE(artifact);
    EXPECT_FLOAT_EQ(artifact->ArtifactParts(KQ::ShipPartArtifact::Right, true), 0.0f);
    float const cell = s->GetSlot(0)->GetWidth();
    EXPECT_FLOAT_EQ(artifact->ArtifactParts(KQ::ShipPartArtifact::Left, true), cell);
    EXPECT_FLOAT_EQ(artifact->ArtifactParts(KQ::ShipPartArtifact::Down, true), s->GetSlot(0)->GetHeight());
    size_t const before = artifact->GetChildren().size();
    artifact->SetUIFlight(false);
    EXPECT_EQ(artifact->GetChildren().size(), before + 4);

    // Radiated, then switched off: grey; switched on again: white, still radiated.
    s = sketch({"X+A"});
    fly(*s);
    Ptr<KQ::ShipPart> const between = at(*s, 1, 0);
    EXPECT_TRUE(between->radiated);
    EXPECT_TRUE(tinted(*between, 128, 128, 128));
    dynamic_cast<KQ::ShipPartArtifact*>(at(*s, 2, 0).Get())->DisableArtifact();
    EXPECT_TRUE(between->radiated);
    EXPECT_FALSE(between->artifacted);
    EXPECT_TRUE(tinted(*between, 255, 255, 255));
}

}  // namespace
