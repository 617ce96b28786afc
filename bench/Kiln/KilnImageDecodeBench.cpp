// Decoding a PNG and a JPEG file through the engine's image loader (the platform's file
// functions, the whole image in one block), beside libpng and libjpeg decoding the same file
// into rows of the same layout with the C library's file functions. The files, 1024 x 1024
// pixels of gradients and noise, are written into the run's documents folder.
#include "KilnBenchFiles.h"

#include "Kiln/KilnImageLoader.h"

#include "kgfx/kgfx.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Writes a PNG and a JPEG of generated pixels, then times decoding them through Kiln::ImageLoader
// and through libpng or libjpeg called directly. Each benchmark run builds its own ImageFiles
// before the timed loop, which keeps the encoding out of the times. The loader gets a bare file
// name, the libraries the full path. Both sides count pixels as items, so their rates compare
// directly.
constexpr int kImageSide = 1024;

// Smooth colour ramps with a little noise, as art has: neither flat nor random.
std::vector<uint8_t> makePixels(int channels)
{
    std::vector<uint8_t> pixels(size_t(kImageSide) * kImageSide * channels);
    uint32_t noise = 12345;
    for (int y = 0; y < kImageSide; ++y) {
        for (int x = 0; x < kImageSide; ++x) {
            // The fixed seed and the 32-bit wraparound give the same sequence on every run. One
            // step per pixel, whatever the channel count, gives both files the same colours before
            // compression.
            noise = noise * 1664525u + 1013904223u;
            uint8_t* p = &pixels[(size_t(y) * kImageSide + x) * channels];
            // The ramp reaches 255 at the right edge and the noise adds 0 to 7, so the sum can
            // wrap: 255 + 7 is stored as 6.
            p[0] = uint8_t(x / 4 + (noise >> 29));
            p[1] = uint8_t(y / 4 + (noise >> 30));
            p[2] = uint8_t((x + y) / 8);
            // x ^ y is at most 1023, so alpha stays between 128 and 255.
            if (channels == 4)
                p[3] = uint8_t(255 - (x ^ y) / 8);
        }
    }
    return pixels;
}

bool writePng(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // libpng reports an error by jumping back here with a nonzero value, which skips the block and
    // leaves ok false.
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_set_IHDR(png, info, kImageSide, kImageSide, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        const std::vector<uint8_t> pixels = makePixels(4);
        for (int y = 0; y < kImageSide; ++y)
            png_write_row(png, &pixels[size_t(y) * kImageSide * 4]);
        png_write_end(png, nullptr);
        ok = true;
    }
    // Also reached when creation failed; libpng accepts the null pointers then.
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last buffered bytes, so its result counts too. It stands first so that
    // the file is closed even when ok is false.
    return std::fclose(f) == 0 && ok;
}

bool writeJpeg(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    jpeg_compress_struct c;
    jpeg_error_mgr errors;
    // The standard handler ends the process on a fatal error, so only opening and closing the file
    // can make this function return false.
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = kImageSide;
    c.image_height = kImageSide;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; the quality comes after, or the
    // defaults would overwrite it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    const std::vector<uint8_t> pixels = makePixels(3);
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and picks the next
    // row.
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&pixels[size_t(c.next_scanline) * kImageSide * 3]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::fclose(f) == 0;
}

// The two files in the run's documents folder.
struct ImageFiles {
    ImageFiles()
    {
        if (!files.ok)
            return;
        pngPath = (files.home / "image.png").string();
        jpegPath = (files.home / "image.jpg").string();
        // The JPEG is not attempted when the PNG fails; ok means both files were written.
        ok = writePng(pngPath) && writeJpeg(jpegPath);
    }
    skeldon::bench::Files files;
    std::string pngPath, jpegPath;
    bool ok = false;
};

void BM_ImageLoaderDecode(benchmark::State& state, const char* name)
{
    // Needed although only ok is read here: its constructor writes the file that the loader is
    // asked for by name.
    ImageFiles files;
    if (!files.ok) {
        state.SkipWithError("the image files could not be written");
        return;
    }
    for (auto _ : state) {
        Kiln::ImageLoader loader;
        if (!loader.Init(name, -1, false) || !loader.Load()) {
            state.SkipWithError("the engine did not decode the file");
            // SkipWithError does not leave the loop by itself.
            break;
        }
        // The block is this function's to release once taken; without that, each iteration would
        // keep another decoded image.
        const kgfx::Memory* pixels = loader.TakeMemory();
        benchmark::DoNotOptimize(pixels);
        kgfx::release(pixels);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kImageSide * kImageSide);
}
BENCHMARK_CAPTURE(BM_ImageLoaderDecode, Png, "image.png")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ImageLoaderDecode, Jpeg, "image.jpg")->Unit(benchmark::kMillisecond);

// libpng into one block of RGBA rows, the loader's transformations being none for this file.
bool decodePng(const std::string& path, std::vector<uint8_t>& out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_read_info(png, info);
        // 1024 RGBA pixels make 4096 bytes, so row y starts at y * 4096 in a block of 4 MiB.
        const size_t rowBytes = png_get_rowbytes(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        out.resize(rowBytes * height);
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, &out[y * rowBytes], nullptr);
        png_read_end(png, nullptr);
        ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return ok;
}

// libjpeg into one block of RGB rows.
bool decodeJpeg(const std::string& path, std::vector<uint8_t>& out)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    jpeg_decompress_struct d;
    jpeg_error_mgr errors;
    d.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    // Has to stand between reading the header, which sets a default output space, and starting the
    // decompression, which uses it.
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    // output_width and output_height are settled by jpeg_start_decompress; here a row is 3072
    // bytes.
    const size_t rowBytes = size_t(d.output_width) * 3;
    out.resize(rowBytes * d.output_height);
    while (d.output_scanline < d.output_height) {
        // output_scanline counts the rows already delivered, so it is also the index of the next
        // one.
        JSAMPROW row = &out[d.output_scanline * rowBytes];
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    std::fclose(f);
    return true;
}

void BM_LibraryDecode(benchmark::State& state, bool jpeg)
{
    ImageFiles files;
    if (!files.ok) {
        state.SkipWithError("the image files could not be written");
        return;
    }
    for (auto _ : state) {
        // A fresh block each time, as the loader's is.
        std::vector<uint8_t> pixels;
        // The file is opened, read and closed within the timed span, along with growing the block.
        if (!(jpeg ? decodeJpeg(files.jpegPath, pixels) : decodePng(files.pngPath, pixels))) {
            state.SkipWithError("the library did not decode the file");
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kImageSide * kImageSide);
}
BENCHMARK_CAPTURE(BM_LibraryDecode, Libpng, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LibraryDecode, Libjpeg, true)->Unit(benchmark::kMillisecond);

}  // namespace
