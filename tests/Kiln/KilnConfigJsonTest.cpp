// The JSON form of the configuration tree: read as the YAML reader reads the same bytes,
// written compact or pretty with "%g" floating values.
#include "Kiln/KilnConfig.h"

#include "PlatformFixture.h"
#include "KilnStringTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using Kiln::Config;
using Kiln::ConfigMapping;
using Kiln::ConfigScalar;
using Kiln::ConfigSequence;
using Kiln::String;

namespace {

// The text put in beforehand proves that SaveAsJsonString replaces the string's content; if it
// appended, every expectation built on this helper would fail.
std::string compact(Config const& node)
{
    String out("previous content");
    node.SaveAsJsonString(out, false);
    return str(out);
}

std::string pretty(Config const& node)
{
    String out;
    node.SaveAsJsonString(out, true);
    return str(out);
}

// Wraps the scalar in a sequence because a scalar at the root is written bare, without quotes or
// escapes. The sequence takes the raw pointer, so callers pass a fresh node or one they also hold
// in a Ptr.
std::string inArray(Config* scalar)
{
    ConfigSequence s;
    s.Add(scalar);
    return compact(s);
}

std::string underV(Config* scalar)
{
    ConfigMapping m;
    m.Add("v", scalar);
    return compact(m);
}

TEST(ConfigJson, ReadByTheYamlReader)
{
    std::string const text = "{\"z\": 1, \"yy\": [true, null], \"s\": \"a\\\"b\\u00e9\", \"n\": 2.50, \"z\": 3}";
    Ptr<Config> root = Config::LoadFromJsonString(text.data(), static_cast<int>(text.size()));
    ASSERT_NE(root.Get(), nullptr);
    ASSERT_TRUE(root->IsMap());
    std::vector<std::string> keys;
    for (auto const& e : root->AsMap())
        keys.push_back(str(e.first));
    // Keys come out longest first, and those of equal length in letter order, not in the order of
    // the text. The repeated "z" appears once, with its last value, 3.
    EXPECT_EQ(keys, (std::vector<std::string>{"yy", "n", "s", "z"}));
    EXPECT_EQ(str((*root)["z"].AsString()), "3");
    Config& yy = (*root)["yy"];
    ASSERT_EQ(yy.GetSize(), 2);
    // Loading keeps scalars as the text they were written in: true and null become strings, and
    // 2.50 keeps its final zero.
    EXPECT_EQ(yy[0].GetType(), Config::TYPE_STRING);
    EXPECT_EQ(str(yy[0].AsString()), "true");
    EXPECT_EQ(str(yy[1].AsString()), "null");
    EXPECT_EQ(str((*root)["n"].AsString()), "2.50");
    EXPECT_EQ(str((*root)["s"].AsString()), "a\"b\xc3\xa9");

    // Bad input gives null, not the part read so far: an empty text, a bracket closed by the wrong
    // kind, a missing colon, and a byte that is not UTF-8.
    EXPECT_EQ(Config::LoadFromJsonString(String("")).Get(), nullptr);
    EXPECT_EQ(Config::LoadFromJsonString(String("{\"a\": [1, 2}")).Get(), nullptr);
    EXPECT_EQ(Config::LoadFromJsonString(String("{\"a\" 1}")).Get(), nullptr);
    EXPECT_EQ(Config::LoadFromJsonString(String("[\"\xff\"]")).Get(), nullptr);
    Ptr<Config> array = Config::LoadFromJsonString(String("[[], {}, \"\"]"));
    ASSERT_NE(array.Get(), nullptr);
    EXPECT_TRUE((*array)[0].IsSeq());
    EXPECT_TRUE((*array)[1].IsMap());
    EXPECT_EQ(str((*array)[2].AsString()), "");
}

// The JSON reader gives the YAML reader's tree, or its failure, also where YAML reads JSON
// otherwise than JSON does.
TEST(ConfigJson, ReadsWhatTheYamlReaderReads)
{
    // Longer than the 1024 characters within which YAML wants the colon of a simple key.
    std::string const longKey(1100, 'k');
    // Balanced brackets at two depths. No outcome is fixed here for either depth; the readers just
    // have to agree on it.
    std::string const deep500 = std::string(500, '[') + std::string(500, ']');
    std::string const deep600 = std::string(600, '[') + std::string(600, ']');
    std::string const texts[] = {
        "{\"a\":1,\"b\":[true,false,null],\"c\":{\"d\":\"e\"}}",
        "{\"k\":1,\"k\":2,\"a\":[]}",
        "[\"\\u00e9\\n\\t\\/\\\\\\\"\\b\\f\\r\"]",
        std::string("[\"a\\u0000b\", {\"x\\u0000y\": 1}]"),
        "[\"\\ud83d\\ude00\"]",  // YAML refuses escaped surrogates
        "[\"a\x7f\"]",           // and a raw DEL
        "[\"a\xc2\x85"
        "b\"]",  // it folds NEL, LS and PS inside strings
        "[\"a\xe2\x80\xa8"
        "b\"]",
        "[\"caf\xc3\xa9 \xf0\x9f\x9a\x80\"]",
        "\t{\"a\": 1}",  // a tab outside every bracket
        "{\"a\": 1}\n\t",
        "{\t\"a\":\t1,\n\t\"b\": [\t2\t]\n}",
        "{\"a\"\n: 1}",              // the key's colon on the next line
        "{\"" + longKey + "\": 1}",  // or far past the key's start
        "5",
        " \"text\" ",
        "true",
        "null",
        "-0.5e+3",
        "[-0, 1e5, 1.5E-3, 12345678901234567890, 0.1]",
        "{\r\n    \"a\": [\r\n        1\r\n    ]\r\n}",
        "\xef\xbb\xbf{\"bom\": 1}",
        deep500,
        deep600,
        "",
        "   ",
        "{\"a\":}",
        "[1,]",
        "{\"a\" 1}",
        "[1] [2]",
        "{\"a\": 01}",
        "[\"\xff\"]",
        "[\"\xed\xa0\x80\"]",
    };
    for (std::string const& text : texts) {
        // Shortens the text for failure messages, since the nested samples run to 1000 bytes and
        // more.
        SCOPED_TRACE(text.size() > 80 ? text.substr(0, 80) + "..." : text);
        Ptr<Config> const json = Config::LoadFromJsonString(text.data(), static_cast<int>(text.size()));
        Ptr<Config> const yaml = Config::LoadFromYamlString(text.data(), static_cast<int>(text.size()));
        // The list states no expected results. Both readers must fail or both must succeed, and
        // only then are the trees compared, through their compact text.
        EXPECT_EQ(json.Get() == nullptr, yaml.Get() == nullptr);
        if (json && yaml) {
            EXPECT_EQ(compact(*json), compact(*yaml));
        }
    }
}

// Where the caller needs JSON: the lenient reader's tree for JSON, null for anything else,
// YAML and trailing bytes included.
TEST(ConfigJson, TheStrictReaderTakesJsonOnly)
{
    for (std::string const text :
         {"{\"a\":1,\"b\":[true,null]}", "5", " \"text\" ", "[[], {}]", "\xef\xbb\xbf{\"bom\": 1}", "{\"a\": 1}\n\t"}) {
        SCOPED_TRACE(text);
        Ptr<Config> const strict = Config::LoadFromJsonStringStrict(text.data(), int(text.size()), "test");
        Ptr<Config> const lenient = Config::LoadFromJsonString(text.data(), int(text.size()));
        ASSERT_NE(strict.Get(), nullptr);
        // A tab after the text stops the YAML reader, not the JSON one.
        if (lenient) {
            EXPECT_EQ(compact(*strict), compact(*lenient));
        }
    }
    // The explicit length 4 keeps the zero byte after "[1]", which would be lost if the literal
    // were taken as a C string. That zero has to count as a trailing byte and be refused.
    for (std::string const& text :
         {std::string("3,,"), std::string("abc"), std::string("{\"a\":1}}"), std::string("a: 1"),
          std::string("[1] [2]"), std::string("{a: 1}"), std::string("[1,]"), std::string(""), std::string("[1]\0x", 4),
          std::string("[\"\xff\"]")}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Config::LoadFromJsonStringStrict(text.data(), int(text.size()), "test").Get(), nullptr);
    }
    // The String overload must refuse the same text as the overload taking a pointer and a length.
    EXPECT_EQ(Config::LoadFromJsonStringStrict(String("3,,"), "test").Get(), nullptr);
    EXPECT_NE(Config::LoadFromJsonString(String("3,,")).Get(), nullptr) << "files of our own stay lenient";
}

