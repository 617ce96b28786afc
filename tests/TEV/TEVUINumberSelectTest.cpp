// The number selector pressed with the mouse and typed into through the platform: steps kept
// to the range, the end texts and their special value, the buttons that cannot go further,
// typed numbers (out of range, too long, unchanged end texts), the empty field, and which
// changes are announced.
#include "TEVPointerFixture.h"
#include "TEVUITestWidgets.h"

#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUINumberSelect.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

#include "s3eTextInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TEV::UINumberSelect;
using TEV::test::LogListener;
using TEV::test::Take;
using Log = std::vector<std::string>;

const Log kChanged = {"l:UINumberChangedEvent"};

// A selector at (20, 20) of 270 x 60: "-" on x 20..110, the field on 110..200, "+" on
// 200..290.
class UINumberSelectTest : public PointerFixture {
protected:
    void SetUp() override
    {
        PointerFixture::SetUp();
        if (HasFatalFailure())
            return;
        listener = new LogListener("l", &log);
    }
    void TearDown() override
    {
        s3eTextInputEnd(nullptr);
        selector = nullptr;
        listener = nullptr;
        PointerFixture::TearDown();
    }
    void make(int low, int high, int number, const char* lowText = "", const char* highText = "")
    {
        if (selector)
            selector->RemoveFromParent();
        selector = new UINumberSelect(low, high, number, lowText, highText, -7);
        selector->SetPosition(20, 20);
        selector->SetSize(270, 60);
        selector->RegisterListener(TEV::UINumberChangedEvent::CLASS_NAME, listener.Get());
        scene->GetRoot()->Add(selector);
        frame(0);
    }
    static void minus() { press({60, 50}); }
    static void plus() { press({250, 50}); }
    void enter(const std::string& text)
    {
        ASSERT_TRUE(selector->GetField()->SetFocus(true));
        key(SDL_SCANCODE_A, KMOD_LCTRL);
        if (!text.empty())
            typed(text);
        else
            key(SDL_SCANCODE_BACKSPACE);
        key(SDL_SCANCODE_RETURN);
    }
    std::string shown() const { return selector->GetField()->GetText().c_str(); }
    // "-+" with a dot for each button that is disabled.
    std::string buttons() const
    {
        return std::string(selector->GetMinusButton()->IsEnabled() ? "-" : ".") +
               (selector->GetPlusButton()->IsEnabled() ? "+" : ".");
    }

    Ptr<LogListener> listener;
    Ptr<UINumberSelect> selector;
    Log log;
};

TEST_F(UINumberSelectTest, ThreePartsSideBySideAndAQuietStart)
{
    make(1, 5, 3);
    EXPECT_STREQ(selector->GetTEVClassName(), "UINumberSelect");
    EXPECT_TRUE(selector->Is(TEV::UIComponent::CLASS_NAME));
    const TEV::UINumberChangedEvent changed;
    EXPECT_TRUE(changed.Is(TEV::UIEvent::CLASS_NAME));
    EXPECT_TRUE(selector->IsFocusable());
    // Child order: the field, then "-", then "+".
    const auto& children = selector->GetChildren();
    ASSERT_GE(children.size(), 3u);
    EXPECT_EQ(children[0].Get(), selector->GetField());
    EXPECT_EQ(children[1].Get(), selector->GetMinusButton());
    EXPECT_EQ(children[2].Get(), selector->GetPlusButton());
    EXPECT_EQ(TEV::test::RectText(selector->GetMinusButton()), "0,0 90x60");
    EXPECT_EQ(TEV::test::RectText(selector->GetField()), "90,0 90x60");
    EXPECT_EQ(TEV::test::RectText(selector->GetPlusButton()), "180,0 90x60");
    EXPECT_EQ(std::string(selector->GetMinusButton()->GetText().c_str()), "-");
    EXPECT_EQ(std::string(selector->GetPlusButton()->GetText().c_str()), "+");
    EXPECT_EQ(TEV::test::ColourText(selector->GetMinusButton()->GetBgColor()), "150,150,150,255");
    EXPECT_EQ(selector->GetField()->GetInputType(), TEV::UIInputBox::INPUT_NUMBER);
    EXPECT_EQ(shown(), "3");
    EXPECT_EQ(selector->GetNumber(), 3);
    EXPECT_EQ(buttons(), "-+");
    // Neither the start nor a quiet set is announced.
    selector->SetNumber(9, false);
    EXPECT_EQ(shown(), "5");
    EXPECT_EQ(buttons(), "-.");
    EXPECT_EQ(Take(log), Log{});
    selector->SetNumber(0, true);
    EXPECT_EQ(shown(), "1");
    EXPECT_EQ(buttons(), ".+");
    EXPECT_EQ(Take(log), kChanged);
}

