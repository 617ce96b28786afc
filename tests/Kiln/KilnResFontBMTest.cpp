// Bitmap fonts from XML descriptors: metrics, glyphs on their pages, kerning, the cases a
// descriptor may get wrong, and a font made by our own generator for the bundle.
#include "KilnResTestFixture.h"
#include "TraceCapture.h"

#include "Kiln/KilnConfig.h"
#include "Kiln/KilnFontSimple.h"
#include "Kiln/KilnResFontBM.h"
#include "Kiln/KilnResTexture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kiln::FontSimple;
using Kiln::Glyph;
using Kiln::ResFontBM;
using Kiln::ResourceManager;
using Kiln::ResTexture;

// Only the parts a test varies are parameters: the info attributes, pages, chars and kernings are
// spliced in as raw XML, so the caller supplies the quoting. The common line is fixed, and
// expected values throughout these tests lean on its base of 29 and line height of 36; changing
// either breaks them. With no kernings the whole element is left out, not written empty.
std::string descriptor(const std::string& info, const std::string& pages, const std::string& chars,
                       const std::string& kernings = "")
{
    return "<?xml version=\"1.0\"?>\n<font>\n  <info face=\"T\" " + info +
           "/>\n  <common lineHeight=\"36\" base=\"29\" scaleW=\"64\" scaleH=\"64\"/>\n  <pages>" + pages +
           "</pages>\n  <chars>" + chars + "</chars>\n" +
           (kernings.empty() ? "" : "  <kernings>" + kernings + "</kernings>\n") + "</font>\n";
}

// The id is always 0, even when a test joins several pages. Glyphs still land on the right image,
// because their page number is matched to the position in the list: page 1 is the second element
// written.
std::string page(const std::string& file)
{
    return "<page id=\"0\" file=\"" + file + "\"/>";
}

// Arguments follow the order of the attributes: code, rectangle on the page in pixels, offsets,
// advance, page index. The offsets are measured as the descriptor has them, from the top of the
// line, and not yet from the baseline.
std::string glyph(int id, int x, int y, int w, int h, int xoffset, int yoffset, int xadvance, int pageNumber)
{
    return "<char id=\"" + std::to_string(id) + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" xoffset=\"" +
           std::to_string(xoffset) + "\" yoffset=\"" + std::to_string(yoffset) + "\" xadvance=\"" +
           std::to_string(xadvance) + "\" page=\"" + std::to_string(pageNumber) + "\" chnl=\"15\"/>";
}

// Order matters: the amount ends up on the glyph of the second code, under the first code as key.
std::string kerning(int first, int second, int amount)
{
    return "<kerning first=\"" + std::to_string(first) + "\" second=\"" + std::to_string(second) + "\" amount=\"" +
           std::to_string(amount) + "\"/>";
}

class ResFontBMTest : public ResFixture {};

