// Two point emitters, one with 500 and one with 5,000 live particles: the update alone, and
// the stepping draw through the renderer onto kgfx's recording back end, with the bundle's
// uber shaders (built with the bench). The two counts take turns within every iteration, each
// turn as many frames as make 25,000 particle steps, so that they are measured over as many
// steps and under the same load of the machine: measured one after the other, seconds apart,
// their per-particle times moved by 15% with that load, both ways, while their ratio within
// one run of turns stays within 1.5%. Times are the processor time the thread spent on the
// frames; an iteration's time is both turns'.
// Counters:
// nanoseconds per particle at each count and their ratio (5,000 over 500), live particles at
// each count, and heap allocations per frame once the effects run (target 0).
//
// Another bench of this program already replaces operator new, so allocations are
// counted one level down, at malloc, which every operator new reaches.
#include "KilnBenchFiles.h"

#include "Kiln/KilnParticleEmitter.h"
#include "Kiln/KilnRender2d.h"
#include "Kiln/KilnShaderProgramBGFX.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"
#include "IwDebug.h"
#include "s3eDebug.h"
#include "s3eDevice.h"
#include "s3eFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void __libc_free(void* p);
}

namespace {
std::atomic<bool> g_counting{false};
std::atomic<uint64_t> g_mallocs{0};
}  // namespace

extern "C" {
void* malloc(size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size)
{
    if (g_counting.load(std::memory_order_relaxed))
        g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, size);
}
void free(void* p)
{
    __libc_free(p);
}
}
#define PARTICLE_BENCH_COUNTS 1
#endif

namespace {

using Files = skeldon::bench::Files;

// What a span between two readings of the thread's processor time costs when nothing runs
// in it (the reading is a system call): taken off every turn, so that it weighs on neither
// count.
double emptySpanSeconds()
{
    double spans[31];
    for (double& span : spans) {
        const double start = skeldon::bench::ThreadCpuSeconds();
        span = skeldon::bench::ThreadCpuSeconds() - start;
    }
    std::nth_element(std::begin(spans), spans + 15, std::end(spans));
    return spans[15];
}

// A 64 x 64 sprite and, per count, a point emitter keeping that many particles alive for 2 s
// each, moving, fading, growing and changing colour, with emission high enough to refill the
// pool. The emitters share one renderer and back end.
struct ParticleScene {
    explicit ParticleScene(const int32_t (&counts)[2])
    {
        ok = skeldon::bench::StartRecordingBackEnd(1280, 960);
        renderer = new Kiln::Renderer;
        renderer->Initialize();
        sprite = Kiln::Texture::CreateEmptyMutableTexture(64, 64, 0, Kiln::TextureFormat::R8G8B8A8);
        srand(1);
        for (int32_t count : counts)
            emitters.push_back(makeEmitter(count));
        // Run to a steady state, and let the renderer and back end grow what they keep.
        for (size_t which = 0; which < emitters.size(); ++which)
            for (int i = 0; i < 200; ++i)
                frame(which, true);
        // The frames drew with the bundle's variant for a sprite made from pixel data.
        const auto& frames = kgfx::test::frames();
        const auto* views = frames.empty() ? nullptr : &frames.back().views;
        shaded =
            views && !views->empty() && !(*views)[0].draws.empty() && (*views)[0].draws[0].vertexShader == "vs_uber_1";
    }
    ~ParticleScene()
    {
        emitters.clear();
        sprite = nullptr;
        renderer = nullptr;
        kgfx::shutdown();
    }

    Ptr<Kiln::ParticleEmitter> makeEmitter(int32_t count)
    {
        Ptr<Kiln::ParticleEmitter> emitter = new Kiln::ParticleEmitter;
        Kiln::ParticleEmitter& e = *emitter;
        e.setMaxParticleCount(count);
        e.setSprite(sprite);
        e.minParticleCount = count;
        e.getDuration().lowMin = e.getDuration().lowMax = 1e9f;
        auto fixed = [](Kiln::ParticleEmitter::ScaledNumericValue& v, float lo, float hi) {
            v.active = true;
            v.lowMin = lo;
            v.lowMax = hi;
            v.highMin = lo * 2;
            v.highMax = hi * 2;
            v.setScaling({0.0f, 1.0f});
            v.setTimeLine({0.0f, 1.0f});
        };
        fixed(e.emissionValue, float(count), float(count));
        fixed(e.getLife(), 1500, 2500);
        fixed(e.getScale(), 16, 32);
        fixed(e.getVelocity(), 50, 100);
        fixed(e.getAngle(), 0, 360);
        fixed(e.getRotation(), 0, 180);
        fixed(e.getGravity(), -20, 20);
        fixed(e.getTransparency(), 1, 0.5f);
        e.getTint().setColors({CIwColour{255, 200, 0, 255}, CIwColour{255, 0, 0, 255}});
        e.getTint().setTimeline({0.0f, 1.0f});
        e.getSpawnShape().shape = Kiln::ParticleEmitter::square;
        auto& w = e.getSpawnWidth();
        w.lowMin = w.lowMax = w.highMin = w.highMax = 400;
        auto& h = e.getSpawnHeight();
        h.lowMin = h.lowMax = h.highMin = h.highMax = 300;
        e.setPosition(640, 480);
        e.start();
        return emitter;
    }

