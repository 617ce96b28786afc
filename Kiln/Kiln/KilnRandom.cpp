#include "Kiln/KilnRandom.h"

#include "Kiln/Serialization/KilnSerializer.h"

#include "s3eTimer.h"

namespace Kiln {

namespace {

uint32_t ClockSeed()
{
    return static_cast<uint32_t>(static_cast<uint64_t>(s3eTimerGetUTC()));
}

}  // namespace

Random::Random() : state(ClockSeed()), seed(state) {}

Random::Random(uint32_t initialSeed) : state(initialSeed), seed(initialSeed) {}

Random::~Random() = default;

SerializationResult Random::Serialize(Serializer& serializer)
{
    unsigned int value = state;
    SerializationResult const result = serializer.formatter->Transfer(value, serializer.writing);
    state = value;
    return result;
}

void Random::Randomize()
{
    state = ClockSeed();
    seed = state;
}

float Random::GetRand() const
{
    state = (state * 1103515245u + 12345u) & 0x7FFFFFFFu;
    // 2^-31 (bit pattern 0x30000000). The conversion rounds to 24 bits, the scaling
    // is exact, so the value is the same bit for bit everywhere.
    constexpr float scale = 0x1p-31f;
    return static_cast<float>(state) * scale;
}

int Random::ToIndex(float r, int count)
{
    int index = static_cast<int>(r * static_cast<float>(count));
    if (index >= count)
        index = count - 1;
    if (index < 0)
        index = 0;
    return index;
}

int Random::GetRandIndex(int count) const
{
    if (count <= 0)
        return -1;
    return ToIndex(GetRand(), count);
}

}  // namespace Kiln