// One descriptor carries good and bad entries together, so the test also shows that a bad entry
// costs only itself and the rest of the font still loads.
TEST_F(ResFontBMTest, MetricsGlyphsAndKerningFromTheDescriptor)
{
    // The two pages differ in size on purpose: the second does not match the 64 by 64 stated in
    // the descriptor, which tells apart dividing by the image's size and dividing by the stated
    // scale.
    writePng("fonts/t_0.png", 64, 64);
    writePng("fonts/t_1.png", 32, 16);
    writeFile("fonts/t.fnt",
              descriptor("size=\"32\"", page("t_0.png") + page("t_1.png"),
                         glyph('A', 8, 16, 20, 24, 1, 5, 22, 0) + glyph('V', 0, 0, 10, 12, -1, 7, 11, 1) +
                             glyph(' ', 0, 0, 0, 0, 0, 29, 8, 0) + glyph('B', 0, 0, 4, 4, 0, 0, 5, 2) +
                             glyph('C', 0, 0, 4, 4, 0, 0, 5, -1),
                         kerning('A', 'V', -3) + kerning('A', 'V', -2) + kerning('V', 'A', -1) + kerning('A', 'Z', -4) +
                             kerning('V', ' ', 0)));
    // Has to exist before the font is loaded, since the message about skipped entries is looked
    // for in it at the end.
    TraceCapture trace;
    FontSimple* font = rm->GetFontBM("fonts/t.fnt");
    ASSERT_NE(font, nullptr);
    // The lookup ignores letter case, so the second spelling finds the registered font and makes
    // no new one.
    EXPECT_EQ(rm->GetFontBM("FONTS/T.FNT"), font);
    EXPECT_EQ(rm->GetResourceCount(), 1u) << "the font's own pages are not registered";
    EXPECT_EQ(font->GetName(), "fonts/t.fnt");

    EXPECT_EQ(font->GetSize(), 32);
    EXPECT_EQ(font->GetBaselineDistance(), 32);
    // With the values above this is 32 + 36 - 29 = 39.
    EXPECT_EQ(font->GetLineHeight(), 39) << "size + lineHeight - base";
    EXPECT_FALSE(font->IsSDF());
    EXPECT_FLOAT_EQ(font->GetScaleFactor(), 1.0f);

    const Glyph* a = font->GetGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->u, 8.0f / 64);
    EXPECT_FLOAT_EQ(a->v, 16.0f / 64);
    EXPECT_FLOAT_EQ(a->uvWidth, 20.0f / 64);
    EXPECT_FLOAT_EQ(a->uvHeight, 24.0f / 64);
    EXPECT_EQ(a->width, 20);
    EXPECT_EQ(a->height, 24);
    EXPECT_EQ(a->xOffset, 1);
    // 5 - 29 = -24: negative values lie above the baseline.
    EXPECT_EQ(a->yOffset, -24) << "yoffset from the line's top becomes an offset from the baseline";
    EXPECT_EQ(a->xAdvance, 22);
    EXPECT_EQ(a->yAdvance, 0);
    EXPECT_EQ(fileOf(a->texture.Get()), "fonts/t_0.png");

    const Glyph* v = font->GetGlyph('V');
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(fileOf(v->texture.Get()), "fonts/t_1.png");
    // Divided by the 32 by 16 of this glyph's own page. The descriptor's scale of 64 would have
    // given 10/64.
    EXPECT_FLOAT_EQ(v->uvWidth, 10.0f / 32);
    EXPECT_FLOAT_EQ(v->uvHeight, 12.0f / 16);
    EXPECT_EQ(v->xOffset, -1);

    // Kerning lives on the second glyph, keyed by the first; the later listing wins.
    EXPECT_EQ(v->kerning, (std::map<int32_t, int32_t>{{'A', -2}}));
    // Each direction is a separate entry: V after A moves by -2, A after V by -1.
    EXPECT_EQ(a->kerning, (std::map<int32_t, int32_t>{{'V', -1}}));
    ASSERT_NE(font->GetGlyph(' '), nullptr);
    EXPECT_TRUE(font->GetGlyph(' ')->kerning.empty()) << "a zero amount is no kerning";

    // Pages 2 and -1 do not exist, nor does the glyph of 'Z': skipped, and said so.
    EXPECT_EQ(font->GetGlyphCount(), 3u);
    EXPECT_EQ(font->GetGlyph('B'), nullptr);
    // The three are the chars 'B' and 'C' with their bad pages, and the pair 'A', 'Z', whose
    // second glyph is missing. The pair with a zero amount is not counted.
    EXPECT_TRUE(trace.contains("3 chars or kerning pairs without a page or glyph skipped"));
}

