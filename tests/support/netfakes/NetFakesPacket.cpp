/*
 * Turns frames into packets and back: a type byte, a seven byte head, an optional presence bitmap
 * and the message bytes, where all that follows the type byte may be one zlib stream. A compressed
 * frame carries its type plus one, which tells ReadPacket to run Inflate first. WritePacket tries
 * Deflate and falls back to the plain body when that fails or saves nothing.
 */
#include "NetFakesPacket.h"

#include <zlib.h>

namespace netfakes {

bool Inflate(uint8_t const* data, size_t size, Bytes& out, size_t limit)
{
    z_stream zs{};
    if (size == 0 || inflateInit(&zs) != Z_OK)
        return false;
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(size);
    uint8_t chunk[4096];
    int result = Z_OK;
    // The limit is tested between chunks, so out can overshoot it by less than 4096 bytes; the
    // final comparison rejects that. A stream cut short ends the loop with a result other than
    // Z_STREAM_END.
    while (result == Z_OK && out.size() < limit) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        result = inflate(&zs, Z_NO_FLUSH);
        out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
    }
    inflateEnd(&zs);
    return result == Z_STREAM_END && out.size() <= limit;
}

bool Deflate(Bytes const& plain, Bytes& packed)
{
    // compressBound gives the worst case, so the output has room; compress2 then sets size to the
    // real length.
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    packed.assign(size, 0);
    if (compress2(packed.data(), &size, plain.data(), static_cast<uLong>(plain.size()), 9) != Z_OK)
        return false;
    packed.resize(size);
    return true;
}

bool ReadPacket(Bytes const& frame, Packet& out)
{
    out = Packet();
    if (frame.empty())
        return false;
    out.type = frame[0];
    Bytes body(frame.begin() + 1, frame.end());
    if (out.type == 6 || out.type == 8 || out.type == 10) {
        Bytes inflated;
        if (!Inflate(body.data(), body.size(), inflated))
            return false;
        body.swap(inflated);
        out.type -= 1;
        out.compressed = true;
    }
    if (body.size() < 7)
        return false;
    // Little endian: the bytes 01 02 00 00 give 513.
    out.version = static_cast<int32_t>(uint32_t(body[0]) | uint32_t(body[1]) << 8 | uint32_t(body[2]) << 16 |
                                       uint32_t(body[3]) << 24);
    out.id = static_cast<uint16_t>(body[4] | body[5] << 8);
    out.count = body[6] & 0x7Fu;
    out.hasBitmap = (body[6] & 0x80u) != 0;
    size_t at = 7;
    // Without a bitmap all count messages are present. The mask above keeps count at 127 or less,
    // inside the 128 flags.
    for (unsigned k = 0; k < out.count; ++k)
        out.present[k] = true;
    if (out.hasBitmap) {
        // Rounded up to whole bytes, lowest bit first: 10 entries take 2 bytes, and entry 9 is bit
        // 1 of the second.
        const size_t bytes = (out.count + 7) / 8;
        if (body.size() < at + bytes)
            return false;
        for (unsigned k = 0; k < out.count; ++k)
            out.present[k] = (body[at + k / 8] >> (k % 8) & 1) != 0;
        at += bytes;
    }
    out.messages.assign(body.begin() + static_cast<long>(at), body.end());
    return true;
}

Bytes WritePacket(int type, int32_t version, uint16_t id, unsigned count, Bytes const& messages, bool const* present,
                  bool compress)
{
    const uint32_t v = static_cast<uint32_t>(version);
    Bytes body = {uint8_t(v),
                  uint8_t(v >> 8),
                  uint8_t(v >> 16),
                  uint8_t(v >> 24),
                  uint8_t(id),
                  uint8_t(id >> 8),
                  uint8_t((count & 0x7Fu) | (present ? 0x80u : 0u))};
    if (present) {
        Bytes bitmap((count + 7) / 8, 0);
        for (unsigned k = 0; k < count; ++k)
            if (present[k])
                bitmap[k / 8] |= uint8_t(1u << (k % 8));
        body.insert(body.end(), bitmap.begin(), bitmap.end());
    }
    body.insert(body.end(), messages.begin(), messages.end());
    Bytes packed;
    // The type byte is left out of the comparison because both forms add it afterwards.
    if (compress && Deflate(body, packed) && packed.size() < body.size()) {
        packed.insert(packed.begin(), uint8_t(type + 1));
        return packed;
    }
    body.insert(body.begin(), uint8_t(type));
    return body;
}

}  // namespace netfakes
