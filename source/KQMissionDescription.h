// The description of a mission: its rounds, players, decks, plans and rules. What the ship
// model reads of it so far: the version its rules follow.
#ifndef KQ_MISSION_DESCRIPTION_H
#define KQ_MISSION_DESCRIPTION_H

#include "Kiln/KilnRefCount.h"

#include <cstdint>

namespace KQ {

class MissionDescription : public Kiln::RefCount {
public:
    ~MissionDescription() override = default;

    // The game's data version when the mission was made, or the version of the saved game it
    // was read from: rules that changed between releases compare it with fixed numbers.
    int32_t sessionVersion = 0;
};

}  // namespace KQ

#endif
