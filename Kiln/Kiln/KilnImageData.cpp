/*
 * Fills in descriptions of pixel memory that the caller owns, taking the bytes per pixel from the
 * format.
 */
#include "Kiln/KilnImageData.h"

namespace Kiln {

ImageData::ImageData(int32_t width, int32_t height, int32_t pitch, TextureFormat format, uint8_t* data)
    : width(width), height(height), bytesPerPixel(GetBytesPerPixel(format)), pitch(pitch), data(data), format(format)
{
}

ImageData::ImageData(const ImageData& other, uint8_t* data)
    : width(other.width),
      height(other.height),
      bytesPerPixel(GetBytesPerPixel(other.format)),
      pitch(other.pitch),
      data(data),
      format(other.format)
{
}

ImageData ImageData::GetRect(const RectT<int>& rect) const
{
    // With the parent's pitch kept, stepping down a row lands in the parent's next row.
    return ImageData(rect.width, rect.height, pitch, format, GetPixelPtr(rect.x, rect.y));
}

}  // namespace Kiln
