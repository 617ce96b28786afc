// The tile gesture handler of real-time building. So far: the drop lock. A drag that ends
// with its tile waiting for its drop event (the tile's dropLocked) makes the handler refuse
// new drags until the drop is applied or another player turns out to have been first.
#ifndef KQ_SHIP_PART_EVENTS_HANDLER_REAL_H
#define KQ_SHIP_PART_EVENTS_HANDLER_REAL_H

#include "KQShipPartEventsHandler.h"

namespace KQ {

class ShipPartEventsHandlerReal : public ShipPartEventsHandler {
public:
    bool onDragStart(ShipPart* part, int touch, float x, float y) override;
    bool onDrag(ShipPart* part, int touch, float x, float y, float dx, float dy) override;
    bool onDragEnd(ShipPart* part, int touch, float x, float y) override;
    void StopWaitingForDrop() override { dropPending = false; }

    bool IsDropPending() const { return dropPending; }

private:
    bool moved = false;
    bool dropPending = false;
};

}  // namespace KQ

#endif
