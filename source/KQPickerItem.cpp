#include "KQPickerItem.h"

#include "TEV/TEVBMLabel.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(PickerItem, "PickerItem");

namespace {

constexpr CIwColour kItemNormal{34, 44, 62, 235};
constexpr CIwColour kItemSelected{0, 110, 160, 255};
constexpr float kPictureSide = 150.0f;
constexpr float kMargin = 20.0f;

Ptr<TEV::BMLabel> ItemLabel(const Kiln::String& text, float y, float height, int size,
                            Kiln::TextStyle::HorizontalAlign align)
{
    float const x = kPictureSide + 2 * kMargin;
    Ptr<TEV::BMLabel> label =
        new TEV::BMLabel("#roboto", x, y, PickerItem::kWidth - x - kMargin, height, text.c_str(), false);
    label->SetHAlign(align);
    label->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    label->SetMultiline(Kiln::TextStyle::MULTILINE_WHOLE_WORDS);
    label->SetFontSize2Scale(size);
    return label;
}

}  // namespace

PickerItem::PickerItem(const Kiln::String& image, const Kiln::String& titleText, const Kiln::String& descriptionText,
                       Kiln::TextStyle::HorizontalAlign align)
    : TEV::Area(BG_COLOR), image(image)
{
    SetSize(kWidth, kHeight);
    SetBgColor(kItemNormal);
    picture = new TEV::Area(image.c_str(), BG_IMAGE);
    picture->SetSize(kPictureSide, kPictureSide);
    Add(Ptr<TEV::Component>(picture.Get()), kMargin, (kHeight - kPictureSide) / 2);
    title = ItemLabel(titleText, 10.0f, 64.0f, 48, align);
    title->SetColor(251, 200, 5, 255);
    Add(Ptr<TEV::Component>(title.Get()));
    description = ItemLabel(descriptionText, 76.0f, 104.0f, 34, align);
    Add(Ptr<TEV::Component>(description.Get()));
    title->SetTextAutoresizing(true);
    description->SetTextAutoresizing(true);
}

PickerItem::~PickerItem() = default;

const char* PickerItem::GetTitle()
{
    return title->GetText();
}

void PickerItem::SetAcceptingGestures(bool on)
{
    SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME, !on);
}

void PickerItem::SetSelected(bool on)
{
    selected = on;
    SetBgColor(on ? kItemSelected : kItemNormal);
}

}  // namespace KQ
