// The hourglass of real-time building with its phases: the sand timer and how many flips
// are still possible. So far it reports each phase that runs out as a game event and takes
// the time back that a replayed move carries; flipping comes with the real-time scene.
#ifndef KQ_HOURGLASS_PHASES_H
#define KQ_HOURGLASS_PHASES_H

#include "TEV/TEVArea.h"

#include <cstdint>

namespace KQ {

class Hourglass;

class HourglassPhases : public TEV::Area {
public:
    HourglassPhases();
    ~HourglassPhases() override;
    KILN_CLASS_NAME(TEV::Area)

    // Milliseconds; a negative time ends the running phase at once.
    void SetRemainingTime(float ms);
    // The running phase ran out: every device learns it from the local player's event,
    // and a replay learns it from the log, so nothing is sent while the session loads.
    void OnPhaseRunOut();

    Ptr<Hourglass> hourglass;
    // Flips still possible.
    int32_t phasesLeft = 0;
};

}  // namespace KQ

#endif
