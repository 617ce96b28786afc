// String tables: lookup with fallback, merging YAML and JSON files, the application's table
// loader, the word tables of each language and the small text utilities.
#include "Kiln/KilnStringManager.h"

#include "Kiln/KilnPlayer.h"

#include "PlatformFixture.h"
#include "KilnStringTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using Kiln::String;
using Kiln::StringManager;

namespace {

// Copies each text by its length and not up to the first zero byte, and keeps the list's order so
// that tests can check it.
std::vector<std::string> strings(StringManager::TextList const& list)
{
    std::vector<std::string> out;
    for (String const& s : list)
        out.emplace_back(s.c_str(), static_cast<size_t>(s.length()));
    return out;
}

// Brings the platform up with file access, for the tests that read tables. Those that only use
// tables in memory stay plain tests.
class StringTableFileTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{.display = false, .files = true}); }

    // The platform folds the case of file names: the folder holds them in lower case.
    std::string plant(std::string name, std::string const& content)
    {
        // The cast matters: passing tolower a negative char, as bytes above 127 can be, is
        // undefined.
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The qualifier is needed because this method hides the base one; a bare call would call
        // itself without end.
        PlatformFixture::plant(name, content);
        return "ram://" + name;
    }
};

// Builds a chain of three tables, german to english to grand, to show how far a lookup goes.
TEST(StringManagerTest, MissingKeysAndOneLevelOfFallback)
{
    Ptr<StringManager> grand = new StringManager();
    grand->SetText("deep", "from the grandparent");
    Ptr<StringManager> english = new StringManager();
    english->SetText("hello", "Hello");
    english->SetText("both", "english");
    english->SetFallback(grand);
    Ptr<StringManager> german = new StringManager(String("DE"));
    german->SetText("both", "deutsch");
    german->SetFallback(english);

    EXPECT_EQ(german->GetText("both"), "deutsch");
    EXPECT_EQ(german->GetText("hello"), "Hello");
    // Only one step is followed: german asks english, but english doesn't go on to its own
    // fallback, so a key held by the third table counts as missing.
    EXPECT_EQ(german->GetText("deep"), "There is no string with key: deep");
    EXPECT_EQ(german->GetText(""), "There is no string with key: ");
    german->SetText("both", "neu");
    EXPECT_EQ(german->GetText("both"), "neu");

    // The table holds its fallback: releasing the caller's handle keeps it alive.
    english = nullptr;
    EXPECT_EQ(german->GetText("hello"), "Hello");
    german->SetFallback(nullptr);
    EXPECT_EQ(german->GetText("hello"), "There is no string with key: hello");
}

TEST(StringManagerTest, KeysInStringOrderAndRandomEntries)
{
    StringManager table;
    // An empty table gives an empty text and doesn't fail.
    EXPECT_TRUE(table.GetRandomString().isEmpty());
    table.SetText("ab", "2");
    table.SetText("b", "1");
    table.SetText("abc", "3");
    // In this string order a longer key comes before its own prefix, so "abc" precedes "ab".
    // Ordinary dictionary order would put "ab" first.
    EXPECT_EQ(strings(table.GetKeysList()), (std::vector<std::string>{"abc", "ab", "b"}));
    // Draws several times because the result varies. It checks only that a stored text comes back,
    // not a key and not how evenly they are drawn.
    for (int i = 0; i < 20; ++i) {
        String const r = table.GetRandomString();
        EXPECT_TRUE(r == "1" || r == "2" || r == "3") << r.c_str();
    }
}

