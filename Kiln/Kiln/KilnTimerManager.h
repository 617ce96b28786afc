// The timer manager: advances every registered engine timer once per frame with the
// frame's elapsed game (scaled) time. One is a member of every game object.
#ifndef KILN_TIMER_MANAGER_H
#define KILN_TIMER_MANAGER_H

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace Kiln {

class String;
class Timer;

class TimerManager {
public:
    TimerManager() = default;
    TimerManager(const TimerManager&) = delete;
    TimerManager& operator=(const TimerManager&) = delete;
    // Registered timers are let go of; those meant to delete themselves when done (the
    // delayed calls still pending) are deleted, nobody else owning them.
    ~TimerManager();

    // Adding twice and releasing an unknown timer do nothing.
    void AddTimer(Timer* timer);
    void ReleaseTimer(Timer* timer);

    // Advances every timer by ms of game time, in the order they were added, and deletes the
    // delete-when-done timers that finished. Callbacks may add, start, stop and release
    // timers meanwhile; a timer released during the pass is not visited again, one added
    // during it waits for the next pass.
    void Update(float ms);

    // Stop or restart counting for every timer with the tag; elapsed time is kept.
    void PauseByTag(const String& tag);
    void ResumeByTag(const String& tag);
    // Runs the callback of every timer with the tag now; times and flags stay as they are.
    void FireByTag(const String& tag);
    // Removes and deletes every timer with the tag; they must be heap timers.
    void ReleaseByTag(const String& tag);

private:
    // One running Update; nested so that a callback may itself run an update.
    struct Pass {
        Timer* current = nullptr;
        bool currentReleased = false;
        std::vector<Timer*> finished;
        Pass* outer = nullptr;
    };

    std::vector<Timer*> withTag(const String& tag) const;

    bool has(const Timer* timer) const { return joined.count(timer) != 0; }
    void erase(Timer* timer);

    // By the number each timer got when it was added: the visiting order follows what the
    // game did, never where the heap put the timers, so a replay visits them as the game
    // it replays did, on any machine. The numbers are looked up by timer.
    std::map<uint64_t, Timer*> timers;
    std::unordered_map<const Timer*, uint64_t> joined;
    uint64_t nextNumber = 0;
    Pass* pass = nullptr;
};

}  // namespace Kiln

#endif
