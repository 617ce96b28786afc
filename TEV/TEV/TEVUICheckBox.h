// The two-state switch with a caption: a text area with an optional pair of icons (one for
// unchecked, one for checked) drawn as a square left of the text. A press and release on
// the box toggles it and announces "UICheckBoxEvent"; listeners read the new state from the
// box. While the finger is down, and while checked, a colour background shows brightened.
// The state is also published as the component name ("checked", "unchecked", "disabled");
// the component id stays "UICHECKBOX".
#ifndef TEV_UI_CHECK_BOX_H
#define TEV_UI_CHECK_BOX_H

#include "TEV/TEVUITextArea.h"

#include "Kiln/KilnString.h"

namespace TEV {

// The box was toggled.
class UICheckBoxEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
};

class UICheckBox : public UITextArea {
public:
    UICheckBox();
    UICheckBox(const char* text, TextfitType fit, const char* fontName);
    UICheckBox(const char* text, Kiln::Texture* background, TextfitType fit, const char* fontName);
    UICheckBox(const char* text, const char* backgroundImage, TextfitType fit, const char* fontName);
    UICheckBox(const char* text, uint8_t r, uint8_t g, uint8_t b, uint8_t a, TextfitType fit, const char* fontName);
    ~UICheckBox() override;
    KILN_CLASS_NAME(UITextArea)

    using UITextArea::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    // Gestures, colour, name, then the icons and the text laid out again.
    void UpdateUIState() override;
    // The icon square on the left, the text to its right.
    void UpdateLabel(LayoutPadding p) override;
    bool IsOwnPart(const Component* child) const override;

    // Sets the images of existing icons, else makes the two icons.
    void SetIcon(const Kiln::String& unchecked, const Kiln::String& checked);
    // The colour of the unchecked look; the checked one is derived. These hide the area's
    // own: the shown colour is set by UpdateUIState.
    void SetBgColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetBgColor(const CIwColour& colour);
    // No event is sent.
    void SetChecked(bool on);
    // Applied at the next relayout.
    void SetIconLabelOffset(float offset) { iconLabelOffset = offset; }

    bool IsChecked() const { return checked; }
    bool IsPressed() const { return pressed; }
    float GetIconLabelOffset() const { return iconLabelOffset; }
    Area* GetUncheckedIcon() const { return uncheckedIcon.Get(); }
    Area* GetCheckedIcon() const { return checkedIcon.Get(); }
    const CIwColour& GetNormalBgColor() const { return normalBgColor; }
    const CIwColour& GetCheckedBgColor() const { return checkedBgColor; }

protected:
    void Init();

private:
    void setUpBox();

    CIwColour normalBgColor{255, 255, 255, 255};
    CIwColour checkedBgColor{255, 255, 255, 255};
    bool pressed = false;
    bool checked = false;
    Ptr<Area> uncheckedIcon;
    Ptr<Area> checkedIcon;
    float iconLabelOffset = 0.0f;
    UICheckBoxEvent checkBoxEvent;
};

}  // namespace TEV

#endif
