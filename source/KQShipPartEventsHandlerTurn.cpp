#include "KQShipPartEventsHandlerTurn.h"

#include "KQBuildPointsRules.h"
#include "KQGameSession.h"
#include "KQPlayer.h"
#include "KQShip.h"
#include "KQShipBuildSceneBase.h"
#include "KQShipPart.h"

namespace KQ {

bool ShipPartEventsHandlerTurn::PickPart(ShipPart* part, float x, float y)
{
    ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent();
    GameSession* session = GetZUDezeSession();
    auto* here = session ? dynamic_cast<Player*>(session->GetThisPlayer().Get()) : nullptr;
    if (!part || !scene || !here || scene->turnEnding)
        return false;
    Ptr<ShipPart> const hold(part);
    part->sendEvents = false;
    scene->RecordDrag(part, x, y);
    scene->dragOriginState = part->state;
    scene->dragOriginRotation = part->rotation;
    part->BeginAnimation();
    if (!part->PickPart(Ptr<Player>(here))) {
        part->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
        scene->EndDrag(nullptr);
        return false;
    }
    if (here->ship) {
        here->ship->UnMarkAllTargetableSlots();
        here->ship->FillValidSlotIndicesForPart(hold, true);
    }
    if (BuildPointsRules* rules = scene->GetBuildPointsRules())
        rules->HandlePickPartRules(part);
    scene->StartDrag(part, x, y);
    part->CommitAnimation(TEV::Component::ANIM_DURATION, Kiln::AnimEaseType(0));
    return true;
}

}  // namespace KQ
