// The tile gesture handler of real-time building: a tap turns a tile, a drag picks it up,
// turns it face up over the ship, welds the tile placed before, lets a hovering tile turn
// to fit the cell under it, and the release drops it on a cell, an aside slot or the pile.
// A drop on the ship or aside waits for its event; until then no new drag starts.
#ifndef KQ_SHIP_PART_EVENTS_HANDLER_REAL_H
#define KQ_SHIP_PART_EVENTS_HANDLER_REAL_H

#include "KQShipPartEventsHandler.h"

#include "TEV/TEVDraggingSpeedCalculator.h"

#include "IwGeomVec2.h"

namespace KQ {

class ShipPartEventsHandlerReal : public ShipPartEventsHandler {
public:
    ShipPartEventsHandlerReal() : speedCalculator(4.0f) {}

    bool onTap(ShipPart* part, float x, float y, Kiln::MouseButton button) override;
    bool onDragStart(ShipPart* part, int touch, float x, float y) override;
    bool onDrag(ShipPart* part, int touch, float x, float y, float dx, float dy) override;
    bool onDragEnd(ShipPart* part, int touch, float x, float y) override;
    bool onDragTapRotate(ShipPart* part, Kiln::DragTapRotateGestureEvent::Rotation rotation, float x1, float y1,
                         float x2, float y2) override;
    void OnUpdate(float dtMs) override;
    void StopWaitingForDrop() override;

    bool IsDropPending() const { return dropPending; }
    // An answer lost on the way (online) must not lock the hand for ever: after this long
    // without the drop's event the handler takes drags again.
    static constexpr float DROP_PENDING_TIMEOUT_MS = 10000.0f;

private:
    // Turns the tile a quarter turn when this device's player may touch it.
    bool Turn(ShipPart* part, bool clockwise, bool whileDragging);
    // Nothing took the tile: back on the pile or where it came from.
    void FallBack(ShipPart* part, CIwFVec2 drop);

    bool moved = false;
    bool dropPending = false;
    float dropPendingMs = 0.0f;
    TEV::DraggingSpeedCalculator speedCalculator;
};

}  // namespace KQ

#endif
