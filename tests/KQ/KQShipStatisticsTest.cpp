// Ship statistics on drawn ships and on every plan of the bundle: tile counts with a tested
// tile, losses since the counts were saved, open connectors, insurance, and the design
// checks (completely protected, amoeba).
#include "KQShipSketch.h"

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQShipPartKinds.h"

#include <array>
#include <map>

namespace {

using KQ::Ship;
using KQ::TokenCrew;

class ShipStatisticsTest : public ShipSketchFixture {
protected:
    static KQ::ShipPartType* named(Manager::Named which) { return Manager::Get()->GetNamed(which); }
    // Turns the tile at (c, r).
    static Ptr<Ship> turned(std::vector<std::string> const& rows, std::vector<std::array<int, 3>> const& turns)
    {
        Ptr<Ship> s = sketch(rows);
        for (auto const& [c, r, rotation] : turns)
            at(*s, c, r)->setPartRotation(rotation);
        return s;
    }
};

TEST_F(ShipStatisticsTest, CountsOfTilesOfEachKind)
{
    Ptr<Ship> const s = sketch({"gGEDb", "BSHIC", "zXZ+I"});
    EXPECT_EQ(s->getPartsCount(), 15);
    EXPECT_EQ(s->getEnergyPartsCount(), 2);
    // Solar tiles are battery tiles too.
    EXPECT_EQ(s->getBatteryPartsCount(), 3);
    EXPECT_EQ(s->getParticularPartsCount(named(Manager::Ingot)), 2);
    EXPECT_EQ(s->GetParticularParts(named(Manager::Ingot)),
              (std::vector<Ptr<KQ::ShipPart>>{at(*s, 3, 1), at(*s, 4, 2)}));
    static_cast<KQ::ShipPartIngot*>(at(*s, 4, 2).Get())->weight = 5;
    EXPECT_EQ(s->GetIngotsWeight(), 7);
    // gun, gunDouble, engine, engineDouble, nothing, battery2, battery3, cabin, cargo2.
    EXPECT_EQ(s->GetShipPartTypesCount(), 9);
    EXPECT_TRUE(s->HasEngine());
    EXPECT_TRUE(s->HasCargo());
    EXPECT_TRUE(s->HasCannonPointingForward());
    Ptr<Ship> const plain = turned({"h+"}, {});
    EXPECT_FALSE(plain->HasEngine());
    EXPECT_FALSE(plain->HasCargo());
    EXPECT_FALSE(plain->HasCannonPointingForward());
    EXPECT_EQ(s->getParticularPartsCount(nullptr), 0);

    // A building opponent's tested tile counts in its empty cell.
    Ptr<Ship> const t = sketch({"C.", ".."});
    t->testedSlot = t->GetSlot(1, 0);
    t->testedPart = KQ::ShipPartHelper::CreateShipPart(Manager::Get()->Get("ingot"), 3, 3, 3, 3, nullptr);
    EXPECT_EQ(t->getPartsCount(), 2);
    EXPECT_EQ(t->GetIngotsWeight(), 2);
    EXPECT_EQ(t->GetAmountOfExposedConnectors(), 4);
}

TEST_F(ShipStatisticsTest, LossesSinceTheFlightBegan)
{
    Ptr<Ship> const s = sketch({"CzI+", "XZ++"});
    s->GetTokenManager()->AddCrew(at(*s, 0, 0), TokenCrew::Human, TokenCrew::NoBlueAlien, 2);
    s->SavePartsCount();
    s->SaveCrewCount();
    EXPECT_EQ(s->GetSavedPartsCount(), 8);
    EXPECT_EQ(s->savedCrewCount, 2);
    EXPECT_EQ(s->GetLostPartsCount(), 0);
    s->GetSlot(1, 0)->ghost = true;
    s->GetSlot(0, 1)->ghost = true;
    s->GetSlot(3, 1)->ghost = true;
    EXPECT_EQ(s->GetLostPartsCount(), 3);
    std::map<KQ::ShipPartType*, int32_t> const lost = s->GetLostPartsCountsByType();
    EXPECT_EQ(lost, (std::map<KQ::ShipPartType*, int32_t>{{named(Manager::Booze), 1},
                                                          {named(Manager::Ingot), 0},
                                                          {named(Manager::Radioactive), 1},
                                                          {named(Manager::Explosive), 0}}));
    at(*s, 2, 0)->loosingProbability = 0.25f;
    EXPECT_FLOAT_EQ(s->GetLostPartsCountAI(), 3.25f);
    // Tiles added since the counts were saved make the losses negative.
    s->GetSlot(1, 0)->ghost = false;
    s->GetSlot(0, 1)->ghost = false;
    s->GetSlot(3, 1)->ghost = false;
    s->SavePartsCount();
    s->GetSlot(1, 0)->ghost = true;
    s->SavePartsCount();
    s->GetSlot(1, 0)->ghost = false;
    EXPECT_EQ(s->GetLostPartsCount(), -1);
    EXPECT_EQ(s->GetLostPartsCountsByType()[named(Manager::Booze)], -1);
}

TEST_F(ShipStatisticsTest, OpenConnectorsCountTheSidesWithoutANeighbour)
{
    EXPECT_EQ(sketch({"+"})->GetAmountOfExposedConnectors(), 4);
    EXPECT_EQ(sketch({"++"})->GetAmountOfExposedConnectors(), 6);
    EXPECT_EQ(sketch({"+.", ".+"})->GetAmountOfExposedConnectors(), 8);
    Ptr<Ship> const s = sketch({"+."});
    Ptr<KQ::ShipPart> const smooth =
        KQ::ShipPartHelper::CreateShipPart(Manager::Get()->Get("nothing"), 0, 1, 0, 2, nullptr);
    s->GetSlot(1, 0)->PutPart(smooth);
    // Only the top and bottom of the second tile carry connectors.
    EXPECT_EQ(s->GetAmountOfExposedConnectors(), 3 + 2);

    // Turned mixed tiles: their smooth side counts only where the turn puts it.
    struct Row {
        std::vector<std::string> ship;
        int32_t open;
    };
    Row const rows[] = {
        {{"0+"}, 2 + 3},
        {{"+0"}, 3 + 3},
        // A quarter turn puts the smooth side on top, three turns at the bottom.
        {{"1", "+"}, 2 + 3},
        {{"+", "3"}, 3 + 2},
        {{"2+"}, 3 + 3},
        // Four turned tiles meet inside; each has one open connector outside.
        {{"01", "32"}, 4},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.ship));
        EXPECT_EQ(sketch(row.ship)->GetAmountOfExposedConnectors(), row.open);
    }
}

