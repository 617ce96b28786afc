// Where a session's sent events wait until the session applies them, one at a time, front
// first. The single-player manager queues what is sent; the online one queues only what the
// game server delivers.
#ifndef KILN_BASE_EVENT_MANAGER_H
#define KILN_BASE_EVENT_MANAGER_H

#include "Kiln/KilnBaseEvent.h"
#include "Kiln/KilnRefCount.h"

#include <deque>
#include <vector>

namespace Kiln {

class BaseEventManager : public RefCount {
public:
    ~BaseEventManager() override;

    // An event sent by this client.
    virtual void ProcessEvent(BaseEvent* event) = 0;
    // An event delivered by the game server.
    virtual void ProcessEventFromNetwork(BaseEvent* event) = 0;
    // An event replayed from a saved or reloaded game.
    virtual void LoadEvent(BaseEvent* event) = 0;
    virtual void Update(float) {}

    void AddEvent(BaseEvent* event) { events.emplace_back(event); }
    // The front event; the queue must not be empty.
    Ptr<BaseEvent> GetEventFromStack() const { return events.front(); }
    // The event at that position (0 is the front), or null past the end.
    Ptr<BaseEvent> GetEventFromStack(int index) const;
    // Removes and returns the front event; the queue must not be empty.
    Ptr<BaseEvent> TakeEventFromStack();
    // Removes and returns the event at that position; null and no change past the end.
    Ptr<BaseEvent> TakeEventFromStack(int index);
    std::vector<Ptr<BaseEvent>> GetEvents() const { return {events.begin(), events.end()}; }
    int GetEventCount() const { return (int)events.size(); }

    // Read directly by the session and its states, every frame.
    std::deque<Ptr<BaseEvent>> events;
};

class SinglePlayerEventManager : public BaseEventManager {
public:
    // Queued at once; a null event is ignored.
    void ProcessEvent(BaseEvent* event) override;
    // A local game has no server.
    void ProcessEventFromNetwork(BaseEvent*) override {}
    void LoadEvent(BaseEvent* event) override { ProcessEvent(event); }
};

}  // namespace Kiln

#endif
