// Reading the platform configuration files through the file module.
#include "s3eConfigInternal.h"

#include "IwDebug.h"
#include "s3eDebug.h"
#include "s3eDevice.h"
#include "s3eError.h"
#include "s3eFile.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace s3eConfigInternal;

namespace {

// The family this program was built for, when the device module cannot say.
const char* builtArchFamily()
{
#if defined(__x86_64__)
    return "X86_64";
#elif defined(__aarch64__)
    return "AARCH64";
#elif defined(__i386__)
    return "X86";
#elif defined(__arm__)
    return "ARM";
#else
    return "UNKNOWN";
#endif
}

struct DeviceDescription {
    const char* os = "LINUX";
    const char* className = "LINUX_DESKTOP";
    const char* runtime = "";
    const char* arch = builtArchFamily();
    uint32 id = 0;
};

DeviceDescription describeDevice()
{
    DeviceDescription d;
    if (!s3eDeviceIsInitialised(S3E_DEVICE_INIT_DEVICE))
        return d;
    s3eInternalCallBegin();
    const int32 arch = s3eDeviceGetInt(S3E_DEVICE_ARCHITECTURE);
    const char* family = arch >= 0 ? s3eDeviceGetArchFamily(arch) : nullptr;
    const int32 id = s3eDeviceGetInt((s3eDeviceProperty)2);
    s3eInternalCallEnd();
    if (family && *family)
        d.arch = family;
    // -1 is the back end's "unknown property".
    if (id != -1)
        d.id = (uint32)id;
    return d;
}

int readFile(void* context, char* buffer, int size)
{
    return (int)s3eFileRead(buffer, 1, (uint32)size, (s3eFile*)context);
}

// Opening with error recording suspended: a missing file is an expected outcome here.
s3eFile* openQuietly(const char* path)
{
    s3eInternalCallBegin();
    s3eFile* f = s3eFileOpen(path, "rb");
    s3eInternalCallEnd();
    return f;
}

// Whether the plain name is served by that drive.
bool servedFrom(const char* file, const char* drive)
{
    char name[32];
    s3eInternalCallBegin();
    const char* got = s3eFileGetFileString(file, S3E_FILE_DRIVE_NAME, name, (int32)sizeof(name));
    s3eInternalCallEnd();
    return got && std::strncmp(got, drive, std::strlen(drive)) == 0;
}

// The host path of a file, else its name.
std::string realPath(const char* file)
{
    char path[S3E_FILE_MAX_RAW_PATH];
    s3eInternalCallBegin();
    const char* got = s3eFileGetFileString(file, S3E_FILE_REAL_PATH, path, (int32)sizeof(path));
    s3eInternalCallEnd();
    return got && *got ? std::string(got) : std::string(file);
}

const char* commandLineValue(const char* key)
{
    return find(hashOf("commandline", key));
}

}  // namespace

