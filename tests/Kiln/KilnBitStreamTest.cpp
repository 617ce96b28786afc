/*
 * Checks a bit stream and the formatter that moves typed values through it, by exact bytes as well
 * as by round trips. The stream keeps separate read and write positions over one storage, so a
 * test can write and then read from the start without rewinding. The formatter works on that same
 * stream object; its Transfer call writes or reads depending on the second argument and returns 0
 * on success. Reads must repeat the order and widths of the writes, since nothing in the stream
 * marks where a value ends.
 */
#include "Kiln/KilnConfig.h"
#include "Kiln/Serialization/KilnBitStream.h"
#include "Kiln/Serialization/KilnBitStreamFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using Kiln::BitStream;
using Kiln::BitStreamFormatter;

namespace {

// Copies just the bytes that hold used bits, counting a started byte as whole: 11 bits give two
// bytes.
std::vector<unsigned char> bytesOf(BitStream const& stream)
{
    unsigned char const* data = stream.GetData();
    return std::vector<unsigned char>(data, data + stream.GetNumberOfBytesUsed());
}

// The bits of a value, low `width` bits, as the right-aligned little-endian byte block
// WriteBits takes.
std::vector<unsigned char> RightAligned(uint64_t value, unsigned width)
{
    // Rounds up to whole bytes: width 3 takes one byte, 11 takes two. The width may not exceed 64,
    // since the loop below reads from the eight bytes of raw.
    std::vector<unsigned char> block((width + 7) / 8);
    // The last partial byte carries the leftover high bits in its low bits.
    unsigned char raw[8];
    std::memcpy(raw, &value, sizeof raw);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = raw[i];
    // For width 11 the remainder is 3 and the mask is 7, which keeps the three leftover bits.
    // Whole-byte widths are passed over because a remainder of 0 would give a mask of 0 and wipe
    // the last byte.
    if (width % 8)
        block.back() &= static_cast<unsigned char>((1u << (width % 8)) - 1);
    return block;
}

// Inverse of RightAligned. The zero-filled buffer supplies the bytes a short block lacks, so a
// narrow negative field comes back as a positive number. The block may hold at most eight bytes.
uint64_t FromBlock(std::vector<unsigned char> const& block)
{
    unsigned char raw[8] = {};
    std::memcpy(raw, block.data(), block.size());
    uint64_t value;
    std::memcpy(&value, raw, sizeof value);
    return value;
}

TEST(BitStream, PartialBytesPackMostSignificantBitFirst)
{
    BitStream stream;
    unsigned char three = 0x05;
    ASSERT_TRUE(stream.WriteBits(&three, 3, true));
    EXPECT_EQ(stream.GetBitsUsed(), 3u);
    EXPECT_EQ(bytesOf(stream), (std::vector<unsigned char>{0xA0}));

    unsigned char full = 0xFF;
    // The eight ones start behind 101: five fill the first byte (1011 1111, 0xBF) and three open
    // the second (1110 0000, 0xE0).
    ASSERT_TRUE(stream.WriteBits(&full, 8, true));
    EXPECT_EQ(stream.GetBitsUsed(), 11u);
    EXPECT_EQ(bytesOf(stream), (std::vector<unsigned char>{0xBF, 0xE0}));

    unsigned char out = 0;
    ASSERT_TRUE(stream.ReadBits(&out, 3, true));
    EXPECT_EQ(out, 0x05);
    ASSERT_TRUE(stream.ReadBits(&out, 8, true));
    EXPECT_EQ(out, 0xFF);
    EXPECT_FALSE(stream.ReadBits(&out, 1, true));  // all 11 bits read
}

// A table of writes at every alignment: each value lands at the expected bits and reads back.
TEST(BitStream, ValuesOfEveryWidthCrossByteBoundaries)
{
    struct Field {
        uint64_t value;
        unsigned width;
    };
    std::mt19937_64 random(7);
    std::vector<Field> fields;
    for (unsigned width = 1; width <= 64; ++width) {
        // Shifting a 64-bit value by 64 is undefined, so the full mask is spelled out for that
        // width.
        uint64_t const mask = width == 64 ? ~0ull : (1ull << width) - 1;
        fields.push_back({random() & mask, width});
        fields.push_back({mask, width});  // all ones: nothing may spill into a neighbour
        fields.push_back({0, width});
    }

    // The fields add up to 3 * (1 + ... + 64) = 6240 bits, more than the 2048 a fresh stream
    // holds, so growth is covered here too.
    BitStream stream;
    for (Field const& f : fields) {
        auto block = RightAligned(f.value, f.width);
        ASSERT_TRUE(stream.WriteBits(block.data(), f.width, true));
    }
    uint64_t total = 0;
    for (Field const& f : fields)
        total += f.width;
    EXPECT_EQ(stream.GetBitsUsed(), total);

    // Independent check of the layout: bit i of the stream is bit 7 - i % 8 of byte i / 8,
    // and a value's bytes follow in memory order, each from its highest bit down (a last
    // partial byte from its highest meaningful bit).
    unsigned char const* data = stream.GetData();
    uint64_t position = 0;
    for (Field const& f : fields) {
        auto block = RightAligned(f.value, f.width);
        for (unsigned i = 0; i < f.width; ++i, ++position) {
            // Number of meaningful bits in the block byte that holds bit i. With width 11, bits 0
            // to 7 lie in a full byte (8) and bits 8 to 10 in one with 3; bit 8 is then block[1]
            // shifted right by 3 - 1 - 0 = 2.
            unsigned const byteBits = (i / 8 + 1) * 8 <= f.width ? 8 : f.width % 8;
            unsigned const expected = (block[i / 8] >> (byteBits - 1 - i % 8)) & 1u;
            ASSERT_EQ((data[position / 8] >> (7 - position % 8)) & 1u, expected) << "width " << f.width << " bit " << i;
        }
    }

    for (Field const& f : fields) {
        // The 0xCC fill makes leftovers visible: if ReadBits did not clear the unused high bits of
        // a partial byte, FromBlock would return them as part of the value.
        std::vector<unsigned char> block((f.width + 7) / 8, 0xCC);
        ASSERT_TRUE(stream.ReadBits(block.data(), f.width, true));
        ASSERT_EQ(FromBlock(block), f.value) << "width " << f.width;
    }
    EXPECT_EQ(stream.GetReadOffset(), total);
}

TEST(BitStream, SignedValuesKeepTheirBitPatterns)
{
    struct Case {
        int64_t value;
        unsigned width;
    };
    BitStream stream;
    unsigned char lead = 1;
    ASSERT_TRUE(stream.WriteBits(&lead, 1, true));  // everything after it is misaligned
    Case const cases[] = {{-1, 8}, {-2, 16}, {-123456, 32}, {INT64_MIN, 64}, {-1, 64}, {-5, 4}};
    for (Case c : cases) {
        auto block = RightAligned(static_cast<uint64_t>(c.value), c.width);
        ASSERT_TRUE(stream.WriteBits(block.data(), c.width, true));
    }
    unsigned char first = 0;
    ASSERT_TRUE(stream.ReadBits(&first, 1, true));
    EXPECT_EQ(first, 1);
    for (Case c : cases) {
        std::vector<unsigned char> block((c.width + 7) / 8);
        ASSERT_TRUE(stream.ReadBits(block.data(), c.width, true));
        // The field arrives zero-extended, so -5 in four bits (1011) is 11 here. Shifting left by
        // 60 puts its top bit in the sign position, and the signed shift back by 60 copies that
        // bit down, giving -5.
        uint64_t raw = FromBlock(block);
        // Sign-extend from the field width.
        int64_t value =
            c.width == 64 ? static_cast<int64_t>(raw) : static_cast<int64_t>(raw << (64 - c.width)) >> (64 - c.width);
        EXPECT_EQ(value, c.value) << "width " << c.width;
    }
}

TEST(BitStream, LeftAlignedPartialBytesUseTheHighBits)
{
    BitStream stream;
    unsigned char high = 0xB7;  // 101 10111: only the top three bits count
    ASSERT_TRUE(stream.WriteBits(&high, 3, false));
    unsigned char next = 0x01;
    ASSERT_TRUE(stream.WriteBits(&next, 8, false));
    EXPECT_EQ(bytesOf(stream), (std::vector<unsigned char>{0xA0, 0x20}));

    unsigned char out = 0xFF;
    ASSERT_TRUE(stream.ReadBits(&out, 3, false));
    EXPECT_EQ(out, 0xA0);  // the other bits of the byte are cleared
}

TEST(BitStream, GrowingMovesToTheHeapAndKeepsTheData)
{
    BitStream stream;
    EXPECT_TRUE(stream.IsInline());
    EXPECT_EQ(stream.GetBitsAllocated(), 2048u);
    // One byte more than the 256 bytes (2048 bits) of inline storage, so the last one forces the
    // move.
    std::vector<unsigned char> bytes(257);
    // Multiples of 7 modulo 256 do not repeat within 256 bytes, so a shifted or partly copied
    // block would not compare equal.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7);
    ASSERT_TRUE(stream.WriteBits(bytes.data(), 256 * 8, true));
    EXPECT_TRUE(stream.IsInline());  // exactly full
    ASSERT_TRUE(stream.WriteBits(&bytes[256], 8, true));
    EXPECT_FALSE(stream.IsInline());
    // Growth takes twice the bits then needed: 2048 + 8 = 2056, doubled to 4112.
    EXPECT_EQ(stream.GetBitsAllocated(), 4112u);  // a heap block of 514 bytes
    EXPECT_EQ(bytesOf(stream), bytes);

    // Past a million bits growth goes in steps of 1,048,576 bits.
    std::vector<unsigned char> big(1048576 / 8);
    // Needs 2056 + 1,048,576 = 1,050,632 bits. Doubling would allocate 2,101,264, while the fixed
    // step gives 2,099,208, so the two rules can be told apart.
    ASSERT_TRUE(stream.WriteBits(big.data(), big.size() * 8, true));
    uint64_t const used = stream.GetBitsUsed();
    EXPECT_EQ(stream.GetBitsAllocated(), used + 1048576);
    EXPECT_EQ(std::memcmp(stream.GetData(), bytes.data(), bytes.size()), 0);
}

TEST(BitStream, ConstructorsOverBlocks)
{
    unsigned char block[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    {
        // With false as the last argument the stream works on the caller's array without a copy,
        // so that array must stay alive while the stream still refers to it.
        BitStream borrowed(block, sizeof block, false);
        BitStreamFormatter formatter(&borrowed);
        EXPECT_EQ(borrowed.GetData(), block);
        EXPECT_EQ(formatter.GetRemainingRawSize(), 10u);
        unsigned char out[10];
        ASSERT_TRUE(borrowed.ReadBits(out, 80, true));
        EXPECT_EQ(std::memcmp(out, block, 10), 0);
        EXPECT_EQ(formatter.GetRemainingRawSize(), 0u);

        // A write moves the content into the stream's own storage; the block stays as it was.
        unsigned char extra = 0xEE;
        ASSERT_TRUE(borrowed.WriteBits(&extra, 8, true));
        EXPECT_NE(borrowed.GetData(), block);
        EXPECT_EQ(bytesOf(borrowed), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0xEE}));
        // Back at offset 0, a stream still tied to the caller's array would overwrite its first
        // byte with 0xEE.
        borrowed.SetWriteOffset(0);
        ASSERT_TRUE(borrowed.WriteBits(&extra, 8, true));
        EXPECT_EQ(block[0], 1);
    }
    {
        BitStream copied(block, sizeof block, true);
        EXPECT_TRUE(copied.IsInline());
        EXPECT_EQ(copied.GetBitsAllocated(), 2048u);
        EXPECT_EQ(bytesOf(copied), std::vector<unsigned char>(block, block + 10));
    }
    {
        std::vector<unsigned char> large(300, 0x5A);
        // 300 bytes exceed the 256 inline ones; the heap block is exactly as large as the data,
        // 300 * 8 = 2400 bits, with no spare room.
        BitStream copied(large.data(), 300, true);
        EXPECT_FALSE(copied.IsInline());
        EXPECT_EQ(copied.GetBitsAllocated(), 2400u);
        EXPECT_EQ(bytesOf(copied), large);
    }
    {
        // A copy of zero bytes reports null data; reading from it must fail, and the first write
        // must still find storage.
        BitStream empty(block, 0, true);
        EXPECT_EQ(empty.GetData(), nullptr);
        unsigned char out = 0;
        EXPECT_FALSE(empty.ReadBits(&out, 8, true));
        unsigned char in = 0x42;
        ASSERT_TRUE(empty.WriteBits(&in, 8, true));  // an empty copy still grows
        EXPECT_EQ(bytesOf(empty), (std::vector<unsigned char>{0x42}));
    }
    {
        BitStream sized(1000);
        EXPECT_FALSE(sized.IsInline());
        EXPECT_EQ(sized.GetBitsAllocated(), 8000u);
        BitStream small(100);
        EXPECT_TRUE(small.IsInline());
    }
}

