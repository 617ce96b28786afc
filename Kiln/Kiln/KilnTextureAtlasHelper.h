// Loading texture atlas pages: a page image registered as a texture resource and each
// rectangle its pack file names registered as a region of it, so pictures are asked for by
// name whether they come from their own file or from an atlas.
//
// A pack file has one region per line: the region's name (spaces allowed), then x, y, width
// and height of its block on the page, each after one space, and optionally " rot" for a
// block that holds its picture turned a quarter turn counter-clockwise, and last " @2x" (up to
// " @4x") for a picture of that many pixels to a unit of its shown size. Other lines are
// skipped.
#ifndef KILN_TEXTURE_ATLAS_HELPER_H
#define KILN_TEXTURE_ATLAS_HELPER_H

#include "Kiln/KilnBasicParser.h"
#include "Kiln/KilnString.h"

#include <cstdint>

namespace Kiln {

class ResourceManager;

namespace TextureAtlasHelper {

// One line of a pack; the name views the line.
struct PackRegion {
    StringView name;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool rotated = false;
    int32_t pixelScale = 1;
};

// False for a line that names no region.
bool ParsePackLine(StringView line, PackRegion& region);

// The three names through the manager's prefix rules, then LoadAtlasPage. With the process's
// manager, or the one given.
bool LoadAtlas(const String& packPath, const String& imagePath, bool premultiply, const String& regionPrefix);
bool LoadAtlas(ResourceManager& manager, const String& packPath, const String& imagePath, bool premultiply,
               const String& regionPrefix);

// Registers the page texture and the regions of its pack in the current group. True when
// the page was registered already (its pack is not read again) or its pack was read; false
// when the pack cannot be opened (the page texture stays registered).
bool LoadAtlasPage(const String& packPath, const String& imagePath, bool premultiply, const String& regionPrefix);
bool LoadAtlasPage(ResourceManager& manager, const String& packPath, const String& imagePath, bool premultiply,
                   const String& regionPrefix);

}  // namespace TextureAtlasHelper

}  // namespace Kiln

#endif
