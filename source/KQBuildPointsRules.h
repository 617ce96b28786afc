// The build-point economy of turn-based building: what placing a tile on the ship or in an
// aside slot costs, what moving it back gives back, and whether the points of the player on
// turn cover a move. The points themselves live on the scene's points belt. So far: the
// costs and the checks and settlements of tile moves.
#ifndef KQ_BUILD_POINTS_RULES_H
#define KQ_BUILD_POINTS_RULES_H

#include <cstdint>
#include <map>
#include <vector>

namespace KQ {

class AdventureCardPile;
class BuildPointsBelt;
class Player;
class ShipPart;

class BuildPointsRules {
public:
    explicit BuildPointsRules(BuildPointsBelt& belt);
    BuildPointsRules(const BuildPointsRules&) = default;
    BuildPointsRules& operator=(const BuildPointsRules&) = delete;
    virtual ~BuildPointsRules();

    // The state a tile had when picked up (1 ship, 2 aside slot, other: heap or belt). With
    // alert set, a move the points do not cover flashes the belt.
    bool IsPossibleToDropOnShip(int32_t stateWhenPicked, bool alert, bool refundable) const;
    bool IsPossibleToDropOnAside(int32_t stateWhenPicked, bool alert) const;
    bool IsPossibleToMoveOnShipFromAside(bool alert, bool refundable) const;
    // The ship cost, less the aside cost already paid this turn for a refundable tile.
    int32_t GetFromAsideToShipDropCost(bool refundable) const;

    // A tile taken face down from the pile pays for its reveal when the points cover it.
    void HandlePickPartRules(ShipPart* part);

    // Settlements of a drop.
    void DropPartOnShip();
    void DropPartOnShipFromAside(bool refundable);
    void DropPartOnAside();
    void DropPartOnAsideFromShip(bool refundable);
    void DropPartOnBeltFromShip();
    void DropPartOnBeltFromAside();

    // The piles each player has looked at in this building phase.
    bool IsAdventurePileSeenAlready(Player* player, AdventureCardPile* pile) const;
    void SetAdventurePileTaken(Player* player, AdventureCardPile* pile);

    int32_t revealCost = 1;
    int32_t shipCost = 2;
    int32_t asideCost = 1;
    // Protected rounds still to come in this building phase: no finish shortens building yet.
    int32_t protectedTurnsLeft = 0;

private:
    bool covers(int32_t cost, bool alert) const;

    BuildPointsBelt& belt;
    std::map<Player*, std::vector<AdventureCardPile*>> seenPiles;
};

}  // namespace KQ

#endif
