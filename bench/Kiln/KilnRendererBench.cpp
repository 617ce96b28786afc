// A frame of 10,000 textured sprites from 8 textures through the renderer (one rectangle per
// draw; one quad of stored corners per draw; one triangle list per texture), beside the same sprites written straight
// into kgfx transient buffers and submitted as 8 draws, on the recording back end and on GL (an offscreen window:
// Mesa's llvmpipe without a GPU; skipped where no GL context can be had). On the recording back end the time is that of
// building the frame: kgfx::frame(), where that back end copies the frame for the tests, is left out of both sides
// alike. On GL the time includes kgfx::frame(), where the GL back end uploads and submits the draws. Counters: draw
// calls per frame and heap allocations per frame after the first, over the same span as the time (the target is 0). For
// instruction counts, each side's frame is a function of its own:
//   valgrind --tool=callgrind --toggle-collect='*DrawFrameThroughRenderer*' ...
#include "KilnBenchFiles.h"

#include "Kiln/KilnRender2d.h"

#include "kgfx/kgfx.h"

#include <benchmark/benchmark.h>

// The replacements below pair malloc with free themselves; the compiler cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

// Per thread and plain: the replacement serves every benchmark of the program, and an
// atomic step at each allocation would tax all of them (the frames are counted on the
// thread that draws them).
thread_local uint64_t g_allocations = 0;

}  // namespace

// Counting allocation for the whole bench program.
void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    std::abort();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr int kSprites = 10000;
constexpr int kTextures = 8;
constexpr int kSpritesPerTexture = kSprites / kTextures;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

struct RendererScene {
    explicit RendererScene(kgfx::RendererType type)
    {
        kgfx::Init init;
        init.type = type;
        init.resolution.width = kWidth;
        init.resolution.height = kHeight;
        if (type == kgfx::RendererType::OpenGL) {
            window.emplace(kWidth, kHeight);
            if (!window->window) {
                error = window->error;
                return;
            }
            init.platformData.window = window->window;
        }
        if (!kgfx::init(init)) {
            error = "kgfx did not start";
            return;
        }
        started = true;
        renderer = new Kiln::Renderer;
        renderer->Initialize();
        for (int t = 0; t < kTextures; ++t)
            textures.push_back(Kiln::Texture::CreateEmptyMutableTexture(256, 256, 0, Kiln::TextureFormat::R8G8B8A8));
        for (int i = 0; i < kSprites; ++i) {
            const float x = float(i % 100) * 10, y = float(i / 100) * 7;
            sprites.push_back({x, y, 32, 32});
        }
    }
    ~RendererScene()
    {
        textures.clear();
        renderer = nullptr;
        if (started)
            kgfx::shutdown();
    }

    struct Sprite {
        float x, y, w, h;
    };
    // First: the folder's environment is in place before anything starts.
    skeldon::bench::Folder folder;
    std::string error;
    bool started = false;
    // Goes after kgfx has shut down in the destructor's body.
    std::optional<skeldon::bench::OffscreenGlWindow> window;
    Ptr<Kiln::Renderer> renderer;
    std::vector<Ptr<Kiln::Texture>> textures;
    std::vector<Sprite> sprites;
};

// Runs `drawFrame` once per iteration, then kgfx::frame(), timed on GL only (see the top),
// and reports the counters.
template <class DrawFrame>
void RunFrames(benchmark::State& state, DrawFrame drawFrame)
{
    const bool timeSubmission = kgfx::getRendererType() == kgfx::RendererType::OpenGL;
    uint64_t allocations = 0, frames = 0;
    uint32_t draws = 0;
    for (auto _ : state) {
        const uint64_t before = g_allocations;
        draws = drawFrame();
        if (timeSubmission)
            kgfx::frame();
        const uint64_t after = g_allocations;
        if (frames++ > 0)
            allocations += after - before;
        if (!timeSubmission) {
            state.PauseTiming();
            kgfx::frame();
            state.ResumeTiming();
        }
    }
    state.counters["draws"] = draws;
    state.counters["allocs/frame"] = frames > 1 ? double(allocations) / double(frames - 1) : 0.0;
    state.SetItemsProcessed(int64_t(state.iterations()) * kSprites);
    state.SetLabel(kgfx::getRendererName(kgfx::getRendererType()));
}

