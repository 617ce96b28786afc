// PNG files (the bundle's pictures, downloaded avatars), as the image loader decodes them.
#include "FuzzDecoders.h"
#include "FuzzTarget.h"

SKELDON_FUZZ_TARGET(png)
{
    skeldon::fuzz::DecodeImage("image.png", data, size);
    return 0;
}
