#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFile.h"
#include "Kiln/Serialization/KilnJsonFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using Kiln::KilnJsonFormatter;
using Kiln::Serializable;
using Kiln::SerializationResult;
using Kiln::Serializer;
using Kiln::String;

namespace {

class JsonFormatterTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        bringUp(Options{false, true});
        ASSERT_TRUE(file.open("out.json", "wb"));
    }
    void TearDown() override
    {
        file.close();
        PlatformFixture::TearDown();
    }

    // Everything written so far.
    std::string Text()
    {
        EXPECT_EQ(s3eFileFlush(file.getHandle()), S3E_RESULT_SUCCESS);
        return slurp("out.json");
    }

    Kiln::File file;
};

struct Sample {
    int a = 1;
    String s = "hi";
    SerializationResult Serialize(Serializer& ser)
    {
        Kiln::SerializationFormatter& f = *ser.formatter;
        f.OpenSection("a");
        if (SerializationResult r = f.Transfer(a, ser.writing))
            return r;
        f.CloseSection("a");
        f.DelimMapping();
        f.OpenSection("s");
        if (SerializationResult r = Serializable<String>::Serialize(s, ser))
            return r;
        f.CloseSection("s");
        return Kiln::SERIALIZATION_OK;
    }
};

TEST_F(JsonFormatterTest, AnObjectWithAStringField)
{
    KilnJsonFormatter formatter(&file);
    Serializer serializer(&formatter);
    serializer.writing = true;
    Sample sample;
    ASSERT_EQ(sample.Serialize(serializer), 0);
    EXPECT_EQ(Text(),
              "\"a\": 1,\n"
              "\"s\": {\n"
              "\"length\": 2,\n"
              "\"value\": \"hi\"}\n");
}

TEST_F(JsonFormatterTest, ValueAndStructureTexts)
{
    KilnJsonFormatter f(&file);
    struct Step {
        std::function<SerializationResult()> call;
        char const* text;
    };
    bool no = false;
    bool yes = true;
    char c = 'Q';
    unsigned char uc = 250;
    short s = -3;
    unsigned short us = 65535;
    int i = -42;
    unsigned int ui = 4000000000u;
    long l = -5000000000l;
    unsigned long ul = 18446744073709551615ul;
    long long ll = -9;
    unsigned long long ull = 9;
    float fl = 1.5f;
    double d = 1234.5;
    long double ld = 0.5L;
    std::vector<Step> const steps = {
        {[&] { return f.OpenSequence(nullptr); }, "[\n"},
        {[&] { return f.OpenSequence("list"); }, "\"list\": [\n"},
        {[&] { return f.CloseSequence(); }, "]\n"},
        {[&] { return f.DelimSequence(); }, ",\n"},
        {[&] { return f.OpenMapping(nullptr); }, "{\n"},
        {[&] { return f.OpenMapping("obj"); }, "obj: {\n"},
        {[&] { return f.CloseMapping(); }, "}\n"},
        {[&] { return f.DelimMapping(); }, ",\n"},
        {[&] { return f.OpenSection("key"); }, "\"key\": "},
        {[&] { return f.CloseSection("key"); }, ""},
        {[&] { return f.ExtraText("~x~"); }, "~x~"},
        {[&] { return f.ExtraText(nullptr); }, ""},
        {[&] { return f.Transfer(no, true); }, "false"},
        {[&] { return f.Transfer(yes, false); }, "true"},  // it only writes
        {[&] { return f.Transfer(c, true); }, "Q"},
        {[&] { return f.Transfer(uc, true); }, "250"},
        {[&] { return f.Transfer(s, true); }, "-3"},
        {[&] { return f.Transfer(us, true); }, "65535"},
        {[&] { return f.Transfer(i, true); }, "-42"},
        {[&] { return f.Transfer(ui, true); }, "4000000000"},
        {[&] { return f.Transfer(l, true); }, "-5000000000"},
        {[&] { return f.Transfer(ul, true); }, "18446744073709551615"},
        {[&] { return f.Transfer(ll, true); }, "-9"},
        {[&] { return f.Transfer(ull, true); }, "9"},
        {[&] { return f.Transfer(fl, true); }, "1.500000"},
        {[&] { return f.Transfer(d, true); }, "1.234500e+03"},
        {[&] { return f.Transfer(ld, true); }, "5.000000e-01"},
    };
    std::string expected;
    for (Step const& step : steps) {
        EXPECT_EQ(step.call(), 0) << step.text;
        expected += step.text;
    }
    EXPECT_EQ(Text(), expected);
    EXPECT_EQ(f.GetRemainingRawSize(), 42u);
}

TEST_F(JsonFormatterTest, LongKeysAndValuesAreWrittenWhole)
{
    KilnJsonFormatter f(&file);
    std::string key(500, 'k');
    float huge = 3.0e38f;
    f.OpenSection(key.c_str());
    f.Transfer(huge, true);
    std::string const text = Text();
    EXPECT_EQ(text.substr(0, 504), "\"" + key + "\": ");
    EXPECT_EQ(text.substr(504).size(), 39u + 7u);  // every digit of "%f"
    String raw("a\"b");
    f.TransferAsString(raw, true);
    EXPECT_EQ(Text().substr(text.size()), "a\"b");  // as it is, unescaped
}

TEST_F(JsonFormatterTest, ATreeAsItsJsonText)
{
    Ptr<Kiln::ConfigMapping> tree(new Kiln::ConfigMapping());
    tree->Set("n", 1);
    String json;
    tree->SaveAsJsonString(json, false);

    KilnJsonFormatter f(&file);
    Ptr<Kiln::Config> value(tree.Get());
    ASSERT_EQ(f.Transfer(value, true), 0);
    std::string const expected =
        std::string("{\n\"length\": ") + std::to_string(json.length()) + ",\n\"config\": " + json.c_str() + "}\n";
    EXPECT_EQ(Text(), expected);
    Ptr<Kiln::Config> read;
    EXPECT_EQ(f.Transfer(read, false), 1);  // it cannot read
}

TEST_F(JsonFormatterTest, SeeksRewindTheFile)
{
    KilnJsonFormatter f(&file);
    f.ExtraText("abcdef");
    f.SeekToBegWrite();
    f.ExtraText("XY");
    file.close();
    EXPECT_EQ(slurp("out.json"), "XYcdef");
}

}  // namespace
