/*
 * Turns s3ePointer callbacks into touch changes and hands them to the recognisers in the order
 * they were added. processTouchPoint is the common entry for touches, mouse buttons, motion and
 * wheel; it keeps the map of contacts that are down, while a separate hover point stands for the
 * mouse. Recognisers call back into the engine to find accepters through the dispatchers and to
 * convert between surface pixels, virtual units and millimetres. init has to run before input can
 * arrive, and release undoes it, unregistering the callback pair that multiTouchMode names.
 */
#include "Kiln/Gestures/KilnGestureEngine.h"

#include "Kiln/Gestures/KilnBasicGesture.h"
#include "Kiln/Gestures/KilnMultiTouchGestures.h"
#include "Kiln/Gestures/KilnRawAndMouseoverGestures.h"
#include "Kiln/Gestures/KilnSwipeAndScrollGestures.h"
#include "Kiln/KilnImGuiBackend.h"
#include "Kiln/KilnSingleton.h"

#include "s3ePointer.h"

#include <glm/mat4x3.hpp>

#include <algorithm>
#include <cmath>

namespace Kiln {

namespace {

GestureEngine* instance()
{
    return Singleton<GestureEngine>::GetIfAny();
}

}  // namespace

// Starts as the identity with no shift, so virtual coordinates equal surface pixels until a matrix
// is set. The first index is the column; column 3 holds the shift.
GestureEngine::GestureEngine()
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            matrix[c][r] = c == r ? 1.0f : 0.0f;
}

GestureEngine::~GestureEngine()
{
    release();
    dispatchers.clear();
}

void GestureEngine::init()
{
    multiTouchMode = s3ePointerGetInt(S3E_POINTER_MULTI_TOUCH_AVAILABLE) == 1;
    registerCallbacks(multiTouchMode);
    // The order in which every change and every frame update reaches them.
    addGesture(new RawGesture(this));
    addGesture(new BasicGesture(this));
    addGesture(new MultiPointDragGesture(this));
    addGesture(new DragTapRotateGesture(this));
    addGesture(new SwipeGesture(this));
    addGesture(new PinchGesture(this));
    addGesture(new MouseoverGesture(this));
    addGesture(new ScrollGesture(this));
    hoverPoint = std::make_unique<TouchPoint>();
    hoverPoint->touchId = -1;
}

void GestureEngine::release()
{
    // Cleared first, as it holds plain pointers to recognisers that are also in gestures.
    frameUpdated.clear();
    gestures.clear();
    touchPoints.clear();
    hoverPoint.reset();
    unregisterCallbacks(multiTouchMode);
}

void GestureEngine::registerCallbacks(bool multiTouch)
{
    if (multiTouch) {
        s3ePointerRegister(S3E_POINTER_TOUCH_EVENT, &multiTouchButtonCB, nullptr);
        s3ePointerRegister(S3E_POINTER_TOUCH_MOTION_EVENT, &multiTouchMotionCB, nullptr);
    } else {
        s3ePointerRegister(S3E_POINTER_BUTTON_EVENT, &singleTouchButtonCB, nullptr);
        s3ePointerRegister(S3E_POINTER_MOTION_EVENT, &singleTouchMotionCB, nullptr);
    }
}

void GestureEngine::unregisterCallbacks(bool multiTouch)
{
    if (multiTouch) {
        s3ePointerUnRegister(S3E_POINTER_TOUCH_EVENT, &multiTouchButtonCB);
        s3ePointerUnRegister(S3E_POINTER_TOUCH_MOTION_EVENT, &multiTouchMotionCB);
    } else {
        s3ePointerUnRegister(S3E_POINTER_BUTTON_EVENT, &singleTouchButtonCB);
        s3ePointerUnRegister(S3E_POINTER_MOTION_EVENT, &singleTouchMotionCB);
    }
}

void GestureEngine::update(float ms)
{
    for (size_t i = 0; i < frameUpdated.size(); ++i)
        frameUpdated[i]->update(ms);
}

void GestureEngine::reset()
{
    for (size_t i = 0; i < gestures.size(); ++i)
        gestures[i]->reset();
}

void GestureEngine::reset(BaseScene* scene)
{
    if (!scene) {
        reset();
        return;
    }
    for (size_t i = 0; i < gestures.size(); ++i)
        gestures[i]->resetScene(scene);
}

void GestureEngine::ResetGestures(GestureAccepter* accepter)
{
    for (size_t i = 0; i < gestures.size(); ++i)
        gestures[i]->resetAccepter(accepter);
}

