// A server's websocket frames as the client reads them: headers one after another over the
// bytes, each refused or taken with its payload, fragments joined into messages within the
// limit, close frames checked, and text payloads decoded as the client does.
#include "FuzzTarget.h"

#include "frame_codec.h"
#include "utf8.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

SKELDON_FUZZ_TARGET(websocket_frame)
{
    // A small limit, so that lengths above it are reached as well.
    constexpr uint64_t kLimit = 4096;
    size_t at = 0;
    wiresocket::MessageAssembler assembler;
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
        wiresocket::Bytes bytes(data + at, data + at + payload);
        at += payload;
        wiresocket::Opcode opcode = header.opcode;
        auto const step = assembler.Take(header.fin, opcode, bytes, kLimit, reason);
        if (step == wiresocket::MessageAssembler::Step::Invalid)
            break;
        if (step == wiresocket::MessageAssembler::Step::Partial)
            continue;
        if (bytes.size() > kLimit || opcode == wiresocket::Opcode::Continuation)
            std::abort();
        if (opcode == wiresocket::Opcode::Close) {
            if (!wiresocket::CheckClosePayload(bytes.data(), bytes.size(), reason))
                break;
            if (bytes.size() == 1)
                std::abort();
        }
        if (opcode == wiresocket::Opcode::Text) {
            std::string const text =
                wirehttp::DecodeUtf8Lossy(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            if (wirehttp::CheckUtf8(text))
                std::abort();
        }
    }
    return 0;
}
