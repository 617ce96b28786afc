// A closed range of two values, read and changed in place by its users.
#ifndef KILN_RANGE_H
#define KILN_RANGE_H

#include <type_traits>

namespace Kiln {

class String;

// An int range from text: "a-b" or "a..b" (a minus at the start belongs to the number), or
// one number n for n..n; parts are read as a stream reads an int, a part without one is 0.
void ReadIntRange(const char* text, int& min, int& max);

template <class T>
struct Range {
    T min{};
    T max{};

    constexpr Range() = default;
    constexpr Range(T lo, T hi) : min(lo), max(hi) {}
    // The script form of a range; min <= max afterwards.
    explicit Range(const char* text) requires std::is_same_v<T, int> { ReadIntRange(text, min, max); }
};

}  // namespace Kiln

#endif
