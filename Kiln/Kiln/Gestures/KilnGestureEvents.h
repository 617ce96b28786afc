// The gesture events that recognisers hand to accepters. Every class has a CLASS_NAME whose
// address identifies it; Is answers for the class, its family base (e.g. DragGestureEvent
// for the three drag events) and GestureEvent. A recogniser owns one instance of each event
// it emits and refills it for every delivery: an accepter that keeps data copies it.
// Positions are virtual-screen coordinates unless a class says otherwise.
#ifndef KILN_GESTURE_EVENTS_H
#define KILN_GESTURE_EVENTS_H

#include "Kiln/KilnClassName.h"

#include <cstdint>

namespace Kiln {

enum MouseButton : int32_t {
    MOUSE_BUTTON_LEFT = 0,
};

class GestureEvent {
public:
    KILN_CLASS_NAME_ROOT()
    virtual ~GestureEvent() = 0;
};

// Families: accepters name these to receive every event of the family; never emitted.
class TouchGestureEvent : public GestureEvent {
public:
    KILN_CLASS_NAME(GestureEvent)
};
class DragGestureEvent : public GestureEvent {
public:
    KILN_CLASS_NAME(GestureEvent)
};
class MultiPointDragGestureEvent : public GestureEvent {
public:
    KILN_CLASS_NAME(GestureEvent)
};
class PinchGestureEvent : public GestureEvent {
public:
    KILN_CLASS_NAME(GestureEvent)
};
class ScrollGestureEvent : public GestureEvent {
public:
    KILN_CLASS_NAME(GestureEvent)
};
class RawGestureEvent : public GestureEvent {
public:
    KILN_CLASS_NAME(GestureEvent)
};
class MouseoverGestureEvent : public GestureEvent {
public:
    KILN_CLASS_NAME(GestureEvent)
};

// A contact's life, unchanged: id and position.
#define KILN_POINT_EVENT(Name, Base)             \
    class Name : public Base {                   \
    public:                                      \
        KILN_CLASS_NAME(Base)                    \
        void Set(int32_t id, float px, float py) \
        {                                        \
            touchId = id;                        \
            x = px;                              \
            y = py;                              \
        }                                        \
        int32_t touchId = 0;                     \
        float x = 0.0f;                          \
        float y = 0.0f;                          \
    }

KILN_POINT_EVENT(TouchStartGestureEvent, TouchGestureEvent);
KILN_POINT_EVENT(TouchMoveGestureEvent, TouchGestureEvent);
KILN_POINT_EVENT(TouchEndGestureEvent, TouchGestureEvent);
KILN_POINT_EVENT(DragStartGestureEvent, DragGestureEvent);
KILN_POINT_EVENT(DragEndGestureEvent, DragGestureEvent);
KILN_POINT_EVENT(RawStartGestureEvent, RawGestureEvent);
KILN_POINT_EVENT(RawMoveGestureEvent, RawGestureEvent);
KILN_POINT_EVENT(RawEndGestureEvent, RawGestureEvent);
KILN_POINT_EVENT(MouseoverStartGestureEvent, MouseoverGestureEvent);
KILN_POINT_EVENT(MouseoverMoveGestureEvent, MouseoverGestureEvent);
KILN_POINT_EVENT(MouseoverEndGestureEvent, MouseoverGestureEvent);

#undef KILN_POINT_EVENT

class DragMoveGestureEvent : public DragGestureEvent {
public:
    KILN_CLASS_NAME(DragGestureEvent)
    void Set(int32_t id, float px, float py, float ddx, float ddy)
    {
        touchId = id;
        x = px;
        y = py;
        dx = ddx;
        dy = ddy;
    }
    int32_t touchId = 0;
    float x = 0.0f;
    float y = 0.0f;
    // The move since the previous drag event.
    float dx = 0.0f;
    float dy = 0.0f;
};

// Taps, double taps and holds: where, and the button (always the left one).
#define KILN_TAP_EVENT(Name)                    \
    class Name : public GestureEvent {          \
    public:                                     \
        KILN_CLASS_NAME(GestureEvent)           \
        void Set(float px, float py)            \
        {                                       \
            x = px;                             \
            y = py;                             \
            button = MOUSE_BUTTON_LEFT;         \
        }                                       \
        float x = 0.0f;                         \
        float y = 0.0f;                         \
        MouseButton button = MOUSE_BUTTON_LEFT; \
    }

KILN_TAP_EVENT(TapGestureEvent);
KILN_TAP_EVENT(DoubleTapGestureEvent);
KILN_TAP_EVENT(HoldGestureEvent);

#undef KILN_TAP_EVENT

// Asked at every touch-down: an accepter that takes it keeps the on-screen keyboard open.
class PreventKeyboardCloseEvent : public GestureEvent {
public:
    KILN_CLASS_NAME(GestureEvent)
};

// A second finger tapped while the first holds something.
class DragTapRotateGestureEvent : public GestureEvent {
public:
    KILN_CLASS_NAME(GestureEvent)
    enum Rotation : int32_t {
        ROTATION_0 = 0,
        ROTATION_1 = 1,
    };
    Rotation rotation = ROTATION_0;
    // The holding finger now and the tapping finger at its touch-down.
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;
};

// Multi-point drags report the centroid of all contacts in surface pixels.
class MultiPointDragStartGestureEvent : public MultiPointDragGestureEvent {
public:
    KILN_CLASS_NAME(MultiPointDragGestureEvent)
    int32_t numTouches = 0;
    float x = 0.0f;
    float y = 0.0f;
};
class MultiPointDragEndGestureEvent : public MultiPointDragGestureEvent {
public:
    KILN_CLASS_NAME(MultiPointDragGestureEvent)
    int32_t numTouches = 0;
    float x = 0.0f;
    float y = 0.0f;
};
class MultiPointDragMoveGestureEvent : public MultiPointDragGestureEvent {
public:
    KILN_CLASS_NAME(MultiPointDragGestureEvent)
    int32_t numTouches = 0;
    float x = 0.0f;
    float y = 0.0f;
    float dx = 0.0f;
    float dy = 0.0f;
};

class PinchStartGestureEvent : public PinchGestureEvent {
public:
    KILN_CLASS_NAME(PinchGestureEvent)
    float centerX = 0.0f;
    float centerY = 0.0f;
};
class PinchMoveGestureEvent : public PinchGestureEvent {
public:
    KILN_CLASS_NAME(PinchGestureEvent)
    float centerX = 0.0f;
    float centerY = 0.0f;
    // Current distance between the fingers minus the distance at the start.
    float distanceChange = 0.0f;
};
class PinchEndGestureEvent : public PinchGestureEvent {
public:
    KILN_CLASS_NAME(PinchGestureEvent)
    float centerX = 0.0f;
    float centerY = 0.0f;
    float distanceChange = 0.0f;
};

// A quick stroke of one finger: where it started within its last moments, where it ended.
class SwipeGestureEvent : public GestureEvent {
public:
    KILN_CLASS_NAME(GestureEvent)
    // Virtual units per millisecond.
    float getVelocity() const;
    float getVelocityX() const;
    float getVelocityY() const;
    // Radians; 0 points down the screen (positive y), pi/2 to the right.
    float getDirection() const;

    float startX = 0.0f;
    float startY = 0.0f;
    float endX = 0.0f;
    float endY = 0.0f;
    uint64_t duration = 0;
};

class ScrollUpGestureEvent : public ScrollGestureEvent {
public:
    KILN_CLASS_NAME(ScrollGestureEvent)
    float x = 0.0f;
    float y = 0.0f;
};
class ScrollDownGestureEvent : public ScrollGestureEvent {
public:
    KILN_CLASS_NAME(ScrollGestureEvent)
    float x = 0.0f;
    float y = 0.0f;
};

}  // namespace Kiln

#endif