extern "C" {

s3eResult s3eConfigReadFile(s3eFile* file, const char* osName, const char* className, uint32 deviceID,
                            const char* runtimeName, const char* archFamily, const char* icfName)
{
    if (!file) {
        setError(S3E_CONFIG_ERR_PARAM, S3E_ERROR_PRI_NORMAL);
        return S3E_RESULT_ERROR;
    }
    parse(readFile, file, osName, className, deviceID, runtimeName, archFamily, icfName);
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eExecReadConfigFile(s3eFile* file, const char* name)
{
    S3E_TRACE("LOADER", "Loading config from: %s", name ? name : "");
    const DeviceDescription d = describeDevice();
    const s3eResult result = s3eConfigReadFile(file, d.os, d.className, d.id, d.runtime, d.arch, name);
    if (file)
        s3eFileClose(file);
    return result;
}

int s3eReadConfigFiles(void)
{
    // First, so that options can name the files.
    s3eConfigReadCommandLineFirst_internal();

    // The main file.
    std::string name;
    s3eFile* main = nullptr;
    bool fromDocuments = false;
    const char* given = nullptr;
    bool gameFromCommandLine = false;
    if ((given = commandLineValue("game-icf")))
        gameFromCommandLine = true;
    else if ((given = commandLineValue("app-icf")))
        ;
    else if ((given = commandLineValue("game-icf1")))
        gameFromCommandLine = true;
    else
        given = commandLineValue("app-icf1");
    if (given) {
        name = std::string("raw://") + given;
        if (gameFromCommandLine)
            S3E_TRACE("LOADER", "Loading game-icf from command line specified location %s", name.c_str());
        else
            S3E_TRACE("LOADER", "Loading app-icf from command line specified location %s", name.c_str());
        main = openQuietly(name.c_str());
    } else {
        char path[S3E_FILE_MAX_RAW_PATH];
        path[0] = 0;
        s3eInternalCallBegin();
        bool formed = false;
        for (const char* file : {"app.icf", "game.icf"}) {
            for (int32 slot : {S3E_FILE_DRIVE_ROM, S3E_FILE_DRIVE_RAM}) {
                if (!formed && s3eFileGetSystemPathManual(path, file, slot, sizeof(path), S3E_DEVICE_ID_CONFIG) ==
                                   S3E_RESULT_SUCCESS)
                    formed = true;
            }
        }
        s3eInternalCallEnd();
        name = formed ? path : "app.icf";
        const char* opened = "app.icf";
        main = openQuietly(opened);
        if (!main)
            main = openQuietly(opened = "game.icf");
        // Messages name the file that was read: one in the documents folder takes the
        // bundle's place.
        if (main && state() && servedFrom(opened, "ram")) {
            fromDocuments = true;
            name = realPath(opened);
        }
        S3E_TRACE("LOADER", "Loading app.icf from RAM path %s", name.c_str());
    }
    if (!main) {
        IwDebugErrorShow("Couldn't read app.icf (opening %s failed)\nPress OK to continue loading", name.c_str());
        return 1;
    }
    if (fromDocuments) {
        // A damaged file of the player's must not take the bundle's settings away: what it
        // stored is dropped and the bundle's file is read in its place.
        const s3eConfigState* before = state();
        CIwArrayConfig settings = before->m_Settings;
        CIwArray<char> values = before->m_Values;
        s3eExecReadConfigFile(main, name.c_str());
        const int damaged = parseErrors();
        if (damaged > 0) {
            s3eConfigState* after = state();
            after->m_Settings = settings;
            after->m_Values = values;
            s3eDebugNotice_internal(
                "%s is damaged (%d line(s) could not be read): not used, the bundle's "
                "settings stand",
                name.c_str(), damaged);
            const std::string bundled = realPath("rom://app.icf");
            if (s3eFile* fallback = openQuietly("rom://app.icf"))
                s3eExecReadConfigFile(fallback, bundled.c_str());
        }
    } else {
        s3eExecReadConfigFile(main, name.c_str());
    }

    // The platform's own file; none is fine.
    const char* s3eName = "ram://s3e.icf";
    s3eFile* s3e = openQuietly(s3eName);
    if (!s3e) {
        s3eName = "s3e.icf";
        s3e = openQuietly(s3eName);
    }
    if (s3eDeviceCheckQuitRequest()) {
        if (s3e)
            s3eFileClose(s3e);
        return 2;
    }
    if (s3e)
        s3eExecReadConfigFile(s3e, s3eName);

    // Numbered extra files: game-icf2, game-icf3, ... (or app-icf2, ...).
    const char* base = commandLineValue("game-icf2") ? "game" : commandLineValue("app-icf2") ? "app" : nullptr;
    for (int n = 2; base; ++n) {
        char key[32];
        std::snprintf(key, sizeof(key), "%s-icf%d", base, n);
        const char* value = commandLineValue(key);
        if (!value)
            break;
        const std::string path = std::string("raw://") + value;
        s3eFile* extra = openQuietly(path.c_str());
        if (!extra) {
            IwDebugErrorShow("Couldn't read icf'%s'\nPress OK to continue loading", path.c_str());
            continue;
        }
        s3eExecReadConfigFile(extra, path.c_str());
    }

    // Again, so that the command line overrides every file.
    InsertCommandLineIntoConfig();
    return 0;
}

}  // extern "C"
