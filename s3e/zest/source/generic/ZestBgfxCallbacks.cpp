// The renderer's callback object.
#include "ZestBgfxCallbacks.h"

#include "IwDebug.h"

ZestBgfxCallbacks::~ZestBgfxCallbacks() = default;

// The renderer's fatal reports are ignored: it goes on as best it can.
void ZestBgfxCallbacks::fatal(const char*, uint16, int32, const char*) {}

void ZestBgfxCallbacks::traceVargs(const char*, uint16, const char* format, va_list args)
{
    IwDebugTraceLineVPrintf(format, args);
}

void ZestBgfxCallbacks::profilerBegin(const char*, uint32, const char*, uint16) {}

void ZestBgfxCallbacks::profilerBeginLiteral(const char*, uint32, const char*, uint16) {}

void ZestBgfxCallbacks::profilerEnd() {}

uint32 ZestBgfxCallbacks::cacheReadSize(uint64)
{
    return 0;
}

bool ZestBgfxCallbacks::cacheRead(uint64, void*, uint32)
{
    return false;
}

void ZestBgfxCallbacks::cacheWrite(uint64, const void*, uint32) {}

void ZestBgfxCallbacks::screenShot(const char*, uint32, uint32, uint32, const void*, uint32, bool) {}

void ZestBgfxCallbacks::captureBegin(uint32, uint32, uint32, kgfx::TextureFormat, bool) {}

void ZestBgfxCallbacks::captureEnd() {}

void ZestBgfxCallbacks::captureFrame(const void*, uint32) {}
