// A player-slot record (saved mission descriptions, other devices' setups): colours, name,
// avatar, opponent id, gender and plans. A record that reads must write back and read again
// to an equal record; one that does not read leaves the record it was read into unchanged.
#include "FuzzRecordBytes.h"
#include "FuzzTarget.h"

#include "KQPlayerStartInfo.h"

#include <cstdlib>
#include <string>

SKELDON_FUZZ_TARGET(player_start_info)
{
    KQ::PlayerStartInfo before;
    before.name = "before";
    before.preferredColors = {2};
    KQ::PlayerStartInfo slot = before;
    if (skeldon::fuzz::ReadRecord(std::string(reinterpret_cast<const char*>(data), size), slot) !=
        Kiln::SERIALIZATION_OK) {
        if (!(slot == before))
            std::abort();
        return 0;
    }
    KQ::PlayerStartInfo again;
    if (skeldon::fuzz::ReadRecord(skeldon::fuzz::WriteRecord(slot), again) != Kiln::SERIALIZATION_OK ||
        !(again == slot))
        std::abort();
    return 0;
}
