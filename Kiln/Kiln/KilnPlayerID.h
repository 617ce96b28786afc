// The small value that names a seat at the table: the seat index, and the player that
// carries it (no owner in free-standing ids). Only the index is compared and saved.
#ifndef KILN_PLAYER_ID_H
#define KILN_PLAYER_ID_H

#include "Kiln/Serialization/KilnSerializer.h"

#include <cstdint>

namespace Kiln {

class Player;

class PlayerID {
public:
    PlayerID() = default;
    explicit PlayerID(int32_t v) : value(v) {}
    // A copy keeps the index and has no owner.
    PlayerID(const PlayerID& other) : value(other.value) {}
    PlayerID& operator=(const PlayerID& other)
    {
        value = other.value;
        return *this;
    }

    bool operator==(const PlayerID& other) const { return value == other.value; }
    bool operator!=(const PlayerID& other) const { return value != other.value; }

    // The owner player's session's next seat (the last wraps to 0). An id without an
    // owner, or whose owner has no session, keeps its value.
    PlayerID& operator++();
    PlayerID operator++(int);

    SerializationResult Serialize(Serializer& s) { return s.Transfer(value); }

    // -1: none.
    int32_t value = -1;
    Player* owner = nullptr;
};

}  // namespace Kiln

#endif
