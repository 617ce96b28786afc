/*
 * Loads vector and colour-bitmap fonts through FreeType and turns single characters into glyphs on
 * shared atlas pages. ResFontFT owns the atlas and one FontFT, which keeps an ordered list of font
 * files and asks them in turn until one can supply a character. That file renders the glyph,
 * optionally resamples it or converts it to a distance field, expands it to four channels and
 * places it in the atlas. InitLibrary has to run before fonts are added, because a file added
 * without a running library gets no face. Faces remember the library generation they were opened
 * under, so those that died with a stopped library are treated as absent.
 */
#include "Kiln/KilnResFontFT.h"

#include "Kiln/KilnFile.h"
#include "Kiln/KilnImageData.h"
#include "Kiln/KilnTexture.h"

#include "IwDebug.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace Kiln {

// The flag is stored in loadFlags and handed to FT_Load_Glyph as it is, so it must equal
// FreeType's own value.
static_assert(FontFT::FontFTInternal::kLoadColor == FT_LOAD_COLOR);

// Null while no library runs; opening a face and GetFace both check it first.
FT_LibraryRec_* _library = nullptr;
// Width and height of an atlas page. The ResFontFT constructor sizes its atlas from them, and
// LoadGlyph refuses glyphs that exceed them.
int32_t FT_ATLAS_SIZE[2] = {1024, 1024};
int32_t FT_SNAP_SIZE = 1000;

namespace {

// How many owners asked for the library (one per resource manager).
int32_t libraryUsers = 0;
// Bumped whenever a library starts, so faces of a stopped one are recognised as dead.
uint32_t libraryGeneration = 0;

constexpr float kLanczosPi = 3.1415925f;
constexpr float kSqrt2 = 1.4142137f;
// Distance of a pixel that no edge reaches.
constexpr float kFar = 1000000.0f;

// ---- Lanczos kernel ----

float Sinc(float x)
{
    // Near zero sin(x) / x loses precision and at zero divides by zero, so the first terms of its
    // series, 1 - x²/6 + x⁴/120, replace it.
    if (x > -0.01f && x < 0.01f) {
        const float x2 = x * x;
        return 1.0f + x2 * (x2 / 120.0f - 1.0f / 6.0f);
    }
    return std::sin(x) / x;
}

// The weight of a sample t source pixels away under a kernel of radius a: 1 at t = 0, practically
// 0 at other whole distances, negative in places between them, and exactly 0 from the radius
// outwards.
float Lanczos(float t, float a)
{
    if (std::fabs(t) >= a)
        return 0.0f;
    return Sinc(kLanczosPi * t) * Sinc(kLanczosPi * t / a);
}

// ---- Anti-aliased Euclidean distance transform ----

// Sobel-like gradient at the edge pixels (values strictly between 0 and 1) off the border.
void ComputeGradient(const float* img, int32_t w, int32_t h, float* gx, float* gy)
{
    // The outermost pixels lack neighbours on one side and are skipped. They keep the zeros the
    // caller filled in, which EdgeDistance handles with its axis-aligned formula.
    for (int32_t y = 1; y < h - 1; ++y) {
        for (int32_t x = 1; x < w - 1; ++x) {
            const int32_t k = y * w + x;
            if (!(img[k] > 0.0f && img[k] < 1.0f))
                continue;
            float dx = -img[k - w - 1] - kSqrt2 * img[k - 1] - img[k + w - 1] + img[k - w + 1] + kSqrt2 * img[k + 1] +
                       img[k + w + 1];
            float dy = -img[k - w - 1] - kSqrt2 * img[k - w] - img[k - w + 1] + img[k + w - 1] + kSqrt2 * img[k + w] +
                       img[k + w + 1];
            const float length = dx * dx + dy * dy;
            // The gradient is brought to unit length and points towards rising coverage. Where
            // opposite neighbours cancel out it stays (0, 0) rather than being divided by zero.
            if (length > 0.0f) {
                const float l = std::sqrt(length);
                dx /= l;
                dy /= l;
            }
            gx[k] = dx;
            gy[k] = dy;
        }
    }
}

// Distance from a pixel's centre to the edge through a pixel of coverage a, the edge
// running across the gradient direction.
float EdgeDistance(float gx, float gy, float a)
{
    // For an edge parallel to a pixel side the coverage is the distance itself: a = 0.25 puts the
    // edge 0.25 from the centre, and a = 0.75 gives -0.25, the centre lying inside the shape.
    if (gx == 0.0f || gy == 0.0f)
        return 0.5f - a;
    const float length = std::sqrt(gx * gx + gy * gy);
    if (length > 0.0f) {
        gx /= length;
        gy /= length;
    }
    // Coverage depends only on the edge's slope, so all directions fold into the octant where gx
    // >= gy >= 0.
    gx = std::fabs(gx);
    gy = std::fabs(gy);
    if (gx < gy)
        std::swap(gx, gy);
    // a1 is the coverage at which the edge stops cutting off just a corner triangle. Below it the
    // triangle's area gives the distance, between a1 and 1 - a1 the relation is linear, and above
    // that the uncovered corner is the triangle. For a 45 degree edge gx = gy = 0.707 and a1 =
    // 0.5, so a = 0.125 gives 0.707 - 0.354 = 0.354.
    const float a1 = 0.5f * gy / gx;
    if (a < a1)
        return 0.5f * (gx + gy) - std::sqrt(2.0f * gx * gy * a);
    if (a < 1.0f - a1)
        return (0.5f - a) * gx;
    return -0.5f * (gx + gy) + std::sqrt(2.0f * gx * gy * (1.0f - a));
}

// Spreads the distance to the nearest shape edge from the edge pixels over the image, by repeated
// sweeps in which pixels take over their neighbours' nearest edge pixel. It borrows the image and
// gradients, which must stay unchanged during Run, and owns its results.
struct DistanceField {
    const float* img;
    const float* gx;
    const float* gy;
    int32_t w;
    int32_t h;
    std::vector<float> dist;
    // The step from the nearest known edge pixel to this one, so subtracting it from a pixel's
    // position finds the edge pixel. A step of (0, 0) means the pixel refers to itself.
    std::vector<int32_t> offX;
    std::vector<int32_t> offY;

