// Surface module: the render surface on the window.
#include "s3eSurface.h"

#include "s3eWindow.h"

#include <SDL.h>

namespace {

struct SurfaceGlobals {
    bool started;
    int32 width;
    int32 height;
    float ratio;
    int32 orientationLock;
};

SurfaceGlobals g = {false, 0, 0, 1.0f, 0};

void readSize()
{
    SDL_Window* w = s3eWindowGetSDLWindow();
    if (!w)
        return;
    int pw = 0, ph = 0, ww = 0, wh = 0;
    SDL_GetWindowSizeInPixels(w, &pw, &ph);
    SDL_GetWindowSize(w, &ww, &wh);
    g.width = pw;
    g.height = ph;
    g.ratio = ww > 0 ? (float)pw / (float)ww : 1.0f;
}

}  // namespace

extern "C" {

s3eResult s3eSurfaceInit(void)
{
    g = SurfaceGlobals{true, 0, 0, 1.0f, g.orientationLock};
    readSize();
    return S3E_RESULT_SUCCESS;
}

void s3eSurfaceTerminate(void)
{
    g = SurfaceGlobals{false, 0, 0, 1.0f, 0};
}

void s3eSurfaceSwapBuffers(void) {}

float s3eSurfaceToWindowRatio(void)
{
    return g.ratio;
}

int32 s3eSurfaceGetWidth(void)
{
    return g.width;
}

int32 s3eSurfaceGetHeight(void)
{
    return g.height;
}

void s3eSurfaceNotifyWindowChange(void)
{
    if (g.started)
        readSize();
}

void s3eSurfaceContextLost(void) {}

int32 s3eSurfaceGetInt(int32 property)
{
    switch (property) {
    case 0:
        return g.width;
    case 1:
        return g.height;
    case S3E_SURFACE_DEVICE_ORIENTATION_LOCK:
        return g.orientationLock;
    default:
        return -1;
    }
}

s3eResult s3eSurfaceSetInt(int32 property, int32 value)
{
    if (property != S3E_SURFACE_DEVICE_ORIENTATION_LOCK)
        return S3E_RESULT_ERROR;
    g.orientationLock = value;
    return S3E_RESULT_SUCCESS;
}

}  // extern "C"
