// Copies, flips and per-pixel conversions between two images of equal size: byte copies
// between images of one layout, and conversions between any two of the ten uncompressed
// formats, optionally premultiplying colour by alpha or exchanging red and blue. Nothing is
// scaled, clipped or offset; every operation honours both pitches and leaves the bytes
// between the end of a row and the next row alone.
#ifndef KILN_IMAGE_DATA_OPERATIONS_H
#define KILN_IMAGE_DATA_OPERATIONS_H

#include "Kiln/KilnImageData.h"

#include <cstdint>

namespace Kiln {

// Narrow channels expanded to 8 bits: floor(v * 255 / max).
extern const uint8_t lookupTable5to8[32];
extern const uint8_t lookupTable6to8[64];
extern const uint8_t lookupTable4to8[16];

namespace ImageOperations {

// Operation tags of the conversions.
struct Op_blit {};
struct Op_premultipliedAlpha {};
struct Op_BGRAtoRGBA {};

// Same width and height, non-zero bytes per pixel and pitch on both sides, both buffers set.
bool Check(const ImageData& src, const ImageData& dst);
// Byte copy, formats not looked at.
void Copy(const ImageData& src, const ImageData& dst);
// A conversion between different formats; a byte copy between equal ones.
void Blit(const ImageData& src, const ImageData& dst);
// The conversion with colour multiplied by alpha, also between equal formats.
void BlitPremultiply(const ImageData& src, const ImageData& dst);
// Byte copy upside down, into a different buffer.
void FlipY(const ImageData& src, const ImageData& dst);
// Only for a B8G8R8A8 source: makes the destination R8G8B8A8 and converts with red and blue
// exchanged. Given one image as both source and destination it swaps red and blue in
// place, leaving a correct R8G8B8A8 image.
void BlitBGRAtoRGBA(const ImageData& src, ImageData& dst);

// The conversion entry, dispatching on both formats once per call; formats outside the ten
// uncompressed ones convert nothing. Instantiated for the three tags above.
template <class Op>
void ApplyOperation(const Op& op, const ImageData& src, const ImageData& dst);

extern template void ApplyOperation<Op_blit>(const Op_blit&, const ImageData&, const ImageData&);
extern template void ApplyOperation<Op_premultipliedAlpha>(const Op_premultipliedAlpha&, const ImageData&,
                                                           const ImageData&);
extern template void ApplyOperation<Op_BGRAtoRGBA>(const Op_BGRAtoRGBA&, const ImageData&, const ImageData&);

}  // namespace ImageOperations

}  // namespace Kiln

#endif
