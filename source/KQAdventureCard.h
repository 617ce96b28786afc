// An adventure card of the flight deck. So far only what a player keeps of the cards it has
// looked at during building.
#ifndef KQ_ADVENTURE_CARD_H
#define KQ_ADVENTURE_CARD_H

#include "TEV/TEVCard.h"

namespace KQ {

class AdventureCard : public TEV::Card {
public:
    AdventureCard();
    ~AdventureCard() override;
    KILN_CLASS_NAME(TEV::Card)
};

}  // namespace KQ

#endif
