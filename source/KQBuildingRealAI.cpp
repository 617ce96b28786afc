#include "KQBuildingRealAI.h"

#include "KQPlayer.h"

#include <utility>

namespace KQ {

BuildingRealAI::BuildingRealAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings, unsigned seed)
    : BuildingAI(std::move(player), std::move(settings), seed)
{
}

BuildingRealAI::~BuildingRealAI() = default;

}  // namespace KQ