TEST(ConfigJson, ValuesByScalarType)
{
    EXPECT_EQ(underV(new ConfigScalar(0.1)), "{\"v\":0.1}");
    EXPECT_EQ(underV(new ConfigScalar(-5)), "{\"v\":-5}");
    EXPECT_EQ(underV(new ConfigScalar(false)), "{\"v\":false}");
    EXPECT_EQ(underV(new ConfigScalar("a\"b")), "{\"v\":\"a\\\"b\"}");
    EXPECT_EQ(inArray(new ConfigScalar("\x01")), "[\"\\u0001\"]");
    EXPECT_EQ(inArray(new ConfigScalar("\b\t\n\f\r\x1f\\/\xc3\xa9")), "[\"\\b\\t\\n\\f\\r\\u001F\\\\/\xc3\xa9\"]");
    // The length 3 carries the zero byte into the String, and the writer has to go by that length
    // and not stop at the zero.
    EXPECT_EQ(inArray(new ConfigScalar(String("a\0b", 3))), "[\"a\\u0000b\"]");
    // "%g" keeps six significant digits, so writing can lose precision: 3.14159274 becomes 3.14159
    // and 1234567.0 becomes 1.23457e+06. A whole number such as 1.0 loses its point.
    EXPECT_EQ(inArray(new ConfigScalar(3.14159274f)), "[3.14159]");
    EXPECT_EQ(inArray(new ConfigScalar(1e20)), "[1e+20]");
    EXPECT_EQ(inArray(new ConfigScalar(0.1f)), "[0.1]");
    EXPECT_EQ(inArray(new ConfigScalar(1.0)), "[1]");
    EXPECT_EQ(inArray(new ConfigScalar(1234567.0)), "[1.23457e+06]");
    EXPECT_EQ(inArray(new ConfigScalar(1.5e-7)), "[1.5e-07]");
    EXPECT_EQ(inArray(new ConfigScalar(std::nan(""))), "[nan]");
    // Integers keep all their digits. 18446744073709551615 is 2^64 - 1, which would be rounded if
    // it went through a double.
    EXPECT_EQ(inArray(new ConfigScalar(-9000000000LL)), "[-9000000000]");
    EXPECT_EQ(inArray(new ConfigScalar(4294967295u)), "[4294967295]");
    EXPECT_EQ(inArray(new ConfigScalar(18446744073709551615ULL)), "[18446744073709551615]");

    // A node of no JSON kind is left out, key and all.
    Ptr<ConfigScalar> odd = new ConfigScalar(1);
    odd->SetScalarType(static_cast<Config::Type>(0));
    ConfigMapping m;
    m.Add("odd", odd);
    m.Add("k", new ConfigScalar(1));
    // "odd" is the longer key and so comes first; dropping it must not leave a comma in front of
    // "k".
    EXPECT_EQ(compact(m), "{\"k\":1}");
    ConfigSequence s;
    s.Add(odd);
    EXPECT_EQ(compact(s), "[]");
}