    // The distance at pixel i through the edge pixel that candidate c points to, c's
    // offset extended by (nx - c's, ny - c's).
    float Candidate(int32_t c, int32_t nx, int32_t ny) const
    {
        // Follows the neighbour's stored step back to the edge pixel it refers to.
        const int32_t closest = c - offX[size_t(c)] - offY[size_t(c)] * w;
        float a = std::clamp(img[closest], 0.0f, 1.0f);
        // A neighbour that no edge has reached still refers to itself, an empty pixel, and has
        // nothing to offer.
        if (a == 0.0f)
            return kFar;
        const float di = std::sqrt(float(nx) * float(nx) + float(ny) * float(ny));
        // The edge is taken to run across the line from the edge pixel to this one; without such a
        // line the local gradient serves. One pixel to the right of a fully covered one, di is 1
        // and df is 0.5 - 1, which gives 0.5, the distance to their common side.
        const float df = di == 0.0f ? EdgeDistance(gx[closest], gy[closest], a) : EdgeDistance(float(nx), float(ny), a);
        return di + df;
    }

    // Tries the neighbour at (x + sx, y + sy); the step to the edge grows by (-sx, -sy).
    bool Try(int32_t i, int32_t sx, int32_t sy)
    {
        // For the left neighbour sx is -1: if its edge pixel lies 2 columns to its left, nx
        // becomes 2 + 1 = 3 for this pixel.
        const int32_t c = i + sx + sy * w;
        const int32_t nx = offX[size_t(c)] - sx;
        const int32_t ny = offY[size_t(c)] - sy;
        const float d = Candidate(c, nx, ny);
        // The required gain of 0.001 keeps rounding noise from counting as progress; without it
        // the sweeps in Run might not come to rest.
        if (d < dist[size_t(i)] - 0.001f) {
            offX[size_t(i)] = nx;
            offY[size_t(i)] = ny;
            dist[size_t(i)] = d;
            return true;
        }
        return false;
    }

