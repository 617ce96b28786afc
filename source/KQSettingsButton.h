// A framed text button with a square picture at its left, for settings screens.
#ifndef KQ_SETTINGS_BUTTON_H
#define KQ_SETTINGS_BUTTON_H

#include "TEV/TEVArea.h"
#include "TEV/TEVUITextButton.h"

#include "Kiln/KilnString.h"

namespace KQ {

class SettingsButton : public TEV::UITextButton {
public:
    SettingsButton(const Kiln::String& caption, const Kiln::String& iconPath);
    ~SettingsButton() override;

    // The text laid out as any text button's, then the picture: a square of 0.64 of the
    // height, as far from the left edge as from the top.
    void SetSize(float width, float height) override;

    Ptr<TEV::Area> icon;
};

}  // namespace KQ

#endif
