#include <gtest/gtest.h>

#include <cstdint>

#include "Kiln/KilnRandom.h"
#include "Kiln/Serialization/KilnBitStream.h"
#include "Kiln/Serialization/KilnBitStreamFormatter.h"
#include "Kiln/Serialization/KilnSerializer.h"

namespace {

constexpr uint32_t kMultiplier = 1103515245u;
constexpr uint32_t kIncrement = 12345u;

// The state whose successor is `next`, so a test can make the generator produce a
// chosen state on its next draw.
uint32_t Predecessor(uint32_t next)
{
    uint32_t inverse = kMultiplier;  // Newton's iteration for the inverse mod 2^32
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - kMultiplier * inverse;
    return ((next - kIncrement) * inverse) & 0x7FFFFFFFu;
}

struct SeedCase {
    uint32_t seed;
    uint32_t states[3];
    float values[3];
};

// Reference sequences; they must never change, or saved games stop replaying.
const SeedCase kSeeds[] = {
    {1u, {1103527590u, 377401575u, 662824084u}, {0.51387006f, 0.17574130f, 0.30865151f}},
    {0u, {12345u, 1406932606u, 654583775u}, {5.7485886e-06f, 0.65515405f, 0.30481431f}},
    {42u, {1250496027u, 1116302264u, 1000676753u}, {0.58230758f, 0.51981872f, 0.46597642f}},
    {0xFFFFFFFFu, {1043980748u, 288979989u, 646343466u}, {0.48614141f, 0.13456680f, 0.30097714f}},
    {123456789u, {231794730u, 1126946331u, 1757975480u}, {0.10793784f, 0.52477527f, 0.81862110f}},
};

TEST(Random, SeededSequencesAreFixed)
{
    for (const SeedCase& c : kSeeds) {
        SCOPED_TRACE(c.seed);
        const Kiln::Random generator(c.seed);
        EXPECT_EQ(generator.seed, c.seed);
        EXPECT_EQ(generator.state, c.seed);
        for (int i = 0; i < 3; ++i) {
            float value = generator.GetRand();  // advances through a const reference
            EXPECT_EQ(generator.state, c.states[i]);
            EXPECT_FLOAT_EQ(value, c.values[i]);
        }
        EXPECT_EQ(generator.seed, c.seed);
    }
}

TEST(Random, SameSeedSameSequenceAndAlwaysInRange)
{
    for (const SeedCase& c : kSeeds) {
        SCOPED_TRACE(c.seed);
        Kiln::Random a(c.seed);
        Kiln::Random b(c.seed);
        for (int i = 0; i < 10000; ++i) {
            float value = a.GetRand();
            ASSERT_EQ(value, b.GetRand());
            ASSERT_GE(value, 0.0f);
            ASSERT_LE(value, 1.0f);
            ASSERT_LE(a.state, 0x7FFFFFFFu);
        }
    }
}

// Single-precision rounding makes the topmost states read as exactly 1.0.
TEST(Random, TopStatesGiveExactlyOne)
{
    struct Case {
        uint32_t state;
        bool one;
    };
    for (Case c : {Case{2147483600u, true}, Case{2147483584u, true}, Case{2147483647u, true}, Case{2147483583u, false},
                   Case{0u, false}}) {
        SCOPED_TRACE(c.state);
        Kiln::Random generator(Predecessor(c.state));
        float value = generator.GetRand();
        ASSERT_EQ(generator.state, c.state);
        if (c.one)
            EXPECT_EQ(value, 1.0f);
        else
            EXPECT_LT(value, 1.0f);
    }
}

TEST(Random, IndexDrawsStayInRange)
{
    struct Case {
        float r;
        int count;
        int index;
    };
    for (Case c : {Case{0.0f, 5, 0}, Case{0.5f, 5, 2}, Case{0.99999994f, 5, 4}, Case{1.0f, 5, 4}, Case{1.0f, 62, 61},
                   Case{1.0f, 1, 0}, Case{0.7f, 1, 0}, Case{0.25f, 4, 1}}) {
        SCOPED_TRACE(testing::Message() << c.r << " x " << c.count);
        EXPECT_EQ(Kiln::Random::ToIndex(c.r, c.count), c.index);
    }

    Kiln::Random top(Predecessor(2147483600u));  // next draw is exactly 1.0
    EXPECT_EQ(top.GetRandIndex(3), 2);

    Kiln::Random generator(1u);
    EXPECT_EQ(generator.GetRandIndex(0), -1);  // nothing to pick: no number drawn
    EXPECT_EQ(generator.state, 1u);
    EXPECT_EQ(generator.GetRandIndex(10), 5);  // 0.51387 of 10
    EXPECT_EQ(generator.state, kSeeds[0].states[0]);
}

TEST(Random, ClockSeedingSetsStateAndSeedAlike)
{
    Kiln::Random generator;
    EXPECT_EQ(generator.state, generator.seed);
    generator.GetRand();
    generator.Randomize();
    EXPECT_EQ(generator.state, generator.seed);
}

// A generator read back continues the written one's sequence; its own seed stays.
TEST(Random, SerializeRestoresTheNextDrawNotTheSeed)
{
    Kiln::Random written(42u);
    written.GetRand();
    written.GetRand();

    Kiln::BitStream stream;
    Kiln::BitStreamFormatter formatter(&stream);
    Kiln::Serializer writer(&formatter);
    writer.writing = true;
    ASSERT_EQ(written.Serialize(writer), 0);
    EXPECT_EQ(stream.GetNumberOfBytesUsed(), 4u);  // the state only

    Kiln::Random read(7u);
    Kiln::Serializer reader(&formatter);
    ASSERT_EQ(read.Serialize(reader), 0);
    EXPECT_EQ(read.state, written.state);
    EXPECT_EQ(read.seed, 7u);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(read.GetRand(), written.GetRand());

    // Nothing left to read: an error, and the state as it was.
    uint32_t const before = read.state;
    EXPECT_NE(read.Serialize(reader), 0);
    EXPECT_EQ(read.state, before);
}

}  // namespace