    void Run()
    {
        const size_t n = size_t(w) * size_t(h);
        dist.assign(n, 0.0f);
        offX.assign(n, 0);
        offY.assign(n, 0);
        // Empty pixels start at kFar, partly covered ones at their own edge distance, and fully
        // covered ones keep the 0 from assign.
        for (size_t i = 0; i < n; ++i) {
            if (img[i] <= 0.0f)
                dist[i] = kFar;
            else if (img[i] < 1.0f)
                dist[i] = EdgeDistance(gx[i], gy[i], img[i]);
        }
        bool changed;
        // One pair of sweeps can miss a better edge pixel that has to travel against the sweep
        // direction, so the pairs repeat until one changes nothing.
        do {
            changed = false;
            // Forward: each row from its upper neighbours, then right to left.
            for (int32_t y = 1; y < h; ++y) {
                for (int32_t x = 0; x < w; ++x) {
                    const int32_t i = y * w + x;
                    // A pixel at or below 0 is inside the shape or at least half covered, and
                    // needs no neighbour to improve it.
                    if (dist[size_t(i)] <= 0.0f)
                        continue;
                    if (x > 0) {
                        changed |= Try(i, -1, 0);
                        changed |= Try(i, -1, -1);
                    }
                    changed |= Try(i, 0, -1);
                    if (x < w - 1)
                        changed |= Try(i, 1, -1);
                }
                // The first sweep carried values rightwards within the row; this one carries them
                // leftwards, starting at w - 2 because the last column has no right neighbour.
                for (int32_t x = w - 2; x >= 0; --x) {
                    const int32_t i = y * w + x;
                    if (dist[size_t(i)] > 0.0f)
                        changed |= Try(i, 1, 0);
                }
            }
            // Backward: each row from its lower neighbours, then left to right.
            for (int32_t y = h - 2; y >= 0; --y) {
                for (int32_t x = w - 1; x >= 0; --x) {
                    const int32_t i = y * w + x;
                    if (dist[size_t(i)] <= 0.0f)
                        continue;
                    if (x < w - 1) {
                        changed |= Try(i, 1, 0);
                        changed |= Try(i, 1, 1);
                    }
                    changed |= Try(i, 0, 1);
                    if (x > 0)
                        changed |= Try(i, -1, 1);
                }
                for (int32_t x = 1; x < w; ++x) {
                    const int32_t i = y * w + x;
                    if (dist[size_t(i)] > 0.0f)
                        changed |= Try(i, -1, 0);
                }
            }
        } while (changed);
        // Edge pixels more than half covered hold negative distances, which count as 0 so that the
        // inner and outer fields can be subtracted.
        for (float& d : dist)
            d = std::max(d, 0.0f);
    }
};

// Row y of a rasterised bitmap, counted from the top; a negative pitch means the rows are
// stored bottom up.
const uint8_t* BitmapRow(const FT_Bitmap& bitmap, int32_t y)
{
    // With 3 rows and a pitch of -4 the top row starts at buffer + 8, and adding the negative
    // pitch then walks down to buffer + 4 and buffer.
    const uint8_t* top = bitmap.pitch < 0 ? bitmap.buffer + (intptr_t(bitmap.rows) - 1) * -bitmap.pitch : bitmap.buffer;
    return top + intptr_t(y) * bitmap.pitch;
}

// Coverage of a rasterised bitmap, 0 to 255, for the grey and the one-bit modes.
bool ReadCoverage(const FT_Bitmap& bitmap, std::vector<uint8_t>& out)
{
    const int32_t w = int32_t(bitmap.width);
    const int32_t h = int32_t(bitmap.rows);
    out.resize(size_t(w) * size_t(h));
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = BitmapRow(bitmap, y);
        uint8_t* dst = out.data() + size_t(y) * size_t(w);
        // One-bit rows hold eight pixels to a byte, the leftmost in the top bit: pixel 10 is bit
        // 0x20 of byte 1. Any other mode returns false, and the contents of `out` are then not to
        // be used.
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
            std::copy(row, row + w, dst);
        else if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
            for (int32_t x = 0; x < w; ++x)
                dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        else
            return false;
    }
    return true;
}

}  // namespace

// ---- FontFT::FontFTInternal ----

FontFT::FontFTInternal::FontFTInternal(const char* filePath, int32_t pixelSize, int32_t adjust, bool distanceField)
    : path(filePath ? filePath : ""), size(pixelSize), yAdjust(adjust), sdf(distanceField)
{
    // -1 is this class's own code for a missing library or unreadable file; other nonzero values
    // come from FreeType. After a failure the object stays in the font list without a face, and
    // GetFace returns null.
    const int32_t error = CreateFTFaceFromFile(path.c_str());
    if (error != 0) {
        if (error == -1)
            S3E_TRACE("FONT", "FontFT: cannot read the font file %s", path.c_str());
        else
            S3E_TRACE("FONT", "FontFT: %s is not a font (FreeType error %d)", path.c_str(), int(error));
        return;
    }
    hasKerning = FT_HAS_KERNING(face);
    FT_ULong tableLength = 0;
    // With no buffer and a length of 0 the call reports just the table's size, which is enough to
    // tell whether the font carries colour bitmaps.
    if (FT_Load_Sfnt_Table(face, FT_MAKE_TAG('C', 'B', 'D', 'T'), 0, nullptr, &tableLength) == 0 && tableLength != 0) {
        loadFlags |= kLoadColor;
        if (face->num_fixed_sizes > 0) {
            // Colour bitmaps exist only in fixed sizes, so the one nearest in height is selected,
            // the earlier one on a tie, and scale records the remaining factor: a requested size
            // of 32 from bitmaps 128 high gives 0.25.
            int32_t best = 0;
            for (int32_t i = 1; i < face->num_fixed_sizes; ++i)
                if (std::abs(face->available_sizes[i].height - size) <
                    std::abs(face->available_sizes[best].height - size))
                    best = i;
            FT_Select_Size(face, best);
            scale = float(size) / float(face->available_sizes[best].height);
        }
    } else if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(size, 0))) != 0) {
        S3E_TRACE("FONT", "FontFT: %s has no size %d", path.c_str(), int(size));
    }
}

