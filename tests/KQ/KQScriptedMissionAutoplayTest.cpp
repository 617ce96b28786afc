// A campaign script's mission without a screen: set up by the script, built and flown by
// computer players to the script's end of the mission, then loaded from its saved log and
// decision journal and played again to the same result, also when saved in flight.
#include "Autoplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The fixture mission: set-up, the build and flight phases, decisions drawn on the way, and
// the mission's end.
const char* const kScript = R"(SCRIPTS
SCRIPT autoplay
  ACT_MISSION ms_autoplay
END_OF_SCRIPT
MISSION ms_autoplay
  SetPlayersNum 3
  {opponents}
  AddShipParts {parts}
  SetAdventureCardsConfigFile advCards/basic_deck.yaml
  SetSpecCondition FinalRace
  SET_TO rolls 0
  INIT_BUILD
  SetShipType STI
  START_BUILDING
  IF_PROB 50
    ADD rolls 1
  END_OF_IF
  FINISH_BUILDING
  INIT_FLIGHT
  ModifyOpponentsBuildSpeed 200
  START_FLIGHT
  EVALUATE_FLIGHT
  END_FLIGHT
  IF_PROB 50
    ADD rolls 10
  ELSE
    ADD rolls 100
  END_OF_IF
  SET flown
  FINISH_MISSION
END_OF_MISSION
END_OF_SCRIPTS
)";

std::vector<int32_t> scoresOf(const autoplay::GameResult& game)
{
    std::vector<int32_t> scores;
    for (autoplay::PlayerResult const& p : game.players)
        scores.push_back(p.score);
    return scores;
}

TEST(ScriptedMissionAutoplay, AScriptedMissionPlaysFromItsSetUpToItsEndAndReplaysToTheSameResult)
{
    autoplay::Driver driver;
    ASSERT_TRUE(driver.Ready()) << driver.Error();
    autoplay::MissionOptions options;
    options.seed = 41;
    options.seats = {{KQ::AISettings::Easy, KQ::AIInfo::Basic},
                     {KQ::AISettings::Normal, KQ::AIInfo::Rich},
                     {KQ::AISettings::Hard, KQ::AIInfo::Safe}};
    options.script = kScript;
    options.saveFinishedAs = "scripted mission";
    options.frameCap = 60 * 60 * 30;

    autoplay::GameResult const live = driver.Play(options);
    ASSERT_TRUE(live.finished) << live.stoppedAt;
    ASSERT_EQ(live.players.size(), 3u);
    EXPECT_GT(live.events, 20) << "three ships were built and flown";
    int scored = 0;
    for (autoplay::PlayerResult const& p : live.players)
        scored += p.score != 0;
    EXPECT_GT(scored, 0) << "the flight was flown and scored";
    EXPECT_EQ(live.script.journaled, 2) << "both probability tests were journaled";
    EXPECT_NE(live.script.variables.find("flown=1"), std::string::npos) << live.script.variables;
    EXPECT_EQ(live.script.specialCondition, "FinalRace");

    autoplay::GameResult const replay = driver.Replay("scripted mission", options.frameCap);
    ASSERT_TRUE(replay.finished) << replay.stoppedAt;
    EXPECT_EQ(scoresOf(replay), scoresOf(live));
    EXPECT_EQ(replay.events, live.events) << "the replay makes no decision a second time";
    // The script reaches its end at the same moment of the game, so the logs end alike.
    EXPECT_EQ(replay.flightLog, live.flightLog);
    EXPECT_EQ(replay.script.variables, live.script.variables);
    EXPECT_EQ(replay.script.specialCondition, live.script.specialCondition);
    EXPECT_EQ(replay.script.randomState, live.script.randomState);
    EXPECT_EQ(replay.script.journaled, live.script.journaled);

    // Saved in flight and loaded again: the chance drawn in the build comes from the journal,
    // the one after the flight, which the save never saw, is drawn as it was live and
    // journaled.
    options.saveFinishedAs.clear();
    options.saveInRound = 0;
    options.saveAfterFlightFrames = 300;
    autoplay::GameResult const reloaded = driver.Play(options);
    ASSERT_TRUE(reloaded.finished) << reloaded.stoppedAt;
    EXPECT_TRUE(reloaded.reloaded);
    EXPECT_EQ(scoresOf(reloaded), scoresOf(live));
    EXPECT_EQ(reloaded.script.variables, live.script.variables);
    EXPECT_EQ(reloaded.script.randomState, live.script.randomState);
    EXPECT_EQ(reloaded.script.journaled, live.script.journaled);
}

}  // namespace
