// Ogg Vorbis sound effects: made into a sound (decoded whole when short), then streamed
// block by block, looping, as a long sound plays.
#include "FuzzPlatform.h"
#include "FuzzTarget.h"

#include "Kiln/KilnOggStream.h"
#include "Kiln/KilnSound.h"

#include <vector>

SKELDON_FUZZ_TARGET(ogg)
{
    skeldon::fuzz::Home();
    {
        Kiln::Sound sound;
        sound.Init(data, unsigned(size));
    }
    Kiln::OggStream stream;
    if (!stream.Init(data, unsigned(size)))
        return 0;
    uint32_t samples = 0;
    int channels = 0, rate = 0;
    int32_t seconds = 0;
    stream.GetDetails(&samples, &channels, &rate, &seconds);
    std::vector<char> block(16384);
    for (int i = 0; i < 32 && !stream.IsClosed(); ++i)
        if (stream.DecodeNextBlock(true, block.data(), int(block.size())) <= 0)
            break;
    return 0;
}
