// Labels: text wrapped by the engine's layout in the bundle's outline font (multi-byte text
// included), the two sizing rules (the minimal physical line height with its program-wide
// cache, and fitting to the box) with their bounds, and that an unchanged label is never
// laid out again.
#include "../Kiln/KilnTextTestSupport.h"
#include "TEVTestGame.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVCountDownTimerLabel.h"
#include "TEV/TEVUIManager.h"

#include "Kiln/KilnResFontFT.h"
#include "Kiln/KilnTextSimple.h"
#include "Kiln/KilnVirtualScreen.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using TEV::BMLabel;
using texttest::manager;

constexpr int kRobotoSize = 32;

class BMLabelTest : public texttest::TextDrawFixture {
protected:
    void SetUp() override
    {
        texttest::TextDrawFixture::SetUp();
        if (HasFatalFailure())
            return;
        // As the program does after its configuration: the bundle's files keep their case.
        s3eFileReadConfig();
        manager().Add(Kiln::ResFontFT::Create("roboto", false)->AddFont("fonts/Roboto_Medium.ttf", kRobotoSize, 0));
        game = new TEV::test::TestGame;
        BMLabel::Init();
    }
    void TearDown() override
    {
        BMLabel::Terminate();
        game = nullptr;
        texttest::TextDrawFixture::TearDown();
    }

    Ptr<Kiln::FontSimple> roboto() { return Ptr<Kiln::FontSimple>(manager().GetFont("#roboto")); }

    // The inches one laid-out line of the label takes on the screen.
    float realLineHeight(BMLabel& label)
    {
        Kiln::TextSimple* t = label.GetTextObject();
        return game->GetVirtualScreen()->ConvertVirtualHeightToInches(label.GetWorldScreenScaleY() *
                                                                      t->GetTextHeight() / float(t->GetLinesCount()));
    }

    Ptr<TEV::test::TestGame> game;
};

bool letterStart(const char* text, int index)
{
    return index <= 0 || index >= int(std::strlen(text)) || (uint8_t(text[index]) & 0xC0) != 0x80;
}

