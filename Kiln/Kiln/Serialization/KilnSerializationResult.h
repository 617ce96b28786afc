// The outcome of every serialization operation. The underlying type is fixed so that a
// header can declare the enumeration without this file: enum SerializationResult : int32_t;
#ifndef KILN_SERIALIZATION_RESULT_H
#define KILN_SERIALIZATION_RESULT_H

#include <cstdint>

namespace Kiln {

enum SerializationResult : int32_t {
    SERIALIZATION_OK = 0,
    // The formatter could not transfer the value (stream ended or failed, no string
    // support, the cursor of a tree formatter stands on nothing readable).
    SERIALIZATION_FORMATTER_FAILED = 1,
    // A size or a stored content is out of range.
    SERIALIZATION_OUT_OF_RANGE = 2,
};

// 2 when size lies outside [minimum, maximum], else 0.
inline SerializationResult IsValidSize(int size, int minimum, int maximum)
{
    return (size > maximum || size < minimum) ? SERIALIZATION_OUT_OF_RANGE : SERIALIZATION_OK;
}

// The range of every serialized string length and element count.
constexpr int kMaxSerializedSize = 0x1000000;

}  // namespace Kiln

#endif
