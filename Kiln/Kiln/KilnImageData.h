// A rectangle of pixels in memory, described but not owned: size, row pitch, format and
// where its top-left pixel lies. Also the pixel types of the uncompressed formats that the
// image operations convert between.
#ifndef KILN_IMAGE_DATA_H
#define KILN_IMAGE_DATA_H

#include "Kiln/KilnRect.h"
#include "Kiln/KilnTextureFormat.h"

#include <cstdint>

namespace Kiln {

class ImageData {
public:
    ImageData() = default;
    ImageData(int32_t width, int32_t height, int32_t pitch, TextureFormat format, uint8_t* data);
    // Same layout as `other`, over another buffer (a destination for a copy).
    ImageData(const ImageData& other, uint8_t* data);
    ImageData(const ImageData&) = default;
    ImageData& operator=(const ImageData&) = default;

    // A view of the sub-rectangle with this image's pitch. Callers keep the rectangle
    // inside the image: nothing is clipped.
    ImageData GetRect(const RectT<int>& rect) const;
    // No bounds check.
    uint8_t* GetPixelPtr(int32_t x, int32_t y) const
    {
        return data + intptr_t(bytesPerPixel) * x + intptr_t(pitch) * y;
    }

    int32_t width = 0;
    int32_t height = 0;
    // Derived from the format whenever an image is constructed.
    int32_t bytesPerPixel = 0;
    // From the start of one row to the start of the next; may exceed width * bytesPerPixel.
    int32_t pitch = 0;
    uint8_t* data = nullptr;
    TextureFormat format = TextureFormat::undefined;
};

// One pixel of each uncompressed format, laid out as in memory. The 16-bit formats are one
// little-endian word, bit 15 its most significant bit.
struct PixelA8 {
    uint8_t a;
};
struct PixelL8 {
    uint8_t l;
};
// The second byte travels with the pixel but no conversion reads or writes it.
struct PixelA8L8 {
    uint8_t l;
    uint8_t extra;
};
struct PixelR8G8B8A8 {
    uint8_t r, g, b, a;
};
struct PixelB8G8R8A8 {
    uint8_t b, g, r, a;
};
struct PixelR8G8B8 {
    uint8_t r, g, b;
};
// Red 15-11, green 10-6, blue 5-1, alpha 0.
struct PixelR5G5B5A1 {
    uint8_t lo, hi;
};
// Red 15-12, green 11-8, blue 7-4, alpha 3-0.
struct PixelR4G4B4A4 {
    uint8_t lo, hi;
};
// Red 15-11, green 10-5, blue 4-0.
struct PixelR5G6B5 {
    uint8_t lo, hi;
};
// Blue 15-11, green 10-5, red 4-0.
struct PixelB5G6R5 {
    uint8_t lo, hi;
};

}  // namespace Kiln

#endif