TEST_F(UINumberSelectTest, TheButtonsStepWithinTheRange)
{
    make(1, 5, 4);
    plus();
    EXPECT_EQ(shown(), "5");
    EXPECT_EQ(buttons(), "-.");
    EXPECT_EQ(Take(log), kChanged);
    // At the top "+" is disabled: the press reaches nobody.
    plus();
    EXPECT_EQ(shown(), "5");
    EXPECT_EQ(Take(log), Log{});
    // A push that finds the number at the end already leaves it there, announced once.
    selector->GetPlusButton()->Enable();
    plus();
    EXPECT_EQ(shown(), "5");
    EXPECT_EQ(buttons(), "-.");
    EXPECT_EQ(Take(log), kChanged);
    minus();
    minus();
    EXPECT_EQ(shown(), "3");
    EXPECT_EQ(buttons(), "-+");
    EXPECT_EQ(Take(log), (Log{"l:UINumberChangedEvent", "l:UINumberChangedEvent"}));
}

TEST_F(UINumberSelectTest, EndTextsStandForTheEndsAndReportTheSpecialValue)
{
    make(0, 10, 1, "none", "unlimited");
    minus();
    EXPECT_EQ(shown(), "none");
    EXPECT_EQ(buttons(), ".+");
    EXPECT_EQ(selector->GetNumber(), -7);
    plus();
    EXPECT_EQ(shown(), "1");
    EXPECT_EQ(selector->GetNumber(), 1);
    EXPECT_EQ(buttons(), "-+");

    selector->SetNumber(10, false);
    EXPECT_EQ(shown(), "unlimited");
    EXPECT_EQ(buttons(), "-.");
    EXPECT_EQ(selector->GetNumber(), -7);
    Take(log);
    minus();
    EXPECT_EQ(shown(), "9");
    EXPECT_EQ(Take(log), kChanged);

    // Confirming an end text unchanged keeps it: the word is no number to read as 0.
    selector->SetNumber(10, false);
    enter("unlimited");
    EXPECT_EQ(shown(), "unlimited");
    EXPECT_EQ(buttons(), "-.");
    EXPECT_EQ(Take(log), kChanged);
}

TEST_F(UINumberSelectTest, TypedNumbersAreKeptToTheRange)
{
    const struct {
        const char* typed;
        const char* highText;
        const char* shown;
        const char* buttons;
    } cases[] = {
        {"7", "", "7", "-+"},
        {"99", "", "10", "-."},
        {"99", "all", "all", "-."},
        {"-3", "", "0", ".+"},
        // Longer than any 32-bit number: still the top, not a wrapped value.
        {"99999999999", "", "10", "-."},
        {"abc", "", "0", ".+"},
        {"4x", "", "4", "-+"},
        {"", "", "0", ".+"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        make(0, 10, 5, "", c.highText);
        enter(c.typed);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(buttons(), c.buttons);
        EXPECT_EQ(Take(log), kChanged);
    }
}

TEST_F(UINumberSelectTest, AnEmptyFieldCountsAsNaught)
{
    const struct {
        int low, high;
        bool up;
        const char* shown;
    } cases[] = {
        {-5, 5, true, "0"},
        {-5, 5, false, "0"},
        // Naught outside the range is kept to it as any other number.
        {3, 8, false, "3"},
        {-10, -5, false, "-5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high) + (c.up ? " +" : " -"));
        make(c.low, c.high, c.low + 1);
        selector->GetField()->SetText("");
        EXPECT_EQ(selector->GetNumber(), -7);
        c.up ? plus() : minus();
        EXPECT_EQ(shown(), c.shown);
        EXPECT_EQ(Take(log), kChanged);
    }
}

TEST_F(UINumberSelectTest, OnlyItsOwnPartsMoveIt)
{
    make(0, 10, 5);
    Ptr<TEV::UITextButton> stranger = new TEV::UITextButton("x", 1, 2, 3, 255, TEV::UITextArea::TEXTFIT_NONE, nullptr);
    TEV::UIButtonEvent push;
    EXPECT_FALSE(selector->ProcessGesture(stranger->GetAccepterFace(), &push));
    TEV::UIInputSubmitEvent submit;
    EXPECT_FALSE(selector->ProcessGesture(stranger->GetAccepterFace(), &submit));
    Kiln::TapGestureEvent tap;
    EXPECT_FALSE(selector->ProcessGesture(&tap));
    EXPECT_EQ(shown(), "5");
    EXPECT_EQ(Take(log), Log{});
    // As for every widget, disabling the selector disables its parts.
    selector->Disable();
    EXPECT_EQ(buttons(), "..");
    EXPECT_FALSE(selector->GetField()->IsEnabled());
    selector->Enable();
    EXPECT_EQ(buttons(), "-+");
}

}  // namespace
