// A computer player's decisions in flight. The flight phase makes one for each computer
// seat; what it decides comes with the flight. It keeps the track as it last heard of it.
#ifndef KQ_FLIGHT_AI_H
#define KQ_FLIGHT_AI_H

#include "Kiln/KilnRefCount.h"

#include <vector>

namespace KQ {

class Player;

class FlightAI : public Kiln::RefCount {
public:
    // The player owns its AI: the link back is not counted.
    explicit FlightAI(Player* owner = nullptr) : player(owner) {}
    ~FlightAI() override = default;

    Player* GetPlayer() const { return player; }
    // The track, front first, one entry per day (null for an empty day): both the AI's
    // working copy and the one it goes back to.
    void UpdatePlayerPositions(const std::vector<Player*>& lane)
    {
        track = lane;
        savedTrack = lane;
    }
    const std::vector<Player*>& GetTrack() const { return track; }

private:
    Player* player;
    std::vector<Player*> track;
    std::vector<Player*> savedTrack;
};

}  // namespace KQ

#endif