TEST(BitStream, ReadsPastTheEndReadNothing)
{
    BitStream stream;
    unsigned char two[2] = {0x12, 0x34};
    ASSERT_TRUE(stream.WriteBits(two, 16, true));
    unsigned char out[4] = {9, 9, 9, 9};
    // Asks for 32 bits when 16 are there. The request is refused as a whole, with no partial data
    // and no move of the position.
    EXPECT_FALSE(stream.ReadBits(out, 32, true));
    EXPECT_EQ(out[0], 9);  // untouched
    EXPECT_EQ(stream.GetReadOffset(), 0u);
    EXPECT_FALSE(stream.ReadBits(out, 0, true));
    EXPECT_FALSE(stream.ReadBits(out, ~0ul, true));  // a count that would overflow the position
    ASSERT_TRUE(stream.ReadBits(out, 16, true));
}

TEST(BitStream, SeekToBegWriteStartsOver)
{
    BitStream stream;
    BitStreamFormatter formatter(&stream);
    int value = 0x01020304;
    ASSERT_EQ(formatter.Transfer(value, true), 0);
    // Resets the write position, from which the used size is counted: after the one-byte char the
    // stream is 1 byte long, not 4.
    formatter.SeekToBegWrite();
    char c = 'x';
    ASSERT_EQ(formatter.Transfer(c, true), 0);
    EXPECT_EQ(stream.GetNumberOfBytesUsed(), 1u);

    // Rewinding into the middle of a byte: the new bits replace the old ones after it.
    formatter.SeekToBegWrite();
    unsigned char ones = 0xFF;
    ASSERT_TRUE(stream.WriteBits(&ones, 8, true));
    // Keeps the first three ones of 0xFF. Two zero bits follow, and the remaining three must be
    // cleared as well; if they survived, the byte would be 1110 0111, or 0xE7.
    stream.SetWriteOffset(3);
    unsigned char zero = 0;
    ASSERT_TRUE(stream.WriteBits(&zero, 2, true));
    EXPECT_EQ(stream.GetData()[0], 0xE0);  // 111 then 00, nothing of the old bits

    // A write offset past the storage is held at its end instead of exposing bytes beyond.
    stream.SetWriteOffset(1u << 20);
    EXPECT_EQ(stream.GetBitsUsed(), stream.GetBitsAllocated());
}

