// The configuration store, its readers and the command line.
#include "AssertRecorder.h"
#include "TraceCapture.h"

#include "IwDebug.h"
#include "IwHashString.h"
#include "s3eConfig.h"
#include "s3eError.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The fixture gives the tests an empty store, a cleared error record and a recorder for
// assertions. Tests write settings with s3eConfigSetString or through the command line, read them
// back with get(), and look at raised() for assertions that fired. Store, command line and assert
// callback belong to the process, so TearDown resets them.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("S3E_QUIET", "1", 1);
        // s3eConfigInit keeps a store that is already there, so the old one is ended first;
        // otherwise settings of an earlier test would still be found.
        s3eConfigTerminate();
        ASSERT_EQ(s3eConfigInit(), S3E_RESULT_SUCCESS);
        s3eErrorInit();
        // The list outlives a test. Tests that expect exactly one assertion rely on it being empty
        // here.
        raised().clear();
        // Registering hands back the callback that was in place, which TearDown needs to restore
        // it.
        previous_ = IwAssertRegisterCallback(recordAssert);
    }
    void TearDown() override
    {
        IwAssertRegisterCallback(previous_);
        s3eConfigTerminate();
        // Leaves a command line of just a program name, so that options of this test do not reach
        // the next. The parameter is a list of writable char pointers ended by null, hence the
        // array instead of a literal.
        char name[] = "test";
        char* argv[] = {name, nullptr};
        s3eInitCommandLine(1, argv);
    }

    // Turns a failure of whatever kind into "<missing>", so a test can compare one string. A test
    // that cares why the lookup failed must call the reader itself and ask s3eConfigGetError.
    static std::string get(const char* section, const char* key)
    {
        // The reader is not told the size of the buffer, so it has to be S3E_CONFIG_STRING_MAX.
        char buffer[S3E_CONFIG_STRING_MAX];
        if (s3eConfigGetString(section, key, buffer) != S3E_RESULT_SUCCESS)
            return "<missing>";
        return buffer;
    }

    // Takes the arguments by value because argv needs writable characters, which a braced list of
    // literals at the call does not offer.
    static void commandLine(std::vector<std::string> args)
    {
        std::vector<char*> argv;
        // By reference: a copy made for one turn of the loop would leave its pointer dangling in
        // argv.
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // The count is taken from args, not argv, so the closing null is not counted as an
        // argument.
        s3eInitCommandLine((int)args.size(), argv.data());
    }

private:
    IwAssertCallback previous_ = nullptr;
};

TEST_F(ConfigTest, SettingsAreNamedByAHashOfSectionAndKey)
{
    EXPECT_EQ(s3eConfigSetString("S3E", "WinWidth", "640", S3E_TRUE), S3E_RESULT_SUCCESS);
    EXPECT_EQ(get("s3e", "WINWIDTH"), "640");

    char buffer[S3E_CONFIG_STRING_MAX];
    // The hash of the section is the starting value for the hash of the key. That makes the result
    // the same as hashing the two texts joined, and letter case does not change it.
    ASSERT_EQ(s3eConfigGetStringHash(IwHashString("winwidth", IwHashString("S3E")), buffer), S3E_RESULT_SUCCESS);
    EXPECT_STREQ(buffer, "640");
    int value = 0;
    ASSERT_EQ(s3eConfigGetIntHash(IwHashString("WinWidth", IwHashString("s3e")), &value), S3E_RESULT_SUCCESS);
    EXPECT_EQ(value, 640);

    // Keep mode leaves a stored value; replace mode changes it.
    s3eConfigSetString("s3e", "WinWidth", "800", S3E_FALSE);
    EXPECT_EQ(get("s3e", "WinWidth"), "640");
    s3eConfigSetString("s3e", "WinWidth", "800", S3E_TRUE);
    EXPECT_EQ(get("s3e", "WinWidth"), "800");
    s3eConfigSetString("s3e", "WinWidth", "640", S3E_TRUE);
    EXPECT_EQ(get("s3e", "WinWidth"), "640");

    // Identity is the hash of the concatenation: these are one setting.
    s3eConfigSetString("ab", "c", "first", S3E_TRUE);
    // "ab" + "c" and "a" + "bc" both join to "abc", so this write replaces "first".
    s3eConfigSetString("a", "bc", "second", S3E_TRUE);
    EXPECT_EQ(get("ab", "c"), "second");
}

