// A rectangle: x, y, width and height, in that order.
#ifndef KILN_RECT_H
#define KILN_RECT_H

namespace Kiln {

template <class T>
struct RectT {
    T x = 0;
    T y = 0;
    T width = 0;
    T height = 0;

    bool operator==(const RectT&) const = default;
};

}  // namespace Kiln

#endif
