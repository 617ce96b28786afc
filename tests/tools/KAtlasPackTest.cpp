// The atlas packer: every picture placed once on a page, no two blocks (with their padding)
// overlapping, a picture too big for a page refused with its name, the same files from the
// same pictures; and the bundle's own atlases loaded by the engine under the pictures' names,
// each region drawing as its loose picture draws.
#include "AssetList.h"
#include "AtlasPack.h"
#include "ImageRecipes.h"
#include "ToolsTestSupport.h"

#include "../Kiln/KilnGlFixture.h"

#include "Kiln/KilnResTexture.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnSingleton.h"
#include "Kiln/KilnTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Pictures of many shapes, as the bundle has them: squares, strips, tall cards.
std::vector<kbundle::AtlasPicture> mixedPictures(int count)
{
    std::vector<kbundle::AtlasPicture> out;
    for (int i = 0; i < count; ++i) {
        unsigned const h = kbundle::HashName("p" + std::to_string(i));
        out.push_back(
            kbundle::AtlasPicture{"pics/p" + std::to_string(i) + ".png", 1 + int(h % 90), 1 + int((h >> 8) % 120)});
    }
    return out;
}

struct Block {
    int page, left, top, right, bottom;
};

TEST(AtlasPackTest, EveryPicturePlacedOnceInsideItsPageAndNoBlocksOverlap)
{
    struct Case {
        char const* what;
        int pictures, pageSize, padding;
        size_t minPages;
    };
    Case const cases[] = {
        {"one page", 20, 512, 2, 1},
        {"spilling onto more pages", 120, 256, 2, 3},
        {"no padding", 60, 200, 0, 2},
        {"pictures as big as the page", 3, 124, 2, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<kbundle::AtlasPicture> pictures = mixedPictures(c.pictures);
        if (c.pageSize == 124)
            pictures = {{"a.png", 120, 120}, {"b.png", 120, 1}, {"c.png", 1, 120}};
        kbundle::AtlasLayout layout;
        std::string why;
        ASSERT_TRUE(kbundle::PackAtlas(pictures, c.pageSize, c.padding, layout, why)) << why;
        ASSERT_EQ(layout.regions.size(), pictures.size());
        EXPECT_GE(layout.pages.size(), c.minPages);
        std::vector<Block> blocks;
        for (size_t i = 0; i < pictures.size(); ++i) {
            kbundle::AtlasRegion const& r = layout.regions[i];
            EXPECT_EQ(r.name, pictures[i].name);
            EXPECT_EQ(r.width, pictures[i].width);
            EXPECT_EQ(r.height, pictures[i].height);
            ASSERT_GE(r.page, 0);
            ASSERT_LT(size_t(r.page), layout.pages.size());
            auto const [pageWidth, pageHeight] = layout.pages[size_t(r.page)];
            EXPECT_LE(pageWidth, c.pageSize);
            EXPECT_LE(pageHeight, c.pageSize);
            // The picture lies on its page, its padding inside the page as well.
            EXPECT_GE(r.x - c.padding, 0) << r.name;
            EXPECT_GE(r.y - c.padding, 0) << r.name;
            EXPECT_LE(r.x + r.width + c.padding, pageWidth) << r.name;
            EXPECT_LE(r.y + r.height + c.padding, pageHeight) << r.name;
            blocks.push_back(
                Block{r.page, r.x - c.padding, r.y - c.padding, r.x + r.width + c.padding, r.y + r.height + c.padding});
        }
        for (size_t a = 0; a < blocks.size(); ++a)
            for (size_t b = a + 1; b < blocks.size(); ++b) {
                Block const& l = blocks[a];
                Block const& r = blocks[b];
                bool const apart = l.page != r.page || l.right <= r.left || r.right <= l.left || l.bottom <= r.top ||
                                   r.bottom <= l.top;
                EXPECT_TRUE(apart) << pictures[a].name << " and " << pictures[b].name << " overlap";
            }
        // Every page holds a picture.
        for (size_t page = 0; page < layout.pages.size(); ++page)
            EXPECT_NE(kbundle::AtlasPackText(layout, int(page)), "") << "page " << page;
    }
}

TEST(AtlasPackTest, APictureLargerThanAPageOrNamedTwiceIsRefusedByName)
{
    struct Case {
        std::vector<kbundle::AtlasPicture> pictures;
        char const* says;
    };
    Case const cases[] = {
        {{{"ok.png", 10, 10}, {"wide.png", 256, 10}}, "\"wide.png\" (256x10) is larger than an atlas page (256x256"},
        // The padding counts: 253 + 2 * 2 does not fit 256.
        {{{"tall.png", 10, 253}}, "\"tall.png\" (10x253) is larger than an atlas page"},
        {{{"twice.png", 4, 4}, {"twice.png", 4, 4}}, "\"twice.png\" is given twice"},
        {{{"empty.png", 0, 4}}, "\"empty.png\" has no pixels"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.says);
        kbundle::AtlasLayout layout;
        std::string why;
        EXPECT_FALSE(kbundle::PackAtlas(c.pictures, 256, 2, layout, why));
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

TEST(AtlasPackTest, TheListReaderKeepsGoodRowsAndNamesBadOnes)
{
    kbundle::AtlasList const list = kbundle::ReadAtlasList(
        "# comment\n"
        "ui/atlas\ta.png\n"
        "ui/atlas\tb.png\n"
        "other\tc.png\n"
        "ui/atlas\ta.png\n"
        "ui/atlas\n"
        "ui/atlas\t../d.png\n"
        "\n"
        "ui/atlas\te.png\n",
        "atlases.tsv");
    ASSERT_EQ(list.atlases.size(), 2u);
    EXPECT_EQ(list.atlases[0].base, "ui/atlas");
    EXPECT_EQ(list.atlases[0].pictures, (std::vector<std::string>{"a.png", "b.png", "e.png"}));
    EXPECT_EQ(list.atlases[0].line, 2);
    EXPECT_EQ(list.atlases[1].base, "other");
    EXPECT_EQ(list.errors, (std::vector<std::string>{
                               "atlases.tsv:5: \"a.png\" is listed twice for the atlas \"ui/atlas\"",
                               "atlases.tsv:6: expected 2 tab-separated fields (atlas base, picture), found 1",
                               "atlases.tsv:7: \"ui/atlas\" and \"../d.png\" must both be paths inside the bundle",
                           }));
}

// The packer's command on pictures of its own in a scratch bundle.
class AtlasPackToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bundle = scratch.path / "bundle";
        list = scratch.path / "atlases.tsv";
        std::string rows;
        for (int i = 0; i < 12; ++i) {
            std::string const name = "pics/p" + std::to_string(i) + ".png";
            // Every third drawn with twice the pixels of the size it is shown at.
            picture(name, 40 + 7 * i, 30 + 5 * (i % 4), i % 3 == 0 ? 2 : 1);
            rows += "ui/pics\t" + name + "\n";
        }
        toolstest::plant(list, rows);
    }

    // A picture whose every pixel tells where it lies and which picture it is.
    void picture(std::string const& name, int width, int height, int scale)
    {
        kbundle::Canvas canvas(width, height);
        canvas.scale = scale;
        unsigned const seed = kbundle::HashName(name);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                canvas.blend(x, y, kbundle::Rgba{uint8_t(x * 5 + seed), uint8_t(y * 7), uint8_t(seed >> 8), 255});
        fs::create_directories((bundle / name).parent_path());
        std::string why;
        ASSERT_TRUE(kbundle::WriteImage(canvas, (bundle / name).string(), why)) << why;
    }

    // With the page size given, or the packer's own.
    toolstest::ToolRun pack(std::string const& pageSize = std::string())
    {
        if (pageSize.empty())
            return toolstest::runTool(KATLAS_PACK, {list.string(), bundle.string()}, scratch.path);
        return toolstest::runTool(KATLAS_PACK, {list.string(), bundle.string(), "--page", pageSize}, scratch.path);
    }

    toolstest::ScratchDir scratch;
    fs::path bundle;
    fs::path list;
};

TEST_F(AtlasPackToolTest, PagesHoldEachPictureUnchangedAndTheSameInputGivesTheSameFiles)
{
    toolstest::ToolRun const first = pack("128");
    ASSERT_EQ(first.status, 0) << first.output;
    std::vector<std::string> pages;
    for (int n = 1; fs::exists(bundle / ("ui/pics" + std::to_string(n) + ".pack")); ++n)
        pages.push_back(toolstest::slurp(bundle / ("ui/pics" + std::to_string(n) + ".pack")) +
                        toolstest::slurp(bundle / ("ui/pics" + std::to_string(n) + ".png")));
    ASSERT_GE(pages.size(), 2u) << "twelve pictures do not fit one 128 x 128 page";

    // Each region of each page holds its picture, pixel for pixel.
    int regions = 0;
    int doubled = 0;
    for (size_t n = 1; n <= pages.size(); ++n) {
        std::string const base = "ui/pics" + std::to_string(n);
        kbundle::Canvas page(1, 1);
        std::string why;
        ASSERT_TRUE(kbundle::ReadImage((bundle / (base + ".png")).string(), page, why)) << why;
        std::string const text = toolstest::slurp(bundle / (base + ".pack"));
        size_t at = 0;
        while (at < text.size()) {
            size_t const end = text.find('\n', at);
            std::string const line = text.substr(at, end - at);
            at = end == std::string::npos ? text.size() : end + 1;
            char name[64] = {};
            int x = 0, y = 0, w = 0, h = 0;
            ASSERT_EQ(std::sscanf(line.c_str(), "%63s %d %d %d %d", name, &x, &y, &w, &h), 5) << line;
            kbundle::Canvas loose(1, 1);
            ASSERT_TRUE(kbundle::ReadImage((bundle / name).string(), loose, why)) << why;
            ASSERT_EQ(w, loose.width);
            ASSERT_EQ(h, loose.height);
            // The region says what its file says: how many pixels to a unit it is shown at.
            bool const marked = line.size() > 4 && line.compare(line.size() - 4, 4, " @2x") == 0;
            EXPECT_EQ(marked ? 2 : 1, loose.scale) << line;
            doubled += marked;
            ASSERT_LE(x + w, page.width);
            ASSERT_LE(y + h, page.height);
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < w; ++px) {
                    kbundle::Rgba const a = page.at(x + px, y + py);
                    kbundle::Rgba const b = loose.at(px, py);
                    ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a)
                        << name << " at " << px << "," << py;
                }
            ++regions;
        }
    }
    EXPECT_EQ(regions, 12);
    EXPECT_EQ(doubled, 4);

    // Again, from scratch: the same bytes.
    for (size_t n = 1; n <= pages.size(); ++n) {
        fs::remove(bundle / ("ui/pics" + std::to_string(n) + ".pack"));
        fs::remove(bundle / ("ui/pics" + std::to_string(n) + ".png"));
    }
    ASSERT_EQ(pack("128").status, 0);
    for (size_t n = 1; n <= pages.size(); ++n)
        EXPECT_EQ(toolstest::slurp(bundle / ("ui/pics" + std::to_string(n) + ".pack")) +
                      toolstest::slurp(bundle / ("ui/pics" + std::to_string(n) + ".png")),
                  pages[n - 1])
            << "page " << n;

    // On larger pages the atlas shrinks to one, and the old second page goes: the engine
    // would load it too.
    ASSERT_EQ(pack().status, 0);
    EXPECT_TRUE(fs::exists(bundle / "ui/pics1.pack"));
    EXPECT_FALSE(fs::exists(bundle / "ui/pics2.pack"));
    EXPECT_FALSE(fs::exists(bundle / "ui/pics2.png"));
}

