/*
 * Packs pictures onto shelves of atlas pages and writes each page as an image with a text that
 * lists its regions. BuildAtlas drives the work: it reads the pictures, hands their sizes to
 * PackAtlas, copies the pixels to the places it gets back and writes the files, then removes pages
 * left by a longer earlier run. Picture, size and region share one index along that path, so none
 * of the three lists may be reordered alone. Each file reaches its final name by a rename.
 */
#include "AtlasPack.h"

#include "ImageRecipes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <set>
#include <system_error>

namespace kbundle {

namespace {

// The smallest power of two that holds the used pixels, capped at the page size: 300 used pixels
// give 512 on a page of 2048. The cap wins over the power of two, so 1100 used pixels on a page of
// 1500 give 1500.
int pageSide(int used, int pageSize)
{
    int side = 1;
    while (side < used)
        side *= 2;
    return std::min(side, pageSize);
}

std::string pictureSize(AtlasPicture const& p)
{
    return std::to_string(p.width) + "x" + std::to_string(p.height);
}

// The picture into the page at (x, y), its edge pixels repeated over `padding` pixels round it.
void placeInto(Canvas& page, Canvas const& picture, int x, int y, int padding)
{
    for (int py = -padding; py < picture.height + padding; ++py) {
        // Clamping the source row and column makes the padding repeat the nearest edge pixel. With
        // padding 2, px starts at -2 and reads column 0 three times before it moves on.
        int const sy = std::clamp(py, 0, picture.height - 1);
        for (int px = -padding; px < picture.width + padding; ++px) {
            int const sx = std::clamp(px, 0, picture.width - 1);
            int const dx = x + px;
            int const dy = y + py;
            if (dx < 0 || dy < 0 || dx >= page.width || dy >= page.height)
                continue;
            std::copy_n(&picture.pixels[(size_t(sy) * size_t(picture.width) + size_t(sx)) * 4], 4,
                        &page.pixels[(size_t(dy) * size_t(page.width) + size_t(dx)) * 4]);
        }
    }
}

// Pages count from 0 in the code and from 1 in file names: page 0 of base "ui" is ui1.png.
std::string pageFile(std::string const& base, int page, char const* extension)
{
    return base + std::to_string(page + 1) + extension;
}

// Written beside its place and renamed, so an interrupted run leaves no half-written page.
bool writeAtomically(std::filesystem::path const& target, std::string& why,
                     std::function<bool(std::string const& file, std::string& why)> const& write)
{
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    // The temporary name keeps the target's extension at its end: ui1.png is first written as
    // ui1.png.partial.png, in the same folder.
    std::filesystem::path const partial = target.string() + ".partial" + target.extension().string();
    if (!write(partial.string(), why)) {
        std::filesystem::remove(partial, error);
        return false;
    }
    std::filesystem::rename(partial, target, error);
    if (error) {
        why = "cannot be renamed into place: " + error.message();
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
}

bool writeText(std::string const& text, std::string const& file, std::string& why)
{
    std::ofstream out(file, std::ios::binary);
    out << text;
    // Closing flushes the buffer, so a write that fails late still shows in the stream state
    // tested next.
    out.close();
    if (!out)
        why = "could not be written";
    return bool(out);
}

}  // namespace

// Fills shelves from left to right and starts a new shelf, then a new page, when a cell (picture
// plus padding on both sides) does not fit. Three 28x28 pictures on a 64 page with padding 2 make
// cells of 32: they land at (2,2), (34,2) and, on the next shelf, (2,34).
bool PackAtlas(std::vector<AtlasPicture> const& pictures, int pageSize, int padding, AtlasLayout& out, std::string& why)
{
    out = AtlasLayout();
    std::set<std::string> names;
    for (AtlasPicture const& p : pictures) {
        if (p.width < 1 || p.height < 1) {
            why = "\"" + p.name + "\" has no pixels";
            return false;
        }
        // Tested before any placing: a cell that passes fits an empty page, so the loop below
        // needs no failure case.
        if (p.width + 2 * padding > pageSize || p.height + 2 * padding > pageSize) {
            why = "\"" + p.name + "\" (" + pictureSize(p) + ") is larger than an atlas page (" +
                  std::to_string(pageSize) + "x" + std::to_string(pageSize) + " with " + std::to_string(padding) +
                  " pixels of padding round each picture)";
            return false;
        }
        if (!names.insert(p.name).second) {
            why = "\"" + p.name + "\" is given twice";
            return false;
        }
    }
    // Indices are sorted, not the pictures, so each region can be stored at its picture's own
    // place.
    std::vector<size_t> order(pictures.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        AtlasPicture const& l = pictures[a];
        AtlasPicture const& r = pictures[b];
        if (l.height != r.height)
            return l.height > r.height;
        if (l.width != r.width)
            return l.width > r.width;
        return l.name < r.name;
    });
    out.regions.resize(pictures.size());
    int page = -1;
    int shelfY = 0;
    int shelfHeight = 0;
    int cursorX = 0;
    int usedWidth = 0;
    // Does nothing while no page is open. That covers the first picture and an empty list, which
    // gives no pages.
    auto closePage = [&]() {
        if (page >= 0)
            out.pages.emplace_back(pageSide(usedWidth, pageSize), pageSide(shelfY + shelfHeight, pageSize));
    };
    for (size_t i : order) {
        AtlasPicture const& p = pictures[i];
        int const cellWidth = p.width + 2 * padding;
        int const cellHeight = p.height + 2 * padding;
        if (page >= 0 && cursorX + cellWidth > pageSize) {
            shelfY += shelfHeight;
            shelfHeight = 0;
            cursorX = 0;
        }
        // Comes after the shelf break, so shelfY is already that of the shelf the cell would go
        // on.
        if (page < 0 || shelfY + cellHeight > pageSize) {
            closePage();
            ++page;
            shelfY = 0;
            shelfHeight = 0;
            cursorX = 0;
            usedWidth = 0;
        }
        out.regions[i] = AtlasRegion{p.name, page, cursorX + padding, shelfY + padding, p.width, p.height, p.scale};
        cursorX += cellWidth;
        usedWidth = std::max(usedWidth, cursorX);
        shelfHeight = std::max(shelfHeight, cellHeight);
    }
    closePage();
    return true;
}

std::string AtlasPackText(AtlasLayout const& layout, int page)
{
    std::string text;
    for (AtlasRegion const& r : layout.regions)
        if (r.page == page)
            text += r.name + " " + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) +
                    " " + std::to_string(r.height) + (r.scale > 1 ? " @" + std::to_string(r.scale) + "x\n" : "\n");
    return text;
}