TEST_F(ConfigTest, InitKeepsAStoreThatIsAlreadyThere)
{
    s3eConfigSetString("s3e", "DeferredDisplaySubsystemLoading", "1", S3E_TRUE);
    // SetUp has already made the store, so this is a second call. It must report success and leave
    // the setting, or the read below would give its default, 0.
    ASSERT_EQ(s3eConfigInit(), S3E_RESULT_SUCCESS);
    EXPECT_EQ(s3eConfigGet("DeferredDisplaySubsystemLoading", 0), 1);
}

TEST_F(ConfigTest, LookupFailuresSetTheModuleError)
{
    s3eConfigSetString("s3e", "Title", "Skeldon", S3E_TRUE);
    // Reading the error clears it, so the checks below start from none.
    s3eConfigGetError();
    char buffer[S3E_CONFIG_STRING_MAX];
    // 7 is a marker: a failed read must leave the caller's variable as it was.
    int value = 7;

    EXPECT_EQ(s3eConfigGetString("s3e", "Missing", buffer), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eConfigGetError(), S3E_CONFIG_ERR_NOT_FOUND);
    EXPECT_EQ(s3eConfigGetError(), S3E_CONFIG_ERR_NONE) << "read and cleared";

    EXPECT_EQ(s3eConfigGetInt("s3e", "Title", &value), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eConfigGetError(), S3E_CONFIG_ERR_NOT_NUMBER);
    EXPECT_EQ(value, 7);

    // A null section, a null result pointer and a null buffer are all parameter errors, even where
    // the setting itself exists.
    EXPECT_EQ(s3eConfigGetString(nullptr, "Title", buffer), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eConfigGetError(), S3E_CONFIG_ERR_PARAM);
    EXPECT_EQ(s3eConfigGetInt("s3e", "Title", nullptr), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eConfigGetError(), S3E_CONFIG_ERR_PARAM);
    EXPECT_EQ(s3eConfigGetString("s3e", "Title", nullptr), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eConfigGetError(), S3E_CONFIG_ERR_PARAM);

    EXPECT_EQ(s3eConfigGet("Missing", 42), 42);
    // The setting exists but "Skeldon" is no number, so the default comes back just as for a
    // missing one. Only the module error tells the two apart.
    EXPECT_EQ(s3eConfigGet("Title", 43), 43);
    // Two failing reads ran since the error was last read; the later one is what is reported.
    EXPECT_EQ(s3eConfigGetError(), S3E_CONFIG_ERR_NOT_NUMBER);
    EXPECT_EQ(s3eConfigGetErrorString(), std::string());

    // Before the store exists a lookup fails quietly.
    s3eConfigTerminate();
    EXPECT_EQ(s3eConfigGetString("s3e", "Title", buffer), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eConfigGetInt("s3e", "Title", &value), S3E_RESULT_ERROR);
    // No error is set here, unlike a missing key in an existing store, which gives
    // S3E_CONFIG_ERR_NOT_FOUND.
    EXPECT_EQ(s3eConfigGetError(), S3E_CONFIG_ERR_NONE);
    EXPECT_TRUE(raised().empty());
    // Storing then is a programming error.
    EXPECT_EQ(s3eConfigSetString("s3e", "Title", "x", S3E_TRUE), S3E_RESULT_ERROR);
    ASSERT_EQ(raised().size(), 1u);
    EXPECT_EQ(raised()[0].channel, "S3E_INTERNAL");
    // 19 is the identifier of this assertion site. The text is matched in parts, so a change to
    // the identifier or the wording has to be made here too.
    EXPECT_NE(raised()[0].text.find("IwAssert failure (S3E_INTERNAL, 19)."), std::string::npos);
    EXPECT_NE(raised()[0].text.find("attempt access config state before s3eConfigInit()"), std::string::npos);
}

