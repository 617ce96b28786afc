// Whole games without a screen: a real-time mission of three rounds with four computer
// players from the first build to the final scores, played twice from one seed, replayed from
// its saved log through the game's load path, stopped at its frame cap, and saved in flight
// and loaded again; and a turn-based mission of three computer players, likewise played twice
// and replayed.
#include "Autoplay.h"

#include "KQFlightLane.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr uint32_t kSeed = 87;

autoplay::MissionOptions fourPlayerMission()
{
    autoplay::MissionOptions options;
    options.seed = kSeed;
    options.seats = {{KQ::AISettings::Easy, KQ::AIInfo::Basic},
                     {KQ::AISettings::Normal, KQ::AIInfo::Rich},
                     {KQ::AISettings::Hard, KQ::AIInfo::Safe},
                     {KQ::AISettings::Hard, KQ::AIInfo::Angry}};
    return options;
}

std::vector<int32_t> scoresOf(const autoplay::GameResult& game)
{
    std::vector<int32_t> scores;
    for (autoplay::PlayerResult const& p : game.players)
        scores.push_back(p.score);
    return scores;
}

class AutoplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        driver = std::make_unique<autoplay::Driver>();
        if (!driver->Ready())
            return;
        autoplay::MissionOptions options = fourPlayerMission();
        options.saveFinishedAs = "whole mission";
        first = driver->Play(options);
    }
    static void TearDownTestSuite() { driver.reset(); }
    void SetUp() override
    {
        ASSERT_TRUE(driver->Ready()) << driver->Error();
        ASSERT_TRUE(first.finished) << first.stoppedAt;
    }

    static inline std::unique_ptr<autoplay::Driver> driver;
    static inline autoplay::GameResult first;
};

TEST_F(AutoplayTest, FourComputerPlayersPlayThreeRoundsToTheFinalScoresAndTheSameSeedPlaysTheSameGame)
{
    ASSERT_EQ(first.players.size(), 4u);
    EXPECT_GT(first.events, 100) << "building and flying three ships are many moves";
    ASSERT_GE(first.winner, 0);
    int firsts = 0;
    for (autoplay::PlayerResult const& p : first.players) {
        EXPECT_GE(p.place, 1);
        EXPECT_LE(p.place, 4);
        firsts += p.place == 1;
        if (p.id == first.winner) {
            EXPECT_EQ(p.place, 1);
        }
    }
    EXPECT_GE(firsts, 1);
    EXPECT_EQ(first.players[2].difficulty, KQ::AISettings::Hard);
    EXPECT_EQ(first.players[3].character, KQ::AIInfo::Angry);
    EXPECT_FALSE(first.flightLog.empty());

    autoplay::GameResult const again = driver->Play(fourPlayerMission());
    ASSERT_TRUE(again.finished) << again.stoppedAt;
    EXPECT_EQ(scoresOf(again), scoresOf(first));
    EXPECT_EQ(again.winner, first.winner);
    EXPECT_EQ(again.frames, first.frames);
    EXPECT_TRUE(again.eventLog == first.eventLog) << "the event logs differ";
    EXPECT_EQ(again.flightLog, first.flightLog);
}

// The overview boxes only the tiles that may pass under a shown bubble, and puts a ship's
// boxes onto the screen again only when it, its tiles, the camera or the bubbles' columns
// moved: every avatar stands where it would with every tile boxed anew, most tiles are left
// out, and most of the boxed ones are kept from the frame before (the bubbles stand for
// seconds over a ship at rest).
TEST_F(AutoplayTest, TheOverviewsAvatarsStandWhereEveryTileBoxedPutsThemWhileOnlyTilesNearABubbleAreBoxed)
{
    KQ::FlightLane::AvatarTopsCheck& check = KQ::FlightLane::avatarTopsCheck;
    for (uint32_t seed : {4103u, 4104u, 4105u}) {
        SCOPED_TRACE(seed);
        check = KQ::FlightLane::AvatarTopsCheck{};
        check.on = true;
        autoplay::MissionOptions options = fourPlayerMission();
        options.seed = seed;
        autoplay::GameResult const game = driver->Play(options);
        check.on = false;
        ASSERT_TRUE(game.finished) << game.stoppedAt;
        EXPECT_GT(check.withBubbles, 1000u) << "bubbles show on many frames of the flights";
        EXPECT_EQ(check.differing, 0u) << "of " << check.layouts << " layouts";
        EXPECT_LT(check.boxedTiles * 4, check.tiles * 3) << check.boxedTiles << " of " << check.tiles << " tiles boxed";
        EXPECT_LT(check.projectedTiles * 10, check.boxedTiles)
            << check.projectedTiles << " of " << check.boxedTiles << " boxed tiles projected anew";
    }
}

