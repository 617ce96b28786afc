// The ship file: the plan's name, then every tile on the grid with its grid index, its own
// type's name, rotation, unrotated connectors (left, top, right, bottom) and whether it is
// welded. Reading builds the plan's grid and places the tiles record by record: a file cut
// inside a record keeps the plan and the tiles before it, and a record with a value the game
// never writes is skipped; each with a trace line.
#include "KQGameSession.h"
#include "KQShip.h"
#include "KQShipPartHelper.h"
#include "KQShipTokenManager.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <set>
#include <vector>

#include "Kiln/KilnBaseGame.h"
#include "Kiln/Serialization/KilnSerializationHelper.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include "IwDebug.h"

namespace KQ {

namespace {

struct ShipFileTile {
    int32_t index = 0;
    Kiln::String type;
    int32_t rotation = 0;
    // Left, top, right, bottom.
    uint8_t connectors[4] = {0, 0, 0, 0};
    uint8_t welded = 0;
};

// Each field in turn; the first that fails ends the transfer with its result.
Kiln::SerializationResult transferTile(ShipFileTile& tile, Kiln::Serializer& s)
{
    Kiln::SerializationFormatter& f = *s.formatter;
    if (Kiln::SerializationResult r = f.Transfer(tile.index, s.writing))
        return r;
    if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(tile.type, s))
        return r;
    if (Kiln::SerializationResult r = f.Transfer(tile.rotation, s.writing))
        return r;
    for (uint8_t& connector : tile.connectors)
        if (Kiln::SerializationResult r = f.Transfer(connector, s.writing))
            return r;
    return f.Transfer(tile.welded, s.writing);
}

// A cell of the plan: one of its indices, or a cell a growing plan may still gain.
bool planHasCell(ShipPlan const& plan, int32_t index)
{
    if (index < 0 || uint64_t(index) >= uint64_t(plan.width) * plan.height)
        return false;
    uint32_t const i = uint32_t(index);
    return plan.isValidIndex(i) || (plan.growing && !plan.disabledIndices.count(i));
}

// A value the game writes: a cell of the plan not taken yet, a type name, a quarter turn,
// connector kinds 0 to 3, a welded flag of 0 or 1.
bool isPlaceable(ShipFileTile const& tile, ShipPlan const& plan, std::set<int32_t> const& taken)
{
    if (!planHasCell(plan, tile.index) || taken.count(tile.index) || tile.type.isEmpty())
        return false;
    // A name with a NUL byte in it cannot be written back whole.
    if (std::strlen(tile.type.c_str()) != size_t(tile.type.length()))
        return false;
    if (tile.rotation < 0 || tile.rotation > 3 || tile.welded > 1)
        return false;
    for (uint8_t const connector : tile.connectors)
        if (connector > 3)
            return false;
    return true;
}

}  // namespace

