// UI events: what a widget announces to its listeners once it has made sense of the raw
// gestures it received (this button was pressed, this list scrolled). Each class has its own
// CLASS_NAME; listeners register for an event by that constant and tell events apart with
// Is. A widget owns one object per kind of event it sends and refills it before each sending:
// listeners must not keep the pointer.
#ifndef TEV_UI_EVENT_H
#define TEV_UI_EVENT_H

#include "Kiln/Gestures/KilnGestureEvents.h"

namespace TEV {

class UIEvent : public Kiln::GestureEvent {
public:
    KILN_CLASS_NAME(Kiln::GestureEvent)
    ~UIEvent() override;
};

// Sent by a widget whose focus changed.
class UIOnFocusEvent : public UIEvent {
public:
    KILN_CLASS_NAME(UIEvent)
    // True when the sender has just gained the focus, false when it has just lost it.
    bool focused = false;
};

}  // namespace TEV

#endif
