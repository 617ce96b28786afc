// The computer opponent of real-time building.
#ifndef KQ_BUILDING_REAL_AI_H
#define KQ_BUILDING_REAL_AI_H

#include "KQBuildingAI.h"

namespace KQ {

class BuildingRealAI : public BuildingAI {
public:
    BuildingRealAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings, unsigned seed);
    ~BuildingRealAI() override;
};

}  // namespace KQ

#endif
