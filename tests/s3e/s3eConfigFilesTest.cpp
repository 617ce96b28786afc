// Reading the configuration files through the file module: which files, in which order,
// and what happens when they are missing or broken.
#include "s3eFileTestFixture.h"

#include "TraceCapture.h"

#include "s3eConfig.h"
#include "s3eDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Checks which configuration files are read and in what order by writing small files into the
// fixture's rom and ram folders, setting a command line and calling s3eReadConfigFiles. Its result
// is 0 when loading went through, 1 when the main file could not be read and 2 when a quit was
// requested. Error dialogs are diverted into the list returned here, which outlives a single test
// and is cleared in SetUp. Stored settings also survive from one read to the next, so tests that
// need a clean store terminate and initialise the configuration module in between.
std::vector<std::string>& dialogs()
{
    static std::vector<std::string> d;
    return d;
}

// Stands in for the real dialog, so a missing file does not stop the run to wait for a user. A
// null text is stored as an empty one, keeping the count of dialogs right.
int recordDialog(const char* text, char*)
{
    dialogs().push_back(text ? text : "");
    return 0;
}

class ConfigFilesTest : public FileFixture {
protected:
    void SetUp() override
    {
        FileFixture::SetUp();
        dialogs().clear();
        previousError_ = IwDebugErrorRegisterCallback(recordDialog);
        // A bare program name replaces whatever arguments an earlier test left. TearDown does the
        // same for the tests that follow.
        commandLine({"skeldon"});
    }
    void TearDown() override
    {
        IwDebugErrorRegisterCallback(previousError_);
        // The quit flag is a process-wide global; left set, it would cut short the next test's
        // reading after its main file.
        g_s3eDeviceGlobals.deviceQuitRequested = 0;
        commandLine({"skeldon"});
        FileFixture::TearDown();
    }

    static void commandLine(std::vector<std::string> args)
    {
        // Takes pointers into args, which is passed by value so that it owns writable strings, as
        // argv expects. The closing null is not part of the count handed over.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        s3eInitCommandLine((int)args.size(), argv.data());
    }

    static std::string get(const char* key, const char* section = "s3e")
    {
        // The marker text keeps a setting that was not found apart from one stored with an empty
        // value.
        char buffer[S3E_CONFIG_STRING_MAX];
        if (s3eConfigGetString(section, key, buffer) != S3E_RESULT_SUCCESS)
            return "<missing>";
        return buffer;
    }

private:
    IwErrorCallback previousError_ = nullptr;
};

TEST_F(ConfigFilesTest, AppIcfThenS3eIcfThenTheCommandLine)
{
    put("rom/app.icf", "[s3e]\nA = app\nB = app\nC = app\n");
    put("rom/game.icf", "[s3e]\nG = game\n");
    // A later file sees what is stored before it, the command line included.
    put("ram/s3e.icf",
        "[s3e]\nB = s3e\nC = s3e\n{[s3e] A == app}\nSawApp = 1\n"
        "{[commandline] argv[1] == first}\nSawArg = 1\n{}\n");
    // Settles the three keys at different levels: A comes from app.icf alone, B is replaced by
    // s3e.icf, and C by the command line. The word first becomes argv[1], which the condition in
    // s3e.icf compares.
    commandLine({"skeldon", "first", "--s3e:C=cmd"});

    TraceCapture trace;
    EXPECT_EQ(s3eReadConfigFiles(), 0);
    EXPECT_EQ(get("A"), "app");
    EXPECT_EQ(get("B"), "s3e");
    EXPECT_EQ(get("C"), "cmd");
    // game.icf exists too, but is not read once app.icf has been found.
    EXPECT_EQ(get("G"), "<missing>");
    EXPECT_EQ(get("SawApp"), "1");
    EXPECT_EQ(get("SawArg"), "1");
    EXPECT_TRUE(dialogs().empty());
    EXPECT_TRUE(trace.contains("Loading app.icf from RAM path " + folder("rom") + "/app.icf"));
    EXPECT_TRUE(trace.contains("Loading config from: " + folder("rom") + "/app.icf"));
    EXPECT_TRUE(trace.contains("Loading config from: ram://s3e.icf"));
}

TEST_F(ConfigFilesTest, GameIcfWhenThereIsNoAppIcf)
{
    put("rom/game.icf", "[s3e]\nG = game\n");
    // Without one on "ram://", s3e.icf is looked for by its plain name.
    put("rom/s3e.icf", "[s3e]\nS = bundle\n");
    EXPECT_EQ(s3eReadConfigFiles(), 0);
    EXPECT_EQ(get("G"), "game");
    EXPECT_EQ(get("S"), "bundle");

    // Both places now hold an s3e.icf. The second read runs on the same store, and S changes from
    // bundle to documents because the ram copy is preferred.
    put("ram/s3e.icf", "[s3e]\nS = documents\n");
    EXPECT_EQ(s3eReadConfigFiles(), 0);
    EXPECT_EQ(get("S"), "documents");
}