TEST(StringManagerTest, WordTablesFollowTheExactLanguageCode)
{
    StringManager english;
    EXPECT_EQ(english.GetLanguage(), "EN");
    EXPECT_EQ(english._subjectPronouns[2], "it");
    EXPECT_EQ(english._numberWords[0], "no");
    EXPECT_EQ(english._ordinalWords[0], "none");
    // Entry 0 is the word for zero, so the index is the number itself: 21 counting words cover 0
    // to 20, and 31 ordinals cover 0 to 30.
    EXPECT_EQ(english._numberWords.size(), 21U);
    EXPECT_EQ(english._ordinalWords.size(), 31U);
    EXPECT_TRUE(english._ordinalWordsMasculine.empty());
    EXPECT_TRUE(english._ordinalWordsFeminine.empty());

    // The code is compared with its case, so "de" isn't German and gets the English words.
    StringManager lower(String("de"));
    EXPECT_EQ(lower._subjectPronouns[2], "it");

    StringManager german(String("DE"));
    EXPECT_EQ(german._subjectPronouns[2], "es");
    // The blanks are part of the entries: 13 has one in front and 23 has one on both sides. A
    // German message has to allow for them when it places the tag.
    EXPECT_EQ(german._ordinalWords[13], " dreizehnte");
    EXPECT_EQ(german._ordinalWords[23], " dreiundzwanzigsten ");

    StringManager chinese(String("ZH"));
    EXPECT_EQ(str(chinese._subjectPronouns[2]), "\xe5\xae\x83");

    // A loader switching language after construction: French fills the gendered tables,
    // and a later switch away leaves them as they are.
    StringManager table;
    // The code is set before Init, so that the word tables are filled for the new language.
    table.SetLanguage("FR");
    table.Init();
    // Split into two literals because a hex escape takes in as many hex digits as follow it, and
    // the "a" would be read as part of the escape.
    EXPECT_EQ(str(table._subjectPronouns[2]),
              "\xc3\xa7"
              "a");
    // An ASSERT, because the lines below index into these tables and would read past the end of a
    // shorter one.
    ASSERT_EQ(table._ordinalWordsMasculine.size(), 31U);
    ASSERT_EQ(table._ordinalWordsFeminine.size(), 31U);
    EXPECT_EQ(str(table._ordinalWordsFeminine[1]), "premi\xc3\xa8re");
    EXPECT_EQ(str(table._ordinalWords[12]), "douzi\xc3\xa8me");
    table.SetLanguage("EN");
    table.Init();
    EXPECT_EQ(table._subjectPronouns[0], "he");
    EXPECT_EQ(table._ordinalWordsMasculine.size(), 31U);
}

TEST(StringManagerTest, TextUtilities)
{
    EXPECT_TRUE(StringManager::FirstUpper(String()).isEmpty());
    EXPECT_EQ(StringManager::FirstUpper("hello"), "Hello");
    EXPECT_EQ(StringManager::FirstLower("ABC"), "aBC");
    // The first letter here is two bytes in UTF-8 and is left alone: only a plain ASCII letter is
    // raised.
    EXPECT_EQ(str(StringManager::FirstUpper("\xc3\xa4pfel")), "\xc3\xa4pfel");
    EXPECT_EQ(StringManager::AllUpper("mIx3d"), "MIX3D");
    EXPECT_EQ(StringManager::AllLower("MiX"), "mix");
    // The last argument widens the change from the first letter to the whole text.
    EXPECT_EQ(StringManager::ConditionUpper("ab", true, true), "AB");
    EXPECT_EQ(StringManager::ConditionUpper("ab", true, false), "Ab");
    EXPECT_EQ(StringManager::ConditionUpper("ab", false, false), "ab");

    // 1994 shows the subtractive pairs: m, cm, xc, iv. Zero has no Roman form and gives the letter
    // "a" in the case asked for, while negative numbers and those above 100000 come back as
    // digits. 100000 is the largest value written out, as one hundred m.
    struct Case {
        int n;
        bool upper;
        std::string out;
    } const romans[] = {
        {1994, false, "mcmxciv"},
        {4, false, "iv"},
        {40, false, "xl"},
        {0, false, "a"},
        {0, true, "A"},
        {-3, false, "-3"},
        {14, true, "XIV"},
        {100001, true, "100001"},
        {3999, false, "mmmcmxcix"},
        {100000, false, std::string(100, 'm')},
    };
    for (Case const& c : romans)
        EXPECT_EQ(str(StringManager::RomanNumber(c.n, c.upper)), c.out) << c.n;
    EXPECT_EQ(String("ab") + String("cd"), "abcd");
}

