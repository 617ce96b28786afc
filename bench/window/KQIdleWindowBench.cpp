// An idle frame in a window: the game's program (its entry linked in) on its title screen
// once the welcome notice has gone (at a first start, with the window that names the pilot
// up, the welcome waiting for it) and the untouched menu has slowed to its idle rate,
// against a plain SDL + GL program that draws the same background picture, the status bar's
// band and its text every frame, in a window of the same size. Both run on the X11 video
// driver, so under a server without a GPU (xvfb-run -a -s "-screen 0 1280x960x24") most of
// the work is the software rasteriser's. The iteration's time is the processor time the
// whole process (the rasteriser's threads too) spent per frame; counters: frames a second
// and the share of a core over the measured frames. The same title screen is also run
// headless, for the share of a core it takes without a window.
//
// Without an X display the program says so and runs nothing; under CI=true that fails.
#include "../Kiln/KilnBenchFiles.h"

#include "KQGame.h"
#include "KQMainMenuScene.h"
#include "TEV/TEVPopupScene.h"

#include <kgfx/kgfx.h>
#include <kgfx/kgfx_test.h>

#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eSurface.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern "C" int SDL_main(int argc, char** argv);

namespace {

// Frames measured per run, once the start is over, the title screen's welcome notice (shown
// for 6 s, then folded away) has gone or waits, the untouched menu has slowed to its idle
// rate and a moment has passed. The start's length varies from machine to machine, so the
// notice and the menu themselves are watched.
constexpr int kFrames = 120;
constexpr double kStillSeconds = 0.5;
// The game's window when the display has room for it (the bundle's WinWidth and WinHeight).
int windowWidth = 600, windowHeight = 800;

// The title screen's status bar: its height on the 2048-high virtual canvas, its colour,
// its text and the text's size.
constexpr float kBarHeight = 90.0f, kVirtualHeight = 2048.0f;
constexpr float kBarAlpha = 160.0f / 255.0f;
constexpr const char* kBarText = "Skeldon: the shipyard is ready";
constexpr float kTextSize = 40.0f;

double processCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The calling thread's alone: the game's own frames, without the sound mixer's thread.
double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// Before the platform's clock first starts, which the auto-stop counts from.
const std::chrono::steady_clock::time_point g_benchStart = std::chrono::steady_clock::now();

// The processor and wall time of the measured frames.
struct Measure {
    // The whole process's, and the main thread's (the one that runs the frames).
    double cpu = 0, wall = 0, mainCpu = 0;
    int frames = 0;
};

void report(benchmark::State& state, double cpu, double wall, int frames, bool window = true)
{
    state.counters["frames/s"] = wall > 0 ? frames / wall : 0;
    state.counters["busy%"] = wall > 0 ? 100 * cpu / wall : 0;
    state.SetLabel(window ? std::to_string(windowWidth) + "x" + std::to_string(windowHeight) : "headless");
}

std::filesystem::path bundleFolder()
{
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::filesystem::path() : self.parent_path().parent_path() / "bundle";
}

// ---- ours: the game's program ----

struct Probe {
    bool noticeShown = false, noticeGone = false, idle = false, measuring = false, done = false;
    std::chrono::steady_clock::time_point gone;
    uint32_t firstFrame = 0;
    double cpuStart = 0, mainCpuStart = 0;
    std::chrono::steady_clock::time_point wallStart;
    Measure measure;
};

void atFrame(uint32_t frameNumber, void* user)
{
    Probe& probe = *static_cast<Probe*>(user);
    if (probe.done)
        return;
    if (!probe.measuring) {
        if (!probe.noticeGone) {
            KQ::Game* game = KQ::GetZUDeze();
            const TEV::PopupScene* popups = game ? game->GetPopupScene() : nullptr;
            const bool showing = popups && (popups->GetCurrentPopup() || popups->GetQueuedCount() > 0);
            probe.noticeShown = probe.noticeShown || showing;
            // At a first start the welcome waits for the window that names the pilot, which
            // nobody fills in here: the title with that window up is the screen to measure.
            Kiln::RefCountedPtr<Kiln::BaseScene> const main = game ? game->GetMainScene() : nullptr;
            const auto* menu = main ? dynamic_cast<const KQ::MainMenuScene*>(main.Get()) : nullptr;
            const bool welcomeWaits = menu && menu->IsLoaded() && menu->IsWelcomeWaiting();
            if ((!probe.noticeShown && !welcomeWaits) || showing)
                return;
            probe.noticeGone = true;
        }
        if (!probe.idle) {
            KQ::Game* game = KQ::GetZUDeze();
            Kiln::RefCountedPtr<Kiln::BaseScene> const main = game ? game->GetMainScene() : nullptr;
            const auto* menu = main ? dynamic_cast<const KQ::MainMenuScene*>(main.Get()) : nullptr;
            if (!menu || !menu->IsAtIdleFrameRate())
                return;
            probe.idle = true;
            probe.gone = std::chrono::steady_clock::now();
        }
        if (seconds(probe.gone) < kStillSeconds)
            return;
        probe.measuring = true;
        probe.firstFrame = frameNumber;
        probe.cpuStart = processCpuSeconds();
        probe.mainCpuStart = threadCpuSeconds();
        probe.wallStart = std::chrono::steady_clock::now();
        if (SDL_Window* window = SDL_GL_GetCurrentWindow())
            SDL_GL_GetDrawableSize(window, &windowWidth, &windowHeight);
        return;
    }
    if (int(frameNumber - probe.firstFrame) < kFrames)
        return;
    probe.measure.cpu = processCpuSeconds() - probe.cpuStart;
    probe.measure.mainCpu = threadCpuSeconds() - probe.mainCpuStart;
    probe.measure.wall = seconds(probe.wallStart);
    probe.measure.frames = int(frameNumber - probe.firstFrame);
    probe.done = true;
    s3eDeviceRequestQuit();
}

// One run of the game's program on the video driver, to its title screen's measured frames;
// false when it did not get there.
bool runToIdleTitle(benchmark::State& state, const char* videoDriver, Measure& measure)
{
    skeldon::bench::Folder folder;
    setenv("SDL_VIDEODRIVER", videoDriver, 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    // The auto-stop only guards against a program that never gets to its frames. Its time
    // counts from the platform's first start in this process, which every run before this
    // one has used up: a minute from now.
    if (folder.home.empty() || s3eConfigInit() != S3E_RESULT_SUCCESS) {
        state.SkipWithError("the run's folder or the configuration could not be made");
        return false;
    }
    const long sinceStartMs = long(seconds(g_benchStart) * 1000.0);
    s3eConfigSetString("s3e", "SysQuitAfterTime", std::to_string(sinceStartMs + 60000).c_str(), S3E_TRUE);
    Probe probe;
    kgfx::test::setFrameHook(atFrame, &probe);
    char name[] = "skeldon";
    char* argv[] = {name, nullptr};
    const int status = SDL_main(1, argv);
    kgfx::test::setFrameHook(nullptr, nullptr);
    if (status != 0 || !probe.done || probe.measure.frames <= 0) {
        state.SkipWithError("the game's program did not run its frames on its title screen");
        return false;
    }
    measure = probe.measure;
    return true;
}

void BM_IdleWindowFrame(benchmark::State& state)
{
    double cpu = 0, wall = 0;
    int frames = 0;
    for (auto _ : state) {
        Measure measure;
        if (!runToIdleTitle(state, "x11", measure))
            return;
        state.SetIterationTime(measure.cpu / measure.frames);
        cpu += measure.cpu;
        wall += measure.wall;
        frames += measure.frames;
    }
    report(state, cpu, wall, frames);
}
// Three repetitions whatever a report asks of the others: each starts the game and waits for
// its title screen to settle.
BENCHMARK(BM_IdleWindowFrame)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same title screen headless (the dummy video driver, nothing drawn on a screen), as a
// game left on its title screen runs without a window, at its idle rate: a frame's wall time (argument 0), the
// processor time of the thread that runs the frames (argument 1: the game's own work) or of
// the whole process (argument 2: the sound mixer's thread too), so that their ratios to the
// first are the shares of a core the idle title screen takes.
void BM_IdleTitleFrameHeadless(benchmark::State& state)
{
    const int64_t which = state.range(0);
    double cpu = 0, wall = 0, mainCpu = 0;
    int frames = 0;
    for (auto _ : state) {
        Measure measure;
        if (!runToIdleTitle(state, "dummy", measure))
            return;
        state.SetIterationTime((which == 0   ? measure.wall
                                : which == 1 ? measure.mainCpu
                                             : measure.cpu) /
                               measure.frames);
        cpu += measure.cpu;
        wall += measure.wall;
        mainCpu += measure.mainCpu;
        frames += measure.frames;
    }
    report(state, cpu, wall, frames, false);
    state.counters["main_busy%"] = wall > 0 ? 100 * mainCpu / wall : 0;
}
BENCHMARK(BM_IdleTitleFrameHeadless)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// ---- the reference: SDL and GL by hand ----

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

bool readJpeg(const std::filesystem::path& path, Picture& out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    jpeg_decompress_struct d;
    jpeg_error_mgr errors;
    d.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&d);
    out.width = int(d.output_width);
    out.height = int(d.output_height);
    out.rgba.resize(size_t(out.width) * size_t(out.height) * 4);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = out.rgba.data() + size_t(d.output_scanline) * size_t(out.width) * 4;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    return out.width > 0;
}

// The text's glyphs in one alpha atlas, with their quads in window pixels.
struct Text {
    Picture atlas;  // one byte a pixel
    struct Glyph {
        float x0, y0, x1, y1, u0, v0, u1, v1;
    };
    std::vector<Glyph> glyphs;
};

bool layOutText(const std::filesystem::path& font, int pixels, float left, float middle, Text& out)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library))
        return false;
    if (FT_New_Face(library, font.c_str(), 0, &face) || FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels))) {
        FT_Done_FreeType(library);
        return false;
    }
    const int cell = pixels * 2;
    const int count = int(std::strlen(kBarText));
    out.atlas.width = cell * count;
    out.atlas.height = cell;
    out.atlas.rgba.assign(size_t(out.atlas.width) * size_t(cell), 0);
    float pen = left;
    const float baseline = middle + float(pixels) * 0.35f;
    for (int i = 0; i < count; ++i) {
        if (FT_Load_Char(face, FT_ULong(kBarText[i]), FT_LOAD_RENDER))
            continue;
        const FT_GlyphSlot g = face->glyph;
        const int w = std::min(int(g->bitmap.width), cell), h = std::min(int(g->bitmap.rows), cell);
        for (int y = 0; y < h; ++y)
            std::memcpy(&out.atlas.rgba[size_t(y) * size_t(out.atlas.width) + size_t(i * cell)],
                        g->bitmap.buffer + y * g->bitmap.pitch, size_t(w));
        if (w > 0 && h > 0) {
            const float x0 = pen + float(g->bitmap_left), y0 = baseline - float(g->bitmap_top);
            const float aw = float(out.atlas.width), ah = float(cell);
            out.glyphs.push_back({x0, y0, x0 + float(w), y0 + float(h), float(i * cell) / aw, 0.0f,
                                  float(i * cell + w) / aw, float(h) / ah});
        }
        pen += float(g->advance.x) / 64.0f;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return !out.glyphs.empty();
}

