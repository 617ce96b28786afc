/* Surface module: starts the render back end (kgfx) on the window, owns the render surface
   size in pixels and the ratio of surface pixels to window points, resets the back end
   when the size changes or the render device is lost, presents frames, and answers the
   surface properties. Main thread only. */
#ifndef S3E_SURFACE_H
#define S3E_SURFACE_H

#include "s3eTypes.h"
#include "s3eWindow.h"

/* The module record (module index 9). The renderer reads the first field. */
typedef struct s3eSurfaceGlobals {
    int32 rendererType; /* kgfx::RendererType: requested before start, chosen after */
    uint32 resetFlags;  /* from the "BGFX_..." settings */
    s3eBool started;    /* the back end runs */
    int32 width;        /* surface in pixels, 0 before the window exists */
    int32 height;
    float ratio;        /* surface pixels per window point; 0 stands for "not known" (1) */
    uint32 frameNumber; /* of the last presented frame */
    uint32 clearColour; /* RGBA of view 0, red in the most significant byte */
    uint64 showTime;    /* s3eTimerGetMs at s3eSurfaceShow */
} s3eSurfaceGlobals;

/* Surface properties. Fixed width: a caller may ask for a property this module does not
   answer, and gets a parameter error. */
typedef enum s3eSurfaceProperty : int32 {
    S3E_SURFACE_WIDTH = 0,
    S3E_SURFACE_HEIGHT = 1,
    S3E_SURFACE_DEVICE_WIDTH = 4,
    S3E_SURFACE_DEVICE_HEIGHT = 5,
    S3E_SURFACE_DEVICE_ORIENTATION_LOCK = 14,
    S3E_SURFACE_DISPLAY_WIDTH = 16,
    S3E_SURFACE_DISPLAY_HEIGHT = 17
} s3eSurfaceProperty;

/* Surface callbacks (module 2): 1 carries the new size. */
#define S3E_SURFACE_SCREENSIZE 1

typedef struct s3eSurfaceScreenSize {
    int32 width;
    int32 height;
} s3eSurfaceScreenSize;

S3E_BEGIN_C_DECL

extern s3eSurfaceGlobals g_s3eSurfaceGlobals;

/* Starts the back end on the window: OpenGL, or the recording back end when there is no
   window or the video driver has no GL. 0 success, 1 failure. */
s3eResult s3eSurfaceInit(void);
/* Shuts the back end down, destroys the window and clears the record. */
void s3eSurfaceTerminate(void);

int32 s3eSurfaceGetWidth(void);
int32 s3eSurfaceGetHeight(void);
/* Surface pixels per window point (1 before it is known). */
float s3eSurfaceToWindowRatio(void);

/* 0, 4, 16: width; 1, 5, 17: height; 14: orientation lock; any other: -1. */
int32 s3eSurfaceGetInt(int32 property);
/* 14 sets the orientation lock (0); any other property: 1. */
s3eResult s3eSurfaceSetInt(int32 property, int32 value);

/* Presents the frame; returns and keeps its number. */
uint32 s3eSurfaceSwapBuffers(void);
/* Ends a frame in which nothing was drawn by leaving the screen as the last frame left it,
   nothing presented; keeps its number. False, with nothing done, when the last frame's picture
   cannot stand for it (see kgfx::holdFrame): the frame is then drawn and swapped as usual. */
s3eBool s3eSurfaceHoldFrame(void);
uint32 s3eGetFrameNumber(void);
/* View 0 clears colour and depth with it (depth 1, stencil 0). */
void s3eSetClearColor(uint32 rgba);

/* Re-attaches the back end to the window and resets it. Only after the start. */
void s3eSurfaceReset(void);
/* The windowing library reset the render targets or the render device. */
void s3eSurfaceContextLost(void);
/* Refreshes the size; on a change resets the back end and calls callback 1 at once. */
void s3eSurfaceNotifyWindowChange(void);
/* The same, when the window system announced a window or display event since the size was
   last read (or the window is another); otherwise the size kept stands. For the yield's
   passes. */
void s3eSurfaceNoticeWindowChange_internal(void);
void s3eSurfaceShow(void);
/* For a window uncovered while nothing is drawn (the application is paused): keep copies
   the last presented frame, repaint presents that copy again until the next frame. Only
   after the start; nothing with the recording back end. */
void s3eSurfaceKeepFrame_internal(void);
void s3eSurfaceRepaint_internal(void);
/* The window lost its picture (uncovered): the next frame is presented even if it repeats the
   last one, which the back end otherwise leaves on the window. */
void s3eSurfaceRedrawNextFrame_internal(void);

/* The native window and display handles of the window for the back end; both null when
   the video driver has none (offscreen, dummy), which is no failure. `when` names the
   caller in the trace. */
void s3eSurfaceGetNativeHandles_internal(struct SDL_Window* window, const char* when, void** display,
                                         void** nativeWindow);

S3E_END_C_DECL

#endif
