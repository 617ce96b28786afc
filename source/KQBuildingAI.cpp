#include "KQBuildingAI.h"

#include "KQAdventureCardPile.h"
#include "KQPlayer.h"

#include <utility>

namespace KQ {

BuildingAI::BuildingAI(Kiln::RefCountedPtr<Player> owner, Ptr<AISettings> tuning, unsigned randomSeed)
    : player(owner.Get()), settings(std::move(tuning)), seed(randomSeed)
{
    needs.settings = settings.Get();
}

BuildingAI::~BuildingAI() = default;

void BuildingAI::AdvPileSeen(AdventureCardPile* pile)
{
    if (!pile)
        return;
    needs.AddRevealedPile(*pile);
    needs.CalcNeeds();
    seenPiles.insert(pile->pileIndex);
}

}  // namespace KQ
