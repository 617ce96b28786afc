// Whether a built ship obeys the connector rule: every tile joins its neighbours.
#ifndef KQ_TEST_SHIP_VALIDITY_H
#define KQ_TEST_SHIP_VALIDITY_H

#include "KQShip.h"
#include "KQShipBuildRules.h"
#include "KQShipPart.h"

inline bool ShipObeysConnectorRule(const KQ::Ship& ship)
{
    for (uint32_t i = 0; i < ship.slots.size(); ++i) {
        KQ::ShipSlot const* slot = ship.slots[i].Get();
        KQ::ShipPart* part = slot ? slot->HeldPart() : nullptr;
        if (!part)
            continue;
        KQ::ShipPart* around[4];
        KQ::ShipBuildRule::fillNeighbours(part, ship, i, around);
        if (!KQ::ConnectorRule::validateRotation(part, around))
            return false;
    }
    return true;
}

#endif
