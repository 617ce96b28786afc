// A game whose flight scene can be driven by hand: the design canvas on a portrait tablet's
// surface and a camera, so that a dropped token finds the tile under it; and the session
// fixture over it with the game's data loaded, ready for a mission to start.
#ifndef KQ_TEST_FLIGHT_GAME_FIXTURE_H
#define KQ_TEST_FLIGHT_GAME_FIXTURE_H

#include "KQGame.h"

#include "KQSessionFixture.h"

#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnVirtualScreen.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

class FlightTestGame : public KQ::Game {
public:
    FlightTestGame()
    {
        virtualScreen = new Kiln::VirtualScreen;
        InitVirtualScreen(*virtualScreen);
        // The headless window reports no surface.
        virtualScreen->updateFromSurface(768, 1024, Kiln::VirtualScreen::Insets{});
        camera = new Kiln::Camera2D;
    }
    void FinishMission() override {}
};

class FlightGameFixture : public GameSessionFixture<FlightTestGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        s3eFileReadConfig();
        game->LoadGameData();
        ASSERT_TRUE(game->CanStartMission());
    }
};

#endif
