// Binary configuration files, the ".v2" store and the choice of a file form by name, over a
// documents folder of each test's own.
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnConfigLoader.h"
#include "Kiln/KilnString.h"

#include "KilnStringTestSupport.h"
#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>

using Kiln::Config;
using Kiln::ConfigLoader;
using Kiln::ConfigMapping;
using Kiln::ConfigScalar;
using Kiln::ConfigSequence;
using Kiln::String;

namespace {

// Lets trees be compared by their uncompressed encoding. A null tree becomes "(null)", so a failed
// load shows up as a mismatch and not as a crash.
std::string plainBytes(Config const* tree)
{
    if (!tree)
        return "(null)";
    String out;
    tree->SaveAsBinaryString(out, Config::COMPRESSION_NONE);
    return str(out);
}

// Only "music" depends on the argument: 1 gives 0.25 and 3 gives 0.75. Trees made with different
// arguments thus have different bytes, and a test can tell which one a file holds.
Ptr<ConfigMapping> sampleTree(int volume)
{
    Ptr<ConfigMapping> tree = new ConfigMapping();
    tree->Add("music", new ConfigScalar(0.25f * static_cast<float>(volume)));
    tree->Add("language", new ConfigScalar("EN"));
    Ptr<ConfigSequence> files = new ConfigSequence();
    files->AddScalar(String("a.pak"));
    tree->Add("dow_files", files);
    return tree;
}

class ConfigLoaderTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        Config::Init2F();
        bringUp(Options{.display = false, .files = true});
    }

    // Looks at the disk directly, past the file layer, with names relative to the test's home
    // folder.
    bool exists(std::string const& name) { return std::filesystem::exists(home / name); }
};

TEST_F(ConfigLoaderTest, SaveWritesTheEncipheredV2FileAndLoadReadsIt)
{
    Ptr<ConfigMapping> tree = sampleTree(1);
    // The extension passed to Save does not shape the name: the tree goes to p1.v2, and no p1.yaml
    // appears.
    ASSERT_TRUE(ConfigLoader::Save(tree, "profiles/p1", "yaml"));
    EXPECT_TRUE(exists("profiles/p1.v2"));
    EXPECT_FALSE(exists("profiles/p1.yaml"));
    EXPECT_FALSE(exists("profiles/p1.v2.tmp"));

    // The file is mode 3 exactly: the tree's encoding, not a readable payload.
    String expected;
    tree->SaveAsBinaryString(expected, Config::COMPRESSION_ZLIB_2F);
    // Equal bytes mean that the store adds no header or trailer of its own to the encoding.
    EXPECT_EQ(slurp("profiles/p1.v2"), str(expected));

    // The mode and extension given to Load change nothing.
    for (Config::Compression mode : {Config::COMPRESSION_NONE, Config::COMPRESSION_LZ4, Config::COMPRESSION_ZLIB}) {
        Ptr<Config> back = ConfigLoader::Load("profiles/p1", "json", mode);
        EXPECT_EQ(plainBytes(back), plainBytes(tree)) << "mode " << mode;
    }
    EXPECT_EQ(plainBytes(Config::LoadFromBinaryFile("ram://profiles/p1.v2", Config::COMPRESSION_ZLIB_2F)),
              plainBytes(tree));
    // The mode is not detected from the content: reading this file directly with another mode
    // gives null.
    EXPECT_FALSE(Config::LoadFromBinaryFile("profiles/p1.v2", Config::COMPRESSION_ZLIB));
    EXPECT_FALSE(ConfigLoader::Save(nullptr, "profiles/p2", ""));
}

TEST_F(ConfigLoaderTest, MissingEmptyOrDamagedFilesLoadAsNull)
{
    ASSERT_TRUE(ConfigLoader::Save(sampleTree(2), "good", ""));
    // The damaged samples are cut or altered from a file that is known to load, so each differs
    // from a good one in just one way.
    std::string const good = slurp("good.v2");
    plant("empty.v2", "");
    plant("half.v2", good.substr(0, good.size() / 2));
    plant("short.v2", good.substr(0, good.size() - 1));
    plant("text.v2", "music: 0.5\n");
    std::string flipped = good;
    // Flips the lowest bit of the middle byte. The XOR is done in int, hence the cast back to
    // char.
    flipped[good.size() / 2] = static_cast<char>(flipped[good.size() / 2] ^ 1);
    plant("flipped.v2", flipped);
    for (char const* name : {"missing", "empty", "half", "short", "text", "flipped"})
        EXPECT_FALSE(ConfigLoader::Load(name, "", Config::COMPRESSION_ZLIB_2F)) << name;
    EXPECT_FALSE(Config::LoadFromBinaryFile(nullptr, Config::COMPRESSION_NONE));
    // Shows that the failures above come from the damage and not from the setup.
    EXPECT_TRUE(ConfigLoader::Load("good", "", Config::COMPRESSION_ZLIB_2F));
}

