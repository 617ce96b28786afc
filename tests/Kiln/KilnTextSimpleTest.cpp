// The concrete text: lazy rebuilds, extent, the cursor functions and drawing.
#include "KilnTextTestSupport.h"

#include "Kiln/KilnImageData.h"
#include "Kiln/KilnRenderer.h"
#include "Kiln/KilnTextNode.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Kiln::Symbol;
using Kiln::TextSimple;
using Kiln::TextStyle;
using texttest::FontShape;
using texttest::MakeFont;
using texttest::SymbolsOf;

// Letters 10 wide, spaces 5, lines 12 apart (the font's baseline distance).
Ptr<TextSimple> Text(const char* s, float w = 200, float h = 100, Kiln::TextMode mode = Kiln::TEXT_MODE_PLAIN)
{
    // The setters leave the building to the first getter or draw, so a test can still change
    // alignment, wrapping or scale after this helper and get one layout with everything in it.
    Ptr<TextSimple> t(new TextSimple());
    t->SetFont(MakeFont());
    // The string is taken as UTF-8, and the cursor functions count its bytes, not its letters.
    t->SetText(Kiln::String(s), mode);
    t->SetPosAndSize(0, 0, w, h);
    return t;
}

// The font is what a build waits for: without one the getters return their starting values and
// both dirty flags stay set, so a font given later still finds work to do.
TEST(TextSimpleTest, WithoutAFontNothingIsBuiltAndEverythingReadsAsNew)
{
    Ptr<TextSimple> t(new TextSimple());
    t->SetText(Kiln::String("abc"), Kiln::TEXT_MODE_PLAIN);
    t->SetPosAndSize(0, 0, 200, 50);
    t->SetHAlign(TextStyle::HALIGN_CENTER);
    EXPECT_EQ(t->GetRootNode(), nullptr);
    EXPECT_EQ(t->GetLinesCount(), -1);
    EXPECT_EQ(t->GetTextWidth(), 0);
    EXPECT_EQ(t->GetRenderableGlyphs(), 0);
    EXPECT_TRUE(t->IsTextDirty());
    EXPECT_TRUE(t->IsLayoutDirty());
    EXPECT_EQ(t->GetCursorIndexByCoordinates(50, 5), 0);
    // The outputs start at -1, a value none of the expectations use, so a call that left them
    // unwritten would fail.
    float x = -1, y = -1, h = -1;
    // With no symbols the index plays no part: x is where a centred line starts in the empty box,
    // 200 / 2 = 100. The height is 0 because line height comes from the font.
    t->GetCursorCoordinatesByIndex(2, x, y, h);
    EXPECT_FLOAT_EQ(x, 100);
    EXPECT_FLOAT_EQ(y, 0);
    EXPECT_FLOAT_EQ(h, 0);
}

TEST(TextSimpleTest, TheTreeIsRebuiltOnlyForTextChangesAndTheLayoutOnlyWhenDirty)
{
    Ptr<TextSimple> t = Text("ab");
    Kiln::text::Node* root = t->GetRootNode();
    ASSERT_NE(root, nullptr);
    // Asking for the root has already run both the tree build and the layout, which is why the two
    // flags are clear before any size is read.
    EXPECT_FALSE(t->IsTextDirty());
    EXPECT_FALSE(t->IsLayoutDirty());
    EXPECT_EQ(t->GetRenderableGlyphs(), 2);

    // A mark on the laid-out symbol survives everything that needs no layout.
    SymbolsOf(*t)[1]->rect[0] = 999;
    const float outline[4] = {1, 0, 0, 1};
    t->SetColor(1, 2, 3, 4);
    t->SetPosition(30, 40);
    t->SetSDF(outline, 0.3f, 0.4f, 0.1f, 0.2f);
    // Equal string and equal mode count as no change; a rebuild here would throw away the 999 and
    // maybe the root.
    t->SetText(Kiln::String("ab"), Kiln::TEXT_MODE_PLAIN);
    // Position and size are the ones already set, so this must not ask for a layout either.
    t->SetPosAndSize(30, 40, 200, 100);
    // A getter has to run before the mark is checked: it is the getter that would carry out a
    // pending layout and overwrite the 999.
    EXPECT_FLOAT_EQ(t->GetTextWidth(), 20);
    EXPECT_EQ(t->GetRootNode(), root);
    EXPECT_FLOAT_EQ(SymbolsOf(*t)[1]->rect[0], 999) << "no layout ran";

    // A new box relays out the same tree.
    t->SetSize(200, 100);
    // The size is still 200 by 100, so SetSize asks for a layout even for equal numbers, unlike
    // SetPosAndSize above. The layout writes 'b' back to x 10, the width of 'a', into the symbols
    // of the same tree.
    EXPECT_EQ(t->GetRootNode(), root);
    EXPECT_FLOAT_EQ(SymbolsOf(*t)[1]->rect[0], 10);

    // Another font relays out with its glyphs.
    FontShape wide;
    wide.width = 14;
    t->SetFont(MakeFont(wide));
    // Two letters of 14 give 28; the tree depends on string and mode alone, so the root stays.
    EXPECT_FLOAT_EQ(t->GetTextWidth(), 28);
    EXPECT_EQ(t->GetRootNode(), root);

    // Set back to null, the text keeps its last layout.
    t->SetFont(nullptr);
    EXPECT_FLOAT_EQ(t->GetTextWidth(), 28);
    EXPECT_EQ(t->GetRootNode(), root);
    // A font is needed again before the next steps, since a text without one builds nothing new.
    t->SetFont(MakeFont());

    // The same string in another mode, or another string, is a new tree.
    t->SetTextMode(Kiln::TEXT_MODE_UPPERCASE);
    Kiln::text::Node* upper = t->GetRootNode();
    // Only null is ruled out. Comparing with the old root would prove little, because a new node
    // may sit at an address just released; the code points below show that the content is new.
    EXPECT_NE(upper, nullptr);
    EXPECT_EQ(texttest::CodepointsOf(SymbolsOf(*t)), "AB");
    t->SetText(Kiln::String("abc"), Kiln::TEXT_MODE_UPPERCASE);
    EXPECT_EQ(t->GetRenderableGlyphs(), 3);
    EXPECT_FLOAT_EQ(t->GetTextWidth(), 30);
}

