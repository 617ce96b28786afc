/*
 * Keeps one creator table per application. Registering for application 0 fills tables 1 to 3 and
 * leaves table 0 empty, so CreateEvent finds nothing under id 0.
 */
#include "Kiln/KilnBaseEventFactory.h"

namespace Kiln {

Ptr<BaseEventFactory> BaseEventFactory::GetInstance()
{
    // Never destroyed: registrations run in static initialisers and lookups may come late.
    static BaseEventFactory* const instance = [] {
        BaseEventFactory* f = new BaseEventFactory;
        // This reference is never given back, so the count cannot reach zero when callers drop
        // theirs.
        f->IncRef();
        return f;
    }();
    return Ptr<BaseEventFactory>(instance);
}

bool BaseEventFactory::RegisterEvent(TEVApp app, EventType type, Creator creator)
{
    if (app < 0 || app > 3 || !creator)
        return false;
    if (app != TEVApp_All)
        return creators[app].emplace(type, creator).second;
    for (int a = 1; a <= 3; ++a)
        if (!creators[a].emplace(type, creator).second)
            return false;
    return true;
}

Ptr<BaseEvent> BaseEventFactory::CreateEvent(TEVApp app, EventType type) const
{
    if (app < 0 || app > 3)
        return nullptr;
    auto it = creators[app].find(type);
    if (it == creators[app].end())
        return nullptr;
    Ptr<BaseEvent> event(it->second());
    // Replaces the id the creator set, which is 0 for a type registered for every application.
    if (event)
        event->SetAppId(app);
    return event;
}

}  // namespace Kiln