TEST_F(ConfigLoaderTest, LoadNeverFollowsItsExtensionOrMode)
{
    // A plain file of the extension is the callers' fall-back, never the store's; a store
    // file in another mode does not read even when that mode is asked for.
    plant("options.yaml", "music: 0.2\n");
    String plain;
    sampleTree(1)->SaveAsBinaryString(plain, Config::COMPRESSION_NONE);
    // The bytes are a valid tree in mode 0, so it is the store's own fixed mode that turns them
    // down, not damage.
    plant("profile.v2", str(plain));
    EXPECT_FALSE(ConfigLoader::Load("options", "yaml", Config::COMPRESSION_NONE));
    EXPECT_FALSE(ConfigLoader::Load("profile", "", Config::COMPRESSION_NONE));
    EXPECT_FALSE(ConfigLoader::Load("profile", "v2", Config::COMPRESSION_NONE));
}

TEST_F(ConfigLoaderTest, FileExistLooksForTheStoreThenThePlainName)
{
    plant("options.yaml", "music: 0.2\n");
    plant("plain", "x");
    ASSERT_TRUE(ConfigLoader::Save(sampleTree(1), "stored", "yaml"));
    // "options" exists only as options.yaml, so it is found with "yaml" but not with "json" or an
    // empty extension. "stored" exists only as stored.v2 and is found whichever extension is
    // given. An empty or null extension means the bare name.
    struct Case {
        char const* name;
        char const* extension;
        bool expected;
    } const cases[] = {
        {"options", "yaml", true}, {"options", "json", false}, {"options", "", false},   {"plain", "", true},
        {"plain", nullptr, true},  {"stored", "", true},       {"stored", "yaml", true}, {"absent", "yaml", false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(ConfigLoader::FileExist(c.name, c.extension), c.expected)
            << c.name << " / " << (c.extension ? c.extension : "(null)");
}

TEST_F(ConfigLoaderTest, AFailedWriteLeavesTheOldFileReadable)
{
    Ptr<ConfigMapping> old = sampleTree(1);
    ASSERT_TRUE(ConfigLoader::Save(old, "options", ""));
    std::string const oldBytes = slurp("options.v2");

    // The temporary file cannot be made beside the target.
    std::filesystem::create_directories(home / "options.v2.tmp");
    EXPECT_FALSE(ConfigLoader::Save(sampleTree(3), "options", ""));
    EXPECT_EQ(slurp("options.v2"), oldBytes);
    EXPECT_EQ(plainBytes(ConfigLoader::Load("options", "", Config::COMPRESSION_ZLIB_2F)), plainBytes(old));
    std::filesystem::remove(home / "options.v2.tmp");

    // A tree that cannot be encoded faithfully is not written at all.
    Ptr<ConfigMapping> tooBig = sampleTree(3);
    // 16777217 is 2^24 + 1 characters. A text of that length makes the save fail, both through the
    // store and directly, and leaves neither a changed target nor a temporary file.
    std::string const big(16777217, 'x');
    tooBig->Add("text", new ConfigScalar(big.c_str()));
    EXPECT_FALSE(ConfigLoader::Save(tooBig, "options", ""));
    EXPECT_FALSE(tooBig->SaveAsBinaryFile("options.v2", Config::COMPRESSION_NONE));
    EXPECT_EQ(slurp("options.v2"), oldBytes);
    EXPECT_FALSE(exists("options.v2.tmp"));

    // A drive that cannot be written.
    EXPECT_FALSE(old->SaveAsBinaryFile("rom://options.v2", Config::COMPRESSION_ZLIB_2F));
    EXPECT_FALSE(old->SaveAsBinaryFile("", Config::COMPRESSION_ZLIB_2F));

    // And a good write still replaces the file.
    Ptr<ConfigMapping> fresh = sampleTree(4);
    // The failed writes must leave nothing behind that blocks this one, the saving mutex included.
    ASSERT_TRUE(ConfigLoader::Save(fresh, "options", ""));
    EXPECT_EQ(plainBytes(ConfigLoader::Load("options", "", Config::COMPRESSION_ZLIB_2F)), plainBytes(fresh));
}

TEST_F(ConfigLoaderTest, BinaryFilesInEveryMode)
{
    Ptr<ConfigMapping> tree = sampleTree(2);
    for (Config::Compression mode :
         {Config::COMPRESSION_NONE, Config::COMPRESSION_LZ4, Config::COMPRESSION_ZLIB, Config::COMPRESSION_ZLIB_2F}) {
        // The mode's number is part of the name; COMPRESSION_NONE is 0, so its file is the m0.bin
        // checked after the loop.
        std::string const name = "modes/m" + std::to_string(static_cast<int>(mode)) + ".bin";
        std::filesystem::create_directories(home / "modes");
        ASSERT_TRUE(tree->SaveAsBinaryFile(name.c_str(), mode)) << "mode " << mode;
        EXPECT_EQ(plainBytes(Config::LoadFromBinaryFile(name.c_str(), mode)), plainBytes(tree)) << "mode " << mode;
    }
    // In mode 0 the file is the plain encoding and nothing else.
    EXPECT_EQ(slurp("modes/m0.bin"), plainBytes(tree));
}

// A salvage says the file was whole only when it was: every cut of a file in every mode reads
// as not whole, whatever of its tree still came back, and the whole file reads as whole.
TEST_F(ConfigLoaderTest, ASalvagedFileIsWholeOnlyWhenNothingOfItIsMissing)
{
    Ptr<ConfigMapping> tree = sampleTree(3);
    // Two hundred entries make the file long enough for the forty cuts to fall at many different
    // places.
    Ptr<ConfigSequence> many = new ConfigSequence();
    for (int i = 0; i < 200; ++i)
        many->AddScalar(String::Format("entry %d of the list", i));
    tree->Add("entries", many);
    std::filesystem::create_directories(home / "salvage");
    for (Config::Compression mode :
         {Config::COMPRESSION_NONE, Config::COMPRESSION_LZ4, Config::COMPRESSION_ZLIB, Config::COMPRESSION_ZLIB_2F}) {
        SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)));
        ASSERT_TRUE(tree->SaveAsBinaryFile("salvage/whole.bin", mode));
        std::string const good = slurp("salvage/whole.bin");
        bool whole = false;
        EXPECT_EQ(plainBytes(Config::SalvageFromBinaryFile("salvage/whole.bin", mode, whole)), plainBytes(tree));
        EXPECT_TRUE(whole);
        for (size_t k = 0; k < 40; ++k) {
            // Spreads the cuts evenly from 1 byte to one byte short of the file. For 1000 bytes, k
            // = 0 gives 1, k = 20 gives 1 + 19960 / 39 = 512, and k = 39 gives 999. Multiplying
            // before dividing keeps the integer steps even.
            size_t const cut = 1 + (good.size() - 2) * k / 39;
            plant("salvage/cut.bin", good.substr(0, cut));
            // Starts as true so that the call itself has to clear it, just as it starts as false
            // above where the call has to set it. The returned tree is ignored, because a cut file
            // may still yield part of one.
            whole = true;
            Config::SalvageFromBinaryFile("salvage/cut.bin", mode, whole);
            EXPECT_FALSE(whole) << "cut to " << cut << " of " << good.size();
        }
    }
}

