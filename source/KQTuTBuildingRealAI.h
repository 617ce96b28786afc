// The scripted instructor of the building tutorial, in the computer opponent's seat. It
// keeps the real-time opponent's evaluation; the tutorial's script, not the step machine,
// decides its moves.
#ifndef KQ_TUT_BUILDING_REAL_AI_H
#define KQ_TUT_BUILDING_REAL_AI_H

#include "KQBuildingRealAI.h"

namespace KQ {

class TuTBuildingRealAI : public BuildingRealAI {
public:
    TuTBuildingRealAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings, unsigned seed);
    ~TuTBuildingRealAI() override;

    // The instructor makes no move of its own.
    void Process(float dtMs) override;
    void SwitchIntention() override {}
};

}  // namespace KQ

#endif
