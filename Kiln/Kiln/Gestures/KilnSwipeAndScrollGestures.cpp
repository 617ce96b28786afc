/*
 * Turns a finger's recent path into one swipe event and wheel states into scroll events. For a
 * swipe, touch-down picks the accepter and records a first timed point, moves extend the list
 * while old points fall out, and the release compares its own position with the oldest point left.
 * A scroll keeps no accepter between changes: each wheel change looks one up and is delivered at
 * once.
 */
#include "Kiln/Gestures/KilnSwipeAndScrollGestures.h"

#include "Kiln/Gestures/KilnGestureEngine.h"

#include "s3eTimer.h"

namespace Kiln {

void SwipeGesture::processChange(const TouchPointMap&, const TouchPoint& change, const GestureDispatcherList&)
{
    if (!engine)
        return;
    float x = (float)change.x;
    float y = (float)change.y;
    engine->ScreenToVirtual(x, y);
    const float now = (float)s3eTimerGetMs();

    switch (change.state) {
    case TouchPoint::TOUCH_DOWN:
        if (trackedTouchId == -1) {
            if (GestureAccepter* found = engine->FindAndAssignGestureAccepter(x, y, SwipeGestureEvent::CLASS_NAME)) {
                accepter.AssignPtr(found);
                trackedTouchId = change.touchId;
                samples.push_back({now, x, y});
            }
        } else {
            // A second finger: the stroke collects no more samples.
            trackedTouchId = -1;
        }
        break;
    case TouchPoint::TOUCH_MOVED:
        // -1 also names the hover point, whose moves never belong to a stroke.
        if (trackedTouchId != -1 && change.touchId == trackedTouchId && accepter.Get()) {
            // A move drops at most one old point; the release drops the rest.
            if (samples.size() > 1 && now - samples.front().time > kSampleWindowMs)
                samples.pop_front();
            samples.push_back({now, x, y});
        }
        break;
    case TouchPoint::TOUCH_UP: {
        GestureAccepter* target = accepter.Get();
        if (target && target->dispatcherLink.Get()) {
            // The last point survives whatever its age. With points at 0, 100 and 200 ms and a
            // release at 250, the first is dropped (250 > 160) and the stroke runs from 100 with a
            // duration of 150.
            while (samples.size() >= 2 && now - samples.front().time > kSampleWindowMs)
                samples.pop_front();
            if (!samples.empty()) {
                const Sample& start = samples.front();
                const float dx = x - start.x;
                const float dy = y - start.y;
                // Comparing squares avoids a root: 60 by 60 gives 7200 and counts, while exactly
                // 80 along one axis gives 6400 and does not.
                if (dx * dx + dy * dy > kMinSquaredLength) {
                    event.startX = start.x;
                    event.startY = start.y;
                    event.endX = x;
                    event.endY = y;
                    event.duration = (uint64_t)(now - start.time);
                    ProcessGestureEvent(target, &event);
                }
            }
        }
        accepter.AssignPtr(nullptr);
        trackedTouchId = -1;
        break;
    }
    default:
        break;
    }
}

void SwipeGesture::reset()
{
    trackedTouchId = -1;
    samples.clear();
    accepter.AssignPtr(nullptr);
}

void SwipeGesture::resetAccepter(GestureAccepter* target)
{
    // Once the link is empty, further moves add no points and the release sends nothing.
    resetA(accepter, target);
}

void SwipeGesture::resetScene(BaseScene* scene)
{
    resetS(accepter, scene);
}

void ScrollGesture::processChange(const TouchPointMap&, const TouchPoint& change,
                                  const GestureDispatcherList& dispatchers)
{
    if (change.state != TouchPoint::TOUCH_WHEEL_UP && change.state != TouchPoint::TOUCH_WHEEL_DOWN)
        return;
    float x = (float)change.x;
    float y = (float)change.y;
    if (engine)
        engine->ScreenToVirtual(x, y);
    for (size_t i = 0; i < dispatchers.size(); ++i) {
        GestureDispatcher* dispatcher = dispatchers[i];
        GestureAccepter* found = dispatcher->GetGestureAccepter(x, y, ScrollGestureEvent::CLASS_NAME);
        if (!found)
            continue;
        // ProcessGestureEvent is given no dispatcher, so the link to the one that found the
        // accepter is set before the call.
        found->dispatcherLink.AssignPtr(dispatcher);
        if (change.state == TouchPoint::TOUCH_WHEEL_UP) {
            upEvent.x = x;
            upEvent.y = y;
            ProcessGestureEvent(found, &upEvent);
        } else {
            downEvent.x = x;
            downEvent.y = y;
            ProcessGestureEvent(found, &downEvent);
        }
        // One wheel change reaches at most one accepter, whatever its handler answers.
        return;
    }
}

}  // namespace Kiln