TEST(StringManagerTest, DefaultPlayerCreateFunctionMakesAnEnginePlayer)
{
    // The function returns a new player, and the handle takes it over.
    Ptr<Kiln::KilnPlayerI> player = StringManager::_createKilnPlayerFunc();
    // Stops here on null, since the lines below use the player.
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->GetMsgName().isEmpty());
    player->SetGender(Kiln::GENDER_FEMALE);
    EXPECT_EQ(player->GetGender(), Kiln::GENDER_FEMALE);
}

TEST_F(StringTableFileTest, YamlMergesAddAndOverwrite)
{
    StringManager table;
    // The temporary path lives until the end of the whole expression, so its c_str() is valid
    // during the load.
    EXPECT_TRUE(table.LoadFromYaml(plant("a.yaml", "one: first\nshared: from a\n").c_str()));
    // Loading adds to the table and replaces keys it already has, so the order of the files
    // matters. A map or a list as a value still makes an entry, with an empty text, and a number
    // is kept as its text.
    EXPECT_TRUE(table.LoadFromYaml(plant("b.yaml",
                                         "shared: from b\nnested: {x: 1}\nlist: [1, 2]\n"
                                         "tags: \"[P] has [n] coin[ns]\"\nnum: 42\n")
                                       .c_str()));
    EXPECT_EQ(table.GetText("one"), "first");
    EXPECT_EQ(table.GetText("shared"), "from b");
    EXPECT_EQ(table.GetText("nested"), "");
    EXPECT_EQ(table.GetText("list"), "");
    EXPECT_EQ(table.GetText("tags"), "[P] has [n] coin[ns]");
    EXPECT_EQ(table.GetText("num"), "42");

    // A sequence at the top adds nothing but still counts as read.
    EXPECT_TRUE(table.LoadFromYaml(plant("seq.yaml", "- a\n- b\n").c_str()));
    // Six keys: one, shared, nested, list, tags and num.
    EXPECT_EQ(table.GetKeysList().size(), 6U);
    EXPECT_FALSE(table.LoadFromYaml("ram://missing.yaml"));
    EXPECT_FALSE(table.LoadFromYaml(nullptr));
    // A failed load leaves the table as it was.
    EXPECT_EQ(table.GetKeysList().size(), 6U);
}

TEST_F(StringTableFileTest, JsonMergesAndRejectsWhatDoesNotParse)
{
    StringManager table;
    table.SetText("old", "kept");
    // A repeated key keeps its last value, and whatever follows the closing brace is ignored. A
    // number is skipped here, whereas the YAML reader stores it as text.
    EXPECT_TRUE(table.LoadFromJson(
        plant("t.json", "{\"a\": \"A\", \"b\": \"B\", \"a\": \"A2\", \"n\": 5} trailing junk").c_str()));
    EXPECT_EQ(table.GetText("a"), "A2");
    EXPECT_EQ(table.GetText("b"), "B");
    EXPECT_EQ(table.GetText("n"), "There is no string with key: n");  // not a text: skipped
    EXPECT_EQ(table.GetText("old"), "kept");

    // Taken before the failing loads, to show that none of them leaves anything behind, even where
    // "x" was read before the error.
    std::size_t const before = table.GetKeysList().size();
    EXPECT_FALSE(table.LoadFromJson(plant("nobrace.json", "{\"x\": \"y\"").c_str()));
    EXPECT_FALSE(table.LoadFromJson(plant("comma.json", "{\"x\": \"y\",}").c_str()));
    EXPECT_FALSE(table.LoadFromJson(plant("array.json", "[\"x\"]").c_str()));
    EXPECT_FALSE(table.LoadFromJson(plant("empty.json", "").c_str()));
    EXPECT_FALSE(table.LoadFromJson("ram://missing.json"));
    EXPECT_EQ(table.GetKeysList().size(), before);
}

