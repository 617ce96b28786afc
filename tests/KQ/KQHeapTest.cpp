// The face-down pile and the build scene's tile loading: the tiles in play of each file, the
// shuffle and scatter and what they leave of the game's generator, trimming old missions'
// piles, the basic tiles of both versions, the counts by type, and drops at the edges.
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeapReal.h"
#include "KQHeapTurn.h"
#include "KQHourglassPhases.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"
#include "KQRunningMission.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"

#include "PlatformFixture.h"
#include "TraceCapture.h"

#include "TEV/TEVBMLabel.h"

#include "Kiln/KilnConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Manager = KQ::ShipPartTypeManager;

// n tile records of ordinary types, each with its own connectors so that they differ.
std::string tileFile(int n)
{
    // The four types and the first connector both follow i % 4, the next two connectors are the
    // second and third base-4 digits of i. Record 21 is a gun with [1, 1, 1, 1]. The text repeats
    // after 64 records, so a 30-record file has no two alike while a 148-record file does.
    static const char* const kTypes[] = {"cabin", "gun", "engine", "battery"};
    std::string text;
    for (int i = 0; i < n; ++i)
        text += "- {type: \"" + std::string(kTypes[i % 4]) + "\", connectors: [" + std::to_string(i % 4) + ", " +
                std::to_string((i / 4) % 4) + ", " + std::to_string((i / 16) % 4) + ", 1]}\n";
    return text;
}

// Gives each test a game with a session and a mission handler, but with nobody seated and no scene
// shown: a test calls seat and showScene itself, or puts up its own scene. The type table has to
// exist before tiles are made, since tiles are built from the types looked up in it.
class HeapTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        Manager::CreateInstance();
        Manager::Get()->SetConstants();
        for (const char* basic : {"basic1", "basic2", "basic3", "basic4", "basic5"})
            Manager::Get()->Get(basic)->basicRule = true;
        game = new KQ::Game;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        game->missionHandler = new KQ::MissionHandler;
        // A version past 148, so the newer rules hold by default; tests of the older rules set
        // their own version before they load or trim.
        game->missionHandler->description.version = 350;
        SetRoundShipClass(*game->missionHandler, 1);
        plant("parts/thirty.yaml", tileFile(30));
        // A file that exists but holds only a comment, so it has no records. It stands beside the
        // absent file in the cases below and serves as a basic tile file that adds nothing.
        plant("parts/empty.yaml", "# no tiles yet\n");
    }
    void TearDown() override
    {
        scene = nullptr;
        // googletest runs TearDown even when SetUp stopped on a fatal failure, so the game may
        // still be null here. The scene and the session are detached from the game before the last
        // references go, and the platform is taken down after them.
        if (game) {
            game->SetMainScene(nullptr);
            game->changeGameSession(nullptr, true);
        }
        session = nullptr;
        game = nullptr;
        PlatformFixture::TearDown();
    }
    // A failed ASSERT in a helper leaves only the helper; the test is marked as failed, but its
    // body goes on.
    void seat(int count) { ASSERT_TRUE(SeatPlayers(*session, count)); }
    // A real-time scene shown, its pile of the given area.
    void showScene(float width, float height)
    {
        // Assigning a new scene drops the reference to the one before, so a test that calls this
        // in a loop starts each pass with an empty pile.
        scene = new KQ::ShipBuildSceneReal;
        game->SetMainScene(scene.Get());
        scene->heap->SetSize(width, height);
        scene->heap->SetTileSize(120);
    }

    Ptr<KQ::Game> game;
    Ptr<KQ::GameSession> session;
    Ptr<KQ::ShipBuildSceneReal> scene;
};

