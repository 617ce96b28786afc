// One player's score of one flight: the rules it was scored with, what the ship brought home
// and lost, the streaks of earlier flights, and the sums of every other criterion's credits.
#ifndef KQ_PLAYER_SCORE_H
#define KQ_PLAYER_SCORE_H

#include "KQSingleFlightEvaluationDescription.h"

#include <cstdint>
#include <map>

namespace Kiln {
class Serializer;
}

namespace KQ {

class Ship;
class ShipPartType;

class PlayerScore {
public:
    using Rules = SingleFlightEvaluationDescription;

    // The flight's total under its own rules; never below minus the earlier flights' sum
    // unless the session allows negative scores.
    int32_t GetTotal() const;
    // Cash plus the manager's bonus.
    int32_t GetCash(Rules const& rules) const;
    // With the manager aboard: 1, 3 or 6 for 1, 2 or 3 alien kinds.
    int32_t GetManager(Rules const& rules) const;
    // The cargo's credits; marks whether the merchant earned any.
    int32_t GetCargo(Rules const& rules);
    int32_t GetBestShip(Rules const& rules) const;
    // The finishing position's credits; 0 after giving up.
    int32_t GetOrder(Rules const& rules) const;
    int32_t GetLostTiles(Rules const& rules) const;
    static int32_t CalcLostTiles(Rules const& rules, bool gaveUp, int32_t insurance, int32_t lostTiles, bool lawyer);
    int32_t GetMaxCargoPyramidHeight() const;
    static int32_t CargoPyramidHeight(int32_t red, int32_t yellow, int32_t green, int32_t blue);
    int32_t GetScoreOrder() const { return scoreOrder; }
    // Which cyan aliens and how many alien kinds are aboard; none for a resigned ship.
    void SetManager(Ship& ship);
    // An amount above 0 is a bonus, any other a penalty.
    void Book(int32_t amount);

    // Every field in declaration order; tile types by name. A damaged record leaves this
    // one as it was.
    Kiln::SerializationResult Serialize(Kiln::Serializer& s);

    Rules flightRules;
    // The class's default rules, for display.
    Rules classRules;
    int32_t cash = 0;
    int32_t red = 0;
    int32_t yellow = 0;
    int32_t green = 0;
    int32_t blue = 0;
    int32_t exposedConnectors = 0;
    bool bestShip = false;
    bool gaveUp = false;
    int32_t lostTiles = 0;
    std::map<ShipPartType*, int32_t> lostByType;
    // The cap of the lost-tile penalty.
    int32_t insurance = 0;
    // The sum of the totals of the player's earlier flights of the mission.
    int32_t previousTotal = 0;
    // 0 for the first ship.
    int32_t position = 0;
    int32_t round = 0;
    int32_t scoreOrder = -1;
    // Directly preceding flights finished first without giving up, won the best ship.
    int32_t firstPlaceStreak = 0;
    int32_t bestShipStreak = 0;
    bool lawyer = false;
    bool merchant = false;
    bool manager = false;
    bool merchantPaid = false;
    // Purple, brown, cyan: 0 to 3.
    int32_t alienKinds = 0;
    int32_t bonuses = 0;
    int32_t penalties = 0;

private:
    Kiln::SerializationResult transfer(Kiln::Serializer& s);
};

}  // namespace KQ

#endif
