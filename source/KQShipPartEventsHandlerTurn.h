// The tile gesture handler of the player on turn in turn-based building. Revealing a tile
// and placing tiles cost build points, which decide what may be taken and dropped; tiles on
// the belts are handed over by their belt. The tiles' own move events stay off: the end of
// the turn carries the turn's placements (a flip is still sent).
#ifndef KQ_SHIP_PART_EVENTS_HANDLER_TURN_H
#define KQ_SHIP_PART_EVENTS_HANDLER_TURN_H

#include "KQShipPartEventsHandler.h"

namespace KQ {

class ShipPartEventsHandlerTurn : public ShipPartEventsHandler {
public:
    bool onTap(ShipPart* part, float x, float y, Kiln::MouseButton button) override;
    bool onDragStart(ShipPart* part, int touch, float x, float y) override;
    bool onDrag(ShipPart* part, int touch, float x, float y, float dx, float dy) override;
    bool onDragEnd(ShipPart* part, int touch, float x, float y) override;
    bool onDragTapRotate(ShipPart* part, Kiln::DragTapRotateGestureEvent::Rotation rotation, float x1, float y1,
                         float x2, float y2) override;
    bool PickPart(ShipPart* part, float x, float y) override;

private:
    // Where the tile goes back when a drop is refused: by where its drag started.
    void FallBack(ShipPart* part, float releaseY);

    // Set by every drag move: only a tile that moved takes its attach offset to the drop.
    bool moved = false;
};

}  // namespace KQ

#endif
