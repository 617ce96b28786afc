// The game's start-up, headless: the program (built beside the benches) started with its
// auto-stop due at once, in a documents folder of the run's own, on the dummy video and audio
// drivers. The stop is taken at the frame loop's first wait, so the figures are those of
// everything the first frame waits for, not of drawing it. The iteration's time is the whole
// run's wall time, start to exit (the target is 50 ms); the counter is its peak resident
// memory (the target is 25 MiB).
#include "KilnBenchFiles.h"

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

extern char** environ;

namespace {

std::filesystem::path gameProgram()
{
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    return failed ? std::filesystem::path() : self.parent_path().parent_path() / "skeldon";
}

void BM_StartUpToFirstFrame(benchmark::State& state)
{
    skeldon::bench::Folder folder;
    const std::string program = gameProgram().string();
    if (folder.home.empty() || program.empty() || access(program.c_str(), X_OK) != 0) {
        state.SkipWithError("the game's program is not built beside the benches");
        return;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::string quit = "--s3e:SysQuitAfterTime=1";
    char* argv[] = {const_cast<char*>(program.c_str()), quit.data(), nullptr};
    long peakKiB = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("the game's program did not start");
            return;
        }
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game's program did not end cleanly");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        peakKiB = std::max(peakKiB, usage.ru_maxrss);
    }
    state.counters["peak_MiB"] = double(peakKiB) / 1024.0;
}
BENCHMARK(BM_StartUpToFirstFrame)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
