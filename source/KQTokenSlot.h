// A place for one token on a tile (or on the ship cell under it): the kind of token it
// takes, the tile it belongs to and the token it holds, with the rules for which tokens it
// takes: the cabins' human and alien rules, the batteries' and the special cargo's.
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

    // Puts the token in the empty slot, sized to it.
    void AddToken(Ptr<Token> newToken);
    // Empties the slot; detach takes the token out of the slot's children too.
    Ptr<Token> RemoveToken(bool detach);

    bool AcceptsCrew(TokenCrew::CrewType crew) const;
    bool AcceptsBatteries(TokenBattery::BatteryType battery) const;
    bool AcceptsCargo(TokenCargo::CargoType cargo) const;
    // Special holds fit only red cargo, so placing by best fit keeps them free for it.
    bool BestFitsCargo(TokenCargo::CargoType cargo) const;
    bool AcceptType(TokenType const& type) const;
    bool AcceptType(Token::TokenType kind) const;
    bool BestFitType(TokenType const& type) const;

    ShipPartType::Slot::Type slotType = ShipPartType::Slot::Human;
    // Set by the slot's creator; the tile outlives its slots.
    ShipPart* part = nullptr;
    Ptr<Token> token;
};

}  // namespace KQ

#endif
