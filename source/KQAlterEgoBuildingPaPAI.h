// The turn-based computer opponent that plays a copy of a person's building ("alterEgo").
#ifndef KQ_ALTER_EGO_BUILDING_PAP_AI_H
#define KQ_ALTER_EGO_BUILDING_PAP_AI_H

#include "KQBuildingPaPAI.h"

namespace KQ {

class Player;
class ShipPart;

class AlterEgoBuildingPaPAI : public BuildingPaPAI {
public:
    AlterEgoBuildingPaPAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings, unsigned seed);
    ~AlterEgoBuildingPaPAI() override;

    // The opponent's own copy of a tile, marked as a copy; with `replayed` it is made as a
    // replay makes it again. The player, when given, holds it in hand.
    static Ptr<ShipPart> CreateTmpPart(ShipPart* part, bool replayed, Player* player);
};

}  // namespace KQ

#endif