TEST(ConfigJson, RootsAndLayouts)
{
    EXPECT_EQ(compact(ConfigScalar(7)), "7");
    // At the root a string is written as it stands, its inner quote unescaped. The same text under
    // a key is quoted and escaped.
    EXPECT_EQ(compact(ConfigScalar("a\"b")), "a\"b");
    EXPECT_EQ(compact(ConfigMapping()), "{}");
    EXPECT_EQ(pretty(ConfigMapping()), "{}");
    EXPECT_EQ(pretty(ConfigSequence()), "[]");

    Ptr<ConfigMapping> m = new ConfigMapping();
    m->Add("b", new ConfigScalar(1));
    Ptr<ConfigSequence> aa = new ConfigSequence();
    aa->Add(new ConfigScalar(1));
    aa->Add(new ConfigScalar(2));
    m->Add("aa", aa);
    // Members follow the mapping's key order: the longer key first.
    EXPECT_EQ(compact(*m), "{\"aa\":[1,2],\"b\":1}");
    // Each level is indented by four spaces, and no line break follows the last bracket.
    EXPECT_EQ(pretty(*m),
              "{\n"
              "    \"aa\": [\n"
              "        1,\n"
              "        2\n"
              "    ],\n"
              "    \"b\": 1\n"
              "}");

    // An empty mapping stays on one line as {} even inside a pretty layout.
    m->Add("e", new ConfigMapping());
    m->Add("f", new ConfigScalar(0.5f));
    EXPECT_EQ(pretty(*m),
              "{\n"
              "    \"aa\": [\n"
              "        1,\n"
              "        2\n"
              "    ],\n"
              "    \"b\": 1,\n"
              "    \"e\": {},\n"
              "    \"f\": 0.5\n"
              "}");
}

