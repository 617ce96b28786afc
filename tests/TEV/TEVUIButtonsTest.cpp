// The text button and the check box, pressed with the mouse through the platform, the
// gesture engine and the scene: presses, releases on and off the widget, cancelling by
// moving away, holding, disabled buttons that still report pushes, and the looks of each
// state. The capture of the normal look runs on the recording back end, which makes the
// textures.
#include "../Kiln/KilnTextTestSupport.h"
#include "TEVPointerFixture.h"
#include "TEVUITestWidgets.h"

#include "TEV/TEVUICheckBox.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TEV::UICheckBox;
using TEV::UITextArea;
using TEV::UITextButton;
using TEV::test::ColourText;
using TEV::test::LogListener;
using TEV::test::RectText;
using TEV::test::Take;
using Log = std::vector<std::string>;

// Logs its two hooks beside the events.
class HookButton : public UITextButton {
public:
    HookButton(Log* l, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
        : UITextButton("Go", r, g, b, a, TEXTFIT_NONE, nullptr), log(l)
    {
    }
    void OnPressed() override { log->push_back("OnPressed"); }
    void OnButtonDown() override { log->push_back("OnButtonDown"); }
    Log* log;
};

// A button at (20, 20) of 100 x 40 and a check box at (20, 100) of 200 x 40.
class UIButtonsTest : public PointerFixture {
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        if (HasFatalFailure())
            return;
        listener = new LogListener("l", &log);
        buttonWidget = new HookButton(&log, 50, 100, 200, 255);
        buttonWidget->SetPosition(20, 20);
        buttonWidget->SetSize(100, 40);
        for (const char* name : {TEV::UIButtonEvent::CLASS_NAME, TEV::UIButtonDetailedEvent::CLASS_NAME,
                                 TEV::UIDisabledButtonEvent::CLASS_NAME})
            buttonWidget->RegisterListener(name, listener.Get());
        scene->GetRoot()->Add(buttonWidget);
        box = new UICheckBox("Shields", 100, 50, 0, 128, UITextArea::TEXTFIT_NONE, nullptr);
        box->SetPosition(20, 100);
        box->SetSize(200, 40);
        box->RegisterListener(TEV::UICheckBoxEvent::CLASS_NAME, listener.Get());
        scene->GetRoot()->Add(box);
        frame(0);
    }
    void TearDown() override
    {
        buttonWidget = nullptr;
        box = nullptr;
        listener = nullptr;
        PointerFixture::TearDown();
    }

    Ptr<LogListener> listener;
    Ptr<HookButton> buttonWidget;
    Ptr<UICheckBox> box;
    Log log;
};

const Log kPush = {"OnButtonDown", "l:UIButtonDetailedEvent", "l:UIButtonDetailedEvent", "OnPressed",
                   "l:UIButtonEvent"};
const Log kReleaseOnly = {"OnButtonDown", "l:UIButtonDetailedEvent", "l:UIButtonDetailedEvent"};

TEST_F(UIButtonsTest, APressEndingOnTheButtonPushesIt)
{
    const struct {
        const char* what;
        std::pair<int, int> to;
        bool fireOutside;
        Log expected;
    } cases[] = {
        {"released on the button", {100, 50}, false, kPush},
        {"released outside", {200, 200}, false, kReleaseOnly},
        {"released outside, pushing anywhere", {200, 200}, true, kPush},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        buttonWidget->fireWhenReleasedOutside = c.fireOutside;
        press({60, 40}, {c.to});
        EXPECT_EQ(Take(log), c.expected);
        EXPECT_FALSE(buttonWidget->IsPressed());
    }
}

