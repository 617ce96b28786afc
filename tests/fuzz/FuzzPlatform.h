// What the fuzz targets stand on: the platform modules up as start-up brings them (once per
// process, over a documents folder of the run's own), traces off and assertions answered
// "continue" as a release build would, kgfx's recording back end for what draws, and the
// input written to a file for the readers that take a path.
#ifndef SKELDON_TESTS_FUZZ_FUZZ_PLATFORM_H
#define SKELDON_TESTS_FUZZ_FUZZ_PLATFORM_H

#include "Kiln/KilnBaseApp.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnShaderProgramBGFX.h"
#include "Kiln/KilnSingleton.h"

#include "IwDebug.h"
#include "kgfx/kgfx.h"
#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDebug.h"
#include "s3eDevice.h"
#include "s3eError.h"
#include "s3eFile.h"
#include "s3eSurface.h"
#include "s3eTimer.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace skeldon::fuzz {

namespace detail {

inline int ContinueAfterAssert(const char*, const char*, const char*, int, const char*)
{
    return S3E_ERROR_SHOW_CONTINUE;
}

inline s3eResult ErrorInit()
{
    return (s3eResult)s3eErrorInit();
}

inline void Require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz: cannot bring up %s\n", what);
        std::abort();
    }
}

}  // namespace detail

// The documents folder (ram://, and where drive-less paths lead); the platform comes up on
// the first call. The folder goes when the process ends.
inline const std::filesystem::path& Home()
{
    static const std::filesystem::path home = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        char pattern[] = "/tmp/skeldon-fuzz-XXXXXX";
        detail::Require(mkdtemp(pattern) != nullptr, "a documents folder");
        std::filesystem::path made = std::filesystem::canonical(pattern);
        setenv("SKELDON_HOME", made.c_str(), 1);
        // The cache and temporary drives stay inside the run's folder too.
        std::filesystem::create_directories(made / ".cache");
        std::filesystem::create_directories(made / ".tmp");
        setenv("XDG_CACHE_HOME", (made / ".cache").c_str(), 1);
        setenv("TMPDIR", (made / ".tmp").c_str(), 1);
        IwDebugTraceDisable(S3E_TRUE);
        detail::Require(s3eDeviceBringUp_internal("DEVICE", s3eDeviceInit, S3E_DEVICE_INIT_DEVICE), "DEVICE");
        detail::Require(s3eDeviceBringUp_internal("FILE", s3eFileInit, S3E_DEVICE_INIT_FILE), "FILE");
        detail::Require(s3eDeviceBringUp_internal("TIMER", s3eTimerInit, S3E_DEVICE_INIT_TIMER), "TIMER");
        detail::Require(s3eDeviceBringUp_internal("CONFIG", s3eConfigInit, S3E_DEVICE_INIT_CONFIG), "CONFIG");
        detail::Require(s3eExecSetupPaths(), "the folders");
        detail::Require(s3eDeviceBringUp_internal("CALLBACKS", s3eCallbacksInit, S3E_DEVICE_INIT_CALLBACKS),
                        "CALLBACKS");
        detail::Require(s3eDeviceBringUp_internal("ERROR", detail::ErrorInit, S3E_DEVICE_INIT_ERROR), "ERROR");
        IwDebugTraceDisable(S3E_TRUE);
        IwAssertRegisterCallback(detail::ContinueAfterAssert);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(Home(), ignored);
        });
        return made;
    }();
    return home;
}

// Writes the input to a file of the documents folder (its folders made); the name, which
// the platform's file functions reach without a drive.
inline std::string WriteInput(const std::string& name, const uint8_t* data, size_t size)
{
    const std::filesystem::path path = Home() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return name;
}

// Removes a file or folder of the documents folder, if there.
inline void Remove(const std::string& name)
{
    std::error_code ignored;
    std::filesystem::remove_all(Home() / name, ignored);
}

// kgfx on its recording back end over a 320 x 200 surface, with shader files for every
// uber-shader variant a draw may ask for; started once. Frames are dropped as they go.
inline void StartRecordingRenderer()
{
    static const bool started = [] {
        Home();
        Kiln::BaseApp::shuttingDown = false;
        kgfx::Init init;
        init.type = kgfx::RendererType::Noop;
        init.resolution.width = 320;
        init.resolution.height = 200;
        detail::Require(kgfx::init(init), "the recording back end");
        g_s3eSurfaceGlobals.width = 320;
        g_s3eSurfaceGlobals.height = 200;
        return true;
    }();
    (void)started;
}

// The process's resource manager for one input: made on entry, destroyed (with everything
// the input loaded) on exit.
class ManagerScope {
public:
    ManagerScope()
    {
        StartRecordingRenderer();
        Kiln::Singleton<Kiln::ResourceManager>::CreateInstance();
    }
    ~ManagerScope() { Kiln::Singleton<Kiln::ResourceManager>::DestroyInstance(); }
    ManagerScope(const ManagerScope&) = delete;
    ManagerScope& operator=(const ManagerScope&) = delete;

    Kiln::ResourceManager& operator*() const { return *Kiln::Singleton<Kiln::ResourceManager>::_instance; }
    Kiln::ResourceManager* operator->() const { return Kiln::Singleton<Kiln::ResourceManager>::_instance; }
};

}  // namespace skeldon::fuzz

#endif