struct Vertex {
    float x, y, u, v, r, g, b, a;
};

void quad(std::vector<Vertex>& out, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
          float grey, float a)
{
    const Vertex corners[4] = {{x0, y0, u0, v0, grey, grey, grey, a},
                               {x1, y0, u1, v0, grey, grey, grey, a},
                               {x1, y1, u1, v1, grey, grey, grey, a},
                               {x0, y1, u0, v1, grey, grey, grey, a}};
    for (int i : {0, 1, 2, 0, 2, 3})
        out.push_back(corners[i]);
}

// GL 3.3 core entry points, fetched through SDL.
#define REFERENCE_GL_FUNCTIONS(X)                                                               \
    X(void, glClearColor, (float, float, float, float))                                         \
    X(void, glClear, (unsigned))                                                                \
    X(void, glViewport, (int, int, int, int))                                                   \
    X(void, glEnable, (unsigned))                                                               \
    X(void, glBlendFunc, (unsigned, unsigned))                                                  \
    X(unsigned, glCreateShader, (unsigned))                                                     \
    X(void, glShaderSource, (unsigned, int, const char* const*, const int*))                    \
    X(void, glCompileShader, (unsigned))                                                        \
    X(unsigned, glCreateProgram, ())                                                            \
    X(void, glAttachShader, (unsigned, unsigned))                                               \
    X(void, glLinkProgram, (unsigned))                                                          \
    X(void, glGetProgramiv, (unsigned, unsigned, int*))                                         \
    X(void, glUseProgram, (unsigned))                                                           \
    X(int, glGetUniformLocation, (unsigned, const char*))                                       \
    X(void, glUniform1i, (int, int))                                                            \
    X(void, glUniform2f, (int, float, float))                                                   \
    X(void, glGenVertexArrays, (int, unsigned*))                                                \
    X(void, glBindVertexArray, (unsigned))                                                      \
    X(void, glGenBuffers, (int, unsigned*))                                                     \
    X(void, glBindBuffer, (unsigned, unsigned))                                                 \
    X(void, glBufferData, (unsigned, ptrdiff_t, const void*, unsigned))                         \
    X(void, glEnableVertexAttribArray, (unsigned))                                              \
    X(void, glVertexAttribPointer, (unsigned, int, unsigned, unsigned char, int, const void*))  \
    X(void, glGenTextures, (int, unsigned*))                                                    \
    X(void, glBindTexture, (unsigned, unsigned))                                                \
    X(void, glTexParameteri, (unsigned, unsigned, int))                                         \
    X(void, glTexImage2D, (unsigned, int, int, int, int, int, unsigned, unsigned, const void*)) \
    X(void, glPixelStorei, (unsigned, int))                                                     \
    X(void, glDrawArrays, (unsigned, int, int))                                                 \
    X(void, glDeleteTextures, (int, const unsigned*))                                           \
    X(void, glDeleteBuffers, (int, const unsigned*))                                            \
    X(void, glDeleteVertexArrays, (int, const unsigned*))                                       \
    X(void, glDeleteProgram, (unsigned))