TEST_F(HeapTest, EachFileGivesItsShareOfTheTilesInPlay)
{
    // The records due are fraction times count: 0.5 of 40 is 20, fewer than the file's 30, so
    // there is no whole copy. 1.0 of 70 is two copies of 30 and 10 more. 1.0 of 30 is exactly one
    // copy with nothing over. An empty or absent file gives no records, whatever the count.
    struct Case {
        const char* file;
        double fraction;
        int count;
        size_t records;
        int wholeCopies;
    } const cases[] = {
        {"parts/thirty.yaml", 0.5, 40, 20, 0}, {"parts/thirty.yaml", 1.0, 70, 70, 2},
        {"parts/thirty.yaml", 1.0, 30, 30, 1}, {"parts/thirty.yaml", 0.5, 0, 0, 0},
        {"parts/empty.yaml", 1.0, 40, 0, 0},   {"parts/absent.yaml", 1.0, 40, 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " x " + std::to_string(c.fraction) + " of " + std::to_string(c.count));
        std::vector<Ptr<Kiln::Config>> out;
        KQ::ShipBuildSceneBase::GetRandomPartsConfigs(KQ::PartsInfo(c.file, c.fraction), c.count, out);
        // Fatal on a mismatch, because the index arithmetic below relies on this size.
        ASSERT_EQ(out.size(), c.records);
        // The whole copies come first, in file order; the rest are distinct records.
        for (int copy = 0; copy < c.wholeCopies; ++copy)
            for (size_t i = 1; i < 30; ++i)
                EXPECT_NE(out[size_t(copy) * 30 + i].Get(), out[size_t(copy) * 30 + i - 1].Get());
        // Records are told apart by address, not by content, so a record dealt twice shrinks the
        // set. For the 70-tile case the walk starts at index 60 and the set must end with 10
        // entries.
        std::set<Kiln::Config*> rest;
        for (size_t i = size_t(c.wholeCopies) * 30; i < out.size(); ++i)
            rest.insert(out[i].Get());
        EXPECT_EQ(rest.size(), out.size() - size_t(c.wholeCopies) * 30) << "each record at most once in the rest";
    }
}

TEST_F(HeapTest, TheScatterLeavesTheGameGeneratorAsTheSameSeedLeftIt)
{
    seat(4);
    KQ::MissionRound round;
    round.partsInfos = {KQ::PartsInfo("parts/thirty.yaml", 1.0)};
    round.basicPartsFile = "empty.yaml";
    uint32_t states[2] = {0, 0};
    std::vector<std::string> orders[2];
    // One tile wide (no room to scatter across) and a wide pile.
    float const widths[2] = {120.0f, 1000.0f};
    for (int i = 0; i < 2; ++i) {
        showScene(widths[i], 800.0f);
        // Seeded before the round is set, so that the deal, the shuffle and the scatter of both
        // runs start from the same state.
        game->GetRandom() = Kiln::Random(1234);
        scene->SetRoundParams(round);
        scene->heap->SetTileSize(120);
        scene->heap->ReplaceParts();
        // Read after the scatter. If the scatter drew from this generator as often as the room
        // allows, the narrow and the wide pile would leave different states.
        states[i] = game->GetRandom().state;
        // Each run makes its own tiles, so addresses cannot be compared between the runs. The
        // order is written down as type name, left connector and top connector instead.
        for (Ptr<KQ::ShipPart> const& part : scene->heap->GetParts())
            orders[i].push_back(std::string(part->getType(false)->name.c_str()) +
                                std::to_string(part->getConnectorLeftRotated(0)) +
                                std::to_string(part->getConnectorTopRotated(0)));
    }
    EXPECT_EQ(states[0], states[1]);
    EXPECT_EQ(orders[0], orders[1]) << "which tile lies where in the pile order is the game's";
    // Two empty piles would agree as well, so the comparison above needs at least one tile to mean
    // something.
    EXPECT_FALSE(orders[0].empty());
}

TEST_F(HeapTest, OldMissionsTrimThePileAndStopWhenOnlyBasicTilesAreLeft)
{
    // For four players v is 48, so 100 tiles stay; for two it is 48 + 24 = 72, so 76 stay. A kept
    // of 0 is no expected size but a mark that the mission's own parts count is to be used.
    struct Case {
        int32_t version;
        int players;
        size_t kept;
    } const cases[] = {
        // Round 1 of real-time building keeps 148 - v, v = 48 + 12 (4 - players).
        {120, 4, 100},
        {120, 2, 76},
        // Later missions keep the tiles in play.
        {147, 4, 0},
    };
    plant("parts/big.yaml", tileFile(148));
    for (Case const& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + ", players " + std::to_string(c.players));
        // The number of players differs between the cases, so each one gets a new session, and the
        // players seated for the case before do not carry over. The old session is detached before
        // its reference is replaced.
        game->changeGameSession(nullptr, true);
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        seat(c.players);
        game->missionHandler->description.version = c.version;
        showScene(1000.0f, 800.0f);
        // Loading alone does not trim: the 148 records are on the pile first, and RemoveParts is
        // what brings the number down.
        scene->LoadShipParts("parts/big.yaml");
        ASSERT_EQ(scene->heap->GetParts().size(), 148u);
        scene->RemoveParts();
        size_t const expected = c.kept ? c.kept : size_t(game->missionHandler->GetPartsCount());
        EXPECT_EQ(scene->heap->GetParts().size(), expected);
    }

    // Only basic tiles on the pile: nothing may go, and the trimming ends.
    game->missionHandler->description.version = 120;
    showScene(1000.0f, 800.0f);
    for (int i = 0; i < 3; ++i)
        scene->heap->Add(Ptr<TEV::Component>(new KQ::ShipPart(Manager::Get()->Get("basic1"), 3, 3, 3, 3)), 0, 0);
    scene->RemoveParts();
    EXPECT_EQ(scene->heap->GetParts().size(), 3u);
}

