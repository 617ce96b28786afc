/*
 * Tests the state that Kiln::TextBase keeps for its subclasses: which setters make the text or the
 * layout dirty, how a style merges into a text, how the font reference is held and how a packed
 * colour is split. A small subclass clears the dirty flags and counts the passes instead of
 * shaping glyphs. The line count and width getters run its rebuild on demand, so a typical check
 * calls a setter, then a getter, then reads the counters.
 */
#include "Kiln/KilnTextBase.h"

#include <gtest/gtest.h>

namespace {

using Kiln::TextStyle;

// Counts what a concrete text would rebuild, following the dirty flags.
class CountingText : public Kiln::TextBase {
public:
    void Draw(Kiln::Renderer*) override {}
    int GetCursorIndexByCoordinates(float, float) override { return 0; }
    void GetCursorCoordinatesByIndex(int, float&, float&, float&) override {}
    void RebuildIfNecessary() override
    {
        // Returning before the flags are touched leaves a text without a font dirty and its last
        // results in place: -1 lines for a new text, 1 for one that was laid out before losing its
        // font.
        if (!_font)
            return;
        if (_textDirty) {
            ++rebuilds;
            _textDirty = false;
            // New characters need a new layout. Setting the flag before the check below makes one
            // call do both passes, so a text change counts 1 and 1, a layout change 0 and 1.
            _layoutDirty = true;
        }
        if (_layoutDirty) {
            ++relayouts;
            _layoutDirty = false;
            _linesCount = 1;
            _textWidth = float(_text.length());
        }
    }
    int rebuilds = 0;
    int relayouts = 0;
};

class TextBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        font = new Kiln::FontSimple();
        text.SetFont(font);
        text.SetText(Kiln::String("abc"), Kiln::TEXT_MODE_PLAIN);
        // This getter runs the pending rebuild, which needs the font and text set above. With
        // clean flags and zeroed counters, each test sees only its own changes.
        text.GetLinesCount();
        text.rebuilds = text.relayouts = 0;
    }
    Ptr<Kiln::FontSimple> font;
    CountingText text;
};

TEST(TextBaseDefaults, ANewTextIsDirtyAndWithoutAFontKeepsItsInitialResults)
{
    CountingText t;
    EXPECT_TRUE(t.IsTextDirty());
    EXPECT_TRUE(t.IsLayoutDirty());
    EXPECT_EQ(t.GetLinesCount(), -1);
    EXPECT_EQ(t.GetTextWidth(), 0.0f);
    EXPECT_EQ(t.GetTextHeight(), 0.0f);
    EXPECT_EQ(t.rebuilds, 0);
    EXPECT_EQ(t.GetColor().r, 255);
    EXPECT_EQ(t.GetColor().a, 255);
    EXPECT_EQ(t.GetGlyphLimit(), 0xFFFFFFFFu);
    const TextStyle s = t.GetStyle();
    EXPECT_FLOAT_EQ(s.sdfWeight, 0.5f);
    EXPECT_FLOAT_EQ(s.sdfContrast, 0.5f);
    EXPECT_FLOAT_EQ(s.sdfOutlineContrast, 0.5f);
}

