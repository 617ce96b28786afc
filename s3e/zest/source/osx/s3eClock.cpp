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

std::once_flag g_timeZoneOnce;

// Local time needs the time zone read once.
void initTimeZone()
{
    std::call_once(g_timeZoneOnce, [] { tzset(); });
}

}  // namespace

extern "C" {

// Read every frame, several times: no set-up to check, the POSIX clock already counts
// nanoseconds.
uint64 s3eClockGetNanoseconds_platform(void)
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint64)ts.tv_sec * 1000000000ull + (uint64)ts.tv_nsec;
}

void s3eClockSleepUntilNanoseconds_platform(uint64 deadline)
{
#if defined(__linux__)
    // The kernel may otherwise add up to 50 us to every wake-up of this thread.
    static thread_local bool slackSet = false;
    if (!slackSet) {
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        slackSet = true;
    }
#endif
    timespec ts{};
    ts.tv_sec = (time_t)(deadline / 1000000000ull);
    ts.tv_nsec = (long)(deadline % 1000000000ull);
    // An absolute deadline: a signal or a late start does not lengthen the wait.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

int64 s3eClockGetLocalOffsetSeconds_platform(int64 utcSeconds)
{
    initTimeZone();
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
