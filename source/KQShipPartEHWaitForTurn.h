// The tile gesture handler of this device's player while another player is on turn: tiles
// on the belts may be turned, and one handed over by its belt may be held over the ship to
// see where it would fit and what it would cost, but every release puts it back on its
// belt. Nothing is built, revealed or paid, and no tile sends an event of its own.
#ifndef KQ_SHIP_PART_EH_WAIT_FOR_TURN_H
#define KQ_SHIP_PART_EH_WAIT_FOR_TURN_H

#include "KQShipPartEventsHandler.h"

namespace KQ {

class ShipPartEHWaitForTurn : public ShipPartEventsHandler {
public:
    bool onTap(ShipPart* part, float x, float y, Kiln::MouseButton button) override;
    // Tiles are taken only through a belt.
    bool onDragStart(ShipPart* part, int touch, float x, float y) override;
    bool onDrag(ShipPart* part, int touch, float x, float y, float dx, float dy) override;
    bool onDragEnd(ShipPart* part, int touch, float x, float y) override;
    bool onDragTapRotate(ShipPart* part, Kiln::DragTapRotateGestureEvent::Rotation rotation, float x1, float y1,
                         float x2, float y2) override;
    bool PickPart(ShipPart* part, float x, float y) override;
};

}  // namespace KQ

#endif
