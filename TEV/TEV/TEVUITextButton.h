// The push button: a text area whose look follows three states (normal, pressed, disabled)
// through per-state background images and text colours, a background colour derived from
// the normal one, a downward text shift while pressed, and named children shown in one
// state and hidden in the other. The drags its scene delivers are its presses:
// "UIButtonDetailedEvent" when the finger goes down and when it comes up, "UIButtonEvent"
// when a press ends on the button (the push), and "UIDisabledButtonEvent" for the push of a
// disabled button whose owner asked for it. It can stay held after a push (tab-like groups),
// push wherever the finger is lifted, and cancel a press when the finger wanders off.
#ifndef TEV_UI_TEXT_BUTTON_H
#define TEV_UI_TEXT_BUTTON_H

#include "TEV/TEVUITextArea.h"

#include "Kiln/KilnString.h"

namespace TEV {

// A push.
class UIButtonEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
};

// The finger went down on the button or came up again; which of the two is not said.
class UIButtonDetailedEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
};

// The push of a disabled button that reports its pushes.
class UIDisabledButtonEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
};

class UITextButton : public UITextArea {
public:
    // The distance a press may wander before cancelOnMove cancels it.
    static constexpr float kDefaultMoveTolerance = 20.0f;

    UITextButton();
    UITextButton(const char* text, TextfitType fit, const char* fontName);
    UITextButton(const char* text, Kiln::Texture* background, TextfitType fit, const char* fontName);
    UITextButton(const char* text, const char* backgroundImage, TextfitType fit, const char* fontName);
    UITextButton(const char* text, uint8_t r, uint8_t g, uint8_t b, uint8_t a, TextfitType fit, const char* fontName);
    ~UITextButton() override;
    KILN_CLASS_NAME(UITextArea)

    using UITextArea::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    // "push" is a tap by program.
    void ProcessHotkey(const HotKey& hotkey) override;
    // The look of the state, the gesture classes taken, the subcomponents shown.
    void UpdateUIState() override;
    // Also the colour of the normal look.
    void SetTextColor(CIwColour colour) override;
    void SetTextColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) override;

    // Hooks for derived buttons: just before a push is announced, and when a press begins.
    virtual void OnPressed() {}
    virtual void OnButtonDown() {}

    // ---- Look ----
    void SetNormalTexture(Kiln::Texture* texture);
    void SetNormalTexture(const Kiln::String& name);
    void SetNormalTextureAndColor(Kiln::Texture* texture, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetNormalTextureAndColor(const Kiln::String& name, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // These two capture the current background and text colour as the normal look when the
    // button shows it: owners set the normal look with the plain area operations.
    void SetPressedTexture(Kiln::Texture* texture);
    void SetPressedTexture(const Kiln::String& name);
    void SetPressedTextureAndColor(Kiln::Texture* texture, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetPressedTextureAndColor(const Kiln::String& name, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetDisabledTexture(Kiln::Texture* texture);
    void SetDisabledTexture(const Kiln::String& name);
    void SetDisabledTextureAndColor(Kiln::Texture* texture, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetDisabledTextureAndColor(const Kiln::String& name, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetPressedTextColor(CIwColour colour);
    void SetDisabledTextColor(CIwColour colour);
    // The downward shift of the text while pressed; takes effect at the next refresh.
    void SetPressedTextPadding(const LayoutSize& value) { pressedTextPadding = value; }
    // The background colour of the normal look (colour backgrounds only).
    void SetNormalBgColor(const CIwColour& colour) { normalBgColor = colour; }
    // Applied by the next UpdateUIState.
    void SetPressedSubcomponent(const Kiln::String& childName) { pressedSubcomponent = childName; }
    void SetNormalSubcomponent(const Kiln::String& childName) { normalSubcomponent = childName; }

    // ---- Pressing by program ----
    // A press and a push, with their events; nothing while held.
    void SimulateTap();
    // Pressed (and held with holdAfterTap), without events.
    void Press();
    void ReleaseHold();
    // The running press pushes nothing on its release.
    void CancelPress() { cancelled = true; }
    // A disabled button takes presses and reports pushes as "UIDisabledButtonEvent".
    void EnableDisabledButtonEvent();
    // Hot keys have no effect in this game; kept for the callers.
    void SetPushHotkey(const Kiln::String& key);

    bool IsPressed() const { return pressed; }
    bool IsHeld() const { return held; }
    bool IsCancelled() const { return cancelled; }
    const CIwColour& GetNormalBgColor() const { return normalBgColor; }
    const CIwColour& GetNormalTextColor() const { return normalTextColor; }
    const CIwColour& GetPressedTextColor() const { return pressedTextColor; }
    bool HasPressedTextColor() const { return hasPressedTextColor; }
    Kiln::Texture* GetNormalTexture() const { return normalTexture.Get(); }
    Kiln::Texture* GetPressedTexture() const { return pressedTexture.Get(); }
    Kiln::Texture* GetDisabledTexture() const { return disabledTexture.Get(); }
    const LayoutSize& GetPressedTextPadding() const { return pressedTextPadding; }
    const Kiln::String& GetPressedSubcomponent() const { return pressedSubcomponent; }
    const Kiln::String& GetNormalSubcomponent() const { return normalSubcomponent; }

    // A push leaves the button pressed and held until ReleaseHold.
    bool holdAfterTap = false;
    // A release anywhere counts as a push.
    bool fireWhenReleasedOutside = false;
    // A press is cancelled when the finger moves farther than moveTolerance from its start.
    bool cancelOnMove = false;
    float moveTolerance = kDefaultMoveTolerance;

protected:
    void Init();

private:
    enum class Look { Normal, Pressed, Disabled };

    // The pressed and disabled setters' rule.
    void captureNormalLook();
    bool pressesWhileDisabled() const { return !IsEnabled() && disabledEvents; }
    bool dragStart(const Kiln::DragStartGestureEvent* event);
    bool dragMove(const Kiln::DragMoveGestureEvent* event);
    bool dragEnd(const Kiln::DragEndGestureEvent* event);
    // The end of a press that was not cancelled: the release and, on the button, the push.
    void release(const Kiln::DragEndGestureEvent* event, const char* pushName, const UIEvent* pushEvent);
    void showSubcomponent(const Kiln::String& childName, bool visible);

    CIwColour normalBgColor{255, 255, 255, 255};
    CIwColour normalTextColor{0, 0, 0, 0};
    CIwColour pressedTextColor{0, 0, 0, 0};
    CIwColour disabledTextColor{0, 0, 0, 0};
    bool hasNormalTextColor = false;
    bool hasPressedTextColor = false;
    bool hasDisabledTextColor = false;
    Ptr<Kiln::Texture> normalTexture;
    Ptr<Kiln::Texture> pressedTexture;
    Ptr<Kiln::Texture> disabledTexture;
    bool pressed = false;
    Kiln::String pressedSubcomponent;
    Kiln::String normalSubcomponent;
    bool held = false;
    bool disabledEvents = false;
    bool cancelled = false;
    float dragStartX = 0.0f;
    float dragStartY = 0.0f;
    UIButtonEvent buttonEvent;
    UIButtonDetailedEvent detailedEvent;
    UIDisabledButtonEvent disabledEvent;
    LayoutSize pressedTextPadding;
    // The pressed shift is in the top padding now: the looks shift from one base padding,
    // so repeated refreshes of one look never move the text further.
    bool textShifted = false;
};

}  // namespace TEV

#endif
