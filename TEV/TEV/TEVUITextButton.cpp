/*
 * Turns drags and program calls into button presses, and a few state flags into a look.
 * ProcessGesture hands the start, move and end of a drag to dragStart, dragMove and dragEnd; these
 * change pressed, held and cancelled, and release decides whether the press counts as a push.
 * UpdateUIState then derives colours, textures, text shift and accepted gestures from those flags
 * and the enabled state, so code that changes a flag has to call it before the screen agrees.
 * Events go out after the flags and the look are updated, so a listener sees the button in its new
 * state.
 */
#include "TEV/TEVUITextButton.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUIManager.h"

#include <algorithm>
#include <cmath>

namespace TEV {

KILN_DEFINE_CLASS_NAME(UIButtonEvent, "UIButtonEvent");
KILN_DEFINE_CLASS_NAME(UIButtonDetailedEvent, "UIButtonDetailedEvent");
KILN_DEFINE_CLASS_NAME(UIDisabledButtonEvent, "UIDisabledButtonEvent");
KILN_DEFINE_CLASS_NAME(UITextButton, "UITextButton");

namespace {

// The face of a disabled button with a colour background, whatever its normal colour is.
const CIwColour kDisabledGrey{100, 100, 100, 255};

}  // namespace

UITextButton::UITextButton()
{
    Init();
}

UITextButton::UITextButton(const char* value, TextfitType fit, const char* font) : UITextArea(value, fit, font)
{
    Init();
}

UITextButton::UITextButton(const char* value, Kiln::Texture* background, TextfitType fit, const char* font)
    : UITextArea(value, background, fit, font)
{
    Init();
}

UITextButton::UITextButton(const char* value, const char* backgroundImage, TextfitType fit, const char* font)
    : UITextArea(value, backgroundImage, fit, font)
{
    Init();
}

UITextButton::UITextButton(const char* value, uint8_t r, uint8_t g, uint8_t b, uint8_t a, TextfitType fit,
                           const char* font)
    : UITextArea(value, r, g, b, a, fit, font)
{
    // Taken before Init, which enables the button: a refresh paints normalBgColor, and without
    // this line it would paint the default white over the given colour.
    normalBgColor = GetBgColor();
    Init();
}

UITextButton::~UITextButton() = default;

// Runs in the constructor, so virtual calls made from here reach this class's versions, not those
// of a derived button. The colours are cleared to zero but are not used as such, because the
// has... flags are still false.
void UITextButton::Init()
{
    pressed = false;
    holdAfterTap = false;
    fireWhenReleasedOutside = false;
    held = false;
    normalTextColor = pressedTextColor = disabledTextColor = CIwColour{0, 0, 0, 0};
    normalTexture = nullptr;
    pressedTexture = nullptr;
    disabledTexture = nullptr;
    Enable();
    // The name "push" is what ProcessHotkey compares with.
    AddFocusHotkey(HotKey("push", "focus", s3eKeyEnter, this, false, false, false, false, false, false, false));
}

// ---- Look ----

void UITextButton::UpdateUIState()
{
    UpdateLabel(padding);

    // A disabled button that reports its pushes must go on accepting drags, or its presses would
    // never arrive.
    if (IsEnabled() || disabledEvents) {
        SetBlockingEvent(Kiln::TapGestureEvent::CLASS_NAME);
        SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    } else {
        // Neither drags nor swallowed taps: what lies below takes them.
        ClearAcceptingEvent();
        ClearBlockingEvent();
    }

    // Disabled wins over pressed, and a cancelled press already looks normal while the finger is
    // still down.
    const Look look = !IsEnabled() ? Look::Disabled : (pressed && !cancelled ? Look::Pressed : Look::Normal);
    // The qualified calls leave normalBgColor untouched, so the pressed face is derived from the
    // base each time: a channel of 60 becomes 120 on each refresh, not 240 on the second. A fully
    // transparent normal colour gets no grey when disabled.
    if (GetBgType() == BG_COLOR) {
        if (look == Look::Normal)
            Area::SetBgColor(normalBgColor);
        else if (look == Look::Pressed)
            Area::SetBgColor(MultipliedColour(normalBgColor, 2));
        else if (normalBgColor.a != 0)
            Area::SetBgColor(kDisabledGrey);
    }

    const float h = GetHeight();
    const float shift = pressedTextPadding.GetValue(h);
    switch (look) {
    case Look::Normal:
        if (normalTexture)
            SetTexture(normalTexture.Get());
        if (hasNormalTextColor)
            UITextArea::SetTextColor(normalTextColor);
        else
            ShowInk(GetTextColor());
        // Undoes the pressed shift once. With a height of 100, a top padding of 10 and a shift of
        // 4, the press gives 14, further pressed refreshes keep 14, and this step returns to 10.
        // The sum is stored as a plain number, so a relative top padding is fixed from the first
        // shift on.
        if (pressedTextPadding.value != 0.0f && textShifted) {
            textShifted = false;
            SetPaddingTop(LayoutSize(padding.top.GetValue(h) - shift, false));
        }
        break;
    case Look::Pressed:
        if (pressedTexture)
            SetTexture(pressedTexture.Get());
        // Has to be the base class call: the button's own SetTextColor would record this colour as
        // the normal one, and the release could not restore it.
        if (hasPressedTextColor)
            UITextArea::SetTextColor(pressedTextColor);
        else if (GetBgType() == BG_COLOR)
            // The doubled face may be as light as the caption chosen for the normal one.
            ShowInk(ReadableInkOn(GetTextColor(), GetBgColor()));
        if (pressedTextPadding.value != 0.0f && !textShifted) {
            textShifted = true;
            SetPaddingTop(LayoutSize(padding.top.GetValue(h) + shift, false));
        }
        break;
    case Look::Disabled:
        if (disabledTexture)
            SetTexture(disabledTexture.Get());
        if (hasDisabledTextColor)
            UITextArea::SetTextColor(disabledTextColor);
        else
            ShowInk(GetTextColor());
        break;
    }

    // These follow the pressed flag itself, not the look chosen above.
    showSubcomponent(pressedSubcomponent, pressed);
    showSubcomponent(normalSubcomponent, !pressed);
}

// An empty name or a child that does not exist is ignored, so a button needs neither subcomponent.
void UITextButton::showSubcomponent(const Kiln::String& childName, bool visible)
{
    if (childName.isEmpty())
        return;
    if (Component* child = GetChildrenByName(childName))
        child->SetVisible(visible);
}

// The flag, not the colour value, tells that a normal colour was given, since all zeros is a
// colour an owner could set.
void UITextButton::SetTextColor(CIwColour colour)
{
    UITextArea::SetTextColor(colour);
    normalTextColor = colour;
    hasNormalTextColor = true;
}

void UITextButton::SetTextColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    SetTextColor(CIwColour{r, g, b, a});
}

