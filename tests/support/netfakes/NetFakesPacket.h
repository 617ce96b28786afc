// The fake game server's side of the packet framing, written from the byte layout alone and
// sharing no code with the client, so that tests do not check the client against itself.
#ifndef NETFAKES_PACKET_H
#define NETFAKES_PACKET_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace netfakes {

using Bytes = std::vector<uint8_t>;

struct Packet {
    int type = 0;  // 5 or 7 once decoded; the raw even type when the body did not inflate
    bool compressed = false;
    int32_t version = 0;
    uint16_t id = 0;
    unsigned count = 0;
    bool hasBitmap = false;
    bool present[128] = {};
    Bytes messages;  // everything after the head
};

// One zlib stream (level 9); false when the library fails.
bool Deflate(Bytes const& plain, Bytes& packed);
// False for an empty or damaged stream, or one that would inflate past limit bytes.
bool Inflate(uint8_t const* data, size_t size, Bytes& out, size_t limit = 64u << 20);

// False for an empty frame, a compressed body that does not inflate or a head cut short.
bool ReadPacket(Bytes const& frame, Packet& out);
// A frame of the given type (5 or 7) over already written messages; bitmap when present is
// not null (count entries). Compressed only when that is strictly shorter and compress is set.
Bytes WritePacket(int type, int32_t version, uint16_t id, unsigned count, Bytes const& messages,
                  bool const* present = nullptr, bool compress = true);

}  // namespace netfakes

#endif