// Connectors a tile cannot have are told with the file and the record, and the rest of the
// file still deals.
TEST_F(HeapTest, BadConnectorsInATileFileAreToldByFileAndRecord)
{
    seat(2);
    // The told cases cover a list too short, one too long, a value above 3, one below 0, a word, a
    // single number in place of the list, and a fraction. The first case is the good one, which
    // must stay silent.
    struct Case {
        const char* connectors;
        bool told;
    } const cases[] = {
        {"[1, 2, 3, 0]", false},
        {"[1, 2, 3]", true},
        {"[1, 2, 3, 0, 1]", true},
        {"[1, 2, 4, 0]", true},
        {"[1, -1, 3, 0]", true},
        {"[1, x, 3, 0]", true},
        {"7", true},
        {"[1, 2.5, 3, 0]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.connectors);
        // Records are counted from 0: tileFile(3) fills 0 to 2, so the odd record is number 3.
        plant("parts/odd.yaml", tileFile(3) + "- {type: \"cabin\", connectors: " + c.connectors + "}\n");
        showScene(1000.0f, 800.0f);
        // Made after the scene is shown, just before the load, so the trace searched is that of
        // the loading.
        TraceCapture trace;
        scene->LoadShipParts("parts/odd.yaml");
        // Four in the bad cases too: a record with bad connectors still puts a tile on the pile
        // and does not end the load.
        EXPECT_EQ(scene->heap->GetParts().size(), 4u);
        EXPECT_EQ(trace.contains("Tile file \"parts/odd.yaml\", record 3: the connectors are not four numbers from 0 "
                                 "to 3"),
                  c.told);
        // The last good record is the direct neighbour, so this catches a count that is off by
        // one.
        EXPECT_FALSE(trace.contains("record 2: the connectors"));
    }
}

TEST_F(HeapTest, BasicTilesComeFromTheirOwnFileFromVersion148AndFromTheTileFilesBefore)
{
    seat(2);
    // The cabin is there on purpose: it is not a basic type, so it must not end up among the
    // scene's basic tiles.
    plant("parts/basics.yaml",
          "- {type: \"basic1\", connectors: [3, 3, 3, 3]}\n"
          "- {type: \"basic3\", connectors: [3, 3, 3, 3]}\n"
          "- {type: \"cabin\", connectors: [1, 1, 1, 1]}\n");
    plant("parts/mixed.yaml", tileFile(10) + "- {type: \"basic2\", connectors: [3, 3, 3, 3]}\n");

    KQ::MissionRound round;
    round.partsInfos = {KQ::PartsInfo("parts/mixed.yaml", 1.0)};
    // Given without the folder, unlike the tile files: the scene finds it as the planted
    // parts/basics.yaml.
    round.basicPartsFile = "basics.yaml";
    // The first version with the newer rule; 147 further down is the last with the older one, so
    // the two halves meet at the boundary.
    game->missionHandler->description.version = 148;
    showScene(1000.0f, 800.0f);
    scene->SetRoundParams(round);
    // The basic1 and basic3 of the basic file, keyed by the number in their names. The cabin is
    // left out, and so is the basic2 of the tile file.
    EXPECT_EQ(scene->basicParts.size(), 2u);
    // Fatal if missing, because the next line reads through the entry.
    ASSERT_TRUE(scene->basicParts.count(1));
    EXPECT_TRUE(scene->basicParts[1]->faceUp);
    EXPECT_TRUE(scene->basicParts.count(3));
    for (Ptr<KQ::ShipPart> const& part : scene->heap->GetParts())
        EXPECT_TRUE(part->getType(false)->isDiscardable()) << "basic tiles stay off the pile";

    game->missionHandler->description.version = 147;
    showScene(1000.0f, 800.0f);
    scene->SetRoundParams(round);
    // Now the basic file is not used: the one basic tile is the basic2 that stood among the
    // records of mixed.yaml.
    EXPECT_EQ(scene->basicParts.size(), 1u);
    EXPECT_TRUE(scene->basicParts.count(2));
    // Of the file's 11 records, 10 are ordinary and go on the pile; the basic one goes to the
    // scene's basic tiles instead.
    EXPECT_EQ(scene->heap->GetParts().size(), 10u) << "a whole file goes in before the trimming";
}

TEST_F(HeapTest, CountsFollowThePileByTypeAndIgnoreTypesTheTableDoesNotKnow)
{
    // A pile can be used without a scene around it: nothing here is shown or added to a root.
    Ptr<KQ::HeapReal> heap = new KQ::HeapReal(0, 0, 0, 0);
    KQ::ShipPartType* cabin = Manager::Get()->Get("cabin");
    KQ::ShipPartType* gun = Manager::Get()->Get("gun");
    heap->CalcTypesCounts();
    EXPECT_EQ(heap->GetTypesCnt(cabin), 0);
    EXPECT_EQ(heap->GetRandomPart(&game->GetRandom()), nullptr);
    EXPECT_EQ(heap->GetRandomPart(&game->GetRandom(), false), nullptr);
    // The state is compared instead of a drawn value, since a draw made to look would itself move
    // the generator on.
    uint32_t const before = game->GetRandom().state;
    heap->ShuffleParts();
    EXPECT_EQ(game->GetRandom().state, before) << "an empty pile draws nothing";

    // The test holds its own references to both tiles, so a is still alive after the pile lets go
    // of it.
    Ptr<KQ::ShipPart> a = new KQ::ShipPart(cabin, 1, 1, 1, 1);
    Ptr<KQ::ShipPart> b = new KQ::ShipPart(cabin, 2, 2, 2, 2);
    heap->Add(Ptr<TEV::Component>(a.Get()), 0, 0);
    heap->Add(Ptr<TEV::Component>(b.Get()), 0, 0);
    // There was no recount since the tiles were added: the real-time pile keeps its counts up to
    // date as children come and go.
    EXPECT_EQ(heap->GetTypesCnt(cabin), 2);
    heap->RemoveChild(Ptr<TEV::Component>(a.Get()));
    EXPECT_EQ(heap->GetTypesCnt(cabin), 1);
    EXPECT_EQ(heap->GetTypesCnt(gun), 0);

    // A type made after the pile has no entry: its tiles are counted nowhere, and nothing
    // past the table is touched.
    Ptr<KQ::ShipPartType> late = new KQ::ShipPartType("late", nullptr, false);
    Ptr<KQ::ShipPart> stranger = new KQ::ShipPart(late, 1, 1, 1, 1);
    heap->Add(Ptr<TEV::Component>(stranger.Get()), 0, 0);
    heap->CalcTypeCnt(late.Get());
    EXPECT_EQ(heap->GetTypesCnt(late.Get()), 0);
    // A full recount also has to pass over the stranger's tile and still find the one cabin left.
    heap->CalcTypesCounts();
    EXPECT_EQ(heap->GetTypesCnt(cabin), 1);
    // Taken off so that b is the only tile for the draws below.
    heap->RemoveChild(Ptr<TEV::Component>(stranger.Get()));

    // With b revealed, a draw among revealed tiles can only give b, and a draw among unrevealed
    // ones gives null although the pile is not empty.
    b->revealed = true;
    EXPECT_EQ(heap->GetRandomPart(&game->GetRandom(), true), b);
    EXPECT_EQ(heap->GetRandomPart(&game->GetRandom(), false), nullptr);
}

// A child that is not a tile is no tile, and a draw picks the tile a draw over the list of the
// matching tiles would pick, with the same use of the generator.
TEST_F(HeapTest, CountsAndRandomDrawsSkipOtherChildrenAndMatchADrawOverTheTileList)
{
    Ptr<KQ::HeapReal> heap = new KQ::HeapReal(0, 0, 0, 0);
    KQ::ShipPartType* cabin = Manager::Get()->Get("cabin");
    heap->Add(Ptr<TEV::Component>(new TEV::BMLabel()), 0, 0);
    // Tiles 0, 3 and 6 are revealed and six are not. One label lies before the tiles and one after
    // the fifth, so an index into the children differs from an index into the tiles.
    for (int i = 0; i < 9; ++i) {
        Ptr<KQ::ShipPart> part = new KQ::ShipPart(cabin, i % 4, 1, 1, 1);
        part->revealed = i % 3 == 0;
        heap->Add(Ptr<TEV::Component>(part.Get()), 0, 0);
        if (i == 4)
            heap->Add(Ptr<TEV::Component>(new TEV::BMLabel()), 0, 0);
    }
    std::vector<Ptr<KQ::ShipPart>> const parts = heap->GetParts();
    ASSERT_EQ(parts.size(), 9u);
    EXPECT_EQ(heap->CountParts(), 9u);
    // Kind 0 draws among the 6 unrevealed tiles, kind 1 among the 3 revealed and kind 2 among all
    // 9, the last through the call without the flag.
    for (int kind = 0; kind < 3; ++kind)
        for (int round = 0; round < 20; ++round) {
            Kiln::Random& random = game->GetRandom();
            // A second generator set to the same state works out the expected tile without moving
            // the game's generator.
            Kiln::Random copy(0);
            copy.state = random.state;
            std::vector<Ptr<KQ::ShipPart>> candidates;
            for (Ptr<KQ::ShipPart> const& part : parts)
                if (kind == 2 || part->revealed == (kind == 1))
                    candidates.push_back(part);
            Ptr<KQ::ShipPart> const expected =
                candidates[size_t(Kiln::Random::ToIndex(copy.GetRand(), int(candidates.size())))];
            Ptr<KQ::ShipPart> const drawn =
                kind == 2 ? heap->GetRandomPart(&random) : heap->GetRandomPart(&random, kind == 1);
            EXPECT_EQ(drawn, expected) << "kind " << kind << ", round " << round;
            // The copy has drawn once, so equal states mean that the pile drew once too, however
            // many children it passed over.
            EXPECT_EQ(random.state, copy.state) << "one draw of the generator";
        }
}

// The pile keeps the list of its tiles between looks: every way its children change (added
// anywhere, removed, moved, all removed, removed at the end of a walk) shows in the next look.
TEST_F(HeapTest, TheTilesFollowEveryChangeOfTheChildren)
{
    Ptr<KQ::HeapReal> heap = new KQ::HeapReal(0, 0, 0, 0);
    KQ::ShipPartType* cabin = Manager::Get()->Get("cabin");
    std::vector<Ptr<KQ::ShipPart>> made;
    // made keeps a reference to each tile, so edits can name tiles the pile has already let go.
    // The index is one less than the id: made[0] is tile 1.
    auto const tile = [&](int id) {
        made.push_back(new KQ::ShipPart(cabin, id, 1, 1, 1));
        return Ptr<TEV::Component>(made.back().Get());
    };
    // What a look at the children finds, to compare the pile's answers with.
    auto const scanned = [&] {
        // Built from the children in their order, so the comparison catches a wrong order as well
        // as a missing or extra tile.
        std::vector<Ptr<KQ::ShipPart>> found;
        for (Ptr<TEV::Component> const& child : heap->GetChildren())
            if (auto* part = dynamic_cast<KQ::ShipPart*>(child.Get()))
                found.emplace_back(part);
        return found;
    };
    Ptr<TEV::Component> const label = new TEV::BMLabel();
    struct Edit {
        const char* name;
        std::function<void()> apply;
    };
    // The edits run in this order on one pile, and later ones need what earlier ones put there.
    // After the first four the children are tiles 3, 1, 4, 2, 5 and the label; a new edit must fit
    // the state at its place.
    Edit const edits[] = {
        {"added",
         [&] {
             heap->Add(tile(1));
             heap->Add(tile(2));
             heap->Add(label);
         }},
        {"added first", [&] { heap->AddAsFirst(tile(3)); }},
        {"added after", [&] { heap->AddAfter(tile(4), made[0].Get()); }},
        {"added before", [&] { heap->AddBefore(tile(5), label.Get()); }},
        {"moved up", [&] { heap->MoveSubcomponentUp(made[1].Get()); }},
        {"moved down", [&] { heap->MoveSubcomponentDown(made[2].Get()); }},
        {"moved to an index", [&] { heap->MoveChildToIndex(made[0].Get(), 4); }},
        {"shuffled", [&] { heap->ShuffleParts(); }},
        {"removed", [&] { heap->RemoveChild(Ptr<TEV::Component>(made[3].Get())); }},
        {"moved to another parent", [&] { made[4]->RemoveFromParent(); }},
        {"removed after the walk",
         [&] {
             // The flag alone only marks the tile; the update that follows takes it off the
             // children, a path that does not go through RemoveChild in the test.
             made[1]->SetFlag(TEV::Component::FLAG_PENDING_REMOVAL, true);
             heap->UpdateComponent(16.0f);
         }},
        {"all removed", [&] { heap->RemoveAllChildren(); }},
        {"added again", [&] { heap->Add(tile(6)); }},
    };
    for (Edit const& edit : edits) {
        // Looked at before the change, so that a kept list would be stale.
        (void)heap->CountParts();
        edit.apply();
        std::vector<Ptr<KQ::ShipPart>> const expected = scanned();
        EXPECT_EQ(heap->GetParts(), expected) << edit.name;
        EXPECT_EQ(heap->CountParts(), expected.size()) << edit.name;
        // After all children are removed there is no tile to index, so the draw is skipped for
        // that edit.
        if (!expected.empty()) {
            // Both sides start from seed 7, so the same first number picks the tile in the pile
            // and in the scanned list.
            Kiln::Random random(7);
            EXPECT_EQ(heap->GetRandomPart(&random),
                      expected[size_t(Kiln::Random::ToIndex(Kiln::Random(7).GetRand(), int(expected.size())))])
                << edit.name;
        }
    }
}

// The tile's box across as drawn, tilt and all, in the pile's units.
std::pair<float, float> acrossOf(KQ::ShipPart& part)
{
    CIwFVec2 corners[4];
    part.GetWorldCornersCenter2(corners);
    // Extremes far outside any pile used here, so the first corner replaces both. A square tile of
    // side s turned by t spans s (|cos t| + |sin t|), at most about 1.414 s.
    float lo = 1e9f, hi = -1e9f;
    for (CIwFVec2 const& corner : corners)
        lo = std::min(lo, corner.x), hi = std::max(hi, corner.x);
    return {lo, hi};
}

TEST_F(HeapTest, ADropIsKeptInsideTheAreaAndOutOfTheTokensCorner)
{
    Ptr<KQ::HeapReal> heap = new KQ::HeapReal(0, 0, 0, 0);
    heap->SetSize(1000.0f, 800.0f);
    heap->SetTileSize(120);
    // A drop past a side lands with the tile, as tilted, against that side.
    enum Side { None, Left, Right };
    // The tile is placed by its centre. Heights are held between 100 and 700 on this pile 800
    // high, and a drop in the upper left corner goes on down to 200. wantX is read only where side
    // is None; at a side the centre depends on the tilt, so the tile's edge is checked instead.
    struct Case {
        float x, y;
        Side side;
        float wantX, wantY;
    } const cases[] = {
        {10, 10, Left, 0, 200},                                   // raised to 100, then out of the corner
        {400, 10, None, 400, 100},                                // raised to a tile's reach from the top
        {2000, 400, Right, 0, 400}, {995, 400, Right, 0, 400},    // beyond or at the right edge
        {-5, 400, Left, 0, 400},    {500, 5000, None, 500, 700},  // below the bottom
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        // Dropped again and again, as a tile put back many times: its tilts add up.
        Ptr<KQ::ShipPart> part = new KQ::ShipPart(Manager::Get()->Get("cabin"), 1, 1, 1, 1);
        // Each drop names the same point but finds the tile at the angle the last one left, so the
        // distance to the side has to follow the present tilt.
        for (int drop = 0; drop < 6; ++drop) {
            heap->PlacePart(part.Get(), c.x, c.y);
            EXPECT_EQ(part->GetParent(), heap.Get());
            auto const [lo, hi] = acrossOf(*part);
            EXPECT_GE(lo, -0.01f) << "drop " << drop << ", angle " << part->GetAngle();
            EXPECT_LE(hi, 1000.01f) << "drop " << drop << ", angle " << part->GetAngle();
            // The bounds above would also pass a tile pushed too far in; this asks that its edge
            // touches the side.
            if (c.side == Left)
                EXPECT_NEAR(lo, 0.0f, 0.01f) << "no further in than the tilt needs";
            else if (c.side == Right)
                EXPECT_NEAR(hi, 1000.0f, 0.01f) << "no further in than the tilt needs";
            else
                EXPECT_FLOAT_EQ(part->GetX(), c.wantX);
            EXPECT_FLOAT_EQ(part->GetY(), c.wantY);
            EXPECT_FLOAT_EQ(part->GetWidth(), 120.0f);
        }
    }
    // A pile narrower than a tilted tile has it in the middle.
    heap->SetSize(130.0f, 800.0f);
    Ptr<KQ::ShipPart> part = new KQ::ShipPart(Manager::Get()->Get("cabin"), 1, 1, 1, 1);
    // In radians, a tile of 120 turned by 0.7 spans about 169, more than the 130 there is. It
    // cannot clear both sides, so its centre goes to 130 / 2 = 65.
    part->SetAngle(0.7f);
    heap->PlacePart(part.Get(), 0.0f, 400.0f);
    EXPECT_FLOAT_EQ(part->GetX(), 65.0f);
}

// The scatter on piles of a window's widths and on one just wide enough: every tile, tilted as
// it lies, inside the pile's sides (which are the canvas's).
TEST_F(HeapTest, TheScatterKeepsEveryTiltedTileInsideThePilesSides)
{
    seat(4);
    KQ::MissionRound round;
    round.partsInfos = {KQ::PartsInfo("parts/thirty.yaml", 1.0)};
    round.basicPartsFile = "empty.yaml";
    // A tile of 120 spans at most about 169.7 when turned by 45 degrees, so 170 is just enough for
    // any tilt. The other two leave room to spare.
    struct Case {
        float width, height;
        int tile;
    } const cases[] = {{1000.0f, 300.0f, 70}, {600.0f, 400.0f, 96}, {170.0f, 400.0f, 120}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " wide, tiles of " + std::to_string(c.tile));
        showScene(c.width, c.height);
        scene->SetRoundParams(round);
        // showScene set 120, so the case's size is given here, and the tiles already dealt are
        // resized to match before they are scattered again.
        scene->heap->SetTileSize(c.tile);
        for (Ptr<KQ::ShipPart> const& part : scene->heap->GetParts())
            part->SetSize(float(c.tile), float(c.tile));
        scene->heap->ReplaceParts();
        // Without tiles the loop below would check nothing and pass.
        ASSERT_FALSE(scene->heap->GetParts().empty());
        for (Ptr<KQ::ShipPart> const& part : scene->heap->GetParts()) {
            auto const [lo, hi] = acrossOf(*part);
            EXPECT_GE(lo, -0.01f) << "at " << part->GetX() << ", angle " << part->GetAngle();
            EXPECT_LE(hi, c.width + 0.01f) << "at " << part->GetX() << ", angle " << part->GetAngle();
        }
    }
}

