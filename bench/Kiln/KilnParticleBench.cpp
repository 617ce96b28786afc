// A particle emitter with 500 and with 5,000 live particles: the update alone, and the
// stepping draw through the renderer onto kgfx's recording back end, with the bundle's uber
// shaders (built with the bench). An iteration is as many frames as make 5,000 particle
// steps (ten of 500, one of 5,000), so that both counts are measured over as many steps and
// as long; its time is the processor time the thread spent on them per 1,000 live
// particles, so that the two counts compare per particle. Processor time, not wall time: on
// a loaded machine the longer run is the more likely to be preempted, which made the two
// compare by the machine's load rather than by their work.
// Counters:
// live particles, nanoseconds per particle, and heap allocations per frame once the effect
// runs (target 0).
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
// in it (the reading is a system call): taken off every frame, so that it does not weigh ten
// times as much per particle in a frame of 500.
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

// A 64 x 64 sprite, a point emitter keeping `count` particles alive for 2 s each, moving,
// fading, growing and changing colour, with emission high enough to refill the pool.
struct ParticleScene {
    explicit ParticleScene(int32_t count)
    {
        ok = skeldon::bench::StartRecordingBackEnd(1280, 960);
        renderer = new Kiln::Renderer;
        renderer->Initialize();
        sprite = Kiln::Texture::CreateEmptyMutableTexture(64, 64, 0, Kiln::TextureFormat::R8G8B8A8);
        emitter = new Kiln::ParticleEmitter;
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
        srand(1);
        e.start();
        // Run to a steady state, and let the renderer and back end grow what they keep.
        for (int i = 0; i < 200; ++i)
            frame(true);
        // The frames drew with the bundle's variant for a sprite made from pixel data.
        const auto& frames = kgfx::test::frames();
        const auto* views = frames.empty() ? nullptr : &frames.back().views;
        shaded =
            views && !views->empty() && !(*views)[0].draws.empty() && (*views)[0].draws[0].vertexShader == "vs_uber_1";
    }
    ~ParticleScene()
    {
        emitter = nullptr;
        sprite = nullptr;
        renderer = nullptr;
        kgfx::shutdown();
    }

    void frame(bool draw)
    {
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
    Ptr<Kiln::ParticleEmitter> emitter;
};

// Particle steps per iteration: the frames of the larger count, or ten of the smaller.
constexpr int32_t kStepsPerIteration = 5000;

void run(benchmark::State& state, bool draw)
{
    Files files;
    if (!files.ok) {
        state.SkipWithError("no bundle with shaders/glsl/ beside the program's folder: build the bundle");
        return;
    }
    ParticleScene scene(int32_t(state.range(0)));
    if (!scene.ok) {
        state.SkipWithError("the recording back end did not start");
        return;
    }
    if (!scene.shaded) {
        state.SkipWithError("the particles were not drawn with the bundle's uber shader");
        return;
    }
    uint64_t live = 0;
    uint64_t frames = 0;
    uint64_t allocations = 0;
    double totalSeconds = 0;
    const double emptySpan = emptySpanSeconds();
    const int32_t count = int32_t(state.range(0));
    const int32_t framesPerIteration = count > 0 && count < kStepsPerIteration ? kStepsPerIteration / count : 1;
    for (auto _ : state) {
        uint64_t steps = 0;
        const double start = skeldon::bench::ThreadCpuSeconds();
        for (int32_t f = 0; f < framesPerIteration; ++f) {
#ifdef PARTICLE_BENCH_COUNTS
            const uint64_t before = g_mallocs.load(std::memory_order_relaxed);
            g_counting.store(true, std::memory_order_relaxed);
#endif
            if (draw) {
                // The emitter's part of the frame; the back end's own copy of the frame (its
                // recording) is left out of the allocation count.
                scene.renderer->Begin(nullptr);
                scene.emitter->draw(scene.renderer, 1.0f / 60.0f);
                scene.renderer->End();
#ifdef PARTICLE_BENCH_COUNTS
                g_counting.store(false, std::memory_order_relaxed);
#endif
                kgfx::frame();
            } else {
                scene.emitter->update(1.0f / 60.0f);
#ifdef PARTICLE_BENCH_COUNTS
                g_counting.store(false, std::memory_order_relaxed);
#endif
            }
#ifdef PARTICLE_BENCH_COUNTS
            allocations += g_mallocs.load(std::memory_order_relaxed) - before;
#endif
            steps += uint64_t(scene.emitter->getActiveCount());
        }
        const double seconds = std::max(0.0, skeldon::bench::ThreadCpuSeconds() - start - emptySpan);
        state.SetIterationTime(seconds * 1000.0 / double(steps > 0 ? steps : 1));
        totalSeconds += seconds;
        live += steps;
        frames += uint64_t(framesPerIteration);
    }
    state.counters["live"] = benchmark::Counter(double(live) / double(frames ? frames : 1));
    state.counters["ns_per_particle"] = benchmark::Counter(totalSeconds * 1e9 / double(live ? live : 1));
#ifdef PARTICLE_BENCH_COUNTS
    state.counters["allocs_per_frame"] = benchmark::Counter(double(allocations) / double(frames ? frames : 1));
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

BENCHMARK(BM_ParticleUpdate)->Arg(500)->Arg(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleUpdateAndDraw)->Arg(500)->Arg(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);
