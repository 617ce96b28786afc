// The flight's cargo bank: the goods a planet, a station, smugglers or a junkyard offer lie
// here while the player drags them aboard; hidden between such cards.
#ifndef KQ_CARGO_BANK_H
#define KQ_CARGO_BANK_H

#include "TEV/TEVTokenBank.h"

namespace KQ {

class CargoBank : public TEV::TokenBank {
public:
    CargoBank();
    ~CargoBank() override;
    KILN_CLASS_NAME(TEV::TokenBank)
};

}  // namespace KQ

#endif
