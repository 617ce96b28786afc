// The application's frame loop with a game that does nothing, on the real clock and the
// dummy video driver: 120 frames at the default 60 a second per iteration. Counters: frames
// a second from the first frame to the last (the target is 60.0; the wake-ups of a machine
// under load come late) and the share of the run's wall time that the thread spent on the
// processor (a loop that sleeps until each frame's deadline stays near 0; one that polls
// the clock does not), and the frames per run that came at least one whole frame
// late (a wake-up that late ends the catching up: the schedule restarts from that frame).
// The iteration's time is a frame's wall time (argument 0) or the processor time the thread
// spent on a frame (argument 1), both from the first frame's update to the last: their ratio
// is the share of a core an idle frame takes. The start and end of a run (loading the
// configuration, building the developer interface's font) are no idle frame's work and are
// left out, as they are of the frame rate.
#include "KilnBenchFiles.h"

#include "Kiln/KilnBaseApp.h"
#include "Kiln/KilnBaseGame.h"

#include "s3eCallbacks.h"
#include "s3eConfig.h"
#include "s3eDevice.h"
#include "s3eError.h"
#include "s3eTimer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace {

constexpr int kFrames = 120;

class IdleGame : public Kiln::BaseGame {
public:
    int frames = 0;
    int late = 0;
    // When the first and the last frame's update ran, on the wall clock and in the thread's
    // processor time.
    std::chrono::steady_clock::time_point first, last;
    double firstCpu = 0, lastCpu = 0;
    bool update(float ms) override
    {
        if (frames > 0 && ms >= 2000.0f / 60.0f)
            ++late;
        // Only the first and the last frame read the clocks: reading the thread's processor
        // time is a system call, the bench's own cost, not the frame's.
        const bool lastFrame = frames + 1 >= kFrames;
        if (frames == 0 || lastFrame) {
            last = std::chrono::steady_clock::now();
            lastCpu = skeldon::bench::ThreadCpuSeconds();
        }
        if (frames == 0) {
            first = last;
            firstCpu = lastCpu;
        }
        if (++frames >= kFrames)
            quitRequested = true;
        return true;
    }
    void draw(bool) override {}
    void InitVirtualScreen(Kiln::VirtualScreen&) override {}
    int GetGameID() const override { return 1; }
    void OnNetClientFailed() override {}
};

s3eResult errorInit()
{
    return s3eResult(s3eErrorInit());
}

void BM_IdleFrameLoop(benchmark::State& state)
{
    skeldon::bench::Files files;
    if (!std::getenv("SDL_VIDEODRIVER"))
        files.folder.set("SDL_VIDEODRIVER", "dummy");
    const bool up = files.up && s3eDeviceBringUp_internal("TIMER", s3eTimerInit, S3E_DEVICE_INIT_TIMER) &&
                    s3eDeviceBringUp_internal("CONFIG", s3eConfigInit, S3E_DEVICE_INIT_CONFIG) &&
                    s3eDeviceBringUp_internal("CALLBACKS", s3eCallbacksInit, S3E_DEVICE_INIT_CALLBACKS) &&
                    s3eDeviceBringUp_internal("ERROR", errorInit, S3E_DEVICE_INIT_ERROR) &&
                    SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && s3eInitDisplaySubsystems() == S3E_RESULT_SUCCESS;
    if (!up) {
        state.SkipWithError("the platform did not start");
        return;
    }
    const bool cpuTime = state.range(0) == 1;
    double frames = 0, wall = 0, cpu = 0, loop = 0, late = 0;
    for (auto _ : state) {
        Ptr<Kiln::BaseApp> app = new Kiln::BaseApp;
        Ptr<IdleGame> game = new IdleGame;
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = skeldon::bench::ThreadCpuSeconds();
        app->run(game.Get());
        const double runCpu = skeldon::bench::ThreadCpuSeconds() - cpuStart;
        const double runWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (game->frames < kFrames) {
            state.SkipWithError("the frame loop ended before its last frame");
            break;
        }
        cpu += runCpu;
        wall += runWall;
        // Frame to frame: the start and end of the run are left out.
        const int spans = std::max(1, game->frames - 1);
        const double loopWall = std::chrono::duration<double>(game->last - game->first).count();
        const double loopCpu = game->lastCpu - game->firstCpu;
        state.SetIterationTime((cpuTime ? loopCpu : loopWall) / spans);
        frames += game->frames - 1;
        late += game->late;
        loop += loopWall;
    }
    state.counters["frames/s"] = loop > 0 ? frames / loop : 0;
    state.counters["busy%"] = wall > 0 ? 100 * cpu / wall : 0;
    state.counters["late"] = late / double(state.iterations());
}
// Three repetitions whatever a report asks of the others: each is six seconds of frames.
BENCHMARK(BM_IdleFrameLoop)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Repetitions(3)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
