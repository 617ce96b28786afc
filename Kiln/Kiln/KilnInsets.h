// Space kept inside the edges of a rectangle: left, top, right, bottom.
#ifndef KILN_INSETS_H
#define KILN_INSETS_H

namespace Kiln {

struct Insets {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool operator==(const Insets&) const = default;
};

}  // namespace Kiln

#endif