TEST_F(HeapTest, TheTurnBasedPileStacksItsTilesAndCountsBothStacks)
{
    // The scene has to be shown before the pile is made, as the pile's counter is placed in that
    // scene's root.
    showScene(1000.0f, 800.0f);
    Ptr<KQ::HeapTurn> heap = new KQ::HeapTurn;
    heap->SetSize(600.0f, 300.0f);
    heap->SetTileSize(100);
    ASSERT_TRUE(heap->countLabel);
    EXPECT_EQ(heap->countLabel->GetParent(), scene->GetRoot()) << "the counters stand in the scene's root";
    EXPECT_FALSE(heap->specialCountLabel);

    Ptr<KQ::ShipPart> plain = new KQ::ShipPart(Manager::Get()->Get("cabin"), 1, 1, 1, 1);
    Ptr<KQ::ShipPart> special = new KQ::ShipPart(Manager::Get()->Get("gun"), 1, 1, 1, 1);
    special->special = true;
    // Dimmed before the tiles join, so that the colour check below shows a difference from the
    // real-time pile, which tints in this state.
    heap->Hide();
    // A tile put back lands on its stack wherever it was let go.
    heap->PlacePart(plain.Get(), 5.0f, 290.0f);
    heap->PlacePart(special.Get(), 5.0f, 290.0f);
    // Both tiles were let go at the same point, yet the plain one lies at 300, half the width of
    // 600, and the special one 120 further right.
    EXPECT_FLOAT_EQ(plain->GetX(), 300.0f);
    EXPECT_FLOAT_EQ(plain->GetY(), 60.0f);
    EXPECT_FLOAT_EQ(special->GetX(), 420.0f);
    EXPECT_EQ(plain->modelValues.colour.r, 255) << "the turn-based pile does not tint a joining tile";
    ASSERT_TRUE(heap->specialCountLabel) << "made by the first special tile";
    EXPECT_STREQ(heap->countLabel->GetText(), "1");
    EXPECT_STREQ(heap->specialCountLabel->GetText(), "1");
    EXPECT_EQ(heap->GetTypesCnt(Manager::Get()->Get("cabin")), 0) << "counted by type only on request";
    heap->CalcTypesCounts();
    EXPECT_EQ(heap->GetTypesCnt(Manager::Get()->Get("cabin")), 1);

    // Removing the last special tile brings its counter to 0 but does not take the label away, so
    // the pointer stays valid for the next one.
    heap->RemoveChild(Ptr<TEV::Component>(special.Get()));
    ASSERT_TRUE(heap->specialCountLabel);
    EXPECT_STREQ(heap->specialCountLabel->GetText(), "0") << "the special counter stays";
}

