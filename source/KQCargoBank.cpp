#include "KQCargoBank.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(CargoBank, "CargoBank");

CargoBank::CargoBank()
{
    // The goods lie in rows the player can read at a glance.
    SetArranged(true);
    SetBgType(BG_COLOR);
}

CargoBank::~CargoBank() = default;

}  // namespace KQ
