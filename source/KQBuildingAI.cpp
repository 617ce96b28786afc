#include "KQBuildingAI.h"

#include "KQAdventureCardPile.h"
#include "KQBuildEvents.h"
#include "KQGame.h"
#include "KQMissionHandler.h"
#include "KQPlayer.h"

#include "Kiln/KilnRandom.h"

#include <utility>

namespace KQ {

BuildingAI::BuildingAI(Kiln::RefCountedPtr<Player> owner, Ptr<AISettings> tuning, unsigned randomSeed)
    : player(owner.Get()), settings(std::move(tuning)), seed(randomSeed)
{
}

BuildingAI::~BuildingAI() = default;

int BuildingAI::ChoosePlanIndex()
{
    Game* game = GetZUDeze();
    if (!player || !game || !game->missionHandler)
        return 0;
    size_t const plans = player->GetAvailableShipPlans(game->missionHandler->GetCurrentShipType()).size();
    Kiln::Random own(seed);
    Ptr<EventShipChosen> event = new EventShipChosen;
    event->playerId = player->GetID();
    event->planIndex = plans > 1 ? own.GetRandIndex(int(plans)) : 0;
    game->SendEvent(Ptr<Kiln::BaseEvent>(event.Get()), player->GetID());
    return 0;
}

void BuildingAI::AdvPileSeen(AdventureCardPile* pile)
{
    if (!pile)
        return;
    for (Ptr<AdventureCardPile> const& seen : seenPiles)
        if (seen.Get() == pile)
            return;
    seenPiles.emplace_back(pile);
}

}  // namespace KQ
