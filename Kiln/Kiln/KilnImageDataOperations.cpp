/*
 * Converts pixels between uncompressed formats, and copies or flips whole images. A conversion
 * enters at ApplyOperation, which picks the source pixel type; SwitchSrcDestT picks the
 * destination type, and ApplyOperationT then decodes, changes and encodes each pixel by way of
 * 8-bit channels. Copy and FlipY move raw row bytes and never look at the format. A conversion
 * with mismatched sizes or an unlisted format writes no pixels and reports nothing.
 */
#include "Kiln/KilnImageDataOperations.h"

#include <cstring>

namespace Kiln {

// floor(v * 255 / 31)
const uint8_t lookupTable5to8[32] = {0,   8,   16,  24,  32,  41,  49,  57,  65,  74,  82,  90,  98,  106, 115, 123,
                                     131, 139, 148, 156, 164, 172, 180, 189, 197, 205, 213, 222, 230, 238, 246, 255};
// floor(v * 255 / 63)
const uint8_t lookupTable6to8[64] = {0,   4,   8,   12,  16,  20,  24,  28,  32,  36,  40,  44,  48,  52,  56,  60,
                                     64,  68,  72,  76,  80,  85,  89,  93,  97,  101, 105, 109, 113, 117, 121, 125,
                                     129, 133, 137, 141, 145, 149, 153, 157, 161, 165, 170, 174, 178, 182, 186, 190,
                                     194, 198, 202, 206, 210, 214, 218, 222, 226, 230, 234, 238, 242, 246, 250, 255};
// v * 17
const uint8_t lookupTable4to8[16] = {0, 17, 34, 51, 68, 85, 102, 119, 136, 153, 170, 187, 204, 221, 238, 255};

namespace ImageOperations {

namespace {

// Channels of one pixel between decoding and encoding.
struct Rgba {
    unsigned r, g, b, a;
};

// Assembles the word byte by byte, so neither the host's byte order nor the pointer's alignment
// matters: bytes 0x34, 0x12 read as 0x1234.
inline unsigned readWord(const uint8_t* p)
{
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

inline void writeWord(uint8_t* p, unsigned v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// A plain average, rounded down, with no weighting by brightness: 255, 255, 254 gives 254.
inline unsigned mean(const Rgba& c)
{
    return (c.r + c.g + c.b) / 3;
}

inline unsigned sameAlpha(unsigned a)
{
    return a;
}

// Per format: decoding into channels, encoding from them, and for the formats that carry
// alpha (those whose colour premultiplying scales) the alpha as the format keeps it.
template <class P>
struct Codec;

// Decodes to white, so only the alpha carries information. kAlpha is false although alpha is
// stored, because there is no colour here for premultiplying to scale.
template <>
struct Codec<PixelA8> {
    static constexpr bool kAlpha = false;
    static Rgba decode(const uint8_t* p) { return {255, 255, 255, p[0]}; }
    static void encode(uint8_t* p, const Rgba& c) { p[0] = uint8_t(c.a); }
};

template <>
struct Codec<PixelL8> {
    static constexpr bool kAlpha = false;
    static Rgba decode(const uint8_t* p) { return {p[0], p[0], p[0], 255}; }
    static void encode(uint8_t* p, const Rgba& c) { p[0] = uint8_t(mean(c)); }
};

// Reads as opaque and leaves the destination's second byte as it was. kAlpha is still true, so
// premultiplying darkens the luminance: 200 at alpha 128 is stored as 100.
template <>
struct Codec<PixelA8L8> {
    static constexpr bool kAlpha = true;
    static unsigned keptAlpha(unsigned a) { return sameAlpha(a); }
    static Rgba decode(const uint8_t* p) { return {p[0], p[0], p[0], 255}; }
    static void encode(uint8_t* p, const Rgba& c) { p[0] = uint8_t(mean(c)); }
};

template <>
struct Codec<PixelR8G8B8A8> {
    static constexpr bool kAlpha = true;
    static unsigned keptAlpha(unsigned a) { return sameAlpha(a); }
    static Rgba decode(const uint8_t* p) { return {p[0], p[1], p[2], p[3]}; }
    static void encode(uint8_t* p, const Rgba& c)
    {
        p[0] = uint8_t(c.r);
        p[1] = uint8_t(c.g);
        p[2] = uint8_t(c.b);
        p[3] = uint8_t(c.a);
    }
};

// The channel order is resolved here, so a plain blit between this format and R8G8B8A8 already
// puts red and blue in the right places.
template <>
struct Codec<PixelB8G8R8A8> {
    static constexpr bool kAlpha = true;
    static unsigned keptAlpha(unsigned a) { return sameAlpha(a); }
    static Rgba decode(const uint8_t* p) { return {p[2], p[1], p[0], p[3]}; }
    static void encode(uint8_t* p, const Rgba& c)
    {
        p[0] = uint8_t(c.b);
        p[1] = uint8_t(c.g);
        p[2] = uint8_t(c.r);
        p[3] = uint8_t(c.a);
    }
};

template <>
struct Codec<PixelR8G8B8> {
    static constexpr bool kAlpha = false;
    static Rgba decode(const uint8_t* p) { return {p[0], p[1], p[2], 255}; }
    static void encode(uint8_t* p, const Rgba& c)
    {
        p[0] = uint8_t(c.r);
        p[1] = uint8_t(c.g);
        p[2] = uint8_t(c.b);
    }
};

template <>
struct Codec<PixelR5G5B5A1> {
    static constexpr bool kAlpha = true;
    // Must agree with the single bit that encode stores through a >> 7: 127 is kept as 0 and 128
    // as 255.
    static unsigned keptAlpha(unsigned a) { return a >= 128 ? 255 : 0; }
    static Rgba decode(const uint8_t* p)
    {
        const unsigned v = readWord(p);
        return {lookupTable5to8[v >> 11], lookupTable5to8[(v >> 6) & 31], lookupTable5to8[(v >> 1) & 31],
                (v & 1) ? 255u : 0u};
    }
    static void encode(uint8_t* p, const Rgba& c)
    {
        // Drops the low three bits of each colour. Every 5-bit value survives decoding and
        // encoding: 16 becomes 131, and 131 >> 3 is 16 again.
        writeWord(p, (c.r >> 3) << 11 | (c.g >> 3) << 6 | (c.b >> 3) << 1 | (c.a >> 7));
    }
};

template <>
struct Codec<PixelR4G4B4A4> {
    static constexpr bool kAlpha = true;
    // The value a reader will get back from the four stored bits: 200 is kept as 12, which decodes
    // to 204.
    static unsigned keptAlpha(unsigned a) { return lookupTable4to8[a >> 4]; }
    static Rgba decode(const uint8_t* p)
    {
        const unsigned v = readWord(p);
        return {lookupTable4to8[v >> 12], lookupTable4to8[(v >> 8) & 15], lookupTable4to8[(v >> 4) & 15],
                lookupTable4to8[v & 15]};
    }
    static void encode(uint8_t* p, const Rgba& c)
    {
        writeWord(p, (c.r >> 4) << 12 | (c.g >> 4) << 8 | (c.b >> 4) << 4 | (c.a >> 4));
    }
};

// Green has one bit more than red and blue, hence its own table and a shift of 2 where they use 3.
template <>
struct Codec<PixelR5G6B5> {
    static constexpr bool kAlpha = false;
    static Rgba decode(const uint8_t* p)
    {
        const unsigned v = readWord(p);
        return {lookupTable5to8[v >> 11], lookupTable6to8[(v >> 5) & 63], lookupTable5to8[v & 31], 255};
    }
    static void encode(uint8_t* p, const Rgba& c) { writeWord(p, (c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3)); }
};

template <>
struct Codec<PixelB5G6R5> {
    static constexpr bool kAlpha = false;
    static Rgba decode(const uint8_t* p)
    {
        const unsigned v = readWord(p);
        return {lookupTable5to8[v & 31], lookupTable6to8[(v >> 5) & 63], lookupTable5to8[v >> 11], 255};
    }
    static void encode(uint8_t* p, const Rgba& c) { writeWord(p, (c.b >> 3) << 11 | (c.g >> 2) << 5 | (c.r >> 3)); }
};

// Does nothing, as the codecs alone carry out a format conversion.
template <class DstP>
inline void applyToPixel(const Op_blit&, Rgba&)
{
}

template <class DstP>
inline void applyToPixel(const Op_BGRAtoRGBA&, Rgba& c)
{
    const unsigned r = c.r;
    c.r = c.b;
    c.b = r;
}

// Scaled by the alpha the destination can keep, so that a colour never outshines its
// stored alpha; the alpha written stays the original one.
template <class DstP>
inline void applyToPixel(const Op_premultipliedAlpha&, Rgba& c)
{
    // A destination without kAlpha receives its colours unscaled.
    if constexpr (Codec<DstP>::kAlpha) {
        // The same source pixel can come out differently by destination: colour 200 at alpha 100
        // becomes 78 in R8G8B8A8, but 0 in R5G5B5A1, whose kept alpha is 0.
        const unsigned a = Codec<DstP>::keptAlpha(c.a);
        c.r = a * c.r / 255;
        c.g = a * c.g / 255;
        c.b = a * c.b / 255;
    }
}

// Also turns down a default-constructed image, whose pixel size, pitch and data are all zero. Zero
// or negative dimensions pass as long as they match, so Copy and FlipY test for those themselves.
bool sizesMatch(const ImageData& src, const ImageData& dst)
{
    return src.width == dst.width && src.height == dst.height && src.bytesPerPixel != 0 && dst.bytesPerPixel != 0 &&
           src.pitch != 0 && dst.pitch != 0 && src.data && dst.data;
}

// Row length of a byte copy: the source's rows, but never more than a destination row holds.
size_t copiedRowBytes(const ImageData& src, const ImageData& dst)
{
    const size_t srcRow = size_t(src.bytesPerPixel) * size_t(dst.width);
    const size_t dstRow = size_t(dst.bytesPerPixel) * size_t(dst.width);
    // Matters when the pixel sizes differ: ten pixels of 4 bytes going into rows of 3-byte pixels
    // copy 30 bytes, not 40.
    return srcRow < dstRow ? srcRow : dstRow;
}

}  // namespace

// The two unnamed parameters are empty-handed tags: their types select the codecs, so the inner
// loop holds no format test.
template <class Op, class SrcP, class DstP>
void ApplyOperationT(const Op& op, SrcP, DstP, const ImageData& src, const ImageData& dst)
{
    if (src.width != dst.width || src.height != dst.height || src.height == 0 || !sizesMatch(src, dst))
        return;
    // A description whose step is narrower than its pixels (a destination relabelled by
    // BlitBGRAtoRGBA, say) would have the last pixel written past its buffer.
    if (src.bytesPerPixel < int32_t(sizeof(SrcP)) || dst.bytesPerPixel < int32_t(sizeof(DstP)))
        return;
    for (int32_t y = 0; y < src.height; ++y) {
        // Starting each row from y * pitch skips padding between rows. The widening to intptr_t
        // comes before the multiplication, so large images do not overflow 32 bits.
        const uint8_t* in = src.data + intptr_t(y) * src.pitch;
        uint8_t* out = dst.data + intptr_t(y) * dst.pitch;
        for (int32_t x = 0; x < src.width; ++x) {
            // The whole pixel is decoded before any byte is written, which is what lets source and
            // destination be the same buffer when their layouts agree.
            Rgba c = Codec<SrcP>::decode(in);
            applyToPixel<DstP>(op, c);
            Codec<DstP>::encode(out, c);
            in += src.bytesPerPixel;
            // Steps by the described pixel size, which may be larger than the pixel type; the
            // bytes between are left alone.
            out += dst.bytesPerPixel;
        }
    }
}

// Second half of the format selection, with the source type already fixed by ApplyOperation. A new
// format needs a codec and a case in both switches.
template <class SrcP, class Op>
void SwitchSrcDestT(const Op& op, SrcP s, const ImageData& src, const ImageData& dst)
{
    switch (dst.format) {
    case TextureFormat::A8:
        ApplyOperationT(op, s, PixelA8{}, src, dst);
        break;
    case TextureFormat::L8:
        ApplyOperationT(op, s, PixelL8{}, src, dst);
        break;
    case TextureFormat::A8L8:
        ApplyOperationT(op, s, PixelA8L8{}, src, dst);
        break;
    case TextureFormat::R8G8B8A8:
        ApplyOperationT(op, s, PixelR8G8B8A8{}, src, dst);
        break;
    case TextureFormat::B8G8R8A8:
        ApplyOperationT(op, s, PixelB8G8R8A8{}, src, dst);
        break;
    case TextureFormat::R8G8B8:
        ApplyOperationT(op, s, PixelR8G8B8{}, src, dst);
        break;
    case TextureFormat::R5G5B5A1:
        ApplyOperationT(op, s, PixelR5G5B5A1{}, src, dst);
        break;
    case TextureFormat::R4G4B4A4:
        ApplyOperationT(op, s, PixelR4G4B4A4{}, src, dst);
        break;
    case TextureFormat::R5G6B5:
        ApplyOperationT(op, s, PixelR5G6B5{}, src, dst);
        break;
    case TextureFormat::B5G6R5:
        ApplyOperationT(op, s, PixelB5G6R5{}, src, dst);
        break;
    default:
        break;
    }
}

template <class Op>
void ApplyOperation(const Op& op, const ImageData& src, const ImageData& dst)
{
    switch (src.format) {
    case TextureFormat::A8:
        SwitchSrcDestT(op, PixelA8{}, src, dst);
        break;
    case TextureFormat::L8:
        SwitchSrcDestT(op, PixelL8{}, src, dst);
        break;
    case TextureFormat::A8L8:
        SwitchSrcDestT(op, PixelA8L8{}, src, dst);
        break;
    case TextureFormat::R8G8B8A8:
        SwitchSrcDestT(op, PixelR8G8B8A8{}, src, dst);
        break;
    case TextureFormat::B8G8R8A8:
        SwitchSrcDestT(op, PixelB8G8R8A8{}, src, dst);
        break;
    case TextureFormat::R8G8B8:
        SwitchSrcDestT(op, PixelR8G8B8{}, src, dst);
        break;
    case TextureFormat::R5G5B5A1:
        SwitchSrcDestT(op, PixelR5G5B5A1{}, src, dst);
        break;
    case TextureFormat::R4G4B4A4:
        SwitchSrcDestT(op, PixelR4G4B4A4{}, src, dst);
        break;
    case TextureFormat::R5G6B5:
        SwitchSrcDestT(op, PixelR5G6B5{}, src, dst);
        break;
    case TextureFormat::B5G6R5:
        SwitchSrcDestT(op, PixelB5G6R5{}, src, dst);
        break;
    default:
        break;
    }
}

// The template bodies live in this source file, so other files can link only to the operations
// instantiated here; a new operation needs its own line.
template void ApplyOperation<Op_blit>(const Op_blit&, const ImageData&, const ImageData&);
template void ApplyOperation<Op_premultipliedAlpha>(const Op_premultipliedAlpha&, const ImageData&, const ImageData&);
template void ApplyOperation<Op_BGRAtoRGBA>(const Op_BGRAtoRGBA&, const ImageData&, const ImageData&);

bool Check(const ImageData& src, const ImageData& dst)
{
    return sizesMatch(src, dst);
}

void Copy(const ImageData& src, const ImageData& dst)
{
    // Negative sizes pass the check but describe nothing to copy.
    if (!Check(src, dst) || src.width <= 0 || src.height <= 0)
        return;
    // Rows without padding form one block and go in a single copy, as with 64 pixels of 4 bytes
    // and a pitch of 256 on both sides.
    if (src.pitch == dst.pitch && dst.pitch > 0 && intptr_t(src.bytesPerPixel) * dst.width == dst.pitch) {
        std::memcpy(dst.data, src.data, size_t(src.height) * size_t(dst.pitch));
        return;
    }
    // Row by row, so the destination's padding bytes are not touched.
    const size_t row = copiedRowBytes(src, dst);
    for (int32_t y = 0; y < src.height; ++y)
        std::memcpy(dst.data + intptr_t(y) * dst.pitch, src.data + intptr_t(y) * src.pitch, row);
}

void Blit(const ImageData& src, const ImageData& dst)
{
    // Equal formats go byte for byte, which also keeps what a codec would lose, such as the second
    // byte of A8L8.
    if (src.format == dst.format)
        Copy(src, dst);
    else
        ApplyOperation(Op_blit{}, src, dst);
}

void BlitPremultiply(const ImageData& src, const ImageData& dst)
{
    // Goes through the codecs even for equal formats, since the colours have to change.
    ApplyOperation(Op_premultipliedAlpha{}, src, dst);
}

// Needs two separate buffers: in a four-row image row 0 is written over row 3 before row 3 has
// been read.
void FlipY(const ImageData& src, const ImageData& dst)
{
    if (!Check(src, dst) || src.width <= 0 || src.height < 1)
        return;
    const size_t row = copiedRowBytes(src, dst);
    for (int32_t y = 0; y < src.height; ++y)
        std::memcpy(dst.data + intptr_t(src.height - 1 - y) * dst.pitch, src.data + intptr_t(y) * src.pitch, row);
}

void BlitBGRAtoRGBA(const ImageData& src, ImageData& dst)
{
    // Any other source format returns before the relabelling, so dst keeps both its format and its
    // pixels.
    if (src.format != TextureFormat::B8G8R8A8)
        return;
    // When src and dst are one object the source now reads as R8G8B8A8 too, and the
    // conversion swaps red and blue in place.
    dst.format = TextureFormat::R8G8B8A8;
    // With one object passed as both, the bytes 10, 20, 30, 255 end up as 30, 20, 10, 255.
    ApplyOperation(Op_BGRAtoRGBA{}, src, dst);
}

}  // namespace ImageOperations

}  // namespace Kiln
