// Atlas packs: the line format, pages and their regions registered by name, the numbered
// series by base name and by patterns, and loading what is loaded already.
#include "KilnResTestFixture.h"

#include "Kiln/KilnResTexture.h"
#include "Kiln/KilnTextureAtlasHelper.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kiln::ResourceManager;
using Kiln::String;
using Kiln::StringView;
using Kiln::Texture;
namespace Atlas = Kiln::TextureAtlasHelper;

TEST(TextureAtlasPackLineTest, LinesAndTheRegionsTheyName)
{
    struct Case {
        const char* line;
        bool region;
        const char* name = "";
        int x = 0, y = 0, w = 0, h = 0;
        bool rotated = false;
        int scale = 1;
    };
    const Case cases[] = {
        {"button 10 20 64 32", true, "button", 10, 20, 64, 32, false},
        {"button 10 20 64 32 rot", true, "button", 10, 20, 64, 32, true},
        {"  \tbutton 10 20 64 32 rot \t", true, "button", 10, 20, 64, 32, true},
        {"big red button 1 2 3 4", true, "big red button", 1, 2, 3, 4, false},
        {"name  +1   -2 3 4", true, "name", 1, -2, 3, 4, false},
        {"a 5 1 2 3 4", true, "a 5", 1, 2, 3, 4, false},
        {"name 1 2 3 4rot", true, "name", 1, 2, 3, 4, true},
        {"carrot 1 2 3 4", true, "carrot", 1, 2, 3, 4, false},
        {"edge 2147483647 -2147483648 0 0", true, "edge", 2147483647, -2147483647 - 1, 0, 0, false},
        // A picture of more pixels than the size it is shown at says how many to a unit.
        {"token 10 20 64 32 @2x", true, "token", 10, 20, 64, 32, false, 2},
        {"token 10 20 64 32 rot @2x", true, "token", 10, 20, 64, 32, true, 2},
        {"token 1 2 3 4 @4x ", true, "token", 1, 2, 3, 4, false, 4},
        {"big @2x 1 2 3 4", true, "big @2x", 1, 2, 3, 4, false, 1},
        {"token 1 2 3 4 @5x", false},
        {"token 1 2 3 4@2x", false},
        {"@2x", false},
        {"button\t10\t20\t64\t32", false},
        {"button 10 20 64 x32", false},
        {"button 10 20 64", false},
        {"button 10 20 64 +", false},
        {"button 10 20 64 2147483648", false},
        {"10 20 30 40", false},
        {"10 20 30 40 rot", false},
        {"", false},
        {"   \t", false},
        {"onlyaname", false},
        {"rot", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.line + "\"");
        Atlas::PackRegion r;
        ASSERT_EQ(Atlas::ParsePackLine(StringView(c.line), r), c.region);
        if (!c.region)
            continue;
        EXPECT_EQ(r.name.toString(), c.name);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
        EXPECT_EQ(r.width, c.w);
        EXPECT_EQ(r.height, c.h);
        EXPECT_EQ(r.rotated, c.rotated);
        EXPECT_EQ(r.pixelScale, c.scale);
    }
}

class TextureAtlasTest : public ResFixture {
protected:
    // A 128 x 64 page with three regions, a plain and a rotated one among them, lines ended
    // by CR LF, CR, LF and the file's end, and lines that name nothing.
    void writeAtlas(const std::string& base, int page)
    {
        const std::string n = std::to_string(page);
        writePng(base + n + ".png", 128, 64);
        writeFile(base + n + ".pack", "plain" + n +
                                          " 10 20 64 32\r\n"
                                          "turned" +
                                          n +
                                          " 0 0 64 32 rot\r"
                                          "with spaces " +
                                          n +
                                          " 1 2 3 4\n"
                                          "\n"
                                          "   \n"
                                          "tabbed\t1\t2\t3\t4\n"
                                          "justaname");
    }

    Texture* registered(const std::string& name) const
    {
        Kiln::Resource* r = rm->Get(ResourceManager::Hash(name.c_str()));
        return r ? static_cast<Kiln::ResTexture*>(r)->GetTexture() : nullptr;
    }
};

