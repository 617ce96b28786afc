// The receiving side of gestures. An accepter names the event classes it takes and those it
// stops from reaching anything beneath it; a dispatcher finds the accepter for a class at a
// point and routes events to it. Class names are compared by address, never by text.
#ifndef KILN_GESTURE_ACCEPTER_H
#define KILN_GESTURE_ACCEPTER_H

#include "Kiln/KilnClassName.h"
#include "Kiln/KilnSoftLink.h"

#include <set>

namespace Kiln {

class BaseScene;
class GestureDispatcher;
class GestureEvent;

class GestureAccepter : public RemoveSoftLinks {
public:
    KILN_CLASS_NAME_ROOT()

    GestureAccepter() = default;
    ~GestureAccepter() override;

    // remove false adds the class, true takes it away.
    virtual void SetAcceptingEvent(const char* className, bool remove = false);
    virtual void ClearAcceptingEvent();
    // The point is not used here; accepters may look at it.
    virtual bool IsAcceptingEvent(const char* className, float x, float y) const;

    void SetBlockingEvent(const char* className, bool remove = false);
    // Also switches off blocking of all events.
    void ClearBlockingEvent();
    bool IsBlockingEvent(const char* className) const;
    void SetBlockAllEvents(bool block) { blockAll = block; }

    std::set<const char*> acceptedEvents;
    std::set<const char*> blockedEvents;
    bool blockAll = false;
    // The dispatcher that last found this accepter; events travel through it.
    SoftLinkPtr<GestureDispatcher> dispatcherLink;
    // The scene in which the dispatcher last found it.
    SoftLinkPtr<BaseScene> sceneLink;
};

class GestureDispatcher : public GestureAccepter {
public:
    KILN_CLASS_NAME(GestureAccepter)

    // The accepter for the class at the virtual point, only when it accepts the class;
    // sets the accepter's scene link.
    virtual GestureAccepter* GetGestureAccepter(float x, float y, const char* className);
    // True when the accepter took the event and wants the rest of the gesture.
    virtual bool ProcessGesture(GestureAccepter* accepter, const GestureEvent* event);
    // True when an on-screen keyboard was open and has been closed.
    virtual bool CloseVirtualKeyboard();
};

}  // namespace Kiln

#endif
