#include "KQTokenSlot.h"

namespace KQ {

KILN_DEFINE_CLASS_NAME(TokenSlot, "TokenSlot");

TokenSlot::TokenSlot() : TEV::Area(TEV::Area::BG_NONE)
{
    SetPivot(0.5f, 0.5f);
}

TokenSlot::TokenSlot(ShipPartType::Slot::Type kind) : TokenSlot()
{
    slotType = kind;
}

TokenSlot::~TokenSlot() = default;

}  // namespace KQ
