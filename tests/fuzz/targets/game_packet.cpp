// One frame from a game server: the transfer type, a zlib body (inflated up to a small cap
// here), the head with its count and presence bitmap, then the present messages in order
// until one fails. Nothing may read outside the frame or the inflated body, and a frame the
// reader takes must read the same again.
#include "FuzzTarget.h"

#include "KQGameEvents.h"

#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Network/KilnPacketIncommingMessages.h"

#include <cstdlib>

namespace {

constexpr unsigned int kFuzzInflateCap = 1u << 20;

// The number of messages read whole.
int ReadAll(Kiln::PacketIncommingMessages& reader, unsigned short& id)
{
    const int type = reader.GetTransferType();
    const int count = reader.ReadHead(&id);
    if (count < 0 || count > 127)
        std::abort();
    Kiln::Serializer* archive = reader.GetArchive();
    if (!archive)
        std::abort();
    archive->appId = Kiln::TEVApp_1;
    int read = 0;
    for (int k = 0; k < count; ++k) {
        if (!reader.IsMsgContained(static_cast<unsigned>(k)))
            continue;
        Kiln::SerializationResult result;
        if (type == 7) {
            Kiln::NetMessageConfig message;
            result = message.Serialize(*archive);
            message.GetMessageID();
        } else {
            Kiln::NetMessageGameEvent message;
            result = message.Serialize(*archive);
        }
        unsigned char const* at = reader.GetCurrentReadData();
        if (at < reader.GetBody() || at > reader.GetBody() + reader.GetBodyLength())
            std::abort();
        if (result != Kiln::SERIALIZATION_OK)
            break;
        ++read;
    }
    return read;
}

}  // namespace

SKELDON_FUZZ_TARGET(game_packet)
{
    KQ::KQGEvent::RegisterAllEvents();
    Kiln::PacketIncommingMessages reader(data, static_cast<unsigned>(size), kFuzzInflateCap);
    const int type = reader.GetTransferType();
    if (reader.GetBodyLength() > kFuzzInflateCap + size)
        std::abort();
    if (type != 5 && type != 7)
        return 0;
    unsigned short id = 0;
    const int read = ReadAll(reader, id);
    reader.AfterConstr();
    unsigned short again = 0;
    if (reader.GetTransferType() != type || ReadAll(reader, again) != read || again != id)
        std::abort();
    return 0;
}
