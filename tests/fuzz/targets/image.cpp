// PNG and JPEG files (the bundle's pictures, downloaded avatars): decoded whole and in
// strips of 16 rows, with and without the palette; the first byte of the input picks the
// kind, the rest is the file.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "Kiln/KilnImageLoader.h"

SKELDON_FUZZ_TARGET(image)
{
    if (size < 1)
        return 0;
    const std::string name =
        skeldon::fuzz::WriteInput((data[0] & 1) ? "image.jpg" : "image.png", data + 1, size - 1);
    for (int rows : {-1, 16}) {
        Kiln::ImageLoader loader;
        if (!loader.Init(name.c_str(), rows, (data[0] & 2) != 0))
            continue;
        for (int loads = 0; loads < 64 && loader.Load(); ++loads) {
        }
        loader.Deinit();
    }
    return 0;
}
