/*
 * Checks how an ImageData describes pixels it does not own: the size of a pixel is derived from
 * the format at construction, and pixel addresses and sub-rectangles are computed from that size
 * and the pitch.
 */
#include "Kiln/KilnImageData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using Kiln::ImageData;
using Kiln::TextureFormat;

namespace {

TEST(ImageData, DefaultIsEmpty)
{
    const ImageData image;
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_EQ(image.bytesPerPixel, 0);
    EXPECT_EQ(image.pitch, 0);
    EXPECT_EQ(image.data, nullptr);
    EXPECT_EQ(image.format, TextureFormat::undefined);
}

TEST(ImageData, BytesPerPixelComeFromTheFormatOnEveryConstruction)
{
    uint8_t a[64] = {}, b[64] = {};
    const ImageData image(4, 3, 20, TextureFormat::R8G8B8, a);
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.bytesPerPixel, 3);
    EXPECT_EQ(image.pitch, 20);
    EXPECT_EQ(image.data, a);

    ImageData tampered = image;
    // A value the format contradicts, so that the twin reveals whether the size is copied or
    // derived.
    tampered.bytesPerPixel = 7;
    const ImageData twin(tampered, b);
    EXPECT_EQ(twin.width, 4);
    EXPECT_EQ(twin.height, 3);
    EXPECT_EQ(twin.pitch, 20);
    EXPECT_EQ(twin.format, TextureFormat::R8G8B8);
    EXPECT_EQ(twin.bytesPerPixel, 3) << "derived again, not copied";
    EXPECT_EQ(twin.data, b);

    // ETC1 has no whole number of bytes per pixel, and the size is reported as 0.
    EXPECT_EQ(ImageData(2, 2, 8, TextureFormat::ETC1, a).bytesPerPixel, 0);
    EXPECT_EQ(ImageData(2, 2, 8, TextureFormat::R4G4B4A4, a).bytesPerPixel, 2);
}

TEST(ImageData, PixelPointersAndSubRectangleViews)
{
    std::vector<uint8_t> pixels(10 * 48);
    const ImageData image(10, 10, 48, TextureFormat::R8G8B8A8, pixels.data());
    EXPECT_EQ(image.GetPixelPtr(0, 0), pixels.data());
    EXPECT_EQ(image.GetPixelPtr(9, 9), pixels.data() + 9 * 4 + 9 * 48);

    // The view shares the parent's bytes and pitch. It starts at 3 * 4 + 2 * 48 = 108, and its
    // pixel (1, 1) is the parent's (4, 3).
    const ImageData view = image.GetRect({3, 2, 5, 4});
    EXPECT_EQ(view.width, 5);
    EXPECT_EQ(view.height, 4);
    EXPECT_EQ(view.pitch, 48);
    EXPECT_EQ(view.bytesPerPixel, 4);
    EXPECT_EQ(view.format, TextureFormat::R8G8B8A8);
    EXPECT_EQ(view.data, pixels.data() + 108);
    EXPECT_EQ(view.GetPixelPtr(1, 1), image.GetPixelPtr(4, 3));

    // Without a pixel size every x lands on the start of the row.
    const ImageData unsized(10, 10, 48, TextureFormat::undefined, pixels.data());
    // With a pixel size of 0 the offset is 7 * 0 + 2 * 48 = 96.
    EXPECT_EQ(unsized.GetPixelPtr(7, 2), pixels.data() + 96);
    EXPECT_EQ(unsized.GetPixelPtr(0, 2), pixels.data() + 96);
}

}  // namespace
