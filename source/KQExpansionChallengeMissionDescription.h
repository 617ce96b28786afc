// Which challenge mission of an expansion a game plays: its place in the challenge list,
// the level played, that level's end dialogues and its domination value. Saved with the game.
#ifndef KQ_EXPANSION_CHALLENGE_MISSION_DESCRIPTION_H
#define KQ_EXPANSION_CHALLENGE_MISSION_DESCRIPTION_H

#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

#include <cstdint>

namespace Kiln {
class Serializer;
}

namespace KQ {

class ExpansionChallengeMissionDescription {
public:
    // Expansion, index, difficulty, both dialogues, and from version 203 on the domination
    // value. Reading stops at the first field that fails.
    Kiln::SerializationResult Serialize(Kiln::Serializer& s);

    // A KQ::ExpansionsSettings::EExpansion.
    int32_t expansion = 0;
    uint64_t missionIndex = 0;
    // 0 easy, 1 medium, 2 hard.
    uint64_t difficulty = 0;
    Kiln::String winDialogue;
    Kiln::String loseDialogue;
    // -1 when the mission has none.
    int32_t domination = -1;
};

}  // namespace KQ

#endif
