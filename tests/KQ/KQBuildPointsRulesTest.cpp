// The build points of turn-based building: which moves the points on the belt cover, and
// what each drop charges or gives back.
#include "KQBuildPoint.h"
#include "KQBuildPointsBelt.h"
#include "KQBuildPointsRules.h"
#include "KQShipPart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // A reveal by tap: its price when covered, else nothing.
    belt->SetPointsCount(1, 7, 3, 10, true);
    EXPECT_TRUE(rules.IsPossibleToTakePart(true));
    EXPECT_EQ(rules.RevealPart(), 1);
    EXPECT_EQ(belt->GetAvailablePoints(), 0);
    EXPECT_FALSE(rules.IsPossibleToTakePart(true));
    EXPECT_EQ(belt->GetAlertCount(), 1);
    EXPECT_EQ(rules.RevealPart(), 0);
    EXPECT_EQ(belt->GetAvailablePoints(), 0);
}

// Which markers a dragged tile's preview tints: with 5 of 10 points left, markers 5 to 9
// are full; a charge tints the next full ones from the left, a refund the empty ones just
// before them. The points themselves do not move.
TEST(BuildPointsRulesTest, ThePreviewOfADragTintsWhatTheDropWouldCostOrGiveBack)
{
    using Op = void (*)(KQ::BuildPointsRules&);
    struct Row {
        const char* where;
        Op op;
        int previewed;  // positive: charged; negative: given back
        int first;      // the tinted markers, [first, last)
        int last;
    };
    // Built-in costs: ship 2, aside 1.
    Row const rows[] = {
        {"from a belt over the ship", [](KQ::BuildPointsRules& r) { r.DragAboveShip(); }, 2, 5, 7},
        {"from an aside slot set this turn over the ship",
         [](KQ::BuildPointsRules& r) { r.DragAboveShipFromAside(true); }, 1, 5, 6},
        {"from an aside slot set earlier over the ship",
         [](KQ::BuildPointsRules& r) { r.DragAboveShipFromAside(false); }, 2, 5, 7},
        {"from the ship over the ship", [](KQ::BuildPointsRules& r) { r.DragAboveShipFromShip(); }, 0, 0, 0},
        {"from a belt over an aside slot", [](KQ::BuildPointsRules& r) { r.DragAboveAside(); }, 1, 5, 6},
        {"from the ship, placed this turn, over an aside slot",
         [](KQ::BuildPointsRules& r) { r.DragAboveAsideFromShip(true); }, -1, 4, 5},
        {"from the ship, welded earlier, over an aside slot",
         [](KQ::BuildPointsRules& r) { r.DragAboveAsideFromShip(false); }, -2, 3, 5},
        {"from an aside slot over an aside slot", [](KQ::BuildPointsRules& r) { r.DragAboveAsideFromAside(); }, 0, 0,
         0},
        {"from the ship to nowhere", [](KQ::BuildPointsRules& r) { r.DragFromShip(); }, -2, 3, 5},
        {"from an aside slot to nowhere", [](KQ::BuildPointsRules& r) { r.DragFromAside(); }, -1, 4, 5},
        {"from a belt to nowhere", [](KQ::BuildPointsRules& r) { r.Drag(); }, 0, 0, 0},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.where);
        Ptr<KQ::BuildPointsBelt> belt = new KQ::BuildPointsBelt;
        belt->SetPointsCount(5, 7, 3, 10, true);
        KQ::BuildPointsRules rules(*belt);
        // A preview left over from the move before is replaced or ended.
        belt->UsePoints(3);
        row.op(rules);
        EXPECT_EQ(belt->GetPreviewedPoints(), row.previewed);
        EXPECT_EQ(belt->GetAvailablePoints(), 5);
        std::vector<Ptr<KQ::BuildPoint>> const& markers = belt->GetMarkers();
        ASSERT_EQ(markers.size(), 10u);
        for (int i = 0; i < 10; ++i) {
            KQ::BuildPoint::EState const expected = i >= row.first && i < row.last ? KQ::BuildPoint::Using
                                                    : i < 5                        ? KQ::BuildPoint::Unavailable
                                                                                   : KQ::BuildPoint::Available;
            EXPECT_EQ(markers[size_t(i)]->GetState(), expected) << "marker " << i;
        }
        // A charge tints the full markers pink, a refund lights the empty ones pale yellow.
        if (row.previewed != 0) {
            CIwColour const tint = markers[size_t(row.first)]->modelValues.colour;
            EXPECT_EQ(int(tint.g), row.previewed > 0 ? 140 : 255);
        }
    }
}

}  // namespace
