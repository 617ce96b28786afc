// The adventure cards of one game session. So far: the face-down piles of the current
// round, which players may look at while building.
#ifndef KQ_ADVENTURE_CARD_MANAGER_H
#define KQ_ADVENTURE_CARD_MANAGER_H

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

    // Index 0 first.
    std::vector<Ptr<AdventureCardPile>> piles;
};

}  // namespace KQ

#endif
