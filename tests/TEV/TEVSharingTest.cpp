// Image export: what PNG and JPEG files hold after a save (size, pixels, row order), large JPEG
// output spread over several write blocks, and failed saves that must leave nothing behind.
#include "PlatformFixture.h"

#include "TEV/TEVSharing.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

// Both readers fill this in. The pixels are packed with no padding between rows, top row first, so
// a pixel starts at (y * width + x) * components, with 4 components from a PNG and 3 from a colour
// JPEG. The sizes and pixels mean something only when ok is true.
struct DecodedImage {
    bool ok = false;
    int width = 0;
    int height = 0;
    int components = 0;
    std::vector<uint8_t> pixels;
};

DecodedImage ReadPng(const std::filesystem::path& file)
{
    DecodedImage out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return out;
    // The header must say 8-bit RGBA as written, not just something convertible to it.
    bool const rgba = image.format == PNG_FORMAT_RGBA;
    // The header's format has to be compared before this line, because the assignment overwrites
    // it with the format to decode to. PNG_IMAGE_SIZE below depends on the new value: a 1x1 image
    // then needs 4 bytes.
    image.format = PNG_FORMAT_RGBA;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top row first, which is the layout the pixel
    // comparisons index into.
    out.ok = png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) && rgba;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.components = 4;
    return out;
}

// The manager must stay the first member: libjpeg hands back a pointer to it, and TestJpegExit
// casts that pointer to the whole struct to reach the jump buffer.
struct TestJpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg's own error_exit ends the process, and a replacement may not return to the library.
// Jumping back to the setjmp in ReadJpeg turns a broken file into a failed check instead of a dead
// test run.
void TestJpegExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<TestJpegError*>(info->err)->jump, 1);
}

DecodedImage ReadJpeg(const std::vector<uint8_t>& bytes)
{
    DecodedImage out;
    jpeg_decompress_struct info{};
    TestJpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = TestJpegExit;
    // Set before the decompressor is created, so an error in any later libjpeg call lands here.
    // Because info starts zeroed, destroying it also works when creation did not get far.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        out.ok = false;
        return out;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.components = info.output_components;
    // The output sizes are valid only after jpeg_start_decompress, so the buffer is sized here. A
    // 16x16 colour image takes 16 * 16 * 3 = 768 bytes.
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * out.components);
    // jpeg_read_scanlines advances output_scanline itself, which both ends the loop and picks the
    // next row's place in the buffer. With 16 colour pixels a row, row 2 starts at byte 96.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.pixels.data() + static_cast<size_t>(info.output_scanline) * out.width * out.components;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    out.ok = true;
    return out;
}

// A file that cannot be opened gives an empty vector, not an error. ReadJpeg then reports ok as
// false, since libjpeg rejects empty input.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Rows of one flat colour each, so the row order shows in a lossy JPEG too.
std::vector<uint8_t> StripedImage(int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            // Red climbs from 0 in the first row to 255 in the last, by 17 a row when there are 16
            // rows. The divisor falls back to 1 so that a single row does not divide by zero.
            p[0] = y * 255 / (height - 1 > 0 ? height - 1 : 1);
            p[1] = 40;
            p[2] = 255 - p[0];
            // Alpha is the one channel that changes along a row, so the exact PNG comparison also
            // notices columns in the wrong place.
            p[3] = static_cast<uint8_t>(x * 7 + y);
        }
    return pixels;
}

class SharingTest : public PlatformFixture {
protected:
    void SetUp() override { bringUp(Options{false, true}); }
};

TEST_F(SharingTest, OnePixelPngAndJpegHoldThatPixel)
{
    // The half-transparent alpha matters: the PNG must return it exactly, while the JPEG has no
    // alpha and must keep the plain colour. Red multiplied by alpha would come out near 100
    // instead of 200.
    const uint8_t pixel[4] = {200, 100, 50, 128};
    ASSERT_TRUE(TEV::Sharing::SavePNG("ram://one.png", pixel, 1, 1, false));
    DecodedImage png = ReadPng(home / "one.png");
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 1);
    EXPECT_EQ(png.height, 1);
    EXPECT_EQ(png.pixels, std::vector<uint8_t>(pixel, pixel + 4));

    ASSERT_TRUE(TEV::Sharing::SaveJPEG("ram://one.jpg", pixel, 1, 1, false));
    DecodedImage jpeg = ReadJpeg(ReadBytes(home / "one.jpg"));
    ASSERT_TRUE(jpeg.ok);
    EXPECT_EQ(jpeg.width, 1);
    EXPECT_EQ(jpeg.height, 1);
    ASSERT_EQ(jpeg.components, 3);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(jpeg.pixels[c], pixel[c], 6) << "component " << c;
}

