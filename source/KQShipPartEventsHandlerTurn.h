// The tile gesture handler of the player on turn in turn-based building. So far: taking a
// tile that a belt hands over, which the tile's own move events do not report (the end of
// the turn sends the turn's placements).
#ifndef KQ_SHIP_PART_EVENTS_HANDLER_TURN_H
#define KQ_SHIP_PART_EVENTS_HANDLER_TURN_H

#include "KQShipPartEventsHandler.h"

namespace KQ {

class ShipPartEventsHandlerTurn : public ShipPartEventsHandler {
public:
    bool PickPart(ShipPart* part, float x, float y) override;
};

}  // namespace KQ

#endif
