// The tile factory and the tile kinds: the kind each type gets, the tile records of the
// bundle's tile sets, the records' keys, and each kind's powers and capacities.
#include "KQGunMeteorBlastRule.h"
#include "KQShip.h"
#include "KQShipPartHelper.h"
#include "KQShipTokenManager.h"

#include "PlatformFixture.h"
#include "TestFiles.h"

#include "Kiln/KilnConfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Manager = KQ::ShipPartTypeManager;

// The kind class of a tile, by name.
std::string kindOf(KQ::ShipPart* p)
{
    // The first cast that succeeds names the tile, so a kind that derives from another has to be
    // asked before its base, or it would be reported under the base's name.
    if (dynamic_cast<KQ::ShipPartBattery*>(p))
        return "battery";
    if (dynamic_cast<KQ::ShipPartSolar*>(p))
        return "solar";
    if (dynamic_cast<KQ::ShipPartCabin*>(p))
        return "cabin";
    if (dynamic_cast<KQ::ShipPartCargo*>(p))
        return "cargo";
    if (dynamic_cast<KQ::ShipPartGunEngine*>(p))
        return "gun+engine";
    if (dynamic_cast<KQ::ShipPartCatapult*>(p))
        return "catapult";
    if (dynamic_cast<KQ::ShipPartCannon*>(p))
        return "cannon";
    if (dynamic_cast<KQ::ShipPartEngine*>(p))
        return "engine";
    if (dynamic_cast<KQ::ShipPartIngot*>(p))
        return "ingot";
    if (dynamic_cast<KQ::ShipPartRadioactive*>(p))
        return "radioactive";
    if (dynamic_cast<KQ::ShipPartArtifact*>(p))
        return "artifact";
    if (dynamic_cast<KQ::ShipPartBoardgame*>(p))
        return "boardgame";
    // A cast of null gives null, so a null tile falls through every test above and reads "none",
    // while a tile that matches no special class reads "plain".
    return p ? "plain" : "none";
}

// Parses a record written in the test. The function returns a value, so it cannot use ASSERT: a
// text that fails to parse is reported by EXPECT and null is still returned. The callers
// dereference the result at once, so the texts given must be valid YAML.
Ptr<Kiln::Config> yaml(const char* text)
{
    Ptr<Kiln::Config> record = Kiln::Config::LoadFromYamlString(text, int(std::strlen(text)));
    EXPECT_TRUE(record) << text;
    return record;
}

// Runs on the bundle's real catalogue, so the type names, powers and capacities expected below
// depend on parts/types.yaml and change with it.
class ShipPartHelperTest : public PlatformFixture {
protected:
    // The order matters: the platform comes up first because the catalogue is read through it, and
    // the instance has to exist before Get() is used. A catalogue that is not complete stops the
    // test here rather than in some later lookup.
    void SetUp() override
    {
        bringUp(Options{false, true});
        Manager::CreateInstance();
        Manager::Get()->LoadAllFromFile("parts/types.yaml");
        ASSERT_TRUE(Manager::Get()->IsComplete());
    }
    // Undone in reverse: the catalogue goes while the platform it was loaded through still stands.
    void TearDown() override
    {
        Manager::DestroyInstance();
        PlatformFixture::TearDown();
    }
    // Builds a tile with connector 1 on each side and then turns it by quarter turns. The type is
    // looked up by name, and a name the catalogue lacks still gives a type of that name, which the
    // last row of the kinds test relies on.
    static Ptr<KQ::ShipPart> make(const char* type, int rotation = 0)
    {
        Ptr<KQ::ShipPart> part = KQ::ShipPartHelper::CreateShipPart(Manager::Get()->Get(type), 1, 1, 1, 1, nullptr);
        part->setPartRotation(rotation);
        return part;
    }
};