void UITextButton::SetNormalTexture(Kiln::Texture* texture)
{
    normalTexture = texture;
    UpdateUIState();
}

void UITextButton::SetNormalTexture(const Kiln::String& name)
{
    SetNormalTexture(FindTexture(name.c_str()));
}

// The colour is stored first because SetNormalTexture refreshes the look and picks up both at
// once.
void UITextButton::SetNormalTextureAndColor(Kiln::Texture* texture, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    normalTextColor = CIwColour{r, g, b, a};
    hasNormalTextColor = true;
    SetNormalTexture(texture);
}

void UITextButton::SetNormalTextureAndColor(const Kiln::String& name, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    SetNormalTextureAndColor(FindTexture(name.c_str()), r, g, b, a);
}

// While pressed or disabled the area shows another look, and capturing it would make that one the
// normal look; a refresh applies the new texture instead. Otherwise the background is captured on
// each call, but the text colour just once. It is taken from textColor, which a temporary ink from
// ShowInk does not change.
void UITextButton::captureNormalLook()
{
    if (pressed || !IsEnabled()) {
        UpdateUIState();
        return;
    }
    // What the button shows now is its normal look.
    normalTexture = GetTexture();
    if (!hasNormalTextColor) {
        normalTextColor = textColor;
        hasNormalTextColor = true;
    }
}

void UITextButton::SetPressedTexture(Kiln::Texture* texture)
{
    pressedTexture = texture;
    captureNormalLook();
}

void UITextButton::SetPressedTexture(const Kiln::String& name)
{
    SetPressedTexture(FindTexture(name.c_str()));
}

void UITextButton::SetPressedTextureAndColor(Kiln::Texture* texture, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    pressedTextColor = CIwColour{r, g, b, a};
    hasPressedTextColor = true;
    SetPressedTexture(texture);
}

void UITextButton::SetPressedTextureAndColor(const Kiln::String& name, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    SetPressedTextureAndColor(FindTexture(name.c_str()), r, g, b, a);
}

void UITextButton::SetDisabledTexture(Kiln::Texture* texture)
{
    disabledTexture = texture;
    captureNormalLook();
}

void UITextButton::SetDisabledTexture(const Kiln::String& name)
{
    SetDisabledTexture(FindTexture(name.c_str()));
}

void UITextButton::SetDisabledTextureAndColor(Kiln::Texture* texture, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    disabledTextColor = CIwColour{r, g, b, a};
    hasDisabledTextColor = true;
    SetDisabledTexture(texture);
}

void UITextButton::SetDisabledTextureAndColor(const Kiln::String& name, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    SetDisabledTextureAndColor(FindTexture(name.c_str()), r, g, b, a);
}

// Applied at once if the button is pressed, otherwise kept for the next pressed refresh. The base
// call avoids overwriting the normal colour.
void UITextButton::SetPressedTextColor(CIwColour colour)
{
    if (pressed)
        UITextArea::SetTextColor(colour);
    pressedTextColor = colour;
    hasPressedTextColor = true;
}

void UITextButton::SetDisabledTextColor(CIwColour colour)
{
    if (!IsEnabled())
        UITextArea::SetTextColor(colour);
    disabledTextColor = colour;
    hasDisabledTextColor = true;
}

