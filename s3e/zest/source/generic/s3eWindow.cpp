// Window module: the one window of the program.
#include "s3eWindow.h"

#include "IwDebug.h"
#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eScreenInsets.h"
#include "s3eSurface.h"

#include <SDL.h>

#include <strings.h>

namespace {

// A window-mode request waiting for the next event pump.
struct PendingRequest {
    // Set by s3eWindowSetFullscreen and s3eWindowResize, which write into the same fields, so the
    // last request before a pump wins. s3eWindowUpdate clears it and applies what it finds.
    uint8 changePending;
    uint8 fullscreenWanted;
    uint8 displayChanged;
    // Kept apart from changePending so that centring can be asked for on its own, without touching
    // the mode or the size.
    uint8 centreWanted;
    // A width or height below 1 means the size is left as it is; s3eWindowSetFullscreen stores 0
    // for that reason.
    int32 width;
    int32 height;
};

struct WindowGlobals {
    // 0 means not configured. s3eCreateWindowAtDisplay then fills the usable area of the display.
    int32 configuredWidth;
    int32 configuredHeight;
    // The lock for the next window. It outlives s3eDestroyWindow, while appliedLock is reported
    // only as long as a window exists.
    s3eSurfaceOrientationLock configuredLock;
    s3eSurfaceOrientationLock appliedLock;
    // The full-screen state last reported to callbacks. It is compared with the live state to find
    // a transition, so it must change only together with a report or with the window itself.
    uint8 fullscreenMark;
    s3eBool keepShowingSplashScreen;
    // Cached size, written on creation, on a size notification and on destruction. In full screen
    // it holds the size of the display mode.
    int32 width;
    int32 height;
    PendingRequest pending;
    SDL_Window* window;
};

WindowGlobals windowGlobals;

// The display density as last asked of the windowing library: the frame loop reads it every
// frame, and the library's answer (an error text on drivers that cannot tell) costs more
// than an idle frame's own work. Kept per video driver, window and display; forgotten when
// a window comes or goes or a display changes.
struct DisplayDpiMemo {
    // Compared as a pointer, not as text; null while no video driver is running.
    char const* driver;
    SDL_Window* window;
    int display;
    // 0 or -1. A failure is remembered like a success, which is what saves the repeated error
    // text.
    int32 result;
    float diagonal;
    float horizontal;
    float vertical;
};
// Display -1 cannot match a lookup, because s3eWindowGetDisplayDPI_internal raises negative
// indexes to 0. The first call after a reset therefore asks SDL.
DisplayDpiMemo dpiMemo{nullptr, nullptr, -1, -1, 0.0f, 0.0f, 0.0f};

void forgetDisplayDpi()
{
    dpiMemo = DisplayDpiMemo{nullptr, nullptr, -1, -1, 0.0f, 0.0f, 0.0f};
}

struct OrientationWord {
    const char* word;
    s3eSurfaceOrientationLock lock;
    const char* hint;
};

// applyOrientationHint uses the lock value as an index, so the rows must stay in the order of the
// enum's values. s3eWindowReadConfig searches by word instead.
const OrientationWord kOrientations[] = {
    {"Free", S3E_SURFACE_ORIENTATION_FREE, "LandscapeLeft LandscapeRight Portrait PortraitUpsideDown"},
    {"Portrait", S3E_SURFACE_PORTRAIT, "Portrait PortraitUpsideDown"},
    {"Landscape", S3E_SURFACE_LANDSCAPE, "LandscapeLeft LandscapeRight"},
    {"FixedPortrait", S3E_SURFACE_PORTRAIT_FIXED, "Portrait"},
    {"FixedLandscape", S3E_SURFACE_LANDSCAPE_FIXED, "LandscapeLeft LandscapeRight"},
};

// Desktop window managers ignore the hint; it is kept so the allowed orientations are
// known to anything that asks the windowing library.
void applyOrientationHint(s3eSurfaceOrientationLock lock)
{
    // The five rows cover 0 to 4. Another value leaves the previous hint standing; a new row needs
    // this limit raised too.
    if ((int)lock < 0 || (int)lock > 4)
        return;
    SDL_SetHint("SDL_IOS_ORIENTATIONS", kOrientations[lock].hint);
}

// The dummy video driver has no GL; everything else we run on can give a GL context.
bool videoDriverHasGl()
{
    // SDL gives null before video starts, and that counts as a driver with GL.
    const char* driver = SDL_GetCurrentVideoDriver();
    return !(driver && strcasecmp(driver, "dummy") == 0);
}

s3eBool liveFullscreen()
{
    // SDL's desktop full-screen flag includes the SDL_WINDOW_FULLSCREEN bit, so one test covers
    // both kinds. Without a window the answer is false.
    return windowGlobals.window && (SDL_GetWindowFlags(windowGlobals.window) & SDL_WINDOW_FULLSCREEN) ? S3E_TRUE
                                                                                                      : S3E_FALSE;
}

}  // namespace