TEST_F(ConfigLoaderTest, LoadFromFileChoosesTheReaderByTheNamesEnding)
{
    plant("levels/tiles.yaml", "kind: hull\n");
    // The file layer folds names to lower case; the ending is still tested in capitals.
    plant("data/ship.json", "{\"kind\": \"cabin\"}");
    plant("doc.xml", "<ship><kind>engine</kind></ship>");
    plant("yaml", "kind: bare\n");
    ASSERT_TRUE(ConfigLoader::Save(sampleTree(1), "store", ""));

    // The mode is passed but has no effect on a name with a text ending.
    Ptr<Config> yaml = Config::LoadFromFile("levels/tiles.yaml", Config::COMPRESSION_ZLIB_2F);
    ASSERT_TRUE(yaml);
    EXPECT_EQ(yaml->GetValueAsString("kind", ""), "hull");
    Ptr<Config> json = Config::LoadFromFile("data/SHIP.JSON", Config::COMPRESSION_NONE);
    ASSERT_TRUE(json);
    EXPECT_EQ(json->GetValueAsString("kind", ""), "cabin");
    EXPECT_TRUE(Config::LoadFromFile("doc.Xml", Config::COMPRESSION_NONE));
    // The name is just "yaml", with no dot, and still selects the YAML reader.
    Ptr<Config> bare = Config::LoadFromFile("yaml", Config::COMPRESSION_NONE);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->GetValueAsString("kind", ""), "bare");
    // An ending that is not one of the text forms leads to the binary reader, and there the mode
    // does count.
    EXPECT_EQ(plainBytes(Config::LoadFromFile("store.v2", Config::COMPRESSION_ZLIB_2F)), plainBytes(sampleTree(1)));
    // Binary bytes under a text name go to the text reader, which does not make the tree.
    plant("store.yaml", slurp("store.v2"));
    // Checks for a different tree and not for null, since the text reader may return either;
    // plainBytes copes with both.
    EXPECT_NE(plainBytes(Config::LoadFromFile("store.yaml", Config::COMPRESSION_ZLIB_2F)), plainBytes(sampleTree(1)));
    EXPECT_FALSE(Config::LoadFromFile(nullptr, Config::COMPRESSION_NONE));
}

