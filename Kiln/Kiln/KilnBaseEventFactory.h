// The process-wide registry that turns an (application id, event type) pair read from a
// file or a packet back into an empty event of the right class.
#ifndef KILN_BASE_EVENT_FACTORY_H
#define KILN_BASE_EVENT_FACTORY_H

#include "Kiln/KilnBaseEvent.h"
#include "Kiln/KilnRefCount.h"

#include <unordered_map>

namespace Kiln {

class BaseEventFactory : public RefCount {
public:
    using Creator = BaseEvent* (*)();

    // Made on first use; lives until the process ends.
    static Ptr<BaseEventFactory> GetInstance();

    // Application 0 registers the type for applications 1 to 3. False for a type already
    // registered (earlier insertions stay) and for an application id outside 0 to 3.
    bool RegisterEvent(TEVApp app, EventType type, Creator creator);
    // A new event carrying the requested application id, or null for an unknown pair.
    Ptr<BaseEvent> CreateEvent(TEVApp app, EventType type) const;

private:
    // Looked up for every record read; nothing walks them in order.
    std::unordered_map<EventType, Creator> creators[4];
};

// The creator of one event class, registered with its type.
template <TEVApp App, class Event>
BaseEvent* CreateNewEvent()
{
    BaseEvent* e = new Event();
    e->SetAppId(App);
    return e;
}

}  // namespace Kiln

#endif
