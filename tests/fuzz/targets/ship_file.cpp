// Ship files (the campaign's saved ships): read into a new ship against the bundle's tile
// catalogue and plans. Whatever a file gave the ship (all of it, or the plan and the tiles
// before a damaged record) must write back and read again to the same tiles; a file that
// names no plan leaves the ship without plan or tiles.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "KQGame.h"
#include "KQGameSession.h"
#include "KQShip.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The game the ship reads its plans through, over the bundle's sources.
void bringUpShipData()
{
    static const bool ready = [] {
        skeldon::fuzz::Home();
        s3eFileSetDrivePrefix("rom://", SKELDON_FUZZ_DATA_DIR);
        KQ::ShipPartTypeManager::CreateInstance();
        KQ::ShipPartTypeManager::Get()->LoadAllFromFile("parts/types.yaml");
        static Ptr<KQ::Game> game = new KQ::Game;
        game->GetShipPlanHelper().LoadShipPlansInfo();
        game->changeGameSession(new KQ::GameSession, true);
        return KQ::ShipPartTypeManager::Get()->IsComplete();
    }();
    skeldon::fuzz::detail::Require(ready, "the tile catalogue");
}

std::vector<std::string> describeShip(KQ::Ship const& ship)
{
    std::vector<std::string> out{ship.plan ? ship.plan->name.c_str() : "-"};
    for (unsigned int i = 0; i < ship.slots.size(); ++i) {
        Ptr<KQ::ShipPart> const part = ship.slots[i] ? ship.slots[i]->GetPart() : nullptr;
        if (!part)
            continue;
        std::string line = std::to_string(i) + " " + part->getType(true)->name.c_str() + " " +
                           std::to_string(part->rotation) + (part->fixed ? " welded" : "");
        for (uint8_t connector : part->connectors)
            line += " " + std::to_string(connector);
        out.push_back(line);
    }
    return out;
}

Ptr<KQ::Ship> readShip(std::string const& path, Kiln::SerializationResult& result)
{
    Ptr<KQ::Ship> ship = new KQ::Ship;
    ship->SetSize(1000, 1000);
    result = ship->LoadFromFile(path.c_str());
    return ship;
}

}  // namespace

SKELDON_FUZZ_TARGET(ship_file)
{
    bringUpShipData();
    std::string const path = skeldon::fuzz::WriteInput("ships-saved/input.bin", data, size);
    Kiln::SerializationResult result = Kiln::SERIALIZATION_OK;
    Ptr<KQ::Ship> const ship = readShip(path, result);
    if (!ship->plan) {
        if (result == Kiln::SERIALIZATION_OK || ship->slots.size() != 0)
            std::abort();
        return 0;
    }
    if (!ship->SaveToFile("ships-saved/again.bin"))
        std::abort();
    Ptr<KQ::Ship> const again = readShip("ships-saved/again.bin", result);
    if (result != Kiln::SERIALIZATION_OK || describeShip(*again) != describeShip(*ship))
        std::abort();
    return 0;
}
