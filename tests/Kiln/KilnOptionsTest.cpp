// The player's options over a documents folder of each test's own.
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnConfigLoader.h"
#include "Kiln/KilnDamagedFiles.h"
#include "Kiln/KilnOptions.h"
#include "Kiln/KilnString.h"

#include "PlatformFixture.h"
#include "TraceCapture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using Kiln::Config;
using Kiln::ConfigLoader;
using Kiln::String;

namespace {

using NameSet = std::set<String>;

// Copies the names in the set's own order into plain strings, so that a comparison checks the
// order too and a failure prints readable text.
std::vector<std::string> asTexts(std::set<String> const& names)
{
    std::vector<std::string> out;
    for (String const& name : names)
        out.emplace_back(name.c_str());
    return out;
}

// Every test works on files in its own home folder. The constructor of Options already loads the
// named file, so a fresh object shows what is really on disk, while the object under test shows
// what is held in memory.
class OptionsTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        Config::Init2F();
        bringUp(PlatformFixture::Options{.display = false, .files = true});
    }

    bool exists(std::string const& name) { return std::filesystem::exists(home / name); }

    // A fresh object over the same files.
    static Ptr<Kiln::Options> reload(char const* name = "options") { return new Kiln::Options(name); }
};

TEST_F(OptionsTest, WithoutAnyFileEveryOptionHasItsDefault)
{
    Kiln::Options options("options");
    // The constructor has already tried the file; this call repeats the attempt to get its result.
    EXPECT_FALSE(options.Load("options"));
    EXPECT_STREQ(options.GetFileName().c_str(), "options");
    EXPECT_FLOAT_EQ(options.GetSoundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(options.GetMusicVolume(), 0.5f);
    EXPECT_EQ(options.GetFPS(), 60);
    EXPECT_STREQ(options.GetLanguage().c_str(), "EN");
    EXPECT_TRUE(options.IsRightHanded());
    // GetLanguage answers "EN" as a fallback, but that does not count as a language having been
    // set.
    EXPECT_FALSE(options.IsLanguageSet());
    EXPECT_TRUE(options.GetFilesToDownload().empty());
    EXPECT_EQ(options.GetInt("w_wide", 1024), 1024);
    EXPECT_EQ(options.GetLInt("profile_win_timestamp", -3), -3);
    EXPECT_TRUE(options.GetBool("fullscreen", true));
    // A null default is allowed and reads as an empty string.
    EXPECT_STREQ(options.GetString("nothing", nullptr).c_str(), "");
    // The volume was read above and still has no entry, so reading a default does not store it.
    EXPECT_FALSE(options.HasItem("sounds"));
}

TEST_F(OptionsTest, OlderYamlFileIsTakenOverAndTheStoreWinsAfterTheNextSave)
{
    plant("options.yaml", "music: 0.2\nfps: 30\nhand: left\nlanguage: DE\n");
    {
        Kiln::Options options("options");
        EXPECT_TRUE(options.Load("options"));
        EXPECT_FLOAT_EQ(options.GetMusicVolume(), 0.2f);
        EXPECT_EQ(options.GetFPS(), 30);
        EXPECT_FALSE(options.IsRightHanded());
        EXPECT_TRUE(options.IsLanguageSet());
        EXPECT_STREQ(options.GetLanguage().c_str(), "DE");
        // Loading the older file does not convert it; the store appears only with the first save.
        EXPECT_FALSE(exists("options.v2"));

        options.SetMusicVolume(0.7f, true);
        ASSERT_TRUE(exists("options.v2"));
        // Stored enciphered, not as text.
        EXPECT_EQ(slurp("options.v2").find("music"), std::string::npos);
    }
    // The older file still says 0.2 (and now 0.1): the store is read first from now on.
    plant("options.yaml", "music: 0.1\n");
    Ptr<Kiln::Options> again = reload();
    EXPECT_FLOAT_EQ(again->GetMusicVolume(), 0.7f);
    // The replaced yaml file has no fps or language any more, so 30 and "DE" show that the first
    // save carried over every value and not just the changed one.
    EXPECT_EQ(again->GetFPS(), 30);
    EXPECT_STREQ(again->GetLanguage().c_str(), "DE");
}

TEST_F(OptionsTest, EveryKindOfValueSurvivesSaveAndLoad)
{
    // Too large for 32 bits, so a narrowing anywhere on the way would change it.
    long long const stamp = 1700000000123LL;
    {
        Kiln::Options options("options");
        options.SetSoundVolume(0.25f, false);
        options.SetFPS(30);
        options.SetRightHanded(true, false);
        options.SetLanguage("CS", false);
        // Stored as false and read back below with a default of true, so a lost entry would show.
        // The integers are read with defaults that differ from their values for the same reason.
        options.SetBool("fullscreen", false);
        options.SetInt("w_wide", 1280);
        options.SetInt("display_index", -1);
        options.SetLInt("profile_win_timestamp", stamp);
        options.SetFloat("gamma", 1.75f);
        options.SetString("name", "Ada");
        options.SetFilesToDownload(NameSet{"b.pak", "a.pak"}, false);
        // Nothing reaches the file before a save.
        EXPECT_FALSE(exists("options.v2"));
        ASSERT_TRUE(options.Save());
    }
    // A separate object reads the file, so nothing checked from here on can come from the first
    // object's memory.
    Ptr<Kiln::Options> options = reload();
    EXPECT_FLOAT_EQ(options->GetSoundVolume(), 0.25f);
    EXPECT_EQ(options->GetFPS(), 30);
    EXPECT_TRUE(options->IsRightHanded());
    EXPECT_STREQ(options->GetLanguage().c_str(), "CS");
    EXPECT_FALSE(options->GetBool("fullscreen", true));
    EXPECT_EQ(options->GetInt("w_wide", 0), 1280);
    EXPECT_EQ(options->GetInt("display_index", 0), -1);
    EXPECT_EQ(options->GetLInt("profile_win_timestamp", 0), stamp);
    EXPECT_FLOAT_EQ(options->GetFloat("gamma", 0.0f), 1.75f);
    EXPECT_STREQ(options->GetString("name", "").c_str(), "Ada");
    EXPECT_EQ(asTexts(options->GetFilesToDownload()), (std::vector<std::string>{"a.pak", "b.pak"}));

    // The binary form keeps each value's type.
    Ptr<Config> tree = ConfigLoader::Load("options", "yaml", Config::COMPRESSION_ZLIB_2F);
    ASSERT_TRUE(tree);
    EXPECT_EQ((*tree)["profile_win_timestamp"].GetType(), Config::TYPE_LLINT);
    EXPECT_EQ((*tree)["sounds"].GetType(), Config::TYPE_FLOAT);
    EXPECT_EQ((*tree)["fullscreen"].GetType(), Config::TYPE_BOOL);
}

TEST_F(OptionsTest, ReadsConvertBetweenTypes)
{
    Kiln::Options options("options");
    options.SetFloat("f", 2.9f);
    options.SetString("s", "yes");
    options.SetString("n", "42");
    options.SetInt("i", 0);
    // The float is cut towards zero, not rounded: 2.9 gives 2.
    EXPECT_EQ(options.GetInt("f", 0), 2);
    // The text "yes" counts as true.
    EXPECT_TRUE(options.GetBool("s", false));
    EXPECT_EQ(options.GetInt("n", 0), 42);
    EXPECT_EQ(options.GetLInt("n", 0), 42);
    // A present key wins over the default, whatever it holds.
    EXPECT_FALSE(options.GetBool("i", true));
    // The integer 0 is turned into the text "0" and does not fall back to the default.
    EXPECT_STREQ(options.GetString("i", "default").c_str(), "0");
}

TEST_F(OptionsTest, SetRightHandedStoresLeftAndSaves)
{
    Kiln::Options options("options");
    options.SetRightHanded(false, true);
    EXPECT_STREQ(options.GetString("hand", "").c_str(), "left");
    EXPECT_FALSE(options.IsRightHanded());
    // The second argument of the setter asked for a save, so the new object already sees the left
    // hand.
    EXPECT_FALSE(reload()->IsRightHanded());

    options.SetRightHanded(true, false);
    EXPECT_TRUE(options.IsRightHanded());
    // Without a save the change stays in memory: this object is right-handed while the file still
    // says left.
    EXPECT_FALSE(reload()->IsRightHanded());
}

TEST_F(OptionsTest, FilesToDownloadAreKeptInTheStringsOrder)
{
    Kiln::Options options("options");
    // The flag here does not ask for a save as it does in the other setters. False replaces the
    // list and true adds to it, which is why "cc" joins "a" and "b" below while "d" later stands
    // alone.
    options.SetFilesToDownload(NameSet{"b", "a"}, false);
    EXPECT_EQ(asTexts(options.GetFilesToDownload()), (std::vector<std::string>{"a", "b"}));
    // Longer names come first.
    options.SetFilesToDownload(NameSet{"cc"}, true);
    EXPECT_EQ(asTexts(options.GetFilesToDownload()), (std::vector<std::string>{"cc", "a", "b"}));
    options.RemoveFileToDownload("a");
    EXPECT_EQ(asTexts(options.GetFilesToDownload()), (std::vector<std::string>{"cc", "b"}));
    // Removing a name that is not in the list changes nothing.
    options.RemoveFileToDownload("missing");
    EXPECT_EQ(asTexts(options.GetFilesToDownload()), (std::vector<std::string>{"cc", "b"}));
    options.SetFilesToDownload(NameSet{"d"}, false);
    EXPECT_EQ(asTexts(options.GetFilesToDownload()), (std::vector<std::string>{"d"}));

    ASSERT_TRUE(options.Save());
    Ptr<Config> tree = ConfigLoader::Load("options", "yaml", Config::COMPRESSION_ZLIB_2F);
    ASSERT_TRUE(tree);
    ASSERT_TRUE((*tree)["dow_files"].IsSeq());
    // Only "d" was held at the time of the save; the names replaced before it must not linger in
    // the file.
    EXPECT_EQ((*tree)["dow_files"].GetSize(), 1);
}

TEST_F(OptionsTest, FilesToDownloadReplaceAnythingButASequence)
{
    // A scalar stands where a sequence is expected. It reads as an empty list, and adding to it
    // has to put a new sequence in its place.
    plant("options.yaml", "dow_files: x.pak\n");
    Kiln::Options options("options");
    EXPECT_TRUE(options.GetFilesToDownload().empty());
    options.SetFilesToDownload(NameSet{"a"}, true);
    EXPECT_EQ(asTexts(options.GetFilesToDownload()), (std::vector<std::string>{"a"}));
    // The shared empty sequence that a scalar answers with is untouched.
    Kiln::ConfigScalar scalar(1);
    EXPECT_TRUE(scalar.AsSeq().empty());
}

// A file that cannot be used gives one trace line when the defaults take its place.
TEST_F(OptionsTest, UnusableFilesLeaveEveryOptionAtItsDefault)
{
    // Each case describes the two files present before loading. A null means the file is absent,
    // whereas an empty string makes an empty file, which counts as damaged. The expected result
    // follows from whether either file can be used.
    struct Case {
        char const* what;
        char const* v2;    // null: no such file
        char const* yaml;  // null: no such file
        bool loaded;
        float music;
    };
    Case const cases[] = {
        {"top level is a sequence", nullptr, "- music\n- 0.2\n", false, 0.5f},
        {"top level is a scalar", nullptr, "just text\n", false, 0.5f},
        {"malformed yaml", nullptr, "music: [0.2\n", false, 0.5f},
        {"damaged store file, no older file", "garbage bytes, not enciphered", nullptr, false, 0.5f},
        {"damaged store file falls back to the older file", "garbage", "music: 0.3\n", true, 0.3f},
        {"empty store file falls back to the older file", "", "music: 0.4\n", true, 0.4f},
        {"no file at all", nullptr, nullptr, false, 0.5f},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files of the previous case go first, since a leftover one could serve as the
        // fallback for this case.
        std::filesystem::remove(home / "options.v2");
        std::filesystem::remove(home / "options.yaml");
        if (c.v2)
            plant("options.v2", c.v2);
        if (c.yaml)
            plant("options.yaml", c.yaml);
        // The capture has to start before the object is built, because the constructor loads and
        // may already write a line.
        TraceCapture trace;
        Kiln::Options options("options");
        EXPECT_EQ(options.Load("options"), c.loaded);
        EXPECT_FLOAT_EQ(options.GetMusicVolume(), c.music);
        EXPECT_EQ(options.GetFPS(), 60);
        // No entry is left behind by a failed load, so the 0.5 above comes from the default and
        // not from a partly read file.
        EXPECT_EQ(options.HasItem("music"), c.loaded);
        size_t said = 0;
        // Each captured line adds 1 if it contains the message and 0 if not.
        for (std::string const& line : TraceCapture::lines())
            said += line.find("Options file \"options\" cannot be read: the defaults replace it") != std::string::npos;
        // Once per load (the object loads at construction, and again above).
        EXPECT_EQ(said, !c.loaded && (c.v2 || c.yaml) ? 2u : 0u);
    }
}

// Options cut anywhere or filled with rubbish either load whole or start from the defaults
// with the file kept beside itself and the player told, before any save can write over it.
TEST_F(OptionsTest, ADamagedFileIsKeptAndToldBeforeTheDefaultsAreSaved)
{
    {
        Kiln::Options options("options");
        options.SetMusicVolume(0.3f, false);
        options.SetSoundVolume(0.7f, false);
        options.SetLanguage("DE", false);
        options.SetRightHanded(false, false);
        ASSERT_TRUE(options.Save());
    }
    // The intact bytes are taken once here; the damaged versions below are all made from them.
    std::string const stored = slurp("options.v2");
    std::string const older = "music: 0.3\nsounds: 0.7\nlanguage: DE\nhand: left\n";
    struct Damage {
        char const* file;
        std::string bytes;
    };
    std::vector<Damage> cases;
    // Fifty lengths spread from 0 to one byte short of the whole file. If the file had 99 bytes,
    // they would be 0, 2, 4 and so on up to 98, so the intact file is never among them.
    for (size_t k = 0; k < 50; ++k)
        cases.push_back({"options.v2", stored.substr(0, (stored.size() - 1) * k / 49)});
    // The same length as the real file but filled with one repeated byte, so a check of the size
    // alone would not notice it.
    cases.push_back({"options.v2", std::string(stored.size(), '\x77')});
    // One case for each line of the older file: the text up to that line's end, followed by a
    // sequence that is never closed. The first is "music: 0.3" and then "music: [0." on the next
    // line.
    for (size_t end = older.find('\n'); end != std::string::npos; end = older.find('\n', end + 1))
        cases.push_back({"options.yaml", older.substr(0, end + 1) + "music: [0."});
    for (Damage const& d : cases) {
        SCOPED_TRACE(std::string(d.file) + " cut to " + std::to_string(d.bytes.size()));
        // The previous case has saved a new store file, which would be read before a planted yaml
        // file and hide its damage. The old copies go as well, so that a copy found below was made
        // by this load.
        std::filesystem::remove(home / "options.v2");
        std::filesystem::remove(home / "options.v2.bak");
        std::filesystem::remove(home / "options.yaml.bak");
        plant(d.file, d.bytes);
        // Takes a notice that an earlier load may have left, so that the checks below see only
        // what this load raises.
        Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::SETTINGS);
        Kiln::Options options("options");
        // A cut file may still load, but then it must hold every value: the saved settings and not
        // a mixture with defaults. In that case no notice may be raised either.
        bool const whole = options.HasItem("music");
        if (whole) {
            EXPECT_FLOAT_EQ(options.GetMusicVolume(), 0.3f);
            EXPECT_EQ(options.GetLanguage(), String("DE"));
            EXPECT_FALSE(options.IsRightHanded());
            EXPECT_FALSE(Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::SETTINGS));
            continue;
        }
        EXPECT_FLOAT_EQ(options.GetMusicVolume(), 0.5f);
        EXPECT_TRUE(options.IsRightHanded());
        EXPECT_TRUE(Kiln::DamagedFiles::TakeNotice(Kiln::DamagedFiles::SETTINGS));
        std::string const bak = std::string(d.file) + ".bak";
        ASSERT_TRUE(exists(bak));
        // The copy has to match the damaged file byte for byte, even when that file is empty.
        EXPECT_EQ(slurp(bak), d.bytes);
        // This save puts a new store file in place, which is the moment when the player's only
        // data would be lost if no copy had been made.
        options.SetMusicVolume(0.9f, true);
        EXPECT_EQ(slurp(bak), d.bytes) << "the next save leaves the copy alone";
        // The yaml file goes but the store stays, which is what the check after the loop relies
        // on.
        std::filesystem::remove(home / "options.yaml");
    }
    EXPECT_TRUE(exists("options.v2")) << "the last case saved";
}

