// The wire messages a game server sends: configuration message bodies and game-event messages,
// at the protocol versions either side of the body form (219) and the event id (350). Byte 0
// picks the version (bits 0-1) and the kind (bit 2); the rest is the message. A message that
// reads must write back at that version, and what it writes must read again and write the
// same bytes. A message that fails keeps what it held.
#include "FuzzTarget.h"

#include "KQGameEvents.h"

#include "Kiln/KilnBaseEvent.h"
#include "Kiln/KilnConfig.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Serialization/KilnBitStream.h"
#include "Kiln/Serialization/KilnBitStreamFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

const int kNetMessageFuzzVersions[] = {218, 219, 349, 350};

using Bytes = std::vector<unsigned char>;

Kiln::SerializationResult readMessage(Kiln::NetMessageBase& message, const Bytes& bytes, int version)
{
    Bytes copy(bytes);
    Kiln::BitStream stream(copy.data(), static_cast<unsigned>(copy.size()), false);
    Kiln::BitStreamFormatter formatter(&stream);
    Kiln::Serializer s(&formatter);
    s.version = version;
    s.appId = Kiln::TEVApp_1;
    return message.Serialize(s);
}

Bytes writeMessage(Kiln::NetMessageBase& message, int version)
{
    Kiln::BitStream stream;
    Kiln::BitStreamFormatter formatter(&stream);
    Kiln::Serializer s(&formatter);
    s.writing = true;
    s.version = version;
    if (message.Serialize(s) != Kiln::SERIALIZATION_OK)
        std::abort();
    return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

void fuzzConfig(const Bytes& bytes, int version)
{
    Kiln::NetMessageConfig message(Kiln::NetMessage::NO_SESSION_ID, true);
    Kiln::ConfigMapping* before = message.GetAttachedNetMessageObjects();
    if (readMessage(message, bytes, version) != Kiln::SERIALIZATION_OK)
        std::abort();  // a body that does not decode is ignored, never a failure
    if (message.GetAttachedNetMessageObjects() == before)
        return;
    message.GetMessageID();
    const Bytes written = writeMessage(message, version);
    Kiln::NetMessageConfig reread(Kiln::NetMessage::NO_SESSION_ID, true);
    readMessage(reread, written, version);
    if (reread.GetAttachedNetMessageObjects() == nullptr || writeMessage(reread, version) != written)
        std::abort();
}

void fuzzGameEvent(const Bytes& bytes, int version)
{
    Kiln::NetMessageGameEvent message;
    if (readMessage(message, bytes, version) != Kiln::SERIALIZATION_OK) {
        if (message.GetEvent())
            std::abort();  // never a partial event
        return;
    }
    if (!message.IsEventOk())
        std::abort();
    const Bytes written = writeMessage(message, version);
    Kiln::NetMessageGameEvent reread;
    if (readMessage(reread, written, version) != Kiln::SERIALIZATION_OK || writeMessage(reread, version) != written)
        std::abort();
}

}  // namespace

SKELDON_FUZZ_TARGET(net_message)
{
    if (size < 1)
        return 0;
    KQ::KQGEvent::RegisterAllEvents();
    const int version = kNetMessageFuzzVersions[data[0] & 3];
    const Bytes message(data + 1, data + size);
    if (data[0] & 4)
        fuzzGameEvent(message, version);
    else
        fuzzConfig(message, version);
    return 0;
}