TEST(ConfigJson, LoadedTreesWriteEveryScalarAsAString)
{
    Ptr<Config> root = Config::LoadFromJsonString(String("{\"n\": 5, \"list\": [1, {\"t\": true}]}"));
    ASSERT_NE(root.Get(), nullptr);
    // Numbers and booleans were loaded as text, so they come back in quotes. Only the first pass
    // changes the form: loading this output and writing it again gives the same text.
    EXPECT_EQ(compact(*root), "{\"list\":[\"1\",{\"t\":\"true\"}],\"n\":\"5\"}");
    Ptr<Config> again = Config::LoadFromJsonString(String(compact(*root).c_str()));
    ASSERT_NE(again.Get(), nullptr);
    EXPECT_EQ(compact(*again), compact(*root));
}

class ConfigJsonFiles : public PlatformFixture {
protected:
    void SetUp() override
    {
        // Set before bringUp, so that the variable is already in the environment when the platform
        // starts.
        setenv("S3E_QUIET", "1", 1);
        bringUp(Options{false, true});
    }
};

TEST_F(ConfigJsonFiles, SavedFileIsReplacedWhole)
{
    Ptr<ConfigMapping> m = new ConfigMapping();
    m->Add("b", new ConfigScalar(1));
    ASSERT_TRUE(m->SaveAsJsonFile("ram://a.json", true));
    EXPECT_EQ(slurp("a.json"), "{\n    \"b\": 1\n}");
    // A directory under the temporary file's name makes the second save fail. Since the new text
    // goes there before it replaces the target, the old a.json must survive with "b" and without
    // "c".
    std::filesystem::create_directories(home / "a.json.tmp");
    m->Add("c", new ConfigScalar(2));
    EXPECT_FALSE(m->SaveAsJsonFile("ram://a.json", false));
    Ptr<Config> back = Config::LoadFromYaml("ram://a.json");
    ASSERT_NE(back.Get(), nullptr);
    EXPECT_EQ((*back)["b"].AsInt(), 1);
    EXPECT_FALSE(back->HasKey("c"));
}

}  // namespace
