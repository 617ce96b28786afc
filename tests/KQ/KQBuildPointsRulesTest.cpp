// The build points of turn-based building: which moves the points on the belt cover, and
// what each drop charges or gives back.
#include "KQBuildPointsBelt.h"
#include "KQBuildPointsRules.h"
#include "KQShipPart.h"

#include <gtest/gtest.h>

namespace {

using KQ::ShipPart;

TEST(BuildPointsRulesTest, AMoveIsAllowedWhenThePointsCoverItsCost)
{
    struct Row {
        const char* move;
        int available;
        int stateWhenPicked;
        bool refundable;
        bool ship;  // the ship check, else the aside check
        bool allowed;
    };
    // Built-in costs: ship 2, aside 1.
    Row const rows[] = {
        {"ship cell to ship cell, no points", 0, ShipPart::OnShip, false, true, true},
        {"belt to ship", 2, ShipPart::OnBelt2, false, true, true},
        {"belt to ship, one short", 1, ShipPart::OnBelt2, false, true, false},
        {"heap to ship", 1, ShipPart::OnHeap, true, true, false},
        {"aside this turn to ship", 1, ShipPart::OnAsideSlot, true, true, true},
        {"aside this turn to ship, none", 0, ShipPart::OnAsideSlot, true, true, false},
        {"aside earlier to ship", 1, ShipPart::OnAsideSlot, false, true, false},
        {"aside earlier to ship", 2, ShipPart::OnAsideSlot, false, true, true},
        {"ship to aside, no points", 0, ShipPart::OnShip, false, false, true},
        {"aside to aside, no points", 0, ShipPart::OnAsideSlot, false, false, true},
        {"belt to aside", 1, ShipPart::OnBelt1, false, false, true},
        {"belt to aside, none", 0, ShipPart::OnBelt1, false, false, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::string(row.move) + " with " + std::to_string(row.available));
        Ptr<KQ::BuildPointsBelt> belt = new KQ::BuildPointsBelt;
        belt->SetPointsCount(row.available, 7, 3, 10, true);
        KQ::BuildPointsRules const rules(*belt);
        bool const allowed = row.ship ? rules.IsPossibleToDropOnShip(row.stateWhenPicked, true, row.refundable)
                                      : rules.IsPossibleToDropOnAside(row.stateWhenPicked, true);
        EXPECT_EQ(allowed, row.allowed);
        EXPECT_EQ(belt->GetAlertCount(), row.allowed ? 0 : 1) << "a refusal asked to alert flashes the belt";
        EXPECT_EQ(belt->GetAvailablePoints(), row.available) << "checks charge nothing";
        if (row.ship && row.stateWhenPicked == ShipPart::OnAsideSlot) {
            EXPECT_EQ(rules.IsPossibleToMoveOnShipFromAside(false, row.refundable), row.allowed);
            EXPECT_EQ(belt->GetAlertCount(), row.allowed ? 0 : 1) << "no alert unless asked";
        }
    }
}

TEST(BuildPointsRulesTest, ATileSetAsideThisTurnCostsTheShipCostInAllOnceOnTheShip)
{
    Ptr<KQ::BuildPointsBelt> belt = new KQ::BuildPointsBelt;
    belt->SetPointsCount(7, 7, 3, 10, true);
    KQ::BuildPointsRules rules(*belt);
    belt->UsePoints(1);
    rules.DropPartOnAside();
    EXPECT_EQ(belt->GetAvailablePoints(), 6);
    EXPECT_EQ(belt->GetPreviewedPoints(), 0) << "a drop ends the preview";
    rules.DropPartOnShipFromAside(true);
    EXPECT_EQ(belt->GetAvailablePoints(), 5);
    // One set aside in an earlier turn pays the full ship cost.
    rules.DropPartOnShipFromAside(false);
    EXPECT_EQ(belt->GetAvailablePoints(), 3);
    // Back from the ship to an aside slot, then to a belt: the points come back.
    rules.DropPartOnAsideFromShip(true);
    EXPECT_EQ(belt->GetAvailablePoints(), 4);
    rules.DropPartOnBeltFromAside();
    EXPECT_EQ(belt->GetAvailablePoints(), 5);
    rules.DropPartOnShip();
    rules.DropPartOnBeltFromShip();
    EXPECT_EQ(belt->GetAvailablePoints(), 5);
    // A charge above what is left leaves nothing.
    rules.DropPartOnShip();
    rules.DropPartOnShip();
    rules.DropPartOnShip();
    EXPECT_EQ(belt->GetAvailablePoints(), 0);
}

TEST(BuildPointsRulesTest, OnlyATileTakenFaceDownFromThePilePaysForItsReveal)
{
    Ptr<KQ::BuildPointsBelt> belt = new KQ::BuildPointsBelt;
    belt->SetPointsCount(1, 7, 3, 10, true);
    KQ::BuildPointsRules rules(*belt);
    Ptr<ShipPart> t = new ShipPart();
    t->stateBeforePick = ShipPart::OnBelt1;
    rules.HandlePickPartRules(t.Get());
    EXPECT_EQ(belt->GetAvailablePoints(), 1);
    t->stateBeforePick = ShipPart::OnHeap;
    rules.HandlePickPartRules(t.Get());
    EXPECT_EQ(belt->GetAvailablePoints(), 0);
    rules.HandlePickPartRules(t.Get());
    EXPECT_EQ(belt->GetAvailablePoints(), 0);
    rules.HandlePickPartRules(nullptr);
}

}  // namespace
