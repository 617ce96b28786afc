// PNG files through libpng's simplified interface.
#include "kgfx/kgfx_png.h"

#include <png.h>

#include <cstring>

namespace kgfx::test {

bool writePng(const std::string& path, const Image& image, bool keepAlpha)
{
    // The buffer must hold four bytes per pixel, so a 2 by 2 image needs 16. libpng takes the size
    // from width and height alone and would read past the end of a shorter one.
    if (image.width == 0 || image.height == 0 || image.rgba.size() < (size_t)image.width * image.height * 4)
        return false;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGBA;
    if (keepAlpha)
        return png_image_write_to_file(&png, path.c_str(), 0, image.rgba.data(), 0, nullptr) != 0;

    // Only the first three bytes of each pixel are kept: pixel 1 goes from bytes 4 to 6 to bytes 3
    // to 5.
    std::vector<uint8_t> rgb((size_t)image.width * image.height * 3);
    for (size_t i = 0, n = (size_t)image.width * image.height; i < n; ++i)
        std::memcpy(&rgb[i * 3], &image.rgba[i * 4], 3);
    png.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

bool readPng(const std::string& path, Image& out)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    // Choosing the format after the header is read makes libpng convert to RGBA; PNG_IMAGE_SIZE
    // depends on it, so this comes first.
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    // The output is touched only from here on, so a failed read leaves it as it was.
    out.width = png.width;
    out.height = png.height;
    out.rgba = std::move(pixels);
    return true;
}

}  // namespace kgfx::test
