// A flight score record (saved missions): two rule sets, the counts, the lost tiles by type
// name and the sums. A record that reads must write back to the same bytes it reads again
// from; one that does not read leaves the record it was read into unchanged.
#include "FuzzPlatform.h"
#include "FuzzRecordBytes.h"
#include "FuzzTarget.h"

#include "KQPlayerScore.h"
#include "KQShipPartType.h"

#include <cstdlib>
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

}  // namespace

SKELDON_FUZZ_TARGET(player_score)
{
    bringUpCatalogue();
    KQ::PlayerScore before;
    before.cash = 17;
    std::string const beforeBytes = skeldon::fuzz::WriteRecord(before);
    KQ::PlayerScore score = before;
    if (skeldon::fuzz::ReadRecord(std::string(reinterpret_cast<const char*>(data), size), score) !=
        Kiln::SERIALIZATION_OK) {
        if (skeldon::fuzz::WriteRecord(score) != beforeBytes)
            std::abort();
        return 0;
    }
    std::string const written = skeldon::fuzz::WriteRecord(score);
    KQ::PlayerScore again;
    if (skeldon::fuzz::ReadRecord(written, again) != Kiln::SERIALIZATION_OK ||
        skeldon::fuzz::WriteRecord(again) != written)
        std::abort();
    return 0;
}
