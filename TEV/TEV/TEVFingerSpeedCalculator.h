// How fast a finger moves, in real time: timestamped positions go into a ring of 16, and the
// speed is the movement over the last 100 milliseconds of the platform clock.
#ifndef TEV_FINGER_SPEED_CALCULATOR_H
#define TEV_FINGER_SPEED_CALCULATOR_H

#include "IwGeomFVec2.h"

#include <cstdint>

namespace TEV {

class FingerSpeedCalculator {
public:
    static constexpr unsigned int kSamples = 16;
    // Older samples do not count.
    static constexpr int64_t kWindowMs = 100;

    struct Sample {
        CIwFVec2 position{0.0f, 0.0f};
        int64_t time = 0;
    };

    void OnDragStart(CIwFVec2 point);
    void OnDrag(CIwFVec2 point);
    static unsigned int decrement(unsigned int i) { return (i + kSamples - 1) % kSamples; }
    // Units per millisecond; (0, 0) with fewer than two moves or when the last one is stale.
    CIwFVec2 GetSpeed() const;

    // Samples held, the start record included.
    unsigned int GetCount() const;

private:
    Sample samples[kSamples];
    uint32_t tail = 0;
    uint32_t head = 0;
};

}  // namespace TEV

#endif
