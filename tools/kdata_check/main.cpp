// Checks the built bundle against what the code and the data name.
//
// Usage: kdata_check SOURCE_ROOT BUNDLE_DIR CODE_FOLDER...
#include "DataCheck.h"

#include <cstdio>

// Exit status is 2 for a wrong call, 1 when problems were found and 0 otherwise.
int main(int argc, char** argv)
{
    // The program name counts in argc, so this asks for at least one code folder.
    if (argc < 4) {
        std::fprintf(stderr, "usage: kdata_check SOURCE_ROOT BUNDLE_DIR CODE_FOLDER...\n");
        return 2;
    }
    kdatacheck::Options options;
    options.sourceRoot = argv[1];
    options.bundle = argv[2];
    for (int i = 3; i < argc; ++i)
        options.codeFolders.push_back(argv[i]);
    kdatacheck::Report const report = kdatacheck::Check(options);
    for (std::string const& p : report.problems)
        std::printf("%s\n", p.c_str());
    // The problems go to stdout and their count to stderr, so a redirected list holds one problem
    // per line and nothing else.
    if (!report.problems.empty()) {
        std::fprintf(stderr, "kdata_check: %zu problem(s)\n", report.problems.size());
        return 1;
    }
    std::printf(
        "kdata_check: %d paths, %d string keys and %d string tables are in the bundle; the code asks for "
        "tables %d times\n",
        report.pathsChecked, report.keysChecked, report.tablesChecked, report.tablesAsked);
    return 0;
}
