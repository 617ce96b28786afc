// The base of the font resources: a resource that hands out its font object.
#ifndef KILN_RES_FONT_H
#define KILN_RES_FONT_H

#include "Kiln/KilnResource.h"

#include <cstdint>

namespace Kiln {

class FontSimple;

class ResFont : public Resource {
public:
    // The font of the resource; the kinds ignore both arguments. Null when the resource
    // could not build a font.
    virtual FontSimple* GetFont(const char* name, int32_t size) const = 0;
};

}  // namespace Kiln

#endif
