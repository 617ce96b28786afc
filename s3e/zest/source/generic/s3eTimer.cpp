// The timer module: clocks over the windowing library's millisecond tick counter and
// the one-shot timers run by the frame pump.
#include "s3eTimer.h"

#include "IwDebug.h"
#include "s3eDevice.h"
#include "s3eError.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

namespace {

struct TimerEntry {
    uint64 due;  // milliseconds since start-up
    s3eCallback fn;
    void* userData;
};

struct s3eTimerGlobals {
    // Sorted by due time; equal due times keep the order in which they were set.
    TimerEntry timers[S3E_TIMER_MAX_TIMERS];
    int32 count;
};

// The timer list is main-thread only.
s3eTimerGlobals g_s3eTimerGlobals;

// Milliseconds of the monotonic clock. The windowing library's own tick counter restarts
// when the library is shut down and started again, which would hold this clock still until
// the new count caught up with the old one.
uint32 monotonicTicks()
{
    return (uint32)(s3eClockGetNanoseconds_platform() / 1000000ull);
}

// ---- The clock. Read from any thread (event time stamps, trace lines). ----

std::atomic<uint32 (*)(void)> g_tickSource{nullptr};

// The tick counter widened to 64 bits: the latest value handed out. Each read moves it by
// the signed 32-bit distance from it, so the counter's wrap carries into the high half and
// a read that lost a race to a newer one never moves the clock back.
const uint64 kTickUnset = ~0ull;
std::atomic<uint64> g_lastTick{kTickUnset};

// Kept across re-initialisation of the module.
std::atomic<uint64> g_startTick{0};
std::atomic<bool> g_startTickSet{false};

// Milliseconds between the widened tick and UTC; 0 until the first UTC query.
std::atomic<int64> g_utcOffset{0};
// The offset was fixed by s3eTimerSetUTC_internal and is never taken from the system clock.
std::atomic<bool> g_utcFixed{false};

// Local-time offset cache: the offset and when it was computed (0: not computed).
std::atomic<int64> g_localOffset{0};
std::atomic<uint64> g_localOffsetTime{0};

uint64 readTick()
{
    uint32 (*source)(void) = g_tickSource.load(std::memory_order_acquire);
    const uint32 raw = source ? source() : monotonicTicks();
    uint64 last = g_lastTick.load(std::memory_order_acquire);
    for (;;) {
        if (last == kTickUnset) {
            if (g_lastTick.compare_exchange_weak(last, raw, std::memory_order_acq_rel))
                return raw;
            continue;
        }
        const int32 delta = (int32)(raw - (uint32)last);
        if (delta <= 0)
            return last;
        const uint64 next = last + (uint64)delta;
        if (g_lastTick.compare_exchange_weak(last, next, std::memory_order_acq_rel))
            return next;
    }
}

uint64 msSinceStart()
{
    return readTick() - g_startTick.load(std::memory_order_acquire);
}

bool timerListReady()
{
    S3E_ASSERT_EXPR("S3E_INTERNAL", s3eDeviceIsInitialised(S3E_DEVICE_INIT_TIMER));
    return s3eDeviceIsInitialised(S3E_DEVICE_INIT_TIMER);
}

void timerError(int32 code)
{
    s3eErrorSet_internal(S3E_DEVICE_ID_TIMER, code, S3E_ERROR_PRI_NORMAL);
}

void removeAt(int32 index)
{
    s3eTimerGlobals& g = g_s3eTimerGlobals;
    for (int32 i = index; i + 1 < g.count; ++i)
        g.timers[i] = g.timers[i + 1];
    g.count--;
    g.timers[g.count] = TimerEntry{};
}

}  // namespace

