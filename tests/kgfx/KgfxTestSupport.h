// Helpers of the kgfx tests: a callback object that keeps the library's trace, and the
// offscreen GL window the pixel tests draw into.
#ifndef SKELDON_TESTS_KGFX_TEST_SUPPORT_H
#define SKELDON_TESTS_KGFX_TEST_SUPPORT_H

#include <kgfx/kgfx.h>
#include <kgfx/kgfx_test.h>

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

class TraceCallback : public kgfx::CallbackI {
public:
    std::vector<std::string> lines;

    bool contains(const std::string& text) const
    {
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
    size_t count(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& l : lines)
            n += l.find(text) != std::string::npos;
        return n;
    }

    void fatal(const char*, uint16_t, int32_t, const char*) override {}
    void traceVargs(const char*, uint16_t, const char* format, va_list args) override
    {
        char buffer[512];
        std::vsnprintf(buffer, sizeof buffer, format, args);
        lines.push_back(buffer);
    }
    void profilerBegin(const char*, uint32_t, const char*, uint16_t) override {}
    void profilerBeginLiteral(const char*, uint32_t, const char*, uint16_t) override {}
    void profilerEnd() override {}
    uint32_t cacheReadSize(uint64_t) override { return 0; }
    bool cacheRead(uint64_t, void*, uint32_t) override { return false; }
    void cacheWrite(uint64_t, const void*, uint32_t) override {}
    void screenShot(const char*, uint32_t, uint32_t, uint32_t, const void*, uint32_t, bool) override {}
    void captureBegin(uint32_t, uint32_t, uint32_t, kgfx::TextureFormat, bool) override {}
    void captureEnd() override {}
    void captureFrame(const void*, uint32_t) override {}
};

// Keeps every library loaded so far (the GL driver's among them) until the process ends.
// The driver keeps its own allocations for its lifetime; were it unloaded at the last
// context's end, the leak checker of sanitizer builds would count them as our leaks.
inline void keepLoadedLibraries()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && *info->dlpi_name)
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// Whether the video driver can give an OpenGL 3.3 core context at all; the pixel tests are
// skipped where it cannot, and must run where it can.
inline bool canMakeGlContext()
{
    SDL_Window* w = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!w)
        return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext c = SDL_GL_CreateContext(w);
    if (c) {
        keepLoadedLibraries();
        SDL_GL_DeleteContext(c);
    }
    SDL_DestroyWindow(w);
    return c != nullptr;
}

// The offscreen window the GL pixel tests draw into, with the video subsystem under it.
// `open` answers an empty text when the window is up, else why it is not (the caller
// skips); `close` undoes it all, after kgfx has been shut down.
class OffscreenGlWindow {
public:
    std::string open(int width, int height, uint32_t flags = SDL_WINDOW_OPENGL)
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return std::string("no offscreen video: ") + SDL_GetError();
        videoUp = true;
        if (!canMakeGlContext())
            return std::string("no OpenGL 3.3 core context here: ") + SDL_GetError();
        window = SDL_CreateWindow("", 0, 0, width, height, flags);
        if (!window)
            ADD_FAILURE() << SDL_GetError();
        return std::string();
    }

    void close()
    {
        if (window)
            SDL_DestroyWindow(window);
        window = nullptr;
        if (videoUp)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoUp = false;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }

    SDL_Window* window = nullptr;

private:
    bool videoUp = false;
};

// Paints the current context's back buffer green behind kgfx's back, as a window system
// may leave it after a swap or while the window was covered.
inline void scribbleOnTheBackBuffer()
{
    using ClearColorFn = void (*)(float, float, float, float);
    using ClearFn = void (*)(unsigned);
    const auto clearColor = reinterpret_cast<ClearColorFn>(SDL_GL_GetProcAddress("glClearColor"));
    const auto clear = reinterpret_cast<ClearFn>(SDL_GL_GetProcAddress("glClear"));
    ASSERT_TRUE(clearColor && clear);
    clearColor(0.0f, 1.0f, 0.0f, 1.0f);
    clear(0x00004000);  // colour
}

// Each channel within a few units: llvmpipe may round differently between processors.
inline void expectColour(uint32_t actual, uint32_t expected, const std::string& where, bool withAlpha = false)
{
    const int shifts[] = {24, 16, 8, 0};
    for (int i = 0; i < (withAlpha ? 4 : 3); ++i) {
        const int a = (int)(actual >> shifts[i] & 0xff), e = (int)(expected >> shifts[i] & 0xff);
        EXPECT_LE(std::abs(a - e), 3) << where << ": channel " << i << " is " << a << ", expected " << e;
    }
}

#endif
