// The game events of building: a tile taken into a hand, flipped, dropped on the heap, on a
// ship cell or on an aside slot, an adventure pile taken to look at and put back, and a
// cell added to a growing plan. The tile moves name the
// tile as their component and carry the build time; the build scene's playing state applies
// them.
#ifndef KQ_BUILD_EVENTS_H
#define KQ_BUILD_EVENTS_H

#include "TEV/TEVFrameworkEvents.h"

#include <cstdint>

namespace KQ {

enum : Kiln::EventType {
    EVENT_PICK_PART = 400008,
    EVENT_DROP_PART_ON_HEAP = 400009,
    EVENT_DROP_PART_ON_SHIP = 400010,
    EVENT_DROP_PART_ASIDE = 400011,
    EVENT_FLIP_PART = 400012,
    EVENT_TAKE_ADVENTURE_CARD_PILE = 400013,
    EVENT_DROP_ADVENTURE_CARD_PILE = 400014,
    EVENT_ADD_SLOT_TO_PLAN = 400032,
};

class EventBultTimeSync : public TEV::EventWithComponent {
public:
    EventBultTimeSync(Kiln::TEVApp app, Kiln::EventType type) : TEV::EventWithComponent(app, type) {}

    // To the build scene's current state, through the session.
    void Receive(Kiln::GameSession* session) override;
    // The build time, then the acting player.
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;

    // Referencing it keeps this unit, and so the building events' registrations, in the
    // program.
    static void RegisterAllEvents();

    float buildTime = 0.0f;
    Kiln::PlayerID playerId;
};

class EventPickPart : public EventBultTimeSync {
public:
    explicit EventPickPart(Kiln::TEVApp app = Kiln::TEVApp_1) : EventBultTimeSync(app, EVENT_PICK_PART) {}
    static bool _registeredInEventFactory;
};

class EventFlipPart : public EventBultTimeSync {
public:
    explicit EventFlipPart(Kiln::TEVApp app = Kiln::TEVApp_1) : EventBultTimeSync(app, EVENT_FLIP_PART) {}
    static bool _registeredInEventFactory;
};

// The pile is the event's component.
class EventTakeAdventureCardPile : public EventBultTimeSync {
public:
    explicit EventTakeAdventureCardPile(Kiln::TEVApp app = Kiln::TEVApp_1)
        : EventBultTimeSync(app, EVENT_TAKE_ADVENTURE_CARD_PILE)
    {
    }
    static bool _registeredInEventFactory;
};

class EventDropAdventureCardPile : public EventBultTimeSync {
public:
    explicit EventDropAdventureCardPile(Kiln::TEVApp app = Kiln::TEVApp_1)
        : EventBultTimeSync(app, EVENT_DROP_ADVENTURE_CARD_PILE)
    {
    }
    static bool _registeredInEventFactory;
};

class EventDropPartOnHeap : public EventBultTimeSync {
public:
    explicit EventDropPartOnHeap(Kiln::TEVApp app = Kiln::TEVApp_1) : EventBultTimeSync(app, EVENT_DROP_PART_ON_HEAP) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;
    static bool _registeredInEventFactory;

    float x = 0.0f;
    float y = 0.0f;
};

class EventDropPartOnShip : public EventBultTimeSync {
public:
    explicit EventDropPartOnShip(Kiln::TEVApp app = Kiln::TEVApp_1) : EventBultTimeSync(app, EVENT_DROP_PART_ON_SHIP) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;
    static bool _registeredInEventFactory;

    TEV::ComponentID slotId = -1;
    int32_t rotation = 0;
};

class EventDropPartAside : public EventBultTimeSync {
public:
    explicit EventDropPartAside(Kiln::TEVApp app = Kiln::TEVApp_1) : EventBultTimeSync(app, EVENT_DROP_PART_ASIDE) {}
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;
    static bool _registeredInEventFactory;

    // Stored by component id.
    void SetAsideSlot(TEV::Component* slot);
    TEV::Component* GetAsideSlot(TEV::EventSession* session) const;

    TEV::ComponentID asideSlotId = -1;
};

class EventAddSlotToPlan : public TEV::BaseGameEvent {
public:
    explicit EventAddSlotToPlan(Kiln::TEVApp app = Kiln::TEVApp_1) : TEV::BaseGameEvent(app, EVENT_ADD_SLOT_TO_PLAN) {}
    void Receive(Kiln::GameSession* session) override;
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;
    static bool _registeredInEventFactory;

    int32_t playerId = -1;
    uint32_t slotIndex = 0;
};

}  // namespace KQ

#endif
