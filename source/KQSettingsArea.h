// One session setting as a row: its square picture, optionally under a padlock, and a line
// of text to the right, or the picture alone centred. Owners change the picture, the text,
// the padlock, the gap and the icon-only flag directly and then set the size again. A tap on
// the row itself is reported to the row's "UIButtonEvent" listeners, as a button's press is,
// and is left to whatever lies below.
#ifndef KQ_SETTINGS_AREA_H
#define KQ_SETTINGS_AREA_H

#include "TEV/TEVArea.h"
#include "TEV/TEVUIComponent.h"
#include "TEV/TEVUITextArea.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnString.h"

namespace KQ {

class SettingsArea : public TEV::UIComponent {
public:
    static constexpr const char* kLockPicture = "multiplayerMenu/locksmith.png";
    static constexpr int kFontSize = 35;

    SettingsArea();
    SettingsArea(const Kiln::String& iconPath, const Kiln::String& text);
    ~SettingsArea() override;

    void SetSize(float width, float height) override;
    using TEV::UIComponent::ProcessGesture;
    bool ProcessGesture(Kiln::GestureAccepter* source, const Kiln::GestureEvent* event) override;
    // The row takes taps.
    void UpdateUIState() override;

    Ptr<TEV::Area> backing;
    Ptr<TEV::Area> icon;
    // A child of the icon.
    Ptr<TEV::Area> lockMark;
    Ptr<TEV::UITextArea> text;
    float iconSize = 129.0f;
    float textGap = 30.0f;
    bool iconOnly = false;

private:
    TEV::UIButtonEvent buttonEvent;
};

}  // namespace KQ

#endif
