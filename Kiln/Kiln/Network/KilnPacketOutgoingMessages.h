// Writes game-server packets: one binary frame per batch of messages of one kind. The head
// carries the protocol version, the id of the batch's first message and the count; the body
// travels zlib-compressed when that makes the frame strictly smaller.
#ifndef KILN_PACKET_OUTGOING_MESSAGES_H
#define KILN_PACKET_OUTGOING_MESSAGES_H

#include "Kiln/Network/KilnNetMessages.h"
#include "Kiln/Serialization/KilnSerializationResult.h"

#include <cstdint>

namespace Kiln {

class NetMessage;
class Serializer;

// The first byte of every frame; one more marks a zlib-compressed body.
enum YNetTransferType : int32_t {
    NET_TRANSFER_GAME_EVENTS = 5,
    NET_TRANSFER_GAME_EVENTS_ZLIB = 6,
    NET_TRANSFER_CONFIG = 7,
    NET_TRANSFER_CONFIG_ZLIB = 8,
    NET_TRANSFER_OTHER = 9,
    NET_TRANSFER_OTHER_ZLIB = 10,
};

class PacketOutgoingMessagesPeer {
public:
    virtual ~PacketOutgoingMessagesPeer() = default;
    // Delivers one whole frame.
    virtual void Send(unsigned char const* data, unsigned int length) = 0;
};

class PacketOutgoingMessages {
public:
    static constexpr unsigned kMaxBatch = 127;

    PacketOutgoingMessages(PacketOutgoingMessagesPeer* peer, int32_t protocolVersion)
        : peer(peer), version(protocolVersion)
    {
    }

    // Writes and sends one packet of the run of same-type messages from start (at most 127)
    // and returns how many it consumed; 0 or less when nothing went out. A message that
    // cannot be written is left out alone, with a trace line: it keeps its id, marked absent
    // in the presence bitmap. With bitmap set only the messages whose send flag is set go.
    int SendMessagesBatch(unsigned short firstId, NetMessages::Queue const& queue, unsigned start, bool bitmap);

    static int32_t MsgTypeToTransferType(int32_t messageType);
    // 0 success, 2 for a transfer type that carries no messages or a message that fails.
    static SerializationResult SerializeMessage(NetMessage* message, Serializer& serializer, int32_t transferType);
    // Sends the frame, compressed when strictly smaller (uncompressed when compression
    // fails); 1 when handed to the peer.
    int SendDataInner(unsigned char const* data, unsigned int length, int32_t transferType);

    // The console's verbose switch, filled in by the layer that owns the console; each
    // message written is logged while it is set.
    static bool const* verboseSwitch;

private:
    PacketOutgoingMessagesPeer* peer;
    int32_t version;
};

}  // namespace Kiln

#endif
