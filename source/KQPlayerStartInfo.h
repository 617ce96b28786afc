// One player slot before a game starts: who plays, how the player looks and which ship plans
// the player may choose. The setup screens fill it, the mission description keeps it and the
// game makes the player from it.
#ifndef KQ_PLAYER_START_INFO_H
#define KQ_PLAYER_START_INFO_H

#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

#include <cstdint>
#include <vector>

namespace Kiln {
class Serializer;
}

namespace KQ {

class PlayerStartInfo {
public:
    PlayerStartInfo() = default;
    PlayerStartInfo(PlayerStartInfo const&) = default;
    PlayerStartInfo& operator=(PlayerStartInfo const&) = default;
    virtual ~PlayerStartInfo();

    // Colours, name, avatar file, opponent id, gender, plans: the stored order is not the
    // order of the fields. A record that does not read whole leaves this one as it was.
    virtual Kiln::SerializationResult Serialize(Kiln::Serializer& s);

    bool operator==(PlayerStartInfo const& other) const;

    Kiln::String name;
    // In order of preference: the first one still free in the session becomes the player's.
    std::vector<int32_t> preferredColors;
    // A computer opponent's description file; empty for a person.
    Kiln::String aiId;
    Kiln::String avatarFile;
    // A Kiln::Gender value.
    int32_t gender = 0;
    // Empty: the game offers "I", "II" and "III".
    std::vector<Kiln::String> shipPlans;

private:
    Kiln::SerializationResult transfer(Kiln::Serializer& s);
};

}  // namespace KQ

#endif
