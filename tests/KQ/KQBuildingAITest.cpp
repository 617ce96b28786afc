// The building AI's evaluation of tile types on the cells of one small ship, and the cells
// it keeps for artifacts.
#include "KQAIInfoList.h"
#include "KQAdventureCardPile.h"
#include "KQBuildingAI.h"
#include "KQBuildingPaPAI.h"
#include "KQBuildingRealAI.h"
#include "KQHeap.h"
#include "KQPlayer.h"
#include "KQShipSketch.h"
#include "KQTestBuildScene.h"

#include "KQAdventureCardSupport.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

class BuildingAITest : public ShipSketchFixture {
protected:
    // The drawn ship: '#' is no cell of the plan, '.' an empty cell, other characters tiles
    // of the sketch legend.
    static Ptr<KQ::Ship> drawn(std::vector<std::string> const& rows)
    {
        Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
        plan->width = uint32_t(rows[0].size());
        plan->height = uint32_t(rows.size());
        for (uint32_t r = 0; r < plan->height; ++r)
            for (uint32_t c = 0; c < plan->width; ++c)
                if (rows[r][c] != '#')
                    plan->indices.insert(r * plan->width + c);
        Ptr<KQ::Ship> s = new KQ::Ship;
        s->SetSize(1000, 1000);
        s->SetPlan(plan);
        for (size_t r = 0; r < rows.size(); ++r)
            for (size_t c = 0; c < rows[r].size(); ++c)
                if (auto const [type, rotation] = legend(rows[r][c]); type)
                    put(*s, int(c), int(r), type, rotation);
        return s;
    }
    static void put(KQ::Ship& s, int column, int row, const char* type, int rotation)
    {
        Ptr<KQ::ShipPart> part = KQ::ShipPartHelper::CreateShipPart(Manager::Get()->Get(type), 3, 3, 3, 3, nullptr);
        part->SetSize(200, 200);
        part->setPartRotation(rotation);
        s.GetSlot(column, row)->PutPart(part);
    }
    Ptr<KQ::BuildingAI> ai(Ptr<KQ::Ship> const& s, unsigned seed = 7)
    {
        player = new KQ::Player;
        tuning = new KQ::AISettings;
        tuning->crewLostConstant = 2.0f;
        Ptr<KQ::BuildingAI> made = new KQ::BuildingAI(player, tuning, seed);
        made->SetShip(s);
        return made;
    }

    Ptr<KQ::Player> player;
    Ptr<KQ::AISettings> tuning;
};

// Five by four cells without the corners; a cabin above the middle.
std::vector<std::string> const kShip = {
    "#...#",
    "..C..",
    ".....",
    "#...#",
};

TEST_F(BuildingAITest, HowWellEachTypeSuitsAnEmptyCell)
{
    Ptr<KQ::Ship> s = drawn(kShip);
    Ptr<KQ::BuildingAI> b = ai(s);
    struct Case {
        const char* type;
        int column, row;
        float fits;
    };
    // (2,0) has no cell above; (2,2) all four; (2,3) none below; (0,2) none left or below;
    // (0,1) none above or left.
    Case const cases[] = {
        {"engine", 2, 3, 15.0f},     {"engineDouble", 2, 2, 0.1f}, {"gun", 2, 0, 1.2f},
        {"gun", 0, 2, 0.3f},         {"gunDouble", 2, 3, 0.2f},    {"gun", 2, 2, 0.0f},
        {"explosive", 2, 0, 0.0f},   {"explosive", 2, 2, 0.41f},   {"explosive", 2, 3, 0.0f},
        {"ingot", 2, 0, 0.1f},       {"ingot", 2, 2, 0.0f},        {"ingot", 0, 2, 0.1f},
        {"radioactive", 2, 2, 0.0f}, {"booze", 2, 2, 0.0f},        {"nothing", 2, 2, 0.01f},
        {"alienGun", 2, 0, 0.01f},   {"cabin", 0, 1, 0.1f},        {"cargo2", 0, 2, 0.4f},
        {"shield", 2, 3, 0.05f},     {"battery2", 2, 2, 0.5f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.column) + "," + std::to_string(c.row));
        EXPECT_FLOAT_EQ(b->HowFits(c.type, s->GetSlot(c.column, c.row).Get()), c.fits);
    }
    // An engine with an unreachable cell below counts as open behind.
    s->GetSlot(2, 3)->buildDistance = -1;
    EXPECT_FLOAT_EQ(b->HowFits("engine", s->GetSlot(2, 2).Get()), 15.0f);
}

TEST_F(BuildingAITest, WhatEachTypeBringsOnACell)
{
    Ptr<KQ::Ship> s = drawn(kShip);
    Ptr<KQ::BuildingAI> b = ai(s);
    b->GetFlightNeeds().expectedEpidemics = 1.5f;
    struct Case {
        const char* type;
        int column, row;
        float result;
        float KQ::ShipValues::*field;
        float value;
    };
    using V = KQ::ShipValues;
    Case const cases[] = {
        {"gun", 2, 2, 0.0f, &V::gunStrength, 0.5f},
        {"gun", 2, 0, 0.0f, &V::gunStrength, 1.0f},
        {"gunDouble", 2, 0, 0.0f, &V::doubleCannons, 1.0f},
        {"gun+engine", 2, 2, 0.0f, &V::engineStrength, 1.0f},
        {"engineDouble", 2, 3, 0.0f, &V::engineStrength, 1.8f},
        {"engineDouble", 2, 3, 0.0f, &V::doubleEngines, 1.0f},
        {"explosive", 1, 3, -390.0f, &V::explosives, 1.0f},
        {"explosive", 2, 2, 20.0f, &V::explosives, 1.0f},
        {"booze", 2, 3, -185.0f, &V::fragile, 1.0f},
        {"cabin", 2, 2, -1.5f, &V::crewPlaces, 2.0f},
        {"cabinVIP", 2, 2, 50.0f - 1.5f, &V::crewPlaces, 1.0f},
        {"battery3", 2, 2, 0.0f, &V::batteryPlaces, 3.0f},
        {"cargo2+battery2", 2, 2, 0.0f, &V::cargoPlaces, 2.0f},
        {"cargoSpec1+battery2", 2, 2, 0.0f, &V::batteryPlaces, 2.0f},
        {"cargoSpec2", 2, 2, 0.0f, &V::specialCargoPlaces, 2.0f},
        {"shield", 2, 2, 0.0f, &V::shields, 1.0f},
        // One plain cabin beside: a quarter of a place.
        {"alienGun", 2, 2, 60.0f, &V::purpleAlienPlaces, 0.25f},
        {"alienEngine", 3, 2, 60.0f, &V::brownAlienPlaces, 0.2f},
        {"plating-U", 2, 2, -50.0f, &V::gunStrength, 0.0f},
        {"solar", 2, 2, -50.0f, &V::gunStrength, 0.0f},
        {"artifactI", 2, 2, -4000.0f, &V::gunStrength, 0.0f},
        {"artifactX", 2, 2, -4000.0f, &V::gunStrength, 0.0f},
        {"radioactive", 2, 2, 0.0f, &V::gunStrength, 0.0f},
        // A starting cabin counts by its rule as a cabin; a broken bottle is no fragile good.
        {"basic1", 2, 2, -1.5f, &V::crewPlaces, 2.0f},
        {"booze-broken", 2, 2, -50.0f, &V::fragile, 0.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " at " + std::to_string(c.column) + "," + std::to_string(c.row));
        KQ::ShipValues values;
        KQ::BuildingAI::Cover covers[3];
        for (auto& cover : covers)
            cover.Resize(5, 4);
        float shield[4] = {};
        float const result = b->CalcPart(c.type, s->GetSlot(c.column, c.row).Get(), 1.0f, values, covers[0], covers[1],
                                         covers[2], shield);
        EXPECT_FLOAT_EQ(result, c.result);
        EXPECT_FLOAT_EQ(values.*(c.field), c.value);
    }
}

