// Module bookkeeping, the display modules' start and the shutdown of the platform layer.
#include "s3eDevice.h"

#include "IwDebug.h"
#include "s3eAccelerometer.h"
#include "s3eAudio.h"
#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDebug.h"
#include "s3eDeviceBackend.h"
#include "s3eError.h"
#include "s3eFile.h"
#include "s3eKeyboard.h"
#include "s3ePointer.h"
#include "s3eServices.h"
#include "s3eSurface.h"
#include "s3eTimer.h"
#include "s3eWindow.h"

#include <SDL.h>

#include <clocale>
#include <cstring>

namespace {

// Which module records are filled: bit (module index AND 31).
uint32 g_globalsMask = 0;
// Makes s3eDeviceTerminate run once per start; s3eDeviceResetTerminated_internal arms it again.
bool g_terminated = false;

typedef void (*TermFn)(void);

}  // namespace

// Runs one module's init and sets its bit on success. s3eDeviceIsInitialised therefore answers
// false for the module while its init runs and after a failure, and s3eDeviceTerminate skips a
// module that failed.
extern "C" s3eBool s3eDeviceBringUp_internal(const char* name, s3eResult (*init)(void), uint32 bit)
{
    S3E_TRACE("DEVICE", "Initialising %s", name);
    if (init() != S3E_RESULT_SUCCESS) {
        S3E_TRACE("DEVICE", "error initialising %s", name);
        return false;
    }
    g_s3eDeviceGlobals.initialisedMask |= bit;
    S3E_TRACE("DEVICE_VERBOSE", "done %s init", name);
    return true;
}

namespace {

// One step of the shutdown; bit says whether the module was started and so whether term may run.
struct Terminator {
    const char* name;
    uint32 bit;
    TermFn term;
};

void terminateDebug()
{
    s3eDebugTerminate();
}

void terminateError()
{
    s3eErrorTerminate();
}

}  // namespace

extern "C" {

// Clears a module's record the first time and does nothing while its bit is set, so a second call
// keeps the contents. Indices wrap at 32: 33 would share bit 1 with index 1, so modules need
// distinct values below 32.
void s3eInitGlobals(uint32 index, void* record, uint32 size)
{
    S3E_TRACE("DEVICE_VERBOSE", "s3eInitGlobals: start");
    const uint32 bit = 1u << (index & 31);
    if (g_globalsMask & bit)
        return;
    std::memset(record, 0, size);
    g_globalsMask |= bit;
    S3E_TRACE("DEVICE_VERBOSE", "s3eInitGlobals: end");
}

// Also drops the bit, without which the next s3eInitGlobals would leave the record untouched.
void s3eFreeGlobals(uint32 index, void* record, uint32 size)
{
    g_globalsMask &= ~(1u << (index & 31));
    std::memset(record, 0, size);
}

// Forgets the bits but does not touch the records; they are cleared when s3eInitGlobals is next
// called for them.
void s3eFreeAllGlobals(void)
{
    g_globalsMask = 0;
}

uint32 s3eGetGlobalsMask_internal(void)
{
    return g_globalsMask;
}

// With several bits passed, one started module is enough for a true answer.
s3eBool s3eDeviceIsInitialised(uint32 maskBits)
{
    return (g_s3eDeviceGlobals.initialisedMask & maskBits) ? S3E_TRUE : S3E_FALSE;
}

s3eBool s3eDeviceAppIsRunning(void)
{
    return g_s3eDeviceGlobals.running ? S3E_TRUE : S3E_FALSE;
}

// Deferred when the setting is exactly 1; absent, it counts as 0.
s3eBool s3eIsDisplaySubsystemInitDeferred(void)
{
    return s3eConfigGet("DeferredDisplaySubsystemLoading", 0) == 1 ? S3E_TRUE : S3E_FALSE;
}

// The surface is required: if it fails, the others are not tried and running stays unset.
s3eResult s3eInitDisplaySubsystems(void)
{
    if (!s3eDeviceBringUp_internal("SURFACE", s3eSurfaceInit, S3E_DEVICE_INIT_SURFACE))
        return S3E_RESULT_ERROR;
    // The program runs without any of these when they fail.
    s3eDeviceBringUp_internal("KEYBOARD", s3eKeyboardInit, S3E_DEVICE_INIT_KEYBOARD);
    s3eDeviceBringUp_internal("POINTER", s3ePointerInit, S3E_DEVICE_INIT_POINTER);
    s3eDeviceBringUp_internal("ACCELEROMETER", s3eAccelerometerInit, S3E_DEVICE_INIT_ACCELEROMETER);
    s3eDeviceBringUp_internal("AUDIO", s3eAudioInit, S3E_DEVICE_INIT_AUDIO);
    g_s3eDeviceGlobals.running = 1;
    return S3E_RESULT_SUCCESS;
}

void s3eDeviceResetTerminated_internal(void)
{
    g_terminated = false;
}

void s3eDeviceTerminate(void)
{
    if (g_terminated)
        return;
    // Set before the work starts, so a call made from within one of the terminate functions
    // returns at once.
    g_terminated = true;

    // The order matters: CALLBACKS comes last because an earlier step, s3ePointerTerminate, may
    // still unregister its callbacks there.
    static const Terminator order[] = {
        {"AUDIO", S3E_DEVICE_INIT_AUDIO, s3eAudioTerminate},
        {"POINTER", S3E_DEVICE_INIT_POINTER, s3ePointerTerminate},
        {"ACCELEROMETER", S3E_DEVICE_INIT_ACCELEROMETER, s3eAccelerometerTerminate},
        {"TIMER", S3E_DEVICE_INIT_TIMER, s3eTimerTerminate},
        {"CONFIG", S3E_DEVICE_INIT_CONFIG, s3eConfigTerminate},
        {"ERROR", S3E_DEVICE_INIT_ERROR, terminateError},
        {"SURFACE", S3E_DEVICE_INIT_SURFACE, s3eSurfaceTerminate},
        {"KEYBOARD", S3E_DEVICE_INIT_KEYBOARD, s3eKeyboardTerminate},
        {"DEBUG", S3E_DEVICE_INIT_DEBUG, terminateDebug},
        {"FILE", S3E_DEVICE_INIT_FILE, s3eFileTerminate},
        {"CALLBACKS", S3E_DEVICE_INIT_CALLBACKS, s3eCallbacksTerminate},
    };
    const uint32 mask = g_s3eDeviceGlobals.initialisedMask;
    for (const Terminator& t : order) {
        if (!(mask & t.bit))
            continue;
        S3E_TRACE("DEVICE", "Terminating %s", t.name);
        t.term();
        // Cleared after term, so the module still counts as started while it shuts down.
        g_s3eDeviceGlobals.initialisedMask &= ~t.bit;
    }
    S3E_TRACE("DEVICE", "Terminating Platform");
    s3eDeviceTerminate_platform();
    s3eDeviceNetworkCheckStop_platform();
    // Zeroes the whole record, so the running flag and any bits left in initialisedMask go too.
    s3eFreeGlobals(S3E_MODULE_DEVICE, &g_s3eDeviceGlobals, sizeof(g_s3eDeviceGlobals));
    S3E_TRACE("DEVICE", "done s3eDeviceTerminate");
    // SDL_Quit closes the window; forget it so a later start makes a new one.
    s3eWindowDestroy();
    SDL_Quit();
}

}  // extern "C"