TEST_F(AutoplayTest, TheSavedLogLoadedThroughTheGamesLoadPathReplaysToTheSameScoresAndFlightLog)
{
    autoplay::GameResult const replay = driver->Replay("whole mission");
    ASSERT_TRUE(replay.finished) << replay.stoppedAt;
    EXPECT_EQ(scoresOf(replay), scoresOf(first));
    EXPECT_EQ(replay.winner, first.winner);
    EXPECT_EQ(replay.events, first.events) << "the replay makes no decision a second time";
    EXPECT_EQ(replay.flightLog, first.flightLog);
}

TEST_F(AutoplayTest, AGameThatReachesItsFrameCapSaysWhereItStoodAndTheNextGamePlaysAsUsual)
{
    autoplay::MissionOptions options = fourPlayerMission();
    options.frameCap = 600;
    autoplay::GameResult const stopped = driver->Play(options);
    EXPECT_FALSE(stopped.finished);
    EXPECT_EQ(stopped.frames, 600);
    EXPECT_NE(stopped.stoppedAt.find("frame 600, scene ShipBuildSceneReal"), std::string::npos) << stopped.stoppedAt;
    EXPECT_NE(stopped.stoppedAt.find("round 0 phase 0"), std::string::npos) << stopped.stoppedAt;
    // The state as its source names it, not the compiler's mangled form.
    EXPECT_NE(stopped.stoppedAt.find(", state KQ::"), std::string::npos) << stopped.stoppedAt;
    EXPECT_TRUE(stopped.players.empty()) << "no scores without the final scoring";
}

TEST_F(AutoplayTest, AGameSavedInTheMiddleOfAFlightAndLoadedAgainEndsWithTheSameScores)
{
    autoplay::MissionOptions options = fourPlayerMission();
    options.saveInRound = 1;
    options.saveAfterFlightFrames = 60 * 40;
    autoplay::GameResult const resumed = driver->Play(options);
    ASSERT_TRUE(resumed.reloaded);
    ASSERT_TRUE(resumed.finished) << resumed.stoppedAt;
    EXPECT_EQ(scoresOf(resumed), scoresOf(first));
    EXPECT_EQ(resumed.winner, first.winner);
    // The moves after the load are the same, made a little later (the replay took frames).
    EXPECT_EQ(resumed.events, first.events);
    EXPECT_EQ(resumed.flightLog, first.flightLog);
}

