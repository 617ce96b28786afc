// The websocket frame codec and the UTF-8 checks: the handshake's accept value, frame
// headers at each length form with their masking, server frames refused for what they
// carry, and text checked strictly or decoded lossily.
#include "frame_codec.h"
#include "utf8.h"
#include "websocket.h"

#include <gtest/gtest.h>

namespace {

using wiresocket::FrameHeader;
using wiresocket::HeaderStatus;
using wiresocket::Opcode;

// The expected value is a fixed vector: base64 of the SHA-1 over the key text followed by the
// protocol's constant. The key goes in as text and is not decoded to its 16 bytes first.
TEST(WireFrameCodec, TheAcceptValueAnswersTheKeyAsTheProtocolsExampleDoes)
{
    EXPECT_EQ(wiresocket::AcceptForKey("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    // A fresh key is 16 bytes in base64. 16 is five groups of three plus one byte, so it takes six
    // groups of four characters, 24 in all, and the last group carries one byte and ends in "==".
    std::string const key = wiresocket::NewHandshakeKey();
    EXPECT_EQ(key.size(), 24u);
    EXPECT_EQ(key.substr(22), "==");
    // A constant key would pass the two checks above, so a second call has to give another one.
    EXPECT_NE(key, wiresocket::NewHandshakeKey());
}

TEST(WireFrameCodec, FramesAreWrittenMaskedInEachLengthForm)
{
    // The head is what stands before the four mask bytes: the first byte, then the length in its
    // short, 16-bit or 64-bit form.
    struct Case {
        size_t size;
        std::vector<uint8_t> head;
    };
    // The sizes sit on both sides of each change of form. 0x82 is the final-fragment bit with
    // opcode 2. The second byte is the mask bit 0x80 with a 7-bit length, where 126 announces two
    // more length bytes and 127 eight, high byte first: 126 is written 00 7E and 65536 ends in 01
    // 00 00.
    const Case cases[] = {
        {0, {0x82, 0x80}},
        {125, {0x82, 0x80 | 125}},
        {126, {0x82, 0x80 | 126, 0x00, 0x7E}},
        {65535, {0x82, 0x80 | 126, 0xFF, 0xFF}},
        {65536, {0x82, 0x80 | 127, 0, 0, 0, 0, 0, 1, 0, 0}},
    };
    // Four different bytes, so that a mask applied from the wrong index shows up as a wrong
    // payload byte.
    std::array<uint8_t, 4> const mask = {0x11, 0x22, 0x33, 0x44};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<uint8_t> payload(c.size);
        for (size_t i = 0; i < c.size; ++i)
            payload[i] = uint8_t(i * 7);
        std::vector<uint8_t> out;
        wiresocket::EncodeFrame(out, Opcode::Binary, payload.data(), payload.size(), mask);
        // Asserted before the slices below are taken, as they index into the output up to the end
        // of the mask.
        ASSERT_EQ(out.size(), c.head.size() + 4 + c.size);
        EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + long(c.head.size())), c.head);
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + long(c.head.size()), out.begin() + long(c.head.size() + 4)),
                  std::vector<uint8_t>(mask.begin(), mask.end()));
        // XOR undoes itself. At i = 5 the payload byte is 35 (0x23) and the mask byte is mask[1] =
        // 0x22, so 0x01 stands in the frame and 0x01 ^ 0x22 gives 0x23 again.
        for (size_t i = 0; i < c.size; ++i)
            ASSERT_EQ(out[c.head.size() + 4 + i] ^ mask[i % 4], payload[i]) << i;
    }
    // The client's own frames: masked with a fresh key each time.
    std::vector<uint8_t> first, second;
    uint8_t const text[] = {'h', 'i', 'h', 'i'};
    wiresocket::EncodeClientFrame(first, Opcode::Text, text, sizeof text);
    wiresocket::EncodeClientFrame(second, Opcode::Text, text, sizeof text);
    EXPECT_EQ(first[0], 0x81);
    EXPECT_EQ(first[1], 0x84);
    // From byte 2 on come the mask and the masked text. The text is the same in both frames, so
    // they can only differ through the key.
    EXPECT_NE(std::vector<uint8_t>(first.begin() + 2, first.end()),
              std::vector<uint8_t>(second.begin() + 2, second.end()));
}

