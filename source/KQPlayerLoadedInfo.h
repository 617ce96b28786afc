// A player's finish-order number with the player's ship: the build scene writes one per
// player as a temporary ship file.
#ifndef KQ_PLAYER_LOADED_INFO_H
#define KQ_PLAYER_LOADED_INFO_H

#include "Kiln/Serialization/KilnSerializationResult.h"

#include <cstdint>

namespace Kiln {
class Serializer;
}

namespace KQ {

class Ship;

class PlayerLoadedInfo {
public:
    // Writing: the number, then the ship's record when there is a ship. Reading takes only
    // the number and leaves the ship alone.
    Kiln::SerializationResult Serialize(Kiln::Serializer& s);

    // The player's finish-order token; -1 when none was taken.
    int32_t orderToken = -1;
    // Not owned.
    Ship* ship = nullptr;
};

}  // namespace KQ

#endif
