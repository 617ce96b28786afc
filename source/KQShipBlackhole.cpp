// Escaping a black hole: every way of handing the batteries to the double engines, and for
// each the most valuable joined group of tiles to keep; every tile thrown in counts one half.
#include "KQShip.h"
#include "KQShipTokenManager.h"

namespace KQ {

void Ship::CreateGraphNodes()
{
    DeleteGraphNodes();
    for (Ptr<ShipSlot> const& cell : slots) {
        Ptr<ShipPart> const part = cell ? cell->GetPart() : nullptr;
        if (!part)
            continue;
        auto* const node = new GraphNode(part.Get(), part->GetEnginePower() - 0.5f, cell->index);
        // Each joined pair is linked when the later of the two finds the earlier one.
        for (int d = 0; d < 4; ++d)
            if (Ptr<ShipPart> const next = GetNeighbouringConnectedPart(cell.Get(), d))
                for (GraphNode* other : graphNodes)
                    if (other->item == next.Get())
                        node->AddNeighbour(other);
        graphNodes.insert(node);
        ShipPartType const* const type = part->getType(false);
        if (type && type->IsEngineType() && type->IsEnergyPowered())
            powerableEngineNodes.insert(node);
    }
}

void Ship::DeleteGraphNodes()
{
    for (GraphNode* node : graphNodes)
        delete node;
    graphNodes.clear();
    powerableEngineNodes.clear();
}

bool Ship::IsAbleToEscapeBlackHole(int requiredPower)
{
    int tiles = 0;
    for (Ptr<ShipSlot> const& cell : slots)
        if (cell && partUnderTest(cell.Get()))
            ++tiles;
    size_t const batteries = GetTokenManager()->GetBatteryList(nullptr, true).size();
    escapeParts.clear();
    CreateGraphNodes();
    Graphs::FindBestBatteryCombination<ShipPart> search(graphNodes, powerableEngineNodes, uint64_t(batteries), 1.5f,
                                                        -0.5f);
    bool escapes = false;
    for (;;) {
        float const more = search.RunNextCombination();
        if (0.5f * float(tiles) + search.bestValue >= float(requiredPower)) {
            for (GraphNode* node : search.bestGroup)
                escapeParts.push_back(node->item);
            escapes = true;
            break;
        }
        if (more == 0.0f)
            break;
    }
    DeleteGraphNodes();
    return escapes;
}

void Ship::AddDropedPartsIntoBlackhole(std::vector<Ptr<ShipPart>> const& parts)
{
    for (Ptr<ShipPart> const& part : parts) {
        ShipPartType const* const type = part ? part->getType(false) : nullptr;
        if (type && type->IsRadioactiveType())
            ++radioactiveBlackholeDrops;
    }
}

}  // namespace KQ
