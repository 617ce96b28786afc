// A server's websocket frames as the client reads them: headers one after another over the
// bytes, each refused or taken with its payload, and text payloads decoded as the client does.
#include "FuzzTarget.h"

#include "frame_codec.h"
#include "utf8.h"

#include <algorithm>
#include <cstdlib>
#include <string>

SKELDON_FUZZ_TARGET(websocket_frame)
{
    // A small limit, so that lengths above it are reached as well.
    constexpr uint64_t kLimit = 4096;
    size_t at = 0;
    while (at < size) {
        wiresocket::FrameHeader header;
        std::string reason;
        auto const status = wiresocket::ReadFrameHeader(data + at, size - at, kLimit, header, reason);
        if (status != wiresocket::HeaderStatus::Complete)
            break;
        if (header.length > kLimit || header.headerSize < 2 || header.headerSize > 10)
            std::abort();
        at += header.headerSize;
        size_t const payload = size_t(std::min<uint64_t>(header.length, size - at));
        if (header.opcode == wiresocket::Opcode::Text) {
            std::string const text =
                wirehttp::DecodeUtf8Lossy(std::string_view(reinterpret_cast<const char*>(data + at), payload));
            if (wirehttp::CheckUtf8(text))
                std::abort();
        }
        at += payload;
    }
    return 0;
}
