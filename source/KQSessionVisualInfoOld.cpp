#include "KQSessionVisualInfoOld.h"

#include "KQMissionDescription.h"

#include "TEV/TEVArea.h"
#include "TEV/TEVBMLabel.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(SessionVisualInfoOld, "SessionVisualInfoOld");

namespace session_visual {
Ptr<TEV::Area> addIcon(TEV::Component& row, int slot)
{
    Ptr<TEV::Area> icon = new TEV::Area(TEV::Area::BG_IMAGE);
    icon->SetSize(SessionVisualInfoOld::kIconSide, SessionVisualInfoOld::kIconSide);
    icon->SetPosition(float(slot) * SessionVisualInfoOld::kIconPitch, 0.0f);
    row.Add(Ptr<TEV::Component>(icon.Get()));
    return icon;
}
}  // namespace session_visual

SessionVisualInfoOld::SessionVisualInfoOld()
{
    deckIcon = session_visual::addIcon(*this, 0);
    flightOptionIcon = session_visual::addIcon(*this, 1);
    gameTypeIcon = session_visual::addIcon(*this, 2);
    speedLabel = new TEV::BMLabel("#roboto", 3.0f * kIconPitch, 0.0f, kIconSide, kIconSide, "", false);
    speedLabel->SetFontSize2Scale(30);
    speedLabel->SetHAlign(Kiln::TextStyle::HALIGN_CENTER);
    speedLabel->SetVAlign(Kiln::TextStyle::VALIGN_MIDDLE);
    speedLabel->SetColor(78, 206, 253, 255);
    Add(Ptr<TEV::Component>(speedLabel.Get()));
    SetSize(3.0f * kIconPitch + kIconSide, kIconSide);
}

SessionVisualInfoOld::~SessionVisualInfoOld() = default;

void SessionVisualInfoOld::SetDeck(int32_t deckType)
{
    const char* picture = "multiplayerMenu/deck_original.png";
    switch (deckType) {
    case MissionDescription::DigitalDeck:
        picture = "multiplayerMenu/deck_digital.png";
        break;
    case MissionDescription::RoughDeck:
        picture = "multiplayerMenu/deck_rough.png";
        break;
    case MissionDescription::VrDeck:
        picture = "multiplayerMenu/deck_vr.png";
        break;
    case MissionDescription::VrRoughDeck:
        picture = "multiplayerMenu/deck_vrRough.png";
        break;
    default:
        break;
    }
    deckIcon->SetTexture(picture);
}

void SessionVisualInfoOld::SetFlightOption(int32_t option)
{
    const char* picture = "multiplayerMenu/option_full_control.png";
    if (option == MissionDescriptionTypes::autopilot)
        picture = "multiplayerMenu/option_autopilot.png";
    else if (option == MissionDescriptionTypes::noGivingUp)
        picture = "multiplayerMenu/option_no_giving_up.png";
    flightOptionIcon->SetTexture(picture);
}

void SessionVisualInfoOld::SetGameType(bool realTime, bool quickDuel)
{
    const char* picture = "multiplayerMenu/gametype_turnbased.png";
    if (realTime)
        picture = quickDuel ? "multiplayerMenu/gametype_quickduel.png" : "multiplayerMenu/gametype_realtime.png";
    gameTypeIcon->SetTexture(picture);
}

void SessionVisualInfoOld::SetGameSpeed(int32_t speed)
{
    speedLabel->SetText(Kiln::String::Format("x%d", int(speed)).c_str());
}

}  // namespace KQ