struct Gl {
#define REFERENCE_GL_MEMBER(ret, name, args) ret(*name) args = nullptr;
    REFERENCE_GL_FUNCTIONS(REFERENCE_GL_MEMBER)
#undef REFERENCE_GL_MEMBER
    bool load()
    {
        bool all = true;
#define REFERENCE_GL_LOAD(ret, name, args)                              \
    name = reinterpret_cast<ret(*) args>(SDL_GL_GetProcAddress(#name)); \
    all = all && name;
        REFERENCE_GL_FUNCTIONS(REFERENCE_GL_LOAD)
#undef REFERENCE_GL_LOAD
        return all;
    }
};

constexpr unsigned kGlColorBufferBit = 0x4000, kGlBlend = 0x0BE2, kGlSrcAlpha = 0x0302, kGlOneMinusSrcAlpha = 0x0303;
constexpr unsigned kGlVertexShader = 0x8B31, kGlFragmentShader = 0x8B30, kGlLinkStatus = 0x8B82;
constexpr unsigned kGlArrayBuffer = 0x8892, kGlStreamDraw = 0x88E0, kGlFloat = 0x1406, kGlTriangles = 0x0004;
constexpr unsigned kGlTexture2d = 0x0DE1, kGlTextureMinFilter = 0x2801, kGlTextureMagFilter = 0x2800;
constexpr unsigned kGlTextureWrapS = 0x2802, kGlTextureWrapT = 0x2803, kGlClampToEdge = 0x812F;
constexpr unsigned kGlLinear = 0x2601, kGlRgba = 0x1908, kGlRgba8 = 0x8058, kGlRed = 0x1903, kGlR8 = 0x8229;
constexpr unsigned kGlUnsignedByte = 0x1401, kGlUnpackAlignment = 0x0CF5;

const char* const kVertexSource = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
uniform vec2 screen;
out vec2 vUv;
out vec4 vColour;
void main()
{
    vUv = uv;
    vColour = colour;
    gl_Position = vec4(position.x / screen.x * 2.0 - 1.0, 1.0 - position.y / screen.y * 2.0, 0.0, 1.0);
}
)";
// Mode 0 samples the picture's colour, 1 only the atlas's alpha, 2 none.
const char* const kFragmentSource = R"(#version 330 core
in vec2 vUv;
in vec4 vColour;
uniform sampler2D picture;
uniform int mode;
out vec4 colour;
void main()
{
    vec4 t = texture(picture, vUv);
    colour = mode == 0 ? t * vColour : mode == 1 ? vec4(vColour.rgb, vColour.a * t.r) : vColour;
}
)";

