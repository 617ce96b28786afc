// Desktop clock back end: the monotonic nanosecond clock, the system clock and the
// local time-zone offset.
#include "s3eTimer.h"

#include <cerrno>
#include <ctime>
#include <mutex>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

namespace {

std::once_flag g_clockOnce;
// Machine timebase: ticks of the monotonic clock to nanoseconds. The POSIX clock
// already counts nanoseconds.
uint64 g_timebaseNumer = 1;
uint64 g_timebaseDenom = 1;

void initClock()
{
    std::call_once(g_clockOnce, [] {
        tzset();
        g_timebaseNumer = 1;
        g_timebaseDenom = 1;
    });
}

}  // namespace

extern "C" {

uint64 s3eClockGetNanoseconds_platform(void)
{
    initClock();
    if (g_timebaseDenom == 0)
        return 0;
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64 machineTime = (uint64)ts.tv_sec * 1000000000ull + (uint64)ts.tv_nsec;
    return machineTime * g_timebaseNumer / g_timebaseDenom;
}

void s3eClockSleepUntilNanoseconds_platform(uint64 deadline)
{
    initClock();
#if defined(__linux__)
    // The kernel may otherwise add up to 50 us to every wake-up of this thread.
    static thread_local bool slackSet = false;
    if (!slackSet) {
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        slackSet = true;
    }
#endif
    const uint64 machineDeadline = deadline * g_timebaseDenom / g_timebaseNumer;
    timespec ts{};
    ts.tv_sec = (time_t)(machineDeadline / 1000000000ull);
    ts.tv_nsec = (long)(machineDeadline % 1000000000ull);
    // An absolute deadline: a signal or a late start does not lengthen the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

int64 s3eClockGetLocalOffsetSeconds_platform(int64 utcSeconds)
{
    initClock();
    const time_t t = (time_t)utcSeconds;
    tm local{};
    if (!localtime_r(&t, &local))
        return 0;
    return (int64)local.tm_gmtoff;
}

int64 s3eClockGetSystemSeconds_platform(void)
{
    return (int64)time(nullptr);
}

}  // extern "C"
