// A renderer on the GL back end of an offscreen window (Mesa's llvmpipe without a GPU),
// drawing with the generated uber shaders that the build's bundle folder holds as rom://;
// skipped where no GL context can be made. The back buffer is kept for reading back.
#ifndef SKELDON_TESTS_KILN_GL_RENDERER_FIXTURE_H
#define SKELDON_TESTS_KILN_GL_RENDERER_FIXTURE_H

#include "../kgfx/KgfxTestSupport.h"
#include "PlatformFixture.h"

#include "Kiln/KilnBaseApp.h"
#include "Kiln/KilnRender2d.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"
#include "s3eSurface.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

class GlRendererFixture : public PlatformFixture {
protected:
    GlRendererFixture(int width, int height) : width(width), height(height) {}

    void SetUp() override
    {
        // The bundle (with shaders/glsl/) is found beside the test program's folder.
        bringUp(Options{false, true});
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            GTEST_SKIP() << "no offscreen video: " << SDL_GetError();
        videoUp = true;
        if (!canMakeGlContext())
            GTEST_SKIP() << "no OpenGL 3.3 core context here: " << SDL_GetError();
        window = SDL_CreateWindow("", 0, 0, width, height, SDL_WINDOW_OPENGL);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        kgfx::test::setCaptureBackBuffer(true);
        kgfx::Init init;
        init.type = kgfx::RendererType::OpenGL;
        init.callback = &callback;
        init.resolution.width = uint32_t(width);
        init.resolution.height = uint32_t(height);
        init.platformData.window = window;
        ASSERT_TRUE(kgfx::init(init));
        started = true;
        Kiln::BaseApp::shuttingDown = false;
        savedWidth = g_s3eSurfaceGlobals.width;
        savedHeight = g_s3eSurfaceGlobals.height;
        g_s3eSurfaceGlobals.width = width;
        g_s3eSurfaceGlobals.height = height;
        renderer = new Kiln::Renderer;
        renderer->Initialize();
    }

    void TearDown() override
    {
        texture = nullptr;
        renderer = nullptr;
        if (started) {
            kgfx::shutdown();
            g_s3eSurfaceGlobals.width = savedWidth;
            g_s3eSurfaceGlobals.height = savedHeight;
            EXPECT_FALSE(callback.contains("does not compile") || callback.contains("link error"));
        }
        kgfx::test::setCaptureBackBuffer(false);
        if (window)
            SDL_DestroyWindow(window);
        if (videoUp)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        PlatformFixture::TearDown();
    }

    // Pixels to the top-left-origin screen, for the renderer's current state.
    void setScreenProjection()
    {
        float proj[16];
        kgfx::mtxOrtho(proj, 0, float(width), float(height), 0, -1, 1, 0, kgfx::getCaps()->homogeneousDepth);
        renderer->currentState.SetProjViewTransform(proj);
    }

    const int width;
    const int height;
    TraceCallback callback;
    SDL_Window* window = nullptr;
    bool videoUp = false;
    bool started = false;
    int32_t savedWidth = 0, savedHeight = 0;
    Ptr<Kiln::Renderer> renderer;
    Ptr<Kiln::Texture> texture;
};

#endif