unsigned makeTexture(const Gl& gl, const Picture& p, bool alphaOnly)
{
    unsigned texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(kGlTexture2d, texture);
    gl.glPixelStorei(kGlUnpackAlignment, 1);
    gl.glTexImage2D(kGlTexture2d, 0, int(alphaOnly ? kGlR8 : kGlRgba8), p.width, p.height, 0,
                    alphaOnly ? kGlRed : kGlRgba, kGlUnsignedByte, p.rgba.data());
    gl.glTexParameteri(kGlTexture2d, kGlTextureMinFilter, int(kGlLinear));
    gl.glTexParameteri(kGlTexture2d, kGlTextureMagFilter, int(kGlLinear));
    gl.glTexParameteri(kGlTexture2d, kGlTextureWrapS, int(kGlClampToEdge));
    gl.glTexParameteri(kGlTexture2d, kGlTextureWrapT, int(kGlClampToEdge));
    return texture;
}

unsigned makeProgram(const Gl& gl)
{
    const unsigned vs = gl.glCreateShader(kGlVertexShader), fs = gl.glCreateShader(kGlFragmentShader);
    gl.glShaderSource(vs, 1, &kVertexSource, nullptr);
    gl.glShaderSource(fs, 1, &kFragmentSource, nullptr);
    gl.glCompileShader(vs);
    gl.glCompileShader(fs);
    const unsigned program = gl.glCreateProgram();
    gl.glAttachShader(program, vs);
    gl.glAttachShader(program, fs);
    gl.glLinkProgram(program);
    int linked = 0;
    gl.glGetProgramiv(program, kGlLinkStatus, &linked);
    return linked ? program : 0;
}

