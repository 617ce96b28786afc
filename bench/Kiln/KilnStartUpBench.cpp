// The game's start-up, headless: the program (built beside the benches) started with its
// auto-stop due at once, in a documents folder of the run's own, on the dummy video and audio
// drivers. The frame loop runs its first frame at once and stops at its first wait after it,
// so the figures are those of the start up to the first frame drawn and swapped. The
// iteration's time is the whole run's wall time, start to exit (the target is 50 ms); the
// counter is its peak resident memory (the target is 25 MiB). A second benchmark lets the
// program run on to 12 s on its title screen, for the peak of the title itself.
//
// The peak is the program's own, read from its memory's high-water mark as it exits (it is
// traced for that one stop). The peak the system reports to the waiting parent will not do:
// the start from the bench's process counted towards it, so that it moved with the
// benchmarks run before this one in the same program (from 17.5 MiB up to 42.8).
#include "KilnBenchFiles.h"

#include <benchmark/benchmark.h>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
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

// The high-water mark of a stopped process's resident memory in KiB, or -1.
long residentPeakKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

struct Run {
    bool ok = false;
    long peakKiB = -1;
};

// A start that has not ended by then has hung: the alarm, armed before the exec and kept by it,
// ends the program (the trace passes the signal on), and the run fails instead of waiting.
constexpr unsigned kTimeLimitSeconds = 60;

// Starts the program traced, lets it run to its exit, reads its peak there and lets it end.
Run runTraced(const char* program, char* const argv[])
{
    Run run;
    const pid_t pid = vfork();
    if (pid < 0)
        return run;
    if (pid == 0) {
        // Only system calls between the fork and the exec: the parent's memory is shared.
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        alarm(kTimeLimitSeconds);
        execve(program, argv, environ);
        _exit(127);
    }
    int status = 0;
    // The first stop comes right after the exec.
    if (waitpid(pid, &status, 0) != pid)
        return run;
    if (WIFSTOPPED(status)) {
        ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(long(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL)));
        ptrace(PTRACE_CONT, pid, nullptr, nullptr);
        while (waitpid(pid, &status, 0) == pid && WIFSTOPPED(status)) {
            int pass = 0;
            if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8)))
                run.peakKiB = residentPeakKiB(pid);
            else
                pass = WSTOPSIG(status);  // a signal of its own, delivered
            ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(long(pass)));
        }
    }
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// Runs the program headless with its auto-stop due after `quitAfterMs`, `state`'s iterations
// times; the iteration's time is the run's wall time, the counter the greatest peak.
void runToQuit(benchmark::State& state, long quitAfterMs)
{
    skeldon::bench::Folder folder;
    const std::string program = gameProgram().string();
    if (folder.home.empty() || program.empty() || access(program.c_str(), X_OK) != 0) {
        state.SkipWithError("the game's program is not built beside the benches");
        return;
    }
    folder.set("SDL_VIDEODRIVER", "dummy");
    folder.set("SDL_AUDIODRIVER", "dummy");
    folder.set("ALSOFT_DRIVERS", "null");
    std::string quit = "--s3e:SysQuitAfterTime=" + std::to_string(quitAfterMs);
    char* argv[] = {const_cast<char*>(program.c_str()), quit.data(), nullptr};
    long peakKiB = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const Run run = runTraced(program.c_str(), argv);
        if (!run.ok) {
            state.SkipWithError("the game's program did not start, or did not end cleanly within a minute");
            return;
        }
        if (run.peakKiB < 0) {
            state.SkipWithError("the game's program could not be traced to read its peak memory");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        peakKiB = std::max(peakKiB, run.peakKiB);
    }
    state.counters["peak_MiB"] = double(peakKiB) / 1024.0;
}

void BM_StartUpToFirstFrame(benchmark::State& state)
{
    runToQuit(state, 1);
}
BENCHMARK(BM_StartUpToFirstFrame)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// The start and then the title screen up to 12 s, past the moment the title's peak is
// reached (about 5-10 s after the start): the first run a first start, with the window that
// names the pilot up, the second with the profile it made.
void BM_StartUpAndTitle(benchmark::State& state)
{
    runToQuit(state, 12000);
}
BENCHMARK(BM_StartUpAndTitle)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
