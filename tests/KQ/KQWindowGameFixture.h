// The game in a window of its own, driven by the window system's mouse as a player's hand
// drives it: the platform's events, the gesture engine, the game's frame and its drawing on
// the window's back end (unless the last frame's picture is held), 20 ms a frame, with the
// design canvas and camera start-up makes.
#ifndef KQ_TEST_WINDOW_GAME_FIXTURE_H
#define KQ_TEST_WINDOW_GAME_FIXTURE_H

#include "KQCanvasGameGlFixture.h"
#include "KQWindowMouse.h"
#include "PlatformFixture.h"

#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnSingleton.h"

#include "kgfx/kgfx_test.h"
#include "s3eConfig.h"
#include "s3eDevice.h"

#include <gtest/gtest.h>

#include <utility>

class WindowGameFixture : public PlatformFixture {
protected:
    // Call from SetUp; the game's data is loaded.
    void bringUpWindowGame(int width, int height)
    {
        bringUpWindow(width, height, true);
        if (HasFatalFailure())
            return;
        engine = Kiln::Singleton<Kiln::GestureEngine>::CreateInstance();
        engine->init();
        // Drawn each frame: some scenes lay their parts out as they draw.
        kgfx::test::setRecording(false);
        renderer = new Kiln::Renderer;
        renderer->Initialize();
        s3eFileReadConfig();
        game = new CanvasGame;
        game->SetRenderer(renderer.Get());
        // The engine maps the window's pixels to the design canvas as the program's start does.
        game->OnScreenChanged(*game->GetVirtualScreen());
        game->LoadGameData();
    }
    // A test's own scenes and sessions go before this runs.
    void TearDown() override
    {
        if (game) {
            game->ClearScenes();
            game->SetMainScene(nullptr);
            game->changeGameSession(nullptr, true);
            game->SetRenderer(nullptr);
        }
        game = nullptr;
        renderer = nullptr;
        kgfx::test::setRecording(true);
        if (engine)
            Kiln::Singleton<Kiln::GestureEngine>::DestroyInstance();
        engine = nullptr;
        PlatformFixture::TearDown();
    }
    virtual void frame()
    {
        FakeClock::advanceMs(20);
        s3eDeviceYield(0);
        engine->update(20.0f);
        game->update(20.0f);
        afterUpdate();
        // As the frame loop does: a picture the main scene holds is not drawn again.
        if (game->HoldFrame())
            return;
        game->draw(false);
        kgfx::frame();
    }
    // Between the game's update and its drawing.
    virtual void afterUpdate() {}
    void mouse(Uint32 type, std::pair<int, int> at)
    {
        PushMouseEvent(type, at);
        frame();
    }

    Kiln::GestureEngine* engine = nullptr;
    Ptr<Kiln::Renderer> renderer;
    Ptr<CanvasGame> game;
};

#endif
