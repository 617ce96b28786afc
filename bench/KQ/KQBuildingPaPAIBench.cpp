// The turn-based opponent's costliest work: the ship value with one face-up tile tried on one
// cell of a half-built class III ship, the empty cells hoping for the 16 tile types the pile
// still holds, with the cells' fit caches warm (as between two tries) and cold (every cell to
// be fitted again); and one step of its search, a tile tried on every reachable cell and turn,
// which must stay well inside a frame (16 ms).
#include "KQBenchShips.h"

#include "KQAISettings.h"
#include "KQBuildingPaPAI.h"
#include "KQHeap.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildSceneTurn.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using skeldon::bench::Sequence;

const char* const kTurnPileTypes[] = {
    "gun",      "gunDouble", "engine", "engineDouble", "nothing", "alienEngine", "alienGun",   "alienSpec",
    "battery2", "battery3",  "shield", "cabin",        "cargo2",  "cargo3",      "cargoSpec1", "cargoSpec2",
};

struct TurnBenchTable {
    TurnBenchTable()
    {
        if (!world.ok)
            return;
        ship = skeldon::bench::halfBuiltClassIIIShip();
        if (!ship)
            return;
        scene = new KQ::ShipBuildSceneTurn;
        // Five face-down tiles of every type, and one face-up cannon to try.
        Sequence sequence(29);
        for (const char* type : kTurnPileTypes)
            for (int i = 0; i < 5; ++i)
                if (Ptr<KQ::ShipPart> tile = skeldon::bench::benchTile(type, sequence, 0))
                    scene->heap->Add(Ptr<TEV::Component>(tile.Get()));
        faceUp = KQ::ShipPartHelper::CreateShipPart(KQ::ShipPartTypeManager::Get()->Get("gun"), 3, 3, 3, 3, nullptr);
        if (!faceUp)
            return;
        faceUp->SetSize(200, 200);
        faceUp->faceUp = true;
        player = new KQ::Player;
        tuning = new KQ::AISettings;
        tuning->LoadPreferences("aiConfigs/characterBasic.aipref");
        tuning->LoadQuality("aiConfigs/difficultyEasy.aiqual");
        tuning->LoadDelays("aiConfigs/difficultyEasy.aispeed");
        ai = new KQ::BuildingPaPAI(player, tuning, 17);
        ai->SetShip(ship);
        ai->scene = scene.Get();
        ai->beltParts = {faceUp};
        ai->EvaluateShip();
        for (uint32_t i = 0; i < ship->slots.size() && !cell; ++i)
            if (KQ::ShipSlot* slot = ship->slots[i].Get(); slot && slot->buildDistance == 1)
                cell = slot;
        ok = cell != nullptr;
    }

    skeldon::bench::ShipWorld world;
    Ptr<KQ::Ship> ship;
    Ptr<KQ::ShipBuildSceneTurn> scene;
    Ptr<KQ::ShipPart> faceUp;
    Ptr<KQ::Player> player;
    Ptr<KQ::AISettings> tuning;
    Ptr<KQ::BuildingPaPAI> ai;
    Ptr<KQ::ShipSlot> cell;
    bool ok = false;
};

void BM_EvaluateShipWithPart_ClassIII(benchmark::State& state)
{
    bool const cold = state.range(0) != 0;
    TurnBenchTable table;
    if (!skeldon::bench::usable(state, table.ok, "no class III plan or tile catalogue in the bundle"))
        return;
    KQ::Ship& ship = *table.ship;
    for (auto _ : state) {
        if (cold)
            skeldon::bench::markFitCachesStale(ship);
        benchmark::DoNotOptimize(table.ai->EvaluateShipWithPart(table.faceUp, table.cell, 0));
    }
    state.SetLabel(cold ? "fit cache cold" : "fit cache warm");
}
BENCHMARK(BM_EvaluateShipWithPart_ClassIII)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One step of the search: the face-up tile tried on every reachable cell and turn of the
// ship, the good ones kept for the next level.
void BM_SearchStep_ClassIII(benchmark::State& state)
{
    TurnBenchTable table;
    if (!skeldon::bench::usable(state, table.ok, "no class III plan or tile catalogue in the bundle"))
        return;
    table.ai->expectedImprovement = -1000000;
    KQ::BuildingPaPAI::Level const chain;
    size_t kept = 0;
    for (auto _ : state) {
        KQ::BuildingPaPAI::Level level;
        table.ai->TestPart(0, table.faceUp, chain, level);
        kept = level.size();
        benchmark::DoNotOptimize(level.data());
    }
    if (kept == 0)
        state.SkipWithError("the tile was tried nowhere");
}
BENCHMARK(BM_SearchStep_ClassIII)->Unit(benchmark::kMillisecond);

}  // namespace
