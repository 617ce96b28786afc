#include "KQBuildingRealAI.h"

#include "KQAISettings.h"
#include "KQOrdinalToken.h"
#include "KQOrdinalTokensPile.h"
#include "KQPlayer.h"
#include "KQShipBuildSceneBase.h"

#include <utility>

namespace KQ {

BuildingRealAI::BuildingRealAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings, unsigned seed)
    : BuildingAI(std::move(player), std::move(settings), seed)
{
}

BuildingRealAI::~BuildingRealAI() = default;

void BuildingRealAI::Process(float dtMs)
{
    Player* own = GetPlayer();
    ShipBuildSceneBase* scene = ShipBuildSceneBase::GetCurrent();
    if (!own || !scene || !scene->ordinalTokensPile || step == STEP_DONE)
        return;
    if (own->state == Player::FinishedBuilding) {
        step = STEP_DONE;
        return;
    }
    if (step == STEP_WAIT) {
        waitedMs += dtMs;
        AISettings const* tuning = GetSettings();
        float const delay = tuning && tuning->startDelay > 0 ? float(tuning->startDelay) : kDefaultStartDelayMs;
        if (waitedMs < delay)
            return;
        OrdinalToken* token = scene->ordinalTokensPile->GetLowestToken();
        // Another player may hold or have laid it: the next frame looks again.
        if (token && token->PickToken(Ptr<Player>(own)))
            step = STEP_LAY;
        return;
    }
    OrdinalToken* held = own->GetOrdinalTokenInHand();
    if (!held) {
        // The pick was refused on the way: take another.
        step = STEP_WAIT;
        return;
    }
    if (held->DropOrdinalTokenOnSlotUnconfirmed(Ptr<Player>(own)))
        step = STEP_DONE;
}

}  // namespace KQ