// Everything a layout leaves in a symbol, to compare two layouts by.
std::string LayoutOf(TextSimple& t)
{
    // Each getter brings the layout up to date itself, so the order of the calls does not matter.
    // std::to_string prints six decimals, so smaller differences between two layouts do not show.
    std::string out = std::to_string(t.GetLinesCount()) + " lines " + std::to_string(t.GetTextWidth()) + " x " +
                      std::to_string(t.GetTextHeight()) + ", " + std::to_string(t.GetRenderableGlyphs()) + " glyphs:";
    // A text that built nothing has no root; the result then ends after the counts.
    if (Kiln::text::Node* root = t.GetRootNode()) {
        std::vector<Symbol*> symbols;
        root->GetSymbols(symbols);
        for (const Symbol* s : symbols)
            out += " " + std::to_string(s->index) + ":" + std::to_string(s->codepoint) + "@" + std::to_string(s->x) +
                   "," + std::to_string(s->y) + "[" + std::to_string(s->rect[0]) + " " + std::to_string(s->rect[1]) +
                   " " + std::to_string(s->rect[2]) + " " + std::to_string(s->rect[3]) + " " +
                   std::to_string(s->advance) + "]";
    }
    // The byte index of each symbol is part of the result, so two layouts that look alike but map
    // to different places in the string still differ.
    return out;
}

TEST(TextSimpleTest, AStringSetAgainLaysOutAsANewTextWould)
{
    // One text takes each string in turn; each must come out as a text made for it alone,
    // longer or shorter than the one before, across modes and back.
    struct Step {
        const char* text;
        Kiln::TextMode mode;
    };
    // The order matters: each string meets what the one before left behind. "x" after nineteen
    // characters would show symbols left over, and the empty string would show a line or width
    // left over. The literal with the umlaut is split because "\x9F" followed by "e" would be read
    // as one longer hex escape.
    const Step steps[] = {
        {"abc def ghi jkl mno", Kiln::TEXT_MODE_PLAIN},
        {"x", Kiln::TEXT_MODE_PLAIN},
        {"", Kiln::TEXT_MODE_PLAIN},
        {"Gr\xC3\xB6\xC3\x9F"
         "e a\nb  cd",
         Kiln::TEXT_MODE_PLAIN},
        {"ab cd ef", Kiln::TEXT_MODE_MASKED},
        {"ab \xC3\x9F cd", Kiln::TEXT_MODE_UPPERCASE},
        {"<font color=\"ff0000\">ab</font> cd", Kiln::TEXT_MODE_MARKUP},
        {"<unclosed ab cd", Kiln::TEXT_MODE_MARKUP},
        {"abc def ghi jkl mno pqr", Kiln::TEXT_MODE_PLAIN},
        {"abc def", Kiln::TEXT_MODE_PLAIN},
    };
    Ptr<TextSimple> reused = Text("", 60, 100);
    for (const Step& step : steps) {
        reused->SetText(Kiln::String(step.text), step.mode);
        // Box, font shape and mode equal those of the reused text, so the history of the reused
        // text is the only thing that can make the two results differ.
        Ptr<TextSimple> fresh = Text(step.text, 60, 100, step.mode);
        EXPECT_EQ(LayoutOf(*reused), LayoutOf(*fresh)) << step.text;
    }

    // A root someone else holds keeps its symbols; the text gets a tree of its own.
    Ptr<Kiln::text::Node> held(reused->GetRootNode());
    // The extra reference in held is what matters here. The text may not refill a tree that
    // somebody else still reads, so it has to leave this one alone.
    reused->SetText(Kiln::String("zz"), Kiln::TEXT_MODE_PLAIN);
    EXPECT_EQ(texttest::CodepointsOf(SymbolsOf(*reused)), "zz");
    std::vector<Symbol*> kept;
    // The symbols are collected after the text has moved on, and held keeps them alive while the
    // raw pointers are in use.
    held->GetSymbols(kept);
    EXPECT_EQ(texttest::CodepointsOf(kept), "abc def");
}