// Volumes from a file are held to 0..1 with a trace line: 7.5 or -3 never reach the mixer.
TEST_F(OptionsTest, VolumesFromAFileAreHeldToTheirRange)
{
    // Both ends of the range are valid: 0 and 1 are kept without a trace line, while 7.5 and 1e30
    // become 1 and -3 becomes 0.
    struct Case {
        char const* stored;
        float volume;
        bool told;
    };
    Case const cases[] = {
        {"7.5", 1.0f, true}, {"-3", 0.0f, true}, {"1e30", 1.0f, true},
        {"1", 1.0f, false},  {"0", 0.0f, false}, {"0.25", 0.25f, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.stored);
        std::filesystem::remove(home / "options.v2");
        // Both volumes get the same text, so each of the two options has to be limited on its own.
        plant("options.yaml", std::string("music: ") + c.stored + "\nsounds: " + c.stored + "\n");
        TraceCapture trace;
        Kiln::Options options("options");
        EXPECT_FLOAT_EQ(options.GetMusicVolume(), c.volume);
        EXPECT_FLOAT_EQ(options.GetSoundVolume(), c.volume);
        EXPECT_EQ(trace.contains("is outside 0..1"), c.told);
    }
}

TEST_F(OptionsTest, FailedSaveLeavesTheStoredOptionsReadable)
{
    Kiln::Options options("options");
    options.SetMusicVolume(0.3f, true);
    ASSERT_TRUE(exists("options.v2"));
    std::string const before = slurp("options.v2");

    // The new file cannot be written beside the old one.
    std::filesystem::create_directories(home / "options.v2.tmp");
    options.SetMusicVolume(0.9f, true);
    // The setter gives no sign of the failure, so an explicit save is made to see the false
    // result.
    EXPECT_FALSE(options.Save());
    EXPECT_EQ(slurp("options.v2"), before);
    EXPECT_FLOAT_EQ(reload()->GetMusicVolume(), 0.3f);
    // The unsaved change is still held.
    EXPECT_FLOAT_EQ(options.GetMusicVolume(), 0.9f);
}

