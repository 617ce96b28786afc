/*
 * Turns taps and horizontal drags into an on/off state and shows it with two icons that share one
 * position and swap opacity. ProcessGesture changes the state, UpdateUIState refreshes accepted
 * gestures and colours, and showState places and fades the knob. Both constructors create the
 * icons before calling Init, because the state and layout code relies on the two being there. The
 * knob gets its places from the first SetSize, or from SetIconPositions if that was called
 * earlier.
 */
#include "TEV/TEVUISwitch.h"

#include <algorithm>

namespace TEV {

KILN_DEFINE_CLASS_NAME(UISwitchEvent, "UISwitchEvent");
KILN_DEFINE_CLASS_NAME(UIDetailedSwitchEvent, "UIDetailedSwitchEvent");
KILN_DEFINE_CLASS_NAME(UISwitch, "UISwitch");

UISwitch::UISwitch(const char* body, const char* offImage, const char* onImage, bool) : UIComponent(body)
{
    SetBgType(BG_IMAGE);
    normalColor = CIwColour{255, 255, 255, 255};
    SetIcon(Kiln::String(offImage ? offImage : ""), Kiln::String(onImage ? onImage : ""));
    Init();
}

UISwitch::UISwitch(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : UIComponent(r, g, b, a)
{
    normalColor = CIwColour{r, g, b, a};
    // SetIcon doubles once more for the on knob: a body channel of 40 gives 80 for off and 160 for
    // on.
    const CIwColour knob = MultipliedColour(normalColor, 2);
    SetIcon(knob.r, knob.g, knob.b, knob.a);
    Init();
}

UISwitch::~UISwitch()
{
    offIcon = nullptr;
    onIcon = nullptr;
}

void UISwitch::Init()
{
    pressed = false;
    on = false;
    animTime = 0.0f;
    // Zero marks positions and icon size as not laid out yet; SetSize tests for it.
    offPos = CIwFVec2(0, 0);
    onPos = CIwFVec2(0, 0);
    iconSize = CIwFVec2(0, 0);
    tapToggle = false;
    Enable();
}

void UISwitch::addIcons(Ptr<Area> off, Ptr<Area> onArea)
{
    offIcon = off;
    onIcon = onArea;
    for (Area* icon : {offIcon.Get(), onIcon.Get()}) {
        // With the pivot in the middle, a position is the knob's centre, so a drag can pass the
        // finger's x straight to the icon.
        icon->SetPivot(0.5f, 0.5f);
        Component::Add(Ptr<Component>(icon));
    }
}

void UISwitch::SetIcon(const Kiln::String& offImage, const Kiln::String& onImage)
{
    if (!offIcon) {
        addIcons(Ptr<Area>(new Area(offImage.c_str(), BG_IMAGE)), Ptr<Area>(new Area(onImage.c_str(), BG_IMAGE)));
        return;
    }
    // Later calls restyle the existing icons, which keep their place, size and parent.
    offIcon->SetTexture(offImage.c_str());
    offIcon->SetBgType(BG_IMAGE);
    onIcon->SetTexture(onImage.c_str());
    onIcon->SetBgType(BG_IMAGE);
}

void UISwitch::SetIcon(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    const CIwColour offColour{r, g, b, a};
    const CIwColour onColour = MultipliedColour(offColour, 2);
    if (!offIcon) {
        addIcons(Ptr<Area>(new Area(r, g, b, a)), Ptr<Area>(new Area(onColour.r, onColour.g, onColour.b, onColour.a)));
        return;
    }
    offIcon->SetBgType(BG_COLOR);
    offIcon->SetBgColor(offColour);
    onIcon->SetBgType(BG_COLOR);
    onIcon->SetBgColor(onColour);
}

void UISwitch::SetIconPositions(float offX, float offY, float onX, float onY)
{
    // An off position of (0, 0) still reads as unset, so the next SetSize would replace both
    // positions.
    offPos = CIwFVec2(offX, offY);
    onPos = CIwFVec2(onX, onY);
    UpdateUIState();
}

void UISwitch::SetSize(float width, float height)
{
    Component::SetSize(width, height);
    if (iconSize.x == 0.0f && iconSize.y == 0.0f)
        iconSize = CIwFVec2(width * 0.5f, height);
    // A first size of 200 by 80 gives a 100 by 80 knob centred at (50, 40) for off and (150, 40)
    // for on. The knob is placed without animation, so it does not slide in from its initial spot.
    if (offPos.x == 0.0f && offPos.y == 0.0f) {
        offPos = CIwFVec2(width * 0.25f, height * 0.5f);
        onPos = CIwFVec2(width * 0.75f, height * 0.5f);
        showState(on, false);
    }
    offIcon->SetSize(iconSize.x, iconSize.y);
    onIcon->SetSize(iconSize.x, iconSize.y);
}

void UISwitch::showState(bool state, bool animate)
{
    animate = animate && animTime > 0.0f;
    if (animate) {
        offIcon->BeginAnimation();
        onIcon->BeginAnimation();
    }
    // Both icons go to the same place, so the change in opacity looks like one knob changing its
    // face.
    const CIwFVec2 at = state ? onPos : offPos;
    offIcon->SetModelAlpha(state ? 0 : 255);
    onIcon->SetModelAlpha(state ? 255 : 0);
    offIcon->SetPosition(at.x, at.y);
    onIcon->SetPosition(at.x, at.y);
    if (animate) {
        offIcon->CommitAnimation(animTime, Kiln::ANIM_EASE_NONE);
        onIcon->CommitAnimation(animTime, Kiln::ANIM_EASE_NONE);
    }
}

void UISwitch::AnimOn(bool animate)
{
    showState(true, animate);
}

void UISwitch::AnimOff(bool animate)
{
    showState(false, animate);
}

void UISwitch::UpdateUIState()
{
    if (IsEnabled()) {
        SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
        SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    } else {
        ClearAcceptingEvent();
    }
    // Only a flat body is tinted and has its knob scaled; an image body keeps its look. While
    // pressed, the knob shrinks to 0.8.
    if (GetBgType() == BG_COLOR) {
        if (!IsEnabled()) {
            SetBgColor(CIwColour{100, 100, 100, 255});
        } else {
            const float scale = pressed ? 0.8f : 1.0f;
            if (!pressed)
                SetBgColor(normalColor);
            offIcon->SetScaleXY(scale, scale);
            onIcon->SetScaleXY(scale, scale);
        }
    }
    showState(on, true);
}

void UISwitch::touchEnded()
{
    // The look is settled before listeners run. The detailed event goes first, so UISwitchEvent
    // closes the touch.
    UpdateUIState();
    InvokeListeners(UIDetailedSwitchEvent::CLASS_NAME, &detailedEvent);
    InvokeListeners(UISwitchEvent::CLASS_NAME, &switchEvent);
}

void UISwitch::flip()
{
    on = !on;
    touchEnded();
}

bool UISwitch::ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    const char* cls = event->GetTEVClassName();
    // During a drag a tap is consumed without effect, because the end of the drag settles the
    // state; flipping in both places would cancel out.
    if (cls == Kiln::TapGestureEvent::CLASS_NAME) {
        // A touch too quick to become a drag reaches the switch as a tap alone: it flips
        // as a drag that never left the knob's half would.
        if (!pressed)
            flip();
        return true;
    }
    if (cls == Kiln::DragStartGestureEvent::CLASS_NAME) {
        const auto* start = static_cast<const Kiln::DragStartGestureEvent*>(event);
        StartSceneDrag(start->x, start->y);
        tapToggle = true;
        pressed = true;
        UpdateUIState();
        return true;
    }
    if (cls == Kiln::DragMoveGestureEvent::CLASS_NAME) {
        const auto* move = static_cast<const Kiln::DragMoveGestureEvent*>(event);
        const float x = GetModelPos2(CIwFVec2(move->x, move->y)).x;
        const float w = GetWidth();
        // Leaving the knob's half makes it a drag rather than a tap.
        if (on ? (x > w || x < w / 2) : (x < 0 || x > w / 2))
            tapToggle = false;
        // The knob follows the finger only between its two resting centres and otherwise stays
        // where it last was.
        if (offPos.x <= x && x <= onPos.x) {
            offIcon->SetPosition(x, offIcon->GetY());
            onIcon->SetPosition(x, onIcon->GetY());
        }
        // At a width of 200, x below 80 means off, above 120 means on, and the band between keeps
        // the state, so a finger near the middle does not make it flicker. This must follow the
        // tap test, which needs the old state: a jump from off to x = 150 has to disarm the tap
        // first, or the drag's end would flip the switch back.
        if (x < 2 * w / 5) {
            on = false;
            InvokeListeners(UIDetailedSwitchEvent::CLASS_NAME, &detailedEvent);
        } else if (x > 3 * w / 5) {
            on = true;
            InvokeListeners(UIDetailedSwitchEvent::CLASS_NAME, &detailedEvent);
        }
        return true;
    }
    if (cls == Kiln::DragEndGestureEvent::CLASS_NAME) {
        EndSceneDrag();
        // Cleared before touchEnded so that the refresh there restores the knob's full scale.
        pressed = false;
        if (tapToggle)
            on = !on;
        tapToggle = false;
        touchEnded();
        return true;
    }
    return false;
}

}  // namespace TEV
