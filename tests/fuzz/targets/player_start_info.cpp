// A player-slot record (saved mission descriptions, other devices' setups): colours, name,
// avatar, opponent id, gender and plans. A record that reads must write back and read again
// to an equal record; one that does not read leaves the record it was read into unchanged.
#include "FuzzTarget.h"

#include "KQPlayerStartInfo.h"

#include "Kiln/Serialization/KilnBinaryStringFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

Kiln::SerializationResult readStartInfo(const std::string& bytes, KQ::PlayerStartInfo& slot)
{
    std::stringstream input(bytes, std::ios_base::in | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> reading(&input);
    Kiln::Serializer s(&reading);
    s.version = 350;
    s.writing = false;
    return slot.Serialize(s);
}

}  // namespace

SKELDON_FUZZ_TARGET(player_start_info)
{
    KQ::PlayerStartInfo before;
    before.name = "before";
    before.preferredColors = {2};
    KQ::PlayerStartInfo slot = before;
    if (readStartInfo(std::string(reinterpret_cast<const char*>(data), size), slot) != Kiln::SERIALIZATION_OK) {
        if (!(slot == before))
            std::abort();
        return 0;
    }
    std::stringstream output(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> writing(&output);
    Kiln::Serializer w(&writing);
    w.version = 350;
    w.writing = true;
    if (slot.Serialize(w) != Kiln::SERIALIZATION_OK)
        std::abort();
    KQ::PlayerStartInfo again;
    if (readStartInfo(output.str(), again) != Kiln::SERIALIZATION_OK || !(again == slot))
        std::abort();
    return 0;
}