TEST_F(AtlasPackToolTest, AFailingAtlasIsNamedWithItsPictureAndItsRow)
{
    picture("pics/huge.png", 300, 20, 1);
    toolstest::plant(list, "# one atlas\nui/big\tpics/huge.png\nui/lost\tpics/nowhere.png\n");
    toolstest::ToolRun const run = pack("256");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("atlas \"ui/big\": \"pics/huge.png\" (300x20) is larger than an atlas page (256x256"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find(":3: atlas \"ui/lost\": the picture \"pics/nowhere.png\" cannot be opened"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(fs::exists(bundle / "ui/big1.pack"));
}

// The bundle's atlases as the game loads them: by the base name the code passes, into the
// resource manager, each picture found by its own name and drawing as the loose file does.
class BundleAtlasGlTest : public GlFixture {
protected:
    // The largest declared picture fits beside its region (the menu's cockpit pieces are
    // 1536 wide).
    static constexpr int kSide = 1600;

    void SetUp() override
    {
        bringUpGl(2 * kSide, kSide);
        if (IsSkipped() || HasFatalFailure())
            return;
        rm = Kiln::Singleton<Kiln::ResourceManager>::CreateInstance();
    }

    // The bundle's asset list, with every atlas loaded as the scenes load them.
    void loadListAndAtlases(kbundle::AssetList& assets)
    {
        assets = kbundle::ReadAssetList(toolstest::slurp(fs::path(SKELDON_SOURCE_DIR) / "data/assets.tsv"),
                                        "data/assets.tsv");
        ASSERT_TRUE(assets.errors.empty()) << assets.errors.front();
        kbundle::AtlasList const atlases = kbundle::ReadAtlasList(
            toolstest::slurp(fs::path(SKELDON_SOURCE_DIR) / "data/atlases.tsv"), "data/atlases.tsv");
        for (kbundle::AtlasDeclaration const& atlas : atlases.atlases)
            rm->LoadAtlas(atlas.base.c_str(), true, "");
    }

    void TearDown() override
    {
        loose = nullptr;
        if (rm)
            Kiln::Singleton<Kiln::ResourceManager>::DestroyInstance();
        rm = nullptr;
        GlFixture::TearDown();
    }

    Kiln::ResourceManager* rm = nullptr;
    Ptr<Kiln::Texture> loose;
};

TEST_F(BundleAtlasGlTest, EveryDeclaredPictureIsARegionOfAPageAndDrawsAsItsLooseFile)
{
    kbundle::AtlasList const list =
        kbundle::ReadAtlasList(toolstest::slurp(fs::path(SKELDON_SOURCE_DIR) / "data/atlases.tsv"), "data/atlases.tsv");
    ASSERT_TRUE(list.errors.empty()) << list.errors.front();
    ASSERT_EQ(list.atlases.size(), 7u);
    size_t declared = 0;
    int drawn = 0;
    for (kbundle::AtlasDeclaration const& atlas : list.atlases) {
        declared += atlas.pictures.size();
        SCOPED_TRACE(atlas.base);
        rm->LoadAtlas(atlas.base.c_str(), true, "");
        Kiln::ResTexture* page = rm->Find<Kiln::ResTexture>((atlas.base + "1.png").c_str());
        ASSERT_NE(page, nullptr) << "the first page was not loaded";
        for (std::string const& name : atlas.pictures) {
            SCOPED_TRACE(name);
            Kiln::ResTexture* found = rm->Find<Kiln::ResTexture>(name.c_str());
            ASSERT_NE(found, nullptr) << "no region under the picture's name";
            Kiln::Texture* region = found->GetTexture();
            ASSERT_TRUE(region && region->isValid());
            Kiln::TextureData const& entry = region->resolve();
            EXPECT_EQ(entry.flags & Kiln::TEXTURE_REGION, Kiln::TEXTURE_REGION);
            EXPECT_EQ(region, rm->GetTexture(name.c_str(), true)) << "a lookup by name finds the region";

            loose = Kiln::Texture::CreateImmutableTextureFromFile(("rom://" + name).c_str(), true);
            ASSERT_TRUE(loose && loose->isValid());
            ASSERT_EQ(region->getVirtualWidth(), loose->getVirtualWidth());
            ASSERT_EQ(region->getVirtualHeight(), loose->getVirtualHeight());
            // Drawn pixel for pixel, whatever size it is shown at.
            int const w = loose->resolve().info.width;
            int const h = loose->resolve().info.height;
            ASSERT_EQ(int(region->resolve().info.width), w);
            ASSERT_EQ(int(region->resolve().info.height), h);
            ASSERT_LE(w, kSide);
            ASSERT_LE(h, kSide);

            // Sampled texel by texel, so that each pixel shows exactly one texel: the region's
            // corners lie a tenth of a texel inside its block, which filtering would blur.
            region->resolve().samplerFlags = kgfx::Sampler::Point | kgfx::Sampler::UvwClamp;
            loose->resolve().samplerFlags = kgfx::Sampler::Point | kgfx::Sampler::UvwClamp;
            // The loose file on the left, the region on the right, each at its own size.
            Kiln::RenderState& state = renderer->currentState;
            renderer->Begin(nullptr, CIwColour{0, 0, 0, 255});
            setScreenProjection();
            state.SetTexture(loose.Get());
            CIwFVec3 const left[4] = {{0, 0, 0}, {float(w), 0, 0}, {float(w), float(h), 0}, {0, float(h), 0}};
            renderer->DrawQuad(left, nullptr, nullptr, false);
            state.SetTexture(region);
            float const x = kSide;
            CIwFVec3 const right[4] = {{x, 0, 0}, {x + w, 0, 0}, {x + w, float(h), 0}, {x, float(h), 0}};
            renderer->DrawQuad(right, nullptr, nullptr, false);
            renderer->End();
            kgfx::frame();
            kgfx::test::Image shot;
            ASSERT_TRUE(kgfx::test::backBuffer(shot));
            if (drawn == 0)
                kgfx::test::writePng((outputFolder() / "atlas_region_beside_loose.png").string(), shot);

            int differing = 0;
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < w; ++px)
                    differing +=
                        shot.pixel(uint32_t(px), uint32_t(py)) != shot.pixel(uint32_t(kSide + px), uint32_t(py));
            EXPECT_EQ(differing, 0) << "of " << w * h << " pixels";
            loose = nullptr;
            ++drawn;
        }
    }
    EXPECT_EQ(size_t(drawn), declared);
}

// Every picture listed with a scale, in any folder, is drawn with exactly that many pixels per
// unit of its listed size: loaded as the scenes load it (its atlas region, else its file) and
// as its loose file, it lays out at the listed size and holds the scale times its pixels, no
// fewer (it would be soft in a large window) and no more (memory for nothing).
TEST_F(BundleAtlasGlTest, EveryPictureListedWithAScaleHoldsExactlyThatManyPixelsPerUnit)
{
    kbundle::AssetList assets;
    ASSERT_NO_FATAL_FAILURE(loadListAndAtlases(assets));
    int checked = 0;
    for (kbundle::Asset const& a : assets.assets) {
        if (a.kind != "image" || a.scale == 1)
            continue;
        SCOPED_TRACE(a.path + " (line " + std::to_string(a.line) + ")");
        int const listedWidth = a.width / a.scale, listedHeight = a.height / a.scale;
        loose = Kiln::Texture::CreateImmutableTextureFromFile(("rom://" + a.path).c_str(), true);
        for (Kiln::Texture* texture : {rm->GetTexture(a.path.c_str(), true), loose.Get()}) {
            ASSERT_TRUE(texture && texture->isValid());
            Kiln::TextureData const& entry = texture->resolve();
            EXPECT_EQ(texture->getVirtualWidth(), listedWidth);
            EXPECT_EQ(texture->getVirtualHeight(), listedHeight);
            EXPECT_EQ(int(entry.info.width), a.scale * listedWidth) << "pixels across";
            EXPECT_EQ(int(entry.info.height), a.scale * listedHeight) << "pixels down";
        }
        loose = nullptr;
        ++checked;
    }
    EXPECT_GT(checked, 300);
}

// The pictures of things a player looks at (tokens, crew figures, crates, bubble pictograms,
// card and score icons, badges, portraits, the enemies, the station and the planets, the
// reload picture) stay sharp in a window twice the design size: each, loaded as the scenes
// load it (the region of its atlas, else its file), lays out at the size its row shows it at,
// the size every scene that reads a picture's own size got before, with at least twice
// the pixels on each side.
TEST_F(BundleAtlasGlTest, PicturesOfThingsLayOutAtTheirShownSizeWithTwiceThePixels)
{
    kbundle::AssetList assets;
    ASSERT_NO_FATAL_FAILURE(loadListAndAtlases(assets));
    char const* const folders[] = {"flightScene/",
                                   "advCards/icons/",
                                   "final/",
                                   "buildScene/",
                                   "avatars/",
                                   "gameSelectScreen/AI_",
                                   "gameSelectScreen/humanIcon",
                                   "common/connecting"};
    auto const isThing = [](kbundle::Asset const& a) {
        if (a.recipe == "icon" || a.recipe == "portrait" || a.recipe == "die" || a.recipe == "ship" ||
            a.recipe == "station" || a.recipe == "planet")
            return true;
        // A plate with a pictogram, a crate.
        return (a.recipe == "button" && !a.param("figure").empty() && a.param("label").empty()) ||
               a.path.find("/cargo") != std::string::npos;
    };
    int checked = 0;
    std::map<std::string, int> perFolder;
    for (kbundle::Asset const& a : assets.assets) {
        bool const listed =
            std::any_of(std::begin(folders), std::end(folders), [&](char const* f) { return a.path.rfind(f, 0) == 0; });
        // The scenes' large pictures (a card's help, a view's glow) are drawn at their size.
        bool const small = a.width / a.scale <= 256 && a.height / a.scale <= 256;
        bool const large = a.recipe == "ship" || a.recipe == "station" || a.recipe == "planet";
        if (a.kind != "image" || !listed || !isThing(a) || !(small || large))
            continue;
        SCOPED_TRACE(a.path);
        Kiln::Texture* texture = rm->GetTexture(a.path.c_str(), true);
        ASSERT_TRUE(texture && texture->isValid());
        Kiln::TextureData const& entry = texture->resolve();
        // The size the row gives before its mark: what the layouts see.
        int const shownWidth = a.width / a.scale;
        int const shownHeight = a.height / a.scale;
        EXPECT_EQ(texture->getVirtualWidth(), shownWidth);
        EXPECT_EQ(texture->getVirtualHeight(), shownHeight);
        EXPECT_GE(int(entry.info.width), 2 * shownWidth) << "pixels across";
        EXPECT_GE(int(entry.info.height), 2 * shownHeight) << "pixels down";
        ++checked;
        ++perFolder[a.path.substr(0, a.path.find('/'))];
    }
    // Every group the list has is among them.
    EXPECT_GT(checked, 250);
    for (char const* folder :
         {"flightScene", "advCards", "final", "buildScene", "avatars", "gameSelectScreen", "common"})
        EXPECT_GT(perFolder[folder], 0) << folder;
}

}  // namespace
