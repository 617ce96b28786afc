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

// Over another game when a test needs more of it (a canvas and a camera, say).
template <class FlightGame>
class ComputerFlightFixtureOf : public GameSessionFixture<FlightGame> {
protected:
    void SetUp() override
    {
        GameSessionFixture<FlightGame>::SetUp();
        // The bundle's file names keep their case (advCards/, aiConfigs/), as on a device.
        s3eFileReadConfig();
        this->game->LoadGameData();
        ASSERT_TRUE(this->game->CanStartMission());
    }

    void TearDown() override
    {
        EndComputerFlight(*this->game);
        GameSessionFixture<FlightGame>::TearDown();
    }
};

using ComputerFlightFixture = ComputerFlightFixtureOf<RoundKeepingGame>;

#endif
