/* The callback object the renderer is handed: its trace goes to the platform trace, there
   is no shader cache, and fatal reports, profiling, screenshots and capture do nothing.
   The operations are in the renderer's callback-interface slot order; the renderer's
   interface class becomes the base once the render back end exists. */
#ifndef ZEST_BGFX_CALLBACKS_H
#define ZEST_BGFX_CALLBACKS_H

#include "s3eTypes.h"

#include <stdarg.h>

class ZestBgfxCallbacks {
public:
    virtual ~ZestBgfxCallbacks();

    virtual void fatal(const char* filePath, uint16 line, int32 code, const char* text);
    /* Formats into the platform trace; the file and line are not used. */
    virtual void traceVargs(const char* filePath, uint16 line, const char* format, va_list args)
        __attribute__((format(printf, 4, 0)));
    virtual void profilerBegin(const char* name, uint32 abgr, const char* filePath, uint16 line);
    virtual void profilerBeginLiteral(const char* name, uint32 abgr, const char* filePath, uint16 line);
    virtual void profilerEnd();
    virtual uint32 cacheReadSize(uint64 id);
    virtual bool cacheRead(uint64 id, void* data, uint32 size);
    virtual void cacheWrite(uint64 id, const void* data, uint32 size);
    virtual void screenShot(const char* filePath, uint32 width, uint32 height, uint32 pitch, const void* data,
                            uint32 size, bool yflip);
    virtual void captureBegin(uint32 width, uint32 height, uint32 pitch, int32 format, bool yflip);
    virtual void captureEnd();
    virtual void captureFrame(const void* data, uint32 size);
};

#endif
