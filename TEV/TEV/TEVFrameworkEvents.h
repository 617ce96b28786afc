// The framework's game events: the base of every game move, which a session hands to its
// current state, the base of moves that name a registered view, a card flip, an achievement
// report and a request for a player's replacement. The game's own events derive from
// BaseGameEvent or EventWithComponent.
#ifndef TEV_FRAMEWORK_EVENTS_H
#define TEV_FRAMEWORK_EVENTS_H

#include "Kiln/KilnBaseEvent.h"
#include "TEV/TEVComponentID.h"

namespace TEV {

class Component;
class EventSession;

enum : Kiln::EventType {
    EVENT_FLIP_CARD = 200001,
    EVENT_BASE_GAME = 200003,
    EVENT_ACHIEVEMENT = 200004,
    EVENT_ASK_FOR_REPLACEMENT = 200005,
};

class BaseGameEvent : public Kiln::BaseEvent {
public:
    explicit BaseGameEvent(Kiln::TEVApp app = Kiln::TEVApp_All) : BaseGameEvent(app, EVENT_BASE_GAME) {}
    BaseGameEvent(Kiln::TEVApp app, Kiln::EventType type) : Kiln::BaseEvent(app, type) {}

    static const char* const CLASS_NAME;
    bool Is(const char* className) const override;
    const char* GetTEVClassName() const override { return CLASS_NAME; }

    // Handed to the current state while it is interactive; dropped otherwise.
    void Receive(Kiln::GameSession* session) override;
    // The control flag from data version 350.
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;

    bool IsControlEvent() const { return controlEvent; }
    void SetControlEvent(bool on) { controlEvent = on; }

    // Referencing it keeps this unit, and so the framework's registrations, in the program.
    static void RegisterAllEvents();
    static bool _registeredInEventFactory;

protected:
    // Set by the session when it sends the event as a control event; not compared.
    bool controlEvent = false;
};

class EventWithComponent : public BaseGameEvent {
public:
    explicit EventWithComponent(Kiln::TEVApp app = Kiln::TEVApp_All);
    EventWithComponent(Kiln::TEVApp app, Kiln::EventType type);
    ~EventWithComponent() override;

    // The registered view of the component id, asked of the session once and cached; a
    // null answer is asked again next time.
    Component* GetComponent(EventSession* session);
    ComponentID GetComponentID() const { return componentId; }
    // Drops the cached view of the old id.
    void SetComponentID(ComponentID id);

    // The cached view is never saved.
    void ClearPointers() override;
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;

protected:
    ComponentID componentId = -1;
    Ptr<Component> component;
};

class EventFlipCard : public EventWithComponent {
public:
    explicit EventFlipCard(Kiln::TEVApp app = Kiln::TEVApp_All) : EventWithComponent(app, EVENT_FLIP_CARD) {}

    void Receive(Kiln::GameSession* session) override;
    static bool _registeredInEventFactory;
};

class AchievementEvent : public Kiln::BaseEvent {
public:
    explicit AchievementEvent(Kiln::TEVApp app = Kiln::TEVApp_All);

    static const char* const CLASS_NAME;
    bool Is(const char* className) const override;
    const char* GetTEVClassName() const override { return CLASS_NAME; }

    // Counts a replayed achievement of the local player, so the achievement code does not
    // send it again; nothing outside a replay.
    void Receive(Kiln::GameSession* session) override;
    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;
    static bool _registeredInEventFactory;

    Kiln::PlayerID playerId;
};

class AskForReplacementEvent : public BaseGameEvent {
public:
    explicit AskForReplacementEvent(Kiln::TEVApp app = Kiln::TEVApp_All) : BaseGameEvent(app, EVENT_ASK_FOR_REPLACEMENT)
    {
    }

    static const char* const CLASS_NAME;
    bool Is(const char* className) const override;
    const char* GetTEVClassName() const override { return CLASS_NAME; }

    Kiln::SerializationResult Serialize(Kiln::Serializer& s) override;
    bool IsEqual(Kiln::BaseEvent* other) override;
    static bool _registeredInEventFactory;

    int32_t firstValue = 0;
    int32_t secondValue = 0;
};

}  // namespace TEV

#endif
