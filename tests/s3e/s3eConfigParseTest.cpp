// The .icf language, read from text in memory.
#include "AssertRecorder.h"

#include "IwDebug.h"
#include "s3eConfig.h"
#include "s3eError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Feeds .icf text straight to the reader and checks what ends up in the settings store and which
// assertions were raised. parse supplies a fixed Linux description with device ID 42, get reads a
// setting back or returns a marker, and uids reduces the recorded assertions to their numbers in
// order. The store, the list of assertions and the device override are shared by the process, so
// SetUp starts them clean and TearDown releases the override. Tests that loop over cases either
// restart the store or overwrite the one setting they probe.
class IcfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("S3E_QUIET", "1", 1);
        // Terminating first discards settings left by another test, so the initialisation starts
        // from an empty store.
        s3eConfigTerminate();
        ASSERT_EQ(s3eConfigInit(), S3E_RESULT_SUCCESS);
        s3eErrorInit();
        raised().clear();
        previous_ = IwAssertRegisterCallback(recordAssert);
    }
    void TearDown() override
    {
        IwAssertRegisterCallback(previous_);
        s3eConfigOverrideDeviceInfo_internal(S3E_FALSE, 0, nullptr);
        s3eConfigTerminate();
    }

    // This machine's description, as the reader gets it on Linux, with a device ID.
    static void parse(const std::string& text, const char* name = "test.icf", uint32 deviceID = 42)
    {
        // Text and length are passed separately, so NUL bytes inside the text reach the reader and
        // no terminator is relied on.
        s3eConfigReadText_internal(text.data(), (uint32)text.size(), "LINUX", "LINUX_DESKTOP", deviceID, "", "X86_64",
                                   name);
    }

    static std::string get(const char* section, const char* key)
    {
        char buffer[S3E_CONFIG_STRING_MAX];
        if (s3eConfigGetString(section, key, buffer) != S3E_RESULT_SUCCESS)
            return "<missing>";
        return buffer;
    }

    // The identifiers of the assertions raised, in order.
    static std::vector<int> uids()
    {
        std::vector<int> out;
        for (const RaisedAssert& r : raised()) {
            // The number follows the first comma, as in "IwAssert failure (S3E, 30)."; the
            // conversion starts two characters later and stops at the bracket, giving 30. A text
            // of another shape becomes -1, so it still shows up as an unexpected entry.
            const size_t at = r.text.find(", ");
            out.push_back(r.text.rfind("IwAssert failure (", 0) == 0 && at != std::string::npos
                              ? std::atoi(r.text.c_str() + at + 2)
                              : -1);
        }
        return out;
    }

private:
    IwAssertCallback previous_ = nullptr;
};

TEST_F(IcfTest, SectionsCommentsAndPlainSettings)
{
    parse(
        "# a comment\n"
        "// another\n"
        "\n"
        "[Trace]\n"
        "all=1\n"
        "   [S3E]   text after the bracket is ignored\n"
        "\tWinTitle   =   Skeldon the game   \n"
        "Tabbed\t= yes\n"
        "Flag\n"
        "Word then more = ignored\n"
        "Windows = a\\nb\\tc\\qd\n"
        "Url = http://example\n"
        "Hash = a # b\n"
        "Quoted = \"a # b // c\"\n"
        "Padded = \"  inside   \n"
        "Unclosed = \"open # still\n"
        "Empty = \"\"\n");
    // Stored under [Trace] and all, and found under trace and ALL: section and key names ignore
    // case.
    EXPECT_EQ(get("trace", "ALL"), "1");
    EXPECT_EQ(get("s3e", "WinTitle"), "Skeldon the game");
    EXPECT_EQ(get("s3e", "Tabbed"), "yes");
    EXPECT_EQ(get("s3e", "Flag"), "");
    // The key ends at the first blank. What follows is not an equals sign, so the rest of the line
    // is discarded and the key is stored without a value.
    EXPECT_EQ(get("s3e", "Word"), "");
    // Backslash n and backslash t are converted, while an unknown escape such as backslash q keeps
    // both characters.
    EXPECT_EQ(get("s3e", "Windows"), "a\nb\tc\\qd");
    // Two slashes start a comment in the middle of a value too, so a URL has to be quoted. The
    // quoted line below keeps both kinds of comment mark.
    EXPECT_EQ(get("s3e", "Url"), "http:");
    EXPECT_EQ(get("s3e", "Hash"), "a");
    EXPECT_EQ(get("s3e", "Quoted"), "a # b // c");
    // The opening quote protects the leading blanks. With no closing quote the trailing ones are
    // trimmed as usual.
    EXPECT_EQ(get("s3e", "Padded"), "  inside");
    EXPECT_EQ(get("s3e", "Unclosed"), "open # still");
    // An empty pair of quotes is not unwrapped; the value is the two quote characters.
    EXPECT_EQ(get("s3e", "Empty"), "\"\"");
    EXPECT_TRUE(raised().empty()) << raised()[0].text;
}

