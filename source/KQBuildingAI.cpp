#include "KQBuildingAI.h"

#include "KQAdventureCardPile.h"
#include "KQPlayer.h"

#include <utility>

namespace KQ {

BuildingAI::BuildingAI(Kiln::RefCountedPtr<Player> owner, Ptr<AISettings> tuning, unsigned randomSeed)
    : player(owner.Get()), settings(std::move(tuning)), seed(randomSeed)
{
}

BuildingAI::~BuildingAI() = default;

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
