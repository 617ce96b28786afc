// The engine's timers, run in the game's scaled time.
#ifndef KILN_TIMER_MANAGER_H
#define KILN_TIMER_MANAGER_H

namespace Kiln {

class TimerManager {
public:
    // Advances the timers by a step of the game's scaled time.
    void Update(float ms) { elapsed += ms; }
    float GetElapsed() const { return elapsed; }

private:
    float elapsed = 0;
};

}  // namespace Kiln

#endif
