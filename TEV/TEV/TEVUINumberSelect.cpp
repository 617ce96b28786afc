/*
 * Builds the two step buttons and the field, and turns their events into a new number. A push or a
 * submit reads the field's text back through shownNumber, steps it for a button, and hands the
 * result to showKept, which sets the button states, writes the text and then tells the listeners.
 * SetNumber goes through showKept too, so the limits are applied in one place. Init has to run
 * first, since the other methods use the three widgets without a null check.
 */
#include "TEV/TEVUINumberSelect.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIInputBox.h"
#include "TEV/TEVUITextButton.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace TEV {

KILN_DEFINE_CLASS_NAME(UINumberChangedEvent, "UINumberChangedEvent");
KILN_DEFINE_CLASS_NAME(UINumberSelect, "UINumberSelect");

namespace {

Ptr<UITextButton> makeStepButton(const char* text)
{
    Ptr<UITextButton> button = new UITextButton(text, 150, 150, 150, 255, UITextArea::TEXTFIT_NONE, nullptr);
    if (BMLabel* label = button->GetLabel())
        label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    return button;
}

}  // namespace

UINumberSelect::UINumberSelect(int32_t low, int32_t high, int32_t number, const Kiln::String& lowText,
                               const Kiln::String& highText, int32_t special)
    : minimum(low), maximum(high), minimumText(lowText), maximumText(highText), specialValue(special)
{
    // The widgets must exist before SetNumber writes to them; false keeps the starting number from
    // being announced.
    Init();
    SetNumber(number, false);
}

UINumberSelect::~UINumberSelect()
{
    field = nullptr;
    minusButton = nullptr;
    plusButton = nullptr;
}

void UINumberSelect::Init()
{
    field = new UIInputBox("", 255, 255, 255, 255, UITextArea::TEXTFIT_NONE, nullptr);
    field->SetInputType(UIInputBox::INPUT_NUMBER);
    if (BMLabel* label = field->GetLabel())
        label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    field->RegisterListener(UIInputSubmitEvent::CLASS_NAME, this);
    Add(Ptr<Component>(field.Get()));
    minusButton = makeStepButton("-");
    minusButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    Add(Ptr<Component>(minusButton.Get()));
    plusButton = makeStepButton("+");
    plusButton->RegisterListener(UIButtonEvent::CLASS_NAME, this);
    Add(Ptr<Component>(plusButton.Get()));
    Enable();
}

void UINumberSelect::SetSize(float width, float height)
{
    // Each position is taken from the right edge of the widget before it, so the order matters: a
    // width of 300 puts them at 0, 100 and 200.
    const float part = width / 3.0f;
    minusButton->SetSize(part, height);
    minusButton->SetPosition(0.0f, 0.0f);
    field->SetSize(part, height);
    field->SetPosition(minusButton->GetRight(), 0.0f);
    plusButton->SetSize(part, height);
    plusButton->SetPosition(field->GetRight(), 0.0f);
    UIComponent::SetSize(width, height);
}

bool UINumberSelect::showsEndText() const
{
    const Kiln::String& text = field->GetText();
    return (!minimumText.isEmpty() && text == minimumText) || (!maximumText.isEmpty() && text == maximumText);
}

int64_t UINumberSelect::shownNumber() const
{
    const Kiln::String& text = field->GetText();
    if (text.isEmpty())
        return 0;
    // The end texts read as no number at all; they stand for their ends.
    if (!minimumText.isEmpty() && text == minimumText)
        return minimum;
    if (!maximumText.isEmpty() && text == maximumText)
        return maximum;
    // Wide enough that a long typed number is kept to the range instead of wrapping.
    return text.getAsLLInt();
}

int32_t UINumberSelect::GetNumber() const
{
    if (field->GetText().isEmpty() || showsEndText())
        return specialValue;
    // A number typed but not yet submitted can lie outside minimum to maximum; this clamp only
    // keeps the cast to 32 bits from wrapping.
    return int32_t(std::clamp(field->GetText().getAsLLInt(), int64_t(INT32_MIN), int64_t(INT32_MAX)));
}

void UINumberSelect::SetNumber(int32_t number, bool notify)
{
    showKept(number, notify);
}

void UINumberSelect::showKept(int64_t n, bool notify)
{
    // Both start enabled, so a button disabled at an end works again once the number leaves it.
    // With 1 to 5 and no end texts, 0 shows as 1 with minus disabled, and 3 leaves both working.
    minusButton->Enable();
    plusButton->Enable();
    if (n <= minimum) {
        minusButton->Disable();
        if (!minimumText.isEmpty()) {
            field->SetText(minimumText.c_str());
            if (notify)
                announce();
            return;
        }
        // Without a minimum text the code goes on to the next test, so a range of a single number
        // disables both buttons.
        n = minimum;
    }
    if (n >= maximum) {
        plusButton->Disable();
        if (!maximumText.isEmpty()) {
            field->SetText(maximumText.c_str());
            if (notify)
                announce();
            return;
        }
        n = maximum;
    }
    // n lies within the 32-bit limits by now; the longest text, -2147483648, takes 12 bytes with
    // its terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", int(n));
    field->SetText(digits);
    if (notify)
        announce();
}

void UINumberSelect::announce()
{
    InvokeListeners(UINumberChangedEvent::CLASS_NAME, &changeEvent);
}

bool UINumberSelect::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    // Event classes are told apart by the address of the name, not by its letters.
    const char* cls = event->GetTEVClassName();
    if (cls == UIButtonEvent::CLASS_NAME) {
        const bool minus = source == minusButton->GetAccepterFace();
        if (!minus && source != plusButton->GetAccepterFace())
            return false;
        // An empty field steps from 0 without adding or taking a step.
        int64_t n = 0;
        // An end text steps from its end: with a minimum of 0 shown as a word, plus gives 1. An
        // empty field in a range from 1 yields 0, which showKept raises to 1.
        if (!field->GetText().isEmpty())
            n = shownNumber() + (minus ? -1 : 1);
        showKept(n, true);
        return true;
    }
    if (cls == UIInputSubmitEvent::CLASS_NAME && source == field->GetAccepterFace()) {
        showKept(shownNumber(), true);
        return true;
    }
    return false;
}

}  // namespace TEV
