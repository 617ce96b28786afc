#include "Kiln/KilnTextAligner.h"
#include "Kiln/KilnTextLineBreak.h"
#include "Kiln/KilnTextTextNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Kiln::Symbol;
using Kiln::TextStyle;
using Kiln::text::Aligner;

// Letters 10 wide with an advance of 10, their top 8 above the baseline; a space has no
// pixels and an advance of 5; "j" hangs 2 to the left; "b" after "a" kerns by -3. Lines
// are 12 apart.
Ptr<Kiln::FontSimple> MakeAlignerFont()
{
    Ptr<Kiln::FontSimple> font(new Kiln::FontSimple());
    font->Init("test", 16, 12, 14);
    for (int c = 'a'; c <= 'z'; ++c) {
        Kiln::Glyph g;
        g.codepoint = c;
        g.width = 10;
        g.height = 8;
        g.yOffset = -8;
        g.xAdvance = 10;
        if (c == 'j')
            g.xOffset = -2;
        if (c == 'b')
            g.kerning['a'] = -3;
        font->AddGlyph(g);
    }
    for (uint32_t c : {0x20u, 0x4E00u, 0x4E8Cu, 0x3002u}) {
        Kiln::Glyph g;
        g.codepoint = int32_t(c);
        g.xAdvance = c == 0x20 ? 5 : 10;
        g.width = c == 0x20 ? 0 : 10;
        font->AddGlyph(g);
    }
    return font;
}

struct Layout {
    std::vector<Symbol> symbols;
    int lines = 0;
    float rect[4] = {0, 0, 0, 0};
    // Symbols by line, as the text's first letters show.
    std::vector<std::string> rows;
    std::vector<int> xs;
};

// Lays out `text` ("\n" ends a line) in a box of the given size.
Layout LayOut(const std::u32string& text, int boxW, int boxH, TextStyle style = TextStyle(),
              const Ptr<Kiln::FontSimple>& font = MakeAlignerFont())
{
    Layout out;
    out.symbols.reserve(text.size());
    Aligner aligner;
    aligner.SetFont(font);
    aligner.SetStyle(style);
    aligner.SetBox(boxW, boxH);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\n')
            continue;
        Symbol s;
        s.index = int32_t(i);
        s.codepoint = text[i];
        s.glyph = font->GetGlyph(int32_t(text[i]));
        out.symbols.push_back(s);
    }
    aligner.Begin();
    size_t next = 0;
    for (char32_t c : text) {
        if (c == U'\n')
            aligner.NextLine();
        else
            aligner.PutSymbol(out.symbols[next++]);
    }
    aligner.End();
    out.lines = aligner.GetLinesCount();
    for (int i = 0; i < 4; ++i)
        out.rect[i] = aligner.GetTextRect()[i];
    // Group by baseline (y minus the glyph's offset).
    for (const Symbol& s : out.symbols) {
        out.xs.push_back(s.x);
        if (s.codepoint == 0x20 && s.x == 0 && s.y == 0)
            continue;  // never placed
        const int line = (s.y - s.glyph->yOffset) / 12 - 1;
        if (line >= int(out.rows.size()))
            out.rows.resize(size_t(line) + 1);
        out.rows[size_t(line)] += s.codepoint < 0x80 ? char(s.codepoint) : '#';
    }
    return out;
}

TEST(AlignerTest, AFittingLineKeepsItsExtentAndBaseline)
{
    const Layout l = LayOut(U"ab", 100, 50);
    EXPECT_EQ(l.lines, 1);
    EXPECT_FLOAT_EQ(l.rect[0], 0);
    EXPECT_FLOAT_EQ(l.rect[2], 17) << "b kerns 3 towards a: 7 + 10";
    EXPECT_FLOAT_EQ(l.rect[3], 12) << "one line skip";
    EXPECT_EQ(l.symbols[0].x, 0);
    EXPECT_EQ(l.symbols[0].y, 4) << "baseline 12, glyph top 8 above it";
    EXPECT_EQ(l.symbols[1].x, 7);
}

