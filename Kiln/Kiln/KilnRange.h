// A closed range of two values, read and changed in place by its users.
#ifndef KILN_RANGE_H
#define KILN_RANGE_H

namespace Kiln {

template <class T>
struct Range {
    T min{};
    T max{};
};

}  // namespace Kiln

#endif
