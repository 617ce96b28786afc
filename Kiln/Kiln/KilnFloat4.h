// Four floats worked on at once, for the loops that project many points a frame (a field of
// stars). Each lane takes the same IEEE operations in the same order as the one-point form,
// so four at a time answer bit for bit what one at a time answers.
#ifndef KILN_FLOAT4_H
#define KILN_FLOAT4_H

#include <cmath>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace Kiln {

using Float4 = float __attribute__((vector_size(16)));
// A lane comparison's result: all bits set where it holds.
using Mask4 = int __attribute__((vector_size(16)));

inline Float4 Splat4(float value)
{
    return Float4{value, value, value, value};
}

// One float field of four records in a row.
template <class Record>
inline Float4 Gather4(const Record* records, float Record::*field)
{
    return Float4{records[0].*field, records[1].*field, records[2].*field, records[3].*field};
}

inline Float4 Sqrt4(Float4 value)
{
#if defined(__SSE__)
    return _mm_sqrt_ps(value);
#else
    return Float4{std::sqrt(value[0]), std::sqrt(value[1]), std::sqrt(value[2]), std::sqrt(value[3])};
#endif
}

// Lane by lane: where the mask holds, a, else b.
inline Float4 Select4(Mask4 mask, Float4 a, Float4 b)
{
    Mask4 ai, bi;
    __builtin_memcpy(&ai, &a, sizeof ai);
    __builtin_memcpy(&bi, &b, sizeof bi);
    const Mask4 r = (ai & mask) | (bi & ~mask);
    Float4 out;
    __builtin_memcpy(&out, &r, sizeof out);
    return out;
}

}  // namespace Kiln

#endif
