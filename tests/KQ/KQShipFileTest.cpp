// The ship file: a ship of the bundle's plans with tiles of every type written and read
// back, an artifact-switched tile saved as itself, the bytes of the record, and damaged
// files that keep the plan and the tiles read before the damage.
#include "KQShipSketch.h"
#include "TraceCapture.h"

#include "KQGame.h"
#include "KQGameSession.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

using KQ::Ship;

// The bytes of a ship file, written field by field.
struct Bytes {
    std::vector<uint8_t> data;
    // Appends v as four bytes, lowest first: 350 (0x15E) becomes 5E 01 00 00. The value is made
    // unsigned before the shift, so -1 becomes four FF bytes.
    Bytes& i32(int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            data.push_back(uint8_t(uint32_t(v) >> (8 * i)));
        return *this;
    }
    // A text is its byte count and then its bytes, with no terminator: "III" takes 4 + 3 = 7
    // bytes. The count here is the real one, so the cases with a false length write it with i32
    // instead.
    Bytes& str(std::string const& s)
    {
        i32(int32_t(s.size()));
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& u8(uint8_t v)
    {
        data.push_back(v);
        return *this;
    }
    // One tile record: index, type, rotation, connectors left, top, right, bottom, welded.
    Bytes& tile(int32_t index, std::string const& type, int32_t rotation, std::vector<uint8_t> const& c, uint8_t welded)
    {
        // A record takes 17 bytes plus the type's name: 22 for "cabin", 23 for "engine". The sizes
        // of the cut cases below rest on this.
        i32(index).str(type).i32(rotation);
        for (uint8_t v : c)
            u8(v);
        return u8(welded);
    }
};

class ShipFileTest : public ShipSketchFixture {
protected:
    // ship() asks the session for its plan, so the plans are loaded and a session is set before a
    // test's body runs.
    void SetUp() override
    {
        ShipSketchFixture::SetUp();
        game = new KQ::Game;
        game->GetShipPlanHelper().LoadShipPlansInfo();
        game->changeGameSession(new KQ::GameSession, true);
    }
    // Undoes SetUp in reverse: the game is let go while what the base fixture set up still stands.
    void TearDown() override
    {
        game = nullptr;
        ShipSketchFixture::TearDown();
    }
    // A fresh ship with the named plan's empty grid; the tests add tiles with put().
    static Ptr<Ship> ship(const char* planName)
    {
        Ptr<Ship> s = new Ship;
        s->SetSize(1000, 1000);
        s->SetPlan(KQ::GetZUDezeSession()->GetShipPlan(planName));
        return s;
    }
    // Puts a tile into a cell as a read file would leave it, so that describe() can compare the
    // two. c must hold four connectors (left, top, right, bottom) and the index must name a real
    // cell, as neither is checked. Flip turns the tile face up; a tile read from a file comes back
    // that way too.
    static Ptr<KQ::ShipPart> put(Ship& s, int index, const char* type, std::vector<uint8_t> const& c, int rotation)
    {
        Ptr<KQ::ShipPart> part =
            KQ::ShipPartHelper::CreateShipPart(Manager::Get()->Get(type), c[0], c[1], c[2], c[3], nullptr);
        part->SetSize(200, 200);
        s.GetSlot(index)->PutPart(part);
        part->setPartRotation(rotation);
        part->Flip();
        return part;
    }
    // What a tile is, as the file keeps it; "" for an empty cell.
    static std::string describe(Ship const& s, int index)
    {
        // A hole in the plan has no slot, so the slot is asked for first; a hole and an empty cell
        // both give "".
        Ptr<KQ::ShipPart> const part = s.GetSlot(index) ? s.GetSlot(index)->GetPart() : nullptr;
        if (!part)
            return "";
        std::string out = std::string(part->getType(true)->name.c_str()) + " r" + std::to_string(part->rotation);
        // Direction 0 is the top and 2 the bottom, unlike the record's order: an unturned tile
        // stored as 0, 3, 0, 2 is described as "3 0 2 0".
        for (int d = 0; d < 4; ++d)
            out += " " + std::to_string(part->getConnectorInDirPartRotated(d));
        out += part->fixed ? " welded" : "";
        out += part->refundable ? " refundable" : "";
        out += part->IsFaceUp() ? " up" : "";
        return out;
    }
    // One entry for each index of the grid, holes and empty cells included, so a tile that landed
    // in the wrong cell makes two lists differ.
    static std::vector<std::string> describe(Ship const& s)
    {
        std::vector<std::string> out;
        for (unsigned int i = 0; i < s.slots.size(); ++i)
            out.push_back(describe(s, int(i)));
        return out;
    }
    std::vector<uint8_t> fileBytes(const char* relative)
    {
        std::string const text = slurp(relative);
        return std::vector<uint8_t>(text.begin(), text.end());
    }

