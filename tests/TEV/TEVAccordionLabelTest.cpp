// The accordion's own labels: centred single-line texts in the accordion's font, as high as
// their text unless a height is given, one tenth wider than their text.
#include "../Kiln/KilnTextTestSupport.h"
#include "TEVTestGame.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/UI/TEVAccordion.h"

#include "Kiln/KilnResFontFT.h"
#include "Kiln/KilnTextSimple.h"

#include "s3eFile.h"

#include <gtest/gtest.h>

namespace {

class AccordionLabelTest : public texttest::TextDrawFixture {
protected:
    void SetUp() override
    {
        texttest::TextDrawFixture::SetUp();
        if (HasFatalFailure())
            return;
        s3eFileReadConfig();
        texttest::manager().Add(Kiln::ResFontFT::Create("roboto", false)->AddFont("fonts/Roboto_Medium.ttf", 32, 0));
        game = new TEV::test::TestGame;
        TEV::BMLabel::Init();
    }
    void TearDown() override
    {
        TEV::BMLabel::Terminate();
        game = nullptr;
        texttest::TextDrawFixture::TearDown();
    }
    Ptr<TEV::test::TestGame> game;
};

TEST_F(AccordionLabelTest, LabelsAreCentredSingleLinesInTheAccordionsFont)
{
    Ptr<TEV::Accordion> acc = new TEV::Accordion;
    acc->SetSize(600, 400);
    acc->SetFont(Kiln::String("#roboto"));
    TEV::BMLabel* main = acc->AddMainBMLabel("Ship yard", 24, 0, false);
    ASSERT_NE(main, nullptr);
    Kiln::TextSimple* text = main->GetTextObject();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetLinesCount(), 1);
    EXPECT_GT(main->GetHeight(), 0.0f);
    EXPECT_NEAR(main->GetHeight(), text->GetTextHeight(), 1.0f);
    EXPECT_NEAR(main->GetWidth(), text->GetTextWidth() * 1.1f, 0.5f);
    EXPECT_FLOAT_EQ(main->GetX(), (600.0f - main->GetWidth()) / 2.0f);
    EXPECT_EQ(main->GetHAlign(), Kiln::TextStyle::HALIGN_CENTER);
    EXPECT_EQ(main->GetVAlign(), Kiln::TextStyle::VALIGN_MIDDLE);

    // A given height is kept; a sub label hides until its main item opens.
    TEV::BMLabel* sub =
        acc->AddSubBMLabel("Build a ship from tiles, then fly it along the track", main, 20, 30, false, -1.0f);
    EXPECT_FLOAT_EQ(sub->GetHeight(), 30.0f);
    EXPECT_EQ(sub->GetTextObject()->GetLinesCount(), 1);
    acc->DrawContent(TEV::Component::DrawParams{});
    EXPECT_FALSE(sub->IsVisible());
    acc->Expand(main);
    EXPECT_TRUE(sub->IsVisible());
    EXPECT_FLOAT_EQ(sub->GetY(), main->GetHeight());
}

}  // namespace
