// A state of a game session: one step of play (wait for a pick, resolve a card, show a
// result). The session steps its current state every frame, asks it whether queued game
// events may be applied, and hands it the player's gestures and the control events. The
// build and flight phases derive from it.
#ifndef TEV_STATE_H
#define TEV_STATE_H

#include "Kiln/KilnClassName.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnSoftLink.h"

#include <cstdint>
#include <list>

namespace Kiln {
class GestureEvent;
}

namespace TEV {

class BaseGameEvent;
class Component;
class EventSession;
class Player;

class State : public Kiln::RefCount {
public:
    // Every player of the session is to be served once; none without a session.
    explicit State(EventSession* session = nullptr);
    ~State() override;

    KILN_CLASS_NAME_ROOT()

    // Delay and both counters to 0.
    virtual void Init();
    // An interactive state waits for input: the session's loop stops at it and queued
    // game events may be applied.
    virtual bool IsInteractive() { return false; }
    // Counts the delay down, serves the players, steps, and runs the block timer.
    virtual void Update(float elapsedMs);
    // The state's own step.
    virtual void OneStep(float) {}
    // The reaction to an applied game event; the game's events call it from Receive.
    virtual void ProcessGameEvent(Ptr<BaseGameEvent>) {}
    virtual bool IsControlEventValid(Ptr<BaseGameEvent>) { return true; }
    virtual void ProcessControlEvent(Ptr<BaseGameEvent>) {}
    // Sets the state's interactive views up (or takes them down).
    virtual void SetStateUI(bool) {}
    // Current again after a sub-state ended.
    virtual void OnResume() {}
    // The session left its loading mode.
    virtual void OnLoadingFinished() {}
    // Both add to the delay; neither does anything during a fast replay, so no delay
    // survives a replay.
    virtual void Delay(float ms);
    virtual void Delay(int ms) { Delay(float(ms)); }
    // Sets the delay, except during a fast replay.
    virtual void ResetDelay(float ms);
    virtual bool IsDelayed() { return delay > 0; }
    // A gesture the state handles before the scene does.
    virtual bool ProcessSpecialEvent(Ptr<Component>, const Kiln::GestureEvent*) { return false; }
    // A gesture on a component while this state is current.
    virtual bool ProcessEvent(Ptr<Component>, const Kiln::GestureEvent*) { return false; }
    // Serves one player; the milliseconds until it is to be served again, 0 or less when
    // done.
    virtual int ProcessPlayer(Ptr<Player>) { return 0; }
    virtual bool IsProcessPlayerEnabledWhileLoading() { return false; }

    // Appended with countdown 0 unless already listed.
    void AddPlayerToProceed(Player* player);
    // Every entry of that player goes.
    void PlayerProceeded(Player* player);
    // True when players were pending (the list was not empty when served), even if all
    // of them are done now.
    bool ProcessPlayers(float elapsedMs);
    size_t GetPlayersToProceedCount() const { return playersToProceed.size(); }
    // When set, told as each served player's step begins (true) and ends (false), here and
    // where a scene steps its computer players: a measure of their share of a frame.
    static inline void (*playerStepObserver)(bool begins) = nullptr;
    // Whether a listed player is still counting down to its next serving.
    bool HasRunningCountdown() const;

    // The speed of play while this state is current: the game's frame time is multiplied
    // by it; time-scaled effects (the pulsing visual state) divide by it.
    virtual float GetTimeFactor() const { return timeFactor; }
    void SetTimeFactor(float factor) { timeFactor = factor; }

    float GetDelay() const { return delay; }
    // While set, an interactive state takes only chat and achievement events.
    bool IsBlockingEvents() const { return blockEvents; }
    void SetBlockEvents(bool on) { blockEvents = on; }
    // At 0 or more it counts down and clears the block flag when it runs out; below 0 it
    // stays.
    void SetBlockTimer(float ms) { blockTimer = ms; }
    float GetBlockTimer() const { return blockTimer; }
    // While set, the scene keeps the player's gestures from this state while this player's
    // sent events are unanswered or queued events wait.
    bool IsInputGuarded() const { return inputGuard; }
    void SetInputGuard(bool on) { inputGuard = on; }

    EventSession* GetSession() const { return session; }

protected:
    struct PlayerToProceed {
        Kiln::SoftLinkPtr<Player> player;
        int countdown = 0;
    };

    // True during a fast replay of this state's session.
    bool InFastReplay() const;

    bool inputGuard = true;
    float delay = 0;
    float timeFactor = 1.0f;
    // For derived states; Init resets them.
    int32_t counter = 0;
    int64_t counter64 = 0;
    float blockTimer = -999.0f;
    bool blockEvents = false;
    std::list<PlayerToProceed> playersToProceed;
    EventSession* session;

private:
    bool servingPlayers = false;
};

}  // namespace TEV

#endif