void GestureEngine::addDispatcher(GestureDispatcher* dispatcher)
{
    // A dispatcher added twice is listed twice, and removeDispatcher takes out one entry per call.
    if (dispatcher)
        dispatchers.push_back(dispatcher);
}

void GestureEngine::removeDispatcher(GestureDispatcher* dispatcher)
{
    auto it = std::find(dispatchers.begin(), dispatchers.end(), dispatcher);
    if (it != dispatchers.end())
        dispatchers.erase(it);
}

// Dispatchers are asked in the order they were added, and the first that returns an accepter wins.
// Recording it in dispatcherLink is what lets Gesture::ProcessGestureEvent deliver later: with no
// living dispatcher there, events are refused.
GestureAccepter* GestureEngine::FindAndAssignGestureAccepter(float x, float y, const char* className)
{
    for (size_t i = 0; i < dispatchers.size(); ++i) {
        GestureDispatcher* dispatcher = dispatchers[i];
        if (GestureAccepter* accepter = dispatcher->GetGestureAccepter(x, y, className)) {
            accepter->dispatcherLink.AssignPtr(dispatcher);
            return accepter;
        }
    }
    return nullptr;
}

void GestureEngine::ScreenToVirtual(float& x, float& y) const
{
    // Both inputs are copied because x is overwritten before y is computed. With a scale of 0.5
    // and a shift of 10, pixel 200 becomes 110.
    const float sx = x;
    const float sy = y;
    x = matrix[0][0] * sx + matrix[1][0] * sy + matrix[3][0];
    y = matrix[0][1] * sx + matrix[1][1] * sy + matrix[3][1];
}

float GestureEngine::PhysicalDistance(float x1, float y1, float x2, float y2) const
{
    // Back to surface pixels along each axis, then to millimetres.
    const float dx = (x1 - x2) / matrix[0][0];
    const float dy = (y1 - y2) / matrix[1][1];
    return milliMetersPerPixel * std::sqrt(dx * dx + dy * dy);
}

void GestureEngine::SetScreenToVirtualMatrix(const glm::mat4x3& m)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            matrix[c][r] = m[c][r];
    UpdateVirtualToMilliMeters();
}

void GestureEngine::SetDpi(int newDpi)
{
    dpi = newDpi;
    UpdateVirtualToMilliMeters();
}

// With a density of 0 or less every distance comes out as 0, so in BasicGesture a finger does not
// leave the tap's reach by moving.
void GestureEngine::UpdateVirtualToMilliMeters()
{
    // A screen that reports no density would make every distance infinite.
    milliMetersPerPixel = dpi > 0 ? 25.4f / (float)dpi : 0.0f;
}

void GestureEngine::SetTabletMode()
{
    // One callback pair is registered at a time: the old one goes before the new one is added, so
    // a contact is not reported through both.
    if (multiTouchMode || !IsTabletModeAvailable())
        return;
    unregisterCallbacks(false);
    registerCallbacks(true);
    multiTouchMode = true;
}

void GestureEngine::SetMouseMode()
{
    if (!multiTouchMode)
        return;
    multiTouchMode = false;
    unregisterCallbacks(true);
    registerCallbacks(false);
}

bool GestureEngine::IsTabletModeAvailable() const
{
    return s3ePointerGetInt(S3E_POINTER_MULTI_TOUCH_AVAILABLE) == 1;
}

bool GestureEngine::IsPointerAvailable() const
{
    return s3ePointerGetInt(S3E_POINTER_AVAILABLE) == 1;
}

void GestureEngine::AddGesture_internal(Gesture* gesture)
{
    if (gesture)
        addGesture(gesture);
}

void GestureEngine::addGesture(Gesture* gesture)
{
    gestures.emplace_back(gesture);
    if (gesture->frameUpdate == Gesture::FrameUpdate::Yes)
        frameUpdated.push_back(gesture);
}

void GestureEngine::notifyGestures(const TouchPoint& change)
{
    // By index: a recogniser's delivery may reach code that releases the engine.
    for (size_t i = 0; i < gestures.size(); ++i)
        gestures[i]->processChange(touchPoints, change, dispatchers);
}

