// Pointer and touch module. The frame pump feeds pending state; s3ePointerUpdate makes it
// the current state that readers see for the whole frame. Events go out through the
// callback queue as they arrive, independently of the frame state.
#include "s3ePointer.h"

#include "IwDebug.h"
#include "s3eCallbacks.h"
#include "s3eDevice.h"
#include "s3eError.h"

#include <SDL.h>

#include <cstring>

namespace {

const uint8 kDown = S3E_POINTER_STATE_BIT_DOWN;
const uint8 kPressed = S3E_POINTER_STATE_BIT_PRESSED;
const uint8 kReleased = S3E_POINTER_STATE_BIT_RELEASED;
// The bits that last one frame; s3ePointerUpdate strips them from the pending states.
const uint8 kEdges = kPressed | kReleased;

// Most values come in pairs: the pending one is written as input arrives, and s3ePointerUpdate
// copies it to the one that readers get.
struct PointerGlobals {
    uint8 buttonState[S3E_POINTER_BUTTON_MAX];
    uint8 buttonPending[S3E_POINTER_BUTTON_MAX];
    int32 x, y;
    int32 pendingX, pendingY;
    int32 pressure, pendingPressure;
    // The slot index is the touch number that the program sees; the value is the system's id, or
    // S3E_POINTER_TOUCH_ID_NONE for a free slot.
    uint64 touchIds[S3E_POINTER_TOUCH_MAX];
    uint8 touchState[S3E_POINTER_TOUCH_MAX];
    uint8 touchPending[S3E_POINTER_TOUCH_MAX];
    int32 touchX[S3E_POINTER_TOUCH_MAX], touchY[S3E_POINTER_TOUCH_MAX];
    int32 touchPressure[S3E_POINTER_TOUCH_MAX];
    int32 touchPendingX[S3E_POINTER_TOUCH_MAX], touchPendingY[S3E_POINTER_TOUCH_MAX];
    int32 touchPendingPressure[S3E_POINTER_TOUCH_MAX];
    // Until it is set, positions go straight to the readers, since no update has copied them yet.
    uint8 updateHasRun;
    uint8 cursorHidden;
    int32 property7, property8;
};

PointerGlobals pointerGlobals;

bool pointerStarted()
{
    return s3eDeviceIsInitialised(S3E_DEVICE_INIT_POINTER) != 0;
}

void pointerError(int32 code)
{
    s3eErrorSet_internal(S3E_DEVICE_ID_POINTER, code, S3E_ERROR_PRI_NORMAL);
}

void queue(s3ePointerCallback cb, void* record, int32 size)
{
    s3eCallbacksEnqueue(S3E_DEVICE_ID_POINTER, cb, record, size, nullptr, S3E_FALSE, nullptr, nullptr);
}

// Needed after the record is zeroed as well, because a slot counts as free by this value and not
// by zero.
void freeSlots()
{
    for (uint64& id : pointerGlobals.touchIds)
        id = S3E_POINTER_TOUCH_ID_NONE;
}

void setPendingPointer(int32 x, int32 y)
{
    pointerGlobals.pendingX = x;
    pointerGlobals.pendingY = y;
    // Readers that run before the first frame step still see where the pointer is.
    if (!pointerGlobals.updateHasRun) {
        pointerGlobals.x = x;
        pointerGlobals.y = y;
    }
}

// Handles movement of the pointer and of touches. A coordinate of -1 means "unchanged", and other
// negatives become 0: with the pending position at 120, 80, a call with -1, -5 gives 120, 0.
void motion(int32 x, int32 y, uint64 osTouchId, int32 pressure)
{
    if (x == -1)
        x = pointerGlobals.pendingX;
    if (y == -1)
        y = pointerGlobals.pendingY;
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    if (osTouchId != S3E_POINTER_TOUCH_ID_NONE) {
        // Does not allocate: movement of a touch that never started, or has already ended, is
        // dropped below.
        const int32 n = s3ePointerMapOSTouchID(osTouchId, S3E_FALSE);
        S3E_TRACE("POINTER_VERBOSE", "move: touch id %u (OS ID = %lu) (%d %d) pressure: %d", (unsigned)n,
                  (unsigned long)osTouchId, x, y, pressure);
        if (n < 0)
            return;
        // A change of pressure alone is neither stored nor reported.
        if (x != pointerGlobals.touchPendingX[n] || y != pointerGlobals.touchPendingY[n]) {
            pointerGlobals.touchPendingX[n] = x;
            pointerGlobals.touchPendingY[n] = y;
            pointerGlobals.touchPendingPressure[n] = pressure;
            s3ePointerTouchMotionEvent e = {n, x, y, pressure};
            queue(S3E_POINTER_TOUCH_MOTION_EVENT, &e, sizeof e);
        }
        // Touch 0 goes on to move the pointer as well; the other touches have no effect on it.
        if (n != 0)
            return;
    } else if (x == pointerGlobals.pendingX && y == pointerGlobals.pendingY) {
        return;
    }
    setPendingPointer(x, y);
    s3ePointerMotionEvent e = {x, y, pressure};
    queue(S3E_POINTER_MOTION_EVENT, &e, sizeof e);
}

// Changes the pending state of one button and queues the event. A position of -1 in either
// coordinate leaves the pointer where it is.
void buttonStep(int32 button, bool down, int32 x, int32 y)
{
    S3E_TRACE("POINTER_VERBOSE", "s3ePointerSetButtonState(button:%d, down:%d, x:%d, y:%d)", button, down ? 1 : 0, x,
              y);
    S3E_ASSERT("S3E", button < S3E_POINTER_BUTTON_MAX, "invalid button: %d", button);
    if (button < 0 || button >= S3E_POINTER_BUTTON_MAX)
        return;
    // The move goes first, so the motion event precedes the button event and the latter carries
    // the new position.
    if (x != -1 && y != -1)
        motion(x, y, S3E_POINTER_TOUCH_ID_NONE, -1);
    uint8& s = pointerGlobals.buttonPending[button];
    if (down) {
        // A wheel step may arrive as a down without an up, so the wheel buttons are exempt from
        // the repeat check; otherwise the second step would be lost.
        const bool wheel = button == S3E_POINTER_BUTTON_MOUSEWHEELUP || button == S3E_POINTER_BUTTON_MOUSEWHEELDOWN;
        if (!wheel && (s & kDown))
            return;
        s |= kDown | kPressed;
    } else {
        // PRESSED is kept, so a click that begins and ends within one frame shows both edges at
        // the next update.
        s = (uint8)((s & ~kDown) | kReleased);
    }
    s3ePointerEvent e = {button, down ? 1 : 0, pointerGlobals.pendingX, pointerGlobals.pendingY, 0};
    queue(S3E_POINTER_BUTTON_EVENT, &e, sizeof e);
}

// Starts or ends a touch. A start finds or takes a slot, an end gives it back. Touch 0 is then
// mirrored to the left button and the pointer, so code that knows just the pointer works with
// touch input.
void touchStep(uint64 osTouchId, bool down, int32 x, int32 y, int32 pressure)
{
    const int32 n = s3ePointerMapOSTouchID(osTouchId, down ? S3E_TRUE : S3E_FALSE);
    if (n < 0) {
        S3E_TRACE("POINTER", "s3ePointerSetTouchState(%lu,%u,%d,%d,%d) - no touchID", (unsigned long)osTouchId,
                  down ? 1u : 0u, x, y, pressure);
        return;
    }
    // Only the id is released. The number n stays valid for the rest of this function, and the
    // slot's state and position remain for the next update.
    if (!down)
        s3ePointerUnmapOSTouch(osTouchId);
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    // The window system gives no tap count here.
    const unsigned tapCount = 0;
    S3E_TRACE("POINTER_VERBOSE", "touch id %u (OS id %lu) %s (%d, %d) tapCount = %u pressure = %d", (unsigned)n,
              (unsigned long)osTouchId, down ? "started" : "ended", x, y, tapCount, pressure);
    pointerGlobals.touchPendingX[n] = x;
    pointerGlobals.touchPendingY[n] = y;
    pointerGlobals.touchPendingPressure[n] = pressure;
    s3ePointerTouchEvent e = {n, down ? 1 : 0, x, y, pressure};
    // Queued before the repeat check below, so a repeated start of a held touch still sends this
    // event but changes no state and sends no button event.
    queue(S3E_POINTER_TOUCH_EVENT, &e, sizeof e);

    uint8& s = pointerGlobals.touchPending[n];
    if (down) {
        if (s & kDown)
            return;
        s |= kDown | kPressed;
    } else {
        if (!(s & kDown))
            return;
        s = (uint8)((s & ~kDown) | kReleased);
    }
    if (n != 0)
        return;
    // Touch 0 doubles as the left button.
    pointerGlobals.buttonPending[S3E_POINTER_BUTTON_SELECT] = s;
    setPendingPointer(x, y);
    S3E_TRACE("POINTER_VERBOSE", "(old-style)touch id %u %s (%d, %d) tapCount = %u pressure %d", (unsigned)n,
              down ? "started" : "ended", x, y, tapCount, pressure);
    s3ePointerEvent b = {S3E_POINTER_BUTTON_SELECT, down ? 1 : 0, x, y, pressure};
    queue(S3E_POINTER_BUTTON_EVENT, &b, sizeof b);
}

// Lets go of the buttons that the current frame shows as down and of each touch that owns a slot.
// Releasing a button this way also moves the pending pointer to 0, 0.
void releaseAll()
{
    for (int32 b = 0; b < S3E_POINTER_BUTTON_MAX; ++b)
        if (pointerGlobals.buttonState[b] & kDown)
            buttonStep(b, false, 0, 0);
    for (int32 n = 0; n < S3E_POINTER_TOUCH_MAX; ++n)
        if (pointerGlobals.touchIds[n] != S3E_POINTER_TOUCH_ID_NONE)
            touchStep(pointerGlobals.touchIds[n], false, 0, 0, -1);
}

}  // namespace

