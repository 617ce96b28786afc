// The real-time opponent's costliest work: testing one face-up tile on a half-built class III
// ship, every reachable cell and turn rated over the 21 tile types the empty cells hope for,
// with the cells' fit caches warm (as between two tests) and cold (every cell to be fitted
// again); and one frame of three opponents that each test a tile in it, which must stay well
// inside a frame (4 ms).
#include "KQBenchShips.h"

#include "KQAISettings.h"
#include "KQBuildingRealAI.h"
#include "KQHeap.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildSceneBase.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using skeldon::bench::Sequence;

// A build scene without views: only its pile is read.
class BenchBuildScene : public KQ::ShipBuildSceneBase {
public:
    void CreateShipMiniatures() override {}
    void CreateMiniaturePortraitLayout() override {}
    void CreateMiniatureLandscapeLayout() override {}
    void CalculateSizeAndPosForShip(KQ::ShipPlan*, float, float&, float&, float&, float&) override {}
};

const char* const kPileTypes[] = {
    "gun",        "gunDouble",  "engine",   "engineDouble", "nothing", "alienEngine", "alienGun",
    "alienSpec",  "battery2",   "battery3", "shield",       "cabin",   "cargo2",      "cargo3",
    "cargoSpec1", "cargoSpec2", "booze",    "booze-broken", "ingot",   "radioactive", "explosive",
};

// One opponent on its own class III ship, half built from the starting cell outwards with
// tiles joined on every side.
struct Opponent {
    Opponent(BenchBuildScene& scene, uint32_t seed)
    {
        ship = skeldon::bench::halfBuiltClassIIIShip();
        if (!ship)
            return;
        player = new KQ::Player;
        tuning = new KQ::AISettings;
        tuning->LoadPreferences("aiConfigs/characterBasic.aipref");
        tuning->LoadQuality("aiConfigs/difficultyEasy.aiqual");
        tuning->LoadDelays("aiConfigs/difficultyEasy.aispeed");
        ai = new KQ::BuildingRealAI(player, tuning, seed);
        ai->SetShip(ship);
        ai->currentScene = &scene;
        ok = true;
    }
    // The state of a step that draws the face-up tile and finds it short of its hopes.
    void ReadyToTest()
    {
        ai->testedParts.clear();
        ai->intention = KQ::BuildingRealAI::CheckANewPart;
        ai->stepCountdown = 0.0f;
        ai->trustInRevealed = 10;
        ai->expectedImprovement = 1000000;
    }

    Ptr<KQ::Ship> ship;
    Ptr<KQ::Player> player;
    Ptr<KQ::AISettings> tuning;
    Ptr<KQ::BuildingRealAI> ai;
    bool ok = false;
};

struct Table {
    Table()
    {
        if (!world.ok)
            return;
        scene = new BenchBuildScene;
        scene->heap = new KQ::Heap;
        // Five face-down tiles of every type, and one face-up cannon to test.
        Sequence sequence(23);
        for (const char* type : kPileTypes)
            for (int i = 0; i < 5; ++i)
                if (Ptr<KQ::ShipPart> tile = skeldon::bench::benchTile(type, sequence, 0))
                    scene->heap->Add(Ptr<TEV::Component>(tile.Get()));
        faceUp = KQ::ShipPartHelper::CreateShipPart(KQ::ShipPartTypeManager::Get()->Get("gun"), 3, 3, 3, 3, nullptr);
        if (!faceUp)
            return;
        faceUp->SetSize(200, 200);
        faceUp->revealed = true;
        scene->heap->Add(Ptr<TEV::Component>(faceUp.Get()));
        for (uint32_t seed : {11u, 12u, 13u}) {
            opponents.push_back(std::make_unique<Opponent>(*scene, seed));
            if (!opponents.back()->ok)
                return;
        }
        ok = true;
    }

    skeldon::bench::ShipWorld world;
    Ptr<BenchBuildScene> scene;
    Ptr<KQ::ShipPart> faceUp;
    std::vector<std::unique_ptr<Opponent>> opponents;
    bool ok = false;
};

void BM_TestPart_ClassIII(benchmark::State& state)
{
    bool const cold = state.range(0) != 0;
    Table table;
    if (!skeldon::bench::usable(state, table.ok, "no class III plan or tile catalogue in the bundle"))
        return;
    KQ::BuildingRealAI& ai = *table.opponents.front()->ai;
    KQ::Ship& ship = *table.opponents.front()->ship;
    ai.TestPart(table.faceUp);
    for (auto _ : state) {
        if (cold)
            skeldon::bench::markFitCachesStale(ship);
        benchmark::DoNotOptimize(ai.TestPart(table.faceUp));
    }
    state.SetLabel(cold ? "fit cache cold" : "fit cache warm");
}
BENCHMARK(BM_TestPart_ClassIII)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One frame in which each of three opponents draws the face-up tile and tests it: the most
// an opponent's steps do in one frame.
void BM_OpponentsFrame_ThreeTesting(benchmark::State& state)
{
    Table table;
    if (!skeldon::bench::usable(state, table.ok, "no class III plan or tile catalogue in the bundle"))
        return;
    for (auto& opponent : table.opponents)
        opponent->ai->TestPart(table.faceUp);
    for (auto _ : state) {
        state.PauseTiming();
        for (auto& opponent : table.opponents)
            opponent->ReadyToTest();
        state.ResumeTiming();
        for (auto& opponent : table.opponents)
            for (int steps = 0; opponent->ai->stepCountdown <= 0.0f && steps < KQ::BuildingRealAI::kMaxStepsPerFrame;
                 ++steps)
                opponent->ai->SwitchIntention();
    }
    int32_t tested = 0;
    for (auto& opponent : table.opponents)
        tested += int32_t(opponent->ai->testedParts.size());
    if (tested != 3)
        state.SkipWithError("an opponent did not test the face-up tile");
}
BENCHMARK(BM_OpponentsFrame_ThreeTesting)->Unit(benchmark::kMillisecond);

}  // namespace
