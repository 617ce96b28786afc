// The build-point economy of turn-based building: what placing a tile on the ship or in an
// aside slot costs, what moving it back gives back, and whether the points of the player on
// turn cover a move. The points themselves live on the scene's points belt. It also counts
// the rounds: the protected turns, then the final countdown that the first finish-order
// token starts, which the scene's turn clock shows.
#ifndef KQ_BUILD_POINTS_RULES_H
#define KQ_BUILD_POINTS_RULES_H

#include "Kiln/KilnFastDelegate.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

namespace KQ {

class AdventureCardPile;
class BuildPointsBelt;
class Player;
class ShipPart;
class TurnBasedClock;

class BuildPointsRules {
public:
    explicit BuildPointsRules(BuildPointsBelt& belt, TurnBasedClock* clock = nullptr);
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

    // Whether the points cover a reveal (alert on refusal).
    bool IsPossibleToTakePart(bool alert) const;
    // A face-down tile is turned: its price when the points cover it, else 0 and no charge.
    int32_t RevealPart();
    // A tile taken face down from the pile pays for its reveal when the points cover it.
    void HandlePickPartRules(ShipPart* part);

    // What a dragged tile would cost (used) or give back (returned) if dropped where it is,
    // shown on the belt: over the ship or an aside slot, coming from either or from
    // elsewhere. A move within the ship or within the aside slots, or to nowhere from a belt,
    // shows nothing.
    void DragAboveShip();
    void DragAboveShipFromAside(bool refundable);
    void DragAboveShipFromShip();
    void DragAboveAside();
    void DragAboveAsideFromShip(bool refundable);
    void DragAboveAsideFromAside();
    void DragFromShip();
    void DragFromAside();
    void Drag();

    // Settlements of a drop.
    void DropPartOnShip();
    void DropPartOnShipFromAside(bool refundable);
    void DropPartOnAside();
    void DropPartOnAsideFromShip(bool refundable);
    void DropPartOnBeltFromShip();
    void DropPartOnBeltFromAside();

    // The piles each player has looked at in this building phase.
    bool IsAdventurePileSeenAlready(Player* player, AdventureCardPile* pile) const;
    // Another player's look: marked and remembered, charged to nobody here.
    void SetAdventurePileTaken(Player* player, AdventureCardPile* pile);
    // This device's player looks at a pile for the first time: the look cost of the ship's
    // class is charged; looking again is free.
    void TakeAdventurePile(Player* player, AdventureCardPile* pile);
    // Whether the player may look at the pile: anybody but this device's player, and a pile
    // seen before, always; otherwise the points must cover the look (alert on refusal) and
    // a finished player may not.
    bool IsPossibleToTakeAdventurePile(Player* player, AdventureCardPile* pile, bool alert) const;

    // Reads the turn rules file (a file that does not load keeps every value) and shows
    // the protected turns of the ship class on the clock.
    void SetFromFile(const Kiln::String& path, int32_t shipClass);
    // A turn starts for a player whose points this device shows on the belt.
    void SetNewRoundPoints(Player* player);
    // A turn starts for another online player: the turn's points, saved points not added.
    int32_t NextPlayerTurn();
    // Every player has had a turn: the protected turns, then the final turns count down.
    void NewRound();
    // A player laid a finish-order token. The first one after the protected rounds restarts
    // the round for those still building; games made before version 149 restart it at
    // every token.
    void OrdinalTokenTaken();
    // False while the belt holds more points than may be stored, else as below.
    bool IsNextRoundAvailale() const;
    // False during the last final round and after it.
    bool IsNextRoundAvailaleWithoutPoints() const;
    void SavePoints(Player* player);
    void SavePoints(Player* player, int32_t points);
    int32_t GetSavedPoints(Player* player) const;
    int32_t GetAdvCardsRevealCost(int32_t shipClass) const;

    // Called with the final turns left plus one when the final countdown first shows.
    fastdelegate::FastDelegate1<int> finalCountdownListener;

    int32_t revealCost = 1;
    int32_t shipCost = 2;
    int32_t asideCost = 1;
    // Protected rounds still to come in this building phase: no finish shortens building yet.
    int32_t protectedTurnsLeft = 0;
    // Set by the first finish-order token; never cleared.
    bool finalCountdownStarted = false;
    int32_t finalTurnsLeft = -1;
    int32_t finalTurns = 4;
    int32_t pointsPerFinalTurn = 6;
    int32_t pointsToStore = 3;
    int32_t pointsPerTurn = 7;
    std::map<int32_t, int32_t> protectedTurns{{1, 5}, {2, 7}, {3, 10}, {4, 10}};
    std::map<int32_t, int32_t> advCardsCost{{1, 4}, {2, 5}, {3, 6}, {4, 6}};
    // The points of the first turns of the game, one a turn.
    std::deque<int32_t> startingPoints;
    // Turns still to start in this round; -1 before the first.
    int32_t playersLeftInRound = -1;
    int32_t finishedPlayers = 0;
    // From this version on only the first finish-order token restarts the round.
    static constexpr int32_t kVersionRoundRestartOnce = 149;

private:
    bool covers(int32_t cost, bool alert) const;
    void countTurn();
    void showFinalCountdown();

    BuildPointsBelt& belt;
    TurnBasedClock* clock = nullptr;
    // Keyed by player id: the same on every device and in every replay.
    std::map<int32_t, int32_t> savedPoints;
    std::map<int32_t, std::vector<AdventureCardPile*>> seenPiles;
};

}  // namespace KQ

#endif
