/*
 * Packs images into texture space in three ways and writes their pixels into the texture. Atlas
 * descends a binary tree of rectangles, splitting a leaf until it matches the request exactly.
 * Atlas2 and MultiAtlas keep a list of free rectangles sorted by short side, take the first that
 * fits and put the leftovers back through SplitRemainder. MultiAtlas shares one such list among
 * all its pages and opens a new page when nothing fits. Atlas and Atlas2 need Init before Add can
 * place anything.
 */
#include "Kiln/KilnAtlasTool.h"

#include "Kiln/KilnImageData.h"
#include "Kiln/KilnTexture.h"

#include <algorithm>

namespace Kiln {

namespace {

int32_t ShortSide(int32_t w, int32_t h)
{
    return std::min(w, h);
}

RectT<int> Union(const RectT<int>& a, const RectT<int>& b)
{
    // Also covers the gap between the two: 10x10 at (0,0) and 10x10 at (20,5) give 30x15 at (0,0).
    const int32_t left = std::min(a.x, b.x);
    const int32_t top = std::min(a.y, b.y);
    const int32_t right = std::max(a.x + a.width, b.x + b.width);
    const int32_t bottom = std::max(a.y + a.height, b.y + b.height);
    return RectT<int>{left, top, right - left, bottom - top};
}

// Inserts before the first element whose short side is not smaller, so the list stays
// sorted and, among equal keys, the newest comes first.
template <class R>
void InsertSorted(std::deque<R>& list, const R& piece)
{
    // Because of this order, a first-fit search ends at the fitting piece with the smallest short
    // side and saves the larger ones for later.
    const int32_t key = ShortSide(piece.width, piece.height);
    auto it = std::find_if(list.begin(), list.end(), [key](const R& r) { return ShortSide(r.width, r.height) >= key; });
    list.insert(it, piece);
}

// The guillotine cut of free rectangle `f` after a nw x nh block went into its top-left
// corner: the larger leftover keeps the full length of its side.
template <class R>
void SplitRemainder(std::deque<R>& list, const R& f, int32_t nw, int32_t nh, int32_t minimumSize)
{
    // Placing 30x20 in a free 100x60 leaves lw = 70 and lh = 40. As lh is smaller, right takes the
    // full height, 70x60 at x + 30, and bottom is 30x40 at y + 20. Otherwise bottom takes the full
    // width and right is only nh high. The two never overlap.
    const int32_t lw = f.width - nw;
    const int32_t lh = f.height - nh;
    // Copying f carries over its other fields, such as the page number of a MultiAtlas rectangle.
    R bottom = f;
    bottom.x = f.x;
    bottom.y = f.y + nh;
    bottom.height = lh;
    bottom.width = lh < lw ? nw : f.width;
    R right = f;
    right.x = f.x + nw;
    right.y = f.y;
    right.width = lw;
    right.height = lh < lw ? f.height : nh;
    auto keep = [minimumSize](const R& r) {
        // The comparison is strict: with a minimum of 4, a 4x50 strip is given up and a 5x50 one
        // is kept.
        return r.width > 0 && r.height > 0 && ShortSide(r.width, r.height) > minimumSize;
    };
    if (keep(bottom))
        InsertSorted(list, bottom);
    if (keep(right))
        InsertSorted(list, right);
}

}  // namespace

bool SortRects(const RectT<int>& a, const RectT<int>& b)
{
    // Strictly less, as std::sort requires; rectangles with equal short sides count as equivalent.
    return ShortSide(a.width, a.height) < ShortSide(b.width, b.height);
}

bool MultiAtlas::SortRects(const Rect& a, const Rect& b)
{
    return ShortSide(a.width, a.height) < ShortSide(b.width, b.height);
}

// ---- AtlasNode ----

AtlasNode::AtlasNode(AtlasNode* p, const RectT<int>& r) : parent(p), rect(r) {}

AtlasNode::~AtlasNode() = default;

// Returns a leaf of exactly w x h, or null when nothing fits. The leaf is not marked, so the
// caller must set used, or a later call could hand out the same place again.
AtlasNode* AtlasNode::Insert(int32_t w, int32_t h)
{
    // Iterative descent into the left child after a split keeps deep trees off the stack.
    AtlasNode* node = this;
    for (;;) {
        // A node with a left child has been split and has a right one too. The left subtree is
        // searched by recursion, the right by continuing the loop.
        if (node->left) {
            if (AtlasNode* found = node->left->Insert(w, h))
                return found;
            node = node->right.get();
            continue;
        }
        if (node->used || node->rect.width < w || node->rect.height < h)
            return nullptr;
        if (node->rect.width == w && node->rect.height == h)
            return node;
        node->left = std::make_unique<AtlasNode>(node, node->rect);
        node->right = std::make_unique<AtlasNode>(node, node->rect);
        // The cut runs across the side with more room to spare, and the left child always still
        // fits the request. For 30x20 in 100x50, the first cut gives a left child of 30x50, the
        // second one of 30x20, which matches exactly. Two cuts at most are needed.
        const int32_t dw = node->rect.width - w;
        const int32_t dh = node->rect.height - h;
        if (dh < dw) {
            node->left->rect.width = w;
            node->right->rect.x = node->rect.x + w;
            node->right->rect.width = node->rect.width - w;
        } else {
            node->left->rect.height = h;
            node->right->rect.y = node->rect.y + h;
            node->right->rect.height = node->rect.height - h;
        }
        node = node->left.get();
    }
}

// ---- Atlas ----

Atlas::~Atlas()
{
    Clean();
}

void Atlas::Init(int32_t width, int32_t height)
{
    // Destroys the previous tree, so node pointers obtained from it are no longer valid.
    Clean();
    root = std::make_unique<AtlasNode>(nullptr, RectT<int>{0, 0, width, height});
}

void Atlas::Clean()
{
    root.reset();
}

bool Atlas::Add(Texture* texture, const ImageData& image, RectT<int>& out)
{
    if (!root)
        return false;
    TextureData* record = texture ? texture->resolvePtr() : nullptr;
    const int32_t tw = record ? int32_t(record->info.width) : 0;
    const int32_t th = record ? int32_t(record->info.height) : 0;
    // Two spare pixels are reserved to the right and below, except on an axis where the image
    // spans the texture: 64 in a 64-wide texture would otherwise ask for 66 and never fit.
    const int32_t px = image.width == tw ? 0 : 2;
    const int32_t py = image.height == th ? 0 : 2;
    AtlasNode* node = root->Insert(image.width + px, image.height + py);
    if (!node)
        return false;
    node->used = true;
    // The node keeps the padded size; the caller gets the image's own size at the same corner.
    out = node->rect;
    out.width -= px;
    out.height -= py;
    if (record)
        record->UpdateRegion(out.x, out.y, image);
    bounds = Union(bounds, out);
    return true;
}

// ---- Atlas2 ----

void Atlas2::Init(int32_t width, int32_t height, int32_t minimum)
{
    minimumSize = minimum;
    bounds = RectT<int>();
    freeList.clear();
    // The whole area starts as the single free piece.
    freeList.push_back(RectT<int>{0, 0, width, height});
}

bool Atlas2::Add(Texture* texture, const ImageData& image, RectT<int>& out, int32_t paddingX, int32_t paddingY)
{
    int32_t px = paddingX;
    int32_t py = paddingY;
    TextureData* record = texture ? texture->resolvePtr() : nullptr;
    if (texture) {
        // An image as wide or as high as the texture gets no padding on that axis, since there is
        // no room for it.
        const TextureData& info = texture->resolve();
        if (image.width == int32_t(info.info.width))
            px = 0;
        if (image.height == int32_t(info.info.height))
            py = 0;
    }
    // Padding goes on both sides: width 30 with padding 1 takes 32, and the image starts at f.x +
    // 1.
    const int32_t nw = image.width + 2 * px;
    const int32_t nh = image.height + 2 * py;
    auto it = std::find_if(freeList.begin(), freeList.end(),
                           [nw, nh](const RectT<int>& f) { return f.width >= nw && f.height >= nh; });
    if (it == freeList.end())
        return false;
    // A copy, because erasing the entry and inserting the leftovers invalidate the iterator.
    const RectT<int> f = *it;
    out = RectT<int>{f.x + px, f.y + py, image.width, image.height};
    // Empty bounds are replaced, not merged; a union would stretch the first image's bounds to the
    // origin.
    bounds = (bounds.width < 1 || bounds.height < 1) ? out : Union(bounds, out);
    if (record)
        record->UpdateRegion(out.x, out.y, image);
    freeList.erase(it);
    SplitRemainder(freeList, f, nw, nh, minimumSize);
    return true;
}

// ---- MultiAtlas ----

MultiAtlas::MultiAtlas(int32_t pw, int32_t ph, int32_t minimum, TextureFormat f, int32_t padX, int32_t padY)
    : pageWidth(pw), pageHeight(ph), minimumSize(minimum), format(f), paddingX(padX), paddingY(padY)
{
}

MultiAtlas::~MultiAtlas() = default;

// Returns the page number, or -1 with out and texture unchanged. The padding is added once per
// cell, not once per side as in Atlas2.
int32_t MultiAtlas::Add(const ImageData& image, RectT<int>& out, Texture*& texture)
{
    const int32_t cw = image.width + paddingX;
    const int32_t ch = image.height + paddingY;
    auto it = std::find_if(freeList.begin(), freeList.end(),
                           [cw, ch](const Rect& r) { return r.width >= cw && r.height >= ch; });
    if (it != freeList.end()) {
        const Rect r = *it;
        freeList.erase(it);
        Place(r, cw, ch, image, texture, out);
        return r.page;
    }
    // A new page would not hold the cell either: opening one would only waste a page and
    // write outside it.
    if (cw > pageWidth - 2 * paddingX || ch > pageHeight - 2 * paddingY)
        return -1;
    // Page numbers beyond 255 cannot be addressed by a free rectangle.
    if (pages.size() >= kMaxPages)
        return -1;
    // Clamping on all three axes.
    Ptr<Texture> page = Texture::CreateEmptyMutableTexture(pageWidth, pageHeight, 42, format);
    // Checked before the page is stored, so a failed creation leaves the page list as it was.
    const TextureData* record = page ? page->resolvePtr() : nullptr;
    if (!record || !(record->flags & TEXTURE_MUTABLE))
        return -1;
    const int32_t p = int32_t(pages.size());
    pages.push_back(page);
    // The usable area is inset on all four sides: a 256 page with padding 2 offers 252 starting at
    // 2. The size check above uses the same figures, so the cell is known to fit.
    const Rect r{uint8_t(p), paddingX, paddingY, pageWidth - 2 * paddingX, pageHeight - 2 * paddingY};
    Place(r, cw, ch, image, texture, out);
    return p;
}

void MultiAtlas::Place(const Rect& r, int32_t cw, int32_t ch, const ImageData& image, Texture*& texture,
                       RectT<int>& out)
{
    // Centres the image in its cell; with an odd padding of 3 the offset is 1 and the extra pixel
    // falls to the right or below.
    const int32_t ox = (cw - image.width) / 2;
    const int32_t oy = (ch - image.height) / 2;
    out = RectT<int>{r.x + ox, r.y + oy, image.width, image.height};
    texture = r.page < pages.size() ? pages[r.page].Get() : nullptr;
    if (texture) {
        if (TextureData* record = texture->resolvePtr()) {
            // Without a margin the plain write is enough; otherwise the padded write gets the cell
            // and the image's offset within it.
            if (cw == image.width && ch == image.height)
                record->UpdateRegion(r.x, r.y, image);
            else
                record->UpdateRegionPadded(r.x, r.y, cw, ch, ox, oy, image);
        }
    }
    // The leftovers keep r's page number, so later images can fill this page before a new one is
    // opened.
    SplitRemainder(freeList, r, cw, ch, minimumSize);
}

}  // namespace Kiln
