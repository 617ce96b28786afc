// The client's side of websocket framing: the opening handshake's key and its expected
// answer, frames written masked, and the header of a frame from the server read and checked
// (a server never masks; a payload above the limit is refused before it is read).
#ifndef WIRESOCKET_FRAME_CODEC_H
#define WIRESOCKET_FRAME_CODEC_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace wiresocket {

enum class Opcode : uint8_t {
    Continuation = 0x0,
    Text = 0x1,
    Binary = 0x2,
    Close = 0x8,
    Ping = 0x9,
    Pong = 0xA,
};

// An allocator whose growth leaves the new bytes as they are: a frame's buffer is written
// over at once (masked into, or read into from the socket), and a plain vector of bytes
// would first zero the whole of a large message.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept
    {
    }
    template <class U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

// The bytes of frames on their way out and of messages coming in.
using Bytes = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

// 16 bytes from the secure random source, in standard Base64.
std::string NewHandshakeKey();
// Base64 of the SHA-1 digest of the key joined with the protocol's GUID.
std::string AcceptForKey(std::string_view key);

// Appends one final frame, masked with the given key (for Bytes or std::vector<uint8_t>).
template <class Buffer>
void EncodeFrame(Buffer& out, Opcode opcode, const uint8_t* payload, size_t size, const std::array<uint8_t, 4>& mask);
// The same with a mask from the secure random source.
template <class Buffer>
void EncodeClientFrame(Buffer& out, Opcode opcode, const uint8_t* payload, size_t size);

struct FrameHeader {
    bool fin = false;
    Opcode opcode = Opcode::Continuation;
    uint64_t length = 0;
    size_t headerSize = 0;
};

enum class HeaderStatus { NeedMore, Complete, Invalid };

// Reads a server frame's header from the start of the bytes: NeedMore until they hold all of
// it; Invalid, with the reason, for a masked frame, reserved bits, an unknown opcode, a
// control frame that is fragmented or longer than 125 bytes, or a payload above maxPayload.
HeaderStatus ReadFrameHeader(const uint8_t* data, size_t size, uint64_t maxPayload, FrameHeader& header,
                             std::string& reason);

// The messages a server's frames make: a fragmented message joined up to the size limit,
// control frames (which may come between fragments) passed on as they are.
class MessageAssembler {
public:
    enum class Step { Whole, Partial, Invalid };
    // Takes one frame. Whole: the message or control frame is in opcode and payload. Partial:
    // a fragment was kept. Invalid, with the reason: a continuation of nothing, a new
    // message inside a fragmented one, or a message above the limit.
    Step Take(bool fin, Opcode& opcode, Bytes& payload, uint64_t limit, std::string& reason);

private:
    bool inMessage = false;
    Opcode started = Opcode::Binary;
    Bytes parts;
};

// A server's close frame payload: none, or a status code a peer may send followed by a UTF-8
// reason. False, with why, otherwise.
bool CheckClosePayload(const uint8_t* data, size_t size, std::string& reason);

}  // namespace wiresocket

#endif