// Downloaded tables may nest as deep as their size allows; the reader never recurses on it.
TEST_F(StringTableFileTest, JsonNestedAMillionLevelsDeepIsReadWithoutExhaustingTheStack)
{
    std::size_t const depth = 1000000;
    // The deep value isn't a text, so it is passed over, but the reader must get through it to
    // reach the closing brace.
    std::string const deep = "{\"ok\": \"yes\", \"deep\": " + std::string(depth, '[') + std::string(depth, ']') + "}";
    StringManager table;
    EXPECT_TRUE(table.LoadFromJson(plant("deep.json", deep).c_str()));
    EXPECT_EQ(table.GetText("ok"), "yes");
    // The same depth without the closing brackets doesn't parse, and must end in a plain false.
    EXPECT_FALSE(table.LoadFromJson(plant("open.json", "{\"deep\": " + std::string(depth, '[') + "}").c_str()));
}

TEST_F(StringTableFileTest, LoaderPicksTheLanguageFileAndFallsBackToEnglish)
{
    plant("localization_strings/game_strings_EN.yaml", "title: Ship\nonly_en: English only\n");
    plant("localization_strings/game_strings_DE.yaml", "title: Schiff\n");
    plant("localization_strings/voidrelics_strings_EN.yaml", "relic: Relic\n");

    // The language code and ".yaml" are added to this prefix, so "gameStrings" with "DE" leads to
    // the German file planted above. An unknown table name has an empty prefix.
    EXPECT_EQ(StringManager::GetTablePathPrefix("gameStrings"), "localization_strings/game_strings_");
    EXPECT_EQ(StringManager::GetTablePathPrefix("hintStrings"), "localization_strings/hints_strings_");
    EXPECT_TRUE(StringManager::GetTablePathPrefix("noSuchStrings").isEmpty());

    Ptr<StringManager> german = StringManager::LoadTable("gameStrings", "DE", "ram://");
    EXPECT_EQ(german->GetText("title"), "Schiff");
    // The fallback is by file, not by key: the German file exists, so the English one isn't
    // consulted for a key it lacks.
    EXPECT_EQ(german->GetText("only_en"), "There is no string with key: only_en");
    EXPECT_EQ(german->GetLanguage(), "DE");

    // No French file: the English texts, with the French words.
    Ptr<StringManager> french = StringManager::LoadTable("gameStrings", "FR", "ram://");
    EXPECT_EQ(french->GetText("title"), "Ship");
    EXPECT_EQ(french->GetLanguage(), "FR");
    // The words follow the language asked for and not the file that was read.
    EXPECT_EQ(french->_ordinalWordsFeminine.size(), 31U);

    // Tables without an English fallback, unknown names and missing files give empty tables.
    Ptr<StringManager> relics = StringManager::LoadTable("voidrelicsStrings", "DE", "ram://");
    // An English file for this table is planted above, and still isn't used for German.
    EXPECT_EQ(relics->GetText("relic"), "There is no string with key: relic");
    Ptr<StringManager> unknown = StringManager::LoadTable("noSuchStrings", "EN", "ram://");
    EXPECT_TRUE(unknown->GetKeysList().empty());
    Ptr<StringManager> missing = StringManager::LoadTable("chatStrings", "EN", "ram://");
    EXPECT_EQ(missing->GetText("hi"), "There is no string with key: hi");
}

// Besides its own file, this table takes in other files in the folder whose names end in the
// language's suffix.
TEST_F(StringTableFileTest, MissionTablesMergeDownloadedFilesOfTheLanguage)
{
    plant("localization_strings/multiplayermissions_strings_EN.yaml", "m1_title: Base\n");
    plant("localization_strings/m2_EN.yaml", "m2_title: Downloaded\n");
    plant("localization_strings/m3_DE.yaml", "m3_title: Andere Sprache\n");
    // The name is the suffix with nothing before it, which doesn't count as a mission file, so its
    // key must stay missing.
    plant("localization_strings/_EN.yaml", "m4_title: Name starts with the suffix\n");
    Ptr<StringManager> table = StringManager::LoadTable("multiplayermissionStrings", "EN", "ram://");
    EXPECT_EQ(table->GetText("m1_title"), "Base");
    EXPECT_EQ(table->GetText("m2_title"), "Downloaded");
    EXPECT_EQ(table->GetText("m3_title"), "There is no string with key: m3_title");
    EXPECT_EQ(table->GetText("m4_title"), "There is no string with key: m4_title");
}

}  // namespace
