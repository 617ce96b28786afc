#include "KQShipBuildSceneReal.h"

#include "KQHourglass.h"
#include "KQShipPartEventsHandlerReal.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(ShipBuildSceneReal, "ShipBuildSceneReal");

ShipBuildSceneReal::ShipBuildSceneReal() : hourglass(new Hourglass)
{
    SetPartEventsHandler(std::make_unique<ShipPartEventsHandlerReal>());
}

ShipBuildSceneReal::~ShipBuildSceneReal() = default;

bool ShipBuildSceneReal::GetHourglassTime(float& milliseconds) const
{
    if (!hourglass)
        return false;
    milliseconds = hourglass->GetTimeLeft();
    return true;
}

}  // namespace KQ
