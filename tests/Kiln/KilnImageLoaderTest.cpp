#include "Kiln/KilnImageLoader.h"
#include "Kiln/KilnTexture.h"

#include "KilnRecordingBackEnd.h"
#include "PlatformFixture.h"
#include "TraceCapture.h"

#include "kgfx/kgfx.h"
#include "kgfx/kgfx_test.h"

// clang-format off
#include <csetjmp>
#include <cstdio>
#include <png.h>
#include <jpeglib.h>
#include <zlib.h>
// clang-format on

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Kiln::ImageLoader;

namespace {

using Bytes = std::vector<uint8_t>;

// ---- Writing test files with the libraries themselves ----

struct PngShape {
    uint32_t width;
    uint32_t height;
    int colourType;
    int bitDepth;
    bool interlaced;
    // Left null by the tests; makePng fills it with pointers into the pixel bytes.
    png_bytepp rows;
    // Null means that no palette chunk is written.
    const png_color* palette;
    int paletteCount;
    // One alpha value per palette entry, used with palette images. For grey or RGB files
    // transparency is a single key colour, given in `trnsColour` instead.
    const uint8_t* trns;  // palette alpha
    int trnsCount;
    const png_color_16* trnsColour;  // grey or colour key
};

// Only trivial locals here: the library's error jump lands in this frame.
bool writePngTo(FILE* fp, const PngShape& s)
{
    // With no handlers given, libpng reports an error by jumping to the png_jmpbuf point set
    // below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // An error in one of the calls below returns here a second time with a non-zero value. The
    // setjmp has to run before them, or the jump would have no valid target.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, fp);
    png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colourType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (s.palette)
        png_set_PLTE(png, info, s.palette, s.paletteCount);
    // One call serves both kinds of transparency; the kind not in use is passed as null.
    if (s.trns || s.trnsColour)
        png_set_tRNS(png, info, s.trns, s.trnsCount, s.trnsColour);
    png_write_info(png, info);
    // Takes the complete image and performs the seven passes itself when the header says Adam7.
    png_write_image(png, s.rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// A PNG file's bytes from packed rows of `rowBytes`.
Bytes makePng(PngShape s, Bytes& pixels, size_t rowBytes)
{
    std::vector<png_bytep> rows;
    // Row pointers stay valid because `pixels` is not resized before the image has been written.
    for (uint32_t y = 0; y < s.height; ++y)
        rows.push_back(pixels.data() + y * rowBytes);
    // The shape was passed by value, so the caller's copy keeps its null rows.
    s.rows = rows.data();
    char* buffer = nullptr;
    size_t size = 0;
    FILE* fp = open_memstream(&buffer, &size);
    const bool ok = fp && writePngTo(fp, s);
    // A memory stream guarantees its buffer pointer and size only after a flush or close, so the
    // stream is closed before either is read.
    if (fp)
        fclose(fp);
    Bytes out;
    if (ok)
        out.assign(buffer, buffer + size);
    // The stream's buffer is allocated with malloc and belongs to the caller. If the stream could
    // not be opened the pointer is still null, which free accepts. An empty result then tells the
    // caller of the failure.
    free(buffer);
    return out;
}

// JPEG of packed rows with `components` channels in `space`, quality 100.
Bytes makeJpeg(uint32_t width, uint32_t height, int components, J_COLOR_SPACE space, const Bytes& pixels)
{
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    // The error manager has to be in place before the compressor is created, since creation can
    // already report errors. The standard one ends the process on a fatal error, which is
    // acceptable for input the test builds itself.
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates and grows the memory itself and leaves it to
    // the caller to free.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = width;
    c.image_height = height;
    c.input_components = components;
    c.in_color_space = space;
    // The defaults depend on the input colour space, so they are set after it and before the
    // quality.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 100, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < height) {
        // The library's row type is not const although compression only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t(c.next_scanline) * width * components);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // Pointer and size are final once jpeg_finish_compress has run. Destroying the compressor does
    // not free this buffer, so it can still be copied here.
    Bytes out(buffer, buffer + size);
    free(buffer);
    return out;
}

// What the library itself decodes from a JPEG file: packed rows in its default output space.
Bytes decodeJpeg(const Bytes& file)
{
    // JPEG is lossy, so the pixels that went into a file cannot serve as the expected result.
    // Decoding with libjpeg directly gives the rows a loader should reproduce: three bytes per
    // pixel for colour and one for grey.
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, file.data(), (unsigned long)file.size());
    jpeg_read_header(&d, TRUE);
    jpeg_start_decompress(&d);
    // The output size and channel count are known once decompression has started, so the buffer
    // cannot be sized earlier.
    Bytes out(size_t(d.output_width) * d.output_height * d.output_components);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = out.data() + size_t(d.output_scanline) * d.output_width * d.output_components;
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return out;
}

// A colour per pixel index, all channels varied.
uint8_t channel(uint32_t i, int c)
{
    // The multipliers are odd, so a channel runs through all 256 values before it repeats. For
    // pixel 4, channel 0 is 4 * 13 + 5 = 57.
    static const int mul[4] = {13, 29, 61, 17}, add[4] = {5, 7, 3, 40};
    return uint8_t(i * mul[c] + add[c]);
}

// Flat 16 x 16 blocks survive JPEG's subsampling and transform nearly exactly.
Bytes blockColours(uint32_t width, uint32_t height, int components)
{
    Bytes p;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Numbers the blocks four to a row, so the numbers stay distinct for images up to 64
            // pixels wide. In block 5, channel 1 is 40 + 370 % 180 = 50; the remainder applies to
            // the product alone and keeps values within 40 to 219.
            const uint32_t block = (y / 16) * 4 + x / 16;
            for (int c = 0; c < components; ++c)
                p.push_back(uint8_t(40 + block * 37 * (c + 1) % 180));
        }
    }
    return p;
}

// What one pass through a loader produced, kept after the loader itself is gone. `strips` has one
// entry per successful Load and stays empty when Init fails.
struct Loaded {
    bool initOk = false;
    int kind = 0;
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    std::vector<Bytes> strips;
};

class ImageLoaderTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }

    // Every block a loader delivers until Load answers false.
    static void drain(ImageLoader& loader, Loaded& out)
    {
        // The guard stops a loader that would go on answering true; the check after the loop then
        // fails instead of the test hanging.
        for (int guard = 0; guard < 1000 && loader.Load(); ++guard) {
            const kgfx::Memory* m = loader.TakeMemory();
            if (!m) {
                ADD_FAILURE() << "Load gave no block";
                return;
            }
            // The block now belongs to the test, so its bytes are copied before it is released.
            out.strips.emplace_back(m->data, m->data + m->size);
            kgfx::release(m);
        }
        EXPECT_FALSE(loader.Load()) << "false stays false";
    }

    // Opens a planted file with a fresh loader, so no setting carries over from an earlier file.
    // The default of -1 rows asks for the whole image as one block.
    Loaded load(const std::string& name, int rowsPerLoad = -1)
    {
        ImageLoader loader;
        Loaded out;
        out.initOk = loader.Init(("ram://" + name).c_str(), rowsPerLoad, false);
        // The getters are read even after a failed Init, so that a failure can be examined as
        // well.
        out.kind = loader.GetKind();
        out.width = loader.GetWidth();
        out.height = loader.GetHeight();
        out.rowBytes = loader.GetRowBytes();
        if (out.initOk)
            drain(loader, out);
        return out;
    }

    static Bytes joined(const Loaded& l)
    {
        // Appends the blocks in delivery order. For strips of a file without interlacing that
        // gives the packed image; for an interlaced file read in strips it gives one full image
        // per pass.
        Bytes all;
        for (const Bytes& s : l.strips)
            all.insert(all.end(), s.begin(), s.end());
        return all;
    }
};

// ---- PNG ----

TEST_F(ImageLoaderTest, PngColourTypesArriveAsEightBitRgbOrRgba)
{
    // Fifteen pixels match the fifteen palette entries below, so pixel i can use entry i and the
    // palette cases share their colours with the RGB ones.
    const uint32_t w = 5, h = 3, n = w * h;
    png_color palette[n];
    uint8_t palAlpha[n];
    for (uint32_t i = 0; i < n; ++i) {
        palette[i] = {channel(i, 0), channel(i, 1), channel(i, 2)};
        palAlpha[i] = channel(i, 3);
    }
    png_color_16 greyKey{};
    // The key is the grey value of pixel 4, which is 57. No other of the fifteen pixels has that
    // value, so exactly one becomes transparent.
    greyKey.gray = channel(4, 0);

    enum Source { RGB, RGBA, GREY, GREY1, GREY_ALPHA, PALETTE, PALETTE_TRNS, RGBA16, GREY_KEY, RGB_INTERLACED };
    const struct {
        const char* what;
        Source source;
        int outChannels;
    } cases[] = {
        {"rgb", RGB, 3},
        {"rgba", RGBA, 4},
        {"grey", GREY, 3},
        {"grey 1-bit", GREY1, 3},
        {"grey alpha", GREY_ALPHA, 4},
        {"palette", PALETTE, 3},
        {"palette tRNS", PALETTE_TRNS, 4},
        {"rgba 16-bit", RGBA16, 4},
        {"grey key tRNS", GREY_KEY, 4},
        {"rgb interlaced", RGB_INTERLACED, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PngShape shape{w, h, PNG_COLOR_TYPE_RGB, 8, false, nullptr, nullptr, 0, nullptr, 0, nullptr};
        // `file` collects the samples as stored in the PNG and `expected` the 8-bit RGB or RGBA
        // the loader should return. Both come from the same channel values.
        Bytes file, expected;
        size_t rowBytes = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t r = channel(i, 0), g = channel(i, 1), b = channel(i, 2), a = channel(i, 3);
            switch (c.source) {
            case RGB:
            case RGB_INTERLACED:
                file.insert(file.end(), {r, g, b});
                expected.insert(expected.end(), {r, g, b});
                break;
            case RGBA:
                file.insert(file.end(), {r, g, b, a});
                expected.insert(expected.end(), {r, g, b, a});
                break;
            case GREY:
                file.push_back(r);
                // Grey arrives as RGB with the value repeated, so callers deal with three or four
                // channels only.
                expected.insert(expected.end(), {r, r, r});
                break;
            case GREY1:
                break;  // packed below
            case GREY_ALPHA:
                file.insert(file.end(), {r, a});
                expected.insert(expected.end(), {r, r, r, a});
                break;
            case PALETTE:
                file.push_back(uint8_t(i));
                expected.insert(expected.end(), {r, g, b});
                break;
            case PALETTE_TRNS:
                file.push_back(uint8_t(i));
                expected.insert(expected.end(), {r, g, b, a});
                break;
            case RGBA16:
                // The high byte of each sample is what an 8-bit image keeps.
                file.insert(file.end(), {r, 0x5a, g, 0xa5, b, 0x0f, a, 0xf0});
                expected.insert(expected.end(), {r, g, b, a});
                break;
            case GREY_KEY:
                file.push_back(r);
                // A key colour turns into an alpha channel: 0 where the pixel equals the key and
                // 255 elsewhere.
                expected.insert(expected.end(), {r, r, r, uint8_t(r == greyKey.gray ? 0 : 255)});
                break;
            }
        }
        // The second switch sets the header fields and row size that belong to the samples
        // gathered above.
        switch (c.source) {
        case RGB:
            rowBytes = w * 3;
            break;
        case RGB_INTERLACED:
            rowBytes = w * 3;
            shape.interlaced = true;
            break;
        case RGBA:
            shape.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
            rowBytes = w * 4;
            break;
        case GREY:
        case GREY_KEY:
            shape.colourType = PNG_COLOR_TYPE_GRAY;
            rowBytes = w;
            if (c.source == GREY_KEY)
                shape.trnsColour = &greyKey;
            break;
        case GREY1:
            shape.colourType = PNG_COLOR_TYPE_GRAY;
            shape.bitDepth = 1;
            // Five pixels of one bit each fit in one byte; the three low bits are unused.
            rowBytes = 1;
            for (uint32_t y = 0; y < h; ++y) {
                uint8_t bits = 0;
                for (uint32_t x = 0; x < w; ++x) {
                    const bool on = (x + y) % 2 == 0;
                    // PNG puts the leftmost pixel in the highest bit. In row 0 the pixels 0, 2 and
                    // 4 are set, which gives 0xa8.
                    bits |= uint8_t(on << (7 - x));
                    const uint8_t v = on ? 255 : 0;
                    expected.insert(expected.end(), {v, v, v});
                }
                file.push_back(bits);
            }
            break;
        case GREY_ALPHA:
            shape.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
            rowBytes = w * 2;
            break;
        case PALETTE:
        case PALETTE_TRNS:
            shape.colourType = PNG_COLOR_TYPE_PALETTE;
            shape.palette = palette;
            shape.paletteCount = int(n);
            rowBytes = w;
            // Alpha for the palette entries is all that separates the two palette cases, and it
            // changes the output from three channels to four.
            if (c.source == PALETTE_TRNS) {
                shape.trns = palAlpha;
                shape.trnsCount = int(n);
            }
            break;
        case RGBA16:
            shape.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
            shape.bitDepth = 16;
            // Four channels of two bytes each.
            rowBytes = w * 8;
            break;
        }
        const Bytes png = makePng(shape, file, rowBytes);
        // An empty result means libpng refused the shape, in which case the loader's checks would
        // say nothing about the loader.
        ASSERT_FALSE(png.empty());
        plant("image.png", png);

        ImageLoader loader;
        ASSERT_TRUE(loader.Init("ram://image.png", -1, false));
        EXPECT_EQ(loader.GetKind(), ImageLoader::KIND_PNG);
        EXPECT_EQ(loader.GetWidth(), int(w));
        EXPECT_EQ(loader.GetHeight(), int(h));
        EXPECT_EQ(loader.GetRowBytes(), int(w) * c.outChannels);
        // The reported depth and colour type describe the delivered pixels, not the file: the
        // 1-bit and 16-bit cases report 8 as well.
        EXPECT_EQ(loader.GetBitDepth(), 8);
        EXPECT_EQ(loader.GetColourType(), c.outChannels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB);
        // Adam7 has seven passes. The count is reported even though whole mode still delivers one
        // finished block.
        EXPECT_EQ(loader.GetPasses(), c.source == RGB_INTERLACED ? 7 : 1);
        Loaded l;
        drain(loader, l);
        ASSERT_EQ(l.strips.size(), 1u);
        EXPECT_EQ(l.strips[0], expected);
    }
}

