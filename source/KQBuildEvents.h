// The game events of building: readiness, plan choice, pass-and-play turns, the tile,
// pile and finish-order-token moves, the hourglass, belts, help scripts and the cells a
// growing plan gains. The timed moves (EventBultTimeSync) name their tile, pile or token as
// their component and carry the hourglass's time when they were sent. Each event hands
// itself to the game session's building hook, which passes it to the build scene's state.
#ifndef KQ_BUILD_EVENTS_H
#define KQ_BUILD_EVENTS_H

#include "KQGameEvents.h"

#include "TEV/TEVComponent.h"
#include "TEV/TEVFrameworkEvents.h"

#include <cstdint>
#include <vector>

namespace KQ {

// The build events on the framework's game-event base hand themselves to the building hook.
class BuildGameEvent : public TEV::BaseGameEvent {
public:
    explicit BuildGameEvent(Kiln::EventType type);
    void Receive(Kiln::GameSession* session) override;
};

// A build event that names a player: the player is its whole body.
class BuildPlayerEvent : public BuildGameEvent {
public:
    explicit BuildPlayerEvent(Kiln::EventType type) : BuildGameEvent(type) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;

    Kiln::PlayerID playerId;
};

class EventPlayerReadyToGo : public BuildPlayerEvent {
public:
    EventPlayerReadyToGo() : BuildPlayerEvent(EVENT_PLAYER_READY_TO_GO) {}
    static bool _registeredInEventFactory;
};

// A player goes on to the flight; a replay of this device's player's one ends building.
class EventSwitchToFlight : public BuildPlayerEvent {
public:
    EventSwitchToFlight() : BuildPlayerEvent(EVENT_SWITCH_TO_FLIGHT) {}
    static bool _registeredInEventFactory;
};

// Live, the turn state takes the confirmation from the log's order; a fast replay has no
// tap to wait for, so the next-player screen shown meanwhile is hidden here.
class EventPaPConfirmMyTurn : public BuildPlayerEvent {
public:
    EventPaPConfirmMyTurn() : BuildPlayerEvent(EVENT_PAP_CONFIRM_MY_TURN) {}
    void Receive(Kiln::GameSession* session) override;
    static bool _registeredInEventFactory;
};

class EventShipChosen : public BuildPlayerEvent {
public:
    EventShipChosen() : BuildPlayerEvent(EVENT_SHIP_CHOSEN) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;
    static bool _registeredInEventFactory;

    int32_t planIndex = -1;
};

class EventAddSlotToPlan : public BuildPlayerEvent {
public:
    EventAddSlotToPlan() : BuildPlayerEvent(EVENT_ADD_SLOT_TO_PLAN) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;
    static bool _registeredInEventFactory;

    // A hidden cell of the owner's grid (row times width plus column).
    uint32_t slotIndex = 0;
};

// The end of a building turn, with the turn's placements nested as whole records.
class EventEndTurn : public BuildPlayerEvent {
public:
    EventEndTurn() : BuildPlayerEvent(EVENT_END_TURN) {}
    // Reading fails (2, with a trace line) at a nested record that cannot be read or
    // whose type is not registered: records carry no length, so nothing after it could
    // be found.
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    void ClearPointers() override;
    static bool _registeredInEventFactory;

    std::vector<Ptr<Kiln::BaseEvent>> events;
};

class EventTimeLeftNotification : public BuildGameEvent {
public:
    EventTimeLeftNotification() : BuildGameEvent(EVENT_TIME_LEFT_NOTIFICATION) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;
    static bool _registeredInEventFactory;

    // Phases the hourglass still has after the one that ran out.
    int32_t phasesLeft = 0;
    Kiln::PlayerID playerId;
};

class EventHelpScript : public BuildGameEvent {
public:
    EventHelpScript() : BuildGameEvent(EVENT_HELP_SCRIPT) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;
    static bool _registeredInEventFactory;

    Kiln::String scriptName;
};

// The build events that name a component; the component id follows the head.
class BuildComponentEvent : public TEV::EventWithComponent {
public:
    explicit BuildComponentEvent(Kiln::EventType type);
    void Receive(Kiln::GameSession* session) override;

protected:
    // The head, then the component id.
    Kiln::SerializationResult SerializeComponent(Kiln::Serializer& s);
};

class EventAlterEgoCopyPart : public BuildComponentEvent {
public:
    EventAlterEgoCopyPart();
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override { return SerializeComponent(s); }
    static bool _registeredInEventFactory;
};

class EventDropPartOnBelt : public BuildComponentEvent {
public:
    EventDropPartOnBelt();
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;
    static bool _registeredInEventFactory;