TEST_F(HeapTest, ARealTimePileTintsATileThatJoinsWhileDimmed)
{
    Ptr<KQ::HeapReal> heap = new KQ::HeapReal(0, 0, 0, 0);
    heap->SetSize(1000.0f, 800.0f);
    heap->SetTileSize(120);
    // The tint depends on the pile's state at the moment a tile joins: dimmed gives a red value of
    // 50, and after Unhide a new tile keeps the full 255.
    heap->Hide();
    Ptr<KQ::ShipPart> part = new KQ::ShipPart(Manager::Get()->Get("cabin"), 1, 1, 1, 1);
    heap->PlacePartRandomly(part);
    EXPECT_EQ(part->modelValues.colour.r, 50);
    heap->Unhide();
    Ptr<KQ::ShipPart> later = new KQ::ShipPart(Manager::Get()->Get("cabin"), 2, 2, 2, 2);
    heap->PlacePartRandomly(later);
    EXPECT_EQ(later->modelValues.colour.r, 255);
}

TEST_F(HeapTest, TheSceneSetsItselfUpFromTheRunningRoundAsItLoads)
{
    seat(2);
    plant("parts/basics.yaml", "- {type: \"basic1\", connectors: [3, 3, 3, 3]}\n");
    // One case on each side of version 148. The ship class also picks the hourglass: 3 gives the
    // long one and 2 the medium one.
    struct Case {
        int32_t version;
        int32_t shipClass;
        KQ::HourglassPhases::EType hourglass;
    } const cases[] = {{350, 3, KQ::HourglassPhases::TypeLong}, {147, 2, KQ::HourglassPhases::TypeMedium}};
    for (Case const& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        KQ::MissionDescription& mission = game->missionHandler->description;
        mission.version = c.version;
        KQ::MissionRound round;
        round.shipPlanType = KQ::ShipPlan::Type(c.shipClass);
        round.partsInfos = {KQ::PartsInfo("parts/thirty.yaml", 1.0)};
        round.basicPartsFile = "basics.yaml";
        // assign replaces what the case before left, so the mission has exactly one round, and
        // index 0 is the running one.
        mission.rounds.assign(1, round);
        // The mission's start seats its own players: this device's and one opponent.
        mission.players.assign(1, KQ::PlayerStartInfo());
        game->missionHandler->currentRound = 0;

        scene = new KQ::ShipBuildSceneReal;
        game->SetMainScene(scene.Get());
        // SetRoundParams is not called in this test: the tiles, the hourglass and the hands
        // checked below come from the scene's own loading once it is added to the game.
        game->AddScene(scene.Get());
        size_t const dealt = scene->heap->GetParts().size();
        EXPECT_GT(dealt, 0u);
        // The older version trims the pile while loading, so only an upper bound is checked; for
        // the newer one the basic tile from its own file shows that the round was read.
        if (c.version < 148)
            EXPECT_LE(dealt, size_t(game->missionHandler->GetPartsCount())) << "trimmed to the tiles in play";
        else
            EXPECT_TRUE(scene->basicParts.count(1));
        ASSERT_TRUE(scene->hourglassPhases);
        EXPECT_EQ(scene->hourglassPhases->GetType(), c.hourglass);
        EXPECT_EQ(scene->hourglassPhases->GetParent(), scene->GetRoot());
        EXPECT_TRUE(scene->startCountdown);
        // Two players, as seated by the mission's start; the session hands out a base type, so the
        // cast has to succeed before the hand is read.
        for (int i = 0; i < 2; ++i) {
            auto* player = dynamic_cast<KQ::Player*>(session->GetPlayer(i).Get());
            ASSERT_TRUE(player && player->hand);
            EXPECT_EQ(player->hand->GetParent(), scene->GetRoot());
        }
        // Takes this case's scene out of the game before the next case adds its own.
        game->ClearScenes();
    }
}

}  // namespace