// A face whose library has stopped was destroyed with it, and releasing it a second time would
// touch freed memory; GetFace filters that case out.
FontFT::FontFTInternal::~FontFTInternal()
{
    // The face reads the file: it goes first, unless its library took it down already.
    if (FT_Face live = GetFace())
        FT_Done_Face(live);
}

// Feeds FreeType from the engine's File. FreeType keeps a pointer to `record`, and the record
// points back to this object, so it must stay at one address for as long as the face lives.
struct FontFT::FontFTInternal::FileStream {
    File file;
    FT_StreamRec record{};
    // FreeType reads a glyph in a few pieces of a few bytes each, a seek before every one:
    // a stretch of the file kept here serves the pieces of nearby glyphs, where each was a
    // seek and a refill of the platform's buffer (over a thousand calls for one face's
    // glyphs at the first frame).
    static constexpr unsigned long kWindowBytes = 16384;
    // Allocated at the first read that goes through it. A windowLength of 0 means it holds nothing
    // usable.
    std::unique_ptr<unsigned char[]> window;
    unsigned long windowStart = 0;
    unsigned long windowLength = 0;

    // FreeType asks only within the size it was given; a count of 0 is a plain seek, which
    // the next read makes for itself.
    static unsigned long Read(FT_Stream from, unsigned long offset, unsigned char* to, unsigned long count)
    {
        FileStream& s = *static_cast<FileStream*>(from->descriptor.pointer);
        // File positions are ints. FreeType takes a nonzero result as failure for a seek, but a
        // result of 0 as failure for a read, hence the two values.
        if (offset > static_cast<unsigned long>(INT32_MAX))
            return count == 0 ? 1 : 0;
        if (count == 0)
            return 0;
        // The comparisons subtract instead of adding so that large offsets cannot wrap round. With
        // a window of 16384 bytes from 1000, a read of 20 bytes at 5000 passes because 4000 <=
        // 16364, and copies from position 4000.
        if (offset >= s.windowStart && count <= s.windowLength && offset - s.windowStart <= s.windowLength - count) {
            std::memcpy(to, s.window.get() + (offset - s.windowStart), count);
            return count;
        }
        // Reads as large as the window gain nothing from it, and ranges beyond the end cannot fill
        // it; both go to the file directly.
        if (count >= kWindowBytes || offset >= from->size || count > from->size - offset) {
            s.windowLength = 0;
            if (!s.file.seek(int(offset), S3E_FILESEEK_SET))
                return 0;
            return s.file.read(to, int(count)) ? count : 0;
        }
        if (!s.window)
            s.window = std::make_unique<unsigned char[]>(kWindowBytes);
        const unsigned long length = std::min(kWindowBytes, from->size - offset);
        // Marked empty before the buffer is overwritten, so that a failed read cannot leave the
        // old range describing new or partial bytes.
        s.windowLength = 0;
        if (!s.file.seek(int(offset), S3E_FILESEEK_SET) || !s.file.read(s.window.get(), int(length)))
            return 0;
        // The checks above ensure that count fits in the length just read, even where the window
        // is cut short by the end of the file.
        s.windowStart = offset;
        s.windowLength = length;
        std::memcpy(to, s.window.get(), count);
        return count;
    }
    // The file closes with its owner, which outlives the face.
    static void Close(FT_Stream) {}
};

// Returns 0 on success, -1 when there is no library or no readable, non-empty file, and otherwise
// FreeType's error. The members are set only on success; on every earlier return `opened` closes
// the file.
int32_t FontFT::FontFTInternal::CreateFTFaceFromFile(const char* filePath)
{
    if (!_library)
        return -1;
    auto opened = std::make_unique<FileStream>();
    if (!filePath || !opened->file.open(filePath, "rb"))
        return -1;
    const int length = opened->file.getFileSize();
    if (length < 1)
        return -1;
    opened->record.size = static_cast<unsigned long>(length);
    opened->record.descriptor.pointer = opened.get();
    opened->record.read = &FileStream::Read;
    opened->record.close = &FileStream::Close;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &opened->record;
    FT_Face made = nullptr;
    const FT_Error error = FT_Open_Face(_library, &args, 0, &made);
    if (error != 0)
        return int32_t(error);
    stream = std::move(opened);  // the record stays where it is: the face's stream stays valid
    face = made;
    // The member on the left takes the value of the namespace's counter on the right.
    libraryGeneration = Kiln::libraryGeneration;
    return 0;
}

