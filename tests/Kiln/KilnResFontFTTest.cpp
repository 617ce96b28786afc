// Outline fonts over real font files (Roboto; DejaVu Sans as a fallback with kerning; Noto
// Color Emoji for colour strikes), with glyph pages on kgfx's recording back end so the
// atlas pixels can be read back; and the distance-field and resampling helpers on small
// hand-made images.
#include "Kiln/KilnResFontFT.h"
#include "Kiln/KilnResourceManager.h"
#include "Kiln/KilnTexture.h"

#include "KilnResTestFixture.h"
#include "TraceCapture.h"

#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Kiln::FontFT;
using Kiln::Glyph;
using Kiln::ResFontFT;
using Internal = Kiln::FontFT::FontFTInternal;

constexpr int32_t kSnowman = 0x2603;  // in DejaVu Sans, not in Roboto
constexpr int32_t kCjk = 0x4E00;      // in neither
constexpr int32_t kGrinning = 0x1F600;

class ResFontFTTest : public ResFixture {
protected:
    Kiln::test::KeepTexturePixels keepPixels;  // the tests read the atlas pages
    void SetUp() override
    {
        ResFixture::SetUp();
        std::filesystem::create_directories(home / "fonts");
        std::filesystem::copy_file(KFONT_ROBOTO_MEDIUM, home / "fonts/roboto.ttf");
        std::filesystem::copy_file(KFONT_TEST_DEJAVU_SANS, home / "fonts/dejavu.ttf");
    }

    static constexpr const char* kRoboto = "ram://fonts/roboto.ttf";
    static constexpr const char* kDejaVu = "ram://fonts/dejavu.ttf";

    static Ptr<ResFontFT> make(bool sdf) { return Ptr<ResFontFT>(ResFontFT::Create("test", sdf)); }

    // The glyph's pixels as they lie in its atlas page, RGBA rows of glyph.width.
    static std::vector<uint8_t> glyphPixels(const Glyph& g)
    {
        kgfx::test::TextureRecord record;
        EXPECT_TRUE(kgfx::test::texture(g.texture->resolve().handle, record));
        const int pw = record.info.width;
        const int x0 = int(std::lround(g.u * pw));
        const int y0 = int(std::lround(g.v * record.info.height));
        std::vector<uint8_t> out;
        for (int y = 0; y < g.height; ++y) {
            const uint8_t* row = record.pixels.data() + (size_t(y0 + y) * pw + x0) * 4;
            out.insert(out.end(), row, row + size_t(g.width) * 4);
        }
        return out;
    }
};

TEST_F(ResFontFTTest, PlainGlyphsCarryTheRasteriserMetricsAndCoverageInEveryChannel)
{
    Ptr<ResFontFT> res = make(false);
    res->AddFont(kRoboto, 64, -7);
    FontFT* font = res->GetFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(res->GetFont("ignored", 12), font);
    EXPECT_STREQ(res->GetName(), "test");
    // Roboto at 64 pixels: a line of 4800 in 26.6 units.
    EXPECT_EQ(font->GetName(), kRoboto);
    EXPECT_EQ(font->GetSize(), 64);
    EXPECT_EQ(font->GetBaselineDistance(), 75);
    EXPECT_EQ(font->GetLineHeight(), 75);
    EXPECT_FALSE(font->IsSDF());

    const Glyph* h = font->GetGlyph('H');
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->codepoint, 'H');
    EXPECT_EQ(h->width, 36);
    EXPECT_EQ(h->height, 46);
    EXPECT_EQ(h->xOffset, 5);
    EXPECT_EQ(h->yOffset, -46 - 7);
    EXPECT_EQ(h->xAdvance, 46);
    EXPECT_EQ(h->yAdvance, 0);
    ASSERT_NE(h->texture.Get(), nullptr);
    ASSERT_EQ(res->GetTextures().size(), 1u);
    EXPECT_EQ(h->texture.Get(), res->GetTextures()[0].Get());
    // The first cell of a fresh page: padding 20, the image 10 pixels into its cell.
    EXPECT_FLOAT_EQ(h->u, 30.0f / 1024);
    EXPECT_FLOAT_EQ(h->v, 30.0f / 1024);
    EXPECT_FLOAT_EQ(h->uvWidth, 36.0f / 1024);
    EXPECT_FLOAT_EQ(h->uvHeight, 46.0f / 1024);

    const std::vector<uint8_t> px = glyphPixels(*h);
    auto at = [&](int x, int y) { return px.data() + (size_t(y) * h->width + x) * 4; };
    for (size_t p = 0; p < px.size(); p += 4)
        ASSERT_TRUE(px[p] == px[p + 1] && px[p] == px[p + 2] && px[p] == px[p + 3]) << "pixel " << p / 4;
    EXPECT_EQ(at(2, 10)[0], 255) << "left stem";
    EXPECT_EQ(at(h->width - 3, 10)[0], 255) << "right stem";
    EXPECT_EQ(at(h->width / 2, 5)[0], 0) << "between the stems, above the bar";

    // A second glyph goes into the same page, elsewhere.
    const Glyph* a = font->GetGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->texture.Get(), h->texture.Get());
    EXPECT_NE(a->u, h->u);
    EXPECT_EQ(font->GetGlyph('H'), h) << "loaded once";
}

