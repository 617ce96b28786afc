/*
 * Turns a received frame into a readable body and its message head. The first byte is the transfer
 * type; even types from 6 up carry a zlib body, which is inflated within a limit and renumbered to
 * the odd type below. ReadHead must run before the message data is read, as it creates the reader
 * and places it after the head. The body is either borrowed from the frame, which must then
 * outlive the packet, or owned.
 */
#include "Kiln/Network/KilnPacketIncommingMessages.h"

#include "Kiln/KilnLog.h"
#include "Kiln/KilnString.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>

namespace Kiln {

namespace {

// A whole zlib stream of at most cap bytes, into a malloc'd block; false for a damaged,
// truncated or oversized stream.
bool InflateBounded(unsigned char const* data, unsigned int length, unsigned int cap, unsigned char** out,
                    unsigned int* outLength)
{
    *out = nullptr;
    *outLength = 0;
    if (length == 0)
        return false;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        return false;
    unsigned int capacity = length * 4u < 1024u ? 1024u : length * 4u;
    if (capacity > cap)
        capacity = cap;
    unsigned char* block = static_cast<unsigned char*>(std::malloc(capacity ? capacity : 1u));
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = length;
    int result = Z_OK;
    while (block) {
        if (zs.total_out == capacity) {
            if (capacity >= cap)
                break;
            // Comparing with half the cap avoids overflow in the doubling. With a cap of 3000, a
            // 100-byte stream gets 1024, then 2048, then 3000 bytes.
            const unsigned int grown = capacity > cap / 2 ? cap : capacity * 2;
            unsigned char* bigger = static_cast<unsigned char*>(std::realloc(block, grown));
            if (!bigger)
                break;
            block = bigger;
            capacity = grown;
        }
        // Set anew each round because realloc may have moved the block.
        zs.next_out = block + zs.total_out;
        zs.avail_out = capacity - static_cast<unsigned int>(zs.total_out);
        result = inflate(&zs, Z_NO_FLUSH);
        if (result != Z_OK)
            break;
    }
    const unsigned int produced = static_cast<unsigned int>(zs.total_out);
    inflateEnd(&zs);
    // Only a finished stream counts. Reaching the cap or failing to grow leaves Z_OK, and
    // truncated input ends in an error, so partial output is freed.
    if (!block || result != Z_STREAM_END) {
        std::free(block);
        return false;
    }
    *out = block;
    *outLength = produced;
    return true;
}

}  // namespace

PacketIncommingMessages::ReadingStream::ReadingStream(unsigned char const* body, unsigned int length)
    // Read in place: the stream never writes a block it was given without a copy.
    : stream(const_cast<unsigned char*>(body), length, false), formatter(&stream), serializer(&formatter)
{
}

PacketIncommingMessages::PacketIncommingMessages(unsigned char const* frame, unsigned int length,
                                                 unsigned int maxInflatedBody)
    : frame(frame), frameLength(frame ? length : 0), maxInflated(maxInflatedBody)
{
    std::memset(bitmap, 0xFF, sizeof bitmap);
    AfterConstr();
}

PacketIncommingMessages::~PacketIncommingMessages()
{
    // The reader works directly on the body, so it goes before the body is freed.
    reading.reset();
    ReleaseBody();
}

void PacketIncommingMessages::ReleaseBody()
{
    if (ownsBody)
        std::free(const_cast<unsigned char*>(body));
    body = nullptr;
    bodyLength = 0;
    ownsBody = false;
}

void PacketIncommingMessages::AfterConstr()
{
    reading.reset();
    ReleaseBody();
    transferType = 9;
    if (frameLength == 0) {
        LogError("Packet", String("Received an empty packet; ignored"));
        return;
    }
    transferType = frame[0];
    body = frame + 1;
    bodyLength = frameLength - 1;
    // Odd types and those below 6 are used as they came, in place.
    if (transferType % 2 != 0 || transferType < 6)
        return;
    unsigned char* inflated = nullptr;
    unsigned int inflatedLength = 0;
    if (!InflateBounded(body, bodyLength, maxInflated, &inflated, &inflatedLength)) {
        // The type stays even, which no reader handles: the packet is ignored.
        LogError("Packet", String::Format("Received a packet of type %d whose body does not inflate (or "
                                          "inflates past %u bytes); ignored",
                                          transferType, maxInflated));
        return;
    }
    body = inflated;
    bodyLength = inflatedLength;
    ownsBody = true;
    // An inflated packet looks like its plain counterpart: type 8 becomes 7.
    transferType -= 1;
}

int PacketIncommingMessages::ReadHead(unsigned short* messageId)
{
    reading.reset(new ReadingStream(body, bodyLength));
    Serializer& s = reading->serializer;
    reading->stream.SetReadOffset(0);
    // The fields are read in order; the first that the body cannot hold ends the head, so
    // that no later field is taken from the bytes of an earlier one.
    int32_t version = s.version;
    // The id is read even when the caller passes null, since the count follows it.
    unsigned short id = messageId ? *messageId : 0;
    uint8_t countByte = 0;
    std::memset(bitmap, 0xFF, sizeof bitmap);
    bool whole = s.Transfer(version) == SERIALIZATION_OK;
    if (whole)
        s.version = version;
    whole = whole && s.Transfer(id) == SERIALIZATION_OK;
    if (whole && messageId)
        *messageId = id;
    whole = whole && s.Transfer(countByte) == SERIALIZATION_OK;
    // The high bit announces a bitmap and the low seven bits are the count. 0x8A means 10 messages
    // and two bitmap bytes; the largest count, 127, needs 16. Without the bit the bitmap stays all
    // ones.
    if (whole && (countByte & 0x80u)) {
        countByte &= 0x7Fu;
        for (unsigned i = 0; whole && i < (countByte + 7u) / 8u; ++i)
            whole = s.Transfer(bitmap[i]) == SERIALIZATION_OK;
    }
    count = countByte;
    if (!whole) {
        // Nothing of a cut head is taken for messages.
        LogError("Packet", String::Format("Received a packet of %u bytes, too short for its head", bodyLength));
        count = 0;
        std::memset(bitmap, 0xFF, sizeof bitmap);
        // Moves to the end, so later reads find no data.
        reading->stream.SetReadOffset(static_cast<unsigned long>(reading->stream.GetBitsUsed()));
    }
    return count;
}

// Index 10 is bit 2 of byte 1. The message count is not consulted, so callers must stay below it
// themselves.
bool PacketIncommingMessages::IsMsgContained(unsigned index) const
{
    return index < 128 && (bitmap[index / 8] >> (index % 8) & 1u) != 0;
}

unsigned char const* PacketIncommingMessages::GetCurrentReadData() const
{
    if (!reading)
        return body;
    // The offset is in bits; a partly read byte is still included.
    return body + reading->stream.GetReadOffset() / 8;
}

}  // namespace Kiln
