/*
 * Creates, saves, compares and delivers the framework's events. Static initialisers register four
 * event types with the factory before main. Receive then routes an event: a plain game event goes
 * to the session's current state, a card flip to the session itself, an achievement to the
 * achievement counter. Each Serialize runs its base class first and appends its own fields, so the
 * field order is the data format for reading and writing alike.
 */
#include "TEV/TEVFrameworkEvents.h"

#include "TEV/TEVAchievements.h"
#include "TEV/TEVComponent.h"
#include "TEV/TEVEventSession.h"
#include "TEV/TEVState.h"

#include "Kiln/KilnBaseEventFactory.h"
#include "Kiln/KilnPlayer.h"
#include "Kiln/Serialization/KilnSerializeField.h"

namespace TEV {

KILN_DEFINE_CLASS_NAME(BaseGameEvent, "BaseGameEvent");
KILN_DEFINE_CLASS_NAME(AchievementEvent, "AchievementEvent");
KILN_DEFINE_CLASS_NAME(AskForReplacementEvent, "AskForReplacementEvent");

namespace {

// A delimiter, then one named field after the fields before it.
template <class T>
KILN_INLINE Kiln::SerializationResult nextFrameworkEventField(Kiln::Serializer& s, const char* key, T& value)
{
    // A result that tests true is an error and ends the chain at once, so later fields keep their
    // values.
    if (Kiln::SerializationResult r = s.DelimMapping())
        return r;
    return Kiln::SerializeField(s, key, value);
}

// The control flag exists from data version 350 on.
Kiln::SerializationResult serializeControlFlag(Kiln::Serializer& s, bool& flag)
{
    // Data of version 349 has no such field, so reading it leaves the flag as it was, and writing
    // for that version omits it.
    if (s.version < 350)
        return Kiln::SERIALIZATION_OK;
    return nextFrameworkEventField(s, "controlEvent", flag);
}

// The session's handlers may drop the last other reference to the event.
template <class E>
Ptr<E> holdFrameworkEvent(E* event)
{
    // An event without references gets an empty Ptr: only one that is already counted is held.
    return event->GetRefCount() > 0 ? Ptr<E>(event) : Ptr<E>();
}

// Returns a bool so that a static member's initialiser can make the call.
template <class Event>
bool registerFrameworkEvent(Kiln::EventType type)
{
    return Kiln::BaseEventFactory::GetInstance()->RegisterEvent(Kiln::TEVApp_All, type,
                                                                Kiln::CreateNewEvent<Kiln::TEVApp_All, Event>);
}

}  // namespace

bool BaseGameEvent::Is(const char* className) const
{
    // Names compare by address, not by text, so callers pass the CLASS_NAME constant itself.
    // EventWithComponent and EventFlipCard have no override and answer to BaseGameEvent's name.
    return className == CLASS_NAME || Kiln::BaseEvent::Is(className);
}

void BaseGameEvent::Receive(Kiln::GameSession* session)
{
    // The cast below is unchecked, so the kind of session has to be settled here.
    if (!session || !session->Is(EventSession::CLASS_NAME))
        return;
    Ptr<State> state = static_cast<EventSession*>(session)->GetCurrentState();
    if (state && state->IsInteractive()) {
        // Lives to the end of the block, so the event outlasts ProcessGameEvent.
        Ptr<BaseGameEvent> hold = holdFrameworkEvent(this);
        state->ProcessGameEvent(Ptr<BaseGameEvent>(this));
    }
}

Kiln::SerializationResult BaseGameEvent::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = Kiln::BaseEvent::Serialize(s))
        return r;
    return serializeControlFlag(s, controlEvent);
}

void BaseGameEvent::RegisterAllEvents()
{
    BaseGameEvent unit;
    (void)unit;
}

// Keeps the type EVENT_BASE_GAME. A derived event that the factory must recreate as its own class
// passes its own type through the other constructor.
EventWithComponent::EventWithComponent(Kiln::TEVApp app) : BaseGameEvent(app) {}

EventWithComponent::EventWithComponent(Kiln::TEVApp app, Kiln::EventType type) : BaseGameEvent(app, type) {}

EventWithComponent::~EventWithComponent() = default;

void EventWithComponent::SetComponentID(ComponentID id)
{
    componentId = id;
    component = nullptr;
}

void EventWithComponent::ClearPointers()
{
    component = nullptr;
}