TEST_F(UIButtonsTest, MovingBeyondTheToleranceCancelsThePress)
{
    buttonWidget->cancelOnMove = true;
    // 12 and 16 away: exactly 20, still within.
    press({60, 40}, {{72, 56}});
    EXPECT_EQ(Take(log), kPush);

    // 13 and 16: about 20.6. The normal look returns at once, and the release, even back on
    // the button, sends nothing.
    button(true, 60, 40);
    move(73, 56);
    EXPECT_TRUE(buttonWidget->IsCancelled());
    EXPECT_EQ(ColourText(buttonWidget->GetBgColor()), "50,100,200,255");
    move(60, 40);
    button(false, 60, 40);
    EXPECT_EQ(Take(log), (Log{"OnButtonDown", "l:UIButtonDetailedEvent"}));
    // The next press is a press again.
    press({60, 40});
    EXPECT_EQ(Take(log), kPush);
}

TEST_F(UIButtonsTest, AHeldButtonIgnoresPressesUntilReleased)
{
    buttonWidget->holdAfterTap = true;
    press({60, 40});
    EXPECT_EQ(Take(log), kPush);
    EXPECT_TRUE(buttonWidget->IsPressed());
    EXPECT_TRUE(buttonWidget->IsHeld());
    press({60, 40});
    buttonWidget->SimulateTap();
    EXPECT_EQ(Take(log), Log{});
    EXPECT_TRUE(buttonWidget->IsHeld());

    buttonWidget->ReleaseHold();
    EXPECT_FALSE(buttonWidget->IsPressed());
    press({60, 40});
    EXPECT_EQ(Take(log), kPush);

    // Only a push takes the hold: released outside, the button is normal again.
    buttonWidget->ReleaseHold();
    press({60, 40}, {{200, 200}});
    EXPECT_EQ(Take(log), kReleaseOnly);
    EXPECT_FALSE(buttonWidget->IsPressed());
    EXPECT_FALSE(buttonWidget->IsHeld());
}

TEST_F(UIButtonsTest, ADisabledButtonReportsPushesOnlyWhenAsked)
{
    buttonWidget->Disable();
    EXPECT_EQ(ColourText(buttonWidget->GetBgColor()), "100,100,100,255");
    press({60, 40});
    EXPECT_EQ(Take(log), Log{});

    buttonWidget->EnableDisabledButtonEvent();
    press({60, 40});
    EXPECT_EQ(Take(log), (Log{"OnButtonDown", "l:UIButtonDetailedEvent", "l:UIButtonDetailedEvent", "OnPressed",
                              "l:UIDisabledButtonEvent"}));
    EXPECT_EQ(ColourText(buttonWidget->GetBgColor()), "100,100,100,255");
}

TEST_F(UIButtonsTest, TheLookOfEachState)
{
    // Pressed: each channel doubled, capped at 255.
    button(true, 60, 40);
    EXPECT_TRUE(buttonWidget->IsPressed());
    EXPECT_EQ(ColourText(buttonWidget->GetBgColor()), "100,200,255,255");
    button(false, 60, 40);
    EXPECT_EQ(ColourText(buttonWidget->GetBgColor()), "50,100,200,255");
    Take(log);

    // A transparent background stays as it is when disabled.
    Ptr<UITextButton> clear = new UITextButton("", 10, 20, 30, 0, UITextArea::TEXTFIT_NONE, nullptr);
    clear->Disable();
    EXPECT_EQ(ColourText(clear->GetBgColor()), "10,20,30,0");

    // Children named for the states follow the press.
    Ptr<TEV::Component> idle = new TEV::Component;
    idle->SetName("idle");
    Ptr<TEV::Component> lit = new TEV::Component;
    lit->SetName("lit");
    buttonWidget->Add(idle);
    buttonWidget->Add(lit);
    buttonWidget->SetNormalSubcomponent("idle");
    buttonWidget->SetPressedSubcomponent("lit");
    // Pressing by program presses a button that holds.
    buttonWidget->holdAfterTap = true;
    buttonWidget->Press();
    EXPECT_FALSE(idle->IsVisible());
    EXPECT_TRUE(lit->IsVisible());
    buttonWidget->ReleaseHold();
    EXPECT_TRUE(idle->IsVisible());
    EXPECT_FALSE(lit->IsVisible());
    buttonWidget->holdAfterTap = false;

    // The pressed shift moves the text down while pressed and back after, every time.
    buttonWidget->SetPressedTextPadding(TEV::LayoutSize(4, false));
    for (int i = 0; i < 2; ++i) {
        button(true, 60, 40);
        EXPECT_FLOAT_EQ(buttonWidget->GetPadding().top.GetValue(40), 4.0f);
        button(false, 60, 40);
        EXPECT_FLOAT_EQ(buttonWidget->GetPadding().top.GetValue(40), 0.0f);
        buttonWidget->UpdateUIState();
        EXPECT_FLOAT_EQ(buttonWidget->GetPadding().top.GetValue(40), 0.0f);
    }
}

