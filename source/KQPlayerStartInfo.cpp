/*
 * Compares, stores and reads back a player slot. One routine, transfer, serves both directions, so
 * the written and read order cannot drift apart. Reading goes through a temporary record that is
 * checked before anything is copied.
 */
#include "KQPlayerStartInfo.h"

#include "Kiln/KilnUtils.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "IwDebug.h"

namespace KQ {

PlayerStartInfo::~PlayerStartInfo() = default;

// Colours and plans must match in order too: the same colours ranked differently make two records
// unequal.
bool PlayerStartInfo::operator==(PlayerStartInfo const& other) const
{
    return name == other.name && preferredColors == other.preferredColors && aiId == other.aiId &&
           avatarFile == other.avatarFile && gender == other.gender && shipPlans == other.shipPlans;
}

Kiln::SerializationResult PlayerStartInfo::Serialize(Kiln::Serializer& s)
{
    if (s.writing)
        return transfer(s);
    // Slots come from saved missions and other devices: a damaged one must not leave a
    // half-read player behind.
    PlayerStartInfo read;
    // Any result other than OK counts as true here and ends the read.
    if (Kiln::SerializationResult r = read.transfer(s))
        return r;
    // Both ends are allowed, so an unknown gender is accepted.
    if (read.gender < Kiln::GENDER_MALE || read.gender > Kiln::GENDER_UNKNOWN) {
        S3E_TRACE("GAME", "Player record refused: gender %d is none of the game's", int(read.gender));
        return Kiln::SERIALIZATION_OUT_OF_RANGE;
    }
    // COLOR_NONE passes, as a slot may have no colour. One bad entry refuses the whole record.
    for (int32_t colour : read.preferredColors)
        if (colour < Kiln::COLOR_NONE || colour > Kiln::COLOR_CYAN) {
            S3E_TRACE("GAME", "Player record refused: colour %d is none of the game's", int(colour));
            return Kiln::SERIALIZATION_OUT_OF_RANGE;
        }
    // Reached only after every check; a new field must be copied here as well as in transfer.
    name = read.name;
    preferredColors = read.preferredColors;
    aiId = read.aiId;
    avatarFile = read.avatarFile;
    gender = read.gender;
    shipPlans = read.shipPlans;
    return Kiln::SERIALIZATION_OK;
}

Kiln::SerializationResult PlayerStartInfo::transfer(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = Kiln::SerializableSTLContainerNoReserve::Serialize(preferredColors, s))
        return r;
    if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(name, s))
        return r;
    if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(avatarFile, s))
        return r;
    if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(aiId, s))
        return r;
    if (Kiln::SerializationResult r = s.formatter->Transfer(gender, s.writing))
        return r;
    return Kiln::SerializableSTLContainerNoReserve::Serialize(shipPlans, s);
}

}  // namespace KQ
