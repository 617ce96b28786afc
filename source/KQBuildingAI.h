// The building phase's computer opponent: the player it builds for, its tuning and the seed
// of its own random numbers. The kinds differ by building mode; their moves come with the
// building AI itself.
#ifndef KQ_BUILDING_AI_H
#define KQ_BUILDING_AI_H

#include "KQAISettings.h"

#include "Kiln/KilnRefCount.h"

#include <cstdint>
#include <vector>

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
    // Picks one of its player's plans for the round by its own generator (so the game's is
    // left alone), sends the choice as its player's event and answers 0: nothing more to do.
    int ChoosePlanIndex();
    // The player has looked at the pile: the AI remembers it, once.
    void AdvPileSeen(AdventureCardPile* pile);
    const std::vector<Ptr<AdventureCardPile>>& GetSeenPiles() const { return seenPiles; }

private:
    // The player owns its AI: a counted link back would keep both alive.
    Player* player;
    // The player owns the ship as well.
    Ship* ship = nullptr;
    Ptr<AISettings> settings;
    unsigned seed;
    std::vector<Ptr<AdventureCardPile>> seenPiles;
};

}  // namespace KQ

#endif