TEST(TextSimpleTest, AKerningPairAddedToALaidOutFontTakesPartInTheNextLayout)
{
    Ptr<Kiln::FontSimple> font = MakeFont();
    Ptr<TextSimple> t = Text("Va");
    // Replaces the font the helper made, so that the test holds the very font the text lays out
    // with.
    t->SetFont(font);
    EXPECT_FLOAT_EQ(SymbolsOf(*t)[1]->rect[0], 10);
    // A loader adds the pair to a glyph the font already has.
    Kiln::Glyph* a = font->FindGlyphForUpdate('a');
    ASSERT_NE(a, nullptr);
    // The pair is stored in the right-hand glyph under the code point before it: 'a' after 'V'
    // moves by -3, from 10 to 7.
    a->kerning['V'] = -3;
    // The box keeps its numbers; SetSize is called because it asks for a layout, and that layout
    // must read the kerning from the glyph again instead of using a value remembered from the
    // first one.
    t->SetSize(200, 100);
    EXPECT_FLOAT_EQ(SymbolsOf(*t)[1]->rect[0], 7);
}

TEST(TextSimpleTest, TheExtentIsInTheTextsUnitsInsideItsBox)
{
    // "ab" is 20 by 12 in a box of 100 by 50: centred gives (100 - 20) / 2 = 40 and (50 - 12) / 2
    // = 19, right and bottom give 80 and 38. Baseline alignment puts the first baseline on the top
    // edge of the box, so the text starts 12 above it. Scaled by 32 / 16 = 2 it is 40 wide and
    // starts at (100 - 40) / 2 = 30.
    struct {
        const char* what;
        TextStyle::HorizontalAlign h;
        TextStyle::VerticalAlign v;
        int32_t fontSize2Scale;
        float x, y, w, height;
    } cases[] = {
        {"left top", TextStyle::HALIGN_LEFT, TextStyle::VALIGN_TOP, 0, 0, 0, 20, 12},
        {"centred", TextStyle::HALIGN_CENTER, TextStyle::VALIGN_MIDDLE, 0, 40, 19, 20, 12},
        {"right bottom", TextStyle::HALIGN_RIGHT, TextStyle::VALIGN_BOTTOM, 0, 80, 38, 20, 12},
        {"baseline", TextStyle::HALIGN_DEFAULT, TextStyle::VALIGN_BASELINE, 0, 0, -12, 20, 12},
        // Scaled to a pixel size of 32 from the font's 16: twice as large in the text's units.
        {"scaled", TextStyle::HALIGN_CENTER, TextStyle::VALIGN_TOP, 32, 30, 0, 40, 24},
    };
    for (const auto& c : cases) {
        Ptr<TextSimple> t = Text("ab", 100, 50);
        t->SetHAlign(c.h);
        t->SetVAlign(c.v);
        // A value of 0 means no scaling: the first four cases keep the font's own size.
        t->SetFontSize2Scale(c.fontSize2Scale);
        EXPECT_FLOAT_EQ(t->GetTextX(), c.x) << c.what;
        EXPECT_FLOAT_EQ(t->GetTextY(), c.y) << c.what;
        EXPECT_FLOAT_EQ(t->GetTextWidth(), c.w) << c.what;
        EXPECT_FLOAT_EQ(t->GetTextHeight(), c.height) << c.what;
        EXPECT_EQ(t->GetLinesCount(), 1) << c.what;
    }
}

struct Cursor {
    float x, y, h;
};

Cursor CursorAt(TextSimple& t, int index)
{
    // Starts at -1 so that an output the call never writes cannot pass for a real 0.
    Cursor c{-1, -1, -1};
    t.GetCursorCoordinatesByIndex(index, c.x, c.y, c.h);
    return c;
}

TEST(TextSimpleTest, AnEmptyTextPutsTheCursorWhereItsAlignmentStartsALine)
{
    // The x of an empty line is the point its alignment grows from: the middle of 200, its right
    // edge, or 0.
    struct {
        TextStyle::HorizontalAlign align;
        float x;
    } cases[] = {{TextStyle::HALIGN_CENTER, 100}, {TextStyle::HALIGN_RIGHT, 200}, {TextStyle::HALIGN_LEFT, 0}};
    for (const auto& c : cases) {
        Ptr<TextSimple> t = Text("", 200, 50);
        t->SetHAlign(c.align);
        t->SetVAlign(TextStyle::VALIGN_MIDDLE);
        const Cursor at = CursorAt(*t, 0);
        EXPECT_FLOAT_EQ(at.x, c.x) << c.align;
        EXPECT_FLOAT_EQ(at.y, t->GetTextY()) << c.align;
        // An empty text still has one line of 12, so the middle of a box of 50 puts it at (50 -
        // 12) / 2 = 19.
        EXPECT_FLOAT_EQ(at.y, 19) << c.align;
        EXPECT_FLOAT_EQ(at.h, 12) << c.align;
        // There is just one boundary to hit, so a tap gives 0 even though it is far from the
        // cursor of the centred and right-aligned cases.
        EXPECT_EQ(t->GetCursorIndexByCoordinates(5, 5), 0);
    }
}

