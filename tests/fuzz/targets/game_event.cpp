// One record of the game's own events as an event log holds it, read through the event
// factory for the game's application. Byte 0 picks the data version; the rest is the record.
// A record that reads must write back at that version, and what it writes must read again
// and write the same bytes. The event log's own path (a serializer over memory) must read
// exactly the records the stream reads, and write the same bytes.
#include "FuzzTarget.h"

#include "KQGameEvents.h"

#include "Kiln/KilnBaseEvent.h"
#include "Kiln/Network/KilnEventArchive.h"
#include "Kiln/Serialization/KilnBinaryBufferFormatter.h"
#include "Kiln/Serialization/KilnBinaryStringFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// The gates of the game's bodies and of the head, and the versions either side of them.
const int kGameEventFuzzVersions[] = {350, 349, 256, 255, 200, 199};

Ptr<Kiln::BaseEvent> readGameEventRecord(const std::string& bytes, int version)
{
    std::stringstream input(bytes, std::ios_base::in | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> formatter(&input);
    Kiln::Serializer s(&formatter);
    s.version = version;
    s.appId = Kiln::TEVApp_1;
    return Kiln::LoadEventFromArchive(s, nullptr, nullptr);
}

std::string writeGameEventRecord(Kiln::BaseEvent* event, int version)
{
    std::stringstream output(std::ios_base::in | std::ios_base::out | std::ios_base::binary);
    Kiln::BinFormatter<std::stringstream> formatter(&output);
    Kiln::Serializer s(&formatter);
    s.writing = true;
    s.version = version;
    Kiln::SessionId session = 0;
    if (Kiln::SaveEventToArchive(event, s, 0, &session) != Kiln::SERIALIZATION_OK)
        std::abort();
    return output.str();
}

Ptr<Kiln::BaseEvent> readGameEventRecordFromMemory(const std::string& bytes, int version)
{
    Kiln::BinaryBufferFormatter formatter(bytes.data(), bytes.size());
    Kiln::Serializer s(&formatter);
    s.version = version;
    s.appId = Kiln::TEVApp_1;
    return Kiln::LoadEventFromArchive(s, nullptr, nullptr);
}

std::string writeGameEventRecordToMemory(Kiln::BaseEvent* event, int version)
{
    std::string bytes;
    {
        Kiln::BinaryBufferFormatter formatter(&bytes);
        Kiln::Serializer s(&formatter);
        s.writing = true;
        s.version = version;
        Kiln::SessionId session = 0;
        if (Kiln::SaveEventToArchive(event, s, 0, &session) != Kiln::SERIALIZATION_OK)
            std::abort();
    }
    return bytes;
}

}  // namespace

SKELDON_FUZZ_TARGET(game_event)
{
    if (size < 1)
        return 0;
    KQ::KQGEvent::RegisterAllEvents();
    const int version = kGameEventFuzzVersions[data[0] % (sizeof kGameEventFuzzVersions / sizeof(int))];
    const std::string record(reinterpret_cast<const char*>(data) + 1, size - 1);
    Ptr<Kiln::BaseEvent> event = readGameEventRecord(record, version);
    Ptr<Kiln::BaseEvent> fromMemory = readGameEventRecordFromMemory(record, version);
    if (!event != !fromMemory)
        std::abort();
    if (!event)
        return 0;
    const std::string written = writeGameEventRecord(event.Get(), version);
    Ptr<Kiln::BaseEvent> reread = readGameEventRecord(written, version);
    if (!reread || writeGameEventRecord(reread.Get(), version) != written)
        std::abort();
    if (writeGameEventRecord(fromMemory.Get(), version) != written ||
        writeGameEventRecordToMemory(event.Get(), version) != written)
        std::abort();
    return 0;
}
