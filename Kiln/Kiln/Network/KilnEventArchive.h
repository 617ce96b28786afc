// One game event as a record of an event file or an online session's archive: time stamp,
// session id and type, then the event's own body.
#ifndef KILN_EVENT_ARCHIVE_H
#define KILN_EVENT_ARCHIVE_H

#include "Kiln/KilnBaseEvent.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/Network/KilnSessionId.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

namespace Kiln {

class Serializer;

// Stamps an unstamped event with `time` (the current time when 0), then writes the record.
// 0, or 2 when a transfer fails or the event has no type (-1). When reading, sessionId
// receives the value read.
SerializationResult SaveEventToArchive(BaseEvent* event, Serializer& s, long long time, SessionId* sessionId);
// The event of the next record, made by the event factory from the serializer's
// application id; null when a transfer or the body fails or the type is unknown. The time
// and the session id read go to the non-null out parameters.
Ptr<BaseEvent> LoadEventFromArchive(Serializer& s, long long* time, SessionId* sessionId);
// A new event of the type, made by the event factory for the serializer's application, with
// its body read; null (and a trace line) for an unknown type or a body that fails or claims
// another type.
Ptr<BaseEvent> ReadEventBody(Serializer& s, EventType type);

}  // namespace Kiln

#endif
