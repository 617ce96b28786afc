#include "KQBuildingAI.h"

#include "KQPlayer.h"

#include <utility>

namespace KQ {

BuildingAI::BuildingAI(Kiln::RefCountedPtr<Player> owner, Ptr<AISettings> tuning, unsigned randomSeed)
    : player(owner.Get()), settings(std::move(tuning)), seed(randomSeed)
{
}

BuildingAI::~BuildingAI() = default;

}  // namespace KQ