TEST_F(ShipStatisticsTest, CompletelyProtectedAndAmoebaDesigns)
{
    struct Case {
        const char* name;
        std::vector<std::string> ship;
        std::vector<std::array<int, 3>> turns;
        bool is;
    };
    // Every column needs a forward cannon, every row a left and a right one; a side cannon
    // covers its row and the rows beside it.
    std::vector<std::array<int, 3>> const sides = {{0, 1, 3}, {1, 1, 1}};
    Case const protectedCases[] = {
        {"a lone forward cannon leaves its sides open", {"g"}, {}, false},
        {"cannons all round", {"gg", "hh"}, sides, true},
        {"the side cannons reach the next row", {"gg", "hh", "++"}, sides, true},
        {"but not two rows off", {"gg", "hh", "++", "++"}, sides, false},
        {"a side cannon in the top row covers nothing above", {"hh", "gg", "++"}, {{0, 0, 3}, {1, 0, 1}}, false},
        {"a rear cannon protects no side", {"gg", "hh"}, {{0, 1, 3}, {1, 1, 2}}, false},
        {"a double cannon needs a battery aboard", {"Gg", "hh"}, sides, false},
        {"a double cannon with a battery aboard", {"Gg", "hh", "b."}, sides, true},
        {"a battery tile of another kind does not count", {"Gg", "hh", "J."}, sides, false},
        {"an unprotected column", {"g+", "hh"}, sides, false},
        {"two-way cannons give no protection", {"gW", "hh"}, sides, false},
        {"an empty ship", {"..", ".."}, {}, true},
    };
    for (Case const& c : protectedCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(turned(c.ship, c.turns)->IsCompletelyProtected(), c.is);
    }

    // More than two forward cannons with a tile before them and more than two engines with a
    // tile behind them.
    EXPECT_TRUE(sketch({"+++", "ggg", "EEE", "+++"})->IsAmoebaDesign());
    EXPECT_FALSE(sketch({"++.", "ggg", "EEE", "+++"})->IsAmoebaDesign());
    EXPECT_FALSE(sketch({"+++", "ggg", "EEE", "++."})->IsAmoebaDesign());
    // The combined tile counts as both; catapults never.
    EXPECT_TRUE(sketch({"+++", "eee", "+++"})->IsAmoebaDesign());
    EXPECT_FALSE(sketch({"+++", "KKK", "EEE", "+++"})->IsAmoebaDesign());
    // The tile in front may stand anywhere above, across holes.
    EXPECT_TRUE(sketch({"+++", "...", "ggg", "...", "EEE", "...", "+++"})->IsAmoebaDesign());
}

