// A place for one token on a tile (or on the ship cell under it): the kind of token it
// takes, the tile it belongs to and the token it holds.
#ifndef KQ_TOKEN_SLOT_H
#define KQ_TOKEN_SLOT_H

#include "KQShipPartType.h"
#include "KQTokens.h"

#include "TEV/TEVArea.h"

namespace KQ {

class ShipPart;

class TokenSlot : public TEV::Area {
public:
    // The creator sets the kind.
    TokenSlot();
    explicit TokenSlot(ShipPartType::Slot::Type kind);
    ~TokenSlot() override;
    KILN_CLASS_NAME(TEV::Area)

    ShipPartType::Slot::Type slotType = ShipPartType::Slot::Human;
    // Set by the slot's creator; the tile outlives its slots.
    ShipPart* part = nullptr;
    Ptr<Token> token;
};

}  // namespace KQ

#endif
