// The session fixture over the flight test game, with the game's data loaded, ready for a
// mission to start.
#ifndef KQ_TEST_FLIGHT_GAME_FIXTURE_H
#define KQ_TEST_FLIGHT_GAME_FIXTURE_H

#include "KQFlightTestGame.h"
#include "KQSessionFixture.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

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