TEST(TextSimpleTest, TheCursorOfAnIndexStandsAfterTheLetterBeforeIt)
{
    // "ab\n\ncd\n": a 0, b 1, line feeds 2 and 3, c 4, d 5, line feed 6.
    Ptr<TextSimple> t = Text("ab\n\ncd\n");
    // The line feed at the end opens a fourth, empty line; the cursor of index 7 needs it.
    ASSERT_EQ(t->GetLinesCount(), 4);
    struct {
        int index;
        float x, y;
    } cases[] = {
        {-3, 0, 0},
        {0, 0, 0},
        {1, 10, 0},
        {2, 20, 0},
        // After a line feed: at the start of the next line, empty or not.
        {3, 0, 12},
        {4, 0, 24},
        {5, 10, 24},
        {6, 20, 24},
        {7, 0, 36},
    };
    for (const auto& c : cases) {
        const Cursor at = CursorAt(*t, c.index);
        EXPECT_FLOAT_EQ(at.x, c.x) << "index " << c.index;
        EXPECT_FLOAT_EQ(at.y, c.y) << "index " << c.index;
        EXPECT_FLOAT_EQ(at.h, 12) << "index " << c.index;
    }
}

TEST(TextSimpleTest, TheCursorAfterAWrappedLinesLastLetterStaysOnThatLine)
{
    // "ab cd" in a box of 30: "ab " and "cd".
    Ptr<TextSimple> t = Text("ab cd", 30);
    t->SetMultiline(TextStyle::MULTILINE_WHOLE_WORDS);
    // The whole string is 45 wide and breaks at the space, which stays on the first line and makes
    // it 25 wide.
    ASSERT_EQ(t->GetLinesCount(), 2);
    Cursor at = CursorAt(*t, 2);
    EXPECT_FLOAT_EQ(at.x, 20) << "after the last letter of the first line";
    EXPECT_FLOAT_EQ(at.y, 0);
    at = CursorAt(*t, 3);
    EXPECT_FLOAT_EQ(at.x, 25) << "after the space that ends the first line";
    EXPECT_FLOAT_EQ(at.y, 0);
    at = CursorAt(*t, 4);
    EXPECT_FLOAT_EQ(at.x, 10);
    EXPECT_FLOAT_EQ(at.y, 12);
}

TEST(TextSimpleTest, ATapGoesToTheNearestLetterBoundaryOfItsLine)
{
    Ptr<TextSimple> t = Text("ab\n\ncd");
    ASSERT_EQ(t->GetLinesCount(), 3);
    struct {
        const char* what;
        float x, y;
        int index;
    } cases[] = {
        {"left of the first letter", -20, 5, 0},
        {"on the first half of a letter", 3, 5, 0},
        {"on the second half of a letter", 7, 5, 1},
        {"right of the last letter", 90, 5, 2},
        {"above the text", 15, -50, 1},
        {"on the empty line", 15, 18, 3},
        {"on the last line", 14, 30, 5},
        {"below the last line", 100, 500, 6},
        {"below, at the left", -1, 500, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(t->GetCursorIndexByCoordinates(c.x, c.y), c.index) << c.what;
}

TEST(TextSimpleTest, ALetterOfSeveralCodePointsIsOneUnitForTheCursor)
{
    // "e" with a combining acute (no glyph, shown as "?"), then "x": bytes 0, 1-2, 3.
    Ptr<TextSimple> t = Text("e\xCC\x81x");
    // Three code points make three symbols, and "?" is as wide as a letter. The "e" and its accent
    // thus cover x 0 to 20 as one unit, and "x" covers 20 to 30.
    ASSERT_EQ(SymbolsOf(*t).size(), 3u);
    for (float x : {2.0f, 8.0f, 12.0f, 18.0f, 21.0f, 26.0f}) {
        const int index = t->GetCursorIndexByCoordinates(x, 5);
        // Bytes 1 and 2 lie inside the unit; a cursor there would let an edit cut the accent off
        // its letter or split its two bytes.
        EXPECT_TRUE(index == 0 || index == 3 || index == 4) << "x " << x << " gives " << index;
    }
    // The middle of the unit, 10, decides: 12 goes to its end at byte 3 and 8 to its start, though
    // 8 is in the second half of the "e" alone.
    EXPECT_EQ(t->GetCursorIndexByCoordinates(12, 5), 3);
    EXPECT_EQ(t->GetCursorIndexByCoordinates(8, 5), 0);
    EXPECT_FLOAT_EQ(CursorAt(*t, 3).x, 20);
    EXPECT_FLOAT_EQ(CursorAt(*t, 2).x, 20) << "inside the letter is after it";
}

class TextSimpleDrawTest : public texttest::TextDrawFixture {
protected:
    // The test font with its 'y' on another page: the glyph of 'x' there.
    Ptr<Kiln::FontSimple> FontWithYOn(const Ptr<Kiln::Texture>& other)
    {
        Ptr<Kiln::FontSimple> font = MakeFont(FontShape(), page);
        // A copy, so that changing the code point and texture leaves the glyph in the source font
        // alone.
        Kiln::Glyph moved = *font->FindGlyph('x');
        moved.codepoint = 'y';
        moved.texture = other;
        Ptr<Kiln::FontSimple> mixed(new Kiln::FontSimple());
        mixed->Init("mixed", 16, 12, 14);
        // Only 'a' to 'z' are added, so texts for this font should keep to those letters. 'y' has
        // the measures of 'x', which keeps the letters in steps of 10, and only the texture
        // changes.
        for (int c = 'a'; c <= 'z'; ++c)
            mixed->AddGlyph(c == 'y' ? moved : *font->FindGlyph(c));
        return mixed;
    }
};

TEST_F(TextSimpleDrawTest, DrawingPlacesTheGlyphsAtThePositionInTheTextsColour)
{
    Ptr<TextSimple> t = MakeText("ab", Kiln::TEXT_MODE_PLAIN, 100, 50);
    t->SetPosition(7, 9);
    t->SetColor(0xFF00FF00u);
    const auto quads = QuadsOf(DrawFrame(*t));
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].x, 7);
    // The top of the letter is 12 - 8 = 4 below the text's own y of 9.
    EXPECT_FLOAT_EQ(quads[0].y, 9 + 4) << "an 8 high letter on the first baseline, 12";
    // One letter of 10 further on than the position's x of 7.
    EXPECT_FLOAT_EQ(quads[1].x, 17);
    EXPECT_FLOAT_EQ(quads[1].w, 10);
    EXPECT_FLOAT_EQ(quads[1].h, 8);
    EXPECT_FLOAT_EQ(quads[0].r, 0);
    EXPECT_FLOAT_EQ(quads[0].g, 1);
    EXPECT_FALSE(quads[0].sdf);
}

