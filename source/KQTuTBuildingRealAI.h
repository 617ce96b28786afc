// The scripted instructor of the building tutorial, in the computer opponent's seat.
#ifndef KQ_TUT_BUILDING_REAL_AI_H
#define KQ_TUT_BUILDING_REAL_AI_H

#include "KQBuildingAI.h"

namespace KQ {

class TuTBuildingRealAI : public BuildingAI {
public:
    TuTBuildingRealAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings, unsigned seed);
    ~TuTBuildingRealAI() override;
};

}  // namespace KQ

#endif
