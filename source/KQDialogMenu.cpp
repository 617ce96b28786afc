/*
 * Stacks answer buttons from a list of items, sizes them to a band at the bottom of the screen and
 * fades the result in. Each build starts by clearing the previous buttons and border, then adds
 * the new ones top to bottom and ends with the show animation. The busy flag spans that animation
 * and is cleared by its stop callback.
 */
#include "KQDialogMenu.h"

#include "KQCampaignScriptItem.h"
#include "KQDialog.h"
#include "KQDialogButton.h"
#include "KQDialogCharWindow.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

#include <cmath>

namespace KQ {

KILN_DEFINE_CLASS_NAME(DialogMenu, "DialogMenu");

namespace {

float menuWidth()
{
    return DialogCharWindow::BiggerWidth(1000.0f, 1.7f);
}

}  // namespace

DialogMenu::DialogMenu()
{
    float const width = menuWidth();
    SetSize(width, GetHeight());
    SetPosition(DialogCharWindow::ScreenWidth() * 0.5f - width * 0.5f, 0.0f);
    SetVisible(false);
}

DialogMenu::DialogMenu(const std::vector<SMenuItem>& items) : DialogMenu()
{
    CreateMenu(items);
}

DialogMenu::~DialogMenu() = default;

// Each button counts with its gap. With a band of 400 and a preferred height of 150, two buttons
// need 310 and stay at 150; three need 465, so each gets (400 - 15) / 3 = 128. The division rounds
// down, so the shrunken column never exceeds the band. A count of 0 skips the division.
int DialogMenu::ButtonHeight(int band, int preferred, int count)
{
    if (count > 0 && band < (preferred + kGap) * count)
        return (band - kGap * count) / count;
    return preferred;
}

void DialogMenu::ClearButtons()
{
    RemoveAllChildren();
    buttons.clear();
    // Removing the children can free the frame, so the plain pointer to it must go at the same
    // time.
    border = nullptr;
}

void DialogMenu::CreateMenu(const std::vector<SMenuItem>& items)
{
    ClearButtons();
    float const screenHeight = DialogCharWindow::ScreenHeight();
    int const band = int(DialogCharWindow::BiggerHeight(screenHeight * 0.32f, 1.0f));
    int const preferred = int(DialogCharWindow::BiggerHeight(150.0f, 0.3f));
    int const width = int(menuWidth());
    SetVisible(true);
    SetModelAlpha(255);

    int const height = ButtonHeight(band, preferred, int(items.size()));
    float y = 0.0f;
    for (size_t i = 0; i < items.size(); ++i) {
        Ptr<DialogButton> const button =
            new DialogButton(items[i].caption, items[i].item, int(i), width, height, Kiln::String());
        buttons.push_back(button);
        Add(Ptr<TEV::Component>(button.Get()), 0.0f, y);
        y += button->GetHeight() + float(kGap);
    }
    SetSize(GetWidth(), y);
    SetPosition(DialogCharWindow::ScreenWidth() * 0.5f - float(width) * 0.5f, screenHeight - float(band));

    Ptr<TEV::Area> const frame = TEV::Area::CreateImage(kBorderImage);
    // With the offsets below, the frame reaches 39 units past the buttons on the left and 38 on
    // the right, 25 above them and 35 below y, which already includes the last gap.
    frame->SetSize(float(width) + 77.0f, y + 50.0f + 10.0f);
    Add(Ptr<TEV::Component>(frame.Get()), -39.0f, -25.0f);
    border = frame.Get();
    Show();
}

void DialogMenu::Show()
{
    clearAnimations();
    SetVisible(true);
    // Set before the callback is registered, because done may run within this call and must find
    // the flag to clear.
    busy = true;
    SetModelAlpha(100);
    BeginAnimation();
    SetScaleXY(1.0f, 1.0f);
    SetModelAlpha(255);
    CommitAnimation(0.5f, Kiln::AnimEaseType(0));
    fastdelegate::FastDelegate0<> const done = fastdelegate::MakeDelegate(this, &DialogMenu::AnimationFinished);
    // Nothing animates while saved events replay silently: the menu is in place at once.
    if (!SetAnimationStoppedCallback(done, nullptr))
        done();
}

Ptr<CampaignScriptItem> DialogMenu::GetButtonScriptItem(int index) const
{
    return buttons[size_t(index)]->GetScriptItem();
}

Kiln::String DialogMenu::GetButtonText(int index) const
{
    TEV::BMLabel* label = buttons[size_t(index)]->GetCaptionLabel();
    return label ? Kiln::String(label->GetText()) : Kiln::String();
}

// The sign is tested before the cast, which would turn a negative index into a huge one.
DialogButton* DialogMenu::GetButton(int index) const
{
    return index >= 0 && size_t(index) < buttons.size() ? buttons[size_t(index)].Get() : nullptr;
}

}  // namespace KQ
