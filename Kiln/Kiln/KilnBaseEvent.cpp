#include "Kiln/KilnBaseEvent.h"

#include "Kiln/KilnClassName.h"
#include "Kiln/Serialization/KilnSerializer.h"

namespace Kiln {

KILN_DEFINE_CLASS_NAME(BaseEvent, "BaseEvent");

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
    SerializationFormatter& f = *s.formatter;
    if (SerializationResult r = f.OpenSection("type"))
        return r;
    EventType type = eventType;
    if (SerializationResult r = f.Transfer(type, s.writing))
        return r;
    eventType = type;
    if (SerializationResult r = f.CloseSection("type"))
        return r;
    if (SerializationResult r = f.DelimMapping())
        return r;
    if (SerializationResult r = f.OpenSection("isLocallyProcessedImmediately"))
        return r;
    if (SerializationResult r = f.Transfer(isLocallyProcessedImmediately, s.writing))
        return r;
    if (SerializationResult r = f.CloseSection("isLocallyProcessedImmediately"))
        return r;
    if (SerializationResult r = f.DelimMapping())
        return r;
    if (SerializationResult r = f.OpenSection("sendingPlayerID"))
        return r;
    if (SerializationResult r = sendingPlayerID.Serialize(s))
        return r;
    if (SerializationResult r = f.CloseSection("sendingPlayerID"))
        return r;
    if (s.version >= 256) {
        if (SerializationResult r = f.DelimMapping())
            return r;
        if (SerializationResult r = f.OpenSection("userID"))
            return r;
        if (SerializationResult r = f.Transfer(userID, s.writing))
            return r;
        if (SerializationResult r = f.CloseSection("userID"))
            return r;
    }
    return SERIALIZATION_OK;
}

bool BaseEvent::IsEqual(BaseEvent* other)
{
    if (!other)
        return false;
    return other->GetTEVClassName() == GetTEVClassName() && other->eventType == eventType &&
           other->isLocallyProcessedImmediately == isLocallyProcessedImmediately &&
           other->sendingPlayerID.value == sendingPlayerID.value;
}

}  // namespace Kiln
