/*
 * Shows a count in a centred text area and ties the circle's visibility to the count being above
 * zero. showNumber updates what is seen but not the stored number, so that SetNumber can still
 * compare old and new before it stores the value. Resizing derives the font and padding from the
 * height.
 */
#include "TEV/TEVNotifCircle.h"

#include "TEV/TEVBMLabel.h"
#include "TEV/TEVUITextArea.h"

#include "Kiln/KilnResourceManager.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(NotifCircle, "NotifCircle");
KILN_DEFINE_CLASS_NAME(UINotifNumberEvent, "UINotifNumberEvent");

UINotifNumberEvent::~UINotifNumberEvent() = default;

NotifCircle::NotifCircle(const Kiln::String& image) : Area(BG_NONE)
{
    {
        // The circle lives on panels that outlive every scene, and so must its picture.
        Kiln::ResourceGroupScope permanent(Kiln::RG_PERMANENT);
        label = new UITextArea("0", image.isEmpty() ? nullptr : image.c_str(), UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW,
                               nullptr);
    }
    if (image.isEmpty()) {
        // Without a picture the white number needs a ground of its own to be read on.
        label->SetBgType(BG_COLOR);
        label->SetBgColor(210, 40, 40, 255);
    }
    // With the pivot in the middle, the pop in SetNumber scales the label about its own centre.
    label->SetPivot(0.5f, 0.5f);
    label->SetTextColor(255, 255, 255, 255);
    if (BMLabel* text = label->GetLabel()) {
        text->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
        text->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    }
    Add(Ptr<Component>(label.Get()), 0, 0);
    // The number is still -1 here, so the circle starts hidden and the placeholder "0" is not
    // seen.
    SetVisible(number > 0);
}

NotifCircle::NotifCircle(int value, const Kiln::String& image) : NotifCircle(image)
{
    showNumber(value);
    // Once stored, the value counts as a first number: a circle made with 2 pops when SetNumber
    // gives it 3.
    number = value;
}

NotifCircle::~NotifCircle() = default;

void NotifCircle::showNumber(int value)
{
    label->SetText(Kiln::String::Format("%d", value).c_str());
    SetVisible(value > 0);
}

void NotifCircle::SetNumber(int value, bool animate)
{
    showNumber(value);
    // From -1 to 3 there is no pop, from 0 to 1 there is, and from 3 to 2 there is none.
    if (number != -1 && number < value && animate) {
        label->clearAnimations();
        // The enlarged scale is set before BeginAnimation as the start, the normal one after it as
        // the keyframe's goal.
        label->SetScaleXY(1.6f, 1.6f);
        label->BeginAnimation();
        label->SetScaleXY(1.0f, 1.0f);
        label->AddAnimationKeyframe(1.4f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
    }
    number = value;
}

void NotifCircle::SetSize(float width, float height)
{
    Area::SetSize(width, height);
    label->SetSize(width, height);
    if (BMLabel* text = label->GetLabel())
        text->SetFontSize2Scale(int(0.6f * height));
    // For a height of 50 the font size is 30, the third padding 8.5 and the others 5.
    const float pad = 0.1f * height;
    label->SetPadding(pad, pad, 0.17f * height, pad);
    label->SetTextfit(UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW);
    label->UpdateLabel(label->GetPadding());
}

void NotifCircle::SetVisibleIfShould()
{
    // At 0 or -1 the visibility is left as it is; this call never hides the circle.
    if (number >= 1)
        SetVisible(true);
}

}  // namespace TEV
