#include "KQShipMiniature.h"

#include "KQShip.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(ShipMiniature, "ShipMiniature");

ShipMiniature::ShipMiniature() : TEV::Area(TEV::Area::BG_NONE) {}

ShipMiniature::~ShipMiniature() = default;

void ShipMiniature::Create(Kiln::RefCountedPtr<Ship> shown, float x, float y, float width, float height, bool avatar)
{
    ship.AssignPtr(shown.Get());
    synchronising = true;
    withAvatar = avatar;
    SetPosition(x, y);
    SetSize(width, height);
}

Ship* ShipMiniature::GetShip() const
{
    return ship.Get();
}

}  // namespace KQ
