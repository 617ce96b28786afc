#ifndef KILN_CALLMULTIPLETIMES_H
#define KILN_CALLMULTIPLETIMES_H

#include <cstdint>

namespace Kiln {

// Calls `callable` (no arguments, result ignored) `count` times in a row; a count of 0
// calls nothing. The callable must not be empty.
template <class Callable>
void CallMultipleTimes(uint64_t count, Callable&& callable)
{
    for (uint64_t i = 0; i < count; ++i)
        callable();
}

}  // namespace Kiln

#endif