// Each case builds its resource directly, without the manager, and checks what the font and its
// single page make of one variation.
TEST_F(ResFontBMTest, SmallDescriptors)
{
    writePng("solo_0.png", 16, 16);
    writePng("f/p_0.png", 16, 16);
    struct Case {
        const char* what;
        const char* path;
        std::string text;
        bool sdf;
        size_t glyphs;
        // Expected name of the page resource: the descriptor's folder joined with the file named
        // in the page element.
        const char* pageName;
    };
    const Case cases[] = {
        {"sdf 1 marks a distance-field font", "f/sdf1.fnt",
         descriptor("size=\"16\" sdf=\"1\"", page("p_0.png"),
                    glyph('a', 0, 0, 4, 4, 0, 0, 5, 0) + glyph('b', 4, 0, 4, 4, 0, 0, 5, 0)),
         true, 2, "f/p_0.png"},
        {"sdf 2 does not", "f/sdf2.fnt",
         descriptor("size=\"16\" sdf=\"2\"", page("p_0.png"),
                    glyph('a', 0, 0, 4, 4, 0, 0, 5, 0) + glyph('b', 4, 0, 4, 4, 0, 0, 5, 0)),
         false, 2, "f/p_0.png"},
        {"a path without a folder reads its pages from \".\"", "solo.fnt",
         descriptor("size=\"16\"", page("solo_0.png"),
                    glyph('a', 0, 0, 4, 4, 0, 0, 5, 0) + glyph('b', 4, 0, 4, 4, 0, 0, 5, 0)),
         false, 2, "./solo_0.png"},
        {"no chars element", "f/empty.fnt", "<font><info size=\"16\"/><pages>" + page("p_0.png") + "</pages></font>",
         false, 0, "f/p_0.png"},
    };
    // A failed ASSERT leaves the whole test function, so the cases after it are not run; the trace
    // names the case that stopped it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(c.path, c.text);
        Ptr<ResFontBM> res(ResFontBM::Create(c.path));
        FontSimple* font = res->GetFont(nullptr, 0);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->IsSDF(), c.sdf);
        EXPECT_EQ(font->GetGlyphCount(), c.glyphs);
        ASSERT_EQ(res->GetPageCount(), 1u) << "one page element is one page";
        // Pages are handed out as a general resource type; the cast holds because a font's pages
        // are textures.
        auto* pageRes = static_cast<ResTexture*>(res->GetPage(0));
        EXPECT_STREQ(pageRes->GetName(), c.pageName);
        EXPECT_TRUE(pageRes->GetTexture()->isValid());
    }
}

TEST_F(ResFontBMTest, ALoneCharAndALoneKerningPairAreKept)
{
    // The XML tree gives a lone element as a mapping rather than a sequence of one.
    writePng("f/p_0.png", 16, 16);
    // The pair's first code, 'B', has no glyph in this font and the pair is kept all the same.
    // Only the second glyph must exist, as the amount is stored there.
    writeFile("f/one.fnt",
              descriptor("size=\"16\"", page("p_0.png"), glyph('A', 0, 0, 4, 4, 0, 2, 5, 0), kerning('B', 'A', -5)));
    Ptr<ResFontBM> res(ResFontBM::Create("f/one.fnt"));
    ASSERT_NE(res->GetFont(nullptr, 0), nullptr);
    const Glyph* a = res->GetFont(nullptr, 0)->GetGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->yOffset, 2 - 29);
    EXPECT_EQ(a->kerning, (std::map<int32_t, int32_t>{{'B', -5}}));
}

