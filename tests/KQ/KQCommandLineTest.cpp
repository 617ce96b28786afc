// The game's executable as a person starts it: its usage, options it does not know, an
// auto-stop that is no number, a bundle that is not there, and what standard output gets.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct GameRun {
    int status = -1;  // -1: still running at the limit (then killed)
    std::string out;
    std::string err;
};

// Runs the game with these arguments over a documents folder of its own, headless; S3E_QUIET
// as the caller says. Gives up (and kills it) after `limit`.
GameRun runGameProcess(const std::vector<std::string>& args, const fs::path& home, bool quiet,
                       std::chrono::seconds limit = std::chrono::seconds(60))
{
    int out[2], err[2];
    GameRun run;
    if (pipe(out) != 0 || pipe(err) != 0)
        return run;
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(out[0]);
        close(err[0]);
        setenv("SKELDON_HOME", home.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        if (quiet)
            setenv("S3E_QUIET", "1", 1);
        else
            unsetenv("S3E_QUIET");
        std::vector<std::string> all{SKELDON_GAME};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    const auto start = std::chrono::steady_clock::now();
    bool outOpen = true, errOpen = true;
    while ((outOpen || errOpen) && std::chrono::steady_clock::now() - start < limit) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        if (poll(fds, 2, 100) <= 0)
            continue;
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0)
                (i == 0 ? run.out : run.err).append(buffer, size_t(n));
            else
                (i == 0 ? outOpen : errOpen) = false;
        }
    }
    int status = 0;
    if (outOpen || errOpen) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    } else if (waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    }
    close(out[0]);
    close(err[0]);
    return run;
}

size_t occurrencesIn(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

size_t linesIn(const std::string& text)
{
    return occurrencesIn(text, "\n");
}

class GameCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/skeldon-cmdline-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        home = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }
    fs::path home;
};

// Each command line, with its exit status and the line that explains it; the runs that
// start the game end by their auto-stop.
TEST_F(GameCommandLineTest, UsageAndCommandLinesThatAreRefused)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* stream;  // "out" or "err": where the text is
        std::vector<std::string> texts;
    };
    const std::string file = (home / "not-a-folder").string();
    std::ofstream(file) << "x";
    const Case cases[] = {
        {{"--help"}, 0, "out", {"usage: skeldon", "--rom=PATH", "--ram=PATH", "--s3e:SysQuitAfterTime=MS"}},
        {{"-h"}, 0, "out", {"usage: skeldon"}},
        {{"--s3e:SysQuitAfterTime=300", "--frobnicate", "-speed:9", "--colour=red"},
         0,
         "err",
         {"Command line: unknown option \"--frobnicate\"", "Command line: unknown option \"-speed:9\"",
          "Command line: unknown option \"--colour=red\""}},
        // 0 stops at once rather than never.
        {{"--s3e:SysQuitAfterTime=0"}, 0, "err", {}},
        {{"--s3e:SysQuitAfterTime=abc"}, 1, "err", {"SysQuitAfterTime \"abc\" refused"}},
        {{"--s3e:SysQuitAfterTime=-5"}, 1, "err", {"SysQuitAfterTime \"-5\" refused"}},
        {{"--s3e:SysQuitAfterTime=5s"}, 1, "err", {"SysQuitAfterTime \"5s\" refused"}},
        {{"--rom=/nonexistent/bundle", "--s3e:SysQuitAfterTime=300"},
         1,
         "err",
         {"no bundle folder at \"/nonexistent/bundle\""}},
        {{"--rom=" + file, "--s3e:SysQuitAfterTime=300"}, 1, "err", {"no bundle folder at \"" + file + "\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const GameRun run = runGameProcess(c.args, home, true);
        EXPECT_EQ(run.status, c.status) << run.err;
        const std::string& text = std::string(c.stream) == "out" ? run.out : run.err;
        for (const std::string& t : c.texts)
            EXPECT_EQ(occurrencesIn(text, t), 1u) << t << "\n" << text;
        // With S3E_QUIET nothing but the usage reaches standard output.
        if (std::string(c.stream) == "err") {
            EXPECT_EQ(run.out, "");
        }
    }
    // Known options are not named.
    const GameRun known =
        runGameProcess({"--s3e:SysQuitAfterTime=300", "--ram=" + home.string(), "--s3e:SysTrace=0"}, home, true);
    EXPECT_EQ(known.status, 0);
    EXPECT_EQ(occurrencesIn(known.err, "unknown option"), 0u) << known.err;
}

// Traced to the file with standard output quiet (as ./run starts it): standard output gets the
// trace file's name and the short system summary, the file the whole start-up from its first
// line.
TEST_F(GameCommandLineTest, AQuietStartKeepsTheWholeTraceInTheFile)
{
    const GameRun run = runGameProcess({"--s3e:SysTrace=1", "--s3e:SysQuitAfterTime=300"}, home, true);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_LE(linesIn(run.out), 15u) << run.out;
    EXPECT_NE(run.out.find("tracing to: '" + (home / "iwtrace.txt").string() + "'"), std::string::npos) << run.out;
    std::ifstream in(home / "iwtrace.txt");
    std::stringstream trace;
    trace << in.rdbuf();
    const std::string text = trace.str();
    EXPECT_EQ(text.find("DEVICE: Initialising DEVICE"), text.find("DEVICE: "));
    EXPECT_NE(text.find("LOADER: bundleRoot = "), std::string::npos);
    EXPECT_NE(text.find("-- END TRACE --"), std::string::npos);
}

}  // namespace
