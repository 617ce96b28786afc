/*
 * Keeps two sets of class names for an accepter, the events it takes and the events it blocks, and
 * supplies a base dispatcher that finds, handles and closes nothing, so a useful dispatcher
 * overrides those methods.
 */
#include "Kiln/Gestures/KilnGestureAccepter.h"

#include "Kiln/KilnBaseScene.h"

namespace Kiln {

KILN_DEFINE_CLASS_NAME(GestureAccepter, "GestureAccepter");
KILN_DEFINE_CLASS_NAME(GestureDispatcher, "GestureDispatcher");

GestureAccepter::~GestureAccepter()
{
    dispatcherLink.AssignPtr(nullptr);
    sceneLink.AssignPtr(nullptr);
    acceptedEvents.clear();
    blockedEvents.clear();
}

void GestureAccepter::SetAcceptingEvent(const char* className, bool remove)
{
    // Adding a name twice or removing one that is absent changes nothing.
    if (remove)
        acceptedEvents.erase(className);
    else
        acceptedEvents.insert(className);
}

void GestureAccepter::ClearAcceptingEvent()
{
    acceptedEvents.clear();
}

bool GestureAccepter::IsAcceptingEvent(const char* className, float, float) const
{
    return acceptedEvents.count(className) != 0;
}

void GestureAccepter::SetBlockingEvent(const char* className, bool remove)
{
    if (remove)
        blockedEvents.erase(className);
    else
        blockedEvents.insert(className);
}

void GestureAccepter::ClearBlockingEvent()
{
    blockedEvents.clear();
    blockAll = false;
}

bool GestureAccepter::IsBlockingEvent(const char* className) const
{
    // The set is left alone while blockAll is on, so switching it off through SetBlockAllEvents
    // brings the single entries back into force.
    return blockAll || blockedEvents.count(className) != 0;
}

GestureAccepter* GestureDispatcher::GetGestureAccepter(float, float, const char*)
{
    return nullptr;
}

bool GestureDispatcher::ProcessGesture(GestureAccepter*, const GestureEvent*)
{
    return false;
}

bool GestureDispatcher::CloseVirtualKeyboard()
{
    return false;
}

}  // namespace Kiln
