// The game events every game on the engine shares: what happens to the users of an online
// session, and chat messages inside a session. All answer the class name "BaseEvent"; their
// type tells them apart.
#ifndef KILN_ENGINE_EVENTS_H
#define KILN_ENGINE_EVENTS_H

#include "Kiln/KilnBaseEvent.h"

namespace Kiln {

// Gives each event class a fixed numeric id and declares the fields it carries. A constructor
// hands its app and id down to BaseEvent; the player events go through
// EventUserInSessionDidSomething, which adds the session id and lets a subclass put its own type
// in place of the parent's. Classes with further fields override Serialize, and those that act on
// a session override Receive. The ids are written out, so a new entry does not shift the others.
enum : EventType {
    // Marks the engine's registration unit; never registered.
    EVENT_KILN_BASE = 100000,
    EVENT_TEST = 100002,
    EVENT_USER_IN_SESSION_DID_SOMETHING = 100003,
    EVENT_PLAYER_QUIT = 100004,
    EVENT_PLAYER_DISCONNECTED = 100005,
    EVENT_PLAYER_TIMED_OUT = 100006,
    EVENT_PLAYER_REPLACED_BY_AI = 100007,
    EVENT_PLAYER_VOTE = 100008,
    EVENT_CHAT_MESSAGE = 100009,
    EVENT_PLAYER_LEFT_SESSION = 100010,
    EVENT_PLAYER_REPLACED = 100011,
};

class KilnBaseEvent : public BaseEvent {
public:
    explicit KilnBaseEvent(TEVApp app = TEVApp_All) : BaseEvent(app, EVENT_KILN_BASE) {}
    // Referencing it keeps this unit, and so the engine's registrations, in the program.
    static void RegisterAllEvents();
};

class EventTest : public BaseEvent {
public:
    explicit EventTest(TEVApp app = TEVApp_All) : BaseEvent(app, EVENT_TEST) {}
    static bool _registeredInEventFactory;
};

// The user concerned is the base event's userID.
class EventUserInSessionDidSomething : public BaseEvent {
public:
    explicit EventUserInSessionDidSomething(TEVApp app = TEVApp_All)
        : BaseEvent(app, EVENT_USER_IN_SESSION_DID_SOMETHING)
    {
    }
    SerializationResult Serialize(Serializer& s) override;
    // The parameter can be any BaseEvent, so an override has to establish that the type matches
    // before it casts; the class name cannot tell, being the same for all.
    bool IsEqual(BaseEvent* other) override;
    static bool _registeredInEventFactory;

    int32_t gameSessionId = 0;

protected:
    // For subclasses: the delegated constructor sets EVENT_USER_IN_SESSION_DID_SOMETHING, then the
    // body replaces it. An EventPlayerQuit thus passes through 100003 and ends at 100004. A
    // subclass calling the public constructor instead would keep 100003.
    EventUserInSessionDidSomething(TEVApp app, EventType type) : EventUserInSessionDidSomething(app)
    {
        eventType = type;
    }
};

// Adds no data: the session id, Serialize and IsEqual are the parent's, and only the type differs.
class EventPlayerQuit : public EventUserInSessionDidSomething {
public:
    explicit EventPlayerQuit(TEVApp app = TEVApp_All) : EventUserInSessionDidSomething(app, EVENT_PLAYER_QUIT) {}
    // Redeclared in each subclass because derived classes share a base's static member; without it
    // this name would resolve to the parent's flag.
    static bool _registeredInEventFactory;
};

class EventPlayerDisconected : public EventUserInSessionDidSomething {
public:
    explicit EventPlayerDisconected(TEVApp app = TEVApp_All)
        : EventUserInSessionDidSomething(app, EVENT_PLAYER_DISCONNECTED)
    {
    }
    static bool _registeredInEventFactory;
};

class EventPlayerTimedOut : public EventUserInSessionDidSomething {
public:
    explicit EventPlayerTimedOut(TEVApp app = TEVApp_All) : EventUserInSessionDidSomething(app, EVENT_PLAYER_TIMED_OUT)
    {
    }
    static bool _registeredInEventFactory;
};

class EventPlayerReplacedByAI : public EventUserInSessionDidSomething {
public:
    explicit EventPlayerReplacedByAI(TEVApp app = TEVApp_All)
        : EventUserInSessionDidSomething(app, EVENT_PLAYER_REPLACED_BY_AI)
    {
    }
    void Receive(GameSession* session) override;
    SerializationResult Serialize(Serializer& s) override;
    static bool _registeredInEventFactory;

    // Handed on to the session's ReplacePlayerWithAI.
    int32_t replacementArgument = 0;
};

class EventPlayerVote : public EventUserInSessionDidSomething {
public:
    explicit EventPlayerVote(TEVApp app = TEVApp_All) : EventUserInSessionDidSomething(app, EVENT_PLAYER_VOTE) {}
    SerializationResult Serialize(Serializer& s) override;
    bool IsEqual(BaseEvent* other) override;
    static bool _registeredInEventFactory;

    int32_t vote = 0;
};

class EventPlayerLeftSession : public EventUserInSessionDidSomething {
public:
    explicit EventPlayerLeftSession(TEVApp app = TEVApp_All)
        : EventUserInSessionDidSomething(app, EVENT_PLAYER_LEFT_SESSION)
    {
    }
    void Receive(GameSession* session) override;
    static bool _registeredInEventFactory;
};

// Carries two user ids beside the inherited userID, and one name, that of the replacement. Setting
// one of the ids leaves the others as they were.
class PlayerReplacedEvent : public EventUserInSessionDidSomething {
public:
    explicit PlayerReplacedEvent(TEVApp app = TEVApp_All) : EventUserInSessionDidSomething(app, EVENT_PLAYER_REPLACED)
    {
    }
    void Receive(GameSession* session) override;
    SerializationResult Serialize(Serializer& s) override;
    bool IsEqual(BaseEvent* other) override;
    static bool _registeredInEventFactory;

    int32_t replacementUserId = 0;
    String replacementName;
    int32_t replacedUserId = 0;
};

// Derives from BaseEvent directly, so its gameSessionId is a field of its own and code that takes
// an EventUserInSessionDidSomething does not accept it.
class EventChatMessage : public BaseEvent {
public:
    enum ChatKind : int32_t { CHAT_PREDEFINED = 0, CHAT_FREE_TEXT = 1, CHAT_COMMAND = 2 };

    explicit EventChatMessage(TEVApp app = TEVApp_All) : BaseEvent(app, EVENT_CHAT_MESSAGE) {}
    void Receive(GameSession* session) override;
    SerializationResult Serialize(Serializer& s) override;
    bool IsEqual(BaseEvent* other) override;
    static bool _registeredInEventFactory;

    // An int32_t rather than a ChatKind, so it can hold a number outside 0 to 2, which a switch
    // over it must allow for.
    int32_t chatKind = CHAT_FREE_TEXT;
    // The string-table key of a predefined message.
    String predefinedKey;
    // The free text, or the command.
    String messageText;
    int32_t senderUserId = 0;
    int32_t gameSessionId = 0;
    String senderName;
    String commandText;
};

}  // namespace Kiln

#endif
