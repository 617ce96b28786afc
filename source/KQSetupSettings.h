// The choices of a game setup screen kept between visits: one small binary file per mode
// in the active profile's folder, written through Kiln::SerializationHelper. A file is
// read into a scratch record and taken only when it read whole, so a damaged file leaves
// the screen's defaults rather than half of its fields.
#ifndef KQ_SETUP_SETTINGS_H
#define KQ_SETUP_SETTINGS_H

#include "Kiln/KilnString.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Kiln {
class Serializer;
}

namespace KQ {

class ColorManager;

// One of the player slots 2 to 4: empty, a computer opponent by id, or a human player.
struct SetupSlotRecord {
    bool empty = true;
    bool computer = false;
    Kiln::String opponentId;
    Kiln::String name;
    Kiln::String avatarFile;
    int32_t colour = 0;

    Kiln::SerializationResult Serialize(Kiln::Serializer& s);
    bool operator==(const SetupSlotRecord& other) const;
};

struct SetupSettings {
    // From this version the file holds the deck and flight option; from the second the
    // expansion flag, the chosen plans and all five advanced settings.
    static constexpr int32_t kDeckVersion = 118;
    static constexpr int32_t kExpansionVersion = 202;

    bool passAndPlay = false;
    bool realTime = true;
    bool expansion = false;
    std::array<bool, 3> flights = {true, true, true};
    // The plan picker keys of flights I, II and III.
    std::vector<Kiln::String> shipPlans = {"I", "II", "III"};
    std::array<SetupSlotRecord, 3> slots;
    Kiln::String expansionDeck;
    Kiln::String classicDeck;
    Kiln::String flightOption = "fullControl";
    Kiln::String expansionPile;
    Kiln::String classicPile;

    // The advanced settings of a new screen: the digital deck, the expansion's deck, full
    // control and each set's own component pile.
    void SetAdvancedDefaults();
    // The record after the version, in the serializer's direction and by its version.
    // Reading stops at the first failing field with its result.
    Kiln::SerializationResult Serialize(Kiln::Serializer& s);
    // After reading: a pass-and-play game is always turn-based, and every occupied slot
    // holds a colour of its own, red to yellow, distinct from those already in the pool
    // (the local player's); a stored colour outside that range or taken takes a free one.
    void Settle(bool passAndPlayGame, ColorManager& pool);
    bool operator==(const SetupSettings& other) const;

    // Whether a settings file's bytes (version and record) are a record this program wrote:
    // a version from 1 to the newest, and the record read back writes exactly those bytes
    // again, so no flag is any other byte, no text is cut and nothing follows. Rubbish can
    // still read whole; this tells it from a file worth showing.
    static bool IsWholeFile(const std::string& bytes, int32_t newestVersion);
};

}  // namespace KQ

#endif
