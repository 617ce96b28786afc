// A computer player's decisions in flight. The flight scene makes one for each computer
// seat (and, under the autopilot, for each person). Every decision is a flight event for
// the AI's player: sent through the game, so that it is logged and replayed, or, while the
// autopilot plays, handed to the current flight state to apply.
#ifndef KQ_FLIGHT_AI_H
#define KQ_FLIGHT_AI_H

#include "Kiln/KilnRefCount.h"

#include <cstdint>
#include <set>
#include <vector>

namespace KQ {

class AdventureCard;
class BaseFlightEvent;
class Player;

class FlightAI : public Kiln::RefCount {
public:
    explicit FlightAI(Player* player = nullptr);
    ~FlightAI() override;

    // Stamps the event with the AI's player, then sends it (or queues it, autopilot).
    void SendEvent(Ptr<BaseFlightEvent> event);
    // The card just revealed.
    void RevealCard(Ptr<AdventureCard> card);
    // Before a card: the AI goes on.
    void RevealCardOrQuit();
    // The AI's view of the track, front first (null for an empty day).
    void UpdatePlayerPositions(const std::vector<Player*>& players);
    // The aliens the AI's ship takes on; so far the cabins keep their humans.
    void PlaceAliens(const std::set<int32_t>& freeCyanKinds);

    Player* GetPlayer() const { return player.Get(); }
    const std::vector<AdventureCard*>& GetRevealedCards() const { return revealedCards; }

private:
    Kiln::WeakPtr<Player> player;
    std::vector<AdventureCard*> revealedCards;
    std::vector<Player*> positions;
    std::vector<Player*> savedPositions;
};

}  // namespace KQ

#endif
