#include "KQHourglassPhases.h"

#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQGameSession.h"
#include "KQHourglass.h"

#include "Kiln/KilnPlayer.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(HourglassPhases, "HourglassPhases");

HourglassPhases::HourglassPhases() : TEV::Area(TEV::Area::BG_NONE), hourglass(new Hourglass)
{
    Add(hourglass);
    hourglass->finishedCallback = fastdelegate::MakeDelegate(this, &HourglassPhases::OnPhaseRunOut);
}

HourglassPhases::~HourglassPhases()
{
    hourglass->finishedCallback.clear();
}

void HourglassPhases::SetRemainingTime(float ms)
{
    hourglass->SetTime(ms);
}

void HourglassPhases::OnPhaseRunOut()
{
    Game* game = GetZUDeze();
    GameSession* session = GetZUDezeSession();
    if (!game || !session || session->IsLoading())
        return;
    Ptr<Kiln::Player> local = session->GetThisPlayer();
    if (!local)
        return;
    Ptr<EventTimeLeftNotification> event = new EventTimeLeftNotification;
    event->phasesLeft = phasesLeft;
    event->playerId = Kiln::PlayerID(local->GetID().value);
    game->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), local->GetID());
}

}  // namespace KQ
