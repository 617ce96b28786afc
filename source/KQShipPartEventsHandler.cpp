/*
 * Default answers to tile gestures: each gesture returns false, meaning not taken, and changes
 * nothing, so a derived handler overrides only what it reacts to.
 */
#include "KQShipPartEventsHandler.h"

namespace KQ {

// Virtual, so deleting a handler through a base pointer also destroys the derived handler's
// members.
ShipPartEventsHandler::~ShipPartEventsHandler() = default;

bool ShipPartEventsHandler::onTap(ShipPart* part, float x, float y, Kiln::MouseButton button)
{
    (void)part, (void)x, (void)y, (void)button;
    return false;
}

bool ShipPartEventsHandler::onDragStart(ShipPart* part, int touch, float x, float y)
{
    (void)part, (void)touch, (void)x, (void)y;
    return false;
}

bool ShipPartEventsHandler::onDrag(ShipPart* part, int touch, float x, float y, float dx, float dy)
{
    (void)part, (void)touch, (void)x, (void)y, (void)dx, (void)dy;
    return false;
}

bool ShipPartEventsHandler::onDragEnd(ShipPart* part, int touch, float x, float y)
{
    (void)part, (void)touch, (void)x, (void)y;
    return false;
}

bool ShipPartEventsHandler::onDragTapRotate(ShipPart* part, Kiln::DragTapRotateGestureEvent::Rotation rotation,
                                            float x1, float y1, float x2, float y2)
{
    (void)part, (void)rotation, (void)x1, (void)y1, (void)x2, (void)y2;
    return false;
}

// False tells the component handing over the tile that no drag has begun.
bool ShipPartEventsHandler::PickPart(ShipPart* part, float x, float y)
{
    (void)part, (void)x, (void)y;
    return false;
}

// The base has no timers to advance.
void ShipPartEventsHandler::OnUpdate(float dtMs)
{
    (void)dtMs;
}

}  // namespace KQ
