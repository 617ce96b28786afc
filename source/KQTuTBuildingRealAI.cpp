#include "KQTuTBuildingRealAI.h"

#include "KQPlayer.h"

#include <utility>

namespace KQ {

TuTBuildingRealAI::TuTBuildingRealAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings, unsigned seed)
    : BuildingRealAI(std::move(player), std::move(settings), seed)
{
}

TuTBuildingRealAI::~TuTBuildingRealAI() = default;

void TuTBuildingRealAI::Process(float dtMs)
{
    (void)dtMs;
}

}  // namespace KQ