TEST(BitStream, ReverseBytes)
{
    unsigned char source[4] = {1, 2, 3, 4};
    unsigned char target[4] = {};
    BitStream::ReverseBytes(source, target, 4);
    EXPECT_EQ(std::vector<unsigned char>(target, target + 4), (std::vector<unsigned char>{4, 3, 2, 1}));
    unsigned char odd[5] = {1, 2, 3, 4, 5};
    BitStream::ReverseBytesInPlace(odd, 5);
    EXPECT_EQ(std::vector<unsigned char>(odd, odd + 5), (std::vector<unsigned char>{5, 4, 3, 2, 1}));
    BitStream::ReverseBytesInPlace(odd, 0);
}

// ---- The formatter ---------------------------------------------------------------------

TEST(BitStreamFormatter, ValuesAreTheirLittleEndianBytes)
{
    BitStream stream;
    BitStreamFormatter formatter(&stream);
    int one = 1;
    bool yes = true;
    ASSERT_EQ(formatter.Transfer(one, true), 0);
    ASSERT_EQ(formatter.Transfer(yes, true), 0);
    EXPECT_EQ(stream.GetNumberOfBytesUsed(), 5u);
    EXPECT_EQ(bytesOf(stream), (std::vector<unsigned char>{1, 0, 0, 0, 1}));

    float f = 1.0f;
    long double ld = 2.0L;  // travels as the 8-byte double
    short s = -3;
    ASSERT_EQ(formatter.Transfer(f, true), 0);
    ASSERT_EQ(formatter.Transfer(ld, true), 0);
    ASSERT_EQ(formatter.Transfer(s, true), 0);
    // 1.0f is 0x3F800000, so its bytes are 00 00 80 3F; 2.0 as a double is seven zeros and then
    // 0x40; -3 as a short is 0xFFFD, stored as FD FF.
    std::vector<unsigned char> expected{1, 0, 0, 0, 1, 0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0x40, 0xFD, 0xFF};
    EXPECT_EQ(bytesOf(stream), expected);
}

