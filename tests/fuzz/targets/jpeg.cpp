// JPEG files (the bundle's pictures, downloaded avatars), as the image loader decodes them.
#include "FuzzDecoders.h"
#include "FuzzTarget.h"

SKELDON_FUZZ_TARGET(jpeg)
{
    skeldon::fuzz::DecodeImage("image.jpg", data, size);
    return 0;
}