TEST_F(AutoplayTest, ATurnBasedMissionOfThreeComputerPlayersPlaysTheSameTwiceAndItsSavedLogReplaysToTheSameScores)
{
    autoplay::MissionOptions options;
    options.seed = kSeed;
    options.kind = KQ::MissionDescriptionTypes::TurnBased;
    options.classes = {KQ::ShipPlan::TypeI};
    options.seats = {{KQ::AISettings::Easy, KQ::AIInfo::Basic},
                     {KQ::AISettings::Normal, KQ::AIInfo::Safe},
                     {KQ::AISettings::Hard, KQ::AIInfo::Angry}};
    options.saveFinishedAs = "turn-based mission";
    autoplay::GameResult const game = driver->Play(options);
    ASSERT_TRUE(game.finished) << game.stoppedAt;
    ASSERT_EQ(game.players.size(), 3u);
    EXPECT_GT(game.events, 20) << "three ships built turn by turn and flown are many moves";
    for (autoplay::PlayerResult const& p : game.players)
        EXPECT_NE(p.opponent.find("PaP"), std::string::npos) << p.opponent << " is no turn-based opponent";

    options.saveFinishedAs.clear();
    autoplay::GameResult const again = driver->Play(options);
    ASSERT_TRUE(again.finished) << again.stoppedAt;
    EXPECT_TRUE(again.eventLog == game.eventLog) << "the event logs differ";
    EXPECT_EQ(scoresOf(again), scoresOf(game));
    EXPECT_EQ(again.flightLog, game.flightLog);

    autoplay::GameResult const replay = driver->Replay("turn-based mission");
    ASSERT_TRUE(replay.finished) << replay.stoppedAt;
    EXPECT_EQ(scoresOf(replay), scoresOf(game));
    EXPECT_EQ(replay.events, game.events) << "the replay makes no decision a second time";
    EXPECT_EQ(replay.flightLog, game.flightLog);
}

}  // namespace

// A save cut after any of its moves (an autosave at a kill, a game left at any moment) loads
// and goes on by itself to the final scores: nothing after a load waits for ever. Each replay
// of a prefix plays the rest of the game, so every prefix of both kinds of game costs minutes:
// the everyday run replays a spread sample (the cuts around each kind of move's first and last
// time, building and flight alike, and a few evenly between), and the sweep of every other
// prefix runs under the label "long", dealt to a few parts (every kPrefixParts-th one) that run
// side by side.
constexpr int kPrefixParts = 4;
constexpr int kPrefixSpread = 4;

// The prefixes of the sample: none, the whole game, each kind of move cut just before and just
// after its first and its last time (building, the switch to flight, a flight's decisions and
// the round's end each load at both sides of a move of theirs), and kPrefixSpread between.
std::vector<int> samplePrefixes(const std::vector<std::string>& kinds)
{
    int const events = int(kinds.size());
    std::set<int> cuts{0, events};
    std::map<std::string, std::pair<int, int>> seen;
    for (int i = 0; i < events; ++i) {
        auto const [at, fresh] = seen.try_emplace(kinds[size_t(i)], i, i);
        if (!fresh)
            at->second.second = i;
    }
    for (auto const& [kind, firstAndLast] : seen)
        for (int i : {firstAndLast.first, firstAndLast.second}) {
            cuts.insert(i);
            cuts.insert(i + 1);
        }
    for (int n = 1; n <= kPrefixSpread; ++n)
        cuts.insert(events * n / (kPrefixSpread + 1));
    return std::vector<int>(cuts.begin(), cuts.end());
}

class SavedPrefixes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { driver = std::make_unique<autoplay::Driver>(); }
    static void TearDownTestSuite() { driver.reset(); }

    // The seeded game of the kind whose prefixes are replayed, saved as "prefixes".
    static autoplay::GameResult playWhole(const std::string& kind)
    {
        autoplay::MissionOptions options;
        options.seed = 4242;
        options.kind =
            kind == "real-time" ? KQ::MissionDescriptionTypes::RealTime : KQ::MissionDescriptionTypes::TurnBased;
        options.passAndPlay = kind == "pass-and-play";
        options.classes = {KQ::ShipPlan::TypeI};
        options.seats = {{KQ::AISettings::Normal, KQ::AIInfo::Basic}, {KQ::AISettings::Hard, KQ::AIInfo::Safe}};
        options.saveFinishedAs = "prefixes";
        return driver->Play(options);
    }

    // Loads each prefix of the saved game and plays it on: every one must reach the end.
    static void replayPrefixes(const autoplay::GameResult& game, const std::vector<int>& prefixes)
    {
        int stalled = 0;
        for (int keep : prefixes) {
            autoplay::GameResult const resumed = driver->Replay("prefixes", 60 * 60 * 20, keep);
            if (!resumed.finished && ++stalled <= 5)
                ADD_FAILURE() << "the first " << keep << " of " << game.events << " moves ("
                              << (keep > 0 ? game.eventKinds[size_t(keep - 1)] : std::string("none"))
                              << " last): " << resumed.stoppedAt;
        }
        EXPECT_EQ(stalled, 0) << "saves that did not play to their end";
    }

    static inline std::unique_ptr<autoplay::Driver> driver;
};