extern "C" {

void s3eTimerSetTickSource_internal(uint32 (*tick)(void))
{
    g_tickSource.store(tick, std::memory_order_release);
    g_lastTick.store(kTickUnset, std::memory_order_release);
    g_startTick.store(0, std::memory_order_release);
    g_startTickSet.store(false, std::memory_order_release);
    g_utcOffset.store(0, std::memory_order_release);
    g_utcFixed.store(false, std::memory_order_release);
    g_localOffset.store(0, std::memory_order_release);
    g_localOffsetTime.store(0, std::memory_order_release);
}

void s3eTimerSetUTC_internal(int64 utcMs)
{
    g_utcFixed.store(true, std::memory_order_release);
    g_utcOffset.store(utcMs - (int64)readTick(), std::memory_order_release);
}

void s3eTimerStartBackend_internal(void)
{
    // Reads the machine timebase and the time-zone data once.
    (void)s3eClockGetNanoseconds_platform();
    (void)readTick();
}

s3eResult s3eTimerInit(void)
{
    s3eInitGlobals(S3E_MODULE_TIMER, &g_s3eTimerGlobals, sizeof(g_s3eTimerGlobals));
    std::memset(&g_s3eTimerGlobals, 0, sizeof(g_s3eTimerGlobals));

    if (!SDL_WasInit(SDL_INIT_TIMER)) {
        const int rslt = SDL_InitSubSystem(SDL_INIT_TIMER);
        if (rslt != 0) {
            S3E_ASSERT("SDL", (rslt == 0), "Could not initilize SDL timer.");
            return S3E_RESULT_ERROR;
        }
    }

    if (!g_startTickSet.load(std::memory_order_acquire)) {
        g_startTick.store(readTick(), std::memory_order_release);
        g_startTickSet.store(true, std::memory_order_release);
    }
    s3eDeviceResetYieldTimes_internal(msSinceStart());
    return S3E_RESULT_SUCCESS;
}

void s3eTimerTerminate(void)
{
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    s3eFreeGlobals(S3E_MODULE_TIMER, &g_s3eTimerGlobals, sizeof(g_s3eTimerGlobals));
}

uint64 s3eTimerGetMs(void)
{
    return msSinceStart();
}

int64 s3eTimerGetUST(void)
{
    return (int64)msSinceStart();
}

uint64 s3eTimerGetMs_internal(void)
{
    return msSinceStart();
}

int64 s3eTimerGetUTC(void)
{
    const uint64 tick = readTick();
    int64 offset = g_utcOffset.load(std::memory_order_acquire);
    if (offset == 0 && !g_utcFixed.load(std::memory_order_acquire)) {
        // The millisecond part comes from the tick counter, so the clock runs on with it
        // and never follows the system clock back.
        const int64 computed = s3eClockGetSystemSeconds_platform() * 1000 + (int64)(tick % 1000) - (int64)tick;
        if (g_utcOffset.compare_exchange_strong(offset, computed, std::memory_order_acq_rel))
            offset = computed;
    }
    return (int64)tick + offset;
}

uint64 s3eTimerGetUSTNanoseconds(void)
{
    return s3eClockGetNanoseconds_platform();
}

uint64 s3eTimerGetPacingNs_internal(void)
{
    if (g_tickSource.load(std::memory_order_acquire))
        return readTick() * 1000000ull;
    return s3eClockGetNanoseconds_platform();
}

int64 s3eTimerGetLocaltimeOffset(const int64* utcMs)
{
    if (utcMs && s3eDeviceVersionCheck(4, 33))
        return s3eClockGetLocalOffsetSeconds_platform(*utcMs / 1000) * 1000;

    const uint64 now = msSinceStart();
    const uint64 computedAt = g_localOffsetTime.load(std::memory_order_acquire);
    if (computedAt != 0 && now - computedAt <= 1000)
        return g_localOffset.load(std::memory_order_acquire);

    const int64 offset = s3eClockGetLocalOffsetSeconds_platform(s3eClockGetSystemSeconds_platform()) * 1000;
    g_localOffset.store(offset, std::memory_order_release);
    g_localOffsetTime.store(now, std::memory_order_release);
    return offset;
}

int32 s3eTimerGetInt(int32 property)
{
    if (property == S3E_TIMER_RESOLUTION)
        return 1;
    timerError(S3E_ERROR_PARAM);
    return -1;
}

s3eResult s3eTimerSetTimer(uint32 ms, s3eCallback fn, void* userData)
{
    if (!timerListReady()) {
        timerError(S3E_ERROR_UNINITIALISED);
        return S3E_RESULT_ERROR;
    }

    // Setting a pair again moves it; not finding it is no error here.
    s3eInternalCallBegin();
    s3eTimerCancelTimer(fn, userData);
    s3eInternalCallEnd();

    if (!fn) {
        timerError(S3E_ERROR_PARAM);
        return S3E_RESULT_ERROR;
    }
    s3eTimerGlobals& g = g_s3eTimerGlobals;
    if (g.count >= S3E_TIMER_MAX_TIMERS) {
        timerError(S3E_ERROR_TOO_MANY);
        return S3E_RESULT_ERROR;
    }

    const uint64 due = msSinceStart() + ms;
    int32 at = 0;
    while (at < g.count && g.timers[at].due <= due)
        ++at;
    for (int32 i = g.count; i > at; --i)
        g.timers[i] = g.timers[i - 1];
    g.timers[at] = TimerEntry{due, fn, userData};
    g.count++;
    return S3E_RESULT_SUCCESS;
}

s3eResult s3eTimerCancelTimer(s3eCallback fn, void* userData)
{
    if (!timerListReady()) {
        timerError(S3E_ERROR_UNINITIALISED);
        return S3E_RESULT_ERROR;
    }
    if (!fn) {
        timerError(S3E_ERROR_PARAM);
        return S3E_RESULT_ERROR;
    }
    s3eTimerGlobals& g = g_s3eTimerGlobals;
    for (int32 i = 0; i < g.count; ++i) {
        if (g.timers[i].fn == fn && g.timers[i].userData == userData) {
            removeAt(i);
            return S3E_RESULT_SUCCESS;
        }
    }
    timerError(S3E_ERROR_NOT_FOUND);
    return S3E_RESULT_ERROR;
}

int32 s3eTimerGetTimeToNextActivation(uint64 now)
{
    if (!timerListReady()) {
        timerError(S3E_ERROR_UNINITIALISED);
        return -1;
    }
    const s3eTimerGlobals& g = g_s3eTimerGlobals;
    if (g.count == 0)
        return S3E_TIMER_NO_TIMER;
    // A timer further off than the 32-bit range is reported as far off, not as due.
    const int64 wait = (int64)(g.timers[0].due - now);
    if (wait <= 0)
        return 0;
    if (wait > S3E_TIMER_NO_TIMER)
        return S3E_TIMER_NO_TIMER;
    return (int32)wait;
}

void s3eTimerTick(uint64 now)
{
    if (!timerListReady())
        return;
    s3eTimerGlobals& g = g_s3eTimerGlobals;
    // Re-read after every callback: a callback may arm or cancel timers.
    while (g.count > 0 && g.timers[0].due <= now) {
        const TimerEntry entry = g.timers[0];
        removeAt(0);
        entry.fn(nullptr, entry.userData);
        s3eDeviceNotifyEvent();
    }
}

int32 s3eTimerGetError(void)
{
    return s3eErrorGet(S3E_DEVICE_ID_TIMER);
}

const char* s3eTimerGetErrorString(void)
{
    return "";
}

}  // extern "C"
