/* The callback registry, keyed by notifying module (device id) and notification, and
   the queue through which any thread hands a notification to the main thread. The
   frame pump drains the queue; callbacks always run on the main thread. */
#ifndef S3E_CALLBACKS_H
#define S3E_CALLBACKS_H

#include "s3eTypes.h"
#include "s3eError.h"

/* Runs after an event's callbacks (or at once when it has none); result is always 0.
   The system data is the queued copy, so it shows what the callbacks wrote into it. */
typedef void (*s3eCallbackCompleteFn)(uint32 deviceID, int32 notification, void* systemData, void* instance,
                                      int32 result, void* completeData);

/* Events that carry an instance call their callbacks in this form; register such
   callbacks (cast to s3eCallback) with s3eCallbacksRegisterSpecific. */
typedef int32 (*s3eCallbackSpecific)(void* instance, void* systemData, void* userData);

/* s3eCallbacksInvoke's function form. */
typedef int32 (*s3eCallbackInvokeFn)(void* arg1, void* arg2, void* arg3, void* arg4, void* userData);

/* s3eEvent flags. */
#define S3E_EVENT_FLAG_ONE_SHOT 2

/* The event-data part of a queued event. */
typedef struct s3eEventData {
    uint32 deviceID;
    int32 notification;
    uint64 timeStamp; /* s3eTimerGetMs when queued */
    int32 reserved;   /* 0 when queued */
    int32 group;      /* completion group, -1 none */
#ifdef __cplusplus
    s3eEventData(uint32 device, int32 notification);
#endif
} s3eEventData;

typedef struct s3eEvent {
    void* systemData;
    int32 systemDataSize; /* bytes copied when queued */
    void* instance;       /* null: none */
    s3eCallbackCompleteFn completeFn;
    void* completeData;
    uint32 flags; /* S3E_EVENT_FLAG_ONE_SHOT */
    int32 size;   /* systemDataSize + sizeof(s3eEventData) once queued */
    s3eEventData data;
#ifdef __cplusplus
    /* Zeroes the rest; size of the event-data part, time stamp now, group -1. */
    s3eEvent(uint32 device, int32 notification);
#endif
} s3eEvent;

S3E_BEGIN_C_DECL

s3eResult s3eCallbacksInit(void);
/* Removes every registration (running the completions of their queued events),
   destroys the registry and the queue's lock. */
void s3eCallbacksTerminate(void);

/* Registration. limit: notifications must be below it. Duplicates fail with error 3. */
s3eResult s3eCallbacksRegister(uint32 deviceID, int32 limit, int32 notification, s3eCallback fn, void* userData,
                               s3eBool requireUnique);
/* Runs only for events of that instance. */
s3eResult s3eCallbacksRegisterSpecific(uint32 deviceID, int32 limit, int32 notification, s3eCallback fn, void* userData,
                                       s3eBool requireUnique, void* instance);
s3eResult s3eCallbacksRegisterInternal(uint32 deviceID, int32 limit, int32 notification, s3eCallback fn, void* userData,
                                       s3eBool requireUnique);

/* fn null = any, instance null = any; notification -1 = every notification of the device.
   Queued events that no remaining registration would take are dropped and their
   completions run. */
s3eResult s3eCallbacksUnRegister(uint32 deviceID, int32 limit, int32 notification, s3eCallback fn, void* instance);
s3eResult s3eCallbacksUnRegisterDevice(uint32 deviceID, void* instance);
void s3eCallbacksUnRegisterAll(void);
void s3eCallbacksUnRegisterThread(void);

/* Whether any registration would run for such an event. */
s3eBool s3eCallbacksIsRegistered(uint32 deviceID, int32 notification, void* instance);

/* Any thread. Copies systemDataSize bytes of the system data (size 0 passes the pointer
   through as it is). Fails (1) when the registry is down or the application is not
   running; the completion then runs at once and no callback runs. */
s3eResult s3eCallbacksEnqueue(uint32 deviceID, int32 notification, void* systemData, int32 systemDataSize,
                              void* instance, s3eBool oneShot, s3eCallbackCompleteFn completeFn, void* completeData);
s3eResult s3eCallbacksEnqueueEvent(const s3eEvent* event);

/* Main thread: runs every queued event, including those queued meanwhile. */
void s3eCallbacksDispatch(void);
/* Runs an event's callbacks, then its completion, at once on the calling thread. */
s3eResult s3eCallbacksNotifyEvent(s3eEvent* event);

int32 s3eCallbacksInvoke(s3eCallbackInvokeFn fn, void* arg1, void* arg2, void* arg3, void* arg4, void* userData);

/* Module forms with the module's device id and notification limit. */
s3eResult s3eAudioRegister(int32 notification, s3eCallback fn, void* userData);
s3eResult s3eAudioUnRegister(int32 notification, s3eCallback fn);
s3eResult s3eDebugRegister(int32 notification, s3eCallback fn, void* userData);
s3eResult s3eDebugUnRegister(int32 notification, s3eCallback fn);
s3eResult s3eSurfaceRegister(int32 notification, s3eCallback fn, void* userData);
s3eResult s3eSurfaceUnRegister(int32 notification, s3eCallback fn);
s3eResult s3eKeyboardRegister(int32 notification, s3eCallback fn, void* userData);
s3eResult s3eKeyboardUnRegister(int32 notification, s3eCallback fn);

S3E_END_C_DECL

#endif
