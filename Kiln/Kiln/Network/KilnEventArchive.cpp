#include "Kiln/Network/KilnEventArchive.h"

#include "Kiln/KilnBaseEventFactory.h"
#include "Kiln/Serialization/KilnSerializeField.h"

#include "IwDebug.h"
#include "s3eTimer.h"

namespace Kiln {

namespace {

// One field of the record and the delimiter after it; false on any failure.
template <class T>
KILN_INLINE bool archiveField(Serializer& s, const char* key, T& value)
{
    return !SerializeField(s, key, value) && !s.DelimMapping();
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
    if (!archiveField(s, "timestamp", stamp) || !archiveField(s, "gameSessionId", session)) {
        S3E_TRACE("EVENTS", "Event record cut short before its type");
        return nullptr;
    }
    if (time)
        *time = stamp;
    if (sessionId)
        *sessionId = (SessionId)session;
    EventType type = -1;
    if (!archiveField(s, "type", type)) {
        S3E_TRACE("EVENTS", "Event record cut short before its type");
        return nullptr;
    }
    Ptr<BaseEvent> event = ReadEventBody(s, type);
    if (!event)
        return nullptr;
    if (!event->HasTimeStamp())
        event->SetTimeStamp(stamp);
    return event;
}

Ptr<BaseEvent> ReadEventBody(Serializer& s, EventType type)
{
    // The factory lives as long as the process: one counted handle for all records, not one
    // per record.
    static BaseEventFactory const* const factory = BaseEventFactory::GetInstance().Get();
    Ptr<BaseEvent> event = factory->CreateEvent(TEVApp(s.appId), type);
    if (!event) {
        S3E_TRACE("EVENTS", "Unknown event type %d for application %d", (int)type, (int)s.appId);
        return nullptr;
    }
    if (event->Serialize(s)) {
        S3E_TRACE("EVENTS", "Unreadable body of event type %d", (int)type);
        return nullptr;
    }
    // The class was chosen by the record's type: a body naming another would make an event
    // that claims a type it is not.
    if (event->GetEventType() != type) {
        S3E_TRACE("EVENTS", "Event body of type %d in a record of type %d", (int)event->GetEventType(), (int)type);
        return nullptr;
    }
    return event;
}

}  // namespace Kiln