TEST_F(TextureAtlasTest, ABaseNameLoadsPagesUntilTheFirstMissingPack)
{
    writeAtlas("atlases/ui", 1);
    writeAtlas("atlases/ui", 3);
    rm->SetCurrentGroup(Kiln::RG_PERMANENT);
    rm->LoadAtlas("atlases/ui", true, "");

    Texture* page = registered("atlases/ui1.png");
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isValid());
    EXPECT_EQ(fileOf(page), "atlases/ui1.png");
    EXPECT_EQ(registered("atlases/ui3.png"), nullptr) << "page 2 is missing, so page 3 is not read";
    EXPECT_EQ(registered("plain3"), nullptr);
    // The page, its three regions; the lines that name nothing add nothing.
    EXPECT_EQ(rm->GetResourceCount(), 4u);
    EXPECT_EQ(rm->GetGroupKeys(Kiln::RG_PERMANENT).size(), 4u);

    Texture* plain = rm->GetTexture("PLAIN1", true);
    ASSERT_EQ(plain, registered("plain1")) << "regions are asked for by name like any texture";
    const Kiln::TextureData& e = plain->resolve();
    EXPECT_EQ(e.flags & Kiln::TEXTURE_REGION, Kiln::TEXTURE_REGION);
    EXPECT_EQ(e.parent, page->getRef());
    EXPECT_EQ(e.info.width, 64);
    EXPECT_EQ(e.info.height, 32);
    EXPECT_FLOAT_EQ(e.uvs[0].x, 10.0f / 128 + 0.1f / 128);
    EXPECT_FLOAT_EQ(e.uvs[0].y, 20.0f / 64 + 0.1f / 64);
    EXPECT_FLOAT_EQ(e.uvs[2].x, 74.0f / 128 - 0.1f / 128);
    EXPECT_FLOAT_EQ(e.uvs[2].y, 52.0f / 64 - 0.1f / 64);

    Texture* turned = registered("turned1");
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->resolve().flags & Kiln::TEXTURE_ROTATED, Kiln::TEXTURE_ROTATED);
    EXPECT_EQ(turned->getVirtualWidth(), 32);
    EXPECT_EQ(turned->getVirtualHeight(), 64);
    EXPECT_NE(registered("with spaces 1"), nullptr);

    // Page and regions leave together with their group.
    rm->RemoveGroup(Kiln::RG_PERMANENT);
    EXPECT_EQ(rm->GetResourceCount(), 0u);
}

TEST_F(TextureAtlasTest, LoadingAgainReadsNothingAndARegisteredPageCountsAsLoaded)
{
    writeAtlas("a/set", 1);
    writeAtlas("b/set", 1);
    rm->LoadAtlas("a/set", true, "");
    ASSERT_EQ(rm->GetResourceCount(), 4u);
    Texture* plain = registered("plain1");

    // Were the pack read again, the new line would register a region.
    writeFile("a/set1.pack", "fresh 0 0 1 1\nplain1 0 0 2 2\n");
    rm->LoadAtlas("a/set", true, "");
    EXPECT_EQ(rm->GetResourceCount(), 4u);
    EXPECT_EQ(registered("fresh"), nullptr);
    EXPECT_EQ(registered("plain1"), plain);

    // A page whose image was asked for on its own first: its pack is not read.
    Texture* alone = rm->GetTexture("b/set1.png", true);
    EXPECT_TRUE(Atlas::LoadAtlas(String("b/set1.pack"), String("b/set1.png"), true, String("b/")));
    EXPECT_EQ(registered("b/set1.png"), alone);
    EXPECT_EQ(registered("b/plain1"), nullptr);
    EXPECT_EQ(rm->GetResourceCount(), 5u);
}

TEST_F(TextureAtlasTest, RegionNamesTakeThePrefixAndTakenNamesStay)
{
    writeAtlas("shop/items", 1);
    writePng("ui/plain1", 2, 2);
    Texture* taken = rm->GetTexture("ui/plain1", true);
    rm->LoadAtlas("shop/items", true, "ui/");
    EXPECT_EQ(registered("ui/plain1"), taken) << "a region whose name is registered leaves the registered one";
    EXPECT_NE(registered("ui/turned1"), nullptr);
    EXPECT_NE(registered("ui/with spaces 1"), nullptr);
    EXPECT_EQ(registered("turned1"), nullptr);
}

TEST_F(TextureAtlasTest, AMissingPackOrPageImage)
{
    // No pack: false, but the page texture is registered.
    writePng("lone.png", 4, 4);
    EXPECT_FALSE(Atlas::LoadAtlasPage(String("lone.pack"), String("lone.png"), true, String("")));
    ASSERT_NE(registered("lone.png"), nullptr);
    EXPECT_TRUE(registered("lone.png")->isValid());

    // No page image: the regions are registered as invalid textures.
    writeFile("ghost1.pack", "boo 0 0 8 8\n");
    rm->LoadAtlas("ghost", true, "");
    ASSERT_NE(registered("ghost1.png"), nullptr);
    EXPECT_FALSE(registered("ghost1.png")->isValid());
    ASSERT_NE(registered("boo"), nullptr);
    EXPECT_FALSE(registered("boo")->isValid());

    // Nothing at all: nothing registered, and no manager is no crash.
    const size_t count = rm->GetResourceCount();
    rm->LoadAtlas("nowhere/none", true, "");
    rm->LoadAtlas(nullptr, true, nullptr);
    EXPECT_EQ(rm->GetResourceCount(), count);
    Kiln::Singleton<ResourceManager>::DestroyInstance();
    rm = nullptr;
    EXPECT_FALSE(Atlas::LoadAtlas(String("ghost1.pack"), String("ghost1.png"), true, String("")));
}