FT_FaceRec_* FontFT::FontFTInternal::GetFace() const
{
    // Both checks are needed: a stopped library leaves the counter as it was, and a restarted one
    // makes _library non-null again although the old face is gone.
    return face && _library && libraryGeneration == Kiln::libraryGeneration ? face : nullptr;
}

// False tells FontFT::LoadGlyph to try the next file. The glyph may already hold its codepoint by
// then, so its contents count only after true.
bool FontFT::FontFTInternal::LoadGlyph(MultiAtlas* atlas, int32_t c, Glyph& glyph)
{
    FT_Face f = GetFace();
    if (!f || c < 0)
        return false;
    // Index 0 is the font's missing-glyph box. Treating it as failure lets a later file supply the
    // character.
    const FT_UInt index = FT_Get_Char_Index(f, FT_ULong(c));
    if (index == 0)
        return false;
    if (FT_Load_Glyph(f, index, FT_Int32(loadFlags)) != 0)
        return false;
    FT_GlyphSlot slot = f->glyph;
    // A glyph larger than an atlas page could never be placed, and a font from outside may
    // state outlines of any size: rendering it and its distance field grow with its area.
    const FT_Pos boxWidth = slot->metrics.width >> 6;
    // FreeType measures in 64ths of a pixel, so the shift yields whole pixels: 1216 becomes 19.
    const FT_Pos boxHeight = slot->metrics.height >> 6;
    if (boxWidth > FT_ATLAS_SIZE[0] || boxHeight > FT_ATLAS_SIZE[1]) {
        S3E_TRACE("FONT", "FontFT: %s: glyph %d is larger than an atlas page (%ld x %ld): left out", path.c_str(),
                  int(c), long(boxWidth), long(boxHeight));
        return false;
    }
    if (FT_Render_Glyph(slot, FT_Render_Mode(renderMode)) != 0)
        return false;

    int32_t xAdvance = int32_t(slot->advance.x >> 6);
    int32_t yAdvance = int32_t(slot->advance.y >> 6);
    int32_t xOffset = slot->bitmap_left;
    // FreeType counts bitmap_top upwards from the baseline while glyph offsets run downwards,
    // hence the sign.
    int32_t yOffset = -slot->bitmap_top;
    int32_t width = int32_t(slot->bitmap.width);
    int32_t height = int32_t(slot->bitmap.rows);
    glyph.codepoint = c;

    // A space has no pixels: it skips the atlas, leaves the texture and its coordinates untouched,
    // and still succeeds with its advance.
    if (width > 0 && height > 0) {
        std::vector<uint8_t> pixels;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_BGRA) {
            // Brings measurements from the fixed bitmap size to the requested one, rounded: 136 at
            // a scale of 0.25 becomes 34.
            auto scaled = [this](int32_t v) { return int32_t(float(v) * scale + 0.5f); };
            xAdvance = scaled(xAdvance);
            yAdvance = scaled(yAdvance);
            xOffset = scaled(xOffset);
            yOffset = scaled(yOffset);
            // A very small scale could round the width to 0, which the resampler would refuse; the
            // height is set to the font size itself.
            const int32_t dw = std::max(1, int32_t(float(width) * scale + 0.5f));
            const int32_t dh = std::max(1, size);
            // Rows packed, as the resampler takes them.
            std::vector<uint8_t> source(size_t(width) * size_t(height) * 4);
            for (int32_t y = 0; y < height; ++y) {
                const uint8_t* row = BitmapRow(bitmap, y);
                std::copy(row, row + size_t(width) * 4, source.begin() + ptrdiff_t(size_t(y) * size_t(width) * 4));
            }
            pixels.resize(size_t(dw) * size_t(dh) * 4);
            LanczosResample(source.data(), width, height, pixels.data(), dw, dh, 3);
            // Blue-green-red to red-green-blue, with alpha applied.
            for (size_t p = 0; p < pixels.size(); p += 4) {
                const float alpha = float(pixels[p + 3]) / 255.0f;
                // Blue is kept aside because red is written over it on the next line.
                const uint8_t blue = pixels[p];
                pixels[p] = uint8_t(float(pixels[p + 2]) * alpha);
                pixels[p + 1] = uint8_t(float(pixels[p + 1]) * alpha);
                pixels[p + 2] = uint8_t(float(blue) * alpha);
            }
            width = dw;
            height = dh;
        } else {
            std::vector<uint8_t> coverage;
            if (!ReadCoverage(bitmap, coverage)) {
                S3E_TRACE("FONT", "FontFT: %s: glyph %d has an unsupported pixel mode %d", path.c_str(), int(c),
                          int(bitmap.pixel_mode));
                return false;
            }
            if (sdf) {
                // The margin leaves room for the distance to fall off outside the outline. A width
                // of 30 gets 6 pixels on either side and becomes 42, and the offsets move back by
                // the margin so that the ink stays in place; the advances do not change.
                const int32_t marginX = int32_t(float(width) * 0.2f + 0.5f);
                const int32_t marginY = int32_t(float(height) * 0.2f + 0.5f);
                xOffset -= marginX;
                yOffset -= marginY;
                const int32_t fw = width + 2 * marginX;
                const int32_t fh = height + 2 * marginY;
                std::vector<float> field(size_t(fw) * size_t(fh), 0.0f);
                for (int32_t y = 0; y < height; ++y)
                    for (int32_t x = 0; x < width; ++x)
                        field[size_t(y + marginY) * size_t(fw) + size_t(x + marginX)] =
                            float(coverage[size_t(y) * size_t(width) + size_t(x)]) / 255.0f;
                make_distance_mapd(field.data(), fw, fh);
                pixels.resize(field.size() * 4);
                // make_distance_mapd yields 0 deep inside, 0.5 on the outline and 1 far outside.
                // Inverting turns these into 255, 127 and 0, stored alike in all four channels.
                for (size_t p = 0; p < field.size(); ++p)
                    std::fill_n(pixels.begin() + ptrdiff_t(p * 4), 4, uint8_t(int32_t((1.0f - field[p]) * 255.0f)));
                width = fw;
                height = fh;
            } else {
                // The same coverage in colour and alpha makes a white glyph with alpha already
                // applied: 128 becomes 128, 128, 128, 128.
                pixels.resize(coverage.size() * 4);
                for (size_t p = 0; p < coverage.size(); ++p)
                    std::fill_n(pixels.begin() + ptrdiff_t(p * 4), 4, coverage[p]);
            }
        }

        // Without an atlas a glyph that has pixels fails here, while an empty one never gets this
        // far.
        if (!atlas)
            return false;
        const ImageData image(width, height, width * 4, TextureFormat::R8G8B8A8, pixels.data());
        RectT<int> placed;
        Texture* page = nullptr;
        const TextureData* record = nullptr;
        // The page's record supplies the divisors below, so a page without a record or size is
        // treated like a full atlas.
        if (atlas->Add(image, placed, page) < 0 || !page || !(record = page->resolvePtr()) || record->info.width == 0 ||
            record->info.height == 0) {
            S3E_TRACE("FONT", "FontFT: %s: no atlas room for glyph %d", path.c_str(), int(c));
            return false;
        }
        const float pageWidth = float(record->info.width);
        const float pageHeight = float(record->info.height);
        // Texture coordinates are fractions of the page: x = 256 on a page 1024 wide gives 0.25.
        glyph.u = float(placed.x) / pageWidth;
        glyph.v = float(placed.y) / pageHeight;
        glyph.uvWidth = float(placed.width) / pageWidth;
        glyph.uvHeight = float(placed.height) / pageHeight;
        glyph.texture = page;
    }

    glyph.width = int16_t(width);
    glyph.height = int16_t(height);
    glyph.xOffset = int16_t(xOffset);
    // The file's adjustment is in final pixels and is not scaled; a positive one moves the glyph
    // down.
    glyph.yOffset = int16_t(int16_t(yOffset) + yAdjust);
    glyph.xAdvance = int16_t(xAdvance);
    glyph.yAdvance = int16_t(yAdvance);
    return true;
}

