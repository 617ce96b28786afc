// WAV files of the music player, integer and float samples.
#include "FuzzDecoders.h"
#include "FuzzTarget.h"

SKELDON_FUZZ_TARGET(wav)
{
    skeldon::fuzz::ReadAudioFile(data, size);
    return 0;
}
