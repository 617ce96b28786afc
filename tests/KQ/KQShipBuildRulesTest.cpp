// Where a tile may go: every placement rule over a small ship, the rotations validation
// tries, the cells' looks while a tile is held and dragged, the cells no tile can use, and
// whether a placed tile may be taken back.
#include "KQRunningMission.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMixedTile.h"
#include "KQShip.h"
#include "KQShipBuildRules.h"
#include "KQShipPartType.h"

#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using Manager = KQ::ShipPartTypeManager;
using Slot = KQ::ShipSlot;

class ShipBuildRulesTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        Manager::CreateInstance();
        Manager::Get()->SetConstants();
        rules("basic1", {KQ::BasicRuleType});
        rules("engine", {KQ::StandardRuleType, KQ::ConnectorRuleType, KQ::EngineRuleType});
        rules("gun", {KQ::StandardRuleType, KQ::ConnectorRuleType, KQ::GunFrontRuleType});
        rules("gunDouble", {KQ::StandardRuleType, KQ::ConnectorRuleType, KQ::GunRightRuleType});
        rules("cabin", {KQ::StandardRuleType, KQ::ConnectorRuleType, KQ::RadioactiveRuleType});
        rules("artifactI", {KQ::StandardRuleType, KQ::ConnectorRuleType, KQ::ArtifactRuleType});
        rules("artifactX", {KQ::StandardRuleType, KQ::ConnectorRuleType, KQ::ArtifactRuleType});
    }
    void TearDown() override
    {
        game = nullptr;
        Manager::DestroyInstance();
        PlatformFixture::TearDown();
    }

    static void rules(const char* type, std::set<KQ::ShipBuildRuleType> list)
    {
        Manager::Get()->Get(type)->buildRules = std::move(list);
    }

    // A w x h ship with every cell, 1000 x 1000 units, the start in the given cell.
    static Ptr<KQ::Ship> ship(uint32_t w, uint32_t h, uint32_t basic)
    {
        Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
        plan->width = w;
        plan->height = h;
        for (uint32_t i = 0; i < w * h; ++i)
            plan->indices.insert(i);
        plan->basic = basic;
        Ptr<KQ::Ship> s = new KQ::Ship;
        s->SetSize(1000, 1000);
        s->SetPlan(plan);
        return s;
    }
    // A tile with connectors left, top, right, bottom.
    static Ptr<KQ::ShipPart> tile(const char* type, uint8_t l, uint8_t t, uint8_t r, uint8_t b, int rotation = 0)
    {
        Ptr<KQ::ShipPart> part = new KQ::ShipPart(Manager::Get()->Get(type), l, t, r, b);
        part->SetSize(200, 200);
        part->setPartRotation(rotation);
        part->faceUp = true;
        return part;
    }
    static Ptr<KQ::ShipPart> put(KQ::Ship& s, uint32_t index, Ptr<KQ::ShipPart> part)
    {
        s.GetSlot(int(index))->PutPart(part);
        return part;
    }
    static std::set<uint32_t> valid(KQ::Ship& s, KQ::ShipPart* part)
    {
        std::unordered_set<uint32_t> out;
        KQ::ShipBuildRuleHelper::validatePart(s, part, out);
        return std::set<uint32_t>(out.begin(), out.end());
    }
    static std::set<int> cellsIn(KQ::Ship& s, Slot::EGraphicsState state)
    {
        std::set<int> out;
        for (unsigned int i = 0; i < s.slots.size(); ++i)
            if (s.slots[i] && s.slots[i]->graphicsState == state)
                out.insert(int(i));
        return out;
    }
    // A running mission of the version and ship class.
    void mission(int32_t version, int32_t shipClass, bool session = false, bool radioactiveAllowed = false)
    {
        game = new KQ::Game;
        game->missionHandler = new KQ::MissionHandler;
        game->missionHandler->description.version = version;
        game->missionHandler->description.canInterconnectRadioactiveCargo = radioactiveAllowed;
        SetRoundShipClass(*game->missionHandler, shipClass);
        if (session)
            game->changeGameSession(new KQ::GameSession, true);
    }

    Ptr<KQ::Game> game;
};

