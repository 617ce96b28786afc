#include "KQAlterEgoBuildingPaPAI.h"

#include "KQPlayer.h"

#include <utility>

namespace KQ {

AlterEgoBuildingPaPAI::AlterEgoBuildingPaPAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings,
                                             unsigned seed)
    : BuildingPaPAI(std::move(player), std::move(settings), seed)
{
}

AlterEgoBuildingPaPAI::~AlterEgoBuildingPaPAI() = default;

}  // namespace KQ
