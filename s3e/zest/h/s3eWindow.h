/* Window module: the one window of the program. It reads the window settings, creates the
   window, records window-mode requests (applied by s3eWindowUpdate at the next event
   pump), tracks the window's size and full-screen state and reports full-screen changes.
   Main thread only. */
#ifndef S3E_WINDOW_H
#define S3E_WINDOW_H

#include "s3eTypes.h"

struct SDL_Window;

/* Orientation locks ("DispFixRot" words Free, Portrait, Landscape, FixedPortrait,
   FixedLandscape, compared without regard to case). */
typedef enum s3eSurfaceOrientationLock {
    S3E_SURFACE_ORIENTATION_FREE = 0,
    S3E_SURFACE_PORTRAIT = 1,
    S3E_SURFACE_LANDSCAPE = 2,
    S3E_SURFACE_PORTRAIT_FIXED = 3,
    S3E_SURFACE_LANDSCAPE_FIXED = 4
} s3eSurfaceOrientationLock;

/* Window callbacks (module 26); neither carries data. */
typedef enum s3eWindowCallback {
    S3E_WINDOW_FULLSCREEN = 0, /* the window became full screen */
    S3E_WINDOW_WINDOWED = 1,   /* the window left full screen */
    S3E_WINDOW_CALLBACK_MAX = 4
} s3eWindowCallback;

/* A display mode; s3eWindowSetFullscreen only looks at whether it is given. */
typedef struct s3eWindowDisplayMode {
    int32 width;
    int32 height;
    int32 bitsPerPixel;
    int32 refreshRate;
    int32 reserved; /* left as it is by s3eWindowGetDisplayModes */
} s3eWindowDisplayMode;

S3E_BEGIN_C_DECL

/* Reads "WinWidth", "WinHeight" and "DispFixRot" (section "s3e"). */
void s3eWindowReadConfig(void);

/* Create the window (asking for OpenGL unless the video driver cannot give it); 0 success,
   1 failure. A window that already exists is reported through the error display and kept
   (result 0). */
s3eResult s3eCreateWindowDefault(void);
s3eResult s3eCreateWindow(int32 width, int32 height);
s3eResult s3eCreateWindowAtDisplay(int32 width, int32 height, s3eBool fullscreen, int32 displayIndex);

/* The window, or null. */
struct SDL_Window* s3eGetSDLWindow(void);
struct SDL_Window* s3eWindowGetSDLWindow(void);
void s3eDestroyWindow(void);
void s3eWindowDestroy(void);

/* 1 without a window. */
s3eResult s3eWindowMinimise(void);
void s3eWindowSetTitle(const char* title);

/* Window-mode requests: recorded now, applied by s3eWindowUpdate. mode null leaves full
   screen. 1 without a window, else 0. */
s3eResult s3eWindowSetFullscreen(const s3eWindowDisplayMode* mode);
s3eResult s3eWindowResize(int32 width, int32 height);
s3eResult s3eWindowCenterOnScreen(void);

/* Called by the event pump: applies the pending requests (start of every pump), and for
   size, orientation and display events. */
void s3eWindowUpdate(void);
void s3eWindowNotifyAboutSizeChange(void);
void s3eWindowNotifyAboutDisplayChange(void);

/* The window's size in points as last seen. */
int32 s3eWindowGetWidth(void);
int32 s3eWindowGetHeight(void);
/* -1 without a window. */
int32 s3eWindowGetDisplayIndex(void);
/* Dots per inch of the window's display (the first display without a window): 0 with
   the three values stored, -1 when the system cannot tell. */
int32 s3eWindowGetDisplayDPI_internal(float* diagonal, float* horizontal, float* vertical);
/* Called by the event pump when a display is added, removed or changed. */
void s3eWindowForgetDisplayDPI_internal(void);
/* 1 when the live window is full screen. */
s3eBool s3eWindowIsFullscreen(void);
/* With no array or *count below the number of modes: stores the number and returns 1;
   otherwise fills one entry per mode of the window's display, stores the number, returns 0. */
s3eResult s3eWindowGetDisplayModes(s3eWindowDisplayMode* modes, int32* count);

/* The applied lock while a window exists, else the configured one. */
s3eSurfaceOrientationLock s3eGetDisplayOrientationLock(void);
void s3eSetDisplayOrientationLock(s3eSurfaceOrientationLock lock);

/* Stores a flag; nothing on this platform reads it. */
void s3eWindowKeepShowingSplashScreen(s3eBool keep);

s3eResult s3eWindowRegister(s3eWindowCallback callback, s3eCallback fn, void* userData);
s3eResult s3eWindowUnRegister(s3eWindowCallback callback, s3eCallback fn);

S3E_END_C_DECL

#endif
