// What the ship benches share: the platform's files over the bundle, the bundle's tile
// catalogue, and ships filled with tiles whose connectors come from a fixed sequence, so that
// every run measures the same ship.
#ifndef SKELDON_BENCH_KQ_BENCH_SHIPS_H
#define SKELDON_BENCH_KQ_BENCH_SHIPS_H

#include "../Kiln/KilnBenchFiles.h"

#include "KQShip.h"
#include "KQShipPartHelper.h"
#include "KQShipPartType.h"
#include "KQShipTokenManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace skeldon::bench {

// The files and the tile catalogue for one benchmark.
struct ShipWorld {
    ShipWorld()
    {
        if (!files.ok)
            return;
        KQ::ShipPartTypeManager::CreateInstance();
        KQ::ShipPartTypeManager::Get()->LoadAllFromFile("parts/types.yaml");
        ok = KQ::ShipPartTypeManager::Get()->IsComplete();
    }
    ~ShipWorld()
    {
        if (files.ok)
            KQ::ShipPartTypeManager::DestroyInstance();
    }
    ShipWorld(const ShipWorld&) = delete;
    ShipWorld& operator=(const ShipWorld&) = delete;

    Files files;
    bool ok = false;
};

inline constexpr const char* kNoCatalogue =
    "no tile catalogue in the bundle beside the program's folder: build the bundle";

// False, with the benchmark skipped for that reason, when what it needs is missing.
inline bool usable(benchmark::State& state, bool ok, const char* missing)
{
    if (!ok)
        state.SkipWithError(missing);
    return ok;
}

// A fixed pseudo-random sequence (the same on every machine).
struct Sequence {
    uint32_t state;
    explicit Sequence(uint32_t seed) : state(seed) {}
    uint32_t next(uint32_t bound)
    {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    }
};

// A tile of the named type with connectors from the sequence: one side in four smooth.
inline Ptr<KQ::ShipPart> benchTile(const char* type, Sequence& sequence, int rotation)
{
    uint8_t c[4];
    for (uint8_t& side : c)
        side = uint8_t(sequence.next(4) == 0 ? 0 : 1 + sequence.next(3));
    Ptr<KQ::ShipPart> part =
        KQ::ShipPartHelper::CreateShipPart(KQ::ShipPartTypeManager::Get()->Get(type), c[0], c[1], c[2], c[3], nullptr);
    if (part) {
        part->SetSize(200, 200);
        part->setPartRotation(rotation);
    }
    return part;
}

// An empty ship on the bundle's class III plan, or null when the plan is missing.
inline Ptr<KQ::Ship> classIIIShip()
{
    Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan("ships/type_iii.yaml", "III");
    if (plan->indices.empty() || !plan->width)
        return nullptr;
    Ptr<KQ::Ship> ship = new KQ::Ship;
    ship->SetSize(1000, 1000);
    ship->SetPlan(plan);
    return ship;
}

// Every cell's fit cache is stale: the next rating fits every empty cell again.
inline void markFitCachesStale(KQ::Ship& ship)
{
    for (uint32_t i = 0; i < ship.slots.size(); ++i)
        if (KQ::ShipSlot* slot = ship.slots[i].Get())
            slot->fitCacheDirty = true;
}

// The bundle's class III plan half built from the starting cell outwards, breadth first so
// that the built half is one piece, with tiles joined on every side; null without the plan
// or the catalogue.
inline Ptr<KQ::Ship> halfBuiltClassIIIShip()
{
    Ptr<KQ::Ship> ship = classIIIShip();
    if (!ship)
        return nullptr;
    KQ::ShipPlan* plan = ship->plan.Get();
    static const char* const kBuilt[] = {"cabin", "cargo2", "battery2", "shield", "nothing", "cargo3", "battery3"};
    std::vector<uint8_t> seen(plan->width * plan->height, 0);
    std::deque<uint32_t> next{plan->basic};
    seen[plan->basic] = 1;
    size_t const half = plan->indices.size() / 2;
    for (size_t built = 0; !next.empty() && built < half; ++built) {
        uint32_t const at = next.front();
        next.pop_front();
        Ptr<KQ::ShipPart> tile = KQ::ShipPartHelper::CreateShipPart(
            KQ::ShipPartTypeManager::Get()->Get(kBuilt[built % 7]), 3, 3, 3, 3, nullptr);
        if (!tile)
            return nullptr;
        tile->SetSize(200, 200);
        ship->GetSlot(int(at))->PutPart(tile);
        static const int kColumn[4] = {0, 1, 0, -1}, kRow[4] = {-1, 0, 1, 0};
        for (int d = 0; d < 4; ++d) {
            int const c = int(at % plan->width) + kColumn[d], r = int(at / plan->width) + kRow[d];
            if (c < 0 || r < 0 || c >= int(plan->width) || r >= int(plan->height))
                continue;
            uint32_t const n = uint32_t(r) * plan->width + uint32_t(c);
            if (!seen[n] && plan->isValidIndex(n)) {
                seen[n] = 1;
                next.push_back(n);
            }
        }
    }
    return ship;
}

}  // namespace skeldon::bench

#endif
