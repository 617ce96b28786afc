// Turn-based building's tiles: the order of the face-down pile by game version, with the
// special tiles spread among the ordinary ones, and the pile a round's records make.
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHeap.h"
#include "KQMissionHandler.h"
#include "KQShipBuildSceneTurn.h"
#include "KQShipPart.h"
#include "KQShipPartType.h"

#include "Kiln/KilnBaseEventManager.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnRandom.h"

#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using Manager = KQ::ShipPartTypeManager;
using Scene = KQ::ShipBuildSceneTurn;

// Ordinary tiles are 0 .. n - 1, special ones 100, 101, ...
std::vector<int> Ids(int count, int first)
{
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(first + i);
    return ids;
}

// The state whose next draw is the generator's largest value, 1.0.
constexpr uint32_t kDrawsOne = 230538014u;

TEST(TurnPileOrder, GoldenListsByVersionAndSeedAndEveryTileOnce)
{
    struct Case {
        int32_t version;
        uint32_t seed;
        int ordinary, special;
        std::vector<int> order;
    };
    // Without special tiles the pile takes the shuffle as it is; without ordinary ones only
    // the special tiles are placed. From 156 a draw with nothing to draw from gives 0, or
    // 1 when forced, so with q = 0 the special tiles come in pairs around the one ordinary
    // tile; up to 155 it always draws (from at least three) and draws again when forced.
    Case const cases[] = {
        {149, 1, 6, 2, {101, 5, 0, 1, 4, 3, 100, 2}},
        {155, 1, 6, 2, {101, 5, 0, 1, 4, 3, 100, 2}},
        {156, 1, 6, 2, {101, 5, 0, 1, 4, 3, 100, 2}},
        {155, 42, 9, 3, {4, 8, 0, 1, 101, 2, 7, 5, 3, 100, 102, 6}},
        {156, 42, 9, 3, {4, 8, 0, 1, 101, 2, 7, 5, 3, 100, 102, 6}},
        {156, 7, 0, 4, {103, 101, 100, 102}},
        {155, 7, 0, 4, {101, 100, 103, 102}},
        {156, 7, 5, 0, {2, 3, 0, 4, 1}},
        {156, 3, 1, 5, {101, 100, 0, 104, 103, 102}},
        {155, kDrawsOne, 5, 1, {2, 0, 1, 4, 100, 3}},
        {156, kDrawsOne, 1, 1, {100, 0}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << ", seed " << c.seed << ", " << c.ordinary << " + "
                                        << c.special);
        if (c.seed == kDrawsOne) {
            ASSERT_EQ(Kiln::Random(c.seed).GetRand(), 1.0f);
        }
        Kiln::Random random(c.seed);
        std::vector<int> const order = Scene::TurnPileOrder(Ids(c.ordinary, 0), Ids(c.special, 100), c.version, random);
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        std::vector<int> all = Ids(c.ordinary, 0);
        for (int id : Ids(c.special, 100))
            all.push_back(id);
        EXPECT_EQ(sorted, all) << "every tile once";
        EXPECT_EQ(order, c.order);
        if (c.version < 156)
            continue;
        int run = 0, longest = 0;
        for (int id : order) {
            run = id >= 100 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        // Only the leftovers spread at the end may stand closer when no ordinary tiles remain.
        if (c.ordinary > 0 && c.ordinary >= c.special) {
            EXPECT_LE(longest, 2) << "never three special tiles in a row";
        }
    }
}

class TurnTilesTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        Manager::CreateInstance();
        Manager::Get()->LoadAllFromFile("parts/types.yaml");
        ASSERT_TRUE(Manager::Get()->IsComplete());
        game = new KQ::Game;
        game->missionHandler = new KQ::MissionHandler;
        game->missionHandler->description.gameType = KQ::MissionDescriptionTypes::TurnBased;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        session->SetEventManager(new Kiln::SinglePlayerEventManager);
    }
    void TearDown() override
    {
        if (game) {
            game->SetMainScene(nullptr);
            game->changeGameSession(nullptr, true);
        }
        session = nullptr;
        game = nullptr;
        Manager::DestroyInstance();
        PlatformFixture::TearDown();
    }
    static Ptr<Kiln::Config> Record(const char* text)
    {
        Ptr<Kiln::Config> record = Kiln::Config::LoadFromYamlString(text, int(std::char_traits<char>::length(text)));
        EXPECT_TRUE(record) << text;
        return record;
    }

    Ptr<KQ::Game> game;
    Ptr<KQ::GameSession> session;
};

// The pile a round's records make: the tiles' connectors name them here (left connector =
// record number), the special ones and a starting cabin among them.
TEST_F(TurnTilesTest, ThePileFollowsTheGameVersionAndNeverTakesAStartingCabin)
{
    std::vector<Ptr<Kiln::Config>> records;
    char const* const texts[] = {
        "{type: \"cabin\", connectors: [0, 1, 1, 1]}",
        "{type: \"gun\", connectors: [1, 1, 1, 1]}",
        "{type: \"engine\", connectors: [2, 1, 1, 1], special: true}",
        "{type: \"basic1\", connectors: [3, 3, 3, 3]}",
        "{type: \"shield\", connectors: [3, 1, 1, 1]}",
        "{type: \"cargo2\", connectors: [0, 2, 1, 1]}",
        "{type: \"battery2\", connectors: [1, 2, 1, 1], special: true}",
    };
    for (char const* text : texts)
        records.push_back(Record(text));
    // The records in order, the starting cabin (record 3) left out.
    auto name = [](const KQ::ShipPart& part) {
        return std::string(part.getType(false) ? part.getType(false)->name.c_str() : "?");
    };
    struct Case {
        int32_t version;
        std::vector<std::string> pile;
    };
    Case const cases[] = {
        {148, {"cabin", "gun", "engine", "shield", "cargo2", "battery2"}},
        {149, {}},
        {156, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.version);
        game->missionHandler->description.version = c.version;
        Ptr<Scene> scene = new Scene;
        game->GetRandom() = Kiln::Random(5);
        scene->CreateShipParts(records);
        std::vector<std::string> pile;
        for (Ptr<KQ::ShipPart> const& part : scene->heap->GetParts())
            pile.push_back(name(*part));
        EXPECT_EQ(std::count(pile.begin(), pile.end(), std::string("basic1")), 0);
        ASSERT_EQ(pile.size(), 6u);
        if (!c.pile.empty()) {
            EXPECT_EQ(pile, c.pile) << "the base's pile, in record order";
            continue;
        }
        // The same draws as the order of the two lists, ordinary tiles 0-3, special 4-5.
        Kiln::Random random(5);
        char const* const byIndex[] = {"cabin", "gun", "shield", "cargo2", "engine", "battery2"};
        std::vector<std::string> expected;
        for (int index : Scene::TurnPileOrder({0, 1, 2, 3}, {4, 5}, c.version, random))
            expected.push_back(byIndex[index]);
        EXPECT_EQ(pile, expected);
        EXPECT_EQ(game->GetRandom().state, random.state) << "no other draw from the game's generator";
    }
}

}  // namespace
