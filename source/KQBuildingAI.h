// The building phase's computer opponent: the player it builds for, its tuning and the seed
// of its own random numbers. The kinds differ by building mode; their moves come with the
// building AI itself.
#ifndef KQ_BUILDING_AI_H
#define KQ_BUILDING_AI_H

#include "KQAISettings.h"
#include "KQFlightNeeds.h"

#include "Kiln/KilnRefCount.h"

#include <cstdint>
#include <set>

namespace KQ {

class AdventureCardPile;
class Player;
class Ship;

class BuildingAI : public Kiln::RefCount {
public:
    BuildingAI(Kiln::RefCountedPtr<Player> player, Ptr<AISettings> settings, unsigned seed);
    ~BuildingAI() override;

    Player* GetPlayer() const { return player; }
    AISettings* GetSettings() const { return settings.Get(); }
    unsigned GetSeed() const { return seed; }
    // The ship it builds, once its player has one.
    virtual void SetShip(Kiln::RefCountedPtr<Ship> value) { ship = value.Get(); }
    Ship* GetShip() const { return ship; }
    // One frame of building, while the build scene runs; the kinds make their moves here.
    virtual void Process(float dtMs) { (void)dtMs; }
    // The player has looked at the pile: its cards join the estimate as revealed, and the
    // AI remembers the pile by its number, once.
    void AdvPileSeen(AdventureCardPile* pile);
    const std::set<int>& GetSeenPiles() const { return seenPiles; }
    FlightNeeds& GetFlightNeeds() { return needs; }

private:
    // The player owns its AI: a counted link back would keep both alive.
    Player* player;
    // The player owns the ship as well.
    Ship* ship = nullptr;
    Ptr<AISettings> settings;
    unsigned seed;
    FlightNeeds needs;
    // By pile number: the same on every device, whatever the piles' addresses.
    std::set<int> seenPiles;
};

}  // namespace KQ

#endif
