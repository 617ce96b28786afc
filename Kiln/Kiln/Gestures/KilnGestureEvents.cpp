/*
 * Defines the class names that tell gesture events apart and works out a swipe's speed and
 * direction from its start point, end point and duration. Since an event class is identified by
 * the address of its CLASS_NAME, a new class in the header needs its own definition line here. The
 * swipe getters keep no state and recompute from the public fields at each call, so the recogniser
 * must fill all five fields before it delivers the event.
 */
#include "Kiln/Gestures/KilnGestureEvents.h"

#include <cmath>

namespace Kiln {

// A pure virtual destructor still needs this body, because the destructors of the derived events
// call it.
GestureEvent::~GestureEvent() = default;

KILN_DEFINE_CLASS_NAME(GestureEvent, "GestureEvent");
KILN_DEFINE_CLASS_NAME(TouchGestureEvent, "TouchGestureEvent");
KILN_DEFINE_CLASS_NAME(DragGestureEvent, "DragGestureEvent");
KILN_DEFINE_CLASS_NAME(MultiPointDragGestureEvent, "MultiPointDragGestureEvent");
KILN_DEFINE_CLASS_NAME(PinchGestureEvent, "PinchGestureEvent");
KILN_DEFINE_CLASS_NAME(ScrollGestureEvent, "ScrollGestureEvent");
KILN_DEFINE_CLASS_NAME(RawGestureEvent, "RawGestureEvent");
KILN_DEFINE_CLASS_NAME(MouseoverGestureEvent, "MouseoverGestureEvent");
KILN_DEFINE_CLASS_NAME(TouchStartGestureEvent, "TouchStartGestureEvent");
KILN_DEFINE_CLASS_NAME(TouchMoveGestureEvent, "TouchMoveGestureEvent");
KILN_DEFINE_CLASS_NAME(TouchEndGestureEvent, "TouchEndGestureEvent");
KILN_DEFINE_CLASS_NAME(DragStartGestureEvent, "DragStartGestureEvent");
KILN_DEFINE_CLASS_NAME(DragMoveGestureEvent, "DragMoveGestureEvent");
KILN_DEFINE_CLASS_NAME(DragEndGestureEvent, "DragEndGestureEvent");
KILN_DEFINE_CLASS_NAME(RawStartGestureEvent, "RawStartGestureEvent");
KILN_DEFINE_CLASS_NAME(RawMoveGestureEvent, "RawMoveGestureEvent");
KILN_DEFINE_CLASS_NAME(RawEndGestureEvent, "RawEndGestureEvent");
KILN_DEFINE_CLASS_NAME(MouseoverStartGestureEvent, "MouseoverStartGestureEvent");
KILN_DEFINE_CLASS_NAME(MouseoverMoveGestureEvent, "MouseoverMoveGestureEvent");
KILN_DEFINE_CLASS_NAME(MouseoverEndGestureEvent, "MouseoverEndGestureEvent");
KILN_DEFINE_CLASS_NAME(TapGestureEvent, "TapGestureEvent");
KILN_DEFINE_CLASS_NAME(DoubleTapGestureEvent, "DoubleTapGestureEvent");
KILN_DEFINE_CLASS_NAME(HoldGestureEvent, "HoldGestureEvent");
KILN_DEFINE_CLASS_NAME(PreventKeyboardCloseEvent, "PreventKeyboardCloseEvent");
KILN_DEFINE_CLASS_NAME(DragTapRotateGestureEvent, "DragTapRotateGestureEvent");
KILN_DEFINE_CLASS_NAME(MultiPointDragStartGestureEvent, "MultiPointDragStartGestureEvent");
KILN_DEFINE_CLASS_NAME(MultiPointDragMoveGestureEvent, "MultiPointDragMoveGestureEvent");
KILN_DEFINE_CLASS_NAME(MultiPointDragEndGestureEvent, "MultiPointDragEndGestureEvent");
KILN_DEFINE_CLASS_NAME(PinchStartGestureEvent, "PinchStartGestureEvent");
KILN_DEFINE_CLASS_NAME(PinchMoveGestureEvent, "PinchMoveGestureEvent");
KILN_DEFINE_CLASS_NAME(PinchEndGestureEvent, "PinchEndGestureEvent");
KILN_DEFINE_CLASS_NAME(SwipeGestureEvent, "SwipeGestureEvent");
KILN_DEFINE_CLASS_NAME(ScrollUpGestureEvent, "ScrollUpGestureEvent");
KILN_DEFINE_CLASS_NAME(ScrollDownGestureEvent, "ScrollDownGestureEvent");

// A stroke from (0, 0) to (30, 40) in 100 ms has length 50 and gives 0.5. The duration must not be
// 0.
float SwipeGestureEvent::getVelocity() const
{
    const float dx = endX - startX;
    const float dy = endY - startY;
    return std::sqrt(dx * dx + dy * dy) / (float)duration;
}

// Signed, unlike getVelocity: a stroke to the left is negative.
float SwipeGestureEvent::getVelocityX() const
{
    return (endX - startX) / (float)duration;
}

float SwipeGestureEvent::getVelocityY() const
{
    return (endY - startY) / (float)duration;
}

float SwipeGestureEvent::getDirection() const
{
    // The x difference goes first, which turns the zero angle from the x axis to the positive y
    // axis. A stroke straight up gives pi, one to the left -pi/2.
    return std::atan2(endX - startX, endY - startY);
}

}  // namespace Kiln
