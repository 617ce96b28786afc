// The mission being run: its description, its kind, the phase and the round's ship class.
#ifndef KQ_MISSION_HANDLER_H
#define KQ_MISSION_HANDLER_H

#include "KQMissionDescription.h"

#include "Kiln/KilnRefCount.h"

#include <cstdint>

namespace KQ {

class MissionHandler : public Kiln::RefCount {
public:
    ~MissionHandler() override = default;

    const Ptr<MissionDescription>& GetMissionDescription() const { return description; }
    // The running round's ship class (1 I, 2 II, 3 III, 4 IIIA); 0 when none.
    int32_t GetCurrentShipType() const { return currentShipType; }

    Ptr<MissionDescription> description;
    int32_t currentShipType = 0;
    // 1: a campaign mission.
    int32_t kind = 0;
    // 0 building, 1 flight.
    int32_t phase = 0;
    // 0 real-time building, 1 turn-based building.
    int32_t gameType = 0;
    bool tutorial = false;
};

}  // namespace KQ

#endif
