// Meteors and shots on drawn ships: the tile a projectile meets from each side, which
// cannons shoot a large meteor down and which shields cover a side, the hit that follows,
// and the durability rating built on them.
#include "KQShipSketch.h"

#include "KQShipPartKinds.h"

#include <cmath>

namespace {

using KQ::Ship;
using KQ::Token;
using KQ::TokenBattery;
using KQ::TokenCrew;

class ShipProjectilesTest : public ShipSketchFixture {
protected:
    // The drawn ship with its top left cell at the board column and row.
    static Ptr<Ship> board(std::vector<std::string> const& rows, int column, int row)
    {
        Ptr<Ship> s = sketch(rows);
        s->plan->boardOffset[0] = column;
        s->plan->boardOffset[1] = row;
        return s;
    }
    // The board column and row of each cell, "-" for none.
    static std::vector<std::string> where(Ship const& s, std::vector<Ptr<KQ::ShipSlot>> const& cells)
    {
        std::vector<std::string> out;
        for (Ptr<KQ::ShipSlot> const& cell : cells) {
            CIwVec2 const at = s.GetSlotCoords(cell);
            out.push_back(std::to_string(at.x + s.plan->boardOffset[0]) + "," +
                          std::to_string(at.y + s.plan->boardOffset[1]));
        }
        return out;
    }
    static std::string first(Ship const& s, char side, int line)
    {
        Ptr<KQ::ShipSlot> const cell = s.GetFirstSlotInDirection(side, line);
        EXPECT_EQ(s.GetFirstPartInDirection(side, line), cell ? cell->GetPart() : nullptr);
        return cell ? where(s, {cell}).front() : "-";
    }
    static void batteries(Ship& s, int c, int r, int n)
    {
        s.GetTokenManager()->AddBatteries(at(s, c, r), n, TokenBattery::NormalBattery);
    }
};

TEST_F(ShipProjectilesTest, AProjectileMeetsTheNearestTileOfItsLineFromItsSide)
{
    // Board columns 6 to 9, rows 6 to 8.
    Ptr<Ship> const s = board({"..+.", ".CE.", "+..."}, 6, 6);
    struct Case {
        char side;
        int line;
        const char* hit;
    };
    Case const cases[] = {
        {'U', 7, "7,7"},
        {'u', 7, "7,7"},
        {'D', 7, "7,7"},
        {'d', 7, "7,7"},
        {'U', 8, "8,6"},
        {'D', 8, "8,7"},
        {'u', 6, "6,8"},
        {'d', 6, "6,8"},
        {'L', 7, "7,7"},
        {'l', 7, "7,7"},
        {'R', 7, "8,7"},
        {'r', 7, "8,7"},
        {'L', 8, "6,8"},
        {'r', 8, "6,8"},
        {'L', 6, "8,6"},
        {'R', 6, "8,6"},
        // Lines without tiles, and lines off the grid, are missed.
        {'U', 9, "-"},
        {'d', 9, "-"},
        {'L', 5, "-"},
        {'R', 9, "-"},
        {'U', 12, "-"},
        {'l', -3, "-"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(first(*s, c.side, c.line), c.hit) << c.side << c.line;

    EXPECT_EQ(where(*s, s->GetSlotsInRowOrCol('L', 7)), (std::vector<std::string>{"7,7", "8,7"}));
    EXPECT_EQ(where(*s, s->GetSlotsInRowOrCol('r', 7)), (std::vector<std::string>{"8,7", "7,7"}));
    // A broken-off tile is passed over.
    s->GetSlot(1, 1)->ghost = true;
    EXPECT_EQ(first(*s, 'U', 7), "-");
    EXPECT_EQ(first(*s, 'L', 7), "8,7");
}

TEST_F(ShipProjectilesTest, EachCannonRuleShootsLargeMeteorsFromItsSidesAndLines)
{
    struct Case {
        const char* name;
        char tile;
        int rotation;
        char side;
        int line;
        bool shoots;
    };
    // The tile stands at board column 7, row 7.
    Case const cases[] = {
        {"front cannon, own column", 'g', 0, 'U', 7, true},
        {"front cannon, next column", 'g', 0, 'U', 8, false},
        {"front cannon, small meteor", 'g', 0, 'u', 7, false},
        {"front cannon from the rear", 'g', 0, 'D', 7, false},
        {"right cannon, own row", 'g', 1, 'R', 7, true},
        {"right cannon, row above", 'g', 1, 'R', 6, true},
        {"right cannon, row below", 'g', 1, 'R', 8, true},
        {"right cannon, two rows off", 'g', 1, 'R', 9, false},
        {"right cannon from the left", 'g', 1, 'L', 7, false},
        {"rear cannon, next column", 'g', 2, 'D', 6, true},
        {"left cannon, small meteor", 'g', 3, 'l', 7, false},
        {"double cannon like a single", 'G', 3, 'L', 8, true},
        {"combined cannon and engine", 'e', 0, 'U', 7, true},
        {"two-way cannon, the side it faces", 'W', 0, 'U', 7, true},
        {"two-way cannon, next side clockwise", 'W', 0, 'R', 8, true},
        {"two-way cannon, not the left", 'W', 0, 'L', 7, false},
        {"two-way cannon, not the rear", 'W', 0, 'D', 7, false},
        {"turned two-way cannon covers rear and left", 'W', 2, 'L', 7, true},
        {"catapult, any side of its line", 'K', 0, 'L', 7, true},
        {"catapult turned away", 'K', 2, 'U', 7, true},
        {"catapult, next line", 'K', 0, 'L', 8, false},
        {"catapult, small meteor", 'K', 0, 'r', 7, false},
        {"no cannon", '+', 0, 'U', 7, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Ship> const s = board({"...", std::string(".") + c.tile + ".", "..."}, 6, 6);
        at(*s, 1, 1)->setPartRotation(c.rotation);
        EXPECT_EQ(at(*s, 1, 1)->IsAbleToBlastMeteor(c.side, c.line), c.shoots);
    }
}

TEST_F(ShipProjectilesTest, AnArtifactSwitchedCannonShootsNothing)
{
    Ptr<Ship> const s = board({"g"}, 7, 7);
    at(*s, 0, 0)->SetArtifacted(true);
    EXPECT_FALSE(at(*s, 0, 0)->IsAbleToBlastMeteor('U', 7));
    EXPECT_TRUE(s->FindGunsToBlastMeteor('U', 7).empty());
}

TEST_F(ShipProjectilesTest, AFreeCannonIsTheOnlyAnswerElsePoweredOrPowerableCannons)
{
    // Board columns 6 to 8: a double cannon and a single one covering column 7 from row 5
    // of the rear (rotation 2, neighbouring columns count), batteries beside.
    Ptr<Ship> s = board({"GgG", "b.."}, 6, 6);
    for (int c = 0; c < 3; ++c)
        at(*s, c, 0)->setPartRotation(2);
    EXPECT_EQ(where(*s, s->FindGunsToBlastMeteor('D', 7)), (std::vector<std::string>{"7,6"}));

    // Without the single cannon: the double cannons only when they can be powered.
    s = board({"G.G", "b.."}, 6, 6);
    for (int c : {0, 2})
        at(*s, c, 0)->setPartRotation(2);
    EXPECT_TRUE(s->FindGunsToBlastMeteor('D', 7).empty());
    batteries(*s, 0, 1, 1);
    EXPECT_EQ(where(*s, s->FindGunsToBlastMeteor('D', 7)), (std::vector<std::string>{"6,6", "8,6"}));
    // One powered with the only battery: it stays, the other cannot be powered any more.
    s->PowerPart(at(*s, 0, 0).Get(), s->GetTokenManager()->GetBatteryList(nullptr, true).front().Get(), false);
    EXPECT_EQ(where(*s, s->FindGunsToBlastMeteor('D', 7)), (std::vector<std::string>{"6,6"}));
    EXPECT_TRUE(s->FindGunsToBlastMeteor('d', 7).empty());
}

TEST_F(ShipProjectilesTest, ShieldsCoverTheSideTheyFaceAndTheNextOneClockwise)
{
    struct Case {
        int rotation;
        const char* covered;
    };
    Case const cases[] = {{0, "ur"}, {1, "rd"}, {2, "dl"}, {3, "ul"}};
    for (Case const& c : cases) {
        Ptr<Ship> const s = board({"sb"}, 7, 7);
        at(*s, 0, 0)->setPartRotation(c.rotation);
        std::string covered;
        for (char side : {'u', 'r', 'd', 'l'}) {
            if (!s->FindShieldsToDeflect(side).empty())
                covered += side;
            // Large meteors and heavy shots pass every shield.
            EXPECT_TRUE(s->FindShieldsToDeflect(char(std::toupper(side))).empty());
        }
        EXPECT_EQ(covered, c.covered) << "rotation " << c.rotation;
        // Without a battery the shield cannot be used.
        EXPECT_TRUE(s->FindPowerableShieldsToDeflect(c.covered[0]).empty());
        batteries(*s, 1, 0, 1);
        EXPECT_EQ(s->FindPowerableShieldsToDeflect(c.covered[0]).size(), 1u);
    }
    // A powered shield stays usable with no battery left.
    Ptr<Ship> const s = board({"sb"}, 7, 7);
    batteries(*s, 1, 0, 1);
    s->PowerPart(at(*s, 0, 0).Get(), s->GetTokenManager()->GetBatteryList(nullptr, true).front().Get(), false);
    EXPECT_EQ(s->GetUsableBatteryCount(), 0);
    EXPECT_EQ(s->FindPowerableShieldsToDeflect('u').size(), 1u);
    EXPECT_TRUE(s->FindShieldsToDeflect('x').empty());
}

TEST_F(ShipProjectilesTest, TheTileAProjectileMeetsBreaksOffWithWhatHangsOnIt)
{
    // A large meteor down column 7 meets the cabin and destroys it; a small one meets a
    // tile whose side has no connector and bounces off.
    Ptr<Ship> const s = board({"C+", "++"}, 7, 7);
    Ptr<KQ::ShipSlot> const hit = s->GetFirstSlotInDirection('U', 7);
    ASSERT_TRUE(hit);
    ASSERT_TRUE(hit->GetPart()->IsVulnerable(true, 'U'));
    Ship::ShipBreakingResults const r = s->BreakTheShip(hit, 0);
    ASSERT_EQ(r.destroyedSlots.size(), 1u);
    EXPECT_EQ(r.destroyedSlots.front(), hit);
    ASSERT_EQ(r.pieces.size(), 1u);
    EXPECT_EQ(r.pieces.front().cells.size(), 3u);

    Ptr<KQ::ShipPart> smooth = KQ::ShipPartHelper::CreateShipPart(Manager::Get()->Get("nothing"), 3, 0, 3, 3, nullptr);
    s->GetSlot(1, 0)->PutPart(smooth);
    EXPECT_FALSE(s->GetFirstPartInDirection('u', 8)->IsVulnerable(true, 'u'));
    EXPECT_TRUE(s->GetFirstPartInDirection('u', 8)->IsVulnerable(false, 'u'));
}

// ---- Durability ----------------------------------------------------------------------------

class ShipDurabilityTest : public ShipProjectilesTest {
protected:
    static void human(Ship& s, int c, int r)
    {
        s.GetTokenManager()->AddCrew(at(s, c, r), TokenCrew::Human, TokenCrew::NoBlueAlien, 1);
    }
    // The chance of a die pair naming the line, shared among four projectile kinds.
    static float p(int n) { return float(6 - std::abs(n - 7)) / 36.0f * 0.25f; }
};

TEST_F(ShipDurabilityTest, TheCrewedCabinIsOneAndEveryJoinedTileFallsByItsOpenSides)
{
    // The middle top tile is open only upward; everything else around it is covered.
    struct Case {
        const char* name;
        std::vector<std::string> ship;
        int column;
        int battery;
        float exposure;
    };
    Case const cases[] = {
        {"open top in column 7", {"+++", "+C+", "+++"}, 6, 0, 1.0f},
        {"open top in column 2", {"+++", "+C+", "+++"}, 1, 0, 1.0f},
        // Shield halves small meteors and light shots while a battery is usable.
        {"shield and a battery", {"s+b", "+C+", "+++"}, 6, 1, 0.7f},
        {"shield without a battery", {"s+b", "+C+", "+++"}, 6, 0, 1.0f},
        // The tile is a free cannon itself: no large-meteor term.
        {"a single cannon", {"+g+", "+C+", "+++"}, 6, 0, 0.7f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Ptr<Ship> const s = board(c.ship, c.column, 6);
        human(*s, 1, 1);
        if (c.battery)
            batteries(*s, 2, 0, c.battery);
        s->CalculateDurability();
        EXPECT_FLOAT_EQ(at(*s, 1, 1)->durability, 1.0f);
        EXPECT_FLOAT_EQ(at(*s, 1, 0)->durability, (1.0f - c.exposure * p(c.column + 1)) * 0.999f);
    }
    // A tile covered on every side, joined to the cabin.
    Ptr<Ship> const s = board({"+++++", "+++++", "++C++", "+++++", "+++++"}, 5, 5);
    human(*s, 2, 2);
    s->CalculateDurability();
    EXPECT_FLOAT_EQ(at(*s, 2, 1)->durability, 0.999f);
    // Every tile is rated, none above the cabin.
    for (Ptr<KQ::ShipPart> const& part : KQ::PartsOf(*s)) {
        EXPECT_GT(part->durability, 0.0f);
        EXPECT_LE(part->durability, 1.0f);
    }
}

TEST_F(ShipDurabilityTest, TheSeedAndTheOrderOfTilesToGiveUp)
{
    // Without a human-crewed cabin nothing is rated.
    Ptr<Ship> s = board({"C+H"}, 6, 7);
    s->CalculateDurability();
    for (Ptr<KQ::ShipPart> const& part : KQ::PartsOf(*s))
        EXPECT_EQ(part->durability, -1.0f);

    // Two cabins with as many joined neighbours: the one with the smaller (column - 7) +
    // (row - 7); the other's piece is not reached.
    s = board({"+C+.+C+"}, 3, 7);
    human(*s, 1, 0);
    human(*s, 5, 0);
    s->CalculateDurability();
    EXPECT_EQ(at(*s, 1, 0)->durability, 1.0f);
    EXPECT_EQ(at(*s, 5, 0)->durability, -1.0f);
    // More joined neighbours win over the offset.
    s = board({"+C..+C+"}, 3, 7);
    human(*s, 1, 0);
    human(*s, 5, 0);
    s->CalculateDurability();
    EXPECT_EQ(at(*s, 5, 0)->durability, 1.0f);

    // Cargo holds and battery places, least durable first, unrated ones before all.
    s = board({"JCb+H", ".....", "....R"}, 5, 7);
    human(*s, 1, 0);
    s->CalculateDurability();
    std::vector<std::string> const batteryPlaces = where(*s, s->GetDurabilityOrderedSlots(Token::Battery));
    EXPECT_EQ(batteryPlaces.size(), 2u);
    std::vector<Ptr<KQ::ShipSlot>> const holds = s->GetDurabilityOrderedSlots(Token::Cargo);
    ASSERT_EQ(holds.size(), 3u);
    // The lone special hold is not joined to the cabin's piece.
    EXPECT_EQ(where(*s, {holds.front()}).front(), "9,9");
    for (size_t i = 1; i < holds.size(); ++i)
        EXPECT_LE(holds[i - 1]->GetPart()->durability, holds[i]->GetPart()->durability);
    EXPECT_EQ(s->GetDurabilityOrderedSlots(Token::Crew).size(), 1u);
    EXPECT_EQ(s->GetDurabilityOrderedSlots(Token::AnyToken).size(), 6u);
    EXPECT_TRUE(s->GetDurabilityOrderedSlots(Token::TokenType(7)).empty());
    EXPECT_TRUE(board({"C+b"}, 6, 7)->GetDurabilityOrderedSlots(Token::Cargo).empty());
}

}  // namespace
