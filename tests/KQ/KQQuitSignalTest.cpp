// Ctrl+C (SIGINT) and SIGTERM end a running game with a window through the quit path of the
// window's close button: exit status 0, soon, with the trace file complete.
//
// The game runs in a child process (SDL_main, as the executable's main calls it), so the
// signal reaches a process whose frame loop is running; the child reports its third frame
// through a pipe before the parent sends the signal.
#include "../kgfx/KgfxTestSupport.h"
#include "SkipUnlessCi.h"

#include <kgfx/kgfx_test.h>

#include "s3eDeviceBackend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

int g_reportFd = -1;

void reportThirdFrame(uint32_t frameNumber, void*)
{
    if (frameNumber == 3 && g_reportFd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = write(g_reportFd, &byte, 1);
    }
}

// Waits for the child to end: its exit status, or -1 when it is still running at the limit.
int waitForExit(pid_t child, std::chrono::milliseconds limit, std::chrono::milliseconds& took)
{
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (std::chrono::steady_clock::now() - start > limit)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Ends a child the test gave up on, and reaps it.
void killAndReap(pid_t child)
{
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

// Sends the signal and waits for the child to end: its status as waitForExit gives it, or -1
// (the child then killed) when it is still running at the limit.
int signalAndWait(pid_t child, int signal, std::chrono::milliseconds limit, std::chrono::milliseconds& took)
{
    if (kill(child, signal) != 0) {
        killAndReap(child);
        return -1;
    }
    const int status = waitForExit(child, limit, took);
    if (status < 0)
        killAndReap(child);
    return status;
}

// A child process with a pipe from it to this one: `fd` is the pipe's writing end in the
// child and its reading end here. -1 when no child could be made.
pid_t forkWithPipe(int& fd)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    close(fds[child == 0 ? 0 : 1]);
    fd = fds[child == 0 ? 1 : 0];
    return child;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class QuitSignalTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The probe runs in a child of its own so this process stays without SDL state to
        // hand to the game's process.
        const pid_t probe = fork();
        ASSERT_GE(probe, 0);
        if (probe == 0) {
            const bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && canMakeGlContext();
            _exit(ok ? 0 : 1);
        }
        int status = 0;
        waitpid(probe, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            SKELDON_SKIP() << "no OpenGL 3.3 core context under the offscreen video driver";
        char pattern[] = "/tmp/skeldon-quit-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
    }
    void TearDown() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::error_code ignored;
        if (!home.empty())
            std::filesystem::remove_all(home, ignored);
    }

    std::filesystem::path home;
};

TEST_P(QuitSignalTest, EndsTheRunningGameCleanly)
{
    int fd = -1;
    const pid_t child = forkWithPipe(fd);
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("SKELDON_HOME", home.c_str(), 1);
        g_reportFd = fd;
        kgfx::test::setFrameHook(reportThirdFrame, nullptr);
        // The auto-stop only ends a game that never quits, long after the test gave up.
        char name[] = "skeldon", trace[] = "--s3e:SysTrace=1", toFile[] = "--s3e:SysTraceToFile=1",
             stop[] = "--s3e:SysQuitAfterTime=120000";
        char* argv[] = {name, trace, toFile, stop, nullptr};
        _exit(SDL_main(4, argv));
    }

    pollfd ready{fd, POLLIN, 0};
    const int polled = poll(&ready, 1, 60000);
    char byte = 0;
    const bool framesRun = polled == 1 && read(fd, &byte, 1) == 1;
    close(fd);
    if (!framesRun) {
        killAndReap(child);
        FAIL() << "the game ran no frames within a minute";
    }

    std::chrono::milliseconds took{0};
    const int status = signalAndWait(child, GetParam(), std::chrono::seconds(10), took);
    if (status < 0)
        FAIL() << "the game was still running 10 s after the signal";
    EXPECT_EQ(status, 0);
    // A second or so is what a person waits for; the machine running the tests may be busy.
    EXPECT_LT(took.count(), 3000) << "the game took " << took.count() << " ms to end";
    RecordProperty("milliseconds_to_quit", std::to_string(took.count()));

    const std::string trace = readFile(home / "iwtrace.txt");
    EXPECT_NE(trace.find("Quit requested by a termination signal"), std::string::npos);
    // The trace file is closed by the normal shutdown, which writes its last line.
    EXPECT_NE(trace.find("-- END TRACE --"), std::string::npos)
        << trace.substr(trace.size() > 2000 ? trace.size() - 2000 : 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest, ::testing::Values(SIGINT, SIGTERM),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGINT ? "Interrupt" : "Terminate");
                         });

// Whether a process is gone (or a zombie nobody has reaped yet).
bool processEnded(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string pidText, name, state;
    if (!(stat >> pidText >> name >> state))
        return true;
    return state == "Z" || state == "X";
}