// Resamples four-channel, tightly packed pixels. Each output pixel is the weighted mean of the
// source pixels around its mapped position, with a kernel of radius `a` in source pixels that does
// not widen when shrinking. Empty sizes or null buffers leave dst untouched.
void FontFT::FontFTInternal::LanczosResample(const uint8_t* src, int32_t sw, int32_t sh, uint8_t* dst, int32_t dw,
                                             int32_t dh, int32_t a)
{
    if (!src || !dst || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return;
    const float ry = float(sh) / float(dh);
    const float rx = float(sw) / float(dw);
    const float radius = float(a);
    for (int32_t i = 0; i < dh; ++i) {
        // From 128 rows to 32, ry is 4 and output row 5 maps to source row 20; with a = 3 the loop
        // below visits rows 18 to 23.
        const float sy = float(i) * ry;
        const int32_t y0 = int32_t(sy);
        for (int32_t j = 0; j < dw; ++j) {
            const float sx = float(j) * rx;
            const int32_t x0 = int32_t(sx);
            float sum[4] = {0, 0, 0, 0};
            float weights = 0.0f;
            for (int32_t n = std::max(y0 - a + 1, 0); n <= y0 + a && n < sh; ++n) {
                // A separable kernel: the weight of a sample is the product of its horizontal
                // and vertical weights, so an unscaled copy reproduces its source.
                const float wy = Lanczos(sy - float(n), radius);
                for (int32_t m = std::max(x0 - a + 1, 0); m <= x0 + a && m < sw; ++m) {
                    const float w = Lanczos(sx - float(m), radius) * wy;
                    const uint8_t* p = src + (size_t(n) * size_t(sw) + size_t(m)) * 4;
                    for (int ch = 0; ch < 4; ++ch)
                        sum[ch] += w * (float(p[ch]) / 255.0f);
                    // Near the borders part of the kernel falls outside the image. Dividing by the
                    // weights actually used keeps those pixels from darkening.
                    weights += w;
                }
            }
            uint8_t* out = dst + (size_t(i) * size_t(dw) + size_t(j)) * 4;
            for (int ch = 0; ch < 4; ++ch) {
                // No samples (or weights that cancel out) leave the pixel transparent black.
                const float v = weights != 0.0f ? std::clamp(sum[ch] / weights, 0.0f, 1.0f) : 0.0f;
                // The clamp above matters for this conversion: the kernel's negative weights can
                // push a channel below 0 or above 1.
                out[ch] = uint8_t(v * 255.0f);
            }
        }
    }
}

// Replaces coverage from 0 to 1 with a signed distance to the outline, limited to 5 pixels either
// way and mapped to 0 to 1. The same buffer serves as input, scratch space and result.
float* FontFT::FontFTInternal::make_distance_mapd(float* img, int32_t w, int32_t h)
{
    if (!img || w <= 0 || h <= 0)
        return img;
    const size_t n = size_t(w) * size_t(h);
    std::vector<float> gx(n, 0.0f);
    std::vector<float> gy(n, 0.0f);

    ComputeGradient(img, w, h, gx.data(), gy.data());
    DistanceField outside{img, gx.data(), gy.data(), w, h, {}, {}, {}};
    outside.Run();

    std::fill(gx.begin(), gx.end(), 0.0f);
    std::fill(gy.begin(), gy.end(), 0.0f);
    // Inverting the coverage swaps inside and outside, so a second run measures depth within the
    // shape. This has to wait until the first run is finished, since `outside` reads the same
    // buffer; from here on only its dist is used.
    for (size_t i = 0; i < n; ++i)
        img[i] = 1.0f - img[i];
    ComputeGradient(img, w, h, gx.data(), gy.data());
    DistanceField inside{img, gx.data(), gy.data(), w, h, {}, {}, {}};
    inside.Run();

    for (size_t i = 0; i < n; ++i) {
        // At most one side is large for a given pixel: 2 pixels outside gives d = 2 and stores
        // 0.7, 2 pixels inside gives -2 and stores 0.3.
        const float d = std::clamp(outside.dist[i] - inside.dist[i], -5.0f, 5.0f);
        img[i] = (d + 5.0f) / 10.0f;
    }
    return img;
}

// ---- FontFT ----

FontFT::FontFT(MultiAtlas* glyphAtlas) : atlas(glyphAtlas) {}

FontFT::~FontFT() = default;

// Appends a fallback, consulted after the files already present. The first file added sets the
// line metrics and the distance-field flag for the whole font.
void FontFT::AddFont(const char* path, int32_t size, int32_t yAdjust, bool sdf)
{
    fonts.emplace_back(path, size, yAdjust, sdf);
    if (fonts.size() == 1)
        InitMetrics(sdf);
}

// Puts the file ahead of the others for glyph lookup. The line metrics stay those of the first
// file ever added, unless this is that file.
void FontFT::AddPriorityFont(const char* path, int32_t size, int32_t yAdjust, bool sdf)
{
    fonts.emplace_front(path, size, yAdjust, sdf);
    if (fonts.size() == 1)
        InitMetrics(sdf);
}

// Called while the list holds exactly one file, so the front is the file just added.
void FontFT::InitMetrics(bool sdf)
{
    const FontFTInternal& front = fonts.front();
    // A first file that is no font has no line metrics to give: they stay 0.
    int32_t baseline = 0;
    int32_t lineHeight = 0;
    if (FT_Face face = front.GetFace()) {
        const float scale = front.GetScale();
        baseline = int32_t(scale * float(face->size->metrics.height / 64));
        lineHeight = int32_t(scale * float(baseline));
    }
    Init(front.GetPath().c_str(), front.GetSize(), baseline, lineHeight);
    SetSDF(sdf);
}

// List order is priority. A file that has the character but cannot render or place it also passes
// the request on to the next.
bool FontFT::LoadGlyph(int32_t codepoint, Glyph& glyph)
{
    for (FontFTInternal& file : fonts)
        if (file.LoadGlyph(atlas, codepoint, glyph))
            return true;
    return false;
}

// The adjustment between two characters in whole pixels, 0 when no file knows the pair. Files
// without a live face or kerning data are passed over, even if they supply the glyphs.
int32_t FontFT::GetKerning(int32_t first, int32_t second) const
{
    if (first < 0 || second < 0)
        return 0;
    for (const FontFTInternal& file : fonts) {
        FT_Face face = file.GetFace();
        if (!face || !file.HasKerning())
            continue;
        const FT_UInt left = FT_Get_Char_Index(face, FT_ULong(first));
        if (left == 0)
            continue;
        // The first file that has the first character decides.
        const FT_UInt right = FT_Get_Char_Index(face, FT_ULong(second));
        // Glyph indices have meaning only within one face, so a pair split between two files gets
        // no kerning.
        if (right == 0)
            return 0;
        FT_Vector kerning;
        if (FT_Get_Kerning(face, left, right, FT_KERNING_DEFAULT, &kerning) != 0)
            return 0;
        // 0.015625 is 1/64, FreeType's unit: -128 at a scale of 0.5 gives -2 * 0.5 = -1. The
        // conversion drops any fraction.
        return kerning.x != 0 ? int32_t(float(kerning.x) * 0.015625f * file.GetScale()) : 0;
    }
    return 0;
}

// ---- ResFontFT ----

ResFontFT::ResFontFT()
    : atlas(FT_ATLAS_SIZE[0], FT_ATLAS_SIZE[1], 3, TextureFormat::R8G8B8A8, 20, 20), font(new FontFT(&atlas))
{
}

ResFontFT::~ResFontFT()
{
    // Text objects may keep the font alive past its resource; it must not reach the atlas.
    if (font)
        font->DetachAtlas();
    // Releases this resource's hold while the atlas still exists; the members are destroyed after
    // this body.
    font = nullptr;
}

// Counts users, so calls must be paired with FreeLibrary. A failed start still counts its user,
// and a later call tries again because _library is null.
void ResFontFT::InitLibrary()
{
    if (libraryUsers++ > 0 && _library)
        return;
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) {
        S3E_TRACE("FONT", "FontFT: FreeType did not start");
        _library = nullptr;
        return;
    }
    _library = made;
    // Faces opened under an earlier library now carry an older number, and GetFace rejects them.
    ++libraryGeneration;
}

