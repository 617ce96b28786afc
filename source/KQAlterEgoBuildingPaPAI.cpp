#include "KQAlterEgoBuildingPaPAI.h"

#include "KQPlayer.h"
#include "KQShipPart.h"

#include <utility>

namespace KQ {

AlterEgoBuildingPaPAI::AlterEgoBuildingPaPAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings,
                                             unsigned seed)
    : BuildingPaPAI(std::move(player), std::move(settings), seed)
{
}

AlterEgoBuildingPaPAI::~AlterEgoBuildingPaPAI() = default;

Ptr<ShipPart> AlterEgoBuildingPaPAI::CreateTmpPart(ShipPart* part, bool replayed, Player* player)
{
    (void)replayed;
    if (!part)
        return nullptr;
    Ptr<ShipPart> copy = part->CreatePartFromPart();
    if (!copy)
        return nullptr;
    copy->alterEgoCopy = true;
    // Someone must hold the copy: the player's hand, else the place of the original, unseen.
    if (player && player->hand) {
        player->PutToHand(copy.Get());
    } else if (TEV::Component* parent = part->GetParent()) {
        copy->SetVisible(false);
        parent->Add(Ptr<TEV::Component>(copy.Get()));
    }
    return copy;
}

}  // namespace KQ