// A message box holds the main thread, so the pump cannot take a termination request: the
// signals then end the process at once, together with a helper the box may have forked.
// Once the box is gone they are requests for the pump again.
TEST(ErrorBoxSignalTest, TerminationSignalsEndAProcessThatABoxHolds)
{
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "Ctrl+C" : "SIGTERM");
        int fd = -1;
        const pid_t child = forkWithPipe(fd);
        ASSERT_GE(child, 0);
        if (child == 0) {
            s3eDeviceInit_platform();
            s3eDeviceModalBox_platform(S3E_TRUE);
            const pid_t helper = fork();
            if (helper == 0) {
                for (;;)
                    pause();
            }
            [[maybe_unused]] const ssize_t written = write(fd, &helper, sizeof helper);
            for (;;)
                pause();  // stands for the box waiting for a button
        }
        pid_t helper = -1;
        pollfd ready{fd, POLLIN, 0};
        const bool started = poll(&ready, 1, 10000) == 1 && read(fd, &helper, sizeof helper) == sizeof helper;
        close(fd);
        if (!started) {
            killAndReap(child);
            FAIL() << "the child did not start";
        }

        std::chrono::milliseconds took{0};
        const int status = signalAndWait(child, signal, std::chrono::seconds(5), took);
        EXPECT_EQ(status, 128 + signal) << "ended by the signal";
        EXPECT_LT(took.count(), 1000);
        bool helperEnded = false;
        for (int i = 0; i < 200 && !helperEnded; ++i) {
            helperEnded = processEnded(helper);
            if (!helperEnded)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(helperEnded) << "the box's helper outlived the program";
        if (!helperEnded)
            kill(helper, SIGKILL);
    }

    // After the box, and when a request was waiting before it, the signal is a request.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        s3eDeviceInit_platform();
        s3eDeviceModalBox_platform(S3E_TRUE);
        s3eDeviceModalBox_platform(S3E_FALSE);
        raise(SIGTERM);
        // A box asked for now is refused: the program is on its way out.
        if (s3eDeviceModalBox_platform(S3E_TRUE))
            _exit(2);
        _exit(s3eDeviceTakeTerminationRequest_platform() ? 7 : 1);
    }
    std::chrono::milliseconds took{0};
    EXPECT_EQ(waitForExit(child, std::chrono::seconds(5), took), 7);
}

// The game's executable started with an empty bundle and no display: the missing
// configuration file is one line on standard error, and SIGTERM still ends the program at once.
TEST(ErrorBoxSignalTest, AnEmptyBundleStartEndsOnSigterm)
{
    char pattern[] = "/tmp/skeldon-empty-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path root = pattern;
    std::filesystem::create_directories(root / "rom");
    std::filesystem::create_directories(root / "home");
    int fd = -1;
    const pid_t child = forkWithPipe(fd);
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(fd, STDERR_FILENO);
        close(fd);
        setenv("SKELDON_HOME", (root / "home").c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("S3E_QUIET", "1", 1);
        const std::string rom = "--rom=" + (root / "rom").string();
        char name[] = SKELDON_GAME, stop[] = "--s3e:SysQuitAfterTime=120000";
        char* argv[] = {name, const_cast<char*>(rom.c_str()), stop, nullptr};
        execv(name, argv);
        _exit(127);
    }

    // Up to the line about app.icf, then the signal.
    std::string err;
    const auto start = std::chrono::steady_clock::now();
    while (err.find("app.icf") == std::string::npos || err.find('\n', err.find("app.icf")) == std::string::npos) {
        pollfd ready{fd, POLLIN, 0};
        char buffer[512];
        ssize_t n = 0;
        if (poll(&ready, 1, 100) == 1 && (n = read(fd, buffer, sizeof buffer)) > 0)
            err.append(buffer, (size_t)n);
        if (n < 0 || std::chrono::steady_clock::now() - start > std::chrono::seconds(30))
            break;
    }
    const bool saidSo = err.find("Couldn't read app.icf") != std::string::npos;
    std::chrono::milliseconds took{0};
    const int status = signalAndWait(child, SIGTERM, std::chrono::seconds(10), took);
    close(fd);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);

    EXPECT_TRUE(saidSo) << err;
    const size_t at = err.find("Couldn't read app.icf");
    if (saidSo) {
        const std::string line = err.substr(at, err.find('\n', at) - at);
        EXPECT_NE(line.find("Press OK to continue loading"), std::string::npos) << "one line: " << line;
    }
    EXPECT_EQ(status, 0);
    EXPECT_LT(took.count(), 1000) << "the program took " << took.count() << " ms to end";
}

}  // namespace
