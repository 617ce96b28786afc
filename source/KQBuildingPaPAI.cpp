#include "KQBuildingPaPAI.h"

#include "KQPlayer.h"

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
}

}  // namespace KQ
