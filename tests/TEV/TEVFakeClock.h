// The platform clock on a tick source that the test moves by hand, for code that measures
// real time (finger speeds, flings). Installed for the object's life.
#ifndef SKELDON_TESTS_TEV_FAKE_CLOCK_H
#define SKELDON_TESTS_TEV_FAKE_CLOCK_H

#include "s3eTimer.h"

#include <cstdint>

namespace TEV::test {

class FakeClock {
public:
    FakeClock()
    {
        s3eTimerTerminate();
        tick() = 1000;
        s3eTimerSetTickSource_internal(&source);
        s3eTimerInit();
    }
    ~FakeClock()
    {
        s3eTimerTerminate();
        s3eTimerSetTickSource_internal(nullptr);
    }
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    void Advance(uint32_t ms) { tick() += ms; }

private:
    static uint32_t& tick()
    {
        static uint32_t value = 0;
        return value;
    }
    static uint32 source() { return tick(); }
};

}  // namespace TEV::test

#endif