// Initialises with the last argument true on a real palette file. Pixels are delivered as colours
// rather than indices, and the loader's 256-entry table is expected to stay zero.
TEST_F(ImageLoaderTest, PaletteSwitchLeavesTheTableEmptyOnceTheDecoderExpanded)
{
    png_color palette[2] = {{1, 2, 3}, {4, 5, 6}};
    Bytes idx = {0, 1};
    plant("p.png", makePng({2, 1, PNG_COLOR_TYPE_PALETTE, 8, false, nullptr, palette, 2, nullptr, 0, nullptr}, idx, 2));
    ImageLoader loader;
    ASSERT_TRUE(loader.Init("ram://p.png", -1, true));
    for (int j = 0; j < 256; ++j) {
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(loader.GetPalette()[j][k], 0);
    }
}

// Forty rows asked for sixteen at a time come as 16, 16 and 8: the last block shrinks to the rows
// that are left and is not padded.
TEST_F(ImageLoaderTest, PngStripsOfSixteenRows)
{
    const uint32_t w = 3, h = 40;
    Bytes pixels;
    for (uint32_t i = 0; i < w * h; ++i)
        pixels.insert(pixels.end(), {channel(i, 0), channel(i, 1), channel(i, 2), channel(i, 3)});
    plant("tall.png",
          makePng({w, h, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, nullptr, nullptr, 0, nullptr, 0, nullptr}, pixels, w * 4));

    const Loaded strips = load("tall.png", 16);
    ASSERT_TRUE(strips.initOk);
    ASSERT_EQ(strips.strips.size(), 3u);
    EXPECT_EQ(strips.strips[0].size(), 16u * w * 4);
    EXPECT_EQ(strips.strips[1].size(), 16u * w * 4);
    EXPECT_EQ(strips.strips[2].size(), 8u * w * 4);
    // Joining the strips shows that no row is lost, repeated or moved at a block boundary.
    EXPECT_EQ(joined(strips), pixels);

    const Loaded whole = load("tall.png");
    ASSERT_EQ(whole.strips.size(), 1u);
    EXPECT_EQ(whole.strips[0], pixels);
}

TEST_F(ImageLoaderTest, InterlacedPngWholeAtOnceOrPassByPass)
{
    const uint32_t w = 9, h = 10;
    Bytes pixels;
    for (uint32_t i = 0; i < w * h; ++i)
        pixels.insert(pixels.end(), {channel(i, 0), channel(i, 1), channel(i, 2)});
    plant("adam.png",
          makePng({w, h, PNG_COLOR_TYPE_RGB, 8, true, nullptr, nullptr, 0, nullptr, 0, nullptr}, pixels, w * 3));

    // Whole mode resolves the passes itself; a second Load only finishes.
    const Loaded whole = load("adam.png");
    ASSERT_EQ(whole.strips.size(), 1u);
    EXPECT_EQ(whole.strips[0], pixels);

    // Strip mode walks the seven passes, each over every row; the last pass fills the odd
    // rows completely.
    const Loaded passes = load("adam.png", 4);
    // Ten rows in blocks of four make three blocks per pass, 4 + 4 + 2, so the seven passes give
    // 21.
    ASSERT_EQ(passes.strips.size(), 7u * 3u);
    // Blocks 18 to 20 are the seventh pass. The earlier passes are partial images and are not
    // compared.
    for (size_t s = 18; s < 21; ++s) {
        for (uint32_t r = 0; r < passes.strips[s].size() / (w * 3); ++r) {
            // Converts block and row within it to an image row: block 20, row 1 is row 9. Adam7's
            // last pass carries the odd rows at full width, so these are complete by then.
            const uint32_t y = uint32_t(s - 18) * 4 + r;
            if (y % 2 == 1) {
                EXPECT_TRUE(std::equal(pixels.begin() + y * w * 3, pixels.begin() + (y + 1) * w * 3,
                                       passes.strips[s].begin() + r * w * 3))
                    << "row " << y;
            }
        }
    }
}

// The same PNG bytes are planted under all these names, so a difference in outcome can come only
// from the name. The suffix is compared with its case and without requiring a dot, which makes
// "imagepng" and plain "png" count as PNG.
TEST_F(ImageLoaderTest, NamesDecideTheKindBySuffixAlone)
{
    Bytes px = {1, 2, 3};
    const Bytes png = makePng({1, 1, PNG_COLOR_TYPE_RGB, 8, false, nullptr, nullptr, 0, nullptr, 0, nullptr}, px, 3);
    for (const char* n : {"IMAGE.PNG", "a.txt", "imagepng", "png", "pn", "x.Jpg"})
        plant(n, png);

    // An unrecognised name is no error: Init answers true, but the kind is KIND_NONE, the sizes
    // are 0 and there is nothing to load. A recognised name without a file does fail.
    const struct {
        const char* name;
        bool ok;
        int kind;
        int width;
    } cases[] = {
        {"IMAGE.PNG", true, ImageLoader::KIND_NONE, 0},    {"a.txt", true, ImageLoader::KIND_NONE, 0},
        {"x.Jpg", true, ImageLoader::KIND_NONE, 0},        {"pn", true, ImageLoader::KIND_NONE, 0},
        {"imagepng", true, ImageLoader::KIND_PNG, 1},      {"png", true, ImageLoader::KIND_PNG, 1},
        {"missing.png", false, ImageLoader::KIND_NONE, 0}, {"missing.jpeg", false, ImageLoader::KIND_NONE, 0},
    };
    for (const auto& c : cases) {
        TraceCapture trace;
        ImageLoader loader;
        EXPECT_EQ(loader.Init(c.name, -1, false), c.ok) << c.name;
        EXPECT_EQ(loader.GetKind(), c.kind) << c.name;
        EXPECT_EQ(loader.GetWidth(), c.width) << c.name;
        // The picture is 1 x 1, so the width column serves for the height too.
        EXPECT_EQ(loader.GetHeight(), c.width) << c.name;
        if (c.kind == ImageLoader::KIND_NONE) {
            EXPECT_FALSE(loader.Load()) << c.name;
        }
        if (!c.ok) {
            EXPECT_STREQ(loader.GetErrorText(), "Could not load file.");
            EXPECT_TRUE(trace.contains(std::string("ImageLoader: ") + c.name + ": Could not load file."));
        }
    }
    ImageLoader loader;
    // A null name is treated like an unrecognised one: Init succeeds and Load has nothing to give.
    EXPECT_TRUE(loader.Init(nullptr, -1, false));
    EXPECT_FALSE(loader.Load());
}

