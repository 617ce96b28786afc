#include "KQBuildEvents.h"

#include "KQGameSession.h"

#include "TEV/TEVComponent.h"
#include "TEV/TEVEventSession.h"

#include "Kiln/KilnBaseEventFactory.h"
#include "Kiln/Serialization/KilnSerializeField.h"

#include <cstring>

namespace KQ {

namespace {

// A delimiter, then one named field after the fields before it.
template <class T>
Kiln::SerializationResult nextBuildEventField(Kiln::Serializer& s, const char* key, T& value)
{
    if (Kiln::SerializationResult r = s.formatter->DelimMapping())
        return r;
    return Kiln::SerializeField(s, key, value);
}

// Bit for bit, so that a read NaN equals itself.
bool sameBuildFloat(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

template <class Event>
bool registerBuildEvent(Kiln::EventType type)
{
    return Kiln::BaseEventFactory::GetInstance()->RegisterEvent(Kiln::TEVApp_1, type,
                                                                Kiln::CreateNewEvent<Kiln::TEVApp_1, Event>);
}

}  // namespace

void EventBultTimeSync::RegisterAllEvents()
{
    (void)EventPickPart::_registeredInEventFactory;
}

void EventBultTimeSync::Receive(Kiln::GameSession* session)
{
    if (auto* game = dynamic_cast<GameSession*>(session))
        game->ReceiveBuildingEvent(this);
}

void EventAddSlotToPlan::Receive(Kiln::GameSession* session)
{
    if (auto* game = dynamic_cast<GameSession*>(session))
        game->ReceiveBuildingEvent(this);
}

Kiln::SerializationResult EventBultTimeSync::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = TEV::EventWithComponent::Serialize(s))
        return r;
    if (Kiln::SerializationResult r = nextBuildEventField(s, "buildTime", buildTime))
        return r;
    return nextBuildEventField(s, "playerID", playerId);
}

bool EventBultTimeSync::IsEqual(Kiln::BaseEvent* other)
{
    auto* o = dynamic_cast<EventBultTimeSync*>(other);
    return TEV::EventWithComponent::IsEqual(other) && o && sameBuildFloat(o->buildTime, buildTime) &&
           o->playerId.value == playerId.value;
}

Kiln::SerializationResult EventDropPartOnHeap::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = EventBultTimeSync::Serialize(s))
        return r;
    if (Kiln::SerializationResult r = nextBuildEventField(s, "x", x))
        return r;
    return nextBuildEventField(s, "y", y);
}

bool EventDropPartOnHeap::IsEqual(Kiln::BaseEvent* other)
{
    auto* o = dynamic_cast<EventDropPartOnHeap*>(other);
    return EventBultTimeSync::IsEqual(other) && o && sameBuildFloat(o->x, x) && sameBuildFloat(o->y, y);
}

Kiln::SerializationResult EventDropPartOnShip::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = EventBultTimeSync::Serialize(s))
        return r;
    if (Kiln::SerializationResult r = nextBuildEventField(s, "slotID", slotId))
        return r;
    return nextBuildEventField(s, "rotation", rotation);
}

bool EventDropPartOnShip::IsEqual(Kiln::BaseEvent* other)
{
    auto* o = dynamic_cast<EventDropPartOnShip*>(other);
    return EventBultTimeSync::IsEqual(other) && o && o->slotId == slotId && o->rotation == rotation;
}

Kiln::SerializationResult EventDropPartAside::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = EventBultTimeSync::Serialize(s))
        return r;
    return nextBuildEventField(s, "asideSlotID", asideSlotId);
}

bool EventDropPartAside::IsEqual(Kiln::BaseEvent* other)
{
    auto* o = dynamic_cast<EventDropPartAside*>(other);
    return EventBultTimeSync::IsEqual(other) && o && o->asideSlotId == asideSlotId;
}

void EventDropPartAside::SetAsideSlot(TEV::Component* slot)
{
    asideSlotId = slot ? slot->GetComponentID() : -1;
}

TEV::Component* EventDropPartAside::GetAsideSlot(TEV::EventSession* session) const
{
    return session ? session->GetComponent(asideSlotId) : nullptr;
}

Kiln::SerializationResult EventAddSlotToPlan::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = TEV::BaseGameEvent::Serialize(s))
        return r;
    if (Kiln::SerializationResult r = nextBuildEventField(s, "playerID", playerId))
        return r;
    return nextBuildEventField(s, "slotIndex", slotIndex);
}

bool EventAddSlotToPlan::IsEqual(Kiln::BaseEvent* other)
{
    auto* o = dynamic_cast<EventAddSlotToPlan*>(other);
    return TEV::BaseGameEvent::IsEqual(other) && o && o->playerId == playerId && o->slotIndex == slotIndex;
}

bool EventPickPart::_registeredInEventFactory = registerBuildEvent<EventPickPart>(EVENT_PICK_PART);
bool EventDropPartOnHeap::_registeredInEventFactory = registerBuildEvent<EventDropPartOnHeap>(EVENT_DROP_PART_ON_HEAP);
bool EventDropPartOnShip::_registeredInEventFactory = registerBuildEvent<EventDropPartOnShip>(EVENT_DROP_PART_ON_SHIP);
bool EventDropPartAside::_registeredInEventFactory = registerBuildEvent<EventDropPartAside>(EVENT_DROP_PART_ASIDE);
bool EventFlipPart::_registeredInEventFactory = registerBuildEvent<EventFlipPart>(EVENT_FLIP_PART);
bool EventTakeAdventureCardPile::_registeredInEventFactory =
    registerBuildEvent<EventTakeAdventureCardPile>(EVENT_TAKE_ADVENTURE_CARD_PILE);
bool EventDropAdventureCardPile::_registeredInEventFactory =
    registerBuildEvent<EventDropAdventureCardPile>(EVENT_DROP_ADVENTURE_CARD_PILE);
bool EventAddSlotToPlan::_registeredInEventFactory = registerBuildEvent<EventAddSlotToPlan>(EVENT_ADD_SLOT_TO_PLAN);

}  // namespace KQ
