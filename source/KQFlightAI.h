// A computer player's decisions in flight. The flight scene makes one for each computer
// seat (and, under the autopilot, for each person); the session makes one for a seat that a
// computer opponent takes over during the flight. Every decision is a flight event for the
// AI's player: sent through the game, so that it is logged and replayed, or, while the
// autopilot plays, handed to the current flight state to apply. It keeps the track as it
// last heard of it.
#ifndef KQ_FLIGHT_AI_H
#define KQ_FLIGHT_AI_H

#include "KQShip.h"

#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnString.h"

#include <cstdint>
#include <set>
#include <vector>

namespace KQ {

class AdventureCard;
class BaseFlightEvent;
class Player;
class ShipPart;
class ShipSlot;

class FlightAI : public Kiln::RefCount {
public:
    // The player owns its AI: the link back is not counted.
    explicit FlightAI(Player* owner = nullptr);
    ~FlightAI() override;

    // Stamps the event with the AI's player, then sends it (or queues it, autopilot).
    void SendEvent(Ptr<BaseFlightEvent> event);
    // The card just revealed.
    void RevealCard(Ptr<AdventureCard> card);
    // Before a card: the AI goes on.
    void RevealCardOrQuit();
    // The track, front first, one entry per day (null for an empty day): both the AI's
    // working copy and the one it goes back to.
    void UpdatePlayerPositions(const std::vector<Player*>& lane);
    // The aliens the AI's ship takes on, from the cyan kinds still free: one of each kind the
    // ship can hold, each in its own cabin.
    void PlaceAliens(const std::set<int32_t>& freeCyanKinds);
    // Powers what it can of the valid tiles (in the order given, strongest first), each from
    // the first unused battery in grid order that can power it; always sends the event, empty
    // when nothing can be powered.
    void ChargeParts(const std::vector<Ptr<ShipPart>>& validParts);
    // Against one projectile a single powered tile is enough: the first valid tile (in the
    // order given) that an unused battery can power; always sends the event, empty when none
    // can.
    void ChargePartsProjectileDefense(const std::vector<Ptr<ShipPart>>& validParts, Ptr<ShipSlot> hitSlot,
                                      const Kiln::String& remainingProjectiles, bool isMeteor);
    // A broken ship keeps the piece the ship itself rates best.
    void PickShipPiece(const Ship::ShipBreakingResults& results);

    Player* GetPlayer() const { return player.Get(); }
    const std::vector<Player*>& GetTrack() const { return track; }
    const std::vector<AdventureCard*>& GetRevealedCards() const { return revealedCards; }

private:
    // Powers up to limit of the valid tiles, each from the first unused battery in grid
    // order that can power it, and sends the event.
    void chargeWithBatteries(const std::vector<Ptr<ShipPart>>& validParts, size_t limit);

    Kiln::WeakPtr<Player> player;
    std::vector<AdventureCard*> revealedCards;
    std::vector<Player*> track;
    std::vector<Player*> savedTrack;
};

}  // namespace KQ

#endif