TEST_F(ConfigTest, BoolIsTheLowByteAndLongValuesAreCut)
{
    s3eConfigSetString("s3e", "Big", "256", S3E_TRUE);
    s3eConfigSetString("s3e", "On", "on", S3E_TRUE);
    s3eConfigSetString("s3e", "Odd", "257", S3E_TRUE);
    // 256 is 0x100, whose low byte is 0, so the answer is false although the setting exists and
    // the default is true.
    EXPECT_EQ(s3eConfigGetBool("Big", S3E_TRUE), S3E_FALSE);
    EXPECT_EQ(s3eConfigGetBool("On", S3E_FALSE), S3E_TRUE);
    // 257 is 0x101 and its low byte is 1.
    EXPECT_EQ(s3eConfigGetBool("Odd", S3E_FALSE), 1);
    EXPECT_EQ(s3eConfigGetBool("Missing", S3E_TRUE), S3E_TRUE);

    const std::string longValue(2000, 'v');
    s3eConfigSetString("s3e", "Long", longValue.c_str(), S3E_TRUE);
    // 2000 characters go in and 1023 come back; the cut is silent, since get() would return
    // "<missing>" on an error.
    EXPECT_EQ(get("s3e", "Long"), std::string(1023, 'v'));

    // Only the first 127 characters are read as a number.
    s3eConfigSetString("s3e", "Late", (std::string(127, ' ') + "5").c_str(), S3E_TRUE);
    s3eConfigSetString("s3e", "Early", (std::string(126, ' ') + "5").c_str(), S3E_TRUE);
    int value = 0;
    // After 127 spaces the 5 is character 128, out of reach, so only blanks are read and the
    // conversion fails. With 126 spaces it is character 127 and still counts.
    EXPECT_EQ(s3eConfigGetIntS3E("Late", &value), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eConfigGetIntS3E("Early", &value), S3E_RESULT_SUCCESS);
    EXPECT_EQ(value, 5);
}

TEST_F(ConfigTest, IntFromStringTable)
{
    // When ok is false the value column is not used. The rows fix these rules: words are known by
    // their first letters in either case ("offset" reads as off, "one" as on), 0x means
    // hexadecimal and a leading 0 octal ("010" is 8), leading blanks are skipped, text after the
    // digits is ignored, and 0xffffffff wraps to -1.
    struct Case {
        const char* text;
        bool ok;
        int value;
    } cases[] = {
        {"On", true, 1},
        {"OFF", true, 0},
        {"true", true, 1},
        {"False", true, 0},
        {"one", true, 1},
        {"offset", true, 0},
        {"0xff", true, 255},
        {"0XFF", true, 255},
        {"010", true, 8},
        {"0", true, 0},
        {"42", true, 42},
        {"  \t-12", true, -12},
        {"+7", true, 7},
        {"-0x10", true, -16},
        {"12abc", true, 12},
        {"0xffffffff", true, -1},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"abc", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"   ", false, 0},
        {"yes", false, 0},
        {"- 5", false, 0},
    };
    for (const Case& c : cases) {
        // 99 is no result in the table, so finding it afterwards shows that a failed conversion
        // wrote nothing.
        int value = 99;
        const s3eResult r = s3eConfigGetIntFromString(c.text, &value);
        EXPECT_EQ(r == S3E_RESULT_SUCCESS, c.ok) << "'" << c.text << "'";
        EXPECT_EQ(value, c.ok ? c.value : 99) << "'" << c.text << "'";
    }
    int value = 0;
    EXPECT_EQ(s3eConfigGetIntFromString(nullptr, &value), S3E_RESULT_ERROR);
}