TEST(WireFrameCodec, EveryShortLengthUnmasksToItsPayloadAtAnyOffset)
{
    // The mask is applied several bytes at a time: each length up to past the 16-bit form's
    // start, written after 0 to 7 bytes already in the buffer, must unmask to its payload.
    for (size_t size = 0; size <= 130; ++size) {
        // Eight start offsets cover every alignment a step of up to eight bytes can meet.
        for (size_t before = 0; before < 8; ++before) {
            SCOPED_TRACE(testing::Message() << size << " bytes after " << before);
            std::vector<uint8_t> payload(size);
            for (size_t i = 0; i < size; ++i)
                payload[i] = uint8_t(i * 31 + 5);
            // The encoder appends. The filler stands for earlier output, and the frame is then cut
            // out from `before` on.
            std::vector<uint8_t> out(before, 0xEE);
            wiresocket::EncodeClientFrame(out, Opcode::Binary, payload.data(), payload.size());
            FrameHeader header;
            std::string reason;
            // Read back as a server would: clear the mask bit, which a client frame sets.
            std::vector<uint8_t> head(out.begin() + long(before), out.end());
            ASSERT_GE(head.size(), 2u);
            ASSERT_EQ(head[1] & 0x80, 0x80);
            // The reader refuses a set mask bit, as the next test shows. With the bit cleared,
            // headerSize counts only the head and length bytes, so the mask starts right at
            // headerSize and the body four bytes later.
            head[1] &= 0x7F;
            ASSERT_EQ(wiresocket::ReadFrameHeader(head.data(), head.size(), 1 << 20, header, reason),
                      HeaderStatus::Complete)
                << reason;
            ASSERT_EQ(header.length, size);
            ASSERT_EQ(head.size(), header.headerSize + 4 + size);
            const uint8_t* mask = head.data() + header.headerSize;
            const uint8_t* body = mask + 4;
            for (size_t i = 0; i < size; ++i)
                ASSERT_EQ(uint8_t(body[i] ^ mask[i % 4]), payload[i]) << i;
        }
    }
}

TEST(WireFrameCodec, AServerFramesHeaderIsReadAndFaultsAreRefused)
{
    // This is 0x01000000, which is why the row at the limit has length bytes 1, 0, 0, 0 and the
    // row above it ends in 1.
    constexpr uint64_t kLimit = 16777216;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        HeaderStatus status;
        // Length and header size are compared for complete headers only; the zeros in the other
        // rows are not checked.
        uint64_t length;
        size_t headerSize;
        // A part of the message that a refusal must contain. It is looked at for invalid headers
        // only.
        std::string reason;
    };
    // Only the header is needed for Complete: the row of 125 bytes holds two bytes and no payload.
    // The control frame rows break two different rules: a ping (0x89) with a payload over 125
    // bytes, and a close (0x08) without the final-fragment bit 0x80. 0xC1 is a final text frame
    // with the bit 0x40 set as well.
    const Case cases[] = {
        {"empty text", {0x81, 0x00}, HeaderStatus::Complete, 0, 2, ""},
        {"125 bytes", {0x82, 125}, HeaderStatus::Complete, 125, 2, ""},
        {"126 bytes", {0x82, 126, 0x00, 0x7E}, HeaderStatus::Complete, 126, 4, ""},
        {"65535 bytes", {0x82, 126, 0xFF, 0xFF}, HeaderStatus::Complete, 65535, 4, ""},
        {"65536 bytes", {0x82, 127, 0, 0, 0, 0, 0, 1, 0, 0}, HeaderStatus::Complete, 65536, 10, ""},
        {"the limit", {0x82, 127, 0, 0, 0, 0, 1, 0, 0, 0}, HeaderStatus::Complete, kLimit, 10, ""},
        {"one byte", {0x82}, HeaderStatus::NeedMore, 0, 0, ""},
        {"half a 16-bit length", {0x82, 126, 0x01}, HeaderStatus::NeedMore, 0, 0, ""},
        {"half a 64-bit length", {0x82, 127, 0, 0, 0}, HeaderStatus::NeedMore, 0, 0, ""},
        {"above the limit", {0x82, 127, 0, 0, 0, 0, 1, 0, 0, 1}, HeaderStatus::Invalid, 0, 0, "above the limit"},
        {"top bit of the length", {0x82, 127, 0x80, 0, 0, 0, 0, 0, 0, 1}, HeaderStatus::Invalid, 0, 0, "top bit"},
        {"masked by the server", {0x81, 0x85, 1, 2, 3, 4}, HeaderStatus::Invalid, 0, 0, "masked frame"},
        {"reserved bits", {0xC1, 0x00}, HeaderStatus::Invalid, 0, 0, "reserved bits"},
        {"unknown opcode", {0x83, 0x00}, HeaderStatus::Invalid, 0, 0, "unknown opcode 3"},
        {"long ping", {0x89, 126, 0x00, 0x7E}, HeaderStatus::Invalid, 0, 0, "control frame"},
        {"fragmented close", {0x08, 0x00}, HeaderStatus::Invalid, 0, 0, "control frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameHeader header;
        std::string reason;
        HeaderStatus const status = wiresocket::ReadFrameHeader(c.bytes.data(), c.bytes.size(), kLimit, header, reason);
        ASSERT_EQ(status, c.status) << reason;
        if (status == HeaderStatus::Complete) {
            EXPECT_EQ(header.length, c.length);
            EXPECT_EQ(header.headerSize, c.headerSize);
        }
        if (status == HeaderStatus::Invalid) {
            EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        }
    }
}