TEST_F(ShipPartHelperTest, EveryTypeGetsItsKind)
{
    struct Row {
        const char* type;
        const char* kind;
    };
    // Names alone do not tell the kind: cargo2+battery2 is a cargo tile and not a battery, the
    // basic cabins share the cabin class, and alienGun is plain although its name speaks of a gun.
    Row const rows[] = {
        {"battery2", "battery"},
        {"battery3", "battery"},
        {"solar", "solar"},
        {"cabin", "cabin"},
        {"basic3", "cabin"},
        {"cabinVIP", "cabin"},
        {"cargo3", "cargo"},
        {"cargo2+battery2", "cargo"},
        {"cargoSpec1+battery2", "cargo"},
        {"gun+engine", "gun+engine"},
        {"catapult", "catapult"},
        {"gun", "cannon"},
        {"gunDouble", "cannon"},
        {"gunBidirect", "cannon"},
        {"engine", "engine"},
        {"engineDouble", "engine"},
        {"ingot", "ingot"},
        {"radioactive", "radioactive"},
        {"artifactI", "artifact"},
        {"artifactX", "artifact"},
        {"boardgame", "boardgame"},
        {"shield", "plain"},
        {"nothing", "plain"},
        {"alienGun", "plain"},
        {"booze", "plain"},
        {"explosive", "plain"},
        {"plating-L", "plain"},
        {"a type nobody made", "plain"},
    };
    for (Row const& row : rows) {
        Ptr<KQ::ShipPart> const part = make(row.type);
        EXPECT_EQ(kindOf(part.Get()), row.kind) << row.type;
        EXPECT_EQ(part->type->name, row.type);
    }
    // The gun kinds carry their meteor rule.
    EXPECT_TRUE(dynamic_cast<KQ::BiDirectGunMeteorBlastRule*>(make("gunBidirect")->blastRule.get()));
    // The temporary tile lives to the end of the full expression, so the raw rule pointer is still
    // good while it is cast.
    EXPECT_TRUE(dynamic_cast<KQ::StandardGunMeteorBlastRule*>(make("gun")->blastRule.get()));
    EXPECT_TRUE(dynamic_cast<KQ::CatapultGunMeteorBlastRule*>(make("catapult")->blastRule.get()));
    // An engine holds no rule at all, so code that reads blastRule has to expect null on tiles
    // that are not guns.
    EXPECT_FALSE(make("engine")->blastRule);
}

TEST_F(ShipPartHelperTest, EveryTileRecordOfTheBundlesTileSetsBuildsATileOfACatalogueType)
{
    for (const char* file : {"levels/tiles.yaml", "levels/tilesII.yaml", "levels/tilesIII.yaml"}) {
        SCOPED_TRACE(file);
        // The test platform folds file names to lower case where the program keeps them, so
        // the sets are read from the bundle folder, the working folder of the platform.
        std::string const text = readWholeFile(std::filesystem::current_path() / file);
        Ptr<Kiln::Config> const set = Kiln::Config::LoadFromYamlString(text.c_str(), int(text.size()));
        ASSERT_TRUE(set);
        EXPECT_EQ((*set)["TileSize"].AsInt(), 200);
        ASSERT_TRUE((*set)["Tiles"].IsSeq());
        // Has to be read before the first tile is built, because it is the mark against which
        // entries added by the loop are noticed.
        int const types = Manager::Get()->Count();
        int tiles = 0;
        for (Ptr<Kiln::Config> const& record : (*set)["Tiles"].AsSeq()) {
            ASSERT_TRUE(record);
            // Goes through the same overload that takes a whole record, so type, connectors and
            // presets are all read as in the game's data. The ASSERTs in this loop leave the whole
            // test, so one null record also ends the check of the sets that follow.
            Ptr<KQ::ShipPart> const part = KQ::ShipPartHelper::CreateShipPart(*record);
            ASSERT_TRUE(part);
            EXPECT_NE(kindOf(part.Get()), "none");
            ++tiles;
            // A tile with no connector could never join a ship.
            EXPECT_TRUE(part->connectors[0] || part->connectors[1] || part->connectors[2] || part->connectors[3])
                << part->type->name.c_str();
        }
        // Guards against a loop that passes because it ran over an empty or cut-off list.
        EXPECT_GT(tiles, 30);
        // No record named a type the catalogue lacks (which would have made one).
        EXPECT_EQ(Manager::Get()->Count(), types);
    }
}