TEST_F(ConfigTest, ManyLookupsWarnAboutOlderNames)
{
    s3eConfigSetString("old", "Volume", "5", S3E_TRUE);
    s3eConfigSetString("new", "Title", "Skeldon", S3E_TRUE);
    // Both lists end with null, since the readers are given no count.
    const char* sections[] = {"new", "old", nullptr};
    const char* keys[] = {"Volume", nullptr};

    int value = 0;
    // The pairs are tried in order: new:Volume is missing, then old:Volume gives 5. A hit on a
    // later pair still succeeds but raises an assertion on the DEPRECATED channel.
    ASSERT_EQ(s3eConfigGetIntMany(sections, keys, &value), S3E_RESULT_SUCCESS);
    EXPECT_EQ(value, 5);
    ASSERT_EQ(raised().size(), 1u);
    EXPECT_EQ(raised()[0].channel, "DEPRECATED");
    EXPECT_NE(raised()[0].text.find("IwAssert failure (DEPRECATED, 22)."), std::string::npos) << raised()[0].text;
    // The message names the pair that was found first and the pair to use, which is the first of
    // the lists, second.
    EXPECT_NE(raised()[0].text.find("ICF setting 'old:Volume' is depricated.  Please use 'new:Volume' in future"),
              std::string::npos)
        << raised()[0].text;

    // Found under the first pair: no warning.
    raised().clear();
    char buffer[S3E_CONFIG_STRING_MAX];
    const char* titleKeys[] = {"Title", nullptr};
    ASSERT_EQ(s3eConfigGetStringMany(sections, titleKeys, buffer), S3E_RESULT_SUCCESS);
    EXPECT_STREQ(buffer, "Skeldon");
    EXPECT_TRUE(raised().empty());

    // The string reader has its own identifier; the two-section form is the same lookup.
    ASSERT_EQ(s3eConfigGetString2("new", "old", "Volume", buffer), S3E_RESULT_SUCCESS);
    EXPECT_STREQ(buffer, "5");
    // The list was empty after the Title lookup, so this one entry comes from the two-section
    // call.
    ASSERT_EQ(raised().size(), 1u);
    EXPECT_NE(raised()[0].text.find("(DEPRECATED, 21)"), std::string::npos);
    // Put back to 0 because value already holds 5 from the first lookup.
    value = 0;
    EXPECT_EQ(s3eConfigGetInt2("new", "old", "Volume", &value), S3E_RESULT_SUCCESS);
    EXPECT_EQ(value, 5);

    // A shorter list repeats its last entry: (a, k1), (a, k2), (a, k3).
    s3eConfigSetString("a", "k3", "third", S3E_TRUE);
    const char* one[] = {"a", nullptr};
    const char* three[] = {"k1", "k2", "k3", nullptr};
    ASSERT_EQ(s3eConfigGetStringMany(one, three, buffer), S3E_RESULT_SUCCESS);
    EXPECT_STREQ(buffer, "third");
    const char* none[] = {"k1", "k2", nullptr};
    s3eConfigGetError();
    // Neither (a, k1) nor (a, k2) is stored, so the search runs out and reports not found. A list
    // without a single entry, as below, is a parameter error instead.
    EXPECT_EQ(s3eConfigGetStringMany(one, none, buffer), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eConfigGetError(), S3E_CONFIG_ERR_NOT_FOUND);
    const char* empty[] = {nullptr};
    EXPECT_EQ(s3eConfigGetStringMany(empty, none, buffer), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eConfigGetError(), S3E_CONFIG_ERR_PARAM);
}

// ---- The command line ----

TEST_F(ConfigTest, DesktopCommandLineQuotesEachArgument)
{
    commandLine({"skeldon", "a b", "say\"hi\"", "--x=1"});
    char buffer[64];
    s3eDesktopGetCommandLine(buffer, sizeof(buffer));
    // The program name is left out. Each argument is followed by a space and wrapped in quotes,
    // except the one that already holds a quote, which is passed on unchanged.
    EXPECT_STREQ(buffer, "\"a b\" say\"hi\" \"--x=1\" ");
    char small[5];
    s3eDesktopGetCommandLine(small, sizeof(small));
    // Five bytes hold four characters and the terminator, so the text is cut inside the first
    // argument.
    EXPECT_STREQ(small, "\"a b");

    commandLine({"skeldon"});
    s3eDesktopGetCommandLine(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "");
}

TEST_F(ConfigTest, CommandLineOptionsFromTheProcessArguments)
{
    // One command line and one setting expected from it. An option without a section of its own
    // goes to "commandline"; bare arguments go there as argv[n], counted from 1 after the program
    // name.
    struct Case {
        std::vector<std::string> args;
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        {{"p", "first", "--s3e:SysTrace=1"}, "s3e", "SysTrace", "1"},
        {{"p", "first", "--s3e:SysTrace=1"}, "commandline", "argv[1]", "first"},
        // Wrapped in quotes, the first argument counts only 6 characters: a bare argument.
        {{"p", "--a=b"}, "commandline", "argv[1]", "--a=b"},
        {{"p", "x", "--a=b"}, "commandline", "a", "b"},
        {{"p", "--game-icf=/tmp/my game.icf"}, "commandline", "game-icf", "/tmp/my game.icf"},
        {{"p", "-db:1"}, "commandline", "db", "1"},
        {{"p", "-k: spaced value"}, "commandline", "k", "spaced value"},
        {{"p", "one", "two", "three"}, "commandline", "argv[3]", "three"},
    };
    for (const Case& c : cases) {
        // A new store for each case, so that a value left by an earlier one, such as argv[1],
        // cannot satisfy the check.
        s3eConfigTerminate();
        s3eConfigInit();
        commandLine(c.args);
        InsertCommandLineIntoConfig();
        EXPECT_EQ(get(c.section, c.key), c.value) << c.args.back() << " -> [" << c.section << "] " << c.key;
    }
}

