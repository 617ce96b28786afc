// Ogg Vorbis music of the music player, decoded through libvorbisfile.
#include "FuzzDecoders.h"
#include "FuzzTarget.h"

SKELDON_FUZZ_TARGET(music_ogg)
{
    skeldon::fuzz::ReadAudioFile(data, size);
    return 0;
}
