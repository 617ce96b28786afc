// Renders a bitmap font from an outline font: page images (PNG, white glyphs with alpha,
// optionally over a soft drop shadow) and an XML descriptor of the glyphs and kerning
// pairs, in the form the engine's bitmap-font loader reads.
//
//   kfont_gen <font.ttf> <out.fnt> <pixel size> <shadow 0|1> [page size]
//
// Page images are written beside the descriptor as <stem>_<n>.png.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One character's metrics and pixels. The offsets run from the pen position and the top of the
// line to the image's top left corner, padding included. Position and page stay 0 until packing; a
// blank character keeps width 0 and no pixels.
struct Char {
    uint32_t id = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0, page = 0;
    std::vector<uint8_t> rgba;  // width x height x 4
};

// The characters the game's texts use: ASCII, Latin-1, Latin Extended-A and the common
// typographic marks.
std::vector<uint32_t> CharacterSet()
{
    std::vector<uint32_t> set;
    for (uint32_t c = 0x20; c <= 0x7E; ++c)
        set.push_back(c);
    // The codes from 0x7F to 0x9F are left out, being control codes without a glyph.
    for (uint32_t c = 0xA0; c <= 0x17F; ++c)
        set.push_back(c);
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Au, 0x201Cu, 0x201Du, 0x201Eu, 0x2022u, 0x2026u,
                       0x2039u, 0x203Au, 0x20ACu, 0x2122u})
        set.push_back(c);
    return set;
}

// The buffer must hold at least w x h x 4 bytes. Rows are taken from the top, so a smaller h
// simply leaves out the lower rows of a page.
bool WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // With no error handler given, libpng reports a failure by jumping back here, where setjmp
    // then returns non-zero and the cleanup runs. It must therefore be set before the first call
    // that writes.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, uint32_t(w), uint32_t(h), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba.data() + size_t(y) * size_t(w) * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so a disk that fills up late still counts as a
    // failure.
    return std::fclose(f) == 0;
}

// A box blur of radius r, run twice (close to a Gaussian), over an alpha plane.
std::vector<float> Blur(const std::vector<float>& src, int w, int h, int r)
{
    // Each pass blurs the rows from a into b, then the columns from b back into a, so no sum reads
    // a value already blurred in its own direction.
    std::vector<float> a = src, b(src.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float s = 0;
                for (int k = -r; k <= r; ++k) {
                    const int xx = x + k;
                    if (xx >= 0 && xx < w)
                        s += a[size_t(y) * w + xx];
                }
                // The divisor stays the full window even at the border, so pixels outside count as
                // empty. With r = 1, a row of 0, 0, 1, 0, 0 becomes 0, 1/3, 1/3, 1/3, 0.
                b[size_t(y) * w + x] = s / float(2 * r + 1);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float s = 0;
                for (int k = -r; k <= r; ++k) {
                    const int yy = y + k;
                    if (yy >= 0 && yy < h)
                        s += b[size_t(yy) * w + x];
                }
                a[size_t(y) * w + x] = s / float(2 * r + 1);
            }
    }
    return a;
}

// Makes text fit for a double-quoted attribute, which is why single quotes pass unchanged. Other
// bytes are copied as they are, so UTF-8 sequences survive.
std::string XmlEscape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

}  // namespace

