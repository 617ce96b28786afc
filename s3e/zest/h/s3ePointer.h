/* Pointer and touch module: up to six buttons and ten simultaneous touches, each with a
   state byte (bit 1 down, 2 went down, 4 went up) that advances once per frame, the last
   positions, and five kinds of events delivered through the callback registry (module 6).
   Coordinates are surface pixels, origin top left, never negative. */
#ifndef S3E_POINTER_H
#define S3E_POINTER_H

#include "s3eTypes.h"

/* Bits of a state byte, and the values a reader sees. */
#define S3E_POINTER_STATE_BIT_DOWN 1
#define S3E_POINTER_STATE_BIT_PRESSED 2
#define S3E_POINTER_STATE_BIT_RELEASED 4

typedef enum s3ePointerState {
    S3E_POINTER_STATE_UP = 0,
    S3E_POINTER_STATE_DOWN = 1,
    S3E_POINTER_STATE_PRESSED = 3,
    S3E_POINTER_STATE_RELEASED = 4,
    S3E_POINTER_STATE_UNKNOWN = 5 /* button or touch number out of range */
} s3ePointerState;

typedef enum s3ePointerButton {
    S3E_POINTER_BUTTON_SELECT = 0, /* left button, and the mirror of touch 0 */
    S3E_POINTER_BUTTON_LEFTMOUSE = 0,
    S3E_POINTER_BUTTON_RIGHTMOUSE = 1,
    S3E_POINTER_BUTTON_MIDDLEMOUSE = 2,
    S3E_POINTER_BUTTON_MOUSEWHEELUP = 3,
    S3E_POINTER_BUTTON_MOUSEWHEELDOWN = 4,
    S3E_POINTER_BUTTON_SIXTH = 5,
    S3E_POINTER_BUTTON_MAX = 6
} s3ePointerButton;

#define S3E_POINTER_TOUCH_MAX 10

/* The operating-system touch identifier of the mouse (all bits set); also a free slot. */
#define S3E_POINTER_TOUCH_ID_NONE ((uint64) ~(uint64)0)

/* Callback numbers. */
typedef enum s3ePointerCallback {
    S3E_POINTER_BUTTON_EVENT = 0,        /* s3ePointerEvent */
    S3E_POINTER_MOTION_EVENT = 1,        /* s3ePointerMotionEvent */
    S3E_POINTER_TOUCH_EVENT = 2,         /* s3ePointerTouchEvent */
    S3E_POINTER_TOUCH_MOTION_EVENT = 3,  /* s3ePointerTouchMotionEvent */
    S3E_POINTER_WHEEL_CHANGED_EVENT = 4, /* s3ePointerWheelChangedEvent */
    S3E_POINTER_CALLBACK_MAX = 5
} s3ePointerCallback;

/* Properties of s3ePointerGetInt / s3ePointerSetInt. Fixed width: a caller may ask for a
   property this module does not answer, and gets a parameter error. */
typedef enum s3ePointerProperty : int32 {
    S3E_POINTER_AVAILABLE = 0,   /* 1 while the module runs */
    S3E_POINTER_HIDE_CURSOR = 1, /* settable: non-zero hides the cursor */
    S3E_POINTER_TYPE = 2,        /* 0 */
    S3E_POINTER_STYLUS_TYPE = 3, /* 0 */
    S3E_POINTER_MULTI_TOUCH_AVAILABLE = 4,
    S3E_POINTER_TOUCH_TYPE = 5, /* 0 */
    S3E_POINTER_PROPERTY_7 = 7, /* kept for callers that read it: -1 */
    S3E_POINTER_PROPERTY_8 = 8  /* kept for callers that read it: -1 */
} s3ePointerProperty;

/* Event records; every field is a 32-bit signed integer, in this order. */
typedef struct s3ePointerEvent {
    int32 m_Button;
    int32 m_Pressed; /* 1 down, 0 up */
    int32 m_x;
    int32 m_y;
    int32 m_Pressure; /* 0 for mouse buttons; the touch's pressure for the touch-0 mirror */
} s3ePointerEvent;

typedef struct s3ePointerMotionEvent {
    int32 m_x;
    int32 m_y;
    int32 m_Pressure;
} s3ePointerMotionEvent;

typedef struct s3ePointerTouchEvent {
    int32 m_TouchID; /* 0..9 */
    int32 m_Pressed;
    int32 m_x;
    int32 m_y;
    int32 m_Pressure;
} s3ePointerTouchEvent;

typedef struct s3ePointerTouchMotionEvent {
    int32 m_TouchID;
    int32 m_x;
    int32 m_y;
    int32 m_Pressure;
} s3ePointerTouchMotionEvent;

typedef struct s3ePointerWheelChangedEvent {
    int32 m_WheelChange;
} s3ePointerWheelChangedEvent;

S3E_BEGIN_C_DECL

s3eResult s3ePointerInit(void);
/* After a quit request, also removes every callback of module 6. */
void s3ePointerTerminate(void);
/* The frame step: pending state and positions become current. 1 when not started. */
s3eResult s3ePointerUpdate(void);

/* Application side. */
s3eResult s3ePointerRegister(s3ePointerCallback cbid, s3eCallback fn, void* userData);
s3eResult s3ePointerUnRegister(s3ePointerCallback cbid, s3eCallback fn);
int32 s3ePointerGetInt(s3ePointerProperty property);
s3eResult s3ePointerSetInt(s3ePointerProperty property, int32 value);
s3ePointerState s3ePointerGetState(s3ePointerButton button);
/* Touch 0 reports button 0. */
s3ePointerState s3ePointerGetTouchState(uint32 touchID);
int32 s3ePointerGetX(void);
int32 s3ePointerGetY(void);
int32 s3ePointerGetPressure(void);
int32 s3ePointerGetTouchX(uint32 touchID);
int32 s3ePointerGetTouchY(uint32 touchID);
int32 s3ePointerGetTouchPressure(uint32 touchID);
int32 s3ePointerGetError(void);
const char* s3ePointerGetErrorString(void);

/* Input side, called by the frame pump. */
/* x or y -1 keeps the last position. */
void s3ePointerSetButtonState(int32 button, s3eBool pressed, int32 x, int32 y);
/* osTouchId S3E_POINTER_TOUCH_ID_NONE (-1) is the mouse. */
void s3ePointerSetPos(int32 x, int32 y, uint64 osTouchId, int32 pressure);
void s3ePointerSetTouchState(uint64 osTouchId, s3eBool pressed, int32 x, int32 y, int32 pressure);
void s3ePointerSetWheelChange(int32 change);
/* Releases every held button and touch, with their events, and frees every touch slot. */
void s3ePointerSetReleasedAll(void);

/* The touch number 0..9 of an operating-system touch identifier, -1 when it has none;
   with allocate, a new identifier takes the lowest free number. */
int32 s3ePointerMapOSTouchID(uint64 osTouchId, s3eBool allocate);
void s3ePointerUnmapOSTouch(uint64 osTouchId);

S3E_END_C_DECL

#endif