TEST_F(ShipPartHelperTest, ARecordGivesConnectorsFacingSpecialBackAndPresets)
{
    Ptr<KQ::ShipPart> const battery =
        KQ::ShipPartHelper::CreateShipPart(*yaml("{type: battery3, connectors: [1, 2, 3, 0]}"));
    EXPECT_EQ(kindOf(battery.Get()), "battery");
    // The array is copied into a vector so that all four values are compared, and printed, in one
    // go.
    EXPECT_EQ(std::vector<int>(battery->connectors, battery->connectors + 4), (std::vector<int>{1, 2, 3, 0}));
    EXPECT_FALSE(battery->faceUp);
    EXPECT_FALSE(battery->special);

    Ptr<KQ::ShipPart> const hold = KQ::ShipPartHelper::CreateShipPart(
        *yaml("{type: cargo3, connectors: [257, -1], state: up, special: true, cargoTokens: [blue, Red, purple]}"));
    // Connectors are kept in one byte: 257 becomes 257 - 256 = 1 and -1 becomes 255. The list has
    // only two entries, so the other two sides stay 0.
    EXPECT_EQ(std::vector<int>(hold->connectors, hold->connectors + 4), (std::vector<int>{1, 255, 0, 0}));
    EXPECT_TRUE(hold->faceUp);
    // The facing is kept both in faceUp and in the card itself, and a record has to set the two
    // alike.
    EXPECT_EQ(hold->GetFacing(), TEV::Card::FaceUp);
    EXPECT_TRUE(hold->special);
    // Blue reads as 1 and Red as 4. Purple is no known colour and is left out without a gap, so
    // three names give two presets.
    EXPECT_EQ(hold->buildTokens, (std::vector<int32_t>{1, 4}));

    // The type key may be missing: a plain tile is built and its type is still an object, so its
    // name can be read without a null check.
    Ptr<KQ::ShipPart> const bare = KQ::ShipPartHelper::CreateShipPart(*yaml("{state: down}"));
    EXPECT_EQ(kindOf(bare.Get()), "plain");
    EXPECT_EQ(bare->type->name, "");

    Ptr<KQ::ShipPart> const heavy = KQ::ShipPartHelper::CreateShipPart(*yaml("{type: ingot, weight: 4}"));
    // A borrowed pointer into the tile that heavy owns; it is good only as long as heavy is.
    auto const* ingot = dynamic_cast<KQ::ShipPartIngot*>(heavy.Get());
    ASSERT_TRUE(ingot);
    EXPECT_EQ(ingot->weight, 4);
    Ptr<KQ::ShipPart> const board = KQ::ShipPartHelper::CreateShipPart(*yaml("{type: boardgame, image: chess.png}"));
    EXPECT_EQ(static_cast<KQ::ShipPartBoardgame*>(board.Get())->imageName, "chess.png");
    // A copy keeps the kind, the connectors, the turn and the board picture.
    board->setPartRotation(3);
    Ptr<KQ::ShipPart> const copy = board->CreatePartFromPart();
    EXPECT_EQ(kindOf(copy.Get()), "boardgame");
    // The original was turned to 3 before the copy was made. A fresh tile stands at 0, so 3 can
    // only have come from the original.
    EXPECT_EQ(copy->rotation, 3);
    EXPECT_EQ(static_cast<KQ::ShipPartBoardgame*>(copy.Get())->imageName, "chess.png");

    struct Name {
        const char* name;
        const char* kind;
        int weight;
    };
    // A digit after "ingot" is the weight and not part of the type's name: ingot5 is an ingot of
    // 5. Without a digit, or with 0, the weight is 2. The 0 given for gunDouble is never compared,
    // since that tile is no ingot.
    for (Name n : {Name{"ingot5", "ingot", 5}, Name{"ingot", "ingot", 2}, Name{"ingot0", "ingot", 2},
                   Name{"gunDouble", "cannon", 0}}) {
        Ptr<KQ::ShipPart> const part = KQ::ShipPartHelper::CreateShipPartByName(n.name, 1, 1, 1, 1);
        EXPECT_EQ(kindOf(part.Get()), n.kind) << n.name;
        EXPECT_FLOAT_EQ(part->GetWidth(), 250.0f);
        if (auto* bar = dynamic_cast<KQ::ShipPartIngot*>(part.Get())) {
            EXPECT_EQ(bar->weight, n.weight) << n.name;
            // An ingot slows the ship by its weight, so ingot5 has an engine power of -5.
            EXPECT_FLOAT_EQ(bar->GetEnginePower(), -float(n.weight));
        }
    }
}

TEST_F(ShipPartHelperTest, PresetCargoShowsInTheOrdinaryHoldsWhileBuilding)
{
    struct Row {
        const char* type;
        std::vector<int32_t> presets;
        std::vector<int> shown;  // the colours in the preset slots made
    };
    // Presets are matched to slots by position, and a slot that cannot show one still uses it up.
    // With {4, 1} on cargoSpec1+cargo2 the 4 meets the special hold and is dropped, and the 1 goes
    // to the first ordinary hold, so {1} is shown.
    Row const rows[] = {
        // Slots: cargo, cargo, battery, battery: the third preset meets a battery place.
        {"cargo2+battery2", {1, 4, 2}, {1, 4}},
        // Slots: special, cargo, cargo: the special hold shows nothing.
        {"cargoSpec1+cargo2", {4, 1}, {1}},
        {"cargo3", {}, {}},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.type);
        Ptr<KQ::ShipPart> const part = make(row.type);
        part->SetSize(200, 200);
        // The presets have to be in place before CreateBuildTokens, which makes its slots from
        // them.
        part->buildTokens = row.presets;
        part->CreateBuildTokens();
        std::vector<int> shown;
        for (Ptr<KQ::TokenSlot> const& slot : part->buildTokenSlots) {
            ASSERT_TRUE(slot->token);
            EXPECT_TRUE(part->HasChild(slot.Get()));
            // The slots are children of the tile from the start, yet their tokens begin hidden.
            EXPECT_FALSE(slot->token->IsVisible());
            shown.push_back(static_cast<KQ::TokenCargo*>(slot->token.Get())->cargoType);
        }
        EXPECT_EQ(shown, row.shown);
        // The ship's real slots take their place.
        Ptr<KQ::TokenSlot> const first = part->buildTokenSlots.empty() ? nullptr : part->buildTokenSlots.front();
        part->RemoveBuildSlots();
        EXPECT_TRUE(part->buildTokenSlots.empty());
        // The counted pointer taken above keeps the slot alive after the tile has let go of it, so
        // it can be seen that the slot lost both its parent and its token. It is null in the row
        // without presets.
        if (first) {
            EXPECT_FALSE(part->HasChild(first.Get()));
            EXPECT_EQ(first->token, nullptr);
        }
    }
}

