// A platform with a 320 x 240 window, the gesture engine and a framework game with a
// scene, driven by mouse events from the window system: presses, moves and releases go
// through the platform, the gesture engine and the scene to the widgets, as a player's do.
#ifndef SKELDON_TESTS_TEV_POINTER_FIXTURE_H
#define SKELDON_TESTS_TEV_POINTER_FIXTURE_H

#include "PlatformFixture.h"

#include "TEVTestGame.h"

#include "TEV/TEVScene.h"

#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/KilnAnimTimeline.h"
#include "Kiln/KilnSingleton.h"

#include "s3eSurface.h"
#include "s3eWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>

class PointerFixture : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUpWindow(320, 240);
        if (HasFatalFailure())
            return;
        // Window pixels are virtual units here.
        ASSERT_EQ(s3eSurfaceToWindowRatio(), 1.0f);
        engine = Kiln::Singleton<Kiln::GestureEngine>::CreateInstance();
        engine->init();
        game = new TEV::test::TestGame;
        scene = new TEV::Scene;
        game->AddScene(scene.Get());
    }
    void TearDown() override
    {
        if (game)
            game->ClearScenes();
        scene = nullptr;
        game = nullptr;
        Kiln::Singleton<Kiln::GestureEngine>::DestroyInstance();
        PlatformFixture::TearDown();
    }

    static void pump()
    {
        FakeClock::advanceMs(20);
        s3eDeviceYield(0);
    }
    static void push(SDL_Event e)
    {
        SDL_PushEvent(&e);
        pump();
    }
    static void button(bool down, int x, int y)
    {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    static void move(int x, int y)
    {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
        push(e);
    }
    // Presses at `from`, moves through the points and releases at the last one.
    static void press(std::pair<int, int> from, std::initializer_list<std::pair<int, int>> path = {})
    {
        button(true, from.first, from.second);
        std::pair<int, int> last = from;
        for (const auto& p : path) {
            move(p.first, p.second);
            last = p;
        }
        button(false, last.first, last.second);
    }
    // Text committed by the keyboard or an input method.
    static void typed(const std::string& t)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", t.c_str());
        push(e);
    }
    // A key pressed and released.
    static void key(SDL_Scancode scan, Uint16 mod = KMOD_NONE)
    {
        for (bool down : {true, false}) {
            SDL_Event e{};
            e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.keysym.scancode = scan;
            e.key.keysym.sym = SDL_GetKeyFromScancode(scan);
            e.key.keysym.mod = mod;
            e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            push(e);
        }
    }
    // One frame of a scene's tree (the bottom scene's by default): the timelines' frame
    // count moves on first.
    void frame(float ms, TEV::Scene* which = nullptr)
    {
        Kiln::AnimTimeline::updateRunCount();
        (which ? which : scene.Get())->update(ms);
    }

    Kiln::GestureEngine* engine = nullptr;
    Ptr<TEV::test::TestGame> game;
    Ptr<TEV::Scene> scene;
};

#endif