[[gnu::noinline]] uint32_t DrawFrameThroughRenderer(const RendererScene& scene, Kiln::Renderer& r,
                                                    Kiln::ShaderProgramBGFX& program)
{
    r.Begin(nullptr);
    r.currentState.SetShader(&program);
    for (int i = 0; i < kSprites; ++i) {
        const RendererScene::Sprite& s = scene.sprites[i];
        r.currentState.SetTexture(scene.textures[i / kSpritesPerTexture]);
        r.DrawRect(s.x, s.y, s.x + s.w, s.y + s.h);
    }
    r.End();
    return r.GetLastDrawCalls();
}

// The same sprites as quads whose corners the caller stores, as callers with a model that
// turns or scales them do.
[[gnu::noinline]] uint32_t DrawFrameAsCornerQuads(const RendererScene& scene, Kiln::Renderer& r,
                                                  Kiln::ShaderProgramBGFX& program)
{
    r.Begin(nullptr);
    r.currentState.SetShader(&program);
    for (int i = 0; i < kSprites; ++i) {
        const RendererScene::Sprite& s = scene.sprites[i];
        r.currentState.SetTexture(scene.textures[i / kSpritesPerTexture]);
        const CIwFVec3 p[4] = {{s.x, s.y, 0}, {s.x + s.w, s.y, 0}, {s.x + s.w, s.y + s.h, 0}, {s.x, s.y + s.h, 0}};
        r.DrawQuad(p, nullptr, nullptr, false);
    }
    r.End();
    return r.GetLastDrawCalls();
}

// Frames of drawFrame(scene, renderer, program) on the back end, skipped where it cannot start.
template <class DrawFrame>
void RunThroughRenderer(benchmark::State& state, kgfx::RendererType type, DrawFrame drawFrame)
{
    RendererScene scene(type);
    if (!scene.started) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    // The bench has no bundle with shader files; a program of its own (which has no shaders
    // either) keeps the renderer from looking for the uber shader's files at every batch.
    Kiln::ShaderProgramBGFX program("vs_bench", "fs_bench");
    RunFrames(state, [&] { return drawFrame(scene, *scene.renderer, program); });
}

void BM_RendererSprites(benchmark::State& state, kgfx::RendererType type)
{
    RunThroughRenderer(state, type, DrawFrameThroughRenderer);
}
BENCHMARK_CAPTURE(BM_RendererSprites, Recording, kgfx::RendererType::Noop)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RendererSprites, GL, kgfx::RendererType::OpenGL)->Unit(benchmark::kMicrosecond);

void BM_RendererSpriteCorners(benchmark::State& state, kgfx::RendererType type)
{
    RunThroughRenderer(state, type, DrawFrameAsCornerQuads);
}
BENCHMARK_CAPTURE(BM_RendererSpriteCorners, Recording, kgfx::RendererType::Noop)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RendererSpriteCorners, GL, kgfx::RendererType::OpenGL)->Unit(benchmark::kMicrosecond);

// The same sprites as one triangle list per texture, as the particle and text code hand the
// renderer their quads: the caller writes each sprite's corners into an array it keeps (the
// UVs and indices do not change), the renderer transforms, colours and maps them.
// Against the direct side this is the renderer's per-vertex cost without the per-call state
// check that every single-quad draw pays.
struct QuadRuns {
    QuadRuns()
    {
        positions.resize(kSpritesPerTexture * 4);
        uvs.resize(kSpritesPerTexture * 4);
        indices.resize(kSpritesPerTexture * 6);
        for (int i = 0; i < kSpritesPerTexture; ++i) {
            const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
            for (int k = 0; k < 6; ++k)
                indices[i * 6 + k] = uint16_t(i * 4 + quad[k]);
            std::copy(Kiln::Renderer::rectUVs, Kiln::Renderer::rectUVs + 4, &uvs[i * 4]);
        }
    }
    std::vector<CIwFVec3> positions;
    std::vector<CIwFVec2> uvs;
    std::vector<uint16_t> indices;
};

