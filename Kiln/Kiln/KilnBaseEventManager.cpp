/*
 * Takes events out of the session's queue, from the front or by position, and queues what a local
 * game sends.
 */
#include "Kiln/KilnBaseEventManager.h"

namespace Kiln {

BaseEventManager::~BaseEventManager() = default;

Ptr<BaseEvent> BaseEventManager::GetEventFromStack(int index) const
{
    if (index < 0 || index >= (int)events.size())
        return nullptr;
    return events[(size_t)index];
}

Ptr<BaseEvent> BaseEventManager::TakeEventFromStack()
{
    Ptr<BaseEvent> event = std::move(events.front());
    events.pop_front();
    return event;
}

Ptr<BaseEvent> BaseEventManager::TakeEventFromStack(int index)
{
    if (index < 0 || index >= (int)events.size())
        return nullptr;
    auto it = events.begin() + index;
    // Moved out before the erase, so the queue's reference passes to the caller and the event
    // outlives its slot.
    Ptr<BaseEvent> event = std::move(*it);
    events.erase(it);
    return event;
}

void SinglePlayerEventManager::ProcessEvent(BaseEvent* event)
{
    if (event)
        AddEvent(event);
}

}  // namespace Kiln
