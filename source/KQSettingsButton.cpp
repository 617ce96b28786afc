/*
 * Builds a text button with a picture as its child. SetSize is what gives the picture its size and
 * place, so the button needs a SetSize call before the picture is laid out.
 */
#include "KQSettingsButton.h"

#include "TEV/TEVBMLabel.h"

namespace KQ {

namespace settings_button {

constexpr float kIconShare = 0.64f;

}  // namespace settings_button

SettingsButton::SettingsButton(const Kiln::String& caption, const Kiln::String& iconPath)
    : TEV::UITextButton(caption.c_str(), "settings/button.png", TEV::UITextArea::TEXTFIT_NONE, nullptr)
{
    SetBgType(TEV::Area::BG_3PATCH);
    Set3PatchU(0.38f, 0.62f);
    SetNormalTexture(Kiln::String("settings/button.png"));
    SetPressedTexture(Kiln::String("settings/button_pushed.png"));
    icon = new TEV::Area(iconPath.c_str(), TEV::Area::BG_IMAGE);
    Add(Ptr<TEV::Component>(icon.Get()));
    if (TEV::BMLabel* label = GetLabel())
        label->SetFontSize2Scale(50);
    SetTextColor(232, 220, 192, 255);
    SetPadding(25.0f, 40.0f, 40.0f, 100.0f);
}

SettingsButton::~SettingsButton() = default;

void SettingsButton::SetSize(float width, float height)
{
    TEV::UITextButton::SetSize(width, height);
    // At a height of 100 the side is 64 and both margins are (100 - 64) / 2 = 18; the width plays
    // no part.
    const float side = settings_button::kIconShare * height;
    icon->SetPosition((height - side) / 2.0f, (height - side) / 2.0f);
    icon->SetSize(side, side);
}

}  // namespace KQ
