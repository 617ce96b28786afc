// A virtual platform clock for tests: the platform's millisecond tick and the pump's sleep
// both run on it, so pacing is tested without real waiting.
#ifndef SKELDON_TESTS_FAKE_CLOCK_H
#define SKELDON_TESTS_FAKE_CLOCK_H

#include "s3eDevice.h"
#include "s3eTimer.h"

#include <atomic>
#include <cstdint>
#include <functional>

// The tick is read by the platform's own threads too (the audio player stamps its events):
// what a read changes is atomic.
struct FakeClock {
    // Microseconds, so reads can advance the clock by less than a millisecond.
    static inline std::atomic<uint64_t> nowUs = 0;
    // Added on every read: a loop that only reads the clock still sees time move.
    static inline std::atomic<uint64_t> advancePerReadUs = 0;
    static inline uint64_t sleptMs = 0;
    static inline int sleepCalls = 0;
    // Reads of the tick since install.
    static inline std::atomic<uint64_t> reads = 0;
    // Runs after each sleep (e.g. to post window events while the pump waits).
    static inline std::function<void()> onSleep;

    static uint32 tick()
    {
        const uint32 ms = (uint32)(nowUs.fetch_add(advancePerReadUs) / 1000);
        ++reads;
        return ms;
    }
    static void sleep(uint32 ms)
    {
        nowUs += (uint64_t)ms * 1000;
        sleptMs += ms;
        ++sleepCalls;
        if (onSleep)
            onSleep();
    }
    static void advanceMs(uint64_t ms) { nowUs += ms * 1000; }

    // The UTC the clock gives at install: left to the machine's date, a test that seeds a
    // game from the UTC played another game every run.
    static constexpr int64_t kUtcAtInstallMs = 1767225600000;  // 2026-01-01 00:00:00

    static void install(uint64_t startMs = 100000)
    {
        nowUs = startMs * 1000;
        advancePerReadUs = 0;
        sleptMs = 0;
        sleepCalls = 0;
        reads = 0;
        onSleep = nullptr;
        s3eTimerSetTickSource_internal(&FakeClock::tick);
        s3eTimerSetUTC_internal(kUtcAtInstallMs);
        reads = 0;
        s3eDeviceSetSleepHook_internal(&FakeClock::sleep);
    }
    static void uninstall()
    {
        onSleep = nullptr;
        s3eTimerSetTickSource_internal(nullptr);
        s3eDeviceSetSleepHook_internal(nullptr);
    }
};

#endif