TEST_F(TextSimpleDrawTest, DrawingLeavesTheRenderStateAsItFoundIt)
{
    FontShape sdf;
    sdf.sdf = true;
    // The distance-field font and the coloured span both make Draw change more of the state, and
    // so give it more to put back.
    const struct {
        const char* what;
        const char* text;
        Kiln::TextMode mode;
        FontShape shape;
        // A line drawn first: the state's primitives are lines then, not the text's triangles.
        bool lineBefore;
    } cases[] = {
        {"a distance-field font with a span", "a<div c='ff0000'>b</div>", Kiln::TEXT_MODE_MARKUP, sdf, false},
        {"a plain font", "ab", Kiln::TEXT_MODE_PLAIN, FontShape{}, false},
        {"a plain font after a line", "ab", Kiln::TEXT_MODE_PLAIN, FontShape{}, true},
        {"a plain font with a span", "a<div c='ff0000'>b</div>", Kiln::TEXT_MODE_MARKUP, FontShape{}, false},
    };
    for (const auto& c : cases) {
        Ptr<TextSimple> t = MakeText(c.text, c.mode, 100, 50, c.shape);
        t->SetPosition(3, 4);
        renderer->Begin(nullptr);
        // A reference: it follows what Draw does to the renderer, so the values to compare with
        // need a copy.
        Kiln::RenderState& state = renderer->currentState;
        // Colour, offset and texture get values of their own here, so a Draw that reset the state
        // to defaults instead of restoring it would be caught.
        state.SetColor(CIwColour{10, 20, 30, 255}, false);
        state.SetOffset(1, 2);
        uint8_t pixels[4] = {1, 2, 3, 4};
        const Ptr<Kiln::Texture> texture = Kiln::Texture::CreateImmutableTextureFromData(
            Kiln::ImageData(1, 1, 4, Kiln::TextureFormat::R8G8B8A8, pixels));
        state.SetTexture(texture.Get());
        if (c.lineBefore) {
            const CIwFVec3 line[2] = {{0, 0, 0}, {5, 5, 0}};
            const CIwColour white{255, 255, 255, 255};
            renderer->DrawLines(2, line, &white, true);
        }
        // Copied only after the line has been drawn, so that the primitive type the line left in
        // the key is part of what must come back.
        const Kiln::RenderState before = state;
        // The second draw starts from what the first restored, which catches a state that drifts a
        // little with each draw.
        for (int i = 0; i < 2; ++i) {
            t->Draw(renderer);
            EXPECT_EQ(state.offsetX, before.offsetX) << c.what;
            EXPECT_EQ(state.offsetY, before.offsetY) << c.what;
            EXPECT_EQ(state.colour.r, before.colour.r) << c.what;
            EXPECT_EQ(state.colour.a, before.colour.a) << c.what;
            EXPECT_EQ(state.Key().sdfEnabled, before.Key().sdfEnabled) << c.what;
            EXPECT_EQ(state.Key().sdfParams[1], before.Key().sdfParams[1]) << c.what;
            EXPECT_EQ(state.Key().bgfxState, before.Key().bgfxState) << c.what;
            // The version has to match as well as the fields: putting equal values back under a
            // new version would fail here.
            EXPECT_EQ(state.KeyVersion(), before.KeyVersion()) << c.what << ": the same key";
            EXPECT_EQ(state.texture, before.texture) << c.what;
            EXPECT_EQ(state.alphaTexture, before.alphaTexture) << c.what;
        }
        renderer->End();
        kgfx::frame();
    }
}

