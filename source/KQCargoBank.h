// The flight's cargo bank: the goods a planet, a station, smugglers or a junkyard offer lie
// here while the player drags them aboard; hidden between such cards.
#ifndef KQ_CARGO_BANK_H
#define KQ_CARGO_BANK_H

#include "KQTokens.h"

#include "TEV/TEVTokenBank.h"

#include <vector>

namespace KQ {

class CargoBank : public TEV::TokenBank {
public:
    CargoBank();
    ~CargoBank() override;
    KILN_CLASS_NAME(TEV::TokenBank)

    // The side of a token lying in the bank.
    static constexpr float kTokenSize = 80.0f;

    // The bank holds new tokens of exactly these types, in order, above the bank.
    void LoadTokens(const std::vector<TokenType>& types);
    void SetTokenSize(Token* token) const;
};

}  // namespace KQ

#endif
