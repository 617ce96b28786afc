// Desktop back end of the configuration module: the process arguments, environment
// variables and host file attributes.
#include "s3eConfig.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A copy: the caller's argument vector need not outlive start-up.
std::vector<std::string>& arguments()
{
    static std::vector<std::string> args;
    return args;
}

// Keeps at most size - 1 bytes and then writes the zero: "hello" with size 4 leaves "hel". Size
// must be at least 1, because 0 would wrap to a huge length; the callers test that first.
void copyCut(char* buffer, int size, const std::string& text)
{
    const size_t n = text.size() < (size_t)size - 1 ? text.size() : (size_t)size - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
}

}  // namespace

extern "C" {

void s3eInitCommandLine(int argc, char** argv)
{
    std::vector<std::string>& args = arguments();
    args.clear();
    for (int i = 0; argv && i < argc; ++i)
        args.push_back(argv[i] ? argv[i] : "");
}

void s3eDesktopGetCommandLine(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return;
    const std::vector<std::string>& args = arguments();
    std::string line;
    // Index 0, by convention the program's name, is left out. An argument that already holds a
    // quote goes in unquoted, and a space follows each one, the last included.
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i].find('"') != std::string::npos)
            line += args[i];
        else
            line += '"' + args[i] + '"';
        line += ' ';
    }
    copyCut(buffer, size, line);
}

// Returns 0 once the variable is found, even if its value was cut or no buffer was given, and 1
// otherwise.
int s3eDesktopGetEnvironmentVariable(const char* name, char* buffer, int size)
{
    const char* v = name ? std::getenv(name) : nullptr;
    if (!v)
        return 1;
    if (buffer && size > 0)
        copyCut(buffer, size, v);
    return 0;
}

uint32 s3eDesktopGetFileAttributes(const char* path)
{
    struct stat st;
    if (!path || stat(path, &st) != 0)
        return 1;
    return S_ISDIR(st.st_mode) ? 16 : 0;
}

char* s3eDesktopGetWorkingDirectory(char* buffer, int size)
{
    if (!buffer || size <= 0)
        return nullptr;
    // getcwd fails when the path and its zero do not fit, and may leave the buffer undefined, so
    // it is emptied.
    if (!getcwd(buffer, (size_t)size)) {
        buffer[0] = 0;
        return nullptr;
    }
    return buffer;
}

}  // extern "C"