// Without a session only a view cached earlier can come back, otherwise null.
Component* EventWithComponent::GetComponent(EventSession* session)
{
    if (session && !component)
        component = session->GetComponent(componentId);
    return component.Get();
}

Kiln::SerializationResult EventWithComponent::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = BaseGameEvent::Serialize(s))
        return r;
    // A read id names another view: the cached one is stale.
    ComponentID id = componentId;
    // Read into a local, so a failed read leaves the old id and its cached view matching. Writing
    // does not touch the cache either.
    if (Kiln::SerializationResult r = nextFrameworkEventField(s, "componentID", id))
        return r;
    if (!s.writing)
        SetComponentID(id);
    return Kiln::SERIALIZATION_OK;
}

bool EventWithComponent::IsEqual(Kiln::BaseEvent* other)
{
    if (!Kiln::BaseEvent::IsEqual(other))
        return false;
    // The cast gives null for an event without a component id, which then counts as unequal. The
    // cached view takes no part.
    auto* o = dynamic_cast<EventWithComponent*>(other);
    return o && o->componentId == componentId;
}

// Replaces the base routing: the flip reaches the session whether or not the current state is
// interactive.
void EventFlipCard::Receive(Kiln::GameSession* session)
{
    if (!session || !session->Is(EventSession::CLASS_NAME))
        return;
    Ptr<EventFlipCard> hold = holdFrameworkEvent(this);
    static_cast<EventSession*>(session)->ReceiveEventFlipCard(this);
}

AchievementEvent::AchievementEvent(Kiln::TEVApp app) : Kiln::BaseEvent(app, EVENT_ACHIEVEMENT)
{
    isLocallyProcessedImmediately = true;
}

bool AchievementEvent::Is(const char* className) const
{
    return className == CLASS_NAME || Kiln::BaseEvent::Is(className);
}

void AchievementEvent::Receive(Kiln::GameSession* session)
{
    if (!session || !session->IsLoading())
        return;
    // An id that names no player in this session is ignored, like that of another player.
    Ptr<Kiln::Player> player = session->GetPlayerByID(playerId);
    if (!player || player != session->GetThisPlayer())
        return;
    if (Achievements* achievements = GetAchievements())
        achievements->AddLoadedAchievementCall();
}

// The class derives straight from Kiln::BaseEvent, so no control flag comes before the player id,
// whatever the version.
Kiln::SerializationResult AchievementEvent::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = Kiln::BaseEvent::Serialize(s))
        return r;
    return nextFrameworkEventField(s, "playerID", playerId);
}

bool AchievementEvent::IsEqual(Kiln::BaseEvent* other)
{
    if (!Kiln::BaseEvent::IsEqual(other))
        return false;
    auto* o = dynamic_cast<AchievementEvent*>(other);
    return o && o->playerId.value == playerId.value;
}

bool AskForReplacementEvent::Is(const char* className) const
{
    return className == CLASS_NAME || BaseGameEvent::Is(className);
}

Kiln::SerializationResult AskForReplacementEvent::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = BaseGameEvent::Serialize(s))
        return r;
    if (Kiln::SerializationResult r = nextFrameworkEventField(s, "firstValue", firstValue))
        return r;
    return nextFrameworkEventField(s, "secondValue", secondValue);
}

bool AskForReplacementEvent::IsEqual(Kiln::BaseEvent* other)
{
    if (!Kiln::BaseEvent::IsEqual(other))
        return false;
    auto* o = dynamic_cast<AskForReplacementEvent*>(other);
    return o && o->firstValue == firstValue && o->secondValue == secondValue;
}

// Before main runs, in this order.
bool BaseGameEvent::_registeredInEventFactory = registerFrameworkEvent<BaseGameEvent>(EVENT_BASE_GAME);
// EventWithComponent has no entry, as it has no event type of its own.
bool EventFlipCard::_registeredInEventFactory = registerFrameworkEvent<EventFlipCard>(EVENT_FLIP_CARD);
bool AchievementEvent::_registeredInEventFactory = registerFrameworkEvent<AchievementEvent>(EVENT_ACHIEVEMENT);
bool AskForReplacementEvent::_registeredInEventFactory =
    registerFrameworkEvent<AskForReplacementEvent>(EVENT_ASK_FOR_REPLACEMENT);

}  // namespace TEV
