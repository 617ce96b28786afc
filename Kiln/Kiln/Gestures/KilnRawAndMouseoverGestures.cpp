/*
 * Routes touch changes to accepters in two ways. The raw half asks the dispatchers for an accepter
 * at touch-down, remembers it per contact id and sends that contact's moves and release to it
 * wherever the point goes. The mouse-over half looks up the accepter under each move anew and
 * turns a change of accepter into an end followed by a start. Both hold accepters through soft
 * links, because handlers can destroy them.
 */
#include "Kiln/Gestures/KilnRawAndMouseoverGestures.h"

#include "Kiln/Gestures/KilnGestureEngine.h"

namespace Kiln {

void RawGesture::processChange(const TouchPointMap&, const TouchPoint& change, const GestureDispatcherList& dispatchers)
{
    float x = (float)change.x;
    float y = (float)change.y;
    if (engine)
        engine->ScreenToVirtual(x, y);
    const int32_t id = change.touchId;

    switch (change.state) {
    case TouchPoint::TOUCH_DOWN:
        for (size_t i = 0; i < dispatchers.size(); ++i) {
            GestureDispatcher* dispatcher = dispatchers[i];
            GestureAccepter* found = dispatcher->GetGestureAccepter(x, y, RawGestureEvent::CLASS_NAME);
            if (!found)
                continue;
            found->dispatcherLink.AssignPtr(dispatcher);
            startEvent.Set(id, x, y);
            // The start's handler may destroy the accepter, so the link is made before the call
            // and read after it; an entry is stored only if the start was taken and the accepter
            // still exists.
            SoftLinkPtr<GestureAccepter> taken(found);
            if (dispatcher->ProcessGesture(found, &startEvent) && taken.Get())
                accepters[id] = taken;
            // The first dispatcher with an accepter settles the search, even if the start is
            // refused.
            break;
        }
        break;
    case TouchPoint::TOUCH_MOVED: {
        auto it = accepters.find(id);
        if (it == accepters.end())
            break;
        GestureAccepter* target = it->second.Get();
        if (!target) {
            accepters.erase(it);
            break;
        }
        moveEvent.Set(id, x, y);
        if (!ProcessGestureEvent(target, &moveEvent)) {
            // Refused: the contact is not followed any more, not even to its end.
            it = accepters.find(id);
            // The handler may have changed the map through a reset, so the old iterator is not
            // reused.
            if (it != accepters.end())
                accepters.erase(it);
        }
        break;
    }
    case TouchPoint::TOUCH_UP: {
        auto it = accepters.find(id);
        if (it == accepters.end())
            break;
        if (GestureAccepter* target = it->second.Get()) {
            endEvent.Set(id, x, y);
            ProcessGestureEvent(target, &endEvent);
        }
        // Erasing by id works even if the handler already removed the entry.
        accepters.erase(id);
        break;
    }
    default:
        break;
    }
}

void RawGesture::reset()
{
    accepters.clear();
}

void RawGesture::dropEmptyEntries()
{
    for (auto it = accepters.begin(); it != accepters.end();)
        it = it->second.Get() ? std::next(it) : accepters.erase(it);
}

void RawGesture::resetAccepter(GestureAccepter* accepter)
{
    // Entries are erased only after this loop, as erasing inside it would invalidate its iterator.
    for (auto& entry : accepters)
        resetA(entry.second, accepter);
    dropEmptyEntries();
}

void RawGesture::resetScene(BaseScene* scene)
{
    for (auto& entry : accepters)
        resetS(entry.second, scene);
    dropEmptyEntries();
}

void MouseoverGesture::processChange(const TouchPointMap&, const TouchPoint& change, const GestureDispatcherList&)
{
    if (change.state != TouchPoint::TOUCH_MOVED || !engine)
        return;
    float x = (float)change.x;
    float y = (float)change.y;
    engine->ScreenToVirtual(x, y);
    const int32_t id = change.touchId;

    GestureAccepter* found = engine->FindAndAssignGestureAccepter(x, y, MouseoverGestureEvent::CLASS_NAME);
    GestureAccepter* previous = current.Get();
    // An accepter that has lost its dispatcher is forgotten without an end event.
    if (previous && !previous->dispatcherLink.Get()) {
        current.AssignPtr(nullptr);
        previous = nullptr;
    }
    if (found && found == previous) {
        moveEvent.Set(id, x, y);
        ProcessGestureEvent(found, &moveEvent);
        return;
    }
    // The end's handler may destroy the accepter found here.
    SoftLinkPtr<GestureAccepter> next(found);
    if (previous) {
        endEvent.Set(id, x, y);
        ProcessGestureEvent(previous, &endEvent);
    }
    if (GestureAccepter* entered = next.Get()) {
        startEvent.Set(id, x, y);
        ProcessGestureEvent(entered, &startEvent);
    }
    // Crossing from one accepter to another sends an end and a start but no move; the next move
    // inside the new one sends the first. With nothing found, the link becomes empty.
    current = next;
}

void MouseoverGesture::reset()
{
    current.AssignPtr(nullptr);
}

void MouseoverGesture::resetAccepter(GestureAccepter* accepter)
{
    resetA(current, accepter);
}

void MouseoverGesture::resetScene(BaseScene* scene)
{
    resetS(current, scene);
}

}  // namespace Kiln
