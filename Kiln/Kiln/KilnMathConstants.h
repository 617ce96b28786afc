// Numbers that the engine and the layers above it share.
#ifndef KILN_MATH_CONSTANTS_H
#define KILN_MATH_CONSTANTS_H

namespace Kiln {

// Half a turn in radians, as the nearest float.
inline constexpr float kPi = 3.14159265358979324f;

}  // namespace Kiln

#endif