// Renders every glyph, packs the images into pages, writes the pages and then the descriptor,
// which needs the positions, page count and page height found before it. Exit status is 2 for bad
// arguments and 1 for a failure in the work itself.
int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s font.ttf out.fnt size shadow(0|1) [page size]\n", argv[0]);
        return 2;
    }
    const std::string ttf = argv[1];
    const std::string out = argv[2];
    const int size = std::atoi(argv[3]);
    const bool shadow = std::atoi(argv[4]) != 0;
    const int pageSize = argc > 5 ? std::atoi(argv[5]) : 512;
    // atoi gives 0 for text that is no number, so such a size or page size is refused here too.
    if (size < 4 || size > 512 || pageSize < 64 || pageSize > 4096) {
        std::fprintf(stderr, "kfont_gen: bad size or page size\n");
        return 2;
    }

    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    // FreeType returns 0 on success, and the chain stops at the first error, so the face is never
    // sized before it is open. A width of 0 means the same as the height.
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, ttf.c_str(), 0, &face) ||
        FT_Set_Pixel_Sizes(face, 0, FT_UInt(size))) {
        std::fprintf(stderr, "kfont_gen: cannot open %s as a font\n", ttf.c_str());
        return 1;
    }

    // Shadow: offset down and right by a sixteenth of the size, softened by a blur.
    const int shadowOffset = shadow ? std::max(1, size / 16) : 0;
    // At size 48 the offset is 3 and the blur 2; at size 10 both divisions give 0 and are raised
    // to 1.
    const int blur = shadow ? std::max(1, size / 24) : 0;
    const int pad = blur;  // room for the blur on every side
    // FreeType's metrics are in 64ths of a pixel, hence the shifts by 6: 1856 becomes 29. The base
    // is the distance from the top of the line to the baseline.
    const int base = int(face->size->metrics.ascender >> 6);
    const int lineHeight = int(face->size->metrics.height >> 6);

    std::vector<Char> chars;
    for (uint32_t cp : CharacterSet()) {
        const FT_UInt index = FT_Get_Char_Index(face, cp);
        // Index 0 is the font's missing-glyph box. Skipping it leaves the character out of the
        // descriptor.
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL))
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        Char c;
        c.id = cp;
        c.xadvance = int(slot->advance.x >> 6);
        const int bw = int(bm.width), bh = int(bm.rows);
        // A space has no image but must still move the pen, so it is kept for its advance.
        if (bw == 0 || bh == 0) {
            c.xoffset = slot->bitmap_left;
            c.yoffset = base - slot->bitmap_top;
            chars.push_back(std::move(c));
            continue;
        }
        // The shadow needs extra room only to the right and below. With offset 3 and blur 2, a 20
        // x 30 glyph gets a 27 x 37 image.
        const int w = bw + 2 * pad + shadowOffset;
        const int h = bh + 2 * pad + shadowOffset;
        std::vector<float> cover(size_t(w) * h, 0.0f);
        // Rows of the bitmap lie pitch bytes apart, which can be more than its width. Coverage 0
        // to 255 becomes 0 to 1.
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x)
                cover[size_t(y + pad) * w + (x + pad)] = bm.buffer[size_t(y) * size_t(std::abs(bm.pitch)) + x] / 255.0f;
        std::vector<float> shade;
        if (shadow) {
            std::vector<float> moved(cover.size(), 0.0f);
            // The bounds drop only the last rows and columns, which are empty padding, so no part
            // of the glyph is lost.
            for (int y = 0; y + shadowOffset < h; ++y)
                for (int x = 0; x + shadowOffset < w; ++x)
                    moved[size_t(y + shadowOffset) * w + (x + shadowOffset)] = cover[size_t(y) * w + x];
            shade = Blur(moved, w, h, blur);
        }
        c.width = w;
        c.height = h;
        // Taking the padding off both offsets keeps the glyph itself where it would stand without
        // a shadow. With base 30, bitmap_top 22 and pad 2, yoffset is 6.
        c.xoffset = slot->bitmap_left - pad;
        c.yoffset = base - slot->bitmap_top - pad;
        c.rgba.assign(size_t(w) * h * 4, 0);
        for (size_t i = 0; i < cover.size(); ++i) {
            // White glyph over a black shadow at 60 %, composited with straight alpha.
            const float ga = cover[i];
            // Coverage 0.5 over shade 0.5 gives sa 0.3, a 0.65 and white 0.77, stored as colour
            // 196 and alpha 166. A fully clear pixel takes white 0, which avoids dividing by zero.
            const float sa = shadow ? shade[i] * 0.6f : 0.0f;
            const float a = ga + sa * (1 - ga);
            const float white = a > 0 ? ga / a : 0;
            const uint8_t v = uint8_t(std::lround(std::clamp(white, 0.0f, 1.0f) * 255));
            c.rgba[i * 4 + 0] = v;
            c.rgba[i * 4 + 1] = v;
            c.rgba[i * 4 + 2] = v;
            c.rgba[i * 4 + 3] = uint8_t(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
        }
        chars.push_back(std::move(c));
    }

    // Shelf packing, tallest first, one pixel apart; a new page when a page is full.
    std::vector<size_t> order(chars.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Only the indices are sorted, so the descriptor still lists characters in code order. The
    // stable sort keeps equal heights in that order too.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return chars[a].height > chars[b].height; });
    std::vector<std::vector<uint8_t>> pages(1, std::vector<uint8_t>(size_t(pageSize) * pageSize * 4, 0));
    int penX = 1, penY = 1, shelf = 0;
    for (size_t i : order) {
        Char& c = chars[i];
        if (c.width == 0)
            continue;
        // A glyph needs a free pixel on each side, so a 512 page takes at most 510. Past this
        // check, a fresh page is sure to have room.
        if (c.width + 2 > pageSize || c.height + 2 > pageSize) {
            std::fprintf(stderr, "kfont_gen: glyph U+%04X larger than a page\n", c.id);
            return 1;
        }
        // On a 512 page with penX at 480, a width of 31 just fits, while 32 would need 513 and
        // starts a new shelf.
        if (penX + c.width + 1 > pageSize) {
            penX = 1;
            penY += shelf + 1;
            shelf = 0;
        }
        // This must follow the shelf check, as it tests the penY that a new shelf may have moved.
        // Earlier pages are not gone back to.
        if (penY + c.height + 1 > pageSize) {
            pages.emplace_back(size_t(pageSize) * pageSize * 4, 0);
            penX = 1;
            penY = 1;
            shelf = 0;
        }
        c.page = int(pages.size()) - 1;
        c.x = penX;
        c.y = penY;
        // Taken only now, because adding a page can move the vector's elements and leave an older
        // reference dangling.
        std::vector<uint8_t>& page = pages.back();
        for (int y = 0; y < c.height; ++y)
            std::copy_n(c.rgba.data() + size_t(y) * c.width * 4, size_t(c.width) * 4,
                        page.data() + (size_t(c.y + y) * pageSize + c.x) * 4);
        penX += c.width + 1;
        shelf = std::max(shelf, c.height);
    }

    // For "ui/title.fnt" the folder is "ui/" and the stem "title", giving "title_0.png". The
    // descriptor names pages without the folder, so the files must stay together.
    const size_t slash = out.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : out.substr(0, slash + 1);
    std::string stem = slash == std::string::npos ? out : out.substr(slash + 1);
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".fnt") == 0)
        stem.resize(stem.size() - 4);
    // A font on one page keeps only the rows its glyphs use (and the border under the last
    // shelf), rounded up to four: the fonts fill about half of their page, and the game
    // decodes every row of a page the first time it draws from it. Glyphs are placed by the
    // page's own size, so nothing else changes.
    const int pageHeight = pages.size() == 1 ? std::min(pageSize, (penY + shelf + 1 + 3) & ~3) : pageSize;
    std::vector<std::string> pageFiles;
    for (size_t p = 0; p < pages.size(); ++p) {
        pageFiles.push_back(stem + "_" + std::to_string(p) + ".png");
        if (!WritePng(folder + pageFiles.back(), pageSize, pageHeight, pages[p])) {
            std::fprintf(stderr, "kfont_gen: cannot write %s\n", (folder + pageFiles.back()).c_str());
            return 1;
        }
    }

    struct Kern {
        uint32_t first, second;
        int amount;
    };
    std::vector<Kern> kerns;
    if (FT_HAS_KERNING(face)) {
        // Order matters in kerning, so each character is tried on both sides, also with itself.
        // Pairs that come to 0 whole pixels are left out.
        for (const Char& a : chars)
            for (const Char& b : chars) {
                FT_Vector k;
                if (FT_Get_Kerning(face, FT_Get_Char_Index(face, a.id), FT_Get_Char_Index(face, b.id),
                                   FT_KERNING_DEFAULT, &k) == 0 &&
                    (k.x >> 6) != 0)
                    kerns.push_back({a.id, b.id, int(k.x >> 6)});
            }
    }

    FILE* f = std::fopen(out.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "kfont_gen: cannot write %s\n", out.c_str());
        return 1;
    }
    // FreeType may give no family or style name, and a string cannot be built from a null pointer.
    const std::string faceName = XmlEscape(std::string(face->family_name ? face->family_name : "") + " " +
                                           (face->style_name ? face->style_name : ""));
    std::fprintf(f, "<?xml version=\"1.0\"?>\n<font>\n");
    // The padding runs up, right, down, left; the shadow's offset widens the right and bottom.
    std::fprintf(f, "  <info face=\"%s\" size=\"%d\" bold=\"0\" italic=\"0\" unicode=\"1\" padding=\"%d,%d,%d,%d\"/>\n",
                 faceName.c_str(), size, pad, pad + shadowOffset, pad + shadowOffset, pad);
    std::fprintf(f,
                 "  <common lineHeight=\"%d\" base=\"%d\" scaleW=\"%d\" scaleH=\"%d\" pages=\"%zu\" packed=\"0\"/>\n",
                 lineHeight, base, pageSize, pageHeight, pages.size());
    std::fprintf(f, "  <pages>\n");
    for (size_t p = 0; p < pageFiles.size(); ++p)
        std::fprintf(f, "    <page id=\"%zu\" file=\"%s\"/>\n", p, XmlEscape(pageFiles[p]).c_str());
    // Blank characters are counted as well, matching the entries the loop writes.
    std::fprintf(f, "  </pages>\n  <chars count=\"%zu\">\n", chars.size());
    for (const Char& c : chars)
        std::fprintf(f,
                     "    <char id=\"%u\" x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" xoffset=\"%d\" yoffset=\"%d\" "
                     "xadvance=\"%d\" page=\"%d\" chnl=\"15\"/>\n",
                     c.id, c.x, c.y, c.width, c.height, c.xoffset, c.yoffset, c.xadvance, c.page);
    std::fprintf(f, "  </chars>\n");
    if (!kerns.empty()) {
        std::fprintf(f, "  <kernings count=\"%zu\">\n", kerns.size());
        for (const Kern& k : kerns)
            std::fprintf(f, "    <kerning first=\"%u\" second=\"%u\" amount=\"%d\"/>\n", k.first, k.second, k.amount);
        std::fprintf(f, "  </kernings>\n");
    }
    std::fprintf(f, "</font>\n");
    const bool ok = std::fclose(f) == 0;
    // The face goes first, since closing the library also frees the faces still open in it.
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return ok ? 0 : 1;
}
