// The tile gesture handler of the player on turn in turn-based building. Revealing a tile
// and placing tiles cost build points, which decide what may be taken and dropped; tiles on
// the belts are handed over by their belt. The tiles' own move events stay off: the end of
// the turn carries the turn's placements (a flip is still sent).
#ifndef KQ_SHIP_PART_EVENTS_HANDLER_TURN_H
#define KQ_SHIP_PART_EVENTS_HANDLER_TURN_H

#include "KQShipPartEventsHandler.h"

#include "IwGeomFVec2.h"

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

    // While a tile is dragged over the probe point: the belt's preview of what a drop there
    // would cost or give back, the alert where the points do not cover it, and the target
    // marks. With the automatic turn, a tile over a cell turns to fit it; `animating` says
    // whether the tile's animation is open (the caller commits it).
    static void PreviewDrop(ShipPart& part, CIwFVec2 probe, bool autoTurn, bool& animating);
    // Picks the tile up for this device's player and starts its drag: the player on turn
    // pays for a tile from the pile, a waiting player only holds the tile.
    static bool PickUp(ShipPart& part, float x, float y, bool onTurn);
    // Whether a drag move on the tile belongs to this device's drag under way; otherwise
    // `answer` is what the handler returns.
    static bool IsDraggedHere(ShipPart* part, bool& answer);

private:
    // Where the tile goes back when a drop is refused: by where its drag started.
    void FallBack(ShipPart* part, float releaseY);

    // Set by every drag move: only a tile that moved takes its attach offset to the drop.
    bool moved = false;
};

}  // namespace KQ

#endif
