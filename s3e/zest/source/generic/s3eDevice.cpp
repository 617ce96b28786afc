// The device module: device state, notifications, properties and the frame pump.
#include "s3eDevice.h"

#include "IwDebug.h"
#include "s3eDebug.h"
#include "s3eAudio.h"
#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eError.h"
#include "s3eKeyboard.h"
#include "s3ePointer.h"
#include "s3eSurface.h"
#include "s3eTextInput.h"
#include "s3eTimer.h"
#include "s3eWindow.h"
#include "s3eDeviceBackend.h"

#include <SDL.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// Keeps the program's device state and drives its frame pump: a yield takes SDL events, ticks the
// platform and the timers, runs queued callbacks and then sleeps. Events become key, pointer,
// window and device notifications. Pause, resume and quit pass through one notify function, which
// updates the shared globals before it queues the callback. Those globals also hold the time of
// the last full pass, which decides whether a short yield does any work. Property queries look
// first in a table of forced answers, then at configured overrides, then ask the platform.
// Initialisation has to come first, as it sets the override markers and starts the timer that the
// yields measure with.
s3eDeviceGlobals g_s3eDeviceGlobals;

namespace {

// A forced answer for one property. A number is present in a used entry even when no text was
// given, so hasText tells a forced empty string from no forced string.
struct QueryOverride {
    bool used = false;
    int32 property = 0;
    int32 value = -1;
    bool hasText = false;
    char text[64] = {};
};

// Kept apart from the device globals, so s3eDeviceInit does not reset these entries.
QueryOverride g_queryOverrides[8];

// Returns a pointer into the table itself, or null when the property is not forced. The entry may
// change at the next override or clear, so callers use it at once.
const QueryOverride* findQueryOverride(int32 property)
{
    for (const QueryOverride& entry : g_queryOverrides)
        if (entry.used && entry.property == property)
            return &entry;
    return nullptr;
}

}  // namespace

void s3eDeviceOverrideQuery_internal(int32 property, int32 value, const char* text)
{
    // The loop remembers the first free entry but lets an entry that already holds the property
    // replace it. Overriding the same property twice therefore updates one entry, and a property
    // cannot occupy two.
    QueryOverride* slot = nullptr;
    for (QueryOverride& entry : g_queryOverrides)
        if ((entry.used && entry.property == property) || (!slot && !entry.used))
            slot = &entry;
    // With all eight entries taken by other properties, the new override is dropped and the normal
    // answer stays in force.
    if (!slot) {
        S3E_TRACE("DEVICE", "s3eDeviceOverrideQuery_internal: no room for property %d", (int)property);
        return;
    }
    slot->used = true;
    slot->property = property;
    slot->value = value;
    slot->hasText = text != nullptr;
    // Text longer than 63 characters is cut to fit and stays terminated. A null text is stored as
    // empty, with hasText false.
    std::snprintf(slot->text, sizeof slot->text, "%s", text ? text : "");
}

void s3eDeviceClearQueryOverrides_internal(void)
{
    for (QueryOverride& entry : g_queryOverrides)
        entry = QueryOverride();
}

