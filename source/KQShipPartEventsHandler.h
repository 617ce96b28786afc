// What the build scenes' tile gesture handlers answer: the playing states hand every
// gesture on a tile to the scene's handler, whose answer says whether it took the gesture.
// The real-time and turn-based handlers decide what a tap, a drag and a rotation do.
#ifndef KQ_SHIP_PART_EVENTS_HANDLER_H
#define KQ_SHIP_PART_EVENTS_HANDLER_H

#include "Kiln/Gestures/KilnGestureEvents.h"

namespace KQ {

class ShipPart;

class ShipPartEventsHandler {
public:
    ShipPartEventsHandler() = default;
    ShipPartEventsHandler(const ShipPartEventsHandler&) = delete;
    ShipPartEventsHandler& operator=(const ShipPartEventsHandler&) = delete;
    virtual ~ShipPartEventsHandler();

    virtual bool onTap(ShipPart* part, float x, float y, Kiln::MouseButton button);
    virtual bool onDragStart(ShipPart* part, int touch, float x, float y);
    virtual bool onDrag(ShipPart* part, int touch, float x, float y, float dx, float dy);
    virtual bool onDragEnd(ShipPart* part, int touch, float x, float y);
    virtual bool onDragTapRotate(ShipPart* part, Kiln::DragTapRotateGestureEvent::Rotation rotation, float x1, float y1,
                                 float x2, float y2);
    // Starts dragging a tile that another component hands over (a tile pulled off a belt).
    virtual bool PickPart(ShipPart* part, float x, float y);
    virtual void OnUpdate(float dtMs);
    // A drop this handler waits for was applied, or another player was first.
    virtual void StopWaitingForDrop() {}
};

}  // namespace KQ

#endif
