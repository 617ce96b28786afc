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
#include <memory>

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

}  // namespace skeldon::bench

#endif