TEST_F(TextSimpleDrawTest, DistanceFieldSmoothingFollowsThePixelSizeOnTheSurface)
{
    FontShape sdf;
    sdf.sdf = true;
    const float s2 = std::sqrt(2.0f);
    // The expected value is the pixel size on the surface divided by the 0.5 passed to SetSDF: 16
    // / 0.5 = 32, or 64 at twice the scale. The scale is the length of the transformed x axis, not
    // its first entry, which is 0 for the quarter turn; for the eighth it is sqrt(0.5 + 0.5) = 1.
    // Without a pixel size the smoothing is 0.
    struct {
        const char* what;
        float model[12];
        bool projectionWithW;
        int32_t fontSize2Scale;
        float smoothing;
    } cases[] = {
        {"identity", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, false, 16, 16 / 0.5f},
        {"scaled by 2", {2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0}, false, 16, 32 / 0.5f},
        {"turned a quarter and scaled by 2", {0, 2, 0, -2, 0, 0, 0, 0, 1, 0, 0, 0}, false, 16, 32 / 0.5f},
        {"turned an eighth", {s2 / 2, s2 / 2, 0, -s2 / 2, s2 / 2, 0, 0, 0, 1, 0, 0, 0}, false, 16, 16 / 0.5f},
        {"a projection with a w row", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, true, 16, 16 / 0.5f},
        {"no pixel size", {2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0}, false, 0, 0},
    };
    for (const auto& c : cases) {
        Ptr<TextSimple> t = MakeText("a", Kiln::TEXT_MODE_PLAIN, 100, 50, sdf);
        t->SetFontSize2Scale(c.fontSize2Scale);
        const float outline[4] = {0, 0, 0, 1};
        // Both smoothing arguments are 0.5, so one expected number serves sdfParams[1] and
        // sdfParams[3], while 0.25 and 0.125 must arrive unchanged.
        t->SetSDF(outline, 0.25f, 0.5f, 0.125f, 0.5f);
        // The lambda refers to this pass's c, so it may only be called within the pass; each pass
        // sets a new one before it draws.
        beforeDraw = [&c](Kiln::RenderState& s) {
            s.SetModelTransform(c.model);
            if (c.projectionWithW) {
                // The same x scale, 2 / 320, through a divide by w = 2.
                const float p[16] = {4.0f / 320, 0, 0, 0, 0, -2.0f / 200, 0, 0, 0, 0, 1, 1, 0, 0, 0, 2};
                // In this matrix w is z + 2, which is 2 for a text at z 0; 4 / 320 divided by it
                // gives the 2 / 320 again. Reading the first entry without the divide would double
                // the smoothing.
                s.SetProjViewTransform(p);
            }
        };
        const auto quads = QuadsOf(DrawFrame(*t));
        ASSERT_EQ(quads.size(), 1u) << c.what;
        EXPECT_TRUE(quads[0].sdf) << c.what;
        EXPECT_FLOAT_EQ(quads[0].sdfParams[0], 0.25f) << c.what;
        EXPECT_NEAR(quads[0].sdfParams[1], c.smoothing, 1e-3) << c.what;
        EXPECT_FLOAT_EQ(quads[0].sdfParams[2], 0.125f) << c.what;
        EXPECT_NEAR(quads[0].sdfParams[3], c.smoothing, 1e-3) << c.what;
    }
}

// The glyph limit as a typing effect sets it.
class TypedText : public TextSimple {
public:
    // Writes the member and nothing else: no dirty flag is set, so Draw itself has to notice that
    // the limit differs from the last frame's.
    void SetGlyphLimit(uint32_t limit) { _glyphLimit = limit; }
};

// What a frame records of the text's draws, byte for byte.
struct DrawnBytes {
    uint32_t vertices = 0;
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> indices;
    std::vector<uint32_t> textures;
    // Compares vertex count, bytes, indices and texture handles. Blend state and shader parameters
    // are not held here, so equality says nothing about them.
    bool operator==(const DrawnBytes&) const = default;
};

std::vector<DrawnBytes> BytesOf(const std::vector<kgfx::test::RecordedDraw>& draws)
{
    std::vector<DrawnBytes> out;
    for (const auto& d : draws) {
        DrawnBytes b;
        b.vertices = d.numVertices;
        // Copied out of the recording, so the result can be kept and compared with a later frame.
        b.bytes.assign(d.vertices.data(), d.vertices.data() + d.vertices.size());
        b.indices = d.indices;
        for (const auto& t : d.textures)
            b.textures.push_back(t.texture);
        out.push_back(std::move(b));
    }
    return out;
}

