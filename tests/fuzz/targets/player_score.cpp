// A flight score record (saved missions): two rule sets, the counts, the lost tiles by type
// name and the sums. A record that reads must write back to the same bytes it reads again
// from; one that does not read leaves the record it was read into unchanged.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQPlayerScore.h"
#include "KQShipPartType.h"

#include "Kiln/Serialization/KilnBinaryStringFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// Lost tiles are stored by type name: the bundle's catalogue gives the names.
void bringUpCatalogue()
{
    static const bool ready = [] {
        skeldon::fuzz::Home();
        s3eFileSetDrivePrefix("rom://", SKELDON_FUZZ_DATA_DIR);
        KQ::ShipPartTypeManager::CreateInstance();
        KQ::ShipPartTypeManager::Get()->LoadAllFromFile("parts/types.yaml");
        return KQ::ShipPartTypeManager::Get()->IsComplete();
    }();
    skeldon::fuzz::detail::Require(ready, "the tile catalogue");
}

Kiln::SerializationResult readScore(const std::string& bytes, KQ::PlayerScore& score)
{
    std::stringstream input(bytes, std::ios_base::in | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> reading(&input);
    Kiln::Serializer s(&reading);
    s.version = 350;
    s.writing = false;
    return score.Serialize(s);
}

std::string writeScore(KQ::PlayerScore& score)
{
    std::stringstream output(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> writing(&output);
    Kiln::Serializer w(&writing);
    w.version = 350;
    w.writing = true;
    if (score.Serialize(w) != Kiln::SERIALIZATION_OK)
        std::abort();
    return output.str();
}

}  // namespace

SKELDON_FUZZ_TARGET(player_score)
{
    bringUpCatalogue();
    KQ::PlayerScore before;
    before.cash = 17;
    std::string const beforeBytes = writeScore(before);
    KQ::PlayerScore score = before;
    if (readScore(std::string(reinterpret_cast<const char*>(data), size), score) != Kiln::SERIALIZATION_OK) {
        if (writeScore(score) != beforeBytes)
            std::abort();
        return 0;
    }
    std::string const written = writeScore(score);
    KQ::PlayerScore again;
    if (readScore(written, again) != Kiln::SERIALIZATION_OK || writeScore(again) != written)
        std::abort();
    return 0;
}
