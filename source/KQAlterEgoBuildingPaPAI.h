// The turn-based computer opponent that plays a copy of a person's building ("alterEgo").
#ifndef KQ_ALTER_EGO_BUILDING_PAP_AI_H
#define KQ_ALTER_EGO_BUILDING_PAP_AI_H

#include "KQBuildingPaPAI.h"

namespace KQ {

class AlterEgoBuildingPaPAI : public BuildingPaPAI {
public:
    AlterEgoBuildingPaPAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings, unsigned seed);
    ~AlterEgoBuildingPaPAI() override;
};

}  // namespace KQ

#endif
