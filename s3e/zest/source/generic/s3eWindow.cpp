// Window module: the one window of the program.
#include "s3eWindow.h"

#include "IwDebug.h"
#include "s3eConfig.h"

#include <SDL.h>

namespace {

struct WindowGlobals {
    int32 configuredWidth;
    int32 configuredHeight;
    SDL_Window* window;
};

WindowGlobals g;

// A portrait window that fits an ordinary desktop when nothing is configured.
const int kDefaultWidth = 600;
const int kDefaultHeight = 800;

}  // namespace

extern "C" {

void s3eWindowReadConfig(void)
{
    g.configuredWidth = s3eConfigGet("WinWidth", 0);
    g.configuredHeight = s3eConfigGet("WinHeight", 0);
}

s3eResult s3eCreateWindowDefault(void)
{
    if (g.window)
        return S3E_RESULT_SUCCESS;
    const int w = g.configuredWidth > 0 ? g.configuredWidth : kDefaultWidth;
    const int h = g.configuredHeight > 0 ? g.configuredHeight : kDefaultHeight;
    char title[S3E_CONFIG_STRING_MAX] = "Skeldon";
    s3eConfigGetStringS3E("WinTitle", title);
    g.window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED_DISPLAY(0), SDL_WINDOWPOS_CENTERED_DISPLAY(0), w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!g.window) {
        S3E_TRACE("WINDOW", "window creation failed: %s", SDL_GetError());
        return S3E_RESULT_ERROR;
    }
    return S3E_RESULT_SUCCESS;
}

void s3eWindowDestroy(void)
{
    if (g.window)
        SDL_DestroyWindow(g.window);
    g.window = nullptr;
}

SDL_Window* s3eWindowGetSDLWindow(void)
{
    return g.window;
}

void s3eWindowUpdate(void) {}

void s3eWindowNotifyAboutSizeChange(void) {}

void s3eWindowNotifyAboutDisplayChange(void) {}

}  // extern "C"