// The library stops with its last user, taking down the faces still open in it. Surplus calls
// leave the count at 0.
void ResFontFT::FreeLibrary()
{
    if (libraryUsers > 0 && --libraryUsers > 0)
        return;
    libraryUsers = 0;
    if (_library)
        FT_Done_FreeType(_library);
    _library = nullptr;
}

int32_t ResFontFT::GetSnapSize()
{
    return FT_SNAP_SIZE;
}

void ResFontFT::SetSnapSize(int32_t size)
{
    FT_SNAP_SIZE = size;
}

// Set the page size before making font resources: an atlas gets its dimensions in the ResFontFT
// constructor and is not resized here.
void ResFontFT::SetAtlasSize(int32_t width, int32_t height)
{
    FT_ATLAS_SIZE[0] = width;
    FT_ATLAS_SIZE[1] = height;
}

// Opens no font file; the font has no glyphs to give until AddFont or AddPriorityFont supplies
// one.
ResFontFT* ResFontFT::Create(const char* resourceName, bool distanceField)
{
    ResFontFT* made = new ResFontFT();
    made->Init(resourceName, distanceField);
    return made;
}

void ResFontFT::Init(const char* resourceName, bool distanceField)
{
    name = String(resourceName ? resourceName : "");
    // Must be set before files are added, since AddFont passes the flag on and files already added
    // keep the value they were given.
    sdf = distanceField;
}

ResFontFT* ResFontFT::AddFont(const char* path, int32_t size, int32_t yAdjust)
{
    font->AddFont(path, size, yAdjust, sdf);
    // Returning the resource lets calls be chained, so fallback files can be listed in order of
    // preference.
    return this;
}

ResFontFT* ResFontFT::AddPriorityFont(const char* path, int32_t size, int32_t yAdjust)
{
    font->AddPriorityFont(path, size, yAdjust, sdf);
    return this;
}

FontFT* ResFontFT::GetFont(const char*, int32_t) const
{
    // The font object is made in the constructor, so it is there even before a file has been
    // added.
    return font.Get();
}

}  // namespace Kiln
