// A window scene over a game scene on the GL back end (an offscreen window, Mesa's llvmpipe
// without a GPU): a dimming backdrop, the window's frame with a question in a text area,
// two buttons (one pressed) and a check box (checked). The picture is kept as
// window-dialog.png for people to look at.
#include "TEVGlPictureFixture.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVScene.h"
#include "TEV/TEVUICheckBox.h"
#include "TEV/TEVUIManager.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"
#include "TEV/TEVUIWindow.h"
#include "TEV/TEVUIWindowScene.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using TEV::UITextArea;
using RC = Kiln::RefCountedPtr<TEV::Component>;

constexpr int kDialogPictureWidth = 320;
constexpr int kDialogPictureHeight = 240;

class WindowDialogGlTest : public GlPictureFixture {
protected:
    void SetUp() override { bringUpPicture(kDialogPictureWidth, kDialogPictureHeight, Fonts::Roboto); }
};

TEST_F(WindowDialogGlTest, AWindowWithItsWidgetsIsDrawnOverTheDimmedScene)
{
    TEV::Scene* below = newScene(false);
    TEV::UIManager::Get()->defaultFont = "#roboto";
    // The scene below: a dark ground with a light stripe across.
    Ptr<TEV::Area> ground = TEV::Area::CreateColor(40, 44, 52, 255);
    ground->SetSize(kDialogPictureWidth, kDialogPictureHeight);
    below->GetRoot()->Add(RC(ground));
    Ptr<TEV::Area> stripe = TEV::Area::CreateColor(230, 200, 90, 255);
    stripe->SetPosition(0, 10);
    stripe->SetSize(kDialogPictureWidth, 20);
    below->GetRoot()->Add(RC(stripe));

    Ptr<TEV::UIWindow> window = new TEV::UIWindow(210, 212, 220, 255);
    window->GetCloseButton()->SetVisible(false);
    window->SetBackdrop(0, 0, 0, 128, true);
    window->SetSize(240, 170);
    Ptr<UITextArea> question = new UITextArea("Leave the flight?", UITextArea::TEXTFIT_SHRINK_TEXT, nullptr);
    question->SetPosition(10, 10);
    question->SetSize(220, 40);
    window->Add(RC(question));
    Ptr<TEV::UITextButton> yes =
        new TEV::UITextButton("Yes", 60, 120, 70, 255, UITextArea::TEXTFIT_SHRINK_TEXT, nullptr);
    yes->SetTextColor(255, 255, 255, 255);
    yes->SetPadding(8, 8, 8, 8);
    yes->SetPosition(130, 110);
    yes->SetSize(100, 50);
    window->Add(RC(yes));
    Ptr<TEV::UITextButton> no = new TEV::UITextButton("No", 120, 50, 50, 255, UITextArea::TEXTFIT_SHRINK_TEXT, nullptr);
    no->SetTextColor(255, 255, 255, 255);
    no->SetPadding(8, 8, 8, 8);
    no->SetPosition(10, 110);
    no->SetSize(100, 50);
    window->Add(RC(no));
    Ptr<TEV::UICheckBox> keep =
        new TEV::UICheckBox("Keep the log", 40, 60, 80, 255, UITextArea::TEXTFIT_SHRINK_TEXT, nullptr);
    keep->SetPosition(10, 60);
    keep->SetSize(220, 40);
    keep->SetPadding(6, 6, 6, 6);
    keep->SetTextColor(255, 255, 255, 255);
    keep->SetChecked(true);
    window->Add(RC(keep));

    Ptr<TEV::UIWindowScene> top = new TEV::UIWindowScene(window.Get(), false);
    game->AddScene(top);
    // The "Yes" button under a finger: its colour doubled.
    yes->holdAfterTap = true;
    yes->Press();

    below->update(16);
    top->update(16);
    kgfx::test::Image shot;
    ASSERT_TRUE(shoot({below, top}, "window-dialog.png", shot));

    // The window is centred: its frame, turning on its centre, spans (40, 35) to (280, 205).
    const CIwFVec2 centre = window->GetContent()->GetWorldPos2(CIwFVec2(0, 0));
    EXPECT_EQ(centre.x, 160.0f);
    EXPECT_EQ(centre.y, 120.0f);
    // (a * b) >> 8 with white; the frame is opaque.
    expectColour(shot.pixel(45, 200), 0xD1D3DBFF, "the window's frame");
    // The scene shows through the backdrop at about half its brightness, outside the window.
    for (const auto& at : {std::pair<int, int>{5, 100}, std::pair<int, int>{300, 20}}) {
        const uint32_t dimmed = shot.pixel(uint32_t(at.first), uint32_t(at.second));
        const uint32_t full = at.second == 20 ? 0xE5C759FF : 0x272B33FF;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(channel(dimmed, i), channel(full, i) / 2, 4) << at.first << "," << at.second << " " << i;
        }
    }
    // "No" in its normal colour, "Yes" pressed with each channel doubled, the checked box tripled.
    expectColour(shot.pixel(53, 148), 0x773131FF, "the normal button");
    expectColour(shot.pixel(173, 148), 0x77EF8BFF, "the pressed button");
    expectColour(shot.pixel(53, 98), 0x77B3EFFF, "the checked box");
    // Each caption leaves ink in its own box.
    EXPECT_GT(inkIn(shot, 50, 45, 270, 85, shot.pixel(45, 40)), 100) << "the question";
    EXPECT_GT(inkIn(shot, 58, 153, 142, 187, shot.pixel(53, 148)), 40) << "the caption of No";
    EXPECT_GT(inkIn(shot, 178, 153, 262, 187, shot.pixel(173, 148)), 40) << "the caption of Yes";
    EXPECT_GT(inkIn(shot, 56, 101, 264, 129, shot.pixel(53, 98)), 100) << "the check box's caption";
    yes->ReleaseHold();
}

}  // namespace