TEST_F(BMLabelTest, MultiByteTextWrapsAtLetterBoundariesInsideTheLabelsWidth)
{
    struct Case {
        const char* what;
        const char* text;
        Kiln::TextStyle::Multiline mode;
        float width;
        int minLines;
    };
    const Case cases[] = {
        {"words of accented letters", "Größere Schiffsrümpfe überstehen Meteoriten",
         Kiln::TextStyle::MULTILINE_SPLIT_WORDS, 220, 2},
        {"one long word split inside", "ÄÖÜßÄÖÜßÄÖÜßÄÖÜßÄÖÜß", Kiln::TextStyle::MULTILINE_SPLIT_WORDS, 160, 2},
        {"Cyrillic and Greek", "Корабль летит αβγδε дальше", Kiln::TextStyle::MULTILINE_WHOLE_WORDS, 200, 2},
        {"single line stays one line", "Größere Schiffsrümpfe", Kiln::TextStyle::MULTILINE_OFF, 120, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Ptr<BMLabel> label = new BMLabel(roboto(), 0, 0, k.width, 400, k.text, false);
        label->SetMultiline(k.mode);
        Kiln::TextSimple* t = label->GetTextObject();
        const int lines = t->GetLinesCount();
        EXPECT_GE(lines, k.minLines);
        if (k.mode == Kiln::TextStyle::MULTILINE_OFF) {
            EXPECT_EQ(lines, 1);
            continue;
        }
        EXPECT_LE(t->GetTextWidth(), k.width + 0.5f);
        // Where each line starts lies on a letter, never inside one.
        const float lineHeight = t->GetTextHeight() / float(lines);
        for (int line = 0; line < lines; ++line) {
            const int index = label->GetCursorIndexByCoordinates(t->GetTextX() + 0.5f,
                                                                 t->GetTextY() + (float(line) + 0.5f) * lineHeight);
            EXPECT_TRUE(letterStart(k.text, index)) << "line " << line << " starts at byte " << index;
        }
    }
}

TEST_F(BMLabelTest, FittingShrinksOnlyUntilTheTextFits)
{
    const char* longText = "Überladene Frachträume verlangsamen jedes Schiff beträchtlich";
    Ptr<BMLabel> label = new BMLabel(roboto(), 0, 0, 300, 40, longText, false);
    label->SetMultiline(Kiln::TextStyle::MULTILINE_SPLIT_WORDS);
    label->SetTextAutoresizing(true);
    Kiln::TextSimple* t = label->GetTextObject();
    const int fitted = t->GetStyle().fontSize2Scale;
    EXPECT_GE(fitted, 1);
    EXPECT_LT(fitted, kRobotoSize);
    EXPECT_LE(t->GetTextHeight(), 40);
    EXPECT_LE(t->GetTextWidth(), 300);
    // One size larger does not fit.
    t->SetFontSize2Scale(fitted + 1);
    EXPECT_TRUE(t->GetTextHeight() > 40 || t->GetTextWidth() > 300);

    // A short text already fits: its size stays the font's own.
    label->SetText("Ja");
    EXPECT_EQ(t->GetStyle().fontSize2Scale, kRobotoSize);
    // An empty text keeps whatever size it has.
    label->SetFontSize2Scale(20);
    label->SetText("");
    EXPECT_EQ(t->GetStyle().fontSize2Scale, 20);
    // A box nothing fits in ends at 1, and the bisection ends.
    label->SetSize(1, 1);
    label->SetText(longText);
    EXPECT_EQ(t->GetStyle().fontSize2Scale, 1);
    // Each text starts from the size asked for: a short one after a long one that shrank
    // takes that size again, so a label's lines do not grow smaller text after text.
    label->SetSize(300, 40);
    label->SetFontSize2Scale(kRobotoSize);
    label->SetText(longText);
    EXPECT_LT(t->GetStyle().fontSize2Scale, kRobotoSize);
    label->SetText("Ja");
    EXPECT_EQ(t->GetStyle().fontSize2Scale, kRobotoSize);
}

TEST_F(BMLabelTest, TheMinimalLineHeightGrowsTheFontAndIsRememberedPerFont)
{
    Ptr<BMLabel> probe = new BMLabel(roboto(), "Crew", false);
    probe->SetSize(2000, 2000);
    const float minimum = 4 * realLineHeight(*probe);
    ASSERT_GT(minimum, 0);
    Ptr<BMLabel> first = new BMLabel;
    first->minimalRealHeight = minimum;
    first->SetFont(roboto());
    first->SetSize(2000, 2000);
    first->SetText("Crew");
    const int grown = first->GetTextObject()->GetStyle().fontSize2Scale;
    EXPECT_GT(grown, kRobotoSize);
    EXPECT_GE(realLineHeight(*first), minimum);
    EXPECT_EQ(BMLabel::GetCachedFontSize(roboto()->GetName(), minimum), grown);
    EXPECT_EQ(first->GetExplicitFontSize(), -1) << "the rule leaves the explicit size alone";

    // The second label of that font and minimum starts from the cached size.
    Ptr<BMLabel> second = new BMLabel;
    second->minimalRealHeight = minimum;
    second->SetSize(2000, 2000);
    second->SetText("Crew");
    second->SetFont(roboto());
    EXPECT_EQ(second->GetTextObject()->GetStyle().fontSize2Scale, grown);

    // A line that can never grow on the screen stops at the bound instead of spinning.
    Ptr<BMLabel> flat = new BMLabel;
    flat->realSizeFactor.y = 0;
    flat->minimalRealHeight = 0.5f;
    flat->SetSize(100, 100);
    flat->SetText("Crew");
    flat->SetFont(roboto());
    EXPECT_EQ(flat->GetTextObject()->GetStyle().fontSize2Scale, BMLabel::kMaxMinimalHeightSteps);
}

TEST_F(BMLabelTest, SizeRulesStayOffWithoutAMinimumAFontOrTheCache)
{
    Ptr<BMLabel> noMinimum = new BMLabel(roboto(), "Crew", false);
    EXPECT_EQ(noMinimum->GetTextObject()->GetStyle().fontSize2Scale, 0);
    Ptr<BMLabel> noFont = new BMLabel;
    noFont->minimalRealHeight = 1;
    noFont->SetText("Crew");
    EXPECT_EQ(noFont->GetTextObject()->GetStyle().fontSize2Scale, 0);
    BMLabel::Terminate();
    Ptr<BMLabel> noCache = new BMLabel;
    noCache->minimalRealHeight = 1;
    noCache->SetFont(roboto());
    noCache->SetText("Crew");
    EXPECT_EQ(noCache->GetTextObject()->GetStyle().fontSize2Scale, 0);

    // A font by name does not run the rules; a font object does.
    BMLabel::Init();
    manager().Add(new texttest::NamedFont("plain", texttest::MakeFont()));
    Ptr<BMLabel> byName = new BMLabel;
    byName->minimalRealHeight = 1;
    byName->SetText("Crew");
    byName->SetFont("plain");
    EXPECT_EQ(byName->GetTextObject()->GetStyle().fontSize2Scale, 0);
    byName->SetFont(roboto());
    EXPECT_GT(byName->GetTextObject()->GetStyle().fontSize2Scale, 0);
}

TEST_F(BMLabelTest, ExplicitSizesAreClampedAndHeightsMeasuredByTheDigitZero)
{
    Ptr<BMLabel> label = new BMLabel(roboto(), "0", false);
    label->SetFontSize2Scale(-3);
    EXPECT_EQ(label->GetTextObject()->GetStyle().fontSize2Scale, 0);
    EXPECT_EQ(label->GetExplicitFontSize(), 0);
    EXPECT_EQ(label->GetDefaultFontSize2Scale(), kRobotoSize);

    const Kiln::Glyph* zero = roboto()->GetGlyph('0');
    ASSERT_NE(zero, nullptr);
    label->SetFontScaleToHeight(float(zero->height) * 2);
    EXPECT_EQ(label->GetExplicitFontSize(), 2 * kRobotoSize);

    Ptr<Kiln::FontSimple> bare(new Kiln::FontSimple);
    bare->Init("bare", 16, 12, 14);
    label->SetFont(bare);
    label->SetFontScaleToHeight(23.7f);
    EXPECT_EQ(label->GetExplicitFontSize(), 23) << "no digit zero: the height itself";
    label->SetFontScaleToHeight(-5);
    EXPECT_EQ(label->GetExplicitFontSize(), 0);

    EXPECT_TRUE(label->Is(TEV::Label::CLASS_NAME));
    EXPECT_TRUE(label->Is(TEV::Area::CLASS_NAME));
    EXPECT_STREQ(label->GetTEVClassName(), "BMLabel");
}

TEST_F(BMLabelTest, AnUnchangedLabelIsNotLaidOutAgain)
{
    Ptr<BMLabel> label = new BMLabel(roboto(), 10, 10, 200, 80, "Größere Schiffe", false);
    label->minimalRealHeight = 0.01f;
    label->SetTextAutoresizing(true);
    Kiln::TextSimple* t = label->GetTextObject();
    const auto frame = [&] {
        TEV::test::RunFrame(label.Get(), 16);
        renderer->Begin(nullptr);
        TEV::Component::DrawParams params;
        params.renderer = renderer.Get();
        label->DrawStatic(params);
        renderer->End();
        kgfx::frame();
    };
    frame();
    EXPECT_FALSE(t->IsLayoutDirty());
    for (int i = 0; i < 3; ++i) {
        label->SetText("Größere Schiffe");
        label->SetSize(200, 80);
        label->SetPosition(10, 10);
        EXPECT_FALSE(t->IsLayoutDirty()) << "frame " << i;
        frame();
        EXPECT_FALSE(t->IsLayoutDirty()) << "frame " << i;
    }
    label->SetText("Kleinere Schiffe");
    EXPECT_FALSE(t->IsTextDirty()) << "a new text is laid out by the fit at once";
    label->SetSize(150, 80);
    EXPECT_EQ(t->GetWidth(), 150);
}

TEST_F(BMLabelTest, ATimerLabelWithoutAFontTakesTheDefaultFontOnceThereIsOne)
{
    TEV::UIManager* const ui = TEV::UIManager::Get();
    ASSERT_NE(ui, nullptr);
    const char* const before = ui->defaultFont;
    ui->defaultFont = nullptr;
    TEV::CountDownTimerLabel early(false);
    early.SetText("12s ");
    TEV::Component::DrawParams params;
    params.renderer = renderer.Get();
    early.DrawContent(params);
    EXPECT_EQ(early.GetTextObject()->GetFont(), nullptr) << "no default font yet";
    // The game names its default font after the label was made.
    ui->defaultFont = "#roboto";
    early.DrawContent(params);
    EXPECT_EQ(early.GetTextObject()->GetFont(), roboto().Get());
    TEV::CountDownTimerLabel late(true);
    EXPECT_EQ(late.GetTextObject()->GetFont(), roboto().Get()) << "made after: taken at once";
    ui->defaultFont = before;
}

}  // namespace
