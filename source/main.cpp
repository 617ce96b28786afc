// The executable's runner: answers --help itself, and hands every other command line to the
// platform layer's entry.
#include <cstdio>
#include <cstring>

// C linkage keeps the name unmangled, so the declaration links to the platform layer's definition.
extern "C" int SDL_main(int argc, char** argv);

namespace {

const char kUsage[] =
    "usage: skeldon [OPTION...]\n"
    "\n"
    "Starts the game: in a window, or headless under SDL_VIDEODRIVER=dummy.\n"
    "  --rom=PATH               the bundle folder (default: bundle/ beside the program)\n"
    "  --ram=PATH               the documents folder (default: $SKELDON_HOME, else\n"
    "                           $XDG_DATA_HOME/skeldon, else ~/.local/share/skeldon)\n"
    "  --s3e:SysTrace=1         trace to standard output and to iwtrace.txt in the\n"
    "                           documents folder (S3E_QUIET=1 keeps standard output quiet)\n"
    "  --s3e:SysQuitAfterTime=MS  end the program after MS milliseconds (0 or more)\n"
    "  --s3e:Key=Value          a platform setting of section [s3e] (as in app.icf)\n"
    "  --section:key=value      a setting of any section\n"
    "  --key=value, -key:value  a setting of section [commandline]\n"
    "  --help, -h               this text\n"
    "Platform settings come from the bundle's app.icf (one in the documents folder takes its\n"
    "place), then s3e.icf, then the command line. Stop the game with the window's close\n"
    "button, Ctrl+C or SIGTERM.\n";

// Looks through the whole command line before anything starts, so help wins wherever it stands:
// with "--rom=x -h" the second argument matches. The comparison is exact, so "--help=1" is passed
// on like other options.
bool asksForHelp(int argc, char** argv)
{
    // Starts at 1 because argv[0] is the program's own name; without arguments the loop does not
    // run.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (asksForHelp(argc, argv)) {
        std::fputs(kUsage, stdout);
        // Asking for help counts as success, and the platform layer is never entered.
        return 0;
    }
    return SDL_main(argc, argv);
}