TEST_F(ConfigTest, CommandLineTextForms)
{
    // Covers both spellings, --key=value and -key:value, with quoted and bare values. Blanks
    // between the colon and the value are skipped, and "tail", which belongs to no option, becomes
    // argv[1].
    ParseCommandLineData("--key=\"a b c\" -q:\"q v\" -rk: \"r v\" -s:bare -tk:   after  --sec:k=v tail", S3E_TRUE);
    EXPECT_EQ(get("commandline", "key"), "a b c");
    EXPECT_EQ(get("commandline", "q"), "q v");
    EXPECT_EQ(get("commandline", "rk"), "r v");
    EXPECT_EQ(get("commandline", "s"), "bare");
    EXPECT_EQ(get("commandline", "tk"), "after");
    EXPECT_EQ(get("sec", "k"), "v");
    EXPECT_EQ(get("commandline", "argv[1]"), "tail");

    // Options are measured from the end of the previous one: " -r:" is only 4 characters,
    // a bare argument.
    ParseCommandLineData("x -r:", S3E_TRUE);
    // The count of bare arguments starts again with each parse: here x is argv[1] and "-r:" is
    // argv[2].
    EXPECT_EQ(get("commandline", "argv[2]"), "-r:");

    // Keep mode; an option with nothing to store is skipped.
    ParseCommandLineData("--key=other -empty:", S3E_FALSE);
    // S3E_FALSE is keep mode, so "other" does not replace the value stored by the first parse.
    EXPECT_EQ(get("commandline", "key"), "a b c");
    EXPECT_EQ(get("commandline", "empty"), "<missing>");

    // Parts of more than 511 characters are not stored.
    const std::string longKey(600, 'k');
    // The key of 600 characters is over the limit. Dropping it must not end the parse, which is
    // why --after=2 follows.
    ParseCommandLineData(("--" + longKey + "=1 --after=2").c_str(), S3E_TRUE);
    EXPECT_EQ(get("commandline", longKey.c_str()), "<missing>");
    EXPECT_EQ(get("commandline", "after"), "2");
}

TEST_F(ConfigTest, CommandLineParseRestartsDynamicTracing)
{
    // The capture has to exist before the parse, as it sees only lines traced while it lives.
    TraceCapture trace;
    ParseCommandLineData("--xy=12", S3E_TRUE);
    EXPECT_TRUE(trace.contains("ParseCommandLineData [--xy=12]"));
    EXPECT_TRUE(trace.contains("setting [commandline]  xy=12"));
    EXPECT_TRUE(trace.contains("Dynamic Tracing (re)starting"));
}

TEST_F(ConfigTest, DesktopQueries)
{
    setenv("SKELDON_CONFIG_TEST_VAR", "value", 1);
    // Four bytes leave room for three characters and the terminator, so "value" is cut to "val".
    // The call still returns 0 for found; 1 means the variable is not set.
    char buffer[4];
    EXPECT_EQ(s3eDesktopGetEnvironmentVariable("SKELDON_CONFIG_TEST_VAR", buffer, sizeof(buffer)), 0);
    EXPECT_STREQ(buffer, "val");
    unsetenv("SKELDON_CONFIG_TEST_VAR");
    EXPECT_EQ(s3eDesktopGetEnvironmentVariable("SKELDON_CONFIG_TEST_VAR", buffer, sizeof(buffer)), 1);

    char dir[] = "/tmp/icfdesktopXXXXXX";
    // mkdtemp writes the final name over the X characters, so dir must be a writable array.
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string file = std::string(dir) + "/f";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_EQ(s3eDesktopGetFileAttributes(dir), 16u);
    EXPECT_EQ(s3eDesktopGetFileAttributes(file.c_str()), 0u);
    EXPECT_EQ(s3eDesktopGetFileAttributes((std::string(dir) + "/missing").c_str()), 1u);
    // The file goes first, because rmdir removes only an empty folder.
    unlink(file.c_str());
    rmdir(dir);

    char cwd[4096];
    ASSERT_EQ(s3eDesktopGetWorkingDirectory(cwd, sizeof(cwd)), cwd);
    char expected[4096];
    ASSERT_NE(getcwd(expected, sizeof(expected)), nullptr);
    EXPECT_STREQ(cwd, expected);
    // One byte cannot hold even "/" with its terminator. The call then returns null and leaves an
    // empty string; the 'x' makes that write visible.
    char tiny[1] = {'x'};
    EXPECT_EQ(s3eDesktopGetWorkingDirectory(tiny, sizeof(tiny)), nullptr);
    EXPECT_EQ(tiny[0], 0);
}

}  // namespace