TEST_F(UIButtonsTest, AButtonItsOwnerDropsWhilePressedEndsQuietly)
{
    // The owner takes the button away as soon as the finger goes down.
    listener->onCall = [this] {
        if (buttonWidget) {
            buttonWidget->RemoveFromParent();
            buttonWidget = nullptr;
        }
    };
    press({60, 40});
    EXPECT_EQ(Take(log), (Log{"OnButtonDown", "l:UIButtonDetailedEvent"}));
}

TEST_F(UIButtonsTest, ACheckBoxTogglesOnAReleaseOnIt)
{
    EXPECT_EQ(std::string(box->GetComponentIdString().c_str()), "UICHECKBOX");
    EXPECT_EQ(std::string(box->GetName().c_str()), "unchecked");
    press({60, 120});
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(Take(log), Log{"l:UICheckBoxEvent"});
    // Each channel tripled, capped at 255.
    EXPECT_EQ(ColourText(box->GetBgColor()), "255,150,0,255");
    EXPECT_EQ(std::string(box->GetName().c_str()), "checked");

    // Off the box: no toggle, no event.
    press({60, 120}, {{300, 220}});
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(Take(log), Log{});
    // Away and back before the lift still toggles.
    press({60, 120}, {{300, 220}, {70, 125}});
    EXPECT_FALSE(box->IsChecked());
    EXPECT_EQ(Take(log), Log{"l:UICheckBoxEvent"});
    EXPECT_EQ(ColourText(box->GetBgColor()), "100,50,0,128");
}

TEST_F(UIButtonsTest, ACheckBoxAnswersWhatItsListenersAnswer)
{
    Kiln::DragStartGestureEvent start;
    start.Set(0, 60, 120);
    Kiln::DragEndGestureEvent onBox;
    onBox.Set(0, 60, 120);
    Kiln::DragEndGestureEvent offBox;
    offBox.Set(0, 300, 220);
    for (bool answer : {false, true}) {
        listener->answer = answer;
        EXPECT_TRUE(box->ProcessGesture(&start));
        EXPECT_EQ(box->ProcessGesture(&onBox), answer);
    }
    // Handled, without a toggle.
    EXPECT_TRUE(box->ProcessGesture(&start));
    EXPECT_TRUE(box->ProcessGesture(&offBox));
    Kiln::TapGestureEvent tap;
    EXPECT_TRUE(box->ProcessGesture(&tap));
    Kiln::TouchStartGestureEvent touch;
    EXPECT_FALSE(box->ProcessGesture(&touch));
    EXPECT_EQ(Take(log), (Log{"l:UICheckBoxEvent", "l:UICheckBoxEvent"}));
}

TEST_F(UIButtonsTest, WhileTheFingerIsDownTheBoxLooksCheckedButKeepsItsIcon)
{
    box->SetIcon("off.png", "on.png");
    button(true, 60, 120);
    EXPECT_TRUE(box->IsPressed());
    EXPECT_EQ(std::string(box->GetName().c_str()), "checked");
    EXPECT_EQ(ColourText(box->GetBgColor()), "255,150,0,255");
    EXPECT_TRUE(box->GetUncheckedIcon()->IsVisible());
    EXPECT_FALSE(box->GetCheckedIcon()->IsVisible());
    button(false, 60, 120);
    EXPECT_TRUE(box->GetCheckedIcon()->IsVisible());
    EXPECT_FALSE(box->GetUncheckedIcon()->IsVisible());
    Take(log);

    // Disabled: grey, named so, no drags; taps are still swallowed.
    box->Disable();
    EXPECT_EQ(std::string(box->GetName().c_str()), "disabled");
    EXPECT_EQ(ColourText(box->GetBgColor()), "100,100,100,255");
    EXPECT_FALSE(box->IsAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME, 0, 0));
    EXPECT_TRUE(box->IsBlockingEvent(Kiln::TapGestureEvent::CLASS_NAME));
    press({60, 120});
    EXPECT_TRUE(box->IsChecked());
    EXPECT_EQ(Take(log), Log{});
}