TEST_F(IcfTest, SectionHeaderLengths)
{
    const std::string name127(127, 's');
    const std::string name128(128, 's');
    // A name of 127 characters is the longest accepted. The sequence below is 31 for the long
    // header, then 34 for B=2, for [] and for C=3.
    parse("[" + name127 + "]\nA=1\n[" + name128 + "]\nB=2\n[]\nC=3\n");
    EXPECT_EQ(get(name127.c_str(), "A"), "1");
    // A rejected header also ends the section before it; otherwise B would land in the
    // 127-character section.
    EXPECT_EQ(get(name127.c_str(), "B"), "<missing>");
    EXPECT_EQ(get(name128.c_str(), "B"), "<missing>");
    EXPECT_EQ(get(name127.c_str(), "C"), "<missing>");
    // The long header is then a setting line with a key too long; after it, and after the
    // empty header (a setting line "[]" itself), no section is set.
    EXPECT_EQ(uids(), (std::vector<int>{31, 34, 34, 34}));
}

TEST_F(IcfTest, SettingLineErrors)
{
    const std::string key127(127, 'k');
    const std::string key128(128, 'k');
    // The lines come in the order of the expected numbers: 34 for Early, which precedes any
    // section, then 31 for the missing key, the 128-character key and the 888-character value. The
    // lines at the limits, 127 and 887, are stored without an assertion.
    parse(
        "Early = 1\n"
        "[s3e]\n"
        "= no key\n" +
        key127 + " = fits\n" + key128 + " = too long\n" + "V887 = " + std::string(887, 'v') + "\n" +
        "V888 = " + std::string(888, 'v') + "\n");
    EXPECT_EQ(get("s3e", "Early"), "<missing>");
    EXPECT_EQ(get("s3e", key127.c_str()), "fits");
    EXPECT_EQ(get("s3e", key128.c_str()), "<missing>");
    EXPECT_EQ(get("s3e", "V887"), std::string(887, 'v'));
    EXPECT_EQ(get("s3e", "V888"), "<missing>");
    EXPECT_EQ(uids(), (std::vector<int>{34, 31, 31, 31}));
    ASSERT_FALSE(raised().empty());
    EXPECT_NE(raised()[0].text.find("Warning: Variable assignment with no group set reading config file"),
              std::string::npos);
    EXPECT_NE(raised()[1].text.find("Warning: parse error reading config file"), std::string::npos);
}

TEST_F(IcfTest, AssertionsNameTheFileAndLine)
{
    parse("[s3e]\nok = 1\nbroken = [s3e] Missing + 1\n", "rom://app.icf");
    ASSERT_EQ(raised().size(), 1u);
    EXPECT_EQ(raised()[0].channel, "S3E");
    EXPECT_EQ(raised()[0].text,
              "IwAssert failure (S3E, 30).\n"
              "Message: Parse error in config file: Couldn't get value for [s3e]Missing in "
              "arithmetic expression\n"
              "In icf file: rom://app.icf\nLine: 2");

    // Without a name: an internal assertion first, then the short form of the suffix.
    raised().clear();
    // The setting has no section, so it raises an assertion of its own that can carry the short
    // suffix.
    parse("x = 1\n", nullptr);
    ASSERT_EQ(raised().size(), 2u);
    EXPECT_EQ(raised()[0].channel, "S3E_INTERNAL");
    EXPECT_NE(raised()[0].text.find("(S3E_INTERNAL, 20)"), std::string::npos);
    EXPECT_NE(raised()[0].text.find("Please set the icfName when calling s3eConfigReadFile"), std::string::npos);
    EXPECT_NE(raised()[1].text.find("Parsing icf file Line 0"), std::string::npos) << raised()[1].text;

    // The suffix belongs to the reading only.
    raised().clear();
    // With the module down, setting a value asserts, which gives a message raised outside any
    // reading to check for a leftover file name.
    s3eConfigTerminate();
    s3eConfigSetString("s3e", "x", "1", S3E_TRUE);
    ASSERT_EQ(raised().size(), 1u);
    EXPECT_EQ(raised()[0].text.find("icf file"), std::string::npos);
}

