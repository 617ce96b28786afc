// The turn-based computer opponent that plays a copy of this device's player's building
// ("alterEgo"): it takes the same plan, copies every tile the person has built into the same
// cell of its own ship, spends the rest of its points turning up tiles, and finishes when the
// person does. Pacing, turning up tiles and ending turns are the turn-based opponent's.
#ifndef KQ_ALTER_EGO_BUILDING_PAP_AI_H
#define KQ_ALTER_EGO_BUILDING_PAP_AI_H

#include "KQBuildingPaPAI.h"

namespace KQ {

class OrdinalToken;
class Player;
class ShipPart;

class AlterEgoBuildingPaPAI : public BuildingPaPAI {
public:
    AlterEgoBuildingPaPAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings, unsigned seed);
    // The token it holds goes back to nobody's hand.
    ~AlterEgoBuildingPaPAI() override;

    // From its first frame it holds the lowest finish-order token; then as the turn-based
    // opponent, without waiting for its events.
    void Process(float dtMs) override;
    void SwitchIntention() override;
    // The token it holds is laid.
    void FinishBuilding() override;
    // Copies the person's new tiles, or finishes when the person has.
    void ProcessAlterEgo();
    // Turns up tiles while the points exceed the store, then ends the turn.
    void ProcessAlterCheckPoints();
    // The person's plan. 200 (ask again in 200 ms) while the person's ship has no plan yet;
    // without a person, or when no plan offered bears its name, the first plan with a trace
    // line. 0 once the choice is sent.
    int ChoosePlanIndex() override;

    // The opponent's own copy of a tile, marked as a copy. Without noAnimation and with a
    // player it flies from the tile to that player's ship miniature and goes; otherwise it
    // waits unseen beside the original for the end-of-turn event that lays it, as a replay
    // makes it again.
    static Ptr<ShipPart> CreateTmpPart(ShipPart* part, bool noAnimation, Player* player);

    bool tokenTaken = false;
    Ptr<OrdinalToken> heldToken;
};

}  // namespace KQ

#endif
