// The text scroll area: entries in the bundle's outline font that keep the line height or
// grow to their text, the alignment rules of later updates, the chosen entry's text, and the
// session's component registry left alone.
#include "../Kiln/KilnTextTestSupport.h"
#include "TEVTestGame.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVTextScrollArea.h"

#include "Kiln/KilnResFontFT.h"
#include "Kiln/KilnTextSimple.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

namespace {

using TEV::BMLabel;
using TEV::TextScrollArea;
using texttest::manager;

// Sets up a 300 x 400 list with a line height of 60, the numbers the expected sizes and positions
// below are worked from.
class TextScrollAreaTest : public texttest::TextDrawFixture {
protected:
    void SetUp() override
    {
        texttest::TextDrawFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before going on.
        if (HasFatalFailure())
            return;
        s3eFileReadConfig();
        // The font is registered under the name that SetFont looks up below, so it must be added
        // first.
        manager().Add(Kiln::ResFontFT::Create("listfont", false)->AddFont("fonts/Roboto_Medium.ttf", 32, 0));
        game = new TEV::test::TestGame;
        BMLabel::Init();
        area = new TextScrollArea(300, 400);
        area->SetFont("#listfont");
        area->SetEntryHeight(60);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the list and its labels go before the label
        // class is terminated, and the game after that.
        area = nullptr;
        BMLabel::Terminate();
        game = nullptr;
        texttest::TextDrawFixture::TearDown();
    }
    // The label inside row i, as opposed to the row itself, which GetScrollItem returns. The cast
    // is unchecked, so i must be the index of a text entry.
    BMLabel* label(int i) const { return static_cast<BMLabel*>(area->GetScrollItemContent(i)); }

    Ptr<TEV::test::TestGame> game;
    Ptr<TextScrollArea> area;
};

TEST_F(TextScrollAreaTest, EntriesKeepTheLineHeightOrGrowToTheirText)
{
    ASSERT_NE(area->GetFont(), nullptr);
    area->AddAreaEntry("short");
    area->AddAreaEntry("a much longer entry that cannot fit on one line of this list and wraps over several");
    ASSERT_EQ(area->GetScrollItemsCount(), 2);
    EXPECT_EQ(label(0)->GetHeight(), 60.0f);
    EXPECT_EQ(area->GetScrollItem(0)->GetHeight(), 60.0f);
    EXPECT_GT(label(1)->GetTextObject()->GetLinesCount(), 1);
    EXPECT_GT(label(1)->GetHeight(), 60.0f);
    EXPECT_EQ(area->GetScrollItem(1)->GetHeight(), label(1)->GetHeight());
    EXPECT_EQ(label(0)->GetWidth(), 300.0f);

    // With nothing chosen yet the text is empty.
    EXPECT_EQ(std::string(area->GetSelectedTextItem().c_str()), "");
    area->ArrangeComponentsToFirst();
    TEV::test::RunFrame(area.Get(), 0);
    // The first row takes y 0 to 60, so 70 falls in the second.
    ASSERT_NE(area->SelectScrollItemByWorldPosition(CIwFVec2(10, 70)), nullptr);
    EXPECT_EQ(std::string(area->GetSelectedTextItem().c_str()).substr(0, 6), "a much");

    area->DeleteAreaLastEntry();
    EXPECT_EQ(area->GetScrollItemsCount(), 1);
    EXPECT_EQ(area->GetScrollItem(0)->GetY(), 0.0f);
}

TEST_F(TextScrollAreaTest, EntrySpacingSeparatesEntriesAndTheGapPicksItsEntry)
{
    area->AddAreaEntry("before");
    // Set after the first entry, which therefore keeps its height of 60; the two added later are
    // 60 + 40 = 100 high.
    area->SetEntrySpacing(40);
    area->AddAreaEntry("first");
    area->AddAreaEntry("second");
    EXPECT_EQ(area->GetScrollItem(0)->GetHeight(), 60.0f);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(area->GetScrollItem(i)->GetHeight(), 100.0f) << i;
        EXPECT_EQ(area->GetScrollItem(i)->GetBackground()->GetHeight(), 100.0f) << i;
        // Half of the spacing lies above the text and half below: 40 / 2 = 20.
        EXPECT_EQ(label(i)->GetY(), 20.0f) << i;
        EXPECT_EQ(label(i)->GetHeight(), 60.0f) << i;
    }
    area->ArrangeComponentsToFirst();
    TEV::test::RunFrame(area.Get(), 0);
    // One row of 60 and one of 100 come before it. Its text starts at 180, so the press at 165
    // lands in the gap.
    EXPECT_EQ(area->GetScrollItem(2)->GetY(), 160.0f);
    // The gap above the second entry's text still belongs to it.
    ASSERT_NE(area->SelectScrollItemByWorldPosition(CIwFVec2(10, 165)), nullptr);
    EXPECT_EQ(std::string(area->GetSelectedTextItem().c_str()), "second");
    // A negative spacing is taken as 0.
    area->SetEntrySpacing(-5);
    EXPECT_EQ(area->GetEntrySpacing(), 0);
}

TEST_F(TextScrollAreaTest, UpdatesCentreEveryEntryAgainAndTakeTheNewColour)
{
    area->SetTextFormating(Kiln::TextStyle::HALIGN_RIGHT, Kiln::TextStyle::VALIGN_TOP);
    area->AddAreaEntry("top");
    EXPECT_EQ(label(0)->GetVAlign(), Kiln::TextStyle::VALIGN_TOP);
    EXPECT_EQ(label(0)->GetHAlign(), Kiln::TextStyle::HALIGN_RIGHT);
    area->SetTextColor(10, 20, 30, 40);
    // A new colour does not reach entries already made until the update below.
    EXPECT_EQ(label(0)->GetTextObject()->GetColor().r, 255);
    area->UpdateAllScrollItems();
    EXPECT_EQ(label(0)->GetTextObject()->GetColor().r, 10);
    // The alpha of 40 is not taken over: the text stays opaque.
    EXPECT_EQ(label(0)->GetTextObject()->GetColor().a, 255);
    // The update replaces the top alignment with the middle one but keeps the horizontal setting.
    EXPECT_EQ(label(0)->GetVAlign(), Kiln::TextStyle::VALIGN_MIDDLE);
    EXPECT_EQ(label(0)->GetHAlign(), Kiln::TextStyle::HALIGN_RIGHT);
}

TEST_F(TextScrollAreaTest, EntriesAreNeverRegisteredWithTheSession)
{
    // Without a session the entry is made the same way.
    EXPECT_NE(area->AddAreaEntry("alone"), nullptr);
    TEV::EventSession* session = game->StartEventSession();
    ASSERT_TRUE(session->IsRegisteringComponents());
    // Counted before the entry is added, so that any registration would show as a difference.
    const size_t registered = session->GetComponentManager().GetCount();
    area->AddAreaEntry("in a game");
    EXPECT_TRUE(session->IsRegisteringComponents());
    EXPECT_EQ(session->GetComponentManager().GetCount(), registered);
    // Adding an entry must leave the flag as it found it, so it is tried switched off as well: an
    // entry that simply switched it on afterwards would pass the check above.
    session->SetRegisteringComponents(false);
    area->AddAreaEntry("off");
    EXPECT_FALSE(session->IsRegisteringComponents());
}

}  // namespace