// The face reads its file through a stretch of it kept by the stream: glyphs asked in
// opposite orders, near each other in the file and far apart, come out the same.
TEST_F(ResFontFTTest, GlyphsComeOutTheSameWhateverTheOrderTheFileIsReadIn)
{
    std::vector<int32_t> codepoints;
    for (int32_t c = '!'; c <= '~'; ++c) {
        codepoints.push_back(c);
        if (c % 16 == 0)
            codepoints.push_back(kSnowman);  // far from the Latin letters in the file
    }
    Ptr<ResFontFT> forward = make(false);
    forward->AddFont(kDejaVu, 32, 0);
    Ptr<ResFontFT> backward = make(false);
    backward->AddFont(kDejaVu, 32, 0);
    for (auto it = codepoints.rbegin(); it != codepoints.rend(); ++it)
        ASSERT_NE(backward->GetFont()->GetGlyph(*it), nullptr) << *it;
    for (int32_t c : codepoints) {
        const Glyph* a = forward->GetFont()->GetGlyph(c);
        const Glyph* b = backward->GetFont()->GetGlyph(c);
        ASSERT_NE(a, nullptr) << c;
        ASSERT_NE(b, nullptr) << c;
        EXPECT_EQ(a->width, b->width) << c;
        EXPECT_EQ(a->height, b->height) << c;
        EXPECT_EQ(a->xOffset, b->xOffset) << c;
        EXPECT_EQ(a->yOffset, b->yOffset) << c;
        EXPECT_EQ(a->xAdvance, b->xAdvance) << c;
        EXPECT_EQ(glyphPixels(*a), glyphPixels(*b)) << c;
    }
    EXPECT_GT(forward->GetFont()->GetGlyph('W')->width, forward->GetFont()->GetGlyph('i')->width);
}