TEST_F(TextBaseTest, SettersMarkExactlyWhatTheyChange)
{
    struct Case {
        const char* name;
        void (*apply)(CountingText&);
        int rebuilds;
        int relayouts;
    };
    // The rows share one text and run in order, so each starts from what the earlier ones left.
    // "same mode" expects no work only because "other text" has just put the mode back to plain
    // after the masked row. SetPosAndSize compares with the current values, while SetSize and
    // SetHAlign dirty the layout even when nothing changes.
    const Case cases[] = {
        {"same text and mode", [](CountingText& t) { t.SetText(Kiln::String("abc"), Kiln::TEXT_MODE_PLAIN); }, 0, 0},
        {"same text, other mode", [](CountingText& t) { t.SetText(Kiln::String("abc"), Kiln::TEXT_MODE_MASKED); }, 1,
         1},
        {"other text", [](CountingText& t) { t.SetText(Kiln::String("abcd"), Kiln::TEXT_MODE_PLAIN); }, 1, 1},
        {"same mode", [](CountingText& t) { t.SetTextMode(Kiln::TEXT_MODE_PLAIN); }, 0, 0},
        {"other mode", [](CountingText& t) { t.SetTextMode(Kiln::TEXT_MODE_UPPERCASE); }, 1, 1},
        {"unchanged pos and size", [](CountingText& t) { t.SetPosAndSize(0, 0, 0, 0); }, 0, 0},
        {"changed pos and size", [](CountingText& t) { t.SetPosAndSize(1, 0, 0, 0); }, 0, 1},
        {"unchanged size", [](CountingText& t) { t.SetSize(0, 0); }, 0, 1},
        {"position", [](CountingText& t) { t.SetPosition(5, 6); }, 0, 0},
        {"colour", [](CountingText& t) { t.SetColor(1, 2, 3, 4); }, 0, 0},
        {"same alignment", [](CountingText& t) { t.SetHAlign(TextStyle::HALIGN_DEFAULT); }, 0, 1},
        {"vertical alignment", [](CountingText& t) { t.SetVAlign(TextStyle::VALIGN_MIDDLE); }, 0, 1},
        {"multiline", [](CountingText& t) { t.SetMultiline(TextStyle::MULTILINE_SPLIT_WORDS); }, 0, 1},
        {"lines offset", [](CountingText& t) { t.SetLinesOffset(-2); }, 0, 1},
        {"kerning", [](CountingText& t) { t.SetKerning(1); }, 0, 1},
        {"font size scale", [](CountingText& t) { t.SetFontSize2Scale(40); }, 0, 1},
        {"line spacing", [](CountingText& t) { t.SetLineSpacing(1.5f); }, 0, 1},
        {"distance field",
         [](CountingText& t) {
             const float c[4] = {1, 0, 0, 1};
             t.SetSDF(c, 0.4f, 0.3f, 0.2f, 0.1f);
         },
         0, 0},
        {"font", [](CountingText& t) { t.SetFont(new Kiln::FontSimple()); }, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.apply(text);
        // Setters only mark; without this call the counters would stay at 0.
        text.GetTextWidth();
        EXPECT_EQ(text.rebuilds, c.rebuilds);
        EXPECT_EQ(text.relayouts, c.relayouts);
        text.rebuilds = text.relayouts = 0;
    }
}

TEST_F(TextBaseTest, AStyleWithoutAlignmentsKeepsTheCurrentOnesAndTakesTheRest)
{
    text.SetHAlign(TextStyle::HALIGN_RIGHT);
    text.SetVAlign(TextStyle::VALIGN_BOTTOM);
    text.SetMultiline(TextStyle::MULTILINE_WHOLE_WORDS);
    Ptr<Kiln::FontSimple> other(new Kiln::FontSimple());
    // A default style has no alignments set, which SetStyle takes as keeping the current ones. Its
    // multiline has no such unset value, so MULTILINE_OFF replaces the whole-words setting.
    TextStyle style;
    style.font = other;
    style.linesOffset = 3;
    style.kerning = -1;
    style.color = CIwColour{10, 20, 30, 40};
    style.fontSize2Scale = 36;
    style.sdfWeight = 0.25f;
    text.SetStyle(style);
    EXPECT_EQ(text.GetHAlign(), TextStyle::HALIGN_RIGHT);
    EXPECT_EQ(text.GetVAlign(), TextStyle::VALIGN_BOTTOM);
    EXPECT_EQ(text.GetMultiline(), TextStyle::MULTILINE_OFF) << "a zero multiline is taken";
    EXPECT_EQ(text.GetFont().Get(), other.Get());
    const TextStyle got = text.GetStyle();
    EXPECT_EQ(got.linesOffset, 3);
    EXPECT_EQ(got.kerning, -1);
    EXPECT_EQ(got.color.g, 20);
    EXPECT_EQ(got.fontSize2Scale, 36);
    EXPECT_FLOAT_EQ(got.sdfWeight, 0.25f);
    EXPECT_TRUE(text.IsLayoutDirty());
    // A style carries no characters, so the text flag stays clean as SetUp left it.
    EXPECT_FALSE(text.IsTextDirty());

    style.hAlign = TextStyle::HALIGN_CENTER;
    text.SetStyle(style);
    EXPECT_EQ(text.GetHAlign(), TextStyle::HALIGN_CENTER);
}

TEST_F(TextBaseTest, FontReferencesAreHeldAndReleased)
{
    EXPECT_EQ(font->GetRefCount(), 2);  // the fixture and the text
    text.SetFont(nullptr);
    EXPECT_EQ(font->GetRefCount(), 1);
    EXPECT_EQ(text.GetLinesCount(), 1) << "without a font the last results stay";
}

TEST(TextBaseColour, APackedColourHoldsRedInTheLowestByte)
{
    CountingText t;
    // From the lowest byte up the order is red, green, blue, alpha: 00, 00, FF, 80 read as 0, 0,
    // 255, 128.
    t.SetColor(0x80FF0000u);
    EXPECT_EQ(t.GetColor().r, 0);
    EXPECT_EQ(t.GetColor().g, 0);
    EXPECT_EQ(t.GetColor().b, 255);
    EXPECT_EQ(t.GetColor().a, 128);
}

}  // namespace