// The background fills the window as the title screen's does: the picture scaled to cover
// it, centred.
void backgroundQuad(std::vector<Vertex>& out, const Picture& p, float w, float h)
{
    const float scale = std::max(w / float(p.width), h / float(p.height));
    const float pw = float(p.width) * scale, ph = float(p.height) * scale;
    const float x0 = (w - pw) / 2, y0 = (h - ph) / 2;
    quad(out, x0, y0, x0 + pw, y0 + ph, 0, 0, 1, 1, 1, 1);
}

void BM_IdleWindowFrameSdlGl(benchmark::State& state)
{
    const std::filesystem::path bundle = bundleFolder();
    Picture background;
    if (bundle.empty() || !readJpeg(bundle / "backgrounds/bg_static.jpg", background)) {
        state.SkipWithError("the bundle's title background is not at hand: build the bundle");
        return;
    }
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no X11 video");
        return;
    }
    // Under the same driver settings as the game's context.
    kgfx::prepareGlDriver();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("reference", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, windowWidth,
                                          windowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    Gl gl;
    if (!context || !gl.load()) {
        if (context)
            SDL_GL_DeleteContext(context);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        state.SkipWithError("no OpenGL 3.3 core context in an X11 window");
        return;
    }
    SDL_GL_SetSwapInterval(1);
    int w = windowWidth, h = windowHeight;
    SDL_GL_GetDrawableSize(window, &w, &h);
    windowWidth = w;
    windowHeight = h;
    // The bar's band and text, scaled from the virtual canvas as the game's are.
    const float scale = float(h) / kVirtualHeight, barHeight = kBarHeight * scale;
    Text text;
    const bool laidOut = layOutText(bundle / "fonts/Roboto_Medium.ttf", std::max(1, int(kTextSize * scale + 0.5f)),
                                    20.0f * scale, float(h) - barHeight / 2, text);
    const unsigned program = makeProgram(gl);
    if (!laidOut || !program) {
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        state.SkipWithError(laidOut ? "the reference's shaders did not link" : "the bundle's font is not at hand");
        return;
    }
    const unsigned pictureTexture = makeTexture(gl, background, false);
    const unsigned atlasTexture = makeTexture(gl, text.atlas, true);
    unsigned vao = 0, vbo = 0;
    gl.glGenVertexArrays(1, &vao);
    gl.glBindVertexArray(vao);
    gl.glGenBuffers(1, &vbo);
    gl.glBindBuffer(kGlArrayBuffer, vbo);
    gl.glEnableVertexAttribArray(0);
    gl.glEnableVertexAttribArray(1);
    gl.glEnableVertexAttribArray(2);
    gl.glVertexAttribPointer(0, 2, kGlFloat, 0, sizeof(Vertex), reinterpret_cast<const void*>(0));
    gl.glVertexAttribPointer(1, 2, kGlFloat, 0, sizeof(Vertex), reinterpret_cast<const void*>(8));
    gl.glVertexAttribPointer(2, 4, kGlFloat, 0, sizeof(Vertex), reinterpret_cast<const void*>(16));
    gl.glUseProgram(program);
    gl.glUniform1i(gl.glGetUniformLocation(program, "picture"), 0);
    const int mode = gl.glGetUniformLocation(program, "mode");
    gl.glEnable(kGlBlend);
    gl.glBlendFunc(kGlSrcAlpha, kGlOneMinusSrcAlpha);

    std::vector<Vertex> vertices;
    // One frame as the game draws its title screen: every quad made again, then drawn.
    auto frame = [&] {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        vertices.clear();
        backgroundQuad(vertices, background, float(w), float(h));
        quad(vertices, 0, float(h) - barHeight, float(w), float(h), 0, 0, 0, 0, 0, kBarAlpha);
        for (const Text::Glyph& g : text.glyphs)
            quad(vertices, g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1, 1, 1);
        gl.glViewport(0, 0, w, h);
        gl.glClearColor(0, 0, 0, 1);
        gl.glClear(kGlColorBufferBit);
        gl.glUniform2f(gl.glGetUniformLocation(program, "screen"), float(w), float(h));
        gl.glBufferData(kGlArrayBuffer, ptrdiff_t(vertices.size() * sizeof(Vertex)), vertices.data(), kGlStreamDraw);
        gl.glBindTexture(kGlTexture2d, pictureTexture);
        gl.glUniform1i(mode, 0);
        gl.glDrawArrays(kGlTriangles, 0, 6);
        gl.glUniform1i(mode, 2);
        gl.glDrawArrays(kGlTriangles, 6, 6);
        gl.glBindTexture(kGlTexture2d, atlasTexture);
        gl.glUniform1i(mode, 1);
        gl.glDrawArrays(kGlTriangles, 12, int(vertices.size()) - 12);
        SDL_GL_SwapWindow(window);
    };
    // At the game's 60 frames a second: each frame waits for its deadline.
    const auto period = std::chrono::duration<double>(1.0 / 60.0);
    double cpu = 0, wall = 0;
    int frames = 0;
    for (auto _ : state) {
        auto deadline = std::chrono::steady_clock::now();
        for (int i = 0; i < 30; ++i)
            frame();
        const double cpuStart = processCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; ++i) {
            frame();
            deadline += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
            const auto now = std::chrono::steady_clock::now();
            if (deadline > now)
                SDL_Delay(Uint32(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()));
            else
                deadline = now;
        }
        const double runCpu = processCpuSeconds() - cpuStart;
        state.SetIterationTime(runCpu / kFrames);
        cpu += runCpu;
        wall += seconds(wallStart);
        frames += kFrames;
    }
    report(state, cpu, wall, frames);

    gl.glDeleteTextures(1, &pictureTexture);
    gl.glDeleteTextures(1, &atlasTexture);
    gl.glDeleteBuffers(1, &vbo);
    gl.glDeleteVertexArrays(1, &vao);
    gl.glDeleteProgram(program);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
// Three repetitions, as the game's side.
BENCHMARK(BM_IdleWindowFrameSdlGl)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMicrosecond);

bool runningUnderCi()
{
    const char* ci = std::getenv("CI");
    return ci && (std::strcmp(ci, "true") == 0 || std::strcmp(ci, "1") == 0);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "%s: no X display: run under xvfb-run -a -s \"-screen 0 1280x960x24\"\n",
                     runningUnderCi() ? "would have skipped, which CI=true does not allow" : "Skipped");
        return runningUnderCi() ? 1 : 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
