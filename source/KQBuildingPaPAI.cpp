#include "KQBuildingPaPAI.h"

#include "KQBuildEvents.h"
#include "KQBuildPointsRules.h"
#include "KQGame.h"
#include "KQOrdinalToken.h"
#include "KQOrdinalTokensPile.h"
#include "KQPlayer.h"
#include "KQShipBuildSceneTurn.h"

#include <utility>

namespace KQ {

BuildingPaPAI::BuildingPaPAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings, unsigned seed)
    : BuildingAI(std::move(player), std::move(settings), seed)
{
}

BuildingPaPAI::~BuildingPaPAI() = default;

void BuildingPaPAI::StartTurn()
{
    turnRunning = true;
    turnMoves = 0;
    thinkingMs = kThinkingMs;
}

void BuildingPaPAI::Process(float dtMs)
{
    if (!turnRunning)
        return;
    thinkingMs -= dtMs;
    if (thinkingMs > 0.0f)
        return;
    Player* const own = GetPlayer();
    auto* scene = dynamic_cast<ShipBuildSceneTurn*>(ShipBuildSceneBase::GetCurrent());
    Game* game = GetZUDeze();
    if (!own || !scene || !game || scene->GetCurrentPlayer() != own)
        return;
    // One end of turn a turn: the end-of-turn state tells it when the next one runs.
    turnRunning = false;
    BuildPointsRules const* rules = scene->GetBuildPointsRules();
    bool const finishNow = own->state == Player::BuildingStopped || (rules && rules->protectedTurnsLeft <= 0);
    if (own->state != Player::FinishedBuilding && finishNow && scene->ordinalTokensPile)
        if (OrdinalToken* token = scene->ordinalTokensPile->GetLowestToken())
            token->DropOrdinalTokenOnSlotUnconfirmed(Ptr<Player>(own));
    if (scene->GetBuildingStatus() == ShipBuildSceneBase::StatusFinished)
        return;
    if (Ptr<EventEndTurn> const event = scene->CreateEndTurnEvent(own))
        game->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), own->GetID());
}

}  // namespace KQ
