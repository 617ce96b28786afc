#include "KQShipBuildSceneReal.h"

#include "KQGame.h"
#include "KQHeapReal.h"
#include "KQHourglass.h"
#include "KQHourglassPhases.h"
#include "KQMissionHandler.h"
#include "KQShipPartEventsHandlerReal.h"
#include "KQSounds.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(ShipBuildSceneReal, "ShipBuildSceneReal");

ShipBuildSceneReal::ShipBuildSceneReal()
{
    heap = new HeapReal(0.0f, 0.0f, 0.0f, 0.0f);
    CreateHourglass();
    SetPartEventsHandler(std::make_unique<ShipPartEventsHandlerReal>());
}

ShipBuildSceneReal::~ShipBuildSceneReal() = default;

bool ShipBuildSceneReal::GetHourglassTime(float& milliseconds) const
{
    if (!hourglassPhases)
        return false;
    milliseconds = hourglassPhases->hourglass->GetTimeLeft();
    return true;
}

void ShipBuildSceneReal::loadResources()
{
    ShipBuildSceneBase::loadResources();
    TEV::Component* root = GetRoot();
    if (!root)
        return;
    // The round's ship class is known now: the hourglass follows it.
    CreateHourglass();
    root->Add(Ptr<TEV::Component>(hourglassPhases.Get()));
    CreateCountdown();
}

void ShipBuildSceneReal::TimesUpNotification()
{
    Sounds::PlayIfAny("times_up");
}

void ShipBuildSceneReal::CreateHourglass()
{
    Game const* game = GetZUDeze();
    int32_t const shipClass = game && game->missionHandler ? int32_t(game->missionHandler->GetCurrentShipType()) : 0;
    hourglassPhases = new HourglassPhases(HourglassPhases::TypeForShipClass(shipClass));
}

}  // namespace KQ