TEST_F(ShipBuildRulesTest, ConnectorPairsAreCompatibleAndJoinByKind)
{
    // The tile's right side a against its right neighbour's left side b.
    struct Row {
        uint8_t a, b;
        bool fits;
    };
    Row const rows[] = {
        {1, 1, true},
        {2, 2, true},
        {3, 3, true},
        {3, 2, true},
        {1, 3, true},
        {1, 2, false},
        {2, 1, false},
        {0, 1, false},
        {1, 0, false},
        // Smooth against smooth is allowed but joins nothing.
        {0, 0, false},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::to_string(row.a) + " against " + std::to_string(row.b));
        Ptr<KQ::ShipPart> const me = tile("cabin", 0, 0, row.a, 0);
        Ptr<KQ::ShipPart> const right = tile("cabin", row.b, 0, 0, 0);
        KQ::ShipPart* neighbours[4] = {nullptr, right.Get(), nullptr, nullptr};
        EXPECT_EQ(KQ::ConnectorRule::validateRotation(me.Get(), neighbours), row.fits);
    }
    // One smooth pair beside a joining one passes; any incompatible pair fails the tile.
    Ptr<KQ::ShipPart> const me = tile("cabin", 0, 1, 1, 0);
    Ptr<KQ::ShipPart> const up = tile("cabin", 0, 0, 0, 0), right = tile("cabin", 1, 0, 0, 0);
    KQ::ShipPart* both[4] = {up.Get(), right.Get(), nullptr, nullptr};
    EXPECT_FALSE(KQ::ConnectorRule::validateRotation(me.Get(), both));
    Ptr<KQ::ShipPart> const smoothUp = tile("cabin", 0, 0, 0, 0);
    Ptr<KQ::ShipPart> const me2 = tile("cabin", 0, 0, 1, 0);
    KQ::ShipPart* mixed[4] = {smoothUp.Get(), right.Get(), nullptr, nullptr};
    EXPECT_TRUE(KQ::ConnectorRule::validateRotation(me2.Get(), mixed));
}

