/*
 * Builds a row from a backing, an icon with a hidden padlock inside it, and a text, then arranges
 * them in SetSize. The public fields iconSize, textGap and iconOnly are read only there, so
 * changing one has no effect until the size is set again. Taps take a separate path: UpdateUIState
 * registers for them and ProcessGesture passes the row's own ones to its listeners.
 */
#include "KQSettingsArea.h"

#include "TEV/TEVBMLabel.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

namespace KQ {

SettingsArea::SettingsArea() : SettingsArea(Kiln::String(kLockPicture), Kiln::String("label")) {}

SettingsArea::SettingsArea(const Kiln::String& iconPath, const Kiln::String& caption)
{
    backing = new TEV::Area(TEV::Area::BG_NONE);
    Add(Ptr<TEV::Component>(backing.Get()));
    icon = new TEV::Area(iconPath.c_str(), TEV::Area::BG_IMAGE);
    Add(Ptr<TEV::Component>(icon.Get()));
    lockMark = new TEV::Area(kLockPicture, TEV::Area::BG_IMAGE);
    // Added to the icon and not to the row, so its position counts from the icon's corner and it
    // moves along with the icon.
    icon->Add(Ptr<TEV::Component>(lockMark.Get()));
    lockMark->SetVisible(false);

    text = new TEV::UITextArea(caption, TEV::UITextArea::TEXTFIT_SHRINK_IF_OVERFLOW, nullptr);
    text->SetTextColor(255, 255, 255, 255);
    text->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    if (TEV::BMLabel* label = text->GetLabel()) {
        label->SetFontSize2Scale(kFontSize);
        label->SetHAlign(Kiln::TextStyle::HALIGN_LEFT);
        label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    }
    text->UpdateLabel(text->GetPadding());
    Add(Ptr<TEV::Component>(text.Get()));
    Enable();
}

SettingsArea::~SettingsArea() = default;

void SettingsArea::SetSize(float w, float h)
{
    const float s = iconSize;
    const float g = textGap;
    if (iconOnly) {
        // Centred both ways: a 200 by 200 row with a 129 icon puts it at 35.5, 35.5.
        icon->SetPosition((w - s) / 2.0f, (h - s) / 2.0f);
        icon->SetSize(s, s);
        text->SetVisible(false);
    } else {
        icon->SetPosition(0.0f, (h - s) / 2.0f);
        icon->SetSize(s, s);
        text->SetVisible(true);
        text->SetPosition(g + s, 0.0f);
        // The text gets what is left of the width, less a right margin of 10. With the default
        // sizes, a row 500 wide starts it at 159 and makes it 331 wide; below 169 the width would
        // turn negative.
        text->SetSize(w - (g + s) - 10.0f, h);
        if (TEV::BMLabel* label = text->GetLabel())
            label->SetFontSize2Scale(kFontSize);
        // Hangs over the icon's lower right corner: for a 129 icon it starts at 99, 89 and ends at
        // 145, 135, so 16 units beyond the right edge and 6 below the bottom.
        lockMark->SetPosition(s - 30.0f, s - 40.0f);
        lockMark->SetSize(46.0f, 46.0f);
    }
    backing->SetPosition(0.0f, 0.0f);
    backing->SetSize(w, h);
    TEV::UIComponent::SetSize(w, h);
}

void SettingsArea::UpdateUIState()
{
    SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
}

bool SettingsArea::ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event)
{
    // Only the row's own taps: a child that took the tap has handled it.
    if (source == GetAccepterFace() && event && event->Is(Kiln::TapGestureEvent::CLASS_NAME))
        InvokeListeners(TEV::UIButtonEvent::CLASS_NAME, &buttonEvent);
    // The result is false even after the listeners were told, so the return value does not say
    // whether a tap was reported.
    return false;
}

}  // namespace KQ
