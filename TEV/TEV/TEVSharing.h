// Writing a block of RGBA pixels (a frame read back from the renderer, say) to a PNG or JPEG
// file on any drive of the platform file system. Pixels are width x height, 4 bytes each (red,
// green, blue, alpha), rows top to bottom without padding; with flip the last row of the data
// becomes the first row of the file, as read-back frames arrive bottom row first.
#ifndef TEV_SHARING_H
#define TEV_SHARING_H

#include <cstdint>

namespace TEV::Sharing {

// Both write to a temporary file beside the path and put it in place only when the whole
// image was written, so a failure leaves any earlier file as it was and no partial one. They
// return false when the path cannot be written or the encoder reports an error.
bool SavePNG(const char* path, const uint8_t* pixels, int width, int height, bool flip);
// RGB at quality 75; alpha is dropped.
bool SaveJPEG(const char* path, const uint8_t* pixels, int width, int height, bool flip);

}  // namespace TEV::Sharing

#endif
