// Surface module: the render back end on the window.
#include "s3eSurface.h"

#include "IwDebug.h"
#include "ZestBgfxCallbacks.h"
#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eTimer.h"
#include "s3eWindow.h"

#include <kgfx/kgfx.h>

#include <SDL.h>

#include <atomic>
#include <cstring>

s3eSurfaceGlobals g_s3eSurfaceGlobals = {0, 0, 0, 0, 0, 1.0f, 0, 0, 0};

namespace {

s3eSurfaceGlobals& surfaceGlobals = g_s3eSurfaceGlobals;

// The one callback object the back end is handed, for the whole run.
ZestBgfxCallbacks s_callbacks;

struct ResetSetting {
    const char* key;
    uint32 bit;
};

const ResetSetting kResetSettings[] = {
    {"BGFX_VSYNC", 0x80},    {"BGFX_MSAA_X2", 0x10},   {"BGFX_MSAA_X4", 0x20},        {"BGFX_MSAA_X8", 0x30},
    {"BGFX_MSAA_X16", 0x40}, {"BGFX_MSAA_SHIFT", 0x4}, {"BGFX_MAXANISOTROPY", 0x100},
};

struct RendererWord {
    const char* word;
    kgfx::RendererType type;
};

const RendererWord kRendererWords[] = {
    {"OpenGL", kgfx::RendererType::OpenGL},         {"OpenGLES", kgfx::RendererType::OpenGLES},
    {"Direct3D9", kgfx::RendererType::Direct3D9},   {"Direct3D11", kgfx::RendererType::Direct3D11},
    {"Direct3D12", kgfx::RendererType::Direct3D12}, {"GNM", kgfx::RendererType::Gnm},
    {"Metal", kgfx::RendererType::Metal},           {"Vulkan", kgfx::RendererType::Vulkan},
};

// A setting counts only when its value is exactly 1.
uint32 readResetFlags()
{
    uint32 flags = 0;
    for (const ResetSetting& s : kResetSettings)
        if (s3eConfigGet(s.key, 0) == 1)
            flags |= s.bit;
    return flags;
}

// Exact and case-sensitive; anything else asks for the default, Metal.
kgfx::RendererType readRendererType()
{
    char word[S3E_CONFIG_STRING_MAX];
    if (s3eConfigGetStringS3E("RendererType", word) == S3E_RESULT_SUCCESS)
        for (const RendererWord& r : kRendererWords)
            if (std::strcmp(word, r.word) == 0)
                return r.type;
    return kgfx::RendererType::Metal;
}

kgfx::PlatformData platformData(const char* when)
{
    kgfx::PlatformData pd;
    SDL_Window* window = s3eGetSDLWindow();
    pd.window = window;
    s3eSurfaceGetNativeHandles_internal(window, when, &pd.ndt, &pd.nwh);
    return pd;
}

// SDL changes a window's size only together with a window event (resized, size changed,
// display changed), which it hands to its event watchers as it queues it, before any pump.
// The yield's passes ask the window again only after one, or when the window is another:
// asking after every sleep cost each frame microseconds of cold memory.
std::atomic<bool> windowEventSeen{true};
SDL_Window* sizedWindow = nullptr;
bool watchingWindowEvents = false;

int SDLCALL noteWindowEvent(void*, SDL_Event* event)
{
    if (event->type == SDL_WINDOWEVENT || event->type == SDL_DISPLAYEVENT)
        windowEventSeen.store(true, std::memory_order_relaxed);
    return 0;
}

// The surface is the window's drawable in pixels; the ratio is pixels per window point.
void refreshSize()
{
    SDL_Window* window = s3eGetSDLWindow();
    windowEventSeen.store(false, std::memory_order_relaxed);
    sizedWindow = window;
    if (!window) {
        surfaceGlobals.width = 0;
        surfaceGlobals.height = 0;
        surfaceGlobals.ratio = 1.0f;
        return;
    }
    int pixelWidth = 0, pixelHeight = 0, pointWidth = 0, pointHeight = 0;
    SDL_GetWindowSizeInPixels(window, &pixelWidth, &pixelHeight);
    SDL_GetWindowSize(window, &pointWidth, &pointHeight);
    surfaceGlobals.width = pixelWidth;
    surfaceGlobals.height = pixelHeight;
    surfaceGlobals.ratio = pointWidth > 0 ? (float)pixelWidth / (float)pointWidth : 1.0f;
}

bool windowHasGl()
{
    SDL_Window* window = s3eGetSDLWindow();
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL);
}