bool BuildAtlas(AtlasDeclaration const& atlas, std::string const& bundleDir, int pageSize, int padding,
                std::string& why)
{
    namespace fs = std::filesystem;
    fs::path const root(bundleDir);
    std::vector<Canvas> images;
    std::vector<AtlasPicture> pictures;
    images.reserve(atlas.pictures.size());
    for (std::string const& name : atlas.pictures) {
        images.emplace_back(1, 1);
        std::string reason;
        if (!ReadImage((root / name).string(), images.back(), reason)) {
            why = "the picture \"" + name + "\" " + reason;
            return false;
        }
        pictures.push_back(AtlasPicture{name, images.back().width, images.back().height, images.back().scale});
    }
    AtlasLayout layout;
    if (!PackAtlas(pictures, pageSize, padding, layout, why))
        return false;
    for (int page = 0; page < int(layout.pages.size()); ++page) {
        Canvas canvas(layout.pages[size_t(page)].first, layout.pages[size_t(page)].second);
        // PackAtlas keeps the order of the pictures, so region i belongs to images[i].
        for (size_t i = 0; i < layout.regions.size(); ++i)
            if (layout.regions[i].page == page)
                placeInto(canvas, images[i], layout.regions[i].x, layout.regions[i].y, padding);
        std::string const text = AtlasPackText(layout, page);
        // The image first: the engine takes a page as present once its pack is there.
        std::string const image = pageFile(atlas.base, page, ".png");
        std::string const pack = pageFile(atlas.base, page, ".pack");
        std::string reason;
        if (!writeAtomically(root / image, reason,
                             [&](std::string const& file, std::string& w) { return WriteImage(canvas, file, w); })) {
            why = "\"" + image + "\" " + reason;
            return false;
        }
        if (!writeAtomically(root / pack, reason,
                             [&](std::string const& file, std::string& w) { return writeText(text, file, w); })) {
            why = "\"" + pack + "\" " + reason;
            return false;
        }
    }
    // Bounded by the files there are: each round removes one page.
    std::error_code error;
    // Page numbers from 0 make the page count the first stale page: with two pages written, the
    // search starts at base3.pack.
    for (int page = int(layout.pages.size()); fs::exists(root / pageFile(atlas.base, page, ".pack"), error); ++page) {
        if (!fs::remove(root / pageFile(atlas.base, page, ".pack"), error)) {
            why = "the old page \"" + pageFile(atlas.base, page, ".pack") + "\" cannot be removed";
            return false;
        }
        fs::remove(root / pageFile(atlas.base, page, ".png"), error);
    }
    return true;
}

}  // namespace kbundle
