// The framework's GL picture tests: the GL fixture with the resource manager (and the bundle's
// Roboto as "#roboto" where asked for) and a test game of the picture's size with a scene,
// shot into a picture that is kept in the test output folder. A picture test is then a
// scene, a draw and a file name.
#ifndef SKELDON_TESTS_TEV_GL_PICTURE_FIXTURE_H
#define SKELDON_TESTS_TEV_GL_PICTURE_FIXTURE_H

#include "../Kiln/KilnGlFixture.h"
#include "../Kiln/KilnTextTestSupport.h"
#include "TEVTestGame.h"

#include "TEV/TEVScene.h"

#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnResFontFT.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_png.h"
#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

class GlPictureFixture : public GlFixture {
protected:
    enum class Fonts { None, Roboto };

    // Call from SetUp; it may skip the test.
    void bringUpPicture(int width, int height, Fonts fonts = Fonts::None)
    {
        pictureWidth = width;
        pictureHeight = height;
        bringUpGl(width, height);
        if (IsSkipped() || HasFatalFailure())
            return;
        managerScope = std::make_unique<texttest::ManagerScope>();
        if (fonts == Fonts::Roboto)
            texttest::manager().Add(Kiln::ResFontFT::Create("roboto", true)->AddFont("fonts/Roboto_Medium.ttf", 32, 0));
    }
    // A test's own textures and fonts go before this runs.
    void TearDown() override
    {
        if (game)
            game->ClearScenes();
        scene = nullptr;
        game = nullptr;
        managerScope = nullptr;
        GlFixture::TearDown();
    }

    // The test game of the picture's size, and `scene` in it; with its resources loaded, the
    // scene's root is an area fitted to the screen.
    TEV::Scene* newScene(bool loadResources = true)
    {
        game = new TEV::test::TestGame(pictureWidth, pictureHeight);
        scene = new TEV::Scene;
        game->AddScene(scene);
        if (loadResources)
            scene->loadResources();
        return scene.Get();
    }

    bool shoot(std::initializer_list<Kiln::BaseScene*> scenes, const char* name, kgfx::test::Image& shot)
    {
        return shootScenes(*game, scenes, name, shot);
    }
    // The fixture's scene alone.
    bool shoot(const char* name, kgfx::test::Image& shot) { return shoot({scene.Get()}, name, shot); }

    // Pixels of the rectangle [x0, x1) x [y0, y1) that differ from the background.
    static int inkIn(const kgfx::test::Image& shot, int x0, int y0, int x1, int y1, uint32_t background)
    {
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                ink += shot.pixel(uint32_t(x), uint32_t(y)) != background;
        return ink;
    }
    // Channel i of an RGBA pixel: 0 red, 1 green, 2 blue, 3 alpha.
    static int channel(uint32_t pixel, int i) { return int(pixel >> (24 - 8 * i) & 0xff); }

    std::unique_ptr<texttest::ManagerScope> managerScope;
    Ptr<TEV::test::TestGame> game;
    Ptr<TEV::Scene> scene;
    int pictureWidth = 0, pictureHeight = 0;
};

#endif
