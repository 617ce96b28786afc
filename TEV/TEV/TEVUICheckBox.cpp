/*
 * Turns a press and release on a captioned box into a toggle and shows the result. ProcessGesture,
 * SetChecked and SetBgColor change the stored state, then call UpdateUIState, which derives the
 * accepted gestures, the background, the caption colour and the component name from it. That ends
 * in UpdateLabel, which places the icon pair and hands the text area a wider left padding. A new
 * way to change the state must make the same call to become visible.
 */
#include "TEV/TEVUICheckBox.h"

#include <algorithm>

namespace TEV {

KILN_DEFINE_CLASS_NAME(UICheckBoxEvent, "UICheckBoxEvent");
KILN_DEFINE_CLASS_NAME(UICheckBox, "UICheckBox");

UICheckBox::UICheckBox()
{
    setUpBox();
}

UICheckBox::UICheckBox(const char* value, TextfitType fit, const char* font) : UITextArea(value, fit, font)
{
    setUpBox();
}

UICheckBox::UICheckBox(const char* value, Kiln::Texture* background, TextfitType fit, const char* font)
    : UITextArea(value, background, fit, font)
{
    setUpBox();
}

UICheckBox::UICheckBox(const char* value, const char* backgroundImage, TextfitType fit, const char* font)
    : UITextArea(value, backgroundImage, fit, font)
{
    setUpBox();
}

UICheckBox::UICheckBox(const char* value, uint8_t r, uint8_t g, uint8_t b, uint8_t a, TextfitType fit, const char* font)
    : UITextArea(value, r, g, b, a, fit, font)
{
    // Taken before setUpBox, which keeps both values for a colour background.
    normalBgColor = GetBgColor();
    checkedBgColor = MultipliedColour(normalBgColor, 3);
    setUpBox();
}

UICheckBox::~UICheckBox() = default;

void UICheckBox::setUpBox()
{
    // The colour form has taken its colours already.
    if (GetBgType() != BG_COLOR) {
        normalBgColor = CIwColour{255, 255, 255, 255};
        checkedBgColor = CIwColour{255, 255, 255, 255};
    }
    Init();
}

void UICheckBox::Init()
{
    // Set ahead of this class's state names, since SetName would fill an empty id.
    SetComponentId("UICHECKBOX");
    pressed = false;
    checked = false;
    Enable();
}

void UICheckBox::SetBgColor(const CIwColour& colour)
{
    normalBgColor = colour;
    checkedBgColor = MultipliedColour(colour, 3);
    UpdateUIState();
}

void UICheckBox::SetBgColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    SetBgColor(CIwColour{r, g, b, a});
}

void UICheckBox::SetChecked(bool on)
{
    checked = on;
    UpdateUIState();
}

void UICheckBox::SetIcon(const Kiln::String& unchecked, const Kiln::String& checkedImage)
{
    if (uncheckedIcon && checkedIcon) {
        uncheckedIcon->SetTexture(unchecked.c_str());
        checkedIcon->SetTexture(checkedImage.c_str());
    } else {
        uncheckedIcon = new Area(unchecked.c_str(), BG_IMAGE);
        checkedIcon = new Area(checkedImage.c_str(), BG_IMAGE);
        Component::Add(Ptr<Component>(uncheckedIcon.Get()));
        Component::Add(Ptr<Component>(checkedIcon.Get()));
    }
    UpdateLabel(padding);
}

bool UICheckBox::IsOwnPart(const Component* child) const
{
    // Both icons are null until SetIcon makes them, so without the check a null child would count
    // as a part.
    return UITextArea::IsOwnPart(child) || (child && (child == uncheckedIcon.Get() || child == checkedIcon.Get()));
}

void UICheckBox::UpdateUIState()
{
    if (IsEnabled()) {
        SetBlockingEvent(Kiln::TapGestureEvent::CLASS_NAME);
        SetAcceptingEvent(Kiln::DragGestureEvent::CLASS_NAME);
    } else {
        // Still blocks taps: a tap on a disabled box reaches nothing below it.
        ClearAcceptingEvent();
    }
    const bool lit = pressed || checked;
    if (GetBgType() == BG_COLOR) {
        // The area's setter is named outright: this class's SetBgColor would overwrite
        // normalBgColor and call UpdateUIState again without end.
        Area::SetBgColor(!IsEnabled() ? CIwColour{100, 100, 100, 255} : (lit ? checkedBgColor : normalBgColor));
        // The tripled face may be as light as the caption chosen for the normal one.
        ShowInk(IsEnabled() && lit ? ReadableInkOn(GetTextColor(), checkedBgColor) : GetTextColor());
    }
    // SetName fills the id only while it is empty: "UICHECKBOX" stays.
    SetName(!IsEnabled() ? "disabled" : (lit ? "checked" : "unchecked"));
    UpdateLabel(padding);
}

void UICheckBox::UpdateLabel(LayoutPadding p)
{
    if (uncheckedIcon) {
        const float w = GetWidth();
        const float h = GetHeight();
        const float top = p.top.GetValue(h);
        // The icon square fills the height between the paddings and the text starts after it: with
        // height 40, top and bottom 4, left 6 and an offset of 2, size is 32 and the text's left
        // padding 40. The parameter p is a copy, so the stored padding does not grow with each
        // update.
        const float size = h - top - p.bottom.GetValue(h);
        p.left = LayoutSize(size + p.left.GetValue(w) + iconLabelOffset, false);
        for (Area* icon : {uncheckedIcon.Get(), checkedIcon.Get()}) {
            icon->SetPosition(0, top);
            icon->SetSize(size, size);
        }
        // The icons follow the checked state alone, not the finger.
        checkedIcon->SetVisible(checked);
        uncheckedIcon->SetVisible(!checked);
    }
    UITextArea::UpdateLabel(p);
}

bool UICheckBox::ProcessGesture(Kiln::GestureAccepter*, const Kiln::GestureEvent* event)
{
    if (!event)
        return false;
    const char* cls = event->GetTEVClassName();
    // Claimed but not acted on: the toggle belongs to the end of the drag, and a second one here
    // would undo it.
    if (cls == Kiln::TapGestureEvent::CLASS_NAME || cls == Kiln::DragMoveGestureEvent::CLASS_NAME)
        return true;
    if (cls == Kiln::DragStartGestureEvent::CLASS_NAME) {
        const auto* start = static_cast<const Kiln::DragStartGestureEvent*>(event);
        StartSceneDrag(start->x, start->y);
        pressed = true;
        UpdateUIState();
        return true;
    }
    if (cls == Kiln::DragEndGestureEvent::CLASS_NAME) {
        const auto* end = static_cast<const Kiln::DragEndGestureEvent*>(event);
        EndSceneDrag();
        // Cleared ahead of the position test, so a release off the box also drops the pressed
        // look.
        pressed = false;
        if (!IsOn(end->x, end->y)) {
            UpdateUIState();
            return true;
        }
        // Flipped and shown before the listeners run, so one that calls IsChecked gets the new
        // value.
        checked = !checked;
        UpdateUIState();
        return InvokeListeners(UICheckBoxEvent::CLASS_NAME, &checkBoxEvent);
    }
    return false;
}

}  // namespace TEV