    Ptr<KQ::Game> game;
};

TEST_F(ShipFileTest, EveryTileTypeReadsBackWithItsTypeRotationConnectorsAndWelding)
{
    std::vector<Kiln::String> names;
    for (auto const& [name, type] : Manager::Get()->GetEntries())
        names.push_back(name);
    // With an empty catalogue the loop below would not run at all and the test would pass without
    // saving a tile.
    ASSERT_GT(names.size(), 36u);
    // As many tiles as a class III ship holds, file after file, until every type was saved.
    size_t next = 0;
    // Counts on across the ships, so the mix of rotations, connectors and welding does not start
    // again with each file.
    int turn = 0;
    while (next < names.size()) {
        Ptr<Ship> const s = ship("III");
        std::vector<int> cells;
        for (unsigned int i = 0; i < s->slots.size(); ++i)
            if (s->GetSlot(int(i)))
                cells.push_back(int(i));
        // Placed from the last cell back: the file still lists them in grid order.
        std::reverse(cells.begin(), cells.end());
        for (int index : cells) {
            if (next == names.size())
                break;
            // Keeps each connector within 0 to 3 while varying them by tile: turn 5 gives k = 1,
            // so left 1, top 2, right 2, bottom 1 and rotation 1.
            uint8_t const k = uint8_t(turn % 4);
            Ptr<KQ::ShipPart> const part =
                put(*s, index, names[next++].c_str(), {k, uint8_t((k + 1) % 4), uint8_t(3 - k), 1}, turn % 4);
            // Welds one tile in three. Rotation repeats every four tiles, so within twelve tiles
            // each rotation occurs both welded and loose.
            if (turn % 3 == 0)
                s->FixPartToSlot(part);
            ++turn;
        }
        ASSERT_TRUE(s->SaveToFile("saved/ship.bin"));
        // Starts without a plan, so the one checked below can come only from the file.
        Ptr<Ship> const back = new Ship;
        back->SetSize(1000, 1000);
        ASSERT_EQ(back->LoadFromFile("saved/ship.bin"), Kiln::SERIALIZATION_OK);
        ASSERT_TRUE(back->plan);
        EXPECT_EQ(back->plan->name, "III");
        EXPECT_EQ(describe(*back), describe(*s));
        EXPECT_FALSE(fileBytes("saved/ship.bin").empty());
    }
}

TEST_F(ShipFileTest, AnArtifactSwitchedTileIsSavedAsItself)
{
    Ptr<Ship> const s = ship("III");
    int const basic = int(s->plan->basic);
    put(*s, basic, "gun", {1, 2, 3, 0}, 1);
    s->GetPart(basic)->SetArtifacted(true);
    // Shows that the switch took effect; without it the test would save a plain gun and prove
    // nothing.
    ASSERT_NE(s->GetPart(basic)->getType(false), s->GetPart(basic)->getType(true));
    ASSERT_TRUE(s->SaveToFile("saved/ship.bin"));
    Ptr<Ship> const back = new Ship;
    ASSERT_EQ(back->LoadFromFile("saved/ship.bin"), Kiln::SERIALIZATION_OK);
    Ptr<KQ::ShipPart> const gun = back->GetPart(basic);
    ASSERT_TRUE(gun);
    // The type with the switch taken into account is the gun again, so the switch did not travel
    // with the file.
    EXPECT_EQ(gun->getType(false), Manager::Get()->GetNamed(Manager::Gun));
    EXPECT_FALSE(gun->artifacted);
    EXPECT_TRUE(gun->blastRule);
}

TEST_F(ShipFileTest, TheRecordHoldsThePlanAndTheTilesInGridOrderWithoutBrokenOnes)
{
    Ptr<Ship> const s = ship("III");
    ASSERT_TRUE(s->SaveToFile("saved/empty.bin"));
    // 4 + 7 + 4 = 15 bytes: a ship without tiles still stores its plan's name and a count of 0.
    EXPECT_EQ(fileBytes("saved/empty.bin"), Bytes().i32(0).str("III").i32(0).data);

    // Cell 41 is filled before cell 17, so the order expected below cannot be the order of
    // placing.
    put(*s, 41, "engine", {0, 3, 0, 2}, 0);
    put(*s, 17, "cabin", {3, 3, 3, 3}, 3);
    s->FixPartToSlot(s->GetPart(17));
    put(*s, 18, "nothing", {1, 1, 1, 1}, 0);
    // Takes the tile of cell 18 out of the file: three tiles lie on the ship, but the count is 2
    // and no record names "nothing".
    s->GetSlot(18)->ghost = true;
    ASSERT_TRUE(s->SaveToFile("saved/ship.bin"));
    EXPECT_EQ(fileBytes("saved/ship.bin"), Bytes()
                                               .i32(0)
                                               .str("III")
                                               .i32(2)
                                               .tile(17, "cabin", 3, {3, 3, 3, 3}, 1)
                                               .tile(41, "engine", 0, {0, 3, 0, 2}, 0)
                                               .data);

    // An empty ship reads back as the plan's empty grid.
    Ptr<Ship> const back = new Ship;
    ASSERT_EQ(back->LoadFromFile("saved/empty.bin"), Kiln::SERIALIZATION_OK);
    EXPECT_EQ(back->plan->name, "III");
    EXPECT_TRUE(KQ::PartsOf(*back).empty());
    EXPECT_TRUE(back->GetSlot(17));

    // The campaign's ship to load is read once.
    Ptr<Ship> const campaign = new Ship;
    // Without an argument the ship reads the file named here and then clears the name.
    campaign->fileToLoad = "saved/ship.bin";
    EXPECT_EQ(campaign->LoadFromFile(), Kiln::SERIALIZATION_OK);
    EXPECT_TRUE(campaign->fileToLoad.isEmpty());
    EXPECT_EQ(KQ::PartsOf(*campaign).size(), 2u);
    // The name is gone by now; a call with nothing to load still reports success.
    EXPECT_EQ(campaign->LoadFromFile(), Kiln::SERIALIZATION_OK);
}

TEST_F(ShipFileTest, ADamagedFileKeepsWhatWasReadBeforeTheDamage)
{
    Bytes const good =
        Bytes().i32(350).str("III").i32(2).tile(17, "cabin", 1, {3, 3, 3, 3}, 1).tile(41, "engine", 0, {0, 3, 0, 2}, 0);
    // Builds a file whose header and first record are sound and whose second record is up to the
    // case, so each such case also shows that the cabin in cell 17 survives.
    auto const withSecond = [](std::function<void(Bytes&)> second) {
        Bytes b = Bytes().i32(350).str("III").i32(2).tile(17, "cabin", 1, {3, 3, 3, 3}, 1);
        second(b);
        return b.data;
    };
    // The record has no byte for refundable or face up, yet a tile that was read has both.
    std::string const cabin = "cabin r1 3 3 3 3 welded refundable up";
    std::string const engine = "engine r0 3 0 2 0 refundable up";
    // The ship holds a class II plan with a cabin before each read. plan: what it holds
    // after the read ("II": the file left it as it was); then the tiles of cells 17 and 41.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        // Tells whether the read returns OK. A skipped record still counts as OK; a length, count
        // or record that cannot be read does not.
        bool ok;
        // "II" also selects the stricter check below, that nothing on the ship changed.
        const char* plan;
        std::string at17, at41;
        // What the trace line says, after the file's name.
        const char* trace;
    };
    // The outcome depends on where the damage lies. Up to the plan's name, the ship stays
    // untouched. From the tile count on, the new plan is already in place, so even a bad count
    // leaves an empty class III grid. A record that cannot be read ends the reading with a
    // failure, while a whole record with bad values is passed over.
    std::vector<Case> cases = {
        {"no file at all", {}, false, "II", "", "", "the plan name cannot be read"},
        {"unknown plan", Bytes().i32(350).str("XVII").i32(0).data, false, "II", "", "", "no ship plan named"},
        {"no plan name", Bytes().i32(350).str("").i32(0).data, false, "II", "", "", "no ship plan named"},
        {"negative plan name length", Bytes().i32(350).i32(-1).data, false, "II", "", "", "plan name"},
        {"huge plan name length", Bytes().i32(350).i32(0x1000001).data, false, "II", "", "", "plan name"},
        {"negative tile count", Bytes().i32(350).str("III").i32(-4).data, false, "III", "", "", "tile count"},
        {"more tiles claimed than stored", Bytes().i32(350).str("III").i32(0x7fffffff).data, false, "III", "", "",
         "tile count"},
        {"cut inside the second record", std::vector<uint8_t>(good.data.begin(), good.data.end() - 3), false, "III",
         cabin, "", "tile record 2 of 2 cannot be read"},
        {"huge type name length", withSecond([](Bytes& b) { b.i32(41).i32(0x7fffffff); }), false, "III", cabin, "",
         "tile record 2 of 2 cannot be read"},
        // A type the catalogue does not know yet is made under its name.
        {"unknown type", withSecond([](Bytes& b) {
             // An unfamiliar name is no damage: the tile is placed, the read succeeds and no line
             // is traced.
             b.tile(41, "warpDrive", 0, {0, 3, 0, 2}, 0);
         }),
         true, "III", cabin, "warpDrive r0 3 0 2 0 refundable up", nullptr},
        // Values the game never writes: the record is skipped, the rest is read.
        {"index beyond the grid", withSecond([](Bytes& b) {
             b.tile(42, "engine", 0, {0, 3, 0, 2}, 0);
         }),
         true, "III", cabin, "", "tile record 2 of 2 (cell 42, type \"engine\") skipped"},
        {"negative index", withSecond([](Bytes& b) {
             b.tile(-1, "engine", 0, {0, 3, 0, 2}, 0);
         }),
         true, "III", cabin, "", "skipped"},
        {"index of a hole in the plan", withSecond([](Bytes& b) {
             // Index 1 lies within the grid but has no slot, so a range check alone would not
             // catch it.
             b.tile(1, "engine", 0, {0, 3, 0, 2}, 0);
         }),
         true, "III", cabin, "", "skipped"},
        {"the same cell twice", withSecond([](Bytes& b) {
             // The first record wins: the cabin stays in cell 17 and the engine is dropped.
             b.tile(17, "engine", 0, {0, 3, 0, 2}, 0);
         }),
         true, "III", cabin, "", "skipped"},
        {"empty type", withSecond([](Bytes& b) {
             // A name of length 0 can be read, so this is a skipped record and not a failed read.
             b.tile(41, "", 0, {0, 3, 0, 2}, 0);
         }),
         true, "III", cabin, "", "skipped"},
        {"rotation 4", withSecond([](Bytes& b) {
             b.tile(41, "engine", 4, {0, 3, 0, 2}, 0);
         }),
         true, "III", cabin, "", "skipped"},
        {"negative rotation", withSecond([](Bytes& b) {
             b.tile(41, "engine", -1, {0, 3, 0, 2}, 0);
         }),
         true, "III", cabin, "", "skipped"},
        {"connector 4", withSecond([](Bytes& b) {
             // Connectors run from 0 to 3; one bad value among the four drops the whole tile.
             b.tile(41, "engine", 0, {0, 4, 0, 2}, 0);
         }),
         true, "III", cabin, "", "skipped"},
        {"welded flag 2", withSecond([](Bytes& b) {
             b.tile(41, "engine", 0, {0, 3, 0, 2}, 2);
         }),
         true, "III", cabin, "", "skipped"},
        {"the sound file", good.data, true, "III", cabin, engine, nullptr},
    };
    // Every cut of the sound file: before the tile count the ship is as it was; after it, the
    // plan's grid with every tile whose record is whole.
    size_t const countEnd = Bytes().i32(350).str("III").i32(2).data.size();
    // The header ends at byte 15, the first record at 15 + 22 = 37 and the file at 60.
    size_t const firstEnd = Bytes().i32(350).str("III").i32(2).tile(17, "cabin", 1, {3, 3, 3, 3}, 1).data.size();
    // Cuts of 1 to 10 bytes leave the ship as it was, 11 to 36 give the new plan without tiles,
    // and 37 to 59 keep the cabin. At 37 the first record is whole, but the count promises two, so
    // the read still fails.
    for (size_t n = 1; n < good.data.size(); ++n)
        cases.push_back({"cut", std::vector<uint8_t>(good.data.begin(), good.data.begin() + std::ptrdiff_t(n)), false,
                         n < countEnd - 4 ? "II" : "III", n >= firstEnd ? cabin : "", "", "cannot be read"});

