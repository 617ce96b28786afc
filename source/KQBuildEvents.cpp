/*
 * Writes, reads, compares and delivers the events of the building phase. One Serialize serves both
 * directions: it handles the base's fields first and then its own, so the order of the calls is
 * the record's format and must be the same for writer and reader. Received events go to the
 * session's building hook, except the turn confirmation, which acts on the current scene itself.
 * Events that name a component or slot carry its id and cache the pointer, which is dropped when
 * the id changes or the pointers are cleared.
 */
#include "KQBuildEvents.h"

#include "KQFlightScene.h"
#include "KQGameSession.h"
#include "KQNextPlayerScene.h"
#include "KQShipBuildSceneTurn.h"

#include "TEV/TEVComponent.h"
#include "TEV/TEVEventSession.h"

#include "Kiln/KilnBaseGame.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnEventArchive.h"

#include "IwDebug.h"

#include <cfloat>

namespace KQ {

KILN_DEFINE_CLASS_NAME(EventBultTimeSync, "EventBultTimeSync");

namespace {

// How long an animated replay waits before a move, in milliseconds of session time.
const float kReplayDelayPick = 100.0f;
const float kReplayDelayFlip = 200.0f;
const float kReplayDelayPileOrBelt = 500.0f;

// A session that is not this game's type drops the event silently.
void toBuildingHook(Kiln::GameSession* session, TEV::BaseGameEvent* event)
{
    if (auto* game = dynamic_cast<GameSession*>(session))
        game->ReceiveBuildingEvent(Ptr<TEV::BaseGameEvent>(event));
}

// Gives null for a null event or one of another class, so each IsEqual tests the result before
// reading its fields. An event of a derived class passes.
template <class E>
E const* sameBuildClass(Kiln::BaseEvent* other)
{
    return dynamic_cast<E const*>(other);
}

// A turn nests placements, never turns; a record that nests deeper comes from damaged or
// hostile bytes and must not use up the stack. The depth is each reading thread's own: a
// server's thread may read records while the game reads its own.
const int kMaxTurnNesting = 4;
thread_local int turnNesting = 0;

// Counts down on every way out of Serialize, failures included, so a damaged record cannot leave
// the thread's counter raised for the next one.
struct TurnNestingScope {
    TurnNestingScope() { ++turnNesting; }
    ~TurnNestingScope() { --turnNesting; }
    TurnNestingScope(TurnNestingScope const&) = delete;
    TurnNestingScope& operator=(TurnNestingScope const&) = delete;
};

// The nested record of a turn: the game's factory when a game runs, else this game's
// application.
Ptr<Kiln::BaseEvent> readNestedRecord(Kiln::Serializer& s)
{
    if (Kiln::BaseGame* game = Kiln::GetGame())
        return game->CreateEventFromArchive(s);
    s.appId = Kiln::TEVApp_1;
    return Kiln::LoadEventFromArchive(s, nullptr, nullptr);
}

}  // namespace

BuildGameEvent::BuildGameEvent(Kiln::EventType type) : TEV::BaseGameEvent(Kiln::TEVApp_1, type)
{
    messageServiceType = GameEventServiceType();
}

void BuildGameEvent::Receive(Kiln::GameSession* session)
{
    toBuildingHook(session, this);
}

// Success is the zero result, so the test lets only failures return early. Derived events call
// this first, which places the player's id ahead of their own fields.
Kiln::SerializationResult BuildPlayerEvent::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = TEV::BaseGameEvent::Serialize(s))
        return r;
    return EventBody::Value(s, playerId);
}

bool BuildPlayerEvent::IsEqual(Kiln::BaseEvent* other)
{
    auto const* o = sameBuildClass<BuildPlayerEvent>(other);
    return TEV::BaseGameEvent::IsEqual(other) && o && o->playerId == playerId;
}