TEST(AlignerTest, HorizontalAndVerticalAlignmentMoveLinesAndBlock)
{
    struct Case {
        TextStyle::HorizontalAlign h;
        TextStyle::VerticalAlign v;
        int firstX;
        float left;
        float top;
    };
    const Case cases[] = {
        {TextStyle::HALIGN_DEFAULT, TextStyle::VALIGN_DEFAULT, 0, 0, 0},
        {TextStyle::HALIGN_LEFT, TextStyle::VALIGN_TOP, 0, 0, 0},
        {TextStyle::HALIGN_RIGHT, TextStyle::VALIGN_BOTTOM, 70, 70, 88},
        {TextStyle::HALIGN_CENTER, TextStyle::VALIGN_MIDDLE, 35, 35, 44},
        {TextStyle::HALIGN_LEFT, TextStyle::VALIGN_BASELINE, 0, 0, -12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "h " << c.h << " v " << c.v);
        TextStyle style;
        style.hAlign = c.h;
        style.vAlign = c.v;
        const Layout l = LayOut(U"cde", 100, 100, style);  // 30 wide
        EXPECT_EQ(l.symbols[0].x, c.firstX);
        EXPECT_EQ(l.symbols[2].x, c.firstX + 20);
        EXPECT_FLOAT_EQ(l.rect[0], c.left);
        EXPECT_FLOAT_EQ(l.rect[1], c.top);
        EXPECT_FLOAT_EQ(l.rect[2], 30);
    }
}