    for (Case const& c : cases) {
        // The cut cases share one name; the size tells which of them failed.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.bytes.size()));
        plant("saved/damaged.bin", c.bytes);
        Ptr<Ship> const s = ship("II");
        // A tile in the start cell makes a lost or replaced grid visible.
        put(*s, int(s->plan->basic), "cabin", {3, 3, 3, 3}, 0);
        Ptr<KQ::ShipPlan> const planBefore = s->plan;
        std::vector<std::string> const before = describe(*s);
        TraceCapture trace;
        // Only success or failure is compared; which error code a failure gives is left open.
        EXPECT_EQ(s->LoadFromFile("saved/damaged.bin") == Kiln::SERIALIZATION_OK, c.ok);
        // A case without an expected line demands silence: no line about a ship file may appear.
        if (c.trace)
            EXPECT_TRUE(trace.contains(std::string("Ship file saved/damaged.bin: ")) && trace.contains(c.trace))
                << (trace.lines().empty() ? "" : trace.lines().back());
        else
            EXPECT_FALSE(trace.contains("Ship file")) << trace.lines().back();
        // Compared as a string, since == on two char pointers would compare addresses.
        if (std::string(c.plan) == "II") {
            // Compares the plan object itself, so an equal plan set anew would fail here.
            EXPECT_EQ(s->plan, planBefore);
            EXPECT_EQ(describe(*s), before);
            continue;
        }
        ASSERT_TRUE(s->plan);
        EXPECT_EQ(s->plan->name, c.plan);
        EXPECT_EQ(describe(*s, 17), c.at17);
        EXPECT_EQ(describe(*s, 41), c.at41);
        // The count catches tiles outside cells 17 and 41, such as the old ship's cabin left
        // behind: 2 for the sound file, 1 when the second record is skipped.
        EXPECT_EQ(KQ::PartsOf(*s).size(), size_t(!c.at17.empty()) + size_t(!c.at41.empty()));
    }
}

}  // namespace