    void frame(size_t which, bool draw)
    {
        Kiln::ParticleEmitter* const emitter = emitters[which].Get();
        if (!draw) {
            emitter->update(1.0f / 60.0f);
            return;
        }
        renderer->Begin(nullptr);
        emitter->draw(renderer, 1.0f / 60.0f);
        renderer->End();
        kgfx::frame();
    }

    bool ok = false;
    bool shaded = false;
    Ptr<Kiln::Renderer> renderer;
    Ptr<Kiln::Texture> sprite;
    std::vector<Ptr<Kiln::ParticleEmitter>> emitters;
};

// The two counts compared, the smaller first.
constexpr int32_t kCounts[2] = {500, 5000};
// Particle steps per turn of one count: fifty frames of the smaller, five of the larger.
// Long enough that a count's particles, back in the cache after the other's turn, weigh
// nothing; short enough that the machine's load is the same over both counts' turns.
constexpr int32_t kStepsPerTurn = 25000;

void run(benchmark::State& state, bool draw)
{
    Files files;
    if (!files.ok) {
        state.SkipWithError("no bundle with shaders/glsl/ beside the program's folder: build the bundle");
        return;
    }
    ParticleScene scene(kCounts);
    if (!scene.ok) {
        state.SkipWithError("the recording back end did not start");
        return;
    }
    if (!scene.shaded) {
        state.SkipWithError("the particles were not drawn with the bundle's uber shader");
        return;
    }
    uint64_t live[2] = {};
    uint64_t frames[2] = {};
    double seconds[2] = {};
    uint64_t allocations = 0;
    const double emptySpan = emptySpanSeconds();
    for (auto _ : state) {
        double iteration = 0;
        for (size_t which = 0; which < 2; ++which) {
            const int32_t framesPerTurn = kStepsPerTurn / kCounts[which];
            uint64_t steps = 0;
            const double start = skeldon::bench::ThreadCpuSeconds();
            for (int32_t f = 0; f < framesPerTurn; ++f) {
#ifdef PARTICLE_BENCH_COUNTS
                const uint64_t before = g_mallocs.load(std::memory_order_relaxed);
                g_counting.store(true, std::memory_order_relaxed);
#endif
                Kiln::ParticleEmitter* const emitter = scene.emitters[which].Get();
                if (draw) {
                    // The emitter's part of the frame; the back end's own copy of the frame (its
                    // recording) is left out of the allocation count.
                    scene.renderer->Begin(nullptr);
                    emitter->draw(scene.renderer, 1.0f / 60.0f);
                    scene.renderer->End();
#ifdef PARTICLE_BENCH_COUNTS
                    g_counting.store(false, std::memory_order_relaxed);
#endif
                    kgfx::frame();
                } else {
                    emitter->update(1.0f / 60.0f);
#ifdef PARTICLE_BENCH_COUNTS
                    g_counting.store(false, std::memory_order_relaxed);
#endif
                }
#ifdef PARTICLE_BENCH_COUNTS
                allocations += g_mallocs.load(std::memory_order_relaxed) - before;
#endif
                steps += uint64_t(emitter->getActiveCount());
            }
            const double spent = std::max(0.0, skeldon::bench::ThreadCpuSeconds() - start - emptySpan);
            seconds[which] += spent;
            iteration += spent;
            live[which] += steps;
            frames[which] += uint64_t(framesPerTurn);
        }
        state.SetIterationTime(iteration);
    }
    auto perParticle = [&](size_t which) { return seconds[which] * 1e9 / double(live[which] ? live[which] : 1); };
    state.counters["ns_per_particle_500"] = benchmark::Counter(perParticle(0));
    state.counters["ns_per_particle_5000"] = benchmark::Counter(perParticle(1));
    state.counters["ratio"] = benchmark::Counter(perParticle(0) > 0 ? perParticle(1) / perParticle(0) : 0);
    state.counters["live_500"] = benchmark::Counter(double(live[0]) / double(frames[0] ? frames[0] : 1));
    state.counters["live_5000"] = benchmark::Counter(double(live[1]) / double(frames[1] ? frames[1] : 1));
#ifdef PARTICLE_BENCH_COUNTS
    state.counters["allocs_per_frame"] =
        benchmark::Counter(double(allocations) / double(frames[0] + frames[1] ? frames[0] + frames[1] : 1));
#endif
}

void BM_ParticleUpdate(benchmark::State& state)
{
    run(state, false);
}
void BM_ParticleUpdateAndDraw(benchmark::State& state)
{
    run(state, true);
}

}  // namespace

BENCHMARK(BM_ParticleUpdate)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParticleUpdateAndDraw)->UseManualTime()->Unit(benchmark::kMillisecond);
