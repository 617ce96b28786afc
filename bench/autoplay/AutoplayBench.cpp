// Whole games under the autoplay driver, in processor time: one real-time mission of three
// rounds with four computer players, and a game of three. Beside the time of the whole
// mission each reports the longest frame of play, the longest frame of a flight (where the
// computer players' decisions weigh most), the frames of play above 8 ms, the longest frame
// that built a scene (behind the loading screen) and the share of the game's work that the
// computer players' steps took.
#include "Autoplay.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

autoplay::Driver& driver()
{
    static autoplay::Driver shared;
    return shared;
}

// False, the benchmark skipped with the reason, when the driver did not come up.
bool ready(benchmark::State& state)
{
    if (driver().Ready())
        return true;
    state.SkipWithError(driver().Error().c_str());
    return false;
}

// The mission of the seed; one that did not finish skips the benchmark with where it stood.
autoplay::GameResult play(benchmark::State& state, autoplay::MissionOptions& options, uint32_t seed)
{
    options.seed = seed;
    autoplay::GameResult game = driver().Play(options);
    if (!game.finished)
        state.SkipWithError(("the mission did not finish: " + game.stoppedAt).c_str());
    return game;
}

// A mission of computer players of the hard level, all of one character.
autoplay::MissionOptions hardMission(int players)
{
    autoplay::MissionOptions options;
    options.seats =
        std::vector<autoplay::Seat>(size_t(players), autoplay::Seat{KQ::AISettings::Hard, KQ::AIInfo::Basic});
    return options;
}

void playMission(benchmark::State& state, int players)
{
    if (!ready(state))
        return;
    autoplay::MissionOptions options = hardMission(players);
    double longest = 0;
    double longestFlight = 0;
    double longestLoad = 0;
    double steps = 0;
    double work = 0;
    int slow = 0;
    uint32_t seed = 1;
    for (auto _ : state) {
        autoplay::GameResult const game = play(state, options, seed++);
        if (!game.finished)
            return;
        state.SetIterationTime(game.cpuSeconds);
        longest = std::max(longest, game.longestFrameMs);
        longestFlight = std::max(longestFlight, game.longestFlightFrameMs);
        longestLoad = std::max(longestLoad, game.longestLoadFrameMs);
        steps += game.computerStepSeconds;
        work += game.cpuSeconds;
        slow += game.slowFrames;
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["longest_flight_frame_ms"] = longestFlight;
    state.counters["frames_above_8ms"] = slow;
    state.counters["longest_scene_load_ms"] = longestLoad;
    state.counters["computer_steps_share"] = work > 0 ? steps / work : 0;
}

void BM_WholeMission(benchmark::State& state)
{
    playMission(state, int(state.range(0)));
}

// The computer players' share of a whole game's work: easy, medium and hard seated together
// in a mission of three rounds, real-time (0) or turn-based (1); the share in per cent.
void BM_OpponentShare(benchmark::State& state)
{
    if (!ready(state))
        return;
    autoplay::MissionOptions options;
    options.kind = state.range(0) == 0 ? KQ::MissionDescriptionTypes::RealTime : KQ::MissionDescriptionTypes::TurnBased;
    options.seats = {{KQ::AISettings::Easy, KQ::AIInfo::Basic},
                     {KQ::AISettings::Normal, KQ::AIInfo::Rich},
                     {KQ::AISettings::Hard, KQ::AIInfo::Safe}};
    double steps = 0;
    double work = 0;
    // From seed 2: the first seed's turn-based game stops in a flight (a fault of the flight's
    // token losses, not of the opponents).
    uint32_t seed = 2;
    for (auto _ : state) {
        autoplay::GameResult const game = play(state, options, seed++);
        if (!game.finished)
            return;
        state.SetIterationTime(game.cpuSeconds);
        steps += game.computerStepSeconds;
        work += game.cpuSeconds;
    }
    state.counters["share_percent"] = work > 0 ? 100.0 * steps / work : 0;
}

// A long saved game loaded: a whole four-player real-time mission of three rounds, saved at
// its end and loaded through the game's load path. Its counter is the longest frame from the
// one that reads the file to the one that applies the last move (scene builds included), in
// processor time: a frame of more than 16.7 ms would stall the loading picture.
void BM_SavedGameLoad(benchmark::State& state)
{
    if (!ready(state))
        return;
    autoplay::MissionOptions options = hardMission(4);
    options.saveFinishedAs = "bench saved game";
    double longest = 0, events = 0, frames = 0;
    for (uint32_t seed = 1; auto _ : state) {
        autoplay::GameResult const saved = play(state, options, seed++);
        if (!saved.finished)
            return;
        events += saved.events;
        autoplay::GameResult const replay = driver().Replay(options.saveFinishedAs);
        if (!replay.finished) {
            state.SkipWithError(("the saved game did not replay to its end: " + replay.stoppedAt).c_str());
            return;
        }
        state.SetIterationTime(replay.cpuSeconds);
        longest = std::max(longest, replay.longestReplayFrameMs);
        frames += replay.replayFrames;
    }
    state.counters["longest_replay_frame_ms"] = longest;
    state.counters["events"] = events / double(state.iterations());
    state.counters["replay_frames"] = frames / double(state.iterations());
}

}  // namespace

// Each iteration is a whole mission of a new seed, timed by the processor time it took.
BENCHMARK(BM_WholeMission)->Arg(4)->Arg(3)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_SavedGameLoad)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_OpponentShare)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
