// Turn-based building's per-frame work: one finger move that scrolls a belt of 40 tiles
// (the whole row laid out again, without animation) beside the same layout rule on a plain
// array of positions, and the ship miniatures keeping in step with their class III ships
// each frame, three miniatures beside one.
#include "KQBenchShips.h"

#include "KQShipMiniature.h"
#include "KQShipPart.h"
#include "KQShipPartsBelt.h"
#include "KQShipPlan.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using skeldon::bench::Sequence;

constexpr int kBeltTiles = 40;
constexpr float kBeltLength = 1526.0f;

void BM_BeltDragMove(benchmark::State& state)
{
    skeldon::bench::ShipWorld world;
    if (!skeldon::bench::usable(state, world.ok, skeldon::bench::kNoCatalogue))
        return;
    Ptr<KQ::ShipPartsBelt> belt =
        new KQ::ShipPartsBelt(Kiln::String("new"), nullptr, nullptr, KQ::ShipPartsBelt::AlignStart);
    belt->SetSize(kBeltLength, 100.0f);
    belt->ChangeBeltHeight(200.0f);
    belt->SetVerticalLayout(false);
    Sequence sequence(5);
    std::vector<Ptr<KQ::ShipPart>> tiles;
    for (int i = 0; i < kBeltTiles; ++i) {
        tiles.push_back(skeldon::bench::benchTile("cabin", sequence, 0));
        belt->AddShipPart(tiles.back().Get(), 100000.0f, false, false, false);
    }
    // A finger on the belt that has started to scroll it.
    float x = 700.0f;
    float const y = 100.0f;
    belt->onDragStart(x, y);
    belt->onDrag(x + 30.0f, y, 30.0f, 0.0f, belt.Get());
    x += 30.0f;
    float step = 12.0f;
    float const before = belt->scrollOffset;
    belt->onDrag(x - step, y, -step, 0.0f, belt.Get());
    if (!belt->scrolling || belt->scrollOffset == before) {
        state.SkipWithError("the finger does not scroll the belt");
        return;
    }
    for (auto _ : state) {
        // Back and forth along the row, so the scroll never settles at an end.
        if (belt->scrollOffset > 4000.0f || belt->scrollOffset < -4000.0f)
            step = -step;
        x -= step;
        benchmark::DoNotOptimize(belt->onDrag(x, y, -step, 0.0f, belt.Get()));
    }
    state.counters["tiles"] = double(belt->GetList().size());
}

// The same row by the same rule on plain floats: what laying out costs without components.
void BM_BeltDragMovePlainArray(benchmark::State& state)
{
    std::vector<float> positions(size_t(kBeltTiles), 0.0f);
    float const pitch = 160.0f, start = 160.0f, margin = 110.0f, end = kBeltLength - 35.0f - 75.0f;
    float offset = 0.0f, step = 12.0f;
    for (auto _ : state) {
        if (offset > 4000.0f || offset < -4000.0f)
            step = -step;
        offset += step;
        int piled = 0;
        for (int slot = 0; slot < kBeltTiles; ++slot) {
            float pos = start + float(slot) * pitch - offset;
            float const endPile = end - 4.0f * float(kBeltTiles - 1 - slot);
            if (pos > endPile)
                pos = endPile;
            else if (pos < margin + 4.0f * float(piled))
                pos = margin + 4.0f * float(piled++);
            positions[size_t(slot)] = pos;
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
}

void BM_MiniaturesUpdate(benchmark::State& state)
{
    skeldon::bench::ShipWorld world;
    if (!skeldon::bench::usable(state, world.ok, skeldon::bench::kNoCatalogue))
        return;
    static const char* const kTypes[] = {"cabin", "engine", "cargo2", "battery2", "gun", "nothing", "shield"};
    std::vector<Ptr<KQ::Ship>> ships;
    std::vector<Ptr<KQ::ShipMiniature>> miniatures;
    Sequence sequence(17);
    for (int64_t n = 0; n < state.range(0); ++n) {
        Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan("ships/type_iii.yaml", "III");
        if (plan->indices.empty() || !plan->width) {
            state.SkipWithError("no class III plan in the bundle");
            return;
        }
        Ptr<KQ::Ship> ship = new KQ::Ship;
        ship->SetSize(1000, 1000);
        ship->SetPlan(plan);
        // Half the cells built.
        for (uint32_t i = 0; i < plan->width * plan->height; ++i)
            if (plan->isValidIndex(i) && sequence.next(2) == 0)
                if (Ptr<KQ::ShipPart> part = skeldon::bench::benchTile(kTypes[sequence.next(7)], sequence, 0))
                    ship->GetSlot(int(i))->PutPart(part);
        Ptr<KQ::ShipMiniature> miniature = new KQ::ShipMiniature;
        miniature->Create(ship, 0.0f, 0.0f, 128.0f, 128.0f, true);
        ships.push_back(ship);
        miniatures.push_back(miniature);
    }
    for (auto _ : state)
        for (Ptr<KQ::ShipMiniature> const& miniature : miniatures)
            benchmark::DoNotOptimize(miniature->Update(16.0f));
    state.counters["cells"] = double(miniatures.front()->GetCells().size());
}

}  // namespace

BENCHMARK(BM_BeltDragMove);
BENCHMARK(BM_BeltDragMovePlainArray);
BENCHMARK(BM_MiniaturesUpdate)->Arg(1)->Arg(3);
