/*
 * Turns a run of queued messages of one type into a single frame for the peer. SendMessagesBatch
 * picks the run, has SerializeMessage write each message into one shared stream, and only then
 * builds the head, because the count byte and the presence bitmap depend on which messages were
 * written. SendDataInner puts the transfer type in front and chooses between the plain and the
 * compressed body. A positive result counts the queue entries consumed, those left out included.
 */
#include "Kiln/Network/KilnPacketOutgoingMessages.h"

#include "Kiln/KilnLog.h"
#include "Kiln/KilnString.h"
#include "Kiln/KilnUtils.h"
#include "Kiln/Network/KilnNetMessage.h"
#include "Kiln/Serialization/KilnBitStream.h"
#include "Kiln/Serialization/KilnBitStreamFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <cstdlib>
#include <vector>

namespace Kiln {

bool const* PacketOutgoingMessages::verboseSwitch = nullptr;

int32_t PacketOutgoingMessages::MsgTypeToTransferType(int32_t messageType)
{
    if (messageType == MESSAGE_TYPE_GAME_EVENT)
        return NET_TRANSFER_GAME_EVENTS;
    if (messageType == MESSAGE_TYPE_CONFIG)
        return NET_TRANSFER_CONFIG;
    return NET_TRANSFER_OTHER;
}

// The transfer type and the message's own type must agree before the cast: a config message under
// the game event type is refused instead of being treated as the wrong class.
SerializationResult PacketOutgoingMessages::SerializeMessage(NetMessage* message, Serializer& serializer,
                                                             int32_t transferType)
{
    if (!message)
        return SERIALIZATION_OUT_OF_RANGE;
    NetMessageBase* written = nullptr;
    if (transferType == NET_TRANSFER_CONFIG && message->GetMessageType() == MESSAGE_TYPE_CONFIG)
        written = static_cast<NetMessageConfig*>(message);
    else if (transferType == NET_TRANSFER_GAME_EVENTS && message->GetMessageType() == MESSAGE_TYPE_GAME_EVENT)
        written = static_cast<NetMessageGameEvent*>(message);
    if (!written)
        return SERIALIZATION_OUT_OF_RANGE;
    return written->Serialize(serializer) ? SERIALIZATION_OUT_OF_RANGE : SERIALIZATION_OK;
}

int PacketOutgoingMessages::SendMessagesBatch(unsigned short firstId, NetMessages::Queue const& queue, unsigned start,
                                              bool bitmap)
{
    if (start >= queue.size() || !queue[start])
        return 0;
    const int32_t type = queue[start]->GetMessageType();
    unsigned n = 0;
    // One frame has one transfer type, so the run ends at the first message of another type, and
    // also at a null entry. Two game events followed by a config message give n = 2.
    while (n < kMaxBatch && start + n < queue.size() && queue[start + n] && queue[start + n]->GetMessageType() == type)
        ++n;
    const int32_t transferType = MsgTypeToTransferType(type);

    // The messages go into a stream of their own, so that one that fails part-way can be
    // cut off again and the head, whose form depends on what was left out, written after.
    BitStream messages;
    BitStreamFormatter formatter(&messages);
    Serializer s(&formatter);
    s.writing = true;
    s.version = version;
    unsigned char present[16] = {};
    bool anyAbsent = false;
    for (unsigned k = 0; k < n; ++k) {
        NetMessage* message = queue[start + k].Get();
        if (bitmap && !message->IsSendFlagSet()) {
            anyAbsent = true;
            continue;
        }
        const unsigned long before = static_cast<unsigned long>(messages.GetBitsUsed());
        if (SerializeMessage(message, s, transferType) != SERIALIZATION_OK) {
            messages.SetWriteOffset(before);
            anyAbsent = true;
            LogError("Outgoing", String::Format("Dropped a message that cannot be written: %s (number %u)",
                                                message->GetTEVClassName(), start + k));
            continue;
        }
        // Bits run from the lowest up: k = 10 sets bit 2 of byte 1. The 16 bytes hold 128 bits,
        // enough for the 127 messages of a full batch.
        present[k / 8] |= static_cast<unsigned char>(1u << (k % 8));
        if (verboseSwitch && *verboseSwitch && !bitmap)
            LogInfo("Outgoing", String(message->GetTEVClassName()));
    }

    BitStream head;
    BitStreamFormatter headFormatter(&head);
    Serializer h(&headFormatter);
    h.writing = true;
    int32_t writtenVersion = version;
    unsigned short id = firstId;
    const bool withBitmap = bitmap || anyAbsent;
    // The count includes messages left out, so those after a gap keep their place. As n is at most
    // 127 it fits in seven bits, and the top bit announces the bitmap: three messages give 0x03,
    // or 0x83 when one is absent.
    uint8_t countByte = static_cast<uint8_t>(n | (withBitmap ? 0x80u : 0u));
    // From here on n is at least 1, as the entry at start was checked, so 1 - n is never positive:
    // 0 for a batch of one, -2 for three.
    if (h.Transfer(writtenVersion) || h.Transfer(id) || h.Transfer(countByte))
        return 1 - static_cast<int>(n);
    std::vector<unsigned char> packet(head.GetData(), head.GetData() + head.GetNumberOfBytesUsed());
    // One bitmap byte for each eight messages begun: 9 messages take 2 bytes.
    if (withBitmap)
        packet.insert(packet.end(), present, present + (n + 7) / 8);
    packet.insert(packet.end(), messages.GetData(), messages.GetData() + messages.GetNumberOfBytesUsed());
    if (!SendDataInner(packet.data(), static_cast<unsigned>(packet.size()), transferType))
        return 1 - static_cast<int>(n);
    return static_cast<int>(n);
}

int PacketOutgoingMessages::SendDataInner(unsigned char const* data, unsigned int length, int32_t transferType)
{
    if (!peer)
        return 0;
    char* compressed = nullptr;
    unsigned int compressedSize = 0;
    const bool ok = Utils::CompressString(reinterpret_cast<char const*>(data), length, &compressed, &compressedSize);
    std::vector<unsigned char> frame;
    if (ok && compressed && compressedSize > 0 && compressedSize < length) {
        frame.reserve(compressedSize + 1u);
        // The type byte stays outside the compressed data, so 5 or 6 can be told apart before
        // anything is inflated.
        frame.push_back(static_cast<unsigned char>(transferType + 1));
        frame.insert(frame.end(), compressed, compressed + compressedSize);
    } else {
        // A failed compression still sends the packet, as written.
        if (!ok)
            LogError("Outgoing", String("Packet compression failed; sent uncompressed"));
        frame.reserve(length + 1u);
        frame.push_back(static_cast<unsigned char>(transferType));
        frame.insert(frame.end(), data, data + length);
    }
    std::free(compressed);
    peer->Send(frame.data(), static_cast<unsigned>(frame.size()));
    return 1;
}

}  // namespace Kiln
