/*
 * Builds the whole entry in its constructor: a centred icon at the left, then a background panel
 * that holds both labels, so the texts move with the panel. The places come from the class's size
 * constants, and the labels are sized from the panel.
 */
#include "KQAdvCardItem.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

namespace KQ {

AdvCardItem::AdvCardItem(const AdvCardsSetting& value, const Kiln::String& icon, const Kiln::String& name,
                         const Kiln::String& description)
    : setting(value)
{
    SetSize(kWidth, kHeight);
    iconArea = new TEV::Area(icon.c_str(), TEV::Area::BG_IMAGE);
    iconArea->SetSize(kIconSide, kIconSide);
    iconArea->SetPivot(0.5f, 0.5f);
    Add(Ptr<TEV::Component>(iconArea.Get()), 55.0f, kHeight / 2.0f);

    // The icon spans x 20 to 90, so the panel starts 20 further on at 110 and, 620 wide, ends 20
    // short of the entry's right edge at 750.
    Ptr<TEV::Area> panel = new TEV::Area("multiplayerMenu/chat_window.png", TEV::Area::BG_IMAGE);
    panel->SetSize(kWidth - kIconSide - 60.0f, kHeight - 40.0f);
    Add(Ptr<TEV::Component>(panel.Get()), kIconSide + 40.0f, 20.0f);
    float const panelWidth = panel->GetWidth();
    float const panelHeight = panel->GetHeight();

    nameLabel = new TEV::BMLabel("#roboto", 20.0f, 20.0f, panelWidth - 40.0f, 50.0f, name.c_str(), false);
    nameLabel->SetColor(0, 183, 250, 255);
    nameLabel->SetFontSize2Scale(40);
    nameLabel->SetTextAutoresizing(true);
    panel->Add(Ptr<TEV::Component>(nameLabel.Get()));

    descLabel =
        new TEV::BMLabel("#roboto", 20.0f, 65.0f, panelWidth - 40.0f, panelHeight - 85.0f, description.c_str(), false);
    descLabel->SetColor(1, 128, 183, 255);
    descLabel->SetFontSize2Scale(35);
    descLabel->SetTextAutoresizing(true);
    panel->Add(Ptr<TEV::Component>(descLabel.Get()));
}

AdvCardItem::~AdvCardItem() = default;

}  // namespace KQ
