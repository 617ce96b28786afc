/*
 * Recognises three gestures from contact changes: a drag of the centroid of all fingers, a tap of
 * a second finger beside a holding one, and a pinch. Each recogniser gets one change at a time
 * through processChange, keeps its own record of the fingers and holds a soft link to the accepter
 * found at a touch-down. For the drag, a base class updates the contacts and their sums before it
 * calls processBirth, processMove or processDeath, so these already see the new centroid. The
 * other two run small state machines. A refused start or move event stops delivery until a later
 * touch-down at the earliest.
 */
#include "Kiln/Gestures/KilnMultiTouchGestures.h"

#include "Kiln/Gestures/KilnGestureEngine.h"

#include "s3eTimer.h"

#include <cmath>
#include <cstdlib>

namespace Kiln {

// --- Contacts and their centroid ---

StandardDynamicGesture::~StandardDynamicGesture() = default;

void StandardDynamicGesture::processChange(const TouchPointMap&, const TouchPoint& change,
                                           const GestureDispatcherList& dispatchers)
{
    switch (change.state) {
    case TouchPoint::TOUCH_DOWN:
        handleBirth(change, dispatchers);
        break;
    case TouchPoint::TOUCH_MOVED:
        handleMove(change, dispatchers);
        break;
    case TouchPoint::TOUCH_UP:
        handleDeath(change, dispatchers);
        break;
    default:
        break;
    }
}

// The caller takes ownership: handleBirth puts the result in a unique_ptr and dereferences it at
// once, so an override must return a heap object and never null.
TouchData* StandardDynamicGesture::createTouchData(const TouchPoint& point)
{
    TouchData* data = new TouchData;
    data->x = (float)point.x;
    data->y = (float)point.y;
    return data;
}

// Needs at least one contact, since it divides by their number. The old centroid is kept because
// the drag takes its step from the difference of the two.
void StandardDynamicGesture::recomputeCentroid()
{
    previousCentroidX = centroidX;
    previousCentroidY = centroidY;
    const double n = (double)contacts.size();
    centroidX = (float)(sumX / n);
    centroidY = (float)(sumY / n);
}

void StandardDynamicGesture::handleBirth(TouchPoint point, const GestureDispatcherList& dispatchers)
{
    // The lookup inserts the contact, so the count already includes it when the centroid is
    // computed. With one finger at x = 100 and a new one at x = 300, the centroid goes from 100 to
    // 200.
    std::unique_ptr<TouchData>& entry = contacts[point.touchId];
    // A repeated down for a contact already known replaces it: its old position leaves the
    // sums, or the centroid would drift for the rest of the gesture.
    if (entry) {
        sumX -= entry->x;
        sumY -= entry->y;
    }
    entry.reset(createTouchData(point));
    sumX += point.x;
    sumY += point.y;
    recomputeCentroid();
    processBirth(*entry, dispatchers);
}

void StandardDynamicGesture::handleMove(TouchPoint point, const GestureDispatcherList& dispatchers)
{
    if (point.touchId < 0)
        return;
    auto it = contacts.find(point.touchId);
    if (it == contacts.end())
        return;
    TouchData& data = *it->second;
    data.previousX = data.x;
    data.previousY = data.y;
    data.x = (float)point.x;
    data.y = (float)point.y;
    // Adding the difference keeps the sum current without a walk over all contacts.
    sumX += data.x - data.previousX;
    sumY += data.y - data.previousY;
    recomputeCentroid();
    processMove(data, dispatchers);
}

void StandardDynamicGesture::handleDeath(TouchPoint point, const GestureDispatcherList& dispatchers)
{
    auto it = contacts.find(point.touchId);
    if (it == contacts.end())
        return;
    // The contact leaves the map before processDeath runs, so the count seen there is that of the
    // fingers still down. The data is moved out first because erasing would destroy it.
    std::unique_ptr<TouchData> data = std::move(it->second);
    contacts.erase(it);
    data->previousX = data->x;
    data->previousY = data->y;
    data->x = (float)point.x;
    data->y = (float)point.y;
    // The sums hold the last tracked position, not the release position.
    sumX -= data->previousX;
    sumY -= data->previousY;
    if (!contacts.empty()) {
        recomputeCentroid();
    } else {
        // With no contact left, recomputeCentroid would divide by zero, so the next gesture starts
        // from cleared values instead.
        sumX = sumY = 0.0;
        previousCentroidX = previousCentroidY = 0.0f;
        centroidX = centroidY = 0.0f;
    }
    processDeath(*data, dispatchers);
}

// --- Multi-point drag ---

void MultiPointDragGesture::adjustOffset()
{
    offsetX = centroidX - previousCentroidX;
    offsetY = centroidY - previousCentroidY;
}

void MultiPointDragGesture::updateOffsetCentroid()
{
    // Taking the last step off the centroid gives the centroid before the step. A move from 200 to
    // 210 yields offset 10 and position 200, so a receiver adds dx to x to reach the new centroid.
    offsetCentroidX = centroidX - offsetX;
    offsetCentroidY = centroidY - offsetY;
}

void MultiPointDragGesture::processBirth(TouchData, const GestureDispatcherList& dispatchers)
{
    if (!running) {
        running = true;
        offsetX = offsetY = 0.0f;
        offsetCentroidX = offsetCentroidY = 0.0f;
    } else {
        // The jump caused by the new finger.
        adjustOffset();
    }

    // An accepter that is already linked is kept when another finger lands, and it gets a further
    // start event with the new count. The dispatchers are asked only when there is no link.
    GestureAccepter* target = accepter.Get();
    if (!target) {
        // Dispatchers are asked in surface pixels here, as the events are.
        for (size_t i = 0; i < dispatchers.size() && !target; ++i) {
            target = dispatchers[i]->GetGestureAccepter(centroidX, centroidY, MultiPointDragGestureEvent::CLASS_NAME);
            if (target)
                target->dispatcherLink.AssignPtr(dispatchers[i]);
        }
        if (!target) {
            accepter.AssignPtr(nullptr);
            return;
        }
    }
    if (!target->dispatcherLink.Get()) {
        accepter.AssignPtr(nullptr);
        return;
    }
    startEvent.numTouches = (int32_t)contacts.size();
    startEvent.x = centroidX;
    startEvent.y = centroidY;
    // The member link is written after the handler returns, replacing whatever it held meanwhile.
    // A refusal stores null, so the moves that follow are not delivered.
    SoftLinkPtr<GestureAccepter> taken(target);
    if (!ProcessGestureEvent(target, &startEvent))
        taken.AssignPtr(nullptr);
    accepter = taken;
}

void MultiPointDragGesture::notifyReceiver(float x, float y)
{
    GestureAccepter* target = accepter.Get();
    if (!target)
        return;
    if (!target->dispatcherLink.Get()) {
        accepter.AssignPtr(nullptr);
        return;
    }
    moveEvent.numTouches = (int32_t)contacts.size();
    moveEvent.x = x;
    moveEvent.y = y;
    moveEvent.dx = offsetX;
    moveEvent.dy = offsetY;
    if (!ProcessGestureEvent(target, &moveEvent))
        accepter.AssignPtr(nullptr);
}

void MultiPointDragGesture::processMove(TouchData, const GestureDispatcherList&)
{
    adjustOffset();
    updateOffsetCentroid();
    notifyReceiver(offsetCentroidX, offsetCentroidY);
}

// The lift of any finger ends the drag for the accepter, not just the last one. Fingers that stay
// down are still tracked, but they have no receiver until another touch-down finds one. numTouches
// counts the remaining fingers, 0 after the last.
void MultiPointDragGesture::processDeath(TouchData, const GestureDispatcherList&)
{
    GestureAccepter* target = accepter.Get();
    // The link is dropped before the end event goes out, so the handler runs with the gesture
    // already detached.
    accepter.AssignPtr(nullptr);
    if (target && target->dispatcherLink.Get()) {
        endEvent.numTouches = (int32_t)contacts.size();
        endEvent.x = offsetCentroidX;
        endEvent.y = offsetCentroidY;
        ProcessGestureEvent(target, &endEvent);
    }
    if (!contacts.empty()) {
        adjustOffset();
    } else {
        running = false;
        offsetCentroidX = offsetCentroidY = 0.0f;
        offsetX = offsetY = 0.0f;
    }
}

void MultiPointDragGesture::reset()
{
    // Contacts, sums and the running flag stay, so fingers still down keep the centroid right
    // while their moves reach nobody.
    accepter.AssignPtr(nullptr);
}

void MultiPointDragGesture::resetAccepter(GestureAccepter* target)
{
    resetA(accepter, target);
}

void MultiPointDragGesture::resetScene(BaseScene* scene)
{
    resetS(accepter, scene);
}

// --- Drag and tap ---

int64_t DragAndSomethingRotateGesture::CurrentMillis() const
{
    // Signed, so that a difference of two times can be negative instead of wrapping around.
    return (int64_t)s3eTimerGetMs();
}

void DragAndSomethingRotateGesture::processChange(const TouchPointMap& touches, const TouchPoint& change,
                                                  const GestureDispatcherList& dispatchers)
{
    // Only the holding finger is followed while it moves, so that its position is current when the
    // tap is reported. The tapping finger is judged by its touch-down and release alone.
    if (change.state == TouchPoint::TOUCH_MOVED) {
        if (state != IDLE && change.touchId == firstContact.touchId) {
            firstContact.x = change.x;
            firstContact.y = change.y;
        }
        return;
    }
    if (!engine)
        return;
    const bool down = change.state == TouchPoint::TOUCH_DOWN;
    const bool up = change.state == TouchPoint::TOUCH_UP;

    switch (state) {
    case TWO_FINGERS:
        if (down) {
            // A third finger: back to one holding finger, without an event.
            state = ONE_FINGER;
        } else if (up && change.touchId == secondContact.touchId) {
            // The state must change before the call: HandleGesture sets IDLE when the accepter
            // refuses, and the reverse order would overwrite that.
            state = ONE_FINGER;
            HandleGesture(change);
        } else if (up) {
            // A finger other than the tapping one has lifted, so the hold is over. The tapping
            // finger cannot take its place, because IDLE waits for a touch-down that is the sole
            // contact.
            state = IDLE;
            accepter.AssignPtr(nullptr);
        }
        break;
    case ONE_FINGER:
        if (down && touches.size() == 2) {
            state = TWO_FINGERS;
            secondContact = change;
            secondContactTime = CurrentMillis();
        } else if ((down || up) && change.touchId == firstContact.touchId) {
            state = IDLE;
            accepter.AssignPtr(nullptr);
        }
        break;
    case IDLE:
        // The map must already contain the new contact: size 1 means that this is the first
        // finger, and size 2 above means the second. The accepter is only linked here; it gets no
        // event until a tap is complete.
        if (down && touches.size() == 1) {
            float x = (float)change.x;
            float y = (float)change.y;
            engine->ScreenToVirtual(x, y);
            GestureAccepter* found = nullptr;
            for (size_t i = 0; i < dispatchers.size() && !found; ++i)
                found = engine->FindAndAssignGestureAccepter(x, y, DragTapRotateGestureEvent::CLASS_NAME);
            if (found) {
                accepter.AssignPtr(found);
                state = ONE_FINGER;
                firstContact = change;
            }
        }
        break;
    }
}

void DragAndSomethingRotateGesture::reset()
{
    accepter.AssignPtr(nullptr);
}

void DragAndSomethingRotateGesture::resetAccepter(GestureAccepter* target)
{
    resetA(accepter, target);
}

void DragAndSomethingRotateGesture::resetScene(BaseScene* scene)
{
    resetS(accepter, scene);
}

void DragTapRotateGesture::HandleGesture(const TouchPoint& release)
{
    // A tap of 999 ms still counts, one of 1000 ms does not. A tap that is too slow leaves the
    // hold in place, so the user can try again.
    if (std::llabs(CurrentMillis() - secondContactTime) >= kTapTimeLimitMs)
        return;
    const int32_t dy = release.y - secondContact.y;
    const int32_t dx = release.x - secondContact.x;
    const bool movedDown = release.y > secondContact.y;
    // True for a downward stroke or a tap that stays in place, false for an upward stroke. A
    // sideways movement of 26 pixels or more follows its slight vertical drift: dx = 40 with dy =
    // 5 counts as down, with dy = -5 or 0 as up.
    const bool flag =
        std::abs(dy) >= kMovementLimitPixels ? movedDown : (std::abs(dx) < kMovementLimitPixels || movedDown);
    // The side of the tap flips the result. With the holding finger at x = 100, a still tap at x =
    // 300 gives ROTATION_1 and one at x = 50 gives ROTATION_0; an upward stroke at x = 300 gives
    // ROTATION_0.
    const bool rotation = flag != (secondContact.x <= firstContact.x);

    // Copies are converted, since the limits above are in surface pixels and firstContact must
    // stay in pixels for the next tap.
    float x1 = (float)firstContact.x;
    float y1 = (float)firstContact.y;
    float x2 = (float)secondContact.x;
    float y2 = (float)secondContact.y;
    if (engine) {
        engine->ScreenToVirtual(x1, y1);
        engine->ScreenToVirtual(x2, y2);
    }
    event.rotation = rotation ? DragTapRotateGestureEvent::ROTATION_1 : DragTapRotateGestureEvent::ROTATION_0;
    event.x1 = x1;
    event.y1 = y1;
    event.x2 = x2;
    event.y2 = y2;
    // An accepted event leaves the state at ONE_FINGER, so every further tap during the same hold
    // can rotate again.
    if (!ProcessGestureEvent(accepter.Get(), &event)) {
        state = IDLE;
        accepter.AssignPtr(nullptr);
    }
}

// --- Pinch ---

float PinchGesture::GetFingersDistance() const
{
    const float dx = secondX - firstX;
    const float dy = secondY - firstY;
    return std::sqrt(dx * dx + dy * dy);
}

// Checked before each event, because the accepter or its dispatcher may have gone since the last
// one. A broken link is cleared here.
bool PinchGesture::accepterReachable()
{
    GestureAccepter* target = accepter.Get();
    if (target && target->dispatcherLink.Get())
        return true;
    accepter.AssignPtr(nullptr);
    return false;
}

bool PinchGesture::SendStartEvent()
{
    if (!accepterReachable())
        return false;
    startEvent.centerX = (firstX + secondX) * 0.5f;
    startEvent.centerY = (firstY + secondY) * 0.5f;
    return ProcessGestureEvent(accepter.Get(), &startEvent);
}

bool PinchGesture::SendMoveEvent()
{
    if (!accepterReachable())
        return false;
    moveEvent.centerX = (firstX + secondX) * 0.5f;
    moveEvent.centerY = (firstY + secondY) * 0.5f;
    moveEvent.distanceChange = GetFingersDistance() - startDistance;
    return ProcessGestureEvent(accepter.Get(), &moveEvent);
}

bool PinchGesture::SendEndEvent()
{
    if (!accepterReachable())
        return false;
    endEvent.centerX = (firstX + secondX) * 0.5f;
    endEvent.centerY = (firstY + secondY) * 0.5f;
    endEvent.distanceChange = GetFingersDistance() - startDistance;
    return ProcessGestureEvent(accepter.Get(), &endEvent);
}

// Follows at most two fingers by id, in virtual coordinates, and counts the others in fingersDown.
void PinchGesture::processChange(const TouchPointMap&, const TouchPoint& change, const GestureDispatcherList&)
{
    if (!engine)
        return;
    float x = (float)change.x;
    float y = (float)change.y;
    engine->ScreenToVirtual(x, y);
    const int32_t id = change.touchId;
    const bool down = change.state == TouchPoint::TOUCH_DOWN;
    const bool up = change.state == TouchPoint::TOUCH_UP;
    const bool moved = change.state == TouchPoint::TOUCH_MOVED;

    switch (state) {
    case IDLE:
        if (down) {
            firstId = id;
            firstX = x;
            firstY = y;
            ++fingersDown;
            state = ONE_FINGER;
        }
        break;
    case ONE_FINGER:
        if (up) {
            --fingersDown;
            state = IDLE;
        } else if (moved && id == firstId) {
            firstX = x;
            firstY = y;
        } else if (down) {
            ++fingersDown;
            // Set first as the fallback: the pinch begins only if an accepter is found under the
            // second finger and takes the start event. Otherwise nothing happens until all fingers
            // have lifted.
            state = WAITING_FOR_LIFT;
            secondId = id;
            secondX = x;
            secondY = y;
            // Measured before the start event, as the base for every later distanceChange: fingers
            // that start 100 apart and are now 150 apart report 50, and at 80 apart they report
            // -20.
            startDistance = GetFingersDistance();
            if (GestureAccepter* found =
                    engine->FindAndAssignGestureAccepter(secondX, secondY, PinchGestureEvent::CLASS_NAME)) {
                accepter.AssignPtr(found);
                if (SendStartEvent())
                    state = PINCHING;
            }
        }
        break;
    case PINCHING:
        if (up) {
            --fingersDown;
            // Sent before the finger data is rearranged, so the centre and distance still come
            // from both fingers at their last tracked positions.
            SendEndEvent();
            // The remaining finger must be the first one in ONE_FINGER. If fingers 1 and 2 pinch
            // and 1 lifts, 2 becomes the first and can start a new pinch when another finger
            // lands.
            if (id == firstId) {
                firstId = secondId;
                firstX = secondX;
                firstY = secondY;
            }
            state = ONE_FINGER;
        } else if (moved && (id == firstId || id == secondId)) {
            if (id == firstId) {
                firstX = x;
                firstY = y;
            } else {
                secondX = x;
                secondY = y;
            }
            // A refusal or a lost accepter ends the pinch without an end event.
            if (!SendMoveEvent())
                state = WAITING_FOR_LIFT;
        } else if (down) {
            ++fingersDown;
            // A third finger ends the pinch, and it does not resume when that finger lifts: three
            // lifts are needed to get back to IDLE.
            SendEndEvent();
            state = WAITING_FOR_LIFT;
        }
        break;
    case WAITING_FOR_LIFT:
        if (down) {
            ++fingersDown;
        } else if (up) {
            --fingersDown;
            // The count is held at zero, so a surplus release cannot make it negative and upset
            // the next gesture.
            if (fingersDown <= 0) {
                fingersDown = 0;
                state = IDLE;
            }
        }
        break;
    }
}

void PinchGesture::reset()
{
    // A pinch in progress stops at the next move of either finger: SendMoveEvent finds no link and
    // the state goes to WAITING_FOR_LIFT.
    accepter.AssignPtr(nullptr);
}

void PinchGesture::resetAccepter(GestureAccepter* target)
{
    resetA(accepter, target);
}

void PinchGesture::resetScene(BaseScene* scene)
{
    resetS(accepter, scene);
}

}  // namespace Kiln