Kiln::SerializationResult Ship::Serialize(Kiln::Serializer& s)
{
    Kiln::SerializationFormatter& f = *s.formatter;
    if (s.writing) {
        Kiln::String name = plan ? plan->name : Kiln::String();
        if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(name, s))
            return r;
        std::vector<ShipFileTile> tiles;
        for (Ptr<ShipSlot> const& cell : slots) {
            Ptr<ShipPart> const part = cell ? cell->GetPart() : nullptr;
            if (!part)
                continue;
            ShipFileTile tile;
            tile.index = cell->index;
            // The tile's own type: an artifact's switch lasts only for the flight.
            ShipPartType const* const own = part->getType(true);
            tile.type = own ? own->name : Kiln::String();
            tile.rotation = part->rotation;
            std::copy(std::begin(part->connectors), std::end(part->connectors), tile.connectors);
            tile.welded = part->fixed ? 1 : 0;
            tiles.push_back(tile);
        }
        int count = int(tiles.size());
        if (Kiln::SerializationResult r = f.Transfer(count, true))
            return r;
        for (ShipFileTile& tile : tiles)
            if (Kiln::SerializationResult r = transferTile(tile, s))
                return r;
        return Kiln::SERIALIZATION_OK;
    }

    // Nothing of the flight's state survives a read, whatever the file holds.
    lastPart = nullptr;
    tokenManager = nullptr;
    poweredParts.clear();
    toBeRemoved.clear();
    tokensToRemove.clear();
    char const* const source = readingFile.isEmpty() ? "(record)" : readingFile.c_str();
    Kiln::String name;
    if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(name, s)) {
        S3E_TRACE("SHIP", "Ship file %s: the plan name cannot be read (%d)", source, int(r));
        return r;
    }
    GameSession* const session = GetZUDezeSession();
    Ptr<ShipPlan> const newPlan = session && !name.isEmpty() ? session->GetShipPlan(name) : nullptr;
    if (!newPlan) {
        S3E_TRACE("SHIP", "Ship file %s: no ship plan named \"%s\"", source, name.c_str());
        return Kiln::SERIALIZATION_OUT_OF_RANGE;
    }
    SetPlan(newPlan);
    int count = 0;
    if (Kiln::SerializationResult r = f.Transfer(count, false)) {
        S3E_TRACE("SHIP", "Ship file %s: the tile count cannot be read (%d)", source, int(r));
        return r;
    }
    if (Kiln::SerializationResult r = Kiln::IsValidSize(count, 0, Kiln::kMaxSerializedSize)) {
        S3E_TRACE("SHIP", "Ship file %s: tile count %d out of bounds", source, count);
        return r;
    }
    ShipPartTypeManager* const types = ShipPartTypeManager::GetIfAny();
    std::set<int32_t> taken;
    // Record by record: a damaged count runs into the end of the data, not into memory.
    for (int i = 0; i < count; ++i) {
        ShipFileTile tile;
        if (Kiln::SerializationResult r = transferTile(tile, s)) {
            S3E_TRACE("SHIP", "Ship file %s: tile record %d of %d cannot be read (%d); the %d tiles before it are kept",
                      source, i + 1, count, int(r), int(taken.size()));
            return r;
        }
        Ptr<ShipSlot> const cell = isPlaceable(tile, *newPlan, taken) ? GetSlot(int(tile.index)) : nullptr;
        // A name the catalogue does not know makes a type of that name.
        Ptr<ShipPart> const part = cell && types ? ShipPartHelper::CreateShipPart(
                                                       types->Get(tile.type), tile.connectors[0], tile.connectors[1],
                                                       tile.connectors[2], tile.connectors[3], nullptr)
                                                 : nullptr;
        if (!part) {
            S3E_TRACE("SHIP", "Ship file %s: tile record %d of %d (cell %d, type \"%s\") skipped", source, i + 1, count,
                      int(tile.index), tile.type.c_str());
            continue;
        }
        taken.insert(tile.index);
        cell->PutPart(part);
        part->fixed = tile.welded != 0;
        if (part->fixed)
            part->setRefundable(true);
        part->Flip();
        part->setPartRotation(tile.rotation);
    }
    return Kiln::SERIALIZATION_OK;
}

bool Ship::SaveToFile(Kiln::String const& path)
{
    Kiln::BaseGame const* const game = Kiln::GetGame();
    return Kiln::SerializationHelper::SaveToFile(this, path, game ? game->GetConfigVersion() : 0);
}

Kiln::SerializationResult Ship::LoadFromFile(Kiln::String const& path)
{
    readingFile = path;
    Kiln::SerializationResult const result = Kiln::SerializationHelper::LoadFromFile(this, path);
    readingFile = Kiln::String();
    return result;
}

Kiln::SerializationResult Ship::LoadFromFile()
{
    if (fileToLoad.isEmpty())
        return Kiln::SERIALIZATION_OK;
    Kiln::String const path = fileToLoad;
    fileToLoad = Kiln::String();
    return LoadFromFile(path);
}

}  // namespace KQ
