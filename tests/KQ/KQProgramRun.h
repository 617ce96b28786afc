// The whole program as `./run` starts it, under the offscreen video driver (or
// KGFX_SHOT_VIDEODRIVER) with a GL back buffer kept for reading and a hook called after every
// frame, over a documents folder of its own. With the virtual clock, every frame moves the
// platform's time on by exactly what the frame pacing waits, so a long game runs as fast as
// the machine draws it and the same way each time.
#ifndef KQ_TEST_PROGRAM_RUN_H
#define KQ_TEST_PROGRAM_RUN_H

#include "../kgfx/KgfxTestSupport.h"
#include "FakeClock.h"

#include <kgfx/kgfx_test.h>

#include "s3eConfig.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int SDL_main(int argc, char** argv);

// The run's documents folder, removed however the test ends.
struct ProgramHome {
    std::filesystem::path path;
    ProgramHome()
    {
        char pattern[] = "/tmp/kgfx-shot-XXXXXX";
        if (mkdtemp(pattern))
            path = pattern;
    }
    ~ProgramHome()
    {
        unsetenv("SKELDON_HOME");
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

struct ProgramRunOptions {
    // The auto-stop, on the platform's clock: it only guards against a program that never
    // presents a frame or a hook that never ends the run.
    int quitAfterMs = 60000;
    bool virtualClock = false;
    // A touch screen: the offscreen driver has no touch device, and without one the program
    // follows the mouse only, so a second finger never reaches it.
    bool touchScreen = false;
    // The documents folder to run over (kept), as a program started again finds its own;
    // empty: a fresh temporary one.
    std::filesystem::path home;
};

// SDL_main's status; false in `ran` when no GL context can be had (the caller skips).
inline int RunWholeProgram(kgfx::test::FrameHook hook, void* user, bool& ran,
                           ProgramRunOptions options = ProgramRunOptions())
{
    ran = false;
    const char* driver = std::getenv("KGFX_SHOT_VIDEODRIVER");
    setenv("SDL_VIDEODRIVER", driver && *driver ? driver : "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    {
        const bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        const bool gl = video && canMakeGlContext();
        SDL_Quit();
        if (!gl) {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            return 1;
        }
    }
    ran = true;
    const ProgramHome temporary;
    if (temporary.path.empty())
        return 1;
    setenv("SKELDON_HOME", (options.home.empty() ? temporary.path : options.home).c_str(), 1);

    if (options.virtualClock)
        FakeClock::install();
    if (s3eConfigInit() != S3E_RESULT_SUCCESS)
        return 1;
    s3eConfigSetString("s3e", "SysQuitAfterTime", std::to_string(options.quitAfterMs).c_str(), S3E_TRUE);

    kgfx::test::setCaptureBackBuffer(true);
    kgfx::test::setRecording(true);
    kgfx::test::setFrameHook(hook, user);
    char name[] = "skeldon";
    char* argv[] = {name, nullptr};
    // Read when the program starts its video: the mouse's stand-in touch device is then the
    // one device the driver has, which is all the program asks of a touch screen.
    if (options.touchScreen)
        setenv("SDL_MOUSE_TOUCH_EVENTS", "1", 1);
    const int status = SDL_main(1, argv);
    unsetenv("SDL_MOUSE_TOUCH_EVENTS");
    kgfx::test::setCaptureBackBuffer(false);
    kgfx::test::setDrawOnlyCapturedFrames(false);
    kgfx::test::setRecording(false);
    kgfx::test::setFrameHook(nullptr, nullptr);
    if (options.virtualClock)
        FakeClock::uninstall();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    return status;
}

#endif