void EventPaPConfirmMyTurn::Receive(Kiln::GameSession*)
{
    GameSession* session = GetZUDezeSession();
    // Only a silent load closes the screen from here; at any other time the event does nothing.
    // The session comes from the global getter and the parameter is ignored.
    if (!session || !session->IsSilentLoading())
        return;
    Kiln::BaseGame* game = Kiln::GetGame();
    Kiln::BaseScene* current = game ? game->getCurrentScene().Get() : nullptr;
    NextPlayerScene* screen = nullptr;
    // Both the turn-based build scene and the flight scene own such a screen. In any other scene,
    // or with no game running, there is nothing to hide.
    if (auto* build = dynamic_cast<ShipBuildSceneTurn*>(current))
        screen = build->nextPlayerScene.Get();
    else if (auto* flight = dynamic_cast<FlightScene*>(current))
        screen = flight->nextPlayerScene.Get();
    if (screen)
        screen->HideNextPlayerScene();
}

Kiln::SerializationResult EventShipChosen::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = BuildPlayerEvent::Serialize(s))
        return r;
    return EventBody::Value(s, planIndex);
}

bool EventShipChosen::IsEqual(Kiln::BaseEvent* other)
{
    auto const* o = sameBuildClass<EventShipChosen>(other);
    return BuildPlayerEvent::IsEqual(other) && o && o->planIndex == planIndex;
}

Kiln::SerializationResult EventAddSlotToPlan::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = BuildPlayerEvent::Serialize(s))
        return r;
    return EventBody::Value(s, slotIndex);
}

bool EventAddSlotToPlan::IsEqual(Kiln::BaseEvent* other)
{
    auto const* o = sameBuildClass<EventAddSlotToPlan>(other);
    return BuildPlayerEvent::IsEqual(other) && o && o->slotIndex == slotIndex;
}

// The record holds the player, the number of nested events and then each event as a full record of
// its own, in the order of the list.
Kiln::SerializationResult EventEndTurn::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = BuildPlayerEvent::Serialize(s))
        return r;
    TurnNestingScope const nesting;
    // The scope has already counted this turn, so the outermost one sees 1. Four levels pass, and
    // the fifth is refused before its count is read or written.
    if (turnNesting > kMaxTurnNesting) {
        S3E_TRACE("EVENTS", "End of turn: nested more than %d deep", kMaxTurnNesting);
        return Kiln::SERIALIZATION_OUT_OF_RANGE;
    }
    int32_t count = static_cast<int32_t>(events.size());
    // Tests the full size, not the narrowed count, so a list that is too long is refused before
    // any count is written.
    if (s.writing && events.size() > static_cast<std::size_t>(Kiln::kMaxSerializedSize))
        return Kiln::SERIALIZATION_OUT_OF_RANGE;
    if (Kiln::SerializationResult r = Kiln::detail::TransferCount(count, s))
        return r;
    if (s.writing) {
        GameSession* session = GetZUDezeSession();
        // Without a session the nested records are written with session id 0.
        Kiln::SessionId id = session ? session->GetSessionId() : 0;
        for (Ptr<Kiln::BaseEvent> const& nested : events)
            if (Kiln::SerializationResult r = Kiln::SaveEventToArchive(nested.Get(), s, 0, &id))
                return r;
        return Kiln::SERIALIZATION_OK;
    }
    // An event may be read into more than once; without this the new moves would be appended to
    // the old ones.
    events.clear();
    // The count comes from the record, so ReservationFor and not the bare count decides how much
    // is reserved.
    events.reserve(Kiln::detail::ReservationFor(count, s));
    for (int32_t i = 0; i < count; ++i) {
        Ptr<Kiln::BaseEvent> nested = readNestedRecord(s);
        // One unreadable record fails the whole turn. If the third of five fails, the trace says 2
        // of 5, since it counts from 0, and the list keeps the two already read.
        if (!nested) {
            S3E_TRACE("EVENTS", "End of turn: nested record %d of %d cannot be read", (int)i, (int)count);
            return Kiln::SERIALIZATION_OUT_OF_RANGE;
        }
        events.push_back(nested);
    }
    return Kiln::SERIALIZATION_OK;
}

// The nested events cache pointers of their own, so the call has to be passed on to them.
void EventEndTurn::ClearPointers()
{
    for (Ptr<Kiln::BaseEvent> const& nested : events)
        if (nested)
            nested->ClearPointers();
}

