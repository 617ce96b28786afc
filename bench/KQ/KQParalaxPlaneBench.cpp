// One frame of a flight star plane: 120 stars and three nebulas drifting down, the stars
// that leave the bottom reused at the top. The plane allocates nothing per frame; the bench
// counts the operator new calls made inside the timed updates (target 0).
#include "../Kiln/KilnBenchFiles.h"

#include "KQGame.h"
#include "KQParalaxPlane.h"

#include "TEV/TEVArea.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

namespace paralaxbench {

std::atomic<bool> counting{false};
std::atomic<uint64_t> allocations{0};

}  // namespace paralaxbench

}  // namespace

void* operator new(size_t size)
{
    if (paralaxbench::counting.load(std::memory_order_relaxed))
        paralaxbench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Not inlined: g++ 12 would see the free of what a new expression gave and warn falsely.
__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}

namespace {

void BM_ParalaxPlaneUpdate(benchmark::State& state)
{
    skeldon::bench::Files files;
    if (!files.ok) {
        state.SkipWithError("no platform files");
        return;
    }
    Ptr<KQ::Game> game = new KQ::Game;
    Ptr<KQ::ParalaxPlane> plane = new KQ::ParalaxPlane;
    plane->SetSize(1536.0f, 2048.0f);
    std::vector<Ptr<TEV::Area>> nebulas;
    for (int i = 0; i < 3; ++i) {
        Ptr<TEV::Area> nebula = new TEV::Area(TEV::Area::BG_NONE);
        nebula->SetSize(2000.0f, 2600.0f);
        nebulas.push_back(nebula);
    }
    plane->GenerateStars(120, nebulas);
    // A fast flight, so that stars wrap and nebulas recycle within the run.
    plane->SetSpeed(5000.0f, false);
    plane->SetSpeed(5000.0f, true);
    paralaxbench::allocations = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        paralaxbench::counting = true;
        plane->Update(16.0f);
        paralaxbench::counting = false;
        ++frames;
    }
    state.counters["allocs_per_update"] = frames ? double(paralaxbench::allocations.load()) / double(frames) : 0.0;
    plane = nullptr;
    game = nullptr;
}
BENCHMARK(BM_ParalaxPlaneUpdate);

}  // namespace