namespace {

// As a yield length this means no time limit. As a timer's answer it means that no activation is
// pending, so yieldFor does not take it for a wake time.
const int32 kYieldForever = 0x7fffffff;
// Milliseconds between full passes, as far as negative and short yields are concerned. Yields of
// zero or of 10 ms and more do their work regardless.
const uint64 kFullYieldInterval = 10;

// When set, it replaces real sleeping in the yields and also turns off the direct sleeps to a
// nanosecond deadline.
void (*g_sleepHook)(uint32) = nullptr;

// The window was uncovered: while paused nothing draws, so the pump paints it again from
// the frame kept at the pause.
bool g_windowExposed = false;

void deviceSleep(uint32 ms)
{
    if (g_sleepHook)
        g_sleepHook(ms);
    else
        SDL_Delay(ms);
}

uint64 nowMs()
{
    return s3eTimerGetMs();
}

// Key codes indexed by code, giving the scan code; a scan code maps to the lowest code
// whose entry equals it. Codes 79 and up have no entry.
const int kKeyCodeToScanCode[] = {
    0,                                       // 0
    41,  43,  42, 40, 225, 224, 41, 44,      // 1..8
    80,  82,  79, 81,                        // 9..12 arrows
    39,                                      // 13 digit 0
    30,  31,  32, 33, 34,  35,  36, 37, 38,  // 14..22 digits 1..9
    4,   5,   6,  7,  8,   9,   10, 11, 12, 13, 14, 15, 16,
    17,  18,  19, 20, 21,  22,  23, 24, 25, 26, 27, 28, 29,  // 23..48 A..Z
    58,  59,  60, 61, 62,  63,  64, 65, 66, 67,              // 49..58 F1..F10
    98,                                                      // 59 keypad 0
    89,  90,  91, 92, 93,  94,  95, 96, 97,                  // 60..68 keypad 1..9
    87,  86,  88,                                            // 69..71 keypad plus, minus, Enter
    6,   29,                                                 // 72, 73
    229, 225,                                                // 74, 75
    204,                                                     // 76 keypad #
    85,                                                      // 77 keypad multiply
    22,                                                      // 78
};

// One scan code and the key it gives, whatever the general table says.
struct FixedKey {
    int scan;
    int key;
};

// Scan codes with a fixed key code, tested before the general table.
const FixedKey kFixedKeys[] = {
    {41, 1},   {42, 3},   {45, 113},  {46, 112},  {47, 110},  {48, 111},  {49, 107},  {51, 108},  {52, 109},  {53, 103},
    {54, 104}, {55, 105}, {56, 106},  {72, 124},  {74, 119},  {75, 120},  {76, 123},  {77, 87},   {78, 121},  {83, 117},
    {85, 77},  {226, 99}, {227, 219}, {228, 100}, {229, 102}, {230, 101}, {231, 220}, {257, 101}, {270, 126},
};

// Indexed by architecture number plus one, so that -1 gives the first name; the family table below
// is indexed by the number itself. Number 9, for example, reads entry 10 here and entry 9 there,
// and both say X86. An entry added to one table needs its partner in the other.
const char* const kArchNames[] = {
    "UNKNOWN", "ARMv4T", "ARMv4", "ARMv5T", "ARMv5TE", "ARMv5TEJ", "ARMv6",   "ARMv6K",          "ARMv6T2",
    "ARMv6Z",  "X86",    "PPC",   "AMD64",  "ARMv7-A", "",         "ARMv8-A", "ARMv8-A_AARCH64", "NACLX86_64",
};

const char* const kArchFamilies[] = {
    "ARM", "UNKNOWN", "ARM",    "ARM", "ARM",     "ARM", "ARM",     "ARM",        "ARM",
    "X86", "POWERPC", "X86_64", "ARM", "UNKNOWN", "ARM", "AARCH64", "NACLX86_64",
};

// The step of the volume keys, run after the last volume callback.
void volumeChangeComplete(uint32, int32, void* systemData, void*, int32, void*)
{
    // Byte 0 is the direction and byte 1 the handled flag, as laid out by s3eDeviceVolumeChange. A
    // non-zero flag after the callbacks means that the application dealt with the key, and the
    // volume is left alone.
    const uint8* data = static_cast<const uint8*>(systemData);
    const int up = data[0];
    const int handled = data[1];
    S3E_TRACE("DEVICE", "done volume callback: %d", handled);
    if (handled)
        return;
    const int32 volume = s3eAudioGetInt(S3E_AUDIO_VOLUME);
    const int steps = s3eConfigGet("DevVolNumSteps", 8);
    // Zero steps would divide by zero, so it gives a step of 0 and the volume stays where it is.
    const int step = steps == 0 ? 0 : S3E_AUDIO_MAX_VOLUME / steps;
    S3E_TRACE("DEVICE", "Volume callback: audioVol %d, devsteps %d", volume, steps);
    int32 next = volume + (up ? step : -step);
    // The current volume need not be a multiple of the step, so the last step in either direction
    // can overshoot and is cut to the range.
    if (next < 0)
        next = 0;
    if (next > S3E_AUDIO_MAX_VOLUME)
        next = S3E_AUDIO_MAX_VOLUME;
    s3eAudioSetInt(S3E_AUDIO_VOLUME, next);
}

// The debug module arms the auto-stop from its configuration: a debugging aid that quits
// the program at a given time.
void checkAutoStop(int32* ms, uint64 t)
{
    const uint64 stopTime = s3eDebugGetAutoStopTime_internal();
    if (stopTime == 0)
        return;
    if (t < stopTime) {
        // Shortens the coming yield so that it ends at the stop time. With the stop at 5000, the
        // time at 4900 and a yield of 250 ms, 100 ms are left and the yield becomes 100 ms. An
        // endless yield is cut down in the same way.
        const uint64 left = stopTime - t;
        if (ms && (uint64)*ms > left)
            *ms = (int32)left;
        return;
    }
    S3E_TRACE("DEVICE", "Auto stop reached");
    s3eDeviceRequestQuit();
    // Disarmed once used, so that later passes do not request the quit again. The length of 0 then
    // keeps the current yield from sleeping.
    s3eDebugClearAutoStop_internal();
    if (ms)
        *ms = 0;
}

int roundToInt(float v)
{
    return (int)std::lround(v);
}

void handleSDLKeyEvent(const SDL_KeyboardEvent& event, bool pressed)
{
    // One press can report two keys: scan code 58 sets key 49 through the table and key 73 below.
    // Releases take the same path, so both keys go up again.
    const int scan = (int)event.keysym.scancode;
    const int32 key = s3eDeviceScanCodeToKey_internal(scan);
    if (key != 0)
        s3eKeyboardSetKeyState(key, pressed);
    // The function keys double as the debug keys.
    if (scan == 58)
        s3eKeyboardSetKeyState(73, pressed);
    else if (scan == 59)
        s3eKeyboardSetKeyState(78, pressed);
    else if (scan == 60)
        s3eKeyboardSetKeyState(72, pressed);
    // These act on the press alone. A key held down sends repeated press events, so the volume
    // keeps stepping.
    if (pressed) {
        if (scan == 86)
            s3eDeviceVolumeChange(0);
        else if (scan == 87)
            s3eDeviceVolumeChange(1);
        else if (scan == 102)
            s3eDeviceRequestQuit();
    }
}

void handleWindowEvent(const SDL_WindowEvent& w)
{
    S3E_TRACE("DEVICE_VERBOSE", "Received window event: %d, windowId: %d", (int)w.event, (int)w.windowID);
    switch (w.event) {
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        s3eWindowNotifyAboutSizeChange();
        break;
    // Minimising a window can bring both events. The frame is kept just for the first, because by
    // the second the device is already paused, but the pause notification goes out for each.
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        // The last frame is on the screen now; nothing draws until the resume.
        if (g_s3eDeviceGlobals.deviceState != S3E_DEVICE_STATE_PAUSED)
            s3eSurfaceKeepFrame_internal();
        s3eDeviceNotify(S3E_DEVICE_PAUSE, 0);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // Several of these events can arrive for one resume, and some come while running. The
        // state test lets the first one unpause and ignores the rest.
        if (g_s3eDeviceGlobals.deviceState == S3E_DEVICE_STATE_PAUSED)
            s3eDeviceNotify(S3E_DEVICE_UNPAUSE, 0);
        break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        s3eWindowNotifyAboutDisplayChange();
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // Just noted here; handleSDLEvents paints once after the whole batch.
        g_windowExposed = true;
        break;
    default:
        break;
    }
}

void handleInputEvent(SDL_Event& e)
{
    // Mouse positions are scaled by this ratio: at a ratio of 2, a motion to (100, 50) is reported
    // as (200, 100). Finger positions come from SDL as fractions of the window, so they are
    // multiplied by the surface size instead: 0.5 on a surface 320 wide gives 160.
    const float ratio = s3eSurfaceToWindowRatio();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        handleSDLKeyEvent(e.key, e.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEMOTION:
        s3ePointerSetPos(roundToInt(e.motion.x * ratio), roundToInt(e.motion.y * ratio), -1, -1);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        const int x = roundToInt(e.button.x * ratio);
        const int y = roundToInt(e.button.y * ratio);
        S3E_TRACE("DEVICE_VERBOSE", "Mouse button: id=%d btn=%d %s (%d, %d)", (int)e.button.which, (int)e.button.button,
                  down ? "down" : "up", x, y);
        int button = 0;
        if (e.button.button == SDL_BUTTON_RIGHT)
            button = 1;
        else if (e.button.button == SDL_BUTTON_MIDDLE)
            button = 2;
        s3ePointerSetButtonState(button, down, x, y);
        break;
    }
    case SDL_MOUSEWHEEL: {
        // A wheel has no release event, so each wheel event is turned into a press and a release
        // in one go. Downward movement is button 4; the rest, including a purely horizontal scroll
        // with y at 0, is button 3.
        const int button = e.wheel.y < 0 ? 4 : 3;
        s3ePointerSetButtonState(button, S3E_TRUE, -1, -1);
        s3ePointerSetButtonState(button, S3E_FALSE, -1, -1);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
        s3ePointerSetTouchState((uint64)e.tfinger.fingerId, e.type == SDL_FINGERDOWN,
                                roundToInt(e.tfinger.x * s3eSurfaceGetWidth()),
                                roundToInt(e.tfinger.y * s3eSurfaceGetHeight()), (int32)e.tfinger.pressure);
        break;
    case SDL_FINGERMOTION:
        s3ePointerSetPos(roundToInt(e.tfinger.x * s3eSurfaceGetWidth()),
                         roundToInt(e.tfinger.y * s3eSurfaceGetHeight()), (uint64)e.tfinger.fingerId,
                         (int32)e.tfinger.pressure);
        break;
    case SDL_USEREVENT:
        S3E_TRACE("DEVICE", "got SDL_USEREVENT: %#x %p %p", (unsigned)e.user.code, e.user.data1, e.user.data2);
        break;
    default:
        break;
    }
}

void handleSDLEvents()
{
    s3eWindowUpdate();
    s3eTextInputBackendUpdate();
    // One pump, then the events it found. Cheaper than polling, which queues and takes back
    // a marker of its own at each pump; events queued while these are handled wait for the
    // next pump rather than keeping this one going.
    SDL_PumpEvents();
    // Peeking with a null buffer takes nothing and returns the number of queued events, which
    // becomes the limit of the loop below.
    int queued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_Event e;
    while (queued-- > 0 && SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        // System events are acted on before the hook sees them, so a hook cannot hold back a pause
        // or a resize. Apart from a quit, which returns early, they still go on to the hook
        // afterwards.
        switch (e.type) {
        case SDL_QUIT:
            S3E_TRACE("DEVICE", "Quit requested by SDL");
            s3eDeviceRequestQuit();
            return;  // later events stay queued
        case SDL_APP_LOWMEMORY:
            s3eCallbacksEnqueue(S3E_DEVICE_ID_DEVICE, S3E_DEVICE_MEMORY_LOW, nullptr, 0, nullptr, S3E_FALSE, nullptr,
                                nullptr);
            break;
        case SDL_DISPLAYEVENT:
            s3eWindowForgetDisplayDPI_internal();
            if (e.display.event == SDL_DISPLAYEVENT_ORIENTATION)
                s3eWindowNotifyAboutSizeChange();
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(e.window);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            s3eSurfaceContextLost();
            break;
        default:
            break;
        }
        // A zero result from the hook swallows the event. Text input has the next say, so a key it
        // takes does not also reach the keyboard state.
        if (g_s3eDeviceGlobals.eventHook && !g_s3eDeviceGlobals.eventHook(&e))
            continue;
        if (s3eTextInputHandleSDLEvent(&e))
            continue;
        handleInputEvent(e);
    }
    // Once per pump however many exposures came; a running application draws its next
    // frame soon anyway, even one that repeats the last.
    if (g_windowExposed) {
        // A paused application will not draw, so the kept frame is painted here. A running one is
        // told to draw its next frame in full.
        if (g_s3eDeviceGlobals.deviceState == S3E_DEVICE_STATE_PAUSED)
            s3eSurfaceRepaint_internal();
        else
            s3eSurfaceRedrawNextFrame_internal();
    }
    g_windowExposed = false;
}

// A signal to end the program takes the window close button's path.
void takeTerminationRequest()
{
    if (s3eDeviceTakeTerminationRequest_platform()) {
        S3E_TRACE("DEVICE", "Quit requested by a termination signal");
        s3eDeviceRequestQuit();
    }
}

bool isNetworkNotification(s3eDeviceCallback n)
{
    return n == S3E_DEVICE_NETWORK_ONLINE || n == S3E_DEVICE_NETWORK_OFFLINE;
}

}  // namespace