// ---- Pressing by program ----

void UITextButton::SimulateTap()
{
    if (held)
        return;
    pressed = held = holdAfterTap;
    UpdateUIState();
    OnPressed();
    InvokeListeners(UIButtonDetailedEvent::CLASS_NAME, &detailedEvent);
    InvokeListeners(UIButtonEvent::CLASS_NAME, &buttonEvent);
}

void UITextButton::ProcessHotkey(const HotKey& hotkey)
{
    if (hotkey.name == "push")
        SimulateTap();
}

void UITextButton::Press()
{
    pressed = held = holdAfterTap;
    UpdateUIState();
}

void UITextButton::ReleaseHold()
{
    pressed = held = false;
    UpdateUIState();
}

// An enabled button already accepts the same gestures, so only a disabled one needs the refresh.
void UITextButton::EnableDisabledButtonEvent()
{
    disabledEvents = true;
    if (!IsEnabled())
        UpdateUIState();
}

void UITextButton::SetPushHotkey(const Kiln::String& key)
{
    if (UIManager* manager = UIManager::Get())
        manager->RegisterUIHotkey(this, key, "push");
}

// ---- Gestures ----

bool UITextButton::ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event)
{
    if (!event || (!IsEnabled() && !disabledEvents))
        return false;
    // Class names are compared by address, not by text, so just these exact classes match; the
    // casts rely on that.
    const char* cls = event->GetTEVClassName();
    if (cls == Kiln::DragStartGestureEvent::CLASS_NAME)
        return dragStart(static_cast<const Kiln::DragStartGestureEvent*>(event));
    if (cls == Kiln::DragMoveGestureEvent::CLASS_NAME)
        return dragMove(static_cast<const Kiln::DragMoveGestureEvent*>(event));
    if (cls == Kiln::DragEndGestureEvent::CLASS_NAME)
        return dragEnd(static_cast<const Kiln::DragEndGestureEvent*>(event));
    return false;
}

bool UITextButton::dragStart(const Kiln::DragStartGestureEvent* event)
{
    StartSceneDrag(event->x, event->y);
    // A disabled press skips this because dragMove and dragEnd do not consult the start point or
    // cancelled for it. For the others, cancelled has to be cleared here, as it survives the end
    // of the previous press.
    if (!pressesWhileDisabled()) {
        dragStartX = event->x;
        dragStartY = event->y;
        cancelled = false;
    }
    if (!held) {
        pressed = true;
        UpdateUIState();
        OnButtonDown();
        InvokeListeners(UIButtonDetailedEvent::CLASS_NAME, &detailedEvent);
    }
    return true;
}

bool UITextButton::dragMove(const Kiln::DragMoveGestureEvent* event)
{
    if (pressesWhileDisabled())
        return true;
    // The limit itself is still allowed: from (100, 100) with a tolerance of 20, moving to (112,
    // 116) is exactly 20 and keeps the press, while (113, 116) cancels it. Coming back does not
    // revive it.
    if (cancelOnMove && std::hypot(event->x - dragStartX, event->y - dragStartY) > moveTolerance) {
        cancelled = true;
        UpdateUIState();
    }
    return true;
}

bool UITextButton::dragEnd(const Kiln::DragEndGestureEvent* event)
{
    if (pressesWhileDisabled()) {
        EndSceneDrag();
        release(event, UIDisabledButtonEvent::CLASS_NAME, &disabledEvent);
        return true;
    }
    // The owner may have let go of the button while the finger was down; the scene lets go
    // of it first, so that only the owner's reference and ours are counted.
    const Ptr<UITextButton> self(GetRefCount() > 0 ? this : nullptr);
    EndSceneDrag();
    // A count of 1 is self alone: the owner is gone, so no event is sent, and the button is
    // destroyed when self goes out of scope.
    if (GetRefCount() <= 1)
        return false;
    if (!cancelled)
        release(event, UIButtonEvent::CLASS_NAME, &buttonEvent);
    return true;
}

// The detailed event goes out wherever the finger is lifted, the push only on the button or with
// fireWhenReleasedOutside. held is set before any listener runs, so a listener that calls
// ReleaseHold during the push is not overruled afterwards. With holdAfterTap and a lift outside,
// the button is briefly held for the detailed event, then both flags are cleared.
void UITextButton::release(const Kiln::DragEndGestureEvent* event, const char* pushName, const UIEvent* pushEvent)
{
    if (held)
        return;
    if (!holdAfterTap)
        pressed = false;
    held = holdAfterTap;
    UpdateUIState();
    InvokeListeners(UIButtonDetailedEvent::CLASS_NAME, &detailedEvent);
    if (fireWhenReleasedOutside || IsOn(event->x, event->y)) {
        OnPressed();
        InvokeListeners(pushName, pushEvent);
    } else if (holdAfterTap) {
        // A hold is taken only by a push.
        pressed = held = false;
        UpdateUIState();
    }
}

}  // namespace TEV