TEST_F(ResFontFTTest, DistanceFieldGlyphsGrowByAFifthOnEachSideAndFallOffAcrossTheOutline)
{
    Ptr<ResFontFT> plain = make(false);
    plain->AddFont(kRoboto, 64, -7);
    Ptr<ResFontFT> sdf = make(true);
    sdf->AddFont(kRoboto, 64, -7);
    EXPECT_TRUE(sdf->IsSDF());
    EXPECT_TRUE(sdf->GetFont()->IsSDF());
    EXPECT_EQ(sdf->GetFont()->GetBaselineDistance(), 75);

    for (int32_t c : {'H', 'A', 'o', '.', 'W', 'i'}) {
        SCOPED_TRACE(std::string(1, char(c)));
        const Glyph* p = plain->GetFont()->GetGlyph(c);
        const Glyph* d = sdf->GetFont()->GetGlyph(c);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(d, nullptr);
        const int mx = int(p->width * 0.2 + 0.5);
        const int my = int(p->height * 0.2 + 0.5);
        EXPECT_EQ(d->width, p->width + 2 * mx);
        EXPECT_EQ(d->height, p->height + 2 * my);
        EXPECT_EQ(d->xOffset, p->xOffset - mx);
        EXPECT_EQ(d->yOffset, p->yOffset - my);
        EXPECT_EQ(d->xAdvance, p->xAdvance);

        // Compare each field pixel with the coverage under it.
        const std::vector<uint8_t> cov = glyphPixels(*p);
        const std::vector<uint8_t> field = glyphPixels(*d);
        auto fieldAt = [&](int x, int y) { return field[(size_t(y) * d->width + x) * 4]; };
        for (size_t i = 0; i < field.size(); i += 4)
            ASSERT_TRUE(field[i] == field[i + 1] && field[i] == field[i + 2] && field[i] == field[i + 3]);
        if (mx * mx + my * my >= 25) {
            EXPECT_EQ(fieldAt(0, 0), 0) << "the margin's corner lies 5 or more pixels outside";
        }
        int maxField = 0;
        for (int y = 0; y < p->height; ++y) {
            for (int x = 0; x < p->width; ++x) {
                const int c8 = cov[(size_t(y) * p->width + x) * 4];
                const int f8 = fieldAt(x + mx, y + my);
                maxField = std::max(maxField, f8);
                if (c8 == 255) {
                    ASSERT_GE(f8, 127) << "inside at " << x << "," << y;
                } else if (c8 == 0) {
                    ASSERT_LE(f8, 127) << "outside at " << x << "," << y;
                } else if (c8 > 96 && c8 < 160) {
                    ASSERT_NEAR(f8, 127, 20) << "on the outline at " << x << "," << y;
                }
            }
        }
        if (c == 'H' || c == 'W') {
            EXPECT_GE(maxField, 200) << "the stems reach well inside";
        }
    }

    // Deep inside a wide shape the field saturates: a full stop at a large size.
    Ptr<ResFontFT> big = make(true);
    big->AddFont(kRoboto, 256, 0);
    const Glyph* dot = big->GetFont()->GetGlyph('.');
    ASSERT_NE(dot, nullptr);
    const std::vector<uint8_t> field = glyphPixels(*dot);
    EXPECT_EQ(field[(size_t(dot->height / 2) * dot->width + dot->width / 2) * 4], 255);
}

TEST_F(ResFontFTTest, ASpaceHasNoPixelsButItsAdvanceAndTheAdjustedOffset)
{
    for (bool sdf : {false, true}) {
        SCOPED_TRACE(sdf ? "distance field" : "plain");
        Ptr<ResFontFT> res = make(sdf);
        res->AddFont(kRoboto, 64, -7);
        const Glyph* space = res->GetFont()->GetGlyph(' ');
        ASSERT_NE(space, nullptr);
        EXPECT_EQ(space->width, 0);
        EXPECT_EQ(space->height, 0);
        EXPECT_EQ(space->texture.Get(), nullptr);
        EXPECT_EQ(space->u, 0.0f);
        EXPECT_EQ(space->uvWidth, 0.0f);
        EXPECT_EQ(space->xAdvance, 16);
        EXPECT_EQ(space->xOffset, 0);
        EXPECT_EQ(space->yOffset, -7);
        EXPECT_TRUE(res->GetTextures().empty()) << "no page for a glyph without pixels";
    }
}

TEST_F(ResFontFTTest, MissingCharactersComeFromLaterFilesWithTheFirstFilesMetrics)
{
    Ptr<ResFontFT> res = make(false);
    res->AddFont(kRoboto, 64, -7)->AddFont(kDejaVu, 64, -3);
    FontFT* font = res->GetFont();
    ASSERT_EQ(font->GetFontFiles().size(), 2u);
    EXPECT_EQ(font->GetName(), kRoboto);
    EXPECT_EQ(font->GetBaselineDistance(), 75);

    const Glyph* h = font->GetGlyph('H');
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->xAdvance, 46) << "Roboto's H, not DejaVu's (48)";
    EXPECT_EQ(h->yOffset, -46 - 7);

    const Glyph* snowman = font->GetGlyph(kSnowman);
    ASSERT_NE(snowman, nullptr);
    EXPECT_EQ(snowman->width, 48);
    EXPECT_EQ(snowman->height, 61);
    EXPECT_EQ(snowman->xAdvance, 57);
    EXPECT_EQ(snowman->yOffset, -60 - 3) << "the second file's own adjustment";
    EXPECT_EQ(snowman->texture.Get(), h->texture.Get()) << "one atlas for the whole chain";

    const size_t before = font->GetGlyphCount();
    EXPECT_EQ(font->GetGlyph(kCjk), nullptr);
    EXPECT_EQ(font->GetGlyph(-5), nullptr);
    EXPECT_EQ(font->GetGlyphCount(), before);
}