// ---- JPEG ----

TEST_F(ImageLoaderTest, JpegRowsWidenToRgbaUntilTheLoaderIsReset)
{
    const uint32_t w = 32, h = 40;
    const Bytes rgbFile = makeJpeg(w, h, 3, JCS_RGB, blockColours(w, h, 3));
    const Bytes greyFile = makeJpeg(w, h, 1, JCS_GRAYSCALE, blockColours(w, h, 1));
    plant("rgb.jpg", rgbFile);
    plant("grey.jpeg", greyFile);
    // The reference rows come straight from libjpeg in its own layout, three bytes or one byte per
    // pixel, and are widened by hand below.
    const Bytes rgb = decodeJpeg(rgbFile), grey = decodeJpeg(greyFile);
    ASSERT_EQ(rgb.size(), w * h * 3);
    ASSERT_EQ(grey.size(), w * h);

    for (const char* name : {"ram://rgb.jpg", "ram://grey.jpeg"}) {
        SCOPED_TRACE(name);
        const bool isGrey = name[6] == 'g';
        ImageLoader loader;
        EXPECT_TRUE(loader.GetExpandJpegToRgba());
        ASSERT_TRUE(loader.Init(name, -1, false));
        EXPECT_EQ(loader.GetKind(), ImageLoader::KIND_JPEG);
        EXPECT_EQ(loader.GetWidth(), int(w));
        EXPECT_EQ(loader.GetHeight(), int(h));
        EXPECT_EQ(loader.GetRowBytes(), int(w) * 4);
        Loaded l;
        drain(loader, l);
        ASSERT_EQ(l.strips.size(), 1u);
        Bytes expected;
        for (uint32_t i = 0; i < w * h; ++i) {
            if (isGrey)
                expected.insert(expected.end(), {grey[i], grey[i], grey[i], 255});
            else
                expected.insert(expected.end(), {rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2], 255});
        }
        EXPECT_EQ(l.strips[0], expected);
    }

    // A second Init while a file is open resets the loader, which turns the widening off:
    // rows as decoded from then on.
    ImageLoader loader;
    ASSERT_TRUE(loader.Init("ram://grey.jpeg", -1, false));
    ASSERT_TRUE(loader.Init("ram://rgb.jpg", 16, false));
    EXPECT_FALSE(loader.GetExpandJpegToRgba());
    EXPECT_EQ(loader.GetRowBytes(), int(w) * 3);
    Loaded l;
    drain(loader, l);
    // With widening off the forty rows still split as 16, 16 and 8, now at three bytes per pixel.
    ASSERT_EQ(l.strips.size(), 3u);
    EXPECT_EQ(l.strips[0].size(), 16u * w * 3);
    EXPECT_EQ(l.strips[2].size(), 8u * w * 3);
    EXPECT_EQ(joined(l), rgb);

    // The setting stays off for a third file on the same loader, so grey rows are now one byte per
    // pixel.
    ASSERT_TRUE(loader.Init("ram://grey.jpeg", -1, false));
    EXPECT_EQ(loader.GetRowBytes(), int(w));
    Loaded g;
    drain(loader, g);
    EXPECT_EQ(joined(g), grey);
}

// CMYK has four channels like RGBA, but they mean something else, so Init must refuse the file
// rather than pass the bytes on as colour and alpha.
TEST_F(ImageLoaderTest, FourChannelJpegIsNoRgbaImage)
{
    const Bytes cmyk(16 * 16 * 4, 0x80);
    plant("cmyk.jpg", makeJpeg(16, 16, 4, JCS_CMYK, cmyk));
    TraceCapture trace;
    ImageLoader loader;
    EXPECT_FALSE(loader.Init("ram://cmyk.jpg", -1, false));
    EXPECT_STREQ(loader.GetErrorText(), "JPEGInit error.");
    EXPECT_FALSE(loader.Load());
    EXPECT_TRUE(trace.contains("ImageLoader: ram://cmyk.jpg: JPEGInit error."));
}

// ---- Bad input ----

