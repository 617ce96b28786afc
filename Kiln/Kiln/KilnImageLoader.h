// Decodes a PNG or JPEG file into rows of 8-bit RGB or RGBA pixels held in a render back-end
// memory block, ready to become a texture: the whole image in one Load, or a strip of at most
// a fixed number of rows per Load. Files are read through the platform file functions.
//
// Init reads the header (size, row bytes, kind); each Load that returns true leaves a new
// block for TakeMemory. A block not taken before the next Load or Deinit is released then.
// Decoding errors never escape: Init and Load answer false, the error text says why and a
// trace line goes to channel "IMAGE".
//
// A header may claim any size: an image no texture could hold, or whose decoded pixels pass
// kMaxDecodedBytes, fails Init with "image too large" before a row is allocated.
#ifndef KILN_IMAGE_LOADER_H
#define KILN_IMAGE_LOADER_H

#include <cstdint>

namespace kgfx {
struct Memory;
}
struct png_struct_def;
struct png_info_def;
struct jpeg_decompress_struct;
typedef struct s3eFile s3eFile;

namespace Kiln {

class ImageLoader {
public:
    enum Kind : int32_t {
        KIND_NONE = 0,
        KIND_PNG = 1,
        KIND_JPEG = 2,
    };

    // The largest side a renderer takes as a texture.
    static constexpr int32_t kMaxSide = 16384;
    // 64 MiB: four times the largest picture the game ships (2048 x 2048 RGBA).
    static constexpr uint64_t kMaxDecodedBytes = uint64_t(64) << 20;

    ImageLoader();
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // The name's ending decides the kind, case-sensitively: "png"; "jpg" or "jpeg". Any
    // other name is no image: true, kind none, nothing opened. rowsPerLoad -1 decodes the
    // whole image in one Load. A loader that still has a file open is reset first, which
    // also turns the JPEG expansion off.
    bool Init(const char* fileName, int32_t rowsPerLoad, bool loadPalette);
    // The next rows into a fresh block; false when nothing is left, on a decoding error
    // and for kind none.
    bool Load();
    // Releases decoder and file and clears every field (the JPEG expansion too).
    void Deinit();

    Kind GetKind() const { return Kind(kind); }
    int32_t GetWidth() const { return width; }
    int32_t GetHeight() const { return height; }
    // Bytes of one delivered row: width * 4 for RGBA, width * 3 for RGB.
    int32_t GetRowBytes() const { return rowBytes; }
    int32_t GetRowsPerLoad() const { return rowsPerLoad; }
    // PNG interlace passes: 1, or 7 for an interlaced image.
    int32_t GetPasses() const { return passes; }
    // Pixels per unit of the size it is laid out at: a PNG's text "Scale" (1 to 4), else 1.
    int32_t GetPixelScale() const { return pixelScale; }
    // PNG colour type and bit depth after the transformations (2 or 6, and 8).
    uint8_t GetColourType() const { return colourType; }
    uint8_t GetBitDepth() const { return bitDepth; }
    // Whether JPEG rows are widened to RGBA with alpha 255.
    bool GetExpandJpegToRgba() const { return expandJpegToRgba; }
    // Byte order alpha, blue, green, red.
    const uint8_t (*GetPalette() const)[4] { return palette; }
    // The last failure, null when none.
    const char* GetErrorText() const { return errorText; }

    // The rows of the last Load; the caller owns the block from now on.
    const kgfx::Memory* TakeMemory();

private:
    struct JpegError;

    bool PNGInit();
    void PNGGetPalette();
    bool PNGLoad();
    void PNGDeinit();
    bool JPEGInit();
    bool JPEGLoad();
    bool JPEGLoadRGBA(uint32_t rows);
    bool JPEGLoadCommon(uint32_t rows);
    void JPEGDeinit();

    bool fail(const char* text);
    bool fitsTexture() const;
    bool allocRows(uint32_t rows, uint32_t bytesPerRow);
    void releaseMemory();
    void dropDecoder(const char* text);

    int32_t kind = KIND_NONE;
    png_struct_def* png = nullptr;
    png_info_def* pngInfo = nullptr;
    png_info_def* pngEndInfo = nullptr;
    jpeg_decompress_struct* jpeg = nullptr;
    JpegError* jpegError = nullptr;
    uint32_t jpegRowLength = 0;
    uint8_t** jpegRowBuffer = nullptr;
    uint8_t signature[8] = {};
    int32_t passes = 0;
    int32_t pixelScale = 1;
    int32_t currentPass = 0;
    int32_t rowsRead = 0;
    s3eFile* file = nullptr;
    const char* errorText = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowBytes = 0;
    uint8_t palette[256][4] = {};
    uint8_t colourType = 0;
    uint8_t bitDepth = 0;
    int32_t rowsPerLoad = 0;
    const kgfx::Memory* memory = nullptr;
    bool expandJpegToRgba = false;
};

}  // namespace Kiln

#endif