TEST_F(ResFontFTTest, PriorityFontsAreAskedFirstWithoutChangingTheMetrics)
{
    Ptr<ResFontFT> res = make(false);
    res->AddFont(kRoboto, 64, 0)->AddPriorityFont(kDejaVu, 40, 0);
    FontFT* font = res->GetFont();
    ASSERT_EQ(font->GetFontFiles().size(), 2u);
    EXPECT_EQ(font->GetFontFiles().front().GetPath(), kDejaVu);
    EXPECT_EQ(font->GetName(), kRoboto);
    EXPECT_EQ(font->GetSize(), 64);
    EXPECT_EQ(font->GetBaselineDistance(), 75);
    const Glyph* h = font->GetGlyph('H');
    ASSERT_NE(h, nullptr);
    EXPECT_LT(h->height, 40) << "DejaVu's H at 40 pixels";

    // A priority font into an empty chain sets the metrics from itself.
    Ptr<ResFontFT> first = make(true);
    first->AddPriorityFont(kDejaVu, 64, 0);
    EXPECT_EQ(first->GetFont()->GetName(), kDejaVu);
    EXPECT_EQ(first->GetFont()->GetBaselineDistance(), 75);
    EXPECT_TRUE(first->GetFont()->IsSDF());
}

TEST_F(ResFontFTTest, KerningComesFromTheFirstKerningFileThatHasTheFirstCharacter)
{
    // Roboto's kerning is not in a form FreeType reads: it has none here.
    Ptr<ResFontFT> roboto = make(false);
    roboto->AddFont(kRoboto, 64, 0);
    EXPECT_FALSE(roboto->GetFont()->GetFontFiles().front().HasKerning());
    EXPECT_EQ(roboto->GetFont()->GetKerning('A', 'V'), 0);

    Ptr<ResFontFT> dejavu = make(false);
    dejavu->AddFont(kDejaVu, 64, 0);
    FontFT* font = dejavu->GetFont();
    EXPECT_TRUE(font->GetFontFiles().front().HasKerning());
    EXPECT_EQ(font->GetKerning('A', 'V'), -4);   // -256 in 26.6 units
    EXPECT_EQ(font->GetKerning('T', 'o'), -11);  // -704
    EXPECT_EQ(font->GetKerning('H', 'H'), 0);
    EXPECT_EQ(font->GetKerning(kCjk, 'A'), 0) << "first character in no file";
    EXPECT_EQ(font->GetKerning('A', kCjk), 0) << "second character missing";
    // Loading the pair records it on the second glyph, either way round.
    const Glyph* v = font->GetGlyph('V');
    const Glyph* a = font->GetGlyph('A');
    ASSERT_TRUE(v && a);
    EXPECT_EQ(v->kerning.at('A'), -4);

    // A file without kerning is skipped, even when it has the characters.
    Ptr<ResFontFT> chain = make(false);
    chain->AddFont(kRoboto, 64, 0)->AddFont(kDejaVu, 64, 0);
    EXPECT_EQ(chain->GetFont()->GetKerning('A', 'V'), -4);
    EXPECT_EQ(chain->GetFont()->GetKerning(kCjk, 'V'), 0);
}

TEST_F(ResFontFTTest, FilesThatAreNoFontsStayInTheChainWithoutGlyphs)
{
    writeFile("fonts/empty.ttf", "");
    writeFile("fonts/text.ttf", "this is not a font, only some text that is long enough to look at\n");
    struct Case {
        const char* path;
        const char* trace;
    };
    const Case cases[] = {
        {"ram://fonts/empty.ttf", "cannot read the font file ram://fonts/empty.ttf"},
        {"ram://fonts/text.ttf", "ram://fonts/text.ttf is not a font"},
        {"ram://fonts/missing.ttf", "cannot read the font file ram://fonts/missing.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TraceCapture trace;
        Ptr<ResFontFT> res = make(true);
        res->AddFont(c.path, 64, -7);
        FontFT* font = res->GetFont();
        EXPECT_TRUE(trace.contains(c.trace));
        ASSERT_EQ(font->GetFontFiles().size(), 1u);
        const Internal& file = font->GetFontFiles().front();
        EXPECT_EQ(file.GetFace(), nullptr);
        EXPECT_FALSE(file.HasKerning());
        // No face to read metrics from: the line metrics stay 0.
        EXPECT_EQ(font->GetName(), c.path);
        EXPECT_EQ(font->GetSize(), 64);
        EXPECT_EQ(font->GetBaselineDistance(), 0);
        EXPECT_EQ(font->GetLineHeight(), 0);
        EXPECT_EQ(font->GetGlyph('A'), nullptr);
        EXPECT_EQ(font->GetGlyph(' '), nullptr);
        EXPECT_EQ(font->GetKerning('A', 'V'), 0);

        // A good file after it still serves.
        res->AddFont(kDejaVu, 64, 0);
        const Glyph* a = font->GetGlyph('A');
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->xAdvance, 44);
        EXPECT_EQ(font->GetKerning('A', 'V'), -4);
        EXPECT_EQ(font->GetBaselineDistance(), 0) << "later files do not set the metrics";
    }
}