TEST(BitStreamFormatter, EveryTypeRoundTrips)
{
    BitStream stream;
    BitStreamFormatter formatter(&stream);
    bool b = true;
    char c = 'q';
    unsigned char uc = 200;
    short s = -12345;
    unsigned short us = 54321;
    int i = -7;
    unsigned int ui = 4000000000u;
    long l = -1234567890123L;
    unsigned long ul = 18000000000000000000ul;
    long long ll = INT64_MIN;
    unsigned long long ull = ~0ull;
    float f = -0.1f;
    double d = 1e300;
    // Exactly representable as a double, so narrowing on the way out loses nothing and the
    // equality check below can be exact.
    long double ld = 0.25L;
    // The first pass writes and the second reads back in the same order. The variables are cleared
    // in between, so a value that Transfer failed to store shows up.
    for (bool write : {true, false}) {
        if (!write) {
            formatter.SeekToBegRead();
            b = false, c = 0, uc = 0, s = 0, us = 0, i = 0, ui = 0, l = 0, ul = 0, ll = 0, ull = 0;
            f = 0, d = 0, ld = 0;
        }
        ASSERT_EQ(formatter.Transfer(b, write), 0);
        ASSERT_EQ(formatter.Transfer(c, write), 0);
        ASSERT_EQ(formatter.Transfer(uc, write), 0);
        ASSERT_EQ(formatter.Transfer(s, write), 0);
        ASSERT_EQ(formatter.Transfer(us, write), 0);
        ASSERT_EQ(formatter.Transfer(i, write), 0);
        ASSERT_EQ(formatter.Transfer(ui, write), 0);
        ASSERT_EQ(formatter.Transfer(l, write), 0);
        ASSERT_EQ(formatter.Transfer(ul, write), 0);
        ASSERT_EQ(formatter.Transfer(ll, write), 0);
        ASSERT_EQ(formatter.Transfer(ull, write), 0);
        ASSERT_EQ(formatter.Transfer(f, write), 0);
        ASSERT_EQ(formatter.Transfer(d, write), 0);
        ASSERT_EQ(formatter.Transfer(ld, write), 0);
    }
    EXPECT_EQ(stream.GetNumberOfBytesUsed(), 1 + 1 + 1 + 2 + 2 + 4 + 4 + 8 + 8 + 8 + 8 + 4 + 8 + 8u);
    EXPECT_TRUE(b);
    EXPECT_EQ(c, 'q');
    EXPECT_EQ(uc, 200);
    EXPECT_EQ(s, -12345);
    EXPECT_EQ(us, 54321);
    EXPECT_EQ(i, -7);
    EXPECT_EQ(ui, 4000000000u);
    EXPECT_EQ(l, -1234567890123L);
    EXPECT_EQ(ul, 18000000000000000000ul);
    EXPECT_EQ(ll, INT64_MIN);
    EXPECT_EQ(ull, ~0ull);
    EXPECT_EQ(f, -0.1f);
    EXPECT_EQ(d, 1e300);
    EXPECT_EQ(ld, 0.25L);
    EXPECT_EQ(formatter.GetRemainingRawSize(), 0u);
}

