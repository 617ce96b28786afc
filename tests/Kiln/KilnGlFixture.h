// The GL pixel tests of the engine (and of the framework above it): the platform with the
// bundle as rom://, an offscreen window with an OpenGL 3.3 core context (Mesa's llvmpipe
// without a GPU), kgfx's GL back end that keeps a copy of each presented frame, a surface
// of the window's size and a renderer. Skipped where no GL context can be made.
#ifndef SKELDON_TESTS_KILN_GL_FIXTURE_H
#define SKELDON_TESTS_KILN_GL_FIXTURE_H

#include "../kgfx/KgfxTestSupport.h"
#include "KilnDrawnScenes.h"
#include "PlatformFixture.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnBaseScene.h"
#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnRender2d.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnWebViewDrawer.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_png.h"
#include "kgfx/kgfx_test.h"
#include "s3eFile.h"
#include "s3eSurface.h"
#include "SkipUnlessCi.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <system_error>
#include <utility>

// What a test program checks on every picture its GL tests draw, after it is taken; the
// framework's and the game's programs fill it (every label's text fits and can be read), the
// engine's has no labels to check.
using DrawnSceneCheck = void (*)(const DrawnScenes& drawn);
inline DrawnSceneCheck drawnSceneCheck = nullptr;

// The GL part alone: the offscreen window, kgfx's GL back end, the renderer and the kept
// pictures, for a fixture that brings the platform up itself.
class GlSurface {
public:
    // After the platform is up; what failed, empty when the surface stands.
    std::string openGl(int width, int height)
    {
        glWidth = width;
        glHeight = height;
        if (const std::string why = offscreen.open(width, height); !why.empty())
            return why;
        window = offscreen.window;
        if (!window)
            return "no offscreen window";
        kgfx::test::setCaptureBackBuffer(true);
        kgfx::Init init;
        init.type = kgfx::RendererType::OpenGL;
        init.callback = &callback;
        init.resolution.width = uint32_t(width);
        init.resolution.height = uint32_t(height);
        init.platformData.window = window;
        if (!kgfx::init(init))
            return "kgfx did not start";
        started = true;
        savedWidth = g_s3eSurfaceGlobals.width;
        savedHeight = g_s3eSurfaceGlobals.height;
        g_s3eSurfaceGlobals.width = width;
        g_s3eSurfaceGlobals.height = height;
        renderer = new Kiln::Renderer;
        renderer->Initialize();
        return std::string();
    }
    // Release textures and fonts first, then call this (before the platform goes).
    void closeGl()
    {
        renderer = nullptr;
        if (started) {
            kgfx::shutdown();
            g_s3eSurfaceGlobals.width = savedWidth;
            g_s3eSurfaceGlobals.height = savedHeight;
            EXPECT_FALSE(callback.contains("does not compile") || callback.contains("link error"));
            started = false;
        }
        kgfx::test::setCaptureBackBuffer(false);
        offscreen.close();
        window = nullptr;
    }

    // Pixels to the top-left-origin window, for the renderer's current state.
    void setScreenProjection()
    {
        float proj[16];
        kgfx::mtxOrtho(proj, 0, float(glWidth), float(glHeight), 0, -1, 1, 0, kgfx::getCaps()->homogeneousDepth);
        renderer->currentState.SetProjViewTransform(proj);
    }

    // Draws the game's scenes in order through its camera, each with its index in the game,
    // reads the picture back and keeps it in the output folder under `name` unless that is
    // null; then runs the program's check of drawn scenes on each.
    bool shootScenes(Kiln::BaseGame& game, std::initializer_list<Kiln::BaseScene*> scenes, const char* name,
                     kgfx::test::Image& shot, CIwColour clear = CIwColour{0, 0, 0, 255})
    {
        const std::vector<Kiln::BaseScene*> drawnScenes(scenes);
        auto draw = [&](kgfx::test::Image& out) {
            Kiln::Camera2D* camera = game.GetCamera();
            camera->RecalcIfDirty();
            const glm::mat4 projView = camera->projCur * camera->viewCur;
            // As the game starts its frame: with the backdrop of the lowest scene drawn, if
            // it has one of a colour.
            CIwColour start = clear;
            Kiln::BaseScene* lowest = nullptr;
            for (Kiln::BaseScene* drawn : drawnScenes)
                if (!lowest || game.GetSceneId(drawn) < game.GetSceneId(lowest))
                    lowest = drawn;
            CIwColour backdrop;
            if (lowest && lowest->BackdropColour(backdrop))
                start = backdrop;
            renderer->Begin(nullptr, start);
            renderer->currentState.SetProjViewTransform(&projView[0][0]);
            for (Kiln::BaseScene* drawn : drawnScenes)
                drawn->draw(Kiln::BaseScene::DrawParams{renderer.Get(), unsigned(game.GetSceneId(drawn))});
            // Over the scenes, as the game draws them: the pages of shown web views (none
            // unless a test started the drawer).
            Kiln::WebViewDrawer::Draw(renderer.Get());
            renderer->End();
            kgfx::frame();
            return kgfx::test::backBuffer(out);
        };
        if (!draw(shot))
            return false;
        if (drawnSceneCheck)
            drawnSceneCheck(DrawnScenes{game, drawnScenes, name, shot, draw});
        if (!name)
            return true;
        const std::string path = (outputFolder() / name).string();
        EXPECT_TRUE(kgfx::test::writePng(path, shot)) << path;
        return true;
    }

    // Where the GL tests keep pictures for people to look at: the build's test output folder.
    static std::filesystem::path outputFolder()
    {
        const std::filesystem::path folder(SKELDON_TEST_OUTPUT_DIR);
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        return folder;
    }

    TraceCallback callback;
    SDL_Window* window = nullptr;
    Ptr<Kiln::Renderer> renderer;

private:
    OffscreenGlWindow offscreen;
    bool started = false;
    int32_t savedWidth = 0, savedHeight = 0;
    int glWidth = 0, glHeight = 0;
};

// The name of a picture drawn in a window of the size (width, height): "stem_WxH.png".
inline std::string sizedPicture(const char* stem, std::pair<int, int> size)
{
    return std::string(stem) + "_" + std::to_string(size.first) + "x" + std::to_string(size.second) + ".png";
}

class GlFixture : public PlatformFixture, public GlSurface {
protected:
    // Call from SetUp; it may skip the test.
    void bringUpGl(int width, int height)
    {
        // The bundle (with shaders/glsl/) is found beside the test program's folder.
        bringUp(Options{false, true});
        // As the program does after its configuration: paths keep their case from here on,
        // so the bundle's files open under their own names.
        s3eFileReadConfig();
        if (const std::string why = openGl(width, height); !why.empty())
            SKELDON_SKIP() << why;
    }

    // Release textures and fonts first, then call this.
    void TearDown() override
    {
        closeGl();
        PlatformFixture::TearDown();
    }
};

#endif
