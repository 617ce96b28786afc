// The ship grid: cells built from the plan, every position and neighbour query, the tested
// slot of the building opponent, broken-off tiles, growing plans and the aside slots.
#include "KQShip.h"
#include "KQShipPartType.h"
#include "KQTokenSlot.h"

#include "Kiln/KilnConfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Manager = KQ::ShipPartTypeManager;

// Fixture that builds ships from hand-made plans, without the tile file. Cells are numbered row by
// row, index = row * width + column, and directions run clockwise from the top: 0 up, 1 right, 2
// down, 3 left. Both the expected indices and the connector order of the tiles below rest on these
// two conventions.
class ShipTest : public ::testing::Test {
protected:
    // The type manager must exist before a tile is made, because tile() takes its type from it.
    // SetConstants is enough for the type names used here, "cabin" and "gun".
    void SetUp() override
    {
        Manager::CreateInstance();
        Manager::Get()->SetConstants();
    }
    void TearDown() override { Manager::DestroyInstance(); }

    // A ship of the plan, 1000 x 1000 units.
    Ptr<KQ::Ship> ship(uint32_t width, uint32_t height, std::vector<uint32_t> valid, uint32_t basic = 0)
    {
        Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
        plan->width = width;
        plan->height = height;
        // The indices say which cells of the rectangle exist; any index left out becomes a hole.
        // The basic index is passed on separately and may name a hole.
        plan->indices.insert(valid.begin(), valid.end());
        plan->basic = basic;
        return shipOf(plan);
    }
    // The size is set before the plan because SetPlan creates the cells and places them on a grid
    // measured in the ship's units. Tests that need more than a width, height and index list fill
    // in their own plan and come in here.
    Ptr<KQ::Ship> shipOf(Ptr<KQ::ShipPlan> plan)
    {
        Ptr<KQ::Ship> s = new KQ::Ship;
        s->SetSize(1000, 1000);
        s->SetPlan(plan);
        return s;
    }
    // A tile with connectors left, top, right, bottom.
    Ptr<KQ::ShipPart> tile(uint8_t l, uint8_t t, uint8_t r, uint8_t b)
    {
        // The 200 x 200 size is the tile's own and need not match the cell size, which lets a test
        // tell the plain width from the scaled one.
        Ptr<KQ::ShipPart> part = new KQ::ShipPart(Manager::Get()->Get("cabin"), l, t, r, b);
        part->SetSize(200, 200);
        return part;
    }
    // Turns a list of cells into their indices so that whole lists can be compared, order
    // included. An absent cell becomes -1 instead of being dereferenced.
    static std::vector<int> indicesOf(std::vector<Ptr<KQ::ShipSlot>> const& cells)
    {
        std::vector<int> out;
        for (auto const& c : cells)
            out.push_back(c ? c->index : -1);
        return out;
    }
};

