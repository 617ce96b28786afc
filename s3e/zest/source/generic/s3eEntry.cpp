// The platform layer's entry: brings the modules up in order and runs the application.
#include "s3eDevice.h"

#include "IwDebug.h"
#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDebug.h"
#include "s3eError.h"
#include "s3eFile.h"
#include "s3eLinuxPaths.h"
#include "s3eServices.h"
#include "s3eTimer.h"
#include "s3eWindow.h"

#include <SDL.h>

#include <clocale>

namespace {

s3eResult initError()
{
    return (s3eResult)s3eErrorInit();
}

// Start-up's lines wait for the trace file until the debug module is up; a start that ends
// before that keeps none for later.
struct EarlyLinesKept {
    EarlyLinesKept() { s3eDebugKeepEarlyLines_internal(S3E_TRUE); }
    ~EarlyLinesKept() { s3eDebugKeepEarlyLines_internal(S3E_FALSE); }
};

}  // namespace

extern "C" {

int runMain(void)
{
    return s3eMain();
}

int SDL_main(int argc, char** argv)
{
    s3eInitCommandLine(argc, argv);
    const EarlyLinesKept kept;

    if (!s3eDeviceBringUp_internal("DEVICE", s3eDeviceInit, S3E_DEVICE_INIT_DEVICE) ||
        !s3eDeviceBringUp_internal("FILE", s3eFileInit, S3E_DEVICE_INIT_FILE) ||
        !s3eDeviceBringUp_internal("TIMER", s3eTimerInit, S3E_DEVICE_INIT_TIMER) ||
        !s3eDeviceBringUp_internal("CONFIG", s3eConfigInit, S3E_DEVICE_INIT_CONFIG))
        return 1;

    if (!s3eExecSetupPaths()) {
        S3E_ASSERT("S3E", false, "Setting data paths failed");
        return 1;
    }
    // Without its bundle there is nothing to show: one line naming the folder tried, rather
    // than an empty window.
    if (const char* problem = s3eLinuxBundleProblem_internal()) {
        s3eDebugNotice_internal("%s", problem);
        return 1;
    }

    s3eInitGlobals(S3E_MODULE_DEBUG, &g_s3eDebugGlobals, sizeof(g_s3eDebugGlobals));

    s3eReadConfigFiles();
    s3eDeviceReadConfig();
    s3eDebugReadConfig(0);
    s3eFileReadConfig();
    s3eWindowReadConfig();
    if (s3eDebugAutoStopRefused_internal())
        return 1;

    SDL_SetHint("SDL_IME_SHOW_UI", "1");
    SDL_SetHint("SDL_AUDIO_CATEGORY", "AVAudioSessionCategoryAmbient");
    SDL_SetHint("SDL_VIDEO_HIGHDPI_DISABLED", "0");
    SDL_SetHint("SDL_VIDEO_EXTERNAL_CONTEXT", "1");
    SDL_SetHint("SDL_VIDEO_ALLOW_SCREENSAVER", "1");

    std::setlocale(LC_CTYPE, "C.UTF-8");

    if (!s3eDeviceBringUp_internal("CALLBACKS", s3eCallbacksInit, S3E_DEVICE_INIT_CALLBACKS) ||
        !s3eDeviceBringUp_internal("DEBUG", s3eDebugInit, S3E_DEVICE_INIT_DEBUG) ||
        !s3eDeviceBringUp_internal("ERROR", initError, S3E_DEVICE_INIT_ERROR))
        return 1;

    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        S3E_TRACE("SURFACE", "error initialising SDL Video: %s", SDL_GetError());
        return 1;
    }

    s3eFirebaseInit();
    s3eInAppReviewInit();

    if (!s3eIsDisplaySubsystemInitDeferred()) {
        if (s3eCreateWindowDefault() == S3E_RESULT_ERROR) {
            IwDebugErrorShow("Window creation failed.");
            return 1;
        }
        if (s3eInitDisplaySubsystems() != S3E_RESULT_SUCCESS)
            return 1;
    }

    if (s3eMain() == 1)
        return 1;
    g_s3eDeviceGlobals.running = 0;
    s3eDeviceTerminate();
    return 0;
}

}  // extern "C"
