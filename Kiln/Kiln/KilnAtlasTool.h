// Rectangle packers that place small images into larger textures at run time and upload
// them there. MultiAtlas is the one in use (the outline-font glyph cache): it opens a new
// page whenever no free rectangle is big enough. Atlas (a tree of two-way splits) and
// Atlas2 (a sorted free list) pack into one existing texture. Main thread only.
#ifndef KILN_ATLAS_TOOL_H
#define KILN_ATLAS_TOOL_H

#include "Kiln/KilnRect.h"
#include "Kiln/KilnRefCount.h"
#include "Kiln/KilnTextureFormat.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace Kiln {

class ImageData;
class Texture;

// Orders free rectangles by their shorter side, smallest first.
bool SortRects(const RectT<int>& a, const RectT<int>& b);

class AtlasNode {
public:
    AtlasNode(AtlasNode* parent, const RectT<int>& rect);
    ~AtlasNode();
    AtlasNode(const AtlasNode&) = delete;
    AtlasNode& operator=(const AtlasNode&) = delete;

    // The leaf that takes a w x h rectangle (the caller marks it used), or null.
    AtlasNode* Insert(int32_t w, int32_t h);

    AtlasNode* parent;
    std::unique_ptr<AtlasNode> left;
    std::unique_ptr<AtlasNode> right;
    RectT<int> rect;
    bool used = false;
};

class Atlas {
public:
    Atlas() = default;
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    void Init(int32_t width, int32_t height);
    // Places and uploads the image; false (nothing changed) when it does not fit.
    bool Add(Texture* texture, const ImageData& image, RectT<int>& out);
    void Clean();

    const RectT<int>& GetBounds() const { return bounds; }

private:
    RectT<int> bounds;
    std::unique_ptr<AtlasNode> root;
};

class Atlas2 {
public:
    Atlas2() = default;

    void Init(int32_t width, int32_t height, int32_t minimumSize);
    // Places the image with the padding on every side and uploads it when a texture is
    // given; false (nothing changed) when no free rectangle holds it.
    bool Add(Texture* texture, const ImageData& image, RectT<int>& out, int32_t paddingX, int32_t paddingY);
    void Clean() { freeList.clear(); }

    const RectT<int>& GetBounds() const { return bounds; }
    const std::deque<RectT<int>>& GetFreeList() const { return freeList; }

private:
    RectT<int> bounds;
    std::deque<RectT<int>> freeList;
    int32_t minimumSize = 3;
};

class MultiAtlas {
public:
    struct Rect {
        uint8_t page = 0;
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;

        bool operator==(const Rect&) const = default;
    };
    static bool SortRects(const Rect& a, const Rect& b);

    // The page number is 8 bits wide.
    static constexpr size_t kMaxPages = 256;

    MultiAtlas(int32_t pageWidth, int32_t pageHeight, int32_t minimumSize, TextureFormat format, int32_t paddingX,
               int32_t paddingY);
    ~MultiAtlas();
    MultiAtlas(const MultiAtlas&) = delete;
    MultiAtlas& operator=(const MultiAtlas&) = delete;

    // Places and uploads the image; returns its page number and sets `out` and `texture`,
    // or returns -1 and leaves both unchanged when no page can take it (a page could not
    // be made, all 256 pages are in use, or its cell is larger than a page).
    int32_t Add(const ImageData& image, RectT<int>& out, Texture*& texture);
    // The placement step of Add: the image centred in a cw x ch cell at the top-left of the
    // free rectangle `r` (which the caller has taken off the list); the rest goes back.
    void Place(const Rect& r, int32_t cw, int32_t ch, const ImageData& image, Texture*& texture, RectT<int>& out);

    const std::vector<Ptr<Texture>>& GetTextures() const { return pages; }
    const std::deque<Rect>& GetFreeList() const { return freeList; }

private:
    std::deque<Rect> freeList;
    std::vector<Ptr<Texture>> pages;
    int32_t pageWidth;
    int32_t pageHeight;
    int32_t minimumSize;
    TextureFormat format;
    int32_t paddingX;
    int32_t paddingY;
};

}  // namespace Kiln

#endif