TEST_F(IcfTest, LongLinesAreReadInPieces)
{
    // 1,023 characters of comment, then the rest of the same physical line.
    parse("[s3e]\n# " + std::string(1021, 'x') + "tail=7\nnext=8\n");
    // The second piece begins with tail, not with the comment mark, so it is parsed as a setting.
    // The section is still s3e.
    EXPECT_EQ(get("s3e", "tail"), "7");
    EXPECT_EQ(get("s3e", "next"), "8");
}

// Arithmetic needs a setting reference and an operator; without either, as in the last two rows,
// the text is stored as it stands. Base is 100, so Base * 2 + 10 gives 210. 010 is octal 8, which
// makes 108, and 0x10 is 16, which makes 1600. The largest int plus 1 wraps to the smallest. A
// minus sign works as part of a number but not as an operator, so "+ -1" gives 99 and "- 1" is
// dropped.
TEST_F(IcfTest, ArithmeticForms)
{
    struct Case {
        const char* line;
        const char* value;  // null: dropped
        int uid;            // the assertion raised, 0 for none
    } cases[] = {
        {"Width = [s3e] Base * 2 + 10", "210", 0},
        {"Width = [s3e] Base + 5", "105", 0},
        {"Width = [s3e] Base * 0x10", "1600", 0},
        {"Width = [s3e] Base*3+1", "301", 0},
        {"Width = 5 + [s3e] Base * 3", "305", 0},
        {"Width = 010 + [S3E] BASE", "108", 0},
        {"Width = [s3e] Base + -1", "99", 0},
        {"Width = [s3e] Base + 1 # a comment", "101", 0},
        {"Width = [s3e] Max + 1", "-2147483648", 0},
        {"Width = [s3e] Base + 10 junk", nullptr, 29},
        {"Width = [s3e] Base * 2 - 1", nullptr, 29},
        {"Width = [s3e] Missing + 1", nullptr, 30},
        {"Width = [s3e] Text * 2", nullptr, 30},
        {"Width = [s3e] Base", "[s3e] Base", 0},
        {"Width = 5 + 3", "5 + 3", 0},
    };
    for (const Case& c : cases) {
        // A fresh store for each row, so that a dropped Width really reads as missing instead of
        // showing the previous row's result.
        s3eConfigTerminate();
        s3eConfigInit();
        raised().clear();
        parse(std::string("[s3e]\nBase = 100\nMax = 2147483647\nText = abc\n") + c.line + "\n");
        EXPECT_EQ(get("s3e", "Width"), c.value ? c.value : "<missing>") << c.line;
        EXPECT_EQ(uids(), c.uid ? std::vector<int>{c.uid} : std::vector<int>{}) << c.line;
    }

    raised().clear();
    const std::string longKey(128, 'w');
    // The long key costs only its own line: reading continues, and X becomes 1 + 1 = 2 from the
    // Base stored just before.
    parse("[s3e]\nBase = 1\n" + longKey + " = [s3e] Base + 1\n[other]\nX = [s3e] Base + 1\n");
    EXPECT_EQ(uids(), std::vector<int>{32});
    EXPECT_NE(raised()[0].text.find("Parse error in config file: setting name is too long parsing:\n"),
              std::string::npos);
    EXPECT_EQ(get("other", "X"), "2");
}

// Each case: a condition line, then whether the setting after it is stored, and the
// assertion it raises (0 for none).
struct ConditionCase {
    const char* line;
    bool kept;
    int uid;
};

