// What the bench programs share: a folder of the run's own for every file they write, and
// the platform's file system over it with the bundle beside the program's folder as rom://.
#ifndef SKELDON_BENCH_KILN_BENCH_FILES_H
#define SKELDON_BENCH_KILN_BENCH_FILES_H

#include "Kiln/KilnBaseApp.h"
#include "Kiln/KilnShaderProgramBGFX.h"

#include "kgfx/kgfx.h"
#include "IwDebug.h"
#include "s3eDebug.h"
#include "s3eDevice.h"
#include "s3eFile.h"
#include "s3eSurface.h"

#include <SDL.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace skeldon::bench {

// A folder of the run's own that every file the program writes goes into: the documents,
// cache and temporary folders of the platform (and of the GL driver's shader cache) are
// made inside it, and removed with it. The platform's trace lines stay off the console, so
// that only results are printed. The environment is restored afterwards.
struct Folder {
    Folder()
    {
        char pattern[] = "/tmp/skeldon-bench-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        home = pattern;
        std::error_code failed;
        std::filesystem::create_directory(home / "tmp", failed);
        set("SKELDON_HOME", home.string());
        set("XDG_CACHE_HOME", (home / "cache").string());
        set("TMPDIR", (home / "tmp").string());
        set("S3E_QUIET", "1");
    }
    ~Folder()
    {
        for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
            if (it->had)
                setenv(it->name.c_str(), it->value.c_str(), 1);
            else
                unsetenv(it->name.c_str());
        }
        std::error_code ignored;
        if (!home.empty())
            std::filesystem::remove_all(home, ignored);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::filesystem::path home;

    // Sets a variable of the environment for the folder's life: a benchmark that picks the
    // video driver must not leave it to the ones run after it (in a random order).
    void set(const char* name, const std::string& value)
    {
        const char* old = std::getenv(name);
        saved.push_back(Saved{name, old ? old : "", old != nullptr});
        setenv(name, value.c_str(), 1);
    }

private:
    struct Saved {
        std::string name, value;
        bool had;
    };
    std::vector<Saved> saved;
};

// The file system over the run's folder, with the bundle beside the program's folder as
// rom://. The recording back end reads its shaders from the folder of another back end than
// GL's; the GL text of the bundle serves it as well, so that folder is a link to the bundle's
// GL shaders.
struct Files {
    Files() : home(folder.home)
    {
        if (home.empty())
            return;
        up = true;
        if (!s3eDeviceBringUp_internal("DEVICE", s3eDeviceInit, S3E_DEVICE_INIT_DEVICE))
            return;
        // The debug module up with tracing off: the platform's trace lines would only be
        // noise between the results.
        IwDebugTraceDisable(S3E_TRUE);
        if (!s3eDeviceBringUp_internal("DEBUG", s3eDebugInit, S3E_DEVICE_INIT_DEBUG) ||
            !s3eDeviceBringUp_internal("FILE", s3eFileInit, S3E_DEVICE_INIT_FILE) || !s3eExecSetupPaths())
            return;
        const char* rom = s3eFileGetDrivePrefix(S3E_FILE_DRIVE_ROM);
        if (!rom || !*rom)
            return;
        const std::filesystem::path shaders = std::filesystem::path(rom) / "shaders/glsl";
        // The folder's name comes with a trailing '/'.
        const std::filesystem::path link =
            (home / Kiln::ShaderProgramBGFX::GetShaderDirectory(kgfx::RendererType::Noop)).parent_path();
        std::error_code failed;
        std::filesystem::create_directories(link.parent_path(), failed);
        if (!failed)
            std::filesystem::create_directory_symlink(shaders, link, failed);
        ok = !failed && std::filesystem::is_regular_file(shaders / "vs_uber_1.bin", failed);
    }
    ~Files()
    {
        if (up)
            s3eDeviceTerminate();
    }

    Folder folder;
    std::filesystem::path home;
    bool up = false;
    bool ok = false;
};

// kgfx's back end of the type at the size (in the window for GL), with the platform's
// surface of that size. False when kgfx did not start.
inline bool StartBackEnd(kgfx::RendererType type, uint32_t width, uint32_t height, SDL_Window* window = nullptr)
{
    Kiln::BaseApp::shuttingDown = false;
    kgfx::Init init;
    init.type = type;
    init.resolution.width = width;
    init.resolution.height = height;
    init.platformData.window = window;
    bool const started = kgfx::init(init);
    g_s3eSurfaceGlobals.width = int32_t(width);
    g_s3eSurfaceGlobals.height = int32_t(height);
    // What the platform's surface reports after its start: the drawing code leaves out what
    // opaque layers hide only where pixels are filled, as in the game's window.
    g_s3eSurfaceGlobals.rendererType = int32_t(kgfx::getRendererType());
    return started;
}

// The recording back end: what a bench that draws without a window starts.
inline bool StartRecordingBackEnd(uint32_t width, uint32_t height)
{
    return StartBackEnd(kgfx::RendererType::Noop, width, height);
}

// A hidden GL window of the size on SDL's offscreen video driver (unless the caller chose
// another): Mesa's software rasteriser where there is no GPU. Without one, window is null
// and error says why. The video subsystem goes with the window.
struct OffscreenGlWindow {
    OffscreenGlWindow(int width, int height)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no video: ") + SDL_GetError();
            return;
        }
        videoUp = true;
        window = SDL_CreateWindow("", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window)
            error = std::string("no GL window: ") + SDL_GetError();
    }
    ~OffscreenGlWindow()
    {
        if (window)
            SDL_DestroyWindow(window);
        if (videoUp)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    OffscreenGlWindow(const OffscreenGlWindow&) = delete;
    OffscreenGlWindow& operator=(const OffscreenGlWindow&) = delete;

    SDL_Window* window = nullptr;
    bool videoUp = false;
    std::string error;
};

// The processor time the calling thread has spent, in seconds.
inline double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

}  // namespace skeldon::bench

#endif
