// The computer opponent of real-time building. Until its step machine builds against the
// hourglass, it waits its start delay and then takes the lowest finish-order token left,
// picking it up in one frame and laying it in the next, each through the game's events.
#ifndef KQ_BUILDING_REAL_AI_H
#define KQ_BUILDING_REAL_AI_H

#include "KQBuildingAI.h"

namespace KQ {

class BuildingRealAI : public BuildingAI {
public:
    // Without a start delay in its settings the opponent waits this long.
    static constexpr float kDefaultStartDelayMs = 2000.0f;

    BuildingRealAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings, unsigned seed);
    ~BuildingRealAI() override;

    void Process(float dtMs) override;

    enum Step : int32_t { STEP_WAIT = 0, STEP_LAY = 1, STEP_DONE = 2 };
    int32_t step = STEP_WAIT;
    float waitedMs = 0.0f;
};

}  // namespace KQ

#endif
