// A player's saved record (saved games, mission descriptions from other devices): colour,
// computer-opponent id, avatar, ship plans and the base fields. A record that reads must
// write back and read again to the same player; an opponent id only ever loads the game's
// own description files.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQPlayer.h"

#include "Kiln/Serialization/KilnBinaryStringFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

Kiln::SerializationResult readPlayerRecord(const std::string& bytes, KQ::Player& player)
{
    std::stringstream input(bytes, std::ios_base::in | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> reading(&input);
    Kiln::Serializer s(&reading);
    s.version = 350;
    s.writing = false;
    return player.Serialize(s);
}

}  // namespace

SKELDON_FUZZ_TARGET(player)
{
    skeldon::fuzz::Home();
    Ptr<KQ::Player> player = new KQ::Player;
    if (readPlayerRecord(std::string(reinterpret_cast<const char*>(data), size), *player) != Kiln::SERIALIZATION_OK)
        return 0;
    std::stringstream output(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> writing(&output);
    Kiln::Serializer w(&writing);
    w.version = 350;
    w.writing = true;
    if (player->Serialize(w) != Kiln::SERIALIZATION_OK)
        std::abort();
    Ptr<KQ::Player> again = new KQ::Player;
    if (readPlayerRecord(output.str(), *again) != Kiln::SERIALIZATION_OK || again->colour != player->colour ||
        again->aiId != player->aiId || again->avatarFile != player->avatarFile || again->name != player->name ||
        again->GetAvailableShipPlans() != player->GetAvailableShipPlans() || again->HasAI() != player->HasAI())
        std::abort();
    return 0;
}
