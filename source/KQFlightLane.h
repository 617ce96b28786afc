// The flight's track: the single source of the order in which players act, leader first.
// So far it keeps the order in which the ships took off, holds the ships one below the other
// in that order and drops the ships that left the flight; the days of the track, its avatars
// and its moves come with the track itself.
#ifndef KQ_FLIGHT_LANE_H
#define KQ_FLIGHT_LANE_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnString.h"

#include <vector>

namespace KQ {

class Player;
class Ship;

class FlightLane : public TEV::Area {
public:
    // The standard animation time of the whole flight, in seconds.
    static constexpr float kAnimTime = 2.0f;
    // The side of a player's avatar on the track.
    static constexpr float kAvatarSize = 150.0f;
    // Between two ships on the track.
    static constexpr float kShipGap = 50.0f;

    FlightLane();
    ~FlightLane() override;
    KILN_CLASS_NAME(TEV::Area)

    // The session's flying players take their places: by their finishing-order token (the
    // first token leads), players without one behind them in seat order. Their ships join
    // the track.
    void InitLaneByPlayers(float detailBorder);
    // The players still on the track, leader first.
    std::vector<Ptr<Player>> GetPlayersInOrder() const;
    // The ship of the next player behind the ship's owner, or in front of it; null at the end
    // of the track or for a ship not on it.
    Ship* GetShipBehind(const Ship* ship) const;
    Ship* GetShipBefore(const Ship* ship) const;
    // The player leaves the track (its ship resigned).
    void RemovePlayer(Player* player);
    // The order line of the flight log: the players' names, leader first.
    Kiln::String GetLaneLog() const;
    float GetAvatarSize() const { return kAvatarSize; }
    void HighlightThisPlayer() {}

private:
    Ship* neighbour(const Ship* ship, int step) const;
    std::vector<Ptr<Player>> order;
};

}  // namespace KQ

#endif