extern "C" {

void s3eWindowReadConfig(void)
{
    windowGlobals.configuredWidth = s3eConfigGet("WinWidth", 0);
    windowGlobals.configuredHeight = s3eConfigGet("WinHeight", 0);
    // Set before the setting is read, so a missing or unknown word leaves the orientation free.
    windowGlobals.configuredLock = S3E_SURFACE_ORIENTATION_FREE;
    char word[S3E_CONFIG_STRING_MAX];
    if (s3eConfigGetStringS3E("DispFixRot", word) != S3E_RESULT_SUCCESS)
        return;
    S3E_TRACE("SURFACE", "Fixed Screen Orientation: %s", word);
    for (const OrientationWord& o : kOrientations) {
        if (strcasecmp(word, o.word) == 0) {
            windowGlobals.configuredLock = o.lock;
            return;
        }
    }
    S3E_ASSERT("S3E", false, "unknown screen orientation: %s", word);
}

s3eResult s3eCreateWindowDefault(void)
{
    return s3eCreateWindowAtDisplay(windowGlobals.configuredWidth, windowGlobals.configuredHeight, S3E_FALSE, 0);
}

s3eResult s3eCreateWindow(int32 width, int32 height)
{
    return s3eCreateWindowAtDisplay(width, height, S3E_FALSE, 0);
}

s3eResult s3eCreateWindowAtDisplay(int32 width, int32 height, s3eBool, int32 displayIndex)
{
    // A second request is reported but succeeds; the existing window keeps its size and display.
    if (windowGlobals.window) {
        IwDebugErrorShow("s3eCreateWindow(%d, %d) already exists: %p", (int)width, (int)height,
                         (void*)windowGlobals.window);
        return S3E_RESULT_SUCCESS;
    }
    // The hint has to be in place before SDL_CreateWindow makes the window.
    applyOrientationHint(windowGlobals.configuredLock);
    windowGlobals.appliedLock = windowGlobals.configuredLock;

    if (displayIndex < 0 || displayIndex >= SDL_GetNumVideoDisplays())
        displayIndex = 0;

    // Used when neither the usable area nor the desktop mode can be had, so the size test below
    // still has something to compare with.
    int boundsWidth = 1000, boundsHeight = 1000;
    SDL_Rect bounds;
    SDL_DisplayMode mode;
    if (SDL_GetDisplayUsableBounds(displayIndex, &bounds) == 0 && bounds.w >= 1 && bounds.h > 0) {
        boundsWidth = bounds.w;
        boundsHeight = bounds.h;
    } else if (SDL_GetDesktopDisplayMode(displayIndex, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        boundsWidth = mode.w;
        boundsHeight = mode.h;
    }

    // On the desktop the window keeps its frame: a size that fits is an ordinary window,
    // anything else fills the usable area.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    // SDL refuses to create a window with the OpenGL flag on a driver that has no GL.
    if (videoDriverHasGl())
        flags |= SDL_WINDOW_OPENGL;
    int w = width, h = height;
    // Both sides must be strictly smaller than the bounds. With 1920 x 1040 usable, 1280 x 720 is
    // an ordinary window, but 1920 x 1000 is opened maximised at 1920 x 1040. A zero or negative
    // size also ends up here.
    if (!(width >= 1 && height >= 1 && width < boundsWidth && height < boundsHeight)) {
        w = boundsWidth;
        h = boundsHeight;
        flags |= SDL_WINDOW_MAXIMIZED;
    }

    windowGlobals.window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED_DISPLAY(displayIndex),
                                            SDL_WINDOWPOS_UNDEFINED_DISPLAY(displayIndex), w, h, flags);
    if (!windowGlobals.window) {
        IwDebugErrorShow("Failed to create SDL window %d x %d (flags: %d): %s", w, h, (int)flags, SDL_GetError());
        return S3E_RESULT_ERROR;
    }
    // A desktop window shows its name in the title bar.
    const char* title = s3eDeviceGetAppName();
    if (title && *title)
        SDL_SetWindowTitle(windowGlobals.window, title);
    SDL_SetWindowMinimumSize(windowGlobals.window, 100, 100);

    // Starting from the live state keeps the first size notification from queuing a full-screen
    // callback when nothing has changed.
    windowGlobals.fullscreenMark = liveFullscreen();
    // The window manager may grant another size than w x h, so the real one is read back.
    SDL_GetWindowSize(windowGlobals.window, &windowGlobals.width, &windowGlobals.height);
    windowGlobals.pending = PendingRequest{};
    windowGlobals.pending.fullscreenWanted = windowGlobals.fullscreenMark;
    windowGlobals.pending.width = w;
    windowGlobals.pending.height = h;
    // A new window can get the address of a destroyed one, and the remembered density would then
    // match wrongly.
    forgetDisplayDpi();
    S3E_TRACE("WINDOW", "created window %d x %d on display %d (flags: 0x%x)", (int)windowGlobals.width,
              (int)windowGlobals.height, (int)displayIndex, (unsigned)flags);
    s3eScreenInsetsInitIOS();
    return S3E_RESULT_SUCCESS;
}

SDL_Window* s3eGetSDLWindow(void)
{
    // The window stays owned by this module; the pointer is null without a window and must not be
    // used after s3eDestroyWindow.
    return windowGlobals.window;
}

SDL_Window* s3eWindowGetSDLWindow(void)
{
    return windowGlobals.window;
}

void s3eDestroyWindow(void)
{
    if (windowGlobals.window)
        SDL_DestroyWindow(windowGlobals.window);
    // Null is the module's test for no window. The configured size and lock are left alone, so
    // s3eCreateWindowDefault can make the window again.
    windowGlobals.window = nullptr;
    windowGlobals.width = 0;
    windowGlobals.height = 0;
    windowGlobals.fullscreenMark = 0;
    windowGlobals.pending = PendingRequest{};
    forgetDisplayDpi();
}

void s3eWindowDestroy(void)
{
    s3eDestroyWindow();
}

s3eResult s3eWindowMinimise(void)
{
    if (!windowGlobals.window)
        return S3E_RESULT_ERROR;
    SDL_MinimizeWindow(windowGlobals.window);
    return S3E_RESULT_SUCCESS;
}

void s3eWindowSetTitle(const char* title)
{
    if (windowGlobals.window)
        SDL_SetWindowTitle(windowGlobals.window, title ? title : "");
}

// Only whether mode is null matters: any mode asks for full screen at the desktop's resolution,
// null asks for a window. Nothing changes until s3eWindowUpdate runs.
s3eResult s3eWindowSetFullscreen(const s3eWindowDisplayMode* mode)
{
    if (!windowGlobals.window)
        return S3E_RESULT_ERROR;
    const bool wanted = mode != nullptr;
    // Already windowed with nothing waiting: returning here avoids recentring the window. With a
    // change waiting, the request must go on and replace it, as when full screen is turned on and
    // off before one pump.
    if (!wanted && !windowGlobals.pending.changePending && !windowGlobals.fullscreenMark)
        return S3E_RESULT_SUCCESS;
    windowGlobals.pending.changePending = 1;
    windowGlobals.pending.fullscreenWanted = wanted ? 1 : 0;
    windowGlobals.pending.width = 0;
    windowGlobals.pending.height = 0;
    if (!wanted)
        windowGlobals.pending.centreWanted = 1;
    S3E_TRACE("WINDOW_VERBOSE", "full screen %s requested", wanted ? "on" : "off");
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eWindowResize(int32 width, int32 height)
{
    if (!windowGlobals.window) {
        S3E_TRACE("WINDOW", "Could not resize window, no window defined");
        return S3E_RESULT_ERROR;
    }
    // A resize also leaves full screen. The size is stored unchecked, so 0 x 0 leaves full screen
    // and centres the window without resizing it.
    windowGlobals.pending.changePending = 1;
    windowGlobals.pending.fullscreenWanted = 0;
    windowGlobals.pending.width = width;
    windowGlobals.pending.height = height;
    windowGlobals.pending.centreWanted = 1;
    S3E_TRACE("WINDOW_VERBOSE", "resize to %d x %d requested", (int)width, (int)height);
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eWindowCenterOnScreen(void)
{
    if (!windowGlobals.window)
        return S3E_RESULT_ERROR;
    windowGlobals.pending.centreWanted = 1;
    return S3E_RESULT_SUCCESS;
}

// The requests are applied here, at the start of an event pump, so the window events they
// cause are handled in the same pump.
void s3eWindowUpdate(void)
{
    if (!windowGlobals.window)
        return;
    PendingRequest& p = windowGlobals.pending;
    if (p.changePending) {
        // Cleared before the SDL calls, so a failed change is traced once and not tried again at
        // each pump.
        p.changePending = 0;
        if (p.fullscreenWanted) {
            if (SDL_SetWindowFullscreen(windowGlobals.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
                S3E_TRACE("WINDOW", "could not enter full screen: %s", SDL_GetError());
        } else {
            // Full screen is left first, so that the new size is given to an ordinary window.
            if (liveFullscreen() && SDL_SetWindowFullscreen(windowGlobals.window, 0) != 0)
                S3E_TRACE("WINDOW", "could not leave full screen: %s", SDL_GetError());
            if (p.width >= 1 && p.height >= 1)
                SDL_SetWindowSize(windowGlobals.window, p.width, p.height);
        }
    }
    // Done after any resize, because the centred position depends on the final size.
    if (p.centreWanted) {
        p.centreWanted = 0;
        int display = SDL_GetWindowDisplayIndex(windowGlobals.window);
        if (display < 0)
            display = 0;
        SDL_SetWindowPosition(windowGlobals.window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
    if (p.displayChanged) {
        // Another display may have another pixel density.
        p.displayChanged = 0;
        // Runs even if the size in window units is the same, since the surface has to follow the
        // new density. It comes last, so it sees the mode and size just applied.
        s3eWindowNotifyAboutSizeChange();
    }
}

void s3eWindowNotifyAboutSizeChange(void)
{
    if (!windowGlobals.window)
        return;
    const s3eBool fullscreen = liveFullscreen();
    int w = 0, h = 0;
    SDL_GetWindowSize(windowGlobals.window, &w, &h);
    SDL_DisplayMode mode;
    // In full screen the display mode gives the size; if SDL cannot tell the mode, the window size
    // read above stands.
    if (fullscreen && SDL_GetWindowDisplayMode(windowGlobals.window, &mode) == 0) {
        w = mode.w;
        h = mode.h;
    }
    windowGlobals.width = w;
    windowGlobals.height = h;
    S3E_TRACE("WINDOW_VERBOSE", "window size %d x %d%s", w, h, fullscreen ? " (full screen)" : "");

    // A callback is queued on a transition only; resizing within the same mode queues none.
    if (fullscreen != windowGlobals.fullscreenMark) {
        windowGlobals.fullscreenMark = fullscreen;
        s3eCallbacksEnqueue(S3E_DEVICE_ID_WINDOW, fullscreen ? S3E_WINDOW_FULLSCREEN : S3E_WINDOW_WINDOWED, nullptr, 0,
                            nullptr, S3E_FALSE, nullptr, nullptr);
    }
    // Called after the cached size is stored, so s3eWindowGetWidth and s3eWindowGetHeight already
    // give the new values.
    s3eSurfaceNotifyWindowChange();
}

void s3eWindowNotifyAboutDisplayChange(void)
{
    // The density is dropped at once, while the size notification waits for the next
    // s3eWindowUpdate.
    forgetDisplayDpi();
    windowGlobals.pending.displayChanged = 1;
}

int32 s3eWindowGetWidth(void)
{
    return windowGlobals.width;
}

int32 s3eWindowGetHeight(void)
{
    return windowGlobals.height;
}

int32 s3eWindowGetDisplayIndex(void)
{
    return windowGlobals.window ? SDL_GetWindowDisplayIndex(windowGlobals.window) : -1;
}

int32 s3eWindowGetDisplayDPI_internal(float* diagonal, float* horizontal, float* vertical)
{
    // Without a window the first display answers for the program.
    int display = windowGlobals.window ? SDL_GetWindowDisplayIndex(windowGlobals.window) : 0;
    if (display < 0)
        display = 0;
    // Remembered for the driver (none before the video starts: the answer is then the same
    // failure each time, at the cost of formatting an error), the window and the display.
    char const* const driver = SDL_GetCurrentVideoDriver();
    if (dpiMemo.driver != driver || dpiMemo.window != windowGlobals.window || dpiMemo.display != display) {
        float d = 0.0f, h = 0.0f, v = 0.0f;
        const int32 result = SDL_GetDisplayDPI(display, &d, &h, &v) == 0 ? 0 : -1;
        dpiMemo = DisplayDpiMemo{driver, windowGlobals.window, display, result, d, h, v};
    }
    // On failure the caller's values are left untouched; on success each null pointer is simply
    // skipped.
    if (dpiMemo.result != 0)
        return -1;
    if (diagonal)
        *diagonal = dpiMemo.diagonal;
    if (horizontal)
        *horizontal = dpiMemo.horizontal;
    if (vertical)
        *vertical = dpiMemo.vertical;
    return 0;
}

void s3eWindowForgetDisplayDPI_internal(void)
{
    forgetDisplayDpi();
}

s3eBool s3eWindowIsFullscreen(void)
{
    // Asks SDL directly, so it can be ahead of fullscreenMark until the size notification is
    // handled.
    return liveFullscreen();
}

s3eResult s3eWindowGetDisplayModes(s3eWindowDisplayMode* modes, int32* count)
{
    if (!count)
        return S3E_RESULT_ERROR;
    int display = windowGlobals.window ? SDL_GetWindowDisplayIndex(windowGlobals.window) : 0;
    if (display < 0)
        display = 0;
    int n = SDL_GetNumDisplayModes(display);
    if (n < 0)
        n = 0;
    // A null array or one that is too small gets the needed count and an error, with no mode
    // written. With 12 modes and room for 8, count becomes 12 and the caller can try again.
    if (!modes || *count < n) {
        *count = n;
        return S3E_RESULT_ERROR;
    }
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        // A mode that cannot be read becomes zeros, so the entries keep their indexes and the
        // count stays right.
        if (SDL_GetDisplayMode(display, i, &m) != 0)
            m = SDL_DisplayMode{};
        modes[i].width = m.w;
        modes[i].height = m.h;
        // These are the colour bits, not the storage size: a 32-bit pixel without alpha counts as
        // 24.
        modes[i].bitsPerPixel = (int32)SDL_BITSPERPIXEL(m.format);
        modes[i].refreshRate = m.refresh_rate;
    }
    *count = n;
    return S3E_RESULT_SUCCESS;
}

s3eSurfaceOrientationLock s3eGetDisplayOrientationLock(void)
{
    return windowGlobals.window ? windowGlobals.appliedLock : windowGlobals.configuredLock;
}

void s3eSetDisplayOrientationLock(s3eSurfaceOrientationLock lock)
{
    // Remembered even without a window; s3eCreateWindowAtDisplay applies it then.
    windowGlobals.configuredLock = lock;
    if (!windowGlobals.window)
        return;
    windowGlobals.appliedLock = lock;
    applyOrientationHint(lock);
}

void s3eWindowKeepShowingSplashScreen(s3eBool keep)
{
    windowGlobals.keepShowingSplashScreen = keep;
}

s3eResult s3eWindowRegister(s3eWindowCallback callback, s3eCallback fn, void* userData)
{
    return s3eCallbacksRegister(S3E_DEVICE_ID_WINDOW, S3E_WINDOW_CALLBACK_MAX, callback, fn, userData, S3E_FALSE);
}

s3eResult s3eWindowUnRegister(s3eWindowCallback callback, s3eCallback fn)
{
    return s3eCallbacksUnRegister(S3E_DEVICE_ID_WINDOW, S3E_WINDOW_CALLBACK_MAX, callback, fn, nullptr);
}

}  // extern "C"