TEST_F(ShipTest, CellsExistExactlyWhereThePlanHasThemAndAnswerTheirPositions)
{
    // Cells 0 and 2 lie in the top row and cell 4 in the middle of the bottom one: 4 = 1 * 3 + 1,
    // hence the coordinates (1, 1) expected below.
    Ptr<KQ::Ship> const s = ship(3, 2, {0, 2, 4}, 2);
    // The vector keeps an entry for holes too, so an index can be used directly. This is an ASSERT
    // because the loop after it reads up to entry 5.
    ASSERT_EQ(s->slots.size(), 6u);
    for (uint32_t i : {1u, 3u, 5u})
        EXPECT_FALSE(s->slots[i]) << i;
    EXPECT_EQ(s->GetSlot(1, 0), nullptr);
    ASSERT_TRUE(s->GetSlot(2));
    EXPECT_EQ(s->GetSlotCoords(s->GetSlot(2)), CIwVec2(2, 0));
    EXPECT_EQ(s->GetSlotCoords(s->GetSlot(4)), CIwVec2(1, 1));
    EXPECT_EQ(s->GetSlotCoords(nullptr), CIwVec2(-1, -1));
    EXPECT_EQ(s->basicSlot, s->GetSlot(2));
    EXPECT_EQ(s->GetBasicSlot(), s->GetSlot(2));
    EXPECT_TRUE(s->GetSlot(2)->basic);
    // Every cell is a child of the ship, placed on the grid.
    EXPECT_TRUE(s->HasChild(s->GetSlot(4).Get()));
    EXPECT_FLOAT_EQ(s->GetSlot(4)->GetX(), s->gridLeft + s->cellSize);
    EXPECT_FLOAT_EQ(s->GetSlot(4)->GetY(), s->gridTop + s->cellSize);

    struct Lookup {
        const char* what;
        bool isNull;
    };
    // The lookups run while the table is being built; the loop then reports each failure by its
    // label. The last row differs from the others: index 1 is inside the grid but has no cell.
    Lookup const outside[] = {
        {"index -1", !s->GetSlot(-1)},
        {"index 6", !s->GetSlot(6)},
        {"column -1", !s->GetSlot(-1, 0)},
        {"column 3", !s->GetSlot(3, 0)},
        {"row 2", !s->GetSlot(0, 2)},
        {"part at index 7", !s->GetPart(7)},
        {"part at column 5", !s->GetPart(5, 0)},
        {"part of a hole", !s->GetPart(1)},
    };
    for (Lookup const& l : outside)
        EXPECT_TRUE(l.isNull) << l.what;
    // Stepping right from (2, 1) leaves the grid, so the answer is the all-ones "no index" value
    // and not 5 + 1 = 6. Stepping down from (0, 0) gives 0 + 3 = 3, which is a hole here: the
    // result is arithmetic on the grid and does not promise a cell. An unknown direction such as 9
    // stays on the starting cell, 1 * 3 + 1 = 4.
    EXPECT_EQ(s->GetPotentialSlotIndex(2, 1, 1), 0xffffffffu);
    EXPECT_EQ(s->GetPotentialSlotIndex(0, 0, 2), 3u);
    EXPECT_EQ(s->GetPotentialSlotIndex(1, 1, 9), 4u);
}

