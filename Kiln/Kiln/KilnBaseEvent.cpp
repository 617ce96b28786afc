/*
 * Copies, compares and serialises the fields shared by every event. Serialize goes through them in
 * a fixed order with a mapping delimiter between two fields, and returns at the first failing
 * step.
 */
#include "Kiln/KilnBaseEvent.h"

#include "Kiln/KilnClassName.h"
#include "Kiln/Serialization/KilnSerializeField.h"

namespace Kiln {

KILN_DEFINE_CLASS_NAME(BaseEvent, "BaseEvent");

// The RefCount base starts afresh: references held to the source do not count for the copy.
BaseEvent::BaseEvent(const BaseEvent& other)
    : RefCount(),
      animationDelay(other.animationDelay),
      lastLoaded(other.lastLoaded),
      messageServiceType(other.messageServiceType),
      appId(other.appId),
      eventType(other.eventType),
      isLocallyProcessedImmediately(other.isLocallyProcessedImmediately),
      sendingPlayerID(other.sendingPlayerID),
      userID(other.userID),
      timeStamp(other.timeStamp),
      timeStampSet(other.timeStampSet)
{
}

BaseEvent::~BaseEvent() = default;

SerializationResult BaseEvent::Serialize(Serializer& s)
{
    // The type is kept only when it was read whole.
    EventType type = eventType;
    if (SerializationResult r = SerializeField(s, "type", type))
        return r;
    eventType = type;
    if (SerializationResult r = s.DelimMapping())
        return r;
    if (SerializationResult r = SerializeField(s, "isLocallyProcessedImmediately", isLocallyProcessedImmediately))
        return r;
    if (SerializationResult r = s.DelimMapping())
        return r;
    if (SerializationResult r = SerializeField(s, "sendingPlayerID", sendingPlayerID))
        return r;
    // The delimiter belongs to the optional field, so it sits inside the test: at version 255 the
    // data ends after sendingPlayerID.
    if (s.version >= 256) {
        if (SerializationResult r = s.DelimMapping())
            return r;
        if (SerializationResult r = SerializeField(s, "userID", userID))
            return r;
    }
    return SERIALIZATION_OK;
}

bool BaseEvent::IsEqual(BaseEvent* other)
{
    if (!other)
        return false;
    // Class names are compared as pointers, so both events must return the same constant. userID
    // and the time stamp take no part.
    return other->GetTEVClassName() == GetTEVClassName() && other->eventType == eventType &&
           other->isLocallyProcessedImmediately == isLocallyProcessedImmediately &&
           other->sendingPlayerID.value == sendingPlayerID.value;
}

}  // namespace Kiln