    Kiln::String beltName;
    Kiln::PlayerID playerId;
};

// A timed move: the hourglass's remaining time (milliseconds) at sending, which a replay
// gives back to the hourglass. Every subclass writes the component and the time after the
// head and then its own fields; the player is in every one of them, but not in the same
// place, so each subclass writes it itself.
class EventBultTimeSync : public BuildComponentEvent {
public:
    explicit EventBultTimeSync(Kiln::EventType type) : BuildComponentEvent(type) {}

    static const char* const CLASS_NAME;
    bool Is(const char* className) const override;
    const char* GetTEVClassName() const override { return CLASS_NAME; }

    // The head, the component and the build time.
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    // The build time is never compared: two devices stamp the same move differently.
    bool IsEqual(Kiln::BaseEvent* other) override;

    float buildTime = 0.0f;
    Kiln::PlayerID playerId;

protected:
    // The timed head, then the player: the body of most timed moves.
    Kiln::SerializationResult SerializeWithPlayer(Kiln::Serializer& s);
    // The timed test and the same player.
    bool IsEqualWithPlayer(Kiln::BaseEvent* other);
};

// A timed move whose body is the timed head and the player.
class TimedPlayerMove : public EventBultTimeSync {
public:
    explicit TimedPlayerMove(Kiln::EventType type) : EventBultTimeSync(type) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override { return SerializeWithPlayer(s); }
    bool IsEqual(Kiln::BaseEvent* other) override { return IsEqualWithPlayer(other); }
};

class EventPickPart : public TimedPlayerMove {
public:
    EventPickPart();
    static bool _registeredInEventFactory;
};

class EventFlipPart : public TimedPlayerMove {
public:
    EventFlipPart();
    static bool _registeredInEventFactory;
};

// The pile is the event's component.
class EventTakeAdventureCardPile : public TimedPlayerMove {
public:
    EventTakeAdventureCardPile();
    static bool _registeredInEventFactory;
};

class EventDropAdventureCardPile : public EventTakeAdventureCardPile {
public:
    EventDropAdventureCardPile();
    static bool _registeredInEventFactory;
};

// The finish-order token is the component of these three.
class EventPickOrdinalToken : public TimedPlayerMove {
public:
    EventPickOrdinalToken() : TimedPlayerMove(EVENT_PICK_ORDINAL_TOKEN) {}
    static bool _registeredInEventFactory;
};

class EventDropOrdinalTokenOnPile : public TimedPlayerMove {
public:
    EventDropOrdinalTokenOnPile() : TimedPlayerMove(EVENT_DROP_ORDINAL_TOKEN_ON_PILE) {}
    static bool _registeredInEventFactory;
};

// The player has finished building.
class EventDropOrdinalTokenOnSlot : public TimedPlayerMove {
public:
    EventDropOrdinalTokenOnSlot() : TimedPlayerMove(EVENT_DROP_ORDINAL_TOKEN_ON_SLOT) {}
    static bool _registeredInEventFactory;
};

class EventDropPartOnHeap : public EventBultTimeSync {
public:
    EventDropPartOnHeap() : EventBultTimeSync(EVENT_DROP_PART_ON_HEAP) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    // The position nearly equal (relative tolerance of one float step).
    bool IsEqual(Kiln::BaseEvent* other) override;
    static bool _registeredInEventFactory;

    float x = 0.0f;
    float y = 0.0f;
};

// The ship cell and the aside slot a tile is dropped on are kept by id and resolved on use.
class EventDropPartOnSlot : public EventBultTimeSync {
public:
    explicit EventDropPartOnSlot(Kiln::EventType type) : EventBultTimeSync(type) {}
    ~EventDropPartOnSlot() override;
    // Keeps the component and its id; null changes nothing.
    void SetSlot(TEV::Component* slot);
    // Resolves the id through the session once; null when it names nothing.
    TEV::Component* GetSlot(TEV::EventSession* session);
    void ClearPointers() override;

    TEV::ComponentID slotId = -1;

protected:
    // The slot id; a read id that differs drops the resolved slot.
    Kiln::SerializationResult SerializeSlot(Kiln::Serializer& s);

    Ptr<TEV::Component> slot;
};

class EventDropPartOnShip : public EventDropPartOnSlot {
public:
    EventDropPartOnShip() : EventDropPartOnSlot(EVENT_DROP_PART_ON_SHIP) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;
    static bool _registeredInEventFactory;

    // Quarter turns, 0 to 3.
    int32_t rotation = 0;
};

class EventDropPartAside : public EventDropPartOnSlot {
public:
    EventDropPartAside() : EventDropPartOnSlot(EVENT_DROP_PART_ASIDE) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;
    static bool _registeredInEventFactory;

    void SetAsideSlot(TEV::Component* aside) { SetSlot(aside); }
    TEV::Component* GetAsideSlot(TEV::EventSession* session) { return GetSlot(session); }
};

}  // namespace KQ

#endif
