/*
 * Tracks single contacts from touch-down to lift and turns them into raw touch, tap, double tap,
 * hold and drag events. Touch changes come in through processChange, which finds or takes a slot
 * and delivers to the accepters linked there; update adds frame time to the slots and settles what
 * depends on waiting. Slots in use sit packed at the front of the array, below slotCount, and are
 * freed once none of their links is alive. Accepters can call back in during a delivery, so a full
 * reset requested then waits for the outermost call to finish.
 */
#include "Kiln/Gestures/KilnBasicGesture.h"

#include "Kiln/Gestures/KilnGestureEngine.h"

#include <algorithm>

namespace Kiln {

void BasicGesture::TouchData::Reset()
{
    touchId = -1;
    startX = startY = 0.0f;
    time = 0.0f;
    touchAccepter.AssignPtr(nullptr);
    tapAccepter.AssignPtr(nullptr);
    waitingForSecondTap = false;
    secondTap = false;
    doubleTapAccepter.AssignPtr(nullptr);
    holdAccepter.AssignPtr(nullptr);
    dragAccepter.AssignPtr(nullptr);
    dragging = false;
    lastX = lastY = 0.0f;
}

BasicGesture::~BasicGesture()
{
    for (TouchData& slot : slots)
        slot.Reset();
}

void BasicGesture::processChange(const TouchPointMap&, const TouchPoint& change,
                                 const GestureDispatcherList& dispatchers)
{
    if (!engine)
        return;
    // Only the outermost call clears the flag. A call nested inside a delivery finds it set and
    // leaves both the flag and a pending reset to its caller, whose slot references are still in
    // use.
    const bool outer = !inDelivery;
    inDelivery = true;
    processChangeInternal(change, dispatchers);
    if (outer) {
        inDelivery = false;
        if (resetPending)
            resetNow();
    }
}

void BasicGesture::update(float ms)
{
    if (!engine)
        return;
    const bool outer = !inDelivery;
    inDelivery = true;
    updateInternal(ms);
    if (outer) {
        inDelivery = false;
        if (resetPending)
            resetNow();
    }
}

void BasicGesture::reset()
{
    // A scene change from inside a tap handler must not pull the slots from under it.
    if (inDelivery) {
        resetPending = true;
        return;
    }
    resetNow();
}

void BasicGesture::resetNow()
{
    for (int i = 0; i < slotCount; ++i)
        slots[i].Reset();
    slotCount = 0;
    fingersDown = 0;
    resetPending = false;
}

// Takes effect at once even during a delivery, because it only empties links and moves no slot. A
// slot left without links is freed by a later update, and a running drag loses its accepter
// without a drag end.
void BasicGesture::resetAccepter(GestureAccepter* accepter)
{
    for (int i = 0; i < slotCount; ++i) {
        TouchData& s = slots[i];
        resetA(s.touchAccepter, accepter);
        resetA(s.tapAccepter, accepter);
        resetA(s.doubleTapAccepter, accepter);
        resetA(s.holdAccepter, accepter);
        resetA(s.dragAccepter, accepter);
    }
}

void BasicGesture::resetScene(BaseScene* scene)
{
    for (int i = 0; i < slotCount; ++i) {
        TouchData& s = slots[i];
        resetS(s.touchAccepter, scene);
        resetS(s.tapAccepter, scene);
        resetS(s.doubleTapAccepter, scene);
        resetS(s.holdAccepter, scene);
        resetS(s.dragAccepter, scene);
    }
}

void BasicGesture::SuspendReset(bool suspend)
{
    // Shares the flag that guards deliveries: while it is set, processChange and update take
    // themselves for nested calls, so a suspension can span several of them.
    inDelivery = suspend;
    if (!suspend && resetPending)
        resetNow();
}

bool BasicGesture::ProcessGestureEvent(GestureAccepter* accepter, const GestureEvent* event, bool singleTouchOnly)
{
    if (singleTouchOnly && fingersDown > 1)
        return false;
    return Gesture::ProcessGestureEvent(accepter, event);
}

// Keeps the used slots packed. With slotCount 3 and index 0, slot 2 is copied over slot 0, slot 2
// is reset and slotCount becomes 2. A reference to either slot is stale afterwards, so callers
// stop using theirs or look at the same index again.
void BasicGesture::RemoveTouchData(int index)
{
    if (index < 0 || index >= slotCount)
        return;
    --slotCount;
    if (index != slotCount)
        slots[index] = slots[slotCount];
    slots[slotCount].Reset();
}

bool BasicGesture::anyLinkAlive(const TouchData& s)
{
    return s.touchAccepter.Get() || s.tapAccepter.Get() || s.doubleTapAccepter.Get() || s.holdAccepter.Get() ||
           s.dragAccepter.Get();
}

// After touch-down nothing but moveDrag advances lastX and lastY, so they still hold the down
// position here and the first drag move covers the whole way from it. With a second finger down
// the drag is given up, not postponed.
void BasicGesture::startWaitingDrag(TouchData& s)
{
    if (s.dragging || !s.dragAccepter.Get())
        return;
    if (fingersDown < 2) {
        dragStartEvent.Set(s.touchId, s.startX, s.startY);
        if (ProcessGestureEvent(s.dragAccepter.Get(), &dragStartEvent, true))
            s.dragging = true;
        else
            s.dragAccepter.AssignPtr(nullptr);
    } else {
        s.dragAccepter.AssignPtr(nullptr);
    }
}

void BasicGesture::processChangeInternal(const TouchPoint& change, const GestureDispatcherList& dispatchers)
{
    float x = (float)change.x;
    float y = (float)change.y;
    engine->ScreenToVirtual(x, y);
    switch (change.state) {
    case TouchPoint::TOUCH_DOWN:
        processDown(change.touchId, x, y, dispatchers);
        break;
    case TouchPoint::TOUCH_UP:
        // The count drops before the lift is handled, so a lone finger's tap passes the
        // single-touch check with a count of 0. The floor of 0 covers lifts that arrive after a
        // reset has zeroed the count.
        fingersDown = std::max(fingersDown - 1, 0);
        processMoveOrUp(change.touchId, x, y, true);
        break;
    case TouchPoint::TOUCH_MOVED:
        processMoveOrUp(change.touchId, x, y, false);
        break;
    default:
        break;
    }
}

void BasicGesture::processDown(int32_t id, float x, float y, const GestureDispatcherList& dispatchers)
{
    // A further finger gets no slot: it raises the count and ends unfinished gestures, and its own
    // moves and lift later find nothing to act on.
    if (++fingersDown > 1) {
        cancelSingleFingerGestures();
        return;
    }
    const int index = slotForDown(id, x, y);
    if (index < 0)
        return;
    if (onlyClosesKeyboard(x, y, dispatchers))
        return;
    beginTouch(index, id, x, y);
}

void BasicGesture::cancelSingleFingerGestures()
{
    // Taps, holds and drags that have not started yet are off.
    for (int i = 0; i < slotCount; ++i) {
        TouchData& s = slots[i];
        // This slot's finger is already up; updateInternal still decides its pending tap.
        if (s.waitingForSecondTap)
            continue;
        s.tapAccepter.AssignPtr(nullptr);
        s.doubleTapAccepter.AssignPtr(nullptr);
        s.holdAccepter.AssignPtr(nullptr);
        if (!s.dragging)
            s.dragAccepter.AssignPtr(nullptr);
    }
}

int BasicGesture::slotForDown(int32_t id, float x, float y)
{
    // The second tap of a double tap takes the slot that waits for it.
    for (int i = 0; i < slotCount; ++i) {
        TouchData& s = slots[i];
        if (s.waitingForSecondTap && engine->PhysicalDistance(s.startX, s.startY, x, y) <= kSecondTapRadiusMm) {
            s.touchId = id;
            s.waitingForSecondTap = false;
            s.secondTap = true;
            return i;
        }
    }
    return slotCount < kSlots ? slotCount : -1;
}

bool BasicGesture::onlyClosesKeyboard(float x, float y, const GestureDispatcherList& dispatchers)
{
    GestureAccepter* keeper = engine->FindAndAssignGestureAccepter(x, y, PreventKeyboardCloseEvent::CLASS_NAME);
    if (keeper && Gesture::ProcessGestureEvent(keeper, &preventKeyboardCloseEvent))
        return false;
    bool closed = false;
    for (size_t d = 0; d < dispatchers.size(); ++d)
        if (dispatchers[d]->CloseVirtualKeyboard())
            closed = true;
    return closed;
}

void BasicGesture::beginTouch(int index, int32_t id, float x, float y)
{
    slotCount = std::max(slotCount, index + 1);
    TouchData& slot = slots[index];
    const bool second = slot.secondTap;
    slot.touchId = id;
    slot.startX = slot.lastX = x;
    slot.startY = slot.lastY = y;
    slot.time = 0.0f;

    // Local links: an accepter may be destroyed by a delivery to another one.
    SoftLinkPtr<GestureAccepter> touch(engine->FindAndAssignGestureAccepter(x, y, TouchGestureEvent::CLASS_NAME));
    if (touch.Get()) {
        touchStartEvent.Set(id, x, y);
        if (!Gesture::ProcessGestureEvent(touch.Get(), &touchStartEvent))
            touch.AssignPtr(nullptr);
    }

    SoftLinkPtr<GestureAccepter> tap;
    SoftLinkPtr<GestureAccepter> doubleTap;
    // On a second tap, tap stays empty and overwrites the first tap's link further down, so a
    // completed double tap does not also deliver a single tap. The double tap stays with the
    // accepter the first tap found, if that one is still alive.
    if (!second) {
        tap.AssignPtr(engine->FindAndAssignGestureAccepter(x, y, TapGestureEvent::CLASS_NAME));
        doubleTap.AssignPtr(engine->FindAndAssignGestureAccepter(x, y, DoubleTapGestureEvent::CLASS_NAME));
    } else {
        doubleTap = slot.doubleTapAccepter;
        if (!doubleTap.Get())
            doubleTap.AssignPtr(engine->FindAndAssignGestureAccepter(x, y, DoubleTapGestureEvent::CLASS_NAME));
    }

    SoftLinkPtr<GestureAccepter> hold(engine->FindAndAssignGestureAccepter(x, y, HoldGestureEvent::CLASS_NAME));

    SoftLinkPtr<GestureAccepter> drag(engine->FindAndAssignGestureAccepter(x, y, DragGestureEvent::CLASS_NAME));
    // An accepter of taps too (a tile) gets its drag start once the touch is no tap.
    if (GestureAccepter* d = drag.Get(); d && !d->IsAcceptingEvent(TapGestureEvent::CLASS_NAME, 0.0f, 0.0f) &&
                                         !d->IsAcceptingEvent(DoubleTapGestureEvent::CLASS_NAME, 0.0f, 0.0f)) {
        dragStartEvent.Set(id, x, y);
        if (Gesture::ProcessGestureEvent(d, &dragStartEvent))
            slot.dragging = true;
        else
            drag.AssignPtr(nullptr);
    }

    if (touch.Get() || tap.Get() || doubleTap.Get() || hold.Get() || drag.Get()) {
        slot.touchAccepter = touch;
        slot.tapAccepter = tap;
        slot.doubleTapAccepter = doubleTap;
        slot.holdAccepter = hold;
        slot.dragAccepter = drag;
    } else {
        slot.dragging = false;
        RemoveTouchData(index);
    }
}

void BasicGesture::processMoveOrUp(int32_t id, float x, float y, bool up)
{
    int index = -1;
    // A waiting slot keeps the id of a finger that is gone, and ids can come back: the left mouse
    // button has id 0 each time. A second press too far away for a double tap takes another slot
    // with the same id, and its moves must not land in the waiting one.
    for (int i = 0; i < slotCount; ++i)
        if (slots[i].touchId == id && !slots[i].waitingForSecondTap) {
            index = i;
            break;
        }
    if (index < 0)
        return;
    TouchData& slot = slots[index];

    if (!up) {
        touchMoveEvent.Set(id, x, y);
        if (!Gesture::ProcessGestureEvent(slot.touchAccepter.Get(), &touchMoveEvent))
            slot.touchAccepter.AssignPtr(nullptr);
    }
    // Runs on a lift as well, so a finger that comes up out of reach does not tap. The order
    // matters: leaving the reach can start the waiting drag, which the drag move then carries to
    // the present point. If x 100 to x 200 is out of reach, a finger down at 100 and lifted at 200
    // without a move gives a drag start at 100, a move of 100 and an end at 200.
    if (engine->PhysicalDistance(slot.startX, slot.startY, x, y) > kMoveThresholdMm)
        leaveTapReach(slot);
    if (slot.dragging && (x != slot.lastX || y != slot.lastY))
        moveDrag(slot, id, x, y);
    if (up)
        endTouch(slot, id, x, y);

    if (!anyLinkAlive(slot))
        RemoveTouchData(index);
}

void BasicGesture::leaveTapReach(TouchData& slot)
{
    slot.tapAccepter.AssignPtr(nullptr);
    slot.doubleTapAccepter.AssignPtr(nullptr);
    slot.holdAccepter.AssignPtr(nullptr);
    slot.secondTap = false;
    startWaitingDrag(slot);
}

void BasicGesture::moveDrag(TouchData& slot, int32_t id, float x, float y)
{
    dragMoveEvent.Set(id, x, y, x - slot.lastX, y - slot.lastY);
    slot.lastX = x;
    slot.lastY = y;
    if (!Gesture::ProcessGestureEvent(slot.dragAccepter.Get(), &dragMoveEvent)) {
        // Refused: the drag is over for this contact, without a drag end.
        slot.dragging = false;
        slot.dragAccepter.AssignPtr(nullptr);
    }
}

// Delivers touch end, drag end, then the tap or double tap. One touch can yield both a drag end
// and a tap, when a drag accepter that takes no taps got its start at touch-down and the finger
// stayed within reach.
void BasicGesture::endTouch(TouchData& slot, int32_t id, float x, float y)
{
    touchEndEvent.Set(id, x, y);
    Gesture::ProcessGestureEvent(slot.touchAccepter.Get(), &touchEndEvent);
    slot.touchAccepter.AssignPtr(nullptr);

    if (slot.dragging) {
        dragEndEvent.Set(id, x, y);
        Gesture::ProcessGestureEvent(slot.dragAccepter.Get(), &dragEndEvent);
        slot.dragging = false;
    }
    slot.dragAccepter.AssignPtr(nullptr);

    if (!slot.secondTap) {
        if (slot.doubleTapAccepter.Get()) {
            // The tap waits for a second one.
            slot.waitingForSecondTap = true;
            // The tap link is kept beside the double tap's, because updateInternal delivers the
            // tap if no second one comes.
            slot.time = 0.0f;
        } else {
            tapEvent.Set(x, y);
            ProcessGestureEvent(slot.tapAccepter.Get(), &tapEvent, true);
            slot.tapAccepter.AssignPtr(nullptr);
        }
    } else {
        doubleTapEvent.Set(x, y);
        ProcessGestureEvent(slot.doubleTapAccepter.Get(), &doubleTapEvent, true);
        slot.doubleTapAccepter.AssignPtr(nullptr);
    }
    slot.holdAccepter.AssignPtr(nullptr);
}

// With frames of 16 ms, a waiting tap goes out in frame 19 (304 ms), a resting touch stops being a
// tap in frame 32 (512 ms) and a hold fires in frame 63 (1008 ms). The hold does not depend on the
// tap limit, so it can still come after the tap is gone.
void BasicGesture::updateInternal(float ms)
{
    for (int i = 0; i < slotCount;) {
        TouchData& s = slots[i];
        s.time += ms;

        if (s.waitingForSecondTap) {
            if (s.time > kDoubleTapWaitMs) {
                // No second tap came: the first one was a plain tap, where it went down.
                tapEvent.Set(s.startX, s.startY);
                ProcessGestureEvent(s.tapAccepter.Get(), &tapEvent, true);
                s.tapAccepter.AssignPtr(nullptr);
                s.doubleTapAccepter.AssignPtr(nullptr);
                // The last slot has moved to this index, so i stays and the loop looks at it
                // again.
                RemoveTouchData(i);
                continue;
            }
            ++i;
            continue;
        }

        if (s.holdAccepter.Get() && s.time >= kHoldTimeMs) {
            holdEvent.Set(s.startX, s.startY);
            ProcessGestureEvent(s.holdAccepter.Get(), &holdEvent, true);
            s.holdAccepter.AssignPtr(nullptr);
        }

        // Clearing both links makes this happen once per touch. It also starts a waiting drag for
        // a finger that has not moved at all.
        if (s.time > kTapLimitMs && (s.tapAccepter.Get() || (s.secondTap && s.doubleTapAccepter.Get()))) {
            s.tapAccepter.AssignPtr(nullptr);
            s.doubleTapAccepter.AssignPtr(nullptr);
            s.secondTap = false;
            startWaitingDrag(s);
        }

        if (!anyLinkAlive(s)) {
            RemoveTouchData(i);
            continue;
        }
        ++i;
    }
}

}  // namespace Kiln