TEST_F(ShipPartHelperTest, PowersAndCapacitiesFollowTypeTurnAndArtifact)
{
    struct Row {
        const char* type;
        int rotation;
        float gun, engine;
    };
    // A turned gun counts half: gunDouble falls from 2 to 1. gunBidirect has two good turns, 0 and
    // 3, with 1.5 each, and gives 1 at the others. Turning leaves engine power alone, as
    // gun+engine shows. The ingot has the default weight 2, hence -2.
    Row const rows[] = {
        {"gun", 0, 1.0f, 0.0f},         {"gun", 1, 0.5f, 0.0f},         {"gunDouble", 0, 2.0f, 0.0f},
        {"gunDouble", 2, 1.0f, 0.0f},   {"gunBidirect", 0, 1.5f, 0.0f}, {"gunBidirect", 3, 1.5f, 0.0f},
        {"gunBidirect", 1, 1.0f, 0.0f}, {"gunBidirect", 2, 1.0f, 0.0f}, {"gun+engine", 0, 1.0f, 1.0f},
        {"gun+engine", 1, 0.5f, 1.0f},  {"engine", 0, 0.0f, 1.0f},      {"engineDouble", 0, 0.0f, 2.0f},
        {"catapult", 0, 1.0f, 0.0f},    {"ingot", 0, 0.0f, -2.0f},      {"shield", 0, 0.0f, 0.0f},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::string(row.type) + " turned " + std::to_string(row.rotation));
        Ptr<KQ::ShipPart> const part = make(row.type, row.rotation);
        EXPECT_FLOAT_EQ(part->GetGunPower(), row.gun);
        EXPECT_FLOAT_EQ(part->GetEnginePower(), row.engine);
        // Switched off by an artifact only the ingot still weighs.
        part->artifacted = true;
        // The same tile is asked again after the flag is set, so the powers have to be worked out
        // on each call and not stored when the tile is made.
        EXPECT_FLOAT_EQ(part->GetGunPower(), 0.0f);
        EXPECT_FLOAT_EQ(part->GetEnginePower(), std::string(row.type) == "ingot" ? row.engine : 0.0f);
    }

    struct Capacity {
        const char* type;
        int batteries, cargo, special;
    };
    // A combined type gives each capacity separately: cargoSpec1+cargo2 has two ordinary holds and
    // one special hold, not three of one sort.
    Capacity const capacities[] = {
        {"cargo2", 0, 2, 0},
        {"cargo3", 0, 3, 0},
        {"cargoSpec1", 0, 0, 1},
        {"cargoSpec2", 0, 0, 2},
        {"cargoSpec1+cargo2", 0, 2, 1},
        {"cargo2+battery2", 2, 2, 0},
        {"cargoSpec1+battery2", 2, 0, 1},
    };
    for (Capacity const& c : capacities) {
        SCOPED_TRACE(c.type);
        Ptr<KQ::ShipPart> const part = make(c.type);
        auto* hold = dynamic_cast<KQ::ShipPartCargo*>(part.Get());
        ASSERT_TRUE(hold);
        EXPECT_EQ(hold->GetMaxBatteries(), c.batteries);
        EXPECT_EQ(hold->GetMaxCargo(), c.cargo);
        EXPECT_EQ(hold->GetMaxCargoSpec(), c.special);
        hold->artifacted = true;
        // Adding the three lets one check cover them all, which holds as long as no capacity is
        // negative.
        EXPECT_EQ(hold->GetMaxCargo() + hold->GetMaxCargoSpec() + hold->GetMaxBatteries(), 0);
    }
    Ptr<KQ::ShipPart> const battery = make("battery3");
    auto* store = dynamic_cast<KQ::ShipPartBattery*>(battery.Get());
    ASSERT_TRUE(store);
    store->artifacted = true;
    // Unlike the batteries of a cargo tile, which drop to 0 above, those of a pure battery tile
    // still count when it is switched off.
    EXPECT_EQ(store->GetMaxBatteries(), 3);
}

}  // namespace
