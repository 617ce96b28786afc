// One game-event record as it arrives from a packet or an event file, read
// through the event factory. Byte 0 picks the format version, byte 1 the application; the
// rest is the record. A record that reads must write back and read again to an equal event.
#include "FuzzTarget.h"

#include "KQGameEvents.h"

#include "Kiln/KilnBaseEvent.h"
#include "Kiln/KilnEngineEvents.h"
#include "Kiln/Network/KilnEventArchive.h"
#include "Kiln/Serialization/KilnBitStream.h"
#include "Kiln/Serialization/KilnBitStreamFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The gates the event bodies test, and the versions either side of them.
const int kEventFuzzVersions[] = {350, 349, 300, 256, 255, 233, 232};

Ptr<Kiln::BaseEvent> readEventRecordBytes(std::vector<unsigned char>& bytes, int version, int app)
{
    Kiln::BitStream stream(bytes.data(), (unsigned)bytes.size(), false);
    Kiln::BitStreamFormatter formatter(&stream);
    Kiln::Serializer s(&formatter);
    s.version = version;
    s.appId = app;
    return Kiln::LoadEventFromArchive(s, nullptr, nullptr);
}

std::vector<unsigned char> writeEventRecordBytes(Kiln::BaseEvent* event, int version)
{
    Kiln::BitStream out;
    Kiln::BitStreamFormatter formatter(&out);
    Kiln::Serializer writer(&formatter);
    writer.writing = true;
    writer.version = version;
    Kiln::SessionId session = 0;
    if (Kiln::SaveEventToArchive(event, writer, 0, &session) != 0)
        std::abort();
    return std::vector<unsigned char>(out.GetData(), out.GetData() + out.GetNumberOfBytesUsed());
}

}  // namespace

SKELDON_FUZZ_TARGET(event)
{
    if (size < 2)
        return 0;
    Kiln::KilnBaseEvent::RegisterAllEvents();
    KQ::KQGEvent::RegisterAllEvents();
    const int version = kEventFuzzVersions[data[0] % (sizeof kEventFuzzVersions / sizeof kEventFuzzVersions[0])];
    const int app = data[1] % 5;  // 0 and 4 find nothing
    std::vector<unsigned char> record(data + 2, data + size);
    Ptr<Kiln::BaseEvent> event = readEventRecordBytes(record, version, app);
    if (!event)
        return 0;

    std::vector<unsigned char> again = writeEventRecordBytes(event.Get(), version);
    Ptr<Kiln::BaseEvent> reread = readEventRecordBytes(again, version, app);
    if (!reread || reread->userID != event->userID)
        std::abort();
    // A position read as NaN equals nothing, itself included: such an event must still
    // write the same bytes again.
    if (!reread->IsEqual(event) && writeEventRecordBytes(reread.Get(), version) != again)
        std::abort();
    return 0;
}
