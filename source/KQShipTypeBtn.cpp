/*
 * Shows one of two background pictures with a ship picture on top; SetActivated switches the flag,
 * the background and the ship picture's visibility together, and the constructor calls it last
 * because it needs typeImage to exist.
 */
#include "KQShipTypeBtn.h"

#include "Kiln/Gestures/KilnGestureEvents.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(ShipTypeBtn, "ShipTypeBtn");

ShipTypeBtn::ShipTypeBtn(const Kiln::String& inactiveImage, const Kiln::String& activeImage, bool active)
    : TEV::Area(BG_IMAGE), inactiveImage(inactiveImage), activeImage(activeImage), active(active)
{
    SetAcceptingEvent(Kiln::TapGestureEvent::CLASS_NAME);
    SetSize(400, 400);
    typeImage = new TEV::Area("multiplayerMenu/ship_icon_classic1.png", BG_IMAGE);
    typeImage->SetSize(200, 200);
    typeImage->SetPivot(0.5f, 0.5f);
    Add(Ptr<TEV::Component>(typeImage.Get()), 200, 250);
    SetActivated(active);
}

ShipTypeBtn::~ShipTypeBtn() = default;

void ShipTypeBtn::SetActivated(bool on)
{
    active = on;
    SetTexture((on ? activeImage : inactiveImage).c_str());
    typeImage->SetVisible(on);
}

}  // namespace KQ
