/*
 * Builds masked client frames and checks what a server sends, keeping no connection state outside
 * MessageAssembler. An incoming frame goes through ReadFrameHeader first, which yields the
 * header's size and the payload's length; once the payload is there, MessageAssembler::Take joins
 * fragments, and CheckClosePayload judges the body of a close frame. Outgoing frames are appended
 * to a caller's buffer, so several can be batched in one. Random bytes for keys and masks come
 * from one source, and masks are served from a block per thread, so encoding on several threads
 * needs no lock.
 */
#include "frame_codec.h"

#include "utf8.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace wiresocket {

namespace {

constexpr std::string_view kGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

std::string base64(const unsigned char* bytes, size_t size)
{
    // Four characters for each three bytes begun: 16 bytes give 24 characters, 20 give 28.
    // EVP_EncodeBlock also writes a closing NUL, which falls on the string's own terminator.
    std::string out(4 * ((size + 2) / 3), '\0');
    int const written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, int(size));
    out.resize(size_t(written > 0 ? written : 0));
    return out;
}

void secureRandom(unsigned char* out, size_t size)
{
    // Keys and masks come from the secure source only; without it there is no safe way on.
    if (RAND_bytes(out, int(size)) != 1)
        std::abort();
}

// Masks are drawn from the same secure source, a block at a time: one call to it costs more
// than masking a small frame, and every frame needs a fresh mask.
std::array<uint8_t, 4> nextMask()
{
    thread_local std::array<unsigned char, 1024> block;
    // Starting at the end makes a thread's first call fill the block. One fill serves 1024 / 4 =
    // 256 masks, and as 4 divides 1024 a mask never straddles the end.
    thread_local size_t used = block.size();
    if (used == block.size()) {
        secureRandom(block.data(), block.size());
        used = 0;
    }
    std::array<uint8_t, 4> mask;
    std::memcpy(mask.data(), block.data() + used, mask.size());
    // A mask once handed out is not kept where it could be read again.
    std::memset(block.data() + used, 0, mask.size());
    used += mask.size();
    return mask;
}

}  // namespace

std::string NewHandshakeKey()
{
    unsigned char bytes[16];
    secureRandom(bytes, sizeof bytes);
    return base64(bytes, sizeof bytes);
}

std::string AcceptForKey(std::string_view key)
{
    std::string joined(key);
    joined += kGuid;
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(joined.data()), joined.size(), digest);
    return base64(digest, sizeof digest);
}

