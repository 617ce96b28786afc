/*
 * Implements the engine's own session events: how each is read and written, compared with another,
 * and delivered to a GameSession. Serialize in a derived event first runs its base's version and
 * then adds its own fields through nextEventField, stopping at the first result that is not OK.
 * Receive passes the event to the session method for its type. The static members at the end
 * register a creator for each event type with BaseEventFactory, so they run without being called.
 */
#include "Kiln/KilnEngineEvents.h"

#include "Kiln/KilnBaseEventFactory.h"
#include "Kiln/KilnGameSession.h"
#include "Kiln/Serialization/KilnSerializeField.h"

#include <string_view>

namespace Kiln {

namespace {

// A delimiter, then one named field: the payload fields that follow the base fields.
template <class T>
SerializationResult nextEventField(Serializer& s, const char* key, T& value)
{
    if (SerializationResult r = s.DelimMapping())
        return r;
    return SerializeField(s, key, value);
}

// The session's hook may drop the last other reference to the event; an event that nobody
// owns (a local) is not counted, or the count would free it.
template <class E>
Ptr<E> holdDuringCall(E* event)
{
    // An empty handle is returned for an unowned event, and the call then goes ahead without a
    // hold.
    return event->GetRefCount() > 0 ? Ptr<E>(event) : Ptr<E>();
}

bool censored(const String& text)
{
    // The view is built with the string's length, so a zero character inside the text does not end
    // the search. A run of three asterisks is enough: "d***" counts, "d**" does not.
    return std::string_view(text.c_str(), (size_t)text.length()).find("***") != std::string_view::npos;
}

template <class Event>
bool registerEngineEvent(EventType type)
{
    // The result only serves to initialise a static member, which is what makes the registration
    // happen at start-up.
    return BaseEventFactory::GetInstance()->RegisterEvent(TEVApp_All, type, CreateNewEvent<TEVApp_All, Event>);
}

}  // namespace

// Builds one event and drops it; the registrations themselves are done by the static initialisers
// below. When this code sits in a static library, a call to this function also makes the linker
// bring in those initialisers.
void KilnBaseEvent::RegisterAllEvents()
{
    KilnBaseEvent unit;
    (void)unit;
}

SerializationResult EventUserInSessionDidSomething::Serialize(Serializer& s)
{
    if (SerializationResult r = BaseEvent::Serialize(s))
        return r;
    if (SerializationResult r = nextEventField(s, "gameSessionId", gameSessionId))
        return r;
    // Older data carried the user only here; from 350 the base field is the one kept.
    int32_t user = (int32_t)userID;
    // The field is processed in every version, since it has its place in the data. When writing,
    // it repeats the base field's value as a signed number.
    if (SerializationResult r = nextEventField(s, "userID", user))
        return r;
    // Reading version 349 with 7 here sets userID to 7; version 350 reads the 7 and leaves the
    // base field's value. Zero and negative numbers never replace it.
    if (!s.writing && s.version <= 349 && user >= 1)
        userID = (uint32_t)user;
    return SERIALIZATION_OK;
}

bool EventUserInSessionDidSomething::IsEqual(BaseEvent* other)
{
    if (!BaseEvent::IsEqual(other))
        return false;
    // The cast gives null for an event of an unrelated class, which then counts as different.
    auto* o = dynamic_cast<EventUserInSessionDidSomething*>(other);
    return o && o->gameSessionId == gameSessionId && o->userID == userID;
}

void EventPlayerReplacedByAI::Receive(GameSession* session)
{
    if (!session)
        return;
    // Must stay a named local: a temporary would release its reference before the session is
    // called.
    Ptr<EventPlayerReplacedByAI> hold = holdDuringCall(this);
    session->ProcessUserReplacedWithAI(this);
}

SerializationResult EventPlayerReplacedByAI::Serialize(Serializer& s)
{
    if (SerializationResult r = EventUserInSessionDidSomething::Serialize(s))
        return r;
    // Data of version 232 or lower has no such field; reading it leaves replacementArgument as it
    // was.
    if (s.version >= 233)
        return nextEventField(s, "replacementArgument", replacementArgument);
    return SERIALIZATION_OK;
}

SerializationResult EventPlayerVote::Serialize(Serializer& s)
{
    if (SerializationResult r = EventUserInSessionDidSomething::Serialize(s))
        return r;
    return nextEventField(s, "vote", vote);
}

bool EventPlayerVote::IsEqual(BaseEvent* other)
{
    // The base compares session and user, so two votes match only if the same user gave the same
    // vote in the same session.
    if (!EventUserInSessionDidSomething::IsEqual(other))
        return false;
    auto* o = dynamic_cast<EventPlayerVote*>(other);
    return o && o->vote == vote;
}

void EventPlayerLeftSession::Receive(GameSession* session)
{
    if (!session)
        return;
    Ptr<EventPlayerLeftSession> hold = holdDuringCall(this);
    session->ProcessUserLeftSession(this);
}

void PlayerReplacedEvent::Receive(GameSession* session)
{
    if (!session)
        return;
    Ptr<PlayerReplacedEvent> hold = holdDuringCall(this);
    session->ProcessPlayerReplaced(this);
}

SerializationResult PlayerReplacedEvent::Serialize(Serializer& s)
{
    // Reading and writing share this one sequence of calls, so a field that is added, removed or
    // moved changes the data format and needs a version check like the one for
    // replacementArgument.
    if (SerializationResult r = EventUserInSessionDidSomething::Serialize(s))
        return r;
    if (SerializationResult r = nextEventField(s, "replacementUserId", replacementUserId))
        return r;
    if (SerializationResult r = nextEventField(s, "replacementName", replacementName))
        return r;
    return nextEventField(s, "replacedUserId", replacedUserId);
}

bool PlayerReplacedEvent::IsEqual(BaseEvent* other)
{
    // The session, the user and the name are not compared.
    if (!BaseEvent::IsEqual(other))
        return false;
    auto* o = dynamic_cast<PlayerReplacedEvent*>(other);
    return o && o->replacementUserId == replacementUserId && o->replacedUserId == replacedUserId;
}

void EventChatMessage::Receive(GameSession* session)
{
    if (!session)
        return;
    Ptr<EventChatMessage> hold = holdDuringCall(this);
    session->ProcessChatMessage(this);
}

// All the text fields are carried whatever the kind, so the layout does not depend on chatKind.
// This event extends BaseEvent directly and therefore handles its own gameSessionId.
SerializationResult EventChatMessage::Serialize(Serializer& s)
{
    if (SerializationResult r = BaseEvent::Serialize(s))
        return r;
    if (SerializationResult r = nextEventField(s, "chatKind", chatKind))
        return r;
    if (SerializationResult r = nextEventField(s, "predefinedKey", predefinedKey))
        return r;
    if (SerializationResult r = nextEventField(s, "messageText", messageText))
        return r;
    if (SerializationResult r = nextEventField(s, "senderUserId", senderUserId))
        return r;
    if (SerializationResult r = nextEventField(s, "gameSessionId", gameSessionId))
        return r;
    if (SerializationResult r = nextEventField(s, "senderName", senderName))
        return r;
    return nextEventField(s, "commandText", commandText);
}

bool EventChatMessage::IsEqual(BaseEvent* other)
{
    if (!BaseEvent::IsEqual(other))
        return false;
    auto* o = dynamic_cast<EventChatMessage*>(other);
    if (!o || o->chatKind != chatKind)
        return false;
    // Only the content that belongs to the kind is compared: two commands with equal commandText
    // match even if their messageText differs.
    switch (chatKind) {
    case CHAT_PREDEFINED:
        if (o->predefinedKey != predefinedKey)
            return false;
        break;
    case CHAT_FREE_TEXT:
        // A censored copy of a text still matches the text it came from.
        if (!censored(messageText) && !censored(o->messageText) && o->messageText != messageText)
            return false;
        break;
    case CHAT_COMMAND:
        if (o->commandText != commandText)
            return false;
        break;
    // Any other kind has no content to compare and is decided by sender and session alone.
    default:
        break;
    }
    return o->senderName == senderName && o->senderUserId == senderUserId && o->gameSessionId == gameSessionId;
}

// Before main runs, for every application, in this order.
bool EventTest::_registeredInEventFactory = registerEngineEvent<EventTest>(EVENT_TEST);
// Each of these lines ties one class to one EventType. A new event class needs its own line and
// its own type, or this code gives the factory no way to create it.
bool EventUserInSessionDidSomething::_registeredInEventFactory =
    registerEngineEvent<EventUserInSessionDidSomething>(EVENT_USER_IN_SESSION_DID_SOMETHING);
bool EventPlayerQuit::_registeredInEventFactory = registerEngineEvent<EventPlayerQuit>(EVENT_PLAYER_QUIT);
bool EventPlayerDisconected::_registeredInEventFactory =
    registerEngineEvent<EventPlayerDisconected>(EVENT_PLAYER_DISCONNECTED);
bool EventPlayerTimedOut::_registeredInEventFactory = registerEngineEvent<EventPlayerTimedOut>(EVENT_PLAYER_TIMED_OUT);
bool EventPlayerReplacedByAI::_registeredInEventFactory =
    registerEngineEvent<EventPlayerReplacedByAI>(EVENT_PLAYER_REPLACED_BY_AI);
bool EventPlayerLeftSession::_registeredInEventFactory =
    registerEngineEvent<EventPlayerLeftSession>(EVENT_PLAYER_LEFT_SESSION);
bool PlayerReplacedEvent::_registeredInEventFactory = registerEngineEvent<PlayerReplacedEvent>(EVENT_PLAYER_REPLACED);
bool EventPlayerVote::_registeredInEventFactory = registerEngineEvent<EventPlayerVote>(EVENT_PLAYER_VOTE);
bool EventChatMessage::_registeredInEventFactory = registerEngineEvent<EventChatMessage>(EVENT_CHAT_MESSAGE);

}  // namespace Kiln