[[gnu::noinline]] uint32_t DrawFrameAsQuadRuns(const RendererScene& scene, Kiln::Renderer& r,
                                               Kiln::ShaderProgramBGFX& program, QuadRuns& runs)
{
    r.Begin(nullptr);
    r.currentState.SetShader(&program);
    for (int t = 0; t < kTextures; ++t) {
        for (int i = 0; i < kSpritesPerTexture; ++i) {
            const RendererScene::Sprite& s = scene.sprites[t * kSpritesPerTexture + i];
            CIwFVec3* p = &runs.positions[i * 4];
            p[0] = {s.x, s.y, 0};
            p[1] = {s.x + s.w, s.y, 0};
            p[2] = {s.x + s.w, s.y + s.h, 0};
            p[3] = {s.x, s.y + s.h, 0};
        }
        r.currentState.SetTexture(scene.textures[t]);
        r.DrawTriangles(kSpritesPerTexture * 4, runs.positions.data(), runs.uvs.data(), nullptr, false,
                        kSpritesPerTexture * 6, runs.indices.data());
    }
    r.End();
    return r.GetLastDrawCalls();
}

void BM_RendererQuadRuns(benchmark::State& state, kgfx::RendererType type)
{
    QuadRuns runs;
    RunThroughRenderer(state, type,
                       [&](const RendererScene& scene, Kiln::Renderer& r, Kiln::ShaderProgramBGFX& program) {
                           return DrawFrameAsQuadRuns(scene, r, program, runs);
                       });
}
BENCHMARK_CAPTURE(BM_RendererQuadRuns, Recording, kgfx::RendererType::Noop)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_RendererQuadRuns, GL, kgfx::RendererType::OpenGL)->Unit(benchmark::kMicrosecond);

// What any frame must do without the renderer: write every sprite's four vertices
// (position, colour, UVs in the renderer's layout) and six indices into transient buffers,
// one batch per texture, and submit the eight draws. Neither side binds textures: the
// bench's program takes no uniforms.
[[gnu::noinline]] uint32_t SubmitFrameDirectly(const RendererScene& scene)
{
    const kgfx::VertexLayout& layout = Kiln::Renderer::GetVertexLayout(0);
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Kiln::RenderState defaults;
    const uint64_t stateWord = defaults.Key().bgfxState | Kiln::GetBgfxBlendMode(defaults.Key().blendMode);
    kgfx::setViewMode(0, kgfx::ViewMode::DepthAscending);
    kgfx::touch(0);
    uint32_t draws = 0;
    for (int t = 0; t < kTextures; ++t) {
        kgfx::TransientVertexBuffer tvb;
        kgfx::TransientIndexBuffer tib;
        if (!kgfx::allocTransientVertexBuffer(&tvb, uint32_t(kSpritesPerTexture * 4), layout) ||
            !kgfx::allocTransientIndexBuffer(&tib, uint32_t(kSpritesPerTexture * 6)))
            break;
        Kiln::VertexPCT* v = reinterpret_cast<Kiln::VertexPCT*>(tvb.data);
        uint16_t* ix = reinterpret_cast<uint16_t*>(tib.data);
        for (int i = 0; i < kSpritesPerTexture; ++i) {
            const RendererScene::Sprite& s = scene.sprites[t * kSpritesPerTexture + i];
            const float xs[4] = {s.x, s.x + s.w, s.x + s.w, s.x}, ys[4] = {s.y, s.y, s.y + s.h, s.y + s.h};
            for (int c = 0; c < 4; ++c)
                v[c] = Kiln::VertexPCT{xs[c], ys[c], 0, CIwColour{255, 255, 255, 255}, uv[c][0], uv[c][1]};
            const uint16_t base = uint16_t(i * 4);
            const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
            for (int k = 0; k < 6; ++k)
                ix[k] = uint16_t(base + quad[k]);
            v += 4;
            ix += 6;
        }
        benchmark::DoNotOptimize(tvb.data);
        kgfx::setTransform(defaults.Key().projView);
        kgfx::setVertexBuffer(0, &tvb);
        kgfx::setIndexBuffer(&tib);
        kgfx::setState(stateWord);
        kgfx::submit(0, kgfx::ProgramHandle(), uint32_t(t));
        ++draws;
    }
    return draws;
}

void BM_DirectKgfxBatches(benchmark::State& state, kgfx::RendererType type)
{
    RendererScene scene(type);
    if (!scene.started) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    RunFrames(state, [&] { return SubmitFrameDirectly(scene); });
}
BENCHMARK_CAPTURE(BM_DirectKgfxBatches, Recording, kgfx::RendererType::Noop)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_DirectKgfxBatches, GL, kgfx::RendererType::OpenGL)->Unit(benchmark::kMicrosecond);

}  // namespace