TEST_F(ShipBuildRulesTest, EachRuleAnswersForEveryCellAndRotation)
{
    // A 3 x 3 ship with the start in the centre: universal connectors on every side.
    Ptr<KQ::Ship> const s = ship(3, 3, 4);
    put(*s, 4, tile("basic1", 3, 3, 3, 3));
    struct Row {
        const char* what;
        Ptr<KQ::ShipPart> part;
        std::set<uint32_t> cells;
    };
    Row const rows[] = {
        // Single connectors on all sides join the start's universal ones from all four sides.
        {"a cabin", tile("cabin", 1, 1, 1, 1), {1, 3, 5, 7}},
        // Connectors only on the left and on top: turned, it reaches the start from anywhere.
        {"a corner tile", tile("cabin", 1, 1, 0, 0), {1, 3, 5, 7}},
        // An engine stays unturned: only where its top connector joins, above the start.
        {"an engine with one connector on top", tile("engine", 0, 1, 0, 0), {7}},
        {"an engine with one on the left", tile("engine", 1, 0, 0, 0), {5}},
        // A cannon's barrel must point at a free cell: below the start it turns away.
        {"a cannon", tile("gun", 1, 1, 1, 1), {1, 3, 5, 7}},
        {"a second start", tile("basic1", 3, 3, 3, 3), {}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        int const before = row.part->rotation;
        EXPECT_EQ(valid(*s, row.part.Get()), row.cells);
        EXPECT_EQ(row.part->rotation, before);
    }

    // The start fits only the basic cell of an empty ship.
    Ptr<KQ::Ship> const empty = ship(3, 3, 4);
    Ptr<KQ::ShipPart> const start = tile("basic1", 3, 3, 3, 3);
    EXPECT_EQ(valid(*empty, start.Get()), (std::set<uint32_t>{4}));
    // A type with no rules fits every cell of the plan, taken or not.
    rules("nothing", {});
    Ptr<KQ::ShipPart> const loose = tile("nothing", 0, 0, 0, 0);
    EXPECT_EQ(valid(*s, loose.Get()).size(), 9u);
}

TEST_F(ShipBuildRulesTest, TurnedTilesJoinWhereTheirTurnedSidesMeet)
{
    // A mixed tile in the middle of a 3 x 3 ship, turned p; a held mixed tile, turned q,
    // right of it or below it. fits[p][q] ('+' fits): whether the two sides that meet join.
    struct Side {
        const char* what;
        uint32_t cell;
        const char* fits[4];
    };
    Side const sides[] = {
        // The placed tile's right side (p: double, single, none, universal) against the held
        // tile's left (q: none, universal, double, single).
        {"right of it", 5, {".++.", ".+.+", "....", ".+++"}},
        // The placed tile's bottom (p: universal, double, single, none) against the held
        // tile's top (q: single, none, universal, double).
        {"below it", 7, {"+.++", "..++", "+.+.", "...."}},
    };
    for (Side const& side : sides)
        for (int p = 0; p < 4; ++p) {
            Ptr<KQ::Ship> const s = ship(3, 3, 4);
            put(*s, 4, MixedTile::Make(Manager::Get()->Get("cabin"), p));
            for (int q = 0; q < 4; ++q) {
                SCOPED_TRACE(std::string(side.what) + ", placed turned " + std::to_string(p) + ", held turned " +
                             std::to_string(q));
                Ptr<KQ::ShipPart> const held = MixedTile::Make(Manager::Get()->Get("cabin"), q);
                EXPECT_EQ(KQ::ShipBuildRuleHelper::validatePartWithGivenRot(*s, side.cell, held.Get()),
                          side.fits[p][q] == '+');
                EXPECT_EQ(held->rotation, q);
            }
        }

    // Validation turns the held tile on from its rotation, in the direction of the last turn,
    // to the first that fits: right of a tile turned once only the held tile's turns 1 and 3
    // join, so each start and direction meets a different one first.
    Ptr<KQ::Ship> const s = ship(3, 3, 4);
    put(*s, 4, MixedTile::Make(Manager::Get()->Get("cabin"), 1));
    struct Turn {
        int from;
        bool clockwise;
        int to;
    };
    Turn const turns[] = {{0, true, 1}, {2, false, 1}, {2, true, 3}, {0, false, 3}};
    for (Turn const& turn : turns) {
        SCOPED_TRACE("from " + std::to_string(turn.from) + (turn.clockwise ? " clockwise" : " anticlockwise"));
        Ptr<KQ::ShipPart> const held = MixedTile::Make(Manager::Get()->Get("cabin"), turn.from);
        held->lastTurnClockwise = turn.clockwise;
        EXPECT_TRUE(KQ::ShipBuildRuleHelper::validatePart(*s, 5, held.Get(), false));
        EXPECT_EQ(held->rotation, turn.to);
    }
}

TEST_F(ShipBuildRulesTest, EnginesAndBarrelsForbidTheirCellsToEveryTile)
{
    Ptr<KQ::Ship> const s = ship(3, 3, 4);
    put(*s, 4, tile("basic1", 3, 3, 3, 3));
    // A cannon left of the start with its barrel turned up (rotation 0 points up).
    Ptr<KQ::ShipPart> const gun = put(*s, 3, tile("gun", 1, 0, 1, 1, 0));
    // An engine right of the start: nothing may go below it.
    put(*s, 5, tile("engine", 1, 1, 1, 0));
    KQ::StandardRule standard;
    Ptr<KQ::ShipPart> const probe = new KQ::ShipPart;
    struct Row {
        uint32_t cell;
        bool free;
    };
    for (Row row : {Row{0, false}, Row{8, false}, Row{1, true}, Row{6, true}, Row{4, false}})
        EXPECT_EQ(standard.validate(*s, row.cell, probe.Get()), row.free) << "cell " << row.cell;
    s->MarkForbiddenNeighbourSlotsForWholeShip();
    EXPECT_EQ(cellsIn(*s, Slot::Forbidden), (std::set<int>{0, 8}));

    // Turned a quarter clockwise the barrel points right, at the start: cell 0 is free again.
    gun->setPartRotation(1);
    EXPECT_TRUE(standard.validate(*s, 0, probe.Get()));
    // A right-firing cannon in rotation 0 points right.
    Ptr<KQ::Ship> const t = ship(3, 3, 4);
    put(*t, 4, tile("basic1", 3, 3, 3, 3));
    put(*t, 1, tile("gunDouble", 1, 0, 1, 1, 0));
    EXPECT_FALSE(standard.validate(*t, 2, probe.Get()));
    EXPECT_TRUE(standard.validate(*t, 0, probe.Get()));
}

TEST_F(ShipBuildRulesTest, ValidationTriesRotationsInTheDirectionOfTheLastTurn)
{
    Ptr<KQ::Ship> const s = ship(3, 3, 4);
    put(*s, 4, tile("basic1", 3, 3, 3, 3));
    // Above the start the tile's connector must face down: a tile with only a top connector
    // fits in rotation 2 alone; one with top and bottom in rotations 0 and 2.
    struct Row {
        const char* what;
        uint8_t top, bottom;
        int from;
        bool clockwise;
        int fitsIn;
    };
    Row const rows[] = {
        {"clockwise from 1 meets 2 before 0", 1, 1, 1, true, 2},
        {"counter-clockwise from 1 meets 0 first", 1, 1, 1, false, 0},
        {"the current rotation first", 1, 1, 2, false, 2},
        {"only one rotation fits", 1, 0, 3, true, 2},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        Ptr<KQ::ShipPart> const part = tile("cabin", 0, row.top, 0, row.bottom, row.from);
        part->lastTurnClockwise = row.clockwise;
        EXPECT_TRUE(KQ::ShipBuildRuleHelper::validatePart(*s, 1, part.Get(), true));
        EXPECT_EQ(part->rotation, row.from) << "kept";
        EXPECT_TRUE(KQ::ShipBuildRuleHelper::validatePart(*s, 1, part.Get(), false));
        EXPECT_EQ(part->rotation, row.fitsIn);
    }
    // An engine held in rotation 2 is tried in 2, 3, 0 and fits only in 0; it never turns.
    Ptr<KQ::ShipPart> const engine = tile("engine", 0, 1, 0, 0, 2);
    EXPECT_FALSE(KQ::ShipBuildRuleHelper::rotatePart(true, engine.Get()));
    EXPECT_EQ(engine->rotation, 2);
    EXPECT_TRUE(KQ::ShipBuildRuleHelper::validatePart(*s, 7, engine.Get(), false));
    EXPECT_EQ(engine->rotation, 0);
    // A tile that fits nowhere keeps its rotation.
    Ptr<KQ::ShipPart> const smooth = tile("cabin", 0, 0, 0, 0, 3);
    EXPECT_FALSE(KQ::ShipBuildRuleHelper::validatePart(*s, 1, smooth.Get(), false));
    EXPECT_EQ(smooth->rotation, 3);
    // A turn records its direction and wraps.
    EXPECT_TRUE(KQ::ShipBuildRuleHelper::rotatePart(true, smooth.Get()));
    EXPECT_EQ(smooth->rotation, 0);
    EXPECT_TRUE(KQ::ShipBuildRuleHelper::rotatePart(false, smooth.Get()));
    EXPECT_EQ(smooth->rotation, 3);
    EXPECT_FALSE(smooth->lastTurnClockwise);
}

TEST_F(ShipBuildRulesTest, TheSearchesAgreeWithEveryRuleCheckedInTurn)
{
    // A ship with barrels, an engine and turned tiles around the start, so that every rule
    // refuses some cell in some rotation.
    Ptr<KQ::Ship> const s = ship(5, 4, 7);
    put(*s, 7, tile("basic1", 3, 3, 3, 3));
    put(*s, 2, tile("gun", 1, 0, 2, 1, 0));
    put(*s, 6, tile("gunDouble", 0, 2, 1, 3, 3));
    put(*s, 8, tile("cabin", 1, 0, 2, 3, 1));
    put(*s, 12, tile("engine", 2, 3, 0, 0, 0));
    put(*s, 13, tile("cabin", 3, 0, 1, 2, 2));
    // Every rule of the type checked on its own, with the tile in the rotation.
    auto fits = [&](KQ::ShipPart* part, uint32_t index, int rotation) {
        KQ::ShipBuildRuleList list;
        KQ::ShipBuildRuleHelper::fillValidators(part, list);
        int const saved = part->rotation;
        part->rotation = rotation;
        bool const ok = KQ::ShipBuildRuleHelper::validatePartRotation(*s, index, part, list);
        part->rotation = saved;
        return ok;
    };
    struct Held {
        const char* type;
        uint8_t l, t, r, b;
        bool turns;
    };
    Held const held[] = {
        {"gun", 1, 2, 3, 0, true},
        {"gunDouble", 3, 1, 0, 2, true},
        {"cabin", 0, 3, 0, 1, true},
        {"engine", 1, 3, 2, 0, false},
    };
    for (Held const& h : held)
        for (int start = 0; start < 4; ++start)
            for (bool clockwise : {true, false}) {
                SCOPED_TRACE(std::string(h.type) + " from " + std::to_string(start) + (clockwise ? " cw" : " ccw"));
                Ptr<KQ::ShipPart> const part = tile(h.type, h.l, h.t, h.r, h.b, start);
                part->lastTurnClockwise = clockwise;
                std::set<uint32_t> expected;
                for (uint32_t index = 0; index < 20; ++index) {
                    bool any = false;
                    for (int k = 0; k < (h.turns ? 4 : 1) && !any; ++k)
                        any = fits(part.Get(), index, clockwise ? (start + k) % 4 : (start + 4 - k) % 4);
                    if (any)
                        expected.insert(index);
                    EXPECT_EQ(KQ::ShipBuildRuleHelper::validatePartWithGivenRot(*s, index, part.Get()),
                              fits(part.Get(), index, start))
                        << "cell " << index;
                    bool anyTurn = false;
                    for (int r = 0; r < 4; ++r)
                        anyTurn = anyTurn || fits(part.Get(), index, r);
                    EXPECT_EQ(KQ::ShipBuildRuleHelper::validatePart(*s, index, part.Get(), true), anyTurn)
                        << "cell " << index;
                }
                EXPECT_EQ(valid(*s, part.Get()), expected);
                EXPECT_EQ(part->rotation, start);
            }
}

TEST_F(ShipBuildRulesTest, ArtifactsKeepTheRulesOfTheMissionsVersion)
{
    struct Row {
        const char* what;
        int32_t version;
        int32_t shipClass;
        const char* second;
        int rotation;
        uint32_t cell;
        bool fits;
    };
    // The first artifact: an "artifactI" in rotation 0 (covering its column) in cell 0.
    Row const rows[] = {
        {"208, class II: a second anywhere", 208, 2, "artifactI", 0, 8, false},
        {"208, class III: another type away from its lines", 208, 3, "artifactX", 0, 8, true},
        {"208, class III: the same type again", 208, 3, "artifactI", 0, 8, false},
        {"208, class III: in its row", 208, 3, "artifactX", 0, 2, false},
        {"209: rotation 0 two columns along the row", 209, 2, "artifactI", 0, 2, true},
        {"209: rotation 1 in the row", 209, 2, "artifactI", 1, 2, false},
        {"209: in its column", 209, 2, "artifactI", 0, 6, false},
        {"209: a cross in the row", 209, 2, "artifactX", 0, 2, false},
        {"209: a cross elsewhere", 209, 2, "artifactX", 0, 8, true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        mission(row.version, row.shipClass);
        Ptr<KQ::Ship> const s = ship(3, 3, 4);
        put(*s, 0, tile("artifactI", 3, 3, 3, 3, 0));
        Ptr<KQ::ShipPart> const second = tile(row.second, 3, 3, 3, 3, row.rotation);
        KQ::ArtifactRule rule;
        EXPECT_EQ(rule.validate(*s, row.cell, second.Get()), row.fits);
        game = nullptr;
    }
}

TEST_F(ShipBuildRulesTest, RadioactiveNeighboursRefuseConnectorsUnlessTheMissionAllowsThem)
{
    Ptr<KQ::Ship> const s = ship(3, 1, 1);
    put(*s, 1, tile("radioactive", 3, 3, 3, 3));
    Ptr<KQ::ShipPart> const facing = tile("cabin", 0, 0, 1, 0), away = tile("cabin", 1, 0, 0, 0);
    KQ::RadioactiveRule rule;
    // Outside a game there is no mission to forbid it.
    EXPECT_TRUE(rule.validate(*s, 0, facing.Get()));
    mission(209, 2, true);
    EXPECT_FALSE(rule.validate(*s, 0, facing.Get()));
    EXPECT_TRUE(rule.validate(*s, 0, away.Get()));
    game = nullptr;
    mission(209, 2, true, true);
    EXPECT_TRUE(rule.validate(*s, 0, facing.Get()));
}

TEST_F(ShipBuildRulesTest, AHeldTileLightsItsCellsAndSnapsToTheClosestWithinReach)
{
    Ptr<KQ::Ship> const s = ship(3, 3, 4);
    put(*s, 4, tile("basic1", 3, 3, 3, 3));
    Ptr<KQ::ShipPart> const part = tile("cabin", 1, 1, 1, 1);
    s->FillValidSlotIndicesForPart(part, true);
    EXPECT_EQ(cellsIn(*s, Slot::Available), (std::set<int>{1, 3, 5, 7}));
    // A tile lying face down lights nothing and keeps the set.
    Ptr<KQ::ShipPart> const hidden = tile("cabin", 1, 1, 1, 1);
    hidden->faceUp = false;
    s->FillValidSlotIndicesForPart(hidden, true);
    EXPECT_EQ(s->validSlotIndices.size(), 4u);

    CIwFVec2 const up = s->GetSlot(1)->GetWorldPosOfCenter2();
    CIwFVec2 const left = s->GetSlot(3)->GetWorldPosOfCenter2();
    float const w = s->GetSlot(1)->GetWidth();
    EXPECT_EQ(s->TrySnapToSlot(part.Get(), up.x + 1.0f, up.y + 1.0f), s->GetSlot(1));
    // Exactly between two valid cells: the one met first in the set's order.
    CIwFVec2 const middle((up.x + left.x) * 0.5f, (up.y + left.y) * 0.5f);
    uint32_t firstOfTheTwo = 0;
    for (uint32_t i : s->validSlotIndices)
        if (i == 1 || i == 3) {
            firstOfTheTwo = i;
            break;
        }
    EXPECT_EQ(s->TrySnapToSlot(part.Get(), middle.x, middle.y), s->GetSlot(int(firstOfTheTwo)));
    EXPECT_EQ(s->TrySnapToSlot(part.Get(), up.x, up.y - 1.21f * w), nullptr);
    EXPECT_EQ(s->TrySnapToSlot(nullptr, up.x, up.y), nullptr);

    // The drop target turns white and back.
    s->SetDraggedPartTargetSlot(s->GetSlot(1));
    EXPECT_EQ(s->GetSlot(1)->graphicsState, Slot::DragTarget);
    EXPECT_TRUE(s->IsAbleToBuild());
    s->SetDraggedPartTargetSlot(s->GetSlot(3));
    EXPECT_EQ(s->GetSlot(1)->graphicsState, Slot::Available);
    EXPECT_EQ(s->GetSlot(3)->graphicsState, Slot::DragTarget);
    s->SetDraggedPartTargetSlot(nullptr);
    EXPECT_EQ(s->draggedPartTarget, nullptr);

    // Snapping to a given cell leaves the tile in the rotation that fits.
    Ptr<KQ::ShipPart> const topOnly = tile("cabin", 0, 1, 0, 0);
    EXPECT_EQ(s->TrySnapToSlot(topOnly.Get(), s->GetSlot(1).Get(), false), s->GetSlot(1));
    EXPECT_EQ(topOnly->rotation, 2);
    EXPECT_EQ(s->TrySnapToSlot(topOnly.Get(), s->GetSlot(0).Get(), false), nullptr);

    s->ResetValidSlotIndices(true);
    EXPECT_TRUE(s->validSlotIndices.empty());
    EXPECT_EQ(cellsIn(*s, Slot::Normal).size(), 9u);
}

TEST_F(ShipBuildRulesTest, AsideSlotGroupsShowWhereTheHeldTileMayAlsoGo)
{
    // The bundle's class II plan: one group of two aside slots.
    Ptr<KQ::Ship> const s = new KQ::Ship;
    s->SetSize(1000, 1000);
    s->SetPlan(new KQ::ShipPlan("ships/type_ii.yaml", "II"));
    ASSERT_EQ(s->asideSlotsGroups->groups.size(), 1u);
    Ptr<KQ::AsideSlotsGroup> const group = s->asideSlotsGroups->groups[0];
    ASSERT_EQ(group->slots.size(), 2u);
    s->FillValidSlotIndicesForPart(tile("cabin", 1, 1, 1, 1), true);
    EXPECT_EQ(group->graphicsState, 1);
    s->SetDraggedPartTargetAsideSlot(group->slots[1]);
    EXPECT_EQ(group->graphicsState, 3);
    s->SetDraggedPartTargetAsideSlot(nullptr);
    EXPECT_EQ(group->graphicsState, 1);
    s->ResetValidSlotIndices(true);
    EXPECT_EQ(group->graphicsState, 0);
    // A group with no free slot is no drop place.
    for (Ptr<KQ::AsideSlot> const& slot : group->slots)
        slot->PutCard(tile("cabin", 1, 1, 1, 1));
    s->FillValidSlotIndicesForPart(tile("cabin", 1, 1, 1, 1), false);
    EXPECT_EQ(group->graphicsState, 0);
}

TEST_F(ShipBuildRulesTest, RegionsNoConnectorReachesAreForbiddenUntilOneOpens)
{
    // A 3 x 3 ship: the start in the centre of the top row, smooth towards the bottom row.
    Ptr<KQ::Ship> const s = ship(3, 3, 1);
    put(*s, 1, tile("basic1", 3, 3, 3, 0));
    put(*s, 3, tile("cabin", 0, 0, 3, 0));
    Ptr<KQ::ShipPart> const right = put(*s, 5, tile("cabin", 3, 0, 0, 0));
    put(*s, 4, tile("cabin", 0, 0, 0, 0));
    s->MarkNonreachableSlots();
    // Cells 0 and 2 are reached by the start's sides; the bottom row by nothing.
    EXPECT_EQ(cellsIn(*s, Slot::Forbidden), (std::set<int>{6, 7, 8}));
    EXPECT_TRUE(s->IsAbleToBuildEndTurn());
    EXPECT_TRUE(s->IsSlotTargetable(s->GetSlot(0).Get()));
    EXPECT_FALSE(s->IsSlotTargetable(s->GetSlot(7).Get()));
    EXPECT_FALSE(s->IsSlotTargetable(s->GetSlot(4).Get()));

    right->connectors[3] = 1;
    s->UnMarkAllTargetableSlots();
    EXPECT_TRUE(cellsIn(*s, Slot::Forbidden).empty());

    // With the top corners filled, only forbidden cells stay empty.
    right->connectors[3] = 0;
    put(*s, 0, tile("cabin", 0, 0, 3, 0));
    put(*s, 2, tile("cabin", 3, 0, 0, 0));
    s->UnMarkAllTargetableSlots();
    EXPECT_FALSE(s->IsAbleToBuildEndTurn());
    EXPECT_FALSE(s->IsAbleToBuild());
}

TEST_F(ShipBuildRulesTest, ATileMayBeTakenBackUnlessItAloneHoldsTwoPartsTogether)
{
    // Cells 0 1 2 / 3 4 5: a ring of four around nothing, and a tail.
    Ptr<KQ::Ship> const s = ship(3, 2, 0);
    put(*s, 0, tile("cabin", 0, 0, 1, 1));
    put(*s, 1, tile("cabin", 1, 0, 1, 1));
    put(*s, 3, tile("cabin", 0, 1, 1, 0));
    put(*s, 4, tile("cabin", 1, 1, 0, 0));
    put(*s, 2, tile("cabin", 1, 0, 0, 0));
    struct Row {
        uint32_t cell;
        bool removable;
    };
    // 1 links the tail (2) to the ring: taking it splits; every other tile may go.
    for (Row row : {Row{0, true}, Row{1, false}, Row{2, true}, Row{3, true}, Row{4, true}}) {
        EXPECT_EQ(s->CanRemovePart(s->GetSlot(int(row.cell))), row.removable) << "cell " << row.cell;
        EXPECT_TRUE(s->toBeRemoved.empty());
    }
}

TEST_F(ShipBuildRulesTest, QueuedCellsAreGoneForThePieceFlood)
{
    Ptr<KQ::Ship> const s = ship(3, 1, 0);
    put(*s, 0, tile("cabin", 0, 0, 1, 0));
    put(*s, 1, tile("cabin", 1, 0, 1, 0));
    put(*s, 2, tile("cabin", 1, 0, 0, 0));
    auto indices = [](std::vector<Ptr<Slot>> const& cells) {
        std::vector<int> out;
        for (auto const& c : cells)
            out.push_back(c->index);
        return out;
    };
    EXPECT_EQ(indices(s->QueueToBeRemoved(s->GetSlot(1).Get())), (std::vector<int>{1, 2, 0}));
    // A queued cell starts no second piece.
    EXPECT_TRUE(s->QueueToBeRemoved(s->GetSlot(0).Get()).empty());
    s->ClearToBeRemoved();
    s->AddToBeRemoved(s->GetSlot(1));
    EXPECT_EQ(indices(s->QueueToBeRemoved(s->GetSlot(0).Get())), (std::vector<int>{0}));
    s->EraseToBeRemoved(s->GetSlot(1));
    EXPECT_FALSE(s->IsToBeRemoved(s->GetSlot(1)));
    EXPECT_TRUE(s->IsToBeRemoved(s->GetSlot(0)));
    s->ClearToBeRemoved();
    EXPECT_TRUE(s->toBeRemoved.empty());

    // A broken-off tile's cell counts as empty to the rules and leaves with its slots.
    s->GetSlot(2)->ghost = true;
    Ptr<KQ::ShipPart> const again = tile("cabin", 1, 0, 0, 0);
    EXPECT_TRUE(KQ::ShipBuildRuleHelper::validatePartWithGivenRot(*s, 2, again.Get()));
    s->GetSlot(2)->RevertGhostPart();
    EXPECT_FALSE(KQ::ShipBuildRuleHelper::validatePartWithGivenRot(*s, 2, again.Get()));
    s->GetSlot(2)->ghost = true;
    s->ClearGhostParts();
    EXPECT_FALSE(s->GetSlot(2)->ghost);
    EXPECT_EQ(s->GetSlot(2)->GetCard(), nullptr);
}

TEST_F(ShipBuildRulesTest, ADraggedTileSnapsToAFreeAsideSlotStrictlyWithinOneAndAFifthWidths)
{
    // Two groups side by side: slots 100 units wide at x 0 and 150 in the first, 400 in the
    // second; centres at y 50.
    Ptr<TEV::Area> const root = new TEV::Area;
    Ptr<KQ::AsideSlotsGroups> const groups = new KQ::AsideSlotsGroups;
    std::vector<Ptr<KQ::AsideSlot>> slots;
    for (float x0 : {0.0f, 400.0f}) {
        Ptr<KQ::AsideSlotsGroup> group = new KQ::AsideSlotsGroup;
        group->SetPosition(x0, 0);
        group->SetSize(300, 100);
        root->Add(group);
        groups->groups.push_back(group);
        for (float x : x0 == 0.0f ? std::vector<float>{0.0f, 150.0f} : std::vector<float>{0.0f}) {
            Ptr<KQ::AsideSlot> slot = new KQ::AsideSlot(nullptr);
            slot->SetPosition(x, 0);
            slot->SetSize(100, 100);
            group->AddSlot(slot);
            slots.push_back(slot);
        }
    }
    struct Row {
        const char* what;
        float x, y;
        int slot;  // -1: none
    } const rows[] = {
        {"at the centre", 50, 50, 0},
        {"inside 1.2 widths", 50, 50 + 119.9f, 0},
        {"exactly 1.2 widths from the only free one", 50, 50 + 120, -1},
        {"outside 1.2 widths", 50, 50 + 121, -1},
        {"nearer the second slot of the group", 180, 50, 1},
        {"a tie keeps the earlier slot", 125, 50, 0},
        // 410 is 210 from slot 1's centre and 40 from slot 2's: out of slot 1's reach, so
        // the second group answers.
        {"the second group", 410, 50, 2},
        // 330 is 130 from slot 1 (out of reach) and 120 from slot 2: exactly at the edge.
        {"exactly at the second group's edge", 330, 50, -1},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        Ptr<KQ::AsideSlot> const got = groups->TrySnapToAsideSlot(row.x, row.y);
        EXPECT_EQ(got, row.slot < 0 ? nullptr : slots[size_t(row.slot)]);
    }
    // The first group in order wins even when the second's slot is nearer; full slots are
    // passed over.
    slots[0]->PutCard(tile("cabin", 1, 1, 1, 1));
    slots[1]->SetPosition(200, 0);
    // 355 is 105 from slot 1's centre and 95 from slot 2's.
    EXPECT_EQ(groups->TrySnapToAsideSlot(355, 50), slots[1]) << "the first group's slot, though the other is nearer";
    EXPECT_EQ(groups->TrySnapToAsideSlot(50, 50), nullptr) << "the slot there is taken";
    EXPECT_FALSE(groups->groups[0]->IsFull());
    slots[1]->PutCard(tile("cabin", 1, 1, 1, 1));
    EXPECT_TRUE(groups->groups[0]->IsFull());
    EXPECT_EQ(groups->TrySnapToAsideSlot(355, 50), slots[2]);
    // A full group keeps its look when the free ones light up.
    groups->groups[0]->SetState(KQ::AsideSlotsGroup::Target);
    groups->MarkAvailable(KQ::AsideSlotsGroup::Available);
    EXPECT_EQ(groups->groups[0]->graphicsState, KQ::AsideSlotsGroup::Target);
    EXPECT_EQ(groups->groups[1]->graphicsState, KQ::AsideSlotsGroup::Available);
}

}  // namespace
