/*
 * Moves a setup record to and from bytes, compares records and fits a loaded one to the game being
 * set up. One Serialize routine serves both directions, so the order of its transfers is the file
 * layout, and the serializer's version chooses between three layouts. IsWholeFile runs that
 * routine twice, reading and then writing, and compares the bytes. Settle is a separate step after
 * reading, because it needs the mode and the colours already in use.
 */
#include "KQSetupSettings.h"

#include "KQColorManager.h"

#include "Kiln/Serialization/KilnBinaryStringFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <cstring>
#include <sstream>

namespace KQ {

namespace {

Kiln::SerializationResult TransferText(Kiln::String& text, Kiln::Serializer& s)
{
    return Kiln::Serializable<Kiln::String>::Serialize(text, s);
}

}  // namespace

// The record's length varies: an empty slot is one flag and nothing more, and an occupied one
// holds either the opponent id or the name and picture. Reading leaves the fields it skips as they
// were, so a fresh record is the right target.
Kiln::SerializationResult SetupSlotRecord::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = s.Transfer(empty))
        return r;
    if (empty)
        return Kiln::SERIALIZATION_OK;
    if (Kiln::SerializationResult r = s.Transfer(computer))
        return r;
    if (computer) {
        if (Kiln::SerializationResult r = TransferText(opponentId, s))
            return r;
    } else {
        if (Kiln::SerializationResult r = TransferText(name, s))
            return r;
        if (Kiln::SerializationResult r = TransferText(avatarFile, s))
            return r;
    }
    return s.Transfer(colour);
}

// Compares what Serialize would write for the slot. Two empty slots are equal whatever colour they
// hold, and a leftover name in a computer slot does not count.
bool SetupSlotRecord::operator==(const SetupSlotRecord& other) const
{
    if (empty != other.empty)
        return false;
    if (empty)
        return true;
    if (computer != other.computer || colour != other.colour)
        return false;
    return computer ? opponentId == other.opponentId : name == other.name && avatarFile == other.avatarFile;
}

Kiln::SerializationResult SetupSettings::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = s.Transfer(passAndPlay))
        return r;
    if (Kiln::SerializationResult r = s.Transfer(realTime))
        return r;
    if (s.version >= kExpansionVersion)
        if (Kiln::SerializationResult r = s.Transfer(expansion))
            return r;
    for (bool& flight : flights)
        if (Kiln::SerializationResult r = s.Transfer(flight))
            return r;
    if (s.version >= kExpansionVersion) {
        // Reading goes into a copy, so a list of two keys is still consumed from the stream while
        // shipPlans keeps its three. IsWholeFile then writes three back, finds the bytes different
        // and refuses the file.
        std::vector<Kiln::String> plans = shipPlans;
        if (Kiln::SerializationResult r = Kiln::SerializableSTLContainerReserve::Serialize(plans, s))
            return r;
        // One key per flight: a list of any other length would leave a flight without a
        // plan or name a fourth, so it is not taken.
        if (!s.writing && plans.size() == shipPlans.size())
            shipPlans = plans;
    }
    for (SetupSlotRecord& slot : slots)
        if (Kiln::SerializationResult r = slot.Serialize(s))
            return r;
    if (s.version >= kExpansionVersion) {
        for (Kiln::String* text : {&expansionDeck, &classicDeck, &flightOption, &expansionPile, &classicPile})
            if (Kiln::SerializationResult r = TransferText(*text, s))
                return r;
        return Kiln::SERIALIZATION_OK;
    }
    if (s.version >= kDeckVersion) {
        // The older form kept only the deck of the set being played; a file of that age
        // was written by a classic game.
        Kiln::String deck = expansion ? expansionDeck : classicDeck;
        if (Kiln::SerializationResult r = TransferText(deck, s))
            return r;
        if (Kiln::SerializationResult r = TransferText(flightOption, s))
            return r;
        if (!s.writing)
            classicDeck = deck;
        return Kiln::SERIALIZATION_OK;
    }
    // Layouts before kDeckVersion hold two 32-bit integers here. Reading drops their values and
    // writing puts zeros, so a file with anything else in them does not pass IsWholeFile.
    for (int i = 0; i < 2; ++i) {
        int32_t reserved = 0;
        if (Kiln::SerializationResult r = s.Transfer(reserved))
            return r;
    }
    return Kiln::SERIALIZATION_OK;
}

void SetupSettings::SetAdvancedDefaults()
{
    classicDeck = "digitalDeck";
    expansionDeck = "vrDeck";
    flightOption = "fullControl";
    classicPile = "default.yaml";
    expansionPile = "vr__allParts.yaml";
}

void SetupSettings::Settle(bool passAndPlayGame, ColorManager& pool)
{
    passAndPlay = passAndPlayGame;
    if (passAndPlayGame)
        realTime = false;
    // Slots are settled in order, and each colour given out enters the pool before the next slot
    // is looked at. If two slots stored the same free colour, the first keeps it and the second
    // gets another.
    for (SetupSlotRecord& slot : slots) {
        if (slot.empty)
            continue;
        Kiln::Color colour = static_cast<Kiln::Color>(slot.colour);
        if (!ColorManager::IsSlotColor(slot.colour) || !pool.IsColorAvailable(colour))
            colour = pool.GetAvailableColor();
        // COLOR_NONE is stored in the slot but not reserved, so it does not count as a used
        // colour.
        if (colour != Kiln::COLOR_NONE)
            pool.used.insert(colour);
        slot.colour = colour;
    }
}

bool SetupSettings::IsWholeFile(const std::string& bytes, int32_t newestVersion)
{
    uint32_t stored = 0;
    if (bytes.size() < 4)
        return false;
    // The version is little-endian: CA 00 00 00 gives 202. Without the cast to unsigned char, a
    // byte from 80 up could be sign-extended and set all the higher bits.
    for (int k = 0; k < 4; ++k)
        stored |= uint32_t(static_cast<unsigned char>(bytes[size_t(k)])) << (8 * k);
    int32_t version = 0;
    // Copies the bit pattern into a signed value; a set top bit makes it negative, which the range
    // check then refuses.
    std::memcpy(&version, &stored, sizeof version);
    if (version < 1 || version > newestVersion)
        return false;
    SetupSettings record;
    {
        std::stringstream input(bytes.substr(4), std::ios_base::in | std::ios_base::binary);
        Kiln::BinFormatter<std::stringstream> in(&input);
        Kiln::Serializer reader(&in);
        reader.version = version;
        reader.writing = false;
        if (record.Serialize(reader) != Kiln::SERIALIZATION_OK)
            return false;
    }
    std::stringstream output(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> out(&output);
    Kiln::Serializer writer(&out);
    // The same version as for reading, so that an older file is compared in its own layout.
    writer.version = version;
    writer.writing = true;
    if (record.Serialize(writer) != Kiln::SERIALIZATION_OK)
        return false;
    return output.str() == bytes.substr(4);
}

bool SetupSettings::operator==(const SetupSettings& other) const
{
    return passAndPlay == other.passAndPlay && realTime == other.realTime && expansion == other.expansion &&
           flights == other.flights && shipPlans == other.shipPlans && slots == other.slots &&
           expansionDeck == other.expansionDeck && classicDeck == other.classicDeck &&
           flightOption == other.flightOption && expansionPile == other.expansionPile &&
           classicPile == other.classicPile;
}

}  // namespace KQ