TEST_F(BuildingAITest, PlacedTilesCoverTheirLinesAndRadiationSpoilsBatteries)
{
    Ptr<KQ::Ship> s = drawn({
        "#...#",
        "..C..",
        "..W.X",
        "#...#",
    });
    s->GetSlot(2, 2)->GetPart()->setPartRotation(3);
    Ptr<KQ::BuildingAI> b = ai(s);
    KQ::ShipValues values;
    KQ::BuildingAI::Cover& cover = b->covers[0];
    float shield[4] = {};
    EXPECT_FLOAT_EQ(
        b->CalcPart("gunBidirect", s->GetSlot(2, 2).Get(), 1.0f, values, cover, b->covers[1], b->covers[2], shield),
        0.0f);
    EXPECT_FLOAT_EQ(values.gunStrength, 1.5f);
    EXPECT_FLOAT_EQ(values.doubleCannons, 1.0f);
    // Rows 2, 3 and 1 on the left, column 2 at the top.
    EXPECT_EQ(cover.left, (std::vector<float>{0.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(cover.top, (std::vector<float>{0.0f, 0.0f, 1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(cover.right, (std::vector<float>(4, 0.0f)));

    // Plating on the left edge with a connector facing out protects nothing there; the
    // empty cell on the top edge counts half.
    KQ::ShipValues plain;
    KQ::BuildingAI::Cover c[3];
    for (auto& one : c)
        one.Resize(5, 4);
    b->CalcPart("plating-L", s->GetSlot(2, 0).Get(), 1.0f, plain, c[0], c[1], c[2], shield);
    for (auto& one : c)
        EXPECT_FLOAT_EQ(one.top[2], 0.5f);

    // Cells around the radioactive tile, diagonals too.
    b->SetRadiation();
    std::set<int> irradiated;
    for (int i = 0; i < 20; ++i)
        if (Ptr<KQ::ShipSlot> slot = s->GetSlot(i); slot && slot->radiated)
            irradiated.insert(i);
    EXPECT_EQ(irradiated, (std::set<int>{8, 9, 13, 18}));
    KQ::ShipValues near;
    b->CalcPart("battery2", s->GetSlot(3, 2).Get(), 1.0f, near, c[0], c[1], c[2], shield);
    EXPECT_FLOAT_EQ(near.batteryPlaces, 0.0f);
    EXPECT_FLOAT_EQ(b->CalcPart("cabin", s->GetSlot(3, 2).Get(), 1.0f, near, c[0], c[1], c[2], shield), 0.0f);
    EXPECT_FLOAT_EQ(near.crewPlaces, 0.0f);

    // The fit caches of a cell and its neighbours go stale; an engine's rule, the cell behind.
    for (int i = 0; i < 20; ++i)
        if (Ptr<KQ::ShipSlot> slot = s->GetSlot(i))
            slot->fitCacheDirty = false;
    put(*s, 1, 1, "engine", 0);
    b->ClearSlotsHowFitsBufferByRules(s->GetSlot(1, 1).Get(), s->GetSlot(1, 1)->GetPart().Get());
    std::set<int> dirty;
    for (int i = 0; i < 20; ++i)
        if (Ptr<KQ::ShipSlot> slot = s->GetSlot(i); slot && slot->fitCacheDirty)
            dirty.insert(i);
    EXPECT_EQ(dirty, (std::set<int>{6, 10, 11, 12, 16}));
}

TEST_F(BuildingAITest, APlacementIsTriedInTheGivenTurnAndTheTileKeepsItsOwn)
{
    Ptr<KQ::Ship> s = drawn(kShip);
    Ptr<KQ::BuildingAI> b = ai(s);
    Ptr<KQ::ShipPart> engine = KQ::ShipPartHelper::CreateShipPart(Manager::Get()->Get("engine"), 3, 3, 3, 3, nullptr);
    engine->setPartRotation(1);
    float const angle = engine->GetAngle();
    // Beside the cabin, upright: the cell behind it is free.
    EXPECT_TRUE(b->CanBePlaced(engine.Get(), s->GetSlot(1, 1).Get(), 0));
    EXPECT_EQ(engine->rotation, 1);
    EXPECT_FLOAT_EQ(engine->GetAngle(), angle);
    // An engine turned sideways, and any tile on a cell that holds one, do not fit.
    EXPECT_FALSE(b->CanBePlaced(engine.Get(), s->GetSlot(1, 1).Get(), 1));
    EXPECT_FALSE(b->CanBePlaced(engine.Get(), s->GetSlot(2, 1).Get(), 0));
    // A tile already on the ship is not tried again.
    s->GetSlot(1, 1)->PutPart(engine);
    EXPECT_FALSE(b->CanBePlaced(engine.Get(), s->GetSlot(3, 1).Get(), 0));
}

TEST_F(BuildingAITest, EveryTurnOfACellIsCheckedAsOneTurnAtATimeIs)
{
    // An engine, a cannon facing up and a plain cabin: cells behind the engine, before the
    // barrel, beside and away from the tiles; held and taken cells.
    Ptr<KQ::Ship> s = drawn({
        "#.g.#",
        "..C..",
        ".E...",
        "#...#",
    });
    Ptr<KQ::BuildingAI> b = ai(s);
    struct Tile {
        const char* type;
        uint8_t connectors[4];
    };
    Tile const tiles[] = {
        {"engine", {3, 3, 3, 3}}, {"gun", {1, 0, 2, 3}},      {"cargo2", {0, 1, 0, 0}},
        {"cabin", {3, 3, 3, 3}},  {"battery2", {2, 0, 2, 0}}, {"shield", {1, 2, 0, 3}},
    };
    for (Tile const& t : tiles) {
        SCOPED_TRACE(t.type);
        Ptr<KQ::ShipPart> tile = KQ::ShipPartHelper::CreateShipPart(
            Manager::Get()->Get(t.type), t.connectors[0], t.connectors[1], t.connectors[2], t.connectors[3], nullptr);
        tile->setPartRotation(3);
        float const angle = tile->GetAngle();
        for (uint32_t i = 0; i < s->slots.size(); ++i) {
            KQ::ShipSlot* const cell = s->slots[i].Get();
            if (!cell)
                continue;
            for (int32_t rotations : {1, 4}) {
                bool fits[4] = {true, true, true, true};
                b->CanBePlacedTurns(tile.Get(), cell, rotations, fits);
                for (int32_t r = 0; r < 4; ++r)
                    EXPECT_EQ(fits[r], r < rotations && b->CanBePlaced(tile.Get(), cell, r))
                        << "cell " << i << " turn " << r << " of " << rotations;
                EXPECT_EQ(tile->rotation, 3);
                EXPECT_FLOAT_EQ(tile->GetAngle(), angle);
            }
        }
    }
}

TEST_F(BuildingAITest, ArtifactCellsAreChosenByTheirLinesAndReserveThem)
{
    // Three cells in one row: the double takes the first, and every single candidate shares
    // its row, so after 21 attempts the single is given up.
    {
        Ptr<KQ::Ship> s = drawn({"..."});
        Ptr<KQ::BuildingAI> b = ai(s);
        b->singleWanted = b->doubleWanted = true;
        b->FindSlotsForArtifacts();
        EXPECT_EQ(b->doubleChoice, 0);
        EXPECT_FALSE(b->singleWanted);
        EXPECT_TRUE(b->doubleWanted);
        b->SetArtifactedSlots();
        EXPECT_EQ(b->reservedSlots, (std::set<int64_t>{1, 2}));
        KQ::ShipValues values;
        float shield[4] = {};
        EXPECT_FLOAT_EQ(
            b->CalcPart("gun", s->GetSlot(1).Get(), 1.0f, values, b->covers[0], b->covers[1], b->covers[2], shield),
            0.0f);
        EXPECT_FLOAT_EQ(values.gunStrength, 0.0f) << "a reserved cell answers before anything is added";
        EXPECT_FLOAT_EQ(b->CalcPart("artifactX", s->GetSlot(0).Get(), 1.0f, values, b->covers[0], b->covers[1],
                                    b->covers[2], shield),
                        3000.0f);
    }
    // Eight equal candidates in grid order: the double takes one of the first two, by seed.
    {
        std::set<int64_t> taken;
        for (unsigned seed = 0; seed < 40; ++seed) {
            Ptr<KQ::Ship> s = drawn({"........"});
            Ptr<KQ::BuildingAI> b = ai(s, seed);
            b->doubleWanted = true;
            b->FindSlotsForArtifacts();
            taken.insert(b->doubleChoice);
        }
        EXPECT_EQ(taken, (std::set<int64_t>{0, 1}));
    }
    // No empty cell: nothing is wanted any more.
    {
        Ptr<KQ::Ship> s = drawn({"CC"});
        Ptr<KQ::BuildingAI> b = ai(s);
        b->singleWanted = b->doubleWanted = true;
        b->FindSlotsForArtifacts();
        EXPECT_FALSE(b->singleWanted);
        EXPECT_FALSE(b->doubleWanted);
    }
    // A placed single artifact reserves its row when turned a quarter, its column upright;
    // taking away a tile elsewhere changes nothing.
    for (int rotation : {1, 2}) {
        SCOPED_TRACE(rotation);
        Ptr<KQ::Ship> s = drawn(kShip);
        Ptr<KQ::BuildingAI> b = ai(s);
        put(*s, 2, 2, "artifactI", rotation);
        b->CheckPlaceArifact(s->GetSlot(2, 2)->HeldPart(), s->GetSlot(2, 2).Get(), true);
        EXPECT_FALSE(b->singleWanted);
        std::set<int64_t> const expected =
            rotation == 1 ? std::set<int64_t>{10, 11, 13, 14} : std::set<int64_t>{2, 7, 17};
        EXPECT_EQ(b->reservedSlots, expected);
        b->CheckRemoveArifact(s->GetSlot(2, 1)->HeldPart(), s->GetSlot(2, 1).Get());
        EXPECT_EQ(b->reservedSlots, expected);
        b->CheckRemoveArifact(s->GetSlot(2, 2)->HeldPart(), s->GetSlot(2, 2).Get());
        EXPECT_TRUE(b->singleWanted) << "wanted again once it leaves";
    }
    // The choice comes from the AI's own seed: the same seed, the same cells.
    std::vector<std::pair<int64_t, int64_t>> choices;
    for (int run = 0; run < 2; ++run)
        for (unsigned seed : {1u, 2u, 3u, 999u}) {
            Ptr<KQ::Ship> s = drawn(kShip);
            Ptr<KQ::BuildingAI> b = ai(s, seed);
            b->singleWanted = b->doubleWanted = true;
            b->FindSlotsForArtifacts();
            ASSERT_TRUE(b->singleWanted);
            // Never in the double's line.
            EXPECT_NE(b->singleChoice % 5, b->doubleChoice % 5);
            EXPECT_NE(b->singleChoice / 5, b->doubleChoice / 5);
            choices.emplace_back(b->singleChoice, b->doubleChoice);
        }
    using Choices = std::vector<std::pair<int64_t, int64_t>>;
    EXPECT_EQ(Choices(choices.begin(), choices.begin() + 4), Choices(choices.begin() + 4, choices.end()));
}

}  // namespace

namespace {

class PlanChoiceTest : public AdventureCardsTest {};

TEST_F(PlanChoiceTest, OnlyThePlanChoiceDrawsFromTheGameAndWithoutAPlanItDrawsNothing)
{
    Ptr<KQ::Player> here = new KQ::Player;
    Ptr<KQ::Player> computer = new KQ::Player;
    session->AddPlayer(here.Get());
    session->AddPlayer(computer.Get());
    session->SetThisPlayer(here.Get());
    Ptr<KQ::BuildingAI> b = new KQ::BuildingAI(computer, new KQ::AISettings, 3);
    uint32_t const before = game->GetRandom().state;
    b->ChoosePlanIndex();
    EXPECT_EQ(game->GetRandom().state, before) << "no plan offered";
    here->AddAvailableShipPlan("I");
    b->ChoosePlanIndex();
    EXPECT_NE(game->GetRandom().state, before);
}

}  // namespace

namespace {

TEST_F(PlanChoiceTest, ASeenPileIsRememberedByItsNumberOnceAndItsCardsAreCertain)
{
    Ptr<KQ::Player> computer = new KQ::Player;
    Ptr<KQ::BuildingAI> b = new KQ::BuildingAI(computer, new KQ::AISettings, 3);
    Ptr<Kiln::Config> record = yaml("{type: epidemic}");
    Ptr<KQ::AdventureCard> epidemic = KQ::AdventureCardHelper::CreateAdventureCard(*record);
    ASSERT_TRUE(epidemic);
    epidemic->LoadFromCfg(*record);
    Ptr<KQ::AdventureCardPile> pile = new KQ::AdventureCardPile(2);
    pile->Add(epidemic.Get(), 0.0f, 0.0f);
    b->GetFlightNeeds().AddCards(*pile);
    b->AdvPileSeen(pile.Get());
    b->AdvPileSeen(pile.Get());
    b->AdvPileSeen(nullptr);
    EXPECT_EQ(b->GetSeenPiles(), (std::set<int>{2}));
    EXPECT_EQ(b->GetFlightNeeds().revealedCards.size(), 1u);
    EXPECT_FLOAT_EQ(b->GetFlightNeeds().expectedEpidemics, 1.0f);
}

}  // namespace

// ---- The real-time opponent's ship value ----

namespace {

class ShipValueTest : public BuildingAITest {
protected:
    // A tile with its own connectors, left, top, right, bottom.
    static void putWith(KQ::Ship& s, int column, int row, const char* type, uint8_t left, uint8_t top, uint8_t right,
                        uint8_t bottom)
    {
        Ptr<KQ::ShipPart> part =
            KQ::ShipPartHelper::CreateShipPart(Manager::Get()->Get(type), left, top, right, bottom, nullptr);
        part->SetSize(200, 200);
        s.GetSlot(column, row)->PutPart(part);
    }
    Ptr<KQ::BuildingRealAI> cabinAtTheBorder(Ptr<KQ::Ship>& s);
    Ptr<KQ::BuildingRealAI> realAI(Ptr<KQ::Ship> const& s)
    {
        player = new KQ::Player;
        tuning = new KQ::AISettings;
        Ptr<KQ::BuildingRealAI> made = new KQ::BuildingRealAI(player, tuning, 7);
        made->SetShip(s);
        return made;
    }
    static std::vector<int> distances(const KQ::Ship& s)
    {
        std::vector<int> out;
        for (uint32_t i = 0; i < s.slots.size(); ++i)
            out.push_back(s.slots[i] ? s.slots[i]->buildDistance : -9);
        return out;
    }
};

TEST_F(ShipValueTest, EachTermWeighsItsSumAgainstTheComingCards)
{
    Ptr<KQ::Ship> s = drawn({"C"});
    Ptr<KQ::BuildingRealAI> b = realAI(s);
    tuning->speedConstant = 2.0f;
    tuning->strengthValueConst = 2.0f;
    tuning->batteryConstant = 0.8f;
    tuning->cargoConstant = 1.0f;
    KQ::FlightNeeds& needs = b->GetFlightNeeds();
    needs.engineDemand = 1.0f;
    needs.expectedGoods[KQ::FlightNeeds::Blue] = 1.0f;
    needs.expectedGoods[KQ::FlightNeeds::Green] = 1.0f;
    float gun = 0.0f, engine = 0.0f;
    struct Case {
        const char* what;
        float openSpace;
        std::function<float()> term;
        float expected;
    };
    Case const cases[] = {
        {"crew, two places", 0.0f, [&] { return b->CalcCrewMembersValue(2, 0, 0); }, 0.0f},
        {"crew, one place", 0.0f, [&] { return b->CalcCrewMembersValue(1, 5, 5); }, -1000.0f},
        {"crew, none", 0.0f, [&] { return b->CalcCrewMembersValue(0, 0, 0); }, -2000.0f},
        // A fifth of the strength and of the speed constant per place, no card asking.
        {"crew, three places", 0.0f, [&] { return b->CalcCrewMembersValue(3, 1, 1); }, 2.4f},
        {"speed 0.5 with open space", 0.5f, [&] { return b->CalcSpeedValue(0.5f); }, -500.0f},
        {"speed 1.2 with open space", 0.5f, [&] { return b->CalcSpeedValue(1.2f); }, -150.0f},
        {"speed 0", 0.5f, [&] { return b->CalcSpeedValue(0.0f); }, 0.0f},
        {"speed 0.5 without open space", 0.0f, [&] { return b->CalcSpeedValue(0.5f); }, 0.35f * 1.0f * 2.0f},
        {"speed 2", 0.5f, [&] { return b->CalcSpeedValue(2.0f); }, 2.8f + 4.0f},
        {"speed 4", 0.5f, [&] { return b->CalcSpeedValue(4.0f); }, 5.6f + 6.0f + 1.15f},
        {"cargo without places", 0.0f, [&] { return b->CalcCargoValue(0, 0); }, 0.0f},
        // Two places for two expected cubes of mean value 1.5, counted twice, over 2.5.
        {"cargo, two places", 0.0f, [&] { return b->CalcCargoValue(2, 0); }, 2.4f},
        {"one battery for a double engine", 0.0f, [&] { return b->CalcBatteriesValue(1, 0, 1, 0, gun, engine); },
         -1000.0f},
        {"one battery for two double cannons and a shield", 0.0f,
         [&] { return b->CalcBatteriesValue(1, 2, 0, 1, gun, engine); }, 0.8f * -2.0f},
        {"ingots without engines", 0.0f,
         [&] {
             KQ::IngotValues counts, amounts;
             amounts[0] = 4.0f;
             return b->CalcIngotsValue(counts, amounts, 0.0f);
         },
         0.0f},
        {"the cyan alien", 0.0f, [&] { return KQ::BuildingAI::CalcCyanAlienValue(); }, 333.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        needs.openSpaceDemand = c.openSpace;
        EXPECT_NEAR(c.term(), c.expected, 1e-4f);
    }
    // The missing batteries weaken the double cannons by half a point each.
    EXPECT_FLOAT_EQ(gun, -2.0f);
    EXPECT_FLOAT_EQ(engine, 0.0f);
}

// A ship that runs out of human crew leaves the flight: the crew the coming slavers and combat
// zones may take makes each crew place worth more, by the tuning's weight of a lost crew member.
TEST_F(ShipValueTest, CrewPlacesWeighTheCrewTheComingCardsMayTakeByTheCrewLossWeight)
{
    Ptr<KQ::Ship> s = drawn({"C"});
    Ptr<KQ::BuildingRealAI> b = realAI(s);
    KQ::FlightNeeds& needs = b->GetFlightNeeds();
    // What two more places (a cabin) add to four.
    auto const cabin = [&](float weight, float loss) {
        tuning->crewLostImportance = weight;
        needs.crewLossDemand = loss;
        return b->CalcCrewMembersValue(6, 0, 0) - b->CalcCrewMembersValue(4, 0, 0);
    };
    struct Case {
        float weight;
        float loss;
    };
    float const plain = cabin(0.0f, 0.0f);
    for (Case const c : {Case{1.5f, 0.0f}, Case{0.0f, 2.0f}}) {
        SCOPED_TRACE(std::to_string(c.weight) + " weight, " + std::to_string(c.loss) + " lost");
        EXPECT_FLOAT_EQ(cabin(c.weight, c.loss), plain) << "nothing to lose or no weight: no worth of its own";
    }
    // The worth grows with the loss expected and with the weight, in proportion.
    float const basic = cabin(1.5f, 1.0f) - plain;
    EXPECT_GT(basic, 0.0f);
    EXPECT_FLOAT_EQ(cabin(1.5f, 2.0f) - plain, 2.0f * basic);
    EXPECT_FLOAT_EQ(cabin(6.0f, 1.0f) - plain, 4.0f * basic);
}

// A shield side's worth is the hits expected from that side, whatever the other sides hold:
// a shield hoped for on an empty cell adds to the worth of the shields built, never cuts it.
TEST_F(ShipValueTest, EachShieldedSideCountsTheHitsFromItsOwnSide)
{
    Ptr<KQ::Ship> s = drawn({"C"});
    Ptr<KQ::BuildingRealAI> b = realAI(s);
    tuning->shieldConstant = 50.0f;
    KQ::FlightNeeds& needs = b->GetFlightNeeds();
    needs.smallMeteorHits[KQ::FlightNeeds::Front] = 1.0f;
    needs.smallMeteorHits[KQ::FlightNeeds::Right] = 0.5f;
    needs.smallMeteorHits[KQ::FlightNeeds::Back] = 0.25f;
    needs.smallMeteorHits[KQ::FlightNeeds::Left] = 0.75f;
    // Covers by side: top, right, bottom, left.
    using Cover = std::array<float, 4>;
    auto const worth = [&](Cover const& c) { return b->CalcShieldsValue(c.data()); };
    float const frontRight = worth({1.0f, 1.0f, 0.0f, 0.0f});
    float const backLeft = worth({0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_GT(frontRight, 0.0f);
    EXPECT_GT(backLeft, 0.0f);
    EXPECT_FLOAT_EQ(worth({1.0f, 1.0f, 1.0f, 1.0f}), frontRight + backLeft) << "the sides add up";
    struct Case {
        Cover hoped;
        const char* what;
    };
    for (Case const c :
         {Case{{0.0f, 0.0f, 0.1f, 0.1f}, "a little on the sides left open"},
          Case{{0.0f, 0.0f, 0.0f, 0.5f}, "half on the left"}, Case{{0.1f, 0.1f, 0.1f, 0.1f}, "a little everywhere"}}) {
        SCOPED_TRACE(c.what);
        Cover with = {1.0f, 1.0f, 0.0f, 0.0f};
        for (size_t i = 0; i < with.size(); ++i)
            with[i] += c.hoped[i];
        EXPECT_GT(worth(with), frontRight) << "more cover never lowers the worth";
        EXPECT_NEAR(worth(with) - frontRight, worth(c.hoped), 1e-3f) << "the hoped cover adds its own worth";
    }
}

// A cabin in the top right of a 3 x 2 grid, every other cell free: no connector up, one facing
// out to the right, universal left and down; a sanction of 10, stardust 1.25 and small meteors
// 0.37 from the right expected.
Ptr<KQ::BuildingRealAI> ShipValueTest::cabinAtTheBorder(Ptr<KQ::Ship>& s)
{
    s = drawn({
        "...",
        "...",
    });
    putWith(*s, 2, 0, "cabin", 3, 0, 1, 3);
    Ptr<KQ::BuildingRealAI> b = realAI(s);
    tuning->openConnectorsSanction = 10;
    KQ::FlightNeeds& needs = b->GetFlightNeeds();
    needs.expectedStardust = 1.25f;
    needs.smallMeteorHits[KQ::FlightNeeds::Right] = 0.37f;
    for (uint32_t i = 0; i < s->slots.size(); ++i)
        s->slots[i]->buildDistance = s->slots[i]->HeldPart() ? 0 : 1;
    return b;
}

// Open connectors are counted at the grid's border by column and row, the border column
// included: a connector facing out of the last column is open, not joined to the next row.
TEST_F(ShipValueTest, OpenConnectorsCostAlongEveryBorderAndMarksCostTheirCells)
{
    Ptr<KQ::Ship> s;
    Ptr<KQ::BuildingRealAI> b = cabinAtTheBorder(s);
    b->GetFlightNeeds().smallMeteorHits[KQ::FlightNeeds::Left] = 0.2f;
    // -5 for the side without a connector under the border, trunc(12.5) + trunc(3.7) for the
    // connector facing out.
    EXPECT_EQ(b->CountOpenConnectorsValue(), -5 + 12 + 3);
    // An unreachable cell costs 300 and leaves the tile's left connector open to it.
    s->GetSlot(1, 0)->buildDistance = -1;
    EXPECT_EQ(b->CountOpenConnectorsValue(), 10 + 300 + 12 + 2);
    // A cell that may not be built costs 700.
    s->GetSlot(0, 1)->buildDistance = -2;
    EXPECT_EQ(b->CountOpenConnectorsValue(), 324 + 700);
}

// A careful character weighs each open connector its importance times the sanction; a weight
// that would make open connectors a gain weighs once.
TEST_F(ShipValueTest, AnOpenConnectorCostsTheCharactersImportanceTimesTheSanction)
{
    Ptr<KQ::Ship> s;
    Ptr<KQ::BuildingRealAI> b = cabinAtTheBorder(s);
    struct Case {
        float importance;
        int32_t value;
    };
    // -5 for the side without a connector under the border, whatever the weight;
    // trunc(1.25 x) + trunc(0.37 x) for the connector facing out, x the sanction times the
    // importance.
    for (Case const c : {Case{1.0f, -5 + 12 + 3}, Case{4.0f, -5 + 50 + 14}, Case{-4.0f, -5 + 12 + 3}}) {
        tuning->openConnectorsImportance = c.importance;
        EXPECT_EQ(b->CountOpenConnectorsValue(), c.value) << "importance " << c.importance;
    }
}

TEST_F(ShipValueTest, CellsAreReachedThroughConnectorsAndBlockedByBarrels)
{
    Ptr<KQ::Ship> s = drawn({
        "...",
        "...",
        "...",
    });
    // Connectors up and right only.
    putWith(*s, 1, 1, "cabin", 0, 1, 1, 0);
    Ptr<KQ::BuildingRealAI> b = realAI(s);
    b->EvaluateShipSlotsAccessibility();
    EXPECT_EQ(distances(*s), (std::vector<int>{2, 1, 2, 3, 0, 1, 4, 3, 2}));
    EXPECT_EQ(s->GetSlot(1, 0)->accessCount, 1);
    // (2,0) is reached from both cells at distance 1.
    EXPECT_EQ(s->GetSlot(2, 0)->accessCount, 2);

    // A cannon facing up blocks the cell in front of it.
    s->GetSlot(1, 1)->RemoveCard();
    putWith(*s, 1, 1, "gun", 0, 1, 1, 0);
    b->EvaluateShipSlotsAccessibility();
    EXPECT_EQ(s->GetSlot(1, 0)->buildDistance, -2);
    EXPECT_EQ(s->GetSlot(2, 1)->buildDistance, 1);
}

TEST_F(ShipValueTest, BuildProbabilitiesFollowTheOptimismAndTheDistance)
{
    Ptr<KQ::Ship> s = drawn({"C..."});
    Ptr<KQ::BuildingRealAI> b = realAI(s);
    int const marks[] = {0, 1, 2, 2};
    for (int i = 0; i < 4; ++i)
        s->GetSlot(i)->buildDistance = marks[i];
    struct Case {
        float base;
        float atOne, atTwo, optimism;
    };
    // The distances sum to 5: q = (0.5^15)^(1/5) = 0.125.
    Case const cases[] = {
        {0.5f, 0.125f * 0.97f, 0.125f * 0.125f * 0.97f * 0.97f, std::pow(0.5f, 15.0f)},
        {1.0f, 0.97f, 0.97f * 0.97f, 1.0f},
        {2.0f, 0.97f, 0.97f * 0.97f, 2.0f},
        {0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.base);
        b->SetSlotsBuildProbability(c.base);
        EXPECT_FLOAT_EQ(s->GetSlot(0)->buildProbability, 0.0f);
        EXPECT_NEAR(s->GetSlot(1)->buildProbability, c.atOne, 1e-6f);
        EXPECT_NEAR(s->GetSlot(2)->buildProbability, c.atTwo, 1e-6f);
        EXPECT_NEAR(b->optimism, c.optimism, 1e-9f);
    }

    // A ship without an empty cell hopes for nothing, and divides by nothing.
    Ptr<KQ::Ship> full = drawn({"C"});
    Ptr<KQ::BuildingRealAI> f = realAI(full);
    full->GetSlot(0)->buildProbability = 0.5f;
    f->timePerTile = 1000.0f;
    f->DetermineShipSlotsBuildProbability();
    EXPECT_FLOAT_EQ(full->GetSlot(0)->buildProbability, 0.0f);
}

TEST_F(ShipValueTest, ATileThatFitsNowhereLeavesAFailedTest)
{
    Ptr<KQ::Ship> s = drawn({"C"});
    Ptr<KQ::BuildingRealAI> b = realAI(s);
    Ptr<KQ::ShipPart> cargo = KQ::ShipPartHelper::CreateShipPart(Manager::Get()->Get("cargo2"), 3, 3, 3, 3, nullptr);
    EXPECT_FALSE(b->TestPart(cargo));
    ASSERT_TRUE(b->currentTest);
    EXPECT_FALSE(b->currentTest->fits);
    EXPECT_EQ(b->currentTest->value, -9999);
    EXPECT_EQ(b->currentTest->part, cargo);
}

}  // namespace

namespace {

TEST_F(ShipValueTest, JoinsCountTheConnectorTowardTheNeighbourAndCoverIsCapped)
{
    // The right-hand tile has a connector to the left; the left one none to the right.
    Ptr<KQ::Ship> s = drawn({".."});
    putWith(*s, 0, 0, "cabin", 1, 1, 0, 1);
    putWith(*s, 1, 0, "cargo2", 1, 0, 0, 0);
    Ptr<KQ::BuildingRealAI> b = realAI(s);
    for (uint32_t i = 0; i < s->slots.size(); ++i)
        s->slots[i]->buildDistance = 0;
    EXPECT_EQ(b->CountConnectionValue(), 100) << "only the side toward the neighbour counts";
    // From the left tile's side: no connector toward its right-hand neighbour.
    Ptr<KQ::Ship> turned = drawn({".."});
    putWith(*turned, 0, 0, "cargo2", 0, 0, 1, 0);
    putWith(*turned, 1, 0, "cabin", 0, 1, 1, 1);
    Ptr<KQ::BuildingRealAI> t = realAI(turned);
    for (uint32_t i = 0; i < turned->slots.size(); ++i)
        turned->slots[i]->buildDistance = 0;
    EXPECT_EQ(t->CountConnectionValue(), -20);

    // Cover beyond 1.35 counts as 1.35 and is stored so.
    tuning->bigMeteorProtectConstant = 1.0f;
    t->GetFlightNeeds().bigMeteorHits[KQ::FlightNeeds::Front] = 1.0f;
    KQ::BuildingAI::Cover cover;
    cover.Resize(2, 1);
    cover.top[0] = 2.0f;
    EXPECT_FLOAT_EQ(t->CalcStrengthValue(0.0f, cover), 1.6f * 1.35f);
    EXPECT_FLOAT_EQ(cover.top[0], 1.35f);
}

TEST_F(ShipValueTest, ATriedPlacementLeavesTheShipAsItWas)
{
    Ptr<KQ::Ship> s = drawn({
        "...",
        ".C.",
        "...",
    });
    Ptr<KQ::BuildingRealAI> b = realAI(s);
    tuning->openConnectorsSanction = 3;
    tuning->cargoConstant = 1.0f;
    b->GetFlightNeeds().expectedGoods[KQ::FlightNeeds::Blue] = 2.0f;
    int32_t const before = b->EvaluateShip();
    std::vector<int> const marks = distances(*s);
    Ptr<KQ::ShipPart> cargo = KQ::ShipPartHelper::CreateShipPart(Manager::Get()->Get("cargo2"), 3, 3, 3, 3, nullptr);
    cargo->setPartRotation(2);
    int32_t const with = b->EvaluateShipWithPart(cargo, s->GetSlot(1, 0), 1);
    EXPECT_NE(with, before) << "the hold counts where it is tried";
    EXPECT_EQ(cargo->rotation, 2);
    EXPECT_FALSE(s->testedSlot);
    EXPECT_FALSE(s->testedPart);
    EXPECT_FALSE(s->GetSlot(1, 0)->GetPart());
    EXPECT_EQ(distances(*s), marks);
    EXPECT_EQ(b->EvaluateShip(), before);

    // Put back from the marks taken once, a try rates and restores the same as with a fresh pass,
    // access counts too, however often it is repeated.
    KQ::BuildingAI::SlotMarks const standing = b->SaveSlotMarks();
    for (int32_t r = 0; r < 4; ++r) {
        int32_t const walked = b->EvaluateShipWithPart(cargo, s->GetSlot(1, 2), r);
        KQ::BuildingAI::SlotMarks const afterWalk = b->SaveSlotMarks();
        EXPECT_EQ(b->EvaluateShipWithPart(cargo, s->GetSlot(1, 2), r, standing), walked) << r;
        EXPECT_EQ(b->SaveSlotMarks(), afterWalk) << r;
        EXPECT_EQ(afterWalk, standing) << r;
    }

    // The test keeps the best cell found and what it adds.
    ASSERT_TRUE(b->TestPart(cargo));
    ASSERT_TRUE(b->currentTest->fits);
    EXPECT_EQ(b->currentTest->slot->buildDistance, 1);
    EXPECT_EQ(b->EvaluateShip(), before);
}

TEST_F(ShipValueTest, AnEmptyCellRatesEveryTypeHopedForAsTheGeneralRatingDoes)
{
    // Cells open to the front and closed, beside the cabin and not, one of them irradiated.
    Ptr<KQ::Ship> s = drawn(kShip);
    Ptr<KQ::BuildingRealAI> b = realAI(s);
    tuning->crewLostConstant = 2.0f;
    b->GetFlightNeeds().expectedEpidemics = 1.5f;
    size_t const types = b->partTypeTraits.size();
    ASSERT_EQ(types, 21u);
    std::vector<size_t> all(types);
    std::vector<float> weights(types);
    for (size_t i = 0; i < types; ++i) {
        all[i] = i;
        // The weights differ, so that a sum in another order shows.
        weights[i] = 0.13f * float(i + 1);
    }
    s->GetSlot(3, 2)->radiated = true;
    struct Sums {
        KQ::ShipValues values;
        KQ::BuildingAI::Cover covers[3];
        float shields[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        KQ::BuildingAI::Rating rating{values, covers[0], covers[1], covers[2], shields};
        explicit Sums(const KQ::Ship& ship)
        {
            for (KQ::BuildingAI::Cover& cover : covers)
                cover.Resize(ship.plan->width, ship.plan->height);
        }
    };
    // Every third type does not fit, each type in turn.
    for (size_t skipped = 0; skipped < 3; ++skipped) {
        for (uint32_t i = 0; i < s->slots.size(); ++i) {
            KQ::ShipSlot* const cell = s->slots[i].Get();
            if (!cell || cell->GetPart())
                continue;
            SCOPED_TRACE(testing::Message() << "cell " << i << ", types skipped from " << skipped);
            std::vector<float> fits(types);
            for (size_t t = 0; t < types; ++t)
                fits[t] = t % 3 == skipped ? 0.0f : 0.5f;
            Sums fast(*s);
            Sums general(*s);
            float const hope = 0.7f;
            int32_t const sum = b->RateEmptyCell(cell, fits.data(), weights.data(), hope, all, fast.rating);
            KQ::BuildingAI::EmptyCell read = b->ReadEmptyCell(cell);
            int32_t expected = 0;
            for (size_t t = 0; t < types; ++t)
                if (fits[t] > 0.0f)
                    expected +=
                        int32_t(b->CalcPartOnEmpty(b->partTypeTraits[t], read, hope * weights[t], general.rating));
            EXPECT_EQ(sum, expected);
            // The same sums to the last bit.
            EXPECT_EQ(std::memcmp(&fast.values, &general.values, sizeof(KQ::ShipValues)), 0);
            EXPECT_EQ(std::memcmp(fast.shields, general.shields, sizeof(fast.shields)), 0);
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(fast.covers[c].top, general.covers[c].top) << c;
                EXPECT_EQ(fast.covers[c].bottom, general.covers[c].bottom) << c;
                EXPECT_EQ(fast.covers[c].left, general.covers[c].left) << c;
                EXPECT_EQ(fast.covers[c].right, general.covers[c].right) << c;
            }
        }
    }
}

TEST_F(ShipValueTest, EachPlayerHopesForItsOwnTileTypes)
{
    Ptr<KQ::Ship> s = drawn({"C."});
    Ptr<KQ::BuildingRealAI> real = realAI(s);
    Ptr<KQ::BuildingPaPAI> turns = new KQ::BuildingPaPAI(player, tuning, 7);
    ASSERT_EQ(real->partTypeNames.size(), 21u);
    EXPECT_EQ(real->partTypeNames.back(), "explosive");
    // No special cargo: the turn-based player's cells are valued over the first 16 only.
    ASSERT_EQ(turns->partTypeNames.size(), 16u);
    EXPECT_EQ(turns->partTypeNames.back(), "cargoSpec2");
    EXPECT_EQ(turns->partTypeTraits.size(), 16u);
    EXPECT_EQ(turns->partTypes.size(), 16u);
}

TEST_F(ShipValueTest, AWantedArtifactIsPlacedOnItsCell)
{
    // One free cell, next to the cabin: the artifact's only candidate.
    Ptr<KQ::Ship> s = drawn({"C."});
    Ptr<KQ::BuildingRealAI> b = realAI(s);
    // The artifact's own open sides aside.
    tuning->openConnectorsSanction = 0;
    b->singleWanted = true;
    b->FindSlotsForArtifacts();
    b->SetArtifactedSlots();
    ASSERT_TRUE(b->singleWanted);
    KQ::ShipSlot* const chosen = s->GetSlot(int(b->singleChoice)).Get();
    ASSERT_TRUE(chosen);
    Ptr<KQ::ShipPart> artifact =
        KQ::ShipPartHelper::CreateShipPart(Manager::Get()->Get("artifactI"), 3, 3, 3, 3, nullptr);
    int32_t const before = b->EvaluateShip();
    EXPECT_GT(b->EvaluateShipWithPart(artifact, chosen, 0), before) << "on its cell the artifact raises the value";
    EXPECT_TRUE(b->singleWanted) << "the trial leaves it wanted";
    ASSERT_TRUE(b->TestPart(artifact));
    EXPECT_EQ(b->currentTest->slot.Get(), chosen);
}

}  // namespace

// ---- An engine in hand before an open space ----

namespace {

// A running session holding the opponent's player, a build scene whose pile still has tiles of
// every common kind, and an open space among the cards the opponent has seen.
class EngineInHandTest : public ShipValueTest {
protected:
    void SetUp() override
    {
        ShipValueTest::SetUp();
        // The bundle's descriptor names keep their letter case.
        s3eFileReadConfig();
        game = new KQ::Game;
        game->missionHandler = new KQ::MissionHandler;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        SetRoundShipClass(*game->missionHandler, 1);
        scene = new TestBuildScene;
        scene->heap = new KQ::Heap;
        for (const char* type : {"engine", "engineDouble", "cabin", "cabin", "cargo2", "cargo3", "gun", "gunDouble",
                                 "battery2", "battery3", "shield", "cargoSpec1"}) {
            Ptr<KQ::ShipPart> tile = tileOf(type);
            scene->heap->PlacePart(tile.Get(), 0.0f, 0.0f);
        }
        Ptr<Kiln::Config> record = Kiln::Config::LoadFromYamlString(Kiln::String("{type: openspace}"));
        openSpace = KQ::AdventureCardHelper::CreateAdventureCard(*record);
        ASSERT_TRUE(openSpace);
        openSpace->LoadFromCfg(*record);
        pile = new KQ::AdventureCardPile(0);
        pile->Add(openSpace.Get(), 0.0f, 0.0f);
    }
    void TearDown() override
    {
        scene = nullptr;
        if (game)
            game->changeGameSession(nullptr, true);
        session = nullptr;
        game = nullptr;
        ShipValueTest::TearDown();
    }
    static Ptr<KQ::ShipPart> tileOf(const char* type)
    {
        Ptr<KQ::ShipPart> tile = KQ::ShipPartHelper::CreateShipPart(Manager::Get()->Get(type), 3, 3, 3, 3, nullptr);
        tile->SetSize(200, 200);
        return tile;
    }
    // The descriptor of the bundle's first real-time opponent; empty without one.
    static Kiln::String realTimeOpponent()
    {
        KQ::AIInfoList list;
        list.LoadAIInfos();
        for (auto const& opponent : list.opponents)
            if (!opponent->turnBased)
                return opponent->path;
        return Kiln::String();
    }
    // The opponent of the descriptor, seated with the ship and the seen open space.
    Ptr<KQ::BuildingRealAI> seated(const Kiln::String& descriptor, Ptr<KQ::Ship> const& s)
    {
        Ptr<KQ::Player> p = new KQ::Player;
        p->SetAI(descriptor);
        p->ship = s;
        // Alone in a session of its own: its pace alone tells the time left.
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        session->AddPlayer(p.Get());
        Ptr<KQ::BuildingRealAI> b = new KQ::BuildingRealAI(p, p->aiSettings, 7);
        b->SetShip(s);
        b->currentScene = scene.Get();
        KQ::FlightNeeds& needs = b->GetFlightNeeds();
        needs.PrepareConstants(3, KQ::ShipPlan::TypeI);
        needs.AddCards(*pile);
        needs.AddRevealedPile(*pile);
        needs.CalcNeeds();
        return b;
    }
    // The best rating of the tile over every cell and turn it may take.
    static int32_t bestPlacement(KQ::BuildingRealAI& b, Ptr<KQ::ShipPart> const& tile, KQ::Ship& s)
    {
        int32_t best = INT32_MIN;
        b.EvaluateShip();
        std::vector<Ptr<KQ::ShipSlot>> cells;
        for (Ptr<KQ::ShipSlot> const& slot : s.slots)
            if (slot && slot->buildDistance == 1)
                cells.push_back(slot);
        for (Ptr<KQ::ShipSlot> const& slot : cells)
            if (b.CanBePlaced(tile.Get(), slot.Get(), 0))
                best = std::max(best, b.EvaluateShipWithPart(tile, slot, 0));
        return best;
    }

    Ptr<KQ::Game> game;
    Ptr<KQ::GameSession> session;
    Ptr<TestBuildScene> scene;
    Ptr<KQ::AdventureCard> openSpace;
    Ptr<KQ::AdventureCardPile> pile;
};

// Ships past their first tiles, none with an engine yet, whose bottom row is open: the engine
// can go where nothing lies behind it, beside the holds (and the cannons).
TEST_F(EngineInHandTest, EveryRealTimeOpponentRatesPlacingItsFirstEngineAboveLeavingItOut)
{
    KQ::AIInfoList list;
    list.LoadAIInfos();
    std::vector<std::vector<std::string>> const ships = {
        {"#...#", ".HCH.", "#...#"},
        {"#.g.#", "gHCHg", "#...#"},
    };
    int rated = 0;
    for (auto const& info : list.opponents) {
        if (info->turnBased)
            continue;
        for (size_t k = 0; k < ships.size(); ++k) {
            SCOPED_TRACE(std::string(info->path.c_str()) + ", ship " + std::to_string(k));
            Ptr<KQ::Ship> s = drawn(ships[k]);
            Ptr<KQ::BuildingRealAI> b = seated(info->path, s);
            ASSERT_GT(b->GetFlightNeeds().openSpaceDemand, 0.0f);
            int32_t const without = b->EvaluateShip();
            EXPECT_GT(bestPlacement(*b, tileOf("engine"), *s), without);
            ++rated;
        }
    }
    EXPECT_EQ(rated, 15 * int(ships.size()));
}

// However choosy the opponent has grown, a ship without an engine takes the first engine that
// fits before an open space; with an engine on board, another one must earn its place.
TEST_F(EngineInHandTest, AnOpponentWithoutAnEngineTakesOneThatFitsWhateverItHopesFor)
{
    KQ::AIInfoList list;
    list.LoadAIInfos();
    struct Case {
        std::vector<std::string> ship;
        bool taken;
    };
    std::vector<Case> const cases = {
        {{"#...#", ".HCH.", "#...#"}, true},
        {{"#.g.#", "gHCHg", "#...#"}, true},
        {{"#...#", ".HCH.", "#.E.#"}, false},
        // An ingot weighs more than the engine pulls: the ship has no engine power either.
        {{"#.I.#", ".HCH.", "#.E.#"}, true},
    };
    int tried = 0;
    for (auto const& info : list.opponents) {
        if (info->turnBased)
            continue;
        for (size_t k = 0; k < cases.size(); ++k) {
            SCOPED_TRACE(std::string(info->path.c_str()) + ", ship " + std::to_string(k));
            Ptr<KQ::Ship> s = drawn(cases[k].ship);
            Ptr<KQ::BuildingRealAI> b = seated(info->path, s);
            b->EvaluateShip();
            EXPECT_EQ(s->GetEnginesMinMax().second > 0, !cases[k].taken);
            Ptr<KQ::ShipPart> const engine = tileOf("engine");
            ASSERT_TRUE(b->TestPart(engine));
            ASSERT_TRUE(b->currentTest);
            // More than any one tile can bring.
            b->expectedImprovement = 1000000;
            EXPECT_EQ(b->Accepts(*b->currentTest), cases[k].taken);
            // A tile that is no engine is held to the hopes as before.
            ASSERT_TRUE(b->TestPart(tileOf("cargo2")));
            EXPECT_FALSE(b->Accepts(*b->currentTest));
            ++tried;
        }
    }
    EXPECT_EQ(tried, 15 * int(cases.size()));
}

// A ship without an engine keeps two cells an engine could take (an engine drawn may fit only
// one of them): a tile that is no engine may take one of them only while two others are left,
// or where fewer were left anyway.
TEST_F(EngineInHandTest, AShipWithoutAnEngineKeepsTwoCellsForOne)
{
    struct Case {
        std::vector<std::string> ship;
        int column, row;
        bool taken;
    };
    std::vector<Case> const cases = {
        // Five engine cells: one of them may go.
        {{"#...#", ".HCH.", "#...#"}, 2, 2, true},
        // Two: neither may go; a cell above the holds may.
        {{"#...#", "gHCH.", "#H.H#"}, 2, 2, false},
        {{"#...#", "gHCH.", "#H.H#"}, 4, 1, false},
        {{"#...#", "gHCH.", "#H.H#"}, 1, 0, true},
        // One: it is kept.
        {{"#...#", "gHCHg", "#H.H#"}, 2, 2, false},
    };
    Kiln::String const opponent = realTimeOpponent();
    ASSERT_FALSE(opponent.isEmpty());
    for (size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE("case " + std::to_string(k));
        Ptr<KQ::Ship> s = drawn(cases[k].ship);
        Ptr<KQ::BuildingRealAI> b = seated(opponent, s);
        ASSERT_TRUE(b->WantsFirstEngine());
        KQ::BuildingRealAI::TestedPart tested(tileOf("cargo2"));
        tested.fits = true;
        tested.slot = s->GetSlot(cases[k].column, cases[k].row);
        ASSERT_TRUE(tested.slot);
        tested.value = 100;
        b->expectedImprovement = 0;
        EXPECT_EQ(b->Accepts(tested), cases[k].taken);
        // With an engine on board every cell is free to take.
        put(*s, 2, 0, "engine", 0);
        EXPECT_TRUE(b->Accepts(tested));
    }
}

// A double engine gives power only from a battery: on a ship without a battery tile it is no
// first engine, held to the hopes like any tile that brings no power.
TEST_F(EngineInHandTest, ADoubleEngineIsAFirstEngineOnlyWithABatteryAboard)
{
    Kiln::String const opponent = realTimeOpponent();
    ASSERT_FALSE(opponent.isEmpty());
    struct Case {
        std::vector<std::string> ship;
        bool taken;
    };
    for (Case const& c : {Case{{"#...#", ".HCH.", "#...#"}, false}, Case{{"#...#", "bHCH.", "#...#"}, true}}) {
        SCOPED_TRACE(c.ship[1]);
        Ptr<KQ::Ship> s = drawn(c.ship);
        Ptr<KQ::BuildingRealAI> b = seated(opponent, s);
        b->EvaluateShip();
        ASSERT_TRUE(b->TestPart(tileOf("engineDouble")));
        b->expectedImprovement = 1000000;
        EXPECT_EQ(b->Accepts(*b->currentTest), c.taken);
    }
}

// An ingot weighs the ship down by its weight: it is taken only where the engines still
// pull the ship with it aboard.
TEST_F(EngineInHandTest, AnIngotThatOutweighsTheEnginesIsNotTaken)
{
    Kiln::String const opponent = realTimeOpponent();
    ASSERT_FALSE(opponent.isEmpty());
    struct Case {
        std::vector<std::string> ship;
        bool taken;
    };
    for (Case const& c : {Case{{"#...#", ".HCH.", "#.E.#"}, false}, Case{{"#...#", ".HCH.", "#EEE#"}, true}}) {
        SCOPED_TRACE(c.ship.back());
        Ptr<KQ::Ship> s = drawn(c.ship);
        Ptr<KQ::BuildingRealAI> b = seated(opponent, s);
        KQ::BuildingRealAI::TestedPart tested(tileOf("ingot"));
        ASSERT_EQ(tested.part->GetEnginePower(), -2.0f);
        tested.fits = true;
        tested.slot = s->GetSlot(2, 0);
        tested.value = 100;
        b->expectedImprovement = 0;
        EXPECT_EQ(b->Accepts(tested), c.taken);
    }
}

// Big meteors from the left among the cards seen: the safe opponent turns a cannon to face
// them, where the basic one points it forward for the fights.
TEST_F(EngineInHandTest, TheSafeOpponentTurnsACannonTowardTheBigMeteorsItHasSeen)
{
    for (const char* meteors : {"LuL", "LLdR"}) {
        Ptr<Kiln::Config> record = Kiln::Config::LoadFromYamlString(
            Kiln::String((std::string("{type: meteoric, meteors: ") + meteors + "}").c_str()));
        Ptr<KQ::AdventureCard> card = KQ::AdventureCardHelper::CreateAdventureCard(*record);
        ASSERT_TRUE(card);
        card->LoadFromCfg(*record);
        pile->Add(card.Get(), 0.0f, 0.0f);
    }
    KQ::AIInfoList list;
    list.LoadAIInfos();
    int tried = 0;
    for (auto const& info : list.opponents) {
        if (info->turnBased || (info->character != KQ::AIInfo::Basic && info->character != KQ::AIInfo::Safe))
            continue;
        SCOPED_TRACE(info->path.c_str());
        Ptr<KQ::Ship> s = drawn({"#...#", ".HCH.", "#.E.#"});
        Ptr<KQ::BuildingRealAI> b = seated(info->path, s);
        b->EvaluateShip();
        ASSERT_TRUE(b->TestPart(tileOf("gun")));
        ASSERT_TRUE(b->currentTest);
        EXPECT_EQ(b->currentTest->rotation == 3, info->character == KQ::AIInfo::Safe)
            << "turned " << b->currentTest->rotation << " in cell " << b->currentTest->slot->index;
        ++tried;
    }
    EXPECT_EQ(tried, 6);
}

TEST_F(EngineInHandTest, AShipWithoutAnEngineTakesNoTileThatSealsItsLastOpenConnector)
{
    // The cabin's one open side leads down a neck to six empty cells an engine could take.
    // A tile with smooth sides in the neck would leave them empty but out of reach.
    Kiln::String const opponent = realTimeOpponent();
    ASSERT_FALSE(opponent.isEmpty());
    Ptr<KQ::Ship> s = drawn({"#C#", "#.#", "...", "..."});
    Ptr<KQ::BuildingRealAI> b = seated(opponent, s);
    ASSERT_TRUE(b->WantsFirstEngine());
    b->expectedImprovement = 0;
    struct Case {
        int connectors;
        bool taken;
    };
    for (Case const c : {Case{0, false}, Case{3, true}}) {
        SCOPED_TRACE("connectors " + std::to_string(c.connectors));
        KQ::BuildingRealAI::TestedPart tested(KQ::ShipPartHelper::CreateShipPart(
            Manager::Get()->Get("cargo2"), c.connectors, c.connectors, c.connectors, c.connectors, nullptr));
        tested.fits = true;
        tested.slot = s->GetSlot(1, 1);
        tested.value = 100;
        EXPECT_EQ(b->Accepts(tested), c.taken);
        EXPECT_EQ(b->KeepsWayToFly(tested), c.taken);
    }
}

// The engine's only cell may cost the ship most of what it could still become (here the cells
// behind the neck); a ship without an engine still takes it there, whatever the rating: without
// one it leaves at the first open space with nothing.
TEST_F(EngineInHandTest, AShipWithoutAnEngineTakesItsOnlyEngineCellHoweverItRates)
{
    KQ::AIInfoList list;
    list.LoadAIInfos();
    int tried = 0;
    for (auto const& info : list.opponents) {
        if (info->turnBased)
            continue;
        SCOPED_TRACE(info->path.c_str());
        Ptr<KQ::Ship> s = drawn({"#C#", "#.#", "...", "..."});
        Ptr<KQ::BuildingRealAI> b = seated(info->path, s);
        ASSERT_TRUE(b->WantsFirstEngine());
        int32_t const before = b->EvaluateShip();
        Ptr<KQ::ShipPart> const engine = tileOf("engine");
        // Far below the ship as it stands: more than any tile is let cost it.
        EXPECT_GT(before - bestPlacement(*b, engine, *s), 1000);
        ASSERT_TRUE(b->TestPart(engine));
        ASSERT_TRUE(b->currentTest);
        EXPECT_EQ(b->currentTest->slot.Get(), s->GetSlot(1, 1));
        b->expectedImprovement = 1000000;
        EXPECT_TRUE(b->Accepts(*b->currentTest));
        ++tried;
    }
    EXPECT_EQ(tried, 15);
}

}  // namespace