extern "C" {

int32 s3eDeviceScanCodeToKey_internal(int32 scan)
{
    // The fixed keys win over the general table: scan code 229 gives key 102 here although the
    // table lists it under 74. In the table the lowest key wins, so 225, listed under 5 and 75,
    // gives 5.
    for (const FixedKey& f : kFixedKeys)
        if (f.scan == scan)
            return f.key;
    const int count = (int)(sizeof(kKeyCodeToScanCode) / sizeof(kKeyCodeToScanCode[0]));
    // Starts at 1 because key 0 means no key. An unmapped scan code returns 0, which
    // handleSDLKeyEvent does not pass on to the keyboard.
    for (int key = 1; key < count; ++key)
        if (kKeyCodeToScanCode[key] == scan)
            return key;
    S3E_TRACE("KEYBOARD", "got unmapped SDL key: %u", (unsigned)scan);
    return 0;
}

void s3eDeviceSetSleepHook_internal(void (*sleep)(uint32 ms))
{
    // Null goes back to real sleeping. A hook has to move the pacing clock forward, since
    // s3eDeviceYieldUntil_internal calls it again until the deadline is reached or a quit is
    // requested.
    g_sleepHook = sleep;
}

s3eResult s3eDeviceInit(void)
{
    s3eDeviceResetTerminated_internal();
    s3eInitGlobals(S3E_MODULE_DEVICE, &g_s3eDeviceGlobals, sizeof(g_s3eDeviceGlobals));
    // -1 stands for no override, so it has to be set before s3eDeviceReadConfig or an architecture
    // query; 0 would count as a real value.
    g_s3eDeviceGlobals.overrideArch = -1;
    g_s3eDeviceGlobals.overrideVfp = -1;
    g_s3eDeviceGlobals.handleCpuExceptions = 1;
    g_s3eDeviceGlobals.deviceState = S3E_DEVICE_STATE_RUNNING;
    if (s3eDeviceInit_platform() != S3E_RESULT_SUCCESS)
        return S3E_RESULT_ERROR;
    s3eTimerStartBackend_internal();
    // Read after the timer has started, since nowMs depends on it. When the platform fails to
    // initialise, neither step is reached.
    g_s3eDeviceGlobals.lastYieldTime = nowMs();
    return S3E_RESULT_SUCCESS;
}

void s3eDeviceResetYieldTimes_internal(uint64 now)
{
    // The yields subtract these times as unsigned numbers. A stored time ahead of the clock would
    // wrap to a huge difference and make every short yield a full pass, so they have to follow a
    // clock that is set back.
    g_s3eDeviceGlobals.lastYieldTime = now;
    g_s3eDeviceGlobals.lastEventTime = now;
}

void s3eDeviceReadConfig(void)
{
    int value = -1;
    if (s3eConfigGetIntS3E("SysOverrideArch", &value) == S3E_RESULT_SUCCESS && value != -1) {
        // 16 is the last number with an entry in the architecture tables.
        S3E_ASSERT("S3E", value <= 16, "invalid OverrideArch setting: %d", value);
        g_s3eDeviceGlobals.overrideArch = value;
    }
    value = -1;
    if (s3eConfigGetIntS3E("SysOverrideVfp", &value) == S3E_RESULT_SUCCESS && value != -1)
        g_s3eDeviceGlobals.overrideVfp = value;
    // The current value is the default of the read, so a missing setting keeps it.
    g_s3eDeviceGlobals.handleCpuExceptions =
        s3eConfigGetBool("SysHandleCpuExceptions", g_s3eDeviceGlobals.handleCpuExceptions) ? 1 : 0;
    s3eDeviceReadConfig_platform();
}

namespace {

// The yield of s3eDeviceYield; a non-zero `deadlineNs` (on the pacing clock, at most `ms`
// milliseconds on) is where a yield from the frame loop must end. Its last sleep then ends
// at the deadline itself: the frame's thread wakes once per frame, not once for the whole
// milliseconds and again for the rest.
uint64 yieldFor(int32 ms, uint64 deadlineNs);

}  // namespace

uint64 s3eDeviceYield(int32 ms)
{
    // A deadline of 0 means none, so the length alone decides when the yield ends.
    return yieldFor(ms, 0);
}

namespace {

uint64 yieldFor(int32 ms, uint64 deadlineNs)
{
    s3eDeviceGlobals& g = g_s3eDeviceGlobals;
    // Done ahead of the early returns below, so a termination signal is noticed even by a loop
    // that makes nothing but short yields.
    takeTerminationRequest();
    const uint64 now = nowMs();

    if (ms < 0) {
        // The lowest 32-bit value is the one negative length accepted without an assertion. A
        // negative length asks for a pass at most every 10 ms: after a full pass at 1000, a call
        // at 1009 returns at once and one at 1010 goes on as a yield of 0.
        S3E_ASSERT_UID("S3E", 42, ms == (-2147483647 - 1),
                       "s3eDeviceYield called with a negative number of milliseconds (%d)", ms);
        if (now - g.lastYieldTime < kFullYieldInterval)
            return now;
        ms = 0;
    } else if (ms < 10) {
        // A short wait soon after a full pass only ticks the timers: the frame loop calls
        // this many times per frame while it waits.
        if (now + (uint64)ms - g.lastYieldTime <= kFullYieldInterval - 1) {
            // Ticks at most once per millisecond, however often the loop calls. With the last full
            // pass at 1000, a 3 ms yield at 1004 would end at 1007 and returns here without
            // sleeping; at 1007 it would end at 1010 and becomes a full pass.
            if (now > g.lastTimerTickTime) {
                g.lastTimerTickTime = now;
                s3eTimerTick(now);
            }
            return now;
        }
    }

    // Once a quit is requested, this step leaves further events in SDL's queue.
    if (!g.deviceQuitRequested)
        handleSDLEvents();
    // Read again, since handling the events may have taken time. Callbacks are dispatched last, so
    // notifications queued by the events go out within this same pass.
    uint64 t = nowMs();
    s3eDeviceTick_platform();
    s3eTimerTick(t);
    s3eCallbacksDispatch();

    checkAutoStop(&ms, t);

    // A running device with nothing to wait for gives up the processor once. A paused one enters
    // the loop even for a length of 0 and stays there until it is resumed or quits.
    if (ms == 0 && g.deviceState != S3E_DEVICE_STATE_PAUSED) {
        s3eDeviceYield_platform();
        t = nowMs();
    } else {
        uint64 slept = 0;
        do {
            const uint64 start = nowMs();
            const int32 next = s3eTimerGetTimeToNextActivation(start);
            // Held at 0 once the time is used up, because the unsigned subtraction would wrap. For
            // a 50 ms yield with a timer due in 20, the first sleep is 20 ms and the next has
            // about 30 left.
            const uint64 left = (uint64)ms > slept ? (uint64)ms - slept : 0;
            uint64 delay;
            if (ms == kYieldForever)
                delay = (uint64)(uint32)next;
            else if (next != kYieldForever && next >= 0 && (uint64)next <= left)
                delay = (uint64)next;
            else
                delay = left;
            // Nothing is due before the yield ends, and the platform sleeps: asleep until the
            // deadline itself.
            const bool toDeadline = deadlineNs != 0 && !g_sleepHook && ms != kYieldForever && delay == left &&
                                    g.deviceState != S3E_DEVICE_STATE_PAUSED;
            // Sleeps in short slices and pumps events after each, because the window event that
            // resumes the device arrives through this pump.
            if (g.deviceState == S3E_DEVICE_STATE_PAUSED) {
                deviceSleep(10);
                handleSDLEvents();
            } else if (toDeadline) {
                // The deadline is on the pacing clock but the sleep uses the platform's, so the
                // remaining time is carried over. With pacing at 5 ms, the deadline at 8 ms and
                // the platform clock at 90 ms, it sleeps until 93 ms.
                const uint64 pacing = s3eTimerGetPacingNs_internal();
                if (pacing < deadlineNs)
                    s3eClockSleepUntilNanoseconds_platform(s3eClockGetNanoseconds_platform() + (deadlineNs - pacing));
            } else {
                deviceSleep((uint32)delay);
            }
            takeTerminationRequest();
            s3eSurfaceNoticeWindowChange_internal();
            // This dispatch delivers what was queued during the sleep, and the one after the timer
            // tick what the timers add. Both run before the loop condition, so a callback that
            // requests a quit ends an endless yield in this round.
            s3eCallbacksDispatch();
            s3eDeviceTick_platform();
            s3eTimerTick(nowMs());
            s3eCallbacksDispatch();
            t = nowMs();
            // Counts elapsed time rather than the delay asked for, so oversleeping and slow
            // callbacks use up the yield too.
            slept += t - start;
            // The deadline is the end of the yield, whatever the millisecond clock says.
            if (toDeadline && s3eTimerGetPacingNs_internal() >= deadlineNs)
                break;
        } while ((ms == kYieldForever && !g.deviceQuitRequested) || slept < (uint64)ms ||
                 g.deviceState == S3E_DEVICE_STATE_PAUSED);
        s3eTimerTick(t);
    }

    // The yield is over, so there is no length left to shorten.
    checkAutoStop(nullptr, t);
    // The early returns above leave this time alone. That lets a run of short yields reach the 10
    // ms limit and get its full pass.
    g.lastYieldTime = t;
    return t;
}

}  // namespace

uint64 s3eDeviceYieldUntil_internal(uint64 now, uint64 deadlineNs)
{
    const uint64 nsPerMs = 1000000;
    // Both times are nanoseconds on the pacing clock, and so is the result, unlike the
    // milliseconds of s3eDeviceYield.
    if (now >= deadlineNs)
        return now;
    // For a deadline 16,666,667 ns away this is 16 ms, leaving 666,667 ns. The length passed on
    // stops one short of the largest value, which would mean an endless yield.
    const uint64 wholeMs = (deadlineNs - now) / nsPerMs;
    if (wholeMs > 0)
        yieldFor((int32)(wholeMs < (uint64)(kYieldForever - 1) ? wholeMs : (uint64)(kYieldForever - 1)), deadlineNs);
    // The part of a millisecond, asleep until the deadline itself; also all of the wait when
    // the yield returned at once (a short wait soon after a full pass only ticks the timers).
    for (;;) {
        const uint64 t = s3eTimerGetPacingNs_internal();
        // A quit ends the wait early, so the time returned can lie before the deadline.
        if (t >= deadlineNs || g_s3eDeviceGlobals.deviceQuitRequested)
            return t;
        if (!g_sleepHook) {
            // The same deadline on the platform's clock (the pacing clock may be a test's).
            s3eClockSleepUntilNanoseconds_platform(s3eClockGetNanoseconds_platform() + (deadlineNs - t));
            continue;
        }
        // Rounded up to whole milliseconds: 666,667 ns becomes 1. Rounding down would ask for 0
        // and could repeat without the hook's clock moving.
        g_sleepHook((uint32)((deadlineNs - t + nsPerMs - 1) / nsPerMs));
    }
}

s3eBool s3eDeviceCheckQuitRequest(void)
{
    if (!s3eDeviceIsInitialised(S3E_DEVICE_INIT_DEVICE))
        return S3E_FALSE;
    return g_s3eDeviceGlobals.deviceQuitRequested ? S3E_TRUE : S3E_FALSE;
}

s3eBool s3eDeviceCheckPauseRequest(void)
{
    // Reading the request clears it, so a pause is reported once and the next call returns false
    // until another pause arrives.
    const s3eBool r = g_s3eDeviceGlobals.pauseRequested ? S3E_TRUE : S3E_FALSE;
    g_s3eDeviceGlobals.pauseRequested = 0;
    return r;
}

void s3eDeviceRequestQuit(void)
{
    // The normal answer is 1, so a quit is refused just when this property has been forced to 0.
    if (!s3eDeviceGetInt(S3E_DEVICE_QUIT_ALLOWED))
        return;
    g_s3eDeviceGlobals.deviceQuitRequested = 1;
    // A paused application is told of the resume before the exit. Unpausing sets the state to
    // running, so the quitting state has to be assigned after it.
    if (g_s3eDeviceGlobals.deviceState == S3E_DEVICE_STATE_PAUSED)
        s3eDeviceNotify(S3E_DEVICE_UNPAUSE, 0);
    g_s3eDeviceGlobals.deviceState = S3E_DEVICE_STATE_QUITTING;
    s3eDeviceNotify(S3E_DEVICE_EXIT, 0);
    s3eDeviceUnYield();
    S3E_TRACE("DEVICE", "done RequestQuit");
}

void s3eDeviceNotify(int32 notification, int32 value)
{
    S3E_TRACE("DEVICE", "s3eDeviceNotify %d", notification);
    // The state changes before the callback is queued, so code that asks for the state in between,
    // or inside the callback, sees the new one.
    switch (notification) {
    case S3E_DEVICE_PAUSE:
        S3E_TRACE("DEVICE_VERBOSE", "pausing callbackso");
        g_s3eDeviceGlobals.pauseRequested = 1;
        g_s3eDeviceGlobals.deviceState = S3E_DEVICE_STATE_PAUSED;
        break;
    case S3E_DEVICE_EXIT:
        g_s3eDeviceGlobals.deviceQuitRequested = 1;
        break;
    case S3E_DEVICE_UNPAUSE:
        S3E_TRACE("DEVICE_VERBOSE", "unpausing callbacksok");
        // Keys released while another window had the focus send no event here, so key state from
        // before the pause cannot be relied on.
        s3eKeyboardClear(S3E_TRUE);
        g_s3eDeviceGlobals.deviceState = S3E_DEVICE_STATE_RUNNING;
        break;
    default:
        break;
    }
    s3eCallbacksEnqueue(S3E_DEVICE_ID_DEVICE, notification, &value, sizeof(value), nullptr, S3E_FALSE, nullptr,
                        nullptr);
    S3E_TRACE("DEVICE", "done s3eDeviceNotify");
}

void s3eDeviceUnYield(void)
{
    s3eDeviceWake_platform();
}

void s3eDeviceNotifyEvent(void)
{
    if (g_s3eDeviceGlobals.running)
        s3eDeviceWake_platform();
}

void s3eDeviceSleep(uint32 ms)
{
    const uint64 start = nowMs();
    // Waits the whole time without pumping events, ticking timers or dispatching callbacks. A
    // length of 0 returns at once.
    while (nowMs() - start < ms)
        s3eDeviceYield_platform();
}

void s3eDeviceVolumeChange(int32 up)
{
    S3E_TRACE("DEVICE", "volume change: %d", up);
    uint8 data[2] = {(uint8)(up ? 1 : 0), 0};
    const int32 notification = up ? S3E_DEVICE_VOL_UP : S3E_DEVICE_VOL_DOWN;
    // With no callback registered there is nobody to set the handled flag, so the volume step is
    // made directly. Otherwise the same function runs as the completion, after the callbacks.
    if (!s3eCallbacksIsRegistered(S3E_DEVICE_ID_DEVICE, notification, nullptr)) {
        volumeChangeComplete(S3E_DEVICE_ID_DEVICE, notification, data, nullptr, 0, nullptr);
        return;
    }
    s3eCallbacksEnqueue(S3E_DEVICE_ID_DEVICE, notification, data, sizeof(data), nullptr, S3E_FALSE,
                        volumeChangeComplete, nullptr);
}

void s3eDeviceSignalMainsPowerChanged(int32 state)
{
    s3eCallbacksEnqueue(S3E_DEVICE_ID_DEVICE, S3E_DEVICE_MAINS_POWER_CHANGED, &state, sizeof(state), nullptr, S3E_FALSE,
                        nullptr, nullptr);
}

void s3eSetHandleEventHook(s3eBool (*hook)(void* sdlEvent))
{
    // Holds a single hook: setting one replaces the last, and null removes it. A caller that wants
    // to chain reads the old one first with s3eGetHandleEventHook.
    g_s3eDeviceGlobals.eventHook = hook;
}

s3eBool (*s3eGetHandleEventHook(void))(void* sdlEvent)
{
    return g_s3eDeviceGlobals.eventHook;
}

s3eResult s3eDeviceRegister(s3eDeviceCallback notification, s3eCallback fn, void* userData)
{
    const s3eResult r =
        s3eCallbacksRegister(S3E_DEVICE_ID_DEVICE, S3E_DEVICE_CALLBACK_MAX, notification, fn, userData, S3E_FALSE);
    if (r == S3E_RESULT_SUCCESS && isNetworkNotification(notification)) {
        // Online and offline registrations share one count, and failed ones are left out.
        // Registering both starts the checker once and brings the count to 2, so it runs until
        // both are unregistered.
        if (g_s3eDeviceGlobals.deviceNetworkOnlineCount++ == 0) {
            S3E_TRACE("DEVICE_VERBOSE", "s3eDeviceRegister: Starting network checker");
            s3eDeviceNetworkCheckStart_platform();
        }
    }
    return r;
}

s3eResult s3eDeviceUnRegister(s3eDeviceCallback notification, s3eCallback fn)
{
    const s3eResult r =
        s3eCallbacksUnRegister(S3E_DEVICE_ID_DEVICE, S3E_DEVICE_CALLBACK_MAX, notification, fn, nullptr);
    if (r == S3E_RESULT_SUCCESS && isNetworkNotification(notification)) {
        const int32 deviceNetworkOnlineCount = --g_s3eDeviceGlobals.deviceNetworkOnlineCount;
        S3E_ASSERT("S3E", deviceNetworkOnlineCount >= 0,
                   "S3E_DEVICE_NETWORK_ONLINE/OFFLINE callback count dropped below zero");
        // Stops the checker when the last of the two kinds is gone. The count is lowered only
        // after a successful removal, so unregistering an unknown callback does not disturb it.
        if (deviceNetworkOnlineCount == 0) {
            S3E_TRACE("DEVICE_VERBOSE", "s3eDeviceUnRegister: Stopping network checker");
            s3eDeviceNetworkCheckStop_platform();
        }
    }
    return r;
}

int32 s3eDeviceGetInt(s3eDeviceProperty property)
{
    // The lookup uses the property as asked, before the renaming below. Forcing
    // S3E_DEVICE_FREE_RAM therefore leaves S3E_DEVICE_MEM_FREE alone.
    if (const QueryOverride* forced = findQueryOverride(property))
        return forced->value;
    int32 p = property;
    int32 scale = 1;
    // The platform answers the RAM properties in units of 1024 bytes; these two are the same
    // figures in bytes.
    if (p == S3E_DEVICE_MEM_FREE) {
        p = S3E_DEVICE_FREE_RAM;
        scale = 1024;
    } else if (p == S3E_DEVICE_MEM_TOTAL) {
        p = S3E_DEVICE_TOTAL_RAM;
        scale = 1024;
    }
    switch (p) {
    case S3E_DEVICE_STATE:
        return g_s3eDeviceGlobals.deviceState;
    case S3E_DEVICE_ARCHITECTURE:
        return g_s3eDeviceGlobals.overrideArch != -1 ? g_s3eDeviceGlobals.overrideArch : s3eDeviceGetInt_platform(p);
    case S3E_DEVICE_S3E_VERSION:
        return 0x42800;
    case S3E_DEVICE_EXIT_CODE:
        return 0;
    case S3E_DEVICE_FPU:
        return g_s3eDeviceGlobals.overrideVfp != -1 ? g_s3eDeviceGlobals.overrideVfp : s3eDeviceGetInt_platform(p);
    case S3E_DEVICE_SDK_VERSION:
        return 0x90000;
    case 22:
    case 23:
    case 27:
        return 0;
    case S3E_DEVICE_NUM_CPU_CORES: {
        const long cores = s3eDevicePhysicalCores_platform();
        if (cores <= 0) {
            S3E_TRACE("DEVICE_VERBOSE", "Failed to get number of CPU cores, errno: %s", strerror(errno));
            S3E_TRACE("DEVICE", "S3E_DEVICE_NUM_CPU_CORES not supported on this device, defaulting to 1 core");
            return 1;
        }
        return (int32)cores;
    }
    case S3E_DEVICE_QUIT_ALLOWED:
        return 1;
    default:
        break;
    }
    const int32 v = s3eDeviceGetInt_platform(p);
    // -1 is passed on unscaled, so that it does not turn into -1024.
    if (v == -1 || scale == 1)
        return v;
    // Bytes of a machine with 2 GiB or more do not fit the 32-bit answer.
    const int64 bytes = (int64)v * scale;
    // 4,194,304 units of 1024 bytes make 4,294,967,296 bytes and are reported as 0x7fffffff.
    return bytes > 0x7fffffff ? 0x7fffffff : (int32)bytes;
}

const char* s3eDeviceGetString(s3eDeviceProperty property)
{
    // An override without text falls through to the normal answer. For the architecture that still
    // honours the forced number, because the name is derived from s3eDeviceGetInt: a forced 9
    // gives X86.
    if (const QueryOverride* forced = findQueryOverride(property))
        if (forced->hasText)
            return forced->text;
    switch ((int32)property) {
    case S3E_DEVICE_S3E_VERSION:
        return "4.40.0";
    case S3E_DEVICE_SDK_VERSION:
        return "9.0.0 []";
    case S3E_DEVICE_ARCHITECTURE:
        return s3eDeviceArchitectureToString(s3eDeviceGetInt(S3E_DEVICE_ARCHITECTURE));
    default:
        return s3eDeviceGetString_platform(property);
    }
}

s3eResult s3eDeviceSetInt(s3eDeviceProperty property, int32 value)
{
    if (property == S3E_DEVICE_EXIT_CODE) {
        // Just the low 8 bits are kept, so 300 is stored as 44.
        g_s3eDeviceGlobals.exitCode = (uint8)value;
        return S3E_RESULT_SUCCESS;
    }
    s3eErrorSet_internal(S3E_DEVICE_ID_DEVICE, S3E_ERROR_PARAM, 1);
    return S3E_RESULT_ERROR;
}

const char* s3eDeviceArchitectureToString(int32 arch)
{
    // -1 is in range and gives UNKNOWN. Numbers outside -1 to 16 give an empty string, and so does
    // 13, whose entry is empty.
    const int32 index = arch + 1;
    if (index < 0 || index >= (int32)(sizeof(kArchNames) / sizeof(kArchNames[0])))
        return "";
    return kArchNames[index];
}

const char* s3eDeviceGetArchFamily(int32 arch)
{
    // Unlike the names, -1 fails the range test here, with the same answer of UNKNOWN.
    if (arch < 0 || arch >= (int32)(sizeof(kArchFamilies) / sizeof(kArchFamilies[0])))
        return "UNKNOWN";
    return kArchFamilies[arch];
}

const char* s3eDeviceGetFullVersionString(void)
{
    return "Zest v9.0.0 []";
}

s3eBool s3eDeviceVersionCheck(int32 major, int32 minor)
{
    const int32 storedMajor = 0;
    const int32 storedMinor = 0;
    return (major < storedMajor || (major == storedMajor && storedMinor >= minor)) ? S3E_TRUE : S3E_FALSE;
}

const char* s3eDeviceGetAppName(void)
{
    // One buffer shared by all calls: the text behind a returned pointer can change at the next
    // call, so a caller that needs to keep it makes a copy.
    static char name[S3E_CONFIG_STRING_MAX];
    if (s3eConfigGetStringS3E("WinTitle", name) == S3E_RESULT_SUCCESS)
        return name;
    if (s3eConfigGetStringS3E("SysAppCaption", name) == S3E_RESULT_SUCCESS)
        return name;
    // Cleared because the failed reads may have left something in the buffer, including the name
    // from an earlier call.
    name[0] = 0;
    return name;
}

int32 s3eDeviceGetError(void)
{
    return s3eErrorGet(S3E_DEVICE_ID_DEVICE);
}

const char* s3eDeviceGetErrorString(void)
{
    return s3eErrorGetString(S3E_DEVICE_ID_DEVICE);
}

double getIPhoneScaleFactor(void)
{
    return (double)s3eSurfaceToWindowRatio();
}

s3eDeviceOSVersion s3eDeviceGetOSVersion(void)
{
    return s3eDeviceOSVersion{0, 0, 0};
}

int32 s3eDeviceNetworkCheckStart(void)
{
    // Changes nothing; the checker is started by the first registration for a network
    // notification.
    return 1;
}

int32 s3eDeviceNetworkCheckStop(void)
{
    return 1;
}

void s3eDeviceExit(int32 code)
{
    g_s3eDeviceGlobals.exitCode = (uint8)code;
    S3E_TRACE("DEVICE", "s3eDeviceExit: %d", code);
    S3E_ASSERT("S3E", false, "s3eDeviceExit failed");
    std::exit(1);
}

}  // extern "C"