// The five paths cover a file that is absent, cut off, empty, well formed with another root
// element, and not XML at all. Each gives a usable resource object that has its name but neither
// font nor pages.
TEST_F(ResFontBMTest, DescriptorsThatCannotBeReadGiveAResourceWithoutAFont)
{
    writeFile("bad/truncated.fnt", "<font><info size=\"16\"");
    writeFile("bad/empty.fnt", "");
    writeFile("bad/other.fnt", "<other size=\"3\"><info size=\"9\"/></other>");
    writeFile("bad/text.fnt", "info size=32\nchar id=65\n");
    for (const char* path :
         {"bad/missing.fnt", "bad/truncated.fnt", "bad/empty.fnt", "bad/other.fnt", "bad/text.fnt"}) {
        SCOPED_TRACE(path);
        // Made afresh for each path, so the message found below belongs to this descriptor and not
        // to an earlier one.
        TraceCapture trace;
        Ptr<ResFontBM> res(ResFontBM::Create(path));
        EXPECT_STREQ(res->GetName(), path);
        EXPECT_EQ(res->GetFont(nullptr, 0), nullptr);
        EXPECT_EQ(res->GetPageCount(), 0u);
        // Loading and unloading must cope with having no font and no pages.
        res->Load();
        res->Unload();
        EXPECT_TRUE(trace.contains(std::string("no font descriptor in ") + path));
    }

    // Through the manager: registered all the same, and not read again.
    EXPECT_EQ(rm->GetFontBM("bad/missing.fnt"), nullptr);
    // The failed resource stays registered under its hash, which is why the next GetFontBM answers
    // null without looking at the file.
    EXPECT_NE(rm->Get(ResourceManager::Hash("bad/missing.fnt")), nullptr);
    // The file is now valid. A descriptor with no pages and no chars is still enough for a font,
    // so the two calls below differ only in whether they read it.
    writeFile("bad/missing.fnt", descriptor("size=\"16\"", "", ""));
    EXPECT_EQ(rm->GetFontBM("bad/missing.fnt"), nullptr);
    EXPECT_NE(rm->CreateFontBM("bad/missing.fnt"), nullptr) << "create reads the file anew";
}

TEST_F(ResFontBMTest, RegisteredPagesAreSharedAndLoadWithTheFont)
{
    writePng("ui/font_0.png", 32, 32);
    writePng("ui/font_1.png", 32, 32);
    // Registered before the font is made, so the font finds this resource for its first page and
    // takes it over instead of making its own.
    ResTexture* registered = rm->GetTextureRes("ui/font_0.png", true);
    writeFile("ui/font.fnt", descriptor("size=\"20\"", page("font_0.png") + page("font_1.png") + page("gone.png"),
                                        glyph('x', 0, 0, 8, 8, 0, 0, 9, 0) + glyph('y', 0, 0, 8, 8, 0, 0, 9, 2)));
    // Init takes folder and file name separately and joins them into the resource's name, here
    // "ui/font.fnt".
    Ptr<ResFontBM> res(new ResFontBM);
    res->Init("ui", "font.fnt");
    EXPECT_STREQ(res->GetName(), "ui/font.fnt");
    // The page whose image is missing counts too. Dropping it would shift the indexes that glyphs
    // use to refer to pages.
    ASSERT_EQ(res->GetPageCount(), 3u);
    EXPECT_EQ(res->GetPage(0), registered);
    EXPECT_NE(res->GetPage(1), nullptr);
    EXPECT_EQ(rm->GetResourceCount(), 1u) << "a page made for the font is not registered";

    FontSimple* font = res->GetFont(nullptr, 0);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetGlyph('x')->texture.Get(), registered->GetTexture());

    // A page image that cannot be read: the glyph is there, on the invalid texture, with
    // an empty rectangle instead of one divided by a zero size.
    const Glyph* y = font->GetGlyph('y');
    ASSERT_NE(y, nullptr);
    EXPECT_FALSE(y->texture->isValid());
    EXPECT_EQ(y->uvWidth, 0.0f);
    EXPECT_EQ(y->u, 0.0f);
    // The pixel width comes from the descriptor, so text keeps its layout even when the page
    // cannot be drawn.
    EXPECT_EQ(y->width, 8);

    res->Load();
    // A second Load adds nothing to the pages' counts, so the single Unload below is enough to
    // bring them back to 0.
    res->Load();
    for (size_t i = 0; i < res->GetPageCount(); ++i)
        EXPECT_EQ(res->GetPage(i)->GetLoadCount(), 1);
    res->Unload();
    for (size_t i = 0; i < res->GetPageCount(); ++i)
        EXPECT_EQ(res->GetPage(i)->GetLoadCount(), 0);

    // The font outlives its resource while someone holds it.
    Ptr<FontSimple> held(font);
    // Cleanup drops the resource's own hold on font and pages. The extra reference has to be taken
    // before it, or the raw pointer could be left dangling.
    res->Cleanup();
    EXPECT_EQ(res->GetFont(nullptr, 0), nullptr);
    EXPECT_EQ(res->GetPageCount(), 0u);
    EXPECT_EQ(held->GetSize(), 20);
}

