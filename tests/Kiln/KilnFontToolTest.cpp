// The bitmap-font tool's descriptors and page images read back with the engine's own XML
// and image readers, in the shape the bitmap-font loader expects.
#include "Kiln/KilnConfig.h"
#include "Kiln/KilnImageLoader.h"

#include "PlatformFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

using Kiln::Config;

class FontToolTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }

    int run(const std::string& ttf, const std::string& out, int size, bool shadow)
    {
        // Paths are quoted so that spaces in them survive the shell. After them come the size, the
        // shadow flag and the page size of 512. Error output is dropped, since some runs are meant
        // to fail; the result is 0 only when the command succeeded.
        const std::string command = std::string("\"") + KFONT_GEN + "\" \"" + ttf + "\" \"" + out + "\" " +
                                    std::to_string(size) + (shadow ? " 1" : " 0") + " 512 2>/dev/null";
        return std::system(command.c_str());
    }
};

TEST_F(FontToolTest, DescriptorsParseAndNameTheirPages)
{
    // Both rounds write the same test.fnt, so the second also shows that an existing descriptor is
    // replaced.
    for (bool shadow : {false, true}) {
        SCOPED_TRACE(shadow ? "shadowed" : "plain");
        std::filesystem::create_directories(home / "fonts");
        ASSERT_EQ(run(KFONT_ROBOTO_MEDIUM, (home / "fonts/test.fnt").string(), 48, shadow), 0);

        Ptr<Config> root = Config::LoadFromXML("ram://fonts/test.fnt");
        ASSERT_NE(root.Get(), nullptr);
        const Config& font = (*root)["font"];
        EXPECT_EQ(font["info"].GetValueAsInt("size"), 48);
        const int lineHeight = font["common"].GetValueAsInt("lineHeight");
        const int base = font["common"].GetValueAsInt("base");
        EXPECT_GT(lineHeight, 48);
        EXPECT_GT(base, 30);
        // The base is measured from the top of the line down to the baseline, so it has to be
        // smaller than the whole line height.
        EXPECT_LT(base, lineHeight);

        // One page (a mapping) or several (a sequence); every one exists and decodes.
        std::vector<std::string> pages;
        const Config& page = font["pages"]["page"];
        if (page.IsSeq()) {
            for (const Ptr<Config>& p : page.AsSeq())
                pages.push_back(p->GetValueAsString("file").c_str());
        } else {
            pages.push_back(page.GetValueAsString("file").c_str());
        }
        ASSERT_FALSE(pages.empty());
        // A single page is cut to the rows its glyphs use; the header gives its height.
        const int pageHeight = font["common"].GetValueAsInt("scaleH");
        EXPECT_EQ(font["common"].GetValueAsInt("scaleW"), 512);
        if (pages.size() == 1) {
            EXPECT_GT(pageHeight, 0);
            EXPECT_LE(pageHeight, 512);
            EXPECT_EQ(pageHeight % 4, 0);
        } else {
            EXPECT_EQ(pageHeight, 512);
        }
        for (const std::string& file : pages) {
            Kiln::ImageLoader loader;
            ASSERT_TRUE(loader.Init(("ram://fonts/" + file).c_str(), -1, false)) << file;
            EXPECT_EQ(loader.GetKind(), Kiln::ImageLoader::KIND_PNG);
            EXPECT_EQ(loader.GetWidth(), 512);
            EXPECT_EQ(loader.GetHeight(), pageHeight);
            // Four bytes for each pixel, so a row of 512 takes 2048.
            EXPECT_EQ(loader.GetRowBytes(), 512 * 4);
        }

        ASSERT_TRUE(font["chars"]["char"].IsSeq());
        std::set<int> ids;
        for (const Ptr<Config>& c : font["chars"]["char"].AsSeq()) {
            const int id = c->GetValueAsInt("id");
            ids.insert(id);
            const int x = c->GetValueAsInt("x"), y = c->GetValueAsInt("y");
            const int w = c->GetValueAsInt("width"), h = c->GetValueAsInt("height");
            const int p = c->GetValueAsInt("page");
            ASSERT_GE(p, 0);
            // Page numbers count from 0 and refer to the list gathered above, so with one page
            // only 0 is valid.
            ASSERT_LT(p, int(pages.size()));
            // The whole rectangle must lie on the page, not just its corner: at x = 500 a width of
            // 12 still fits, as 500 + 12 = 512. The height checked is the trimmed one, so trimming
            // may not cut a glyph.
            EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= 512 && y + h <= pageHeight) << "U+" << std::hex << id;
            // This holds for the space as well: it draws nothing but still moves the pen.
            EXPECT_GT(c->GetValueAsInt("xadvance"), 0) << "U+" << std::hex << id;
            if (id == 'A') {
                EXPECT_GT(w, 20);
                // The top of a capital lies above the baseline: yoffset measured from the top
                // of the line stays below base.
                EXPECT_LT(c->GetValueAsInt("yoffset"), base);
            }
            if (id == ' ') {
                // Either side may be zero, so the product is tested.
                EXPECT_EQ(w * h, 0) << "a space has no pixels";
            }
        }
        // The 95 printable ASCII characters. Counting in a set gives 0 or 1, so this tests that
        // each one is present.
        for (int c = 0x20; c <= 0x7E; ++c)
            EXPECT_EQ(ids.count(c), 1u) << "U+" << std::hex << c;
        EXPECT_EQ(ids.count(0x010D), 1u) << "Latin Extended-A for the Czech texts";
        // The euro sign.
        EXPECT_EQ(ids.count(0x20AC), 1u);
    }
}

TEST_F(FontToolTest, ADamagedFontFileMakesNoOutput)
{
    {
        std::ofstream bad(home / "bad.ttf", std::ios::binary);
        bad << "\0\1\0\0 not really a font";
    }
    EXPECT_NE(run((home / "bad.ttf").string(), (home / "bad.fnt").string(), 32, false), 0);
    EXPECT_NE(run((home / "missing.ttf").string(), (home / "missing.fnt").string(), 32, false), 0);
    // The font is the good one from the test above, so the size of 0 alone has to make this run
    // fail.
    EXPECT_NE(run(KFONT_ROBOTO_MEDIUM, (home / "zero.fnt").string(), 0, false), 0);
    // A failing exit status is not enough: no descriptor may be left behind that could pass for a
    // finished one.
    EXPECT_FALSE(std::filesystem::exists(home / "bad.fnt"));
    EXPECT_FALSE(std::filesystem::exists(home / "missing.fnt"));
    EXPECT_FALSE(std::filesystem::exists(home / "zero.fnt"));
}

}  // namespace
