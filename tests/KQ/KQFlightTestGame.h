// A game for the flight tests that touch the ships: the design canvas of a portrait tablet
// and a camera, so that a dropped token finds the tile under it; a mission's end leaves the
// test's flight as it is.
#ifndef KQ_TEST_FLIGHT_TEST_GAME_H
#define KQ_TEST_FLIGHT_TEST_GAME_H

#include "KQGame.h"

#include "Kiln/KilnCamera2D.h"
#include "Kiln/KilnVirtualScreen.h"

class FlightTestGame : public KQ::Game {
public:
    FlightTestGame()
    {
        virtualScreen = new Kiln::VirtualScreen;
        InitVirtualScreen(*virtualScreen);
        // A portrait tablet's surface; the headless window reports none.
        virtualScreen->updateFromSurface(768, 1024, Kiln::VirtualScreen::Insets{});
        camera = new Kiln::Camera2D;
    }
    void FinishMission() override {}
};

#endif