// A setter asked to save writes the file again only when it changes a value, or when the
// file lacks something held (an unsaved change, no file yet, an older plain file).
TEST_F(OptionsTest, ASaveThatWouldWriteTheSameBytesIsLeftOut)
{
    // Tells whether the file was written again, which its contents cannot show when the bytes are
    // equal. A save writes a new file beside the old one before replacing it; both exist for a
    // moment, so the number must differ. Zero means that there is no file.
    auto inode = [&]() -> std::uintmax_t {
        struct stat info {};
        return ::stat((home / "options.v2").c_str(), &info) == 0 ? std::uintmax_t(info.st_ino) : 0;
    };
    struct Case {
        const char* name;
        std::function<void(Kiln::Options&)> change;
        bool written;
    };
    // Changes start from a file with French, music 0.25, sound 0.75 and the left hand. The value
    // 0.2500001 is only a few float steps from 0.25, so it shows that the setter compares exactly;
    // a tolerance like that of EXPECT_FLOAT_EQ would treat them as equal and leave the save out.
    const std::vector<Case> cases = {
        {"the same language", [](Kiln::Options& o) { o.SetLanguage("FR", true); }, false},
        {"the same music volume", [](Kiln::Options& o) { o.SetMusicVolume(0.25f, true); }, false},
        {"the same sound volume", [](Kiln::Options& o) { o.SetSoundVolume(0.75f, true); }, false},
        {"the same hand", [](Kiln::Options& o) { o.SetRightHanded(false, true); }, false},
        {"another language", [](Kiln::Options& o) { o.SetLanguage("DE", true); }, true},
        {"a slightly other volume", [](Kiln::Options& o) { o.SetMusicVolume(0.2500001f, true); }, true},
        {"the other hand", [](Kiln::Options& o) { o.SetRightHanded(true, true); }, true},
        {"the same language after an unsaved change",
         [](Kiln::Options& o) {
             // SetFPS only changes memory. The language is unchanged, yet asking for a save has to
             // write, or the 24 would be missing from the file.
             o.SetFPS(24);
             o.SetLanguage("FR", true);
         },
         true},
        {"the same language after unsaved files to download",
         [](Kiln::Options& o) {
             // True adds the name to the list and does not save it, so the file is behind when the
             // language setter runs.
             o.SetFilesToDownload(NameSet{"x"}, true);
             o.SetLanguage("FR", true);
         },
         true},
        {"the same language, not saving", [](Kiln::Options& o) { o.SetLanguage("FR", false); }, false},
        {"an explicit save", [](Kiln::Options& o) { o.Save(); }, true},
    };
    for (const Case& c : cases) {
        {
            // Sets the starting values again for each case, because an earlier one may have saved
            // a different language, volume or hand.
            Kiln::Options first("options");
            first.SetLanguage("FR", false);
            first.SetMusicVolume(0.25f, false);
            first.SetSoundVolume(0.75f, false);
            first.SetRightHanded(false, false);
            ASSERT_TRUE(first.Save());
        }
        // A new object loaded from the file holds nothing unsaved, so any write that follows is
        // caused by the change under test.
        Kiln::Options options("options");
        const std::uintmax_t before = inode();
        ASSERT_NE(before, 0u);
        c.change(options);
        EXPECT_EQ(inode() != before, c.written) << c.name;
        // Whatever was left out, a fresh load sees every value held.
        Ptr<Kiln::Options> again = reload();
        EXPECT_STREQ(again->GetLanguage().c_str(), options.GetLanguage().c_str()) << c.name;
        EXPECT_FLOAT_EQ(again->GetMusicVolume(), options.GetMusicVolume()) << c.name;
        EXPECT_EQ(again->IsRightHanded(), options.IsRightHanded()) << c.name;
        if (c.written) {
            EXPECT_EQ(again->GetFPS(), options.GetFPS()) << c.name;
        }
    }

    // No file yet, or only the older plain one: the first save asked for writes the store.
    std::filesystem::remove(home / "options.v2");
    {
        Kiln::Options fresh("options");
        // "EN" is also what GetLanguage answers by default, but with no file on disk the save must
        // not be left out.
        fresh.SetLanguage("EN", true);
        EXPECT_TRUE(exists("options.v2")) << "no file yet";
    }
    std::filesystem::remove(home / "options.v2");
    plant("options.yaml", "language: DE\n");
    Kiln::Options older("options");
    // The value equals the one just loaded from the yaml file; what is missing is the store file
    // itself, so it has to be written.
    older.SetLanguage("DE", true);
    EXPECT_TRUE(exists("options.v2")) << "an older plain file";
}

TEST_F(OptionsTest, SaveTargets)
{
    // No name: nothing is written anywhere.
    Kiln::Options unnamed("");
    unnamed.SetSoundVolume(0.1f, true);
    EXPECT_FALSE(unnamed.Save());
    EXPECT_FALSE(exists(".v2"));

    // Another name once; later saves still go to the loaded name. Folders are made.
    Kiln::Options options("profiles/p1/options");
    options.SetFPS(45);
    // The name given applies to this call alone. The folder does not exist yet and is made by the
    // save.
    ASSERT_TRUE(options.Save("backup/options"));
    EXPECT_TRUE(exists("backup/options.v2"));
    EXPECT_FALSE(exists("profiles/p1/options.v2"));
    // Nothing has changed since the backup, but that went to another file, so the options' own
    // file still has to be written.
    ASSERT_TRUE(options.Save());
    EXPECT_TRUE(exists("profiles/p1/options.v2"));
    // The backup is a complete file that can be loaded under its own name.
    EXPECT_EQ(reload("backup/options")->GetFPS(), 45);
}

}  // namespace
