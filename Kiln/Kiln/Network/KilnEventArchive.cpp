#include "Kiln/Network/KilnEventArchive.h"

#include "Kiln/KilnBaseEventFactory.h"
#include "Kiln/Serialization/KilnSerializeField.h"

#include "s3eTimer.h"

namespace Kiln {

namespace {

// One field of the record and the delimiter after it; false on any failure.
template <class T>
bool archiveField(Serializer& s, const char* key, T& value)
{
    return !SerializeField(s, key, value) && !s.formatter->DelimMapping();
}

}  // namespace

SerializationResult SaveEventToArchive(BaseEvent* event, Serializer& s, long long time, SessionId* sessionId)
{
    if (!event)
        return SERIALIZATION_OUT_OF_RANGE;
    if (!event->HasTimeStamp())
        event->SetTimeStamp(time != 0 ? time : (long long)s3eTimerGetUTC());
    long long stamp = event->GetTimeStamp();
    unsigned int session = sessionId ? (unsigned int)*sessionId : 0u;
    if (!archiveField(s, "timestamp", stamp) || !archiveField(s, "gameSessionId", session))
        return SERIALIZATION_OUT_OF_RANGE;
    if (sessionId && !s.writing)
        *sessionId = (SessionId)session;
    EventType type = event->GetEventType();
    if (type == -1 || !archiveField(s, "type", type))
        return SERIALIZATION_OUT_OF_RANGE;
    return event->Serialize(s) ? SERIALIZATION_OUT_OF_RANGE : SERIALIZATION_OK;
}

Ptr<BaseEvent> LoadEventFromArchive(Serializer& s, long long* time, SessionId* sessionId)
{
    long long stamp = 0;
    unsigned int session = 0;
    if (!archiveField(s, "timestamp", stamp) || !archiveField(s, "gameSessionId", session))
        return nullptr;
    if (time)
        *time = stamp;
    if (sessionId)
        *sessionId = (SessionId)session;
    EventType type = -1;
    if (!archiveField(s, "type", type))
        return nullptr;
    Ptr<BaseEvent> event = BaseEventFactory::GetInstance()->CreateEvent(TEVApp(s.appId), type);
    if (!event || event->Serialize(s))
        return nullptr;
    if (!event->HasTimeStamp())
        event->SetTimeStamp(stamp);
    return event;
}

}  // namespace Kiln