// The payload must not lie inside the output buffer, since growing that may move its bytes before
// they are read. A size of zero is fine and gives a header alone.
template <class Buffer>
void EncodeFrame(Buffer& out, Opcode opcode, const uint8_t* payload, size_t size, const std::array<uint8_t, 4>& mask)
{
    // The longest header: 2 fixed bytes, 8 of extended length and 4 of mask.
    uint8_t head[14];
    size_t headSize = 0;
    head[headSize++] = uint8_t(0x80 | uint8_t(opcode));
    // The length takes the shortest of three forms, big-endian: 125 fits the second byte, 200
    // becomes 126 then 00 C8, and 70000 becomes 127 then 00 00 00 00 00 01 11 70. The 0x80 beside
    // it marks the frame as masked.
    if (size <= 125) {
        head[headSize++] = uint8_t(0x80 | size);
    } else if (size <= 0xFFFF) {
        head[headSize++] = 0x80 | 126;
        head[headSize++] = uint8_t(size >> 8);
        head[headSize++] = uint8_t(size);
    } else {
        head[headSize++] = 0x80 | 127;
        for (int shift = 56; shift >= 0; shift -= 8)
            head[headSize++] = uint8_t(uint64_t(size) >> shift);
    }
    for (uint8_t const byte : mask)
        head[headSize++] = byte;
    size_t const at = out.size();
    // Grown once to the frame's end (geometrically, for a batch of small frames).
    if (out.capacity() - at < headSize + size)
        out.reserve(std::max(at + headSize + size, 2 * out.capacity()));
    out.resize(at + headSize + size);
    std::memcpy(out.data() + at, head, headSize);
    uint8_t* to = out.data() + at + headSize;
    // Eight bytes at a time with the key repeated, then the tail: the key's phase is the
    // payload offset modulo 4, and 8 is a multiple of it.
    uint8_t wide[8];
    for (size_t i = 0; i < 8; ++i)
        wide[i] = mask[i % 4];
    uint64_t key;
    // Copied in memory order, as the payload words are, so the XOR gives the same bytes on either
    // endianness; memcpy also allows unaligned payloads.
    std::memcpy(&key, wide, sizeof key);
    size_t i = 0;
    // Four words a step, which the compiler makes two or one vector operations of.
    for (; i + 32 <= size; i += 32) {
        uint64_t a, b, c, d;
        std::memcpy(&a, payload + i, 8);
        std::memcpy(&b, payload + i + 8, 8);
        std::memcpy(&c, payload + i + 16, 8);
        std::memcpy(&d, payload + i + 24, 8);
        a ^= key;
        b ^= key;
        c ^= key;
        d ^= key;
        std::memcpy(to + i, &a, 8);
        std::memcpy(to + i + 8, &b, 8);
        std::memcpy(to + i + 16, &c, 8);
        std::memcpy(to + i + 24, &d, 8);
    }
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, payload + i, sizeof word);
        word ^= key;
        std::memcpy(to + i, &word, sizeof word);
    }
    // The index is a multiple of 8 here, so the mask starts again at its first byte. A payload of
    // 45 bytes takes one step of 32, one of 8 and five single bytes.
    for (; i < size; ++i)
        to[i] = uint8_t(payload[i] ^ mask[i % 4]);
}

template <class Buffer>
void EncodeClientFrame(Buffer& out, Opcode opcode, const uint8_t* payload, size_t size)
{
    EncodeFrame(out, opcode, payload, size, nextMask());
}

// The template bodies are in this source file, so other sources link to these instantiations; a
// further buffer type needs its own lines here.
template void EncodeFrame(Bytes&, Opcode, const uint8_t*, size_t, const std::array<uint8_t, 4>&);
template void EncodeFrame(std::vector<uint8_t>&, Opcode, const uint8_t*, size_t, const std::array<uint8_t, 4>&);
template void EncodeClientFrame(Bytes&, Opcode, const uint8_t*, size_t);
template void EncodeClientFrame(std::vector<uint8_t>&, Opcode, const uint8_t*, size_t);

// Length and header size are written only on Complete, though the final flag and opcode may change
// before another result. After NeedMore the caller calls again from the frame's first byte, as no
// progress is kept.
HeaderStatus ReadFrameHeader(const uint8_t* data, size_t size, uint64_t maxPayload, FrameHeader& header,
                             std::string& reason)
{
    if (size < 2)
        return HeaderStatus::NeedMore;
    uint8_t const first = data[0];
    uint8_t const second = data[1];
    header.fin = (first & 0x80) != 0;
    uint8_t const code = first & 0x0F;
    // These bits have a meaning only under a negotiated extension, and this reader accepts none.
    if (first & 0x70) {
        reason = "reserved bits set in a frame";
        return HeaderStatus::Invalid;
    }
    if (second & 0x80) {
        reason = "masked frame from the server";
        return HeaderStatus::Invalid;
    }
    switch (code) {
    case 0x0:
    case 0x1:
    case 0x2:
    case 0x8:
    case 0x9:
    case 0xA:
        header.opcode = Opcode(code);
        break;
    default:
        reason = "unknown opcode " + std::to_string(code);
        return HeaderStatus::Invalid;
    }
    uint8_t const shortLength = second & 0x7F;
    // Two bytes, plus two when the short length is 126 or eight when it is 127; the extended bytes
    // must be present before they are read below.
    size_t need = 2;
    if (shortLength == 126)
        need = 4;
    else if (shortLength == 127)
        need = 10;
    if (size < need)
        return HeaderStatus::NeedMore;
    uint64_t length = shortLength;
    if (shortLength == 126) {
        length = uint64_t(data[2]) << 8 | data[3];
    } else if (shortLength == 127) {
        length = 0;
        for (size_t i = 2; i < 10; ++i)
            length = length << 8 | data[i];
        if (length >> 63) {
            reason = "frame length with its top bit set";
            return HeaderStatus::Invalid;
        }
    }
    bool const control = code >= 0x8;
    // Control frames may come between a message's fragments, so one that was itself fragmented
    // could not be told apart from them.
    if (control && (!header.fin || length > 125)) {
        reason = "fragmented or oversized control frame";
        return HeaderStatus::Invalid;
    }
    if (length > maxPayload) {
        reason =
            "frame payload of " + std::to_string(length) + " bytes is above the limit of " + std::to_string(maxPayload);
        return HeaderStatus::Invalid;
    }
    header.length = length;
    header.headerSize = need;
    return HeaderStatus::Complete;
}

