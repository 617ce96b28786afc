/*
 * Builds the card from one picture and two labels, and keeps a copy of their values in its own
 * strings. Init creates the parts and names them, and the later setters find them again by those
 * names, so renaming a part cuts it off from its setter. The selected state is a flag plus a swap
 * between two frame textures, which Init fills in.
 */
#include "KQPickerItem.h"

#include "TEV/TEVBMLabel.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(PickerItem, "PickerItem");

namespace {

constexpr float kPictureX = 30.0f;
constexpr float kPictureY = 53.0f;
constexpr float kPictureWidth = 126.0f;
constexpr float kTextX = 200.0f;
constexpr float kTextWidth = 750.0f;

Ptr<TEV::BMLabel> cardLabel(const char* font, const char* name, float x, float y, float w, float h, int size,
                            Kiln::TextStyle::HorizontalAlign align)
{
    Ptr<TEV::BMLabel> label = new TEV::BMLabel(font, x, y, w, h, "", false);
    label->SetName(Kiln::String(name));
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetHAlign(align);
    label->SetFontSize2Scale(size);
    label->SetTextAutoresizing(true);
    label->SetDrawLayer(PickerItem::kLayer);
    label->SetAnimLayer(PickerItem::kLayer);
    return label;
}

}  // namespace

PickerItem::PickerItem() = default;

PickerItem::PickerItem(const Kiln::String& imageValue, const Kiln::String& titleValue,
                       const Kiln::String& descriptionValue, Kiln::TextStyle::HorizontalAlign align)
{
    Init(imageValue, titleValue, descriptionValue, align);
}

PickerItem::~PickerItem() = default;

// Meant to run once for a card, since each run creates and adds the parts anew.
void PickerItem::Init(const Kiln::String& imageValue, const Kiln::String& titleValue,
                      const Kiln::String& descriptionValue, Kiln::TextStyle::HorizontalAlign align)
{
    image = imageValue;
    title = titleValue;
    description = descriptionValue;
    // Sized before the parts go in: a multi-area scales its parts with later sizes.
    SetSize(kWidth, kHeight);
    SetBgType(BG_IMAGE);
    SetTexture(kNormalTexture);
    SetBgColor(255, 255, 255, 255);
    SetDrawLayer(kLayer);
    SetAnimLayer(kLayer);
    normalTexture = kNormalTexture;
    selectedTexture = kSelectedTexture;

    Ptr<TEV::Area> picture = new TEV::Area(image.c_str(), BG_IMAGE);
    picture->SetName(Kiln::String("image"));
    picture->SetDrawLayer(kLayer);
    picture->SetAnimLayer(kLayer);
    AddArea(picture, kPictureX, kPictureY);
    // Scaled by width alone, so the picture keeps its proportions: one 252 wide gets the scale
    // 0.5. A picture with no width would mean dividing by zero and gets a square of 126 instead.
    if (picture->GetWidth() > 0.0f)
        picture->SetScaleXY(kPictureWidth / picture->GetWidth(), kPictureWidth / picture->GetWidth());
    else
        picture->SetSize(kPictureWidth, kPictureWidth);

    // Alone, the title stands in the middle of the card.
    Ptr<TEV::BMLabel> titleLabel = cardLabel("#roboto", "title", kTextX, description.isEmpty() ? 70.0f : 10.0f,
                                             kTextWidth, 40.0f, 45, Kiln::TextStyle::HALIGN_CENTER);
    titleLabel->SetText(title, Kiln::TEXT_MODE_PLAIN);
    AddArea(Ptr<TEV::Area>(titleLabel.Get()));
    Ptr<TEV::BMLabel> descriptionLabel =
        cardLabel("#roboto_italic", "description", kTextX, 60.0f, kTextWidth, 150.0f, 34, align);
    descriptionLabel->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    descriptionLabel->SetText(description, Kiln::TEXT_MODE_PLAIN);
    AddArea(Ptr<TEV::Area>(descriptionLabel.Get()));
}

// Null until Init has added the label, as the cast of a null area is null too.
TEV::BMLabel* PickerItem::GetTitleLabel() const
{
    return dynamic_cast<TEV::BMLabel*>(GetArea(Kiln::String("title")));
}

TEV::BMLabel* PickerItem::GetDescriptionLabel() const
{
    return dynamic_cast<TEV::BMLabel*>(GetArea(Kiln::String("description")));
}

void PickerItem::SetImage(const Kiln::String& value)
{
    image = value;
    if (TEV::Area* picture = GetArea(Kiln::String("image")))
        picture->SetTexture(value.c_str());
}

// The string is stored even when there is no label yet; only the display is skipped.
void PickerItem::SetTitle(const Kiln::String& value)
{
    title = value;
    if (TEV::BMLabel* label = GetTitleLabel())
        label->SetText(value, Kiln::TEXT_MODE_PLAIN);
}

void PickerItem::SetDescription(const Kiln::String& value)
{
    description = value;
    if (TEV::BMLabel* label = GetDescriptionLabel())
        label->SetText(value, Kiln::TEXT_MODE_PLAIN);
}

// The second argument of SetAcceptingEvent takes the event away when true, hence the negation.
void PickerItem::SetAcceptingGestures(bool on)
{
    SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, !on);
}

// An empty texture name leaves the present frame in place. On a card Init has not built, both
// names are empty and only the flag changes.
void PickerItem::SetSelected(bool on)
{
    selected = on;
    const Kiln::String& texture = on ? selectedTexture : normalTexture;
    if (!texture.isEmpty())
        SetTexture(texture.c_str());
}

}  // namespace KQ