TEST(AlignerTest, WrappingFollowsTheMultilineMode)
{
    struct Case {
        const char* name;
        std::u32string text;
        int box;
        TextStyle::Multiline mode;
        std::vector<std::string> rows;
        float width;
    };
    const Case cases[] = {
        // "cd " is 25 wide; "e" would end at 35.
        {"break before the second word", U"cd ef", 30, TextStyle::MULTILINE_WHOLE_WORDS, {"cd ", "ef"}, 20},
        {"split words break a long word", U"cdefgh", 35, TextStyle::MULTILINE_SPLIT_WORDS, {"cde", "fgh"}, 30},
        {"whole words let it overflow", U"cdefgh", 35, TextStyle::MULTILINE_WHOLE_WORDS, {"cdefgh"}, 60},
        {"other values act as whole words", U"cdefgh", 35, TextStyle::Multiline(7), {"cdefgh"}, 60},
        {"off never wraps", U"cd ef gh", 30, TextStyle::MULTILINE_OFF, {"cd ef gh"}, 70},
        {"a zero box never wraps", U"cdefgh", 0, TextStyle::MULTILINE_SPLIT_WORDS, {"cdefgh"}, 60},
        // Only a line strictly wider than the box wraps.
        {"a line exactly as wide as the box stays whole",
         U"cd ef",
         45,
         TextStyle::MULTILINE_WHOLE_WORDS,
         {"cd ef"},
         45},
        {"a word exactly as wide as the box is not split",
         U"cdefgh",
         60,
         TextStyle::MULTILINE_SPLIT_WORDS,
         {"cdefgh"},
         60},
        {"one unit narrower splits it", U"cdefgh", 59, TextStyle::MULTILINE_SPLIT_WORDS, {"cdefg", "h"}, 50},
        {"wraps again on the new line", U"cd ef gh", 22, TextStyle::MULTILINE_WHOLE_WORDS, {"cd ", "ef ", "gh"}, 20},
        {"ideographs break between each other",
         U"\u4E00\u4E8C\u4E00",
         25,
         TextStyle::MULTILINE_WHOLE_WORDS,
         {"##", "#"},
         20},
        {"no line starts with an ideographic full stop",
         U"\u4E00\u4E8C\u3002",
         25,
         TextStyle::MULTILINE_WHOLE_WORDS,
         {"#", "##"},
         20},
        {"no break between a letter and an ideograph", U"c\u4E00", 15, TextStyle::MULTILINE_WHOLE_WORDS, {"c#"}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextStyle style;
        style.multiline = c.mode;
        const Layout l = LayOut(c.text, c.box, 100, style);
        EXPECT_EQ(l.rows, c.rows);
        EXPECT_EQ(l.lines, int(c.rows.size()));
        EXPECT_FLOAT_EQ(l.rect[2], c.width);
        EXPECT_FLOAT_EQ(l.rect[3], 12.0f * float(c.rows.size()));
    }
}

TEST(AlignerTest, KerningAndSpacingApplyOnlyWithinALine)
{
    TextStyle style;
    style.multiline = TextStyle::MULTILINE_SPLIT_WORDS;
    const Layout wrapped = LayOut(U"ab", 12, 100, style);
    ASSERT_EQ(wrapped.lines, 2);
    EXPECT_EQ(wrapped.symbols[1].x, 0) << "b moved to a new line loses its kerning to a";

    style = TextStyle();
    style.kerning = 2;
    style.linesOffset = 3;
    const Layout spaced = LayOut(U"ab\ncd", 100, 100, style);
    EXPECT_EQ(spaced.symbols[1].x, 12 - 3) << "pen 10 + 2 extra, then -3 kerning";
    EXPECT_EQ(spaced.symbols[3].x, 12);
    EXPECT_EQ(spaced.symbols[2].y, 2 * 15 - 8) << "line skip 12 + 3";
    EXPECT_FLOAT_EQ(spaced.rect[3], 30);
}

TEST(AlignerTest, LineStartsAndEnds)
{
    // A leading space is never placed; a glyph hanging left is pulled onto the line.
    const Layout lead = LayOut(U" jc", 100, 100);
    EXPECT_EQ(lead.symbols[0].x, 0);
    EXPECT_EQ(lead.symbols[1].x, 0);
    EXPECT_EQ(lead.symbols[2].x, 12);
    EXPECT_EQ(lead.rows, (std::vector<std::string>{"jc"}));

    // A trailing line break leaves an empty last line; End adds none.
    const Layout trailing = LayOut(U"c\n", 100, 100);
    EXPECT_EQ(trailing.lines, 2);
    EXPECT_FLOAT_EQ(trailing.rect[3], 24);

    // A space pushed to a new line by wrapping is dropped there.
    TextStyle whole;
    whole.multiline = TextStyle::MULTILINE_WHOLE_WORDS;
    const Layout twoSpaces = LayOut(U"cd  ef", 20, 100, whole);
    EXPECT_EQ(twoSpaces.lines, 2);
    EXPECT_EQ(twoSpaces.symbols[4].x, 0);
    EXPECT_EQ(twoSpaces.symbols[4].y, 24 - 8);

    const Layout empty = LayOut(U"", 100, 100);
    EXPECT_EQ(empty.lines, 1);
    EXPECT_FLOAT_EQ(empty.rect[2], 0);
    EXPECT_FLOAT_EQ(empty.rect[3], 12);
}

TEST(AlignerTest, TheBoxIsScaledToFontUnits)
{
    Ptr<Kiln::FontSimple> font = MakeAlignerFont();
    TextStyle style;
    style.fontSize2Scale = 8;  // the font's size is 16: twice as many font units
    Aligner a;
    a.SetFont(font);
    a.SetStyle(style);
    EXPECT_FLOAT_EQ(a.GetScaleFactor(), 2.0f);
    a.SetBox(25, 10);
    a.Begin();
    EXPECT_EQ(a.GetBoxWidth(), 50);
    EXPECT_EQ(a.GetBoxHeight(), 20);

    font->SetScaleFactor(1.5f);
    Aligner b;
    b.SetFont(font);
    EXPECT_FLOAT_EQ(b.GetScaleFactor(), 1.5f) << "no size to scale to keeps the font's own scale";
    b.SetBox(3, 3);
    b.Begin();
    EXPECT_EQ(b.GetBoxWidth(), 4) << "truncated";

    // A 60-unit word in a box 35 wide at scale 2 (70 units) fits on one line.
    style.multiline = TextStyle::MULTILINE_SPLIT_WORDS;
    font->SetScaleFactor(1.0f);
    const Layout l = LayOut(U"cdefgh", 35, 100, style, font);
    EXPECT_EQ(l.lines, 1);
}

TEST(AlignerTest, SymbolsWithoutGlyphsAreIgnored)
{
    Aligner a;
    a.SetFont(MakeAlignerFont());
    a.SetBox(100, 100);
    a.Begin();
    Symbol s;
    s.codepoint = 'x';
    a.PutSymbol(s);
    EXPECT_EQ(a.GetLineWidth(), 0);
    EXPECT_EQ(a.GetX(), 0);
}

// A run that starts a line is put with its lines as ranges of its symbols; it must place
// exactly as putting each symbol through the line's list does. Random texts of letters,
// spaces, line feeds, ideographs, a mark that may not start a line, a negative offset, a
// kerning pair and characters the font lacks, in one run or two (the second continuing the
// first's line), in random boxes, modes, spacings and alignments, with and without a '?'.
TEST(AlignerTest, RunsPutAsRangesPlaceLikeSymbolsPutOneByOne)
{
    Ptr<Kiln::FontSimple> plain = MakeAlignerFont();
    Ptr<Kiln::FontSimple> withMark = MakeAlignerFont();
    Kiln::Glyph mark;
    mark.codepoint = '?';
    mark.width = 6;
    mark.height = 8;
    mark.xOffset = 1;
    mark.yOffset = -8;
    mark.xAdvance = 8;
    withMark->AddGlyph(mark);
    // A font without pairs: its glyphs are never asked for them.
    Ptr<Kiln::FontSimple> unkerned(new Kiln::FontSimple());
    unkerned->Init("unkerned", 16, 12, 14);
    for (int c = 'a'; c <= 'z'; ++c) {
        Kiln::Glyph g;
        g.codepoint = c;
        g.width = int16_t(6 + c % 7);
        g.height = 8;
        g.xOffset = int16_t(c % 3 - 1);
        g.yOffset = -8;
        g.xAdvance = int16_t(5 + c % 9);
        unkerned->AddGlyph(g);
    }
    Kiln::Glyph space;
    space.codepoint = ' ';
    space.xAdvance = 4;
    unkerned->AddGlyph(space);
    const Ptr<Kiln::FontSimple> fonts[] = {plain, withMark, unkerned};
    const char32_t alphabet[] = {U'a', U'b', U'j', U'z', U'e', U' ', U' ', U'\n', 0x4E00, 0x4E8C, 0x3002, U'Q', 0x00E9};
    const TextStyle::Multiline modes[] = {TextStyle::MULTILINE_OFF, TextStyle::MULTILINE_WHOLE_WORDS,
                                          TextStyle::MULTILINE_SPLIT_WORDS};
    const TextStyle::HorizontalAlign aligns[] = {TextStyle::HALIGN_LEFT, TextStyle::HALIGN_CENTER,
                                                 TextStyle::HALIGN_RIGHT};
    int wrapped = 0, continued = 0;
    for (uint32_t seed = 9100; seed < 9700; ++seed) {
        std::mt19937 random(seed);
        const auto below = [&](size_t n) { return size_t(random() % n); };
        const Ptr<Kiln::FontSimple>& font = fonts[below(3)];
        TextStyle style;
        style.multiline = modes[below(3)];
        style.hAlign = aligns[below(3)];
        style.kerning = int32_t(below(7)) - 3;
        const int32_t boxWidth = int32_t(below(130));
        std::u32string text;
        // Now and then a line longer than the layout keeps widths for in its range.
        const size_t length = below(8) == 0 ? 300 + below(300) : below(90);
        for (size_t i = 0; i < length; ++i)
            text += alphabet[below(std::size(alphabet))];
        // Symbols as a text node makes them, carrying stale positions and glyphs.
        std::vector<Symbol> ranged(text.size());
        for (size_t i = 0; i < text.size(); ++i) {
            ranged[i].index = int32_t(i);
            ranged[i].codepoint = text[i];
            ranged[i].x = int16_t(i + 3);
            ranged[i].y = 7;
            ranged[i].glyph = font->GetGlyph('a');
        }
        std::vector<Symbol> listed = ranged;
        const size_t split = below(3) == 0 ? below(text.size() + 1) : text.size();
        continued += split < text.size();
        const auto layOut = [&](std::vector<Symbol>& symbols, bool ranges) {
            Aligner aligner;
            aligner.SetFont(font);
            aligner.SetStyle(style);
            aligner.SetBox(boxWidth, 400);
            aligner.Begin();
            Symbol* const first = symbols.data();
            for (auto [from, to] : {std::pair(first, first + split), std::pair(first + split, first + symbols.size())})
                if (ranges)
                    aligner.PutCharacters(from, to, *font);
                else
                    aligner.PutCharactersOneByOne(from, to, *font);
            const std::vector<int32_t> pen = {aligner.GetX(), aligner.GetY(), aligner.GetLineWidth()};
            aligner.End();
            std::vector<float> extent(aligner.GetTextRect(), aligner.GetTextRect() + 4);
            return std::tuple(aligner.GetLinesCount(), pen, extent);
        };
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const auto ranges = layOut(ranged, true);
        const auto oneByOne = layOut(listed, false);
        ASSERT_EQ(ranges, oneByOne);
        wrapped += std::get<0>(ranges) > 1 + int32_t(std::count(text.begin(), text.end(), U'\n'));
        for (size_t i = 0; i < text.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "symbol " << i);
            ASSERT_EQ(ranged[i].glyph, listed[i].glyph);
            ASSERT_EQ(ranged[i].x, listed[i].x);
            ASSERT_EQ(ranged[i].y, listed[i].y);
        }
    }
    // The cases reach what they are meant to.
    EXPECT_GT(wrapped, 200);
    EXPECT_GT(continued, 100);
}

