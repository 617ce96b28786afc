// Every cell where one tile in hand may go on a half-built class III ship, in any of its
// rotations (the valid cells the build screen marks when a tile is picked), against the same
// rules (free cell, nothing behind an engine or before a barrel, compatible connectors with
// at least one joined, the tile's own barrel free) over plain arrays of the same ship; and
// one drag move of that tile over the ship, which must cost less than the marking.
#include "KQBenchShips.h"

#include "KQShip.h"
#include "KQShipBuildRules.h"

#include <benchmark/benchmark.h>

#include <unordered_set>
#include <vector>

namespace {

using skeldon::bench::Sequence;

bool joinable(uint8_t a, uint8_t b)
{
    return a == b || (a == 3 && (b == 1 || b == 2)) || (b == 3 && (a == 1 || a == 2));
}

struct HalfBuiltShip {
    HalfBuiltShip()
    {
        if (!world.ok)
            return;
        missing = "no class III plan in the bundle";
        ship = skeldon::bench::classIIIShip();
        if (!ship)
            return;
        KQ::ShipPlan* plan = ship->plan.Get();
        static const char* const kTypes[] = {"cabin", "engine", "cargo2", "battery2", "gun", "nothing", "shield"};
        Sequence sequence(11);
        const uint32_t cells = plan->width * plan->height;
        width = int(plan->width);
        height = int(plan->height);
        valid.assign(cells, 0);
        held.assign(cells, 0);
        connectors.assign(size_t(cells) * 4, 0);
        rules.assign(cells, 0);
        rotation.assign(cells, 0);
        for (uint32_t i = 0; i < cells; ++i) {
            if (!plan->isValidIndex(i))
                continue;
            valid[i] = 1;
            if (sequence.next(5) >= 2)
                continue;
            const char* type = kTypes[sequence.next(7)];
            // Engines keep their rotation 0.
            const int turn = std::string(type) == "engine" ? 0 : int(sequence.next(4));
            Ptr<KQ::ShipPart> part = skeldon::bench::benchTile(type, sequence, turn);
            if (!part)
                return;
            ship->GetSlot(int(i))->PutPart(part);
            held[i] = 1;
            rotation[i] = uint8_t(turn);
            for (int d = 0; d < 4; ++d)
                connectors[size_t(i) * 4 + size_t(d)] = part->getConnectorInDirPartRotated(d);
            const auto& kinds = part->getType(false)->buildRules;
            rules[i] = uint8_t((kinds.count(KQ::EngineRuleType) ? 1 : 0) | (kinds.count(KQ::GunFrontRuleType) ? 2 : 0) |
                               (kinds.count(KQ::GunRightRuleType) ? 4 : 0));
        }
        for (uint32_t i : plan->indices)
            order.push_back(i);
        tile = skeldon::bench::benchTile("gun", sequence, 0);
        if (!tile)
            return;
        for (int r = 0; r < 4; ++r)
            for (int d = 0; d < 4; ++d)
                tileConnectors[r][d] = tile->getConnectorInDirRotated(d, r);
        ok = true;
    }

    // The neighbour's cell index in the direction, or -1 outside the grid.
    int next(int index, int d) const
    {
        static const int kColumn[4] = {0, 1, 0, -1}, kRow[4] = {-1, 0, 1, 0};
        const int c = index % width + kColumn[d], r = index / width + kRow[d];
        return c < 0 || r < 0 || c >= width || r >= height ? -1 : r * width + c;
    }
    bool fits(int index, int r, const int* around) const
    {
        // A free valid cell that no engine or cannon forbids.
        if (!valid[size_t(index)] || held[size_t(index)])
            return false;
        if (around[0] >= 0 && (rules[size_t(around[0])] & 1))
            return false;
        for (int d = 0; d < 4; ++d) {
            const int n = around[d];
            if (n < 0)
                continue;
            if ((rules[size_t(n)] & 2) && rotation[size_t(n)] == (d + 2) % 4)
                return false;
            if ((rules[size_t(n)] & 4) && rotation[size_t(n)] == (d + 1) % 4)
                return false;
        }
        // Compatible connectors, at least one joined.
        bool joins = false;
        for (int d = 0; d < 4; ++d) {
            if (around[d] < 0)
                continue;
            const uint8_t a = tileConnectors[r][d], b = connectors[size_t(around[d]) * 4 + size_t((d + 2) % 4)];
            if (!joinable(a, b))
                return false;
            joins |= a != 0;
        }
        // The tile's own barrel points at a free cell.
        return joins && around[r] < 0;
    }
    size_t placements(std::vector<uint32_t>& out) const
    {
        out.clear();
        for (uint32_t index : order) {
            int around[4];
            for (int d = 0; d < 4; ++d) {
                const int n = next(int(index), d);
                around[d] = n >= 0 && valid[size_t(n)] && held[size_t(n)] ? n : -1;
            }
            // Tried from rotation 0 counter-clockwise, as a tile last turned that way is.
            for (int k = 0; k < 4; ++k)
                if (fits(int(index), (4 - k) % 4, around)) {
                    out.push_back(index);
                    break;
                }
        }
        return out.size();
    }

