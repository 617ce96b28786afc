// The engine's pixel formats: what images, the image operations and textures agree on, with
// their names, sizes and the render back end's matching formats.
#ifndef KILN_TEXTURE_FORMAT_H
#define KILN_TEXTURE_FORMAT_H

#include <cstdint>

namespace kgfx {
enum class TextureFormat : uint8_t;
}

namespace Kiln {

// The numbers are stored and compared as bytes: keep them.
enum class TextureFormat : uint8_t {
    undefined = 0,
    A8 = 1,
    L8 = 2,
    A8L8 = 3,
    R8G8B8A8 = 4,
    B8G8R8A8 = 5,
    R8G8B8 = 6,
    R5G5B5A1 = 7,
    R4G4B4A4 = 8,
    R5G6B5 = 9,
    B5G6R5 = 10,
    PVRTC_2RGB = 11,
    PVRTC_2RGBA = 12,
    PVRTC_4RGB = 13,
    PVRTC_4RGBA = 14,
    PVRTCII_2 = 15,
    PVRTCII_4 = 16,
    ETC1 = 17,
    // 18 is a two-byte format with no name; anything above is unknown.
};

// Bytes of one pixel; 0 for undefined, compressed and unknown formats.
int32_t GetBytesPerPixel(TextureFormat format);
bool IsCompressedFormat(TextureFormat format);
// The format's name; "unknown" for formats without one.
const char* TextureFormat2String(TextureFormat format);
// Reads a name (any ASCII case) or its digit form ("8888", "565", ...); undefined when no
// format has that name. Null counts as empty.
TextureFormat String2TextureFormat(const char* name);
// The back end's format; Unknown where the back end has no equivalent.
kgfx::TextureFormat SurfaceFormat2BGFX(TextureFormat format);
TextureFormat BGFX2SurfaceFormat(kgfx::TextureFormat format);

}  // namespace Kiln

#endif