// A region past what a page can hold is skipped at load, whatever its line parses to:
// its edges would not be numbers.
TEST_F(TextureAtlasTest, RegionsPastSixteenBitsAreSkipped)
{
    writePng("far1.png", 16, 16);
    writeFile("far1.pack",
              "edge 2147483647 2147483647 2147483647 2147483647\nwide 0 0 65536 8\n"
              "negative 0 0 -1 8\nleft -65536 0 8 8\nfine -4 65535 65535 0\nafter 0 0 8 8\n");
    rm->LoadAtlas("far", true, "");
    for (const char* skipped : {"edge", "wide", "negative", "left"})
        EXPECT_EQ(registered(skipped), nullptr) << skipped;
    for (const char* kept : {"fine", "after"})
        EXPECT_NE(registered(kept), nullptr) << kept;
}

TEST_F(TextureAtlasTest, ALineLongerThanTheParserBufferDoesNotDerailTheRest)
{
    writePng("long1.png", 16, 16);
    writeFile("long1.pack", std::string(3000, 'x') + " 1 2 3 4\nafter 0 0 8 8\n");
    rm->LoadAtlas("long", true, "");
    ASSERT_NE(registered("after"), nullptr);
    EXPECT_TRUE(registered("after")->isValid());
}

TEST_F(TextureAtlasTest, PatternsWithACount)
{
    for (int page = 1; page <= 3; ++page)
        writeAtlas("p/sheet", page);

    rm->LoadAtlas("p/sheet%d.pack", "p/sheet%d.png", 0, true, "");
    rm->LoadAtlas("p/sheet%d.pack", "p/sheet%d.png", -2, true, "");
    EXPECT_EQ(rm->GetResourceCount(), 0u) << "a count neither -1 nor positive loads nothing";

    rm->LoadAtlas("p/sheet%d.pack", "p/sheet%d.png", 2, true, "two/");
    EXPECT_NE(registered("two/plain2"), nullptr);
    EXPECT_EQ(registered("two/plain3"), nullptr) << "stops after page count";
    rm->RemoveGroup(Kiln::RG_DEFAULT);

    rm->LoadAtlas("p/sheet%d.pack", "p/sheet%d.png", -1, true, "all/");
    EXPECT_NE(registered("all/plain3"), nullptr) << "until the pack is missing";
    EXPECT_EQ(rm->GetResourceCount(), 12u);
    rm->RemoveGroup(Kiln::RG_DEFAULT);

    // A pattern that does not change with the page number is one page, not an endless loop.
    rm->LoadAtlas("p/sheet1.pack", "p/sheet1.png", -1, true, "");
    EXPECT_EQ(rm->GetResourceCount(), 4u);
}

TEST_F(TextureAtlasTest, LoadTextureAtlasPrefixesAndFallsBack)
{
    writeAtlas("sd/hud", 1);
    writeAtlas("sd/hud", 2);
    writeAtlas("menu", 1);

    // A pattern without "%d" is one page.
    rm->LoadTextureAtlas(String("menu1.pack"), String("menu1.png"), String("m/"), true, 5);
    EXPECT_NE(registered("m/plain1"), nullptr);
    EXPECT_EQ(rm->GetResourceCount(), 4u);

    // SD mode: "sd/" files, and region names under the preferred prefix.
    rm->SetUsingSDResources(ResourceManager::SD_ON);
    rm->LoadTextureAtlas(String("hud%d.pack"), String("hud%d.png"), String(""), true, 0);
    EXPECT_NE(registered("sd/hud2.png"), nullptr);
    EXPECT_NE(rm->GetTexture("plain2", true), nullptr);
    EXPECT_EQ(rm->GetTexture("plain2", true), registered("sd/plain2")) << "found through the SD prefix";
    EXPECT_EQ(rm->GetResourceCount(), 12u);

    // SD off with the fallback: the first pack is missing unprefixed, so "sd/" is used for
    // every page; the count bounds the pages.
    rm->RemoveGroup(Kiln::RG_DEFAULT);
    rm->SetUsingSDResources(ResourceManager::SD_OFF_WITH_FALLBACK);
    rm->LoadTextureAtlas(String("hud%d.pack"), String("hud%d.png"), String("f/"), true, 1);
    EXPECT_NE(registered("sd/hud1.png"), nullptr);
    EXPECT_EQ(registered("sd/hud2.png"), nullptr);
    EXPECT_NE(registered("f/plain1"), nullptr);
}

TEST_F(TextureAtlasTest, SDModeAtlasRegionsAreFoundUnderTheirPlainNames)
{
    writeAtlas("sd/fx", 1);
    rm->SetUsingSDResources(ResourceManager::SD_ON);
    rm->LoadAtlas("fx", true, "");
    ASSERT_NE(registered("sd/fx1.png"), nullptr);
    Texture* plain = rm->GetTexture("plain1", true);
    EXPECT_EQ(plain, registered("sd/plain1"));
    EXPECT_EQ(plain->getVirtualWidth(), 128) << "virtual sizes double in SD mode";
}

}  // namespace
