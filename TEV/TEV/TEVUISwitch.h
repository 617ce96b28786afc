// An on/off switch: the body is the widget's own background, the knob sits on the left half
// when off and on the right half when on, drawn as two overlaid icons of which only the one
// for the current state is opaque. A quick tap flips it; dragging the knob across sets the
// state by where the finger is. Listeners hear "UIDetailedSwitchEvent" whenever a touch sets
// the state and "UISwitchEvent" when the touch ends; both read the state from the switch.
#ifndef TEV_UI_SWITCH_H
#define TEV_UI_SWITCH_H

#include "TEV/TEVUIComponent.h"

#include "Kiln/KilnString.h"

namespace TEV {

class UISwitchEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
};

class UIDetailedSwitchEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
};

class UISwitch : public UIComponent {
public:
    // Body image, off and on knob images; the flag is kept for callers and unused.
    UISwitch(const char* body, const char* offIcon, const char* onIcon, bool unused);
    // A flat body; the off knob has each channel doubled, the on knob quadrupled (capped).
    UISwitch(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    ~UISwitch() override;
    KILN_CLASS_NAME(UIComponent)

    // The first call lays out the knob; later sizes keep its places and size.
    void SetSize(float width, float height) override;
    using UIComponent::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    void UpdateUIState() override;

    void SetIcon(const Kiln::String& offImage, const Kiln::String& onImage);
    void SetIcon(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetIconPositions(float offX, float offY, float onX, float onY);
    // Animated only when asked and animTime is above 0.
    void AnimOn(bool animate);
    void AnimOff(bool animate);

    bool on = false;
    // Seconds; above 0, state changes move and fade the knob.
    float animTime = 0.0f;

    bool IsPressed() const { return pressed; }
    bool IsTapToggleArmed() const { return tapToggle; }
    Area* GetOffIcon() const { return offIcon.Get(); }
    Area* GetOnIcon() const { return onIcon.Get(); }
    CIwFVec2 GetOffPos() const { return offPos; }
    CIwFVec2 GetOnPos() const { return onPos; }
    CIwFVec2 GetIconSize() const { return iconSize; }

protected:
    void Init();

private:
    void showState(bool state, bool animate);
    // The look brought up to date and both events sent, as at the end of every touch.
    void touchEnded();
    void flip();
    void addIcons(Ptr<Area> off, Ptr<Area> onArea);

    CIwColour normalColor{255, 255, 255, 255};
    bool pressed = false;
    Ptr<Area> offIcon;
    Ptr<Area> onIcon;
    CIwFVec2 offPos{0, 0};
    CIwFVec2 onPos{0, 0};
    CIwFVec2 iconSize{0, 0};
    bool tapToggle = false;
    UISwitchEvent switchEvent;
    UIDetailedSwitchEvent detailedEvent;
};

}  // namespace TEV

#endif
