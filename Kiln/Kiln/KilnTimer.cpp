#include "Kiln/KilnTimer.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnTimerManager.h"

namespace Kiln {

namespace {

void registerWithGame(Timer* timer)
{
    if (BaseGame* game = GetGame(); game && !game->beingDestroyed)
        game->GetTimerManager().AddTimer(timer);
}

// Starts a heap timer of a delayed call. Without a game nothing would ever advance or
// delete it, so then it goes at once, uncalled.
Timer* startDelayed(Timer* timer, float delaySeconds)
{
    if (!timer->IsRegistered()) {
        delete timer;
        return nullptr;
    }
    timer->interval = delaySeconds * 1000.0f;
    timer->elapsed = 0.0f;
    timer->running = true;
    timer->repeat = false;
    timer->deleteWhenDone = true;
    return timer;
}

}  // namespace

Timer::Timer()
{
    registerWithGame(this);
}

Timer::Timer(const String& tag_) : tag(tag_)
{
    registerWithGame(this);
}

Timer::~Timer()
{
    // The manager clears this link when it goes first (with its game), so a timer that
    // outlives its game never touches it.
    if (manager)
        manager->ReleaseTimer(this);
}

void Timer::OnTime()
{
    if (delegate)
        delegate();
    else if (function)
        function();
}

void Timer::Update(float ms)
{
    if (!running)
        return;
    elapsed += ms;
    if (elapsed < interval)
        return;
    elapsed = 0.0f;
    running = repeat;
    // Last: the callback may destroy this timer.
    OnTime();
}

void CallWithDelay(std::function<void()> fn, float delaySeconds, const String& tag)
{
    startDelayed(new Timer2<>(std::move(fn), tag), delaySeconds);
}

void CallWithDelay(const fastdelegate::FastDelegate0<>& delegate, float delaySeconds, const String& tag)
{
    if (Timer* timer = startDelayed(new Timer(tag), delaySeconds))
        timer->delegate = delegate;
}

}  // namespace Kiln