TEST_F(ResFontFTTest, AGlyphThatNoAtlasPageTakesIsNotLoaded)
{
    // Pages too small for any glyph's cell: the atlas cannot open one.
    ResFontFT::SetAtlasSize(32, 32);
    Ptr<ResFontFT> res = make(false);
    ResFontFT::SetAtlasSize(1024, 1024);
    res->AddFont(kRoboto, 64, 0);
    TraceCapture trace;
    EXPECT_EQ(res->GetFont()->GetGlyph('H'), nullptr);
    EXPECT_TRUE(trace.contains("no atlas room for glyph 72"));
    EXPECT_EQ(res->GetFont()->GetGlyphCount(), 0u);
    EXPECT_NE(res->GetFont()->GetGlyph(' '), nullptr) << "a glyph without pixels needs no page";

    // Later resources get the size set then.
    EXPECT_EQ(Kiln::FT_ATLAS_SIZE[0], 1024);
    ResFontFT::SetSnapSize(640);
    EXPECT_EQ(ResFontFT::GetSnapSize(), 640);
    ResFontFT::SetSnapSize(1000);
}

TEST_F(ResFontFTTest, FontsOutlivingTheirResourceOrTheLibraryStopLoadingSafely)
{
    Ptr<FontFT> kept;
    const Glyph* h = nullptr;
    {
        Ptr<ResFontFT> res = make(false);
        res->AddFont(kRoboto, 64, 0);
        kept = res->GetFont();
        h = kept->GetGlyph('H');
        ASSERT_NE(h, nullptr);
    }
    EXPECT_EQ(kept->GetAtlas(), nullptr);
    EXPECT_EQ(kept->GetGlyph('H'), h) << "glyphs already made stay";
    EXPECT_NE(h->texture.Get(), nullptr);
    EXPECT_EQ(kept->GetGlyph('B'), nullptr) << "no atlas left for new pixels";
    EXPECT_NE(kept->GetGlyph(' '), nullptr);

    Ptr<ResFontFT> res = make(false);
    res->AddFont(kDejaVu, 64, 0);
    ResFontFT::FreeLibrary();
    EXPECT_EQ(Kiln::_library, nullptr);
    EXPECT_EQ(res->GetFont()->GetFontFiles().front().GetFace(), nullptr);
    EXPECT_EQ(res->GetFont()->GetGlyph('A'), nullptr);
    EXPECT_EQ(res->GetFont()->GetKerning('A', 'V'), 0);
    ResFontFT::InitLibrary();
    EXPECT_EQ(res->GetFont()->GetGlyph('A'), nullptr) << "the face of the old library stays dead";
}

TEST_F(ResFontFTTest, ColourStrikesAreScaledToTheRequestedHeightWithAlphaApplied)
{
    std::filesystem::copy_file(KFONT_TEST_COLOR_EMOJI, home / "fonts/emoji.ttf");
    Ptr<ResFontFT> res = make(false);
    res->AddFont("ram://fonts/emoji.ttf", 64, -4);
    FontFT* font = res->GetFont();
    const Internal& file = font->GetFontFiles().front();
    ASSERT_NE(file.GetFace(), nullptr);
    EXPECT_EQ(file.GetLoadFlags(), Internal::kLoadColor);
    // The one strike is 128 pixels high.
    EXPECT_FLOAT_EQ(file.GetScale(), 0.5f);
    EXPECT_GT(font->GetBaselineDistance(), 0);
    EXPECT_EQ(font->GetLineHeight(), int(0.5f * float(font->GetBaselineDistance())));

    // The strike's bitmap is 136 x 128 with its top 101 above the baseline.
    const Glyph* g = font->GetGlyph(kGrinning);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->width, 68);
    EXPECT_EQ(g->height, 64);
    EXPECT_EQ(g->xAdvance, 68);
    EXPECT_EQ(g->xOffset, 0);
    EXPECT_EQ(g->yOffset, -50 - 4);
    ASSERT_NE(g->texture.Get(), nullptr);

    const std::vector<uint8_t> px = glyphPixels(*g);
    int opaque = 0;
    for (size_t p = 0; p < px.size(); p += 4) {
        ASSERT_LE(px[p], px[p + 3]);
        ASSERT_LE(px[p + 1], px[p + 3]);
        ASSERT_LE(px[p + 2], px[p + 3]);
        opaque += px[p + 3] == 255;
    }
    EXPECT_GT(opaque, 68 * 64 / 3);
    // The face is yellow: red first, as the atlas wants it.
    const uint8_t* cheek = px.data() + (size_t(40) * 68 + 12) * 4;
    EXPECT_GT(cheek[0], 200);
    EXPECT_GT(cheek[1], 120);
    EXPECT_LT(cheek[2], 100);
    EXPECT_EQ(cheek[3], 255);
}

