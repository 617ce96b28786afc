// What the fuzz targets stand on: the platform modules up as start-up brings them (once per
// process, over a documents folder of the run's own), traces off and assertions answered
// "continue" as a release build would, kgfx's recording back end for what draws, and the
// input written to a file for the readers that take a path.
#ifndef SKELDON_TESTS_FUZZ_FUZZ_PLATFORM_H
#define SKELDON_TESTS_FUZZ_FUZZ_PLATFORM_H

#include "Kiln/KilnBaseApp.h"
#include "Kiln/KilnImageData.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnShaderProgramBGFX.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnTexture.h"

#include "IwDebug.h"
#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"
#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDebug.h"
#include "s3eDevice.h"
#include "s3eError.h"
#include "s3eFile.h"
#include "s3eSurface.h"
#include "s3eTimer.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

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
        // The trace is off below, and off standard output too: a script looping to its step
        // limit printed millions of lines, nine tenths of the input's time.
        setenv("S3E_QUIET", "1", 0);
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
        return made;
    }();
    // Registered once the folder's name is made, so it runs before that name is destroyed.
    static const bool removedAtExit = (std::atexit([] {
                                           std::error_code ignored;
                                           std::filesystem::remove_all(home, ignored);
                                       }),
                                       true);
    (void)removedAtExit;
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
        const std::filesystem::path shaders =
            Home() / Kiln::ShaderProgramBGFX::GetShaderDirectory(kgfx::RendererType::Noop);
        std::filesystem::create_directories(shaders);
        for (unsigned word : {SKELDON_FUZZ_UBER_WORDS}) {
            const std::string n = std::to_string(word);
            std::ofstream(shaders / ("vs_uber_" + n + ".bin")) << "//!kgfx vertex\nvoid main() {}\n";
            std::ofstream(shaders / ("fs_uber_" + n + ".bin"))
                << "//!kgfx fragment\nuniform sampler2D base_texture;\nuniform vec4 sdf_outline_color;\n"
                   "uniform vec4 sdf_params;\nvoid main() {}\n";
        }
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

// An opaque grey RGBA picture of the given size as a PNG file of the documents folder.
inline void WritePng(const std::string& name, uint32_t width, uint32_t height)
{
    const std::filesystem::path path = Home() / name;
    std::filesystem::create_directories(path.parent_path());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = PNG_FORMAT_RGBA;
    const std::vector<uint8_t> pixels(size_t(width) * height * 4, 200);
    detail::Require(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr), "a PNG file");
}

// A texture of its own, not from a file.
inline Ptr<Kiln::Texture> MakeTexture(int32_t width, int32_t height)
{
    StartRecordingRenderer();
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 200);
    Kiln::ImageData image(width, height, width * 4, Kiln::TextureFormat::R8G8B8A8, pixels.data());
    return Kiln::Texture::CreateImmutableTextureFromData(image);
}

// Lays the text out in a 200 x 100 box and draws it in a frame of its own.
inline void DrawText(Kiln::TextSimple& text)
{
    static Ptr<Kiln::Renderer> renderer = [] {
        StartRecordingRenderer();
        Ptr<Kiln::Renderer> made(new Kiln::Renderer);
        made->Initialize();
        return made;
    }();
    text.SetPosAndSize(0, 0, 200, 100);
    renderer->Begin(nullptr);
    text.Draw(renderer);
    renderer->End();
    kgfx::frame();
    kgfx::test::clearFrames();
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