TEST_F(TextSimpleDrawTest, AChangeAfterADrawShowsInTheNextFrameAsInAFreshText)
{
    // A second page: the glyphs of the second font lie on it.
    const Ptr<Kiln::Texture> other = MakeTexture(128, 2, 128);
    FontShape wide;
    wide.width = 13;
    const Ptr<Kiln::FontSimple> wideFont = MakeFont(wide, other);
    struct Case {
        const char* what;
        std::function<void(TypedText&)> change;
    };
    // Each change touches another input of the drawn vertices: some need a new tree, some a
    // layout, and colour, position and limit neither. "abc ef" is 55 wide and fits the box of 200,
    // so the box only matters once it shrinks to 25. The last case sets a limit and lifts it
    // before drawing, which must leave no trace.
    const Case cases[] = {
        {"the string", [](TypedText& t) { t.SetText(Kiln::String("abd"), Kiln::TEXT_MODE_PLAIN); }},
        {"a string of the same length", [](TypedText& t) { t.SetText(Kiln::String("xyz w"), Kiln::TEXT_MODE_PLAIN); }},
        {"the mode", [](TypedText& t) { t.SetTextMode(Kiln::TEXT_MODE_UPPERCASE); }},
        {"the font", [&](TypedText& t) { t.SetFont(wideFont); }},
        {"the size", [](TypedText& t) { t.SetFontSize2Scale(32); }},
        {"the wrap box", [](TypedText& t) { t.SetSize(25, 100); }},
        {"the alignment", [](TypedText& t) { t.SetHAlign(TextStyle::HALIGN_RIGHT); }},
        {"the colour", [](TypedText& t) { t.SetColor(0x80FF0000u); }},
        {"the position", [](TypedText& t) { t.SetPosition(31, 17); }},
        {"the glyph limit", [](TypedText& t) { t.SetGlyphLimit(2); }},
        {"no glyph limit",
         [](TypedText& t) {
             t.SetGlyphLimit(1);
             t.SetGlyphLimit(0xFFFFFFFFu);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both texts come from the same steps, so the frame drawn before the change is the only
        // difference between them.
        const auto make = [&] {
            Ptr<TypedText> t(new TypedText());
            t->SetFont(MakeFont(FontShape(), page));
            t->SetText(Kiln::String("abc ef"), Kiln::TEXT_MODE_PLAIN);
            t->SetPosAndSize(0, 0, 200, 100);
            t->SetMultiline(TextStyle::MULTILINE_WHOLE_WORDS);
            return t;
        };
        Ptr<TypedText> drawn = make();
        // This frame gives the text the chance to keep drawn geometry; without it there would be
        // nothing stale for the change to meet.
        DrawFrame(*drawn);
        c.change(*drawn);
        const auto changed = BytesOf(DrawFrame(*drawn));
        Ptr<TypedText> fresh = make();
        c.change(*fresh);
        const auto expected = BytesOf(DrawFrame(*fresh));
        // Two empty lists are equal, so without this check the comparison would also pass if
        // neither text drew anything.
        ASSERT_FALSE(expected.empty());
        EXPECT_TRUE(changed == expected);
        // And the frame after, with nothing changed, the same again.
        EXPECT_TRUE(BytesOf(DrawFrame(*drawn)) == expected);
    }
}

TEST_F(TextSimpleDrawTest, GlyphsOnTwoPagesDrawInRunsOfTheirOwnTexture)
{
    // "a<x>b" with the middle glyph on another page: three runs, in the text's order.
    const Ptr<Kiln::Texture> other = MakeTexture(128, 2, 128);
    const Ptr<Kiln::FontSimple> mixed = FontWithYOn(other);
    Ptr<TextSimple> t(new TextSimple());
    t->SetFont(mixed);
    t->SetText(Kiln::String("abyyc"), Kiln::TEXT_MODE_PLAIN);
    t->SetPosAndSize(0, 0, 200, 100);
    const auto draws = DrawFrame(*t);
    ASSERT_EQ(draws.size(), 3u);
    // Four vertices a glyph: "ab" gives 8, "yy" 8 and "c" 4.
    const uint32_t counts[] = {8, 8, 4};
    for (size_t i = 0; i < draws.size(); ++i) {
        EXPECT_EQ(draws[i].numVertices, counts[i]);
        ASSERT_FALSE(draws[i].textures.empty());
    }
    EXPECT_NE(draws[0].textures[0].texture, draws[1].textures[0].texture);
    // The first and last run share a page but stay separate draws; joining them would break the
    // order of the text.
    EXPECT_EQ(draws[0].textures[0].texture, draws[2].textures[0].texture);
    const auto quads = QuadsOf(draws);
    ASSERT_EQ(quads.size(), 5u);
    for (size_t i = 0; i < quads.size(); ++i)
        EXPECT_FLOAT_EQ(quads[i].x, 10.0f * float(i)) << "quad " << i;
    // Each quad's two triangles over its own corners.
    const std::vector<uint16_t> twoQuads = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_EQ(draws[0].indices, twoQuads);
}

// Runs longer than one draw takes, on two pages: a glyph limit anywhere shows exactly the
// first glyphs of the whole text, and lifting it shows the whole text again.
TEST_F(TextSimpleDrawTest, AGlyphLimitShowsTheFirstGlyphsOfTheWholeTextInLongRuns)
{
    const Ptr<Kiln::Texture> other = MakeTexture(128, 2, 128);
    const Ptr<Kiln::FontSimple> mixed = FontWithYOn(other);
    Ptr<TypedText> t(new TypedText());
    t->SetFont(mixed);
    // 600 glyphs: 299 on the first page, one on the other, and 300 on the first again.
    const std::string text = std::string(299, 'a') + "y" + std::string(300, 'b');
    t->SetText(Kiln::String(text.c_str()), Kiln::TEXT_MODE_PLAIN);
    // 600 letters of 10 need 6000, so the box of 8000 holds them on one line.
    t->SetPosAndSize(0, 0, 8000, 100);
    // Joins the vertices of all draws in a frame, so the check does not depend on how the runs are
    // split into draws.
    const auto bytesOf = [&] {
        std::vector<uint8_t> out;
        for (const auto& d : DrawFrame(*t))
            out.insert(out.end(), d.vertices.data(), d.vertices.data() + d.vertices.size());
        return out;
    };
    // Taken before any limit is set; every limited frame must be a prefix of these bytes.
    const std::vector<uint8_t> whole = bytesOf();
    constexpr size_t kQuadBytes = 4 * sizeof(Kiln::VertexPCT);
    ASSERT_EQ(whole.size(), text.size() * kQuadBytes);
    // 299 ends just before the 'y' and 300 just after it, so both changes of page are cut at their
    // edge. 0 shows nothing, and 600 and the largest value both show everything.
    for (uint32_t limit : {0u, 1u, 255u, 256u, 257u, 299u, 300u, 512u, 599u, 600u, 0xFFFFFFFFu}) {
        t->SetGlyphLimit(limit);
        // Limits past the end count as the length, which keeps the end of the prefix inside the
        // vector.
        const size_t shown = std::min<size_t>(limit, text.size());
        const std::vector<uint8_t> limited = bytesOf();
        EXPECT_TRUE(limited == std::vector<uint8_t>(whole.begin(), whole.begin() + shown * kQuadBytes))
            << "limit " << limit;
    }
}

TEST_F(TextSimpleDrawTest, ARunOfGlyphsDrawsTheBytesOfOneQuadPerGlyph)
{
    // Turned, scaled and moved, in a colour: each glyph's quad as a rectangle of its own.
    const CIwFMat turned = [] {
        CIwFMat m = CIwFMat::g_Identity;
        // Both rows have length 1 (0.64 + 0.36), and neither they nor the offsets are whole
        // numbers, so a different order of calculation could show up in the bytes.
        m.m[0][0] = 0.8f, m.m[0][1] = 0.6f, m.m[1][0] = -0.6f, m.m[1][1] = 0.8f;
        m.t = CIwFVec3(40.5f, 20.25f, 0);
        return m;
    }();
    beforeDraw = [&](Kiln::RenderState& state) { state.SetModelTransform(turned); };
    Ptr<TextSimple> t = MakeText("Quick fox", Kiln::TEXT_MODE_PLAIN, 200, 100);
    t->SetPosition(3.5f, 7.25f);
    t->SetColor(0xC040A0E0u);
    const auto runs = BytesOf(DrawFrame(*t));

    // The same frame by hand: projection, transform, offset and colour must match what DrawFrame
    // and Draw set up, or the bytes differ for reasons that have nothing to do with the quads.
    renderer->Begin(nullptr);
    float proj[16];
    kgfx::mtxOrtho(proj, 0, float(kSurfaceWidth), float(kSurfaceHeight), 0, -1, 1, 0,
                   kgfx::getCaps()->homogeneousDepth);
    Kiln::RenderState& state = renderer->currentState;
    state.SetProjViewTransform(proj);
    state.SetModelTransform(turned);
    // The text's position enters as the offset, on top of the model transform.
    state.SetOffset(3.5f, 7.25f);
    state.SetColorBlend(t->GetColor(), true);
    for (const Symbol* s : SymbolsOf(*t)) {
        // Symbols without a glyph or without width give no quad. Of the nine symbols in "Quick
        // fox" the space drops out, which leaves the 8 quads counted below.
        if (!s->glyph || s->rect[2] == 0)
            continue;
        state.SetTexture(s->glyph->texture);
        Kiln::text::DrawSymbolQuad(renderer, *s, s->glyph->u, s->glyph->v, s->glyph->uvWidth, s->glyph->uvHeight);
    }
    renderer->End();
    kgfx::frame();
    const auto& frames = kgfx::test::frames();
    // Has to stop the test, since back() and front() on an empty vector are undefined.
    ASSERT_FALSE(frames.empty() || frames.back().views.empty());
    const auto quads = BytesOf(frames.back().views.front().draws);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].vertices, 4u * 8u);
    // The list lengths are compared too, so the single quads must also have been gathered into one
    // draw.
    EXPECT_TRUE(runs == quads);
}

TEST_F(TextSimpleDrawTest, ATextWithoutItsFontDrawsNothing)
{
    Ptr<TextSimple> never(new TextSimple());
    never->SetText(Kiln::String("ab"), Kiln::TEXT_MODE_PLAIN);
    EXPECT_TRUE(QuadsOf(DrawFrame(*never)).empty());

    // Its glyphs belonged to the font it let go of, which may be gone.
    Ptr<TextSimple> t = MakeText("ab", Kiln::TEXT_MODE_PLAIN);
    // Draws once with the font, so the text has had the chance to keep geometry that must not
    // appear after the font is gone.
    ASSERT_EQ(QuadsOf(DrawFrame(*t)).size(), 2u);
    t->SetFont(nullptr);
    EXPECT_TRUE(QuadsOf(DrawFrame(*t)).empty());
    // Reading the width needs only the numbers stored by the last layout, 2 letters of 10, and no
    // glyph.
    EXPECT_FLOAT_EQ(t->GetTextWidth(), 20) << "the layout is kept";
}

}  // namespace