TEST_F(IcfTest, DeviceConditions)
{
    // The version packs the major number into the upper 16 bits and the minor into the lower, so
    // this is 15.2. That satisfies >= 15.0 but not >= 15.3.
    s3eConfigOverrideDeviceInfo_internal(S3E_TRUE, (15 << 16) | 2, "ThinkPad X1");
    // A well-formed condition that does not match drops the setting silently, while an unknown
    // name or a malformed line also raises an assertion. The ID rows test the 42 that parse
    // passes: it lies in 40-50 but not in 43-50, and equals both 0x2a and octal 052. A quoted
    // entry is compared with the device name instead, ignoring case.
    const ConditionCase cases[] = {
        {"{OS=LINUX}", true, 0},
        {"{os=linux}", true, 0},
        {"{OS=IPHONE}", false, 0},
        {"{OS=LINUX }", false, 26},  // the blank belongs to the name
        {"{OS=BEOS}", false, 26},
        {"{OS=ANY}", true, 0},
        {"{OS=LINUX >= 15.0}", true, 0},
        {"{OS=LINUX >= 15.3}", false, 0},
        {"{OS=LINUX == 15.2}", true, 0},
        {"{OS=LINUX > 15.2}", false, 0},
        {"{OS=LINUX < 16.0}", true, 0},
        {"{OS=LINUX <= 14.9}", false, 0},
        {"{OS=LINUX>=15.0}", false, 26},  // the name swallows the comparison
        {"{OS=IPHONE >= 1.0}", false, 0},
        {"{CLASS=LINUX_DESKTOP}", true, 0},
        {"{CLASS=LINUX_GENERIC}", false, 0},
        {"{CLASS=TOASTER}", false, 23},
        {"{ARCH=X86_64}", true, 0},
        {"{ARCH=ARM}", false, 0},
        {"{ARCH=MIPS}", false, 23},
        {"{RUNTIME=ART}", false, 0},
        {"{RUNTIME=ANY}", true, 0},
        {"{RUNTIME=JVM}", false, 23},
        {"{ID=LINUX 40-50}", true, 0},
        {"{ID=LINUX 43-50}", false, 0},
        {"{ID=LINUX 1, 0x2a}", true, 0},
        {"{ID=LINUX 052}", true, 0},
        {"{ID=LINUX 1,2,3}", false, 0},
        {"{ID=LINUX \"thinkpad x1\"}", true, 0},
        {"{ID=LINUX \"Other\", 7}", false, 0},
        {"{ID=IPHONE 42}", false, 0},
        {"{ID=LINUX junk}", false, 27},
        {"{ID=LINUX}", false, 27},
        {"{FOO=BAR}", false, 28},
        {"{nonsense", false, 28},
        {"{=LINUX}", false, 28},
    };
    for (const ConditionCase& c : cases) {
        s3eConfigTerminate();
        s3eConfigInit();
        raised().clear();
        parse(std::string("[s3e]\n") + c.line + "\nProbe = 1\n");
        // The condition is left open at the end of the text, so Probe depends on it alone: stored
        // when it holds, missing otherwise.
        EXPECT_EQ(get("s3e", "Probe") == "1", c.kept) << c.line;
        EXPECT_EQ(uids(), c.uid ? std::vector<int>{c.uid} : std::vector<int>{}) << c.line;
    }
}

TEST_F(IcfTest, OSVersionUnknownReadsAsZero)
{
    // Without an override the device module is asked; it knows no version on this desktop.
    parse("[s3e]\n{OS=LINUX >= 15.0}\nA=1\n{OS=LINUX <= 15.0}\nB=1\n{OS=LINUX >= 0.0}\nC=1\n");
    // Zero is not at least 15.0, so A is skipped. It is at most 15.0 and at least 0.0, so B and C
    // are stored.
    EXPECT_EQ(get("s3e", "A"), "<missing>");
    EXPECT_EQ(get("s3e", "B"), "1");
    EXPECT_EQ(get("s3e", "C"), "1");
}

TEST_F(IcfTest, ComparisonsWithStoredSettings)
{
    s3eConfigSetString("commandline", "mode", "Demo", S3E_TRUE);
    // A comparison with a missing setting fails whatever the operator, so != does not hold either.
    // Ordering needs numbers on both sides: text in the setting fails quietly, text in the
    // condition raises 28. Numbers may be hexadecimal or negative, so a Count of 5 passes <= 0x5
    // and > -10.
    const ConditionCase cases[] = {
        {"{[s3e] SysTrace == 1}", true, 0}, {"{ [S3E] systrace == 1 }", true, 0},
        {"{[s3e] Name == HELLO}", true, 0}, {"{[s3e] Name != HELLO}", false, 0},
        {"{[s3e] Name != other}", true, 0}, {"{[s3e] Title == \"My Game\"}", true, 0},
        {"{[s3e] Missing == 1}", false, 0}, {"{[s3e] Missing != 1}", false, 0},
        {"{[s3e] Missing > 0}", false, 0},  {"{[s3e] Count > 4}", true, 0},
        {"{[s3e] Count >= 5}", true, 0},    {"{[s3e] Count < 5}", false, 0},
        {"{[s3e] Count <= 0x5}", true, 0},  {"{[s3e] Count > -10}", true, 0},
        {"{[s3e] Name > 1}", false, 0},      // the setting is not a number
        {"{[s3e] Count > abc}", false, 28},  // the value is not
        {"{[s3e] Count = 5}", false, 0},     // not an operator
        {"{[s3e] Count <> 5}", false, 0},   {"{[commandline] mode == demo}", true, 0},
    };
    for (const ConditionCase& c : cases) {
        raised().clear();
        // The store is not restarted between rows, because the commandline setting made above must
        // survive. Resetting Probe to 0 instead keeps an earlier row's 1 from counting as a pass.
        s3eConfigSetString("s3e", "Probe", "0", S3E_TRUE);
        parse(std::string("[s3e]\nSysTrace = 1\nName = hello\nTitle = \"My Game\"\nCount = 5\n") + c.line +
              "\nProbe = 1\n");
        EXPECT_EQ(get("s3e", "Probe") == "1", c.kept) << c.line;
        EXPECT_EQ(uids(), c.uid ? std::vector<int>{c.uid} : std::vector<int>{}) << c.line;
    }
}