// The phases come before the player here, unlike the events built on BuildPlayerEvent, where the
// player comes first.
Kiln::SerializationResult EventTimeLeftNotification::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = TEV::BaseGameEvent::Serialize(s))
        return r;
    if (Kiln::SerializationResult r = EventBody::Value(s, phasesLeft))
        return r;
    return EventBody::Value(s, playerId);
}

bool EventTimeLeftNotification::IsEqual(Kiln::BaseEvent* other)
{
    auto const* o = sameBuildClass<EventTimeLeftNotification>(other);
    return TEV::BaseGameEvent::IsEqual(other) && o && o->playerId == playerId && o->phasesLeft == phasesLeft;
}

Kiln::SerializationResult EventHelpScript::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = TEV::BaseGameEvent::Serialize(s))
        return r;
    return Kiln::Serializable<Kiln::String>::Serialize(scriptName, s);
}

bool EventHelpScript::IsEqual(Kiln::BaseEvent* other)
{
    auto const* o = sameBuildClass<EventHelpScript>(other);
    return TEV::BaseGameEvent::IsEqual(other) && o && o->scriptName == scriptName;
}

BuildComponentEvent::BuildComponentEvent(Kiln::EventType type) : TEV::EventWithComponent(Kiln::TEVApp_1, type)
{
    messageServiceType = GameEventServiceType();
}

void BuildComponentEvent::Receive(Kiln::GameSession* session)
{
    toBuildingHook(session, this);
}

Kiln::SerializationResult BuildComponentEvent::SerializeComponent(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = TEV::BaseGameEvent::Serialize(s))
        return r;
    // Reading goes into a copy, so a failed read leaves the event's own id as it was.
    TEV::ComponentID id = componentId;
    if (Kiln::SerializationResult r = EventBody::Value(s, id))
        return r;
    // A read id names another view: the cached one is stale.
    if (!s.writing)
        SetComponentID(id);
    return Kiln::SERIALIZATION_OK;
}

EventAlterEgoCopyPart::EventAlterEgoCopyPart() : BuildComponentEvent(EVENT_ALTER_EGO_COPY_PART)
{
    animationDelay = kReplayDelayPick;
}

EventDropPartOnBelt::EventDropPartOnBelt() : BuildComponentEvent(EVENT_DROP_PART_ON_BELT)
{
    animationDelay = kReplayDelayPileOrBelt;
}

// The belt's name lies between the component and the player, so the player's id is the last field.
Kiln::SerializationResult EventDropPartOnBelt::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = SerializeComponent(s))
        return r;
    if (Kiln::SerializationResult r = Kiln::Serializable<Kiln::String>::Serialize(beltName, s))
        return r;
    return EventBody::Value(s, playerId);
}

bool EventDropPartOnBelt::IsEqual(Kiln::BaseEvent* other)
{
    auto const* o = sameBuildClass<EventDropPartOnBelt>(other);
    return TEV::EventWithComponent::IsEqual(other) && o && o->playerId == playerId && o->beltName == beltName;
}

bool EventBultTimeSync::Is(const char* className) const
{
    return className == CLASS_NAME || TEV::BaseGameEvent::Is(className);
}

Kiln::SerializationResult EventBultTimeSync::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = SerializeComponent(s))
        return r;
    return EventBody::Value(s, buildTime);
}

// The build time takes no part: two events that differ only in their time compare as equal.
bool EventBultTimeSync::IsEqual(Kiln::BaseEvent* other)
{
    return TEV::EventWithComponent::IsEqual(other);
}

// For derived events whose player follows directly after the build time. EventBultTimeSync is
// named explicitly so that a derived Serialize, which calls this, is not entered again.
Kiln::SerializationResult EventBultTimeSync::SerializeWithPlayer(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = EventBultTimeSync::Serialize(s))
        return r;
    return EventBody::Value(s, playerId);
}

bool EventBultTimeSync::IsEqualWithPlayer(Kiln::BaseEvent* other)
{
    auto const* o = sameBuildClass<EventBultTimeSync>(other);
    return EventBultTimeSync::IsEqual(other) && o && o->playerId == playerId;
}

EventPickPart::EventPickPart() : TimedPlayerMove(EVENT_PICK_PART)
{
    animationDelay = kReplayDelayPick;
}

