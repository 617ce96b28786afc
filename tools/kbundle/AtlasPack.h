// Texture atlases of the bundle: pictures the generators made, packed into pages that the
// engine loads by base name (base1.png with base1.pack, base2.png ...). Each region is named
// by its picture's bundle path, so a lookup by that name finds the region as it would have
// found the loose file. Pictures are never turned; each lies in a ring of padding that repeats
// its edge pixels, so filtering at its border never reaches a neighbour.
#ifndef KBUNDLE_ATLAS_PACK_H
#define KBUNDLE_ATLAS_PACK_H

#include "AssetList.h"

#include <string>
#include <utility>
#include <vector>

namespace kbundle {

struct AtlasPicture {
    std::string name;
    int width = 0;
    int height = 0;
    int scale = 1;  // pixels to a unit of its shown size
};

struct AtlasRegion {
    std::string name;
    int page = 0;  // from 0; written as page + 1
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int scale = 1;
};

struct AtlasLayout {
    std::vector<AtlasRegion> regions;  // in the order of the pictures given
    // Each page's width and height: the used part, up to the next power of two, at most the
    // page size.
    std::vector<std::pair<int, int>> pages;
};

constexpr int kAtlasPageSize = 2048;
constexpr int kAtlasPadding = 2;

// Places every picture on pages of pageSize x pageSize: shelves of pictures sorted tallest
// first (then widest, then by name), so the same pictures always give the same layout. False
// with the reason when a picture and its padding are larger than a page, or a name repeats.
bool PackAtlas(std::vector<AtlasPicture> const& pictures, int pageSize, int padding, AtlasLayout& out,
               std::string& why);

// The pack file of one page: "name x y width height", one region a line, with " @2x" after a
// picture of two pixels to a unit of its shown size.
std::string AtlasPackText(AtlasLayout const& layout, int page);

// Reads the atlas's pictures from the bundle folder, packs them and writes its pages there;
// pages of an earlier run past the new last one are removed, so the engine loads none of
// them. Each file is written beside its place and renamed. False with the reason.
bool BuildAtlas(AtlasDeclaration const& atlas, std::string const& bundleDir, int pageSize, int padding,
                std::string& why);

}  // namespace kbundle

#endif