class SavedPrefixTest : public SavedPrefixes, public ::testing::WithParamInterface<const char*> {};

TEST_P(SavedPrefixTest, ASpreadSampleOfPrefixesOfASavedGameLoadsAndPlaysToTheEnd)
{
    ASSERT_TRUE(driver->Ready()) << driver->Error();
    autoplay::GameResult const game = playWhole(GetParam());
    ASSERT_TRUE(game.finished) << game.stoppedAt;
    ASSERT_GT(game.events, 10);
    ASSERT_EQ(game.eventKinds.size(), size_t(game.events));
    std::vector<int> const sample = samplePrefixes(game.eventKinds);
    // The sample covers building and flight: the game's moves are of several kinds.
    EXPECT_GE(std::set<std::string>(game.eventKinds.begin(), game.eventKinds.end()).size(), 2u);
    EXPECT_LT(sample.size(), size_t(game.events) / 2) << "a sample, not the sweep";
    RecordProperty("prefixes", std::to_string(sample.size()) + " of " + std::to_string(game.events + 1));
    replayPrefixes(game, sample);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SavedPrefixTest, ::testing::Values("pass-and-play", "real-time"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "real-time" ? std::string("RealTime")
                                                                           : std::string("PassAndPlay");
                         });

// The sweep: every prefix the sample leaves out, each part every kPrefixParts-th of them.
class SavedPrefixLongTest : public SavedPrefixes, public ::testing::WithParamInterface<std::tuple<const char*, int>> {};

TEST_P(SavedPrefixLongTest, EveryPrefixOutsideTheSampleLoadsAndPlaysToTheEnd)
{
    ASSERT_TRUE(driver->Ready()) << driver->Error();
    int const part = std::get<1>(GetParam());
    autoplay::GameResult const game = playWhole(std::get<0>(GetParam()));
    ASSERT_TRUE(game.finished) << game.stoppedAt;
    ASSERT_EQ(game.eventKinds.size(), size_t(game.events));
    std::vector<int> const sample = samplePrefixes(game.eventKinds);
    std::vector<int> rest;
    for (int keep = 0; keep <= game.events; ++keep)
        if (!std::binary_search(sample.begin(), sample.end(), keep))
            rest.push_back(keep);
    std::vector<int> mine;
    for (size_t i = size_t(part); i < rest.size(); i += kPrefixParts)
        mine.push_back(rest[i]);
    replayPrefixes(game, mine);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SavedPrefixLongTest,
                         ::testing::Combine(::testing::Values("pass-and-play", "real-time"),
                                            ::testing::Range(0, kPrefixParts)),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, int>>& info) {
                             std::string const kind = std::get<0>(info.param);
                             return (kind == "real-time" ? std::string("RealTime") : std::string("PassAndPlay")) +
                                    "Part" + std::to_string(std::get<1>(info.param));
                         });

namespace {

TEST_F(AutoplayTest, AMissionWithARoundOfAClassWithoutPlansDoesNotStartAndTheNextPlaysAsUsual)
{
    autoplay::MissionOptions options = fourPlayerMission();
    options.classes = {KQ::ShipPlan::TypeI, KQ::ShipPlan::TypeUnknown};
    options.frameCap = 600;
    TraceCapture trace;
    autoplay::GameResult const refused = driver->Play(options);
    EXPECT_FALSE(refused.finished);
    EXPECT_TRUE(trace.contains("round 1 builds ships of class 0, for which \"ships/\" holds no plan"));
    EXPECT_EQ(refused.stoppedAt.find("ShipBuildScene"), std::string::npos) << refused.stoppedAt;
    options.classes = {KQ::ShipPlan::TypeI};
    options.frameCap = 60 * 60 * 20;
    EXPECT_TRUE(driver->Play(options).finished);
}

}  // namespace