TEST_F(ConfigLoaderTest, SaveAsFileChoosesTheWriterByTheNamesEnding)
{
    Ptr<ConfigMapping> tree = new ConfigMapping();
    tree->Add("b", new ConfigScalar(1));
    tree->Add("aa", new ConfigScalar("x"));

    // Both JSON saves hold the same tree but differ in mode: the one with COMPRESSION_NONE has
    // line breaks, the one with COMPRESSION_ZLIB is compact.
    ASSERT_TRUE(tree->SaveAsFile("pretty.json", Config::COMPRESSION_NONE));
    ASSERT_TRUE(tree->SaveAsFile("compact.JSON", Config::COMPRESSION_ZLIB));
    ASSERT_TRUE(tree->SaveAsFile("text.yaml", Config::COMPRESSION_ZLIB_2F));
    ASSERT_TRUE(tree->SaveAsFile("tree.xml", Config::COMPRESSION_ZLIB));
    EXPECT_NE(slurp("pretty.json").find('\n'), std::string::npos);
    EXPECT_EQ(slurp("compact.json"), "{\"aa\":\"x\",\"b\":1}");  // the file layer folds names
    Ptr<Config> text = Config::LoadFromYaml("text.yaml");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetValueAsString("aa", ""), "x");
    // "xml" is only read: a tree saved under that name is written in the binary form.
    EXPECT_EQ(plainBytes(Config::LoadFromBinaryFile("tree.xml", Config::COMPRESSION_ZLIB)), plainBytes(tree));
}

TEST_F(ConfigLoaderTest, BinaryWritesWaitForMutexForSaving)
{
    Ptr<ConfigMapping> tree = sampleTree(1);
    // Atomic because it is read while the writer runs. The plain bool "saved" is read only after
    // join, which makes the thread's write visible.
    std::atomic<bool> done{false};
    bool saved = false;
    // Taken before the thread starts, so the writer cannot get the mutex first.
    std::unique_lock<std::mutex> held(Kiln::mutexForSaving());
    std::thread writer([&] {
        saved = tree->SaveAsBinaryFile("locked.v2", Config::COMPRESSION_ZLIB_2F);
        done = true;
    });
    // Gives a writer that did not wait the time to finish and be noticed. A thread that is slow to
    // start cannot make the test fail. The checks that follow are EXPECT, because leaving the test
    // here with the thread not yet joined would end the program.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(done.load());
    EXPECT_FALSE(exists("locked.v2"));
    // Has to come before join, or the writer would wait for the mutex and this thread for the
    // writer.
    held.unlock();
    writer.join();
    EXPECT_TRUE(saved);
    EXPECT_EQ(plainBytes(Config::LoadFromBinaryFile("locked.v2", Config::COMPRESSION_ZLIB_2F)), plainBytes(tree));
}

}  // namespace