EventFlipPart::EventFlipPart() : TimedPlayerMove(EVENT_FLIP_PART)
{
    animationDelay = kReplayDelayFlip;
}

EventTakeAdventureCardPile::EventTakeAdventureCardPile() : TimedPlayerMove(EVENT_TAKE_ADVENTURE_CARD_PILE)
{
    animationDelay = kReplayDelayPileOrBelt;
}

// The base is built by its default constructor, which sets a type of its own, so the type is
// replaced afterwards.
EventDropAdventureCardPile::EventDropAdventureCardPile()
{
    eventType = EVENT_DROP_ADVENTURE_CARD_PILE;
}

Kiln::SerializationResult EventDropPartOnHeap::Serialize(Kiln::Serializer& s)
{
    // Calls the plain version and not SerializeWithPlayer, because here the coordinates come
    // between the build time and the player.
    if (Kiln::SerializationResult r = EventBultTimeSync::Serialize(s))
        return r;
    if (Kiln::SerializationResult r = EventBody::Value(s, x))
        return r;
    if (Kiln::SerializationResult r = EventBody::Value(s, y))
        return r;
    return EventBody::Value(s, playerId);
}

bool EventDropPartOnHeap::IsEqual(Kiln::BaseEvent* other)
{
    auto const* o = sameBuildClass<EventDropPartOnHeap>(other);
    // Coordinates are compared within FLT_EPSILON and not bit for bit.
    return IsEqualWithPlayer(other) && o && Kiln::AreEqual(o->x, x, FLT_EPSILON) &&
           Kiln::AreEqual(o->y, y, FLT_EPSILON);
}

EventDropPartOnSlot::~EventDropPartOnSlot() = default;

// Sets pointer and id together so they name the same component. Null is ignored and keeps the
// earlier slot.
void EventDropPartOnSlot::SetSlot(TEV::Component* component)
{
    if (!component)
        return;
    slot = component;
    slotId = component->GetComponentID();
}

TEV::Component* EventDropPartOnSlot::GetSlot(TEV::EventSession* session)
{
    // Looked up on first use and then kept. Without a session only an already cached slot can be
    // returned, so the result may be null.
    if (!slot && session)
        slot = session->GetComponent(slotId);
    return slot.Get();
}

Kiln::SerializationResult EventDropPartOnSlot::SerializeSlot(Kiln::Serializer& s)
{
    TEV::ComponentID id = slotId;
    if (Kiln::SerializationResult r = EventBody::Value(s, id))
        return r;
    // Reading the same id keeps the cached slot. If the event held 12 and reads 15, the pointer to
    // 12 is dropped and the next GetSlot looks up 15.
    if (!s.writing && id != slotId) {
        slotId = id;
        slot = nullptr;
    }
    return Kiln::SERIALIZATION_OK;
}

void EventDropPartOnSlot::ClearPointers()
{
    TEV::EventWithComponent::ClearPointers();
    // The id stays, so GetSlot can find the component again later.
    slot = nullptr;
}

// The full order is component, build time, player, slot and rotation.
Kiln::SerializationResult EventDropPartOnShip::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = SerializeWithPlayer(s))
        return r;
    if (Kiln::SerializationResult r = SerializeSlot(s))
        return r;
    return EventBody::Value(s, rotation);
}

bool EventDropPartOnShip::IsEqual(Kiln::BaseEvent* other)
{
    auto const* o = sameBuildClass<EventDropPartOnShip>(other);
    return IsEqualWithPlayer(other) && o && o->slotId == slotId && o->rotation == rotation;
}

// The same record as a drop on the ship, but it ends with the slot: no rotation is stored.
Kiln::SerializationResult EventDropPartAside::Serialize(Kiln::Serializer& s)
{
    if (Kiln::SerializationResult r = SerializeWithPlayer(s))
        return r;
    return SerializeSlot(s);
}

bool EventDropPartAside::IsEqual(Kiln::BaseEvent* other)
{
    auto const* o = sameBuildClass<EventDropPartAside>(other);
    return IsEqualWithPlayer(other) && o && o->slotId == slotId;
}

}  // namespace KQ
