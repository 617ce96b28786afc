// The flight's cargo bank: the goods a planet, a station, smugglers or a junkyard offer lie
// here while the player drags them aboard; hidden between such cards.
#ifndef KQ_CARGO_BANK_H
#define KQ_CARGO_BANK_H

#include "KQTokens.h"

#include "TEV/TEVTokenBank.h"

#include "IwColour.h"

#include <vector>

namespace KQ {

class CargoBank : public TEV::TokenBank {
public:
    CargoBank();
    ~CargoBank() override;
    KILN_CLASS_NAME(TEV::TokenBank)

    // A token lying in the bank: a battery is narrow and tall, the others square.
    static constexpr float kBatteryWidth = 44.0f;
    static constexpr float kBatteryHeight = 130.0f;
    static constexpr float kTokenSize = 120.0f;
    static const char* const kPanel;
    // The panel a little see-through while it waits; whole while a token is held over it.
    static constexpr CIwColour kIdleTint{255, 255, 255, 215};
    static constexpr CIwColour kHeldTint{255, 255, 255, 255};

    // The bank holds new tokens of exactly these types, in order, above the bank.
    void LoadTokens(const std::vector<TokenType>& types);
    // Pairs of a colour letter (b, g, y, r) and a count 1 to 9, as "b2r1": the bank holds
    // that cargo; a pair with another letter or count is skipped, an odd last character
    // ignored.
    void LoadCargo(const char* cargo);
    // Null does nothing.
    void SetTokenSize(Token* token) const;

private:
    void putNew(const Ptr<Token>& token);
};

}  // namespace KQ

#endif