// Descriptors come with downloads: numbers past a glyph's 16 bits are clamped as they are
// read, so the sums made of them are never overflowed integers.
TEST_F(ResFontBMTest, MetricsPastSixteenBitsAreClampedAsTheyAreRead)
{
    writePng("fonts/big_0.png", 64, 64);
    const int kMax = 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so the negated literal
    // would have a wider type.
    const int kMin = -kMax - 1;
    std::string text =
        descriptor("size=\"2147483647\"", page("big_0.png"),
                   glyph('A', kMax, kMax, kMax, kMax, kMin, kMin, kMax, 0) + glyph('B', 0, 0, 4, 4, kMax, kMax, 5, 0),
                   kerning('A', 'B', kMax) + kerning('B', 'A', kMin));
    // 25 is the length of the text searched for, so exactly the two attributes are replaced. If
    // the helper's common line changes, find fails and replace throws.
    text.replace(text.find("lineHeight=\"36\" base=\"29\""), 25, "lineHeight=\"2147483647\" base=\"-2147483648\"");
    writeFile("fonts/big.fnt", text);
    FontSimple* font = rm->GetFontBM("fonts/big.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetSize(), 32767);
    EXPECT_EQ(font->GetLineHeight(), 32767 + 32767 + 32768) << "size + lineHeight - base, each clamped";
    const Glyph* a = font->GetGlyph('A');
    const Glyph* b = font->GetGlyph('B');
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->width, 32767);
    EXPECT_EQ(a->xOffset, -32768);
    // -32768 - (-32768) = 0.
    EXPECT_EQ(a->yOffset, 0) << "yoffset - base, both at the low end";
    // 32767 - (-32768) = 65535, which is past 16 bits again, so the difference needs a clamp of
    // its own.
    EXPECT_EQ(b->yOffset, 32767) << "yoffset - base, clamped again";
    // at() throws if the pair is missing, which fails the test; operator[] is not available on a
    // const map.
    EXPECT_EQ(b->kerning.at('A'), 32767);
    EXPECT_EQ(a->kerning.at('B'), -32768);
}

TEST_F(ResFontBMTest, InSDModePagesAreHalfSizeAndGlyphsMapAsAtFullSize)
{
    // Only the page image is put under sd/, at half of the 64 by 64 in the descriptor. The
    // descriptor itself is written at its plain path.
    writePng("sd/fonts/s_0.png", 32, 32);
    writeFile("fonts/s.fnt", descriptor("size=\"16\"", page("s_0.png"),
                                        glyph('a', 16, 32, 32, 16, 0, 0, 9, 0) + glyph('b', 0, 0, 8, 8, 0, 0, 9, 0)));
    // Must come before the font is created, because the pages are chosen and the rectangles
    // computed then.
    rm->SetUsingSDResources(ResourceManager::SD_ON);
    FontSimple* font = rm->CreateFontBM("fonts/s.fnt");
    ASSERT_NE(font, nullptr);
    const Glyph* a = font->GetGlyph('a');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(fileOf(a->texture.Get()), "sd/fonts/s_0.png");
    // 16 / 64 = 0.25: the rectangle is divided by the full size. Dividing by the 32 pixels of the
    // half-size image would give 0.5.
    EXPECT_FLOAT_EQ(a->u, 0.25f);
    EXPECT_FLOAT_EQ(a->v, 0.5f);
    EXPECT_FLOAT_EQ(a->uvWidth, 0.5f);
    EXPECT_FLOAT_EQ(a->uvHeight, 0.25f);
}