TEST(BitStreamFormatter, ABoolReadsTrueOnlyFromOne)
{
    // Byte 2 is the case that tells the rules apart: it is not zero, yet it must read as false.
    unsigned char bytes[3] = {1, 2, 0};
    BitStream stream(bytes, 3, true);
    BitStreamFormatter formatter(&stream);
    bool value = false;
    ASSERT_EQ(formatter.Transfer(value, false), 0);
    EXPECT_TRUE(value);
    ASSERT_EQ(formatter.Transfer(value, false), 0);
    EXPECT_FALSE(value);
    value = true;
    ASSERT_EQ(formatter.Transfer(value, false), 0);
    EXPECT_FALSE(value);
    value = true;
    EXPECT_EQ(formatter.Transfer(value, false), 1);  // past the end: unchanged
    EXPECT_TRUE(value);
}

TEST(BitStreamFormatter, TruncatedDataIsAnErrorAndLeavesTheValue)
{
    unsigned char two[2] = {0xAB, 0xCD};
    BitStream stream(two, 2, true);
    BitStreamFormatter formatter(&stream);
    int value = 77;
    // An int needs four bytes and two are left, so the result is 1 and nothing is consumed.
    EXPECT_EQ(formatter.Transfer(value, false), 1);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(formatter.GetRemainingRawSize(), 2u);  // the two bytes are still unread
    short s = 0;
    EXPECT_EQ(formatter.Transfer(s, false), 0);
    EXPECT_EQ(s, static_cast<short>(0xCDAB));
}

