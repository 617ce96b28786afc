// A flight on a 768 x 1024 window driven by the mouse of the window system: presses, moves
// and releases go through the platform, the gesture engine and the scene to the flight's
// states, as a player's do.
#ifndef SKELDON_TESTS_KQ_FLIGHT_POINTER_FIXTURE_H
#define SKELDON_TESTS_KQ_FLIGHT_POINTER_FIXTURE_H

#include "KQComputerFlight.h"
#include "KQFlightTestGame.h"
#include "KQGameSession.h"
#include "KQWindowMouse.h"
#include "PlatformFixture.h"

#include "Kiln/Gestures/KilnGestureEngine.h"
#include "Kiln/KilnSingleton.h"

#include "s3eDevice.h"
#include "s3eSurface.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

class FlightPointerFixture : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUpWindow(768, 1024, true);
        if (HasFatalFailure())
            return;
        // Before the game: the game signs up with it as the finder of accepters.
        engine = Kiln::Singleton<Kiln::GestureEngine>::CreateInstance();
        engine->init();
        s3eFileReadConfig();
        game = new FlightTestGame;
        session = new KQ::GameSession;
        game->changeGameSession(session, true);
        game->LoadGameData();
        ASSERT_TRUE(game->CanStartMission());
    }
    void TearDown() override
    {
        if (game)
            EndComputerFlight(*game);
        session = nullptr;
        game = nullptr;
        Kiln::Singleton<Kiln::GestureEngine>::DestroyInstance();
        PlatformFixture::TearDown();
    }

    // A window pixel for a point of the virtual screen, through the engine's own mapping.
    std::pair<int, int> pixel(CIwFVec2 const& point) const
    {
        float ox = 0.0f, oy = 0.0f, ux = 1.0f, uy = 1.0f;
        engine->ScreenToVirtual(ox, oy);
        engine->ScreenToVirtual(ux, uy);
        return {int(std::lround((point.x - ox) / (ux - ox))), int(std::lround((point.y - oy) / (uy - oy)))};
    }
    // A point of the window's virtual screen on which the test answers true: the middle of
    // the grid points that do, when it does too, else the first of them.
    bool findPoint(const std::function<bool(float, float)>& on, CIwFVec2& out) const
    {
        float right = float(s3eSurfaceGetWidth()), bottom = float(s3eSurfaceGetHeight());
        engine->ScreenToVirtual(right, bottom);
        std::vector<CIwFVec2> hits;
        for (float y = 8.0f; y < bottom; y += 16.0f)
            for (float x = 8.0f; x < right; x += 16.0f)
                if (on(x, y))
                    hits.emplace_back(x, y);
        if (hits.empty())
            return false;
        float sx = 0.0f, sy = 0.0f;
        for (CIwFVec2 const& hit : hits) {
            sx += hit.x;
            sy += hit.y;
        }
        CIwFVec2 const middle(sx / float(hits.size()), sy / float(hits.size()));
        out = on(middle.x, middle.y) ? middle : hits.front();
        return true;
    }
    // One mouse event of the window system, 20 ms after the last, and a frame of the flight.
    void mouse(Uint32 type, std::pair<int, int> at)
    {
        PushMouseEvent(type, at);
        frame();
    }
    // 20 ms of the program's frame: the platform's events, the gesture engine (a tap that
    // might be the first of two waits there) and the flight.
    void frame()
    {
        FakeClock::advanceMs(20);
        s3eDeviceYield(0);
        engine->update(20.0f);
        RunFlightFrame(*game);
    }
    // A press, `steps` even moves (20 ms apart) and the release at `to`.
    void drag(std::pair<int, int> from, std::pair<int, int> to, int steps = 8)
    {
        mouse(SDL_MOUSEBUTTONDOWN, from);
        for (int k = 1; k <= steps; ++k)
            mouse(SDL_MOUSEMOTION, {from.first + (to.first - from.first) * k / steps,
                                    from.second + (to.second - from.second) * k / steps});
        mouse(SDL_MOUSEBUTTONUP, to);
    }
    void click(std::pair<int, int> at)
    {
        mouse(SDL_MOUSEBUTTONDOWN, at);
        mouse(SDL_MOUSEBUTTONUP, at);
        for (int i = 0; i < 20; ++i)
            frame();
    }

    Kiln::GestureEngine* engine = nullptr;
    Ptr<FlightTestGame> game;
    Ptr<KQ::GameSession> session;
};

#endif