// ---- Resampling ----

TEST(FontFTResampleTest, CopiesKeepPixelsConstantsStayAndNoSamplesGiveZero)
{
    // An unscaled copy of a varied image.
    const int w = 5, h = 4;
    std::vector<uint8_t> src(size_t(w) * h * 4);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = uint8_t((i * 37 + 11) % 256);
    std::vector<uint8_t> dst(src.size(), 7);
    Internal::LanczosResample(src.data(), w, h, dst.data(), w, h, 3);
    for (size_t i = 0; i < src.size(); ++i)
        ASSERT_NEAR(dst[i], src[i], 1) << "byte " << i;

    // A constant image stays constant whatever the sizes.
    struct Size {
        int sw, sh, dw, dh;
    };
    for (const Size& s : {Size{8, 8, 3, 5}, Size{3, 2, 9, 7}, Size{136, 128, 68, 64}}) {
        std::vector<uint8_t> flat(size_t(s.sw) * s.sh * 4);
        for (size_t i = 0; i < flat.size(); i += 4) {
            flat[i] = 200;
            flat[i + 1] = 100;
            flat[i + 2] = 0;
            flat[i + 3] = 255;
        }
        std::vector<uint8_t> out(size_t(s.dw) * s.dh * 4, 7);
        Internal::LanczosResample(flat.data(), s.sw, s.sh, out.data(), s.dw, s.dh, 3);
        for (size_t i = 0; i < out.size(); i += 4) {
            ASSERT_NEAR(out[i], 200, 1) << s.dw << "x" << s.dh << " pixel " << i / 4;
            ASSERT_NEAR(out[i + 1], 100, 1);
            ASSERT_EQ(out[i + 2], 0);
            ASSERT_NEAR(out[i + 3], 255, 1);
        }
    }

    // Halving samples at the top-left of each 2 x 2 block (no half-pixel offset).
    const uint32_t colours[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    std::vector<uint32_t> blocks(16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            blocks[size_t(y) * 4 + x] = colours[(y / 2) * 2 + x / 2];
    std::vector<uint32_t> half(4);
    Internal::LanczosResample(reinterpret_cast<const uint8_t*>(blocks.data()), 4, 4,
                              reinterpret_cast<uint8_t*>(half.data()), 2, 2, 3);
    for (int i = 0; i < 4; ++i) {
        const uint8_t* got = reinterpret_cast<const uint8_t*>(&half[size_t(i)]);
        const uint8_t* want = reinterpret_cast<const uint8_t*>(&colours[i]);
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_NEAR(got[ch], want[ch], 1) << "block " << i << " channel " << ch;
    }

    // Radius 0 reaches no source pixel at all.
    std::vector<uint8_t> none(size_t(w) * h * 4, 7);
    Internal::LanczosResample(src.data(), w, h, none.data(), w, h, 0);
    EXPECT_TRUE(std::all_of(none.begin(), none.end(), [](uint8_t b) { return b == 0; }));
}

// ---- Distance fields ----

TEST(FontFTDistanceMapTest, UniformImagesLieWhollyOutsideOrInside)
{
    for (float value : {0.0f, 1.0f}) {
        std::vector<float> img(6 * 5, value);
        EXPECT_EQ(Internal::make_distance_mapd(img.data(), 6, 5), img.data());
        for (float v : img)
            ASSERT_FLOAT_EQ(v, value == 0.0f ? 1.0f : 0.0f);
    }
    EXPECT_EQ(Internal::make_distance_mapd(nullptr, 3, 3), nullptr);
    float one = 0.5f;
    Internal::make_distance_mapd(&one, 1, 1);
    EXPECT_FLOAT_EQ(one, 0.5f);
}

TEST(FontFTDistanceMapTest, AStepEdgeRisesATenthPerPixelAcrossTheOutline)
{
    // Columns 0-7 inside (1), 8-15 outside (0), with and without a half-covered column 8.
    const int w = 16, h = 4;
    for (bool soft : {false, true}) {
        SCOPED_TRACE(soft ? "half-covered edge column" : "hard edge");
        std::vector<float> img(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img[size_t(y) * w + x] = x < 8 ? 1.0f : (soft && x == 8 ? 0.5f : 0.0f);
        Internal::make_distance_mapd(img.data(), w, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Signed distance from the edge, positive outside; the hard edge lies
                // between columns 7 and 8, the soft one through the centre of column 8.
                const float edge = soft ? 8.0f : 7.5f;
                const float d = std::clamp(float(x) - edge, -5.0f, 5.0f);
                ASSERT_NEAR(img[size_t(y) * w + x], (d + 5.0f) / 10.0f, 1e-4f) << x << "," << y;
            }
        }
    }
}

TEST(FontFTDistanceMapTest, ADiscFallsOffEvenlyInEveryDirection)
{
    // A disc of radius 6 with anti-aliased rim: the field depends on the distance from the
    // centre only, to within the accuracy of the edge estimate.
    const int n = 25;
    const float c = 12.0f, r = 6.0f;
    std::vector<float> img(size_t(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            img[size_t(y) * n + x] = std::clamp(r - std::hypot(x - c, y - c) + 0.5f, 0.0f, 1.0f);
    Internal::make_distance_mapd(img.data(), n, n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float d = std::clamp(std::hypot(x - c, y - c) - r, -5.0f, 5.0f);
            ASSERT_NEAR(img[size_t(y) * n + x], (d + 5.0f) / 10.0f, 0.04f) << x << "," << y;
        }
    }
}

// ---- Through the resource manager ----

TEST_F(ResFontFTTest, HashNamesSelectOutlineFontsInTheManager)
{
    // The process's manager started the library.
    ASSERT_NE(Kiln::_library, nullptr);
    Kiln::FontSimple* ui = rm->GetFont("#ui");
    ASSERT_NE(ui, nullptr);
    auto* registered = dynamic_cast<ResFontFT*>(rm->Get(Kiln::ResourceManager::Hash("ui")));
    ASSERT_NE(registered, nullptr);
    EXPECT_STREQ(registered->GetName(), "ui");
    EXPECT_FALSE(registered->IsSDF());
    EXPECT_EQ(registered->GetFont(), ui);
    EXPECT_EQ(rm->GetFont("#UI"), ui);
    EXPECT_EQ(rm->GetFontFT("ui"), ui);
    EXPECT_EQ(rm->GetResourceCount(), 1u);

    // A create makes a new font whatever is registered.
    Kiln::FontSimple* second = rm->CreateFont("#ui");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, ui);
    EXPECT_EQ(rm->GetFont("#ui"), ui);
    EXPECT_NE(rm->CreateFontFT("other"), nullptr);
    EXPECT_NE(rm->Get(Kiln::ResourceManager::Hash("other")), nullptr);

    // Filled the way the game does it, then found by name.
    registered->Init("ui", true);
    registered->AddFont(kRoboto, 64, -8);
    EXPECT_TRUE(ui->IsSDF());
    EXPECT_NE(rm->GetFont("#ui")->GetGlyph('K'), nullptr);

    // Without "#" the name is a bitmap-font descriptor: none here, so no font.
    EXPECT_EQ(rm->GetFont("fonts/none.fnt"), nullptr);
    EXPECT_EQ(dynamic_cast<ResFontFT*>(rm->Get(Kiln::ResourceManager::Hash("fonts/none.fnt"))), nullptr);

    // A second manager shares the library and leaves it running when it goes.
    const void* before = Kiln::_library;
    {
        Kiln::ResourceManager other;
    }
    EXPECT_EQ(Kiln::_library, before);
    EXPECT_NE(rm->GetFont("#ui")->GetGlyph('Q'), nullptr);
}

}  // namespace
