// The game object's side of a mission: the scene each phase opens, the clean-ups when a
// mission ends or the next one starts, and whether a flight may be given up.
#include "KQFlightScene.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQMissionHandler.h"
#include "KQShipBuildSceneReal.h"
#include "KQShipBuildSceneTurn.h"

#include "KQSessionFixture.h"

#include "Kiln/KilnFile.h"
#include "Kiln/KilnUtils.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using KQ::MissionDescription;
using KQ::MissionDescriptionTypes::GameType;

// Runs the tests on the real KQ::Game with a session around it, so the scene changes and clean-ups
// are the game's own.
class MissionFlowTest : public GameSessionFixture<KQ::Game> {
protected:
    // Leaves an empty file at the path; the tests look only at whether it exists. A failed
    // assertion here ends this helper but not the test that called it.
    static void touch(const char* path)
    {
        s3eFile* file = s3eFileOpen(path, "wb");
        ASSERT_NE(file, nullptr) << path;
        s3eFileClose(file);
    }
};

TEST_F(MissionFlowTest, TheBuildPhaseOpensTheRealTimeSceneForType0AndTheTurnBasedOneOtherwise)
{
    struct Case {
        int type;
        const char* scene;
    };
    // Types 1 and 2 both expect the turn-based scene, which shows that only 0 selects the
    // real-time one and that the choice is not a match on 1.
    const Case cases[] = {{0, KQ::ShipBuildSceneReal::CLASS_NAME},
                          {1, KQ::ShipBuildSceneTurn::CLASS_NAME},
                          {2, KQ::ShipBuildSceneTurn::CLASS_NAME}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        game->StartBuildPhase(GameType(c.type));
        ASSERT_NE(game->currentSceneClassName, nullptr);
        EXPECT_STREQ(game->currentSceneClassName, c.scene);
    }
    game->StartFlightPhase();
    EXPECT_STREQ(game->currentSceneClassName, KQ::FlightScene::CLASS_NAME);
}

TEST_F(MissionFlowTest, LeavingAMissionDropsItsHandlerItsSessionAndTheTemporaryShips)
{
    // The directory has to exist before the files can be opened for writing in it.
    Kiln::Utils::CreateDirectories("tmp/");
    // Six files, ship0 to ship5, are made for a clean-up that removes five. The sixth shows that
    // the clean-up stops at the last seat.
    for (int n = 0; n < 6; ++n)
        touch(Kiln::String::Format("tmp/ship%d.ship", n).c_str());
    game->missionHandler = new KQ::MissionHandler(MissionDescription());

    game->MissionQuitCleanUp();
    EXPECT_EQ(game->missionHandler, nullptr);
    EXPECT_EQ(KQ::GetZUDezeSession(), nullptr);
    for (int n = 0; n < 5; ++n)
        EXPECT_FALSE(s3eFileCheckExists(Kiln::String::Format("tmp/ship%d.ship", n).c_str())) << n;
    EXPECT_TRUE(s3eFileCheckExists("tmp/ship5.ship")) << "only the five seats' files are the mission's";

    // Again with nothing left to clean: no session, no files.
    game->MissionQuitCleanUp();
    EXPECT_EQ(KQ::GetZUDezeSession(), nullptr);
}

TEST_F(MissionFlowTest, ANewMissionStartsFromAFreshOrACleanedSession)
{
    // This drops the fixture's session, so the CleanGameSession() below has to make a new one.
    game->RemoveOldMisionData();
    EXPECT_EQ(KQ::GetZUDezeSession(), nullptr);
    game->CleanGameSession();
    // Holding the session in a Ptr keeps its address from being used again, so an equal pointer
    // later means the same session and not a new one in the same place.
    Ptr<KQ::GameSession> made = KQ::GetZUDezeSession();
    ASSERT_NE(made, nullptr);
    game->CleanGameSession();
    EXPECT_EQ(KQ::GetZUDezeSession(), made.Get()) << "a session that exists is reused";

    // The flag decides what goes: cleaning up the particles leaves the session in place, while
    // cleaning up everything drops it.
    game->CleanUp(KQ::Game::CLEAN_UP_PARTICLES);
    EXPECT_EQ(KQ::GetZUDezeSession(), made.Get());
    game->CleanUp(KQ::Game::CLEAN_UP_ALL);
    EXPECT_EQ(KQ::GetZUDezeSession(), nullptr);

    // The full clean-up left no session, so one is made again before StartGame(), after which it
    // must have an event manager.
    game->CleanGameSession();
    game->StartGame();
    ASSERT_NE(KQ::GetZUDezeSession(), nullptr);
    EXPECT_NE(KQ::GetZUDezeSession()->GetEventManager(), nullptr);
}

TEST_F(MissionFlowTest, AFlightMayBeGivenUpOnlyWithFullControlOutsideTutorials)
{
    struct Case {
        bool tutorial;
        KQ::MissionDescriptionTypes::FlightOption option;
        bool enabled;
    };
    // Only the first row allows giving up. Each of the others differs from it in one field, so a
    // failure points to the condition that broke.
    const Case cases[] = {{false, KQ::MissionDescriptionTypes::fullControl, true},
                          {false, KQ::MissionDescriptionTypes::noGivingUp, false},
                          {false, KQ::MissionDescriptionTypes::autopilot, false},
                          {true, KQ::MissionDescriptionTypes::fullControl, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tutorial << " " << int(c.option));
        MissionDescription mission;
        mission.isTutorial = c.tutorial;
        mission.flightOption = c.option;
        // The handler is given the mission when it is made, so the fields are filled in first and
        // each case gets a handler of its own.
        game->missionHandler = new KQ::MissionHandler(mission);
        EXPECT_EQ(game->IsGiveUpEnabled(), c.enabled);
    }
}

}  // namespace