TEST(WireUtf8, TextIsCheckedStrictlyOrDecodedLossily)
{
    struct Case {
        std::string bytes;
        // Empty means that the bytes are valid, in which case the lossy text equals the input.
        std::string fault;
        std::string lossy;
    };
    // Some literals are split because a hex escape takes all hex digits that follow, so "\xFFb"
    // would be one escape. One replacement character, EF BF BD, stands for each faulty sequence
    // and not for each byte: C0 AF gives two because neither byte can start or continue anything,
    // F0 9F before "x" gives one because both belong to one broken sequence. The same prefix at
    // the end of the input is called incomplete, not invalid.
    const Case cases[] = {
        {"plain", "", "plain"},
        {"gr\xC3\xBC\xC3\x9F", "", "gr\xC3\xBC\xC3\x9F"},
        {"\xF0\x9F\x9A\x80", "", "\xF0\x9F\x9A\x80"},
        {"a\xFF"
         "b",
         "invalid utf-8 sequence of 1 bytes from index 1",
         "a\xEF\xBF\xBD"
         "b"},
        {"\xC0\xAF", "invalid utf-8 sequence of 1 bytes from index 0", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"ok\xF0\x9F\x9A", "incomplete utf-8 byte sequence from index 2", "ok\xEF\xBF\xBD"},
        {"\xF0\x9F"
         "x",
         "invalid utf-8 sequence of 2 bytes from index 0",
         "\xEF\xBF\xBD"
         "x"},
    };
    for (const Case& c : cases) {
        auto const fault = wirehttp::CheckUtf8(c.bytes);
        EXPECT_EQ(fault ? fault->Display() : "", c.fault) << c.bytes;
        EXPECT_EQ(wirehttp::DecodeUtf8Lossy(c.bytes), c.lossy) << c.bytes;
    }
}

TEST(WireUtf8, ErrorTextsShowNoQueryAndNoNewline)
{
    // The cut is at the first question mark, so the second one inside the query does not leave
    // "token=secret" behind.
    EXPECT_EQ(wiresocket::UrlWithoutQuery("wss://host:9/path?token=secret?x"), "wss://host:9/path");
    EXPECT_EQ(wiresocket::UrlWithoutQuery("ws://host/"), "ws://host/");
    // Each newline becomes one bar, so the blank line shows as two, and the indentation stays.
    EXPECT_EQ(wiresocket::ErrorEventText("a\n\nCaused by:\n    b"), "a||Caused by:|    b");
    EXPECT_EQ(wiresocket::WithCauses("Label", {}), "Label");
    EXPECT_EQ(wiresocket::WithCauses("Label", {"one"}), "Label\n\nCaused by:\n    one");
    // Causes are numbered from 0 only when there are several; a single one, as above, stands
    // without a number.
    EXPECT_EQ(wiresocket::WithCauses("Label", {"one", "two"}), "Label\n\nCaused by:\n    0: one\n    1: two");
    EXPECT_GT(wiresocket::now_ms(), 1744726997000ull);
}

}  // namespace
