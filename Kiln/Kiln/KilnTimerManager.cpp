#include "Kiln/KilnTimerManager.h"

#include "Kiln/KilnTimer.h"

#include <algorithm>

namespace Kiln {

TimerManager::~TimerManager()
{
    while (!timers.empty()) {
        Timer* t = timers.begin()->second;
        erase(t);
        t->manager = nullptr;
        if (t->deleteWhenDone)
            delete t;
    }
}

void TimerManager::AddTimer(Timer* timer)
{
    if (!timer || timer->manager == this)
        return;
    // A timer counts in one manager only.
    if (timer->manager)
        timer->manager->ReleaseTimer(timer);
    timers.emplace(nextNumber, timer);
    joined.emplace(timer, nextNumber);
    ++nextNumber;
    timer->manager = this;
}

void TimerManager::erase(Timer* timer)
{
    auto const found = joined.find(timer);
    timers.erase(found->second);
    joined.erase(found);
}

void TimerManager::ReleaseTimer(Timer* timer)
{
    if (!timer || !has(timer))
        return;
    erase(timer);
    timer->manager = nullptr;
    for (Pass* p = pass; p; p = p->outer) {
        if (p->current == timer)
            p->currentReleased = true;
        // Whoever released it now decides its fate; it must not be deleted a second time.
        p->finished.erase(std::remove(p->finished.begin(), p->finished.end(), timer), p->finished.end());
    }
}

void TimerManager::Update(float ms)
{
    Pass p;
    p.outer = pass;
    pass = &p;

    // Step from one number to the next live one, so that timers released by a callback are
    // handled whatever they are; those added meanwhile lie beyond the pass's end.
    uint64_t const end = nextNumber;
    auto it = timers.begin();
    while (it != timers.end() && it->first < end) {
        uint64_t const number = it->first;
        Timer* t = it->second;
        p.current = t;
        p.currentReleased = false;
        t->Update(ms);
        if (!p.currentReleased && t->WantsDelete())
            p.finished.push_back(t);
        it = timers.upper_bound(number);
    }
    p.current = nullptr;

    // Deleting may run destructors that release further finished timers: take one at a time.
    while (!p.finished.empty()) {
        Timer* t = p.finished.back();
        p.finished.pop_back();
        erase(t);
        t->manager = nullptr;
        delete t;
    }
    pass = p.outer;
}

std::vector<Timer*> TimerManager::withTag(const String& tag) const
{
    std::vector<Timer*> found;
    for (const auto& [number, t] : timers)
        if (t->tag == tag)
            found.push_back(t);
    return found;
}

void TimerManager::PauseByTag(const String& tag)
{
    for (const auto& [number, t] : timers)
        if (t->tag == tag)
            t->running = false;
}

void TimerManager::ResumeByTag(const String& tag)
{
    for (const auto& [number, t] : timers)
        if (t->tag == tag)
            t->running = true;
}

void TimerManager::FireByTag(const String& tag)
{
    // A callback may release others of the group: fire only those still registered.
    for (Timer* t : withTag(tag))
        if (has(t))
            t->OnTime();
}

void TimerManager::ReleaseByTag(const String& tag)
{
    for (Timer* t : withTag(tag)) {
        if (!has(t))
            continue;
        ReleaseTimer(t);
        delete t;
    }
}

}  // namespace Kiln