// A plain text's symbols get their final rectangles and advances while they are put, where
// nothing moves them after; they must be those the final pass gives. Random texts in every
// alignment, at scales that divide exactly and one that does not, each node laid out once
// before with another text (its symbols then carry what that layout left).
TEST(AlignerTest, SymbolsFinishedWhilePutAreThoseTheFinalPassGives)
{
    Ptr<Kiln::FontSimple> font = MakeAlignerFont();
    const char32_t alphabet[] = {U'a', U'b', U'j', U'z', U' ', U' ', U'\n', 0x4E00, 0x3002, 0x00E9, U'Q'};
    const auto utf8 = [](const std::u32string& text) {
        std::string out;
        for (char32_t c : text) {
            if (c < 0x80) {
                out += char(c);
            } else if (c < 0x800) {
                out += char(0xC0 | c >> 6);
                out += char(0x80 | (c & 0x3F));
            } else {
                out += char(0xE0 | c >> 12);
                out += char(0x80 | (c >> 6 & 0x3F));
                out += char(0x80 | (c & 0x3F));
            }
        }
        return out;
    };
    const float scales[] = {1.0f, 2.0f, 0.5f, 3.0f};
    int finished = 0, unfinished = 0;
    for (uint32_t seed = 5200; seed < 5600; ++seed) {
        std::mt19937 random(seed);
        const auto below = [&](size_t n) { return size_t(random() % n); };
        // Characters the font lacks (the last two) hand their line to the list: in one text
        // of four.
        const size_t letters = std::size(alphabet) - (below(4) == 0 ? 0 : 2);
        const auto randomText = [&] {
            std::u32string text;
            const size_t length = below(8) == 0 ? 300 + below(300) : below(70);
            for (size_t i = 0; i < length; ++i)
                text += alphabet[below(letters)];
            return utf8(text);
        };
        font->SetScaleFactor(scales[below(4)]);
        TextStyle style;
        style.multiline = TextStyle::Multiline(below(3));
        style.hAlign = TextStyle::HorizontalAlign(below(4));
        style.vAlign = TextStyle::VerticalAlign(below(5));
        style.kerning = int32_t(below(5)) - 2;
        style.fontSize2Scale = below(4) == 0 ? 32 : 0;
        const int32_t boxWidth = int32_t(below(130));
        const std::string before = randomText(), text = randomText();
        const auto layOut = [&](Kiln::text::TextNode& node, const std::string& characters, bool finishing) {
            unsigned int counter = 0;
            node.SetCharacters(characters.data(), int32_t(characters.size()), Kiln::TEXT_MODE_PLAIN, counter);
            Aligner aligner;
            aligner.SetFont(font);
            aligner.SetStyle(style);
            aligner.SetBox(boxWidth, 300);
            if (finishing)
                aligner.FinishWhilePutting();
            aligner.Begin();
            node.Resize(aligner);
            aligner.End();
            node.FinalPass(aligner);
            return aligner.AreSymbolsFinished();
        };
        unsigned int counter = 0;
        Ptr<Kiln::text::TextNode> whilePut(new Kiln::text::TextNode("", 0, Kiln::TEXT_MODE_PLAIN, counter));
        Ptr<Kiln::text::TextNode> afterwards(new Kiln::text::TextNode("", 0, Kiln::TEXT_MODE_PLAIN, counter));
        layOut(*whilePut, before, true);
        layOut(*afterwards, before, false);
        const bool wasFinished = layOut(*whilePut, text, true);
        ASSERT_FALSE(layOut(*afterwards, text, false));
        (wasFinished ? finished : unfinished) += 1;
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const std::vector<Symbol>& got = whilePut->GetOwnSymbols();
        const std::vector<Symbol>& want = afterwards->GetOwnSymbols();
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "symbol " << i);
            ASSERT_EQ(got[i].glyph, want[i].glyph);
            ASSERT_EQ(got[i].x, want[i].x);
            ASSERT_EQ(got[i].y, want[i].y);
            for (int r = 0; r < 4; ++r)
                ASSERT_EQ(got[i].rect[r], want[i].rect[r]) << "rect " << r;
            ASSERT_EQ(got[i].advance, want[i].advance);
        }
    }
    font->SetScaleFactor(1.0f);
    // Both kinds come up: left and top at an exact scale finish while put, the rest do not.
    EXPECT_GT(finished, 30);
    EXPECT_GT(unfinished, 200);
}