void setViewZeroClear()
{
    kgfx::setViewClear(0, kgfx::Clear::Color, surfaceGlobals.clearColour, 1.0f, 0);
}

}  // namespace

extern "C" {

s3eResult s3eSurfaceInit(void)
{
    if (surfaceGlobals.started)
        kgfx::shutdown();
    s3eInitGlobals(S3E_MODULE_SURFACE, &surfaceGlobals, sizeof surfaceGlobals);
    std::memset(&surfaceGlobals, 0, sizeof surfaceGlobals);
    surfaceGlobals.ratio = 1.0f;
    surfaceGlobals.resetFlags = readResetFlags();
    const kgfx::RendererType requested = readRendererType();
    surfaceGlobals.rendererType = (int32)requested;

    const kgfx::PlatformData pd = platformData("init");
    // Registered afresh: SDL forgets its watchers when its event loop stops.
    SDL_DelEventWatch(noteWindowEvent, nullptr);
    SDL_AddEventWatch(noteWindowEvent, nullptr);
    watchingWindowEvents = true;
    refreshSize();

    kgfx::Init init;
    init.type = requested;
    // Without GL (no window yet, or a video driver without it) nothing can be shown; the
    // recording back end keeps the program and its tests running.
    if (!windowHasGl()) {
        S3E_TRACE("SURFACE", "no OpenGL window: using the recording renderer");
        init.type = kgfx::RendererType::Noop;
    }
    init.callback = &s_callbacks;
    init.resolution.format = kgfx::TextureFormat::RGBA8;
    init.resolution.width = (uint32)surfaceGlobals.width;
    init.resolution.height = (uint32)surfaceGlobals.height;
    init.resolution.reset = surfaceGlobals.resetFlags;
    init.platformData = pd;
    if (!kgfx::init(init)) {
        IwDebugErrorShow("Could not initialize bgfx.");
        return S3E_RESULT_ERROR;
    }
    S3E_TRACE("SURFACE", "s3eSurfaceInit requested %s, got %s", kgfx::getRendererName(requested),
              kgfx::getRendererName(kgfx::getRendererType()));
    surfaceGlobals.rendererType = (int32)kgfx::getRendererType();
    surfaceGlobals.started = 1;

    setViewZeroClear();
    kgfx::reset((uint32)surfaceGlobals.width, (uint32)surfaceGlobals.height, surfaceGlobals.resetFlags);
    return S3E_RESULT_SUCCESS;
}

void s3eSurfaceTerminate(void)
{
    if (surfaceGlobals.started)
        kgfx::shutdown();
    if (watchingWindowEvents)
        SDL_DelEventWatch(noteWindowEvent, nullptr);
    watchingWindowEvents = false;
    windowEventSeen.store(true, std::memory_order_relaxed);
    s3eDestroyWindow();
    s3eFreeGlobals(S3E_MODULE_SURFACE, &surfaceGlobals, sizeof surfaceGlobals);
}

int32 s3eSurfaceGetWidth(void)
{
    return surfaceGlobals.width;
}

int32 s3eSurfaceGetHeight(void)
{
    return surfaceGlobals.height;
}

float s3eSurfaceToWindowRatio(void)
{
    return surfaceGlobals.ratio > 0.0f ? surfaceGlobals.ratio : 1.0f;
}

int32 s3eSurfaceGetInt(int32 property)
{
    switch (property) {
    case S3E_SURFACE_WIDTH:
    case S3E_SURFACE_DEVICE_WIDTH:
    case S3E_SURFACE_DISPLAY_WIDTH:
        return surfaceGlobals.width;
    case S3E_SURFACE_HEIGHT:
    case S3E_SURFACE_DEVICE_HEIGHT:
    case S3E_SURFACE_DISPLAY_HEIGHT:
        return surfaceGlobals.height;
    case S3E_SURFACE_DEVICE_ORIENTATION_LOCK:
        return (int32)s3eGetDisplayOrientationLock();
    default:
        return -1;
    }
}

s3eResult s3eSurfaceSetInt(int32 property, int32 value)
{
    if (property != S3E_SURFACE_DEVICE_ORIENTATION_LOCK)
        return S3E_RESULT_ERROR;
    s3eSetDisplayOrientationLock((s3eSurfaceOrientationLock)value);
    return S3E_RESULT_SUCCESS;
}

uint32 s3eSurfaceSwapBuffers(void)
{
    if (!surfaceGlobals.started)
        return surfaceGlobals.frameNumber;
    // The renderer touches view 0 when it draws; touching it here as well keeps the window
    // cleared to the clear colour on frames where nothing is drawn.
    kgfx::touch(0);
    surfaceGlobals.frameNumber = kgfx::frame();
    return surfaceGlobals.frameNumber;
}

s3eBool s3eSurfaceHoldFrame(void)
{
    if (!surfaceGlobals.started || !kgfx::holdFrame())
        return S3E_FALSE;
    ++surfaceGlobals.frameNumber;
    return S3E_TRUE;
}

uint32 s3eGetFrameNumber(void)
{
    return surfaceGlobals.frameNumber;
}

void s3eSetClearColor(uint32 rgba)
{
    surfaceGlobals.clearColour = rgba;
    if (surfaceGlobals.started)
        setViewZeroClear();
}

void s3eSurfaceReset(void)
{
    if (!surfaceGlobals.started)
        return;
    const kgfx::PlatformData pd = platformData("reset");
    refreshSize();
    kgfx::setPlatformData(pd);
    kgfx::reset((uint32)surfaceGlobals.width, (uint32)surfaceGlobals.height, surfaceGlobals.resetFlags);
    s3eSurfaceNotifyWindowChange();
}

void s3eSurfaceContextLost(void)
{
    S3E_TRACE("SURFACE", "render device reset");
    s3eSurfaceReset();
}

void s3eSurfaceNotifyWindowChange(void)
{
    const int32 oldWidth = surfaceGlobals.width, oldHeight = surfaceGlobals.height;
    refreshSize();
    if (surfaceGlobals.width == oldWidth && surfaceGlobals.height == oldHeight)
        return;
    S3E_TRACE("SURFACE", "surface size %d x %d", (int)surfaceGlobals.width, (int)surfaceGlobals.height);
    if (surfaceGlobals.started)
        kgfx::reset((uint32)surfaceGlobals.width, (uint32)surfaceGlobals.height, surfaceGlobals.resetFlags);

    s3eSurfaceScreenSize size = {surfaceGlobals.width, surfaceGlobals.height};
    s3eEvent event(S3E_DEVICE_ID_SURFACE, S3E_SURFACE_SCREENSIZE);
    event.systemData = &size;
    event.systemDataSize = (int32)sizeof size;
    s3eCallbacksNotifyEvent(&event);
}

void s3eSurfaceNoticeWindowChange_internal(void)
{
    if (watchingWindowEvents && !windowEventSeen.load(std::memory_order_relaxed) && s3eGetSDLWindow() == sizedWindow)
        return;
    s3eSurfaceNotifyWindowChange();
}

void s3eSurfaceKeepFrame_internal(void)
{
    if (surfaceGlobals.started)
        kgfx::keepLastFrame();
}

void s3eSurfaceRepaint_internal(void)
{
    if (surfaceGlobals.started && kgfx::presentLast())
        S3E_TRACE("SURFACE_VERBOSE", "last frame %u presented again", (unsigned)surfaceGlobals.frameNumber);
}

void s3eSurfaceRedrawNextFrame_internal(void)
{
    if (surfaceGlobals.started)
        kgfx::redrawNextFrame();
}

void s3eSurfaceShow(void)
{
    surfaceGlobals.showTime = s3eTimerGetMs();
}

}  // extern "C"