    skeldon::bench::ShipWorld world;
    const char* missing = skeldon::bench::kNoCatalogue;
    Ptr<KQ::Ship> ship;
    Ptr<KQ::ShipPart> tile;
    int width = 0, height = 0;
    std::vector<uint8_t> valid, held, connectors, rules, rotation;
    std::vector<uint32_t> order;
    uint8_t tileConnectors[4][4] = {};
    bool ok = false;
};

void BM_ShipPlacements(benchmark::State& state)
{
    HalfBuiltShip built;
    if (!skeldon::bench::usable(state, built.ok, built.missing))
        return;
    std::unordered_set<uint32_t> valid;
    for (auto _ : state) {
        valid.clear();
        KQ::ShipBuildRuleHelper::validatePart(*built.ship, built.tile.Get(), valid);
        benchmark::DoNotOptimize(valid);
    }
    std::vector<uint32_t> plain;
    if (valid.size() != built.placements(plain) || valid.empty())
        state.SkipWithError("the ship and the plain arrays found different cells");
    state.counters["cells"] = double(valid.size());
}

void BM_ShipPlacementsPlainArrays(benchmark::State& state)
{
    HalfBuiltShip built;
    if (!skeldon::bench::usable(state, built.ok, built.missing))
        return;
    // The plainest floor: the cells into a vector that keeps its storage, without the hash
    // set the ship fills.
    std::vector<uint32_t> plain;
    for (auto _ : state) {
        built.placements(plain);
        benchmark::DoNotOptimize(plain.data());
    }
    state.counters["cells"] = double(plain.size());
}

// One drag move of a picked tile over the same ship, as the tile handler makes it: the snap
// to the nearest cell the tile fits, the turn that fits it there, the target mark, and the
// aside slot when no cell is near. The finger visits every cell's centre, a little off.
void BM_TileDragMove(benchmark::State& state)
{
    HalfBuiltShip built;
    if (!skeldon::bench::usable(state, built.ok, built.missing))
        return;
    KQ::Ship& ship = *built.ship;
    KQ::ShipPart* tile = built.tile.Get();
    // Turned over, as a tile is once it is over the ship.
    tile->faceUp = true;
    ship.FillValidSlotIndicesForPart(built.tile, false);
    // Turned to fit the first cell where it may go, as a hovering tile turns.
    for (uint32_t index : built.order)
        if (ship.validSlotIndices.count(index)) {
            KQ::ShipBuildRuleHelper::validatePart(ship, index, tile, false);
            break;
        }
    std::vector<CIwFVec2> path;
    for (uint32_t index : built.order)
        if (Ptr<KQ::ShipSlot> cell = ship.GetSlot(int(index))) {
            CIwFVec2 const c = cell->GetWorldPosOfCenter2();
            path.emplace_back(c.x + 13.0f, c.y - 7.0f);
        }
    size_t snapping = 0;
    for (CIwFVec2 const& p : path)
        snapping += ship.TrySnapToSlot(tile, p.x, p.y) ? 1 : 0;
    if (!snapping) {
        state.SkipWithError("the tile snaps to no cell");
        return;
    }
    size_t step = 0;
    for (auto _ : state) {
        CIwFVec2 const p = path[step++ % path.size()];
        Ptr<KQ::ShipSlot> slot = ship.TrySnapToSlot(tile, p.x, p.y);
        if (slot)
            KQ::ShipBuildRuleHelper::validatePart(ship, unsigned(slot->index), tile, false);
        ship.SetDraggedPartTargetSlot(slot);
        ship.SetDraggedPartTargetAsideSlot(slot ? nullptr : ship.TrySnapToAsideSlot(p.x, p.y));
        benchmark::DoNotOptimize(slot);
    }
    state.counters["cells"] = double(path.size());
    state.counters["snapping"] = double(snapping);
}

BENCHMARK(BM_ShipPlacements);
BENCHMARK(BM_ShipPlacementsPlainArrays);
BENCHMARK(BM_TileDragMove);

}  // namespace
