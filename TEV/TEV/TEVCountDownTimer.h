// A player's move clock for online play. Only what a session player needs to carry one is
// here; counting down and showing the time belong to the clock's own code.
#ifndef TEV_COUNT_DOWN_TIMER_H
#define TEV_COUNT_DOWN_TIMER_H

#include "Kiln/KilnRefCount.h"

#include <cstdint>

namespace TEV {

class CountDownTimer : public Kiln::RefCount {
public:
    explicit CountDownTimer(bool enabled) : enabled(enabled) {}

    bool IsEnabled() const { return enabled; }

    int64_t secondsLeft = 0;
    // Counts down only while set.
    bool running = false;
    // Its labels show the undefined text while set.
    bool undefinedDisplay = false;

private:
    bool enabled;
};

}  // namespace TEV

#endif
