#include "KQShipMiniature.h"

#include "KQShip.h"
#include "KQShipBuildSceneBase.h"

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

bool ShipMiniature::onTap(float, float)
{
    ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent();
    if (!scene)
        return false;
    scene->ShowEnemyShip(Ptr<ShipMiniature>(this));
    return true;
}

Ship* ShipMiniature::GetShip() const
{
    return ship.Get();
}

}  // namespace KQ
