// The asset list's reader: rows, sizes and parameters, and a clear line for each bad row.
#include "AssetList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One text covers the accepted spellings of a row; the checks then take the rows by index, so the
// order of the rows in the text matters.
TEST(AssetListTest, ReadsRowsWithTheirSizesAndParameters)
{
    kbundle::AssetList const list = kbundle::ReadAssetList(
        "# comment\n"
        "\n"
        "common/button.png\timage\t400x150\tbutton\tstate=pressed; label=OK ;colour=#ff0000\n"
        "sounds/a.ogg\tsound\t180ms\tchime\n"
        "sounds/b.wav\tsound\t 90 ms \ttone\t-\n"
        "fonts/x.fnt\tfont\t-\t-\n"
        "flightScene/human.png\timage\t96x64@2x\ticon\n",
        "assets.tsv");
    EXPECT_TRUE(list.errors.empty()) << list.errors.front();
    // Stops the test here on a wrong count, since the indexing below would otherwise run past the
    // end.
    ASSERT_EQ(list.assets.size(), 5u);
    kbundle::Asset const& button = list.assets[0];
    EXPECT_EQ(button.path, "common/button.png");
    EXPECT_EQ(button.width, 400);
    EXPECT_EQ(button.height, 150);
    EXPECT_EQ(button.line, 3);
    EXPECT_EQ(button.param("state"), "pressed");
    // The row has spaces around this parameter, and they must not reach the key or the value.
    EXPECT_EQ(button.param("label"), "OK");
    // The row gives no shape, so the caller's fallback comes back.
    EXPECT_EQ(button.param("shape", "rounded"), "rounded");
    EXPECT_EQ(list.assets[1].durationMs, 180);
    EXPECT_EQ(list.assets[2].durationMs, 90);
    EXPECT_TRUE(list.assets[2].params.empty());
    // A dash in the recipe column marks an asset that is not generated.
    EXPECT_FALSE(list.assets[3].generated());
    // Shown at 96 x 64, drawn with twice the pixels.
    EXPECT_EQ(list.assets[4].width, 192);
    EXPECT_EQ(list.assets[4].height, 128);
    EXPECT_EQ(list.assets[4].scale, 2);
    EXPECT_EQ(button.scale, 1);
}

TEST(AssetListTest, NamesTheLineAndTheFaultOfEachBadRowAndKeepsTheGoodOnes)
{
    struct Case {
        char const* row;
        char const* says;
    };
    // Each row breaks one rule. The limit on a side counts the scale: 3000 with @2x means 6000
    // pixels and is refused like a plain 5000. The last row is well formed and fails only because
    // its path repeats the good row's.
    Case const cases[] = {
        {"a.png\timage\t10x10", "expected 4 or 5"},
        {"a.png\timage\t10\tplaceholder", "is not WxH"},
        {"a.png\timage\t0x10\tplaceholder", "is not WxH"},
        {"a.png\timage\t5000x10\tplaceholder", "is not WxH"},
        {"a.png\timage\t3000x10@2x\tplaceholder", "is not WxH"},
        {"a.png\timage\t10x10@5x\tplaceholder", "is not 1x to 4x"},
        {"a.png\timage\t10x10@2\tplaceholder", "is not 1x to 4x"},
        {"a.png\timage\t10x10@2xx\tplaceholder", "is not 1x to 4x"},
        {"a.jpg\timage\t10x10@2x\tplaceholder", "is not 1x to 4x of a .png"},
        {"a.ogg\tsound\tlong\tclick", "is not N ms"},
        {"../a.png\timage\t10x10\tplaceholder", "not a path inside the bundle"},
        {"rom://a.png\timage\t10x10\tplaceholder", "not a path inside the bundle"},
        {"/abs/a.png\timage\t10x10\tplaceholder", "not a path inside the bundle"},
        {"a//b.png\timage\t10x10\tplaceholder", "not a path inside the bundle"},
        {"a.png\timage\t10x10\tplaceholder\tlabel", "is not key=value"},
        {"good.png\timage\t10x10\tplaceholder", "is listed twice"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.row);
        kbundle::AssetList const list =
            kbundle::ReadAssetList(std::string("good.png\timage\t10x10\tplaceholder\n") + c.row + "\n", "list.tsv");
        ASSERT_EQ(list.errors.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so the message must
        // begin with the file name and line.
        EXPECT_EQ(list.errors[0].rfind("list.tsv:2: ", 0), 0u) << list.errors[0];
        EXPECT_NE(list.errors[0].find(c.says), std::string::npos) << list.errors[0];
        // The bad row must add no asset and must not cost the good one its place.
        ASSERT_EQ(list.assets.size(), 1u);
        EXPECT_EQ(list.assets[0].path, "good.png");
    }
}

}  // namespace