TEST_F(IcfTest, ConditionBlocks)
{
    // The first condition fails and stays in force past the lone brace until the spaced pair ends
    // it. The third one fails as well, but the matching one after it takes its place, so Second is
    // stored.
    parse(
        "[s3e]\n"
        "{OS=IPHONE}\n"
        "InBlock = 1\n"
        "}\n"
        "AfterBrace = 1\n"
        "{ }\n"
        "AfterEnd = 1\n"
        "{OS=IPHONE}\n"
        "{OS=LINUX}\n"
        "Second = 1\n"
        "{}\n");
    EXPECT_EQ(get("s3e", "InBlock"), "<missing>");
    // A lone closing brace is a setting line, not the end of the block.
    EXPECT_EQ(get("s3e", "AfterBrace"), "<missing>");
    // The lone brace falls inside the skipped block, so it is not stored as a key either.
    EXPECT_EQ(get("s3e", "}"), "<missing>");
    EXPECT_EQ(get("s3e", "AfterEnd"), "1");
    // Blocks do not nest: each condition decides anew.
    EXPECT_EQ(get("s3e", "Second"), "1");
    EXPECT_TRUE(raised().empty());
}

TEST_F(IcfTest, BadInputNeverBreaksTheReader)
{
    s3eConfigSetString("s3e", "Kept", "yes", S3E_TRUE);

    // Bytes of every value, NULs included.
    std::string binary;
    // Fixed seed, so the 20,000 bytes are the same on each run and a failure can be repeated.
    uint32_t x = 12345;
    for (int i = 0; i < 20000; ++i) {
        x = x * 1103515245u + 12345u;
        binary += (char)(x >> 16);
    }
    parse(binary, "binary.icf");
    // Rubbish may raise assertions, but it must not disturb what was stored before or invent a
    // width.
    EXPECT_EQ(get("s3e", "Kept"), "yes");
    EXPECT_EQ(s3eConfigGet("WinWidth", 77), 77);

    // A NUL ends the line's text; the next line is read as usual.
    parse(std::string("[s3e]\nA = 1\0junk = 2\nB = 2\n", 27), "nul.icf");
    // Given as 27 bytes so that the NUL is included. A keeps the text before it, and junk vanishes
    // with the rest of that line.
    EXPECT_EQ(get("s3e", "A"), "1");
    EXPECT_EQ(get("s3e", "junk"), "<missing>");
    EXPECT_EQ(get("s3e", "B"), "2");

    // Truncated files: a last line without a line feed, an unclosed quote or condition.
    parse("[s3e]\r\nCrlf = 1\r\nLast = 64", "cut.icf");
    // The carriage return is not part of the value, and the final line counts even though no line
    // feed ends it.
    EXPECT_EQ(get("s3e", "Crlf"), "1");
    EXPECT_EQ(get("s3e", "Last"), "64");
    parse("[s3e]\nTitle = \"abc", "cut.icf");
    EXPECT_EQ(get("s3e", "Title"), "abc");
    raised().clear();
    parse("[s3e]\nBefore = 1\n{OS=LIN", "cut.icf");
    // A condition cut off by the end of the text is still judged by what is there: LIN is no known
    // system name, hence 26.
    EXPECT_EQ(uids(), std::vector<int>{26});
    // A length of zero must be accepted; there is nothing to check afterwards except that the call
    // returns.
    parse("", "empty.icf");

    int value = 0;
    // Shows that the module still works after all this input: a lookup that fails returns an error
    // and leaves the not-found code to be read.
    EXPECT_EQ(s3eConfigGetIntS3E("NotThere", &value), S3E_RESULT_ERROR);
    EXPECT_EQ(s3eConfigGetError(), S3E_CONFIG_ERR_NOT_FOUND);
}

}  // namespace
