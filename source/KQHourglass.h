// The sand timer of real-time building: counts a phase of milliseconds down, turns over
// with a half turn when a phase starts, and reports half time, the last ten seconds and
// the end through callbacks. It counts by the frame step or, in online games, by the UTC
// clock, and draws its sand as textured quads.
#ifndef KQ_HOURGLASS_H
#define KQ_HOURGLASS_H

#include "TEV/TEVArea.h"

#include "Kiln/KilnFastDelegate.h"

#include <cstdint>

namespace KQ {

class Hourglass : public TEV::Area {
public:
    enum State : int32_t { Stopped = 0, Flipping = 1, Running = 2, Paused = 3 };

    Hourglass();
    ~Hourglass() override;
    KILN_CLASS_NAME(TEV::Area)

    void Start(float ms, bool skipFlip);
    void Pause();
    void Resume();
    void Stop();
    // The time left; a negative time ends the phase at once.
    void SetTime(float ms);
    // Counts by the UTC clock from now on: every device of an online game sees one time.
    void SetOnlineMode() { wallClock = true; }
    bool Update(float dtMs) override;
    void DrawContent(DrawParams params) override;

    float GetTimeLeft() const { return timeLeft; }
    float GetTotalTime() const { return totalTime; }
    bool IsOnlineMode() const { return wallClock; }
    State GetState() const { return state; }

    fastdelegate::FastDelegate0<> finishedCallback;
    fastdelegate::FastDelegate0<> lastTenSecondsCallback;
    fastdelegate::FastDelegate0<> halfTimeCallback;

private:
    bool wallClock = false;
    int64_t startUtcMs = 0;
    float totalTime = 999.0f;
    float startTime = 999.0f;
    float timeLeft = 0.0f;
    int32_t frameCounter = 999;
    State state = Stopped;
};

}  // namespace KQ

#endif
