// MP3 files of the music player, decoded through libmpg123.
#include "FuzzDecoders.h"
#include "FuzzTarget.h"

SKELDON_FUZZ_TARGET(mp3)
{
    skeldon::fuzz::ReadAudioFile(data, size);
    return 0;
}