TEST_F(ShipTest, NeighboursBoardCoordinatesAndTheEightAroundACell)
{
    Ptr<KQ::Ship> const s = ship(3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 4);
    EXPECT_EQ(s->GetNeighbouringSlot(0, 0, 0), nullptr);
    EXPECT_EQ(s->GetNeighbouringSlot(0, 0, 3), nullptr);
    // With a direction outside 0 to 3 the cell counts as its own neighbour, in line with
    // GetPotentialSlotIndex.
    EXPECT_EQ(s->GetNeighbouringSlot(0, 0, 7), s->GetSlot(0));
    EXPECT_EQ(s->GetNeighbouringSlot(s->GetSlot(4), 1), s->GetSlot(5));
    EXPECT_EQ(s->GetNeighbouringSlot(s->GetSlot(4), 2), s->GetSlot(7));
    // Diagonal cells are included and the list comes in ascending index order; a corner has three
    // entries, the centre eight.
    EXPECT_EQ(indicesOf(s->GetAdjacentSlots(s->GetSlot(0).Get())), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(indicesOf(s->GetAdjacentSlots(s->GetSlot(4).Get())), (std::vector<int>{0, 1, 2, 3, 5, 6, 7, 8}));

    // The offset is column first, then row, and is subtracted from board coordinates: (5, 7)
    // becomes (2, 2), which is cell 8. Setting it after the ship was built still takes effect, so
    // the ship reads it from the plan when asked.
    s->plan->boardOffset[0] = 3;
    s->plan->boardOffset[1] = 5;
    EXPECT_EQ(s->GetSlotByKQCoordinates(3, 5), s->GetSlot(0).Get());
    EXPECT_EQ(s->GetSlotByKQCoordinates(5, 7), s->GetSlot(8).Get());
    EXPECT_EQ(s->GetSlotByKQCoordinates(2, 5), nullptr);
    EXPECT_EQ(s->GetSlotByKQCoordinates(6, 5), nullptr);
    // The axis labels: before, on and past the grid.
    EXPECT_FLOAT_EQ(s->GetColX(2), s->gridLeft - 0.5f * s->cellSize);
    // Board column 4 is grid column 4 - 3 = 1, whose centre lies one and a half cells from the
    // left edge. Columns 2 and 6 fall just outside, and their labels stand half a cell beyond the
    // grid on either side.
    EXPECT_FLOAT_EQ(s->GetColX(4), s->gridLeft + 1.5f * s->cellSize);
    EXPECT_FLOAT_EQ(s->GetColX(6), 1000.0f - s->gridLeft + 0.5f * s->cellSize);
    EXPECT_FLOAT_EQ(s->GetRowY(5), s->gridTop + 0.5f * s->cellSize);

    struct Letter {
        char c;
        int direction;
    };
    // Both upper and lower case letters occur among the accepted ones; a character that names no
    // direction gives -1, even the digit '0'.
    for (Letter l : {Letter{'U', 0}, {'r', 1}, {'D', 2}, {'l', 3}, {'x', -1}, {'0', -1}})
        EXPECT_EQ(s->CharToNumDirection(l.c), l.direction) << l.c;
}

TEST_F(ShipTest, OnlyTheTilesOwnConnectorDecidesWhetherANeighbourIsConnected)
{
    Ptr<KQ::Ship> const s = ship(2, 1, {0, 1});
    // The left tile lacks a connector on the side facing its neighbour, while the right tile has
    // one on all four sides. Connection is therefore one-way here, and the order of arguments
    // matters in the checks below.
    Ptr<KQ::ShipPart> const left = tile(1, 1, 0, 1), right = tile(1, 1, 1, 1);
    s->GetSlot(0)->PutPart(left);
    s->GetSlot(1)->PutPart(right);
    // The left tile has no right connector: no connection, though the right one offers one.
    EXPECT_EQ(s->GetNeighbouringConnectedSlot(s->GetSlot(0), 1), nullptr);
    EXPECT_EQ(s->GetNeighbouringConnectedPart(left.Get(), 1), nullptr);
    EXPECT_EQ(s->GetNeighbouringConnectedPart(right.Get(), 3), left);
    EXPECT_TRUE(s->IsPartDirectlyConnected(right.Get(), left.Get()));
    EXPECT_FALSE(s->IsPartDirectlyConnected(left.Get(), right.Get()));
    // This overload takes a tile type instead of a direction and looks for a connected neighbour
    // of that type.
    EXPECT_EQ(s->GetNeighbouringConnectedPart(right.Get(), Manager::Get()->Get("cabin").Get()), left);
    EXPECT_EQ(s->GetNeighbouringConnectedPart(right.Get(), Manager::Get()->Get("gun").Get()), nullptr);
    EXPECT_EQ(s->GetNeighbouringPart(s->GetSlot(0), 1), right);
    // Turned a quarter clockwise, the left tile's top connector faces right.
    left->setPartRotation(1);
    // Connectors are read through the rotation: {left 1, top 1, right 0, bottom 1} turned once has
    // its gap at the bottom, and the right side now connects.
    EXPECT_EQ(s->GetNeighbouringConnectedPart(left.Get(), 1), right);
    // A tile that lies in no cell has no neighbours.
    EXPECT_EQ(s->GetNeighbouringConnectedPart(tile(1, 1, 1, 1).Get(), 1), nullptr);
    // The cast picks the overload that takes a cell, since a bare nullptr would fit more than one
    // pointer type.
    EXPECT_EQ(s->GetNeighbouringConnectedPart(static_cast<KQ::ShipSlot*>(nullptr), 1), nullptr);
}

TEST_F(ShipTest, ATileInACellIsPlacedOverItAndFoundByEveryLookup)
{
    Ptr<KQ::Ship> const s = ship(3, 1, {0, 1, 2});
    Ptr<KQ::ShipPart> const part = tile(1, 1, 1, 1);
    s->GetSlot(1)->PutPart(part);
    EXPECT_EQ(part->GetParent(), s->GetSlot(1).Get());
    EXPECT_EQ(part->state, KQ::ShipPart::OnShip);
    EXPECT_FLOAT_EQ(part->GetWidth(), 200.0f);
    // The tile is fitted to the cell by scaling: its own width stays 200 while the drawn width
    // equals the cell's.
    EXPECT_FLOAT_EQ(part->GetScaledWidth(), s->cellSize);
    EXPECT_EQ(part->GetShipSlot(), s->GetSlot(1).Get());
    EXPECT_EQ(part->GetSlotIndex(), 1u);
    EXPECT_EQ(s->GetSlot(part), s->GetSlot(1));
    EXPECT_EQ(s->GetSlotIndex(part), 1u);
    // A tile that lies in no cell yields the all-ones value, so the result must be checked before
    // it is used as an index.
    EXPECT_EQ(s->GetSlotIndex(tile(0, 0, 0, 0)), 0xffffffffu);
    EXPECT_EQ(s->GetPart(1), part);
    EXPECT_EQ(s->GetPart(1, 0), part);
    EXPECT_EQ(s->GetAvailableSlotsCnt(), 2);
    EXPECT_EQ(s->GetFirstNeighbouringPart(s->GetSlot(0), 1), part);
    // The search starts beyond the given cell, so the tile in cell 1 does not find itself.
    EXPECT_EQ(s->GetFirstNeighbouringPart(s->GetSlot(1), 1), nullptr);
    EXPECT_EQ(s->GetFirstNeighbouringPart(s->GetSlot(1), 0), nullptr);
    // Validity is looked up in this set alone: cell 1 exists and holds a tile, yet is not valid.
    s->validSlotIndices = {2};
    EXPECT_TRUE(s->IsValidSlot(s->GetSlot(2)));
    EXPECT_FALSE(s->IsValidSlot(s->GetSlot(1)));
}

TEST_F(ShipTest, TheTestedSlotIsHonouredByExactlyTheTileQueriesThatReadIt)
{
    Ptr<KQ::Ship> const s = ship(3, 1, {0, 1, 2});
    Ptr<KQ::ShipPart> const placed = tile(1, 1, 1, 1), tested = tile(1, 1, 1, 1);
    s->GetSlot(0)->PutPart(placed);
    // The tested tile is never put into cell 1; the ship merely remembers the pair. Queries that
    // go through the ship's GetPart see it, those that read the cell itself do not.
    s->testedSlot = s->GetSlot(1);
    s->testedPart = tested;
    struct Query {
        const char* what;
        bool seesTested;
        bool answer;
    };
    // The seesTested column is the expected result. In the last row, counting the tested tile
    // would leave one free cell of three; the count ignores it and gives two.
    Query const queries[] = {
        {"GetPart(cell)", true, s->GetPart(s->GetSlot(1)) == tested},
        {"GetPart(index)", true, s->GetPart(1) == tested},
        {"GetPart(column, row)", true, s->GetPart(1, 0) == tested},
        {"GetNeighbouringPart", true, s->GetNeighbouringPart(s->GetSlot(0), 1) == tested},
        {"ShipSlot::GetPart", false, s->GetSlot(1)->GetPart() == tested},
        {"GetSlot(tile)", false, s->GetSlot(tested) == s->GetSlot(1)},
        {"GetSlotIndex", false, s->GetSlotIndex(tested) == 1u},
        {"GetNeighbouringConnectedSlot", false, s->GetNeighbouringConnectedSlot(s->GetSlot(0), 1) != nullptr},
        {"GetFirstNeighbouringPart", false, s->GetFirstNeighbouringPart(s->GetSlot(0), 1) == tested},
        {"GetAvailableSlotsCnt", false, s->GetAvailableSlotsCnt() == 1},
    };
    for (Query const& q : queries)
        EXPECT_EQ(q.answer, q.seesTested) << q.what;
    // The connected neighbour of a tile in a cell next to the tested one.
    Ptr<KQ::ShipPart> const right = tile(1, 1, 1, 1);
    s->GetSlot(2)->PutPart(right);
    s->testedSlot = s->GetSlot(2);
    EXPECT_EQ(s->GetNeighbouringConnectedPart(s->GetSlot(1).Get(), 1), nullptr);  // cell 1 holds nothing
    s->testedSlot = s->GetSlot(0);
    EXPECT_EQ(s->GetNeighbouringConnectedPart(right.Get(), 3), nullptr);  // cell 1 is empty
    s->GetSlot(1)->PutPart(tile(1, 1, 1, 1));
    // Cell 0 really holds the placed tile, but the tested one is returned: where both are present,
    // the tested tile takes precedence.
    EXPECT_EQ(s->GetNeighbouringConnectedPart(s->GetSlot(1).Get(), 3), tested);
}

TEST_F(ShipTest, ABrokenOffTileIsShownButCountsAsGone)
{
    Ptr<KQ::Ship> const s = ship(2, 1, {0, 1});
    Ptr<KQ::ShipPart> const part = tile(1, 1, 1, 1);
    s->GetSlot(0)->PutPart(part);
    // The ghost flag leaves the card in its cell, so GetCard still returns it for display, while
    // tile lookups skip it and the cell counts as free again.
    s->GetSlot(0)->ghost = true;
    EXPECT_EQ(s->GetSlot(0)->GetCard(), part.Get());
    EXPECT_EQ(s->GetPart(0), nullptr);
    EXPECT_EQ(s->GetSlot(part), nullptr);
    EXPECT_EQ(s->GetAvailableSlotsCnt(), 2);
    EXPECT_EQ(s->GetFirstNeighbouringPart(s->GetSlot(1), 3), nullptr);
    // A card of another kind is no tile either.
    s->GetSlot(1)->PutCard(new TEV::Card);
    EXPECT_EQ(s->GetSlot(1)->GetPart(), nullptr);
}

TEST_F(ShipTest, APlanWithoutCellsGivesAShipWithoutCells)
{
    // The basic index is 0, but no cell 0 exists, so the basic slot stays null instead of pointing
    // at a hole.
    Ptr<KQ::Ship> const s = ship(2, 2, {}, 0);
    EXPECT_EQ(s->slots.size(), 4u);
    for (auto const& c : s->slots)
        EXPECT_FALSE(c);
    EXPECT_FALSE(s->basicSlot);
    EXPECT_EQ(s->GetBasicSlot(), nullptr);
    EXPECT_EQ(s->GetAvailableSlotsCnt(), 0);
    // A ship that was never given a plan has no grid at all; its lookups must still answer null or
    // "no index".
    Ptr<KQ::Ship> const empty = new KQ::Ship;
    EXPECT_EQ(empty->GetSlot(0), nullptr);
    EXPECT_EQ(empty->GetPart(0, 0), nullptr);
    EXPECT_EQ(empty->GetPotentialSlotIndex(0, 0, 1), 0xffffffffu);
}

TEST_F(ShipTest, AGrowingPlansHiddenCellsWaitForItsEvents)
{
    Ptr<KQ::ShipPlan> const plan = new KQ::ShipPlan;
    plan->width = 3;
    plan->height = 1;
    plan->indices = {0};
    plan->growing = true;
    plan->maxSlotsCount = 3;
    // Cell 1 is in neither list: it may still be added, so it is built at once but hidden. Cell 2
    // is disabled and gets no cell.
    plan->disabledIndices = {2};
    Ptr<KQ::Ship> const s = shipOf(plan);
    ASSERT_TRUE(s->GetSlot(1));
    EXPECT_FALSE(s->GetSlot(2));
    EXPECT_EQ(s->GetSlot(1)->graphicsState, KQ::ShipSlot::Hidden);
    EXPECT_EQ(s->GetSlot(1)->background->modelValues.colour.a, 0);
    // Hidden cells are not free cells: of cells 0 and 1, only cell 0 counts.
    EXPECT_EQ(s->GetAvailableSlotsCnt(), 1);

    // The plan is changed, not the ship; the ship follows through the plan's slotAdded and
    // slotRemoved events. Removing the cell hides it again and does not destroy it.
    ASSERT_TRUE(plan->AddSlot(1));
    EXPECT_EQ(s->GetSlot(1)->graphicsState, KQ::ShipSlot::Normal);
    EXPECT_EQ(s->GetAvailableSlotsCnt(), 2);
    plan->RemoveSlot(1);
    EXPECT_EQ(s->GetSlot(1)->graphicsState, KQ::ShipSlot::Hidden);

    // A ship gone no longer hears its plan.
    Ptr<KQ::Ship> other = shipOf(plan);
    // Two ships now listen to the same plan. Releasing the last reference to one must remove its
    // handlers from both events, or the plan would go on calling a destroyed ship.
    EXPECT_EQ(plan->slotAdded.Count(), 2);
    other = nullptr;
    EXPECT_EQ(plan->slotAdded.Count(), 1);
    EXPECT_EQ(plan->slotRemoved.Count(), 1);
}

TEST_F(ShipTest, AsideSlotsFollowTheLayoutOfThePlansAsideSlotsCount)
{
    Ptr<KQ::ShipPlan> const plan = new KQ::ShipPlan;
    plan->width = 4;
    plan->height = 4;
    plan->indices = {5};
    plan->basic = 5;
    const char* yaml =
        "- {background: ships/aside_slots_2.png, position: [2, -1], positionOtherSide: [0, -1],"
        " size: [2, 1], slots: [[0, 0], [1, 0]]}\n";
    Ptr<Kiln::Config> const conf = Kiln::Config::LoadFromYamlString(yaml, int(std::strlen(yaml)));
    Ptr<KQ::ShipPlanAsideSlotsGroups> layout = new KQ::ShipPlanAsideSlotsGroups;
    layout->LoadFromConf(conf);
    // Layouts are keyed by the number of aside slots. The plan's asideSlotsCount is not set here,
    // so the first ship depends on its default being 2.
    plan->asideSlots[2] = layout;
    Ptr<KQ::Ship> const s = shipOf(plan);
    ASSERT_EQ(s->asideSlotsGroups->groups.size(), 1u);
    Ptr<KQ::AsideSlotsGroup> const group = s->asideSlotsGroups->groups[0];
    // Positions and sizes in the layout are in cells relative to the grid's corner: [2, -1] is two
    // cells right and one above the grid. Slot positions are relative to their group.
    EXPECT_FLOAT_EQ(group->GetX(), s->gridLeft + 2 * s->cellSize);
    EXPECT_FLOAT_EQ(group->GetY(), s->gridTop - s->cellSize);
    EXPECT_FLOAT_EQ(group->GetWidth(), 2 * s->cellSize);
    ASSERT_EQ(group->slots.size(), 2u);
    EXPECT_FLOAT_EQ(group->slots[1]->GetX(), s->cellSize);
    EXPECT_EQ(s->GetEmptyAsideSlot(), group->slots[0]);
    Ptr<KQ::ShipPart> const kept = tile(0, 0, 0, 0);
    group->slots[0]->PutCard(kept);
    EXPECT_EQ(s->GetEmptyAsideSlot(), group->slots[1]);
    // Lookup goes by the tile object itself; another tile with the same connectors is not found.
    EXPECT_EQ(s->GetAsideSlot(kept), group->slots[0]);
    EXPECT_EQ(s->GetAsideSlot(tile(0, 0, 0, 0)), nullptr);

    // Another count has no layout: no groups.
    plan->asideSlotsCount = 3;
    // The groups are rebuilt explicitly after the count changes. The old group drops out of the
    // ship here, and the local pointer keeps it alive for the last check of this test.
    s->ConstructAsideSlots();
    EXPECT_TRUE(s->asideSlotsGroups->groups.empty());
    EXPECT_EQ(s->GetEmptyAsideSlot(), nullptr);

    // The mirrored arrangement stands the group at its other-side place, its background
    // mirrored in place.
    plan->asideSlotsCount = 2;
    Ptr<KQ::Ship> const mirrored = new KQ::Ship;
    mirrored->SetSize(1000, 1000);
    // The flag is set before SetPlan because that call already builds the aside groups, which read
    // it for their position.
    mirrored->otherSide = true;
    mirrored->SetPlan(plan);
    Ptr<KQ::AsideSlotsGroup> const flipped = mirrored->asideSlotsGroups->groups[0];
    EXPECT_FLOAT_EQ(flipped->GetX(), mirrored->gridLeft);
    EXPECT_FLOAT_EQ(flipped->background->GetScaleX(), -1.0f);
    // A horizontal scale of -1 would draw the background to the left of the group, so it is moved
    // right by the group's width to cover the same area. The slots keep their order and are not
    // mirrored.
    EXPECT_FLOAT_EQ(flipped->background->GetX(), flipped->GetWidth());
    EXPECT_EQ(flipped->slots[1]->GetX(), group->slots[1]->GetX());
    // A ship's earlier groups leave it when the layout is built again.
    EXPECT_FALSE(s->HasChild(group.Get()));
}

TEST_F(ShipTest, ATokenSlotIsACentredAreaOfItsKindWithNothingInIt)
{
    // The kind is fixed at construction. The slot starts with neither an owning tile nor a token,
    // and its pivot of (0.5, 0.5) makes its position mean its centre, not its corner.
    Ptr<KQ::TokenSlot> const slot = new KQ::TokenSlot(KQ::ShipPartType::Slot::Cargo);
    EXPECT_EQ(slot->slotType, KQ::ShipPartType::Slot::Cargo);
    EXPECT_EQ(slot->part, nullptr);
    EXPECT_FALSE(slot->token);
    EXPECT_EQ(slot->GetBgType(), TEV::Area::BG_NONE);
    EXPECT_FLOAT_EQ(slot->GetPivot().x, 0.5f);
    EXPECT_FLOAT_EQ(slot->GetPivot().y, 0.5f);
    EXPECT_TRUE(slot->Is(TEV::Area::CLASS_NAME));
}

}  // namespace