TEST_F(ResFontBMTest, ABundleFontFromOurGenerator)
{
    // The bundle (rom://) holds the fonts the build renders with our own tool.
    const char* path = "fonts/amorpheus.fnt";
    // The descriptor is parsed a second time here, apart from the font, so that expected values
    // come from the file and survive a change in how the glyphs are packed. The references taken
    // below point into this tree, so root must stay alive.
    Ptr<Kiln::Config> root = Kiln::Config::LoadFromXML(path);
    ASSERT_NE(root.Get(), nullptr) << "the bundle's fonts are built with the tests";
    const Kiln::Config& desc = (*root)["font"];
    const int size = desc["info"].GetValueAsInt("size");
    const int base = desc["common"].GetValueAsInt("base");
    const int lineHeight = desc["common"].GetValueAsInt("lineHeight");
    const float scaleW = float(desc["common"].GetValueAsInt("scaleW"));
    const float scaleH = float(desc["common"].GetValueAsInt("scaleH"));

    // Set before the font is created, so that it is registered in this group; the last check
    // counts the group's keys.
    rm->SetCurrentGroup(Kiln::RG_PERMANENT);
    FontSimple* font = rm->CreateFontBM(path);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetSize(), 64);
    EXPECT_EQ(font->GetBaselineDistance(), size);
    EXPECT_EQ(font->GetLineHeight(), size + lineHeight - base);
    ASSERT_TRUE(desc["chars"]["char"].IsSeq());
    // Equality means that no char was skipped for a bad page and that no code is listed twice.
    EXPECT_EQ(font->GetGlyphCount(), size_t(desc["chars"]["char"].GetSize()));

    int checked = 0;
    for (const Ptr<Kiln::Config>& c : desc["chars"]["char"].AsSeq()) {
        const int id = c->GetValueAsInt("id");
        // A sample: a capital, a letter with a descender, the empty space glyph, and two codes
        // past 255 that would be lost if ids were cut to a byte.
        if (id != 'A' && id != 'g' && id != ' ' && id != 0x010D && id != 0x20AC)
            continue;
        SCOPED_TRACE(id);
        ++checked;
        const Glyph* g = font->GetGlyph(id);
        ASSERT_NE(g, nullptr);
        EXPECT_FLOAT_EQ(g->u, float(c->GetValueAsInt("x")) / scaleW);
        EXPECT_FLOAT_EQ(g->v, float(c->GetValueAsInt("y")) / scaleH);
        EXPECT_FLOAT_EQ(g->uvWidth, float(c->GetValueAsInt("width")) / scaleW);
        EXPECT_EQ(g->width, c->GetValueAsInt("width"));
        EXPECT_EQ(g->yOffset, c->GetValueAsInt("yoffset") - base);
        EXPECT_EQ(g->xAdvance, c->GetValueAsInt("xadvance"));
        ASSERT_NE(g->texture, nullptr);
        EXPECT_TRUE(g->texture->isValid());
        EXPECT_EQ(g->texture->getVirtualWidth(), int(scaleW));
        EXPECT_EQ(fileOf(g->texture.Get()), "fonts/amorpheus_0.png");
    }
    // The loop passes over a missing code silently, so this count is what proves that all five
    // were in the descriptor.
    EXPECT_EQ(checked, 5);
    EXPECT_LT(font->GetGlyph('A')->yOffset, 0) << "a capital stands above the baseline";
    // Offset plus height is the glyph's lower edge relative to the baseline, with positive values
    // below it.
    EXPECT_GT(font->GetGlyph('g')->yOffset + font->GetGlyph('g')->height, 0) << "a descender reaches below it";
    EXPECT_EQ(font->GetGlyph(' ')->width, 0);
    // The one key is the font's; its page was not registered beside it.
    EXPECT_EQ(rm->GetGroupKeys(Kiln::RG_PERMANENT).size(), 1u);
}

}  // namespace
