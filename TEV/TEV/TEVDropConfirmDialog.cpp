/*
 * Builds the confirmation panel once, hidden, and then only switches it between two states. The
 * constructor lays out the message and two captioned buttons; Show and Hide apply the shown or
 * hidden state, either at once or as the end of an animation.
 */
#include "TEV/TEVDropConfirmDialog.h"

#include "TEV/TEVUIManager.h"

namespace TEV {

namespace {

constexpr float kDropButtonWidth = 400.0f;
constexpr float kDropButtonHeight = 150.0f;
constexpr int kDropFontSize = 50;

}  // namespace

DropConfirmDialog::DropConfirmDialog() : Area(BG_NONE)
{
    SetSize(1000, 500);
    // Taps well around the panel still land on it.
    hitMargin = Margin{1000, 1000, 1000, 1000};
    AcceptTap(false);
    const float w = GetWidth();
    const float h = GetHeight();
    messageLabel = makeLabel(this, 20, 50, w - 40, 250, "You really want to delete this session?");
    cancelButton = makeButton(250, h - 100);
    cancelLabel = makeLabel(cancelButton.Get(), 20, 20, kDropButtonWidth - 40, kDropButtonHeight - 40, "cancel");
    dropButton = makeButton(w - 250, h - 100);
    dropLabel = makeLabel(dropButton.Get(), 20, 20, kDropButtonWidth - 40, kDropButtonHeight - 40, "drop game");
    // Only the captions are held to one line; the longer question keeps the label's own setting.
    for (BMLabel* label : {cancelLabel.Get(), dropLabel.Get()})
        label->SetMultiline(Kiln::TextStyle::MULTILINE_OFF);
    setShown(false);
}

DropConfirmDialog::~DropConfirmDialog() = default;

Ptr<BMLabel> DropConfirmDialog::makeLabel(Component* parent, float x, float y, float w, float h, const char* value)
{
    // Without a UI manager there is no default font to name, so the label is made by the
    // constructor that takes none.
    const UIManager* manager = UIManager::Get();
    const char* font = manager ? manager->GetDefaultFont() : nullptr;
    Ptr<BMLabel> label(font ? new BMLabel(font, x, y, w, h, "", false) : new BMLabel(x, y, w, h, "", false));
    label->SetText(Kiln::String(value), Kiln::TEXT_MODE_PLAIN);
    label->SetFontSize2Scale(kDropFontSize);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    label->SetTextAutoresizing(true);
    parent->Add(Ptr<Component>(label.Get()));
    return label;
}

// The position is the button's centre because the pivot is its middle: centre (250, 400) and size
// 400 by 150 cover x 50 to 450 and y 325 to 475.
Ptr<Area> DropConfirmDialog::makeButton(float centreX, float centreY)
{
    Ptr<Area> button(new Area("common/button.png", BG_IMAGE));
    button->SetPivot(0.5f, 0.5f);
    button->SetPosition(centreX, centreY);
    button->SetSize(kDropButtonWidth, kDropButtonHeight);
    button->AcceptTap(false);
    Add(Ptr<Component>(button.Get()));
    return button;
}

// Scale, visibility and alpha change together, so the hidden panel is invisible in all three ways.
// Called between BeginAnimation and AddAnimationKeyframe, it supplies the values to animate to.
void DropConfirmDialog::setShown(bool shown)
{
    SetScaleXY(shown ? 1.0f : 0.0f, shown ? 1.0f : 0.0f);
    SetVisible(shown);
    SetModelAlpha(shown ? 255 : 0);
}

void DropConfirmDialog::Show(bool animate)
{
    if (!animate) {
        setShown(true);
        return;
    }
    // An animation still under way is dropped first, so a quick Hide and Show do not pull against
    // each other.
    clearAnimations();
    SetVisible(true);
    BeginAnimation();
    setShown(true);
    AddAnimationKeyframe(0.3f, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

void DropConfirmDialog::Hide(bool animate)
{
    if (!animate) {
        setShown(false);
        return;
    }
    clearAnimations();
    BeginAnimation();
    setShown(false);
    AddAnimationKeyframe(ANIM_DURATION, Kiln::ANIM_EASE_NONE, Kiln::ANIM_EASE_NONE);
}

}  // namespace TEV
