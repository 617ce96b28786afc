// The YAML form of the configuration tree: reading (every scalar a string), anchors, several
// documents, writing, files with their whole-file replacement, and hostile input.
#include "Kiln/KilnConfig.h"

#include "PlatformFixture.h"

#include "s3eFile.h"
#include "KilnStringTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Kiln::Config;
using Kiln::ConfigMapping;
using Kiln::ConfigScalar;
using Kiln::ConfigSequence;
using Kiln::String;

namespace {

std::string toYaml(Config const& node)
{
    String out;
    node.SaveAsYamlString(out);
    return str(out);
}

TEST(ConfigYaml, EveryScalarIsReadAsText)
{
    Ptr<Config> root = yaml("a: 1\nb: [x, 2.5, true, ~]\n");
    ASSERT_NE(root.Get(), nullptr);
    ASSERT_TRUE(root->IsMap());
    Config& a = (*root)["a"];
    EXPECT_EQ(a.GetType(), Config::TYPE_STRING);
    EXPECT_EQ(str(a.AsString()), "1");
    EXPECT_EQ(a.AsInt(), 1);
    Config& b = (*root)["b"];
    ASSERT_TRUE(b.IsSeq());
    ASSERT_EQ(b.GetSize(), 4);
    char const* const texts[] = {"x", "2.5", "true", "~"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(b[i].GetType(), Config::TYPE_STRING);
        EXPECT_EQ(str(b[i].AsString()), texts[i]);
    }
    EXPECT_TRUE(b[2].AsBool());
    EXPECT_EQ(b[1].AsFloat(), 2.5f);

    // Quoting and escapes are the YAML rules'; a key given twice keeps the last value.
    root = yaml("k: first\nk: second\nq: \"tab\\there\"\nbare: 'it''s'\n");
    ASSERT_NE(root.Get(), nullptr);
    EXPECT_EQ(str((*root)["k"].AsString()), "second");
    EXPECT_EQ(str((*root)["q"].AsString()), "tab\there");
    EXPECT_EQ(str((*root)["bare"].AsString()), "it's");
}

// Texts up to 23 bytes are kept inside their string, longer ones beside their node: keys and
// values on either side of that edge, and the empty key and value, read back whole.
TEST(ConfigYaml, TextsEitherSideOfTheInlineLengthReadWhole)
{
    std::string text = "\"\": ''\n";
    std::vector<std::string> words;
    for (size_t n : {1u, 7u, 8u, 16u, 17u, 22u, 23u, 24u, 25u, 1024u, 1025u}) {
        std::string word;
        for (size_t i = 0; i < n; ++i)
            word += static_cast<char>('a' + (i * 7 + n) % 26);
        words.push_back(word);
        // YAML's implicit keys end at 1024 characters: the long ones are values only.
        text += (n < 1024 ? word : "v" + std::to_string(n)) + ": " + word + "\n";
    }
    Ptr<Config> root = yaml(text);
    ASSERT_NE(root.Get(), nullptr);
    ASSERT_EQ(root->GetSize(), static_cast<int>(words.size() + 1));
    EXPECT_EQ(str((*root)[""].AsString()), "");
    EXPECT_TRUE(std::prev(root->AsMap().end())->first.isEmpty()) << "the shortest key orders last";
    for (std::string const& word : words) {
        std::string const key = word.size() < 1024 ? word : "v" + std::to_string(word.size());
        EXPECT_EQ(str((*root)[key.c_str()].AsString()), word) << word.size();
    }
}

TEST(ConfigYaml, AliasesShareTheAnchoredNode)
{
    Ptr<Config> root = yaml("base: &b {x: 1}\nother: *b\nlist: [*b, &s two, *s]\n");
    ASSERT_NE(root.Get(), nullptr);
    EXPECT_EQ(&(*root)["base"], &(*root)["other"]);
    (*root)["other"]["x"] = 5;
    EXPECT_EQ((*root)["base"]["x"].AsInt(), 5);
    Config& list = (*root)["list"];
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(&list[0], &(*root)["base"]);
    EXPECT_EQ(&list[1], &list[2]);

    // An alias before its anchor, or to a name never anchored, leaves no entry.
    root = yaml("early: *later\nlater: &later 1\nnever: *none\nseq: [*none, 2]\n");
    ASSERT_NE(root.Get(), nullptr);
    EXPECT_FALSE(root->HasKey("early"));
    EXPECT_FALSE(root->HasKey("never"));
    EXPECT_EQ((*root)["seq"].GetSize(), 1);

    // The merge key is an ordinary key.
    root = yaml("a: &a {x: 1}\nb:\n  <<: *a\n  y: 2\n");
    ASSERT_NE(root.Get(), nullptr);
    EXPECT_EQ(&(*root)["b"]["<<"], &(*root)["a"]);
    EXPECT_FALSE((*root)["b"].HasKey("x"));
}

TEST(ConfigYaml, DocumentsOfAStream)
{
    std::string const two = "--- 1\n--- 2\n";
    Ptr<Config> last = yaml(two);
    ASSERT_NE(last.Get(), nullptr);
    EXPECT_EQ(str(last->AsString()), "2");

    Ptr<Config> all = Config::LoadFromYamlMultiDocString(two.data(), static_cast<int>(two.size()));
    ASSERT_NE(all.Get(), nullptr);
    ASSERT_TRUE(all->IsSeq());
    ASSERT_EQ(all->GetSize(), 2);
    EXPECT_EQ(str((*all)[0].AsString()), "1");
    EXPECT_EQ(str((*all)[1].AsString()), "2");

    // Anchors carry over between documents; a failing document keeps the completed ones.
    std::string const shared = "--- &a [1]\n--- [*a]\n--- [x\n";
    all = Config::LoadFromYamlMultiDocString(shared.data(), static_cast<int>(shared.size()));
    ASSERT_NE(all.Get(), nullptr);
    ASSERT_EQ(all->GetSize(), 2);
    EXPECT_EQ(&(*all)[1][0], &(*all)[0]);

    all = Config::LoadFromYamlMultiDocString("", 0);
    ASSERT_NE(all.Get(), nullptr);
    EXPECT_EQ(all->GetSize(), 0);
}

TEST(ConfigYaml, FailuresGiveNull)
{
    char const* const bad[] = {
        "",                  // empty stream
        "[1, 2",             // unterminated
        "{a: 1",             //
        "a: [1, {b: 2}\n",   // failure deep inside makes every parent fail
        "a: 1\n b: 2\n",     // bad indentation
        "- a\nb: c\n",       // sequence then mapping at one level
        "a: \"open\n",       // unterminated quote
        "a: \xff\xfe\n",     // not UTF-8
        "a: \xc3\x28\n",     // broken sequence of UTF-8 bytes
        "key: &x\n  - *\n",  // alias without a name
    };
    for (char const* text : bad)
        EXPECT_EQ(yaml(text).Get(), nullptr) << text;
    EXPECT_EQ(Config::LoadFromYamlString(nullptr, 5).Get(), nullptr);
    EXPECT_EQ(Config::LoadFromYamlString("abc", -1).Get(), nullptr);

    // A failure after a complete root still gives that root.
    Ptr<Config> root = yaml("[1, 2]\n]\n");
    ASSERT_NE(root.Get(), nullptr);
    EXPECT_EQ(root->GetSize(), 2);
}

TEST(ConfigYaml, ZeroBytesNeverCrashTheReader)
{
    // A zero byte in the input is not printable YAML; an escaped one cuts the text there.
    std::string const raw("a: b\0c\n", 7);
    Ptr<Config> root = yaml(raw);
    EXPECT_EQ(root.Get(), nullptr);
    root = yaml("a: \"x\\0y\"\n\"k\\0ey\": 2\n");
    ASSERT_NE(root.Get(), nullptr);
    EXPECT_EQ(str((*root)["a"].AsString()), "x");
    EXPECT_EQ((*root)["k"].AsInt(), 2);
}

TEST(ConfigYaml, NestingIsLimited)
{
    auto nested = [](int depth) {
        return std::string(static_cast<size_t>(depth), '[') + "x" + std::string(static_cast<size_t>(depth), ']');
    };
    Ptr<Config> ok = yaml(nested(Config::kMaxLoadDepth));
    ASSERT_NE(ok.Get(), nullptr);
    Config const* node = ok.Get();
    int depth = 0;
    while (node->IsSeq()) {
        node = &(*node)[0];
        ++depth;
    }
    EXPECT_EQ(depth, Config::kMaxLoadDepth);
    EXPECT_EQ(str(node->AsString()), "x");

    EXPECT_EQ(yaml(nested(Config::kMaxLoadDepth + 1)).Get(), nullptr);
    EXPECT_EQ(yaml("k: " + nested(Config::kMaxLoadDepth)).Get(), nullptr);
    EXPECT_EQ(yaml(nested(100000)).Get(), nullptr);

    std::string mappings;
    for (int i = 0; i < Config::kMaxLoadDepth + 1; ++i)
        mappings += "{a: ";
    mappings += "1" + std::string(static_cast<size_t>(Config::kMaxLoadDepth + 1), '}');
    EXPECT_EQ(yaml(mappings).Get(), nullptr);
    // Aliases that hang earlier trees into one another nest as deep as the text would.
    auto chain = [](int links) {
        std::string text = "- &a0 [x]\n";
        for (int i = 1; i < links; ++i)
            text += "- &a" + std::to_string(i) + " [*a" + std::to_string(i - 1) + "]\n";
        return text;
    };
    // The root sequence plus links levels of sequences.
    Ptr<Config> linked = yaml(chain(Config::kMaxLoadDepth - 1));
    ASSERT_NE(linked.Get(), nullptr);
    EXPECT_EQ(linked->GetSize(), Config::kMaxLoadDepth - 1);
    EXPECT_EQ(yaml(chain(Config::kMaxLoadDepth)).Get(), nullptr);
    EXPECT_EQ(yaml(chain(20000)).Get(), nullptr);
    EXPECT_EQ(yaml("a: &m {k: &n [1]}\nb: " + nested(Config::kMaxLoadDepth - 2) + "\n").Get() != nullptr, true);
    std::string const multi = "--- 1\n--- " + nested(Config::kMaxLoadDepth + 1) + "\n";
    Ptr<Config> all = Config::LoadFromYamlMultiDocString(multi.data(), static_cast<int>(multi.size()));
    ASSERT_NE(all.Get(), nullptr);
    EXPECT_EQ(all->GetSize(), 1);
}

// Levels of aliases of aliases, `fanOut` of the level below in each: fanOut^levels leaves.
std::string aliasLevels(int levels, int fanOut)
{
    std::string text = "a0: &a0 [x]\n";
    for (int i = 1; i < levels; ++i) {
        text += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [";
        for (int k = 0; k < fanOut; ++k)
            text += (k ? ", *a" : "*a") + std::to_string(i - 1);
        text += "]\n";
    }
    return text;
}

TEST(ConfigYaml, AliasesMayNotExpandPastTheLimit)
{
    // 4^15 leaves from 488 bytes: shared when loaded, but every writer would walk them all.
    EXPECT_EQ(yaml(aliasLevels(16, 4)).Get(), nullptr);
    EXPECT_EQ(yaml("- " + aliasLevels(16, 4)).Get(), nullptr) << "a failed mapping fails its parents too";
    // 4^8 leaves are well inside it, and write out in full.
    Ptr<Config> wide = yaml(aliasLevels(9, 4));
    ASSERT_NE(wide.Get(), nullptr);
    EXPECT_EQ(wide->GetSize(), 9);
    EXPECT_EQ(yaml(toYaml(*wide)).Get() != nullptr, true);

    // The limit counts every node of the expanded tree, scalars too: a block of 1024 items
    // (1025 nodes) aliased just below and just past it.
    std::string items;
    for (int i = 0; i < 1024; ++i)
        items += (i ? ", x" : "x");
    std::string const block = "a: &a [" + items + "]\n";
    auto aliasing = [&](uint64_t count) {
        std::string text = block + "b: [";
        for (uint64_t i = 0; i < count; ++i)
            text += (i ? ", *a" : "*a");
        return text + "]\n";
    };
    uint64_t const fits = Config::kMaxYamlExpandedNodes / 1025 - 2;
    EXPECT_NE(yaml(aliasing(fits)).Get(), nullptr);
    EXPECT_EQ(yaml(aliasing(fits + 4)).Get(), nullptr);
    // A text that holds that many nodes itself is no expansion: it loads.
    std::string plain = "[";
    for (uint64_t i = 0; i < Config::kMaxYamlExpandedNodes + 100; ++i)
        plain += (i ? ", x" : "x");
    Ptr<Config> large = yaml(plain + "]");
    ASSERT_NE(large.Get(), nullptr);
    EXPECT_EQ(static_cast<uint64_t>(large->GetSize()), Config::kMaxYamlExpandedNodes + 100);

    // The documents of a stream count together.
    std::string stream = "--- &a [" + items + "]\n";
    std::string const again = "--- [*a, *a, *a, *a, *a, *a, *a, *a, *a, *a, *a, *a, *a, *a, *a, *a]\n";
    for (uint64_t i = 0; i < Config::kMaxYamlExpandedNodes / (16 * 1025) + 2; ++i)
        stream += again;
    EXPECT_EQ(Config::LoadFromYamlMultiDocString(stream.data(), static_cast<int>(stream.size())).Get(), nullptr);
}

TEST(ConfigYaml, HugeDocumentsOfManyKeys)
{
    std::string text;
    int const count = 50000;
    for (int i = 0; i < count; ++i)
        text += "key" + std::to_string(i) + ": " + std::to_string(i) + "\n";
    Ptr<Config> root = yaml(text);
    ASSERT_NE(root.Get(), nullptr);
    EXPECT_EQ(root->GetSize(), count);
    EXPECT_EQ((*root)["key49999"].AsInt(), 49999);
    EXPECT_EQ(root->AsMap().begin()->first, String("key10000"));
}

TEST(ConfigYaml, WritingFollowsKeyOrderAndWritesScalarsAsText)
{
    Ptr<ConfigMapping> m = new ConfigMapping();
    m->Add("b", new ConfigScalar(1));
    m->Add("aa", new ConfigScalar("x"));
    EXPECT_EQ(toYaml(*m), "---\naa: x\nb: 1\n...\n");
    EXPECT_EQ(toYaml(ConfigScalar(0.5f)), "--- 0.500000\n...\n");

    m->Add("e", new ConfigMapping());
    m->Add("s", new ConfigSequence());
    EXPECT_EQ(toYaml(*m), "---\naa: x\nb: 1\ne: {}\ns: []\n...\n");

    Ptr<ConfigSequence> s = new ConfigSequence();
    s->Add(new ConfigScalar(true));
    s->Add(m);
    EXPECT_EQ(toYaml(*s), "---\n- y\n- aa: x\n  b: 1\n  e: {}\n  s: []\n...\n");

    // The out string is appended to.
    String out("keep");
    ConfigScalar(2).SaveAsYamlString(out);
    EXPECT_EQ(str(out), "keep--- 2\n...\n");
}

TEST(ConfigYaml, RoundTripKeepsTextsAndStructure)
{
    Ptr<ConfigMapping> root = new ConfigMapping();
    char const* const texts[] = {"",
                                 " leading",
                                 "trailing ",
                                 "a: b",
                                 "# not a comment",
                                 "- dash",
                                 "line\nbreak",
                                 "~",
                                 "true",
                                 "[x]",
                                 "{y}",
                                 "'quote'",
                                 "\"dq\"",
                                 "\xc3\xa9t\xc3\xa9 \xe2\x82\xac",
                                 "tab\there",
                                 "*star",
                                 "&amp",
                                 "@at",
                                 "%pc",
                                 "!bang",
                                 "3.0",
                                 "null",
                                 ("a text well past the emitter's preferred width of eighty columns, which it "
                                  "folds over several lines   with runs of  blanks kept")};
    Ptr<ConfigSequence> list = new ConfigSequence();
    for (char const* t : texts)
        list->Add(new ConfigScalar(t));
    root->Add("texts", list);
    root->Add("zero", new ConfigScalar(String("a\0b", 3)));
    Ptr<ConfigMapping> typed = new ConfigMapping();
    typed->Add("i", new ConfigScalar(-5));
    typed->Add("u", new ConfigScalar(7u));
    typed->Add("ll", new ConfigScalar(-9000000000LL));
    typed->Add("ull", new ConfigScalar(18446744073709551615ULL));
    typed->Add("f", new ConfigScalar(0.1f));
    typed->Add("d", new ConfigScalar(2.25));
    typed->Add("b", new ConfigScalar(true));
    root->Add("typed", typed);
    root->Add("key with: colon", new ConfigScalar("v"));

    Ptr<Config> back = yaml(toYaml(*root));
    ASSERT_NE(back.Get(), nullptr);
    ASSERT_EQ((*back)["texts"].GetSize(), static_cast<int>(std::size(texts)));
    for (size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(str((*back)["texts"][static_cast<int>(i)].AsString()), texts[i]);
    EXPECT_EQ(str((*back)["zero"].AsString()), std::string("a\0b", 3).substr(0, 1)) << "a zero byte ends the text read";
    Config& t = (*back)["typed"];
    EXPECT_EQ(str(t["i"].AsString()), "-5");
    EXPECT_EQ(str(t["ull"].AsString()), "18446744073709551615");
    EXPECT_EQ(str(t["f"].AsString()), "0.100000");
    EXPECT_EQ(str(t["b"].AsString()), "y");
    EXPECT_TRUE(t["b"].AsBool());
    EXPECT_EQ(t["ll"].AsLLInt(), -9000000000LL);
    EXPECT_EQ(t["d"].AsDouble(), 2.25);
    EXPECT_EQ(str((*back)["key with: colon"].AsString()), "v");
    EXPECT_EQ(toYaml(*back), toYaml(*yaml(toYaml(*back))));
}

TEST(ConfigYaml, TextThatIsNotUtf8StopsTheOutput)
{
    Ptr<ConfigSequence> s = new ConfigSequence();
    s->Add(new ConfigScalar("fine"));
    s->Add(new ConfigScalar("\xff bad"));
    s->Add(new ConfigScalar("never written"));
    std::string const out = toYaml(*s);
    EXPECT_EQ(out.find("never written"), std::string::npos);
}

// ---- Files --------------------------------------------------------------------------------

class ConfigYamlFiles : public PlatformFixture {
protected:
    void SetUp() override
    {
        setenv("S3E_QUIET", "1", 1);
        bringUp(Options{false, true});
    }
};

TEST_F(ConfigYamlFiles, SaveAndLoadThroughTheFileSystem)
{
    Ptr<ConfigMapping> m = new ConfigMapping();
    m->Add("name", new ConfigScalar("kiln"));
    m->Add("n", new ConfigScalar(3));
    ASSERT_TRUE(m->SaveAsYamlFile("ram://saves/a.yaml") == false);  // no such folder
    std::filesystem::create_directories(home / "saves");
    ASSERT_TRUE(m->SaveAsYamlFile("ram://saves/a.yaml"));
    EXPECT_EQ(slurp("saves/a.yaml"), "---\nname: kiln\nn: 3\n...\n");
    EXPECT_FALSE(std::filesystem::exists(home / "saves/a.yaml.tmp"));

    // A stale error of the file module must not be taken for a failed read.
    EXPECT_EQ(s3eFileOpen("ram://missing.yaml", "r"), nullptr);
    Ptr<Config> back = Config::LoadFromYaml("ram://saves/a.yaml");
    ASSERT_NE(back.Get(), nullptr);
    EXPECT_EQ((*back)["n"].AsInt(), 3);

    // Text mode folds CR LF; a file longer than the reader's buffer reads whole.
    std::string big = "list:\r\n";
    for (int i = 0; i < 5000; ++i)
        big += "  - item" + std::to_string(i) + "\r\n";
    plant("big.yaml", big);
    back = Config::LoadFromYaml("big.yaml");
    ASSERT_NE(back.Get(), nullptr);
    ASSERT_EQ((*back)["list"].GetSize(), 5000);
    EXPECT_EQ(str((*back)["list"][4999].AsString()), "item4999");

    plant("docs.yaml", "--- a\n--- b\n");
    Ptr<Config> all = Config::LoadFromYamlMultiDoc("docs.yaml");
    ASSERT_NE(all.Get(), nullptr);
    EXPECT_EQ(all->GetSize(), 2);

    EXPECT_EQ(Config::LoadFromYaml("ram://absent.yaml").Get(), nullptr);
    EXPECT_EQ(Config::LoadFromYamlMultiDoc("ram://absent.yaml").Get(), nullptr);
    EXPECT_EQ(Config::LoadFromYaml(nullptr).Get(), nullptr);
}

TEST_F(ConfigYamlFiles, AFailedSaveLeavesTheOldFileReadable)
{
    plant("keep.yaml", "old: 1\n");
    Ptr<ConfigMapping> m = new ConfigMapping();
    m->Add("new", new ConfigScalar(2));

    // The temporary file's place is taken by a folder: nothing can be written.
    std::filesystem::create_directories(home / "keep.yaml.tmp");
    EXPECT_FALSE(m->SaveAsYamlFile("keep.yaml"));
    EXPECT_EQ(slurp("keep.yaml"), "old: 1\n");
    std::filesystem::remove(home / "keep.yaml.tmp");

    // A tree the emitter cannot finish is not written over good data.
    m->Add("bad", new ConfigScalar("\xff"));
    EXPECT_FALSE(m->SaveAsYamlFile("keep.yaml"));
    EXPECT_EQ(slurp("keep.yaml"), "old: 1\n");
    EXPECT_FALSE(std::filesystem::exists(home / "keep.yaml.tmp"));

    // The target itself is a folder.
    std::filesystem::create_directories(home / "dir.yaml");
    m->Remove("bad");
    EXPECT_FALSE(m->SaveAsYamlFile("dir.yaml"));
    EXPECT_TRUE(std::filesystem::is_directory(home / "dir.yaml"));
    EXPECT_FALSE(std::filesystem::exists(home / "dir.yaml.tmp"));

    EXPECT_FALSE(m->SaveAsYamlFile(nullptr));
    EXPECT_FALSE(m->SaveAsYamlFile(""));

    ASSERT_TRUE(m->SaveAsYamlFile("keep.yaml"));
    Ptr<Config> back = Config::LoadFromYaml("keep.yaml");
    ASSERT_NE(back.Get(), nullptr);
    EXPECT_FALSE(back->HasKey("old"));
    EXPECT_EQ((*back)["new"].AsInt(), 2);
}

}  // namespace