void GestureEngine::processTouchPoint(int32_t touchId, int32_t x, int32_t y, TouchPoint::TouchState state)
{
    ++inputCount;
    // A touch the developer interface takes is dropped whole, with its later moves and up.
    if (state == TouchPoint::TOUCH_DOWN && ImGui_TEV_WantCaptureMouse(x, y))
        return;

    // Mouse mode only. A motion with the left button held is therefore reported twice: first for
    // the hover point with id -1, then for contact 0 below.
    if (!multiTouchMode && hoverPoint &&
        (state == TouchPoint::TOUCH_MOVED || state == TouchPoint::TOUCH_WHEEL_UP ||
         state == TouchPoint::TOUCH_WHEEL_DOWN)) {
        hoverPoint->x = x;
        hoverPoint->y = y;
        hoverPoint->state = state;
        // A copy, because a delivery can reach release, which frees hoverPoint while the
        // recognisers still use the reference.
        const TouchPoint hover = *hoverPoint;
        notifyGestures(hover);
    }

    auto it = touchPoints.find(touchId);
    if (it == touchPoints.end()) {
        // Moves with no button down, wheel steps and the rest of a touch that was dropped at its
        // down have no map entry and end here.
        if (state != TouchPoint::TOUCH_DOWN)
            return;
        auto created = std::make_unique<TouchPoint>();
        created->touchId = touchId;
        created->x = x;
        created->y = y;
        created->state = TouchPoint::TOUCH_DOWN;
        const TouchPoint change = *created;
        // The map counts the new contact before any recogniser sees it.
        touchPoints[touchId] = std::move(created);
        notifyGestures(change);
        return;
    }

    // While the recognisers run, the map still has this contact's previous position and state; the
    // new values are stored afterwards.
    TouchPoint change;
    change.touchId = touchId;
    change.x = x;
    change.y = y;
    change.state = state;
    // During the recognisers' handling of an up the map still holds the lifting contact.
    notifyGestures(change);
    // Looked up again, since a delivery may have emptied the map and left the old iterator
    // invalid.
    it = touchPoints.find(touchId);
    if (it == touchPoints.end())
        return;
    it->second->x = x;
    it->second->y = y;
    it->second->state = state;
    if (state == TouchPoint::TOUCH_UP)
        touchPoints.erase(it);
}

int32_t GestureEngine::multiTouchButtonCB(void* systemData, void*)
{
    const auto* event = static_cast<const s3ePointerTouchEvent*>(systemData);
    if (GestureEngine* engine = instance(); engine && event)
        engine->processTouchPoint(event->m_TouchID, event->m_x, event->m_y,
                                  event->m_Pressed ? TouchPoint::TOUCH_DOWN : TouchPoint::TOUCH_UP);
    return 0;
}

int32_t GestureEngine::multiTouchMotionCB(void* systemData, void*)
{
    const auto* event = static_cast<const s3ePointerTouchMotionEvent*>(systemData);
    if (GestureEngine* engine = instance(); engine && event)
        engine->processTouchPoint(event->m_TouchID, event->m_x, event->m_y, TouchPoint::TOUCH_MOVED);
    return 0;
}

int32_t GestureEngine::singleTouchButtonCB(void* systemData, void*)
{
    const auto* event = static_cast<const s3ePointerEvent*>(systemData);
    GestureEngine* engine = instance();
    if (!engine || !event)
        return 0;
    // The wheel arrives as presses and releases of buttons 3 and 4: both are a wheel state
    // of the hover point, whatever the pressed flag.
    if (event->m_Button == S3E_POINTER_BUTTON_MOUSEWHEELUP || event->m_Button == S3E_POINTER_BUTTON_MOUSEWHEELDOWN) {
        engine->processTouchPoint(-1, event->m_x, event->m_y,
                                  event->m_Button == S3E_POINTER_BUTTON_MOUSEWHEELUP ? TouchPoint::TOUCH_WHEEL_UP
                                                                                     : TouchPoint::TOUCH_WHEEL_DOWN);
        return 0;
    }
    // The right, middle and sixth buttons get contact ids of their own, so they can be down beside
    // the left one. Buttons not named here share id 0 with the left.
    int32_t id = 0;
    switch (event->m_Button) {
    case S3E_POINTER_BUTTON_RIGHTMOUSE:
        id = 1;
        break;
    case S3E_POINTER_BUTTON_MIDDLEMOUSE:
        id = 2;
        break;
    case S3E_POINTER_BUTTON_SIXTH:
        id = 3;
        break;
    default:
        id = 0;
        break;
    }
    engine->processTouchPoint(id, event->m_x, event->m_y,
                              event->m_Pressed ? TouchPoint::TOUCH_DOWN : TouchPoint::TOUCH_UP);
    return 0;
}

int32_t GestureEngine::singleTouchMotionCB(void* systemData, void*)
{
    const auto* event = static_cast<const s3ePointerMotionEvent*>(systemData);
    // Motion goes to contact 0 whatever button is held, so of the mouse contacts just that one
    // moves between its down and its lift.
    if (GestureEngine* engine = instance(); engine && event)
        engine->processTouchPoint(0, event->m_x, event->m_y, TouchPoint::TOUCH_MOVED);
    return 0;
}

}  // namespace Kiln