TEST_F(ConfigFilesTest, MissingMainFileKeepsTheDefaults)
{
    put("ram/s3e.icf", "[s3e]\nWinWidth = 320\n");
    // With neither app.icf nor game.icf present, the dialog names app.icf, the preferred one, and
    // reading ends there.
    EXPECT_EQ(s3eReadConfigFiles(), 1);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0],
              "Couldn't read app.icf (opening " + folder("rom") + "/app.icf failed)\nPress OK to continue loading");
    // Nothing after the main file is read.
    EXPECT_EQ(s3eConfigGet("WinWidth", 640), 640);
    // Falling back to 640 still leaves a not-found error, so a caller can tell a default from a
    // stored 640.
    EXPECT_EQ(s3eConfigGetError(), S3E_CONFIG_ERR_NOT_FOUND);
}

TEST_F(ConfigFilesTest, CommandLineNamesTheFiles)
{
    put("rom/app.icf", "[s3e]\nFromApp = 1\n");
    put("custom.icf", "[s3e]\nFromCustom = 1\nV = 1\n");
    put("extra2.icf", "[s3e]\nV = 2\n");
    put("extra4.icf", "[s3e]\nV = 4\n");
    put("extra6.icf", "[s3e]\nV = 6\n");
    // The local name hides the fixture's path of the same name, hence the explicit this.
    const std::string root = this->root.string();
    commandLine({"skeldon", "--game-icf=" + root + "/custom.icf", "--game-icf2=" + root + "/extra2.icf",
                 "--game-icf3=" + root + "/missing.icf", "--game-icf4=" + root + "/extra4.icf",
                 "--game-icf6=" + root + "/extra6.icf"});

    TraceCapture trace;
    EXPECT_EQ(s3eReadConfigFiles(), 0);
    EXPECT_EQ(get("FromCustom"), "1");
    EXPECT_EQ(get("FromApp"), "<missing>");
    // 2 and 4 are read; 3 cannot be opened; the numbers stop at the missing 5.
    EXPECT_EQ(get("V"), "4");
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(dialogs()[0], "Couldn't read icf'raw://" + root + "/missing.icf'\nPress OK to continue loading");
    EXPECT_TRUE(trace.contains("Loading game-icf from command line specified location raw://" + root + "/custom.icf"));

    // Empties the store and starts afresh, so settings from the first command line cannot
    // influence the second half.
    s3eConfigTerminate();
    s3eConfigInit();
    commandLine({"skeldon", "--app-icf=" + root + "/missing.icf"});
    dialogs().clear();
    // rom/app.icf is still there, yet a file named on the command line is not replaced by it when
    // it cannot be opened.
    EXPECT_EQ(s3eReadConfigFiles(), 1);
    ASSERT_EQ(dialogs().size(), 1u);
    EXPECT_NE(dialogs()[0].find("(opening raw://" + root + "/missing.icf failed)"), std::string::npos);
}

TEST_F(ConfigFilesTest, UnreadableMainFile)
{
    // A folder where the file should be cannot be read as one.
    std::filesystem::create_directories(root / "rom" / "app.icf");
    EXPECT_EQ(s3eReadConfigFiles(), 1);
    EXPECT_EQ(dialogs().size(), 1u);
    put("rom/game.icf", "[s3e]\nG = game\n");
    // The folder is still in place, so this shows that an app.icf that cannot be read counts as
    // absent and the search goes on to game.icf.
    EXPECT_EQ(s3eReadConfigFiles(), 0);
    EXPECT_EQ(get("G"), "game");
}

TEST_F(ConfigFilesTest, QuitRequestedWhileReading)
{
    put("rom/app.icf", "[s3e]\nA = 1\n");
    put("ram/s3e.icf", "[s3e]\nS = 1\n");
    g_s3eDeviceGlobals.deviceQuitRequested = 1;
    // The main file is read even though the flag was set beforehand. The quit takes effect after
    // it, so s3e.icf is left out.
    EXPECT_EQ(s3eReadConfigFiles(), 2);
    EXPECT_EQ(get("A"), "1");
    EXPECT_EQ(get("S"), "<missing>");
}

TEST_F(ConfigFilesTest, BrokenFilesOnDisk)
{
    std::string binary;
    // A fixed seed gives the same bytes on each run, so a failure can be repeated. The shift takes
    // the higher bits, because the low bits of such a generator repeat quickly.
    uint32_t x = 7;
    for (int i = 0; i < 5000; ++i) {
        x = x * 1103515245u + 12345u;
        binary += (char)(x >> 16);
    }
    put("rom/app.icf", binary);
    // The length of 35 is given explicitly, since the constructor would otherwise stop at the NUL.
    // After shares its line with the NUL and is lost, while Last begins a new line and is read
    // without a closing line feed.
    put("ram/s3e.icf", std::string("[s3e]\nBefore = 1\0After = 2\nLast = 3", 35));
    EXPECT_EQ(s3eReadConfigFiles(), 0);
    EXPECT_EQ(s3eConfigGet("WinWidth", 640), 640);
    EXPECT_EQ(get("Before"), "1");
    EXPECT_EQ(get("After"), "<missing>");
    EXPECT_EQ(get("Last"), "3");
}

