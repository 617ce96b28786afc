// The adventure cards of one game session. So far: the face-down piles of the current
// round, which players may look at while building.
#ifndef KQ_ADVENTURE_CARD_MANAGER_H
#define KQ_ADVENTURE_CARD_MANAGER_H

#include "KQShipPlan.h"

#include "Kiln/KilnRefCount.h"

#include <vector>

namespace KQ {

class AdventureCardPile;

class AdventureCardManager {
public:
    AdventureCardManager();
    AdventureCardManager(const AdventureCardManager&);
    AdventureCardManager& operator=(const AdventureCardManager&);
    ~AdventureCardManager();

    // The building phase's piles for a ship class, the flight deck made of them, and the
    // flight's additional deck. The decks themselves come with the card files.
    void InitPiles(int count, ShipPlan::Type type);
    void ConvertPilesToFlightDeck();
    void CreateAdditionalDeckForFlight();

    // Index 0 first.
    std::vector<Ptr<AdventureCardPile>> piles;
};

}  // namespace KQ

#endif