TEST_F(SharingTest, FlipPutsTheLastDataRowFirst)
{
    constexpr int w = 16, h = 16;
    std::vector<uint8_t> const data = StripedImage(w, h);
    // Both passes write the same two names, so the second also checks that a save replaces an
    // existing file; the unflipped picture left in place would fail the row checks.
    for (bool flip : {false, true}) {
        SCOPED_TRACE(flip ? "flipped" : "as is");
        ASSERT_TRUE(TEV::Sharing::SavePNG("ram://rows.png", data.data(), w, h, flip));
        ASSERT_TRUE(TEV::Sharing::SaveJPEG("ram://rows.jpg", data.data(), w, h, flip));
        DecodedImage png = ReadPng(home / "rows.png");
        DecodedImage jpeg = ReadJpeg(ReadBytes(home / "rows.jpg"));
        ASSERT_TRUE(png.ok);
        ASSERT_TRUE(jpeg.ok);
        for (int y = 0; y < h; ++y) {
            int const source = flip ? h - 1 - y : y;
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                    ASSERT_EQ(png.pixels[(y * w + x) * 4 + c], data[(source * w + x) * 4 + c])
                        << "png x " << x << " y " << y;
            // Neighbouring rows differ by 17 in red, more than the tolerance of 12, so compression
            // noise passes but a picture shifted by one row does not.
            EXPECT_NEAR(jpeg.pixels[(y * w + 8) * 3], data[(source * w + 8) * 4], 12) << "jpeg row " << y;
        }
    }
}

TEST_F(SharingTest, LargeJpegIsWrittenWhole)
{
    // Noise compresses badly: well over one 40960-byte block of output, with a partial last.
    constexpr int w = 512, h = 512;
    std::vector<uint8_t> data(static_cast<size_t>(w) * h * 4);
    uint32_t seed = 12345;
    for (uint8_t& b : data) {
        // A fixed seed gives the same noise on each run, and unsigned overflow wraps by
        // definition. The byte is taken from bit 16 up because the low bits of such a generator
        // repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    ASSERT_TRUE(TEV::Sharing::SaveJPEG("ram://noise.jpg", data.data(), w, h, false));
    std::vector<uint8_t> const bytes = ReadBytes(home / "noise.jpg");
    ASSERT_GT(bytes.size(), 2u * 40960u);
    // An exact multiple of the block size would leave no partial last block, and the test would no
    // longer cover it.
    EXPECT_NE(bytes.size() % 40960u, 0u);
    DecodedImage jpeg = ReadJpeg(bytes);
    ASSERT_TRUE(jpeg.ok);
    EXPECT_EQ(jpeg.width, w);
    EXPECT_EQ(jpeg.height, h);
    // The end-of-image marker is there: the partial last block reached the file.
    EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
    EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);
}

TEST_F(SharingTest, FailedSavesReportFailureAndLeaveNoFile)
{
    const uint8_t pixel[4] = {1, 2, 3, 4};
    // A folder that does not exist, the read-only bundle, and images no encoder accepts.
    struct Case {
        const char* path;
        const uint8_t* pixels;
        int width, height;
    } const cases[] = {
        {"ram://missing/folder/shot.png", pixel, 1, 1},
        {"rom://shot.png", pixel, 1, 1},
        {"ram://empty.png", pixel, 0, 1},
        {"ram://empty.png", pixel, 1, -3},
        {"ram://empty.png", nullptr, 1, 1},
        {nullptr, pixel, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        EXPECT_FALSE(TEV::Sharing::SavePNG(c.path, c.pixels, c.width, c.height, false));
        EXPECT_FALSE(TEV::Sharing::SaveJPEG(c.path, c.pixels, c.width, c.height, false));
    }
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home))
        if (entry.is_regular_file())
            left.push_back(entry.path().filename().string());
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list. The walk counts regular files of any name, so a leftover temporary file fails the test
    // too.
    EXPECT_TRUE(left.empty()) << left.front();
}

TEST_F(SharingTest, FailedSaveKeepsTheEarlierFile)
{
    // The two pixels differ in every byte, so a file that was replaced after all cannot match the
    // bytes read before.
    const uint8_t first[4] = {9, 8, 7, 255}, second[4] = {1, 1, 1, 1};
    ASSERT_TRUE(TEV::Sharing::SavePNG("ram://keep.png", first, 1, 1, false));
    std::vector<uint8_t> const before = ReadBytes(home / "keep.png");
    // The temporary file cannot be made: the saves fail and the picture stays as it was.
    std::filesystem::create_directory(home / "keep.png.tmp");
    // A folder now occupies the temporary name. The JPEG save aims at the same .png path, so it
    // meets the same obstacle.
    EXPECT_FALSE(TEV::Sharing::SavePNG("ram://keep.png", second, 1, 1, false));
    EXPECT_FALSE(TEV::Sharing::SaveJPEG("ram://keep.png", second, 1, 1, false));
    EXPECT_EQ(ReadBytes(home / "keep.png"), before);
}

}  // namespace
