/* Clocks (milliseconds since start-up, UTC, monotonic nanoseconds, local time-zone
   offset) and the short list of one-shot timers that the frame pump runs. */
#ifndef S3E_TIMER_H
#define S3E_TIMER_H

#include "s3eTypes.h"

/* s3eTimerGetInt properties. */
enum {
    S3E_TIMER_RESOLUTION = 0 /* milliseconds per tick: 1 */
};

/* Most timers armed at once. */
#define S3E_TIMER_MAX_TIMERS 32

/* s3eTimerGetTimeToNextActivation with no timer armed. */
#define S3E_TIMER_NO_TIMER 2147483647

S3E_BEGIN_C_DECL

/* Clears the timer list, starts the tick counter, fixes the start-up tick on the first
   call; 0, or 1 when the tick counter cannot be started. */
s3eResult s3eTimerInit(void);
void s3eTimerTerminate(void);

/* Milliseconds since start-up. Continues across the 32-bit tick counter's wrap. */
uint64 s3eTimerGetMs(void);
int64 s3eTimerGetUST(void);
uint64 s3eTimerGetMs_internal(void);
/* Milliseconds since 1970-01-01 UTC; advances with the tick counter, so it stays
   monotonic when the system clock is set back. */
int64 s3eTimerGetUTC(void);
/* The monotonic clock in nanoseconds. */
uint64 s3eTimerGetUSTNanoseconds(void);
/* Local time's offset from UTC in milliseconds (daylight saving included). utcMs may be
   null; this platform version answers for the current time (cached for a second). */
int64 s3eTimerGetLocaltimeOffset(const int64* utcMs);

int32 s3eTimerGetInt(int32 property);

/* One-shot timers, identified by (fn, userData); setting a pair again moves it.
   fn runs on the main thread with a null system data pointer. */
s3eResult s3eTimerSetTimer(uint32 ms, s3eCallback fn, void* userData);
s3eResult s3eTimerCancelTimer(s3eCallback fn, void* userData);
/* Milliseconds from now (ms since start-up) to the earliest timer: 0 when due,
   S3E_TIMER_NO_TIMER when none; -1 before initialisation. */
int32 s3eTimerGetTimeToNextActivation(uint64 now);
/* Runs every timer due at now, including those its callbacks arm for now or earlier. */
void s3eTimerTick(uint64 now);

int32 s3eTimerGetError(void);
const char* s3eTimerGetErrorString(void);

/* ---- Internal to the platform layer, its tests and the autoplay driver ---- */

/* Replaces the windowing library's millisecond tick counter (null restores it). The
   clock starts afresh from the new source: the start-up tick is taken again by the
   next s3eTimerInit (0 until then) and the UTC offset is recomputed. */
void s3eTimerSetTickSource_internal(uint32 (*tick)(void));

/* UTC reads utcMs at the current tick and runs on with the tick from there, whatever the
   system clock says (a virtual clock's fixed epoch). The next
   s3eTimerSetTickSource_internal gives UTC back to the system clock. */
void s3eTimerSetUTC_internal(int64 utcMs);

/* The clock that frames are paced against, in nanoseconds: the monotonic clock, or, while a
   tick source replaces the tick counter, that source's milliseconds (so that a virtual
   clock drives the pacing as well). */
uint64 s3eTimerGetPacingNs_internal(void);

/* Called by the device module's start: brings up the tick counter and the clock back
   end, so the device can read the time before s3eTimerInit runs. */
void s3eTimerStartBackend_internal(void);

/* Desktop clock back end. */
uint64 s3eClockGetNanoseconds_platform(void);
/* Sleeps until s3eClockGetNanoseconds_platform reaches the deadline. */
void s3eClockSleepUntilNanoseconds_platform(uint64 deadline);
/* Offset of local time from UTC, in seconds, at the given seconds since 1970. */
int64 s3eClockGetLocalOffsetSeconds_platform(int64 utcSeconds);
/* Seconds since 1970 from the system clock. */
int64 s3eClockGetSystemSeconds_platform(void);

S3E_END_C_DECL

#endif
