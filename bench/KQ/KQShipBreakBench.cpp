// A hit on a ship of N tiles: what it destroys and the pieces the rest falls into, with their
// crew and engines and the piece to keep (Ship::BreakTheShip), against a flood fill that finds
// the same pieces over plain arrays of the same connectors. The computer opponents break
// ships this way for every hit they consider.
#include "KQBenchShips.h"

#include "KQShip.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using skeldon::bench::Sequence;

struct BrokenShip {
    explicit BrokenShip(int tiles)
    {
        if (!world.ok)
            return;
        missing = "the ship could not be filled";
        width = uint32_t(std::ceil(std::sqrt(double(tiles))));
        height = (uint32_t(tiles) + width - 1) / width;
        Ptr<KQ::ShipPlan> plan = new KQ::ShipPlan;
        plan->width = width;
        plan->height = height;
        for (uint32_t i = 0; i < width * height; ++i)
            plan->indices.insert(i);
        ship = new KQ::Ship;
        ship->SetSize(1000, 1000);
        ship->SetPlan(plan);
        static const char* const kTypes[] = {"cabin", "engine", "cargo2", "battery2", "nothing", "gun", "nothing"};
        Sequence sequence(7);
        connectors.assign(width * height * 4, 0);
        for (int i = 0; i < tiles; ++i) {
            Ptr<KQ::ShipPart> part =
                skeldon::bench::benchTile(kTypes[sequence.next(7)], sequence, int(sequence.next(4)));
            if (!part)
                return;
            ship->GetSlot(i)->PutPart(part);
            for (int d = 0; d < 4; ++d)
                connectors[size_t(i) * 4 + size_t(d)] = part->getConnectorInDirPartRotated(d);
        }
        ship->CreateTokenSlots();
        for (Ptr<KQ::ShipPart> const& part : KQ::PartsOf(*ship))
            if (KQ::IsOfNamedType(part.Get(), KQ::ShipPartTypeManager::Cabin))
                ship->GetTokenManager()->AddCrew(part, KQ::TokenCrew::Human, KQ::TokenCrew::NoBlueAlien, 2);
        hit = int(width * (height / 2) + width / 2);
        if (hit >= tiles)
            hit = tiles / 2;
        occupied.assign(width * height, 0);
        for (int i = 0; i < tiles; ++i)
            occupied[size_t(i)] = 1;
        ok = true;
    }

    // The pieces left after taking out the hit cell, each in flood order, found as the ship
    // finds them: walking the grid in order, a tile joins its neighbour where its own side
    // has a connector and the neighbour holds a tile.
    size_t floodFill(std::vector<int>& piece, std::vector<uint8_t>& taken) const
    {
        static const int kColumn[4] = {0, 1, 0, -1}, kRow[4] = {-1, 0, 1, 0};
        taken.assign(occupied.begin(), occupied.end());
        for (uint8_t& t : taken)
            t = t ? 0 : 1;
        taken[size_t(hit)] = 1;
        size_t pieces = 0;
        for (uint32_t start = 0; start < width * height; ++start) {
            if (taken[start])
                continue;
            piece.clear();
            piece.push_back(int(start));
            taken[start] = 1;
            for (size_t k = 0; k < piece.size(); ++k) {
                const int at = piece[k];
                const int column = at % int(width), row = at / int(width);
                for (int d = 0; d < 4; ++d) {
                    const int c = column + kColumn[d], r = row + kRow[d];
                    if (!connectors[size_t(at) * 4 + size_t(d)] || c < 0 || r < 0 || c >= int(width) ||
                        r >= int(height))
                        continue;
                    const int next = r * int(width) + c;
                    if (!taken[size_t(next)]) {
                        taken[size_t(next)] = 1;
                        piece.push_back(next);
                    }
                }
            }
            ++pieces;
        }
        return pieces;
    }

    skeldon::bench::ShipWorld world;
    const char* missing = skeldon::bench::kNoCatalogue;
    uint32_t width = 0, height = 0;
    Ptr<KQ::Ship> ship;
    std::vector<uint8_t> connectors;
    std::vector<uint8_t> occupied;
    int hit = 0;
    bool ok = false;
};

void BM_ShipBreak(benchmark::State& state)
{
    BrokenShip broken(int(state.range(0)));
    if (!skeldon::bench::usable(state, broken.ok, broken.missing))
        return;
    Ptr<KQ::ShipSlot> const hit = broken.ship->GetSlot(broken.hit);
    size_t pieces = 0;
    for (auto _ : state) {
        KQ::Ship::ShipBreakingResults results = broken.ship->BreakTheShip(hit, 3);
        pieces = results.pieces.size();
        benchmark::DoNotOptimize(results);
    }
    std::vector<int> piece;
    std::vector<uint8_t> taken;
    if (pieces != broken.floodFill(piece, taken))
        state.SkipWithError("the ship and the flood fill found different pieces");
    state.counters["pieces"] = double(pieces);
}

void BM_ShipBreakFloodFill(benchmark::State& state)
{
    BrokenShip broken(int(state.range(0)));
    if (!skeldon::bench::usable(state, broken.ok, broken.missing))
        return;
    std::vector<int> piece;
    std::vector<uint8_t> taken;
    size_t pieces = 0;
    for (auto _ : state) {
        pieces = broken.floodFill(piece, taken);
        benchmark::DoNotOptimize(pieces);
        benchmark::ClobberMemory();
    }
    state.counters["pieces"] = double(pieces);
}

BENCHMARK(BM_ShipBreak)->Arg(25)->Arg(82)->Arg(362);
BENCHMARK(BM_ShipBreakFloodFill)->Arg(25)->Arg(82)->Arg(362);

}  // namespace
