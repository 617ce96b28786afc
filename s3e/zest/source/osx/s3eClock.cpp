// Desktop clock back end: the monotonic nanosecond clock, the system clock and the
// local time-zone offset.
#include "s3eTimer.h"

#include <ctime>
#include <mutex>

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
