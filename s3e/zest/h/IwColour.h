// The platform's colour record: red, green, blue, alpha; read as a little-endian 32-bit
// value red is the lowest byte. Kept apart so that headers needing only the colour stay light.
#ifndef IW_COLOUR_H
#define IW_COLOUR_H

#include "s3eTypes.h"

struct CIwColour {
    uint8 r = 0;
    uint8 g = 0;
    uint8 b = 0;
    uint8 a = 0;
};

#endif
