// Engine timers: count game time and call back when their interval has passed. A timer is
// usually a member of the object that owns it; it registers itself with the current game's
// timer manager, which advances it every frame.
#ifndef KILN_TIMER_H
#define KILN_TIMER_H

#include "Kiln/KilnFastDelegate.h"
#include "Kiln/KilnString.h"

#include <functional>
#include <utility>

namespace Kiln {

class TimerManager;

class Timer {
public:
    // Stopped, and registered with the current game's manager (unregistered when there is
    // no game: such a timer is never advanced).
    Timer();
    explicit Timer(const String& tag);
    // Registration is by address: a copy would not be the same timer.
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    virtual ~Timer();

    // Calls the delegate when set, else the stored function when set, else nothing.
    virtual void OnTime();

    // Advances by ms of game time while running. On reaching the interval the timer
    // restarts from 0 (what lies beyond the interval is dropped), keeps running only when
    // it repeats, and then fires.
    void Update(float ms);
    // A finished delete-when-done timer: stopped with nothing counted.
    bool WantsDelete() const { return deleteWhenDone && !running && elapsed == 0.0f; }
    // Whether a manager advances this timer.
    bool IsRegistered() const { return manager != nullptr; }

    // Set directly by the owner: interval, elapsed 0 and running start the timer.
    fastdelegate::FastDelegate0<> delegate;
    std::function<void()> function;
    bool deleteWhenDone = false;
    bool running = false;
    // Milliseconds of game time.
    float interval = 0.0f;
    float elapsed = 0.0f;
    bool repeat = false;
    String tag;

private:
    friend class TimerManager;
    // The manager this timer is registered with; cleared when it lets go of the timer.
    TimerManager* manager = nullptr;
};

// A timer that calls its own function object.
template <class Fn = std::function<void()>>
class Timer2 : public Timer {
public:
    explicit Timer2(Fn fn, const String& tag = String()) : Timer(tag), callable(std::move(fn)) {}

    void OnTime() override
    {
        if (callable)
            callable();
    }

    Fn callable;
};

// Calls fn (or the delegate) once, after delay seconds of game time, through a heap timer
// with the tag that deletes itself when it has fired. Without a game there is no game time
// and nothing is scheduled.
void CallWithDelay(std::function<void()> fn, float delaySeconds, const String& tag = String());
void CallWithDelay(const fastdelegate::FastDelegate0<>& delegate, float delaySeconds, const String& tag = String());

}  // namespace Kiln

#endif
