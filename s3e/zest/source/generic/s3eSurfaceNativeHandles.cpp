// The window-system handles of the window. Kept apart from the surface module because the
// window-system headers define macros (None, Bool, Status, ...) that clash with ordinary
// names elsewhere.
#include "s3eSurface.h"

#include "IwDebug.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>

extern "C" void s3eSurfaceGetNativeHandles_internal(SDL_Window* window, const char* when, void** display,
                                                    void** nativeWindow)
{
    *display = nullptr;
    *nativeWindow = nullptr;
    if (!window)
        return;
    SDL_SysWMinfo info;
    info.version.major = 2;
    info.version.minor = 0;
    info.version.patch = 20;
    if (!SDL_GetWindowWMInfo(window, &info)) {
        // Offscreen and dummy windows have no native handle; the back ends do not need one.
        S3E_TRACE("SURFACE", "SDL_GetWindowWMInfo(%p) in %s error: %s", (void*)window, when, SDL_GetError());
        return;
    }
    switch (info.subsystem) {
#if defined(SDL_VIDEO_DRIVER_X11)
    case SDL_SYSWM_X11:
        *display = info.info.x11.display;
        *nativeWindow = reinterpret_cast<void*>((uintptr_t)info.info.x11.window);
        break;
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    case SDL_SYSWM_WAYLAND:
        *display = info.info.wl.display;
        *nativeWindow = info.info.wl.surface;
        break;
#endif
    default:
        break;
    }
}