MessageAssembler::Step MessageAssembler::Take(bool fin, Opcode& opcode, Bytes& payload, uint64_t limit,
                                              std::string& reason)
{
    // Returned before the fragment state is touched, so a ping between two fragments leaves the
    // message being joined intact.
    if (opcode == Opcode::Close || opcode == Opcode::Ping || opcode == Opcode::Pong)
        return Step::Whole;
    if (opcode == Opcode::Continuation) {
        if (!inMessage) {
            reason = "continuation frame without a message to continue";
            return Step::Invalid;
        }
        // The first test keeps the subtraction from wrapping. With a limit of 100, 80 bytes kept
        // and 30 arriving, 80 > 70 refuses the fragment before it is stored.
        if (payload.size() > limit || parts.size() > limit - payload.size()) {
            reason = "fragmented message larger than the limit of " + std::to_string(limit) + " bytes";
            return Step::Invalid;
        }
        parts.insert(parts.end(), payload.begin(), payload.end());
        if (!fin)
            return Step::Partial;
        inMessage = false;
        // A continuation carries no message type, so the caller gets the one of the first
        // fragment.
        opcode = started;
        payload = std::move(parts);
        // A moved-from vector has no promised contents; the next message must start from an empty
        // one.
        parts = {};
        return Step::Whole;
    }
    if (inMessage) {
        reason = "a new message began inside a fragmented message";
        return Step::Invalid;
    }
    // The limit is not applied to a message in a single frame; its size is bounded by the
    // maxPayload given to ReadFrameHeader.
    if (fin)
        return Step::Whole;
    inMessage = true;
    started = opcode;
    parts = std::move(payload);
    payload = {};
    return Step::Partial;
}

bool CheckClosePayload(const uint8_t* data, size_t size, std::string& reason)
{
    if (size == 0)
        return true;
    if (size == 1) {
        reason = "close frame with half a status code";
        return false;
    }
    // Big-endian: 03 E8 is 1000.
    unsigned const code = unsigned(data[0]) << 8 | data[1];
    // Codes a peer may send: the assigned ones but those that only stand for a missing
    // frame or code (1005, 1006, 1015) and the reserved 1004; those for applications.
    bool const assigned = (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014);
    if (!assigned && !(code >= 3000 && code <= 4999)) {
        reason = "invalid close code " + std::to_string(code);
        return false;
    }
    // CheckUtf8 returns a value when there is a fault, so a true condition means a bad reason. A
    // size of 2 leaves an empty reason, which passes.
    if (wirehttp::CheckUtf8(std::string_view(reinterpret_cast<const char*>(data + 2), size - 2))) {
        reason = "close reason that is not UTF-8";
        return false;
    }
    return true;
}

}  // namespace wiresocket
