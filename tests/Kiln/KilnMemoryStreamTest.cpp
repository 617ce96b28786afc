/*
 * Checks seeking and reading on a stream laid over the caller's own block, which it does not copy,
 * so the block has to outlive it. Each test builds its own streams, moves them with Seek and Read,
 * and confirms the result through GetPosition. Seek answers 0, or -1 with the position left alone.
 * Read answers a number of bytes, not of items, and moves the position by that much.
 */
#include "Kiln/KilnMemoryStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

using Kiln::MemoryStream;

namespace {

// Each digit equals its own offset, so the bytes read show where the stream stood. Streams get
// length 10, which keeps the terminating zero out of reach.
char const kBlock[11] = "0123456789";

TEST(MemoryStream, SeeksAndReadsAtTheEnd)
{
    MemoryStream stream(kBlock, 10);
    EXPECT_EQ(stream.GetBegin(), kBlock);
    EXPECT_EQ(stream.Seek(10, 0), 0);
    EXPECT_EQ(stream.GetPosition(), 10u);
    // A zero step from position 10 lands on the end, which origin 1 refuses although origin 0 has
    // just accepted it.
    EXPECT_EQ(stream.Seek(0, 1), -1);
    EXPECT_EQ(stream.Seek(-3, 2), 0);
    EXPECT_EQ(stream.GetPosition(), 7u);

    char out[8] = {};
    EXPECT_EQ(stream.Read(out, 1, 5), 3u);
    EXPECT_STREQ(out, "789");
    EXPECT_EQ(stream.GetPosition(), 10u);
    EXPECT_EQ(stream.Read(out, 1, 5), 0u);
}

TEST(MemoryStream, SeekTable)
{
    struct Case {
        unsigned start;
        int offset;
        int origin;
        int result;
        unsigned position;
    };
    // Origin 2 tries the end plus the offset first: -10 gives 0. An offset of 4 would give 14,
    // past the end, so 4 is taken from the start. With -11 both readings are out of range and the
    // seek fails.
    Case const cases[] = {
        // From the start.
        {4, 0, 0, 0, 0},
        {4, 10, 0, 0, 10},
        {4, -1, 0, -1, 4},
        {4, 11, 0, -1, 4},
        {4, INT_MIN, 0, -1, 4},
        // From the end, falling back to the offset itself from the start.
        {4, 0, 2, 0, 10},
        {4, -10, 2, 0, 0},
        {4, 4, 2, 0, 4},
        {0, 10, 2, 0, 10},
        {4, -11, 2, -1, 4},
        {4, 11, 2, -1, 4},
        {4, INT_MAX, 2, -1, 4},
        {4, INT_MIN, 2, -1, 4},
        // From the current position (any other origin): the end itself is refused.
        {4, 5, 1, 0, 9},
        {4, -4, 1, 0, 0},
        {4, 6, 1, -1, 4},
        {4, -5, 1, -1, 4},
        {4, 2, 7, 0, 6},
        {4, INT_MAX, 1, -1, 4},
        {4, INT_MIN, 1, -1, 4},
    };
    for (Case const& c : cases) {
        MemoryStream stream(kBlock, 10);
        ASSERT_EQ(stream.Seek(static_cast<int>(c.start), 0), 0);
        EXPECT_EQ(stream.Seek(c.offset, c.origin), c.result)
            << "from " << c.start << " by " << c.offset << " origin " << c.origin;
        EXPECT_EQ(stream.GetPosition(), c.position)
            << "from " << c.start << " by " << c.offset << " origin " << c.origin;
    }
}

TEST(MemoryStream, ReadsWholeItemsOnly)
{
    MemoryStream stream(kBlock, 10);
    char out[16] = {};
    // Forty bytes are asked for and ten are there: two whole items of four fit, so 8.
    EXPECT_EQ(stream.Read(out, 4, 10), 8u);
    EXPECT_EQ(stream.GetPosition(), 8u);
    EXPECT_EQ(std::memcmp(out, "01234567", 8), 0);
    // Two bytes are left: not a whole item of four.
    EXPECT_EQ(stream.Read(out, 4, 1), 0u);
    EXPECT_EQ(stream.GetPosition(), 8u);
    EXPECT_EQ(stream.Read(out, 0, 3), 0u);
    EXPECT_EQ(stream.Read(out, 1, ULONG_MAX), 2u);
    EXPECT_EQ(std::memcmp(out, "89", 2), 0);
}

TEST(MemoryStream, ChunkedReadsCrossEveryBoundary)
{
    char block[1000];
    for (int i = 0; i < 1000; ++i)
        block[i] = static_cast<char>(i * 7);
    // 7 leaves a last read of 6 bytes, 999 one of a single byte, and 4096 asks for more than the
    // block holds.
    for (unsigned long chunk : {1ul, 3ul, 7ul, 512ul, 999ul, 1000ul, 4096ul}) {
        MemoryStream stream(block, sizeof block);
        char copy[1000] = {};
        unsigned long total = 0;
        while (unsigned long got = stream.Read(copy + total, 1, chunk)) {
            EXPECT_LE(got, chunk);
            total += got;
        }
        EXPECT_EQ(total, sizeof block) << chunk;
        EXPECT_EQ(std::memcmp(copy, block, sizeof block), 0) << chunk;
        // Rewinding and reading again gives the same bytes.
        ASSERT_EQ(stream.Seek(-static_cast<int>(sizeof block), 2), 0);
        char again[1000] = {};
        EXPECT_EQ(stream.Read(again, 1, sizeof again), sizeof again);
        EXPECT_EQ(std::memcmp(again, block, sizeof block), 0);
    }
}

TEST(MemoryStream, EmptyBlock)
{
    MemoryStream stream(nullptr, 0);
    char out[4];
    EXPECT_EQ(stream.Read(out, 1, 4), 0u);
    EXPECT_EQ(stream.Seek(0, 0), 0);
    EXPECT_EQ(stream.Seek(0, 2), 0);
    EXPECT_EQ(stream.Seek(0, 1), -1);
    EXPECT_EQ(stream.GetPosition(), 0u);
}

}  // namespace
