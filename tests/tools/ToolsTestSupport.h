// Helpers of the bundle tools' tests: a scratch folder, whole-file reads and writes, and
// running a tool with its output kept.
#ifndef SKELDON_TESTS_TOOLS_SUPPORT_H
#define SKELDON_TESTS_TOOLS_SUPPORT_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <system_error>

namespace toolstest {

// A fresh folder below the system's temporary folder, removed again at the end.
class ScratchDir {
public:
    ScratchDir()
    {
        char pattern[] = "/tmp/skeldon-tools-XXXXXX";
        if (mkdtemp(pattern))
            path = pattern;
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
    ScratchDir(ScratchDir const&) = delete;
    ScratchDir& operator=(ScratchDir const&) = delete;

    std::filesystem::path path;
};

inline std::string slurp(std::filesystem::path const& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void plant(std::filesystem::path const& p, std::string const& text)
{
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

struct ToolRun {
    int status = -1;
    std::string output;  // standard output and error together
};

// Runs the program with the arguments (each quoted for the shell).
inline ToolRun runTool(std::string const& program, std::initializer_list<std::string> args,
                       std::filesystem::path const& scratch)
{
    std::string command = "'" + program + "'";
    for (std::string const& a : args)
        command += " '" + a + "'";
    std::filesystem::path const log = scratch / "tool-output.txt";
    command += " > '" + log.string() + "' 2>&1";
    int const raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.output = slurp(log);
    return run;
}

}  // namespace toolstest

#endif
