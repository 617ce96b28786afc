// What the bench programs that read the bundle share: the platform's file system over a
// documents folder of the run's own, with the bundle beside the program's folder as rom://.
#ifndef SKELDON_BENCH_KILN_BENCH_FILES_H
#define SKELDON_BENCH_KILN_BENCH_FILES_H

#include "Kiln/KilnShaderProgramBGFX.h"

#include "kgfx/kgfx.h"
#include "IwDebug.h"
#include "s3eDebug.h"
#include "s3eDevice.h"
#include "s3eFile.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace skeldon::bench {

// The file system over a documents folder of the run's own, with the bundle beside the
// program's folder as rom://. The recording back end reads its shaders from the folder of
// another back end than GL's; the GL text of the bundle serves it as well, so that folder
// is a link to the bundle's GL shaders.
struct Files {
    Files()
    {
        char pattern[] = "/tmp/skeldon-bench-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        home = pattern;
        setenv("SKELDON_HOME", home.c_str(), 1);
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
        unsetenv("SKELDON_HOME");
        std::error_code ignored;
        if (!home.empty())
            std::filesystem::remove_all(home, ignored);
    }

    std::filesystem::path home;
    bool up = false;
    bool ok = false;
};

}  // namespace skeldon::bench

#endif