// A chunk's CRC recomputed after its bytes were changed.
void fixCrc(Bytes& png, size_t chunkStart)
{
    // A PNG chunk is a four-byte big-endian length, a four-byte type, the data and the CRC. The
    // length counts the data alone.
    const uint32_t length =
        uint32_t(png[chunkStart]) << 24 | png[chunkStart + 1] << 16 | png[chunkStart + 2] << 8 | png[chunkStart + 3];
    // The CRC covers type and data but not the length field, hence the start at + 4 and the extra
    // four bytes.
    const uLong crc = crc32(0, png.data() + chunkStart + 4, uInt(length + 4));
    // Stored with the highest byte first, directly behind the data at 8 + length.
    for (int i = 0; i < 4; ++i)
        png[chunkStart + 8 + length + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
}

TEST_F(ImageLoaderTest, BrokenPngFilesFailWithATraceLine)
{
    Bytes pixels;
    for (uint32_t i = 0; i < 64; ++i)
        pixels.insert(pixels.end(), {channel(i, 0), channel(i, 1), channel(i, 2), channel(i, 3)});
    const Bytes good =
        makePng({8, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, nullptr, nullptr, 0, nullptr, 0, nullptr}, pixels, 32);
    ASSERT_GT(good.size(), 60u);
    // The header chunk follows the eight signature bytes. With 13 bytes of data it occupies 25
    // bytes, so the next chunk starts at ihdr + 25.
    const size_t ihdr = 8;

    Bytes badCrc = good;
    badCrc[ihdr + 8] ^= 0x01;  // width, CRC left stale
    Bytes badDepth = good;
    // Chunk data starts at + 8, and the bit depth follows the four-byte width and four-byte
    // height.
    badDepth[ihdr + 8 + 8] = 3;  // bit depth 3 does not exist
    // With the CRC made valid again, the decoder gets as far as rejecting the value itself instead
    // of stopping at the checksum as `badCrc` does.
    fixCrc(badDepth, ihdr);
    Bytes huge = good;
    huge[ihdr + 8] = 0x7f;  // width 0x7f000008: past the decoder's limits
    fixCrc(huge, ihdr);
    Bytes badData = good;
    badData[ihdr + 25 + 10] ^= 0xff;  // inside the first IDAT chunk, CRC left stale
    // Dropping the first byte shifts the signature, so it no longer matches.
    Bytes notPng(good.begin() + 1, good.end());

    const struct {
        const char* what;
        Bytes bytes;
        bool initOk;
        const char* error;
    } cases[] = {
        {"empty", {}, false, "file is not PNG"},
        {"not a PNG", notPng, false, "file is not PNG"},
        {"signature only", Bytes(good.begin(), good.begin() + 8), false, "error during init_io"},
        {"header CRC", badCrc, false, "error during init_io"},
        {"bit depth", badDepth, false, "error during init_io"},
        {"too wide", huge, false, "error during init_io"},
        {"data CRC", badData, true, "error during read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plant("bad.png", c.bytes);
        TraceCapture trace;
        ImageLoader loader;
        // Damage in the signature or header shows at Init. Damaged image data is not read until
        // Load, so Init still succeeds there.
        EXPECT_EQ(loader.Init("ram://bad.png", -1, false), c.initOk);
        if (c.initOk) {
            EXPECT_FALSE(loader.Load());
        }
        // A failed read must not leave a partly filled block to be taken.
        EXPECT_FALSE(loader.TakeMemory());
        EXPECT_STREQ(loader.GetErrorText(), c.error);
        // Messages from Init name the file, those from Load give just the error text.
        EXPECT_TRUE(trace.contains(std::string("ImageLoader: ") + (c.initOk ? "" : "ram://bad.png: ") + c.error));
        // Loading again after the failure must not start over or deliver something.
        EXPECT_FALSE(loader.Load());
    }
}

// Cuts a plain and an interlaced file at every possible length and loads each piece whole and in
// strips of three rows, which covers cuts in the signature, between chunks and inside the
// compressed data.
TEST_F(ImageLoaderTest, EveryTruncatedPngFailsOrDeliversTheWholeImage)
{
    Bytes pixels;
    for (uint32_t i = 0; i < 24 * 10; ++i)
        pixels.insert(pixels.end(), {channel(i, 0), channel(i, 1), channel(i, 2)});
    for (bool interlaced : {false, true}) {
        const Bytes good =
            makePng({24, 10, PNG_COLOR_TYPE_RGB, 8, interlaced, nullptr, nullptr, 0, nullptr, 0, nullptr}, pixels, 72);
        for (size_t cut = 0; cut < good.size(); ++cut) {
            plant("cut.png", Bytes(good.begin(), good.begin() + long(cut)));
            for (int rows : {-1, 3}) {
                TraceCapture trace;
                const Loaded l = load("cut.png", rows);
                // For ten rows in strips of three a complete pass has four blocks. An interlaced
                // file read that way is complete with 7 * 4 blocks; its joined bytes hold seven
                // passes and cannot be compared with the image directly. The other modes compare
                // the pixels themselves.
                const Bytes all = joined(l);
                // Only the end of the file after the image data may be missing from an
                // image that still decodes; anything less is a failure with a trace line.
                const bool whole = l.initOk && ((rows == 3 && interlaced) ? l.strips.size() == 7u * 4u : all == pixels);
                if (!whole) {
                    EXPECT_TRUE(trace.contains("ImageLoader")) << "cut at " << cut << " interlaced " << interlaced;
                }
                if (rows == -1) {
                    EXPECT_TRUE(l.strips.empty() || all == pixels) << "never part of an image, cut at " << cut;
                } else if (!interlaced) {
                    // The joined bytes may be shorter than the image, so they are compared as a
                    // prefix of it. Strips handed out before the missing data was reached have to
                    // be correct.
                    EXPECT_TRUE(std::equal(all.begin(), all.end(), pixels.begin()))
                        << "strips before the cut are whole";
                }
            }
        }
    }
}

TEST_F(ImageLoaderTest, BrokenJpegFilesFailWithATraceLine)
{
    const uint32_t w = 32, h = 32;
    const Bytes good = makeJpeg(w, h, 3, JCS_RGB, blockColours(w, h, 3));
    ASSERT_GT(good.size(), 200u);

    {
        // Not a JPEG at all.
        plant("bad.jpg", Bytes(good.begin() + 2, good.end()));
        TraceCapture trace;
        const Loaded l = load("bad.jpg");
        EXPECT_FALSE(l.initOk);
        EXPECT_TRUE(trace.contains("ImageLoader: ram://bad.jpg: JPEGInit error."));
        EXPECT_TRUE(trace.contains("libjpeg"));
    }

    // Every cut: the header cut gives an Init failure, a cut inside the scan a Load failure;
    // a file cut off is never delivered as an image.
    // Every byte of the headers; in the scan data, whose cuts all look alike, every fifth.
    size_t scan = 2;
    while (scan + 1 < good.size() && !(good[scan] == 0xff && good[scan + 1] == 0xda))
        ++scan;
    // The longest piece lacks the last three bytes, so it loses scan data and not merely the
    // two-byte end marker. Steps are one byte through the headers and sixteen bytes beyond the
    // marker's start, then five.
    for (size_t cut = 0; cut + 2 < good.size(); cut += cut < scan + 16 ? 1 : 5) {
        plant("cut.jpg", Bytes(good.begin(), good.begin() + long(cut)));
        TraceCapture trace;
        const Loaded l = load("cut.jpg");
        EXPECT_TRUE(l.strips.empty()) << "cut at " << cut;
        EXPECT_TRUE(trace.contains("ImageLoader")) << "cut at " << cut;
    }

    // Damaged bytes anywhere: never a crash, and a failure always leaves a trace line.
    for (size_t at = 2; at < good.size(); at += at < scan + 16 ? 2 : 7) {
        Bytes bad = good;
        // XOR with a non-zero value changes the byte whatever it was.
        bad[at] ^= 0x5a;
        plant("flip.jpg", bad);
        TraceCapture trace;
        const Loaded l = load("flip.jpg", 8);
        // Thirty-two rows in blocks of eight make four. Fewer means that loading stopped early,
        // which must be traced; a damaged file that still delivers four is accepted whatever its
        // pixels are.
        if (!l.initOk || l.strips.size() < 4) {
            EXPECT_TRUE(trace.contains("ImageLoader")) << "byte " << at;
        }
    }
}

// A header may claim any size: past a texture's side or the byte cap, Init refuses the
// image before a row is allocated, and Load gives nothing.
TEST_F(ImageLoaderTest, ImagesTooLargeForATextureFailAtInit)
{
    // Writes the low `bytes` bytes of v with the highest first, as both formats store sizes: 4096
    // in four bytes is 00 00 10 00.
    auto setBigEndian = [](Bytes& b, size_t at, int bytes, uint32_t v) {
        for (int i = 0; i < bytes; ++i)
            b[at + size_t(i)] = uint8_t(v >> (8 * (bytes - 1 - i)));
    };
    Bytes pixels;
    for (uint32_t i = 0; i < 64; ++i)
        pixels.insert(pixels.end(), {channel(i, 0), channel(i, 1), channel(i, 2), channel(i, 3)});
    const Bytes png =
        makePng({8, 8, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, nullptr, nullptr, 0, nullptr, 0, nullptr}, pixels, 32);
    auto pngOf = [&](uint32_t w, uint32_t h) {
        Bytes b = png;
        // Width and height are at 16 and 20: eight signature bytes, then eight for the chunk's
        // length and type.
        setBigEndian(b, 16, 4, w);
        setBigEndian(b, 20, 4, h);
        // Without a fresh CRC the file would fail for its checksum before its size was looked at.
        fixCrc(b, 8);
        return b;
    };
    const Bytes jpeg = makeJpeg(32, 32, 3, JCS_RGB, blockColours(32, 32, 3));
    size_t sof = 2;
    // Finds 0xff 0xc0, the baseline frame header that carries the size.
    while (sof + 1 < jpeg.size() && !(jpeg[sof] == 0xff && jpeg[sof + 1] == 0xc0))
        ++sof;
    ASSERT_LT(sof + 9, jpeg.size());
    auto jpegOf = [&](uint32_t w, uint32_t h) {
        Bytes b = jpeg;
        // After the marker come a two-byte length and one byte of precision, so the height is at +
        // 5 and the width at + 7. JPEG headers have no checksum to repair.
        setBigEndian(b, sof + 5, 2, h);
        setBigEndian(b, sof + 7, 2, w);
        return b;
    };

    // 4096 * 4096 * 4 is 67108864 bytes and just passes; one more row of 16384 bytes does not. A
    // 16385 x 1 image is tiny in bytes, so it can be refused only for its side. The 12048 x 14895
    // JPEG is the reverse: both sides are below that width, but the total is too large.
    const struct {
        const char* what;
        const char* name;
        Bytes bytes;
        bool initOk;
    } cases[] = {
        {"RGBA PNG of exactly the byte cap", "big.png", pngOf(4096, 4096), true},
        {"one row past the cap", "big.png", pngOf(4096, 4097), false},
        {"wider than a texture", "big.png", pngOf(16385, 1), false},
        {"a JPEG of 12048 x 14895", "big.jpg", jpegOf(12048, 14895), false},
        {"a JPEG wider than a texture", "big.jpg", jpegOf(16385, 8), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plant(c.name, c.bytes);
        TraceCapture trace;
        ImageLoader loader;
        const std::string path = std::string("ram://") + c.name;
        EXPECT_EQ(loader.Init(path.c_str(), -1, false), c.initOk);
        if (c.initOk)
            continue;  // the claimed rows are not in the file: Load fails reading them
        EXPECT_STREQ(loader.GetErrorText(), "image too large");
        EXPECT_TRUE(trace.contains("ImageLoader: " + path + ": image too large"));
        EXPECT_FALSE(loader.Load());
        // No block may exist after the refusal.
        EXPECT_FALSE(loader.TakeMemory());
    }
}

// Changes one byte at a time behind the signature of an interlaced file. Sixteen rows in strips of
// five make four blocks per pass, so a complete load has 28; with fewer, a trace line is required.
TEST_F(ImageLoaderTest, DamagedPngBytesNeverCrash)
{
    Bytes pixels;
    for (uint32_t i = 0; i < 16 * 16; ++i)
        pixels.insert(pixels.end(), {channel(i, 0), channel(i, 1), channel(i, 2), channel(i, 3)});
    const Bytes good =
        makePng({16, 16, PNG_COLOR_TYPE_RGB_ALPHA, 8, true, nullptr, nullptr, 0, nullptr, 0, nullptr}, pixels, 64);
    for (size_t at = 8; at < good.size(); ++at) {
        Bytes bad = good;
        bad[at] ^= 0x24;
        plant("flip.png", bad);
        TraceCapture trace;
        const Loaded l = load("flip.png", 5);
        if (!l.initOk || l.strips.size() < 7u * 4u) {
            EXPECT_TRUE(trace.contains("ImageLoader")) << "byte " << at;
        }
    }
}

// A texture made from a file holds what the loader decodes of the whole image (alpha
// multiplied in when asked), also for images that take several bands of rows to upload.
TEST_F(ImageLoaderTest, TexturesFromFilesHoldTheWholeDecodedImage)
{
    ASSERT_TRUE(Kiln::test::StartRecordingBackEnd());
    Kiln::test::KeepTexturePixels keep;
    const uint32_t w = 48, h = 150;
    Bytes rgba, rgb;
    for (uint32_t i = 0; i < w * h; ++i) {
        rgba.insert(rgba.end(), {channel(i, 0), channel(i, 1), channel(i, 2), channel(i, 3)});
        rgb.insert(rgb.end(), {channel(i, 0), channel(i, 1), channel(i, 2)});
    }
    plant("band.png",
          makePng({w, h, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, nullptr, nullptr, 0, nullptr, 0, nullptr}, rgba, w * 4));
    plant("band_adam.png",
          makePng({w, h, PNG_COLOR_TYPE_RGB, 8, true, nullptr, nullptr, 0, nullptr, 0, nullptr}, rgb, w * 3));
    plant("band.jpg", makeJpeg(w, h, 3, JCS_RGB, blockColours(w, h, 3)));
    plant("band_grey.jpg", makeJpeg(w, h, 1, JCS_GRAYSCALE, blockColours(w, h, 1)));
    const struct {
        const char* name;
        bool premultiply;
    } cases[] = {
        {"band.png", false}, {"band.png", true}, {"band_adam.png", true}, {"band.jpg", true}, {"band_grey.jpg", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.premultiply ? " premultiplied" : ""));
        // The reference is the loader's own output, already checked in the tests above, so a
        // difference here points to the upload.
        Bytes expected = joined(load(c.name));
        ASSERT_FALSE(expected.empty());
        // The other files are opaque, either without an alpha channel or widened with 255, and
        // multiplying by 255 / 255 changes nothing. Only this one needs its expected colours
        // scaled.
        if (c.premultiply && std::string(c.name) == "band.png") {
            for (size_t p = 0; p + 3 < expected.size(); p += 4)
                for (int k = 0; k < 3; ++k)
                    expected[p + k] = uint8_t(expected[p + k] * expected[p + 3] / 255);
        }
        Ptr<Kiln::Texture> texture =
            Kiln::Texture::CreateImmutableTextureFromFile(("ram://" + std::string(c.name)).c_str(), c.premultiply);
        ASSERT_TRUE(texture);
        kgfx::test::TextureRecord record;
        // Reads back what the recording back end holds for the texture's handle, not the values
        // the texture object reports.
        ASSERT_TRUE(kgfx::test::texture(texture->resolve().handle, record));
        EXPECT_EQ(record.info.width, w);
        EXPECT_EQ(record.info.height, h);
        EXPECT_EQ(record.pixels, expected);

        // Deferred: the header's size at once, the same pixels at the first draw.
        Ptr<Kiln::Texture> deferred =
            Kiln::Texture::CreateDeferredTextureFromFile(("ram://" + std::string(c.name)).c_str(), c.premultiply);
        // A deferred texture is valid with its final size before any pixel is decoded, so layout
        // can use it at once.
        ASSERT_TRUE(deferred->isValid());
        EXPECT_EQ(deferred->resolve().info.width, w);
        EXPECT_EQ(deferred->resolve().info.height, h);
        EXPECT_EQ(deferred->resolve().flags & Kiln::TEXTURE_FROM_FILE, Kiln::TEXTURE_FROM_FILE);
        ASSERT_TRUE(kgfx::test::texture(deferred->resolve().handle, record));
        EXPECT_NE(record.pixels, expected) << "nothing decoded before it is drawn";
        // Performs the delayed decoding and clears TEXTURE_PENDING; afterwards the pixels must
        // equal those of the immediate texture.
        Kiln::UploadIfPending(deferred->getRef());
        EXPECT_EQ(deferred->resolve().flags & Kiln::TEXTURE_PENDING, 0);
        ASSERT_TRUE(kgfx::test::texture(deferred->resolve().handle, record));
        EXPECT_EQ(record.pixels, expected);
    }
    kgfx::shutdown();
}

// Given the size it is drawn at, a picture at least twice as large is divided by the largest
// whole factor that keeps it no smaller: each texel the rounded mean of its block (after
// premultiplying), a partial block at the right or bottom edge the mean of what it covers,
// across the loader's bands of rows. An interlaced PNG, read whole, keeps its size.
TEST_F(ImageLoaderTest, TexturesDrawnSmallAreBoxFilteredToTheirDrawnSize)
{
    ASSERT_TRUE(Kiln::test::StartRecordingBackEnd());
    Kiln::test::KeepTexturePixels keep;
    const int32_t w = 48, h = 150;
    Bytes rgba, rgb;
    for (int32_t i = 0; i < w * h; ++i) {
        rgba.insert(rgba.end(), {channel(uint32_t(i), 0), channel(uint32_t(i), 1), channel(uint32_t(i), 2),
                                 channel(uint32_t(i), 3)});
        rgb.insert(rgb.end(), {channel(uint32_t(i), 0), channel(uint32_t(i), 1), channel(uint32_t(i), 2)});
    }
    plant("box.png", makePng({uint32_t(w), uint32_t(h), PNG_COLOR_TYPE_RGB_ALPHA, 8, false, nullptr, nullptr, 0,
                              nullptr, 0, nullptr},
                             rgba, uint32_t(w) * 4));
    plant("box_adam.png",
          makePng({uint32_t(w), uint32_t(h), PNG_COLOR_TYPE_RGB, 8, true, nullptr, nullptr, 0, nullptr, 0, nullptr},
                  rgb, uint32_t(w) * 3));
    plant("box.jpg", makeJpeg(uint32_t(w), uint32_t(h), 3, JCS_RGB, blockColours(uint32_t(w), uint32_t(h), 3)));
    // The smaller of the two ratios, rounded down, gives the factor. For 15 x 40 the ratios are
    // 3.2 and 3.75, so 3; for 10 x 14 the width's 4.8 decides on 4 although the height would allow
    // 10; for 30 x 75 the width allows just 1.
    const struct {
        const char* name;
        int32_t drawnWidth, drawnHeight;
        int32_t factor;
    } cases[] = {
        {"box.png", 24, 75, 2},  // exact halves
        {"box.jpg", 24, 75, 2},  // three channels
        {"box.png", 15, 40, 3},  // the factor both sides allow
        {"box.png", 10, 14, 4},  // a partial row of blocks at the bottom (150 = 37 x 4 + 2)
        {"box.png", 9, 30, 5},   // a partial column at the right (48 = 9 x 5 + 3)
        {"box.png", 30, 75, 1},  // drawn at more than half its width: whole
        {"box_adam.png", 24, 75, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " drawn " + std::to_string(c.drawnWidth) + "x" +
                     std::to_string(c.drawnHeight));
        const Bytes decoded = joined(load(c.name));
        // Derived from the decoded size over 7200 pixels. `load` uses a fresh loader, so the JPEG
        // comes widened to four channels, and the interlaced RGB PNG is the case with three.
        const int32_t bpp = int32_t(decoded.size()) / (w * h);
        ASSERT_TRUE(bpp == 3 || bpp == 4);
        const bool png4 = bpp == 4;
        const int32_t k = c.factor;
        // Rounded up, so a partial block at the edge gets its own texel: 150 rows by 4 give 38,
        // the last covering two rows, and 48 columns by 5 give 10, the last covering three.
        const int32_t ow = (w + k - 1) / k, oh = (h + k - 1) / k;
        Bytes expected;
        for (int32_t oy = 0; oy < oh; ++oy)
            for (int32_t ox = 0; ox < ow; ++ox)
                for (int32_t ch = 0; ch < bpp; ++ch) {
                    uint32_t sum = 0, count = 0;
                    // The limits are clipped to the image, and `count` records how many pixels the
                    // block really has.
                    for (int32_t y = oy * k; y < std::min(h, oy * k + k); ++y)
                        for (int32_t x = ox * k; x < std::min(w, ox * k + k); ++x) {
                            const uint8_t* p = &decoded[size_t((y * w + x) * bpp)];
                            // Colour is multiplied by its own pixel's alpha before it is summed;
                            // averaging first would let transparent pixels tint the result. Alpha
                            // itself is averaged as it is.
                            sum += png4 && ch < 3 ? uint32_t(p[ch]) * p[3] / 255 : p[ch];
                            ++count;
                        }
                    // Adding half the count rounds to the nearest value: a sum of 7 over 4 pixels
                    // gives (7 + 2) / 4 = 2.
                    expected.push_back(uint8_t((sum + count / 2) / count));
                }
        Ptr<Kiln::Texture> texture = Kiln::Texture::CreateImmutableTextureFromFile(
            ("ram://" + std::string(c.name)).c_str(), true, c.drawnWidth, c.drawnHeight);
        ASSERT_TRUE(texture && texture->isValid());
        kgfx::test::TextureRecord record;
        ASSERT_TRUE(kgfx::test::texture(texture->resolve().handle, record));
        EXPECT_EQ(record.info.width, ow);
        EXPECT_EQ(record.info.height, oh);
        // The texture's own description must carry the reduced size too, not the file's.
        EXPECT_EQ(texture->resolve().info.width, ow);
        EXPECT_EQ(record.pixels, expected);
    }
    kgfx::shutdown();
}

// Premultiplying gives c * a / 255 rounded down for every colour and alpha, in each channel
// (the upload scales without dividing), and leaves alpha as it was.
TEST_F(ImageLoaderTest, PremultiplyingIsExactForEveryColourAndAlpha)
{
    ASSERT_TRUE(Kiln::test::StartRecordingBackEnd());
    Kiln::test::KeepTexturePixels keep;
    const uint32_t w = 256, h = 256;
    Bytes rgba;
    // The row is the alpha and the column the colour. Red, green and blue run through the 256
    // values in three different orders, so each channel meets every colour and alpha pair once.
    for (uint32_t a = 0; a < h; ++a)
        for (uint32_t c = 0; c < w; ++c)
            rgba.insert(rgba.end(), {uint8_t(c), uint8_t(255 - c), uint8_t(c ^ 0x5a), uint8_t(a)});
    plant("every.png",
          makePng({w, h, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, nullptr, nullptr, 0, nullptr, 0, nullptr}, rgba, w * 4));
    Bytes expected = rgba;
    for (size_t p = 0; p < expected.size(); p += 4)
        for (int k = 0; k < 3; ++k)
            expected[p + k] = uint8_t(unsigned(expected[p + k]) * expected[p + 3] / 255);
    Ptr<Kiln::Texture> texture = Kiln::Texture::CreateImmutableTextureFromFile("ram://every.png", true);
    ASSERT_TRUE(texture);
    kgfx::test::TextureRecord record;
    ASSERT_TRUE(kgfx::test::texture(texture->resolve().handle, record));
    EXPECT_EQ(record.pixels, expected);
    kgfx::shutdown();
}

// Regions share the page's pixels and its pending state, so drawing through any of them must bring
// in the whole page. The second half replaces the file between creating the page and its first
// upload.
TEST_F(ImageLoaderTest, ADeferredPageComesInThroughAnyRegionAndAChangedFileDrawsTransparent)
{
    ASSERT_TRUE(Kiln::test::StartRecordingBackEnd());
    Kiln::test::KeepTexturePixels keep;
    const uint32_t w = 32, h = 40;
    Bytes rgba;
    for (uint32_t i = 0; i < w * h; ++i)
        rgba.insert(rgba.end(), {channel(i, 0), channel(i, 1), channel(i, 2), 255});
    const Bytes png =
        makePng({w, h, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, nullptr, nullptr, 0, nullptr, 0, nullptr}, rgba, w * 4);
    // The first twenty of the forty rows, for a valid file whose height no longer matches.
    Bytes half(rgba.begin(), rgba.begin() + rgba.size() / 2);
    const Bytes shorter =
        makePng({w, h / 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, nullptr, nullptr, 0, nullptr, 0, nullptr}, half, w * 4);
    plant("page.png", png);
    {
        Ptr<Kiln::Texture> page = Kiln::Texture::CreateDeferredTextureFromFile("ram://page.png", true);
        Ptr<Kiln::Texture> a = Kiln::Texture::CreateTextureRegion(page, 0, 0, 8, 8, false, "a");
        Ptr<Kiln::Texture> b = Kiln::Texture::CreateTextureRegion(page, 8, 0, 8, 8, false, "b");
        EXPECT_NE(b->resolve().flags & Kiln::TEXTURE_PENDING, 0) << "a region of a pending page is pending";
        // Uploads through one region and then looks at the page, which must have been decoded in
        // full and not just the region's 8 x 8 pixels.
        Kiln::UploadIfPending(a->getRef());
        EXPECT_EQ(page->resolve().flags & Kiln::TEXTURE_PENDING, 0);
        kgfx::test::TextureRecord record;
        ASSERT_TRUE(kgfx::test::texture(page->resolve().handle, record));
        EXPECT_EQ(record.pixels, rgba);
        // The page is already in, so this must clear nothing more than remains and leave the
        // pixels alone.
        Kiln::UploadIfPending(b->getRef());
        EXPECT_EQ(b->resolve().flags & Kiln::TEXTURE_PENDING, 0);
        ASSERT_TRUE(kgfx::test::texture(page->resolve().handle, record));
        EXPECT_EQ(record.pixels, rgba) << "decoded once";
    }

    const struct {
        const char* what;
        Bytes file;
    } changes[] = {
        {"cut short", Bytes(png.begin(), png.begin() + png.size() / 2)},
        {"another size", shorter},
        {"emptied", Bytes()},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        // The intact file is planted again because the previous round left its changed version
        // behind.
        plant("page.png", png);
        Ptr<Kiln::Texture> page = Kiln::Texture::CreateDeferredTextureFromFile("ram://page.png", true);
        ASSERT_TRUE(page->isValid());
        // Replaced after creation has read the header but before the pixels are decoded, which is
        // the window this test is about.
        plant("page.png", change.file);
        TraceCapture trace;
        Kiln::UploadIfPending(page->getRef());
        EXPECT_TRUE(trace.contains("Texture: ram://page.png no longer decodes as it did: drawn transparent"));
        kgfx::test::TextureRecord record;
        ASSERT_TRUE(kgfx::test::texture(page->resolve().handle, record));
        // The texture keeps the size it was created with, 32 x 40, even when the new file has
        // another one, and all its bytes are zero.
        EXPECT_EQ(record.pixels, Bytes(w * h * 4, 0));
    }
    // A broken file gives the invalid texture at once, as an immediate one does.
    plant("page.png", Bytes(png.begin(), png.begin() + 20));
    // Twenty bytes end within the header chunk, right after the width, so creation itself fails
    // and no page is left pending.
    EXPECT_FALSE(Kiln::Texture::CreateDeferredTextureFromFile("ram://page.png", true)->isValid());
    EXPECT_FALSE(Kiln::Texture::CreateDeferredTextureFromFile("ram://none.png", true)->isValid());
    kgfx::shutdown();
}

}  // namespace
