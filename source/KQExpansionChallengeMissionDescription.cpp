/*
 * Transfers a challenge mission's description to or from a saved game, with one field order for
 * both directions; changing that order breaks existing saves.
 */
#include "KQExpansionChallengeMissionDescription.h"

#include "Kiln/Serialization/KilnSerializer.h"

namespace KQ {

Kiln::SerializationResult ExpansionChallengeMissionDescription::Serialize(Kiln::Serializer& s)
{
    // Through 64-bit holders: the formatter has no transfer of its own for uint64_t on
    // every platform.
    unsigned long long index = missionIndex;
    unsigned long long level = difficulty;
    if (Kiln::SerializationResult r = s.formatter->Transfer(expansion, s.writing))
        return r;
    if (Kiln::SerializationResult r = s.formatter->Transfer(index, s.writing))
        return r;
    // Copied back only after a successful transfer, so a failed read leaves the member as it was;
    // when writing, this changes nothing.
    missionIndex = index;
    if (Kiln::SerializationResult r = s.formatter->Transfer(level, s.writing))
        return r;
    difficulty = level;
    if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(winDialogue, s))
        return r;
    if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(loseDialogue, s))
        return r;
    // Older saves end before this field, so reading one leaves the domination value untouched, -1
    // in a new object.
    if (s.version >= 203)
        return s.formatter->Transfer(domination, s.writing);
    return Kiln::SERIALIZATION_OK;
}

}  // namespace KQ