TEST_F(ShipStatisticsTest, EveryPlanOfTheBundleAnswersItsStatisticsAndChecks)
{
    Ptr<KQ::Game> game = new KQ::Game;
    game->GetShipPlanHelper().LoadShipPlansInfo();
    game->changeGameSession(new KQ::GameSession, true);
    ASSERT_FALSE(game->GetShipPlanHelper().infos.empty());
    std::map<int, int> const insurance = {
        {KQ::ShipPlan::TypeI, 5}, {KQ::ShipPlan::TypeII, 8}, {KQ::ShipPlan::TypeIII, 11}, {KQ::ShipPlan::TypeIIIA, 11}};
    for (KQ::ShipPlanInfo const& info : game->GetShipPlanHelper().infos) {
        SCOPED_TRACE(info.name.c_str());
        Ptr<Ship> const s = new Ship;
        s->SetSize(1000, 1000);
        s->SetPlan(KQ::GetZUDezeSession()->GetShipPlan(info.name));
        ASSERT_TRUE(s->plan);
        EXPECT_EQ(s->GetInsurance(), insurance.at(s->plan->type));
        EXPECT_EQ(s->getPartsCount(), 0);
        EXPECT_TRUE(s->IsCompletelyProtected());
        EXPECT_FALSE(s->IsAmoebaDesign());
        EXPECT_EQ(s->GetAmountOfExposedConnectors(), 0);
        EXPECT_EQ(s->GetNumberOfPartsAside(), 0);
        // The starting cabin alone, with an aside tile.
        Ptr<KQ::ShipPart> const cabin =
            KQ::ShipPartHelper::CreateShipPart(Manager::Get()->Get("cabin"), 3, 3, 3, 3, nullptr);
        ASSERT_TRUE(s->GetBasicSlot());
        s->GetBasicSlot()->PutPart(cabin);
        EXPECT_EQ(s->getPartsCount(), 1);
        EXPECT_EQ(s->GetShipPartTypesCount(), 1);
        EXPECT_EQ(s->GetAmountOfExposedConnectors(), 4);
        EXPECT_FALSE(s->IsCompletelyProtected());
        if (Ptr<KQ::AsideSlot> const aside = s->GetEmptyAsideSlot()) {
            aside->PutPart(KQ::ShipPartHelper::CreateShipPart(Manager::Get()->Get("gun"), 1, 1, 1, 1, nullptr));
            EXPECT_EQ(s->GetNumberOfPartsAside(), 1);
            EXPECT_EQ(s->getPartsCount(), 1);
        }
        s->SavePartsCount();
        EXPECT_EQ(s->GetLostPartsCount(), 0);
    }
    Ptr<Ship> const unknown = sketch({"+"});
    EXPECT_EQ(unknown->GetInsurance(), 0);
}

}  // namespace