// A face that lights up when pressed or checked may grow as light as the caption chosen for
// the normal face: while lit, the caption takes black or white, unless a pressed colour was
// given or the caption reads on the lit face anyway.
TEST_F(UIButtonsTest, ALitFaceKeepsItsCaptionReadable)
{
    const auto ink = [](UITextArea& widget) { return ColourText(widget.GetLabel()->GetTextObject()->GetColor()); };
    const struct {
        const char* what;
        CIwColour caption;
        bool pressedColour;
        const char* lit;
    } cases[] = {
        {"white on a face that doubles to light blue", {255, 255, 255, 255}, false, "0,0,0,255"},
        {"black, which reads on the doubled face", {0, 0, 0, 255}, false, "0,0,0,255"},
        {"half-clear orange, which does not", {255, 160, 40, 200}, false, "0,0,0,200"},
        {"white with a pressed colour of its own", {255, 255, 255, 255}, true, "9,9,9,255"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        buttonWidget->SetTextColor(c.caption);
        if (c.pressedColour)
            buttonWidget->SetPressedTextColor(CIwColour{9, 9, 9, 255});
        const std::string normal = ColourText(c.caption);
        button(true, 60, 40);
        EXPECT_EQ(ink(*buttonWidget), c.lit);
        button(false, 60, 40);
        EXPECT_EQ(ink(*buttonWidget), normal);
        EXPECT_EQ(ColourText(buttonWidget->GetTextColor()), normal);
    }
    Take(log);

    // The box: white on (40, 60, 80), which triples to (120, 180, 240).
    box->SetBgColor(40, 60, 80, 255);
    box->SetTextColor(255, 255, 255, 255);
    box->SetChecked(true);
    EXPECT_EQ(ink(*box), "0,0,0,255");
    box->SetChecked(false);
    EXPECT_EQ(ink(*box), "255,255,255,255");
    // Disabled, it is grey whatever its state, and the caption is its own again.
    box->SetChecked(true);
    box->Disable();
    EXPECT_EQ(ink(*box), "255,255,255,255");
}

// ---- The normal look taken from what the button shows ----

class UIButtonTexturesTest : public texttest::TextDrawFixture {};

TEST_F(UIButtonTexturesTest, SettingAnotherLookKeepsTheShownImageAsTheNormalOne)
{
    Ptr<TEV::test::TestGame> game = new TEV::test::TestGame;
    Ptr<Kiln::Texture> a = MakeTexture(4, 4, 10);
    Ptr<Kiln::Texture> b = MakeTexture(4, 4, 20);
    Ptr<UITextButton> button = new UITextButton("Go", a.Get(), UITextArea::TEXTFIT_NONE, nullptr);
    button->SetTextColor(1, 2, 3, 255);
    button->SetPressedTexture(b.Get());
    EXPECT_EQ(button->GetNormalTexture(), a.Get());
    button->holdAfterTap = true;
    EXPECT_EQ(ColourText(button->GetNormalTextColor()), "1,2,3,255");
    button->Press();
    EXPECT_EQ(button->GetTexture(), b.Get());
    button->ReleaseHold();
    EXPECT_EQ(button->GetTexture(), a.Get());
    // Set while pressed, the look is refreshed instead.
    button->Press();
    button->SetPressedTexture(a.Get());
    EXPECT_EQ(button->GetTexture(), a.Get());
    button->ReleaseHold();
    button = nullptr;
}

}  // namespace
