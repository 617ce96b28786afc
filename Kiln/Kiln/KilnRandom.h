// The engine's pseudo-random generator: a linear congruential generator whose
// sequence for a given seed is the same on every device, so replays and every client
// of an online game draw the same numbers.
#ifndef KILN_RANDOM_H
#define KILN_RANDOM_H

#include "Kiln/Serialization/KilnSerializationResult.h"

#include <cstdint>

namespace Kiln {

class Serializer;

class Random {
public:
    // Seeded from the UTC clock in milliseconds (low 32 bits).
    Random();
    explicit Random(uint32_t seed);
    virtual ~Random();

    // Carries `state` only, as one unsigned 32-bit value: a generator read back continues
    // the sequence where the written one stood, whatever it was seeded with.
    virtual SerializationResult Serialize(Serializer& serializer);

    // Reseeds from the clock, as the default constructor does.
    void Randomize();

    // Advances the state and returns it scaled to [0, 1]. The largest states give
    // exactly 1.0, so a draw used as an index must go through ToIndex or GetRandIndex.
    float GetRand() const;

    // floor(r * count) limited to count - 1, for r in [0, 1]; count must be positive.
    static int ToIndex(float r, int count);

    // One draw turned into an index in [0, count); for count <= 0 nothing is drawn
    // and the answer is -1.
    int GetRandIndex(int count) const;

    // Changes on every draw, even through a const reference.
    mutable uint32_t state;
    // The value last seeded with; read to start further generators from it.
    uint32_t seed;
};

}  // namespace Kiln

#endif