TEST(BitStreamFormatter, RemainingRawDataFromTheReadPosition)
{
    unsigned char bytes[6] = {1, 2, 3, 4, 5, 6};
    BitStream stream(bytes, 6, false);
    BitStreamFormatter formatter(&stream);
    short s = 0;
    ASSERT_EQ(formatter.Transfer(s, false), 0);
    ASSERT_EQ(formatter.GetRemainingRawSize(), 4u);
    unsigned char rest[4] = {};
    formatter.GetRemainingRawData(rest);
    EXPECT_EQ(std::vector<unsigned char>(rest, rest + 4), (std::vector<unsigned char>{3, 4, 5, 6}));
    EXPECT_EQ(stream.GetReadOffset(), 16u);  // unchanged by the copy
    unsigned char bit = 0;
    ASSERT_TRUE(stream.ReadBits(&bit, 1, true));
    // One bit past 16 leaves 48 - 17 = 31 bits, and just the 3 whole bytes among them count.
    EXPECT_EQ(formatter.GetRemainingRawSize(), 3u);  // a started byte counts as read
}

TEST(BitStreamFormatter, ConfigurationTreesTravelAsOneValue)
{
    Ptr<Kiln::ConfigMapping> tree(new Kiln::ConfigMapping());
    tree->Set("name", Kiln::String("ship"));
    tree->Set("crew", 4);
    Ptr<Kiln::Config> written(tree.Get());
    Ptr<Kiln::Config> none;

    BitStream stream;
    BitStreamFormatter formatter(&stream);
    ASSERT_EQ(formatter.Transfer(written, true), 0);
    ASSERT_EQ(formatter.Transfer(none, true), 0);  // a null tree is four zero bytes
    // Stands behind both trees, so it reads back as 99 only if each tree used up exactly its own
    // bytes.
    int tail = 99;
    ASSERT_EQ(formatter.Transfer(tail, true), 0);

    // Both targets start with an object, so the read has to replace the first and reset the second
    // to null instead of leaving them.
    Ptr<Kiln::Config> read(new Kiln::ConfigScalar(1));
    Ptr<Kiln::Config> second(new Kiln::ConfigScalar(2));
    ASSERT_EQ(formatter.Transfer(read, false), 0);
    ASSERT_EQ(formatter.Transfer(second, false), 0);
    tail = 0;
    ASSERT_EQ(formatter.Transfer(tail, false), 0);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GetValueAsString("name"), "ship");
    EXPECT_EQ(read->GetValueAsInt("crew"), 4);
    EXPECT_FALSE(second);
    EXPECT_EQ(tail, 99);
}

TEST(BitStreamFormatter, BadTreeLengthsFailWithoutReading)
{
    struct Case {
        int length;
        int result;
    };
    // Negative lengths give 2. Lengths beyond the data give 1: 5 is one more than the 4 filler
    // bytes that follow, and 0x7FFFFFFF is the largest int.
    for (Case c : {Case{-1, 2}, Case{INT32_MIN, 2}, Case{5, 1}, Case{0x7FFFFFFF, 1}}) {
        SCOPED_TRACE(c.length);
        BitStream stream;
        BitStreamFormatter formatter(&stream);
        int length = c.length;
        int filler = 0;
        ASSERT_EQ(formatter.Transfer(length, true), 0);
        ASSERT_EQ(formatter.Transfer(filler, true), 0);  // 4 bytes follow the length
        Ptr<Kiln::Config> tree(new Kiln::ConfigScalar(3));
        EXPECT_EQ(formatter.Transfer(tree, false), c.result);
        // The failed read has to leave the target on its earlier object, so the scalar 3 is still
        // there.
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->AsInt(), 3);
    }
}

}  // namespace
