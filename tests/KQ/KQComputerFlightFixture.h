// The game of the computer-flight tests: the bundle's game data loaded and a mission
// startable; the flight's scenes and session go at the end. Its game keeps the round for
// the test instead of leaving the mission.
#ifndef KQ_TEST_COMPUTER_FLIGHT_FIXTURE_H
#define KQ_TEST_COMPUTER_FLIGHT_FIXTURE_H

#include "KQComputerFlight.h"
#include "KQGame.h"
#include "KQSessionFixture.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

class RoundKeepingGame : public KQ::Game {
public:
    void FinishMission() override {}
};

class ComputerFlightFixture : public GameSessionFixture<RoundKeepingGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture::SetUp();
        // The bundle's file names keep their case (advCards/, aiConfigs/), as on a device.
        s3eFileReadConfig();
        game->LoadGameData();
        ASSERT_TRUE(game->CanStartMission());
    }

    void TearDown() override
    {
        EndComputerFlight(*game);
        GameSessionFixture::TearDown();
    }
};

#endif