extern "C" {

// Zeroes the record, then sets what must not start at zero: free touch slots, and -1 for the
// pressures and the two numbered properties.
s3eResult s3ePointerInit(void)
{
    s3eInitGlobals(S3E_MODULE_POINTER, &pointerGlobals, sizeof pointerGlobals);
    std::memset(&pointerGlobals, 0, sizeof pointerGlobals);
    pointerGlobals.pressure = -1;
    pointerGlobals.pendingPressure = -1;
    freeSlots();
    for (int n = 0; n < S3E_POINTER_TOUCH_MAX; ++n) {
        pointerGlobals.touchPressure[n] = -1;
        pointerGlobals.touchPendingPressure[n] = -1;
    }
    pointerGlobals.property7 = -1;
    pointerGlobals.property8 = -1;
    return S3E_RESULT_SUCCESS;
}

void s3ePointerTerminate(void)
{
    // The callbacks are dropped here when a quit was requested; otherwise the registrations are
    // left alone.
    if (s3eDeviceCheckQuitRequest())
        s3eCallbacksUnRegisterDevice(S3E_DEVICE_ID_POINTER, nullptr);
    s3eFreeGlobals(S3E_MODULE_POINTER, &pointerGlobals, sizeof pointerGlobals);
}

// Makes the pending input current. A button pressed since the last update reads DOWN and PRESSED
// after this call, and DOWN alone after the next if it is still held.
s3eResult s3ePointerUpdate(void)
{
    if (!pointerStarted())
        return S3E_RESULT_ERROR;
    pointerGlobals.updateHasRun = 1;
    pointerGlobals.x = pointerGlobals.pendingX;
    pointerGlobals.y = pointerGlobals.pendingY;
    pointerGlobals.pressure = pointerGlobals.pendingPressure;
    for (int b = 0; b < S3E_POINTER_BUTTON_MAX; ++b) {
        pointerGlobals.buttonState[b] = pointerGlobals.buttonPending[b];
        // Must follow the copy above: DOWN carries over to the next frame, while the edges have
        // now been shown once.
        pointerGlobals.buttonPending[b] &= (uint8)~kEdges;
    }
    for (int n = 0; n < S3E_POINTER_TOUCH_MAX; ++n) {
        pointerGlobals.touchState[n] = pointerGlobals.touchPending[n];
        pointerGlobals.touchPending[n] &= (uint8)~kEdges;
        pointerGlobals.touchX[n] = pointerGlobals.touchPendingX[n];
        pointerGlobals.touchY[n] = pointerGlobals.touchPendingY[n];
        pointerGlobals.touchPressure[n] = pointerGlobals.touchPendingPressure[n];
    }
    return S3E_RESULT_SUCCESS;
}

s3eResult s3ePointerRegister(s3ePointerCallback cbid, s3eCallback fn, void* userData)
{
    return s3eCallbacksRegister(S3E_DEVICE_ID_POINTER, S3E_POINTER_CALLBACK_MAX, cbid, fn, userData, S3E_FALSE);
}

s3eResult s3ePointerUnRegister(s3ePointerCallback cbid, s3eCallback fn)
{
    return s3eCallbacksUnRegister(S3E_DEVICE_ID_POINTER, S3E_POINTER_CALLBACK_MAX, cbid, fn, nullptr);
}

int32 s3ePointerGetInt(s3ePointerProperty property)
{
    switch ((int)property) {
    case S3E_POINTER_AVAILABLE:
        return pointerStarted() ? 1 : 0;
    case S3E_POINTER_HIDE_CURSOR:
        return pointerGlobals.cursorHidden ? 1 : 0;
    case S3E_POINTER_TYPE:
    case S3E_POINTER_STYLUS_TYPE:
    case S3E_POINTER_TOUCH_TYPE:
        return 0;
    case S3E_POINTER_MULTI_TOUCH_AVAILABLE:
        // Asks SDL on each call, so a touch device added later is noticed.
        return SDL_GetNumTouchDevices() > 0 ? 1 : 0;
    case S3E_POINTER_PROPERTY_7:
        return pointerGlobals.property7;
    case S3E_POINTER_PROPERTY_8:
        return pointerGlobals.property8;
    default:
        pointerError(S3E_ERROR_PARAM);
        return -1;
    }
}

// Hiding the cursor is the one property that can be set; any nonzero value hides it. Others set a
// parameter error and change nothing.
s3eResult s3ePointerSetInt(s3ePointerProperty property, int32 value)
{
    if (property != S3E_POINTER_HIDE_CURSOR) {
        pointerError(S3E_ERROR_PARAM);
        return S3E_RESULT_ERROR;
    }
    pointerGlobals.cursorHidden = value != 0;
    SDL_ShowCursor(value != 0 ? SDL_DISABLE : SDL_ENABLE);
    return S3E_RESULT_SUCCESS;
}

// An invalid button gives UNKNOWN, and a module that is not started gives UP; neither sets an
// error.
s3ePointerState s3ePointerGetState(s3ePointerButton button)
{
    if (!pointerStarted())
        return S3E_POINTER_STATE_UP;
    if ((int)button < 0 || (int)button >= S3E_POINTER_BUTTON_MAX)
        return S3E_POINTER_STATE_UNKNOWN;
    return (s3ePointerState)pointerGlobals.buttonState[button];
}

s3ePointerState s3ePointerGetTouchState(uint32 touchID)
{
    if (!pointerStarted())
        return S3E_POINTER_STATE_UP;
    // Touch 0 is read from the left button, so a mouse press also appears as touch 0.
    if (touchID == 0)
        return (s3ePointerState)pointerGlobals.buttonState[S3E_POINTER_BUTTON_SELECT];
    if (touchID >= S3E_POINTER_TOUCH_MAX)
        return S3E_POINTER_STATE_UNKNOWN;
    return (s3ePointerState)pointerGlobals.touchState[touchID];
}

// Before the first update this traces a reminder and answers with the pending position, so an
// early caller gets the latest value.
int32 s3ePointerGetX(void)
{
    if (!pointerStarted()) {
        pointerError(S3E_ERROR_UNINITIALISED);
        return 0;
    }
    if (!pointerGlobals.updateHasRun) {
        S3E_TRACE("S3E", "s3ePointerUpdate() must be invoked before s3ePointerGetX/s3ePointerGetY() is called!");
        return pointerGlobals.pendingX;
    }
    return pointerGlobals.x;
}

int32 s3ePointerGetY(void)
{
    if (!pointerStarted()) {
        pointerError(S3E_ERROR_UNINITIALISED);
        return 0;
    }
    if (!pointerGlobals.updateHasRun) {
        S3E_TRACE("S3E", "s3ePointerUpdate() must be invoked before s3ePointerGetX/s3ePointerGetY() is called!");
        return pointerGlobals.pendingY;
    }
    return pointerGlobals.y;
}

int32 s3ePointerGetPressure(void)
{
    if (!pointerStarted())
        return 0;
    return pointerGlobals.pressure;
}

// Touch 0 shares the pointer's position, including its handling before the first update. A number
// out of range gives 0 without an error.
int32 s3ePointerGetTouchX(uint32 touchID)
{
    if (!pointerStarted()) {
        pointerError(S3E_ERROR_UNINITIALISED);
        return 0;
    }
    if (touchID == 0)
        return s3ePointerGetX();
    return touchID < S3E_POINTER_TOUCH_MAX ? pointerGlobals.touchX[touchID] : 0;
}

int32 s3ePointerGetTouchY(uint32 touchID)
{
    if (!pointerStarted()) {
        pointerError(S3E_ERROR_UNINITIALISED);
        return 0;
    }
    if (touchID == 0)
        return s3ePointerGetY();
    return touchID < S3E_POINTER_TOUCH_MAX ? pointerGlobals.touchY[touchID] : 0;
}

int32 s3ePointerGetTouchPressure(uint32 touchID)
{
    if (!pointerStarted()) {
        pointerError(S3E_ERROR_UNINITIALISED);
        return 0;
    }
    // Taken from the pointer's pressure, as touch 0 stands for the pointer here too.
    if (touchID == 0)
        return pointerGlobals.pressure;
    return touchID < S3E_POINTER_TOUCH_MAX ? pointerGlobals.touchPressure[touchID] : 0;
}

int32 s3ePointerGetError(void)
{
    return s3eErrorGet(S3E_DEVICE_ID_POINTER);
}

const char* s3ePointerGetErrorString(void)
{
    return s3eErrorGetString(S3E_DEVICE_ID_POINTER);
}

void s3ePointerSetButtonState(int32 button, s3eBool pressed, int32 x, int32 y)
{
    if (!pointerStarted())
        return;
    buttonStep(button, pressed != 0, x, y);
}

void s3ePointerSetPos(int32 x, int32 y, uint64 osTouchId, int32 pressure)
{
    if (!pointerStarted())
        return;
    motion(x, y, osTouchId, pressure);
}

void s3ePointerSetTouchState(uint64 osTouchId, s3eBool pressed, int32 x, int32 y, int32 pressure)
{
    if (!pointerStarted())
        return;
    touchStep(osTouchId, pressed != 0, x, y, pressure);
}

// Sends an event and stores nothing, so wheel movement cannot be polled through this path.
void s3ePointerSetWheelChange(int32 change)
{
    if (!pointerStarted())
        return;
    s3ePointerWheelChangedEvent e = {change};
    queue(S3E_POINTER_WHEEL_CHANGED_EVENT, &e, sizeof e);
}

void s3ePointerSetReleasedAll(void)
{
    if (!pointerStarted())
        return;
    releaseAll();
}

// Finds the slot of a system touch id and, if allocate is set, takes the lowest free one for a new
// id. Numbers are reused: if touches 0 and 1 are down and 0 ends, the next new touch becomes 0
// while 1 is still held.
int32 s3ePointerMapOSTouchID(uint64 osTouchId, s3eBool allocate)
{
    if (osTouchId == S3E_POINTER_TOUCH_ID_NONE) {
        S3E_TRACE("POINTER_VERBOSE", "s3ePointerMapOSTouchID OSTouchID==-1 - return -1");
        return -1;
    }
    // A second pass is needed when the slots were full: the end of the first pass frees them, and
    // the second then takes slot 0.
    for (int pass = 0; pass < 2; ++pass) {
        for (int32 n = 0; n < S3E_POINTER_TOUCH_MAX; ++n)
            if (pointerGlobals.touchIds[n] == osTouchId)
                return n;
        if (!allocate) {
            S3E_TRACE("POINTER_VERBOSE", "s3ePointerMapOSTouchID OSTouchID==%lu not found, return -1",
                      (unsigned long)osTouchId);
            return -1;
        }
        for (int32 n = 0; n < S3E_POINTER_TOUCH_MAX; ++n) {
            if (pointerGlobals.touchIds[n] == S3E_POINTER_TOUCH_ID_NONE) {
                S3E_TRACE("POINTER_VERBOSE", "Mapping OS Touch ID %lu to S3E ID %lu", (unsigned long)osTouchId,
                          (unsigned long)n);
                pointerGlobals.touchIds[n] = osTouchId;
                return n;
            }
        }
        // An eleventh touch: the window system lost track of some releases. Let go of
        // everything and start again.
        S3E_TRACE("POINTER", "Out of OS touch -> S3E touch id mappings!");
        // Must come before freeSlots, since it needs the ids to end the touches. touchStep looks
        // them up without allocating, so this branch is not entered again.
        releaseAll();
        freeSlots();
    }
    return -1;
}

// Frees the slot but leaves its state and position alone; touchStep records the release itself. An
// unknown id is just traced.
void s3ePointerUnmapOSTouch(uint64 osTouchId)
{
    bool found = false;
    for (int32 n = 0; n < S3E_POINTER_TOUCH_MAX; ++n) {
        if (pointerGlobals.touchIds[n] == osTouchId) {
            S3E_TRACE("POINTER_VERBOSE", "Unmapping OS Touch ID %lu and S3E ID %lu", (unsigned long)osTouchId,
                      (unsigned long)n);
            pointerGlobals.touchIds[n] = S3E_POINTER_TOUCH_ID_NONE;
            found = true;
        }
    }
    if (!found)
        S3E_TRACE("POINTER", "Unknown OS touch ID %lu", (unsigned long)osTouchId);
}

}  // extern "C"