TEST(LineBreakTest, BreakOpportunities)
{
    struct Case {
        uint32_t previous, next;
        bool allowed;
    };
    const Case cases[] = {
        {'a', ' ', true},        {' ', '!', true},        {'a', 'b', false},       {0x4E00, 0x4E8C, true},
        {0x4E00, 0x3002, false}, {'a', 0x4E00, false},    {0x4E00, 'a', true},     {0x3042, 0x3044, false},
        {0x3010, 0x4E00, false}, {0x4E00, 0x0027, false}, {0x0027, 0x4E00, false}, {0x20000, 'a', true},
        {0x323AF, 'a', true},    {0x323B0, 'a', false},   {0xA0, 'a', false},      {0, 'a', false},
        {0x4E00, 0x31F5, false}, {0x9FFF, 0xFF64, false}, {0xFFE5, 0x4E00, false}, {0xF900, 0xAC00, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Kiln::CanBreakLineBetween(c.previous, c.next), c.allowed)
            << std::hex << "U+" << c.previous << " U+" << c.next;
    EXPECT_TRUE(Kiln::IsCollapsibleWhitespace(0x20));
    EXPECT_FALSE(Kiln::IsCollapsibleWhitespace(0xA0));
    EXPECT_FALSE(Kiln::IsCollapsibleWhitespace('\t'));

    Aligner a;
    Symbol s1, s2;
    s1.codepoint = 'a';
    s2.codepoint = ' ';
    const std::vector<Symbol*> line{&s1, &s2};
    EXPECT_FALSE(a.IsGoodLineWrapIndex(line, 0));
    EXPECT_TRUE(a.IsGoodLineWrapIndex(line, 1));
    EXPECT_FALSE(a.IsGoodLineWrapIndex(line, 2));
}

}  // namespace
