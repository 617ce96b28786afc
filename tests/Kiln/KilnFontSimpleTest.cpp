/*
 * Checks how a font's glyph table fills: a missing glyph is asked of the virtual LoadGlyph, stored
 * once, and joined by kerning to the glyphs already there. The plain FontSimple shows the table
 * without a loader, while LazyFont supplies capital letters and records what it was asked.
 */
#include "Kiln/KilnFontSimple.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

namespace {

using Kiln::FontSimple;
using Kiln::Glyph;

// A font that loads any letter on demand and knows a few kerning pairs.
class LazyFont : public FontSimple {
public:
    bool LoadGlyph(int32_t cp, Glyph& g) override
    {
        // Counted before the range check, so refused code points count as loads too.
        ++loads;
        if (cp < 'A' || cp > 'Z')
            return false;
        g.codepoint = cp;
        g.width = 10;
        g.xAdvance = 11;
        return true;
    }
    int32_t GetKerning(int32_t first, int32_t second) const override
    {
        asked.insert({first, second});
        auto it = pairs.find({first, second});
        return it == pairs.end() ? 0 : it->second;
    }
    std::map<std::pair<int32_t, int32_t>, int32_t> pairs{{{'A', 'V'}, -3}, {{'V', 'A'}, -2}};
    // Mutable because GetKerning is const and still has to note the pair.
    mutable std::set<std::pair<int32_t, int32_t>> asked;
    int loads = 0;
};

TEST(FontSimpleTest, APlainFontNeverInventsGlyphsAndKeepsTheFirstOfACodePoint)
{
    Ptr<FontSimple> font(new FontSimple());
    font->Init("fonts/x.fnt", 32, 32, 39);
    EXPECT_EQ(font->GetName(), "fonts/x.fnt");
    EXPECT_EQ(font->GetSize(), 32);
    EXPECT_EQ(font->GetBaselineDistance(), 32);
    EXPECT_EQ(font->GetLineHeight(), 39);
    EXPECT_FLOAT_EQ(font->GetScaleFactor(), 1.0f);
    EXPECT_FALSE(font->IsSDF());

    EXPECT_EQ(font->GetGlyph('?'), nullptr);
    EXPECT_EQ(font->GetGlyphCount(), 0u);

    Glyph first;
    first.codepoint = 'a';
    first.xAdvance = 5;
    font->AddGlyph(first);
    Glyph second = first;
    second.xAdvance = 9;
    font->AddGlyph(second);
    ASSERT_NE(font->FindGlyph('a'), nullptr);
    EXPECT_EQ(font->FindGlyph('a')->xAdvance, 5);
    EXPECT_EQ(font->GetGlyph('a'), font->FindGlyph('a'));
}

TEST(FontSimpleTest, KerningIsRecordedOnTheSecondGlyphWhicheverLoadsFirst)
{
    for (bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst ? "A then V" : "V then A");
        Ptr<LazyFont> font(new LazyFont());
        const Glyph* a = nullptr;
        const Glyph* v = nullptr;
        if (aFirst) {
            a = font->GetGlyph('A');
            v = font->GetGlyph('V');
        } else {
            v = font->GetGlyph('V');
            a = font->GetGlyph('A');
        }
        ASSERT_NE(a, nullptr);
        ASSERT_NE(v, nullptr);
        // The pair A, V with -3 is stored on V under the key 'A'. To get this in both orders, a
        // newly loaded glyph must fill its own table and also those of glyphs loaded before it.
        EXPECT_EQ(v->kerning, (std::map<int32_t, int32_t>{{'A', -3}}));
        EXPECT_EQ(a->kerning, (std::map<int32_t, int32_t>{{'V', -2}}));
        EXPECT_EQ(font->asked.count({'A', 'A'}) + font->asked.count({'V', 'V'}), 0u) << "never paired with itself";
    }
}

TEST(FontSimpleTest, GlyphsLoadOnceAndKeepTheirAddressesAsTheTableGrows)
{
    Ptr<LazyFont> font(new LazyFont());
    // This pointer is kept across 25 more insertions, so the table may not move its glyphs as it
    // grows.
    const Glyph* a = font->GetGlyph('A');
    ASSERT_NE(a, nullptr);
    for (int c = 'B'; c <= 'Z'; ++c)
        ASSERT_NE(font->GetGlyph(c), nullptr);
    EXPECT_EQ(font->GetGlyph('A'), a);
    EXPECT_EQ(a->codepoint, 'A');
    // 26 letters were loaded, and the repeated request for 'A' added none.
    EXPECT_EQ(font->loads, 26);

    EXPECT_EQ(font->GetGlyph('1'), nullptr) << "a failed load stores nothing";
    EXPECT_EQ(font->GetGlyphCount(), 26u);
    EXPECT_EQ(font->FindGlyph('Q'), font->GetGlyph('Q'));
}

}  // namespace
