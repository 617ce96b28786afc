// The finish-order token of real-time building: the card a player carries to the slot on
// its ship to end its building. Its drag and drop come with the build scene; so far it makes
// the game event of that drop.
#ifndef KQ_ORDINAL_TOKEN_H
#define KQ_ORDINAL_TOKEN_H

#include "TEV/TEVCard.h"

namespace KQ {

class EventDropOrdinalTokenOnSlot;
class Player;

class OrdinalToken : public TEV::Card {
public:
    OrdinalToken();
    ~OrdinalToken() override;
    KILN_CLASS_NAME(TEV::Card)

    // The drop of this token by the player; null without a player.
    Ptr<EventDropOrdinalTokenOnSlot> CreateDropOrdinalTokenOnSlotEvent(Ptr<Player> player);
    void SendDropOrdinalTokenOnSlotEvent(Ptr<Player> player);
};

}  // namespace KQ

#endif
