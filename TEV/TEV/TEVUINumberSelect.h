// An integer picker: a "-" button, a number field and a "+" button side by side. The player
// steps the number with the buttons or types one into the field and confirms it; either way
// the number is kept between the minimum and the maximum, and the button that cannot go
// further is disabled. Optional texts stand in for the number at either end (a word for
// "none" or "unlimited"); while one is shown the selector reports its special value. The
// number lives only in the field's text.
#ifndef TEV_UI_NUMBER_SELECT_H
#define TEV_UI_NUMBER_SELECT_H

#include "TEV/TEVUIComponent.h"

#include "Kiln/KilnString.h"

#include <cstdint>

namespace TEV {

class UIInputBox;
class UITextButton;

// The number was changed through the selector; listeners read it with GetNumber.
class UINumberChangedEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
};

class UINumberSelect : public UIComponent {
public:
    UINumberSelect(int32_t minimum, int32_t maximum, int32_t number, const Kiln::String& minimumText,
                   const Kiln::String& maximumText, int32_t specialValue);
    ~UINumberSelect() override;
    KILN_CLASS_NAME(UIComponent)

    // A third of the width each: "-", the field, "+".
    void SetSize(float width, float height) override;
    using UIComponent::ProcessGesture;
    // Pushes of the two buttons and the field's submit.
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    bool IsFocusable() const override { return true; }
    void ProcessHotkey(const HotKey&) override {}
    // Enabling the selector leaves its buttons as they are.
    void UpdateUIState() override {}

    // Kept to the range; announced only when notify is set.
    void SetNumber(int32_t number, bool notify);
    // The special value while the field is empty or shows one of the end texts.
    int32_t GetNumber() const;

    int32_t GetMinimum() const { return minimum; }
    int32_t GetMaximum() const { return maximum; }
    int32_t GetSpecialValue() const { return specialValue; }
    const Kiln::String& GetMinimumText() const { return minimumText; }
    const Kiln::String& GetMaximumText() const { return maximumText; }
    UITextButton* GetMinusButton() const { return minusButton.Get(); }
    UITextButton* GetPlusButton() const { return plusButton.Get(); }
    UIInputBox* GetField() const { return field.Get(); }

protected:
    void Init();

private:
    // The field's text as a number: an end text counts as its end, empty as 0.
    int64_t shownNumber() const;
    bool showsEndText() const;
    // Keeps n to the range, shows it (or an end's text) and fixes which buttons work.
    void showKept(int64_t n, bool announce);
    void announce();

    int32_t minimum;
    int32_t maximum;
    Kiln::String minimumText;
    Kiln::String maximumText;
    int32_t specialValue;
    Ptr<UITextButton> minusButton;
    Ptr<UITextButton> plusButton;
    Ptr<UIInputBox> field;
    UINumberChangedEvent changeEvent;
};

}  // namespace TEV

#endif