// The player's own app.icf takes the bundle's place; a damaged one is named (the documents
// file, not the bundle's) and none of it is kept, so the bundle's settings stand.
TEST_F(ConfigFilesTest, ADamagedAppIcfInTheDocumentsFolderLeavesTheBundlesSettings)
{
    struct Case {
        const char* what;
        std::string documents;
        const char* width;  // WinWidth afterwards
        const char* extra;  // Extra afterwards
        bool damaged;
    };
    // In the second row Extra = 1 would be valid by itself; it is dropped because damage anywhere
    // discards the whole file. The width is then the bundle's 600.
    const Case cases[] = {
        {"a clean file of the player's", "[s3e]\nWinWidth = 320\nExtra = 1\n", "320", "1", false},
        {"a line without a section", "WinWidth = 320\n[s3e]\nExtra = 1\n", "600", "<missing>", true},
        {"binary rubbish", std::string("[s3e]\nWinWidth = 320\n\0\x01\xff\nExtra = 1\n", 31), "600", "<missing>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row starts from an empty store; otherwise the 320 and Extra = 1 of the first row
        // would still be there for the others.
        s3eConfigTerminate();
        s3eConfigInit();
        put("rom/app.icf", "[s3e]\nWinWidth = 600\n");
        put("ram/app.icf", c.documents);
        TraceCapture trace;
        EXPECT_EQ(s3eReadConfigFiles(), 0);
        EXPECT_EQ(get("WinWidth"), c.width);
        EXPECT_EQ(get("Extra"), c.extra);
        const std::string notice = folder("ram") + "/app.icf is damaged";
        EXPECT_EQ(trace.contains(notice), c.damaged) << notice;
        // Holds for the damaged files as well: the documents copy is tried first and given up only
        // after its contents are seen.
        EXPECT_TRUE(trace.contains("Loading app.icf from RAM path " + folder("ram") + "/app.icf"));
        // The player's file stays as it was.
        EXPECT_TRUE(std::filesystem::exists(root / "ram" / "app.icf"));
    }
}

TEST_F(ConfigFilesTest, ReadingOneOpenFile)
{
    // Enough lines to cross many reads of the file module.
    // The device's id is the device module's hash of the machine identifier.
    const std::string id = std::to_string((uint32_t)s3eDeviceGetInt((s3eDeviceProperty)2));
    // Each condition guards one setting, so a setting that is present proves that its condition
    // matched this machine. The closing {} lets the bulk keys below be stored unconditionally.
    std::string text = "[s3e]\n{OS=LINUX}\nOs = 1\n{CLASS=LINUX_DESKTOP}\nCls = 1\n{ID=LINUX " + id +
                       "}\nId = 1\n"
                       "{RUNTIME=ANY}\nRt = 1\n{}\n";
#if defined(__x86_64__)
    text += "{ARCH=X86_64}\nArch = 1\n{}\n";
#endif
    for (int i = 0; i < 2000; ++i)
        text += "Key" + std::to_string(i) + " = " + std::to_string(i * 3) + "\r\n";
    put("rom/one.icf", text);

    s3eFile* f = s3eFileOpen("rom://one.icf", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(s3eExecReadConfigFile(f, "rom://one.icf"), S3E_RESULT_SUCCESS);
    // The reader takes over the handle and closes it, so callers must not use it after the call.
    EXPECT_EQ(s3eFileClose(f), S3E_RESULT_ERROR) << "closed by the reader";
    EXPECT_EQ(get("Os"), "1");
    EXPECT_EQ(get("Cls"), "1");
    EXPECT_EQ(get("Id"), "1");
    EXPECT_EQ(get("Rt"), "1");
#if defined(__x86_64__)
    EXPECT_EQ(get("Arch"), "1");
#endif
    EXPECT_EQ(s3eConfigGet("Key0", -1), 0);
    // The last of the 2,000 keys, 1999 * 3 = 5997. Reading it as a number also shows that the
    // carriage return did not stay in the value.
    EXPECT_EQ(s3eConfigGet("Key1999", -1), 5997);
    EXPECT_TRUE(asserts().empty()) << asserts()[0];

    // Clears any earlier code, so the parameter error checked below can only come from the null
    // file.
    s3eConfigGetError();
    EXPECT_EQ(s3eConfigReadFile(nullptr, "LINUX", "LINUX_DESKTOP", 0, "", "X86_64", "none"), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eConfigGetError(), S3E_CONFIG_ERR_PARAM);
}

}  // namespace
