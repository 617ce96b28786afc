/* The callback object the renderer is handed: its trace goes to the platform trace, there
   is no shader cache, and fatal reports, profiling, screenshots and capture do nothing. */
#ifndef ZEST_BGFX_CALLBACKS_H
#define ZEST_BGFX_CALLBACKS_H

#include "s3eTypes.h"

#include <kgfx/kgfx.h>

#include <stdarg.h>

class ZestBgfxCallbacks : public kgfx::CallbackI {
public:
    ~ZestBgfxCallbacks() override;

    void fatal(const char* filePath, uint16 line, int32 code, const char* text) override;
    /* Formats into the platform trace; the file and line are not used. */
    void traceVargs(const char* filePath, uint16 line, const char* format, va_list args) override
        __attribute__((format(printf, 4, 0)));
    void profilerBegin(const char* name, uint32 abgr, const char* filePath, uint16 line) override;
    void profilerBeginLiteral(const char* name, uint32 abgr, const char* filePath, uint16 line) override;
    void profilerEnd() override;
    uint32 cacheReadSize(uint64 id) override;
    bool cacheRead(uint64 id, void* data, uint32 size) override;
    void cacheWrite(uint64 id, const void* data, uint32 size) override;
    void screenShot(const char* filePath, uint32 width, uint32 height, uint32 pitch, const void* data, uint32 size,
                    bool yflip) override;
    void captureBegin(uint32 width, uint32 height, uint32 pitch, kgfx::TextureFormat format, bool yflip) override;
    void captureEnd() override;
    void captureFrame(const void* data, uint32 size) override;
};

#endif
